// tests/Numeric/JilesAtherton_test.cpp
// 1.* the tangents at the demagnetised state against the closed form; dh/db . db/dh = I at
//     random states; dVectorLangevin against central differences of VectorLangevin;
// 2.* the Langevin switch to its linear form at 0.01 a, the zero field;
// 3.* the irreversible term: it vanishes for Man = Mirr and for dh against Man - Mirr (the
//     tangent is then the one without pinning), it stays for dh orthogonal to it;
// 4.* the step updates: no change of the driving field keeps the previous value, b_Jiles
//     against the tangent in the small-step limit, h_Jiles and b_Jiles undo each other;
// 5.* the built-ins: harmonic-0 writes only (777 elsewhere), the result in the storage of
//     the first argument, every refusal text (argument types, a list of other than five
//     values, a, k or c that would divide by zero) with the result left unwritten.
#include "Numeric/JilesAtherton.h"
#include "assembly/BuiltinTestSupport.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

typedef std::array<double, 3> Vec;
typedef std::array<double, 6> Sym6;

static const std::vector<double> Steel = {1.6e6, 1100., 400., 0.2, 1e-3};  // Ms, a, k, c, alpha

// A parameter record as the built-ins keep it.
struct Params {
  std::vector<double> Values;
  JilesParametersCache P;
  explicit Params(std::vector<double> v) : Values(v)
  {
    P.Header.Release = nullptr;
    P.NbrParameters = (int)Values.size();
    P.Parameters = Values.data();
    P.Verdict = 1;
  }
};

static Value vec(const Vec &v) { return Test_Value(VECTOR, {v[0], v[1], v[2]}); }

static double entry(const Sym6 &T, int i, int j)
{
  static const int S[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
  return T[S[i][j]];
}

// Every slot from First on still holds the test's filler.
static void expectUntouchedFrom(const Value &v, int First)
{
  for(int k = First; k < NBR_MAX_HARMONIC * MAX_DIM; k++) EXPECT_EQ(v.Val[k], 777.) << "slot " << k;
}

// A state near the loop of the steel: |M - Man| well below k/alpha, where the law is meant to
// be used (far from it the coupled tangent has no inverse).
static void randomState(std::mt19937 &g, Vec &h, Vec &b, Vec &dh)
{
  std::uniform_real_distribution<double> H(-200., 200.), M(-1e5, 1e5), D(-1., 1.);
  for(int i = 0; i < 3; i++) {
    h[i] = H(g);
    b[i] = Hysteresis_Mu0 * (h[i] + M(g));
    dh[i] = D(g);
  }
}

// ---- 1. tangents ----

TEST(JilesAtherton, TangentsAtTheDemagnetisedStateAreTheClosedForm)
{
  // M = 0, so only the reversible slope c Ms/(3a), amplified by the coupling, is left.
  double chi0 = 1.6e6 / 3300., s = 0.2 * chi0 / (1. - 1e-3 * 0.2 * chi0);
  double dbdh = 1.25663706144e-6 * (1. + s);
  EXPECT_NEAR(dbdh, 1.3619752956506417e-4, 1e-12 * 1.3619752956506417e-4);
  struct Case { const char *Row; double Diagonal; };
  const Case cases[] = {{"dbdh_Jiles", 1.3619752956506417e-4}, {"dhdb_Jiles", 7342.277082362796}};
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Row);
    for(const Vec &dh : {Vec{1., 0., 0.}, Vec{0., 0., 0.}, Vec{-3., 2., 5.}}) {
      Value r = Test_Call(c.Row, Steel)({vec({0., 0., 0.}), vec({0., 0., 0.}), vec(dh)});
      EXPECT_EQ(r.Type, TENSOR_SYM);
      for(int e : {0, 3, 5}) EXPECT_NEAR(r.Val[e], c.Diagonal, 1e-12 * c.Diagonal);
      for(int e : {1, 2, 4}) EXPECT_EQ(r.Val[e], 0.);
      expectUntouchedFrom(r, 6);
    }
  }
}

TEST(JilesAtherton, DhdbIsTheInverseOfDbdhAtRandomStates)
{
  std::mt19937 g(31);
  Test_Call dbdh("dbdh_Jiles", Steel), dhdb("dhdb_Jiles", Steel);
  for(int n = 0; n < 200; n++) {
    Vec h, b, dh;
    randomState(g, h, b, dh);
    Value T = dbdh({vec(h), vec(b), vec(dh)}), U = dhdb({vec(h), vec(b), vec(dh)});
    ASSERT_EQ(T.Type, TENSOR_SYM);
    ASSERT_EQ(U.Type, TENSOR_SYM);
    Sym6 t, u;
    for(int e = 0; e < 6; e++) t[e] = T.Val[e], u[e] = U.Val[e];
    for(int i = 0; i < 3; i++)
      for(int j = 0; j < 3; j++) {
        double p = 0.;
        for(int m = 0; m < 3; m++) p += entry(u, i, m) * entry(t, m, j);
        EXPECT_NEAR(p, i == j ? 1. : 0., 1e-10) << "state " << n << " entry " << i << j;
      }
  }
}

TEST(JilesAtherton, DVectorLangevinIsTheDerivativeOfVectorLangevin)
{
  std::mt19937 g(7);
  std::uniform_real_distribution<double> H(-5000., 5000.);
  const double Ms = 1.6e6, a = 1100., eps = 1e-3;
  for(int n = 0; n < 50; n++) {
    Vec He = {H(g), H(g), H(g)};
    double D[6];
    dVectorLangevin(He.data(), Ms, a, D);
    Sym6 d;
    for(int e = 0; e < 6; e++) d[e] = D[e];
    for(int j = 0; j < 3; j++) {
      Vec p = He, m = He, Mp, Mm;
      p[j] += eps, m[j] -= eps;
      VectorLangevin(p.data(), Ms, a, Mp.data());
      VectorLangevin(m.data(), Ms, a, Mm.data());
      for(int i = 0; i < 3; i++)
        EXPECT_NEAR((Mp[i] - Mm[i]) / (2. * eps), entry(d, i, j), 1e-6 * Ms / a) << n << " " << i << j;
    }
  }
}

// ---- 2. Langevin ----

TEST(JilesAtherton, LangevinSwitchesToItsLinearFormStrictlyBelowOneHundredthOfA)
{
  const double Ms = 1.6e6;
  for(double a : {1100., 50., 3.}) {
    SCOPED_TRACE(a);
    double edge = 0.01 * a, below = std::nextafter(edge, 0.), u = edge / a;
    for(double s : {1., -1.}) {
      // At the edge the full curve, whose series differs from the line by -u^3/45.
      double series = Ms * (u / 3. - u * u * u / 45. + 2. * std::pow(u, 5) / 945.);
      EXPECT_NEAR(Langevin(s * edge, Ms, a), s * series, 1e-8 * series);
      EXPECT_GT(std::fabs(Langevin(s * edge, Ms, a) - s * Ms * edge / (3. * a)), 1e-6 * series);
      double dseries = (Ms / a) * (1. / 3. - u * u / 15. + 2. * std::pow(u, 4) / 189.);
      EXPECT_NEAR(dLangevin(s * edge, Ms, a), dseries, 1e-8 * dseries);
      EXPECT_GT(std::fabs(dLangevin(s * edge, Ms, a) - Ms / (3. * a)), 1e-6 * dseries);
      EXPECT_EQ(Langevin(s * below, Ms, a), Ms * (s * below) / (3. * a));
      EXPECT_EQ(dLangevin(s * below, Ms, a), Ms / (3. * a));
    }
  }
  // Far out the curve saturates at Ms - Ms a/H.
  EXPECT_NEAR(Langevin(1e5, Ms, 1100.), Ms * (1. - 1100. / 1e5), 1e-9 * Ms);
}

TEST(JilesAtherton, ZeroFieldGivesZeroMagnetisationAndTheInitialSlope)
{
  const double Ms = 1.6e6, a = 1100., zero[3] = {0., 0., 0.};
  double Man[3] = {5., 5., 5.}, D[6];
  VectorLangevin(zero, Ms, a, Man);
  for(double m : Man) EXPECT_EQ(m, 0.);
  dVectorLangevin(zero, Ms, a, D);
  for(int e : {0, 3, 5}) EXPECT_EQ(D[e], Ms / (3. * a));
  for(int e : {1, 2, 4}) EXPECT_EQ(D[e], 0.);
}

// ---- 3. the irreversible term ----

TEST(JilesAtherton, IrreversibleTermFollowsTheDirectionOfTheFieldChange)
{
  const double Man[3] = {3e5, -1e5, 2e5}, Mirr[3] = {1e5, 1e5, 1e5}, k = 400.;
  const Vec D = {2e5, -2e5, 1e5};  // Man - Mirr, |D| = 3e5
  struct Case { const char *Name; const double *Mirr; Vec dh; bool Stays; };
  const Case cases[] = {
    {"3.man-equals-mirr", Man, {1., 2., 3.}, false},
    {"3.against", Mirr, {-2., 2., -1.}, false},
    {"3.slightly-against", Mirr, {-1e-9, 0., 0.}, false},
    {"3.along", Mirr, {2., -2., 1.}, true},
    {"3.orthogonal", Mirr, {1., 1., 0.}, true},  // dh . D = 0 counts as moving
    {"3.no-change", Mirr, {0., 0., 0.}, true},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    double X[6];
    JilesIrreversibleTensor(Man, c.Mirr, c.dh.data(), k, X);
    Sym6 x;
    for(int e = 0; e < 6; e++) x[e] = X[e];
    for(int i = 0; i < 3; i++)
      for(int j = i; j < 3; j++)
        EXPECT_NEAR(entry(x, i, j), c.Stays ? D[i] * D[j] / (k * 3e5) : 0., 1e-9) << i << j;
  }
}

TEST(JilesAtherton, TangentWithoutTheIrreversibleTermIsTheOneWithoutPinning)
{
  // Against Man - Mirr the tangent is c dMan alone, as with a pinning k so large that the
  // irreversible term is nothing; orthogonal to it the pinning shows.
  std::mt19937 g(5);
  std::vector<double> unpinned = Steel;
  unpinned[2] = 1e300;
  Params P(Steel), Q(unpinned);
  for(int n = 0; n < 50; n++) {
    Vec h, b, dh;
    randomState(g, h, b, dh);
    double M[3], He[3], Man[3], D[3];
    for(int i = 0; i < 3; i++) M[i] = b[i] / Hysteresis_Mu0 - h[i], He[i] = h[i] + 1e-3 * M[i];
    VectorLangevin(He, 1.6e6, 1100., Man);
    for(int i = 0; i < 3; i++) D[i] = Man[i] - (M[i] - 0.2 * Man[i]) / 0.8;
    Vec against = {-D[0], -D[1], -D[2]}, orthogonal = {D[1], -D[0], 0.};
    double T[6], U[6], W[6];
    ASSERT_EQ(Jiles_dbdh(h.data(), b.data(), against.data(), &P.P, T), 0);
    ASSERT_EQ(Jiles_dbdh(h.data(), b.data(), dh.data(), &Q.P, U), 0);
    ASSERT_EQ(Jiles_dbdh(h.data(), b.data(), orthogonal.data(), &P.P, W), 0);
    double most = 0., apart = 0.;
    for(int e = 0; e < 6; e++) {
      most = std::fmax(most, std::fabs(U[e]));
      apart = std::fmax(apart, std::fabs(W[e] - U[e]));
    }
    for(int e = 0; e < 6; e++) EXPECT_NEAR(T[e], U[e], 1e-13 * most) << n << " " << e;
    EXPECT_GT(apart, 1e-9 * most) << n;
  }
}

// ---- 4. step updates ----

TEST(JilesAtherton, UnchangedDrivingFieldKeepsThePreviousValue)
{
  std::mt19937 g(11);
  for(int n = 0; n < 20; n++) {
    Vec h, b, dh;
    randomState(g, h, b, dh);
    Value H = Test_Call("h_Jiles", Steel)({vec(h), vec(b), vec(b)});
    Value B = Test_Call("b_Jiles", Steel)({vec(b), vec(h), vec(h)});
    ASSERT_EQ(H.Type, VECTOR);
    ASSERT_EQ(B.Type, VECTOR);
    for(int i = 0; i < 3; i++) {
      EXPECT_EQ(H.Val[i], h[i]);
      EXPECT_EQ(B.Val[i], b[i]);
    }
    expectUntouchedFrom(H, 3);
    expectUntouchedFrom(B, 3);
  }
  Params P(Steel);
  double h[3] = {10., 20., 30.}, b[3] = {0.1, 0.2, 0.3}, other[3] = {0.5, 0.5, 0.5}, r[3];
  ASSERT_EQ(JilesIntegrateH(h, b, other, 0, &P.P, r), 0);
  for(int i = 0; i < 3; i++) EXPECT_EQ(r[i], h[i]);
  ASSERT_EQ(JilesIntegrateB(b, h, other, -1, &P.P, r), 0);
  for(int i = 0; i < 3; i++) EXPECT_EQ(r[i], b[i]);
}

TEST(JilesAtherton, SmallFieldStepsFollowTheTangent)
{
  // (b_Jiles(h + eps u) - b)/eps tends to db/dh(h, b, u) u, in every direction u.
  std::mt19937 g(3);
  Test_Call bstep("b_Jiles", Steel), dbdh("dbdh_Jiles", Steel);
  for(int n = 0; n < 40; n++) {
    Vec h, b, u;
    randomState(g, h, b, u);
    Value T = dbdh({vec(h), vec(b), vec(u)});
    Sym6 t;
    for(int e = 0; e < 6; e++) t[e] = T.Val[e];
    double err[2];
    for(int s = 0; s < 2; s++) {
      double eps = s ? 1e-3 : 1e-2;
      Vec h1 = {h[0] + eps * u[0], h[1] + eps * u[1], h[2] + eps * u[2]};
      Value B = bstep({vec(b), vec(h), vec(h1)});
      err[s] = 0.;
      double scale = 0.;
      for(int i = 0; i < 3; i++) {
        double tu = entry(t, i, 0) * u[0] + entry(t, i, 1) * u[1] + entry(t, i, 2) * u[2];
        err[s] = std::fmax(err[s], std::fabs((B.Val[i] - b[i]) / eps - tu));
        scale = std::fmax(scale, std::fabs(tu));
      }
      EXPECT_LT(err[s], 1e-4 * scale + 1e-12) << n << " eps " << eps;
    }
    EXPECT_LE(err[1], err[0] + 1e-12) << n;  // the difference shrinks with the step
  }
}

TEST(JilesAtherton, HStepAndBStepUndoEachOther)
{
  // Along a rising path from the demagnetised state, b_Jiles of h_Jiles's h gives back the b
  // it was driven with, to the first order of the sub-steps.
  Test_Call hstep("h_Jiles", Steel), bstep("b_Jiles", Steel);
  Vec h = {0., 0., 0.}, b = {0., 0., 0.};
  for(int n = 1; n <= 40; n++) {
    Vec b1 = {0.03 * n, -0.01 * n, 0.02 * n};
    Value H = hstep({vec(h), vec(b), vec(b1)});
    ASSERT_EQ(H.Type, VECTOR);
    Vec h1 = {H.Val[0], H.Val[1], H.Val[2]};
    Value B = bstep({vec(b), vec(h), vec(h1)});
    double err = 0.;
    for(int i = 0; i < 3; i++) err = std::fmax(err, std::fabs(B.Val[i] - b1[i]));
    EXPECT_LT(err, n == 1 ? 2e-4 : 2e-6) << "step " << n;  // the first leaves the virgin curve
    h = h1, b = b1;
  }
  EXPECT_GT(std::fabs(h[0]), 100.);  // the path went somewhere
}

// ---- 5. built-ins ----

TEST(JilesAtherton, ResultMayBeTheStorageOfTheFirstArgument)
{
  std::mt19937 g(19);
  for(const char *row : {"dhdb_Jiles", "dbdh_Jiles", "h_Jiles", "b_Jiles"}) {
    SCOPED_TRACE(row);
    Vec x, y, z;
    randomState(g, x, y, z);
    if(row[0] == 'h') y = {0.2, -0.1, 0.3}, z = {0.3, -0.1, 0.25};  // two inductions
    if(row[0] == 'b') y = {30., -10., 5.}, z = {40., -5., 0.};       // two fields
    Test_Call call(row, Steel);
    Value expected = call({vec(x), vec(y), vec(z)});
    std::vector<Value> A = {vec(x), vec(y), vec(z)};
    call.Call.Fct(&call.Call, A.data(), &A[0]);
    int n = expected.Type == TENSOR_SYM ? 6 : 3;
    EXPECT_EQ(A[0].Type, expected.Type);
    for(int e = 0; e < n; e++) EXPECT_EQ(A[0].Val[e], expected.Val[e]) << e;
    expectUntouchedFrom(A[0], n);
  }
}

TEST(JilesAtherton, RefusalsReportAndLeaveTheResult)
{
  const Value v = vec({1., 2., 3.}), s = Test_Scalar(1.);
  struct Case { const char *Name; const char *Row; std::vector<double> P; std::vector<Value> A; std::string Text; };
  const std::string bad = " (a and k must not be 0, c must not be 1)";
  const Case cases[] = {
    {"5.dhdb-scalar", "dhdb_Jiles", Steel, {v, v, s}, "Three vector arguments required"},
    {"5.dbdh-scalar", "dbdh_Jiles", Steel, {s, v, v},
     "dbdh_Jiles requires three vector: {h} at t_i, {b} at t_i and ({h}-{h}[1]), i.e {h} at t_i - {h} at t_{i-1}"},
    {"5.h-scalar", "h_Jiles", Steel, {v, s, v},
     "h_Jiles requires three vector arguments: {h} at t_{i-1}, {b} at t_{i-1} and {b} at t_i"},
    {"5.b-tensor", "b_Jiles", Steel, {v, v, Test_Value(TENSOR_SYM, {1., 0., 0., 1., 0., 1.})},
     "b_Jiles requires three vector arguments: {b} at t_{i-1}, {h} at t_{i-1} and {h} at t_i"},
    {"5.four-values", "dbdh_Jiles", {1., 2., 3., 4.}, {v, v, v},
     "Jiles-Atherton parameters missing: {List[{Ms, a, k, c, alpha}]}"},
    {"5.six-values", "dhdb_Jiles", {1.6e6, 1100., 400., 0.2, 1e-3, 1.}, {v, v, v},
     "Jiles-Atherton parameters missing: {List[{Ms, a, k, c, alpha}]}"},
    {"5.no-values-h", "h_Jiles", {}, {v, v, vec({2., 2., 2.})},
     "Jiles-Atherton parameters missing: {List[{Ms, a, k, c, alpha}]}"},
    {"5.four-values-b", "b_Jiles", {1., 2., 3., 4.}, {v, v, vec({2., 2., 2.})},
     "Jiles-Atherton parameters missing: {List[{Ms, a, k, c, alpha}]}"},
    {"5.a-zero", "dhdb_Jiles", {1.6e6, 0., 400., 0.2, 1e-3}, {v, v, v},
     "Bad Jiles-Atherton parameters for 'dhdb_Jiles': a = 0, k = 400, c = 0.2" + bad},
    {"5.k-zero", "dbdh_Jiles", {1.6e6, 1100., 0., 0.2, 1e-3}, {v, v, v},
     "Bad Jiles-Atherton parameters for 'dbdh_Jiles': a = 1100, k = 0, c = 0.2" + bad},
    {"5.c-one", "h_Jiles", {1.6e6, 1100., 400., 1., 1e-3}, {v, v, v},
     "Bad Jiles-Atherton parameters for 'h_Jiles': a = 1100, k = 400, c = 1" + bad},
    {"5.a-zero-b", "b_Jiles", {1.6e6, 0., 400., 0.2, 1e-3}, {v, v, v},
     "Bad Jiles-Atherton parameters for 'b_Jiles': a = 0, k = 400, c = 0.2" + bad},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_Call call(c.Row, c.P);
    for(int n = 0; n < 2; n++) {  // the first evaluation and every later one of the record
      Value r = Test_Value(99, {});
      std::vector<Value> A = c.A;
      EXPECT_EQ(Test_ErrorOf([&] { call.Call.Fct(&call.Call, A.data(), &r); }), c.Text) << "call " << n;
      EXPECT_EQ(r.Type, 99);
      expectUntouchedFrom(r, 0);
    }
  }
}

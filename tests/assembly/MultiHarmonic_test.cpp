// tests/assembly/MultiHarmonic_test.cpp
// 1.* sampling and transforms: a cosine, a sine and a vector round-trip through MHTransform;
//     with pulsations {0, w} (four harmonics) a constant comes back through the projection;
//     the fundamental of the cube against 3/4 |X|^2 X, and its fold on four samples; the cache
//     (the same arrays, new times after a pulsation change); MHToTime and the closed grid's
//     samples against Re(X e^{jwt}); the refusals (real system, no pulsation, too few samples,
//     the MHJacNL marker met by the evaluator).
// 2.* the harmonic-balance Jacobian against a central difference of the projected residual;
//     the value-type helpers against explicit products.
// 3.* an MHJacNL term on one point through the formulation walk: the Jacobian matrix, in the
//     build's Dof layout, against a central difference of the assembled right-hand side.
// 4.* Complex_MH in a complex system.
#include "GalerkinTestSupport.h"
#include "BuiltinTestSupport.h"
#include "assembly/MultiHarmonic.h"
#include "language/ProblemRows.h"

#include <cmath>
#include <complex>
#include <cstring>

// Runs the multi-harmonic sampling, its Jacobian and the functions built on them against closed
// formulas and finite differences. Most tests make a small system current through Test_MHSystem,
// and those that need expressions first read them with Test_Functions; the library then finds
// pulsations and harmonics through the global Current. A harmonic pair X stands for the signal
// Re(X e^{jwt}), that is Re X cos wt - Im X sin wt, which fixes the signs used throughout. The
// last but one section replaces the small system by a whole formulation, so that the same Jacobian
// is also seen after assembly.
typedef std::complex<double> Complex;

// 50 Hz, so the period is 0.02 s; the times in the tests below are fractions of it.
static const double Omega = 2. * M_PI * 50.;

// A system of the test: NbrHar harmonics with the given pulsations, made current.
struct Test_MHSystem {
  DofData D;
  // Val_Pulsation points into this array, so a test can change a pulsation in place, and the
  // object must not be copied. NbrHar counts real and imaginary entries, two for each pulsation,
  // hence half the maximum.
  double Pulsations[MH_MAX_HARMONIC / 2];
  explicit Test_MHSystem(int NbrHar, std::vector<double> w = {Omega})
  {
    memset((void *)&D, 0, sizeof(D));
    D.NbrHar = NbrHar;
    for(size_t k = 0; k < w.size(); k++) Pulsations[k] = w[k];
    // An empty list leaves the pointer null, which is how the refusal cases describe a system
    // without pulsations.
    D.Val_Pulsation = w.empty() ? nullptr : Pulsations;
    Current.DofData = &D;
    Current.NbrHar = NbrHar;
  }
  ~Test_MHSystem()
  {
    // The samples are dropped with the system, so the next one starts without them. Current must
    // not keep pointing at D, which ends with this object.
    MH_FreeInitData();
    Current.DofData = nullptr;
    Current.NbrHar = 0;
  }
};

// The functions of the tests, read once per test.
struct Test_Functions {
  ReadResult Read;
  Test_Functions()
  {
    Read = Section_ReadText("Function {\n"
                            "  id[] = $1; cube[] = $1^3; dcube[] = 3 * $1^2; one[] = 1;\n"
                            "  viaTransform[] = MHTransform[id[$1]]{8};\n"
                            "  marker[] = MHJacNL[dcube]{8, 0};\n"
                            "}\n",
                            "mh");
    EXPECT_EQ(Read.errors, 0) << Read.err;
  }
  ~Test_Functions() { Problem_Free(); }
  // Finds an expression by name in the global problem, so a Test_Functions object must be alive.
  // An unknown name is recorded as a test failure and gives -1.
  static int Index(const char *Name)
  {
    for(int i = 0; Problem_S.Expression && i < List_Count(Problem_S.Expression); i++)
      if(!strcmp(((Expression *)List_ElementPtr(Problem_S.Expression, i))->Name, Name)) return i;
    ADD_FAILURE() << Name;
    return -1;
  }
};

// Packs one harmonic pair per component: the real part at Val[j], the imaginary part MAX_DIM
// further on. Clearing the value first leaves the unused components zero.
static Value complexValue(int Type, const std::vector<Complex> &x)
{
  Value v;
  memset((void *)&v, 0, sizeof(v));
  v.Type = Type;
  for(size_t j = 0; j < x.size(); j++) v.Val[j] = x[j].real(), v.Val[MAX_DIM + j] = x[j].imag();
  return v;
}

// The library works in place: X goes in as the argument $1 and comes back as the fundamental of
// the result. It is passed by value, so the caller's value stays as it was. No element is needed,
// as the functions depend on $1 alone.
static Value transform(const char *Function, Value X, int N)
{
  MH_EvaluateAtTimeSamples(nullptr, nullptr, 0., 0., 0., &X, Test_Functions::Index(Function), N);
  return X;
}

// --- 1. sampling and transforms ---------------------------------------------------------------

TEST(MultiHarmonicSampling, RoundTripOfHarmonicSignals)
{
  Test_Functions fns;
  Test_MHSystem sys(2);
  struct Case { const char *Name; int N, Type; std::vector<Complex> X; };
  // Three samples are the fewest that separate cosine and sine: with two, at 0 and half a period,
  // the sine vanishes at both. Since id[] returns its argument, any difference comes from sampling
  // or projection.
  const Case cases[] = {
    {"1.cosine-3", 3, SCALAR, {Complex(1.5, 0.)}},     {"1.cosine-8", 8, SCALAR, {Complex(1.5, 0.)}},
    {"1.sine-4", 4, SCALAR, {Complex(0., -0.75)}},     {"1.sine-16", 16, SCALAR, {Complex(0., -0.75)}},
    {"1.shifted-5", 5, SCALAR, {Complex(0.3, 2.)}},
    {"1.vector-8", 8, VECTOR, {Complex(1., 0.1), Complex(-2., 0.), Complex(0.5, 3.)}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Value r = transform("id", complexValue(c.Type, c.X), c.N);
    EXPECT_EQ(r.Type, c.Type);
    for(size_t j = 0; j < c.X.size(); j++) {
      EXPECT_NEAR(r.Val[j], c.X[j].real(), 1e-14);
      EXPECT_NEAR(r.Val[MAX_DIM + j], c.X[j].imag(), 1e-14);
    }
  }
  // The same through the evaluator's MHTransform term.
  Value x = complexValue(SCALAR, {Complex(-0.4, 1.1)});
  // x is both the argument and the result here too.
  Cal_ExpressionAtPointByIndex(Test_Functions::Index("viaTransform"), nullptr, 0., 0., 0., &x);
  EXPECT_NEAR(x.Val[0], -0.4, 1e-14);
  EXPECT_NEAR(x.Val[MAX_DIM], 1.1, 1e-14);
}

// With a DC pair the projection weighs the DC entries 1/N: the projection of the samples of a
// constant plus a cosine (the Jacobian of a unit derivative) gives them back; the DC
// imaginary entry has no time signal. A value holds two harmonics, so MHTransform refuses four.
TEST(MultiHarmonicSampling, ConstantWithDcPair)
{
  Test_Functions fns;
  Test_MHSystem sys(4, {0., Omega});
  for(int N : {3, 4, 8, 16}) {
    SCOPED_TRACE(N);
    int n = 0;
    double *weights = nullptr;
    ASSERT_EQ(MH_Get_InitData(MH_CASE_TRANSFORM, N, &n, nullptr, &weights, nullptr, nullptr), 0);
    EXPECT_EQ(n, N);
    // The weights undo the mean square of each basis function over the samples: 1 for the
    // constant, 1/2 for a cosine or a sine, hence 1/N and 2/N.
    const double expected[4] = {1. / N, 1. / N, 2. / N, 2. / N};
    for(int h = 0; h < 4; h++) EXPECT_DOUBLE_EQ(weights[h], expected[h]);
    // The term is built by hand with one[] as derivative, so J is the bare product of projection
    // and synthesis, and J X must give X back.
    WholeQuantity unit;
    memset((void *)&unit, 0, sizeof(unit));
    unit.Type = WQ_MHJACNL;
    unit.Case.MHJacNL.Index = Test_Functions::Index("one");
    unit.Case.MHJacNL.NbrPoints = N;
    const double X[4] = {2.5, 0., 1.5, -0.25};  // 2.5 + 1.5 cos wt + 0.25 sin wt
    double J[16];
    ASSERT_EQ(MH_HarmonicBalanceJacobian(nullptr, nullptr, 0., 0., 0., &unit, X, 1., J), 0);
    for(int p = 0; p < 4; p++) {
      double y = 0.;
      for(int q = 0; q < 4; q++) y += J[p * 4 + q] * X[q];
      EXPECT_NEAR(y, X[p], 1e-14) << p;
    }
    // The imaginary part of the DC pair multiplies -sin 0 = 0, so its row and column carry
    // nothing; that is why X[1] is 0 above.
    EXPECT_EQ(J[1 * 4 + 1], 0.);
  }
  Value v = complexValue(SCALAR, {Complex(1., 0.)});
  EXPECT_EQ(Test_ErrorOf([&] { transform("id", v, 8); }), "Multi-harmonic values hold at most 2 harmonics (4)");
}

// x = Re(X e^{jwt}): x^3 holds 3/4 |X|^2 X at w and 1/4 X^3 at 3w; on four samples 3w folds
// onto -w, adding 1/4 conj(X)^3 to the fundamental (X^3 for a real X).
TEST(MultiHarmonicSampling, CubeFundamental)
{
  Test_Functions fns;
  Test_MHSystem sys(2);
  // The projection multiplies the third harmonic by the first and so reaches the fourth. Only four
  // samples per period confuse that with a constant; from five on, the fundamental of the cube is
  // exact.
  for(Complex X : {Complex(1.3, 0.), Complex(0.8, -0.6)})
    for(int N : {4, 5, 6, 8, 16}) {
      SCOPED_TRACE(std::to_string(N) + " samples, X = " + std::to_string(X.real()) + " + j" + std::to_string(X.imag()));
      Value r = transform("cube", complexValue(SCALAR, {X}), N);
      Complex expected = 0.75 * std::norm(X) * X + (N == 4 ? 0.25 * std::pow(std::conj(X), 3) : Complex(0.));
      EXPECT_NEAR(r.Val[0], expected.real(), 1e-14);
      EXPECT_NEAR(r.Val[MAX_DIM], expected.imag(), 1e-14);
    }
  Value r = transform("cube", complexValue(SCALAR, {Complex(1.3, 0.)}), 4);
  // The four samples of 1.3 cos wt are 1.3, 0, -1.3 and 0. Their cubes project to 2/4 * (2.197 +
  // 2.197) = 2.197, which is also (3/4 + 1/4) * 1.3^3.
  EXPECT_NEAR(r.Val[0], 1.3 * 1.3 * 1.3, 1e-14);
}

TEST(MultiHarmonicSampling, CacheFollowsThePulsations)
{
  Test_MHSystem sys(2);
  int n1 = 0, n2 = 0, n3 = 0;
  // P1 starts at an address that is not null, so the null checked below must have been written by
  // the call.
  double *t1, *w1, *T1, *P1 = (double *)&n1, *t2, *w2, *T2, *P2 = nullptr;
  Test_Output first = Test_Capture([&] { MH_Get_InitData(MH_CASE_TRANSFORM, 8, &n1, &t1, &w1, &T1, &P1); });
  Test_Output second = Test_Capture([&] { MH_Get_InitData(MH_CASE_TRANSFORM, 8, &n2, &t2, &w2, &T2, &P2); });
  EXPECT_EQ(first.errors + second.errors, 0) << first.err << second.err;
  // The message is printed when the samples are made, so counting it tells a new sampling from a
  // cached one.
  EXPECT_EQ(Test_CountOf(first.out, "MH_Get_InitData => NbrHar = 2  NbrPoints = 8|8  Case = 1"), 1) << first.out;
  EXPECT_EQ(Test_CountOf(second.out, "MH_Get_InitData"), 0) << second.out;
  EXPECT_EQ(n1, 8);
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(T1, T2);
  EXPECT_EQ(P1, nullptr);  // the products belong to the Jacobian's case
  double *P = nullptr, *t3;
  // The Jacobian's case keeps arrays of its own, even for the same number of points.
  ASSERT_EQ(MH_Get_InitData(MH_CASE_JACOBIAN, 8, &n3, &t3, nullptr, nullptr, &P), 0);
  EXPECT_NE(P, nullptr);
  EXPECT_NE(t3, t1);

  // SetFrequency changes the pulsation of the same system: sampled anew at the new times.
  const double f = 60.;
  // Neither the system nor its pulsation pointer changes, only the number behind it; a cache that
  // compared addresses alone would return the old times.
  sys.Pulsations[0] = 2. * M_PI * f;
  double *t4, *T4;
  Test_Output again = Test_Capture([&] { MH_Get_InitData(MH_CASE_TRANSFORM, 8, &n1, &t4, nullptr, &T4, nullptr); });
  EXPECT_EQ(Test_CountOf(again.out, "MH_Get_InitData => NbrHar = 2  NbrPoints = 8|8  Case = 1"), 1) << again.out;
  for(int i = 0; i < 8; i++) {
    EXPECT_DOUBLE_EQ(t4[i], i / 8. / f);
    // Row i of the table holds cos and -sin at sample i. The entries depend on the fraction of the
    // period only, so they are the same at 60 Hz as at 50 Hz.
    EXPECT_NEAR(T4[2 * i], cos(2. * M_PI * i / 8.), 1e-15);
    EXPECT_NEAR(T4[2 * i + 1], -sin(2. * M_PI * i / 8.), 1e-15);
  }
}

TEST(MultiHarmonicSampling, TimeValues)
{
  Test_MHSystem sys(2);
  Test_Call mhToTime("MHToTime");
  struct Case { const char *Name; int Type; std::vector<Complex> X; double t; };
  // After a quarter period, 0.005 s, the factor e^{jwt} is j, so (1.5 - 2j) becomes 2 + 1.5j and
  // the value is 2.
  const Case cases[] = {
    {"1.mhtotime-0", SCALAR, {Complex(1.5, -2.)}, 0.},
    {"1.mhtotime-quarter", SCALAR, {Complex(1.5, -2.)}, 0.005},
    {"1.mhtotime-any", SCALAR, {Complex(-0.3, 0.7)}, 0.01234},
    {"1.mhtotime-vector", VECTOR, {Complex(1., 2.), Complex(0., -1.), Complex(3., 0.5)}, 0.0031},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Value r = mhToTime({complexValue(c.Type, c.X), Test_Scalar(c.t)});
    EXPECT_EQ(r.Type, c.Type);
    for(size_t j = 0; j < c.X.size(); j++) {
      EXPECT_NEAR(r.Val[j], (c.X[j] * std::exp(Complex(0., Omega * c.t))).real(), 1e-14);
      // A time value is real, so the imaginary half must be zero and not left over from the
      // argument.
      EXPECT_EQ(r.Val[MAX_DIM + j], 0.);
    }
  }
  // The closed grid of five samples covers the period with both ends.
  int n = 5;
  double *times;
  // For the closed grid the number of samples goes in through n; the points argument is 0 here.
  ASSERT_EQ(MH_Get_InitData(MH_CASE_SAMPLES, 0, &n, &times, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(n, 5);
  const Complex X(0.6, -1.2);
  const Value V = complexValue(SCALAR, {X});
  for(int i = 0; i < 5; i++) {
    Value r;
    double t = -1.;
    MH_HarmonicToTimeValue(&V, i, &r, &t);
    // The times are 0, 0.005, 0.01, 0.015 and 0.02 s: five samples make four intervals, and the
    // last one repeats the first.
    EXPECT_DOUBLE_EQ(t, i / 4. / 50.);
    EXPECT_NEAR(r.Val[0], (X * std::exp(Complex(0., Omega * t))).real(), 1e-14) << i;
  }
  Value r;
  double t;
  // Valid indices run from 0 to 4, so 5 is the first one refused.
  EXPECT_EQ(Test_ErrorOf([&] { MH_HarmonicToTimeValue(&r, 5, &r, &t); }), "Sample 5 outside the 5 samples of the period");
}

TEST(MultiHarmonicSampling, Refusals)
{
  Test_Functions fns;
  {
    // The inner block ends this system before the next is made, because the destructor resets
    // Current and would otherwise take it away from its successor.
    Test_MHSystem real(1, {});
    Test_Call mhToTime("MHToTime");
    EXPECT_EQ(mhToTime.Error({Test_Scalar(1.), Test_Scalar(0.)}), "'F_MHToTime' only for Multi-Harmonic stuff");
    Value x = Test_Scalar(1.);
    EXPECT_EQ(Test_ErrorOf([&] { Cal_ExpressionAtPointByIndex(Test_Functions::Index("viaTransform"), nullptr, 0., 0., 0., &x); }),
              "MHTransform can only be used in complex (multi-harmonic) calculations");
  }
  // The marker belongs to the Jacobian of its term; the plain evaluator refuses it.
  Test_MHSystem sys(2);
  Value x = Test_Scalar(1.);
  EXPECT_EQ(Test_ErrorOf([&] { Cal_ExpressionAtPointByIndex(Test_Functions::Index("marker"), nullptr, 0., 0., 0., &x); }),
            "MHJacNL can only be used in the coefficient of a JacNL term");

  struct Case { const char *Name; int NbrHar; std::vector<double> Pulsations; int Case, Size; const char *Message; };
  // In the ratio case, 8 points for each period of the faster pulsation over the period of the
  // slower one make 8 * 1e9 = 8e9 samples, beyond the limit named in the message. A zero pulsation
  // is refused only when no other is non-zero: the DC pair above is accepted.
  const Case cases[] = {
    {"1.real-system", 1, {}, MH_CASE_TRANSFORM, 8, "Multi-harmonic sampling needs a non-zero pulsation"},
    {"1.no-pulsations", 2, {}, MH_CASE_TRANSFORM, 8, "Multi-harmonic sampling needs a non-zero pulsation"},
    {"1.zero-pulsation", 2, {0.}, MH_CASE_TRANSFORM, 8, "Multi-harmonic sampling needs a non-zero pulsation"},
    {"1.zero-pulsations", 4, {0., 0.}, MH_CASE_JACOBIAN, 8, "Multi-harmonic sampling needs a non-zero pulsation"},
    {"1.closed-one-sample", 2, {Omega}, MH_CASE_SAMPLES, 1, "Multi-harmonic sampling needs at least 2 samples"},
    {"1.closed-no-sample", 2, {Omega}, MH_CASE_SAMPLES, 0, "Multi-harmonic sampling needs at least 2 samples"},
    {"1.one-point", 2, {Omega}, MH_CASE_TRANSFORM, 1, "Multi-harmonic sampling needs at least 2 samples"},
    {"1.negative-points", 2, {Omega}, MH_CASE_JACOBIAN, -3, "Multi-harmonic sampling needs at least 2 samples"},
    {"1.ratio-too-large", 4, {Omega, 1e9 * Omega}, MH_CASE_TRANSFORM, 8,
     "Multi-harmonic sampling with more than 4194304 samples (8e+09)"},
    {"1.unknown-case", 2, {Omega}, 4, 8, "Unknown case 4 of multi-harmonic sampling"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_MHSystem s(c.NbrHar, c.Pulsations);
    // n goes in as the requested size, since the closed grid reads it from there.
    int n = c.Size, rc = 0;
    double *times = nullptr;
    Test_Output o = Test_Capture([&] { rc = MH_Get_InitData(c.Case, c.Size, &n, &times, nullptr, nullptr, nullptr); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(c.Message), std::string::npos) << o.err;
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(n, c.Size);  // outputs untouched
    EXPECT_EQ(times, nullptr);
  }
}

// --- 2. the harmonic-balance Jacobian ---------------------------------------------------------

// J of d = 3 x^2 equals the derivative of the projection of x^3 (the residual MHTransform
// assembles), entry by entry, at any X and for any number of samples; it is symmetric.
TEST(MultiHarmonicJacobian, CentralDifferenceOfProjectedResidual)
{
  Test_Functions fns;
  Test_MHSystem sys(2);
  // The error of a central difference falls with h squared, here 1e-10, while round-off grows as
  // 1e-16 / h, about 1e-11. Both stay well below the tolerance of 1e-7.
  const double factor = 2.5, h = 1e-5;
  for(int N : {4, 5, 8, 16})
    for(Complex X : {Complex(0.9, -0.4), Complex(-1.7, 0.), Complex(0., 0.3)}) {
      SCOPED_TRACE(std::to_string(N) + " samples, X = " + std::to_string(X.real()) + " + j" + std::to_string(X.imag()));
      WholeQuantity marker;
      memset((void *)&marker, 0, sizeof(marker));
      marker.Type = WQ_MHJACNL;
      marker.Case.MHJacNL.Index = Test_Functions::Index("dcube");
      marker.Case.MHJacNL.NbrPoints = N;
      const double x[2] = {X.real(), X.imag()};
      double J[4];
      ASSERT_EQ(MH_HarmonicBalanceJacobian(nullptr, nullptr, 0., 0., 0., &marker, x, factor, J), 0);
      // Exact equality: the two off-diagonal entries must agree to the last bit and not just
      // closely.
      EXPECT_EQ(J[1], J[2]);
      for(int q = 0; q < 2; q++) {
        Complex d = q ? Complex(0., h) : Complex(h, 0.);
        // Residual and Jacobian use the same N, so the folding on four samples enters both and
        // they still agree. With different numbers of samples the comparison would fail there.
        Value plus = transform("cube", complexValue(SCALAR, {X + d}), N);
        Value minus = transform("cube", complexValue(SCALAR, {X - d}), N);
        for(int p = 0; p < 2; p++) {
          // Val[0] is the real part of the projected residual and Val[MAX_DIM] the imaginary part,
          // so p picks the row and q the perturbed column.
          double fd = factor * (plus.Val[MAX_DIM * p] - minus.Val[MAX_DIM * p]) / (2. * h);
          EXPECT_NEAR(J[p * 2 + q], fd, 1e-7) << p << q;
        }
      }
    }
}

TEST(MultiHarmonicJacobian, ValueTypeHelpers)
{
  struct Count { int Type, Components; };
  for(Count c : {Count{SCALAR, 1}, Count{VECTOR, 3}, Count{TENSOR, 9}, Count{TENSOR_SYM, 6}, Count{TENSOR_DIAG, 3}})
    EXPECT_EQ(NbrValues_Type(c.Type), c.Components) << c.Type;
  int n = -1;
  Test_Output o = Test_Capture([&] { n = NbrValues_Type(25); });
  EXPECT_NE(o.err.find("Unknown type in NbrValues_Type"), std::string::npos) << o.err;
  EXPECT_EQ(n, 0);

  // a . B . c against the full matrix of the storage.
  const double a[3] = {1., -2., 0.5}, c[3] = {0.25, 3., -1.};
  // The six symmetric entries are the upper triangle row by row: xx, xy, xz, yy, yz, zz. S writes
  // them out as a full matrix.
  const double sym[6] = {2., -1., 0.5, 4., 1.5, -3.}, diag[3] = {2., -0.5, 7.};
  const double S[3][3] = {{2., -1., 0.5}, {-1., 4., 1.5}, {0.5, 1.5, -3.}}, D[3][3] = {{2., 0, 0}, {0, -0.5, 0}, {0, 0, 7.}};
  double s = 0., d = 0.;
  for(int r = 0; r < 3; r++)
    for(int k = 0; k < 3; k++) s += a[r] * S[r][k] * c[k], d += a[r] * D[r][k] * c[k];
  MH_RealProductFunction f = Get_RealProductFunction_Type1xType2xType1(VECTOR, TENSOR_SYM);
  ASSERT_TRUE(f);
  EXPECT_DOUBLE_EQ(f(a, sym, c), s);
  ASSERT_TRUE(f = Get_RealProductFunction_Type1xType2xType1(VECTOR, TENSOR_DIAG));
  EXPECT_DOUBLE_EQ(f(a, diag, c), d);
  ASSERT_TRUE(f = Get_RealProductFunction_Type1xType2xType1(SCALAR, SCALAR));
  // With scalar types only the first entry of each array is used.
  EXPECT_DOUBLE_EQ(f(a, diag, c), 1. * 2. * 0.25);
  EXPECT_DOUBLE_EQ(MH_ScaledDotProduct(-2., a, c, 3), -2. * (0.25 - 6. - 0.5));
  struct Pair { int Type1, Type2; };
  for(Pair p : {Pair{VECTOR, TENSOR}, Pair{VECTOR, SCALAR}, Pair{SCALAR, TENSOR_SYM}, Pair{VECTOR, VECTOR}}) {
    SCOPED_TRACE(std::to_string(p.Type1) + " x " + std::to_string(p.Type2));
    // g starts from a valid function, so the null pointer below must come from the refusal. A full
    // tensor is refused too: only symmetric and diagonal storage has a product with vectors.
    MH_RealProductFunction g = f;
    Test_Output e = Test_Capture([&] { g = Get_RealProductFunction_Type1xType2xType1(p.Type1, p.Type2); });
    EXPECT_NE(e.err.find("Not allowed types in Get_RealProductFunction_Type1xType2xType1"), std::string::npos) << e.err;
    EXPECT_EQ(g, nullptr);
  }
}

// --- 3. MHJacNL through the formulation walk --------------------------------------------------

// The entries of the test's vectors and matrices by (Dof at harmonic 0, harmonic entry):
// Kestrum holds a pair in one complex entry, Kestrum-real in two neighbouring real Dofs.
static int rowOf(DofData &D, Dof *d, int h)
{
  // Dof numbers start at 1, rows at 0. With a step of 2 both entries of the pair share one row,
  // and h only matters to the caller; otherwise each harmonic entry has a Dof of its own to look
  // up.
  if(DOF_HARMONIC_STEP == 2) return d->NumDof - 1;
  return Dof_LookupDof(&D, d->NumType, d->Entity, h)->NumDof - 1;
}

static double vectorEntry(DofData &D, LinAlg_Vector *V, Dof *d, int h)
{
#if KESTRUM_COMPLEX
  double re, im;
  LinAlg_GetComplexInVector(&re, &im, V, rowOf(D, d, h));
  return h ? im : re;
#else
  double v;
  LinAlg_GetDoubleInVector(&v, V, rowOf(D, d, h));
  return v;
#endif
}

static void setSolution(DofData &D, LinAlg_Vector *x, Dof *d, Complex X)
{
#if KESTRUM_COMPLEX
  // One complex entry takes the whole pair; the real build sets two separate rows instead. Either
  // way the vector is assembled once at the end.
  LinAlg_SetComplexInVector(X.real(), X.imag(), x, rowOf(D, d, 0));
#else
  LinAlg_SetDoubleInVector(X.real(), x, rowOf(D, d, 0));
  LinAlg_SetDoubleInVector(X.imag(), x, rowOf(D, d, 1));
#endif
  LinAlg_AssembleVector(x);
}

// The Jacobian entry (row e, entry p; column u, entry q) that the build stores: Kestrum only
// the action on the real direction of u (q = 0).
static double jacobianEntry(DofData &D, Dof *e, int p, Dof *u, int q)
{
#if KESTRUM_COMPLEX
  // A complex entry has room for one column of the 2 x 2 block only, so asking for the imaginary
  // direction is a mistake in the test.
  EXPECT_EQ(q, 0);
  double re, im;
  LinAlg_GetComplexInMatrix(&re, &im, &D.Jac, e->NumDof - 1, u->NumDof - 1);
  // p picks the real or imaginary part of the response.
  return p ? im : re;
#else
  double v;
  LinAlg_GetDoubleInMatrix(&v, &D.Jac, rowOf(D, e, p), rowOf(D, u, q));
  return v;
#endif
}

// Writes a complete problem whose functions come in pairs of a law and its derivative. For h(v) =
// (1 + |v|^2) v the derivative is (1 + |v|^2) I + 2 v v^T, a symmetric tensor; for g, which acts
// on each component alone, it is diagonal. A change to one of a pair needs the matching change to
// the other.
static std::string balanceProblem(int Region, const char *GeoElement, int NbrPoints, const std::string &Terms)
{
  return "Group { Omega = Region[" + std::to_string(Region) + "]; }\n"
         "Function {\n"
         "  cube[] = $1^3; dcube[] = 3 * $1^2;\n"
         "  h[] = (1 + SquNorm[$1]) * $1; dh[] = (1 + SquNorm[$1]) * TensorDiag[1, 1, 1] + 2 * SquDyadicProduct[$1];\n"
         "  g[] = Vector[CompX[$1]^3, 2 * CompY[$1], CompZ[$1]]; dg[] = TensorDiag[3 * CompX[$1]^2, 2, 1];\n"
         "}\n"
         "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; "
         "Function BF_Node; Support Omega; Entity NodesOf[All]; } } } }\n"
         "Jacobian { { Name JVol; Case { { Region All; Jacobian Vol; } } } }\n"
         "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement " + std::string(GeoElement) +
         "; NumberOfPoints " + std::to_string(NbrPoints) + "; } } } } } }\n"
         "Formulation { { Name F; Type FemEquation; Quantity { { Name x; Type Local; NameOfSpace H1; } }\n"
         "  Equation { " + Terms + " } } }\n";
}

static std::string galerkin(const std::string &Term) { return "Galerkin { " + Term + "; In Omega; Jacobian JVol; Integration I1; }\n"; }

TEST(MultiHarmonicGalerkin, JacobianIsTheDerivativeOfTheResidual)
{
  struct Case {
    const char *Name, *Mesh, *GeoElement;
    int Region, NbrPoints, NbrNodes;
    std::string Residual, Jacobian;
    const char *Warning;
  };
  // Each residual and its Jacobian must carry the same factor, number of points and law, or the
  // differences below no longer match. The offset case asks for 1 and expects the same matrix as
  // with 0, together with the warning.
  const Case cases[] = {
    {"3.point-five-terms", "Legacy/transient/one.msh", "Point", 1, 1, 1,
     "[ 1.5 * MHTransform[cube[{x}]]{8}, {x} ]", "JacNL [ 1.5 * MHJacNL[dcube]{8, 0} * Dof{x}, {x} ]", nullptr},
    {"3.triangle-scalar", "assembly/one-triangle.msh", "Triangle", 20, 3, 3,
     "[ MHTransform[cube[{x}]]{6}, {x} ]", "JacNL [ MHJacNL[dcube]{6, 0} * Dof{x}, {x} ]", nullptr},
    {"3.triangle-offset-clamped", "assembly/one-triangle.msh", "Triangle", 20, 3, 3,
     "[ MHTransform[cube[{x}]]{6}, {x} ]", "JacNL [ MHJacNL[dcube]{6, 1} * Dof{x}, {x} ]",
     "FreqOffSet in 'MHJacNL' cannot exceed 0 => set to 0 "},
    {"3.triangle-symmetric-tensor", "assembly/one-triangle.msh", "Triangle", 20, 3, 3,
     "[ 2 * MHTransform[h[{Grad x}]]{8}, {Grad x} ]", "JacNL [ 2 * (MHJacNL[dh]{8, 0} * Dof{Grad x}), {Grad x} ]", nullptr},
    {"3.triangle-diagonal-tensor", "assembly/one-triangle.msh", "Triangle", 20, 3, 3,
     "[ MHTransform[g[{Grad x}]]{8}, {Grad x} ]", "JacNL [ MHJacNL[dg]{8, 0} * Dof{Grad x}, {Grad x} ]", nullptr},
  };
  const Complex X[3] = {Complex(0.7, -0.3), Complex(-0.2, 0.9), Complex(1.1, 0.4)};
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    // The factor is recognised from the case name and only scales the lower bound at the end of
    // the loop.
    const double factor = std::string(c.Name).find("symmetric") != std::string::npos ? 2. : 1.;
    ASSERT_TRUE(run.Setup(balanceProblem(c.Region, c.GeoElement, c.NbrPoints,
                                         galerkin(c.Residual) + galerkin(c.Jacobian)),
                          c.Mesh, 2, Omega))
      << run.Read.err << run.Pre.err;
    DofData &D = run.D;
    LinAlg_CreateMatrix(&D.Jac, &D.Solver, D.NbrDof, D.NbrDof);
    LinAlg_CreateVector(&D.res, &D.Solver, D.NbrDof);
    LinAlg_CreateVector(&D.dx, &D.Solver, D.NbrDof);
    D.Flag_Init[0] = 2;
    D.Solutions = List_Create(1, 1, sizeof(Solution));
    Solution s = {};
    s.SolutionExist = 1;
    Test_MakeVector(&s.x, std::vector<double>(D.NbrDof, 0.));
    List_Add(D.Solutions, &s);
    // The current solution is the element held by the list, not the local s, so later changes to x
    // reach the solution the assembly reads.
    D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, 0);
    LinAlg_Vector *x = &D.CurrentSolution->x;
    FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
    const int num = ((BasisFunction *)List_ElementPtr(FS->BasisFunction, 0))->Num;
    Dof *dofs[3];
    for(int n = 0; n < c.NbrNodes; n++) {
      // A Dof is found by the number of its basis function and its node, and nodes count from 1.
      ASSERT_TRUE(dofs[n] = run.DofOf(num, n + 1));
      setSolution(D, x, dofs[n], X[n]);
    }
    auto generate = [&] {
      // Assembly adds to what is there, so matrices and right-hand side are cleared before each
      // pass; otherwise the differences would contain the sum of all earlier passes.
      LinAlg_ZeroMatrix(&D.A), LinAlg_ZeroMatrix(&D.Jac), LinAlg_ZeroVector(&D.b);
      run.Generate();
      LinAlg_AssembleMatrix(&D.Jac);
      EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
    };
    generate();
    if(c.Warning) {
      EXPECT_NE(run.Cal.out.find(std::string("Warning : ") + c.Warning), std::string::npos) << run.Cal.out;
    }
    for(int n = 0; n < c.NbrNodes; n++) {
      double h[2];
      // Reads the pair back from the current solution, which shows that the terms see the values
      // set above in either Dof layout.
      MH_DofHarmonicValues(dofs[n], h);
      EXPECT_EQ(h[0], X[n].real());
      EXPECT_EQ(h[1], X[n].imag());
    }
    // The Jacobian is copied out now, because each perturbed pass below clears and refills D.Jac.
    double J[3][2][3][2];
    for(int e = 0; e < c.NbrNodes; e++)
      for(int p = 0; p < 2; p++)
        for(int u = 0; u < c.NbrNodes; u++)
          for(int q = 0; q < 2 / DOF_HARMONIC_STEP; q++) J[e][p][u][q] = jacobianEntry(D, dofs[e], p, dofs[u], q);
    // b holds minus the residual: the Jacobian is -db/dX, column by column.
    const double step = 1e-5;
    for(int u = 0; u < c.NbrNodes; u++)
      for(int q = 0; q < 2 / DOF_HARMONIC_STEP; q++) {
        double b[2][3][2];
        for(int side = 0; side < 2; side++) {
          // Side 0 is the positive step and side 1 the negative one; q chooses the real or the
          // imaginary direction.
          Complex d = (side ? -step : step) * (q ? Complex(0., 1.) : Complex(1., 0.));
          setSolution(D, x, dofs[u], X[u] + d);
          generate();
          for(int e = 0; e < c.NbrNodes; e++)
            for(int p = 0; p < 2; p++) b[side][e][p] = vectorEntry(D, &D.b, dofs[e], p);
        }
        // The unperturbed value goes back before the next column, so each difference varies one
        // unknown only.
        setSolution(D, x, dofs[u], X[u]);
        for(int e = 0; e < c.NbrNodes; e++)
          for(int p = 0; p < 2; p++) {
            double fd = -(b[0][e][p] - b[1][e][p]) / (2. * step);
            EXPECT_NEAR(J[e][p][u][q], fd, 1e-7 * (1. + std::fabs(fd))) << e << p << u << q;
          }
      }
    // Without this bound, a term that added nothing to both matrix and right-hand side would pass
    // as 0 = 0.
    EXPECT_GT(std::fabs(J[0][0][0][0]), 0.1 * factor);  // a Jacobian that is there
  }
}

// --- 4. Complex_MH --------------------------------------------------------------------------

TEST(MultiHarmonicComplexMH, PairsOfTheSystemFrequency)
{
  // The system runs at 50 Hz, so only arguments given for that frequency should come through.
  Test_MHSystem sys(2, {2. * M_PI * 50.});
  struct Case { const char *Name; std::vector<double> Frequencies; int Type; double Re, Im; };
  const Case cases[] = {
    {"4.same-frequency", {50.}, SCALAR, 1., 2.},
    {"4.other-frequency", {60.}, SCALAR, 0., 0.},
    {"4.two-frequencies", {60., 50.}, SCALAR, 3., 4.},
    {"4.vector", {50.}, VECTOR, 1., 2.},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const int n = (int)c.Frequencies.size();
    // Each frequency takes two arguments, the real and then the imaginary part, and argument i
    // starts with i + 1. For {60, 50} the second pair matches, hence 3 and 4; for {60} alone none
    // does and the result is zero.
    Test_Call mh("Complex_MH", c.Frequencies, 2 * n);
    std::vector<Value> A;
    for(int i = 0; i < 2 * n; i++) {
      Value v = complexValue(c.Type, {Complex(i + 1., 0.), Complex(10. * (i + 1), 0.), Complex(-(i + 1.), 0.)});
      A.push_back(v);
    }
    Value r = mh(A);
    EXPECT_EQ(r.Type, c.Type);
    EXPECT_EQ(r.Val[0], c.Re);
    EXPECT_EQ(r.Val[MAX_DIM], c.Im);
    if(c.Type == VECTOR) {
      EXPECT_EQ(r.Val[1], 10. * c.Re);
      // The third component of the second argument is -2, the negative of the expected imaginary
      // part.
      EXPECT_EQ(r.Val[MAX_DIM + 2], -c.Im);
    }
  }
}

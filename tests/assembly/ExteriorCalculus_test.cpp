// tests/assembly/ExteriorCalculus_test.cpp
// 1.* phase functions: CylinderPhase's first branch, its zero start radius and its cut at 13,
//     its inverse of the map (theta, rho) -> (cos t - rho cos 2t, sin t - rho sin 2t) at chosen
//     points of every start branch (|theta| above pi/2, where the map is one to one), a
//     Newton that leaves its bounds; DiamondPhase's sides;
// 2.* exterior calculus on a diagonal metric (Hodge, Flat, Sharp, WedgeProduct) and every
//     refusal: a degree outside the table, wrong argument types, TensorProduct, a product the
//     value arithmetic refuses, a singular Jacobian;
// 3.* identities on a random symmetric positive metric and a random invertible Jacobian (fixed
//     seed), every degree, every tensor storage, one and two harmonics: Sharp after Flat,
//     Hodge of degree 3 - k after Hodge of degree k, InvPushForward after PushForward,
//     InvPullBack after PullBack, PullBackMetric against J^T g J computed here;
// 4.* the tensor a call changes in place is the call's own argument: with the result written
//     over the first argument (as the evaluator calls) the result is the same, and a second
//     call on the same inputs gives the same result.
#include "BuiltinTestSupport.h"

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

typedef std::array<double, 9> Matrix;  // row by row

// ---- 1. phase functions ----

TEST(PhaseFunctions, Branches)
{
  struct Case { const char *Name, *Function; double x, y, Expected; };
  const Case Cases[] = {
    {"1.cylinder-first-branch", "CylinderPhase", 2., 0.5, 2.},
    {"1.cylinder-zero-start-radius", "CylinderPhase", 0., 1., 0.},
    {"1.cylinder-cut-at-13", "CylinderPhase", -15.5, 0., 13.},  // theta = pi, rho = 14.5
    {"1.diamond-inside", "DiamondPhase", -0.5, 0.3, 0.5},
    {"1.diamond-flat-side", "DiamondPhase", 0.5, 0.3, -0.7},
    {"1.diamond-upper-corner", "DiamondPhase", -3., 3., sqrt(13.)},
    {"1.diamond-lower-corner", "DiamondPhase", -3., -3., sqrt(13.)},
    {"1.diamond-round-end", "DiamondPhase", 3., 0.5, sqrt(4. + 0.25) - 1.},  // atan2(y, a + 1) near pi
    {"1.diamond-flat-side-below", "DiamondPhase", 0.5, -0.3, -0.7},
  };
  for(int nbrHar = 1; nbrHar <= 2; nbrHar++) {
    Test_Harmonics har(nbrHar);
    for(const Case &c : Cases) {
      SCOPED_TRACE(std::string(c.Name) + " NbrHar " + std::to_string(nbrHar));
      Value r = Test_Call(c.Function)({Test_Value(VECTOR, {c.x, c.y, 5.}, {9., 9., 9.})});
      EXPECT_EQ(r.Type, SCALAR);
      EXPECT_NEAR(r.Val[0], c.Expected, 1e-14);
      EXPECT_EQ(r.Val[MAX_DIM], nbrHar == 2 ? 0. : 777.);  // a real result; harmonic 1 untouched with one
    }
  }
}

// The point of (theta, rho) under the map CylinderPhase inverts gives back cos theta + rho.
TEST(PhaseFunctions, CylinderPhaseInvertsItsMap)
{
  Test_Harmonics har(1);
  struct Case { const char *Name; double Theta, Rho; };
  const Case Cases[] = {
    {"1.left-near-axis", M_PI - 0.1, 0.5},     {"1.left-above", 2.5, 1.},
    {"1.left-below", -2.6, 2.},                {"1.left-far", M_PI + 0.3, 6.},
    {"1.left-cut", M_PI - 0.1, 14.5},          {"1.right-above", 1.7, 1.5},
    {"1.right-below", -1.7, 1.5},              {"1.right-far", 1.8, 8.},
    {"1.steep-above", 2.3, 10.},               {"1.steep-below", -2.3, 10.},  // |x| < 1, |y| > 6.5
  };
  Test_Call phase("CylinderPhase");
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    double x = cos(c.Theta) - c.Rho * cos(2. * c.Theta), y = sin(c.Theta) - c.Rho * sin(2. * c.Theta);
    double expected = std::min(cos(c.Theta) + c.Rho, 13.);
    Value r = phase({Test_Value(VECTOR, {x, y, 0.})});
    EXPECT_NEAR(r.Val[0], expected, 1e-10) << "at (" << x << ", " << y << ")";
  }
  // One call site keeps its root finder: the same point again gives the same bits.
  double x = cos(2.5) - cos(5.), y = sin(2.5) - sin(5.);
  EXPECT_EQ(phase({Test_Value(VECTOR, {x, y, 0.})}).Val[0], phase({Test_Value(VECTOR, {x, y, 0.})}).Val[0]);
}

TEST(PhaseFunctions, NewtonOutOfBounds)
{
  Test_Harmonics har(1);
  // The start radius is above the bound of 15: the first step leaves the bounds.
  std::string e = Test_Call("CylinderPhase").Error({Test_Value(VECTOR, {20., 20., 0.})});
  EXPECT_TRUE(std::regex_match(e, std::regex("Newton did not converge: -?[0-9]+\\.[0-9]{6}, -?[0-9]+\\.[0-9]{6} \n")))
    << "'" << e << "'";
}

// ---- 2. diagonal metric and refusals ----

TEST(ExteriorCalculus, DiagonalMetric)
{
  Test_Harmonics har(1);
  Value g = Test_Value(TENSOR_DIAG, {4., 1., 1.});
  Value e1 = Test_Value(VECTOR, {1., 0., 0.});
  Value h = Test_Call("Hodge", {0.})({Test_Scalar(2.), g});
  EXPECT_EQ(h.Type, SCALAR);
  EXPECT_EQ(h.Val[0], 4.);  // s = 2
  Value f = Test_Call("Flat", {1.})({e1, g});
  ASSERT_EQ(f.Type, VECTOR);
  EXPECT_EQ(f.Val[0], 4.); EXPECT_EQ(f.Val[1], 0.); EXPECT_EQ(f.Val[2], 0.);
  Value s = Test_Call("Sharp", {1.})({e1, g});
  ASSERT_EQ(s.Type, VECTOR);
  EXPECT_EQ(s.Val[0], 0.25); EXPECT_EQ(s.Val[1], 0.); EXPECT_EQ(s.Val[2], 0.);
  // Above degree 1 a wedge product vanishes, in the first argument's type.
  for(double k : {2., 3.}) {
    Value w = Test_Call("WedgeProduct", {k, 1.})({Test_Value(VECTOR, {1., 2., 3.}), Test_Value(VECTOR, {4., 5., 6.})});
    ASSERT_EQ(w.Type, VECTOR);
    EXPECT_EQ(w.Val[0], 0.); EXPECT_EQ(w.Val[1], 0.); EXPECT_EQ(w.Val[2], 0.);
    Value z = Test_Call("WedgeProduct", {k, 0.})({Test_Scalar(3.), Test_Value(VECTOR, {4., 5., 6.})});
    EXPECT_EQ(z.Type, SCALAR);
    EXPECT_EQ(z.Val[0], 0.);
  }
  Value w1 = Test_Call("WedgeProduct", {1., 1.})({Test_Value(VECTOR, {1., 0., 0.}), Test_Value(VECTOR, {0., 1., 0.})});
  EXPECT_EQ(w1.Val[2], 1.);  // e1 x e2 = e3
  Value i2 = Test_Call("InteriorProduct", {2.})({Test_Value(VECTOR, {0., 1., 0.}), Test_Value(VECTOR, {0., 0., 1.})});
  EXPECT_EQ(i2.Val[0], 1.);  // e2 x e3 = e1
  Value i1 = Test_Call("InteriorProduct", {1.})({Test_Value(VECTOR, {1., 2., 3.}), Test_Value(VECTOR, {4., 5., 6.})});
  EXPECT_EQ(i1.Type, SCALAR);
  EXPECT_EQ(i1.Val[0], 32.);
}

TEST(ExteriorCalculus, Refusals)
{
  Test_Harmonics har(1);
  Value sc = Test_Scalar(1.), ve = Test_Value(VECTOR, {1., 2., 3.});
  Value te = Test_Value(TENSOR, {2., 0., 0., 0., 3., 0., 0., 0., 4.});
  Value ts = Test_Value(TENSOR_SYM, {2., 0.5, 0., 3., 0., 4.});
  Value singular = Test_Value(TENSOR, {1., 2., 3., 2., 4., 6., 0., 0., 1.});
  struct Case { const char *Name, *Function; std::vector<double> P; std::vector<Value> A; const char *Message; };
  const Case Cases[] = {
    {"2.hodge-degree-4", "Hodge", {4.}, {sc, te}, "Invalid parameter for function 'Hodge'"},
    {"2.flat-degree-minus-1", "Flat", {-1.}, {sc, te}, "Invalid parameter for function 'Flat'"},
    {"2.sharp-degree-4", "Sharp", {4.}, {sc, singular}, "Invalid parameter for function 'Sharp'"},  // before the inverse
    {"2.inner-degree-5", "InnerProduct", {5.}, {ve, ve, te}, "Invalid parameter for function 'InnerProduct'"},
    {"2.wedge-degree-4", "WedgeProduct", {4., 0.}, {ve, ve}, "Invalid parameter for function 'WedgeProduct'"},
    {"2.interior-degree-0", "InteriorProduct", {0.}, {ve, ve}, "Invalid parameter for function 'InteriorProduct'"},
    {"2.interior-degree-4", "InteriorProduct", {4.}, {ve, ve}, "Invalid parameter for function 'InteriorProduct'"},
    {"2.push-degree-4", "PushForward", {4.}, {ve, te}, "Invalid parameter for function 'PushForward'"},
    {"2.pull-degree-minus-1", "PullBack", {-1.}, {ve, te}, "Invalid parameter for function 'PullBack'"},
    {"2.invpull-degree-4", "InvPullBack", {4.}, {ve, singular}, "Invalid parameter for function 'InvPullBack'"},
    {"2.invpush-degree-7", "InvPushForward", {7.}, {ve, singular}, "Invalid parameter for function 'InvPushForward'"},
    {"2.hodge-tensor-form", "Hodge", {0.}, {te, te}, "Wrong type of arguments for function 'Hodge'"},
    {"2.flat-vector-metric", "Flat", {1.}, {ve, ve}, "Wrong type of arguments for function 'Flat'"},
    {"2.sharp-scalar-metric", "Sharp", {1.}, {ve, sc}, "Wrong type of arguments for function 'Sharp'"},
    {"2.inner-mixed-forms", "InnerProduct", {1.}, {sc, ve, te}, "Wrong type of arguments for function 'InnerProduct'"},
    {"2.inner-vector-metric", "InnerProduct", {1.}, {ve, ve, ve}, "Wrong type of arguments for function 'InnerProduct'"},
    {"2.wedge-tensor", "WedgeProduct", {1., 1.}, {te, ve}, "Wrong type of arguments for function 'WedgeProduct'"},
    {"2.interior-scalar-field", "InteriorProduct", {1.}, {sc, ve}, "Wrong type of arguments for function 'InteriorProduct'"},
    {"2.push-scalar-jacobian", "PushForward", {1.}, {ve, sc}, "Wrong type of arguments for function 'PushForward'"},
    {"2.pull-tensor-form", "PullBack", {1.}, {te, te}, "Wrong type of arguments for function 'PullBack'"},
    {"2.invpull-vector-jacobian", "InvPullBack", {1.}, {ve, ve}, "Wrong type of arguments for function 'InvPullBack'"},
    {"2.invpush-vector-jacobian", "InvPushForward", {1.}, {ve, ve}, "Wrong type of arguments for function 'InvPushForward'"},
    {"2.metric-vector", "PullBackMetric", {}, {ve, te}, "Wrong type of arguments for function 'PullBackMetric'"},
    {"2.tensor-product", "TensorProduct", {}, {ve, ve}, "'TensorProduct' not implemented"},
    {"2.metric-sym-with-full", "PullBackMetric", {}, {ts, te}, "Product of non adapted quantities: TensorSym * Tensor"},
    {"2.singular-jacobian", "InvPushForward", {1.}, {ve, singular}, "Null determinant in 'Cal_InvertValue'"},
    {"2.singular-metric", "Sharp", {1.}, {ve, singular}, "Null determinant in 'Cal_InvertValue'"},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Test_Call(c.Function, c.P).Error(c.A), c.Message);
  }
}

// ---- 3. identities on a random metric and Jacobian ----

static Matrix product(const Matrix &A, const Matrix &B)
{
  Matrix C{};
  for(int r = 0; r < 3; r++)
    for(int c = 0; c < 3; c++)
      for(int k = 0; k < 3; k++) C[3 * r + c] += A[3 * r + k] * B[3 * k + c];
  return C;
}

static Matrix transpose(const Matrix &A)
{
  Matrix T;
  for(int r = 0; r < 3; r++)
    for(int c = 0; c < 3; c++) T[3 * c + r] = A[3 * r + c];
  return T;
}

// A tensor value of a storage type holding the entries of M that the type keeps (M must fit:
// symmetric for TensorSym, diagonal for TensorDiag); harmonic 1 zero.
static Value tensorOf(int Type, const Matrix &M)
{
  Value v = Test_Value(Type, {});
  static const int SYM[6] = {0, 1, 2, 4, 5, 8}, DIAG[3] = {0, 4, 8};
  int n = Type == TENSOR ? 9 : Type == TENSOR_SYM ? 6 : 3;
  for(int i = 0; i < n; i++) {
    int e = Type == TENSOR ? i : Type == TENSOR_SYM ? SYM[i] : DIAG[i];
    v.Val[i] = M[e];
    v.Val[MAX_DIM + i] = 0.;
  }
  return v;
}

// The metric and Jacobian fitted to a storage type (the off-diagonal part dropped for the
// diagonal storage, the Jacobian symmetrised for the symmetric one).
static Matrix fitted(int Type, const Matrix &M)
{
  Matrix F = M;
  if(Type == TENSOR_DIAG)
    for(int e = 0; e < 9; e++) F[e] = (e % 4 == 0) ? M[e] : 0.;
  if(Type == TENSOR_SYM)
    for(int r = 0; r < 3; r++)
      for(int c = 0; c < 3; c++) F[3 * r + c] = 0.5 * (M[3 * r + c] + M[3 * c + r]);
  return F;
}

// The components of the type in the live harmonics agree to Tol relative to b's size.
static void expectSame(const Value &a, const Value &b, double Tol, const std::string &What)
{
  SCOPED_TRACE(What);
  ASSERT_EQ(a.Type, b.Type);
  int n = a.Type == SCALAR ? 1 : a.Type == VECTOR ? 3 : 9;
  double size = 0., diff = 0.;
  for(int h = 0; h < Current.NbrHar; h++)
    for(int i = 0; i < n; i++) {
      size = std::max(size, fabs(b.Val[MAX_DIM * h + i]));
      diff = std::max(diff, fabs(a.Val[MAX_DIM * h + i] - b.Val[MAX_DIM * h + i]));
    }
  EXPECT_LE(diff, Tol * size) << "difference " << diff << " of size " << size;
}

struct RandomForms {
  Matrix G, J;
  Value Forms[4];  // a form for each degree: scalar, vector, vector, scalar
  explicit RandomForms(unsigned Seed)
  {
    std::mt19937 gen(Seed);
    std::uniform_real_distribution<double> u(-1., 1.);
    Matrix M;
    for(double &m : M) m = u(gen);
    G = product(transpose(M), M);  // symmetric, positive definite once shifted
    for(int i = 0; i < 3; i++) G[4 * i] += 0.5;
    for(int e = 0; e < 9; e++) J[e] = (e % 4 == 0 ? 1.5 : 0.) + 0.6 * u(gen);
    for(int k = 0; k < 4; k++) {
      bool vector = (k == 1 || k == 2);
      Forms[k] = vector ? Test_Value(VECTOR, {u(gen), u(gen), u(gen)}, {u(gen), u(gen), u(gen)})
                        : Test_Value(SCALAR, {u(gen)}, {u(gen)});
    }
  }
};

static const int TensorTypes[] = {TENSOR, TENSOR_SYM, TENSOR_DIAG};

static std::string label(const char *What, int Type, int k, int NbrHar)
{
  return std::string(What) + " " + Cal_TypeName(Type) + " k=" + std::to_string(k) + " NbrHar=" + std::to_string(NbrHar);
}

TEST(ExteriorCalculus, MetricIdentities)
{
  RandomForms R(20240611u);
  for(int nbrHar = 1; nbrHar <= 2; nbrHar++) {
    Test_Harmonics har(nbrHar);
    for(int type : TensorTypes) {
      Value g = tensorOf(type, fitted(type, R.G));
      for(int k = 0; k <= 3; k++) {
        const Value &w = R.Forms[k];
        Value flat = Test_Call("Flat", {double(k)})({w, g});
        expectSame(Test_Call("Sharp", {double(k)})({flat, g}), w, 1e-12, label("3.sharp-after-flat", type, k, nbrHar));
        Value star = Test_Call("Hodge", {double(k)})({w, g});
        expectSame(Test_Call("Hodge", {double(3 - k)})({star, g}), w, 1e-12, label("3.hodge-twice", type, k, nbrHar));
      }
    }
  }
}

TEST(ExteriorCalculus, JacobianIdentities)
{
  RandomForms R(977u);
  for(int nbrHar = 1; nbrHar <= 2; nbrHar++) {
    Test_Harmonics har(nbrHar);
    for(int type : TensorTypes) {
      Value J = tensorOf(type, fitted(type, R.J));
      for(int k = 0; k <= 3; k++) {
        const Value &w = R.Forms[k];
        std::vector<double> P = {double(k)};
        Value pushed = Test_Call("PushForward", P)({w, J});
        expectSame(Test_Call("InvPushForward", P)({pushed, J}), w, 1e-12, label("3.push-back", type, k, nbrHar));
        Value pulled = Test_Call("PullBack", P)({w, J});
        expectSame(Test_Call("InvPullBack", P)({pulled, J}), w, 1e-12, label("3.pull-back", type, k, nbrHar));
      }
    }
  }
  // The pushed vector of degree 1 is J w (computed here), so the round trip is not a no-op.
  Test_Harmonics har(1);
  Value w = R.Forms[1];
  Value pushed = Test_Call("PushForward", {1.})({w, tensorOf(TENSOR, R.J)});
  Value expected = Test_Value(VECTOR, {});
  for(int r = 0; r < 3; r++) {
    expected.Val[r] = 0.;
    for(int c = 0; c < 3; c++) expected.Val[r] += R.J[3 * r + c] * w.Val[c];
  }
  expectSame(pushed, expected, 1e-14, "3.push-is-J-w");
}

TEST(ExteriorCalculus, PullBackMetricIsJTransposeGJ)
{
  RandomForms R(31337u);
  for(int nbrHar = 1; nbrHar <= 2; nbrHar++) {
    Test_Harmonics har(nbrHar);
    // The pairs the value product accepts: full with full, diagonal with diagonal.
    for(int type : {TENSOR, TENSOR_DIAG}) {
      SCOPED_TRACE(label("3.pull-back-metric", type, 0, nbrHar));
      Matrix G = fitted(type, R.G), J = fitted(type, R.J);
      Matrix M = product(transpose(J), product(G, J));
      Value r = Test_Call("PullBackMetric")({tensorOf(type, G), tensorOf(type, J)});
      expectSame(r, tensorOf(type, M), 1e-12, "entries");
    }
  }
}

// ---- 4. the changed tensor is the call's own ----

TEST(ExteriorCalculus, InPlaceChangeStaysWithTheCall)
{
  RandomForms R(5u);
  struct Case { const char *Name, *Function; std::vector<double> P; int NbrArguments; };
  const Case Cases[] = {
    {"4.hodge-1", "Hodge", {1.}, 2},         {"4.flat-2", "Flat", {2.}, 2},
    {"4.sharp-2", "Sharp", {2.}, 2},         {"4.inner-1", "InnerProduct", {1.}, 3},
    {"4.push-2", "PushForward", {2.}, 2},    {"4.pull-2", "PullBack", {2.}, 2},
    {"4.invpull-1", "InvPullBack", {1.}, 2}, {"4.invpush-2", "InvPushForward", {2.}, 2},
    {"4.metric", "PullBackMetric", {}, 2},
  };
  Test_Harmonics har(1);
  Value g = tensorOf(TENSOR, R.G), v = R.Forms[1];
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_Call f(c.Function, c.P);
    std::vector<Value> A = c.NbrArguments == 3 ? std::vector<Value>{v, v, g} : std::vector<Value>{v, g};
    if(!strcmp(c.Function, "PullBackMetric")) A = {g, tensorOf(TENSOR, R.J)};
    Value apart = f(A), again = f(A);
    expectSame(again, apart, 0., "second call");
    // The evaluator's call: the arguments on its stack, the result over the first of them.
    std::vector<Value> stack = A;
    f.Call.Fct(&f.Call, stack.data(), &stack[0]);
    expectSame(stack[0], apart, 0., "result over the first argument");
  }
}

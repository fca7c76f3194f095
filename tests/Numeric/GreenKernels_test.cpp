// tests/Numeric/GreenKernels_test.cpp: the Green kernels as built-in functions.
// 1.* potentials against their closed forms at random point pairs (2-D Helmholtz against
//     GSL's Bessel functions, 3-D against the complex exponential); 2.* gradients and normal
//     forms against central differences of the potentials, with the normal from
//     Geo_ComputeNormal; 3.* edge cases: coincident points, truncated dimension, equal
//     element numbers, the thin wire's radius, untouched slots, the current element that
//     the 2-D NSxGradHelmholtz takes over; 4.* every message, with what is (not) written.
#include "assembly/BuiltinTestSupport.h"
#include "geometry/ElementTestSupport.h"
#include "Numeric/GreenFunctionTable.h"

#include <gsl/gsl_sf_bessel.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

typedef std::complex<double> cplx;
const double PI = 3.14159265358979323846;

// Saves the evaluation state; gives an observation element (a segment and a triangle with
// the same nodes in z = 0 ... tilted) and a source element of another number.
struct KernelState {
  EvaluationState saved = Current;
  Test_Harmonics harmonics{2};
  TestElement obsLine{LINE}, srcLine{LINE}, obsTri{TRIANGLE}, srcTri{TRIANGLE};
  KernelState()
  {
    setNodes(obsLine, {0.1, 1.3}, {-0.2, 0.4}, {0., 0.});
    setNodes(srcLine, {-0.7, 0.5}, {0.9, 0.2}, {0., 0.});
    setNodes(obsTri, {0.1, 1.2, -0.3}, {0.2, 0.4, 1.1}, {-0.3, 0.2, 0.5});
    setNodes(srcTri, {0.4, -0.6, 0.3}, {-0.5, 0.1, 0.8}, {0.7, 0.2, -0.4});
    srcLine.E.Num = srcTri.E.Num = 2;
    use(2);
  }
  ~KernelState() { Current = saved; }
  static void setNodes(TestElement &T, std::vector<double> x, std::vector<double> y, std::vector<double> z)
  {
    for(size_t i = 0; i < x.size(); i++) T.E.x[i] = x[i], T.E.y[i] = y[i], T.E.z[i] = z[i];
  }
  void use(int dim)
  {
    Current.Element = dim == 2 ? &obsLine.E : &obsTri.E;
    Current.ElementSource = dim == 2 ? &srcLine.E : &srcTri.E;
  }
};

void setPoints(const double *p, const double *s)
{
  Current.x = p[0], Current.y = p[1], Current.z = p[2];
  Current.xs = s[0], Current.ys = s[1], Current.zs = s[2];
}

double distance(int dim, const double *p, const double *s)
{
  double r2 = 0.;
  for(int i = 0; i < dim; i++) r2 += (p[i] - s[i]) * (p[i] - s[i]);
  return std::sqrt(r2);
}

cplx scalarOf(const Value &v) { return cplx(v.Val[0], v.Val[MAX_DIM]); }

// Random point pairs in a box, at distances away from 0 and (for the logarithm) from 1,
// so that relative comparisons are meaningful.
struct PointPairs {
  std::mt19937 g{20270101};
  std::uniform_real_distribution<double> box{-2., 2.};
  bool next(int dim, double *p, double *s)
  {
    for(;;) {
      for(int i = 0; i < 3; i++) p[i] = box(g), s[i] = box(g);
      const double r = distance(dim, p, s);
      if(r > 0.2 && std::fabs(r - 1.) > 0.2) return true;
    }
  }
};

const int NBR_PAIRS = 200;

// 1.* Potentials: Laplace against -ln(r)/(2 pi), 1/(4 pi r) and |dx|/2; Helmholtz and the
// thin wire against e^(-jkr)/(4 pi r) and -(Y0 + j J0)(kr)/4 of GSL.
struct PotentialCase {
  const char *Name;
  const char *Function;
  int Dim;
  double k, a;  // wave number, wire radius (unused by Laplace)
};
const PotentialCase PotentialCases[] = {
  {"1.laplace-1d", "Laplace", 1, 0., 0.},
  {"1.laplace-2d", "Laplace", 2, 0., 0.},
  {"1.laplace-3d", "Laplace", 3, 0., 0.},
  {"1.helmholtz-2d", "Helmholtz", 2, 2.7, 0.},
  {"1.helmholtz-3d", "Helmholtz", 3, 4.1, 0.},
  {"1.thinwire-2d", "HelmholtzThinWire", 2, 1.9, 0.3},
  {"1.thinwire-3d", "HelmholtzThinWire", 3, 3.3, 0.05},
};

cplx potentialOracle(const PotentialCase &c, double r)
{
  if(c.Function[0] == 'L') {
    if(c.Dim == 1) return 0.5 * r;
    if(c.Dim == 2) return -std::log(r) / (2. * PI);
    return 1. / (4. * PI * r);
  }
  const double R = std::sqrt(r * r + c.a * c.a);
  if(c.Dim == 3) return std::exp(cplx(0., -c.k * R)) / (4. * PI * R);
  return -0.25 * cplx(gsl_sf_bessel_Y0(c.k * R), gsl_sf_bessel_J0(c.k * R));
}

TEST(GreenKernels, PotentialsEqualClosedForms)
{
  KernelState state;
  PointPairs pairs;
  double p[3], s[3];
  for(const PotentialCase &c : PotentialCases) {
    SCOPED_TRACE(c.Name);
    Test_Call call(c.Function, c.Function[0] == 'L' ? std::vector<double>{double(c.Dim)}
                               : c.a > 0. ? std::vector<double>{double(c.Dim), c.k, c.a}
                                          : std::vector<double>{double(c.Dim), c.k});
    for(int i = 0; i < NBR_PAIRS; i++) {
      pairs.next(c.Dim, p, s);
      setPoints(p, s);
      const Value v = call({});
      ASSERT_EQ(v.Type, SCALAR);
      const double r = distance(c.Dim, p, s);
      const cplx expected = potentialOracle(c, r);
      // 2-D Helmholtz: relative to the modulus of (J0, Y0), so that zeros of J0 need no
      // exception; the others relative to the value.
      const double scale = c.Function[0] == 'H' && c.Dim == 2 ? 4. * std::abs(expected) : std::abs(expected);
      const double tolerance = c.Function[0] == 'H' && c.Dim == 2 ? 1e-13 : 1e-14;
      EXPECT_NEAR(v.Val[0], expected.real(), tolerance * scale) << "r = " << r;
      EXPECT_NEAR(v.Val[MAX_DIM], expected.imag(), tolerance * scale) << "r = " << r;
    }
  }
}

// 2.* Central differences of the potentials: at the observation point (gradients, the
// observation normal), at the source point (the source normal).
cplx potentialAt(Test_Call &potential, const double *p, const double *s)
{
  setPoints(p, s);
  return scalarOf(potential({}));
}

void centralGradient(Test_Call &potential, int dim, const double *p, const double *s, bool AtSource, cplx *g)
{
  const double h = 1e-5;
  for(int i = 0; i < 3; i++) {
    g[i] = 0.;
    if(i >= dim) continue;
    double a[3] = {p[0], p[1], p[2]}, b[3] = {s[0], s[1], s[2]};
    double *q = AtSource ? b : a;
    const double q0 = q[i];
    q[i] = q0 + h;
    const cplx plus = potentialAt(potential, a, b);
    q[i] = q0 - h;
    const cplx minus = potentialAt(potential, a, b);
    g[i] = (plus - minus) / (2. * h);
  }
}

void normalOf(const Element *E, double *n)
{
  ASSERT_EQ(Geo_ComputeNormal(E->Type, E->x, E->y, E->z, n), 0);
}

// What a derived kernel must equal, built from the central gradient g at the point pair:
enum Derived { GRADIENT, OBS_NORMAL, SRC_NORMAL, OBS_NORMAL_CONJ_IM, OBS_CROSS };
struct DerivedCase {
  const char *Name;
  const char *Function, *Potential;
  int Dim;
  double k;
  Derived Form;
};
const DerivedCase DerivedCases[] = {
  {"2.gradlaplace-2d", "GradLaplace", "Laplace", 2, 0., GRADIENT},
  {"2.gradlaplace-3d", "GradLaplace", "Laplace", 3, 0., GRADIENT},
  {"2.npxgradlaplace-2d", "NPxGradLaplace", "Laplace", 2, 0., OBS_NORMAL},
  {"2.npxgradlaplace-3d", "NPxGradLaplace", "Laplace", 3, 0., OBS_NORMAL},
  {"2.nsxgradlaplace-2d", "NSxGradLaplace", "Laplace", 2, 0., SRC_NORMAL},
  {"2.nsxgradlaplace-3d", "NSxGradLaplace", "Laplace", 3, 0., SRC_NORMAL},
  {"2.gradhelmholtz-2d", "GradHelmholtz", "Helmholtz", 2, 3.1, GRADIENT},
  {"2.gradhelmholtz-3d", "GradHelmholtz", "Helmholtz", 3, 2.3, GRADIENT},
  {"2.npxgradhelmholtz-3d", "NPxGradHelmholtz", "Helmholtz", 3, 2.3, OBS_CROSS},
  {"2.nsxgradhelmholtz-2d", "NSxGradHelmholtz", "Helmholtz", 2, 3.1, OBS_NORMAL},
  // 3-D: the imaginary part of the normal derivative with the opposite sign, as established.
  {"2.nsxgradhelmholtz-3d", "NSxGradHelmholtz", "Helmholtz", 3, 2.3, OBS_NORMAL_CONJ_IM},
};

void expectedDerived(const DerivedCase &c, const cplx *g, cplx *e)
{
  double n[3];
  const bool source = c.Form == SRC_NORMAL;
  normalOf(source ? Current.ElementSource : Current.Element, n);
  const cplx dn = n[0] * g[0] + n[1] * g[1] + n[2] * g[2];
  switch(c.Form) {
  case GRADIENT: e[0] = g[0], e[1] = g[1], e[2] = g[2]; return;
  case OBS_NORMAL: case SRC_NORMAL: e[0] = dn; return;
  case OBS_NORMAL_CONJ_IM: e[0] = std::conj(dn); return;
  case OBS_CROSS:
    e[0] = n[1] * g[2] - n[2] * g[1];
    e[1] = n[2] * g[0] - n[0] * g[2];
    e[2] = n[0] * g[1] - n[1] * g[0];
    return;
  }
}

TEST(GreenKernels, DerivedFormsEqualCentralDifferences)
{
  KernelState state;
  PointPairs pairs;
  double p[3], s[3];
  for(const DerivedCase &c : DerivedCases) {
    SCOPED_TRACE(c.Name);
    state.use(c.Dim);
    const bool laplace = c.k == 0.;
    const std::vector<double> parameters = laplace ? std::vector<double>{double(c.Dim)}
                                                   : std::vector<double>{double(c.Dim), c.k};
    Test_Call kernel(c.Function, parameters), potential(c.Potential, parameters);
    const bool vector = c.Form == GRADIENT || c.Form == OBS_CROSS;
    for(int i = 0; i < NBR_PAIRS / 4; i++) {
      pairs.next(c.Dim, p, s);
      cplx g[3], e[3];
      centralGradient(potential, c.Dim, p, s, c.Form == SRC_NORMAL, g);
      expectedDerived(c, g, e);
      setPoints(p, s);
      const Value v = kernel({});
      ASSERT_EQ(v.Type, vector ? VECTOR : SCALAR);
      const int nbrComponents = vector ? c.Dim : 1;
      // Relative to the gradient's modulus: a normal form vanishes where d is tangential.
      const double scale = std::sqrt(std::norm(g[0]) + std::norm(g[1]) + std::norm(g[2]));
      for(int j = 0; j < nbrComponents; j++) {
        EXPECT_NEAR(v.Val[j], e[j].real(), 1e-7 * scale) << "component " << j;
        EXPECT_NEAR(v.Val[MAX_DIM + j], e[j].imag(), 1e-7 * scale) << "component " << j;
      }
      if(laplace && vector) {
        for(int j = 0; j < 3; j++) EXPECT_EQ(v.Val[MAX_DIM + j], 0.);
        if(c.Dim == 2) {
          EXPECT_EQ(v.Val[2], 0.);
        }
      }
      if(!laplace && vector && c.Dim == 2) {  // the z slots are left alone
        EXPECT_EQ(v.Val[2], 777.);
        EXPECT_EQ(v.Val[MAX_DIM + 2], 777.);
      }
    }
  }
}

// 3.* Edge cases, each without a message.
TEST(GreenKernels, EdgeCases)
{
  KernelState state;
  const double p[3] = {0.3, -0.4, 0.8}, q[3] = {-0.2, 0.5, 0.1};
  setPoints(p, p);
  {
    SCOPED_TRACE("3.laplace-1d-coincident");
    Test_Call call("Laplace", {1.});
    Value v;
    EXPECT_EQ(Test_ErrorOf([&] { v = call({}); }), "");
    EXPECT_EQ(v.Val[0], 0.);
    EXPECT_EQ(v.Val[MAX_DIM], 0.);
  }
  {
    SCOPED_TRACE("3.npxgradlaplace-2d-coincident");
    state.use(2);
    Test_Call call("NPxGradLaplace", {2.});
    Value v;
    EXPECT_EQ(Test_ErrorOf([&] { v = call({}); }), "");
    EXPECT_EQ(scalarOf(v), cplx(0.));
  }
  for(const char *f : {"Laplace", "GradLaplace", "NPxGradLaplace", "NSxGradLaplace"}) {
    SCOPED_TRACE(std::string("3.truncated-dimension ") + f);
    setPoints(p, q);
    state.use(3);
    Test_Call truncated(f, {3.9}), three(f, {3.});
    const Value a = truncated({}), b = three({});
    EXPECT_EQ(a.Type, b.Type);
    for(int j = 0; j < 2 * MAX_DIM; j++) EXPECT_EQ(a.Val[j], b.Val[j]) << j;
  }
  // Equal element numbers give 0 before the dimension is looked at (7 is no dimension).
  const struct { const char *Name, *Function; std::vector<double> Parameters; int Type; } same[] = {
    {"3.same-element npxgradlaplace", "NPxGradLaplace", {7.}, SCALAR},
    {"3.same-element nsxgradlaplace", "NSxGradLaplace", {7.}, SCALAR},
    {"3.same-element npxgradhelmholtz", "NPxGradHelmholtz", {7., 2.}, VECTOR},
  };
  for(const auto &c : same) {
    SCOPED_TRACE(c.Name);
    setPoints(p, q);
    state.use(3);
    state.srcTri.E.Num = state.obsTri.E.Num;
    Test_Call call(c.Function, c.Parameters);
    Value v = Test_Value(99, {});
    EXPECT_EQ(Test_ErrorOf([&] { v = call({}); }), "");
    EXPECT_EQ(v.Type, c.Type);
    const int nbrComponents = c.Type == SCALAR ? 1 : 3;
    for(int j = 0; j < nbrComponents; j++) {
      EXPECT_EQ(v.Val[j], 0.);
      EXPECT_EQ(v.Val[MAX_DIM + j], 0.);
    }
    state.srcTri.E.Num = 2;
  }
  {
    // Coincident points: the radius stands for the distance, in both dimensions.
    const double a = 0.25, k = 1.7;
    for(int dim = 2; dim <= 3; dim++) {
      SCOPED_TRACE("3.thinwire-coincident dim " + std::to_string(dim));
      setPoints(p, p);
      Test_Call call("HelmholtzThinWire", {double(dim), k, a});
      Value v;
      EXPECT_EQ(Test_ErrorOf([&] { v = call({}); }), "");
      const cplx e = dim == 3 ? std::exp(cplx(0., -k * a)) / (4. * PI * a)
                              : -0.25 * cplx(gsl_sf_bessel_Y0(k * a), gsl_sf_bessel_J0(k * a));
      EXPECT_NEAR(v.Val[0], e.real(), 1e-13 * std::abs(e));
      EXPECT_NEAR(v.Val[MAX_DIM], e.imag(), 1e-13 * std::abs(e));
    }
  }
  // The Helmholtz gradient and normal forms are the zero value at coincident points.
  for(const char *f : {"GradHelmholtz", "NSxGradHelmholtz"})
    for(int dim = 2; dim <= 3; dim++) {
      SCOPED_TRACE(std::string("3.coincident-zero ") + f + " dim " + std::to_string(dim));
      setPoints(p, p);
      state.use(dim);
      Test_Call call(f, {double(dim), 2.});
      Value v;
      EXPECT_EQ(Test_ErrorOf([&] { v = call({}); }), "");
      for(int j = 0; j < 2 * MAX_DIM; j++) EXPECT_EQ(v.Val[j], 0.) << j;
    }
  {
    SCOPED_TRACE("3.nsxgradhelmholtz-2d takes the source element as the current one");
    TestElement none(LINE);
    none.E.Num = -999;
    setPoints(p, q);
    state.use(2);
    Current.Element = &none.E;
    Test_Call call("NSxGradHelmholtz", {2., 3.1});
    const Value v = call({});
    EXPECT_EQ(Current.Element, &state.srcLine.E);
    // Its normal is then the source segment's.
    double n[3], d[2] = {p[0] - q[0], p[1] - q[1]};
    normalOf(&state.srcLine.E, n);
    const double r = std::hypot(d[0], d[1]), dn = d[0] * n[0] + d[1] * n[1];
    EXPECT_NEAR(v.Val[0], dn * 3.1 * gsl_sf_bessel_Y1(3.1 * r) / (4. * r), 1e-13);
    EXPECT_NEAR(v.Val[MAX_DIM], dn * 3.1 * gsl_sf_bessel_J1(3.1 * r) / (4. * r), 1e-13);
  }
}

// 4.* Messages.  Untouched: the call writes the result's type only (bad dimension, one
// harmonic); otherwise it goes on past the message (zero distance) with an infinite value.
struct MessageCase {
  const char *Name;
  const char *Function;
  std::vector<double> Parameters;
  int NbrHar;
  bool Coincident;
  const char *Text;
  bool Untouched;
};
const MessageCase MessageCases[] = {
  {"4.laplace-2d-log0", "Laplace", {2.}, 2, true, "Log(0) in 'GF_Laplace'", false},
  {"4.laplace-3d-1/0", "Laplace", {3.}, 2, true, "1/0 in 'GF_Laplace'", false},
  {"4.laplace-bad", "Laplace", {4.}, 2, false, "Bad Parameter for 'GF_Laplace' (4)", true},
  {"4.laplace-bad-0", "Laplace", {0.5}, 2, false, "Bad Parameter for 'GF_Laplace' (0)", true},
  {"4.gradlaplace-2d-1/0", "GradLaplace", {2.}, 2, true, "1/0 in 'GF_GradLaplace'", false},
  {"4.gradlaplace-3d-1/0", "GradLaplace", {3.}, 2, true, "1/0 in 'GF_GradLaplace'", false},
  {"4.gradlaplace-bad-1d", "GradLaplace", {1.}, 2, false, "Bad Parameter for 'GF_GradLaplace' (1)", true},
  {"4.npxgradlaplace-3d-1/0", "NPxGradLaplace", {3.}, 2, true, "1/0 in 'GF_NPxGradLaplace'", false},
  {"4.npxgradlaplace-bad", "NPxGradLaplace", {1.}, 2, false, "Bad Parameter for 'GF_NPxGradLaplace' (1)", true},
  {"4.nsxgradlaplace-2d-1/0", "NSxGradLaplace", {2.}, 2, true, "1/0 in 'GF_NSxGradLaplace'", false},
  {"4.nsxgradlaplace-3d-1/0", "NSxGradLaplace", {3.}, 2, true, "1/0 in 'GF_NSxGradLaplace'", false},
  {"4.nsxgradlaplace-bad", "NSxGradLaplace", {4.}, 2, false, "Bad Parameter for 'GF_NSxGradLaplace' (4)", true},
  {"4.approximate", "ApproximateLaplace", {3., 0.}, 2, false,
   "The Approximate Integral Kernels can only be Integrated Analytically", true},
  {"4.helmholtz-2d-1/0", "Helmholtz", {2., 1.}, 2, true, "1/0 in 'GF_Helmholtz'", false},
  {"4.helmholtz-3d-1/0", "Helmholtz", {3., 1.}, 2, true, "1/0 in 'GF_Helmholtz'", false},
  {"4.helmholtz-bad", "Helmholtz", {1., 1.}, 2, false, "Bad Parameter for 'GF_Helmholtz' (1)", true},
  {"4.helmholtz-harmonics", "Helmholtz", {3., 1.}, 1, false, "Wrong Number of Harmonics in 'GF_Helmholtz'", true},
  {"4.thinwire-1/0", "HelmholtzThinWire", {3., 1., 0.}, 2, true, "1/0 in 'GF_HelmholtzThinWire'", false},
  {"4.thinwire-bad", "HelmholtzThinWire", {4., 1., 0.1}, 2, false,
   "Bad Parameter for 'GF_HelmholtzThinWire' (4)", true},
  {"4.thinwire-harmonics", "HelmholtzThinWire", {3., 1., 0.1}, 1, false,
   "Wrong Number of Harmonics in 'GF_HelmholtzThinWire'", true},
  {"4.gradhelmholtz-bad", "GradHelmholtz", {1., 1.}, 2, false, "Bad Parameter for 'GF_GradHelmholtz' (1)", true},
  {"4.gradhelmholtz-harmonics", "GradHelmholtz", {3., 1.}, 1, false,
   "Wrong Number of Harmonics in 'GF_GradHelmholtz'", true},
  {"4.npxgradhelmholtz-2d", "NPxGradHelmholtz", {2., 1.}, 2, false,
   "Bad Parameter for 'GF_NPxGradHelmholtz' (2)", true},
  {"4.npxgradhelmholtz-harmonics", "NPxGradHelmholtz", {3., 1.}, 1, false,
   "Wrong Number of Harmonics in 'GF_NPxGradHelmholtz'", true},
  {"4.nsxgradhelmholtz-bad", "NSxGradHelmholtz", {5., 1.}, 2, false,
   "Bad Parameter for 'GF_NSxGradHelmholtz' (5)", true},
  {"4.nsxgradhelmholtz-harmonics", "NSxGradHelmholtz", {2., 1.}, 1, false,
   "Wrong Number of Harmonics in 'GF_NSxGradHelmholtz'", true},
};

TEST(GreenKernels, Messages)
{
  KernelState state;
  const double p[3] = {0.3, -0.4, 0.8}, q[3] = {-0.2, 0.5, 0.1};
  for(const MessageCase &c : MessageCases) {
    SCOPED_TRACE(c.Name);
    setPoints(p, c.Coincident ? p : q);
    state.use(c.Parameters[0] == 2. ? 2 : 3);
    Test_Harmonics harmonics(c.NbrHar);
    Test_Call call(c.Function, c.Parameters);
    EXPECT_EQ(call.Error({}), c.Text);
    // With exit-on-error off: one error counted, then the call returns or goes on.
    const int errors = Msg.errorCount;
    const Value v = call({});
    EXPECT_EQ(Msg.errorCount, errors + 1);
    EXPECT_NE(v.Type, 99);
    if(c.Untouched) {
      for(int j = 0; j < 2 * MAX_DIM; j++) EXPECT_EQ(v.Val[j], 777.) << j;
    }
    else {
      EXPECT_FALSE(std::isfinite(v.Val[0]) && std::isfinite(v.Val[1]) && std::isfinite(v.Val[2]));
    }
  }
}

// A normal form evaluated where there is no source element reports it instead of crashing.
TEST(GreenKernels, NormalFormsWithoutElements)
{
  KernelState state;
  Current.ElementSource = nullptr;
  for(const char *f : {"NPxGradLaplace", "NSxGradLaplace", "NPxGradHelmholtz"}) {
    SCOPED_TRACE(f);
    Test_Call call(f, std::strstr(f, "Laplace") ? std::vector<double>{3.} : std::vector<double>{3., 1.});
    EXPECT_EQ(call.Error({}), std::string("No element or source element for 'GF_") + f + "'");
  }
  Current.Element = nullptr;
  Test_Call call("NSxGradHelmholtz", {3., 1.});
  EXPECT_EQ(call.Error({}), "No element or source element for 'GF_NSxGradHelmholtz'");
}

}  // namespace

// tests/Numeric/GreenIntegrals_test.cpp: the closed-form element integrals of the Green kernels
// against adaptive quadrature (tests/data/Numeric/green_integrals.txt, written by
// green_integral_reference.py with mpmath), against central differences of the potential
// integrals, against closed forms of their edge cases, and their error texts.
#include "TestMain.h"
#include "assembly/BuiltinTestSupport.h"
#include "geometry/ElementTestSupport.h"
#include "Numeric/GreenFunctionTable.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/IntegrationRuleTables.h"

#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double FOUR_PI = 4. * M_PI;

// A source element of a type with its nodes, linked to an observation element of its own.
struct Pair {
  TestElement Src, Obs;
  Pair(int SrcType, const std::vector<double> &xyz, int ObsType = TRIANGLE)
    : Src(SrcType), Obs(ObsType)
  {
    const int dim = (int)xyz.size() / Src.NbrNodes();
    for(int k = 0; k < Src.NbrNodes(); k++) {
      Src.E.x[k] = xyz[dim * k];
      Src.E.y[k] = xyz[dim * k + 1];
      Src.E.z[k] = dim == 3 ? xyz[dim * k + 2] : 0.;
    }
    Src.E.Num = 1;
    Obs.E.Num = 2;
    Obs.E.ElementSource = &Src.E;
  }
};

// A call record with the given parameters.
struct Params {
  std::vector<double> P;
  BuiltinFunctionCall C = {};
  explicit Params(std::vector<double> p) : P(p)
  {
    C.NbrParameters = (int)P.size();
    C.Parameters = P.data();
  }
};

Value call(GreenIntegralFunction f, Pair &p, std::vector<double> par, BasisFunctionPointer bf,
           int entity, const double *X)
{
  Params c(par);
  Value v = Test_Value(99, {});
  f(&p.Obs.E, &c.C, bf, entity, X[0], X[1], X[2], &v);
  return v;
}

double laplace3(Pair &p, BasisFunctionPointer bf, int entity, const double *X)
{
  return call(GF_LaplacexForm, p, { 3 }, bf, entity, X).Val[0];
}

// The rows of the fixture of one kind, as numbers.
std::vector<std::vector<double>> fixtureRows(const std::string &kind)
{
  std::ifstream in(Test_DataPath("Numeric/green_integrals.txt"));
  EXPECT_TRUE(in.good());
  std::vector<std::vector<double>> rows;
  std::string line;
  while(std::getline(in, line)) {
    std::istringstream s(line);
    std::string k;
    if(!(s >> k) || k != kind) continue;
    std::vector<double> r;
    double d;
    while(s >> d) r.push_back(d);
    rows.push_back(r);
  }
  EXPECT_FALSE(rows.empty()) << kind;
  return rows;
}

double triangleArea(const double *P)
{
  const double a[3] = { P[3] - P[0], P[4] - P[1], P[5] - P[2] };
  const double b[3] = { P[6] - P[0], P[7] - P[1], P[8] - P[2] };
  const double c[3] = { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
  return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// The stderr of a call made with exit-on-error off.
template <class F> std::string stderrOf(F f)
{
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

}  // namespace

// Off, near and in the plane, on an edge line and beyond vertices: the mean (BF_Volume) and
// the three nodal moments (BF_Node) against quadrature; the nodes sum to area times the mean.
TEST(GreenIntegrals, TriangleAgainstQuadrature)
{
  for(const auto &r : fixtureRows("triangle")) {
    ASSERT_EQ(r.size(), 16u);
    Pair p(TRIANGLE, std::vector<double>(r.begin(), r.begin() + 9));
    const double *X = &r[9];
    const double area = triangleArea(r.data());
    const double mean = laplace3(p, BF_Volume, 1, X);
    const double scale = r[12] / FOUR_PI;
    SCOPED_TRACE(testing::Message() << "X = " << X[0] << " " << X[1] << " " << X[2]);
    EXPECT_NEAR(mean, r[12] / (FOUR_PI * area), 1e-12 * std::fabs(mean));
    double sum = 0.;
    for(int k = 1; k <= 3; k++) {
      const double node = laplace3(p, BF_Node, k, X);
      EXPECT_NEAR(node, r[12 + k] / FOUR_PI, 1e-12 * scale) << "node " << k;
      sum += node;
    }
    EXPECT_NEAR(sum, area * mean, 1e-12 * scale);
  }
}

// A general quadrangle: the area-weighted mean over its two triangles.
TEST(GreenIntegrals, QuadrangleIsTheAreaWeightedMean)
{
  for(const auto &r : fixtureRows("quadrangle")) {
    ASSERT_EQ(r.size(), 17u);
    Pair p(QUADRANGLE, std::vector<double>(r.begin(), r.begin() + 12));
    const double v = laplace3(p, BF_Volume, 1, &r[12]);
    EXPECT_NEAR(v, r[15] / (FOUR_PI * r[16]), 1e-12 * v);
    // One triangle's nodal weights are not the quadrangle's.
    Value w = Test_Value(99, {});
    Params c({ 3 });
    const std::string err = stderrOf([&] { GF_LaplacexForm(&p.Obs.E, &c.C, BF_Node, 1, r[12], r[13], r[14], &w); });
    EXPECT_NE(err.find("Unknown Basis Function Type for 'GF_LaplacexForm'"), std::string::npos) << err;
    EXPECT_EQ(w.Val[0], 777.);
  }
}

// Central differences of the potential integrals, off the plane and beyond the triangle.
TEST(GreenIntegrals, TriangleGradientIsTheDerivative)
{
  const std::vector<double> T = { 0, 0, 0, 2, 0.3, 0.1, 0.5, 1.7, -0.2 };
  const double points[][3] = { { 0.7, 0.6, 0.5 }, { 3, 2, -1 }, { 0.6, 0.5, -0.15 },
                               { 2.6, -0.4, 0.2 }, { -0.5, 2.2, -0.3 } };
  Pair p(TRIANGLE, T);
  const double h = 1e-5;
  for(const auto &X : points)
    for(int k = 0; k <= 3; k++) {
      BasisFunctionPointer bf = k == 0 ? BF_Volume : BF_Node;
      const Value g = call(GF_GradLaplacexForm, p, { 3 }, bf, k, X);
      double fd[3], n2 = 0.;
      for(int c = 0; c < 3; c++) {
        double Xp[3] = { X[0], X[1], X[2] }, Xm[3] = { X[0], X[1], X[2] };
        Xp[c] += h;
        Xm[c] -= h;
        fd[c] = (laplace3(p, bf, k, Xp) - laplace3(p, bf, k, Xm)) / (2. * h);
        n2 += fd[c] * fd[c];
      }
      for(int c = 0; c < 3; c++)
        EXPECT_NEAR(g.Val[c], fd[c], 1e-7 * std::sqrt(n2))
          << "X = " << X[0] << " " << X[1] << " " << X[2] << " basis " << k << " component " << c;
      EXPECT_EQ(g.Val[MAX_DIM], 0.);
      // The normal form is the observation normal (here the source's own plane) times it.
      Pair q(TRIANGLE, T);
      for(int j = 0; j < 3; j++) {
        q.Obs.E.x[j] = T[3 * j];
        q.Obs.E.y[j] = T[3 * j + 1];
        q.Obs.E.z[j] = T[3 * j + 2];
      }
      double n[3];
      ASSERT_EQ(Geo_ComputeNormal(TRIANGLE, q.Obs.E.x, q.Obs.E.y, q.Obs.E.z, n), 0);
      const Value np = call(GF_NPxGradLaplacexForm, q, { 3 }, bf, k, X);
      EXPECT_NEAR(np.Val[0], n[0] * g.Val[0] + n[1] * g.Val[1] + n[2] * g.Val[2], 1e-14 * std::sqrt(n2));
    }
}

// X in the plane z = 0 of the triangle: the normal component is the jump -1/(2 area) inside
// (the side of the normal) and vanishes outside.
TEST(GreenIntegrals, GradientInThePlane)
{
  const std::vector<double> T = { 0, 0, 0, 2, 0.3, 0, 0.5, 1.7, 0 };
  Pair p(TRIANGLE, T);
  const double area = triangleArea(T.data());
  const double inside[3] = { 0.8, 0.6, 0 }, outside[3] = { 2.5, 1.5, 0 };
  const Value gi = call(GF_GradLaplacexForm, p, { 3 }, BF_Volume, 1, inside);
  EXPECT_NEAR(gi.Val[2], -1. / (2. * area), 1e-12 / area);
  const Value go = call(GF_GradLaplacexForm, p, { 3 }, BF_Volume, 1, outside);
  EXPECT_NEAR(go.Val[2], 0., 1e-12 / area);
  // The in-plane components are the in-plane derivatives of the potential.
  const double h = 1e-5;
  for(int c = 0; c < 2; c++) {
    double Xp[3] = { inside[0], inside[1], 0 }, Xm[3] = { inside[0], inside[1], 0 };
    Xp[c] += h;
    Xm[c] -= h;
    const double fd = (laplace3(p, BF_Volume, 1, Xp) - laplace3(p, BF_Volume, 1, Xm)) / (2. * h);
    EXPECT_NEAR(gi.Val[c], fd, 1e-7 * std::fabs(gi.Val[2]));
  }
}

// The thin wire against quadrature (not divided by its length) and its gradient against
// central differences.
TEST(GreenIntegrals, ThinWire)
{
  for(const auto &r : fixtureRows("wire")) {
    ASSERT_EQ(r.size(), 11u);
    ASSERT_EQ(r[9], 0.023962111208999996);
    Pair p(LINE, std::vector<double>(r.begin(), r.begin() + 6));
    const double *X = &r[6];
    const double v = laplace3(p, BF_Volume, 1, X);
    EXPECT_NEAR(v, r[10], 1e-12 * v);
    const Value g = call(GF_GradLaplacexForm, p, { 3 }, BF_Volume, 1, X);
    const double h = 1e-5;
    for(int c = 0; c < 3; c++) {
      double Xp[3] = { X[0], X[1], X[2] }, Xm[3] = { X[0], X[1], X[2] };
      Xp[c] += h;
      Xm[c] -= h;
      const double fd = (laplace3(p, BF_Volume, 1, Xp) - laplace3(p, BF_Volume, 1, Xm)) / (2. * h);
      EXPECT_NEAR(g.Val[c], fd, 1e-7 * std::fabs(v)) << "component " << c;
    }
  }
}

// The 2-D segment: off the line against quadrature; on the line beyond the ends against the
// closed form of the mean of -ln|X - S|/(2 pi); the self term; the end points.
TEST(GreenIntegrals, Segment2D)
{
  for(const auto &r : fixtureRows("segment2d")) {
    ASSERT_EQ(r.size(), 7u);
    Pair p(LINE, std::vector<double>(r.begin(), r.begin() + 4));
    const double X[3] = { r[4], r[5], 0 };
    const double v = call(GF_LaplacexForm, p, { 2 }, BF_Volume, 1, X).Val[0];
    EXPECT_NEAR(v, r[6], 1e-12 * std::fabs(v));
  }
  const double x0 = 0.2, y0 = -0.3, x1 = 1.1, y1 = 0.9;
  const double L2 = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0), L = std::sqrt(L2);
  Pair p(LINE, { x0, y0, x1, y1 });
  // On the line at parameter s0 outside [0, 1]: the mean of -(ln L + ln|s - s0|)/(2 pi).
  for(double s0 : { -0.7, 1.4, 3.0, -0.01 }) {
    auto F = [s0](double s) { const double a = std::fabs(s - s0); return (s - s0) * std::log(a) - (s - s0); };
    const double exact = -(std::log(L) + F(1.) - F(0.)) / (2. * M_PI);
    const double X[3] = { x0 + s0 * (x1 - x0), y0 + s0 * (y1 - y0), 0 };
    const double v = call(GF_LaplacexForm, p, { 2 }, BF_Volume, 1, X).Val[0];
    EXPECT_NEAR(v, exact, 1e-12 * std::fabs(exact)) << "s0 = " << s0;
  }
  // Seen from either end: the limit -(ln L^2 - 2)/(4 pi), for another element and for itself.
  const double endLimit = -(std::log(L2) - 2.) / FOUR_PI;
  for(int self = 0; self < 2; self++)
    for(int end = 0; end < 2; end++) {
      p.Obs.E.Num = self ? p.Src.E.Num : 2;
      const double X[3] = { end ? x1 : x0, end ? y1 : y0, 0 };
      const Value v = call(GF_LaplacexForm, p, { 2 }, BF_Volume, 1, X);
      EXPECT_NEAR(v.Val[0], endLimit, 1e-14) << "self " << self << " end " << end;
    }
  // The self term at the midpoint, and at another parameter against the closed form.
  p.Obs.E.Num = p.Src.E.Num;
  {
    const double X[3] = { 0.5 * (x0 + x1), 0.5 * (y0 + y1), 0 };
    const double v = call(GF_LaplacexForm, p, { 2 }, BF_Volume, 1, X).Val[0];
    EXPECT_NEAR(v, -(std::log(L2) - 2. * std::log(2.) - 2.) / FOUR_PI, 1e-14);
    const double s0 = 0.3;
    const double Y[3] = { x0 + s0 * (x1 - x0), y0 + s0 * (y1 - y0), 0 };
    const double exact = -(std::log(L) + s0 * std::log(s0) - s0 + (1 - s0) * std::log(1 - s0) - (1 - s0)) / (2. * M_PI);
    EXPECT_NEAR(call(GF_LaplacexForm, p, { 2 }, BF_Volume, 1, Y).Val[0], exact, 1e-14);
  }
}

// The 2-D point source: constant inside the regularisation radius, -ln(r^2)/(4 pi) beyond;
// its gradient against central differences beyond, 0 at the point and for itself.
TEST(GreenIntegrals, Point2D)
{
  Pair p(POINT, { 0.3, -0.2 });
  const double a = std::sqrt(0.023962111208999996);
  struct Case { double r, angle; bool inside; } cases[] = {
    { 0., 0., true }, { 0.5 * a, 1., true }, { 0.999 * a, 2., true },
    { 1.001 * a, 3., false }, { 0.7, 4., false }, { 12., 5., false } };
  for(const Case &c : cases) {
    const double X[3] = { 0.3 + c.r * std::cos(c.angle), -0.2 + c.r * std::sin(c.angle), 0 };
    const Value v = call(GF_LaplacexForm, p, { 2 }, BF_Volume, 1, X);
    const double exact = c.inside ? 0.296925939097715 : -std::log(c.r * c.r) / FOUR_PI;
    EXPECT_NEAR(v.Val[0], exact, 1e-14) << "r = " << c.r;
    EXPECT_EQ(v.Val[MAX_DIM], 0.);
    if(c.inside) continue;
    const Value g = call(GF_GradLaplacexForm, p, { 2 }, BF_Volume, 1, X);
    const double h = 1e-6 * c.r;
    for(int k = 0; k < 2; k++) {
      double Xp[3] = { X[0], X[1], 0 }, Xm[3] = { X[0], X[1], 0 };
      Xp[k] += h;
      Xm[k] -= h;
      const double fd = (call(GF_LaplacexForm, p, { 2 }, BF_Volume, 1, Xp).Val[0] -
                         call(GF_LaplacexForm, p, { 2 }, BF_Volume, 1, Xm).Val[0]) / (2. * h);
      EXPECT_NEAR(g.Val[k], fd, 1e-7 / (2. * M_PI * c.r));
    }
    EXPECT_EQ(g.Val[2], 0.);
  }
  const double at[3] = { 0.3, -0.2, 0 };
  const Value g0 = call(GF_GradLaplacexForm, p, { 2 }, BF_Volume, 1, at);
  EXPECT_EQ(g0.Val[0], 0.);
  EXPECT_EQ(g0.Val[1], 0.);
  p.Obs.E.Num = p.Src.E.Num;
  const double off[3] = { 1, 1, 0 };
  EXPECT_EQ(call(GF_GradLaplacexForm, p, { 2 }, BF_Volume, 1, off).Val[0], 0.);
}

// The 2-D normal-gradient integral against quadrature of n . grad over the segment (its
// mean), with the observation normal from the observation element's first two nodes.
TEST(GreenIntegrals, NormalGradientSegment2D)
{
  for(const auto &r : fixtureRows("npsegment2d")) {
    ASSERT_EQ(r.size(), 9u);
    Pair p(LINE, std::vector<double>(r.begin(), r.begin() + 4), LINE);
    // n = (qy1 - qy0, qx0 - qx1)/J for Q1 - Q0 = 3 (-ny, nx).
    p.Obs.E.x[0] = 5.;
    p.Obs.E.y[0] = -2.;
    p.Obs.E.x[1] = 5. - 3. * r[7];
    p.Obs.E.y[1] = -2. + 3. * r[6];
    const double X[3] = { r[4], r[5], 0 };
    const Value v = call(GF_NPxGradLaplacexForm, p, { 2 }, BF_Volume, 1, X);
    EXPECT_NEAR(v.Val[0], r[8], 1e-12 * std::fabs(r[8]));
    EXPECT_EQ(v.Val[MAX_DIM], 0.);
    // The self term is 0 without any computation.
    p.Obs.E.Num = p.Src.E.Num;
    EXPECT_EQ(call(GF_NPxGradLaplacexForm, p, { 7 }, BF_Volume, 1, X).Val[0], 0.);
  }
}

// ApproximateLaplace with approximation 0 is Laplace with BF_Volume, whatever basis is given.
TEST(GreenIntegrals, ApproximateIsLaplaceOfTheMean)
{
  Pair t(TRIANGLE, { 0, 0, 0, 2, 0.3, 0.1, 0.5, 1.7, -0.2 });
  Pair s(LINE, { 0.2, -0.3, 1.1, 0.9 });
  const double X[3] = { 0.7, 0.6, 0.5 };
  for(int k = 1; k <= 3; k++) {
    EXPECT_EQ(call(GF_ApproximateLaplacexForm, t, { 3, 0 }, BF_Node, k, X).Val[0],
              laplace3(t, BF_Volume, 1, X));
    EXPECT_EQ(call(GF_ApproximateLaplacexForm, s, { 2, 0.7 }, BF_Node, k, X).Val[0],
              call(GF_LaplacexForm, s, { 2 }, BF_Volume, 1, X).Val[0]);
  }
}

// The Helmholtz mean for k diameter = 1 against quadrature of the full kernel; the error of
// the real part (the seven-point remainder) falls about four times per halving.
TEST(GreenIntegrals, HelmholtzAgainstQuadrature)
{
  const auto rows = fixtureRows("helmholtz");
  ASSERT_EQ(rows.size() % 3, 0u);
  double previous = 0.;
  for(size_t i = 0; i < rows.size(); i++) {
    const auto &r = rows[i];
    ASSERT_EQ(r.size(), 15u);
    Pair p(TRIANGLE, std::vector<double>(r.begin(), r.begin() + 9));
    const Value v = call(GF_HelmholtzxForm, p, { 3, r[12] }, BF_Volume, 1, &r[9]);
    const double re = std::fabs(v.Val[0] - r[13]) / std::fabs(r[13]);
    EXPECT_LT(re, 1e-3) << "row " << i;
    EXPECT_LT(std::fabs(v.Val[MAX_DIM] - r[14]), 1e-6 * std::fabs(r[14])) << "row " << i;
    if(i % 3) {
      EXPECT_GT(previous / re, 3.) << "row " << i;
    }
    previous = re;
  }
}

// A quadrangle is the area-weighted mean of its triangles (P0, P1, P2) and (P0, P2, P3) in
// both parts; a parallelogram is then the plain mean.
TEST(GreenIntegrals, HelmholtzQuadrangle)
{
  const std::vector<std::vector<double>> quads = {
    { 0, 0, 0, 2, 0.3, 0.1, 1.8, 1.9, 0.0, 0.2, 1.5, -0.1 },  // general
    { 0, 0, 0, 2, 0.3, 0.1, 2.5, 2.0, -0.1, 0.5, 1.7, -0.2 },  // parallelogram
  };
  const double X[3] = { 0.7, 0.6, 0.5 }, k = 0.8;
  for(const auto &q : quads) {
    Pair p(QUADRANGLE, q);
    const Value v = call(GF_HelmholtzxForm, p, { 3, k }, BF_Volume, 1, X);
    const std::vector<double> t1(q.begin(), q.begin() + 9);
    std::vector<double> t2(q.begin(), q.begin() + 3);
    t2.insert(t2.end(), q.begin() + 6, q.end());
    Pair p1(TRIANGLE, t1), p2(TRIANGLE, t2);
    const Value v1 = call(GF_HelmholtzxForm, p1, { 3, k }, BF_Volume, 1, X);
    const Value v2 = call(GF_HelmholtzxForm, p2, { 3, k }, BF_Volume, 1, X);
    const double a1 = triangleArea(t1.data()), a2 = triangleArea(t2.data());
    for(int h = 0; h < 2; h++) {
      const int s = h * MAX_DIM;
      EXPECT_NEAR(v.Val[s], (a1 * v1.Val[s] + a2 * v2.Val[s]) / (a1 + a2), 1e-15);
      if(std::fabs(a1 - a2) < 1e-12 * a1) {
        EXPECT_NEAR(v.Val[s], 0.5 * (v1.Val[s] + v2.Val[s]), 1e-15);
      }
    }
  }
}

// Every refusal with exit-on-error off: its text, and the value slot left alone.
TEST(GreenIntegrals, ErrorsWriteNothing)
{
  const std::vector<double> T = { 0, 0, 0, 2, 0.3, 0.1, 0.5, 1.7, -0.2 };
  struct Case {
    const char *text;
    GreenIntegralFunction f;
    int type;
    std::vector<double> nodes, par;
    BasisFunctionPointer bf;
    int entity;
    double X[3];
    int obsType;
  } cases[] = {
    { "Unknown Dimension (1) for 'GF_LaplacexForm'", GF_LaplacexForm, TRIANGLE, T, { 1.9 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
    { "Unknown Element Type (Tetrahedron) for 'GF_LaplacexForm'", GF_LaplacexForm, TETRAHEDRON, { 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1 }, { 3 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
    { "Unknown Element Type (Triangle) for 'GF_LaplacexForm'", GF_LaplacexForm, TRIANGLE, T, { 2 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
    { "Unknown Basis Function Type for 'GF_LaplacexForm'", GF_LaplacexForm, LINE, { 0, 0, 1, 0 }, { 2 }, BF_Node, 1, { 1, 1, 0 }, TRIANGLE },
    { "Unknown Basis Function Type for 'GF_LaplacexForm'", GF_LaplacexForm, TRIANGLE, T, { 3 }, BF_Edge, 1, { 1, 1, 1 }, TRIANGLE },
    { "Bad entity number 4 for BF_Node in 'GF_LaplacexForm' (1 to 3)", GF_LaplacexForm, TRIANGLE, T, { 3 }, BF_Node, 4, { 1, 1, 1 }, TRIANGLE },
    { "Bad entity number 0 for BF_Node in 'GF_GradLaplacexForm' (1 to 3)", GF_GradLaplacexForm, TRIANGLE, T, { 3 }, BF_Node, 0, { 1, 1, 1 }, TRIANGLE },
    { "1/0 in GF_LaplacexForm (case _3D TRIANGLE) v2 ", GF_LaplacexForm, TRIANGLE, { 0, 0, 0, 1, 0, 0, 2, 0, 0 }, { 3 }, BF_Node, 1, { 1, 1, 1 }, TRIANGLE },
    { "Unknown Element Type (Quadrangle) for 'GF_GradLaplacexForm'", GF_GradLaplacexForm, QUADRANGLE, { 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0 }, { 3 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
    { "Unknown Dimension (4) for 'GF_GradLaplacexForm'", GF_GradLaplacexForm, TRIANGLE, T, { 4 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
    { "Unknown Element Type (Line) for 'GF_GradLaplacexForm'", GF_GradLaplacexForm, LINE, { 0, 0, 1, 0 }, { 2 }, BF_Volume, 1, { 1, 1, 0 }, TRIANGLE },
    { "GF_NPxGradLaplacexForm not ready for mixed geometrical elements", GF_NPxGradLaplacexForm, LINE, { 0, 0, 1, 0 }, { 2 }, BF_Volume, 1, { 1, 1, 0 }, TRIANGLE },
    { "Unknown Basis Function Type for 'GF_NPxGradLaplacexForm'", GF_NPxGradLaplacexForm, LINE, { 0, 0, 1, 0 }, { 2 }, BF_Node, 1, { 1, 1, 0 }, LINE },
    { "Unknown Element Type (Point) for 'GF_NPxGradLaplacexForm'", GF_NPxGradLaplacexForm, POINT, { 0, 0 }, { 2 }, BF_Volume, 1, { 1, 1, 0 }, LINE },
    { "Unknown Dimension (1) for 'GF_NPxGradLaplacexForm'", GF_NPxGradLaplacexForm, LINE, { 0, 0, 1, 0 }, { 1 }, BF_Volume, 1, { 1, 1, 0 }, LINE },
    { "Not done: 'GF_NSxGradLaplacexForm'", GF_NSxGradLaplacexForm, TRIANGLE, T, { 3 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
    { "Bad Parameter Value in 'GF_ApproximateLaplacexForm'", GF_ApproximateLaplacexForm, TRIANGLE, T, { 3, 1 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
    { "Unknown Dimension (2) for 'GF_HelmholtzxForm'", GF_HelmholtzxForm, TRIANGLE, T, { 2, 1 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
    { "Unknown Element Type (Line) for 'GF_HelmholtzxForm'", GF_HelmholtzxForm, LINE, { 0, 0, 0, 1, 0, 0 }, { 3, 1 }, BF_Volume, 1, { 1, 1, 1 }, TRIANGLE },
  };
  for(const Case &c : cases) {
    Pair p(c.type, c.nodes, c.obsType);
    if(c.obsType == LINE) {
      p.Obs.E.x[0] = 3; p.Obs.E.y[0] = 0; p.Obs.E.x[1] = 3; p.Obs.E.y[1] = 1;
    }
    Value v = Test_Value(99, {});
    Params par(c.par);
    const std::string err = stderrOf([&] { c.f(&p.Obs.E, &par.C, c.bf, c.entity, c.X[0], c.X[1], c.X[2], &v); });
    EXPECT_NE(err.find(c.text), std::string::npos) << c.text << "\n" << err;
    EXPECT_EQ(v.Val[0], 777.) << c.text;
    EXPECT_EQ(v.Val[1], 777.) << c.text;
  }
}

// The zero denominators of the triangle and the degenerate segment cases.
TEST(GreenIntegrals, DegenerateTexts)
{
  // X just beyond P1 and just off the first edge's line: R- + l- rounds to 0.
  {
    Pair p(TRIANGLE, { 0, 0, 0, 1, 0, 0, 0, 1, 0 });
    p.Src.E.Num = 17;
    const double X[3] = { 1.001, -1.012e-8, 0. };
    Value v = Test_Value(99, {});
    Params par({ 3 });
    const std::string err = stderrOf([&] { GF_LaplacexForm(&p.Obs.E, &par.C, BF_Volume, 1, X[0], X[1], X[2], &v); });
    EXPECT_NE(err.find("1/0 in GF_LaplacexForm (case _3D TRIANGLE) Num 17 Obs 1.001000000000000e+00 "
                       "-1.012000000000000e-08 0.000000000000000e+00"), std::string::npos) << err;
    EXPECT_EQ(v.Val[0], 777.);
  }
  // X at an end of the source segment: the text, and 0.
  Pair p(LINE, { 0.2, -0.3, 1.1, 0.9 }, LINE);
  p.Obs.E.x[0] = 3; p.Obs.E.y[0] = 0; p.Obs.E.x[1] = 3; p.Obs.E.y[1] = 1;
  for(int end = 0; end < 2; end++) {
    Value v = Test_Value(99, {});
    Params par({ 2 });
    const std::string err = stderrOf([&] {
      GF_NPxGradLaplacexForm(&p.Obs.E, &par.C, BF_Volume, 1, end ? 1.1 : 0.2, end ? 0.9 : -0.3, 0., &v);
    });
    EXPECT_NE(err.find("Degenerate case not done in 'GF_NPxGradLaplacexForm'"), std::string::npos) << err;
    EXPECT_EQ(v.Val[0], 0.);
  }
  // On the segment's line beyond P1, where rounding makes 4 w A - B^2 negative.
  {
    Value v = Test_Value(99, {});
    Params par({ 2 });
    const std::string err = stderrOf([&] {
      GF_NPxGradLaplacexForm(&p.Obs.E, &par.C, BF_Volume, 1, 2.7650000000000006, 3.12, 0., &v);
    });
    EXPECT_NE(err.find("Unexpected value in 'GF_NPxGradLaplacexForm'"), std::string::npos) << err;
    EXPECT_EQ(v.Val[0], 777.);
  }
  // On the segment's line elsewhere the integral vanishes.
  const double onLine[3] = { 2.0, 2.1, 0 };
  const Value on = call(GF_NPxGradLaplacexForm, p, { 2 }, BF_Volume, 1, onLine);
  EXPECT_EQ(on.Val[0], 0.);
}

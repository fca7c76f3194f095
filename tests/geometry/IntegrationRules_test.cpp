// tests/geometry/IntegrationRules_test.cpp: the integration rules as the assembly calls them.
// 1.* every tabulated rule and accepted count, read through its rule function: weights sum to
//     the measure, points inside, monomials up to the degree exact; 2.* computed line rules
//     (21 to 100 points) and the tensor and collapsed Gauss-Legendre rules, with their degrees
//     and their information line printed once; 3.* refused counts give their texts and leave
//     the outputs alone; 4.* the rule tables pick the rule of each element type; 5.* the rules
//     whose weights include 1/r: f/r exact to their degree through their functions, and the
//     order of convergence on a smooth f over elements shrunk about node 1.
#include "TestMain.h"
#include "common/Message.h"
#include "geometry/GaussLegendre.h"
#include "geometry/GaussRuleData.h"
#include "geometry/IntegrationRuleTables.h"
#include "SingularMoments.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The product is kept in double because the checks reach high degrees: the collapsed triangle rule
// with 22 points per axis is tested up to degree 42, which needs 44!, beyond any built-in integer.
// For n = 0 or 1 the loop does not run and the result is 1.
double Factorial(int n)
{
  double f = 1.;
  for(int i = 2; i <= n; i++) f *= i;
  return f;
}

// Integral of x^k over [-1,1]: odd powers cancel by symmetry, even ones give 2/(k+1), so k = 0
// gives the length 2 and k = 2 gives 2/3.
double LineMoment(int k) { return (k % 2) ? 0. : 2. / (k + 1); }

// Exact integral of u^a v^b w^c over the reference element.
double Moment(const std::string &e, int a, int b, int c)
{
  // Exponents of axes that the element lacks are ignored here and for the plane elements, so the
  // caller must pass them as 0.
  if(e == "Line") return LineMoment(a);
  if(e == "Triangle") return Factorial(a) * Factorial(b) / Factorial(a + b + 2);
  if(e == "Quadrangle") return LineMoment(a) * LineMoment(b);
  if(e == "Tetrahedron")
    return Factorial(a) * Factorial(b) * Factorial(c) / Factorial(a + b + c + 3);
  if(e == "Hexahedron") return LineMoment(a) * LineMoment(b) * LineMoment(c);
  // Product of the triangle moment in u, v and the line moment in w; with all exponents 0 it is
  // 1/2 * 2 = 1, the volume.
  if(e == "Prism") return Factorial(a) * Factorial(b) / Factorial(a + b + 2) * LineMoment(c);
  if(a % 2 || b % 2) return 0.;  // pyramid: square section of half-side 1-w at height w
  // The section at height w contributes 4 (1-w)^(a+b+2) / ((a+1)(b+1)), and integrating that times
  // w^c over [0,1] gives the factorials. For a = b = c = 0 this is 4 * 2! / 3! = 4/3, the volume.
  return 4. / ((a + 1) * (b + 1)) * Factorial(a + b + 2) * Factorial(c) / Factorial(a + b + c + 3);
}

int Dimension(const std::string &e)
{
  if(e == "Line") return 1;
  if(e == "Triangle" || e == "Quadrangle") return 2;
  return 3;
}

// Coordinates that the element does not have must be exactly 0. Callers preset them to 9, so a
// rule function that leaves v or w unwritten on a lower-dimensional element fails here.
bool Inside(const std::string &e, double u, double v, double w)
{
  // Slack for the rounding of sums such as u + v only; bounds on a single coordinate are tested
  // without it.
  const double s = 1e-14;
  if(e == "Line") return std::fabs(u) <= 1. && v == 0. && w == 0.;
  if(e == "Triangle") return u >= 0. && v >= 0. && u + v <= 1. + s && w == 0.;
  if(e == "Quadrangle") return std::fabs(u) <= 1. && std::fabs(v) <= 1. && w == 0.;
  if(e == "Tetrahedron") return u >= 0. && v >= 0. && w >= 0. && u + v + w <= 1. + s;
  if(e == "Hexahedron") return std::fabs(u) <= 1. && std::fabs(v) <= 1. && std::fabs(w) <= 1.;
  if(e == "Prism") return u >= 0. && v >= 0. && u + v <= 1. + s && std::fabs(w) <= 1.;
  return w >= 0. && w <= 1. && std::fabs(u) <= 1. - w + s && std::fabs(v) <= 1. - w + s;
}

// Any name not listed falls through to the pyramid rule, so a new element type needs its own line
// here as well as in Moment, Inside and Dimension.
IntegrationRule RuleOfElement(const std::string &e)
{
  if(e == "Line") return Gauss_Line;
  if(e == "Triangle") return Gauss_Triangle;
  if(e == "Quadrangle") return Gauss_Quadrangle;
  if(e == "Tetrahedron") return Gauss_Tetrahedron;
  if(e == "Hexahedron") return Gauss_Hexahedron;
  if(e == "Prism") return Gauss_Prism;
  return Gauss_Pyramid;
}

// Checks one rule: measure, points inside, every monomial of degree <= Degree.
void CheckRule(const std::string &e, IntegrationRule rule, int n, int Degree, double tol)
{
  const int dim = Dimension(e);
  double sum = 0.;
  // Snapshot compared after the loops: a rule that reports an error fails the check even if its
  // numbers happen to agree.
  const int errors = Msg.errorCount;
  for(int d = 0; d <= Degree; d++)
    for(int a = d; a >= 0; a--)
      for(int b = (dim >= 2 ? d - a : 0); b >= 0; b--) {
        // The three loops walk all exponent triples of total degree d, with c taking what a and b
        // leave. In 3D, d = 2 gives six monomials.
        const int c = d - a - b;
        // Drops monomials in coordinates the element lacks: on a line only a = d stays, on a plane
        // element only b = d - a.
        if((dim == 1 && a != d) || (dim == 2 && c != 0)) continue;
        double s = 0.;
        for(int k = 0; k < n; k++) {
          // Values outside every reference element, so an output the rule fails to set shows up in
          // Inside.
          double u = 9., v = 9., w = 9., weight = 0.;
          rule(n, k, u, v, w, weight);
          // Degree 0 has a single monomial, so this branch visits each point once; at higher
          // degrees the weights would be summed repeatedly.
          if(d == 0) {
            sum += weight;
            EXPECT_TRUE(Inside(e, u, v, w)) << "point " << k << ": " << u << " " << v << " " << w;
          }
          // std::pow(0., 0) is 1, so an absent coordinate, which is 0 with exponent 0, leaves the
          // product unchanged.
          s += weight * std::pow(u, a) * std::pow(v, b) * std::pow(w, c);
        }
        EXPECT_NEAR(s, Moment(e, a, b, c), tol) << "u^" << a << " v^" << b << " w^" << c;
      }
  EXPECT_NEAR(sum, Moment(e, 0, 0, 0), tol);
  EXPECT_EQ(Msg.errorCount, errors);
}

// The last error text of a call, with exit-on-error on.
template <class F> std::string ErrorText(F f)
{
  Test_ExitOnError exitOnError;
  try {
    f();
  }
  catch(const MsgExit &e) {
    // The text is copied into the returned string before the exception object is destroyed.
    return e.text;
  }
  // Reached only when f returned normally; an exception of another type is not caught and goes on
  // to the caller.
  return "";
}

// Number of occurrences of a needle in a text.
int CountOccurrences(const std::string &text, const std::string &needle)
{
  int count = 0;
  // The search resumes one character after the last hit, so overlapping occurrences count too.
  for(size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) count++;
  return count;
}

}  // namespace

// The line must appear once in 63 calls, so the rule has to be remembered after its first use.
// This also means that no earlier test in the process may ask for 21 points; ComputedLineRules
// does, and it is defined further down.
TEST(IntegrationRules, ComputedLineRuleAnnouncedOnce)
{
  testing::internal::CaptureStdout();
  double u, v, w, weight, x[21], wx[21];
  for(int pass = 0; pass < 3; pass++)
    for(int k = 0; k < 21; k++) Gauss_Line(21, k, u, v, w, weight);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(CountOccurrences(out, "Computing GaussLegendre 21 for Line"), 1) << out;
  GaussLegendre(-1., 1., x, wx, 21);
  for(int k = 0; k < 21; k++) {
    Gauss_Line(21, k, u, v, w, weight);
    // Exact comparison, with no tolerance: both paths must give the same doubles for the interval
    // [-1,1], in the same order.
    EXPECT_EQ(u, x[k]);
    EXPECT_EQ(weight, wx[k]);
    if(k) {
      EXPECT_LT(x[k - 1], x[k]) << "ascending";
    }
  }
}

TEST(IntegrationRules, TabulatedRulesThroughTheirFunctions)
{
  for(int i = 0; i < GaussRuleData_NbrRules; i++) {
    const GaussRuleData_S &r = GaussRuleData_List[i];
    // Weights of the modified rules contain 1/r, so the plain monomial integrals of Moment are no
    // reference for them.
    if(r.Modified) continue;
    SCOPED_TRACE(std::string("1.") + r.Name);
    CheckRule(r.Element, RuleOfElement(r.Element), r.NbrPoints, r.Degree, r.Tolerance);
  }
  // the point rule ignores the count
  for(int n : { 0, 1, 7 }) {
    double u = 9, v = 9, w = 9, weight = 0;
    Gauss_Point(n, 0, u, v, w, weight);
    EXPECT_EQ(u, 0.);
    EXPECT_EQ(v, 0.);
    EXPECT_EQ(w, 0.);
    EXPECT_EQ(weight, 1.);
  }
}

TEST(IntegrationRules, QuadrangleThreePointsIsOfDegreeTwo)
{
  // u^2 and v^2 both integrate to 4/3: v = +-sqrt(1/2), not 2^(-1/4)
  double su = 0., sv = 0.;
  for(int k = 0; k < 3; k++) {
    double u, v, w, weight;
    Gauss_Quadrangle(3, k, u, v, w, weight);
    su += weight * u * u;
    // The exact value is LineMoment(0) * LineMoment(2) = 2 * 2/3. With v = 2^(-1/4), v^2 would be
    // 0.7071 instead of 0.5 and this sum would come out near 1.886 instead of 1.333.
    sv += weight * v * v;
  }
  EXPECT_NEAR(su, 4. / 3., 1e-10);
  EXPECT_NEAR(sv, 4. / 3., 1e-10);
}

TEST(IntegrationRules, ModifiedRules)
{
  double u, v, w, weight;
  GaussModified_Triangle(1, 0, u, v, w, weight);
  // A 1-point rule exact for degree 1 must sit at the first moment divided by the measure: on the
  // triangle (sqrt(2) l / 4) / (sqrt(2) l) = 1/4, with l = log(1 + sqrt(2)), and its weight is the
  // measure sqrt(2) l = 1.24645048.
  EXPECT_EQ(u, 0.25);
  EXPECT_EQ(v, 0.25);
  EXPECT_EQ(weight, 1.24645048);
  GaussModified_Quadrangle(1, 0, u, v, w, weight);
  // Same quotient on the quadrangle: (2 sqrt(2) - 2 - 2 l) / (4 l) = -0.26501817. The point is
  // pulled from the centre towards node 1 at (-1,-1), where 1/r is largest.
  EXPECT_EQ(u, -0.26501817);
  EXPECT_EQ(v, -0.26501817);
  EXPECT_EQ(w, 0.);
  EXPECT_EQ(weight, 3.52549435);
}

TEST(IntegrationRules, SingularRulesThroughTheirFunctions)
{
  struct Case { const char *Element; IntegrationRule Rule; int NbrPoints, Degree; };
  static const Case Cases[] = {
    { "Triangle",   GaussModified_Triangle,   3, 2 },
    { "Triangle",   GaussModified_Triangle,   4, 3 },
    { "Quadrangle", GaussModified_Quadrangle, 3, 2 },
    { "Quadrangle", GaussModified_Quadrangle, 4, 3 },
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(std::string("5.") + c.Element + " " + std::to_string(c.NbrPoints));
    const int errors = Msg.errorCount;
    double sum = 0.;
    for(int k = 0; k < c.NbrPoints; k++) {
      // The preset 9 makes Inside fail unless the function writes w = 0.
      double u, v, w = 9., weight;
      c.Rule(c.NbrPoints, k, u, v, w, weight);
      EXPECT_TRUE(Inside(c.Element, u, v, w)) << "point " << k;
      sum += weight;
    }
    EXPECT_EQ(Msg.errorCount, errors);
    EXPECT_NEAR(sum, SingularMeasure(c.Element), 1e-14);
    for(int d = 0; d <= c.Degree; d++)
      for(int a = d; a >= 0; a--) {
        double s = 0.;
        for(int k = 0; k < c.NbrPoints; k++) {
          double u, v, w, weight;
          c.Rule(c.NbrPoints, k, u, v, w, weight);
          s += weight * std::pow(u, a) * std::pow(v, d - a);
        }
        const double ref = SingularMoment(c.Element, a, d - a);
        // The bound is absolute for small moments and relative above 1: for the quadrangle's
        // measure, about 3.525, it grows to 3.5e-14.
        EXPECT_NEAR(s, ref, 1e-14 * std::max(1., std::fabs(ref))) << "u^" << a << " v^" << d - a;
      }
  }
}

TEST(IntegrationRules, SingularRulesConvergeAtTheirOrder)
{
  // Integral of exp(x+y)/|X - X1| over the element shrunk about node 1 by h: with X - X1 =
  // h (U - U1), it is h times the reference integral of exp(h (U - U1) . (1,1)) / r, up to
  // the constant factor exp(2 U1) that cancels in the relative error. Error ~ h^(degree+1).
  struct Case { const char *Element; IntegrationRule Rule; int NbrPoints; double Ratio; };
  // Ratio is 2^(degree+1), the factor by which the error should fall when h is halved: degrees 1,
  // 2 and 3 give 4, 8 and 16.
  static const Case Cases[] = {
    { "Triangle",   GaussModified_Triangle,   1, 4. },
    { "Triangle",   GaussModified_Triangle,   3, 8. },
    { "Triangle",   GaussModified_Triangle,   4, 16. },
    { "Quadrangle", GaussModified_Quadrangle, 1, 4. },
    { "Quadrangle", GaussModified_Quadrangle, 3, 8. },
    { "Quadrangle", GaussModified_Quadrangle, 4, 16. },
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(std::string("5.") + c.Element + " " + std::to_string(c.NbrPoints));
    // Both coordinates of node 1, which is (0,0) on the triangle and (-1,-1) on the quadrangle.
    const double u1 = std::string(c.Element) == "Triangle" ? 0. : -1.;
    double error[3];
    for(int i = 0; i < 3; i++) {
      const double h = std::ldexp(1., -i);
      // 1/r is left out because the weights and SingularIntegral already include it. The factor h
      // is what remains of the area scale h^2 divided by the distance scale h.
      auto f = [h, u1](double u, double v) { return h * std::exp(h * (u - u1 + v - u1)); };
      double s = 0.;
      for(int k = 0; k < c.NbrPoints; k++) {
        double u, v, w, weight;
        c.Rule(c.NbrPoints, k, u, v, w, weight);
        s += weight * f(u, v);
      }
      const double ref = SingularIntegral(c.Element, f);
      error[i] = std::fabs(s / ref - 1.);
    }
    if(std::string(c.Element) == "Triangle") {
      // there u + v = s in the collapsed map: the reference is (e^h - 1) times the integral
      // of 1/r; h = 1 here
      const double l = std::log(1. + std::sqrt(2.));
      EXPECT_NEAR(SingularIntegral(c.Element, [](double u, double v) { return std::exp(u + v); }),
                  (std::exp(1.) - 1.) * std::sqrt(2.) * l, 1e-14);
    }
    for(int i = 0; i < 2; i++) {
      // The 30% margin allows for higher-order terms at h = 1, 1/2 and 1/4, yet keeps the orders
      // apart: 2.8 to 5.2, 5.6 to 10.4 and 11.2 to 20.8 do not overlap.
      EXPECT_GT(error[i] / error[i + 1], 0.7 * c.Ratio) << error[i] << " " << error[i + 1];
      EXPECT_LT(error[i] / error[i + 1], 1.3 * c.Ratio) << error[i] << " " << error[i + 1];
    }
  }
}

TEST(IntegrationRules, ComputedLineRules)
{
  // From the first computed count to the highest accepted one; 101 is refused. An n-point
  // Gauss-Legendre rule is exact to degree 2n - 1, so the last pass goes up to u^199.
  for(int n = 21; n <= 100; n++) {
    SCOPED_TRACE("2.line " + std::to_string(n));
    // the computed weights carry about 1e-10 (stopping test of the Newton iteration)
    CheckRule("Line", Gauss_Line, n, 2 * n - 1, 1e-9);
  }
}

TEST(IntegrationRules, TensorAndCollapsedRules)
{
  // Power is the number of axes, which turns n into the total count n^2 or n^3 that the functions
  // expect. Loss is the degree of the collapsed map's Jacobian, 1 on the triangle and 2 on the
  // tetrahedron: it uses up part of the 2n - 1 available along an axis.
  struct Collapsed { const char *Element; IntegrationRule Rule; int Power, Loss; };
  // degree of the n-point-per-axis rule: 2n - 1 - Loss; the collapsed maps lose degrees
  static const Collapsed Rules[] = {
    { "Quadrangle",  GaussLegendre_Quadrangle,  2, 0 },
    { "Triangle",    GaussLegendre_Triangle,    2, 1 },
    { "Hexahedron",  GaussLegendre_Hexahedron,  3, 0 },
    { "Tetrahedron", GaussLegendre_Tetrahedron, 3, 2 },
  };
  for(const Collapsed &c : Rules)
    for(int n : { 1, 2, 3, 4, 7, 12, 22 }) {
      // Keeps the run time down: the hexahedron with n = 12 takes 1728 points times 2600
      // monomials, about 4.5 million calls, while n = 22 would take about 160 million.
      if(c.Power == 3 && n > 12) continue;
      SCOPED_TRACE(std::string("2.") + c.Element + " " + std::to_string(n));
      const int N = c.Power == 2 ? n * n : n * n * n;
      // the 1-point collapsed tetrahedron rule is the centroid rule, of degree 1
      const int degree = (c.Power == 3 && c.Loss && n == 1) ? 1 : 2 * n - 1 - c.Loss;
      // For the triangle with n = 1 the degree is 0, so just the area is checked. Only n = 22 gets
      // the looser bound, the same as for the computed line rules.
      CheckRule(c.Element, c.Rule, N, degree, n > 20 ? 1e-9 : 1e-13);
    }
  double u, v, w, weight;
  GaussLegendre_Tetrahedron(1, 0, u, v, w, weight);
  EXPECT_EQ(u, 0.25);
  EXPECT_EQ(v, 0.25);
  EXPECT_EQ(w, 0.25);
  EXPECT_NEAR(weight, 1. / 6., 1e-16);
}

TEST(IntegrationRules, RefusedCountsGiveTheirTexts)
{
  struct Refused { IntegrationRule Rule; int NbrPoints; const char *Text; };
  // Besides plain misfits the rows probe the edges of the root test: 63 is one below 4^3, -8 is
  // the cube of a negative number, and 101 * 101 is a true square whose root is out of range.
  static const Refused Cases[] = {
    { Gauss_Line,                101, "Maximum number of integration points exceeded (101 > 100)" },
    { Gauss_Line,                0,   "Wrong number of Gauss points for Line: valid choices: 1 to 100" },
    { Gauss_Line,                -1,  "Wrong number of Gauss points for Line: valid choices: 1 to 100" },
    { Gauss_Triangle,            2,   "Wrong number of Gauss points for Triangle: valid choices: 1, 3, 4, 6, 7, 12, 13, 16" },
    { Gauss_Triangle,            0,   "Wrong number of Gauss points for Triangle: valid choices: 1, 3, 4, 6, 7, 12, 13, 16" },
    { Gauss_Quadrangle,          1,   "Wrong number of Gauss points for Quadrangle: valid choices: 3, 4, 7" },
    { Gauss_Tetrahedron,         -1,  "Wrong number of Gauss Points for Tetrahedron: valid choices: 1, 4, 5, 15, 16, 17, 29" },
    { Gauss_Hexahedron,          8,   "Wrong number of Gauss points for Hexahedron: valid choices: 6, 14, 34, 77" },
    { Gauss_Prism,               7,   "Wrong number of Gauss points for Prism: valid choices: 6, 9, 21, 42" },
    { Gauss_Pyramid,             5,   "Wrong number of Gauss points for Pyramid: valid choice: 8" },
    { GaussModified_Triangle,    2,   "Wrong number of (modified) Gauss points for Triangle: valid choices: 1, 3, 4" },
    { GaussModified_Quadrangle,  0,   "Wrong number of (modified) Gauss Points for Quadrangle: valid choices: 1, 3, 4" },
    { GaussModified_Triangle,    5,   "Wrong number of (modified) Gauss points for Triangle: valid choices: 1, 3, 4" },
    { GaussModified_Quadrangle,  2,   "Wrong number of (modified) Gauss Points for Quadrangle: valid choices: 1, 3, 4" },
    { GaussLegendre_Quadrangle,  0,   "Number of points should be n^2 with n in [1,100]" },
    { GaussLegendre_Quadrangle,  5,   "Number of points should be n^2 with n in [1,100]" },
    { GaussLegendre_Triangle,    101 * 101, "Number of points should be n^2 with n in [1,100]" },
    { GaussLegendre_Hexahedron,  10,  "Number of points should be n^3 with n in [1,100]" },
    { GaussLegendre_Hexahedron,  -8,  "Number of points should be n^3 with n in [1,100]" },
    { GaussLegendre_Tetrahedron, 0,   "Number of points should be n^3 with n in [1,100]" },
    { GaussLegendre_Tetrahedron, 63,  "Number of points should be n^3 with n in [1,100]" },
  };
  for(const Refused &c : Cases) {
    SCOPED_TRACE(std::string("3.") + c.Text + " " + std::to_string(c.NbrPoints));
    double u = 9., v = 9., w = 9., weight = 9.;
    // The lambda captures by reference, so anything the rule writes before it throws is visible in
    // the sum below.
    const std::string text = ErrorText([&] { c.Rule(c.NbrPoints, 0, u, v, w, weight); });
    EXPECT_NE(text.find(c.Text), std::string::npos) << text;
    EXPECT_EQ(u + v + w + weight, 36.) << "outputs left alone";
  }
}

TEST(IntegrationRules, RootsAreExactForEveryPower)
{
  // 64 = 4^3 and 1000000 = 100^3: a floating cube root would miss them
  for(int n : { 4, 5, 64, 100 }) {
    double u, v, w, weight;
    const int errors = Msg.errorCount;
    // Only n = 4 and 5 pass this guard, giving 64 and 125 points.
    if(n <= 12) GaussLegendre_Hexahedron(n * n * n, 0, u, v, w, weight);
    // Asks for the last point, the highest valid index, so the split of k into its two axis
    // indices is exercised at its upper end.
    GaussLegendre_Quadrangle(n * n, n * n - 1, u, v, w, weight);
    EXPECT_EQ(Msg.errorCount, errors) << n;
  }
}

TEST(IntegrationRules, TablesPickTheRuleOfEachType)
{
  struct Row { const IntegrationRuleRow *Table; int Type; IntegrationRule Rule; };
  // Several types may share a rule, as 8, 1024 and 65536 do in GaussTable, and GaussLegendreTable
  // uses the same point and line functions as GaussTable.
  static const Row Rows[] = {
    { GaussTable, 1, Gauss_Point },           { GaussTable, 2, Gauss_Line },
    { GaussTable, 256, Gauss_Line },          { GaussTable, 4, Gauss_Triangle },
    { GaussTable, 512, Gauss_Triangle },      { GaussTable, 8, Gauss_Quadrangle },
    { GaussTable, 1024, Gauss_Quadrangle },   { GaussTable, 65536, Gauss_Quadrangle },
    { GaussTable, 16, Gauss_Tetrahedron },    { GaussTable, 32, Gauss_Hexahedron },
    { GaussTable, 64, Gauss_Prism },          { GaussTable, 128, Gauss_Pyramid },
    { GaussLegendreTable, 1, Gauss_Point },   { GaussLegendreTable, 2, Gauss_Line },
    { GaussLegendreTable, 4, GaussLegendre_Triangle },
    { GaussLegendreTable, 8, GaussLegendre_Quadrangle },
    { GaussLegendreTable, 16, GaussLegendre_Tetrahedron },
    { GaussLegendreTable, 32, GaussLegendre_Hexahedron },
    { GaussModifiedTable, 4, GaussModified_Triangle },
    { GaussModifiedTable, 8, GaussModified_Quadrangle },
  };
  for(const Row &r : Rows) {
    IntegrationRule found = nullptr;
    // Each table must end with a row whose ElementType is 0, or this scan runs past it. There is
    // no break, so with duplicate rows the last one counts; a type that is absent leaves found
    // null and fails the comparison.
    for(const IntegrationRuleRow *t = r.Table; t->ElementType; t++)
      if(t->ElementType == r.Type) found = t->Rule;
    EXPECT_EQ(found, r.Rule) << "4.type " << r.Type;
  }
}

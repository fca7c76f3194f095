// tests/geometry/GaussRuleData_test.cpp: the constants of the tabulated integration rules.
// 1.* every point count of the rule table has exactly one rule, with its stated degree and its
// number of negative weights; 2.* every rule: weights sum to the measure, points lie in the
// closed reference element, every monomial up to the degree is integrated exactly within the
// tolerance that the printed digits allow; 3.* the modified rules: weights sum to the integral
// of 1/r, points inside, f/r exact for every monomial f up to the degree (reference moments
// from the collapsed integrals about node 1), and not exact one degree higher.
#include "TestMain.h"
#include "geometry/GaussRuleData.h"
#include "SingularMoments.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The rule table's accepted counts, degrees and negative weights. The quadrangle 3-point
// rule has v = +-sqrt(1/2), which makes it of degree 2.
struct RuleCase { const char *Element; int Modified, NbrPoints, Degree, NbrNegative; };
static const RuleCase Cases[] = {
  // Element        Modified  NbrPoints  Degree  NbrNegative
  { "Triangle",     0,        1,         1,      0  },
  { "Triangle",     0,        3,         2,      0  },
  { "Triangle",     0,        4,         3,      1  },
  { "Triangle",     0,        6,         4,      0  },
  { "Triangle",     0,        7,         5,      0  },
  { "Triangle",     0,        12,        6,      0  },
  { "Triangle",     0,        13,        7,      1  },
  { "Triangle",     0,        16,        8,      0  },
  { "Quadrangle",   0,        3,         2,      0  },
  { "Quadrangle",   0,        4,         3,      0  },
  { "Quadrangle",   0,        7,         5,      0  },
  { "Tetrahedron",  0,        1,         1,      0  },
  { "Tetrahedron",  0,        4,         2,      0  },
  { "Tetrahedron",  0,        5,         3,      1  },
  { "Tetrahedron",  0,        15,        5,      0  },
  { "Tetrahedron",  0,        16,        4,      0  },
  { "Tetrahedron",  0,        17,        5,      0  },
  { "Tetrahedron",  0,        29,        6,      0  },
  { "Hexahedron",   0,        6,         3,      0  },
  { "Hexahedron",   0,        14,        5,      0  },
  { "Hexahedron",   0,        34,        7,      0  },
  { "Hexahedron",   0,        77,        9,      19 },
  { "Prism",        0,        6,         2,      0  },
  { "Prism",        0,        9,         2,      0  },
  { "Prism",        0,        21,        5,      0  },
  { "Prism",        0,        42,        5,      0  },
  { "Pyramid",      0,        8,         3,      0  },
  { "Triangle",     1,        1,         1,      0  },
  { "Triangle",     1,        3,         2,      0  },
  { "Triangle",     1,        4,         3,      0  },
  { "Quadrangle",   1,        1,         1,      0  },
  { "Quadrangle",   1,        3,         2,      0  },
  { "Quadrangle",   1,        4,         3,      0  },
};

std::vector<RuleCase> AllCases()
{
  std::vector<RuleCase> all;
  for (int n = 1; n <= 20; n++) all.push_back({ "Line", 0, n, 2 * n - 1, 0 });
  for (const RuleCase &c : Cases) all.push_back(c);
  return all;
}

int Dimension(const std::string &e)
{
  if (e == "Line") return 1;
  if (e == "Triangle" || e == "Quadrangle") return 2;
  return 3;
}

double Factorial(int n)
{
  double f = 1.;
  for (int i = 2; i <= n; i++) f *= i;
  return f;
}

double LineMoment(int k) { return (k % 2) ? 0. : 2. / (k + 1); }

// Exact integral of u^a v^b w^c over the reference element.
double Moment(const std::string &e, int a, int b, int c)
{
  if (e == "Line") return LineMoment(a);
  if (e == "Triangle") return Factorial(a) * Factorial(b) / Factorial(a + b + 2);
  if (e == "Quadrangle") return LineMoment(a) * LineMoment(b);
  if (e == "Tetrahedron")
    return Factorial(a) * Factorial(b) * Factorial(c) / Factorial(a + b + c + 3);
  if (e == "Hexahedron") return LineMoment(a) * LineMoment(b) * LineMoment(c);
  if (e == "Prism") return Factorial(a) * Factorial(b) / Factorial(a + b + 2) * LineMoment(c);
  // pyramid: square section of half-side 1-w at height w
  if (a % 2 || b % 2) return 0.;
  return 4. / ((a + 1) * (b + 1)) * Factorial(a + b + 2) * Factorial(c) /
         Factorial(a + b + c + 3);
}

double Measure(const std::string &e) { return Moment(e, 0, 0, 0); }

bool Inside(const std::string &e, double u, double v, double w)
{
  const double s = 1e-14;  // rounding of u + v (+ w) in double
  if (e == "Line") return std::fabs(u) <= 1.;
  if (e == "Triangle") return u >= 0. && v >= 0. && u + v <= 1. + s;
  if (e == "Quadrangle") return std::fabs(u) <= 1. && std::fabs(v) <= 1.;
  if (e == "Tetrahedron") return u >= 0. && v >= 0. && w >= 0. && u + v + w <= 1. + s;
  if (e == "Hexahedron") return std::fabs(u) <= 1. && std::fabs(v) <= 1. && std::fabs(w) <= 1.;
  if (e == "Prism") return u >= 0. && v >= 0. && u + v <= 1. + s && std::fabs(w) <= 1.;
  return w >= 0. && w <= 1. && std::fabs(u) <= 1. - w + s && std::fabs(v) <= 1. - w + s;
}

double Coord(const double *x, int i) { return x ? x[i] : 0.; }

const GaussRuleData_S *FindRule(const RuleCase &c)
{
  const GaussRuleData_S *found = nullptr;
  for (int i = 0; i < GaussRuleData_NbrRules; i++) {
    const GaussRuleData_S &r = GaussRuleData_List[i];
    if (!std::strcmp(r.Element, c.Element) && r.Modified == c.Modified &&
        r.NbrPoints == c.NbrPoints) {
      if (found) return nullptr;  // two rules for one count
      found = &r;
    }
  }
  return found;
}

std::string CaseName(const RuleCase &c)
{
  return std::string(c.Modified ? "modified " : "") + c.Element + " " +
         std::to_string(c.NbrPoints);
}

}  // namespace

TEST(GaussRuleData, EveryCountHasOneRuleWithItsDegree)
{
  const std::vector<RuleCase> all = AllCases();
  for (const RuleCase &c : all) {
    SCOPED_TRACE("1." + CaseName(c));
    const GaussRuleData_S *r = FindRule(c);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Degree, c.Degree);
    int negative = 0;
    for (int i = 0; i < r->NbrPoints; i++) negative += r->weight[i] < 0.;
    EXPECT_EQ(negative, c.NbrNegative);
    const int dim = Dimension(c.Element);
    EXPECT_EQ(r->v != nullptr, dim >= 2);
    EXPECT_EQ(r->w != nullptr, dim >= 3);
  }
  // and no rule outside the rule table's counts
  for (int i = 0; i < GaussRuleData_NbrRules; i++) {
    const GaussRuleData_S &r = GaussRuleData_List[i];
    bool listed = false;
    for (const RuleCase &c : all)
      listed = listed || (!std::strcmp(r.Element, c.Element) && r.Modified == c.Modified &&
                          r.NbrPoints == c.NbrPoints);
    EXPECT_TRUE(listed) << r.Name;
  }
}

TEST(GaussRuleData, WeightsPointsAndMonomialsExact)
{
  for (int i = 0; i < GaussRuleData_NbrRules; i++) {
    const GaussRuleData_S &r = GaussRuleData_List[i];
    if (r.Modified) continue;
    SCOPED_TRACE(std::string("2.") + r.Name);
    const std::string e = r.Element;
    const int dim = Dimension(e);
    double sum = 0.;
    for (int k = 0; k < r.NbrPoints; k++) {
      sum += r.weight[k];
      EXPECT_TRUE(Inside(e, r.u[k], Coord(r.v, k), Coord(r.w, k))) << "point " << k;
    }
    EXPECT_NEAR(sum, Measure(e), r.Tolerance);
    for (int d = 0; d <= r.Degree; d++)
      for (int a = d; a >= 0; a--)
        for (int b = (dim >= 2 ? d - a : 0); b >= 0; b--) {
          const int c = d - a - b;
          if ((dim == 1 && a != d) || (dim == 2 && c != 0)) continue;
          double s = 0.;
          for (int k = 0; k < r.NbrPoints; k++)
            s += r.weight[k] * std::pow(r.u[k], a) * std::pow(Coord(r.v, k), b) *
                 std::pow(Coord(r.w, k), c);
          EXPECT_NEAR(s, Moment(e, a, b, c), r.Tolerance)
              << "u^" << a << " v^" << b << " w^" << c;
        }
  }
}

TEST(GaussRuleData, ModifiedRulesIntegrateOverR)
{
  for (int i = 0; i < GaussRuleData_NbrRules; i++) {
    const GaussRuleData_S &r = GaussRuleData_List[i];
    if (!r.Modified) continue;
    SCOPED_TRACE(std::string("3.") + r.Name);
    const std::string e = r.Element;
    // the 1-point rules carry 8 printed digits; the others are exact in double precision
    const double tol = r.NbrPoints == 1 ? r.Tolerance : 1e-14;
    double sum = 0.;
    for (int k = 0; k < r.NbrPoints; k++) {
      sum += r.weight[k];
      EXPECT_TRUE(Inside(e, r.u[k], r.v[k], 0.)) << "point " << k;
      EXPECT_GT(r.weight[k], 0.) << "point " << k;
    }
    EXPECT_NEAR(sum, SingularMeasure(e), tol);
    double next = 0.;  // largest error one degree above the rule's
    for (int d = 0; d <= r.Degree + 1; d++)
      for (int a = d; a >= 0; a--) {
        double s = 0.;
        for (int k = 0; k < r.NbrPoints; k++)
          s += r.weight[k] * std::pow(r.u[k], a) * std::pow(r.v[k], d - a);
        const double ref = SingularMoment(e, a, d - a);
        if (d <= r.Degree)
          EXPECT_NEAR(s, ref, tol * std::max(1., std::fabs(ref))) << "u^" << a << " v^" << d - a;
        else
          next = std::max(next, std::fabs(s - ref));
      }
    EXPECT_GT(next, 1e-6) << "the degree is higher than listed";
  }
}

TEST(GaussRuleData, SingularMomentsMatchTheirClosedForms)
{
  // the reference of the test above against polar coordinates about node 1
  const double l = std::log(1. + std::sqrt(2.));
  EXPECT_NEAR(SingularMoment("Triangle", 0, 0), std::sqrt(2.) * l, 1e-15);
  EXPECT_NEAR(SingularMoment("Triangle", 1, 0), std::sqrt(2.) * l / 4., 1e-15);
  EXPECT_NEAR(SingularMoment("Triangle", 0, 1), std::sqrt(2.) * l / 4., 1e-15);
  EXPECT_NEAR(SingularMoment("Quadrangle", 0, 0), 4. * l, 1e-14);
  EXPECT_NEAR(SingularMoment("Quadrangle", 1, 0), 2. * std::sqrt(2.) - 2. - 2. * l, 1e-14);
  EXPECT_NEAR(SingularMoment("Quadrangle", 0, 1), 2. * std::sqrt(2.) - 2. - 2. * l, 1e-14);
  // on the triangle u + v = s: the integral of (u+v)^3/r is L0 / 4
  EXPECT_NEAR(SingularIntegral("Triangle", [](double u, double v) { return std::pow(u + v, 3); }),
              std::sqrt(2.) * l / 4., 1e-15);
}

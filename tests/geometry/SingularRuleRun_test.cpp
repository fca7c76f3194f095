// tests/geometry/SingularRuleRun_test.cpp: the rules whose weights include 1/r, chosen by a
// whole run (Type Gauss; SubType Singular) on the one triangle (0,0), (1,0), (0,1) of
// tests/data/cli/singular-rule: the integral of 1 is the integral of 1/r over the reference
// triangle about node 1, sqrt(2) ln(1 + sqrt(2)), with 3 and with 4 points.
#include "SolverRun.h"

#include <cmath>

TEST(SingularRuleRun, IntegralOfOneIsTheIntegralOfOneOverR)
{
  const double exact = std::sqrt(2.) * std::log(1. + std::sqrt(2.));
  const std::string dir = fixtureDir(std::string(KESTRUM_TEST_DATA) + "/cli/singular-rule");
  for(const char *post : { "One3", "One4" }) {
    SCOPED_TRACE(post);
    RunSetup s;
    s.args = { "rule", "-msh", "triangle.msh", "-solve", "Res", "-pos", post };
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NEAR(printedTableValue(r.out), exact, 1e-14) << r.out;
  }
}

// tests/assembly/MaxOrderRun_test.cpp: Order[{u}] in whole runs on the unit square of
// tests/data/cli/order, for a quantity of BF_Node (order 1) plus BF_Node_2E (order 2),
// integrated over the square so that the printed value is the order: 2 with every Dof an
// unknown, 1 when a constraint on the BF_Node_2E coefficient fixes every edge Dof.
#include "SolverRun.h"

TEST(MaxOrderRun, OrderOfTheUnknownBasisFunctions)
{
  struct Case { const char *Post; double Order; };
  static const Case Cases[] = { { "Free", 2. }, { "Edge", 1. } };
  const std::string dir = fixtureDir(std::string(KESTRUM_TEST_DATA) + "/cli/order");
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Post);
    RunSetup s;
    s.args = { "order", "-msh", "square.msh", "-solve", "Res", "-pos", c.Post };
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NEAR(printedTableValue(r.out), c.Order, 1e-10) << r.out;
  }
}

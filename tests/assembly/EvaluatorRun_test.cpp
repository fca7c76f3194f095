// tests/assembly/EvaluatorRun_test.cpp: expressions evaluated in whole runs on the unit square
// of tests/data/cli/cast (meshed by gmsh from square.geo): a complex system B holds
// ub = 1 + 2j, a real system A solves ua = Source, and the mean of ua is printed.
// 1.* <ub>[ ... ] evaluates in B's system (its two harmonics), so A reads the imaginary part
//     of B's solution; without the cast the same expression has A's one harmonic; a plain
//     source for comparison; the same cast in a post-processing quantity;
// 2.* a cast to a function space that belongs to no system stops the run with its message;
// 3.* a built-in that inverts its tensor argument in place (Sharp), evaluated at every
//     integration point with its metric also saved in a register, gives the same value at
//     every point and leaves the register alone.
#include "SolverRun.h"

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/cast";

static SolverRun run(const std::string &dir, const char *Problem, const char *Post)
{
  RunSetup s;
  s.args = {Problem, "-msh", "square.msh", "-solve", "Res", "-pos", Post};
  return runSolver(dir, s);
}

TEST(EvaluatorRun, CastToTheSystemOfAQuantity)
{
  struct Case { const char *Name, *Problem; double Mean; };
  const Case Cases[] = {
    {"1.imaginary-part-in-B", "im", 2.},     // <ub>[ Im[{ub}] ]
    {"1.real-part-in-B", "re", 1.},          // <ub>[ Re[{ub}] ]
    {"1.no-cast-one-harmonic", "nocast", 0.},  // Im[{ub}] with A's one harmonic
    {"1.plain-source", "plain", 1.},
    {"1.quantity-of-an-origin-system", "origin", 1.},  // Re[{ubo}], ubo bound to B by OriginSystem
  };
  std::string dir = fixtureDir(Fixture);
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    SolverRun r = run(dir, c.Problem, "Mean");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NEAR(printedTableValue(r.out), c.Mean, 1e-10) << r.out;
  }
}

TEST(EvaluatorRun, CastInAPostProcessingQuantity)
{
  SolverRun r = run(fixtureDir(Fixture), "plain", "ImB");  // <ub>[ Im[{ub}] ] over the square
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NEAR(printedTableValue(r.out), 2., 1e-10) << r.out;
}

TEST(EvaluatorRun, CastToASpaceWithoutSystem)
{
  SolverRun r = run(fixtureDir(Fixture), "empty", "Mean");  // <uc>[ 1 ]
  expectFailure(r, "Empty DofData in FunctionSpace 'Hc' (no unknowns?)");
}

TEST(EvaluatorRun, InPlaceChangeStaysOnTheStack)
{
  SolverRun r = run(fixtureDir(Fixture), "plain", "Kept");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // 0.25 from Sharp times 4 from the register, over the unit square.
  EXPECT_NEAR(printedTableValue(r.out), 1., 1e-12) << r.out;
}

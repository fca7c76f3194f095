// tests/cli/WrongAnswer_Singular_test.cpp: singular systems through whole runs, on small
// fixtures meshed from tests/data/cli/singular/ (strip.pro: 2-D electrostatics; box.pro: 3-D
// magnetostatics with edge elements). The energies are exact: both fields are uniform, which
// first-order nodal and edge elements reproduce.
// 1.* a singular system with a right-hand side outside its range (the strip without its
//     Dirichlet constraint, also through the Newton solver, the cube without n x a = 0) ends
//     the run with status 1, the message naming the system, and no result file;
// 2.* a consistent singular system (the strip driven by fluxes of zero sum, the ungauged cube
//     with a divergence-free source) solves with status 0 and the exact energy, as does the
//     well-posed strip, which gives no message at all; the cube's null pivots, one per free
//     node (the gradients left in the space), are named in a warning;
// 3.* SolveAgain is checked too: the same singular A with a right-hand side made inconsistent.
#include "SolverRun.h"

#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/singular";

// The closed-form energies (parameters as in the .pro files).
static const double StripEnergy = 3. * 3. * 1. * 0.25 / (2. * 2.);  // q^2 L H / (2 eps)
static const double BoxEnergy = 3. * 3. / (2. * 2.);                 // H0^2 / (2 nu), unit cube

struct SingularCase {
  const char *Name;
  const char *Problem;     // fixture stem: strip or box
  const char *Resolution;  // the PostOperation of the same name prints the energy
  const char *System;      // the system the failure names; null: the run must succeed
  double Energy;           // the exact energy of a run that succeeds
  bool Quiet;              // a well-posed run: no warning or error at all
  const char *Warning;     // a warning the run must give, or null
};

// The cube's 64 nodes less the 40 on the walls x = 0, z = 0 and z = 1.
static const char *UngaugedWarning =
  "Warning : Singular matrix in system 'Sys_ungauged' (24 null pivots): the solution is one of many";

static const SingularCase Cases[] = {
  {"1.strip-without-dirichlet",  "strip", "Floating",      "Sys_floating",      0.,          false, nullptr},
  {"1.strip-without-dirichlet-newton", "strip", "FloatingNL", "Sys_floating_nl", 0., false, nullptr},
  {"1.cube-without-n-cross-a",   "box",   "Unconstrained", "Sys_unconstrained", 0.,          false, nullptr},
  {"2.strip-grounded",           "strip", "Grounded",      nullptr,             StripEnergy, true,  nullptr},
  {"2.strip-pure-neumann",       "strip", "Neumann",       nullptr,             StripEnergy, false, nullptr},
  {"2.cube-ungauged",            "box",   "Ungauged",      nullptr,             BoxEnergy,   false, UngaugedWarning},
  {"3.solve-again-inconsistent", "strip", "NeumannAgain",  "Sys_again",         0.,          false, nullptr},
};

static bool exists(const std::string &path)
{
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

TEST(WrongAnswer, SingularSystems)
{
  for(const SingularCase &c : Cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixtureDir(Fixture);
    RunSetup setup;
    setup.args = {c.Problem, "-solve", c.Resolution, "-pos", c.Resolution};
    SolverRun r = runSolver(dir, setup);
    std::string failure = "Linear solver failed (";  // the residual, or the Newton step's reason
    if(c.System) {
      EXPECT_EQ(r.status, 1) << r.out << r.err;
      size_t at = r.err.find("Error   : " + failure);
      EXPECT_NE(at, std::string::npos) << r.err;
      if(at != std::string::npos) {
        std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        EXPECT_NE(line.find(std::string(") in system '") + c.System + "'"), std::string::npos) << line;
      }
      EXPECT_FALSE(exists(dir + "/" + c.Problem + ".res"));  // no solution saved
      EXPECT_TRUE(std::isnan(printedTableValue(r.out))) << r.out;
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find(failure), std::string::npos) << r.err;
    EXPECT_NEAR(printedTableValue(r.out), c.Energy, 1e-10 * c.Energy) << r.out;
    if(c.Quiet) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    }
    if(c.Warning) expectLinesInOrder(r.out, {c.Warning});
  }
}

// tests/Numeric/SquarePlate_test.cpp: the bundled square-plate-capacitance example (a thin
// square plate at V0 in free space, piecewise constant charge, the closed-form integral of
// the 3-D Laplace kernel over each source triangle) run from the command line on its own
// files and on the same plate meshed by gmsh with h halved:
// 1. the runs end cleanly; C / (4 pi eps0 a) is within 2 % of 0.36679 (the value a panel
//    method extrapolated in h gives) on the example's mesh and closer to it with h halved;
// 2. the computed potential at a point of the plate is V0 (to 1 %, better with h halved);
// 3. the charge density is positive and grows toward the edges, where it is singular.
#include "SolverRun.h"

#include <cmath>

static const double Reference = 0.36679;  // C / (4 pi eps0 a) of the square plate

static std::string examplePath(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/examples/square-plate-capacitance/" + name;
}

// The last number of each line of a table file.
static std::vector<double> lastColumn(const std::string &path)
{
  std::vector<double> v;
  for(const std::string &l : linesOf(readFile(path))) {
    std::istringstream s(l);
    double x, last = NAN;
    while(s >> x) last = x;
    v.push_back(last);
  }
  return v;
}

struct PlateRun {
  double C, V, RhoCentre, RhoEdge;
};

// One run in a fresh folder holding the example's problem and a mesh: the example's own
// (Divisions 0) or one made by gmsh from its .geo with that many divisions per side.
static bool runPlate(int Divisions, PlateRun *R)
{
  std::string dir = workDir();
  std::string cmd = "cp '" + examplePath("plate.pro") + "' '" + examplePath("plate.msh") + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  if(Divisions) {
    cmd = "gmsh -2 -format msh22 -nt 1 -setnumber n " + std::to_string(Divisions) + " '" + examplePath("plate.geo") +
          "' -o '" + dir + "/plate.msh' > '" + dir + "/.gmsh.log' 2>&1";
    if(system(cmd.c_str()) != 0) {
      ADD_FAILURE() << readFile(dir + "/.gmsh.log");
      return false;
    }
  }
  RunSetup setup;
  setup.args = {"plate", "-solve", "Capacitance", "-pos", "Map_C"};
  SolverRun r = runSolver(dir, setup);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
  std::vector<double> c = lastColumn(dir + "/c.txt"), v = lastColumn(dir + "/v.txt"),
                      rho = lastColumn(dir + "/rho.txt");
  if(r.status != 0 || c.size() != 1 || v.size() != 1 || rho.size() != 2) {
    ADD_FAILURE() << "tables: " << c.size() << " " << v.size() << " " << rho.size() << "\n" << r.out;
    return false;
  }
  *R = {c[0], v[0], rho[0], rho[1]};
  return true;
}

TEST(SquarePlate, CapacitanceConvergesToTheReference)
{
  // the example's problem file still holds the parameters the checks assume
  const std::string problem = readFile(examplePath("plate.pro"));
  ASSERT_NE(problem.find("a = 1;"), std::string::npos);
  ASSERT_NE(problem.find("V0 = 1;"), std::string::npos);
  ASSERT_NE(readFile(examplePath("plate.geo")).find("n = 12"), std::string::npos);

  PlateRun coarse, fine;
  ASSERT_TRUE(runPlate(0, &coarse));
  ASSERT_TRUE(runPlate(24, &fine));
  const double eCoarse = std::fabs(coarse.C - Reference) / Reference;
  const double eFine = std::fabs(fine.C - Reference) / Reference;
  EXPECT_LT(eCoarse, 0.02) << coarse.C;
  EXPECT_LT(eFine, eCoarse) << coarse.C << " " << fine.C;
  // the Galerkin charge minimises the energy functional over a subspace: the capacitance
  // comes from below (up to the quadrature on the observation side)
  EXPECT_LT(fine.C, Reference);

  const double V0 = 1.;
  EXPECT_NEAR(coarse.V, V0, 0.01 * V0);
  EXPECT_LT(std::fabs(fine.V - V0), std::fabs(coarse.V - V0));
  for(const PlateRun &r : {coarse, fine}) {
    EXPECT_GT(r.RhoCentre, 0.);
    EXPECT_GT(r.RhoEdge, 3. * r.RhoCentre);
  }
  EXPECT_GT(fine.RhoEdge, coarse.RhoEdge);  // the edge singularity, better resolved
}

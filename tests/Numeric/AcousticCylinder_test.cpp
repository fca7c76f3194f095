// tests/Numeric/AcousticCylinder_test.cpp: the bundled acoustic-cylinder-abc example (the sound-
// soft cylinder in a plane wave, first-order nodal elements on an annulus closed by the first-
// order absorbing condition) run from the command line on its own mesh and on the annulus
// meshed by gmsh with h halved. The exact solution of that bounded problem is the built-in
// AcousticFieldSoftCylinderABC, so the printed relative L2 error is the discretisation error:
// below 5 % at twenty elements per wavelength, and falling at least three times with h halved
// (second order in h for linear elements). The real build runs the complex system on its
// two real harmonics and must give the same.
#include "SolverRun.h"

#include <cmath>
#include <sstream>

static std::string examplePath(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/examples/acoustic-cylinder-abc/" + name;
}

// The relative error the example prints to error.txt ("<time>  <real part>  <imaginary
// part>"); NaN when the run or the table failed. Size 0: the example's mesh, else the mesh gmsh
// makes from the example's .geo with that element size.
static double relativeError(double Size)
{
  std::string dir = workDir();
  std::string cmd = "cp '" + examplePath("cylinder.pro") + "' '" + examplePath("cylinder.msh") + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  if(Size > 0.) {
    std::ostringstream h;
    h << Size;
    cmd = "gmsh -2 -format msh22 -nt 1 -setnumber h " + h.str() + " '" + examplePath("cylinder.geo") + "' -o '" +
          dir + "/cylinder.msh' > '" + dir + "/.gmsh.log' 2>&1";
    if(system(cmd.c_str()) != 0) {
      ADD_FAILURE() << readFile(dir + "/.gmsh.log");
      return NAN;
    }
  }
  RunSetup setup;
  setup.args = {"cylinder", "-solve", "Scattering", "-pos", "Error"};
  SolverRun r = runSolver(dir, setup);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
  std::vector<std::string> lines = linesOf(readFile(dir + "/error.txt"));
  double time = NAN, re = NAN, im = NAN;
  if(lines.size() != 1 || !(std::istringstream(lines[0]) >> time >> re >> im)) {
    ADD_FAILURE() << "error.txt:\n" << readFile(dir + "/error.txt") << r.out;
    return NAN;
  }
  EXPECT_EQ(im, 0.);
  return re;
}

TEST(AcousticCylinder, ErrorAgainstTheExactSolutionFallsWithH)
{
  // the example still holds what the checks assume: k a wavelength of 1, twenty per wavelength
  const std::string problem = readFile(examplePath("cylinder.pro"));
  ASSERT_NE(problem.find("k = 2 * Pi;"), std::string::npos);
  ASSERT_NE(problem.find("AcousticFieldSoftCylinderABC[XYZ[]]{k, a, R, 1, -1}"), std::string::npos);
  ASSERT_NE(readFile(examplePath("cylinder.geo")).find("h = 0.05"), std::string::npos);

  const double coarse = relativeError(0.), fine = relativeError(0.025);
  EXPECT_GT(coarse, 0.);
  EXPECT_LT(coarse, 0.05);
  EXPECT_LE(3. * fine, coarse) << coarse << " " << fine;
}

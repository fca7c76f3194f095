// tests/assembly/CircuitRun_test.cpp: a conductor in a circuit, run whole on the fixture
// tests/data/cli/circuit (the conductor meshed by gmsh from conductor.geo): a 2 x 0.5
// rectangle of conductivity 3 between two electrodes, the far one grounded, fed by a voltage
// source through a series resistor, with a resistor across it; the circuit's branches are
// regions without mesh.
// 1.* the printed branch currents and voltages of the real resolution (Circuit) and the
//     complex one (CircuitAC, series impedance Rs + j Xs) against the equivalent circuit in
//     closed form, Kirchhoff's current and voltage laws on the printed values, and the same
//     numbers from the other build (kestrum and kestrum-real);
// 2.* the branch regions the mesh lacks give no warning, one under a Galerkin term does;
// 3.* circuit equations that leave out a branch stop the run with the count message.
#include "SolverRun.h"

#include <algorithm>
#include <complex>
#include <cstdio>

typedef std::complex<double> Complex;

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/circuit";

// The constants of circuit-body.pro.
static const double L = 2., W = 0.5, Sigma = 3., Vs = 10., Rs = 0.7, Rp = 2.5, Xs = 0.9;

// Printed rows, in the order of the group Terminals.
enum { E1, E2, SOURCE, SERIES, PARALLEL, NBR_TERMINALS };

struct Branches {
  Complex I[NBR_TERMINALS], U[NBR_TERMINALS];
};

// The equivalent circuit: the conductor is L / (sigma W) per unit depth.
static Branches closedForm(bool AC)
{
  const Complex Rc = L / (Sigma * W), Zs(Rs, AC ? Xs : 0.), Zp = Rp;
  const Complex Zeq = Zp * Rc / (Zp + Rc), I = Vs / (Zs + Zeq), V3 = I * Zeq;
  Branches b;
  b.I[E1] = V3 / Rc, b.I[E2] = -V3 / Rc, b.I[SOURCE] = -I, b.I[SERIES] = I, b.I[PARALLEL] = V3 / Zp;
  b.U[E1] = V3, b.U[E2] = 0., b.U[SOURCE] = Vs, b.U[SERIES] = Zs * I, b.U[PARALLEL] = V3;
  return b;
}

// The rows "<time> <re> [<im>]" of a Table print on the regions of Terminals.
static bool readColumn(const std::string &Path, Complex *V)
{
  std::vector<std::string> lines = linesOf(readFile(Path));
  if(lines.size() != NBR_TERMINALS) return false;
  for(int k = 0; k < NBR_TERMINALS; k++) {
    double t = NAN, re = NAN, im = 0.;
    if(sscanf(lines[k].c_str(), "%lf %lf %lf", &t, &re, &im) < 2) return false;
    V[k] = Complex(re, im);
  }
  return true;
}

static SolverRun runCircuit(const std::string &Program, const std::string &Dir, const std::string &Problem,
                            const std::string &Resolution)
{
  RunSetup s;
  s.args = {Problem, "-msh", "conductor.msh", "-solve", Resolution, "-pos", "Branches"};
  return runProgram(Program, Dir, s);
}

static bool solved(const std::string &Program, const std::string &Resolution, Branches *B)
{
  std::string dir = fixtureDir(Fixture);
  SolverRun r = runCircuit(Program, dir, "circuit.pro", Resolution);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  bool ok = readColumn(dir + "/i.txt", B->I) && readColumn(dir + "/u.txt", B->U);
  EXPECT_TRUE(ok) << readFile(dir + "/i.txt") << readFile(dir + "/u.txt");
  return r.status == 0 && ok;
}

static const char *const TerminalName[] = {"E1", "E2", "Source", "Series", "Parallel"};

TEST(CircuitRun, BranchValuesOfTheEquivalentCircuit)
{
  struct RunCase { const char *Name; const char *Resolution; bool AC; };
  const RunCase cases[] = {
    {"1.real-system", "Circuit", false},
    {"1.complex-system", "CircuitAC", true},
  };
  for(const RunCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Branches got, other, exact = closedForm(c.AC);
    ASSERT_TRUE(solved(KESTRUM_EXECUTABLE, c.Resolution, &got));
    const double iScale = std::abs(exact.I[SERIES]), uScale = Vs;
    for(int k = 0; k < NBR_TERMINALS; k++) {
      SCOPED_TRACE(TerminalName[k]);
      double iTol = 1e-10 * (std::abs(exact.I[k]) > 0. ? std::abs(exact.I[k]) : iScale);
      double uTol = 1e-10 * (std::abs(exact.U[k]) > 0. ? std::abs(exact.U[k]) : uScale);
      EXPECT_LE(std::abs(got.I[k] - exact.I[k]), iTol) << got.I[k] << " " << exact.I[k];
      EXPECT_LE(std::abs(got.U[k] - exact.U[k]), uTol) << got.U[k] << " " << exact.U[k];
    }
    // Kirchhoff on what was printed: currents at nodes 2 and 3, voltages around both loops.
    EXPECT_LE(std::abs(got.I[SOURCE] + got.I[SERIES]), 1e-12 * iScale);
    EXPECT_LE(std::abs(got.I[SERIES] - got.I[PARALLEL] - got.I[E1]), 1e-12 * iScale);
    EXPECT_LE(std::abs(got.U[SOURCE] - got.U[SERIES] - got.U[PARALLEL]), 1e-12 * uScale);
    EXPECT_LE(std::abs(got.U[PARALLEL] - got.U[E1]), 1e-12 * uScale);
    // The conductor's current leaves by the grounded electrode.
    EXPECT_LE(std::abs(got.I[E1] + got.I[E2]), 1e-12 * iScale);

    ASSERT_TRUE(solved(KESTRUM_OTHER_EXECUTABLE, c.Resolution, &other));
    for(int k = 0; k < NBR_TERMINALS; k++) {
      SCOPED_TRACE(TerminalName[k]);
      EXPECT_LE(std::abs(got.I[k] - other.I[k]), 1e-12 * iScale) << got.I[k] << " " << other.I[k];
      EXPECT_LE(std::abs(got.U[k] - other.U[k]), 1e-12 * uScale) << got.U[k] << " " << other.U[k];
    }
  }
}

static std::vector<std::string> regionWarnings(const std::string &Text)
{
  std::vector<std::string> found;
  for(const std::string &l : linesOf(Text))
    if(l.find("has no element in the mesh") != std::string::npos) found.push_back(l);
  return found;
}

TEST(CircuitRun, RegionsOnlyTheCircuitHas)
{
  std::string dir = fixtureDir(Fixture);
  SolverRun r = runCircuit(KESTRUM_EXECUTABLE, dir, "circuit.pro", "Circuit");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(regionWarnings(r.out + r.err).empty()) << r.out;

  r = runCircuit(KESTRUM_EXECUTABLE, dir, "galerkin-on-branch.pro", "Circuit");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> w = regionWarnings(r.out + r.err);
  // every group that names the region says so, the Galerkin term's among them
  EXPECT_NE(std::find(w.begin(), w.end(), "Warning : Group 'Probe' : region 101 has no element in the mesh"), w.end())
    << r.out;
  for(const std::string &l : w) EXPECT_NE(l.find("region 101 "), std::string::npos) << l;
}

TEST(CircuitRun, FewerEquationsThanBranches)
{
  std::string dir = fixtureDir(Fixture);
  SolverRun r = runCircuit(KESTRUM_EXECUTABLE, dir, "fewer.pro", "Circuit");
  expectFailure(r, "Error   : Incompatible number of equations with Contraint 'Circuit'");
  EXPECT_EQ(readFile(dir + "/i.txt"), "");
}

// 1.pre-then-cal: the .pre names the circuit's regions, which the mesh lacks by design; read
// back in a second run, they are not taken for a mesh the .pre does not belong to.
TEST(CircuitRun, PreProcessingFileThenComputation)
{
  std::string dir = fixtureDir(Fixture);
  RunSetup pre;
  pre.args = {"circuit.pro", "-msh", "conductor.msh", "-pre", "Circuit"};
  SolverRun r = runProgram(KESTRUM_EXECUTABLE, dir, pre);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  RunSetup cal;
  cal.args = {"circuit.pro", "-msh", "conductor.msh", "-cal", "-pos", "Branches"};
  r = runProgram(KESTRUM_EXECUTABLE, dir, cal);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  Branches got, exact = closedForm(false);
  ASSERT_TRUE(readColumn(dir + "/i.txt", got.I)) << readFile(dir + "/i.txt");
  EXPECT_LE(std::abs(got.I[SERIES] - exact.I[SERIES]), 1e-10 * std::abs(exact.I[SERIES])) << got.I[SERIES];
}

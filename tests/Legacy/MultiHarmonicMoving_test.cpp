// tests/Legacy/MultiHarmonicMoving_test.cpp: the moving-band operations from the command line,
// on two squares meshed by gmsh, checked against the plain generation of the same terms.
// 1.* time-independent coefficients: the moving generation equals Generate (Kestrum-real), the
//     complex build refuses it; 2.* a coefficient cos 2wt: the matrix times [1/2 0; 0 -1/2] on
//     each (cos, sin) pair, sin 2wt across the pairs, and a pulsation 0; 3.* the steps and the error texts; 4.* the
//     separate generation and Add_MH_Moving; 5.* DummyDofs against the mesh's node count.
#include "SolverRun.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

namespace {

const bool RealBuild = std::string(KESTRUM_ARITHMETIC) == "Real";

std::string problemDir() { return fixtureDir(std::string(KESTRUM_TEST_DATA) + "/Legacy/mhmoving"); }

SolverRun solve(const std::string &dir, const std::string &resolution)
{
  RunSetup s;
  s.args = {"mhmoving.pro", "-msh", "mhmoving.msh", "-solve", resolution};
  return runSolver(dir, s);
}

// A matrix of Print[A, File ...] (Matlab text): its size and the real parts of its entries.
struct Matrix {
  int n = 0;
  std::map<std::pair<int, int>, double> a;
  double at(int i, int j) const
  {
    auto it = a.find({i, j});
    return it == a.end() ? 0. : it->second;
  }
  double maxAbs() const
  {
    double m = 0.;
    for(const auto &e : a) m = std::max(m, std::fabs(e.second));
    return m;
  }
};

Matrix readMatrix(const std::string &path)
{
  Matrix M;
  for(const std::string &line : linesOf(readFile(path))) {
    int i, j, m;
    double v;
    if(sscanf(line.c_str(), "%% Size = %d %d", &M.n, &m) == 2) continue;
    if(line.empty() || line[0] == '%' || sscanf(line.c_str(), "%d %d %lf", &i, &j, &v) != 3) continue;
    M.a[{i - 1, j - 1}] += v;
  }
  return M;
}

// The nodes of the mesh file, and those of the elements of one physical region.
int nodeCount(const std::string &msh, int Region = -1)
{
  std::vector<std::string> lines = linesOf(readFile(msh));
  std::set<int> nodes;
  for(size_t k = 0; k < lines.size(); k++) {
    if(Region < 0 && lines[k] == "$Nodes") return std::stoi(lines[k + 1]);
    if(lines[k] != "$Elements") continue;
    int n = std::stoi(lines[k + 1]);
    for(int e = 0; e < n; e++) {
      std::stringstream s(lines[k + 2 + e]);
      int num, type, tags;
      s >> num >> type >> tags;
      std::vector<int> t(tags);
      for(int &x : t) s >> x;
      if(tags < 1 || t[0] != Region) continue;
      for(int node; s >> node;) nodes.insert(node);
    }
  }
  return (int)nodes.size();
}

// Runs a resolution that prints its reference "ref" and moving "mov" matrices.
bool runPair(const std::string &resolution, Matrix *Ref, Matrix *Mov)
{
  std::string dir = problemDir();
  SolverRun r = solve(dir, resolution);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  *Ref = readMatrix(dir + "/file_mat_ref.m");
  *Mov = readMatrix(dir + "/file_mat_mov.m");
  EXPECT_GT(Ref->n, 0) << r.out;
  EXPECT_EQ(Ref->n, Mov->n);
  return r.status == 0 && Ref->n > 0 && Ref->n == Mov->n;
}

// Block (p, q) of the (cos, sin) pairs of two nodes in Mov equals S[p][q] times the cosine
// block of Ref (the unknowns of one node are numbered together, cosine first; Generate puts
// the element matrix on both diagonal blocks and nothing across).
void expectBlocks(const Matrix &Ref, const Matrix &Mov, const double S[2][2])
{
  double tol = 1e-12 * Ref.maxAbs();
  for(int i = 0; i < Ref.n; i++)
    for(int j = 0; j < Ref.n; j++) {
      int p = i % 2, q = j % 2;
      ASSERT_NEAR(Mov.at(i, j), S[p][q] * Ref.at(i - p, j - q), tol) << i << ", " << j;
    }
}

}  // namespace

// --- 1. time-independent coefficients ------------------------------------------------------

TEST(MHMoving, SameAsGenerate)
{
  struct Case { const char *Name, *Resolution; };
  const Case Cases[] = {
    {"1.three-steps", "One3"},
    {"1.band-restricted-to-right-4-steps", "Right4"},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    if(!RealBuild) {
      expectFailure(solve(problemDir(), c.Resolution),
                    "FIXME: Generate_MH_Moving will not work in complex arithmetic");
      continue;
    }
    Matrix ref, mov;
    if(!runPair(c.Resolution, &ref, &mov)) continue;
    EXPECT_EQ(ref.n % 2, 0);
    const double identity[2][2] = {{1., 0.}, {0., 1.}};
    expectBlocks(ref, ref, identity);  // the layout the comparison assumes
    expectBlocks(ref, mov, identity);
  }
}

// --- 2. time-dependent coefficients and a pulsation 0 --------------------------------------

TEST(MHMoving, RotatingPermeanceAndPulsationZero)
{
  if(!RealBuild) GTEST_SKIP() << "Kestrum-real only (the complex build is refused in 1.*)";
  struct Case { const char *Name, *Resolution; double S[2][2]; };
  const Case Cases[] = {
    {"2.cos2wt-5-steps", "Rot5", {{0.5, 0.}, {0., -0.5}}},
    {"2.cos2wt-8-steps", "Rot8", {{0.5, 0.}, {0., -0.5}}},
    {"2.sin2wt-5-steps", "RotSin5", {{0., -0.5}, {-0.5, 0.}}},
    // the sine of pulsation 0 takes the unit weight at each of the 5 samples
    {"2.pulsation-zero", "Dc5", {{1., 0.}, {0., 5.}}},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Matrix ref, mov;
    if(runPair(c.Resolution, &ref, &mov)) expectBlocks(ref, mov, c.S);
  }
}

// --- 3. the steps and the errors ----------------------------------------------------------

TEST(MHMoving, StepsRunTheNestedListAtTheSampleTimes)
{
  std::string dir = problemDir();
  SolverRun r = solve(dir, "Steps");
  if(!RealBuild) {
    expectFailure(r, "FIXME: Generate_MH_Moving will not work in complex arithmetic");
    return;
  }
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> expected;
  char line[200];
  for(int k = 0; k < 4; k++) {
    snprintf(line, sizeof(line), "Info    : Generate_MH_Moving : Step %d/4 (Time = %e  DTime %e)", k + 1,
             0.02 * k / 4, 0.02 / 4);
    expected.push_back(line);
    expected.push_back("Info    : Print");
  }
  expectLinesInOrder(r.out, expected);
  // the nested Print lines (complex values of a harmonic system): time, step, time step
  std::vector<std::vector<double>> printed;
  for(const std::string &l : linesOf(r.out)) {
    double t, k, dt, z[3];
    if(sscanf(l.c_str(), "(%lf,%lf) (%lf,%lf) (%lf,%lf)", &t, &z[0], &k, &z[1], &dt, &z[2]) == 6)
      printed.push_back({t, k, dt});
  }
  ASSERT_EQ(printed.size(), 4u) << r.out;
  for(int k = 0; k < 4; k++) {
    EXPECT_NEAR(printed[k][0], 0.005 * k, 1e-15);
    EXPECT_EQ(printed[k][1], k);
    EXPECT_NEAR(printed[k][2], 0.005, 1e-15);
  }
}

TEST(MHMoving, Errors)
{
  const std::string fixme = "FIXME: Generate_MH_Moving will not work in complex arithmetic";
  const std::string harmonic = "Generate_MH_moving can only be used for harmonic problems";
  struct Case { const char *Name, *Resolution; std::string Real, Complex; };
  const Case Cases[] = {
    {"3.not-harmonic", "NotHarmonic", harmonic, fixme},
    {"3.no-steps", "NoSteps", "Generate_MH_Moving needs at least one step per period (0 given)", fixme},
    {"3.separate-not-harmonic", "SeparateNotHarmonic", harmonic, harmonic},
    {"3.add-without-separate", "AddAlone",
     "No moving-band matrix for Add_MH_Moving[A] (missing Generate_MH_Moving_Separate?)",
     "No moving-band matrix for Add_MH_Moving[A] (missing Generate_MH_Moving_Separate?)"},
    {"3.dummies-not-harmonic", "DummiesNotHarmonic", "Dof_GetDummies can only be used for harmonic problems",
     "Dof_GetDummies can only be used for harmonic problems"},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    expectFailure(solve(problemDir(), c.Resolution), RealBuild ? c.Real : c.Complex);
  }
}

// --- 4. the separate generation ------------------------------------------------------------

TEST(MHMoving, SeparateWithoutDofsRunsThrough)
{
  std::string dir = problemDir();
  SolverRun r = solve(dir, "SeparateEmpty");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : Generate_MH_Moving_Separate : probing for any degrees of freedom",
                             "Info    : Generate_MH_Moving :  NbrDof = 0",
                             "Info    : Generate_MH_Moving_Separate : Step 1/3 (Time = 0.000000e+00  DTime 6.666667e-03)",
                             "Info    : Print", "(0,0)",
                             "Info    : Generate_MH_Moving_Separate : Step 3/3 (Time = 1.333333e-02  DTime 6.666667e-03)",
                             "Info    : Print", "(2,0)",
                             "Info    : Full matrix assembly done",
                             "Info    : Matrix converted : nnz in MH_moving 0 ",
                             "Info    : Print", "(0,0)"});  // DTime back to 0
  // the converted matrix of an empty band adds nothing
  Matrix ref = readMatrix(dir + "/file_mat_ref.m"), mov = readMatrix(dir + "/file_mat_mov.m");
  ASSERT_GT(ref.n, 0);
  EXPECT_EQ(ref.n, mov.n);
  EXPECT_EQ(ref.a, mov.a);
}

TEST(MHMoving, SeparateWithDofsStopsWithTheFixme)
{
  std::string dir = problemDir();
  SolverRun r = solve(dir, "SeparateBand");
  expectFailure(r, "FIXME: Generate_MH_Moving works only with Sparskit");
  // one collected Dof per node of the band's elements, and the whole period assembled first
  char line[100];
  snprintf(line, sizeof(line), "Info    : Generate_MH_Moving :  NbrDof = %d", nodeCount(dir + "/mhmoving.msh", 2));
  expectLinesInOrder(r.out, {line, "Info    : Generate_MH_Moving_Separate : Step 3/3",
                             "Info    : Full matrix assembly done"});
  EXPECT_EQ(r.out.find("Matrix converted"), std::string::npos) << r.out;
}

// --- 5. DummyDofs --------------------------------------------------------------------------

// Quantity a names the system's frequency as dummy, b (on Right's nodes) does not: exactly the
// unknowns of a are flagged.
TEST(MHMoving, DummyDofsFlagTheNamedFrequency)
{
  std::string dir = problemDir();
  SolverRun r = solve(dir, "Dummies");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  int nodes = nodeCount(dir + "/mhmoving.msh"), right = nodeCount(dir + "/mhmoving.msh", 2);
  int perNode = RealBuild ? 2 : 1;  // Dofs of one node for the harmonic pair
  std::regex freq("Info    : Freq 5\\.000000e\\+01 \\(0/1\\) Form 4  Quant 0  Basis [0-9]+  #dummies " +
                  std::to_string(nodes * perNode) + "/" + std::to_string(nodes * perNode));
  EXPECT_TRUE(std::regex_search(r.out, freq)) << r.out;
  EXPECT_EQ(r.out.find("Quant 1"), std::string::npos) << r.out;
  char total[100];
  snprintf(total, sizeof(total), "Info    : Total %d Dummies %d", (nodes + right) * perNode, nodes * perNode);
  expectLinesInOrder(r.out, {"Info    : DummyDofs[A]", "Info    : (CPU", "Info    : Freq", total, "Info    : (CPU"});
}

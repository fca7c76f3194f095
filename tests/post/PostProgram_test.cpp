// tests/post/PostProgram_test.cpp
// The solver program solves the P1 patch problem of tests/data/post/patch.pro (u = x + 2y on
// the boundary of the unit square, exact for linear elements) and post-processes it; the
// mesher program reads the views back.
// 1.* the static solve: the announced file names, u, its error and its gradient against the
//     exact field, the energy |grad u|^2 = 5 in the tables; both builds write the same bytes;
// 2.* -pos alone on a stored result: three saved solutions give three steps and their times;
//     a complex system gives two steps;
// 3.* bad input: an integral without integration method, an unopenable output file;
// 4.* the coordinate functions on elements: XYZ[] and CompX[XYZ[]] printed on the elements
//     give the coordinates of the mesh nodes they are printed at.
#include "GmshCheck.h"
#include "SolverRun.h"

#include <cmath>
#include <string>
#include <vector>

static std::string dataPath(const std::string &name) { return std::string(KESTRUM_TEST_DATA_POST) + "/" + name; }

// A working directory holding the problem and its mesh.
static std::string patchDir()
{
  std::string dir = workDir();
  std::string cmd = "cp '" + dataPath("patch.pro") + "' '" + dataPath("patch.msh") + "' '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  return dir + "/";
}

static SolverRun run(const std::string &dir, const std::vector<std::string> &args)
{
  RunSetup s;
  s.args = args;
  return runSolver(dir, s);
}

static std::vector<double> numbersOf(const std::string &line)
{
  std::istringstream s(line);
  std::vector<double> n;
  for(double d; s >> d;) n.push_back(d);
  return n;
}

TEST(PostProgram, PatchProblem)
{
  GMSH_REQUIRED();
  std::string dir = patchDir();
  SolverRun r = run(dir, {"patch", "-solve", "R", "-pos", "Map"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for(const char *file : {"u.pos", "e.pos", "g.pos", "w.txt"})
    EXPECT_NE(r.out.find("> '" + std::string(file) + "'"), std::string::npos) << file << "\n" << r.out;
  EXPECT_NE(r.out.find("          > 'u.pos'"), std::string::npos);
  EXPECT_NE(r.out.find("         >> 'w.txt'"), std::string::npos);

  std::vector<GmshProbe> probes = {{0, 0.3, 0.6, 0., {}}, {0, 0.91, 0.05, 0., {}}, {0, 0.5, 0.5, 0., {}}};
  GmshReport g = Gmsh_Check(dir + "u.pos", &probes);
  ASSERT_EQ(g.Status, 0) << g.Output;
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 1);
  EXPECT_NEAR(g.View[0].Min, 0., 1e-10);
  EXPECT_NEAR(g.View[0].Max, 3., 1e-10);
  for(const GmshProbe &p : probes) {
    ASSERT_EQ(p.Values.size(), 1u) << g.Output;
    EXPECT_NEAR(p.Values[0][0], p.x + 2 * p.y, 1e-9) << p.x << " " << p.y;
  }
  // The error view u - (x + 2y) is zero to rounding, the gradient's norm is sqrt(5).
  g = Gmsh_Check(dir + "e.pos");
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_LT(fabs(g.View[0].Min), 1e-12);
  EXPECT_LT(fabs(g.View[0].Max), 1e-12);
  g = Gmsh_Check(dir + "g.pos");
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_NEAR(g.View[0].Min, sqrt(5.), 1e-10);
  EXPECT_NEAR(g.View[0].Max, sqrt(5.), 1e-10);
  EXPECT_NE(readFile(dir + "g.pos").find("\nVT("), std::string::npos);

  // The energy OnGlobal, then OnRegion appended with File >.
  std::vector<std::string> lines = linesOf(readFile(dir + "w.txt"));
  ASSERT_EQ(lines.size(), 2u) << readFile(dir + "w.txt");
  for(const std::string &l : lines) {
    std::vector<double> n = numbersOf(l);
    ASSERT_EQ(n.size(), 2u) << l;
    EXPECT_EQ(n[0], 0.);
    EXPECT_NEAR(n[1], 5., 1e-10);
  }

  // The real build writes the same bytes for this real problem.
  if(std::string(KESTRUM_ARITHMETIC) == "Complex") {
    std::string real = std::string(KESTRUM_EXECUTABLE) + "-real";
    std::string other = patchDir();
    std::string cmd = "cd '" + other + "' && OMPI_MCA_orte_tmpdir_base='" + other + "' '" + real +
                      "' patch -solve R -pos Map > out.txt 2>&1";
    ASSERT_EQ(system(cmd.c_str()), 0) << readFile(other + "out.txt");
    for(const char *file : {"u.pos", "e.pos", "g.pos", "w.txt"})
      EXPECT_EQ(readFile(dir + file), readFile(other + file)) << file;
  }
}

TEST(PostProgram, StoredSolutionsGiveSteps)
{
  GMSH_REQUIRED();
  std::string dir = patchDir();
  SolverRun r = run(dir, {"patch", "-solve", "RT"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  r = run(dir, {"patch", "-pos", "Map"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string text = readFile(dir + "u.pos");
  EXPECT_NE(text.find("\nTIME{0,0.5,1.5};\n};\n"), std::string::npos);
  std::vector<GmshProbe> probes = {{0, 0.25, 0.5, 0., {}}};
  GmshReport g = Gmsh_Check(dir + "u.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 3);
  ASSERT_EQ(probes[0].Values.size(), 3u) << g.Output;
  for(const std::vector<double> &v : probes[0].Values) EXPECT_NEAR(v[0], 1.25, 1e-9);
  // A table line holds the three steps after the last step's time.
  std::vector<double> n = numbersOf(linesOf(readFile(dir + "w.txt"))[0]);
  ASSERT_EQ(n.size(), 4u);
  EXPECT_EQ(n[0], 1.5);
  for(int k = 1; k < 4; k++) EXPECT_NEAR(n[k], 5., 1e-10);
}

TEST(PostProgram, ComplexSystemGivesTwoSteps)
{
  GMSH_REQUIRED();
  std::string dir = patchDir();
  SolverRun r = run(dir, {"patch", "-solve", "RC", "-pos", "Map"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(readFile(dir + "u.pos").find("\nTIME{0,1};\n};\n"), std::string::npos);
  std::vector<GmshProbe> probes = {{0, 0.25, 0.5, 0., {}}};
  GmshReport g = Gmsh_Check(dir + "u.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 2);
  ASSERT_EQ(probes[0].Values.size(), 2u) << g.Output;
  EXPECT_NEAR(probes[0].Values[0][0], 1.25, 1e-9);
  EXPECT_NEAR(probes[0].Values[1][0], 0., 1e-9);
  std::vector<double> n = numbersOf(linesOf(readFile(dir + "w.txt"))[0]);
  ASSERT_EQ(n.size(), 3u);
  EXPECT_NEAR(n[1], 5., 1e-10);
  EXPECT_EQ(n[2], 0.);
  // The frequency table starts with the system's frequency.
  r = run(dir, {"patch", "-pos", "Freq"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  n = numbersOf(readFile(dir + "wf.txt"));
  ASSERT_EQ(n.size(), 3u) << readFile(dir + "wf.txt");
  EXPECT_NEAR(n[0], 50., 1e-12);
  EXPECT_NEAR(n[1], 5., 1e-10);
}

TEST(PostProgram, BadInput)
{
  std::string dir = patchDir();
  SolverRun r = run(dir, {"patch", "-solve", "R", "-pos", "BadMethod"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Missing Integration method in PostProcesssing Quantity 'Bad'"), std::string::npos) << r.err;
  r = run(dir, {"patch", "-pos", "BadFile"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Unable to open file 'nodir/u.pos'"), std::string::npos) << r.err;
  r = run(dir, {"patch", "-pos", "Freq"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("FrequencyTable format not allowed (only one harmonic)"), std::string::npos) << r.err;
}

// The records "ST(" or "VT(" of a parsed view: 3 coordinates per node, then the values.
static std::vector<std::vector<double>> recordsOf(const std::string &text, const std::string &kind)
{
  std::vector<std::vector<double>> records;
  for(const std::string &l : linesOf(text)) {
    if(l.compare(0, kind.size(), kind) != 0) continue;
    std::string t = l.substr(kind.size());
    for(char &c : t)
      if(c == ',' || c == '(' || c == ')' || c == '{' || c == '}' || c == ';') c = ' ';
    records.push_back(numbersOf(t));
  }
  return records;
}

TEST(PostProgram, CoordinatesOnElements)
{
  std::string dir = patchDir();
  SolverRun r = run(dir, {"patch", "-solve", "R", "-pos", "Coord"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The nodes of the mesh file, read here.
  std::vector<std::vector<double>> nodes;
  std::vector<std::string> mesh = linesOf(readFile(dir + "patch.msh"));
  for(size_t i = 0; i < mesh.size(); i++)
    if(mesh[i] == "$Nodes")
      for(size_t j = i + 2; j < mesh.size() && mesh[j] != "$EndNodes"; j++) nodes.push_back(numbersOf(mesh[j]));
  ASSERT_EQ(nodes.size(), 20u);
  auto isNode = [&](const double *p) {
    for(const std::vector<double> &n : nodes)
      if(fabs(n[1] - p[0]) < 1e-14 && fabs(n[2] - p[1]) < 1e-14 && fabs(n[3] - p[2]) < 1e-14) return true;
    return false;
  };
  std::vector<std::vector<double>> v = recordsOf(readFile(dir + "xyz.pos"), "VT(");
  std::vector<std::vector<double>> x = recordsOf(readFile(dir + "x.pos"), "ST(");
  ASSERT_GT(v.size(), 0u);
  ASSERT_EQ(v.size(), x.size());
  for(size_t e = 0; e < v.size(); e++) {
    ASSERT_EQ(v[e].size(), 18u);  // three nodes, one vector each
    ASSERT_EQ(x[e].size(), 12u);
    for(int k = 0; k < 3; k++) {
      EXPECT_TRUE(isNode(&v[e][3 * k])) << "record " << e << " node " << k;
      for(int i = 0; i < 3; i++) EXPECT_NEAR(v[e][9 + 3 * k + i], v[e][3 * k + i], 1e-14) << e << " " << k;
      EXPECT_NEAR(x[e][9 + k], x[e][3 * k], 1e-14) << e << " " << k;
    }
  }
}

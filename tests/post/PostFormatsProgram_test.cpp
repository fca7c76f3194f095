// tests/post/PostFormatsProgram_test.cpp
// Whole runs of tests/data/post/formats/formats.pro on the unit square (square.msh): a complex
// system at 50 Hz gives the time samples of HarmonicToTime 8; both solver builds write the
// same bytes; ChangeOfCoordinates and NodeTable run through the program's own evaluator.
// 1.* HarmonicToTime 8 of x + j 2y: the samples Re(U e^{jwt}) at t = i / (7 x 50) in the
//     parsed view (read by gmsh) and the time table; the other build writes the same files;
// 2.* a real run: the moved points of ChangeOfCoordinates and the node table.
#include "GmshCheck.h"
#include "SolverRun.h"

#include <cmath>
#include <string>
#include <vector>

static std::string formatsDir()
{
  std::string dir = fixtureDir(std::string(KESTRUM_TEST_DATA) + "/post/formats");
  std::string cmd = "cp '" + std::string(KESTRUM_TEST_DATA) + "/geometry/square.msh' '" + dir + "/formats.msh'";
  if(system(cmd.c_str()) != 0) abort();
  return dir + "/";
}

static SolverRun runWith(const std::string &program, const std::string &dir, const std::vector<std::string> &args)
{
  RunSetup s;
  s.args = args;
  return runProgram(program, dir, s);
}

static std::vector<double> numbersOf(const std::string &line)
{
  std::istringstream s(line);
  std::vector<double> n;
  for(double d; s >> d;) n.push_back(d);
  return n;
}

static double timeValue(double x, double y, int i)
{
  double wt = 2 * M_PI * 50 * i / (7. * 50.);
  return x * cos(wt) - 2 * y * sin(wt);
}

TEST(FormatsProgram, HarmonicToTimeInBothBuilds)
{
  GMSH_REQUIRED();
  std::string dir = formatsDir();
  SolverRun r = runWith(KESTRUM_EXECUTABLE, dir, {"formats", "-solve", "Complex", "-pos", "Samples"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<GmshProbe> probes = {{0, 0.3, 0.6, 0., {}}, {0, 0.8, 0.1, 0., {}}};
  GmshReport g = Gmsh_Check(dir + "c.pos", &probes);
  ASSERT_EQ(g.Status, 0) << g.Output;
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 8);
  EXPECT_NE(readFile(dir + "c.pos").find("\nTIME{0,0,0,0,0,0,0,0};\n};\n"), std::string::npos);
  for(const GmshProbe &p : probes) {
    ASSERT_EQ(p.Values.size(), 8u) << g.Output;
    for(int i = 0; i < 8; i++) EXPECT_NEAR(p.Values[i][0], timeValue(p.x, p.y, i), 1e-9) << i;
  }
  int samples = 0;
  for(const std::string &line : linesOf(readFile(dir + "c.txt"))) {
    std::vector<double> n = numbersOf(line);
    if(n.empty()) continue;
    ASSERT_EQ(n.size(), 14u) << line;
    int i = (int)lround(n[1] * 350.);
    EXPECT_NEAR(n[1], i / 350., 1e-15);
    for(int j = 0; j < 3; j++) EXPECT_NEAR(n[11 + j], timeValue(n[2 + 3 * j], n[3 + 3 * j], i), 1e-12);
    samples++;
  }
  EXPECT_EQ(samples, 14 * 8);

  // The real build writes the same bytes in every file (checked once, from the complex one).
  if(std::string(KESTRUM_ARITHMETIC) != "Complex") return;
  std::string other = formatsDir();
  SolverRun o = runWith(std::string(KESTRUM_EXECUTABLE) + "-real", other,
                        {"formats", "-solve", "Complex", "-pos", "Samples"});
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  for(const char *file : {"c.pos", "c.txt", "c.gp", "ctable.txt", "C.txt", "Ctime.txt"}) {
    EXPECT_FALSE(readFile(dir + file).empty()) << file;
    EXPECT_EQ(readFile(dir + file), readFile(other + file)) << file;
  }
}

TEST(FormatsProgram, ChangesAndNodeTableInARun)
{
  std::string dir = formatsDir();
  SolverRun r = runWith(KESTRUM_EXECUTABLE, dir, {"formats", "-solve", "Real", "-pos", "Changes", "Nodes"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> plain = linesOf(readFile(dir + "plain.txt"));
  std::vector<std::string> moved = linesOf(readFile(dir + "moved.txt"));
  ASSERT_EQ(plain.size(), 14u);
  ASSERT_EQ(moved.size(), plain.size());
  for(size_t k = 0; k < plain.size(); k++) {
    std::vector<double> p = numbersOf(plain[k]), m = numbersOf(moved[k]);
    ASSERT_EQ(m.size(), p.size());
    // x doubled (to the 16 digits written), the rest as it was
    for(size_t c = 0; c < p.size(); c++)
      EXPECT_NEAR(m[c], c >= 2 && c < 11 && (c - 2) % 3 == 0 ? 2 * p[c] : p[c], 1e-15) << c;
  }
  std::vector<std::string> nodes = linesOf(readFile(dir + "nodes.txt"));
  ASSERT_EQ(nodes.size(), 13u);
  EXPECT_EQ(nodes[0], "12");
  for(int k = 1; k <= 12; k++) EXPECT_EQ((int)numbersOf(nodes[k])[0], k);
}

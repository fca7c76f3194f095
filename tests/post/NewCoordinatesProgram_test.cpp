// tests/post/NewCoordinatesProgram_test.cpp
// The solver moves the mesh of the P1 patch (tests/data/post/patch.msh) through NewCoordinates
// (tests/data/post/newcoord/newcoord.pro); meshio, an independent reader, reads the moved mesh.
// 1.* a print of XYZ[] + Vector[0.1 * Y[], 0, 0]: the moved mesh has the input's nodes and
//     cells, each node at (x + 0.1 y, y, z) to 1e-12, from a parsed view, from a mesh-based
//     view (-v2) and from a file of two prints (File >>, the last one moves); the two views
//     read before (view 0: 2x + 3y, the last view: x - y) give the same values at a point
//     after the move;
// 2.* bad input: a print on the boundary lines (no vector at the inner nodes), a scalar view,
//     a target in a missing folder (each status 1), a print without File (a warning); the
//     earlier mesh file stays byte for byte and no temporary is left.
#include "MeshioCheck.h"
#include "SolverRun.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

static std::string dataPath(const std::string &name) { return std::string(KESTRUM_TEST_DATA) + "/post/" + name; }

// A working directory holding the problem, its two views and the patch mesh.
static std::string newcoordDir()
{
  std::string dir = workDir();
  std::string cmd = "cp '" + dataPath("newcoord") + "/'* '" + dataPath("patch.msh") + "' '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  return dir + "/";
}

static SolverRun run(const std::string &dir, const std::vector<std::string> &extra)
{
  RunSetup s;
  s.args = {"newcoord", "-msh", "patch.msh", "-solve", "R"};
  s.args.insert(s.args.end(), extra.begin(), extra.end());
  return runSolver(dir, s);
}

// The numbers of each line of a table, in order (the solver's own headers are not seen here).
static std::vector<std::vector<double>> numbersByLine(const std::string &text)
{
  std::vector<std::vector<double>> lines;
  for(const std::string &l : linesOf(text)) {
    std::istringstream s(l);
    std::vector<double> n;
    for(double d; s >> d;) n.push_back(d);
    lines.push_back(n);
  }
  return lines;
}

// One line of the meshio listing: "p" or "c <type> <physical> <geometrical>", then the
// coordinates of its nodes.
struct MeshRecord {
  std::string Kind;
  std::vector<double> Xyz;
};

static std::vector<MeshRecord> recordsOf(const std::string &listing)
{
  std::vector<MeshRecord> records;
  std::istringstream s(listing);
  for(std::string line; std::getline(s, line);) {
    std::istringstream l(line);
    MeshRecord r;
    l >> r.Kind;
    if(r.Kind == "c")
      for(int i = 0; i < 3; i++) {
        std::string w;
        l >> w;
        r.Kind += " " + w;
      }
    for(double d; l >> d;) r.Xyz.push_back(d);
    records.push_back(r);
  }
  return records;
}

// Every record of Expected matches one record of Moved, of the same kind, each coordinate
// within Tolerance.
static void expectMatched(const std::vector<MeshRecord> &Expected, const std::vector<MeshRecord> &Moved,
                          double Tolerance)
{
  ASSERT_EQ(Expected.size(), Moved.size());
  std::vector<bool> used(Moved.size(), false);
  for(const MeshRecord &e : Expected) {
    size_t k = 0;
    for(; k < Moved.size(); k++) {
      if(used[k] || Moved[k].Kind != e.Kind || Moved[k].Xyz.size() != e.Xyz.size()) continue;
      bool close = true;
      for(size_t i = 0; i < e.Xyz.size() && close; i++) close = fabs(Moved[k].Xyz[i] - e.Xyz[i]) <= Tolerance;
      if(close) break;
    }
    if(k == Moved.size()) {
      std::ostringstream s;
      for(double d : e.Xyz) s << " " << d;
      ADD_FAILURE() << "no moved record for " << e.Kind << s.str();
      return;
    }
    used[k] = true;
  }
}

static int countOf(const std::vector<MeshRecord> &records, const std::string &kind)
{
  int n = 0;
  for(const MeshRecord &r : records) n += r.Kind.compare(0, kind.size(), kind) == 0;
  return n;
}

// 1.*
TEST(NewCoordinatesProgram, MovesThePatch)
{
  struct {
    const char *Name;
    std::vector<std::string> Args;
    const char *View;        // the file the print wrote
    const char *ViewStart;   // how that file begins
  } rows[] = {
    {"1.parsed-view", {"-pos", "Move"}, "shift.pos", "View \"shift\""},
    {"1.mesh-based-view", {"-pos", "Move", "-v2"}, "shift.pos", "$MeshFormat"},
    {"1.last-of-two-prints", {"-pos", "Appended"}, "both.pos", "View \"same\""},
  };
  std::vector<MeshRecord> input = recordsOf(Meshio_Mesh(dataPath("patch.msh")));
  ASSERT_EQ(countOf(input, "p"), 20);
  std::vector<MeshRecord> expected = input;
  for(MeshRecord &r : expected)
    for(size_t i = 0; i + 2 < r.Xyz.size(); i += 3) r.Xyz[i] += 0.1 * r.Xyz[i + 1];
  for(const auto &c : rows) {
    SCOPED_TRACE(c.Name);
    std::string dir = newcoordDir();
    SolverRun r = run(dir, c.Args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Wrote new coordinates in file moved.msh"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(dir + c.View).compare(0, strlen(c.ViewStart), c.ViewStart), 0);
    std::vector<MeshRecord> moved = recordsOf(Meshio_Mesh(dir + "moved.msh"));
    EXPECT_EQ(countOf(moved, "p"), countOf(input, "p"));
    EXPECT_EQ(countOf(moved, "c triangle"), countOf(input, "c triangle"));
    EXPECT_EQ(countOf(moved, "c line"), countOf(input, "c line"));
    expectMatched(expected, moved, 1e-12);
    if(std::string(c.View) == "both.pos") continue;
    // f = 2x + 3y from view 0 and g = x - y from the last view at (0.3, 0.6), before and after
    for(const char *file : {"before.txt", "after.txt"}) {
      std::vector<std::vector<double>> lines = numbersByLine(readFile(dir + file));
      ASSERT_EQ(lines.size(), 2u) << file << "\n" << readFile(dir + file);
      ASSERT_FALSE(lines[0].empty() || lines[1].empty()) << file;
      EXPECT_NEAR(lines[0].back(), 2 * 0.3 + 3 * 0.6, 1e-12) << file;
      EXPECT_NEAR(lines[1].back(), 0.3 - 0.6, 1e-12) << file;
    }
  }
}

// The numbers of "(x,y,z)" after Start in Text; empty when absent.
static std::vector<double> pointAfter(const std::string &Text, const std::string &Start)
{
  size_t at = Text.find(Start);
  std::vector<double> p(3);
  if(at == std::string::npos || sscanf(Text.c_str() + at + Start.size(), "%lf,%lf,%lf", &p[0], &p[1], &p[2]) != 3)
    return {};
  return p;
}

// 2.*
TEST(NewCoordinatesProgram, BadInput)
{
  const std::string missing = "Did not find new coordinate Vector at point (";
  struct {
    const char *Name;
    const char *PostOperation;
    int Status;
    const char *Text;
    bool InnerPoint;  // the point named lies inside the square
  } rows[] = {
    {"2.boundary-lines", "Uncovered", 1, ") from file edge.pos", true},
    {"2.scalar-view", "Scalar", 1, ") from file u.pos", false},
    {"2.missing-folder", "NoDirectory", 1, "Error   : Unable to open file 'nodir/moved.msh'", false},
    {"2.no-file", "NoFile", 0, "Warning : NewCoordinates needs a File (ignored)", false},
  };
  const std::string earlier = "an earlier mesh\n";
  for(const auto &c : rows) {
    SCOPED_TRACE(c.Name);
    std::string dir = newcoordDir();
    { std::ofstream(dir + "moved.msh") << earlier; }
    SolverRun r = run(dir, {"-pos", c.PostOperation});
    std::string all = r.out + r.err;
    EXPECT_EQ(r.status, c.Status) << all;
    EXPECT_NE(all.find(c.Text), std::string::npos) << all;
    if(c.Text[0] == ')') {
      std::vector<double> p = pointAfter(all, missing);
      ASSERT_EQ(p.size(), 3u) << all;
      if(c.InnerPoint) {
        EXPECT_TRUE(p[0] > 0 && p[0] < 1 && p[1] > 0 && p[1] < 1) << all;
      }
    }
    EXPECT_EQ(all.find("Wrote new coordinates"), std::string::npos) << all;
    EXPECT_EQ(readFile(dir + "moved.msh"), earlier);
    // nothing beside it: no temporary, no folder made for the target
    std::string cmd = "cd '" + dir + "' && ls -a | grep -c moved > count.txt";
    if(system(cmd.c_str())) {}
    EXPECT_EQ(readFile(dir + "count.txt"), "1\n");
    EXPECT_NE(system(("test -e '" + dir + "nodir'").c_str()), 0);
  }
}

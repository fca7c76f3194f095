// tests/post/PostProgram_test.cpp
// The solver program solves the P1 patch problem of tests/data/post/patch.pro (u = x + 2y on
// the boundary of the unit square, exact for linear elements) and post-processes it; the
// mesher program reads the views back.
// 1.* the static solve: the announced file names, u, its error and its gradient against the
//     exact field, the energy |grad u|^2 = 5 in the tables; both builds write the same bytes;
// 2.* -pos alone on a stored result: three saved solutions give three steps and their times;
//     a complex system gives two steps;
// 3.* bad input: an integral without integration method, an unopenable output file, a
//     frequency table of a real system, a plane of collinear points (a warning only), a
//     cumulative or a non-constant swept argument, a region group as a tree, a line through
//     second-order tetrahedra;
// 4.* the coordinate functions on elements: XYZ[] and CompX[XYZ[]] printed on the elements
//     give the coordinates of the mesh nodes they are printed at;
// 5.* prints located in the patch: the points of a line against x + 2y and the mesher's own
//     probe of the element view, the boundary nodes, the edges of a spanning tree (V - 1, no
//     cycle), an integral quantity at a point (both builds), a global quantity against its
//     Dof in the result file.
#include "GmshCheck.h"
#include "SolverRun.h"
#include "Legacy/MshTextReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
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

// Each row runs in the same directory, in order: the first solves the patch, the last meshes
// another problem's mesh. A warning ends its print only: the run goes on and succeeds.
TEST(PostProgram, BadInput)
{
  std::string dir = patchDir();
  ASSERT_TRUE(meshFromGeo(dataPath("cube-order2.geo"), dir, "cube-order2.msh")) << readFile(dir + ".gmsh.log");
  struct { const char *Name; std::vector<std::string> Args; int Status; const char *Text; } rows[] = {
    {"3.no-method", {"patch", "-solve", "R", "-pos", "BadMethod"}, 1,
     "Missing Integration method in PostProcesssing Quantity 'Bad'"},
    {"3.unopenable", {"patch", "-pos", "BadFile"}, 1, "Unable to open file 'nodir/u.pos'"},
    {"3.frequency-table", {"patch", "-pos", "Freq"}, 1, "FrequencyTable format not allowed (only one harmonic)"},
    {"3.collinear-plane", {"patch", "-pos", "BadPlane"}, 0, "Warning : Bad plane (null normal)"},
    {"3.off-the-mesh", {"patch", "-solve", "R", "-pos", "OffMesh"}, 0,
     "Warning : 2 of the 5 points of the print of 'u' are in no element of the mesh: their value is 0"},
    {"3.cumulative-sweep", {"patch", "-pos", "BadSweep"}, 1,
     "Cumulative PostProcessing Quantity in PrintWithArgument not done"},
    {"3.variable-argument", {"patch", "-pos", "BadArgument"}, 1, "Argument 'kv' of WithArgument is not a constant"},
    {"3.region-group", {"patch", "-pos", "BadGroup"}, 1, "Print function not implemented for this kind of Group"},
    {"3.second-order", {"patch", "-msh", "cube-order2.msh", "-solve", "Empty", "-pos", "SecondOrder"}, 1,
     "Unknown type of element in xyz2uvwInAnElement"},
  };
  for(const auto &c : rows) {
    SCOPED_TRACE(c.Name);
    SolverRun r = run(dir, c.Args);
    EXPECT_EQ(r.status, c.Status) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.Text), std::string::npos) << r.out << r.err;
  }
  // the plane of three collinear points: no record written
  EXPECT_EQ(readFile(dir + "plane.txt"), "");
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
  // The nodes of the mesh file: number and coordinates.
  std::vector<std::vector<double>> nodes;
  for(const Msh_Node &n : Msh_ReadMesh(dir + "patch.msh").Nodes)
    nodes.push_back({(double)n.Num, n.X[0], n.X[1], n.X[2]});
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

// The triangles (node numbers) of physical region Region of a mesh file.
static std::vector<std::array<int, 3>> trianglesOf(const std::string &path, int region)
{
  std::vector<std::array<int, 3>> triangles;
  for(const Msh_Element &e : Msh_ReadMesh(path).Elements)
    if(e.Type == 2 && e.Physical == region && e.Nodes.size() >= 3)
      triangles.push_back({e.Nodes[0], e.Nodes[1], e.Nodes[2]});
  return triangles;
}

TEST(PostProgram, PrintsLocatedInThePatch)
{
  GMSH_REQUIRED();
  std::string dir = patchDir();
  SolverRun r = run(dir, {"patch", "-solve", "R", "-pos", "Line"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  Msh_Nodes nodes = Msh_ReadNodes(dir + "patch.msh");
  ASSERT_EQ(nodes.size(), 20u);

  // OnLine {0,0,0}{1,1,0} in 10 divisions: 11 points
  std::vector<std::string> lines = linesOf(readFile(dir + "line.txt"));
  ASSERT_EQ(lines.size(), 11u) << readFile(dir + "line.txt");
  std::vector<GmshProbe> probes;
  for(int i = 0; i <= 10; i++) probes.push_back({0, i / 10., i / 10., 0., {}});
  GmshReport g = Gmsh_Check(dir + "u.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  for(int i = 0; i <= 10; i++) {
    SCOPED_TRACE(i);
    std::vector<double> n = numbersOf(lines[i]);
    ASSERT_EQ(n.size(), 9u) << lines[i];
    EXPECT_EQ(n[0], 15);
    EXPECT_GT(n[1], 0);  // the element that holds the point
    EXPECT_NEAR(n[2], i / 10., 1e-15);
    EXPECT_NEAR(n[3], i / 10., 1e-15);
    EXPECT_NEAR(n[8], 3 * i / 10., 1e-12);
    ASSERT_EQ(probes[i].Values.size(), 1u) << g.Output;
    EXPECT_NEAR(n[8], probes[i].Values[0][0], 1e-12);
  }

  // OnRegion NodesOf[Boundary]: one line per node, by node number
  std::set<int> boundary = Msh_LineNodesOfRegion(dir + "patch.msh", 2);
  lines = linesOf(readFile(dir + "nodes.txt"));
  ASSERT_EQ(lines.size(), boundary.size()) << readFile(dir + "nodes.txt");
  size_t k = 0;
  for(int num : boundary) {
    std::vector<double> n = numbersOf(lines[k++]);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0], 0.);
    EXPECT_NEAR(n[1], nodes[num][0] + 2 * nodes[num][1], 1e-12) << "node " << num;
  }

  // PrintGroup of EdgesOfTreeIn[Domain] on the triangles: each tree edge once per triangle
  // holding it, between its two nodes, with its signed number (the sign follows the nodes'
  // order); the distinct edges span the 20 nodes without a cycle.
  auto nodeAt = [&](const double *p) {
    for(const auto &n : nodes)
      if(fabs(n.second[0] - p[0]) < 1e-13 && fabs(n.second[1] - p[1]) < 1e-13 && fabs(n.second[2] - p[2]) < 1e-13)
        return n.first;
    return 0;
  };
  std::vector<std::array<int, 3>> triangles = trianglesOf(dir + "patch.msh", 1);
  ASSERT_FALSE(triangles.empty());
  std::map<int, std::pair<int, int>> edge;  // |number| -> nodes, in the order of positive sign
  std::map<int, int> records;
  for(const std::vector<double> &rec : recordsOf(readFile(dir + "tree.pos"), "SL(")) {
    ASSERT_EQ(rec.size(), 8u);
    EXPECT_EQ(rec[6], rec[7]);
    int num = (int)rec[6], a = nodeAt(&rec[0]), b = nodeAt(&rec[3]);
    ASSERT_NE(num, 0);
    ASSERT_TRUE(a && b && a != b);
    std::pair<int, int> positive = num > 0 ? std::make_pair(a, b) : std::make_pair(b, a);
    if(edge.count(abs(num))) {
      EXPECT_EQ(edge[abs(num)], positive) << "edge " << num;
    }
    edge[abs(num)] = positive;
    records[abs(num)]++;
  }
  EXPECT_EQ(edge.size(), nodes.size() - 1);
  g = Gmsh_Check(dir + "tree.pos");
  EXPECT_EQ(g.Views, 1) << g.Output;
  std::map<int, int> parent;
  for(const auto &n : nodes) parent[n.first] = n.first;
  std::function<int(int)> root = [&](int x) { return parent[x] == x ? x : parent[x] = root(parent[x]); };
  for(const auto &e : edge) {
    int a = root(e.second.first), b = root(e.second.second);
    EXPECT_NE(a, b) << "edge " << e.first << " closes a cycle";
    parent[a] = b;
    int holders = 0;
    for(const std::array<int, 3> &t : triangles)
      holders += std::count(t.begin(), t.end(), e.second.first) && std::count(t.begin(), t.end(), e.second.second);
    EXPECT_EQ(records[e.first], holders) << "edge " << e.first;
  }

  // The integral of x u = x (x + 2y) over the patch is 5/6, printed at any point of it.
  std::vector<double> n = numbersOf(readFile(dir + "k.txt"));
  ASSERT_EQ(n.size(), 9u) << readFile(dir + "k.txt");
  EXPECT_NEAR(n[8], 5. / 6., 1e-12);

  // The global quantity of the region printed OnRegion is the Dof of the result file: the
  // mean of x + 2y over the unit square, 3/2.
  r = run(dir, {"patch", "-solve", "RC1", "-pos", "Global"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  n = numbersOf(readFile(dir + "c.txt"));
  ASSERT_EQ(n.size(), 2u) << readFile(dir + "c.txt");
  std::vector<std::string> res = linesOf(readFile(dir + "patch.res"));
  size_t at = std::find(res.begin(), res.end(), "$Solution  /* DofData #0 */") - res.begin();
  ASSERT_LT(at + 2, res.size()) << readFile(dir + "patch.res");
  std::vector<double> dof = numbersOf(res[at + 2]);
  ASSERT_FALSE(dof.empty());
  EXPECT_EQ(n[1], dof[0]);
  EXPECT_NEAR(dof[0], 1.5, 1e-12);
}

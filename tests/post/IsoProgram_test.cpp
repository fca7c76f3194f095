// tests/post/IsoProgram_test.cpp
// Iso values printed by the solver program on exact fields of the coordinates
// (tests/data/post/iso/iso.pro) over the unit cube and square meshes of tests/data/geometry
// and a square of quadrangles; the views are read back by gmsh, the Gnuplot file by gnuplot.
// 1.* sections of x + y + z in the unit cube: tetrahedra whole and split, hexahedra cut into
//     tetrahedra: the exact areas, the levels at every node of each piece;
// 2.* level lines of the unit square: x + y on triangles and on quadrangles cut into
//     triangles (exact lengths), the values of Iso 5 and Iso 1 on x, the Gnuplot file with
//     one data set per iso value;
// 3.* bad input: hexahedra or quadrangles not cut, too many iso values, a vector, two time
//     steps.
#include "GmshCheck.h"
#include "SolverRun.h"
#include "Legacy/MshTextReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

typedef std::array<double, 3> Point3;

// A working directory with the problem, the quadrangle mesh made there and the meshes of the
// unit square and cube.
static std::string isoDir()
{
  std::string dir = fixtureDir(std::string(KESTRUM_TEST_DATA) + "/post/iso") + "/";
  std::string geometry = std::string(KESTRUM_TEST_DATA) + "/geometry/";
  std::string cmd = "cp '" + geometry + "box-tet.msh' '" + geometry + "box-hex.msh' '" + geometry +
                    "square.msh' '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

static std::vector<double> numbersOf(std::string text)
{
  for(char &c : text)
    if(c == ',' || c == '(' || c == ')' || c == '{' || c == '}' || c == ';') c = ' ';
  std::istringstream s(text);
  std::vector<double> n;
  for(double d; s >> d;) n.push_back(d);
  return n;
}

// The node coordinates of an MSH 2.2 text mesh, in file order.
static std::vector<Point3> meshNodes(const std::string &file)
{
  std::vector<Point3> nodes;
  for(const Msh_Node &n : Msh_ReadMesh(file).Nodes) nodes.push_back(n.X);
  return nodes;
}

struct Record {
  char Shape;
  std::vector<Point3> Nodes;
  std::vector<double> Values;
};

// The scalar records of a parsed view.
static std::vector<Record> recordsOf(const std::string &text)
{
  std::vector<Record> records;
  for(const std::string &l : linesOf(text)) {
    if(l.size() < 3 || l[0] != 'S' || l[2] != '(') continue;
    size_t brace = l.find('{');
    std::vector<double> c = numbersOf(l.substr(3, brace - 3)), v = numbersOf(l.substr(brace));
    Record r{l[1], {}, v};
    for(size_t k = 0; k + 2 < c.size(); k += 3) r.Nodes.push_back({c[k], c[k + 1], c[k + 2]});
    records.push_back(r);
  }
  return records;
}

static Point3 sub(const Point3 &a, const Point3 &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
static double norm(const Point3 &a) { return sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
static double triangleArea(const Point3 &a, const Point3 &b, const Point3 &c)
{
  Point3 u = sub(b, a), v = sub(c, a);
  return 0.5 * norm({u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]});
}
// The length of a segment, or the area of a convex polygon as a fan from node 0.
static double measure(const std::vector<Point3> &p)
{
  if(p.size() == 2) return norm(sub(p[1], p[0]));
  double a = 0.;
  for(size_t k = 1; k + 1 < p.size(); k++) a += triangleArea(p[0], p[k], p[k + 1]);
  return a;
}

// Whether a quadrangle's diagonals cross: a convex one's do, a bow-tie's do not.
static bool diagonalsCross(const std::vector<Point3> &q)
{
  // The diagonals' halves (0,2) with 1 and 3 on opposite sides, and the same for (1,3).
  auto side = [](const Point3 &a, const Point3 &b, const Point3 &p, const Point3 &n) {
    Point3 u = sub(b, a), v = sub(p, a);
    Point3 c = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return c[0] * n[0] + c[1] * n[1] + c[2] * n[2];
  };
  Point3 u = sub(q[2], q[0]), v = sub(q[3], q[1]);
  Point3 n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return side(q[0], q[2], q[1], n) * side(q[0], q[2], q[3], n) <= 0 &&
         side(q[1], q[3], q[0], n) * side(q[1], q[3], q[2], n) <= 0;
}

static double cubeSection(double c)
{
  double s = sqrt(3.) / 2;
  if(c <= 1) return s * c * c;
  if(c <= 2) return s * (c * c - 3 * (c - 1) * (c - 1));
  return s * (3 - c) * (3 - c);
}

TEST(IsoProgram, SectionsOfTheUnitCube)
{
  GMSH_REQUIRED();
  std::string dir = isoDir();
  struct { const char *Name, *Mesh, *Operation, *File; bool Quadrangles; } cases[] = {
    {"1.tetrahedra", "box-tet.msh", "Whole", "s.pos", true},
    {"1.tetrahedra-split", "box-tet.msh", "Split", "split.pos", false},
    {"1.hexahedra-into-tetrahedra", "box-hex.msh", "Split", "split.pos", false},
  };
  const std::vector<double> levels = {0.5, 1, 1.5, 2, 2.5};
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    SolverRun r = runIn(dir, {"iso", "-msh", c.Mesh, "-solve", "Empty", "-pos", c.Operation});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The levels that pass through mesh nodes: there a tetrahedron with nodes on both sides
    // counts five cut points and gives no piece, so only the other levels are whole sections.
    std::set<double> throughNodes;
    for(const Point3 &p : meshNodes(dir + c.Mesh))
      if(std::count(levels.begin(), levels.end(), p[0] + p[1] + p[2])) throughNodes.insert(p[0] + p[1] + p[2]);
    std::map<double, double> area;
    std::set<char> shapes;
    for(const Record &rec : recordsOf(readFile(dir + c.File))) {
      shapes.insert(rec.Shape);
      ASSERT_EQ(rec.Values.size(), rec.Nodes.size());
      for(double v : rec.Values) ASSERT_EQ(v, rec.Values[0]);
      ASSERT_TRUE(std::count(levels.begin(), levels.end(), rec.Values[0])) << rec.Values[0];
      for(const Point3 &p : rec.Nodes) EXPECT_NEAR(p[0] + p[1] + p[2], rec.Values[0], 1e-12);
      if(rec.Shape == 'Q') {
        EXPECT_TRUE(diagonalsCross(rec.Nodes));
      }
      area[rec.Values[0]] += measure(rec.Nodes);
    }
    EXPECT_EQ(shapes, c.Quadrangles ? std::set<char>({'T', 'Q'}) : std::set<char>({'T'}));
    for(double v : levels) {
      if(throughNodes.count(v)) {
        EXPECT_LT(area[v], cubeSection(v)) << v;
      }
      else
        EXPECT_NEAR(area[v], cubeSection(v), 1e-12) << v;
    }
    EXPECT_GE(levels.size() - throughNodes.size(), 3u);
    GmshReport g = Gmsh_Check(dir + c.File);
    ASSERT_EQ(g.Status, 0) << g.Output;
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, 1);
    EXPECT_EQ(g.View[0].Min, 0.5);
    EXPECT_EQ(g.View[0].Max, 2.5);
  }
}

// The Table rows of the level lines of x + y: per level, the total length.
static std::map<double, double> lineLengths(const std::string &text)
{
  std::map<double, double> length;
  for(const std::string &l : linesOf(text)) {
    std::vector<double> n = numbersOf(l);
    EXPECT_EQ(n.size(), 13u) << l;  // type, element, two nodes, three zeros, two values
    if(n.size() != 13u) continue;
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[11], n[12]);
    for(int k : {2, 5}) EXPECT_NEAR(n[k] + n[k + 1], n[11], 1e-12);
    length[n[11]] += norm(sub({n[2], n[3], n[4]}, {n[5], n[6], n[7]}));
  }
  return length;
}

TEST(IsoProgram, LevelLinesOfTheUnitSquare)
{
  GMSH_REQUIRED();
  std::string dir = isoDir();
  const std::vector<double> levels = {0.3, 0.6, 1.2, 1.65};  // through no node of either mesh
  for(const char *mesh : {"square.msh", "quad.msh"}) {
    SCOPED_TRACE(mesh);
    SolverRun r = runIn(dir, {"iso", "-msh", mesh, "-solve", "Empty", "-pos", std::string(mesh) == "quad.msh" ? "QuadSplit" : "Lines"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for(const Point3 &p : meshNodes(dir + mesh)) ASSERT_FALSE(std::count(levels.begin(), levels.end(), p[0] + p[1]));
    std::map<double, double> length = lineLengths(readFile(dir + "xy.txt"));
    ASSERT_EQ(length.size(), levels.size()) << readFile(dir + "xy.txt");
    for(double c : levels) EXPECT_NEAR(length[c], sqrt(2.) * (c <= 1 ? c : 2 - c), 1e-12) << c;
  }
  // Iso 5 on x over [0, 1]: the five values, ends included (lines of length zero at the
  // extreme nodes); Iso 1: the middle, the line x = 1/2 across the square.
  struct { const char *File; std::set<double> Values; } counts[] = {
    {"x5.pos", {0, 0.25, 0.5, 0.75, 1}},
    {"x1.pos", {0.5}},
  };
  for(const auto &c : counts) {
    SCOPED_TRACE(c.File);
    std::set<double> values;
    double middle = 0.;
    for(const Record &rec : recordsOf(readFile(dir + c.File))) {
      EXPECT_EQ(rec.Shape, 'L');
      values.insert(rec.Values.begin(), rec.Values.end());
      if(rec.Values[0] == 0.5) middle += measure(rec.Nodes);
    }
    EXPECT_EQ(values, c.Values);
    EXPECT_NEAR(middle, 1., 1e-12);
    GmshReport g = Gmsh_Check(dir + c.File);
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Min, *c.Values.begin());
    EXPECT_EQ(g.View[0].Max, *c.Values.rbegin());
  }
}

// gnuplot's reading of one data set (the lines between double empty lines) and one column.
struct GnuplotStats {
  int Status = -1, Records = -1;
  double Min = NAN, Max = NAN;
  std::string Output;
};

static GnuplotStats gnuplotStats(const std::string &dir, const std::string &file, int index, int column)
{
  GnuplotStats s;
  std::string script = dir + "stats.gp", result = dir + "stats.txt", log = dir + "stats.log";
  std::ofstream(script) << "stats '" << dir + file << "' index " << index << " using " << column
                        << " nooutput\nset print '" << result << "'\nprint STATS_records, STATS_min, STATS_max\n";
  std::string cmd = "gnuplot '" + script + "' > '" + log + "' 2>&1";
  int status = system(cmd.c_str());
  s.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  s.Output = readFile(log);
  std::ifstream in(result);
  in >> s.Records >> s.Min >> s.Max;
  return s;
}

// Gnuplot: the range line after the header, then one data set per iso value (each list ends
// with an empty line after its pieces' own): gnuplot finds in set j only the value j.
TEST(IsoProgram, GnuplotOneDataSetPerValue)
{
  ASSERT_EQ(system("command -v gnuplot > /dev/null 2>&1"), 0) << "the gnuplot program (package gnuplot-nox) is required";
  std::string dir = isoDir();
  SolverRun r = runIn(dir, {"iso", "-msh", "square.msh", "-solve", "Empty", "-pos", "Gnuplot"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string text = readFile(dir + "x5.dat");
  EXPECT_NE(text.find("\n# NbIso = 5, Min = 0, Max = 1\n"), std::string::npos) << text;
  std::vector<std::string> lines = linesOf(text);
  int pieces = 0, lists = 0;
  for(size_t i = 0; i < lines.size(); i++) {
    if(!lines[i].empty() && lines[i][0] != '#') {
      EXPECT_EQ(numbersOf(lines[i]).size(), 9u) << lines[i];
      if(i + 1 < lines.size() && lines[i + 1].empty()) pieces++;
    }
    if(i > 0 && lines[i].empty() && lines[i - 1].empty()) lists++;
  }
  EXPECT_EQ(lists, 5);
  const double values[5] = {0, 0.25, 0.5, 0.75, 1};
  int records = 0;
  for(int j = 0; j < 5; j++) {
    SCOPED_TRACE(j);
    GnuplotStats s = gnuplotStats(dir, "x5.dat", j, 9);
    ASSERT_EQ(s.Status, 0) << s.Output;
    EXPECT_GT(s.Records, 0);
    EXPECT_EQ(s.Records % 2, 0);  // two node lines per line piece
    EXPECT_EQ(s.Min, values[j]);
    EXPECT_EQ(s.Max, values[j]);
    records += s.Records;
  }
  EXPECT_EQ(records, 2 * pieces);
}

TEST(IsoProgram, BadInput)
{
  std::string dir = isoDir();
  struct { const char *Name; std::vector<std::string> Args; const char *Text; } rows[] = {
    {"3.hexahedra", {"iso", "-msh", "box-hex.msh", "-solve", "Empty", "-pos", "Whole"},
     "Iso computation not done for this type of element"},
    {"3.quadrangles", {"iso", "-msh", "quad.msh", "-solve", "Empty", "-pos", "QuadWhole"},
     "Iso computation not done for this type of element"},
    {"3.too-many", {"iso", "-msh", "square.msh", "-solve", "Empty", "-pos", "TooMany"}, "Too many Iso values"},
    {"3.vector", {"iso", "-msh", "square.msh", "-solve", "Empty", "-pos", "Vector"},
     "Non scalar Element 1 in contour creation"},
  };
  for(const auto &c : rows) {
    SCOPED_TRACE(c.Name);
    expectFailure(runIn(dir, c.Args), c.Text);
  }
  // two saved solutions read back: two time steps
  SolverRun r = runIn(dir, {"iso", "-msh", "square.msh", "-solve", "Two"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectFailure(runIn(dir, {"iso", "-msh", "square.msh", "-pos", "Steps"}),
                "Contour creation not allowed for multiple time steps");
}

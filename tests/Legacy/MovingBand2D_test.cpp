// tests/Legacy/MovingBand2D_test.cpp: the 2-D moving band from the command line between two
// concentric regular polygons, its triangles read back through gmsh and a reader of our own.
// 1.* the band tiles the ring: its area is the difference of the polygon areas at ten
//     rotation angles, with the reserved element numbers; 2.* periodicity; 3.* the errors and
//     warnings of bad contours and a second initialisation.
#include "MshTextReader.h"
#include "SolverRun.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

static const double Pi = 3.14159265358979323846;

static std::string dataPath(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/tests/data/Legacy/band/" + name;
}

static std::string setUp(const std::vector<std::pair<std::string, std::string>> &edits)
{
  std::string dir = workDir();
  std::string cmd = "cp '" + dataPath("band.msh") + "' '" + dataPath("half.msh") + "' '" +
                    dataPath("odd.msh") + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  std::string pro = readFile(dataPath("band.pro"));
  for(const auto &e : edits) {
    size_t at = pro.find(e.first);
    if(at == std::string::npos) ADD_FAILURE() << "no '" << e.first << "' in band.pro";
    else pro.replace(at, e.first.size(), e.second);
  }
  std::ofstream(dir + "/band.pro") << pro;
  return dir;
}

static SolverRun run(const std::string &dir, const std::string &mesh)
{
  RunSetup s;
  s.args = {"band.pro", "-msh", mesh, "-solve", "Turn"};
  return runSolver(dir, s);
}

struct Mesh {
  std::map<int, std::array<double, 2>> nodes;
  std::map<int, std::array<int, 3>> triangles;  // by element number
  int largestNumber = 0;
};

// Nodes and 3-node triangles of an MSH 2.2 text file.
static Mesh readMesh22(const std::string &path)
{
  Mesh m;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line) && line != "$Nodes") {}
  int n = 0;
  s >> n;
  for(int i = 0; i < n; i++) {
    int num;
    double x, y, z;
    s >> num >> x >> y >> z;
    m.nodes[num] = {x, y};
  }
  while(std::getline(s, line) && line != "$Elements") {}
  s >> n;
  std::getline(s, line);
  for(int i = 0; i < n && std::getline(s, line); i++) {
    std::stringstream l(line);
    int num, type, ntags, tag;
    l >> num >> type >> ntags;
    for(int t = 0; t < ntags; t++) l >> tag;
    m.largestNumber = std::max(m.largestNumber, num);
    std::array<int, 3> v;
    if(type == 2 && l >> v[0] >> v[1] >> v[2]) m.triangles[num] = v;
  }
  return m;
}

static Mesh readThroughGmsh(const std::string &dir, const std::string &file)
{
  std::string cmd = "cd '" + dir + "' && gmsh '" + file + "' -0 -format msh22 -o check.msh > /dev/null 2>&1";
  EXPECT_EQ(system(cmd.c_str()), 0) << "gmsh does not read " << file;
  return readMesh22(dir + "/check.msh");
}

// The element numbers of an MSH version 1 file, in file order.
static std::vector<int> elementNumbers1(const std::string &path)
{
  std::vector<int> numbers;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line) && line != "$ELM") {}
  int n = 0;
  s >> n;
  std::getline(s, line);
  for(int i = 0; i < n && std::getline(s, line); i++) numbers.push_back(std::stoi(line));
  return numbers;
}

static double polygonArea(int n, double r) { return n / 2. * r * r * std::sin(2 * Pi / n); }

// The total area, and each triangle with two nodes on one contour and one on the other.
static double bandArea(const Mesh &m, const std::set<int> &inner)
{
  double area = 0;
  for(const auto &t : m.triangles) {
    const auto &a = m.nodes.at(t.second[0]), &b = m.nodes.at(t.second[1]), &c = m.nodes.at(t.second[2]);
    double twice = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    EXPECT_GT(std::fabs(twice), 1e-6) << "degenerate triangle " << t.first;
    area += std::fabs(twice) / 2;
    int onInner = (int)inner.count(t.second[0]) + (int)inner.count(t.second[1]) + (int)inner.count(t.second[2]);
    EXPECT_TRUE(onInner == 1 || onInner == 2) << t.first;
  }
  return area;
}

TEST(MovingBand2D, BandTilesTheRingAtTenAngles)
{
  double expected = polygonArea(48, 1.2) - polygonArea(36, 1.);
  int largest = readMesh22(dataPath("band.msh")).largestNumber;
  std::set<int> inner = Msh_LineNodesOfRegion(dataPath("band.msh"), 21);
  for(int k = 0; k < 10; k++) {
    double theta = 0.37 * k + 0.01;  // not only multiples of either polygon's step
    SCOPED_TRACE(theta);
    std::string dir = setUp({{"theta = 0.1;", "theta = " + std::to_string(theta) + ";"}});
    SolverRun r = run(dir, "band.msh");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    Mesh m = readThroughGmsh(dir, "turned.msh");
    ASSERT_EQ(m.triangles.size(), 36u + 48u);
    // Numbers from the largest of the mesh on, unchanged by the second meshing (read from
    // the written file: gmsh numbers the elements afresh).
    std::vector<int> numbers = elementNumbers1(dir + "/turned.msh");
    ASSERT_EQ(numbers.size(), 84u);
    for(int i = 0; i < 84; i++) EXPECT_EQ(numbers[i], largest + 1 + i);
    EXPECT_NEAR(bandArea(m, inner), expected, 1e-12);
    // The moved contour: each inner node at radius 1 still.
    for(int n : inner) EXPECT_NEAR(std::hypot(m.nodes[n][0], m.nodes[n][1]), 1., 1e-12);
  }
}

TEST(MovingBand2D, Periodicity)
{
  struct Case { const char *Name, *Mesh, *Period; int Status; std::vector<std::string> Lines; };
  const Case cases[] = {
    {"2.none", "band.msh", "1", 0, {}},
    {"2.half", "half.msh", "2", 0, {"Info    : Periodicity data (18 48 2 24)"}},
    {"2.strange", "odd.msh", "2", -1,
     {"Warning : Strange periodicity stuff  (7 2)! Do you know what you're doing?",
      "Info    : Periodicity data (3 7 2 3)"}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = setUp({{"{22}, 1 ]", std::string("{22}, ") + c.Period + " ]"},
                             {"theta = 0.1;", "theta = 0;"}});
    SolverRun r = run(dir, c.Mesh);
    if(c.Status >= 0) {
      EXPECT_EQ(r.status, c.Status) << r.out << r.err;
    }
    expectLinesInOrder(r.out + r.err, c.Lines);
    if(c.Lines.empty()) {
      EXPECT_EQ(r.out.find("Periodicity data"), std::string::npos);
    }
  }
  // Half the ring: 18 + 24 triangles over y >= 0.
  std::string dir = setUp({{"{22}, 1 ]", "{22}, 2 ]"}, {"theta = 0.1;", "theta = 0;"}});
  ASSERT_EQ(run(dir, "half.msh").status, 0);
  Mesh m = readThroughGmsh(dir, "turned.msh");
  EXPECT_EQ(m.triangles.size(), 18u + 24u);
  EXPECT_NEAR(bandArea(m, Msh_LineNodesOfRegion(dataPath("half.msh"), 21)), (polygonArea(48, 1.2) - polygonArea(36, 1.)) / 2,
              1e-12);
}

TEST(MovingBand2D, BadContoursAndRepeatedInit)
{
  struct Case { const char *Name, *From, *To; int Status; const char *Line; };
  const Case cases[] = {
    {"3.period-zero", "{22}, 1 ]", "{22}, 0 ]", 1, "Error   : Wrong periodicity 0 in MovingBand2D"},
    {"3.one-line", "{21}, {22}", "{23}, {22}", 1,
     "Error   : MovingBand2D contour 1 needs at least 2 lines"},
    {"3.disconnected", "{21}, {22}", "{24}, {22}", 1,
     "Error   : Moving Band contour is not connected !!"},
    {"3.point-element", "{21}, {22}", "{21, 25}, {22}", 1,
     "Error   : MovingBand2D contour must contain only LINE elements"},
    {"3.init-twice", "InitMovingBand2D[Band];", "InitMovingBand2D[Band]; InitMovingBand2D[Band];",
     0, "Warning : Init_MovingBand has already been done!: Skipping"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = setUp({{c.From, c.To}});
    SolverRun r = run(dir, "band.msh");
    EXPECT_EQ(r.status, c.Status) << r.out << r.err;
    expectLinesInOrder(r.out + r.err, {c.Line});
  }
}

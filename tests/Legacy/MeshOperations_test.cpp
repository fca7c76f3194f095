// tests/Legacy/MeshOperations_test.cpp: DeformeMesh, ChangeOfCoordinates and SaveMesh from the
// command line; the written meshes are read back through gmsh and an MSH 2.2 reader of our
// own, against the node positions computed here.
// 1.* DeformeMesh twice adds the displacement twice; 2.* ChangeOfCoordinates moves exactly the
// nodes of its NodesOf group; 3.* SaveMesh names; 4.* the error texts.
#include "SolverRun.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

typedef std::map<int, std::array<double, 3>> Nodes;

static std::string dataPath(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/tests/data/Legacy/meshops/" + name;
}

// A fresh directory with the mesh and deform.pro edited by the (from, to) pairs.
static std::string setUp(const std::vector<std::pair<std::string, std::string>> &edits = {})
{
  std::string dir = workDir();
  std::string cmd = "cp '" + dataPath("square8.msh") + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  std::string pro = readFile(dataPath("deform.pro"));
  for(const auto &e : edits) {
    size_t at = pro.find(e.first);
    if(at == std::string::npos) ADD_FAILURE() << "no '" << e.first << "' in deform.pro";
    else pro.replace(at, e.first.size(), e.second);
  }
  std::ofstream(dir + "/deform.pro") << pro;
  return dir;
}

static SolverRun run(const std::string &dir, const std::string &resolution)
{
  RunSetup s;
  s.args = {"deform.pro", "-msh", "square8.msh", "-solve", resolution};
  return runSolver(dir, s);
}

// The nodes of an MSH 2.2 text file.
static Nodes readNodes22(const std::string &path)
{
  Nodes nodes;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line) && line != "$Nodes") {}
  int n = 0;
  s >> n;
  for(int i = 0; i < n; i++) {
    int num;
    double x, y, z;
    s >> num >> x >> y >> z;
    nodes[num] = {x, y, z};
  }
  return nodes;
}

// gmsh reads the written mesh and writes it again as MSH 2.2.
static Nodes readThroughGmsh(const std::string &dir, const std::string &file)
{
  std::string cmd = "cd '" + dir + "' && gmsh '" + file + "' -0 -format msh22 -o check.msh > /dev/null 2>&1";
  EXPECT_EQ(system(cmd.c_str()), 0) << "gmsh does not read " << file;
  return readNodes22(dir + "/check.msh");
}

// The nodes of the boundary lines (region 11) of the original mesh.
static std::set<int> boundaryNodes()
{
  std::set<int> b;
  std::stringstream s(readFile(dataPath("square8.msh")));
  std::string line;
  while(std::getline(s, line) && line != "$Elements") {}
  int n = 0;
  s >> n;
  std::getline(s, line);
  for(int i = 0; i < n && std::getline(s, line); i++) {
    std::stringstream l(line);
    int num, type, ntags, physical, tag, a, c;
    l >> num >> type >> ntags >> physical;
    for(int t = 1; t < ntags; t++) l >> tag;
    if(type == 1 && physical == 11 && l >> a >> c) {
      b.insert(a);
      b.insert(c);
    }
  }
  return b;
}

TEST(MeshOperations, DeformeMeshTwiceAddsTheDisplacementTwice)
{
  std::string dir = setUp();
  SolverRun r = run(dir, "Deform");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : DeformeMesh[A, u, 'square8.msh']",
                             "Info    : DeformeMesh[A, u, 'square8.msh']",
                             "Info    : Saving mesh in file \"deformed.msh\" (81 nodes, 64 elements)"});
  Nodes original = readNodes22(dataPath("square8.msh"));
  Nodes moved = readThroughGmsh(dir, "deformed.msh");
  ASSERT_EQ(moved.size(), original.size());
  for(const auto &n : original) {
    const std::array<double, 3> &m = moved[n.first];
    EXPECT_NEAR(m[0], n.second[0] * (1 + 2 * 0.1), 1e-10) << n.first;  // u = (0.1 x, 0.2 y)
    EXPECT_NEAR(m[1], n.second[1] * (1 + 2 * 0.2), 1e-10) << n.first;
    EXPECT_NEAR(m[2], 0., 1e-12);
  }
}

TEST(MeshOperations, ChangeOfCoordinatesMovesExactlyTheGroupNodes)
{
  std::string dir = setUp();
  SolverRun r = run(dir, "Rim");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  Nodes original = readNodes22(dataPath("square8.msh"));
  Nodes moved = readThroughGmsh(dir, "rim.msh");
  std::set<int> rim = boundaryNodes();
  ASSERT_EQ(rim.size(), 32u);
  ASSERT_EQ(moved.size(), original.size());
  for(const auto &n : original) {
    const std::array<double, 3> &m = moved[n.first];
    bool onRim = rim.count(n.first) > 0;
    EXPECT_NEAR(m[0], onRim ? n.second[0] + 1 : n.second[0], 1e-12) << n.first;
    EXPECT_NEAR(m[1], onRim ? 2 * n.second[1] : n.second[1], 1e-12) << n.first;
  }
}

TEST(MeshOperations, TracedNodePrintsBeforeAndAfter)
{
  std::string dir = setUp({{"ChangeOfCoordinates[Rim, Vector[$X + 1, 2 * $Y, $Z]]",
                            "ChangeOfCoordinates[Rim, Vector[$X + 1, 2 * $Y, $Z], 3, 10 * $X]"}});
  SolverRun r = run(dir, "Rim");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Node 3 is the corner (1, 1): it goes to (2, 2); the trace 10 x goes from 10 to 20.
  expectLinesInOrder(r.out, {"before x 1.000000e+00  y 1.000000e+00  z 0.000000e+00  ||| "
                             "after x 2.000000e+00  y 2.000000e+00  z 0.000000e+00",
                             "Info    :   before 1.000000e+01  after 2.000000e+01"});
}

TEST(MeshOperations, SaveMeshNames)
{
  struct Case { const char *Name, *Operation, *File; };
  const Case cases[] = {
    {"3.format-double", "SaveMesh[A, Domain, \"step%g.msh\", 2.5]", "step2.5.msh"},
    {"3.format-int", "SaveMesh[A, Domain, \"step%03d.msh\", 7]", "step007.msh"},
    {"3.percent-sign", "SaveMesh[A, Domain, \"a%%b%g.msh\", 1]", "a%b1.msh"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = setUp({{"SaveMesh[A, Domain, \"rim.msh\"]", c.Operation}});
    SolverRun r = run(dir, "Rim");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(readThroughGmsh(dir, c.File).size(), 81u);
  }
}

TEST(MeshOperations, ErrorTexts)
{
  struct Case { const char *Name, *Resolution, *From, *To, *Line; };
  const Case cases[] = {
    {"4.not-nodesof", "Rim", "ChangeOfCoordinates[Rim,", "ChangeOfCoordinates[Domain,",
     "Error   : ChangeOfCoordinates: Group must be of NodesOf function type"},
    {"4.wrong-mesh", "Deform", "DeformMesh[A, u]; DeformMesh[A, u];",
     "DeformMesh[A, u, NameOfMesh \"other.msh\"];",
     "Error   : DeformeMesh: Wrong NameOfMeshFile other.msh"},
    {"4.unknown-quantity", "Deform", "DeformMesh[A, u]; DeformMesh[A, u];", "DeformMesh[A, v];",
     "Error   : Unknown Quantity 'v' in Formulation Projection"},
    {"4.bad-format", "Rim", "SaveMesh[A, Domain, \"rim.msh\"]",
     "SaveMesh[A, Domain, \"rim%s.msh\", 1]", "Error   : Wrong format 'rim%s.msh' in SaveMesh"},
    {"4.two-conversions", "Rim", "SaveMesh[A, Domain, \"rim.msh\"]",
     "SaveMesh[A, Domain, \"rim%g%g.msh\", 1]", "Error   : Wrong format 'rim%g%g.msh' in SaveMesh"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = setUp({{c.From, c.To}});
    SolverRun r = run(dir, c.Resolution);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    expectLinesInOrder(r.out + r.err, {c.Line});
  }
}

// tests/Legacy/MeshOperations_test.cpp: DeformeMesh, ChangeOfCoordinates and SaveMesh from the
// command line; the written meshes are read back through gmsh and an MSH 2.2 reader of our
// own, against the node positions computed here.
// 1.* DeformeMesh twice adds the displacement twice; 2.* ChangeOfCoordinates moves exactly the
// nodes of its NodesOf group; 3.* SaveMesh names; 4.* the error texts.
#include "MshTextReader.h"
#include "SolverRun.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

// Runs the solver on a copy of a small square mesh and compares the node positions it writes with
// positions computed from the original mesh. setUp prepares a directory with an optionally edited
// deform.pro, run solves one named resolution there, and readThroughGmsh converts the saved mesh
// so that Msh_ReadNodes can read it. Nodes are matched by number, not by their order in the file.
// A gmsh command must be on the path.
typedef Msh_Nodes Nodes;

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
    // An edit that finds nothing fails the test, since the solver would otherwise run the unedited
    // problem. Only the first match is replaced, and later edits see the text left by earlier
    // ones.
    if(at == std::string::npos) ADD_FAILURE() << "no '" << e.first << "' in deform.pro";
    else pro.replace(at, e.first.size(), e.second);
  }
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // solver starts.
  std::ofstream(dir + "/deform.pro") << pro;
  return dir;
}

static SolverRun run(const std::string &dir, const std::string &resolution)
{
  RunSetup s;
  s.args = {"deform.pro", "-msh", "square8.msh", "-solve", resolution};
  return runSolver(dir, s);
}

// gmsh reads the written mesh and writes it again as MSH 2.2.
static Nodes readThroughGmsh(const std::string &dir, const std::string &file)
{
  // The option -0 makes gmsh write the mesh it has read without meshing again. The output name is
  // fixed, so a second call in the same directory replaces check.msh.
  std::string cmd = "cd '" + dir + "' && gmsh '" + file + "' -0 -format msh22 -o check.msh > /dev/null 2>&1";
  EXPECT_EQ(system(cmd.c_str()), 0) << "gmsh does not read " << file;
  return Msh_ReadNodes(dir + "/check.msh");
}

TEST(MeshOperations, DeformeMeshTwiceAddsTheDisplacementTwice)
{
  std::string dir = setUp();
  SolverRun r = run(dir, "Deform");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : DeformeMesh[A, u, 'square8.msh']",
                             "Info    : DeformeMesh[A, u, 'square8.msh']",
                             "Info    : Saving mesh in file \"deformed.msh\" (81 nodes, 64 elements)"});
  Nodes original = Msh_ReadNodes(dataPath("square8.msh"));
  Nodes moved = readThroughGmsh(dir, "deformed.msh");
  ASSERT_EQ(moved.size(), original.size());
  for(const auto &n : original) {
    const std::array<double, 3> &m = moved[n.first];
    // Both displacements are taken from the original position: x = 1 goes to 1.2. A second step
    // computed from the moved node would give 1.1 * 1.1 = 1.21.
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
  Nodes original = Msh_ReadNodes(dataPath("square8.msh"));
  Nodes moved = readThroughGmsh(dir, "rim.msh");
  std::set<int> rim = Msh_LineNodesOfRegion(dataPath("square8.msh"), 11);
  // Guards the loop below: with an empty set it would expect no node to move. The count fits the
  // border of a 9 by 9 grid, 4 * 8 = 32 of the 81 nodes.
  ASSERT_EQ(rim.size(), 32u);
  ASSERT_EQ(moved.size(), original.size());
  for(const auto &n : original) {
    const std::array<double, 3> &m = moved[n.first];
    bool onRim = rim.count(n.first) > 0;
    // Checks the nodes off the rim as well, which must keep their place; a rim node at (1, 1) must
    // go to (2, 2).
    EXPECT_NEAR(m[0], onRim ? n.second[0] + 1 : n.second[0], 1e-12) << n.first;
    EXPECT_NEAR(m[1], onRim ? 2 * n.second[1] : n.second[1], 1e-12) << n.first;
  }
}

TEST(MeshOperations, TracedNodePrintsBeforeAndAfter)
{
  // The two added arguments are the number of the node to trace and an expression to print before
  // and after the move.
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
  // Operation replaces the SaveMesh call in deform.pro, and File is the name its format must
  // expand to: 7 with %03d gives step007.msh, and %% leaves one percent sign.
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
    // Reading all 81 nodes under the expected name shows that the file exists there and holds the
    // whole mesh; positions are left to the other tests.
    EXPECT_EQ(readThroughGmsh(dir, c.File).size(), 81u);
  }
}

TEST(MeshOperations, ErrorTexts)
{
  // From must match the text of deform.pro exactly, and it must belong to the named Resolution, or
  // the edit would have no effect on the run.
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
    // Joining both streams lets the message be found on either one.
    expectLinesInOrder(r.out + r.err, {c.Line});
  }
}

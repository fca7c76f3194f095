// tests/cli/Reliability_Meshes_test.cpp: meshes and pre-processing files that a run must refuse
// before it uses them, run whole on the fixtures of tests/data/cli/meshes: plate.geo (meshed
// by gmsh) for the good results; good.msh, a hand-written plate, and five copies of it that
// each carry one fault; laplace.pro with resolutions A (v = x / 2) and B (v = x), listed A, B
// in ab.pro and B, A in ba.pro.
// 1.* each faulty mesh given to a solve and to a post-processing of earlier good results: the
//     message naming the file, status 1, and the earlier results byte-identical; good.msh
//     solves to the exact energy 0.25;
// 2.* the check of the problem alone needs no element: an empty mesh gives status 0;
// 3.* a .pre made by ab.pro for A read by ba.pro, where A's index is B's: the message naming
//     the .pre and both resolutions, status 1, the earlier results byte-identical; a .pre that
//     ba.pro made for B itself is read and gives B's exact energy 1.
#include "SolverRun.h"

#include <cmath>

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/meshes";

// The result files of the good run, as they were after it.
struct Results {
  std::vector<std::string> names, bytes;
};

static Results keepResults(const std::string &dir)
{
  Results r;
  r.names = {"run.pre", "run.res", "v.pos"};
  for(const std::string &n : r.names) {
    r.bytes.push_back(readFile(dir + "/" + n));
    EXPECT_FALSE(r.bytes.back().empty()) << n;
  }
  return r;
}

static void expectResultsKept(const std::string &dir, const Results &kept)
{
  for(size_t i = 0; i < kept.names.size(); i++)
    EXPECT_TRUE(readFile(dir + "/" + kept.names[i]) == kept.bytes[i])
      << kept.names[i] << " changed";
}

// The run failed as a user must see it: status 1 and the message as one line of the error
// stream, with no energy printed.
static void expectRefused(const SolverRun &r, const std::string &message)
{
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  std::vector<std::string> lines = linesOf(r.err);
  bool found = false;
  for(const std::string &l : lines) found = found || l == "Error   : " + message;
  EXPECT_TRUE(found) << "expected: " << message << "\n" << r.err;
  EXPECT_TRUE(std::isnan(printedTableValue(r.out))) << r.out;
}

// Solves A on plate.msh under the name "run" and post-processes it (v.pos and the energy).
static std::string goodResultsDir()
{
  std::string dir = fixtureDir(Fixture);
  SolverRun r = runIn(dir, {"ab", "-msh", "plate.msh", "-name", "run", "-solve", "A", "-pos", "MapA"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NEAR(printedTableValue(r.out), 0.25, 1e-12) << r.out;
  return dir;
}

TEST(ReliabilityMeshes, FaultyMeshesRefusedNamingTheFile)
{
  struct Case { const char *Name; const char *Mesh; std::string Message; };
  const Case cases[] = {
    {"1.empty-file", "empty.msh", "No element in mesh file 'empty.msh'"},
    {"1.no-element", "nodes-only.msh", "No element in mesh file 'nodes-only.msh'"},
    {"1.boundary-node-missing", "missing-node.msh",
     "Node 9 of element 6 does not exist in mesh file 'missing-node.msh'"},
    {"1.two-nodes-one-number", "duplicate-node.msh",
     "Duplicate node number 5 in mesh file 'duplicate-node.msh'"},
    {"1.version-nan", "version-nan.msh",
     "Unknown mesh file version (nan) in mesh file 'version-nan.msh' (write MSH 2.2: gmsh -format msh22)"},
  };
  std::string dir = goodResultsDir();
  Results kept = keepResults(dir);
  for(const Case &c : cases) {
    struct Phase { const char *Name; std::vector<std::string> Args; };
    const Phase phases[] = {
      {"solve", {"-solve", "A", "-pos", "MapA"}},
      {"post", {"-pos", "MapA"}},
    };
    for(const Phase &p : phases) {
      SCOPED_TRACE(std::string(c.Name) + "." + p.Name);
      std::vector<std::string> args = {"ab", "-msh", c.Mesh, "-name", "run"};
      args.insert(args.end(), p.Args.begin(), p.Args.end());
      expectRefused(runIn(dir, args), c.Message);
      expectResultsKept(dir, kept);
    }
  }
  // The plate the faulty copies come from is sound, and v = x / 2 is exact on it.
  SCOPED_TRACE("1.good");
  SolverRun r = runIn(dir, {"ab", "-msh", "good.msh", "-name", "good", "-solve", "A", "-pos", "MapA"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NEAR(printedTableValue(r.out), 0.25, 1e-12) << r.out;
}

TEST(ReliabilityMeshes, CheckOfTheProblemNeedsNoElement)
{
  for(const char *mesh : {"empty.msh", "nodes-only.msh"}) {
    SCOPED_TRACE(std::string("2.") + mesh);
    std::string dir = fixtureDir(Fixture);
    SolverRun r = runIn(dir, {"ab", "-msh", mesh, "-check"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
  }
}

TEST(ReliabilityMeshes, PreOfAnotherResolutionRefused)
{
  std::string dir = goodResultsDir();
  Results kept = keepResults(dir);
  struct Case { const char *Name; std::vector<std::string> Args; };
  const Case cases[] = {
    {"3.cal", {"-cal"}},
    {"3.cal-pos", {"-cal", "-pos", "MapB"}},
    {"3.pos", {"-pos", "MapB"}},
    {"3.pos-of-the-file", {"-pos", "MapA"}},
    {"3.restart", {"-restart", "-res", "run.res"}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = {"ba", "-msh", "plate.msh", "-name", "run"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    expectRefused(runIn(dir, args), "'run.pre' was pre-processed for resolution 'A', not 'B'");
    expectResultsKept(dir, kept);
  }
  // A .pre of B at B's index is read: v = x gives the energy 1 on the plate 2 x 1.
  SCOPED_TRACE("3.own-pre");
  SolverRun s = runIn(dir, {"ba", "-msh", "plate.msh", "-name", "own", "-pre", "B"});
  ASSERT_EQ(s.status, 0) << s.out << s.err;
  SolverRun r = runIn(dir, {"ba", "-msh", "plate.msh", "-name", "own", "-cal", "-pos", "MapB"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NEAR(printedTableValue(r.out), 1., 1e-12) << r.out;
}

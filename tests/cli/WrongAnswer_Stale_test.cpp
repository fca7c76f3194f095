// tests/cli/WrongAnswer_Stale_test.cpp: post-processing with pre-processing and solution files
// that were made on another mesh, run whole on the plate of tests/data/cli/stale (plate.geo,
// and coarse.geo for the same plate with fewer nodes; both meshed by gmsh): plate.pro with
// nodal unknowns, edge.pro with edge unknowns.
// 1.* solved on the plate, re-meshed coarser into the same plate.msh, then -pos: the warning
//     that the mesh is newer than the .pre, then the error naming the .pre: for nodal unknowns
//     the smallest node of the old mesh that the new one lacks (from the two mesh files), for
//     edge unknowns the edge numbering that does not fit; status 1;
// 2.* the solution of the coarse mesh (text and binary) read with the plate's .pre: the error
//     naming that .res, whose length is the coarse system's; status 1;
// 3.* the mesh only touched after the results: both warnings, status 0, and the energy is
//     still the exact 0.25 of v = x / 2; a fresh run, mesh older than the results: no warning.
// Times are set with touch -d, never by waiting.
#include "SolverRun.h"

#include <cmath>
#include <regex>
#include <set>

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/stale";

static void shell(const std::string &dir, const std::string &command)
{
  std::string cmd = "cd '" + dir + "' && " + command;
  ASSERT_EQ(system(cmd.c_str()), 0) << command;
}

// The node numbers of an MSH 2.2 text file.
static std::set<int> nodesOf(const std::string &path)
{
  std::set<int> nodes;
  std::vector<std::string> lines = linesOf(readFile(path));
  size_t i = 0;
  while(i < lines.size() && lines[i] != "$Nodes") i++;
  for(i += 2; i < lines.size() && lines[i] != "$EndNodes"; i++) nodes.insert(std::stoi(lines[i]));
  return nodes;
}

static int countOf(const std::string &text, const std::string &what)
{
  int n = 0;
  for(size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The unknowns of a solved system, from the solver's "N: <count>" line.
static int unknownsOf(const std::string &out)
{
  static const std::regex line("^Info +: N: ([0-9]+).*");
  std::smatch m;
  for(const std::string &l : linesOf(out))
    if(std::regex_match(l, m, line)) return std::stoi(m[1]);
  return -1;
}

static const char *const NewerPre = "Warning : Mesh file 'plate.msh' is newer than 'plate.pre'";
static const char *const NewerRes = "Warning : Mesh file 'plate.msh' is newer than 'plate.res'";

TEST(WrongAnswerStale, RemeshedCoarserThenPostProcessed)
{
  std::string lacking;  // the smallest node of plate.msh that coarse.msh lacks
  {
    std::string dir = fixtureDir(Fixture);
    std::set<int> fine = nodesOf(dir + "/plate.msh"), coarse = nodesOf(dir + "/coarse.msh");
    for(int n : fine)
      if(!coarse.count(n)) {
        lacking = std::to_string(n);
        break;
      }
    ASSERT_FALSE(lacking.empty()) << "the coarse mesh must lack nodes of the fine one";
  }
  struct Case { const char *Name; const char *Problem; std::string Error; };
  const Case cases[] = {
    {"1.nodal-unknowns", "plate", "Node " + lacking + " of 'plate.pre' is not in mesh 'plate.msh'"},
    // more elements with edges in the file than the new mesh has elements
    {"1.edge-unknowns", "edge", "Bad number of elements with edges ("},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixtureDir(Fixture), problem = c.Problem;
    ASSERT_EQ(runIn(dir, {problem, "-msh", "plate.msh", "-solve", "Res"}).status, 0);
    ASSERT_TRUE(meshFromGeo(dir + "/coarse.geo", dir, "plate.msh"));
    shell(dir, "touch -d '2001-01-01' " + problem + ".pre " + problem + ".res");
    SolverRun r = runIn(dir, {problem, "-msh", "plate.msh", "-pos", "Energy"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    expectLinesInOrder(r.out, {"Warning : Mesh file 'plate.msh' is newer than '" + problem + ".pre'"});
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << "expected: " << c.Error << "\n" << r.err;
    EXPECT_NE(r.err.find("'" + problem + ".pre'"), std::string::npos) << r.err;
    EXPECT_TRUE(std::isnan(printedTableValue(r.out))) << r.out;
  }
}

TEST(WrongAnswerStale, SolutionOfAnotherLength)
{
  for(bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "2.binary" : "2.text");
    std::string dir = fixtureDir(Fixture);
    ASSERT_EQ(runIn(dir, {"plate", "-solve", "Res"}).status, 0);
    std::vector<std::string> coarse = {"plate", "-msh", "coarse.msh", "-name", "coarse", "-solve", "Res"};
    if(binary) coarse.push_back("-bin");
    SolverRun c = runIn(dir, coarse);
    ASSERT_EQ(c.status, 0) << c.out << c.err;
    int n = unknownsOf(c.out);
    ASSERT_GT(n, 0) << c.out;
    SolverRun r = runIn(dir, {"plate", "-pos", "Energy", "-res", "coarse.res"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    std::string error = "Solution of DofData 0 in 'coarse.res' has " + std::to_string(n) + " values for ";
    EXPECT_NE(r.err.find(error), std::string::npos) << "expected: " << error << "\n" << r.err;
    EXPECT_TRUE(std::isnan(printedTableValue(r.out))) << r.out;
  }
}

TEST(WrongAnswerStale, TouchedOrFreshMeshes)
{
  struct Case { const char *Name; const char *Touch; std::vector<const char *> Warnings; };
  const Case cases[] = {
    {"3.mesh-touched-after", "touch -d '1999-01-01' plate.pre plate.res", {NewerPre, NewerRes}},
    {"3.fresh", nullptr, {}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixtureDir(Fixture);
    // The mesh as a user would have it: made well before the run.
    shell(dir, "touch -d '2000-06-01' plate.msh");
    ASSERT_EQ(runIn(dir, {"plate", "-solve", "Res"}).status, 0);
    if(c.Touch) shell(dir, c.Touch);
    SolverRun r = runIn(dir, {"plate", "-pos", "Energy"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(countOf(r.out, "is newer than"), (int)c.Warnings.size()) << r.out;
    for(const char *w : c.Warnings) EXPECT_EQ(countOf(r.out, w), 1) << r.out;
    EXPECT_NEAR(printedTableValue(r.out), 0.25, 1e-12) << r.out;
  }
}

// tests/cli/WrongAnswer_Regions_test.cpp: groups that name a region the mesh lacks, run whole
// on the strip of tests/data/cli/regions (meshed by gmsh from strip.geo: regions 1, 11, 12
// and the point region 21).
// 1.* each run warns once for each group and missing region, naming both, and ends with
//     status 0: a constraint's group, a constraint's region written in place, the formulation's
//     In, and a region that reaches a group through another group (one line, for the group that
//     names it); in one run (-solve -pos) and, for the constraint's group, on the road of three
//     runs (-pre; then -cal and -pos, which read the .pre);
// 2.* groups that name only regions the mesh holds, of every dimension, or none on purpose:
//     no such warning on either road, and the energy is the exact 0.25 of v = x / 2.
#include "SolverRun.h"

#include <cmath>

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/regions";

// The lines of the output that report a region without elements.
static std::vector<std::string> regionWarnings(const std::string &out)
{
  std::vector<std::string> found;
  for(const std::string &l : linesOf(out))
    if(l.find("has no element in the mesh") != std::string::npos) found.push_back(l);
  return found;
}

struct RegionCase {
  const char *Name;
  const char *Problem;  // the .pro of the fixture, without extension
  const char *Warning;  // the one expected line, or its end when the group's name is made up
  bool WholeLine;
};
static const RegionCase Cases[] = {
  {"1.constraint-group", "constraint", "Warning : Group 'Right' : region 99 has no element in the mesh", true},
  {"1.constraint-in-place", "inline", " : region 99 has no element in the mesh", false},
  {"1.formulation-in", "domain", "Warning : Group 'Domain' : region 99 has no element in the mesh", true},
  {"1.through-another-group", "through", "Warning : Group 'Lost' : region 99 has no element in the mesh", true},
  {"2.present-or-empty", "present", nullptr, true},
};

// One run: the expected line once (or none), status 0, and for the problem without a missing
// region the exact energy when the run prints it.
static void expectRun(const std::string &dir, const RegionCase &c, const std::vector<std::string> &step)
{
  SCOPED_TRACE(std::string(c.Name) + " " + step[0]);
  RunSetup s;
  s.args = {c.Problem, "-msh", "strip.msh"};
  s.args.insert(s.args.end(), step.begin(), step.end());
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> w = regionWarnings(r.out + r.err);
  if(!c.Warning) {
    EXPECT_TRUE(w.empty()) << r.out;
    if(step.back() == "Energy") {
      EXPECT_NEAR(printedTableValue(r.out), 0.25, 1e-12) << r.out;
    }
    return;
  }
  ASSERT_EQ(w.size(), 1u) << r.out;
  if(c.WholeLine) EXPECT_EQ(w[0], c.Warning);
  else {
    std::string end = c.Warning;
    EXPECT_EQ(w[0].compare(0, 17, "Warning : Group '"), 0) << w[0];
    ASSERT_GE(w[0].size(), end.size());
    EXPECT_EQ(w[0].substr(w[0].size() - end.size()), end);
  }
}

TEST(WrongAnswerRegions, OneRunWarnsOnce)
{
  for(const RegionCase &c : Cases) expectRun(fixtureDir(Fixture), c, {"-solve", "Res", "-pos", "Energy"});
}

// The pre-processing run, then the processing and post-processing runs that read its .pre.
TEST(WrongAnswerRegions, EveryRoadWarnsOnce)
{
  for(const RegionCase &c : {Cases[0], Cases[4]}) {
    std::string dir = fixtureDir(Fixture);
    for(const std::vector<std::string> &step : {std::vector<std::string>{"-pre", "Res"}, {"-cal"}, {"-pos", "Energy"}})
      expectRun(dir, c, step);
  }
}

// tests/Legacy/IterativeTimeReductionRun_test.cpp: event location inside TimeLoopTheta from
// the command line, on a lumped unknown X watched through its region global quantity
// (tests/data/Legacy/events). For that unknown a step is x(n+1) = x(n) + DTime f(t(n+1)), the
// oracle of every saved value.
// 1.* ChangeSign on X close to sin(2 pi t), bisecting or walking forward: the one step that
//     holds T/2 ends in a located interval shorter than the lower limit with values of
//     opposite signs; every saved value follows the recurrence from the one before it;
// 2.* ChangeLevel and ChangeReference fire first in the step where their inequality first
//     holds, ChangeReference2 fires once and writes its flag; 3.* the Theta flag handed to the
//     time loop; 4.* a reference criterion on two regions. In Kestrum every one of these runs
//     stops with the FIXME error.
#include "ResultFileTestSupport.h"
#include "SolverRun.h"

#include <cmath>
#include <regex>

namespace {

const double W = 2. * M_PI, DT = 0.037, EPS = 1e-4, RDT = 0.1;

bool realBuild() { return !strcmp(KESTRUM_ARITHMETIC, "Real"); }

struct Block {
  double time;
  int step;
  double x;
};

// The solution blocks of the text .res file: time, step and the one value.
std::vector<Block> readBlocks(const std::string &path)
{
  std::vector<Block> blocks;
  for(const Test_ResultBlock &b : Test_ReadResultBlocks(path))
    blocks.push_back({b.time, b.step, b.values.empty() ? NAN : b.values[0]});
  return blocks;
}

// The problem text with "Name = ...;" or a plain piece of text replaced.
void replaceIn(const std::string &path, const std::string &pattern, const std::string &by)
{
  std::string text = readFile(path);
  std::regex r(pattern);
  ASSERT_TRUE(std::regex_search(text, r)) << pattern;
  std::ofstream(path) << std::regex_replace(text, r, by, std::regex_constants::format_first_only);
}

void setConstant(const std::string &dir, const std::string &name, const std::string &value)
{
  replaceIn(dir + "/events.pro", "\\b" + name + " = [^;]*;", name + " = " + value + ";");
}

std::string eventsDir() { return fixtureDir(std::string(KESTRUM_TEST_DATA) + "/Legacy/events"); }

SolverRun solve(const std::string &dir, const char *resolution)
{
  RunSetup s;
  s.args = {"events.pro", "-msh", "two.msh", "-solve", resolution, "-v", "99"};
  return runSolver(dir, s);
}

// The steps of the enclosing loop (TS numbers of "T I M E" lines) whose first comparison found
// an event: only then does it print the region numbers right after that line.
std::vector<int> firingSteps(const std::string &out)
{
  std::vector<int> steps;
  std::vector<std::string> lines = linesOf(out);
  for(size_t i = 0; i + 1 < lines.size(); i++) {
    size_t at = lines[i].find("T I M E   ");
    if(at == std::string::npos) continue;
    int step = atoi(lines[i].c_str() + lines[i].find("TS #") + 4);
    size_t j = i + 1;
    while(j < lines.size() && lines[j].compare(0, 10, "Debug   : ")) j++;
    if(j < lines.size() && lines[j] == "Debug   :           1") steps.push_back(step);
  }
  return steps;
}

// The "T I M E" lines as (Time, DT, Theta).
struct StepLine {
  double time, dt, theta;
};
std::vector<StepLine> stepLines(const std::string &out)
{
  std::vector<StepLine> steps;
  for(const std::string &l : linesOf(out)) {
    StepLine s;
    int ts;
    if(sscanf(l.c_str(), "Debug   : T I M E   %lg (TS #%d, DT %lg, Theta %lg)", &s.time, &ts, &s.dt, &s.theta) == 4)
      steps.push_back(s);
  }
  return steps;
}

// The pairs of consecutive saved blocks closer than the lower limit: located event intervals.
std::vector<size_t> locatedIntervals(const std::vector<Block> &b)
{
  std::vector<size_t> at;
  for(size_t k = 1; k < b.size(); k++)
    if(b[k].time - b[k - 1].time < EPS) at.push_back(k - 1);
  return at;
}

// --- 1. ChangeSign ---------------------------------------------------------------------------

// DivisionCoefficient 2 bisects the event interval; -2 walks forward by the trial length and
// halves it after each event.
TEST(EventLocation, ChangeSignLocatesTheCrossing)
{
  struct Case { const char *Name, *Divisor; };
  static const Case cases[] = {{"1.bisection", "2"}, {"1.forward-halving", "-2"}};
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = eventsDir();
    replaceIn(dir + "/events.pro", "DivisionCoefficient 2;", std::string("DivisionCoefficient ") + c.Divisor + ";");
    SolverRun r = solve(dir, "Crossing");
    if(!realBuild()) {
      expectFailure(r, "FIXME: Cal_CompareGlobalQuantity might return strange results in complex arithmetic");
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Block> b = readBlocks(dir + "/events.res");
    ASSERT_GT(b.size(), 10u);
    std::vector<size_t> located = locatedIntervals(b);
    ASSERT_EQ(located.size(), 1u);
    const Block &lo = b[located[0]], &hi = b[located[0] + 1];
    EXPECT_LE(lo.x * hi.x, 0.) << lo.x << " " << hi.x;
    EXPECT_GT(hi.time, lo.time);
    // The interval lies in the step of the loop that holds T/2: its start is the save before.
    const Block &start = b[located[0] - 1];
    double stepEnd = start.time + DT;
    EXPECT_LT(start.time, 0.5);
    EXPECT_GT(stepEnd, 0.5);
    EXPECT_GT(lo.time, start.time);  // a trial without event was made
    EXPECT_LE(hi.time, stepEnd + 1e-12);
    EXPECT_GT(start.x, 0.);
    EXPECT_EQ(firingSteps(r.out), std::vector<int>{lo.step});
    // Each value from the one saved before it over h = the time between them, at most DT: the
    // initial 1 is saved at Time 0 before the loop starts at T/4, and the step after the event
    // starts from the tHi solution at the loop's own time, one DT past the event step's end.
    for(size_t k = 1; k < b.size(); k++) {
      SCOPED_TRACE(k);
      double h = std::min(b[k].time - b[k - 1].time, DT);
      EXPECT_NEAR(b[k].x, b[k - 1].x + h * W * std::cos(W * b[k].time), 1e-12);
    }
    // the iterations at tHi are a time step of their own
    EXPECT_EQ(hi.step, lo.step + 1);
  }
}

// --- 2. ChangeLevel, ChangeReference, ChangeReference2 -------------------------------------------

struct FiringCase {
  const char *Name, *Type, *P, *Ref;
  int Kind;  // 0 level ratio, 1 level difference, 2 reference relative, 3 reference absolute
};

// The first step n (1-based) of the ramp recurrence at which the inequality holds, with the
// distance of every earlier value to its threshold kept above 1e-6.
int firstStep(const FiringCase &c)
{
  double p = atof(c.P), ref = atof(c.Ref), x = 1.;
  for(int n = 1; n < 10; n++) {
    double a = x, b = x + RDT * (n * RDT);
    double lhs = 0., rhs = 0.;
    switch(c.Kind) {
    case 0: lhs = std::max(std::fabs(a), std::fabs(b)), rhs = p * std::min(std::fabs(a), std::fabs(b)); break;
    case 1: lhs = std::fabs(b - a), rhs = std::fabs(p); break;
    case 2: lhs = std::fabs(b - ref), rhs = std::fabs(p) * std::fabs(ref); break;
    case 3: lhs = std::fabs(b - ref), rhs = std::fabs(p); break;
    }
    EXPECT_GT(std::fabs(lhs - rhs), 1e-6) << c.Name << " step " << n;
    if(lhs > rhs) return n;
    x = b;
  }
  return -1;
}

TEST(EventLocation, LevelAndReferenceFireWhereTheInequalityFirstHolds)
{
  static const FiringCase cases[] = {
    {"2.level-ratio",        "ChangeLevel",     "1.03",   "1.2", 0},
    {"2.level-difference",   "ChangeLevel",     "-0.045", "1.2", 1},
    {"2.reference-relative", "ChangeReference", "0.2",    "0.9", 2},
    {"2.reference-absolute", "ChangeReference", "-0.22",  "0.9", 3},
  };
  for(const FiringCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = eventsDir();
    replaceIn(dir + "/events.pro", "Type ChangeLevel", std::string("Type ") + c.Type);
    setConstant(dir, "P", c.P);
    setConstant(dir, "REF", c.Ref);
    SolverRun r = solve(dir, "Growth");
    if(!realBuild()) {
      expectFailure(r, "FIXME: Cal_CompareGlobalQuantity might return strange results in complex arithmetic");
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    int expected = firstStep(c);
    ASSERT_GT(expected, 1);
    std::vector<int> fired = firingSteps(r.out);
    ASSERT_FALSE(fired.empty()) << r.out;
    EXPECT_EQ(fired[0], expected);
    // up to that step the saved values are the plain recurrence
    std::vector<Block> b = readBlocks(dir + "/events.res");
    ASSERT_GE(b.size(), (size_t)expected);
    for(int n = 1; n < expected; n++) EXPECT_NEAR(b[n].x, b[n - 1].x + RDT * (n * RDT), 1e-12) << n;
  }
}

// ChangeReference2 fires when X passes REF = 1.2 (from 1.15 to 1.21 in step 6), writes its
// flag 0 and, the flag agreeing from then on, never fires again.
TEST(EventLocation, ChangeReference2FiresOnceAndWritesItsFlag)
{
  std::string dir = eventsDir();
  replaceIn(dir + "/events.pro", "Type ChangeLevel", "Type ChangeReference2");
  SolverRun r = solve(dir, "Growth");
  if(!realBuild()) {
    expectFailure(r, "FIXME: Cal_CompareGlobalQuantity might return strange results in complex arithmetic");
    return;
  }
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(firingSteps(r.out), std::vector<int>{6});
  int flagLines = 0;
  for(const std::string &l : linesOf(r.out)) flagLines += l == "Debug   : ===> Flag -> 0";
  EXPECT_EQ(flagLines, 1);
  std::vector<Block> b = readBlocks(dir + "/events.res");
  std::vector<size_t> located = locatedIntervals(b);
  ASSERT_EQ(located.size(), 1u);
  EXPECT_LE(b[located[0]].x, 1.2);
  EXPECT_GT(b[located[0] + 1].x, 1.2);
  EXPECT_GT(b[located[0]].time, 0.5);
  EXPECT_LT(b[located[0] + 1].time, 0.6);
}

// --- 3. the Theta flag -----------------------------------------------------------------------

// After the event the loop's next step keeps Theta 1 (flag set) and, for a positive flag, runs
// with DTime = flag (tHi - tLo); the step after it is a plain one again.
TEST(EventLocation, ThetaFlagReachesTheTimeLoop)
{
  struct Case { const char *Name, *Flag; double Factor, Theta; };
  static const Case cases[] = {
    {"3.none",     "0",  0., 0.5},
    {"3.theta",    "-1", 0., 1.},
    {"3.step",     "2",  2., 1.},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = eventsDir();
    setConstant(dir, "THETA", "0.5");
    setConstant(dir, "TFLAG", c.Flag);
    SolverRun r = solve(dir, "Crossing");
    if(!realBuild()) {
      expectFailure(r, "FIXME: Cal_CompareGlobalQuantity might return strange results in complex arithmetic");
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Block> b = readBlocks(dir + "/events.res");
    std::vector<size_t> located = locatedIntervals(b);
    ASSERT_EQ(located.size(), 1u);
    double width = b[located[0] + 1].time - b[located[0]].time;
    double stepEnd = b[located[0] - 1].time + DT;  // the loop's time of the event step
    std::vector<StepLine> s = stepLines(r.out);
    size_t k = 0;
    while(k < s.size() && s[k].time < stepEnd - 1e-9) k++;
    ASSERT_LT(k + 2, s.size());
    EXPECT_NEAR(s[k].time, stepEnd, 1e-5);                    // the event step
    double dt = c.Factor ? c.Factor * width : DT;
    EXPECT_NEAR(s[k + 1].dt, dt, 1e-5 * dt);
    EXPECT_NEAR(s[k + 1].time, stepEnd + dt, 1e-5);
    EXPECT_EQ(s[k + 1].theta, c.Theta);
    EXPECT_NEAR(s[k + 2].dt, DT, 1e-9);                       // then a plain step
    EXPECT_EQ(s[k + 2].theta, 0.5);
  }
}

// --- 4. the references need one region -------------------------------------------------------

TEST(EventLocation, ReferenceOnTwoRegions)
{
  struct Case { const char *Resolution, *Message; };
  static const Case cases[] = {
    {"RefTwo",  "More than 1 Region for ChangeReference not done yet"},
    {"Ref2Two", "More than 1 Region for ChangeReference2 not done yet"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Resolution);
    SolverRun r = solve(eventsDir(), c.Resolution);
    expectFailure(r, realBuild() ? c.Message
                                 : "FIXME: Cal_CompareGlobalQuantity might return strange results in complex arithmetic");
  }
}

}  // namespace

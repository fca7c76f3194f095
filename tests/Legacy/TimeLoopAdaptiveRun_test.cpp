// tests/Legacy/TimeLoopAdaptiveRun_test.cpp: TimeLoopAdaptive from the command line on an RC
// circuit (C dv/dt + v/R = V/R, v(0) = 0), checked against v = V (1 - exp(-t/RC)) and the
// recurrences of the schemes.
// 1.* BDF_2 with IterativeLoopN inside: ratios, breakpoints, orders, each saved step against
//     backward Euler or the variable-step BDF2 formula; 2.* accuracy against the tolerance and
//     the second order at a fixed step; 3.* Trapezoidal (Theta 1, then 0.5), BDF_3 = Gear_3,
//     both builds alike; 4.* the start checks and the other errors; 5.* -restart, Break, and a
//     ratio of exactly 1 (accepted here, not converged for IterativeLoopN); 6.* the bundled
//     example against the series solution of the slab.
#include "ResultFileTestSupport.h"
#include "SolverRun.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

namespace {

const double R = 1., C = 1., V = 1.;  // the fixture's constants: RC = 1

struct ConstantEdit { const char *Name, *Value; };

std::string fixture(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/tests/data/Legacy/" + name;
}

// A fresh directory holding the RC problem and the one-point mesh.
std::string rcDir()
{
  std::string dir = workDir();
  std::string cmd = "cp '" + fixture("adaptive/rc.pro") + "' '" + fixture("transient/one.msh") +
                    "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

// The problem text with a constant definition "Name = ...;" replaced.
void setConstant(const std::string &dir, const std::string &name, const std::string &value)
{
  std::string path = dir + "/rc.pro", text = readFile(path);
  std::regex r("\\b" + name + " = [^;]*;");
  text = std::regex_replace(text, r, name + " = " + value + ";", std::regex_constants::format_first_only);
  std::ofstream(path) << text;
}

// Every occurrence of From in the problem text replaced by To.
void replaceText(const std::string &dir, const std::string &from, const std::string &to)
{
  std::string path = dir + "/rc.pro", text = readFile(path);
  for(size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  std::ofstream(path) << text;
}

SolverRun solve(const std::string &dir, const std::string &resolution,
                const std::vector<std::string> &more = {},
                const std::string &program = KESTRUM_EXECUTABLE)
{
  RunSetup s;
  s.args = {"rc.pro", "-msh", "one.msh", "-solve", resolution};
  s.args.insert(s.args.end(), more.begin(), more.end());
  return runProgram(program, dir, s);
}

struct Block {
  double Time;
  int Step;
  double v;
};

// The solution blocks of the text rc.res: time, step and the one unknown.
std::vector<Block> readBlocks(const std::string &dir)
{
  std::vector<Block> blocks;
  for(const Test_ResultBlock &b : Test_ReadResultBlocks(dir + "/rc.res"))
    blocks.push_back({b.time, b.step, b.values.empty() ? NAN : b.values[0]});
  return blocks;
}

double largestDeviation(const std::vector<Block> &blocks)
{
  double d = 0.;
  for(const Block &b : blocks) d = std::max(d, std::fabs(b.v - V * (1. - std::exp(-b.Time / (R * C)))));
  return d;
}

// What the log says of each try: "Time step %d  Try %d  Time = ...  Order = %d" and how it ended.
struct Try {
  int Step, Number, Order;
  double Time, DTime;
  std::string Outcome;  // "accepted", "rejected", or "" when none was printed
  double Ratio;         // of an accepted or ratio-rejected try, NaN otherwise
};

std::vector<Try> readTries(const std::string &out)
{
  static const std::regex start("Info    : Time step (\\d+)  Try (\\d+)  Time = (\\S+) s  Stepsize = (\\S+) s  Order = (\\d+)");
  static const std::regex end("Info    : Time step (\\d+)  Try (\\d+)  Time = \\S+ s  (accepted|rejected)(.*)");
  std::vector<Try> tries;
  for(const std::string &line : linesOf(out)) {
    std::smatch m;
    if(std::regex_match(line, m, start))
      tries.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[5]), std::stod(m[3]), std::stod(m[4]), "", NAN});
    else if(std::regex_match(line, m, end) && !tries.empty()) {
      Try &t = tries.back();
      EXPECT_EQ(t.Step, std::stoi(m[1])) << line;
      EXPECT_EQ(t.Number, std::stoi(m[2])) << line;
      t.Outcome = m[3].str();
      std::smatch r;
      static const std::regex ratio("max\\. LTE ratio = (\\S+)\\)");
      std::string rest = m[4].str();
      if(std::regex_search(rest, r, ratio)) t.Ratio = std::stod(r[1]);
    }
  }
  return tries;
}

// The order of the accepted try of each step.
std::map<int, int> acceptedOrders(const std::vector<Try> &tries)
{
  std::map<int, int> orders;
  for(const Try &t : tries)
    if(t.Outcome == "accepted") orders[t.Step] = t.Order;
  return orders;
}

int countRejected(const std::vector<Try> &tries)
{
  int n = 0;
  for(const Try &t : tries) n += t.Outcome == "rejected";
  return n;
}

// The right-hand side of the RC equation, dv/dt = f(v).
double f(double v) { return (V - v) / (R * C); }

// --- 1. BDF_2 --------------------------------------------------------------------------------

TEST(AdaptiveRun, BdfTwoWithIterativeLoop)
{
  std::string dir = rcDir();
  SolverRun r = solve(dir, "RCiterative");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Try> tries = readTries(r.out);
  ASSERT_GT(tries.size(), 10u);
  int accepted = 0;
  for(const Try &t : tries) {
    ASSERT_NE(t.Outcome, "") << t.Step << " " << t.Number;
    if(t.Outcome != "accepted") continue;
    accepted++;
    EXPECT_LE(t.Ratio, 1.) << "step " << t.Step;
  }
  // Rejections happen (after the breakpoints the order starts again at 1), and each is
  // followed by a shorter try of the same step.
  EXPECT_GT(countRejected(tries), 0);
  for(size_t k = 0; k + 1 < tries.size(); k++)
    if(tries[k].Outcome == "rejected") {
      EXPECT_EQ(tries[k + 1].Step, tries[k].Step);
      EXPECT_EQ(tries[k + 1].Number, tries[k].Number + 1);
      EXPECT_LT(tries[k + 1].DTime, tries[k].DTime);
    }
  // No try rejected before step 3: orders 1, 1, 2.
  ASSERT_GE(tries.size(), 3u);
  for(int k = 0; k < 3; k++) {
    EXPECT_EQ(tries[k].Step, k + 1);
    EXPECT_EQ(tries[k].Number, 1);
    EXPECT_EQ(tries[k].Outcome, "accepted");
    EXPECT_EQ(tries[k].Order, k < 2 ? 1 : 2);
  }

  std::vector<Block> b = readBlocks(dir);
  ASSERT_EQ((int)b.size(), accepted + 1);
  for(double t : {0.5, 2., 5.})
    EXPECT_TRUE(std::any_of(b.begin(), b.end(), [&](const Block &x) { return x.Time == t; })) << t;
  EXPECT_EQ(b.back().Time, 5.);
  EXPECT_LT(largestDeviation(b), 0.01 * V);

  // Each saved step solves its scheme's formula: backward Euler at order 1, the variable-step
  // BDF2 x_n - (1+w)^2/(1+2w) x_(n-1) + w^2/(1+2w) x_(n-2) = h (1+w)/(1+2w) f(x_n), w = h_n/h_(n-1).
  std::map<int, int> orders = acceptedOrders(tries);
  for(size_t n = 1; n < b.size(); n++) {
    SCOPED_TRACE("step " + std::to_string(b[n].Step));
    ASSERT_EQ(b[n].Step, (int)n);
    double h = b[n].Time - b[n - 1].Time, residual;
    if(orders[b[n].Step] == 1)
      residual = b[n].v - b[n - 1].v - h * f(b[n].v);
    else {
      ASSERT_EQ(orders[b[n].Step], 2);
      double w = h / (b[n - 1].Time - b[n - 2].Time);
      residual = b[n].v - (1 + w) * (1 + w) / (1 + 2 * w) * b[n - 1].v + w * w / (1 + 2 * w) * b[n - 2].v -
                 h * (1 + w) / (1 + 2 * w) * f(b[n].v);
    }
    EXPECT_LE(std::fabs(residual), 1e-12 * V);
  }
  // The first step predicts v_0 (order 0) and corrects by backward Euler: its error estimate
  // is |v_1 - v_0| / 3 against RELTOL |v_1| + ABSTOL.
  double ratio = std::fabs(b[1].v - b[0].v) / 3. / (1e-3 * std::fabs(b[1].v) + 1e-6);
  EXPECT_NEAR(tries[0].Ratio, ratio, 5e-3 * ratio);
  // The second step predicts linearly through v_0 and v_1: x - x_pred is the LTE's numerator.
  EXPECT_NE(r.out.find("Info    : IterativeLoopN: Converged after 2 iterations"), std::string::npos);
}

// Breakpoints given twice, or TimeMax among them, are landed on once: no step of DTimeMin
// after them.
TEST(AdaptiveRun, RepeatedBreakpointsLandOnce)
{
  std::string dir = rcDir();
  setConstant(dir, "BP1", "0.5");
  setConstant(dir, "BP2", "0.5");
  replaceText(dir, "{BP2, BP1}", "{TMAX, BP2, BP1}");
  SolverRun r = solve(dir, "RCadapt");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for(const Try &t : readTries(r.out)) EXPECT_GT(t.DTime, 1e-7) << "step " << t.Step;
  std::vector<Block> b = readBlocks(dir);
  EXPECT_EQ(std::count_if(b.begin(), b.end(), [](const Block &x) { return x.Time == 0.5; }), 1);
  EXPECT_EQ(b.back().Time, 5.);
}

// --- 2. accuracy -----------------------------------------------------------------------------

TEST(AdaptiveRun, ErrorFollowsTheTolerance)
{
  double deviation[2];
  size_t steps[2];
  const char *tolerances[2] = {"1e-3", "1e-5"};
  for(int k = 0; k < 2; k++) {
    SCOPED_TRACE(tolerances[k]);
    std::string dir = rcDir();
    setConstant(dir, "RELTOL", tolerances[k]);
    SolverRun r = solve(dir, "RCadapt");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Block> b = readBlocks(dir);
    ASSERT_EQ(b.back().Time, 5. * R * C);
    deviation[k] = largestDeviation(b);
    steps[k] = b.size();
  }
  EXPECT_LT(deviation[0], 0.01 * V);
  EXPECT_GE(deviation[0] / deviation[1], 10.);
  EXPECT_GT(steps[1], steps[0]);
}

// DTimeInit = DTimeMax and a tolerance so loose that no try is rejected: the step stays at
// DTimeMax, the order grows to 2, and halving the step divides the deviation by 4.
TEST(AdaptiveRun, FixedStepIsSecondOrder)
{
  double deviation[2];
  const char *h[2] = {"0.025", "0.0125"};
  for(int k = 0; k < 2; k++) {
    SCOPED_TRACE(h[k]);
    std::string dir = rcDir();
    setConstant(dir, "DTINIT", h[k]);
    setConstant(dir, "DTMAX", h[k]);
    setConstant(dir, "RELTOL", "1e3");
    setConstant(dir, "BP1", "TMAX");
    setConstant(dir, "BP2", "TMAX");
    SolverRun r = solve(dir, "RCadapt");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Try> tries = readTries(r.out);
    EXPECT_EQ(countRejected(tries), 0);
    for(const Try &t : tries) {
      EXPECT_NEAR(t.DTime, std::stod(h[k]), 1e-9) << t.Step;
      EXPECT_EQ(t.Order, t.Step < 3 ? 1 : 2) << t.Step;
    }
    deviation[k] = largestDeviation(readBlocks(dir));
  }
  EXPECT_NEAR(deviation[0] / deviation[1], 4., 0.5);
}

// --- 3. schemes and builds -------------------------------------------------------------------

// Trapezoidal: from each pair of saved steps, C (v_n - v_(n-1)) / h + (Theta v_n + (1 - Theta)
// v_(n-1)) / R = V / R gives the Theta the step ran with: 1 at order 1, 0.5 at order 2.
TEST(AdaptiveRun, TrapezoidalStartsWithThetaOne)
{
  std::string dir = rcDir();
  replaceText(dir, "\"BDF_2\"", "\"Trapezoidal\"");
  SolverRun r = solve(dir, "RCadapt");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::map<int, int> orders = acceptedOrders(readTries(r.out));
  std::vector<Block> b = readBlocks(dir);
  ASSERT_GT(b.size(), 5u);
  EXPECT_EQ(orders[1], 1);
  EXPECT_EQ(orders[2], 1);
  EXPECT_EQ(orders[3], 2);
  int halves = 0;
  for(size_t n = 1; n < b.size(); n++) {
    double h = b[n].Time - b[n - 1].Time, dv = b[n].v - b[n - 1].v;
    double theta = (V / R - C * dv / h - b[n - 1].v / R) / (dv / R);
    EXPECT_NEAR(theta, orders[b[n].Step] == 1 ? 1. : 0.5, 1e-6) << "step " << b[n].Step;
    halves += orders[b[n].Step] == 2;
  }
  EXPECT_GT(halves, 10);
  EXPECT_LT(largestDeviation(b), 0.01 * V);
}

TEST(AdaptiveRun, GearAndBdfNamesGiveTheSameFile)
{
  std::string files[2];
  const char *names[2] = {"\"BDF_3\"", "\"Gear_3\""};
  for(int k = 0; k < 2; k++) {
    std::string dir = rcDir();
    replaceText(dir, "\"BDF_2\"", names[k]);
    SolverRun r = solve(dir, "RCadapt");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Order = 3"), std::string::npos);
    files[k] = readFile(dir + "/rc.res");
  }
  EXPECT_FALSE(files[0].empty());
  EXPECT_EQ(files[0], files[1]);
}

TEST(AdaptiveRun, BothBuildsAgree)
{
  std::vector<Block> b[2];
  const char *programs[2] = {KESTRUM_EXECUTABLE_COMPLEX, KESTRUM_EXECUTABLE_REAL};
  for(int k = 0; k < 2; k++) {
    std::string dir = rcDir();
    SolverRun r = solve(dir, "RCiterative", {}, programs[k]);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    b[k] = readBlocks(dir);
  }
  ASSERT_EQ(b[0].size(), b[1].size());
  for(size_t n = 0; n < b[0].size(); n++) {
    EXPECT_EQ(b[0][n].Step, b[1][n].Step);
    EXPECT_NEAR(b[0][n].Time, b[1][n].Time, 1e-12 * std::max(1., b[0][n].Time));
    EXPECT_NEAR(b[0][n].v, b[1][n].v, 1e-12);
  }
}

// A retry at the highest order extrapolates from a solution that the step's first generation
// freed (Gear keeps 7 solutions, Theta 4): the loop gives it back, and the run goes on. The
// trapezoidal case, with a source 1 + sin 10t to make it reject at order 2, is checked
// against its recurrence: the generated system takes the source at the end of the step.
TEST(AdaptiveRun, RetriesAtTheHighestOrder)
{
  struct Case { const char *Name, *Scheme, *RelTol; int Order; bool Sine; };
  const Case cases[] = {{"3.bdf6", "\"BDF_6\"", "1e-6", 6, false},
                        {"3.trapezoidal", "\"Trapezoidal\"", "1e-3", 2, true}};
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = rcDir();
    replaceText(dir, "\"BDF_2\"", c.Scheme);
    setConstant(dir, "RELTOL", c.RelTol);
    if(c.Sine) replaceText(dir, "[ -V / R, {v} ]", "[ -V * (1. + Sin[10. * $Time]) / R, {v} ]");
    SolverRun r = solve(dir, "RCadapt");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Try> tries = readTries(r.out);
    EXPECT_TRUE(std::any_of(tries.begin(), tries.end(),
                            [&](const Try &t) { return t.Outcome == "rejected" && t.Order == c.Order; }));
    std::vector<Block> b = readBlocks(dir);
    ASSERT_EQ(b.back().Time, 5.);
    if(!c.Sine) {
      EXPECT_LT(largestDeviation(b), 1e-4 * V);
      continue;
    }
    std::map<int, int> orders = acceptedOrders(tries);
    for(size_t n = 1; n < b.size(); n++) {
      double h = b[n].Time - b[n - 1].Time, theta = orders[b[n].Step] == 1 ? 1. : 0.5;
      double residual = C * (b[n].v - b[n - 1].v) / h + (theta * b[n].v + (1. - theta) * b[n - 1].v) / R -
                        V * (1. + std::sin(10. * b[n].Time)) / R;
      EXPECT_LE(std::fabs(residual), 1e-9) << "step " << b[n].Step;
    }
  }
}

// --- 4. errors -------------------------------------------------------------------------------

TEST(AdaptiveRun, StartChecksAndErrors)
{
  struct Case { const char *Name; std::vector<ConstantEdit> Constants; const char *From, *To, *Text; };
  const Case cases[] = {
    {"4.unknown-scheme", {}, "\"BDF_2\"", "\"bdf_3\"", "Unknown integration scheme: bdf_3"},
    {"4.no-initial-solution", {}, "InitSolution[S]; SaveSolution[S];\n      TimeLoopAdaptive", "TimeLoopAdaptive",
     "No initial solution for system S"},
    {"4.time0-after-timemax", {{"TMAX", "-1"}}, nullptr, nullptr, "Time0 > TimeMax"},
    {"4.dtinit-below-dtmin", {{"DTMIN", "1e-2"}}, nullptr, nullptr, "DTimeInit < DTimeMin"},
    {"4.dtinit-above-dtmax", {{"DTINIT", "1"}}, nullptr, nullptr, "DTimeInit > DTimeMax"},
    {"4.dtinit-above-interval", {{"TMAX", "0.4"}, {"DTINIT", "0.45"}}, nullptr, nullptr,
     "DTimeInit > (TimeMax - Time0"},
    {"4.step-too-small", {{"DTINIT", "1e-3"}, {"DTMIN", "1e-3"}, {"RELTOL", "1e-12"}, {"ABSTOL", "1e-15"}},
     nullptr, nullptr, "Time step too small! Simulation aborted!"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = rcDir();
    for(const ConstantEdit &e : c.Constants) setConstant(dir, e.Name, e.Value);
    if(c.From) replaceText(dir, c.From, c.To);
    SolverRun r = solve(dir, "RCadapt");
    expectFailure(r, c.Text);
    EXPECT_EQ(r.out.find("accepted"), std::string::npos) << r.out;
  }
  // A restart from one stored solution of step 3: order 1 needs two past solutions.
  std::string dir = rcDir();
  ASSERT_EQ(solve(dir, "RConce").status, 0);
  expectFailure(solve(dir, "RCadapt", {"-restart", "-res", "rc.res"}), "Too few past solutions for system S");
}

// --- 5. restart, Break, ratio 1 --------------------------------------------------------------

// -restart keeps the restored time and starts with the spacing of the last two solutions.
TEST(AdaptiveRun, RestartContinues)
{
  std::string dir = rcDir();
  setConstant(dir, "TMAX", "2");
  setConstant(dir, "BP2", "1.5");
  ASSERT_EQ(solve(dir, "RCadapt").status, 0);
  std::vector<Block> first = readBlocks(dir);
  ASSERT_GT(first.size(), 3u);
  ASSERT_EQ(first.back().Time, 2.);
  setConstant(dir, "TMAX", "5");
  SolverRun r = solve(dir, "RCadapt", {"-restart", "-res", "rc.res"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Try> tries = readTries(r.out);
  ASSERT_FALSE(tries.empty());
  double dt = first.back().Time - first[first.size() - 2].Time;
  EXPECT_EQ(tries[0].Step, first.back().Step + 1);
  EXPECT_NEAR(tries[0].DTime, dt, 1e-7 * dt);
  EXPECT_NEAR(tries[0].Time, 2. + dt, 1e-7);
  std::vector<Block> all = readBlocks(dir);
  EXPECT_EQ(all.back().Time, 5.);
  EXPECT_LT(largestDeviation(all), 0.01 * V);
}

TEST(AdaptiveRun, BreakEndsTheLoop)
{
  std::string dir = rcDir();
  replaceText(dir, "        Generate[S]; Solve[S];\n      }\n      { SaveSolution[S]; }",
              "        Generate[S]; Solve[S]; If[$TimeStep >= 3] { Break; }\n      }\n      { SaveSolution[S]; }");
  SolverRun r = solve(dir, "RCadapt");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : Time step 3  Try 1", "Info    : Flag Break detected. Aborting TimeLoopAdaptive"});
  EXPECT_EQ(r.out.find("Time step 4"), std::string::npos);
  std::vector<Try> tries = readTries(r.out);
  ASSERT_FALSE(tries.empty());
  EXPECT_EQ(tries.back().Step, 3);
  EXPECT_EQ(tries.back().Outcome, "");  // neither accepted nor rejected: the loop ended
  EXPECT_EQ(readBlocks(dir).size(), 3u);  // the initial one and steps 1, 2
}

// V = 6, one step of 1 from 0: backward Euler gives v = 3, the prediction is 0 and the error
// estimate -(3 - 0) / 3 = -1; against an absolute tolerance 1 its ratio is exactly 1 and the
// step is accepted. The IterativeLoopN inside measures its first change, 3 against 1 * 3:
// ratio 1 again, which is not converged, so it iterates once more.
TEST(AdaptiveRun, RatioOneIsAcceptedButNotConverged)
{
  std::string dir = rcDir();
  for(const ConstantEdit &e : std::vector<ConstantEdit>{{"V", "6."}, {"TMAX", "1."}, {"DTINIT", "1."}, {"DTMAX", "1."},
                                                         {"RELTOL", "0"}, {"ABSTOL", "1"}, {"ILREL", "1"}, {"ILABS", "0"},
                                                         {"BP1", "TMAX"}, {"BP2", "TMAX"}})
    setConstant(dir, e.Name, e.Value);
  SolverRun r = solve(dir, "RCiterative");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : Time step 1  Try 1  Time = 1 s  Stepsize = 1 s  Order = 1",
                             "Info    : IterativeLoopN: Largest error ratio: 1  (after 1 iteration)",
                             "Info    : IterativeLoopN: Non linear iteration 2 (Relaxation = 1)",
                             "Info    : IterativeLoopN: Converged after 2 iterations",
                             "Info    : Time step 1  Try 1  Time = 1 s  accepted (max. LTE ratio = 1)"});
  std::vector<Block> b = readBlocks(dir);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1].v, 3.);
  // A tolerance just below makes the same step a rejection by its ratio.
  setConstant(dir, "ABSTOL", "0.999999");
  r = solve(dir, "RCiterative");
  expectLinesInOrder(r.out, {"Info    : Time step 1  Try 1  Time = 1 s  rejected (max. LTE ratio = 1)"});
  // One iteration only: IterativeLoopN stops at ratio 1 unconverged, and the loop rejects.
  setConstant(dir, "ABSTOL", "1");
  setConstant(dir, "ILMAX", "1");
  r = solve(dir, "RCiterative");
  expectLinesInOrder(r.out, {"Info    : IterativeLoopN: Max iteration count reached! No convergence!",
                             "Info    : Time step 1  Try 1  Time = 1 s  rejected (IterativeLoop not converged)",
                             "Info    : Time step 1  Try 2  Time = 0.5 s  Stepsize = 0.5 s  Order = 1"});
}

// --- 6. the bundled example ------------------------------------------------------------------

// The slab diffusion example: the steps land on tau/4, tau/2 and tau, and the centre field at
// tau is within the mesh's error of the series the post-processing prints after it.
TEST(AdaptiveRun, BundledSlabExample)
{
  std::string dir = workDir(), example = std::string(KESTRUM_SOURCE_DIR) + "/examples/adaptive-slab-diffusion";
  std::string cmd = "cp '" + example + "/diffusion.pro' '" + example + "/diffusion.msh' '" + dir + "/'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  RunSetup s;
  s.args = {"diffusion", "-solve", "Adaptive_h", "-pos", "Centre_h"};
  SolverRun r = runSolver(dir, s);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double tau = 4e-7 * M_PI * 1e7 * 0.02 * 0.02;
  std::vector<Try> tries = readTries(r.out);
  for(double t : {tau / 4, tau / 2, tau}) {
    bool landed = false;
    for(const Try &x : tries) landed = landed || (x.Outcome == "accepted" && std::fabs(x.Time - t) < 1e-8 * tau);
    EXPECT_TRUE(landed) << t;
  }
  std::vector<double> values;  // the two console tables: computed, then the series
  for(const std::string &line : linesOf(r.out)) {
    std::stringstream in(line);
    std::vector<double> v;
    for(double x; in >> x;) v.push_back(x);
    if(v.size() == 9 && in.eof()) values.push_back(v.back());
  }
  ASSERT_EQ(values.size(), 2u) << r.out;
  EXPECT_NEAR(values[1], 0.892, 1e-3);
  EXPECT_NEAR(values[0], values[1], 2e-3);
  // The centre field over the saved steps rises from 0 towards H0 (within the loop's
  // absolute tolerance while it is still 0).
  std::vector<std::string> rows = linesOf(readFile(dir + "/h_centre.txt"));
  ASSERT_GT(rows.size(), 20u);
  double last = -1.;
  for(const std::string &row : rows) {
    std::stringstream in(row);
    std::vector<double> v;
    for(double x; in >> x;) v.push_back(x);
    ASSERT_FALSE(v.empty()) << row;
    EXPECT_GE(v.back(), last - 1e-6) << row;
    last = v.back();
  }
  EXPECT_EQ(last, values[0]);
}

}  // namespace

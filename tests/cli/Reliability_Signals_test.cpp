// tests/cli/Reliability_Signals_test.cpp: stop signals sent to a real transient run, the slab of
// tests/data/cli/signals (slab.geo meshed by gmsh; slab.pro steps through steps.pro's
// NbrSteps, saving every step, then writes u.pos and total.txt).
// Each case first makes complete results with a short loop and keeps their bytes, then starts
// the long loop on the same files and signals it once it steps.
// 1.* one signal (SIGINT, SIGTERM, SIGHUP): "Stopped by signal N" at the next safe point,
//     status 1, the loop not finished, no post-processing, the earlier results byte-identical;
// 2.* two signals that come together: the second ends the run at once with "Stopped at once
//     by signal N", status 1, nothing put in place of the earlier results.
#include "SolverRun.h"

#include <csignal>
#include <map>

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/signals";
static const char *const Results[] = {"slab.pre", "slab.res", "u.pos", "total.txt"};

// Complete results of a four-step loop, kept by name; the long loop is put back after.
static std::map<std::string, std::string> earlierResults(const std::string &dir)
{
  std::map<std::string, std::string> kept;
  std::string longLoop = readFile(dir + "/steps.pro");
  std::ofstream(dir + "/steps.pro") << "NbrSteps = 4;\n";
  RunSetup s;
  s.args = {"slab.pro", "-solve", "Transient", "-pos", "Map"};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::ofstream(dir + "/steps.pro") << longLoop;
  for(const char *name : Results) {
    struct stat st;
    EXPECT_EQ(stat((dir + "/" + name).c_str(), &st), 0) << "the complete run wrote no " << name;
    kept[name] = readFile(dir + "/" + name);
  }
  return kept;
}

static void expectResultsKept(const std::string &dir, const std::map<std::string, std::string> &kept)
{
  for(const auto &k : kept)
    EXPECT_TRUE(readFile(dir + "/" + k.first) == k.second)
      << k.first << " is not the earlier complete file (" << readFile(dir + "/" + k.first).size()
      << " bytes for " << k.second.size() << ")";
}

// Waits until the run's standard output holds Text; false when the run ended first or after
// a generous bound (the run would then be ended by the caller).
static bool waitForOutput(pid_t pid, const std::string &dir, const std::string &text)
{
  for(int i = 0; i < 3000; i++) {
    if(readFile(dir + "/.stdout").find(text) != std::string::npos) return true;
    int status;
    if(waitpid(pid, &status, WNOHANG) == pid) return false;
    usleep(10000);
  }
  return false;
}

// The long loop, started and left running once its third step began.
static pid_t startLongLoop(const std::string &dir)
{
  RunSetup s;
  s.args = {"slab.pro", "-solve", "Transient", "-pos", "Map"};
  pid_t pid = startSolver(dir, s);
  if(pid > 0 && !waitForOutput(pid, dir, "(TimeStep 3)")) {
    kill(pid, SIGKILL);
    ADD_FAILURE() << "the long loop never reached its third step:\n" << readFile(dir + "/.stdout")
                  << readFile(dir + "/.stderr");
  }
  return pid;
}

struct SignalCase { const char *Name; int Signal; };
static const SignalCase SignalCases[] = {
  {"1.interrupt", SIGINT},
  {"1.terminate", SIGTERM},
  {"1.hang-up",   SIGHUP},
};

TEST(ReliabilitySignals, OneSignalStopsAtTheNextSafePoint)
{
  for(const SignalCase &c : SignalCases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixtureDir(Fixture);
    std::map<std::string, std::string> kept = earlierResults(dir);
    pid_t pid = startLongLoop(dir);
    ASSERT_GT(pid, 0);
    kill(pid, c.Signal);
    SolverRun r = finishProgram(pid, dir);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    expectLinesInOrder(r.err, {"Error   : Stopped by signal " + std::to_string(c.Signal)});
    EXPECT_EQ(r.out.find("(TimeStep 5000)"), std::string::npos) << "the loop was not stopped";
    EXPECT_EQ(r.out.find("P o s t - P r o c e s s i n g"), std::string::npos) << r.out;
    expectResultsKept(dir, kept);
  }
}

TEST(ReliabilitySignals, SecondSignalEndsTheRunAtOnce)
{
  std::string dir = fixtureDir(Fixture);
  std::map<std::string, std::string> kept = earlierResults(dir);
  pid_t pid = startLongLoop(dir);
  ASSERT_GT(pid, 0);
  // Held stopped, the run receives both together: the first asks for a stop, the second comes
  // before any safe point.
  kill(pid, SIGSTOP);
  int held = 0;
  ASSERT_EQ(waitpid(pid, &held, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(held));
  kill(pid, SIGINT);
  kill(pid, SIGTERM);
  kill(pid, SIGCONT);
  SolverRun r = finishProgram(pid, dir);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  // Either may be taken first (by any thread of the run): the other ends the run at once.
  int first = r.err.find("(signal 15)") != std::string::npos ? SIGTERM : SIGINT;
  std::string second = std::to_string(SIGINT + SIGTERM - first);
  for(const std::string &line : {"Info    : Stopping at the next safe point (signal " +
                                   std::to_string(first) + ")",
                                 "Error   : Stopped at once by signal " + second})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << " missing in\n" << r.err;
  expectResultsKept(dir, kept);
}

// tests/cli/Reliability_Writers_test.cpp: no good result lost to a failed or interrupted run,
// run whole on the diffusion of tests/data/cli/writers (the total of u grows as 1.2 t).
// 1.* a failing run after good results: a post-processing error leaves the earlier view and
//     no temporary; a failing -solve leaves the earlier .res byte for byte;
// 2.* a run killed outright (SIGKILL) mid-loop: the earlier .res byte for byte, the side file
//     holds whole steps, and -restart resumes from it up to the end;
// 3.* a .res cut in its last block: -restart drops the cut block and a later -pos reads every
//     step; a cut block followed by more blocks is the error naming the step, status 1.
#include "SolverRun.h"

#include <signal.h>
#include <dirent.h>
#include <set>

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/writers";
static const std::string Msh = "layers.msh";

static int countOf(const std::string &text, const std::string &what)
{
  int n = 0;
  for(size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// Files whose name holds ".tmp-": temporaries left behind.
static std::vector<std::string> temporariesIn(const std::string &dir)
{
  std::vector<std::string> left;
  DIR *d = opendir(dir.c_str());
  for(dirent *e; d && (e = readdir(d));)
    if(strstr(e->d_name, ".tmp-")) left.push_back(e->d_name);
  if(d) closedir(d);
  return left;
}

// The totals of a "step time value" TimeTable file; each must be 1.2 t (exact conservation).
// Steps: the time steps up to t = 1; a restarted run saves its resumed step once more (the
// SaveSolution after InitSolution), so the table has the initial row, the steps and that one.
static void expectConserved(const std::string &path, int steps)
{
  std::vector<std::string> lines = linesOf(readFile(path));
  EXPECT_EQ((int)lines.size(), steps + 2) << readFile(path);
  for(const std::string &l : lines) {
    int step;
    double t, q;
    ASSERT_EQ(sscanf(l.c_str(), "%d %lf %lf", &step, &t, &q), 3) << l;
    EXPECT_NEAR(q, 1.2 * t, 1e-9) << l;
  }
}

TEST(ReliabilityWriters, FailingRunKeepsEarlierFiles)
{
  std::string dir = fixtureDir(Fixture);
  ASSERT_EQ(runIn(dir, {"diffusion", "-msh", Msh, "-solve", "Transient", "-pos", "Tables"}).status, 0);
  std::string view = readFile(dir + "/q-global.txt"), res = readFile(dir + "/diffusion.res");
  struct Case { const char *Name; std::vector<std::string> Args; const char *Message; };
  const Case cases[] = {
    {"1.post-error-after-view-opened", {"badpost", "-name", "diffusion", "-msh", Msh, "-pos", "View"},
     "Error   : Function 'g' undefined in Region 2"},
    {"1.solve-error", {"badpost", "-name", "diffusion", "-msh", Msh, "-solve", "Transient", "-pos", "View"},
     "Error   : Function 'g' undefined in Region 2"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    SolverRun r = runIn(dir, c.Args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE((r.out + r.err).find(c.Message), std::string::npos) << r.out << r.err;
    EXPECT_EQ(readFile(dir + "/q-global.txt"), view);
    EXPECT_EQ(readFile(dir + "/diffusion.res"), res);
    EXPECT_TRUE(temporariesIn(dir).empty());
    EXPECT_NE(access((dir + "/diffusion.res.part").c_str(), F_OK), 0);
  }
}

TEST(ReliabilityWriters, KilledRunKeepsEarlierResAndRestartResumes)
{
  std::string dir = fixtureDir(Fixture);
  ASSERT_EQ(runIn(dir, {"diffusion", "-msh", Msh, "-solve", "Transient"}).status, 0);
  std::string res = readFile(dir + "/diffusion.res");
  ASSERT_EQ(countOf(res, "$EndSolution"), 5);
  pid_t pid = spawnSolver(dir, {"long", "-name", "diffusion", "-msh", Msh, "-solve", "Transient"});
  ASSERT_GT(pid, 0);
  std::string side = dir + "/diffusion.res.part";
  for(int i = 0; i < 20000 && countOf(readFile(side), "$EndSolution") < 20; i++) usleep(1000);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(readFile(dir + "/diffusion.res"), res);
  std::string part = readFile(side);
  EXPECT_GE(countOf(part, "$EndSolution"), 20);
  SolverRun r = runIn(dir, {"long", "-name", "diffusion", "-msh", Msh, "-restart"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Loading Processing data 'diffusion.res.part'"), std::string::npos) << r.out;
  EXPECT_NE(access(side.c_str(), F_OK), 0);
  ASSERT_EQ(runIn(dir, {"diffusion", "-msh", Msh, "-pos", "Tables"}).status, 0);
  expectConserved(dir + "/q-global.txt", 2000);
}

TEST(ReliabilityWriters, CutResAndRestart)
{
  std::string dir = fixtureDir(Fixture);
  ASSERT_EQ(runIn(dir, {"half", "-name", "diffusion", "-msh", Msh, "-solve", "Transient"}).status, 0);
  std::string res = readFile(dir + "/diffusion.res");
  size_t last = res.rfind("$Solution");
  std::string cut = res.substr(0, last + (res.size() - last) / 2);
  std::ofstream(dir + "/diffusion.res", std::ios::binary) << cut;
  SolverRun r = runIn(dir, {"diffusion", "-msh", Msh, "-restart"});  // on to t = 1
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Restarting computation (time = 0.25) s (TimeStep 1)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Cut block at the end of 'diffusion.res' dropped"), std::string::npos) << r.out;
  r = runIn(dir, {"diffusion", "-msh", Msh, "-pos", "Tables"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Prematured end of file"), std::string::npos) << r.out;
  expectConserved(dir + "/q-global.txt", 4);

  // A cut block with whole blocks after it, as an appending run left it before.
  std::ofstream(dir + "/broken.res", std::ios::binary) << cut << res.substr(last);
  r = runIn(dir, {"diffusion", "-msh", Msh, "-pos", "Tables", "-res", "broken.res"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error   : Broken block at time step 2 in 'broken.res'"), std::string::npos) << r.err;
}

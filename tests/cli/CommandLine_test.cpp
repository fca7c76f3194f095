// tests/cli/CommandLine_test.cpp: the solver executable as users run it (built once per
// scalar build: KESTRUM_EXECUTABLE names the program, KESTRUM_ARITHMETIC its arithmetic).
// 1.* usage, version and information texts; 2.* option errors (one line, status 1);
// 3.* a run from start to stop; 4.* colours and verbosity; 5.* phases and choices;
// 6.* problem-file names and long command lines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

struct SolverRun {
  int status;
  std::string out, err;
};

struct RunSetup {
  std::vector<std::string> args;
  std::vector<std::string> env;       // NAME=value added to a clean copy of the environment
  std::string input;                  // standard input
  bool stdoutToPipe = false;          // a pipe is not a regular file: colours and progress
};

static std::string readFile(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A fresh working directory per test, holding an empty problem coil.pro.
static std::string workDir()
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = testing::TempDir() + "kestrum_cli_" KESTRUM_ARITHMETIC "_" + t->name();
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  std::ofstream(dir + "/coil.pro").close();
  return dir;
}

static SolverRun runSolver(const std::string &dir, const RunSetup &setup)
{
  std::vector<std::string> args = {KESTRUM_EXECUTABLE};
  args.insert(args.end(), setup.args.begin(), setup.args.end());
  std::vector<char *> argv;
  for(std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for(char **e = environ; *e; e++)
    if(strncmp(*e, "TERM=", 5) && strncmp(*e, "EMACS=", 6)) env.push_back(*e);
  env.insert(env.end(), setup.env.begin(), setup.env.end());
  std::vector<char *> envp;
  for(std::string &e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);

  std::string in = dir + "/.stdin", out = dir + "/.stdout", err = dir + "/.stderr";
  std::ofstream(in) << setup.input;
  int p[2] = {-1, -1};
  if(setup.stdoutToPipe && pipe(p) != 0) abort();

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  if(setup.stdoutToPipe) {
    posix_spawn_file_actions_adddup2(&fa, p[1], 1);
    posix_spawn_file_actions_addclose(&fa, p[0]);
    posix_spawn_file_actions_addclose(&fa, p[1]);
  }
  else
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
  SolverRun r{-1, "", ""};
  if(setup.stdoutToPipe) {
    close(p[1]);
    char buf[4096];
    ssize_t n;
    while((n = read(p[0], buf, sizeof(buf))) > 0) r.out.append(buf, n);
    close(p[0]);
  }
  int status = 0;
  if(rc == 0) waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if(!setup.stdoutToPipe) r.out = readFile(out);
  r.err = readFile(err);
  return r;
}

static SolverRun runSolver(const std::vector<std::string> &args)
{
  RunSetup s;
  s.args = args;
  return runSolver(workDir(), s);
}

static std::vector<std::string> linesOf(const std::string &text)
{
  std::vector<std::string> lines;
  std::stringstream s(text);
  for(std::string l; std::getline(s, l);) lines.push_back(l);
  return lines;
}

// Each expected line appears in the output, in this order, as the start of a line.
static void expectLinesInOrder(const std::string &text, const std::vector<std::string> &expected)
{
  std::vector<std::string> lines = linesOf(text);
  size_t at = 0;
  for(const std::string &e : expected) {
    while(at < lines.size() && lines[at].compare(0, e.size(), e)) at++;
    EXPECT_LT(at, lines.size()) << "missing, or out of order: '" << e << "' in\n" << text;
    if(at == lines.size()) return;
    at++;
  }
}

TEST(CommandLine, NoArgumentPrintsTheUsage)
{
  SolverRun r = runSolver({});
  std::vector<std::string> err = linesOf(r.err);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(err.size(), 28u);
  EXPECT_EQ(err[0].rfind("Kestrum, ", 0), 0u);
  EXPECT_EQ(err[1], std::string("Usage: ") + KESTRUM_EXECUTABLE + " [file] [options]");
  EXPECT_EQ(err[2], "Processing options:");
  EXPECT_EQ(err[3], "  -pre 'Resolution'         pre-processing");
  EXPECT_EQ(err[15], "  -solver file              specify parameter file (default: .petscrc)");
  EXPECT_EQ(err[22], "  -v num                    set verbosity level (default: 4)");
  EXPECT_EQ(err[24], "  -onelab name [address]    communicate with OneLab (file or server address)");
  EXPECT_EQ(err[27], "  -help                     show this message");
}

TEST(CommandLine, VersionHelpAndInfoEndWithStatusZero)
{
  struct Case { std::vector<std::string> args; std::string errStart; };
  const Case cases[] = {
    {{"-version"}, "2.2.2\n"},
    {{"--version"}, "2.2.2\n"},
    {{"coil", "-v", "1", "-version"}, "2.2.2\n"},
    {{"-h"}, "Kestrum, "},
    {{"coil", "-bin", "--help"}, "Kestrum, "},
    {{"-info"}, "Version      : 2.2.2\n"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.args.back());
    SolverRun r = runSolver(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
  }
  SolverRun info = runSolver({"--info"});
  EXPECT_NE(info.err.find("\nArithmetic   : " KESTRUM_ARITHMETIC "\n"), std::string::npos) << info.err;
  EXPECT_NE(info.err.find("\nPETSc version: 3."), std::string::npos);
  for(const std::string &l : linesOf(info.err)) EXPECT_EQ(l.substr(13, 2), ": ") << l;
}

TEST(CommandLine, OptionErrorsGiveOneLineAndStatusOne)
{
  struct Case { std::vector<std::string> args; const char *error; };
  const Case cases[] = {
    {{"coil", "-v"}, "Missing number"},
    {{"coil", "-v", "-1"}, "Missing number"},
    {{"coil", "-p", "-5"}, "Missing number"},
    {{"coil", "-verbose"}, "Missing number"},
    {{"-msh"}, "Missing file name"},
    {{"coil", "-res"}, "Missing file name"},
    {{"coil", "-adapt"}, "Missing file name"},
    {{"coil", "-order"}, "Missing interpolation order"},
    {{"coil", "-solver"}, "Missing solver option file name"},
    {{"coil", "-name"}, "Missing string"},
    {{"coil", "-socket"}, "Missing socket name"},
    {{"coil", "-onelab"}, "Missing client name and/or address of OneLab server"},
    {{"coil", "-pos", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "Too many PostOperations"},
    {{"-v", "2"}, "Missing input file name"},
    {{"nosuch"}, "Unable to open file 'nosuch.pro'"},
    {{"coil", "-pre", "#0"}, "Unknown Resolution"},
    {{"coil", "-pos", "#-1"}, "Unknown PostOperation"},
    {{"coil", "-socket", "127.0.0.1:1"}, "Socket link to a monitor is not yet available (-socket 127.0.0.1:1)"},
    {{"coil", "-onelab", "db.txt"}, "OneLab exchange is not yet available (-onelab db.txt)"},
  };
  for(const Case &c : cases) {
    std::string shown;
    for(const std::string &a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    SolverRun r = runSolver(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Error   : ") + c.error + "\n");
  }
}

TEST(CommandLine, NinePostOperationsAreAccepted)
{
  SolverRun r = runSolver({"coil", "-pos", "a", "b", "c", "d", "e", "f", "g", "h", "i"});
  // The names are checked against the (empty) problem before anything runs.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error   : Unknown PostOperation (a)\n");
}

TEST(CommandLine, RunGoesFromStartToStop)
{
  RunSetup s;
  s.args = {"coil", "-v", "99", "-ksp_type", "gmres"};
  SolverRun r = runSolver(workDir(), s);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  expectLinesInOrder(r.out, {
    std::string("Info    : Running '") + KESTRUM_EXECUTABLE + " coil -v 99 -ksp_type gmres' [Kestrum 2.2.2, 1 node]",
    "Info    : Started on ",
    "Debug   : Passing unused options to solver: '-ksp_type gmres'",
    "Info    : Initializing Gmsh",
    "Info    : Loading problem definition 'coil.pro'",
    "Warning : No Resolution available",
    "Warning : No PostOperation available",
    "Info    : Stopped on ",
  });
  EXPECT_EQ(r.out.find_first_of("\33\r"), std::string::npos);
  EXPECT_EQ(linesOf(r.out).back().rfind("Info    : Stopped on ", 0), 0u);
}

TEST(CommandLine, UnconsumedWordsAndSolverFilesArePassedOn)
{
  std::string dir = workDir();
  std::ofstream(dir + "/opts.txt") << "-ksp_type gmres\n";
  RunSetup s;
  s.args = {"-v", "99", "coil", "extra", "-solver", "opts.txt", "-petscinfo", "-ksp_rtol", "1e-9"};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.err;
  expectLinesInOrder(r.out, {"Debug   : Passing unused options to solver: 'extra -solver opts.txt -info -ksp_rtol 1e-9'"});

  s.args = {"coil", "-solver", "missing-options.txt"};
  r = runSolver(dir, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error   : Could not read solver options file 'missing-options.txt'"), std::string::npos) << r.err;
}

TEST(CommandLine, ColoursFollowTermAndEmacs)
{
  struct Case { std::vector<std::string> env; bool pipe; bool colours; };
  const Case cases[] = {
    {{"TERM=xterm"}, true, true},
    {{"TERM=xterm", "EMACS=t"}, true, false},
    {{"TERM=xterm"}, false, false},  // a regular file gets no escapes
    {{"TERM=dumb"}, true, false},
  };
  std::string dir = workDir();
  for(const Case &c : cases) {
    RunSetup s;
    s.args = {"coil", "-v", "1"};
    s.env = c.env;
    s.stdoutToPipe = c.pipe;
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0);
    if(c.colours)
      EXPECT_NE(r.out.find("\33[35mWarning : No Resolution available\33[0m\n"), std::string::npos) << r.out;
    else
      EXPECT_EQ(r.out, "Warning : No Resolution available\nWarning : No PostOperation available\n");
  }
  RunSetup quiet;
  quiet.args = {"coil", "-v", "0"};
  SolverRun r = runSolver(dir, quiet);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST(CommandLine, PhasesNeverPretendSuccess)
{
  struct Case { std::vector<std::string> args; const char *error; };
  const Case cases[] = {
    {{"coil", "-cal"}, "Processing is not yet available"},
    {{"coil", "-solve", "R"}, "Unknown Resolution (R)"},
    {{"coil", "-pre"}, "Missing Resolution"},
    {{"coil", "-pre", "#2"}, "Missing Resolution"},  // nothing to choose from
    {{"coil", "-pos", "P", "-bin"}, "Unknown PostOperation (P)"},
    {{"coil", "-restart"}, "Processing is not yet available"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " " + c.args[2] : ""));
    SolverRun r = runSolver(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Error   : ") + c.error + "\n");
    EXPECT_EQ(r.out.find("Stopped on"), std::string::npos);
  }
}

TEST(CommandLine, CheckerReadsUntilQuitOrEndOfInput)
{
  std::string dir = workDir();
  const char *inputs[] = {"", "1\n2\n11\nx\n", "3\n"};
  for(const char *input : inputs) {
    RunSetup s;
    s.args = {"coil", "-check"};
    s.input = input;
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("(10) PostProcessings (11) PostOperations (other) Quit\nChoice: "), std::string::npos);
    EXPECT_NE(r.out.find("E n d C h e c k i n g\n"), std::string::npos);
    EXPECT_EQ(r.out.find("No Resolution available"), std::string::npos);  // the checker alone
  }
}

TEST(CommandLine, ProblemFileNames)
{
  std::string dir = workDir();
  mkdir((dir + "/sub").c_str(), 0755);
  std::ofstream(dir + "/Upper.PRO").close();
  std::ofstream(dir + "/sub/coil.pro").close();
  const std::vector<std::string> good[] = {
    {"Upper.PRO"}, {"coil.pro"}, {"sub/coil"}, {"coil", "-name", "out/run1"}, {"coil.pro", "-name", "x"},
  };
  for(const auto &args : good) {
    RunSetup s;
    s.args = args;
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
  }
  RunSetup s;
  s.args = {"Upper"};  // "Upper" reads Upper.pro, which does not exist
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.err, "Error   : Unable to open file 'Upper.pro'\n");
}

TEST(CommandLine, LongNamesAndManyOptionsDoNotOverflow)
{
  std::string dir = workDir();
  std::string longName(600, 'n');
  RunSetup s;
  s.args = {longName};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error   : Unable to open file '" + longName + ".pro'\n");

  s.args = {"coil"};
  for(int i = 0; i < 400; i++) s.args.push_back("-opt" + std::to_string(i));
  r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.err;

  s.args = {"coil", "-res"};
  for(int i = 0; i < 2600; i++) s.args.push_back("r" + std::to_string(i) + ".res");
  r = runSolver(dir, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error   : Too many '.res' files\n");
}

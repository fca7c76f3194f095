// tests/SolverRun.h: runs a solver executable as a user would (arguments, environment,
// standard input) in a fresh working directory and collects its status and output.
// KESTRUM_EXECUTABLE names the program and KESTRUM_ARITHMETIC its arithmetic (compile
// definitions of the test program).
#ifndef KESTRUM_SOLVERRUN_H
#define KESTRUM_SOLVERRUN_H

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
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

inline std::string readFile(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Removes the working directories of this process when it ends.
struct Test_TemporaryDirectories {
  std::vector<std::string> paths;
  ~Test_TemporaryDirectories()
  {
    for(const std::string &p : paths) {
      std::string cmd = "rm -rf '" + p + "'";
      if(system(cmd.c_str()) != 0) {}
    }
  }
};

inline void removeAtExit(const std::string &dir)
{
  static Test_TemporaryDirectories dirs;
  for(const std::string &p : dirs.paths)
    if(p == dir) return;
  dirs.paths.push_back(dir);
}

// A fresh working directory per test and process (several build trees may run the same
// tests at once), holding an empty problem coil.pro.
inline std::string workDir()
{
  // A count of its own for each call: a test that asks for two folders gets two, not the
  // first one emptied again.
  static int calls = 0;
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = testing::TempDir() + "kestrum_cli_" KESTRUM_ARITHMETIC "_" +
                    std::string(t->test_suite_name()) + "_" + t->name() + "_" +
                    std::to_string(getpid()) + "_" + std::to_string(calls++);
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  removeAtExit(dir);
  std::ofstream(dir + "/coil.pro").close();
  return dir;
}

// startProgram: starts Program (an absolute path) in Dir with the arguments, environment and
// standard input of Setup and returns at once: standard output goes to Dir/.stdout (with
// stdoutToPipe, to a pipe whose read end is *PipeRead), standard error to Dir/.stderr.
// Returns the process, -1 when it could not start.
inline pid_t startProgram(const std::string &program, const std::string &dir, const RunSetup &setup,
                          int *pipeRead = nullptr)
{
  std::vector<std::string> args = {program};
  args.insert(args.end(), setup.args.begin(), setup.args.end());
  std::vector<char *> argv;
  for(std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for(char **e = environ; *e; e++)
    if(strncmp(*e, "TERM=", 5) && strncmp(*e, "EMACS=", 6)) env.push_back(*e);
  // Singleton MPI starts in isolated mode share one session-directory name: give each run
  // a base of its own so concurrent tests never remove each other's directories.
  env.push_back("OMPI_MCA_orte_tmpdir_base=" + dir);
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
  if(setup.stdoutToPipe) close(p[1]);
  if(pipeRead) *pipeRead = p[0];
  return rc == 0 ? pid : -1;
}

// finishProgram: waits for a process of startProgram (PipeRead: the read end of its standard
// output, -1 when that went to Dir/.stdout) and collects its status and output. A status of
// 128 + N says that signal N ended it.
inline SolverRun finishProgram(pid_t pid, const std::string &dir, int pipeRead = -1)
{
  SolverRun r{-1, "", ""};
  if(pipeRead >= 0) {
    char buf[4096];
    ssize_t n;
    while((n = read(pipeRead, buf, sizeof(buf))) > 0) r.out.append(buf, n);
    close(pipeRead);
  }
  int status = 0;
  if(pid > 0) waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if(pipeRead < 0) r.out = readFile(dir + "/.stdout");
  r.err = readFile(dir + "/.stderr");
  return r;
}

// runProgram: runs Program (an absolute path) with the arguments of setup and waits for it;
// runSolver runs the solver executable of this test program, startSolver starts it.
inline SolverRun runProgram(const std::string &program, const std::string &dir, const RunSetup &setup)
{
  int pipeRead = -1;
  pid_t pid = startProgram(program, dir, setup, &pipeRead);
  return finishProgram(pid, dir, setup.stdoutToPipe ? pipeRead : -1);
}

inline pid_t startSolver(const std::string &dir, const RunSetup &setup)
{
  return startProgram(KESTRUM_EXECUTABLE, dir, setup);
}

inline SolverRun runSolver(const std::string &dir, const RunSetup &setup)
{
  return runProgram(KESTRUM_EXECUTABLE, dir, setup);
}

// spawnSolver: starts the solver in Dir with Args (output to Dir/.stdout, .stderr) and
// returns its process id without waiting (-1 when it cannot start); the caller waits for it.
inline pid_t spawnSolver(const std::string &dir, const std::vector<std::string> &args)
{
  std::vector<std::string> all = {KESTRUM_EXECUTABLE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for(std::string &a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for(char **e = environ; *e; e++)
    if(strncmp(*e, "TERM=", 5) && strncmp(*e, "EMACS=", 6)) env.push_back(*e);
  env.push_back("OMPI_MCA_orte_tmpdir_base=" + dir);
  std::vector<char *> envp;
  for(std::string &e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::string out = dir + "/.stdout", err = dir + "/.stderr";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

inline SolverRun runSolver(const std::vector<std::string> &args)
{
  RunSetup s;
  s.args = args;
  return runSolver(workDir(), s);
}

// runIn: the solver in Dir with Args (and Env added to the environment).
inline SolverRun runIn(const std::string &dir, const std::vector<std::string> &args,
                       const std::vector<std::string> &env = {})
{
  RunSetup s;
  s.args = args;
  s.env = env;
  return runSolver(dir, s);
}

// The run failed as a user must see it: status 1 and the message on the error stream.
inline void expectFailure(const SolverRun &r, const std::string &message)
{
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(message), std::string::npos) << "expected: " << message << "\n" << r.err;
}

inline std::vector<std::string> linesOf(const std::string &text)
{
  std::vector<std::string> lines;
  std::stringstream s(text);
  for(std::string l; std::getline(s, l);) lines.push_back(l);
  return lines;
}

// The value of the one-line table "<time>  <value>" that Print[..., OnGlobal, Format Table]
// writes to the console; NaN when the output holds none.
inline double printedTableValue(const std::string &out)
{
  for(const std::string &line : linesOf(out)) {
    char *end = nullptr, *timeEnd = nullptr;
    strtod(line.c_str(), &timeEnd);
    if(timeEnd == line.c_str() || *timeEnd != ' ') continue;
    double v = strtod(timeEnd, &end);
    if(end != timeEnd && *end == '\0') return v;
  }
  return NAN;
}

// Each expected line appears in the output, in this order, as the start of a line.
inline void expectLinesInOrder(const std::string &text, const std::vector<std::string> &expected)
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

// Meshes Geo (a .geo file) with the mesher program into Dir/Msh in MSH 2.2 text form (-3: a
// two-dimensional geometry gives its surface mesh). The whole-run tests make their small
// meshes this way from committed .geo files. False when the mesher failed; its output is then
// in Dir/.gmsh.log.
inline bool meshFromGeo(const std::string &geo, const std::string &dir, const std::string &msh)
{
  std::string cmd = "gmsh -3 -format msh22 -nt 1 '" + geo + "' -o '" + dir + "/" + msh +
                    "' > '" + dir + "/.gmsh.log' 2>&1";
  return system(cmd.c_str()) == 0;
}

// A fresh working directory holding a copy of the fixture folder Fixture (an absolute path)
// with each of its .geo files meshed into a .msh of the same stem.
inline std::string fixtureDir(const std::string &fixture)
{
  std::string dir = workDir();
  std::string cmd = "cp -R '" + fixture + "/.' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  cmd = "cd '" + dir + "' && ls *.geo 2>/dev/null > .geo-list";
  if(system(cmd.c_str()) != 0) {}
  for(const std::string &geo : linesOf(readFile(dir + "/.geo-list"))) {
    std::string stem = geo.substr(0, geo.size() - 4);
    EXPECT_TRUE(meshFromGeo(dir + "/" + geo, dir, stem + ".msh"))
      << geo << ":\n" << readFile(dir + "/.gmsh.log");
  }
  return dir;
}

#endif

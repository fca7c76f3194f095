// tests/Legacy/LinAlgProgram_test.cpp: the start of the layer in the solver program itself
// (KESTRUM_EXECUTABLE names the program of the build).
// 1.* an options file PETSc cannot parse ends the run with PETSc's code;
// 2.* a start on two processes is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct ProgramRun {
  int status;
  std::string out, err;
};

static std::string readText(const std::string &path)
{
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A fresh directory holding an empty problem coil.pro.
static std::string workDir()
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = testing::TempDir() + "kestrum_linalg_program_" + t->name() + "_" +
                    std::to_string(getpid());
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  std::ofstream(dir + "/coil.pro").close();
  return dir;
}

static void removeDir(const std::string &dir)
{
  std::string cmd = "rm -rf '" + dir + "'";
  if(system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
}

// Runs "prefix program arguments" in dir (all our own fixed texts), with a time limit.
static ProgramRun runIn(const std::string &dir, const std::string &prefix, const std::string &arguments)
{
  std::string cmd = "cd '" + dir + "' && OMPI_MCA_orte_tmpdir_base='" + dir + "' timeout 120 " + prefix + " '" KESTRUM_EXECUTABLE "' " +
                    arguments + " > out.txt 2> err.txt < /dev/null";
  int status = system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir + "/out.txt"),
          readText(dir + "/err.txt")};
}

TEST(LinAlgProgram, UnreadableOptionsFileEndsTheRun)
{
  std::string dir = workDir();
  std::ofstream(dir + "/bad.opts") << "ksp_type gmres\n";  // an option without its dash
  ProgramRun r = runIn(dir, "", "coil -solver bad.opts");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error   : PETSc error 62"), std::string::npos) << r.err;
  removeDir(dir);
}

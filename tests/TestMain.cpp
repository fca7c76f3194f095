// tests/TestMain.cpp: the main of every unit-test program.
#include "TestMain.h"
#include "common/Message.h"
#include "common/SanitizerOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

static void throwOnExit(int status, const char *lastText) { throw MsgExit{status, lastText}; }

std::string Test_DataPath(const std::string &name)
{
  return std::string(KESTRUM_TEST_DATA) + "/" + name;
}

Test_ExitOnError::Test_ExitOnError() : saved(Msg.exitOnError) { Msg.exitOnError = 1; }
Test_ExitOnError::~Test_ExitOnError() { Msg.exitOnError = saved; }

// Singleton MPI starts in isolated mode (as the tests run) all use one session-directory
// name; a base directory per test process keeps parallel tests from removing each other's.
static std::string sessionBase;
static void removeSessionBase()
{
  std::string cmd = "rm -rf '" + sessionBase + "'";
  if(system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", sessionBase.c_str());
}

static void useOwnMpiSessionDirectory()
{
  if(getenv("OMPI_MCA_orte_tmpdir_base")) return;
  const char *tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrum_mpi_XXXXXX";
  if(!mkdtemp(&pattern[0])) return;
  sessionBase = pattern;
  setenv("OMPI_MCA_orte_tmpdir_base", sessionBase.c_str(), 1);
  atexit(removeSessionBase);
}

int main(int argc, char **argv)
{
  useOwnMpiSessionDirectory();
  testing::InitGoogleTest(&argc, argv);
  // Death tests re-run the program, so the exit hook must not hide the real exit from them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Msg_SetExitHook(&throwOnExit);
  return RUN_ALL_TESTS();
}

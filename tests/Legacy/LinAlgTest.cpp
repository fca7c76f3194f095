// tests/Legacy/LinAlgTest.cpp: the layer started once for the unit tests of one program
// (no options beyond the defaults), and the helpers of LinAlgTest.h.
#include "LinAlgTest.h"

#include <unistd.h>
#include <cstdlib>

std::string Test_LinAlgDirectory()
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = testing::TempDir() + "kestrum_linalg_" + LinAlg_ArithmeticName() + "_" +
                    t->test_suite_name() + "_" + t->name() + "_" + std::to_string(getpid());
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

namespace {
struct LinAlgEnvironment : testing::Environment {
  void SetUp() override
  {
    static char name[] = "linalg_test";
    static char *args[] = {name, nullptr};
    int argc = 1;
    char **argv = args;
    LinAlg_Initialize(&argc, &argv);
  }
  void TearDown() override
  {
    LinAlg_Finalize();
    std::string cmd = "rm -rf '" + testing::TempDir() + "'kestrum_linalg_*_" + std::to_string(getpid());
    if(system(cmd.c_str()) != 0) fprintf(stderr, "could not remove the test files\n");
  }
};
}  // namespace

static testing::Environment *const linAlgEnvironment =
  testing::AddGlobalTestEnvironment(new LinAlgEnvironment);

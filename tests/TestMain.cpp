// tests/TestMain.cpp: the main of every unit-test program.
#include "TestMain.h"
#include "common/Message.h"
#include "common/SanitizerOptions.h"

#include <gtest/gtest.h>
#include <cstdlib>

static void throwOnExit(int status, const char *lastText) { throw MsgExit{status, lastText}; }

std::string Test_DataPath(const std::string &name)
{
  return std::string(KESTRUM_TEST_DATA) + "/" + name;
}

Test_ExitOnError::Test_ExitOnError() : saved(Msg.exitOnError) { Msg.exitOnError = 1; }
Test_ExitOnError::~Test_ExitOnError() { Msg.exitOnError = saved; }

int main(int argc, char **argv)
{
  testing::InitGoogleTest(&argc, argv);
  // Death tests re-run the program, so the exit hook must not hide the real exit from them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Msg_SetExitHook(&throwOnExit);
  return RUN_ALL_TESTS();
}

// tests/TestMain.h: what the unit-test main gives every test.
// Msg_Exit throws MsgExit instead of ending the process, so error paths of our own code can
// be tested with EXPECT_THROW; code with C frames in between is tested with death tests, whose
// statement first removes the hook: EXPECT_EXIT({ Msg_SetExitHook(nullptr); ... }, ...).
#ifndef KESTRUM_TESTMAIN_H
#define KESTRUM_TESTMAIN_H

#include <string>

struct MsgExit {
  int status;
  std::string text;  // the last error or fatal message
};

// Test_DataPath: the path of a fixture under tests/data.
std::string Test_DataPath(const std::string &name);

// Test_ExitOnError: sets the message layer's exit-on-error for one scope.
struct Test_ExitOnError {
  int saved;
  Test_ExitOnError();
  ~Test_ExitOnError();
};

#endif

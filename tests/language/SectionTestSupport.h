// tests/language/SectionTestSupport.h: reading a problem text and printing one section, for
// the tests of the section grammars.
#ifndef KESTRUM_SECTIONTESTSUPPORT_H
#define KESTRUM_SECTIONTESTSUPPORT_H

#include "common/Message.h"
#include "language/Constants.h"
#include "language/ProblemChoice.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

struct ReadResult {
  std::string out, err;
  int errors;
};

// Section_ReadText: reads text as p.pro in a fresh directory named after Prefix and the test,
// after Reset (the problem) and the constants table are cleared and Prepare (if any) has run.
inline ReadResult Section_ReadText(const std::string &text, const char *Prefix,
                                   void (*Reset)() = Problem_Free, void (*Prepare)() = nullptr)
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = testing::TempDir() + "kestrum_" + Prefix + "_" + t->name() + "_" +
                    std::to_string(getpid());
  std::string cmd = "mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  std::ofstream(dir + "/p.pro", std::ios::binary) << text;
  char cwd[PATH_MAX];
  if(!getcwd(cwd, sizeof(cwd)) || chdir(dir.c_str()) != 0) abort();
  Reset();
  Problem_ResetConstants();
  if(Prepare) Prepare();
  int errors = Msg.errorCount;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Problem_Read("p.pro");
  ReadResult r;
  r.err = testing::internal::GetCapturedStderr();
  r.out = testing::internal::GetCapturedStdout();
  r.errors = Msg.errorCount - errors;
  if(chdir(cwd) != 0) abort();
  cmd = "rm -rf '" + dir + "'";
  if(system(cmd.c_str()) != 0) {}
  return r;
}

// Section_Printout: what the checker prints for section S (0 to 10).
inline std::string Section_Printout(int S)
{
  testing::internal::CaptureStdout();
  Problem_PrintSection(S);
  return testing::internal::GetCapturedStdout();
}

#endif

// tests/language/NbrRegions_test.cpp: NbrRegions[g] counts the region numbers of a group's
// initial list, in constant and run-time expressions; an unknown group is an error.
#include "TestMain.h"
#include "common/Message.h"
#include "language/Constants.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>
#include <string>

// Returns the errors added by this read, as a difference because Msg.errorCount keeps growing over
// the whole process. The problem stays loaded for the caller to inspect, who then frees it.
static int readProblem(const std::string &text, std::string &err)
{
  std::string path = testing::TempDir() + "kestrum_nbrregions_" + std::to_string(getpid()) + ".pro";
  std::ofstream(path) << text;
  // Groups and constants of an earlier read must go first, or they could satisfy a name that this
  // text does not define.
  Problem_Free();
  Problem_ResetConstants();
  int errors = Msg.errorCount;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Problem_Read(path.c_str());
  err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  unlink(path.c_str());
  return Msg.errorCount - errors;
}

TEST(NbrRegions, CountsTheInitialList)
{
  struct Case { const char *Group; double Count; };
  // Domain joins Air, 2 and Coil, so 1 + 1 + 2 = 4. Region[All] lists no numbers and counts 0.
  static const Case cases[] = {{"Air", 1}, {"Coil", 2}, {"Domain", 4}, {"Everything", 0}};
  std::string err;
  ASSERT_EQ(readProblem("Group {\n  Air = Region[1]; Coil = Region[{3, 4}];\n"
                        "  Domain = Region[{Air, 2, Coil}]; Everything = Region[All];\n}\n"
                        "nAir = NbrRegions[Air]; nCoil = NbrRegions[Coil];\n"
                        "nDomain = NbrRegions[Domain]; nEverything = NbrRegions[Everything];\n",
                        err), 0) << err;
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Group);
    Constant *k = Constant_Find((std::string("n") + c.Group).c_str());
    ASSERT_TRUE(k && k->Type == CONSTANT_NUMBER);
    EXPECT_EQ(k->Value.Float, c.Count);
  }
  Problem_Free();
}

TEST(NbrRegions, UnknownGroupIsAnError)
{
  std::string err;
  EXPECT_EQ(readProblem("Group { Air = Region[1]; }\nn = NbrRegions[Nothing];\n", err), 1);
  EXPECT_NE(err.find("line 2 : Unknown Group: Nothing"), std::string::npos) << err;
  Problem_Free();
}

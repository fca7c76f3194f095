// tests/post/UnvWriter_test.cpp
// The universal-file writer driven through its entry points, its files read back by the
// independent reader tests/post/unv_reader.py.
// 1.* the step number c of a header from the time, DTime and time-step number, text and binary;
// 2.* element records: a scalar's stale components written as exact zeros, values whose
//     exponent fills the 13 characters; tensors refused with nothing written;
// 3.* binary appended to a file: the dataset right after what the file held (File > and
//     File >>, no empty lines left between); binary without a file or with a file gone.
#include "PostTestSupport.h"
#include "UnvCheck.h"
#include "TestMain.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "language/ProblemRows.h"
#include "post/PostElement.h"
#include "post/PostFormat.h"
#include "post/PostFormatUnv.h"
#include "post/PostOutput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The directories of this process, removed when it ends.
static struct Directories {
  std::vector<std::string> Paths;
  ~Directories()
  {
    for(const std::string &p : Paths)
      if(system(("rm -rf '" + p + "'").c_str()) != 0) {}
  }
} directories;

// A fresh directory per test and process.
static std::string testDir()
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = testing::TempDir() + "kestrum_unv_" + t->name() + "_" + std::to_string(getpid()) + "/";
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  if(directories.Paths.empty() || directories.Paths.back() != dir) directories.Paths.push_back(dir);
  return dir;
}

// The writer's inputs for one test: the output form and DTime, restored afterwards.
struct UnvSetup {
  PostSubOperation pso{};
  int savedBinary = RunOpt.binaryOutput;
  double savedDTime = Current.DTime;
  UnvSetup(int Binary, double DTime, int SubType = 2)
  {
    pso.Type = 1, pso.SubType = SubType, pso.Format = FORMAT_UNV;
    pso.ChangeOfCoordinates[0] = pso.ChangeOfCoordinates[1] = pso.ChangeOfCoordinates[2] = -1;
    Format_Reset();
    RunOpt.binaryOutput = Binary;
    Current.DTime = DTime;
  }
  ~UnvSetup()
  {
    RunOpt.binaryOutput = savedBinary;
    Current.DTime = savedDTime;
    Format_Reset();
  }
  // One dataset into File (FileMode as File, File >, File >>): the header, one triangle
  // record numbered 7 whose node values Fill gives, the footer.
  void write(const std::string &File, int FileMode, double Time, int TimeStep,
             const std::function<void(Value *, int)> &Fill, const char *Name = "u")
  {
    ASSERT_EQ(Pos_OpenOutput(File.c_str(), FileMode, 0, 0), 1);
    Format_PostHeader(&pso, Time, TimeStep, Name, nullptr, 0);
    PostElement *PE = Pos_CreatePostElement(POST_NO_ELEMENT, TRIANGLE, 3, 1);
    for(int i = 0; i < 3; i++) {
      PE->Value[i] = Value{};
      Fill(&PE->Value[i], i);
    }
    Format_UnvElement(&pso, 7, 0, 1, 1, PE);
    Pos_FreePostElement(PE);
    Format_PostFooter(&pso, 0, 0, nullptr, nullptr);
    ASSERT_EQ(Pos_CloseOutput(), 0);
  }
};

static void scalarOne(Value *V, int i)
{
  V->Type = SCALAR;
  V->Val[0] = i + 1;
}

TEST(UnvWriter, StepNumber)
{
  struct Case {
    const char *Name;
    double Time, DTime;
    int TimeStep, C;
  };
  const Case cases[] = {
    {"1.static", 0., 0., 0, 0},
    {"1.time-over-dtime", 0.5, 0.1, 5, 5},
    {"1.truncated", 0.35, 0.1, 3, 3},
    {"1.toward-zero", -0.25, 0.1, 2, -2},
    {"1.step-zero-takes-time", 2.7, 0.1, 0, 2},
    {"1.no-dtime", 1.5, 0., 3, 0},
  };
  for(int binary = 0; binary < 2; binary++)
    for(const Case &c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (binary ? " binary" : " text"));
      std::string file = testDir() + "s.unv";
      UnvSetup s(binary, c.DTime);
      s.write(file, 0, c.Time, c.TimeStep, scalarOne);
      UnvReport u = Unv_Expect(binary ? "binary" : "text", file);
      ASSERT_EQ(u.Datasets.size(), 1u);
      const UnvDataset &d = u.Datasets[0];
      EXPECT_EQ(Unv_Field(d, "step"), c.C + 1);
      EXPECT_EQ(Unv_Field(d, "headtime"), binary ? (double)(float)c.Time : c.Time);
      if(binary) continue;
      EXPECT_EQ(Unv_Field(d, "stepint"), c.C);
      EXPECT_EQ(Unv_Field(d, "timestep"), c.TimeStep);
      EXPECT_EQ(Unv_Field(d, "time"), c.Time);
      EXPECT_EQ(Unv_Field(d, "dtime"), c.DTime);
      EXPECT_EQ(d.Fields.at("transient").substr(0, d.Fields.at("transient").find(' ')), std::to_string(c.C));
      // without DTime the ratio is what the C library prints for x / 0
      double ratio = Unv_Field(d, "stepdbl");
      if(c.DTime != 0.) {
        EXPECT_NEAR(ratio, c.Time / c.DTime, 5e-5 * fabs(c.Time / c.DTime));
      }
      else {
        EXPECT_TRUE(c.Time == 0. ? std::isnan(ratio) : std::isinf(ratio)) << d.Fields.at("stepdbl");
      }
    }
}

TEST(UnvWriter, ElementValues)
{
  struct Case {
    const char *Name;
    int Type;
    double Val[3][3];      // the components each node's Value holds
    double Written[3][3];  // the components the record must carry
    bool TextOnly;         // values beyond float32
  };
  const Case cases[] = {
    {"2.scalar-stale", SCALAR, {{3, 1, 2}, {-4, 5, 6}, {0.5, 7, 8}}, {{3, 0, 0}, {-4, 0, 0}, {0.5, 0, 0}}, false},
    {"2.vector", VECTOR, {{1, -2, 3}, {0, 0, 1}, {4, 5, 6}}, {{1, -2, 3}, {0, 0, 1}, {4, 5, 6}}, false},
    // three-digit exponents: "-1.00000E-120" takes all 13 characters
    {"2.wide-exponents", VECTOR, {{-1e-120, 1e120, -1e-300}, {1e-5, -1e5, 0}, {2, 3, 4}},
     {{-1e-120, 1e120, -1e-300}, {1e-5, -1e5, 0}, {2, 3, 4}}, true},
  };
  for(int binary = 0; binary < 2; binary++)
    for(const Case &c : cases) {
      if(binary && c.TextOnly) continue;
      SCOPED_TRACE(std::string(c.Name) + (binary ? " binary" : " text"));
      std::string file = testDir() + "v.unv";
      UnvSetup s(binary, 0.);
      s.write(file, 0, 0., 0, [&](Value *V, int i) {
        V->Type = c.Type;
        for(int k = 0; k < 3; k++) V->Val[k] = c.Val[i][k];
      });
      UnvReport u = Unv_Expect(binary ? "binary" : "text", file);
      ASSERT_EQ(u.Datasets.size(), 1u);
      ASSERT_EQ(u.Datasets[0].Records.size(), 1u);
      EXPECT_EQ(u.Datasets[0].Records[0], "element 7 3");
      ASSERT_EQ(u.Datasets[0].Values.size(), 3u);
      for(int i = 0; i < 3; i++)
        for(int k = 0; k < 3; k++) {
          double w = c.Written[i][k];
          double got = u.Datasets[0].Values[i][k];
          // a zero exactly, not a rounded remainder
          double expected = binary ? (double)(float)w : w, tolerance = binary ? 0. : 5e-6 * fabs(w);
          EXPECT_NEAR(got, expected, tolerance) << i << " " << k;
        }
    }
}

TEST(UnvWriter, TensorsRefused)
{
  for(int type : {TENSOR, TENSOR_SYM, TENSOR_DIAG})
    for(int binary = 0; binary < 2; binary++) {
      SCOPED_TRACE(std::to_string(type) + (binary ? " binary" : " text"));
      std::string file = testDir() + "t.unv";
      UnvSetup s(binary, 0.);
      ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
      Format_PostHeader(&s.pso, 0., 0, "t", nullptr, 0);
      PostElement *PE = Pos_CreatePostElement(POST_NO_ELEMENT, TRIANGLE, 3, 1);
      for(int i = 0; i < 3; i++) {
        PE->Value[i] = Value{};
        PE->Value[i].Type = type;
      }
      EXPECT_EQ(errorText([&] { Format_UnvElement(&s.pso, 7, 0, 1, 1, PE); }), "Unv parsed format not done for Tensors");
      Value V{};
      V.Type = type;
      EXPECT_EQ(errorText([&] { Format_UnvValue(&s.pso, 3, 0, 1, 1, &V); }), "Unv parsed format not done for Tensors");
      Pos_FreePostElement(PE);
      Format_PostFooter(&s.pso, 0, 0, nullptr, nullptr);
      ASSERT_EQ(Pos_CloseOutput(), 0);
      // nothing of the refused records is in the file
      UnvReport u = Unv_Expect(binary ? "binary" : "text", file);
      ASSERT_EQ(u.Datasets.size(), 1u);
      EXPECT_TRUE(u.Datasets[0].Records.empty());
    }
}

TEST(UnvWriter, BinaryAppendedToAFile)
{
  struct Case {
    const char *Name;
    int FileMode;
    std::string Before;  // what the file holds when the print opens it
  };
  const Case cases[] = {
    {"3.append-to-text", 1, "some text\n"},
    {"3.append-after-blank-lines", 2, "some text\n"},
    {"3.append-to-nothing", 2, ""},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string file = testDir() + "a.unv";
    std::ofstream(file, std::ios::binary) << c.Before;
    UnvSetup s(1, 0.);
    s.write(file, c.FileMode, 0., 0, scalarOne);
    s.write(file, c.FileMode, 1., 0, scalarOne);
    EXPECT_EQ(Unv_ReadText(file).compare(0, c.Before.size(), c.Before), 0);
    UnvReport u = Unv_Expect("binary", file, (long long)c.Before.size());
    ASSERT_EQ(u.Datasets.size(), 2u);
    EXPECT_EQ(Unv_Field(u.Datasets[0], "block"), c.Before.size());
    EXPECT_EQ(Unv_Field(u.Datasets[1], "block"), Unv_Field(u.Datasets[0], "end"));
    EXPECT_EQ(Unv_Field(u.Datasets[1], "headtime"), 1.);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ((double)st.st_size, Unv_Field(u.Datasets[1], "end"));
  }
}

TEST(UnvWriter, BinaryWithoutAFile)
{
  UnvSetup s(1, 0.);
  ASSERT_EQ(Pos_OpenOutput(nullptr, 0, 0, 0), 0);
  EXPECT_EQ(errorText([&] { Format_PostHeader(&s.pso, 0., 0, "u", nullptr, 0); }), "Binary Unv output needs a File");
  // the records and the footer that may still come write nothing
  fflush(stdout);
  testing::internal::CaptureStdout();
  PostElement *PE = Pos_CreatePostElement(POST_NO_ELEMENT, TRIANGLE, 3, 1);
  for(int i = 0; i < 3; i++) scalarOne(&(PE->Value[i] = Value{}), i);
  Format_UnvElement(&s.pso, 7, 0, 1, 1, PE);
  Format_UnvFooter(&s.pso);
  Pos_FreePostElement(PE);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  Pos_CloseOutput();

  // a file removed by name after it was opened for appending cannot be reopened for update
  std::string file = testDir() + "gone.unv";
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 1, 0, 0), 1);
  ASSERT_EQ(remove(file.c_str()), 0);
  EXPECT_EQ(errorText([&] { Format_PostHeader(&s.pso, 0., 0, "u", nullptr, 0); }),
            "Unable to open file '" + file + "'");
  EXPECT_EQ(Pos_OutputStream(), stdout);
  Format_UnvFooter(&s.pso);
  Pos_CloseOutput();
  struct stat st;
  EXPECT_NE(stat(file.c_str(), &st), 0);
}

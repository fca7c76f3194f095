// tests/post/PostRunSupport.h: the in-process post-run of the post-processing tests: a
// problem, a mesh and a system of stored solutions (times only), in a fresh directory that
// is also the problem directory, so that relative output names land there. Each test file
// derives its own run with its problem and mesh.
#ifndef KESTRUM_POSTRUNSUPPORT_H
#define KESTRUM_POSTRUNSUPPORT_H

#include "TestMain.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemStructure.h"
#include "post/PostOperation.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string readText(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Whether run() keeps the console output of a post-operation or lets it through (for the
// tests that capture it themselves).
enum PostRun_Output { PostRun_ShowOutput, PostRun_CaptureOutput };

struct PostRunState {
  std::string dir;
  GeoData geo;
  DofData sys{};
  char *savedDirectory;
  double pulsation = 2 * M_PI * 50;
  PostRun_Output output;

  // Problem: a path under tests/data; Mesh: a path; the solutions at Times, the first one
  // current (none without times); the directory named after Tag, the test and Suffix.
  PostRunState(const char *Problem, const std::string &Mesh, const std::vector<double> &Times, int NbrHar,
               const char *Tag, PostRun_Output Output, const std::string &Suffix = "")
    : output(Output)
  {
    const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
    Msg.errorCount = 0;  // earlier cases of this program may have counted errors on purpose
    dir = testing::TempDir() + "kestrum_" + Tag + "_" + t->name() + Suffix + "_" + std::to_string(getpid()) + "/";
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if(system(cmd.c_str()) != 0) abort();
    Problem_Free();
    Problem_ResetConstants();
    Problem_Read(Test_DataPath(Problem).c_str());
    EXPECT_EQ(Msg.errorCount, 0);
    load(&geo, Mesh);
    Geo_SetCurrentGeoData(&geo);
    Current.GeoData = &geo;
    sys.NbrHar = NbrHar;
    sys.Solutions = List_Create(10, 10, sizeof(Solution));
    for(size_t i = 0; i < Times.size(); i++) {
      Solution s{};
      s.TimeStep = (int)i;
      s.Time = Times[i];
      List_Add(sys.Solutions, &s);
    }
    sys.CurrentSolution = Times.empty() ? nullptr : (Solution *)List_ElementPtr(sys.Solutions, 0);
    sys.Val_Pulsation = NbrHar > 1 ? &pulsation : nullptr;
    Current.DofData = &sys;
    Current.DofDataArray = nullptr;
    Current.NbrSystems = 0;
    Current.NbrHar = NbrHar;
    Current.Time = 0, Current.TimeImag = 0, Current.TimeStep = 0;
    savedDirectory = RunOpt.problemDirectory;
    RunOpt.problemDirectory = &dir[0];
  }
  ~PostRunState()
  {
    RunOpt.problemDirectory = savedDirectory;
    Current.DofData = nullptr;
    Current.GeoData = nullptr;
    Current.NbrHar = 1;
    List_Delete(sys.Solutions);
    Geo_SetCurrentGeoData(nullptr);
    Geo_FreeGeoData(&geo);
    Problem_Free();
    std::string cmd = "rm -rf '" + dir + "'";
    if(system(cmd.c_str())) {}
  }
  PostRunState(const PostRunState &) = delete;
  PostRunState &operator=(const PostRunState &) = delete;

  // Reads a mesh file into g (initialised here, the caller frees it).
  static void load(GeoData *g, const std::string &mesh)
  {
    Geo_InitGeoData(g, 0, mesh.c_str());
    EXPECT_EQ(Geo_OpenFile(mesh.c_str(), "rb"), 0);
    EXPECT_EQ(Geo_ReadFile(g), 0);
    Geo_CloseFile();
  }
  // Appends a solution at Time, the next step, and makes it current.
  void addSolution(double Time)
  {
    Solution s{};
    s.TimeStep = List_Count(sys.Solutions);
    s.Time = Time;
    List_Add(sys.Solutions, &s);
    sys.CurrentSolution = (Solution *)List_ElementPtr(sys.Solutions, List_Count(sys.Solutions) - 1);
  }
  int postOperation(const char *name)
  {
    return List_FindIndexLinear(Problem_S.PostOperation, name, Cmp_PostOperationName);
  }
  // Runs a post-operation; returns the error count it added, and its console output in out
  // when captured.
  int run(const char *name, std::string *out = nullptr)
  {
    int errors = Msg.errorCount;
    int i = postOperation(name);
    EXPECT_GE(i, 0) << name;
    if(output == PostRun_CaptureOutput) {
      fflush(stdout);
      testing::internal::CaptureStdout();
    }
    Pos_RunPostOperation(i);
    if(output == PostRun_CaptureOutput) {
      fflush(stdout);
      std::string o = testing::internal::GetCapturedStdout();
      if(out) *out = o;
    }
    int added = Msg.errorCount - errors;
    Msg.errorCount = errors;
    return added;
  }
  std::string path(const char *file) const { return dir + file; }
  std::string text(const char *file) const { return readText(dir + file); }
};

#endif

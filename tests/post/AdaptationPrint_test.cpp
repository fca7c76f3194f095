// tests/post/AdaptationPrint_test.cpp
// The adaptation print of tests/data/post/adapt/adapt.pro (H1, target 0.02, a constant error
// 0.01 per triangle) run in process, so that the mesh's adaptation arrays can be read.
// 1.* H and P of the mesh hold the new size h sqrt2 / c and the factor c = sqrt(e sum e) / E0
//     of every element, the sum taken over every mesh element with the elements outside the
//     print at the target (the point element of point.msh: its factor sqrt(E0 sum e) / E0,
//     its size 0);
// 2.* the written file read back by the mesh reader gives each element the size and order of
//     its record.
#include "PostTestSupport.h"
#include "TestMain.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemStructure.h"
#include "post/PostOperation.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// adapt.pro, a mesh and a system with one solution in a fresh directory that is also the
// problem directory.
struct AdaptRun {
  std::string dir;
  GeoData geo;
  DofData sys{};
  char *savedDirectory;

  explicit AdaptRun(const std::string &mesh)
  {
    const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
    Msg.errorCount = 0;
    dir = testing::TempDir() + "kestrum_adapt_" + std::string(t->name()) + "_" +
          std::to_string(getpid()) + "/";
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if(system(cmd.c_str()) != 0) abort();
    Problem_Free();
    Problem_ResetConstants();
    Problem_Read(Test_DataPath("post/adapt/adapt.pro").c_str());
    EXPECT_EQ(Msg.errorCount, 0);
    load(&geo, mesh);
    Geo_SetCurrentGeoData(&geo);
    Current.GeoData = &geo;
    sys.NbrHar = Current.NbrHar = 1;
    sys.Solutions = List_Create(1, 1, sizeof(Solution));
    Solution s{};
    List_Add(sys.Solutions, &s);
    sys.CurrentSolution = (Solution *)List_ElementPtr(sys.Solutions, 0);
    Current.DofData = &sys;
    Current.DofDataArray = nullptr;
    Current.NbrSystems = 0;
    Current.Time = 0, Current.TimeImag = 0, Current.TimeStep = 0;
    savedDirectory = RunOpt.problemDirectory;
    RunOpt.problemDirectory = &dir[0];
  }
  ~AdaptRun()
  {
    RunOpt.problemDirectory = savedDirectory;
    Current.DofData = nullptr;
    Current.GeoData = nullptr;
    List_Delete(sys.Solutions);
    Geo_SetCurrentGeoData(nullptr);
    Geo_FreeGeoData(&geo);
    Problem_Free();
    std::string cmd = "rm -rf '" + dir + "'";
    if(system(cmd.c_str()) != 0) {}
  }
  static void load(GeoData *g, const std::string &mesh)
  {
    Geo_InitGeoData(g, 0, mesh.c_str());
    EXPECT_EQ(Geo_OpenFile(mesh.c_str(), "rb"), 0);
    EXPECT_EQ(Geo_ReadFile(g), 0);
    Geo_CloseFile();
  }
  // Runs a post-operation; returns the error count it added.
  int run(const char *name)
  {
    int errors = Msg.errorCount;
    int i = List_FindIndexLinear(Problem_S.PostOperation, name, Cmp_PostOperationName);
    EXPECT_GE(i, 0) << name;
    testing::internal::CaptureStdout();
    Pos_RunPostOperation(i);
    testing::internal::GetCapturedStdout();
    int added = Msg.errorCount - errors;
    Msg.errorCount = errors;
    return added;
  }
};

// The longest edge of element i of the mesh (points: 0).
static double longestEdge(int i)
{
  GeoElement *e = Geo_GetGeoElement(i);
  double x[8], y[8], z[8], longest = 0.;
  EXPECT_EQ(Geo_CoordinatesOfNodeList(e->NbrNodes, e->NumNodes, x, y, z), 0);
  for(int a = 0; a < e->NbrNodes; a++)
    for(int b = a + 1; b < e->NbrNodes; b++)
      longest = std::max(longest, std::hypot(x[a] - x[b], y[a] - y[b], z[a] - z[b]));
  return longest;
}

static const double E = 0.01, E0 = 0.02;

struct MeshCase {
  const char *Name, *Mesh;
  int Triangles, Points;
};
static const MeshCase Meshes[] = {
    {"1.square", "geometry/square.msh", 14, 0},
    {"1.point-outside-the-print", "post/adapt/point.msh", 18, 1},
};

TEST(AdaptPrint, SizesAndFactorsInTheMesh)
{
  for(const MeshCase &m : Meshes) {
    SCOPED_TRACE(m.Name);
    AdaptRun run(Test_DataPath(m.Mesh));
    ASSERT_EQ(run.run("ReadBack"), 0);
    ASSERT_TRUE(run.geo.H && run.geo.P);
    double sum = m.Triangles * E + m.Points * E0;  // D1: outside the print, at the target
    int n = Geo_GetNbrGeoElements();
    ASSERT_EQ(n, m.Triangles + m.Points);
    for(int i = 0; i < n; i++) {
      SCOPED_TRACE(i);
      bool point = Geo_GetGeoElement(i)->Type == POINT;
      double c = sqrt((point ? E0 : E) * sum) / E0;
      EXPECT_NEAR(run.geo.P[i + 1], c, 1e-5 * c);
      EXPECT_NEAR(run.geo.H[i + 1], longestEdge(i) * sqrt(2.) / run.geo.P[i + 1], 1e-15);
      if(point) {
        EXPECT_EQ(run.geo.H[i + 1], 0.);
      }
    }
  }
}

TEST(AdaptPrint, TheFileReadsBack)
{
  double savedOrder = RunOpt.maxInterpolationOrder;
  AdaptRun run(Test_DataPath("geometry/square.msh"));
  ASSERT_EQ(run.run("ReadBack"), 0);
  // the records as text: number, error, size, order
  std::map<int, std::vector<double>> written;
  std::ifstream f(run.dir + "back.adapt");
  std::string head;
  std::getline(f, head);
  EXPECT_EQ(head, "$Adapt /* err */");
  int count = 0;
  f >> count;
  EXPECT_EQ(count, 14);
  for(int k = 0; k < count; k++) {
    int num;
    double e, h, p;
    f >> num >> e >> h >> p;
    written[num] = {e, h, p};
  }
  std::string end;
  f >> end;
  EXPECT_EQ(end, "$EndAdapt");
  ASSERT_EQ(written.size(), 14u);

  GeoData back;
  AdaptRun::load(&back, Test_DataPath("geometry/square.msh"));
  Geo_SetCurrentGeoData(&back);
  std::string file = run.dir + "back.adapt";
  ASSERT_EQ(Geo_OpenFile(file.c_str(), "rb"), 0);
  EXPECT_EQ(Geo_ReadAdaptationData(&back), 0);
  Geo_CloseFile();
  ASSERT_TRUE(back.H && back.P);
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    int num = Geo_GetGeoElement(i)->Num;
    SCOPED_TRACE(num);
    ASSERT_EQ(written.count(num), 1u);
    EXPECT_EQ(back.H[i + 1], written[num][1]);
    EXPECT_EQ(back.P[i + 1], written[num][2]);
    // what the print kept, to the digits written
    EXPECT_NEAR(back.H[i + 1], run.geo.H[i + 1], 1e-5 * run.geo.H[i + 1]);
    EXPECT_NEAR(back.P[i + 1], run.geo.P[i + 1], 1e-5 * run.geo.P[i + 1]);
  }
  Geo_SetCurrentGeoData(&run.geo);
  Geo_FreeGeoData(&back);
  RunOpt.maxInterpolationOrder = savedOrder;
}

// tests/post/AdaptationPrint_test.cpp
// The adaptation print of tests/data/post/adapt/adapt.pro (H1, target 0.02, a constant error
// 0.01 per triangle) run in process, so that the mesh's adaptation arrays can be read.
// 1.* H and P of the mesh hold the new size h sqrt2 / c and the factor c = sqrt(e sum e) / E0
//     of every element, the sum taken over every mesh element with the elements outside the
//     print at the target (the point element of point.msh: its factor sqrt(E0 sum e) / E0,
//     its size 0);
// 2.* the written file read back by the mesh reader gives each element the size and order of
//     its record.
#include "PostRunSupport.h"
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

// adapt.pro, a mesh and a system with one solution; the console output of a run dropped.
struct AdaptRun : PostRunState {
  explicit AdaptRun(const std::string &mesh)
    : PostRunState("post/adapt/adapt.pro", mesh, {0.}, 1, "adapt", PostRun_CaptureOutput)
  {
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

// tests/geometry/MeshChecks_test.cpp
// 1.* regions without elements: for group definitions read by the parser, against a mesh of
//     two triangles (region 1), lines (11), a point (21) and a tetrahedron (31) and, in
//     1.second-mesh, a second mesh (region 2): the warning lines expected, in order, and no
//     others;
// 2.* file ages: a mesh modified after the file read with it warns once per pair (again after
//     the pairs are forgotten); the same time, an older mesh or a file missing: no warning.
#include "MeshTestSupport.h"
#include "geometry/MeshChecks.h"
#include "language/SectionTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <functional>

static const char *const MeshText =
  "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
  "$Nodes\n5\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n$EndNodes\n"
  "$Elements\n6\n"
  "1 2 2 1 1 1 2 3\n2 2 2 1 1 1 3 4\n3 1 2 11 1 1 2\n4 15 2 21 1 3\n5 1 2 11 1 2 3\n"
  "6 4 2 31 1 1 2 4 5\n"
  "$EndElements\n";
static const char *const SecondMeshText =
  "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
  "$Nodes\n3\n1 0 0 0\n2 1 0 0\n3 1 1 0\n$EndNodes\n"
  "$Elements\n1\n1 2 2 2 1 1 2 3\n$EndElements\n";

// The warning lines that a call printed.
static std::vector<std::string> warningLines(const std::function<void()> &f)
{
  testing::internal::CaptureStdout();
  f();
  std::vector<std::string> lines;
  std::istringstream s(testing::internal::GetCapturedStdout());
  for(std::string l; std::getline(s, l);)
    if(!l.compare(0, 10, "Warning : ")) lines.push_back(l.substr(10));
  return lines;
}

static std::string missing(const char *Group, int Region)
{
  return std::string("Group '") + Group + "' : region " + std::to_string(Region) +
         " has no element in the mesh";
}

TEST(MeshChecks, RegionsWithoutElements)
{
  struct Case { const char *Name; const char *Groups; std::vector<std::string> Expected; bool Second; };
  const Case cases[] = {
    {"1.missing", "Sur = Region[99];", {missing("Sur", 99)}, false},
    {"1.every-dimension-present", "S = Region[1]; L = Region[11]; P = Region[21]; V = Region[31];", {}, false},
    {"1.named-twice", "A = Region[{1, 99, 99}];", {missing("A", 99)}, false},
    {"1.two-missing", "A = Region[{98, 1, 99}];", {missing("A", 98), missing("A", 99)}, false},
    {"1.all-and-empty-on-purpose", "A = Region[All]; E = Region[{}];", {}, false},
    {"1.through-another-group", "Sur = Region[99]; B = Region[{Sur, 1}]; C = Region[{B}];",
     {missing("Sur", 99)}, false},
    {"1.earlier-group-not-inside", "B = Region[{1, 99}]; Sur = Region[99];",
     {missing("B", 99), missing("Sur", 99)}, false},
    {"1.added-to", "Sur = Region[1]; Sur += Region[99];", {missing("Sur", 99)}, false},
    {"1.global", "G = Global[{11, 97}];", {missing("G", 97)}, false},
    {"1.groups-of-entities-not-checked", "N = NodesOf[99]; E = EdgesOf[{1, 99}]; V = ElementsOf[99];", {}, false},
    {"1.second-mesh", "T = Region[{1, 2}]; U = Region[3];", {missing("U", 3)}, true},
  };
  std::string first = Test_WriteTempFile("one.msh", MeshText);
  std::string second = Test_WriteTempFile("two.msh", SecondMeshText);
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult read = Section_ReadText(std::string("Group { ") + c.Groups + " }\n", "meshchecks");
    ASSERT_EQ(read.errors, 0) << read.err;
    GrowList *meshes = List_Create(2, 1, sizeof(GeoData));
    GeoData geo;
    ASSERT_EQ(Test_LoadMesh(&geo, first), 0);
    List_Add(meshes, &geo);
    if(c.Second) {
      ASSERT_EQ(Test_LoadMesh(&geo, second), 0);
      List_Add(meshes, &geo);
    }
    int count = -1;
    std::vector<std::string> lines =
      warningLines([&] { count = Geo_WarnRegionsWithoutElements(Problem_S.Group, meshes); });
    EXPECT_EQ(lines, c.Expected);
    EXPECT_EQ(count, (int)c.Expected.size());
    for(int i = 0; i < List_Count(meshes); i++) Geo_FreeGeoData((GeoData *)List_ElementPtr(meshes, i));
    List_Delete(meshes);
  }
  Problem_Free();
}

// Sets the modification time of a file (seconds and nanoseconds).
static void setTime(const std::string &path, time_t s, long ns)
{
  struct timespec t[2] = {{s, ns}, {s, ns}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, 0), 0) << path;
}

TEST(MeshChecks, MeshNewerThanFile)
{
  std::string mesh = Test_WriteTempFile("age.msh", MeshText);
  std::string pre = Test_WriteTempFile("age.pre", "$Resolution\n");
  std::string newer = "Mesh file '" + mesh + "' is newer than '" + pre + "'";
  struct Case { const char *Name; time_t MeshS; long MeshNs; time_t FileS; long FileNs; const char *File; int Expected; };
  const Case cases[] = {
    {"2.a-day-later", 1000000000 + 86400, 0, 1000000000, 0, nullptr, 1},
    {"2.a-nanosecond-later", 1000000000, 2, 1000000000, 1, nullptr, 1},
    {"2.same-time", 1000000000, 5, 1000000000, 5, nullptr, 0},
    {"2.older", 1000000000, 0, 1000000000 + 1, 0, nullptr, 0},
    {"2.file-missing", 1000000000 + 86400, 0, 1000000000, 0, "no-such.pre", 0},
  };
  GrowList *meshes = List_Create(1, 1, sizeof(GeoData));
  GeoData geo;
  Geo_InitGeoData(&geo, 0, mesh.c_str());
  List_Add(meshes, &geo);
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Geo_ForgetMeshAgeWarnings();
    setTime(mesh, c.MeshS, c.MeshNs);
    setTime(pre, c.FileS, c.FileNs);
    const char *file = c.File ? c.File : pre.c_str();
    int count = -1;
    std::vector<std::string> lines = warningLines([&] { count = Geo_WarnIfMeshNewer(meshes, file); });
    EXPECT_EQ(count, c.Expected);
    ASSERT_EQ(lines.size(), (size_t)c.Expected);
    if(c.Expected) {
      EXPECT_EQ(lines[0], newer);
    }
    // Once per pair: a file read again at every step says it once.
    EXPECT_TRUE(warningLines([&] { count = Geo_WarnIfMeshNewer(meshes, file); }).empty());
    EXPECT_EQ(count, 0);
  }
  // A pair that was not newer is compared again at the next read; a warned one only after
  // the pairs are forgotten (the next run).
  Geo_ForgetMeshAgeWarnings();
  setTime(mesh, 1000000000, 0);
  EXPECT_TRUE(warningLines([&] { Geo_WarnIfMeshNewer(meshes, pre.c_str()); }).empty());
  setTime(mesh, 2000000000, 0);
  EXPECT_EQ(warningLines([&] { Geo_WarnIfMeshNewer(meshes, pre.c_str()); }), std::vector<std::string>{newer});
  EXPECT_TRUE(warningLines([&] { Geo_WarnIfMeshNewer(meshes, pre.c_str()); }).empty());
  Geo_ForgetMeshAgeWarnings();
  EXPECT_EQ(warningLines([&] { Geo_WarnIfMeshNewer(meshes, pre.c_str()); }), std::vector<std::string>{newer});
  Geo_ForgetMeshAgeWarnings();
  Geo_FreeGeoData(&geo);
  List_Delete(meshes);
}

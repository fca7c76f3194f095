// tests/geometry/MeshFiles_test.cpp
// 1.* Geo_SaveMesh: a chosen region reads back as that subset; the byte-exact version-1 text
//     with its node order; an unopenable output file;
// 2.* the mesh sections of the pre-processing file: written, read into a fresh mesh and
//     written again byte for byte (with the test-only entity sections), numbering after the
//     read goes on without collisions, out-of-range indices in the file are errors (those
//     that a file made on another mesh has name the file);
// 3.* the mesh cache loads a name once; adaptation data fill H and P and the order option.
#include "MeshTestSupport.h"
#include "assembly/PreProcessingFile.h"
#include "common/RunOptions.h"
#include "geometry/GeoPreSections.h"

#include <functional>
#include <set>

// Runs f with stderr captured and hands back both the text it printed (the return value) and its
// result (through rc), so one call can be checked for code and message. f must not capture stderr
// itself, as googletest allows one such capture at a time.
static std::string captureError(const std::function<int()> &f, int *rc)
{
  testing::internal::CaptureStderr();
  *rc = f();
  return testing::internal::GetCapturedStderr();
}

// Each mesh is turned into a list of strings, one per element, so a lost, added, renumbered or
// reordered element shows up in a single comparison.
TEST(MeshFiles, SaveMeshOfOneRegion)
{
  GeoData geo, back;
  ASSERT_EQ(Test_LoadMesh(&geo, Test_DataPath("geometry/box-tet.msh")), 0);
  GrowList *regions = List_Create(1, 1, sizeof(int));
  int two = 2;
  List_Add(regions, &two);
  std::string path = Test_TempPath("saved.msh");
  ASSERT_EQ(Geo_SaveMesh(&geo, regions, path.c_str()), 0);
  ASSERT_EQ(Test_LoadMesh(&back, path), 0);
  // The same elements of region 2, with ElementaryRegion = Region, on the same points.
  Geo_SetCurrentGeoData(&geo);
  std::vector<std::string> expected, got;
  std::set<int> nodes;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    const GeoElement *e = Geo_GetGeoElement(i);
    if(e->Region != 2) continue;
    // Nodes enter by position and not by number, so the comparison does not depend on how the
    // saved file numbers them. std::to_string writes six decimals, which hides smaller differences
    // left by the trip through text.
    std::string s = std::to_string(e->Num) + " " + std::to_string(e->Type);
    for(int j = 0; j < e->NbrNodes; j++) {
      const MeshNode *n = Geo_FindMeshNodeByNumber(e->NumNodes[j]);
      s += " " + std::to_string(n->x) + "," + std::to_string(n->y) + "," + std::to_string(n->z);
      // Neighbouring elements share nodes; the set counts each once, which gives the number of
      // nodes the saved file must hold.
      nodes.insert(e->NumNodes[j]);
    }
    expected.push_back(s);
  }
  // The getters take no mesh argument and work on the current mesh, so the switch has to come
  // before this loop; without it geo would be compared with itself.
  Geo_SetCurrentGeoData(&back);
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    const GeoElement *e = Geo_GetGeoElement(i);
    EXPECT_EQ(e->Region, 2);
    EXPECT_EQ(e->ElementaryRegion, 2);
    std::string s = std::to_string(e->Num) + " " + std::to_string(e->Type);
    for(int j = 0; j < e->NbrNodes; j++) {
      const MeshNode *n = Geo_FindMeshNodeByNumber(e->NumNodes[j]);
      s += " " + std::to_string(n->x) + "," + std::to_string(n->y) + "," + std::to_string(n->z);
    }
    got.push_back(s);
  }
  // Two empty lists would compare equal, so the source mesh must be shown to have elements in
  // region 2.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Geo_GetNbrMeshNodes(), (int)nodes.size());
  List_Delete(regions);
  Geo_FreeGeoData(&geo);
  Geo_FreeGeoData(&back);
}

TEST(MeshFiles, SaveMeshExactText)
{
  // The last node visited (1) is new there, so it comes after the sorted others.
  GeoData geo;
  // Element 3 is a line of region 4 (elementary 40) on nodes 9 and 5, element 8 a triangle of
  // region 6 (elementary 60) on 5, 9 and 1. Node 4 belongs to neither, so 3 of the 4 nodes are
  // saved.
  std::string mesh = "$NOD\n4\n1 0 0 0\n5 0.5 0 0\n9 0 0.25 1e-300\n4 7 7 7\n$ENDNOD\n"
                     "$ELM\n2\n3 1 4 40 2 9 5\n8 2 6 60 3 5 9 1\n$ENDELM\n";
  ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("exact.msh", mesh)), 0);
  GrowList *regions = List_Create(2, 2, sizeof(int));
  // The regions are given as 6, 4, yet element 3 of region 4 is expected first: the order of this
  // list does not set the order of the elements.
  int r[2] = { 6, 4 };
  List_Add(regions, &r[0]);
  List_Add(regions, &r[1]);
  std::string path = Test_TempPath("exact-out.msh");
  testing::internal::CaptureStdout();
  ASSERT_EQ(Geo_SaveMesh(&geo, regions, path.c_str()), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
              "Saving mesh in file \"" + path + "\" (3 nodes, 2 elements)"), std::string::npos);
  // The elementary numbers 40 and 60 come out as 4 and 6, the regions themselves, and each element
  // line ends with a space before the newline.
  EXPECT_EQ(Test_ReadFile(path), "$NOD\n3\n5 0.5 0 0\n9 0 0.25 1e-300\n1 0 0 0\n"
                                 "$ENDNOD\n$ELM\n2\n3 1 4 4 2 9 5 \n8 2 6 6 3 5 9 1 \n$ENDELM\n");
  int rc;
  // Opening a file for writing does not create directories, so a path below a missing one fails to
  // open.
  std::string bad = Test_TempPath("no-such-dir") + "/out.msh";
  std::string err = captureError([&] { return Geo_SaveMesh(&geo, regions, bad.c_str()); }, &rc);
  EXPECT_EQ(rc, -1);
  EXPECT_NE(err.find("Unable to open file '" + bad + "'"), std::string::npos);
  List_Delete(regions);
  Geo_FreeGeoData(&geo);
}

// Writes the mesh sections of geo into a file and returns its text.
static std::string writeSections(GeoData *geo, int nbrGroups, const GeoPreGroup *groups,
                                 const std::string &path)
{
  // The section writer takes no stream; its output goes to this global, which is reset to null
  // after the close so that nothing later writes to a closed file.
  Dof_PreProcessingFile = fopen(path.c_str(), "w");
  EXPECT_TRUE(Dof_PreProcessingFile);
  EXPECT_EQ(Geo_WritePreResolutionSections(geo, nbrGroups, groups), 0);
  fclose(Dof_PreProcessingFile);
  Dof_PreProcessingFile = nullptr;
  return Test_ReadFile(path);
}

static int readSections(GeoData *geos, int count, int nbrGroups, GeoPreGroup *groups,
                        const std::string &path)
{
  // Through the file slot, which gives the messages the file's name.
  EXPECT_EQ(path.substr(path.size() - 4), ".pre");
  // The slot takes the name without its extension, hence the four characters cut off. A failed
  // open gives -2, which keeps it apart from the -1 that the tests expect from a refused section.
  if(Dof_OpenFile(DOF_PRE, path.substr(0, path.size() - 4).c_str(), "r")) return -2;
  int rc = Geo_ReadPreResolutionSections(geos, count, nbrGroups, groups);
  Dof_CloseFile(DOF_PRE);
  return rc;
}

TEST(MeshFiles, PreSectionsRoundTrip)
{
  GeoData a, b;
  ASSERT_EQ(Test_LoadMesh(&a, Test_DataPath("geometry/box-tet.msh")), 0);
  ASSERT_EQ(Test_LoadMesh(&b, Test_DataPath("geometry/box-tet.msh")), 0);
  Geo_SetCurrentGeoData(&a);
  // Only region 1 is numbered before the first write. Region 2 is left for the end of the test,
  // where it shows whether numbering goes on correctly after a read.
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
    if(Geo_GetGeoElement(i)->Region == 1) Geo_NumberElementFacets(Geo_GetGeoElement(i));
  // The three groups cover a filled list, an empty list and no list at all. The last is never
  // marked below, so it must still be null in the second mesh after the read.
  GrowList *listA[3] = { List_Create(30, 30, sizeof(int)), List_Create(1, 1, sizeof(int)), nullptr };
  for(int i = 1; i <= 23; i++) List_Add(listA[0], &i);
  GeoPreGroup groupsA[3] = { { "Domain", &listA[0] }, { "Empty", &listA[1] }, { "Other", &listA[2] } };
  Geo_MarkGroupForPreResolution(1);
  Geo_MarkGroupForPreResolution(0);
  int saved = RunOpt.extraData;
  // Turns on the extra entity sections, so that they take part in the byte comparison. RunOpt is
  // shared by the whole program, so the old value is put back afterwards.
  RunOpt.extraData = 1;
  std::string first = writeSections(&a, 3, groupsA, Test_TempPath("a.pre"));
  EXPECT_NE(first.find("$ExtendedGroup  /* Empty */\n1 0\n$EndExtendedGroup\n"), std::string::npos);
  // The first line holds the group's index and its count, here 0 and 23, and the numbers follow
  // ten to a line, so 23 of them take lines of 10, 10 and 3.
  EXPECT_NE(first.find("$ExtendedGroup  /* Domain */\n0 23\n1 2 3 4 5 6 7 8 9 10\n11 12"), std::string::npos);
  EXPECT_NE(first.find("21 22 23\n$EndExtendedGroup\n"), std::string::npos);
  EXPECT_NE(first.find("$EdgesXNodes  /* Never used, only for test */\n"), std::string::npos);

  // The lists start null, so the reader has to create them. An empty group must come back as an
  // empty list, which differs from null, a group that was not read.
  GrowList *listB[3] = { nullptr, nullptr, nullptr };
  GeoPreGroup groupsB[3] = { { "Domain", &listB[0] }, { "Empty", &listB[1] }, { "Other", &listB[2] } };
  // Mesh b has had no facets or edges numbered at this point, so its counts can match those of a
  // only by coming from the file.
  ASSERT_EQ(readSections(&b, 1, 3, groupsB, Test_TempPath("a.pre")), 0);
  EXPECT_EQ(b.NbrEdges, a.NbrEdges);
  EXPECT_EQ(b.NbrFacets, a.NbrFacets);
  ASSERT_TRUE(listB[0] && listB[1]);
  EXPECT_EQ(List_Count(listB[0]), 23);
  EXPECT_EQ(List_Count(listB[1]), 0);
  EXPECT_EQ(listB[2], nullptr);
  Geo_SetCurrentGeoData(&b);
  Geo_MarkGroupForPreResolution(1);
  Geo_MarkGroupForPreResolution(0);
  EXPECT_EQ(writeSections(&b, 3, groupsB, Test_TempPath("b.pre")), first);
  RunOpt.extraData = saved;

  // Numbering the boundary triangles afterwards gives both meshes the same numbers: the
  // tables read back continue where the first run stopped.
  for(GeoData *g : { &a, &b }) {
    Geo_SetCurrentGeoData(g);
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
      if(Geo_GetGeoElement(i)->Region == 2) Geo_NumberElementFacets(Geo_GetGeoElement(i));
  }
  EXPECT_EQ(a.NbrFacets, b.NbrFacets);
  EXPECT_EQ(a.NbrEdges, b.NbrEdges);
  // Both meshes were loaded from the same file, so elements at the same position correspond and
  // their numbers can be compared directly.
  for(int i = 0; i < List_Count(a.Elements); i++) {
    const GeoElement *ea = (const GeoElement *)List_ElementPtr(a.Elements, i);
    const GeoElement *eb = (const GeoElement *)List_ElementPtr(b.Elements, i);
    ASSERT_EQ(ea->NbrFacets, eb->NbrFacets);
    for(int k = 0; k < ea->NbrFacets; k++) EXPECT_EQ(ea->NumFacets[k], eb->NumFacets[k]);
    for(int k = 0; k < ea->NbrEdges; k++) EXPECT_EQ(ea->NumEdges[k], eb->NumEdges[k]);
  }
  for(GrowList *l : { listA[0], listA[1], listB[0], listB[1] }) List_Delete(l);
  Geo_FreeGeoData(&a);
  Geo_FreeGeoData(&b);
}

TEST(MeshFiles, PreSectionsOutOfRange)
{
  struct PreCase {
    const char *Name;
    const char *Text;
    const char *Expected;
    bool NamesFile;  // a count or index that a file made on another mesh gets wrong
  };
  // In the edge cases the first line gives the GeoData index and the number of element lines; each
  // of those gives a position from 0, a count and the numbers. In "9 3 1 2 3" position 9 is beyond
  // the two triangles. Messages name the element number instead, so position 0 is reported as
  // element 1. In 2.two-numbers, edge number 1 already belongs to 1-2 when the second triangle
  // claims it for 2-4.
  const PreCase cases[] = {
    { "2.geodata-too-big", "$ElementsXEdges\n1 0\n$EndElementsXEdges\n", "Unknown GeoData: 1", false },
    { "2.geodata-negative", "$ElementsXEdges\n-1 0\n$EndElementsXEdges\n", "Unknown GeoData: -1", false },
    { "2.element-position", "$ElementsXEdges\n0 1\n9 3 1 2 3\n$EndElementsXEdges\n", "Unknown element position 9", true },
    { "2.element-negative", "$ElementsXEdges\n0 1\n-1 3 1 2 3\n$EndElementsXEdges\n", "Unknown element position -1", true },
    { "2.edge-count", "$ElementsXEdges\n0 1\n0 2 1 2\n$EndElementsXEdges\n", "Wrong number of edges (2) for element 1", true },
    { "2.too-many-lines", "$ElementsXFacets\n0 5\n$EndElementsXFacets\n", "Bad number of elements with facets (5)", true },
    { "2.group-index", "$ExtendedGroup  /* X */\n7 1\n4\n$EndExtendedGroup\n", "Unknown group 7", true },
    { "2.group-count", "$ExtendedGroup  /* X */\n0 -2\n$EndExtendedGroup\n", "Bad count (-2)", true },
    { "2.wrong-sign", "$ElementsXEdges\n0 1\n0 3 1 -2 3\n$EndElementsXEdges\n", "Edge 2 of element 1 does not match the mesh", false },
    { "2.two-numbers", "$ElementsXEdges\n0 2\n0 3 1 2 3\n1 3 1 4 5\n$EndElementsXEdges\n", "Edge 1 of element 2 does not match the mesh", false },
    { "2.truncated", "$ElementsXEdges\n0 1\n0 3 1 2\n", "Prematured end of file", false },
  };
  // Triangles 1 2 3 and 2 4 3 (the second's first edge 2-4 is not the first's edge 1-2).
  std::string mesh = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n4\n1 0 0 0\n2 1 0 0\n"
                     "3 0 1 0\n4 1 1 0\n$EndNodes\n$Elements\n2\n1 2 0 1 2 3\n2 2 0 2 4 3\n$EndElements\n";
  // Each case loads the mesh anew, so numbers taken from a file before it was refused cannot
  // influence the next case.
  for(const PreCase &c : cases) {
    SCOPED_TRACE(c.Name);
    GeoData geo;
    ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("pre.msh", mesh)), 0);
    GrowList *list = nullptr;
    GeoPreGroup group = { "X", &list };
    std::string path = Test_WriteTempFile("bad.pre", c.Text);
    int rc;
    std::string err = captureError([&] { return readSections(&geo, 1, 1, &group, path); }, &rc);
    EXPECT_EQ(rc, -1);
    EXPECT_NE(err.find(c.Expected), std::string::npos) << err;
    if(c.NamesFile) {
      EXPECT_NE(err.find("pre-processing file '" + path + "'"), std::string::npos) << err;
    }
    List_Delete(list);
    Geo_FreeGeoData(&geo);
  }
}

TEST(MeshFiles, LoadOnceAndAdaptation)
{
  GrowList *list = List_Create(2, 2, sizeof(GeoData));
  std::string mesh = Test_DataPath("geometry/alltypes.msh");
  std::string adapt = Test_WriteTempFile("alltypes.adapt", "$Adapt\n2\n3 0 0.5 2\n9 0 0.25 3\n$EndAdapt\n");
  double savedOrder = RunOpt.maxInterpolationOrder;
  // Starts below any order in the data, so the 3 checked later must come from the adaptation file,
  // as the larger of its orders 2 and 3.
  RunOpt.maxInterpolationOrder = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Geo_FindOrLoadGeoData(list, mesh.c_str(), nullptr, nullptr, adapt.c_str()), 0);
  // The same mesh is now named by the third argument with the second null; it must be found at
  // index 0 and not loaded again.
  EXPECT_EQ(Geo_FindOrLoadGeoData(list, nullptr, mesh.c_str(), nullptr, nullptr), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // The first and last occurrence differ as soon as the text is printed twice, which is how a
  // second load would show.
  EXPECT_EQ(out.find("Loading Geometric data"), out.rfind("Loading Geometric data"));
  EXPECT_NE(out.find("Loading Adaptation data '" + adapt + "'"), std::string::npos);
  EXPECT_NE(out.find("Maximum interpolation order = 3"), std::string::npos);
  EXPECT_EQ(RunOpt.maxInterpolationOrder, 3.);
  GeoData *geo = (GeoData *)List_ElementPtr(list, 0);
  // H and P are indexed by element position plus one, and elements without adaptation data hold
  // -1.
  EXPECT_EQ(geo->H[3], 0.5);   // element 3 is at position 2
  EXPECT_EQ(geo->P[9], 3.);    // element 9 at position 8
  EXPECT_EQ(geo->H[1], -1.);
  EXPECT_EQ(geo->P[10], -1.);
  // An unknown element in the adaptation data, and a missing mesh file, load nothing.
  std::string badAdapt = Test_WriteTempFile("bad.adapt", "$Adapt\n1\n77 0 1 1\n$EndAdapt\n");
  int rc;
  std::string err = captureError([&] {
    // This mesh name is not in the list yet, so the mesh has to be loaded before element 77 can be
    // looked up in it.
    return Geo_FindOrLoadGeoData(list, Test_DataPath("geometry/alltypes-v1.msh").c_str(), nullptr, badAdapt.c_str(), nullptr);
  }, &rc);
  EXPECT_EQ(rc, -1);
  EXPECT_NE(err.find("Element 77 not found in database"), std::string::npos);
  err = captureError([&] { return Geo_FindOrLoadGeoData(list, "no-such.msh", nullptr, nullptr, nullptr); }, &rc);
  EXPECT_EQ(rc, -1);
  EXPECT_NE(err.find("Unable to open file 'no-such.msh'"), std::string::npos);
  // Neither failed call may leave a half-loaded entry behind, since a later search by name could
  // find it.
  EXPECT_EQ(List_Count(list), 1);
  RunOpt.maxInterpolationOrder = savedOrder;
  Geo_FreeGeoData(geo);
  List_Delete(list);
}

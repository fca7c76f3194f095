// tests/geometry/MshRead_test.cpp
// 1.* one mesh holding every first-order type and a second-order triangle, in MSH 2.2 text,
//     2.2 binary, 2.2 binary byte-swapped and version 1, loads to the same data; so does a
//     mesher-made tetrahedral box in the three formats the mesher writes;
// 2.* reader rules: tag defaults, sorting, dimension and characteristic length, skipped
//     sections, the bounding box of several node sections, elements before their nodes,
//     sparse node numbers, an empty file (read as an empty mesh);
// 3.* malformed files (among them a version that is not a number, two nodes of one number, an
//     element naming a node that no section holds): each gives its message, exit status 1
//     under exit-on-error, and with exit-on-error off a failed read that stops safely.
#include "MeshTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

// Byte-swaps every binary item of an MSH 2.2 binary file (the byte-order int, the nodes, the
// element blocks), giving the same mesh as written on a machine of the other byte order.
static std::string swapBinaryMesh(const std::string &in)
{
  // The input is copied piece by piece: text lines unchanged, binary items with their bytes
  // reversed. p marks the next unread byte, and both lambdas move it forward while appending to
  // out, so the output keeps the length of the input.
  std::string out;
  size_t p = 0;
  auto line = [&]() {
    size_t e = in.find('\n', p);
    std::string l = in.substr(p, e - p + 1);
    p = e + 1;
    out += l;
    return l;
  };
  // Reverses the bytes of each item on its own: the four bytes 01 00 00 00 become 00 00 00 01. The
  // order of the items themselves stays as it was.
  auto swapItems = [&](int size, long count) {
    for(long i = 0; i < count; i++, p += size)
      for(int j = size - 1; j >= 0; j--) out += in[p + j];
  };
  // A newline that follows binary items is read here as an empty line, matches no section name and
  // is simply copied.
  while(p < in.size()) {
    std::string l = line();
    if(l.rfind("$MeshFormat", 0) == 0) {
      line();
      swapItems(4, 1);
    }
    else if(l.rfind("$Nodes", 0) == 0) {
      int n = atoi(line().c_str());
      // A node is a 4-byte number followed by three 8-byte coordinates, 28 bytes in all. They need
      // separate calls because the item size decides which bytes are exchanged.
      for(int i = 0; i < n; i++) {
        swapItems(4, 1);
        swapItems(8, 3);
      }
    }
    else if(l.rfind("$Elements", 0) == 0) {
      int n = atoi(line().c_str());
      // Nodes per element, indexed by the MSH type code: 3 for code 2 (triangle), 1 for code 15
      // (point). Code 0 does not exist and just fills the first place.
      static const int nodes[] = { 0, 2, 3, 4, 4, 8, 6, 5, 3, 6, 9, 10, 27, 18, 14, 1, 8 };
      while(n > 0) {
        int header[3];
        // The header (type, number of elements, number of tags) is copied out before swapItems
        // moves p past it, and from the input, where it is still in readable order. A block of 2
        // points with 1 tag then has 2 * (1 + 1 + 1) = 6 integers to swap: number, tag and node
        // for each.
        memcpy(header, in.data() + p, 12);
        swapItems(4, 3);
        swapItems(4, (long)header[1] * (1 + header[2] + nodes[header[0]]));
        n -= header[1];
      }
    }
  }
  return out;
}

// The text mesh serves as the reference: its full dump must equal those of the other three, at 17
// digits, so not even the last bit of a coordinate may differ. The checks after that compare the
// text mesh with fixed values, because four equally wrong meshes would also agree.
TEST(MshRead, AllTypesLoadAlikeInEveryFormat)
{
  GeoData text, binary, swapped, v1;
  ASSERT_EQ(Test_LoadMesh(&text, Test_DataPath("geometry/alltypes.msh")), 0);
  ASSERT_EQ(Test_LoadMesh(&binary, Test_DataPath("geometry/alltypes-bin.msh")), 0);
  std::string s = swapBinaryMesh(Test_ReadFile(Test_DataPath("geometry/alltypes-bin.msh")));
  ASSERT_EQ(Test_LoadMesh(&swapped, Test_WriteTempFile("alltypes-swapped.msh", s)), 0);
  ASSERT_EQ(Test_LoadMesh(&v1, Test_DataPath("geometry/alltypes-v1.msh")), 0);
  std::string dump = Test_DumpMesh(&text);
  EXPECT_EQ(dump, Test_DumpMesh(&binary));
  EXPECT_EQ(dump, Test_DumpMesh(&swapped));
  EXPECT_EQ(dump, Test_DumpMesh(&v1));
  // The types, in the order the file lists them, and the box of the nodes.
  static const int types[] = { POINT, LINE, TRIANGLE, TRIANGLE_2, QUADRANGLE, TETRAHEDRON,
                               HEXAHEDRON, PRISM, PYRAMID };
  // Test_DumpMesh leaves the mesh it dumped as the current one, here v1, so the text mesh has to
  // be selected again before its elements are read.
  Geo_SetCurrentGeoData(&text);
  ASSERT_EQ(Geo_GetNbrGeoElements(), 9);
  for(int i = 0; i < 9; i++) EXPECT_EQ(Geo_GetGeoElement(i)->Type, types[i]) << i;
  EXPECT_EQ(Geo_GetGeoElement(8)->Region, 103);
  EXPECT_EQ(Geo_GetGeoElement(8)->ElementaryRegion, 9);
  EXPECT_EQ(text.Dimension, 3.);
  // The characteristic length is the diagonal of the bounding box: sides of 2, 1 and 1.5 give the
  // squares 4, 1 and 2.25.
  EXPECT_DOUBLE_EQ(text.CharacteristicLength, sqrt(4. + 1. + 2.25));
  EXPECT_EQ(text.Zmin, -0.5);
  for(GeoData *g : { &text, &binary, &swapped, &v1 }) Geo_FreeGeoData(g);
}

TEST(MshRead, MesherBoxLoadsAlikeInEveryFormat)
{
  GeoData text, binary, v1;
  ASSERT_EQ(Test_LoadMesh(&text, Test_DataPath("geometry/box-tet.msh")), 0);
  ASSERT_EQ(Test_LoadMesh(&binary, Test_DataPath("geometry/box-tet-bin.msh")), 0);
  ASSERT_EQ(Test_LoadMesh(&v1, Test_DataPath("geometry/box-tet-v1.msh")), 0);
  // The mesher writes text coordinates with 16 digits, binary ones exactly.
  std::string dump = Test_DumpMesh(&text, 14);
  EXPECT_EQ(dump, Test_DumpMesh(&binary, 14));
  EXPECT_EQ(dump, Test_DumpMesh(&v1, 14));
  // Looks at v1, the mesh dumped last. Since the dumps agree, this also shows that the three
  // meshes are not alike merely by being empty.
  EXPECT_GT(Geo_GetNbrGeoElements(), 100);
  for(GeoData *g : { &text, &binary, &v1 }) Geo_FreeGeoData(g);
}

// Binary MSH 2.2 in this machine's byte order from an element block description.
static std::string binaryMesh(const std::vector<int> &blocks, int count)
{
  // The mesh has one node, number 1 at the origin, so a valid block can only use that node. The
  // blocks are written as they stand: type, number of elements and number of tags, then number,
  // tags and nodes for each element. The announced total is a separate argument, so a test can
  // make it disagree with the blocks.
  std::string s = "$MeshFormat\n2.2 1 8\n";
  int one = 1;
  // Writes an integer 1 in native byte order, by which a reader can tell whether the file needs
  // swapping.
  s.append((const char *)&one, 4);
  s += "\n$EndMeshFormat\n$Nodes\n1\n";
  int num = 1;
  double xyz[3] = { 0, 0, 0 };
  s.append((const char *)&num, 4);
  s.append((const char *)xyz, 24);
  s += "\n$EndNodes\n$Elements\n" + std::to_string(count) + "\n";
  s.append((const char *)blocks.data(), blocks.size() * sizeof(int));
  return s + "\n$EndElements\n";
}

static const char FORMAT22[] = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n";
static const char NODES3[] = "$Nodes\n3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$EndNodes\n";

TEST(MshRead, ReaderRules)
{
  struct RuleCase {
    const char *Name;
    std::string Content;
    const char *Expected;  // the element lines of the dump
  };
  // With no tags, text gives region 1 and elementary region 1, binary gives 0 and 0. With one tag,
  // the elementary region is 1 in text and 0 in binary. In 2.sorted-by-number, "9 15 3 5 6 7 1" is
  // point 9 with tags 5, 6 and 7 on node 1: the first two become region and elementary region, and
  // the third is dropped. The "$b" inside a physical name must not be taken for the start of a
  // section.
  const RuleCase cases[] = {
    { "2.text-no-tags-region-1", std::string(FORMAT22) + NODES3 + "$Elements\n1\n7 2 0 1 2 3\n$EndElements\n",
      "E 7 4 1 1 : 1 2 3\n" },
    { "2.binary-no-tags-region-0", binaryMesh({ 15, 1, 0, 4, 1 }, 1), "E 4 1 0 0 : 1\n" },
    { "2.binary-one-tag", binaryMesh({ 15, 2, 1, 4, 9, 1, 3, 8, 1 }, 2), "E 3 1 8 0 : 1\nE 4 1 9 0 : 1\n" },
    { "2.sorted-by-number", std::string(FORMAT22) + NODES3 +
      "$Elements\n3\n9 15 3 5 6 7 1\n2 15 1 5 2\n5 15 2 5 6 3\n$EndElements\n",
      "E 2 1 5 1 : 2\nE 5 1 5 6 : 3\nE 9 1 5 6 : 1\n" },
    { "2.version-1-without-format", std::string("$NOD\n3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$ENDNOD\n") +
      "$ELM\n1\n4 2 7 8 3 3 2 1\n$ENDELM\n", "E 4 4 7 8 : 3 2 1\n" },
    { "2.sections-skipped", std::string(FORMAT22) + "$PhysicalNames\n1\n2 1 \"a $b\"\n$EndPhysicalNames\n" +
      "$NodeData\n1\n\"x\"\n$EndNodeData\n" + NODES3 + "$Comments\nfree text\n$EndComments\n", "" },
    // The nodes an element names are looked for once every section is in.
    { "2.elements-before-nodes", std::string(FORMAT22) + "$Elements\n1\n7 2 0 3 1 2\n$EndElements\n" + NODES3,
      "E 7 4 1 1 : 3 1 2\n" },
    { "2.sparse-node-numbers", std::string(FORMAT22) + "$Nodes\n3\n30 0 0 0\n10 1 0 0\n20 0 1 0\n$EndNodes\n" +
      "$Elements\n1\n1 2 0 10 20 30\n$EndElements\n", "E 1 4 1 1 : 10 20 30\n" },
    // Without elements a file is read; the run refuses it where it needs elements.
    { "2.empty-file", "", "" },
  };
  for(const RuleCase &c : cases) {
    SCOPED_TRACE(c.Name);
    GeoData geo;
    ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("rule.msh", c.Content)), 0);
    std::string dump = Test_DumpMesh(&geo), elements;
    std::istringstream lines(dump);
    // Dump lines start with N, E or B; keeping the E lines leaves nodes and box out, so each case
    // states only its elements.
    for(std::string l; std::getline(lines, l);)
      if(l[0] == 'E') elements += l + "\n";
    EXPECT_EQ(elements, c.Expected);
    Geo_FreeGeoData(&geo);
  }
}

TEST(MshRead, DimensionAndBox)
{
  struct BoxCase {
    const char *Name;
    const char *Nodes;
    double Dimension, Length;
  };
  // The dimension counts the axes along which the box has an extent. A single node has none, and
  // its length is then 1 and not the zero diagonal. In 2.two-sections the box runs from 0 to 3 in
  // y and 0 to 4 in z, so the length is 5; had the second section reset it, the result would be
  // dimension 0 and length 1.
  const BoxCase cases[] = {
    { "2.single-node", "$Nodes\n1\n5 2 3 4\n$EndNodes\n", 0., 1. },
    { "2.flat", "$Nodes\n3\n1 0 0 0\n2 3 0 0\n3 0 4 0\n$EndNodes\n", 2., 5. },
    { "2.line", "$Nodes\n2\n1 0 0 1\n2 0 0 3\n$EndNodes\n", 1., 2. },
    // A second nodes section widens the box set by the first node; it does not reset it.
    { "2.two-sections", "$Nodes\n1\n1 0 0 0\n$EndNodes\n$Nodes\n1\n2 0 3 4\n$EndNodes\n", 2., 5. },
  };
  for(const BoxCase &c : cases) {
    SCOPED_TRACE(c.Name);
    GeoData geo;
    ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("box.msh", std::string(FORMAT22) + c.Nodes)), 0);
    EXPECT_EQ(geo.Dimension, c.Dimension);
    EXPECT_DOUBLE_EQ(geo.CharacteristicLength, c.Length);
    Geo_FreeGeoData(&geo);
  }
  GeoData flat;
  ASSERT_EQ(Test_LoadMesh(&flat, Test_DataPath("geometry/square.msh")), 0);
  EXPECT_EQ(flat.Dimension, 2.);
  EXPECT_DOUBLE_EQ(flat.CharacteristicLength, sqrt(2.));
  Geo_FreeGeoData(&flat);
}

// Content is a std::string because binary meshes contain zero bytes, at which a plain C string
// would end.
struct BadCase {
  const char *Name;
  std::string Content;
  std::string Expected;  // a part of the error text
};

// Both tests below run the same cases, once with exit on error and once without, so a case added
// here is checked in both modes.
static std::vector<BadCase> badCases()
{
  std::string format = FORMAT22, nodes = NODES3;
  std::string binary = Test_ReadFile(Test_DataPath("geometry/alltypes-bin.msh"));
  std::string v1nodes = "$NOD\n3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$ENDNOD\n";
  // All 61 nodes are really present, so the file is not cut short and the refusal must come from
  // the count itself.
  std::string tri61 = "$ELM\n1\n1 2 1 1 61";
  for(int i = 0; i < 61; i++) tri61 += " 1";
  // Each case breaks one thing. 3.binary-short-read keeps 40 bytes from "$Elements" on, enough for
  // the count line, so the data end within the blocks. 3.duplicate-node-unsorted puts other nodes
  // between the two 4s, so comparing neighbours in file order would miss them. In
  // 3.sparse-node-missing, node 20 lies between 10 and 30, so a test against the smallest and
  // largest number would accept it. -2147483647 - 1 is the smallest int, whose digits alone do not
  // fit an int.
  return {
    { "3.truncated-nodes", format + "$Nodes\n3\n1 0 0 0\n2 1 0 0\n", "Prematured end of file" },
    { "3.missing-count", format + "$Nodes\n$EndNodes\n", "Prematured end of file" },
    { "3.negative-count", format + "$Nodes\n-5\n$EndNodes\n", "Bad count (-5) in section '$Nodes' of mesh file" },
    { "3.negative-element-count", format + nodes + "$Elements\n-1\n$EndElements\n", "Bad count (-1) in section '$Elements'" },
    { "3.v1-triangle-2-nodes", v1nodes + "$ELM\n1\n1 2 1 1 2 1 2\n$ENDELM\n",
      "Wrong number of nodes (2) for element 1 of type Triangle in mesh file" },
    { "3.v1-triangle-61-nodes", v1nodes + tri61 + "\n$ENDELM\n", "Wrong number of nodes (61) for element 1" },
    { "3.type-code-99", format + nodes + "$Elements\n1\n1 99 2 1 1 1 2 3\n$EndElements\n",
      "Unkown type of Element in Gmsh format (99)" },
    { "3.bad-tag-count", format + nodes + "$Elements\n1\n1 2 -1 1 2 3\n$EndElements\n", "Bad number of tags (-1) for element 1" },
    { "3.binary-bad-tag-count", binaryMesh({ 15, 1, -3, 4, 1 }, 1), "Bad number of tags (-3) in an element block" },
    { "3.binary-block-too-long", binaryMesh({ 15, 2, 0, 4, 1, 5, 1 }, 1), "Bad element block of 2 elements (1 announced ones left)" },
    { "3.binary-short-read", binary.substr(0, binary.find("$Elements") + 40), "Prematured end of file" },
    { "3.binary-no-byte-order", "$MeshFormat\n2.2 1 8\n", "Prematured end of file" },
    { "3.short-format-line", "$MeshFormat\n2.2\n$EndMeshFormat\n", "Prematured end of file" },
    { "3.version-4.1", Test_ReadFile(Test_DataPath("geometry/square-v41.msh")), "Unknown mesh file version (4.1) in mesh file" },
    // sscanf reads "nan", and NaN fails every comparison: the range test must still refuse it.
    { "3.version-nan", "$MeshFormat\nnan 0 8\n$EndMeshFormat\n" + nodes + "$Elements\n1\n1 15 0 1\n$EndElements\n",
      "Unknown mesh file version (nan) in mesh file" },
    { "3.version-minus-nan", "$MeshFormat\n-nan 0 8\n$EndMeshFormat\n", "Unknown mesh file version (-nan) in mesh file" },
    { "3.version-inf", "$MeshFormat\ninf 0 8\n$EndMeshFormat\n", "Unknown mesh file version (inf) in mesh file" },
    { "3.version-1-format", "$MeshFormat\n1 0 8\n$EndMeshFormat\n", "Unknown mesh file version (1)" },
    { "3.parametric-nodes", format + "$ParametricNodes\n0\n$EndParametricNodes\n",
      "Cannot read parametric nodes: please save mesh file with standard nodes instead!" },
    { "3.missing-end-line", format + "$Nodes\n1\n1 0 0 0\n", "Prematured end of file" },
    { "3.truncated-element", format + nodes + "$Elements\n1\n1 2 2 1 1 1 2\n", "Prematured end of file" },
    { "3.garbage-node", format + "$Nodes\n1\n1 0 x 0\n$EndNodes\n", "Prematured end of file" },
    { "3.element-number-0", format + nodes + "$Elements\n1\n0 15 2 1 1 1\n$EndElements\n",
      "Element number 0 is not positive in mesh file" },
    { "3.element-node-0", format + nodes + "$Elements\n1\n1 2 2 1 1 1 0 3\n$EndElements\n",
      "Node number 0 of element 1 is not positive in mesh file" },
    { "3.binary-element-node-negative", binaryMesh({ 15, 1, 0, 4, -2147483647 - 1 }, 1),
      "Node number -2147483648 of element 4 is not positive in mesh file" },
    { "3.duplicate-element", format + nodes + "$Elements\n3\n3 15 0 1\n2 15 0 2\n3 15 0 3\n$EndElements\n",
      "Duplicate element number 3 in mesh file" },
    { "3.duplicate-node", format + "$Nodes\n3\n1 0 0 0\n2 1 0 0\n2 0 1 0\n$EndNodes\n",
      "Duplicate node number 2 in mesh file" },
    { "3.duplicate-node-unsorted", format + "$Nodes\n4\n9 0 0 0\n4 1 0 0\n7 0 1 0\n4 1 1 0\n$EndNodes\n",
      "Duplicate node number 4 in mesh file" },
    { "3.duplicate-node-two-sections", format + nodes + "$Nodes\n1\n3 5 5 5\n$EndNodes\n",
      "Duplicate node number 3 in mesh file" },
    { "3.boundary-node-missing", format + nodes + "$Elements\n2\n1 2 2 1 1 1 2 3\n2 1 2 12 2 3 4\n$EndElements\n",
      "Node 4 of element 2 does not exist in mesh file" },
    { "3.sparse-node-missing", format + "$Nodes\n2\n10 0 0 0\n30 1 0 0\n$EndNodes\n" +
      "$Elements\n1\n5 1 0 10 20\n$EndElements\n", "Node 20 of element 5 does not exist in mesh file" },
    { "3.elements-without-nodes", format + "$Elements\n1\n1 15 0 1\n$EndElements\n",
      "Node 1 of element 1 does not exist in mesh file" },
    { "3.v1-node-missing", v1nodes + "$ELM\n1\n1 2 1 1 3 1 2 8\n$ENDELM\n", "Node 8 of element 1 does not exist in mesh file" },
    { "3.binary-node-missing", binaryMesh({ 15, 1, 0, 4, 2 }, 1), "Node 2 of element 4 does not exist in mesh file" },
  };
}

TEST(MshRead, MalformedFilesExitWithTheirMessage)
{
  for(const BadCase &c : badCases()) {
    SCOPED_TRACE(c.Name);
    std::string path = Test_WriteTempFile("bad.msh", c.Content);
    // Declared outside the try block, since the mesh must still be reachable for freeing after the
    // exception.
    GeoData geo;
    int status = 0;
    std::string text;
    {
      // The inner block limits exit-on-error to the load, so that it does not reach the cleanup
      // and checks that follow.
      Test_ExitOnError exitOnError;
      try {
        Test_LoadMesh(&geo, path);
      }
      catch(const MsgExit &e) {
        status = e.status;
        text = e.text;
      }
    }
    // The exception leaves Test_LoadMesh before its own Geo_CloseFile, so the file is closed here.
    // Freeing geo works however far the reader got, because it was initialised before the file was
    // opened.
    Geo_CloseFile();
    Geo_FreeGeoData(&geo);
    // status starts at 0 and is set only in the catch, so a load that returns normally fails here
    // as well.
    EXPECT_EQ(status, 1);
    EXPECT_NE(text.find(c.Expected), std::string::npos) << text;
    // The path holds the process number and cannot be part of the fixed expected text. It is
    // looked for separately, in the cases whose message mentions the mesh file.
    if(c.Expected.find("in mesh file") != std::string::npos ||
       c.Expected.find("of mesh file") != std::string::npos) {
      EXPECT_NE(text.find(path), std::string::npos) << "the message names the file";
    }
  }
}

TEST(MshRead, MalformedFilesStopSafelyWithoutExit)
{
  for(const BadCase &c : badCases()) {
    SCOPED_TRACE(c.Name);
    GeoData geo;
    // The counter runs on across cases and tests, so only its increase counts. An increase of
    // exactly 1 shows that the reader did not carry on and report follow-up errors.
    int errors = Msg.errorCount;
    testing::internal::CaptureStderr();
    int rc = Test_LoadMesh(&geo, Test_WriteTempFile("bad.msh", c.Content));
    std::string text = testing::internal::GetCapturedStderr();
    // Here the load returns normally, so Test_LoadMesh has closed the file itself and only the
    // partly filled mesh remains to be freed.
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(Msg.errorCount, errors + 1) << "one message, then the reader stops";
    EXPECT_NE(text.find(c.Expected), std::string::npos) << text;
    Geo_FreeGeoData(&geo);
  }
}

// tests/geometry/GeoTopology_test.cpp
// 1.* numbered edges and facets of mesher-made boxes (tetrahedra, hexahedra, prisms) and of
//     the all-types mesh: Euler characteristic V - E + F - C = 1 of the ball and 2 of its
//     boundary, interior facets twice with opposite signs, boundary of boundary = 0 for
//     element-facet x facet-edge and facet-edge x edge-node, the edge sign rule;
// 2.* node-to-element incidence against a brute-force scan, its message per group switch,
//     and a node with more than 20 elements;
// 3.* normals, their cache after nodes move, coordinates of signed node lists.
#include "MeshTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

// Numbers the edges then the facets of every element of the region (all when Region is 0).
static void numberAll(int Region)
{
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
    if(!Region || Geo_GetGeoElement(i)->Region == Region) {
      ASSERT_EQ(Geo_NumberElementEdges(Geo_GetGeoElement(i)), 0);
    }
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
    if(!Region || Geo_GetGeoElement(i)->Region == Region) {
      ASSERT_EQ(Geo_NumberElementFacets(Geo_GetGeoElement(i)), 0);
    }
}

static int sign(int v) { return v > 0 ? 1 : -1; }

// Checks the numbered volume elements of the current mesh; EulerBall is checked when >= 0.
static void checkTopology(int EulerBall)
{
  GeoData *geo = Geo_GetCurrentGeoData();
  std::set<int> nodes;
  std::map<int, std::vector<int>> facetUses;  // |facet| -> signed uses
  int cells = 0;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    const GeoElement *e = Geo_GetGeoElement(i);
    if(e->NbrFacets < 4) continue;  // volumes only
    cells++;
    for(int j = 0; j < e->NbrNodes; j++) nodes.insert(e->NumNodes[j]);
    // Edge sign: +1 exactly when the local edge runs from the lower to the higher node.
    for(int k = 0; k < e->NbrEdges; k++) {
      const int *row = Geo_LocalNodesOfEdge(e, k);
      int a = e->NumNodes[row[0] - 1], b = e->NumNodes[-row[1] - 1];
      EXPECT_EQ(sign(e->NumEdges[k]), a < b ? 1 : -1);
    }
    // The boundary of the element's facets is empty: every edge cancels.
    std::map<int, int> edgeSum;
    for(int f = 0; f < e->NbrFacets; f++) {
      facetUses[abs(e->NumFacets[f])].push_back(e->NumFacets[f]);
      const GeoEntity *facet = Geo_GetEntity(geo->FacetsXEdges, abs(e->NumFacets[f]));
      ASSERT_TRUE(facet);
      for(int j = 0; j < facet->NbrNodes; j++)
        edgeSum[abs(facet->NumNodes[j])] += sign(e->NumFacets[f]) * sign(facet->NumNodes[j]);
    }
    for(auto &s : edgeSum) EXPECT_EQ(s.second, 0) << "element " << e->Num << " edge " << s.first;
  }
  // Every facet's signed edges form a closed cycle: facet-edge x edge-node = 0.
  for(int f = 1; f <= geo->NbrFacets; f++) {
    const GeoEntity *facet = Geo_GetEntity(geo->FacetsXEdges, f);
    ASSERT_TRUE(facet);
    std::map<int, int> nodeSum;
    for(int j = 0; j < facet->NbrNodes; j++) {
      const GeoEntity *edge = Geo_GetEntity(geo->EdgesXNodes, abs(facet->NumNodes[j]));
      ASSERT_TRUE(edge);
      ASSERT_EQ(edge->NbrNodes, 2);
      EXPECT_GT(edge->NumNodes[0], 0);
      EXPECT_LT(edge->NumNodes[1], 0);
      nodeSum[edge->NumNodes[0]] -= sign(facet->NumNodes[j]);
      nodeSum[-edge->NumNodes[1]] += sign(facet->NumNodes[j]);
    }
    for(auto &s : nodeSum) EXPECT_EQ(s.second, 0) << "facet " << f;
  }
  // Interior facets twice with opposite signs; the boundary facets form a sphere.
  if(EulerBall < 0) return;
  std::set<int> boundaryEdges, boundaryNodes;
  int boundaryFacets = 0;
  for(auto &u : facetUses) {
    ASSERT_LE(u.second.size(), 2u);
    if(u.second.size() == 2) {
      EXPECT_EQ(u.second[0], -u.second[1]);
      continue;
    }
    boundaryFacets++;
    const GeoEntity *facet = Geo_GetEntity(geo->FacetsXEdges, u.first);
    for(int j = 0; j < facet->NbrNodes; j++) {
      int edge = abs(facet->NumNodes[j]);
      boundaryEdges.insert(edge);
      const GeoEntity *en = Geo_GetEntity(geo->EdgesXNodes, edge);
      boundaryNodes.insert(en->NumNodes[0]);
      boundaryNodes.insert(-en->NumNodes[1]);
    }
  }
  EXPECT_EQ((int)facetUses.size(), geo->NbrFacets);
  EXPECT_EQ((int)nodes.size() - geo->NbrEdges + geo->NbrFacets - cells, EulerBall);
  EXPECT_EQ((int)boundaryNodes.size() - (int)boundaryEdges.size() + boundaryFacets, 2);
}

TEST(GeoTopology, MesherBoxes)
{
  for(const char *name : { "geometry/box-tet.msh", "geometry/box-hex.msh", "geometry/box-prism.msh" }) {
    SCOPED_TRACE(name);
    GeoData geo;
    ASSERT_EQ(Test_LoadMesh(&geo, Test_DataPath(name)), 0);
    Geo_SetCurrentGeoData(&geo);
    numberAll(1);
    EXPECT_GT(geo.NbrFacets, 0);
    checkTopology(1);
    Geo_FreeGeoData(&geo);
  }
}

TEST(GeoTopology, AllTypesPerElementRules)
{
  GeoData geo;
  ASSERT_EQ(Test_LoadMesh(&geo, Test_DataPath("geometry/alltypes.msh")), 0);
  Geo_SetCurrentGeoData(&geo);
  numberAll(0);
  checkTopology(-1);  // the elements overlap: only the per-element rules hold
  // The triangle and the second-order triangle on the same three vertices share edges and
  // their facet; the quadrangle 1 2 4 3 and the hexahedron's face 1 4 3 2 are one facet,
  // seen from opposite sides.
  const GeoElement *tri = Geo_GetGeoElement(2), *tri2 = Geo_GetGeoElement(3);
  for(int k = 0; k < 3; k++) EXPECT_EQ(tri->NumEdges[k], tri2->NumEdges[k]);
  EXPECT_EQ(tri->NumFacets[0], tri2->NumFacets[0]);
  const GeoElement *quad = Geo_GetGeoElement(4), *hex = Geo_GetGeoElement(6);
  EXPECT_EQ(quad->NumFacets[0], -hex->NumFacets[1]);
  EXPECT_EQ(Geo_GetGeoElement(0)->NbrEdges, 0);  // a point has no edge
  Geo_FreeGeoData(&geo);
}

TEST(GeoTopology, SharedEdgeOfTwoTriangles)
{
  // Triangles 1 2 3 and 3 2 4: edge 2-3 gets one number, +1 where it runs 2 -> 3.
  GeoData geo;
  std::string mesh = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n4\n1 0 0 0\n2 1 0 0\n"
                     "3 0 1 0\n4 1 1 0\n$EndNodes\n$Elements\n2\n1 2 0 1 2 3\n2 2 0 3 2 4\n$EndElements\n";
  ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("two.msh", mesh)), 0);
  Geo_SetCurrentGeoData(&geo);
  numberAll(0);
  GeoElement *a = Geo_GetGeoElement(0), *b = Geo_GetGeoElement(1);
  EXPECT_EQ(a->NumEdges[2], 3);   // local edge 3 of a: nodes 2 -> 3
  EXPECT_EQ(b->NumEdges[0], -3);  // local edge 1 of b: nodes 3 -> 2
  EXPECT_EQ(geo.NbrEdges, 5);
  Geo_FreeGeoData(&geo);
}

TEST(GeoTopology, NodesXElements)
{
  // A fan of 30 triangles around node 1: more elements on one node than a fixed record holds.
  std::string mesh = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n31\n1 0 0 0\n";
  for(int i = 0; i < 30; i++)
    mesh += std::to_string(i + 2) + " " + std::to_string(cos(i * M_PI / 15)) + " " + std::to_string(sin(i * M_PI / 15)) + " 0\n";
  mesh += "$EndNodes\n$Elements\n30\n";
  for(int i = 0; i < 30; i++)  // odd elements start at node 1, in region 2 every third one
    mesh += std::to_string(i + 1) + " 2 1 " + (i % 3 ? "1" : "2") + " " +
            (i % 2 ? "1 " + std::to_string(i + 2) + " " + std::to_string((i + 1) % 30 + 2)
                   : std::to_string(i + 2) + " 1 " + std::to_string((i + 1) % 30 + 2)) + "\n";
  mesh += "$EndElements\n";
  GeoData geo;
  ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("fan.msh", mesh)), 0);
  Geo_SetCurrentGeoData(&geo);
  GrowList *regions = List_Create(2, 2, sizeof(int));
  int one = 1, two = 2;
  List_Add(regions, &one);
  List_Add(regions, &two);
  testing::internal::CaptureStdout();
  int count, *elements;
  for(int node = 1; node <= 31; node++) {
    Geo_GetNodesXElements(node, 0, "Both", regions, &count, &elements);
    std::vector<int> expected;  // brute force, in element-list order
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
      const GeoElement *e = Geo_GetGeoElement(i);
      for(int j = 0; j < e->NbrNodes; j++)
        if(e->NumNodes[j] == node) expected.push_back(j ? e->Num : -e->Num);
    }
    EXPECT_EQ(std::vector<int>(elements, elements + count), expected) << node;
  }
  Geo_GetNodesXElements(1, 0, "Both", regions, &count, &elements);
  EXPECT_EQ(count, 30);
  GrowList *regionTwo = List_Create(1, 1, sizeof(int));
  List_Add(regionTwo, &two);
  Geo_GetNodesXElements(1, 1, "Two", regionTwo, &count, &elements);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(elements[0], 1);  // element 1 has node 1 second
  Geo_GetNodesXElements(1, 0, "Both", regions, &count, &elements);
  EXPECT_EQ(count, 30);
  std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  for(size_t p = 0; (p = out.find("Generate NodesXElements information for Region", p)) != std::string::npos; p++) lines++;
  EXPECT_EQ(lines, 3u);  // groups Both, Two, Both
  EXPECT_NE(out.find("  Generate NodesXElements information for Region 'Two'"), std::string::npos);
  List_Delete(regions);
  List_Delete(regionTwo);
  Geo_FreeGeoData(&geo);
}

TEST(GeoTopology, NormalsAndCoordinates)
{
  double x[3] = { 1, 3, 0 }, y[3] = { 1, 1, 2 }, z[3] = { 0, 0, 0 }, n[3];
  ASSERT_EQ(Geo_ComputeNormal(LINE, x, y, z, n), 0);
  EXPECT_DOUBLE_EQ(n[0], 0.);
  EXPECT_DOUBLE_EQ(n[1], -1.);
  ASSERT_EQ(Geo_ComputeNormal(TRIANGLE, x, y, z, n), 0);
  EXPECT_DOUBLE_EQ(n[2], 1.);
  for(int type : { LINE_2, TRIANGLE_2, TETRAHEDRON }) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Geo_ComputeNormal(type, x, y, z, n), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "Normal computation not done (yet) for Element Type " + std::to_string(type)),
              std::string::npos);
  }
  // The cache follows moved nodes: turn the triangle 1 2 3 upside down.
  GeoData geo;
  std::string mesh = "$NOD\n3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$ENDNOD\n$ELM\n1\n1 2 1 1 3 1 2 3\n$ENDELM\n";
  ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("tri.msh", mesh)), 0);
  Geo_SetCurrentGeoData(&geo);
  ASSERT_EQ(Geo_CachedElementNormal(Geo_GetGeoElement(0), n), 0);
  EXPECT_DOUBLE_EQ(n[2], 1.);
  int nodes[2] = { 2, -3 };
  double xs[2] = { 0, 1 }, ys[2] = { 1, 0 };
  ASSERT_EQ(Geo_SetXOfNodeList(2, nodes, xs), 0);
  ASSERT_EQ(Geo_SetYOfNodeList(2, nodes, ys), 0);
  ASSERT_EQ(Geo_CachedElementNormal(Geo_GetGeoElement(0), n), 0);
  EXPECT_DOUBLE_EQ(n[2], -1.);
  // Signed node lists give the coordinates of the absolute number; a missing node stops.
  int list[3] = { -3, 1, 7 };
  double cx[3] = { 9, 9, 9 }, cy[3], cz[3];
  testing::internal::CaptureStderr();
  EXPECT_EQ(Geo_CoordinatesOfNodeList(3, list, cx, cy, cz), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Node 7 does not exist"), std::string::npos);
  EXPECT_EQ(cx[0], 1.);
  EXPECT_EQ(cx[1], 0.);
  EXPECT_EQ(cx[2], 9.);
  Geo_FreeGeoData(&geo);
}

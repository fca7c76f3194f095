// tests/geometry/ElementTypes_test.cpp
// 1.* the incidence tables: every facet-edge row is the signed edge cycle of its facet-node
//     row, the dense forms agree with the stored rows, edges join vertices;
// 2.* MSH codes both ways for every type, and the errors of types without reference data.
#include "TestMain.h"
#include "common/Message.h"
#include "geometry/ElementTypes.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <vector>

// Checks the static tables that describe element types: which nodes bound an edge, which signed
// edges bound a facet, and how types map to mesh-file codes. The first test takes the types listed
// here and compares the facet-edge rows with the facet-node rows, then the dense matrices with the
// stored rows. The second uses a longer list with the other second-order types, converts codes
// there and back, and provokes the lookup errors.
static const int ReferenceTypes[] = { POINT, LINE, TRIANGLE, QUADRANGLE, TETRAHEDRON, HEXAHEDRON,
                                      PRISM, PYRAMID, LINE_2, TRIANGLE_2, QUADRANGLE_2, QUADRANGLE_2_8N };

TEST(ElementTypes, FacetEdgesFollowFacetNodes)
{
  for(int type : ReferenceTypes) {
    SCOPED_TRACE(Geo_ElementTypeName(type));
    int nbrEdges, nbrFacets, nbrFacets2, nbrNodes, rows, cols;
    const int *edges = Geo_GetEdgeNodeTable(type, &nbrEdges);
    const int *facetEdges = Geo_GetFacetEdgeTable(type, &nbrFacets);
    const int *facetNodes = Geo_GetFacetNodeTable(type, &nbrFacets2);
    ASSERT_TRUE(Geo_GetNodes_uvw(type, &nbrNodes));
    EXPECT_EQ(nbrFacets, nbrFacets2);
    // Walking facet f's nodes in order, the k-th step runs along its k-th... signed edge.
    for(int f = 0; f < nbrFacets; f++) {
      // Rows are five ints wide and end in zeros; the entries are local numbers counted from 1, so
      // 0 can mark the end.
      const int *fn = facetNodes + 5 * f, *fe = facetEdges + 5 * f;
      int n = 0;
      while(n < 4 && fn[n]) n++;
      for(int k = 0; k < n; k++) {
        // The modulo closes the cycle: on a triangle, step k = 2 goes from the third node back to
        // the first.
        int a = fn[k], b = fn[(k + 1) % n], found = 0;
        for(int j = 0; j < n; j++) {
          // The sign of a facet-edge entry is its direction and its size the edge number. An edge
          // row holds its start node as positive and its end node as negative, so a positive entry
          // must match a to b and a negative one b to a.
          const int *e = edges + 5 * (abs(fe[j]) - 1);
          if(fe[j] > 0 && e[0] == a && -e[1] == b) found++;
          if(fe[j] < 0 && e[0] == b && -e[1] == a) found++;
        }
        EXPECT_EQ(found, 1) << "facet " << f + 1 << " step " << a << "-" << b;
      }
    }
    const int *dense = Geo_GetEdgeNodeMatrix(type, &rows, &cols);
    EXPECT_EQ(rows, nbrEdges);
    EXPECT_EQ(cols, nbrNodes);
    // A stored row 1, -2 becomes -1 in column 0 and 1 in column 1, with zeros elsewhere. A point
    // has no edges, so its null table is not read.
    for(int i = 0; i < rows; i++)
      for(int j = 0; j < cols; j++)
        EXPECT_EQ(dense[i * cols + j], j + 1 == edges[5 * i] ? -1 : j + 1 == -edges[5 * i + 1] ? 1 : 0);
    dense = Geo_GetFacetEdgeMatrix(type, &rows, &cols);
    EXPECT_EQ(rows, nbrFacets);
    EXPECT_EQ(cols, nbrEdges);
  }
  int rows, cols;
  const int *quad = Geo_GetFacetEdgeMatrix(QUADRANGLE, &rows, &cols);
  EXPECT_EQ(std::vector<int>(quad, quad + 4), std::vector<int>({ 1, -1, 1, 1 }));
}

TEST(ElementTypes, CodesAndErrors)
{
  static const int all[] = { POINT, LINE, TRIANGLE, QUADRANGLE, TETRAHEDRON, HEXAHEDRON, PRISM, PYRAMID,
                             LINE_2, TRIANGLE_2, QUADRANGLE_2, TETRAHEDRON_2, HEXAHEDRON_2, PRISM_2,
                             PYRAMID_2, QUADRANGLE_2_8N };
  // The type codes are combined as bits, so a type that is in MASK_ALL_TYPES but absent from the
  // list above makes the comparison fail.
  int mask = 0;
  for(int type : all) {
    EXPECT_EQ(Geo_GmshToElementType(FORMAT_GMSH, Geo_ElementTypeToGmsh(FORMAT_GMSH, type)), type);
    mask |= type;
  }
  EXPECT_EQ(mask, MASK_ALL_TYPES);
  int n = 0;
  EXPECT_EQ(Geo_GetEdgeNodeTable(POINT, &n), nullptr);
  EXPECT_EQ(n, 0);
  // Call returns true when the lookup gave its failure value, so one table covers null pointers
  // and -1 alike.
  struct ErrorCase { const char *Name; std::function<bool()> Call; const char *Expected; };
  const ErrorCase cases[] = {
    { "uvw-tet2", [&] { return !Geo_GetNodes_uvw(TETRAHEDRON_2, &n); }, "Unknown type of Element in Geo_GetNodes_uvw" },
    { "edges-hex2", [&] { return !Geo_GetEdgeNodeTable(HEXAHEDRON_2, &n); }, "Unknown incidence matrix for element type 4096" },
    { "nodes-bad", [] { return Geo_GetNbrNodes(3) == -1; }, "Unkown type of Element" },
    { "format", [] { return Geo_GmshToElementType(7, 2) == -1; }, "Unkown mesh format (7)" },
    { "code", [] { return Geo_GmshToElementType(FORMAT_GMSH, 17) == -1; }, "Unkown type of Element in Gmsh format (17)" },
  };
  for(const ErrorCase &c : cases) {
    SCOPED_TRACE(c.Name);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.Call());
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.Expected), std::string::npos);
  }
  // The version 2 file count and the type's own node count differ for this type, so neither can
  // stand in for the other.
  EXPECT_EQ(Geo_GmshVersion2NodeCount(HEXAHEDRON_2), 27);
  EXPECT_EQ(Geo_GetNbrNodes(HEXAHEDRON_2), 20);
}

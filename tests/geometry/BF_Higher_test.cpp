// tests/geometry/BF_Higher_test.cpp: hierarchical nodal functions, higher-order edge functions,
// vector and strain variants, and the refusal texts of the element families.
// 1.* hierarchical gradients against finite differences; 2.* higher-order edge functions are
// the finite-difference gradients of their nodal partners, on the line too; 3.* the facet edge
// functions follow the global node order, their curls finite differences; 4.* values the texts
// give; 5.* vector and strain variants; 6.* a table of refusals.
#include "BasisTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pairs a function that writes one double with the function expected to return its reference
// gradient. Gradient need not be a BF_GradNode function: an edge function that is itself a
// gradient fits as well.
struct Scalar {
  const char *Name;
  BasisFunctionPointer Function, Gradient;
  // The element types on which both functions must give a value. A type that either one refuses
  // belongs in the table of refusals instead.
  std::vector<int> Types;
};

// Reads the entity kind from the suffix inside the name, so the Name of a row drives the loop over
// entities and is more than a label for messages. BF_Node_2E on a TRIANGLE gives the edge count of
// its row; BF_Node_2V matches no suffix and gives 1, the single function of the volume.
int entityCount(const char *Name, int Type)
{
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  const std::string n(Name);
  if(n.find("2E") != std::string::npos || n.find("3E") != std::string::npos) return row->NbrEdges;
  // A quadrangle counts as its own single face here, whatever its row holds for facets.
  if(n.find("2F") != std::string::npos) return Type == QUADRANGLE ? 1 : row->NbrFacets;
  if(n.find("3F") != std::string::npos) return row->NbrFacets;
  return 1;
}

const Scalar Hierarchical[] = {
  { "BF_Node_2E", BF_Node_2E, BF_GradNode_2E, { LINE, TRIANGLE, QUADRANGLE, TETRAHEDRON, HEXAHEDRON, PRISM } },
  { "BF_Node_2F", BF_Node_2F, BF_GradNode_2F, { QUADRANGLE, HEXAHEDRON } },
  { "BF_Node_2V", BF_Node_2V, BF_GradNode_2V, { HEXAHEDRON } },
  { "BF_Node_3E", BF_Node_3E, BF_GradNode_3E, { LINE, TRIANGLE, TETRAHEDRON } },
  { "BF_Node_3F", BF_Node_3F, BF_GradNode_3F, { TRIANGLE, TETRAHEDRON } },
  // the higher-order edge functions are the gradients of their nodal partners
  { "BF_Edge_2E", BF_Node_2E, BF_Edge_2E, { LINE, TRIANGLE, TETRAHEDRON } },
  { "BF_Edge_4E", BF_Node_3E, BF_Edge_4E, { LINE, TRIANGLE, TETRAHEDRON } },
  { "BF_Edge_4F", BF_Node_3F, BF_Edge_4F, { TRIANGLE, TETRAHEDRON } },
};

// Compares the gradient with finite differences of the function at five random points of each
// listed type, for the entities that entityCount gives. The generator is seeded inside, so the
// calls with EdgeSign 1 and -1 visit the same points and differ only in the orientation of the
// edges.
void checkGradients(const Scalar &f, int EdgeSign)
{
  std::mt19937 gen(17);
  for(int type : f.Types) {
    SCOPED_TRACE(std::string(f.Name) + " on " + Geo_ElementTypeName(type));
    NumberedElement t(type);
    // Twelve entries cover the hexahedron, the listed type with the most edges. Function and
    // gradient read the same element, so a sign honoured by only one of them shows up as a
    // mismatch.
    for(int e = 0; e < 12; e++) t.Edges[e] *= EdgeSign;
    const int dim = Test_TypeDimension(type);
    const int nbr = entityCount(f.Name, type);
    // Without this a count of zero would skip the inner loop and pass without checking anything. A
    // failure leaves only this function, so the caller goes on with its next check.
    ASSERT_GT(nbr, 0);
    for(int p = 0; p < 5; p++) {
      double x[3];
      Test_RandomInside(gen, type, x[0], x[1], x[2]);
      for(int i = 1; i <= nbr; i++) {
        double J[3][3], g[3];
        // The function is treated as a field with one component, so row 0 of J holds its
        // derivatives along u, v and w.
        Test_FiniteJacobian([&](const double *y, double *s) { f.Function(&t.E, i, y[0], y[1], y[2], s); },
                            1, x, J);
        f.Gradient(&t.E, i, x[0], x[1], x[2], g);
        // Components beyond the dimension of the element must be zero: for a TRIANGLE g[2] is
        // compared with 0 and not with J. The tolerance is that of a finite difference, far wider
        // than the 1e-15 used for closed values below.
        for(int k = 0; k < 3; k++) EXPECT_NEAR(g[k], k < dim ? J[0][k] : 0., 1e-8) << "entity " << i;
      }
    }
  }
}

}  // namespace

TEST(BF_Higher, GradientsMatchFiniteDifferences)
{
  for(const Scalar &f : Hierarchical) {
    checkGradients(f, 1);
    checkGradients(f, -1);  // the edge signs of the third-order functions
  }
}

// Pins the line functions to closed values, then ties them to the triangle. Two elements sharing
// that edge need equal tangential parts there.
TEST(BF_Higher, LineEdgeFunctionsAreTrueGradients)
{
  NumberedElement line(LINE);
  double s[3];
  BF_Edge_2E(&line.E, 1, 0.5, 0., 0., s);
  // The nodal partner on the line is (1 - u^2) / 4, with derivative -u / 2, which is -0.25 at u =
  // 0.5.
  EXPECT_NEAR(s[0], -0.25, 1e-15);
  BF_Edge_4E(&line.E, 1, -0.5, 0., 0., s);
  // The third-order partner is -u (1 - u^2) / 4, with derivative -(1 - 3 u^2) / 4. At u = -0.5
  // this is -(1 - 0.75) / 4 = -0.0625; reversing the edge below changes only the sign.
  EXPECT_NEAR(s[0], -0.0625, 1e-15);
  line.Edges[0] = -1;
  BF_Edge_4E(&line.E, 1, -0.5, 0., 0., s);
  EXPECT_NEAR(s[0], 0.0625, 1e-15);
  // the tangential trace of the triangle's function on its first edge (v = 0) is the same
  NumberedElement tri(TRIANGLE);
  // The line runs over [-1, 1] and the triangle's edge over [0, 1], so u = 0.1 becomes 0.55. In
  // the first pass the line's edge is already reversed and the triangle's is not; the second-order
  // values still agree because they do not depend on the orientation.
  for(double u : { -0.6, 0.1, 0.8 }) {
    double l[3], t2[3], t4[3];
    BF_Edge_2E(&tri.E, 1, 0.5 * (1. + u), 0., 0., t2);  // d/du_line = d/du_tri / 2
    BF_Edge_2E(&line.E, 1, u, 0., 0., l);
    EXPECT_NEAR(l[0], 0.5 * t2[0], 1e-15);
    tri.Edges[0] = -1;  // as the line's edge above
    BF_Edge_4E(&tri.E, 1, 0.5 * (1. + u), 0., 0., t4);
    BF_Edge_4E(&line.E, 1, u, 0., 0., l);
    EXPECT_NEAR(l[0], 0.5 * t4[0], 1e-15);
  }
}

// Each facet function is the product of two nodal functions times the gradient of the third. Which
// node supplies the gradient depends on the rank of its global number, so elements sharing a facet
// choose alike whatever their local numbering.
TEST(BF_Higher, FacetEdgeFunctionsFollowGlobalNodeOrder)
{
  NumberedElement tri(TRIANGLE);
  // The ascending order 12, 33, 40 visits the local nodes 2, 3, 1, which differs from the local
  // order and so tells the two apart.
  tri.Nodes[0] = 40, tri.Nodes[1] = 12, tri.Nodes[2] = 33;
  const double u = 0.2, v = 0.3, s0 = 1. - u - v;
  double a[3], b[3], c[3];
  BF_Edge_3F_a(&tri.E, 1, u, v, 0., a);
  BF_Edge_3F_b(&tri.E, 1, u, v, 0., b);
  BF_Edge_3F_c(&tri.E, 1, u, v, 0., c);
  // Node 2 has the function u and the gradient (1, 0), so variant a is s0 * v = 0.5 * 0.3 = 0.15
  // along u. Variant b takes (0, 1) from node 3 with s0 * u = 0.1, and c takes (-1, -1) from node
  // 1 with u * v = 0.06.
  EXPECT_NEAR(a[0], s0 * v, 1e-15);  // node 2 has the smallest number
  EXPECT_EQ(a[1], 0.);
  EXPECT_NEAR(b[1], s0 * u, 1e-15);  // then node 3
  EXPECT_EQ(b[0], 0.);
  EXPECT_NEAR(c[0], -u * v, 1e-15);  // then node 1
  EXPECT_NEAR(c[1], -u * v, 1e-15);
  // the cache is kept for the same element number, rebuilt for another one
  tri.Nodes[0] = 1;
  // Node 1 now has the smallest number, yet the former order still applies. Code that changes node
  // numbers in place must also change the element number to have them seen.
  BF_Edge_3F_a(&tri.E, 1, u, v, 0., a);
  EXPECT_NEAR(a[0], s0 * v, 1e-15);
  tri.E.Num = tri.Geo.Num = 2;
  BF_Edge_3F_a(&tri.E, 1, u, v, 0., a);
  // With the order rebuilt, node 1 comes first and variant a takes the value that variant c had
  // before.
  EXPECT_NEAR(a[0], -u * v, 1e-15);

  std::mt19937 gen(19);
  BasisFunctionPointer Value[3] = { BF_Edge_3F_a, BF_Edge_3F_b, BF_Edge_3F_c };
  // Same order as Value, since index k picks a function and its curl together.
  BasisFunctionPointer Curl[3] = { BF_CurlEdge_3F_a, BF_CurlEdge_3F_b, BF_CurlEdge_3F_c };
  for(int type : { TRIANGLE, TETRAHEDRON }) {
    NumberedElement t(type);
    // Gives 3, 0, 2, 4. The numbers are set before the first evaluation because the order found
    // then is kept for this element number.
    for(int i = 0; i < 4; i++) t.Nodes[i] = (7 * i + 3) % 5;  // distinct, not ascending
    for(int p = 0; p < 4; p++) {
      double x[3];
      Test_RandomInside(gen, type, x[0], x[1], x[2]);
      for(int f = 1; f <= Geo_ElementTypeRow(type)->NbrFacets; f++)
        for(int k = 0; k < 3; k++) {
          SCOPED_TRACE(std::string("3.") + Geo_ElementTypeName(type) + " facet " + std::to_string(f));
          double J[3][3], curl[3];
          Test_FiniteJacobian([&](const double *y, double *s) { Value[k](&t.E, f, y[0], y[1], y[2], s); },
                              3, x, J);
          Curl[k](&t.E, f, x[0], x[1], x[2], curl);
          // Row i of J is a component and column j a coordinate, so the first entry is the v
          // derivative of component w minus the w derivative of component v.
          const double fd[3] = { J[2][1] - J[1][2], J[0][2] - J[2][0], J[1][0] - J[0][1] };
          for(int j = 0; j < 3; j++) EXPECT_NEAR(curl[j], fd[j], 1e-8) << "variant " << k;
        }
    }
  }
}

TEST(BF_Higher, ValuesOfTheTexts)
{
  double s, g[3];
  NumberedElement tri(TRIANGLE);
  BF_Node_2E(&tri.E, 3, 0.2, 0.3, 0., &s);
  // Edge 3 joins nodes 2 and 3, so the value is u * v = 0.2 * 0.3.
  EXPECT_NEAR(s, 0.06, 1e-15);
  BF_Node_3E(&tri.E, 1, 0.2, 0.3, 0., &s);
  // The product is s0 * u * (s0 - u) with s0 = 0.5. The last factor, 0.5 - 0.2 = 0.3, merely
  // happens to equal v at this point.
  EXPECT_NEAR(s, 0.5 * 0.2 * 0.3, 1e-15);
  BF_GradNode_3E(&tri.E, 1, 0.2, 0.3, 0., g);
  const double g0 = g[0];
  // Only the sign of the entry matters: with -4 the value is the exact opposite.
  tri.Edges[0] = -4;
  BF_Node_3E(&tri.E, 1, 0.2, 0.3, 0., &s);
  EXPECT_NEAR(s, -0.5 * 0.2 * 0.3, 1e-15);
  BF_GradNode_3E(&tri.E, 1, 0.2, 0.3, 0., g);
  EXPECT_EQ(g[0], -g0);
  NumberedElement hex(HEXAHEDRON);
  BF_Node_2E(&hex.E, 1, 0.2, 0.3, -0.4, &s);
  // Product of the two nodal functions at the ends of the edge: (1 - u^2) (1 - v)^2 (1 - w)^2 /
  // 64, where 1 - v = 0.7 and 1 - w = 1.4.
  EXPECT_NEAR(s, (1 - 0.04) * 0.49 * 1.96 / 64., 1e-15);
  NumberedElement quad(QUADRANGLE);
  // The face number is not looked at on a quadrangle, so 7 gives the same (1 - u^2) (1 - v^2) / 16
  // as 1.
  for(int f : { 1, 2, 7 }) {
    BF_Node_2F(&quad.E, f, 0.2, 0.3, 0., &s);
    EXPECT_NEAR(s, 0.96 * 0.91 / 16., 1e-15);
  }
  // Filled with ones so that the zeros checked below must have been written by the call.
  double cz[3] = { 1, 1, 1 };
  BF_CurlEdge_2E(&hex.E, 5, 0.1, 0.2, 0.3, cz);  // zero even where BF_Edge_2E refuses
  EXPECT_EQ(cz[0] * cz[0] + cz[1] * cz[1] + cz[2] * cz[2], 0.);
}

TEST(BF_Higher, VectorAndStrainVariants)
{
  NumberedElement tet(TETRAHEDRON);
  // node 2 has the reference gradient (1, 0, 0); this inverse Jacobian makes it (1, 2, 3)
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) tet.E.InvJac[i][j] = (j == 0) ? i + 1. : 0.;
  // The derivatives 1, 2 and 3 are distinct, so each expected entry names the one it came from. D1
  // holds the xx, yy, zz parts, D2 the xy, yz, zx parts and D12 the plane set xx, yy, xy. NodeX_D2
  // is therefore (2, 0, 3), the y and z derivatives, and NodeZ_D12 is zero.
  struct Case {
    BasisFunctionPointer f;
    double expected[3];
  } cases[] = {
    { BF_NodeX_D1, { 1, 0, 0 } },  { BF_NodeY_D1, { 0, 2, 0 } },  { BF_NodeZ_D1, { 0, 0, 3 } },
    { BF_NodeX_D2, { 2, 0, 3 } },  { BF_NodeY_D2, { 1, 3, 0 } },  { BF_NodeZ_D2, { 0, 2, 1 } },
    { BF_NodeX_D12, { 1, 0, 2 } }, { BF_NodeY_D12, { 0, 2, 1 } }, { BF_NodeZ_D12, { 0, 0, 0 } },
  };
  for(const Case &c : cases) {
    double s[3] = { 9, 9, 9 };
    c.f(&tet.E, 2, 0.1, 0.2, 0.3, s);
    for(int k = 0; k < 3; k++) EXPECT_EQ(s[k], c.expected[k]) << "case " << &c - cases;
  }
  double s[3] = { 9, 9, 9 }, n;
  BF_NodeY_2E(&tet.E, 4, 0.1, 0.2, 0.3, s);
  BF_Node_2E(&tet.E, 4, 0.1, 0.2, 0.3, &n);
  EXPECT_EQ(s[0], 0.);
  // Exact equality is meant: the vector variant puts the scalar value into its y component
  // unchanged.
  EXPECT_EQ(s[1], n);
  EXPECT_EQ(s[2], 0.);
}

namespace {

// One call that must be refused, with the complete text it reports. The comparison is letter for
// letter, spelling included, so rewording a message means changing its rows here.
struct Refusal {
  const char *Name;
  BasisFunctionPointer f;
  int Type, Num;
  const char *Text;
};

// Rows cover both unsupported types and entity numbers outside the range, such as edges 0 and 4 of
// a TRIANGLE. The type is examined before the number: BF_Volume on PYRAMID_2 with number 2
// complains of the type. Derived variants report the name of the function they call, so BF_VolumeZ
// speaks as BF_Volume.
const Refusal Refusals[] = {
  { "BF_Node_2E", BF_Node_2E, PYRAMID, 1, "BF_Node_2E not ready for PYRAMID" },
  { "BF_Node_2E", BF_Node_2E, POINT, 1, "Unkown type of Element in BF_Node_2E" },
  { "BF_Node_2E", BF_Node_2E, TRIANGLE, 4, "Wrong Edge number in 'BF_Node_2E'" },
  { "BF_Node_2E", BF_Node_2E, LINE, 2, "Wrong Edge number in 'BF_Node_2E'" },
  { "BF_GradNode_2E", BF_GradNode_2E, TETRAHEDRON_2, 1, "Unkown type of Element in BF_GradNode_2E" },
  { "BF_Node_2F", BF_Node_2F, PRISM, 1, "BF_Node_2F not ready for PRISM" },
  { "BF_Node_2F", BF_Node_2F, TETRAHEDRON, 1, "BF_Node_2F cannot be associated with this type of element" },
  { "BF_Node_2F", BF_Node_2F, TRIANGLE_2, 1, "Unkown Element Type in BF_Node_2F" },
  { "BF_Node_2F", BF_Node_2F, HEXAHEDRON, 7, "Wrong Face number in 'BF_Node_2F'" },
  { "BF_GradNode_2F", BF_GradNode_2F, PYRAMID, 1, "BF_GradNode_2F not ready for PYRAMID" },
  { "BF_GradNode_2F", BF_GradNode_2F, POINT, 1, "Unknown type of Element in BF_GradNode_2F" },
  { "BF_Node_2V", BF_Node_2V, PRISM, 1, "BF_Node_2V cannot be associated with this type of element" },
  { "BF_Node_2V", BF_Node_2V, LINE_2, 1, "Unkown type of Element in BF_Node_2V" },
  { "BF_GradNode_2V", BF_GradNode_2V, QUADRANGLE, 1, "BF_GradNode_2V cannot be associated with this type of element" },
  { "BF_Node_3E", BF_Node_3E, QUADRANGLE, 1, "BF_Node_3E not ready for QUADRANGLE" },
  { "BF_Node_3E", BF_Node_3E, PYRAMID, 1, "BF_Node_3E not ready for PYRAMID" },
  { "BF_Node_3E", BF_Node_3E, POINT, 1, "Unknown type of Element in BF_Node_3E" },
  { "BF_Node_3E", BF_Node_3E, TETRAHEDRON, 7, "Wrong Edge number in 'BF_Node_3E'" },
  { "BF_GradNode_3E", BF_GradNode_3E, PYRAMID, 1, "Unkown type of Element in BF_GradNode_3E" },
  { "BF_GradNode_3E", BF_GradNode_3E, HEXAHEDRON, 1, "BF_GradNode_3E not ready for HEXAHEDRON" },
  { "BF_Node_3F", BF_Node_3F, LINE, 1, "BF_Node_3F cannot be associated with this type of element" },
  { "BF_Node_3F", BF_Node_3F, PYRAMID, 1, "Unknown Element Type in BF_Node_3F" },
  { "BF_Node_3F", BF_Node_3F, PRISM, 1, "BF_Node_3F not ready for PRISM" },
  { "BF_Node_3F", BF_Node_3F, TRIANGLE, 2, "Wrong Face number in 'BF_Node_3F'" },
  { "BF_GradNode_3F", BF_GradNode_3F, PYRAMID, 1, "Unkown type of Element in BF_GradNode_3F" },
  { "BF_GradNode_3F", BF_GradNode_3F, TETRAHEDRON, 5, "Wrong Face number in 'BF_GradNode_3F'" },
  { "BF_Node_3V", BF_Node_3V, HEXAHEDRON, 1, "BF_Node_3V not ready for HEXAHEDRON" },
  { "BF_Node_3V", BF_Node_3V, TETRAHEDRON, 1, "BF_Node_3V cannot be associated with this type of element" },
  { "BF_Node_3V", BF_Node_3V, PYRAMID, 1, "Unknown type of Element in BF_Node_3V" },
  { "BF_GradNode_3V", BF_GradNode_3V, PRISM, 1, "BF_GradNode_3V not ready for PRISM" },
  { "BF_GradNode_3V", BF_GradNode_3V, PYRAMID, 1, "Unkown type of Element in BF_GradNode_3V" },
  { "BF_Edge", BF_Edge, POINT, 1, "Unkown type of Element in BF_Edge" },
  { "BF_Edge", BF_Edge, TRIANGLE_2, 1, "Unkown type of Element in BF_Edge" },
  { "BF_Edge", BF_Edge, PRISM, 10, "Wrong Edge number in 'BF_Edge'" },
  { "BF_CurlEdge", BF_CurlEdge, LINE_2, 1, "Unkown type of Element in BF_CurlEdge" },
  { "BF_CurlEdge", BF_CurlEdge, PYRAMID, 9, "Wrong Edge number in 'BF_CurlEdge'" },
  { "BF_Edge_2E", BF_Edge_2E, QUADRANGLE, 1, "BF_Edge_2E not ready for QUADRANGLE" },
  { "BF_Edge_2E", BF_Edge_2E, PYRAMID, 1, "BF_Edge_2E not ready for PYRAMID" },
  { "BF_Edge_2E", BF_Edge_2E, POINT, 1, "Unkown type of Element in BF_Edge_2E" },
  { "BF_Edge_2E", BF_Edge_2E, TRIANGLE, 0, "Wrong Edge number in 'BF_Edge_2E'" },
  { "BF_Edge_3F_a", BF_Edge_3F_a, HEXAHEDRON, 1, "BF_Edge_3F not ready for HEXAHEDRON" },
  { "BF_Edge_3F_b", BF_Edge_3F_b, PYRAMID, 1, "BF_Edge_3F not ready for PYRAMID" },
  { "BF_Edge_3F_c", BF_Edge_3F_c, LINE, 1, "You should never end up here!" },
  { "BF_Edge_3F_a", BF_Edge_3F_a, POINT, 1, "Unkown type of Element in BF_Edge_3F" },
  { "BF_Edge_3F_a", BF_Edge_3F_a, TETRAHEDRON, 5, "Wrong Face number in 'BF_Edge_3F'" },
  { "BF_CurlEdge_3F_a", BF_CurlEdge_3F_a, HEXAHEDRON, 1, "BF_CurlEdge_3F not ready for HAXAHEDRON" },
  { "BF_CurlEdge_3F_b", BF_CurlEdge_3F_b, PRISM, 1, "BF_CurlEdge_3F not ready for PRISM" },
  { "BF_CurlEdge_3F_c", BF_CurlEdge_3F_c, PYRAMID, 1, "Unkown type of Element in BF_CurlEdge_3F" },
  { "BF_CurlEdge_3F_a", BF_CurlEdge_3F_a, LINE, 1, "You should never end up here!" },
  { "BF_CurlEdge_3F_a", BF_CurlEdge_3F_a, TRIANGLE, 2, "Wrong Face number in 'BF_CurlEdge_3F'" },
  { "BF_Edge_4E", BF_Edge_4E, PRISM, 1, "BF_Edge_4E not ready for PRISM" },
  { "BF_Edge_4E", BF_Edge_4E, QUADRANGLE_2_8N, 1, "Unkown type of Element in BF_Edge_4E" },
  { "BF_Edge_4E", BF_Edge_4E, TETRAHEDRON, 7, "Wrong Edge number in 'BF_Edge_4E'" },
  { "BF_Edge_4F", BF_Edge_4F, HEXAHEDRON, 1, "BF_Edge_4F not ready for QUADRANGLE" },
  { "BF_Edge_4F", BF_Edge_4F, QUADRANGLE, 1, "BF_Edge_4F not ready for QUADRANGLE" },
  { "BF_Edge_4F", BF_Edge_4F, PRISM, 1, "BF_Edge_4F not ready for PRISM" },
  { "BF_Edge_4F", BF_Edge_4F, PYRAMID, 1, "Unkown type of Element in BF_Edge_4F" },
  { "BF_Edge_4F", BF_Edge_4F, LINE, 1, "You should never end up here!" },
  { "BF_Edge_4F", BF_Edge_4F, TRIANGLE, 2, "Wrong Face number in 'BF_Edge_4F'" },
  { "BF_Edge_2F", BF_Edge_2F, TETRAHEDRON, 1, "You should never end up here!" },
  { "BF_CurlEdge_3V", BF_CurlEdge_3V, HEXAHEDRON, 1, "You should never end up here!" },
  { "BF_Facet", BF_Facet, POINT, 1, "Unknown type of Element in BF_Facet" },
  { "BF_Facet", BF_Facet, PRISM_2, 1, "Unknown type of Element in BF_Facet" },
  { "BF_Facet", BF_Facet, PYRAMID, 6, "Wrong Facet number in 'BF_Facet'" },
  { "BF_DivFacet", BF_DivFacet, QUADRANGLE_2, 1, "Unkown type of Element in BF_DivFacet" },
  { "BF_DivFacet", BF_DivFacet, TRIANGLE, 2, "Wrong Facet number in 'BF_DivFacet'" },
  { "BF_Volume", BF_Volume, TRIANGLE_2, 1, "Unkown type of Element in BF_Volume" },
  { "BF_Volume", BF_Volume, TETRAHEDRON, 2, "Wrong Volume number in 'BF_Volume'" },
  { "BF_Volume", BF_Volume, PYRAMID_2, 2, "Unkown type of Element in BF_Volume" },
  { "BF_VolumeZ", BF_VolumeZ, HEXAHEDRON, 0, "Wrong Volume number in 'BF_Volume'" },
  { "BF_NodeX_D1_2F", BF_NodeX_D1_2F, PRISM, 1, "BF_GradNode_2F not ready for PRISM" },
  { "BF_NodeZ_3E", BF_NodeZ_3E, HEXAHEDRON, 1, "BF_Node_3E not ready for HEXAHEDRON" },
};

}  // namespace

TEST(BF_Higher, RefusalTable)
{
  for(const Refusal &r : Refusals) {
    SCOPED_TRACE(std::string("6.") + r.Name + " on " + Geo_ElementTypeName(r.Type) + " number " +
                 std::to_string(r.Num));
    // A new element for each row keeps changes made for one case out of the next.
    NumberedElement t(r.Type);
    // The fill value 7 reveals a write: a refused call must report its error and leave the
    // caller's array as it was.
    double s[3] = { 7., 7., 7. };
    EXPECT_EQ(Test_ErrorText([&] { r.f(&t.E, r.Num, 0.1, 0.1, 0.1, s); }), r.Text);
    // Matches at position 0 only, so just the BF_NodeZ_ rows are exempt. BF_VolumeZ and
    // BF_NodeX_D1_2F must still leave the array untouched.
    if(std::string(r.Name).find("BF_NodeZ_") != 0) {  // vector variants clear the other two first
      for(int k = 0; k < 3; k++) EXPECT_EQ(s[k], 7.) << "no value is written";
    }
  }
}

// tests/geometry/BF_Whitney_test.cpp: the edge, facet and volume functions of the first-order
// types against the discrete de Rham properties.
// 1.* edge circulations form the identity; 2.* facet fluxes are diagonal, 1 on triangles and 2
// on quadrilaterals (the pyramid base included); 3.* gradients of nodal functions are the
// signed sums of edge functions; 4.* curls and divergences against finite differences and
// against the facet and volume functions; 5.* tangential and normal traces agree on faces that
// two element types share; 6.* the pyramid at the apex; 7.* negative entity numbers negate;
// 8.* the texts' own values and the missing-entity messages.
#include "BasisTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Size of the reference element, used to turn the constant volume function into its integral. The
// prism is a triangle of area 0.5 times a height of 2, and the pyramid a base of area 4 times
// height 1 over 3.
double measure(int Type)
{
  switch(Type) {
  case LINE: return 2.;
  case TRIANGLE: return 0.5;
  case QUADRANGLE: return 4.;
  case TETRAHEDRON: return 1. / 6.;
  case HEXAHEDRON: return 8.;
  case PRISM: return 1.;
  case PYRAMID: return 4. / 3.;
  }
  // A type without a case counts as size 1.
  return 1.;
}

// Flux of a facet function through its own facet, chosen by the corner count that Test_FacetNodes
// returns. The curl and divergence checks use it to undo the factor 2 of quadrilateral facets.
double expectedFlux(int Type, int f)
{
  int nodes[4];
  return Test_FacetNodes(Type, f, nodes) == 3 ? 1. : 2.;
}

}  // namespace

TEST(BF_Whitney, EdgeCirculationIsIdentity)
{
  double x[12], wx[12];
  // The rule covers [0, 1], the parameter that runs from the first node of an edge to the second.
  Test_LineRule(0., 1., x, wx, 12);
  for(int type : WhitneyTypes) {
    SCOPED_TRACE(std::string("1.") + Geo_ElementTypeName(type));
    NumberedElement t(type);
    const int nbrEdges = Geo_ElementTypeRow(type)->NbrEdges;
    for(int j = 1; j <= nbrEdges; j++) {
      int a, b;
      double Pa[3], Pb[3], tangent[3];
      Test_EdgeNodes(type, j, a, b);
      Test_NodeCoordinates(type, a, Pa);
      Test_NodeCoordinates(type, b, Pb);
      // The tangent keeps the full edge length, so the dot product with it already holds the
      // length element and the weights need no further scaling. Its direction, first node to
      // second, fixes the sign of the circulation.
      for(int k = 0; k < 3; k++) tangent[k] = Pb[k] - Pa[k];
      for(int i = 1; i <= nbrEdges; i++) {
        double c = 0.;
        for(int q = 0; q < 12; q++) {
          double s[3];
          BF_Edge(&t.E, i, Pa[0] + x[q] * tangent[0], Pa[1] + x[q] * tangent[1],
                  Pa[2] + x[q] * tangent[2], s);
          c += wx[q] * Test_Dot(s, tangent);
        }
        EXPECT_NEAR(c, i == j ? 1. : 0., 1e-12) << "edge function " << i << " on edge " << j;
      }
    }
  }
}

TEST(BF_Whitney, FacetFluxIsDiagonal)
{
  for(int type : WhitneyTypes) {
    SCOPED_TRACE(std::string("2.") + Geo_ElementTypeName(type));
    NumberedElement t(type);
    const int nbrFacets = Geo_ElementTypeRow(type)->NbrFacets;
    for(int g = 1; g <= nbrFacets; g++) {
      int nodes[4];
      const FacetRule r = Test_FacetRule(Test_FacetNodes(type, g, nodes));
      for(int f = 1; f <= nbrFacets; f++) {
        double flux = 0.;
        for(int q = 0; q < r.n; q++) {
          double x[3], ta[3], tb[3], n[3], s[3];
          Test_FacetPoint(type, g, r.a[q], r.b[q], x, ta, tb);
          // The cross product is left unnormalised: its length is the area element of the facet
          // map, and its direction decides the sign of the flux. Swapping ta and tb would negate
          // every flux.
          Test_Cross(ta, tb, n);
          BF_Facet(&t.E, f, x[0], x[1], x[2], s);
          flux += r.w[q] * Test_Dot(s, n);
        }
        EXPECT_NEAR(flux, f == g ? expectedFlux(type, f) : 0., 1e-12)
          << "facet function " << f << " through facet " << g;
      }
    }
  }
}

TEST(BF_Whitney, GradientsAreSignedSumsOfEdgeFunctions)
{
  std::mt19937 gen(3);
  for(int type : WhitneyTypes) {
    SCOPED_TRACE(std::string("3.") + Geo_ElementTypeName(type));
    NumberedElement t(type);
    int nbrEdges, nbrNodes;
    // The matrix is stored by rows, one per edge with one column per node, hence the index (e - 1)
    // * nbrNodes + n - 1 for 1-based numbers.
    const int *G = Geo_GetEdgeNodeMatrix(type, &nbrEdges, &nbrNodes);
    for(int p = 0; p < 8; p++) {
      double u, v, w;
      Test_RandomInside(gen, type, u, v, w);
      for(int n = 1; n <= nbrNodes; n++) {
        double grad[3], sum[3] = { 0., 0., 0. };
        BF_GradNode(&t.E, n, u, v, w, grad);
        for(int e = 1; e <= nbrEdges; e++) {
          double s[3];
          BF_Edge(&t.E, e, u, v, w, s);
          // Edge circulations form the identity, so the coefficient of edge function e is the
          // circulation of the gradient along that edge: the nodal function at the end minus its
          // value at the start. That gives 1, -1, or 0 for an edge that does not touch the node.
          for(int k = 0; k < 3; k++) sum[k] += G[(e - 1) * nbrNodes + n - 1] * s[k];
        }
        for(int k = 0; k < 3; k++) EXPECT_NEAR(sum[k], grad[k], 1e-12) << "node " << n;
      }
    }
  }
}

TEST(BF_Whitney, CurlsAndDivergences)
{
  std::mt19937 gen(5);
  for(int type : WhitneyTypes) {
    SCOPED_TRACE(std::string("4.") + Geo_ElementTypeName(type));
    NumberedElement t(type);
    int nbrFacets, nbrEdges;
    const int *C = Geo_GetFacetEdgeMatrix(type, &nbrFacets, &nbrEdges);
    double volume;
    BF_Volume(&t.E, 1, 0., 0., 0., &volume);
    // One sample stands for the integral because the function is constant on the element; on the
    // hexahedron it has to be 1 / 8.
    EXPECT_NEAR(volume * measure(type), 1., 1e-15) << "4.0 integral of BF_Volume";
    for(int p = 0; p < 8; p++) {
      double x[3];
      Test_RandomInside(gen, type, x[0], x[1], x[2]);
      for(int e = 1; e <= nbrEdges; e++) {
        double J[3][3], curl[3], sum[3] = { 0., 0., 0. };
        Test_FiniteJacobian([&](const double *y, double *s) { BF_Edge(&t.E, e, y[0], y[1], y[2], s); },
                            3, x, J);
        BF_CurlEdge(&t.E, e, x[0], x[1], x[2], curl);
        // J[i][j] is the derivative of component i along coordinate j, so the first curl component
        // is J[2][1] - J[1][2].
        const double fd[3] = { J[2][1] - J[1][2], J[0][2] - J[2][0], J[1][0] - J[0][1] };
        for(int f = 1; f <= nbrFacets; f++) {
          double s[3];
          BF_Facet(&t.E, f, x[0], x[1], x[2], s);
          // By Stokes, the flux of the curl through a facet is the circulation around its
          // boundary, which is 1 or -1 if the edge belongs to it. A quadrilateral facet function
          // already carries a flux of 2, so its coefficient is halved.
          for(int k = 0; k < 3; k++) sum[k] += C[(f - 1) * nbrEdges + e - 1] * s[k] / expectedFlux(type, f);
        }
        for(int k = 0; k < 3; k++) {
          // The looser tolerance is for the finite differences; the facet sum in the next check is
          // algebraic and must agree to 1e-12.
          EXPECT_NEAR(curl[k], fd[k], 1e-7) << "4.1 curl of edge " << e;
          EXPECT_NEAR(curl[k], sum[k], 1e-12) << "4.2 curl of edge " << e << " by facets";
        }
      }
      for(int f = 1; f <= nbrFacets; f++) {
        double J[3][3], div;
        Test_FiniteJacobian([&](const double *y, double *s) { BF_Facet(&t.E, f, y[0], y[1], y[2], s); },
                            3, x, J);
        BF_DivFacet(&t.E, f, x[0], x[1], x[2], &div);
        EXPECT_NEAR(div, J[0][0] + J[1][1] + J[2][2], 1e-7) << "4.3 divergence of facet " << f;
        if(Test_TypeDimension(type) == 3) {  // in 2-D the facet is the element: no divergence
          // A facet function has flux through its own facet alone, so its divergence integrates to
          // that flux. Divided by the element size, this gives 2 / 8 = 0.25 on a hexahedron.
          EXPECT_NEAR(div, expectedFlux(type, f) * volume, 1e-12) << "4.4 facet " << f;
        }
      }
    }
  }
}

namespace {

// Facets of the types that carry the same reference face, by corner count.
struct Face {
  // Facet is the 1-based facet number within Type.
  int Type, Facet;
};
// The first entry is the reference that checkFaces compares the whole list with. Every entry must
// have three corners, since the list is checked with Corners = 3.
const Face TriangleFaces[] = { { TRIANGLE, 1 },    { TETRAHEDRON, 1 }, { TETRAHEDRON, 2 },
                               { TETRAHEDRON, 3 }, { TETRAHEDRON, 4 }, { PRISM, 2 },
                               { PRISM, 5 },       { PYRAMID, 1 },     { PYRAMID, 3 },
                               { PYRAMID, 4 },     { PYRAMID, 5 } };
const Face QuadFaces[] = { { QUADRANGLE, 1 }, { HEXAHEDRON, 1 }, { HEXAHEDRON, 2 },
                           { HEXAHEDRON, 3 }, { HEXAHEDRON, 4 }, { HEXAHEDRON, 5 },
                           { HEXAHEDRON, 6 }, { PRISM, 1 },      { PRISM, 3 },
                           { PRISM, 4 },      { PYRAMID, 2 } };

// Traces on a face at (a, b): for each side j of the face (from its corner j to corner j + 1),
// the tangential components along ta and tb of the edge function on that side, oriented along
// the side; Others gets the largest tangential component of the edge functions of the other
// edges; Normal is the normal component of the facet function times the area element.
void faceTraces(const Face &face, double a, double b, double Side[4][2], double *Others,
                double *Normal)
{
  // The traces are taken at the same (a, b) on every face, so they can be compared although the
  // face lies elsewhere in each reference element.
  NumberedElement t(face.Type);
  int nodes[4];
  const int n = Test_FacetNodes(face.Type, face.Facet, nodes);
  double x[3], ta[3], tb[3], nrm[3], s[3];
  Test_FacetPoint(face.Type, face.Facet, a, b, x, ta, tb);
  *Others = 0.;
  const int nbrEdges = Geo_ElementTypeRow(face.Type)->NbrEdges;
  for(int e = 1; e <= nbrEdges; e++) {
    // A side of -1 marks an edge that does not lie on this face.
    int p, q, side = -1;
    double sign = 1.;
    Test_EdgeNodes(face.Type, e, p, q);
    for(int j = 0; j < n; j++) {
      // The modulo closes the loop: on a triangle, side 2 runs from corner 2 back to corner 0.
      const int c0 = nodes[j], c1 = nodes[(j + 1) % n];
      if(p == c0 && q == c1) side = j;
      // The element may number the edge against the direction of the side. The sign turns the
      // function along the side, without which shared edges would differ by a factor of -1 between
      // types.
      if(p == c1 && q == c0) side = j, sign = -1.;
    }
    BF_Edge(&t.E, e, x[0], x[1], x[2], s);
    // Edge functions of edges off the face must have no tangential part on it, or two neighbours
    // would not join. Only the largest component is kept, to be compared with 0.
    if(side < 0) {
      *Others = std::fmax(*Others, std::fmax(std::fabs(Test_Dot(s, ta)), std::fabs(Test_Dot(s, tb))));
      continue;
    }
    // On a triangular face only the first three rows of Side are written, so callers must not read
    // the fourth.
    Side[side][0] = sign * Test_Dot(s, ta);
    Side[side][1] = sign * Test_Dot(s, tb);
  }
  Test_Cross(ta, tb, nrm);
  // With the unnormalised normal, the result is flux per unit of (a, b), which does not depend on
  // the shape of the face in its reference element.
  BF_Facet(&t.E, face.Facet, x[0], x[1], x[2], s);
  *Normal = Test_Dot(s, nrm);
}

// Taking the array by reference keeps its length N, which the range loop needs. Corners must match
// the faces in the list, since it selects the parameter domain and the number of sides read.
template <size_t N> void checkFaces(const Face (&faces)[N], int Corners)
{
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> d(0.05, 0.95);
  for(int p = 0; p < 6; p++) {
    double a = d(gen), b = d(gen);
    // Scaling b by 1 - a brings the point into the triangle: a = 0.6 and b = 0.5 become (0.6,
    // 0.2), with sum 0.8. For quadrilaterals the next line stretches both to between -0.9 and 0.9.
    if(Corners == 3) b *= 1. - a;
    else a = 2. * a - 1., b = 2. * b - 1.;
    double side0[4][2], others0, normal0;
    faceTraces(faces[0], a, b, side0, &others0, &normal0);
    // The reference face is visited too; its comparison with itself is trivial, but its own other
    // edges are checked here.
    for(const Face &face : faces) {
      SCOPED_TRACE(std::string("5.") + Geo_ElementTypeName(face.Type) + " facet " +
                   std::to_string(face.Facet));
      double side[4][2], others, normal;
      faceTraces(face, a, b, side, &others, &normal);
      for(int j = 0; j < Corners; j++)
        for(int k = 0; k < 2; k++) EXPECT_NEAR(side[j][k], side0[j][k], 1e-12) << "side " << j;
      EXPECT_NEAR(others, 0., 1e-12);
      EXPECT_NEAR(normal, normal0, 1e-12);
    }
  }
}

}  // namespace

TEST(BF_Whitney, FaceTracesConformBetweenTypes)
{
  checkFaces(TriangleFaces, 3);
  checkFaces(QuadFaces, 4);
}

TEST(BF_Whitney, PyramidApexIsTheLimit)
{
  NumberedElement t(PYRAMID);
  // The step has to be small against the 1e-8 tolerance, since the value may change in proportion
  // to it, yet leave 1 - w different from 0.
  const double d = 1e-9;
  for(int i = 1; i <= 8; i++) {
    SCOPED_TRACE("6. edge " + std::to_string(i));
    double apex[3], near[3], curlApex[3], curlNear[3];
    BF_Edge(&t.E, i, 0., 0., 1., apex);
    BF_Edge(&t.E, i, 0., 0., 1. - d, near);  // along the axis: the limit depends on the path
    BF_CurlEdge(&t.E, i, 0., 0., 1., curlApex);
    BF_CurlEdge(&t.E, i, 0., 0., 1. - d, curlNear);    // along the axis
    for(int k = 0; k < 3; k++) {
      EXPECT_NEAR(near[k], apex[k], 1e-8);
      EXPECT_NEAR(curlNear[k], curlApex[k], 1e-8);
    }
  }
  for(int f = 1; f <= 5; f++) {
    SCOPED_TRACE("6. facet " + std::to_string(f));
    double apex[3], near[3];
    BF_Facet(&t.E, f, 0., 0., 1., apex);
    BF_Facet(&t.E, f, 0., 0., 1. - d, near);
    for(int k = 0; k < 3; k++) EXPECT_NEAR(near[k], apex[k], 1e-8);
  }
  // the edge value at the apex follows the formula for w = 1 at any (u, v)
  double s[3];
  // At w = 1 the reference pyramid holds only (0, 0), so this point is outside the element and
  // tests the formula alone.
  BF_Edge(&t.E, 3, 0.2, -0.1, 1., s);
  EXPECT_NEAR(s[0], 0.25, 1e-15);
  EXPECT_NEAR(s[1], 0.25, 1e-15);
  EXPECT_NEAR(s[2], 0.225, 1e-15);
  BF_CurlEdge(&t.E, 3, 0.2, -0.1, 1., s);
  EXPECT_EQ(s[0], -0.5);
  EXPECT_EQ(s[1], 0.5);
  EXPECT_EQ(s[2], 0.);
  double div;
  BF_DivFacet(&t.E, 1, 0., 0., 0., &div);
  // A flux of 1 over the volume 4 / 3 gives 0.75, and the same value at w = 0.5 shows that it is
  // constant along the axis.
  EXPECT_EQ(div, 0.75);
  BF_DivFacet(&t.E, 1, 0., 0., 0.5, &div);
  EXPECT_EQ(div, 0.75);
  BF_DivFacet(&t.E, 2, 0., 0., 0.5, &div);
  EXPECT_EQ(div, 1.5);  // the base, scaled like the other quadrilateral facets
  BF_DivFacet(&t.E, 2, 0., 0., 1., &div);
  EXPECT_EQ(div, 0.);
}

TEST(BF_Whitney, NegativeEntityNumbersNegate)
{
  std::mt19937 gen(13);
  for(int type : WhitneyTypes) {
    SCOPED_TRACE(std::string("7.") + Geo_ElementTypeName(type));
    NumberedElement t(type);
    double u, v, w;
    Test_RandomInside(gen, type, u, v, w);
    const int nbrEdges = Geo_ElementTypeRow(type)->NbrEdges;
    for(int e = 1; e <= nbrEdges; e++) {
      double a[3], b[3], ca[3], cb[3];
      BF_Edge(&t.E, e, u, v, w, a);
      BF_CurlEdge(&t.E, e, u, v, w, ca);
      // The sign is changed in the array held by the test element, and the basis functions see it
      // through t.E without a rebuild.
      t.Edges[e - 1] = -t.Edges[e - 1];
      BF_Edge(&t.E, e, u, v, w, b);
      BF_CurlEdge(&t.E, e, u, v, w, cb);
      // Restored before the next edge and before the facet loop, so that each pass starts from
      // positive numbers.
      t.Edges[e - 1] = -t.Edges[e - 1];
      for(int k = 0; k < 3; k++) {
        // Exact equality is justified, as a change of sign involves no rounding, and 0 compares
        // equal to -0.
        EXPECT_EQ(b[k], -a[k]);
        EXPECT_EQ(cb[k], -ca[k]);
      }
    }
    const int nbrFacets = Geo_ElementTypeRow(type)->NbrFacets;
    for(int f = 1; f <= nbrFacets; f++) {
      double a[3], b[3], da, db;
      BF_Facet(&t.E, f, u, v, w, a);
      BF_DivFacet(&t.E, f, u, v, w, &da);
      t.Facets[f - 1] = -t.Facets[f - 1];
      BF_Facet(&t.E, f, u, v, w, b);
      BF_DivFacet(&t.E, f, u, v, w, &db);
      t.Facets[f - 1] = -t.Facets[f - 1];
      for(int k = 0; k < 3; k++) EXPECT_EQ(b[k], -a[k]);
      EXPECT_EQ(db, -da);
    }
  }
}

TEST(BF_Whitney, ValuesAndMissingEntities)
{
  NumberedElement tri(TRIANGLE);
  double s[3];
  // The values fit the field (v, 1 - u), which gives (0.3, 0.8) at this point. Its curl is -1 - 1
  // = -2, as expected below.
  BF_Edge(&tri.E, 2, 0.2, 0.3, 0., s);
  EXPECT_NEAR(s[0], 0.3, 1e-15);
  EXPECT_NEAR(s[1], 0.8, 1e-15);
  BF_CurlEdge(&tri.E, 2, 0.2, 0.3, 0., s);
  EXPECT_EQ(s[2], -2.);
  NumberedElement line(LINE);
  BF_Edge(&line.E, 1, 0.7, 0., 0., s);
  // A constant 0.5 along a line of length 2 gives a circulation of 1.
  EXPECT_EQ(s[0], 0.5);
  BF_CurlEdge(&line.E, 1, 0.7, 0., 0., s);
  // The sum of squares is 0 only if all three components are.
  EXPECT_EQ(s[0] * s[0] + s[1] * s[1] + s[2] * s[2], 0.);
  NumberedElement hex(HEXAHEDRON);
  hex.Facets[5] = -6;
  BF_Facet(&hex.E, 6, 0.1, 0.2, 1., s);
  // A flux of 2 through a face of area 4 is 0.5 per unit area; the negative facet number turns the
  // sign.
  EXPECT_EQ(s[2], -0.5);
  NumberedElement prism(PRISM);
  double div;
  BF_DivFacet(&prism.E, 2, 0., 0., 0., &div);
  // The prism has size 1, so the divergence equals the flux: 1 for a triangular facet and 2 for a
  // quadrilateral one.
  EXPECT_EQ(div, 1.);
  BF_DivFacet(&prism.E, 1, 0., 0., 0., &div);
  EXPECT_EQ(div, 2.);
  NumberedElement tet(TETRAHEDRON);
  BF_Volume(&tet.E, 1, 0., 0., 0., &div);
  EXPECT_EQ(div, 6.);
  BF_VolumeY(&tet.E, 1, 0., 0., 0., s);
  EXPECT_EQ(s[0], 0.);
  EXPECT_EQ(s[1], 6.);
  EXPECT_EQ(s[2], 0.);

  // 8.2 no edge or facet numbers: the value is written, then the element is named
  TestElement bare(TETRAHEDRON);
  bare.E.Num = 17;
  // The preset 9 lets the later check of 0.8 show that the function did write before it reported
  // the missing entities.
  s[0] = 9.;
  // The whole text is compared, so any extra output in the captured message would fail.
  EXPECT_EQ(Test_ErrorText([&] { BF_Edge(&bare.E, 1, 0.1, 0.1, 0.1, s); }),
            "Missing Edge Entity in Element 17");
  EXPECT_NEAR(s[0], 0.8, 1e-15);
  EXPECT_EQ(Test_ErrorText([&] { BF_CurlEdge(&bare.E, 1, 0.1, 0.1, 0.1, s); }),
            "Missing Edge Entity in Element 17");
  EXPECT_EQ(Test_ErrorText([&] { BF_Facet(&bare.E, 1, 0.1, 0.1, 0.1, s); }),
            "Missing Face Entity in Element 17");
  EXPECT_EQ(Test_ErrorText([&] { BF_DivFacet(&bare.E, 1, 0.1, 0.1, 0.1, s); }),
            "Missing Face Entity in Element 17");
}

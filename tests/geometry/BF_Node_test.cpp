// tests/geometry/BF_Node_test.cpp: the nodal shape functions and their reference gradients.
// 1.* Kronecker property at the reference nodes and partition of unity on every type;
// 2.* gradients against central differences, and the pyramid apex; 3.* wrong node numbers and
// types without nodal functions report their texts and write no value.
#include "ElementTestSupport.h"
#include "geometry/BasisFunctionTable.h"

#include <gtest/gtest.h>

// Each test builds a TestElement of one type and calls BF_Node and BF_GradNode through its E
// member with 1-based node numbers and reference coordinates. Values are checked first at the
// nodes and at random points, then gradients against differences of those values, then the pyramid
// at w = 1, and last the calls that must be refused. Generators have fixed seeds, so a failure
// recurs at the same points.
TEST(BF_Node, KroneckerAndPartitionOfUnity)
{
  std::mt19937 g(7);
  for(int type : NodalTypes) {
    SCOPED_TRACE(std::string("1.") + Geo_ElementTypeName(type));
    TestElement t(type);
    int nbr;
    const double(*ref)[3] = Geo_GetNodes_uvw(type, &nbr);
    // ASSERT leaves the whole test here, because the loops below index ref and number the nodes by
    // this count.
    ASSERT_EQ(nbr, t.NbrNodes());
    for(int j = 0; j < nbr; j++)
      for(int i = 0; i < nbr; i++) {
        // The preset 9 matches neither expected value, so a call that writes nothing fails for 0
        // as well as for 1.
        double s = 9.;
        BF_Node(&t.E, i + 1, ref[j][0], ref[j][1], ref[j][2], &s);
        EXPECT_NEAR(s, i == j ? 1. : 0., 1e-14) << "N" << i + 1 << " at node " << j + 1;
      }
    for(int p = 0; p < 10; p++) {
      double u, v, w, sum = 0., grad[3] = { 0., 0., 0. };
      Test_RandomInside(g, type, u, v, w);
      for(int i = 0; i < nbr; i++) {
        double s, d[3];
        BF_Node(&t.E, i + 1, u, v, w, &s);
        BF_GradNode(&t.E, i + 1, u, v, w, d);
        sum += s;
        for(int k = 0; k < 3; k++) grad[k] += d[k];
      }
      EXPECT_NEAR(sum, 1., 1e-14);
      // The sum of the functions is the constant 1, so the gradients must cancel in all three
      // directions, including those beyond the type's dimension.
      for(int k = 0; k < 3; k++) EXPECT_NEAR(grad[k], 0., 1e-14);
    }
  }
}

TEST(BF_Node, GradientsMatchFiniteDifferences)
{
  std::mt19937 g(11);
  // The central difference has an error of order h squared, about 1e-12, plus rounding of about
  // 1e-16 / h = 1e-10. Both stay below the 1e-8 tolerance; a much smaller h would let rounding
  // dominate.
  const double h = 1e-6;
  for(int type : NodalTypes) {
    SCOPED_TRACE(std::string("2.") + Geo_ElementTypeName(type));
    TestElement t(type);
    const int dim = Test_TypeDimension(type);
    for(int p = 0; p < 10; p++) {
      double x[3];
      Test_RandomInside(g, type, x[0], x[1], x[2]);
      for(int i = 1; i <= t.NbrNodes(); i++) {
        double d[3];
        BF_GradNode(&t.E, i, x[0], x[1], x[2], d);
        for(int k = 0; k < 3; k++) {
          double xp[3] = { x[0], x[1], x[2] }, xm[3] = { x[0], x[1], x[2] }, sp, sm;
          xp[k] += h;
          xm[k] -= h;
          BF_Node(&t.E, i, xp[0], xp[1], xp[2], &sp);
          BF_Node(&t.E, i, xm[0], xm[1], xm[2], &sm);
          // Directions beyond the type's dimension have an expected derivative of 0, whatever the
          // displaced values are: for a triangle that is k = 2.
          const double fd = (k < dim) ? (sp - sm) / (2. * h) : 0.;
          EXPECT_NEAR(d[k], fd, 1e-8) << "node " << i << " direction " << k;
        }
      }
    }
  }
}

TEST(BF_Node, PyramidValuesAndApex)
{
  TestElement t(PYRAMID);
  double s;
  BF_Node(&t.E, 1, 0.2, 0.3, 0.4, &s);
  // With r = uvw / (1 - w) = 0.024 / 0.6 = 0.04, node 1 gives (0.8 * 0.7 - 0.4 + 0.04) / 4 = 0.05.
  EXPECT_NEAR(s, 0.05, 1e-15);
  // at the apex r = 0: node 1 is ((1-u)(1-v) - 1)/4, node 5 is 1
  BF_Node(&t.E, 1, 0.3, -0.2, 1., &s);
  EXPECT_NEAR(s, (0.7 * 1.2 - 1.) / 4., 1e-15);
  BF_Node(&t.E, 5, 0.3, -0.2, 1., &s);
  EXPECT_EQ(s, 1.);
  // Each column sums to 0, as partition of unity demands: four times -0.25 plus 1 in the last one.
  static const double Apex[5][3] = { { -0.25, -0.25, -0.25 }, { 0.25, -0.25, -0.25 },
                                     { 0.25, 0.25, -0.25 },   { -0.25, 0.25, -0.25 },
                                     { 0., 0., 1. } };
  // The gradients at w = 1 must not depend on u and v, although the value of node 1 does.
  for(double u : { 0., 0.4, -0.7 })
    for(int i = 0; i < 5; i++) {
      double d[3];
      BF_GradNode(&t.E, i + 1, u, 0.5 * u, 1., d);
      for(int k = 0; k < 3; k++) EXPECT_EQ(d[k], Apex[i][k]) << "node " << i + 1;
    }
  // Line2 at u = 0: node 3 is 1, nodes 1 and 2 are 0
  TestElement l(LINE_2);
  double a, b, c;
  BF_Node(&l.E, 1, 0., 0., 0., &a);
  BF_Node(&l.E, 2, 0., 0., 0., &b);
  BF_Node(&l.E, 3, 0., 0., 0., &c);
  EXPECT_EQ(a, 0.);
  EXPECT_EQ(b, 0.);
  EXPECT_EQ(c, 1.);
}

TEST(BF_Node, ErrorsWriteNoValue)
{
  struct Bad { int Type, Node; bool Gradient; const char *Text; };
  // Node numbers lie just outside the range on both sides: 0, or one more than the type's node
  // count, such as 4 for a triangle. The last four rows use a valid number, so only the type can
  // be refused.
  static const Bad Cases[] = {
    { POINT,         2, false, "Wrong Node number in 'BF_Node'" },
    { POINT,         0, true,  "Wrong Node number in 'BF_GradNode'" },
    { TRIANGLE,      4, false, "Wrong Node number in 'BF_Node'" },
    { HEXAHEDRON,    9, true,  "Wrong Node number in 'BF_GradNode'" },
    { PYRAMID,       6, false, "Wrong Node number in 'BF_Node'" },
    { PYRAMID,       0, true,  "Wrong Node number in 'BF_GradNode'" },
    { QUADRANGLE_2,  10, false, "Wrong Node number in 'BF_Node'" },
    { TETRAHEDRON_2, 1, false, "Unknown type of Element in BF_Node" },
    { HEXAHEDRON_2,  1, true,  "Unknown type of Element in BF_GradNode" },
    { PRISM_2,       1, false, "Unknown type of Element in BF_Node" },
    { PYRAMID_2,     1, true,  "Unknown type of Element in BF_GradNode" },
  };
  for(const Bad &c : Cases) {
    SCOPED_TRACE(std::string("3.") + c.Text);
    TestElement t(c.Type);
    // Three entries are preset because a gradient has three components; untouched, they sum to 21.
    double s[3] = { 7., 7., 7. };
    const std::string text = Test_ErrorText([&] {
      if(c.Gradient) BF_GradNode(&t.E, c.Node, 0.1, 0.1, 0.1, s);
      else BF_Node(&t.E, c.Node, 0.1, 0.1, 0.1, s);
    });
    EXPECT_NE(text.find(c.Text), std::string::npos) << text;
    EXPECT_EQ(s[0] + s[1] + s[2], 21.);
  }
}

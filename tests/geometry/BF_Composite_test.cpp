// tests/geometry/BF_Composite_test.cpp
// 1.* perpendicular functions are the nodal or edge function (and gradient or curl) of the
//     same suffix turned about z, on every suffix, against the underlying function;
// 2.* the known values: divergence partner on a triangle, wire functions, constants;
// 3.* the stubs of the underlying family stop with their text;
// 4.* group functions of edges and facets: the signed sum over the slot's entities.
#include "BasisTestSupport.h"
#include "common/Message.h"

#include <gtest/gtest.h>
#include <string>

typedef void (*BF)(struct Element *, int, double, double, double, double *);

// Which turn a row checks: 'e' (0, 0, f), 'c' (g_v, -g_u, g_w), 'f' (-e_v, e_u, e_w),
// 'd' (-c_w, c_v, 0).
struct TurnCase { const char *Name; BF Perp, Base; char Turn; int Type, Entity; };
static const TurnCase Turns[] = {
  { "1.edge",       BF_PerpendicularEdge,         BF_Node,         'e', TRIANGLE,   2 },
  { "1.edge-2E",    BF_PerpendicularEdge_2E,      BF_Node_2E,      'e', TRIANGLE,   1 },
  { "1.edge-3F",    BF_PerpendicularEdge_3F,      BF_Node_3F,      'e', QUADRANGLE, 1 },
  { "1.curl",       BF_CurlPerpendicularEdge,     BF_GradNode,     'c', TRIANGLE,   3 },
  { "1.curl-2E",    BF_CurlPerpendicularEdge_2E,  BF_GradNode_2E,  'c', QUADRANGLE, 2 },
  { "1.curl-3V",    BF_CurlPerpendicularEdge_3V,  BF_GradNode_3V,  'c', QUADRANGLE, 1 },
  { "1.facet",      BF_PerpendicularFacet,        BF_Edge,         'f', TRIANGLE,   1 },
  { "1.facet-quad", BF_PerpendicularFacet,        BF_Edge,         'f', QUADRANGLE, 3 },
  { "1.facet-2E",   BF_PerpendicularFacet_2E,     BF_Edge_2E,      'f', TRIANGLE,   2 },
  { "1.facet-3F_a", BF_PerpendicularFacet_3F_a,   BF_Edge_3F_a,    'f', TRIANGLE,   1 },
  { "1.facet-4E",   BF_PerpendicularFacet_4E,     BF_Edge_4E,      'f', TRIANGLE,   1 },
  { "1.div",        BF_DivPerpendicularFacet,     BF_CurlEdge,     'd', QUADRANGLE, 2 },
  { "1.div-3F_b",   BF_DivPerpendicularFacet_3F_b, BF_CurlEdge_3F_b, 'd', TRIANGLE, 1 },
};

TEST(BF_Perpendicular, TurnOfTheUnderlyingFunction)
{
  for(const TurnCase &c : Turns) {
    SCOPED_TRACE(c.Name);
    NumberedElement t(c.Type);
    t.Edges[0] = -1;  // one negative edge: the sign must pass through
    double b[3] = {0., 0., 0.}, p[3] = {7., 7., 7.}, u = 0.2, v = 0.3;
    c.Base(&t.E, c.Entity, u, v, 0., b);
    c.Perp(&t.E, c.Entity, u, v, 0., p);
    double expected[4][3] = {{0., 0., b[0]}, {b[1], -b[0], b[2]}, {-b[1], b[0], b[2]},
                             {-b[2], b[1], 0.}};
    int row = c.Turn == 'e' ? 0 : c.Turn == 'c' ? 1 : c.Turn == 'f' ? 2 : 3;
    for(int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(p[k], expected[row][k]) << k;
  }
}

TEST(BF_Perpendicular, KnownValues)
{
  NumberedElement tri(TRIANGLE);
  double s[3];
  BF_DivPerpendicularFacet(&tri.E, 1, 0.25, 0.25, 0., s);
  EXPECT_DOUBLE_EQ(s[0], -2.);
  EXPECT_DOUBLE_EQ(s[1], 0.);
  EXPECT_DOUBLE_EQ(s[2], 0.);
  // The rotated Whitney edge function is the facet function of the edge: its flux through
  // edge 1 (0,0)-(1,0), normal (0, -1), at the midpoint.
  BF_PerpendicularFacet(&tri.E, 1, 0.5, 0., 0., s);
  double e[3];
  BF_Edge(&tri.E, 1, 0.5, 0., 0., e);
  EXPECT_DOUBLE_EQ(s[0] * 1. + s[1] * 0., -e[1]);
  EXPECT_DOUBLE_EQ(s[1], e[0]);

  NumberedElement line(LINE);
  BF_Wire(&line.E, 2, 0.5, 0., 0., s);  // node 2 of [-1, 1] at u = 0.5
  EXPECT_DOUBLE_EQ(s[0], 0.75);
  EXPECT_DOUBLE_EQ(s[1], 0.);
  EXPECT_DOUBLE_EQ(s[2], 0.);
  BF_DivWire(&line.E, 2, 0.5, 0., 0., s);
  EXPECT_DOUBLE_EQ(s[0], 0.5);

  for(int type : {TRIANGLE, HEXAHEDRON}) {
    NumberedElement el(type);
    double z[3] = {5., 5., 5.}, o[3] = {5., 5., 5.};
    BF_Zero(&el.E, 3, 0.1, 0.2, 0.3, z);
    BF_One(&el.E, -4, 0.1, 0.2, 0.3, o);
    EXPECT_EQ(z[0], 0.); EXPECT_EQ(z[1], 0.); EXPECT_EQ(z[2], 0.);
    EXPECT_EQ(o[0], 1.); EXPECT_EQ(o[1], 0.); EXPECT_EQ(o[2], 0.);
  }
}

TEST(BF_Perpendicular, StubsStopWithTheirText)
{
  struct { const char *Name; BF F; } stubs[] = {
    { "3.facet-2F", BF_PerpendicularFacet_2F }, { "3.facet-3V", BF_PerpendicularFacet_3V },
    { "3.div-3E", BF_DivPerpendicularFacet_3E },
  };
  for(auto &c : stubs) {
    SCOPED_TRACE(c.Name);
    NumberedElement tri(TRIANGLE);
    double s[3];
    int errors = Msg.errorCount;
    testing::internal::CaptureStderr();
    c.F(&tri.E, 1, 0.2, 0.2, 0., s);
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Msg.errorCount, errors + 1);
    EXPECT_NE(text.find("You should never end up here!"), std::string::npos) << text;
  }
}

TEST(BF_GroupOfEdges, SignedSumOverTheSlot)
{
  NumberedElement tri(TRIANGLE);
  ElementGroupOfEntities &slot = tri.E.GroupsOfEntities[1];  // slot 2
  slot.NbrEntities = 2;
  slot.NumEntities[0] = 1;
  slot.NumEntities[1] = -3;
  slot.SubFunction = 0;  // no factor on edge groups
  double u = 0.2, v = 0.3, s[3], a[3], b[3];
  struct { const char *Name; BF Group, Base; } rows[] = {
    { "4.edges", BF_GroupOfEdges, BF_Edge }, { "4.curl", BF_CurlGroupOfEdges, BF_CurlEdge },
    { "4.edges-2E", BF_GroupOfEdges_2E, BF_Edge_2E }, { "4.facets", BF_GroupOfFacets, BF_Facet },
    { "4.div", BF_DivGroupOfFacets, BF_DivFacet },
  };
  for(auto &r : rows) {
    SCOPED_TRACE(r.Name);
    a[0] = a[1] = a[2] = b[0] = b[1] = b[2] = 0.;
    r.Group(&tri.E, 2, u, v, 0., s);
    r.Base(&tri.E, 1, u, v, 0., a);
    r.Base(&tri.E, 3, u, v, 0., b);
    for(int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(s[k], a[k] - b[k]) << k;
  }
  // An empty slot gives zero; a stub edge family stops once the slot has an entity.
  tri.E.GroupsOfEntities[0].NbrEntities = 0;
  s[0] = s[1] = s[2] = 9.;
  BF_GroupOfEdges_2F(&tri.E, 1, u, v, 0., s);
  EXPECT_EQ(s[0], 0.); EXPECT_EQ(s[1], 0.); EXPECT_EQ(s[2], 0.);
  int errors = Msg.errorCount;
  testing::internal::CaptureStderr();
  BF_GroupOfEdges_2F(&tri.E, 2, u, v, 0., s);
  std::string text = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Msg.errorCount, errors + 1);
  EXPECT_NE(text.find("You should never end up here!"), std::string::npos) << text;
}

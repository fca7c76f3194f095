// tests/assembly/ConstraintLink_test.cpp
// 1.* node couples of a periodic square: images found within the tolerance whatever the order
//     and jitter, the reference coefficient taken; a perturbed node and a count mismatch are
//     errors; 2.* edge couples: the sign follows the relative orientation of image and
//     reference edge (checked against the coordinates), the lookup negates on request, an
//     entity without couple is no match; unknown nodes and coefficient mismatches are errors.
#include "TestMain.h"
#include "assembly/ConstraintLink.h"
#include "common/Message.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// What a piece of code wrote to standard error and how many errors it counted.
struct Test_Output {
  std::string err;
  int errors;
};

template <class F> static Test_Output Test_Capture(F run)
{
  int before = Msg.errorCount;
  fflush(stderr);
  testing::internal::CaptureStderr();
  run();
  fflush(stderr);
  Test_Output o;
  o.err = testing::internal::GetCapturedStderr();
  o.errors = Msg.errorCount - before;
  return o;
}

// The unit square with a 3 x 3 grid of nodes. Left side x = 0: nodes 1 (y 0), 4 (y 0.5),
// 7 (y 1); right side x = 1: nodes 3 (y 0), 9 (y 0.5), 6 (y 1), numbered so that one image
// edge runs with its reference edge and the other against it.
struct Square {
  std::map<int, std::pair<double, double>> xy = {
    {1, {0., 0.}}, {4, {0., 0.5}}, {7, {0., 1.}}, {3, {1., 0.}}, {9, {1., 0.5}}, {6, {1., 1.}},
  };
  std::vector<LinkEdge> left = {{10, 1, 4}, {11, 7, 4}};
  std::vector<LinkEdge> right = {{20, 3, 9}, {21, 6, 9}};
  // image nodes of the left side (x + 1, with jitter well inside the tolerance)
  std::vector<LinkNode> Images(double jitter = 0.) const
  {
    std::vector<LinkNode> v;
    int k = 0;
    for(int n : {7, 1, 4}) v.push_back({n, xy.at(n).first + 1. + (k++ % 2 ? jitter : -jitter), xy.at(n).second + jitter, 0., 0., 0.});
    return v;
  }
  std::vector<LinkNode> Refs() const
  {
    std::vector<LinkNode> v;
    for(int n : {3, 9, 6}) v.push_back({n, xy.at(n).first, xy.at(n).second, 0., -1., 0.5});
    return v;
  }
};

static const double Tol = 1e-8;

TEST(ConstraintLink, NodeCouplesOfAPeriodicSquare)
{
  Square s;
  for(double jitter : {0., 0.4 * Tol}) {
    SCOPED_TRACE(jitter);
    std::vector<LinkNode> im = s.Images(jitter), ref = s.Refs();
    GrowList *couples = nullptr;
    ASSERT_EQ(Constraint_NodeCouples(im.data(), 3, ref.data(), 3, Tol, &couples), 0);
    std::map<int, int> expected = {{1, 3}, {4, 9}, {7, 6}};
    for(auto &e : expected) {
      int r = 0;
      double c[2];
      ASSERT_EQ(Constraint_GetLinkCoef(couples, e.first, &r, 0, c), 1);
      EXPECT_EQ(r, e.second);
      EXPECT_EQ(c[0], -1.);
      EXPECT_EQ(c[1], 0.5);
    }
    List_Delete(couples);
  }
}

TEST(ConstraintLink, NodeMismatches)
{
  Square s;
  std::vector<LinkNode> im = s.Images(), ref = s.Refs();
  {
    SCOPED_TRACE("1.perturbed-node");
    std::vector<LinkNode> bad = ref;
    bad[2].y += 1e-3;                                // node 6
    GrowList *couples = nullptr;
    Test_Output o = Test_Capture([&] { EXPECT_EQ(Constraint_NodeCouples(im.data(), 3, bad.data(), 3, Tol, &couples), -1); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find("Constraint Link: bad correspondance of Nodes (7, 6) (0.000000e+00 1.000000e-03 0.000000e+00), TOL=1e-08"), std::string::npos) << o.err;
    EXPECT_EQ(couples, nullptr);
  }
  {
    SCOPED_TRACE("1.count");
    GrowList *couples = nullptr;
    Test_Output o = Test_Capture([&] { EXPECT_EQ(Constraint_NodeCouples(im.data(), 3, ref.data(), 2, Tol, &couples), -1); });
    EXPECT_NE(o.err.find("Constraint Link: bad correspondance of number of Nodes (3, 2)"), std::string::npos) << o.err;
  }
}

// +1 when the image of edge e (low -> high node number) runs like reference edge r, else -1.
static int geometricSign(const Square &s, const LinkEdge &e, const LinkEdge &r)
{
  int a = std::min(e.Node1, e.Node2), b = std::max(e.Node1, e.Node2);
  int c = std::min(r.Node1, r.Node2), d = std::max(r.Node1, r.Node2);
  double dy1 = s.xy.at(b).second - s.xy.at(a).second, dy2 = s.xy.at(d).second - s.xy.at(c).second;
  return dy1 * dy2 > 0 ? 1 : -1;
}

TEST(ConstraintLink, EdgeCouplesFollowOrientation)
{
  Square s;
  std::vector<LinkNode> im = s.Images(), ref = s.Refs();
  GrowList *nodes = nullptr, *edges = nullptr;
  ASSERT_EQ(Constraint_NodeCouples(im.data(), 3, ref.data(), 3, Tol, &nodes), 0);
  ASSERT_EQ(Constraint_EdgeCouples(s.left.data(), 2, s.right.data(), 2, nodes, nullptr, &edges), 0);
  struct { int Edge, Ref; } expected[] = {{10, 20}, {11, 21}};
  int negated = 0;
  for(auto &e : expected) {
    SCOPED_TRACE(e.Edge);
    const LinkEdge &le = s.left[e.Edge - 10], &re = s.right[e.Ref - 20];
    int sign = geometricSign(s, le, re);
    negated += sign < 0;
    int r = 0;
    double c[2], cn[2];
    ASSERT_EQ(Constraint_GetLinkCoef(edges, e.Edge, &r, 0, c), 1);
    ASSERT_EQ(Constraint_GetLinkCoef(edges, e.Edge, &r, 1, cn), 1);
    EXPECT_EQ(r, e.Ref);
    EXPECT_EQ(c[0], -1.);
    EXPECT_EQ(cn[0], sign * -1.);
    EXPECT_EQ(cn[1], sign * 0.5);
  }
  EXPECT_EQ(negated, 1);                             // the fixture has one of each
  int r = 0;
  double c[2] = {7., 7.};
  EXPECT_EQ(Constraint_GetLinkCoef(edges, 12, &r, 1, c), 0);  // no couple: the link does not apply
  EXPECT_EQ(c[0], 7.);
  List_Delete(nodes);
  List_Delete(edges);
}

TEST(ConstraintLink, EdgeErrors)
{
  Square s;
  std::vector<LinkNode> im = s.Images(), ref = s.Refs();
  GrowList *nodes = nullptr;
  ASSERT_EQ(Constraint_NodeCouples(im.data(), 3, ref.data(), 3, Tol, &nodes), 0);
  std::vector<LinkNode> otherCoef = ref;
  otherCoef[1].Coef = 2.;
  GrowList *mixed = nullptr;
  ASSERT_EQ(Constraint_NodeCouples(im.data(), 3, otherCoef.data(), 3, Tol, &mixed), 0);
  std::vector<LinkEdge> unknownNode = {{10, 1, 5}};
  std::vector<LinkEdge> wrongRef = {{20, 3, 9}, {21, 6, 3}};
  struct { const char *Name; std::vector<LinkEdge> Edges, Refs; GrowList *Nodes, *Fallback; const char *Error; } cases[] = {
    {"2.no-couple-no-fallback", unknownNode, {{20, 3, 9}}, nodes, nullptr, "Constraint Link: bad correspondance for edges"},
    {"2.unknown-node", unknownNode, {{20, 3, 9}}, nodes, nodes, "Constraint Link: unknown node (5)"},
    {"2.coefficients-differ", s.left, s.right, mixed, nullptr, "Constraint Link: Bad Coefficient for Edges"},
    {"2.count", s.left, {s.right[0]}, nodes, nullptr, "Constraint Link: bad correspondance of number of Edges (2, 1)"},
    {"2.no-matching-edge", s.left, wrongRef, nodes, nullptr, "Constraint Link: bad correspondance of Edges (10, 21)"},
  };
  for(auto &k : cases) {
    SCOPED_TRACE(k.Name);
    GrowList *edges = nullptr;
    Test_Output o = Test_Capture([&] {
      EXPECT_EQ(Constraint_EdgeCouples(k.Edges.data(), (int)k.Edges.size(), k.Refs.data(), (int)k.Refs.size(), k.Nodes, k.Fallback, &edges), -1);
    });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(k.Error), std::string::npos) << o.err;
    EXPECT_EQ(edges, nullptr);
  }
  List_Delete(nodes);
  List_Delete(mixed);
}

// 3.* facet couples of a periodic cube's faces x = 0 and x = 1: the sign is the orientation of
//     the image triangle against the reference triangle (normals along x compared).
TEST(ConstraintLink, FacetCouplesFollowOrientation)
{
  // x = 0 face: nodes 1 (y0 z0), 2 (y1 z0), 3 (y0 z1), 4 (y1 z1); x = 1 face: 11, 12, 13, 14 at
  // the same (y, z), numbered so that one image triangle keeps and one flips its orientation.
  std::map<int, std::pair<double, double>> yz = {{1, {0, 0}}, {2, {1, 0}}, {3, {0, 1}}, {4, {1, 1}},
                                                 {11, {0, 0}}, {12, {1, 0}}, {14, {0, 1}}, {13, {1, 1}}};
  std::vector<LinkNode> im, ref;
  for(int n : {1, 2, 3, 4}) im.push_back({n, 1., yz[n].first, yz[n].second, 0., 0.});
  for(int n : {11, 12, 13, 14}) ref.push_back({n, 1., yz[n].first, yz[n].second, 1., 0.});
  GrowList *nodes = nullptr, *facets = nullptr;
  ASSERT_EQ(Constraint_NodeCouples(im.data(), 4, ref.data(), 4, Tol, &nodes), 0);
  std::vector<LinkFacet> left = {{30, {1, 2, 3}}, {31, {2, 4, 3}}}, right = {{40, {11, 12, 14}}, {41, {12, 13, 14}}};
  ASSERT_EQ(Constraint_FacetCouples(left.data(), 2, right.data(), 2, nodes, nullptr, &facets), 0);
  // x-component of the normal of the triangle v[0], v[1], v[2]
  auto normalOf = [&](const int *v) {
    double ay = yz[v[1]].first - yz[v[0]].first, az = yz[v[1]].second - yz[v[0]].second;
    double by = yz[v[2]].first - yz[v[0]].first, bz = yz[v[2]].second - yz[v[0]].second;
    return ay * bz - az * by;
  };
  // the same, nodes taken in ascending number order
  auto normal = [&](const int *f) {
    int v[3] = {f[0], f[1], f[2]};
    std::sort(v, v + 3);
    return normalOf(v);
  };
  int flipped = 0;
  for(int i = 0; i < 2; i++) {
    SCOPED_TRACE(left[i].Num);
    // the image of a node n of the x = 0 face is the node of the x = 1 face at the same (y, z)
    int sorted[3] = {left[i].Node[0], left[i].Node[1], left[i].Node[2]};
    std::sort(sorted, sorted + 3);
    int mapped[3];
    for(int m = 0; m < 3; m++)
      for(auto &r : ref)
        if(r.y == yz[sorted[m]].first && r.z == yz[sorted[m]].second) mapped[m] = r.Num;
    double ny = normalOf(mapped);                        // image normal, own node order
    int sign = ny * normal(right[i].Node) > 0 ? 1 : -1;
    flipped += sign < 0;
    int r = 0;
    double c[2];
    ASSERT_EQ(Constraint_GetLinkCoef(facets, left[i].Num, &r, 1, c), 1);
    EXPECT_EQ(r, right[i].Num);
    EXPECT_EQ(c[0], sign * 1.);
  }
  EXPECT_EQ(flipped, 1);
  List_Delete(facets);
  {
    SCOPED_TRACE("3.unknown-node");
    std::vector<LinkFacet> bad = {{30, {1, 2, 5}}};
    Test_Output o = Test_Capture([&] { EXPECT_EQ(Constraint_FacetCouples(bad.data(), 1, right.data(), 1, nodes, nullptr, &facets), -1); });
    EXPECT_NE(o.err.find("3-Constraint Link: unknown node (5)"), std::string::npos) << o.err;
  }
  List_Delete(nodes);
}

TEST(ConstraintLink, RegionCouple)
{
  int one[1] = {100}, ref[1] = {200}, two[2] = {100, 101};
  GrowList *couples = nullptr;
  ASSERT_EQ(Constraint_RegionCouple(1, one, 1, ref, 0.5, -0.5, &couples), 0);
  int r = 0;
  double c[2];
  ASSERT_EQ(Constraint_GetLinkCoef(couples, 100, &r, 0, c), 1);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(c[1], -0.5);
  List_Delete(couples);
  Test_Output o = Test_Capture([&] { EXPECT_EQ(Constraint_RegionCouple(2, two, 1, ref, 1., 0., &couples), -1); });
  EXPECT_NE(o.err.find("More than one region for link type constraint"), std::string::npos) << o.err;
  EXPECT_EQ(couples, nullptr);
}

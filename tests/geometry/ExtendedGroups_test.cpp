// tests/geometry/ExtendedGroups_test.cpp
// 1.* entity lists and membership of NodesOf/EdgesOf/FacetsOf/VolumesOf and of the element
//     lists (OnOneSideOf, ConnectedTo) against brute-force scans of a fixture mesh;
// 2.* GroupsOf lists: multivalued flag, edges leaving a group of nodes in a support;
// 3.* spanning trees: V - 1 edges per component, no cycle, start regions first, and equal to
//     a literal label-walk tree for edges and facets;
// 4.* errors: unknown function type, a support group of the wrong kind;
// 5.* the source walk over a support and the trace element with its errors.
#include "MeshTestSupport.h"
#include "geometry/ExtendedGroups.h"
#include "assembly/EvaluationState.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "geometry/SourceTrace.h"
#include "language/ProblemRows.h"
#include "language/ProblemStructure.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

// A structured mesh: N x N x N cells of six tetrahedra each (region 1 for x < 1/2, else 2),
// the triangles of the face z = 0 (region 10), the lines of the edge y = z = 0 (region 20).
static std::string cubeMesh(int N)
{
  std::ostringstream s;
  int n = N + 1;
  // Node numbers start at 1 and x runs fastest. With N = 3, n is 4 and id(1, 2, 0) = 1 + 1 + 4 * 2
  // = 10.
  auto id = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
  s << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n" << n * n * n << "\n";
  for(int k = 0; k < n; k++)
    for(int j = 0; j < n; j++)
      for(int i = 0; i < n; i++)
        s << id(i, j, k) << " " << (double)i / N << " " << (double)j / N << " " << (double)k / N << "\n";
  std::vector<std::string> el;
  // Corner numbers are bit patterns: bit 0 is x, bit 1 is y, bit 2 is z. The six tetrahedra share
  // the diagonal 0-7, and opposite faces of a cell are cut along parallel diagonals, so
  // neighbouring cells match without hanging edges.
  static const int tets[6][4] = {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7},
                                 {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}};
  for(int k = 0; k < N; k++)
    for(int j = 0; j < N; j++)
      for(int i = 0; i < N; i++) {
        int c[8];
        for(int b = 0; b < 8; b++) c[b] = id(i + (b & 1), j + ((b >> 1) & 1), k + ((b >> 2) & 1));
        // The region follows the cell's lower x index. With N = 3, 2 * i is 0, 2 and 4, so cells 0
        // and 1 go to region 1 and cell 2 to region 2; the two regions meet on the node plane i =
        // 2.
        int region = 2 * i < N ? 1 : 2;
        for(auto &t : tets)
          el.push_back("4 2 " + std::to_string(region) + " 1 " + std::to_string(c[t[0]]) + " " +
                       std::to_string(c[t[1]]) + " " + std::to_string(c[t[2]]) + " " +
                       std::to_string(c[t[3]]));
        if(k == 0) {
          // These triangles are the bottom faces of tetrahedra 0-1-3-7 and 0-2-3-7, and the line
          // below is an edge of the first. The ConnectedTo and trace tests need this exact match
          // of nodes.
          el.push_back("2 2 10 2 " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[3]));
          el.push_back("2 2 10 2 " + std::to_string(c[0]) + " " + std::to_string(c[2]) + " " + std::to_string(c[3]));
        }
        if(k == 0 && j == 0) el.push_back("1 2 20 3 " + std::to_string(c[0]) + " " + std::to_string(c[1]));
      }
  s << "$EndNodes\n$Elements\n" << el.size() << "\n";
  // Element numbers are given here, from 1, in the order of the pushes. A cell pushes its
  // tetrahedra first, so element 1 is a tetrahedron, which later tests rely on.
  for(size_t i = 0; i < el.size(); i++) s << i + 1 << " " << el[i] << "\n";
  s << "$EndElements\n";
  return s.str();
}

// Loads the cube mesh for each test and owns the groups built by make, which TearDown frees with
// their lists. Tests that need the global problem list add copies of these groups to it and must
// call dropProblemGroups at the end.
struct GroupFixture : testing::Test {
  GeoData Geo;
  std::vector<Group *> Groups;
  void SetUp() override
  {
    ASSERT_EQ(Test_LoadMesh(&Geo, Test_WriteTempFile("cube.msh", cubeMesh(3))), 0);
    // The Geo_ functions used by the tests take no mesh argument and read the current one, so it
    // must be set before any group is generated.
    Geo_SetCurrentGeoData(&Geo);
  }
  void TearDown() override
  {
    for(Group *g : Groups) {
      List_Delete(g->InitialList);
      List_Delete(g->InitialSuppList);
      List_Delete(g->ExtendedList);
      List_Delete(g->ExtendedSuppList);
      delete g;
    }
    Geo_FreeGeoData(&Geo);
  }
  // Drops the problem's group list; its rows are copies whose extended lists were built there.
  static void dropProblemGroups()
  {
    for(int i = 0; i < List_Count(Problem_S.Group); i++) {
      Group *g = (Group *)List_ElementPtr(Problem_S.Group, i);
      // Only the extended lists belong to the copies. The initial lists are shared with the groups
      // in Groups, and TearDown frees them, so deleting them here would free them twice. For the
      // same reason a group must be added before its extended lists are generated.
      List_Delete(g->ExtendedList);
      List_Delete(g->ExtendedSuppList);
    }
    List_Delete(Problem_S.Group);
    Problem_S.Group = nullptr;
  }
  static GrowList *ints(std::vector<int> v)
  {
    // An empty vector gives a null list, which is how make passes on that a group has no support.
    if(v.empty()) return nullptr;
    GrowList *l = List_Create(4, 4, sizeof(int));
    for(int x : v) List_Add(l, &x);
    return l;
  }
  Group *make(int Function, std::vector<int> Regions, std::vector<int> Supp = {}, int Modifier = 0)
  {
    Group *g = new Group();
    g->Name = (char *)"G";
    // Num is the position in Groups, so it depends on the order of the make calls within a test.
    g->Num = (int)Groups.size();
    g->FunctionType = Function;
    g->SuppListType = Modifier;
    g->InitialList = ints(Regions);
    g->InitialSuppList = ints(Supp);
    // Multivalued starts at 1 so that a test can see the generation clear it.
    g->Multivalued = 1;
    Groups.push_back(g);
    return g;
  }
  static std::vector<int> values(GrowList *l)
  {
    std::vector<int> v;
    for(int i = 0; i < List_Count(l); i++) v.push_back(*(int *)List_ElementPtr(l, i));
    return v;
  }
};

// Brute force: the absolute entities of one kind of the elements of some regions.
static std::set<int> entitiesOf(const std::set<int> &regions, int Type)
{
  std::set<int> out;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(!regions.count(e->Region)) continue;
    // Facet numbers must be filled in before NumFacets is read below.
    Geo_NumberElementFacets(e);
    // Edges and facets carry an orientation sign, which abs removes so that neighbours sharing an
    // entity insert the same number. The set also gives the ascending order that the lists are
    // compared with.
    if(Type == GEO_GF_NODESOF) for(int j = 0; j < e->NbrNodes; j++) out.insert(abs(e->NumNodes[j]));
    if(Type == GEO_GF_EDGESOF) for(int j = 0; j < e->NbrEdges; j++) out.insert(abs(e->NumEdges[j]));
    if(Type == GEO_GF_FACETSOF) for(int j = 0; j < e->NbrFacets; j++) out.insert(abs(e->NumFacets[j]));
    if(Type == GEO_GF_VOLUMESOF) out.insert(e->Num);
  }
  return out;
}

TEST_F(GroupFixture, EntityListsAndMembership)
{
  for(int type : {GEO_GF_NODESOF, GEO_GF_EDGESOF, GEO_GF_FACETSOF, GEO_GF_VOLUMESOF}) {
    SCOPED_TRACE(type);
    // Region 10 touches both volume regions, so nodes, edges and facets of the first list also
    // occur in the support list.
    Group *g = make(type, {1, 10}, {2});
    ASSERT_EQ(Generate_ExtendedGroup(g), 0);
    std::set<int> in = entitiesOf({1, 10}, type), out = entitiesOf({2}, type);
    std::vector<int> list = values(g->ExtendedList);
    EXPECT_EQ(list, std::vector<int>(in.begin(), in.end()));  // ascending and distinct
    EXPECT_EQ(values(g->ExtendedSuppList), std::vector<int>(out.begin(), out.end()));
    int nbrBoth = 0;
    // The scan goes one past the largest entity, so a number that is in neither list is tested
    // too.
    for(int e = 1; e <= *in.rbegin() + 1; e++) {
      // An entity in the support list is no member, even when it is also in the main list.
      int expected = in.count(e) && !out.count(e);
      nbrBoth += in.count(e) && out.count(e);
      EXPECT_EQ(Get_IsEntityMemberOfGroup(g, e, 1), expected) << e;
    }
    // An element has one region, so the volume lists cannot overlap and the count would be 0.
    if(type != GEO_GF_VOLUMESOF) {
      EXPECT_GT(nbrBoth, 0);  // the interface x = 1/2 is excluded
    }
  }
}

TEST_F(GroupFixture, ElementListsAgainstPairScan)
{
  // side should hold the elements of region 2 with at least one node on region 10; conn should
  // pair an element of region 10 or 20 with the tetrahedra that contain all its nodes.
  Group *side = make(GEO_GF_ELEMENTSOF, {2}, {10}, GEO_GM_ONONESIDEOF);
  Group *conn = make(GEO_GF_ELEMENTSOF, {1, 2}, {10, 20}, GEO_GM_CONNECTEDTO);
  ASSERT_EQ(Generate_ExtendedGroup(side), 0);
  ASSERT_EQ(Generate_ExtendedGroup(conn), 0);
  std::vector<int> sideExpected;
  std::vector<std::pair<int, int>> connExpected;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *r = Geo_GetGeoElement(i);
    bool shares = false;
    for(int k = 0; k < Geo_GetNbrGeoElements(); k++) {
      GeoElement *s = Geo_GetGeoElement(k);
      std::set<int> rn(r->NumNodes, r->NumNodes + r->NbrNodes);
      int common = 0;
      for(int j = 0; j < s->NbrNodes; j++) common += rn.count(s->NumNodes[j]);
      if(s->Region == 10 && common) shares = true;
      // The pair holds the number of the smaller element but the position, from 0, of the
      // tetrahedron. A line can lie in several tetrahedra and then gives several pairs.
      if((s->Region == 10 || s->Region == 20) && r->Region <= 2 && common == s->NbrNodes)
        connExpected.push_back({s->Num, i});
    }
    if(r->Region == 2 && shares) sideExpected.push_back(r->Num);
  }
  // Pairs are ordered by element number and then by position, and the comparison below checks that
  // order as well as the content.
  std::sort(connExpected.begin(), connExpected.end());
  ASSERT_FALSE(sideExpected.empty());
  ASSERT_FALSE(connExpected.empty());
  EXPECT_EQ(values(side->ExtendedList), sideExpected);
  ASSERT_EQ(List_Count(conn->ExtendedList), (int)connExpected.size());
  for(size_t i = 0; i < connExpected.size(); i++) {
    Geo_ConnectedElement *c = (Geo_ConnectedElement *)List_ElementPtr(conn->ExtendedList, (int)i);
    EXPECT_EQ(c->Element, connExpected[i].first);
    EXPECT_EQ(c->Position, connExpected[i].second);
  }
  // Membership is asked with the number of the triangle or line, the first field of a pair, and
  // not with the tetrahedron's.
  EXPECT_EQ(Get_IsEntityMemberOfGroup(conn, connExpected[0].first, 1), 1);
  EXPECT_EQ(Get_IsEntityMemberOfGroup(conn, 1, 1), 0);  // a tetrahedron
}

TEST_F(GroupFixture, GroupsOfNodesAndLeavingEdges)
{
  Group *two = make(GEO_GF_GROUPSOFNODESOF, {1, 2});
  Group *one = make(GEO_GF_GROUPSOFNODESOF, {1});
  ASSERT_EQ(Generate_ExtendedGroup(two), 0);
  ASSERT_EQ(Generate_ExtendedGroup(one), 0);
  EXPECT_EQ(two->Multivalued, 1);  // the nodes of x = 1/2 lie in both regions
  EXPECT_EQ(one->Multivalued, 0);
  EXPECT_EQ(List_Count(one->ExtendedList), (int)entitiesOf({1}, GEO_GF_NODESOF).size());

  // The edges of region 2's tetrahedra with exactly one end in region 10's nodes leave the
  // group of nodes: signed so that the edge runs away from it.
  Problem_S.Group = List_Create(4, 4, sizeof(Group));
  Group *support = make(GEO_GF_ELEMENTSOF, {2});
  // The support is found by its index in the problem's list: the 0 passed for leaving below is
  // this first row, not a region.
  List_Add(Problem_S.Group, support);
  Group *leaving = make(GEO_GF_GROUPSOFEDGESOF, {10}, {0}, GEO_GM_INSUPPORT);
  ASSERT_EQ(Generate_ExtendedGroup(leaving), 0);
  std::set<int> nodes = entitiesOf({10}, GEO_GF_NODESOF);
  std::set<std::pair<int, int>> expected;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(e->Region != 2) continue;
    for(int j = 0; j < e->NbrEdges; j++) {
      const int *row = Geo_LocalNodesOfEdge(e, j);
      // The row holds signed local node numbers from 1, so abs and minus 1 give the index into the
      // element's nodes.
      int a = e->NumNodes[abs(row[0]) - 1], b = e->NumNodes[abs(row[1]) - 1];
      // Unequal counts mean that exactly one end lies on region 10. The edge number is negated
      // when that is the first local node and kept when it is the second. Tetrahedra around the
      // same edge insert the same pair, which the set keeps once.
      if(nodes.count(a) != nodes.count(b)) expected.insert({nodes.count(a) ? -e->NumEdges[j] : e->NumEdges[j], 10});
    }
  }
  ASSERT_FALSE(expected.empty());
  std::set<std::pair<int, int>> got;
  for(int i = 0; i < List_Count(leaving->ExtendedList); i++) {
    Geo_EntityInRegion *r = (Geo_EntityInRegion *)List_ElementPtr(leaving->ExtendedList, i);
    got.insert({r->Entity, r->Region});
    // the edge points away from the group of nodes
    const GeoEntity *edge = Geo_GetEntity(Geo.EdgesXNodes, abs(r->Entity));
    int tail = r->Entity > 0 ? edge->NumNodes[0] : edge->NumNodes[1];
    EXPECT_TRUE(nodes.count(abs(tail)) == 0 || r->Entity < 0);
  }
  EXPECT_EQ(got, expected);
  // The set has dropped repeats, so equal sizes show that the generated list held none.
  EXPECT_EQ((int)got.size(), List_Count(leaving->ExtendedList));
  dropProblemGroups();
}

// The tree of the definition, with labels rewritten by a walk over all records.
static std::vector<int> literalTree(std::vector<std::set<int>> lists, bool Facets)
{
  // Maps a node, or an edge when building a facet tree, to the label of its connected part. Two
  // entries with equal labels are already joined, so an edge or facet whose entries all share one
  // label would close a loop and is left out.
  std::map<int, int> label;
  std::vector<int> out;
  for(auto &regions : lists)
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
      GeoElement *e = Geo_GetGeoElement(i);
      if(!regions.count(e->Region)) continue;
      Geo_NumberElementFacets(e);
      int nbr;
      const int *table = Facets ? Geo_GetFacetEdgeTable(e->Type, &nbr) : Geo_GetEdgeNodeTable(e->Type, &nbr);
      for(int j = 0; j < nbr; j++) {
        std::vector<int> v;
        for(int k = 0; k < GEO_INCIDENCE_ROW - 1 && table[j * GEO_INCIDENCE_ROW + k]; k++) {
          int local = abs(table[j * GEO_INCIDENCE_ROW + k]) - 1;
          v.push_back(Facets ? abs(e->NumEdges[local]) : e->NumNodes[local]);
        }
        // The first entry that has a label lends it to the rest; if none has, the element number
        // starts a new part. On a lone triangle the first two edges join nodes, and the third
        // finds both ends labelled alike and is skipped.
        int l = e->Num;
        for(int x : v) if(label.count(x)) { l = label[x]; break; }
        bool joins = false;
        for(int x : v) {
          if(!label.count(x)) { label[x] = l; joins = true; }
          else if(label[x] != l) {
            // The old label is copied first because the walk on the next line rewrites label[x]
            // itself.
            int other = label[x];
            for(auto &r : label) if(r.second == other) r.second = l;
            joins = true;
          }
        }
        // An element with a single facet is itself that facet, and it is kept even when its edges
        // were joined before.
        if(joins || (Facets && nbr == 1)) out.push_back(abs(Facets ? e->NumFacets[j] : e->NumEdges[j]));
      }
    }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(GroupFixture, SpanningTrees)
{
  Group *edges = make(GEO_GF_EDGESOFTREEIN, {1, 2, 10});
  // The support list gives the start regions, so region 10 is walked before the volumes, as in the
  // order of the lists given to literalTree.
  Group *started = make(GEO_GF_EDGESOFTREEIN, {1, 2}, {10});
  Group *facets = make(GEO_GF_FACETSOFTREEIN, {1, 2}, {10});
  ASSERT_EQ(Generate_ExtendedGroup(edges), 0);
  ASSERT_EQ(Generate_ExtendedGroup(started), 0);
  ASSERT_EQ(Generate_ExtendedGroup(facets), 0);
  EXPECT_EQ(values(edges->ExtendedList), literalTree({{1, 2, 10}}, false));
  EXPECT_EQ(values(started->ExtendedList), literalTree({{10}, {1, 2}}, false));
  EXPECT_EQ(values(facets->ExtendedList), literalTree({{10}, {1, 2}}, true));
  // The trees are registered by group number in the order of generation. The values 0, 1, 2 hold
  // because these are the first three groups made in this test.
  EXPECT_EQ(values(Geo.GroupsForPreResolution), (std::vector<int>{0, 1, 2}));

  // A tree of the connected mesh: V - 1 distinct edges and no cycle.
  int nbrNodes = (int)entitiesOf({1, 2}, GEO_GF_NODESOF).size();
  for(Group *g : {edges, started}) {
    std::vector<int> tree = values(g->ExtendedList);
    // With N = 3 there are 64 nodes, so 63 edges. This count together with the absence of cycles
    // proves that the tree reaches all nodes.
    EXPECT_EQ((int)tree.size(), nbrNodes - 1);
    std::map<int, int> parent;
    // A node without a parent entry is its own root, so nodes need no setup before the first edge.
    std::function<int(int)> find = [&](int x) { return parent.count(x) && parent[x] != x ? find(parent[x]) : x; };
    for(int e : tree) {
      const GeoEntity *edge = Geo_GetEntity(Geo.EdgesXNodes, e);
      int a = find(abs(edge->NumNodes[0])), b = find(abs(edge->NumNodes[1]));
      // Equal roots mean that the ends were already connected by earlier edges, so this edge would
      // close a cycle.
      EXPECT_NE(a, b) << "cycle at edge " << e;
      parent[a] = b;
    }
  }
  // Started on region 10: its tree edges span the face z = 0 first (a forest of its nodes).
  std::set<int> faceEdges = entitiesOf({10}, GEO_GF_EDGESOF);
  int inFace = 0;
  for(int e : values(started->ExtendedList)) inFace += faceEdges.count(e);
  // The face has 16 nodes, so 15 of the tree edges must lie in it. Starting from the volumes would
  // not guarantee this.
  EXPECT_EQ(inFace, (int)entitiesOf({10}, GEO_GF_NODESOF).size() - 1);
}

TEST_F(GroupFixture, TwoTrianglesKeepThreeEdges)
{
  Group *g = make(GEO_GF_EDGESOFTREEIN, {10});
  GeoData small;
  // A square cut along 1-3 has four nodes and five edges, of which a tree keeps three.
  std::string m = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n"
                  "$EndNodes\n$Elements\n2\n1 2 2 10 1 1 2 3\n2 2 2 10 1 1 3 4\n$EndElements\n";
  ASSERT_EQ(Test_LoadMesh(&small, Test_WriteTempFile("two.msh", m)), 0);
  // The group stores only region numbers, so the same group can be generated on whichever mesh is
  // current.
  Geo_SetCurrentGeoData(&small);
  ASSERT_EQ(Generate_ExtendedGroup(g), 0);
  std::vector<int> tree = values(g->ExtendedList);
  EXPECT_EQ(tree.size(), 3u);
  EXPECT_EQ(std::set<int>(tree.begin(), tree.end()).size(), 3u);
  EXPECT_EQ(Get_IsEntityMemberOfGroup(g, tree[0], 0), 1);
  Geo_FreeGeoData(&small);
  // The current mesh must not stay on small, which is freed and goes out of scope here.
  Geo_SetCurrentGeoData(&Geo);
}

TEST_F(GroupFixture, Errors)
{
  Group *g = make(30, {1});
  g->Name = (char *)"Dual";
  // Errors are counted relative to this value because the counter is global and may already be
  // above zero.
  int errors = Msg.errorCount;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Generate_ExtendedGroup(g), -1);
  EXPECT_EQ(Get_IsEntityMemberOfGroup(g, 1, 1), -1);

  Problem_S.Group = List_Create(4, 4, sizeof(Group));
  Group *support = make(GEO_GF_NODESOF, {2});
  // The name must be set before List_Add, since the row is a copy and the error text is built from
  // that row.
  support->Name = (char *)"Nodes2";
  List_Add(Problem_S.Group, support);
  Group *leaving = make(GEO_GF_GROUPSOFEDGESOF, {10}, {0}, GEO_GM_INSUPPORT);
  leaving->Name = (char *)"Cut";
  EXPECT_EQ(Generate_ExtendedGroup(leaving), -1);
  std::string text = testing::internal::GetCapturedStderr();
  // The three errors are the failed generation and the failed membership test of Dual, and the
  // failed generation of Cut.
  EXPECT_EQ(Msg.errorCount, errors + 3);
  EXPECT_NE(text.find("Unknown function type for Group 'Dual'"), std::string::npos) << text;
  EXPECT_NE(text.find("Support of Group 'Cut' must be an ElementsOf group ('Nodes2')"),
            std::string::npos) << text;
  dropProblemGroups();
}

TEST_F(GroupFixture, SourceWalkAndTrace)
{
  // The calls below refer to groups by their row in this list: 0 is face, 1 is trace and 2 is
  // plain.
  Problem_S.Group = List_Create(4, 4, sizeof(Group));
  Group *face = make(GEO_GF_REGION, {10});
  Group *trace = make(GEO_GF_ELEMENTSOF, {1, 2}, {10}, GEO_GM_CONNECTEDTO);
  Group *plain = make(GEO_GF_ELEMENTSOF, {1});
  plain->Name = (char *)"Plain";
  for(Group *g : {face, trace, plain}) List_Add(Problem_S.Group, g);

  Element element = {}, *source;
  ASSERT_EQ(Get_SourceWalkStart(&element, 0), 0);
  EXPECT_EQ(Current.SourceSupportGroup, 0);
  // The start call attaches the source element to element, and the walk then refills that same
  // object at each step.
  source = element.ElementSource;
  ASSERT_TRUE(source);
  std::vector<int> walked, expected;
  while(Get_SourceWalkNext(source)) {
    walked.push_back(source->Num);
    EXPECT_EQ(source->Region, 10);
    EXPECT_EQ(source->GeoElement->Num, source->Num);
  }
  EXPECT_EQ(Get_SourceWalkNext(source), 0);  // stays exhausted
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
    if(Geo_GetGeoElement(i)->Region == 10) expected.push_back(Geo_GetGeoElement(i)->Num);
  // Comparing vectors checks the order too: the walk must follow the order of the elements in the
  // mesh.
  EXPECT_EQ(walked, expected);

  // The trace of each face triangle is a tetrahedron holding its three nodes.
  for(int num : expected) {
    Element tri = {};
    tri.GeoElement = Geo_FindGeoElementByNumber(num);
    tri.Num = num;
    ASSERT_EQ(Get_ElementTrace(&tri, 1), 0);
    Element *t = tri.ElementTrace;
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Type, TETRAHEDRON);
    std::set<int> nodes(t->GeoElement->NumNodes, t->GeoElement->NumNodes + 4);
    for(int j = 0; j < 3; j++) EXPECT_TRUE(nodes.count(tri.GeoElement->NumNodes[j]));
    for(int j = 0; j < 4; j++) EXPECT_EQ(t->z[j], Geo_FindMeshNodeByNumber(t->GeoElement->NumNodes[j])->z);
  }

  int errors = Msg.errorCount;
  testing::internal::CaptureStderr();
  Element tet = {};
  // Element 1 is a tetrahedron and so is not the first field of any pair in the trace group. That
  // makes the lookup fail although the group is of the right kind.
  tet.Num = 1;
  EXPECT_EQ(Get_ElementTrace(&tet, 1), -1);
  EXPECT_EQ(tet.ElementTrace, nullptr);
  EXPECT_EQ(Get_ElementTrace(&tet, 2), -1);
  // A negative index stands for a missing support group. After this failed start the walk must
  // yield nothing.
  EXPECT_EQ(Get_SourceWalkStart(&element, -1), -1);
  EXPECT_EQ(Get_SourceWalkNext(source), 0);
  std::string text = testing::internal::GetCapturedStderr();
  // The two trace calls and the start call report one error each; the step on the exhausted walk
  // adds none.
  EXPECT_EQ(Msg.errorCount, errors + 3);
  EXPECT_NE(text.find("No Element connected to Element 1: check Group for Trace"), std::string::npos);
  EXPECT_NE(text.find("Group 'Plain' for Trace must be an ElementsOf ... ConnectedTo group"),
            std::string::npos);
  EXPECT_NE(text.find("Missing support (Region Group) in Integral Quantity"), std::string::npos);
  dropProblemGroups();
}

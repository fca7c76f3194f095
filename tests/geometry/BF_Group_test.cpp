// tests/geometry/BF_Group_test.cpp
// 1.* region functions: unit values, the slot's sub-function and sub-derivative factors, the
//     y sign of the z derivative, a missing evaluator;
// 2.* groups of nodes: sums over the slot against the nodal function of every suffix, the
//     factor, partition of unity over all nodes, the perpendicular and X/Y/Z forms;
// 3.* the gradient of a group of nodes equals the signed sum of the edge functions over the
//     edges leaving it, with the leaving edges taken from the extended group of a mesh;
// 4.* global functions: one collection per element, one harmonic during the interpolation,
//     the type of the value, a quantity without function space.
#include "BasisTestSupport.h"
#include "MeshTestSupport.h"
#include "assembly/EvaluationState.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "geometry/BF_Global.h"
#include "geometry/BF_Services.h"
#include "geometry/ExtendedGroups.h"
#include "language/ProblemRows.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>

typedef void (*BF)(struct Element *, int, double, double, double, double *);

// Expression 2 is 3, expression 4 is 5 (with a harmonic 1 that must not matter); any other
// index is refused as the evaluator refuses it. Records the point it was asked for.
static double askedPoint[3];
static void fakeExpression(int Index, QuantityOnElement *, double u, double v, double w, Value *V)
{
  memset(V, 0, sizeof(*V));
  V->Type = SCALAR;
  askedPoint[0] = u, askedPoint[1] = v, askedPoint[2] = w;
  if(Index == 2)
    V->Val[0] = 3.;
  else if(Index == 4) {
    V->Val[0] = 5.;
    V->Val[9] = 100.;
  }
  else
    Msg_Error("Unknown Expression index %d", Index);
}

struct BF_GroupFunctions : testing::Test {
  void SetUp() override { BF_SetExpressionEvaluator(fakeExpression); }
  void TearDown() override
  {
    BF_SetExpressionEvaluator(nullptr);
    BF_SetGlobalQuantityServices(nullptr, nullptr);
  }
};

static void setSlot(Element &E, int k, std::initializer_list<int> Entities, int Sub = -1, int Subd = -1)
{
  ElementGroupOfEntities &slot = E.GroupsOfEntities[k - 1];
  slot.NbrEntities = 0;
  for(int e : Entities) slot.NumEntities[slot.NbrEntities++] = e;
  slot.SubFunction = Sub;
  slot.SubdFunction = Subd;
}

// The text written to standard error by a call, and the number of errors it reported.
template <class F> static std::string errorsOf(F f, int *Count)
{
  int errors = Msg.errorCount;
  testing::internal::CaptureStderr();
  f();
  std::string text = testing::internal::GetCapturedStderr();
  *Count = Msg.errorCount - errors;
  return text;
}

TEST_F(BF_GroupFunctions, RegionFunctions)
{
  struct Case { const char *Name; BF F; int Sub, Subd, N; double Expected[3]; };
  static const Case cases[] = {
    { "1.region",          BF_Region,   -1, -1, 1, { 1., 0., 0. } },
    { "1.region-factor",   BF_Region,    2,  4, 1, { 3., 0., 0. } },
    { "1.regionX",         BF_RegionX,  -1, -1, 3, { 1., 0., 0. } },
    { "1.regionY-factor",  BF_RegionY,   2,  4, 3, { 0., 3., 0. } },
    { "1.regionZ-factor",  BF_RegionZ,   4,  2, 3, { 0., 0., 5. } },
    { "1.dregion",         BF_dRegion,  -1,  4, 1, { 0., 0., 0. } },
    { "1.dregion-factor",  BF_dRegion,   2,  4, 1, { 5., 0., 0. } },
    { "1.dregionX",        BF_dRegionX,  2,  2, 3, { 3., 0., 0. } },
    { "1.dregionY",        BF_dRegionY,  2,  2, 3, { 0., 3., 0. } },
    { "1.dregionZ",        BF_dRegionZ,  4,  2, 3, { 0., -3., 0. } },
    { "1.dregionZ-none",   BF_dRegionZ, -1,  2, 3, { 0., 0., 0. } },
    // a sub-function without a sub-derivative: the region function is constant in space
    { "1.dregion-nosubd",  BF_dRegion,   2, -1, 1, { 0., 0., 0. } },
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    NumberedElement el(c.N == 1 ? TRIANGLE : TETRAHEDRON);
    setSlot(el.E, 3, {}, c.Sub, c.Subd);
    askedPoint[0] = askedPoint[1] = askedPoint[2] = 7.;
    double s[3] = { 9., 9., 9. };
    c.F(&el.E, 3, 0.2, 0.3, 0.1, s);
    for(int k = 0; k < c.N; k++) EXPECT_DOUBLE_EQ(s[k], c.Expected[k]) << k;
    if(c.N == 1) {
      EXPECT_EQ(s[1], 9.);  // a scalar writes one double
    }
    if(c.Sub >= 0 && c.Expected[0] + c.Expected[1] + c.Expected[2] != 0.) {
      // the factor is evaluated without element at the origin, not at the point
      EXPECT_EQ(askedPoint[0], 0.); EXPECT_EQ(askedPoint[1], 0.); EXPECT_EQ(askedPoint[2], 0.);
    }
  }
}

TEST_F(BF_GroupFunctions, RegionFactorErrors)
{
  NumberedElement tri(TRIANGLE);
  setSlot(tri.E, 1, {}, 7, 8);
  double s[3] = { 0., 0., 0. };
  int n;
  std::string text = errorsOf([&] { BF_Region(&tri.E, 1, 0., 0., 0., s); }, &n);
  EXPECT_EQ(n, 1);
  EXPECT_NE(text.find("Unknown Expression index 7"), std::string::npos) << text;

  BF_SetExpressionEvaluator(nullptr);
  setSlot(tri.E, 1, {}, 2, 4);
  text = errorsOf([&] { BF_RegionX(&tri.E, 1, 0., 0., 0., s); }, &n);
  EXPECT_EQ(n, 1);
  EXPECT_NE(text.find("Cal_ExpressionAtPointByIndex is not yet available"), std::string::npos) << text;
  EXPECT_EQ(s[0], 1.);  // the unit value stays
}

// --- 2. groups of nodes --------------------------------------------------------------------
TEST_F(BF_GroupFunctions, GroupOfNodesSumsOverTheSlot)
{
  struct Case { const char *Name; BF Group, Base; int N, Type; int e1, e2; };
  static const Case cases[] = {
    { "2.nodes",      BF_GroupOfNodes,        BF_Node,        1, TRIANGLE,    1, 3 },
    { "2.nodes-quad", BF_GroupOfNodes,        BF_Node,        1, QUADRANGLE,  2, 4 },
    { "2.nodes-2E",   BF_GroupOfNodes_2E,     BF_Node_2E,     1, TRIANGLE,    1, 3 },
    { "2.nodes-2F",   BF_GroupOfNodes_2F,     BF_Node_2F,     1, HEXAHEDRON,  2, 5 },
    { "2.nodes-2V",   BF_GroupOfNodes_2V,     BF_Node_2V,     1, HEXAHEDRON,  1, 1 },
    { "2.nodes-3E",   BF_GroupOfNodes_3E,     BF_Node_3E,     1, TETRAHEDRON, 2, 6 },
    { "2.nodes-3F",   BF_GroupOfNodes_3F,     BF_Node_3F,     1, TETRAHEDRON, 1, 4 },
    { "2.nodes-3V",   BF_GroupOfNodes_3V,     BF_Node_3V,     1, PRISM,       1, 1 },
    { "2.grad",       BF_GradGroupOfNodes,    BF_GradNode,    3, TETRAHEDRON, 1, 4 },
    { "2.grad-2E",    BF_GradGroupOfNodes_2E, BF_GradNode_2E, 3, QUADRANGLE,  1, 2 },
    { "2.grad-2F",    BF_GradGroupOfNodes_2F, BF_GradNode_2F, 3, QUADRANGLE,  1, 1 },
    { "2.grad-2V",    BF_GradGroupOfNodes_2V, BF_GradNode_2V, 3, HEXAHEDRON,  1, 1 },
    { "2.grad-3E",    BF_GradGroupOfNodes_3E, BF_GradNode_3E, 3, TRIANGLE,    2, 3 },
    { "2.grad-3F",    BF_GradGroupOfNodes_3F, BF_GradNode_3F, 3, HEXAHEDRON,  3, 6 },
    { "2.grad-3V",    BF_GradGroupOfNodes_3V, BF_GradNode_3V, 3, HEXAHEDRON,  1, 1 },
  };
  const double u = 0.2, v = 0.3, w = 0.1;
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    NumberedElement el(c.Type);
    double a[3] = { 0., 0., 0. }, b[3] = { 0., 0., 0. }, s[3], f[3];
    c.Base(&el.E, c.e1, u, v, w, a);
    c.Base(&el.E, c.e2, u, v, w, b);
    setSlot(el.E, 2, { c.e1, c.e2 });
    c.Group(&el.E, 2, u, v, w, s);
    setSlot(el.E, 2, { c.e1, c.e2 }, 2);  // times 3
    c.Group(&el.E, 2, u, v, w, f);
    for(int k = 0; k < c.N; k++) {
      EXPECT_DOUBLE_EQ(s[k], a[k] + b[k]) << k;
      EXPECT_DOUBLE_EQ(f[k], 3. * (a[k] + b[k])) << k;
    }
    setSlot(el.E, 2, {});  // no entity on this element: zero
    s[0] = s[1] = s[2] = 9.;
    c.Group(&el.E, 2, u, v, w, s);
    for(int k = 0; k < c.N; k++) EXPECT_EQ(s[k], 0.) << k;
  }
  // The known value: nodes 1 and 3 of a triangle give (1 - u - v) + v.
  NumberedElement tri(TRIANGLE);
  setSlot(tri.E, 1, { 1, 3 });
  double s[3];
  BF_GroupOfNodes(&tri.E, 1, u, v, 0., s);
  EXPECT_DOUBLE_EQ(s[0], 1. - u);
}

TEST_F(BF_GroupFunctions, GroupOfAllNodesIsOne)
{
  std::mt19937 g(11);
  for(int type : NodalTypes) {
    SCOPED_TRACE(type);
    NumberedElement el(type);
    ElementGroupOfEntities &slot = el.E.GroupsOfEntities[0];
    slot.NbrEntities = el.NbrNodes();
    for(int i = 0; i < slot.NbrEntities; i++) slot.NumEntities[i] = i + 1;
    slot.SubFunction = slot.SubdFunction = -1;
    for(int p = 0; p < 3; p++) {
      double u, v, w, s[3], d[3];
      Test_RandomInside(g, type, u, v, w);
      BF_GroupOfNodes(&el.E, 1, u, v, w, s);
      BF_GradGroupOfNodes(&el.E, 1, u, v, w, d);
      EXPECT_NEAR(s[0], 1., 1e-12);
      for(int k = 0; k < 3; k++) EXPECT_NEAR(d[k], 0., 1e-12) << k;
    }
  }
}

TEST_F(BF_GroupFunctions, PerpendicularAndComponentGroups)
{
  NumberedElement tri(TRIANGLE);
  setSlot(tri.E, 1, { 1, 3 });
  const double u = 0.2, v = 0.3;
  double s[3], c[3], a[3], b[3];
  BF_CurlGroupOfPerpendicularEdges(&tri.E, 1, u, v, 0., c);
  EXPECT_DOUBLE_EQ(c[0], 0.); EXPECT_DOUBLE_EQ(c[1], 1.); EXPECT_EQ(c[2], 0.);
  BF_GroupOfPerpendicularEdges(&tri.E, 1, u, v, 0., s);
  EXPECT_EQ(s[0], 0.); EXPECT_EQ(s[1], 0.); EXPECT_DOUBLE_EQ(s[2], 1. - u);

  // Each form is the sum of the single-node form, the factor included.
  struct Case { const char *Name; BF Group, Node; };
  static const Case cases[] = {
    { "2.perp-2E", BF_GroupOfPerpendicularEdges_2E, BF_PerpendicularEdge_2E },
    { "2.curlperp-2E", BF_CurlGroupOfPerpendicularEdges_2E, nullptr },
    { "2.X", BF_GroupOfNodesX, BF_NodeX }, { "2.Y", BF_GroupOfNodesY, BF_NodeY },
    { "2.Z", BF_GroupOfNodesZ, BF_NodeZ },
    { "2.X_D1", BF_GroupOfNodesX_D1, BF_NodeX_D1 }, { "2.Y_D1", BF_GroupOfNodesY_D1, BF_NodeY_D1 },
    { "2.Z_D1", BF_GroupOfNodesZ_D1, BF_NodeZ_D1 }, { "2.X_D2", BF_GroupOfNodesX_D2, BF_NodeX_D2 },
    { "2.Y_D2", BF_GroupOfNodesY_D2, BF_NodeY_D2 }, { "2.Z_D2", BF_GroupOfNodesZ_D2, BF_NodeZ_D2 },
    { "2.X_D12", BF_GroupOfNodesX_D12, BF_NodeX_D12 }, { "2.Y_D12", BF_GroupOfNodesY_D12, BF_NodeY_D12 },
    { "2.Z_D12", BF_GroupOfNodesZ_D12, BF_NodeZ_D12 },
  };
  NumberedElement tet(TETRAHEDRON);
  const double J[3][3] = { { 2., 0.5, 0. }, { 0.1, 1., 0.3 }, { -0.2, 0., 3. } };
  memcpy(tet.E.InvJac, J, sizeof(J));  // the strain parts read the inverse Jacobian
  for(const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    if(!k.Node) {  // the curl keeps no w derivative, unlike the single-node curl
      setSlot(tet.E, 2, { 2, 4 }, 2);
      double g2[3] = { 0., 0., 0. }, g4[3] = { 0., 0., 0. };
      BF_GradNode_2E(&tet.E, 2, u, v, 0.1, g2);
      BF_GradNode_2E(&tet.E, 4, u, v, 0.1, g4);
      k.Group(&tet.E, 2, u, v, 0.1, s);
      EXPECT_DOUBLE_EQ(s[0], 3. * (g2[1] + g4[1]));
      EXPECT_DOUBLE_EQ(s[1], -3. * (g2[0] + g4[0]));
      EXPECT_EQ(s[2], 0.);
      continue;
    }
    setSlot(tet.E, 2, { 2, 4 }, 2);
    a[0] = a[1] = a[2] = b[0] = b[1] = b[2] = 0.;
    k.Node(&tet.E, 2, u, v, 0.1, a);
    k.Node(&tet.E, 4, u, v, 0.1, b);
    s[0] = s[1] = s[2] = 9.;
    k.Group(&tet.E, 2, u, v, 0.1, s);
    for(int i = 0; i < 3; i++) EXPECT_NEAR(s[i], 3. * (a[i] + b[i]), 1e-12) << i;
  }
}

// --- 3. gradient of a group of nodes and the edges leaving it -------------------------------
// For every element and every set of its nodes: the edges with exactly one end in the set,
// negative when they start in it, carry the gradient of the set's nodal functions.
TEST_F(BF_GroupFunctions, GradientOfNodesIsSumOverLeavingEdges)
{
  std::mt19937 g(5);
  for(int type : WhitneyTypes) {
    NumberedElement el(type);
    el.Edges[0] = -1;  // the mesh edge runs against local edge 1
    const int nbrNodes = el.NbrNodes();
    int nbrEdges;
    Geo_GetEdgeNodeTable(type, &nbrEdges);
    for(int set = 1; set < (1 << nbrNodes) - 1; set += 3) {
      SCOPED_TRACE(std::to_string(type) + " set " + std::to_string(set));
      ElementGroupOfEntities &nodes = el.E.GroupsOfEntities[0], &edges = el.E.GroupsOfEntities[1];
      nodes.NbrEntities = edges.NbrEntities = 0;
      nodes.SubFunction = edges.SubFunction = -1;
      for(int i = 0; i < nbrNodes; i++)
        if(set & (1 << i)) nodes.NumEntities[nodes.NbrEntities++] = i + 1;
      for(int j = 1; j <= nbrEdges; j++) {
        int a, b;
        Test_EdgeNodes(type, j, a, b);
        // ints, not bools: GCC 12 at -O2 drops the edges of the first set with bools here
        const int inA = (set >> (a - 1)) & 1, inB = (set >> (b - 1)) & 1;
        if(inA == inB) continue;
        const int sign = (1 - 2 * inA) * (el.Edges[j - 1] < 0 ? -1 : 1);  // in the mesh's direction
        edges.NumEntities[edges.NbrEntities++] = sign * j;
      }
      double u, v, w, gn[3], ge[3];
      Test_RandomInside(g, type, u, v, w);
      BF_GradGroupOfNodes(&el.E, 1, u, v, w, gn);
      BF_GroupOfEdges(&el.E, 2, u, v, w, ge);
      for(int k = 0; k < 3; k++) EXPECT_NEAR(gn[k], ge[k], 1e-12) << k;
    }
  }
}

// The same on a mesh, with the leaving edges of the extended group GroupsOfEdgesOf ...
// InSupport: the records' signs oriented as the mesh edges.
TEST_F(BF_GroupFunctions, GradientOfNodesOnAMeshEqualsLeavingEdgesOfTheGroup)
{
  GeoData geo;
  ASSERT_EQ(Test_LoadMesh(&geo, Test_DataPath("geometry/box-tet.msh")), 0);
  Geo_SetCurrentGeoData(&geo);
  Group support = {}, leaving = {};
  int one = 1, two = 2, zero = 0;
  support.Name = (char *)"Volume";
  support.FunctionType = GEO_GF_ELEMENTSOF;
  support.InitialList = List_Create(1, 1, sizeof(int));
  List_Add(support.InitialList, &one);
  GrowList *savedGroups = Problem_S.Group;
  Problem_S.Group = List_Create(1, 1, sizeof(Group));
  List_Add(Problem_S.Group, &support);
  leaving.Name = (char *)"Cut";
  leaving.Num = 1;
  leaving.FunctionType = GEO_GF_GROUPSOFEDGESOF;
  leaving.SuppListType = GEO_GM_INSUPPORT;
  leaving.InitialList = List_Create(1, 1, sizeof(int));
  List_Add(leaving.InitialList, &two);
  leaving.InitialSuppList = List_Create(1, 1, sizeof(int));
  List_Add(leaving.InitialSuppList, &zero);
  testing::internal::CaptureStdout();
  ASSERT_EQ(Generate_ExtendedGroup(&leaving), 0);
  testing::internal::GetCapturedStdout();

  std::set<int> bottom;  // the nodes of the face region
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(e->Region == 2) bottom.insert(e->NumNodes, e->NumNodes + e->NbrNodes);
  }
  int touching = 0;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(e->Region != 1) continue;
    Element E = Element();
    Init_Element(&E);
    E.GeoElement = e, E.Num = e->Num, E.Type = e->Type, E.Region = e->Region;
    ElementGroupOfEntities &nodes = E.GroupsOfEntities[0], &edges = E.GroupsOfEntities[1];
    nodes.SubFunction = edges.SubFunction = -1;
    for(int j = 0; j < e->NbrNodes; j++)
      if(bottom.count(e->NumNodes[j])) nodes.NumEntities[nodes.NbrEntities++] = j + 1;
    if(!nodes.NbrEntities) continue;
    touching++;
    for(int j = 0; j < e->NbrEdges; j++)  // the collection: local edge, signed as the record
      for(int r = 0; r < List_Count(leaving.ExtendedList); r++) {
        Geo_EntityInRegion *rec = (Geo_EntityInRegion *)List_ElementPtr(leaving.ExtendedList, r);
        if(std::abs(rec->Entity) == std::abs(e->NumEdges[j]))
          edges.NumEntities[edges.NbrEntities++] = rec->Entity > 0 ? j + 1 : -(j + 1);
      }
    double gn[3], ge[3];
    BF_GradGroupOfNodes(&E, 1, 0.2, 0.3, 0.1, gn);
    BF_GroupOfEdges(&E, 2, 0.2, 0.3, 0.1, ge);
    for(int k = 0; k < 3; k++) EXPECT_NEAR(gn[k], ge[k], 1e-12) << "element " << e->Num << " " << k;
  }
  EXPECT_GT(touching, 10);
  List_Delete(support.InitialList);
  List_Delete(((Group *)List_ElementPtr(Problem_S.Group, 0))->ExtendedList);  // made on the row
  List_Delete(Problem_S.Group);
  Problem_S.Group = savedGroups;
  List_Delete(leaving.InitialList);
  List_Delete(leaving.InitialSuppList);
  List_Delete(leaving.ExtendedList);
  Geo_FreeGeoData(&geo);
}

// --- 4. global functions ---------------------------------------------------------------------
struct GlobalCalls {
  int Collections = 0, LastCollected = -1, NbrHarSeen = -1, Operator = -1, Type = VECTOR;
  GrowList *Chosen = nullptr;
  FunctionSpace *Space = nullptr;
  double Point[3] = { 0., 0., 0. };
};
static GlobalCalls calls;

static int fakeCollect(Element *Element, FunctionSpace *FS, QuantityOnElement *Q, GrowList *Chosen)
{
  calls.Collections++;
  calls.LastCollected = Q->NumLastElementForFunctionSpace;  // set before the collection
  calls.Chosen = Chosen;
  calls.Space = FS;
  Q->NbrElementaryBasisFunction = Element->Num;
  return 1;
}

static void fakeInterpolate(Element *, QuantityOnElement *Q, int TypeOperator, double u, double v,
                            double w, Value *V)
{
  calls.NbrHarSeen = Current.NbrHar;
  calls.Operator = TypeOperator;
  calls.Point[0] = u, calls.Point[1] = v, calls.Point[2] = w;
  memset(V, 0, sizeof(*V));
  V->Type = calls.Type;
  V->Val[0] = Q->NbrElementaryBasisFunction + 10. * TypeOperator;  // from the collected element
  V->Val[1] = 2.;
  V->Val[2] = 3.;
}

struct BF_GlobalFunctions : BF_GroupFunctions {
  GrowList *savedFormulations = Problem_S.Formulation, *savedSpaces = Problem_S.FunctionSpace;
  GrowList *chosen = List_Create(1, 1, sizeof(int));
  GlobalBasisFunction G = { 10, 0, 1, 0, nullptr };
  void SetUp() override
  {
    BF_GroupFunctions::SetUp();
    BF_SetGlobalQuantityServices(fakeCollect, fakeInterpolate);
    calls = GlobalCalls();
    Problem_S.FunctionSpace = List_Create(1, 1, sizeof(FunctionSpace));
    FunctionSpace fs = {};
    fs.Type = 0;
    List_Add(Problem_S.FunctionSpace, &fs);
    Formulation f = {};
    f.DefineQuantity = List_Create(2, 1, sizeof(DefineQuantity));
    DefineQuantity q[2] = {};
    q[0].FunctionSpaceIndex = -1;
    q[1].FunctionSpaceIndex = 0;
    q[1].IndexList = chosen;
    List_Add(f.DefineQuantity, &q[0]);
    List_Add(f.DefineQuantity, &q[1]);
    Problem_S.Formulation = List_Create(1, 1, sizeof(Formulation));
    List_Add(Problem_S.Formulation, &f);
  }
  void TearDown() override
  {
    BF_FreeGlobalQuantity(&G);
    List_Delete(((Formulation *)List_ElementPtr(Problem_S.Formulation, 0))->DefineQuantity);
    List_Delete(Problem_S.Formulation);
    List_Delete(Problem_S.FunctionSpace);
    List_Delete(chosen);
    Problem_S.Formulation = savedFormulations;
    Problem_S.FunctionSpace = savedSpaces;
    BF_GroupFunctions::TearDown();
  }
};

TEST_F(BF_GlobalFunctions, CollectsOncePerElement)
{
  NumberedElement el(TRIANGLE);
  el.E.GlobalBasisFunction[1] = &G;
  el.E.NbrGlobalBasisFunction = 2;
  el.E.Num = 7;
  const int savedNbrHar = Current.NbrHar;
  Current.NbrHar = 2;
  double s[3];
  BF_Global(&el.E, 2, 0.25, 0.5, 0., s);
  ASSERT_TRUE(G.QuantityStorage);
  EXPECT_EQ(G.QuantityStorage->FunctionSpace, (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0));
  EXPECT_EQ(calls.Collections, 1);
  EXPECT_EQ(calls.LastCollected, 7);
  EXPECT_EQ(calls.Chosen, chosen);  // the quantity's selection of basis functions
  EXPECT_EQ(calls.NbrHarSeen, 1);
  EXPECT_EQ(Current.NbrHar, 2);
  EXPECT_EQ(calls.Operator, 0);
  EXPECT_EQ(calls.Point[0], 0.25); EXPECT_EQ(calls.Point[1], 0.5);
  EXPECT_EQ(s[0], 7.); EXPECT_EQ(s[1], 2.); EXPECT_EQ(s[2], 3.);

  BF_dGlobal(&el.E, 2, 0.1, 0.1, 0., s);  // same element: no new collection
  BF_Global(&el.E, 2, 0.3, 0.1, 0., s);
  EXPECT_EQ(calls.Collections, 1);
  BF_dGlobal(&el.E, 2, 0.1, 0.1, 0., s);
  EXPECT_EQ(calls.Operator, 1);
  EXPECT_EQ(s[0], 17.);

  el.E.Num = 8;  // the next element collects again
  calls.Type = SCALAR;
  s[1] = 9.;
  BF_Global(&el.E, 2, 0.1, 0.1, 0., s);
  EXPECT_EQ(calls.Collections, 2);
  EXPECT_EQ(calls.LastCollected, 8);
  EXPECT_EQ(s[0], 8.);
  EXPECT_EQ(s[1], 0.);
  EXPECT_EQ(Current.NbrHar, 2);
  Current.NbrHar = savedNbrHar;
}

TEST_F(BF_GlobalFunctions, Errors)
{
  NumberedElement el(TRIANGLE);
  el.E.GlobalBasisFunction[0] = &G;
  el.E.Num = 3;
  double s[3];
  int n;
  calls.Type = TENSOR;
  std::string text = errorsOf([&] { BF_Global(&el.E, 1, 0.1, 0.1, 0., s); }, &n);
  EXPECT_EQ(n, 1);
  EXPECT_NE(text.find("Bad type of value for Global BasisFunction"), std::string::npos) << text;
  EXPECT_EQ(s[0], 0.);
  BF_FreeGlobalQuantity(&G);

  G.DefineQuantityIndex = 0;  // a quantity without function space
  text = errorsOf([&] { BF_dGlobal(&el.E, 1, 0.1, 0.1, 0., s); }, &n);
  EXPECT_EQ(n, 1);
  EXPECT_NE(text.find("No available function space for quantity"), std::string::npos) << text;
  BF_FreeGlobalQuantity(&G);

  G.DefineQuantityIndex = 5;
  text = errorsOf([&] { BF_Global(&el.E, 1, 0.1, 0.1, 0., s); }, &n);
  EXPECT_EQ(n, 1);
  EXPECT_NE(text.find("Unknown Quantity for Global BasisFunction"), std::string::npos) << text;
  EXPECT_EQ(G.QuantityStorage, nullptr);

  el.E.GlobalBasisFunction[0] = nullptr;  // a slot without global data
  text = errorsOf([&] { BF_dGlobal(&el.E, 1, 0.1, 0.1, 0., s); }, &n);
  EXPECT_EQ(n, 1);
  EXPECT_NE(text.find("Missing global data for Global BasisFunction on Element 3"), std::string::npos) << text;
  el.E.GlobalBasisFunction[0] = &G;

  G.DefineQuantityIndex = 1;  // without registered services
  BF_SetGlobalQuantityServices(nullptr, nullptr);
  calls.Collections = 0;
  text = errorsOf([&] { BF_Global(&el.E, 1, 0.1, 0.1, 0., s); }, &n);
  EXPECT_EQ(n, 1);
  EXPECT_NE(text.find("Get_CollectElementDofs is not yet available"), std::string::npos) << text;
  BF_SetGlobalQuantityServices(fakeCollect, fakeInterpolate);
  BF_Global(&el.E, 1, 0.1, 0.1, 0., s);  // a failed collection is not kept
  EXPECT_EQ(calls.Collections, 1);
}

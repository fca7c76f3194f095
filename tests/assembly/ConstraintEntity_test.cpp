// tests/assembly/ConstraintEntity_test.cpp
// 1.* the scan of a function space's constraints on an entity: the first applicable case wins,
//     an entity outside a case's group passes it, Assign values are taken at the node (for
//     each kind of node entity), also by the functions of the current element (X[], ...),
//     from-resolution cases register their resolution, bad constraint and quantity kinds are
//     errors, global quantities are scanned by region;
// 2.* links on a periodic unit square (tests/data/assembly/periodic-square.msh: the right side
//     x = 1 imaged onto the left side x = 0 by x - 1): node couples take the reference node's
//     coefficient, a self-link and a filtered node fall through to the next case, edge couples
//     carry the orientation of the image against the reference edge (one of the two edges is
//     reversed; the sign is checked against the coordinates), a perturbed node and a bad group
//     kind are errors, region links; couples are made again on a new time step or update only;
//     facet couples of two faces of a cube (periodic-faces.msh), one reversed;
// 3.* higher orders switched off by the mesh's adaptation orders;
// 4.* entries into Dofs: declared, linked values read through a solution, updated.
#include "ConstraintTestSupport.h"
#include "Legacy/LinAlgTest.h"
#include "assembly/Constraint.h"
#include "assembly/DofData.h"
#include "assembly/FormulationTreatment.h"
#include "assembly/QuantityOnElement.h"
#include "common/Malloc.h"
#include "geometry/Element.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/MeshTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

// The periodic square, its groups, one function space with two basis functions and one
// global quantity, and the constraint cases of a test (one Constraint row holds them all).
// The problem lists are put back by Test_Problem.
struct ConstraintSquare : testing::Test {
  Test_Problem P;
  GeoData G;
  Element E;
  BasisFunction BF[2];
  FunctionSpace FS;
  GrowList *Cases = nullptr;
  double SavedTime = 0., SavedTimeStep = 0., SavedX = 0., SavedY = 0., SavedZ = 0.;

  virtual const char *MeshName() { return "assembly/periodic-square.msh"; }
  void SetUp() override
  {
    ASSERT_EQ(Test_LoadMesh(&G, Test_DataPath(MeshName())), 0);
    Geo_SetCurrentGeoData(&G);
    memset(&E, 0, sizeof(E));
    E.GeoElement = Geo_GetGeoElement(0);
    memset(BF, 0, sizeof(BF));
    BF[0].Num = 1, BF[0].Order = 1.;
    BF[1].Num = 2, BF[1].Order = 2.;
    memset(&FS, 0, sizeof(FS));
    FS.Constraint = P.own(List_Create(8, 8, sizeof(SpaceConstraint)));
    Problem_S.Group = P.own(List_Create(32, 32, sizeof(Group)));
    Problem_S.Constraint = P.own(List_Create(1, 1, sizeof(Constraint)));
    Cases = P.own(List_Create(32, 32, sizeof(ConstraintCase)));  // never grown: cases stay put
    Constraint row = {(char *)"C", 0, Cases, nullptr};
    List_Add(Problem_S.Constraint, &row);
    SavedTime = Current.Time, SavedTimeStep = Current.TimeStep;
    SavedX = Current.x, SavedY = Current.y, SavedZ = Current.z;
    Current.NbrHar = 1;
  }
  void TearDown() override
  {
    freeCaches(&FS);
    for(int i = 0; i < List_Count(Problem_S.Group); i++) {
      Group *g = (Group *)List_ElementPtr(Problem_S.Group, i);
      List_Delete(g->InitialList);
      List_Delete(g->InitialSuppList);
      List_Delete(g->ExtendedList);
      List_Delete(g->ExtendedSuppList);
    }
    Geo_SetCurrentGeoData(nullptr);
    Geo_FreeGeoData(&G);
    Current.Time = SavedTime, Current.TimeStep = SavedTimeStep;
    Current.x = SavedX, Current.y = SavedY, Current.z = SavedZ;
    Current.NbrHar = 1;
  }
  static void freeCaches(FunctionSpace *F)
  {
    for(int i = 0; i < List_Count(F->Constraint); i++)
      Constraint_FreeLinkCache((SpaceConstraint *)List_ElementPtr(F->Constraint, i));
  }

  GrowList *ints(std::vector<int> v)
  {
    if(v.empty()) return nullptr;
    GrowList *l = List_Create(4, 4, sizeof(int));
    for(int x : v) List_Add(l, &x);
    return l;
  }
  int group(int Function, std::vector<int> Regions, std::vector<int> Supp = {})
  {
    Group g;
    memset(&g, 0, sizeof(g));
    g.Name = (char *)"G";
    g.Num = List_Count(Problem_S.Group);
    g.Type = GROUP_REGION;
    g.FunctionType = Function;
    g.InitialList = ints(Regions);
    g.InitialSuppList = ints(Supp);
    List_Add(Problem_S.Group, &g);
    return g.Num;
  }
  ConstraintCase *addCase(int Type)
  {
    ConstraintCase c;
    memset(&c, 0, sizeof(c));
    c.Type = Type;
    c.TimeFunctionIndex = -1;
    c.Case.Link = ConstraintLink{-1, -1, -1, -1, -1, -1, -1, -1};
    List_Add(Cases, &c);
    return (ConstraintCase *)List_ElementPtr(Cases, List_Count(Cases) - 1);
  }
  ConstraintCase *assign(int Type, int Value, int TimeFunction = -1)
  {
    ConstraintCase *c = addCase(Type);
    c->Case.ExpressionIndex = Value;
    c->TimeFunctionIndex = TimeFunction;
    return c;
  }
  ConstraintCase *link(int Type, int RegionRef, int Function, int Coef, int Filter = -1)
  {
    ConstraintCase *c = addCase(Type);
    c->Case.Link.RegionRefIndex = RegionRef;
    c->Case.Link.FunctionIndex = Function;
    c->Case.Link.CoefIndex = Coef;
    c->Case.Link.FilterIndex = Filter;
    return c;
  }
  void space(FunctionSpace *F, int QuantityType, int Ref, int EntityGroup, ConstraintCase *c)
  {
    SpaceConstraint s = {QuantityType, Ref, EntityGroup, c, -1, nullptr};
    List_Add(F->Constraint, &s);
  }
  void onBF(int Ref, int EntityGroup, ConstraintCase *c) { space(&FS, SPACECONSTRAINT_BASISFUNCTION, Ref, EntityGroup, c); }

  // The constraint of basis function b on node (or edge) Entity of element index Elem.
  QuantityEntry forEntity(int Entity, int b = 0, int Elem = 0, FunctionSpace *F = nullptr)
  {
    QuantityEntry q;
    memset(&q, 0x5a, sizeof(q));  // every field must be written
    q.Dof = nullptr;
    q.CodeEntity = Entity;
    q.NumEntityInElement = 0;  // the first group slot of a group entity
    q.CodeBasisFunction = BF[b].Num;
    q.BasisFunction = &BF[b];
    E.GeoElement = Geo_GetGeoElement(Elem);
    Constraint_ForEntity(F ? F : &FS, b, &E, &q);
    return q;
  }

  // Expressions.
  int constant(double d) { return P.expr({Test_Problem::constant(d)}); }
  static WholeQuantity cur(double *p)
  {
    WholeQuantity q = Test_Problem::currentX();
    q.Case.CurrentValue = p;
    return q;
  }
  static WholeQuantity op(BinaryValueOperation f)
  {
    WholeQuantity q;
    memset(&q, 0, sizeof(q));
    q.Type = WQ_BINARYOPERATOR;
    q.Case.Operator.Function = f;
    return q;
  }
  // Vector[$X + dx, $Y, $Z]
  int shift(double dx)
  {
    WholeQuantity Vec;
    memset(&Vec, 0, sizeof(Vec));
    Vec.Type = WQ_BUILTIN;
    EXPECT_EQ(Builtin_BindCall(Builtin_RowOfName("Vector"), 3, 0, nullptr, &Vec.Case.Function), 0);
    return P.expr({cur(&Current.x), Test_Problem::constant(dx), op(Cal_AddValue), cur(&Current.y),
                   cur(&Current.z), Vec});
  }
  // a + b, each a current value or (null) the constant c
  int sum(double *a, double *b, double c = 0.)
  {
    return P.expr({cur(a), b ? cur(b) : Test_Problem::constant(c), op(Cal_AddValue)});
  }

  MeshNode *node(int n) { return Geo_FindMeshNodeByNumber(n); }
  // The left node at the height of right node n (found from the coordinates).
  int leftOf(int n)
  {
    for(int m : {1, 4, 7})
      if(std::fabs(node(m)->y - node(n)->y) < 1e-12) return m;
    return -1;
  }
};

TEST_F(ConstraintSquare, ScanTakesTheFirstApplicableCase)
{
  int Bottom = group(GEO_GF_NODESOF, {13}), Right = group(GEO_GF_NODESOF, {12});
  int Left = group(GEO_GF_NODESOF, {11}), All = group(GEO_GF_NODESOF, {});
  int XplusY = sum(&Current.x, &Current.y), tf = constant(0.);
  P.resolution("Thermal");
  onBF(0, Bottom, assign(CONSTRAINT_ASSIGN, constant(7.)));
  onBF(0, Right, assign(CONSTRAINT_ASSIGN, XplusY, tf));
  ConstraintCase *fromRes = addCase(CONSTRAINT_ASSIGNFROMRESOLUTION);
  fromRes->Case.ResolutionName = (char *)"Thermal";
  fromRes->TimeFunctionIndex = 3;
  onBF(1, Left, fromRes);
  onBF(1, All, assign(CONSTRAINT_INIT, constant(-2.)));
  // A global-quantity constraint of the same index does not apply to basis function 0.
  space(&FS, SPACECONSTRAINT_GLOBALQUANTITY, 0, All, assign(CONSTRAINT_ASSIGN, constant(99.)));

  GrowList *SavedPre = Treatment_PreResolutions;
  Treatment_PreResolutions = P.own(List_Create(2, 2, sizeof(int)));
  struct Case {
    const char *Name;
    int Entity, b, Kind, TimeFunction;
    double Value;
  } cases[] = {
      {"1.bottom-and-right: the first wins", 3, 0, CONSTRAINT_ASSIGN, -1, 7.},
      {"1.right: value at the node", 9, 0, CONSTRAINT_ASSIGN, tf, 1.5},
      {"1.right: the other node", 6, 0, CONSTRAINT_ASSIGN, tf, 2.},
      {"1.interior: none", 5, 0, 0, -1, 0.},
      {"1.left: from a resolution", 4, 1, CONSTRAINT_ASSIGNFROMRESOLUTION, 3, 0.},
      {"1.interior: initial value", 5, 1, CONSTRAINT_INIT, -1, -2.},
  };
  for(const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(k.Entity, k.b); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(q.Constraint, k.Kind);
    EXPECT_EQ(q.ConstraintIndex, k.Kind ? 0 : -1);
    EXPECT_EQ(q.TimeFunctionIndex, k.TimeFunction);
    EXPECT_EQ(q.Value[0], k.Value);
    EXPECT_EQ(q.Value[1], 0.);
    if(k.Kind == CONSTRAINT_ASSIGN && k.Entity != 3) {
      EXPECT_EQ(Current.x, node(k.Entity)->x) << "the point is on the node";
      EXPECT_EQ(Current.y, node(k.Entity)->y);
      EXPECT_EQ(Current.NumEntity, k.Entity);
    }
  }
  ASSERT_EQ(List_Count(Treatment_PreResolutions), 1);
  EXPECT_EQ(*(int *)List_ElementPtr(Treatment_PreResolutions, 0), 0);
  Treatment_PreResolutions = SavedPre;
}

// The value of a node entity is taken at its node, whatever kind of group names it.
TEST_F(ConstraintSquare, ValuesOfNodeEntitiesAtTheirNode)
{
  int XplusY = sum(&Current.x, &Current.y);
  // element 0 (nodes 1 2 5) holds one group slot: its second node
  E.NbrGroupsOfEntities = 1;
  E.GroupsOfEntities[0].NbrEntities = 1;
  E.GroupsOfEntities[0].NumEntities[0] = 2;
  struct Case {
    const char *Name;
    int Function, Region, Entity, Node;
  } cases[] = {
      {"1.nodes-of", GEO_GF_NODESOF, 12, 9, 9},
      {"1.groups-of-edges-on-nodes-of", GEO_GF_GROUPSOFEDGESONNODESOF, 12, 9, 9},
      {"1.groups-of-nodes-of", GEO_GF_GROUPSOFNODESOF, 13, 13, 2},
  };
  for(const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    FunctionSpace F;
    memset(&F, 0, sizeof(F));
    F.Constraint = P.own(List_Create(1, 1, sizeof(SpaceConstraint)));
    space(&F, SPACECONSTRAINT_BASISFUNCTION, 0, group(k.Function, {k.Region}),
          assign(CONSTRAINT_ASSIGN, XplusY));
    Current.x = Current.y = -7.;
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(k.Entity, 0, 0, &F); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(q.Constraint, CONSTRAINT_ASSIGN);
    EXPECT_EQ(q.Value[0], node(k.Node)->x + node(k.Node)->y);
    EXPECT_EQ(Current.NumEntity, k.Node);
  }
}

TEST_F(ConstraintSquare, BadKindsAreErrors)
{
  int All = group(GEO_GF_NODESOF, {});
  struct Case {
    const char *Name;
    int QuantityType, Type;
    const char *Message;
  } cases[] = {
      {"1.network-case", SPACECONSTRAINT_BASISFUNCTION, CONSTRAINT_NETWORK, "Unknown type of Constraint"},
      {"1.unknown-case", SPACECONSTRAINT_BASISFUNCTION, 42, "Unknown type of Constraint"},
      {"1.unknown-quantity", 3, CONSTRAINT_ASSIGN, "Unknown type of Quantity in Constraint of type Fixed"},
  };
  for(const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    FunctionSpace F;
    memset(&F, 0, sizeof(F));
    F.Constraint = P.own(List_Create(1, 1, sizeof(SpaceConstraint)));
    ConstraintCase *c = assign(CONSTRAINT_ASSIGN, constant(1.));
    c->Type = k.Type;
    space(&F, k.QuantityType, 0, All, c);
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(5, 0, 0, &F); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(k.Message), std::string::npos) << o.err;
    EXPECT_EQ(q.Constraint, 0) << "left unconstrained";
  }
}

TEST_F(ConstraintSquare, GlobalQuantitiesByRegion)
{
  int Right = group(GEO_GF_REGION, {12});
  onBF(0, Right, assign(CONSTRAINT_ASSIGN, constant(1.)));  // a basis function's: not this
  space(&FS, SPACECONSTRAINT_GLOBALQUANTITY, 0, Right, assign(CONSTRAINT_ASSIGN, constant(4.)));
  QuantityEntry q;
  memset(&q, 0x5a, sizeof(q));
  Constraint_ForGlobalQuantity(&FS, 0, 12, &q);
  EXPECT_EQ(q.Constraint, CONSTRAINT_ASSIGN);
  EXPECT_EQ(q.Value[0], 4.);
  Constraint_ForGlobalQuantity(&FS, 0, 11, &q);
  EXPECT_EQ(q.Constraint, 0);
  Constraint_ForGlobalQuantity(&FS, 1, 12, &q);
  EXPECT_EQ(q.Constraint, 0) << "another global quantity";
}

TEST_F(ConstraintSquare, NodeLinksTakeTheReferenceCoefficient)
{
  int Right = group(GEO_GF_NODESOF, {12}), LeftRegion = group(GEO_GF_REGION, {11});
  onBF(0, Right, link(CONSTRAINT_LINK, LeftRegion, shift(-1.), sum(&Current.y, nullptr, 2.)));
  for(int n : {3, 9, 6}) {
    SCOPED_TRACE(n);
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(n); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(q.Constraint, CONSTRAINT_LINK);
    EXPECT_EQ(q.CodeEntity_Link, leftOf(n));
    EXPECT_DOUBLE_EQ(q.Coef, node(leftOf(n))->y + 2.);
    EXPECT_EQ(q.Coef2, 0.);
  }
  EXPECT_EQ(forEntity(4).Constraint, 0) << "the reference side is not linked";
}

// A built-in of no argument as a term (X[], Vector[...] of the three terms before it).
static WholeQuantity builtin(const char *Name, int NbrArguments)
{
  WholeQuantity q;
  memset(&q, 0, sizeof(q));
  q.Type = WQ_BUILTIN;
  EXPECT_EQ(Builtin_BindCall(Builtin_RowOfName(Name), NbrArguments, 0, nullptr, &q.Case.Function), 0) << Name;
  return q;
}

// X[] and the other functions of the current element read the node, not the point the element
// last left: an Assign X[] + Y[] on the element's own nodes, and the mapping
// Vector[X[] - 1, Y[], Z[]] of a node link, whose nodes are walked by number.
TEST_F(ConstraintSquare, ElementFunctionsReadTheNode)
{
  EvaluationState saved = Current;
  const GeoElement *g = Geo_GetGeoElement(0);
  E.GeoElement = Geo_GetGeoElement(0);
  E.Num = g->Num, E.Type = g->Type, E.Region = g->Region;
  E.NumLastElementForNodesCoordinates = -1;
  Current.Element = &E;
  int XplusY = P.expr({builtin("X", 0), builtin("Y", 0), op(Cal_AddValue)});
  FunctionSpace F;
  memset(&F, 0, sizeof(F));
  F.Constraint = P.own(List_Create(1, 1, sizeof(SpaceConstraint)));
  space(&F, SPACECONSTRAINT_BASISFUNCTION, 0, group(GEO_GF_NODESOF, {}), assign(CONSTRAINT_ASSIGN, XplusY));
  for(int k = 0; k < g->NbrNodes; k++) {
    int n = g->NumNodes[k];
    SCOPED_TRACE(n);
    Current.u = Current.v = 0.3, Current.w = 0.;  // another point of the element
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(n, 0, 0, &F); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(q.Constraint, CONSTRAINT_ASSIGN);
    EXPECT_NEAR(q.Value[0], node(n)->x + node(n)->y, 1e-15);
  }
  int Right = group(GEO_GF_NODESOF, {12}), LeftRegion = group(GEO_GF_REGION, {11});
  int map = P.expr({builtin("X", 0), Test_Problem::constant(-1.), op(Cal_AddValue), builtin("Y", 0),
                    builtin("Z", 0), builtin("Vector", 3)});
  onBF(0, Right, link(CONSTRAINT_LINK, LeftRegion, map, -1));
  for(int n : {3, 9, 6}) {
    SCOPED_TRACE(n);
    Current.u = Current.v = 0.3;
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(n); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(q.Constraint, CONSTRAINT_LINK);
    EXPECT_EQ(q.CodeEntity_Link, leftOf(n));
    EXPECT_EQ(Current.Element, &E);
  }
  Current = saved;
}

TEST_F(ConstraintSquare, ComplexLinkCoefficient)
{
  int Right = group(GEO_GF_NODESOF, {12}), LeftRegion = group(GEO_GF_REGION, {11});
  onBF(0, Right, link(CONSTRAINT_LINKCPLX, LeftRegion, shift(-1.), P.complex(2., 3.)));
  Current.NbrHar = 2;
  QuantityEntry q;
  Test_Output o = Test_Capture([&] { q = forEntity(9); });
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_EQ(q.Constraint, CONSTRAINT_LINKCPLX);
  EXPECT_EQ(q.CodeEntity_Link, 4);
  EXPECT_EQ(q.Coef, 2.);
  EXPECT_EQ(q.Coef2, 3.);
}

// The identity maps every node onto itself (dropped); the filter $Y drops the y = 0 nodes
// (no couple); both fall through to the Assign that follows.
TEST_F(ConstraintSquare, SelfLinksAndFilteredNodesFallThrough)
{
  int Right = group(GEO_GF_NODESOF, {12});
  int RightRegion = group(GEO_GF_REGION, {12}), LeftRegion = group(GEO_GF_REGION, {11});
  onBF(0, Right, link(CONSTRAINT_LINK, RightRegion, shift(0.), constant(1.)));
  int Y = P.expr({cur(&Current.y)});
  onBF(0, Right, link(CONSTRAINT_LINK, LeftRegion, shift(-1.), constant(1.), Y));
  onBF(0, Right, assign(CONSTRAINT_ASSIGN, constant(5.)));
  QuantityEntry q;
  Test_Output o = Test_Capture([&] { q = forEntity(9); });
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_EQ(q.Constraint, CONSTRAINT_LINK);
  EXPECT_EQ(q.CodeEntity_Link, 4);
  o = Test_Capture([&] { q = forEntity(3); });
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_EQ(q.Constraint, CONSTRAINT_ASSIGN);
  EXPECT_EQ(q.Value[0], 5.);
}

// The edge couples of the two sides: right edge (3, 9) runs up like its reference (1, 4);
// right edge (6, 9), low to high node number, runs down against (4, 7): negated.
TEST_F(ConstraintSquare, EdgeLinksFollowOrientation)
{
  int RightEdges = group(GEO_GF_EDGESOF, {12}), LeftRegion = group(GEO_GF_REGION, {11});
  onBF(0, RightEdges, link(CONSTRAINT_LINK, LeftRegion, shift(-1.), constant(2.)));
  // line elements 9, 10 (left) and 11, 12 (right) at positions 8 .. 11; an edge runs from
  // its lower to its higher node number
  struct Side {
    int Edge, Lo, Hi;
  };
  auto sideOf = [&](int i) {
    GeoElement *e = Geo_GetGeoElement(i);
    EXPECT_EQ(Geo_NumberElementEdges(e), 0);
    int a = std::min(e->NumNodes[0], e->NumNodes[1]), b = std::max(e->NumNodes[0], e->NumNodes[1]);
    return Side{std::abs(e->NumEdges[0]), a, b};
  };
  Side Left[2] = {sideOf(8), sideOf(9)};
  int Seen = 0;
  for(int i : {10, 11}) {
    Side r = sideOf(i);
    double Lo = std::min(node(r.Lo)->y, node(r.Hi)->y);
    const Side &l = std::fabs(std::min(node(Left[0].Lo)->y, node(Left[0].Hi)->y) - Lo) < 1e-12 ? Left[0] : Left[1];
    double Sign = (node(r.Hi)->y - node(r.Lo)->y) * (node(l.Hi)->y - node(l.Lo)->y) > 0 ? 1. : -1.;
    Seen += Sign < 0;
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(r.Edge, 0, i); });
    SCOPED_TRACE(o.err);
    EXPECT_EQ(o.errors, 0);
    EXPECT_EQ(q.Constraint, CONSTRAINT_LINK);
    EXPECT_EQ(q.CodeEntity_Link, l.Edge);
    EXPECT_EQ(q.Coef, 2. * Sign);
  }
  EXPECT_EQ(Seen, 1) << "the fixture has one reversed edge";
}

// Two faces of the unit cube, x = 0 (region 21: triangles 1-2-3, 1-3-4) and x = 1 (region 22:
// 5-8-6, 5-6-7, the images of the first by x - 1 being 1-2-3 and 1-3-4).
struct ConstraintFaces : ConstraintSquare {
  const char *MeshName() override { return "assembly/periodic-faces.msh"; }
  // x component of the normal of a triangle taken in ascending node order
  double normalX(const GeoElement *e)
  {
    int n[3] = {e->NumNodes[0], e->NumNodes[1], e->NumNodes[2]};
    std::sort(n, n + 3);
    MeshNode *a = node(n[0]), *b = node(n[1]), *c = node(n[2]);
    return (b->y - a->y) * (c->z - a->z) - (b->z - a->z) * (c->y - a->y);
  }
};

TEST_F(ConstraintFaces, FacetLinksFollowOrientation)
{
  int RightFacets = group(GEO_GF_FACETSOF, {22}), LeftRegion = group(GEO_GF_REGION, {21});
  onBF(0, RightFacets, link(CONSTRAINT_LINK, LeftRegion, shift(-1.), constant(2.)));
  for(int i = 0; i < 4; i++) ASSERT_EQ(Geo_NumberElementFacets(Geo_GetGeoElement(i)), 0);
  int Seen = 0;
  for(int i : {2, 3}) {
    GeoElement *r = Geo_GetGeoElement(i);
    // the reference triangle is the left one holding the images (y, z kept) of r's nodes
    GeoElement *l = nullptr;
    for(int k : {0, 1}) {
      GeoElement *c = Geo_GetGeoElement(k);
      int Matches = 0;
      for(int a = 0; a < 3; a++)
        for(int b = 0; b < 3; b++)
          Matches += node(r->NumNodes[a])->y == node(c->NumNodes[b])->y &&
                     node(r->NumNodes[a])->z == node(c->NumNodes[b])->z;
      if(Matches == 3) l = c;
    }
    ASSERT_TRUE(l);
    double Sign = normalX(r) * normalX(l) > 0 ? 1. : -1.;
    Seen += Sign < 0;
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(std::abs(r->NumFacets[0]), 0, i); });
    SCOPED_TRACE(o.err);
    EXPECT_EQ(o.errors, 0);
    EXPECT_EQ(q.Constraint, CONSTRAINT_LINK);
    EXPECT_EQ(q.CodeEntity_Link, std::abs(l->NumFacets[0]));
    EXPECT_EQ(q.Coef, 2. * Sign);
  }
  EXPECT_EQ(Seen, 1) << "the fixture has one reversed facet";
}

TEST_F(ConstraintSquare, LinkErrors)
{
  int LeftRegion = group(GEO_GF_REGION, {11});
  {
    SCOPED_TRACE("2.perturbed-node");
    int Right = group(GEO_GF_NODESOF, {12});
    onBF(0, Right, link(CONSTRAINT_LINK, LeftRegion, shift(-1.), constant(1.)));
    int n = 9;
    double y = 0.501;
    ASSERT_EQ(Geo_SetYOfNodeList(1, &n, &y), 0);
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(6); });
    EXPECT_EQ(o.errors, 1);
    char Line[200];
    snprintf(Line, sizeof(Line), "Constraint Link: bad correspondance of Nodes (9, 4) (%e %e %e), TOL=%g",
             0., std::fabs(0.501 - 0.5), 0., 1e-8 * G.CharacteristicLength);
    EXPECT_NE(o.err.find(Line), std::string::npos) << o.err;
    EXPECT_EQ(q.Constraint, 0);
    // The failure is kept: no second message for the next entity of the same case.
    o = Test_Capture([&] { q = forEntity(3); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(q.Constraint, 0);
    freeCaches(&FS);
    List_Clear(FS.Constraint);
  }
  struct Case {
    const char *Name;
    int Function;
    std::vector<int> Regions;
    const char *Message;
  } cases[] = {
      {"2.volumes", GEO_GF_VOLUMESOF, {1}, "Bad function type for Constraint Link: 5"},
      {"2.two-regions", GEO_GF_REGION, {12, 13}, "More than one region for link type constraint"},
  };
  for(const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    FunctionSpace F;
    memset(&F, 0, sizeof(F));
    F.Constraint = P.own(List_Create(1, 1, sizeof(SpaceConstraint)));
    space(&F, SPACECONSTRAINT_BASISFUNCTION, 0, group(k.Function, k.Regions),
          link(CONSTRAINT_LINK, LeftRegion, -1, -1));
    QuantityEntry q;
    Test_Output o = Test_Capture([&] { q = forEntity(k.Function == GEO_GF_REGION ? 12 : 1, 0, 0, &F); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(k.Message), std::string::npos) << o.err;
    EXPECT_EQ(q.Constraint, 0);
    freeCaches(&F);
  }
}

TEST_F(ConstraintSquare, RegionLinks)
{
  int Right = group(GEO_GF_REGION, {12}), LeftRegion = group(GEO_GF_REGION, {11});
  space(&FS, SPACECONSTRAINT_GLOBALQUANTITY, 0, Right, link(CONSTRAINT_LINK, LeftRegion, -1, constant(3.)));
  QuantityEntry q;
  Constraint_ForGlobalQuantity(&FS, 0, 12, &q);
  EXPECT_EQ(q.Constraint, CONSTRAINT_LINK);
  EXPECT_EQ(q.CodeEntity_Link, 11);
  EXPECT_EQ(q.Coef, 3.);
}

// Coefficient $Time: the couples are kept while the time step and update count stay.
TEST_F(ConstraintSquare, CouplesAreMadeAgainOnANewStepOrUpdate)
{
  int Right = group(GEO_GF_NODESOF, {12}), LeftRegion = group(GEO_GF_REGION, {11});
  onBF(0, Right, link(CONSTRAINT_LINK, LeftRegion, shift(-1.), P.expr({cur(&Current.Time)})));
  struct Step {
    const char *Name;
    double TimeStep, Time;
    bool NewUpdate;
    double Coef;
  } steps[] = {
      {"2.first", 1, 1., false, 1.},
      {"2.same-step", 1, 2., false, 1.},
      {"2.new-step", 2, 2., false, 2.},
      {"2.update", 2, 3., true, 3.},
  };
  for(const Step &s : steps) {
    SCOPED_TRACE(s.Name);
    Current.TimeStep = s.TimeStep;
    Current.Time = s.Time;
    if(s.NewUpdate) Constraint_NewUpdate();
    QuantityEntry q;
    Test_Capture([&] { q = forEntity(9); });
    EXPECT_EQ(q.Coef, s.Coef);
  }
}

TEST_F(ConstraintSquare, AdaptationOrdersSwitchHigherOrdersOff)
{
  int Right = group(GEO_GF_NODESOF, {12}), LeftRegion = group(GEO_GF_REGION, {11});
  onBF(1, Right, link(CONSTRAINT_LINK, LeftRegion, shift(-1.), constant(1.)));
  size_t n = (size_t)Geo_GetNbrGeoElements() + 2;
  G.P = (double *)Malloc(n * sizeof(double));
  for(size_t i = 0; i < n; i++) G.P[i] = -1.;
  G.P[1] = 1.;  // element at position 0
  G.P[3] = 1.;  // element at position 2, which holds right node 9
  struct Case {
    const char *Name;
    int Entity, b, Elem, Kind;
  } cases[] = {
      {"3.order-2-on-order-1-element", 5, 1, 0, CONSTRAINT_ASSIGN},
      {"3.order-1-kept", 5, 0, 0, 0},
      {"3.no-order-given", 5, 1, 1, 0},
      {"3.overrides-a-link", 9, 1, 2, CONSTRAINT_ASSIGN},
      {"3.link-elsewhere", 9, 1, 3, CONSTRAINT_LINK},
  };
  for(const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    QuantityEntry q;
    Test_Capture([&] { q = forEntity(k.Entity, k.b, k.Elem); });
    EXPECT_EQ(q.Constraint, k.Kind);
    if(k.Kind == CONSTRAINT_ASSIGN) {
      EXPECT_EQ(q.Value[0], 0.);
      EXPECT_EQ(q.Value[1], 0.);
      EXPECT_EQ(q.TimeFunctionIndex, -1);
    }
  }
}

// Bottom nodes fixed to $Time, right nodes linked to the left ones with $Time + $Y; the
// linked values follow the unknowns of the solution, before and after an update.
TEST_F(ConstraintSquare, EntriesBecomeDofsAndAreUpdated)
{
  int Bottom = group(GEO_GF_NODESOF, {13}), Right = group(GEO_GF_NODESOF, {12});
  int LeftRegion = group(GEO_GF_REGION, {11});
  onBF(0, Bottom, assign(CONSTRAINT_ASSIGN, P.expr({cur(&Current.Time)})));
  onBF(0, Right, link(CONSTRAINT_LINK, LeftRegion, shift(-1.), sum(&Current.Time, &Current.y)));
  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  Dof_SetCurrentDofData(&D);
  Current.DofData = &D;
  Current.TimeStep = 1, Current.Time = 1.;
  Test_Output o = Test_Capture([&] {
    for(int n = 1; n <= 9; n++) {
      QuantityEntry q = forEntity(n);
      Constraint_DeclareDof(&q, BF[0].Num, 1, 0);
    }
  });
  EXPECT_EQ(o.errors, 0) << o.err;
  Dof_EnumerateUnknowns();
  ASSERT_EQ(Dof_TreeToSortedList(&D), 0);
  EXPECT_EQ(D.NbrAnyDof, 9);
  ASSERT_EQ(D.NbrDof, 4);  // nodes 4, 5, 7, 8 in key order
  std::map<int, double> x = {{4, 10.}, {5, 20.}, {7, 30.}, {8, 40.}};
  D.Solutions = List_Create(1, 1, sizeof(Solution));
  Solution s = {};
  s.SolutionExist = 1;
  Test_MakeVector(&s.x, {10., 20., 30., 40.});
  List_Add(D.Solutions, &s);
  D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, 0);
  auto check = [&](double T) {
    for(int n = 1; n <= 9; n++) {
      SCOPED_TRACE(n);
      Dof *d = Dof_LookupDof(&D, BF[0].Num, n, 0);
      ASSERT_TRUE(d);
      double Expected = x.count(n) ? x[n] : node(n)->y == 0. ? T : (T + node(n)->y) * x[leftOf(n)];
      EXPECT_DOUBLE_EQ(Dof_GetRealDofValue(&D, d), Expected);
    }
  };
  check(1.);
  Current.TimeStep = 2, Current.Time = 4.;
  o = Test_Capture([&] {
    for(int n = 1; n <= 9; n++) {
      QuantityEntry q = forEntity(n);
      q.Dof = Dof_LookupDof(&D, BF[0].Num, n, 0);
      Constraint_UpdateDof(&q, 1);
    }
  });
  EXPECT_EQ(o.errors, 0) << o.err;
  ASSERT_EQ(Dof_ResolveLinkReferences(&D), 0);
  check(4.);
  Current.DofData = nullptr;
  Dof_SetCurrentDofData(nullptr);
  Dof_FreeDofData(&D);
}

// assembly/ConstraintLinkCouples.cpp: the couple list of one link constraint of a function
// space, made from the mesh by the kind of its entity group (regions, nodes, edges, facets)
// and kept with the time step and update count it was made for.
// State:   reads Problem_S.Group, the current mesh, Current.TimeStep; owns the LinkCache that
//          hangs from SpaceConstraint.ActiveData of a link constraint.
// Errors:  "Bad function type for Constraint Link: %d", "Constraint Link: strange...", the
//          couple builders' messages (ConstraintLink.h); the cache then holds no couples.
#include "Constraint.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// The couples of one link constraint and the state they were made for. A failed build is
// kept as well (Couples null), so that an error is not repeated for every entity.
struct LinkCache {
  double TimeStep;
  int Update;
  GrowList *Couples;
};

static int UpdateCount = 0;  // raised by Constraint_NewUpdate

void Constraint_NewUpdate() { UpdateCount++; }

static Group *groupAt(int Index)
{
  if(Index < 0 || !Problem_S.Group || Index >= List_Count(Problem_S.Group)) return nullptr;
  return (Group *)List_ElementPtr(Problem_S.Group, Index);
}

static bool inRegions(GrowList *Regions, int Region)
{
  if(!Regions) return true;  // All
  int n = List_Count(Regions);
  const int *r = n ? (const int *)List_ElementPtr(Regions, 0) : nullptr;
  return std::find(r, r + n, Region) != r + n;
}

static bool inSorted(const std::vector<int> &v, int x)
{
  return std::binary_search(v.begin(), v.end(), x);
}

// The distinct entity numbers (Type 2 nodes, 3 edges, 4 facets) of the elements of Regions
// (null: every region), ascending.
static int entitiesOf(GrowList *Regions, int Type, std::vector<int> &Out)
{
  Out.clear();
  GrowList *all = nullptr, *list = nullptr;
  if(!Regions) {  // All: every region of the mesh
    all = List_Create(8, 8, sizeof(int));
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
      int r = Geo_GetGeoElement(i)->Region;
      if(List_FindIndexLinear(all, &r, Cmp_IntValue) < 0) List_Add(all, &r);
    }
    Regions = all;
  }
  int rc = Generate_GroupEntityList(Regions, &list, Type);
  if(!rc && list) {
    int n = List_Count(list);
    const int *v = n ? (const int *)List_ElementPtr(list, 0) : nullptr;
    Out.assign(v, v + n);
  }
  List_Delete(list);
  List_Delete(all);
  return rc;
}

// Entities of Regions minus those of Excluded (null: nothing excluded), as a new int list.
static GrowList *entityListWithout(GrowList *Regions, GrowList *Excluded, int Type, int *rc)
{
  std::vector<int> in, out, kept;
  *rc = entitiesOf(Regions, Type, in);
  if(!*rc && Excluded) *rc = entitiesOf(Excluded, Type, out);
  if(*rc) return nullptr;
  for(int x : in)
    if(!Excluded || !inSorted(out, x)) kept.push_back(x);
  GrowList *l = List_Create(std::max<int>(1, (int)kept.size()), 10, sizeof(int));
  for(int x : kept) List_Add(l, &x);
  return l;
}

// The node couples of a case: the nodes of the region (less the excluded group's when
// Exclude is set) imaged by the mapping function (the second one with Second), paired with
// the nodes of the reference region (less SubRegionRef's when Exclude is set).
static GrowList *nodeCouples(ConstraintCase *Case, Group *G, int Second, int Exclude)
{
  Group *Ref = groupAt(Case->Case.Link.RegionRefIndex);
  Group *RefExcl = groupAt(Case->Case.Link.SubRegionRefIndex);
  int rc;
  GrowList *Excluded = Exclude ? G->InitialSuppList : nullptr;
  GrowList *Nodes = entityListWithout(G->InitialList, Excluded, 2, &rc);
  if(rc) return nullptr;
  GrowList *RefNodes = nullptr;
  if(Ref)
    RefNodes = entityListWithout(Ref->InitialList,
                                 Exclude && RefExcl ? RefExcl->InitialList : nullptr, 2, &rc);
  GrowList *Images = nullptr, *Refs = nullptr, *Couples = nullptr;
  double Tol;
  if(!rc && !Constraint_LinkNodeLists(Case, Second, Nodes, RefNodes, &Images, &Refs, &Tol)) {
    int n = List_Count(Images), nRef = List_Count(Refs);
    Constraint_NodeCouples(n ? (LinkNode *)List_ElementPtr(Images, 0) : nullptr, n,
                           nRef ? (LinkNode *)List_ElementPtr(Refs, 0) : nullptr, nRef, Tol,
                           &Couples);
  }
  List_Delete(Nodes);
  List_Delete(RefNodes);
  List_Delete(Images);
  List_Delete(Refs);
  return Couples;
}

// The edges (Type 3: LinkEdge) or triangular facets (Type 4: LinkFacet) of the elements of
// Regions (null: all) that are not entities of Excluded, each once, by ascending number.
static int edgesOrFacetsOf(GrowList *Regions, GrowList *Excluded, int Type,
                           std::vector<LinkEdge> &Edges, std::vector<LinkFacet> &Facets)
{
  std::vector<int> out;
  if(Excluded && entitiesOf(Excluded, Type, out)) return -1;
  Edges.clear();
  Facets.clear();
  Edges.reserve(Geo_GetNbrGeoElements());
  Facets.reserve(Geo_GetNbrGeoElements());
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(!inRegions(Regions, e->Region)) continue;
    if(Type == 3 && !e->NumEdges && Geo_NumberElementEdges(e)) return -1;
    if(Type == 4 && !e->NumFacets && Geo_NumberElementFacets(e)) return -1;
    int n = Type == 3 ? e->NbrEdges : e->NbrFacets;
    for(int j = 0; j < n; j++) {
      int Num = std::abs(Type == 3 ? e->NumEdges[j] : e->NumFacets[j]);
      if(Excluded && inSorted(out, Num)) continue;
      const int *Row = Type == 3 ? Geo_LocalNodesOfEdge(e, j) : Geo_LocalNodesOfFacet(e, j);
      if(!Row) return -1;
      if(Type == 3) {
        LinkEdge k = {Num, e->NumNodes[std::abs(Row[0]) - 1], e->NumNodes[std::abs(Row[1]) - 1]};
        Edges.push_back(k);
      }
      else {
        if(Row[3] != 0) {  // a quadrangular facet has no triangle couple
          Msg_Error("Constraint Link: strange...");
          return -1;
        }
        LinkFacet k = {Num, {e->NumNodes[std::abs(Row[0]) - 1], e->NumNodes[std::abs(Row[1]) - 1],
                             e->NumNodes[std::abs(Row[2]) - 1]}};
        Facets.push_back(k);
      }
    }
  }
  auto byNum = [](const auto &a, const auto &b) { return a.Num < b.Num; };
  auto sameNum = [](const auto &a, const auto &b) { return a.Num == b.Num; };
  std::sort(Edges.begin(), Edges.end(), byNum);
  Edges.erase(std::unique(Edges.begin(), Edges.end(), sameNum), Edges.end());
  std::sort(Facets.begin(), Facets.end(), byNum);
  Facets.erase(std::unique(Facets.begin(), Facets.end(), sameNum), Facets.end());
  return 0;
}

// The number of entities of the entity group itself (its extended list less its
// supplementary list); the listing from the elements must find the same.
static int groupEntityCount(Group *G)
{
  if(((G->InitialList && !G->ExtendedList) || (G->InitialSuppList && !G->ExtendedSuppList)) &&
     Generate_ExtendedGroup(G))
    return -1;
  std::vector<int> all, out;
  if(!G->InitialList) {
    if(entitiesOf(nullptr, G->FunctionType == GEO_GF_EDGESOF ? 3 : 4, all)) return -1;
  }
  else {
    int n = List_Count(G->ExtendedList);
    const int *v = n ? (const int *)List_ElementPtr(G->ExtendedList, 0) : nullptr;
    all.assign(v, v + n);
  }
  if(G->InitialSuppList) {
    int n = List_Count(G->ExtendedSuppList);
    const int *v = n ? (const int *)List_ElementPtr(G->ExtendedSuppList, 0) : nullptr;
    out.assign(v, v + n);
  }
  int Count = 0;
  for(int x : all) Count += !inSorted(out, x);
  return Count;
}

// Edge or facet couples: node couples of all the nodes of both regions (the exclusions
// apply to the edges and facets themselves), then the entity couples through them.
static GrowList *edgeOrFacetCouples(ConstraintCase *Case, Group *G, int Type)
{
  Group *Ref = groupAt(Case->Case.Link.RegionRefIndex);
  Group *RefExcl = groupAt(Case->Case.Link.SubRegionRefIndex);
  GrowList *Nodes = nodeCouples(Case, G, 0, 0);
  if(!Nodes) return nullptr;
  GrowList *Fallback = nullptr, *Couples = nullptr;
  if(Case->Case.Link.FunctionIndex2 >= 0 && !(Fallback = nodeCouples(Case, G, 1, 0))) {
    List_Delete(Nodes);
    return nullptr;
  }
  std::vector<LinkEdge> Edges, RefEdges;
  std::vector<LinkFacet> Facets, RefFacets;
  int Expected = -1;
  if(!edgesOrFacetsOf(G->InitialList, G->InitialSuppList, Type, Edges, Facets) &&
     (Expected = groupEntityCount(G)) >= 0) {
    int Found = Type == 3 ? (int)Edges.size() : (int)Facets.size();
    if(Found != Expected)
      Msg_Error("Constraint Link: strange...");
    else if(!edgesOrFacetsOf(Ref ? Ref->InitialList : nullptr,
                             RefExcl ? RefExcl->InitialList : nullptr, Type, RefEdges, RefFacets)) {
      if(!Ref) RefEdges.clear(), RefFacets.clear();  // no reference region: nothing to pair with
      if(Type == 3)
        Constraint_EdgeCouples(Edges.data(), (int)Edges.size(), RefEdges.data(),
                               (int)RefEdges.size(), Nodes, Fallback, &Couples);
      else
        Constraint_FacetCouples(Facets.data(), (int)Facets.size(), RefFacets.data(),
                                (int)RefFacets.size(), Nodes, Fallback, &Couples);
    }
  }
  List_Delete(Nodes);
  List_Delete(Fallback);
  return Couples;
}

// The one couple of a link by regions, with the coefficient evaluated once here.
static GrowList *regionCouple(ConstraintCase *Case, Group *G)
{
  Group *Ref = groupAt(Case->Case.Link.RegionRefIndex);
  double Coef = 1., Coef2 = 0.;
  if(Case->Case.Link.CoefIndex >= 0) {
    Value v;
    Cal_ExpressionAtPointByIndex(Case->Case.Link.CoefIndex, nullptr, 0., 0., 0., &v);
    Coef = v.Val[0];
    Coef2 = Current.NbrHar > 1 ? v.Val[MAX_DIM] : 0.;
  }
  GrowList *R = G->InitialList, *RR = Ref ? Ref->InitialList : nullptr;
  GrowList *Couples = nullptr;
  Constraint_RegionCouple(List_Count(R), List_Count(R) ? (int *)List_ElementPtr(R, 0) : nullptr,
                          List_Count(RR), List_Count(RR) ? (int *)List_ElementPtr(RR, 0) : nullptr,
                          Coef, Coef2, &Couples);
  return Couples;
}

// The link driver: the couples by the function kind of the constraint's entity group.
static GrowList *generateCouples(SpaceConstraint *SC)
{
  Msg_Debug("C o n s t r a i n t   ( L i n k )");
  Group *G = groupAt(SC->EntityIndex);
  ConstraintCase *Case = SC->ConstraintCase;
  int Type = G ? G->FunctionType : -1;
  switch(Type) {
  case GEO_GF_REGION: return regionCouple(Case, G);
  case GEO_GF_NODESOF: return nodeCouples(Case, G, 0, 1);
  case GEO_GF_EDGESOF: return edgeOrFacetCouples(Case, G, 3);
  case GEO_GF_FACETSOF: return edgeOrFacetCouples(Case, G, 4);
  default:
    Msg_Error("Bad function type for Constraint Link: %d", Type);
    return nullptr;
  }
}

GrowList *Constraint_CaseLinkCouples(SpaceConstraint *SC)
{
  LinkCache *C = (LinkCache *)SC->ActiveData;
  if(C && C->TimeStep == Current.TimeStep && C->Update == UpdateCount) return C->Couples;
  if(!C) {
    C = (LinkCache *)Malloc(sizeof(LinkCache));
    C->Couples = nullptr;
    SC->ActiveData = C;
  }
  List_Delete(C->Couples);
  C->TimeStep = Current.TimeStep;
  C->Update = UpdateCount;
  C->Couples = generateCouples(SC);
  return C->Couples;
}

int Constraint_GetCaseLinkCoef(SpaceConstraint *SC, int Entity, int *EntityRef, double *Coef)
{
  GrowList *Couples = Constraint_CaseLinkCouples(SC);
  if(!Couples) return -1;  // the build failed and said why
  Group *G = groupAt(SC->EntityIndex);
  // Edges and facets carry an orientation: an image running against its reference negates.
  int Negate = G && (G->FunctionType == GEO_GF_EDGESOF || G->FunctionType == GEO_GF_FACETSOF);
  return Constraint_GetLinkCoef(Couples, Entity, EntityRef, Negate, Coef);
}

void Constraint_FreeLinkCache(SpaceConstraint *SC)
{
  LinkCache *C = (LinkCache *)SC->ActiveData;
  if(!C) return;
  List_Delete(C->Couples);
  Free(C);
  SC->ActiveData = nullptr;
}

void Constraint_FreeLinkCaches()
{
  for(int i = 0; Problem_S.FunctionSpace && i < List_Count(Problem_S.FunctionSpace); i++) {
    FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, i);
    for(int j = 0; FS->Constraint && j < List_Count(FS->Constraint); j++) {
      SpaceConstraint *SC = (SpaceConstraint *)List_ElementPtr(FS->Constraint, j);
      int t = SC->ConstraintCase ? SC->ConstraintCase->Type : 0;
      if(t == CONSTRAINT_LINK || t == CONSTRAINT_LINKCPLX) Constraint_FreeLinkCache(SC);
    }
  }
}

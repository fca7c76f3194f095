// assembly/ElementDofs.cpp: the Dofs of one function space on one element: for each basis
// function that applies to the element, the entities its entity group asks for (region, nodes,
// edges, facets, volume, global regions, groups of entities), kept when their Dof exists
// (processing, post-processing) or when they belong to the entity group (pre-processing).
// Reads:   the function space's basis functions and groups, the current mesh (edges and facets
//          made on demand), FS->DofData, TreatmentStatus, the walk's maximal order.
// Writes:  the QuantityOnElement, the element's group-of-entities and global slots,
//          Current.Element, Treatment_PreResolutions (global basis functions).
// Errors:  Msg_Error "Empty DofData in FunctionSpace '%s' (no unknowns?)", "Unknown
//          TreatmentStatus (%d)"; fatal "Number of basis functions (%d) exceeds
//          NBR_MAX_BASISFUNCTIONS: ..." before an 82nd entry would be written; "More than %d
//          groups of entities on Element %d" when the element's group slots are used up.
#include "FormulationTreatment.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/Constraint.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/QuantityOnElement.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <cstdlib>

// Written by Treatment_SetMaxOrder (FormulationTreatment.cpp).
extern double Treatment_MaxOrder;

namespace {
// One entity of a basis function on the element.
struct Candidate {
  int Entity;        // absolute entity number
  int Local;         // index in the element's list of the function (slot for groups)
  int Sub;           // sub-function index added to the basis-function number
};
}  // namespace

static int inRegionList(GrowList *List, int Region)
{
  if(!List) return 1;  // All
  for(int i = 0; i < List_Count(List); i++)
    if(*(int *)List_ElementPtr(List, i) == Region) return 1;
  return 0;
}

static Group *groupAt(int Index)
{
  return Index >= 0 && Problem_S.Group && Index < List_Count(Problem_S.Group)
           ? (Group *)List_ElementPtr(Problem_S.Group, Index) : nullptr;
}

// inSupport: the element belongs to the basis function's support group.
static int inSupport(Element *E, int GroupIndex)
{
  Group *g = groupAt(GroupIndex);
  if(!g) return 1;
  if(g->Type == GROUP_ELEMENT) return Get_IsEntityMemberOfGroup(g, E->Num, 1) == 1;
  return inRegionList(g->InitialList, E->Region);
}

static int subFunctionAt(GrowList *L, int k)
{
  return L && k < List_Count(L) ? *(int *)List_ElementPtr(L, k) : -1;
}

// The element's slots start empty on each new element.
static void ensureSlots(Element *E)
{
  if(E->NumLastElementForGroupsOfEntities == E->Num) return;
  E->NumLastElementForGroupsOfEntities = E->Num;
  E->NbrGroupsOfEntities = 0;
  E->NbrGlobalBasisFunction = 0;
}

// A new group-of-entities slot of the element; -1 when they are all used.
static int newSlot(Element *E, int GroupNum, BasisFunction *BF, int Sub)
{
  ensureSlots(E);
  if(E->NbrGroupsOfEntities >= MAX_GROUPS_OF_ENTITIES) {
    Msg_Error("More than %d groups of entities on Element %d", MAX_GROUPS_OF_ENTITIES, E->Num);
    return -1;
  }
  ElementGroupOfEntities *s = &E->GroupsOfEntities[E->NbrGroupsOfEntities];
  s->GroupNum = GroupNum;
  s->NbrEntities = 0;
  s->SubFunction = subFunctionAt(BF->SubFunction, Sub);
  s->SubdFunction = subFunctionAt(BF->SubdFunction, Sub);
  return E->NbrGroupsOfEntities++;
}

// Groups of nodes, edges or facets of the element: one slot per (group, sub-function), holding
// the local entities of the element in that group (edges and facets signed by the record).
static int groupsOf(Element *E, Group *EG, BasisFunction *BF, int Kind, Candidate *C, int MaxC)
{
  if(!EG->ExtendedList && Generate_ExtendedGroup(EG) < 0) return 0;
  GeoElement *g = E->GeoElement;
  int nLocal = Kind == 0 ? g->NbrNodes : Kind == 1 ? g->NbrEdges : g->NbrFacets;
  const int *local = Kind == 0 ? g->NumNodes : Kind == 1 ? g->NumEdges : g->NumFacets;
  int nbr = 0, nsub = BF->SubFunction ? List_Count(BF->SubFunction) : 0;
  if(nsub < 1) nsub = 1;
  int nrec = EG->ExtendedList ? List_Count(EG->ExtendedList) : 0;
  const Geo_EntityInRegion *rec = nrec ? (const Geo_EntityInRegion *)List_ElementPtr(EG->ExtendedList, 0) : nullptr;
  for(int k = 0; k < nLocal; k++) {
    int key = std::abs(local[k]);
    int lo = 0, hi = nrec;  // records sorted by absolute entity
    while(lo < hi) {
      int mid = (lo + hi) / 2;
      if(std::abs(rec[mid].Entity) < key) lo = mid + 1;
      else hi = mid;
    }
    for(int r = lo; r < nrec && std::abs(rec[r].Entity) == key; r++)
      for(int s = 0; s < nsub; s++) {
        int c = 0;
        while(c < nbr && !(C[c].Entity == std::abs(rec[r].Region) && C[c].Sub == s)) c++;
        if(c == nbr) {
          int slot;
          if(nbr >= MaxC || (slot = newSlot(E, rec[r].Region, BF, s)) < 0) return nbr;
          C[nbr].Entity = std::abs(rec[r].Region), C[nbr].Local = slot, C[nbr].Sub = s;
          nbr++;
        }
        ElementGroupOfEntities *S = &E->GroupsOfEntities[C[c].Local];
        if(S->NbrEntities < MAX_NODES)
          S->NumEntities[S->NbrEntities++] = (Kind == 0 || rec[r].Entity > 0) ? k + 1 : -(k + 1);
      }
  }
  return nbr;
}

static int inSortedList(GrowList *L, int Entity)
{
  return L && List_Search(L, &Entity, Cmp_Int);
}

// Groups of edges on nodes: each node of E (unless excluded by the supplementary list) stands
// for the edges of the group's edge list that touch it, each oriented towards the node, so
// that the sum of their edge functions is the node's gradient.
static int groupsOfEdgesOnNodes(Element *E, Group *EG, BasisFunction *BF, Candidate *C, int MaxC)
{
  if(!EG->ExtendedList && Generate_ExtendedGroup(EG) < 0) return 0;
  GeoElement *g = E->GeoElement;
  int nbr = 0;
  for(int k = 0; k < g->NbrNodes && nbr < MaxC; k++) {
    int node = std::abs(g->NumNodes[k]);
    if(EG->InitialSuppList && inSortedList(EG->ExtendedSuppList, node)) continue;
    int slot = -1;
    for(int e = 0; e < g->NbrEdges; e++) {
      if(!inSortedList(EG->ExtendedList, std::abs(g->NumEdges[e]))) continue;
      const int *row = Geo_LocalNodesOfEdge(g, e);
      if(!row) return nbr;
      // local orientation first node -> second node; towards the node is +1
      int towards = std::abs(row[1]) == k + 1 ? 1 : std::abs(row[0]) == k + 1 ? -1 : 0;
      if(!towards) continue;
      if(slot < 0) {
        if((slot = newSlot(E, node, BF, 0)) < 0) return nbr;
        C[nbr].Entity = node, C[nbr].Local = slot, C[nbr].Sub = 0;
        nbr++;
      }
      ElementGroupOfEntities *S = &E->GroupsOfEntities[slot];
      // the edge function carries the global orientation; undo it for the local one
      int sign = towards * (g->NumEdges[e] < 0 ? -1 : 1);
      if(S->NbrEntities < MAX_NODES) S->NumEntities[S->NbrEntities++] = sign * (e + 1);
    }
  }
  return nbr;
}

// The entities of the basis function on E, by its entity group's function; their number.
static int entitiesOf(Element *E, BasisFunction *BF, Group *EG, Candidate *C, int MaxC)
{
  GeoElement *g = E->GeoElement;
  int nbr = 0;
  switch(EG->FunctionType) {
  case GEO_GF_REGION: {
    int nsub = BF->SubFunction ? List_Count(BF->SubFunction) : 0;
    for(int s = 0; s < (nsub ? nsub : 1) && nbr < MaxC; s++) {
      int slot = newSlot(E, E->Region, BF, s);
      if(slot < 0) break;
      C[nbr].Entity = std::abs(E->Region), C[nbr].Local = slot, C[nbr].Sub = s;
      nbr++;
    }
    return nbr;
  }
  case GEO_GF_NODESOF:
    for(int k = 0; k < g->NbrNodes && nbr < MaxC; k++, nbr++)
      C[nbr].Entity = std::abs(g->NumNodes[k]), C[nbr].Local = k, C[nbr].Sub = 0;
    return nbr;
  case GEO_GF_EDGESOF:
  case GEO_GF_EDGESOFTREEIN:
    if(!g->NumEdges && Geo_NumberElementEdges(g) < 0) return 0;
    for(int k = 0; k < g->NbrEdges && nbr < MaxC; k++, nbr++)
      C[nbr].Entity = std::abs(g->NumEdges[k]), C[nbr].Local = k, C[nbr].Sub = 0;
    return nbr;
  case GEO_GF_FACETSOF:
  case GEO_GF_FACETSOFTREEIN:
    if(!g->NumFacets && Geo_NumberElementFacets(g) < 0) return 0;
    for(int k = 0; k < g->NbrFacets && nbr < MaxC; k++, nbr++)
      C[nbr].Entity = std::abs(g->NumFacets[k]), C[nbr].Local = k, C[nbr].Sub = 0;
    return nbr;
  case GEO_GF_VOLUMESOF:
    C[0].Entity = std::abs(E->Num), C[0].Local = 0, C[0].Sub = 0;
    return 1;
  case GEO_GF_GLOBAL: {
    ensureSlots(E);
    int n = EG->InitialList ? List_Count(EG->InitialList) : 0;
    for(int k = 0; k < n && nbr < MaxC && E->NbrGlobalBasisFunction < MAX_GROUPS_OF_ENTITIES; k++) {
      int region = *(int *)List_ElementPtr(EG->InitialList, k);
      GlobalBasisFunction *G = nullptr;
      for(int i = 0; BF->GlobalBasisFunction && i < List_Count(BF->GlobalBasisFunction); i++) {
        GlobalBasisFunction *c = (GlobalBasisFunction *)List_ElementPtr(BF->GlobalBasisFunction, i);
        if(c->EntityIndex == region) G = c;
      }
      int slot = E->NbrGlobalBasisFunction++;
      E->GlobalBasisFunction[slot] = G;
      C[nbr].Entity = std::abs(region), C[nbr].Local = slot, C[nbr].Sub = 0;
      nbr++;
    }
    return nbr;
  }
  case GEO_GF_GROUPSOFNODESOF: return groupsOf(E, EG, BF, 0, C, MaxC);
  case GEO_GF_GROUPSOFEDGESOF:
    if(!g->NumEdges && Geo_NumberElementEdges(g) < 0) return 0;
    return groupsOf(E, EG, BF, 1, C, MaxC);
  case GEO_GF_GROUPSOFFACETSOF:
    if(!g->NumFacets && Geo_NumberElementFacets(g) < 0) return 0;
    return groupsOf(E, EG, BF, 2, C, MaxC);
  case GEO_GF_GROUPSOFEDGESONNODESOF:
    if(!g->NumEdges && Geo_NumberElementEdges(g) < 0) return 0;
    return groupsOfEdgesOnNodes(E, EG, BF, C, MaxC);
  default: return 0;  // the basis function is skipped
  }
}

// The harmonic-0 Dof of a key: the bisection of Dof_LookupDof written out, since the
// collection runs it for every entry of every element. Entities are mostly numbered densely,
// so the position entity - first entity of the basis function's block is tried first.
static Dof *lookup(DofData *D, int NumType, int Entity)
{
  GrowList *L = D->DofList;
  if(!L->sorted) return Dof_LookupDof(D, NumType, Entity, 0);
  Dof *a = (Dof *)L->storage;
  const int n = L->count;
  // The block of the last NumType, checked against the array before each use.
  static int start, end, perEntity = 1;
  int valid = start < end && end <= n && a[start].NumType == NumType && a[end - 1].NumType == NumType &&
              (start == 0 || a[start - 1].NumType != NumType) && (end == n || a[end].NumType != NumType);
  if(!valid) {
    int lo = 0, hi = n;  // first Dof of NumType
    while(lo < hi) {
      int mid = (lo + hi) / 2;
      if(a[mid].NumType < NumType) lo = mid + 1;
      else hi = mid;
    }
    start = lo, hi = n;
    while(lo < hi) {  // one past its last Dof
      int mid = (lo + hi) / 2;
      if(a[mid].NumType <= NumType) lo = mid + 1;
      else hi = mid;
    }
    end = lo;
    perEntity = 1;
    while(start + perEntity < end && a[start + perEntity].Entity == a[start].Entity) perEntity++;
  }
  if(start >= end) return nullptr;
  long guess = start + ((long)Entity - a[start].Entity) * perEntity;
  if(guess >= start && guess < end && a[guess].Entity == Entity && a[guess].Harmonic == 0) return &a[guess];
  int lo = start, hi = end;
  while(lo < hi) {
    int mid = (lo + hi) / 2;
    const Dof &d = a[mid];
    if(d.Entity < Entity || (d.Entity == Entity && d.Harmonic < 0)) lo = mid + 1;
    else hi = mid;
  }
  return lo < end && a[lo].Entity == Entity && a[lo].Harmonic == 0 ? &a[lo] : nullptr;
}

// A global basis function taken from another resolution registers it as a pre-resolution.
static void registerPreResolution(Element *E, int Slot)
{
  GlobalBasisFunction *G = E->GlobalBasisFunction[Slot];
  if(!G || G->ResolutionIndex < 0 || !Treatment_PreResolutions) return;
  for(int i = 0; i < List_Count(Treatment_PreResolutions); i++)
    if(*(int *)List_ElementPtr(Treatment_PreResolutions, i) == G->ResolutionIndex) return;
  List_Add(Treatment_PreResolutions, &G->ResolutionIndex);
  Resolution *R = (Resolution *)List_ElementPtr(Problem_S.Resolution, G->ResolutionIndex);
  Msg_Info("  Adding Resolution '%s' for Pre-Resolution (Global BF)", R->Name);
}

int Get_CollectElementDofs(Element *E, FunctionSpace *FS, QuantityOnElement *Q, GrowList *ChosenList)
{
  Current.Element = E;
  Q->NbrElementaryBasisFunction = 0;
  const int status = TreatmentStatus;
  if(status != STATUS_PRE && status != STATUS_CAL && status != STATUS_POS && status != STATUS_CST) {
    Msg_Error("Unknown TreatmentStatus (%d)", status);
    return 0;
  }
  if(!FS || !FS->BasisFunction) return 0;
  if(status == STATUS_CAL || status == STATUS_POS) {
    DefineQuantity *DQ = Q->DefineQuantity;
    if(DQ && DQ->DofData)  // bound by the driver to an origin system
      FS->DofData = DQ->DofData;
    else if(FS->MainDofData)
      FS->DofData = FS->MainDofData;
  }
  DofData *D = FS->DofData;
  if(status != STATUS_PRE && (!D || !D->DofList)) {
    Msg_Error("Empty DofData in FunctionSpace '%s' (no unknowns?)", FS->Name);
    return 0;
  }
  const int nbf = ChosenList ? List_Count(ChosenList) : List_Count(FS->BasisFunction);
  int nbr = 0;
  for(int b = 0; b < nbf; b++) {
    int index = ChosenList ? *(int *)List_ElementPtr(ChosenList, b) : b;
    BasisFunction *BF = (BasisFunction *)List_ElementPtr(FS->BasisFunction, index);
    if(!(E->Type & BF->ElementType)) continue;
    if(Treatment_MaxOrder >= 0. && BF->Order > Treatment_MaxOrder) continue;
    if(!inSupport(E, BF->SupportIndex)) continue;
    Group *EG = groupAt(BF->EntityIndex);
    if(!EG) continue;
    Candidate C[NBR_MAX_BASISFUNCTIONS + 1];
    // One more than the storage holds, so that a collection over the limit is seen, not cut.
    int nc = entitiesOf(E, BF, EG, C, NBR_MAX_BASISFUNCTIONS + 1);
    for(int c = 0; c < nc; c++) {
      Dof *dof = nullptr;
      int code = BF->Num + C[c].Sub;
      if(status == STATUS_PRE) {
        // group slots and global regions come from the entity group itself
        int fromGroup = EG->FunctionType == GEO_GF_GLOBAL || EG->FunctionType == GEO_GF_GROUPSOFNODESOF ||
                        EG->FunctionType == GEO_GF_GROUPSOFEDGESOF || EG->FunctionType == GEO_GF_GROUPSOFFACETSOF ||
                        EG->FunctionType == GEO_GF_GROUPSOFEDGESONNODESOF;
        if(!fromGroup && Get_IsEntityMemberOfGroup(EG, C[c].Entity, 1) != 1)
          continue;
        if(EG->FunctionType == GEO_GF_GLOBAL) registerPreResolution(E, C[c].Local);
      }
      else {
        dof = lookup(D, code, C[c].Entity);
        if(!dof && status != STATUS_CST) continue;
      }
      if(nbr >= NBR_MAX_BASISFUNCTIONS)
        Msg_Fatal("Number of basis functions (%d) exceeds NBR_MAX_BASISFUNCTIONS: please recompile after "
                  "changing Interface/ProData.h", nbr + 1);
      QuantityEntry *e = &Q->BasisFunction[nbr++];
      e->Dof = dof;
      e->NumEntityInElement = C[c].Local;
      e->CodeBasisFunction = code;
      e->CodeEntity = C[c].Entity;
      e->BasisFunction = BF;
      e->Constraint = 0;
      e->TimeFunctionIndex = -1;
      e->ConstraintIndex = -1;
      if(status == STATUS_PRE || status == STATUS_CST) Constraint_ForEntity(FS, index, E, e);
    }
  }
  Q->NbrElementaryBasisFunction = nbr;
  return nbr;
}

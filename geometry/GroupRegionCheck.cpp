// geometry/GroupRegionCheck.cpp: the regions that the groups name and no mesh holds.
// A constraint or a formulation term on such a region acts on nothing and the run goes on
// with a wrong answer, so the user is told once per group and region. The branch regions of a
// circuit (Network constraint) are lumped elements that usually have no mesh: they are told
// only when a Galerkin term or a basis-function constraint names them too.
// Reads:   the group definitions (initial lists), the elements of the loaded meshes, and of
//          Problem_S the Network branches, the Galerkin supports and the function spaces'
//          basis-function constraints.
// Writes:  nothing.  Globals: none.
// Errors:  none; warning "Group '%s' : region %d has no element in the mesh".
#include "ExtendedGroups.h"
#include "MeshChecks.h"
#include "common/Message.h"
#include "language/ProblemRows.h"
#include "language/ProblemStructure.h"

#include <algorithm>
#include <iterator>
#include <vector>

// The regions of every element of every mesh, ascending and distinct.
static std::vector<int> meshRegions(GrowList *GeoDataList)
{
  std::vector<int> regions;
  size_t total = 0;
  for(int i = 0; i < List_Count(GeoDataList); i++)
    total += (size_t)List_Count(((GeoData *)List_ElementPtr(GeoDataList, i))->Elements);
  regions.reserve(total);
  for(int i = 0; i < List_Count(GeoDataList); i++) {
    GrowList *elements = ((GeoData *)List_ElementPtr(GeoDataList, i))->Elements;
    int n = List_Count(elements);
    const GeoElement *e = n ? (const GeoElement *)elements->storage : nullptr;
    for(int k = 0; k < n; k++) regions.push_back(e[k].Region);
  }
  std::sort(regions.begin(), regions.end());
  regions.erase(std::unique(regions.begin(), regions.end()), regions.end());
  return regions;
}

// The groups whose lists are region numbers that make up the group itself; All (no list)
// and an empty list name no region.
static const int *namedRegions(const Group *G, int *n)
{
  *n = 0;
  if(G->FunctionType != GEO_GF_REGION && G->FunctionType != GEO_GF_GLOBAL) return nullptr;
  if(!G->InitialList || !List_Count(G->InitialList)) return nullptr;
  *n = List_Count(G->InitialList);
  return (const int *)G->InitialList->storage;
}

static bool holds(const int *v, int n, int x) { return std::find(v, v + n, x) != v + n; }

// A region that the group took from an earlier group: that group holds it and every other
// region of that group is in this one too (the parser copies a named group's list whole).
static bool takenFromEarlierGroup(GrowList *Groups, int Index, int Region)
{
  const Group *G = (const Group *)List_ElementPtr(Groups, Index);
  int n;
  const int *v = namedRegions(G, &n);
  for(int h = 0; h < Index; h++) {
    int m;
    const int *w = namedRegions((const Group *)List_ElementPtr(Groups, h), &m);
    if(!w || !holds(w, m, Region)) continue;
    bool all = true;
    for(int k = 0; k < m && all; k++) all = holds(v, n, w[k]);
    if(all) return true;
  }
  return false;
}

static void addRegionsOf(int GroupIndex, std::vector<int> &To)
{
  if(GroupIndex < 0 || GroupIndex >= List_Count(Problem_S.Group)) return;
  GrowList *L = ((const Group *)List_ElementPtr(Problem_S.Group, GroupIndex))->InitialList;
  for(int k = 0; k < List_Count(L); k++) To.push_back(*(const int *)List_ElementPtr(L, k));
}

static void sortUnique(std::vector<int> &v)
{
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

std::vector<int> Geo_CircuitOnlyRegions()
{
  std::vector<int> branches, meshed, only;
  for(int i = 0; i < List_Count(Problem_S.Constraint); i++) {
    const Constraint *C = (const Constraint *)List_ElementPtr(Problem_S.Constraint, i);
    if(C->Type != CONSTRAINT_NETWORK) continue;
    for(int n = 0; n < List_Count(C->NamedConstraintCases); n++) {
      GrowList *cases = ((const NamedConstraintCases *)List_ElementPtr(C->NamedConstraintCases, n))->ConstraintCase;
      for(int k = 0; k < List_Count(cases); k++)
        addRegionsOf(((const ConstraintCase *)List_ElementPtr(cases, k))->RegionIndex, branches);
    }
  }
  if(branches.empty()) return only;
  for(int i = 0; i < List_Count(Problem_S.Formulation); i++) {
    GrowList *terms = ((const Formulation *)List_ElementPtr(Problem_S.Formulation, i))->Equation;
    for(int t = 0; t < List_Count(terms); t++) {
      const EquationTerm *T = (const EquationTerm *)List_ElementPtr(terms, t);
      if(T->Type == EQUATION_GALERKIN || T->Type == EQUATION_DERHAM) addRegionsOf(T->Case.LocalTerm.InIndex, meshed);
    }
  }
  for(int i = 0; i < List_Count(Problem_S.FunctionSpace); i++) {
    GrowList *constraints = ((const FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, i))->Constraint;
    for(int k = 0; k < List_Count(constraints); k++) {
      const SpaceConstraint *S = (const SpaceConstraint *)List_ElementPtr(constraints, k);
      if(S->QuantityType != SPACECONSTRAINT_BASISFUNCTION || !S->ConstraintCase) continue;
      addRegionsOf(S->ConstraintCase->RegionIndex, meshed);
      addRegionsOf(S->ConstraintCase->SubRegionIndex, meshed);
    }
  }
  sortUnique(branches);
  sortUnique(meshed);
  std::set_difference(branches.begin(), branches.end(), meshed.begin(), meshed.end(), std::back_inserter(only));
  return only;
}

int Geo_WarnRegionsWithoutElements(GrowList *Groups, GrowList *GeoDataList)
{
  if(!List_Count(Groups)) return 0;
  std::vector<int> regions = meshRegions(GeoDataList), circuitOnly = Geo_CircuitOnlyRegions();
  int warnings = 0;
  for(int i = 0; i < List_Count(Groups); i++) {
    const Group *G = (const Group *)List_ElementPtr(Groups, i);
    int n;
    const int *v = namedRegions(G, &n);
    for(int k = 0; k < n; k++) {
      if(std::binary_search(regions.begin(), regions.end(), v[k])) continue;
      if(std::binary_search(circuitOnly.begin(), circuitOnly.end(), v[k])) continue;
      if(holds(v, k, v[k])) continue;  // named twice in the list: one line
      if(takenFromEarlierGroup(Groups, i, v[k])) continue;
      Msg_Warning("Group '%s' : region %d has no element in the mesh", G->Name, v[k]);
      warnings++;
    }
  }
  return warnings;
}

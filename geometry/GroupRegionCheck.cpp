// geometry/GroupRegionCheck.cpp: the regions that the groups name and no mesh holds.
// A constraint or a formulation term on such a region acts on nothing and the run goes on
// with a wrong answer, so the user is told once per group and region.
// Reads:   the group definitions (initial lists) and the elements of the loaded meshes.
// Writes:  nothing.  Globals: none.
// Errors:  none; warning "Group '%s' : region %d has no element in the mesh".
#include "ExtendedGroups.h"
#include "MeshChecks.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <algorithm>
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

int Geo_WarnRegionsWithoutElements(GrowList *Groups, GrowList *GeoDataList)
{
  if(!List_Count(Groups)) return 0;
  std::vector<int> regions = meshRegions(GeoDataList);
  int warnings = 0;
  for(int i = 0; i < List_Count(Groups); i++) {
    const Group *G = (const Group *)List_ElementPtr(Groups, i);
    int n;
    const int *v = namedRegions(G, &n);
    for(int k = 0; k < n; k++) {
      if(std::binary_search(regions.begin(), regions.end(), v[k])) continue;
      if(holds(v, k, v[k])) continue;  // named twice in the list: one line
      if(takenFromEarlierGroup(Groups, i, v[k])) continue;
      Msg_Warning("Group '%s' : region %d has no element in the mesh", G->Name, v[k]);
      warnings++;
    }
  }
  return warnings;
}

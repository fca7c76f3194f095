// assembly/DofMeshCheck.cpp: the Dofs of a pre-processing file against the mesh of the run.
// A Dof's key names its entity by number only; what the number means (node, edge, facet,
// element, region) follows from the entity group of the basis function that NumType numbers.
// The regions that only circuits use are not looked for in the mesh.
// Reads:   Problem_S (function spaces, groups), the DofData's Dof list, the mesh.
// Writes:  nothing (the mesh's nodes get sorted by the lookups).  Globals: none.
// Errors:  Msg_Error "%s %d of '%s' is not in mesh '%s'" at the first entity not found.
#include "DofMeshCheck.h"

#include "common/Message.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoEntityTable.h"
#include "geometry/MeshChecks.h"
#include "language/ProblemStructure.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
enum EntityKind { KIND_UNCHECKED, KIND_NODE, KIND_EDGE, KIND_FACET, KIND_ELEMENT, KIND_REGION };
}

static const char *const KindName[] = {"", "Node", "Edge", "Facet", "Element", "Region"};

static EntityKind kindOfGroup(int GroupIndex)
{
  if(GroupIndex < 0 || GroupIndex >= List_Count(Problem_S.Group)) return KIND_UNCHECKED;
  switch(((Group *)List_ElementPtr(Problem_S.Group, GroupIndex))->FunctionType) {
  case GEO_GF_NODESOF: case GEO_GF_GROUPSOFEDGESONNODESOF: return KIND_NODE;
  case GEO_GF_EDGESOF: case GEO_GF_EDGESOFTREEIN: return KIND_EDGE;
  case GEO_GF_FACETSOF: case GEO_GF_FACETSOFTREEIN: return KIND_FACET;
  case GEO_GF_VOLUMESOF: return KIND_ELEMENT;
  case GEO_GF_REGION: case GEO_GF_GROUPSOFNODESOF: case GEO_GF_GROUPSOFEDGESOF:
  case GEO_GF_GROUPSOFFACETSOF: return KIND_REGION;
  default: return KIND_UNCHECKED;  // Global regions, and anything new
  }
}

// The kind of every basis-function number (a function with sub-functions has one number per
// sub-function); a number two functions give different kinds is not checked.
static std::vector<signed char> kindsByNumType()
{
  std::vector<signed char> kinds;
  for(int i = 0; i < List_Count(Problem_S.FunctionSpace); i++) {
    FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, i);
    for(int j = 0; j < List_Count(FS->BasisFunction); j++) {
      BasisFunction *BF = (BasisFunction *)List_ElementPtr(FS->BasisFunction, j);
      int nsub = BF->SubFunction && List_Count(BF->SubFunction) ? List_Count(BF->SubFunction) : 1;
      if(BF->Num < 0) continue;
      if((size_t)(BF->Num + nsub) > kinds.size()) kinds.resize((size_t)(BF->Num + nsub), -1);
      EntityKind k = kindOfGroup(BF->EntityIndex);
      for(int s = 0; s < nsub; s++) {
        signed char &slot = kinds[(size_t)(BF->Num + s)];
        slot = slot == -1 || slot == (signed char)k ? (signed char)k : (signed char)KIND_UNCHECKED;
      }
    }
  }
  for(signed char &k : kinds)
    if(k == -1) k = KIND_UNCHECKED;  // global quantities and unused numbers
  return kinds;
}

static std::vector<int> regionsOf(GeoData *Geo)
{
  int n = List_Count(Geo->Elements);
  const GeoElement *e = n ? (const GeoElement *)Geo->Elements->storage : nullptr;
  std::vector<int> regions((size_t)n);
  for(int i = 0; i < n; i++) regions[(size_t)i] = std::abs(e[i].Region);
  std::sort(regions.begin(), regions.end());
  regions.erase(std::unique(regions.begin(), regions.end()), regions.end());
  return regions;
}

int Dof_CheckEntitiesInMesh(DofData *D, GeoData *Geo, const char *FileName, int What)
{
  int n = List_Count(D->DofList);
  if(!n || !Geo) return 0;
  std::vector<signed char> kinds = kindsByNumType();
  std::vector<int> regions, circuitOnly;
  if(What & DOF_CHECK_NODES_ELEMENTS_REGIONS) regions = regionsOf(Geo), circuitOnly = Geo_CircuitOnlyRegions();
  const Dof *d = (const Dof *)D->DofList->storage;
  for(int i = 0; i < n; i++) {
    // The list is sorted by key: the harmonics of one entity follow each other.
    if(i && d[i].NumType == d[i - 1].NumType && d[i].Entity == d[i - 1].Entity) continue;
    int t = d[i].NumType;
    EntityKind kind = t >= 0 && (size_t)t < kinds.size() ? (EntityKind)kinds[(size_t)t] : KIND_UNCHECKED;
    int e = d[i].Entity;
    bool found = true;
    if(What & DOF_CHECK_NODES_ELEMENTS_REGIONS) {
      if(kind == KIND_NODE) found = Geo_FindMeshNodeIn(Geo, e) != nullptr;
      else if(kind == KIND_ELEMENT) found = Geo_FindGeoElementIn(Geo, e) != nullptr;
      else if(kind == KIND_REGION)  // a lumped circuit element has no mesh
        found = std::binary_search(regions.begin(), regions.end(), e) ||
                std::binary_search(circuitOnly.begin(), circuitOnly.end(), e);
    }
    if(What & DOF_CHECK_EDGES_FACETS) {
      if(kind == KIND_EDGE) found = Geo_GetEntity(Geo->EdgesXNodes, e) != nullptr;
      else if(kind == KIND_FACET) found = Geo_GetEntity(Geo->FacetsXEdges, e) != nullptr;
    }
    if(!found) {
      Msg_Error("%s %d of '%s' is not in mesh '%s'", KindName[kind], e, FileName,
                Geo->FileName ? Geo->FileName : "");
      return -1;
    }
  }
  return 0;
}

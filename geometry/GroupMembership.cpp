// geometry/GroupMembership.cpp: whether a mesh entity belongs to a group.
// Reads:   the group's initial and extended lists (generating the extended ones on first use).
// Writes:  nothing of its own.  Globals: none.
// Errors:  Msg_Error "Unknown function type for Group '%s'", returns -1.
#include "ExtendedGroups.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <algorithm>

// A region list keeps the order of the file and is short: a linear scan.
static bool inRegionList(GrowList *list, int value)
{
  int n = List_Count(list);
  const int *v = n ? (const int *)List_ElementPtr(list, 0) : nullptr;
  return std::find(v, v + n, value) != v + n;
}

// Extended lists are ascending: a binary search.
static bool inSortedList(GrowList *list, int value)
{
  int n = List_Count(list);
  const int *v = n ? (const int *)List_ElementPtr(list, 0) : nullptr;
  return std::binary_search(v, v + n, value);
}

int Get_IsEntityMemberOfGroup(Group *Group, int Entity, int CheckRegion)
{
  switch(Group->FunctionType) {
  case GEO_GF_REGION: case GEO_GF_GLOBAL: case GEO_GF_GROUPSOFNODESOF:
  case GEO_GF_GROUPSOFEDGESOF: case GEO_GF_GROUPSOFFACETSOF:
    return CheckRegion ? (!Group->InitialList || inRegionList(Group->InitialList, Entity)) : 1;
  case GEO_GF_NODESOF: case GEO_GF_EDGESOF: case GEO_GF_FACETSOF: case GEO_GF_VOLUMESOF:
    if(((Group->InitialList && !Group->ExtendedList) ||
        (Group->InitialSuppList && !Group->ExtendedSuppList)) && Generate_ExtendedGroup(Group))
      return -1;
    if(Group->InitialList && !inSortedList(Group->ExtendedList, Entity)) return 0;
    return !Group->InitialSuppList || !inSortedList(Group->ExtendedSuppList, Entity);
  case GEO_GF_GROUPSOFEDGESONNODESOF:
    if(!Group->InitialSuppList) return 1;
    if(!Group->ExtendedSuppList && Generate_ExtendedGroup(Group)) return -1;
    return !inSortedList(Group->ExtendedSuppList, Entity);
  case GEO_GF_ELEMENTSOF: case GEO_GF_EDGESOFTREEIN: case GEO_GF_FACETSOFTREEIN:
    if(!Group->ExtendedList && Generate_ExtendedGroup(Group)) return -1;
    if(Group->FunctionType == GEO_GF_ELEMENTSOF && Group->SuppListType == GEO_GM_CONNECTEDTO) {
      // records {element, position}, ordered by element
      int n = List_Count(Group->ExtendedList);
      const Geo_ConnectedElement *c =
        n ? (const Geo_ConnectedElement *)List_ElementPtr(Group->ExtendedList, 0) : nullptr;
      const Geo_ConnectedElement *it = std::lower_bound(
        c, c + n, Entity, [](const Geo_ConnectedElement &r, int e) { return r.Element < e; });
      return it != c + n && it->Element == Entity;
    }
    return inSortedList(Group->ExtendedList, Entity);
  default:
    Msg_Error("Unknown function type for Group '%s'", Group->Name);
    return -1;
  }
}

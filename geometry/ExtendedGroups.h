// geometry/ExtendedGroups.h: the extended entity lists of groups and group membership.
// A group's definition (a function of region lists) becomes, on first use, lists of mesh
// entities of the current mesh; membership of an entity in a group is answered from them.
#ifndef KESTRUM_EXTENDEDGROUPS_H
#define KESTRUM_EXTENDEDGROUPS_H

#include "common/GrowList.h"

struct Group;

// Codes of the group function types and modifiers read here (values of the keyword tables).
enum {
  GEO_GF_REGION = 1, GEO_GF_NODESOF = 2, GEO_GF_EDGESOF = 3, GEO_GF_FACETSOF = 4,
  GEO_GF_VOLUMESOF = 5, GEO_GF_ELEMENTSOF = 6, GEO_GF_GLOBAL = 7, GEO_GF_GROUPSOFNODESOF = 11,
  GEO_GF_GROUPSOFEDGESOF = 12, GEO_GF_GROUPSOFFACETSOF = 13, GEO_GF_GROUPSOFEDGESONNODESOF = 14,
  GEO_GF_EDGESOFTREEIN = 21, GEO_GF_FACETSOFTREEIN = 22
};
enum { GEO_GM_NOT = 1, GEO_GM_STARTINGON = 2, GEO_GM_ONONESIDEOF = 3, GEO_GM_INSUPPORT = 4,
       GEO_GM_CONNECTEDTO = 5 };

// A record of the GroupsOf lists: a (signed) entity number and a region.
struct Geo_EntityInRegion {
  int Entity;
  int Region;
};
// A record of an ElementsOf ... ConnectedTo list: an element of the supplementary regions and
// the position in the element list of the element that contains it node for node.
struct Geo_ConnectedElement {
  int Element;
  int Position;
};

// Generate_GroupEntityList: the distinct absolute entity numbers of the elements whose region
// is in Regions, ascending.  In: Regions (int region numbers; null leaves *Out untouched), Type
// 2 nodes, 3 edges, 4 facets, 5 elements.  Out: *Out (created when null, else cleared).
// State: numbers the edges and facets of the current mesh's elements when needed.
// On failure: the numbering error; returns -1.
int Generate_GroupEntityList(GrowList *Regions, GrowList **Out, int Type);

// Geo_GenerateEdgesOfTree / Geo_GenerateFacetsOfTree: a spanning tree of the edges (facets)
// of the elements of Regions, grown from the elements of StartRegions first.
// In: Regions (null for all), StartRegions (null for none).  Out: *Out, a new ascending
// GrowList of absolute entity numbers.  State: numbers edges (facets) of the current mesh.
// On failure: the numbering error; returns -1 and *Out is not written.
int Geo_GenerateEdgesOfTree(GrowList *Regions, GrowList *StartRegions, GrowList **Out);
int Geo_GenerateFacetsOfTree(GrowList *Regions, GrowList *StartRegions, GrowList **Out);

// Generate_ExtendedGroup: builds the group's ExtendedList (and ExtendedSuppList) over the
// current mesh; info "  Generate ExtendedGroup '%s' (%s)".  State: the group's lists and
// Multivalued; a tree group is marked for the pre-processing file.
// On failure: Msg_Error("Unknown function type for Group '%s'"), a support group of the wrong
//        kind (naming both groups); returns -1.
int Generate_ExtendedGroup(Group *Group);

// Get_IsEntityMemberOfGroup: 1 when the entity belongs to the group, else 0.
// In: Entity (absolute number), CheckRegion (0: the region-type groups accept everything).
// State: generates the extended lists on first use.
// On failure: Msg_Error("Unknown function type for Group '%s'"); returns -1.
int Get_IsEntityMemberOfGroup(Group *Group, int Entity, int CheckRegion);

#endif

// geometry/GeoData.h: the in-memory mesh and its lookups.
// A loaded mesh is one GeoData: nodes, elements sorted by number, the edges and facets numbered
// on demand, node-to-element incidence of one region group, cached normals, the bounding box,
// dimension and characteristic length. Several meshes live in one GrowList of GeoData; one is
// current, and every lookup below works on the current one.
#ifndef KESTRUM_GEODATA_H
#define KESTRUM_GEODATA_H

#include "ElementTypes.h"
#include "GeoEntityTable.h"
#include "common/GrowList.h"
#include "common/RecordTree.h"
#include "post/SearchGrid.h"

struct MeshNode {
  int Num;         // node number of the mesh file
  double x, y, z;
};

struct GeoElement {
  int Num;               // element number of the mesh file, >= 1
  int Type;              // element-type bit
  int Region;            // physical region (first tag)
  int ElementaryRegion;  // elementary region (second tag)
  int NbrNodes, *NumNodes;    // node numbers in the local node order of the type
  int NbrEdges, *NumEdges;    // 0 and null until numbered; then signed global edge numbers
  int NbrFacets, *NumFacets;  // likewise for the facets
};

// Node-to-element incidence of one region group, for every node at once: the elements of
// node NodeNum[i] are Elements[Start[i]] .. Elements[Start[i + 1] - 1], in element-list order,
// negative where the node is the element's first node.
struct GeoNodesXElements {
  int Group;         // index of the region group it was made for
  int NbrNodes;
  int *NodeNum;      // ascending
  int *Start;        // NbrNodes + 1 offsets
  int *Elements;
};

// A cached element normal.
struct GeoNormal {
  int Num;            // element number
  double n[3];
};

struct GeoData {
  int Num;                      // position in the list of loaded meshes
  char *FileName;               // the mesh file it was read from; the key of the mesh cache
  GrowList *Nodes;              // MeshNode; file order until the first lookup by number
  GrowList *Elements;           // GeoElement, sorted by Num after reading
  int NbrElementsWithEdges, NbrElementsWithFacets;
  int NbrEdges, NbrFacets;      // last global edge (facet) number given
  GeoEntityTable *EdgesXNodes;  // the global edges
  GeoEntityTable *FacetsXEdges; // the global facets
  GeoNodesXElements *NodesXElements;  // null until asked
  RecordTree *Normals;          // GeoNormal by element number
  unsigned NodeMoves;           // node-coordinate changes so far: caches of geometry compare it
  GrowList *GroupsForPreResolution;   // int group indices; null until a group is marked
  double Xmin, Xmax, Ymin, Ymax, Zmin, Zmax;
  double Dimension;             // 0, 1, 2 or 3
  double CharacteristicLength;
  SearchGrid Grid;              // built by post-processing; only its flag is set here
  double *H, *P;                // adaptation data (NbrElements + 2 slots), null until read
};

// Geo_InitGeoData: an empty mesh record.
// In: Num, FileName (copied; null accepted).  Out: *GeoData with empty entity tables and
// Normals, no nodes or elements, the grid not initialised.  State: none.
void Geo_InitGeoData(GeoData *GeoData, int Num, const char *FileName);

// Geo_FreeGeoData: releases everything the record owns (nodes, elements and their arrays,
// entities, incidence, normals, group list, grid, H and P); debug "Freeing GeoData %d".
// State: clears the current mesh when it is this one.
void Geo_FreeGeoData(GeoData *GeoData);

// Geo_SetCurrentGeoData / Geo_GetCurrentGeoData: the process-wide current mesh (null at start).
// The mesh changes only through Geo_SetCurrentGeoData.
void Geo_SetCurrentGeoData(GeoData *GeoData);
GeoData *Geo_GetCurrentGeoData();

// Element and node lookups of the current mesh. An index outside the list is fatal
// ("Wrong list index (pointer)"); the searches by number give null when absent.
int Geo_GetNbrGeoElements();
GeoElement *Geo_GetGeoElement(int Index);
int Geo_GetGeoElementIndex(const GeoElement *Element);
GeoElement *Geo_FindGeoElementByNumber(int Num);
int Geo_GetNbrMeshNodes();
MeshNode *Geo_GetMeshNode(int Index);
MeshNode *Geo_FindMeshNodeByNumber(int Num);

// Geo_FindGeoElementIn / Geo_FindMeshNodeIn: the searches by number in a given mesh.
GeoElement *Geo_FindGeoElementIn(GeoData *GeoData, int Num);
MeshNode *Geo_FindMeshNodeIn(GeoData *GeoData, int Num);

// Geo_CoordinatesOfNodeList: coordinates of n nodes given by number (the sign is ignored).
// Out: x[i], y[i], z[i].  State: sorts Nodes on the first lookup.
// On failure: Msg_Error("Node %d does not exist") (absolute number), returns -1; the entries
//        from that node on are not written.
int Geo_CoordinatesOfNodeList(int n, const int *Num, double *x, double *y, double *z);

// Geo_SetCoordinatesOfNodeList, Geo_SetXOfNodeList, ...: overwrite all three or one
// coordinate of the listed nodes (sign ignored). The cached normals are dropped, since they
// no longer describe the moved elements.
// On failure: as Geo_CoordinatesOfNodeList; the nodes before the missing one are moved.
int Geo_SetCoordinatesOfNodeList(int n, const int *Num, const double *x, const double *y,
                                 const double *z);
int Geo_SetXOfNodeList(int n, const int *Num, const double *x);
int Geo_SetYOfNodeList(int n, const int *Num, const double *y);
int Geo_SetZOfNodeList(int n, const int *Num, const double *z);

// Geo_LocalNodesOfEdge / Geo_LocalNodesOfFacet: row i (from 0) of the element type's
// edge-node or facet-node table (GEO_INCIDENCE_ROW ints ended by 0).
// On failure: the table error, returns null.
const int *Geo_LocalNodesOfEdge(const GeoElement *Element, int i);
const int *Geo_LocalNodesOfFacet(const GeoElement *Element, int i);

// Geo_NumberElementEdges / Geo_NumberElementFacets: give the element its signed global edge
// (facet) numbers in the current mesh, creating the entities not yet numbered. Facets are
// made of the element's signed edges, so Geo_NumberElementFacets numbers the edges first when
// they are not. An element already numbered is left as it is.
// State: the current mesh's tables and counters.  On failure: the table error of a type
//        without incidence tables; returns -1 and the element keeps no numbers.
int Geo_NumberElementEdges(GeoElement *Element);
int Geo_NumberElementFacets(GeoElement *Element);

// Geo_RebuildEntityTables: rebuilds EdgesXNodes and FacetsXEdges of a mesh from its elements'
// node numbers and the signed numbers they hold (read from a pre-processing file); NbrEdges
// and NbrFacets become the largest numbers, so later numbering goes on after them.
// On failure: Msg_Error("Edge %d of element %d does not match the mesh") (or "Facet"), when a
//        number has the wrong sign, names two entities or an entity has two numbers; returns -1.
int Geo_RebuildEntityTables(GeoData *GeoData);

// Geo_EntityKey: the key of local entity i of an element from its signed entries (node
// numbers for edges, signed edge numbers for facets) and the table row.
// Out: Key (sorted by absolute value, first positive); returns the entry count, and the
// orientation (+1 or -1) in *Sign.  State: none.
int Geo_EntityKey(const int *Row, const int *Values, int *Key, int *Sign);

// Geo_GetNodesXElements: the elements of a region group that contain a node.
// In: NumNode; Group (the group's index, the key of the cache), GroupName (for the message),
// RegionList (int region numbers; null for all regions).  Out: *NbrElements and
// *NumElements (belongs to the cache; signed element numbers, negative where the node is the
// element's first node, in element-list order).
// State: a new group rebuilds the cache with info
//        "  Generate NodesXElements information for Region '%s'".  On failure: none.
void Geo_GetNodesXElements(int NumNode, int Group, const char *GroupName,
                           GrowList *RegionList, int *NbrElements, int **NumElements);

// Geo_FreeNodesXElements: releases an incidence cache (null accepted).
void Geo_FreeNodesXElements(GeoNodesXElements *Incidence);

// Geo_ComputeNormal: unit normal of a Line, Triangle or Quadrangle from its node coordinates.
// Out: normal[3].  State: none.  On failure: Msg_Error("Normal computation not done (yet)
//        for Element Type %d"), returns -1; normal is not written.
int Geo_ComputeNormal(int Type, const double *x, const double *y, const double *z,
                      double *normal);

// Geo_CachedElementNormal: the element's normal, computed on the first request and kept.
// State: the current mesh's Normals.  On failure: as Geo_ComputeNormal or a missing node.
int Geo_CachedElementNormal(const GeoElement *Element, double *normal);

// Comparators of the containers.
int Geo_CompareNodeNumbers(const void *a, const void *b);
int Geo_CompareElementNumbers(const void *a, const void *b);

#endif

// geometry/ElementTypes.h: the element types and their reference elements.
// Every element carries one type bit; masks of several bits select sets of types. Per type the
// table gives the MSH code, the node, edge and facet counts, the reference node coordinates and
// the local edge and facet incidence. The four second-order volume types have no reference
// data and no incidence tables: every query of them is an error.
#ifndef KESTRUM_ELEMENTTYPES_H
#define KESTRUM_ELEMENTTYPES_H

// ORDER: ElementTypeBits (the rows of the type table follow this order)
enum ElementTypeBits {
  POINT = 1,
  LINE = 2,
  TRIANGLE = 4,
  QUADRANGLE = 8,
  TETRAHEDRON = 16,
  HEXAHEDRON = 32,
  PRISM = 64,
  PYRAMID = 128,
  LINE_2 = 256,
  TRIANGLE_2 = 512,
  QUADRANGLE_2 = 1024,
  TETRAHEDRON_2 = 2048,
  HEXAHEDRON_2 = 4096,
  PRISM_2 = 8192,
  PYRAMID_2 = 16384,
  QUADRANGLE_2_8N = 65536,
};

enum {
  MASK_ALL_TYPES = 0x17FFF,  // every bit of the table
  FORMAT_GMSH = 10,          // the MSH format code of the mesh and post-processing formats
  GEO_MAX_ENTITY_NODES = 4,  // entries of one incidence row (and of a GeoEntity key)
  GEO_INCIDENCE_ROW = 5,     // ints per stored incidence row: the entries, then 0
};

// One row of the type table.
struct ElementTypeRow {
  int Type;          // the type bit
  const char *Name;  // the type's name, for messages
  int GmshCode;      // code in the MSH format
  int NbrNodes;
  int NbrEdges;      // -1: no incidence tables
  int NbrFacets;     // -1: no incidence tables
};

// Geo_ElementTypeRow: the table row of a type bit, or null when the bit is no type.
const ElementTypeRow *Geo_ElementTypeRow(int Type);

// Geo_ElementTypeName: the name of a type for messages ("Triangle"), "?" for no type.
const char *Geo_ElementTypeName(int Type);

// Geo_GetNbrNodes: the node count of a type.
// In: Type.  State: none.  On failure: Msg_Error("Unkown type of Element"), returns -1.
int Geo_GetNbrNodes(int Type);

// Geo_GetNodes_uvw: reference coordinates of the nodes of a type.
// In: Type.  Out: *NbrNodes; returns NbrNodes rows (u, v, w).
// State: none.  On failure: Msg_Error("Unknown type of Element in Geo_GetNodes_uvw"), returns
//        null; *NbrNodes is not written.
const double (*Geo_GetNodes_uvw(int Type, int *NbrNodes))[3];

// Geo_GetEdgeNodeTable, Geo_GetFacetEdgeTable, Geo_GetFacetNodeTable: the stored incidence
// rows of a type (GEO_INCIDENCE_ROW ints per local entity, signed 1-based entries ended by 0).
// In: Type.  Out: *NbrEntities (0 with a null table for a type without such entities).
// State: none.  On failure: Msg_Error("Unknown incidence matrix for element type %d"), returns
//        null with *NbrEntities 0.
const int *Geo_GetEdgeNodeTable(int Type, int *NbrEdges);
const int *Geo_GetFacetEdgeTable(int Type, int *NbrFacets);
const int *Geo_GetFacetNodeTable(int Type, int *NbrFacets);

// Geo_GetEdgeNodeMatrix: dense edge-by-node incidence (-1 first node, +1 second node), row-major,
// NbrEdges x NbrNodes.  Geo_GetFacetEdgeMatrix: dense facet-by-edge signs, NbrFacets x NbrEdges.
// Out: the counts; returns a table of the process (no caller frees it).
// State: builds the dense forms once.  On failure: as Geo_GetEdgeNodeTable, returns null.
const int *Geo_GetEdgeNodeMatrix(int Type, int *NbrEdges, int *NbrNodes);
const int *Geo_GetFacetEdgeMatrix(int Type, int *NbrFacets, int *NbrEdges);

// Geo_GmshToElementType / Geo_ElementTypeToGmsh: the MSH code column, both ways.
// In: Format (must be FORMAT_GMSH), the code or the type bit.
// State: none.  On failure: Msg_Error "Unkown mesh format (%d)" / "Unkown mesh format", or
//        "Unkown type of Element in Gmsh format (%d)" / "Unkown type of Element in Gmsh format";
//        returns -1.
int Geo_GmshToElementType(int Format, int Code);
int Geo_ElementTypeToGmsh(int Format, int Type);

// Geo_GmshVersion2NodeCount: the node count of an MSH code in a version-2 file. The file format
// gives codes 12, 13 and 14 27, 18 and 14 nodes; every other code has the count of its type.
// In: Type (from Geo_GmshToElementType).  State: none.  On failure: returns -1, no message.
int Geo_GmshVersion2NodeCount(int Type);

#endif

// geometry/ElementTypes.cpp: the element-type table, reference elements and incidence tables.
// Reads:   nothing global.  Writes: the dense incidence forms, built once on first request.
// Errors:  Msg_Error "Unkown type of Element", "Unknown type of Element in Geo_GetNodes_uvw",
//          "Unknown incidence matrix for element type %d", "Unkown mesh format (%d)",
//          "Unkown type of Element in Gmsh format (%d)"; each query then gives -1 or null.
#include "ElementTypes.h"
#include "common/Message.h"

#include <cstdlib>

// ORDER: ElementTypeBits
//  Type             Name               MSH  Nodes  Edges  Facets
static const ElementTypeRow TypeTable[] = {
  { POINT,           "Point",           15,  1,     0,     0  },
  { LINE,            "Line",            1,   2,     1,     0  },
  { TRIANGLE,        "Triangle",        2,   3,     3,     1  },
  { QUADRANGLE,      "Quadrangle",      3,   4,     4,     1  },
  { TETRAHEDRON,     "Tetrahedron",     4,   4,     6,     4  },
  { HEXAHEDRON,      "Hexahedron",      5,   8,     12,    6  },
  { PRISM,           "Prism",           6,   6,     9,     5  },
  { PYRAMID,         "Pyramid",         7,   5,     8,     5  },
  { LINE_2,          "Line2",           8,   3,     1,     0  },
  { TRIANGLE_2,      "Triangle2",       9,   6,     3,     1  },
  { QUADRANGLE_2,    "Quadrangle2",     10,  9,     4,     1  },
  { TETRAHEDRON_2,   "Tetrahedron2",    11,  10,    -1,    -1 },
  { HEXAHEDRON_2,    "Hexahedron2",     12,  20,    -1,    -1 },
  { PRISM_2,         "Prism2",          13,  15,    -1,    -1 },
  { PYRAMID_2,       "Pyramid2",        14,  13,    -1,    -1 },
  { QUADRANGLE_2_8N, "Quadrangle2_8N",  16,  8,     4,     1  },
};
// Taken from the table itself, so the searches below follow any row added or removed.
enum { NBR_TYPES = sizeof(TypeTable) / sizeof(TypeTable[0]) };
static_assert(NBR_TYPES == 16, "sixteen element types");

// Compares the whole value, not single bits, so a mask such as TRIANGLE | QUADRANGLE (12) matches
// no row and gives null. No message is issued here; each caller decides whether a miss is an
// error.
const ElementTypeRow *Geo_ElementTypeRow(int Type)
{
  for(int i = 0; i < NBR_TYPES; i++)
    if(TypeTable[i].Type == Type) return &TypeTable[i];
  return nullptr;
}

// Gives a printable string for every input, so a message can use it without testing the type
// first.
const char *Geo_ElementTypeName(int Type)
{
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  return row ? row->Name : "?";
}

// Works for all sixteen types, including the second-order volumes that have no reference data:
// TETRAHEDRON_2 gives 10.
int Geo_GetNbrNodes(int Type)
{
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  if(!row) {
    Msg_Error("Unkown type of Element");
    return -1;
  }
  return row->NbrNodes;
}

// Reference node coordinates (u, v, w) in the local node order.
static const double Nodes_Point[][3] = { { 0, 0, 0 } };
// Lines, quadrangles and hexahedra span -1 to 1 in each of their directions, while triangles and
// tetrahedra span 0 to 1.
static const double Nodes_Line[][3] = { { -1, 0, 0 }, { 1, 0, 0 } };
static const double Nodes_Triangle[][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
static const double Nodes_Quadrangle[][3] = { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 },
                                              { -1, 1, 0 } };
static const double Nodes_Tetrahedron[][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 },
                                               { 0, 0, 1 } };
static const double Nodes_Hexahedron[][3] = { { -1, -1, -1 }, { 1, -1, -1 }, { 1, 1, -1 },
                                              { -1, 1, -1 }, { -1, -1, 1 }, { 1, -1, 1 },
                                              { 1, 1, 1 },   { -1, 1, 1 } };
// The triangle's coordinates in u and v, repeated at w = -1 and w = 1; node k + 3 lies above node
// k.
static const double Nodes_Prism[][3] = { { 0, 0, -1 }, { 1, 0, -1 }, { 0, 1, -1 },
                                         { 0, 0, 1 },  { 1, 0, 1 },  { 0, 1, 1 } };
// The base is the quadrangle at w = 0 and the apex, node 5, is at w = 1.
static const double Nodes_Pyramid[][3] = { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 },
                                           { -1, 1, 0 },  { 0, 0, 1 } };
static const double Nodes_Line2[][3] = { { -1, 0, 0 }, { 1, 0, 0 }, { 0, 0, 0 } };
// The corners come first, then the middles of sides 1-2, 2-3 and 3-1. This is not the local edge
// order (1-2, 1-3, 2-3): node 5 lies on edge 3 and node 6 on edge 2.
static const double Nodes_Triangle2[][3] = { { 0, 0, 0 },   { 1, 0, 0 },     { 0, 1, 0 },
                                             { 0.5, 0, 0 }, { 0.5, 0.5, 0 }, { 0, 0.5, 0 } };
// Corners, then the middles of sides 1-2, 2-3, 3-4 and 4-1, then the centre. QUADRANGLE_2_8N
// shares this table: its node count of 8 leaves out the last row, so the centre must stay last.
static const double Nodes_Quadrangle2[][3] = { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 },
                                               { -1, 1, 0 },  { 0, -1, 0 }, { 1, 0, 0 },
                                               { 0, 1, 0 },   { -1, 0, 0 }, { 0, 0, 0 } };

// Incidence rows: GEO_INCIDENCE_ROW ints, signed 1-based local entries ended by 0.
static const int Edges_Line[][5] = { { 1, -2, 0, 0, 0 } };
// Edges are listed by ascending node pair, and each runs from its lower to its higher local node.
// The positive entry is the start and the negative one the end. The facet-edge signs and the dense
// matrices rest on this order and these signs.
static const int Edges_Triangle[][5] = { { 1, -2, 0, 0, 0 }, { 1, -3, 0, 0, 0 },
                                         { 2, -3, 0, 0, 0 } };
static const int Edges_Quadrangle[][5] = { { 1, -2, 0, 0, 0 }, { 1, -4, 0, 0, 0 },
                                           { 2, -3, 0, 0, 0 }, { 3, -4, 0, 0, 0 } };
static const int Edges_Tetrahedron[][5] = { { 1, -2, 0, 0, 0 }, { 1, -3, 0, 0, 0 },
                                            { 1, -4, 0, 0, 0 }, { 2, -3, 0, 0, 0 },
                                            { 2, -4, 0, 0, 0 }, { 3, -4, 0, 0, 0 } };
static const int Edges_Hexahedron[][5] = {
  { 1, -2, 0, 0, 0 }, { 1, -4, 0, 0, 0 }, { 1, -5, 0, 0, 0 }, { 2, -3, 0, 0, 0 },
  { 2, -6, 0, 0, 0 }, { 3, -4, 0, 0, 0 }, { 3, -7, 0, 0, 0 }, { 4, -8, 0, 0, 0 },
  { 5, -6, 0, 0, 0 }, { 5, -8, 0, 0, 0 }, { 6, -7, 0, 0, 0 }, { 7, -8, 0, 0, 0 } };
static const int Edges_Prism[][5] = {
  { 1, -2, 0, 0, 0 }, { 1, -3, 0, 0, 0 }, { 1, -4, 0, 0, 0 }, { 2, -3, 0, 0, 0 },
  { 2, -5, 0, 0, 0 }, { 3, -6, 0, 0, 0 }, { 4, -5, 0, 0, 0 }, { 4, -6, 0, 0, 0 },
  { 5, -6, 0, 0, 0 } };
static const int Edges_Pyramid[][5] = {
  { 1, -2, 0, 0, 0 }, { 1, -4, 0, 0, 0 }, { 1, -5, 0, 0, 0 }, { 2, -3, 0, 0, 0 },
  { 2, -5, 0, 0, 0 }, { 3, -4, 0, 0, 0 }, { 3, -5, 0, 0, 0 }, { 4, -5, 0, 0, 0 } };

// Each facet lists its nodes in cyclic order, starting with the lowest local number.
static const int FacetNodes_Triangle[][5] = { { 1, 2, 3, 0, 0 } };
static const int FacetNodes_Quadrangle[][5] = { { 1, 2, 3, 4, 0 } };
// In the volume types the cycle makes the facet normal point out of the reference element by the
// right-hand rule. Facet 2 here, 1-3-2, gives a normal along -w. Reordering a row would turn the
// facet and break its match with the facet-edge signs.
static const int FacetNodes_Tetrahedron[][5] = { { 1, 2, 4, 0, 0 }, { 1, 3, 2, 0, 0 },
                                                 { 1, 4, 3, 0, 0 }, { 2, 3, 4, 0, 0 } };
static const int FacetNodes_Hexahedron[][5] = { { 1, 2, 6, 5, 0 }, { 1, 4, 3, 2, 0 },
                                                { 1, 5, 8, 4, 0 }, { 2, 3, 7, 6, 0 },
                                                { 3, 4, 8, 7, 0 }, { 5, 6, 7, 8, 0 } };
static const int FacetNodes_Prism[][5] = { { 1, 2, 5, 4, 0 }, { 1, 3, 2, 0, 0 },
                                           { 1, 4, 6, 3, 0 }, { 2, 3, 6, 5, 0 },
                                           { 4, 5, 6, 0, 0 } };
static const int FacetNodes_Pyramid[][5] = { { 1, 2, 5, 0, 0 }, { 1, 4, 3, 2, 0 },
                                             { 1, 5, 4, 0, 0 }, { 2, 3, 5, 0, 0 },
                                             { 3, 4, 5, 0, 0 } };

// Signed edge numbers met when walking the facet's node cycle: plus when the edge is walked from
// its start to its end, minus when walked backwards. For the triangle 1-2-3 the walk takes edge 1
// (1-2), edge 3 (2-3), then edge 2 (1-3) backwards, hence 1, 3, -2.
static const int FacetEdges_Triangle[][5] = { { 1, 3, -2, 0, 0 } };
static const int FacetEdges_Quadrangle[][5] = { { 1, 3, 4, -2, 0 } };
static const int FacetEdges_Tetrahedron[][5] = { { 1, -3, 5, 0, 0 }, { -1, 2, -4, 0, 0 },
                                                 { -2, 3, -6, 0, 0 }, { 4, -5, 6, 0, 0 } };
// Entries within a row are not always in walking order; only the set of edges and their signs
// matter to the dense form. Facet 1 (1-2-6-5) walks edges 1 and 5 forwards, then 9 and 3
// backwards.
static const int FacetEdges_Hexahedron[][5] = { { 1, -3, 5, -9, 0 },   { -1, 2, -4, -6, 0 },
                                                { -2, 3, -8, 10, 0 },  { 4, -5, 7, -11, 0 },
                                                { 6, -7, 8, -12, 0 },  { 9, -10, 11, 12, 0 } };
static const int FacetEdges_Prism[][5] = { { 1, -3, 5, -7, 0 }, { -1, 2, -4, 0, 0 },
                                           { -2, 3, -6, 8, 0 }, { 4, -5, 6, -9, 0 },
                                           { 7, -8, 9, 0, 0 } };
static const int FacetEdges_Pyramid[][5] = { { 1, 5, -3, 0, 0 },  { 2, -6, -4, -1, 0 },
                                             { 3, -8, -2, 0, 0 }, { 4, 7, -5, 0, 0 },
                                             { 6, 8, -7, 0, 0 } };

// Reference data of one type; a null node table marks a type without reference data.
struct ReferenceRow {
  // Type bit, the search key; rows must also exist in TypeTable, because the counts are taken from
  // there.
  int Type;
  // One (u, v, w) row per node; it may hold more rows than the type has nodes.
  const double (*Nodes)[3];
  // Null for the point only; second-order types reuse the first-order rows, whose entries name
  // corner nodes.
  const int (*Edges)[5];
  // Null for types without facets, namely the point and the lines.
  const int (*FacetNodes)[5];
  // Null in the same rows as FacetNodes, and numbered like it: row i of both describes the same
  // facet.
  const int (*FacetEdges)[5];
};

// ORDER: ElementTypeBits
//  Type             Nodes              Edges              FacetNodes             FacetEdges
static const ReferenceRow ReferenceTable[] = {
  { POINT,           Nodes_Point,       nullptr,           nullptr,               nullptr },
  { LINE,            Nodes_Line,        Edges_Line,        nullptr,               nullptr },
  { TRIANGLE,        Nodes_Triangle,    Edges_Triangle,    FacetNodes_Triangle,   FacetEdges_Triangle },
  { QUADRANGLE,      Nodes_Quadrangle,  Edges_Quadrangle,  FacetNodes_Quadrangle, FacetEdges_Quadrangle },
  { TETRAHEDRON,     Nodes_Tetrahedron, Edges_Tetrahedron, FacetNodes_Tetrahedron, FacetEdges_Tetrahedron },
  { HEXAHEDRON,      Nodes_Hexahedron,  Edges_Hexahedron,  FacetNodes_Hexahedron, FacetEdges_Hexahedron },
  { PRISM,           Nodes_Prism,       Edges_Prism,       FacetNodes_Prism,      FacetEdges_Prism },
  { PYRAMID,         Nodes_Pyramid,     Edges_Pyramid,     FacetNodes_Pyramid,    FacetEdges_Pyramid },
  { LINE_2,          Nodes_Line2,       Edges_Line,        nullptr,               nullptr },
  { TRIANGLE_2,      Nodes_Triangle2,   Edges_Triangle,    FacetNodes_Triangle,   FacetEdges_Triangle },
  { QUADRANGLE_2,    Nodes_Quadrangle2, Edges_Quadrangle,  FacetNodes_Quadrangle, FacetEdges_Quadrangle },
  { QUADRANGLE_2_8N, Nodes_Quadrangle2, Edges_Quadrangle,  FacetNodes_Quadrangle, FacetEdges_Quadrangle },
};
// Twelve rows, fewer than NBR_TYPES, so a row index of one table must not be used in the other.
enum { NBR_REFERENCE_TYPES = sizeof(ReferenceTable) / sizeof(ReferenceTable[0]) };

// Null covers both a value that is no type and a second-order volume type; callers report the two
// alike.
static const ReferenceRow *referenceOf(int Type)
{
  for(int i = 0; i < NBR_REFERENCE_TYPES; i++)
    if(ReferenceTable[i].Type == Type) return &ReferenceTable[i];
  return nullptr;
}

// Returns a pointer to rows of three doubles, so the result is indexed as [node][direction]. The
// storage is static and is not to be freed.
const double (*Geo_GetNodes_uvw(int Type, int *NbrNodes))[3]
{
  const ReferenceRow *ref = referenceOf(Type);
  if(!ref) {
    Msg_Error("Unknown type of Element in Geo_GetNodes_uvw");
    return nullptr;
  }
  *NbrNodes = Geo_ElementTypeRow(Type)->NbrNodes;
  return ref->Nodes;
}

// Which of the three incidence tables a query asks for.
enum { TABLE_EDGE_NODES, TABLE_FACET_EDGES, TABLE_FACET_NODES };

// Shared search behind the three table queries. The count is zeroed before any exit, so a caller
// looping up to it does nothing when the result is null.
static const int *incidenceTable(int Type, int Which, int *NbrEntities)
{
  const ReferenceRow *ref = referenceOf(Type);
  *NbrEntities = 0;
  // An error, unlike the null table further down, which is the normal answer for a type that has
  // no such entities.
  if(!ref) {
    Msg_Error("Unknown incidence matrix for element type %d", Type);
    return nullptr;
  }
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  const int(*table)[5] = Which == TABLE_EDGE_NODES    ? ref->Edges
                         : Which == TABLE_FACET_EDGES ? ref->FacetEdges
                                                      : ref->FacetNodes;
  // A line asked for its facets ends here: null, count 0 and no message.
  if(!table) return nullptr;
  *NbrEntities = Which == TABLE_EDGE_NODES ? row->NbrEdges : row->NbrFacets;
  // Flattens the rows into one run of ints; entity j starts at j * GEO_INCIDENCE_ROW, zero padding
  // included.
  return &table[0][0];
}

const int *Geo_GetEdgeNodeTable(int Type, int *NbrEdges)
{
  return incidenceTable(Type, TABLE_EDGE_NODES, NbrEdges);
}

const int *Geo_GetFacetEdgeTable(int Type, int *NbrFacets)
{
  return incidenceTable(Type, TABLE_FACET_EDGES, NbrFacets);
}

const int *Geo_GetFacetNodeTable(int Type, int *NbrFacets)
{
  return incidenceTable(Type, TABLE_FACET_NODES, NbrFacets);
}

// Dense forms, one block per reference type, filled on the first request. The largest is the
// hexahedron: 12 edges x 8 nodes and 6 facets x 12 edges.
enum { DENSE_MAX = 12 * 9 };
// The first index is the row position in ReferenceTable. Within a block the rows are packed by the
// type's own node count, not by a fixed width. Static storage starts at zero, so entries that are
// never set mean no incidence.
static int DenseEdgeNode[NBR_REFERENCE_TYPES][DENSE_MAX];
static int DenseFacetEdge[NBR_REFERENCE_TYPES][DENSE_MAX];
static int DenseBuilt = 0;

// Walks ReferenceTable only, so the types with counts of -1 never reach these loops. Null tables
// are not read either: the point has 0 edges and 0 facets, and the lines have 0 facets.
static void buildDenseForms()
{
  for(int t = 0; t < NBR_REFERENCE_TYPES; t++) {
    const ReferenceRow *ref = &ReferenceTable[t];
    const ElementTypeRow *row = Geo_ElementTypeRow(ref->Type);
    for(int i = 0; i < row->NbrEdges; i++) {
      // Relies on each edge row being a positive start followed by a negative end. Triangle edge
      // 2, row 1, -3 with i = 1, sets index 1 * 3 + 1 - 1 = 3 to -1 and index 1 * 3 + 3 - 1 = 5 to
      // 1, giving the matrix row -1, 0, 1.
      DenseEdgeNode[t][i * row->NbrNodes + ref->Edges[i][0] - 1] = -1;
      DenseEdgeNode[t][i * row->NbrNodes - ref->Edges[i][1] - 1] = 1;
    }
    for(int i = 0; i < row->NbrFacets; i++)
      for(int j = 0; ref->FacetEdges[i][j]; j++) {
        int e = ref->FacetEdges[i][j];
        // The size of the entry picks the column and its sign the value: the triangle row 1, 3, -2
        // becomes 1, -1, 1.
        DenseFacetEdge[t][i * row->NbrEdges + abs(e) - 1] = e > 0 ? 1 : -1;
      }
  }
  // Set last, once every block is filled, so later requests reuse the tables unchanged.
  DenseBuilt = 1;
}

// The counts are written only for a type with reference data. A point succeeds with 0 edges and 1
// node but returns null without a message, so null alone does not signal an error.
const int *Geo_GetEdgeNodeMatrix(int Type, int *NbrEdges, int *NbrNodes)
{
  const ReferenceRow *ref = referenceOf(Type);
  if(!ref) {
    Msg_Error("Unknown incidence matrix for element type %d", Type);
    return nullptr;
  }
  if(!DenseBuilt) buildDenseForms();
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  *NbrEdges = row->NbrEdges;
  *NbrNodes = row->NbrNodes;
  // The pointer difference is the row position, the same index that buildDenseForms used as t.
  return row->NbrEdges ? DenseEdgeNode[ref - ReferenceTable] : nullptr;
}

const int *Geo_GetFacetEdgeMatrix(int Type, int *NbrFacets, int *NbrEdges)
{
  const ReferenceRow *ref = referenceOf(Type);
  if(!ref) {
    Msg_Error("Unknown incidence matrix for element type %d", Type);
    return nullptr;
  }
  if(!DenseBuilt) buildDenseForms();
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  *NbrFacets = row->NbrFacets;
  // A line has one edge column and no facet; a point has neither.
  *NbrEdges = row->NbrEdges;
  return row->NbrFacets ? DenseFacetEdge[ref - ReferenceTable] : nullptr;
}

// MSH codes are small consecutive numbers, not type bits: code 5 gives HEXAHEDRON (32) and code 16
// gives QUADRANGLE_2_8N (65536). The format is checked before the code.
int Geo_GmshToElementType(int Format, int Code)
{
  if(Format != FORMAT_GMSH) {
    Msg_Error("Unkown mesh format (%d)", Format);
    return -1;
  }
  for(int i = 0; i < NBR_TYPES; i++)
    if(TypeTable[i].GmshCode == Code) return TypeTable[i].Type;
  Msg_Error("Unkown type of Element in Gmsh format (%d)", Code);
  return -1;
}

// Inverse of Geo_GmshToElementType; it takes exactly one type bit, as a mask has no row and ends
// in -1.
int Geo_ElementTypeToGmsh(int Format, int Type)
{
  if(Format != FORMAT_GMSH) {
    Msg_Error("Unkown mesh format");
    return -1;
  }
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  if(!row) {
    Msg_Error("Unkown type of Element in Gmsh format");
    return -1;
  }
  return row->GmshCode;
}

// Differs from Geo_GetNbrNodes for three types only, where the file lists more nodes than the
// table row counts: HEXAHEDRON_2 has 27 against 20, PRISM_2 18 against 15 and PYRAMID_2 14 against
// 13.
int Geo_GmshVersion2NodeCount(int Type)
{
  switch(Type) {
  case HEXAHEDRON_2: return 27;
  case PRISM_2: return 18;
  case PYRAMID_2: return 14;
  default: {
    const ElementTypeRow *row = Geo_ElementTypeRow(Type);
    // The remaining types use the table count, so TETRAHEDRON_2 gives 10; a value that is no type
    // gives -1.
    return row ? row->NbrNodes : -1;
  }
  }
}

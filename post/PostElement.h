// post/PostElement.h: post elements, the pieces of mesh elements that prints evaluate and write.
// A piece holds, per node, the mesh node number (-1 for a node made by subdivision), the
// reference coordinates in its mesh element, the real coordinates and one Value filled by the
// print. Pieces are made whole, as simplices, as boundary facets (skin) or subdivided to a
// depth, and sorted by position or along a chain of line pieces.
#ifndef KESTRUM_POSTELEMENT_H
#define KESTRUM_POSTELEMENT_H

#include "assembly/Value.h"
#include "common/GrowList.h"

struct GeoElement;

enum { POST_NO_ELEMENT = -999 };  // Index of a point that lies in no mesh element

struct PostElement {
  int Index;       // position of the mesh element in the current mesh, POST_NO_ELEMENT
  int Type;        // element-type bit of the piece
  int Depth;       // 1 made from the element, +1 per subdivision, 0 the centre point
  int NbrNodes;
  int *NumNodes;   // mesh node numbers, -1 for made nodes; null for a contour copy
  double *u, *v, *w;  // reference coordinates; null for a contour copy
  double *x, *y, *z;  // real coordinates
  struct Value *Value;  // per node, filled by the caller
};

// Pos_CreatePostElement: a new piece with its arrays allocated and unfilled.
// In: NbrNodes (0 or less: no arrays).  State: none.  On failure: none.
PostElement *Pos_CreatePostElement(int Index, int Type, int NbrNodes, int Depth);
// Pos_FreePostElement: frees the arrays and the record (null accepted).
void Pos_FreePostElement(PostElement *PE);
// Pos_CopyPostElement: a new piece with the same fields and coordinates; values not copied.
PostElement *Pos_CopyPostElement(const PostElement *PE);
// Pos_CopyPostElementForContour: real coordinates and values (NbrHar harmonics) only.
PostElement *Pos_CopyPostElementForContour(const PostElement *PE, int NbrHar);

// Pos_BuildPostElements: the pieces of one mesh element, appended (pointers) to List.
// In: Index (position of GE in the current mesh), Depth (0 centre point, 1 whole, > 1
//     subdivided), Skin (boundary facets), EvaluationPoints (doubles, u v w triples, or null;
//     used on quadrangles), DecomposeInSimplex.
// State: the current mesh (node coordinates).  On failure: the errors of the subdivision;
//        the pieces made before it stay in List.
void Pos_BuildPostElements(GeoElement *GE, GrowList *List, int Index, int Depth, int Skin,
                           GrowList *EvaluationPoints, int DecomposeInSimplex);

// Pos_SubdividePostElement: divides PE until its Depth reaches Depth, sets the real
// coordinates of every finished piece and appends it to List.
// On failure: Msg_Error "Impossible to divide a Point recursively" or "Recursive division not
//        implemented for Quadrangles, Hexahedra, Prisms and Pyramids"; PE is freed, nothing
//        appended for it.
void Pos_SubdividePostElement(PostElement *PE, GeoElement *GE, GrowList *List, int Index,
                              int Depth, int Skin, int DecomposeInSimplex);

// Pos_SortPostElement: comparator of two PostElement pointers (node count, then the sums of
// x, y and z within 1e-12 x the characteristic length of the current mesh).
int Pos_SortPostElement(const void *a, const void *b);

// Pos_SortConnectivity: orders two-node pieces along their chain; u[0] of each piece becomes
// its orientation (+1, -1) and v[0] its position. Pieces that do not join the chain so far
// start a new chain after it (warning "Connectivity sorting: %d separate chains").
// On failure: Msg_Error "Connectivity sorting impossible for %d-noded elements"; the list is
//        left unsorted. An empty list is left alone.
void Pos_SortConnectivity(GrowList *List);

#endif

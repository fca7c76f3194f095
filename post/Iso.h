// post/Iso.h: iso lines of triangles and iso surfaces of tetrahedra. The field cut is the first
// component of the first harmonic of the node values; a cut point lies on every edge whose
// closed value range holds the iso value, linear along the edge. Each iso piece carries the
// iso value as a scalar at every node.
#ifndef KESTRUM_ISO_H
#define KESTRUM_ISO_H

#include "common/GrowList.h"

struct PostElement;

enum { ISO_MAX_CUT_POINTS = 6 };  // one per edge of a tetrahedron

// Iso_InterpolateEdge: the point of edge (i, j) where the linear value equals Iso.
// In: x, y, z, Val (node coordinates and values), i, j (local nodes).  Out: P[3].
// State: none.  Equal node values give node i (a flat edge has no better point).
void Iso_InterpolateEdge(const double *x, const double *y, const double *z, const double *Val,
                         double Iso, int i, int j, double *P);

// Iso_CutTriangle: the cut points of the edges (0,1), (0,2), (1,2), in that order.
// In: 3 nodes.  Out: P (room for 3 points), *NbrPoints.  State: none.
void Iso_CutTriangle(const double *x, const double *y, const double *z, const double *Val,
                     double Iso, double P[][3], int *NbrPoints);

// Iso_CutTetrahedron: the cut points of the edges (0,1), (0,2), (0,3), (1,2), (1,3), (2,3).
// In: 4 nodes.  Out: P (room for ISO_MAX_CUT_POINTS points), *NbrPoints.  State: none.
void Iso_CutTetrahedron(const double *x, const double *y, const double *z, const double *Val,
                        double Iso, double P[][3], int *NbrPoints);

// Iso_FillPostElement: node k of PE takes point Order[k] and the scalar Iso (higher harmonics
// and other components zero); node numbers -1, reference coordinates zero.
// In: PE made with NbrNodes nodes.  State: none.
void Iso_FillPostElement(PostElement *PE, int NbrNodes, const int *Order, double P[][3], double Iso);

// Iso_ComputeOnElement: appends to List (pointers) the iso pieces of PE at Iso: a Line from a
// triangle cut in 2 points, a Triangle from a tetrahedron cut in 3, and from one cut in 4 the
// convex Quadrangle (0, 1, 3, 2), or with Split two triangles sharing the diagonal between
// the two points that make the widest angle at point 0. Other counts of cut points (duplicates counted) give nothing.
// State: none.  On failure: Msg_Error("Iso computation not done for this type of element")
//        for a piece that is neither a triangle nor a tetrahedron; returns -1, List untouched.
int Iso_ComputeOnElement(const PostElement *PE, GrowList *List, double Iso, int Split);

#endif

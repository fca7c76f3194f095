// post/SearchGrid.h: the point-location grid of a mesh, and point location.
// A uniform brick grid over the mesh's bounding box; each brick lists the elements whose
// bounding box touches it, by element dimension. Each GeoData holds one; it is built on first
// use by point location and dropped when the mesh changes.
#ifndef KESTRUM_SEARCHGRID_H
#define KESTRUM_SEARCHGRID_H

#include "common/GrowList.h"

struct Element;
struct GeoElement;

// One brick: GeoElement pointers by dimension.
struct SearchBrick {
  GrowList *Lines;
  GrowList *Surfaces;
  GrowList *Volumes;
};

struct SearchGrid {
  int Init;                    // 1 once built
  GrowList *Bricks;            // SearchBrick; brick (i, j, k) at (k Ny + j) Nx + i
  double Xmin, Xmax, Ymin, Ymax, Zmin, Zmax;  // enlarged bounding box
  int Nx, Ny, Nz;              // bricks per axis
  // Valid only while Init is set (the mesh record is zeroed at creation):
  double ScaleX, ScaleY, ScaleZ;  // bricks per unit length on each axis
  int NbrElements;             // elements of the mesh when built
  int DenseNodes;              // node count when numbered 1 to n in order (read by index), else 0
  // Per list entry, the element box enlarged by the largest tolerance, on 255 steps of the
  // brick per axis and rounded outwards (xlo, xhi, ylo, yhi, zlo, zhi): a scan of a brick
  // reads these in sequence and loads an element only when the point is inside its key.
  unsigned char *Keys;
  int *KeyStart;               // first entry of list 3 b + dimension - 1 of brick b
  struct GeoElement *Last;     // last element found in this grid; null after Init or Free
};

// Init_SearchGrid: builds the grid of the current mesh (Geo_SetCurrentGeoData), over the box
// of its nodes as they are, unless Init is set; clears the last-found element in both cases.
// Information "Initializing rapid search grid..." and "...done: %dx%dx%d" when it builds.
// State: the grid passed in.
// On failure: a node missing from the mesh gives its error; the grid stays unbuilt.
void Init_SearchGrid(SearchGrid *Grid);

// Free_SearchGrid: when the grid is built, deletes the three lists of every brick, the brick
// list and the keys, clears Init and the last-found element; does nothing otherwise.
// State: none.  On failure: none.
void Free_SearchGrid(SearchGrid *Grid);

// Locate_PointInGrid: the element of the current mesh holding (x, y, z), built on first use.
// In: Grid of the current mesh; ExcludedRegions (GrowList of int regions, or null);
//     Dimension 1, 2 or 3 searches that dimension only, any other value volumes, then
//     surfaces, then lines.
// Out: *E: GeoElement, Num, Type, Region and node coordinates of the element found, and
//      u, v, w; Num and Region -999, GeoElement null and u = v = w = 0 when none holds it.
// State: the grid and its last-found element.  On failure: "Brick %d not found in Grid" or
//        the errors of xyz2uvwInAnElement; the element is then not found.
void Locate_PointInGrid(SearchGrid *Grid, GrowList *ExcludedRegions, struct Element *E,
                        int Dimension, double x, double y, double z, double *u, double *v,
                        double *w);

// xyz2uvwInAnElement: reference coordinates of (x, y, z) in the element E->GeoElement of the
// current mesh (its coordinates loaded unless E's coordinate key says they are), by Newton on
// the element map from u = v = w = 0.
// Out: u, v, w; returns 1 when they lie in the reference element (Pos_PointInRefElement).
// State: E's shape functions and Jacobian at the last step.
// On failure: Msg_Error "Unknown type of element in xyz2uvwInAnElement" (second-order volumes,
//        Quadrangle2_8N), returns 0 with u = v = w = 0; warnings "Zero determinant in
//        'xyz2uvwInAnElement'" and "Maximum number of iterations exceeded in
//        xyz2uvwInAnElement" keep the last iterate.
int xyz2uvwInAnElement(struct Element *E, double x, double y, double z, double *u, double *v,
                       double *w);

// --- helpers ---------------------------------------------------------------------------
// Pos_ElementBoundingBox: box of the node coordinates loaded in E: Box = xmin, xmax, ymin,
// ymax, zmin, zmax.  State: none.
void Pos_ElementBoundingBox(struct Element *E, double Box[6]);
// Pos_PointInBox: 1 when (x, y, z) is in Box enlarged by Tolerance on every side.
int Pos_PointInBox(const double Box[6], double x, double y, double z, double Tolerance);
// Pos_PointInRefElement: 1 when (u, v, w) is in the reference element of E->Type, with
// eps = 1e-12; second-order types follow their first-order shape, any other type is outside.
int Pos_PointInRefElement(struct Element *E, double u, double v, double w);
// Pos_PointToBrick: index of the brick holding (x, y, z) in a built grid, -999 when the point
// lies outside the grid box.
int Pos_PointToBrick(SearchGrid *Grid, double x, double y, double z);
// Pos_PointInElement: 1 when E->GeoElement (region not in ExcludedRegions) holds (x, y, z):
// sets E's Num, Type and Region, loads its coordinates and, when the point lies in its box
// enlarged by Tolerance, inverts the map into u, v, w.  State: E.
// On failure: the errors of xyz2uvwInAnElement; returns 0.
int Pos_PointInElement(struct Element *E, GrowList *ExcludedRegions, double x, double y,
                       double z, double *u, double *v, double *w, double Tolerance);

#endif

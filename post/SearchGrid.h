// post/SearchGrid.h: the point-location grid of a mesh.
// A uniform brick grid over the mesh's bounding box; each brick lists the elements whose
// bounding box touches it, by element dimension. Each GeoData holds one; it is built on first
// use by point location and dropped when the mesh changes.
#ifndef KESTRUM_SEARCHGRID_H
#define KESTRUM_SEARCHGRID_H

#include "common/GrowList.h"

// One brick: element pointers by dimension.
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
};

// Free_SearchGrid: when the grid is built, deletes the three lists of every brick and the
// brick list and clears Init; does nothing otherwise.  State: none.  On failure: none.
void Free_SearchGrid(SearchGrid *Grid);

#endif

// Numeric/BesselLib/BesselHKY.cpp: the H, K and Y drivers.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_H(const double *, const double *, const double *, const int *, const int *, const int *, double *, double *, int *nz, int *ierr) { *nz = 0; *ierr = 5; }
void BesselLib_K(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, int *ierr) { *nz = 0; *ierr = 5; }
void BesselLib_Y(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, double *, double *, int *ierr) { *nz = 0; *ierr = 5; }

// Numeric/BesselLib/BesselJI.cpp: the J and I drivers.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_J(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, int *ierr) { *nz = 0; *ierr = 5; }
void BesselLib_I(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, int *ierr) { *nz = 0; *ierr = 5; }

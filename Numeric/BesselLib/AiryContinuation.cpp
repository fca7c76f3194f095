// Numeric/BesselLib/AiryContinuation.cpp: K of the Airy functions continued into the left half plane.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_AiryContinuation(const double *, const double *, const double *, const int *, const int *, const int *, double *, double *, int *nz, const double *, const double *, const double *, const double *) { *nz = -2; }

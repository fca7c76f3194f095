// Numeric/BesselLib/LargeOrder.cpp: I and K for large order: raising the order and choosing the expansion.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_ILargeOrder(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, const int *, int *nlast, const double *, const double *, const double *, const double *) { *nz = -2; *nlast = 0; }
void BesselLib_KLargeOrder(const double *, const double *, const double *, const int *, const int *, const int *, double *, double *, int *nz, const double *, const double *, const double *) { *nz = -2; }

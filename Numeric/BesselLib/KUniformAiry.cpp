// Numeric/BesselLib/KUniformAiry.cpp: K for large order by the expansion in Airy functions, with its continuation.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_KUniform2(const double *, const double *, const double *, const int *, const int *, const int *, double *, double *, int *nz, const double *, const double *, const double *) { *nz = -2; }

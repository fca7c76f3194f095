// Numeric/BesselLib/IUniformAiry.cpp: I for large order by the expansion in Airy functions.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_IUniform2(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, int *nlast, const double *, const double *, const double *, const double *) { *nz = -2; *nlast = 0; }

// Numeric/BesselLib/ICore.cpp: I for Re z >= 0: the choice of method.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_ICore(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, const double *, const double *, const double *, const double *, const double *) { *nz = -2; }

// Numeric/BesselLib/KCore.cpp: K for Re z >= 0 and the rescaling of its scaled members.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_KCore(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, const double *, const double *, const double *) { *nz = -2; }
void BesselLib_KScale(const double *, const double *, const double *, const int *, double *, double *, int *nz, const double *, const double *, const double *, const double *, const double *) { *nz = 0; }

// Numeric/BesselLib/KUniformDebye.cpp: K for large order by the Debye-type expansion, with its continuation.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_KUniform1(const double *, const double *, const double *, const int *, const int *, const int *, double *, double *, int *nz, const double *, const double *, const double *) { *nz = -2; }

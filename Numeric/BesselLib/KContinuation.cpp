// Numeric/BesselLib/KContinuation.cpp: K continued into the left half plane, and the two terms of a continuation.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_KContinuation(const double *, const double *, const double *, const int *, const int *, const int *, double *, double *, int *nz, const double *, const double *, const double *, const double *, const double *) { *nz = -2; }
void BesselLib_ContinuationSum(const double *, const double *, double *, double *, double *, double *, int *nz, const double *, const double *, int *) { *nz = 0; }

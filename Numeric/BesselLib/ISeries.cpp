// Numeric/BesselLib/ISeries.cpp: I by the power series.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_ISeries(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, const double *, const double *, const double *) { *nz = -2; }

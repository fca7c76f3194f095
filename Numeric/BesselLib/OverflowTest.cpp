// Numeric/BesselLib/OverflowTest.cpp: the over- and underflow test of the leading term of the uniform expansions.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_OverflowTest(const double *, const double *, const double *, const int *, const int *, const int *, double *, double *, int *nuf, const double *, const double *, const double *) { *nuf = -1; }

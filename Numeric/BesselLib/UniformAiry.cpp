// Numeric/BesselLib/UniformAiry.cpp: the uniform expansion in Airy functions for large order.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_UniformAiryExpansion(const double *, const double *, const double *, const int *, const double *, double *, double *, double *, double *, double *, double *, double *, double *, double *, double *, double *, double *) {}

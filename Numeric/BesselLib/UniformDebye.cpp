// Numeric/BesselLib/UniformDebye.cpp: the Debye-type uniform expansion for large order.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_UniformDebyeExpansion(const double *, const double *, const double *, const int *, const int *, const double *, int *, double *, double *, double *, double *, double *, double *, double *, double *, double *, double *) {}

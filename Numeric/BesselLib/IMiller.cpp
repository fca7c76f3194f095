// Numeric/BesselLib/IMiller.cpp: I by Miller's backward recurrence, normalised by the Neumann series or by the Wronskian, and the ratios of consecutive members.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_IMillerSeries(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, const double *) { *nz = -2; }
void BesselLib_IMillerWronskian(const double *, const double *, const double *, const int *, const int *, double *, double *, int *nz, double *, double *, const double *, const double *, const double *) { *nz = -2; }
void BesselLib_IRatios(const double *, const double *, const double *, const int *, double *, double *, const double *) {}

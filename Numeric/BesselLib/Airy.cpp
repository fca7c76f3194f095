// Numeric/BesselLib/Airy.cpp: the Airy drivers.
// (Placeholder until the kernels are written: every routine reports a failure.)
#include "BesselKernels.h"
#include "BesselLib.h"

void BesselLib_AiryAi(const double *, const double *, const int *, const int *, double *, double *, int *nz, int *ierr) { *nz = 0; *ierr = 5; }
void BesselLib_AiryBi(const double *, const double *, const int *, const int *, double *, double *, int *ierr) { *ierr = 5; }

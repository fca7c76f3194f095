// Numeric/BesselLib/LogGamma.cpp: ln Gamma of a positive real.
// (Placeholder: the platform's lgamma until the tables are written.)
#include "BesselLib.h"

#include <cmath>

double BesselLib_LogGamma(const double *z, int *status)
{
  *status = 0;
  return std::lgamma(*z);
}

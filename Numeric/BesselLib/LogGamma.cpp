// Numeric/BesselLib/LogGamma.cpp: ln Gamma of a positive real for the series and Miller
// kernels: the table for whole arguments up to 100, else the Stirling series at an argument
// shifted up to zmin = 7 with the shift divided out.
// State: none (constant tables).  Errors: none; z <= 0 or NaN gives NaN.
#include "BesselKernels.h"
#include "BesselLib.h"
#include "LogGammaTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ln Gamma by Stirling's series with at most 22 terms, stopped at the first term below
// wdtol times the leading one; arguments below zmin first shifted by whole steps.
double BesselLib_LogGamma(const double *z, int *status)
{
  *status = 0;
  const double x = *z;
  if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  int nz = 0;
  if (x <= 101.0) {
    // Through a float: an argument within float precision of a whole k takes GLN(k).
    nz = (int)(float)x;
    double fz = x - (double)(float)nz;
    if (fz <= 0.0 && nz <= 100) return BesselLib_LogGammaWhole[nz - 1];
  }
  int i4 = 4, i5 = 5, i14 = 14;
  double wdtol = std::max(D1MACH(&i4), 0.5e-18);
  double rln = D1MACH(&i5) * (double)(float)I1MACH(&i14);
  double fln = std::min(std::max(rln, 3.0), 20.0) - 3.0;
  double zm = 1.8 + 0.3875 * fln;
  double zmin = (double)(int)(float)zm + 1.0;  // 7 in binary64
  double zinc = 0.0, zdmy = x;
  if (x < zmin) {
    zinc = zmin - nz;
    zdmy = x + zinc;
  }
  double zp = 1.0 / zdmy;
  double t1 = BesselLib_StirlingCoefficients[0] * zp;
  double s = t1;
  if (zp >= wdtol) {
    double zsq = zp * zp, tst = t1 * wdtol;
    for (int k = 1; k < 22; k++) {
      zp *= zsq;
      double trm = BesselLib_StirlingCoefficients[k] * zp;
      if (std::fabs(trm) < tst) break;
      s += trm;
    }
  }
  if (zinc == 0.0) {
    double tlg = std::log(x);
    return x * (tlg - 1.0) + 0.5 * (BesselLib_LogTwoPi - tlg) + s;
  }
  zp = 1.0;
  int nzinc = (int)zinc;
  for (int i = 1; i <= nzinc; i++) zp *= x + (double)(i - 1);
  double tlg = std::log(zdmy);
  return zdmy * (tlg - 1.0) - std::log(zp) + 0.5 * (BesselLib_LogTwoPi - tlg) + s;
}

// Near v = 0 and v = 1 the Taylor series of ln Gamma at 1 and at 2 (-gamma v + zeta(2) v^2/2
// - zeta(3) v^3/3, and at 2 the same with psi(2) = 1 - gamma and zeta(k) - 1), exact to
// rounding within 1e-6; elsewhere the table and the Stirling sum.
double BesselLib_LogGammaOnePlus(double v)
{
  if (std::fabs(v) < 1.0e-6)
    return v * (-0.5772156649015329 + v * (0.8224670334241132 - v * 0.40068563438653143));
  double e = v - 1.0;
  if (std::fabs(e) < 1.0e-6)
    return e * (0.42278433509846713 + e * (0.3224670334241132 - e * 0.0673523010531981));
  double x = 1.0 + v;
  int status;
  return BesselLib_LogGamma(&x, &status);
}

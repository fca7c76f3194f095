// Numeric/BesselLib/DriverSupport.h: steps the Bessel and Airy drivers share: the range
// test of the argument and the order, and the rotation of a kernel result by a complex
// factor without losing a member that lies near the underflow threshold.
// State: none.  Errors: the range test sets the status; nothing else fails.
#ifndef KESTRUM_BESSELLIB_DRIVERSUPPORT_H
#define KESTRUM_BESSELLIB_DRIVERSUPPORT_H

#include <algorithm>
#include <cmath>

// BesselLib_RangeTest: az = |z| and fn = fnu + n - 1 against the range limits.
// Out: *ierr = 4 (and true returned: nothing may be computed) above lim, *ierr = 3 above
// rlim (false returned: compute, with less than half machine accuracy); else unchanged.
inline bool BesselLib_RangeTest(double az, double fn, double lim, double rlim, int *ierr)
{
  if (az > lim || fn > lim) {
    *ierr = 4;
    return true;
  }
  if (az > rlim || fn > rlim) *ierr = 3;
  return false;
}

// BesselLib_RescaledRotate: (*ar, *ai) <- (*ar, *ai) (cr, ci).  A member whose larger
// component is not above ascle is lifted by 1/tol first and brought back by tol after, so
// the product keeps its digits instead of falling into the subnormal range.
inline void BesselLib_RescaledRotate(double *ar, double *ai, double cr, double ci,
                                     double ascle, double tol)
{
  double sr = *ar, si = *ai;
  bool lift = std::max(std::fabs(sr), std::fabs(si)) <= ascle;
  if (lift) {
    sr *= 1.0 / tol;
    si *= 1.0 / tol;
  }
  double pr = sr * cr - si * ci;
  double pi = sr * ci + si * cr;
  if (lift) {
    pr *= tol;
    pi *= tol;
  }
  *ar = pr;
  *ai = pi;
}

#endif

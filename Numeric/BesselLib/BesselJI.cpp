// Numeric/BesselLib/BesselJI.cpp: the J and I drivers.  Both come from the I core on the
// right half plane: J_fnu(z) = exp(i fnu pi/2) I_fnu(-iz) (Im z >= 0; conjugate rotation
// below the axis), I_fnu(z) = exp(+-i fnu pi) I_fnu(-z) for Re z < 0.
// State: none.  Errors: through nz and ierr only (see BesselLib.h).
#include "BesselKernels.h"
#include "BesselLib.h"
#include "DriverSupport.h"

#include <cmath>

// Maps a failed I core count to the driver status: -2 is a missed termination test, any
// other negative count an overflow.
static int statusOfFailure(int nw)
{
  return nw == -2 ? 5 : 2;
}

// BesselLib_J: J_(fnu+k)(z) from I_(fnu+k)(-iz) (or I(iz) below the real axis), each member
// rotated by i^(fnu+k) (or its conjugate).
void BesselLib_J(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *n, double *cyr, double *cyi, int *nz, int *ierr)
{
  const double hpi = 1.57079632679489662;
  *nz = 0;
  *ierr = 0;
  if (*fnu < 0.0 || (*kode != 1 && *kode != 2) || *n < 1) {
    *ierr = 1;
    return;
  }
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  double az = BesselLib_ComplexAbs(zr, zi);
  double fn = *fnu + (double)(*n - 1);
  if (BesselLib_RangeTest(az, fn, c.lim, c.rlim, ierr)) return;

  // i^fnu, with the even part of the integer order taken out exactly as a sign.
  int inu = (int)(float)*fnu;
  int inuh = inu / 2;
  double arg = (*fnu - (double)(2 * inuh)) * hpi;
  double csgnr = std::cos(arg), csgni = std::sin(arg);
  if (inuh % 2 != 0) {
    csgnr = -csgnr;
    csgni = -csgni;
  }
  double cii = 1.0;
  double znr = *zi, zni = -*zr;
  if (*zi < 0.0) {
    znr = -znr;
    zni = -zni;
    csgni = -csgni;
    cii = -1.0;
  }
  int nw = 0;
  BesselLib_ICore(&znr, &zni, fnu, kode, n, cyr, cyi, &nw, &c.rl, &c.fnul, &c.tol,
                  &c.elim, &c.alim);
  if (nw < 0) {
    *ierr = statusOfFailure(nw);
    return;
  }
  *nz = nw;
  int nl = *n - nw;  // the trailing nw members underflowed and stay 0
  for (int k = 0; k < nl; ++k) {
    BesselLib_RescaledRotate(&cyr[k], &cyi[k], csgnr, csgni, c.ascle, c.tol);
    double str = -csgni * cii;
    csgni = csgnr * cii;
    csgnr = str;
  }
}

// BesselLib_I: I_(fnu+k)(z) from the I core; for Re z < 0 from -z, each member rotated by
// exp(+-i (fnu+k) pi) (upper or lower half plane).
void BesselLib_I(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *n, double *cyr, double *cyi, int *nz, int *ierr)
{
  const double pi = 3.14159265358979324;
  *nz = 0;
  *ierr = 0;
  if (*fnu < 0.0 || (*kode != 1 && *kode != 2) || *n < 1) {
    *ierr = 1;
    return;
  }
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  double az = BesselLib_ComplexAbs(zr, zi);
  double fn = *fnu + (double)(*n - 1);
  if (BesselLib_RangeTest(az, fn, c.lim, c.rlim, ierr)) return;

  double znr = *zr, zni = *zi;
  double csgnr = 1.0, csgni = 0.0;
  bool left = *zr < 0.0;
  if (left) {
    znr = -znr;
    zni = -zni;
    // exp(i fnu pi) with the integer part of the order taken out as a sign.
    int inu = (int)(float)*fnu;
    double arg = (*fnu - (double)inu) * pi;
    if (*zi < 0.0) arg = -arg;
    csgnr = std::cos(arg);
    csgni = std::sin(arg);
    if (inu % 2 != 0) {
      csgnr = -csgnr;
      csgni = -csgni;
    }
  }
  int nw = 0;
  BesselLib_ICore(&znr, &zni, fnu, kode, n, cyr, cyi, &nw, &c.rl, &c.fnul, &c.tol,
                  &c.elim, &c.alim);
  if (nw < 0) {
    *ierr = statusOfFailure(nw);
    return;
  }
  *nz = nw;
  if (!left) return;
  int nl = *n - nw;
  for (int k = 0; k < nl; ++k) {
    BesselLib_RescaledRotate(&cyr[k], &cyi[k], csgnr, csgni, c.ascle, c.tol);
    csgnr = -csgnr;
    csgni = -csgni;
  }
}

// Numeric/BesselLib/AiryContinuation.cpp: K of one order continued into the left half
// plane for the Airy functions:
//   K_fnu(zn e^(i pi mr)) = e^(-i pi mr fnu) K_fnu(zn) - i pi mr I_fnu(zn),  zn = -z,
// with I by the method that suits |zn| (the Airy orders are below 1, so no order test).
// State: none.  Errors: through nz only (-1 overflow, -2 no convergence).
#include "BesselKernels.h"
#include "BesselLib.h"

#include <cmath>

// BesselLib_AiryContinuation: the continuation above for member 0 only (the Airy drivers
// ask for one order).  kode 2 scales by exp(z): the K term then carries exp(-2 zn), formed
// by the continuation sum so that it vanishes instead of underflowing raggedly.
void BesselLib_AiryContinuation(const double *zr, const double *zi, const double *fnu,
                                const int *kode, const int *mr, const int *n, double *yr,
                                double *yi, int *nz, const double *rl, const double *tol,
                                const double *elim, const double *alim)
{
  const double pi = 3.14159265358979324;
  (void)n;
  *nz = 0;
  double znr = -*zr, zni = -*zi;
  double az = BesselLib_ComplexAbs(zr, zi);
  int one = 1, nw = 0;

  // I_fnu(zn), scaled by exp(-Re zn) for kode 2, into (yr[0], yi[0]).
  if (az <= 2.0) {
    BesselLib_ISeries(&znr, &zni, fnu, kode, &one, yr, yi, &nw, tol, elim, alim);
  }
  else if (az >= *rl) {
    BesselLib_ILargeArgument(&znr, &zni, fnu, kode, &one, yr, yi, &nw, rl, tol, elim, alim);
  }
  else {
    BesselLib_IMillerSeries(&znr, &zni, fnu, kode, &one, yr, yi, &nw, tol);
  }
  if (nw < 0) {
    *nz = nw == -2 ? -2 : -1;
    return;
  }

  // K_fnu(zn), scaled by exp(zn) for kode 2.  Its underflow means the I term overflows.
  double cyr = 0.0, cyi = 0.0;
  BesselLib_KCore(&znr, &zni, fnu, kode, &one, &cyr, &cyi, &nw, tol, elim, alim);
  if (nw != 0) {
    *nz = nw == -2 ? -2 : -1;
    return;
  }

  // -i pi mr, times exp(-i Im zn) for kode 2 (I was scaled by exp(-Re zn) only).
  double sgn = *mr < 0 ? pi : -pi;
  double csgnr = 0.0, csgni = sgn;
  if (*kode != 1) {
    double yy = -zni;
    csgnr = -csgni * std::sin(yy);
    csgni = csgni * std::cos(yy);
  }
  // e^(-i pi mr fnu), the integer part of the order taken out as a sign.
  int inu = (int)(float)*fnu;
  double arg = (*fnu - (double)inu) * sgn;
  double cspnr = std::cos(arg), cspni = std::sin(arg);
  if (inu % 2 != 0) {
    cspnr = -cspnr;
    cspni = -cspni;
  }
  double c1r = cyr, c1i = cyi, c2r = yr[0], c2i = yi[0];
  if (*kode != 1) {
    int iuf = 0, i1 = 1;
    double ascle = 1.0e3 * D1MACH(&i1) / *tol;
    BesselLib_ContinuationSum(&znr, &zni, &c1r, &c1i, &c2r, &c2i, &nw, &ascle, alim, &iuf);
    *nz += nw;
  }
  yr[0] = cspnr * c1r - cspni * c1i + csgnr * c2r - csgni * c2i;
  yi[0] = cspnr * c1i + cspni * c1r + csgnr * c2i + csgni * c2r;
}

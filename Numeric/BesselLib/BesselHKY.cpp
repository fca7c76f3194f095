// Numeric/BesselLib/BesselHKY.cpp: the H, K and Y drivers.  The Hankel functions come from
// K on the rotated argument, H(m)_fnu(z) = -mm (2i/pi) exp(-mm i fnu pi/2) K_fnu(-mm i z)
// with mm = 3 - 2m; Y is the half difference of the two Hankel functions.  In the half
// plane where K grows the continuation kernels supply it; large orders go to the uniform
// expansions.
// State: none.  Errors: through nz and ierr only (see BesselLib.h).
#include "BesselKernels.h"
#include "BesselLib.h"
#include "DriverSupport.h"

#include <cmath>

// Maps a failed kernel count to the driver status: -1 overflow, anything else no
// convergence.
static int statusOfKernel(int nw)
{
  return nw == -1 ? 2 : 5;
}

// The steps H and K share once the argument zn of K is fixed: the large-order expansions
// with their continuation side mrLarge (0 on the right half plane), or the overflow screen
// of the K sequence and then the core, or the continuation to side mrLeft when leftHalf.
// growsLeft: an underflow of every K member means the continued result overflows.
// nz: the members set to 0; returns the status (0 computed, 2 or 5 on failure).
static int kernelsOfK(double znr, double zni, const double *fnu, const int *kode, int n,
                      int mrLarge, bool leftHalf, bool growsLeft, int mrLeft, double az,
                      const BesselLib_Limits &c, double *cyr, double *cyi, int *nz)
{
  *nz = 0;
  int nw = 0;
  if (*fnu > c.fnul) {
    BesselLib_KLargeOrder(&znr, &zni, fnu, kode, &mrLarge, &n, cyr, cyi, &nw, &c.tol,
                          &c.elim, &c.alim);
    if (nw < 0) return statusOfKernel(nw);
    *nz = nw;
    return 0;
  }
  double fn = *fnu + (double)(n - 1);
  if (fn > 2.0) {
    // The leading term of the K sequence: all members underflow, or it overflows.
    int ikflg = 2, nuf = 0;
    BesselLib_OverflowTest(&znr, &zni, fnu, kode, &ikflg, &n, cyr, cyi, &nuf, &c.tol,
                           &c.elim, &c.alim);
    if (nuf < 0) return 2;
    *nz += nuf;
    n -= nuf;
    // Underflow of K where the continuation adds the growing I term is an overflow.
    if (n == 0) return growsLeft ? 2 : 0;
  }
  else if (fn > 1.0 && az <= c.tol) {
    // K_fn(z) ~ Gamma(fn)/2 (z/2)^(-fn) for tiny z.
    if (-fn * std::log(0.5 * az) > c.elim) return 2;
  }
  if (leftHalf) {
    if (*nz != 0) return 2;
    BesselLib_KContinuation(&znr, &zni, fnu, kode, &mrLeft, &n, cyr, cyi, &nw, &c.rl,
                            &c.fnul, &c.tol, &c.elim, &c.alim);
    if (nw < 0) return statusOfKernel(nw);
    *nz = nw;
    return 0;
  }
  BesselLib_KCore(&znr, &zni, fnu, kode, &n, cyr, cyi, &nw, &c.tol, &c.elim, &c.alim);
  if (nw < 0) return statusOfKernel(nw);
  *nz += nw;
  return 0;
}

// BesselLib_H: H(m)_(fnu+k)(z) from K_(fnu+k)(-mm i z), rotated member by member by
// -mm (2i/pi) (-mm i)^(fnu+k).
void BesselLib_H(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *m, const int *n, double *cyr, double *cyi, int *nz, int *ierr)
{
  const double hpi = 1.57079632679489662;
  *nz = 0;
  *ierr = 0;
  if ((*zr == 0.0 && *zi == 0.0) || *fnu < 0.0 || (*m != 1 && *m != 2) ||
      (*kode != 1 && *kode != 2) || *n < 1) {
    *ierr = 1;
    return;
  }
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  double fn = *fnu + (double)(*n - 1);
  int mm = 3 - 2 * *m;
  double fmm = (double)mm;
  double znr = fmm * *zi, zni = -fmm * *zr;
  double az = BesselLib_ComplexAbs(zr, zi);
  if (BesselLib_RangeTest(az, fn, c.lim, c.rlim, ierr)) return;
  if (az < c.ufl) {
    *ierr = 2;
    return;
  }
  // The negative imaginary axis of zn is the left half plane for kind 2 (z on the
  // negative real axis, arg z = pi): K is continued there from the positive axis.
  bool leftHalf = znr < 0.0 || (znr == 0.0 && zni < 0.0 && *m == 2);
  int mrLarge = 0;
  if (*fnu > c.fnul && leftHalf) {
    mrLarge = -mm;
    if (znr == 0.0 && zni < 0.0) {
      znr = -znr;
      zni = -zni;
    }
  }
  int nw = 0;
  int st = kernelsOfK(znr, zni, fnu, kode, *n, mrLarge, leftHalf, znr < 0.0, -mm, az, c,
                      cyr, cyi, &nw);
  if (st != 0) {
    *ierr = st;
    return;
  }
  *nz = nw;

  // -mm (2i/pi) exp(-mm i fnu pi/2), the even part of the integer order as a sign.
  double sgn = mm > 0 ? -hpi : hpi;
  int inu = (int)(float)*fnu;
  int inuh = inu / 2;
  double arg = (*fnu - (double)(2 * inuh)) * sgn;
  double rhpi = 1.0 / sgn;
  double csgnr = -std::sin(arg) * rhpi, csgni = std::cos(arg) * rhpi;
  if (inuh % 2 != 0) {
    csgnr = -csgnr;
    csgni = -csgni;
  }
  double zti = -fmm;
  double ascle = c.ufl / c.tol;
  for (int k = 0; k < *n; ++k) {
    BesselLib_RescaledRotate(&cyr[k], &cyi[k], csgnr, csgni, ascle, c.tol);
    double str = -csgni * zti;
    csgni = csgnr * zti;
    csgnr = str;
  }
}

// BesselLib_K: K_(fnu+k)(z) from the core on the right half plane and the continuation on
// the left.
void BesselLib_K(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *n, double *cyr, double *cyi, int *nz, int *ierr)
{
  *nz = 0;
  *ierr = 0;
  if ((*zr == 0.0 && *zi == 0.0) || *fnu < 0.0 || (*kode != 1 && *kode != 2) || *n < 1) {
    *ierr = 1;
    return;
  }
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  double az = BesselLib_ComplexAbs(zr, zi);
  double fn = *fnu + (double)(*n - 1);
  if (BesselLib_RangeTest(az, fn, c.lim, c.rlim, ierr)) return;
  if (az < c.ufl) {
    *ierr = 2;
    return;
  }
  bool leftHalf = *zr < 0.0;
  int mr = *zi >= 0.0 ? 1 : -1;
  int nw = 0;
  int st = kernelsOfK(*zr, *zi, fnu, kode, *n, leftHalf ? mr : 0, leftHalf, leftHalf, mr, az,
                      c, cyr, cyi, &nw);
  if (st != 0) {
    *ierr = st;
    return;
  }
  *nz = nw;
}

// BesselLib_Y: Y_(fnu+k)(z) = (H(1) - H(2))/(2i); for kode 2 the two scaled Hankel
// functions are brought to the common factor exp(-|Im z|) first.
void BesselLib_Y(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *n, double *cyr, double *cyi, int *nz, double *cwrkr,
                 double *cwrki, int *ierr)
{
  *nz = 0;
  *ierr = 0;
  if ((*zr == 0.0 && *zi == 0.0) || *fnu < 0.0 || (*kode != 1 && *kode != 2) || *n < 1) {
    *ierr = 1;
    return;
  }
  int kind = 1, nz1 = 0, nz2 = 0;
  BesselLib_H(zr, zi, fnu, kode, &kind, n, cyr, cyi, &nz1, ierr);
  if (*ierr != 0 && *ierr != 3) {
    *nz = 0;
    return;
  }
  kind = 2;
  BesselLib_H(zr, zi, fnu, kode, &kind, n, cwrkr, cwrki, &nz2, ierr);
  if (*ierr != 0 && *ierr != 3) {
    *nz = 0;
    return;
  }
  *nz = nz1 < nz2 ? nz1 : nz2;
  if (*kode == 1) {
    for (int k = 0; k < *n; ++k) {
      double dr = cwrkr[k] - cyr[k], di = cwrki[k] - cyi[k];
      cyr[k] = -0.5 * di;
      cyi[k] = 0.5 * dr;
    }
    return;
  }

  // kode 2: exp(-|Im z|) H(1) = c1 (scaled H(1)), exp(-|Im z|) H(2) = c2 (scaled H(2)).
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  double tol = c.tol, elim = c.elim, ascle = c.ascle;
  double exr = std::cos(*zr), exi = std::sin(*zr);
  double tay = std::fabs(*zi + *zi);
  double ey = tay < elim ? std::exp(-tay) : 0.0;
  double c1r, c1i, c2r, c2i;
  if (*zi >= 0.0) {
    c1r = exr * ey;
    c1i = exi * ey;
    c2r = exr;
    c2i = -exi;
  }
  else {
    c1r = exr;
    c1i = exi;
    c2r = exr * ey;
    c2i = -exi * ey;
  }
  *nz = 0;
  for (int k = 0; k < *n; ++k) {
    double ar = cwrkr[k], ai = cwrki[k];
    BesselLib_RescaledRotate(&ar, &ai, c2r, c2i, ascle, tol);
    double br = cyr[k], bi = cyi[k];
    BesselLib_RescaledRotate(&br, &bi, c1r, c1i, ascle, tol);
    double sr = ar - br, si = ai - bi;
    cyr[k] = -0.5 * si;
    cyi[k] = 0.5 * sr;
    if (sr == 0.0 && si == 0.0 && ey == 0.0) ++*nz;
  }
}

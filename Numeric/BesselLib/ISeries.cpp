// Numeric/BesselLib/ISeries.cpp: I by the power series in z^2/4, for small |z| or
// |z|^2/4 not above the order.  State: none.  Errors: none; underflow comes back as a count
// (see BesselKernels.h); a negative count leaves the leading members unwritten.
#include "BesselKernels.h"
#include "BesselLib.h"

#include <cmath>

// sum_k c^k / (k! (nu+1)_k), c = z^2/4: stops when the geometric bound of the tail is below
// half of tol times the sum.  In the region of use |c| <= nu + 2, so the terms fall at least
// like 1/k! after the first two and the cap is never reached.
static void seriesSum(double cr, double ci, double nu, double tol, double *sr, double *si)
{
  double acz = std::sqrt(cr * cr + ci * ci);
  double tr = 1.0, ti = 0.0, s1 = 1.0, s2 = 0.0;
  for (int k = 1; k <= 500; ++k) {
    double d = 1.0 / ((double)k * (nu + (double)k));
    double ur = (tr * cr - ti * ci) * d, ui = (tr * ci + ti * cr) * d;
    tr = ur;
    ti = ui;
    s1 += tr;
    s2 += ti;
    double rho = acz / ((double)(k + 1) * (nu + (double)(k + 1)));
    if (rho < 0.5) {
      double tail = std::sqrt(tr * tr + ti * ti) * rho / (1.0 - rho);
      if (tail <= 0.5 * tol * std::sqrt(s1 * s1 + s2 * s2)) break;
    }
  }
  *sr = s1;
  *si = s2;
}

// The member of order nu: (z/2)^nu / Gamma(nu+1) exp(shift) scale times the series, with
// shift = -Re z for kode 2 and scale = 1/tol (a power of 2: exact) when the caller works in
// scaled arithmetic.  The leading term is (z/2)^v0 / Gamma(v0+1) for the fractional part v0
// times the factors (z/2)/(v0+j): its logarithm is of the size of lnGamma(nu+1), and the
// exponential of it would carry the rounding of that large number into the result.  The
// factors first grow and then fall to a value the caller's test has put above the
// underflow limit, so nothing underflows midway.
static void seriesMember(double hzr, double hzi, double ahz, double argz, double cr, double ci,
                         double v0, int m, double shift, double scale, double tol, double *yr,
                         double *yi)
{
  double nu = v0 + (double)m;
  // |z/2|^v0 by pow: for tiny z, exp(v0 ln|z/2|) would carry the rounding of a large log.
  double mag = std::pow(ahz, v0) * std::exp(shift - BesselLib_LogGammaOnePlus(v0)) * scale;
  double fr = mag * std::cos(v0 * argz), fi = mag * std::sin(v0 * argz);
  for (int j = 1; j <= m; ++j) {
    double d = 1.0 / (v0 + (double)j);
    double tr = (fr * hzr - fi * hzi) * d, ti = (fr * hzi + fi * hzr) * d;
    fr = tr;
    fi = ti;
  }
  double sr, si;
  seriesSum(cr, ci, nu, tol, &sr, &si);
  BesselLib_ComplexMul(&fr, &fi, &sr, &si, yr, yi);
}

// Real part of the logarithm of the leading term (z/2)^nu / Gamma(nu+1), kode 2 included.
static double leadingLog(double lhr, double nu, double kodeShift)
{
  double nup = nu + 1.0;
  int idum;
  return nu * lhr - BesselLib_LogGamma(&nup, &idum) + kodeShift;
}

// Power series for the top two members, backward recurrence I_(v-1) = (2v/z) I_v + I_(v+1)
// (stable downwards) for the others.  Trailing members whose leading term lies below
// exp(-elim) are set to 0 and counted; when that happens where |z|^2/4 exceeds the order the
// test says nothing about the members below, and the count comes back negative.
void BesselLib_ISeries(const double *zr, const double *zi, const double *fnu,
                       const int *kode, const int *n, double *yr, double *yi, int *nz,
                       const double *tol, const double *elim, const double *alim)
{
  int i1 = 1;
  *nz = 0;
  double az = BesselLib_ComplexAbs(zr, zi);
  if (az == 0.0) {
    // I_0(0) = 1, every other order vanishes at 0 (exactly, not by underflow).
    for (int k = 0; k < *n; ++k) yr[k] = yi[k] = 0.0;
    if (*fnu == 0.0) yr[0] = 1.0;
    return;
  }
  double arm = 1.0e3 * D1MACH(&i1);
  double hzr = 0.5 * *zr, hzi = 0.5 * *zi;
  double lhr, lhi;
  int idum;
  BesselLib_ComplexLog(&hzr, &hzi, &lhr, &lhi, &idum);
  // z^2/4; below sqrt(arm) it only adds rounding to 1 and would underflow.
  double cr = 0.0, ci = 0.0;
  if (az > std::sqrt(arm)) BesselLib_ComplexMul(&hzr, &hzi, &hzr, &hzi, &cr, &ci);
  double acz = BesselLib_ComplexAbs(&cr, &ci);
  double kodeShift = (*kode == 2) ? -*zr : 0.0;

  double fl = std::floor(*fnu);
  int ifl = (int)fl;
  double v0 = *fnu - fl;
  int nn = *n;
  bool scaled = false;
  double w[4];  // the top two members as computed (scaled by 1/tol when scaled)
  for (;;) {
    double dfnu = *fnu + (double)(nn - 1);
    double lead = leadingLog(lhr, dfnu, kodeShift);
    bool under = lead <= -*elim;
    if (!under) {
      scaled = lead <= -*alim;
      double scale = scaled ? 1.0 / *tol : 1.0;
      double ascleS = arm / *tol;
      int m = nn < 2 ? nn : 2;
      for (int j = 0; j < m && !under; ++j) {
        seriesMember(hzr, hzi, 0.5 * az, lhi, cr, ci, v0, ifl + nn - 1 - j, kodeShift, scale,
                     *tol, &w[2 * j], &w[2 * j + 1]);
        if (scaled) {
          int nw;
          BesselLib_UnderflowCheck(&w[2 * j], &w[2 * j + 1], &nw, &ascleS, tol);
          under = nw != 0;
        }
      }
    }
    if (!under) break;
    // The top member underflows: zero it and try the next lower order.
    *nz += 1;
    yr[nn - 1] = yi[nn - 1] = 0.0;
    if (acz > dfnu) {
      *nz = -*nz;
      return;
    }
    if (--nn == 0) return;
  }

  double s = scaled ? *tol : 1.0;
  yr[nn - 1] = w[0] * s;
  yi[nn - 1] = w[1] * s;
  if (nn == 1) return;
  yr[nn - 2] = w[2] * s;
  yi[nn - 2] = w[3] * s;
  if (nn == 2) return;

  // 2/z by Smith's quotient: no |z|^2 (it underflows for tiny z), and few roundings, since
  // every step of the recurrence below repeats the rounding error of this factor.
  double rzr, rzi;
  if (std::fabs(*zr) >= std::fabs(*zi)) {
    double q = *zi / *zr, d = *zr + *zi * q;
    rzr = 2.0 / d;
    rzi = -2.0 * q / d;
  }
  else {
    double q = *zr / *zi, d = *zi + *zr * q;
    rzr = 2.0 * q / d;
    rzi = -2.0 / d;
  }
  double p1r = w[2], p1i = w[3], p2r = w[0], p2i = w[1];  // orders v and v+1
  double ascle = arm / *tol;
  for (int k = nn - 3; k >= 0; --k) {
    double f = *fnu + (double)(k + 1);
    double tr = f * (rzr * p1r - rzi * p1i) + p2r;
    double ti = f * (rzr * p1i + rzi * p1r) + p2i;
    p2r = p1r;
    p2i = p1i;
    p1r = tr;
    p1i = ti;
    yr[k] = p1r * s;
    yi[k] = p1i * s;
    // Back to unscaled values once they are safely above the underflow range.
    if (scaled && BesselLib_ComplexAbs(&yr[k], &yi[k]) > ascle) {
      scaled = false;
      p1r *= *tol;
      p1i *= *tol;
      p2r *= *tol;
      p2i *= *tol;
      s = 1.0;
    }
  }
}

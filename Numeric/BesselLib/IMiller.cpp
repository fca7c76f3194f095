// Numeric/BesselLib/IMiller.cpp: I by Miller's backward recurrence, normalised by the
// Neumann series or by the Wronskian with K, and the ratios of consecutive members.
// State: none.  Errors: a start index not found, or a failure of the K kernel, comes back
// as the count -2 or -1.
#include "BesselKernels.h"
#include "BesselLib.h"

#include <cmath>

// Forward recurrence p(v+1) = p(v-1) - (2v/z) p(v) from p(v0-1) = 0, p(v0) = 1.  Its solution
// is dominated by K, |p(v0+M)| ~ |z I_(v0-1) K_(v0+M)|, so it measures how far I has fallen
// and K has grown from v0: backward recurrence started at v0+M reproduces I_v0 with a
// relative error of the order of |p(v0+M)|^-2, and I_(v0+M)/I_v0 is of the order of
// 1/|p(v0+M)|.  Returns the first number of steps M with |p(v0+M)| >= test, or -1 when
// maxSteps are not enough (maxSteps < 0: no limit).  rzr, rzi: 2/z.
static int forwardSteps(double rzr, double rzi, double v0, double test, int maxSteps)
{
  double p1r = 0.0, p1i = 0.0, p2r = 1.0, p2i = 0.0;
  for (int k = 1; maxSteps < 0 || k <= maxSteps; ++k) {
    double v = v0 + (double)(k - 1);
    double tr = p1r - v * (rzr * p2r - rzi * p2i);
    double ti = p1i - v * (rzr * p2i + rzi * p2r);
    p1r = p2r;
    p1i = p2i;
    p2r = tr;
    p2i = ti;
    if (std::sqrt(p2r * p2r + p2i * p2i) >= test) return k;
  }
  return -1;
}

// 2/z by Smith's quotient: no |z|^2, and few roundings, since every step of a recurrence
// repeats the rounding error of this factor.
static void twoOverZ(const double *zr, const double *zi, double *rzr, double *rzi)
{
  if (std::fabs(*zr) >= std::fabs(*zi)) {
    double q = *zi / *zr, d = *zr + *zi * q;
    *rzr = 2.0 / d;
    *rzi = -2.0 * q / d;
  }
  else {
    double q = *zr / *zi, d = *zi + *zr * q;
    *rzr = 2.0 * q / d;
    *rzi = -2.0 / d;
  }
}

// The Neumann series e^z (z/2)^v / Gamma(v+1) = I_v + 2 sum_{k>=1} b_k I_(v+k), with
// b_k = (v+k) Gamma(2v+k) / (Gamma(2v+1) k!) (all 1 for v = 0), normalises the backward
// recurrence started at order v+M, v the fractional part of fnu.  Two searches fix M: from
// order v, the terms near M (wrong in the recurrence) must weigh less than tol in the sum,
// |p| >= 1/tol; from the top order of the run, its last member needs |p| >= 1/sqrt(tol).
void BesselLib_IMillerSeries(const double *zr, const double *zi, const double *fnu,
                             const int *kode, const int *n, double *yr, double *yi, int *nz,
                             const double *tol)
{
  *nz = 0;
  double rzr, rzi;
  twoOverZ(zr, zi, &rzr, &rzi);
  int ifnu = (int)(float)*fnu;
  double fnf = *fnu - (double)ifnu;
  int itop = ifnu + *n - 1;  // index of the last member, counted from order fnf
  int m1 = forwardSteps(rzr, rzi, fnf, 1.0 / *tol, 80);
  int m2 = forwardSteps(rzr, rzi, fnf + (double)itop, 1.0 / std::sqrt(*tol), 80);
  if (m1 < 0 || m2 < 0) {
    *nz = -2;
    return;
  }
  int m = m1 > itop + m2 ? m1 : itop + m2;
  m += 2;

  // b_m by its product from b_1 = v + 1; downwards b_(k-1) = b_k (v+k-1) k / ((v+k) (2v+k-1)).
  double bk = fnf + 1.0;
  for (int k = 1; k < m; ++k)
    bk *= (fnf + (double)(k + 1)) / (fnf + (double)k) * (2.0 * fnf + (double)k) / (double)(k + 1);

  const double big = 1.0e150, rbig = 1.0e-150;  // rescaling guard of the recurrence
  double p1r = 0.0, p1i = 0.0, p2r = 1.0, p2i = 0.0;  // orders v+k+1 and v+k, k = m
  double sr = 0.0, si = 0.0;
  for (int k = m; k >= 1; --k) {
    if (k <= itop && k >= ifnu) {
      yr[k - ifnu] = p2r;
      yi[k - ifnu] = p2i;
    }
    sr += bk * p2r;
    si += bk * p2i;
    double v = fnf + (double)k;
    double tr = p1r + v * (rzr * p2r - rzi * p2i);
    double ti = p1i + v * (rzr * p2i + rzi * p2r);
    p1r = p2r;
    p1i = p2i;
    p2r = tr;
    p2i = ti;
    if (k > 1) bk *= (v - 1.0) * (double)k / (v * (2.0 * fnf + (double)(k - 1)));
    if (std::fabs(p2r) + std::fabs(p2i) > big) {
      p1r *= rbig;
      p1i *= rbig;
      p2r *= rbig;
      p2i *= rbig;
      sr *= rbig;
      si *= rbig;
      for (int j = k; j <= itop; ++j)
        if (j >= ifnu) {
          yr[j - ifnu] *= rbig;
          yi[j - ifnu] *= rbig;
        }
    }
  }
  if (ifnu == 0) {
    yr[0] = p2r;
    yi[0] = p2i;
  }
  sr = p2r + 2.0 * sr;
  si = p2i + 2.0 * si;

  // cnorm = exp(z + v log(z/2) - lnGamma(v+1)) / sum; kode 2 takes exp(-Re z) off.
  double er = (*kode == 2) ? 0.0 : *zr, ei = *zi;
  if (fnf != 0.0) {
    double hzr = 0.5 * *zr, hzi = 0.5 * *zi, lr, li;
    int idum;
    BesselLib_ComplexLog(&hzr, &hzi, &lr, &li, &idum);
    er += fnf * lr - BesselLib_LogGammaOnePlus(fnf);
    ei += fnf * li;
  }
  double cr, ci, nr, ni;
  BesselLib_ComplexExp(&er, &ei, &cr, &ci);
  BesselLib_ComplexDiv(&cr, &ci, &sr, &si, &nr, &ni);
  for (int j = 0; j < *n; ++j) {
    double ar = yr[j], ai = yi[j];
    BesselLib_ComplexMul(&ar, &ai, &nr, &ni, &yr[j], &yi[j]);
  }
}

// Backward recurrence of r_v = I_(v+1)/I_v, r_(v-1) = 1/(2v/z + r_v), from r = 0 at an
// index found in two passes: the first runs the forward recurrence past the turning point,
// to a growth of 1/sqrt(tol); the second, started afresh there, asks for a further growth
// of sqrt(2), which brings the relative error of the top ratio to the order of tol.
void BesselLib_IRatios(const double *zr, const double *zi, const double *fnu, const int *n,
                       double *cyr, double *cyi, const double *tol)
{
  const double rt2 = 1.4142135623730951;
  double rzr, rzi;
  twoOverZ(zr, zi, &rzr, &rzi);
  double vtop = *fnu + (double)(*n - 1);
  int k1 = forwardSteps(rzr, rzi, vtop, 1.0 / std::sqrt(*tol), -1);
  int k2 = forwardSteps(rzr, rzi, vtop + (double)k1, rt2, -1);
  int m = k1 + k2 + 1;  // the recurrence starts at order vtop + m
  double rr = 0.0, ri = 0.0;
  for (int k = m; k >= 2 - *n; --k) {
    // r at order vtop + k - 1 from r at order vtop + k.
    double v = vtop + (double)k;
    double dr = v * rzr + rr, di = v * rzi + ri;
    double d = dr * dr + di * di;
    rr = dr / d;
    ri = -di / d;
    int j = *n - 2 + k;  // member index of the order vtop + k - 1
    if (j >= 0 && j < *n) {
      cyr[j] = rr;
      cyi[j] = ri;
    }
  }
}

// I_v = 1/(z (K_(v+1) + r_v K_v)) from the Wronskian I_v K_(v+1) + I_(v+1) K_v = 1/z, the
// other members by the ratios.  kode 2: K comes scaled by exp(z), so the quotient carries
// exp(z - Re z) = exp(i Im z).  K pairs near the ends of the range are scaled by tol or
// 1/tol first and the members scaled back.
void BesselLib_IMillerWronskian(const double *zr, const double *zi, const double *fnu,
                                const int *kode, const int *n, double *yr, double *yi,
                                int *nz, double *cwr, double *cwi, const double *tol,
                                const double *elim, const double *alim)
{
  int i1 = 1, two = 2, nw;
  *nz = 0;
  BesselLib_KCore(zr, zi, fnu, kode, &two, cwr, cwi, &nw, tol, elim, alim);
  if (nw != 0) {
    *nz = (nw == -2) ? -2 : -1;
    return;
  }
  BesselLib_IRatios(zr, zi, fnu, n, yr, yi, tol);

  double cinur = 1.0, cinui = 0.0;
  if (*kode == 2) {
    cinur = std::cos(*zi);
    cinui = std::sin(*zi);
  }
  double ascle = 1.0e3 * D1MACH(&i1) / *tol;
  double acw = BesselLib_ComplexAbs(&cwr[1], &cwi[1]);
  double csclr = 1.0, back = 1.0;
  if (acw <= ascle) {
    csclr = 1.0 / *tol;
    back = 1.0 / *tol;
  }
  else if (acw >= 1.0 / ascle) {
    csclr = *tol;
    back = *tol;
  }
  double k0r = cwr[0] * csclr, k0i = cwi[0] * csclr;
  double k1r = cwr[1] * csclr, k1i = cwi[1] * csclr;
  // z (K_(v+1) + r K_v)
  double sr = k1r + (yr[0] * k0r - yi[0] * k0i);
  double si = k1i + (yr[0] * k0i + yi[0] * k0r);
  double ctr, cti;
  BesselLib_ComplexMul(zr, zi, &sr, &si, &ctr, &cti);
  double cr, ci;
  BesselLib_ComplexDiv(&cinur, &cinui, &ctr, &cti, &cr, &ci);
  for (int k = 0; k < *n; ++k) {
    double rkr = yr[k], rki = yi[k];
    yr[k] = cr * back;
    yi[k] = ci * back;
    double tr = cr * rkr - ci * rki, ti = cr * rki + ci * rkr;
    cr = tr;
    ci = ti;
  }
}

// Numeric/BesselLib/ILargeArgument.cpp: I by Hankel's expansion for large |z|.
// State: none.  Errors: overflow (kode 1) and a series that does not settle come back as
// the count -1 and -2.
#include "BesselKernels.h"
#include "BesselLib.h"

#include <cmath>

// One member of order nu, without the common factor exp(cz)/sqrt(2 pi z):
//   s1 + c2 exp(-2z) s2,  s1 = sum (-1)^k a_k(nu)/z^k,  s2 = sum a_k(nu)/z^k,
// a_k(nu) = prod_{j<=k} (4 nu^2 - (2j-1)^2) / (k! 8^k).  The second exponential, with
// c2 = i e^(i pi nu) above the real axis and -i e^(-i pi nu) below it, is of the size of the
// first near the imaginary axis, where the J functions live.  (cnu, snu) = e^(i pi nu).
// Returns false when the terms do not fall below tol within jl terms.
static bool hankelMember(double rzr, double rzi, double nu, double cnu, double snu,
                         bool withSecond, double e2r, double e2i, bool upper, int jl,
                         double tol, double *yr, double *yi)
{
  double pr = 1.0, pi_ = 0.0, s1r = 1.0, s1i = 0.0, s2r = 1.0, s2i = 0.0;
  double dnu2 = nu + nu, sgn = 1.0;
  bool done = false;
  for (int k = 1; k <= jl; ++k) {
    double odd = (double)(2 * k - 1);
    // (2nu - odd)(2nu + odd) rather than 4nu^2 - odd^2: exact zeros at half-integer orders.
    double fac = (dnu2 - odd) * (dnu2 + odd) / (8.0 * (double)k);
    double tr = fac * (pr * rzr - pi_ * rzi), ti = fac * (pr * rzi + pi_ * rzr);
    pr = tr;
    pi_ = ti;
    sgn = -sgn;
    s1r += sgn * pr;
    s1i += sgn * pi_;
    s2r += pr;
    s2i += pi_;
    double ap = std::sqrt(pr * pr + pi_ * pi_);
    if (ap <= 0.5 * tol * std::sqrt(s1r * s1r + s1i * s1i)) {
      done = true;
      break;
    }
  }
  if (!done) return false;
  double br = s1r, bi = s1i;
  if (withSecond) {
    double c2r = -snu, c2i = upper ? cnu : -cnu;
    double tr, ti, ur, ui;
    BesselLib_ComplexMul(&c2r, &c2i, &e2r, &e2i, &tr, &ti);
    BesselLib_ComplexMul(&tr, &ti, &s2r, &s2i, &ur, &ui);
    br += ur;
    bi += ui;
  }
  *yr = br;
  *yi = bi;
  return true;
}

// The top two members from the expansion, the rest by the stable backward recurrence.
// kode 2 carries exp(i Im z) in place of exp(z); kode 1 overflows for Re z > elim.
void BesselLib_ILargeArgument(const double *zr, const double *zi, const double *fnu,
                              const int *kode, const int *n, double *yr, double *yi,
                              int *nz, const double *rl, const double *tol,
                              const double *elim, const double *alim)
{
  (void)alim;
  const double rtpi = 0.15915494309189535;  // 1/(2 pi)
  *nz = 0;
  double az = BesselLib_ComplexAbs(zr, zi);
  double raz = 1.0 / az;
  // sqrt(1/(2 pi z)) without forming |z|^2.
  double str = *zr * raz, sti = -*zi * raz;
  double ar = rtpi * str * raz, ai = rtpi * sti * raz;
  double ak1r, ak1i;
  BesselLib_ComplexSqrt(&ar, &ai, &ak1r, &ak1i);
  double czr = *zr, czi = *zi;
  if (*kode == 2) czr = 0.0;
  else if (std::fabs(czr) > *elim) {
    *nz = -1;
    return;
  }
  double ezr, ezi;
  BesselLib_ComplexExp(&czr, &czi, &ezr, &ezi);
  double tr = ak1r, ti = ak1i;
  BesselLib_ComplexMul(&tr, &ti, &ezr, &ezi, &ak1r, &ak1i);

  // exp(-2z) only where it is not below the underflow limit.
  bool withSecond = *zr + *zr <= *elim;
  double e2r = 0.0, e2i = 0.0;
  if (withSecond) {
    double mr = -2.0 * *zr, mi = -2.0 * *zi;
    BesselLib_ComplexExp(&mr, &mi, &e2r, &e2i);
  }
  bool upper = *zi >= 0.0;
  // 1/z by Smith's quotient (fewer roundings than through 1/|z|; the backward recurrence
  // repeats its error at every step).
  double rzr, rzi;
  if (std::fabs(*zr) >= std::fabs(*zi)) {
    double q = *zi / *zr, d = *zr + *zi * q;
    rzr = 1.0 / d;
    rzi = -q / d;
  }
  else {
    double q = *zr / *zi, d = *zi + *zr * q;
    rzr = q / d;
    rzi = -1.0 / d;
  }
  int jl = (int)(float)(*rl + *rl) + 2;
  int nn = *n;
  int m = nn < 2 ? nn : 2;
  // e^(i pi (fnu + k)) = (-1)^k e^(i pi fnu), from the exact remainder of fnu modulo 2.
  const double pi = 3.14159265358979324;
  double arg = pi * std::fmod(*fnu, 2.0);
  double cfn = std::cos(arg), sfn = std::sin(arg);
  for (int j = 0; j < m; ++j) {
    int k = nn - 1 - j;
    double nu = *fnu + (double)k;
    double sg = (k % 2 == 0) ? 1.0 : -1.0;
    double br, bi;
    if (!hankelMember(rzr, rzi, nu, sg * cfn, sg * sfn, withSecond, e2r, e2i, upper, jl,
                      *tol, &br, &bi)) {
      *nz = -2;
      return;
    }
    BesselLib_ComplexMul(&ak1r, &ak1i, &br, &bi, &yr[nn - 1 - j], &yi[nn - 1 - j]);
  }
  if (nn <= 2) return;
  double r2r = rzr + rzr, r2i = rzi + rzi;
  for (int k = nn - 3; k >= 0; --k) {
    double f = *fnu + (double)(k + 1);
    double pr = yr[k + 1], pi_ = yi[k + 1];
    yr[k] = f * (r2r * pr - r2i * pi_) + yr[k + 2];
    yi[k] = f * (r2r * pi_ + r2i * pr) + yi[k + 2];
  }
}

// Numeric/BesselLib/UniformDebye.cpp: the Debye-type uniform expansion of I and K for
// large order: its exponents, its prefactor and the sum of u_k(1/s)/fnu^k, and one member
// in its scale level with the exponent in extended precision (UniformDebyeTerm.h).
// State: none (the terms are kept in the caller's work arrays).  Errors: none.
#include "BesselKernels.h"
#include "BesselLib.h"
#include "UniformDebyeTerm.h"
#include "UniformTables.h"

#include <cmath>
#include <complex>

// I_fnu(fnu w) ~ phi exp(zeta2 - zeta1) sum_k u_k(t)/fnu^k and K_fnu(fnu w) ~
// phi exp(zeta1 - zeta2) sum_k (-1)^k u_k(t)/fnu^k with s = sqrt(1 + w^2), t = 1/s: the
// terms are kept so that the I and the K sums of one point cost one evaluation.
void BesselLib_UniformDebyeExpansion(const double *zrr, const double *zri, const double *fnu,
                                     const int *ikflg, const int *ipmtr, const double *tol,
                                     int *init, double *phir, double *phii, double *zeta1r,
                                     double *zeta1i, double *zeta2r, double *zeta2i,
                                     double *sumr, double *sumi, double *cwrkr,
                                     double *cwrki)
{
  const double con[2] = {0.3989422804014327, 1.2533141373155003};  // 1/sqrt(2 pi), sqrt(pi/2)
  if (*init == 0) {
    double rfn = 1.0 / *fnu;
    double wr = *zrr * rfn, wi = *zri * rfn;
    double qr = 1.0 + (wr * wr - wi * wi), qi = 2.0 * wr * wi;
    double sr, si;
    BesselLib_ComplexSqrt(&qr, &qi, &sr, &si);
    double ar = 1.0 + sr, ai = si, lr, li;
    BesselLib_ComplexDiv(&ar, &ai, &wr, &wi, &qr, &qi);
    int idum;
    BesselLib_ComplexLog(&qr, &qi, &lr, &li, &idum);
    *zeta1r = *fnu * lr;
    *zeta1i = *fnu * li;
    *zeta2r = *fnu * sr;
    *zeta2i = *fnu * si;
    double one = 1.0, zero = 0.0, tr, ti;
    BesselLib_ComplexDiv(&one, &zero, &sr, &si, &tr, &ti);
    // sqrt(1/(fnu s)) is kept in the last entry: the prefactor of both sums.
    ar = tr * rfn;
    ai = ti * rfn;
    BesselLib_ComplexSqrt(&ar, &ai, &cwrkr[15], &cwrki[15]);
    *phir = cwrkr[15] * con[*ikflg - 1];
    *phii = cwrki[15] * con[*ikflg - 1];
    if (*ipmtr != 0) return;
    double t2r = tr * tr - ti * ti, t2i = 2.0 * tr * ti;
    cwrkr[0] = 1.0;
    cwrki[0] = 0.0;
    double crr = 1.0, cri = 0.0, ac = 1.0;
    int l = 1, k;
    for (k = 1; k < 15; ++k) {
      // u_k(t) = t^k (c_0 + c_1 t^2 + .. + c_k t^(2k)), Horner from the highest power.
      double pr = BesselLib_DebyeCoefficients[l + k], pi = 0.0;
      for (int j = k - 1; j >= 0; --j) {
        double xr = pr * t2r - pi * t2i + BesselLib_DebyeCoefficients[l + j];
        pi = pr * t2i + pi * t2r;
        pr = xr;
      }
      l += k + 1;
      double xr = crr * ar - cri * ai;  // (t/fnu)^k
      cri = crr * ai + cri * ar;
      crr = xr;
      cwrkr[k] = crr * pr - cri * pi;
      cwrki[k] = crr * pi + cri * pr;
      ac *= rfn;
      // fnu^-k must be small too: a term alone can be small near a zero of u_k.
      if (ac < *tol && std::fabs(cwrkr[k]) + std::fabs(cwrki[k]) < *tol) break;
    }
    *init = k < 15 ? k + 1 : 15;
  }
  double sgn = 1.0, rs = 0.0, is = 0.0;
  double sg = *ikflg == 2 ? -1.0 : 1.0;
  for (int k = 0; k < *init; ++k) {
    rs += sgn * cwrkr[k];
    is += sgn * cwrki[k];
    sgn *= sg;
  }
  *sumr = rs;
  *sumi = is;
  *phir = cwrkr[15] * con[*ikflg - 1];
  *phii = cwrki[15] * con[*ikflg - 1];
}

// The exponent of a member in extended precision: near the limits it reaches 700, where
// one unit in the last place of a double is already 1.1e-13 of the result.  (Where long
// double is double, the results keep that error, about 2e-13 at worst.)
static void extendedExponent(double zr, double zi, double fn, int ikflg, int kode,
                             long double *er, long double *ei)
{
  typedef std::complex<long double> Cx;
  Cx z(zr, zi);
  long double nu = fn;
  Cx w = z / nu;
  Cx s = std::sqrt(1.0L + w * w);
  Cx x = nu * (s - std::log((1.0L + s) / w));  // zeta2 - zeta1
  if (ikflg == 2) x = -x;
  if (kode == 2) x += ikflg == 1 ? Cx(-zr, 0.0L) : z;
  if (kode == 3) x -= z;
  *er = x.real();
  *ei = x.imag();
}

// One member K_fn(x) (ikflg 2; kode 2: times exp(x), kode 3: times exp(-x)) or I_fn(x)
// (ikflg 1; kode 2: times exp(-Re x)) in the scale level it needs: the true value is
// (sr, si) csr[level].  init, cwr, cwi: the expansion of the order (init 0: none yet).
// Returns 0, 1 for underflow, -1 for overflow.
int BesselLib_DebyeMember(double xr, double xi, double fn, int ikflg, int kode, double tol,
                          double elim, double alim, double ascle, int *init, double *cwr,
                          double *cwi, double *sr, double *si, int *level)
{
  const double lnScale[3] = {-std::log(tol), 0.0, std::log(tol)};
  int ipmtr = 0;
  double phir, phii, smr, smi;
  double z1r, z1i, z2r, z2i;  // the exponent is formed in extended precision instead
  BesselLib_UniformDebyeExpansion(&xr, &xi, &fn, &ikflg, &ipmtr, &tol, init, &phir,
                                  &phii, &z1r, &z1i, &z2r, &z2i, &smr, &smi, cwr, cwi);
  long double yr, yi;
  extendedExponent(xr, xi, fn, ikflg, kode, &yr, &yi);
  double rs = (double)yr;
  *level = 1;
  if (std::fabs(rs) > elim) return rs > 0.0 ? -1 : 1;
  if (std::fabs(rs) >= alim) {
    rs += std::log(BesselLib_ComplexAbs(&phir, &phii));
    if (std::fabs(rs) > elim) return rs > 0.0 ? -1 : 1;
    *level = rs > 0.0 ? 2 : 0;
  }
  long double m = std::exp(yr + lnScale[*level]);
  double cr = (double)(m * std::cos(yi)), ci = (double)(m * std::sin(yi));
  double pr = phir * smr - phii * smi, pi = phir * smi + phii * smr;
  *sr = pr * cr - pi * ci;
  *si = pr * ci + pi * cr;
  if (*level == 0) {
    int nw;
    BesselLib_UnderflowCheck(sr, si, &nw, &ascle, &tol);
    if (nw != 0) return 1;
  }
  return 0;
}

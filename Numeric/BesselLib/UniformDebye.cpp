// Numeric/BesselLib/UniformDebye.cpp: the Debye-type uniform expansion of I and K for
// large order: its exponents, its prefactor and the sum of u_k(1/s)/fnu^k.
// State: none (the terms are kept in the caller's work arrays).  Errors: none.
#include "BesselKernels.h"
#include "BesselLib.h"
#include "UniformTables.h"

#include <cmath>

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

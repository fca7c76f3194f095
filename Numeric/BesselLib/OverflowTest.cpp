// Numeric/BesselLib/OverflowTest.cpp: the over- and underflow test of an I or K sequence by
// the leading term of the uniform large-order expansions, in logarithmic form.
// State: none.  Errors: nuf = -1 when the sequence overflows.
#include "BesselKernels.h"
#include "BesselLib.h"

#include <algorithm>
#include <cmath>

// ln of the modulus of the leading term of I (ikflg 1) or K (ikflg 2) of order gnu at zr
// (Re zr >= 0), scaled as kode asks, and its phase.  In the Airy sector the expansion is
// taken at the rotated argument where I and K are J and a Hankel function.
static void leadingTerm(double zrr, double zri, double gnu, int kode, int ikflg, double tol,
                        double *lnMod, double *phase)
{
  const double lnTwoSqrtPi = 1.2655121234846454;  // ln(2 sqrt(pi)): Ai's large-argument factor
  const double lnPi = 1.1447298858494002;
  double phir, phii, z1r, z1i, z2r, z2i, sr, si, cwr[16], cwi[16];
  double er, ei, extra = 0.0;
  if (std::fabs(zri) <= 1.7321 * std::fabs(zrr)) {
    int init = 0, ipmtr = 1;
    BesselLib_UniformDebyeExpansion(&zrr, &zri, &gnu, &ikflg, &ipmtr, &tol, &init, &phir,
                                    &phii, &z1r, &z1i, &z2r, &z2i, &sr, &si, cwr, cwi);
    er = z2r - z1r;
    ei = z2i - z1i;
  }
  else {
    // I(z) = e^(i pi gnu/2) J(-i z) and K(z) = -(i pi/2) e^(-i pi gnu/2) H2(-i z) for
    // Im z > 0 (conjugates below): the moduli are those of J and of pi Ai(e^(-2 pi i/3) arg).
    double znr = zri, zni = -zrr;
    if (zri < 0.0) {
      znr = -zri;
      zni = zrr;
    }
    int ipmtr = 1;
    double argr, argi, ar, ai, br, bi;
    BesselLib_UniformAiryExpansion(&znr, &zni, &gnu, &ipmtr, &tol, &phir, &phii, &argr, &argi,
                                   &z1r, &z1i, &z2r, &z2i, &ar, &ai, &br, &bi);
    er = z2r - z1r;
    ei = z2i - z1i;
    // The asymptotic form of Ai holds for large arguments; near the turning point (arg = 0
    // at w = 1) Ai is of order 1 and the quarter power is left out.
    double aarg = std::fmax(BesselLib_ComplexAbs(&argr, &argi), 1.0);
    extra = -0.25 * std::log(aarg) - lnTwoSqrtPi + (ikflg == 2 ? lnPi : 0.0);
  }
  if (ikflg == 2) {
    er = -er;
    ei = -ei;
  }
  if (kode == 2) {
    // I e^(-Re z), K e^z
    if (ikflg == 1)
      er -= zrr;
    else {
      er += zrr;
      ei += zri;
    }
  }
  double aphi = BesselLib_ComplexAbs(&phir, &phii);
  *lnMod = er + std::log(aphi) + extra;
  *phase = ei + std::atan2(phii, phir);
}

// Underflow of a leading term whose log lies in [-elim, -alim]: the value scaled by 1/tol
// goes through the same test as the kernels' scaled values.
static bool underflows(double lnMod, double phase, double tol, double elim, double alim)
{
  if (lnMod < -elim) return true;
  if (lnMod > -alim) return false;
  int i1 = 1;
  double ascle = 1.0e3 * D1MACH(&i1) / tol;
  double m = std::exp(lnMod - std::log(tol));
  double yr = m * std::cos(phase), yi = m * std::sin(phase);
  int nw;
  BesselLib_UnderflowCheck(&yr, &yi, &nw, &ascle, &tol);
  return nw != 0;
}

void BesselLib_OverflowTest(const double *zrr, const double *zri, const double *fnu,
                            const int *kode, const int *ikflg, const int *n, double *yr,
                            double *yi, int *nuf, const double *tol, const double *elim,
                            const double *alim)
{
  *nuf = 0;
  // The K test of the left half plane is that of -z, whose I part would be the large one.
  double xr = *zrr, xi = *zri;
  if (xr < 0.0) {
    xr = -xr;
    xi = -xi;
  }
  int nn = *n;
  // The expansion degenerates at order 0: below 1 the order-1 term is the estimate.
  double lnMod, phase;
  if (*ikflg == 2) {
    // The last member is the largest K: it decides both overflow and total underflow.
    double gnu = std::max(*fnu + (double)(nn - 1), 1.0);
    leadingTerm(xr, xi, gnu, *kode, 2, *tol, &lnMod, &phase);
    if (lnMod > *elim) {
      *nuf = -1;
      return;
    }
    if (!underflows(lnMod, phase, *tol, *elim, *alim)) return;
    for (int i = 0; i < nn; ++i) {
      yr[i] = 0.0;
      yi[i] = 0.0;
    }
    *nuf = nn;
    return;
  }
  // I decreases with the order: the trailing members are tested from the last down.
  while (nn > 0) {
    double gnu = std::max(*fnu + (double)(nn - 1), 1.0);
    leadingTerm(xr, xi, gnu, *kode, 1, *tol, &lnMod, &phase);
    if (lnMod > *elim) {
      *nuf = -1;
      return;
    }
    if (!underflows(lnMod, phase, *tol, *elim, *alim)) return;
    yr[nn - 1] = 0.0;
    yi[nn - 1] = 0.0;
    ++*nuf;
    --nn;
  }
}

// Numeric/BesselLib/KContinuation.cpp: K continued into the left half plane, and the two
// terms of a continuation with their exp(-2z) factor and underflow test.
// K(z' e^(i pi mr)) = e^(-i pi mr fnu) K(z') - i pi mr I(z'), z' = -z in the right half
// plane: the I run comes from the I core; the K pair from the K core, recurred forward
// (stable for K), and each member is summed on its own since the forward recurrence of the
// sum would lose the I part where it dominates.
// State: none.  Errors: through nz only (-1 overflow or failure, -2 no convergence).
#include "BesselKernels.h"
#include "BesselLib.h"

#include <cmath>

static const double kPi = 3.14159265358979324;

static double maxPart(double r, double i) { return std::fmax(std::fabs(r), std::fabs(i)); }

// The factors of the two terms: csgn = e^(-i pi mr fnu), the whole part of fnu taken out
// first for accuracy; cspn = -i pi mr, times e^(-i Im z') for kode 2 since
// exp(z) I(z') = e^(-i Im z') (e^(-Re z') I(z')).
static void factors(const double *fnu, int mr, int kode, double zni, double *csgnr,
                    double *csgni, double *cspnr, double *cspni)
{
  double fmr = mr;
  int inu = (int)(float)*fnu;
  double arg = (*fnu - inu) * kPi;
  *csgnr = std::cos(arg);
  *csgni = -fmr * std::sin(arg);
  if (inu % 2 != 0) {
    *csgnr = -*csgnr;
    *csgni = -*csgni;
  }
  *cspnr = 0.0;
  *cspni = -fmr * kPi;
  if (kode == 2) {
    double c = std::cos(zni), sn = -std::sin(zni);
    *cspnr = -*cspni * sn;
    *cspni = *cspni * c;
  }
}

// t <- t exp(-z') through logarithms; 0 below exp(-elim).
static void unscaleTerm(double *tr, double *ti, double znr, double zni, double elim)
{
  double lr = 0.0, li = 0.0;
  int ierr = 1;
  if (*tr != 0.0 || *ti != 0.0) BesselLib_ComplexLog(tr, ti, &lr, &li, &ierr);
  *tr = 0.0;
  *ti = 0.0;
  if (ierr == 0 && lr - znr >= -elim) {
    lr -= znr;
    li -= zni;
    BesselLib_ComplexExp(&lr, &li, tr, ti);
  }
}

// Each member from the I run of -z and the K pair of -z recurred forward.
void BesselLib_KContinuation(const double *zr, const double *zi, const double *fnu,
                             const int *kode, const int *mr, const int *n, double *yr,
                             double *yi, int *nz, const double *rl, const double *fnul,
                             const double *tol, const double *elim, const double *alim)
{
  *nz = 0;
  double znr = -*zr, zni = -*zi;
  int nw;
  BesselLib_ICore(&znr, &zni, fnu, kode, n, yr, yi, &nw, rl, fnul, tol, elim, alim);
  if (nw < 0) {
    *nz = nw == -2 ? -2 : -1;
    return;
  }
  // Where exp(-z') may underflow (kode 1, Re z' > alim) the K pair is taken scaled by
  // exp(z') and each K term is unscaled on its own: its leading members are negligible
  // beside the large I terms but the later ones need not be.
  int kodek = *kode;
  bool unscale = *kode == 1 && znr > *alim;
  if (unscale) kodek = 2;
  int nn = *n >= 2 ? 2 : 1;
  double cyr[2], cyi[2];
  BesselLib_KCore(&znr, &zni, fnu, &kodek, &nn, cyr, cyi, &nw, tol, elim, alim);
  if (nw != 0) {
    *nz = nw == -2 ? -2 : -1;
    return;
  }
  double csgnr, csgni, cspnr, cspni;
  factors(fnu, *mr, *kode, zni, &csgnr, &csgni, &cspnr, &cspni);
  // The K pair in three scale levels: stored = true css[kf].
  int i1 = 1, i2 = 2;
  double ascle = 1.0e3 * D1MACH(&i1) / *tol;
  const double css[3] = {1.0 / *tol, 1.0, *tol}, csr[3] = {*tol, 1.0, 1.0 / *tol};
  const double bry[3] = {ascle, 1.0 / ascle, D1MACH(&i2)};
  double s1r = cyr[0], s1i = cyi[0];
  double s2r = nn == 2 ? cyr[1] : 0.0, s2i = nn == 2 ? cyi[1] : 0.0;
  double m = maxPart(s2r, s2i) > maxPart(s1r, s1i) ? maxPart(s2r, s2i) : maxPart(s1r, s1i);
  int kf = m <= bry[0] ? 0 : (m <= bry[1] ? 1 : 2);
  s1r *= css[kf]; s1i *= css[kf]; s2r *= css[kf]; s2i *= css[kf];
  double rzr, rzi, one = 1.0, zero = 0.0;
  BesselLib_ComplexDiv(&one, &zero, &znr, &zni, &rzr, &rzi);
  rzr *= 2.0; rzi *= 2.0;
  int iuf = 0;
  for (int i = 0; i < *n; i++) {
    double c1r = s1r * csr[kf], c1i = s1i * csr[kf];  // K_(fnu+i)(z'), kode-scaled
    double a1r = c1r * csgnr - c1i * csgni, a1i = c1r * csgni + c1i * csgnr;
    double a2r = yr[i] * cspnr - yi[i] * cspni, a2i = yr[i] * cspni + yi[i] * cspnr;
    if (unscale) unscaleTerm(&a1r, &a1i, znr, zni, *elim);
    int under = 0;
    if (*kode == 2)
      BesselLib_ContinuationSum(&znr, &zni, &a1r, &a1i, &a2r, &a2i, &under, &ascle, alim,
                                &iuf);
    if (under) {
      yr[i] = 0.0;
      yi[i] = 0.0;
      (*nz)++;
    }
    else {
      yr[i] = a1r + a2r;
      yi[i] = a1i + a2i;
    }
    csgnr = -csgnr;
    csgni = -csgni;
    if (i + 1 >= *n) break;
    if (i + 2 < *n) {
      double v = *fnu + i + 1.0;
      double ckr = v * rzr, cki = v * rzi;
      double str = ckr * s2r - cki * s2i + s1r;
      double sti = ckr * s2i + cki * s2r + s1i;
      s1r = s2r; s1i = s2i; s2r = str; s2i = sti;
      while (maxPart(s2r, s2i) * csr[kf] > bry[kf]) {
        if (kf == 2) {
          *nz = -1;
          return;
        }
        kf++;
        s1r *= *tol; s1i *= *tol; s2r *= *tol; s2i *= *tol;
      }
    }
    else {
      s1r = s2r;
      s1i = s2i;
    }
  }
}

// s1 exp(-2 z); through logarithms when exp(-2z) alone would underflow.
void BesselLib_ContinuationSum(const double *zrr, const double *zri, double *s1r,
                               double *s1i, double *s2r, double *s2i, int *nz,
                               const double *ascle, const double *alim, int *iuf)
{
  *nz = 0;
  double as1 = BesselLib_ComplexAbs(s1r, s1i);
  double as2 = BesselLib_ComplexAbs(s2r, s2i);
  if (as1 != 0.0) {
    double aln = -*zrr - *zrr + std::log(as1);
    double s1dr = *s1r, s1di = *s1i;
    *s1r = 0.0;
    *s1i = 0.0;
    as1 = 0.0;
    if (aln >= -*alim) {
      if (-*zrr - *zrr >= -*alim) {
        // exp(-2z) is a normal number: the direct product keeps full precision where the
        // logarithm of a large s1 would lose digits.
        double er, ei, mzr = -*zrr - *zrr, mzi = -*zri - *zri;
        BesselLib_ComplexExp(&mzr, &mzi, &er, &ei);
        *s1r = s1dr * er - s1di * ei;
        *s1i = s1dr * ei + s1di * er;
      }
      else {
        double lr, li;
        int ierr;
        BesselLib_ComplexLog(&s1dr, &s1di, &lr, &li, &ierr);
        lr = lr - *zrr - *zrr;
        li = li - *zri - *zri;
        BesselLib_ComplexExp(&lr, &li, s1r, s1i);
      }
      as1 = BesselLib_ComplexAbs(s1r, s1i);
      (*iuf)++;
    }
  }
  double aa = as1 > as2 ? as1 : as2;
  if (aa > *ascle) return;
  *s1r = 0.0;
  *s1i = 0.0;
  *s2r = 0.0;
  *s2i = 0.0;
  *nz = 1;
}

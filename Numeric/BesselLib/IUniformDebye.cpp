// Numeric/BesselLib/IUniformDebye.cpp: I for large order by the Debye-type expansion, the
// two highest orders of the run expanded and the rest recurred backward in three scale
// levels.  State: none.  Errors: nz = -1 on overflow.
#include "BesselKernels.h"
#include "BesselLib.h"
#include "UniformDebyeTerm.h"

#include <algorithm>
#include <cmath>
#include <complex>

// One member I_fn(z) (kode 2: times exp(-Re z)) in the scale level it needs: the true value
// is (sr, si) csr[level].  Returns 0, 1 for underflow, -1 for overflow.
static int expandMember(double zr, double zi, double fn, int kode, double tol, double elim,
                        double alim, double ascle, double *sr, double *si, int *level)
{
  int init = 0;
  double cwr[16], cwi[16];
  return BesselLib_DebyeMember(zr, zi, fn, 1, kode, tol, elim, alim, ascle, &init, cwr, cwi,
                               sr, si, level);
}

void BesselLib_IUniform1(const double *zr, const double *zi, const double *fnu,
                         const int *kode, const int *n, double *yr, double *yi, int *nz,
                         int *nlast, const double *fnul, const double *tol,
                         const double *elim, const double *alim)
{
  int i1 = 1, i2 = 2;
  const double bry[3] = {1.0e3 * D1MACH(&i1) / *tol, *tol / (1.0e3 * D1MACH(&i1)),
                         D1MACH(&i2)};
  const double csr[3] = {*tol, 1.0, 1.0 / *tol};  // true value = scaled value csr[level]
  *nz = 0;
  *nlast = 0;
  int nd = *n;
  double sr, si;
  int level;
  // The lowest order is the largest member: its overflow is the sequence's; its underflow
  // makes every member 0.
  int st = expandMember(*zr, *zi, std::max(*fnu, 1.0), *kode, *tol, *elim, *alim, bry[0], &sr,
                        &si, &level);
  if (st < 0) {
    *nz = -1;
    return;
  }
  if (st > 0) {
    for (int i = 0; i < nd; ++i) yr[i] = yi[i] = 0.0;
    *nz = nd;
    return;
  }
  double pr[2], pi[2];
  int pl[2];
  for (;;) {
    int nn = std::min(2, nd), i;
    for (i = 0; i < nn; ++i) {
      st = expandMember(*zr, *zi, *fnu + (double)(nd - 1 - i), *kode, *tol, *elim, *alim,
                        bry[0], &pr[i], &pi[i], &pl[i]);
      if (st < 0) {
        *nz = -1;
        return;
      }
      if (st > 0) break;
    }
    if (i == nn) break;
    // The last member underflows: drop it, let the leading-term test drop those below it
    // that underflow too, and go on while the new last order still admits the expansion.
    yr[nd - 1] = yi[nd - 1] = 0.0;
    ++*nz;
    if (--nd == 0) return;
    int nuf;
    BesselLib_OverflowTest(zr, zi, fnu, kode, &i1, &nd, yr, yi, &nuf, tol, elim, alim);
    if (nuf < 0) {
      *nz = -1;
      return;
    }
    nd -= nuf;
    *nz += nuf;
    if (nd == 0) return;
    if (*fnu + (double)(nd - 1) < *fnul) {
      *nlast = nd;
      return;
    }
  }
  yr[nd - 1] = pr[0] * csr[pl[0]];
  yi[nd - 1] = pi[0] * csr[pl[0]];
  if (nd == 1) return;
  yr[nd - 2] = pr[1] * csr[pl[1]];
  yi[nd - 2] = pi[1] * csr[pl[1]];
  if (nd == 2) return;
  // Backward recurrence I_(v-1) = (2v/z) I_v + I_(v+1), stable for I, in the level of the
  // larger of the two; a level is left upward when the true value passes its bound.
  level = std::max(pl[0], pl[1]);
  double s1r = yr[nd - 1] / csr[level], s1i = yi[nd - 1] / csr[level];
  double s2r = yr[nd - 2] / csr[level], s2i = yi[nd - 2] / csr[level];
  double two = 2.0, zero = 0.0, rzr, rzi;
  BesselLib_ComplexDiv(&two, &zero, zr, zi, &rzr, &rzi);
  for (int k = nd - 3; k >= 0; --k) {
    double v = *fnu + (double)(k + 1);
    double ckr = v * rzr, cki = v * rzi;
    double tr = ckr * s2r - cki * s2i + s1r, ti = ckr * s2i + cki * s2r + s1i;
    s1r = s2r;
    s1i = s2i;
    s2r = tr;
    s2i = ti;
    if (level == 2 && std::max(std::fabs(s2r), std::fabs(s2i)) > bry[2] * *tol) {
      *nz = -1;
      return;
    }
    yr[k] = s2r * csr[level];
    yi[k] = s2i * csr[level];
    if (level < 2 && std::max(std::fabs(yr[k]), std::fabs(yi[k])) > bry[level]) {
      ++level;
      s1r *= *tol;
      s1i *= *tol;
      s2r *= *tol;
      s2i *= *tol;
    }
  }
}

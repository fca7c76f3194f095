// Numeric/BesselLib/KUniformDebye.cpp: K for large order by the Debye-type expansion, and
// its continuation into the left half plane, K(z e^(i pi mr)) = K(z) e^(-i pi mr fnu)
// - i pi mr I(z), with I from the same expansion.  K is recurred forward from its two
// lowest kept orders, I backward from its two highest, both in three scale levels.
// State: none.  Errors: nz = -1 on overflow.
#include "BesselKernels.h"
#include "BesselLib.h"
#include "UniformDebyeTerm.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {
// The expansion of one order, kept so that the I sum of the same point reuses the terms.
struct Expansion {
  double fn;
  int init;
  double cwr[16], cwi[16];
};
}  // namespace

namespace {
struct Levels {
  double bry[3];  // upper bound of the true values of each level
  double csr[3];  // true value = scaled value csr[level]
  double tol;
};
// Two neighbours of a three-term recurrence, in one scale level.
struct Recurrence {
  int level;
  double s1r, s1i, s2r, s2i;
};
}  // namespace

static void recurStart(const Levels &lv, Recurrence *rc, double f0r, double f0i, int l0,
                       double f1r, double f1i, int l1)
{
  rc->level = std::max(l0, l1);
  double c0 = lv.csr[l0] / lv.csr[rc->level], c1 = lv.csr[l1] / lv.csr[rc->level];
  rc->s1r = f0r * c0;
  rc->s1i = f0i * c0;
  rc->s2r = f1r * c1;
  rc->s2i = f1i * c1;
}

// f_next = ck f_2 + f_1; the true value into u.  A level is left upward when the true value
// passes its bound.  Returns -1 when the true value would overflow, else 0.
static int recurStep(const Levels &lv, Recurrence *rc, double ckr, double cki, double *ur,
                     double *ui)
{
  double tr = ckr * rc->s2r - cki * rc->s2i + rc->s1r;
  double ti = ckr * rc->s2i + cki * rc->s2r + rc->s1i;
  rc->s1r = rc->s2r;
  rc->s1i = rc->s2i;
  rc->s2r = tr;
  rc->s2i = ti;
  if (rc->level == 2 && std::max(std::fabs(tr), std::fabs(ti)) > lv.bry[2] * lv.tol) return -1;
  *ur = tr * lv.csr[rc->level];
  *ui = ti * lv.csr[rc->level];
  if (rc->level < 2 && std::max(std::fabs(*ur), std::fabs(*ui)) > lv.bry[rc->level]) {
    ++rc->level;
    rc->s1r *= lv.tol;
    rc->s1i *= lv.tol;
    rc->s2r *= lv.tol;
    rc->s2i *= lv.tol;
  }
  return 0;
}

// K_(fnu+k)(x), k < n, into y: expanded from order fnu upward until two neighbours do not
// underflow, then K_(v+1) = (2v/x) K_v + K_(v-1), stable for K.  Members passed over are 0
// and counted in *nskip (a kept member followed by an underflow goes too, so that the
// zeros lead).  ex[0..1] keep the expansions of the two lowest orders.  Returns -1 on
// overflow, else 0.
static int kRun(const Levels &lv, double xr, double xi, double rzr, double rzi, double fnu,
                int kode, int n, Expansion *ex, double *yr, double *yi, int *nskip,
                double elim, double alim)
{
  double pr[2], pi[2];
  int pl[2], kept = 0, k;
  *nskip = 0;
  for (k = 0; k < n; ++k) {
    Expansion local, *e = k < 2 ? &ex[k] : &local;
    e->fn = fnu + (double)k;
    e->init = 0;
    double sr, si;
    int level;
    int st = BesselLib_DebyeMember(xr, xi, e->fn, 2, kode, lv.tol, elim, alim, lv.bry[0], &e->init,
                                   e->cwr, e->cwi, &sr, &si, &level);
    if (st < 0) return -1;
    yr[k] = yi[k] = 0.0;
    if (st > 0) {
      if (kept == 1) yr[k - 1] = yi[k - 1] = 0.0;
      kept = 0;
      *nskip = k + 1;
      continue;
    }
    pr[kept] = sr;
    pi[kept] = si;
    pl[kept] = level;
    yr[k] = sr * lv.csr[level];
    yi[k] = si * lv.csr[level];
    if (++kept == 2) break;
  }
  if (kept < 2) return 0;
  Recurrence rc;
  recurStart(lv, &rc, pr[0], pi[0], pl[0], pr[1], pi[1], pl[1]);
  for (int j = k + 1; j < n; ++j) {
    double v = fnu + (double)(j - 1);
    if (recurStep(lv, &rc, v * rzr, v * rzi, &yr[j], &yi[j]) < 0) return -1;
  }
  return 0;
}

void BesselLib_KUniform1(const double *zr, const double *zi, const double *fnu,
                         const int *kode, const int *mr, const int *n, double *yr,
                         double *yi, int *nz, const double *tol, const double *elim,
                         const double *alim)
{
  int i1 = 1, i2 = 2;
  Levels lv;
  lv.bry[0] = 1.0e3 * D1MACH(&i1) / *tol;
  lv.bry[1] = 1.0 / lv.bry[0];
  lv.bry[2] = D1MACH(&i2);
  lv.csr[0] = *tol;
  lv.csr[1] = 1.0;
  lv.csr[2] = 1.0 / *tol;
  lv.tol = *tol;
  *nz = 0;
  // The continuation is expanded at x = -z, in the right half plane.
  double xr = *zr, xi = *zi;
  if (*mr != 0) {
    xr = -xr;
    xi = -xi;
  }
  double two = 2.0, zero = 0.0, rzr, rzi;
  BesselLib_ComplexDiv(&two, &zero, &xr, &xi, &rzr, &rzi);
  Expansion ex[2];
  ex[0].init = ex[1].init = 0;
  int nskip;
  // The scaled continuation needs K(x) e^(-x), which stays representable where K(x) e^x
  // may not.
  int kodeK = *mr != 0 && *kode == 2 ? 3 : *kode;
  if (kRun(lv, xr, xi, rzr, rzi, *fnu, kodeK, *n, ex, yr, yi, &nskip, *elim, *alim) < 0) {
    *nz = -1;
    return;
  }
  if (*mr == 0) {
    *nz = nskip;
    return;
  }
  // K(z) = c1 K(x) + c2 I(x), c1 = e^(-i pi mr v) alternating in sign along the run,
  // c2 = -i pi mr.  kode 2 wants e^z = e^(-x): the I term, scaled by e^(-Re x), is turned
  // by e^(-i Im x).
  const double pi = 3.14159265358979324;
  double fmr = (double)*mr;
  int inu = (int)(float)*fnu;
  double ang = -pi * fmr * (*fnu - (double)inu);
  double c1r = std::cos(ang), c1i = std::sin(ang);
  if (inu % 2 != 0) {
    c1r = -c1r;
    c1i = -c1i;
  }
  if ((*n - 1) % 2 != 0) {
    c1r = -c1r;
    c1i = -c1i;
  }
  double c2r = 0.0, c2i = -pi * fmr;
  if (*kode == 2) {
    double cr = std::cos(xi), ci = -std::sin(xi);
    double tr = c2r * cr - c2i * ci;
    c2i = c2r * ci + c2i * cr;
    c2r = tr;
  }
  // I from the last order down: expanded until two neighbours do not underflow, then
  // I_(v-1) = (2v/x) I_v + I_(v+1), stable for I; each member joins its K term at once.
  double pr[2], pim[2];
  int pl[2], kept = 0;
  Recurrence rc;
  for (int k = *n - 1; k >= 0; --k) {
    double ur = 0.0, ui = 0.0;
    if (kept < 2) {
      Expansion local, *e = &local;
      local.fn = *fnu + (double)k;
      local.init = 0;
      for (int j = 0; j < 2; ++j)
        if (ex[j].init != 0 && ex[j].fn == local.fn) e = &ex[j];
      double sr, si;
      int level;
      int st = BesselLib_DebyeMember(xr, xi, e->fn, 1, *kode, *tol, *elim, *alim, lv.bry[0], &e->init,
                                       e->cwr, e->cwi, &sr, &si,
                            &level);
      if (st < 0) {
        *nz = -1;
        return;
      }
      if (st == 0) {
        pr[kept] = sr;
        pim[kept] = si;
        pl[kept] = level;
        ur = sr * lv.csr[level];
        ui = si * lv.csr[level];
        if (++kept == 2) recurStart(lv, &rc, pr[0], pim[0], pl[0], pr[1], pim[1], pl[1]);
      }
      else
        kept = 0;
    }
    else {
      double v = *fnu + (double)(k + 1);
      if (recurStep(lv, &rc, v * rzr, v * rzi, &ur, &ui) < 0) {
        *nz = -1;
        return;
      }
    }
    double s1r = c1r * yr[k] - c1i * yi[k], s1i = c1r * yi[k] + c1i * yr[k];
    double s2r = c2r * ur - c2i * ui, s2i = c2r * ui + c2i * ur;
    yr[k] = s1r + s2r;
    yi[k] = s1i + s2i;
    if (std::max(std::fabs(yr[k]), std::fabs(yi[k])) <= lv.bry[0] * *tol) {
      // Both terms below the smallest normal range: an underflow, counted.
      yr[k] = yi[k] = 0.0;
      ++*nz;
    }
    c1r = -c1r;
    c1i = -c1i;
  }
}

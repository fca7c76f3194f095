// Numeric/BesselLib/LargeOrder.cpp: I and K for large order: the choice between the
// Debye-type expansion and the expansion in Airy functions, and for I the raising of the
// order to where the expansions hold, followed by backward recurrence in three scale levels.
// State: none.  Errors: nz = -1 on overflow, -2 when a kernel does not converge.
#include "BesselKernels.h"
#include "BesselLib.h"

#include <algorithm>
#include <cmath>

// The Debye-type form holds away from the turning points w = +-i.
static bool debyeSector(double zr, double zi)
{
  return std::fabs(zi) <= 1.7321 * std::fabs(zr);
}

// I by raising the order: the uniform expansion gives the two members of orders
// dfnu + nui and dfnu + nui + 1, and I_(v-1) = (2v/z) I_v + I_(v+1), stable for I, carries
// them down to the run.  When the raised members underflow the run is left to the caller.
void BesselLib_ILargeOrder(const double *zr, const double *zi, const double *fnu,
                           const int *kode, const int *n, double *yr, double *yi, int *nz,
                           const int *nui, int *nlast, const double *fnul,
                           const double *tol, const double *elim, const double *alim)
{
  bool debye = debyeSector(*zr, *zi);
  *nz = 0;
  *nlast = 0;
  int nw;
  if (*nui == 0) {
    if (debye)
      BesselLib_IUniform1(zr, zi, fnu, kode, n, yr, yi, &nw, nlast, fnul, tol, elim, alim);
    else
      BesselLib_IUniform2(zr, zi, fnu, kode, n, yr, yi, &nw, nlast, fnul, tol, elim, alim);
    *nz = nw < 0 ? (nw == -2 ? -2 : -1) : nw;
    return;
  }
  int i1 = 1, i2 = 2, two = 2;
  const double bry[3] = {1.0e3 * D1MACH(&i1) / *tol, *tol / (1.0e3 * D1MACH(&i1)),
                         D1MACH(&i2)};
  const double csr[3] = {*tol, 1.0, 1.0 / *tol};  // true value = scaled value csr[level]
  double dfnu = *fnu + (double)(*n - 1);
  double gnu = dfnu + (double)*nui;
  double cyr[2], cyi[2];
  int nl;
  if (debye)
    BesselLib_IUniform1(zr, zi, &gnu, kode, &two, cyr, cyi, &nw, &nl, fnul, tol, elim, alim);
  else
    BesselLib_IUniform2(zr, zi, &gnu, kode, &two, cyr, cyi, &nw, &nl, fnul, tol, elim, alim);
  if (nw < 0) {
    *nz = nw == -2 ? -2 : -1;
    return;
  }
  if (nw != 0 || nl != 0) {
    *nlast = *n;
    return;
  }
  double am = std::max(std::fabs(cyr[0]), std::fabs(cyi[0]));
  int level = am <= bry[0] ? 0 : (am >= bry[1] ? 2 : 1);
  double s1r = cyr[1] / csr[level], s1i = cyi[1] / csr[level];
  double s2r = cyr[0] / csr[level], s2i = cyi[0] / csr[level];
  double twoR = 2.0, zero = 0.0, rzr, rzi;
  BesselLib_ComplexDiv(&twoR, &zero, zr, zi, &rzr, &rzi);
  // nui steps to the last order of the run, then n - 1 more through the run.
  int steps = *nui + *n - 1;
  for (int i = 1; i <= steps; ++i) {
    double v = gnu - (double)(i - 1);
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
    double ur = s2r * csr[level], ui = s2i * csr[level];
    int k = steps - i;  // index of the member of order gnu - i
    if (k < *n) {
      yr[k] = ur;
      yi[k] = ui;
    }
    if (level < 2 && std::max(std::fabs(ur), std::fabs(ui)) > bry[level]) {
      ++level;
      s1r *= *tol;
      s1i *= *tol;
      s2r *= *tol;
      s2i *= *tol;
    }
  }
}

void BesselLib_KLargeOrder(const double *zr, const double *zi, const double *fnu,
                           const int *kode, const int *mr, const int *n, double *yr,
                           double *yi, int *nz, const double *tol, const double *elim,
                           const double *alim)
{
  if (debyeSector(*zr, *zi))
    BesselLib_KUniform1(zr, zi, fnu, kode, mr, n, yr, yi, nz, tol, elim, alim);
  else
    BesselLib_KUniform2(zr, zi, fnu, kode, mr, n, yr, yi, nz, tol, elim, alim);
}

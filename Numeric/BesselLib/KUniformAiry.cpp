// Numeric/BesselLib/KUniformAiry.cpp: K_fnu(z) for large order where |Im z| > 1.7321 |Re z|,
// through the Hankel function of the rotated argument and its uniform expansion in Airy
// functions, with the continuation into the left half plane.
// State: none.  Errors: through nz (-1 overflow, -2 the Airy driver failed).
//
// For Re x >= 0:  K_nu(x) = -(pi i/2) e^(-i nu pi/2) H(2)_nu(-i x)  (Im x >= 0),
//                 K_nu(x) =  (pi i/2) e^( i nu pi/2) H(1)_nu( i x)  (Im x < 0),
// and, for mr = +-1, K_nu(x e^(i pi mr)) = K_nu(x) e^(-i pi mr nu) - i pi mr I_nu(x) with
// x = -z (Re z < 0) or x = z (Re z = 0, the continuation across the imaginary axis), and
// I_nu(x) = e^(+-i nu pi/2) J_nu(-+i x) from the same expansion.  The K part is recurred
// upward from its two lowest members, the I part downward from its two highest, both
// stable; kode 2 multiplies both by exp of that point.
#include "BesselKernels.h"
#include "BesselLib.h"
#include "UniformAiryTerm.h"

#include <algorithm>
#include <cmath>

namespace {

const double aic = 1.2655121234846454;  // ln(2 sqrt(pi))

// The scale levels of the recurrences: factors 1/tol, 1, tol and their bounds.
struct Scales {
  double bry[3], css[3], csr[3];
};

void makeScales(double tol, Scales *s)
{
  int i1 = 1, i2 = 2;
  s->bry[0] = 1.0e3 * D1MACH(&i1) / tol;
  s->bry[1] = 1.0 / s->bry[0];
  s->bry[2] = D1MACH(&i2);
  s->css[0] = 1.0 / tol;
  s->css[1] = 1.0;
  s->css[2] = tol;
  s->csr[0] = tol;
  s->csr[1] = 1.0;
  s->csr[2] = 1.0 / tol;
}

// One member from the expansion: the log of its size tested against elim (1 overflow,
// -1 underflow, 0 in range, with *iflag the scale level it needs), then its value at the
// scale level *iflag (kept if set > 0 on entry).  pre multiplies c.
int expansionMember(const BesselLib_AiryTerm &t, double er, double ei, double prer,
                    double prei, double rotr, double roti, const Scales &sc, double tol,
                    double elim, double alim, int *iflag, double *vr, double *vi)
{
  double rs = t.sr + er;
  if (std::fabs(rs) <= elim && std::fabs(rs) >= alim)
    rs += t.lnPhi - 0.25 * t.lnArg - aic + std::log(std::hypot(prer, prei));
  if (rs > elim) return 1;
  if (rs < -elim) return -1;
  if (*iflag == 0) *iflag = std::fabs(rs) < alim ? 2 : (rs < 0.0 ? 1 : 3);
  double pr = prer * rotr - prei * roti, pi = prer * roti + prei * rotr;
  BesselLib_AiryTermValue(&t, er, ei, sc.css[*iflag - 1], pr, pi, vr, vi);
  if (*iflag == 1) {
    int nw;
    BesselLib_UnderflowCheck(vr, vi, &nw, &sc.bry[0], &tol);
    if (nw != 0) return -1;
  }
  return 0;
}

}  // namespace

// The K part's two lowest members from the expansion, recurred upward; for mr != 0 the I
// part's two highest, recurred downward and added.  Leading members that underflow (mr = 0)
// are 0 and counted; for mr != 0 nz counts the members that came out 0.
void BesselLib_KUniform2(const double *zr, const double *zi, const double *fnu,
                         const int *kode, const int *mr, const int *n, double *yr,
                         double *yi, int *nz, const double *tol, const double *elim,
                         const double *alim)
{
  const double halfPi = 1.57079632679489662, pi = 3.14159265358979324;
  *nz = 0;
  Scales sc;
  makeScales(*tol, &sc);
  const int nn = *n, m = *mr;
  // x = -z for Re z < 0, else z: the H driver passes the point of the imaginary axis
  // itself (Re z = 0) when it continues across it; zb = -i x (H(2)) or i x (H(1))
  const bool flip = m != 0 && *zr < 0.0;
  const double xr = flip ? -*zr : *zr, xi = flip ? -*zi : *zi;
  const int sgn = xi >= 0.0 ? 1 : -1;
  const double zbr = sgn > 0 ? xi : -xi, zbi = sgn > 0 ? -xr : xr;
  const int kind = sgn > 0 ? 2 : 1;
  // kode 2: exp of the point computed, x (mr = 0) or x e^(i pi mr) = -x
  const double er = *kode != 2 ? 0.0 : (m == 0 ? xr : -xr);
  const double ei = *kode != 2 ? 0.0 : (m == 0 ? xi : -xi);
  const int inu = (int)(float)*fnu;
  const double frac = *fnu - inu;
  const double rxr = 2.0 * xr / (xr * xr + xi * xi), rxi = -2.0 * xi / (xr * xr + xi * xi);

  // K part, members k = 0 .. n-1, into y: K_nu(x) e^(-i pi mr nu) (kode 2: times its factor)
  double cyr[2] = {0.0, 0.0}, cyi[2] = {0.0, 0.0};
  int got = 0, iflag = 0, k = 0;
  for (; k < nn && got < 2; k++) {
    BesselLib_AiryTerm t;
    int ierr = BesselLib_UniformAiryTerm(zbr, zbi, *fnu + k, kind, *tol, &t);
    if (ierr != 0 && ierr != 3) {
      *nz = ierr == 2 ? -1 : -2;
      return;
    }
    double rr, ri, vr, vi;
    BesselLib_QuarterTurn(inu + k, frac, -(sgn + 2 * m), &rr, &ri);
    int lvl = got == 0 ? 0 : iflag;
    int st = expansionMember(t, er, ei, 0.0, -sgn * halfPi, rr, ri, sc, *tol, *elim, *alim,
                             &lvl, &vr, &vi);
    if (st > 0) {
      *nz = -1;
      return;
    }
    if (st < 0) {
      // leading members below the underflow limit; K grows with the order
      yr[k] = yi[k] = 0.0;
      got = 0;
      iflag = 0;
      continue;
    }
    iflag = lvl;
    cyr[got] = vr;
    cyi[got] = vi;
    yr[k] = vr * sc.csr[iflag - 1];
    yi[k] = vi * sc.csr[iflag - 1];
    got++;
  }
  if (got == 2) {
    // K_(nu+1) = K_(nu-1) + (2 nu/z) K_nu, here in x with the alternating factor of the
    // continuation: v_(k+1) = v_(k-1) - (2 nu/x) v_k for mr != 0, + for mr = 0
    double s1r = cyr[0], s1i = cyi[0], s2r = cyr[1], s2i = cyi[1];
    const double sg = m == 0 ? 1.0 : -1.0;
    double ascle = sc.bry[iflag - 1];
    for (; k < nn; k++) {
      const double c = sg * (*fnu + k - 1);
      double sr = s1r + c * (rxr * s2r - rxi * s2i), si = s1i + c * (rxr * s2i + rxi * s2r);
      s1r = s2r;
      s1i = s2i;
      s2r = sr;
      s2i = si;
      double vr = sr * sc.csr[iflag - 1], vi = si * sc.csr[iflag - 1];
      if (!(std::max(std::fabs(vr), std::fabs(vi)) <= sc.bry[2])) {
        *nz = -1;
        return;
      }
      yr[k] = vr;
      yi[k] = vi;
      if (iflag >= 3 || std::max(std::fabs(vr), std::fabs(vi)) <= ascle) continue;
      ++iflag;
      ascle = sc.bry[iflag - 1];
      s2r = vr * sc.css[iflag - 1];
      s2i = vi * sc.css[iflag - 1];
      s1r *= sc.csr[iflag - 2] * sc.css[iflag - 1];
      s1i *= sc.csr[iflag - 2] * sc.css[iflag - 1];
    }
  }
  else if (m == 0) {
    // every member underflowed (n = 1, or only the last one survived)
    for (int j = 0; j < nn; j++)
      if (yr[j] == 0.0 && yi[j] == 0.0) ++*nz;
    return;
  }
  if (m == 0) {
    for (int j = 0; j < nn && yr[j] == 0.0 && yi[j] == 0.0; j++) ++*nz;
    return;
  }

  // I part, -i pi mr I_nu(x) (kode 2: times the same factor), added from the highest member down
  const double prei = -pi * m;
  got = 0;
  iflag = 0;
  k = nn - 1;
  for (; k >= 0 && got < 2; k--) {
    BesselLib_AiryTerm t;
    int ierr = BesselLib_UniformAiryTerm(zbr, zbi, *fnu + k, 0, *tol, &t);
    if (ierr != 0 && ierr != 3) {
      *nz = ierr == 2 ? -1 : -2;
      return;
    }
    double rr, ri, vr, vi;
    BesselLib_QuarterTurn(inu + k, frac, sgn, &rr, &ri);
    int lvl = got == 0 ? 0 : iflag;
    int st = expansionMember(t, er, ei, 0.0, prei, rr, ri, sc, *tol, *elim, *alim, &lvl, &vr,
                             &vi);
    if (st > 0) {
      *nz = -1;
      return;
    }
    if (st < 0) {  // I falls with the order: the highest members vanish first
      got = 0;
      iflag = 0;
      continue;
    }
    iflag = lvl;
    cyr[got] = vr;
    cyi[got] = vi;
    yr[k] += vr * sc.csr[iflag - 1];
    yi[k] += vi * sc.csr[iflag - 1];
    got++;
  }
  if (got == 2) {
    // I_(nu-1) = (2 nu/x) I_nu + I_(nu+1)
    double s2r = cyr[0], s2i = cyi[0], s1r = cyr[1], s1i = cyi[1];
    double ascle = sc.bry[iflag - 1];
    for (; k >= 0; k--) {
      const double c = *fnu + k + 1;
      double sr = s2r + c * (rxr * s1r - rxi * s1i), si = s2i + c * (rxr * s1i + rxi * s1r);
      s2r = s1r;
      s2i = s1i;
      s1r = sr;
      s1i = si;
      double vr = sr * sc.csr[iflag - 1], vi = si * sc.csr[iflag - 1];
      if (!(std::max(std::fabs(vr), std::fabs(vi)) <= sc.bry[2])) {
        *nz = -1;
        return;
      }
      yr[k] += vr;
      yi[k] += vi;
      if (iflag >= 3 || std::max(std::fabs(vr), std::fabs(vi)) <= ascle) continue;
      ++iflag;
      ascle = sc.bry[iflag - 1];
      s1r = vr * sc.css[iflag - 1];
      s1i = vi * sc.css[iflag - 1];
      s2r *= sc.csr[iflag - 2] * sc.css[iflag - 1];
      s2i *= sc.csr[iflag - 2] * sc.css[iflag - 1];
    }
  }
  for (int j = 0; j < nn; j++)
    if (yr[j] == 0.0 && yi[j] == 0.0) ++*nz;
}

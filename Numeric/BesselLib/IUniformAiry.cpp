// Numeric/BesselLib/IUniformAiry.cpp: I_fnu(z) for large order where |Im z| > 1.7321 |Re z|,
// through J of the rotated argument and its uniform expansion in Airy functions, the two
// highest orders expanded and the rest recurred backward:
//   I_nu(z) = e^(i nu pi/2) J_nu(-i z) (Im z >= 0),  e^(-i nu pi/2) J_nu(i z) (Im z < 0).
// State: none.  Errors: through nz (-1 overflow, -2 the Airy driver failed) and nlast.
#include "BesselKernels.h"
#include "BesselLib.h"
#include "UniformAiryTerm.h"

#include <algorithm>
#include <cmath>

// The two highest members from the expansion, the rest by the backward recurrence
// I_(nu-1) = (2 nu/z) I_nu + I_(nu+1), which is stable for I, in three scale levels.  A
// highest member that underflows is set to 0 and counted; when the order of the new highest
// member falls below fnul, nlast = the members left for the caller.
void BesselLib_IUniform2(const double *zr, const double *zi, const double *fnu,
                         const int *kode, const int *n, double *yr, double *yi, int *nz,
                         int *nlast, const double *fnul, const double *tol,
                         const double *elim, const double *alim)
{
  const double aic = 1.2655121234846454;  // ln(2 sqrt(pi))
  int i1 = 1, i2 = 2;
  *nz = 0;
  *nlast = 0;
  const double bry[3] = {1.0e3 * D1MACH(&i1) / *tol, *tol / (1.0e3 * D1MACH(&i1)),
                         D1MACH(&i2)};
  const double css[3] = {1.0 / *tol, 1.0, *tol}, csr[3] = {*tol, 1.0, 1.0 / *tol};
  const int sgn = *zi >= 0.0 ? 1 : -1;
  const double zbr = sgn > 0 ? *zi : -*zi, zbi = sgn > 0 ? -*zr : *zr;
  const double scl = *kode == 2 ? -std::fabs(*zr) : 0.0;  // log of the kode 2 factor
  const int inu = (int)(float)*fnu;
  const double frac = *fnu - inu;
  int nd = *n;

  while (nd > 0) {
    const int nn = std::min(2, nd);
    double cyr[2], cyi[2];
    int iflag = 2;
    bool under = false;
    for (int i = 0; i < nn; i++) {
      const int k = nd - 1 - i;
      const double fn = *fnu + k;
      BesselLib_AiryTerm t;
      int ierr = BesselLib_UniformAiryTerm(zbr, zbi, fn, 0, *tol, &t);
      if (ierr != 0 && ierr != 3) {
        *nz = ierr == 2 ? -1 : -2;
        return;
      }
      double rs = t.sr + scl;
      if (std::fabs(rs) <= *elim && std::fabs(rs) >= *alim)
        rs += t.lnPhi - 0.25 * t.lnArg - aic;
      if (std::fabs(rs) > *elim) {
        if (rs > 0.0) {
          *nz = -1;
          return;
        }
        under = true;
        break;
      }
      if (i == 0 && std::fabs(rs) >= *alim) iflag = rs < 0.0 ? 1 : 3;
      // member = c exp(s) rot, at the scale of the highest member
      double rr, ri, vr, vi;
      BesselLib_QuarterTurn(inu + k, frac, sgn, &rr, &ri);
      BesselLib_AiryTermValue(&t, scl, 0.0, css[iflag - 1], rr, ri, &vr, &vi);
      if (iflag == 1) {
        int nw;
        BesselLib_UnderflowCheck(&vr, &vi, &nw, &bry[0], tol);
        if (nw != 0) {
          under = true;
          break;
        }
      }
      cyr[i] = vr;
      cyi[i] = vi;
      yr[k] = vr * csr[iflag - 1];
      yi[k] = vi * csr[iflag - 1];
    }
    if (under) {
      // drop the highest member; the leading-term test drops those below it that
      // underflow too; go on while the new highest order still admits the expansion
      yr[nd - 1] = 0.0;
      yi[nd - 1] = 0.0;
      ++*nz;
      --nd;
      if (nd == 0) return;
      int nuf, ikflg = 1;
      BesselLib_OverflowTest(zr, zi, fnu, kode, &ikflg, &nd, yr, yi, &nuf, tol, elim, alim);
      if (nuf < 0) {
        *nz = -1;
        return;
      }
      nd -= nuf;
      *nz += nuf;
      if (nd == 0) return;
      if (*fnu + (nd - 1) < *fnul) {
        *nlast = nd;
        return;
      }
      continue;
    }
    if (nd <= 2) return;
    // backward recurrence from the members nd-1 (s2) and nd-2 (s1)
    double s2r = cyr[0], s2i = cyi[0], s1r = cyr[1], s1i = cyi[1];
    double rzr, rzi;  // 2/z
    {
      double tr = 2.0, ti = 0.0;
      BesselLib_ComplexDiv(&tr, &ti, zr, zi, &rzr, &rzi);
    }
    double ascle = bry[iflag - 1];
    for (int k = nd - 3; k >= 0; k--) {
      const double c = *fnu + k + 1;
      double sr = s2r + c * (rzr * s1r - rzi * s1i);
      double si = s2i + c * (rzr * s1i + rzi * s1r);
      s2r = s1r;
      s2i = s1i;
      s1r = sr;
      s1i = si;
      double vr = sr * csr[iflag - 1], vi = si * csr[iflag - 1];
      yr[k] = vr;
      yi[k] = vi;
      if (iflag >= 3) {
        if (!(std::max(std::fabs(vr), std::fabs(vi)) <= bry[2])) {
          *nz = -1;
          return;
        }
        continue;
      }
      if (std::max(std::fabs(vr), std::fabs(vi)) <= ascle) continue;
      // next scale level: both recurrence members move to it
      ++iflag;
      ascle = bry[iflag - 1];
      s1r = vr * css[iflag - 1];
      s1i = vi * css[iflag - 1];
      s2r *= csr[iflag - 2] * css[iflag - 1];
      s2i *= csr[iflag - 2] * css[iflag - 1];
    }
    return;
  }
}

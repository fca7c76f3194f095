// Numeric/BesselLib/Airy.cpp: the Airy drivers.  Near the origin (|z| <= 1) both functions
// and their derivatives come from the two power series in z^3; farther out from the
// modified Bessel functions of order 1/3 and 2/3 at zeta = (2/3) z^(3/2):
//   Ai(z) = sqrt(z) K_(1/3)(zeta)/(pi sqrt 3),  Ai'(z) = -z K_(2/3)(zeta)/(pi sqrt 3),
//   Bi(z) = sqrt(z/3) (I_(-1/3) + I_(1/3))(zeta),  Bi'(z) = z/sqrt 3 (I_(-2/3) + I_(2/3))(zeta).
// State: none.  Errors: through nz and ierr only (see BesselLib.h).
#include "BesselKernels.h"
#include "BesselLib.h"

#include <cmath>

// The two power series of the Airy functions, each in powers of z^3 and starting at 1:
// for id 0 the ones of Ai (Bi), for id 1 those of the derivative (a factor z^2/2 taken out
// of the first).  Consecutive terms differ by z^3 over products of two consecutive
// integers whose steps grow by 18; stops after 25 terms or when the bound of the next term,
// kept with the smaller denominator, falls below tol.
static void powerSeries(double zr, double zi, double az, int id, double tol, double *s1r,
                        double *s1i, double *s2r, double *s2i)
{
  *s1r = 1.0;
  *s1i = 0.0;
  *s2r = 1.0;
  *s2i = 0.0;
  if (az * az < tol / az) return;  // z^3 below the accuracy: the series are 1
  double z2r = zr * zr - zi * zi, z2i = 2.0 * zr * zi;
  double z3r = z2r * zr - z2i * zi, z3i = z2r * zi + z2i * zr;
  double az3 = az * az * az;
  double fid = (double)id;
  double d1 = (2.0 + fid) * (3.0 + 2.0 * fid);
  double d2 = (3.0 - 2.0 * fid) * (4.0 - fid);
  double ad1 = 24.0 + 9.0 * fid, ad2 = 30.0 - 9.0 * fid;
  double ad = d1 < d2 ? d1 : d2;
  double t1r = 1.0, t1i = 0.0, t2r = 1.0, t2i = 0.0, atrm = 1.0;
  for (int k = 0; k < 25; ++k) {
    double str = (t1r * z3r - t1i * z3i) / d1;
    t1i = (t1r * z3i + t1i * z3r) / d1;
    t1r = str;
    *s1r += t1r;
    *s1i += t1i;
    str = (t2r * z3r - t2i * z3i) / d2;
    t2i = (t2r * z3i + t2i * z3r) / d2;
    t2r = str;
    *s2r += t2r;
    *s2i += t2i;
    atrm = atrm * az3 / ad;
    d1 += ad1;
    d2 += ad2;
    ad = d1 < d2 ? d1 : d2;
    if (atrm < tol * ad) break;
    ad1 += 18.0;
    ad2 += 18.0;
  }
}

// The value near the origin from the two series: f = c1 s1 + sg c2 z s2 (id 0) or
// f' = sg c2 s2 + c1 z^2 s1/2 (id 1), with sg = -1 for Ai and +1 for Bi.  Below tol the
// series are 1 and the z and z^2 terms are kept only while they stay normal numbers.
static void nearOrigin(double zr, double zi, double az, int id, double c1, double c2,
                       double sg, const BesselLib_Limits &c, double *fr, double *fi)
{
  int i1 = 1;
  if (az < c.tol) {
    double aa = 1.0e3 * D1MACH(&i1);
    if (id == 0) {
      *fr = c1;
      *fi = 0.0;
      if (az > aa) {
        *fr = c1 + sg * c2 * zr;
        *fi = sg * c2 * zi;
      }
      return;
    }
    *fr = sg * c2;
    *fi = 0.0;
    if (az > std::sqrt(aa)) {
      *fr = sg * c2 + 0.5 * c1 * (zr - zi) * (zr + zi);
      *fi = c1 * zr * zi;
    }
    return;
  }
  double s1r, s1i, s2r, s2i;
  powerSeries(zr, zi, az, id, c.tol, &s1r, &s1i, &s2r, &s2i);
  if (id == 0) {
    double tr = zr * s2r - zi * s2i, ti = zr * s2i + zi * s2r;
    *fr = c1 * s1r + sg * c2 * tr;
    *fi = c1 * s1i + sg * c2 * ti;
    return;
  }
  double z2r = zr * zr - zi * zi, z2i = 2.0 * zr * zi;
  double tr = z2r * s1r - z2i * s1i, ti = z2r * s1i + z2i * s1r;
  *fr = sg * c2 * s2r + 0.5 * c1 * tr;
  *fi = sg * c2 * s2i + 0.5 * c1 * ti;
}

// zeta = (2/3) z sqrt(z), with the real part made nonpositive in the left half plane and 0
// on the negative real axis, where rounding would otherwise put it on the wrong side.
static void airyZeta(double zr, double zi, double csqr, double csqi, double *ztar,
                     double *ztai)
{
  const double tth = 6.66666666666666667e-01;
  double str = zr * csqr - zi * csqi, sti = zr * csqi + zi * csqr;
  *ztar = tth * str;
  *ztai = tth * sti;
  if (zr < 0.0) {
    *ztar = -std::fabs(*ztar);
    if (zi == 0.0) *ztar = 0.0;
  }
}

static bool badInput(const int *id, const int *kode)
{
  return (*id != 0 && *id != 1) || (*kode != 1 && *kode != 2);
}

// The Airy range test for |z| > 1, on lim^(2/3) and its square root.  True: stop.
static bool airyRange(double az, const BesselLib_Limits &c, int *ierr)
{
  if (az > c.airyLim) {
    *ierr = 4;
    return true;
  }
  if (az > c.airyRlim) *ierr = 3;
  return false;
}

// BesselLib_AiryAi: Ai(z) or Ai'(z); power series for |z| <= 1, else K_(1/3) or K_(2/3) of
// zeta, from the core where Ai decays (Re zeta >= 0) and from the continuation elsewhere.
void BesselLib_AiryAi(const double *zr, const double *zi, const int *id, const int *kode,
                      double *air, double *aii, int *nz, int *ierr)
{
  const double c1 = 0.35502805388781722, c2 = 0.25881940379280682;  // Ai(0), -Ai'(0)
  const double coef = 0.18377629847393068;                           // 1/(pi sqrt 3)
  *nz = 0;
  *ierr = 0;
  if (badInput(id, kode)) {
    *ierr = 1;
    return;
  }
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  double az = BesselLib_ComplexAbs(zr, zi);
  if (az <= 1.0) {
    double fr, fi;
    nearOrigin(*zr, *zi, az, *id, c1, c2, -1.0, c, &fr, &fi);
    if (az < c.tol || *kode == 1) {
      *air = fr;
      *aii = fi;
      return;
    }
    double csqr, csqi, ztar, ztai, er, ei;
    BesselLib_ComplexSqrt(zr, zi, &csqr, &csqi);
    airyZeta(*zr, *zi, csqr, csqi, &ztar, &ztai);
    BesselLib_ComplexExp(&ztar, &ztai, &er, &ei);
    *air = fr * er - fi * ei;
    *aii = fr * ei + fi * er;
    return;
  }

  double fnu = (1.0 + (double)*id) / 3.0;
  if (airyRange(az, c, ierr)) return;
  double csqr, csqi, ztar, ztai;
  BesselLib_ComplexSqrt(zr, zi, &csqr, &csqi);
  airyZeta(*zr, *zi, csqr, csqi, &ztar, &ztai);
  double aa = ztar;
  double sfac = 1.0;
  bool scaled = false;
  int one = 1, nw = 0;
  double cyr = 0.0, cyi = 0.0;
  if (aa >= 0.0 && *zr > 0.0) {
    if (*kode == 1 && aa >= c.alim) {
      // Ai ~ exp(-zeta) z^(-1/4): zero when that is below exp(-elim); near it the
      // product with sqrt(z) is formed at a raised scale.
      aa = -aa - 0.25 * std::log(az);
      if (aa < -c.elim) {
        *nz = 1;
        *air = 0.0;
        *aii = 0.0;
        return;
      }
      scaled = true;
      sfac = 1.0 / c.tol;
    }
    BesselLib_KCore(&ztar, &ztai, &fnu, kode, &one, &cyr, &cyi, &nw, &c.tol, &c.elim,
                    &c.alim);
  }
  else {
    if (*kode == 1 && aa <= -c.alim) {
      aa = -aa + 0.25 * std::log(az);
      if (aa > c.elim) {
        *ierr = 2;
        return;
      }
      scaled = true;
      sfac = c.tol;
    }
    int mr = *zi < 0.0 ? -1 : 1;
    BesselLib_AiryContinuation(&ztar, &ztai, &fnu, kode, &mr, &one, &cyr, &cyi, &nw, &c.rl,
                               &c.tol, &c.elim, &c.alim);
  }
  if (nw < 0) {
    *ierr = nw == -1 ? 2 : 5;
    return;
  }
  *nz = nw;
  double s1r = cyr * coef, s1i = cyi * coef;
  if (scaled) {
    s1r *= sfac;
    s1i *= sfac;
  }
  double fr, fi;
  if (*id == 0) {
    fr = csqr * s1r - csqi * s1i;
    fi = csqr * s1i + csqi * s1r;
  }
  else {
    fr = -(*zr * s1r - *zi * s1i);
    fi = -(*zr * s1i + *zi * s1r);
  }
  if (scaled) {
    fr /= sfac;
    fi /= sfac;
  }
  *air = fr;
  *aii = fi;
}

// BesselLib_AiryBi: Bi(z) or Bi'(z); power series for |z| <= 1, else the two I functions
// of orders +-(1 + id)/3 at zeta, taken from the right half plane (zeta or -zeta) and
// rotated back; the negative order by one backward recurrence step from the pair above it.
void BesselLib_AiryBi(const double *zr, const double *zi, const int *id, const int *kode,
                      double *bir, double *bii, int *ierr)
{
  const double pi = 3.14159265358979324;
  const double c1 = 0.61492662744600068, c2 = 0.44828835735382638;  // Bi(0), Bi'(0)
  const double coef = 0.57735026918962573;                           // 1/sqrt 3
  *ierr = 0;
  if (badInput(id, kode)) {
    *ierr = 1;
    return;
  }
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  double az = BesselLib_ComplexAbs(zr, zi);
  if (az <= 1.0) {
    double fr, fi;
    nearOrigin(*zr, *zi, az, *id, c1, c2, 1.0, c, &fr, &fi);
    if (az >= c.tol && *kode == 2) {
      double csqr, csqi, ztar, ztai;
      BesselLib_ComplexSqrt(zr, zi, &csqr, &csqi);
      airyZeta(*zr, *zi, csqr, csqi, &ztar, &ztai);
      double e = std::exp(-std::fabs(ztar));
      fr *= e;
      fi *= e;
    }
    *bir = fr;
    *bii = fi;
    return;
  }

  double fnu = (1.0 + (double)*id) / 3.0;
  if (airyRange(az, c, ierr)) return;
  double csqr, csqi, ztar, ztai;
  BesselLib_ComplexSqrt(zr, zi, &csqr, &csqi);
  airyZeta(*zr, *zi, csqr, csqi, &ztar, &ztai);
  double aa = ztar;
  double sfac = 1.0;
  if (*kode == 1 && std::fabs(aa) >= c.alim) {
    // Bi ~ exp(|Re zeta|) z^(-1/4) (z^(1/4) for Bi'): overflow above exp(elim), else the
    // members are carried at a lowered scale.
    if (std::fabs(aa) + 0.25 * std::log(az) > c.elim) {
      *ierr = 2;
      return;
    }
    sfac = c.tol;
  }
  double fmr = 0.0;
  if (!(aa >= 0.0 && *zr > 0.0)) {
    fmr = *zi < 0.0 ? -pi : pi;
    ztar = -ztar;
    ztai = -ztai;
  }
  int one = 1, two = 2, nw = 0;
  double cyr[2], cyi[2];
  BesselLib_ICore(&ztar, &ztai, &fnu, kode, &one, cyr, cyi, &nw, &c.rl, &c.fnul, &c.tol,
                  &c.elim, &c.alim);
  if (nw < 0) {
    *ierr = nw == -1 ? 2 : 5;
    return;
  }
  double ar = cyr[0] * sfac, ai = cyi[0] * sfac;
  double cr = std::cos(fmr * fnu), ci = std::sin(fmr * fnu);
  double s1r = ar * cr - ai * ci, s1i = ar * ci + ai * cr;

  // I_(fnu2 - 1) = I_(fnu2 + 1) + (2 fnu2/zeta) I_fnu2, the negative order of the pair.
  double fnu2 = (2.0 - (double)*id) / 3.0;
  BesselLib_ICore(&ztar, &ztai, &fnu2, kode, &two, cyr, cyi, &nw, &c.rl, &c.fnul, &c.tol,
                  &c.elim, &c.alim);
  if (nw < 0) {
    *ierr = nw == -1 ? 2 : 5;
    return;
  }
  cyr[0] *= sfac;
  cyi[0] *= sfac;
  cyr[1] *= sfac;
  cyi[1] *= sfac;
  double qr, qi;
  BesselLib_ComplexDiv(&cyr[0], &cyi[0], &ztar, &ztai, &qr, &qi);
  ar = cyr[1] + (fnu2 + fnu2) * qr;
  ai = cyi[1] + (fnu2 + fnu2) * qi;
  cr = std::cos(fmr * (fnu2 - 1.0));
  ci = std::sin(fmr * (fnu2 - 1.0));
  double s2r = ar * cr - ai * ci, s2i = ar * ci + ai * cr;

  double sr = (s1r + s2r) * coef, si = (s1i + s2i) * coef;
  double fr, fi;
  if (*id == 0) {
    fr = csqr * sr - csqi * si;
    fi = csqr * si + csqi * sr;
  }
  else {
    fr = *zr * sr - *zi * si;
    fi = *zr * si + *zi * sr;
  }
  *bir = fr / sfac;
  *bii = fi / sfac;
}

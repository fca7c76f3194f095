// Numeric/BesselLib/UniformAiry.cpp: parameters and sums of the uniform expansion of
// J_fnu(fnu w) in Airy functions for large order (Olver's expansion), the kernel under the
// large-order I and K of the sector |Im z| > 1.7321 |Re z| and under the overflow test there.
// State: none (constant tables of UniformTables.h).  Errors: none.
//
// With t = 1 - w^2, r = sqrt(t) (principal), (2/3) zeta^(3/2) = log((1 + r)/w) - r:
//   J_fnu(fnu w) ~ phi (Ai(arg) asum + Ai'(arg) bsum),  arg = fnu^(2/3) zeta,
//   phi = fnu^(-1/3) (4 zeta/t)^(1/4), asum = sum A_k/fnu^(2k), bsum = fnu^(-4/3) sum B_k/fnu^(2k).
// zeta, phi, A_k and B_k are analytic in w (Re w >= 0, w != 0): zeta is real, positive on
// 0 < w < 1 and negative on w > 1, Im zeta has the sign of -Im w.  Only zeta1 and zeta2 carry
// the branch of r; zeta1 - zeta2 = fnu (2/3) zeta^(3/2) with zeta^(3/2) on that branch, which
// is the principal one except for rounding on w > 1 (there Re(zeta1 - zeta2) = 0).
// Near the turning point (|t| <= tTurn) the closed forms of zeta, A_k and B_k cancel, and
// their power series in t are summed instead.
#include "BesselKernels.h"
#include "BesselLib.h"
#include "UniformAiryTerm.h"
#include "UniformTables.h"

#include <cmath>

namespace {

const double tTurn = 0.35;    // |1 - w^2| up to which the turning-point series are used
const int seriesLength = 30;  // coefficients per turning-point series
const int kMax = 6;           // A_0 .. A_6, B_0 .. B_6

struct Cplx {
  double re, im;
};

Cplx mul(Cplx a, Cplx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Cplx add(Cplx a, Cplx b) { return {a.re + b.re, a.im + b.im}; }
Cplx scale(Cplx a, double s) { return {a.re * s, a.im * s}; }
double cabs(Cplx a) { return BesselLib_ComplexAbs(&a.re, &a.im); }
Cplx cdiv(Cplx a, Cplx b)
{
  Cplx c;
  BesselLib_ComplexDiv(&a.re, &a.im, &b.re, &b.im, &c.re, &c.im);
  return c;
}
Cplx csqrt(Cplx a)
{
  Cplx c;
  BesselLib_ComplexSqrt(&a.re, &a.im, &c.re, &c.im);
  return c;
}
Cplx clog(Cplx a)
{
  Cplx c = {0.0, 0.0};
  int ierr;
  BesselLib_ComplexLog(&a.re, &a.im, &c.re, &c.im, &ierr);
  return c;
}

// sum_(m < count) coef[m] t^m by Horner's rule.
Cplx horner(const double *coef, int count, Cplx t)
{
  Cplx s = {coef[count - 1], 0.0};
  for (int m = count - 2; m >= 0; m--) {
    s = mul(s, t);
    s.re += coef[m];
  }
  return s;
}

// asum = sum_k A_k fnu2^k and bsum = fn43 sum_k B_k fnu2^k, each stopped at its first term
// below tol times its sum; fnu2 = 1/fnu^2.
void sumExpansion(const Cplx *a, const Cplx *b, double fnu2, double fn43, double tol,
                  Cplx *asum, Cplx *bsum)
{
  Cplx sa = a[0], sb = b[0];
  double pw = 1.0;
  for (int k = 1; k <= kMax; k++) {
    pw *= fnu2;
    Cplx term = scale(a[k], pw);
    sa = add(sa, term);
    if (cabs(term) < tol * cabs(sa)) break;
  }
  pw = 1.0;
  for (int k = 1; k <= kMax; k++) {
    pw *= fnu2;
    Cplx term = scale(b[k], pw);
    sb = add(sb, term);
    if (cabs(term) < tol * cabs(sb)) break;
  }
  *asum = sa;
  *bsum = scale(sb, fn43);
}

// zeta from q = zeta^(3/2) on the branch of r: |zeta| = |q|^(2/3), arg zeta = (2/3) arg q
// with arg q moved into (-3pi/2, 0] for Im w > 0 and [0, 3pi/2) for Im w < 0 (the upper
// half w-plane maps into the lower half zeta-plane).  Principal arguments in (0, pi/2] do
// not occur for Im w > 0, so the cut at pi/4 is safe against rounding.
Cplx zetaFromQ(Cplx q, Cplx w)
{
  const double pi = 3.14159265358979324;
  double m = std::pow(cabs(q), 2.0 / 3.0);
  if (w.im == 0.0) {
    if (w.re <= 1.0) return {m, 0.0};
    return {-m, 0.0};
  }
  double th = std::atan2(q.im, q.re);
  if (w.im > 0.0 && th > 0.25 * pi) th -= 2.0 * pi;
  if (w.im < 0.0 && th < -0.25 * pi) th += 2.0 * pi;
  th *= 2.0 / 3.0;
  return {m * std::cos(th), m * std::sin(th)};
}

}  // namespace

// Turning-point series for |1 - w^2| <= tTurn, closed forms elsewhere.
void BesselLib_UniformAiryExpansion(const double *zr, const double *zi, const double *fnu,
                                    const int *ipmtr, const double *tol, double *phir,
                                    double *phii, double *argr, double *argi,
                                    double *zeta1r, double *zeta1i, double *zeta2r,
                                    double *zeta2i, double *asumr, double *asumi,
                                    double *bsumr, double *bsumi)
{
  const double fn = *fnu;
  const double fn13 = std::cbrt(fn), fn23 = fn13 * fn13;
  const double fnu2 = 1.0 / (fn * fn), fn43 = 1.0 / (fn23 * fn23);
  const Cplx w = {*zr / fn, *zi / fn};
  // 1 - w^2 as (1 - w)(1 + w), exact in 1 - Re w near the turning point
  const Cplx t = {(1.0 - w.re) * (1.0 + w.re) + w.im * w.im, -2.0 * w.re * w.im};
  const double at = cabs(t);
  const Cplx r = csqrt(t);
  Cplx zeta, phi, z1, z2 = scale(r, fn);
  Cplx asum = {1.0, 0.0}, bsum = {0.0, 0.0};

  if (at <= tTurn) {
    // terms needed for |t|^m below tol
    int nt = seriesLength;
    if (at < 1.0e-300)
      nt = 1;
    else {
      double m = std::log(*tol) / std::log(at) + 1.0;
      if (m < nt) nt = (int)m + 1;
    }
    // (2/3) zeta^(3/2) = t r sum_k t^k/(2k + 3)
    Cplx s = {1.0 / (2.0 * nt + 3.0), 0.0};
    for (int k = nt - 1; k >= 0; k--) {
      s = mul(s, t);
      s.re += 1.0 / (2.0 * k + 3.0);
    }
    z1 = add(z2, scale(mul(mul(t, r), s), fn));
    Cplx g = horner(BesselLib_AiryZetaSeries, nt, t);  // zeta/t
    zeta = mul(t, g);
    phi = scale(csqrt(csqrt(scale(g, 4.0))), 1.0 / fn13);
    if (*ipmtr == 0) {
      Cplx a[kMax + 1], b[kMax + 1];
      a[0] = {1.0, 0.0};
      for (int k = 0; k <= kMax; k++) {
        if (k > 0) a[k] = horner(BesselLib_AiryASeries + seriesLength * (k - 1), nt, t);
        b[k] = horner(BesselLib_AiryBSeries + seriesLength * k, nt, t);
      }
      sumExpansion(a, b, fnu2, fn43, *tol, &asum, &bsum);
    }
  }
  else {
    const Cplx lc = clog(cdiv(add(r, {1.0, 0.0}), w));
    z1 = scale(lc, fn);
    const Cplx q = scale(add(lc, scale(r, -1.0)), 1.5);  // zeta^(3/2) on the branch of r
    zeta = zetaFromQ(q, w);
    phi = scale(csqrt(csqrt(scale(cdiv(zeta, t), 4.0))), 1.0 / fn13);
    if (*ipmtr == 0) {
      // u_m(p) at p = 1/r and the powers of 1/q; zeta^(-1/2) = zeta/q
      const Cplx p = cdiv({1.0, 0.0}, r), p2 = cdiv({1.0, 0.0}, t), qi = cdiv({1.0, 0.0}, q);
      Cplx u[2 * kMax + 2], qp[2 * kMax + 2];
      Cplx pm = {1.0, 0.0};
      qp[0] = {1.0, 0.0};
      const double *coef = BesselLib_DebyeCoefficients;
      for (int m = 0; m < 2 * kMax + 2; m++) {
        u[m] = mul(horner(coef, m + 1, p2), pm);
        coef += m + 1;
        pm = mul(pm, p);
        if (m > 0) qp[m] = mul(qp[m - 1], qi);
      }
      const Cplx zq = scale(mul(zeta, qi), -1.0);
      Cplx a[kMax + 1], b[kMax + 1];
      for (int k = 0; k <= kMax; k++) {
        Cplx sa = {0.0, 0.0}, sb = {0.0, 0.0};
        for (int j = 0; j <= 2 * k; j++)
          sa = add(sa, scale(mul(qp[j], u[2 * k - j]), BesselLib_AiryMu[j]));
        for (int j = 0; j <= 2 * k + 1; j++)
          sb = add(sb, scale(mul(qp[j], u[2 * k + 1 - j]), BesselLib_AiryLambda[j]));
        a[k] = sa;
        b[k] = mul(sb, zq);
      }
      sumExpansion(a, b, fnu2, fn43, *tol, &asum, &bsum);
    }
  }
  Cplx arg = scale(zeta, fn23);
  *phir = phi.re;
  *phii = phi.im;
  *argr = arg.re;
  *argi = arg.im;
  *zeta1r = z1.re;
  *zeta1i = z1.im;
  *zeta2r = z2.re;
  *zeta2i = z2.im;
  if (*ipmtr == 0) {
    *asumr = asum.re;
    *asumi = asum.im;
    *bsumr = bsum.re;
    *bsumi = bsum.im;
  }
}

// The expansion's parameters and sums, then Ai and Ai' at the (rotated) argument scaled by
// exp(xi), with xi formed as the Airy driver forms it so that the two scales cancel exactly.
int BesselLib_UniformAiryTerm(double zbr, double zbi, double fn, int kind, double tol,
                              BesselLib_AiryTerm *t)
{
  const double hr = 0.5, hi = 0.86602540378443865;  // e^(2 pi i/3) = -hr + i hi
  const int ipmtr = 0, kode = 2, id0 = 0, id1 = 1;
  double phr, phi, ar, ai, z1r, z1i, z2r, z2i, asr, asi, bsr, bsi;
  BesselLib_UniformAiryExpansion(&zbr, &zbi, &fn, &ipmtr, &tol, &phr, &phi, &ar, &ai, &z1r,
                                 &z1i, &z2r, &z2i, &asr, &asi, &bsr, &bsi);
  Cplx a = {ar, ai}, pre = {1.0, 0.0}, rot = {1.0, 0.0};
  if (kind == 1) {
    a = mul({-hr, hi}, a);
    pre = {1.0, -2.0 * hi};
    rot = {-hr, hi};
  }
  else if (kind == 2) {
    a = mul({-hr, -hi}, a);
    pre = {1.0, 2.0 * hi};
    rot = {-hr, -hi};
  }
  // xi = (2/3) a sqrt(a), real part nonpositive in the left half plane, 0 on the negative axis
  Cplx sq = csqrt(a), x = mul(a, sq);
  x = scale(x, 6.66666666666666667e-01);
  if (a.re < 0.0) {
    x.re = -std::fabs(x.re);
    if (a.im == 0.0) x.re = 0.0;
  }
  // The exponent of the expansion itself, fnu (2/3) zeta^(3/2), carries no rounding of arg
  // (whose error the exponent would magnify by 3/2 |xi| where |xi| is large); it replaces
  // xi where the two agree, that is, where their branches are the same.
  Cplx xe = {z1r - z2r, z1i - z2i};
  if (kind != 0) xe = scale(xe, -1.0);
  if (cabs(add(x, scale(xe, -1.0))) <= 1.0e-8 * (1.0 + cabs(xe))) x = xe;
  Cplx f0, f1;
  int nz0, nz1, ierr0, ierr1;
  BesselLib_AiryAi(&a.re, &a.im, &id0, &kode, &f0.re, &f0.im, &nz0, &ierr0);
  if (ierr0 != 0 && ierr0 != 3) return ierr0;
  BesselLib_AiryAi(&a.re, &a.im, &id1, &kode, &f1.re, &f1.im, &nz1, &ierr1);
  if (ierr1 != 0 && ierr1 != 3) return ierr1;
  Cplx s = add(mul(f0, {asr, asi}), mul(mul(rot, f1), {bsr, bsi}));
  Cplx ph = {phr, phi};
  Cplx c = mul(mul(pre, ph), s);
  t->cr = c.re;
  t->ci = c.im;
  t->sr = -x.re;
  t->si = -x.im;
  t->lnPhi = std::log(cabs(ph));
  double aa = cabs(a);
  t->lnArg = aa > 1.0 ? std::log(aa) : 0.0;
  return ierr0 != 0 ? ierr0 : ierr1;
}

// i^(mult m) exactly, times the cosine and sine of the fraction's angle.
void BesselLib_QuarterTurn(int m, double f, int mult, double *cr, double *ci)
{
  const double halfPi = 1.57079632679489662;
  double c = std::cos(halfPi * f * mult), s = std::sin(halfPi * f * mult);
  int q = (((m % 4) * (mult % 4)) % 4 + 4) % 4;
  for (int j = 0; j < q; j++) {  // times i
    double t = c;
    c = -s;
    s = t;
  }
  *cr = c;
  *ci = s;
}

// The exponent is applied in one exp and one rotation, so only its real part can overflow.
void BesselLib_AiryTermValue(const BesselLib_AiryTerm *t, double er, double ei, double sc,
                             double rotr, double roti, double *vr, double *vi)
{
  double m = std::exp(t->sr + er) * sc, ang = t->si + ei;
  Cplx e = {m * std::cos(ang), m * std::sin(ang)};
  Cplx v = mul(mul({t->cr, t->ci}, e), {rotr, roti});
  *vr = v.re;
  *vi = v.im;
}

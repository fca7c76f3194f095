// Numeric/BesselLib/KCore.cpp: K_(fnu+k)(z) for Re z >= 0, and the unscaling of scaled K
// members whose leading ones underflow.  The order is split as fnu = inu + dnu, |dnu| <= 1/2;
// K_dnu and K_(dnu+1) come from the closed form (|dnu| = 1/2), the series of Temme's form
// (|z| <= 2) or a backward recurrence normalised by its Neumann-type sum (|z| > 2); the run
// follows by forward recurrence, which is stable for K.
// State: none.  Errors: through nz only (-1 overflow, -2 no start index found).
#include "BesselKernels.h"
#include "BesselLib.h"

#include <cmath>

static const double kPi = 3.14159265358979324;
static const double kSqrtHalfPi = 1.25331413731550025;  // sqrt(pi/2)
static const double kLn2 = 0.693147180559945309;

// Odd Taylor coefficients g_1, g_3, .., g_15 of 1/Gamma(1+x) = sum g_j x^j (g_1 is Euler's
// constant), so that (1/Gamma(1-x) - 1/Gamma(1+x))/(2x) = -sum g_(2i+1) x^(2i) without the
// cancellation of the difference.  From
//   python3 -c 'import mpmath as m; m.mp.dps=40; c=m.taylor(lambda x: 1/m.gamma(1+x),0,16);
//               print([m.nstr(c[j],20) for j in range(1,16,2)])'
static const double kGammaOdd[8] = {
  0.57721566490153287,      -0.042002635034095235529, -0.042197734555544336748,
  0.0072189432466630995424, -0.00021524167411495097282, -0.000020134854780788238656,
  1.1330272319816958824e-6, 6.1160951044814158179e-9};

// The three scale levels of the recurrences: a member is stored times css[k]; the true value
// is the stored one times csr[k]; level k holds true magnitudes up to bry[k].
struct KLevels {
  double css[3], csr[3], bry[3];
};

static void levelsInit(KLevels *lv, double tol)
{
  int i1 = 1, i2 = 2;
  lv->css[0] = 1.0 / tol; lv->css[1] = 1.0; lv->css[2] = tol;
  lv->csr[0] = tol;       lv->csr[1] = 1.0; lv->csr[2] = 1.0 / tol;
  lv->bry[0] = 1.0e3 * D1MACH(&i1) / tol;
  lv->bry[1] = 1.0 / lv->bry[0];
  lv->bry[2] = D1MACH(&i2);
}

static double maxPart(double r, double i) { return std::fmax(std::fabs(r), std::fabs(i)); }

// (ar, ai) *= (br, bi)
static void mulBy(double *ar, double *ai, double br, double bi)
{
  double t = *ar * br - *ai * bi;
  *ai = *ar * bi + *ai * br;
  *ar = t;
}

// Level of a true magnitude m (the larger component).
static int levelOf(const KLevels *lv, double m)
{
  if (m <= lv->bry[0]) return 0;
  if (m <= lv->bry[1]) return 1;
  return 2;
}

// Writes the orders ord .. of the pair (s1, s2) (true values, orders ord and ord + 1) into
// y[0 .. n-1] by forward recurrence K_(v+1) = (2v/z) K_v + K_(v-1), first skipping `skip`
// orders.  s2 is read only when an order above ord is needed.  Returns 0, or -1 when a needed
// member leaves the double range.
static int kForward(double zr, double zi, double ord, double s1r, double s1i, double s2r,
                    double s2i, int skip, int n, double *yr, double *yi, const KLevels *lv)
{
  int last = skip + n - 1;  // index of the last order wanted, counted from ord
  double m = last >= 1 ? maxPart(s2r, s2i) : maxPart(s1r, s1i);
  if (!(m <= lv->bry[2])) return -1;  // also catches inf and NaN
  int kf = levelOf(lv, m);
  double sc = lv->css[kf];
  s1r *= sc; s1i *= sc; s2r *= sc; s2i *= sc;
  double rzr, rzi, one = 1.0, zero = 0.0;
  BesselLib_ComplexDiv(&one, &zero, &zr, &zi, &rzr, &rzi);
  rzr *= 2.0; rzi *= 2.0;  // 2/z
  for (int j = 0; j <= last; j++) {
    if (j >= skip) {
      yr[j - skip] = s1r * lv->csr[kf];
      yi[j - skip] = s1i * lv->csr[kf];
    }
    if (j + 2 > last) {  // no order beyond ord + j + 1 is wanted
      s1r = s2r; s1i = s2i;
      continue;
    }
    double v = ord + j + 1.0;  // order of s2
    double ckr = v * rzr, cki = v * rzi;
    double str = ckr * s2r - cki * s2i + s1r;
    double sti = ckr * s2i + cki * s2r + s1i;
    s1r = s2r; s1i = s2i; s2r = str; s2i = sti;
    // Move up a level (stored values times tol) while the true value is above its bound.
    while (maxPart(s2r, s2i) * lv->csr[kf] > lv->bry[kf]) {
      if (kf == 2) return -1;
      kf++;
      double t = lv->css[2];
      s1r *= t; s1i *= t; s2r *= t; s2i *= t;
    }
  }
  return 0;
}

// exp(z) K_(1/2)(z) = sqrt(pi/(2z)); K_(3/2) = K_(1/2) (1 + 1/z); K_(-1/2) = K_(1/2).
static void pairClosed(double zr, double zi, double dnu, double *s1r, double *s1i,
                       double *s2r, double *s2i)
{
  double sqr, sqi, num = kSqrtHalfPi, zero = 0.0;
  BesselLib_ComplexSqrt(&zr, &zi, &sqr, &sqi);
  BesselLib_ComplexDiv(&num, &zero, &sqr, &sqi, s1r, s1i);
  *s2r = *s1r;
  *s2i = *s1i;
  if (dnu > 0.0) {
    double one = 1.0, rr, ri;
    BesselLib_ComplexDiv(&one, &zero, &zr, &zi, &rr, &ri);
    mulBy(s2r, s2i, rr + 1.0, ri);
  }
}

// Gamma(1 + dnu), Gamma(1 - dnu) and the series' two gamma-function terms
// g1 = (1/Gamma(1-dnu) - 1/Gamma(1+dnu)) / (2 dnu), g2 = (1/Gamma(1-dnu) + 1/Gamma(1+dnu)) / 2;
// g1 by its Taylor series near 0, where the difference would cancel.
static void gammaTerms(double dnu, double *gp, double *gm, double *g1, double *g2)
{
  *gp = std::exp(BesselLib_LogGammaOnePlus(dnu));
  *gm = std::exp(BesselLib_LogGammaOnePlus(-dnu));
  if (std::fabs(dnu) <= 0.1) {
    double d2 = dnu * dnu, p = 1.0;
    *g1 = 0.0;
    for (int i = 0; i < 8; i++) {
      *g1 -= kGammaOdd[i] * p;
      p *= d2;
    }
  }
  else
    *g1 = (1.0 / *gm - 1.0 / *gp) / (2.0 * dnu);
  *g2 = 0.5 * (1.0 / *gm + 1.0 / *gp);
}

// Temme's series for K_dnu and K_(dnu+1), |z| <= 2, |dnu| <= 1/2 (true values).
static void pairSeries(double zr, double zi, double dnu, double tol, double *s1r, double *s1i,
                       double *s2r, double *s2i)
{
  int ist;
  double lr, li;  // L = ln(2/z)
  BesselLib_ComplexLog(&zr, &zi, &lr, &li, &ist);
  lr = kLn2 - lr;
  li = -li;
  double sgr = dnu * lr, sgi = dnu * li;  // sigma = dnu ln(2/z)
  double gp, gm, g1, g2;
  gammaTerms(dnu, &gp, &gm, &g1, &g2);
  double fc = dnu == 0.0 ? 1.0 : dnu * kPi / std::sin(dnu * kPi);
  double shr, shi, chr, chi;
  BesselLib_ComplexSinhCosh(&sgr, &sgi, &shr, &shi, &chr, &chi);
  double qr, qi;  // sinh(sigma)/sigma
  if (BesselLib_ComplexAbs(&sgr, &sgi) < 1.0e-4) {
    double s2 = sgr * sgr - sgi * sgi, s2i = 2.0 * sgr * sgi;
    double s4 = s2 * s2 - s2i * s2i, s4i = 2.0 * s2 * s2i;
    qr = 1.0 + s2 / 6.0 + s4 / 120.0;
    qi = s2i / 6.0 + s4i / 120.0;
  }
  else
    BesselLib_ComplexDiv(&shr, &shi, &sgr, &sgi, &qr, &qi);
  double tr = lr * qr - li * qi, ti = lr * qi + li * qr;  // L sinh(sigma)/sigma
  double fr = fc * (g1 * chr + g2 * tr), fi = fc * (g1 * chi + g2 * ti);
  double er, ei, mr = -sgr, mi = -sgi;
  BesselLib_ComplexExp(&sgr, &sgi, &er, &ei);  // (z/2)^-dnu
  double pr = 0.5 * gp * er, pi = 0.5 * gp * ei;
  BesselLib_ComplexExp(&mr, &mi, &er, &ei);  // (z/2)^dnu
  double qqr = 0.5 * gm * er, qqi = 0.5 * gm * ei;
  double cr = 1.0, ci = 0.0;
  double z2r = 0.25 * (zr * zr - zi * zi), z2i = 0.5 * zr * zi;  // z^2/4
  double ar = fr, ai = fi, br = pr, bi = pi;  // the two sums
  for (int k = 1; k < 100; k++) {
    double fk = k;
    double den = fk * fk - dnu * dnu;
    fr = (fk * fr + pr + qqr) / den;
    fi = (fk * fi + pi + qqi) / den;
    pr /= fk - dnu; pi /= fk - dnu;
    qqr /= fk + dnu; qqi /= fk + dnu;
    double ncr = (cr * z2r - ci * z2i) / fk;
    ci = (cr * z2i + ci * z2r) / fk;
    cr = ncr;
    double t1r = cr * fr - ci * fi, t1i = cr * fi + ci * fr;
    double hr = pr - fk * fr, hi = pi - fk * fi;
    double t2r = cr * hr - ci * hi, t2i = cr * hi + ci * hr;
    ar += t1r; ai += t1i; br += t2r; bi += t2i;
    if (BesselLib_ComplexAbs(&t1r, &t1i) <= tol * BesselLib_ComplexAbs(&ar, &ai) &&
        BesselLib_ComplexAbs(&t2r, &t2i) <= tol * BesselLib_ComplexAbs(&br, &bi))
      break;
  }
  *s1r = ar;
  *s1i = ai;
  double rzr, rzi, one = 1.0, zero = 0.0;
  BesselLib_ComplexDiv(&one, &zero, &zr, &zi, &rzr, &rzi);
  rzr *= 2.0; rzi *= 2.0;
  *s2r = rzr * br - rzi * bi;  // may leave the range for tiny z: tested where it is used
  *s2i = rzr * bi + rzi * br;
}

// exp(z) K_dnu and exp(z) K_(dnu+1) for |z| > 2 by the backward recurrence of
// w_k = c_k U(dnu + 1/2 + k, 2 dnu + 1, 2z), c_k = prod_(j<k) a_j / k!, a_j = (j+1/2)^2 - dnu^2:
//   w_(k-1) = k (2 (k + z) w_k - (k+1) w_(k+1)) / a_(k-1),
// normalised by sum_k w_k = (2z)^(-dnu-1/2) (the U-term of order 0 being w_0), so that
//   exp(z) K_dnu = sqrt(pi/(2z)) / (sum w_k / w_0),
//   K_(dnu+1) / K_dnu = 1 + (dnu + 1/2 - w_1/w_0) / z.
// Returns 0, or -2 when no start index is found within 30 steps.
static int pairMiller(double zr, double zi, double dnu, double az, const BesselLib_Limits *c,
                      double *s1r, double *s1i, double *s2r, double *s2i)
{
  double d2 = dnu * dnu;
  int nstart;
  if (az >= c->r2) {
    // Forward recurrence of the dominant solution p (p_0 = 0, p_1 = 1): the term w_k/w_0 of
    // the sum is about r_k/p_(k+1), r_k = prod_(j<k) a_j / (k! (k+1)!).  Stop where it is
    // below tol.
    double p1r = 0.0, p1i = 0.0, p2r = 1.0, p2i = 0.0, rk = 1.0;
    nstart = 0;
    for (int k = 1; k <= 30; k++) {
      double fk = k;
      double akm1 = (fk - 0.5) * (fk - 0.5) - d2;  // a_(k-1)
      double br = 2.0 * (fk + zr), bi = 2.0 * zi;
      double q = akm1 / fk;
      double pr = (br * p2r - bi * p2i - q * p1r) / (fk + 1.0);
      double pi = (br * p2i + bi * p2r - q * p1i) / (fk + 1.0);
      p1r = p2r; p1i = p2i; p2r = pr; p2i = pi;
      rk *= akm1 / (fk * (fk + 1.0));
      if (std::fabs(rk) <= c->tol * BesselLib_ComplexAbs(&p2r, &p2i)) {
        nstart = k;
        break;
      }
    }
    if (nstart == 0) return -2;
  }
  else {
    double cpd = std::fabs(std::cos(kPi * dnu));
    double t = std::atan2(std::fabs(zi), zr);
    double ak = (std::log(1.8976999933151775 * cpd / (c->tol * std::sqrt(std::sqrt(az)))) +
                 az * std::cos(3.0 * t / (1.0 + az)) / (1.0 + 0.008 * az)) /
                std::cos(14.7 * t / (28.0 + az));
    double fk = 0.12125 * ak * ak / az + 1.5;
    nstart = (int)fk;
  }
  // Backward sweep from w_(N+1) = 0, w_N = 1.
  double w1r = 0.0, w1i = 0.0, w0r = 1.0, w0i = 0.0;  // w_(k+1), w_k
  double sr = 1.0, si = 0.0;
  for (int k = nstart; k >= 1; k--) {
    double fk = k;
    double akm1 = (fk - 0.5) * (fk - 0.5) - d2;
    double br = 2.0 * (fk + zr), bi = 2.0 * zi;
    double q = fk / akm1;
    double tr = q * (br * w0r - bi * w0i - (fk + 1.0) * w1r);
    double ti = q * (br * w0i + bi * w0r - (fk + 1.0) * w1i);
    w1r = w0r; w1i = w0i; w0r = tr; w0i = ti;
    sr += tr; si += ti;
  }
  // Now w0 = w_0, w1 = w_1.
  double sqr, sqi;
  BesselLib_ComplexSqrt(&zr, &zi, &sqr, &sqi);
  double ar, ai, num = kSqrtHalfPi, zero = 0.0;
  BesselLib_ComplexDiv(&num, &zero, &sqr, &sqi, &ar, &ai);  // sqrt(pi/(2z))
  double snr, sni;
  BesselLib_ComplexDiv(&sr, &si, &w0r, &w0i, &snr, &sni);  // sum w_k / w_0
  BesselLib_ComplexDiv(&ar, &ai, &snr, &sni, s1r, s1i);
  double qr, qi;
  BesselLib_ComplexDiv(&w1r, &w1i, &w0r, &w0i, &qr, &qi);
  double nr = dnu + 0.5 - qr, ni = -qi, fr, fi;
  BesselLib_ComplexDiv(&nr, &ni, &zr, &zi, &fr, &fi);
  fr += 1.0;
  *s2r = *s1r * fr - *s1i * fi;
  *s2i = *s1r * fi + *s1i * fr;
  return 0;
}

// kode 1 with Re z > alim, where exp(-z) may underflow: recurs the scaled pair (exp(z) K of
// orders dnu, dnu + 1) to fnu, fnu + 1, unscales the leading members through logarithms and
// goes on from the first two kept in true values.  Returns the count nz or -1.
static int scaledRun(const double *zr, const double *zi, const double *fnu, const int *n,
                     double dnu, int inu, double s1r, double s1i, double s2r, double s2i,
                     double *yr, double *yi, const KLevels *lv, const double *tol,
                     const double *elim)
{
  int n2 = *n >= 2 ? 2 : 1, nz;
  if (kForward(*zr, *zi, dnu, s1r, s1i, s2r, s2i, inu, n2, yr, yi, lv) != 0) return -1;
  double rzr, rzi, one = 1.0, zero = 0.0;
  BesselLib_ComplexDiv(&one, &zero, zr, zi, &rzr, &rzi);
  rzr *= 2.0;
  rzi *= 2.0;
  BesselLib_KScale(zr, zi, fnu, n, yr, yi, &nz, &rzr, &rzi, &lv->bry[0], tol, elim);
  if (nz + 1 >= *n) return nz;
  if (kForward(*zr, *zi, *fnu + nz, yr[nz], yi[nz], yr[nz + 1], yi[nz + 1], 0, *n - nz,
               yr + nz, yi + nz, lv) != 0)
    return -1;
  return nz;
}

// K_(fnu+k)(z) = K_(inu+dnu+k): the pair of orders dnu, dnu+1 first.
void BesselLib_KCore(const double *zr, const double *zi, const double *fnu, const int *kode,
                     const int *n, double *yr, double *yi, int *nz, const double *tol,
                     const double *elim, const double *alim)
{
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  c.tol = *tol;
  KLevels lv;
  levelsInit(&lv, *tol);
  *nz = 0;
  double x = *zr, y = *zi;
  double az = BesselLib_ComplexAbs(zr, zi);
  int inu = (int)(float)(*fnu + 0.5);
  double dnu = *fnu - inu;
  double s1r, s1i, s2r, s2i;
  bool scaled;  // pair holds exp(z) K
  if (std::fabs(dnu) == 0.5 || std::cos(kPi * dnu) == 0.0 || 0.25 - dnu * dnu == 0.0) {
    pairClosed(x, y, dnu, &s1r, &s1i, &s2r, &s2i);
    scaled = true;
  }
  else if (az <= 2.0) {
    pairSeries(x, y, dnu, *tol, &s1r, &s1i, &s2r, &s2i);
    scaled = false;
  }
  else {
    int ir = pairMiller(x, y, dnu, az, &c, &s1r, &s1i, &s2r, &s2i);
    if (ir != 0) {
      *nz = ir;
      return;
    }
    scaled = true;
  }
  bool need2 = inu + *n - 1 >= 1;
  if (!need2) {
    s2r = 0.0;
    s2i = 0.0;
  }
  if (scaled && *kode == 1) {
    if (x > *alim) {
      *nz = scaledRun(zr, zi, fnu, n, dnu, inu, s1r, s1i, s2r, s2i, yr, yi, &lv, tol, elim);
      return;
    }
    // exp(-z) stays above the underflow limit here; the products are normal numbers.
    double er, ei, mx = -x, my = -y;
    BesselLib_ComplexExp(&mx, &my, &er, &ei);
    mulBy(&s1r, &s1i, er, ei);
    mulBy(&s2r, &s2i, er, ei);
  }
  else if (!scaled && *kode == 2) {
    double er, ei;
    BesselLib_ComplexExp(zr, zi, &er, &ei);
    mulBy(&s1r, &s1i, er, ei);
    mulBy(&s2r, &s2i, er, ei);
  }
  if (kForward(x, y, dnu, s1r, s1i, s2r, s2i, inu, *n, yr, yi, &lv) != 0) *nz = -1;
}

// Unscales through logarithms (exp(log y - z)), testing each member for underflow.
void BesselLib_KScale(const double *zrr, const double *zri, const double *fnu, const int *n,
                      double *yr, double *yi, int *nz, const double *rzr, const double *rzi,
                      const double *ascle, const double *tol, const double *elim)
{
  *nz = 0;
  int nn = *n;
  double s1r = yr[0], s1i = yi[0];
  double s2r = nn >= 2 ? yr[1] : 0.0, s2i = nn >= 2 ? yi[1] : 0.0;
  double zdr = *zrr;  // true = scaled exp(-(zdr + i zri)); lowered when the scaled run grows
  int kept = 0;
  for (int i = 0; i < nn; i++) {
    bool under = true;
    double csr = 0.0, csi = 0.0;
    if (s1r != 0.0 || s1i != 0.0) {
      double lr, li;
      int ierr;
      BesselLib_ComplexLog(&s1r, &s1i, &lr, &li, &ierr);
      lr -= zdr;
      li -= *zri;
      if (lr >= -*elim) {
        BesselLib_ComplexExp(&lr, &li, &csr, &csi);
        int uf;
        BesselLib_UnderflowCheck(&csr, &csi, &uf, ascle, tol);
        under = uf != 0;
      }
    }
    if (under) {
      yr[i] = 0.0;
      yi[i] = 0.0;
      if (kept == 1) {  // a lone kept member before an underflow is not kept either
        yr[i - 1] = 0.0;
        yi[i - 1] = 0.0;
      }
      kept = 0;
      *nz = i + 1;
    }
    else {
      yr[i] = csr;
      yi[i] = csi;
      kept++;
      if (kept == 2) return;
    }
    if (i + 1 >= nn) break;
    if (i + 2 < nn) {
      double v = *fnu + i + 1.0;
      double ckr = v * *rzr, cki = v * *rzi;
      double str = ckr * s2r - cki * s2i + s1r;
      double sti = ckr * s2i + cki * s2r + s1i;
      s1r = s2r; s1i = s2i; s2r = str; s2i = sti;
      if (maxPart(s2r, s2i) > 1.0 / *ascle) {
        // Keep the scaled run representable: divide by exp(elim) and lower zdr to match.
        double f = std::exp(-*elim);
        s1r *= f; s1i *= f; s2r *= f; s2i *= f;
        zdr -= *elim;
      }
    }
    else {
      s1r = s2r;
      s1i = s2i;
    }
  }
}

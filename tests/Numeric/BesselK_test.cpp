// tests/Numeric/BesselK_test.cpp: the K kernels of the Bessel library, called directly.
// 1.* K_(fnu+k)(z), Re z >= 0, in each method's region and at its borders (closed form,
//     series with both forms of the gamma-function term, backward recurrence below and
//     above its search radius, outputs below the rescaling bound, leading underflows),
//     against mpmath (make_kcore_cases.py);
// 2.* the continuation into Re z < 0 against mpmath, and the Wronskian
//     I_v K_(v+1) + I_(v+1) K_v = 1/z with the I kernel's own methods;
// 3.* overflow of a member that is needed, and none from one that is not;
// 4.* the two terms of a continuation: exp(-2z), underflow to 0 and the running count.
#include "TestMain.h"
#include "Numeric/BesselLib/BesselKernels.h"
#include "Numeric/BesselLib/BesselLib.h"

#include <gtest/gtest.h>
#include <cmath>
#include <complex>

namespace {

struct KMember {
  int k;
  double re, im;
};
struct KCase {
  const char *name;
  double zr, zi, fnu;
  int kode, n, nz;
  KMember m[3];
};

// K_(fnu+k)(z) (times exp(z) for kode 2) from mpmath at 30 digits:
// /usr/bin/python3 tests/Numeric/make_kcore_cases.py
const KCase RightHalfPlane[] = {
  {"closed-half", 3.0, 4.0, 0.5, 1, 5, 0, {{0, -6.869921553029076e-3, 2.7046758413601077e-2}, {2, 6.9859666598375948e-3, 3.9963797668163375e-2}, {4, 9.0289217625215065e-2, 4.5048608052066966e-2}}},
  {"closed-tiny-z", 0.01, 0.0, 1.5, 2, 20, 0, {{0, 1.2658472786886552e+3, 0.0}, {10, 1.7405350423349012e+33, 0.0}, {19, 4.0487677458398657e+64, 0.0}}},
  {"closed-large-re", 680.0, 30.0, 10.5, 2, 5, 0, {{0, 5.2057610484000891e-2, -1.332992634217501e-3}, {2, 5.384143608581443e-2, -1.4587831160573367e-3}, {4, 5.6013443999268899e-2, -1.6154753625004044e-3}}},
  {"series-dnu-0.1", 1.5, 0.7, 0.1, 1, 5, 0, {{0, 1.2830268775241027e-1, -1.6083666477243833e-1}, {2, 1.7669248415491882e-1, -5.167206867826073e-1}, {4, -2.3720109704372265, -5.9610016896753239}}},
  {"series-order0-tiny", 1e-10, 0.0, 0.0, 2, 20, 0, {{0, 2.3141782447913047e+1, 0.0}, {10, 1.8579456001857939e+108, 0.0}, {19, 1.6783438528821941e+211, 0.0}}},
  {"series-abs2", 2.0, 0.0, 2.0, 1, 20, 0, {{0, 2.5375975456605586e-1, 0.0}, {10, 1.8231462081024158e+7, 0.0}, {19, 1.1571998371940694e+18, 0.0}}},
  {"series-abs2-imag", 0.0, 2.0, 0.1000000001, 1, 5, 0, {{0, -8.0288528680815667e-1, -3.5002339977838593e-1}, {2, -9.4074480207755363e-1, 6.659174039596701e-1}, {4, 4.7949906805637213, -8.0609899488837095e-1}}},
  {"series-notes", 0.5, 0.5, 0.3, 1, 1, 0, {{0, 5.5853170071717299e-1, -6.3604435137412953e-1}, {0, 5.5853170071717299e-1, -6.3604435137412953e-1}, {0, 5.5853170071717299e-1, -6.3604435137412953e-1}}},
  {"series-dnu-0.4", 1.2, -1.1, 7.6, 2, 20, 0, {{0, -1.3180318511757878e+3, -1.783433327455916e+4}, {10, 5.9389694833815084e+15, -3.7928708818339623e+15}, {19, 4.2391519092274431e+28, -8.063953851555448e+27}}},
  {"series-dnu-near-half", 0.3, 0.2, 0.4999999999, 1, 5, 0, {{0, 1.3614034442134226, -7.3316864626300517e-1}, {2, 3.8683177965652957, -4.7600076159727218e+1}, {4, -1.141932148837635e+4, -6.0473152480308584e+3}}},
  {"series-z-1e-300", 1e-300, 0.0, 0.3, 1, 1, 0, {{0, 1.8415267231637278e+90, 0.0}, {0, 1.8415267231637278e+90, 0.0}, {0, 1.8415267231637278e+90, 0.0}}},
  {"miller-above2", 2.0000001, 0.0, 0.7, 1, 20, 0, {{0, 1.2601325529244984e-1, 0.0}, {10, 8.1225555367487517e+5, 0.0}, {19, 2.370594907108276e+16, 0.0}}},
  {"miller-imag-axis", 0.0, 10.0, 3.3, 2, 5, 0, {{0, 1.0139763673535337e-1, -3.9460994122508173e-1}, {2, -2.5336923790316098e-1, -3.4622566321519361e-1}, {4, -4.3474400706728999e-1, 1.8708192593834341e-1}}},
  {"miller-below-r2", 28.666666657377743, 0.0, 60.0, 1, 1, 0, {{0, 9.7718296714130241e+8, 0.0}, {0, 9.7718296714130241e+8, 0.0}, {0, 9.7718296714130241e+8, 0.0}}},
  {"miller-r2", 28.66666665740641, 0.0, 0.25, 2, 20, 0, {{0, 2.3333235919766693e-1, 0.0}, {10, 1.3884846934203436, 0.0}, {19, 1.100630927009257e+2, 0.0}}},
  {"miller-r2-imag", 0.0, -28.66666665740641, 1.8, 1, 5, 0, {{0, -7.8340388710552609e-2, -2.2081163677681386e-1}, {2, -3.4054666537992827e-2, -2.3262393273516152e-1}, {4, 4.4887194081815343e-2, -2.3222050300221612e-1}}},
  {"miller-600i", 0.0, 600.0, 12.2, 2, 5, 0, {{0, 3.1437571923342096e-2, -4.0375901266709705e-2}, {2, 2.9632119602663809e-2, -4.1721264900176693e-2}, {4, 2.7482049492341913e-2, -4.3170414643788582e-2}}},
  {"miller-600", 600.0, 0.0, 60.0, 1, 20, 0, {{0, 2.7097380327618073e-261, 0.0}, {10, 7.9818834113466558e-261, 0.0}, {19, 2.4310223161850888e-260, 0.0}}},
  {"below-rescale-bound", 664.5, 5.0, 0.25, 1, 5, 0, {{0, 3.6003709925001476e-291, 1.2004930049301161e-290}, {2, 3.6142715139182349e-291, 1.2050041579451255e-290}, {4, 3.6506642579060376e-291, 1.2168126043085749e-290}}},
  {"underflow-leading", 676.0, 0.5, 130.0, 1, 20, 10, {{10, 2.0407932966039426e-289, -1.1441213731850691e-289}, {11, 2.5079841124012621e-289, -1.406536074802735e-289}, {19, 1.3744580674594161e-288, -7.7306877789729023e-289}}},
  {"underflow-all", 720.0, 3.0, 0.0, 1, 5, 5, {{4, 0.0, 0.0}, {4, 0.0, 0.0}, {4, 0.0, 0.0}}},
};

// mr = 1 for Im z >= 0, else -1 (the principal branch).
const KCase LeftHalfPlane[] = {
  {"cont-notes", -1.5, 0.2, 2.0, 1, 1, 0, {{0, 2.0693586532937926e-1, -8.2185232279295488e-1}, {0, 2.0693586532937926e-1, -8.2185232279295488e-1}, {0, 2.0693586532937926e-1, -8.2185232279295488e-1}}},
  {"cont-series", -0.3, -0.4, 0.3, 2, 20, 0, {{0, 9.931499505053793e-1, 1.4528747736086318}, {10, -3.8759691459013131e+11, -1.6830595254434461e+11}, {19, -1.8737242766444532e+26, -2.3717146725438928e+27}}},
  {"cont-closed", -1.0, 1.2, 10.5, 1, 5, 0, {{0, 1.245444144748512e+6, 7.5764309710768456e+6}, {2, -1.5169455021411788e+9, -1.1183012594254776e+7}, {4, 7.5417790592552792e+10, -4.1224268473296846e+11}}},
  {"cont-miller", -5.0, 3.0, 0.6, 1, 1, 0, {{0, -3.0171920957856381e+1, 7.0172576381914225e+1}, {0, -3.0171920957856381e+1, 7.0172576381914225e+1}, {0, -3.0171920957856381e+1, 7.0172576381914225e+1}}},
  {"cont-large-arg", -30.0, 0.5, 0.0, 2, 2, 0, {{0, 1.9311348930823826e-3, -2.2977041763940524e-1}, {1, 1.8337530978103195e-3, -2.2590951243014916e-1}, {1, 1.8337530978103195e-3, -2.2590951243014916e-1}}},
  {"cont-miller-kode2", -8.0, -12.0, 0.2, 2, 1, 0, {{0, 1.5817096669738112e-1, 2.9112684411747974e-1}, {0, 1.5817096669738112e-1, 2.9112684411747974e-1}, {0, 1.5817096669738112e-1, 2.9112684411747974e-1}}},
  {"cont-large-order", -0.3, 0.01, 40.0, 1, 20, 0, {{0, 2.1248643294115683e+78, 8.7619234480938307e+78}, {10, -4.4118288940152211e+102, 4.6161636883624403e+103}, {19, 1.7855881123582781e+126, -4.2808629011177591e+126}}},
  {"cont-neg-axis", -1.7, 0.0, 1.25, 2, 5, 0, {{0, -3.079893311953792e-2, -5.3099696473543247e-1}, {2, -2.08127351246824e-1, 1.5983926745070554e-1}, {4, -4.5219862743562744, 4.5205028517324547}}},
};

double relErr(std::complex<double> got, const KMember &m)
{
  std::complex<double> want(m.re, m.im);
  if (want == 0.0) return std::abs(got);
  return std::abs(got - want) / std::abs(want);
}

void checkRun(const KCase &c, int nz, const double *yr, const double *yi)
{
  SCOPED_TRACE(c.name);
  ASSERT_EQ(nz, c.nz);
  double bound = 1e-13 * std::max(1.0, std::hypot(c.zr, c.zi));
  for (int k = 0; k < c.nz; k++) {
    EXPECT_EQ(yr[k], 0.0) << k;
    EXPECT_EQ(yi[k], 0.0) << k;
  }
  for (const KMember &m : c.m) EXPECT_LE(relErr({yr[m.k], yi[m.k]}, m), bound) << m.k;
}

TEST(BesselLib, KCoreRegions)
{
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  for (const KCase &kc : RightHalfPlane) {
    double yr[20], yi[20];
    int nz = 99;
    BesselLib_KCore(&kc.zr, &kc.zi, &kc.fnu, &kc.kode, &kc.n, yr, yi, &nz, &c.tol, &c.elim,
                    &c.alim);
    checkRun(kc, nz, yr, yi);
  }
}

TEST(BesselLib, KContinuationLeftHalfPlane)
{
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  for (const KCase &kc : LeftHalfPlane) {
    double yr[20], yi[20];
    int nz = 99, mr = kc.zi >= 0.0 ? 1 : -1;
    BesselLib_KContinuation(&kc.zr, &kc.zi, &kc.fnu, &kc.kode, &mr, &kc.n, yr, yi, &nz,
                            &c.rl, &c.fnul, &c.tol, &c.elim, &c.alim);
    checkRun(kc, nz, yr, yi);
  }
}

// The Wronskian holds whatever method each kernel takes; here the I kernel uses its series,
// its Miller form with the series or its large-argument expansion (orders 0 and 1 above
// |z| = 2), so that the check does not lean on the K kernel.
TEST(BesselLib, KCoreWronskian)
{
  struct W { double zr, zi, fnu; int kode; };
  const W cases[] = {{0.3, 0.1, 0.0, 1},  {1.9, -0.6, 0.45, 2}, {0.0, 2.0, 0.1, 1},
                     {2.5, 1.0, 0.2, 2},   {2.0, 3.0, 6.3, 1},   {1.0, 0.5, 30.0, 1},
                     {7.0, -9.0, 0.0, 1},  {0.0, -15.0, 0.0, 2}, {20.0, 5.0, 0.0, 2},
                     {25.0, 3.0, 0.0, 1},  {0.0, 30.0, 0.0, 2},  {300.0, -200.0, 0.0, 2}};
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  for (const W &w : cases) {
    SCOPED_TRACE(w.fnu);
    double ir[2], ii[2], kr[2], ki[2];
    int n = 2, nzi = 99, nzk = 99;
    BesselLib_ICore(&w.zr, &w.zi, &w.fnu, &w.kode, &n, ir, ii, &nzi, &c.rl, &c.fnul, &c.tol,
                    &c.elim, &c.alim);
    BesselLib_KCore(&w.zr, &w.zi, &w.fnu, &w.kode, &n, kr, ki, &nzk, &c.tol, &c.elim,
                    &c.alim);
    ASSERT_EQ(nzi, 0);
    ASSERT_EQ(nzk, 0);
    std::complex<double> z(w.zr, w.zi), i0(ir[0], ii[0]), i1(ir[1], ii[1]);
    std::complex<double> k0(kr[0], ki[0]), k1(kr[1], ki[1]);
    std::complex<double> lhs = i0 * k1 + i1 * k0, rhs = 1.0 / z;
    // kode 2 scales I by exp(-Re z) and K by exp(z): the product by exp(i Im z).
    if (w.kode == 2) rhs *= std::exp(std::complex<double>(0.0, w.zi));
    double size = std::abs(i0 * k1) + std::abs(i1 * k0);
    EXPECT_LE(std::abs(lhs - rhs), 1e-13 * std::max(1.0, std::abs(z)) * size);
  }
}

TEST(BesselLib, KCoreOverflow)
{
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  struct O { double zr, zi, fnu; int n, nz; };
  // K_60(1e-10) is far above the double range; K_0.3(1e-300) is 1.8e90 but K_1.3 is not
  // representable, which matters only when the run asks for it.
  const O cases[] = {{1e-10, 0.0, 60.0, 5, -1}, {1e-300, 0.0, 0.3, 1, 0},
                     {1e-300, 0.0, 0.3, 2, -1}, {1e-3, 1e-3, 0.0, 20, 0}};
  for (const O &o : cases) {
    double yr[20], yi[20];
    int nz = 99, kode = 1;
    BesselLib_KCore(&o.zr, &o.zi, &o.fnu, &kode, &o.n, yr, yi, &nz, &c.tol, &c.elim, &c.alim);
    EXPECT_EQ(nz, o.nz) << o.zr << " " << o.fnu << " " << o.n;
    if (nz == 0) {
      for (int k = 0; k < o.n; k++) EXPECT_TRUE(std::isfinite(yr[k]) && std::isfinite(yi[k]));
    }
  }
}

TEST(BesselLib, ContinuationSum)
{
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  struct S { double zr, zi, s1r, s1i, s2r, s2i; int nz, iuf; };
  // exp(-2z) of a moderate z; of Re z = 340 it is below exp(-alim): s1 drops out and s2
  // decides; s1 large and exp(-2z) below the double range, formed through logarithms; both
  // terms below the bound.
  const S cases[] = {{1.0, 0.5, 1.0, 0.0, 0.0, 0.0, 0, 1},
                     {340.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1, 0},
                     {340.0, 0.0, 1.0, 0.0, 0.5, -0.5, 0, 0},
                     {400.0, 1.0, 1e300, 1e300, 0.0, 0.0, 0, 1},
                     {0.0, 0.0, 1e-300, 0.0, 1e-300, 0.0, 1, 0}};
  for (const S &s : cases) {
    SCOPED_TRACE(s.zr);
    double s1r = s.s1r, s1i = s.s1i, s2r = s.s2r, s2i = s.s2i;
    int nz = 99, iuf = 0;
    BesselLib_ContinuationSum(&s.zr, &s.zi, &s1r, &s1i, &s2r, &s2i, &nz, &c.ascle, &c.alim,
                              &iuf);
    EXPECT_EQ(nz, s.nz);
    EXPECT_EQ(iuf, s.iuf);
    if (nz == 1) {
      EXPECT_EQ(s1r, 0.0);
      EXPECT_EQ(s1i, 0.0);
      EXPECT_EQ(s2r, 0.0);
      EXPECT_EQ(s2i, 0.0);
      continue;
    }
    if (s.iuf == 0) {
      EXPECT_EQ(s1r, 0.0);
      EXPECT_EQ(s1i, 0.0);
    }
    else {
      // exp(-2z) in long double, whose range holds exp(-800).
      typedef std::complex<long double> CL;
      CL want = CL(s.s1r, s.s1i) * std::exp(CL(-2.0L * s.zr, -2.0L * s.zi));
      EXPECT_LE(std::abs(CL(s1r, s1i) - want), 1e-13L * std::max(1.0, s.zr) * std::abs(want));
    }
    EXPECT_EQ(s2r, s.s2r);
    EXPECT_EQ(s2i, s.s2i);
  }
}

}  // namespace

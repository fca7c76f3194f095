// tests/Numeric/ScatteringSphere_test.cpp: the acoustic and electromagnetic sphere solutions as
// built-in functions.
// 1.* the sound-soft and sound-hard spheres satisfy their boundary condition on r = a (also
//     for k a = 10 and 20, where the series needs more than the wave number's terms); the
//     radial derivative equals central differences of the field; the cross sections equal the
//     far field of the field function at k r = 1e5;
// 2.* the perfectly conducting sphere: the current vector and the two cuts are the same
//     series; the backscatter cross section against the published Mie values; the two
//     polarisations agree at backscatter; the check of the point on the sphere;
// 3.* the result: components 0 and 9 (0 .. 2 and 9 .. 11 for the current) only, whatever the
//     number of harmonics; the argument may be the result's storage; a warm cache gives the
//     same bits.
#include "assembly/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

typedef std::complex<double> cplx;
const double PI = 3.14159265358979323846;
const cplx I(0., 1.);

cplx complexOf(const Value &v, int c = 0) { return cplx(v.Val[c], v.Val[MAX_DIM + c]); }

// A point at radius r in the direction of angle t from the x axis, turned by s about it.
struct Point {
  double x, y, z;
};
Point onSphere(double r, double t, double s)
{
  return {r * std::cos(t), r * std::sin(t) * std::cos(s), r * std::sin(t) * std::sin(s)};
}

cplx at(Test_Call &f, Point p) { return complexOf(f({Test_Value(VECTOR, {p.x, p.y, p.z})})); }

cplx atRadius(Test_Call &f, double r, double t, double s) { return at(f, onSphere(r, t, s)); }

// d/dr by a central difference of step h.
cplx dr(Test_Call &f, double r, double t, double s, double h)
{
  return (atRadius(f, r + h, t, s) - atRadius(f, r - h, t, s)) / (2. * h);
}

cplx incident(double k, double r, double t) { return std::exp(I * (k * r * std::cos(t))); }

// 29 directions: the two axis crossings and 27 between them, each turned differently about
// the axis of the wave (the field does not depend on the turn).
struct Direction {
  double t, s;
};
std::vector<Direction> directions()
{
  std::vector<Direction> d;
  for(int i = 0; i <= 28; i++) d.push_back({PI * i / 28., 0.7 * i});
  return d;
}

struct Wave {
  const char *Name;
  double k, a;
};
// k a from 2 to 20: the last two need about twice the terms trunc(k) + 10 gives
const Wave Waves[] = {{"k2.7-a0.8", 2.7, 0.8}, {"k1-a10", 1., 10.}, {"k2-a10", 2., 10.}};

// ---- 1. acoustic spheres ----

TEST(SoftSphere, TotalFieldVanishesOnTheSphere)
{
  for(const Wave &w : Waves) {
    SCOPED_TRACE(w.Name);
    Test_Call f("AcousticFieldSoftSphere", {w.k, w.a});
    for(const Direction &d : directions())
      EXPECT_LT(std::abs(atRadius(f, w.a, d.t, d.s) + incident(w.k, w.a, d.t)), 1e-9) << d.t;
  }
}

TEST(HardSphere, NormalDerivativeOfTheTotalFieldVanishes)
{
  for(const Wave &w : Waves) {
    SCOPED_TRACE(w.Name);
    Test_Call f("AcousticFieldHardSphere", {w.k, w.a});
    const double h = 1e-5 * w.a;
    for(const Direction &d : directions()) {
      const cplx dInc = I * w.k * std::cos(d.t) * incident(w.k, w.a, d.t);
      EXPECT_LT(std::abs(dr(f, w.a, d.t, d.s, h) + dInc), 1e-6) << d.t;
    }
  }
}

TEST(SoftSphere, RadialDerivativeEqualsCentralDifferences)
{
  const struct {
    const char *Name;
    double k, a, r;
  } Cases[] = {{"near", 2.7, 0.8, 1.1}, {"far", 1., 10., 23.}, {"on", 6., 0.5, 0.5}};
  for(const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_Call f("AcousticFieldSoftSphere", {c.k, c.a}), d("DrAcousticFieldSoftSphere", {c.k, c.a});
    for(double t : {0., 0.4, 1.9, PI, 2.3}) {
      const cplx got = atRadius(d, c.r, t, 0.3), fd = dr(f, c.r, t, 0.3, 1e-5 * c.r);
      EXPECT_LT(std::abs(got - fd), 1e-7 * std::abs(fd)) << t << " " << got << " " << fd;
    }
  }
}

TEST(SphereCrossSections, EqualTheFarFieldOfTheField)
{
  const struct {
    const char *Name, *Field, *Cross;
    double k, a;
  } Cases[] = {
      {"soft-small", "AcousticFieldSoftSphere", "RCSSoftSphere", 2.7, 0.8},
      {"soft-large", "AcousticFieldSoftSphere", "RCSSoftSphere", 1., 6.},
      {"hard-small", "AcousticFieldHardSphere", "RCSHardSphere", 2.7, 0.8},
      {"hard-large", "AcousticFieldHardSphere", "RCSHardSphere", 1., 6.},
  };
  for(const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_Call f(c.Field, {c.k, c.a}), s(c.Cross, {c.k, c.a});
    const double r = 1e5 / c.k;
    for(double t : {0., 0.8, 2., PI, 1.3}) {
      const double far = 10. * std::log10(4. * PI * r * r * std::norm(atRadius(f, r, t, 0.5)));
      const Point p = onSphere(r, t, 0.5);
      const Value v = s({Test_Value(VECTOR, {p.x, p.y, p.z})});
      EXPECT_NEAR(v.Val[0], far, 1e-3) << t;
      EXPECT_EQ(v.Val[MAX_DIM], 0.);
    }
  }
}

// ---- 2. the perfectly conducting sphere ----

// The theta and phi components of a Cartesian vector at the angles of p from the z axis.
void sphericalComponents(const Value &v, Point p, cplx *Vt, cplx *Vp)
{
  const double theta = std::atan2(std::hypot(p.x, p.y), p.z), phi = std::atan2(p.y, p.x);
  const cplx X = complexOf(v, 0), Y = complexOf(v, 1), Z = complexOf(v, 2);
  *Vt = std::cos(theta) * (std::cos(phi) * X + std::sin(phi) * Y) - std::sin(theta) * Z;
  *Vp = -std::sin(phi) * X + std::cos(phi) * Y;
}

TEST(ConductingSphere, CurrentAndCutsAreTheSameSeries)
{
  const struct {
    const char *Name;
    double k, a, eta;
  } Cases[] = {{"ka1", 1., 1., 376.73}, {"ka2", 2., 1., 1.}, {"ka0.1", 0.5, 0.2, 120. * PI}, {"ka12", 3., 4., 2.}};
  for(const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_Call J("CurrentPerfectlyConductingSphere", {c.k, c.a, c.eta});
    Test_Call Ct("JFIE_OnSphCutTheta", {c.k, c.eta, 1., c.a}), Cp("JFIE_OnSphCutPhi", {c.k, c.eta, 1., c.a});
    for(double theta : {0.05, 0.6, 1.3, PI / 2., 2.2, 3.09})
      for(double phi : {0., 0.7, 2.5, -1.2}) {
        const Point p = {c.a * std::sin(theta) * std::cos(phi), c.a * std::sin(theta) * std::sin(phi),
                         c.a * std::cos(theta)};
        cplx Jt, Jp;
        sphericalComponents(J({Test_Value(VECTOR, {p.x, p.y, p.z})}), p, &Jt, &Jp);
        const cplx t = at(Ct, p), f = at(Cp, p);
        const double scale = std::abs(Jt) + std::abs(Jp);
        EXPECT_LT(std::abs(Jt - t), 1e-9 * scale) << theta << " " << phi << " " << Jt << " " << t;
        EXPECT_LT(std::abs(Jp - f), 1e-9 * scale) << theta << " " << phi << " " << Jp << " " << f;
      }
  }
}

// 10 log10(sigma / lambda^2) of the backscatter cross section, from sigma / (pi a^2), the
// published monostatic values of the conducting sphere (the Rayleigh limit 9 (ka)^4 at 0.1).
TEST(ConductingSphere, BackscatterCrossSectionAgainstPublishedValues)
{
  const struct {
    double ka, SigmaOverArea, Db;
  } Cases[] = {{1., 3.637566542851703, -5.38399}, {0.1, 8.983365971522713e-4, -61.45771}};
  for(const auto &c : Cases) {
    SCOPED_TRACE(c.ka);
    // the dB figure is the published sigma / (pi a^2) over (2 pi / ka)^2 / pi
    EXPECT_NEAR(10. * std::log10(c.SigmaOverArea * c.ka * c.ka / (4. * PI)), c.Db, 1e-5);
    for(double k : {1., 2.5}) {
      const double a = c.ka / k;
      Test_Call t("RCS_SphTheta", {k, 1., a, 7.}), p("RCS_SphPhi", {k, 1., a, 7.});
      const Value vt = t({Test_Value(VECTOR, {0., 0., -1.})}), vp = p({Test_Value(VECTOR, {0., 0., -1.})});
      // the pole offset 1e-7 costs about 0.004 dB
      EXPECT_NEAR(vt.Val[0], c.Db, 0.01) << k;
      // at backscatter the two polarisations see the same sphere
      EXPECT_NEAR(vp.Val[0], vt.Val[0], 1e-3) << k;
      EXPECT_EQ(vt.Val[MAX_DIM], 0.);
    }
  }
}

TEST(ConductingSphere, CurrentOnlyOnTheSphere)
{
  const struct {
    double x;
    bool Accepted;
  } Cases[] = {{1.001, true}, {0.9991, true}, {1.0011, false}, {0.9989, false}, {2., false}};
  for(const auto &c : Cases) {
    SCOPED_TRACE(c.x);
    Test_Call J("CurrentPerfectlyConductingSphere", {2., 1., 1.});
    Value v = Test_Value(99, {});
    Value a = Test_Value(VECTOR, {0., c.x * std::sin(0.4), c.x * std::cos(0.4)});
    const std::string e = Test_ErrorOf([&] { J.Call.Fct(&J.Call, &a, &v); });
    if(c.Accepted) {
      EXPECT_EQ(e, "");
      EXPECT_EQ(v.Type, VECTOR);
      EXPECT_TRUE(std::isfinite(v.Val[0]) && std::isfinite(v.Val[MAX_DIM + 1]));
    }
    else {
      EXPECT_EQ(e, "Evaluation point not on sphere");
      EXPECT_EQ(v.Type, 99);
      EXPECT_EQ(v.Val[0], 777.);
    }
  }
}

// ---- 3. the result and the cache ----

TEST(SphereResult, ComponentsWrittenAndArgumentAsResult)
{
  const struct {
    const char *Name;
    std::vector<double> P;
    int Components;
  } Rows[] = {
      {"AcousticFieldSoftSphere", {2., 1.}, 1}, {"DrAcousticFieldSoftSphere", {2., 1.}, 1},
      {"RCSSoftSphere", {2., 1.}, 1},           {"AcousticFieldHardSphere", {2., 1.}, 1},
      {"RCSHardSphere", {2., 1.}, 1},           {"JFIE_OnSphCutTheta", {2., 1., 1., 1.}, 1},
      {"JFIE_OnSphCutPhi", {2., 1., 1., 1.}, 1}, {"RCS_SphTheta", {2., 1., 1., 5.}, 1},
      {"RCS_SphPhi", {2., 1., 1., 5.}, 1},      {"CurrentPerfectlyConductingSphere", {2., std::sqrt(1.89), 1.}, 3},
  };
  for(int nbrHar : {1, 2}) {
    Test_Harmonics h(nbrHar);
    for(const auto &row : Rows) {
      SCOPED_TRACE(std::string(row.Name) + " NbrHar " + std::to_string(nbrHar));
      Test_Call f(row.Name, row.P);
      Value a = Test_Value(VECTOR, {1.3, -0.4, 0.2});  // on the sphere of the current
      const Value v = f({a});
      EXPECT_EQ(v.Type, row.Components == 3 ? VECTOR : SCALAR);
      for(int i = 0; i < 2 * MAX_DIM; i++) {
        if(i % MAX_DIM < row.Components)
          EXPECT_TRUE(std::isfinite(v.Val[i])) << i;
        else
          EXPECT_EQ(v.Val[i], 777.) << i;
      }
      f.Call.Fct(&f.Call, &a, &a);
      for(int c = 0; c < row.Components; c++) {
        EXPECT_EQ(a.Val[c], v.Val[c]) << c;
        EXPECT_EQ(a.Val[MAX_DIM + c], v.Val[MAX_DIM + c]) << c;
      }
    }
  }
}

TEST(SphereResult, WarmCacheGivesTheSameBits)
{
  const struct {
    const char *Name;
    std::vector<double> P;
  } Rows[] = {
      {"AcousticFieldHardSphere", {2.7, 0.8}},
      {"RCSSoftSphere", {1., 6.}},
      {"JFIE_OnSphCutPhi", {2., 1., 1., 0.9}},
  };
  const Point P[] = {{0.9, 0.3, 0.2}, {-1.4, 0.2, 0.5}, {0.1, -1.2, -0.3}};
  for(const auto &row : Rows) {
    SCOPED_TRACE(row.Name);
    Test_Call warm(row.Name, row.P);
    for(int pass = 0; pass < 2; pass++)
      for(const Point &p : P) {
        Test_Call fresh(row.Name, row.P);
        EXPECT_EQ(at(warm, p), at(fresh, p));
      }
  }
}

}  // namespace

// tests/Numeric/ScatteringCylinder_test.cpp: the analytic cylinder solutions and the on-surface
// radiation coefficients as built-in functions.
// 1.* the sound-soft and sound-hard cylinders satisfy their boundary condition on r = a (also
//     for k a = 20, where the series needs more than the wave number's terms); the radial and
//     angular derivatives equal central differences of the fields; the cross sections equal
//     the far field of the field function at k r = 1e5;
// 2.* the cylinders in a domain closed by an absorbing condition: the condition at r = R for
//     every type (mode by mode where the coefficient depends on the mode), the condition on
//     r = a, the series as the sum of its single modes, and the unknown types;
// 3.* the perfectly conducting cylinder against the same series evaluated by mpmath
//     (tests/data/Numeric/mie-fixtures.txt, made by make_mie_fixtures.py);
// 4.* the Pade coefficients: sqrt(1 + X) recovered, and the limits Np = 0 and alpha = 0;
// 5.* the result: a complex scalar in components 0 and 9 only, whatever the number of
//     harmonics; the argument may be the result's storage; a warm cache gives the same bits.
#include "assembly/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::complex<double> cplx;
const double PI = 3.14159265358979323846;
const cplx I(0., 1.);

cplx complexOf(const Value &v) { return cplx(v.Val[0], v.Val[MAX_DIM]); }

// The function of a call at (x, y, z).
cplx at(Test_Call &f, double x, double y, double z = 0.)
{
  return complexOf(f({Test_Value(VECTOR, {x, y, z})}));
}

// ... at radius r and angle phi.
cplx atPolar(Test_Call &f, double r, double phi) { return at(f, r * std::cos(phi), r * std::sin(phi), 0.7); }

cplx incident(double k, double r, double phi) { return std::exp(I * (k * r * std::cos(phi))); }

// Central differences in r and in phi of the function of a call.
cplx dr(Test_Call &f, double r, double phi, double h)
{
  return (atPolar(f, r + h, phi) - atPolar(f, r - h, phi)) / (2. * h);
}
cplx dphi(Test_Call &f, double r, double phi, double h)
{
  return (atPolar(f, r, phi + h) - atPolar(f, r, phi - h)) / (2. * h);
}

// 25 or more angles around the circle, both half planes, the two axis crossings included.
std::vector<double> angles()
{
  std::vector<double> a;
  for(int i = 0; i < 29; i++) a.push_back(-PI + 2. * PI * i / 28.);
  return a;
}

struct Wave {
  const char *Name;
  double k, a;
};
// k a from 2 to 20: the last two need about twice the terms trunc(k) + 10 gives
const Wave Waves[] = {{"k2.7-a0.8", 2.7, 0.8}, {"k1-a10", 1., 10.}, {"k2-a10", 2., 10.}};

// ---- 1. cylinders in free space ----

TEST(SoftCylinder, TotalFieldVanishesOnTheCylinder)
{
  for(const Wave &w : Waves) {
    SCOPED_TRACE(w.Name);
    Test_Call f("AcousticFieldSoftCylinder", {w.k, w.a});
    for(double phi : angles()) EXPECT_LT(std::abs(atPolar(f, w.a, phi) + incident(w.k, w.a, phi)), 1e-9) << phi;
  }
}

TEST(HardCylinder, NormalDerivativeOfTheTotalFieldVanishes)
{
  for(const Wave &w : Waves) {
    SCOPED_TRACE(w.Name);
    Test_Call f("AcousticFieldHardCylinder", {w.k, w.a});
    const double h = 1e-5 * w.a;
    for(double phi : angles()) {
      const cplx dInc = I * w.k * std::cos(phi) * incident(w.k, w.a, phi);
      EXPECT_LT(std::abs(dr(f, w.a, phi, h) + dInc), 1e-6) << phi;
    }
  }
}

struct DerivativeCase {
  const char *Name, *Field, *Derivative;
  bool Radial;
  double k, a, r;
};
const DerivativeCase Derivatives[] = {
    {"soft-dr-near", "AcousticFieldSoftCylinder", "DrAcousticFieldSoftCylinder", true, 2.7, 0.8, 1.1},
    {"soft-dr-far", "AcousticFieldSoftCylinder", "DrAcousticFieldSoftCylinder", true, 1., 10., 23.},
    {"soft-dr-on", "AcousticFieldSoftCylinder", "DrAcousticFieldSoftCylinder", true, 6., 0.5, 0.5},
    {"hard-dphi-near", "AcousticFieldHardCylinder", "DthetaAcousticFieldHardCylinder", false, 2.7, 0.8, 1.1},
    {"hard-dphi-far", "AcousticFieldHardCylinder", "DthetaAcousticFieldHardCylinder", false, 1., 10., 23.},
    {"hard-dphi-on", "AcousticFieldHardCylinder", "DthetaAcousticFieldHardCylinder", false, 6., 0.5, 0.5},
};

TEST(CylinderDerivatives, EqualCentralDifferences)
{
  for(const DerivativeCase &c : Derivatives) {
    SCOPED_TRACE(c.Name);
    Test_Call f(c.Field, {c.k, c.a}), d(c.Derivative, {c.k, c.a});
    for(double phi : {0., 0.4, 1.9, PI, -2.3}) {
      const cplx got = atPolar(d, c.r, phi);
      const cplx fd = c.Radial ? dr(f, c.r, phi, 1e-5 * c.r) : dphi(f, c.r, phi, 1e-5);
      // the angular derivative vanishes on the axis: compare there with the field's scale
      const double scale = std::max(std::abs(fd), c.Radial ? 0. : std::abs(atPolar(f, c.r, phi)));
      EXPECT_LT(std::abs(got - fd), 1e-7 * scale) << phi << " " << got << " " << fd;
    }
  }
}

TEST(CylinderCrossSections, EqualTheFarFieldOfTheField)
{
  const struct {
    const char *Name, *Field, *Cross;
    double k, a;
  } Cases[] = {
      {"soft-small", "AcousticFieldSoftCylinder", "RCSSoftCylinder", 2.7, 0.8},
      {"soft-large", "AcousticFieldSoftCylinder", "RCSSoftCylinder", 1., 6.},
      {"hard-small", "AcousticFieldHardCylinder", "RCSHardCylinder", 2.7, 0.8},
      {"hard-large", "AcousticFieldHardCylinder", "RCSHardCylinder", 1., 6.},
  };
  for(const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_Call f(c.Field, {c.k, c.a}), s(c.Cross, {c.k, c.a});
    const double r = 1e5 / c.k;
    for(double phi : {0., 0.8, 2., PI, -1.3}) {
      const double far = 10. * std::log10(2. * PI * r * std::norm(atPolar(f, r, phi)));
      const Value v = s({Test_Value(VECTOR, {r * std::cos(phi), r * std::sin(phi), 0.})});
      EXPECT_NEAR(v.Val[0], far, 1e-3) << phi;
      EXPECT_EQ(v.Val[MAX_DIM], 0.);
    }
  }
}

// ---- 2. cylinders in a domain closed by an absorbing condition ----

// The condition's coefficient alpha_m of du_m/dr + alpha_m u_m = 0 at r = R, for each type.
cplx abcCoefficient(int type, int m, double k, double R)
{
  if(type == 1) return -I * k;
  if(type == 2)
    return -I * k + 1. / (2. * R) - I / (8. * R * R * (k + I / R)) + I * (double)(m * m) / (2. * R * R * (k + I / R));
  const cplx ke = k + I * (0.4 * std::cbrt(k) / std::pow(R, 2. / 3.));
  return -I * k * std::sqrt(1. - (double)(m * m) / (R * R * ke * ke));
}

struct AbcCase {
  const char *Name, *Function;
  bool Hard;
  int Type;
  double k, a, R;
};
const AbcCase AbcCases[] = {
    {"soft-1", "AcousticFieldSoftCylinderABC", false, 1, 6.283185307179586, 0.5, 1.5},
    {"soft-2", "AcousticFieldSoftCylinderABC", false, 2, 6.283185307179586, 0.5, 1.5},
    {"soft-3", "AcousticFieldSoftCylinderABC", false, 3, 3., 1., 2.5},
    {"soft-1-large", "AcousticFieldSoftCylinderABC", false, 1, 2., 6., 8.},
    {"hard-1", "AcousticFieldHardCylinderABC", true, 1, 6.283185307179586, 0.5, 1.5},
    {"hard-2", "AcousticFieldHardCylinderABC", true, 2, 3., 1., 2.5},
};

TEST(AbcCylinder, EachModeMeetsTheConditionAtTheOuterRadius)
{
  for(const AbcCase &c : AbcCases) {
    for(int m : {0, 1, 3, 7}) {
      SCOPED_TRACE(std::string(c.Name) + " mode " + std::to_string(m));
      Test_Call f(c.Function, {c.k, c.a, c.R, (double)c.Type, (double)m});
      const double phi = 0.;  // the single mode is u_m(r) e^(j m phi)
      const cplx u = atPolar(f, c.R, phi), du = dr(f, c.R, phi, 1e-6 * c.R);
      const cplx alpha = abcCoefficient(c.Type, m, c.k, c.R);
      EXPECT_LT(std::abs(du + alpha * u), 1e-7 * (std::abs(du) + std::abs(alpha * u))) << u << du;
    }
  }
}

TEST(AbcCylinder, SeriesMeetsTheConditionsOnBothCircles)
{
  for(const AbcCase &c : AbcCases) {
    SCOPED_TRACE(c.Name);
    Test_Call f(c.Function, {c.k, c.a, c.R, (double)c.Type, -1.});
    for(double phi : angles()) {
      // on r = a the scattered field cancels the incident wave (soft) or its normal derivative
      if(c.Hard) {
        const cplx dInc = I * c.k * std::cos(phi) * incident(c.k, c.a, phi);
        EXPECT_LT(std::abs(dr(f, c.a, phi, 1e-5 * c.a) + dInc), 1e-6) << phi;
      }
      else
        EXPECT_LT(std::abs(atPolar(f, c.a, phi) + incident(c.k, c.a, phi)), 1e-9) << phi;
      // at r = R the first-order condition holds for the sum as a whole
      if(c.Type == 1) {
        const cplx u = atPolar(f, c.R, phi), du = dr(f, c.R, phi, 1e-6 * c.R);
        EXPECT_LT(std::abs(du - I * c.k * u), 1e-7 * (std::abs(du) + c.k * std::abs(u))) << phi;
      }
    }
  }
}

TEST(AbcCylinder, SeriesIsTheSumOfItsModes)
{
  for(const AbcCase &c : AbcCases) {
    SCOPED_TRACE(c.Name);
    for(double mode : {-1., -3.}) {
      Test_Call all(c.Function, {c.k, c.a, c.R, (double)c.Type, mode});
      const double r = 0.5 * (c.a + c.R);
      // the single modes at phi = 0 are u_m(r); beyond m = 60 nothing is left at these k a
      std::vector<cplx> u;
      for(int m = 0; m <= 60; m++) {
        Test_Call one(c.Function, {c.k, c.a, c.R, (double)c.Type, (double)m});
        u.push_back(at(one, r, 0.));
      }
      for(double phi : {0., 1., 2.5}) {
        cplx s = u[0];  // mode 0 carries no factor 1/2 of its own
        for(int m = 1; m <= 60; m++) s += 2. * std::pow(I, m) * u[m] * std::cos(m * phi);
        EXPECT_LT(std::abs(atPolar(all, r, phi) - s), 1e-12 * std::abs(s)) << phi;
      }
    }
  }
  // mode 0 alone meets the condition u_0(a) = -J_0(ka) of the soft cylinder in full
  Test_Call zero("AcousticFieldSoftCylinderABC", {2., 1., 3., 1., 0.});
  EXPECT_LT(std::abs(at(zero, 1., 0.) + jn(0, 2.)), 1e-14);
}

TEST(AbcCylinder, UnknownTypesAreRefused)
{
  const struct {
    const char *Function;
    double Type;
  } Cases[] = {
      {"AcousticFieldSoftCylinderABC", 4.}, {"AcousticFieldSoftCylinderABC", 0.},
      {"AcousticFieldHardCylinderABC", 4.}, {"AcousticFieldHardCylinderABC", 3.},  // type 3 is soft only
  };
  for(const auto &c : Cases) {
    SCOPED_TRACE(std::string(c.Function) + " " + std::to_string(c.Type));
    Test_Call f(c.Function, {1., 1., 2., c.Type, -1.});
    Value v = Test_Value(99, {});
    Value a = Test_Value(VECTOR, {1.5, 0., 0.});
    EXPECT_EQ(Test_ErrorOf([&] { f.Call.Fct(&f.Call, &a, &v); }), "Unknown ABC type");
    EXPECT_EQ(v.Type, 99);
    EXPECT_EQ(v.Val[0], 777.);
  }
}

// ---- 3. the perfectly conducting cylinder against mpmath ----

TEST(ConductingCylinder, MatchesTheSeriesOfTheReferenceScript)
{
  std::ifstream in(std::string(KESTRUM_TEST_DATA) + "/Numeric/mie-fixtures.txt");
  ASSERT_TRUE(in.good());
  std::string l;
  int rows = 0;
  while(std::getline(in, l)) {
    if(l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::string section, row;
    int n;
    s >> section >> row >> n;
    if(section != "cylinder") continue;
    std::vector<double> p(n);
    for(double &x : p) s >> x;
    double x, y, z, re, im;
    s >> x >> y >> z >> re >> im;
    ASSERT_FALSE(s.fail()) << l;
    SCOPED_TRACE(l);
    Test_Call f(row.c_str(), p);
    const Value v = f({Test_Value(VECTOR, {x, y, z})});
    EXPECT_LT(std::abs(complexOf(v) - cplx(re, im)), 1e-12 * std::max(1., std::abs(cplx(re, im))));
    rows++;
  }
  EXPECT_GT(rows, 0);
}

// ---- 4. the Pade coefficients ----

// The rotated Pade approximation C0 + sum A_j X / (1 + B_j X) of sqrt(1 + X).
cplx pade(int Np, double alpha, cplx X)
{
  cplx s = complexOf(Test_Call("OSRC_C0", {(double)Np, alpha})({}));
  for(int j = 1; j <= Np; j++) {
    const cplx A = complexOf(Test_Call("OSRC_Aj", {(double)j, (double)Np, alpha})({}));
    const cplx B = complexOf(Test_Call("OSRC_Bj", {(double)j, (double)Np, alpha})({}));
    s += A * X / (1. + B * X);
  }
  return s;
}

TEST(OsrcCoefficients, ApproximateTheSquareRoot)
{
  EXPECT_LT(std::abs(complexOf(Test_Call("OSRC_C0", {8., PI / 4.})({})) - 1.), 1e-11);
  // close for propagating X > -1; with the branch cut rotated off the negative axis also for
  // evanescent X < -1, where more terms do better
  const struct {
    int Np;
    cplx X;
    double Tolerance;
  } Cases[] = {
      {8, 0.5, 1e-10}, {8, -0.5, 1e-9}, {8, 3., 1e-6}, {8, cplx(-0.9, 0.2), 1e-6}, {8, -2., 5e-3}, {16, -2., 1e-5},
  };
  for(const auto &c : Cases)
    EXPECT_LT(std::abs(pade(c.Np, PI / 4., c.X) - std::sqrt(1. + c.X)), c.Tolerance * std::abs(std::sqrt(1. + c.X)))
        << c.Np << " " << c.X;
}

TEST(OsrcCoefficients, Limits)
{
  for(double alpha : {0.3, PI / 4., PI / 2.}) {
    const cplx c = complexOf(Test_Call("OSRC_C0", {0., alpha})({}));
    EXPECT_LT(std::abs(c - std::exp(I * (alpha / 2.))), 1e-15) << alpha;
  }
  // without rotation every coefficient is the real one of the plain approximation
  EXPECT_EQ(complexOf(Test_Call("OSRC_C0", {8., 0.})({})), cplx(1.));
  const int Np = 5, M = 2 * Np + 1;
  for(int j = 1; j <= Np; j++) {
    const double s = std::sin(j * PI / M), c = std::cos(j * PI / M);
    const cplx A = complexOf(Test_Call("OSRC_Aj", {(double)j, (double)Np, 0.})({}));
    const cplx B = complexOf(Test_Call("OSRC_Bj", {(double)j, (double)Np, 0.})({}));
    EXPECT_NEAR(A.real(), 2. / M * s * s, 1e-16) << j;
    EXPECT_NEAR(B.real(), c * c, 1e-16) << j;
    EXPECT_EQ(A.imag(), 0.);
    EXPECT_EQ(B.imag(), 0.);
  }
}

// ---- 5. the result and the cache ----

TEST(ScatteringResult, ComplexScalarInTwoComponentsOnly)
{
  const struct {
    const char *Name;
    std::vector<double> P;
  } Rows[] = {
      {"AcousticFieldSoftCylinder", {2., 1.}},  {"DrAcousticFieldSoftCylinder", {2., 1.}},
      {"RCSSoftCylinder", {2., 1.}},            {"AcousticFieldHardCylinder", {2., 1.}},
      {"DthetaAcousticFieldHardCylinder", {2., 1.}}, {"RCSHardCylinder", {2., 1.}},
      {"AcousticFieldSoftCylinderABC", {2., 1., 2., 1., -1.}}, {"AcousticFieldHardCylinderABC", {2., 1., 2., 2., 1.}},
      {"JFIE_ZPolAnalyticOnCyl", {2., 1., 1., 1.}}, {"JFIE_TransZPolAnalyticOnCyl", {2., 1., 1.}},
      {"RCS_ZPolAnalyticCyl", {2., 1., 5.}},     {"OSRC_C0", {8., 0.5}},
      {"OSRC_Aj", {2., 8., 0.5}},                {"OSRC_Bj", {2., 8., 0.5}},
  };
  for(int nbrHar : {1, 2}) {
    Test_Harmonics h(nbrHar);
    for(const auto &row : Rows) {
      SCOPED_TRACE(std::string(row.Name) + " NbrHar " + std::to_string(nbrHar));
      Test_Call f(row.Name, row.P);
      Value a = Test_Value(VECTOR, {1.3, -0.4, 0.2});
      const Value v = f({a});
      EXPECT_EQ(v.Type, SCALAR);
      for(int i = 0; i < 2 * MAX_DIM; i++)
        if(i != 0 && i != MAX_DIM) {
          EXPECT_EQ(v.Val[i], 777.) << i;
        }
      EXPECT_TRUE(std::isfinite(v.Val[0]) && std::isfinite(v.Val[MAX_DIM]));
      // the argument's storage as the result: the same value
      f.Call.Fct(&f.Call, &a, &a);
      EXPECT_EQ(a.Val[0], v.Val[0]);
      EXPECT_EQ(a.Val[MAX_DIM], v.Val[MAX_DIM]);
    }
  }
}

TEST(ScatteringResult, WarmCacheGivesTheSameBits)
{
  const struct {
    const char *Name;
    std::vector<double> P;
  } Rows[] = {
      {"AcousticFieldHardCylinder", {2.7, 0.8}},
      {"AcousticFieldSoftCylinderABC", {6.283185307179586, 0.5, 1.5, 2., -1.}},
      {"JFIE_TransZPolAnalyticOnCyl", {2., 1., 0.5}},
  };
  const double P[][2] = {{0.9, 0.3}, {-1.4, 0.2}, {0.1, -1.2}};
  for(const auto &row : Rows) {
    SCOPED_TRACE(row.Name);
    Test_Call warm(row.Name, row.P);
    for(int pass = 0; pass < 2; pass++)
      for(const auto &p : P) {
        Test_Call fresh(row.Name, row.P);
        EXPECT_EQ(at(warm, p[0], p[1]), at(fresh, p[0], p[1]));
      }
  }
}

}  // namespace

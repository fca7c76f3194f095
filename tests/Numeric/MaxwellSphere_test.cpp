// tests/Numeric/MaxwellSphere_test.cpp: the Mie series of the conducting and the dielectric
// sphere as built-in functions (incident -e_x exp(-ikz), time factor exp(-iwt)).
// 1.* the conductor: the tangential field on r = a cancels the incident one, also for k a = 10
//     where the wave number's own term count falls far short; a published-script point; the
//     current is e_r x curl E_s / (i k Z) of the field and depends on the direction alone;
// 2.* the dielectric: tangential continuity and the radial jump 2.25 across r = a;
// 3.* against the series evaluated by mpmath (tests/data/Numeric/mie-fixtures.txt, written by
//     make_mie_fixtures.py after it reproduced published cross sections), with the longer
//     series and, at k = 2, a = 1, with the wave number's term counts;
// 4.* points on the axis; the result slots; bad parameters and the point at the origin.
#include "assembly/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::complex<double> cplx;
typedef std::array<cplx, 3> Field;
const double PI = 3.14159265358979323846;
const cplx I(0., 1.);

Field fieldOf(const Value &v)
{
  return {cplx(v.Val[0], v.Val[MAX_DIM]), cplx(v.Val[1], v.Val[MAX_DIM + 1]), cplx(v.Val[2], v.Val[MAX_DIM + 2])};
}

Field at(Test_Call &f, double x, double y, double z) { return fieldOf(f({Test_Value(VECTOR, {x, y, z})})); }

struct Point {
  double x, y, z;
};
Point spherical(double r, double theta, double phi)
{
  return {r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta)};
}
Field at(Test_Call &f, const Point &p) { return at(f, p.x, p.y, p.z); }

cplx dot(const Field &F, const double e[3]) { return F[0] * e[0] + F[1] * e[1] + F[2] * e[2]; }
double norm(const Field &F) { return std::sqrt(std::norm(F[0]) + std::norm(F[1]) + std::norm(F[2])); }
double distance(const Field &F, const Field &G)
{
  return norm(Field{F[0] - G[0], F[1] - G[1], F[2] - G[2]});
}

// Radial and tangential parts in the frame of a direction.
struct Frame {
  double er[3], et[3], ep[3];
  Frame(double theta, double phi)
      : er{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)},
        et{std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), -std::sin(theta)},
        ep{-std::sin(phi), std::cos(phi), 0.}
  {
  }
};

// 30 directions over the sphere, both hemispheres, none on the axis.
std::vector<std::pair<double, double>> directions()
{
  std::vector<std::pair<double, double>> d;
  for(int i = 0; i < 6; i++)
    for(int j = 0; j < 5; j++) d.push_back({0.2 + 2.74 * i / 5., -PI + 0.3 + 2. * PI * j / 5.});
  return d;
}

// ---- 1. the perfectly conducting sphere ----

struct Wave {
  const char *Name;
  double k, a;
};

TEST(ConductingSphere, TangentialFieldCancelsTheIncidentWaveOnTheSphere)
{
  // (1, 10): the wave number's 13 terms leave 0.084; (10, 1): 2.8e-6
  for(const Wave &w : {Wave{"k2-a1", 2., 1.}, Wave{"k1-a10", 1., 10.}, Wave{"k10-a1", 10., 1.}}) {
    SCOPED_TRACE(w.Name);
    Test_Call f("ElectricFieldPerfectlyConductingSphereMwt", {w.k, w.a});
    for(const auto &d : directions()) {
      const Point p = spherical(w.a, d.first, d.second);
      const Field E = at(f, p);
      const Frame e(d.first, d.second);
      const cplx incident = std::exp(-I * (w.k * p.z));  // e_x exp(-ikz), what E_s must equal
      EXPECT_LT(std::abs(dot(E, e.et) - incident * e.et[0]), 1e-9) << d.first << " " << d.second;
      EXPECT_LT(std::abs(dot(E, e.ep) - incident * e.ep[0]), 1e-9) << d.first << " " << d.second;
    }
  }
}

TEST(ConductingSphere, FieldAtAReferencePoint)
{
  Test_Call f("ElectricFieldPerfectlyConductingSphereMwt", {2., 1.});
  const Field E = at(f, 0.5, -1., 1.5);
  const Field want = {cplx(0.3165150194462555, -0.0796906819462303), cplx(0.0741506628165456, 0.0042136804312968),
                      cplx(-0.1345932955759277, -0.0093047418241557)};
  for(int i = 0; i < 3; i++) EXPECT_LT(std::abs(E[i] - want[i]), 1e-12) << i << " " << E[i];
}

TEST(ConductingSphere, CurrentIsTheTangentialMagneticFieldOfTheScatteredField)
{
  const struct {
    const char *Name;
    double k, a, Z;
  } Cases[] = {{"k2-a1", 2., 1., 376.730313668}, {"k1-a4", 1., 4., 1.}, {"k6-a0.5", 6., 0.5, 2.}};
  for(const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_Call E("ElectricFieldPerfectlyConductingSphereMwt", {c.k, c.a});
    Test_Call J("CurrentPerfectlyConductingSphereMwt", {c.k, c.a, c.Z});
    const double h = 1e-4 * c.a;
    for(const auto &d : directions()) {
      const Point p = spherical(c.a, d.first, d.second);
      // curl E by central differences: g[i][j] = dE_j / dx_i
      Field g[3];
      for(int i = 0; i < 3; i++) {
        Point q = p, s = p;
        (&q.x)[i] += h;
        (&s.x)[i] -= h;
        const Field Eq = at(E, q), Es = at(E, s);
        for(int j = 0; j < 3; j++) g[i][j] = (Eq[j] - Es[j]) / (2. * h);
      }
      const Field curl = {g[1][2] - g[2][1], g[2][0] - g[0][2], g[0][1] - g[1][0]};
      const Frame e(d.first, d.second);
      const cplx s = 1. / (I * c.k * c.Z);
      const Field H = {curl[0] * s, curl[1] * s, curl[2] * s};
      const Field want = {e.er[1] * H[2] - e.er[2] * H[1], e.er[2] * H[0] - e.er[0] * H[2],
                          e.er[0] * H[1] - e.er[1] * H[0]};
      const Field got = at(J, p);
      EXPECT_LT(distance(got, want), 1e-6 * norm(want)) << d.first << " " << d.second;
      // the direction alone counts
      EXPECT_LT(distance(at(J, 2. * p.x, 2. * p.y, 2. * p.z), got), 1e-15 * norm(got));
    }
  }
}

// ---- 2. the dielectric sphere ----

TEST(DielectricSphere, TangentialFieldContinuousAndRadialJumpAcrossTheSurface)
{
  // each side extrapolated linearly to r = a from a(1 +- d) and a(1 +- 2d): the field's
  // first-order change over d (k a d, 1e-8 at k a = 10) would hide the check otherwise
  const double d = 1e-9;
  for(const Wave &w : {Wave{"ka1", 1., 1.}, Wave{"ka5", 2., 2.5}, Wave{"ka10", 1., 10.}, Wave{"ka40", 4., 10.}}) {
    SCOPED_TRACE(w.Name);
    Test_Call f("ElectricFieldDielectricSphereMwt", {w.k, w.a});
    for(const auto &dir : directions()) {
      const Frame e(dir.first, dir.second);
      auto side = [&](double s, const double *u) {
        const Field F1 = at(f, spherical(w.a * (1. + s * d), dir.first, dir.second));
        const Field F2 = at(f, spherical(w.a * (1. + 2. * s * d), dir.first, dir.second));
        return 2. * dot(F1, u) - dot(F2, u);
      };
      const double scale = norm(at(f, spherical(w.a * (1. + d), dir.first, dir.second)));
      EXPECT_LT(std::abs(side(1., e.et) - side(-1., e.et)), 1e-10 * scale) << dir.first << " " << dir.second;
      EXPECT_LT(std::abs(side(1., e.ep) - side(-1., e.ep)), 1e-10 * scale) << dir.first << " " << dir.second;
      EXPECT_LT(std::abs(side(1., e.er) - 2.25 * side(-1., e.er)), 1e-10 * scale) << dir.first << " " << dir.second;
    }
  }
}

// ---- 3. against the reference script ----

struct FixtureLine {
  std::string Section, Row;
  std::vector<double> Parameters;
  Point X;
  Field Value;
};

std::vector<FixtureLine> fixtureLines(const std::string &Section)
{
  std::vector<FixtureLine> lines;
  std::ifstream in(std::string(KESTRUM_TEST_DATA) + "/Numeric/mie-fixtures.txt");
  EXPECT_TRUE(in.good());
  std::string l;
  while(std::getline(in, l)) {
    if(l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    FixtureLine f;
    int n;
    s >> f.Section >> f.Row >> n;
    if(f.Section != Section) continue;
    f.Parameters.resize(n);
    for(double &p : f.Parameters) s >> p;
    s >> f.X.x >> f.X.y >> f.X.z;
    for(cplx &c : f.Value) {
      double re, im;
      s >> re >> im;
      c = cplx(re, im);
    }
    EXPECT_FALSE(s.fail()) << l;
    lines.push_back(f);
  }
  EXPECT_FALSE(lines.empty()) << Section;
  return lines;
}

TEST(SphereSeries, MatchTheReferenceScript)
{
  for(const FixtureLine &l : fixtureLines("sphere")) {
    Test_Call f(l.Row.c_str(), l.Parameters);
    const Field got = at(f, l.X);
    // the surface functions are a transcription check of the same series: tighter
    const bool surface = l.Row.find("Field") == std::string::npos;
    const double tolerance = (surface ? 1e-12 : 1e-10) * std::max(1., norm(l.Value));
    EXPECT_LT(distance(got, l.Value), tolerance)
        << l.Row << " k = " << l.Parameters[0] << " a = " << l.Parameters[1] << " at " << l.X.x << " " << l.X.y << " "
        << l.X.z;
  }
}

TEST(SphereSeries, LongerSeriesChangeLittleWhereTheWaveNumberSufficed)
{
  for(const FixtureLine &l : fixtureLines("sphere-short")) {
    Test_Call f(l.Row.c_str(), l.Parameters);
    // the radiation-condition solution's eleventh term is still 1e-8 (no 1/Z scales it down)
    const double tolerance = l.Row == "ExactOsrcSolutionPerfectlyConductingSphereMwt" ? 2e-8 : 1e-9;
    EXPECT_LT(distance(at(f, l.X), l.Value), tolerance) << l.Row << " at " << l.X.x << " " << l.X.y << " " << l.X.z;
  }
}

// ---- 4. the axis, the result, the bad calls ----

struct RowCase {
  const char *Row;
  std::vector<double> Parameters;
  double r;  // radius of the points (the surface functions read only the direction)
  bool Field;
};
const RowCase Rows[] = {
    {"ElectricFieldPerfectlyConductingSphereMwt", {2., 1.}, 1.6, true},
    {"ElectricFieldDielectricSphereMwt", {2., 1.}, 1.6, true},
    {"ElectricFieldDielectricSphereMwt", {2., 1.}, 0.7, true},
    {"CurrentPerfectlyConductingSphereMwt", {2., 1., 3.}, 1., false},
    {"ExactOsrcSolutionPerfectlyConductingSphereMwt", {2., 1., 0.}, 1., false},
};

TEST(SphereSeries, AxisPointsGiveTheLimitOfNearbyPoints)
{
  for(const RowCase &c : Rows) {
    for(double side : {1., -1.}) {
      SCOPED_TRACE(std::string(c.Row) + " r = " + std::to_string(c.r) + (side > 0 ? " theta 0" : " theta pi"));
      Test_Call f(c.Row, c.Parameters);
      const double z = side * c.r;
      // the signed zeros give phi = 0, pi, -0 and -pi
      const Field E = at(f, 0., 0., z);
      // (sin of the double nearest pi is 1.2e-16, not 0)
      for(const Point &p : {Point{-0., 0., z}, Point{0., -0., z}, Point{-0., -0., z}})
        EXPECT_LE(distance(at(f, p), E), 1e-15 * norm(E)) << p.x << " " << p.y;
      // the general formula just off the axis: the mean of two opposite points cancels the
      // first-order change of the field along the way
      const double theta = side > 0 ? 1e-4 : PI - 1e-4;
      for(double phi : {0., 0.7, 2.}) {
        const Field A = at(f, spherical(c.r, theta, phi)), B = at(f, spherical(c.r, theta, phi + PI));
        const Field mean = {(A[0] + B[0]) / 2., (A[1] + B[1]) / 2., (A[2] + B[2]) / 2.};
        EXPECT_LT(distance(mean, E), 1e-6 * norm(E)) << phi;
        EXPECT_LT(distance(A, E), 1e-3 * norm(E)) << phi;
      }
      EXPECT_LE(std::abs(E[2]), 1e-15 * norm(E));  // the radial component
    }
  }
}

TEST(SphereSeries, ResultIsAComplexVectorInItsSixSlots)
{
  for(const RowCase &c : Rows) {
    SCOPED_TRACE(c.Row);
    Test_Call f(c.Row, c.Parameters);
    for(int nbrHar : {1, 2, 4}) {
      Test_Harmonics h(nbrHar);
      const Value v = f({Test_Value(SCALAR, {0.3, 0.5 * c.r, 0.6 * c.r})});
      EXPECT_EQ(v.Type, VECTOR);
      for(int i = 0; i < NBR_MAX_HARMONIC * MAX_DIM; i++) {
        if(i % MAX_DIM >= 3) {
          EXPECT_EQ(v.Val[i], 777.) << i;
        }
      }
      // the argument may be the result's storage; a warm cache gives the same bits
      Value a = Test_Value(SCALAR, {0.3, 0.5 * c.r, 0.6 * c.r});
      f.Call.Fct(&f.Call, &a, &a);
      for(int i : {0, 1, 2, 9, 10, 11}) EXPECT_EQ(a.Val[i], v.Val[i]) << i;
    }
  }
}

TEST(SphereSeries, BadParametersAndTheOriginAreReported)
{
  const struct {
    const char *Row;
    std::vector<double> Parameters;
    Point X;
    const char *Error;
  } Cases[] = {
      {"ElectricFieldPerfectlyConductingSphereMwt", {2., -1.}, {0.5, 0., 1.},
       "Bad parameters for 'ElectricFieldPerfectlyConductingSphereMwt': k = 2, a = -1 (both must be positive)"},
      {"ElectricFieldDielectricSphereMwt", {-2., 1.}, {0.5, 0., 1.},
       "Bad parameters for 'ElectricFieldDielectricSphereMwt': k = -2, a = 1 (both must be positive)"},
      {"CurrentPerfectlyConductingSphereMwt", {-0.5, 1., 1.}, {0.5, 0., 1.},
       "Bad parameters for 'CurrentPerfectlyConductingSphereMwt': k = -0.5, a = 1 (both must be positive)"},
      {"ExactOsrcSolutionPerfectlyConductingSphereMwt", {1., -3., 0.}, {0.5, 0., 1.},
       "Bad parameters for 'ExactOsrcSolutionPerfectlyConductingSphereMwt': k = 1, a = -3 (both must be positive)"},
      // zero stays the Bessel layer's input error
      {"ElectricFieldPerfectlyConductingSphereMwt", {2., 1.}, {0., 0., 0.}, "Input error in BesselYn"},
      {"ElectricFieldDielectricSphereMwt", {2., 1.}, {0., 0., 0.}, "Input error in BesselYn"},
      {"CurrentPerfectlyConductingSphereMwt", {0., 1., 1.}, {0.5, 0., 1.}, "Input error in BesselYn"},
      {"ExactOsrcSolutionPerfectlyConductingSphereMwt", {1., 0., 0.}, {0.5, 0., 1.}, "Input error in BesselYn"},
  };
  for(const auto &c : Cases) {
    SCOPED_TRACE(c.Error);
    Test_Call f(c.Row, c.Parameters);
    EXPECT_EQ(f.Error({Test_Value(VECTOR, {c.X.x, c.X.y, c.X.z})}), c.Error);
  }
}

}  // namespace

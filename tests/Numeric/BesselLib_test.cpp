// tests/Numeric/BesselLib_test.cpp: the Bessel and Airy drivers of complex argument.
// 1.* the drivers against tests/data/Numeric/bessel-fixtures.txt (mpmath at 30 digits,
//     written by make_bessel_fixtures.py), one test per driver family, with the worst error
//     of each region printed; 2.* identities on grids: the Wronskians of J and Y, of the two
//     Hankel functions and of I and K from runs of two members, Ai Bi' - Ai' Bi = 1/pi,
//     J of a real argument is real, J_0.5(1) = sqrt(2/pi) sin 1; 3.* the status cases, each
//     with its ierr and nz; 4.* reference values; 5.* GSL on the real axis as a second reader.
// The error bound is 1e-13 max(1, |z|), relative to |f| for I, K and the Airy functions and
// to |J| + |Y| of the same order for J, Y and H (which then need no list of zeros).
#include "TestMain.h"
#include "Numeric/BesselLib/BesselLib.h"

#include <gtest/gtest.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_mode.h>
#include <gsl/gsl_sf_airy.h>
#include <gsl/gsl_sf_bessel.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::complex<double> cplx;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double PI = 3.14159265358979323846;

double bound(double zr, double zi) { return 1e-13 * std::fmax(1., std::hypot(zr, zi)); }

// One driver call: Driver J, Y, H1, H2, I, K, Ai or Bi (or H with the kind passed to run);
// Arg is fnu, or id for Ai and Bi.
struct Call {
  std::string Driver;
  int Kode;
  double Arg;
  int N;
  double Zr, Zi;
};

struct Result {
  std::vector<double> Re, Im;
  int Nz = -99, Ierr = -99;
};

// The members start as NaN, so a member the driver leaves unwritten shows.
Result run(const Call &c, int kind = 0)
{
  Result r;
  const int nmem = c.N > 0 ? c.N : 1;
  r.Re.assign(nmem, NaN);
  r.Im.assign(nmem, NaN);
  const double zr = c.Zr, zi = c.Zi, fnu = c.Arg;
  const int kode = c.Kode, n = c.N;
  if(c.Driver == "J")
    BesselLib_J(&zr, &zi, &fnu, &kode, &n, r.Re.data(), r.Im.data(), &r.Nz, &r.Ierr);
  else if(c.Driver == "Y") {
    std::vector<double> wr(nmem), wi(nmem);
    BesselLib_Y(&zr, &zi, &fnu, &kode, &n, r.Re.data(), r.Im.data(), &r.Nz, wr.data(),
                wi.data(), &r.Ierr);
  }
  else if(c.Driver == "H1" || c.Driver == "H2" || c.Driver == "H") {
    const int m = c.Driver == "H" ? kind : c.Driver[1] - '0';
    BesselLib_H(&zr, &zi, &fnu, &kode, &m, &n, r.Re.data(), r.Im.data(), &r.Nz, &r.Ierr);
  }
  else if(c.Driver == "I")
    BesselLib_I(&zr, &zi, &fnu, &kode, &n, r.Re.data(), r.Im.data(), &r.Nz, &r.Ierr);
  else if(c.Driver == "K")
    BesselLib_K(&zr, &zi, &fnu, &kode, &n, r.Re.data(), r.Im.data(), &r.Nz, &r.Ierr);
  else if(c.Driver == "Ai") {
    const int id = (int)c.Arg;
    BesselLib_AiryAi(&zr, &zi, &id, &kode, &r.Re[0], &r.Im[0], &r.Nz, &r.Ierr);
  }
  else if(c.Driver == "Bi") {
    const int id = (int)c.Arg;
    BesselLib_AiryBi(&zr, &zi, &id, &kode, &r.Re[0], &r.Im[0], &r.Ierr);
    r.Nz = 0;
  }
  return r;
}

cplx member(const Result &r, int k) { return cplx(r.Re[k], r.Im[k]); }

std::string at(double fnu, double zr, double zi)
{
  char buf[96];
  std::snprintf(buf, sizeof buf, "fnu %.17g z %.17g%+.17gi", fnu, zr, zi);
  return buf;
}

// The failures of a loop over a grid: the first few become test failures, the rest are
// counted in the summary line.
struct Failures {
  int Count = 0;
  void add(const std::string &what)
  {
    if(Count++ < 5) ADD_FAILURE() << what;
  }
};

// ---- 1. the fixture ----

struct FixturePoint {
  Call C;
  std::string Region, Text;
  int NzLo = 0, NzHi = 0;
  std::vector<double> Re, Im, Norm;  // Norm empty for I, K, Ai, Bi
};

bool normalised(const std::string &d) { return d == "J" || d == "Y" || d == "H1" || d == "H2"; }

std::vector<FixturePoint> readFixture()
{
  std::vector<FixturePoint> pts;
  const std::string path = Test_DataPath("Numeric/bessel-fixtures.txt");
  std::ifstream in(path);
  if(!in.good()) {
    ADD_FAILURE() << "cannot read " << path;
    return pts;
  }
  std::string line;
  for(int lineNo = 1; std::getline(in, line); lineNo++) {
    if(line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    FixturePoint p;
    Call &c = p.C;
    s >> c.Driver >> c.Kode >> c.Arg >> c.N >> c.Zr >> c.Zi >> p.Region >> p.NzLo >> p.NzHi;
    const bool norm = normalised(c.Driver);
    for(int k = 0; k < c.N && s; k++) {
      double re, im, nr = 0.;
      s >> re >> im;
      if(norm) s >> nr;
      p.Re.push_back(re);
      p.Im.push_back(im);
      if(norm) p.Norm.push_back(nr);
    }
    if(!s || (int)p.Re.size() != c.N) {
      ADD_FAILURE() << path << ":" << lineNo << ": bad line";
      continue;
    }
    p.Text = std::to_string(lineNo) + ": " + line.substr(0, 160);
    pts.push_back(p);
  }
  return pts;
}

const std::vector<FixturePoint> &fixture()
{
  static const std::vector<FixturePoint> pts = readFixture();
  return pts;
}

// The members a driver sets to 0 for an underflow count nz: the last ones for J and I,
// the first ones for K, H and Ai.
bool zeroedMember(const std::string &d, int k, int n, int nz)
{
  if(d == "J" || d == "I") return k >= n - nz;
  return k < nz;
}

// The error of one point: *status says what is wrong besides accuracy (ierr, nz, a member
// that should be 0), else *err is the largest member error relative to its size and *why
// names that member.
void pointError(const FixturePoint &p, const Result &r, double *err, std::string *status,
                std::string *why)
{
  const Call &c = p.C;
  *err = 0.;
  if(r.Ierr != 0) {
    *status = "ierr " + std::to_string(r.Ierr);
    return;
  }
  if(c.Driver != "Bi" && (r.Nz < p.NzLo || r.Nz > p.NzHi)) {
    *status = "nz " + std::to_string(r.Nz);
    return;
  }
  for(int k = 0; k < c.N; k++) {
    const cplx ours = member(r, k), ref(p.Re[k], p.Im[k]);
    if(zeroedMember(c.Driver, k, c.N, r.Nz)) {
      if(ours != cplx(0.)) {
        *status = "member " + std::to_string(k) + " not 0";
        return;
      }
      continue;
    }
    const double den = p.Norm.empty() ? std::abs(ref) : p.Norm[k];
    const double e = den > 0. ? std::abs(ours - ref) / den : INFINITY;
    if(!(e <= *err)) {  // NaN counts as the worst
      *err = e;
      char buf[160];
      std::snprintf(buf, sizeof buf, "member %d: %.17g %+.17gi, error %.2e", k, ours.real(),
                    ours.imag(), e);
      *why = buf;
    }
  }
}

struct Worst {
  int Points = 0, Over = 0, Status = 0;
  double Ratio = 0., Err = 0.;
  std::string Where, FirstStatus;
};

// The groups of a point: its region, and kode 2, the run length, underflow, left half plane.
std::vector<std::string> groups(const FixturePoint &p)
{
  const Call &c = p.C;
  std::string d = c.Driver;
  if(d == "Ai" || d == "Bi") {
    if(c.Arg == 1.) d += "'";
    if(p.NzHi > 0) return { d + " uflow" };
    std::vector<std::string> g = { d + " " + p.Region };
    if(c.Kode == 2) g.push_back(d + " kode2");
    return g;
  }
  if(p.NzHi == c.N) return { d + " uflow" };  // every member may underflow: the count only
  std::vector<std::string> g = { d + " " + p.Region, d + " n=" + std::to_string(c.N) };
  if(c.Kode == 2) g.push_back(d + " kode2");
  if(p.NzHi > 0) g.push_back(d + " uflow");
  if((d == "J" || d == "I") && c.Zr < 0.) g.push_back(d + " left");
  return g;
}

// Runs every fixture point of the given drivers, prints per group the worst error and how
// many points are over the bound or have a wrong status, and fails with the point's line
// (the first few of each region).
void checkFamily(const std::vector<std::string> &drivers)
{
  std::map<std::string, Worst> worst;
  for(const FixturePoint &p : fixture()) {
    bool mine = false;
    for(const std::string &d : drivers) mine = mine || p.C.Driver == d;
    if(!mine) continue;
    const Result r = run(p.C);
    std::string status, why;
    double err;
    pointError(p, r, &err, &status, &why);
    const double ratio = err / bound(p.C.Zr, p.C.Zi);
    const std::vector<std::string> g = groups(p);
    const bool bad = !status.empty() || !(ratio <= 1.);
    if(bad && worst[g[0]].Over + worst[g[0]].Status < 3)
      ADD_FAILURE() << g[0] << ": " << (status.empty() ? why : status) << " (ierr " << r.Ierr
                    << ", nz " << r.Nz << ")\n  line " << p.Text;
    for(const std::string &name : g) {
      Worst &w = worst[name];
      w.Points++;
      if(!status.empty()) {
        if(!w.Status++) w.FirstStatus = p.Text.substr(0, p.Text.find(':')) + " " + status;
        continue;
      }
      if(!(ratio <= 1.)) w.Over++;
      if(!(ratio <= w.Ratio)) {
        w.Ratio = ratio;
        w.Err = err;
        w.Where = p.Text.substr(0, p.Text.find(':'));
      }
    }
  }
  ASSERT_FALSE(worst.empty()) << "no fixture points";
  for(const auto &g : worst) {
    const Worst &w = g.second;
    std::printf("  %-24s %5d points  worst error %.2e = %.2e of the bound (line %s)",
                g.first.c_str(), w.Points, w.Err, w.Ratio, w.Where.c_str());
    if(w.Over) std::printf("  %d over the bound", w.Over);
    if(w.Status) std::printf("  %d wrong status (first: line %s)", w.Status, w.FirstStatus.c_str());
    std::printf("\n");
  }
}

TEST(BesselLib, FixtureJ) { checkFamily({ "J" }); }
TEST(BesselLib, FixtureY) { checkFamily({ "Y" }); }
TEST(BesselLib, FixtureH) { checkFamily({ "H1", "H2" }); }
TEST(BesselLib, FixtureI) { checkFamily({ "I" }); }
TEST(BesselLib, FixtureK) { checkFamily({ "K" }); }
TEST(BesselLib, FixtureAiry) { checkFamily({ "Ai", "Bi" }); }

// ---- 2. identities ----

// The grid of the identities: |z| from 0.5 to 150 on 16 rays, orders up to 2|z| + 20 so
// that no member overflows.
struct GridPoint {
  double Fnu, Zr, Zi;
};

std::vector<GridPoint> identityGrid()
{
  const double radii[] = { 0.5, 1.5, 3.2, 10.7, 25.3, 61., 150. };
  const double orders[] = { 0., 0.3, 1., 2.5, 10.2, 40.7, 90.5, 200.3 };
  std::vector<GridPoint> g;
  for(double r : radii)
    for(int k = -7; k <= 8; k++)
      for(double nu : orders) {
        if(nu > 2 * r + 20) continue;
        const double t = k * PI / 8;
        g.push_back({ nu, k == 8 ? -r : r * std::cos(t), k == 8 ? 0. : r * std::sin(t) });
      }
  return g;
}

// Pairs of two-member runs f, g: checks |w(f, g) - expected| <= bound (|f0| + |f1|)(|g0| + |g1|).
template <class Wronskian>
void checkWronskian(const char *name, Call f, Call g, int fKind, int gKind, Wronskian w)
{
  double worst = 0.;
  Failures bad;
  for(const GridPoint &p : identityGrid()) {
    f.Arg = g.Arg = p.Fnu;
    f.Zr = g.Zr = p.Zr;
    f.Zi = g.Zi = p.Zi;
    const Result a = run(f, fKind), b = run(g, gKind);
    const std::string where = std::string(name) + " " + at(p.Fnu, p.Zr, p.Zi);
    if(a.Ierr != 0 || b.Ierr != 0) {
      bad.add(where + ": ierr " + std::to_string(a.Ierr) + ", " + std::to_string(b.Ierr));
      continue;
    }
    const cplx z(p.Zr, p.Zi), a0 = member(a, 0), a1 = member(a, 1), b0 = member(b, 0),
               b1 = member(b, 1);
    const double size = (std::abs(a0) + std::abs(a1)) * (std::abs(b0) + std::abs(b1));
    const double ratio =
      std::abs(w.Value(a0, a1, b0, b1) - w.Expected(z)) / size / bound(p.Zr, p.Zi);
    if(!(ratio <= 1.)) bad.add(where + ": " + std::to_string(ratio) + " of the bound");
    if(!(ratio <= worst)) worst = ratio;
  }
  std::printf("  %s: worst %.2e of the bound, %d failing points\n", name, worst, bad.Count);
}

struct WronskianJY {  // J_nu Y_(nu+1) - J_(nu+1) Y_nu = -2/(pi z)
  cplx Value(cplx j0, cplx j1, cplx y0, cplx y1) const { return j0 * y1 - j1 * y0; }
  cplx Expected(cplx z) const { return -2. / (PI * z); }
};
struct WronskianH {  // H1_(nu+1) H2_nu - H1_nu H2_(nu+1) = -4i/(pi z)
  cplx Value(cplx h0, cplx h1, cplx g0, cplx g1) const { return h1 * g0 - h0 * g1; }
  cplx Expected(cplx z) const { return cplx(0., -4.) / (PI * z); }
};
struct WronskianIK {  // I_nu K_(nu+1) + I_(nu+1) K_nu = 1/z
  cplx Value(cplx i0, cplx i1, cplx k0, cplx k1) const { return i0 * k1 + i1 * k0; }
  cplx Expected(cplx z) const { return 1. / z; }
};

TEST(BesselLib, WronskianJY)
{
  checkWronskian("J Y", { "J", 1, 0, 2, 0, 0 }, { "Y", 1, 0, 2, 0, 0 }, 0, 0, WronskianJY());
}

TEST(BesselLib, WronskianHankel)
{
  checkWronskian("H1 H2", { "H", 1, 0, 2, 0, 0 }, { "H", 1, 0, 2, 0, 0 }, 1, 2, WronskianH());
}

TEST(BesselLib, WronskianIK)
{
  checkWronskian("I K", { "I", 1, 0, 2, 0, 0 }, { "K", 1, 0, 2, 0, 0 }, 0, 0, WronskianIK());
}

TEST(BesselLib, WronskianAiry)
{
  // Ai Bi' - Ai' Bi = 1/pi, relative to (|Ai| + |Ai'|)(|Bi| + |Bi'|).
  const double radii[] = { 1e-3, 0.3, 0.9, 1.5, 4., 12., 40. };
  double worst = 0.;
  Failures bad;
  for(double r : radii)
    for(int k = -11; k <= 12; k++) {
      const double t = k * PI / 12, zr = k == 12 ? -r : r * std::cos(t),
                   zi = k == 12 ? 0. : r * std::sin(t);
      const Result ai = run({ "Ai", 1, 0, 1, zr, zi }), dai = run({ "Ai", 1, 1, 1, zr, zi });
      const Result bi = run({ "Bi", 1, 0, 1, zr, zi }), dbi = run({ "Bi", 1, 1, 1, zr, zi });
      const std::string where = "Airy " + at(0., zr, zi);
      if(ai.Ierr || dai.Ierr || bi.Ierr || dbi.Ierr) {
        bad.add(where + ": ierr " + std::to_string(ai.Ierr) + std::to_string(dai.Ierr) +
                std::to_string(bi.Ierr) + std::to_string(dbi.Ierr));
        continue;
      }
      const cplx a = member(ai, 0), da = member(dai, 0), b = member(bi, 0),
                 db = member(dbi, 0);
      const double size = (std::abs(a) + std::abs(da)) * (std::abs(b) + std::abs(db));
      const double ratio = std::abs(a * db - da * b - 1. / PI) / size / bound(zr, zi);
      if(!(ratio <= 1.)) bad.add(where + ": " + std::to_string(ratio) + " of the bound");
      if(!(ratio <= worst)) worst = ratio;
    }
  std::printf("  Ai Bi' - Ai' Bi: worst %.2e of the bound, %d failing points\n", worst,
              bad.Count);
}

TEST(BesselLib, JOfRealArgumentIsReal)
{
  const double xs[] = { 0.1, 1., 3.7, 15., 60., 250., 1200. };
  const double orders[] = { 0., 0.5, 2.2, 17.5, 90.3, 400.1 };
  Failures bad;
  for(double x : xs)
    for(double nu : orders) {
      const Result j = run({ "J", 1, nu, 3, x, 0. });
      const std::string where = "J " + at(nu, x, 0.);
      if(j.Ierr != 0) {
        bad.add(where + ": ierr " + std::to_string(j.Ierr));
        continue;
      }
      for(int k = 0; k < 3; k++)
        if(!(std::fabs(j.Im[k]) <= bound(x, 0.) * std::fabs(j.Re[k])))
          bad.add(where + " member " + std::to_string(k) + ": " + std::to_string(j.Re[k]) +
                  " " + std::to_string(j.Im[k]) + "i");
    }
}

TEST(BesselLib, JHalfOrderClosedForm)
{
  const Result j = run({ "J", 1, 0.5, 1, 1., 0. });
  ASSERT_EQ(j.Ierr, 0);
  const double exact = std::sqrt(2. / PI) * std::sin(1.);
  EXPECT_LE(std::abs(member(j, 0) - exact), bound(1., 0.) * exact);
}

// ---- 3. status cases ----

struct StatusCase {
  const char *Name;
  Call C;
  int Kind;            // H: the kind
  int Ierr, Nz;
  double Re, Im;       // member 0 when not NaN
  double Tol;          // relative tolerance of member 0 (0: exact)
  bool RestZero;       // members 1 .. n-1 exactly 0
};

const double ABOVE_LIM = 1073741824.0000002;        // the double after lim = 2^30
const double ABOVE_AIRY_LIM = 1048575.9999999993;   // the double after lim^(2/3)
const double AIRY_RLIM = 1023.9999999999995;        // sqrt(lim^(2/3))
const double T = 1e-13;
// mpmath, 30 digits: J_0(32768), J_0(32768.5), exp(zeta) Ai(x) at AIRY_RLIM and 1024.
const double J0_32768 = 0.00405423932876913959347687569501;
const double J0_32768_5 = 0.00272873318315246486557925368765;
const double AI2_RLIM = 0.0498676265286398420795200887552;
const double AI2_1024 = 0.0498676265286398365432069670973;

const StatusCase StatusCases[] = {
  // name                     driver kode fnu  n  zr  zi     kind ierr nz  re   im  tol  rest
  { "J z=0 fnu=0",            { "J", 1, 0., 3, 0., 0. },     0, 0, 0,  1.,  0.,  0., true },
  { "Y z=0",                  { "Y", 1, 0., 1, 0., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "H z=0",                  { "H", 1, 0., 1, 0., 0. },     1, 1, 0,  NaN, NaN, 0., false },
  { "K z=0",                  { "K", 1, 0., 1, 0., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "J n=0",                  { "J", 1, 1., 0, 1., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "Y n=0",                  { "Y", 1, 1., 0, 1., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "H n=0",                  { "H", 1, 1., 0, 1., 0. },     1, 1, 0,  NaN, NaN, 0., false },
  { "I n=0",                  { "I", 1, 1., 0, 1., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "K n=0",                  { "K", 1, 1., 0, 1., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "J fnu=-0.1",             { "J", 1, -0.1, 1, 1., 0. },   0, 1, 0,  NaN, NaN, 0., false },
  { "Y fnu=-0.1",             { "Y", 1, -0.1, 1, 1., 0. },   0, 1, 0,  NaN, NaN, 0., false },
  { "H fnu=-0.1",             { "H", 1, -0.1, 1, 1., 0. },   1, 1, 0,  NaN, NaN, 0., false },
  { "I fnu=-0.1",             { "I", 1, -0.1, 1, 1., 0. },   0, 1, 0,  NaN, NaN, 0., false },
  { "K fnu=-0.1",             { "K", 1, -0.1, 1, 1., 0. },   0, 1, 0,  NaN, NaN, 0., false },
  { "H kind 3",               { "H", 1, 1., 1, 1., 0. },     3, 1, 0,  NaN, NaN, 0., false },
  { "Ai id 2",                { "Ai", 1, 2., 1, 1., 0. },    0, 1, 0,  NaN, NaN, 0., false },
  { "Bi id 2",                { "Bi", 1, 2., 1, 1., 0. },    0, 1, 0,  NaN, NaN, 0., false },
  { "J kode 3",               { "J", 3, 1., 1, 1., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "Y kode 3",               { "Y", 3, 1., 1, 1., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "H kode 3",               { "H", 3, 1., 1, 1., 0. },     1, 1, 0,  NaN, NaN, 0., false },
  { "I kode 3",               { "I", 3, 1., 1, 1., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "K kode 3",               { "K", 3, 1., 1, 1., 0. },     0, 1, 0,  NaN, NaN, 0., false },
  { "Ai kode 3",              { "Ai", 3, 0., 1, 1., 0. },    0, 1, 0,  NaN, NaN, 0., false },
  { "Bi kode 3",              { "Bi", 3, 0., 1, 1., 0. },    0, 1, 0,  NaN, NaN, 0., false },
  // |z| and fnu + n - 1 against sqrt(lim) = 32768 and lim = 2^30 (the tests are "greater").
  { "J |z|=32768",            { "J", 1, 0., 1, 32768., 0. }, 0, 0, 0,  J0_32768, 0., 5e-9, false },
  { "J |z|=32768.5",          { "J", 1, 0., 1, 32768.5, 0. }, 0, 3, 0, J0_32768_5, 0., 8e-9, false },
  { "J |z| above 2^30",       { "J", 1, 0., 1, ABOVE_LIM, 0. }, 0, 4, 0, NaN, NaN, 0., false },
  { "Y |z| above 2^30",       { "Y", 1, 0., 1, ABOVE_LIM, 0. }, 0, 4, 0, NaN, NaN, 0., false },
  { "H |z| above 2^30",       { "H", 1, 0., 1, 0., ABOVE_LIM }, 1, 4, 0, NaN, NaN, 0., false },
  { "I |z| above 2^30",       { "I", 2, 0., 1, ABOVE_LIM, 0. }, 0, 4, 0, NaN, NaN, 0., false },
  { "K |z| above 2^30",       { "K", 2, 0., 1, ABOVE_LIM, 0. }, 0, 4, 0, NaN, NaN, 0., false },
  { "J fnu+n-1 = 2^30",       { "J", 1, 1073741823., 2, 1., 0. }, 0, 3, 2, 0., 0., 0., true },
  { "J fnu+n-1 above 2^30",   { "J", 1, 1073741824., 2, 1., 0. }, 0, 4, 0, NaN, NaN, 0., false },
  { "K fnu+n-1 above 2^30",   { "K", 1, 1073741824., 2, 1., 0. }, 0, 4, 0, NaN, NaN, 0., false },
  { "Ai |z| above lim^(2/3)", { "Ai", 2, 0., 1, ABOVE_AIRY_LIM, 0. }, 0, 4, 0, NaN, NaN, 0., false },
  { "Bi |z| above lim^(2/3)", { "Bi", 2, 0., 1, -ABOVE_AIRY_LIM, 0. }, 0, 4, 0, NaN, NaN, 0., false },
  { "Ai |z| = sqrt of it",    { "Ai", 2, 0., 1, AIRY_RLIM, 0. }, 0, 0, 0, AI2_RLIM, 0., 1e-10, false },
  { "Ai |z| = 1024",          { "Ai", 2, 0., 1, 1024., 0. },  0, 3, 0, AI2_1024, 0., 1e-10, false },
  // Overflow, the three paths of J_nu(20), the scaled J of 800i, Ai and Ai' at 0.
  { "Y z=1e-300 fnu=10",      { "Y", 1, 10., 1, 1e-300, 0. }, 0, 2, 0, NaN, NaN, 0., false },
  { "J_90(20) large order",   { "J", 1, 90., 1, 20., 0. },   0, 0, 0, 2.2280316373734512e-49, 0., 20 * T, false },
  { "J_80(20) Miller",        { "J", 1, 80., 1, 20., 0. },   0, 0, 0, 4.0270566388603104e-40, 0., 20 * T, false },
  { "J_110(20) series",       { "J", 1, 110., 1, 20., 0. },  0, 0, 0, 2.5482116654163522e-69, 0., 20 * T, false },
  { "J_0.5(800i) kode 2",     { "J", 2, 0.5, 1, 0., 800. },  0, 0, 0, 0.0099735570100358169, 0.0099735570100358169, 800 * T, false },
  { "J_0.5(800i) kode 1",     { "J", 1, 0.5, 1, 0., 800. },  0, 2, 0, NaN, NaN, 0., false },
  { "Ai(0)",                  { "Ai", 1, 0., 1, 0., 0. },    0, 0, 0, 0.35502805388781722, 0., 0., false },
  { "Ai'(0)",                 { "Ai", 1, 1., 1, 0., 0. },    0, 0, 0, -0.25881940379280682, 0., 0., false },
};

TEST(BesselLib, StatusCases)
{
  for(const StatusCase &s : StatusCases) {
    SCOPED_TRACE(s.Name);
    const Result r = run(s.C, s.Kind);
    EXPECT_EQ(r.Ierr, s.Ierr);
    EXPECT_EQ(r.Nz, s.Nz);
    if(!std::isnan(s.Re)) {
      const cplx ref(s.Re, s.Im);
      if(s.Tol == 0.) {
        EXPECT_EQ(member(r, 0), ref);
      }
      else {
        EXPECT_LE(std::abs(member(r, 0) - ref), s.Tol * std::abs(ref)) << member(r, 0);
      }
    }
    if(s.RestZero) {
      for(int k = 1; k < s.C.N; k++) EXPECT_EQ(member(r, k), cplx(0.)) << "member " << k;
    }
  }
}

// ---- 4. reference values (mpmath, 30 digits) ----

struct SpotValue {
  const char *Name;
  Call C;
  int Kind, Ierr;
  double Re, Im;
};

const SpotValue SpotValues[] = {
  { "J_0(1)",       { "J", 1, 0., 1, 1., 0. },     0, 0, 0.76519768655796655, 0. },
  { "J_1(2.5)",     { "J", 1, 1., 1, 2.5, 0. },    0, 0, 0.49709410246427404, 0. },
  { "J_0.5(1)",     { "J", 1, 0.5, 1, 1., 0. },    0, 0, 0.67139670714180309, 0. },
  { "J_2.3(7.1)",   { "J", 1, 2.3, 1, 7.1, 0. },   0, 0, -0.30603381632440931, 0. },
  { "J_0(40000)",   { "J", 1, 0., 1, 40000., 0. }, 0, 3, 0.0035801470361133655, 0. },
  { "Y_0(1)",       { "Y", 1, 0., 1, 1., 0. },     0, 0, 0.088256964215676958, 0. },
  { "Y_1(0.1)",     { "Y", 1, 1., 1, 0.1, 0. },    0, 0, -6.4589510947020266, 0. },
  { "Y_2.3(7.1)",   { "Y", 1, 2.3, 1, 7.1, 0. },   0, 0, 0.026272384409962387, 0. },
  { "Y_10(1e-3)",   { "Y", 1, 10., 1, 1e-3, 0. },  0, 0, -1.1828049377990414e+38, 0. },
  { "J_0(1+2i)",    { "J", 1, 0., 1, 1., 2. },     0, 0, 1.5862594502023713, -1.3916024523273359 },
  { "Y_1(3-4i)",    { "Y", 1, 1., 1, 3., -4. },    0, 0, 8.4046084461767819, -3.6473524391213585 },
  { "H1_2.5(2+i)",  { "H", 1, 2.5, 1, 2., 1. },    1, 0, -0.17400806305979008, -0.37109939227412349 },
  { "H2_2.5(2+i)",  { "H", 1, 2.5, 1, 2., 1. },    2, 0, 0.59532809132429028, 0.85994718620681058 },
  { "I_1(-3+i)",    { "I", 1, 1., 1, -3., 1. },    0, 0, -2.463175538387102, 3.0855936437832486 },
  { "K_0.3(0.5+0.5i)", { "K", 1, 0.3, 1, 0.5, 0.5 }, 0, 0, 0.55853170071717299, -0.63604435137412953 },
  { "K_2(-1.5+0.2i)",  { "K", 1, 2., 1, -1.5, 0.2 }, 0, 0, 0.20693586532937926, -0.82185232279295488 },
  { "Ai(1+i)",      { "Ai", 1, 0., 1, 1., 1. },    0, 0, 0.060458308371838149, -0.1518895658771814 },
  { "Ai'(1+i)",     { "Ai", 1, 1., 1, 1., 1. },    0, 0, -0.13062795349964752, 0.16306759644932392 },
  { "Bi(1+i)",      { "Bi", 1, 0., 1, 1., 1. },    0, 0, 0.71665807338276843, 0.61988929040084476 },
  { "Ai(-2+0.5i)",  { "Ai", 1, 0., 1, -2., 0.5 },  0, 0, 0.29003094106266103, 0.33030787622395855 },
  { "Ai(5)",        { "Ai", 1, 0., 1, 5., 0. },    0, 0, 1.0834442813607442e-4, 0. },
  { "Bi(5)",        { "Bi", 1, 0., 1, 5., 0. },    0, 0, 657.79204417117118, 0. },
  { "Ai(0)",        { "Ai", 1, 0., 1, 0., 0. },    0, 0, 0.35502805388781724, 0. },
  { "Ai'(0)",       { "Ai", 1, 1., 1, 0., 0. },    0, 0, -0.25881940379280680, 0. },
  { "Bi(0)",        { "Bi", 1, 0., 1, 0., 0. },    0, 0, 0.61492662744600074, 0. },
  { "Bi'(0)",       { "Bi", 1, 1., 1, 0., 0. },    0, 0, 0.44828835735382636, 0. },
  // The turning point z = fnu of the large-order expansion, where its Airy argument is 0.
  { "J_86(86)",     { "J", 1, 86., 1, 86., 0. },   0, 0, 0.10133463645642682, 0. },
  { "J_300(300)",   { "J", 1, 300., 1, 300., 0. }, 0, 0, 0.066818398128979887, 0. },
  { "Y_300(300)",   { "Y", 1, 300., 1, 300., 0. }, 0, 0, -0.11573437274777551, 0. },
  // Orders just below a whole number, which log-gamma's table shortcut would round up.
  { "K_0.99999999(1.5)", { "K", 1, 0.99999999, 1, 1.5, 0. }, 0, 0, 0.2773877990314734, 0. },
  { "J_0.99999999(1)",   { "J", 1, 0.99999999, 1, 1., 0. },  0, 0, 0.44005059036421898, 0. },
  { "I_1.99999999(0.5)", { "I", 1, 1.99999999, 1, 0.5, 0. }, 0, 0, 0.031906149916676326, 0. },
};

TEST(BesselLib, ReferenceValues)
{
  for(const SpotValue &v : SpotValues) {
    SCOPED_TRACE(v.Name);
    const Result r = run(v.C, v.Kind);
    EXPECT_EQ(r.Ierr, v.Ierr);
    const cplx ref(v.Re, v.Im);
    EXPECT_LE(std::abs(member(r, 0) - ref), bound(v.C.Zr, v.C.Zi) * std::abs(ref))
      << member(r, 0);
  }
}

// ---- 5. GSL on the real axis ----

// |ours - GSL| within GSL's own error estimate or 1e-12 of the size (|J| + |Y| for J and Y,
// |Ai| + |Bi| for the Airy functions on the negative axis, |f| otherwise).
void expectGsl(Failures *bad, const char *name, double x, double nu, const Result &ours,
               const gsl_sf_result &g, double size)
{
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s nu %.17g x %.17g: ours %.17g (ierr %d), GSL %.17g", name,
                nu, x, ours.Re[0], ours.Ierr, g.val);
  if(ours.Ierr != 0 || !(std::fabs(ours.Re[0] - g.val) <= std::fmax(g.err, 1e-12 * size)))
    bad->add(buf);
}

TEST(BesselLib, GslRealAxis)
{
  gsl_error_handler_t *saved = gsl_set_error_handler_off();
  const double xs[] = { 0.05, 0.7, 2., 5.5, 13., 30., 80., 200. };
  const double orders[] = { 0., 0.25, 1., 2.5, 7.3, 20., 50.5, 100.2 };
  Failures bad;
  for(double x : xs)
    for(double nu : orders) {
      gsl_sf_result j, y, i, k;
      // GSL's range, not ours, limits the grid: points where GSL reports a failure or a
      // value near its own limits are GSL's to skip.
      if(gsl_sf_bessel_Jnu_e(nu, x, &j) == GSL_SUCCESS &&
         gsl_sf_bessel_Ynu_e(nu, x, &y) == GSL_SUCCESS && std::fabs(y.val) < 1e280) {
        const double size = std::fabs(j.val) + std::fabs(y.val);
        expectGsl(&bad, "J", x, nu, run({ "J", 1, nu, 1, x, 0. }), j, size);
        expectGsl(&bad, "Y", x, nu, run({ "Y", 1, nu, 1, x, 0. }), y, size);
      }
      if(gsl_sf_bessel_Inu_e(nu, x, &i) == GSL_SUCCESS && i.val > 1e-280 && i.val < 1e280)
        expectGsl(&bad, "I", x, nu, run({ "I", 1, nu, 1, x, 0. }), i, i.val);
      if(gsl_sf_bessel_Knu_e(nu, x, &k) == GSL_SUCCESS && k.val > 1e-280 && k.val < 1e280)
        expectGsl(&bad, "K", x, nu, run({ "K", 1, nu, 1, x, 0. }), k, k.val);
    }
  const double ax[] = { -60., -17.3, -5.1, -2.3381, -1., -0.2, 0., 0.4, 1.3, 4.2, 11., 40. };
  for(double x : ax) {
    gsl_sf_result a, b;
    ASSERT_EQ(gsl_sf_airy_Ai_e(x, GSL_PREC_DOUBLE, &a), GSL_SUCCESS);
    ASSERT_EQ(gsl_sf_airy_Bi_e(x, GSL_PREC_DOUBLE, &b), GSL_SUCCESS);
    const double osc = std::fabs(a.val) + std::fabs(b.val);
    expectGsl(&bad, "Ai", x, 0., run({ "Ai", 1, 0., 1, x, 0. }), a, x < 0 ? osc : std::fabs(a.val));
    expectGsl(&bad, "Bi", x, 0., run({ "Bi", 1, 0., 1, x, 0. }), b, x < 0 ? osc : std::fabs(b.val));
  }
  gsl_set_error_handler(saved);
  std::printf("  GSL: %d failing points\n", bad.Count);
}

}  // namespace

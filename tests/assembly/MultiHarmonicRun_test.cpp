// tests/assembly/MultiHarmonicRun_test.cpp: a non-linear spring balanced on its fundamental,
// from the command line in both builds (tests/data/cli/harmonic-balance).
// 1.* Newton with an MHTransform residual and an MHJacNL Jacobian: quadratic convergence to
//     the real root of k X + 3/4 a X^3 = F, solved here on its own; 2.* the MHJacNL terms the
//     solver refuses end the run with their message and status 1.
#include "SolverRun.h"

#include <regex>

static const double k = 2., a = 3., F = 5.;  // as in balance.pro

// The real root of k X + 3/4 a X^3 = F (the left side increases with X), by bisection.
static double fundamentalAmplitude()
{
  double lo = 0., hi = F / k;
  for(int i = 0; i < 200; i++) {
    double m = 0.5 * (lo + hi);
    (k * m + 0.75 * a * m * m * m < F ? lo : hi) = m;
  }
  return 0.5 * (lo + hi);
}

// The numbers of the last solution block of a text .res file: (re, im) of the one harmonic
// pair, one complex entry per line in Kestrum, one real entry per line in Kestrum-real.
static std::vector<double> lastSolution(const std::string &path)
{
  std::vector<double> v;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line)) {
    if(line.compare(0, 9, "$Solution")) continue;
    std::getline(s, line);  // number, time, imaginary time, step
    v.clear();
    while(std::getline(s, line) && line[0] != '$') {
      std::stringstream l(line);
      for(double d; l >> d;) v.push_back(d);
    }
  }
  return v;
}

TEST(MultiHarmonicRun, NewtonConvergesQuadraticallyToTheBalance)
{
  std::string dir = fixtureDir(std::string(KESTRUM_TEST_DATA) + "/cli/harmonic-balance");
  SolverRun r = runIn(dir, {"balance.pro", "-msh", "point.msh", "-solve", "Newton"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<double> e;
  std::regex line("Info    : +[0-9]+ Nonlinear Residual norm ([0-9.e+-]+)");
  for(const std::string &l : linesOf(r.out)) {
    std::smatch m;
    if(std::regex_search(l, m, line)) e.push_back(std::stod(m[1]));
  }
  ASSERT_GE(e.size(), 4u) << r.out;
  EXPECT_LT(e.back(), 1e-13);
  // From the second iteration on, e(n+1) <= C e(n)^2 with one constant, down to round-off.
  int quadratic = 0;
  for(size_t n = 1; n + 1 < e.size(); n++)
    if(e[n + 1] > 1e-13) {
      EXPECT_LT(e[n + 1], 10. * e[n] * e[n]) << n << "\n" << r.out;
      quadratic++;
    }
  EXPECT_GE(quadratic, 3) << r.out;
  EXPECT_EQ(r.out.find("MH_Get_InitData => NbrHar = 2  NbrPoints = 8|8  Case = 1"),
            r.out.rfind("MH_Get_InitData => NbrHar = 2  NbrPoints = 8|8  Case = 1"))
    << "sampled once for the run\n" << r.out;
  std::vector<double> x = lastSolution(dir + "/balance.res");
  ASSERT_EQ(x.size(), 2u) << readFile(dir + "/balance.res");
  EXPECT_NEAR(x[0], fundamentalAmplitude(), 1e-10);
  EXPECT_NEAR(x[1], 0., 1e-10);
}

TEST(MultiHarmonicRun, RefusedTerms)
{
  struct Case { const char *Resolution, *Message; };
  const Case cases[] = {
    {"NotSymmetric", "Galerkin term with MHJacNL must be symmetrical"},
    {"NotJacNL", "MHJacNL can only be used with JACNL"},
    {"OtherForm", "Not allowed expression in Galerkin term with MHJacNL\n"},
    {"FourTerms", "Not allowed expression in Galerkin term with MHJacNL (4 terms) "},
    {"Analytic", "Analytical integration not implemented for MHJacNL"},
  };
  std::string dir = fixtureDir(std::string(KESTRUM_TEST_DATA) + "/cli/harmonic-balance");
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Resolution);
    SolverRun r = runIn(dir, {"balance.pro", "-msh", "point.msh", "-solve", c.Resolution});
    expectFailure(r, c.Message);
  }
}

// tests/Numeric/Legendre_test.cpp
// 1.* Legendre against GSL over degrees 0..50, every order (negative ones through the
//     factorial ratio) and a grid of [-1, 1]; independently computed values;
// 2.* dLegendre against its central difference inside (-1, 1) and the end limits against the
//     interior formula next to the ends; printed values;
// 3.* the array routines against Legendre and GSL, their end values;
// 4.* SphericalHarmonic against GSL's normalised functions, no extra sign for negative orders;
// 5.* Factorial and BinomialCoefficient against GSL and the values between whole numbers;
// 6.* every refusal: its text and its result with exit-on-error off, status 1 with it on;
// 7.* PrintLegendre: the written table byte for byte, an empty table, a file that cannot be
//     created.
#include "Numeric/Legendre.h"
#include "TestMain.h"
#include "common/Message.h"

#include <gsl/gsl_sf_gamma.h>
#include <gsl/gsl_sf_legendre.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The Legendre grid: 41 equally spaced points of [-1, 1] and three more.
static std::vector<double> legendreGrid()
{
  std::vector<double> x;
  for(int i = 0; i <= 40; i++) x.push_back(-1. + 2. * i / 40);
  x.push_back(0.999);
  x.push_back(-0.999);
  x.push_back(0.123);
  return x;
}

// (-1)^m (l-m)!/(l+m)! P_l^m(x) by GSL, m >= 0: the value of order -m.
static double gslNegativeOrder(int l, int m, double x)
{
  double sign = (m % 2) ? -1. : 1.;
  return sign * gsl_sf_fact(l - m) / gsl_sf_fact(l + m) * gsl_sf_legendre_Plm(l, m, x);
}

// What a call reports and gives with exit-on-error off: the first error text ("" if none).
struct Refusal {
  std::string text;
  double result;
};

static Refusal refusalOf(const std::function<double()> &f)
{
  int savedExit = Msg.exitOnError, before = Msg.errorCount;
  Msg.exitOnError = 0;
  fflush(stderr);
  testing::internal::CaptureStderr();
  double r = f();
  fflush(stderr);
  std::string err = testing::internal::GetCapturedStderr();
  Msg.exitOnError = savedExit;
  int errors = Msg.errorCount - before;
  Msg.errorCount = before;
  if(!errors) return {"", r};
  size_t at = err.find("Error   : ");
  if(at == std::string::npos) return {err, r};
  at += 10;
  return {err.substr(at, err.find_first_of("\n\033", at) - at), r};
}

// ---- 1. Legendre ------------------------------------------------------------------------

TEST(Legendre, AgainstGslEveryOrderUpToDegree50)
{
  std::vector<double> grid = legendreGrid();
  for(int l = 0; l <= 50; l++) {
    for(int m = 0; m <= l; m++) {
      double largest = 0., largestNegative = 0.;
      for(double x : grid) {
        largest = std::fmax(largest, std::fabs(gsl_sf_legendre_Plm(l, m, x)));
        largestNegative = std::fmax(largestNegative, std::fabs(gslNegativeOrder(l, m, x)));
      }
      for(double x : grid) {
        double e = std::fabs(Legendre(l, m, x) - gsl_sf_legendre_Plm(l, m, x));
        if(e > 1e-12 * largest)
          ADD_FAILURE() << "P_" << l << "^" << m << "(" << x << ") off by " << e << " (largest " << largest << ")";
        double en = std::fabs(Legendre(l, -m, x) - gslNegativeOrder(l, m, x));
        if(en > 1e-12 * largestNegative)
          ADD_FAILURE() << "P_" << l << "^-" << m << "(" << x << ") off by " << en << " (largest "
                        << largestNegative << ")";
      }
    }
  }
}

TEST(Legendre, IndependentValues)
{
  // Closed forms, or 50-digit evaluations of the closed forms.
  struct Case {
    int l, m;
    double x, value;
  };
  static const Case Cases[] = {
    {3, 0, 0.3, -0.3825},                  // (5x^3 - 3x)/2
    {2, 2, 0.5, 2.25},                     // 3(1 - x^2)
    {3, 1, 0.3, 0.7869998411689804},       // -1.5 (5x^2 - 1) sqrt(1 - x^2): the phase shows
    {4, 2, 0.7, 9.29475},                  // 7.5 (7x^2 - 1)(1 - x^2)
    {4, -2, 0.7, 0.02581875},              // 2!/6! times the above
    {10, 3, -0.45, 297.15332343590023},
    {50, 1, 0.123, 0.3233248107665323},
    {20, -5, 0.9, -2.661532143401401e-08},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(testing::Message() << "P_" << c.l << "^" << c.m << "(" << c.x << ")");
    EXPECT_NEAR(Legendre(c.l, c.m, c.x), c.value, 1e-13 * std::fabs(c.value));
  }
  // At the ends every order but 0 vanishes; order 0 is (+-1)^l.
  for(int l = 0; l <= 12; l++)
    for(int m = -l; m <= l; m++) {
      EXPECT_EQ(Legendre(l, m, 1.), m == 0 ? 1. : 0.) << l << " " << m;
      EXPECT_EQ(Legendre(l, m, -1.), m == 0 ? (l % 2 ? -1. : 1.) : 0.) << l << " " << m;
    }
}

// ---- 2. derivatives ---------------------------------------------------------------------

TEST(dLegendre, EqualsTheCentralDifferenceInside)
{
  std::vector<double> grid;
  for(int i = 1; i < 40; i++) grid.push_back(-0.99 + 1.98 * i / 40);
  for(int l = 0; l <= 10; l++)
    for(int m = -l; m <= l; m++) {
      double largest = 0.;
      for(double x : grid) largest = std::fmax(largest, std::fabs(dLegendre(l, m, x)));
      for(double x : grid) {
        double e = std::fabs(dLegendre(l, m, x) - dLegendreFinDif(l, m, x));
        if(e > 1e-6 * largest)
          ADD_FAILURE() << "dP_" << l << "^" << m << "(" << x << ") off by " << e << " (largest " << largest << ")";
      }
    }
}

TEST(dLegendre, PrintedValues)
{
  struct Case {
    int l, m;
    double x, value;
  };
  static const Case Cases[] = {
    {3, 1, 0.3, -4.5521769034649315},
    {5, 2, -0.4, 28.14},
    {4, 0, 0.2, -1.36},  // (35 * 4x^3 - 30 * 2x)/8
    {3, -1, 0.3, 0.379348075288744},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(testing::Message() << "dP_" << c.l << "^" << c.m << "(" << c.x << ")");
    EXPECT_NEAR(dLegendre(c.l, c.m, c.x), c.value, 1e-13 * std::fabs(c.value));
  }
  EXPECT_NEAR(dLegendreFinDif(3, 1, 0.3), -4.55218, 1e-5);
}

TEST(dLegendre, LimitsAtTheEnds)
{
  // The limit must be what the interior formula tends to, 1e-6 inside the end.
  for(int l = 0; l <= 10; l++)
    for(int m = -l; m <= l; m++)
      for(double end : {1., -1.}) {
        SCOPED_TRACE(testing::Message() << "l " << l << " m " << m << " x " << end);
        double limit = dLegendre(l, m, end);
        double inside = dLegendre(l, m, end * (1. - 1e-6));
        if(std::abs(m) == 1) {
          EXPECT_TRUE(std::isinf(limit));
          EXPECT_EQ(std::signbit(limit), std::signbit(inside));
        } else if(std::abs(m) >= 3) {
          EXPECT_EQ(limit, 0.);
        } else {
          EXPECT_TRUE(std::isfinite(limit));
          EXPECT_NEAR(limit, inside, 1e-4 * std::fabs(limit));
        }
      }
  // P_l'(1) = l(l+1)/2 by the generating function.
  EXPECT_EQ(dLegendre(7, 0, 1.), 28.);
  EXPECT_EQ(dLegendre(7, 0, -1.), 28.);
  EXPECT_EQ(dLegendre(6, 0, -1.), -21.);
}

// ---- 3. array routines ------------------------------------------------------------------

TEST(LegendreAllOrders, AgainstLegendreAndAtTheEnds)
{
  double out[41];
  LegendreAllOrders(2, 1., out);
  std::vector<double> got(out, out + 5);
  EXPECT_EQ(got, (std::vector<double>{0, 0, 1, 0, 0}));
  LegendreAllOrders(3, -1., out);
  for(int j = 0; j < 7; j++) EXPECT_EQ(out[j], j == 3 ? -1. : 0.) << j;
  LegendreAllOrders(0, 0.4, out);
  EXPECT_EQ(out[0], 1.);
  // Inside, each order against GSL, measured on the scale sqrt((n+m)!/(n-m)!) of its order.
  // The recurrence runs upward in order, which loses digits near the ends (at 0.95 from
  // degree 12 on): the points stay where it holds.
  for(int n = 1; n <= 20; n++)
    for(double x : {-0.7, -0.2, 0., 0.123, 0.5, 0.7}) {
      LegendreAllOrders(n, x, out);
      for(int m = -n; m <= n; m++) {
        int k = std::abs(m);
        double want = m >= 0 ? gsl_sf_legendre_Plm(n, k, x) : gslNegativeOrder(n, k, x);
        double scale = std::sqrt(gsl_sf_fact(n + m) / gsl_sf_fact(n - m));
        if(std::fabs(out[m + n] - want) > 1e-12 * scale)
          ADD_FAILURE() << "P_" << n << "^" << m << "(" << x << ") = " << out[m + n] << ", want " << want;
      }
    }
}

TEST(LegendreAllDegrees, OrderZeroAgainstGsl)
{
  double out[51];
  out[1] = 777.;
  LegendreAllDegrees(0, 0, 0.37, out);
  EXPECT_EQ(out[0], 1.);
  EXPECT_EQ(out[1], 0.37);  // written even for n = 0
  for(double x : {-1., -0.6, 0., 0.123, 0.999, 1.}) {
    LegendreAllDegrees(50, 0, x, out);
    for(int l = 0; l <= 50; l++) EXPECT_NEAR(out[l], gsl_sf_legendre_Pl(l, x), 1e-13) << l << " " << x;
  }
}

// ---- 4. spherical harmonic --------------------------------------------------------------

TEST(SphericalHarmonic, AgainstGslNormalisedFunctions)
{
  double y[2];
  for(double theta : {0., 0.4, 2.}) {
    SphericalHarmonic(0, 0, theta, 1.3 * theta - 0.5, y);
    EXPECT_NEAR(y[0], 0.28209479177387814, 1e-16);  // 1/sqrt(4 pi)
    EXPECT_EQ(y[1], 0.);
  }
  SphericalHarmonic(3, 2, 0.7, 1.1, y);
  EXPECT_NEAR(y[0], -0.1909102029164763, 1e-13 * 0.1909102029164763);
  EXPECT_NEAR(y[1], 0.26227683853906436, 1e-13 * 0.26227683853906436);
  for(int l = 0; l <= 20; l++)
    for(int m = 0; m <= l; m++)
      for(double theta : {0.1, 0.9, 1.6, 3.}) {
        double phi = 0.3 + 0.7 * theta;
        double n = gsl_sf_legendre_sphPlm(l, m, std::cos(theta));
        SCOPED_TRACE(testing::Message() << "Y_" << l << "^" << m << "(" << theta << ")");
        SphericalHarmonic(l, m, theta, phi, y);
        EXPECT_NEAR(y[0], n * std::cos(m * phi), 1e-13);
        EXPECT_NEAR(y[1], n * std::sin(m * phi), 1e-13);
        // A negative order takes the conjugate, without (-1)^m.
        double yn[2];
        SphericalHarmonic(l, -m, theta, phi, yn);
        EXPECT_DOUBLE_EQ(yn[0], y[0]);
        EXPECT_DOUBLE_EQ(yn[1], -y[1]);
      }
}

// ---- 5. factorial and binomial coefficient ----------------------------------------------

TEST(Factorial, WholeNumbersAndBetween)
{
  for(int n = 0; n <= 170; n++) EXPECT_NEAR(Factorial(n), gsl_sf_fact(n), 1e-13 * gsl_sf_fact(n)) << n;
  struct Case {
    double n, value;
  };
  static const Case Cases[] = {
    {0., 1.}, {1., 1.}, {2., 2.}, {5., 120.},
    {0.5, 0.5}, {2.5, 3.75}, {3.5, 13.125},  // 3.5 * 2.5 * 1.5
  };
  for(const Case &c : Cases) EXPECT_EQ(Factorial(c.n), c.value) << c.n;
}

TEST(BinomialCoefficient, AgainstGsl)
{
  EXPECT_EQ(BinomialCoefficient(5, 2), 10.);
  EXPECT_EQ(BinomialCoefficient(5, 0), 1.);
  EXPECT_EQ(BinomialCoefficient(5, 5), 1.);
  EXPECT_EQ(BinomialCoefficient(2, 5), 0.);
  for(int a = 0; a <= 40; a++)
    for(int b = 0; b <= a + 3; b++) {
      double want = b > a ? 0. : gsl_sf_choose(a, b);
      EXPECT_NEAR(BinomialCoefficient(a, b), want, 1e-13 * want) << a << " " << b;
    }
}

// ---- 6. refusals ------------------------------------------------------------------------

TEST(Legendre, RefusalsReportAndGiveZero)
{
  struct Case {
    const char *Name;
    std::function<double()> Call;
    const char *Text;
  };
  const Case Cases[] = {
    {"6.order-above-degree", [] { return Legendre(1, 2, 0.5); },
     "Bad arguments for Legendre: P_l^m(x) with -l<=m<=l (int), -1<=x<=1 l = 1 m = 2 x = 0.5"},
    {"6.outside-the-interval", [] { return Legendre(2, 0, 1.5); },
     "Bad arguments for Legendre: P_l^m(x) with -l<=m<=l (int), -1<=x<=1 l = 2 m = 0 x = 1.5"},
    {"6.negative-degree", [] { return Legendre(-1, 0, 0.5); },
     "Bad arguments for Legendre: P_l^m(x) with -l<=m<=l (int), -1<=x<=1 l = -1 m = 0 x = 0.5"},
    {"6.derivative-order", [] { return dLegendre(2, -3, 0.5); },
     "Bad arguments for dLegendre: -l<=m<=l (integers), -1<=x<=1. Current values: l 2 m -3 x 0.5"},
    {"6.derivative-interval", [] { return dLegendre(2, 1, -1.25); },
     "Bad arguments for dLegendre: -l<=m<=l (integers), -1<=x<=1. Current values: l 2 m 1 x -1.25"},
    {"6.difference-interval", [] { return dLegendreFinDif(2, 0, 1.5); },
     "Bad arguments for dLegendreFinDif: -l<=m<=l (integers), -1<=x<=1. Current values: l 2 m 0 x 1.5"},
    // Closer than the step to an end, one point of the difference falls outside.
    {"6.difference-at-the-end", [] { return dLegendreFinDif(3, 0, 1.); },
     "Bad arguments for Legendre: P_l^m(x) with -l<=m<=l (int), -1<=x<=1 l = 3 m = 0 x = 1.000001"},
    {"6.difference-near-the-end", [] { return dLegendreFinDif(3, 1, 1. - 1e-7); },
     "Bad arguments for Legendre: P_l^m(x) with -l<=m<=l (int), -1<=x<=1 l = 3 m = 1 x = 1.0000009"},
    {"6.difference-near-minus-one", [] { return dLegendreFinDif(4, 0, -1. + 5e-7); },
     "Bad arguments for Legendre: P_l^m(x) with -l<=m<=l (int), -1<=x<=1 l = 4 m = 0 x = -1.0000005"},
    {"6.negative-factorial", [] { return Factorial(-1.); }, "Factorial(n): n must be a positive integer"},
    {"6.negative-fraction", [] { return Factorial(-0.5); }, "Factorial(n): n must be a positive integer"},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Refusal r = refusalOf(c.Call);
    EXPECT_EQ(r.text, c.Text);
    EXPECT_EQ(r.result, 0.);
    // In a run the same error ends the program with status 1.
    Test_ExitOnError on;
    try {
      c.Call();
      ADD_FAILURE() << "no exit";
    } catch(const MsgExit &e) {
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(e.text, c.Text);
    }
  }
}

TEST(LegendreAllDegrees, OnlyOrderZeroPasses)
{
  // The first degree asked for is 0, below any other order: the check of Legendre refuses
  // it and the routine goes on with what it got.
  double out[4] = {777., 777., 777., 777.};
  Refusal r = refusalOf([&] {
    LegendreAllDegrees(3, 1, 0.3, out);
    return 0.;
  });
  EXPECT_EQ(r.text, "Bad arguments for Legendre: P_l^m(x) with -l<=m<=l (int), -1<=x<=1 l = 0 m = 1 x = 0.3");
  EXPECT_EQ(out[0], 0.);
  EXPECT_DOUBLE_EQ(out[1], -std::sqrt(0.91));
}

// ---- 7. PrintLegendre -------------------------------------------------------------------

// A fresh directory for one test, removed with everything in it.
struct TemporaryDirectory {
  std::filesystem::path path;
  TemporaryDirectory()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "legendre_XXXXXX").string();
    if(mkdtemp(&pattern[0])) path = pattern;
  }
  ~TemporaryDirectory()
  {
    std::error_code ec;
    if(!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

static std::string fileText(const std::filesystem::path &p)
{
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(PrintLegendre, WritesOneLinePerDegree)
{
  TemporaryDirectory dir;
  ASSERT_FALSE(dir.path.empty());
  struct Case {
    int n, m;
    double x;
  };
  static const Case Cases[] = {{4, 0, 0.3}, {6, 1, -0.6}, {0, 0, 0.5}, {-2, 1, 0.5}};
  for(const Case &c : Cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " m " << c.m << " x " << c.x);
    std::filesystem::path file = dir.path / "legendre.txt";
    { std::ofstream(file) << "earlier content\n"; }
    // The expected table, degree 1 to n, from GSL.
    std::string want;
    char line[64];
    for(int l = 1; l <= c.n; l++) {
      snprintf(line, sizeof line, "%f \n", gsl_sf_legendre_Plm(l, c.m, c.x));
      want += line;
    }
    testing::internal::CaptureStdout();
    PrintLegendre(c.n, c.m, c.x, file.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Info    : Writing Legendre: '" + file.string() + "'\n");
    EXPECT_EQ(fileText(file), want);
  }
  // Nothing but the table is left in the directory.
  int entries = 0;
  for(const auto &e : std::filesystem::directory_iterator(dir.path)) {
    (void)e;
    entries++;
  }
  EXPECT_EQ(entries, 1);
}

TEST(PrintLegendre, FileThatCannotBeCreated)
{
  TemporaryDirectory dir;
  ASSERT_FALSE(dir.path.empty());
  std::filesystem::path file = dir.path / "missing" / "legendre.txt";
  testing::internal::CaptureStdout();
  Refusal r = refusalOf([&] {
    PrintLegendre(3, 0, 0.2, file.c_str());
    return 0.;
  });
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.text, "Unable to open file '" + file.string() + "'");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

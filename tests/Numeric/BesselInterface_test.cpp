// tests/Numeric/BesselInterface_test.cpp: the Bessel interface over the complex library.
// The spherical, Riccati and Hankel forms against GSL's jl and yl, and against mpmath values
// (30 digits) for a few orders; the limits at x = 0; the statuses and their messages.
// Bound: 1e-13 max(1, x) relative to |j_n| + |y_n| (times x for the Riccati forms), which
// needs no list of zeros.
#include "TestMain.h"
#include "Numeric/BesselInterface.h"
#include "common/Message.h"

#include <gtest/gtest.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_bessel.h>

#include <cmath>
#include <string>

namespace {

const int NMAX = 40;

double bound(double x) { return 1e-13 * std::fmax(1., x); }

// All forms, orders 0 .. NMAX from one run each and from the shortcuts.
TEST(BesselInterface, FormsEqualGslOnGrid)
{
  const double xs[] = {0.1, 0.25, 0.5, 1., 2., 3.7, 5., 7.5, 10., 17.3, 25., 40., 63.1, 100.};
  gsl_error_handler_t *saved = gsl_set_error_handler_off();
  double worst = 0.;
  for(double x : xs) {
    SCOPED_TRACE(x);
    const int n = NMAX + 1;
    double j[n], y[n], psi[n], chi[n], h1[2 * n], h2[2 * n], ah1[2 * n], ah2[2 * n];
    ASSERT_EQ(BesselSphericalJn(0., n, x, j), 0);
    ASSERT_EQ(BesselSphericalYn(0., n, x, y), 0);
    ASSERT_EQ(BesselAltSphericalJn(0., n, x, psi), 0);
    ASSERT_EQ(BesselAltSphericalYn(0., n, x, chi), 0);
    ASSERT_EQ(BesselSphericalHn(1, 0., n, x, h1), 0);
    ASSERT_EQ(BesselSphericalHn(2, 0., n, x, h2), 0);
    ASSERT_EQ(BesselAltSphericalHn(1, 0., n, x, ah1), 0);
    ASSERT_EQ(BesselAltSphericalHn(2, 0., n, x, ah2), 0);
    for(int l = 0; l <= NMAX; l++) {
      SCOPED_TRACE(l);
      gsl_sf_result gj, gy;
      ASSERT_EQ(gsl_sf_bessel_jl_e(l, x, &gj), GSL_SUCCESS);
      ASSERT_EQ(gsl_sf_bessel_yl_e(l, x, &gy), GSL_SUCCESS);
      const double s = std::fabs(gj.val) + std::fabs(gy.val);
      // value, reference, scale of the form
      const double cases[][3] = {
          {j[l], gj.val, 1.},      {y[l], gy.val, 1.},      {psi[l], x * gj.val, x},
          {chi[l], x * gy.val, x}, {h1[2 * l], gj.val, 1.}, {h1[2 * l + 1], gy.val, 1.},
          {h2[2 * l], gj.val, 1.}, {h2[2 * l + 1], -gy.val, 1.}, {ah1[2 * l], x * gj.val, x},
          {ah1[2 * l + 1], x * gy.val, x}, {ah2[2 * l], x * gj.val, x},
          {ah2[2 * l + 1], -x * gy.val, x},
          {BesselSphericalJnOneOrder(l, x), gj.val, 1.},
          {BesselSphericalYnOneOrder(l, x), gy.val, 1.},
          {BesselAltSphericalJnOneOrder(l, x), x * gj.val, x},
          {BesselAltSphericalYnOneOrder(l, x), x * gy.val, x}};
      for(int c = 0; c < (int)(sizeof cases / sizeof cases[0]); c++) {
        const double e = std::fabs(cases[c][0] - cases[c][1]) / (cases[c][2] * s);
        EXPECT_LE(e, bound(x)) << "form " << c;
        worst = std::fmax(worst, e / bound(x));
      }
    }
  }
  gsl_set_error_handler(saved);
  std::printf("worst error / bound against GSL: %.3g\n", worst);
}

// mpmath at 30 digits, relative 1e-13; the first order of a run need not be 0.
TEST(BesselInterface, ReferenceValues)
{
  struct Case {
    int N;
    double X, J, Y;
  };
  const Case cases[] = {
      {0, 2., 0.45464871341284085, 0.20807341827357119},
      {1, 0.5, 0.16253703063606657, -4.4691813247698969},
      {5, 2., 0.0026351697702441173, -18.591445311190986},
      {20, 10., 2.3083719613194687e-6, -1211.2106053526033},
      {20, 0.5, 7.2515880810153971e-32, -6.7288761838234723e+29},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.N);
    double j[2], y[2];
    ASSERT_EQ(BesselSphericalJn(c.N, 2, c.X, j), 0);
    ASSERT_EQ(BesselSphericalYn(c.N, 2, c.X, y), 0);
    EXPECT_NEAR(j[0], c.J, 1e-13 * std::fabs(c.J));
    EXPECT_NEAR(y[0], c.Y, 1e-13 * std::fabs(c.Y));
    EXPECT_NEAR(BesselSphericalJnOneOrder(c.N, c.X), c.J, 1e-13 * std::fabs(c.J));
    EXPECT_NEAR(BesselSphericalYnOneOrder(c.N, c.X), c.Y, 1e-13 * std::fabs(c.Y));
    EXPECT_NEAR(BesselAltSphericalJnOneOrder(c.N, c.X), c.X * c.J, 1e-13 * std::fabs(c.X * c.J));
    EXPECT_NEAR(BesselAltSphericalYnOneOrder(c.N, c.X), c.X * c.Y, 1e-13 * std::fabs(c.X * c.Y));
  }
  EXPECT_NEAR(BesselAltSphericalJnOneOrder(5, 2.), 0.0052703395404882347, 1e-13 * 0.00527);
  EXPECT_NEAR(BesselAltSphericalYnOneOrder(5, 2.), -37.182890622381971, 1e-13 * 37.18);
}

// The ordinary functions at 0, and the limits of the spherical forms there.
TEST(BesselInterface, ZeroArgument)
{
  double out[3] = {7., 7., 7.};
  EXPECT_EQ(BesselJn(0., 3, 0., out), 0);
  EXPECT_EQ(out[0], 1.);
  EXPECT_EQ(out[1], 0.);
  EXPECT_EQ(out[2], 0.);
  double j[3] = {7., 7., 7.}, psi[3] = {7., 7., 7.};
  EXPECT_EQ(BesselSphericalJn(0., 3, 0., j), 0);
  EXPECT_EQ(BesselAltSphericalJn(0., 3, 0., psi), 0);
  for(int k = 0; k < 3; k++) {
    EXPECT_EQ(j[k], k == 0 ? 1. : 0.) << k;
    EXPECT_EQ(psi[k], 0.) << k;
  }
  EXPECT_EQ(BesselSphericalJnOneOrder(0, 0.), 1.);
  EXPECT_EQ(BesselSphericalJnOneOrder(4, 0.), 0.);
  EXPECT_EQ(BesselAltSphericalJnOneOrder(0, 0.), 0.);
}

// Captured console output (errors on stderr, information on stdout) of one statement.
template <class F> std::string output(F f)
{
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  const std::string out = testing::internal::GetCapturedStdout();
  return testing::internal::GetCapturedStderr() + out;
}

// BesselError alone: the text of each status.
TEST(BesselInterface, StatusTexts)
{
  struct Case {
    int Status;
    const char *Text;  // empty: nothing printed
    int Errors;
  };
  const Case cases[] = {
      {0, "", 0},
      {2, "", 0},
      {1, "Input error in Name", 1},
      {4, "Complete loss of significance in Name (argument or order too large)", 1},
      {5, "Failed to converge in Name", 1},
      {7, "Unknown Bessel status in Name (7)", 0},
      {-1, "Unknown Bessel status in Name (-1)", 0},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Status);
    const int errors = Msg.errorCount;
    int status = -99;
    const std::string text = output([&] { status = BesselError(c.Status, "Name"); });
    EXPECT_EQ(status, c.Status);
    EXPECT_EQ(Msg.errorCount, errors + c.Errors);
    if(c.Text[0]) {
      EXPECT_NE(text.find(c.Text), std::string::npos) << text;
    }
    else {
      EXPECT_EQ(text, "");
    }
  }
}

// The wrappers with exit-on-error off: status, and the first text names the inner wrapper.
TEST(BesselInterface, WrapperStatuses)
{
  struct Case {
    const char *Name;
    int (*Call)(double out[]);
    int Status;
    const char *First;
  };
  const Case cases[] = {
      {"spherical y at 0", [](double o[]) { return BesselSphericalYn(0., 2, 0., o); }, 1,
       "Input error in BesselYn"},
      {"riccati y at 0", [](double o[]) { return BesselAltSphericalYn(0., 2, 0., o); }, 1,
       "Input error in BesselYn"},
      {"y at 0", [](double o[]) { return BesselYn(0., 2, 0., o); }, 1, "Input error in BesselYn"},
      {"h at 0", [](double o[]) { return BesselHn(1, 0., 2, 0., o); }, 1, "Input error in BesselHn"},
      {"no order", [](double o[]) { return BesselSphericalJn(0., 0, 1., o); }, 1,
       "Input error in BesselJn"},
      {"negative count", [](double o[]) { return BesselJn(0., -3, 1., o); }, 1,
       "Input error in BesselJn"},
      {"order below -1/2", [](double o[]) { return BesselAltSphericalJn(-0.75, 1, 1., o); }, 1,
       "Input error in BesselJn"},
      {"kind 0", [](double o[]) { return BesselHn(0, 0., 2, 1., o); }, 1, "Input error in BesselHn"},
      {"kind 3", [](double o[]) { return BesselSphericalHn(3, 0., 2, 1., o); }, 1,
       "Input error in BesselHn"},
      {"beyond 2^30", [](double o[]) { return BesselJn(0., 1, 1.5 * 1073741824., o); }, 4,
       "Complete loss of significance in BesselJn (argument or order too large)"},
      {"overflow", [](double o[]) { return BesselSphericalYn(10., 1, 1e-300, o); }, 2, ""},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    double out[4] = {7., 7., 7., 7.};
    int status = -99;
    const std::string text = output([&] { status = c.Call(out); });
    EXPECT_EQ(status, c.Status);
    if(c.First[0]) {
      EXPECT_NE(text.substr(0, text.find('\n')).find(c.First), std::string::npos) << text;
    }
    else {
      EXPECT_EQ(text, "");
    }
    // Nothing computed: the caller's array is left alone.
    if(c.Status == 1 || c.Status == 4) {
      EXPECT_EQ(out[0], 7.);
    }
  }
  // With exit-on-error (a run), the first message ends it.
  Test_ExitOnError exitOnError;
  double out[2];
  try {
    BesselAltSphericalYn(0., 1, 0., out);
    ADD_FAILURE() << "no exit";
  }
  catch(const MsgExit &e) {
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.text, "Input error in BesselYn");
  }
}

// Values the library does not deliver give NaN from a shortcut, not a stale slot.
TEST(BesselInterface, ShortcutsWithoutValueGiveNaN)
{
  output([] {
    EXPECT_TRUE(std::isnan(BesselSphericalYnOneOrder(10, 1e-300)));
    EXPECT_TRUE(std::isnan(BesselAltSphericalYnOneOrder(10, 1e-300)));
    EXPECT_TRUE(std::isnan(BesselSphericalYnOneOrder(0, 0.)));
    EXPECT_TRUE(std::isnan(BesselAltSphericalYnOneOrder(1, 0.)));
    EXPECT_TRUE(std::isnan(BesselSphericalJnOneOrder(-1, 1.)));
  });
}

// Half machine accuracy: the value is given, the line once per process.
TEST(BesselInterface, AccuracyLossReportedOnce)
{
  double out[1];
  const std::string first = output([&] { EXPECT_EQ(BesselJn(0., 1, 40000., out), 3); });
  EXPECT_NEAR(out[0], 0.0035801470361133655, 1e-9);
  EXPECT_NE(first.find("Half machine accuracy lost in BesselJn (large argument or order)"),
            std::string::npos)
      << first;
  EXPECT_EQ(first.find("BesselSphericalJn"), std::string::npos);
  const std::string second = output([&] { EXPECT_EQ(BesselSphericalJn(0., 1, 50000., out), 3); });
  EXPECT_EQ(second, "");
  EXPECT_NEAR(out[0], std::sin(50000.) / 50000., 1e-13);
}

}  // namespace

// tests/Numeric/EnergyHysteresis_test.cpp
// 1.* both minimisers against closed forms: the anhysteretic law for chi = 0, the pinned cell
//     below the pinning field and the shifted law above it, a strong field whose minimum lies
//     at the saturation clamp, a pinned cell keeping its state; 2.* the saturation clamp and a
//     start outside the ball; 3.* the functional: gradient against central differences of
//     omega, the two terms that vanish at J = 0 and J = Jp, the callbacks against the plain
//     formulas; 4.* the steepest descent's debug line and its warning past 100 iterations;
// 5.* results: only the type and components 0..2 of harmonic 0 written, the result in the
//     first argument's storage, a reused call record giving the same point.
#include "Numeric/EnergyHysteresis.h"
#include "assembly/BuiltinTestSupport.h"
#include "common/Message.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

const double Js = 1.6, A = 50.;
const char *const Rows[] = {"Update_Jk", "Update_Jk_sd"};

struct Vec3 {
  double x[3];
};

double norm(const double v[3]) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

std::vector<Value> arguments(Vec3 h, Vec3 J0, Vec3 Jp, double chi, double js = Js, double a = A)
{
  return {Test_Value(VECTOR, {h.x[0], h.x[1], h.x[2]}), Test_Value(VECTOR, {J0.x[0], J0.x[1], J0.x[2]}),
          Test_Value(VECTOR, {Jp.x[0], Jp.x[1], Jp.x[2]}), Test_Scalar(chi), Test_Scalar(js), Test_Scalar(a)};
}

// The minimiser of omega along h for a cell pinned at 0: Js tanh((|h| - chi)/a) h/|h| when
// |h| > chi, else 0.
Vec3 expected(Vec3 h, double chi)
{
  double n = norm(h.x), m = n > chi ? Js * tanh((n - chi) / A) : 0.;
  return {{m * h.x[0] / n, m * h.x[1] / n, m * h.x[2] / n}};
}

double distance(const Value &v, Vec3 e)
{
  double d[3] = {v.Val[0] - e.x[0], v.Val[1] - e.x[1], v.Val[2] - e.x[2]};
  return norm(d);
}

}  // namespace

// 1.* J0 = Jp = 0.  The steepest descent stops within a step tolerance and the conjugate
// gradient at |d omega| <= 0.01, so both are held to 1e-3 Js of the exact minimiser.
TEST(EnergyHysteresis, MinimisersAgainstClosedForms)
{
  struct Case {
    const char *Name;
    Vec3 h;
    double chi;
  };
  static const Case Cases[] = {
    {"1.anhysteretic", {{60., 30., 0.}}, 0.},
    {"1.pinned-below", {{20., 0., 0.}}, 30.},
    {"1.pinned-above", {{80., 0., 0.}}, 30.},
    // |h| / a = 13.4: the exact minimiser is within 1e-11 of Js, outside the clamped ball.
    {"1.saturated", {{600., -300., 100.}}, 0.},
  };
  for(const Case &c : Cases)
    for(const char *row : Rows) {
      SCOPED_TRACE(std::string(c.Name) + " " + row);
      Test_Call call(row);
      Value J = call(arguments(c.h, {{0., 0., 0.}}, {{0., 0., 0.}}, c.chi));
      Vec3 e = expected(c.h, c.chi);
      EXPECT_EQ(J.Type, VECTOR);
      EXPECT_LE(distance(J, e), 1e-3 * Js) << J.Val[0] << " " << J.Val[1] << " " << J.Val[2];
      EXPECT_LE(norm(J.Val), 0.9999 * Js * (1. + 1e-15));
      if(c.chi > norm(c.h.x)) {
        EXPECT_LE(norm(J.Val), 1e-12);
      }
    }
}

// 1.* The pinning term keeps memory: at J = Jp = J0, J is a minimum exactly when h lies within
// chi of the field hx that the anhysteretic term balances there; a field beyond moves J by the
// excess only.
TEST(EnergyHysteresis, PinnedCellKeepsItsState)
{
  const double chi = 30.;
  double j0 = Js * tanh((80. - chi) / A);  // the state that h = (80, 0, 0) leaves from 0
  double hx = A * atanh(j0 / Js);          // a atanh(|J|/Js) at that state
  for(const char *row : Rows) {
    SCOPED_TRACE(row);
    Test_Call call(row);
    // |(20, 10, 0)| = 22.4 < chi: pinned.
    Value stay = call(arguments({{hx + 20., 10., 0.}}, {{j0, 0., 0.}}, {{j0, 0., 0.}}, chi));
    EXPECT_LE(distance(stay, {{j0, 0., 0.}}), 1e-6 * Js);
    Value move = call(arguments({{hx + 60., 0., 0.}}, {{j0, 0., 0.}}, {{j0, 0., 0.}}, chi));
    // The new balance: a atanh(|J|/Js) = hx + 60 - chi along x.
    double j1 = Js * tanh((hx + 60. - chi) / A);
    EXPECT_LE(distance(move, {{j1, 0., 0.}}), 1e-3 * Js);
    EXPECT_GT(move.Val[0], j0 + 0.1 * (j1 - j0));
  }
}

// 2.* The clamp: inside stays (0), on the sphere counts as scaled by 1, outside is scaled onto
// the sphere along itself.
TEST(EnergyHysteresis, ClampToSaturation)
{
  struct Case {
    const char *Name;
    double v[3];
    int Scaled;
  };
  const double L = 0.9999 * Js;
  const Case Cases[] = {
    {"2.inside", {0.3, -0.4, 1.2}, 0},
    {"2.null", {0., 0., 0.}, 0},
    {"2.on-sphere", {0., -L, 0.}, 1},
    {"2.outside", {3., -4., 12.}, 1},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    double v[3] = {c.v[0], c.v[1], c.v[2]};
    EXPECT_EQ(ClampToSaturation(L, v), c.Scaled);
    double n = norm(c.v), f = c.Scaled ? L / n : 1.;
    for(int k = 0; k < 3; k++) EXPECT_NEAR(v[k], f * c.v[k], 1e-15 * L);
    if(c.Scaled) {
      EXPECT_NEAR(norm(v), L, 1e-15 * L);
    }
  }
}

// 2.* A start outside the ball: the steepest descent begins on the ball's surface. With a
// strong field along the start the minimum is there, so the result is the clamped start.
TEST(EnergyHysteresis, SteepestDescentClampsAnOutsideStart)
{
  Test_Call call("Update_Jk_sd");
  Value J = call(arguments({{0., 0., 2000.}}, {{0., 0., 5.}}, {{0., 0., 0.}}, 0.));
  EXPECT_DOUBLE_EQ(J.Val[2], 0.9999 * Js);
  EXPECT_EQ(J.Val[0], 0.);
  EXPECT_EQ(J.Val[1], 0.);
  // Against the field the descent leaves the surface and finds the anhysteretic point.
  Value back = call(arguments({{0., 0., -60.}}, {{0., 3., 4.}}, {{0., 0., 0.}}, 0.));
  EXPECT_LE(distance(back, expected({{0., 0., -60.}}, 0.)), 1e-3 * Js);
}

namespace {

struct Functional {
  double h[3], Jp[3], chi;
  double block[UPDATEJK_BLOCK_SIZE];
  Functional(const double H[3], const double JP[3], double Chi) : chi(Chi)
  {
    for(int k = 0; k < 3; k++) h[k] = H[k], Jp[k] = JP[k], block[k] = H[k], block[3 + k] = JP[k];
    block[6] = Chi, block[7] = Js, block[8] = A;
  }
  double omega(const double J[3])
  {
    gsl_vector_const_view v = gsl_vector_const_view_array(J, 3);
    return UpdateJk_Omega(&v.vector, block);
  }
  void gradient(const double J[3], double g[3])
  {
    gsl_vector_const_view v = gsl_vector_const_view_array(J, 3);
    gsl_vector_view w = gsl_vector_view_array(g, 3);
    UpdateJk_Gradient(&v.vector, block, &w.vector);
  }
};

// A point of the ball |J| <= 0.9 Js (uniform in each coordinate, rejected outside).
void randomPoint(std::mt19937 &rng, double J[3])
{
  std::uniform_real_distribution<double> u(-0.9 * Js, 0.9 * Js);
  do
    for(int k = 0; k < 3; k++) J[k] = u(rng);
  while(norm(J) > 0.9 * Js);
}

}  // namespace

// 3.* The gradient is the derivative of omega: central differences at random points at least
// 0.1 Js from J = 0 and from J = Jp, where omega is smooth.
TEST(EnergyHysteresis, GradientMatchesCentralDifferences)
{
  std::mt19937 rng(31102);
  std::uniform_real_distribution<double> field(-200., 200.), pin(0., 60.);
  for(int trial = 0; trial < 200; trial++) {
    double h[3] = {field(rng), field(rng), field(rng)}, Jp[3], J[3], d[3];
    randomPoint(rng, Jp);
    do {
      randomPoint(rng, J);
      for(int k = 0; k < 3; k++) d[k] = J[k] - Jp[k];
    } while(norm(J) < 0.1 * Js || norm(d) < 0.1 * Js);
    Functional f(h, Jp, pin(rng));
    double g[3];
    f.gradient(J, g);
    const double e = 1e-6;
    for(int k = 0; k < 3; k++) {
      double p[3] = {J[0], J[1], J[2]}, m[3] = {J[0], J[1], J[2]};
      p[k] += e, m[k] -= e;
      double fd = (f.omega(p) - f.omega(m)) / (2. * e);
      EXPECT_NEAR(g[k], fd, 1e-6 * (1. + fabs(g[k]))) << "trial " << trial << " component " << k;
    }
  }
}

// 3.* At J = 0 the anhysteretic term, at J = Jp the pinning term has no direction: each is
// left out, and the rest of the gradient is the formula's.
TEST(EnergyHysteresis, VanishingTermsAreLeftOut)
{
  const double h[3] = {40., -10., 25.}, chi = 30.;
  const double P[3] = {0.3, 0.5, -0.2};  // a pinned state away from 0
  double nP = norm(P), an = A * atanh(nP / Js) / nP;
  struct Case {
    const char *Name;
    double J[3], Jp[3];
    double g[3];  // the gradient that remains
  };
  const Case Cases[] = {
    {"3.J-zero", {0., 0., 0.}, {P[0], P[1], P[2]},
     {-h[0] - chi * P[0] / nP, -h[1] - chi * P[1] / nP, -h[2] - chi * P[2] / nP}},
    {"3.J-pinned", {P[0], P[1], P[2]}, {P[0], P[1], P[2]},
     {an * P[0] - h[0], an * P[1] - h[1], an * P[2] - h[2]}},
    {"3.both", {0., 0., 0.}, {0., 0., 0.}, {-h[0], -h[1], -h[2]}},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Functional f(h, c.Jp, chi);
    double g[3], gs[3];
    f.gradient(c.J, g);
    UpdateJkSd_Gradient(h, c.J, c.Jp, chi, Js, A, gs);
    for(int k = 0; k < 3; k++) {
      EXPECT_TRUE(std::isfinite(g[k]));
      EXPECT_NEAR(g[k], c.g[k], 1e-12 * (1. + fabs(c.g[k])));
      EXPECT_EQ(gs[k], g[k]);
    }
    EXPECT_TRUE(std::isfinite(f.omega(c.J)));
  }
}

// 3.* The callbacks evaluate the plain formulas at the clamped point; omega's anhysteretic
// term is the closed form of the law's energy, 0 at J = 0.
TEST(EnergyHysteresis, CallbacksEvaluateAtTheClampedPoint)
{
  const double h[3] = {10., 20., -30.}, Jp[3] = {0.1, 0., 0.2}, chi = 5.;
  Functional f(h, Jp, chi);
  const double outside[3] = {2., -1., 3.};
  double c[3] = {outside[0], outside[1], outside[2]};
  ClampToSaturation(0.9999 * Js, c);
  double g[3], gs[3];
  f.gradient(outside, g);
  UpdateJkSd_Gradient(h, c, Jp, chi, Js, A, gs);
  EXPECT_EQ(f.omega(outside), UpdateJkSd_Omega(h, c, Jp, chi, Js, A));
  for(int k = 0; k < 3; k++) EXPECT_EQ(g[k], gs[k]);
  EXPECT_TRUE(std::isfinite(f.omega(outside)));

  double both, gb[3];
  gsl_vector_const_view v = gsl_vector_const_view_array(outside, 3);
  gsl_vector_view w = gsl_vector_view_array(gb, 3);
  UpdateJk_OmegaAndGradient(&v.vector, f.block, &both, &w.vector);
  EXPECT_EQ(both, f.omega(outside));
  for(int k = 0; k < 3; k++) EXPECT_EQ(gb[k], g[k]);

  // x = 0.6: Js a (x atanh x + 0.5 ln(1 - x^2)) with atanh 0.6 = ln 2, ln(0.64).
  const double zero[3] = {0., 0., 0.}, J[3] = {0.6 * Js, 0., 0.};
  double law = Js * A * (0.6 * log(2.) + 0.5 * log(0.64));
  EXPECT_NEAR(UpdateJkSd_Omega(zero, J, J, 0., Js, A), law, 1e-13 * fabs(law));
  EXPECT_EQ(UpdateJkSd_Omega(zero, zero, zero, 7., Js, A), 0.);
}

// 4.* At verbosity 99 the descent prints its iteration count, omega and gradient at the point it
// returns; a start that already meets the step test returns at iteration 0.
TEST(EnergyHysteresis, SteepestDescentDebugLine)
{
  struct Case {
    const char *Name;
    Vec3 h;
    bool AtRest;  // start at the anhysteretic point, where the gradient is 0 up to rounding
  };
  const Case Cases[] = {{"4.descent", {{60., 30., 0.}}, false}, {"4.at-rest", {{20., 0., 0.}}, true}};
  const double chi = 0.;
  int saved = Msg.verbosity;
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_Call call("Update_Jk_sd");
    Vec3 start = c.AtRest ? expected(c.h, 0.) : Vec3{{0., 0., 0.}};
    Msg.verbosity = 99;
    testing::internal::CaptureStdout();
    Value J = call(arguments(c.h, start, {{0., 0., 0.}}, chi));
    std::string out = testing::internal::GetCapturedStdout();
    Msg.verbosity = saved;

    double Jv[3] = {J.Val[0], J.Val[1], J.Val[2]}, zero[3] = {0., 0., 0.}, g[3];
    UpdateJkSd_Gradient(c.h.x, Jv, zero, chi, Js, A, g);
    char tail[200];
    snprintf(tail, sizeof(tail), " omega %.6e d_omega %.6e %.6e %.6e\n",
             UpdateJkSd_Omega(c.h.x, Jv, zero, chi, Js, A), g[0], g[1], g[2]);
    int iter = -1, used = 0;
    ASSERT_EQ(sscanf(out.c_str(), "Debug   : iter %d%n", &iter, &used), 1) << out;
    EXPECT_EQ(out.substr(used), tail) << out;
    if(c.AtRest)
      EXPECT_EQ(iter, 0);
    else
      EXPECT_GT(iter, 0);
  }
  // Below 99 the line is not printed.
  Test_Call call("Update_Jk_sd");
  Msg.verbosity = 98;
  testing::internal::CaptureStdout();
  call(arguments({{60., 30., 0.}}, {{0., 0., 0.}}, {{0., 0., 0.}}, 0.));
  std::string quiet = testing::internal::GetCapturedStdout();
  Msg.verbosity = saved;
  EXPECT_EQ(quiet.find("Debug"), std::string::npos) << quiet;
}

// 5.* Only the type and harmonic 0's three components are written, also with two harmonics;
// the result may be the storage of the first argument (h), read before it is overwritten.
TEST(EnergyHysteresis, WritesOnlyItsComponents)
{
  Test_Harmonics two(2);
  for(const char *row : Rows) {
    SCOPED_TRACE(row);
    Test_Call call(row);
    std::vector<Value> args = arguments({{60., 30., 0.}}, {{0.1, 0., 0.}}, {{0., 0., 0.}}, 10.);
    Value J = call(args);
    EXPECT_EQ(J.Type, VECTOR);
    for(int k = 3; k < 2 * MAX_DIM; k++) EXPECT_EQ(J.Val[k], 777.) << "slot " << k;

    Test_Call aliased(row);
    aliased.Call.Fct(&aliased.Call, args.data(), &args[0]);
    for(int k = 0; k < 3; k++) EXPECT_EQ(args[0].Val[k], J.Val[k]) << k;
    for(int k = 3; k < 2 * MAX_DIM; k++) EXPECT_EQ(args[0].Val[k], 777.) << "slot " << k;
  }
}

// 5.* A call record reused with other arguments in between gives the point of a fresh record:
// the kept minimiser restarts from the new start point and field.
TEST(EnergyHysteresis, ReusedCallRecordRestartsCleanly)
{
  std::vector<Value> first = arguments({{600., -300., 100.}}, {{0., 0., 0.}}, {{0., 0., 0.}}, 0.);
  std::vector<Value> other = arguments({{-40., 70., 20.}}, {{0.5, 0., 0.}}, {{0.2, 0.1, 0.}}, 20.);
  for(const char *row : Rows) {
    SCOPED_TRACE(row);
    Test_Call fresh(row), reused(row);
    Value a = reused(first);
    Value b = reused(other);
    Value c = reused(first);
    Value d = fresh(other);
    for(int k = 0; k < 3; k++) {
      EXPECT_EQ(a.Val[k], c.Val[k]) << k;
      EXPECT_EQ(b.Val[k], d.Val[k]) << k;
    }
    EXPECT_NE(a.Val[0], b.Val[0]);
  }
}

// 4.* A soft law (a = 500) takes the descent past 100 iterations: it warns on each later one
// and still returns the minimiser.
TEST(EnergyHysteresis, SteepestDescentOnlyWarns)
{
  const double a = 500., chi = 10.;
  const Vec3 h = {{60., 30., 0.}};
  Test_Call call("Update_Jk_sd");
  int saved = Msg.verbosity;
  Msg.verbosity = 1;
  testing::internal::CaptureStdout();
  Value J = call(arguments(h, {{0., 0., 0.}}, {{0., 0., 0.}}, chi, Js, a));
  std::string out = testing::internal::GetCapturedStdout();
  Msg.verbosity = saved;
  const std::string text = "Warning : Too many iterations to find the minimum of omega: min_omega ";
  size_t at = out.find(text);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_NE(out.find(", omega-TOL/10 ", at), std::string::npos) << out;
  double n = norm(h.x), m = Js * tanh((n - chi) / a);
  EXPECT_LE(distance(J, {{m * h.x[0] / n, m * h.x[1] / n, 0.}}), 1e-3 * Js);
}

// 4.* Non-finite data end both minimisers (a NaN omega stops the descent instead of halving
// the step for ever) and report nothing.
TEST(EnergyHysteresis, NonFiniteArgumentsEnd)
{
  const double inf = HUGE_VAL, nan = std::nan("");
  struct Case {
    const char *Name;
    Vec3 h, J0;
    double chi, js;
  };
  const Case Cases[] = {
    {"4.nan-field", {{nan, 0., 0.}}, {{0., 0., 0.}}, 0., Js},
    {"4.infinite-field", {{inf, 0., 0.}}, {{1., 0., 0.}}, 0., Js},
    {"4.infinite-start", {{60., 30., 0.}}, {{inf, 0., 0.}}, 10., Js},
    {"4.infinite-pinning", {{60., 30., 0.}}, {{0.5, 0., 0.}}, inf, Js},
    {"4.null-saturation", {{60., 30., 0.}}, {{0.5, 0., 0.}}, 0., 0.},
  };
  for(const Case &c : Cases)
    for(const char *row : Rows) {
      SCOPED_TRACE(std::string(c.Name) + " " + row);
      Test_Call call(row);
      EXPECT_EQ(call.Error(arguments(c.h, c.J0, {{0., 0., 0.}}, c.chi, c.js)), "");
    }
}

// tests/post/Adaptation_test.cpp
// The one-dimensional minimiser, its bracket and the three adaptation methods, against closed
// forms of the duals (orders 1 and dimension 2 unless said).
// 1.* Min1D_Bracket: f(b) below f(a) and f(c), b inside, for minima right, left, far away
//     and off polynomial; MIN1D then finds the minimum to its tolerance; a bracket narrower
//     than the tolerance gives its lower end after one evaluation; no convergence and a
//     bracket with a NaN end are the error; a flat function returns the inner point;
// 2.* the objectives against their closed forms: P1 -sum (1 + log(2 L_i lambda e_i^2)) /
//     (2 L_i) + E0^2 lambda with L_i = log(h_i / hs) (sizes 0 left out, errors 0 at 1e-12);
//     H1 -2 sum e sqrt(lambda) + E0^2 lambda and, for any order and dimension,
//     -sum (1 + d / 2p) s^(d / (2p + d)) + E0^2 lambda; H2 -2 sum e sqrt(lambda) + E0 lambda;
// 3.* the methods: H1 factors sqrt(e_i sum e) / E0 (0.5 for an error of 0), sizes h sqrt2 / c
//     and the predicted error E0; H2 factors sqrt(e_i E0 / sum e), sizes h / m and E0
//     elements, an error of 0 floored; P1 orders 1 - dp_i / 2 with lambda = sum 1 / (2 L_i)
//     / E0^2, the integer prediction clamped to 1 .. 999 and the stored orders not; sizes 0
//     keep size and order; no usable size and an unknown method leave the arrays alone.
#include "PostTestSupport.h"
#include "Numeric/Min1D.h"
#include "post/Adaptation.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// --- 1. the minimiser ----------------------------------------------------------------------

static double square2(double x, void *) { return (x - 2) * (x - 2); }
static double squareMinus3(double x, void *) { return (x + 3) * (x + 3); }
static double square1000(double x, void *) { return (x - 1000) * (x - 1000); }
static double quartic3(double x, void *) { return pow(x - 3, 4); }
static double exponentials(double x, void *) { return exp(x) + exp(-2 * x); }
static double cosine(double x, void *) { return cos(x); }
static double flat(double, void *) { return 5.; }
static double nanLeft(double x, void *) { return x < 0 ? NAN : (x - 2) * (x - 2); }

// Counts its evaluations and keeps the last point.
struct Counted {
  int Calls = 0;
  double Last = NAN;
};
static double countedSquare(double x, void *Data)
{
  Counted *c = (Counted *)Data;
  c->Calls++;
  c->Last = x;
  return (x - 2) * (x - 2);
}

struct BracketCase {
  const char *Name;
  Min1D_Function F;
  double a, b, XMin;
};
static const BracketCase BracketCases[] = {
    {"1.right", square2, 0., 1., 2.},
    {"1.given-uphill", square2, 1., 0., 2.},
    {"1.left", squareMinus3, 0., 1., -3.},
    {"1.far-beyond-the-parabola-limit", square1000, 0., 1., 1000.},
    {"1.quartic", quartic3, 0., 0.5, 3.},
    {"1.exponentials", exponentials, 0., 0.01, log(2.) / 3.},
    {"1.cosine", cosine, 0., 0.1, M_PI},
    {"1.small-first-step", square2, 0., 1e-6, 2.},
};

TEST(Min1D, BracketEnclosesAndBrentFinds)
{
  const double tol = 1e-4;
  for(const BracketCase &k : BracketCases) {
    SCOPED_TRACE(k.Name);
    double a = k.a, b = k.b, c;
    Min1D_Bracket(&a, &b, &c, k.F, nullptr);
    double fa = k.F(a, nullptr), fb = k.F(b, nullptr), fc = k.F(c, nullptr);
    EXPECT_LT(fb, fa);
    EXPECT_LT(fb, fc);
    EXPECT_GT((b - a) * (c - b), 0.);  // b strictly between a and c
    int errors = Msg.errorCount;
    double x, f = MIN1D(a, b, c, k.F, nullptr, tol, &x);
    EXPECT_EQ(Msg.errorCount, errors);
    // the final interval holds the minimum and is below tol (absolute plus relative)
    EXPECT_LE(fabs(x - k.XMin), tol * (1 + fabs(k.XMin)));
    EXPECT_EQ(f, k.F(x, nullptr));
  }
}

TEST(Min1D, NarrowBracketReturnsItsLowerEnd)
{
  Counted c;
  double x, f = MIN1D(1.5, 1.50003, 1.50005, countedSquare, &c, 1e-4, &x);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(f, 0.25);
  EXPECT_EQ(c.Calls, 1);
  EXPECT_EQ(c.Last, 1.5);
}

TEST(Min1D, FailuresAreErrors)
{
  // No convergence in 100 iterations: the tolerance is below what doubles resolve.
  double x = NAN;
  std::string text = errorText([&] { MIN1D(1., 2.1, 3., square2, nullptr, 1e-300, &x); });
  EXPECT_EQ(text.rfind("MIN1D not converged: f(", 0), 0u) << text;
  EXPECT_NEAR(x, 2., 1e-6);  // the point reached is still given
  char expected[64];
  snprintf(expected, sizeof expected, "MIN1D not converged: f(%g) = %g", x, square2(x, nullptr));
  EXPECT_EQ(text, expected);

  // A bracket whose end is not a number encloses nothing.
  text = errorText([&] { MIN1D(-1., 1., 3., nanLeft, nullptr, 1e-4, &x); });
  EXPECT_EQ(text, "MIN1D not converged: f(1) = 1");
  EXPECT_EQ(x, 1.);

  // A flat function: the inner point, no message.
  double a = 0., b = 1., c;
  Min1D_Bracket(&a, &b, &c, flat, nullptr);
  double f = 0.;
  text = errorText([&] { f = MIN1D(a, b, c, flat, nullptr, 1e-4, &x); });
  EXPECT_EQ(text, "");
  EXPECT_EQ(x, b);
  EXPECT_EQ(f, 5.);
}

// --- 2. the objectives ---------------------------------------------------------------------

// Arrays 1 .. N as the methods take them (entry 0 unused).
struct Arrays {
  std::vector<double> e, h, p;
  Arrays(std::vector<double> E, std::vector<double> H, std::vector<double> P)
  {
    e = {0.}, h = {0.}, p = {0.};
    e.insert(e.end(), E.begin(), E.end());
    h.insert(h.end(), H.begin(), H.end());
    p.insert(p.end(), P.begin(), P.end());
  }
  int N() const { return (int)e.size() - 1; }
  AdaptState state(int d, double E0, double hs) const { return {N(), d, E0, hs, e.data(), h.data(), p.data()}; }
};

TEST(Adaptation, ObjectivesAgainstClosedForms)
{
  const double lambdas[] = {1e-6, 0.3, 7., 2e4};
  // P1: mixed sizes around hs = 0.25 (one element of size 0), an error of 0.
  Arrays P({0.1, 0.02, 0., 0.5, 0.3}, {0.5, 1., 2., 0., 0.7}, {1, 1, 1, 1, 1});
  AdaptState s = P.state(2, 0.05, 0.25);
  for(double l : lambdas) {
    SCOPED_TRACE(l);
    double G = 0.05 * 0.05 * l;
    for(int i = 1; i <= P.N(); i++) {
      if(P.h[i] == 0.) continue;
      double L = log(P.h[i] / 0.25), b = P.e[i] ? P.e[i] : 1e-12;
      G -= (1 + log(2 * L * l * b * b)) / (2 * L);
    }
    EXPECT_NEAR(Adapt_ObjectiveP1(l, &s), G, 1e-11 * fabs(G));
  }

  // H1 and H2 with orders 1 in two dimensions, one error of 0.
  Arrays H({0.1, 0.02, 0., 0.5}, {1, 1, 1, 1}, {1, 1, 1, 1});
  double sum = 0.62;
  AdaptState h1 = H.state(2, 0.05, 0.), h2 = H.state(2, 40., 0.);
  for(double l : lambdas) {
    SCOPED_TRACE(l);
    double G1 = -2 * sum * sqrt(l) + 0.05 * 0.05 * l;
    EXPECT_NEAR(Adapt_ObjectiveH1(l, &h1), G1, 1e-12 * fabs(G1) + 1e-15);
    // H2 counts the error of 0 as 1e-12
    double G2 = -2 * (sum + 1e-12) * sqrt(l) + 40. * l;
    EXPECT_NEAR(Adapt_ObjectiveH2(l, &h2), G2, 1e-12 * fabs(G2) + 1e-15);
  }

  // H1 for other orders and three dimensions.
  Arrays Q({0.1, 0.3, 0.05}, {1, 1, 1}, {2, 3, 1});
  AdaptState q = Q.state(3, 0.05, 0.);
  for(double l : lambdas) {
    SCOPED_TRACE(l);
    double G = 0.05 * 0.05 * l;
    for(int i = 1; i <= Q.N(); i++) {
      double p = Q.p[i], s3 = 2 * l * Q.e[i] * Q.e[i] * p / 3;
      G -= (1 + 3 / (2 * p)) * pow(s3, 3 / (2 * p + 3));
    }
    EXPECT_NEAR(Adapt_ObjectiveH1(l, &q), G, 1e-12 * fabs(G));
  }
}

// --- 3. the methods ------------------------------------------------------------------------

// The numbers of the info line that starts with Head, from what F prints.
template <class F> std::vector<double> infoNumbers(const std::string &Head, F f)
{
  testing::internal::CaptureStdout();
  f();
  std::string out = testing::internal::GetCapturedStdout();
  std::vector<double> n;
  size_t at = out.find(Head);
  if(at == std::string::npos) return n;
  const char *c = out.c_str() + at + Head.size();
  while(*c && *c != '\n' && *c != '(') {
    char *end;
    double v = strtod(c, &end);
    if(end == c) c++;
    else n.push_back(v), c = end;
  }
  return n;
}

TEST(Adaptation, H1FactorsSizesAndPrediction)
{
  const double E0 = 0.05;
  Arrays A({0.1, 0.02, 0., 0.5}, {0.3, 0.2, 0.4, 0.1}, {1, 1, 1, 1});
  Arrays before = A;
  double sum = 0.62, F = 0.;
  std::vector<double> info = infoNumbers("H-Refinement 1, Error ", [&] {
    F = Adapt_Refinement(A.N(), ADAPT_H1, 2, A.e.data(), A.h.data(), A.p.data(), E0);
  });
  double error = 0., cmin = 1e300, cmax = 0.;
  for(int i = 1; i <= A.N(); i++) {
    SCOPED_TRACE(i);
    double c = A.e[i] ? sqrt(A.e[i] * sum) / E0 : 0.5;
    EXPECT_NEAR(A.p[i], c, 1e-4 * c);  // the factor takes the order's place
    EXPECT_NEAR(A.h[i], before.h[i] * sqrt(2.) / A.p[i], 1e-15);
    error += A.e[i] * A.e[i] / (A.p[i] * A.p[i]);
    cmin = std::min(cmin, A.p[i]), cmax = std::max(cmax, A.p[i]);
  }
  EXPECT_NEAR(sqrt(error), E0, 1e-4 * E0);
  // the dual's optimum: F = -sum^2 / E0^2
  EXPECT_NEAR(F, sum * sum / (E0 * E0), 1e-8 * F);
  ASSERT_EQ(info.size(), 5u);
  EXPECT_EQ(info[0], E0);
  EXPECT_NEAR(info[1], E0, 1e-4 * E0);
  EXPECT_NEAR(info[2], F, 1e-5 * F);  // -(objective minimum)
  EXPECT_NEAR(info[3], cmin, 1e-5 * cmin);
  EXPECT_NEAR(info[4], cmax, 1e-5 * cmax);
}

TEST(Adaptation, H2FactorsSizesAndCount)
{
  const double E0 = 40.;
  // errors large enough for a multiplier well above the minimiser's absolute tolerance
  Arrays A({10., 2., 50., 0.}, {0.3, 0.2, 0.4, 0.1}, {1, 1, 1, 1});
  Arrays before = A;
  double sum = 62. + 1e-12, F = 0.;
  std::vector<double> info = infoNumbers("H-Refinement 2, Elements ", [&] {
    F = Adapt_Refinement(A.N(), ADAPT_H2, 2, A.e.data(), A.h.data(), A.p.data(), E0);
  });
  double count = 0.;
  for(int i = 1; i <= A.N(); i++) {
    SCOPED_TRACE(i);
    double e = A.e[i] ? A.e[i] : 1e-12, m = sqrt(e * E0 / sum);
    EXPECT_TRUE(std::isfinite(A.h[i]));
    EXPECT_NEAR(before.h[i] / A.h[i], m, 1e-4 * m);
    EXPECT_EQ(A.p[i], 1.);  // orders untouched
    count += pow(before.h[i] / A.h[i], 2);
  }
  EXPECT_NEAR(count, E0, 1e-4 * E0);
  EXPECT_NEAR(F, sum * sum / E0, 1e-8 * F);  // F = -sum^2 / E0
  ASSERT_EQ(info.size(), 5u);
  EXPECT_EQ(info[0], E0);
  EXPECT_NEAR(info[1], E0, 1e-4 * E0);
  EXPECT_NEAR(info[2], 100 * sqrt(F), 1e-5 * 100 * sqrt(F));
}

struct P1Case {
  const char *Name;
  std::vector<double> e, h, p;
  double E0;
};

// P1 on arrays: lambda = sum 1 / (2 L_i) / E0^2 over the elements of size above 0, orders
// p_i - dp_i / 2 with dp_i = -log(2 L_i lambda e_i^2) / L_i, the objective's minimum
// sum (-1 - log(2 L_i lambda e_i^2)) / (2 L_i) + E0^2 lambda; the predictions
// sqrt(sum r^dp e^2) = E0 (from the orders returned) and sqrt(sum r^(2 (p - k)) e^2) with k
// clamped.
TEST(Adaptation, P1OrdersAndPredictions)
{
  const P1Case cases[] = {
      {"3.congruent-up", {0.01, 0.01, 0.01, 0.01}, {1, 1, 1, 1}, {1, 1, 1, 1}, 0.01},
      {"3.congruent-below-1", {0.01, 0.01, 0.01, 0.01}, {1, 1, 1, 1}, {1, 1, 1, 1}, 0.32},
      {"3.above-999", {0.01, 0.01, 0.01, 0.01}, {1, 1, 1, 1}, {1000, 1000, 1000, 1000}, 0.02},
      {"3.mixed-sizes-and-errors", {0.01, 0.03, 0.002, 0.}, {1, 2, 3, 1.5}, {1, 2, 1, 1}, 0.01},
      {"3.size-0-kept", {0.01, 0.5, 0.01, 0.01}, {1, 0, 1, 1}, {1, 7, 1, 1}, 0.01},
  };
  for(const P1Case &k : cases) {
    SCOPED_TRACE(k.Name);
    Arrays A(k.e, k.h, k.p), before = A;
    double hs = 1e300, F = 0.;
    for(int i = 1; i <= A.N(); i++)
      if(A.h[i] > 0) hs = std::min(hs, A.h[i] / 2);
    std::vector<double> info = infoNumbers("P-Refinement, Error ", [&] {
      F = Adapt_Refinement(A.N(), ADAPT_P1, 2, A.e.data(), A.h.data(), A.p.data(), k.E0);
    });
    double lambda = 0.;
    for(int i = 1; i <= A.N(); i++)
      if(before.h[i] > 0) lambda += 1 / (2 * log(before.h[i] / hs) * k.E0 * k.E0);
    double real = 0., integer = 0., G = k.E0 * k.E0 * lambda;
    for(int i = 1; i <= A.N(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(A.h[i], before.h[i]);  // sizes stay
      if(before.h[i] == 0.) {
        EXPECT_EQ(A.p[i], before.p[i]);
        continue;
      }
      double L = log(before.h[i] / hs), b = before.e[i] ? before.e[i] : 1e-12;
      double dp = -log(2 * L * lambda * b * b) / L, order = before.p[i] - dp / 2;
      EXPECT_TRUE(std::isfinite(A.p[i]));
      EXPECT_NEAR(A.p[i], order, 1e-4 * std::max(1., fabs(order)));
      int kk = (int)std::max(1., std::min(999., floor(order + 0.99)));
      real += exp(L * 2 * (before.p[i] - A.p[i])) * b * b;
      integer += exp(L * 2 * (before.p[i] - kk)) * b * b;
      G -= (1 + log(2 * L * lambda * b * b)) / (2 * L);
    }
    EXPECT_NEAR(sqrt(real), k.E0, 1e-4 * k.E0);
    EXPECT_NEAR(F, fabs(G), 1e-8 * fabs(G) + 1e-12);
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(info[0], k.E0);
    EXPECT_NEAR(info[1], k.E0, 1e-4 * k.E0);
    EXPECT_NEAR(info[2], sqrt(integer), 1e-5 * sqrt(integer));
    EXPECT_NEAR(info[3], G, 1e-5 * fabs(G) + 1e-12);  // the signed minimum
  }
}

// The closed forms of the cases above that name the clamp: below 1 the order itself, above
// 999 the prediction with 999.
TEST(Adaptation, P1ClampsOnlyThePrediction)
{
  // four congruent elements, r = 2: dp = log(E0^2 / (4 e^2)) / log 2
  const double e = 0.01, E0 = 0.32;  // dp = 8, order -3
  Arrays A({e, e, e, e}, {1, 1, 1, 1}, {1, 1, 1, 1});
  std::vector<double> info = infoNumbers("P-Refinement, Error ", [&] {
    Adapt_Refinement(A.N(), ADAPT_P1, 2, A.e.data(), A.h.data(), A.p.data(), E0);
  });
  for(int i = 1; i <= 4; i++) EXPECT_NEAR(A.p[i], -3., 1e-4);
  ASSERT_EQ(info.size(), 4u);
  EXPECT_NEAR(info[2], 2 * e, 1e-7);  // k = 1: sqrt(4 e^2)

  Arrays B({e, e, e, e}, {1, 1, 1, 1}, {1000, 1000, 1000, 1000});
  info = infoNumbers("P-Refinement, Error ", [&] {
    Adapt_Refinement(B.N(), ADAPT_P1, 2, B.e.data(), B.h.data(), B.p.data(), 2 * e);  // dp = 0
  });
  for(int i = 1; i <= 4; i++) EXPECT_NEAR(B.p[i], 1000., 1e-4);
  ASSERT_EQ(info.size(), 4u);
  EXPECT_NEAR(info[2], 4 * e, 1e-7);  // k = 999: sqrt(4 r^2 e^2)
}

TEST(Adaptation, NothingToAdaptOrUnknownMethod)
{
  Arrays A({0.1, 0.2}, {0., 0.}, {1, 3});
  Arrays before = A;
  int errors = Msg.errorCount;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Adapt_Refinement(A.N(), ADAPT_P1, 2, A.e.data(), A.h.data(), A.p.data(), 0.01), 0.);
  std::string err = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Msg.errorCount, errors);
  EXPECT_NE(err.find("P-Refinement: no element of non-zero size (nothing adapted)"), std::string::npos) << err;
  EXPECT_EQ(A.h, before.h);
  EXPECT_EQ(A.p, before.p);

  Arrays B({0.1, 0.2}, {0.3, 0.4}, {1, 1});
  before = B;
  for(int type : {0, 2, 5}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(errorText([&] { Adapt_Refinement(B.N(), type, 2, B.e.data(), B.h.data(), B.p.data(), 0.01); }),
              "Unknown adaptation method");
    EXPECT_EQ(B.h, before.h);
    EXPECT_EQ(B.p, before.p);
  }
}

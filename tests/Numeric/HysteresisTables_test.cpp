// tests/Numeric/HysteresisTables_test.cpp
// 1.* Ducharne: a constant slope integrates exactly, rising and falling; slopes affine in b
//     or in h against the closed form of the 200 explicit steps, which shows the falling
//     branch read at (-h, -b); no change of b; the reluctivity with a zero component; dh/db
//     read on the branch of the change and at the border outside the table; a bad table;
// 2.* Vinch: the reluctivity at b = 0, nu |b| solving mu0 h + Js tanh(h/a) = |b| (the
//     Newton h), dnudb2 constant below |b| = 1, the text of a Newton that does not settle.
// Every result is a symmetric tensor or a vector whose other slots still hold 777.
#include "Numeric/JilesAtherton.h"
#include "assembly/BuiltinTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

static Value vec(double x, double y, double z) { return Test_Value(VECTOR, {x, y, z}); }

static void expectUntouchedFrom(const Value &v, int First)
{
  for(int k = First; k < NBR_MAX_HARMONIC * MAX_DIM; k++) EXPECT_EQ(v.Val[k], 777.) << "slot " << k;
}

// A 2 x 2 slope table over h in [H0, H1] and b in [B0, B1] with the corner slopes
// s(H0, B0), s(H1, B0), s(H0, B1), s(H1, B1); bilinear, so it holds any affine slope exactly.
static std::vector<double> table(double H0, double H1, double B0, double B1, double s00, double s10,
                                 double s01, double s11)
{
  return {2., 2., H0, H1, B0, B1, s00, s10, s01, s11};
}

// The 200 explicit steps of dh/db = p + q h + r b from (h0, b0) to b1 (q or r zero), the slope
// of each step taken at its start: the closed form of the scheme, not of the ODE.  Affine in
// b it sums the b of the step starts; affine in h it is a geometric sequence.
static double eulerAffine(double p, double q, double r, double h0, double b0, double b1)
{
  double step = (b1 - b0) / 200.;
  if(q == 0.) return h0 + step * (200. * p + r * (200. * b0 + 19900. * step));
  return (h0 + p / q) * std::pow(1. + q * step, 200.) - p / q;
}

// ---- 1. Ducharne ----

TEST(Ducharne, ConstantSlopeIntegratesExactlyBothWays)
{
  const double s = 523.;
  Test_Call h("h_Ducharne", table(-1e4, 1e4, -3., 3., s, s, s, s));
  Value r = h({vec(10., -40., 7.), vec(0.1, 1.2, -0.5), vec(1.3, -0.4, -0.5)});
  ASSERT_EQ(r.Type, VECTOR);
  EXPECT_NEAR(r.Val[0], 10. + s * 1.2, 1e-12 * 700.);    // rising
  EXPECT_NEAR(r.Val[1], -40. + s * -1.6, 1e-12 * 900.);  // falling
  EXPECT_EQ(r.Val[2], 7.);                               // x1 = x0 gives y0
  expectUntouchedFrom(r, 3);
}

TEST(Ducharne, FallingBranchReadsTheTableMirrored)
{
  // Slopes affine in b (then in h): the ascending read gives p + r b (p + q h), the mirrored
  // read of a falling b gives p - r b (p - q h).  The table stays inside its borders.
  const double p = 400., r = 150., q = 0.02;
  struct Case { const char *Name; std::vector<double> Table; double q, r; double h0, b0, b1; };
  const Case cases[] = {
    {"1.b-rising", table(-1e4, 1e4, -2., 2., p - 2 * r, p - 2 * r, p + 2 * r, p + 2 * r), 0., r, 5., 0.2, 1.2},
    {"1.b-falling", table(-1e4, 1e4, -2., 2., p - 2 * r, p - 2 * r, p + 2 * r, p + 2 * r), 0., -r, 5., 1.2, 0.2},
    {"1.b-falling-through-0", table(-1e4, 1e4, -2., 2., p - 2 * r, p - 2 * r, p + 2 * r, p + 2 * r), 0., -r, 5.,
     0.7, -0.9},
    {"1.h-rising", table(-1e4, 1e4, -2., 2., p - 1e4 * q, p + 1e4 * q, p - 1e4 * q, p + 1e4 * q), q, 0., -300., 0.1,
     1.5},
    {"1.h-falling", table(-1e4, 1e4, -2., 2., p - 1e4 * q, p + 1e4 * q, p - 1e4 * q, p + 1e4 * q), -q, 0., 300., 1.5,
     0.1},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    double expected = eulerAffine(p, c.q, c.r, c.h0, c.b0, c.b1);
    Value v = Test_Call("h_Ducharne", c.Table)({vec(c.h0, 0., 0.), vec(c.b0, 0., 0.), vec(c.b1, 0., 0.)});
    EXPECT_NEAR(v.Val[0], expected, 1e-12 * std::fabs(expected));
    EXPECT_EQ(v.Val[1], 0.);
    EXPECT_EQ(v.Val[2], 0.);
    // The other branch's read would end elsewhere.
    EXPECT_GT(std::fabs(v.Val[0] - eulerAffine(p, -c.q, -c.r, c.h0, c.b0, c.b1)), 1.);
  }
}

TEST(Ducharne, ReluctivityDividesByBAndTakesItsLimitAtZero)
{
  const double s = 250.;
  Test_Call nu("nu_Ducharne", table(-1e4, 1e4, -3., 3., s, s, s, s));
  Value r = nu({vec(1., 2., 3.), vec(0.5, 0.5, -0.2), vec(1., 0., -0.4)});
  ASSERT_EQ(r.Type, TENSOR_SYM);
  EXPECT_NEAR(r.Val[0], (1. + s * 0.5) / 1., 1e-12 * 126.);
  EXPECT_EQ(r.Val[3], 79.57747154568912);
  EXPECT_NEAR(r.Val[5], (3. + s * -0.2) / -0.4, 1e-12 * 120.);
  for(int e : {1, 2, 4}) EXPECT_EQ(r.Val[e], 0.);
  expectUntouchedFrom(r, 6);
}

TEST(Ducharne, DhdbReadsTheBranchOfTheChangeAndTheBorderOutside)
{
  // Slope 400 + 150 b + 0.02 h over h in [-1e4, 1e4], b in [-2, 2].
  auto slope = [](double h, double b) { return 400. + 150. * b + 0.02 * h; };
  Test_Call d("dhdb_Ducharne", table(-1e4, 1e4, -2., 2., slope(-1e4, -2.), slope(1e4, -2.), slope(-1e4, 2.),
                                     slope(1e4, 2.)));
  Value r = d({vec(100., -50., 3e4), vec(0.5, 0.8, 5.), vec(0.7, 0.8, 4.)});
  ASSERT_EQ(r.Type, TENSOR_SYM);
  EXPECT_NEAR(r.Val[0], slope(100., 0.5), 1e-12 * 500.);    // rising: at (h, b)
  EXPECT_NEAR(r.Val[3], slope(-50., 0.8), 1e-12 * 500.);    // no change counts as rising
  EXPECT_NEAR(r.Val[5], slope(-1e4, -2.), 1e-12 * 500.);    // falling, mirrored, clamped
  for(int e : {1, 2, 4}) EXPECT_EQ(r.Val[e], 0.);
  expectUntouchedFrom(r, 6);
}

TEST(Ducharne, BadTableReportsAndLeavesTheResult)
{
  for(const char *row : {"h_Ducharne", "nu_Ducharne", "dhdb_Ducharne"}) {
    SCOPED_TRACE(row);
    Test_Call call(row, {2., 2., 0., 1., 0., 1., 5., 5., 5.});
    Value r = Test_Value(99, {});
    std::vector<Value> A = {vec(1., 1., 1.), vec(1., 1., 1.), vec(2., 2., 2.)};
    EXPECT_EQ(Test_ErrorOf([&] { call.Call.Fct(&call.Call, A.data(), &r); }),
              "Bad size of input data (expected = 10 ; found = 9). List with format: x(NbrLines=2), "
              "y(NbrColumns=2), matrix(NbrLines*NbrColumns=4)");
    EXPECT_EQ(r.Type, 99);
    expectUntouchedFrom(r, 0);
  }
}

// ---- 2. Vinch ----

static const double Mu0 = 1.25663706144e-6;

TEST(Vinch, ReluctivityAtZeroIsTheInitialSlope)
{
  Value r = Test_Call("nu_Vinch")({vec(0., 0., 0.), Test_Scalar(1.6), Test_Scalar(50.)});
  ASSERT_EQ(r.Type, TENSOR_SYM);
  EXPECT_NEAR(r.Val[0], 31.24877286355922, 1e-13 * 31.25);
  EXPECT_NEAR(r.Val[0], 1. / (Mu0 * (1. + 1.6 / (50. * Mu0))), 1e-13 * 31.25);
  EXPECT_EQ(r.Val[3], r.Val[0]);
  EXPECT_EQ(r.Val[5], r.Val[0]);
  for(int e : {1, 2, 4}) EXPECT_EQ(r.Val[e], 0.);
  expectUntouchedFrom(r, 6);
}

TEST(Vinch, ReluctivityTimesBIsTheFieldOfTheLaw)
{
  // nu |b| = h with mu0 h + Js tanh(h/a) = |b|, whatever the direction of b.
  Test_Call nu("nu_Vinch");
  Value one = nu({vec(0.6, 0., -0.8), Test_Scalar(1.6), Test_Scalar(50.)});
  EXPECT_NEAR(one.Val[0] * 1., 36.6560645655185, 1e-12 * 36.66);
  struct Case { double b, Js, a; };
  const Case cases[] = {{1e-9, 1.6, 50.}, {1e-3, 1.6, 50.}, {0.5, 1.6, 50.}, {1., 1.6, 50.}, {1.59, 1.6, 50.},
                        {1.7, 1.6, 50.}, {2.5, 1.6, 50.}, {1.2, 2.0, 200.}, {0.3, 1.0, 10.}};
  for(const Case &c : cases) {
    SCOPED_TRACE(c.b);
    Value r = nu({vec(c.b / 3., 2. * c.b / 3., -2. * c.b / 3.), Test_Scalar(c.Js), Test_Scalar(c.a)});
    double h = r.Val[0] * c.b;
    EXPECT_NEAR(Mu0 * h + c.Js * std::tanh(h / c.a), c.b, 1e-9 * c.b);
    EXPECT_EQ(r.Val[3], r.Val[0]);
  }
}

TEST(Vinch, Dnudb2IsConstantBelowOne)
{
  Test_Call d("dnudb2_Vinch");
  for(double b : {0., 0.2, 0.999, 1.}) {
    SCOPED_TRACE(b);
    Value r = d({vec(0., b, 0.), Test_Scalar(1.6), Test_Scalar(50.)});
    ASSERT_EQ(r.Type, TENSOR_SYM);
    for(int e : {0, 3, 5}) EXPECT_NEAR(r.Val[e], 0.008332234402015819, 1e-13 * 0.00833);
    for(int e : {1, 2, 4}) EXPECT_EQ(r.Val[e], 0.);
    expectUntouchedFrom(r, 6);
  }
  // Above 1 it follows |b|: x = 2 in the same expression.
  double u = 2. / 50., t = std::tanh(u), dd = Mu0 * 2. + 1.6 * t;
  Value r = d({vec(0., 2., 0.), Test_Scalar(1.6), Test_Scalar(50.)});
  EXPECT_NEAR(r.Val[0], 1.6 * (t - u / (std::cosh(u) * std::cosh(u))) / (dd * dd), 1e-13);
}

TEST(Vinch, NewtonThatDoesNotSettleReportsItsLastField)
{
  // At |b| = 1e4 T the root lies near 8e9 A/m, where a double cannot place h closer than the
  // Newton step the rounding of b leaves: the iteration keeps moving by more than 1e-7.
  std::string text = Test_Call("nu_Vinch").Error({vec(1e4, 0., 0.), Test_Scalar(1.6), Test_Scalar(50.)});
  EXPECT_EQ(text.rfind("Newton did not converge: h = 79564", 0), 0u) << text;
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), " \n");
}

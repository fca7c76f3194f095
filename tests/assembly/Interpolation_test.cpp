// tests/assembly/Interpolation_test.cpp
// 1.* linear interpolation and its derivatives at and between knots, extrapolation above the
//     last knot, the message below the first;
// 2.* Akima interpolation against GSL's Akima spline over a grid, value and derivative;
// 3.* bilinear grids: exact on bilinear functions, clamped outside;
// 4.* entity index tables;
// 5.* every refused table (too few points, abscissas not increasing, grid sizes) on the first
//     call, and the cache kept from the first call on.
#include "ValueTestSupport.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/F_Interpolation.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>
#include <cmath>
#include <vector>

// Calls the interpolation functions directly on tables written in the tests, with no problem file
// in between. A Table owns the parameters, the call record that points at them and, through its
// destructor, the cache a function leaves in that record; at() returns the value of one call and
// error() its message. Since Call.Parameters points into P, a Table must not be copied, nor P
// resized, while the record is in use. The index tables also depend on the global
// Current.NumEntity, which their test sets before each call.
struct Table {
  std::vector<double> P;
  BuiltinFunctionCall Call = {};
  Table(BuiltinFunction f, std::vector<double> p, int NbrArguments = 1) : P(p)
  {
    Call.Fct = f;
    Call.NbrArguments = NbrArguments;
    Call.NbrParameters = (int)P.size();
    Call.Parameters = P.empty() ? nullptr : P.data();
  }
  ~Table() { Builtin_FreeCache(&Call); }
  Value at(double x, double y = 0.)
  {
    // Two scalars are passed even when NbrArguments is 1, so one helper serves both curves and
    // grids. The result starts with Type 99, so a call that returns without writing it can be
    // recognised.
    Value a[2] = {Test_Scalar(x, 0.), Test_Scalar(y, 0.)}, r = Test_Value(99, {});
    Call.Fct(&Call, a, &r);
    return r;
  }
  std::string error(double x = 0., double y = 0.)
  {
    return Test_ErrorOf([&] { at(x, y); });
  }
};

TEST(Interpolation, Linear)
{
  Test_Harmonics har(2);
  // Knots (0, 1), (1, 3) and (3, 4) give slopes 2 and 0.5. The knot x = 1 belongs to the segment
  // on its left, so its derivative is 2. Above 3 the last segment goes on: at x = 5 the value is 4
  // + 0.5 * 2 = 5.
  std::vector<double> p = {0., 1., 1., 3., 3., 4.};
  Table f(F_InterpolationLinear, p), d(F_dInterpolationLinear, p);
  struct Case {
    const char *Name;
    double x, value, slope;
  };
  static const Case cases[] = {
    {"1.first-knot", 0., 1., 2.},  {"1.between", 0.5, 2., 2.},     {"1.inner-knot-left-segment", 1., 3., 2.},
    {"1.second-segment", 2., 3.5, 0.5}, {"1.last-knot", 3., 4., 0.5}, {"1.extrapolated", 5., 5., 0.5},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Value v = f.at(c.x);
    EXPECT_DOUBLE_EQ(v.Val[0], c.value);
    EXPECT_EQ(v.Val[MAX_DIM], 0.);
    EXPECT_DOUBLE_EQ(d.at(c.x).Val[0], c.slope);
  }
  // The messages are compared whole; the two functions differ in the capital of "Interpolation".
  EXPECT_EQ(f.error(-0.5), "Bad argument for linear interpolation (-0.5 < 0)");
  EXPECT_EQ(d.error(-0.5), "Bad argument for linear Interpolation (-0.5 < 0)");

  // The derived table of dInterpolationLinear2 is b/h along the curve: constant for a line
  // through the origin.
  Table d2(F_dInterpolationLinear2, {0., 0., 1., 2.5, 2., 5., 4., 10.});
  for(double x : {0., 0.3, 1.7, 3., 6.}) EXPECT_DOUBLE_EQ(d2.at(x).Val[0], 2.5) << x;
}

TEST(Interpolation, AkimaAgainstGsl)
{
  Test_Harmonics har(1);
  const double x[] = {0., 0.5, 1.2, 2., 2.3, 3.5, 4., 5.1};
  const double y[] = {0., 0.8, 0.9, 0.1, -0.5, -0.2, 0.7, 1.5};
  const int n = 8;
  std::vector<double> p;
  for(int i = 0; i < n; i++) p.push_back(x[i]), p.push_back(y[i]);
  Table f(F_InterpolationAkima, p), d(F_dInterpolationAkima, p);
  gsl_interp *akima = gsl_interp_alloc(gsl_interp_akima, n);
  // The accelerator remembers the last interval found and serves both value and derivative. GSL
  // keeps no copy of x and y in the interpolation object, so the same arrays go into each
  // evaluation.
  gsl_interp_accel *acc = gsl_interp_accel_alloc();
  gsl_interp_init(akima, x, y, n);
  // The grid ends on the last knot, 5.1, because GSL reports a domain error beyond it;
  // extrapolation is therefore checked by hand below.
  for(int i = 0; i <= 200; i++) {
    double t = x[n - 1] * i / 200.;
    SCOPED_TRACE("2.x=" + std::to_string(t));
    EXPECT_NEAR(f.at(t).Val[0], gsl_interp_eval(akima, x, y, t, acc), 1e-12);
    EXPECT_NEAR(d.at(t).Val[0], gsl_interp_eval_deriv(akima, x, y, t, acc), 1e-11);
  }
  for(int i = 0; i < n; i++) EXPECT_NEAR(f.at(x[i]).Val[0], y[i], 1e-14);  // through the knots
  gsl_interp_accel_free(acc);
  gsl_interp_free(akima);
  // Above the last knot: the last segment's slope.
  double last = (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
  // 6.1 lies one unit above the last knot, so the value grows by exactly one slope, 0.8 / 1.1.
  EXPECT_NEAR(f.at(6.1).Val[0], y[n - 1] + last, 1e-14);
  EXPECT_NEAR(d.at(6.1).Val[0], last, 1e-14);
  EXPECT_EQ(f.error(-1.), "Bad argument for linear interpolation (-1 < 0)");
  // Akima reproduces a straight line exactly.
  Table line(F_InterpolationAkima, {0., 1., 1., 3., 2.5, 6., 3., 7.});
  // The knots lie on y = 1 + 2x, hence 1.8 at 0.4.
  EXPECT_DOUBLE_EQ(line.at(0.4).Val[0], 1.8);
}

TEST(Interpolation, Bilinear)
{
  Test_Harmonics har(2);
  // f = 1 + 2x - y + 0.5xy on x in {0, 1, 3}, y in {-1, 2}: reproduced exactly inside.
  auto fxy = [](double x, double y) { return 1 + 2 * x - y + 0.5 * x * y; };
  // The parameters start with the two sizes, then the 3 x values and the 2 y values; the loops
  // below append the 6 entries with x running fastest, 13 numbers in all. Swapping the loops would
  // keep the size valid but mix up the entries.
  std::vector<double> xs = {0, 1, 3}, ys = {-1, 2}, p = {3, 2, 0, 1, 3, -1, 2};
  for(double yv : ys)
    for(double xv : xs) p.push_back(fxy(xv, yv));  // entry (i, j) at i + 3 j
  Table b(F_InterpolationBilinear, p, 2);
  for(double xv : {0., 0.4, 1., 2.2, 3.})
    for(double yv : {-1., 0., 1.5, 2.}) EXPECT_NEAR(b.at(xv, yv).Val[0], fxy(xv, yv), 1e-14) << xv << " " << yv;
  EXPECT_NEAR(b.at(-5., 7.).Val[0], fxy(0., 2.), 1e-14);  // the nearest border point
  EXPECT_NEAR(b.at(9., 0.).Val[0], fxy(3., 0.), 1e-14);
  EXPECT_EQ(b.at(1., 1.).Val[MAX_DIM], 0.);
  // A vector as first argument must be refused although the second is a scalar.
  Value a[2] = {Test_Value(VECTOR, {1}), Test_Scalar(0.)}, r;
  EXPECT_EQ(Test_ErrorOf([&] { b.Call.Fct(&b.Call, a, &r); }), "Two Scalar arguments required!");
  // The same grid through the lookup the hysteresis models use.
  double v = 0.;
  EXPECT_EQ(BilinearLookup(BilinearTable_Init(&b.Call), 2., 0.5, &v), 0);
  EXPECT_NEAR(v, fxy(2., 0.5), 1e-14);
}

TEST(Interpolation, IndexTables)
{
  // NumEntity is global, so it is put back at the end. The checks in between are EXPECT and not
  // ASSERT, which would leave the test before that line.
  int saved = Current.NumEntity;
  Test_Harmonics har(1);
  Table s(F_ValueFromIndex, {3, 12, 1.5, 4, -2., 7.95, 8.});  // 7.95 + 0.1 truncates to 8
  // The row is chosen by the current entity and not by the argument, which stays 0 throughout. The
  // rows need not be sorted: 12 comes before 4.
  Current.NumEntity = 4;
  EXPECT_EQ(s.at(0.).Val[0], -2.);
  Current.NumEntity = 8;
  EXPECT_EQ(s.at(0.).Val[0], 8.);
  Current.NumEntity = 12;
  EXPECT_EQ(s.at(0.).Val[0], 1.5);
  Current.NumEntity = 5;
  EXPECT_EQ(s.error(), "Unknown Entity Index (5) in ValueFromIndex Table");
  // Each row holds an index and three components: entity 3 has (1, 2, 3) and entity 1 has (4, 5,
  // 6).
  Table v(F_VectorFromIndex, {2, 3, 1., 2., 3., 1, 4., 5., 6.});
  Current.NumEntity = 3;
  Value r = v.at(0.);
  EXPECT_EQ(r.Type, VECTOR);
  EXPECT_EQ(r.Val[2], 3.);
  Current.NumEntity = 2;
  EXPECT_EQ(v.error(), "Unknown Entity Index (2) in VectorFromIndex Table");
  // An empty table is no error here: it gives the zero vector for whatever entity is current.
  Table none(F_VectorFromIndex, {});
  r = none.at(0.);
  EXPECT_EQ(r.Type, VECTOR);
  EXPECT_EQ(r.Val[0] + r.Val[1] + r.Val[2], 0.);
  Current.NumEntity = saved;
}

TEST(Interpolation, RefusedTables)
{
  Test_Harmonics har(1);
  struct Case {
    const char *Name;
    BuiltinFunction Fct;
    std::vector<double> P;
    const char *Message;
  };
  // Each table breaks one rule. With sizes -2 and -2 the expected length 2 - 2 - 2 + 4 is 2, just
  // the number given, so the lower bound on the sizes has to catch it. For a NaN abscissa both
  // "greater" and "less or equal" are false, so the order check must ask for "greater" and refuse
  // otherwise. The derived table is in increasing order, but -2 + 1 = -1 fails its own condition.
  const Case cases[] = {
    {"5.no-point", F_InterpolationLinear, {},
     "Function 'InterpolationLinear' needs a table of at least 2 points {x0, y0, x1, y1, ...} (found 0 parameters)"},
    {"5.one-point", F_dInterpolationLinear, {1., 2.},
     "Function 'dInterpolationLinear' needs a table of at least 2 points {x0, y0, x1, y1, ...} (found 2 parameters)"},
    {"5.akima-two-points", F_InterpolationAkima, {0., 1., 1., 2.},
     "Function 'InterpolationAkima' needs a table of at least 3 points {x0, y0, x1, y1, ...} (found 4 parameters)"},
    {"5.repeated-x", F_InterpolationLinear, {0., 1., 1., 2., 1., 3.},
     "Function 'InterpolationLinear' needs strictly increasing abscissas (x2 = 1 after 1)"},
    {"5.decreasing-x", F_dInterpolationAkima, {0., 1., 2., 2., 1., 3.},
     "Function 'dInterpolationAkima' needs strictly increasing abscissas (x2 = 1 after 2)"},
    {"5.nan-x", F_InterpolationLinear, {0., 1., NAN, 2.},
     "Function 'InterpolationLinear' needs strictly increasing abscissas (x1 = nan after 0)"},
    {"5.derived-table", F_dInterpolationLinear2, {-2., 1., 1., 2.},
     "Function 'dInterpolationLinear2' needs x0 + x1 > 0 (found -1)"},
    {"5.bilinear-negative-sizes", F_InterpolationBilinear, {-2., -2.},
     "Bilinear table needs NbrLines >= 2 and NbrColumns >= 2 as its first two parameters"},
    {"5.bilinear-no-sizes", F_InterpolationBilinear, {2.},
     "Bilinear table needs NbrLines >= 2 and NbrColumns >= 2 as its first two parameters"},
    {"5.bilinear-size", F_InterpolationBilinear, {2., 2., 0., 1., 0., 1., 1., 2., 3.},
     "Bad size of input data (expected = 10 ; found = 9). List with format: x(NbrLines=2), y(NbrColumns=2), "
     "matrix(NbrLines*NbrColumns=4)"},
    {"5.bilinear-x-order", F_InterpolationBilinear, {2., 2., 1., 0., 0., 1., 1., 2., 3., 4.},
     "Bilinear table needs strictly increasing x values (x1 = 0 after 1)"},
    {"5.index-size", F_ValueFromIndex, {2., 1., 5.},
     "Bad size of ValueFromIndex table: {n, then n rows of 2 values} needs 5 parameters (found 3)"},
    {"5.vector-index-size", F_VectorFromIndex, {1., 1., 5.},
     "Bad size of VectorFromIndex table: {n, then n rows of 4 values} needs 5 parameters (found 3)"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Table t(c.Fct, c.P, c.Fct == F_InterpolationBilinear ? 2 : 1);
    // Type 99 must survive the refused call: neither this value nor the one inside at() may be
    // written.
    Value r = Test_Value(99, {});
    EXPECT_EQ(Test_ErrorOf([&] { r = t.at(0.5, 0.5); }), c.Message);
    EXPECT_EQ(r.Type, 99);
    EXPECT_EQ(t.Call.Cache, nullptr);  // nothing kept from a refused table
  }
  // A table is built once: a later change of the parameters is not seen.
  Table f(F_InterpolationLinear, {0., 0., 1., 1.});
  EXPECT_EQ(f.at(0.5).Val[0], 0.5);
  // P[3] is y1, and the call record still points at it. Reading the parameters again would give
  // 2.5 at 0.5 instead of 0.5.
  f.P[3] = 5.;
  EXPECT_EQ(f.at(0.5).Val[0], 0.5);
  Table j(F_InterpolationLinear, {1., 2., 3., 4., 5.});
  // The function stored in j is not called; the table only supplies a call record with five
  // parameters. The second call must return the same cache object.
  JilesParametersCache *c = JilesParameters_Init(&j.Call);
  EXPECT_EQ(c->NbrParameters, 5);
  EXPECT_EQ(c->Parameters[4], 5.);
  EXPECT_EQ(JilesParameters_Init(&j.Call), c);
}

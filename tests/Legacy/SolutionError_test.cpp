// tests/Legacy/SolutionError_test.cpp: the measures of a correction against a solution.
// 1.* Cal_SolutionError: zero cases, relative and absolute entries, the difference form;
// 2.* Cal_SolutionErrorRatio: the five norms against hand sums, empty vectors, bad input.
#include "LinAlgTest.h"
#include "Legacy/SolutionError.h"

#include <cmath>

struct ErrorCase {
  const char *Name;
  std::vector<double> dx, x;
  int Difference;
  double Expected;
};

TEST(Cal_SolutionError, Table)
{
  const ErrorCase cases[] = {
    {"1.zero-on-zero", {0., 0.}, {0., 0.}, 0, 0.},
    {"1.nonzero-on-zero", {1e-3, 0.}, {0., 0.}, 0, 1.},
    {"1.relative", {0.1, 0.4}, {1., 2.}, 0, (0.1 + 0.2) / 2},
    // x_1 far below the mean magnitude: its correction counts absolutely.
    {"1.tiny-entry-absolute", {0.5, 1e-3}, {1., 1e-20}, 0, (0.5 + 1e-3) / 2},
    {"1.difference", {1.5, 2.}, {1., 2.}, 1, 0.25},
    {"1.empty", {}, {}, 0, 0.},
  };
  for(const ErrorCase &c : cases) {
    SCOPED_TRACE(c.Name);
    LinAlg_Vector dx, x;
    Test_MakeVector(&dx, c.dx);
    Test_MakeVector(&x, c.x);
    double e = -1.;
    Cal_SolutionError(&dx, &x, c.Difference, &e);
    EXPECT_NEAR(e, c.Expected, 1e-15);
    LinAlg_DestroyVector(&dx);
    LinAlg_DestroyVector(&x);
  }
}

TEST(Cal_SolutionErrorRatio, Norms)
{
  // q = |dx| / (0.5 |x| + 1) = {1, 2, 1}
  LinAlg_Vector dx, x;
  Test_MakeVector(&dx, {2., -4., 1.});
  Test_MakeVector(&x, {2., 2., 0.});
  struct { int Norm; double Expected; } cases[] = {
    {NORM_LINF, 2.}, {NORM_L1, 4.}, {NORM_MEANL1, 4. / 3}, {NORM_L2, std::sqrt(6.)},
    {NORM_MEANL2, std::sqrt(2.)},
  };
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Norm);
    double r = -1.;
    Cal_SolutionErrorRatio(&dx, &x, 0.5, 1., c.Norm, &r);
    EXPECT_NEAR(r, c.Expected, 1e-14);
    // reltol 0 and abstol 1: the norm of dx itself.
    Cal_SolutionErrorRatio(&dx, &x, 0., 1., c.Norm, &r);
    double plain[] = {0, 4., 7., 7. / 3, std::sqrt(21.), std::sqrt(7.)};
    EXPECT_NEAR(r, plain[c.Norm], 1e-14);
  }
  LinAlg_DestroyVector(&dx);
  LinAlg_DestroyVector(&x);
}

TEST(Cal_SolutionErrorRatio, EmptyAndInvalid)
{
  LinAlg_Vector dx, x;
  Test_MakeVector(&dx, {});
  Test_MakeVector(&x, {});
  // An empty system is converged for every norm (the mean norms would divide 0 by 0).
  for(int norm = NORM_LINF; norm <= NORM_MEANL2; norm++) {
    double r = -1.;
    Cal_SolutionErrorRatio(&dx, &x, 1e-3, 1e-6, norm, &r);
    EXPECT_EQ(r, 0.) << norm;
  }
  double r = 7.;
  Test_Output o = Test_Capture([&] { Cal_SolutionErrorRatio(&dx, &x, 1e-3, 1e-6, 6, &r); });
  EXPECT_NE(o.err.find("Wrong error norm in Cal_SolutionErrorRatio"), std::string::npos);
  EXPECT_EQ(o.errors, 1);
  EXPECT_EQ(r, 7.);
  Msg.errorCount -= o.errors;
  LinAlg_DestroyVector(&dx);
  LinAlg_DestroyVector(&x);
  // A ratio that is not finite: a warning and NaN.
  Test_MakeVector(&dx, {1., NAN});
  Test_MakeVector(&x, {1., 1.});
  o = Test_Capture([&] { Cal_SolutionErrorRatio(&dx, &x, 1., 0., NORM_LINF, &r); });
  EXPECT_NE(o.out.find("No valid solution found (NaN or Inf)!"), std::string::npos);
  EXPECT_TRUE(std::isnan(r));
  LinAlg_DestroyVector(&dx);
  LinAlg_DestroyVector(&x);
}

// tests/Legacy/FourierTransform_test.cpp: the running Fourier transforms from the command line,
// on a lumped signal x(t) = A0 + B1 cos wt + C1 sin wt + B2 cos 2wt + B3 cos 3wt sampled at the
// N uniform steps of one period T (tests/data/Legacy/fourier/fourier.pro), against the
// discrete orthogonality of cos and sin over a period.
// 1.* FourierTransform: the entry of each frequency, the current solution, the destinations
//     that do not fit (in Kestrum-real, a destination of the source's size or with other keys);
// 2.* FourierTransformJ (Kestrum-real): the cosine and sine amplitudes, pulsation 0, one
//     solution per period, the sizes that do not fit, the Dofs of other keys; Kestrum's stop.
#include "ResultFileTestSupport.h"
#include "SolverRun.h"

#include <regex>

namespace {

const bool RealBuild = !strcmp(KESTRUM_ARITHMETIC, "Real");
const double F = 50., T = 1. / F, TWO_PI = 6.283185307179586;

std::string fixture() { return fixtureDir(std::string(KESTRUM_TEST_DATA) + "/Legacy/fourier"); }

// The problem text with a constant definition "Name = ...;" replaced.
void setConstant(const std::string &path, const std::string &name, const std::string &value)
{
  std::string text = readFile(path);
  std::regex r("\\b" + name + " = [^;]*;");
  text = std::regex_replace(text, r, name + " = " + value + ";", std::regex_constants::format_first_only);
  std::ofstream(path) << text;
}

struct Signal {
  double A0, B1, C1, B2, B3;
};

SolverRun runWith(const std::string &dir, const char *resolution, const Signal &x, int N, int NP = 1)
{
  std::string pro = dir + "/fourier.pro";
  char buf[64];
  const std::pair<const char *, double> constants[] = {{"A0", x.A0}, {"B1", x.B1}, {"C1", x.C1},
                                                       {"B2", x.B2}, {"B3", x.B3}};
  for(const auto &c : constants) {
    snprintf(buf, sizeof(buf), "%.17g", c.second);
    setConstant(pro, c.first, buf);
  }
  setConstant(pro, "N", std::to_string(N));
  setConstant(pro, "NP", std::to_string(NP));
  return runIn(dir, {"fourier.pro", "-msh", "one.msh", "-solve", resolution});
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// The values of a block of fourier.res are the same list in both builds: Kestrum writes re, im
// of each entry, Kestrum-real one number per entry with the pairs of a harmonic system
// consecutive.

// --- 1. FourierTransform ----------------------------------------------------------------------

// Over one period of N > 4 samples, sum_n x(t_n) (cos, -sin)(k w t_n) dt is (B_k, -C_k) T/2 for
// k = 1, 2, 3: no product of two of the harmonics aliases to a constant.
TEST(FourierTransform, EntriesOfEachFrequency)
{
  struct Case { const char *Name; Signal x; int N; };
  static const Case cases[] = {
    {"1.cosine", {0., 1., 0., 0., 0.}, 8},
    {"1.cosine-five-steps", {0., 1., 0., 0., 0.}, 5},
    {"1.sine", {0., 0., 1., 0., 0.}, 8},
    {"1.three-harmonics-and-mean", {0.5, 1., -0.25, 2., 3.}, 7},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixture();
    SolverRun r = runWith(dir, "Spectrum", c.x, c.N);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/fourier.res");
    // SaveSolution[H] (the current solution), then SaveSolutions[H] (the three frequencies).
    ASSERT_EQ(b.size(), 4u);
    const double B[3] = {c.x.B1, c.x.B2, c.x.B3}, C[3] = {c.x.C1, 0., 0.};
    for(int k = 0; k < 3; k++) {
      const Test_ResultBlock &s = b[k + 1];
      ASSERT_EQ(s.headerNumbers.size(), 4u);
      EXPECT_NEAR(s.time, TWO_PI * (k + 1) * F, 1e-12 * TWO_PI * (k + 1) * F) << k;
      EXPECT_EQ(s.imaginaryTime, 0.);
      EXPECT_EQ(s.step, k);
      ASSERT_EQ(s.values.size(), 2u) << k;
      EXPECT_NEAR(s.values[0], B[k] * T / 2, 1e-12 * T) << k;
      EXPECT_NEAR(s.values[1], -C[k] * T / 2, 1e-12 * T) << k;
    }
    // Three frequencies: the one at index 1 (2F) is current.
    EXPECT_EQ(b[0].values, b[2].values);
  }
}

// A real destination of the source's size: Kestrum keeps each complex sum in its one entry;
// Kestrum-real has no room for the sine part and refuses it rather than drop it.
TEST(FourierTransform, DestinationOfSourceSize)
{
  std::string dir = fixture();
  SolverRun r = runWith(dir, "SpectrumReal", {0., 1., 2., 0., 0.}, 8);
  if(RealBuild) {
    expectFailure(r, "Uncompatible System definitions for FourierTransform");
    EXPECT_FALSE(exists(dir + "/fourier.res"));
    return;
  }
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/fourier.res");
  ASSERT_EQ(b.size(), 3u);
  ASSERT_EQ(b[0].values.size(), 2u);
  EXPECT_NEAR(b[0].values[0], T / 2, 1e-12 * T);
  EXPECT_NEAR(b[0].values[1], -T, 1e-12 * T);
}

// Kestrum adds entry by entry; Kestrum-real pairs the Dofs by key, and a destination of the
// right size whose Dofs belong to another function space does not pair.
TEST(FourierTransform, DestinationWithOtherKeys)
{
  std::string dir = fixture();
  SolverRun r = runWith(dir, "SpectrumOther", {0., 1., 0., 0., 0.}, 8);
  if(RealBuild) {
    expectFailure(r, "Uncompatible System definitions for FourierTransform");
    return;
  }
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/fourier.res");
  ASSERT_EQ(b.size(), 3u);
  EXPECT_NEAR(b[0].values[0], T / 2, 1e-12 * T);
}

TEST(FourierTransform, DestinationOfAnotherSize)
{
  std::string dir = fixture();
  SolverRun r = runWith(dir, "SpectrumPair", {0., 1., 0., 0., 0.}, 8);
  expectFailure(r, "Uncompatible System definitions for FourierTransform");
  EXPECT_FALSE(exists(dir + "/fourier.res"));
}

// --- 2. FourierTransformJ ---------------------------------------------------------------------

// Over N >= 3 uniform steps, cos and sin of w t are orthogonal to 1 and to each other and have
// the norm N dt / 2: the normalised sums are b and -c (X = b - j c reads back as
// Re(X e^{jwt}) = b cos wt + c sin wt), the mean a drops out.
TEST(FourierTransformJ, RealBuildAmplitudes)
{
  if(!RealBuild) GTEST_SKIP() << "Kestrum-real only";
  struct Case { const char *Name; Signal x; int N; };
  static const Case cases[] = {
    {"2.three-steps", {0.7, 1.5, -0.25, 0., 0.}, 3},
    {"2.eight-steps", {-2., 0., 1., 0., 0.}, 8},
    {"2.five-steps", {0., -1., 3., 0., 0.}, 5},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixture();
    SolverRun r = runWith(dir, "Analysis", c.x, c.N);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    char last[64];
    snprintf(last, sizeof(last), "Info    : Theta Time = 0.02 s (TimeStep %d)", c.N);
    expectLinesInOrder(r.out, {last, "Info    : FourierTransform",
                               "Info    : Normalizing and finalizing Fourier Analysis (solution  0) "
                               "(Period: 2.000000e-02 out of 2.000000e-02)",
                               "Info    : SaveSolutions[H]"});
    std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/fourier.res");
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].values.size(), 2u);
    EXPECT_NEAR(b[0].values[0], c.x.B1, 1e-12);
    EXPECT_NEAR(b[0].values[1], -c.x.C1, 1e-12);
  }
}

// Pulsation 0: the cosine is 1 (the entry is the mean a), the sine and its norm are 0 and the
// entry stays 0 instead of 0 / 0.
TEST(FourierTransformJ, RealBuildPulsationZero)
{
  if(!RealBuild) GTEST_SKIP() << "Kestrum-real only";
  std::string dir = fixture();
  SolverRun r = runWith(dir, "AnalysisStatic", {0.7, 1.5, -0.25, 0., 0.}, 8);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/fourier.res");
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(b[0].values.size(), 2u);
  EXPECT_NEAR(b[0].values[0], 0.7, 1e-12);
  EXPECT_EQ(b[0].values[1], 0.);
}

// Each period closes its own solution: two periods, two equal solutions.
TEST(FourierTransformJ, RealBuildOneSolutionPerPeriod)
{
  if(!RealBuild) GTEST_SKIP() << "Kestrum-real only";
  std::string dir = fixture();
  SolverRun r = runWith(dir, "Analysis", {0.7, 1.5, -0.25, 0., 0.}, 6, 2);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : Theta Time = 0.02 s (TimeStep 6)",
                             "Info    : Normalizing and finalizing Fourier Analysis (solution  0) "
                             "(Period: 2.000000e-02 out of 2.000000e-02)",
                             "Info    : Theta Time = 0.04 s (TimeStep 12)",
                             "Info    : Normalizing and finalizing Fourier Analysis (solution  1) "
                             "(Period: 2.000000e-02 out of 2.000000e-02)"});
  std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/fourier.res");
  ASSERT_EQ(b.size(), 2u);
  for(const Test_ResultBlock &s : b) {
    ASSERT_EQ(s.values.size(), 2u);
    EXPECT_NEAR(s.values[0], 1.5, 1e-12);
    EXPECT_NEAR(s.values[1], 0.25, 1e-12);
  }
}

TEST(FourierTransformJ, RealBuildSizesThatDoNotFit)
{
  if(!RealBuild) GTEST_SKIP() << "Kestrum-real only";
  struct Case { const char *Name, *Resolution, *Text; };
  static const Case cases[] = {
    {"2.two-unknowns-per-point", "AnalysisPair",
     "Uncompatible System definitions for FourierTransform (NbrHar = 1|2   NbrDof = 1|4)"},
    {"2.real-destination", "AnalysisReal",
     "Uncompatible System definitions for FourierTransform (NbrHar = 1|1   NbrDof = 1|1)"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixture();
    expectFailure(runWith(dir, c.Resolution, {0., 1., 0., 0., 0.}, 4), c.Text);
  }
}

// A destination of the right size whose Dofs have other keys takes nothing and says so for
// each of its two harmonics at each step.
TEST(FourierTransformJ, RealBuildDofsOfOtherKeys)
{
  if(!RealBuild) GTEST_SKIP() << "Kestrum-real only";
  std::string dir = fixture();
  SolverRun r = runWith(dir, "AnalysisOther", {0., 1., 0., 0., 0.}, 4);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : FourierTransform", "Info    : Dof not unknown 1",
                             "Info    : Dof not unknown 1", "Info    : FourierTransform"});
  std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/fourier.res");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].values, std::vector<double>({0., 0.}));
}

TEST(FourierTransformJ, ComplexBuildStops)
{
  if(RealBuild) GTEST_SKIP() << "Kestrum only";
  std::string dir = fixture();
  SolverRun r = runWith(dir, "Analysis", {0., 1., 0., 0., 0.}, 4);
  expectFailure(r, "FIXME: FourierTransform2 will not work in complex arithmetic");
  expectLinesInOrder(r.out, {"Info    : Theta Time = 0.005 s (TimeStep 1)", "Info    : FourierTransform"});
  EXPECT_FALSE(exists(dir + "/fourier.res"));
}

}  // namespace

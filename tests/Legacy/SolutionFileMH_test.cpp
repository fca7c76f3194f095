// tests/Legacy/SolutionFileMH_test.cpp: the multi-harmonic solution files from the command
// line, on a lumped phasor X_e = (1 + x_e) + j (2 - 3 x_e) at 50 Hz on two points x_e = 1, 2
// (tests/data/Legacy/fourier/mh.pro).
// 1.* SaveSolutionMHtoTime: Re(X_e e^{jwt}) at each time, the file made anew, the same numbers
//     from both programs; 2.* SaveSolutionExtendedMH: the last solution followed by zeros;
// 3.* the warnings of a real system, of no solution and of several solutions.
#include "ResultFileTestSupport.h"
#include "SolverRun.h"

#include <complex>

namespace {

const bool RealBuild = !strcmp(KESTRUM_ARITHMETIC, "Real");
const double W = 2 * M_PI * 50., T1 = 0.0013, T2 = 0.0171;

std::string fixture() { return fixtureDir(std::string(KESTRUM_TEST_DATA) + "/Legacy/fourier"); }

std::complex<double> phasor(int e) { return {1. + (e + 1), 2. - 3. * (e + 1)}; }

// The real numbers a block stands for: Kestrum writes a time sample as one complex entry of
// imaginary part 0 (checked here) and a harmonic entry as the pair (re, im); Kestrum-real one
// number per line.
std::vector<double> samplesOf(const Test_ResultBlock &b)
{
  std::vector<double> v;
  for(const std::vector<double> &l : b.lines) {
    EXPECT_EQ(l.size(), RealBuild ? 1u : 2u);
    if(l.empty()) continue;
    v.push_back(l[0]);
    if(l.size() > 1) {
      EXPECT_EQ(l[1], 0.);
    }
  }
  return v;
}

SolverRun runMH(const std::string &dir, const char *resolution, const char *program = KESTRUM_EXECUTABLE)
{
  RunSetup s;
  s.args = {"mh.pro", "-msh", "two.msh", "-solve", resolution};
  return runProgram(program, dir, s);
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// The samples of Factor X at T1 and T2 in the two blocks of mh_t.res.
void expectSamples(const std::string &dir, double Factor)
{
  std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/mh_t.res");
  ASSERT_EQ(b.size(), 2u);
  const double times[2] = {T1, T2};
  const char *heads[2] = {"0 1.300000e-03 0 0 ", "0 1.710000e-02 0 1 "};
  for(int k = 0; k < 2; k++) {
    EXPECT_EQ(b[k].header, heads[k]);
    std::vector<double> v = samplesOf(b[k]);
    ASSERT_EQ(v.size(), 2u);
    for(int e = 0; e < 2; e++) {
      double x = Factor * std::real(phasor(e) * std::exp(std::complex<double>(0., W * times[k])));
      EXPECT_NEAR(v[e], x, 1e-12) << "time " << k << " entity " << e;
    }
  }
}

// The extended file: Factor X_e followed by the zeros of two added harmonics.
void expectExtended(const std::string &dir, double Factor)
{
  std::vector<Test_ResultBlock> b = Test_ReadResultBlocks(dir + "/mh_x.res");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].header, "0 0 0 0 ");
  const std::vector<double> &v = b[0].values;
  ASSERT_EQ(v.size(), 12u);
  for(int e = 0; e < 2; e++) {
    EXPECT_NEAR(v[6 * e], Factor * phasor(e).real(), 1e-12) << e;
    EXPECT_NEAR(v[6 * e + 1], Factor * phasor(e).imag(), 1e-12) << e;
    for(int c = 2; c < 6; c++) EXPECT_EQ(v[6 * e + c], 0.) << e << " " << c;
  }
}

// --- 1., 2. --------------------------------------------------------------------------------

TEST(SolutionFileMH, SampledAndExtended)
{
  std::string dir = fixture();
  // Each file is made anew: what was there before is gone.
  std::ofstream(dir + "/mh_t.res") << "$Solution\nstale\n$EndSolution\n";
  SolverRun r = runMH(dir, "Files");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"      > 'mh_t.res'  (time = 1.300000e-03)",
                             "      > 'mh_t.res'  (time = 1.710000e-02)",
                             "          > 'mh_x.res'  (1 to 3 frequencies)"});
  EXPECT_EQ(readFile(dir + "/mh_t.res").compare(0, 10, "$ResFormat"), 0);
  expectSamples(dir, 1.);
  expectExtended(dir, 1.);
  EXPECT_FALSE(exists(dir + "/mh_t.res.part"));
}

// Kestrum and Kestrum-real write the same headers and the same numbers.
TEST(SolutionFileMH, SameNumbersFromBothPrograms)
{
  std::string first = fixture();
  std::string dirs[2] = {first, first + "-real"};
  if(system(("rm -rf '" + dirs[1] + "' && cp -R '" + dirs[0] + "' '" + dirs[1] + "'").c_str())) abort();
  removeAtExit(dirs[1]);
  const char *programs[2] = {KESTRUM_EXECUTABLE_COMPLEX, KESTRUM_EXECUTABLE_REAL};
  for(int p = 0; p < 2; p++) {
    SolverRun r = runMH(dirs[p], "Files", programs[p]);
    ASSERT_EQ(r.status, 0) << programs[p] << r.out << r.err;
  }
  for(const char *file : {"/mh_t.res", "/mh_x.res"}) {
    SCOPED_TRACE(file);
    std::vector<Test_ResultBlock> c = Test_ReadResultBlocks(dirs[0] + file);
    std::vector<Test_ResultBlock> r = Test_ReadResultBlocks(dirs[1] + file);
    ASSERT_EQ(c.size(), r.size());
    for(size_t k = 0; k < c.size(); k++) {
      EXPECT_EQ(c[k].header, r[k].header);
      // Kestrum's time samples carry a zero imaginary part.
      std::vector<double> a = strcmp(file, "/mh_t.res") ? c[k].values : Test_FirstOfLines(c[k]);
      const std::vector<double> &b = r[k].values;
      ASSERT_EQ(a.size(), b.size());
      for(size_t i = 0; i < a.size(); i++) EXPECT_NEAR(a[i], b[i], 1e-12) << k << " " << i;
    }
  }
}

// --- 3. the warnings ---------------------------------------------------------------------------

TEST(SolutionFileMH, Warnings)
{
  struct Case { const char *Name, *Resolution, *Warning1, *Warning2; bool Files; };
  static const Case cases[] = {
    {"3.real-system", "RealSystem", "Warning : SaveSolutionMHtoTime can only to be used with multi-harmonics",
     "Warning : ExtendSolutionMH can only to be used with multi-harmonics", false},
    {"3.no-solution", "NoSolution", "Warning : No solution available for SaveSolutionMHtoTime",
     "Warning : No solution available for ExtendSolutionMH", false},
    {"3.several-solutions", "Several", "Warning : Only last mult-harmonic solution will be saved for time X",
     "Warning : Only last solution will be extended mult-harmonically and saved", true},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixture();
    SolverRun r = runMH(dir, c.Resolution);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    expectLinesInOrder(r.out + r.err, {c.Warning1});
    expectLinesInOrder(r.out + r.err, {c.Warning2});
    EXPECT_EQ(exists(dir + "/mh_t.res"), c.Files);
    EXPECT_EQ(exists(dir + "/mh_x.res"), c.Files);
    // Several: the last solution is twice the first.
    if(c.Files) {
      expectSamples(dir, 2.);
      expectExtended(dir, 2.);
    }
  }
}

}  // namespace

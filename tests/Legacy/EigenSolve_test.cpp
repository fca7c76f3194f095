// tests/Legacy/EigenSolve_test.cpp: EigenSolve from the command line, against the exact
// spectrum of the Dirichlet Laplacian on the unit square and the closed form of a damped
// oscillator.
// 1.* the Laplacian with ARPACK and SLEPc: the first modes within 1%, both engines agreeing
//     to 1e-8, the error falling as h^2; 2.* the stored modes; 3.* the "eigen.par" file and
//     its prompts; 4.* the quadratic problem: a damped oscillator and a damped Laplacian;
// 5.* errors and the size warnings.
#include "SolverRun.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

typedef std::complex<double> Complex;
static const double Pi = 3.14159265358979323846;
// Fixed when the tests are compiled. It changes how many values are asked for and how many must
// come back, so a new check on a count has to consider both builds.
static const bool ComplexBuild = std::string(KESTRUM_ARITHMETIC) == "Complex";

static std::string dataPath(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/tests/data/Legacy/eigen/" + name;
}

// A fresh directory with the fixtures; lap.pro edited by the (from, to) pairs.
static std::string setUp(const std::vector<std::pair<std::string, std::string>> &edits = {})
{
  std::string dir = workDir();
  // The quotes keep paths with spaces in one piece for the shell. lap.pro is left out of the copy
  // because its edited text is written separately below.
  std::string cmd = "cp '" + dataPath("square8.msh") + "' '" + dataPath("square16.msh") + "' '" +
                    dataPath("square32.msh") + "' '" + dataPath("oscillator.msh") + "' '" +
                    dataPath("oscillator.pro") + "' '" + dir + "/'";
  // A value-returning function cannot use the fatal ASSERT macros, so a failed copy ends the whole
  // test program instead of letting the solver run without its meshes.
  if(system(cmd.c_str()) != 0) abort();
  std::string pro = readFile(dataPath("lap.pro"));
  for(const auto &e : edits) {
    // Edits apply in order, each to the text left by the one before, and each replaces only the
    // first occurrence.
    size_t at = pro.find(e.first);
    // A text that is no longer in the fixture marks the test as failed here. Otherwise the run
    // would use an unedited problem and the cause would be hard to see.
    if(at == std::string::npos) ADD_FAILURE() << "no '" << e.first << "' in lap.pro";
    else pro.replace(at, e.first.size(), e.second);
  }
  // The unnamed stream closes at the end of this statement, so the file is complete on disk before
  // the solver opens it.
  std::ofstream(dir + "/lap.pro") << pro;
  return dir;
}

// Writes the three numbers in the order the solver loads them: precision, reorthogonalisation (0
// here) and Krylov basis size. With this file present the solver loads them instead of prompting.
static void writeParameters(const std::string &dir, double prec, int size)
{
  FILE *f = fopen((dir + "/eigen.par").c_str(), "w");
  fprintf(f, "%.16g\n0\n%d\n", prec, size);
  fclose(f);
}

// The input text is what the solver's prompts read; only the parameter file test passes any.
static SolverRun run(const std::string &dir, const std::vector<std::string> &args,
                     const std::string &input = "")
{
  RunSetup s;
  s.args = args;
  s.input = input;
  return runSolver(dir, s);
}

// The w^2 values printed by either engine ("Eigenvalue %03d: w^2 = " or "EIG %03d w^2 = "),
// and the w values of the quadratic problem ("EIG %03d   w = ").
static std::vector<Complex> printedValues(const std::string &out, const char *what)
{
  // The label is searched for anywhere in the line, so "w^2 = " finds the lines of both engines
  // despite their different beginnings. Parsing starts right after the label, and a line whose
  // numbers fit neither form below adds nothing.
  std::vector<Complex> v;
  for(const std::string &l : linesOf(out)) {
    size_t at = l.find(what);
    if(at == std::string::npos) continue;
    double re, im;
    // Room for the three characters that %3s may store and the terminating zero.
    char sign[4];
    const char *p = l.c_str() + at + strlen(what);
    // The form with a separate sign is tried first: "3 - 0.5" gives re = 3, sign "-" and im = 0.5,
    // stored as 3 - 0.5i. The test on the sign character rejects a third field that is really a
    // number, and the plain pair of numbers is then tried.
    if(sscanf(p, " %lf %3s %lf", &re, sign, &im) == 3 && (sign[0] == '+' || sign[0] == '-'))
      v.push_back(Complex(re, sign[0] == '-' ? -im : im));
    else if(sscanf(p, " %lf %lf", &re, &im) == 2) v.push_back(Complex(re, im));
  }
  return v;
}

// Drops the imaginary parts and sorts upwards, so that results can be compared by index whatever
// order an engine reports them in.
static std::vector<double> sortedReal(const std::vector<Complex> &v)
{
  std::vector<double> r;
  for(const Complex &c : v) r.push_back(c.real());
  std::sort(r.begin(), r.end());
  return r;
}

// Kestrum-real solves the 2N real form of the complex system: each value comes twice.
static std::vector<double> distinct(const std::vector<double> &v)
{
  // Compares each value with the last one kept, so the input must be sorted. For example 19.7,
  // 19.7, 49.3, 49.3 becomes 19.7, 49.3. A true double eigenvalue also shrinks to one entry when
  // its copies agree to a relative 1e-6.
  std::vector<double> d;
  for(double x : v)
    if(d.empty() || std::fabs(x - d.back()) > 1e-6 * std::fabs(x)) d.push_back(x);
  return d;
}

// The Dirichlet modes of the unit square have w^2 = (m^2 + n^2) pi^2 with m, n >= 1: (1,1) gives
// 2, (1,2) and (2,1) both give 5, (2,2) gives 8.
static const double Exact[] = {2 * Pi * Pi, 5 * Pi * Pi, 5 * Pi * Pi, 8 * Pi * Pi};
// The same spectrum with the double value listed once, to match what distinct returns.
static const double ExactDistinct[] = {2 * Pi * Pi, 5 * Pi * Pi, 8 * Pi * Pi};

// The complex build is checked with multiplicity, the real build on distinct values only. A failed
// ASSERT leaves just this helper: the calling test goes on, so callers still have to guard their
// own indexing.
static void expectSpectrum(const std::vector<double> &w2, double tolerance)
{
  if(ComplexBuild) {
    ASSERT_GE(w2.size(), 4u);
    for(int i = 0; i < 4; i++) EXPECT_NEAR(w2[i], Exact[i], tolerance * Exact[i]) << i;
  }
  else {
    std::vector<double> d = distinct(w2);
    ASSERT_GE(d.size(), 3u);
    for(int i = 0; i < 3; i++) EXPECT_NEAR(d[i], ExactDistinct[i], tolerance * ExactDistinct[i]);
  }
}

// The real build needs twice the values for the same modes.
static std::vector<std::pair<std::string, std::string>> wanted(int n)
{
  // The searched text must match lap.pro exactly. With n = 6 the complex build keeps 6 and the
  // real build asks for 12.
  return {{"EigenSolve[A, 6, 0, 0]", "EigenSolve[A, " + std::to_string(ComplexBuild ? n : 2 * n) +
                                         ", 0, 0]"}};
}

// --- 1. the Laplacian -----------------------------------------------------------------------

TEST(EigenSolve, LaplacianBothEnginesAgree)
{
  std::string dir = setUp(wanted(6));
  // The solver precision is far below the 1e-8 agreement asked of the engines, so that iteration
  // error does not decide the comparison.
  writeParameters(dir, 1e-12, 50);
  SolverRun a = run(dir, {"lap.pro", "-msh", "square32.msh", "-solve", "Eig"});
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  expectLinesInOrder(a.out, {"Info    : Loading eigenproblem parameter file",
                             "Info    : Eigenproblem parameters: prec = 1e-12, reortho = 0, size = 50",
                             "Info    : Arpack iteration 1", "Info    : Arpack required",
                             "Info    : Eigenvalue 001: w^2 = "});
  std::vector<double> arpack = sortedReal(printedValues(a.out, "w^2 = "));
  expectSpectrum(arpack, 0.01);

  // Same directory, mesh and problem, so both engines work on the same matrices and their mesh
  // error cancels in the comparison. The extra option tightens SLEPc's own tolerance to the value
  // given to ARPACK.
  SolverRun s = run(dir, {"lap.pro", "-msh", "square32.msh", "-solve", "Eig", "-slepc",
                          "-eps_tol", "1e-12"});
  ASSERT_EQ(s.status, 0) << s.out << s.err;
  expectLinesInOrder(s.out, {"Info    : Solving linear eigenvalue problem",
                             "Info    : SLEPc solution method: krylovschur",
                             "Info    : SLEPc converged in ",
                             "Info    : SLEPc number of converged eigenpairs: ",
                             "Info    : EIG 000 w^2 = "});
  std::vector<double> slepc = sortedReal(printedValues(s.out, "w^2 = "));
  expectSpectrum(slepc, 0.01);
  if(ComplexBuild) {
    ASSERT_EQ(slepc.size(), arpack.size());
    for(size_t i = 0; i < slepc.size(); i++) EXPECT_NEAR(slepc[i], arpack[i], 1e-8 * arpack[i]);
  }
  else {
    std::vector<double> ds = distinct(slepc), da = distinct(arpack);
    // The bounds on both lists matter because a short list fails in expectSpectrum without ending
    // this test.
    for(size_t i = 0; i < 3 && i < ds.size() && i < da.size(); i++)
      EXPECT_NEAR(ds[i], da[i], 1e-8 * da[i]);
  }
}

TEST(EigenSolve, LaplacianErrorFallsAsHSquared)
{
  std::string dir = setUp(wanted(1));
  writeParameters(dir, 1e-12, 20);
  double error[3];
  const char *meshes[3] = {"square8.msh", "square16.msh", "square32.msh"};
  for(int i = 0; i < 3; i++) {
    SolverRun r = run(dir, {"lap.pro", "-msh", meshes[i], "-solve", "Eig"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<double> w2 = sortedReal(printedValues(r.out, "w^2 = "));
    ASSERT_FALSE(w2.empty());
    // After sorting, the first entry is the lowest mode in both builds; its copy in the real build
    // does no harm.
    error[i] = std::fabs(w2[0] - 2 * Pi * Pi);
  }
  for(int i = 0; i < 2; i++) {
    double ratio = error[i] / error[i + 1];  // h halved: a quarter of the error
    // Allows 10% either side of the ideal ratio 4, since the h^2 law holds only in the limit of
    // fine meshes.
    EXPECT_GT(ratio, 3.6) << i;
    EXPECT_LT(ratio, 4.4) << i;
  }
}

// A shift selects the modes nearest to it: with 100 the pair near 10 pi^2, not 2 pi^2.
TEST(EigenSolve, ShiftSelectsTheNearestModes)
{
  // The reference values come from an unshifted run on the same coarse mesh. The exact spectrum
  // could not serve, as the mesh error is far larger than the 1e-8 tolerance used below.
  std::string dir = setUp(wanted(12));
  writeParameters(dir, 1e-12, 50);
  SolverRun u = run(dir, {"lap.pro", "-msh", "square8.msh", "-solve", "Eig"});
  ASSERT_EQ(u.status, 0) << u.out << u.err;
  // Duplicates are removed while the list is still ascending; the next sort, by distance to the
  // shift, would not keep equal values side by side for certain.
  std::vector<double> all = distinct(sortedReal(printedValues(u.out, "w^2 = ")));
  std::sort(all.begin(), all.end(), [](double a, double b) { return std::fabs(a - 100) < std::fabs(b - 100); });
  ASSERT_GE(all.size(), 2u);
  std::string pro = readFile(dir + "/lap.pro");
  size_t n = pro.find("EigenSolve[A, ");
  // Replaces everything up to the closing bracket, which stays: in the complex build
  // "EigenSolve[A, 12, 0, 0]" becomes "EigenSolve[A, 2, 100, 0]".
  pro.replace(n, pro.find(']', n) - n, ComplexBuild ? "EigenSolve[A, 2, 100, 0" : "EigenSolve[A, 4, 100, 0");
  std::ofstream(dir + "/lap.pro") << pro;
  for(const char *engine : {"", "-slepc"}) {
    SCOPED_TRACE(engine);
    std::vector<std::string> args = {"lap.pro", "-msh", "square8.msh", "-solve", "Eig"};
    if(*engine) args.push_back(engine);
    SolverRun r = run(dir, args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<double> w2 = sortedReal(printedValues(r.out, "w^2 = "));
    ASSERT_FALSE(w2.empty());
    // Each value may match either of the two nearest distinct reference values, so a double mode
    // returned twice also passes.
    for(double x : w2)
      EXPECT_TRUE(std::fabs(x - all[0]) < 1e-8 * x || std::fabs(x - all[1]) < 1e-8 * x) << x;
  }
}

// --- 2. the stored modes --------------------------------------------------------------------

struct ResBlock {
  // The real and imaginary parts of the mode's w, not of w^2.
  double time, timeImag;
  int step;
  // Largest modulus among the block's entries, which shows how the mode is normalised.
  double largest;
};

static std::vector<ResBlock> readRes(const std::string &path)
{
  std::vector<ResBlock> blocks;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line)) {
    // compare returns nonzero when the line does not begin with the marker, so other sections are
    // skipped.
    if(line.compare(0, 9, "$Solution")) continue;
    ResBlock b{0, 0, 0, 0};
    int num;
    std::getline(s, line);
    std::stringstream(line) >> num >> b.time >> b.timeImag >> b.step;
    // Stops at the next line starting with '$', which is consumed as the end of the block.
    while(std::getline(s, line) && line[0] != '$') {
      std::stringstream l(line);
      double re = 0., im = 0.;
      l >> re;
      // The real build reads one number per line; im keeps its zero and the modulus is then the
      // absolute value of re.
      if(ComplexBuild) l >> im;
      b.largest = std::max(b.largest, std::abs(Complex(re, im)));
    }
    blocks.push_back(b);
  }
  return blocks;
}

TEST(EigenSolve, ModesAreStoredAsSolutions)
{
  for(const char *engine : {"", "-slepc"}) {
    SCOPED_TRACE(engine);
    std::string dir = setUp();
    writeParameters(dir, 1e-10, 50);
    std::vector<std::string> args = {"lap.pro", "-msh", "square16.msh", "-solve", "Eig"};
    if(*engine) args.push_back(engine);
    SolverRun r = run(dir, args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Complex> w2 = printedValues(r.out, "w^2 = ");
    std::vector<ResBlock> res = readRes(dir + "/lap.res");
    // Six is the count already in lap.pro, asked for in both builds. The sizes are asserted
    // because the loop below indexes both lists.
    ASSERT_EQ(res.size(), 6u);
    ASSERT_EQ(w2.size(), 6u);
    for(int i = 0; i < 6; i++) {
      EXPECT_EQ(res[i].step, i);
      EXPECT_NEAR(res[i].largest, 1., 1e-12);  // ascii output keeps 16 digits
      // Relates two outputs of one run: a printed w^2 of 19.74 must be stored with a time of about
      // 4.443.
      EXPECT_NEAR(res[i].time, std::sqrt(w2[i].real()), 1e-9 * res[i].time);  // w = sqrt(w^2)
      EXPECT_NEAR(res[i].timeImag, 0., 1e-6);
    }
  }
}

// --- 3. the parameter file ------------------------------------------------------------------

static const char *CommentBlock =
  "/*\n   The numbers above are the parameters for the numerical\n   eigenvalue problem:\n\n"
  "   prec = aimed accuracy for eigenvectors (default=1.e-4)\n"
  "   reortho = reorthogonalisation of Krylov basis: yes=1, no=0 (default=0) \n"
  "   size = size of the Krylov basis\n\n"
  "   The shift is given in the .pro file because its choice relies\n"
  "   on physical considerations.\n*/";

TEST(EigenSolve, ParameterFileRoundTrip)
{
  // Input is the typed text, File the three number lines expected in eigen.par, and Info the
  // parameters reported by both runs.
  struct Case { const char *Name, *Input, *File, *Info; };
  const Case cases[] = {
    {"3.enter-thrice", "\n\n\n", "0.0001\n0\n50\n", "prec = 0.0001, reortho = 0, size = 50"},
    {"3.end-of-input", "", "0.0001\n0\n50\n", "prec = 0.0001, reortho = 0, size = 50"},
    {"3.answered", "1e-6\n1\n30\n", "1e-06\n1\n30\n",
     "prec = 1e-06, reortho = 1, size = 30"},
    {"3.partly-answered", "\n\n40", "0.0001\n0\n40\n", "prec = 0.0001, reortho = 0, size = 40"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // No parameter file is written here, which is what makes the solver prompt.
    std::string dir = setUp();
    SolverRun r = run(dir, {"lap.pro", "-msh", "square8.msh", "-solve", "Eig"}, c.Input);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    expectLinesInOrder(r.out, {"Precision (default=0.0001): ", "Reorthogonalization (default=0): ",
                               "Krylov basis size (default=50): "});
    // Compares the whole file, so the explanatory block counts too. The numbers are written from
    // their parsed values: an answer of 1e-6 appears as 1e-06.
    EXPECT_EQ(readFile(dir + "/eigen.par"), std::string(c.File) + CommentBlock);
    expectLinesInOrder(r.out, {std::string("Info    : Eigenproblem parameters: ") + c.Info});
    // The next run loads the file without a question.
    SolverRun again = run(dir, {"lap.pro", "-msh", "square8.msh", "-solve", "Eig"});
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(again.out.find("Precision (default="), std::string::npos);
    expectLinesInOrder(again.out, {"Info    : Loading eigenproblem parameter file '",
                                   std::string("Info    : Eigenproblem parameters: ") + c.Info});
  }
}

// --- 4. the quadratic problem ---------------------------------------------------------------

// m u'' + c u' + k u = 0 with k = 4, c = 0.4, m = 1: w = +-w_d + i c/2m.
TEST(EigenSolve, DampedOscillatorGivesAnalyticOmega)
{
  std::string dir = setUp();
  SolverRun r = run(dir, {"oscillator.pro", "-msh", "oscillator.msh", "-solve", "Eig", "-slepc"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : Solving quadratic eigenvalue problem",
                             "Info    : SLEPc forcing explicit construction of matrix",
                             "Info    : SLEPc solution method: linear"});
  std::vector<Complex> w = printedValues(r.out, "EIG 000   w = ");
  std::vector<Complex> w1 = printedValues(r.out, "EIG 001   w = ");
  // The two values are pooled and sorted by real part, so the test does not depend on which sign
  // of w is listed first.
  w.insert(w.end(), w1.begin(), w1.end());
  std::sort(w.begin(), w.end(), [](Complex a, Complex b) { return a.real() < b.real(); });
  // The square root of k/m - (c/2m)^2 = 4 - 0.2^2 = 3.96, about 1.98997.
  double wd = std::sqrt(4. - 0.04);
  if(ComplexBuild) {
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0].real(), -wd, 1e-10);
    EXPECT_NEAR(w[1].real(), wd, 1e-10);
    for(const Complex &x : w) EXPECT_NEAR(x.imag(), 0.2, 1e-10);
  }
  else {
    ASSERT_FALSE(w.empty());
    for(const Complex &x : w) {
      // Only the first two printed entries are read, and with doubled values they may share a
      // sign, so the sign is left open.
      EXPECT_NEAR(std::fabs(x.real()), wd, 1e-10);
      EXPECT_NEAR(x.imag(), 0.2, 1e-10);
    }
  }
  // The stored time of a mode is its w.
  std::vector<ResBlock> res = readRes(dir + "/oscillator.res");
  for(const ResBlock &b : res) EXPECT_NEAR(b.timeImag, 0.2, 1e-10);
  // ARPACK needs more unknowns than wanted values plus one: an error, not a bad call.
  if(ComplexBuild) {
    SolverRun a = run(dir, {"oscillator.pro", "-msh", "oscillator.msh", "-solve", "Eig"});
    EXPECT_EQ(a.status, 1) << a.out << a.err;
    expectLinesInOrder(a.out + a.err, {"Warning : NumEigenvalues too large (2 < 1): setting to 0",
                                       "Error   : EigenSolve needs at least one eigenvalue (2 asked of 2 unknowns)"});
  }
}

// C = 0.5 M: each mode lambda of the undamped problem gives s^2 + 0.5 s + lambda = 0, so
// w = +-sqrt(lambda - 1/16) + i/4, with both engines.
TEST(EigenSolve, ProportionalDampingShiftsEachMode)
{
  std::string dir = setUp(wanted(4));
  writeParameters(dir, 1e-12, 50);
  SolverRun u = run(dir, {"lap.pro", "-msh", "square8.msh", "-solve", "Eig"});
  ASSERT_EQ(u.status, 0) << u.out << u.err;
  std::vector<double> expected;  // |Re w| of each undamped mode
  // Putting s = i w into the equation gives w^2 - 0.5 i w - lambda = 0, whose roots have real part
  // +-sqrt(lambda - 0.25^2). A lambda of 19.74 gives about 4.436.
  for(double lambda : distinct(sortedReal(printedValues(u.out, "w^2 = "))))
    expected.push_back(std::sqrt(lambda - 1. / 16.));
  ASSERT_FALSE(expected.empty());
  std::string damped = readFile(dir + "/lap.pro");
  // Must match the fixture character for character, with indentation and line end, because it
  // marks where the damping term goes.
  std::string mass = "      Galerkin { DtDtDof [ Dof{u}, {u} ]; In Domain; Jacobian JVol; Integration I1; }\n";
  size_t at = damped.find(mass);
  ASSERT_NE(at, std::string::npos);
  // The same integrand, domain and integration as the mass term, so the damping matrix is exactly
  // half the mass matrix and the mode shapes do not change.
  damped.insert(at, "      Galerkin { DtDof [ 0.5 * Dof{u}, {u} ]; In Domain; Jacobian JVol; Integration I1; }\n");
  size_t n = damped.find("EigenSolve[A, ");
  // The search starts 14 characters on, past "EigenSolve[A, ", so it finds the comma after the
  // count. Only the count changes and the shift stays.
  damped.replace(n, damped.find(',', n + 14) - n, ComplexBuild ? "EigenSolve[A, 2" : "EigenSolve[A, 4");
  std::ofstream(dir + "/lap.pro") << damped;
  for(const char *engine : {"", "-slepc"}) {
    SCOPED_TRACE(engine);
    std::vector<std::string> args = {"lap.pro", "-msh", "square8.msh", "-solve", "Eig"};
    if(*engine) args.push_back(engine);
    SolverRun r = run(dir, args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Complex> w;
    for(const ResBlock &b : readRes(dir + "/lap.res")) w.push_back(Complex(b.time, b.timeImag));
    ASSERT_FALSE(w.empty());
    double smallest = 1e300;
    for(const Complex &x : w) {
      double nearest = 1e300;
      // A value may belong to any undamped mode and have either sign; the check on the smallest
      // value after the loop makes sure the first mode is among them.
      for(double e : expected) nearest = std::min(nearest, std::fabs(std::fabs(x.real()) - e));
      EXPECT_LT(nearest, 1e-8 * expected[0]) << x;
      EXPECT_NEAR(x.imag(), 0.25, 1e-8);
      smallest = std::min(smallest, std::fabs(x.real()));
    }
    EXPECT_NEAR(smallest, expected[0], 1e-8 * expected[0]);  // the first mode's pair
  }
}

// --- 5. errors and warnings -----------------------------------------------------------------

TEST(EigenSolve, ErrorsAndSizeWarnings)
{
  struct Case {
    const char *Name;
    std::vector<std::pair<std::string, std::string>> Edits;
    int Size;
    int Status;
    // The limits follow the number of unknowns N, 49 in the complex build and 98 in the real one.
    // A count not below N - 1 is cut to N - 2, so 200 becomes 47 or 96. The Krylov size is capped
    // at N, and a size of 5 with 8 values wanted is raised to 2 * 8 = 16.
    const char *Line;
  };
  const std::string mass = "Galerkin { DtDtDof [ Dof{u}, {u} ]; In Domain; Jacobian JVol; Integration I1; }";
  const Case cases[] = {
    {"5.no-mass-matrix", {{mass, ""}}, 50, 1,
     "Error   : No System available for EigenSolve: check 'DtDt' and 'GenerateSeparate'"},
    {"5.no-separate-generation", {{"GenerateSeparate[A]", "Generate[A]"}}, 50, 1,
     "Error   : No System available for EigenSolve: check 'DtDt' and 'GenerateSeparate'"},
    {"5.real-system", {{"Type Complex", "Type Real"}}, 50, 1,
     "Error   : EigenSolve requires system defined with \"Type Complex\""},
    {"5.too-many-values", {{"EigenSolve[A, 6", "EigenSolve[A, 200"}}, 50, 0,
     ComplexBuild ? "Warning : NumEigenvalues too large (200 < 48): setting to 47"
                  : "Warning : NumEigenvalues too large (200 < 97): setting to 96"},
    {"5.small-krylov-space", {{"EigenSolve[A, 6", "EigenSolve[A, 8"}}, 5, 0,
     "Warning : Krylov space size too small (5 <= 8), setting to 16"},
    {"5.large-krylov-space", {}, 500, 0,
     ComplexBuild ? "Warning : Krylov space size too large (500 > 49), setting to 49"
                  : "Warning : Krylov space size too large (500 > 98), setting to 98"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = setUp(c.Edits);
    writeParameters(dir, 1e-8, c.Size);
    SolverRun r = run(dir, {"lap.pro", "-msh", "square8.msh", "-solve", "Eig"});
    // The cases with a warning expect status 0: the solver adjusts the number and carries on. A
    // nonfatal check lets the message and the remaining cases still be tested.
    EXPECT_EQ(r.status, c.Status) << r.out << r.err;
    // Both streams are joined so that the check does not depend on which one carries the message.
    expectLinesInOrder(r.out + r.err, {c.Line});
  }
}

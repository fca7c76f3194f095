// tests/Legacy/TimeLoops_test.cpp: time loops, the time-scheme update and the Newton-type
// solves from the command line, checked against the recurrences and invariants of the schemes.
// 1.* Theta: the implicit-Euler recurrence of an RL circuit, regenerated and updated, the
//     second order of Crank-Nicolson, the loop count, -restart; 2.* Newmark (1/4, 1/2) on an undamped
//     oscillator: the discrete energy and the discrete frequency; 3.* Newton on a saturable
//     strip: quadratic decay, and SNES reaching the same field; 4.* two systems of different
//     sizes updated alternately; 5.* the error and warning texts; 6.* IterativeLoopN; 7.* the
//     corrections and Runge-Kutta (RK4 order); 8.* the bundled transient and non-linear examples.
#include "ResultFileTestSupport.h"
#include "SolverRun.h"

#include <algorithm>
#include <cmath>
#include <regex>

static std::string fixture(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/tests/data/Legacy/" + name;
}

// A fresh directory holding copies of the given fixtures.
static std::string withFiles(const std::vector<std::string> &files)
{
  std::string dir = workDir();
  std::string cmd = "true";
  for(const std::string &f : files) cmd += " && cp '" + fixture(f) + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

static SolverRun run(const std::string &dir, const std::vector<std::string> &args)
{
  RunSetup s;
  s.args = args;
  return runSolver(dir, s);
}

// The solution blocks of a text .res file, each as the real parts of its entries.
static std::vector<std::vector<double>> readSolutions(const std::string &path)
{
  std::vector<std::vector<double>> blocks;
  for(const Test_ResultBlock &b : Test_ReadResultBlocks(path)) blocks.push_back(Test_FirstOfLines(b));
  return blocks;
}

// The first entry of every block: the one unknown of the lumped fixtures.
static std::vector<double> firstEntries(const std::string &path)
{
  std::vector<double> x;
  for(const std::vector<double> &b : readSolutions(path)) x.push_back(b.empty() ? NAN : b[0]);
  return x;
}

static int countLines(const std::string &text, const std::string &start)
{
  int n = 0;
  for(const std::string &l : linesOf(text))
    if(!l.compare(0, start.size(), start)) n++;
  return n;
}

// The problem text with a constant definition "Name = ...;" replaced.
static void setConstant(const std::string &path, const std::string &name, const std::string &value)
{
  std::string text = readFile(path);
  std::regex r("\\b" + name + " = [^;]*;");
  text = std::regex_replace(text, r, name + " = " + value + ";", std::regex_constants::format_first_only);
  std::ofstream(path) << text;
}

// --- 1. Theta ----------------------------------------------------------------------------

static const double L = 0.5, R = 2., V = 10.;

TEST(TimeLoops, ThetaImplicitEulerRecurrence)
{
  // RLmixed updates the matrix of the separate generation, then generates into the same A.
  struct Case { const char *Name, *Resolution; int Steps; };
  static const Case cases[] = {{"1.regenerated", "RL", 100}, {"1.updated", "RLupdate", 100},
                               {"1.updated-then-regenerated", "RLmixed", 200}};
  std::vector<double> first;
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = withFiles({"transient/rl.pro", "transient/one.msh"});
    SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", c.Resolution});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(countLines(r.out, "Info    : Theta Time = "), c.Steps);
    expectLinesInOrder(r.out, {"Info    : Theta Time = 0.0001 s (TimeStep 1)",
                               "Info    : Theta Time = 0.01 s (TimeStep 100)"});
    if(strcmp(c.Resolution, "RL")) {
      EXPECT_EQ(countLines(r.out, "Info    : Generate Theta Iteration Matrix (Theta=1, DTime=0.0001)"), 1);
    }
    std::vector<double> x = firstEntries(dir + "/rl.res");
    ASSERT_EQ(x.size(), (size_t)c.Steps + 1);
    double dt = 1e-4, i = 0.;
    EXPECT_EQ(x[0], 0.);
    for(size_t n = 1; n < x.size(); n++) {
      i = (i + dt * V / L) / (1. + dt * R / L);
      EXPECT_NEAR(x[n], i, 1e-12) << n;
    }
    if(first.empty()) first = x;
    else
      for(size_t n = 0; n < first.size(); n++) EXPECT_NEAR(x[n], first[n], 1e-12) << n;
  }
}

// Crank-Nicolson: the error at the end against i(t) = V/R (1 - exp(-R t / L)) falls by 4
// when the step is halved.
TEST(TimeLoops, ThetaCrankNicolsonSecondOrder)
{
  double errors[3];
  const char *steps[3] = {"4e-4", "2e-4", "1e-4"};
  for(int k = 0; k < 3; k++) {
    std::string dir = withFiles({"transient/rl.pro", "transient/one.msh"});
    setConstant(dir + "/rl.pro", "DT", steps[k]);
    setConstant(dir + "/rl.pro", "TEND", "0.2");
    std::string text = readFile(dir + "/rl.pro");
    text.replace(text.find("theta[] = 1."), 12, "theta[] = 0.5");
    std::ofstream(dir + "/rl.pro") << text;
    SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "RLupdate", "-v", "2"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<double> x = firstEntries(dir + "/rl.res");
    ASSERT_GT(x.size(), 1u);
    errors[k] = std::fabs(x.back() - V / R * (1. - std::exp(-R * 0.2 / L)));
  }
  EXPECT_NEAR(errors[0] / errors[1], 4., 0.05);
  EXPECT_NEAR(errors[1] / errors[2], 4., 0.05);
}

// [0, 1] with DTime 0.1 runs exactly ten steps, the last one at 1 within the tolerance.
TEST(TimeLoops, ThetaLoopCount)
{
  std::string dir = withFiles({"transient/rl.pro", "transient/one.msh"});
  setConstant(dir + "/rl.pro", "DT", "0.1");
  setConstant(dir + "/rl.pro", "TEND", "1");
  SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "RL"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(countLines(r.out, "Info    : Theta Time = "), 10);
  EXPECT_EQ(firstEntries(dir + "/rl.res").size(), 11u);
}

// -restart takes the time of the last stored solution: a loop already at its end runs no
// step; one with a later end continues the recurrence from there.
TEST(TimeLoops, ThetaRestart)
{
  std::string dir = withFiles({"transient/rl.pro", "transient/one.msh"});
  SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "RL"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  SolverRun again = run(dir, {"rl.pro", "-msh", "one.msh", "-restart", "-res", "rl.res"});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(countLines(again.out, "Info    : Theta Time = "), 0);
  setConstant(dir + "/rl.pro", "TEND", "2e-2");
  SolverRun more = run(dir, {"rl.pro", "-msh", "one.msh", "-restart", "-res", "rl.res"});
  ASSERT_EQ(more.status, 0) << more.out << more.err;
  EXPECT_EQ(countLines(more.out, "Info    : Theta Time = "), 100);
  expectLinesInOrder(more.out, {"Info    : Theta Time = 0.0101 s (TimeStep 101)",
                                "Info    : Theta Time = 0.02 s (TimeStep 200)"});
  std::vector<double> x = firstEntries(dir + "/rl.res");
  ASSERT_GE(x.size(), 100u);
  double dt = 1e-4, i = 0.;
  for(int n = 0; n < 100; n++) i = (i + dt * V / L) / (1. + dt * R / L);
  for(size_t n = x.size() - 100; n < x.size(); n++) {
    i = (i + dt * V / L) / (1. + dt * R / L);
    EXPECT_NEAR(x[n], i, 1e-12) << n;
  }
}

// --- 2. Newmark --------------------------------------------------------------------------

// x_{n+1} - 2 x_n + x_{n-1} = -(ω dt)^2 (x_{n+1} + 2 x_n + x_{n-1}) / 4 keeps
// E = ½ m ((x_{n+1} - x_n)/dt)² + ½ k ((x_{n+1} + x_n)/2)² and oscillates at
// ω̃ = (2/dt) atan(ω dt / 2); the start x_{-1} = x_0 = 1 centres the cosine on t = -dt/2.
TEST(TimeLoops, NewmarkEnergyAndFrequency)
{
  const double m = 2., k = 8. * M_PI * M_PI, dt = 1e-2, w = std::sqrt(k / m);
  const double wd = 2. / dt * std::atan(w * dt / 2.);
  for(const char *resolution : {"Osc", "OscUpdate"}) {
    SCOPED_TRACE(resolution);
    std::string dir = withFiles({"transient/oscillator.pro", "transient/one.msh"});
    SolverRun r = run(dir, {"oscillator.pro", "-msh", "one.msh", "-solve", resolution, "-v", "2"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<double> x = firstEntries(dir + "/oscillator.res");
    ASSERT_EQ(x.size(), 1001u);
    EXPECT_EQ(x[0], 1.);
    double e0 = 0.5 * m * 0. + 0.5 * k * 1.;  // x_{-1} = x_0 = 1
    int crossings = 0;
    for(size_t n = 0; n + 1 < x.size(); n++) {
      double v = (x[n + 1] - x[n]) / dt, mid = (x[n + 1] + x[n]) / 2.;
      EXPECT_NEAR((0.5 * m * v * v + 0.5 * k * mid * mid) / e0, 1., 1e-10) << n;
      if((x[n] > 0.) != (x[n + 1] > 0.)) {
        // x_n = cos(ω̃ (n + 1/2) dt) / cos(ω̃ dt / 2): zeros at ω̃ (t + dt/2) = π/2 + jπ.
        double t = n * dt + dt * x[n] / (x[n] - x[n + 1]);
        double expected = ((crossings + 0.5) * M_PI) / wd - dt / 2.;
        EXPECT_NEAR(t, expected, 1e-6) << crossings;
        crossings++;
      }
    }
    EXPECT_EQ(crossings, (int)std::floor(wd * (10. + dt / 2.) / M_PI + 0.5));
  }
}

// --- 3. Newton and SNES -------------------------------------------------------------------

TEST(TimeLoops, NewtonQuadraticAndSnesSameField)
{
  std::string dir = withFiles({"nonlinear/saturation.pro", "nonlinear/strip.msh"});
  SolverRun r = run(dir, {"saturation.pro", "-msh", "strip.msh", "-solve", "Newton"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<double> e;
  std::regex line("Info    : +[0-9]+ Nonlinear Residual norm ([0-9.e+-]+)");
  for(const std::string &l : linesOf(r.out)) {
    std::smatch mt;
    if(std::regex_search(l, mt, line)) e.push_back(std::stod(mt[1]));
  }
  ASSERT_GE(e.size(), 4u) << r.out;
  EXPECT_LT(e.back(), 1e-13);
  // Quadratic decay: once in the basin, e_{n+1} <= C e_n^2 with one constant, down to the
  // round-off floor.
  int quadratic = 0;
  for(size_t n = 0; n + 1 < e.size(); n++)
    if(e[n] < 1e-2 && e[n + 1] > 1e-12) {
      EXPECT_LT(e[n + 1], 10. * e[n] * e[n]) << n;
      quadratic++;
    }
  EXPECT_GE(quadratic, 2);
  EXPECT_NE(r.out.find("Info    : IterativeLoop converged (" + std::to_string(e.size()) + " iterations, residual"),
            std::string::npos) << r.out;
  std::vector<std::vector<double>> newton = readSolutions(dir + "/saturation.res");

  std::string dir2 = withFiles({"nonlinear/saturation.pro", "nonlinear/strip.msh"});
  SolverRun s = run(dir2, {"saturation.pro", "-msh", "strip.msh", "-solve", "Snes", "-v", "2"});
  ASSERT_EQ(s.status, 0) << s.out << s.err;
  std::vector<std::vector<double>> snes = readSolutions(dir2 + "/saturation.res");
  ASSERT_EQ(newton.size(), 1u);
  ASSERT_EQ(snes.size(), 1u);
  ASSERT_EQ(newton[0].size(), snes[0].size());
  double largest = 0.;
  for(size_t i = 0; i < newton[0].size(); i++) {
    EXPECT_NEAR(snes[0][i], newton[0][i], 1e-8) << i;
    largest = std::max(largest, std::fabs(newton[0][i]));
  }
  EXPECT_GT(largest, 0.1);  // a field, not the zero start
}

// --- 4. two systems of different sizes ----------------------------------------------------

// The same RL circuit as one unknown and as two circuits (one twice as resistive) of a
// second system: updated alternately, each follows its own recurrence.
TEST(TimeLoops, UpdateTwoSystemsOfDifferentSizes)
{
  std::string dir = withFiles({"transient/rl.pro", "transient/one.msh"});
  std::string text = readFile(dir + "/rl.pro");
  text = text.substr(0, text.find("Resolution {"));
  text += R"(
FunctionSpace {
  { Name Hj; Type Form0;
    BasisFunction { { Name s; NameOfCoef c; Function BF_Node; Support Node; Entity NodesOf[All]; } }
  }
}
Formulation {
  { Name RL2; Type FemEquation;
    Quantity { { Name i; Type Local; NameOfSpace Hi; } { Name j; Type Local; NameOfSpace Hj; } }
    Equation {
      Galerkin { DtDof [ L * Dof{i}, {i} ]; In Node; Jacobian JVol; Integration I1; }
      Galerkin { [ R * Dof{i}, {i} ]; In Node; Jacobian JVol; Integration I1; }
      Galerkin { [ -V, {i} ]; In Node; Jacobian JVol; Integration I1; }
      Galerkin { DtDof [ L * Dof{j}, {j} ]; In Node; Jacobian JVol; Integration I1; }
      Galerkin { [ 2 * R * Dof{j}, {j} ]; In Node; Jacobian JVol; Integration I1; }
      Galerkin { [ -V, {j} ]; In Node; Jacobian JVol; Integration I1; }
    }
  }
}
Resolution {
  { Name Two;
    System { { Name S1; NameOfFormulation RL; } { Name S2; NameOfFormulation RL2; } }
    Operation {
      InitSolution[S1]; InitSolution[S2]; GenerateSeparate[S1]; GenerateSeparate[S2];
      TimeLoopTheta[0, TEND, dt[], theta[]] {
        Update[S1, 1]; Solve[S1]; SaveSolution[S1]; Update[S2, 1]; Solve[S2]; SaveSolution[S2];
      }
    }
  }
}
)";
  std::ofstream(dir + "/rl.pro") << text;
  SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "Two", "-v", "2"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::vector<double>> b = readSolutions(dir + "/rl.res");
  ASSERT_EQ(b.size(), 200u);
  double dt = 1e-4, i1 = 0., i2 = 0.;
  for(size_t n = 0; n < 100; n++) {
    i1 = (i1 + dt * V / L) / (1. + dt * R / L);
    i2 = (i2 + dt * V / L) / (1. + dt * 2. * R / L);
    ASSERT_EQ(b[2 * n].size(), 1u);
    ASSERT_EQ(b[2 * n + 1].size(), 2u);
    EXPECT_NEAR(b[2 * n][0], i1, 1e-12) << n;
    // The order of the two unknowns of the second system is the numbering's.
    double lo = std::min(b[2 * n + 1][0], b[2 * n + 1][1]), hi = std::max(b[2 * n + 1][0], b[2 * n + 1][1]);
    EXPECT_NEAR(hi, i1, 1e-12) << n;
    EXPECT_NEAR(lo, i2, 1e-12) << n;
  }
}

// --- 5. texts ----------------------------------------------------------------------------

struct TextCase {
  const char *Name;
  const char *Operations;  // of a resolution on the RL system S
  const char *Text;        // expected in the output
  int Status;
};

static const TextCase textCases[] = {
  {"5.theta-no-solution", "TimeLoopTheta[0, 1, 0.1, 1] { Generate[S]; Solve[S]; }",
   "Not enough initial solutions for TimeLoopTheta", 1},
  {"5.newmark-one-solution", "InitSolution[S]; TimeLoopNewmark[0, 1, 0.1, 0.25, 0.5] { Generate[S]; Solve[S]; }",
   "Not enough initial solutions for TimeLoopNewmark", 1},
  {"5.update-no-list", "Update[S, 1];", "No initialized solution available for update", 1},
  {"5.update-static", "InitSolution[S]; GenerateSeparate[S]; Update[S, 1];",
   "Wrong type of analysis for update", 1},
  {"5.update-nothing-separate", "InitSolution[S]; TimeLoopTheta[0, 1, 0.1, 1] { Update[S, 1]; }",
   "No system available for Update", 1},
  {"5.newmark-nothing-separate",
   "InitSolution[S]; InitSolution[S]; TimeLoopNewmark[0, 1, 0.1, 0.25, 0.5] { Update[S, 1]; }",
   "No system available for Update", 1},
  {"5.solvejac-without-jacobian", "InitSolution[S]; Generate[S]; SolveJac[S];",
   "Jacobian system not initialized (missing GenerateJac?)", 1},
  {"5.adapt-relax-no-factors", "InitSolution[S]; GenerateJac[S]; SolveJac_AdaptRelax[S, {}, 0];",
   "No factors provided for Adaptive Relaxation", 1},
  {"5.adapt-relax-without-jacobian", "InitSolution[S]; Generate[S]; SolveJac_AdaptRelax[S, {1}, 0];",
   "Jacobian system not initialized (missing GenerateJac?)", 1},
  {"5.iterative-max-0", "InitSolution[S]; IterativeLoop[0, 1e-6, 1] { GenerateJac[S]; SolveJac[S]; }",
   "Info    : IterativeLoop did not converge (0 iterations, residual 0)", 0},
  {"5.iterative-first", "InitSolution[S]; IterativeLoop[5, 2, 1] { GenerateJac[S]; SolveJac[S]; }",
   "Info    : IterativeLoop converged (1 iteration, residual 1)", 0},
  {"5.iterative-not-converged", "InitSolution[S]; IterativeLoop[2, 1e-30, 1] { GenerateJac[S]; SolveJac[S]; }",
   "Info    : IterativeLoop did not converge (2 iterations, residual", 0},
  {"5.iterative-relaxation", "InitSolution[S]; IterativeLoop[1, 1, 0.5] { GenerateJac[S]; SolveJac[S]; }",
   "Info    : Non Linear Iteration Relaxation 0.5", 0},
};

TEST(TimeLoops, Texts)
{
  for(const TextCase &c : textCases) {
    SCOPED_TRACE(c.Name);
    std::string dir = withFiles({"transient/rl.pro", "transient/one.msh"});
    std::string text = readFile(dir + "/rl.pro");
    text = text.substr(0, text.find("Resolution {"));
    text += std::string("Resolution { { Name T; System { { Name S; NameOfFormulation RL; } }\n"
                        "  Operation { ") + c.Operations + " } } }\n";
    std::ofstream(dir + "/rl.pro") << text;
    SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "T"});
    EXPECT_EQ(r.status, c.Status) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.Text), std::string::npos) << r.out << r.err;
  }
}

// A loop that never advances warns once and runs until Break.
TEST(TimeLoops, NonPositiveStepWarnsOnce)
{
  std::string dir = withFiles({"transient/rl.pro", "transient/one.msh"});
  std::string text = readFile(dir + "/rl.pro");
  text = text.substr(0, text.find("Resolution {"));
  text += "Resolution { { Name T; System { { Name S; NameOfFormulation RL; } }\n"
          "  Operation { InitSolution[S]; TimeLoopTheta[0, 1, -1e-3, 1] { Generate[S]; Solve[S];\n"
          "    If[$TimeStep >= 5] { Break; } } } } }\n";
  std::ofstream(dir + "/rl.pro") << text;
  SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "T"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(countLines(r.out + r.err, "Warning : Non-positive time step -0.001 in TimeLoopTheta"), 1);
  EXPECT_EQ(countLines(r.out, "Info    : Theta Time = "), 5);
}

// The relaxed Newton: the trials stop at the first factor that does not lower the residual
// (flag 0), and the loop reaches the field of the plain Newton iteration.
TEST(TimeLoops, AdaptiveRelaxation)
{
  std::string dir0 = withFiles({"nonlinear/saturation.pro", "nonlinear/strip.msh"});
  SolverRun r0 = run(dir0, {"saturation.pro", "-msh", "strip.msh", "-solve", "Newton"});
  ASSERT_EQ(r0.status, 0) << r0.out << r0.err;
  std::vector<std::vector<double>> newton = readSolutions(dir0 + "/saturation.res");
  std::string dir = withFiles({"nonlinear/saturation.pro", "nonlinear/strip.msh"});
  SolverRun r = run(dir, {"saturation.pro", "-msh", "strip.msh", "-solve", "Relax"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Each iteration's trials, as the factors it printed.
  std::vector<std::vector<double>> trials(1);
  std::regex trial(" adaptive relaxation : factor = +([0-9.]+) +Norm residual = +([0-9.e+-]+)");
  std::vector<double> norms;
  for(const std::string &l : linesOf(r.out)) {
    std::smatch mt;
    if(std::regex_search(l, mt, trial)) {
      trials.back().push_back(std::stod(mt[1]));
      norms.push_back(std::stod(mt[2]));
    }
    if(l.find(" => optimal relaxation factor = ") != std::string::npos) trials.emplace_back();
  }
  trials.pop_back();
  ASSERT_GE(trials.size(), 3u) << r.out;
  size_t k = 0;
  for(const std::vector<double> &t : trials) {
    ASSERT_FALSE(t.empty());
    // Every trial but the last improved on the one before; the last did not, or was the end.
    for(size_t i = 1; i + 1 < t.size(); i++) EXPECT_LT(norms[k + i], norms[k + i - 1]);
    if(t.size() < 3 && t.size() > 1) {
      EXPECT_GE(norms[k + t.size() - 1], norms[k + t.size() - 2]);
    }
    k += t.size();
  }
  EXPECT_EQ(trials.back().size(), 2u);  // near the solution the full step wins at once
  EXPECT_NE(r.out.find("Info    : IterativeLoop converged ("), std::string::npos) << r.out;
  std::vector<std::vector<double>> x = readSolutions(dir + "/saturation.res");
  ASSERT_EQ(x.size(), 1u);
  ASSERT_EQ(x[0].size(), newton[0].size());
  for(size_t i = 0; i < x[0].size(); i++) EXPECT_NEAR(x[0][i], newton[0][i], 1e-8) << i;
}

// SNES may ask for several residuals per Jacobian (line searches) or keep a Jacobian for
// several steps: the builders depend on the iterate only, so every variant reaches the field
// of the strict alternation. A second SolveNL starts from the converged field.
TEST(TimeLoops, SnesVariantsReachTheSameField)
{
  std::string dir0 = withFiles({"nonlinear/saturation.pro", "nonlinear/strip.msh"});
  SolverRun r0 = run(dir0, {"saturation.pro", "-msh", "strip.msh", "-solve", "Snes", "-v", "2"});
  ASSERT_EQ(r0.status, 0) << r0.out << r0.err;
  std::vector<std::vector<double>> reference = readSolutions(dir0 + "/saturation.res");
  ASSERT_EQ(reference.size(), 1u);
  struct Case { const char *Name; std::vector<std::string> Options; };
  const Case cases[] = {
    {"3.backtracking", {"-snes_linesearch_type", "bt"}},
    {"3.l2-line-search", {"-snes_linesearch_type", "l2"}},
    {"3.lagged-jacobian", {"-snes_lag_jacobian", "2"}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = withFiles({"nonlinear/saturation.pro", "nonlinear/strip.msh"});
    std::vector<std::string> args = {"saturation.pro", "-msh", "strip.msh", "-solve", "Snes", "-v", "2"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    SolverRun r = run(dir, args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("did not converge"), std::string::npos) << r.out;
    std::vector<std::vector<double>> x = readSolutions(dir + "/saturation.res");
    ASSERT_EQ(x.size(), 1u);
    ASSERT_EQ(x[0].size(), reference[0].size());
    for(size_t i = 0; i < x[0].size(); i++) EXPECT_NEAR(x[0][i], reference[0][i], 1e-8) << i;
  }
  std::string dir = withFiles({"nonlinear/saturation.pro", "nonlinear/strip.msh"});
  SolverRun r = run(dir, {"saturation.pro", "-msh", "strip.msh", "-solve", "SnesTwice", "-v", "2"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string out = r.out;
  size_t first = out.find("Number of Newton iterations ");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("Number of Newton iterations 0", first + 1), std::string::npos) << out;
  std::vector<std::vector<double>> x = readSolutions(dir + "/saturation.res");
  ASSERT_EQ(x.size(), 1u);
  for(size_t i = 0; i < x[0].size(); i++) EXPECT_NEAR(x[0][i], reference[0][i], 1e-8) << i;
}

// --- 6. and 7. IterativeLoopN, corrections, Runge-Kutta ----------------------------------------

// The RL problem of the fixture with the given operations as its only resolution T (systems
// S on RL and, when Two, S2 on a copy of RL).
static std::string lumpedProblem(const std::string &operations, bool Two = false)
{
  std::string dir = withFiles({"transient/rl.pro", "transient/one.msh"});
  std::string text = readFile(dir + "/rl.pro");
  text = text.substr(0, text.find("Resolution {"));
  text += std::string("Resolution { { Name T; System { { Name S; NameOfFormulation RL; } ") +
          (Two ? "{ Name S2; NameOfFormulation RL; } " : "") + "}\n  Operation { " + operations +
          " } } }\n";
  std::ofstream(dir + "/rl.pro") << text;
  return dir;
}

// A linear solve from zero changes x by x itself: with RelTol 1 and AbsTol 0 the Linf ratio
// is exactly 1 (not converged); the second iteration changes nothing (ratio 0).
TEST(TimeLoops, IterativeLoopN)
{
  struct Case { const char *Name, *Operations; std::vector<std::string> Lines; const char *Absent; };
  const Case cases[] = {
    {"6.ratio-one-is-not-converged",
     "InitSolution[S]; IterativeLoopN[3, 1, System { { S, 1, 0, Solution LinfNorm } }] { Generate[S]; Solve[S]; }",
     {"Info    : IterativeLoopN: Non linear iteration 1 (Relaxation = 1)",
      "Info    : IterativeLoopN: Largest error ratio: 1  (after 1 iteration)",
      "Info    : IterativeLoopN: Non linear iteration 2 (Relaxation = 1)",
      "Info    : IterativeLoopN: Largest error ratio: 0  (after 2 iterations)",
      "Info    : IterativeLoopN: Converged after 2 iterations"}, "Converged after 1 "},
    {"6.max-reached",
     "InitSolution[S]; IterativeLoopN[1, 1, System { { S, 1, 0, Solution LinfNorm } }] { Generate[S]; Solve[S]; }",
     {"Info    : IterativeLoopN: Largest error ratio: 1  (after 1 iteration)",
      "Info    : IterativeLoopN: Max iteration count reached! No convergence!"}, "Converged"},
    {"6.max-zero",
     "InitSolution[S]; IterativeLoopN[0, 1, System { { S, 1, 0, Solution LinfNorm } }] { Generate[S]; Solve[S]; }",
     {"Info    : IterativeLoopN: Max iteration count reached! No convergence!"}, "Generate[S]"},
    {"6.two-systems-largest-decides",
     "InitSolution[S]; InitSolution[S2]; IterativeLoopN[1, 0.5, System { { S, 2, 0, Solution LinfNorm } "
     "{ S2, 0.3333333333333333, 0, Solution LinfNorm } }] { Generate[S]; Solve[S]; Generate[S2]; Solve[S2]; }",
     {"Info    : IterativeLoopN: Non linear iteration 1 (Relaxation = 0.5)",
      "Info    : IterativeLoopN: Largest error ratio: 3  (after 1 iteration)",
      "Info    : IterativeLoopN: Max iteration count reached! No convergence!"}, "Converged"},
    {"6.break",
     "InitSolution[S]; IterativeLoopN[5, 1, System { { S, 1e-30, 0, Solution LinfNorm } }] { Generate[S]; Solve[S]; "
     "If[$Iteration >= 2] { Break; } } Print[ {$Iteration + 4321} ];",
     {"Info    : IterativeLoopN: Non linear iteration 2 (Relaxation = 1)",
      "Info    : Flag Break detected. Aborting IterativeLoop", "Info    : Print", "4321"},
     "Non linear iteration 3"},
    {"6.residual-objects",
     "InitSolution[S]; IterativeLoopN[2, 1, System { { S, 1e-6, 1e-12, Residual MeanL2Norm } "
     "{ S, 1e-6, 1e-12, RecalcResidual L2Norm } }] { Generate[S]; Solve[S]; }",
     {"Info    : IterativeLoopN: Converged after 1 iteration"}, "No convergence"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = lumpedProblem(c.Operations, strstr(c.Operations, "S2") != nullptr);
    SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "T"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    expectLinesInOrder(r.out, c.Lines);
    std::string after = r.out.substr(r.out.find("IterativeLoopN"));
    EXPECT_EQ(after.find(c.Absent), std::string::npos) << r.out;
  }
}

TEST(TimeLoops, Corrections)
{
  // One correction of the static RL problem (R i = V): the full solution becomes V / R and
  // the correction minus the full solution is 0.
  std::string dir = lumpedProblem("InitSolution[S]; SelectCorrection[S, 1]; InitCorrection[S]; Generate[S]; "
                                  "Solve[S]; AddCorrection[S, 1]; AddOppositeFullSolution[S]; SaveSolution[S]; "
                                  "SelectCorrection[S, 0]; SaveSolution[S];");
  SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "T"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : Mean error: 1.000e+00  (after 0 iterations)",
                             "Info    :   Full solution to be considered again"});
  std::vector<double> x = firstEntries(dir + "/rl.res");
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0], 0., 1e-12);
  EXPECT_NEAR(x[1], V / R, 1e-12);

  struct Case { const char *Name, *Operations, *Text; };
  const Case errors[] = {
    {"7.selected-twice", "InitSolution[S]; SelectCorrection[S, 1]; SelectCorrection[S, 1];",
     "SelectCorrection: DofData #0 already selected as a correction"},
    {"7.full-twice", "InitSolution[S]; SelectCorrection[S, 0];",
     "SelectCorrection: DofData #0 already selected as a full solution"},
    {"7.init-not-selected", "InitSolution[S]; InitCorrection[S];",
     "InitCorrection: DofData #0 is not selected as a correction"},
    {"7.add-not-selected", "InitSolution[S]; AddCorrection[S, 1];",
     "AddCorrection: DofData #0 is not selected as a correction"},
  };
  for(const Case &c : errors) {
    SCOPED_TRACE(c.Name);
    std::string d = lumpedProblem(c.Operations);
    SolverRun e = run(d, {"rl.pro", "-msh", "one.msh", "-solve", "T"});
    EXPECT_EQ(e.status, 1) << e.out << e.err;
    EXPECT_NE((e.out + e.err).find(c.Text), std::string::npos) << e.out << e.err;
  }
}

// RK4 on the RL circuit: the error at t = 0.2 falls by 16 when the step is halved.
TEST(TimeLoops, RungeKuttaOrderFour)
{
  const char *rk4 = "TimeLoopRungeKutta[S, 0, 0.2, dt[], {0,0,0,0, 0.5,0,0,0, 0,0.5,0,0, 0,0,1,0}, "
                    "{1/6,1/3,1/3,1/6}, {0,0.5,0.5,1}];";
  double errors[3];
  const char *steps[3] = {"2e-2", "1e-2", "5e-3"};
  for(int k = 0; k < 3; k++) {
    std::string dir = lumpedProblem(std::string("InitSolution[S]; ") + rk4 + " SaveSolution[S];");
    setConstant(dir + "/rl.pro", "DT", steps[k]);
    SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "T", "-v", "1"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<double> x = firstEntries(dir + "/rl.res");
    ASSERT_EQ(x.size(), 1u);
    errors[k] = std::fabs(x[0] - V / R * (1. - std::exp(-R * 0.2 / L)));
  }
  EXPECT_NEAR(errors[0] / errors[1], 16., 1.);
  EXPECT_NEAR(errors[1] / errors[2], 16., 1.);

  std::string dir = lumpedProblem("InitSolution[S]; TimeLoopRungeKutta[S, 0, 0.2, dt[], {0,0,0}, {1,0}, {0,1}];");
  SolverRun r = run(dir, {"rl.pro", "-msh", "one.msh", "-solve", "T"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE((r.out + r.err).find("Incompatible sizes of Butcher Tableaux"), std::string::npos) << r.out;
}

// --- 8. the bundled transient and non-linear examples --------------------------------------

static std::string withExample(const std::string &sub, const std::vector<std::string> &files)
{
  std::string dir = workDir();
  std::string cmd = "true";
  for(const std::string &f : files)
    cmd += " && cp '" + std::string(KESTRUM_SOURCE_DIR) + "/examples/" + sub + "/" + f + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

// The field steps to H0 on both faces: the centre (the smallest unknown of the symmetric
// profile) rises monotonically and follows the series solution within the scheme's error.
TEST(TimeLoops, ExampleSlabDiffusion)
{
  std::string dir = withExample("transient-slab-diffusion", {"diffusion.pro", "diffusion.msh"});
  SolverRun r = run(dir, {"diffusion", "-solve", "Diffusion_h", "-v", "2"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::vector<double>> b = readSolutions(dir + "/diffusion.res");
  ASSERT_EQ(b.size(), 51u);
  double previous = -1.;
  for(size_t n = 1; n < b.size(); n++) {
    double centre = *std::min_element(b[n].begin(), b[n].end());
    EXPECT_GE(centre, previous) << n;
    EXPECT_LE(*std::max_element(b[n].begin(), b[n].end()), 1. + 1e-12) << n;
    previous = centre;
  }
  double exact = 1.;
  for(int k = 0; k < 50; k++)
    exact -= 4. / M_PI * (k % 2 ? -1. : 1.) / (2 * k + 1) * std::exp(-(2 * k + 1) * (2 * k + 1) * M_PI * M_PI / 4.);
  EXPECT_NEAR(previous, exact, 0.01);
}

TEST(TimeLoops, ExampleSaturatedCore)
{
  std::string dir = withExample("saturated-core-coil", {"saturated.pro", "saturated.msh"});
  SolverRun r = run(dir, {"saturated", "-solve", "Newton_a"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Info    : IterativeLoop converged ("), std::string::npos) << r.out;
  std::vector<std::vector<double>> newton = readSolutions(dir + "/saturated.res");
  std::string dir2 = withExample("saturated-core-coil", {"saturated.pro", "saturated.msh"});
  SolverRun s = run(dir2, {"saturated", "-solve", "Snes_a", "-v", "2"});
  ASSERT_EQ(s.status, 0) << s.out << s.err;
  EXPECT_EQ(s.out.find("did not converge"), std::string::npos) << s.out;
  std::vector<std::vector<double>> snes = readSolutions(dir2 + "/saturated.res");
  ASSERT_EQ(newton.size(), 1u);
  ASSERT_EQ(snes.size(), 1u);
  ASSERT_EQ(newton[0].size(), snes[0].size());
  double largest = 0.;
  for(size_t i = 0; i < newton[0].size(); i++) {
    EXPECT_NEAR(snes[0][i], newton[0][i], 1e-8) << i;
    largest = std::max(largest, std::fabs(newton[0][i]));
  }
  EXPECT_GT(largest, 1e-3);
}

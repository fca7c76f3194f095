// tests/Numeric/HysteresisRing_test.cpp: the bundled hysteresis-ring example (an iron ring
// with a Jiles-Atherton law around a wire carrying I0 sin(2 pi f t)) run from the command
// line on its own files, over its two periods:
// 1. the run ends cleanly, every Newton loop converged, and its b-h table has one line per
//    step at the chosen point;
// 2. h at the point is Ampere's I(t) / (2 pi r), whatever the material;
// 3. over the second period, b is the law integrated alone along that h (b_Jiles called in
//    this process with the same steps), the loop is half-wave symmetric, open (remanence of
//    opposite signs on the two branches) and |b| stays below mu0 (Ms + |h|);
// 4. the view of b after the last step, read by gmsh, holds the table's last b at the point.
#include "SolverRun.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"
#include "post/GmshCheck.h"

#include <algorithm>
#include <iostream>

// The example's parameters (ring.pro); the run checks that the file still says so.
static const double I0 = 500., Freq = 50., Period = 1. / Freq;
static const int StepsPerPeriod = 40, NbrSteps = 2 * StepsPerPeriod;
static const double Ms = 1.6e6, A_JA = 1100., K_JA = 400., C_JA = 0.2, Alpha_JA = 1.e-3;
static const double Rp = 0.025, Thetap = 2. * M_PI / (4. * 32.);  // the table's point
static const double Mu0 = 4.e-7 * M_PI;
static const char *const Settings[] = {
  "DefineConstant[ I0 = 500, Freq = 50, NbrPeriods = 2, StepsPerPeriod = 40 ];",
  "Ms = 1.6e6; aJA = 1100; kJA = 400; cJA = 0.2; alphaJA = 1.e-3;",
  "rp = 0.025; thetap = 2 * Pi / (4 * 32);",
};

static std::string examplePath(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/examples/hysteresis-ring/" + name;
}

// A fresh working directory holding the example's mesh and problem file.
static std::string exampleDir()
{
  std::string dir = workDir();
  std::string cmd = "cp '" + examplePath("ring.pro") + "' '" + examplePath("ring.msh") + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

// One line of bh.txt: step, time, x, y, z, then h and b along the azimuth and I / (2 pi r).
struct TableLine {
  int Step;
  double Time, x, y, z, h, b, hAmpere;
};

static std::vector<TableLine> readTable(const std::string &path)
{
  std::vector<TableLine> t;
  for(const std::string &l : linesOf(readFile(path))) {
    TableLine r;
    std::istringstream s(l);
    std::string rest;
    if(!(s >> r.Step >> r.Time >> r.x >> r.y >> r.z >> r.h >> r.b >> r.hAmpere) || (s >> rest)) {
      ADD_FAILURE() << "not a table line: '" << l << "'";
      return {};
    }
    t.push_back(r);
  }
  return t;
}

// h of Ampere's law at the point at step n.
static double hAt(int n)
{
  return I0 * sin(2. * M_PI * Freq * n * Period / StepsPerPeriod) / (2. * M_PI * Rp);
}

// b of the law alone at every step along h(t_n), from the demagnetised state: the built-in
// b_Jiles (b, h at t_(n-1) and h at t_n), along one fixed direction.
static std::vector<double> lawAlongAmpere()
{
  const BuiltinFunctionRow *row = Builtin_RowOfName("b_Jiles");
  EXPECT_TRUE(row);
  if(!row) return {};
  double P[5] = {Ms, A_JA, K_JA, C_JA, Alpha_JA};
  BuiltinFunctionCall call = {};
  EXPECT_EQ(Builtin_BindCall(row, 3, 5, P, &call), 0);
  std::vector<double> b(1, 0.);
  for(int n = 1; n <= NbrSteps; n++) {
    Value A[3] = {}, V = {};
    for(Value &a : A) a.Type = VECTOR;
    A[0].Val[0] = b.back(), A[1].Val[0] = hAt(n - 1), A[2].Val[0] = hAt(n);
    call.Fct(&call, A, &V);
    EXPECT_EQ(V.Type, VECTOR);
    EXPECT_EQ(V.Val[1], 0.);
    b.push_back(V.Val[0]);
  }
  Builtin_FreeCache(&call);
  return b;
}

TEST(HysteresisRing, LoopAgainstTheLawAlongAmperesField)
{
  std::string pro = readFile(examplePath("ring.pro"));
  for(const char *s : Settings) ASSERT_NE(pro.find(s), std::string::npos) << "ring.pro no longer says: " << s;

  // 1. The run and its table.
  std::string dir = exampleDir();
  SolverRun r = runIn(dir, {"ring", "-solve", "Hysteresis", "-pos", "Loop"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for(const std::string &l : linesOf(r.out + r.err)) {
    EXPECT_NE(l.compare(0, 9, "Warning :"), 0) << l;
    EXPECT_EQ(l.find("did not converge"), std::string::npos) << l;
  }
  std::vector<TableLine> t = readTable(dir + "/bh.txt");
  ASSERT_EQ(t.size(), size_t(NbrSteps + 1));
  for(int n = 0; n <= NbrSteps; n++) {
    SCOPED_TRACE(n);
    EXPECT_EQ(t[n].Step, n);
    EXPECT_NEAR(t[n].Time, n * Period / StepsPerPeriod, 1e-12 * Period);
    EXPECT_NEAR(t[n].x, Rp * cos(Thetap), 1e-12);
    EXPECT_NEAR(t[n].y, Rp * sin(Thetap), 1e-12);
    EXPECT_NEAR(t[n].hAmpere, hAt(n), 1e-9 * I0);
  }

  // 2. Ampere's law holds in the ring whatever the law does.
  const double hMax = I0 / (2. * M_PI * Rp);
  EXPECT_GT(hMax, 2.5 * A_JA);  // well into saturation, or the check below is a linear one
  for(int n = 0; n <= NbrSteps; n++) EXPECT_NEAR(t[n].h, hAt(n), 1e-2 * hMax) << n;

  // 3. The second period against the law alone.
  std::vector<double> law = lawAlongAmpere();
  ASSERT_EQ(law.size(), size_t(NbrSteps + 1));
  double bMax = 0.;
  for(int n = StepsPerPeriod; n <= NbrSteps; n++) bMax = std::max(bMax, fabs(t[n].b));
  ASSERT_GT(bMax, 1.);
  for(int n = StepsPerPeriod; n <= NbrSteps; n++) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(t[n].b, law[n], 0.03 * bMax);
    EXPECT_LT(fabs(t[n].b), Mu0 * (Ms + fabs(t[n].h)));
  }
  const int half = StepsPerPeriod / 2;
  for(int n = StepsPerPeriod; n + half <= NbrSteps; n++)
    EXPECT_NEAR(t[n + half].b, -t[n].b, 0.01 * bMax) << n;
  // h = 0 at 3T/2 after a falling h, at 2T after a rising one: the two remanences.
  EXPECT_GT(t[StepsPerPeriod + half].b, 0.1 * bMax);
  EXPECT_LT(t[NbrSteps].b, -0.1 * bMax);

  // 4. The view of the last step, read by gmsh.
  if(!Gmsh_Available()) {
    std::cout << "the gmsh program is not installed; the independent check of b.pos is skipped\n";
    return;
  }
  std::vector<GmshProbe> probes = {{0, t[0].x, t[0].y, 0., {}}};
  GmshReport g = Gmsh_Check(dir + "/b.pos", &probes);
  EXPECT_EQ(g.Status, 0) << g.Output;
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 1) << g.Output;
  ASSERT_EQ(probes[0].Values.size(), 1u) << g.Output;
  ASSERT_GE(probes[0].Values[0].size(), 2u) << g.Output;
  const std::vector<double> &v = probes[0].Values[0];
  double bTheta = -v[0] * sin(Thetap) + v[1] * cos(Thetap);
  EXPECT_NEAR(bTheta, t[NbrSteps].b, 1e-6 * bMax);
}

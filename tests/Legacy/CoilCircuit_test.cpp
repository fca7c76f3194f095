// tests/Legacy/CoilCircuit_test.cpp: the bundled coil-circuit example (a coil of two sides on a
// linear core, fed by a voltage source through a resistor) run from the command line on its
// own files, checked against circuit laws and the energy balance:
// 1.* at 50 Hz: Kirchhoff's laws and Ohm's law on the printed branch values, Tellegen's
//     theorem, the coil's reactive power against the magnetic energy of the field and its
//     active power against its resistance;
// 2.* the static limit (frequency 0): I = E / (R_s + R_coil);
// 3.* the field view read by gmsh.
#include "SolverRun.h"
#include "post/GmshCheck.h"

#include <complex>

typedef std::complex<double> Complex;

// The example's parameters (coil-circuit.pro).
static const double E = 10., R_s = 1., R_coil = 0.5, Freq = 50.;

static std::string examplePath(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/examples/coil-circuit/" + name;
}

// A fresh working directory holding the example's mesh and its problem file, with the
// frequency changed when Frequency is not null.
static std::string exampleDir(const char *Frequency = nullptr)
{
  std::string dir = workDir();
  std::string pro = readFile(examplePath("coil-circuit.pro"));
  if(Frequency) {
    size_t at = pro.find("Freq = 50,");
    EXPECT_NE(at, std::string::npos) << "the frequency is no longer set where expected";
    if(at != std::string::npos) pro.replace(at, 10, std::string("Freq = ") + Frequency + ",");
  }
  std::ofstream(dir + "/coil-circuit.pro") << pro;
  std::string cmd = "cp '" + examplePath("coil-circuit.msh") + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

// What the example's post-operation Circuit prints, branch by branch in region order: the
// coil sides 3 and 4, the source 101 and the resistor 102.
struct CircuitValues {
  std::vector<Complex> I, U;
  Complex S;  // the coil's complex power as printed (six digits)
  double W;   // the time-averaged magnetic energy
};

static bool tableLine(const std::string &line, double *Time, Complex *V)
{
  std::istringstream s(line);
  double re, im;
  std::string rest;
  if(!(s >> *Time >> re >> im) || (s >> rest)) return false;
  *V = Complex(re, im);
  return true;
}

// The lines after the line Title: Count table lines into Values (after one "(re,im)" line
// into *Sum when Sum is given).
// The information lines between the prints are skipped.
static void readAfter(const std::vector<std::string> &output, const std::string &Title, size_t Count,
                      std::vector<Complex> *Values, Complex *Sum = nullptr)
{
  std::vector<std::string> lines;
  for(const std::string &l : output)
    if(l.compare(0, 5, "Info ")) lines.push_back(l);
  size_t at = 0;
  while(at < lines.size() && lines[at] != Title) at++;
  ASSERT_LT(at, lines.size()) << "missing: " << Title;
  at++;
  if(Sum) {
    double re, im;
    ASSERT_LT(at, lines.size());
    ASSERT_EQ(sscanf(lines[at].c_str(), "(%lf,%lf)", &re, &im), 2) << lines[at];
    *Sum = Complex(re, im);
    at++;
  }
  for(size_t k = 0; k < Count; k++, at++) {
    double t;
    Complex v;
    ASSERT_LT(at, lines.size());
    ASSERT_TRUE(tableLine(lines[at], &t, &v)) << lines[at];
    EXPECT_EQ(t, 0.);
    Values->push_back(v);
  }
}

static CircuitValues runCircuit(const std::string &dir)
{
  CircuitValues c{};
  SolverRun r = runIn(dir, {"coil-circuit", "-solve", "CoilCircuit", "-pos", "Circuit"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> lines = linesOf(r.out);
  // A circuit region has no mesh element by design: nothing to warn about.
  for(const std::string &l : lines) EXPECT_NE(l.compare(0, 9, "Warning :"), 0) << l;
  std::vector<Complex> IU, W;
  readAfter(lines, "Currents I [A], then voltages U [V] (time, re, im): coil sides 3 and 4, source, resistor",
            8, &IU);
  readAfter(lines, "The coil's complex power U I*/2 [W, var] and the time-averaged magnetic energy [J]:", 1,
            &W, &c.S);
  if(IU.size() != 8 || W.size() != 1) {
    ADD_FAILURE() << r.out;
    return c;
  }
  c.I.assign(IU.begin(), IU.begin() + 4);
  c.U.assign(IU.begin() + 4, IU.end());
  EXPECT_EQ(W[0].imag(), 0.);
  c.W = W[0].real();
  return c;
}

enum { SIDE_GO = 0, SIDE_RETURN = 1, SOURCE = 2, RESISTOR = 3 };

// --- 1. at 50 Hz ------------------------------------------------------------------------

TEST(CoilCircuit, CircuitLawsAndEnergyAt50Hz)
{
  CircuitValues c = runCircuit(exampleDir());
  ASSERT_EQ(c.I.size(), 4u);
  const double w = 2 * M_PI * Freq;
  const Complex I = c.I[RESISTOR];
  ASSERT_GT(std::abs(I), 0.1);

  // The source voltage is the sum of the branch voltages around the loop (the return side
  // is the branch {1, 4}, against the loop): E = U_R + U_3 - U_4, the source's own voltage
  // being -E in the load convention.
  EXPECT_NEAR(std::abs(c.U[SOURCE] + E), 0., 1e-10 * E);
  EXPECT_NEAR(std::abs(c.U[RESISTOR] + c.U[SIDE_GO] - c.U[SIDE_RETURN] - E), 0., 1e-10 * E);
  // One current round the series loop.
  for(int b : {SOURCE, SIDE_GO}) EXPECT_NEAR(std::abs(c.I[b] - I), 0., 1e-10 * std::abs(I)) << b;
  EXPECT_NEAR(std::abs(c.I[SIDE_RETURN] + I), 0., 1e-10 * std::abs(I));
  // Ohm's law on the resistor, and no branch power unaccounted for (Tellegen).
  EXPECT_NEAR(std::abs(c.U[RESISTOR] - R_s * I), 0., 1e-10 * E);
  Complex total = 0.;
  for(int b = 0; b < 4; b++) total += c.U[b] * std::conj(c.I[b]);
  EXPECT_NEAR(std::abs(total), 0., 1e-10 * E * std::abs(I));

  // The coil: S = (U_3 I_3* + U_4 I_4*) / 2. No conductor carries eddy currents, so its
  // active power is its resistance's and its reactive power 2 w times the time-averaged
  // magnetic energy of the whole field.
  Complex S = 0.5 * (c.U[SIDE_GO] * std::conj(c.I[SIDE_GO]) + c.U[SIDE_RETURN] * std::conj(c.I[SIDE_RETURN]));
  EXPECT_GT(c.W, 0.);
  EXPECT_NEAR(S.imag(), 2 * w * c.W, 1e-6 * 2 * w * c.W);
  EXPECT_NEAR(S.real(), 0.5 * R_coil * std::norm(I), 1e-9 * std::abs(S));
  // The inductive coil makes the current lag the source: a real phase, not a static answer.
  EXPECT_LT(std::arg(I), -0.05);
  // The printed sum over the sides, to its six digits.
  EXPECT_NEAR(std::abs(c.S - S), 0., 1e-5 * std::abs(S));
}

// --- 2. the static limit ------------------------------------------------------------------

TEST(CoilCircuit, StaticLimitAtFrequencyZero)
{
  CircuitValues c = runCircuit(exampleDir("0"));
  ASSERT_EQ(c.I.size(), 4u);
  const double I0 = E / (R_s + R_coil);
  for(int b : {SOURCE, RESISTOR, SIDE_GO}) {
    SCOPED_TRACE(b);
    EXPECT_NEAR(c.I[b].real(), I0, 1e-10 * I0);
    EXPECT_NEAR(c.I[b].imag(), 0., 1e-10 * I0);
  }
  EXPECT_NEAR(std::abs(c.I[SIDE_RETURN] + I0), 0., 1e-10 * I0);
  // Each side drops its half of R_coil I0: no reactive power is left.
  for(int b : {SIDE_GO, SIDE_RETURN}) EXPECT_NEAR(std::abs(c.U[b] - 0.5 * R_coil * c.I[b]), 0., 1e-10 * E) << b;
  EXPECT_NEAR(c.S.imag(), 0., 1e-10 * E * I0);
  EXPECT_GT(c.W, 0.);  // the field of a direct current still stores energy
}

// --- 3. the field view --------------------------------------------------------------------

TEST(CoilCircuit, FieldViewOpensInGmsh)
{
  GMSH_REQUIRED();
  std::string dir = exampleDir();
  ASSERT_EQ(runCircuit(dir).I.size(), 4u);
  // The geometry is symmetric about x = 0 and the two sides carry opposite currents: az is
  // odd in x, up to the mesh, which is not symmetric.
  std::vector<GmshProbe> probes = {{0, 0.025, 0., 0., {}}, {0, -0.025, 0., 0., {}}};
  GmshReport g = Gmsh_Check(dir + "/az.pos", &probes);
  EXPECT_EQ(g.Status, 0) << g.Output;
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 2) << g.Output;  // the real and the imaginary part
  EXPECT_LT(g.View[0].Min, 0.);
  EXPECT_GT(g.View[0].Max, 0.);
  ASSERT_EQ(probes[0].Values.size(), 2u) << g.Output;
  ASSERT_EQ(probes[1].Values.size(), 2u) << g.Output;
  for(int step = 0; step < 2; step++) {
    SCOPED_TRACE(step);
    double go = probes[0].Values[step][0], ret = probes[1].Values[step][0];
    EXPECT_GT(std::fabs(go), 0.);
    EXPECT_NEAR(go, -ret, 1e-2 * std::fabs(go));
  }
}

// tests/Legacy/ResolutionRoad_test.cpp: the static and time-harmonic road from the command line
// on the bundled examples, checked against mathematics with readers of our own for the mesh,
// the .pre and the .res files.
// 1.* the magnetostatic core and coil: the lines of a run, the files, the two-run form, both
//     builds, the energy balance through the post-processing; 2.* the layered capacitor: exact
//     at the nodes; 3.* the eddy-current slab: the closed form, its convergence order and both
//     builds; 4.* a pre-resolution that fixes a boundary of the main problem.
#include "MshTextReader.h"
#include "SolverRun.h"

#include <array>
#include <cmath>
#include <complex>
#include <map>

typedef std::complex<double> Complex;

static std::string examplePath(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/examples/" + name;
}

// A fresh directory holding copies of the given files.
static std::string copyInto(const std::string &sub, const std::vector<std::string> &files)
{
  std::string dir = testing::TempDir() + "kestrum_road_" KESTRUM_ARITHMETIC "_" + sub + "_" +
                    std::to_string(getpid());
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  for(const std::string &f : files) cmd += " && cp '" + f + "' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  removeAtExit(dir);
  return dir;
}

// --- independent readers ------------------------------------------------------------------

// The node numbers of the 3-node triangles of one region of an MSH 2.2 text file.
static std::vector<std::array<int, 3>> readTriangles(const std::string &path, int region)
{
  std::vector<std::array<int, 3>> triangles;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line) && line != "$Elements") {}
  int n = 0;
  s >> n;
  std::getline(s, line);
  for(int i = 0; i < n && std::getline(s, line); i++) {
    std::stringstream l(line);
    int num, type, ntags, physical, tag;
    l >> num >> type >> ntags >> physical;
    for(int t = 1; t < ntags; t++) l >> tag;
    std::array<int, 3> nodes;
    if(type == 2 && physical == region && l >> nodes[0] >> nodes[1] >> nodes[2]) triangles.push_back(nodes);
  }
  return triangles;
}

// One Dof of the first DofData block of a .pre file.
struct PreDof {
  int NumType, Entity, Harmonic, Type, NumDof;
  Complex Fixed;
};

static std::vector<PreDof> readPreDofs(const std::string &path, bool complexBuild)
{
  std::vector<PreDof> dofs;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line) && line.compare(0, 8, "$DofData")) {}
  for(int i = 0; i < 4; i++) std::getline(s, line);  // indices, two index lists, two ints
  int nAny = 0, nDof = 0;
  s >> nAny >> nDof;
  std::getline(s, line);
  for(int i = 0; i < nAny && std::getline(s, line); i++) {
    std::stringstream l(line);
    PreDof d{};
    l >> d.NumType >> d.Entity >> d.Harmonic >> d.Type;
    double re = 0., im = 0.;
    if(d.Type == 1) l >> d.NumDof;
    else if(d.Type == 2) {
      l >> re;
      if(complexBuild) l >> im;
    }
    d.Fixed = Complex(re, im);
    dofs.push_back(d);
  }
  return dofs;
}

// The entries of the first solution block of a text .res file.
static std::vector<Complex> readResValues(const std::string &path, bool complexBuild)
{
  std::vector<Complex> values;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line) && line.compare(0, 9, "$Solution")) {}
  std::getline(s, line);  // number, time, imaginary time, step
  while(std::getline(s, line) && line[0] != '$') {
    std::stringstream l(line);
    double re = 0., im = 0.;
    l >> re;
    if(complexBuild) l >> im;
    values.push_back(Complex(re, im));
  }
  return values;
}

// The value at every node: a complex Dof per node in Kestrum, the real and imaginary parts
// as harmonics 0 and 1 in Kestrum-real (real systems have harmonic 0 only).
static std::map<int, Complex> nodalValues(const std::string &dir, const std::string &name,
                                          bool complexBuild)
{
  std::vector<PreDof> dofs = readPreDofs(dir + "/" + name + ".pre", complexBuild);
  std::vector<Complex> x = readResValues(dir + "/" + name + ".res", complexBuild);
  std::map<int, Complex> v;
  for(const PreDof &d : dofs) {
    Complex value = d.Fixed;
    if(d.Type == 1) {
      EXPECT_TRUE(d.NumDof >= 1 && d.NumDof <= (int)x.size()) << d.NumDof;
      if(d.NumDof < 1 || d.NumDof > (int)x.size()) continue;
      value = x[d.NumDof - 1];
    }
    if(d.Harmonic == 1) v[d.Entity] += Complex(0., value.real());
    else v[d.Entity] += value;
  }
  return v;
}

static bool isComplexBuild(const char *executable)
{
  return std::string(executable) == KESTRUM_EXECUTABLE_COMPLEX;
}

// --- 1. the magnetostatic core and coil ----------------------------------------------------

static std::vector<std::string> coreCoilFiles()
{
  return {examplePath("magnetostatic-core-coil/core-coil.pro"),
          examplePath("magnetostatic-core-coil/core-coil.msh")};
}

static SolverRun runProgram(const char *executable, const std::string &dir,
                            const std::vector<std::string> &args)
{
  // runSolver starts KESTRUM_EXECUTABLE; the other build is started by its own path.
  RunSetup s;
  s.args = args;
  if(std::string(executable) == KESTRUM_EXECUTABLE) return runSolver(dir, s);
  std::string cmd = "cd '" + dir + "' && OMPI_MCA_orte_tmpdir_base='" + dir + "' '" + executable + "'";
  for(const std::string &a : args) cmd += " '" + a + "'";
  cmd += " > .other.out 2> .other.err";
  SolverRun r;
  int status = system(cmd.c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  r.out = readFile(dir + "/.other.out");
  r.err = readFile(dir + "/.other.err");
  return r;
}

TEST(ResolutionRoad, CoreCoilRun)
{
  std::string dir = copyInto("coil", coreCoilFiles());
  SolverRun r = runProgram(KESTRUM_EXECUTABLE, dir, {"core-coil", "-solve", "MagSta_a"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : Selected Resolution 'MagSta_a'", "Info    : System 'Sys_Mag' : Real",
                             "P r e - P r o c e s s i n g . . .",
                             "Info    : Treatment Formulation 'MagSta_a'",
                             "E n d   P r e - P r o c e s s i n g", "P r o c e s s i n g . . .",
                             "Info    : Generate[Sys_Mag]", "Info    : Solve[Sys_Mag]", "Info    : N: ",
                             "Info    : SaveSolution[Sys_Mag]", "E n d   P r o c e s s i n g"});
  EXPECT_NE(r.out.find(" - preonly lu mumps"), std::string::npos);
  EXPECT_EQ(readFile(dir + "/core-coil.pre").compare(0, 11, "$Resolution"), 0);
  std::vector<Complex> x = readResValues(dir + "/core-coil.res", isComplexBuild(KESTRUM_EXECUTABLE));
  ASSERT_GT(x.size(), 100u);
  // The coil's two sides carry opposite currents about the symmetric core: the potential
  // takes both signs, and Dirichlet a = 0 bounds it away from the boundary only.
  double lo = 0., hi = 0.;
  for(const Complex &v : x) {
    lo = std::min(lo, v.real());
    hi = std::max(hi, v.real());
  }
  EXPECT_LT(lo, 0.);
  EXPECT_GT(hi, 0.);
  EXPECT_NEAR(hi, -lo, 1e-2 * hi);
}

TEST(ResolutionRoad, CoreCoilTwoRunsAndBuildsAgree)
{
  for(const char *format : {"-ascii", "-bin"}) {
    SCOPED_TRACE(format);
    std::string one = copyInto(std::string("one") + format, coreCoilFiles());
    std::string two = copyInto(std::string("two") + format, coreCoilFiles());
    ASSERT_EQ(runProgram(KESTRUM_EXECUTABLE, one, {"core-coil", "-solve", "MagSta_a", format}).status, 0);
    ASSERT_EQ(runProgram(KESTRUM_EXECUTABLE, two, {"core-coil", "-pre", "MagSta_a", format}).status, 0);
    SolverRun r = runProgram(KESTRUM_EXECUTABLE, two, {"core-coil", "-cal", format});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    expectLinesInOrder(r.out, {"Info    : Loading Pre-Processing data 'core-coil.pre'", "Info    : Generate[Sys_Mag]"});
    EXPECT_EQ(readFile(one + "/core-coil.res"), readFile(two + "/core-coil.res"));
  }
  // Kestrum and Kestrum-real: the same numbers at every node.
  std::string c = copyInto("coil-complex", coreCoilFiles()), re = copyInto("coil-real", coreCoilFiles());
  ASSERT_EQ(runProgram(KESTRUM_EXECUTABLE_COMPLEX, c, {"core-coil", "-solve", "MagSta_a"}).status, 0);
  ASSERT_EQ(runProgram(KESTRUM_EXECUTABLE_REAL, re, {"core-coil", "-solve", "MagSta_a"}).status, 0);
  std::map<int, Complex> vc = nodalValues(c, "core-coil", true), vr = nodalValues(re, "core-coil", false);
  ASSERT_EQ(vc.size(), vr.size());
  double scale = 0., diff = 0.;
  for(const auto &e : vc) {
    scale = std::max(scale, std::abs(e.second));
    diff = std::max(diff, std::abs(e.second - vr[e.first]));
  }
  EXPECT_LE(diff, 1e-12 * scale) << diff << " of " << scale;
}

TEST(ResolutionRoad, CoreCoilEnergyBalance)
{
  // The Galerkin solution satisfies a^T K a = a^T f: the magnetic energy that the
  // post-processing integrates, 1/2 int nu |curl a|^2, equals 1/2 int js a over the coil
  // (first-order a, exact quadrature), computed here from the nodal values.
  std::string dir = copyInto("coil-energy", coreCoilFiles());
  SolverRun r = runProgram(KESTRUM_EXECUTABLE, dir, {"core-coil", "-solve", "MagSta_a", "-pos", "Energy"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"E n d   P r o c e s s i n g", "P o s t - P r o c e s s i n g . . .",
                             "Info    : NameOfSystem not set in PostProcessing: selected 'Sys_Mag'",
                             "Info    : Selected PostProcessing 'MagSta_a'",
                             "Info    : Selected Mesh 'core-coil.msh'", "Info    : PostOperation 1/1 ",
                             "E n d   P o s t - P r o c e s s i n g"});
  double W = NAN;
  for(const std::string &l : linesOf(r.out))
    if(l.compare(0, 3, "0  ") == 0) W = std::stod(l.substr(3));
  auto nodes = Msh_ReadNodes(dir + "/core-coil.msh");
  std::map<int, Complex> a = nodalValues(dir, "core-coil", isComplexBuild(KESTRUM_EXECUTABLE));
  const double js = 100 * 2 / 1e-4;  // NbrTurns I0 / Sc
  double balance = 0.;
  for(int region : {3, 4})
    for(const auto &t : readTriangles(dir + "/core-coil.msh", region)) {
      const auto &p = nodes[t[0]], &q = nodes[t[1]], &s = nodes[t[2]];
      double area = 0.5 * std::fabs((q[0] - p[0]) * (s[1] - p[1]) - (s[0] - p[0]) * (q[1] - p[1]));
      double mean = (a[t[0]].real() + a[t[1]].real() + a[t[2]].real()) / 3;
      balance += 0.5 * (region == 3 ? js : -js) * mean * area;
    }
  EXPECT_GT(balance, 0.);
  EXPECT_NEAR(W, balance, 1e-9 * balance);
}

// --- 2. the layered capacitor ------------------------------------------------------------

TEST(ResolutionRoad, CapacitorIsExactAtTheNodes)
{
  std::string dir = copyInto("capacitor", {examplePath("layered-capacitor/capacitor.pro"),
                                           examplePath("layered-capacitor/capacitor.msh")});
  SolverRun r = runProgram(KESTRUM_EXECUTABLE, dir, {"capacitor", "-solve", "EleSta_v"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double d1 = 1e-3, eps1 = 2., eps2 = 5., V0 = 100.;
  const double E1 = V0 / (d1 + 2e-3 * eps1 / eps2);
  auto exact = [&](double x) { return x <= d1 ? E1 * x : E1 * d1 + E1 * eps1 / eps2 * (x - d1); };
  auto nodes = Msh_ReadNodes(dir + "/capacitor.msh");
  std::map<int, Complex> v = nodalValues(dir, "capacitor", isComplexBuild(KESTRUM_EXECUTABLE));
  ASSERT_EQ(v.size(), nodes.size());
  for(const auto &e : v) {
    SCOPED_TRACE(e.first);
    EXPECT_NEAR(e.second.real(), exact(nodes[e.first][0]), 1e-9 * V0);
    EXPECT_EQ(e.second.imag(), 0.);
  }
}

// --- 3. the eddy-current slab ------------------------------------------------------------

// The slab -d < x < d in N structured quadrangles across, one high; faces in region 11.
static void writeSlabMesh(const std::string &path, int N)
{
  const double d = 0.02, h = 0.002;
  std::ofstream f(path);
  f << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n" << 2 * (N + 1) << "\n";
  f.precision(17);
  for(int row = 0; row < 2; row++)
    for(int i = 0; i <= N; i++) f << row * (N + 1) + i + 1 << " " << -d + 2 * d * i / N << " " << row * h << " 0\n";
  f << "$EndNodes\n$Elements\n" << N + 2 << "\n";
  for(int k = 0; k < N; k++)
    f << k + 1 << " 3 2 1 1 " << k + 1 << " " << k + 2 << " " << N + 3 + k << " " << N + 2 + k << "\n";
  f << N + 1 << " 1 2 11 2 1 " << N + 2 << "\n" << N + 2 << " 1 2 11 2 " << N + 1 << " " << 2 * N + 2 << "\n";
  f << "$EndElements\n";
}

static Complex slabField(double x)
{
  const double w = 2 * M_PI * 50, mu = 4e-7 * M_PI, sigma = 1e7, d = 0.02;
  const double delta = std::sqrt(2 / (w * mu * sigma));
  const Complex k = Complex(1., 1.) / delta;
  return std::cosh(k * x) / std::cosh(k * d);
}

// Largest nodal error against the closed form on N elements; the nodal values in *values.
static double slabError(const char *executable, int N, std::map<int, Complex> *values = nullptr)
{
  std::string dir = copyInto(std::string("slab") + std::to_string(N) +
                               (isComplexBuild(executable) ? "c" : "r"),
                             {examplePath("eddy-current-slab/slab.pro")});
  writeSlabMesh(dir + "/slab.msh", N);
  SolverRun r = runProgram(executable, dir, {"slab", "-solve", "Eddy_h"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Info    : System 'Sys_Eddy' : Complex, Frequency = 50 Hz"});
  auto nodes = Msh_ReadNodes(dir + "/slab.msh");
  std::map<int, Complex> v = nodalValues(dir, "slab", isComplexBuild(executable));
  EXPECT_EQ(v.size(), nodes.size());
  double err = 0.;
  for(const auto &e : v) err = std::max(err, std::abs(e.second - slabField(nodes[e.first][0])));
  if(values) *values = v;
  return err;
}

TEST(ResolutionRoad, EddySlabConvergesAtSecondOrder)
{
  double e10 = slabError(KESTRUM_EXECUTABLE, 10), e20 = slabError(KESTRUM_EXECUTABLE, 20),
         e40 = slabError(KESTRUM_EXECUTABLE, 40);
  EXPECT_LT(e40, 3e-4);  // h = 1 mm against a skin depth of 22.5 mm
  // First-order elements: the nodal error falls like h^2.
  EXPECT_NEAR(e10 / e20, 4., 0.5) << e10 << " " << e20;
  EXPECT_NEAR(e20 / e40, 4., 0.5) << e20 << " " << e40;
}

TEST(ResolutionRoad, EddySlabBuildsAgree)
{
  std::map<int, Complex> vc, vr;
  slabError(KESTRUM_EXECUTABLE_COMPLEX, 20, &vc);
  slabError(KESTRUM_EXECUTABLE_REAL, 20, &vr);
  ASSERT_EQ(vc.size(), vr.size());
  for(const auto &e : vc) EXPECT_NEAR(std::abs(e.second - vr[e.first]), 0., 1e-10) << e.first;
}

// --- 4. a pre-resolution -------------------------------------------------------------------

TEST(ResolutionRoad, PreResolutionFixesTheBoundary)
{
  std::string dir = copyInto("preresolution", {std::string(KESTRUM_SOURCE_DIR) + "/tests/data/Legacy/preresolution.pro"});
  if(system(("cp '" + examplePath("layered-capacitor/capacitor.msh") + "' '" + dir + "/preresolution.msh'").c_str()) != 0)
    FAIL();
  SolverRun r = runProgram(KESTRUM_EXECUTABLE, dir, {"preresolution", "-pre", "R"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"P r e - P r o c e s s i n g . . .", "Info    : Treatment Formulation 'Main'",
                             "P r e - R e s o l u t i o n  (1/1) . . .", "Info    : Selected Resolution 'Pre'",
                             "Info    : Generate[P]", "Info    : Solve[P]", "Info    : TransferSolution[P]",
                             "E n d   P r e - R e s o l u t i o n  (1/1)", "E n d   P r e - P r o c e s s i n g"});
  // The fixed values travel in the .pre file to the processing run.
  r = runProgram(KESTRUM_EXECUTABLE, dir, {"preresolution", "-cal"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  auto nodes = Msh_ReadNodes(dir + "/preresolution.msh");
  std::map<int, Complex> v = nodalValues(dir, "preresolution", isComplexBuild(KESTRUM_EXECUTABLE));
  ASSERT_EQ(v.size(), nodes.size());
  for(const auto &e : v) EXPECT_NEAR(e.second.real(), 7. * nodes[e.first][0] / 3e-3, 1e-9) << e.first;
}

// tests/Legacy/IterativeLinearSolver_test.cpp: IterativeLinearSolver from the command line, in
// both builds, on the problem of tests/data/Legacy/ils: one field view b (two steps, real and
// imaginary parts, on the 64 quadrangles of the unit square) and the list G(x) = x / 2, so
// that (I - G) x = b gives x = 2 b, the fixed point x = b + G(x) gives x_i = (2 - 2^(1-i)) b
// with residuals halving, and the operator printed is I / 2.
// 1.* Krylov solves converge in one iteration to 2 b (GMRES, CG, deflated GMRES with and
//     without deflation vectors).
// 2.* Jacobi: residuals, iteration count, the views afterwards; a maximum of 1 leaves zeros.
// 3.* Print mode: the Matlab text of the operator and right-hand side, the binary files.
// 4.* Errors before any work and PETSc errors all end the run with status 1.
#include "SolverRun.h"

#include <cmath>
#include <complex>
#include <regex>

static const char *ilsHeader = "IterativeLinearSolver[\"gmres\", 1e-12, 20, 0, {0}, {}] {";
static const char *ilsList = "PostOperation[Half]; GmshClearAll; GmshRead[\"half.pos\"];";

static void replaceOnce(std::string &text, const std::string &from, const std::string &to)
{
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// A working directory with the mesh and ils.pro, its IterativeLinearSolver header (and list)
// replaced; Before is inserted ahead of the operation.
static std::string ilsProblem(const std::string &header, const std::string &list = ilsList,
                              const std::string &before = "")
{
  std::string dir = workDir();
  std::string src = std::string(KESTRUM_SOURCE_DIR) + "/tests/data/Legacy/ils/";
  std::string cmd = "cp '" + src + "square8.msh' '" + dir + "/'";
  EXPECT_EQ(system(cmd.c_str()), 0);
  std::string pro = readFile(src + "ils.pro");
  replaceOnce(pro, ilsList, list);
  replaceOnce(pro, ilsHeader, before + header);
  std::ofstream(dir + "/ils.pro") << pro;
  return dir;
}

static SolverRun runIls(const std::string &dir, std::vector<std::string> extra = {})
{
  RunSetup s;
  s.args = {"ils.pro", "-msh", "square8.msh", "-solve", "Half"};
  s.args.insert(s.args.end(), extra.begin(), extra.end());
  return runSolver(dir, s);
}

// The complex values of a two-step quadrangle view, element after element, node after node.
static std::vector<std::complex<double> > viewValues(const std::string &path)
{
  std::vector<std::complex<double> > v;
  std::istringstream in(readFile(path));
  std::string line;
  while(std::getline(in, line)) {
    if(line.compare(0, 3, "SQ(")) continue;
    size_t open = line.find('{');
    std::vector<double> d;
    std::istringstream values(line.substr(open + 1));
    double x;
    char sep;
    while(values >> x) {
      d.push_back(x);
      values >> sep;
    }
    EXPECT_EQ(d.size(), 8u) << line;
    for(int k = 0; k < 4 && d.size() == 8; k++) v.push_back({d[k], d[4 + k]});
  }
  return v;
}

static double maxError(const std::vector<std::complex<double> > &x,
                       const std::vector<std::complex<double> > &b, double factor)
{
  EXPECT_EQ(x.size(), b.size());
  double e = 0;
  for(size_t i = 0; i < x.size() && i < b.size(); i++) e = std::max(e, std::abs(x[i] - factor * b[i]));
  return e;
}

static int systemSize() { return std::string(KESTRUM_ARITHMETIC) == "Real" ? 512 : 256; }

// 1.*
TEST(IterativeLinearSolver, KrylovSolvesConvergeInOneIteration)
{
  struct Case {
    const char *header;
    bool deflated;
  } cases[] = {
      {"IterativeLinearSolver[\"gmres\", 1e-10, 20, 5, {0}, {}] {", false},
      {"IterativeLinearSolver[\"bcgs\", 1e-10, 20, 0, {0}, {}] {", false},
      {"IterativeLinearSolver[\"dgmres_ddm\", 1e-10, 20, 0, {0}, {}] {", false},
      {"IterativeLinearSolver[\"dgmres_ddm\", 1e-10, 20, 0, {0}, {0}] {", true},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.header);
    std::string dir = ilsProblem(c.header);
    SolverRun r = runIls(dir, {"-ksp_converged_reason"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> lines = {"Number of Fields\t: 1", "Local size of Field 0: 256",
                                      "Total system size: 256"};
    if(systemSize() == 512) lines.push_back("PETSc REAL arithmetic -> system size is doubled: n=512");
    expectLinesInOrder(r.out, lines);
    EXPECT_EQ(r.out.find("DGMRES for DDM: adding 1 vectors to the deflation...") != std::string::npos,
              c.deflated);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("converged due to CONVERGED_[A-Z]+ iterations 1\n")))
        << r.out;
    if(strstr(c.header, "20, 5,")) expectLinesInOrder(r.out, {"Restart\t\t\t: 5"});
    std::vector<std::complex<double> > b = viewValues(dir + "/b.pos"), x = viewValues(dir + "/x.pos");
    ASSERT_EQ(b.size(), 256u);
    EXPECT_LT(maxError(x, b, 2.), 1e-8);
  }
}

// 2.*
TEST(IterativeLinearSolver, JacobiHalvesItsResidual)
{
  std::string dir = ilsProblem("IterativeLinearSolver[\"jacobi\", 1e-12, 20, 0, {0}, {}] {");
  SolverRun r = runIls(dir, {"-ksp_type", "cg"});  // the options database does not reach Jacobi
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::complex<double> > b = viewValues(dir + "/b.pos"), x = viewValues(dir + "/x.pos");
  double normB = 0;
  for(const std::complex<double> &v : b) normB += std::norm(v);
  normB = std::sqrt(normB);
  std::smatch m;
  std::regex line("jacobi iteration ([0-9]+) residu ([0-9.e+-]+)\n");
  std::string rest = r.out;
  int count = 0;
  while(std::regex_search(rest, m, line)) {
    count++;
    EXPECT_EQ(std::stoi(m[1]), count);
    EXPECT_NEAR(std::stod(m[2]) / (normB * std::pow(0.5, count - 1)), 1., 1e-5);
    rest = m.suffix();
  }
  EXPECT_EQ(count, 19);  // a maximum of 20 runs 19 iterations
  EXPECT_LT(maxError(x, b, 2. - std::pow(2., -18)), 1e-8);
  EXPECT_EQ(r.out.find("KSP Object"), std::string::npos);

  dir = ilsProblem("IterativeLinearSolver[\"jacobi\", 1e-12, 1, 0, {0}, {}] {");
  r = runIls(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("jacobi iteration"), std::string::npos);
  EXPECT_LT(maxError(viewValues(dir + "/x.pos"), b, 0.), 1e-300);
}

// The entries (row, column, value) of the Matlab text PETSc writes for a sparse matrix: the
// columns are "row column real [imaginary]".
static void matlabEntries(const std::string &text, std::vector<int> &rows, std::vector<int> &cols,
                          std::vector<std::complex<double> > &values)
{
  std::istringstream in(text);
  std::string line;
  std::regex entry("^([0-9]+) ([0-9]+) +([-0-9.e+]+)( +([-0-9.e+]+))?$");
  while(std::getline(in, line)) {
    std::smatch m;
    if(!std::regex_match(line, m, entry)) continue;
    rows.push_back(std::stoi(m[1]));
    cols.push_back(std::stoi(m[2]));
    values.push_back({std::stod(m[3]), m[5].matched ? std::stod(m[5]) : 0.});
  }
}

// The entries of a Matlab vector: "a", "a + bi" or "a - bi" per line.
static std::vector<std::complex<double> > matlabVector(const std::string &text)
{
  std::vector<std::complex<double> > v;
  std::istringstream in(text);
  std::string line;
  std::regex entry("^([-0-9.e+]+)( ([-+]) ([0-9.e+-]+)i)?$");
  while(std::getline(in, line)) {
    std::smatch m;
    if(!std::regex_match(line, m, entry)) continue;
    double im = m[2].matched ? std::stod(m[4]) * (m[3] == "-" ? -1 : 1) : 0.;
    v.push_back({std::stod(m[1]), im});
  }
  return v;
}

// 3.* On two quadrangles that share no node, so that the probe of every element node finds
// that node's own value and G is exactly I / 2 on the element-node values.
TEST(IterativeLinearSolver, PrintModeWritesTheOperator)
{
  std::string dir = ilsProblem("IterativeLinearSolver[\"print\", 1e-12, 20, 0, {0}, {}] {");
  std::string cmd = "cp '" KESTRUM_SOURCE_DIR "/tests/data/Legacy/ils/twoquads.msh' '" + dir + "/'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  RunSetup s;
  s.args = {"ils.pro", "-msh", "twoquads.msh", "-solve", "Half"};
  SolverRun r = runSolver(dir, s);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Launching Print mode (no resolution):",
                             "Print mode: computing Iteration Matrix...",
                             "Print mode: printing Iteration Matrix...done",
                             "Print mode: printing Right Hand Side...done"});
  EXPECT_EQ(r.out.find("Binary option"), std::string::npos);
  bool real = std::string(KESTRUM_ARITHMETIC) == "Real";
  int n = real ? 16 : 8;
  std::string mat = readFile(dir + "/file_mat_itmat.m");
  EXPECT_NE(mat.find("IterationMatrix = spconvert(zzz);"), std::string::npos) << mat.substr(0, 300);
  std::vector<int> rows, cols;
  std::vector<std::complex<double> > values;
  matlabEntries(mat, rows, cols, values);
  EXPECT_EQ((int)values.size(), n * n);  // zeros are stored
  for(size_t k = 0; k < values.size(); k++)
    EXPECT_NEAR(std::abs(values[k] - (rows[k] == cols[k] ? 0.5 : 0.)), 0., 1e-12)
        << rows[k] << " " << cols[k];

  // b[] = (1 + x) + j (2y - x) at the nodes of the two quadrangles, in order; the real build
  // interleaves real and imaginary parts.
  const double xy[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {3, 0}, {3, 1}, {2, 1}};
  std::vector<std::complex<double> > rhs = matlabVector(readFile(dir + "/file_vec_rhs.m"));
  ASSERT_EQ((int)rhs.size(), n);
  for(int k = 0; k < 8; k++) {
    std::complex<double> b(1 + xy[k][0], 2 * xy[k][1] - xy[k][0]);
    if(real) {
      EXPECT_NEAR(rhs[2 * k].real(), b.real(), 1e-12) << k;
      EXPECT_NEAR(rhs[2 * k + 1].real(), b.imag(), 1e-12) << k;
    }
    else
      EXPECT_NEAR(std::abs(rhs[k] - b), 0., 1e-12) << k;
  }

  dir = ilsProblem("IterativeLinearSolver[\"print_bin\", 1e-12, 20, 0, {0}, {}] {");
  r = runIls(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Print mode: Binary option enabled"});
  // PETSc's binary format: big-endian class id, then the sizes.
  auto header = [](const std::string &bytes, int i) {
    const unsigned char *p = (const unsigned char *)bytes.data() + 4 * i;
    return (int)((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
  };
  std::string matBin = readFile(dir + "/file_mat_itmat.m.bin");
  std::string vecBin = readFile(dir + "/file_vec_rhs.m.bin");
  ASSERT_GE(matBin.size(), 16u);
  ASSERT_GE(vecBin.size(), 8u);
  int big = systemSize();
  EXPECT_EQ(header(matBin, 0), 1211216);  // a matrix
  EXPECT_EQ(header(matBin, 1), big);
  EXPECT_EQ(header(matBin, 2), big);
  EXPECT_EQ(header(matBin, 3), big * big);
  EXPECT_EQ(header(vecBin, 0), 1211214);  // a vector
  EXPECT_EQ(header(vecBin, 1), big);
}

// 4.*
TEST(IterativeLinearSolver, BadInputEndsTheRun)
{
  const std::string onePos =
      "GmshRead[\"one.pos\"];\n      ";  // a view of one step on one quadrangle
  struct Case {
    std::string header, list, before;
    std::vector<std::string> expected;
  } cases[] = {
      {"IterativeLinearSolver[\"gmres\", 1e-10, 20, 0, {}, {}] {", ilsList, "",
       {"Error   : IterativeLinearSolver needs at least one field"}},
      {"IterativeLinearSolver[\"gmres\", 1e-10, 20, 0, {3}, {}] {", ilsList, "",
       {"Error   : Unknown view 3 in IterativeLinearSolver"}},
      {"IterativeLinearSolver[\"gmres\", 1e-10, 20, 0, {-1}, {}] {", ilsList, "",
       {"Error   : Unknown view -1 in IterativeLinearSolver"}},
      {"IterativeLinearSolver[\"gmres\", 1e-10, 20, 0, {1}, {}] {", ilsList, onePos,
       {"Error   : View 1 must hold 2 steps (real, imaginary) of equal size"}},
      {"IterativeLinearSolver[\"dgmres_ddm\", 1e-10, 20, 0, {0}, {4}] {", ilsList, "",
       {"Error   : Unknown view 4 in IterativeLinearSolver"}},
      // a name PETSc does not know: its error, then ours
      {"IterativeLinearSolver[\"Print\", 1e-10, 20, 0, {0}, {}] {", ilsList, "",
       {"[0]PETSC ERROR: Unable to find requested KSP type Print",
        "Error   : IterativeLinearSolver failed (PETSc error 86)"}},
      // a list that leaves a view of another shape where the field was
      {"IterativeLinearSolver[\"gmres\", 1e-10, 20, 0, {0}, {}] {",
       "GmshClearAll; GmshRead[\"one.pos\"]; GmshRead[\"one.pos\"];", onePos,
       {"[0]PETSC ERROR: View 0 must hold 2 steps (real, imaginary) of equal size",
        "Error   : IterativeLinearSolver failed (PETSc error 60)"}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.header + " " + c.list);
    std::string dir = ilsProblem(c.header, c.list, c.before);
    std::ofstream(dir + "/one.pos") << "View \"one\" {\nSQ(0,0,0,1,0,0,1,1,0,0,1,0){1,2,3,4};\n};\n";
    SolverRun r = runIls(dir);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    expectLinesInOrder(r.err + r.out, c.expected);
    EXPECT_FALSE(std::ifstream(dir + "/x.pos").good());
  }
}

// tests/Legacy/LinAlgSolver_test.cpp
// 1.* 2-D Laplacian solves against known solutions, a complex system in both builds;
// 2.* SolveAgain keeps the factorisation, Solve factorises anew;
// 3.* solver slots and their texts (index, size line, zero size, verbosity);
// 4.* failures: singular matrix, NaN, iterative options, unknown type;
// 5.* Newton solves through SNES: start point, iterate handed on, options, errors.
#include "LinAlgTest.h"

#include <cmath>
#include <complex>
#include <cstring>

typedef std::complex<double> Complex;
static const int GRID = 12;  // 144 unknowns

// The known solution on the grid and the right-hand side that the 5-point stencil (times
// scale, plus shift on the diagonal) makes of it, computed here independently of the layer.
static Complex exactAt(int i, int j)
{
  double x = (i + 1.) / (GRID + 1), y = (j + 1.) / (GRID + 1);
  return Complex(x * x + 2. * y, KESTRUM_COMPLEX ? x * y - 0.5 : 0.);
}

static Complex stencilAt(int i, int j, Complex scale, Complex shift)
{
  Complex s = (4. * scale + shift) * exactAt(i, j);
  if(i > 0) s -= scale * exactAt(i - 1, j);
  if(i < GRID - 1) s -= scale * exactAt(i + 1, j);
  if(j > 0) s -= scale * exactAt(i, j - 1);
  if(j < GRID - 1) s -= scale * exactAt(i, j + 1);
  return s;
}

static void rhsOfExact(LinAlg_Vector *b)
{
  LinAlg_CreateVector(b, nullptr, GRID * GRID);
  for(int j = 0; j < GRID; j++)
    for(int i = 0; i < GRID; i++) LinAlg_SetDoubleInVector(stencilAt(i, j, 1., 0.).real(), b, i + GRID * j);
  LinAlg_AssembleVector(b);
}

static double maxErrorToExact(LinAlg_Vector *x, double factor = 1.)
{
  double error = 0., d;
  for(int j = 0; j < GRID; j++)
    for(int i = 0; i < GRID; i++) {
      LinAlg_GetDoubleInVector(&d, x, i + GRID * j);
      error = std::max(error, std::fabs(d - factor * exactAt(i, j).real()));
    }
  return error;
}

TEST(LinAlgSolver, LaplacianAgainstKnownSolution)
{
  LinAlg_Matrix A;
  LinAlg_Vector b, x;
  LinAlg_Solver solver;
  Test_Laplacian(&A, GRID);
  rhsOfExact(&b);
  LinAlg_CreateVector(&x, nullptr, GRID * GRID);
  LinAlg_CreateSolver(&solver, nullptr);
  Test_Output o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_LT(maxErrorToExact(&x), 1e-12);
  LinAlg_DestroySolver(&solver);
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&b);
  LinAlg_DestroyMatrix(&A);
}

// Complex unknown p: entry p in Kestrum, entries 2p and 2p + 1 in Kestrum-real.
static void addComplex(LinAlg_Matrix *A, int p, int q, Complex c)
{
#if KESTRUM_COMPLEX
  LinAlg_AddComplexInMatrix(c.real(), c.imag(), A, p, q);
#else
  LinAlg_AddComplexInMatrix(c.real(), c.imag(), A, 2 * p, 2 * q, 2 * p + 1, 2 * q + 1);
#endif
}

static Complex complexExactAt(int i, int j)
{
  double x = (i + 1.) / (GRID + 1), y = (j + 1.) / (GRID + 1);
  return Complex(x * x + 2. * y, x * y - 0.5);
}

TEST(LinAlgSolver, ComplexSystemInBothBuilds)
{
  // (L + i L / 2 + (1 - 3i) I) u = b: the real build holds it as 2 x 2 blocks.
  const Complex scale(1., 0.5), shift(1., -3.);
  const int n = GRID * GRID, size = KESTRUM_COMPLEX ? n : 2 * n;
  LinAlg_Matrix A;
  LinAlg_Vector b, x;
  LinAlg_Solver solver;
  LinAlg_CreateMatrix(&A, nullptr, size, size);
  LinAlg_CreateVector(&b, nullptr, size);
  LinAlg_CreateVector(&x, nullptr, size);
  for(int j = 0; j < GRID; j++)
    for(int i = 0; i < GRID; i++) {
      int p = i + GRID * j;
      addComplex(&A, p, p, 4. * scale + shift);
      if(i > 0) addComplex(&A, p, p - 1, -scale);
      if(i < GRID - 1) addComplex(&A, p, p + 1, -scale);
      if(j > 0) addComplex(&A, p, p - GRID, -scale);
      if(j < GRID - 1) addComplex(&A, p, p + GRID, -scale);
      Complex s = (4. * scale + shift) * complexExactAt(i, j);
      if(i > 0) s -= scale * complexExactAt(i - 1, j);
      if(i < GRID - 1) s -= scale * complexExactAt(i + 1, j);
      if(j > 0) s -= scale * complexExactAt(i, j - 1);
      if(j < GRID - 1) s -= scale * complexExactAt(i, j + 1);
#if KESTRUM_COMPLEX
      LinAlg_SetComplexInVector(s.real(), s.imag(), &b, p);
#else
      LinAlg_SetComplexInVector(s.real(), s.imag(), &b, 2 * p, 2 * p + 1);
#endif
    }
  LinAlg_AssembleMatrix(&A);
  LinAlg_AssembleVector(&b);
  LinAlg_CreateSolver(&solver, nullptr);
  Test_Output o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
  EXPECT_EQ(o.errors, 0) << o.err;
  double error = 0., re, im;
  for(int j = 0; j < GRID; j++)
    for(int i = 0; i < GRID; i++) {
      int p = i + GRID * j;
#if KESTRUM_COMPLEX
      LinAlg_GetComplexInVector(&re, &im, &x, p);
#else
      LinAlg_GetComplexInVector(&re, &im, &x, 2 * p, 2 * p + 1);
#endif
      error = std::max(error, std::abs(Complex(re, im) - complexExactAt(i, j)));
    }
  EXPECT_LT(error, 1e-12);
  LinAlg_DestroySolver(&solver);
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&b);
  LinAlg_DestroyMatrix(&A);
}

TEST(LinAlgSolver, SolveAgainKeepsTheFactorisationSolveRefactorises)
{
  LinAlg_Matrix A;
  LinAlg_Vector b, x;
  LinAlg_Solver solver;
  Test_Laplacian(&A, GRID);
  rhsOfExact(&b);
  LinAlg_CreateVector(&x, nullptr, GRID * GRID);
  LinAlg_CreateSolver(&solver, nullptr);
  Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
  EXPECT_LT(maxErrorToExact(&x), 1e-12);

  LinAlg_ProdMatrixDouble(&A, 2., &A);
  LinAlg_ZeroVector(&x);
  LinAlg_SolveAgain(&A, &b, &solver, &x, 0);
  EXPECT_LT(maxErrorToExact(&x), 1e-12);  // the factors of the old A
  LinAlg_Solve(&A, &b, &solver, &x, 0);
  EXPECT_LT(maxErrorToExact(&x, 0.5), 1e-12);  // the new A, twice the old
  LinAlg_ProdMatrixDouble(&A, 2., &A);
  LinAlg_SolveAgain(&A, &b, &solver, &x, 0);
  EXPECT_LT(maxErrorToExact(&x, 0.5), 1e-12);

  // A new slot made by SolveAgain factorises what it is given.
  LinAlg_Vector y;
  LinAlg_CreateVector(&y, nullptr, GRID * GRID);
  Test_Capture([&] { LinAlg_SolveAgain(&A, &b, &solver, &y, 2); });
  EXPECT_LT(maxErrorToExact(&y, 0.25), 1e-12);
  LinAlg_DestroyVector(&y);
  LinAlg_DestroySolver(&solver);
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&b);
  LinAlg_DestroyMatrix(&A);
}

TEST(LinAlgSolver, SlotsAndTheirTexts)
{
  LinAlg_Matrix A, E;
  LinAlg_Vector b, x, e;
  LinAlg_Solver solver;
  Test_Laplacian(&A, GRID);
  rhsOfExact(&b);
  LinAlg_CreateVector(&x, nullptr, GRID * GRID);
  LinAlg_CreateSolver(&solver, nullptr);

  Test_Output o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
  EXPECT_EQ(o.out, "Info    : N: 144 - preonly lu mumps\n");
  o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
  EXPECT_EQ(o.out, "");  // once per slot

  // Slot 3 is made with the defaults, on its own, and names itself on every solve.
  o = Test_Capture([&] {
    LinAlg_Solve(&A, &b, &solver, &x, 3);
    LinAlg_SolveAgain(&A, &b, &solver, &x, 3);
  });
  EXPECT_EQ(o.out, "Info    : Using solver index 3\nInfo    : N: 144 - preonly lu mumps\n"
                   "Info    : Using solver index 3\n");
  EXPECT_TRUE(solver.ksp[3] && solver.ksp[0] != solver.ksp[3]);
  EXPECT_LT(maxErrorToExact(&x), 1e-12);

  for(int index : {10, -1}) {
    o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, index); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_EQ(o.err, "Error   : Linear Solver index out of range (" + std::to_string(index) + ")\n");
  }

  // A 0 x 0 system is skipped and the run goes on.
  LinAlg_CreateMatrix(&E, nullptr, 0, 0);
  LinAlg_AssembleMatrix(&E);
  LinAlg_CreateVector(&e, nullptr, 0);
  o = Test_Capture([&] { LinAlg_Solve(&E, &e, &solver, &e, 5); });
  EXPECT_EQ(o.errors, 0);
  EXPECT_EQ(o.out, "Warning : Zero-size system: skipping solve!\n");
  EXPECT_FALSE(solver.ksp[5]);

  // Above verbosity 4 the first solve of a slot shows the solver's configuration.
  int verbosity = Msg.verbosity;
  Msg.verbosity = 5;
  o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 4); });
  Msg.verbosity = verbosity;
  EXPECT_NE(o.out.find("KSP Object"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("MUMPS"), std::string::npos) << o.out;

  LinAlg_DestroySolver(&solver);
  LinAlg_DestroyVector(&e);
  LinAlg_DestroyMatrix(&E);
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&b);
  LinAlg_DestroyMatrix(&A);
}

TEST(LinAlgSolver, FailedSolvesAreErrors)
{
  LinAlg_Solver solver;
  LinAlg_Matrix S, A;
  LinAlg_Vector b, x;
  LinAlg_CreateSolver(&solver, nullptr);
  // Singular: two equal rows, and b outside their range. MUMPS finds the null pivot and the
  // residual tells; without null-pivot detection the factorisation itself fails.
  LinAlg_CreateMatrix(&S, nullptr, 2, 2);
  for(int i = 0; i < 2; i++)
    for(int j = 0; j < 2; j++) LinAlg_SetDoubleInMatrix(1., &S, i, j);
  LinAlg_AssembleMatrix(&S);
  Test_MakeVector(&b, {1., 2.});
  LinAlg_CreateVector(&x, nullptr, 2);
  Test_Output o = Test_Capture([&] { LinAlg_Solve(&S, &b, &solver, &x, 0); });
  EXPECT_EQ(o.errors, 1);
  EXPECT_NE(o.out.find("Warning : Singular matrix in system '?' (1 null pivot)"), std::string::npos) << o.out;
  // The pivot kept solves the first row, x1 + x2 = 1, and misses the second by 1: 1 / sqrt(5).
  EXPECT_EQ(o.err, "Error   : Linear solver failed (relative residual 0.447214) in system '?'\n");
  {
    Test_PetscOption noDetection("-mat_mumps_icntl_24", "0");
    o = Test_Capture([&] { LinAlg_Solve(&S, &b, &solver, &x, 2); });
  }
  EXPECT_EQ(o.errors, 1);
  EXPECT_EQ(o.err, "Error   : Linear solver failed (zero or non-finite pivot: check the coefficients of "
                   "system '?')\n");

  // A regular matrix with a NaN on the right: the factorisation succeeds, the solution does not.
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&b);
  Test_Laplacian(&A, 1);
  Test_MakeVector(&b, {NAN});
  LinAlg_CreateVector(&x, nullptr, 1);
  o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 1); });
  EXPECT_EQ(o.errors, 1);
  EXPECT_EQ(o.err, "Error   : Linear solver failed (non-finite solution: check the coefficients and "
                   "sources of system '?')\n");

  LinAlg_DestroySolver(&solver);
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&b);
  LinAlg_DestroyMatrix(&A);
  LinAlg_DestroyMatrix(&S);
}

TEST(LinAlgSolver, OptionsOverrideTheDefaultsOfNewSlots)
{
  struct OptionCase {
    const char *Name;
    std::vector<std::pair<const char *, const char *>> Options;
    const char *SizeLine;   // the "N:" line
    const char *Also;       // another line expected, or null
    int Errors;
  };
  const OptionCase cases[] = {
    {"4.iterative-without-factors", {{"-ksp_type", "gmres"}, {"-pc_type", "jacobi"}},
     "Info    : N: 144 - gmres jacobi none\n", "  0 KSP Residual norm ", 0},
    {"4.iterations-reported", {{"-ksp_type", "cg"}, {"-pc_type", "none"}},
     "Info    : N: 144 - cg none none\n", " iterations\n", 0},
    {"4.out-of-iterations-warns", {{"-ksp_type", "cg"}, {"-pc_type", "none"}, {"-ksp_max_it", "3"}},
     "Info    : N: 144 - cg none none\n", "Warning : Linear solver did not converge (DIVERGED_ITS)\n", 0},
  };
  LinAlg_Matrix A;
  LinAlg_Vector b, x;
  Test_Laplacian(&A, GRID);
  rhsOfExact(&b);
  LinAlg_CreateVector(&x, nullptr, GRID * GRID);
  for(const OptionCase &c : cases) {
    SCOPED_TRACE(c.Name);
    LinAlg_Solver solver;
    LinAlg_CreateSolver(&solver, nullptr);
    Test_Output o;
    {
      std::vector<Test_PetscOption *> options;
      for(auto &p : c.Options) options.push_back(new Test_PetscOption(p.first, p.second));
      o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
      for(Test_PetscOption *p : options) delete p;
    }
    EXPECT_EQ(o.errors, c.Errors) << o.err;
    EXPECT_EQ(o.out.rfind(c.SizeLine, 0), 0u) << o.out;
    if(c.Also) {
      EXPECT_NE(o.out.find(c.Also), std::string::npos) << o.out;
    }
    if(!strstr(c.Name, "warns")) {
      EXPECT_LT(maxErrorToExact(&x), 1e-9);
    }
    // The slot keeps its configuration once the options are gone.
    o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
    EXPECT_GT(Test_CountOf(o.out, "KSP Residual norm"), 0);
    LinAlg_DestroySolver(&solver);
  }

  // An unknown Krylov type is PETSc's error 86; the slot stays empty.
  LinAlg_Solver solver;
  LinAlg_CreateSolver(&solver, nullptr);
  Test_Output o;
  {
    Test_PetscOption option("-ksp_type", "no_such_type");
    Test_IgnoreLibraryLeaks knownLeak;
    o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
  }
  EXPECT_EQ(o.errors, 1);
  EXPECT_NE(o.err.find("Error   : PETSc error 86\n"), std::string::npos) << o.err;
  EXPECT_FALSE(solver.ksp[0]);
  LinAlg_DestroySolver(&solver);
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&b);
  LinAlg_DestroyMatrix(&A);
}

// --- Newton solves ------------------------------------------------------------------------
// Each component solves g(x) = x^3 - x - 6 = 0 (root 2) from the start point x0. SNES
// iterates on v with x = x0 - v; the residual is F(v) = -g(x0 - v), whose derivative in v is
// g'(x) = 3 x^2 - 1.
struct NewtonState {
  std::vector<double> x0;
  LinAlg_Vector *residual;
  LinAlg_Matrix *jacobian;    // the matrix the builder fills and returns
  std::vector<double> firstIterate;
  int residualCalls, jacobianCalls;
};
static NewtonState Newton;

static LinAlg_Vector *newtonResidual(LinAlg_Vector *iterate)
{
  std::vector<double> v = Test_VectorValues(iterate);
  if(!Newton.residualCalls++) Newton.firstIterate = v;
  for(size_t k = 0; k < v.size(); k++) {
    double x = Newton.x0[k] - v[k];
    LinAlg_SetDoubleInVector(-(x * x * x - x - 6.), Newton.residual, (int)k);
  }
  LinAlg_AssembleVector(Newton.residual);
  return Newton.residual;
}

static LinAlg_Matrix *newtonJacobian(LinAlg_Vector *iterate)
{
  Newton.jacobianCalls++;
  std::vector<double> v = Test_VectorValues(iterate);
  for(size_t k = 0; k < v.size(); k++) {
    double x = Newton.x0[k] - v[k];
    LinAlg_SetDoubleInMatrix(3. * x * x - 1., Newton.jacobian, (int)k, (int)k);
  }
  LinAlg_AssembleMatrix(Newton.jacobian);
  return Newton.jacobian;
}

struct NewtonCase {
  const char *Name;
  int Index;
  std::vector<std::pair<const char *, const char *>> Options;
  bool OwnJacobian;  // the builder fills another matrix than the one SNES holds
};

TEST(LinAlgNonLinear, NewtonFromTheStartPoint)
{
  const NewtonCase cases[] = {
    {"5.default", 0, {}, false},
    {"5.backtracking-and-lagged-jacobian", 1, {{"-snes_linesearch_type", "bt"}, {"-snes_lag_jacobian", "2"}}, false},
    {"5.l2-line-search", 2, {{"-snes_linesearch_type", "l2"}}, false},
    {"5.jacobian-in-another-matrix", 3, {}, true},
  };
  LinAlg_SetNonLinearBuilders(newtonResidual, newtonJacobian);
  for(const NewtonCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const int n = 3;
    LinAlg_Matrix J, other;
    LinAlg_Vector r, dx;
    LinAlg_Solver solver;
    LinAlg_CreateSolver(&solver, nullptr);
    LinAlg_CreateMatrix(&J, nullptr, n, n);
    LinAlg_CreateMatrix(&other, nullptr, n, n);
    LinAlg_CreateVector(&r, nullptr, n);
    Test_MakeVector(&dx, {100., 100., 100.});  // stale: SNES must start at v = 0
    Newton = {{3., 5., 2.5}, &r, c.OwnJacobian ? &other : &J, {}, 0, 0};
    Test_Output o;
    {
      std::vector<Test_PetscOption *> options;
      for(auto &p : c.Options) options.push_back(new Test_PetscOption(p.first, p.second));
      o = Test_Capture([&] { LinAlg_SolveNL(nullptr, nullptr, &J, &r, &solver, &dx, c.Index); });
      for(Test_PetscOption *p : options) delete p;
    }
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(Newton.firstIterate, std::vector<double>(n, 0.));
    std::vector<double> v = Test_VectorValues(&dx);
    for(int k = 0; k < n; k++) EXPECT_NEAR(Newton.x0[k] - v[k], 2., 1e-8) << k;
    EXPECT_NE(o.out.find("Info    : N: 3\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Info    : Jacobian computed by Kestrum\n"), std::string::npos);
    EXPECT_NE(o.out.find("Info    : Number of Newton iterations "), std::string::npos);
    EXPECT_EQ(Test_CountOf(o.out, "Using nonlinear solver index"), c.Index ? 1 : 0);
    EXPECT_EQ(Test_CountOf(o.out, "SNES Residual norm"), 0);  // no monitor without a socket
    if(c.Index == 1) {
      EXPECT_GT(Newton.residualCalls, Newton.jacobianCalls);
    }

    // A second solve on the slot starts from the new start point, without the slot texts.
    Newton.x0 = {2., 2., 2.};
    Newton.residualCalls = 0;
    o = Test_Capture([&] { LinAlg_SolveNL(nullptr, nullptr, &J, &r, &solver, &dx, c.Index); });
    EXPECT_EQ(Test_VectorValues(&dx), std::vector<double>(n, 0.));
    EXPECT_EQ(Test_CountOf(o.out, "Jacobian computed by Kestrum"), 0);
    EXPECT_EQ(Test_CountOf(o.out, "N: 3"), 0);
    LinAlg_DestroySolver(&solver);
    LinAlg_DestroyVector(&dx);
    LinAlg_DestroyVector(&r);
    LinAlg_DestroyMatrix(&other);
    LinAlg_DestroyMatrix(&J);
  }
  LinAlg_SetNonLinearBuilders(nullptr, nullptr);
}

TEST(LinAlgNonLinear, RefusedSolves)
{
  LinAlg_Matrix J, E;
  LinAlg_Vector r, dx, e;
  LinAlg_Solver solver;
  LinAlg_CreateSolver(&solver, nullptr);
  LinAlg_CreateMatrix(&J, nullptr, 3, 3);
  LinAlg_CreateVector(&r, nullptr, 3);
  LinAlg_CreateVector(&dx, nullptr, 3);
  LinAlg_CreateMatrix(&E, nullptr, 0, 0);
  LinAlg_CreateVector(&e, nullptr, 0);

  Test_Output o = Test_Capture([&] { LinAlg_SolveNL(nullptr, nullptr, &J, &r, &solver, &dx, 0); });
  EXPECT_EQ(o.err, "Error   : Residual and Jacobian builders are not yet available\n");

  LinAlg_SetNonLinearBuilders(newtonResidual, newtonJacobian);
  Newton = {{3., 3., 3.}, &r, &J, {}, 0, 0};
  o = Test_Capture([&] { LinAlg_SolveNL(nullptr, nullptr, &J, &r, &solver, &dx, 10); });
  EXPECT_EQ(o.err, "Error   : NonLinear Solver index out of range (10)\n");
  o = Test_Capture([&] { LinAlg_SolveNL(nullptr, nullptr, &E, &e, &solver, &e, 0); });
  EXPECT_EQ(o.errors, 0);
  EXPECT_EQ(o.out, "Warning : Zero-size jacobian: skipping solve!\n");

  for(const char *option : {"-snes_fd", "-fd_jacobian"}) {
    SCOPED_TRACE(option);
    {
      Test_PetscOption fd(option, nullptr);
      o = Test_Capture([&] { LinAlg_SolveNL(nullptr, nullptr, &J, &r, &solver, &dx, 0); });
    }
    EXPECT_EQ(o.errors, 1);
    EXPECT_EQ(o.err, "Error   : Finite Difference Jacobian not yet implemented\n");
    EXPECT_EQ(Newton.residualCalls, 0);
    EXPECT_FALSE(solver.snes[0]);
  }

  // SNES out of iterations: a warning, the run goes on.
  {
    Test_PetscOption its("-snes_max_it", "1");
    o = Test_Capture([&] { LinAlg_SolveNL(nullptr, nullptr, &J, &r, &solver, &dx, 0); });
  }
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_NE(o.out.find("Warning : Non-linear solver did not converge (DIVERGED_MAX_IT)\n"),
            std::string::npos) << o.out;
  LinAlg_SetNonLinearBuilders(nullptr, nullptr);
  LinAlg_DestroySolver(&solver);
  LinAlg_DestroyVector(&e);
  LinAlg_DestroyMatrix(&E);
  LinAlg_DestroyVector(&dx);
  LinAlg_DestroyVector(&r);
  LinAlg_DestroyMatrix(&J);
}

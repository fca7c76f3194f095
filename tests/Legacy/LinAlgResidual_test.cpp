// tests/Legacy/LinAlgResidual_test.cpp
// The residual check of direct solves, on the 1-D Laplacian of a chain of unequal conductances:
// free (singular, its kernel the constants), grounded at its last node (regular), or grounded
// and skewed (a non-symmetric A: entries added below the diagonal only).
// 1.* right-hand sides outside the range fail with the system's name; inside it (a flux
//     through the chain) the solve passes and x carries that flux; b = 0 passes;
// 2.* which solves are checked: LU, and Cholesky, which factorises the upper triangle of a
//     non-symmetric A without a word; not a Krylov solve nor a preconditioner applied once;
// 3.* SolveAgain: checked while A is the matrix it factorised; once A changed, the old factors
//     are kept on purpose and nothing is checked, until Solve factorises again.
#include "LinAlgTest.h"

#include <cmath>
#include <utility>
#include <vector>

static const int NODES = 10;
static const double FLUX = 0.7;

static double conductance(int k) { return 1. + 0.3 * k; }  // between nodes k and k + 1

enum Chain { FREE, GROUNDED, SKEWED };

// The chain's matrix; grounded: the last node's row and column become the identity.
static void chainMatrix(LinAlg_Matrix *A, Chain kind)
{
  LinAlg_CreateMatrix(A, nullptr, NODES, NODES);
  for(int k = 0; k + 1 < NODES; k++) {
    double c = conductance(k);
    bool ground = kind != FREE && k + 1 == NODES - 1;
    LinAlg_AddDoubleInMatrix(c, A, k, k);
    if(!ground) {
      LinAlg_AddDoubleInMatrix(c, A, k + 1, k + 1);
      LinAlg_AddDoubleInMatrix(-c, A, k, k + 1);
      LinAlg_AddDoubleInMatrix(kind == SKEWED ? 0.5 - c : -c, A, k + 1, k);
    }
  }
  if(kind != FREE) LinAlg_AddDoubleInMatrix(1., A, NODES - 1, NODES - 1);
  LinAlg_AssembleMatrix(A);
}

enum Rhs { THROUGH, INTO, ZERO };  // FLUX in at node 0 and out at the last; only in; none

static void rhsOf(Rhs kind, LinAlg_Vector *b)
{
  std::vector<double> v(NODES, 0.);
  if(kind != ZERO) v[0] = FLUX;
  if(kind == THROUGH) v[NODES - 1] = -FLUX;
  Test_MakeVector(b, v);
}

// Largest error of x against the flux balance c_k (x_k - x_k+1) = FLUX along the chain.
static double fluxError(LinAlg_Vector *x)
{
  std::vector<double> v = Test_VectorValues(x);
  double error = 0.;
  for(int k = 0; k + 1 < NODES; k++)
    error = std::max(error, std::fabs(conductance(k) * (v[k] - v[k + 1]) - FLUX));
  return error;
}

static const std::string Failure = "Error   : Linear solver failed (relative residual ";
static const std::string Named = ") in system 'Sys_chain'\n";

struct SolveCase {
  const char *Name;
  Chain Matrix;
  Rhs Kind;
  std::vector<std::pair<const char *, const char *>> Options;
  bool Fails;     // the residual check must report it
};

TEST(LinAlgResidual, DirectSolvesAreChecked)
{
  const SolveCase cases[] = {
    {"1.free-into-fails",             FREE,     INTO,    {},                          true},
    {"1.free-through-solves",         FREE,     THROUGH, {},                          false},
    {"1.free-zero-rhs",               FREE,     ZERO,    {},                          false},
    {"1.grounded-into-solves",        GROUNDED, INTO,    {},                          false},
    {"2.lu-of-skewed-solves",         SKEWED,   INTO,    {},                          false},
    {"2.cholesky-of-skewed-fails",    SKEWED,   INTO,    {{"-pc_type", "cholesky"}},  true},
    {"2.cholesky-of-grounded-solves", GROUNDED, INTO,    {{"-pc_type", "cholesky"}},  false},
    {"2.krylov-unchecked",            GROUNDED, INTO,    {{"-ksp_type", "gmres"}, {"-pc_type", "none"},
                                                          {"-ksp_max_it", "2"}},      false},
    {"2.preconditioner-unchecked",    GROUNDED, INTO,    {{"-pc_type", "jacobi"}},    false},
  };
  LinAlg_SetSolveSystemName("Sys_chain");
  for(const SolveCase &c : cases) {
    SCOPED_TRACE(c.Name);
    LinAlg_Matrix A;
    LinAlg_Vector b, x;
    LinAlg_Solver solver;
    chainMatrix(&A, c.Matrix);
    rhsOf(c.Kind, &b);
    LinAlg_CreateVector(&x, nullptr, NODES);
    LinAlg_CreateSolver(&solver, nullptr);
    Test_Output o;
    {
      std::vector<Test_PetscOption *> options;
      for(auto &p : c.Options) options.push_back(new Test_PetscOption(p.first, p.second));
      o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, 0); });
      for(Test_PetscOption *p : options) delete p;
    }
    if(c.Fails) {
      EXPECT_EQ(o.errors, 1);
      EXPECT_EQ(o.err.rfind(Failure, 0), 0u) << o.err;
      EXPECT_NE(o.err.find(Named), std::string::npos) << o.err;
    }
    else {
      EXPECT_EQ(o.errors, 0) << o.err;
      EXPECT_EQ(o.err.find(Failure), std::string::npos) << o.err;
    }
    if(c.Kind == THROUGH) {
      EXPECT_LT(fluxError(&x), 1e-12);
    }
    if(c.Kind == ZERO) {
      EXPECT_EQ(Test_VectorValues(&x), std::vector<double>(NODES, 0.));
    }
    LinAlg_DestroySolver(&solver);
    LinAlg_DestroyVector(&x);
    LinAlg_DestroyVector(&b);
    LinAlg_DestroyMatrix(&A);
  }
  LinAlg_SetSolveSystemName(nullptr);
}

TEST(LinAlgResidual, SolveAgainWhileTheFactorsBelongToA)
{
  LinAlg_Matrix A;
  LinAlg_Vector through, into, x;
  LinAlg_Solver solver;
  chainMatrix(&A, FREE);
  rhsOf(THROUGH, &through);
  rhsOf(INTO, &into);
  LinAlg_CreateVector(&x, nullptr, NODES);
  LinAlg_CreateSolver(&solver, nullptr);
  LinAlg_SetSolveSystemName("Sys_chain");

  Test_Output o = Test_Capture([&] { LinAlg_Solve(&A, &through, &solver, &x, 0); });
  EXPECT_EQ(o.errors, 0) << o.err;
  // The same A reassembled unchanged (as a right-hand-side generation leaves it).
  LinAlg_AssembleMatrix(&A);
  o = Test_Capture([&] { LinAlg_SolveAgain(&A, &into, &solver, &x, 0); });
  EXPECT_EQ(o.errors, 1);
  EXPECT_NE(o.err.find(Failure), std::string::npos) << o.err;
  EXPECT_NE(o.err.find(Named), std::string::npos) << o.err;

  // A doubled: the old factors give the old flux, with no check against the new A.
  LinAlg_ProdMatrixDouble(&A, 2., &A);
  o = Test_Capture([&] { LinAlg_SolveAgain(&A, &through, &solver, &x, 0); });
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_LT(fluxError(&x), 1e-12);

  // Solve factorises the new A, and SolveAgain is checked against it again.
  o = Test_Capture([&] { LinAlg_Solve(&A, &through, &solver, &x, 0); });
  EXPECT_EQ(o.errors, 0) << o.err;
  LinAlg_ProdVectorDouble(&x, 2., &x);
  EXPECT_LT(fluxError(&x), 1e-12);
  o = Test_Capture([&] { LinAlg_SolveAgain(&A, &into, &solver, &x, 0); });
  EXPECT_EQ(o.errors, 1);
  EXPECT_NE(o.err.find(Failure), std::string::npos) << o.err;

  LinAlg_SetSolveSystemName(nullptr);
  LinAlg_DestroySolver(&solver);
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&into);
  LinAlg_DestroyVector(&through);
  LinAlg_DestroyMatrix(&A);
}

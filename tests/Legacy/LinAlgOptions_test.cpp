// tests/Legacy/LinAlgOptions_test.cpp: the layer started as the program entry starts it,
// with three "-solver" files: a first one, a missing one (no error) and a second one whose
// values win where both set an option.
// 1.* every new slot of every system takes the solver of the files; 2.* -petsc_prealloc read
// from a file; 3.* stopping twice, and stopping before starting, do nothing.
#include "LinAlgTest.h"

#include <unistd.h>
#include <fstream>

// Files of this process only: other builds may run the same test at the same time.
static std::string optionsPath(const char *name)
{
  return testing::TempDir() + "kestrum_linalg_" + LinAlg_ArithmeticName() + "_" +
         std::to_string(getpid()) + "_" + name;
}

namespace {
struct OptionsEnvironment : testing::Environment {
  void SetUp() override
  {
    LinAlg_Finalize();  // before Initialize: nothing to stop
    EXPECT_FALSE(PetscInitializeCalled);
    static std::string first = optionsPath("first.opts"), missing = optionsPath("missing.opts"),
                       second = optionsPath("second.opts");
    std::ofstream(first) << "-ksp_type cg\n-pc_type ilu\n";
    std::ofstream(second) << "# the later file wins\n-ksp_type gmres\n-petsc_prealloc 7\n";
    remove(missing.c_str());
    static char name[] = "problem.pro", solver[] = "-solver";
    static char *args[] = {name, solver, &first[0], solver, &missing[0], solver, &second[0], nullptr};
    int argc = 7;
    char **argv = args;
    Test_Output o = Test_Capture([&] { LinAlg_Initialize(&argc, &argv); });
    EXPECT_EQ(o.errors, 0) << o.err;
  }
  void TearDown() override
  {
    LinAlg_Finalize();
    LinAlg_Finalize();
    for(const char *name : {"first.opts", "second.opts"}) remove(optionsPath(name).c_str());
  }
};
}  // namespace

static testing::Environment *const optionsEnvironment =
  testing::AddGlobalTestEnvironment(new OptionsEnvironment);

TEST(LinAlgOptions, FilesSetTheSolverOfEverySlot)
{
  const int m = 12;
  LinAlg_Matrix A;
  LinAlg_Vector b, x;
  Test_Laplacian(&A, m);
  LinAlg_CreateVector(&b, nullptr, m * m);
  LinAlg_CreateVector(&x, nullptr, m * m);
  LinAlg_SetScalarInVectorAll(&b, 1.);
  for(int index : {0, 6}) {
    SCOPED_TRACE(index);
    LinAlg_Solver solver;  // a system of its own per index
    LinAlg_CreateSolver(&solver, nullptr);
    Test_Output o = Test_Capture([&] { LinAlg_Solve(&A, &b, &solver, &x, index); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_NE(o.out.find("Info    : N: 144 - gmres ilu "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(" iterations\n"), std::string::npos) << o.out;
    // The iterate satisfies A x = b to the relative tolerance of the slot.
    LinAlg_Vector r;
    LinAlg_CreateVector(&r, nullptr, m * m);
    LinAlg_ProdMatrixVector(&A, &x, &r);
    LinAlg_SubVectorVector(&r, &b, &r);
    double residual, norm;
    LinAlg_L2NormVector(&r, &residual);
    LinAlg_L2NormVector(&b, &norm);
    EXPECT_LT(residual / norm, 1e-10);
    LinAlg_DestroyVector(&r);
    LinAlg_DestroySolver(&solver);
  }
  LinAlg_DestroyVector(&x);
  LinAlg_DestroyVector(&b);
  LinAlg_DestroyMatrix(&A);
}

TEST(LinAlgOptions, PreallocationFromAFile)
{
  LinAlg_Matrix M;
  LinAlg_CreateMatrix(&M, nullptr, 50, 50);
  MatInfo info;
  MatGetInfo(M.M, MAT_LOCAL, &info);
  EXPECT_EQ(info.nz_allocated, 50. * 7);
  LinAlg_DestroyMatrix(&M);
}

// bench/BareSolve_bench.cpp: the bare-library reference of a solve: loads an operator and a
// right-hand side in PETSc binary format (as written by the solver with -ksp_view_mat
// binary:A.bin -ksp_view_rhs binary:b.bin) and solves them with the solver's defaults
// (preonly + LU through MUMPS, relative tolerance 1e-12) and then the command-line options,
// as the solver does. Prints one line: load, set-up (factorisation), solve and total wall
// seconds, the number of rows, the peak resident memory, the iterations and the ordering
// MUMPS used (INFOG(7)).
// Usage: baresolve_real|baresolve_complex A.bin b.bin [PETSc options]
#include <petscksp.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

static double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Loads one object of a binary file; the PETSc code.
static PetscErrorCode load(const char *path, Mat *A, Vec *b)
{
  PetscViewer v;
  PetscErrorCode rc = PetscViewerBinaryOpen(PETSC_COMM_SELF, path, FILE_MODE_READ, &v);
  if(rc) return rc;
  if(A) {
    rc = MatCreate(PETSC_COMM_SELF, A);
    if(!rc) rc = MatSetType(*A, MATSEQAIJ);
    if(!rc) rc = MatLoad(*A, v);
  }
  else {
    rc = VecCreate(PETSC_COMM_SELF, b);
    if(!rc) rc = VecLoad(*b, v);
  }
  PetscViewerDestroy(&v);
  return rc;
}

int main(int argc, char **argv)
{
  if(argc < 3) {
    fprintf(stderr, "Usage: %s A.bin b.bin [PETSc options]\n", argv[0]);
    return 2;
  }
  const char *matrixPath = argv[1], *rhsPath = argv[2];
  if(PetscInitialize(&argc, &argv, nullptr, nullptr)) return 1;
  double t0 = now();
  Mat A = nullptr;
  Vec b = nullptr, x = nullptr;
  if(load(matrixPath, &A, nullptr) || load(rhsPath, nullptr, &b)) {
    fprintf(stderr, "cannot load '%s' and '%s'\n", matrixPath, rhsPath);
    return 1;
  }
  VecDuplicate(b, &x);
  double t1 = now();
  KSP ksp;
  PC pc;
  KSPCreate(PETSC_COMM_SELF, &ksp);
  KSPSetOperators(ksp, A, A);
  KSPGetPC(ksp, &pc);
  KSPSetTolerances(ksp, 1e-12, PETSC_DEFAULT, PETSC_DEFAULT, PETSC_DEFAULT);
  PCSetType(pc, PCLU);
  PCFactorSetMatSolverType(pc, MATSOLVERMUMPS);
  KSPSetType(ksp, KSPPREONLY);
  KSPSetFromOptions(ksp);
  PetscErrorCode rc = KSPSetUp(ksp);
  double t2 = now();
  if(!rc) rc = KSPSolve(ksp, b, x);
  double t3 = now();
  PetscInt its = 0, ordering = -1;
  KSPGetIterationNumber(ksp, &its);
  MatSolverType package = nullptr;
  PCFactorGetMatSolverType(pc, &package);
  Mat F = nullptr;
  if(package && !strcmp(package, MATSOLVERMUMPS) && !PCFactorGetMatrix(pc, &F)) MatMumpsGetInfog(F, 7, &ordering);
  KSPConvergedReason reason;
  KSPGetConvergedReason(ksp, &reason);
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  PetscInt rows = 0;
  MatGetSize(A, &rows, nullptr);
  printf("bare: rows %ld, load %.3f s, setup %.3f s, solve %.3f s, total %.3f s, peak %.1f MiB, its %ld, "
         "reason %d, ordering %ld\n",
         (long)rows, t1 - t0, t2 - t1, t3 - t2, t3 - t0, u.ru_maxrss / 1024., (long)its, (int)reason, (long)ordering);
  KSPDestroy(&ksp);
  MatDestroy(&A);
  VecDestroy(&b);
  VecDestroy(&x);
  PetscFinalize();
  return rc || reason < 0 ? 1 : 0;
}

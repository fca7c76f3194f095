// Legacy/LinAlg_Solver.cpp: the linear solver slots of a system and the solve A x = b.
// A slot is made at its first solve: KSP "preonly" + PC "lu" through MUMPS, relative
// tolerance 1e-12, then the options database (no prefix, so the options reach every slot).
// It keeps its configuration for the run; Solve gives it A again (a changed A is factorised
// anew), SolveAgain keeps its factorisation. After every solve the outcome is read: PETSc
// returns success for a failed factorisation and leaves Inf or NaN in x.
// State:  the slots live in the caller's LinAlg_Solver.
// Errors: "Linear Solver index out of range (%d)"; "PETSc error %d" (91 for a failed solve,
//         after an information line naming the reason); warnings "Zero-size system: skipping
//         solve!", "Linear solver did not converge (%s)".
#include "LinAlg_Private.h"
#include "common/Message.h"

#include <cmath>

void LinAlg_CreateSolver(LinAlg_Solver *Solver, const char *SolverDataFileName)
{
  for(int k = 0; k < LINALG_SOLVER_SLOTS; k++) {
    Solver->ksp[k] = nullptr;
    Solver->snes[k] = nullptr;
  }
}

void LinAlg_DestroySolver(LinAlg_Solver *Solver)
{
  for(int k = 0; k < LINALG_SOLVER_SLOTS; k++) {
    if(Solver->ksp[k]) LinAlg_CheckPetscError(KSPDestroy(&Solver->ksp[k]));
    if(Solver->snes[k]) LinAlg_CheckPetscError(SNESDestroy(&Solver->snes[k]));
  }
}

PetscErrorCode LinAlg_KspMonitor(KSP ksp, PetscInt it, PetscReal rnorm, void *context)
{
  Msg_Info("%3ld KSP Residual norm %14.12e", (long)it, (double)rnorm);
  return 0;
}

// A new slot with the defaults, then the options; on failure the slot stays empty.
static PetscErrorCode makeSlot(KSP *slot, Mat A, int view)
{
  KSP ksp = nullptr;
  PC pc = nullptr;
  PetscErrorCode rc = KSPCreate(PETSC_COMM_SELF, &ksp);
  if(!rc) rc = KSPSetOperators(ksp, A, A);
  if(!rc) rc = KSPGetPC(ksp, &pc);
  if(!rc) rc = KSPSetTolerances(ksp, 1e-12, PETSC_DEFAULT, PETSC_DEFAULT, PETSC_DEFAULT);
  if(!rc) rc = PCSetType(pc, PCLU);
  if(!rc) rc = PCFactorSetMatSolverType(pc, MATSOLVERMUMPS);
  if(!rc) rc = KSPSetType(ksp, KSPPREONLY);
  if(!rc) rc = KSPSetFromOptions(ksp);
  // A direct solve does not iterate: PETSc would still compute a residual for the monitor.
  PetscBool direct = PETSC_FALSE;
  if(!rc) rc = PetscObjectTypeCompare((PetscObject)ksp, KSPPREONLY, &direct);
  if(!rc && !direct) rc = KSPMonitorSet(ksp, LinAlg_KspMonitor, nullptr, nullptr);
  if(!rc && view) {
    PetscInt rows = 0;
    KSPType kspType = nullptr;
    PCType pcType = nullptr;
    MatSolverType package = nullptr;
    rc = MatGetSize(A, &rows, nullptr);
    if(!rc) rc = KSPGetType(ksp, &kspType);
    if(!rc) rc = PCGetType(pc, &pcType);
    if(!rc) rc = PCFactorGetMatSolverType(pc, &package);  // null for a preconditioner without factors
    if(!rc)
      Msg_Info("N: %ld - %s %s %s", (long)rows, kspType ? kspType : "none", pcType ? pcType : "none",
               package ? package : "none");
  }
  if(rc) {
    KSPDestroy(&ksp);
    return rc;
  }
  *slot = ksp;
  return 0;
}

// The outcome of the last solve: a breakdown, a failed factorisation or a solution that is
// not finite is an error; running out of iterations only a warning.
static void checkOutcome(KSP ksp, Vec x)
{
  KSPConvergedReason reason = KSP_CONVERGED_ITERATING;
  LINALG_CALL(KSPGetConvergedReason(ksp, &reason));
  if(reason == KSP_DIVERGED_ITS) {
    Msg_Warning("Linear solver did not converge (%s)", KSPConvergedReasons[reason]);
    return;
  }
  const char *failure = reason < 0 ? KSPConvergedReasons[reason] : nullptr;
  if(!failure) {
    PetscReal norm = 0.;
    LINALG_CALL(VecNorm(x, NORM_INFINITY, &norm));
    if(!std::isfinite((double)norm)) failure = KSPConvergedReasons[KSP_DIVERGED_NANORINF];
  }
  if(!failure) return;
  Msg_Info("Linear solver failed (%s)", failure);
  LinAlg_CheckPetscError(PETSC_ERR_NOT_CONVERGED);
}

// Common body of Solve (resetOperators 1) and SolveAgain (0).
static void solve(LinAlg_Matrix *A, LinAlg_Vector *b, LinAlg_Solver *Solver, LinAlg_Vector *x,
                  int index, int resetOperators)
{
  if(index < 0 || index >= LINALG_SOLVER_SLOTS) {
    Msg_Error("Linear Solver index out of range (%d)", index);
    return;
  }
  PetscInt rows = 0;
  LINALG_CALL(MatGetSize(A->M, &rows, nullptr));
  if(!rows) {
    Msg_Warning("Zero-size system: skipping solve!");
    return;
  }
  KSP *slot = &Solver->ksp[index];
  int first = !*slot;
  int view = first && Msg.verbosity > 2;
  if(index) Msg_Info("Using solver index %d", index);
  LINALG_CALL(LinAlg_EnsureAssembled(A->M));

  if(first)
    LINALG_CALL(makeSlot(slot, A->M, view));
  else if(resetOperators)
    LINALG_CALL(KSPSetOperators(*slot, A->M, A->M));
  // PETSc would factorise a changed A even without new operators: SolveAgain must not.
  LINALG_CALL(KSPSetReusePreconditioner(*slot, resetOperators || first ? PETSC_FALSE : PETSC_TRUE));
  LINALG_CALL(KSPSolve(*slot, b->V, x->V));
  if(view && Msg.verbosity > 4) LINALG_CALL(KSPView(*slot, LinAlg_StdoutViewer()));
  checkOutcome(*slot, x->V);

  PetscInt iterations = 0;
  LINALG_CALL(KSPGetIterationNumber(*slot, &iterations));
  if(iterations > 1) Msg_Info("%d iterations", (int)iterations);
}

void LinAlg_Solve(LinAlg_Matrix *A, LinAlg_Vector *b, LinAlg_Solver *Solver, LinAlg_Vector *x,
                  int solverIndex)
{
  solve(A, b, Solver, x, solverIndex, 1);
}

void LinAlg_SolveAgain(LinAlg_Matrix *A, LinAlg_Vector *b, LinAlg_Solver *Solver,
                       LinAlg_Vector *x, int solverIndex)
{
  solve(A, b, Solver, x, solverIndex, 0);
}

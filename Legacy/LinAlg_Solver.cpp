// Legacy/LinAlg_Solver.cpp: the linear solver slots of a system and the solve A x = b.
// A slot is made at its first solve: KSP "preonly" + PC "lu" through MUMPS, relative
// tolerance 1e-12, then the options database (no prefix, so the options reach every slot).
// It keeps its configuration for the run; Solve gives it A again (a changed A is factorised
// anew), SolveAgain keeps its factorisation. After every solve the outcome is read: PETSc
// returns success for a failed factorisation and leaves Inf or NaN in x; and a direct solve's
// residual is measured, since a singular A factorises without a word and then gives a finite
// x that solves nothing. MUMPS looks for null pivots unless -mat_mumps_icntl_24 says
// otherwise, so that a consistent singular system gets one of its solutions.
// State:  the slots live in the caller's LinAlg_Solver; the name of the system being solved
//         (LinAlg_SetSolveSystemName); the log event of the residual check (KestrumResidual).
// Errors: "Linear Solver index out of range (%d)"; "PETSc error %d"; a failed factorisation
//         "Linear solver failed (zero or non-finite pivot: check the coefficients of system
//         '%s')", a solution not finite "Linear solver failed (non-finite solution: check the
//         coefficients and sources of system '%s')", another breakdown "Linear solver failed
//         (%s) in system '%s'" (PETSc's reason); "Linear solver failed (relative
//         residual %g) in system '%s'"; warnings "Zero-size system: skipping solve!",
//         "Linear solver did not converge (%s)", "Singular matrix in system '%s' (%ld null
//         pivot(s)): the solution is one of many"; above verbosity 4 "Relative residual %g".
#include "LinAlg_Private.h"
#include "common/Message.h"

#include <cmath>
#include <cstring>

// Above this relative residual a direct solve has not solved the system. A backward-stable
// factorisation of a regular A stays many decades below it.
static const double RESIDUAL_LIMIT = 1e-6;

// MUMPS' null-pivot detection, on unless the options say otherwise: a singular system with a
// consistent right-hand side then gets one of its solutions, not one spoilt by a tiny pivot.
static const char *const NULL_PIVOT_OPTION = "-mat_mumps_icntl_24";

static const char *solveSystemName = nullptr;  // written by LinAlg_SetSolveSystemName only
static PetscLogEvent residualEvent = 0;        // registered with every new slot (PETSc keeps
                                               // one id per name, across restarts too)

void LinAlg_SetSolveSystemName(const char *systemName) { solveSystemName = systemName; }
const char *LinAlg_SolveSystemName() { return solveSystemName; }

void LinAlg_CreateSolver(LinAlg_Solver *Solver, const char *SolverDataFileName)
{
  for(int k = 0; k < LINALG_SOLVER_SLOTS; k++) {
    Solver->ksp[k] = nullptr;
    Solver->snes[k] = nullptr;
    Solver->factoredNorm[k] = -1.;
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
  if(!rc) rc = PetscLogEventRegister("KestrumResidual", KSP_CLASSID, &residualEvent);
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
// not finite is an error; running out of iterations only a warning. Returns 1 after an error.
static int checkOutcome(KSP ksp, Vec x)
{
  KSPConvergedReason reason = KSP_CONVERGED_ITERATING;
  LINALG_CALL_RETURN(KSPGetConvergedReason(ksp, &reason), 1);
  if(reason == KSP_DIVERGED_ITS) {
    Msg_Warning("Linear solver did not converge (%s)", KSPConvergedReasons[reason]);
    return 0;
  }
  if(reason >= 0) {
    PetscReal norm = 0.;
    LINALG_CALL_RETURN(VecNorm(x, NORM_INFINITY, &norm), 1);
    if(std::isfinite((double)norm)) return 0;
    reason = KSP_DIVERGED_NANORINF;
  }
  // Said in the user's terms: a factorisation fails on a zero or an Inf/NaN pivot, which a
  // coefficient that divides by zero puts there; finite factors giving Inf or NaN point at the
  // right-hand side as well.
  const char *system = solveSystemName ? solveSystemName : "?";
  if(reason == KSP_DIVERGED_PC_FAILED)
    Msg_Error("Linear solver failed (zero or non-finite pivot: check the coefficients of system '%s')",
              system);
  else if(reason == KSP_DIVERGED_NANORINF)
    Msg_Error("Linear solver failed (non-finite solution: check the coefficients and sources of "
              "system '%s')", system);
  else
    Msg_Error("Linear solver failed (%s) in system '%s'", KSPConvergedReasons[reason], system);
  return 1;
}

// A direct solve: no Krylov iteration around a full factorisation. An iterative solver has
// its own convergence test, and an incomplete factorisation is not meant to solve.
static PetscErrorCode isDirect(KSP ksp, PetscBool *direct)
{
  PC pc = nullptr;
  *direct = PETSC_FALSE;
  PetscErrorCode rc = PetscObjectTypeCompare((PetscObject)ksp, KSPPREONLY, direct);
  if(!rc && *direct) rc = KSPGetPC(ksp, &pc);
  if(!rc && *direct) rc = PetscObjectTypeCompareAny((PetscObject)pc, direct, PCLU, PCCHOLESKY, "");
  return rc;
}

// MUMPS reads its controls from the options database whenever it makes its factors, which
// PETSc may do anew inside any factorising solve (a changed pattern): the null-pivot default
// is put there for the solve only, so that it reaches no other object. *lent: it was put.
static PetscErrorCode lendNullPivotDefault(KSP ksp, PetscBool *lent)
{
  PetscBool direct = PETSC_FALSE, given = PETSC_FALSE;
  PC pc = nullptr;
  MatSolverType package = nullptr;
  *lent = PETSC_FALSE;
  PetscErrorCode rc = isDirect(ksp, &direct);
  if(!rc && direct) rc = KSPGetPC(ksp, &pc);
  if(!rc && direct) rc = PCFactorGetMatSolverType(pc, &package);
  if(rc || !package || strcmp(package, MATSOLVERMUMPS)) return rc;
  rc = PetscOptionsHasName(nullptr, nullptr, NULL_PIVOT_OPTION, &given);
  if(!rc && !given) rc = PetscOptionsSetValue(nullptr, NULL_PIVOT_OPTION, "1");
  if(!rc && !given) *lent = PETSC_TRUE;
  return rc;
}

// ||A x - b|| / ||b|| with the slot's operator A, into *relative; -1 when A is not the matrix
// the slot factorised, 0 for b = 0 (x is 0 then: a non-finite x was caught before). A's
// Frobenius norm tells the matrices apart: a factorisation records it, SolveAgain compares.
// One pass over A for the norm, one product and two vector norms, timed as KestrumResidual.
static PetscErrorCode relativeResidual(LinAlg_Solver *Solver, int index, int factorised, Vec b,
                                       Vec x, double *relative)
{
  KSP ksp = Solver->ksp[index];
  Mat A = nullptr;
  Vec r = nullptr;
  PetscReal normA = 0., normB = 0., normR = 0.;
  *relative = -1.;
  PetscErrorCode rc = PetscLogEventBegin(residualEvent, ksp, 0, 0, 0);
  if(!rc) rc = KSPGetOperators(ksp, &A, nullptr);
  if(!rc) rc = MatNorm(A, NORM_FROBENIUS, &normA);
  if(!rc && factorised) Solver->factoredNorm[index] = normA;
  if(!rc && normA == Solver->factoredNorm[index]) {
    *relative = 0.;
    rc = VecNorm(b, NORM_2, &normB);
    if(!rc && normB > 0.) rc = VecDuplicate(b, &r);
    if(!rc && r) rc = MatMult(A, x, r);
    if(!rc && r) rc = VecAXPY(r, -1., b);
    if(!rc && r) rc = VecNorm(r, NORM_2, &normR);
    if(r) VecDestroy(&r);
    if(!rc && normB > 0.) *relative = (double)(normR / normB);
  }
  PetscErrorCode end = PetscLogEventEnd(residualEvent, ksp, 0, 0, 0);
  return rc ? rc : end;
}

// A factorisation that met null pivots (MUMPS finds them under -mat_mumps_icntl_24 1) solved a
// singular system: the solution is one of many, which the residual check cannot tell.
static void reportNullPivots(KSP ksp)
{
  PC pc = nullptr;
  MatSolverType package = nullptr;
  Mat F = nullptr;
  PetscInt nullPivots = 0;
  LINALG_CALL(KSPGetPC(ksp, &pc));
  LINALG_CALL(PCFactorGetMatSolverType(pc, &package));
  if(!package || strcmp(package, MATSOLVERMUMPS)) return;
  LINALG_CALL(PCFactorGetMatrix(pc, &F));
  LINALG_CALL(MatMumpsGetInfog(F, 28, &nullPivots));
  if(nullPivots > 0)
    Msg_Warning("Singular matrix in system '%s' (%ld null pivot%s): the solution is one of many",
                solveSystemName ? solveSystemName : "?", (long)nullPivots, nullPivots > 1 ? "s" : "");
}

// After a direct solve that PETSc reported as successful: the factors must solve the system.
// SolveAgain on an A changed since its factorisation keeps the old factors on purpose (a
// modified Newton step): its residual against the new A says nothing then.
static void checkResidual(LinAlg_Solver *Solver, int index, int factorised, Vec b, Vec x)
{
  PetscBool direct = PETSC_FALSE;
  LINALG_CALL(isDirect(Solver->ksp[index], &direct));
  if(!direct) return;
  if(factorised) reportNullPivots(Solver->ksp[index]);
  double relative = 0.;
  LINALG_CALL(relativeResidual(Solver, index, factorised, b, x, &relative));
  if(relative < 0.) return;
  if(Msg.verbosity > 4) Msg_Info("Relative residual %g", relative);
  if(relative <= RESIDUAL_LIMIT) return;  // a NaN fails too
  Msg_Error("Linear solver failed (relative residual %g) in system '%s'", relative,
            solveSystemName ? solveSystemName : "?");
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
  PetscBool lent = PETSC_FALSE;
  if(resetOperators || first) LINALG_CALL(lendNullPivotDefault(*slot, &lent));
  PetscErrorCode rc = KSPSolve(*slot, b->V, x->V);
  PetscErrorCode cleared = lent ? PetscOptionsClearValue(nullptr, NULL_PIVOT_OPTION) : 0;
  LINALG_CALL(rc ? rc : cleared);
  if(view && Msg.verbosity > 4) LINALG_CALL(KSPView(*slot, LinAlg_StdoutViewer()));
  if(checkOutcome(*slot, x->V)) return;
  checkResidual(Solver, index, resetOperators || first, b->V, x->V);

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

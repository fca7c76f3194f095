// Legacy/LinAlg_NonLinear.cpp: the Newton solve through SNES and its callbacks.
// SNES iterates on a correction v that starts at 0; the system code's builders evaluate the
// residual and the Jacobian at the saved start point minus v. SNES may ask for several
// residuals per Jacobian (line searches, lagged Jacobians), so each callback hands the
// iterate on unchanged and nothing accumulates between calls.
// State:  the two builders (LinAlg_SetNonLinearBuilders); the slots live in LinAlg_Solver.
// Errors: "NonLinear Solver index out of range (%d)", "Finite Difference Jacobian not yet
//         implemented", "Residual and Jacobian builders are not yet available",
//         "PETSc error %d", "Linear solver failed (%s) in system '%s'" when a Newton step's
//         linear solve failed; warnings "Zero-size jacobian: skipping solve!",
//         "Non-linear solver did not converge (%s)" for the other divergences.
#include "LinAlg_Private.h"
#include "common/Message.h"

static LinAlg_ResidualBuilder residualBuilder = nullptr;  // set by the system code only
static LinAlg_JacobianBuilder jacobianBuilder = nullptr;  // idem

void LinAlg_SetNonLinearBuilders(LinAlg_ResidualBuilder residual, LinAlg_JacobianBuilder jacobian)
{
  residualBuilder = residual;
  jacobianBuilder = jacobian;
}

PetscErrorCode LinAlg_SnesMonitor(SNES snes, PetscInt it, PetscReal rnorm, void *context)
{
  Msg_Info("%3ld SNES Residual norm %14.12e", (long)it, (double)rnorm);
  return 0;
}

PetscErrorCode LinAlg_SnesResidualCallback(SNES snes, Vec iterate, Vec f, void *context)
{
  LinAlg_Vector v = {iterate};
  LinAlg_Vector *residual = residualBuilder(&v);
  if(!residual) return PETSC_ERR_USER;
  if(residual->V != f) return VecCopy(residual->V, f);
  return 0;
}

PetscErrorCode LinAlg_SnesJacobianCallback(SNES snes, Vec iterate, Mat J, Mat B, void *context)
{
  LinAlg_Vector v = {iterate};
  LinAlg_Matrix *jacobian = jacobianBuilder(&v);
  if(!jacobian) return PETSC_ERR_USER;
  PetscErrorCode rc = 0;
  if(jacobian->M != J) {  // SNES keeps its own J: bring the system's matrix into it
    rc = LinAlg_EnsureAssembled(jacobian->M);
    if(!rc) rc = MatCopy(jacobian->M, J, DIFFERENT_NONZERO_PATTERN);
    if(!rc) rc = LinAlg_AllowNewEntries(J);
  }
  Msg_SyncCommunicator();
  if(!rc) rc = MatAssemblyBegin(J, MAT_FINAL_ASSEMBLY);
  if(!rc) rc = MatAssemblyEnd(J, MAT_FINAL_ASSEMBLY);
  if(!rc && B != J) rc = MatAssemblyBegin(B, MAT_FINAL_ASSEMBLY);
  if(!rc && B != J) rc = MatAssemblyEnd(B, MAT_FINAL_ASSEMBLY);
  return rc;
}

// A new slot with the defaults and the options; on failure it stays empty.
static PetscErrorCode makeSlot(SNES *slot)
{
  SNES snes = nullptr;
  PetscErrorCode rc = SNESCreate(PETSC_COMM_SELF, &snes);
  if(!rc && Msg.socketClient) rc = SNESMonitorSet(snes, LinAlg_SnesMonitor, nullptr, nullptr);
  if(!rc)
    rc = SNESSetTolerances(snes, 1e-12, PETSC_DEFAULT, PETSC_DEFAULT, PETSC_DEFAULT, PETSC_DEFAULT);
  if(!rc) rc = SNESSetFromOptions(snes);
  PetscBool fdJacobian = PETSC_FALSE, fdSnes = PETSC_FALSE;
  if(!rc) rc = PetscOptionsHasName(nullptr, nullptr, "-fd_jacobian", &fdJacobian);
  if(!rc) rc = PetscOptionsHasName(nullptr, nullptr, "-snes_fd", &fdSnes);
  if(!rc && (fdJacobian || fdSnes)) {
    SNESDestroy(&snes);
    Msg_Error("Finite Difference Jacobian not yet implemented");
    return 0;
  }
  if(rc) {
    SNESDestroy(&snes);
    return rc;
  }
  Msg_Info("Jacobian computed by Kestrum");
  *slot = snes;
  return 0;
}

void LinAlg_SolveNL(LinAlg_Matrix *A, LinAlg_Vector *b, LinAlg_Matrix *J, LinAlg_Vector *r,
                    LinAlg_Solver *Solver, LinAlg_Vector *x, int solverIndex)
{
  if(solverIndex < 0 || solverIndex >= LINALG_SOLVER_SLOTS) {
    Msg_Error("NonLinear Solver index out of range (%d)", solverIndex);
    return;
  }
  PetscInt rows = 0;
  LINALG_CALL(MatGetSize(J->M, &rows, nullptr));
  if(!rows) {
    Msg_Warning("Zero-size jacobian: skipping solve!");
    return;
  }
  if(!residualBuilder || !jacobianBuilder) {
    Msg_Error("Residual and Jacobian builders are not yet available");
    return;
  }
  SNES *slot = &Solver->snes[solverIndex];
  int view = 0;
  if(!*slot && Msg.verbosity > 2) {
    Msg_Info("N: %ld", (long)rows);
    view = 1;
  }
  if(solverIndex) Msg_Info("Using nonlinear solver index %d", solverIndex);
  if(!*slot) {
    LINALG_CALL(makeSlot(slot));
    if(!*slot) return;
  }
  // The slot keeps its configuration; the system's J and r are given again, since the
  // system code may have made them anew since the last solve.
  LINALG_CALL(LinAlg_EnsureAssembled(J->M));
  LINALG_CALL(SNESSetJacobian(*slot, J->M, J->M, LinAlg_SnesJacobianCallback, nullptr));
  LINALG_CALL(SNESSetFunction(*slot, r->V, LinAlg_SnesResidualCallback, nullptr));

  LINALG_CALL(VecSet(x->V, 0.));  // the start point itself
  LINALG_CALL(SNESSolve(*slot, nullptr, x->V));
  if(view) LINALG_CALL(SNESView(*slot, LinAlg_StdoutViewer()));

  SNESConvergedReason reason = SNES_CONVERGED_ITERATING;
  LINALG_CALL(SNESGetConvergedReason(*slot, &reason));
  if(reason == SNES_DIVERGED_LINEAR_SOLVE) {
    // No Newton step could be computed (a singular Jacobian, say): what x holds is no answer.
    KSP ksp = nullptr;
    KSPConvergedReason linear = KSP_CONVERGED_ITERATING;
    LINALG_CALL(SNESGetKSP(*slot, &ksp));
    LINALG_CALL(KSPGetConvergedReason(ksp, &linear));
    const char *system = LinAlg_SolveSystemName();
    Msg_Error("Linear solver failed (%s) in system '%s'", KSPConvergedReasons[linear],
              system ? system : "?");
    return;
  }
  if(reason < 0) Msg_Warning("Non-linear solver did not converge (%s)", SNESConvergedReasons[reason]);
  PetscInt iterations = 0;
  LINALG_CALL(SNESGetIterationNumber(*slot, &iterations));
  Msg_Info("Number of Newton iterations %d", (int)iterations);
}

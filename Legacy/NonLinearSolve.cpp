// Legacy/NonLinearSolve.cpp: the Newton-type correction SolveJac / SolveJacAgain and the SNES
// solve SolveNL with its residual and Jacobian builders.
// The builders work on the correction v of SNES from the point x0 saved when SolveNL starts:
// x := x0 - v each time, so SNES may call them in any order and any number of times (line
// searches, lagged Jacobians) without the state drifting; the Jacobian is A + Jac built
// afresh in a matrix of its own at every call.
// Reads:   Current.Iteration, Operation_State (relaxation, criterion flag, residuals).
// Writes:  the DofData's A, b, Jac, res, dx and current solution; Operation_State.Residual;
//          the residuals of those lines to a OneLab front end (client name + "/Residual").
// Errors:  "Jacobian system not initialized (missing GenerateJac?)"; information lines
//          "%3ld Nonlinear Residual norm %14.12e", "RelFactor modified = %g", "Mean error: %.3e".
#include "TimeLoops.h"
#include "OperationInterpreter.h"
#include "SolutionError.h"
#include "SystemGeneration.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"


static int hasDummies(DofData *D)
{
  if(!D->DummyDof) return 0;
  for(int i = 0; i < D->NbrDof; i++)
    if(D->DummyDof[i]) return 1;
  return 0;
}

void Operation_SolveJac(ResolutionSystem *System, DofData *D, int Again)
{
  if(D->Flag_Init[0] < 2 || !D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("Jacobian system not initialized (missing GenerateJac?)");
    return;
  }
  if(hasDummies(D)) {
    Msg_Error("DummyVector not yet implemented");
    return;
  }
  LinAlg_Vector *x = &D->CurrentSolution->x;
  LinAlg_ProdMatrixVector(&D->A, x, &D->res);
  LinAlg_AddMatrixMatrix(&D->A, &D->Jac, &D->A);
  LinAlg_AssembleMatrix(&D->A);
  LinAlg_SubVectorVector(&D->b, &D->res, &D->res);
  LinAlg_AssembleVector(&D->res);
  if(Again) LinAlg_SolveAgain(&D->A, &D->res, &D->Solver, &D->dx, 0);
  else LinAlg_Solve(&D->A, &D->res, &D->Solver, &D->dx, 0);
  if(Msg.errorCount) return;

  double error = 0.;
  Cal_SolutionError(&D->dx, x, 0, &error);
  if(!Operation_State.IterativeLoopN) {
    Msg_Info("%3ld Nonlinear Residual norm %14.12e", (long)Current.Iteration, error);
    Msg_AskOnelabRefreshOfClient("/Residual", error);
  }
  Operation_State.Residual += error;

  double factor = Operation_State.RelaxationFactor;
  if(Operation_State.IterativeLoopCriterion && Current.Iteration != 1. &&
     Operation_State.PreviousResidual > 0. && error >= Operation_State.PreviousResidual) {
    factor = Operation_State.RelaxationFactor / (error / Operation_State.PreviousResidual);
    Msg_Info("RelFactor modified = %g", factor);
    LinAlg_ProdVectorDouble(&D->dx, factor, &D->dx);
    Cal_SolutionError(&D->dx, x, 0, &error);
    Msg_Info("Mean error: %.3e", error);
  }
  else
    LinAlg_ProdVectorDouble(&D->dx, factor, &D->dx);
  LinAlg_AddVectorVector(x, &D->dx, x);
  LinAlg_AssembleVector(x);
  Msg_Cpu("%s", "");
}

// --- SolveNL -----------------------------------------------------------------------------

static struct {
  ResolutionSystem *System;
  DofData *D, *DofDataBase;
  LinAlg_Vector x0;          // the start point of the running solve
  LinAlg_Vector at;          // the correction of the last assembly
  LinAlg_Matrix J;           // A + Jac of the last Jacobian call
  int Made, Assembled;       // objects made; A, b, Jac hold the assembly at `at`
} NL = {nullptr, nullptr, nullptr, {}, {}, {}, 0, 0};

// Regenerates at x = x0 - v unless the last assembly was at this v already.
static int assembleAt(LinAlg_Vector *v)
{
  DofData *D = NL.D;
  if(NL.Assembled) {
    LinAlg_CopyVector(v, &D->dx);
    LinAlg_SubVectorVector(&D->dx, &NL.at, &D->dx);
    double d = 0.;
    LinAlg_LinfNormVector(&D->dx, &d);
    if(d == 0.) return 0;
  }
  LinAlg_CopyVector(v, &NL.at);
  LinAlg_Vector *x = &D->CurrentSolution->x;
  LinAlg_CopyVector(&NL.x0, x);
  LinAlg_SubVectorVector(x, v, x);
  LinAlg_AssembleVector(x);
  ReGenerate_System(NL.System, D, NL.DofDataBase, 1);
  if(Msg.errorCount) return -1;
  NL.Assembled = 1;
  return 0;
}

// F(v) = b - A(x) x at x = x0 - v.
static LinAlg_Vector *residualAt(LinAlg_Vector *v)
{
  if(assembleAt(v)) return nullptr;
  DofData *D = NL.D;
  LinAlg_ProdMatrixVector(&D->A, &D->CurrentSolution->x, &D->res);
  LinAlg_SubVectorVector(&D->b, &D->res, &D->res);
  LinAlg_AssembleVector(&D->res);
  return &D->res;
}

// dF/dv = A + Jac at x = x0 - v, into a matrix of its own (nothing accumulates).
static LinAlg_Matrix *jacobianAt(LinAlg_Vector *v)
{
  if(assembleAt(v)) return nullptr;
  DofData *D = NL.D;
  LinAlg_CopyMatrix(&D->A, &NL.J);
  LinAlg_AddMatrixMatrix(&NL.J, &D->Jac, &NL.J);
  LinAlg_AssembleMatrix(&NL.J);
  return &NL.J;
}

void Operation_SolveNL(ResolutionSystem *System, DofData *D, DofData *DofDataBase, int Slot)
{
  if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist || !D->Flag_Init[0]) {
    Msg_Error("No system generated for Solve[%s] (missing Generate?)", "SolveNL");
    return;
  }
  if(D->Flag_Init[0] < 2) {
    Msg_Info("Initializing Jacobian system: no JacNL term");
    Init_SystemMatrices(D, 1);
    LinAlg_ZeroMatrix(&D->Jac);
    LinAlg_AssembleMatrix(&D->Jac);
  }
  if(NL.Made && NL.D != D) {
    LinAlg_DestroyVector(&NL.x0);
    LinAlg_DestroyVector(&NL.at);
    LinAlg_DestroyMatrix(&NL.J);
    NL.Made = 0;
  }
  if(!NL.Made) {
    LinAlg_CreateVector(&NL.x0, &D->Solver, D->NbrDof);
    LinAlg_CreateVector(&NL.at, &D->Solver, D->NbrDof);
    LinAlg_CreateMatrix(&NL.J, &D->Solver, D->NbrDof, D->NbrDof);
    NL.Made = 1;
  }
  NL.System = System;
  NL.D = D;
  NL.DofDataBase = DofDataBase;
  NL.Assembled = 0;
  LinAlg_CopyVector(&D->CurrentSolution->x, &NL.x0);
  LinAlg_ZeroVector(&D->dx);
  LinAlg_SetNonLinearBuilders(residualAt, jacobianAt);
  LinAlg_Vector v;
  LinAlg_CreateVector(&v, &D->Solver, D->NbrDof);
  LinAlg_SolveNL(&D->A, &D->b, &NL.J, &D->res, &D->Solver, &v, Slot);
  if(!Msg.errorCount) {
    // The state of the solution: x0 - v* whatever SNES asked for last.
    LinAlg_Vector *x = &D->CurrentSolution->x;
    LinAlg_CopyVector(&NL.x0, x);
    LinAlg_SubVectorVector(x, &v, x);
    LinAlg_AssembleVector(x);
  }
  LinAlg_DestroyVector(&v);
  Msg_Cpu("%s", "");
}

// SolveNL_Release: the objects of the last SolveNL (a new run).
void SolveNL_Release()
{
  if(!NL.Made) return;
  LinAlg_DestroyVector(&NL.x0);
  LinAlg_DestroyVector(&NL.at);
  LinAlg_DestroyMatrix(&NL.J);
  NL.Made = 0;
  NL.D = nullptr;
}

// --- SolveJac_AdaptRelax -----------------------------------------------------------------

// The mean 2-norm of b - A x after a re-assembly at x.
static double residualNorm(ResolutionSystem *System, DofData *D, DofData *DofDataBase)
{
  ReGenerate_System(System, D, DofDataBase, 0);
  LinAlg_ProdMatrixVector(&D->A, &D->CurrentSolution->x, &D->res);
  LinAlg_SubVectorVector(&D->b, &D->res, &D->res);
  LinAlg_AssembleVector(&D->res);
  double norm = 0.;
  int n = 0;
  LinAlg_L2NormVector(&D->res, &norm);
  LinAlg_GetVectorSize(&D->res, &n);
  return n ? norm / n : 0.;
}

// x := x0 + f dx.
static void relaxed(LinAlg_Vector *x0, LinAlg_Vector *dx, double f, LinAlg_Vector *x)
{
  LinAlg_CopyVector(x0, x);
  LinAlg_AddVectorProdVectorDouble(x, dx, f, x);
  LinAlg_AssembleVector(x);
}

void Operation_SolveJacAdaptRelax(ResolutionSystem *System, DofData *D, DofData *DofDataBase,
                                  GrowList *Factors, int CheckAll)
{
  if(D->Flag_Init[0] < 2 || !D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("Jacobian system not initialized (missing GenerateJac?)");
    return;
  }
  LinAlg_Vector *x = &D->CurrentSolution->x;
  LinAlg_AddMatrixMatrix(&D->Jac, &D->A, &D->Jac);
  LinAlg_AssembleMatrix(&D->Jac);
  LinAlg_ProdMatrixVector(&D->A, x, &D->res);
  LinAlg_SubVectorVector(&D->b, &D->res, &D->res);
  LinAlg_AssembleVector(&D->res);
  if(hasDummies(D)) {
    Msg_Error("DummyVector not yet implemented");
    return;
  }
  LinAlg_Solve(&D->Jac, &D->res, &D->Solver, &D->dx, 0);
  Msg_Cpu("%s", "");
  if(Msg.errorCount) return;
  if(!List_Count(Factors)) {
    Msg_Error("No factors provided for Adaptive Relaxation");
    return;
  }
  Operation_State.AdaptRelax = 1;
  LinAlg_Vector x0;
  LinAlg_CreateVector(&x0, &D->Solver, D->NbrDof);
  LinAlg_CopyVector(x, &x0);
  double best = 1e99, bestFactor = 1.;
  for(int i = 0; i < List_Count(Factors); i++) {
    if(Operation_StopRequested()) break;
    double f;
    List_Read(Factors, i, &f);
    relaxed(&x0, &D->dx, f, x);
    double r = residualNorm(System, D, DofDataBase);
    if(Msg.errorCount) break;
    Msg_Info(" adaptive relaxation : factor = %8f   Norm residual = %10.4e", f, r);
    if(r < best) {
      best = r;
      bestFactor = f;
    }
    else if(i > 0 && !CheckAll)
      break;
  }
  Msg_Info(" => optimal relaxation factor = %f", bestFactor);
  relaxed(&x0, &D->dx, bestFactor, x);
  LinAlg_DestroyVector(&x0);
  int it = (int)Current.Iteration;
  Msg_Info("Mean error: %.3e  (after %d iteration%s)", best, it, it == 1 ? "" : "s");
  Msg_AskOnelabRefreshOfClient("/Residual", best);
  Operation_State.AdaptRelax = 0;
  Operation_State.Residual = best;
  Msg_Cpu("%s", "");
}

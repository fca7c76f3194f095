// Legacy/IterativeLoopN.cpp: IterativeLoopN, an iteration that runs until the error ratio of
// every listed system (its own tolerances, norm and measured object) is below 1.
// Reads:   the payload (systems with their criteria), the OneLab action, the break flag.
// Writes:  Current.Iteration (restored at the end), Current's relaxation through
//          Operation_State.RelaxationFactor, Operation_State (IterativeLoopN, Converged, Break);
//          each iteration's largest error ratio to a OneLab front end.
// Errors:  "No initial solution for system %s", "Unknown object for error norm"; the loop's
//          outcome is reported by information lines and the convergence flag only.
#include "TimeLoops.h"
#include "OperationInterpreter.h"
#include "SolutionError.h"
#include "SystemGeneration.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "geometry/GeoData.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "language/ProblemStructure.h"

#include <cmath>
#include <cstring>

enum { OBJECT_SOLUTION = 1, OBJECT_RESIDUAL = 2, OBJECT_RECALCRESIDUAL = 3 };

static const char *systemName(Resolution *Res, int Index)
{
  if(Index < 0 || Index >= List_Count(Res->Systems)) return "?";
  return ((ResolutionSystem *)List_ElementPtr(Res->Systems, Index))->Name;
}

// The system of entry Index made current for a re-assembly (as the system selection does,
// without its information line).
static void makeCurrent(Resolution *Res, int Index, DofData *DofDataBase, GeoData *GeoDataBase)
{
  DofData *D = DofDataBase + Index;
  Current.CurrentSystem = (ResolutionSystem *)List_ElementPtr(Res->Systems, Index);
  Current.DofData = D;
  Dof_SetCurrentDofData(D);
  Current.NbrHar = D->NbrHar;
  Current.GeoData = GeoDataBase + D->GeoDataIndex;
  Geo_SetCurrentGeoData(Current.GeoData);
  LinAlg_SetCurrentSystem(D->NonLocalEquations, D->DummyDof);
}

// r := b - A x with the system's current A and b.
static void residualOf(DofData *D, LinAlg_Vector *x)
{
  LinAlg_ProdMatrixVector(&D->A, x, &D->res);
  LinAlg_SubVectorVector(&D->b, &D->res, &D->res);
  LinAlg_AssembleVector(&D->res);
}

double IterativeLoopN_ErrorRatio(Resolution *Res, DofData *DofDataBase, GeoData *GeoDataBase,
                                 GrowList *Systems, LinAlg_Vector *Saved)
{
  double largest = 0.;
  for(int i = 0; i < List_Count(Systems); i++) {
    IterativeLoopNSystem *c = (IterativeLoopNSystem *)List_ElementPtr(Systems, i);
    DofData *D = DofDataBase + c->SystemIndex;
    LinAlg_Vector *x = &D->CurrentSolution->x;
    double ratio = 0.;
    switch(c->ErrorObject) {
    case OBJECT_SOLUTION:  // Saved := x - Saved: it is made again at the next iteration
      LinAlg_SubVectorVector(x, &Saved[i], &Saved[i]);
      Cal_SolutionErrorRatio(&Saved[i], x, c->RelativeTolerance, c->AbsoluteTolerance, c->NormType,
                             &ratio);
      break;
    case OBJECT_RESIDUAL:
      // Only the Newton-type solves leave a residual; after a plain solve it is b - A x.
      if(D->Flag_Init[0] < 2) {
        Init_SystemMatrices(D, 1);
        residualOf(D, x);
      }
      Cal_SolutionErrorRatio(&D->res, &D->b, c->RelativeTolerance, c->AbsoluteTolerance,
                             c->NormType, &ratio);
      break;
    case OBJECT_RECALCRESIDUAL: {
      makeCurrent(Res, c->SystemIndex, DofDataBase, GeoDataBase);
      Init_SystemMatrices(D, 1);
      ReGenerate_System(Current.CurrentSystem, D, DofDataBase, 0);
      if(Msg.errorCount) return NAN;
      residualOf(D, x);
      Cal_SolutionErrorRatio(&D->res, &D->b, c->RelativeTolerance, c->AbsoluteTolerance,
                             c->NormType, &ratio);
      break;
    }
    default:
      Msg_Error("Unknown object for error norm");
      return NAN;
    }
    if(std::isnan(ratio)) return ratio;
    if(Msg.verbosity > 4)
      Msg_Info("IterativeLoopN: %s of %s error ratio from system %s:  %.3g",
               c->NormTypeName ? c->NormTypeName : "", c->ErrorObjectName ? c->ErrorObjectName : "",
               systemName(Res, c->SystemIndex), ratio);
    if(ratio > largest) largest = ratio;
  }
  return largest;
}

static double expressionValue(int Index)
{
  Value v;
  Cal_ZeroScalar(&v);
  Cal_ExpressionAtPointByIndex(Index, nullptr, 0., 0., 0., &v);
  return v.Val[0];
}

static void iterate(Resolution *Res, Operation *Op, DofData *DofDataBase, GeoData *GeoDataBase,
                    Resolution *Res2, DofData *DofDataBase2, LinAlg_Vector *Saved)
{
  GrowList *systems = Op->Case.IterativeLoopN.Systems;
  int max = Op->Case.IterativeLoopN.NbrMaxIteration;
  if(max < 1) {
    Operation_State.Converged = 0;
    Msg_Info("IterativeLoopN: Max iteration count reached! No convergence!");
    return;
  }
  for(int n = 1;; n++) {
    Operation_State.IterativeLoopN = 1;
    if(!strcmp(Msg_OnelabAction(), "stop")) return;
    Current.Iteration = n;
    Operation_State.RelaxationFactor = expressionValue(Op->Case.IterativeLoopN.RelaxationFactorIndex);
    for(int i = 0; i < List_Count(systems); i++) {
      IterativeLoopNSystem *c = (IterativeLoopNSystem *)List_ElementPtr(systems, i);
      LinAlg_CopyVector(&(DofDataBase + c->SystemIndex)->CurrentSolution->x, &Saved[i]);
    }
    Msg_Info("IterativeLoopN: Non linear iteration %d (Relaxation = %g)", n,
             Operation_State.RelaxationFactor);
    Run_OperationList(Res, Op->Case.IterativeLoopN.Operation, DofDataBase, GeoDataBase, Res2,
                      DofDataBase2);
    if(Msg.errorCount) return;
    if(Operation_State.Break) {
      Operation_State.Break = 0;
      Msg_Info("Flag Break detected. Aborting IterativeLoop");
      return;
    }
    double ratio = IterativeLoopN_ErrorRatio(Res, DofDataBase, GeoDataBase, systems, Saved);
    if(std::isnan(ratio)) {
      Operation_State.Converged = 0;
      return;
    }
    Msg_Info("IterativeLoopN: Largest error ratio: %.3g  (after %d iteration%s)", ratio, n,
             n == 1 ? "" : "s");
    Msg_AskOnelabRefreshOfClient("/IterativeLoop/ILmaxErrorRatio", ratio);
    if(ratio < 1.) {
      Msg_Info("IterativeLoopN: Converged after %d iteration%s", n, n == 1 ? "" : "s");
      return;
    }
    if(n + 1 > max) {
      Operation_State.Converged = 0;
      Msg_Info("IterativeLoopN: Max iteration count reached! No convergence!");
      return;
    }
  }
}

void Operation_IterativeLoopN(Resolution *Res, Operation *Op, DofData *DofDataBase,
                              GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  GrowList *systems = Op->Case.IterativeLoopN.Systems;
  int nbr = List_Count(systems);
  LinAlg_Vector *saved = nbr ? (LinAlg_Vector *)Calloc(nbr, sizeof(LinAlg_Vector)) : nullptr;
  int made = 0;
  for(; made < nbr; made++) {
    IterativeLoopNSystem *c = (IterativeLoopNSystem *)List_ElementPtr(systems, made);
    DofData *D = DofDataBase + c->SystemIndex;
    if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
      Msg_Error("No initial solution for system %s", systemName(Res, c->SystemIndex));
      break;
    }
    LinAlg_CreateVector(&saved[made], &D->Solver, D->NbrDof);
  }
  double savedIteration = Current.Iteration;
  if(made == nbr) iterate(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2, saved);
  Operation_State.IterativeLoopN = 0;
  Current.Iteration = savedIteration;
  for(int i = 0; i < made; i++) LinAlg_DestroyVector(&saved[i]);
  Free(saved);
}

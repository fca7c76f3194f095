// Legacy/RungeKutta.cpp: TimeLoopRungeKutta, an explicit Runge-Kutta scheme given by its
// Butcher tableau for M2 dx/dt + M1 x = m1, solved stage by stage from the separately
// generated matrices of each stage time.
// Reads:   the payload (TimeStart, TimeEnd, a, b, c, DTime expression), the stop test.
// Writes:  Current (Time, TimeStep, DTime, TypeAssembly), the system's solutions; each new
//          time to a OneLab front end (client name + "/Time").
// Errors:  "Incompatible sizes of Butcher Tableaux", "No first time derivative term for
//          TimeLoopRungeKutta".
#include "TimeLoops.h"
#include "OperationInterpreter.h"
#include "SystemGeneration.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "language/ProblemStructure.h"


static double expressionValue(int Index)
{
  Value v;
  Cal_ZeroScalar(&v);
  Cal_ExpressionAtPointByIndex(Index, nullptr, 0., 0., 0., &v);
  return v.Val[0];
}

static double entry(GrowList *l, int i)
{
  double d = 0.;
  List_Read(l, i, &d);
  return d;
}

// One stage: k = DTime M2^-1 (m1 - M1 x) at the stage's time and x.
static void stage(ResolutionSystem *S, DofData *D, DofData *DofDataBase, LinAlg_Vector *r,
                  LinAlg_Vector *k)
{
  Current.TypeAssembly = 2;
  Init_SystemMatrices(D, 0);
  Generate_System(S, D, DofDataBase, 0, 1);
  if(Msg.errorCount) return;
  if(D->Flag_Init[2] != 1) {
    Msg_Error("No first time derivative term for TimeLoopRungeKutta");
    return;
  }
  // The source terms are in m1 (the separate generation leaves b untouched).
  LinAlg_ZeroVector(r);
  if(D->Flag_Init[1] == 1) {
    LinAlg_ProdMatrixVector(&D->M1, &D->CurrentSolution->x, r);
    LinAlg_SubVectorVector(&D->m1, r, r);
  }
  LinAlg_ProdVectorDouble(r, Current.DTime, r);
  LinAlg_AssembleVector(r);
  LinAlg_Solve(&D->M2, r, &D->Solver, k, 0);
}

static void steps(Operation *Op, ResolutionSystem *S, DofData *D, DofData *DofDataBase,
                  LinAlg_Vector *x0, LinAlg_Vector *r, LinAlg_Vector *k, int n)
{
  GrowList *a = Op->Case.TimeLoopRungeKutta.ButcherA, *b = Op->Case.TimeLoopRungeKutta.ButcherB,
           *c = Op->Case.TimeLoopRungeKutta.ButcherC;
  double tMax = Op->Case.TimeLoopRungeKutta.TimeMax;
  Current.Time = Op->Case.TimeLoopRungeKutta.Time0;
  while(Current.Time < 0.9999999 * tMax) {
    if(Operation_StopRequested()) return;
    double t0 = Current.Time;
    LinAlg_CopyVector(&D->CurrentSolution->x, x0);
    Current.DTime = expressionValue(Op->Case.TimeLoopRungeKutta.DTimeIndex);
    Current.TimeStep += 1.;
    // The step's new time goes to the front end before the stages run, as in the other loops.
    Msg_AskOnelabRefreshOfClient("/Time", t0 + Current.DTime);
    for(int i = 0; i < n; i++) {
      Current.Time = t0 + entry(c, i) * Current.DTime;
      LinAlg_Vector *x = &D->CurrentSolution->x;
      LinAlg_CopyVector(x0, x);
      for(int j = 0; j < i; j++) {
        double aij = entry(a, i * n + j);
        if(aij != 0.) LinAlg_AddVectorProdVectorDouble(x, &k[j], aij, x);
      }
      LinAlg_AssembleVector(x);
      stage(S, D, DofDataBase, r, &k[i]);
      if(Msg.errorCount) return;
    }
    // The first stage wrote into the previous solution: it gets x0 back.
    int m = List_Count(D->Solutions);
    if(m >= 2) {
      Solution *p = (Solution *)List_ElementPtr(D->Solutions, m - 2);
      if(p->SolutionExist) LinAlg_CopyVector(x0, &p->x);
    }
    LinAlg_Vector *x = &D->CurrentSolution->x;
    LinAlg_CopyVector(x0, x);
    for(int i = 0; i < n; i++) LinAlg_AddVectorProdVectorDouble(x, &k[i], entry(b, i), x);
    LinAlg_AssembleVector(x);
    Current.Time = t0 + Current.DTime;
  }
}

void Operation_TimeLoopRungeKutta(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                  GeoData *GeoDataBase, Resolution *Res2)
{
  ResolutionSystem *S;
  DofData *D;
  if(Select_SystemOfOperation("TimeLoopRungeKutta", Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2))
    return;
  int n = List_Count(Op->Case.TimeLoopRungeKutta.ButcherC);
  if(!n || List_Count(Op->Case.TimeLoopRungeKutta.ButcherB) != n ||
     List_Count(Op->Case.TimeLoopRungeKutta.ButcherA) != n * n) {
    Msg_Error("Incompatible sizes of Butcher Tableaux");
    return;
  }
  if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("No initial solution for system %s", S->Name);
    return;
  }
  Init_SystemMatrices(D, 0);
  LinAlg_Vector x0, r;
  LinAlg_CreateVector(&x0, &D->Solver, D->NbrDof);
  LinAlg_CreateVector(&r, &D->Solver, D->NbrDof);
  LinAlg_Vector *k = (LinAlg_Vector *)Malloc(n * sizeof(LinAlg_Vector));
  for(int i = 0; i < n; i++) LinAlg_CreateVector(&k[i], &D->Solver, D->NbrDof);
  steps(Op, S, D, DofDataBase, &x0, &r, k, n);
  for(int i = 0; i < n; i++) LinAlg_DestroyVector(&k[i]);
  Free(k);
  LinAlg_DestroyVector(&x0);
  LinAlg_DestroyVector(&r);
}

// Legacy/Corrections.cpp: the correction mechanism: a second solution list of a system that
// holds corrections to its full solution (SelectCorrection, InitCorrection, AddCorrection,
// AddOppositeFullSolution).
// State:   per DofData its selection flag, the saved full list and full current solution and
//          the list of correction lists (the last one used); the lists made here are released
//          by Corrections_Release, which gives each system its full list back.
// Writes:  the DofData's Solutions / CurrentSolution, Operation_State.Residual; the error of
//          each AddCorrection to a OneLab front end (client name + "/Residual").
// Errors:  "SelectCorrection: DofData #%d already selected as a correction", "SelectCorrection:
//          DofData #%d already selected as a full solution", "InitCorrection: DofData #%d is not
//          selected as a correction", "AddCorrection: DofData #%d is not selected as a
//          correction".
#include "TimeLoops.h"
#include "OperationInterpreter.h"
#include "ResolutionDriver.h"
#include "SolutionError.h"
#include "SolutionOperations.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"

#include <cstring>

static GrowList *Selected = nullptr;  // DofData * that got correction lists; written here only

static void freeSolutionList(GrowList *l)
{
  for(int i = 0; i < List_Count(l); i++) {
    Solution *s = (Solution *)List_ElementPtr(l, i);
    if(s->SolutionExist) LinAlg_DestroyVector(&s->x);
    Free(s->TimeFunctionValues);
  }
  List_Delete(l);
}

void Corrections_Release()
{
  for(int i = 0; i < List_Count(Selected); i++) {
    DofData *D;
    List_Read(Selected, i, &D);
    if(D->CorrectionSelected) {
      D->Solutions = D->FullSolutions;
      D->CurrentSolution = D->CurrentFullSolution;
      D->CorrectionSelected = 0;
    }
    for(int j = 0; j < List_Count(D->CorrectionSolutions); j++) {
      GrowList *l;
      List_Read(D->CorrectionSolutions, j, &l);
      freeSolutionList(l);
    }
    List_Delete(D->CorrectionSolutions);
    D->CorrectionSolutions = nullptr;
    D->FullSolutions = nullptr;
    D->CurrentFullSolution = nullptr;
  }
  List_Delete(Selected);
  Selected = nullptr;
}

static Solution *lastOf(GrowList *l)
{
  int n = List_Count(l);
  return n ? (Solution *)List_ElementPtr(l, n - 1) : nullptr;
}

void Operation_SelectCorrection(DofData *D, int Flag)
{
  if(!Flag) {
    Msg_Info("  Full solution to be considered again");
    if(!D->CorrectionSelected) {
      Msg_Error("SelectCorrection: DofData #%d already selected as a full solution", D->Num);
      return;
    }
    D->Solutions = D->FullSolutions;
    D->CurrentSolution = D->CurrentFullSolution;
    D->CorrectionSelected = 0;
    return;
  }
  if(D->CorrectionSelected) {
    Msg_Error("SelectCorrection: DofData #%d already selected as a correction", D->Num);
    return;
  }
  D->CorrectionSelected = 1;
  D->FullSolutions = D->Solutions;
  D->CurrentFullSolution = D->CurrentSolution;
  if(!D->CorrectionSolutions) {
    D->CorrectionSolutions = List_Create(10, 10, sizeof(GrowList *));
    GrowList *l = List_Create(20, 20, sizeof(Solution));
    List_Add(D->CorrectionSolutions, &l);
    if(!Selected) Selected = List_Create(2, 2, sizeof(DofData *));
    List_Add(Selected, &D);
  }
  GrowList *l;
  List_Read(D->CorrectionSolutions, List_Count(D->CorrectionSolutions) - 1, &l);
  D->Solutions = l;
  D->CurrentSolution = lastOf(l);
}

void Operation_InitCorrection(DofData *D)
{
  if(!D->CorrectionSelected) {
    Msg_Error("InitCorrection: DofData #%d is not selected as a correction", D->Num);
    return;
  }
  Solution *full = lastOf(D->FullSolutions);
  Solution_New(D, 0);
  if(full && full->SolutionExist) LinAlg_CopyVector(&full->x, &D->CurrentSolution->x);
}

void Operation_AddCorrection(DofData *D, double Alpha)
{
  if(!D->CorrectionSelected) {
    Msg_Error("AddCorrection: DofData #%d is not selected as a correction", D->Num);
    return;
  }
  Solution *c = D->CurrentSolution;
  if(!c || !c->SolutionExist) {
    Msg_Error("AddCorrection: DofData #%d has no correction", D->Num);
    return;
  }
  if(!D->CurrentFullSolution || D->CurrentFullSolution->TimeStep != c->TimeStep) {
    // A new zero full solution of this step, made in the full list.
    GrowList *corrections = D->Solutions;
    Solution *current = D->CurrentSolution;
    if(!D->FullSolutions) D->FullSolutions = List_Create(20, 20, sizeof(Solution));
    D->Solutions = D->FullSolutions;
    Solution_New(D, 0);
    D->CurrentFullSolution = D->CurrentSolution;
    D->Solutions = corrections;
    D->CurrentSolution = current;
  }
  double error = 0.;
  Cal_SolutionError(&c->x, &D->CurrentFullSolution->x, 0, &error);
  int it = (int)Current.Iteration;
  Msg_Info("Mean error: %.3e  (after %d iteration%s)", error, it, it == 1 ? "" : "s");
  Msg_AskOnelabRefreshOfClient("/Residual", error);
  Operation_State.Residual += Alpha * error;
  LinAlg_AddVectorVector(&D->CurrentFullSolution->x, &c->x, &D->CurrentFullSolution->x);
  LinAlg_AssembleVector(&D->CurrentFullSolution->x);
}

void Operation_AddOppositeFullSolution(DofData *D)
{
  if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist || !D->CurrentFullSolution ||
     !D->CurrentFullSolution->SolutionExist) {
    Msg_Error("AddOppositeFullSolution: DofData #%d has no full solution", D->Num);
    return;
  }
  LinAlg_SubVectorVector(&D->CurrentSolution->x, &D->CurrentFullSolution->x, &D->CurrentSolution->x);
  LinAlg_AssembleVector(&D->CurrentSolution->x);
}

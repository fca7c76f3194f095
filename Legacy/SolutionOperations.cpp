// Legacy/SolutionOperations.cpp: InitSolution, SaveSolution, SaveSolutions, ReadSolution,
// TransferSolution, SaveSolutionWithEntityNum and MultiplySolution.
// Reads:   RunOpt (problem name, -restart, -bin, -split, result files), Current times.
// Writes:  the DofData's solutions, the result files, Operation_State.LastSavedStep. A new
//          solution file grows as its side file (name.res.part), put in place at the end.
// Errors:  "No solution to restart the computation", "No valid data found for
//          ReadSolution[%s]", "Dimensions do not match for TransferSolution"; warnings
//          "Solution #%d doesn't exist anymore: skipping", "Unknown Dof in TransferSolution",
//          "Trying to transfer a non symmetrical Dof", "Mesh file '%s' is newer than '%s'".
#include "SolutionOperations.h"
#include "OperationInterpreter.h"
#include "ResolutionDriver.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/PreProcessingFile.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "common/SafeWrite.h"
#include "geometry/MeshChecks.h"
#include "language/ProblemStructure.h"

#include <cstdio>
#include <cstring>
#include <vector>

void Solution_New(DofData *D, int Copy)
{
  if(!D->Solutions) D->Solutions = List_Create(20, 20, sizeof(Solution));
  Solution s;
  memset((void *)&s, 0, sizeof(s));
  s.TimeStep = (int)Current.TimeStep;
  s.Time = Current.Time;
  s.TimeImag = Current.TimeImag;
  s.SolutionExist = 1;
  s.TimeFunctionValues = Get_TimeFunctionValues(D);
  LinAlg_CreateVector(&s.x, &D->Solver, D->NbrDof);
  int n = List_Count(D->Solutions);
  Solution *last = n ? (Solution *)List_ElementPtr(D->Solutions, n - 1) : nullptr;
  if(Copy && last && last->SolutionExist) LinAlg_CopyVector(&last->x, &s.x);
  else LinAlg_ZeroVector(&s.x);
  List_Add(D->Solutions, &s);
  D->CurrentSolution = (Solution *)List_ElementPtr(D->Solutions, n);
}

void Operation_InitSolution(DofData *D)
{
  if(RunOpt.restart) {
    if(!D->Solutions) {
      Msg_Error("No solution to restart the computation");
      return;
    }
    for(int i = 0; i < List_Count(D->DofList); i++) {
      Dof *d = (Dof *)List_ElementPtr(D->DofList, i);
      if(d->Type == DOF_UNKNOWN_WITH_INITIAL) d->Type = DOF_UNKNOWN;
    }
    for(int i = 0; i < List_Count(D->Solutions); i++) {
      Solution *s = (Solution *)List_ElementPtr(D->Solutions, i);
      Free(s->TimeFunctionValues);
      s->TimeFunctionValues = Get_TimeFunctionValues(D);
    }
    D->CurrentSolution = (Solution *)List_ElementPtr(D->Solutions, List_Count(D->Solutions) - 1);
    Operation_State.LastSavedStep = (int)Current.TimeStep;
    return;
  }
  Solution_New(D, 1);
  Solution *s = D->CurrentSolution;
  for(int i = 0; i < List_Count(D->DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(D->DofList, i);
    if(d->Type != DOF_UNKNOWN_WITH_INITIAL) continue;
    d->Type = DOF_UNKNOWN;
    LinAlg_SetScalarInVector(&d->Value, &s->x, d->NumDof - 1);
  }
  LinAlg_AssembleVector(&s->x);
}

std::string Solution_ResultFileName(int Split, int Step)
{
  if(!Split) return std::string(RunOpt.genericName) + ".res";
  char step[16];  // the step form: name-00005.res
  snprintf(step, sizeof(step), "-%05d.res", Step);
  return RunOpt.genericName + std::string(step);
}

// The file the blocks of the solution file Name go to: a new one (the first save of the
// run) is begun as the side file of Name, which the end of the run puts over Name; -restart
// appends to the file it resumed from (Name, or the side file it adopted).
static const char *blockFile(const char *Name)
{
  if(Operation_State.LastSavedStep < 0) {
    const char *side = Os_BeginSideFile(Name);
    if(!side) {
      Msg_Error("Unable to open file '%s'", Name);
      return nullptr;
    }
    Dof_WriteResFormatHeader(side, RunOpt.binaryOutput);
    Operation_State.LastSavedStep = 1;
  }
  const char *side = Os_SideFileOf(Name);
  return side ? side : Name;
}

void Operation_SaveSolution(DofData *D)
{
  int step = (int)Current.TimeStep;
  if(RunOpt.splitResults) {
    // One whole file per step; a second save of a step appends to it.
    std::string split = Solution_ResultFileName(1, step);
    const char *name = split.c_str();
    if(step != Operation_State.LastSavedStep) {
      Operation_State.LastSavedStep = step;
      Dof_WriteSolutionFile(name, D, RunOpt.binaryOutput, Current.Time, Current.TimeImag, step);
      return;
    }
    Dof_WriteSolutionBlock(name, D, RunOpt.binaryOutput, Current.Time, Current.TimeImag, step);
    return;
  }
  std::string name = Solution_ResultFileName(0, step);
  const char *file = blockFile(name.c_str());
  if(file) Dof_WriteSolutionBlock(file, D, RunOpt.binaryOutput, Current.Time, Current.TimeImag, step);
}

void Operation_SaveSolutions(DofData *D)
{
  std::string name = Solution_ResultFileName(0, 0);
  const char *file = blockFile(name.c_str());
  if(!file) return;
  int n = List_Count(D->Solutions);
  for(int j = 0; j < n && !Msg.errorCount; j++) {
    Solution *s = (Solution *)List_ElementPtr(D->Solutions, j);
    D->CurrentSolution = s;
    if(!s->SolutionExist) {
      Msg_Warning("Solution #%d doesn't exist anymore: skipping", j);
      continue;
    }
    Dof_WriteSolutionBlock(file, D, RunOpt.binaryOutput, s->Time, s->TimeImag, j);
  }
  if(n) D->CurrentSolution = (Solution *)List_ElementPtr(D->Solutions, n - 1);
}

void Operation_ReadSolution(ResolutionSystem *System, DofData *D)
{
  for(int i = 0; i < RUN_MAX_SOLUTION_FILES && RunOpt.solutionFileNames[i]; i++) {
    Msg_Info("Loading Processing data '%s'", RunOpt.solutionFileNames[i]);
    if(Dof_OpenFile(DOF_RES, RunOpt.solutionFileNames[i], "rb")) return;
    Geo_WarnIfMeshNewer(Resolution_GeoDataList, RunOpt.solutionFileNames[i]);
    int step = (int)Current.TimeStep;
    Dof_ReadSolutionBlocks(nullptr, 0, D, D->Num, &Current.Time, &Current.TimeImag, &step);
    Current.TimeStep = step;
    Dof_CloseFile(DOF_RES);
  }
  int n = List_Count(D->Solutions);
  if(!n) {
    Msg_Error("No valid data found for ReadSolution[%s]", System->Name);
    return;
  }
  D->CurrentSolution = (Solution *)List_ElementPtr(D->Solutions, n - 1);
  Free(D->CurrentSolution->TimeFunctionValues);
  D->CurrentSolution->TimeFunctionValues = Get_TimeFunctionValues(D);
}

// Within one resolution: the unknowns of the source's last solution go, Dof by Dof, to the
// same keys in the destination as a new solution.
static void transferWithin(DofData *Source, DofData *Target)
{
  if(Source->NbrDof != Target->NbrDof) {
    Msg_Error("Dimensions do not match for TransferSolution");
    return;
  }
  int n = List_Count(Source->Solutions);
  if(!n) return;
  Solution *last = (Solution *)List_ElementPtr(Source->Solutions, n - 1);
  if(!last->SolutionExist) return;
  Solution s;
  memset((void *)&s, 0, sizeof(s));
  s.TimeStep = (int)Current.TimeStep;
  s.Time = Current.Time;
  s.TimeImag = Current.TimeImag;
  s.SolutionExist = 1;
  s.TimeFunctionValues = Get_TimeFunctionValues(Target);
  LinAlg_CreateVector(&s.x, &Target->Solver, Target->NbrDof);
  LinAlg_ZeroVector(&s.x);
  for(int i = 0; i < List_Count(Source->DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(Source->DofList, i);
    if(d->Type != DOF_UNKNOWN) {
      Msg_Warning("Trying to transfer a non symmetrical Dof");
      continue;
    }
    Dof *t = Dof_LookupDof(Target, d->NumType, d->Entity, d->Harmonic);
    if(!t || t->Type != DOF_UNKNOWN || t->NumDof < 1 || t->NumDof > Target->NbrDof) {
      Msg_Warning("Unknown Dof in TransferSolution");
      continue;
    }
    LinAlg_Scalar v;
    LinAlg_GetScalarInVector(&v, &last->x, d->NumDof - 1);
    LinAlg_SetScalarInVector(&v, &s.x, t->NumDof - 1);
  }
  LinAlg_AssembleVector(&s.x);
  if(!Target->Solutions) Target->Solutions = List_Create(20, 20, sizeof(Solution));
  List_Add(Target->Solutions, &s);
  Target->CurrentSolution = (Solution *)List_ElementPtr(Target->Solutions,
                                                         List_Count(Target->Solutions) - 1);
}

void Operation_TransferSolution(ResolutionSystem *System, DofData *D, DofData *DofDataBase,
                                DofData *DofDataBase2)
{
  if(System->DestinationSystem < 0) {
    Msg_Error("No DestinationSystem for TransferSolution in System '%s'", System->Name);
    return;
  }
  if(DofDataBase2) Dof_TransferSolution(D, DofDataBase2 + System->DestinationSystem);
  else transferWithin(D, DofDataBase + System->DestinationSystem);
}

void Operation_SaveSolutionWithEntityNum(Operation *Op, DofData *D)
{
  int g = Op->Case.SaveSolutionWithEntityNum.GroupIndex;
  Group *G = g >= 0 ? (Group *)List_ElementPtr(Problem_S.Group, g) : nullptr;
  Dof_SaveSolutionWithEntityNum(RunOpt.genericName, D, G ? G->Name : nullptr,
                                G ? G->ExtendedList : nullptr, G ? G->ExtendedSuppList : nullptr,
                                Op->Case.SaveSolutionWithEntityNum.SaveFixed);
}

void Operation_MultiplySolution(DofData *D, double Factor)
{
  if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("Empty solution in DofData %d", D->Num);
    return;
  }
  LinAlg_ProdVectorDouble(&D->CurrentSolution->x, Factor, &D->CurrentSolution->x);
}

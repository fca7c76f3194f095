// Legacy/SystemGeneration.cpp: creation, generation and re-generation of the algebraic system
// of one DofData, the constraint update and the release of unused solutions.
// Reads:   Current (TimeStep, Time, TimeImag, TypeTime, TypeAssembly), RunOpt.postProcessing.
// Writes:  the DofData's system objects and solutions, TreatmentStatus (constraint update).
// Errors:  "Incompatible time"; warnings "Generated system is of dimension zero",
//          "ReGenerated system is of dimension zero", "Ignored TimeFunction in Constraint for
//          GenerateSeparate".
#include "SystemGeneration.h"
#include "ResolutionDriver.h"
#include "SolutionOperations.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/Constraint.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormulationTreatment.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "language/ProblemStructure.h"

#include <cstring>

// Flag_Init slots: 0 the main set (1: A, b, solvers; 2: also Jac, res, dx), 1..3 the separate
// matrices M1..M3, 4 the only-these-matrices counter, 5..7 the pairs {A1,b1}..{A3,b3}
// (2: to create, 1: created, as Dof_FreeDofData expects).
enum { PAIR_CREATED = 1, PAIR_TO_CREATE = 2 };

// Safe to repeat: Flag_Init[0] only climbs from 0 to 1 to 2, and each block runs only while its
// objects are still to be made. Asking with Jacobian 0 after an earlier call with 1 leaves Jac,
// res and dx in place. The solver comes first because every matrix and vector is created on it.
void Init_SystemMatrices(DofData *D, int Jacobian)
{
  if(!D->Flag_Init[0]) {
    D->Flag_Init[0] = 1;
    LinAlg_CreateSolver(&D->Solver, D->SolverDataFileName);
    LinAlg_CreateMatrix(&D->A, &D->Solver, D->NbrDof, D->NbrDof);
    LinAlg_CreateVector(&D->b, &D->Solver, D->NbrDof);
  }
  LinAlg_Matrix *Ak[3] = {&D->A1, &D->A2, &D->A3};
  LinAlg_Vector *bk[3] = {&D->b1, &D->b2, &D->b3};
  for(int k = 1; k <= 3; k++)
    if(D->Flag_Init[4 + k] == PAIR_TO_CREATE) {
      // Marked created at once, so a second call does not create the pair over the existing one.
      D->Flag_Init[4 + k] = PAIR_CREATED;
      Msg_Info("Initializing System {A%d,b%d}", k, k);
      LinAlg_CreateMatrix(Ak[k - 1], &D->Solver, D->NbrDof, D->NbrDof);
      LinAlg_CreateVector(bk[k - 1], &D->Solver, D->NbrDof);
    }
  if(Jacobian && D->Flag_Init[0] <= 1) {
    D->Flag_Init[0] = 2;
    LinAlg_CreateMatrix(&D->Jac, &D->Solver, D->NbrDof, D->NbrDof);
    LinAlg_CreateVector(&D->res, &D->Solver, D->NbrDof);
    LinAlg_CreateVector(&D->dx, &D->Solver, D->NbrDof);
  }
}

// The pass shared by generation, re-generation and the constraint update. It stops at the first
// formulation that reports an error and returns nothing, so callers test Msg.errorCount before
// they assemble.
void Generate_TreatFormulations(ResolutionSystem *System, DofData *DofDataBase,
                                const char *Prefix)
{
  for(int j = 0; j < List_Count(System->Formulations) && !Msg.errorCount; j++) {
    int k;
    List_Read(System->Formulations, j, &k);
    Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, k);
    if(Prefix) Msg_Info("%s: Treatment Formulation '%s'", Prefix, F->Name);
    Attach_DofDataToDiscreteQuantities(System, DofDataBase, F);
    Treatment_Formulation(F);
  }
}

// The solution of the current time step: found and refreshed, or appended.
static int currentStepSolution(DofData *D, int Separate)
{
  if(!D->Solutions) D->Solutions = List_Create(20, 20, sizeof(Solution));
  // The match is on the integer step alone, not on the time. The stages of one Runge-Kutta step,
  // which change Current.Time but not Current.TimeStep, therefore share one solution.
  int step = (int)Current.TimeStep;
  for(int i = 0; i < List_Count(D->Solutions); i++) {
    Solution *s = (Solution *)List_ElementPtr(D->Solutions, i);
    if(s->TimeStep != step) continue;
    // A full generation accepts only the current solution for this step; a separate one also goes
    // on when the match is another entry.
    if(s != D->CurrentSolution && !Separate) {
      Msg_Error("Incompatible time");
      return -1;
    }
    s->Time = Current.Time;
    s->TimeImag = Current.TimeImag;
    // The solution owns this array: the old one is freed before the values for the new time
    // replace it.
    Free(s->TimeFunctionValues);
    s->TimeFunctionValues = Get_TimeFunctionValues(D);
    return 0;
  }
  Solution_New(D, 1);  // starts from the last solution
  return 0;
}

// Called twice around the treatment: Zero set clears the matrices in use before contributions are
// added, Zero 0 assembles them afterwards.
static void forEachSeparate(DofData *D, int Zero)
{
  LinAlg_Matrix *M[3] = {&D->M1, &D->M2, &D->M3};
  LinAlg_Vector *m[3] = {&D->m1, &D->m2, &D->m3};
  for(int k = 1; k <= 3; k++) {
    if(!D->Flag_Init[k]) continue;
    if(Zero) {
      LinAlg_ZeroMatrix(M[k - 1]);
      LinAlg_ZeroVector(m[k - 1]);
    }
    else {
      LinAlg_AssembleMatrix(M[k - 1]);
      LinAlg_AssembleVector(m[k - 1]);
    }
  }
}

static void forEachListedPair(DofData *D, int Zero)
{
  if(!D->Flag_Init[4]) return;
  LinAlg_Matrix *Ak[3] = {&D->A1, &D->A2, &D->A3};
  LinAlg_Vector *bk[3] = {&D->b1, &D->b2, &D->b3};
  for(int k = 1; k <= 3; k++) {
    // A pair still marked to create has no storage yet, so it must not be touched.
    if(D->Flag_Init[4 + k] != PAIR_CREATED) continue;
    if(Zero) {
      LinAlg_ZeroMatrix(Ak[k - 1]);
      LinAlg_ZeroVector(bk[k - 1]);
    }
    else {
      LinAlg_AssembleMatrix(Ak[k - 1]);
      LinAlg_AssembleVector(bk[k - 1]);
    }
  }
}

// Order matters: the step's solution is settled first, then the targets are cleared, filled by the
// formulations and assembled. Init_SystemMatrices must have run before, with Jacobian set if it is
// set here, since nothing below creates Jac. After an error the targets may be cleared or partly
// filled but not assembled.
void Generate_System(ResolutionSystem *System, DofData *D, DofData *DofDataBase, int Jacobian,
                     int Separate)
{
  Attach_DofDataToFunctionSpaces(1, D);
  if(currentStepSolution(D, Separate)) return;
  if(Separate) {
    for(int i = 0; i < List_Count(D->TimeFunctionIndex); i++) {
      int k;
      List_Read(D->TimeFunctionIndex, i, &k);
      if(k > 0) Msg_Warning("Ignored TimeFunction in Constraint for GenerateSeparate");
    }
    // Factors of 1 during the treatment keep time functions out of the separate matrices. With 3
    // expressions, slots 0 to 3 are set.
    int n = List_Count(Problem_S.Expression) + 1;
    for(int i = 0; i < n; i++) D->CurrentSolution->TimeFunctionValues[i] = 1.;
    forEachSeparate(D, 1);
  }
  else {
    Generate_PreallocateSystem(System, D, DofDataBase, Jacobian);
    if(Msg.errorCount) return;
    // With OnlyRHS set, A is not cleared; b starts from zero either way.
    if(!D->OnlyRHS) LinAlg_ZeroMatrix(&D->A);
    LinAlg_ZeroVector(&D->b);
    forEachListedPair(D, 1);
  }
  if(Jacobian) LinAlg_ZeroMatrix(&D->Jac);

  Generate_TreatFormulations(System, DofDataBase, nullptr);
  if(Msg.errorCount) return;

  if(Separate) {
    // The ones served only the treatment; the real values at the current time take their place.
    Free(D->CurrentSolution->TimeFunctionValues);
    D->CurrentSolution->TimeFunctionValues = Get_TimeFunctionValues(D);
    forEachSeparate(D, 0);
  }
  else {
    LinAlg_AssembleMatrix(&D->A);
    LinAlg_AssembleVector(&D->b);
    int n = 0;
    LinAlg_GetVectorSize(&D->b, &n);
    if(!n) Msg_Warning("Generated system is of dimension zero");
    forEachListedPair(D, 0);
  }
  if(Jacobian) LinAlg_AssembleMatrix(&D->Jac);
  Free_UnusedSolutions(D);
}

// Refills the same objects for the solution that is already current. It neither selects a solution
// nor refreshes its time function values, so Generate_System normally comes first for the step.
void ReGenerate_System(ResolutionSystem *System, DofData *D, DofData *DofDataBase, int Jacobian)
{
  LinAlg_ZeroMatrix(&D->A);
  LinAlg_ZeroVector(&D->b);
  if(Jacobian) LinAlg_ZeroMatrix(&D->Jac);
  Generate_TreatFormulations(System, DofDataBase, nullptr);
  if(Msg.errorCount) return;
  LinAlg_AssembleMatrix(&D->A);
  LinAlg_AssembleVector(&D->b);
  int n = 0;
  LinAlg_GetVectorSize(&D->b, &n);
  if(!n) Msg_Warning("ReGenerated system is of dimension zero");
  if(Jacobian) LinAlg_AssembleMatrix(&D->Jac);
}

void UpdateConstraint(ResolutionSystem *System, DofData *D, DofData *DofDataBase, int Jacobian)
{
  int saved = TreatmentStatus;
  TreatmentStatus = STATUS_CST;
  Constraint_NewUpdate();  // link couples are made again for the new values
  Generate_TreatFormulations(System, DofDataBase, "UpdateConstraint");
  // Restored before the error test, so a failed update does not leave later treatments in
  // constraint mode.
  TreatmentStatus = saved;
  if(Msg.errorCount) return;
  Dof_ResolveLinkReferences(D);
  if(!D->Flag_Init[0]) return;  // nothing made yet: the next generation creates A
  // A is remade empty, so the system must be generated again before it is solved.
  LinAlg_DestroyMatrix(&D->A);
  LinAlg_CreateMatrix(&D->A, &D->Solver, D->NbrDof, D->NbrDof);
  // Only the value 2 means that Jac exists and can be destroyed.
  if(Jacobian && D->Flag_Init[0] == 2) {
    LinAlg_DestroyMatrix(&D->Jac);
    LinAlg_CreateMatrix(&D->Jac, &D->Solver, D->NbrDof, D->NbrDof);
  }
}

// Releases at most one solution per call, which keeps pace with a list growing by one each step.
// With 10 solutions and back 4, index 6 goes and 7 to 9 stay; with 3 the index is -1 and nothing
// happens. Other values of TypeTime keep every solution.
void Free_UnusedSolutions(DofData *D)
{
  if(RunOpt.postProcessing) return;  // post-processing reads every step
  int back = 0;
  if(Current.TypeTime == 2 || Current.TypeTime == 3) back = 4;
  else if(Current.TypeTime == 4) back = 8;
  if(!back) return;
  int index = List_Count(D->Solutions) - back;
  if(index < 0) return;
  Solution *s = (Solution *)List_ElementPtr(D->Solutions, index);
  if(!s->SolutionExist) return;
  Msg_Info("Freeing Solution %d", index);
  LinAlg_DestroyVector(&s->x);
  Free(s->TimeFunctionValues);
  s->TimeFunctionValues = nullptr;
  // The entry stays in the list, so the indices of later solutions hold; readers must test
  // SolutionExist before using x.
  s->SolutionExist = 0;
}

// Legacy/OperationInterpreter.cpp: Run_OperationList, the system selection and the system
// operations (generation, solve, constraint update) and solution operations it dispatches.
// Reads:   the operation rows, the resolution's systems, the OneLab action, Msg.errorCount,
//          the stop signal.
// Writes:  Current (system, DofData, mesh, harmonics, TypeAssembly), Operation_State, the
//          selected DofData's system objects and solutions.
// Errors:  "Unknown DestinationSystem (%s) in System (%s)"; warning "Operation: ? ? ?" for
//          the codes not run here.
#include "OperationInterpreter.h"
#include "SolutionOperations.h"
#include "SystemGeneration.h"
#include "TimeLoops.h"
#include "TimeLoopAdaptive.h"
#include "IterativeTimeReduction.h"
#include "FourierTransform.h"
#include "MultiHarmonicMoving.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormulationTreatment.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "common/Signals.h"
#include "geometry/GeoData.h"
#include "language/KeywordTables.h"
#include "language/ProblemStructure.h"

#include <cstring>

// The values are positional and must follow the field order of OperationRunState: the fourth is
// Converged (1), the seventh LastSavedStep (-1), the eighth RelaxationFactor (1). A new field
// needs its place here and in Operation_ResetState.
OperationRunState Operation_State = {0, 0, 0, 1, 0, 0, -1, 1., 0., 0.};

// Besides the shared state, this resets or releases what the update, nonlinear solve, correction
// and moving multi-harmonic modules keep between operations, so nothing from one phase carries
// into the next.
void Operation_ResetState()
{
  Operation_State = OperationRunState{0, 0, 0, 1, 0, 0, -1, 1., 0., 0.};
  Update_ResetState();
  SolveNL_Release();
  Corrections_Release();
  MHMoving_Release();
}

int Operation_StopRequested()
{
  if(Sig_StopAtSafePoint()) return 1;  // reported here: every loop passes this point
  // The error count is not cleared here, so one error ends the running list and then every
  // enclosing list at its own next test. The action text must not be null, as strcmp reads it
  // directly.
  return Msg.errorCount > 0 || !strcmp(Msg_OnelabAction(), "stop");
}

// Nearly every system operation starts here, because assembly, solver and solution code work on
// the Current values set below. On -1 the caller must leave at once: after a bad index *System and
// *D have not been written.
int Select_SystemOfOperation(const char *Name, Resolution *Res, Operation *Op,
                             DofData *DofDataBase, GeoData *GeoDataBase,
                             ResolutionSystem **System, DofData **D, Resolution *Res2)
{
  // The same index selects the system in Res->Systems and its DofData from DofDataBase, so the two
  // arrays must stay parallel.
  int i = Op->DefineSystemIndex;
  if(i < 0 || i >= List_Count(Res->Systems)) {
    Msg_Error("No System for operation '%s' in Resolution '%s'",
              Name ? Name : Kw_NameOfCode(Kw_SystemOperations, Op->Type), Res->Name);
    return -1;
  }
  ResolutionSystem *S = (ResolutionSystem *)List_ElementPtr(Res->Systems, i);
  DofData *Dp = DofDataBase + i;
  *System = S;
  *D = Dp;
  // From here on the global state points to the new system, even if the destination lookup below
  // then fails.
  Current.CurrentSystem = S;
  Current.DofData = Dp;
  Dof_SetCurrentDofData(Dp);
  Current.NbrHar = Dp->NbrHar;
  // The mesh comes from the DofData's own index, so systems of one resolution may use different
  // meshes.
  Current.GeoData = GeoDataBase + Dp->GeoDataIndex;
  Geo_SetCurrentGeoData(Current.GeoData);
  LinAlg_SetCurrentSystem(Dp->NonLocalEquations, Dp->DummyDof);
  LinAlg_SetSolveSystemName(S->Name);
  // A negative DestinationSystem means the name is not yet resolved. Once found, the index is
  // kept, so the lookup and the change of the waiting Dofs happen only once per system.
  if(S->DestinationSystemName && S->DestinationSystem < 0) {
    // While a pre-resolution runs, the destination is a system of the resolution that waits for it
    // (Res2); otherwise it is looked up in the same resolution.
    Resolution *R = Res2 ? Res2 : Res;
    int k = List_FindIndexLinear(R->Systems, S->DestinationSystemName, Cmp_SystemName);
    if(k < 0) {
      Msg_Error("Unknown DestinationSystem (%s) in System (%s)", S->DestinationSystemName, S->Name);
      return -1;
    }
    S->DestinationSystem = k;
    // Dofs waiting for this resolution's result become unknowns of their own.
    if(Res2) Dof_MakeWaitingDofsUnknown(Dp);
  }
  // A null Name falls back on the keyword of the operation code, which lets one handler such as
  // generate serve several codes with the right message.
  if(!Name) Name = Kw_NameOfCode(Kw_SystemOperations, Op->Type);
  Msg_Info("%s[%s]", Name, S->Name);
  Msg_Progress(0, 0, "Processing (%s)", Name);
  return 0;
}

// The linear-solver slot of Solve: Rank -(k+1) selects slot k, anything else slot 0.
static int solverSlot(const Operation *Op) { return Op->Rank < -1 ? -Op->Rank - 1 : 0; }

// Common path of the Generate variants: set the flags that narrow the assembly, prepare the
// matrices, assemble, then clear the temporary narrowing. The flags must be in place before
// Init_SystemMatrices and Generate_System read them.
static void generate(Operation *Op, Resolution *Res, DofData *DofDataBase, GeoData *GeoDataBase,
                     Resolution *Res2)
{
  ResolutionSystem *S;
  DofData *D;
  if(Select_SystemOfOperation(nullptr, Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2)) return;
  int jacobian = Op->Type == OPERATION_GENERATEJAC || Op->Type == OPERATION_GENERATEONLYJAC;
  // Valid for this assembly only; it is put back to 0 after Generate_System, so the next Generate
  // builds the matrix again.
  if(Op->Type == OPERATION_GENERATERHS) D->OnlyRHS = 1;
  if(Op->Type == OPERATION_GENERATEONLY || Op->Type == OPERATION_GENERATEONLYJAC) {
    // The counter goes 0, 1, 2 and then stays at 2, so it separates the first restricted
    // generation from all later ones.
    if(D->Flag_Init[4] < 2) D->Flag_Init[4]++;
    List_Delete(D->OnlyTheseMatrices);
    // The DofData owns its copy of the list: the previous one is deleted first and the operation's
    // list is left intact for the next pass.
    D->OnlyTheseMatrices = List_Clone(Op->Case.GenerateOnly.MatrixIndices);
    for(int i = 0; i < List_Count(D->OnlyTheseMatrices); i++) {
      int k;
      List_Read(D->OnlyTheseMatrices, i, &k);
      // Matrix k uses flag 4 + k, so k = 2 marks Flag_Init[6]. Only a flag still at 0 is changed,
      // which keeps a matrix that exists already. Numbers outside 1 to 3 are ignored here.
      if(k >= 1 && k <= 3 && !D->Flag_Init[4 + k]) D->Flag_Init[4 + k] = 2;  // to create
    }
  }
  Current.TypeAssembly = 1;
  Init_SystemMatrices(D, jacobian);
  // The restricted variants carry their data in Case.GenerateOnly, so Case.Generate.GroupIndex is
  // not read for them and -1 stands for no group.
  int group = (Op->Type == OPERATION_GENERATEONLY || Op->Type == OPERATION_GENERATEONLYJAC)
                ? -1 : Op->Case.Generate.GroupIndex;
  // The restriction to the element group is a setting outside this function. It must be lifted
  // with -1 after the assembly, or later generations would also be limited to that group.
  if(group >= 0) Treatment_SetElementGroup(group);
  Generate_System(S, D, DofDataBase, jacobian, 0);
  if(group >= 0) Treatment_SetElementGroup(-1);
  D->OnlyRHS = 0;
  if(!jacobian || Op->Type == OPERATION_GENERATEONLY) Msg_Cpu("%s", "");
}

// Like generate, but with TypeAssembly 2 and the separate flag of Generate_System set to 1. It has
// no Jacobian or restricted variant.
static void generateSeparate(Operation *Op, Resolution *Res, DofData *DofDataBase,
                             GeoData *GeoDataBase, Resolution *Res2)
{
  ResolutionSystem *S;
  DofData *D;
  if(Select_SystemOfOperation(nullptr, Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2)) return;
  int group = Op->Case.Generate.GroupIndex;
  if(group >= 0) Treatment_SetElementGroup(group);
  Current.TypeAssembly = 2;
  Init_SystemMatrices(D, 0);
  Generate_System(S, D, DofDataBase, 0, 1);
  if(group >= 0) Treatment_SetElementGroup(-1);
  Msg_Cpu("%s", "");
}

// A = A + Ak and b = b + bk for the pairs of the only-these-matrices list.
static void addListedPairs(DofData *D)
{
  // With no list, A and b are already complete and are left exactly as generated.
  if(!List_Count(D->OnlyTheseMatrices)) return;
  LinAlg_Matrix *Ak[3] = {&D->A1, &D->A2, &D->A3};
  LinAlg_Vector *bk[3] = {&D->b1, &D->b2, &D->b3};
  for(int i = 0; i < List_Count(D->OnlyTheseMatrices); i++) {
    int k;
    List_Read(D->OnlyTheseMatrices, i, &k);
    // Only pairs whose flag is 1 are added; a pair still marked 2 (to create) has no usable matrix
    // yet. For k = 3 the flag is Flag_Init[7] and the pair is A3, b3.
    if(k < 1 || k > 3 || D->Flag_Init[4 + k] != 1) continue;
    LinAlg_AddMatrixMatrix(&D->A, Ak[k - 1], &D->A);
    LinAlg_AddVectorVector(&D->b, bk[k - 1], &D->b);
  }
  // The additions are finished by one assembly of A and b after the loop, before the solver uses
  // them.
  LinAlg_AssembleMatrix(&D->A);
  LinAlg_AssembleVector(&D->b);
}

// Solves A x = b for the current solution of the system and writes x in place, so a Generate must
// have created both the system and that solution.
static void solve(Operation *Op, Resolution *Res, DofData *DofDataBase, GeoData *GeoDataBase,
                  Resolution *Res2, int *Again)
{
  // The flag belongs to the list being run, not to this call. It is raised even before the
  // selection, and from then on a plain Solve also takes the LinAlg_SolveAgain path.
  if(Op->Type == OPERATION_SOLVEAGAIN) *Again = 1;
  ResolutionSystem *S;
  DofData *D;
  if(Select_SystemOfOperation(Op->Type == OPERATION_SOLVEAGAIN ? "SolveAgain" : "Solve", Res, Op,
                              DofDataBase, GeoDataBase, &S, &D, Res2))
    return;
  if(!D->Flag_Init[0] || !D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("No system generated for Solve[%s] (missing Generate?)", S->Name);
    return;
  }
  // The listed pairs must be summed before the solver sees A and b, otherwise it would solve
  // without their contribution.
  addListedPairs(D);
  // solverSlot maps Rank -3 to slot 2 and Rank -2 to slot 1; -1 and all ranks from 0 up give slot
  // 0.
  if(*Again)
    LinAlg_SolveAgain(&D->A, &D->b, &D->Solver, &D->CurrentSolution->x, solverSlot(Op));
  else
    LinAlg_Solve(&D->A, &D->b, &D->Solver, &D->CurrentSolution->x, solverSlot(Op));
  Msg_Cpu("%s", "");
}

// The operations on the solutions of the selected system.
static int solutionOperation(Operation *Op, Resolution *Res, DofData *DofDataBase,
                             GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  // Left null for the first group of codes, so that the message uses the keyword of the code.
  const char *name = nullptr;
  // This first switch only sorts the codes. A foreign code returns 0 before the selection, which
  // would otherwise change Current and print a message for an operation that is not handled here.
  switch(Op->Type) {
  case OPERATION_INITSOLUTION: case OPERATION_SAVESOLUTION: case OPERATION_SAVESOLUTIONS:
  case OPERATION_READSOLUTION: case OPERATION_TRANSFERSOLUTION: break;
  case OPERATION_SAVESOLUTIONWITHENTITYNUM: name = "SaveSolutionWithEntityNum"; break;
  case OPERATION_MULTIPLYSOLUTION: name = "MultiplySolution"; break;
  case OPERATION_SAVESOLUTIONEXTENDEDMH: name = "SaveSolutionExtendedMH"; break;
  case OPERATION_SAVESOLUTIONMHTOTIME: name = "SaveSolutionMHtoTime"; break;
  default: return 0;
  }
  ResolutionSystem *S;
  DofData *D;
  // A failed selection still returns 1, because the operation was recognised; 0 would send it on
  // to the other dispatchers and end in the unknown-operation warning.
  if(Select_SystemOfOperation(name, Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2)) return 1;
  switch(Op->Type) {
  case OPERATION_INITSOLUTION: Operation_InitSolution(D); break;
  case OPERATION_SAVESOLUTION: Operation_SaveSolution(D); break;
  case OPERATION_SAVESOLUTIONS: Operation_SaveSolutions(D); break;
  case OPERATION_READSOLUTION: Operation_ReadSolution(S, D); break;
  // The transfer alone needs both bases: the solution comes from this resolution's system and the
  // destination may lie in the waiting resolution's DofData.
  case OPERATION_TRANSFERSOLUTION: Operation_TransferSolution(S, D, DofDataBase, DofDataBase2); break;
  case OPERATION_SAVESOLUTIONWITHENTITYNUM: Operation_SaveSolutionWithEntityNum(Op, D); break;
  // The factor is stored in the AddCorrection payload, which this operation shares.
  case OPERATION_MULTIPLYSOLUTION: Operation_MultiplySolution(D, Op->Case.AddCorrection.Alpha); break;
  case OPERATION_SAVESOLUTIONEXTENDEDMH:
    Operation_SaveSolutionExtendedMH(D, Op->Case.SaveSolutionExtendedMH.NbrFreq,
                                     Op->Case.SaveSolutionExtendedMH.ResFile);
    break;
  case OPERATION_SAVESOLUTIONMHTOTIME:
    Operation_SaveSolutionMHtoTime(D, Op->Case.SaveSolutionMHtoTime.Time,
                                   Op->Case.SaveSolutionMHtoTime.ResFile);
    break;
  }
  return 1;
}

// Selects the system first, so the constraints are evaluated with its DofData, mesh and harmonics
// current.
static void updateConstraint(Operation *Op, Resolution *Res, DofData *DofDataBase,
                             GeoData *GeoDataBase, Resolution *Res2)
{
  ResolutionSystem *S;
  DofData *D;
  if(Select_SystemOfOperation("UpdateConstraint", Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2))
    return;
  UpdateConstraint(S, D, DofDataBase, 0);
  Msg_Cpu("%s", "");
}

// Sends one operation to its handler. Codes in the switch are final; the others are offered to the
// dispatchers in turn, each returning nonzero once it recognises the code. A code handled by two
// of them would run only in the first.
static void runOne(Operation *Op, Resolution *Res, DofData *DofDataBase, GeoData *GeoDataBase,
                   Resolution *Res2, DofData *DofDataBase2, int *Again)
{
  switch(Op->Type) {
  case OPERATION_GENERATE: case OPERATION_GENERATEJAC: case OPERATION_GENERATERHS:
  case OPERATION_GENERATEONLY: case OPERATION_GENERATEONLYJAC:
    generate(Op, Res, DofDataBase, GeoDataBase, Res2); return;
  case OPERATION_GENERATESEPARATE: generateSeparate(Op, Res, DofDataBase, GeoDataBase, Res2); return;
  case OPERATION_SOLVE: case OPERATION_SOLVEAGAIN:
    solve(Op, Res, DofDataBase, GeoDataBase, Res2, Again); return;
  case OPERATION_UPDATECONSTRAINT: updateConstraint(Op, Res, DofDataBase, GeoDataBase, Res2); return;
  // The time loops receive the destination pair too, so that it stays available to the operations
  // they run.
  case OPERATION_TIMELOOPADAPTIVE:
    Operation_TimeLoopAdaptive(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2); return;
  case OPERATION_ITERATIVETIMEREDUCTION:
    Operation_IterativeTimeReduction(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2); return;
  case OPERATION_FOURIERTRANSFORM: Operation_FourierTransform(Res, Op, DofDataBase, GeoDataBase, Res2); return;
  case OPERATION_FOURIERTRANSFORMJ: Operation_FourierTransform2(Res, Op, DofDataBase, GeoDataBase, Res2); return;
  default: break;
  }
  if(solutionOperation(Op, Res, DofDataBase, GeoDataBase, Res2, DofDataBase2)) return;
  if(Operation_Control(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2)) return;
  if(Operation_EigenAndMesh(Res, Op, DofDataBase, GeoDataBase, Res2)) return;
  // Apart from solve, only Operation_Loop is handed the Again flag of the running list.
  if(Operation_Loop(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2, Again)) return;
  if(Operation_MultiHarmonicMoving(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2)) return;
  // An unknown code gives a warning and not an error, so the list goes on with the next operation.
  Msg_Warning("Operation: ? ? ?");
}

void Run_OperationList(Resolution *Res, GrowList *Operations, DofData *DofDataBase,
                       GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  int again = 0;  // set by SolveAgain: every later Solve of this run keeps the factors
  for(int i = 0; i < List_Count(Operations); i++) {
    Operation *Op = (Operation *)List_ElementPtr(Operations, i);
    // With several processes a Rank of 0 or more picks one of them modulo their number: Rank 6 on
    // 4 processes runs on process 2 only. A negative Rank runs everywhere.
    if(Msg.processCount > 1 && Op->Rank >= 0 && Op->Rank % Msg.processCount != Msg.rank) continue;
    // Tested before each operation this process runs, so an operation in progress is not cut short
    // here but the next one does not start.
    if(Operation_StopRequested()) break;
    runOne(Op, Res, DofDataBase, GeoDataBase, Res2, DofDataBase2, &again);
  }
  // A stop leaves the loop with break and not return, so this call is made after a full list, a
  // stopped one and an empty one alike.
  Msg_SyncCommunicator();
}

// post/PostOperation.cpp: the treatment of post-operations: output of each item, choice of the
// local and cumulative quantities, frequencies of one print, the time steps to print and their
// selection, the quantity storage and the dispatch to the print kinds; after a print into a
// file, the mesh moved to its vectors (NewCoordinates).
// Reads:  Problem_S, RunOpt; Current (DofData, systems, NbrHar, the mesh's file).
// Writes: PostOutput, the systems' current solutions, Current.Time, TimeImag, TimeStep; the
//         -v2 mode of RunOpt for the duration of one item.
// Errors: see post/PostOperation.h.
#include "PostOperation.h"
#include "NewCoordinates.h"
#include "PostFormat.h"
#include "PostFormatMesh.h"
#include "PostOutput.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/QuantityOnElement.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "common/RunOptions.h"
#include "common/Signals.h"
#include "common/SocketLink.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <cmath>
#include <cstring>
#include <string>

// --- time steps -----------------------------------------------------------------------------

static int solutionCount(DofData *D) { return D ? List_Count(D->Solutions) : 0; }

GrowList *Pos_InitTimeSteps(PostSubOperation *PSO)
{
  GrowList *L = List_Create(10, 10, sizeof(int));
  int n = solutionCount(Current.DofData);
  if(PSO->LastTimeStepOnly) {
    int last = n - 1;
    List_Add(L, &last);
  }
  else if(PSO->TimeStepsGiven && List_Count(PSO->TimeSteps))
    List_AppendAll(PSO->TimeSteps, L);
  else
    for(int i = 0; i < n; i++) List_Add(L, &i);
  return L;
}

static void selectIn(DofData *D, int t)
{
  int n = solutionCount(D);
  int k = t < n - 1 ? t : n - 1;
  if(k >= 0) D->CurrentSolution = (Solution *)List_ElementPtr(D->Solutions, k);
}

void Pos_SelectTimeStep(GrowList *TimeSteps, int i)
{
  int t;
  List_Read(TimeSteps, i, &t);
  if(Current.DofDataArray)
    for(int s = 0; s < Current.NbrSystems; s++) selectIn(Current.DofDataArray + s, t);
  if(Current.DofData) selectIn(Current.DofData, t);
  Current.TimeStep = t;
  // Without a current solution the time stays what it was.
  if(Current.DofData && Current.DofData->CurrentSolution && solutionCount(Current.DofData)) {
    Current.Time = Current.DofData->CurrentSolution->Time;
    Current.TimeImag = Current.DofData->CurrentSolution->TimeImag;
  }
}

static void usePulsationsOf(DofData *D)
{
  PostOutput.NbrPulsations = D && D->Val_Pulsation ? D->NbrHar / 2 : 0;
  PostOutput.Pulsations = D ? D->Val_Pulsation : nullptr;
}

void Pos_WriteFooter(PostSubOperation *PSO, GrowList *TimeSteps, int Store)
{
  int n = PSO->Legend ? List_Count(TimeSteps) : 0;
  double *times = (double *)Malloc((n ? n : 1) * 2 * sizeof(double));
  for(int i = 0; i < n; i++) {
    Pos_SelectTimeStep(TimeSteps, i);
    times[i] = Current.Time;
    times[n + i] = Current.TimeImag;
  }
  usePulsationsOf(Current.DofData);
  Format_PostFooter(PSO, Store, n, times, times + n);
  Free(times);
}

void Pos_ViewNames(PostQuantity *L, PostQuantity *C, int Order, const char **A, const char **B)
{
  const char *l = L ? L->Name : nullptr, *c = C ? C->Name : nullptr;
  if(l && c) {
    *A = Order ? l : c;
    *B = Order ? c : l;
  }
  else {
    *A = l ? l : c;
    *B = nullptr;
  }
}

// --- one item -------------------------------------------------------------------------------

void Pos_PostSubOperation(Formulation *F, PostQuantity *Local, PostQuantity *Cumulative, int Order,
                          PostSubOperation *PSO)
{
  int n = List_Count(F->DefineQuantity);
  DefineQuantity *DQ0 = n ? (DefineQuantity *)List_ElementPtr(F->DefineQuantity, 0) : nullptr;
  QuantityOnElement *QS0 = n ? (QuantityOnElement *)Malloc(n * sizeof(QuantityOnElement)) : nullptr;
  for(int i = 0; i < n; i++) {
    QuantityOnElement *Q = QS0 + i;
    memset(Q, 0, sizeof(QuantityOnElement));
    Q->DefineQuantity = DQ0 + i;
    Q->NumLastElementForFunctionSpace = 0;
    Q->FunctionSpace = DQ0[i].FunctionSpaceIndex >= 0
                         ? (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, DQ0[i].FunctionSpaceIndex)
                         : nullptr;
  }
  switch(PSO->Type) {
  case 1:
    switch(PSO->SubType) {
    case 1: Pos_PrintOnRegion(Local, Cumulative, Order, DQ0, QS0, PSO); break;
    case 2: case 5: Pos_PrintOnElementsOf(Local, Cumulative, Order, DQ0, QS0, PSO); break;
    case 3: case 4: Pos_PrintOnSection(Local, Cumulative, Order, DQ0, QS0, PSO); break;
    case 6: case 7: case 8: case 9: case 10: Pos_PrintOnGrid(Local, Cumulative, Order, DQ0, QS0, PSO); break;
    case 11: Pos_PrintWithArgument(Local, Cumulative, Order, DQ0, QS0, PSO); break;
    default: Msg_Error("Unknown Operation type for Print"); break;
    }
    break;
  case 2: Pos_PrintGroup(PSO); break;
  case 4: Pos_PrintExpression(PSO); break;
  default: Msg_Error("Unknown PostSubOperation type"); break;
  }
  Free(QS0);
}

static PostQuantity *quantityAt(PostProcessing *PP, int Index)
{
  if(Index < 0 || Index >= List_Count(PP->Quantities)) return nullptr;
  return (PostQuantity *)List_ElementPtr(PP->Quantities, Index);
}

// applyFrequencies: the print's frequencies replace the system's pulsations; Saved keeps them.
static int applyFrequencies(PostSubOperation *PSO, double *Saved, int *NbrSaved)
{
  *NbrSaved = 0;
  int n = List_Count(PSO->Frequencies);
  if(!n) return 0;
  DofData *D = Current.DofData;
  int nbr = D && D->Val_Pulsation ? D->NbrHar / 2 : 0;
  if(n > nbr) {
    Msg_Error("Too many frequencies specified in PostOperation");
    return -1;
  }
  for(int i = 0; i < n; i++) {
    double f;
    List_Read(PSO->Frequencies, i, &f);
    Saved[i] = D->Val_Pulsation[i];
    D->Val_Pulsation[i] = 2. * M_PI * f;
  }
  *NbrSaved = n;
  return 0;
}

// moveMesh: the current mesh moved to the vectors of the file the print wrote, saved under
// the item's NewCoordinates name.
static void moveMesh(PostSubOperation *PSO)
{
  GeoData *G = Current.GeoData;
  if(!G || !G->FileName || !PSO->NewCoordinatesFile) {
    Msg_Error("NewCoordinates needs a mesh file");
    return;
  }
  std::string target = Pos_OutputFileName(PSO->NewCoordinatesFile, 0, 0);
  Pos_NewCoordinates(PostOutput.FileName.c_str(), G->FileName, target.c_str());
}

void Pos_PostOperation(Formulation *F, PostProcessing *PP, PostSubOperation *PSO)
{
  // The user's Header, Format and Footer strings are read, not applied: the output is the
  // same as without them, and the user is told so once for the item.
  if(PSO->HeaderText || PSO->FormatText || PSO->FooterText)
    Msg_Warning("Format strings are not supported (ignored)");
  // The writers evaluate ChangeOfCoordinates and ChangeOfValues with this build's evaluator.
  Format_SetExpressionEvaluator(Cal_ExpressionAtPointByIndex);
  int errorsAtStart = Msg.errorCount;
  int opened = Pos_OpenOutput(PSO->FileName, PSO->FileMode, PSO->AppendTimeStepToFileName,
                              (int)Current.TimeStep);
  if(opened < 0) return;
  // -v2 holds for the prints of whole mesh elements only; the others write the parsed view,
  // for this item alone. The mesh goes in front of an empty file only, never in the middle.
  int meshMode = RunOpt.meshOutputVersion;
  if(!Format_KeepMeshMode(PSO)) RunOpt.meshOutputVersion = 1;
  if(opened > 0 && Pos_OutputEmptyAtOpening()) Format_WriteMesh(PSO->Format, 0);
  PostQuantity *Local = nullptr, *Cumulative = nullptr;
  int Order = 0;
  PostQuantity *first = quantityAt(PP, PSO->PostQuantities[0]);
  PostQuantity *second = quantityAt(PP, PSO->PostQuantities[1]);
  if(first && PSO->Supports[0] < 0) {
    Local = first, Cumulative = second, Order = 1;
  }
  else if(first) {
    Cumulative = first, Local = second, Order = 0;
  }
  // The frequencies hold for this print only: later prints see the system's own again.
  double saved[64];
  int nbrSaved = 0;
  if(List_Count(PSO->Frequencies) > 64)
    Msg_Error("Too many frequencies specified in PostOperation");
  else if(!applyFrequencies(PSO, saved, &nbrSaved)) {
    usePulsationsOf(Current.DofData);
    if(F->Type == FORMULATION_FEM)
      Pos_PostSubOperation(F, Local, Cumulative, Order, PSO);
    else if(F->Type != FORMULATION_GLOBAL)
      Msg_Error("Unknown Type for Formulation (%s)", F->Name);
  }
  for(int i = 0; i < nbrSaved; i++) Current.DofData->Val_Pulsation[i] = saved[i];
  usePulsationsOf(nullptr);
  if(opened > 0) {
    int closed = Pos_CloseOutput();
    const char *send = PSO->SendToServer;
    if(!(send && !strcmp(send, "No")) && PostOutput.NewFile &&
       (PSO->Format == FORMAT_GMSHVIEW || PSO->Format == FORMAT_GMSHPARSED)) {
      Msg_AskClientToLoadFile(PostOutput.FileName.c_str());
      // The front end's list of the run's views, each file once.
      Msg_OnelabStringChoices((std::string(Msg_OnelabClientName()) + "/9Output files").c_str(),
                              "file", PostOutput.FileName.c_str());
    }
    // Only a print that went whole into its file gives new coordinates.
    if(PSO->NewCoordinates && !closed && Msg.errorCount == errorsAtStart) moveMesh(PSO);
  }
  else if(opened == 0 && PSO->NewCoordinates)
    Msg_Warning("NewCoordinates needs a File (ignored)");
  RunOpt.meshOutputVersion = meshMode;
}

void Pos_RunPostOperation(int PostOperationIndex)
{
  if(PostOperationIndex < 0 || PostOperationIndex >= List_Count(Problem_S.PostOperation)) {
    Msg_Error("Unknown PostOperation index %d", PostOperationIndex);
    return;
  }
  PostOperation *PO = (PostOperation *)List_ElementPtr(Problem_S.PostOperation, PostOperationIndex);
  if(PO->PostProcessingIndex < 0 || PO->PostProcessingIndex >= List_Count(Problem_S.PostProcessing)) {
    Msg_Error("Missing PostProcessing in PostOperation '%s'", PO->Name);
    return;
  }
  PostProcessing *PP = (PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, PO->PostProcessingIndex);
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, PP->FormulationIndex);
  int savedStatus = TreatmentStatus;
  TreatmentStatus = STATUS_POS;
  // Between two prints no output is open: a stop signal ends the run there.
  for(int i = 0; i < List_Count(PO->Items) && !Msg.errorCount && !Sig_StopAtSafePoint(); i++)
    Pos_PostOperation(F, PP, (PostSubOperation *)List_ElementPtr(PO->Items, i));
  TreatmentStatus = savedStatus;
}

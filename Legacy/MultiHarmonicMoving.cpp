// Legacy/MultiHarmonicMoving.cpp: the multi-harmonic moving-band operations. Over n samples of
// one period the band's element matrices are weighted by the products of the harmonics' cos
// and -sin at each sample time and summed, which projects a time-varying coefficient on the
// harmonics (a rotating permeance couples the harmonics of the air-gap field).
// Reads:   the payloads, the selected DofData (pulsations, Dofs, dummy flags), Problem_S.
// Writes:  Current (Time, TimeStep, DTime); A and b of the system (Generate_MH_Moving); the
//          equation numbers of the band's Dofs during Generate_MH_Moving_Separate (restored);
//          the DofData's dummy flags (DummyDofs).
// State:   the converted moving matrices, one per DofData, made by Generate_MH_Moving_Separate,
//          added by Add_MH_Moving, freed by MHMoving_Release.
// Errors:  "FIXME: Generate_MH_Moving will not work in complex arithmetic", "FIXME:
//          Generate_MH_Moving works only with Sparskit", "Generate_MH_moving can only be used
//          for harmonic problems", "Dof_MH_moving not of type unknown !?", "Troubles", and the
//          step-count and missing-matrix errors below.
#include "MultiHarmonicMoving.h"
#include "OperationInterpreter.h"
#include "ResolutionDriver.h"
#include "SystemGeneration.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormulationTreatment.h"
#include "assembly/GalerkinTerm.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <cmath>

void MHMoving_Weights(const double *Pulsation, int NbrHar, double Time, int NbrStep, double *W)
{
  for(int h1 = 0; h1 < NbrHar; h1++) {
    double w1 = Pulsation[h1 / 2];
    double c1 = h1 % 2 ? -std::sin(w1 * Time) : std::cos(w1 * Time);
    for(int h2 = 0; h2 < NbrHar; h2++) {
      double w2 = Pulsation[h2 / 2];
      double c2 = h2 % 2 ? -std::sin(w2 * Time) : std::cos(w2 * Time);
      double f = (w1 == 0. || w2 == 0.) ? 1. : 2.;
      W[h1 * NbrHar + h2] = c1 * c2 * f / NbrStep;
    }
  }
  // the sine of a pulsation 0 vanishes: its unknown keeps a unit weight on the diagonal
  for(int h = 1; h < NbrHar; h += 2)
    if(Pulsation[h / 2] == 0.) W[h * NbrHar + h] = 1.;
}

// --- the converted moving matrices --------------------------------------------------------

struct ConvertedMoving {
  DofData *D;
  LinAlg_Matrix A;
  LinAlg_Vector b;
};

// Written by Generate_MH_Moving_Separate (one record per DofData, replaced on a new call), read
// by Add_MH_Moving, emptied by MHMoving_Release.
static GrowList *convertedList;

static ConvertedMoving *convertedOf(DofData *D)
{
  for(int i = 0; i < List_Count(convertedList); i++) {
    ConvertedMoving *c = (ConvertedMoving *)List_ElementPtr(convertedList, i);
    if(c->D == D) return c;
  }
  return nullptr;
}

// A zero matrix and vector of D's size, the result of converting an empty moving matrix.
static void keepConverted(DofData *D)
{
  ConvertedMoving *c = convertedOf(D);
  if(c) {
    LinAlg_DestroyMatrix(&c->A);
    LinAlg_DestroyVector(&c->b);
  }
  else {
    if(!convertedList) convertedList = List_Create(2, 2, sizeof(ConvertedMoving));
    ConvertedMoving n{};
    n.D = D;
    List_Add(convertedList, &n);
    c = (ConvertedMoving *)List_ElementPtr(convertedList, List_Count(convertedList) - 1);
  }
  LinAlg_CreateMatrix(&c->A, &D->Solver, D->NbrDof, D->NbrDof);
  LinAlg_CreateVector(&c->b, &D->Solver, D->NbrDof);
  LinAlg_ZeroMatrix(&c->A);
  LinAlg_ZeroVector(&c->b);
  LinAlg_AssembleMatrix(&c->A);
  LinAlg_AssembleVector(&c->b);
}

void MHMoving_Release()
{
  for(int i = 0; i < List_Count(convertedList); i++) {
    ConvertedMoving *c = (ConvertedMoving *)List_ElementPtr(convertedList, i);
    LinAlg_DestroyMatrix(&c->A);
    LinAlg_DestroyVector(&c->b);
  }
  List_Delete(convertedList);
  convertedList = nullptr;
}

// --- the steps of a period --------------------------------------------------------------

// One moving-band operation: its system, payload and the bases it runs on.
struct MovingRun {
  Resolution *Res, *Res2;
  Operation *Op;
  DofData *DofDataBase, *DofDataBase2, *D;
  GeoData *GeoDataBase;
  ResolutionSystem *S;
  int NbrStep;
};

// The operation's system current again (the nested list may have selected another one).
static void makeCurrent(MovingRun *R)
{
  DofData *D = R->D;
  Current.CurrentSystem = R->S;
  Current.DofData = D;
  Dof_SetCurrentDofData(D);
  Current.NbrHar = D->NbrHar;
  if(R->GeoDataBase) {
    Current.GeoData = R->GeoDataBase + D->GeoDataIndex;
    Geo_SetCurrentGeoData(Current.GeoData);
  }
  LinAlg_SetCurrentSystem(D->NonLocalEquations, D->DummyDof);
  Attach_DofDataToFunctionSpaces(1, D);
}

// The formulations treated on the band's elements alone, with the assembly override that
// Set installs; the override and the restriction hold only here, so that the operations of
// the nested list generate as usual.
static void treatBand(MovingRun *R, void (*Set)(void *), void *Data)
{
  makeCurrent(R);
  Treatment_SetElementGroup(R->Op->Case.Generate_MH_Moving.GroupIndex);
  Set(Data);
  Generate_TreatFormulations(R->S, R->DofDataBase, nullptr);
  Cal_SetHarmonicCoupling(nullptr, 0, nullptr, nullptr);
  Cal_SetCollectTermDofs(nullptr);
  Treatment_SetElementGroup(-1);
}

// The state of sample k of the period; returns its time.
static double setStep(MovingRun *R, int k)
{
  double period = R->Op->Case.Generate_MH_Moving.Period;
  Current.TimeStep = k;
  Current.DTime = period / R->NbrStep;
  Current.Time = period * k / R->NbrStep;
  return Current.Time;
}

// Step k of the period: its state, the step line, the nested list.
// Returns the sample time, or NaN when the nested list reported an error.
static double runStep(MovingRun *R, int k, const char *Name)
{
  double t = setStep(R, k);
  Msg_Info("%s : Step %d/%d (Time = %e  DTime %e)", Name, k + 1, R->NbrStep, Current.Time, Current.DTime);
  Run_OperationList(R->Res, R->Op->Case.Generate_MH_Moving.Operation, R->DofDataBase,
                    R->GeoDataBase, R->Res2, R->DofDataBase2);
  Current.Time = t;  // the weights belong to the sample, whatever the list did to the time
  return Msg.errorCount ? NAN : t;
}

// Selection and the checks shared by both generations; 0 when the steps may run.
static int startMoving(MovingRun *R, const char *Name)
{
  if(Select_SystemOfOperation(Name, R->Res, R->Op, R->DofDataBase, R->GeoDataBase, &R->S, &R->D,
                              R->Res2))
    return -1;
  if(!R->D->Val_Pulsation) {
    Msg_Error("Generate_MH_moving can only be used for harmonic problems");
    return -1;
  }
  R->NbrStep = R->Op->Case.Generate_MH_Moving.NbrStep;
  if(R->NbrStep < 1) {
    Msg_Error("%s needs at least one step per period (%d given)", Name, R->NbrStep);
    return -1;
  }
  return 0;
}

static void setCoupling(void *W) { Cal_SetHarmonicCoupling((const double *)W, 0, nullptr, nullptr); }

static void generateMoving(MovingRun *R)
{
#if KESTRUM_COMPLEX
  (void)R;
  (void)setCoupling;
  Msg_Error("FIXME: Generate_MH_Moving will not work in complex arithmetic");
#else
  if(startMoving(R, "Generate_MH_Moving")) return;
  DofData *D = R->D;
  Init_SystemMatrices(D, 0);  // the band adds to A and b: they must exist
  double *W = (double *)Malloc((size_t)D->NbrHar * D->NbrHar * sizeof(double));
  for(int k = 0; k < R->NbrStep; k++) {
    double t = runStep(R, k, "Generate_MH_Moving");
    if(std::isnan(t)) break;
    MHMoving_Weights(D->Val_Pulsation, D->NbrHar, t, R->NbrStep, W);
    treatBand(R, setCoupling, W);
    if(Msg.errorCount) break;
  }
  LinAlg_AssembleMatrix(&D->A);
  LinAlg_AssembleVector(&D->b);
  Current.Time = 0.;
  Current.TimeStep = 0.;
  Free(W);
  Msg_Cpu("%s", "");
#endif
}

// --- the separate generation -------------------------------------------------------------

// The band's own system: its Dofs renumbered NbrHar x index + 1 + harmonic, the old numbers
// kept to be restored, and the matrix and vector of NbrDof x NbrHar rows.
struct MovingSystem {
  int NbrDof;              // collected Dofs (one per entity and basis function)
  int NbrRenumbered;
  Dof **Dofs;              // the renumbered Dofs of D's list
  int *SavedNumDof;
  LinAlg_Solver Solver;
  LinAlg_Matrix A;
  LinAlg_Vector b;
  int Made;
  double *W;
};

static void setCollect(void *Tree) { Cal_SetCollectTermDofs((RecordTree *)Tree); }

static void setCoupling2(void *Data)
{
  MovingSystem *M = (MovingSystem *)Data;
  Cal_SetHarmonicCoupling(M->W, 1, &M->A, &M->b);
}

struct RenumberWalk {
  DofData *D;
  MovingSystem *M;
  int Index, Failed;
};

static void renumberOne(void *Record, void *Data)
{
  RenumberWalk *r = (RenumberWalk *)Data;
  Dof *d = (Dof *)Record;
  int index = r->Index++;
  if(r->Failed) return;
  if(d->Type != DOF_UNKNOWN) {
    Msg_Error("Dof_MH_moving not of type unknown !?");
    r->Failed = 1;
    return;
  }
  MovingSystem *M = r->M;
  int NbrHar = r->D->NbrHar;
  for(int h = 0; h < NbrHar; h += DOF_HARMONIC_STEP) {
    Dof *p = Dof_LookupDof(r->D, d->NumType, d->Entity, h);
    if(!p || p->Type != DOF_UNKNOWN) {
      Msg_Error("Troubles");
      r->Failed = 1;
      return;
    }
    M->Dofs[M->NbrRenumbered] = p;
    M->SavedNumDof[M->NbrRenumbered++] = p->NumDof;
    p->NumDof = NbrHar * index + 1 + h;
  }
}

static void restoreNumbers(MovingSystem *M)
{
  for(int i = 0; i < M->NbrRenumbered; i++) M->Dofs[i]->NumDof = M->SavedNumDof[i];
  M->NbrRenumbered = 0;
}

// The probing pass: the Dofs the band's terms touch, renumbered, and the band's system made.
static int probeBand(MovingRun *R, MovingSystem *M)
{
  Msg_Info("Generate_MH_Moving_Separate : probing for any degrees of freedom");
  RecordTree *tree = Tree_Create(sizeof(Dof), Dof_Compare);
  treatBand(R, setCollect, tree);
  M->NbrDof = Tree_Count(tree);
  Msg_Info("Generate_MH_Moving :  NbrDof = %d", M->NbrDof);
  int NbrHar = R->D->NbrHar, n = M->NbrDof * NbrHar;
  M->Dofs = (Dof **)Malloc((size_t)n * sizeof(Dof *));
  M->SavedNumDof = (int *)Malloc((size_t)n * sizeof(int));
  RenumberWalk walk = {R->D, M, 0, Msg.errorCount ? 1 : 0};
  Tree_ForEach(tree, renumberOne, &walk);
  Tree_Delete(tree);
  if(walk.Failed) return -1;
  LinAlg_CreateSolver(&M->Solver, "MH_moving.par");
  LinAlg_CreateMatrix(&M->A, &M->Solver, n, n);
  LinAlg_CreateVector(&M->b, &M->Solver, n);
  M->Made = 1;
  LinAlg_ZeroMatrix(&M->A);
  LinAlg_ZeroVector(&M->b);
  return 0;
}

static void releaseBand(MovingSystem *M)
{
  restoreNumbers(M);
  Free(M->Dofs);
  Free(M->SavedNumDof);
  Free(M->W);
  if(!M->Made) return;
  LinAlg_DestroyMatrix(&M->A);
  LinAlg_DestroyVector(&M->b);
  LinAlg_DestroySolver(&M->Solver);
  M->Made = 0;
}

static void generateMovingSeparate(MovingRun *R)
{
  if(startMoving(R, "Generate_MH_Moving_Separate")) return;
  DofData *D = R->D;
  int *savedDummy = D->DummyDof;  // the band's system has no dummy Dofs
  D->DummyDof = nullptr;
  MovingSystem M{};
  M.W = (double *)Malloc((size_t)D->NbrHar * D->NbrHar * sizeof(double));
  setStep(R, 0);
  int failed = probeBand(R, &M);
  for(int k = 0; k < R->NbrStep && !failed; k++) {
    double t = runStep(R, k, "Generate_MH_Moving_Separate");
    if(std::isnan(t)) {
      failed = 1;
      break;
    }
    MHMoving_Weights(D->Val_Pulsation, D->NbrHar, t, R->NbrStep, M.W);
    treatBand(R, setCoupling2, &M);
    if(Msg.errorCount) failed = 1;
  }
  if(!failed) {
    LinAlg_AssembleMatrix(&M.A);
    LinAlg_AssembleVector(&M.b);
    Msg_Cpu("Full matrix assembly done");
  }
  int collected = M.NbrDof;
  releaseBand(&M);
  D->DummyDof = savedDummy;
  makeCurrent(R);
  if(failed) return;
  if(collected > 0) {
    // the band's matrix would be folded into the system's numbering here
    Msg_Error("FIXME: Generate_MH_Moving works only with Sparskit");
    return;
  }
  keepConverted(D);
  Msg_Info("Matrix converted : nnz in MH_moving %d \n", 0);
  Current.DTime = 0.;
}

// --- the addition and the dummy Dofs -----------------------------------------------------

static void addMoving(MovingRun *R)
{
  if(Select_SystemOfOperation("Add_MH_Moving", R->Res, R->Op, R->DofDataBase, R->GeoDataBase,
                              &R->S, &R->D, R->Res2))
    return;
  ConvertedMoving *c = convertedOf(R->D);
  if(!c) {
    Msg_Error("No moving-band matrix for Add_MH_Moving[%s] (missing Generate_MH_Moving_Separate?)",
              R->S->Name);
    return;
  }
  if(!R->D->Flag_Init[0]) {
    Msg_Error("No system generated for Add_MH_Moving[%s] (missing Generate?)", R->S->Name);
    return;
  }
  LinAlg_AddMatrixMatrix(&R->D->A, &c->A, &R->D->A);
  LinAlg_AssembleMatrix(&R->D->A);
  Msg_Cpu("%s", "");
}

static void dummyDofs(MovingRun *R)
{
  if(Select_SystemOfOperation("DummyDofs", R->Res, R->Op, R->DofDataBase, R->GeoDataBase, &R->S,
                              &R->D, R->Res2))
    return;
  Msg_Cpu("%s", "");
  int errors = Msg.errorCount;
  Dof_GetDummies(R->S->Formulations, R->D);
  if(Msg.errorCount != errors) return;
  // the flags were made anew: the linear-algebra layer must not keep the old array
  LinAlg_SetCurrentSystem(R->D->NonLocalEquations, R->D->DummyDof);
  Msg_Cpu("%s", "");
}

int Operation_MultiHarmonicMoving(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                  GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  MovingRun R{};
  R.Res = Res, R.Res2 = Res2, R.Op = Op;
  R.DofDataBase = DofDataBase, R.DofDataBase2 = DofDataBase2, R.GeoDataBase = GeoDataBase;
  switch(Op->Type) {
  case OPERATION_GENERATE_MH_MOVING: generateMoving(&R); return 1;
  case OPERATION_GENERATE_MH_MOVING_SEPARATE: generateMovingSeparate(&R); return 1;
  case OPERATION_ADD_MH_MOVING: addMoving(&R); return 1;
  case OPERATION_DUMMYDOFS: dummyDofs(&R); return 1;
  default: return 0;
  }
}

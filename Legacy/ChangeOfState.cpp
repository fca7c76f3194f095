// Legacy/ChangeOfState.cpp: the two measures of the event location: the mean relative
// difference of two value arrays, and the comparison of the watched global quantities of an
// IterativeTimeReduction between two time levels (ChangeSign, ChangeLevel, ChangeReference,
// ChangeReference2).
// Reads:   the ChangeOfState entries (formulation quantity, group, criterion, expressions),
//          the global Dofs of the watched quantities, the solutions of their systems.
// Writes:  the two value arrays of each entry (InterpreterData1: A, the earlier or reference
//          values; InterpreterData2: B, the current ones; one double per region, made on first
//          use and freed with the payload), the flag expressions of the reference criteria,
//          Current.Region (restored).  Globals: none of its own.
// Errors:  "More than 1 Region for ChangeReference not done yet", "... ChangeReference2 ...",
//          "Flag expression '%s' of ChangeOfState is not a constant", "ChangeReference2 needs
//          a Flag expression"; in Kestrum both measures stop with their FIXME errors (the
//          complex values of the watched Dofs have no order to compare).
#include "IterativeTimeReduction.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/GlobalQuantity.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

#include <algorithm>
#include <cmath>

#if KESTRUM_COMPLEX
static const int complexArithmetic = 1;
#else
static const int complexArithmetic = 0;
#endif

void Cal_SolutionErrorX(int n, const double *x, const double *y, double *Error)
{
  *Error = 0.;
  if(complexArithmetic) {
    Msg_Error("FIXME: Cal_SolutionErrorX might return strange results in complex arithmetic");
    return;
  }
  if(n < 1) return;
  double meanY = 0., meanDiff = 0.;
  for(int i = 0; i < n; i++) {
    meanY += std::fabs(y[i]) / n;
    meanDiff += std::fabs(x[i] - y[i]) / n;
  }
  if(meanY > 1e-30) {
    double sum = 0.;
    for(int i = 0; i < n; i++) {
      double d = std::fabs(x[i] - y[i]);
      sum += std::fabs(y[i]) > 1e-10 * meanY ? d / std::fabs(y[i]) : d;
    }
    *Error = sum / n;
  }
  else
    *Error = meanDiff > 1e-30 ? 1. : 0.;
}

// --- flag expressions --------------------------------------------------------------------------

// The constant a flag expression holds: the row's own, or the one term of "Flag[] = 1;".
static double *flagConstant(int Index)
{
  if(Index < 0 || Index >= List_Count(Problem_S.Expression)) return nullptr;
  Expression *E = (Expression *)List_ElementPtr(Problem_S.Expression, Index);
  if(E->Type == EXPRESSION_CONSTANT) return &E->Case.Constant;
  if(E->Type == EXPRESSION_WHOLEQUANTITY && List_Count(E->Case.WholeQuantity) == 1) {
    WholeQuantity *t = (WholeQuantity *)List_ElementPtr(E->Case.WholeQuantity, 0);
    if(t->Type == WQ_CONSTANT) return &t->Case.Constant;
  }
  Msg_Error("Flag expression '%s' of ChangeOfState is not a constant", E->Name ? E->Name : "?");
  return nullptr;
}

double ChangeOfState_SetFlag(int Slot)
{
  double value = Slot > 0 ? 1. : 0.;
  double *c = flagConstant(std::abs(Slot) - 1);
  if(c) *c = value;
  return value;
}

// --- the watched values ------------------------------------------------------------------------

// The regions of the entry's group, sorted; null for an entry without a region list.
static GrowList *entryRegions(ChangeOfState *c)
{
  if(c->InIndex < 0 || c->InIndex >= List_Count(Problem_S.Group)) return nullptr;
  Group *G = (Group *)List_ElementPtr(Problem_S.Group, c->InIndex);
  if(!G->InitialList) return nullptr;
  List_Sort(G->InitialList, Cmp_Int);
  return G->InitialList;
}

// The entry's quantity when it is a global one (and its function space), else null.
static DefineQuantity *watchedGlobal(ChangeOfState *c, FunctionSpace **FS)
{
  *FS = nullptr;
  if(c->FormulationIndex < 0 || c->FormulationIndex >= List_Count(Problem_S.Formulation)) return nullptr;
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, c->FormulationIndex);
  if(c->QuantityIndex < 0 || c->QuantityIndex >= List_Count(F->DefineQuantity)) return nullptr;
  DefineQuantity *DQ = (DefineQuantity *)List_ElementPtr(F->DefineQuantity, c->QuantityIndex);
  if(DQ->Type != QUANTITY_GLOBAL || DQ->FunctionSpaceIndex < 0 ||
     DQ->FunctionSpaceIndex >= List_Count(Problem_S.FunctionSpace))
    return nullptr;
  *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, DQ->FunctionSpaceIndex);
  return DQ;
}

// The real value of d in the solution before the current one of D (the current one when there
// is none before it).
static double previousValue(DofData *D, Dof *d)
{
  Solution *current = D->CurrentSolution;
  Solution *first = List_Count(D->Solutions) ? (Solution *)List_ElementPtr(D->Solutions, 0) : nullptr;
  if(first && current > first && (current - 1)->SolutionExist) D->CurrentSolution = current - 1;
  double v = Dof_GetRealDofValue(D, d);
  D->CurrentSolution = current;
  return v;
}

static double expressionValue(int Index)
{
  Value v;
  Cal_ZeroScalar(&v);
  if(Index < 0) return 0.;
  Cal_ExpressionAtPointByIndex(Index, nullptr, 0., 0., 0., &v);
  return v.Val[0];
}

// The arrays A and B of the entry for its n regions (made on first use).
static void entryArrays(ChangeOfState *c, int n, double **A, double **B)
{
  if(!c->InterpreterData1) c->InterpreterData1 = Calloc(std::max(n, 1), sizeof(double));
  if(!c->InterpreterData2) c->InterpreterData2 = Calloc(std::max(n, 1), sizeof(double));
  *A = (double *)c->InterpreterData1;
  *B = (double *)c->InterpreterData2;
}

// Step 1 of a comparison: A and B of every region of the entry.
static void watchedValues(ChangeOfState *c, GrowList *Regions, int Kind, double *A, double *B)
{
  FunctionSpace *FS;
  DefineQuantity *DQ = watchedGlobal(c, &FS);
  QuantityOnElement Q;
  Q.DefineQuantity = DQ;
  Q.FunctionSpace = FS;
  Q.NumLastElementForFunctionSpace = -1;
  for(int i = 0; i < List_Count(Regions) && !Msg.errorCount; i++) {
    int region = *(int *)List_ElementPtr(Regions, i);
    Current.Region = region;
    Dof *d = nullptr;
    if(DQ && Get_GlobalQuantityDof(region, DQ, FS, &Q)) d = Q.BasisFunction[0].Dof;
    if(!d || !FS->DofData) {  // nothing global watched on this region
      A[i] = B[i] = 0.;
      continue;
    }
    DofData *D = FS->DofData;
    double now = Dof_GetRealDofValue(D, d);
    if(Kind == COMPARE_CHANGE) {
      A[i] = B[i];
      B[i] = now;
      continue;
    }
    B[i] = now;
    if(c->Type == EVENT_SIGN || c->Type == EVENT_LEVEL) A[i] = previousValue(D, d);
    else A[i] = expressionValue(c->ExpressionIndex);
  }
}

// Step 2: the criterion of the entry after a step comparison; *FlagSlot as in the header.
static int criterion(ChangeOfState *c, int n, const double *A, const double *B, int *FlagSlot)
{
  const double p = c->Criterion;
  switch(c->Type) {
  case EVENT_SIGN:
    for(int i = 0; i < n; i++)
      if(A[i] * B[i] <= 0.) return EVENT_SIGN;
    return EVENT_NONE;
  case EVENT_LEVEL:
    for(int i = 0; i < n; i++) {
      double a = std::fabs(A[i]), b = std::fabs(B[i]);
      if(p > 0. ? std::max(a, b) > p * std::min(a, b) : std::fabs(B[i] - A[i]) > std::fabs(p))
        return EVENT_LEVEL;
    }
    return EVENT_NONE;
  case EVENT_REFERENCE: {
    if(n > 1) {
      Msg_Error("More than 1 Region for ChangeReference not done yet");
      return EVENT_NONE;
    }
    if(n < 1) return EVENT_NONE;
    double s = p > 0. ? std::fabs(A[0]) : 1.;
    if(!(std::fabs(B[0] - A[0]) > std::fabs(p) * s)) return EVENT_NONE;
    if(c->FlagIndex >= 0) *FlagSlot = A[0] < B[0] ? -(c->FlagIndex + 1) : c->FlagIndex + 1;
    return EVENT_REFERENCE;
  }
  case EVENT_REFERENCE2: {
    if(n > 1) {
      Msg_Error("More than 1 Region for ChangeReference2 not done yet");
      return EVENT_NONE;
    }
    if(n < 1) return EVENT_NONE;
    if(c->FlagIndex < 0) {
      Msg_Error("ChangeReference2 needs a Flag expression");
      return EVENT_NONE;
    }
    // The flag records the side of the reference the quantity was on after the last event.
    int slot = A[0] < B[0] ? -(c->FlagIndex + 1) : c->FlagIndex + 1;
    double *flag = flagConstant(c->FlagIndex);
    if(!flag || *flag == (slot > 0 ? 1. : 0.)) return EVENT_NONE;
    *FlagSlot = slot;
    return EVENT_REFERENCE2;
  }
  default: return EVENT_NONE;
  }
}

// Step 4: the debug lines of one entry.
static void printEntry(ChangeOfState *c, GrowList *Regions, int n, const double *A,
                       const double *B, int Flag, int FirstCall)
{
  if(Msg.verbosity < 99) return;
  if(FirstCall) {
    for(int i = 0; i < n; i++) Msg_Debug(" %10d", *(int *)List_ElementPtr(Regions, i));
    for(int i = 0; i < n; i++) Msg_Debug(" %.8g", A[i]);
  }
  for(int i = 0; i < n; i++) Msg_Debug(" %.8g", B[i]);
  Msg_Debug(" t = %.16g, dt = %.16g", Current.Time, Current.DTime);
  double p = std::fabs(c->Criterion), a0 = n ? A[0] : 0.;
  switch(Flag) {
  case EVENT_SIGN: Msg_Debug(" *Sign"); break;
  case EVENT_LEVEL: Msg_Debug(" *Level"); break;
  case EVENT_REFERENCE: Msg_Debug(" *Ref (%g %g)", a0 - p, a0 + p); break;
  case EVENT_REFERENCE2: Msg_Debug(" *Ref2 (%g)", a0); break;
  default: break;
  }
}

void Cal_CompareGlobalQuantity(Operation *Op, int Kind, int *Flag, int *FlagSlot, int FirstCall)
{
  *Flag = EVENT_NONE;
  if(complexArithmetic) {
    Msg_Error("FIXME: Cal_CompareGlobalQuantity might return strange results in complex arithmetic");
    return;
  }
  if(Kind == COMPARE_FINAL) return;  // the step is done: the arrays keep the last values
  GrowList *entries = Op->Case.IterativeTimeReduction.ChangeOfState;
  int savedRegion = Current.Region;
  for(int k = 0; k < List_Count(entries) && !Msg.errorCount; k++) {
    ChangeOfState *c = (ChangeOfState *)List_ElementPtr(entries, k);
    GrowList *regions = entryRegions(c);
    int n = List_Count(regions);
    double *A, *B;
    entryArrays(c, n, &A, &B);
    watchedValues(c, regions, Kind, A, B);
    if(Msg.errorCount) break;
    int flag = EVENT_NONE;
    if(Kind == COMPARE_CHANGE) {
      double change;
      Cal_SolutionErrorX(n, B, A, &change);
      if(change > 1e-8) flag = EVENT_SIGN;
    }
    else
      flag = criterion(c, n, A, B, FlagSlot);
    if(Msg.errorCount) break;
    if(Kind == COMPARE_CHANGE || !FirstCall || flag) printEntry(c, regions, n, A, B, flag, FirstCall);
    if(flag) *Flag = flag;
    if(flag && Kind == COMPARE_STEP) break;  // the first event ends the examination
  }
  Current.Region = savedRegion;
}

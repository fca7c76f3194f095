// assembly/Cal_WholeQuantityTime.cpp: the evaluator's access to earlier time steps: past
// values, quantities k steps back and the time derivative by scheme (Gear, backward
// difference in a real system, j w in a complex one).
// Reads:   Current (systems, times, Gear coefficients), each DofData's solutions.
// Writes:  each system's CurrentSolution and Current.Time, TimeImag, TimeStep for the time of
//          one nested evaluation; every path puts the saved pointers and times back exactly.
// Errors:  Msg_Error "Too few solutions for Dt with Gears method", "More than %d systems in a
//          time-step evaluation"; warnings (once per run) "Missing solution for time step -%d
//          computation (System #%d/%d)", "Missing solution for time derivative computation
//          (Sys#%d/%d)".
#include "Cal_WholeQuantity.h"
#include "DofData.h"
#include "EvaluationState.h"
#include "ValueOperations.h"
#include "common/Message.h"

// Once-per-run guards and the solution count of the last debug lines; never reset.
static int warnedPastValue = 0, warnedTimeDerivative = 0, lastPrintedCount = -1;

namespace {
struct SavedSystems {
  int NbrSystems;
  Solution *CurrentSolution[WQ_MAX_SYSTEMS];
  double Time, TimeImag, TimeStep;
};
} // namespace

static int solutionCount(DofData *D) { return D->Solutions ? List_Count(D->Solutions) : 0; }

// solutionIndex: the index of the current solution in the list, -1 without one.
static int solutionIndex(DofData *D)
{
  if(!D->Solutions || !D->CurrentSolution || !List_Count(D->Solutions)) return -1;
  return (int)(D->CurrentSolution - (Solution *)List_ElementPtr(D->Solutions, 0));
}

static int saveSystems(SavedSystems &S)
{
  S.NbrSystems = Current.DofDataArray ? Current.NbrSystems : 0;
  if(S.NbrSystems > WQ_MAX_SYSTEMS) {
    Msg_Error("More than %d systems in a time-step evaluation", WQ_MAX_SYSTEMS);
    return -1;
  }
  for(int i = 0; i < S.NbrSystems; i++) S.CurrentSolution[i] = Current.DofDataArray[i].CurrentSolution;
  S.Time = Current.Time, S.TimeImag = Current.TimeImag, S.TimeStep = Current.TimeStep;
  return 0;
}

static void restoreSystems(const SavedSystems &S)
{
  for(int i = 0; i < S.NbrSystems; i++) Current.DofDataArray[i].CurrentSolution = S.CurrentSolution[i];
  Current.Time = S.Time, Current.TimeImag = S.TimeImag, Current.TimeStep = S.TimeStep;
}

static void timesFromCurrentSystem()
{
  Solution *s = Current.DofData ? Current.DofData->CurrentSolution : nullptr;
  if(!s) return;
  Current.TimeStep = s->TimeStep, Current.Time = s->Time, Current.TimeImag = s->TimeImag;
}

// stepBack: every system with k earlier solutions moves back k; the others stay (warned).
static void stepBack(const SavedSystems &S, int k, int infoLevel)
{
  for(int i = 0; i < S.NbrSystems; i++) {
    DofData *D = &Current.DofDataArray[i];
    int idx = solutionIndex(D);
    if(k < 0 || idx < k) {
      if(!warnedPastValue)
        Msg_Warning("Missing solution for time step -%d computation (System #%d/%d)", k, i + 1, S.NbrSystems);
      warnedPastValue = 1;
      continue;
    }
    D->CurrentSolution -= k;
    if(solutionCount(D) != lastPrintedCount) {
      void (*print)(const char *, ...) = infoLevel ? Msg_Info : Msg_Debug;
      print("Accessing solution from %d time steps ago", k);
      print("  -> System %d/%d: TimeStep = %d, Time = %g + i * %g", i + 1, S.NbrSystems,
            D->CurrentSolution->TimeStep, D->CurrentSolution->Time, D->CurrentSolution->TimeImag);
      lastPrintedCount = solutionCount(D);
    }
  }
}

int Cal_PastValueInto(Element *Element, QuantityOnElement *QuantityStorage0, GrowList *WholeQuantity,
                      double u, double v, double w, int k, int NbrArguments, Value *Arguments, Value *Result)
{
  SavedSystems S;
  if(saveSystems(S)) return Cal_ZeroScalar(Result), -1;
  stepBack(S, k, 1);
  timesFromCurrentSystem();
  int rc = Cal_WholeQuantityInto(Element, QuantityStorage0, WholeQuantity, u, v, w, NbrArguments, Arguments, Result);
  restoreSystems(S);
  return rc;
}

int Cal_ExplicitTimeStepQuantity(Element *Element, QuantityOnElement *QuantityStorage0,
                                 QuantityOnElement *Quantity, int TypeQuantity, int TypeOperator, int k,
                                 Value *Result)
{
  SavedSystems S;
  if(saveSystems(S)) return Cal_ZeroScalar(Result), -1;
  stepBack(S, k, 0);
  struct Element *savedElement = Current.Element;
  int savedRegion = Current.Region;
  Pos_FemInterpolation(Element, QuantityStorage0, Quantity, TypeQuantity, TypeOperator, -1, 0, Result);
  Current.Element = savedElement, Current.Region = savedRegion;
  restoreSystems(S);
  return 0;
}

static int gearDerivative(const SavedSystems &S, Element *Element, QuantityOnElement *Q0, GrowList *X,
                          double u, double v, double w, int NbrArguments, Value *Arguments, Value *Result)
{
  Value previous;
  if(Cal_WholeQuantityInto(Element, Q0, X, u, v, w, NbrArguments, Arguments, Result)) return -1;
  int order = (int)Current.GearOrder;
  for(int k = 1; k <= order && k <= 6; k++) {
    for(int i = 0; i < S.NbrSystems; i++) {
      DofData *D = &Current.DofDataArray[i];
      Solution *saved = S.CurrentSolution[i];
      if(!saved || !D->Solutions || saved - (Solution *)List_ElementPtr(D->Solutions, 0) < k) {
        Msg_Error("Too few solutions for Dt with Gears method");
        return -1;
      }
      D->CurrentSolution = saved - k;
    }
    timesFromCurrentSystem();
    if(Cal_WholeQuantityInto(Element, Q0, X, u, v, w, NbrArguments, Arguments, &previous)) return -1;
    Cal_AddMultValue(Result, &previous, -Current.GearCoef[k - 1], Result);
  }
  Cal_MultValue(Result, 1. / (Current.GearBeta * Current.DTime), Result);
  return 0;
}

static int backwardDifference(const SavedSystems &S, Element *Element, QuantityOnElement *Q0, GrowList *X,
                              double u, double v, double w, int NbrArguments, Value *Arguments, Value *Result)
{
  Value previous;
  if(Cal_WholeQuantityInto(Element, Q0, X, u, v, w, NbrArguments, Arguments, Result)) return -1;
  for(int i = 0; i < S.NbrSystems; i++) {
    DofData *D = &Current.DofDataArray[i];
    if(solutionCount(D) < 2) {
      if(!warnedTimeDerivative)
        Msg_Warning("Missing solution for time derivative computation (Sys#%d/%d)", i, S.NbrSystems);
      warnedTimeDerivative = 1;
    }
    else if(solutionIndex(D) > 0)
      D->CurrentSolution--;
  }
  if(Current.DofData && Current.DofData->CurrentSolution) Current.Time = Current.DofData->CurrentSolution->Time;
  if(Cal_WholeQuantityInto(Element, Q0, X, u, v, w, NbrArguments, Arguments, &previous)) return -1;
  double dt = S.Time - Current.Time;
  Cal_DifferenceValue(Result, &previous, Result);
  Cal_MultValue(Result, dt != 0. ? 1. / dt : 0., Result);
  return 0;
}

int Cal_TimeDerivativeInto(Element *Element, QuantityOnElement *QuantityStorage0, GrowList *WholeQuantity,
                           double u, double v, double w, int NbrArguments, Value *Arguments, Value *Result)
{
  SavedSystems S;
  if(saveSystems(S)) return Cal_ZeroScalar(Result), -1;
  int rc;
  if(Current.TypeTime == 4)
    rc = gearDerivative(S, Element, QuantityStorage0, WholeQuantity, u, v, w, NbrArguments, Arguments, Result);
  else if(Current.NbrHar == 1)
    rc = backwardDifference(S, Element, QuantityStorage0, WholeQuantity, u, v, w, NbrArguments, Arguments, Result);
  else {
    rc = Cal_WholeQuantityInto(Element, QuantityStorage0, WholeQuantity, u, v, w, NbrArguments, Arguments, Result);
    Value jw, r;
    Cal_ZeroScalar(&jw);
    jw.Val[MAX_DIM] = (Current.DofData && Current.DofData->Val_Pulsation) ? Current.DofData->Val_Pulsation[0] : 0.;
    Cal_ProductValue(&jw, Result, &r);
    *Result = r;
  }
  restoreSystems(S);
  if(rc) Cal_ZeroScalar(Result);
  return rc;
}

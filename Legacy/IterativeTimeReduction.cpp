// Legacy/IterativeTimeReduction.cpp: IterativeTimeReduction: one step of the enclosing time
// loop, run again on shorter steps while a watched quantity shows an event inside it, until
// the event lies in an interval [tLo, tHi] shorter than the lower limit; the step then ends at
// tLo, and for a change of sign or reference it is followed by iterations at tHi.
// Reads:   the payload (Criterion: lower limit of the interval, DivisionCoefficient,
//          NbrMaxIteration: divisions, Flag: Theta flag, the ChangeOfState entries, the step's
//          list and the after-event list).
// Writes:  Current (Time, DTime, TimeStep, SubTimeStep, Theta), Operation_State.ThetaStep (read
//          by TimeLoopTheta: 1 keeps Theta, 2 also the time step), the solutions of the current
//          system (its last one freed before each re-computation of the step).
// Errors:  "No solution of system '%s' to compute again in IterativeTimeReduction"; those of
//          the measures (ChangeOfState.cpp) and of the lists; the operation stops at the first.
#include "IterativeTimeReduction.h"
#include "OperationInterpreter.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

#include <cmath>

namespace {

// The event interval and the division state of one run of the operation.
struct Reduction {
  Resolution *Res;
  Operation *Op;
  DofData *DofDataBase;
  GeoData *GeoDataBase;
  Resolution *Res2;
  DofData *DofDataBase2;
  double T0;        // start of the step
  double tLo, tHi;  // the event lies in [tLo, tHi]
  double d, a;      // trial length; offset known to be free of the event
  double dLo;       // step length that reaches tLo
  int found;        // a trial without event was made (tLo > T0)
  int fHi;          // event at the upper end
  int slot;         // flag slot of the last reference event (0: none)
  int flag;         // outcome of the last comparison
};

}  // namespace

static void runStep(Reduction *R)
{
  Run_OperationList(R->Res, R->Op->Case.IterativeTimeReduction.Operation, R->DofDataBase,
                    R->GeoDataBase, R->Res2, R->DofDataBase2);
}

static void runAfterEvent(Reduction *R)
{
  Run_OperationList(R->Res, R->Op->Case.IterativeTimeReduction.OperationEnd, R->DofDataBase,
                    R->GeoDataBase, R->Res2, R->DofDataBase2);
  int flag, slot;
  Cal_CompareGlobalQuantity(R->Op, COMPARE_FINAL, &flag, &slot, 1);
}

static void compare(Reduction *R, int Kind, int FirstCall)
{
  int slot = 0;
  Cal_CompareGlobalQuantity(R->Op, Kind, &R->flag, &slot, FirstCall);
  if(slot) R->slot = slot;
}

// The step is computed again from the solution before it: its last solution goes.
static int freeLastSolution()
{
  DofData *D = Current.DofData;
  if(!D || !List_Count(D->Solutions)) {
    const char *name = Current.CurrentSystem && Current.CurrentSystem->Name ? Current.CurrentSystem->Name : "?";
    Msg_Error("No solution of system '%s' to compute again in IterativeTimeReduction", name);
    return -1;
  }
  int n = List_Count(D->Solutions);
  Solution *s = (Solution *)List_ElementPtr(D->Solutions, n - 1);
  if(s->SolutionExist) LinAlg_DestroyVector(&s->x);
  Free(s->TimeFunctionValues);
  List_DropLast(D->Solutions);
  D->CurrentSolution = n > 1 ? (Solution *)List_ElementPtr(D->Solutions, n - 2) : nullptr;
  return 0;
}

// Step 4: trials inside [T0, T1] until the event interval is shorter than the lower limit.
// Returns 1 when the operation is over (the division count ran out, or an error).
static int divide(Reduction *R)
{
  const double limit = R->Op->Case.IterativeTimeReduction.Criterion;
  const double q = R->Op->Case.IterativeTimeReduction.DivisionCoefficient;
  const int maxDivisions = R->Op->Case.IterativeTimeReduction.NbrMaxIteration;
  for(int k = 1; !(R->tHi - R->tLo < limit);) {
    if(q > 0.) {
      if(!R->flag) R->a += R->d;
      R->d /= q;
    }
    else if(R->flag)
      R->d /= std::fabs(q);
    else
      R->a += R->d;
    Current.SubTimeStep += 1;
    k += 1;
    Current.DTime = R->a + R->d;
    Current.Time = R->T0 + R->a + R->d;
    if(freeLastSolution()) return 1;
    runStep(R);
    if(Msg.errorCount) return 1;
    compare(R, COMPARE_STEP, 0);
    if(Msg.errorCount || k > maxDivisions) return 1;
    if(R->flag) {
      R->tHi = Current.Time;
      R->fHi = R->flag;
    }
    else {
      R->tLo = Current.Time;
      R->dLo = Current.DTime;
      R->found = 1;
    }
  }
  return 0;
}

// Step 5: the step ends at tLo.  Returns 1 after an error.
static int endAtLowerLimit(Reduction *R, int Trials)
{
  if(R->flag && R->found) {
    if(freeLastSolution()) return 1;
    Msg_Debug("==> Re-calculation at Time_LimitLo ... (%.16g)", R->tLo);
    Current.SubTimeStep += 1;
    Current.DTime = R->dLo;
    Current.Time = R->tLo;
    runStep(R);
    if(Msg.errorCount) return 1;
    runAfterEvent(R);
  }
  else if(!R->flag)
    runAfterEvent(R);
  else if(!Trials && R->fHi == EVENT_LEVEL)
    runAfterEvent(R);
  return Msg.errorCount ? 1 : 0;
}

// Step 6: after a change of sign or reference, the step from tLo to tHi, iterated there.
static void iterateAtUpperLimit(Reduction *R)
{
  const int thetaFlag = R->Op->Case.IterativeTimeReduction.Flag;
  if(R->found) Current.TimeStep += 1;
  if((R->fHi == EVENT_REFERENCE || R->fHi == EVENT_REFERENCE2) && R->slot)
    Msg_Debug("===> Flag -> %g", ChangeOfState_SetFlag(R->slot));
  if(thetaFlag) Current.Theta = 1.;
  Current.SubTimeStep += 1;
  Current.Time = R->tHi;
  Current.DTime = R->tHi - R->tLo;
  Msg_Debug("==> iterations for TimeHi ...");
  for(int n = 1; n <= 9; n++) {
    runStep(R);
    if(Msg.errorCount) return;
    compare(R, COMPARE_CHANGE, 0);
    if(Msg.errorCount) return;
    if(!R->flag && !(R->found && n == 1)) break;
  }
  runAfterEvent(R);
  if(Msg.errorCount || !thetaFlag) return;
  Msg_Debug("=====> Theta = %g -> 1.", Current.Theta);
  Operation_State.ThetaStep = 1;
  Current.Theta = 1.;
  if(thetaFlag > 0) {
    Operation_State.ThetaStep = 2;
    Current.DTime = thetaFlag * Current.DTime;
  }
}

void Operation_IterativeTimeReduction(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                      GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  Reduction R = {};
  R.Res = Res, R.Op = Op, R.DofDataBase = DofDataBase, R.GeoDataBase = GeoDataBase;
  R.Res2 = Res2, R.DofDataBase2 = DofDataBase2;
  const double T1 = Current.Time, DT = Current.DTime;
  R.T0 = T1 - DT;

  Msg_Debug("T I M E   %g (TS #%d, DT %g, Theta %g)", Current.Time, (int)Current.TimeStep,
            Current.DTime, Current.Theta);
  Current.SubTimeStep = 0;
  runStep(&R);
  if(Msg.errorCount) return;
  compare(&R, COMPARE_STEP, 1);
  if(Msg.errorCount) return;
  if(!R.flag) {
    runAfterEvent(&R);
    return;
  }
  if(Op->Case.IterativeTimeReduction.NbrMaxIteration < 1) return;

  R.tLo = R.T0, R.tHi = T1;
  R.d = DT, R.a = 0., R.dLo = DT;
  R.fHi = R.flag;
  const double limit = Op->Case.IterativeTimeReduction.Criterion;
  int trials = !(R.tHi - R.tLo < limit);
  if(divide(&R)) return;
  if(endAtLowerLimit(&R, trials)) return;
  if(R.fHi == EVENT_SIGN || R.fHi == EVENT_REFERENCE || R.fHi == EVENT_REFERENCE2)
    iterateAtUpperLimit(&R);
}

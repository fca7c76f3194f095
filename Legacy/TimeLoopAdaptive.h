// Legacy/TimeLoopAdaptive.h: the adaptive time loop (variable step, variable-order Gear/BDF or
// Theta), with its coefficient, predictor, error-estimate and step-control steps.
#ifndef KESTRUM_TIMELOOPADAPTIVE_H
#define KESTRUM_TIMELOOPADAPTIVE_H

#include "Legacy/LinAlg.h"

struct DofData;
struct GeoData;
struct GrowList;
struct Operation;
struct Resolution;

enum { ADAPTIVE_MAX_ORDER = 6 };

// The loop's vectors of one listed system (made by the caller, of the system's size): the
// prediction of the try, and a copy of the oldest past solution the step's first try
// extrapolated from, which the step's own generation may free before a later try needs it.
struct TimeLoopAdaptive_Work {
  LinAlg_Vector Predictor;
  LinAlg_Vector Oldest;
  int OldestIndex;                 // its place in the solution list, -1: none kept
};

// One row of the scheme table: the name as the problem writes it, the kind of time scheme
// (2 Theta, 4 Gear) and the highest order.
struct TimeLoopAdaptive_Scheme {
  const char *Name;
  int TypeTime;
  int MaxOrder;
};

// TimeLoopAdaptive_SchemeOfName: the row whose name is Name exactly, null when none is.
const TimeLoopAdaptive_Scheme *TimeLoopAdaptive_SchemeOfName(const char *Name);

// Operation_TimeLoopAdaptive: runs the loop of the operation's payload (tries, error estimate,
// acceptance, step and order control, breakpoints) on the evaluation state.
// State: Current (TypeTime, Time, TimeStep, DTime, Theta and the coefficient fields),
//        Operation_State (Converged, Break), RunOpt.restart (cleared once used).
// On failure: the start-check, coefficient and step-control errors; the loop then ends.
void Operation_TimeLoopAdaptive(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);

// TimeLoopAdaptive_Coefficients: the predictor and corrector weights of order Order for the
// step from the last stored solution of the first listed system to Current.Time.
// In: Systems (of TimeLoopAdaptiveSystem), Order 1 .. 6; Current.TimeStep, Time, TypeTime.
// Out: Current.PredictorOrder, GearOrder, PredictorCoef, GearCoef, GearBeta,
//      ErrorEstimateCoef (C_p, C_c); all zero on failure.
// Returns 0, or -1 after "Order has to be in the range 1 .. 6", "No initial solution for
// system %s", "Too few past solutions for system %s", "Order %d not allowed for Theta
// scheme.", "Unknown integration scheme for TimeLoopAdaptive" or coinciding past times.
int TimeLoopAdaptive_Coefficients(Resolution *Res, DofData *DofDataBase, GrowList *Systems,
                                  int Order);

// TimeLoopAdaptive_Predictor: per listed system i, the solution of the current time step (the
// last one reused, else appended) := the extrapolation of the past solutions by
// Current.PredictorCoef; a copy goes to Work[i].Predictor. A first try keeps its oldest past
// solution in Work[i].Oldest; a later try of the step gives it back its vector if freed.
// Returns 0, or -1 after "No initial solution for system %s" / "Too few past solutions for
// system %s" (the systems before the failing one are predicted).
int TimeLoopAdaptive_Predictor(Resolution *Res, DofData *DofDataBase, GrowList *Systems,
                               TimeLoopAdaptive_Work *Work);

// TimeLoopAdaptive_LTE: the largest ratio over the listed systems of the local truncation
// error e = (x - x_pred) C_c / (C_p - C_c) against x, each with its tolerances and norm
// (0 for an empty list; NaN at once when one ratio is NaN). Work[i].Predictor then holds e.
// On failure: "Too few past solutions for system %s" and NaN.
double TimeLoopAdaptive_LTE(Resolution *Res, DofData *DofDataBase, GrowList *Systems, int Order,
                            TimeLoopAdaptive_Work *Work);

// The step control state of one run of the loop.
struct TimeLoopAdaptive_Step {
  const double *Breakpoints;       // ascending, distinct, TimeMax last
  int NbrBreakpoints;
  double DTimeMin, DTimeMax;
  int MaxOrder;                    // of the scheme
  double Time;                     // start of the next try; during a try, its end
  double TryStart;                 // start of the try under way
  double DTime;                    // step of the next try (of the try under way)
  int Order;                       // order of the next try
  int NextBreakpoint;              // index of the next breakpoint, -1: none left
  int Landing;                     // index of the breakpoint the next try ends on, -1: none
  int StartsOnBreakpoint;          // the next try starts on a breakpoint
};

// TimeLoopAdaptive_StartStep: the state at the start of a loop from Time with the step DTime
// (order 1; the next breakpoint is the first one after Time, the first step lands on it when
// it reaches it).
void TimeLoopAdaptive_StartStep(TimeLoopAdaptive_Step *S, const double *Breakpoints,
                                int NbrBreakpoints, double DTimeMin, double DTimeMax,
                                int MaxOrder, double Time, double DTime);

// TimeLoopAdaptive_BeginTry: Time := the end of the try (the breakpoint itself, exactly, for
// a try that lands on one), TryStart := its start.
void TimeLoopAdaptive_BeginTry(TimeLoopAdaptive_Step *S);

// TimeLoopAdaptive_RejectTry: back to the start of the try; a breakpoint it was landing on
// is the next one again.
void TimeLoopAdaptive_RejectTry(TimeLoopAdaptive_Step *S);

// TimeLoopAdaptive_StepControl: the next step and order after a try.
// In: Accepted, Converged (0: the solves did not converge or the ratio was NaN), Ratio
// (largest LTE ratio), TimeStep (the evaluation state's, counted on for an accepted try).
// Returns 0, or -1 after "Time step too small! Simulation aborted!" (S unchanged).
int TimeLoopAdaptive_StepControl(TimeLoopAdaptive_Step *S, int Accepted, int Converged,
                                 double Ratio, double TimeStep);

// TimeLoopAdaptive_ThetaOfOrder: Theta of the Theta kind at Order (1: 1, 2: 0.5).
// Returns 0, or -1 after "Order %d not allowed for Theta scheme." (*Theta untouched).
int TimeLoopAdaptive_ThetaOfOrder(int Order, double *Theta);

#endif

// Legacy/IterativeTimeReduction.h: event location inside a time step (a watched global quantity
// that changes sign, crosses a level or passes a reference) by step division, and its two
// measures (ChangeOfState.cpp).
#ifndef KESTRUM_ITERATIVETIMEREDUCTION_H
#define KESTRUM_ITERATIVETIMEREDUCTION_H

struct DofData;
struct GeoData;
struct Operation;
struct Resolution;

// Kinds of call of Cal_CompareGlobalQuantity.
enum {
  COMPARE_STEP = 1,     // the step against the solution before it (or the reference)
  COMPARE_CHANGE = 2,   // the same time again: do the watched values still change?
  COMPARE_FINAL = 999   // after the step is done: computes and prints nothing
};

// Events found by Cal_CompareGlobalQuantity: the criterion code of the entry that fired.
enum { EVENT_NONE = 0, EVENT_SIGN = 1, EVENT_LEVEL = 2, EVENT_REFERENCE = 3, EVENT_REFERENCE2 = 4 };

// Operation_IterativeTimeReduction: one step of the enclosing time loop, divided around an event.
// In: the payload (lower limit of the event interval, divisor, maximum number of divisions,
// Theta flag, watched quantities, the step's list and the after-event list).
// State: Current (Time, DTime, TimeStep, SubTimeStep, Theta), Operation_State.ThetaStep, the
//        last solution of the current system (freed before each re-computation), the flag
//        expressions of the reference criteria.
// On failure: "No solution of system '%s' to compute again in IterativeTimeReduction", the
//        errors of the measures and of the lists run; the operation stops at the first.
void Operation_IterativeTimeReduction(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                      GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);

// Cal_SolutionErrorX: mean relative difference of x against y (n doubles each); entries with
// |y_i| at most 1e-10 of the mean |y| count with their absolute difference.
// Out: *Error; 0 for n < 1 or two zero arrays, 1 when y is zero and x is not.  State: none.
// On failure (Kestrum): "FIXME: Cal_SolutionErrorX might return strange results in complex
//        arithmetic"; *Error := 0.
void Cal_SolutionErrorX(int n, const double *x, const double *y, double *Error);

// Cal_CompareGlobalQuantity: the watched quantities of Op (an IterativeTimeReduction) on each
// region of their groups, against the values kept with each entry (two arrays per entry, made
// on first use and freed with the operation's payload).
// In: Kind (COMPARE_*), FirstCall (1 on the first comparison of a step: prints the regions and
//     the earlier values too, and nothing when no event is found).
// Out: *Flag (EVENT_*; for COMPARE_CHANGE EVENT_SIGN when the values still change); *FlagSlot,
//      written only when a reference criterion fires: the entry's flag expression index + 1,
//      negated when the watched value is above the reference (its flag is then to be 0).
// State: Current.Region (restored), the solutions of the quantities' systems (the current one
//        stepped back and restored), Msg_Debug lines.
// On failure: "More than 1 Region for ChangeReference not done yet", "... ChangeReference2 ...",
//        "Flag expression '%s' of ChangeOfState is not a constant", "ChangeReference2 needs a
//        Flag expression", in Kestrum the FIXME error; *Flag is EVENT_NONE then.
void Cal_CompareGlobalQuantity(Operation *Op, int Kind, int *Flag, int *FlagSlot, int FirstCall);

// ChangeOfState_SetFlag: the flag expression of Slot (as Cal_CompareGlobalQuantity gives it)
// takes the value 1 for a positive slot, 0 otherwise; returns that value.
// On failure: "Flag expression '%s' of ChangeOfState is not a constant" (nothing written).
double ChangeOfState_SetFlag(int Slot);

#endif

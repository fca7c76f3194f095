// Legacy/TimeLoopAdaptive.cpp: TimeLoopAdaptive, a transient loop with a variable step and,
// for the Gear (BDF) schemes, a variable order. Each try predicts the new solution from the
// past ones, runs the step's operations (which assemble with the coefficients made here),
// estimates the local truncation error from the distance to the prediction and accepts or
// rejects; the error ratio sets the next step and order. Breakpoints are landed on exactly.
// The small coefficient systems are solved in the scaled time tau = (t - t_n) / H, where
// they stay well conditioned at large t and high order (in absolute times the Vandermonde
// columns agree to rounding).
// Reads:   the payload, RunOpt.restart, the OneLab action, the listed systems' solutions.
// Writes:  Current (TypeTime, Time, TimeStep, DTime, Theta, the predictor and Gear fields),
//          Operation_State (Converged, Break), the listed systems' current solutions; each
//          try's time, step and error ratio to a OneLab front end (client name +
//          "/TimeLoopAdaptive/...").
// Errors:  "Unknown integration scheme: %s", "No initial solution for system %s", "Time0 >
//          TimeMax", "DTimeInit < DTimeMin", "DTimeInit > DTimeMax", "DTimeInit > (TimeMax -
//          Time0", "Order has to be in the range 1 .. 6", "Too few past solutions for system
//          %s", "Order %d not allowed for Theta scheme.", "Unknown integration scheme for
//          TimeLoopAdaptive", "Time step too small! Simulation aborted!", "Past solutions of
//          system %s are not at distinct times"; the loop ends after each.
#include "TimeLoopAdaptive.h"
#include "OperationInterpreter.h"
#include "ResolutionDriver.h"
#include "SolutionError.h"
#include "SolutionOperations.h"

#include "Numeric/Legendre.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "common/RunOptions.h"
#include "language/ProblemStructure.h"

#include <gsl/gsl_linalg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

enum { TIME_THETA = 2, TIME_GEAR = 4 };

//  Name           TypeTime    MaxOrder
static const TimeLoopAdaptive_Scheme Schemes[] = {
  { "Euler",       TIME_THETA, 1 },
  { "Trapezoidal", TIME_THETA, 2 },
  { "Gear_2",      TIME_GEAR,  2 },
  { "BDF_2",       TIME_GEAR,  2 },
  { "Gear_3",      TIME_GEAR,  3 },
  { "BDF_3",       TIME_GEAR,  3 },
  { "Gear_4",      TIME_GEAR,  4 },
  { "BDF_4",       TIME_GEAR,  4 },
  { "Gear_5",      TIME_GEAR,  5 },
  { "BDF_5",       TIME_GEAR,  5 },
  { "Gear_6",      TIME_GEAR,  6 },
  { "BDF_6",       TIME_GEAR,  6 },
};

const TimeLoopAdaptive_Scheme *TimeLoopAdaptive_SchemeOfName(const char *Name)
{
  if(!Name) return nullptr;
  for(const TimeLoopAdaptive_Scheme &s : Schemes)
    if(!strcmp(s.Name, Name)) return &s;
  return nullptr;
}

static const char *systemName(Resolution *Res, int Index)
{
  if(!Res || Index < 0 || Index >= List_Count(Res->Systems)) return "?";
  return ((ResolutionSystem *)List_ElementPtr(Res->Systems, Index))->Name;
}

static TimeLoopAdaptiveSystem *entry(GrowList *Systems, int i)
{
  return (TimeLoopAdaptiveSystem *)List_ElementPtr(Systems, i);
}

static Solution *solutionAt(DofData *D, int i) { return (Solution *)List_ElementPtr(D->Solutions, i); }

// --- coefficients ----------------------------------------------------------------------------

// Solves the n x n system M x = b (n <= 7, M row-major, overwritten by its LU factors).
// Returns -1 for a singular M.
static int solveSmall(double *M, double *b, double *x, int n)
{
  gsl_matrix_view m = gsl_matrix_view_array(M, n, n);
  gsl_vector_view bv = gsl_vector_view_array(b, n);
  gsl_vector_view xv = gsl_vector_view_array(x, n);
  size_t data[ADAPTIVE_MAX_ORDER + 1];
  gsl_permutation p = {(size_t)n, data};
  int sign;
  gsl_linalg_LU_decomp(&m.matrix, &p, &sign);
  for(int i = 0; i < n; i++)
    if(!std::isfinite(M[i * n + i]) || M[i * n + i] == 0.) return -1;
  gsl_linalg_LU_solve(&m.matrix, &p, &bv.vector, &xv.vector);
  return 0;
}

// Predictor weights c of order p: sum_k c_k tau_k^l = tau_n^l = (l == 0), l = 0 .. p.
static int predictorWeights(const double *Tau, int p, double *c)
{
  double M[(ADAPTIVE_MAX_ORDER + 1) * (ADAPTIVE_MAX_ORDER + 1)], r[ADAPTIVE_MAX_ORDER + 1];
  int n = p + 1;
  for(int l = 0; l < n; l++) {
    r[l] = l ? 0. : 1.;
    for(int k = 0; k < n; k++) M[l * n + k] = std::pow(Tau[k], l);
  }
  return solveSmall(M, r, c, n);
}

// Gear weights of order g: x_n = sum_k c_k x_(n-1-k) + beta d/dtau x_n for the polynomials
// of degree g in tau, with d/dtau = H d/dt; the last column is d/dtau tau^l at 0.
static int gearWeights(const double *Tau, int g, double *c, double *Beta)
{
  double M[(ADAPTIVE_MAX_ORDER + 1) * (ADAPTIVE_MAX_ORDER + 1)], r[ADAPTIVE_MAX_ORDER + 1];
  double x[ADAPTIVE_MAX_ORDER + 1];
  int n = g + 1;
  for(int l = 0; l < n; l++) {
    r[l] = l ? 0. : 1.;
    for(int k = 0; k < g; k++) M[l * n + k] = std::pow(Tau[k], l);
    M[l * n + g] = l == 1 ? 1. : 0.;
  }
  if(solveSmall(M, r, x, n)) return -1;
  for(int k = 0; k < g; k++) c[k] = x[k];
  *Beta = x[g];
  return 0;
}

// The scaled past times tau_k = (t_(n-1-k) - t_n) / H of the first system, k < Needed: the
// stored solutions from the last one backwards, without one of the current time step.
static int pastTimes(Resolution *Res, DofData *D, int SystemIndex, int Needed, double *Tau)
{
  int last = List_Count(D->Solutions) - 1;
  if(last >= 0 && solutionAt(D, last)->TimeStep == (int)Current.TimeStep) last--;
  if(last + 1 < Needed) {
    Msg_Error("Too few past solutions for system %s", systemName(Res, SystemIndex));
    return -1;
  }
  double tn = Current.Time, H = tn - solutionAt(D, last)->Time;
  for(int k = 0; k < Needed; k++) {
    Tau[k] = k ? (solutionAt(D, last - k)->Time - tn) / H : -1.;
    // Coinciding times make the systems singular: refuse them rather than extrapolate.
    if(!(H > 0.) || (k && !(Tau[k] < Tau[k - 1]))) {
      Msg_Error("Past solutions of system %s are not at distinct times", systemName(Res, SystemIndex));
      return -1;
    }
  }
  return 0;
}

static void clearCoefficients()
{
  Current.PredictorOrder = Current.GearOrder = Current.GearBeta = 0.;
  for(double &c : Current.PredictorCoef) c = 0.;
  for(double &c : Current.GearCoef) c = 0.;
  Current.ErrorEstimateCoef[0] = Current.ErrorEstimateCoef[1] = 0.;
}

// The corrector's error constant C_c of order g (Tau and the Gear fields made).
static int correctorConstant(const double *Tau, int g, double *Cc)
{
  if(Current.TypeTime == TIME_THETA) {
    if(g != 1 && g != 2) {
      Msg_Error("Order %d not allowed for Theta scheme.", g);
      return -1;
    }
    *Cc = g == 1 ? -0.5 : -1. / 12.;
    return 0;
  }
  if(Current.TypeTime != TIME_GEAR) {
    Msg_Error("Unknown integration scheme for TimeLoopAdaptive");
    return -1;
  }
  double sum = 0.;
  for(int k = 1; k <= g - 1; k++) sum += Current.GearCoef[k] * std::pow(Tau[0] - Tau[k], g + 1);
  *Cc = 1. / Factorial(g + 1) + (g % 2 ? -1. : 1.) * sum / Factorial(g + 1) -
        Current.GearBeta / Factorial(g);
  return 0;
}

static int coefficients(Resolution *Res, DofData *DofDataBase, GrowList *Systems, int Order)
{
  if(Order < 1 || Order > ADAPTIVE_MAX_ORDER) {
    Msg_Error("Order has to be in the range 1 .. 6");
    return -1;
  }
  if(!List_Count(Systems)) return 0;
  int index = entry(Systems, 0)->SystemIndex;
  DofData *D = DofDataBase + index;
  if(!List_Count(D->Solutions)) {
    Msg_Error("No initial solution for system %s", systemName(Res, index));
    return -1;
  }
  if(List_Count(D->Solutions) < Order) {
    Msg_Error("Too few past solutions for system %s", systemName(Res, index));
    return -1;
  }
  int first = Current.TimeStep < 1.5;
  int p = first ? 0 : Order, g = first ? 1 : Order;
  Current.PredictorOrder = p;
  Current.GearOrder = g;
  double tau[ADAPTIVE_MAX_ORDER + 1];
  if(pastTimes(Res, D, index, std::max(p + 1, g), tau)) return -1;

  if(!p) Current.PredictorCoef[0] = 1.;
  else if(predictorWeights(tau, p, Current.PredictorCoef)) {
    Msg_Error("Past solutions of system %s are not at distinct times", systemName(Res, index));
    return -1;
  }
  if(Current.TypeTime == TIME_GEAR && gearWeights(tau, g, Current.GearCoef, &Current.GearBeta)) {
    Msg_Error("Past solutions of system %s are not at distinct times", systemName(Res, index));
    return -1;
  }
  // (t_(n-1) - t_(n-1-j)) / H = tau_0 - tau_j: the constants need no division by H.
  double sum = 0.;
  for(int j = 1; j <= p; j++) sum += Current.PredictorCoef[j] * std::pow(tau[0] - tau[j], p + 1);
  Current.ErrorEstimateCoef[0] = (1. + (p % 2 ? -1. : 1.) * sum) / Factorial(p + 1);
  return correctorConstant(tau, g, &Current.ErrorEstimateCoef[1]);
}

int TimeLoopAdaptive_Coefficients(Resolution *Res, DofData *DofDataBase, GrowList *Systems,
                                  int Order)
{
  clearCoefficients();
  if(!coefficients(Res, DofDataBase, Systems, Order)) return 0;
  clearCoefficients();
  return -1;
}

// --- prediction and error estimate -----------------------------------------------------------

// The first try of a step keeps the oldest solution it extrapolates from; a later try finds
// it freed when the step's generation reached that far back, and gives its vector back.
static void keepOldest(DofData *D, int Oldest, int Retry, TimeLoopAdaptive_Work *W)
{
  Solution *s = solutionAt(D, Oldest);
  if(!Retry) {
    W->OldestIndex = s->SolutionExist ? Oldest : -1;
    if(s->SolutionExist) LinAlg_CopyVector(&s->x, &W->Oldest);
  }
  else if(!s->SolutionExist && W->OldestIndex == Oldest) {
    LinAlg_CreateVector(&s->x, &D->Solver, D->NbrDof);
    LinAlg_CopyVector(&W->Oldest, &s->x);
    s->SolutionExist = 1;
  }
}

int TimeLoopAdaptive_Predictor(Resolution *Res, DofData *DofDataBase, GrowList *Systems,
                               TimeLoopAdaptive_Work *Work)
{
  int p = (int)Current.PredictorOrder;
  for(int i = 0; i < List_Count(Systems); i++) {
    int index = entry(Systems, i)->SystemIndex;
    DofData *D = DofDataBase + index;
    int n = List_Count(D->Solutions);
    if(!n) {
      Msg_Error("No initial solution for system %s", systemName(Res, index));
      return -1;
    }
    Solution *last = solutionAt(D, n - 1);
    int retry = last->TimeStep == (int)Current.TimeStep && last->SolutionExist;
    if(retry) {
      last->Time = Current.Time;
      last->TimeImag = Current.TimeImag;
      Free(last->TimeFunctionValues);
      last->TimeFunctionValues = Get_TimeFunctionValues(D);
      D->CurrentSolution = last;
    }
    else
      Solution_New(D, 0);
    n = List_Count(D->Solutions);
    int ok = n >= p + 2;
    if(ok) keepOldest(D, n - 2 - p, retry, &Work[i]);
    for(int j = 0; ok && j <= p; j++) ok = solutionAt(D, n - 2 - j)->SolutionExist;
    if(!ok) {
      Msg_Error("Too few past solutions for system %s", systemName(Res, index));
      return -1;
    }
    LinAlg_Vector *x = &D->CurrentSolution->x;
    LinAlg_ZeroVector(x);
    for(int j = 0; j <= p; j++)
      LinAlg_AddVectorProdVectorDouble(x, &solutionAt(D, n - 2 - j)->x, Current.PredictorCoef[j], x);
    LinAlg_AssembleVector(x);
    LinAlg_CopyVector(x, &Work[i].Predictor);
  }
  return 0;
}

double TimeLoopAdaptive_LTE(Resolution *Res, DofData *DofDataBase, GrowList *Systems, int Order,
                            TimeLoopAdaptive_Work *Work)
{
  double Cp = Current.ErrorEstimateCoef[0], Cc = Current.ErrorEstimateCoef[1], largest = 0.;
  for(int i = 0; i < List_Count(Systems); i++) {
    TimeLoopAdaptiveSystem *s = entry(Systems, i);
    DofData *D = DofDataBase + s->SystemIndex;
    if(List_Count(D->Solutions) <= Order || !D->CurrentSolution) {
      Msg_Error("Too few past solutions for system %s", systemName(Res, s->SystemIndex));
      return NAN;
    }
    LinAlg_Vector *x = &D->CurrentSolution->x, *e = &Work[i].Predictor;
    LinAlg_SubVectorVector(x, e, e);  // e := x - x_pred
    LinAlg_ProdVectorDouble(e, Cc / (Cp - Cc), e);
    double ratio = 0.;
    Cal_SolutionErrorRatio(e, x, s->RelativeTolerance, s->AbsoluteTolerance, s->NormType, &ratio);
    if(std::isnan(ratio)) return ratio;
    if(Msg.verbosity > 4)
      Msg_Info("LTE %s of error ratio from system %s:  %.3g", s->NormTypeName ? s->NormTypeName : "",
               systemName(Res, s->SystemIndex), ratio);
    if(ratio > largest) largest = ratio;
  }
  return largest;
}

// --- step control ----------------------------------------------------------------------------

// Shortens DTime onto the next breakpoint when the step reaches it (within DTimeMin), then
// keeps it at DTimeMin at least.
static void land(TimeLoopAdaptive_Step *S)
{
  int next = S->NextBreakpoint;
  if(next >= 0 && S->Time + S->DTime >= S->Breakpoints[next] - S->DTimeMin) {
    S->DTime = S->Breakpoints[next] - S->Time;
    S->Landing = next;
    S->NextBreakpoint = next + 1 < S->NbrBreakpoints ? next + 1 : -1;
  }
  else
    S->Landing = -1;
  if(S->DTime < S->DTimeMin) S->DTime = S->DTimeMin;
}

void TimeLoopAdaptive_StartStep(TimeLoopAdaptive_Step *S, const double *Breakpoints,
                                int NbrBreakpoints, double DTimeMin, double DTimeMax,
                                int MaxOrder, double Time, double DTime)
{
  S->Breakpoints = Breakpoints;
  S->NbrBreakpoints = NbrBreakpoints;
  S->DTimeMin = DTimeMin;
  S->DTimeMax = DTimeMax;
  S->MaxOrder = MaxOrder;
  S->Time = S->TryStart = Time;
  S->DTime = std::min(DTime, DTimeMax);
  S->Order = 1;
  S->Landing = -1;
  S->StartsOnBreakpoint = 0;
  // Breakpoints already passed (a restart, or one at Time0) are not landed on again.
  S->NextBreakpoint = -1;
  for(int i = 0; i < NbrBreakpoints && S->NextBreakpoint < 0; i++)
    if(Breakpoints[i] > Time) S->NextBreakpoint = i;
  land(S);
}

void TimeLoopAdaptive_BeginTry(TimeLoopAdaptive_Step *S)
{
  S->TryStart = S->Time;
  // The landing step ends on the breakpoint itself: Time + (b - Time) may round off b.
  if(S->Landing >= 0 && S->DTime == S->Breakpoints[S->Landing] - S->Time)
    S->Time = S->Breakpoints[S->Landing];
  else
    S->Time += S->DTime;
}

void TimeLoopAdaptive_RejectTry(TimeLoopAdaptive_Step *S)
{
  if(S->Landing >= 0) S->NextBreakpoint = S->Landing;
  S->Time = S->TryStart;
  S->StartsOnBreakpoint = 0;
  for(int i = 0; i < S->NbrBreakpoints; i++)
    if(S->Breakpoints[i] == S->Time) S->StartsOnBreakpoint = 1;
}

int TimeLoopAdaptive_StepControl(TimeLoopAdaptive_Step *S, int Accepted, int Converged,
                                 double Ratio, double TimeStep)
{
  double old = S->DTime;
  int q = S->Order;
  if(!Accepted && old <= S->DTimeMin && q == 1) {
    Msg_Error("Time step too small! Simulation aborted!");
    return -1;
  }
  double factor = 0.5;
  if(Converged) {
    if(Ratio < 0.8 / std::pow(2., q + 1)) factor = 2.;
    else {
      factor = 0.8 / Ratio;
      if(TimeStep > 1.) factor = std::pow(factor, 1. / (q + 1));
    }
  }
  S->DTime = std::min(factor * old, S->DTimeMax);
  if(Accepted) S->StartsOnBreakpoint = S->Landing >= 0;
  land(S);
  if(!Converged || S->StartsOnBreakpoint || old <= S->DTimeMin) S->Order = 1;
  else if(TimeStep > 2.5 && S->DTime > S->DTimeMin && Accepted)
    S->Order = std::min(q + 1, S->MaxOrder);
  return 0;
}

int TimeLoopAdaptive_ThetaOfOrder(int Order, double *Theta)
{
  if(Order != 1 && Order != 2) {
    Msg_Error("Order %d not allowed for Theta scheme.", Order);
    return -1;
  }
  *Theta = Order == 1 ? 1. : 0.5;
  return 0;
}

// --- the loop --------------------------------------------------------------------------------

// The time state a try's operations may change; restored after them.
struct TryState {
  double Time, TimeStep, DTime, Theta;
  int TypeTime;
};

static TryState saveTry() { return {Current.Time, Current.TimeStep, Current.DTime, Current.Theta, Current.TypeTime}; }

static void restoreTry(const TryState &s)
{
  Current.Time = s.Time;
  Current.TimeStep = s.TimeStep;
  Current.DTime = s.DTime;
  Current.Theta = s.Theta;
  Current.TypeTime = s.TypeTime;
}

// Returns 1 when the loop must end (the break flag, cleared).
static int breakRequested()
{
  if(!Operation_State.Break) return 0;
  Operation_State.Break = 0;
  Msg_Info("Flag Break detected. Aborting TimeLoopAdaptive");
  return 1;
}

static int startChecks(Operation *Op)
{
  double t0 = Op->Case.TimeLoopAdaptive.Time0, tMax = Op->Case.TimeLoopAdaptive.TimeMax;
  double dtInit = Op->Case.TimeLoopAdaptive.DTimeInit;
  const char *text = nullptr;
  if(t0 > tMax) text = "Time0 > TimeMax";
  else if(Op->Case.TimeLoopAdaptive.DTimeMin > dtInit) text = "DTimeInit < DTimeMin";
  else if(dtInit > Op->Case.TimeLoopAdaptive.DTimeMax) text = "DTimeInit > DTimeMax";
  else if(dtInit > tMax - t0) text = "DTimeInit > (TimeMax - Time0";
  if(!text) return 0;
  Msg_Error("%s", text);
  return -1;
}

// The breakpoints of the payload with TimeMax, ascending and distinct (Malloc'd).
static double *makeBreakpoints(Operation *Op, int *Nbr)
{
  GrowList *given = Op->Case.TimeLoopAdaptive.Breakpoints;
  int n = List_Count(given);
  double *b = (double *)Malloc((n + 1) * sizeof(double));
  for(int i = 0; i < n; i++) List_Read(given, i, &b[i]);
  b[n] = Op->Case.TimeLoopAdaptive.TimeMax;
  std::sort(b, b + n + 1);
  *Nbr = (int)(std::unique(b, b + n + 1) - b);
  return b;
}

// The step of the first try: DTimeInit, or under -restart the spacing of the last two
// solutions of the last listed system; Time0 unless -restart keeps the restored time.
static double startTime(Operation *Op, DofData *DofDataBase)
{
  GrowList *systems = Op->Case.TimeLoopAdaptive.Systems;
  double dt = Op->Case.TimeLoopAdaptive.DTimeInit;
  if(RunOpt.restart) {
    DofData *D = DofDataBase + entry(systems, List_Count(systems) - 1)->SystemIndex;
    int n = List_Count(D->Solutions);
    if(n > 1) dt = solutionAt(D, n - 1)->Time - solutionAt(D, n - 2)->Time;
    if(Op->Case.TimeLoopAdaptive.TimeMax > Current.Time) RunOpt.restart = 0;
  }
  else
    Current.Time = Op->Case.TimeLoopAdaptive.Time0;
  return dt;
}

// What one run of the loop works on.
struct LoopContext {
  Resolution *Res, *Res2;
  Operation *Op;
  DofData *DofDataBase, *DofDataBase2;
  GeoData *GeoDataBase;
  TimeLoopAdaptive_Work *Work;
};

static void runList(const LoopContext &L, GrowList *Operations)
{
  Run_OperationList(L.Res, Operations, L.DofDataBase, L.GeoDataBase, L.Res2, L.DofDataBase2);
}

// The outcome of a try whose operations ran: accepted (the after-step list run, the step
// counted) or rejected, with its largest error ratio (0 when not estimated). Clears the
// convergence flag for a NaN ratio. Returns -1 when the loop must end.
static int judgeTry(const LoopContext &L, const TimeLoopAdaptive_Step &S, int Try,
                    const TryState &State, int *Accepted, double *Ratio)
{
  *Accepted = 0;
  *Ratio = 0.;
  int step = (int)Current.TimeStep;
  if(!Operation_State.Converged) {
    Msg_Info("Time step %d  Try %d  Time = %.8g s  rejected (IterativeLoop not converged)", step,
             Try, Current.Time);
    return 0;
  }
  double ratio = TimeLoopAdaptive_LTE(L.Res, L.DofDataBase, L.Op->Case.TimeLoopAdaptive.Systems,
                                      S.Order, L.Work);
  if(Msg.errorCount) return -1;
  if(std::isnan(ratio)) {
    Msg_Info("Time step %d  Try %d  Time = %.8g s  rejected: No valid solution found (NaN or Inf)!",
             step, Try, Current.Time);
    Operation_State.Converged = 0;
    return 0;
  }
  *Ratio = ratio;
  Msg_AskOnelabRefreshOfClient("/TimeLoopAdaptive/LTEmaxErrorRatio", ratio);
  if(ratio > 1.) {
    Msg_Info("Time step %d  Try %d  Time = %.8g s  rejected (max. LTE ratio = %.3g)", step, Try,
             Current.Time, ratio);
    return 0;
  }
  Msg_Info("Time step %d  Try %d  Time = %.8g s  accepted (max. LTE ratio = %.3g)", step, Try,
           Current.Time, ratio);
  runList(L, L.Op->Case.TimeLoopAdaptive.OperationEnd);
  restoreTry(State);
  if(Msg.errorCount) return -1;
  *Accepted = 1;
  Current.TimeStep += 1.;
  return 0;
}

static void runLoop(const LoopContext &L, const TimeLoopAdaptive_Scheme *Scheme)
{
  Operation *Op = L.Op;
  GrowList *systems = Op->Case.TimeLoopAdaptive.Systems;
  double dt = startTime(Op, L.DofDataBase);
  Current.TimeStep += 1.;
  if(Scheme->TypeTime == TIME_THETA) Current.Theta = 1.;
  int nbrBreakpoints;
  double *breakpoints = makeBreakpoints(Op, &nbrBreakpoints);
  TimeLoopAdaptive_Step S;
  TimeLoopAdaptive_StartStep(&S, breakpoints, nbrBreakpoints, Op->Case.TimeLoopAdaptive.DTimeMin,
                             Op->Case.TimeLoopAdaptive.DTimeMax, Scheme->MaxOrder, Current.Time, dt);
  int tries = 0;
  while(S.Time < Op->Case.TimeLoopAdaptive.TimeMax) {
    if(!strcmp(Msg_OnelabAction(), "stop")) break;
    Current.TypeTime = Scheme->TypeTime;
    TimeLoopAdaptive_BeginTry(&S);
    Current.Time = S.Time;
    Current.DTime = S.DTime;
    tries++;
    Msg_Info("Time step %d  Try %d  Time = %.8g s  Stepsize = %.8g s  Order = %d",
             (int)Current.TimeStep, tries, Current.Time, Current.DTime, S.Order);
    Msg_AskOnelabRefreshOfClient("/TimeLoopAdaptive/Time", Current.Time);
    Msg_AskOnelabRefreshOfClient("/TimeLoopAdaptive/DTime", Current.DTime);
    if(TimeLoopAdaptive_Coefficients(L.Res, L.DofDataBase, systems, S.Order)) break;
    if(TimeLoopAdaptive_Predictor(L.Res, L.DofDataBase, systems, L.Work)) break;
    TryState state = saveTry();
    Operation_State.Converged = 1;
    runList(L, Op->Case.TimeLoopAdaptive.Operation);
    restoreTry(state);
    if(Msg.errorCount || breakRequested()) break;
    int accepted;
    double ratio;
    if(judgeTry(L, S, tries, state, &accepted, &ratio)) break;
    if(accepted) tries = 0;
    else {
      TimeLoopAdaptive_RejectTry(&S);
      Current.Time = S.Time;
    }
    if(breakRequested()) break;
    if(TimeLoopAdaptive_StepControl(&S, accepted, Operation_State.Converged, ratio, Current.TimeStep))
      break;
    if(Scheme->TypeTime == TIME_THETA && TimeLoopAdaptive_ThetaOfOrder(S.Order, &Current.Theta)) break;
  }
  Current.TimeStep -= 1.;
  Free(breakpoints);
}

void Operation_TimeLoopAdaptive(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  const TimeLoopAdaptive_Scheme *scheme = TimeLoopAdaptive_SchemeOfName(Op->Case.TimeLoopAdaptive.Scheme);
  if(!scheme) {
    Msg_Error("Unknown integration scheme: %s",
              Op->Case.TimeLoopAdaptive.Scheme ? Op->Case.TimeLoopAdaptive.Scheme : "");
    return;
  }
  GrowList *systems = Op->Case.TimeLoopAdaptive.Systems;
  int nbr = List_Count(systems), made = 0;
  TimeLoopAdaptive_Work *work =
    nbr ? (TimeLoopAdaptive_Work *)Calloc(nbr, sizeof(TimeLoopAdaptive_Work)) : nullptr;
  for(; made < nbr; made++) {
    int index = entry(systems, made)->SystemIndex;
    DofData *D = DofDataBase + index;
    if(!List_Count(D->Solutions) || !D->CurrentSolution) {
      Msg_Error("No initial solution for system %s", systemName(Res, index));
      break;
    }
    LinAlg_CreateVector(&work[made].Predictor, &D->Solver, D->NbrDof);
    LinAlg_CreateVector(&work[made].Oldest, &D->Solver, D->NbrDof);
    work[made].OldestIndex = -1;
  }
  if(made == nbr && nbr && !startChecks(Op)) {
    LoopContext L = {Res, Res2, Op, DofDataBase, DofDataBase2, GeoDataBase, work};
    runLoop(L, scheme);
  }
  for(int i = 0; i < made; i++) {
    LinAlg_DestroyVector(&work[i].Predictor);
    LinAlg_DestroyVector(&work[i].Oldest);
  }
  Free(work);
}

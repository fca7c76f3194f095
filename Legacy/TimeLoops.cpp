// Legacy/TimeLoops.cpp: TimeLoopTheta, TimeLoopNewmark and IterativeLoop.
// Reads:   the loop payloads, RunOpt.restart, the current DofData's solutions.
// Writes:  Current (Time, TimeStep, DTime, Theta, Beta, Gamma, TypeTime, Iteration),
//          Operation_State (Break, ThetaStep, criterion flag, Converged, residuals, factor);
//          each new time of the two time loops to a OneLab front end (client name + "/Time"),
//          so that it can follow the run and stop it.
// Errors:  "Not enough initial solutions for TimeLoopTheta" / "... TimeLoopNewmark"; warning
//          "Non-positive time step %g in %s" once per loop (such a loop runs until stopped).
#include "TimeLoops.h"
#include "OperationInterpreter.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "common/RunOptions.h"
#include "language/ProblemStructure.h"


static double expressionValue(int Index)
{
  Value v;
  Cal_ZeroScalar(&v);
  Cal_ExpressionAtPointByIndex(Index, nullptr, 0., 0., 0., &v);
  return v.Val[0];
}

// The start of a time loop: the restored time of a restart, or TimeStart.
static void startTime(double Time0, double TimeMax)
{
  if(RunOpt.restart) {
    if(Current.Time < 0.999999 * TimeMax) RunOpt.restart = 0;
  }
  else
    Current.Time = Time0;
}

static int solutionCount()
{
  return Current.DofData ? List_Count(Current.DofData->Solutions) : 0;
}

// Returns 1 when the loop must end after this step (the break flag, cleared).
static int breakRequested()
{
  if(!Operation_State.Break) return 0;
  Operation_State.Break = 0;
  return 1;
}

static void warnTimeStep(int *Warned, const char *Loop)
{
  if(Current.DTime > 0. || *Warned) return;
  *Warned = 1;
  Msg_Warning("Non-positive time step %g in %s", Current.DTime, Loop);
}

void Operation_TimeLoopTheta(Resolution *Res, Operation *Op, DofData *DofDataBase,
                             GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  if(solutionCount() < 1) {
    Msg_Error("Not enough initial solutions for TimeLoopTheta");
    return;
  }
  Msg_Info("TimeLoopTheta ...");
  double savedDTime = Current.DTime;
  int savedType = Current.TypeTime, warned = 0;
  Operation_State.ThetaStep = 0;
  Current.TypeTime = 2;
  double tMax = Op->Case.TimeLoopTheta.TimeMax;
  startTime(Op->Case.TimeLoopTheta.Time0, tMax);
  while(Current.Time < 0.999999 * tMax) {
    if(Operation_StopRequested()) break;
    if(!Operation_State.ThetaStep) Current.Theta = expressionValue(Op->Case.TimeLoopTheta.ThetaIndex);
    if(Operation_State.ThetaStep != 2)
      Current.DTime = expressionValue(Op->Case.TimeLoopTheta.DTimeIndex);
    Operation_State.ThetaStep = 0;
    warnTimeStep(&warned, "TimeLoopTheta");
    Current.Time += Current.DTime;
    Current.TimeStep += 1.;
    Msg_InfoLevel(1, "Theta Time = %.8g s (TimeStep %d)", Current.Time, (int)Current.TimeStep);
    Msg_AskOnelabRefreshOfClient("/Time", Current.Time);  // the front end's history of times
    double time = Current.Time;
    Run_OperationList(Res, Op->Case.TimeLoopTheta.Operation, DofDataBase, GeoDataBase, Res2,
                      DofDataBase2);
    Current.Time = time;  // operations inside cannot move the loop's time
    if(breakRequested()) break;
  }
  Current.DTime = savedDTime;
  Current.TypeTime = savedType;
}

void Operation_TimeLoopNewmark(Resolution *Res, Operation *Op, DofData *DofDataBase,
                               GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  if(solutionCount() < 2) {
    Msg_Error("Not enough initial solutions for TimeLoopNewmark");
    return;
  }
  Msg_Info("TimeLoopNewmark ...");
  double savedDTime = Current.DTime;
  int savedType = Current.TypeTime, warned = 0;
  Current.Beta = Op->Case.TimeLoopNewmark.Beta;
  Current.Gamma = Op->Case.TimeLoopNewmark.Gamma;
  Current.TypeTime = 3;
  double tMax = Op->Case.TimeLoopNewmark.TimeMax;
  startTime(Op->Case.TimeLoopNewmark.Time0, tMax);
  while(Current.Time < 0.999999 * tMax) {
    if(Operation_StopRequested()) break;
    Current.DTime = expressionValue(Op->Case.TimeLoopNewmark.DTimeIndex);
    warnTimeStep(&warned, "TimeLoopNewmark");
    Current.Time += Current.DTime;
    Current.TimeStep += 1.;
    Msg_InfoLevel(1, "Newmark Time = %.8g s (TimeStep %d)", Current.Time, (int)Current.TimeStep);
    Msg_AskOnelabRefreshOfClient("/Time", Current.Time);  // the front end's history of times
    Run_OperationList(Res, Op->Case.TimeLoopNewmark.Operation, DofDataBase, GeoDataBase, Res2,
                      DofDataBase2);
    if(breakRequested()) break;
  }
  Current.DTime = savedDTime;
  Current.TypeTime = savedType;
}

static void notConverged(int Iterations)
{
  Msg_InfoLevel(1, "IterativeLoop did not converge (%d iterations, residual %g)", Iterations,
                Operation_State.Residual);
  Operation_State.Converged = 0;
}

void Operation_IterativeLoop(Resolution *Res, Operation *Op, DofData *DofDataBase,
                             GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  Msg_Info("IterativeLoop ...");
  double savedIteration = Current.Iteration;
  int max = Op->Case.IterativeLoop.NbrMaxIteration, n = 1;
  while(n <= max) {
    if(Operation_StopRequested()) break;
    Current.Iteration = n;
    Operation_State.Residual = 0.;
    double relax = expressionValue(Op->Case.IterativeLoop.RelaxationFactorIndex);
    if(relax != Operation_State.RelaxationFactor) {
      Msg_Info("Non Linear Iteration Relaxation %g", relax);
      Operation_State.RelaxationFactor = relax;
    }
    Operation_State.IterativeLoopCriterion = Op->Case.IterativeLoop.Flag;
    Run_OperationList(Res, Op->Case.IterativeLoop.Operation, DofDataBase, GeoDataBase, Res2,
                      DofDataBase2);
    if(Operation_State.Residual <= Op->Case.IterativeLoop.Criterion) break;
    if(breakRequested()) break;
    n++;
    Operation_State.PreviousResidual = Operation_State.Residual;
    if(n > max) {
      notConverged(max);
      Current.Iteration = savedIteration;
      return;
    }
  }
  if(n > max) notConverged(max);  // a maximum below 1 runs no iteration
  else if(!Msg.errorCount)
    Msg_InfoLevel(1, "IterativeLoop converged (%d iteration%s, residual %g)", n, n > 1 ? "s" : "",
                  Operation_State.Residual);
  Current.Iteration = savedIteration;
}

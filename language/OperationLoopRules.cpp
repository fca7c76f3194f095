// language/OperationLoopRules.cpp: the operations that control others: If/Else and Break, the
// time loops, the iterations and the operations that carry an operation list of their own, with
// the entries of their sub-blocks (adaptive systems, ChangeOfState).
// State:  the working record of the list being read (OperationRules.cpp); block forms and the
//         forms with entry lists write into it from their keyword on, the nested lists come back
//         closed (OpItem_TakeClosed) when the enclosing operation ends; one ChangeOfState
//         entry under construction.
// Errors: "No system tolerances specified for TimeLoopAdaptive" / "... for IterativeLoopN",
//         "Unknown error norm type of TimeLoopAdaptive system: %s", "Unknown object for error norm
//         of IterativeLoop system: %s", "Unknown error norm type of IterativeLoop system: %s" (the
//         system's name), "Unknown type of ChangeOfState: %s", "System undefined for Quantity: %s",
//         "Unknown discrete Quantity: %s", "Unknown name of expression for Flag: %s", "Missing DTime
//         in TimeLoopTheta", "Missing Theta in TimeLoopTheta", "Missing DTime in TimeLoopNewmark".
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstring>

// Turns the control operations of a resolution into Operation records whose payloads hold nested
// operation lists. Bracket forms arrive complete: they take their nested lists from the stack of
// closed lists, start the working record, fill it and append it. Block forms start the record
// first, let item calls overwrite defaults, and append at the end after checking what is required.
// The nested lists must be closed before the call that claims them, and in a known order, because
// the stack returns the latest one first. ChangeOfState entries pass through the static record
// below before they are copied into the enclosing time reduction.
static ChangeOfState changeOfState;

// NormTypeName is the string handed over by the parser, owned by the entry. The system name is not
// kept, only its index.
static void freeAdaptiveSystems(GrowList *l)
{
  for(int k = 0; k < List_Count(l); k++) Free(((TimeLoopAdaptiveSystem *)List_ElementPtr(l, k))->NormTypeName);
  List_Delete(l);
}

// These entries own two strings, the norm name and the object name.
static void freeLoopNSystems(GrowList *l)
{
  for(int k = 0; k < List_Count(l); k++) {
    IterativeLoopNSystem *s = (IterativeLoopNSystem *)List_ElementPtr(l, k);
    Free(s->NormTypeName);
    Free(s->ErrorObjectName);
  }
  List_Delete(l);
}

// Reached from freePayload for operation types it does not handle itself. OpItem_FreeList calls
// freePayload for each nested operation, so nesting of any depth is released recursively. Pointers
// are not cleared here; freePayload zeroes the payload afterwards. A new operation type that owns
// memory needs a case here or in freePayload, otherwise that memory is lost.
void OpItem_FreeLoopPayload(Operation *op)
{
  switch(op->Type) {
  case OPERATION_TEST:
    OpItem_FreeList(op->Case.Test.Operation_True);
    OpItem_FreeList(op->Case.Test.Operation_False);
    break;
  case OPERATION_TIMELOOPTHETA: OpItem_FreeList(op->Case.TimeLoopTheta.Operation); break;
  case OPERATION_TIMELOOPNEWMARK: OpItem_FreeList(op->Case.TimeLoopNewmark.Operation); break;
  case OPERATION_TIMELOOPRUNGEKUTTA:
    List_Delete(op->Case.TimeLoopRungeKutta.ButcherA);
    List_Delete(op->Case.TimeLoopRungeKutta.ButcherB);
    List_Delete(op->Case.TimeLoopRungeKutta.ButcherC);
    break;
  case OPERATION_TIMELOOPADAPTIVE:
    Free(op->Case.TimeLoopAdaptive.Scheme);
    List_Delete(op->Case.TimeLoopAdaptive.Breakpoints);
    freeAdaptiveSystems(op->Case.TimeLoopAdaptive.Systems);
    OpItem_FreeList(op->Case.TimeLoopAdaptive.Operation);
    OpItem_FreeList(op->Case.TimeLoopAdaptive.OperationEnd);
    break;
  case OPERATION_ITERATIVELOOP: OpItem_FreeList(op->Case.IterativeLoop.Operation); break;
  case OPERATION_ITERATIVELOOPN:
    freeLoopNSystems(op->Case.IterativeLoopN.Systems);
    OpItem_FreeList(op->Case.IterativeLoopN.Operation);
    break;
  case OPERATION_ITERATIVETIMEREDUCTION:
    for(int k = 0; k < List_Count(op->Case.IterativeTimeReduction.ChangeOfState); k++) {
      ChangeOfState *c = (ChangeOfState *)List_ElementPtr(op->Case.IterativeTimeReduction.ChangeOfState, k);
      Free(c->InterpreterData1);  // the value arrays the run kept with the entry
      Free(c->InterpreterData2);
    }
    List_Delete(op->Case.IterativeTimeReduction.ChangeOfState);
    OpItem_FreeList(op->Case.IterativeTimeReduction.Operation);
    OpItem_FreeList(op->Case.IterativeTimeReduction.OperationEnd);
    break;
  case OPERATION_ITERATIVELINEARSOLVER:
    Free(op->Case.IterativeLinearSolver.Type);
    List_Delete(op->Case.IterativeLinearSolver.MyFieldTag);
    List_Delete(op->Case.IterativeLinearSolver.NeighborFieldTag);
    OpItem_FreeList(op->Case.IterativeLinearSolver.Operations);
    OpItem_FreeList(op->Case.IterativeLinearSolver.Operations_Mv);
    break;
  // Both variants are filled by OpItem_Generate_MH_Moving through the same payload member, so they
  // share one release.
  case OPERATION_GENERATE_MH_MOVING:
  case OPERATION_GENERATE_MH_MOVING_SEPARATE: OpItem_FreeList(op->Case.Generate_MH_Moving.Operation); break;
  default: break;
  }
}

// --- conditions ----------------------------------------------------------------------------------
void OpItem_If(int expression, int hasElse)
{
  // The else branch was closed last and lies on top of the stack, so it is taken first. With the
  // stack holding [then, else], the reverse order would swap the two branches. Without an else,
  // Operation_False stays null and one list is taken.
  GrowList *otherwise = hasElse ? OpItem_TakeClosed() : nullptr;
  GrowList *then = OpItem_TakeClosed();
  OpItem_Start(OPERATION_TEST);
  Operation *w = OpItem_Working();
  w->Case.Test.ExpressionIndex = expression;
  w->Case.Test.Operation_True = then;
  w->Case.Test.Operation_False = otherwise;
  OpItem_Append();
}

// --- bracket forms of the loops ---------------------------------------------------------------------
void OpItem_TimeLoopTheta(double time0, double timeMax, int dtime, int theta)
{
  // In the bracket form the nested list has been read and closed before this call, and its frame
  // is gone, so the working record below belongs to the list that encloses the loop. The step and
  // theta are expression indices, while the time limits are plain numbers.
  GrowList *ops = OpItem_TakeClosed();
  OpItem_Start(OPERATION_TIMELOOPTHETA);
  Operation *w = OpItem_Working();
  w->Case.TimeLoopTheta.Time0 = time0;
  w->Case.TimeLoopTheta.TimeMax = timeMax;
  w->Case.TimeLoopTheta.DTimeIndex = dtime;
  w->Case.TimeLoopTheta.ThetaIndex = theta;
  w->Case.TimeLoopTheta.Operation = ops;
  OpItem_Append();
}

// Same sequence as the theta loop. Beta and gamma are stored as numbers, and the step as an
// expression index.
void OpItem_TimeLoopNewmark(double time0, double timeMax, int dtime, double beta, double gamma)
{
  GrowList *ops = OpItem_TakeClosed();
  OpItem_Start(OPERATION_TIMELOOPNEWMARK);
  Operation *w = OpItem_Working();
  w->Case.TimeLoopNewmark.Time0 = time0;
  w->Case.TimeLoopNewmark.TimeMax = timeMax;
  w->Case.TimeLoopNewmark.Beta = beta;
  w->Case.TimeLoopNewmark.Gamma = gamma;
  w->Case.TimeLoopNewmark.DTimeIndex = dtime;
  w->Case.TimeLoopNewmark.Operation = ops;
  OpItem_Append();
}

// This loop has no nested list, so it must not call OpItem_TakeClosed, which would remove a list
// waiting for another operation. The payload takes over the three coefficient lists. An unknown
// system is reported and the operation is still appended, with system index -1.
void OpItem_TimeLoopRungeKutta(char *system, double time0, double timeMax, int dtime, GrowList *a,
                                  GrowList *b, GrowList *c)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(OPERATION_TIMELOOPRUNGEKUTTA);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.TimeLoopRungeKutta.Time0 = time0;
  w->Case.TimeLoopRungeKutta.TimeMax = timeMax;
  w->Case.TimeLoopRungeKutta.ButcherA = a;
  w->Case.TimeLoopRungeKutta.ButcherB = b;
  w->Case.TimeLoopRungeKutta.ButcherC = c;
  w->Case.TimeLoopRungeKutta.DTimeIndex = dtime;
  OpItem_Append();
}

// Without hasFlag the flag argument is ignored and 0 is stored. The relaxation index is stored as
// given; the substitution of a constant 1 happens in OpItem_BlockEnd, which this form does not go
// through.
void OpItem_IterativeLoop(double nbrMax, double criterion, int relaxation, int hasFlag, double flag)
{
  GrowList *ops = OpItem_TakeClosed();
  OpItem_Start(OPERATION_ITERATIVELOOP);
  Operation *w = OpItem_Working();
  w->Case.IterativeLoop.Criterion = criterion;
  w->Case.IterativeLoop.NbrMaxIteration = Parser_ToInt(nbrMax);
  w->Case.IterativeLoop.RelaxationFactorIndex = relaxation;
  w->Case.IterativeLoop.Flag = hasFlag ? Parser_ToInt(flag) : 0;
  w->Case.IterativeLoop.Operation = ops;
  OpItem_Append();
}

// The payload takes over the type string and both lists; the deflation argument is stored in
// NeighborFieldTag. One closed list is claimed, for Operations, and Operations_Mv stays null in
// this form.
void OpItem_IterativeLinearSolver(char *type, double tolerance, double maxIter, double restart,
                                     GrowList *fields, GrowList *deflation)
{
  GrowList *ops = OpItem_TakeClosed();
  OpItem_Start(OPERATION_ITERATIVELINEARSOLVER);
  Operation *w = OpItem_Working();
  w->Case.IterativeLinearSolver.Type = type;
  w->Case.IterativeLinearSolver.Tolerance = tolerance;
  w->Case.IterativeLinearSolver.MaxIter = Parser_ToInt(maxIter);
  w->Case.IterativeLinearSolver.Restart = Parser_ToInt(restart);
  w->Case.IterativeLinearSolver.MyFieldTag = fields;
  w->Case.IterativeLinearSolver.NeighborFieldTag = deflation;
  w->Case.IterativeLinearSolver.Operations = ops;
  w->Case.IterativeLinearSolver.Operations_Mv = nullptr;
  OpItem_Append();
}

// The type argument selects the joint or the separate variant, which share this payload. Both
// lookups free their name and return -1 after reporting an unknown one.
void OpItem_Generate_MH_Moving(int type, char *system, char *group, double period, double nbrStep)
{
  GrowList *ops = OpItem_TakeClosed();
  int index = OpItem_SystemIndex(system);
  int groupIndex = OpItem_GroupIndex(group);
  OpItem_Start(type);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.Generate_MH_Moving.GroupIndex = groupIndex;
  w->Case.Generate_MH_Moving.Period = period;
  w->Case.Generate_MH_Moving.NbrStep = Parser_ToInt(nbrStep);
  w->Case.Generate_MH_Moving.Operation = ops;
  OpItem_Append();
}

// --- block forms and the forms with entry lists ---------------------------------------------------
// They write into the working record from their keyword on; their nested lists have working
// records of their own, so the fields read so far stay.
void OpItem_BlockBegin(int type)
{
  // OpItem_Start zeroes the payload, so only defaults other than zero are set below. A theta block
  // that gives just its step and theta therefore runs from time 0 to 1.
  OpItem_Start(type);
  Operation *w = OpItem_Working();
  switch(type) {
  case OPERATION_TIMELOOPTHETA:
    w->Case.TimeLoopTheta.TimeMax = 1.;
    // -1 marks an expression not given yet, because 0 is a valid index. OpItem_BlockEnd tests for
    // it.
    w->Case.TimeLoopTheta.DTimeIndex = w->Case.TimeLoopTheta.ThetaIndex = -1;
    break;
  case OPERATION_TIMELOOPNEWMARK:
    w->Case.TimeLoopNewmark.TimeMax = 1.;
    w->Case.TimeLoopNewmark.Beta = 0.25;
    w->Case.TimeLoopNewmark.Gamma = 0.5;
    w->Case.TimeLoopNewmark.DTimeIndex = -1;
    break;
  case OPERATION_ITERATIVELOOP:
    w->Case.IterativeLoop.Criterion = 0.001;
    w->Case.IterativeLoop.NbrMaxIteration = 20;
    w->Case.IterativeLoop.RelaxationFactorIndex = -1;
    break;
  case OPERATION_ITERATIVETIMEREDUCTION:
    w->Case.IterativeTimeReduction.Criterion = 0.001;
    w->Case.IterativeTimeReduction.DivisionCoefficient = 2.;
    w->Case.IterativeTimeReduction.NbrMaxIteration = 20;
    // OpItem_Start keeps the system of the previous operation in the list. Without this reset, a
    // block lacking a system item would search its quantities in that earlier system.
    w->DefineSystemIndex = -1;
    break;
  default: break;
  }
}

// One numeric item of a block; the field depends on the block's code.
void OpItem_BlockNumber(int item, double value)
{
  // An item that the current block type does not have is ignored without a message: BLOCK_BETA
  // inside a theta loop changes nothing. Counts and flags are truncated to int, and a repeated
  // item overwrites the earlier value.
  Operation *w = OpItem_Working();
  switch(w->Type) {
  case OPERATION_TIMELOOPTHETA:
    if(item == BLOCK_TIME0) w->Case.TimeLoopTheta.Time0 = value;
    if(item == BLOCK_TIMEMAX) w->Case.TimeLoopTheta.TimeMax = value;
    break;
  case OPERATION_TIMELOOPNEWMARK:
    if(item == BLOCK_TIME0) w->Case.TimeLoopNewmark.Time0 = value;
    if(item == BLOCK_TIMEMAX) w->Case.TimeLoopNewmark.TimeMax = value;
    if(item == BLOCK_BETA) w->Case.TimeLoopNewmark.Beta = value;
    if(item == BLOCK_GAMMA) w->Case.TimeLoopNewmark.Gamma = value;
    break;
  case OPERATION_ITERATIVELOOP:
    if(item == BLOCK_NBRMAXITERATION) w->Case.IterativeLoop.NbrMaxIteration = Parser_ToInt(value);
    if(item == BLOCK_CRITERION) w->Case.IterativeLoop.Criterion = value;
    if(item == BLOCK_FLAG) w->Case.IterativeLoop.Flag = Parser_ToInt(value);
    break;
  case OPERATION_ITERATIVETIMEREDUCTION:
    if(item == BLOCK_NBRMAXITERATION) w->Case.IterativeTimeReduction.NbrMaxIteration = Parser_ToInt(value);
    if(item == BLOCK_CRITERION) w->Case.IterativeTimeReduction.Criterion = value;
    if(item == BLOCK_FLAG) w->Case.IterativeTimeReduction.Flag = Parser_ToInt(value);
    if(item == BLOCK_DIVISIONCOEFFICIENT) w->Case.IterativeTimeReduction.DivisionCoefficient = value;
    break;
  default: break;
  }
}

// One expression item of a block (DTime, Theta, RelaxationFactor).
void OpItem_BlockExpression(int item, int expression)
{
  // A pair of block type and item not listed here leaves the record unchanged.
  Operation *w = OpItem_Working();
  if(w->Type == OPERATION_TIMELOOPTHETA && item == BLOCK_DTIME) w->Case.TimeLoopTheta.DTimeIndex = expression;
  if(w->Type == OPERATION_TIMELOOPTHETA && item == BLOCK_THETA) w->Case.TimeLoopTheta.ThetaIndex = expression;
  if(w->Type == OPERATION_TIMELOOPNEWMARK && item == BLOCK_DTIME) w->Case.TimeLoopNewmark.DTimeIndex = expression;
  if(w->Type == OPERATION_ITERATIVELOOP && item == BLOCK_RELAXATIONFACTOR)
    w->Case.IterativeLoop.RelaxationFactorIndex = expression;
}

// The Operation (or OperationEnd) item: the list just closed replaces an earlier one.
void OpItem_BlockList(int end)
{
  // The list leaves the stack before its destination is known, so from here on this function must
  // either store it or free it.
  GrowList *ops = OpItem_TakeClosed();
  Operation *w = OpItem_Working();
  GrowList **slot = nullptr;
  // The end argument matters for the adaptive loop and the time reduction, which have two lists;
  // the other types store into Operation whatever its value.
  switch(w->Type) {
  case OPERATION_TIMELOOPTHETA: slot = &w->Case.TimeLoopTheta.Operation; break;
  case OPERATION_TIMELOOPNEWMARK: slot = &w->Case.TimeLoopNewmark.Operation; break;
  case OPERATION_ITERATIVELOOP: slot = &w->Case.IterativeLoop.Operation; break;
  case OPERATION_ITERATIVELOOPN: slot = &w->Case.IterativeLoopN.Operation; break;
  case OPERATION_TIMELOOPADAPTIVE:
    slot = end ? &w->Case.TimeLoopAdaptive.OperationEnd : &w->Case.TimeLoopAdaptive.Operation;
    break;
  case OPERATION_ITERATIVETIMEREDUCTION:
    slot = end ? &w->Case.IterativeTimeReduction.OperationEnd : &w->Case.IterativeTimeReduction.Operation;
    break;
  default: break;
  }
  // The working operation has no place for a nested list, so the list is released with its
  // payloads.
  if(!slot) {
    OpItem_FreeList(ops);
    return;
  }
  // A repeated item replaces the earlier list, whose nested operations are released too. The slot
  // is null the first time, since the payload started zeroed.
  OpItem_FreeList(*slot);
  *slot = ops;
}

// A block loop without its step or scheme cannot run: the interpreter would evaluate
// expression -1. A missing relaxation factor is the neutral factor 1.
void OpItem_BlockEnd()
{
  // With both DTime and Theta missing, only DTime is reported. The operation is appended in any
  // case, so after an error the list still holds it with index -1.
  Operation *w = OpItem_Working();
  switch(w->Type) {
  case OPERATION_TIMELOOPTHETA:
    if(w->Case.TimeLoopTheta.DTimeIndex < 0)
      Parser_ErrorFormat("Missing DTime in TimeLoopTheta");
    else if(w->Case.TimeLoopTheta.ThetaIndex < 0)
      Parser_ErrorFormat("Missing Theta in TimeLoopTheta");
    break;
  case OPERATION_TIMELOOPNEWMARK:
    if(w->Case.TimeLoopNewmark.DTimeIndex < 0) Parser_ErrorFormat("Missing DTime in TimeLoopNewmark");
    break;
  case OPERATION_ITERATIVELOOP:
    if(w->Case.IterativeLoop.RelaxationFactorIndex < 0)
      w->Case.IterativeLoop.RelaxationFactorIndex = Expression_Constant(1.);
    break;
  default: break;
  }
  OpItem_Append();
}

// --- TimeLoopAdaptive and IterativeLoopN ------------------------------------------------------
void OpItem_AdaptiveSystem(char *system, double relative, double absolute, char *norm)
{
  Operation *w = OpItem_Working();
  // OpItem_SystemIndex is not used here because it frees the name, which the norm message below
  // still needs.
  int index = List_FindIndexLinear(Resolution_CurrentSystems(), system, Cmp_SystemName);
  if(index < 0) Parser_ErrorFormat("Unknown System: %s", system);
  int notFound;
  int code = Kw_CodeOfName(Kw_NormTypes, norm, &notFound);
  // Tested only when the system is known, so one entry gives at most one message.
  if(notFound && index >= 0) {
    Kw_PrintChoices(Kw_NormTypes);
    Parser_ErrorFormat("Unknown error norm type of TimeLoopAdaptive system: %s", system);
  }
  Free(system);
  // The entry is added even after an error, and it takes over the norm string. The system name has
  // been freed by now, and only its index remains.
  TimeLoopAdaptiveSystem s = {index, relative, absolute, code, norm};
  GrowList **l = &w->Case.TimeLoopAdaptive.Systems;
  if(!*l) *l = List_Create(4, 4, sizeof(TimeLoopAdaptiveSystem));
  List_Add(*l, &s);
}

// Fills the record already started for this operation and must not call OpItem_Start, which would
// free the system entries collected so far. Takes over the scheme string and the breakpoint list.
void OpItem_TimeLoopAdaptive(double time0, double timeMax, double dtInit, double dtMin, double dtMax,
                                char *scheme, GrowList *breakpoints)
{
  Operation *w = OpItem_Working();
  w->Case.TimeLoopAdaptive.Time0 = time0;
  w->Case.TimeLoopAdaptive.TimeMax = timeMax;
  w->Case.TimeLoopAdaptive.DTimeInit = dtInit;
  w->Case.TimeLoopAdaptive.DTimeMin = dtMin;
  w->Case.TimeLoopAdaptive.DTimeMax = dtMax;
  w->Case.TimeLoopAdaptive.Scheme = scheme;
  w->Case.TimeLoopAdaptive.Breakpoints = breakpoints;
  // The entries are added to the same working record by OpItem_AdaptiveSystem, so they must have
  // been read before this call.
  if(!List_Count(w->Case.TimeLoopAdaptive.Systems))
    Parser_ErrorFormat("No system tolerances specified for TimeLoopAdaptive");
}

void OpItem_TimeLoopAdaptiveEnd()
{
  // OperationEnd is written after Operation, so its list is on top of the stack and must be
  // claimed first. Swapping these two calls would exchange the lists.
  OpItem_BlockList(1);
  OpItem_BlockList(0);
  OpItem_Append();
}

// Works like OpItem_AdaptiveSystem with one more keyword, the object the norm applies to. Problems
// are reported in the order system, object, norm, and only the first one found, so an entry with a
// bad object and a bad norm gives the object message. The entry keeps both strings and is added in
// all cases.
void OpItem_LoopNSystem(char *system, double relative, double absolute, char *object, char *norm)
{
  Operation *w = OpItem_Working();
  int index = List_FindIndexLinear(Resolution_CurrentSystems(), system, Cmp_SystemName);
  if(index < 0) Parser_ErrorFormat("Unknown System: %s", system);
  int notFound1, notFound2;
  int objectCode = Kw_CodeOfName(Kw_LoopCriteria, object, &notFound1);
  int normCode = Kw_CodeOfName(Kw_NormTypes, norm, &notFound2);
  if(index >= 0 && notFound1) {
    Kw_PrintChoices(Kw_LoopCriteria);
    Parser_ErrorFormat("Unknown object for error norm of IterativeLoop system: %s", system);
  }
  else if(index >= 0 && notFound2) {
    Kw_PrintChoices(Kw_NormTypes);
    Parser_ErrorFormat("Unknown error norm type of IterativeLoop system: %s", system);
  }
  Free(system);
  IterativeLoopNSystem s = {index, relative, absolute, normCode, norm, objectCode, object};
  GrowList **l = &w->Case.IterativeLoopN.Systems;
  if(!*l) *l = List_Create(4, 4, sizeof(IterativeLoopNSystem));
  List_Add(*l, &s);
}

// As in the adaptive loop, the system entries must already be in the working record, and
// OpItem_Start must not run again.
void OpItem_IterativeLoopN(double nbrMax, int relaxation)
{
  Operation *w = OpItem_Working();
  w->Case.IterativeLoopN.NbrMaxIteration = Parser_ToInt(nbrMax);
  w->Case.IterativeLoopN.RelaxationFactorIndex = relaxation;
  if(!List_Count(w->Case.IterativeLoopN.Systems))
    Parser_ErrorFormat("No system tolerances specified for IterativeLoopN");
}

void OpItem_IterativeLoopNEnd()
{
  // This loop has a single nested list, so the argument has no effect on where it goes.
  OpItem_BlockList(0);
  OpItem_Append();
}

// --- IterativeTimeReduction -------------------------------------------------------------------------
void OpItem_BlockSystem(char *system)
{
  // Must run before ChangeOfState_Quantity, which searches the formulations of the system stored
  // here.
  int index = OpItem_SystemIndex(system);
  OpItem_Working()->DefineSystemIndex = index;
}

void ChangeOfState_Begin()
{
  // Zeroing also clears InterpreterData1 and InterpreterData2, which OpItem_FreeLoopPayload later
  // frees for each stored entry; leftover values there would be freed as if they were owned.
  changeOfState = ChangeOfState{};
  changeOfState.Type = 1;
  changeOfState.QuantityIndex = changeOfState.InIndex = changeOfState.FormulationIndex = -1;
  changeOfState.Criterion = 0.01;
  // -1 means not given. ChangeOfState_Function relies on it to tell the first expression from the
  // second.
  changeOfState.ExpressionIndex = changeOfState.ExpressionIndex2 = changeOfState.FlagIndex = -1;
}

void ChangeOfState_Type(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_ChangeOfState, name, &notFound);
  // An unknown name keeps the type set before, which is 1 after ChangeOfState_Begin.
  if(notFound) {
    Kw_PrintChoices(Kw_ChangeOfState);
    Parser_ErrorFormat("Unknown type of ChangeOfState: %s", name);
  }
  else
    changeOfState.Type = code;
  Free(name);
}

// The quantity is searched in the formulations of the block's system, in their order.
void ChangeOfState_Quantity(char *name)
{
  Operation *w = OpItem_Working();
  GrowList *systems = Resolution_CurrentSystems();
  // The index is -1 when the block named no system or an unknown one, so the range is checked
  // before the element is fetched.
  if(w->DefineSystemIndex < 0 || w->DefineSystemIndex >= List_Count(systems)) {
    Parser_ErrorFormat("System undefined for Quantity: %s", name);
    Free(name);
    return;
  }
  ResolutionSystem *s = (ResolutionSystem *)List_ElementPtr(systems, w->DefineSystemIndex);
  for(int k = 0; k < List_Count(s->Formulations); k++) {
    int f = *(int *)List_ElementPtr(s->Formulations, k);
    // Indices outside the formulation list are skipped, and the search goes on with the next
    // formulation.
    if(f < 0 || f >= List_Count(Problem_S.Formulation)) continue;
    GrowList *quantities = ((Formulation *)List_ElementPtr(Problem_S.Formulation, f))->DefineQuantity;
    int q = List_FindIndexLinear(quantities, name, Cmp_QuantityName);
    if(q >= 0) {
      // Both indices are stored because the quantity index is a position within that one
      // formulation's list. If formulations 2 and 5 are listed in this order and both define the
      // name, 2 is taken.
      changeOfState.FormulationIndex = f;
      changeOfState.QuantityIndex = q;
      Free(name);
      return;
    }
  }
  Parser_ErrorFormat("Unknown discrete Quantity: %s", name);
  Free(name);
}

void ChangeOfState_In(int group) { changeOfState.InIndex = Group_Number(group, "OP_In"); }

void ChangeOfState_Criterion(double value) { changeOfState.Criterion = value; }

// The first call fills ExpressionIndex and later ones ExpressionIndex2. Calls with 7, 9 and 11
// leave 7 and 11, since the third overwrites the second.
void ChangeOfState_Function(int expression)
{
  if(changeOfState.ExpressionIndex < 0)
    changeOfState.ExpressionIndex = expression;
  else
    changeOfState.ExpressionIndex2 = expression;
}

// The flag is the name of an existing expression, looked up at this point, so that expression must
// already be defined. An unknown name leaves FlagIndex unchanged.
void ChangeOfState_Flag(char *name)
{
  int i = List_FindIndexLinear(Problem_S.Expression, name, Cmp_ExpressionName);
  if(i < 0)
    Parser_ErrorFormat("Unknown name of expression for Flag: %s", name);
  else
    changeOfState.FlagIndex = i;
  Free(name);
}

void ChangeOfState_End()
{
  Operation *w = OpItem_Working();
  GrowList **l = &w->Case.IterativeTimeReduction.ChangeOfState;
  // Leaves the payload of any other operation type untouched; the entry is then dropped.
  if(w->Type != OPERATION_ITERATIVETIMEREDUCTION) return;
  if(!*l) *l = List_Create(3, 3, sizeof(ChangeOfState));
  // The row is a copy. The static record owns no memory while reading, so it needs no release, and
  // the next ChangeOfState_Begin overwrites it.
  List_Add(*l, &changeOfState);
}

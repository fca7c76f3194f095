// geometry/BF_Services.cpp: the registered evaluator services of the basis functions and the
// expression factor of region and group functions.
// State:   three process-wide hooks, written at start-up by the scalar build (and by tests),
//          read by every call.
// Errors:  Msg_Error "%s is not yet available" for a service that was not registered; the
//          evaluator's own messages otherwise.
#include "BF_Services.h"
#include "assembly/Value.h"
#include "common/Message.h"

static BF_ExpressionEvaluator expressionHook = nullptr;
static BF_DofCollector collectHook = nullptr;
static BF_QuantityInterpolator interpolateHook = nullptr;

void BF_SetExpressionEvaluator(BF_ExpressionEvaluator Function) { expressionHook = Function; }

void BF_SetGlobalQuantityServices(BF_DofCollector Collect, BF_QuantityInterpolator Interpolate)
{
  collectHook = Collect;
  interpolateHook = Interpolate;
}

static void zeroScalar(Value *V)
{
  V->Type = SCALAR;
  for(int i = 0; i < NBR_MAX_HARMONIC * MAX_DIM; i++) V->Val[i] = 0.;
}

void BF_CallExpression(int Index, double u, double v, double w, Value *V)
{
  if(!expressionHook) {
    Msg_Error("%s is not yet available", "Cal_ExpressionAtPointByIndex");
    zeroScalar(V);
    return;
  }
  expressionHook(Index, nullptr, u, v, w, V);
}

int BF_CallCollect(Element *Element, FunctionSpace *FunctionSpace, QuantityOnElement *Q,
                   GrowList *ChosenList)
{
  if(!collectHook) {
    Msg_Error("%s is not yet available", "Get_CollectElementDofs");
    return -1;
  }
  return collectHook(Element, FunctionSpace, Q, ChosenList);
}

void BF_CallInterpolate(Element *Element, QuantityOnElement *Q, int TypeOperator, double u,
                        double v, double w, Value *V)
{
  if(!interpolateHook) {
    Msg_Error("%s is not yet available", "Pos_FemInterpolation");
    zeroScalar(V);
    return;
  }
  interpolateHook(Element, Q, TypeOperator, u, v, w, V);
}

void BF_ExpressionFactor(int Index, int NbrComponents, double *s)
{
  Value factor;
  const int errors = Msg.errorCount;
  BF_CallExpression(Index, 0., 0., 0., &factor);
  if(Msg.errorCount != errors) return;  // reported; keep the unit value
  for(int k = 0; k < NbrComponents; k++) s[k] *= factor.Val[0];
}

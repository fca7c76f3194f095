// assembly/ValueCompare.cpp: comparison, logic and unary operators on values.
// Reads:   Current.NbrHar.  Writes: the result value (R may be V1).
// Errors:  Msg_Error "Comparison of non scalar quantities: %s < %s" and the other operator
//          texts; R is then not written.
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Message.h"
#include <cmath>

// setBoolean: the Scalar 1 or 0, the other live harmonic 0.
static void setBoolean(Value *R, int b) { Cal_SetRealScalar(R, b ? 1. : 0.); }

enum { LESS, GREATER, LESS_EQUAL, GREATER_EQUAL, APPROX_EQUAL, AND, OR };
static const char *const OperatorText[] = {"<", ">", "<=", ">=", "~=", "&&", "||"};

static void compareScalars(Value *V1, Value *V2, Value *R, int op)
{
  if(V1->Type != SCALAR || V2->Type != SCALAR) {
    const char *a = Cal_TypeName(V1->Type), *b = Cal_TypeName(V2->Type);
    if(op == AND) Msg_Error("And of non scalar quantities: %s && %s", a, b);
    else if(op == OR) Msg_Error("Or of non scalar quantities: %s || %s", a, b);
    else Msg_Error("Comparison of non scalar quantities: %s %s %s", a, OperatorText[op], b);
    return;
  }
  double a = V1->Val[0], b = V2->Val[0];  // real parts of harmonic 0; NaN compares false
  int r = 0;
  switch(op) {
  case LESS: r = a < b; break;
  case GREATER: r = a > b; break;
  case LESS_EQUAL: r = a <= b; break;
  case GREATER_EQUAL: r = a >= b; break;
  case APPROX_EQUAL: r = fabs(a - b) < 1e-10; break;
  case AND: r = a != 0. && b != 0.; break;  // NaN counts as true
  default: r = a != 0. || b != 0.; break;
  }
  setBoolean(R, r);
}

void Cal_LessValue(Value *V1, Value *V2, Value *R) { compareScalars(V1, V2, R, LESS); }
void Cal_GreaterValue(Value *V1, Value *V2, Value *R) { compareScalars(V1, V2, R, GREATER); }
void Cal_LessOrEqualValue(Value *V1, Value *V2, Value *R) { compareScalars(V1, V2, R, LESS_EQUAL); }
void Cal_GreaterOrEqualValue(Value *V1, Value *V2, Value *R) { compareScalars(V1, V2, R, GREATER_EQUAL); }
void Cal_ApproxEqualValue(Value *V1, Value *V2, Value *R) { compareScalars(V1, V2, R, APPROX_EQUAL); }
void Cal_AndValue(Value *V1, Value *V2, Value *R) { compareScalars(V1, V2, R, AND); }
void Cal_OrValue(Value *V1, Value *V2, Value *R) { compareScalars(V1, V2, R, OR); }

// equal: 1 when every component of every live harmonic is equal (NaN is unequal), -1 when
// the types differ (message reported with the operator text).
static int equal(Value *V1, Value *V2, const char *op)
{
  int n = Cal_NbrComponents(V1->Type);
  if(V1->Type != V2->Type || !n) {
    Msg_Error("Comparison of different quantities: %s %s %s", Cal_TypeName(V1->Type), op,
              Cal_TypeName(V2->Type));
    return -1;
  }
  for(int h = 0; h < Cal_NbrHar(); h++)
    for(int k = 0; k < n; k++)
      if(!(V1->Val[MAX_DIM * h + k] == V2->Val[MAX_DIM * h + k])) return 0;
  return 1;
}

void Cal_EqualValue(Value *V1, Value *V2, Value *R)
{
  int e = equal(V1, V2, "==");
  if(e >= 0) setBoolean(R, e);
}

void Cal_NotEqualValue(Value *V1, Value *V2, Value *R)
{
  int e = equal(V1, V2, "!=");
  if(e >= 0) setBoolean(R, !e);
}

void Cal_NegValue(Value *V1, Value *R)
{
  int n = Cal_NbrComponents(V1->Type);
  if(!n) {
    Msg_Error("Wrong argument type for Operator (-)");
    return;
  }
  for(int h = 0; h < Cal_NbrHar(); h++)
    for(int k = 0; k < n; k++) R->Val[MAX_DIM * h + k] = -V1->Val[MAX_DIM * h + k];
  R->Type = V1->Type;
}

void Cal_NotValue(Value *V1, Value *R)
{
  if(V1->Type != SCALAR) {
    Msg_Error("Negation of non scalar quantity: ! %s", Cal_TypeName(V1->Type));
    return;
  }
  setBoolean(R, V1->Val[0] == 0.);
}

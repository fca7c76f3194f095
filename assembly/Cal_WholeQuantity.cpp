// assembly/Cal_WholeQuantity.cpp: the evaluation of one WholeQuantity term list on a stack of
// 40 values, with the per-Dof form (one value per basis function for a coefficient that holds
// Dof{}) and per-Dof planes (values that differ per Dof, such as solid angles).
// Reads:   Current (point, element, harmonics), Problem_S.Expression through the named
//          expressions.  Writes: Current fields only for the time of one term (restored).
// Errors:  Msg_Error "Stack size exceeded (%d)", "Unknown type of WholeQuantity (%d)",
//          "Explicit Dof{} evaluation out of context", "Explicit (x,y,z,time) evaluation not
//          implemented", "Trace must act on discrete quantity (and not in post-processing)",
//          "MHTransform can only be used in complex (multi-harmonic) calculations", "Per-Dof
//          value with more than %d Dofs (%d)", "MHJacNL can only be used in the coefficient
//          of a JacNL term"; the evaluation stops, the state is restored.
#include "Cal_WholeQuantity.h"
#include "DofData.h"
#include "EvaluationState.h"
#include "TracePoint.h"
#include "ValueOperations.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
#include "language/ProblemRows.h"

#include <cstdio>

// The term kind of an expression evaluated at another point; the parser writes the code.
enum { WQ_ATPOINT = 30 };

namespace {

// The call's inputs that every term reads.
struct Context {
  Element *Elem;
  QuantityOnElement *Q0;
  double u, v, w;
  int DofIndex;        // term index of Dof{}, -1 for none
  int NbrValues;       // per-Dof values (DofIndex >= 0)
  Value *Values;
  int NbrArguments;    // arguments of the enclosing expression
  Value *Arguments;
};

// One evaluation frame; plane 0 is the ordinary stack.
struct Frame {
  Value Stack[WQ_MAX_DOF_PLANES][WQ_STACK_SIZE];
  char PerDof[WQ_STACK_SIZE];
  int NbrPlanes;       // Dofs held by the per-Dof planes
  int DofPosition;     // stack index standing for the caller's per-Dof values, -1 for none
};

} // namespace

void Cal_ZeroScalar(Value *V)
{
  V->Type = SCALAR;
  for(double &d : V->Val) d = 0.;
}

static void pushScalar(Frame &F, int m, double d)
{
  Value *V = &F.Stack[0][m];
  Cal_ZeroScalar(V);
  V->Val[0] = d;
  F.PerDof[m] = 0;
}

// planesCover: whether the per-Dof planes hold the n entries an operation on the Dof position
// with a per-Dof operand reads; refused (error) above the planes of the frame.
static int planesCover(const Frame &F, int n)
{
  if(n > WQ_MAX_DOF_PLANES || n > F.NbrPlanes) {
    Msg_Error("Per-Dof value with more than %d Dofs (%d)",
              F.NbrPlanes < WQ_MAX_DOF_PLANES ? F.NbrPlanes : WQ_MAX_DOF_PLANES, n);
    return 0;
  }
  return 1;
}

static int binaryOperator(Frame &F, Context &c, int m, BinaryValueOperation op)
{
  int a = m - 2, b = m - 1;
  Value r;
  if(F.DofPosition == a) {
    if(F.PerDof[b] && !planesCover(F, c.NbrValues)) return -1;
    for(int i = 0; i < c.NbrValues; i++)
      op(&c.Values[i], F.PerDof[b] ? &F.Stack[i][b] : &F.Stack[0][b], &c.Values[i]);
  }
  else if(F.DofPosition == b) {
    if(F.PerDof[a] && !planesCover(F, c.NbrValues)) return -1;
    for(int i = 0; i < c.NbrValues; i++) {
      op(F.PerDof[a] ? &F.Stack[i][a] : &F.Stack[0][a], &c.Values[i], &r);
      c.Values[i] = r;
    }
    F.DofPosition = a;
  }
  else if(!F.PerDof[a] && !F.PerDof[b])
    op(&F.Stack[0][a], &F.Stack[0][b], &F.Stack[0][a]);
  else {
    for(int i = 0; i < F.NbrPlanes; i++)
      op(F.PerDof[a] ? &F.Stack[i][a] : &F.Stack[0][a], F.PerDof[b] ? &F.Stack[i][b] : &F.Stack[0][b],
         &F.Stack[i][a]);
    F.PerDof[a] = 1;
  }
  return 0;
}

static void unaryOperator(Frame &F, Context &c, int top, UnaryValueOperation op)
{
  if(F.DofPosition == top)
    for(int i = 0; i < c.NbrValues; i++) op(&c.Values[i], &c.Values[i]);
  else if(F.PerDof[top])
    for(int i = 0; i < F.NbrPlanes; i++) op(&F.Stack[i][top], &F.Stack[i][top]);
  else
    op(&F.Stack[0][top], &F.Stack[0][top]);
}

// builtinFunction: the call on Stack[m .. m+n-1], result into Stack[m]. When one argument is
// the Dof position, each basis function gets its own argument array: its Dof{} value in that
// slot and the other arguments as they stand (their plane i when per-Dof).
static int __attribute__((noinline)) builtinFunction(Frame &F, Context &c, int m, BuiltinFunctionCall *call)
{
  int n = call->NbrArguments;
  Value A[WQ_STACK_SIZE], r;
  int dofSlot = (F.DofPosition >= m && F.DofPosition < m + n) ? F.DofPosition - m : -1;
  int perDof = 0;
  for(int j = 0; j < n; j++) perDof |= F.PerDof[m + j];
  if(dofSlot >= 0) {
    if(perDof && !planesCover(F, c.NbrValues)) return -1;
    int savedEntity = Current.NumEntity;
    for(int i = 0; i < c.NbrValues; i++) {
      for(int j = 0; j < n; j++)
        A[j] = (j == dofSlot) ? c.Values[i] : F.Stack[F.PerDof[m + j] ? i : 0][m + j];
      if(i < NBR_MAX_BASISFUNCTIONS) Current.NumEntity = Current.EntityOfBasisFunction[i];
      call->Fct(call, A, &r);
      c.Values[i] = r;
    }
    Current.NumEntity = savedEntity;
    F.DofPosition = m;
    F.PerDof[m] = 0;
  }
  else if(perDof) {
    for(int i = 0; i < F.NbrPlanes; i++) {
      for(int j = 0; j < n; j++) A[j] = F.Stack[F.PerDof[m + j] ? i : 0][m + j];
      call->Fct(call, A, &r);
      F.Stack[i][m] = r;
    }
    F.PerDof[m] = 1;
  }
  else {
    call->Fct(call, &F.Stack[0][m], &F.Stack[0][m]);
    F.PerDof[m] = 0;
  }
  return 0;
}

// builtinOnArguments: the call on the enclosing expression's arguments (missing ones are zero).
// Kept out of the main loop so that nested evaluations do not carry its array.
static void __attribute__((noinline)) builtinOnArguments(Context &c, BuiltinFunctionCall *call, Value *Result)
{
  Value A[WQ_STACK_SIZE];
  int k = 0;
  for(; k < c.NbrArguments && k < WQ_STACK_SIZE; k++) A[k] = c.Arguments[k];
  for(; k < call->NbrArguments && k < WQ_STACK_SIZE; k++) Cal_ZeroScalar(&A[k]);
  call->Fct(call, A, Result);
}

// nested: a nested list evaluated at the same element and point with the enclosing arguments
// (its own frame; no Dof{} inside).
static int nested(Context &c, GrowList *list, Value *Result)
{
  return Cal_WholeQuantityInto(c.Elem, c.Q0, list, c.u, c.v, c.w, c.NbrArguments, c.Arguments, Result);
}

static int explicitQuantity(Frame &F, Context &c, int t, int &m, const WholeQuantity *q)
{
  if(t == c.DofIndex && TreatmentStatus != STATUS_POS) {
    Msg_Error("Explicit Dof{} evaluation out of context");
    return -1;
  }
  int E = q->Case.OperatorAndQuantity.NbrArguments;
  QuantityOnElement *Q = Cal_QuantityStorage(c.Q0, q->Case.OperatorAndQuantity.Index);
  int type = q->Case.OperatorAndQuantity.TypeQuantity, op = q->Case.OperatorAndQuantity.TypeOperator;
  if(E == 1) {
    int k = (int)F.Stack[0][m - 1].Val[0];
    int rc = Cal_ExplicitTimeStepQuantity(c.Elem, c.Q0, Q, type, op, k, &F.Stack[0][m - 1]);
    F.PerDof[m - 1] = 0;
    return rc;
  }
  if(E < 2 || E > 4) {
    Msg_Error("Explicit (x,y,z,time) evaluation not implemented");
    return -1;
  }
  double x, y, z;
  int option = -1, first;
  if(E == 2) {
    first = m - 2;
    const Value &P = F.Stack[0][m - 2];
    x = P.Val[0], y = P.Val[1], z = P.Val[2];
    option = (int)F.Stack[0][m - 1].Val[0];
  }
  else {
    first = m - E;
    x = F.Stack[0][first].Val[0], y = F.Stack[0][first + 1].Val[0], z = F.Stack[0][first + 2].Val[0];
    if(E == 4) option = (int)F.Stack[0][m - 1].Val[0];
  }
  double sx = Current.x, sy = Current.y, sz = Current.z;
  Element *savedElement = Current.Element;
  int savedRegion = Current.Region;
  Current.x = x, Current.y = y, Current.z = z;
  Pos_FemInterpolation(c.Elem, c.Q0, Q, type, op, option, 1, &F.Stack[0][first]);
  Current.x = sx, Current.y = sy, Current.z = sz;
  Current.Element = savedElement, Current.Region = savedRegion;
  F.PerDof[first] = 0;
  m = first + 1;
  return 0;
}

static int castTerm(Frame &F, Context &c, int m, const WholeQuantity *q)
{
  DofData *savedDofData = Current.DofData;
  int savedNbrHar = Current.NbrHar;
  if(q->Case.Cast.CastType == 0) {
    DofData *D = Get_DofDataOfFunctionSpace(q->Case.Cast.FunctionSpaceIndex);
    if(!D) return -1;
    Current.DofData = D;
    Current.NbrHar = D->NbrHar;
  }
  else
    Current.NbrHar = q->Case.Cast.CastType;
  int used = Current.NbrHar;
  int rc = nested(c, q->Case.Cast.WholeQuantity, &F.Stack[0][m]);
  // Clears harmonics used .. savedNbrHar-1 (it reads the harmonic count of the state).
  if(savedNbrHar > used) Cal_SetZeroHarmonicValue(&F.Stack[0][m], savedNbrHar);
  Current.DofData = savedDofData;
  Current.NbrHar = savedNbrHar;
  F.PerDof[m] = 0;
  return rc;
}

// traceTerm: the nested list on the trace element of Element, which is the current element at
// (ut, vt, wt) for its time: a quantity inside is interpolated on the trace element there.
static int traceTerm(Frame &F, Context &c, int &m, const WholeQuantity *q)
{
  Element *T = c.Elem ? c.Elem->ElementTrace : nullptr;
  if(!T) {
    Msg_Error("Trace must act on discrete quantity (and not in post-processing)");
    return -1;
  }
  int p = q->Case.Trace.DofTermPosition;
  if(p < 0) {  // the point of (u, v, w) on the element, inverted on the trace element
    Get_ShapeFunctionsAtPoint(c.Elem, c.u, c.v, c.w);
    if(Cal_TraceElementAtPoint(c.Elem, c.Elem->JacobianCase) < 0) return -1;
  }
  int savedRegion = Current.Region, rc = 0;
  Element *savedElement = Current.Element;
  double su = Current.u, sv = Current.v, sw = Current.w;
  Current.Region = T->Region;
  Current.Element = T;
  Current.u = Current.ut, Current.v = Current.vt, Current.w = Current.wt;
  if(p < 0) {
    rc = Cal_WholeQuantityInto(T, c.Q0, q->Case.Trace.WholeQuantity, Current.ut, Current.vt,
                               Current.wt, c.NbrArguments, c.Arguments, &F.Stack[0][m]);
    F.PerDof[m] = 0;
  }
  else {  // the Galerkin term put the trace element at the point
    Cal_WholeQuantity(T, c.Q0, q->Case.Trace.WholeQuantity, Current.ut, Current.vt, Current.wt, p,
                      c.NbrValues, c.Values);
    F.DofPosition = m;
    F.PerDof[m] = 0;
  }
  m++;
  Current.u = su, Current.v = sv, Current.w = sw;
  Current.Element = savedElement;
  Current.Region = savedRegion;
  return rc;
}

static void showValue(Frame &F, Context &c, int top, int n)
{
  if(F.DofPosition == top)
    for(int i = 0; i < c.NbrValues; i++) {
      fprintf(stderr, "##%d Dof %d ", n, i + 1);
      Show_Value(&c.Values[i]);
    }
  else {
    fprintf(stderr, "##%d ", n);
    Show_Value(&F.Stack[0][top]);
  }
}

static int atPoint(Frame &F, Context &c, int top, const WholeQuantity *q)
{
  double sx = Current.x, sy = Current.y, sz = Current.z;
  Current.x = F.Stack[0][top].Val[0];
  Current.y = F.Stack[0][top].Val[1];
  Current.z = F.Stack[0][top].Val[2];
  int rc = nested(c, q->Case.WholeQuantity, &F.Stack[0][top]);
  Current.x = sx, Current.y = sy, Current.z = sz;
  F.PerDof[top] = 0;
  return rc;
}

// quantityTerm: the quantity interpolated at the point; Element and Region restored.
static void quantityTerm(Frame &F, Context &c, int m, const WholeQuantity *q)
{
  Element *savedElement = Current.Element;
  int savedRegion = Current.Region;
  Pos_FemInterpolation(c.Elem, c.Q0, Cal_QuantityStorage(c.Q0, q->Case.OperatorAndQuantity.Index),
                       q->Case.OperatorAndQuantity.TypeQuantity, q->Case.OperatorAndQuantity.TypeOperator,
                       -1, 0, &F.Stack[0][m]);
  Current.Element = savedElement, Current.Region = savedRegion;
  F.PerDof[m] = 0;
}

// evaluate: the main loop; Result receives Stack[0] when there is no Dof{}.
static int evaluate(Context &c, GrowList *list, Value *Result)
{
  Frame F;
  F.NbrPlanes = 0;
  F.DofPosition = -1;
  int m = 0, rc = 0;
  int n = list ? List_Count(list) : 0;
  const WholeQuantity *terms = n ? (const WholeQuantity *)List_ElementPtr(list, 0) : nullptr;
  for(int t = 0; t < n && rc == 0; t++) {
    if(m >= WQ_STACK_SIZE) {
      Msg_Error("Stack size exceeded (%d)", WQ_STACK_SIZE);
      rc = -1;
      break;
    }
    const WholeQuantity *q = &terms[t];
    switch(q->Type) {
    case WQ_QUANTITY:
      if(t == c.DofIndex) F.DofPosition = m, F.PerDof[m] = 0;
      else quantityTerm(F, c, m, q);
      m++;
      break;
    case WQ_QUANTITYEVAL: rc = explicitQuantity(F, c, t, m, q); break;
    case WQ_BINARYOPERATOR: rc = binaryOperator(F, c, m, q->Case.Operator.Function); m--; break;
    case WQ_UNARYOPERATOR: unaryOperator(F, c, m - 1, q->Case.UnaryOperator.Function); break;
    case WQ_EXPRESSION:
      m -= q->Case.Expression.NbrArguments;
      Cal_ExpressionAtPointByIndexN(q->Case.Expression.Index, c.Q0, c.u, c.v, c.w, q->Case.Expression.NbrArguments,
                                    &F.Stack[0][m]);
      F.PerDof[m] = 0;
      m++;
      break;
    case WQ_BUILTIN:
      m -= q->Case.Function.NbrArguments;
      rc = builtinFunction(F, c, m, (BuiltinFunctionCall *)&q->Case.Function);
      m++;
      break;
    case WQ_BUILTINFORWARD:
      builtinOnArguments(c, (BuiltinFunctionCall *)&q->Case.Function, &F.Stack[0][m]);
      F.PerDof[m++] = 0;
      break;
    case WQ_CONSTANT: pushScalar(F, m++, q->Case.Constant); break;
    case WQ_CURRENTVALUE: pushScalar(F, m++, *q->Case.CurrentValue); break;
    case WQ_ORDER:
      pushScalar(F, m, Get_MaxOrderOfQuantity(c.Elem, Cal_QuantityStorage(c.Q0, q->Case.SolidAngle.Index)));
      m++;
      break;
    case WQ_ARGUMENT:
      if(q->Case.Index < 1 || q->Case.Index > c.NbrArguments) Cal_ZeroScalar(&F.Stack[0][m]);
      else F.Stack[0][m] = c.Arguments[q->Case.Index - 1];
      F.PerDof[m++] = 0;
      break;
    case WQ_TIMEDERIVATIVE:
      if(m + 2 > WQ_STACK_SIZE) {  // the scheme evaluates into the slot above the result
        Msg_Error("Stack size exceeded (%d)", WQ_STACK_SIZE);
        rc = -1;
        break;
      }
      rc = Cal_TimeDerivativeInto(c.Elem, c.Q0, q->Case.WholeQuantity, c.u, c.v, c.w, c.NbrArguments,
                                  c.Arguments, &F.Stack[0][m]);
      F.PerDof[m++] = 0;
      break;
    case WQ_CAST: rc = castTerm(F, c, m, q); m++; break;
    case WQ_TEST: {
      const Value &cond = F.Stack[0][m - 1];
      GrowList *branch = (cond.Val[0] == 0.) ? q->Case.Test.WholeQuantity_False : q->Case.Test.WholeQuantity_True;
      rc = nested(c, branch, &F.Stack[0][m - 1]);
      F.PerDof[m - 1] = 0;
      break;
    }
    case WQ_SAVEVALUE:
      if(q->Case.Index < 0 || q->Case.Index >= NBR_REGISTERS) {
        Msg_Error("Register Size Exceeded (%d)", NBR_REGISTERS);
        rc = -1;
      }
      else Cal_StoreInRegister(&F.Stack[0][m - 1], q->Case.Index);
      break;
    case WQ_VALUESAVED:
      if(q->Case.Index < 0 || q->Case.Index >= NBR_REGISTERS) {
        Msg_Error("Register size exceeded (%d)", NBR_REGISTERS);
        rc = -1;
      }
      else Cal_ReadRegister(q->Case.Index, &F.Stack[0][m]), F.PerDof[m++] = 0;
      break;
    case WQ_SOLIDANGLE: {
      int nbr = Cal_SolidAngle(0, c.Elem, Cal_QuantityStorage(c.Q0, q->Case.SolidAngle.Index), m, F.Stack);
      if(nbr < 0) { rc = -1; break; }
      F.NbrPlanes = nbr;
      F.PerDof[m++] = 1;
      break;
    }
    case WQ_TRACE: rc = traceTerm(F, c, m, q); break;
    case WQ_SHOWVALUE: showValue(F, c, m - 1, q->Case.Index); break;
    case WQ_ATANTERIORTIMESTEP:
      rc = Cal_PastValueInto(c.Elem, c.Q0, q->Case.AtAnteriorTimeStep.WholeQuantity, c.u, c.v, c.w,
                             q->Case.AtAnteriorTimeStep.TimeStep, c.NbrArguments, c.Arguments, &F.Stack[0][m]);
      F.PerDof[m++] = 0;
      break;
    case WQ_ATPOINT: rc = atPoint(F, c, m - 1, q); break;
    case WQ_MHTRANSFORM:
      if(Current.NbrHar == 1) {
        Msg_Error("MHTransform can only be used in complex (multi-harmonic) calculations");
        break;
      }
      rc = nested(c, q->Case.MHTransform.WholeQuantity, &F.Stack[0][m]);
      if(rc == 0)
        MH_EvaluateAtTimeSamples(c.Elem, c.Q0, c.u, c.v, c.w, &F.Stack[0][m], q->Case.MHTransform.Index,
                                 q->Case.MHTransform.NbrPoints);
      F.PerDof[m++] = 0;
      break;
    case WQ_MHJACNL:  // read by the harmonic-balance Jacobian of its term, never evaluated
      Msg_Error("MHJacNL can only be used in the coefficient of a JacNL term");
      rc = -1;
      break;
    default:
      Msg_Error("Unknown type of WholeQuantity (%d)", q->Type);
      rc = -1;
    }
  }
  if(Result) {
    if(rc == 0 && m > 0) *Result = F.Stack[0][0];
    else Cal_ZeroScalar(Result);
  }
  return rc;
}

int Cal_WholeQuantityInto(Element *Element, QuantityOnElement *QuantityStorage0, GrowList *WholeQuantity,
                          double u, double v, double w, int NbrArguments, Value *Arguments, Value *Result)
{
  Context c = {Element, QuantityStorage0, u, v, w, -1, 0, nullptr, NbrArguments, Arguments};
  return evaluate(c, WholeQuantity, Result);
}

void Cal_WholeQuantity(Element *Element, QuantityOnElement *QuantityStorage0, GrowList *WholeQuantity,
                       double u, double v, double w, int DofIndex, int NbrArguments, Value *Values)
{
  if(DofIndex < 0) {
    Value r;
    Context c = {Element, QuantityStorage0, u, v, w, -1, 0, nullptr, NbrArguments, Values};
    evaluate(c, WholeQuantity, &r);
    Values[0] = r;
    return;
  }
  Context c = {Element, QuantityStorage0, u, v, w, DofIndex, NbrArguments, Values, 0, nullptr};
  evaluate(c, WholeQuantity, nullptr);
}

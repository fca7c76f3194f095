// assembly/IntegralQuantity.cpp: integral quantities: a kernel expression times the basis
// functions of the kernel's Dof{} quantity, integrated over each source element of the
// quantity's support, by the source's numerical rule or through the kernel's closed-form
// element integral; and the value of such a quantity at a point (sum over the sources of Dof
// value x integral).
// Reads:   Problem_S (integration and Jacobian methods, groups, expressions), the current
//          mesh through the source walk, Current (point, harmonics), the Dofs' DofData.
// Writes:  Current.xs .. ws, ElementSource, Element and Region for the time of a call
//          (restored); the source element's shape functions and Jacobian; the storage that
//          receives the source Dofs (emptied after a walk at a point).
// Errors:  see IntegralQuantity.h; a failing source stops the walk.
#include "IntegralQuantity.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormRules.h"
#include "assembly/FormulationTreatment.h"
#include "assembly/GalerkinTerm.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"
#include "geometry/SourceTrace.h"
#include "language/KeywordTables.h"
#include "language/ProblemStructure.h"
#include "Numeric/GreenFunctionTable.h"

#include <cmath>
#include <cstring>

enum { NO_ELEMENT = -999 };

// --- preparation ------------------------------------------------------------------------------

// The call record of the kernel the closed form receives: the kernel term of the expression
// (its parameters are the quantity's), else a record of the quantity's parameters alone.
static BuiltinFunctionCall *kernelCall(DefineQuantity *DQ, BuiltinFunctionCall *Own)
{
  int n = DQ->WholeQuantity ? List_Count(DQ->WholeQuantity) : 0;
  for(int i = 0; i < n; i++) {
    WholeQuantity *q = (WholeQuantity *)List_ElementPtr(DQ->WholeQuantity, i);
    if(q->Type != WQ_BUILTIN && q->Type != WQ_BUILTINFORWARD) continue;
    if(DQ->Para && q->Case.Function.Parameters == DQ->Para) return &q->Case.Function;
    int notFound;
    GreenIntegralFunction partner;
    Kw_PartnerOfPointer(GreenFunctionTable, q->Case.Function.Fct, &notFound, &partner);
    if(!notFound && partner == DQ->xFunction) return &q->Case.Function;
  }
  memset(Own, 0, sizeof(*Own));
  Own->NbrParameters = DQ->NbrParameters;
  Own->Parameters = DQ->Para;
  return Own;
}

int Cal_PrepareIntegralQuantity(IntegralQuantityWork *W, QuantityOnElement *QS0, QuantityOnElement *Q)
{
  memset((void *)W, 0, sizeof(*W));
  DefineQuantity *DQ = Q->DefineQuantity;
  W->Quantity = DQ, W->Storage0 = QS0, W->Sources = Q;
  W->LastType = W->LastRegion = -1;
  W->ValueType = SCALAR;
  W->Kernel = kernelCall(DQ, &W->OwnKernel);
  if(DQ->DofTermPosition < 0 || DQ->FunctionSpaceIndex < 0 || !Problem_S.FunctionSpace ||
     DQ->FunctionSpaceIndex >= List_Count(Problem_S.FunctionSpace))
    return 0;  // a kernel without Dof{}: one value per source
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, DQ->FunctionSpaceIndex);
  const QuantityOnElement *QD = QS0 && DQ->DofQuantityIndex >= 0 ? &QS0[DQ->DofQuantityIndex] : nullptr;
  W->Space = FS;
  W->ChosenList = QD && QD->DefineQuantity && QD->DefineQuantity->Type == QUANTITY_LOCAL
                    ? QD->DefineQuantity->IndexList : nullptr;
  const int n = FS->BasisFunction ? List_Count(FS->BasisFunction) : 0;
  if(n > IQ_MAX_SPACE_FUNCTIONS) {
    Msg_Error("Integral Quantity '%s' with more than %d basis functions in its space", DQ->Name,
              IQ_MAX_SPACE_FUNCTIONS);
    return -1;
  }
  W->NbrFunctions = n;
  W->First = n ? (BasisFunction *)List_ElementPtr(FS->BasisFunction, 0) : nullptr;
  BasisFunctionRow rows[IQ_MAX_SPACE_FUNCTIONS];
  const BasisFunctionRow *pointers[IQ_MAX_SPACE_FUNCTIONS];
  for(int i = 0; i < n; i++) {
    memset(&rows[i], 0, sizeof(rows[i]));
    rows[i].Function = W->First[i].Function, rows[i].D1 = W->First[i].dFunction, rows[i].D2 = W->First[i].dInvFunction;
    pointers[i] = &rows[i];
  }
  if(Get_FunctionValue(n, W->Functions, DQ->DofOperator, pointers, FS->Type, &W->Form) < 0) return -1;
  if((W->ValueType = Get_ValueFromForm(W->Form)) < 0) return -1;
  return (W->Change = Get_ChangeOfCoordinates(1, W->Form)) ? 0 : -1;
}

// --- the choice per source element --------------------------------------------------------------

// The canonical kinds that have a closed form, and the vector products with Dof{} that have
// none (the element integrals take a scalar basis function).
static int closedFormKind(int Kind)
{
  switch(Kind) {
  case 5: case 6: case 7: case 10: case 11: case 12: case 14: return 1;
  case 8: case 9: case 13: case 15: return 0;
  default: return -1;
  }
}

static int numericalChoice(Element *S, IntegralQuantityWork *W, DefineQuantity *DQ, IntegrationCase *IC,
                           IntegrationMethod *IM)
{
  if(DQ->Symmetry) {
    Msg_Error("Symmetries of integral kernels not ready with numerical integration");
    return -1;
  }
  if(DQ->JacobianMethodIndex < 0 || DQ->JacobianMethodIndex >= List_Count(Problem_S.JacobianMethod)) {
    Msg_Error("Missing Jacobian method in Integral Quantity '%s'", DQ->Name);
    return -1;
  }
  JacobianMethod *JM = (JacobianMethod *)List_ElementPtr(Problem_S.JacobianMethod, DQ->JacobianMethodIndex);
  if(!(W->JacobianCase = Cal_JacobianCaseOfRegion(JM, S->Region))) {
    Msg_Error("Undefined Jacobian in Region %d", S->Region);
    return -1;
  }
  if(!(W->Jacobian = Get_JacobianFunction(W->JacobianCase->TypeJacobian, S->Type, &W->Dimension))) return -1;
  return (W->Rule = Cal_IntegrationRuleOf(IC, IM, S)) ? 0 : -1;
}

int Cal_InitIntegralQuantity(Element *E, IntegralQuantityWork *W, DefineQuantity *DQ)
{
  Element *S = E->ElementSource;
  if(DQ->IntegrationMethodIndex < 0 || DQ->IntegrationMethodIndex >= List_Count(Problem_S.IntegrationMethod)) {
    Msg_Error("Missing Integration method in Integral Quantity '%s'", DQ->Name);
    return -1;
  }
  IntegrationMethod *IM = (IntegrationMethod *)List_ElementPtr(Problem_S.IntegrationMethod, DQ->IntegrationMethodIndex);
  if(IM->CriterionIndex < 0 && W->Type && W->LastType == S->Type && W->LastRegion == S->Region) return 0;
  W->Type = 0;
  IntegrationCase *IC = Get_IntegrationCase(E, IM->IntegrationCase, IM->CriterionIndex);
  if(!IC) return -1;
  switch(IC->Type) {
  case INTEGRATION_ANALYTIC: {
    int k = closedFormKind(DQ->DensityShape);
    if(k == 0) {
      Msg_Error("Vector product of GF_Function and Dof{} not done for analytic integration");
      return -1;
    }
    if(!DQ->xFunction || k < 0) {
      Msg_Error("Unrecognized Integral Quantity to integrate analytically");
      return -1;
    }
    break;
  }
  case INTEGRATION_GAUSS: case INTEGRATION_GAUSSLEGENDRE:
    if(numericalChoice(S, W, DQ, IC, IM) < 0) return -1;
    break;
  default:
    Msg_Error("Unknown type of Integration method (%s) for Integral Quantity", IM->Name);
    return -1;
  }
  W->Type = IC->Type, W->LastType = S->Type, W->LastRegion = S->Region;
  return 0;
}

// --- the integrals over one source element ------------------------------------------------------

// Reference value (3 doubles) of the source basis function of entry e at (u, v, w) of S.
static void sourceValue(const IntegralQuantityWork *W, const QuantityEntry *e, Element *S, double u, double v,
                        double w, double *r)
{
  r[0] = r[1] = r[2] = 0.;
  BasisFunctionPointer f = W->Functions[e->BasisFunction - W->First];
  int k = e->NumEntityInElement;
  if(f == BF_Node) r[0] = S->n[k];
  else if(f == BF_GradNode) r[0] = S->dndu[k][0], r[1] = S->dndu[k][1], r[2] = S->dndu[k][2];
  else if(f) f(S, k + 1, u, v, w, r);
}

// A real basis-function value: harmonic 0 holds it, the imaginary harmonic is zero.
static void toValue(int Type, const double *x, Value *V)
{
  Cal_ZeroScalar(V);
  V->Type = Type;
  V->Val[0] = x[0];
  if(Type != SCALAR) V->Val[1] = x[1], V->Val[2] = x[2];
}

int Cal_IntegralQuantityByQuadrature(Element *E, IntegralQuantityWork *W, QuantityOnElement *Sources,
                                     DefineQuantity *DQ, Value *Values)
{
  Element *S = E->ElementSource;
  const int withDofs = W->Space != nullptr;
  const int n = withDofs ? Sources->NbrElementaryBasisFunction : 1;
  if(n <= 0) return 0;
  Element *savedElement = Current.Element, *savedSource = Current.ElementSource;
  const int savedRegion = Current.Region, errors = Msg.errorCount;
  Current.Element = E, Current.ElementSource = S;
  S->JacobianCase = W->JacobianCase;
  Get_FillElementCoordinates(S);
  const IntegrationCaseElement *R = W->Rule;
  const int nbrNodes = S->GeoElement->NbrNodes;
  Value vals[NBR_MAX_BASISFUNCTIONS];
  for(int j = 0; j < n; j++) Cal_ZeroScalar(&Values[j]);
  for(int q = 0; q < R->NumberOfPoints && Msg.errorCount == errors; q++) {
    double us, vs, ws, weight;
    R->Function(R->NumberOfPoints, q, us, vs, ws, weight);
    Get_ShapeFunctionsAtPoint(S, us, vs, ws);
    S->DetJac = W->Jacobian(S, S->Jac);
    Get_InverseMatrix(W->Dimension, S->Type, S->DetJac, S->Jac, S->InvJac);
    double xs = 0., ys = 0., zs = 0.;
    for(int k = 0; k < nbrNodes; k++) xs += S->n[k] * S->x[k], ys += S->n[k] * S->y[k], zs += S->n[k] * S->z[k];
    Current.us = us, Current.vs = vs, Current.ws = ws;
    Current.xs = xs, Current.ys = ys, Current.zs = zs;
    if(withDofs)
      for(int j = 0; j < n; j++) {
        double r[3], m[3];
        sourceValue(W, &Sources->BasisFunction[j], S, us, vs, ws, r);
        W->Change(S, r, m);
        toValue(W->ValueType, m, &vals[j]);
      }
    Current.Region = S->Region;
    Cal_WholeQuantity(E, W->Storage0, DQ->WholeQuantity, Current.u, Current.v, Current.w,
                      withDofs ? DQ->DofTermPosition : -1, withDofs ? n : 0, vals);
    Current.Region = savedRegion;
    const double f = std::fabs(S->DetJac) * weight;
    for(int j = 0; j < n && Msg.errorCount == errors; j++) {
      if(q == 0) Cal_MultValue(&vals[j], f, &Values[j]);
      else Cal_AddMultValue(&Values[j], &vals[j], f, &Values[j]);
    }
  }
  Current.Element = savedElement, Current.ElementSource = savedSource;
  return Msg.errorCount == errors ? n : -1;
}

// R = V1 op V2 into a place apart from both operands.
static void combine(int Kind, Value *c, Value *r)
{
  Value t;
  switch(Kind) {
  case 7: case 12: Cal_ProductValue(c, r, &t); break;
  case 10: Cal_CrossProductValue(r, c, &t); break;
  case 11: case 14: Cal_CrossProductValue(c, r, &t); break;
  default: return;  // 5, 6: the integral itself
  }
  *r = t;
}

int Cal_IntegralQuantityClosedForm(Element *E, DefineQuantity *DQ, QuantityOnElement *QS0,
                                   BuiltinFunctionCall *Kernel, int NbrDofs, const BasisFunctionPointer *Functions,
                                   const int *NumEntity, Value *Values)
{
  const int kind = DQ->DensityShape, k = closedFormKind(kind);
  if(k == 0) {
    Msg_Error("Vector product of GF_Function and Dof{} not done for analytic integration");
    return -1;
  }
  if(k < 0) {
    Msg_Error("Unknown type of canonical Integral Quantity");
    return -1;
  }
  if(DQ->Symmetry != 0 && DQ->Symmetry != 1) {
    Msg_Error("Unknown type of symmetry in Integral Quantity");
    return -1;
  }
  if(!DQ->xFunction) {
    Msg_Error("Unrecognized Integral Quantity to integrate analytically");
    return -1;
  }
  Element *S = E->ElementSource, *savedSource = Current.ElementSource;
  const int errors = Msg.errorCount;
  Get_FillElementCoordinates(S);
  Current.ElementSource = S;
  Value c;
  if(kind != 5 && kind != 6) {  // the coefficient, once, in the source's region
    const int savedRegion = Current.Region;
    Current.Region = S->Region;
    Cal_ExpressionAtPointByIndex(DQ->DensityShapeExpression, QS0, Current.u, Current.v, Current.w, &c);
    Current.Region = savedRegion;
  }
  const int n = NbrDofs > 0 ? NbrDofs : 1;
  const double x = Current.x, y = Current.y, z = Current.z;
  for(int i = 0; i < n && Msg.errorCount == errors; i++)
    DQ->xFunction(E, Kernel, NbrDofs ? Functions[i] : BF_One, NbrDofs ? NumEntity[i] + 1 : 1, x, y, z, &Values[i]);
  if(DQ->Symmetry == 1 && Msg.errorCount == errors) {  // minus the source mirrored in y
    const int nbrNodes = S->GeoElement->NbrNodes;
    for(int m = 0; m < nbrNodes; m++) S->y[m] = -S->y[m];
    for(int i = 0; i < n && Msg.errorCount == errors; i++) {
      Value mirrored, d;
      DQ->xFunction(E, Kernel, NbrDofs ? Functions[i] : BF_One, NbrDofs ? NumEntity[i] + 1 : 1, x, y, z, &mirrored);
      Cal_DifferenceValue(&Values[i], &mirrored, &d);
      Values[i] = d;
    }
    for(int m = 0; m < nbrNodes; m++) S->y[m] = -S->y[m];
  }
  for(int i = 0; i < n && Msg.errorCount == errors; i++) combine(kind, &c, &Values[i]);
  Current.ElementSource = savedSource;
  return Msg.errorCount == errors ? n : -1;
}

int Cal_IntegralQuantityValues(Element *E, IntegralQuantityWork *W, Value *Values)
{
  QuantityOnElement *Q = W->Sources;
  if(W->Type != INTEGRATION_ANALYTIC) return Cal_IntegralQuantityByQuadrature(E, W, Q, W->Quantity, Values);
  const int n = W->Space ? Q->NbrElementaryBasisFunction : 0;
  if(W->Space && n == 0) return 0;
  BasisFunctionPointer functions[NBR_MAX_BASISFUNCTIONS];
  int entities[NBR_MAX_BASISFUNCTIONS];
  for(int j = 0; j < n; j++) {
    functions[j] = W->Functions[Q->BasisFunction[j].BasisFunction - W->First];
    entities[j] = Q->BasisFunction[j].NumEntityInElement;
  }
  return Cal_IntegralQuantityClosedForm(E, W->Quantity, W->Storage0, W->Kernel, n, functions, entities, Values);
}

int Cal_CollectIntegralQuantityDofs(IntegralQuantityWork *W, Element *S)
{
  QuantityOnElement *Q = W->Sources;
  Q->NbrElementaryBasisFunction = 0;
  if(!W->Space) return 0;
  Element *saved = Current.Element;
  S->NumLastElementForGroupsOfEntities = -1;  // the walk's record is reused for every source
  int n = Get_CollectElementDofs(S, W->Space, Q, W->ChosenList);
  Current.Element = saved;
  return n;
}

// --- the value at a point -------------------------------------------------------------------------

// Value of Dof d (harmonic 0 given) as a scalar: real with one harmonic, else the pair.
static void dofValue(DofData *D, Dof *d, Value *V)
{
  Cal_ZeroScalar(V);
  if(Current.NbrHar > 1) Dof_GetComplexDofValue(D, d, &V->Val[0], &V->Val[MAX_DIM]);
  else V->Val[0] = Dof_GetRealDofValue(D, d);
}

void Cal_IntegralQuantityAtPoint(Element *E, QuantityOnElement *QS0, QuantityOnElement *Q, Value *V)
{
  Cal_ZeroScalar(V);
  IntegralQuantityWork W;
  if(!Q || !Q->DefineQuantity || Cal_PrepareIntegralQuantity(&W, QS0, Q) < 0) return;
  Element own, *O = E;
  if(!O) {
    Init_Element(&own);
    own.Num = NO_ELEMENT;
    O = &own;
  }
  Element *savedSource = O->ElementSource, *savedElement = Current.Element;
  const int errors = Msg.errorCount;
  Value sum, values[NBR_MAX_BASISFUNCTIONS];
  int first = 1;
  if(Get_SourceWalkStart(O, W.Quantity->InIndex) == 0) {
    Element *S = O->ElementSource;
    while(Msg.errorCount == errors && Get_SourceWalkNext(S)) {
      S->NumLastElementForNodesCoordinates = -1;  // the record is reused for every source
      Get_FillElementCoordinates(S);
      if(Cal_InitIntegralQuantity(O, &W, W.Quantity) < 0) break;
      const int m = W.Space ? Cal_CollectIntegralQuantityDofs(&W, S) : 1;
      if(m == 0) continue;
      if(Cal_IntegralQuantityValues(O, &W, values) != m) break;
      for(int j = 0; j < m && Msg.errorCount == errors; j++) {
        Value t;
        if(W.Space) {
          Value d;
          dofValue(W.Space->DofData, Q->BasisFunction[j].Dof, &d);
          Cal_ProductValue(&d, &values[j], &t);
        }
        else
          t = values[j];
        if(first) sum = t, first = 0;
        else Cal_AddValue(&sum, &t, &sum);
      }
    }
  }
  Q->NbrElementaryBasisFunction = 0;
  Q->NumLastElementForFunctionSpace = -1;
  O->ElementSource = savedSource;
  Current.Element = savedElement;
  if(Msg.errorCount == errors && !first) *V = sum;
}

// assembly/GalerkinTerm.cpp: preparation and element integration of Galerkin terms: basis
// functions by operator, change of coordinates per side, the coefficient per point (per Dof
// when it holds Dof{}), the metric tensor, the symmetric half matrix, the closed form of the
// Analytic type, one matrix per source element for an integral Dof quantity, and the
// hand-over of the element matrix to the term's assembly function or, when the scheme allows,
// as one block.
// Reads:   Problem_S (Jacobian and integration methods, expressions), Current (NbrHar, DofData),
//          the element in hand.  Writes: Current point fields, EntityOfBasisFunction,
//          ElementAssemblyMode (cleared after the element); the element's Jacobian fields.
// State:   process-wide caches of shape functions per (element type, rule) and of Jacobians
//          per (element, rule, Jacobian), reset at every preparation; the element matrix.
// Errors:  see GalerkinTerm.h; a failing element adds nothing.
#include "GalerkinTerm.h"

#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormRules.h"
#include "assembly/IntegralQuantity.h"
#include "assembly/MultiHarmonic.h"
#include "assembly/TracePoint.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
#include "geometry/SourceTrace.h"
#include "language/KeywordTables.h"
#include "language/ProblemStructure.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

enum { PRODUCT_VECTOR = 0, PRODUCT_PERPENDICULAR = 1, PRODUCT_SCALAR = 2 };
enum { CACHED_POINTS = 32, CACHED_NODES = 27, SHAPE_CACHE_SLOTS = 8 };

// --- preparation ------------------------------------------------------------------------------

static int productKind(int Form)
{
  switch(Form) {
  case FORM1P: case FORM_VECTORP: return PRODUCT_PERPENDICULAR;
  case FORM0: case FORM3: case FORM3P: case FORM_SCALAR: return PRODUCT_SCALAR;
  default: return PRODUCT_VECTOR;
  }
}

// setupSide: form, value type, functions and change of coordinates of one side.
static int setupSide(GalerkinSide *S, QuantityOnElement *Q, int Operator)
{
  S->Q = Q;
  FunctionSpace *FS = Q->FunctionSpace;
  if(!FS) {
    Msg_Error("Bad kind of Quantity in Formulation '%s'", Q->DefineQuantity ? Q->DefineQuantity->Name : "?");
    return -1;
  }
  int n = FS->BasisFunction ? List_Count(FS->BasisFunction) : 0;
  S->NbrFunctions = n;
  S->First = n ? (BasisFunction *)List_ElementPtr(FS->BasisFunction, 0) : nullptr;
  S->Functions = (BasisFunctionPointer *)Calloc(n > 0 ? n : 1, sizeof(BasisFunctionPointer));
  const BasisFunctionRow **rows = (const BasisFunctionRow **)Calloc(n > 0 ? n : 1, sizeof(*rows));
  BasisFunctionRow *copies = (BasisFunctionRow *)Calloc(n > 0 ? n : 1, sizeof(BasisFunctionRow));
  for(int i = 0; i < n; i++) {
    BasisFunction *bf = (BasisFunction *)List_ElementPtr(FS->BasisFunction, i);
    copies[i].Function = bf->Function;
    copies[i].D1 = bf->dFunction;
    copies[i].D2 = bf->dInvFunction;
    rows[i] = &copies[i];
  }
  int rc = Get_FunctionValue(n, S->Functions, Operator, rows, FS->Type, &S->Form);
  Free(rows);
  Free(copies);
  if(rc < 0) return -1;
  S->ValueType = Get_ValueFromForm(S->Form);
  if(S->ValueType < 0) return -1;
  S->Change = Get_ChangeOfCoordinates(1, S->Form);
  return S->Change ? 0 : -1;
}

static int onTrace(const GalerkinTerm *T, int QuantityIndex)
{
  for(int k = 0; k < T->NbrReferencedQuantities; k++)
    if(T->ReferencedQuantities[k] == QuantityIndex && T->ReferencedQuantityTraceGroups &&
       T->ReferencedQuantityTraceGroups[k] >= 0)
      return 1;
  return 0;
}

static void resetCaches();

enum { MAX_EXPRESSION_DEPTH = 64 };

static int mayChoosePairs(GrowList *WQ, int Depth);

// Whether expression Index may set the element's assembly mode; 1 too when it nests deeper
// than any sane problem (a loop of definitions).
static int expressionMayChoosePairs(int Index, int Depth)
{
  if(Depth > MAX_EXPRESSION_DEPTH) return 1;
  if(Index < 0 || !Problem_S.Expression || Index >= List_Count(Problem_S.Expression)) return 0;
  Expression *X = (Expression *)List_ElementPtr(Problem_S.Expression, Index);
  if(X->Type == EXPRESSION_WHOLEQUANTITY) return mayChoosePairs(X->Case.WholeQuantity, Depth + 1);
  if(X->Type != EXPRESSION_PIECEWISE || !X->Case.PieceWiseFunction) return 0;
  for(int i = 0; i < List_Count(X->Case.PieceWiseFunction); i++) {
    ExpressionPerRegion *p = (ExpressionPerRegion *)List_ElementPtr(X->Case.PieceWiseFunction, i);
    if(expressionMayChoosePairs(p->ExpressionIndex, Depth + 1)) return 1;
  }
  return 0;
}

// Whether the terms of WQ (and the expressions and lists they hold) call VirtualWork, the
// function that restricts an element's pairs to the diagonal.
static int mayChoosePairs(GrowList *WQ, int Depth)
{
  if(!WQ) return 0;
  if(Depth > MAX_EXPRESSION_DEPTH) return 1;
  for(int i = 0; i < List_Count(WQ); i++) {
    WholeQuantity *q = (WholeQuantity *)List_ElementPtr(WQ, i);
    switch(q->Type) {
    case WQ_BUILTIN: case WQ_BUILTINFORWARD:
      if(q->Case.Function.Fct == F_VirtualWork) return 1;
      break;
    case WQ_EXPRESSION:
      if(expressionMayChoosePairs(q->Case.Expression.Index, Depth + 1)) return 1;
      break;
    case WQ_TIMEDERIVATIVE: if(mayChoosePairs(q->Case.WholeQuantity, Depth + 1)) return 1; break;
    case WQ_CAST: if(mayChoosePairs(q->Case.Cast.WholeQuantity, Depth + 1)) return 1; break;
    case WQ_TEST:
      if(mayChoosePairs(q->Case.Test.WholeQuantity_True, Depth + 1) ||
         mayChoosePairs(q->Case.Test.WholeQuantity_False, Depth + 1))
        return 1;
      break;
    case WQ_TRACE: if(mayChoosePairs(q->Case.Trace.WholeQuantity, Depth + 1)) return 1; break;
    case WQ_ATANTERIORTIMESTEP:
      if(mayChoosePairs(q->Case.AtAnteriorTimeStep.WholeQuantity, Depth + 1)) return 1;
      break;
    case WQ_MHTRANSFORM: if(mayChoosePairs(q->Case.MHTransform.WholeQuantity, Depth + 1)) return 1; break;
    }
  }
  return 0;
}

// prepareIntegral: the working data of an integral Dof quantity; the term takes it as it is
// (no operator, metric or trace on it).
static int prepareIntegral(GalerkinTerm *T, GalerkinTermWork *W, QuantityOnElement *QS, QuantityOnElement *Q)
{
  const char *name = Q->DefineQuantity->Name ? Q->DefineQuantity->Name : "?";
  if(T->DofOperator != OP_NOOP) {
    Msg_Error("Operator acting on Integral Quantity");
    return -1;
  }
  if(T->MetricTensorIndex >= 0 || W->Dof.OnTrace) {
    Msg_Error("No metric tensor or trace on Integral Quantity '%s' in a Galerkin term", name);
    return -1;
  }
  W->Integral = (IntegralQuantityWork *)Calloc(1, sizeof(IntegralQuantityWork));
  if(Cal_PrepareIntegralQuantity(W->Integral, QS, Q) < 0) return -1;
  if(!W->Integral->Space) {
    Msg_Error("Integral Quantity '%s' holds no Dof{} to be the unknown of a Galerkin term", name);
    return -1;
  }
  return 0;
}

int Cal_PrepareGalerkinTerm(GalerkinTerm *T, QuantityOnElement *QS)
{
  Cal_FreeGalerkinTerm(T);
  GalerkinTermWork *W = (GalerkinTermWork *)Calloc(1, sizeof(GalerkinTermWork));
  T->WorkData = W;
  resetCaches();
  int rc = 0;
  if(T->IntegrationMethodIndex < 0) {
    Msg_Error("Integration method missing in equation term");
    rc = -1;
  }
  if(T->JacobianMethodIndex < 0) {
    Msg_Error("Jacobian method missing in equation term");
    rc = -1;
  }
  if(setupSide(&W->Equ, &QS[T->TestQuantityIndex], T->TestOperator) < 0) rc = -1;
  W->Equ.OnTrace = onTrace(T, T->TestQuantityIndex);
  W->ProductKind = productKind(W->Equ.Form);
  int hasDof = T->DofQuantityIndex >= 0 && (T->DofTermPosition >= 0 || T->DofInTrace);
  if(!hasDof)
    W->DofKind = GALERKIN_DOF_NONE;
  else {
    QuantityOnElement *Q = &QS[T->DofQuantityIndex];
    W->DofKind = Q->DefineQuantity && Q->DefineQuantity->Type == QUANTITY_INTEGRAL ? GALERKIN_DOF_INTEGRAL
                                                                                   : GALERKIN_DOF_LOCAL;
    if(W->DofKind == GALERKIN_DOF_LOCAL && setupSide(&W->Dof, Q, T->DofOperator) < 0) rc = -1;
    W->Dof.Q = Q;
    W->Dof.OnTrace = T->DofInTrace || onTrace(T, T->DofQuantityIndex);
    if(W->DofKind == GALERKIN_DOF_INTEGRAL && prepareIntegral(T, W, QS, Q) < 0) rc = -1;
  }
  W->Symmetric = W->DofKind == GALERKIN_DOF_LOCAL && T->DofQuantityIndex == T->TestQuantityIndex &&
                 T->DofOperator == T->TestOperator && !T->FullMatrix && !W->Dof.OnTrace && !W->Equ.OnTrace;
  W->IdentityCoefficient = W->DofKind == GALERKIN_DOF_LOCAL && T->WholeQuantity &&
                           List_Count(T->WholeQuantity) == 1 && T->DofTermPosition == 0;
  W->TypeTimeDerivative = T->TypeTimeDerivative;
  W->Assemble = Cal_AssembleFunctionOfKind(T->TypeTimeDerivative);
  memset((void *)W->UnitDofs, 0, sizeof(W->UnitDofs));
  Dof_InitUnitDofs(W->UnitDofs, Current.NbrHar > 0 ? Current.NbrHar : 1);
  W->UnitDofPointer = W->UnitDofs;
  W->LastType = W->LastRegion = W->LastProbedRegion = -1;
  // A symmetric term with coefficient Dof{} and the same mapping on both sides integrates
  // the product of the mapped Equ values with themselves: no Dof values to build.
  W->DirectDofValues = W->Symmetric && W->IdentityCoefficient && W->Dof.Change == W->Equ.Change &&
                       T->TestShape != 2 && T->MetricTensorIndex < 0 &&
                       (W->ProductKind == PRODUCT_SCALAR || W->Dof.ValueType == VECTOR) &&
                       W->Dof.ValueType == W->Equ.ValueType;
  W->Method = T->IntegrationMethodIndex >= 0 && T->IntegrationMethodIndex < List_Count(Problem_S.IntegrationMethod)
                ? (IntegrationMethod *)List_ElementPtr(Problem_S.IntegrationMethod, T->IntegrationMethodIndex)
                : nullptr;
  W->ValuesChoosePairs = mayChoosePairs(T->WholeQuantity, 0) || expressionMayChoosePairs(T->MetricTensorIndex, 0) ||
                         (T->TestShape == 2 && expressionMayChoosePairs(T->TestShapeExpression, 0));
  if(MH_PrepareGalerkinTermJacNL(T) < 0) rc = -1;  // a coefficient holding MHJacNL
  return rc;
}

void Cal_FreeGalerkinTerm(GalerkinTerm *T)
{
  GalerkinTermWork *W = T->WorkData;
  if(!W) return;
  Free(W->Equ.Functions);
  Free(W->Dof.Functions);
  Free(W->Integral);
  Free(W);
  T->WorkData = nullptr;
}

// --- caches -----------------------------------------------------------------------------------

// Shape functions of one element type at the points of one rule: they do not depend on the
// element, so they are computed once per run.
namespace {
struct ShapeCache {
  int Type;
  IntegrationRule Rule;
  int NbrPoints, NbrNodes;
  double u[CACHED_POINTS], v[CACHED_POINTS], w[CACHED_POINTS], weight[CACHED_POINTS];
  double n[CACHED_POINTS][CACHED_NODES];
  double dndu[CACHED_POINTS][CACHED_NODES][3];
};
}  // namespace
static ShapeCache shapeCache[SHAPE_CACHE_SLOTS];
static int shapeCacheUsed, shapeCacheNext;

static ShapeCache *shapesOf(Element *E, IntegrationRule Rule, int NbrPoints)
{
  int nbrNodes = E->GeoElement->NbrNodes;
  for(int k = 0; k < shapeCacheUsed; k++) {
    ShapeCache *c = &shapeCache[k];
    if(c->Type == E->Type && c->Rule == Rule && c->NbrPoints == NbrPoints && c->NbrNodes == nbrNodes) return c;
  }
  if(NbrPoints > CACHED_POINTS || nbrNodes > CACHED_NODES) return nullptr;
  ShapeCache *c = &shapeCache[shapeCacheNext];
  shapeCacheNext = (shapeCacheNext + 1) % SHAPE_CACHE_SLOTS;
  if(shapeCacheUsed < SHAPE_CACHE_SLOTS) shapeCacheUsed++;
  int errors = Msg.errorCount;
  for(int q = 0; q < NbrPoints; q++) {
    Rule(NbrPoints, q, c->u[q], c->v[q], c->w[q], c->weight[q]);
    Get_ShapeFunctionsAtPoint(E, c->u[q], c->v[q], c->w[q]);
    for(int i = 0; i < nbrNodes; i++) {
      c->n[q][i] = E->n[i];
      for(int k = 0; k < 3; k++) c->dndu[q][i][k] = E->dndu[i][k];
    }
  }
  c->Type = Msg.errorCount == errors ? E->Type : -1;  // a failed rule is not kept
  c->Rule = Rule, c->NbrPoints = NbrPoints, c->NbrNodes = nbrNodes;
  return c->Type == E->Type ? c : nullptr;
}

// shapesAtPoint: point q of the rule (of NbrPoints) and E's shape functions there, copied from
// the cache SC when there is one.
static inline void shapesAtPoint(Element *E, IntegrationRule Rule, int NbrPoints, const ShapeCache *SC, int q,
                                 double &u, double &v, double &w, double &weight)
{
  if(SC) {
    const int nbrNodes = E->GeoElement->NbrNodes;
    u = SC->u[q], v = SC->v[q], w = SC->w[q], weight = SC->weight[q];
    memcpy(E->n, SC->n[q], nbrNodes * sizeof(double));
    memcpy(E->dndu, SC->dndu[q], nbrNodes * sizeof(E->dndu[0]));
  }
  else {
    Rule(NbrPoints, q, u, v, w, weight);
    Get_ShapeFunctionsAtPoint(E, u, v, w);
  }
}

// Jacobians of the element at the points of one rule, shared by the terms of one element.
namespace {
struct JacobianCache {
  const GeoElement *Geo;
  JacobianFunction Function;
  const JacobianCase *Case;
  IntegrationRule Rule;
  int NbrPoints;
  int Done[CACHED_POINTS];
  double Jac[CACHED_POINTS][3][3], Det[CACHED_POINTS], Inv[CACHED_POINTS][3][3];
};
}  // namespace
static JacobianCache jacobianCache;

static void resetCaches() { jacobianCache.Geo = nullptr; }

// The Jacobian, determinant and inverse of E at point q (shape functions already in E).
static void jacobianAt(Element *E, JacobianFunction F, int Dim, IntegrationRule Rule, int NbrPoints, int q)
{
  JacobianCache &c = jacobianCache;
  if(q >= CACHED_POINTS) {
    E->DetJac = F(E, E->Jac);
    Get_InverseMatrix(Dim, E->Type, E->DetJac, E->Jac, E->InvJac);
    return;
  }
  if(c.Geo != E->GeoElement || c.Function != F || c.Case != E->JacobianCase || c.Rule != Rule ||
     c.NbrPoints != NbrPoints) {
    c.Geo = E->GeoElement, c.Function = F, c.Case = E->JacobianCase, c.Rule = Rule, c.NbrPoints = NbrPoints;
    for(int k = 0; k < NbrPoints && k < CACHED_POINTS; k++) c.Done[k] = 0;
  }
  if(!c.Done[q]) {
    int errors = Msg.errorCount;
    c.Det[q] = F(E, c.Jac[q]);
    Get_InverseMatrix(Dim, E->Type, c.Det[q], c.Jac[q], c.Inv[q]);
    c.Done[q] = Msg.errorCount == errors;
    E->DetJac = c.Det[q];
    memcpy(E->Jac, c.Jac[q], sizeof(E->Jac));
    memcpy(E->InvJac, c.Inv[q], sizeof(E->InvJac));
    return;
  }
  E->DetJac = c.Det[q];
  memcpy(E->Jac, c.Jac[q], sizeof(E->Jac));
  memcpy(E->InvJac, c.Inv[q], sizeof(E->InvJac));
}

// --- per element ------------------------------------------------------------------------------

// The element matrix: NbrHar doubles per pair.
static double Ek[NBR_MAX_BASISFUNCTIONS][NBR_MAX_BASISFUNCTIONS][NBR_MAX_HARMONIC];

JacobianCase *Cal_JacobianCaseOfRegion(JacobianMethod *JM, int Region)
{
  int n = JM->JacobianCase ? List_Count(JM->JacobianCase) : 0;
  for(int k = 0; k < n; k++) {
    JacobianCase *c = (JacobianCase *)List_ElementPtr(JM->JacobianCase, k);
    if(c->RegionIndex < 0) return c;
    Group *g = (Group *)List_ElementPtr(Problem_S.Group, c->RegionIndex);
    if(!g->InitialList) return c;
    for(int i = 0; i < List_Count(g->InitialList); i++)
      if(*(int *)List_ElementPtr(g->InitialList, i) == Region) return c;
  }
  return nullptr;
}

// The Jacobian function of a type pair, remembered for the last pair asked.
static JacobianFunction jacobianFunction(int TypeJacobian, int ElementType, int *Dim)
{
  static int lastJ = -1, lastType = -1, lastDim;
  static JacobianFunction last;
  if(TypeJacobian != lastJ || ElementType != lastType || !last) {
    last = Get_JacobianFunction(TypeJacobian, ElementType, &lastDim);
    lastJ = TypeJacobian, lastType = ElementType;
  }
  *Dim = lastDim;
  return last;
}

static inline int functionIndex(const GalerkinSide *S, const QuantityEntry *e)
{
  return (int)(e->BasisFunction - S->First);
}

// Reference value (3 doubles) of entry e on element E at (u, v, w); BF_Node and BF_GradNode
// are the shape functions already evaluated in E.
static inline void referenceValue(const GalerkinSide *S, const QuantityEntry *e, Element *E, double u,
                           double v, double w, double *r)
{
  r[0] = r[1] = r[2] = 0.;
  BasisFunctionPointer f = S->Functions[functionIndex(S, e)];
  int k = e->NumEntityInElement;
  if(f == BF_Node) r[0] = E->n[k];
  else if(f == BF_GradNode) r[0] = E->dndu[k][0], r[1] = E->dndu[k][1], r[2] = E->dndu[k][2];
  else if(f) f(E, k + 1, u, v, w, r);
}

// A real basis-function value (scalar or vector): harmonic 0 holds it, the imaginary
// harmonic is zero; the other slots are not read for these types.
static inline void toValue(int Type, const double *x, Value *V)
{
  V->Type = Type;
  V->Val[0] = x[0], V->Val[1] = Type == SCALAR ? 0. : x[1], V->Val[2] = Type == SCALAR ? 0. : x[2];
  V->Val[MAX_DIM] = V->Val[MAX_DIM + 1] = V->Val[MAX_DIM + 2] = 0.;
}

// The 3 x 3 real matrix of a tensor value (a scalar as diagonal); 0 when not a tensor.
static int fullTensor(const Value *V, double G[3][3])
{
  for(int e = 0; e < 9; e++) {
    int s = V->Type == TENSOR ? e : V->Type == TENSOR_SYM ? TENSOR_SYM_MAP[e]
          : V->Type == TENSOR_DIAG ? TENSOR_DIAG_MAP[e] : V->Type == SCALAR ? (e % 4 ? -1 : 0) : -2;
    if(s == -2) return 0;
    G[e / 3][e % 3] = s < 0 ? 0. : V->Val[s];
  }
  return 1;
}

// The metric tensor applied to the Dof values, by the Dof side's form.
static int applyMetric(GalerkinTerm *T, GalerkinTermWork *W, QuantityOnElement *QS, double u, double v,
                       double w, int M, Value *Vals)
{
  Value G;
  Cal_ExpressionAtPointByIndex(T->MetricTensorIndex, QS, u, v, w, &G);
  double g[3][3];
  if(!fullTensor(&G, g)) {
    Msg_Error("Cannot interpret field type %s as metric tensor", Kw_NameOfCode(Kw_FieldTypes, G.Type));
    return -1;
  }
  double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
               g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  double s = std::sqrt(std::fabs(det));
  int kind;
  switch(W->Dof.Form) {
  case FORM0: case FORM0S: case FORM0P: kind = 0; break;
  case FORM1: case FORM1S: case FORM1P: kind = 1; break;
  case FORM2: case FORM2S: case FORM2P: kind = 2; break;
  case FORM3: case FORM3S: case FORM3P: kind = 3; break;
  default: Msg_Error("Cannot use metric tensor with field type %s", Kw_NameOfCode(Kw_FieldTypes, W->Dof.Form)); return -1;
  }
  double inv[3][3];
  if(kind == 1) {
    if(det == 0.) {
      Msg_Error("Null determinant in 'Cal_InvertValue'");
      return -1;
    }
    inv[0][0] = (g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det, inv[0][1] = (g[0][2] * g[2][1] - g[0][1] * g[2][2]) / det;
    inv[0][2] = (g[0][1] * g[1][2] - g[0][2] * g[1][1]) / det, inv[1][0] = (g[1][2] * g[2][0] - g[1][0] * g[2][2]) / det;
    inv[1][1] = (g[0][0] * g[2][2] - g[0][2] * g[2][0]) / det, inv[1][2] = (g[0][2] * g[1][0] - g[0][0] * g[1][2]) / det;
    inv[2][0] = (g[1][0] * g[2][1] - g[1][1] * g[2][0]) / det, inv[2][1] = (g[0][1] * g[2][0] - g[0][0] * g[2][1]) / det;
    inv[2][2] = (g[0][0] * g[1][1] - g[0][1] * g[1][0]) / det;
  }
  for(int j = 0; j < M; j++)
    for(int h = 0; h < Current.NbrHar && h < NBR_MAX_HARMONIC; h++) {
      double *x = &Vals[j].Val[MAX_DIM * h], y[3];
      if(kind == 0) x[0] *= s;
      else if(kind == 3) x[0] /= s;
      else {
        double (*m)[3] = kind == 1 ? inv : g;
        double f = kind == 1 ? s : 1. / s;
        for(int r = 0; r < 3; r++) y[r] = f * (m[r][0] * x[0] + m[r][1] * x[1] + m[r][2] * x[2]);
        x[0] = y[0], x[1] = y[1], x[2] = y[2];
      }
    }
  return 0;
}

// A symmetric term mirrors its lower triangle, which is wrong for a coefficient that is a
// non-symmetric tensor; its columns are probed on the first element of each region (where
// piecewise coefficients change) until the warning is given.
static int warnedNonSymmetric;
static void probeSymmetry(Element *E, GalerkinTerm *T, QuantityOnElement *QS, double u, double v, double w)
{
  Value P[3];
  for(int k = 0; k < 3; k++) {
    double e[3] = {k == 0 ? 1. : 0., k == 1 ? 1. : 0., k == 2 ? 1. : 0.};
    toValue(VECTOR, e, &P[k]);
  }
  Cal_WholeQuantity(E, QS, T->WholeQuantity, u, v, w, T->DofTermPosition, 3, P);
  double big = 0., diff = 0.;
  for(int r = 0; r < 3; r++)
    for(int c = 0; c < 3; c++) {
      if(P[c].Type != VECTOR) return;
      big = std::fmax(big, std::fabs(P[c].Val[r]));
      diff = std::fmax(diff, std::fabs(P[c].Val[r] - P[r].Val[c]));
    }
  if(diff > 1e-12 * big) {
    warnedNonSymmetric = 1;
    Msg_Warning("Symmetric Galerkin term with a non-symmetric tensor coefficient: its lower triangle "
                "is mirrored (use Full_Matrix)");
  }
}

static void printMatrix(Dof **Equ, int N, int M)
{
  Msg_Plain("Galerkin = ");
  for(int i = 0; i < N; i++) {
    char line[4096];
    int p = 0;
    for(int j = 0; j < M && p < (int)sizeof(line) - 64; j++)
      for(int h = 0; h < Current.NbrHar && h < NBR_MAX_HARMONIC; h++)
        p += snprintf(line + p, sizeof(line) - p, "% .5e ", Ek[i][j][h]);
    line[p] = 0;
    if(Equ[i]) Dof_PrintDof(Equ[i]);
    Msg_Plain("%s", line);
  }
}

// The integration rule of the case for E's type, or null after the message.
IntegrationCaseElement *Cal_IntegrationRuleOf(IntegrationCase *IC, IntegrationMethod *IM, Element *E)
{
  int n = IC->Case ? List_Count(IC->Case) : 0;
  for(int k = 0; k < n; k++) {
    IntegrationCaseElement *r = (IntegrationCaseElement *)List_ElementPtr(IC->Case, k);
    if(r->ElementType == E->Type) return r;
  }
  Msg_Error("Unknown type of Element (%s) for Integration method (%s)", Geo_ElementTypeName(E->Type), IM->Name);
  return nullptr;
}

// The trace element at the real point of (u, v, w) of E: its shape functions and Jacobian.
static int traceAt(Element *E, JacobianCase *JC)
{
  return Cal_TraceElementAtPoint(E, JC);
}

// The test-side factor f {q} (product or cross product with the Equ values).
static int testShape(GalerkinTerm *T, QuantityOnElement *QS, double u, double v, double w, int N,
                     int Type, double (*EquMapped)[3])
{
  Value F;
  Cal_ExpressionAtPointByIndex(T->TestShapeExpression, QS, u, v, w, &F);
  if(T->TestShapeOperator != 3 && T->TestShapeOperator != 7) {
    Msg_Error("Unknown operation in Equation");
    return -1;
  }
  for(int i = 0; i < N; i++) {
    Value a, r;
    toValue(Type, EquMapped[i], &a);
    if(T->TestShapeOperator == 3) Cal_ProductValue(&F, &a, &r);
    else Cal_CrossProductValue(&F, &a, &r);
    EquMapped[i][0] = r.Val[0], EquMapped[i][1] = r.Val[1], EquMapped[i][2] = r.Val[2];
  }
  return 0;
}

// The integration rule, Jacobian case and function of E, kept in W for the next element of
// the same type and region; -1 after the message.
namespace {
struct ElementSetup {
  IntegrationCaseElement *Rule;        // null for the closed form
  JacobianCase *Case;
  JacobianFunction Function;
  int Dimension;
  int Analytic;                        // the closed form of Cal_AnalyticIntegration
};
}  // namespace

// Codes of Kw_JacobianTypes: Vol, the one Jacobian of the closed form, and the
// transformations to infinity of exterior domains.
enum { JACOBIAN_VOL = 3 };
static int exteriorJacobian(int Type)
{
  switch(Type) {
  case 30: case 31: case 41: case 51: case 60: case 61: case 71: case 81: case 90: case 100: return 1;
  default: return 0;
  }
}

// The Dof-side function of entry j (the Equ side's for a symmetric term); null for a term
// without a local Dof{}.
static BasisFunctionPointer dofFunction(const GalerkinTermWork *W, int j)
{
  if(W->Symmetric) return W->Equ.Functions[functionIndex(&W->Equ, &W->Equ.Q->BasisFunction[j])];
  if(W->DofKind != GALERKIN_DOF_LOCAL) return nullptr;
  return W->Dof.Functions[functionIndex(&W->Dof, &W->Dof.Q->BasisFunction[j])];
}

// Whether terms From .. To - 1 of WQ make one value on their own (no term reaches below
// them); kinds whose effect on the stack is not plain are not taken.
static int oneValue(GrowList *WQ, int From, int To)
{
  int depth = 0;
  for(int t = From; t < To; t++) {
    const WholeQuantity *q = (const WholeQuantity *)List_ElementPtr(WQ, t);
    int pops;
    switch(q->Type) {
    case WQ_CONSTANT: case WQ_CURRENTVALUE: case WQ_ARGUMENT: case WQ_VALUESAVED: case WQ_QUANTITY: pops = 0; break;
    case WQ_UNARYOPERATOR: pops = 1; break;
    case WQ_BINARYOPERATOR: pops = 2; break;
    case WQ_EXPRESSION: pops = q->Case.Expression.NbrArguments; break;
    case WQ_BUILTIN: case WQ_BUILTINFORWARD: pops = q->Case.Function.NbrArguments; break;
    default: return 0;
    }
    if(pops > depth) return 0;
    depth += 1 - pops;
  }
  return depth == 1;
}

// The coefficient is Dof{} itself, or a factor times Dof{} ([c * Dof{}] or [Dof{} * c]), with
// nothing else acting on either side: the closed form takes the factor once per element.
static int analyticShape(const GalerkinTerm *T, const GalerkinTermWork *W)
{
  if(T->TestShape == 2 || T->MetricTensorIndex >= 0 || W->Dof.OnTrace || W->Equ.OnTrace) return 0;
  if(W->IdentityCoefficient) return 1;
  const int n = T->WholeQuantity ? List_Count(T->WholeQuantity) : 0, p = T->DofTermPosition;
  if(n < 3 || (p != 0 && p != n - 2)) return 0;
  const WholeQuantity *last = (const WholeQuantity *)List_ElementPtr(T->WholeQuantity, n - 1);
  if(last->Type != WQ_BINARYOPERATOR || last->Case.Operator.TypeOperator != 3) return 0;
  return p == 0 ? oneValue(T->WholeQuantity, 1, n - 1) : oneValue(T->WholeQuantity, 0, n - 2);
}

// The closed form applies to every pair of E's basis functions, to its Jacobian and to the
// coefficient: checked before the element adds anything, so that no case becomes a silent
// zero matrix.
static int analyticSetup(Element *E, GalerkinTerm *T, GalerkinTermWork *W, ElementSetup *S)
{
  const QuantityOnElement *QE = W->Equ.Q;
  const int N = QE->NbrElementaryBasisFunction;
  const int M = W->Symmetric ? N : W->DofKind == GALERKIN_DOF_LOCAL ? W->Dof.Q->NbrElementaryBasisFunction : 1;
  BasisFunctionPointer f0 = W->Equ.Functions[functionIndex(&W->Equ, &QE->BasisFunction[0])];
  for(int i = 0; i < N; i++)
    if(Cal_AnalyticIntegrationSupported(E->Type, W->Equ.Functions[functionIndex(&W->Equ, &QE->BasisFunction[i])],
                                        dofFunction(W, 0)) < 0)
      return -1;
  for(int j = 1; j < M; j++)
    if(Cal_AnalyticIntegrationSupported(E->Type, f0, dofFunction(W, j)) < 0) return -1;
  if(S->Case->TypeJacobian != JACOBIAN_VOL) {
    if(exteriorJacobian(S->Case->TypeJacobian)) Msg_Error("Exterior analytical integration not implemented");
    else Msg_Error("No analytic integration with Jacobian %s (only Vol)",
                   Kw_NameOfCode(Kw_JacobianTypes, S->Case->TypeJacobian));
    return -1;
  }
  if(!analyticShape(T, W)) {
    Msg_Error("Bad expression for full analytic integration");
    return -1;
  }
  S->Rule = nullptr;
  S->Analytic = 1;
  return 0;
}

static int elementSetup(Element *E, GalerkinTerm *T, GalerkinTermWork *W, ElementSetup *S)
{
  S->Analytic = 0;
  IntegrationMethod *IM = W->Method ? W->Method
                        : (IntegrationMethod *)List_ElementPtr(Problem_S.IntegrationMethod, T->IntegrationMethodIndex);
  if(IM->CriterionIndex < 0 && W->LastType == E->Type && W->LastRegion == E->Region && W->LastRule) {
    S->Rule = W->LastRule, S->Case = W->LastJacobianCase, S->Function = W->LastJacobianFunction;
    S->Dimension = W->LastDimension;
    return 0;
  }
  W->LastRule = nullptr;
  JacobianMethod *JM = (JacobianMethod *)List_ElementPtr(Problem_S.JacobianMethod, T->JacobianMethodIndex);
  IntegrationCase *IC = Get_IntegrationCase(E, IM->IntegrationCase, IM->CriterionIndex);
  if(!IC) return -1;
  if(!(S->Case = Cal_JacobianCaseOfRegion(JM, E->Region))) {
    Msg_Error("Undefined Jacobian in Region %d", E->Region);
    return -1;
  }
  if(!(S->Function = jacobianFunction(S->Case->TypeJacobian, E->Type, &S->Dimension))) return -1;
  if(IC->Type == INTEGRATION_ANALYTIC) return analyticSetup(E, T, W, S);
  if(IC->Type != INTEGRATION_GAUSS && IC->Type != INTEGRATION_GAUSSLEGENDRE) {
    Msg_Error("Unknown type of Integration method (%s)", IM->Name);
    return -1;
  }
  if(!(S->Rule = Cal_IntegrationRuleOf(IC, IM, E))) return -1;
  W->LastType = E->Type, W->LastRegion = E->Region, W->LastRule = S->Rule;
  W->LastJacobianCase = S->Case, W->LastJacobianFunction = S->Function, W->LastDimension = S->Dimension;
  return 0;
}

// What one integration point needs of the element's values.
namespace {
struct PointValues {
  double EquRef[NBR_MAX_BASISFUNCTIONS][3], EquMapped[NBR_MAX_BASISFUNCTIONS][3];
  Value Vals[NBR_MAX_BASISFUNCTIONS];   // coefficient times the Dof values
};
}  // namespace

// dofValues: the Dof values at the point, times the coefficient (per Dof when it holds Dof{}).
static int dofValues(Element *E, GalerkinTerm *T, GalerkinTermWork *W, QuantityOnElement *QS,
                     JacobianCase *JC, int M, int q, double u, double v, double w, PointValues *P)
{
  const int hasCoefficient = W->DofKind == GALERKIN_DOF_NONE || !W->IdentityCoefficient;
  if(W->DofKind == GALERKIN_DOF_NONE) {
    Cal_WholeQuantity(E, QS, T->WholeQuantity, u, v, w, -1, 0, &P->Vals[0]);
    return 0;
  }
  QuantityOnElement *QE = W->Equ.Q, *QD = W->Dof.Q;
  Element *D = E;
  if(W->Dof.OnTrace) {
    if(traceAt(E, JC) < 0) return -1;
    D = E->ElementTrace;
    u = Current.ut, v = Current.vt, w = Current.wt;
  }
  // A symmetric term maps the Equ reference values (once); with the same change of
  // coordinates on both sides these are the mapped Equ values themselves.
  const int sameMapping = W->Symmetric && W->Dof.Change == W->Equ.Change && T->TestShape != 2;
  for(int j = 0; j < M; j++) {
    if(sameMapping) toValue(W->Dof.ValueType, P->EquMapped[j], &P->Vals[j]);
    else {
      double ref[3], mapped[3];
      if(W->Symmetric) memcpy(ref, P->EquRef[j], sizeof(ref));
      else referenceValue(&W->Dof, &QD->BasisFunction[j], D, u, v, w, ref);
      W->Dof.Change(D, ref, mapped);
      toValue(W->Dof.ValueType, mapped, &P->Vals[j]);
    }
    if(hasCoefficient)
      Current.EntityOfBasisFunction[j] = W->Symmetric ? QE->BasisFunction[j].CodeEntity : QD->BasisFunction[j].CodeEntity;
  }
  if(!hasCoefficient) return 0;
  if(q == 0 && W->Symmetric && W->Dof.ValueType == VECTOR && !warnedNonSymmetric &&
     W->LastProbedRegion != E->Region) {
    W->LastProbedRegion = E->Region;
    probeSymmetry(E, T, QS, Current.u, Current.v, Current.w);
  }
  const int dofIndex = T->DofTermPosition >= 0 ? T->DofTermPosition : INT_MAX / 2;  // Dof{} in a trace
  Cal_WholeQuantity(E, QS, T->WholeQuantity, Current.u, Current.v, Current.w, dofIndex, M, P->Vals);
  return 0;
}

// Ek[i][j][h] += product(Equ i, value j, h) f, the lower triangle for a symmetric term.
static void accumulate(const GalerkinTermWork *W, int N, int M, int NbrHar, const PointValues *P, double f,
                       int Direct)
{
  if(Direct) {  // one harmonic, the Dof values are the mapped Equ values
    for(int i = 0; i < N; i++) {
      const double *a = P->EquMapped[i];
      double *row = &Ek[i][0][0];
      if(W->ProductKind == PRODUCT_SCALAR)
        for(int j = 0; j <= i; j++) row[j * NBR_MAX_HARMONIC] += a[0] * P->EquMapped[j][0] * f;
      else if(W->ProductKind == PRODUCT_PERPENDICULAR)
        for(int j = 0; j <= i; j++) row[j * NBR_MAX_HARMONIC] += a[2] * P->EquMapped[j][2] * f;
      else
        for(int j = 0; j <= i; j++) {
          const double *b = P->EquMapped[j];
          row[j * NBR_MAX_HARMONIC] += (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) * f;
        }
    }
    return;
  }
  for(int i = 0; i < N; i++) {
    const double *a = P->EquMapped[i];
    const int last = W->Symmetric ? i + 1 : M;
    double *row = &Ek[i][0][0];
    for(int h = 0; h < NbrHar; h++) {
      const int o = MAX_DIM * h;
      switch(W->ProductKind) {
      case PRODUCT_SCALAR:
        for(int j = 0; j < last; j++) row[j * NBR_MAX_HARMONIC + h] += a[0] * P->Vals[j].Val[o] * f;
        break;
      case PRODUCT_PERPENDICULAR:
        for(int j = 0; j < last; j++) row[j * NBR_MAX_HARMONIC + h] += a[2] * P->Vals[j].Val[o + 2] * f;
        break;
      default:
        for(int j = 0; j < last; j++) {
          const double *b = &P->Vals[j].Val[o];
          row[j * NBR_MAX_HARMONIC + h] += (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) * f;
        }
      }
    }
  }
}

// handOver: the element matrix to the system by the assembly mode: one block when the scheme
// allows, else pair by pair (only the diagonal in modes 1 and 2).
static void handOver(GalerkinTermWork *W, Dof **EquDofs, int N, Dof **UnkDofs, int M, int NbrHar, int Mode)
{
  for(int i = 0; i < N; i++)
    if(!EquDofs[i]) return;  // entries without Dofs: nothing to add to
  for(int j = 0; j < M; j++)
    if(!UnkDofs[j]) return;
  Cal_AssembleFunction F = Cal_ActiveAssembleFunction(W->Assemble);
  LinAlg_Matrix *A;
  LinAlg_Vector *b;
  double factor[2];
  if(Mode == 0 && Cal_BlockTarget(F, &A, &b, factor)) {
    Dof_AddElementBlockToSystem(EquDofs, N, UnkDofs, M, NbrHar, &Ek[0][0][0], NBR_MAX_BASISFUNCTIONS, factor, A, b);
    return;
  }
  for(int i = 0; i < N; i++)
    for(int j = 0; j < M; j++) {
      if(Mode != 0 && i != j) continue;
      double c[NBR_MAX_HARMONIC];
      for(int h = 0; h < NBR_MAX_HARMONIC; h++) c[h] = h < NbrHar ? Ek[i][j][h] : 0.;
      if(Mode == 2) c[0] = -1., c[1] = 0.;
      F(EquDofs[i], UnkDofs[j], c);
    }
}

static int patternWalk;  // written by Cal_SetPatternWalk only

void Cal_SetPatternWalk(int On) { patternWalk = On; }

// The pattern walk's element: every pair of the block with a non-zero placeholder (a zero
// would be skipped on the way to the right-hand side); 1 when done, 0 when it must integrate.
static int handOverPattern(GalerkinTermWork *W, Dof **EquDofs, int N, Dof **UnkDofs, int M, int NbrHar)
{
  // without Dof{} the unknown side is the fixed unit Dof: only the right-hand side receives it
  if(W->DofKind == GALERKIN_DOF_NONE) return 1;
  if(W->ValuesChoosePairs) return 0;
  Cal_AssembleFunction F = Cal_ActiveAssembleFunction(W->Assemble);
  // a coupling drops the pairs whose value is zero: only the values tell them
  if(F == Cal_AssembleTerm_HarmonicCoupling || F == Cal_AssembleTerm_HarmonicCoupling2) return 0;
  for(int i = 0; i < N; i++)
    for(int j = 0; j < M; j++)
      for(int h = 0; h < NbrHar; h++) Ek[i][j][h] = 1.;
  handOver(W, EquDofs, N, UnkDofs, M, NbrHar, 0);
  return 1;
}

static int entryCount(int n)
{
  if(n > NBR_MAX_BASISFUNCTIONS)
    Msg_Fatal("Number of basis functions (%d) exceeds NBR_MAX_BASISFUNCTIONS: please recompile after "
              "changing Interface/ProData.h", n);
  return n;
}

// --- the closed form --------------------------------------------------------------------------

// analyticMatrix: each pair's closed-form integral times the coefficient, taken once at the
// centroid with Dof{} standing for 1; -1 after the message.
static int analyticMatrix(Element *E, GalerkinTerm *T, GalerkinTermWork *W, QuantityOnElement *QS, int N, int M,
                          int NbrHar)
{
  const double u = 1. / 3., v = 1. / 3., w = 0.;
  Get_ShapeFunctionsAtPoint(E, u, v, w);
  double x = 0., y = 0., z = 0.;
  for(int k = 0; k < E->GeoElement->NbrNodes; k++) x += E->n[k] * E->x[k], y += E->n[k] * E->y[k], z += E->n[k] * E->z[k];
  Current.u = u, Current.v = v, Current.w = w;
  Current.x = x, Current.y = y, Current.z = z;
  const QuantityOnElement *QE = W->Equ.Q, *QD = W->Symmetric ? QE : W->Dof.Q;
  const double one[3] = {1., 0., 0.};
  Value c;
  toValue(SCALAR, one, &c);
  const int errors = Msg.errorCount;
  if(!W->IdentityCoefficient) {
    Current.EntityOfBasisFunction[0] = QD->BasisFunction[0].CodeEntity;
    Cal_WholeQuantity(E, QS, T->WholeQuantity, u, v, w, T->DofTermPosition, 1, &c);
  }
  if(Msg.errorCount != errors) return -1;
  if(c.Type != SCALAR) {
    Msg_Error("Bad expression for full analytic integration");
    return -1;
  }
  for(int i = 0; i < N; i++) {
    BasisFunctionPointer fi = W->Equ.Functions[functionIndex(&W->Equ, &QE->BasisFunction[i])];
    for(int j = 0; j < M; j++) {
      double a = Cal_AnalyticIntegration(E, fi, dofFunction(W, j), QE->BasisFunction[i].NumEntityInElement,
                                         QD->BasisFunction[j].NumEntityInElement);
      for(int h = 0; h < NbrHar && h < NBR_MAX_HARMONIC; h++) Ek[i][j][h] = a * c.Val[MAX_DIM * h];
    }
  }
  return Msg.errorCount == errors ? 0 : -1;
}

// --- a term whose Dof quantity is integral ----------------------------------------------------

// outerPoint: E's shape functions, Jacobian and real point at point q of its rule, and the
// Equ values there (times the test-side factor); returns the integration factor, or -1.
static double outerPoint(Element *E, GalerkinTerm *T, GalerkinTermWork *W, QuantityOnElement *QS,
                         const ElementSetup *S, ShapeCache *SC, int q, int N, PointValues *P)
{
  const int nbrNodes = E->GeoElement->NbrNodes, nbrPoints = S->Rule->NumberOfPoints;
  double u, v, w, weight;
  shapesAtPoint(E, S->Rule->Function, nbrPoints, SC, q, u, v, w, weight);
  jacobianAt(E, S->Function, S->Dimension, S->Rule->Function, nbrPoints, q);
  double x = 0., y = 0., z = 0.;
  for(int k = 0; k < nbrNodes; k++) x += E->n[k] * E->x[k], y += E->n[k] * E->y[k], z += E->n[k] * E->z[k];
  Current.u = u, Current.v = v, Current.w = w;
  Current.x = x, Current.y = y, Current.z = z;
  for(int i = 0; i < N; i++) {
    referenceValue(&W->Equ, &W->Equ.Q->BasisFunction[i], E, u, v, w, P->EquRef[i]);
    W->Equ.Change(E, P->EquRef[i], P->EquMapped[i]);
  }
  if(T->TestShape == 2 && testShape(T, QS, u, v, w, N, W->Equ.ValueType, P->EquMapped) < 0) return -1.;
  return weight * std::fabs(E->DetJac);
}

// integralSource: the element matrix of E's test functions against the integral over source
// element Src of the kernel times each of its M Dofs, times the coefficient; -1 after an error.
static int integralSource(Element *E, GalerkinTerm *T, GalerkinTermWork *W, QuantityOnElement *QS,
                          const ElementSetup *S, ShapeCache *SC, int N, int M, int NbrHar, PointValues *P)
{
  IntegralQuantityWork *I = W->Integral;
  const int identity = T->WholeQuantity && List_Count(T->WholeQuantity) == 1 && T->DofTermPosition == 0;
  const int errors = Msg.errorCount;
  for(int i = 0; i < N; i++) memset(Ek[i], 0, M * sizeof(Ek[i][0]));
  for(int q = 0; q < S->Rule->NumberOfPoints && Msg.errorCount == errors; q++) {
    const double f = outerPoint(E, T, W, QS, S, SC, q, N, P);
    if(f < 0. || Cal_IntegralQuantityValues(E, I, P->Vals) != M) break;
    if(!identity) {
      for(int j = 0; j < M; j++) Current.EntityOfBasisFunction[j] = I->Sources->BasisFunction[j].CodeEntity;
      Cal_WholeQuantity(E, QS, T->WholeQuantity, Current.u, Current.v, Current.w, T->DofTermPosition, M, P->Vals);
    }
    accumulate(W, N, M, NbrHar, P, f, 0);
  }
  return Msg.errorCount == errors ? 0 : -1;
}

// computeIntegralTerm: the source elements of the quantity's support one by one: their Dofs,
// the element matrix, its hand-over; the next source reuses the matrix.
static void computeIntegralTerm(Element *E, GalerkinTerm *T, GalerkinTermWork *W, QuantityOnElement *QS, int N)
{
  IntegralQuantityWork *I = W->Integral;
  const int NbrHar = Current.NbrHar > 0 ? Current.NbrHar : 1;
  ElementSetup S;
  if(!I || elementSetup(E, T, W, &S) < 0) return;
  E->JacobianCase = S.Case;
  Dof *EquDofs[NBR_MAX_BASISFUNCTIONS], *UnkDofs[NBR_MAX_BASISFUNCTIONS];
  for(int i = 0; i < N; i++) EquDofs[i] = W->Equ.Q->BasisFunction[i].Dof;
  Get_FillElementCoordinates(E);
  ShapeCache *SC = shapesOf(E, S.Rule->Function, S.Rule->NumberOfPoints);
  Element *savedSource = E->ElementSource;
  const int errors = Msg.errorCount;
  PointValues P;
  if(Get_SourceWalkStart(E, I->Quantity->InIndex) == 0) {
    Element *Src = E->ElementSource;
    while(Msg.errorCount == errors && Get_SourceWalkNext(Src)) {
      Src->NumLastElementForNodesCoordinates = -1;  // the walk's record is reused for every source
      Get_FillElementCoordinates(Src);
      if(Cal_InitIntegralQuantity(E, I, I->Quantity) < 0) break;
      const int M = entryCount(Cal_CollectIntegralQuantityDofs(I, Src));
      if(M == 0) continue;
      for(int j = 0; j < M; j++) UnkDofs[j] = I->Sources->BasisFunction[j].Dof;
      if(patternWalk && handOverPattern(W, EquDofs, N, UnkDofs, M, NbrHar)) continue;
      Current.ElementAssemblyMode = 0;
      const int rc = integralSource(E, T, W, QS, &S, SC, N, M, NbrHar, &P);
      const int mode = Current.ElementAssemblyMode;
      Current.ElementAssemblyMode = 0;
      if(rc < 0) break;
      if(Msg.verbosity >= 10) printMatrix(EquDofs, N, M);
      handOver(W, EquDofs, N, UnkDofs, M, NbrHar, mode);
    }
  }
  I->Sources->NbrElementaryBasisFunction = 0;
  I->Sources->NumLastElementForFunctionSpace = -1;
  E->ElementSource = savedSource;
  Current.Element = E;
}

void Cal_ComputeGalerkinTerm(Element *E, GalerkinTerm *T, QuantityOnElement *QS)
{
  GalerkinTermWork *W = T->WorkData;
  if(W && W->MHJacNL.Marker) return MH_ComputeGalerkinTermJacNL(E, T, QS);  // harmonic balance
  Current.ElementAssemblyMode = 0;
  if(!W || !W->Equ.Functions) return;
  QuantityOnElement *QE = W->Equ.Q, *QD = W->Dof.Q;
  const int N = entryCount(QE->NbrElementaryBasisFunction);
  if(N == 0) return;
  if(W->DofKind == GALERKIN_DOF_INTEGRAL) {
    computeIntegralTerm(E, T, W, QS, N);
    return;
  }
  const int M = W->DofKind == GALERKIN_DOF_NONE ? 1 : W->Symmetric ? N : entryCount(QD->NbrElementaryBasisFunction);
  if(M == 0) return;
  const int NbrHar = Current.NbrHar > 0 ? Current.NbrHar : 1;
  ElementSetup S;
  if(elementSetup(E, T, W, &S) < 0) return;
  E->JacobianCase = S.Case;

  Dof *EquDofs[NBR_MAX_BASISFUNCTIONS], *UnkDofs[NBR_MAX_BASISFUNCTIONS];
  for(int i = 0; i < N; i++) EquDofs[i] = QE->BasisFunction[i].Dof;
  if(W->DofKind == GALERKIN_DOF_NONE) UnkDofs[0] = W->UnitDofPointer;
  else
    for(int j = 0; j < M; j++) UnkDofs[j] = W->Symmetric ? EquDofs[j] : QD->BasisFunction[j].Dof;
  if(patternWalk && handOverPattern(W, EquDofs, N, UnkDofs, M, NbrHar)) return;
  // A symmetric term fills its lower triangle; the upper one is mirrored from it.
  for(int i = 0; i < N; i++) memset(Ek[i], 0, (W->Symmetric ? i + 1 : M) * sizeof(Ek[i][0]));
  Get_FillElementCoordinates(E);
  if(S.Analytic) {
    const int rc = analyticMatrix(E, T, W, QS, N, M, NbrHar);
    const int mode = Current.ElementAssemblyMode;
    Current.ElementAssemblyMode = 0;
    if(rc < 0) return;
    if(Msg.verbosity >= 10) printMatrix(EquDofs, N, M);
    handOver(W, EquDofs, N, UnkDofs, M, NbrHar, mode);
    return;
  }

  const int nbrNodes = E->GeoElement->NbrNodes, nbrPoints = S.Rule->NumberOfPoints;
  const int hasCoefficient = W->DofKind == GALERKIN_DOF_NONE || !W->IdentityCoefficient;
  const int direct = W->DirectDofValues && NbrHar == 1;
  ShapeCache *SC = shapesOf(E, S.Rule->Function, nbrPoints);
  PointValues P;
  const int errors = Msg.errorCount;
  for(int q = 0; q < nbrPoints && Msg.errorCount == errors; q++) {
    double u, v, w, weight;
    shapesAtPoint(E, S.Rule->Function, nbrPoints, SC, q, u, v, w, weight);
    jacobianAt(E, S.Function, S.Dimension, S.Rule->Function, nbrPoints, q);
    Current.u = u, Current.v = v, Current.w = w;
    if(hasCoefficient) {
      double x = 0., y = 0., z = 0.;
      for(int k = 0; k < nbrNodes; k++) x += E->n[k] * E->x[k], y += E->n[k] * E->y[k], z += E->n[k] * E->z[k];
      Current.x = x, Current.y = y, Current.z = z;
    }
    for(int i = 0; i < N; i++) {
      referenceValue(&W->Equ, &QE->BasisFunction[i], E, u, v, w, P.EquRef[i]);
      W->Equ.Change(E, P.EquRef[i], P.EquMapped[i]);
    }
    if(T->TestShape == 2 && testShape(T, QS, u, v, w, N, W->Equ.ValueType, P.EquMapped) < 0) break;
    if(!direct && dofValues(E, T, W, QS, S.Case, M, q, u, v, w, &P) < 0) break;
    if(T->MetricTensorIndex >= 0 && applyMetric(T, W, QS, u, v, w, M, P.Vals) < 0) break;
    accumulate(W, N, M, NbrHar, &P, weight * std::fabs(E->DetJac), direct);
  }
  const int mode = Current.ElementAssemblyMode;
  Current.ElementAssemblyMode = 0;
  if(Msg.errorCount != errors) return;
  if(W->Symmetric)
    for(int i = 0; i < N; i++)
      for(int j = i + 1; j < N; j++)
        for(int h = 0; h < NbrHar; h++) Ek[i][j][h] = Ek[j][i][h];
  if(Msg.verbosity >= 10) printMatrix(EquDofs, N, M);
  handOver(W, EquDofs, N, UnkDofs, M, NbrHar, mode);
}

// post/PostQuantity.cpp: post-processing quantities: local terms at a point, integral terms by
// Gauss quadrature over an element, cumulative terms over a support, and combinations.
// Reads:  Problem_S (groups, Jacobian and integration methods, function spaces), the current
//         mesh.  Writes: Current (element, region, point) for each evaluation.
// Errors: see post/PostQuantity.h.
#include "PostQuantity.h"
#include "PostElement.h"
#include "PostOperation.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormRules.h"
#include "assembly/FormulationTreatment.h"
#include "assembly/GlobalQuantity.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
#include "language/ProblemStructure.h"

#include <cmath>

// Evaluates post-processing quantities as sums of terms. Pos_EvaluatePostQuantity zeroes the
// result, then sends each term that applies either to Cal_PostQuantity, which works at one point
// or by quadrature on one element, or to Cal_PostCumulativeQuantity, which works on the current
// region or loops over the mesh and calls Cal_PostQuantity on the elements it keeps. Both add into
// the same result, so it must hold a valid value beforehand. The evaluators get their context
// through the shared Current state, which is filled before each whole quantity is evaluated, and
// Msg.errorCount stops the loops over terms, elements and integration points.
enum { JACOBIAN_VOL = 3 };  // code of "Vol" in Kw_JacobianTypes

// An index outside the table, negative ones included, gives null. Pos_EvaluatePostQuantity takes
// this as a term without a region limit, while jacobianCase takes it as a case that does not
// match.
static Group *groupAt(int Index)
{
  if(Index < 0 || Index >= List_Count(Problem_S.Group)) return nullptr;
  return (Group *)List_ElementPtr(Problem_S.Group, Index);
}

// The list still belongs to the group. Null stands both for no such group and for a group without
// an initial list, and Pos_EvaluatePostQuantity then keeps the terms' own types.
GrowList *Pos_SupportRegions(int Index)
{
  Group *G = groupAt(Index);
  return G ? G->InitialList : nullptr;
}

static bool inList(GrowList *List, int Value)
{
  return List_Search(List, &Value, Cmp_Int);
}

// --- Jacobian of a term on an element -------------------------------------------------------

static JacobianCase *jacobianCase(PostQuantityTerm *T, Element *E)
{
  // Static because its address is returned and kept in E->JacobianCase after this call ends.
  static JacobianCase Vol = {-1, JACOBIAN_VOL, 0, nullptr};
  static int warned = 0;
  if(T->JacobianMethodIndex < 0) {
    if(!warned) Msg_Info("No Jacobian method specification in PostProcessing quantity: using default Jacobian (Vol)");
    warned = 1;
    return &Vol;
  }
  JacobianMethod *M = (JacobianMethod *)List_ElementPtr(Problem_S.JacobianMethod, T->JacobianMethodIndex);
  for(int i = 0; i < List_Count(M->JacobianCase); i++) {
    JacobianCase *C = (JacobianCase *)List_ElementPtr(M->JacobianCase, i);
    // The first match wins, so a case without a region takes whatever reaches it and hides the
    // cases after it. With cases for region 5 and then for no region, an element of region 5 gets
    // the first and one of region 8 the second.
    if(C->RegionIndex < 0) return C;
    Group *G = groupAt(C->RegionIndex);
    if(G && (!G->InitialList || inList(G->InitialList, E->Region))) return C;
  }
  Msg_Error("Undefined Jacobian in Region %d", E->Region);
  return nullptr;
}

// jacobianAt: shape functions, Jacobian, determinant and (when not zero) inverse at (u, v, w).
static int jacobianAt(Element *E, JacobianFunction F, int Dimension, double u, double v, double w)
{
  Get_ShapeFunctionsAtPoint(E, u, v, w);
  E->DetJac = F(E, E->Jac);
  // With a zero determinant there is nothing to invert, and InvJac keeps what it held before.
  if(E->DetJac != 0.) Get_InverseMatrix(Dimension, E->Type, E->DetJac, E->Jac, E->InvJac);
  // This is the running error total, not a status of this call, so an error raised earlier makes
  // the callers stop too.
  return Msg.errorCount;
}

// --- one term on one element ----------------------------------------------------------------

static void prepareQuantities(DefineQuantity *DQ0, QuantityOnElement *QS0, PostQuantityTerm *T,
                              Element *E, int Kind)
{
  for(int k = 0; k < T->NbrReferencedQuantities; k++) {
    int q = T->ReferencedQuantities[k];
    QuantityOnElement *Q = QS0 + q;
    // The storage remembers the element it was last prepared for, so several terms or points on
    // one element collect its degrees of freedom once.
    if(Q->NumLastElementForFunctionSpace == E->Num) continue;
    Q->NumLastElementForFunctionSpace = E->Num;
    DefineQuantity *DQ = DQ0 + q;
    Q->FunctionSpace = DQ->FunctionSpaceIndex >= 0
                         ? (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, DQ->FunctionSpaceIndex)
                         : nullptr;
    if(Kind == QUANTITY_INTEGRAL) continue;  // integral quantities walk their own sources
    if(DQ->Type == QUANTITY_LOCAL && E->Num != POST_NO_ELEMENT && Q->FunctionSpace)
      Get_CollectElementDofs(E, Q->FunctionSpace, Q, DQ->IndexList);
  }
}

// Finds the points and weights for the element's type in the term's integration method. The check
// for a real element comes first, since the steps after it read the element's type and pass it to
// the criterion.
static IntegrationCaseElement *integrationRule(PostQuantity *PQ, PostQuantityTerm *T, Element *E)
{
  if(E->Num == POST_NO_ELEMENT) {
    Msg_Error("No element in which to integrate");
    return nullptr;
  }
  if(T->IntegrationMethodIndex < 0) {
    Msg_Error("Missing Integration method in PostProcesssing Quantity '%s'", PQ->Name);
    return nullptr;
  }
  IntegrationMethod *M = (IntegrationMethod *)List_ElementPtr(Problem_S.IntegrationMethod, T->IntegrationMethodIndex);
  IntegrationCase *C = Get_IntegrationCase(E, M->IntegrationCase, M->CriterionIndex);
  if(!C) return nullptr;
  if(C->Type != INTEGRATION_GAUSS && C->Type != INTEGRATION_GAUSSLEGENDRE) {
    Msg_Error("Only numerical integration is available in Integral PostQuantities");
    return nullptr;
  }
  for(int i = 0; i < List_Count(C->Case); i++) {
    IntegrationCaseElement *R = (IntegrationCaseElement *)List_ElementPtr(C->Case, i);
    if(R->ElementType == E->Type) return R;
  }
  Msg_Error("Unknown type of Element (%s) for Integration method (%s)  in PostProcessing Quantity (%s)",
            Geo_ElementTypeName(E->Type), M->Name, PQ->Name);
  return nullptr;
}

// Sums value times |determinant| times weight over the points of the rule. An early return can
// leave a partial sum in Sum; Cal_PostQuantity checks the error count before it adds the term, so
// such a sum is dropped after an error.
static void integrate(PostQuantity *PQ, DefineQuantity *DQ0, QuantityOnElement *QS0,
                      PostQuantityTerm *T, Element *E, JacobianFunction F, int Dimension, Value *Sum)
{
  IntegrationCaseElement *R = integrationRule(PQ, T, E);
  if(!R) return;
  Value V;
  for(int i = 0; i < R->NumberOfPoints && !Msg.errorCount; i++) {
    double u, v, w, weight;
    R->Function(R->NumberOfPoints, i, u, v, w, weight);
    if(jacobianAt(E, F, Dimension, u, v, w)) return;
    if(E->DetJac == 0.) Msg_Warning("Zero determinant in 'Cal_PostQuantity'");
    // The real point of the integration point, for whatever reads the current point.
    double x = 0., y = 0., z = 0.;
    // The shape functions interpolate the node coordinates, so jacobianAt must have run for this
    // point. On a two-node line with x = 0 and x = 2, values of 0.5 and 0.5 give x = 1.
    for(int k = 0; k < E->GeoElement->NbrNodes && k < MAX_NODES; k++)
      x += E->n[k] * E->x[k], y += E->n[k] * E->y[k], z += E->n[k] * E->z[k];
    Current.x = x, Current.y = y, Current.z = z;
    Current.Element = E;
    Current.u = u, Current.v = v, Current.w = w;
    if(Cal_WholeQuantityInto(E, QS0, T->WholeQuantity, u, v, w, 0, nullptr, &V)) return;
    // The first point sets the sum by assignment, so Sum takes the type of the evaluated value
    // instead of the caller's zero scalar.
    if(i == 0) {
      *Sum = V;
      // The absolute value makes the result independent of the element's orientation: a
      // determinant of -0.5 with weight 2 gives the factor 1, as +0.5 does.
      Cal_MultValue(&V, fabs(E->DetJac) * weight, Sum);
    }
    else
      Cal_AddMultValue(Sum, &V, fabs(E->DetJac) * weight, Sum);
  }
}

// Adds one term to Result, leaving it unchanged on an error. EvaluationType chooses between the
// value at (u, v, w) and quadrature, which ignores that point; Kind only steers how the quantities
// are prepared.
void Cal_PostQuantity(PostQuantity *PQ, DefineQuantity *DQ0, QuantityOnElement *QS0,
                      PostQuantityTerm *T, Element *E, int Kind, double u, double v, double w,
                      Value *Result)
{
  prepareQuantities(DQ0, QS0, T, E, Kind);
  // Stays null without an element. The point branch then skips the Jacobian, and integrationRule
  // refuses the element before F could be called.
  JacobianFunction F = nullptr;
  int Dimension = 0;
  bool element = E->Num != POST_NO_ELEMENT;
  if(element) {
    JacobianCase *C = jacobianCase(T, E);
    if(!C) return;
    E->JacobianCase = C;
    F = Get_JacobianFunction(C->TypeJacobian, E->Type, &Dimension);
    if(!F) return;
    Get_FillElementCoordinates(E);
  }
  Value termValue;
  Cal_ZeroScalar(&termValue);
  if(T->EvaluationType == 1) {
    if(element && jacobianAt(E, F, Dimension, u, v, w)) return;
    Current.Element = E;
    Current.u = u, Current.v = v, Current.w = w;
    if(Cal_WholeQuantityInto(E, QS0, T->WholeQuantity, u, v, w, 0, nullptr, &termValue)) return;
  }
  else
    integrate(PQ, DQ0, QS0, T, E, F, Dimension, &termValue);
  if(Msg.errorCount) return;
  if(Result->Type == SCALAR && termValue.Type != SCALAR) {
    // A zero start takes the type of the first term.
    bool zero = true;
    // All stored components are tested, not just the first. A zero scalar plus the vector (1, 2,
    // 3) thus becomes a vector, while a scalar that already holds 2 keeps its type.
    for(double d : Result->Val) zero = zero && d == 0.;
    if(zero) Result->Type = termValue.Type;
  }
  Cal_AddValue(Result, &termValue, Result);
}

// --- cumulative terms -----------------------------------------------------------------------

void Cal_PostCumulativeQuantity(PostQuantity *PQ, DefineQuantity *DQ0, QuantityOnElement *QS0,
                                PostQuantityTerm *T, Element *E, GrowList *Restriction,
                                GrowList *Support, Value *Result, int GroupFunction)
{
  if(T->EvaluationType == 1) {
    // A global term counts only when the region in hand is in its own list. Here a missing list
    // means no contribution, unlike in the element loop below, where it means no limit.
    if(!Restriction || !inList(Restriction, Current.Region)) return;
    // The storages of a global term hold the region they last saw.
    for(int k = 0; k < T->NbrReferencedQuantities; k++) {
      int q = T->ReferencedQuantities[k];
      QuantityOnElement *Q = QS0 + q;
      if(Q->NumLastElementForFunctionSpace == Current.Region) continue;
      Q->NumLastElementForFunctionSpace = Current.Region;
      Q->FunctionSpace = DQ0[q].FunctionSpaceIndex >= 0
                           ? (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, DQ0[q].FunctionSpaceIndex)
                           : nullptr;
      if(DQ0[q].Type == QUANTITY_GLOBAL) Get_GlobalQuantityDof(Current.Region, DQ0 + q, Q->FunctionSpace, Q);
    }
    Value V;
    if(Cal_WholeQuantityInto(E, QS0, T->WholeQuantity, 0., 0., 0., 0, nullptr, &V)) return;
    if(Result->Type == SCALAR && V.Type != SCALAR) Result->Type = V.Type;
    Cal_AddValue(Result, &V, Result);
    return;
  }
  Element el;
  Init_Element(&el);
  int n = Geo_GetNbrGeoElements();
  // The loop overwrites the current region and element, which the caller may still be using. It
  // has no return inside, so the restoring lines after it run even when an error ends it.
  int savedRegion = Current.Region;
  Element *savedElement = Current.Element;
  for(int i = 0; i < n && !Msg.errorCount; i++) {
    GeoElement *GE = Geo_GetGeoElement(i);
    // The restriction holds element numbers for an ElementsOf group and region numbers otherwise,
    // so the value looked up must change with it. The support is compared by region in both cases,
    // and an element must pass both tests.
    if(Restriction && !inList(Restriction, GroupFunction == GF_ELEMENTSOF ? GE->Num : GE->Region)) continue;
    if(Support && !inList(Support, GE->Region)) continue;
    el.GeoElement = GE;
    el.Num = GE->Num, el.Type = GE->Type, el.Region = GE->Region;
    Current.Element = &el;
    Current.Region = GE->Region;
    Get_FillElementCoordinates(&el);
    // The first node stands in as the current point until integrate sets the real one for each
    // integration point.
    Current.x = el.x[0], Current.y = el.y[0], Current.z = el.z[0];
    // Only terms that are integrated get here, so the zero coordinates are not used. The local
    // kind is passed so that prepareQuantities collects the degrees of freedom of local
    // quantities.
    Cal_PostQuantity(PQ, DQ0, QS0, T, &el, QUANTITY_LOCAL, 0., 0., 0., Result);
  }
  Current.Region = savedRegion;
  Current.Element = savedElement;
}

// --- a whole quantity -----------------------------------------------------------------------

void Pos_EvaluatePostQuantity(PostQuantity *PQ, DefineQuantity *DQ0, QuantityOnElement *QS0,
                              GrowList *Support, Element *E, double u, double v, double w,
                              Value *Result)
{
  Cal_ZeroScalar(Result);
  for(int t = 0; t < List_Count(PQ->Terms) && !Msg.errorCount; t++) {
    PostQuantityTerm *T = (PostQuantityTerm *)List_ElementPtr(PQ->Terms, t);
    Group *G = groupAt(T->InIndex);
    GrowList *restriction = nullptr;
    int function = GF_REGION;
    if(G) {
      function = G->FunctionType;
      if(function == GF_ELEMENTSOF) {
        // The element list of such a group is built on first use and then kept in the group for
        // later terms and calls.
        if(!G->ExtendedList && Generate_ExtendedGroup(G)) return;
        restriction = G->ExtendedList;
      }
      else
        restriction = G->InitialList;
    }
    // A support makes the whole quantity cumulative, whatever type its terms declare.
    int kind = Support ? QUANTITY_GLOBAL : T->Type;
    // Without an element no membership can be tested, so a local term limited to a group is
    // skipped here and adds nothing.
    if(G && E->Num == POST_NO_ELEMENT) {
      if(kind == QUANTITY_GLOBAL)
        Cal_PostCumulativeQuantity(PQ, DQ0, QS0, T, E, restriction, Support, Result, function);
      else if(kind == QUANTITY_INTEGRAL)
        Cal_PostQuantity(PQ, DQ0, QS0, T, E, kind, u, v, w, Result);
      continue;
    }
    if(G) {
      // Groups of elements are asked by element number, the others by region, where a missing list
      // accepts every region. A negative answer ends the evaluation, while zero only skips this
      // term.
      int in = G->Type == GROUP_ELEMENT ? Get_IsEntityMemberOfGroup(G, E->Num, 1)
                                        : (!G->InitialList || inList(G->InitialList, E->Region));
      if(in < 0) return;
      if(!in) continue;
    }
    if(kind == QUANTITY_GLOBAL)
      Cal_PostCumulativeQuantity(PQ, DQ0, QS0, T, E, restriction, Support, Result, function);
    else
      Cal_PostQuantity(PQ, DQ0, QS0, T, E, kind, u, v, w, Result);
  }
}

// Returns one value per time step in an array the caller must free; at least one slot is allocated
// even for an empty list. Each slot is zeroed before its terms are evaluated, so it is initialised
// even after an error.
Value *Pos_EvaluateCumulativeQuantities(int SupportIndex, GrowList *TimeSteps, PostQuantity *PQ,
                                        DefineQuantity *DQ0, QuantityOnElement *QS0)
{
  int n = List_Count(TimeSteps);
  Value *V = (Value *)Malloc((n ? n : 1) * sizeof(Value));
  Element none;
  Init_Element(&none);
  none.GeoElement = nullptr;
  none.Num = POST_NO_ELEMENT, none.Type = 0, none.Region = POST_NO_ELEMENT;
  GrowList *support = Pos_SupportRegions(SupportIndex);
  for(int i = 0; i < n; i++) {
    // Must come before the evaluation, which works on the solution made current here. The last
    // step of the list stays selected on return.
    Pos_SelectTimeStep(TimeSteps, i);
    Pos_EvaluatePostQuantity(PQ, DQ0, QS0, support, &none, 0., 0., 0., &V[i]);
  }
  return V;
}

// Leaves the result in Local and does nothing for an unknown combination type. Order matters only
// for difference and quotient: with Local 2 and Cumulative 6, order 0 gives 6 - 2 = 4 and 6 / 2 =
// 3, and order 1 gives 2 - 6 = -4 and 2 / 6.
void Pos_CombineQuantities(int CombinationType, int Order, Value *Local, Value *Cumulative)
{
  switch(CombinationType) {
  case 1: Cal_AddValue(Local, Cumulative, Local); break;
  case 2:
    if(Order == 0) Cal_DifferenceValue(Cumulative, Local, Local);
    else Cal_DifferenceValue(Local, Cumulative, Local);
    break;
  case 3: Cal_ProductValue(Local, Cumulative, Local); break;
  case 4:
    if(Order == 0) Cal_DivideValue(Cumulative, Local, Local);
    else Cal_DivideValue(Local, Cumulative, Local);
    break;
  default: break;
  }
}

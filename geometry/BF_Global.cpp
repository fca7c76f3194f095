// geometry/BF_Global.cpp: the global basis functions. The value on global-basis-function slot
// NumEntity (from 1) of the element is the field of a quantity of another formulation, solved
// beforehand, interpolated at the point: BF_Global its value, BF_dGlobal its exterior
// derivative. The quantity's Dofs are collected once per element and kept in the slot's
// QuantityOnElement, made on first use.
// Reads:   Element.GlobalBasisFunction, the Formulation and FunctionSpace lists.
// Writes:  the QuantityOnElement of the GlobalBasisFunction; Current.NbrHar for the time of
//          one interpolation (1), restored after.
// Errors:  Msg_Error "Bad type of value for Global BasisFunction", "No available function
//          space for quantity", "Missing global data for Global BasisFunction on Element %d",
//          "Unknown Quantity for Global BasisFunction"; those of the collection and the
//          interpolation. The result is then zero.
#include "BF_Global.h"
#include "BF_Services.h"
#include "BasisFunctionTable.h"
#include "Element.h"
#include "assembly/EvaluationState.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/Value.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ProblemRows.h"
#include "language/ProblemStructure.h"

#include <cassert>

QuantityOnElement *BF_InitGlobalQuantity(const GlobalBasisFunction *G)
{
  Formulation *f = (G->FormulationIndex >= 0 && G->FormulationIndex < List_Count(Problem_S.Formulation))
                     ? (Formulation *)List_ElementPtr(Problem_S.Formulation, G->FormulationIndex)
                     : nullptr;
  DefineQuantity *q = (f && G->DefineQuantityIndex >= 0 && G->DefineQuantityIndex < List_Count(f->DefineQuantity))
                        ? (DefineQuantity *)List_ElementPtr(f->DefineQuantity, G->DefineQuantityIndex)
                        : nullptr;
  if(!q) {
    Msg_Error("Unknown Quantity for Global BasisFunction");
    return nullptr;
  }
  QuantityOnElement *Q = (QuantityOnElement *)Calloc(1, sizeof(QuantityOnElement));
  Q->DefineQuantity = q;
  Q->NumLastElementForFunctionSpace = 0;  // element numbers start at 1
  // the quantity type is the function space's Type, read through Q->FunctionSpace
  if(q->FunctionSpaceIndex >= 0 && q->FunctionSpaceIndex < List_Count(Problem_S.FunctionSpace))
    Q->FunctionSpace = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, q->FunctionSpaceIndex);
  return Q;
}

void BF_FreeGlobalQuantity(GlobalBasisFunction *G)
{
  Free(G->QuantityStorage);
  G->QuantityStorage = nullptr;
}

// Steps of both functions; TypeOperator 0 value, 1 exterior derivative.
static void global(Element *Element, int NumEntity, int TypeOperator, double u, double v,
                   double w, double *s)
{
  s[0] = s[1] = s[2] = 0.;
  assert(NumEntity >= 1 && NumEntity <= MAX_GROUPS_OF_ENTITIES);  // slots are filled from 1
  GlobalBasisFunction *G = Element->GlobalBasisFunction[NumEntity - 1];
  if(!G) {  // a region of the entity group without global data
    Msg_Error("Missing global data for Global BasisFunction on Element %d", Element->Num);
    return;
  }
  if(!G->QuantityStorage && !(G->QuantityStorage = BF_InitGlobalQuantity(G))) return;
  QuantityOnElement *Q = G->QuantityStorage;
  if(!Q->FunctionSpace) {
    Msg_Error("No available function space for quantity");
    return;
  }
  if(Element->Num != Q->NumLastElementForFunctionSpace) {
    Q->NumLastElementForFunctionSpace = Element->Num;
    const int errors = Msg.errorCount;
    if(BF_CallCollect(Element, Q->FunctionSpace, Q, Q->DefineQuantity->IndexList) < 0 ||
       Msg.errorCount != errors) {
      Q->NumLastElementForFunctionSpace = 0;  // nothing valid is kept
      return;
    }
  }
  Value V;
  const int savedNbrHar = Current.NbrHar;
  Current.NbrHar = 1;
  BF_CallInterpolate(Element, Q, TypeOperator, u, v, w, &V);
  Current.NbrHar = savedNbrHar;
  if(V.Type == SCALAR)
    s[0] = V.Val[0];
  else if(V.Type == VECTOR) {
    s[0] = V.Val[0];
    s[1] = V.Val[1];
    s[2] = V.Val[2];
  }
  else
    Msg_Error("Bad type of value for Global BasisFunction");
}

void BF_Global(struct Element *Element, int NumEntity, double u, double v, double w, double *s)
{
  global(Element, NumEntity, 0, u, v, w, s);
}

void BF_dGlobal(struct Element *Element, int NumEntity, double u, double v, double w, double *s)
{
  global(Element, NumEntity, 1, u, v, w, s);
}

// assembly/FormulationTreatment.cpp: the walk of a formulation over the mesh: one storage per
// quantity, the Galerkin terms prepared, then for each element in mesh order the quantities of
// each term collected once and the term computed, updated or declared by TreatmentStatus; the
// global terms and equations follow.
// Reads:   Problem_S (formulations, groups), the current mesh, Current.DofData.
// Writes:  TreatmentStatus (defined here; set by the resolution driver), Current.Region,
//          Element, SupportGroup; the DofData's current matrices for a term with a matrix index.
// Errors:  Msg_Error "Unknown type for Formulation '%s'", "You should not be here!", "No
//          equation in Formulation '%s'", "No Quantity in Formulation '%s'", "Unknown type of
//          equation term", "Bad kind of Quantity in Formulation '%s'"; the walk stops after
//          the element during which an error was counted.
#include "FormulationTreatment.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/GalerkinTerm.h"
#include "assembly/QuantityOnElement.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"
#include "geometry/SourceTrace.h"
#include "language/ProblemStructure.h"

#include <cstdio>

// Written by the resolution driver before each phase, by the constraint update for its walk.
int TreatmentStatus = 0;
GrowList *Treatment_PreResolutions = nullptr;

// The walk's restrictions, written by the operations through the setters below.
static int elementGroup = -1;
double Treatment_MaxOrder = -1.;

void Treatment_SetElementGroup(int GroupIndex) { elementGroup = GroupIndex; }
void Treatment_SetMaxOrder(double Order) { Treatment_MaxOrder = Order; }

QuantityOnElement *Cal_QuantityStorage(QuantityOnElement *QuantityStorage0, int Index)
{
  return QuantityStorage0 && Index >= 0 ? QuantityStorage0 + Index : nullptr;
}

// Global terms and equations of the walk (FormulationTreatmentGlobal.cpp).
void Treatment_GlobalTermsAndEquations(Formulation *F, QuantityOnElement *QS);

static Group *groupAt(int Index)
{
  return Index >= 0 && Problem_S.Group && Index < List_Count(Problem_S.Group)
           ? (Group *)List_ElementPtr(Problem_S.Group, Index) : nullptr;
}

static int regionIn(GrowList *List, int Region)
{
  if(!List) return 1;
  for(int i = 0; i < List_Count(List); i++)
    if(*(int *)List_ElementPtr(List, i) == Region) return 1;
  return 0;
}

// inTermSupport: an element list by number, a region list by region.
static int inTermSupport(const Element *E, int GroupIndex)
{
  Group *g = groupAt(GroupIndex);
  if(!g) return GroupIndex < 0;
  if(g->Type == GROUP_ELEMENT) return Get_IsEntityMemberOfGroup(g, E->Num, 1) == 1;
  return regionIn(g->InitialList, E->Region);
}

// collectQuantities: the term's quantities on E (once per element, again on a trace).
static int collectQuantities(Formulation *F, GalerkinTerm *T, QuantityOnElement *QS, Element *E)
{
  for(int k = 0; k < T->NbrReferencedQuantities; k++) {
    QuantityOnElement *Q = &QS[T->ReferencedQuantities[k]];
    int trace = T->ReferencedQuantityTraceGroups ? T->ReferencedQuantityTraceGroups[k] : -1;
    Element *C = E;
    if(trace >= 0) {
      if(Get_ElementTrace(E, trace) < 0) return -1;
      C = E->ElementTrace;
    }
    else if(Q->NumLastElementForFunctionSpace == E->Num)
      continue;
    Q->NumLastElementForFunctionSpace = C->Num;
    switch(Q->DefineQuantity->Type) {
    case QUANTITY_LOCAL: Get_CollectElementDofs(C, Q->FunctionSpace, Q, Q->DefineQuantity->IndexList); break;
    case QUANTITY_INTEGRAL: Q->NbrElementaryBasisFunction = 0; break;
    default:
      Msg_Error("Bad kind of Quantity in Formulation '%s'", F->Name);
      return -1;
    }
  }
  return 0;
}

// The term's matrix index decides, in a generation of chosen matrices, whether it assembles
// and into which pair; returns 0 to skip the term, else the index (1..3 swap the pairs in).
static int matrixOfTerm(const GalerkinTerm *T, DofData *D)
{
  if(!D || !D->Flag_Init[4] || !D->OnlyTheseMatrices) return -1;
  int index = T->Matrix123 < 0 ? 0 : T->Matrix123;
  for(int i = 0; i < List_Count(D->OnlyTheseMatrices); i++)
    if(*(int *)List_ElementPtr(D->OnlyTheseMatrices, i) == index) return index;
  return 0;
}

static void swapMatrices(DofData *D, int k)
{
  LinAlg_Matrix *Ak[3] = {&D->A1, &D->A2, &D->A3};
  LinAlg_Vector *bk[3] = {&D->b1, &D->b2, &D->b3};
  LinAlg_Matrix m = D->A;
  D->A = *Ak[k - 1], *Ak[k - 1] = m;
  LinAlg_Vector v = D->b;
  D->b = *bk[k - 1], *bk[k - 1] = v;
}

static void computeTerm(GalerkinTerm *T, QuantityOnElement *QS, Element *E)
{
  int k = matrixOfTerm(T, Current.DofData);
  if(k == 0) return;
  if(k >= 1 && k <= 3) swapMatrices(Current.DofData, k);
  Cal_ComputeGalerkinTerm(E, T, QS);
  if(k >= 1 && k <= 3) swapMatrices(Current.DofData, k);
}

// prepareTerms: working data of every term; -1 after an error.
static int prepareTerms(Formulation *F, QuantityOnElement *QS)
{
  int rc = 0;
  for(int t = 0; t < List_Count(F->Equation); t++) {
    EquationTerm *ET = (EquationTerm *)List_ElementPtr(F->Equation, t);
    switch(ET->Type) {
    case EQUATION_GALERKIN:
      if(TreatmentStatus == STATUS_PRE) Cal_GalerkinPreSetup(&ET->Case.LocalTerm, QS);
      else if(TreatmentStatus == STATUS_CAL && Cal_PrepareGalerkinTerm(&ET->Case.LocalTerm, QS) < 0) rc = -1;
      break;
    case EQUATION_GLOBALTERM: case EQUATION_GLOBALEQUATION: break;
    default: Msg_Error("Unknown type of equation term"); rc = -1;
    }
  }
  return rc;
}

// walkElements: every element of the mesh (or of the restricting group's regions).
static void walkElements(Formulation *F, QuantityOnElement *QS)
{
  Element E;
  Init_Element(&E);
  Group *only = groupAt(elementGroup);
  const int nbrElements = Geo_GetNbrGeoElements(), nbrTerms = List_Count(F->Equation);
  const int errors = Msg.errorCount;
  if(Msg.rank == 0) Msg_ResetProgressMeter();
  for(int i = 0; i < nbrElements; i++) {
    GeoElement *g = Geo_GetGeoElement(i);
    if(only && !regionIn(only->InitialList, g->Region)) continue;
    E.GeoElement = g, E.Num = g->Num, E.Type = g->Type, E.Region = g->Region;
    E.ElementTrace = nullptr;
    Current.Region = E.Region;
    Current.Element = &E;
    for(int t = 0; t < nbrTerms; t++) {
      EquationTerm *ET = (EquationTerm *)List_ElementPtr(F->Equation, t);
      if(ET->Type != EQUATION_GALERKIN) continue;
      GalerkinTerm *T = &ET->Case.LocalTerm;
      if(!inTermSupport(&E, T->InIndex)) continue;
      if(Msg.verbosity >= 10) printf("==> Element #%d, EquationTerm #%d/%d\n", E.Num, t + 1, nbrTerms);
      Current.SupportGroup = T->InIndex;
      if(collectQuantities(F, T, QS, &E) < 0) break;
      Current.Element = &E;  // a collection on a trace element made that one current
      switch(TreatmentStatus) {
      case STATUS_CAL: computeTerm(T, QS, &E); break;
      case STATUS_CST: Cal_GalerkinConstraintUpdate(T, QS); break;
      case STATUS_PRE: Cal_GalerkinPreDeclare(T, QS); break;
      }
    }
    Msg_Progress(i + 1, nbrElements, "Treatment Formulation '%s'", F->Name);
    if(Msg.errorCount != errors) break;
  }
}

static void treatFemEquation(Formulation *F)
{
  if(!F->Equation || !List_Count(F->Equation)) {
    Msg_Error("No equation in Formulation '%s'", F->Name);
    return;
  }
  if(!F->DefineQuantity || !List_Count(F->DefineQuantity)) {
    Msg_Error("No Quantity in Formulation '%s'", F->Name);
    return;
  }
  int nq = List_Count(F->DefineQuantity);
  QuantityOnElement *QS = (QuantityOnElement *)Calloc(nq, sizeof(QuantityOnElement));
  for(int k = 0; k < nq; k++) {
    DefineQuantity *DQ = (DefineQuantity *)List_ElementPtr(F->DefineQuantity, k);
    QS[k].DefineQuantity = DQ;
    QS[k].NumLastElementForFunctionSpace = -1;
    if(DQ->FunctionSpaceIndex >= 0 && Problem_S.FunctionSpace && DQ->FunctionSpaceIndex < List_Count(Problem_S.FunctionSpace))
      QS[k].FunctionSpace = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, DQ->FunctionSpaceIndex);
  }
  // The walk's element is a local: the state must not keep pointing at it afterwards.
  Element *savedElement = Current.Element;
  const int savedRegion = Current.Region, errors = Msg.errorCount;
  if(prepareTerms(F, QS) == 0) {
    walkElements(F, QS);
    Current.Element = savedElement;
    if(elementGroup < 0 && Msg.errorCount == errors) Treatment_GlobalTermsAndEquations(F, QS);
  }
  Current.Element = savedElement;
  Current.Region = savedRegion;
  for(int t = 0; t < List_Count(F->Equation); t++) {
    EquationTerm *ET = (EquationTerm *)List_ElementPtr(F->Equation, t);
    if(ET->Type == EQUATION_GALERKIN) Cal_FreeGalerkinTerm(&ET->Case.LocalTerm);
  }
  Free(QS);
}

void Treatment_Formulation(Formulation *Formulation)
{
  switch(Formulation->Type) {
  case FORMULATION_FEM: treatFemEquation(Formulation); break;
  case FORMULATION_GLOBAL: Msg_Error("You should not be here!"); break;
  default: Msg_Error("Unknown type for Formulation '%s'", Formulation->Name);
  }
}

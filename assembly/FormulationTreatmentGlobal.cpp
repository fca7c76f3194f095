// assembly/FormulationTreatmentGlobal.cpp: the end of the formulation walk: the global terms,
// region by region of their support, each with the global Dofs of its quantities on that
// region, then the global equations (circuits); and the collection of the one global Dof of a
// quantity on a region.
// Reads:   Problem_S (groups, function spaces), TreatmentStatus, Current (NbrSystems,
//          DofDataArray), the DofData of the quantities' function spaces.
// Writes:  Current.Region (restored), the storages of the global quantities (their last region
//          in NumLastElementForFunctionSpace), FS->DofData as the element collection does.
// Errors:  Msg_Error "Bad kind of Quantity in Formulation '%s'", "Global term without a region
//          list (In) in Formulation '%s'", "Empty DofData in FunctionSpace '%s' (no
//          unknowns?)", "Unknown TreatmentStatus (%d)", and those of the terms and equations;
//          the walk stops at the first.
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/Constraint.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/GlobalQuantity.h"
#include "assembly/QuantityOnElement.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

static Group *groupAt(int Index)
{
  return Index >= 0 && Problem_S.Group && Index < List_Count(Problem_S.Group)
           ? (Group *)List_ElementPtr(Problem_S.Group, Index) : nullptr;
}

int Get_GlobalQuantityDof(int Region, DefineQuantity *DQ, FunctionSpace *FS, QuantityOnElement *Q)
{
  Q->NbrElementaryBasisFunction = 0;
  const int status = TreatmentStatus;
  if(status != STATUS_PRE && status != STATUS_CAL && status != STATUS_POS && status != STATUS_CST) {
    Msg_Error("Unknown TreatmentStatus (%d)", status);
    return 0;
  }
  if(!FS || !DQ || !DQ->IndexList || !List_Count(DQ->IndexList)) return 0;
  int index = *(int *)List_ElementPtr(DQ->IndexList, 0);
  if(index < 0 || index >= List_Count(FS->GlobalQuantity)) return 0;
  GlobalQuantity *G = (GlobalQuantity *)List_ElementPtr(FS->GlobalQuantity, index);
  if(G->ReferenceIndex < 0 || G->ReferenceIndex >= List_Count(FS->BasisFunction)) return 0;
  BasisFunction *BF = (BasisFunction *)List_ElementPtr(FS->BasisFunction, G->ReferenceIndex);
  // The function's Dofs live on the regions of its entity group (for a region function its
  // support too; for a group of nodes the support is the domain the group borders).
  Group *EG = groupAt(BF->EntityIndex);
  if(!EG || (EG->InitialList && !List_Search(EG->InitialList, &Region, Cmp_Int))) return 0;
  const int code = G->Type == GLOBALQUANTITY_ALIASOF ? BF->Num : G->Num;

  Dof *dof = nullptr;
  if(status != STATUS_PRE) {
    if(status != STATUS_CST) {
      if(DQ && DQ->DofData)  // bound by the driver to an origin system
        FS->DofData = DQ->DofData;
      else if(FS->MainDofData)
        FS->DofData = FS->MainDofData;
    }
    if(!FS->DofData || !FS->DofData->DofList) {
      Msg_Error("Empty DofData in FunctionSpace '%s' (no unknowns?)", FS->Name);
      return 0;
    }
    dof = Dof_LookupDof(FS->DofData, code, Region, 0);
    if(!dof && status != STATUS_CST) return 0;
  }
  QuantityEntry *e = &Q->BasisFunction[0];
  e->Dof = dof;
  e->NumEntityInElement = 0;
  e->CodeBasisFunction = code;
  e->CodeEntity = Region;
  e->BasisFunction = BF;
  e->Constraint = 0;
  e->TimeFunctionIndex = -1;
  e->ConstraintIndex = -1;
  if(status == STATUS_PRE || status == STATUS_CST) Constraint_ForGlobalQuantity(FS, index, Region, e);
  return Q->NbrElementaryBasisFunction = 1;
}

// collectRegion: the global Dofs of the term's quantities on Region, once per region.
static int collectRegion(Formulation *F, GlobalTermData *T, QuantityOnElement *QS, int Region)
{
  for(int k = 0; k < T->NbrReferencedQuantities; k++) {
    QuantityOnElement *Q = &QS[T->ReferencedQuantities[k]];
    if(!Q->DefineQuantity || Q->DefineQuantity->Type != QUANTITY_GLOBAL) {
      Msg_Error("Bad kind of Quantity in Formulation '%s'", F->Name);
      return -1;
    }
    if(Q->NumLastElementForFunctionSpace == Region) continue;
    Q->NumLastElementForFunctionSpace = Region;
    Get_GlobalQuantityDof(Region, Q->DefineQuantity, Q->FunctionSpace, Q);
  }
  return 0;
}

static int treatGlobalTerm(Formulation *F, GlobalTermData *T, QuantityOnElement *QS)
{
  Group *G = groupAt(T->InIndex);
  if(!G || !G->InitialList) {
    Msg_Error("Global term without a region list (In) in Formulation '%s'", F->Name);
    return -1;
  }
  List_Sort(G->InitialList, Cmp_Int);
  const int errors = Msg.errorCount;
  for(int i = 0; i < List_Count(G->InitialList); i++) {
    int region = *(int *)List_ElementPtr(G->InitialList, i);
    Current.Region = region;
    if(collectRegion(F, T, QS, region) < 0) return -1;
    switch(TreatmentStatus) {
    case STATUS_PRE: Pre_GlobalTerm(T, QS); break;
    case STATUS_CAL: Cal_ComputeGlobalTerm(region, T, QS); break;
    case STATUS_CST: Cst_GlobalTerm(T, QS); break;
    default: break;
    }
    if(Msg.errorCount != errors) return -1;
  }
  return 0;
}

static int validEquation(GlobalEquationData *E)
{
  return E->ConstraintIndex >= 0 && Problem_S.Constraint && E->ConstraintIndex < List_Count(Problem_S.Constraint);
}

void Treatment_GlobalTermsAndEquations(Formulation *F, QuantityOnElement *QS)
{
  const int savedRegion = Current.Region, nbr = List_Count(F->Equation);
  if(TreatmentStatus == STATUS_PRE)
    for(int t = 0; t < nbr; t++) {
      EquationTerm *ET = (EquationTerm *)List_ElementPtr(F->Equation, t);
      if(ET->Type == EQUATION_GLOBALTERM) Pre_GlobalTermSetup(&ET->Case.GlobalTerm, QS);
    }
  int rc = 0;
  for(int t = 0; t < nbr && rc == 0; t++) {
    EquationTerm *ET = (EquationTerm *)List_ElementPtr(F->Equation, t);
    if(ET->Type == EQUATION_GLOBALTERM) rc = treatGlobalTerm(F, &ET->Case.GlobalTerm, QS);
  }
  for(int t = 0; t < nbr && rc == 0; t++) {
    EquationTerm *ET = (EquationTerm *)List_ElementPtr(F->Equation, t);
    if(ET->Type != EQUATION_GLOBALEQUATION || !validEquation(&ET->Case.GlobalEquation)) continue;
    if(TreatmentStatus == STATUS_PRE) rc = Pre_GlobalEquation(F, &ET->Case.GlobalEquation, QS);
    else if(TreatmentStatus == STATUS_CAL) rc = Cal_GlobalEquation(F, &ET->Case.GlobalEquation, QS);
  }
  Current.Region = savedRegion;
}

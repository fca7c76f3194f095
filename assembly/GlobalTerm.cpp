// assembly/GlobalTerm.cpp: a global term on one region: its Dof declarations (pre-processing,
// with the associated Dof of an AssociatedWith quantity), its constraint update, and its
// computation: the coefficient evaluated with no element and handed to the assembly function
// of the term's time-derivative kind, or, for an MHJacNL coefficient, the harmonic-balance
// Jacobian of the region's Dof added to the Jacobian matrix.
// Reads:   the storages of the region's global Dofs (entries with their constraint fields),
//          Current (NbrHar, DofData with its matrices and solution).
// Writes:  the current DofData's tree (pre-processing), Dof values and links (update), its
//          matrices (processing); Current.Element, u, v, w for the time of an evaluation.
// Errors:  Msg_Error "Unknown type of operator for Global term", "Global term with MHJacNL is
//          not symmtric ?!", "MHJacNL can only be used with JACNL", "Not allowed expression in
//          Global term with MHJacNL (case 1)", "... (case 2)", "... (%d terms) " and the
//          evaluator's; nothing is assembled then.  Info "MHJacNL term".
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/Constraint.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/GalerkinTerm.h"
#include "assembly/GlobalQuantity.h"
#include "assembly/MultiHarmonic.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "language/ProblemStructure.h"

#include <cstring>

enum { OP_PRODUCT = 3 };      // binary operator code of '*'
enum { NO_ELEMENT = -999 };   // the element number of "no element" in evaluation

static int nbrHar() { return Current.NbrHar > 0 ? Current.NbrHar : 1; }

// The one entry of a storage, or null (no storage, or the region is not the quantity's).
static QuantityEntry *entryOf(QuantityOnElement *QS, int Index)
{
  if(Index < 0 || QS[Index].NbrElementaryBasisFunction != 1) return nullptr;
  return &QS[Index].BasisFunction[0];
}

static GlobalQuantity *globalQuantityOf(QuantityOnElement *Q)
{
  DefineQuantity *DQ = Q->DefineQuantity;
  FunctionSpace *FS = Q->FunctionSpace;
  if(!DQ || !FS || !DQ->IndexList || !List_Count(DQ->IndexList)) return nullptr;
  int i = *(int *)List_ElementPtr(DQ->IndexList, 0);
  return i >= 0 && i < List_Count(FS->GlobalQuantity) ? (GlobalQuantity *)List_ElementPtr(FS->GlobalQuantity, i)
                                                      : nullptr;
}

static int isAssociated(QuantityOnElement *Q)
{
  GlobalQuantity *G = globalQuantityOf(Q);
  return G && G->Type == GLOBALQUANTITY_ASSOCIATEDWITH;
}

static void addSpace(QuantityOnElement *QS, int Index)
{
  if(Index >= 0 && QS[Index].DefineQuantity && QS[Index].DefineQuantity->FunctionSpaceIndex >= 0)
    Dof_AddFunctionSpaceIndex(QS[Index].DefineQuantity->FunctionSpaceIndex);
}

void Pre_GlobalTermSetup(GlobalTermData *T, QuantityOnElement *QS)
{
  addSpace(QS, T->TestQuantityIndex);
  addSpace(QS, T->DofQuantityIndex);
}

static void declare(QuantityEntry *e, int Equ)
{
  if(!Equ && (e->Constraint == 0 || e->Constraint == CONSTRAINT_NETWORK)) return;
  int nonLocal = e->BasisFunction && Cal_IsNonLocalBasisFunction(e->BasisFunction->Function);
  Constraint_DeclareDof(e, e->CodeBasisFunction, nbrHar(), nonLocal);
}

void Pre_GlobalTerm(GlobalTermData *T, QuantityOnElement *QS)
{
  QuantityEntry *sides[2] = {entryOf(QS, T->TestQuantityIndex),
                             T->DofQuantityIndex != T->TestQuantityIndex ? entryOf(QS, T->DofQuantityIndex) : nullptr};
  QuantityOnElement *storages[2] = {T->TestQuantityIndex >= 0 ? &QS[T->TestQuantityIndex] : nullptr,
                                    T->DofQuantityIndex >= 0 ? &QS[T->DofQuantityIndex] : nullptr};
  // The basis function's own Dof first, so that a fixed coefficient turns into a fixed
  // associate and hands its equation number to the associated unknown; that unknown's own
  // declaration comes after, where it can no longer take a number apart.
  for(int s = 0; s < 2; s++)
    if(sides[s] && !isAssociated(storages[s])) declare(sides[s], s == 0);
  for(int s = 0; s < 2; s++) {
    if(!sides[s] || !isAssociated(storages[s])) continue;
    GlobalQuantity *G = globalQuantityOf(storages[s]);
    BasisFunction *BF = sides[s]->BasisFunction;
    if(G && BF) Dof_DeclareAssociated(BF->Num, sides[s]->CodeEntity, G->Num, sides[s]->CodeEntity, nbrHar());
  }
  for(int s = 0; s < 2; s++)
    if(sides[s] && isAssociated(storages[s])) declare(sides[s], s == 0);
}

void Cst_GlobalTerm(GlobalTermData *T, QuantityOnElement *QS)
{
  QuantityEntry *e = entryOf(QS, T->TestQuantityIndex);
  if(e) Constraint_UpdateDof(e, nbrHar());
  if(T->DofQuantityIndex == T->TestQuantityIndex) return;
  if((e = entryOf(QS, T->DofQuantityIndex))) Constraint_UpdateDof(e, nbrHar());
}

static Cal_AssembleFunction assembleFunctionOf(int Kind)
{
  switch(Kind) {
  case TD_NONE: return Cal_AssembleTerm_NoTimeDerivative;
  case TD_DT: return Cal_AssembleTerm_Dt;
  case TD_DTDOF: return Cal_AssembleTerm_DtDof;
  case TD_DTDT: return Cal_AssembleTerm_DtDt;
  case TD_DTDTDOF: return Cal_AssembleTerm_DtDtDof;
  case TD_JACNL: return Cal_AssembleTerm_JacNL;
  case TD_NEVERDT: return Cal_AssembleTerm_NeverDt;
  case TD_DTDOFJACNL: return Cal_AssembleTerm_DtDofJacNL;
  }
  Msg_Error("Unknown type of operator for Global term");
  return nullptr;
}

static const WholeQuantity *markerOf(GrowList *WQ)
{
  for(int k = 0; k < List_Count(WQ); k++) {
    const WholeQuantity *t = (const WholeQuantity *)List_ElementPtr(WQ, k);
    if(t->Type == WQ_MHJACNL) return t;
  }
  return nullptr;
}

// The record of "no element": element built-ins take their no-element path on its number.
static void noElement(Element *E, int Region)
{
  Init_Element(E);
  E->GeoElement = nullptr;
  E->Num = NO_ELEMENT, E->Type = 0, E->Region = Region;
}

static int isProduct(const WholeQuantity *t)
{
  return t->Type == WQ_BINARYOPERATOR && t->Case.Operator.TypeOperator == OP_PRODUCT;
}

// The factor of an MHJacNL coefficient: marker Dof{} * (factor 1), or constant, marker, Dof{}
// and two products (the constant, whichever way the product was grouped); -1 after the message.
static int mhFactor(const GlobalTermData *T, double *Factor)
{
  int n = List_Count(T->WholeQuantity);
  const WholeQuantity *w = n ? (const WholeQuantity *)List_ElementPtr(T->WholeQuantity, 0) : nullptr;
  if(n == 3) {
    if(w[0].Type != WQ_MHJACNL || T->DofTermPosition != 1 || !isProduct(&w[2])) {
      Msg_Error("Not allowed expression in Global term with MHJacNL (case 1)");
      return -1;
    }
    *Factor = 1.;
    return 0;
  }
  if(n == 5) {
    int grouped = (T->DofTermPosition == 2 && isProduct(&w[3])) || (T->DofTermPosition == 3 && isProduct(&w[2]));
    if(w[0].Type != WQ_CONSTANT || w[1].Type != WQ_MHJACNL || !grouped || !isProduct(&w[4])) {
      Msg_Error("Not allowed expression in Global term with MHJacNL (case 2)");
      return -1;
    }
    *Factor = w[0].Case.Constant;
    return 0;
  }
  Msg_Error("Not allowed expression in Global term with MHJacNL (%d terms) ", n);
  return -1;
}

static void computeMHJacNL(int Region, GlobalTermData *T, QuantityOnElement *QS, Dof *Equ, Dof *Unk,
                           const WholeQuantity *Marker)
{
  Msg_Info("MHJacNL term");
  if(T->TestQuantityIndex != T->DofQuantityIndex) {
    Msg_Error("Global term with MHJacNL is not symmtric ?!");
    return;
  }
  if(T->TypeTimeDerivative != TD_JACNL) {
    Msg_Error("MHJacNL can only be used with JACNL");
    return;
  }
  double factor;
  if(mhFactor(T, &factor) < 0) return;
  double X[MH_MAX_HARMONIC], J[MH_MAX_HARMONIC * MH_MAX_HARMONIC];
  MH_DofHarmonicValues(Unk, X);
  Element none;
  noElement(&none, Region);
  Element *savedElement = Current.Element;
  Current.Element = &none;
  int rc = MH_HarmonicBalanceJacobian(&none, QS, 0., 0., 0., Marker, X, factor, J);
  Current.Element = savedElement;
  if(rc == 0) MH_AddHarmonicBalanceToJacobian(Equ, Unk, J);
}

void Cal_ComputeGlobalTerm(int Region, GlobalTermData *T, QuantityOnElement *QS)
{
  Cal_AssembleFunction F = assembleFunctionOf(T->TypeTimeDerivative);
  if(!F) return;
  QuantityEntry *equ = entryOf(QS, T->TestQuantityIndex);
  if(!equ || !equ->Dof) return;
  const int NbrHar = nbrHar();
  Dof unit[NBR_MAX_HARMONIC], *unk = unit;
  if(T->DofQuantityIndex >= 0) {
    QuantityEntry *e = entryOf(QS, T->DofQuantityIndex);
    if(!e || !e->Dof) return;
    unk = e->Dof;
  }
  else {
    memset((void *)unit, 0, sizeof(unit));
    Dof_InitUnitDofs(unit, NbrHar);
  }
  if(const WholeQuantity *marker = markerOf(T->WholeQuantity)) {
    computeMHJacNL(Region, T, QS, equ->Dof, unk, marker);
    return;
  }

  Element none;
  noElement(&none, Region);
  Element *savedElement = Current.Element;
  const double su = Current.u, sv = Current.v, sw = Current.w;
  Current.Element = &none;
  Current.u = Current.v = Current.w = 0.;
  Current.EntityOfBasisFunction[0] = Region;
  const int errors = Msg.errorCount;
  Value V;
  if(T->DofTermPosition >= 0) {
    memset((void *)&V, 0, sizeof(V));
    V.Type = SCALAR;
    V.Val[0] = 1.;  // the global basis function is 1 on its region
    Cal_WholeQuantity(&none, QS, T->WholeQuantity, 0., 0., 0., T->DofTermPosition, 1, &V);
  }
  else
    Cal_WholeQuantityInto(&none, QS, T->WholeQuantity, 0., 0., 0., 0, nullptr, &V);
  Current.Element = savedElement;
  Current.u = su, Current.v = sv, Current.w = sw;
  if(Msg.errorCount != errors) return;
  double c[NBR_MAX_HARMONIC] = {V.Val[0], NbrHar > 1 ? V.Val[MAX_DIM] : 0.};
  Cal_ActiveAssembleFunction(F)(equ->Dof, unk, c);
}

// assembly/GalerkinPre.cpp: what a Galerkin term does in pre-processing (its function spaces
// join the current DofData; the entries of its test quantity declare their Dofs by constraint
// kind, those of a separate Dof quantity only when constrained) and in a constraint update
// (new fixed values and link coefficients of the constrained entries).
// Reads:   the collected entries with their constraint fields, Current.NbrHar.
// Writes:  the current DofData's function-space list and Dof tree; Dof values and links.
// Errors:  those of the Dof declarations.
#include "GalerkinTerm.h"

#include "assembly/Constraint.h"
#include "assembly/EvaluationState.h"
#include "language/ProblemRows.h"

#include <cstring>

int Cal_IsNonLocalBasisFunction(BasisFunctionPointer Function)
{
  // Decided once per function from its table name, then remembered.
  enum { SLOTS = 16 };
  static BasisFunctionPointer known[SLOTS];
  static int answer[SLOTS], used;
  for(int k = 0; k < used; k++)
    if(known[k] == Function) return answer[k];
  int nonLocal = 0;
  for(int i = 0; i < BASIS_FUNCTION_ROWS; i++) {
    const BasisFunctionRow &r = BasisFunctionTable[i];
    if(r.Function != Function) continue;
    const char *n = r.Name;
    nonLocal = !strncmp(n, "BF_Region", 9) || !strcmp(n, "BF_Zero") || !strcmp(n, "BF_One") ||
               !strcmp(n, "BF_Global") || !strcmp(n, "BF_dGlobal") || !strncmp(n, "BF_GroupOf", 10) ||
               !strncmp(n, "BF_GradGroupOf", 14) || !strncmp(n, "BF_CurlGroupOf", 14);
    break;
  }
  if(used < SLOTS) known[used] = Function, answer[used++] = nonLocal;
  return nonLocal;
}

static void addSpace(QuantityOnElement *Q)
{
  if(Q && Q->DefineQuantity && Q->DefineQuantity->FunctionSpaceIndex >= 0)
    Dof_AddFunctionSpaceIndex(Q->DefineQuantity->FunctionSpaceIndex);
}

void Cal_GalerkinPreSetup(GalerkinTerm *T, QuantityOnElement *QS)
{
  addSpace(&QS[T->TestQuantityIndex]);
  if(T->DofQuantityIndex >= 0) addSpace(&QS[T->DofQuantityIndex]);
}

void Cal_GalerkinPreDeclare(GalerkinTerm *T, QuantityOnElement *QS)
{
  int NbrHar = Current.NbrHar > 0 ? Current.NbrHar : 1;
  QuantityOnElement *Q = &QS[T->TestQuantityIndex];
  int integral = Q->DefineQuantity && Q->DefineQuantity->Type == QUANTITY_INTEGRAL;
  for(int i = 0; i < Q->NbrElementaryBasisFunction; i++) {
    QuantityEntry *e = &Q->BasisFunction[i];
    int nonLocal = integral || (e->BasisFunction && Cal_IsNonLocalBasisFunction(e->BasisFunction->Function));
    Constraint_DeclareDof(e, e->CodeBasisFunction, NbrHar, nonLocal);
  }
  if(T->DofQuantityIndex < 0 || T->DofQuantityIndex == T->TestQuantityIndex) return;
  Q = &QS[T->DofQuantityIndex];
  for(int i = 0; i < Q->NbrElementaryBasisFunction; i++) {
    QuantityEntry *e = &Q->BasisFunction[i];
    if(e->Constraint == 0 || e->Constraint == CONSTRAINT_NETWORK) continue;
    Constraint_DeclareDof(e, e->CodeBasisFunction, NbrHar, 0);
  }
}

void Cal_GalerkinConstraintUpdate(GalerkinTerm *T, QuantityOnElement *QS)
{
  int NbrHar = Current.NbrHar > 0 ? Current.NbrHar : 1;
  QuantityOnElement *Q = &QS[T->TestQuantityIndex];
  for(int i = 0; i < Q->NbrElementaryBasisFunction; i++) Constraint_UpdateDof(&Q->BasisFunction[i], NbrHar);
  if(T->DofQuantityIndex < 0 || T->DofQuantityIndex == T->TestQuantityIndex) return;
  Q = &QS[T->DofQuantityIndex];
  for(int i = 0; i < Q->NbrElementaryBasisFunction; i++) Constraint_UpdateDof(&Q->BasisFunction[i], NbrHar);
}

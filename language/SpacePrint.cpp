// language/SpacePrint.cpp: the checker's printers of the FunctionSpace and Formulation
// sections.
// Reads: Problem_S.  Writes: standard output (Msg_Raw; problem text always as an argument).
// Errors: none; every reference outside its list (a term without In, Jacobian or
//         Integration, a global equation without constraint) prints as "?".
#include "KeywordTables.h"
#include "ProblemPrint.h"
#include "ProblemRows.h"
#include "ProblemStructure.h"
#include "common/Message.h"

// The name of row i of a list whose rows begin with their name; "?" outside the list.
static const char *rowName(GrowList *list, int i)
{
  // Both ends are tested: with 3 rows, -1 and 3 give "?" while 0 to 2 go on to the read. Callers
  // therefore pass stored indices straight in, without checking them first.
  if(i < 0 || i >= List_Count(list)) return "?";
  // The row's address is read as the address of a char pointer, which works only while the name is
  // the first member of the row type. Moving it in any of the row types printed here would still
  // compile, but read other bytes as a pointer.
  const char *name = *(char **)List_ElementPtr(list, i);
  return name ? name : "?";
}

// A null pointer given to %s is undefined behaviour, so names that may be unset go through here.
static const char *text(const char *s) { return s ? s : "?"; }

// The index counts within this space's own list. The result points into that list and is not to be
// freed; null lets the caller choose what to print.
static const BasisFunction *basisAt(const FunctionSpace *s, int i)
{
  if(i < 0 || i >= List_Count(s->BasisFunction)) return nullptr;
  return (const BasisFunction *)List_ElementPtr(s->BasisFunction, i);
}

// The head brings the opening brace and the last line here closes it. A null list prints nothing,
// whereas a list that exists but is empty still prints its pair of braces.
static void printExpressionList(const char *head, GrowList *l)
{
  if(!l) return;
  Msg_Raw("%s", head);
  for(int k = 0; k < List_Count(l); k++) Msg_Raw(" %s", Problem_ExpressionName(*(int *)List_ElementPtr(l, k)));
  Msg_Raw(" };\n");
}

static void printBasisFunctions(const FunctionSpace *s)
{
  Msg_Raw("    BasisFunction {\n");
  for(int k = 0; k < List_Count(s->BasisFunction); k++) {
    // k stays inside the list, so the result needs no null test here, unlike the lookups made from
    // stored indices.
    const BasisFunction *b = basisAt(s, k);
    Msg_Raw("    /* GlobalNum : %d */\n", b->Num);
    // An unset Function is not looked up in the table; it prints as "?" directly.
    Msg_Raw("      Name %s; NameOfCoef %s; Function %s;\n", text(b->Name), text(b->NameOfCoef),
            b->Function ? Kw_NameOfBasisFunction(BasisFunctionTable, b->Function) : "?");
    printExpressionList("      SubFunction {", b->SubFunction);
    printExpressionList("      SubdFunction {", b->SubdFunction);
    Msg_Raw("      Support %s;", rowName(Problem_S.Group, b->SupportIndex));
    Msg_Raw(" Entity %s;\n", rowName(Problem_S.Group, b->EntityIndex));
  }
  Msg_Raw("    }\n");
}

static void printSubSpaces(const FunctionSpace *s)
{
  Msg_Raw("    SubSpace {\n");
  for(int k = 0; k < List_Count(s->SubSpace); k++) {
    const SubSpace *u = (const SubSpace *)List_ElementPtr(s->SubSpace, k);
    Msg_Raw("      Name %s; NameOfBasisFunction {", text(u->Name));
    for(int j = 0; j < List_Count(u->BasisFunction); j++) {
      int i = *(int *)List_ElementPtr(u->BasisFunction, j);
      const BasisFunction *b = basisAt(s, i);
      Msg_Raw(" %s /* n%d */", b ? text(b->Name) : "?", i);
    }
    Msg_Raw(" };\n");
  }
  Msg_Raw("    }\n");
}

static void printGlobalQuantities(const FunctionSpace *s)
{
  Msg_Raw("    GlobalQuantity {\n");
  for(int k = 0; k < List_Count(s->GlobalQuantity); k++) {
    const GlobalQuantity *g = (const GlobalQuantity *)List_ElementPtr(s->GlobalQuantity, k);
    // The coefficient name is taken from the basis function the quantity refers to, so it follows
    // any change made there.
    const BasisFunction *b = basisAt(s, g->ReferenceIndex);
    Msg_Raw("    /* GlobalNum : %d */\n", g->Num);
    Msg_Raw("      Name %s; Type %s;", text(g->Name), Kw_NameOfCode(Kw_GlobalQuantityTypes, g->Type));
    Msg_Raw(" NameOfCoef %s;\n", b ? text(b->NameOfCoef) : "?");
  }
  Msg_Raw("    }\n");
}

static void printConstraints(const FunctionSpace *s)
{
  Msg_Raw("    Constraint {\n");
  for(int k = 0; k < List_Count(s->Constraint); k++) {
    const SpaceConstraint *c = (const SpaceConstraint *)List_ElementPtr(s->Constraint, k);
    Msg_Raw("      NameOfCoef ");
    // QuantityType decides which list ReferenceIndex counts in: the basis functions or the global
    // quantities of this space. A basis function index outside its list leaves b null and ends in
    // the "?" branch.
    const BasisFunction *b = c->QuantityType == SPACECONSTRAINT_BASISFUNCTION ? basisAt(s, c->ReferenceIndex) : nullptr;
    if(b) Msg_Raw("%s;", text(b->NameOfCoef));
    else if(c->QuantityType == SPACECONSTRAINT_GLOBALQUANTITY)
      Msg_Raw("%s;", rowName(s->GlobalQuantity, c->ReferenceIndex));
    else Msg_Raw("?;");
    Msg_Raw(" // Entity %s;\n", rowName(Problem_S.Group, c->EntityIndex));
    if(const ConstraintCase *cc = c->ConstraintCase) {
      // Type also decides which member of Case is read, an expression index or a resolution name.
      // A new constraint type needs its own case here, or its value is left out of the listing.
      switch(cc->Type) {
      case CONSTRAINT_ASSIGN:
      case CONSTRAINT_INIT: Msg_Raw("      // Value Exp[%s];", Problem_ExpressionName(cc->Case.ExpressionIndex)); break;
      case CONSTRAINT_ASSIGNFROMRESOLUTION:
      case CONSTRAINT_INITFROMRESOLUTION: Msg_Raw("      // Resolution %s;", text(cc->Case.ResolutionName)); break;
      default: break;
      }
      // Index 0 is a valid expression, so only a negative index counts as having no time function.
      if(cc->TimeFunctionIndex >= 0) Msg_Raw(" TimeFunction Exp[%s];", Problem_ExpressionName(cc->TimeFunctionIndex));
    }
    Msg_Raw("\n");
  }
  Msg_Raw("    }\n");
}

void Print_FunctionSpace()
{
  GrowList *spaces = Problem_S.FunctionSpace;
  Msg_Raw("FunctionSpace {  /* nbr = %d */\n", List_Count(spaces));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(spaces); i++) {
    const FunctionSpace *s = (const FunctionSpace *)List_ElementPtr(spaces, i);
    // The number printed is the row's position, the same one that FunctionSpaceIndex of a quantity
    // refers to.
    Msg_Raw(" /* Num : %d */\n", i);
    Msg_Raw("  { Name %s; Type %s;", text(s->Name), Kw_NameOfCode(Kw_FieldTypes, s->Type));
    Msg_Raw("\n");
    // A block without rows is left out together with its header, whereas the Quantity and Equation
    // blocks of a formulation are printed even when empty.
    if(List_Count(s->BasisFunction)) printBasisFunctions(s);
    if(List_Count(s->SubSpace)) printSubSpaces(s);
    if(List_Count(s->GlobalQuantity)) printGlobalQuantities(s);
    if(List_Count(s->Constraint)) printConstraints(s);
    Msg_Raw("  }\n");
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

// --- formulations --------------------------------------------------------------------------
static void printQuantity(const DefineQuantity *q)
{
  Msg_Raw("      { Name %s; Type %s; NameOfSpace %s", text(q->Name), Kw_NameOfCode(Kw_QuantityTypes, q->Type),
          rowName(Problem_S.FunctionSpace, q->FunctionSpaceIndex));
  // IndexList has two readings. For a global quantity its first entry is a position in the space's
  // GlobalQuantity list and prints as a name; for other types the numbers print as they are, so 0
  // and 2 give "[ 0 2]".
  if(q->IndexList) {
    if(q->Type == QUANTITY_GLOBAL) {
      const char *name = "?";
      // The range is tested here as well because the space itself is dereferenced below; rowName
      // only guards the inner list. The count test protects the read of entry 0.
      if(q->FunctionSpaceIndex >= 0 && q->FunctionSpaceIndex < List_Count(Problem_S.FunctionSpace) &&
         List_Count(q->IndexList)) {
        const FunctionSpace *s = (const FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, q->FunctionSpaceIndex);
        name = rowName(s->GlobalQuantity, *(int *)List_ElementPtr(q->IndexList, 0));
      }
      Msg_Raw("[%s]", name);
    }
    else {
      Msg_Raw("[");
      for(int k = 0; k < List_Count(q->IndexList); k++) Msg_Raw(" %d", *(int *)List_ElementPtr(q->IndexList, k));
      Msg_Raw("]");
    }
  }
  Msg_Raw(";");
  if(q->Type == QUANTITY_INTEGRAL) {
    Msg_Raw("\n");
    Msg_Raw("        Integration %s;\n", rowName(Problem_S.IntegrationMethod, q->IntegrationMethodIndex));
    Msg_Raw("        Jacobian %s;", rowName(Problem_S.JacobianMethod, q->JacobianMethodIndex));
  }
  Msg_Raw(" }\n");
}

static void printInventory(int nbr, const int *indices, GrowList *quantities)
{
  for(int k = 0; k < nbr; k++) Msg_Raw(" {%s}", rowName(quantities, indices[k]));
  Msg_Raw(" */\n");
}

static void printTerms(GrowList *terms, GrowList *quantities)
{
  Msg_Raw("      /* WholeQuantity (%d) :", List_Count(terms));
  Print_WholeQuantity(terms, quantities);
  Msg_Raw(" */\n");
}

static void printTerm(const EquationTerm *t, GrowList *quantities)
{
  // Type selects the member of Case to read. Galerkin and deRham terms share LocalTerm and differ
  // only in their heading; a type matching no branch prints nothing.
  if(t->Type == EQUATION_GALERKIN || t->Type == EQUATION_DERHAM) {
    const GalerkinTerm &g = t->Case.LocalTerm;
    Msg_Raw(t->Type == EQUATION_GALERKIN ? "      Galerkin { Density [ ... ];\n" : "      deRham   { Density [ ... ];\n");
    Msg_Raw("                 In %s;\n", rowName(Problem_S.Group, g.InIndex));
    Msg_Raw("                 Jacobian %s; \n", rowName(Problem_S.JacobianMethod, g.JacobianMethodIndex));
    Msg_Raw("                 Integration %s; }\n", rowName(Problem_S.IntegrationMethod, g.IntegrationMethodIndex));
    Msg_Raw("      /* Inventaire des DQ (%d) [%d] :", g.NbrReferencedQuantities, g.HasOtherQuantities);
    printInventory(g.NbrReferencedQuantities, g.ReferencedQuantities, quantities);
    printTerms(g.WholeQuantity, quantities);
  }
  else if(t->Type == EQUATION_GLOBALTERM) {
    const GlobalTermData &g = t->Case.GlobalTerm;
    Msg_Raw("      GlobalTerm { [ ... ];\n");
    Msg_Raw("                 In %s;\n", rowName(Problem_S.Group, g.InIndex));
    // The Dof and test quantities appear as raw positions in the quantity list, while the
    // inventory after them resolves its own indices to names.
    Msg_Raw("      /* Inventaire des DQ (%d) [%d,%d] :", g.NbrReferencedQuantities, g.DofQuantityIndex,
            g.TestQuantityIndex);
    printInventory(g.NbrReferencedQuantities, g.ReferencedQuantities, quantities);
    printTerms(g.WholeQuantity, quantities);
  }
  else if(t->Type == EQUATION_GLOBALEQUATION) {
    const GlobalEquationData &g = t->Case.GlobalEquation;
    Msg_Raw("      GlobalEquation { Type %s; UsingConstraint %s;\n", Kw_NameOfCode(Kw_ConstraintTypes, g.ConstraintType),
            rowName(Problem_S.Constraint, g.ConstraintIndex));
    for(int k = 0; k < List_Count(g.GlobalEquationTerm); k++) {
      const GlobalEquationTerm *e = (const GlobalEquationTerm *)List_ElementPtr(g.GlobalEquationTerm, k);
      // Node, Loop and Equation are three separate positions in the formulation's quantity list,
      // each checked on its own, so one bad index does not hide the other two.
      Msg_Raw("        { Node {%s}; Loop {%s}; Equation {%s};", rowName(quantities, e->NodeQuantityIndex),
              rowName(quantities, e->LoopQuantityIndex), rowName(quantities, e->TestQuantityIndex));
      Msg_Raw(" In %s; }\n", rowName(Problem_S.Group, e->InIndex));
    }
  }
}

void Print_Formulation()
{
  GrowList *forms = Problem_S.Formulation;
  Msg_Raw("Formulation {  /* nbr = %d */\n", List_Count(forms));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(forms); i++) {
    const Formulation *f = (const Formulation *)List_ElementPtr(forms, i);
    Msg_Raw(" /* Num : %d */\n", i);
    Msg_Raw("  { Name %s; Type %s;\n", text(f->Name), Kw_NameOfCode(Kw_EquationTypes, f->Type));
    Msg_Raw("    Quantity {\n");
    for(int k = 0; k < List_Count(f->DefineQuantity); k++)
      printQuantity((const DefineQuantity *)List_ElementPtr(f->DefineQuantity, k));
    Msg_Raw("    }\n");
    Msg_Raw("    Equation {\n");
    // Each term gets the quantity list of its own formulation, since the indices it stores count
    // within that list; another formulation's list would give wrong names without any error.
    for(int k = 0; k < List_Count(f->Equation); k++)
      printTerm((const EquationTerm *)List_ElementPtr(f->Equation, k), f->DefineQuantity);
    Msg_Raw("    }\n");
    Msg_Raw("  }\n");
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

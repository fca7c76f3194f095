// language/ProblemPrint.cpp: the section printers of the checker, in the language's own form
// (run-time expressions in postfix order; function spaces and formulations in SpacePrint.cpp;
// resolutions, post-processings and post-operations in their own *Print.cpp files).
// Reads: Problem_S.  Writes: standard output (Msg_Raw; problem text always as an argument).
// Errors: none; a reference outside its list prints as "?". Generate_Network may report its
//         own error for a network case, which is then not printed.
#include "ProblemPrint.h"
#include "KeywordTables.h"
#include "ProblemRows.h"
#include "ProblemStructure.h"
#include "assembly/Network.h"
#include "common/Message.h"

// The name of row i of a list whose rows begin with their name; "?" outside the list.
static const char *rowName(GrowList *list, int i)
{
  if(i < 0 || i >= List_Count(list)) return "?";
  // Works for any row type whose first member is its name pointer; the compiler cannot check this,
  // so the name must stay first in those structures.
  const char *name = *(char **)List_ElementPtr(list, i);
  return name ? name : "?";
}

// The list must hold plain ints. Each number brings its own leading blank, so callers write the
// braces without one after the opening: 1 and 2 give "{ 1 2 }".
static void printInts(GrowList *list)
{
  for(int k = 0; k < List_Count(list); k++) Msg_Raw(" %d", *(int *)List_ElementPtr(list, k));
}

// --- groups --------------------------------------------------------------------------------
void Print_Group()
{
  GrowList *groups = Problem_S.Group;
  Msg_Raw("Group {  /* nbr = %d */\n", List_Count(groups));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(groups); i++) {
    Group *g = (Group *)List_ElementPtr(groups, i);
    Msg_Raw("  %s = %s [", g->Name, Kw_NameOfCode(Kw_GroupFunctions, g->FunctionType));
    // The test is on the pointer, not on the count: a group without a list prints "All", while a
    // list that exists but is empty prints "{ }".
    if(g->InitialList) {
      Msg_Raw(" {");
      printInts(g->InitialList);
      Msg_Raw(" }");
    }
    else
      Msg_Raw(" All");
    if(g->InitialSuppList) {
      const char *modifier = Kw_NameOfCode(Kw_GroupModifiers, g->SuppListType);
      // For this modifier the first entry is the index of another group, printed by name; for the
      // other modifiers the entries are printed as the numbers they are.
      if(g->SuppListType == GM_INSUPPORT) {
        // An empty list gives -1, which rowName turns into "?" instead of reading a missing
        // element.
        int support = List_Count(g->InitialSuppList) ? *(int *)List_ElementPtr(g->InitialSuppList, 0) : -1;
        Msg_Raw(", %s", modifier);
        Msg_Raw(" %s", rowName(groups, support));
      }
      else {
        Msg_Raw(", %s {", modifier);
        printInts(g->InitialSuppList);
        Msg_Raw(" }");
      }
    }
    Msg_Raw(" ]");
    // The type alone is not enough: the band data is reached through a pointer, which is tested
    // before its two lists are read.
    if(g->Type == GROUP_MOVINGBAND2D && g->MovingBand2D) {
      Msg_Raw("  = MovingBand2D [ {");
      printInts(g->MovingBand2D->InitialList1);
      Msg_Raw(" } , {");
      printInts(g->MovingBand2D->InitialList2);
      Msg_Raw(" } ]");
    }
    Msg_Raw(";  /* Num %d */\n", g->Num);
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

// --- run-time expressions ------------------------------------------------------------------
static void printParameters(const BuiltinFunctionCall &f)
{
  if(!f.NbrParameters) return;
  Msg_Raw("{");
  // The first parameter follows a blank and the later ones a comma, so 1 and 0.5 print as "{ 1,
  // 0.5 }". A call without parameters prints no braces at all.
  for(int k = 0; k < f.NbrParameters; k++) Msg_Raw(k ? ", %.10g" : " %.10g", f.Parameters[k]);
  Msg_Raw(" }");
}

// Walks the terms in stored order, operands before their operator, and calls itself for terms that
// hold a list of their own. Each term starts with a blank, so the pieces join without separators:
// the constants 2 and 3 followed by operator code 1 print " 2 3 +". Quantities is the list that
// quantity indices count in, and it is passed on unchanged to nested expressions.
void Print_WholeQuantity(GrowList *Terms, GrowList *Quantities)
{
  // The order is that of the operator codes, which start at 1: code 3 takes entry 2, " *". A new
  // operator needs its place here and a wider range in the test below.
  static const char *const binary[] = {" +", " -", " *", " /", " %", " ^", " x",
                                       " <", " >", " <=", " >=", " ==", " !="};
  for(int i = 0; i < List_Count(Terms); i++) {
    WholeQuantity *t = (WholeQuantity *)List_ElementPtr(Terms, i);
    switch(t->Type) {
    case WQ_QUANTITY:
    case WQ_QUANTITYEVAL:
      Msg_Raw(" {%s %s}", Kw_NameOfCode(Kw_Operators, t->Case.OperatorAndQuantity.TypeOperator),
              rowName(Quantities, t->Case.OperatorAndQuantity.Index));
      // Both kinds of quantity term keep their data in the same member and differ in print by this
      // suffix alone.
      if(t->Type == WQ_QUANTITYEVAL) Msg_Raw(" ExplicitEvaluation");
      break;
    case WQ_BINARYOPERATOR: {
      int code = t->Case.Operator.TypeOperator;
      // The range is tested before the table is indexed, so an unknown code prints a marker
      // instead of reading past the 13 entries.
      Msg_Raw("%s", code >= 1 && code <= 13 ? binary[code - 1] : " UnknownBinaryOperator[]");
      break;
    }
    case WQ_UNARYOPERATOR: {
      int code = t->Case.UnaryOperator.TypeOperator;
      Msg_Raw("%s", code == 17 ? " -(unary)" : code == 18 ? " !" : " UnknownUnaryOperator[]");
      break;
    }
    case WQ_EXPRESSION: Msg_Raw(" %s[]", Problem_ExpressionName(t->Case.Expression.Index)); break;
    case WQ_BUILTIN:
    case WQ_BUILTINFORWARD:
      Msg_Raw(" %s", Kw_NameOfBuiltinFunction(BuiltinFunctionTable, t->Case.Function.Fct));
      // The brackets tell the two kinds apart: "[]" for WQ_BUILTIN and "[.]" for
      // WQ_BUILTINFORWARD. Parameters in braces follow either form.
      Msg_Raw("%s", t->Type == WQ_BUILTIN ? "[]" : "[.]");
      printParameters(t->Case.Function);
      break;
    // Eight significant digits, fewer than the ten used for constant functions and parameters:
    // 0.123456789 shows as 0.12345679, so the output is not an exact copy of the value.
    case WQ_CONSTANT: Msg_Raw(" %.8g", t->Case.Constant); break;
    case WQ_CURRENTVALUE: Msg_Raw(" $%s", Kw_NameOfPointer(Kw_CurrentValues, t->Case.CurrentValue)); break;
    case WQ_ARGUMENT: Msg_Raw(" $%d", t->Case.Index); break;
    case WQ_TIMEDERIVATIVE:
      Msg_Raw(" Dt[");
      Print_WholeQuantity(t->Case.WholeQuantity, Quantities);
      Msg_Raw(" ]");
      break;
    case WQ_CAST:
      // Cast types 1 and 2 have fixed names; with any other value the target is a function space,
      // and only then is FunctionSpaceIndex read.
      if(t->Case.Cast.CastType == 1) Msg_Raw(" <Real>[");
      else if(t->Case.Cast.CastType == 2) Msg_Raw(" <Complex>[");
      else Msg_Raw(" <%s>[", rowName(Problem_S.FunctionSpace, t->Case.Cast.FunctionSpaceIndex));
      Print_WholeQuantity(t->Case.Cast.WholeQuantity, Quantities);
      Msg_Raw(" ]");
      break;
    case WQ_TEST:
      // This term prints just its two branches, each a list of its own; in postfix order the
      // condition stands before it.
      Msg_Raw(" ?");
      Print_WholeQuantity(t->Case.Test.WholeQuantity_True, Quantities);
      Msg_Raw(" :");
      Print_WholeQuantity(t->Case.Test.WholeQuantity_False, Quantities);
      break;
    // Saved values are stored from 0 and shown from 1, so index 0 prints as "#1"; WQ_VALUESAVED
    // and WQ_SHOWVALUE shift in the same way. The argument number of WQ_ARGUMENT is printed
    // unshifted.
    case WQ_SAVEVALUE: Msg_Raw(" ->#%d", t->Case.Index + 1); break;
    case WQ_VALUESAVED: Msg_Raw(" #%d", t->Case.Index + 1); break;
    case WQ_TRACE:
      Msg_Raw(" Trace[");
      Print_WholeQuantity(t->Case.Trace.WholeQuantity, Quantities);
      Msg_Raw(" , %s ]", rowName(Problem_S.Group, t->Case.Trace.InIndex));
      break;
    case WQ_SHOWVALUE: Msg_Raw(" ->show with prefix #%d", t->Case.Index + 1); break;
    default: Msg_Raw(" ???"); break;
    }
  }
}

void Print_Expression()
{
  GrowList *list = Problem_S.Expression;
  Msg_Raw("Function {  /* nbr = %d */\n", List_Count(list));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(list); i++) {
    Expression *e = (Expression *)List_ElementPtr(list, i);
    // The type decides which member of Case is valid, so each branch reads its own member and no
    // other.
    switch(e->Type) {
    case EXPRESSION_CONSTANT: Msg_Raw("  %s[] = %.10g;\n", e->Name, e->Case.Constant); break;
    case EXPRESSION_WHOLEQUANTITY:
      Msg_Raw("  %s[] = ", e->Name);
      // No quantity list is given, since an expression of the Function section is not tied to a
      // formulation.
      Print_WholeQuantity(e->Case.WholeQuantity, nullptr);
      Msg_Raw(";\n");
      break;
    case EXPRESSION_PIECEWISE:
      // A piecewise function that has no pieces yet prints like an undefined one. The break leaves
      // the switch, so the loop below is skipped.
      if(!List_Count(e->Case.PieceWiseFunction)) {
        Msg_Raw("  DefineFunction[ %s ];\n", e->Name);
        break;
      }
      for(int k = 0; k < List_Count(e->Case.PieceWiseFunction); k++) {
        ExpressionPerRegion *p = (ExpressionPerRegion *)List_ElementPtr(e->Case.PieceWiseFunction, k);
        // One line per region: the region is printed as its number, not as a group name, and the
        // value as the name of the expression it refers to.
        Msg_Raw("  %s[%d] = Exp[%s];\n", e->Name, p->RegionIndex, Problem_ExpressionName(p->ExpressionIndex));
      }
      break;
    case EXPRESSION_UNDEFINED: Msg_Raw("  DefineFunction[ %s ];\n", e->Name); break;
    default: Msg_Raw("???;\n"); break;
    }
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

// --- constraints ---------------------------------------------------------------------------
void Print_Network(Network *N)
{
  Msg_Raw("NbrNode = %d, NbrBranch = %d\n", N->NbrNode, N->NbrBranch);
  Msg_Raw("\n");
  Msg_Raw("MatNode (NbrNode x NbrBranch):\n");
  for(int i = 0; i < N->NbrNode; i++) {
    for(int j = 0; j < N->NbrBranch; j++) Msg_Raw("%2d ", N->MatNode[i][j]);
    Msg_Raw("\n");
  }
  Msg_Raw("\n");
  Msg_Raw("MatLoop (NbrLoop x NbrBranch):\n");
  for(int i = 0; i < N->NbrLoop; i++) {
    // Both matrices have one column per branch, so column j is the same branch in the node table
    // and in the loop table. The width of two keeps entries such as 1 and -1 aligned.
    for(int j = 0; j < N->NbrBranch; j++) Msg_Raw("%2d ", N->MatLoop[i][j]);
    Msg_Raw("\n");
  }
}

static void printNetworkCases(Constraint *c)
{
  for(int n = 0; n < List_Count(c->NamedConstraintCases); n++) {
    NamedConstraintCases *named = (NamedConstraintCases *)List_ElementPtr(c->NamedConstraintCases, n);
    Msg_Raw("    Case %s {\n", named->Name);
    for(int k = 0; k < List_Count(named->ConstraintCase); k++) {
      ConstraintCase *cc = (ConstraintCase *)List_ElementPtr(named->ConstraintCase, k);
      Msg_Raw("      { Region %s;", rowName(Problem_S.Group, cc->RegionIndex));
      Msg_Raw(" Branch { %d, %d };", cc->Case.Branch.Node1, cc->Case.Branch.Node2);
      Msg_Raw(" }\n");
    }
    // The printer builds a network for display only; the row keeps none.
    if(named->Active) Print_Network(named->Active);
    else if(Network *N = Generate_Network(named->ConstraintCase)) {
      // This network was made by the call just above and belongs to this function, so it is freed
      // once printed. An Active network belongs to the row and must not be freed here; a null
      // result prints nothing.
      Print_Network(N);
      Network_Free(N);
    }
  }
}

static void printCases(Constraint *c)
{
  Msg_Raw("    Case {\n");
  for(int k = 0; k < List_Count(c->ConstraintCase); k++) {
    ConstraintCase *cc = (ConstraintCase *)List_ElementPtr(c->ConstraintCase, k);
    Msg_Raw("      { Region %s;", rowName(Problem_S.Group, cc->RegionIndex));
    if(cc->SubRegionIndex >= 0) Msg_Raw(" SubRegion %s;", rowName(Problem_S.Group, cc->SubRegionIndex));
    // The case type is printed only where it differs from that of the constraint, so a case
    // without a Type item has the type given in the heading.
    if(cc->Type != c->Type) Msg_Raw(" Type %s;", Kw_NameOfCode(Kw_ConstraintTypes, cc->Type));
    // The type of the case, not that of the constraint, selects what is read from Case: an
    // expression index here, a resolution name for the two FROMRESOLUTION types. Other types print
    // no value.
    if(cc->Type == CONSTRAINT_ASSIGN || cc->Type == CONSTRAINT_INIT)
      Msg_Raw(" Value Exp[%s];", Problem_ExpressionName(cc->Case.ExpressionIndex));
    if(cc->Type == CONSTRAINT_ASSIGNFROMRESOLUTION || cc->Type == CONSTRAINT_INITFROMRESOLUTION)
      Msg_Raw(" NameOfResolution %s;", cc->Case.ResolutionName ? cc->Case.ResolutionName : "?");
    // A negative index means that the case has no time function; the SubRegion item above follows
    // the same rule.
    if(cc->TimeFunctionIndex >= 0)
      Msg_Raw(" TimeFunction Exp[%s];", Problem_ExpressionName(cc->TimeFunctionIndex));
    Msg_Raw(" }\n");
  }
}

void Print_Constraint()
{
  GrowList *list = Problem_S.Constraint;
  Msg_Raw("Constraint {  /* nbr = %d */\n", List_Count(list));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(list); i++) {
    Constraint *c = (Constraint *)List_ElementPtr(list, i);
    Msg_Raw(" /* Num : %d */\n", i);
    Msg_Raw("  { Name %s; Type %s;\n", c->Name ? c->Name : "?", Kw_NameOfCode(Kw_ConstraintTypes, c->Type));
    // Network constraints keep their cases in named lists, the others in one plain list, so each
    // helper reads a different member of the row.
    if(c->Type == CONSTRAINT_NETWORK) printNetworkCases(c);
    else printCases(c);
    Msg_Raw("    }\n");
    Msg_Raw("  }\n");
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

// --- Jacobian and integration methods --------------------------------------------------------
void Print_Jacobian()
{
  GrowList *list = Problem_S.JacobianMethod;
  Msg_Raw("Jacobian {  /* nbr = %d */\n", List_Count(list));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(list); i++) {
    JacobianMethod *m = (JacobianMethod *)List_ElementPtr(list, i);
    Msg_Raw(" /* Num : %d */\n", i);
    Msg_Raw("  { Name %s;\n", m->Name ? m->Name : "?");
    Msg_Raw("    Case {\n");
    for(int k = 0; k < List_Count(m->JacobianCase); k++) {
      JacobianCase *c = (JacobianCase *)List_ElementPtr(m->JacobianCase, k);
      Msg_Raw("      { Region ");
      // Here -1 is a meaning of its own, every region, and must be caught before rowName, which
      // would print it as "?".
      if(c->RegionIndex == -1) Msg_Raw("All;");
      else Msg_Raw("%s;", rowName(Problem_S.Group, c->RegionIndex));
      Msg_Raw(" Jacobian %s", Kw_NameOfCode(Kw_JacobianTypes, c->TypeJacobian));
      // The opening brace comes with the first parameter, and the line below closes it under the
      // same count: 1 and 2 print as " { 1, 2 }", and no parameters leave no braces.
      for(int p = 0; p < c->NbrParameters; p++) Msg_Raw("%s %.10g", p ? "," : " {", c->Para[p]);
      if(c->NbrParameters) Msg_Raw(" }");
      Msg_Raw("; }\n");
    }
    Msg_Raw("    }\n");
    Msg_Raw("  }\n");
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

void Print_Integration()
{
  GrowList *list = Problem_S.IntegrationMethod;
  Msg_Raw("Integration {  /* nbr = %d */\n", List_Count(list));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(list); i++) {
    IntegrationMethod *m = (IntegrationMethod *)List_ElementPtr(list, i);
    Msg_Raw(" /* Num : %d */\n", i);
    Msg_Raw("  { Name %s; \n", m->Name ? m->Name : "?");
    // The criterion is optional, and a negative index means there is none.
    if(m->CriterionIndex >= 0) Msg_Raw("    Criterion Exp[%s]; \n", Problem_ExpressionName(m->CriterionIndex));
    Msg_Raw("    Case {");
    Msg_Raw("   /* nbr = %d */\n", List_Count(m->IntegrationCase));
    for(int k = 0; k < List_Count(m->IntegrationCase); k++) {
      IntegrationCase *c = (IntegrationCase *)List_ElementPtr(m->IntegrationCase, k);
      Msg_Raw("       { Type %s;", Kw_NameOfCode(Kw_IntegrationTypes, c->Type));
      // Only Gauss cases list points per element type. The others are closed on the same line, and
      // the continue keeps their Case member from being read.
      if(c->Type != INTEGRATION_GAUSS) {
        Msg_Raw(" }\n");
        continue;
      }
      Msg_Raw("\n");
      Msg_Raw("         Case {\n");
      for(int e = 0; e < List_Count(c->Case); e++) {
        IntegrationCaseElement *x = (IntegrationCaseElement *)List_ElementPtr(c->Case, e);
        Msg_Raw("            { GeoElement %s; NumberOfPoints %d; }\n",
                Kw_NameOfCode(Kw_ElementTypes, x->ElementType), x->NumberOfPoints);
      }
      Msg_Raw("         }\n");
      Msg_Raw("       }\n");
    }
    Msg_Raw("    }\n");
    Msg_Raw("  }\n");
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}



// language/ExpressionRules.cpp: the Function section and the compilation of run-time
// expressions into WholeQuantity term lists (postfix order: the grammar reduces operands
// before their operators, so every term is appended to the list being built when its rule
// ends).
// State:  the stack of term lists under construction, the stack of open conditional terms,
//         the Dof context (DofTermPosition, NoDofTermPosition), the last {op q} read, the
//         current formulation's quantity list.
// Errors: the rule errors of expressions and function definitions (Parser_ErrorFormat);
//         valid choices are printed before an unknown-name error.
#include "Constants.h"
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/ValueOperations.h"
#include "common/Malloc.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Compiles an expression into a list of terms and files the result as a row of
// Problem_S.Expression. WQ_Begin clears the stack and opens a first list, the term functions
// append to the list on top, and a nested form gets its own list, which its closing function pops
// and hangs on a term of the enclosing list. The Dof positions and the last quantity read are left
// in static variables, where the formulation rules fetch them before the next WQ_Begin.
// Definitions are first added under a generated name; Function_Define and Function_DefinePiece
// then tie them to the user's name.
void Parser_ResetRules_Groups();
void Parser_ResetRules_Constraints();
void Parser_ResetRules_Methods();
void Parser_ResetRules_Spaces();
void Parser_ResetRules_Formulations();
void Parser_ResetRules_Resolutions();
void Parser_ResetRules_PostProcessings();
void Parser_ResetRules_PostOperations();
void Group_DropInline();

enum { WQ_FORWARD_MARK = -100 };  // the "." of F[.], consumed by the call that encloses it

// Never destroyed: an error exit in the middle of an expression leaves them reachable.
static std::vector<GrowList *> &lists = *new std::vector<GrowList *>;  // lists under construction
// Held as list and position, so popTest looks the term up afresh once a branch is complete. The
// lists are borrowed from the stack.
static std::vector<std::pair<GrowList *, int>> &tests =                // open WQ_Test terms
  *new std::vector<std::pair<GrowList *, int>>;
// For dofTermPosition, -2 means Dof{} is not accepted here, -1 accepted but not read yet, 0 or
// more the index of the Dof term in its list, and -4 a Dof found inside a Trace. For
// noDofTermPosition, -1 means none read.
static int dofTermPosition = -2, noDofTermPosition = -1;
// Set by WQ_Trace. The traced Dof sits in a nested list, so its position alone would not lead the
// formulation rules to it.
static int tracedDofOperator = 0, tracedDofIndex = -1;
// Written by WQ_QuantityRef and read by the term functions that follow it, and by WQ_LastQuantity.
static int lastOperator = 0, lastIndex = -1;
static GrowList *quantities = nullptr;                // the formulation's quantities, or null
static int definitionIsReference = 0;                 // the last definition was Function[g]

void Parser_ResetRules()
{
  for(GrowList *l : lists) WQ_Free(l);
  lists.clear();
  tests.clear();
  dofTermPosition = -2;
  noDofTermPosition = -1;
  // The list belongs to the formulation, which Parser_ResetRules_Formulations frees below, so the
  // borrowed pointer is dropped and not freed.
  quantities = nullptr;
  Parser_ResetRules_Groups();
  Parser_ResetRules_Constraints();
  Parser_ResetRules_Methods();
  Parser_ResetRules_Spaces();
  Parser_ResetRules_Formulations();
  Parser_ResetRules_Resolutions();
  Parser_ResetRules_PostProcessings();
  Parser_ResetRules_PostOperations();
}

// Frees a list with the lists nested in its terms, by recursion. The parameters of a built-in call
// belong to its term; the formulation rules keep plain pointers to them, so a list must live as
// long as the quantity or equation term that was analysed from it. An expression term holds just
// an index, so the row it refers to is not touched.
void WQ_Free(GrowList *terms)
{
  for(int i = 0; i < List_Count(terms); i++) {
    WholeQuantity *t = (WholeQuantity *)List_ElementPtr(terms, i);
    switch(t->Type) {
    case WQ_BUILTIN:
    case WQ_BUILTINFORWARD:
      Builtin_FreeCache(&t->Case.Function);
      Free(t->Case.Function.Parameters);
      break;
    case WQ_TIMEDERIVATIVE: WQ_Free(t->Case.WholeQuantity); break;
    case WQ_CAST: WQ_Free(t->Case.Cast.WholeQuantity); break;
    case WQ_TEST:
      WQ_Free(t->Case.Test.WholeQuantity_True);
      WQ_Free(t->Case.Test.WholeQuantity_False);
      break;
    case WQ_TRACE: WQ_Free(t->Case.Trace.WholeQuantity); break;
    case WQ_ATANTERIORTIMESTEP: WQ_Free(t->Case.AtAnteriorTimeStep.WholeQuantity); break;
    case WQ_MHTRANSFORM: WQ_Free(t->Case.MHTransform.WholeQuantity); break;
    default: break;
    }
  }
  List_Delete(terms);
}

// --- registration ------------------------------------------------------------------------
static char *newText(const std::string &s)
{
  // Allocated with Malloc because expression names are later released with Free; the extra byte is
  // for the closing zero.
  char *c = (char *)Malloc(s.size() + 1);
  memcpy(c, s.c_str(), s.size() + 1);
  return c;
}

// Adds Row, or writes it over the row of the same name, and returns its index. Mode 0 takes over
// Name as it is, mode 2 copies it, and mode 1 builds a name from the row count: "Exp_Cst" with 12
// rows present gives "_Exp_Cst_12".
int Add_Expression(Expression *Row, char *Name, int Mode)
{
  if(!Problem_S.Expression) Problem_S.Expression = List_Create(50, 50, sizeof(Expression));
  GrowList *list = Problem_S.Expression;
  if(Mode == 1) Name = newText("_" + std::string(Name) + "_" + std::to_string(List_Count(list)));
  else if(Mode == 2) Name = newText(Name);
  Row->Name = Name;
  int i = List_FindIndexLinear(list, Name, Cmp_ExpressionName);
  if(i < 0) {
    List_Add(list, Row);
    return List_Count(list) - 1;
  }
  // The row keeps its index, so terms that already refer to it reach the new contents.
  List_Write(list, i, Row);
  return i;
}

// A failed lookup's -1 gives null, so callers can pass an index straight on and test the pointer.
static Expression *expressionAt(int i)
{
  return (i >= 0 && i < List_Count(Problem_S.Expression))
           ? (Expression *)List_ElementPtr(Problem_S.Expression, i) : nullptr;
}

// Follows references from row to row: a term list leads to the first expression term in it, and
// later expression terms of that list are not looked at. If row 5 is a term list whose first
// expression term has index 3 and row 3 is piecewise, the answer for 5 is 1. A constant, an
// undefined row or a list without an expression term gives 0.
int Expression_IsPiecewise(int Index)
{
  for(int depth = 0; depth < 1000; depth++) {  // a reference cycle cannot be written, but bound it
    Expression *e = expressionAt(Index);
    if(!e) return 0;
    if(e->Type == EXPRESSION_PIECEWISE) return 1;
    if(e->Type != EXPRESSION_WHOLEQUANTITY) return 0;
    int next = -1;
    for(int k = 0; k < List_Count(e->Case.WholeQuantity) && next < 0; k++) {
      WholeQuantity *t = (WholeQuantity *)List_ElementPtr(e->Case.WholeQuantity, k);
      if(t->Type == WQ_EXPRESSION) next = t->Case.Expression.Index;
    }
    if(next < 0) return 0;
    Index = next;
  }
  return 0;
}

// --- term lists --------------------------------------------------------------------------
static GrowList *currentList() { return lists.empty() ? nullptr : lists.back(); }

// The term is zeroed first, so nested lists and parameter pointers start null and WQ_Free sees no
// stray values. The caller fills in Case through the returned pointer and must do so before the
// next append, which may move the terms of a growing list.
static WholeQuantity *append(int type)
{
  WholeQuantity t;
  memset(&t, 0, sizeof(t));
  t.Type = type;
  GrowList *l = currentList();
  if(!l) {  // an expression rule always pushes first; keep a list so nothing is lost
    WQ_Push();
    l = currentList();
  }
  List_Add(l, &t);
  return (WholeQuantity *)List_ElementPtr(l, List_Count(l) - 1);
}

// Starts a new top-level expression. DofAllowed becomes the starting Dof state: -1 accepts one
// Dof{}, -2 rejects it. Lists still on the stack are freed, so a finished list must be popped
// before this is called again.
void WQ_Begin(int DofAllowed)
{
  dofTermPosition = DofAllowed;
  noDofTermPosition = -1;
  for(GrowList *l : lists) WQ_Free(l);
  lists.clear();
  tests.clear();
  WQ_Push();
}

void WQ_Push() { lists.push_back(List_Create(5, 5, sizeof(WholeQuantity))); }

// Hands the top list to the caller, who then owns it. An empty stack yields a new empty list, so
// callers need no null test.
GrowList *WQ_Pop()
{
  if(lists.empty()) return List_Create(5, 5, sizeof(WholeQuantity));
  GrowList *l = lists.back();
  lists.pop_back();
  // A "." left here did not stand alone between the brackets of a call.
  for(int k = 0; k < List_Count(l); k++)
    if(((WholeQuantity *)List_ElementPtr(l, k))->Type == WQ_FORWARD_MARK) {
      // The mark becomes the constant 0, since append zeroed its value, and the private code -100
      // does not remain in a finished list.
      Parser_Error("syntax error");
      ((WholeQuantity *)List_ElementPtr(l, k))->Type = WQ_CONSTANT;
    }
  return l;
}

// Files the finished list as a new row under a generated name. The index returned serves as the
// definition that Function_Define and Function_DefinePiece take.
int WQ_EndDefinition()
{
  Expression row;
  memset(&row, 0, sizeof(row));
  row.Type = EXPRESSION_WHOLEQUANTITY;
  row.Case.WholeQuantity = WQ_Pop();
  row.NumLastRegion = -1;
  definitionIsReference = 0;
  return Add_Expression(&row, (char *)"Exp_Fct", 1);
}

int WQ_DofTermPosition() { return dofTermPosition; }
int WQ_NoDofTermPosition() { return noDofTermPosition; }

void WQ_Constant(double a) { append(WQ_CONSTANT)->Case.Constant = a; }

// A "." is accepted here wherever it stands. Whether its place was right is settled later:
// takeForward removes a proper one, and WQ_Pop reports one that is left.
void WQ_NameOrForward(char *name)
{
  if(!strcmp(name, ".")) {
    append(WQ_FORWARD_MARK);
    Free(name);
    return;
  }
  WQ_Constant(Expr_NumberOfName(name));
}

// The code is the index into ops and must lie in 1 to 16; entry 0 is a filler. The operands' terms
// are already in the list: a * b arrives with code 3 and adds Cal_ProductValue after them. The
// shape analysis of the formulation rules relies on codes 3 and 7 for the two products, so
// reordering the table affects it too.
void WQ_Binary(int code)
{
  static const BinaryValueOperation ops[] = {
    nullptr, Cal_AddValue, Cal_DifferenceValue, Cal_ProductValue, Cal_DivideValue,
    Cal_ModuloValue, Cal_PowerValue, Cal_CrossProductValue, Cal_LessValue, Cal_GreaterValue,
    Cal_LessOrEqualValue, Cal_GreaterOrEqualValue, Cal_EqualValue, Cal_NotEqualValue,
    Cal_ApproxEqualValue, Cal_AndValue, Cal_OrValue};  // ORDER: binary operator codes 1..16
  WholeQuantity *t = append(WQ_BINARYOPERATOR);
  t->Case.Operator.TypeOperator = code;
  t->Case.Operator.Function = ops[code];
}

// Unary codes go on after the binary ones: 17 is the negation, and another code is taken as
// logical not.
void WQ_Unary(int code)
{
  WholeQuantity *t = append(WQ_UNARYOPERATOR);
  t->Case.UnaryOperator.TypeOperator = code;
  t->Case.UnaryOperator.Function = code == 17 ? Cal_NegValue : Cal_NotValue;
}

// Called when the condition's terms are already in the list. The test term is appended after them
// and noted twice, once for WQ_TestElse and once for WQ_TestEnd; the new list collects the true
// branch. A test nested in a branch pushes and pops its own two notes, so the outer ones stay in
// order.
void WQ_TestBegin()
{
  append(WQ_TEST);
  GrowList *l = currentList();
  tests.push_back({l, List_Count(l) - 1});
  tests.push_back({l, List_Count(l) - 1});
  WQ_Push();
}

// Null when no test is open. The callers then free the branch themselves, as no term would own it.
static WholeQuantity *popTest()
{
  if(tests.empty()) return nullptr;
  std::pair<GrowList *, int> p = tests.back();
  tests.pop_back();
  return (WholeQuantity *)List_ElementPtr(p.first, p.second);
}

// Closes the true branch and opens a list for the false one. The stack depth is the same before
// and after.
void WQ_TestElse()
{
  GrowList *branch = WQ_Pop();
  WholeQuantity *t = popTest();
  if(t) t->Case.Test.WholeQuantity_True = branch;
  else WQ_Free(branch);
  WQ_Push();
}

// Once the false branch is popped, the list holding the test term is on top again and receives the
// terms that follow.
void WQ_TestEnd()
{
  GrowList *branch = WQ_Pop();
  WholeQuantity *t = popTest();
  if(t) t->Case.Test.WholeQuantity_False = branch;
  else WQ_Free(branch);
}

// --- calls -------------------------------------------------------------------------------
static int takeForward(int nbrArguments)
{
  GrowList *l = currentList();
  int n = List_Count(l);
  // In F[.] the sole argument leaves the mark as the last term: it is dropped and -1 returned. In
  // F[1 + .] the last term is the operator, and in F[a, .] there are two arguments, so the mark
  // stays and WQ_Pop reports it.
  if(nbrArguments == 1 && n && ((WholeQuantity *)List_ElementPtr(l, n - 1))->Type == WQ_FORWARD_MARK) {
    List_DropLast(l);
    return -1;
  }
  return nbrArguments;
}

// The group number goes into a list of one double because WQ_Call reads its parameters as doubles.
// WQ_Call also deletes the list.
GrowList *WQ_RegionParameter(int group)
{
  double g = Group_Number(group, "PA_Region");
  GrowList *l = List_Create(1, 1, sizeof(double));
  List_Add(l, &g);
  return l;
}

// Compiles a call by name; the arguments' terms precede the call's term. Both name and parameters
// are released on each path. The file's own expressions are looked up before the built-in table,
// so a defined function hides a built-in of the same name.
void WQ_Call(char *name, int nbrArguments, GrowList *parameters)
{
  nbrArguments = takeForward(nbrArguments);
  int i = List_FindIndexLinear(Problem_S.Expression, name, Cmp_ExpressionName);
  if(i >= 0) {
    // An expression cannot take the forwarded argument "."; just built-ins have a kind of term for
    // it.
    if(nbrArguments < 0) Parser_ErrorFormat("Uncompatible argument for Function: %s", name);
    WholeQuantity *t = append(WQ_EXPRESSION);
    t->Case.Expression.Index = i;
    t->Case.Expression.NbrArguments = nbrArguments;
    Free(name);
    List_Delete(parameters);
    return;
  }
  // The table row that the name calls (Modulo calls the floating remainder Fmod).
  const BuiltinFunctionRow *row = Builtin_RowOfName(name);
  if(!row) {
    Parser_ErrorFormat("Unknown Function: %s", name);
    Free(name);
    List_Delete(parameters);
    return;
  }
  BuiltinFunction f = row->Fct;
  int nbrParameters = row->NbrParameters, tableArguments = row->NbrArguments;
  int given = List_Count(parameters);
  // In the table, -1 stands for a free number of arguments and -2 for an even one; in both cases
  // the term records the number given. With -2, four arguments are stored as 4 and three are an
  // error. A fixed count must match exactly, and a forwarding call keeps the table's value.
  int kind = WQ_BUILTIN, arguments = tableArguments;
  if(nbrArguments < 0) kind = WQ_BUILTINFORWARD;
  else if(tableArguments == -1 || (tableArguments == -2 && nbrArguments % 2 == 0))
    arguments = nbrArguments;
  else if(nbrArguments != tableArguments)
    Parser_ErrorFormat("Wrong number of arguments for Function '%s' (%d instead of %d)", name,
                       nbrArguments, tableArguments);
  // Appended even after an argument error. Until the last branch below fills them in, the zeroed
  // term has no parameters, which is a state WQ_Free can release.
  WholeQuantity *t = append(kind);
  t->Case.Function.Fct = f;
  t->Case.Function.NbrArguments = arguments;
  // A table count of 0 or more must be met exactly, -2 asks for an even number, and another
  // negative value accepts what is given.
  if(Parser_HasError()) {}  // reported above: one message
  else if(nbrParameters >= 0 && nbrParameters != given)
    Parser_ErrorFormat("Wrong number of parameters for Function '%s' (%d instead of %d)", name,
                       given, nbrParameters);
  else if(nbrParameters == -2 && given % 2)
    Parser_ErrorFormat("Wrong number of parameters for Function '%s' (%d is not even)", name, given);
  else {
    t->Case.Function.NbrParameters = given;
    if(given) {
      // The term gets an array of its own because the list of parameters is deleted below.
      t->Case.Function.Parameters = (double *)Malloc(Malloc_ArraySize((size_t)given, sizeof(double)));
      for(int k = 0; k < given; k++) t->Case.Function.Parameters[k] = *(double *)List_ElementPtr(parameters, k);
    }
  }
  Free(name);
  List_Delete(parameters);
}

// --- quantities ----------------------------------------------------------------------------
void WQ_SetQuantityList(GrowList *Quantities) { quantities = Quantities; }

// Valid until the next WQ_QuantityRef, even when the list with the quantity's term has been popped
// or freed.
void WQ_LastQuantity(int *Operator, int *Index)
{
  *Operator = lastOperator;
  *Index = lastIndex;
}

// Notes the operator and quantity of {op q} without adding a term; the function for the enclosing
// form does that next. Without op the operator code is 0. The index is a position in the list set
// by WQ_SetQuantityList, or -1 after an error. Frees both names.
void WQ_QuantityRef(char *op, char *name)
{
  lastOperator = 0;
  if(op) {
    int notFound;
    lastOperator = Kw_CodeOfName(Kw_Operators, op, &notFound);
    if(notFound) {
      Kw_PrintChoices(Kw_Operators);
      Parser_ErrorFormat("Unknown Operator for discrete Quantity: %s", op);
      lastIndex = -1;
      Free(op);
      Free(name);
      return;
    }
  }
  lastIndex = List_FindIndexLinear(quantities, name, Cmp_QuantityName);
  if(lastIndex < 0) Parser_ErrorFormat("Unknown discrete Quantity: %s", name);
  Free(op);
  Free(name);
}

static WholeQuantity *appendQuantity(int kind, int type)
{
  WholeQuantity *t = append(kind);
  t->Case.OperatorAndQuantity.TypeOperator = lastOperator;
  t->Case.OperatorAndQuantity.Index = lastIndex;
  t->Case.OperatorAndQuantity.TypeQuantity = type;
  return t;
}

void WQ_Quantity(char *prefix)
{
  int type = QUANTITY_SIMPLE;
  if(prefix) {
    int notFound;
    type = Kw_CodeOfName(Kw_TermQuantityTypes, prefix, &notFound);
    if(notFound) {
      Kw_PrintChoices(Kw_TermQuantityTypes);
      Parser_ErrorFormat("Unknown type of discrete Quantity: %s", prefix);
      type = QUANTITY_SIMPLE;
    }
    Free(prefix);
  }
  // Taken before the append, so it is the index the new term will have. For f[] * Dof{v}, f is
  // term 0 and the Dof gets position 1, which the shape tests of Term_DensityFirst compare with.
  int position = List_Count(currentList());
  // The position can be set just once, from state -1. A Dof found in a Trace (-4) counts as the
  // first one too, so a second is reported.
  if(type == QUANTITY_DOF) {
    if(dofTermPosition == -1) dofTermPosition = position;
    else if(dofTermPosition == -2) Parser_ErrorFormat("Dof{} definition out of context");
    else Parser_ErrorFormat("More than one Dof definition in Expression");
  }
  else if(type == QUANTITY_NODOF) {
    // NoDof{} needs a context where Dof{} is accepted, but it has its own position, so one of each
    // may stand in the same expression.
    if(dofTermPosition == -2) Parser_ErrorFormat("NoDof definition out of context");
    else if(noDofTermPosition == -1) noDofTermPosition = position;
    else Parser_ErrorFormat("More than one NoDof definition in Expression");
  }
  appendQuantity(WQ_QUANTITY, type);
}

void WQ_QuantityEval(int nbrArguments)
{
  if(nbrArguments < 1 || nbrArguments > 4)
    Parser_ErrorFormat("Wrong number of arguments for discrete quantity evaluation (%d)", nbrArguments);
  appendQuantity(WQ_QUANTITYEVAL, QUANTITY_SIMPLE)->Case.OperatorAndQuantity.NbrArguments = nbrArguments;
}

// --- nesting forms -----------------------------------------------------------------------
int WQ_MarkDof()
{
  // The returned position goes back to the function that closes the nested list. A difference by
  // then shows that a Dof{} was read inside, where its position counts in the nested list and not
  // in the outer one.
  int saved = dofTermPosition;
  WQ_Push();
  return saved;
}

void WQ_TimeDerivative(int saved)
{
  // Popped before append is called, so that the new term lands in the enclosing list. The other
  // closing functions rely on the same order.
  GrowList *l = WQ_Pop();
  // With saved -1 and a Dof{} as first term inside, the state is now 0 and the form is rejected. A
  // Dof{} read before the form leaves both values equal.
  if(dofTermPosition != saved) Parser_ErrorFormat("Dof{} definition out of context");
  append(WQ_TIMEDERIVATIVE)->Case.WholeQuantity = l;
}

void WQ_AtAnteriorTimeStep(int saved, int n)
{
  GrowList *l = WQ_Pop();
  if(dofTermPosition != saved) Parser_ErrorFormat("Dof{} definition out of context");
  WholeQuantity *t = append(WQ_ATANTERIORTIMESTEP);
  t->Case.AtAnteriorTimeStep.WholeQuantity = l;
  t->Case.AtAnteriorTimeStep.TimeStep = n;
}

// The function is stored by row index, so it must be defined or declared beforehand; -1 remains
// after an error.
void WQ_MHTransform(int saved, char *name, double n)
{
  GrowList *l = WQ_Pop();
  int i = List_FindIndexLinear(Problem_S.Expression, name, Cmp_ExpressionName);
  if(dofTermPosition != saved) Parser_ErrorFormat("Dof{} definition cannot be used in MHTransform");
  else if(i < 0) Parser_ErrorFormat("Undefined function '%s' used in MHTransform", name);
  WholeQuantity *t = append(WQ_MHTRANSFORM);
  t->Case.MHTransform.WholeQuantity = l;
  t->Case.MHTransform.Index = i;
  t->Case.MHTransform.NbrPoints = Parser_ToInt(n);
  Free(name);
}

// Has no nested list, so unlike WQ_MHTransform it needs no WQ_MarkDof before it.
void WQ_MHJacNL(char *name, double n, double m)
{
  int i = List_FindIndexLinear(Problem_S.Expression, name, Cmp_ExpressionName);
  if(i < 0) Parser_ErrorFormat("Undefined function '%s' used in MHJacNL", name);
  WholeQuantity *t = append(WQ_MHJACNL);
  t->Case.MHJacNL.Index = i;
  t->Case.MHJacNL.NbrPoints = Parser_ToInt(n);
  t->Case.MHJacNL.FreqOffSet = Parser_ToInt(m);
  Free(name);
}

void WQ_SolidAngle()
{
  append(WQ_SOLIDANGLE)->Case.SolidAngle.Index = lastIndex;
}

// Stores its quantity in the SolidAngle member, so code that handles a WQ_ORDER term must read the
// index from there.
void WQ_Order() { append(WQ_ORDER)->Case.SolidAngle.Index = lastIndex; }

// The one nesting form that accepts a Dof{} inside. It looks for it among the terms of its own
// list and keeps the position there: a list of f, Dof and product gives 1. A Dof{} buried deeper,
// in the branch of a test for example, is not found and is reported.
void WQ_Trace(int saved, int group)
{
  GrowList *l = WQ_Pop();
  int in = Group_Number(group, "WQ_Trace_In");
  Group *g = Group_Current();
  if(in < 0) {}  // reported by Group_Number or the reference
  else if(g->Type != GROUP_ELEMENT || g->SuppListType != GM_CONNECTEDTO)
    Parser_ErrorFormat("Group for Trace should be of Type 'ElementsOf[x, ConnectedTo y]'");
  int position = -1;
  if(dofTermPosition != saved && !Parser_HasError()) {
    for(int k = 0; k < List_Count(l); k++) {
      WholeQuantity *q = (WholeQuantity *)List_ElementPtr(l, k);
      if(q->Type == WQ_QUANTITY && q->Case.OperatorAndQuantity.TypeQuantity == QUANTITY_DOF) {
        position = k;
        tracedDofOperator = q->Case.OperatorAndQuantity.TypeOperator;
        tracedDofIndex = q->Case.OperatorAndQuantity.Index;
        // Tells the formulation rules that the position is no index into the outer list and that
        // operator and quantity come from WQ_TracedDof.
        dofTermPosition = -4;
      }
    }
    if(position < 0) Parser_ErrorFormat("Dof{} definition out of context in Trace operator");
  }
  WholeQuantity *t = append(WQ_TRACE);
  t->Case.Trace.WholeQuantity = l;
  t->Case.Trace.InIndex = in;
  t->Case.Trace.DofTermPosition = position;
}

// Meaningful while WQ_DofTermPosition returns -4; at other times the values are those of an
// earlier Trace.
void WQ_TracedDof(int *Operator, int *Index)
{
  *Operator = tracedDofOperator;
  *Index = tracedDofIndex;
}

// The target is looked up among the quantities first, so a quantity called Real goes before the
// type Real. A quantity gives its function space and type 0; Real and Complex give space -1 with
// type 1 or 2.
void WQ_Cast(char *name)
{
  GrowList *l = WQ_Pop();
  int i = List_FindIndexLinear(quantities, name, Cmp_QuantityName);
  int type = 0, space = -1;
  // the space of the quantity itself: in a PostProcessing block no formulation is being read
  if(i >= 0) space = ((DefineQuantity *)List_ElementPtr(quantities, i))->FunctionSpaceIndex;
  else if(!strcmp(name, "Real")) type = 1;
  else if(!strcmp(name, "Complex")) type = 2;
  else Parser_ErrorFormat("Unknown Cast: %s", name);
  WholeQuantity *t = append(WQ_CAST);
  t->Case.Cast.WholeQuantity = l;
  t->Case.Cast.FunctionSpaceIndex = space;
  t->Case.Cast.CastType = type;
  Free(name);
}

void WQ_CurrentValue(const char *name)
{
  int notFound;
  double *p;
  Kw_PointerOfName(Kw_CurrentValues, name, &notFound, &p);
  if(notFound) {
    Kw_PrintChoices(Kw_CurrentValues);
    Parser_ErrorFormat("Unknown current value: $%s", name);
  }
  // The term holds the address of the value and not its present number, so evaluation reads what
  // the value is by then.
  append(WQ_CURRENTVALUE)->Case.CurrentValue = p;
}

// Argument and register numbers are checked here: the evaluator indexes with them.
void WQ_Argument(int n)
{
  if(n < 1) Parser_ErrorFormat("Wrong argument number $%d", n);
  // Argument numbers are stored from 1 as written, whereas register numbers are shifted to start
  // at 0.
  append(WQ_ARGUMENT)->Case.Index = n;
}

// Register 1 maps to 0 and NBR_REGISTERS to NBR_REGISTERS - 1. A number outside the range is
// reported and gives 0, which is still a valid index.
static int registerIndex(int n)
{
  if(n < 1 || n > NBR_REGISTERS) {
    Parser_ErrorFormat("Register number %d out of range (1 to %d)", n, NBR_REGISTERS);
    return 0;
  }
  return n - 1;
}

void WQ_SaveValue(int n) { append(WQ_SAVEVALUE)->Case.Index = registerIndex(n); }
void WQ_ValueSaved(int n) { append(WQ_VALUESAVED)->Case.Index = registerIndex(n); }
void WQ_ShowValue(double n) { append(WQ_SHOWVALUE)->Case.Index = Parser_ToInt(n); }

// --- definitions -------------------------------------------------------------------------
int Expression_Constant(double a)
{
  Expression row;
  memset(&row, 0, sizeof(row));
  row.Type = EXPRESSION_CONSTANT;
  row.Case.Constant = a;
  row.NumLastRegion = -1;
  definitionIsReference = 0;
  return Add_Expression(&row, (char *)"Exp_Cst", 1);
}

// Gives the index of an existing row and adds none. The flag makes Function_Define copy that row;
// renaming it would take the name away from the function referred to.
int Expression_Named(char *name)
{
  int i = List_FindIndexLinear(Problem_S.Expression, name, Cmp_ExpressionName);
  if(i < 0) Parser_ErrorFormat("Unknown name of Expression: %s", name);
  Free(name);
  definitionIsReference = 1;
  return i;
}

int Expression_Undefined()
{
  Expression row;
  memset(&row, 0, sizeof(row));
  row.Type = EXPRESSION_UNDEFINED;
  row.NumLastRegion = -1;
  definitionIsReference = 0;
  return Add_Expression(&row, (char *)"Exp_Undefined", 1);
}

// A name that already has a row is left alone, so a declaration after the definition changes
// nothing. With mode 2, "f" and 3 give "f_3" in a new string and name stays with the caller;
// otherwise the new row takes name over.
static void declare(char *name, int mode, int index)
{
  std::string full = mode == 2 ? std::string(name) + "_" + std::to_string(index) : std::string(name);
  if(List_FindIndexLinear(Problem_S.Expression, full.c_str(), Cmp_ExpressionName) >= 0) return;
  Expression row;
  memset(&row, 0, sizeof(row));
  row.Type = EXPRESSION_UNDEFINED;
  row.NumLastRegion = -1;
  if(mode == 2) Add_Expression(&row, newText(full), 0);
  else Add_Expression(&row, name, 0);
}

void Function_Declare(char *name)
{
  // Tested here as well because declare would return without taking name, which then has to be
  // freed.
  if(List_FindIndexLinear(Problem_S.Expression, name, Cmp_ExpressionName) >= 0) {
    Free(name);
    return;
  }
  declare(name, 0, 0);
}

// A count of 3 for f declares f_1, f_2 and f_3; zero or less declares nothing.
void Function_DeclareIndexed(char *name, double n)
{
  int count = Parser_ToInt(n);
  for(int i = 1; i <= count; i++) declare(name, 2, i);
  Free(name);
}

// A row of its own with the contents of row g (the piece list is copied: pieces added to one
// row later must not show in the other).
static Expression copyOf(int g)
{
  // A term list, unlike the piece list, is shared by the two rows. The index must be valid, which
  // Function_Define has tested.
  Expression row = *expressionAt(g);
  if(row.Type == EXPRESSION_PIECEWISE) row.Case.PieceWiseFunction = List_Clone(row.Case.PieceWiseFunction);
  row.NumLastRegion = -1;
  row.ExpressionForLastRegion = nullptr;
  return row;
}

// Gives a definition its user name. A new name is put on the definition's row, a name that was
// just declared receives the contents in its own row, and one already defined is an error. A
// reference is copied in both accepted cases.
void Function_Define(char *name, int definition)
{
  // Read and cleared at once, so that an early return does not leave the flag set for the next
  // definition.
  int reference = definitionIsReference;
  definitionIsReference = 0;
  int i = List_FindIndexLinear(Problem_S.Expression, name, Cmp_ExpressionName);
  Expression *d = expressionAt(definition);
  if(i >= 0 && expressionAt(i)->Type != EXPRESSION_UNDEFINED) {
    Parser_ErrorFormat("Redefinition of Function: %s", name);
    Free(name);
    return;
  }
  if(!d) {  // the definition already reported its error
    Free(name);
    return;
  }
  if(i < 0) {
    if(reference) {  // f gets its own copy of g's row; g keeps its name
      Expression row = copyOf(definition);
      Add_Expression(&row, name, 0);
      return;
    }
    // The row is renamed in place and keeps its index: for f[] = 3, a row 7 called "_Exp_Cst_7"
    // becomes "f".
    Free(d->Name);
    d->Name = name;
    return;
  }
  // Declared by DefineFunction: the definition's row moves over the declared one.
  Expression row = reference ? copyOf(definition) : *d;
  char *generated = d->Name;
  Free(expressionAt(i)->Name);
  row.Name = name;
  List_Write(Problem_S.Expression, i, &row);
  // The contents now live in row i, so the definition's row is dropped when it is the last one.
  // Further up it stays, as removing it would shift the indexes that terms hold. A referenced row
  // belongs to another function and stays too.
  if(!reference && definition == List_Count(Problem_S.Expression) - 1 && definition != i) {
    Free(generated);
    List_DropLast(Problem_S.Expression);
  }
}

// Compares regions alone, so a region is found again whatever expression its piece has.
static int cmpPieceRegion(const void *a, const void *b)
{
  return ((const ExpressionPerRegion *)a)->RegionIndex - ((const ExpressionPerRegion *)b)->RegionIndex;
}

// Adds the same definition for each of the regions. The first piece of a name makes a piecewise
// row, or turns the declared row into one at the same index. Pieces hold row indexes, so a
// referenced function needs no copy here.
void Function_DefinePiece(char *name, int group, GrowList *regions, int definition)
{
  definitionIsReference = 0;
  int i = List_FindIndexLinear(Problem_S.Expression, name, Cmp_ExpressionName);
  Expression *e = expressionAt(i);
  if(e && e->Type != EXPRESSION_UNDEFINED && e->Type != EXPRESSION_PIECEWISE) {
    Parser_ErrorFormat("Not piece-wise Expression: %s", name);
    Free(name);
    List_Delete(regions);
    return;
  }
  if(!e || e->Type == EXPRESSION_UNDEFINED) {
    Expression row;
    memset(&row, 0, sizeof(row));
    row.Type = EXPRESSION_PIECEWISE;
    row.Case.PieceWiseFunction = List_Create(5, 5, sizeof(ExpressionPerRegion));
    row.NumLastRegion = -1;
    if(e) {
      row.Name = e->Name;
      List_Write(Problem_S.Expression, i, &row);
      Free(name);
    }
    else
      i = Add_Expression(&row, name, 0);
    // Looked up again: for a new name e was null until the row was added.
    e = expressionAt(i);
  }
  else
    Free(name);
  if(group < GROUP_INLINE) {
    Parser_ErrorFormat("Bad Group right hand side");
    List_Delete(regions);
    return;
  }
  // Stops at the first region that already has a piece. With regions 1, 2, 3 and a piece for 2
  // present, 1 is added and 3 is not.
  for(int k = 0; k < List_Count(regions); k++) {
    ExpressionPerRegion piece = {*(int *)List_ElementPtr(regions, k), definition};
    if(List_Search(e->Case.PieceWiseFunction, &piece, cmpPieceRegion)) {
      Parser_ErrorFormat("Redefinition of piece-wise Function: %s [%d]", e->Name, piece.RegionIndex);
      break;
    }
    List_Add(e->Case.PieceWiseFunction, &piece);
  }
  List_Delete(regions);
}

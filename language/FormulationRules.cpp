// language/FormulationRules.cpp: the Formulation section: quantities (local, global,
// integral with their kernels and Green partners), Galerkin and deRham terms with their shape
// codes, global terms and global equations.
// State:  the formulation, quantity, term and global-equation item under construction; the
//         formulation's quantity list is the current one of the expression rules from the
//         start of its Quantity block to the end of the entry.
// Errors: the rule errors of formulations through Parser_ErrorFormat; a global equation
//         naming an unknown constraint is the warning "Constraint '%s' is not provided".
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstring>

// Assembles one formulation at a time in static structures. Quantities and equation terms are
// filled field by field, then copied into the lists of form by their End functions and reset
// without freeing, so ownership moves to the copy; Formulation_End does the same with form itself.
// Kernels and densities come from the expression rules as postfix term lists, whose Dof positions
// must be fetched before another WQ_Begin resets them. Each list is reduced to a string of
// letters, and known patterns give a shape code with pointers into the list. Quantities are
// referred to by their position in the formulation's list, so they must be read before the
// equations that use them.
static Formulation form;
static DefineQuantity quantity;
static EquationTerm term;
static GlobalEquationTerm equationItem;

enum { OP_PRODUCT = 3, OP_CROSS = 7 };  // binary operator codes of the expression rules

// The parameter pointers Para and Para2 are not freed here: they point into terms of WholeQuantity
// and go with that list.
static void freeQuantity(DefineQuantity *q)
{
  Free(q->Name);
  if(q->Type == QUANTITY_GLOBAL) List_Delete(q->IndexList);  // a local one borrows its list
  List_Delete(q->DummyFrequency);
  WQ_Free(q->WholeQuantity);
  Free(q->ReferencedQuantities);
  Free(q->ReferencedQuantityTraceGroups);
}

// Type tells which member of Case is in use, so it has to be right before a term is freed or
// filled. Para points into the term list, as in a quantity.
static void freeTerm(EquationTerm *t)
{
  switch(t->Type) {
  case EQUATION_GALERKIN:
  case EQUATION_DERHAM:
    WQ_Free(t->Case.LocalTerm.WholeQuantity);
    Free(t->Case.LocalTerm.ReferencedQuantities);
    Free(t->Case.LocalTerm.ReferencedQuantityTraceGroups);
    break;
  case EQUATION_GLOBALTERM:
    WQ_Free(t->Case.GlobalTerm.WholeQuantity);
    Free(t->Case.GlobalTerm.ReferencedQuantities);
    Free(t->Case.GlobalTerm.ReferencedQuantityTraceGroups);
    break;
  case EQUATION_GLOBALEQUATION: List_Delete(t->Case.GlobalEquation.GlobalEquationTerm); break;
  default: break;
  }
}

// Frees what f owns, not f itself, and leaves its pointers as they were. The caller must reset or
// discard the structure afterwards.
static void freeFormulation(Formulation *f)
{
  Free(f->Name);
  for(int k = 0; k < List_Count(f->DefineQuantity); k++)
    freeQuantity((DefineQuantity *)List_ElementPtr(f->DefineQuantity, k));
  List_Delete(f->DefineQuantity);
  for(int k = 0; k < List_Count(f->Equation); k++) freeTerm((EquationTerm *)List_ElementPtr(f->Equation, k));
  List_Delete(f->Equation);
}

// A formulation an interrupted read left under construction.
void Parser_ResetRules_Formulations()
{
  // Withdrawn first, because the expression rules look names up in a list that is freed on the
  // next line.
  WQ_SetQuantityList(nullptr);
  freeFormulation(&form);
  form = Formulation{};
  // A quantity or term still being read is not yet in the lists of form, so it has to be freed
  // separately.
  freeQuantity(&quantity);
  quantity = DefineQuantity{};
  freeTerm(&term);
  term = EquationTerm{};
}

// Problem_FreeFormulations: what the Formulation rows own (Problem_Free).
void Problem_FreeFormulations()
{
  for(int i = 0; i < List_Count(Problem_S.Formulation); i++)
    freeFormulation((Formulation *)List_ElementPtr(Problem_S.Formulation, i));
}

// Sees quantities already closed by Quantity_End; the one being read is not in the list yet. An
// index outside the list gives -1.
static int functionSpaceOfQuantity(int Index)
{
  if(Index < 0 || Index >= List_Count(form.DefineQuantity)) return -1;
  return ((DefineQuantity *)List_ElementPtr(form.DefineQuantity, Index))->FunctionSpaceIndex;
}

static const WholeQuantity *termAt(GrowList *l, int k) { return (const WholeQuantity *)List_ElementPtr(l, k); }

// The quantity index of the term at a Dof or NoDof position, -1 when there is none.
static int quantityAt(GrowList *l, int position)
{
  // The special Dof states are negative too, so -1, -2 and -4 all come out as no quantity.
  if(position < 0 || position >= List_Count(l)) return -1;
  return termAt(l, position)->Case.OperatorAndQuantity.Index;
}

// Without a term at that position the result is 0, the same code as for a quantity written without
// an operator.
static int operatorAt(GrowList *l, int position)
{
  if(position < 0 || position >= List_Count(l)) return 0;
  return termAt(l, position)->Case.OperatorAndQuantity.TypeOperator;
}

// The type signature of a term list, one letter per term: F built-in, f expression,
// Q quantity, * product, x cross product, o any other term.
static void signature(GrowList *l, char *s, int max)
{
  // One place is kept for the closing zero: the buffers of 8 take 7 letters. A longer list is cut,
  // which cannot produce a false match, as the patterns compared have at most 5 letters. For
  // example, f[] * Dof{v} is stored as expression, quantity, product and gives "fQ*".
  int n = List_Count(l) < max - 1 ? List_Count(l) : max - 1;
  for(int k = 0; k < n; k++) {
    const WholeQuantity *t = termAt(l, k);
    switch(t->Type) {
    case WQ_BUILTIN: s[k] = 'F'; break;
    case WQ_EXPRESSION: s[k] = 'f'; break;
    case WQ_QUANTITY: s[k] = 'Q'; break;
    case WQ_BINARYOPERATOR:
      s[k] = t->Case.Operator.TypeOperator == OP_PRODUCT ? '*' : t->Case.Operator.TypeOperator == OP_CROSS ? 'x' : 'o';
      break;
    default: s[k] = 'o'; break;
    }
  }
  s[n] = 0;
}

static int isOperator(char c) { return c == '*' || c == 'x'; }

// --- the formulation ---------------------------------------------------------------------
void Formulation_Begin()
{
  if(!Problem_S.Formulation) Problem_S.Formulation = List_Create(10, 5, sizeof(Formulation));
  form = Formulation{};
  form.Type = FORMULATION_FEM;
  // No quantity names can be resolved until the Quantity block opens.
  WQ_SetQuantityList(nullptr);
}

void Formulation_Name(char *name)
{
  Check_NameNotDefined("Formulation", Problem_S.Formulation, name, Cmp_FormulationName);
  Free(form.Name);
  form.Name = name;
}

// An unknown name leaves the type as it was, which is FORMULATION_FEM unless an earlier one was
// set.
void Formulation_Type(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_EquationTypes, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_EquationTypes);
    Parser_ErrorFormat("Unknown type of Formulation: %s", name);
  }
  else
    form.Type = code;
  Free(name);
}

// A second Quantity block continues the first, so indexes already handed out stay valid. The
// expression rules get the list itself and hence see quantities as they are added, which lets a
// kernel refer to earlier ones.
void Formulation_QuantitiesBegin()
{
  if(!form.DefineQuantity) form.DefineQuantity = List_Create(6, 6, sizeof(DefineQuantity));
  WQ_SetQuantityList(form.DefineQuantity);
}

// Unlike a Quantity block, a later Equation block replaces the earlier one.
void Formulation_EquationBegin()
{
  for(int k = 0; k < List_Count(form.Equation); k++) freeTerm((EquationTerm *)List_ElementPtr(form.Equation, k));
  List_Delete(form.Equation);
  form.Equation = List_Create(6, 6, sizeof(EquationTerm));
}

void Formulation_End()
{
  List_Add(Problem_S.Formulation, &form);
  // Emptied without freeing: the row just added holds the same pointers and now owns them.
  form = Formulation{};
  WQ_SetQuantityList(nullptr);
}

// --- quantities --------------------------------------------------------------------------
void Quantity_Begin()
{
  // Empty after a normal Quantity_End; otherwise this releases a quantity that was not finished.
  freeQuantity(&quantity);
  quantity = DefineQuantity{};
  quantity.Type = QUANTITY_LOCAL;
  // Indexes start at -1 because 0 would name the first row of a list.
  quantity.FunctionSpaceIndex = quantity.IndexOfSystem = -1;
  quantity.DofTermPosition = -1;
  quantity.DofQuantityIndex = quantity.NoDofQuantityIndex = -1;
  quantity.InIndex = quantity.IntegrationMethodIndex = quantity.JacobianMethodIndex = -1;
}

void Quantity_Name(char *name)
{
  Free(quantity.Name);
  quantity.Name = name;
}

// A name, when given, replaces code, and an unknown one keeps the present type. The type should be
// settled before the function space is read, because it decides what the sub-name there refers to.
void Quantity_Type(int code, char *name)
{
  if(name) {
    int notFound;
    code = Kw_CodeOfName(Kw_QuantityTypes, name, &notFound);
    if(notFound) {
      Kw_PrintChoices(Kw_QuantityTypes);
      Parser_ErrorFormat("Unknown type of Quantity: %s", name);
      code = quantity.Type;
    }
    Free(name);
  }
  // A global quantity owns its index list, a local one borrows a subspace's.
  if(quantity.Type == QUANTITY_GLOBAL && code != QUANTITY_GLOBAL) List_Delete(quantity.IndexList);
  // The two kinds differ in who owns the list, so a list from before the change cannot be kept.
  if(quantity.Type != code) quantity.IndexList = nullptr;
  quantity.Type = code;
}

// Takes l as the new list. The old one is freed for a global quantity and just forgotten for a
// local one, where it belongs to a subspace.
static void setIndexList(GrowList *l)
{
  if(quantity.Type == QUANTITY_GLOBAL) List_Delete(quantity.IndexList);
  quantity.IndexList = l;
}

// The global quantity named name of a space as a new one-element list; null when absent.
static GrowList *globalIndexList(FunctionSpace *s, const char *name)
{
  int g = List_FindIndexLinear(s->GlobalQuantity, name, Cmp_GlobalQuantityName);
  if(g < 0) {
    Parser_ErrorFormat("Unknown GlobalQuantity: %s", name);
    return nullptr;
  }
  GrowList *l = List_Create(1, 1, sizeof(int));
  List_Add(l, &g);
  return l;
}

// The sub-name is a global quantity of the space when the quantity is global, and a subspace
// otherwise. A subspace lends its list of basis functions, which must not be freed here.
void Quantity_NameOfSpace(char *name, char *subName)
{
  quantity.FunctionSpaceIndex = List_FindIndexLinear(Problem_S.FunctionSpace, name, Cmp_FunctionSpaceName);
  if(quantity.FunctionSpaceIndex < 0) Parser_ErrorFormat("Unknown FunctionSpace: %s", name);
  else {
    FunctionSpace *s = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, quantity.FunctionSpaceIndex);
    if(subName && quantity.Type == QUANTITY_GLOBAL) setIndexList(globalIndexList(s, subName));
    else if(subName) {
      int k = List_FindIndexLinear(s->SubSpace, subName, Cmp_SubSpaceName);
      if(k < 0) Parser_ErrorFormat("Unknown SubSpace: %s", subName);
      else setIndexList(((SubSpace *)List_ElementPtr(s->SubSpace, k))->BasisFunction);
    }
    // A global quantity without a sub-name goes by its own name: one called U is looked up as U in
    // the space, so Quantity_Name must have run before. After an error the step is skipped, which
    // avoids a second message.
    if(quantity.Type == QUANTITY_GLOBAL && !quantity.IndexList && !Parser_HasError()) {
      if(!quantity.Name) Parser_ErrorFormat("No Name pre-defined for GlobalQuantity");
      else setIndexList(globalIndexList(s, quantity.Name));
    }
  }
  Free(name);
  Free(subName);
}

void Quantity_DummyFrequency(GrowList *numbers)
{
  List_Delete(quantity.DummyFrequency);
  quantity.DummyFrequency = numbers;
}

void Quantity_IndexOfSystem(double n) { quantity.IndexOfSystem = Parser_ToInt(n); }
void Quantity_Symmetry(double n) { quantity.Symmetry = Parser_ToInt(n); }

// The state -1 lets the kernel contain one Dof{}; Quantity_Kernel collects the result.
void Quantity_KernelBegin() { WQ_Begin(-1); }

// Binds the Green kernel G of a kernel shape: its closed-form partner when G is in the table.
static void bindKernel(const WholeQuantity *g)
{
  const BuiltinFunctionCall &f = g->Case.Function;
  int notFound;
  GreenIntegralFunction partner;
  Kw_PartnerOfPointer(GreenFunctionTable, f.Fct, &notFound, &partner);
  // Without a partner the shape code set by kernelShape still stands, while xFunction and its
  // parameters are left as they were.
  if(notFound) return;
  quantity.xFunction = partner;
  quantity.NbrParameters = f.NbrParameters;
  // Borrowed from the term, which stays alive as long as the quantity's WholeQuantity.
  quantity.Para = f.Parameters;
}

// The analytic shape code of an integral kernel (0 when none applies).
static void kernelShape(GrowList *l, int dof)
{
  // Matches the kernel against patterns of 1, 3 or 5 terms. In the matches g is the position of
  // the built-in taken as the Green kernel; a lone built-in gives code 5.
  char s[8];
  signature(l, s, sizeof(s));
  int cross = 0, code = 0, g = -1;
  if(!strcmp(s, "F")) code = 5, g = 0;
  else if(strlen(s) == 3 && isOperator(s[2])) {
    // The last letter chooses between the two codes of a pattern. G[] * Dof{q} is "FQ*" with the
    // Dof at 1 and gives 6; with a cross product it gives 8. The tests on dof make sure that the Q
    // is the Dof term and not a plain quantity.
    cross = s[2] == 'x';
    if(!strncmp(s, "FQ", 2) && dof == 1) code = cross ? 8 : 6, g = 0;
    else if(!strncmp(s, "Ff", 2)) code = cross ? 10 : 7, g = 0, quantity.DensityShapeExpression = termAt(l, 1)->Case.Expression.Index;
    else if(!strncmp(s, "QF", 2) && dof == 0) code = cross ? 9 : 6, g = 1;
    else if(!strncmp(s, "fF", 2)) code = cross ? 11 : 7, g = 1, quantity.DensityShapeExpression = termAt(l, 0)->Case.Expression.Index;
  }
  else if(strlen(s) == 5 && s[3] == 'Q' && dof == 3 && isOperator(s[2]) && isOperator(s[4])) {
    // Two operators give four variants: the first counts 2 when it is a cross product and the
    // second 1. For "fFxQ*" the variant is 2 and the code 14; for "FFxQx" it is 3 and the code 19.
    int variant = (s[2] == 'x') * 2 + (s[4] == 'x');
    if(!strncmp(s, "fF", 2)) {
      code = 12 + variant, g = 1;
      quantity.DensityShapeExpression = termAt(l, 0)->Case.Expression.Index;
    }
    else if(!strncmp(s, "FF", 2)) {
      code = 16 + variant, g = 1;
      // Of two built-ins the second is bound as the Green kernel, and the first is kept as
      // Function2 with its parameters.
      const BuiltinFunctionCall &f1 = termAt(l, 0)->Case.Function;
      quantity.Function2 = f1.Fct;
      quantity.NbrParameters2 = f1.NbrParameters;
      quantity.Para2 = f1.Parameters;
    }
  }
  quantity.DensityShape = code;
  // Reached with g still -1 when no pattern matched; the shape code is then 0 and nothing is
  // bound.
  if(g >= 0) bindKernel(termAt(l, g));
}

void Quantity_Kernel()
{
  // A kernel given twice replaces the former one, whose list and arrays are released here.
  WQ_Free(quantity.WholeQuantity);
  Free(quantity.ReferencedQuantities);
  Free(quantity.ReferencedQuantityTraceGroups);
  GrowList *l = WQ_Pop();
  quantity.WholeQuantity = l;
  int dof = WQ_DofTermPosition();
  quantity.DofTermPosition = dof;
  quantity.DofOperator = operatorAt(l, dof);
  quantity.DofQuantityIndex = quantityAt(l, dof);
  // With a Dof{} in the kernel, the integral quantity takes over the function space of the
  // quantity that the Dof{} names.
  if(quantity.DofQuantityIndex >= 0) quantity.FunctionSpaceIndex = functionSpaceOfQuantity(quantity.DofQuantityIndex);
  quantity.NoDofQuantityIndex = quantityAt(l, WQ_NoDofTermPosition());
  quantity.DensityShape = 0;
  kernelShape(l, dof);
  // An integral quantity has no test quantity, hence -1 where the equation terms pass theirs.
  Get_QuantitiesInExpression(l, -1, &quantity.NbrReferencedQuantities, &quantity.ReferencedQuantities,
                             &quantity.ReferencedQuantityTraceGroups);
  if(quantity.NbrReferencedQuantities >= 2) Parser_ErrorFormat("More than one LocalQuantity in IntegralQuantity");
}

// Returns -1 after reporting an unknown name and frees the name in both cases. Used for quantities
// and for equation terms, as is integrationIndex.
static int jacobianIndex(char *name)
{
  int i = List_FindIndexLinear(Problem_S.JacobianMethod, name, Cmp_JacobianName);
  if(i < 0) Parser_ErrorFormat("Unknown Jacobian method: %s", name);
  Free(name);
  return i;
}

static int integrationIndex(char *name)
{
  int i = List_FindIndexLinear(Problem_S.IntegrationMethod, name, Cmp_IntegrationName);
  if(i < 0) Parser_ErrorFormat("Unknown Integration method: %s", name);
  Free(name);
  return i;
}

void Quantity_In(int group) { quantity.InIndex = Group_Number(group, "IQ_In"); }

void Quantity_Integration(char *name)
{
  quantity.IntegrationMethodIndex =
    integrationIndex(name);
}

void Quantity_Jacobian(char *name)
{
  quantity.JacobianMethodIndex =
    jacobianIndex(name);
}

void Quantity_End()
{
  List_Add(form.DefineQuantity, &quantity);
  // Reset without freeing, since the copy in the list now owns the pointers.
  quantity = DefineQuantity{};
}

// --- equation terms ----------------------------------------------------------------------
void Term_Begin(int type)
{
  // Must come before the wipe, as freeTerm needs the old Type to know what to release.
  freeTerm(&term);
  term = EquationTerm{};
  term.Type = type;
  if(type == EQUATION_GALERKIN || type == EQUATION_DERHAM) {
    GalerkinTerm &g = term.Case.LocalTerm;
    g.DofTermPosition = g.TestQuantityIndex = g.DofQuantityIndex = g.NoDofQuantityIndex = -1;
    g.InIndex = g.IntegrationMethodIndex = g.JacobianMethodIndex = g.MetricTensorIndex = -1;
    g.Matrix123 = -1;
  }
  else if(type == EQUATION_GLOBALTERM) {
    GlobalTermData &g = term.Case.GlobalTerm;
    g.Unused2 = -1;
    g.DofTermPosition = g.TestQuantityIndex = g.DofQuantityIndex = g.NoDofQuantityIndex = -1;
    g.InIndex = -1;
  }
  else {
    term.Case.GlobalEquation.ConstraintType = CONSTRAINT_NETWORK;
    term.Case.GlobalEquation.ConstraintIndex = -1;
    // Created at once so that Term_EquationItemEnd finds a list to add to; the term owns it.
    term.Case.GlobalEquation.GlobalEquationTerm = List_Create(3, 3, sizeof(GlobalEquationTerm));
  }
}

void Term_DensityBegin(int prefix)
{
  if(term.Type == EQUATION_GLOBALTERM) {
    WQ_Free(term.Case.GlobalTerm.WholeQuantity);
    // Set to null because the new list is stored much later, by Term_DensityFirst. A reset in
    // between would otherwise free the old one again.
    term.Case.GlobalTerm.WholeQuantity = nullptr;
    term.Case.GlobalTerm.TypeTimeDerivative = prefix;
  }
  else {
    WQ_Free(term.Case.LocalTerm.WholeQuantity);
    term.Case.LocalTerm.WholeQuantity = nullptr;
    term.Case.LocalTerm.TypeTimeDerivative = prefix;
  }
  // Dof{} is accepted in this first expression; a local term's test expression is opened with -2.
  WQ_Begin(-1);
}

// The Dof fields of the first expression; a Dof term inside a Trace is the Trace's.
static void dofFields(GrowList *l, int *position, int *op, int *index, int *noDof, int *inTrace)
{
  *position = WQ_DofTermPosition();
  // -4 is a state and not an index: the Dof is in the Trace's nested list, so its operator and
  // quantity are asked from the expression rules.
  if(*position == -4) {
    *inTrace = 1;
    WQ_TracedDof(op, index);
  }
  else {
    *op = operatorAt(l, *position);
    *index = quantityAt(l, *position);
  }
  *noDof = quantityAt(l, WQ_NoDofTermPosition());
}

// Takes the first expression of a term and classifies it. The Dof fields have to be read before
// the WQ_Begin at the end, which resets the positions.
void Term_DensityFirst()
{
  GrowList *l = WQ_Pop();
  char s[8];
  signature(l, s, sizeof(s));
  if(term.Type == EQUATION_GLOBALTERM) {
    GlobalTermData &g = term.Case.GlobalTerm;
    int inTrace = 0;
    g.WholeQuantity = l;
    dofFields(l, &g.DofTermPosition, &g.DofOperator, &g.DofQuantityIndex, &g.NoDofQuantityIndex, &inTrace);
    g.DensityShape = 0;
    // f[] * Dof{v} gives "fQ*" with the Dof at 1 and so shape 2, with f's row index. A bare Dof{v}
    // gives shape 1, and another form 0.
    if(!strcmp(s, "fQ*") && g.DofTermPosition == 1) {
      g.DensityShape = 2;
      g.DensityShapeExpression = termAt(l, 0)->Case.Expression.Index;
    }
    else if(!strcmp(s, "Q") && g.DofTermPosition == 0)
      g.DensityShape = 1;
    // A global term opens no second list: Term_GlobalTest takes its test quantity from the last
    // reference read.
    return;
  }
  GalerkinTerm &g = term.Case.LocalTerm;
  g.WholeQuantity = l;
  dofFields(l, &g.DofTermPosition, &g.DofOperator, &g.DofQuantityIndex, &g.NoDofQuantityIndex, &g.DofInTrace);
  g.DensityShape = 0;
  if(strlen(s) == 3 && s[1] == 'Q' && g.DofTermPosition == 1 && s[0] == 'f' && s[2] == '*') {
    g.DensityShape = 2;
    g.DensityShapeExpression = termAt(l, 0)->Case.Expression.Index;
  }
  else if(strlen(s) == 3 && s[1] == 'Q' && g.DofTermPosition == 1 && s[0] == 'F' &&
          termAt(l, 2)->Type == WQ_BINARYOPERATOR) {
    // A built-in times the Dof{} gives 3, a cross product 4 and another operator 0. The function
    // and its parameters are noted in all three cases.
    g.DensityShape = s[2] == '*' ? 3 : s[2] == 'x' ? 4 : 0;
    const BuiltinFunctionCall &f = termAt(l, 0)->Case.Function;
    g.DensityShapeFunction = f.Fct;
    g.NbrParameters = f.NbrParameters;
    g.Para = f.Parameters;
  }
  else if(!strcmp(s, "Q") && g.DofTermPosition == 0)
    g.DensityShape = 1;
  // Opens the list for the test expression, in which a Dof{} is an error.
  WQ_Begin(-2);
}

void Term_DensityTest()
{
  GalerkinTerm &g = term.Case.LocalTerm;
  GrowList *l = WQ_Pop();
  // The accepted forms hold a single quantity, so the last one read is the test quantity.
  WQ_LastQuantity(&g.TestOperator, &g.TestQuantityIndex);
  char s[8];
  signature(l, s, sizeof(s));
  g.TestShape = 0;
  if(List_Count(l) == 1) {
    if(termAt(l, 0)->Type != WQ_QUANTITY) Parser_ErrorFormat("Missing Quantity in Equation");
  }
  else if(strlen(s) == 3 && s[0] == 'f' && s[1] == 'Q' && termAt(l, 2)->Type == WQ_BINARYOPERATOR) {
    // For f[] * {d v} the shape is 2, and the operator is stored beside it because it need not be
    // a product.
    g.TestShape = 2;
    g.TestShapeExpression = termAt(l, 0)->Case.Expression.Index;
    g.TestShapeOperator = termAt(l, 2)->Case.Operator.TypeOperator;
  }
  else if(!strcmp(s, "QF")) {
    // In postfix order "QF" is a built-in applied to the quantity.
    g.TestShape = 20;
    g.TestShapeFunction = termAt(l, 1)->Case.Function.Fct;
  }
  else
    Parser_ErrorFormat("Unrecognized quantity structure in Equation");
  // The test expression is only analysed; the term keeps the first one.
  WQ_Free(l);
  // Works on the first expression but needs the test quantity, which is why it waits until the
  // test has been read.
  Get_QuantitiesInExpression(g.WholeQuantity, g.TestQuantityIndex, &g.NbrReferencedQuantities,
                             &g.ReferencedQuantities, &g.ReferencedQuantityTraceGroups);
  // Stays 0 while the term refers to just its test and Dof quantities. With test 2 and Dof 1,
  // references 1 and 2 leave it 0, while 0, 1 and 2 set it.
  g.HasOtherQuantities = 0;
  for(int k = 0; k < g.NbrReferencedQuantities; k++)
    if(g.ReferencedQuantities[k] != g.TestQuantityIndex && g.ReferencedQuantities[k] != g.DofQuantityIndex)
      g.HasOtherQuantities = 1;
}

// Has to run right after the test quantity is read, before another reference replaces the last
// one. Arrays from an earlier call are freed before new ones are stored.
void Term_GlobalTest()
{
  GlobalTermData &g = term.Case.GlobalTerm;
  WQ_LastQuantity(&g.TestOperator, &g.TestQuantityIndex);
  Free(g.ReferencedQuantities);
  Free(g.ReferencedQuantityTraceGroups);
  Get_QuantitiesInExpression(g.WholeQuantity, g.TestQuantityIndex, &g.NbrReferencedQuantities,
                             &g.ReferencedQuantities, &g.ReferencedQuantityTraceGroups);
}

void Term_In(int group)
{
  int i = Group_Number(group, "FO_In");
  if(term.Type == EQUATION_GLOBALTERM) term.Case.GlobalTerm.InIndex = i;
  else term.Case.LocalTerm.InIndex = i;
}

void Term_Jacobian(char *name)
{
  term.Case.LocalTerm.JacobianMethodIndex =
    jacobianIndex(name);
}

void Term_Integration(char *name)
{
  term.Case.LocalTerm.IntegrationMethodIndex =
    integrationIndex(name);
}

void Term_FullMatrix() { term.Case.LocalTerm.FullMatrix = 1; }

void Term_Matrix(double n)
{
  int m = Parser_ToInt(n);
  // Accepts 1, 2 and 3; for another number Matrix123 keeps its value, -1 from Term_Begin if none
  // was set.
  if(m < 1 || m > 3) Parser_ErrorFormat("Unknown Matrix123: %d", m);
  else term.Case.LocalTerm.Matrix123 = m;
}

void Term_MetricTensor(int definition) { term.Case.LocalTerm.MetricTensorIndex = definition; }

// An unknown name leaves the type at CONSTRAINT_NETWORK or at what was set before.
void Term_EquationType(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_ConstraintTypes, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_ConstraintTypes);
    Parser_ErrorFormat("Unknown type of GlobalEquation: %s", name);
  }
  else
    term.Case.GlobalEquation.ConstraintType = code;
  Free(name);
}

void Term_NameOfConstraint(char *name)
{
  // A formulation may name a constraint it never uses, so the run goes on; the assembly
  // rejects the index -1 when it treats the equation.
  int i = List_FindIndexLinear(Problem_S.Constraint, name, Cmp_ConstraintName);
  if(i < 0) Msg_Warning("Constraint '%s' is not provided", name);
  term.Case.GlobalEquation.ConstraintIndex = i;
  Free(name);
}

// An entry that is not given for this item stays at -1.
void Term_EquationItemBegin() { equationItem = GlobalEquationTerm{-1, -1, -1, -1}; }

// Applies to the {op q} read just before; its operator is not used. The word chooses the field,
// and an unknown word changes none.
void Term_EquationItemQuantity(char *word)
{
  int op, index;
  WQ_LastQuantity(&op, &index);
  if(!strcmp(word, "Node")) equationItem.NodeQuantityIndex = index;
  else if(!strcmp(word, "Loop")) equationItem.LoopQuantityIndex = index;
  else if(!strcmp(word, "Equation")) equationItem.TestQuantityIndex = index;
  else Parser_ErrorFormat("Unknown global equation term: %s", word);
  Free(word);
}

void Term_EquationItemIn(int group) { equationItem.InIndex = Group_Number(group, "FO_In"); }

// An item holds plain indexes and no pointers, so it is copied without handing over ownership.
void Term_EquationItemEnd() { List_Add(term.Case.GlobalEquation.GlobalEquationTerm, &equationItem); }

void Term_End()
{
  List_Add(form.Equation, &term);
  // The copy in the equation list owns the pointers now, and the next Term_Begin finds nothing
  // left to free.
  term = EquationTerm{};
}

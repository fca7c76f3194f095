// language/MethodRules.cpp: the Jacobian and Integration sections: Jacobian cases with their
// parameter-count check, integration cases with the quadrature rule of each element case.
// State:  the method rows, the case and the element case under construction.
// Errors: "Unknown type of Jacobian: %s", "Wrong number of parameters for Jacobian ...",
//         "Unknown type of Integration method: %s", "Unknown subtype of Integration method: %s",
//         "Unknown type of Element: %s", "Incompatible type of Integration method",
//         "Bad type of Integration method for Element: %s" (Parser_ErrorFormat).
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"

// Builds the Jacobian and Integration rows of Problem_S from parser calls, one piece at a time.
// For each kind of row a Begin call resets a static record, item calls fill it, and an End or
// Append call copies it into a list and resets it. Cases are gathered in a list that the caller
// holds between Append calls, then handed to the method by Jacobian_Cases or Integration_Cases.
// Integration nests one level deeper, and its element cases pick their quadrature function from
// the Type and SubType already stored in the enclosing case.
static JacobianMethod jacobian;
static JacobianCase jacobianCase;
static IntegrationMethod integration;
static IntegrationCase integrationCase;
static IntegrationCaseElement element;
static int elementHasType;  // a GeoElement item came in the element case

// Each case owns its Para array, which deleting the list alone would leave allocated.
void JacobianCase_FreeList(GrowList *cases)
{
  for(int k = 0; k < List_Count(cases); k++) Free(((JacobianCase *)List_ElementPtr(cases, k))->Para);
  List_Delete(cases);
}

void IntegrationCase_FreeList(GrowList *cases)
{
  for(int k = 0; k < List_Count(cases); k++) List_Delete(((IntegrationCase *)List_ElementPtr(cases, k))->Case);
  List_Delete(cases);
}

// Rows an interrupted read left under construction.
void Parser_ResetRules_Methods()
{
  // Every pointer is released before its record is overwritten with starting values, so a second
  // reset finds nothing left to release twice. The element record is left out because no owned
  // memory is ever stored in it.
  Free(jacobian.Name);
  JacobianCase_FreeList(jacobian.JacobianCase);
  jacobian = JacobianMethod{};
  Free(jacobianCase.Para);
  jacobianCase = JacobianCase{-1, 3, 0, nullptr};
  Free(integration.Name);
  IntegrationCase_FreeList(integration.IntegrationCase);
  integration = IntegrationMethod{nullptr, nullptr, -1};
  List_Delete(integrationCase.Case);
  integrationCase = IntegrationCase{INTEGRATION_GAUSS, CRITERION_STANDARD, nullptr};
}

// --- Jacobian ------------------------------------------------------------------------------
void Jacobian_Begin()
{
  if(!Problem_S.JacobianMethod) Problem_S.JacobianMethod = List_Create(5, 5, sizeof(JacobianMethod));
  jacobian = JacobianMethod{};
}

// Takes over the name. The duplicate check runs while the row is still outside the list, so a
// method is not compared with itself; the name is kept whatever the check finds.
void Jacobian_Name(char *name)
{
  Check_NameNotDefined("JacobianMethod", Problem_S.JacobianMethod, name, Cmp_JacobianName);
  Free(jacobian.Name);
  jacobian.Name = name;
}

// Takes over the list and releases an earlier one with its parameter arrays. A null argument,
// meaning no case was read, becomes an empty list.
void Jacobian_Cases(GrowList *cases)
{
  JacobianCase_FreeList(jacobian.JacobianCase);
  jacobian.JacobianCase = cases ? cases : List_Create(5, 5, sizeof(JacobianCase));
}

void Jacobian_End()
{
  List_Add(Problem_S.JacobianMethod, &jacobian);
  // The row now in the list holds the name and case pointers. Clearing the static copy keeps
  // Parser_ResetRules_Methods from freeing them a second time.
  jacobian = JacobianMethod{};
}

void JacobianCase_Begin() { jacobianCase = JacobianCase{-1, 3, 0, nullptr}; }

void JacobianCase_Region(int group)
{
  jacobianCase.RegionIndex = group == GROUP_ALL ? -1 : Group_Number(group, "JA_Region");
}

// The keyword table gives a type code and an expected parameter count: -2 asks for an even count,
// another negative value accepts any count, and the rest must match exactly. With -2, 3 parameters
// are refused and 4 accepted; with 2, 3 parameters give "3 instead of 2". A refused type leaves
// the case as it was, and both arguments are released on every path.
void JacobianCase_Type(char *name, GrowList *parameters)
{
  int notFound, expected;
  int code = Kw_CodePairOfName(Kw_JacobianTypes, name, &notFound, &expected);
  int n = List_Count(parameters);
  if(notFound) {
    Kw_PrintChoices(Kw_JacobianTypes);
    Parser_ErrorFormat("Unknown type of Jacobian: %s", name);
  }
  else if(expected == -2 && n % 2)
    Parser_ErrorFormat("Wrong number of parameters for Jacobian '%s' (%d is not even)", name, n);
  else {
    // A negative expectation that got this far is met, so it becomes n and the comparison below
    // passes.
    if(expected < 0) expected = n;
    if(expected != n)
      Parser_ErrorFormat("Wrong number of parameters for Jacobian '%s' (%d instead of %d)", name, n, expected);
    else {
      jacobianCase.TypeJacobian = code;
      // Type may come twice in one case; the earlier array goes first.
      Free(jacobianCase.Para);
      jacobianCase.NbrParameters = n;
      jacobianCase.Para = nullptr;
      if(n) {
        jacobianCase.Para = (double *)Malloc(Malloc_ArraySize((size_t)n, sizeof(double)));
        for(int k = 0; k < n; k++) jacobianCase.Para[k] = *(double *)List_ElementPtr(parameters, k);
      }
    }
  }
  // Released last because the messages above print the name.
  Free(name);
  List_Delete(parameters);
}

// The caller must keep the returned pointer: the first call creates the list. The stored row takes
// the Para pointer, which JacobianCase_Begin then drops from the working case without freeing.
GrowList *JacobianCase_Append(GrowList *cases)
{
  if(!cases) cases = List_Create(5, 5, sizeof(JacobianCase));
  List_Add(cases, &jacobianCase);
  JacobianCase_Begin();
  return cases;
}

// --- Integration ---------------------------------------------------------------------------
void Integration_Begin()
{
  if(!Problem_S.IntegrationMethod)
    Problem_S.IntegrationMethod = List_Create(5, 5, sizeof(IntegrationMethod));
  integration = IntegrationMethod{nullptr, nullptr, -1};
}

void Integration_Name(char *name)
{
  Check_NameNotDefined("IntegrationMethod", Problem_S.IntegrationMethod, name, Cmp_IntegrationName);
  Free(integration.Name);
  integration.Name = name;
}

void Integration_Criterion(int definition) { integration.CriterionIndex = definition; }

void Integration_Cases(GrowList *cases)
{
  List_Delete(integration.IntegrationCase);
  integration.IntegrationCase = cases ? cases : List_Create(5, 5, sizeof(IntegrationCase));
}

void Integration_End()
{
  List_Add(Problem_S.IntegrationMethod, &integration);
  integration = IntegrationMethod{nullptr, nullptr, -1};
}

void IntegrationCase_Begin()
{
  // These defaults select GaussTable, so a case without Type and SubType still has a rule table.
  integrationCase = IntegrationCase{INTEGRATION_GAUSS, CRITERION_STANDARD, nullptr};
}

// Must come before the element cases it should affect, because selectRule reads the type when an
// element is handled. An unknown name keeps the type already set.
void IntegrationCase_Type(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_IntegrationTypes, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_IntegrationTypes);
    Parser_ErrorFormat("Unknown type of Integration method: %s", name);
  }
  else integrationCase.Type = code;
  Free(name);
}

void IntegrationCase_SubType(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_IntegrationCriteria, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_IntegrationCriteria);
    Parser_ErrorFormat("Unknown subtype of Integration method: %s", name);
  }
  else integrationCase.SubType = code;
  Free(name);
}

void IntegrationCase_Elements(GrowList *elements)
{
  List_Delete(integrationCase.Case);
  integrationCase.Case = elements ? elements : List_Create(5, 5, sizeof(IntegrationCaseElement));
}

GrowList *IntegrationCase_Append(GrowList *cases)
{
  if(!cases) cases = List_Create(5, 5, sizeof(IntegrationCase));
  List_Add(cases, &integrationCase);
  IntegrationCase_Begin();
  return cases;
}

void IntegrationElement_Begin()
{
  // Function stays null until selectRule fills it; the other values hold for items that are not
  // given.
  element = IntegrationCaseElement{4, 4, 4, 1, 1, 0.0001, nullptr};
  elementHasType = 0;
}

// The rule of the element type from the table the case's Type and SubType (read so far) pick.
static void selectRule(const char *typeName)
{
  // Three pairs have a table: standard Gauss, standard Gauss-Legendre and singular Gauss. Singular
  // with Gauss-Legendre, for example, leaves the pointer null and is reported as incompatible.
  const IntegrationRuleRow *table = nullptr;
  if(integrationCase.SubType == CRITERION_STANDARD && integrationCase.Type == INTEGRATION_GAUSS)
    table = GaussTable;
  else if(integrationCase.SubType == CRITERION_STANDARD && integrationCase.Type == INTEGRATION_GAUSSLEGENDRE)
    table = GaussLegendreTable;
  else if(integrationCase.SubType == CRITERION_SINGULAR && integrationCase.Type == INTEGRATION_GAUSS)
    table = GaussModifiedTable;
  if(!table) {
    Parser_ErrorFormat("Incompatible type of Integration method");
    return;
  }
  int notFound;
  Kw_PointerOfCode(table, element.ElementType, &notFound, &element.Function);
  if(notFound) Parser_ErrorFormat("Bad type of Integration method for Element: %s", typeName);
}

void IntegrationElement_GeoElement(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_ElementTypes, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_ElementTypes);
    Parser_ErrorFormat("Unknown type of Element: %s", name);
  }
  else {
    // The type must be stored before selectRule, which looks up element.ElementType. The flag is
    // set even if no rule is found, so IntegrationElement_Append does not repeat the lookup and
    // its message.
    element.ElementType = code;
    elementHasType = 1;
    selectRule(name);
  }
  Free(name);
}

void IntegrationElement_Count(int which, double value)
{
  // The value is truncated to int, so 4.7 counts as 4.
  int n = Parser_ToInt(value);
  switch(which) {
  case 0: element.NumberOfPoints = n; break;
  case 1: element.MaxNumberOfPoints = n; break;
  case 2: element.NumberOfDivisions = n; break;
  default: element.MaxNumberOfDivisions = n; break;
  }
}

void IntegrationElement_StoppingCriterion(double value) { element.StoppingCriterion = value; }

GrowList *IntegrationElement_Append(GrowList *elements)
{
  // An element case without GeoElement integrates triangles: it needs the triangle rule too.
  if(!elementHasType) selectRule(Kw_NameOfCode(Kw_ElementTypes, element.ElementType));
  if(!elements) elements = List_Create(5, 5, sizeof(IntegrationCaseElement));
  List_Add(elements, &element);
  // Restores the defaults, so the next element case does not inherit these counts or this rule.
  IntegrationElement_Begin();
  return elements;
}

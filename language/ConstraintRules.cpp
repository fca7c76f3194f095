// language/ConstraintRules.cpp: the Constraint section: constraint rows, their cases and the
// named cases of networks.
// State:  the constraint row and the case under construction.
// Errors: "Unknown type of Constraint: %s", "TimeFunction should never be piece-wise defined",
//         and the "... incompatible with Type" texts of the case items (Parser_ErrorFormat).
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"

#include <cstring>

// Builds the rows of the Constraint section as the grammar reports their parts. Constraint_Begin
// starts a row, the ConstraintCase functions fill one case at a time, ConstraintCase_Append moves
// it into a list, and Constraint_End stores the row in Problem_S. The row and the case under
// construction are shared static state, so only one of each is open at a time. A case takes its
// type from the row when it begins, so the row's type must be set before its cases.
static Constraint row;
// Its Case member is a union read according to Type, which is why the setters below check the type
// before writing.
static ConstraintCase item;

static int typeCode(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_ConstraintTypes, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_ConstraintTypes);
    Parser_ErrorFormat("Unknown type of Constraint: %s", name);
  }
  Free(name);
  return code;
}

// Type tells which cases hold a name in the union; in the others the same bytes are indices and
// must not reach Free.
void ConstraintCase_FreeList(GrowList *cases)
{
  for(int k = 0; k < List_Count(cases); k++) {
    ConstraintCase *c = (ConstraintCase *)List_ElementPtr(cases, k);
    if(c->Type == CONSTRAINT_ASSIGNFROMRESOLUTION || c->Type == CONSTRAINT_INITFROMRESOLUTION)
      Free(c->Case.ResolutionName);
  }
  List_Delete(cases);
}

// A row an interrupted read left under construction.
void Parser_ResetRules_Constraints()
{
  Free(row.Name);
  ConstraintCase_FreeList(row.ConstraintCase);
  for(int k = 0; k < List_Count(row.NamedConstraintCases); k++) {
    NamedConstraintCases *n = (NamedConstraintCases *)List_ElementPtr(row.NamedConstraintCases, k);
    Free(n->Name);
    ConstraintCase_FreeList(n->ConstraintCase);
  }
  List_Delete(row.NamedConstraintCases);
  // Clears the freed pointers, so a second reset finds nothing to free.
  row = Constraint{};
  // The case under construction is no list's yet (an appended case restarts it).
  if(item.Type == CONSTRAINT_ASSIGNFROMRESOLUTION || item.Type == CONSTRAINT_INITFROMRESOLUTION)
    Free(item.Case.ResolutionName);
  item = ConstraintCase{};
}

void Constraint_Begin()
{
  if(!Problem_S.Constraint) Problem_S.Constraint = List_Create(20, 20, sizeof(Constraint));
  row = Constraint{};
  // The type a constraint has when it gives none.
  row.Type = CONSTRAINT_ASSIGN;
}

void Constraint_Name(char *name)
{
  Check_NameNotDefined("Constraint", Problem_S.Constraint, name, Cmp_ConstraintName);
  Free(row.Name);
  row.Name = name;
}

void Constraint_Type(char *name) { row.Type = typeCode(name); }

void Constraint_Cases(GrowList *cases)
{
  // A second Case block replaces the first list.
  List_Delete(row.ConstraintCase);
  row.ConstraintCase = cases ? cases : List_Create(6, 6, sizeof(ConstraintCase));
}

void Constraint_NamedCases(char *name, GrowList *cases)
{
  if(!row.NamedConstraintCases)
    row.NamedConstraintCases = List_Create(5, 5, sizeof(NamedConstraintCases));
  // The row takes over name and cases; a missing list becomes an empty one.
  NamedConstraintCases n = {name, cases ? cases : List_Create(6, 6, sizeof(ConstraintCase)), nullptr};
  List_Add(row.NamedConstraintCases, &n);
}

void Constraint_End()
{
  List_Add(Problem_S.Constraint, &row);
  // The stored copy now owns the name and lists, so clearing the row keeps a later reset from
  // freeing them.
  row = Constraint{};
}

void ConstraintCase_Begin()
{
  item = ConstraintCase{};
  item.Type = row.Type;
  // -1 marks an index not given, since 0 is a valid position.
  item.RegionIndex = item.SubRegionIndex = item.TimeFunctionIndex = -1;
  if(item.Type == CONSTRAINT_LINK || item.Type == CONSTRAINT_LINKCPLX) {
    item.Case.Link = ConstraintLink{-1, -1, -1, -1, -1, -1, -1, -1};
  }
  else if(item.Type == CONSTRAINT_ASSIGN || item.Type == CONSTRAINT_INIT)
    item.Case.ExpressionIndex = -1;
}

GrowList *ConstraintCase_Append(GrowList *cases)
{
  if(!cases) cases = List_Create(6, 6, sizeof(ConstraintCase));
  List_Add(cases, &item);
  // The list's copy now owns any resolution name; restarting the case drops the second pointer to
  // it and gives the next case fresh defaults.
  ConstraintCase_Begin();
  return cases;
}

void ConstraintCase_Type(char *name) { item.Type = typeCode(name); }

// A nonzero sub selects the subregion; the other index keeps its value.
void ConstraintCase_Region(int group, int sub)
{
  if(sub) item.SubRegionIndex = Group_Number(group, "CO_SubRegion");
  else item.RegionIndex = Group_Number(group, "CO_Region");
}

void ConstraintCase_TimeFunction(int definition)
{
  if(Expression_IsPiecewise(definition))
    Parser_ErrorFormat("TimeFunction should never be piece-wise defined");
  item.TimeFunctionIndex = definition;
}

void ConstraintCase_Value(int definition)
{
  if(item.Type != CONSTRAINT_ASSIGN && item.Type != CONSTRAINT_INIT) {
    Parser_ErrorFormat("Value incompatible with Type");
    return;
  }
  item.Case.ExpressionIndex = definition;
}

void ConstraintCase_NameOfResolution(char *name)
{
  if(item.Type != CONSTRAINT_ASSIGNFROMRESOLUTION && item.Type != CONSTRAINT_INITFROMRESOLUTION) {
    Parser_ErrorFormat("NameOfResolution incompatible with Type");
    // The case does not take the name here, so it is freed before leaving.
    Free(name);
    return;
  }
  item.Case.ResolutionName = name;
}

void ConstraintCase_Branch(double a, double b)
{
  if(item.Type != CONSTRAINT_NETWORK) {
    Parser_ErrorFormat("Branch incompatible with Type");
    return;
  }
  item.Case.Branch.Node1 = Parser_ToInt(a);
  item.Case.Branch.Node2 = Parser_ToInt(b);
}

// Shared check for the link items: reports the item by name and returns 0, and the caller then
// leaves the case unchanged.
static int isLink(const char *itemName)
{
  if(item.Type == CONSTRAINT_LINK || item.Type == CONSTRAINT_LINKCPLX) return 1;
  Parser_ErrorFormat("%s incompatible with Type", itemName);
  return 0;
}

void ConstraintCase_RegionRef(int group)
{
  if(!isLink("RegionRef")) return;
  // RegionRef starts the link: the other link fields are reset.
  item.Case.Link = ConstraintLink{Group_Number(group, "CO_RegionRef"), -1, -1, -1, -1, -1, -1, -1};
}

// Sets a single field, so it has to follow RegionRef, which resets the whole link.
void ConstraintCase_SubRegionRef(int group)
{
  if(!isLink("SubRegionRef")) return;
  item.Case.Link.SubRegionRefIndex = Group_Number(group, "CO_RegionRef");
}

// An f2 of -2 means no second function: (7, -2) sets FunctionIndex to 7 and leaves FunctionIndex2
// as it was, -1 right after RegionRef.
void ConstraintCase_Function(int f, int f2)
{
  if(!isLink("Function")) return;
  item.Case.Link.FunctionIndex = f;
  if(f2 != -2) item.Case.Link.FunctionIndex2 = f2;
}

void ConstraintCase_Coefficient(int f, int f2)
{
  if(!isLink("Coefficient")) return;
  item.Case.Link.CoefIndex = f;
  if(f2 != -2) item.Case.Link.CoefIndex2 = f2;
}

void ConstraintCase_Filter(int f, int f2)
{
  if(!isLink("Filter")) return;
  item.Case.Link.FilterIndex = f;
  // Unlike Function and Coefficient, a missing second filter resets the index to -1: (4, -2)
  // stores 4 and -1.
  item.Case.Link.FilterIndex2 = f2 == -2 ? -1 : f2;
}

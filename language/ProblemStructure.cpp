// language/ProblemStructure.cpp: the problem structure, its lifecycle and its name comparators.
// State:  Problem_S (filled by the parser only; read-only from pre-processing on).
// Errors: Check_NameNotDefined reports "Redefinition of %s %s" through the parser frame.
#include "ProblemStructure.h"
#include "Constants.h"
#include "ProblemReader.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Network.h"
#include "common/Malloc.h"

#include <cstring>
#include <string>
#include <unordered_set>

// Holds the one global problem structure, with its reset, its teardown and the comparators that
// find rows by name. Teardown runs from the inside out: what the rows own goes first, then the ten
// lists that store the rows, then the pointers are set to null. One RowFreer is handed through the
// whole walk of freeRows and remembers each address it has met, so storage shared by several rows
// is released once. The comparators rely on a layout rule: a row's name pointer is its first
// field.
Problem Problem_S = {nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr};

// Overwrites the pointers without deleting anything, so on a filled structure the lists would be
// lost. Problem_Free therefore calls it only after its deletions.
void Problem_Init() { Problem_S = Problem{}; }

void Problem_Finalize() {}

// What the rows own; a row made by Function[g] shares g's term list, so each block goes once.
struct RowFreer {
  // Addresses already met. They are only compared, never followed, so an entry may outlive the
  // block it stood for.
  std::unordered_set<const void *> done;
  // True just once for each non-null address, as insert().second is false for one already in the
  // set. Null stops at the first test and never enters the set. Callers must free the block when
  // they get true, because no later call will offer it again.
  bool first(const void *p) { return p && done.insert(p).second; }
  void text(char *c) { if(first(c)) Free(c); }
  void list(GrowList *l) { if(first(l)) List_Delete(l); }
  // Frees a term list depth first: nested lists go before the list whose terms point to them. A
  // list met before is left at once, before its terms are read, since they are already gone.
  void terms(GrowList *l)
  {
    if(!first(l)) return;
    for(int i = 0; i < List_Count(l); i++) {
      WholeQuantity *t = (WholeQuantity *)List_ElementPtr(l, i);
      // Type decides which member of Case is valid, so a new term type that owns a nested list
      // needs its own case here. Types under default have nothing released.
      switch(t->Type) {
      case WQ_BUILTIN:
      case WQ_BUILTINFORWARD:
        // What a function prepared on its first call (tables, parameter copies) goes with it.
        Builtin_FreeCache(&t->Case.Function);
        if(first(t->Case.Function.Parameters)) Free(t->Case.Function.Parameters);
        break;
      // The recursion uses the same set, so a nested list reached from two terms is deleted once.
      case WQ_TIMEDERIVATIVE: terms(t->Case.WholeQuantity); break;
      case WQ_CAST: terms(t->Case.Cast.WholeQuantity); break;
      case WQ_TEST: terms(t->Case.Test.WholeQuantity_True); terms(t->Case.Test.WholeQuantity_False); break;
      case WQ_TRACE: terms(t->Case.Trace.WholeQuantity); break;
      case WQ_ATANTERIORTIMESTEP: terms(t->Case.AtAnteriorTimeStep.WholeQuantity); break;
      case WQ_MHTRANSFORM: terms(t->Case.MHTransform.WholeQuantity); break;
      default: break;
      }
    }
    // Must come last, because t pointed into this list's own storage during the loop.
    List_Delete(l);
  }
  // Frees the resolution names held by the cases, then the list itself. Only the two types tested
  // below have a name to release; for other types ResolutionName is not read.
  void cases(GrowList *l)
  {
    for(int i = 0; i < List_Count(l); i++) {
      ConstraintCase *c = (ConstraintCase *)List_ElementPtr(l, i);
      if(c->Type == CONSTRAINT_ASSIGNFROMRESOLUTION || c->Type == CONSTRAINT_INITFROMRESOLUTION)
        text(c->Case.ResolutionName);
    }
    list(l);
  }
};

// Walks five of the ten lists and releases what their rows own; the lists themselves stay for
// Problem_Free to delete. The other five are handled by the functions declared below.
static void freeRows(RowFreer &f)
{
  for(int i = 0; i < List_Count(Problem_S.Group); i++) {
    Group *g = (Group *)List_ElementPtr(Problem_S.Group, i);
    f.text(g->Name);
    // Two of these four fields may point to the same list; it is then deleted for the first and
    // skipped for the second.
    f.list(g->InitialList);
    f.list(g->InitialSuppList);
    f.list(g->ExtendedList);
    f.list(g->ExtendedSuppList);
    // The type is tested first, so the pointer is looked at only for moving band groups. The two
    // inner lists go before the record, which holds the pointers to them.
    if(g->Type == GROUP_MOVINGBAND2D && f.first(g->MovingBand2D)) {
      List_Delete(g->MovingBand2D->InitialList1);
      List_Delete(g->MovingBand2D->InitialList2);
      Free(g->MovingBand2D);
    }
  }
  for(int i = 0; i < List_Count(Problem_S.Expression); i++) {
    Expression *e = (Expression *)List_ElementPtr(Problem_S.Expression, i);
    f.text(e->Name);
    // What an expression owns depends on its type: a term list needs the recursive walk, a
    // piecewise list is deleted as it is.
    if(e->Type == EXPRESSION_WHOLEQUANTITY) f.terms(e->Case.WholeQuantity);
    else if(e->Type == EXPRESSION_PIECEWISE) f.list(e->Case.PieceWiseFunction);
  }
  for(int i = 0; i < List_Count(Problem_S.Constraint); i++) {
    Constraint *c = (Constraint *)List_ElementPtr(Problem_S.Constraint, i);
    f.text(c->Name);
    f.cases(c->ConstraintCase);
    // Each named set has its own name, cases and Active network. The list that stores the sets is
    // deleted after the loop, since n points into it.
    for(int k = 0; k < List_Count(c->NamedConstraintCases); k++) {
      NamedConstraintCases *n = (NamedConstraintCases *)List_ElementPtr(c->NamedConstraintCases, k);
      f.text(n->Name);
      f.cases(n->ConstraintCase);
      if(f.first(n->Active)) Network_Free(n->Active);
    }
    f.list(c->NamedConstraintCases);
  }
  for(int i = 0; i < List_Count(Problem_S.JacobianMethod); i++) {
    JacobianMethod *m = (JacobianMethod *)List_ElementPtr(Problem_S.JacobianMethod, i);
    f.text(m->Name);
    // Para is reached through the case rows, so these blocks must go before the list of cases
    // does.
    for(int k = 0; k < List_Count(m->JacobianCase); k++)
      if(f.first(((JacobianCase *)List_ElementPtr(m->JacobianCase, k))->Para))
        Free(((JacobianCase *)List_ElementPtr(m->JacobianCase, k))->Para);
    f.list(m->JacobianCase);
  }
  for(int i = 0; i < List_Count(Problem_S.IntegrationMethod); i++) {
    IntegrationMethod *m = (IntegrationMethod *)List_ElementPtr(Problem_S.IntegrationMethod, i);
    f.text(m->Name);
    for(int k = 0; k < List_Count(m->IntegrationCase); k++)
      f.list(((IntegrationCase *)List_ElementPtr(m->IntegrationCase, k))->Case);
    f.list(m->IntegrationCase);
  }
}

void Problem_FreeSpaces();        // FunctionSpaceRules.cpp (also restarts the global numbers)
void Problem_FreeFormulations();  // FormulationRules.cpp
void Problem_FreeResolutions();   // ResolutionRules.cpp
void Problem_FreePostProcessings(); // PostProcessingRules.cpp
void Problem_FreePostOperations();  // PostOperationRules.cpp

// The order matters: freeRows reads the rows through Problem_S, so the lists must still exist when
// it runs. Names returned by Problem_ExpressionName are no longer valid afterwards.
void Problem_Free()
{
  RowFreer f;
  freeRows(f);
  Problem_FreeSpaces();
  Problem_FreeFormulations();
  Problem_FreeResolutions();
  Problem_FreePostProcessings();
  Problem_FreePostOperations();
  GrowList **lists[] = {&Problem_S.Group, &Problem_S.Expression, &Problem_S.FunctionSpace,
                        &Problem_S.Constraint, &Problem_S.Formulation,
                        &Problem_S.JacobianMethod, &Problem_S.IntegrationMethod,
                        &Problem_S.Resolution, &Problem_S.PostProcessing,
                        &Problem_S.PostOperation};
  // Deleting a list leaves its old address in Problem_S; the Problem_Init that follows clears all
  // ten, so the structure can be filled again.
  for(GrowList **list : lists) List_Delete(*list);
  Problem_Init();
}

// With three rows, indices 0 to 2 give a name, while -1 and 3 give "?". The result is the row's
// own string, not a copy, so the caller must not free it.
const char *Problem_ExpressionName(int Index)
{
  if(Index < 0 || Index >= List_Count(Problem_S.Expression)) return "?";
  return *(char **)List_ElementPtr(Problem_S.Expression, Index);
}

// Every row kind begins with its name pointer; a row without a name (an entry that gave
// none) matches no key.
static int nameOrNone(const char *key, const char *name) { return name ? strcmp(key, name) : 1; }

// Reads the start of the row as a pointer to its name, whatever the row's type. Putting another
// field before the name would break the comparators built on this.
static int firstField(const void *key, const void *row)
{
  return nameOrNone((const char *)key, *(char *const *)row);
}

int Cmp_GroupName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_ExpressionName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_FunctionSpaceName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_ConstraintName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_FormulationName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_JacobianName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_IntegrationName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_ResolutionName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_PostProcessingName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_PostOperationName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_BasisFunctionName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_SubSpaceName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_GlobalQuantityName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_QuantityName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_SystemName(const void *key, const void *row) { return firstField(key, row); }
int Cmp_PostQuantityName(const void *key, const void *row) { return firstField(key, row); }

// Index 1 is the pointer right after the name, so the coefficient name must stay the second field
// of the row.
int Cmp_BasisFunctionCoefName(const void *key, const void *row)
{
  return nameOrNone((const char *)key, ((char *const *)row)[1]);
}

// Both arguments are Constant rows, so a search needs a Constant with its Name set as key, not a
// bare string. Neither name may be null.
int Cmp_ConstantName(const void *a, const void *b)
{
  return strcmp(((const Constant *)a)->Name, ((const Constant *)b)->Name);
}

// Orders ascending by the sign of the difference: 3 against 7 gives -4.
int Cmp_IntValue(const void *a, const void *b) { return *(const int *)a - *(const int *)b; }

// Cmp must fit the row type of List, because the rows are passed untyped. Index 0 is a valid hit,
// so test the result against -1 and not for truth.
int Check_NameNotDefined(const char *Kind, GrowList *List, const char *Name, List_Comparator Cmp)
{
  int i = List_FindIndexLinear(List, Name, Cmp);
  if(i >= 0) Parser_ErrorFormat("Redefinition of %s %s", Kind, Name);
  return i;
}

// With "dir/a.pro" as current file and Name "b.pro", cut is 3, the prefix is "dir/" and the result
// "dir/b.pro". Without a separator the prefix is empty and Name is copied alone. The caller owns
// the string.
char *Fix_RelativePath(const char *Name)
{
  std::string current = Parser_FileName();
  size_t cut = current.find_last_of("/\\");
  std::string path = (cut == std::string::npos ? std::string() : current.substr(0, cut + 1)) + Name;
  char *c = (char *)Malloc(path.size() + 1);
  // The extra byte copies the terminating null that c_str() provides.
  memcpy(c, path.c_str(), path.size() + 1);
  return c;
}

// language/FunctionSpaceRules.cpp: the FunctionSpace section: basis functions with their
// table rows and global data, subspaces, global quantities, and the constraint entries that
// expand into one SpaceConstraint (with its generated "_CO_Entity_%d" group) per case.
// State:  the space, basis function, subspace, global quantity and constraint entry under
//         construction; the process-wide global number counter (from 1).
// Errors: the rule errors of function spaces through Parser_ErrorFormat; an unknown named
//         constraint is only the warning "Constraint '%s' is not provided".
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/BF_Global.h"

#include <cstring>
#include <string>

// The four statics are filled by the item callbacks, then copied into their list by the matching
// End, which resets the static to an empty value. From then on the list row owns the strings and
// lists, so a later free of the static cannot release them a second time.
static FunctionSpace space;
static BasisFunction basis;
static SubSpace sub;
static GlobalQuantity global;
static int nextNum = 1;  // shared by basis functions and global quantities of every space
static int coefSeen = 0; // 1 once any NameOfCoef item was read (kept across basis functions)

// The constraint entry; EntityType and EntitySubType keep the value read last.
static char *coefName = nullptr, *constraintName = nullptr;
static int entityFunction = GF_REGION, entityModifier = GM_NONE;

// Frees what a basis function owns but not the struct itself, which is either the static one or an
// element inside a list. Callers must reset or drop the struct afterwards, since its pointers are
// left as they were.
static void freeBasis(BasisFunction *b)
{
  Free(b->Name);
  Free(b->NameOfCoef);
  // Each record holds data of its own, so the records are released one by one before the list that
  // stores them.
  for(int k = 0; k < List_Count(b->GlobalBasisFunction); k++)
    BF_FreeGlobalQuantity((GlobalBasisFunction *)List_ElementPtr(b->GlobalBasisFunction, k));
  List_Delete(b->GlobalBasisFunction);
  List_Delete(b->SubFunction);
  List_Delete(b->SubdFunction);
}

static void freeBasisList(GrowList *l)
{
  for(int k = 0; k < List_Count(l); k++) freeBasis((BasisFunction *)List_ElementPtr(l, k));
  List_Delete(l);
}

static void freeSubSpaces(GrowList *l)
{
  for(int k = 0; k < List_Count(l); k++) {
    SubSpace *s = (SubSpace *)List_ElementPtr(l, k);
    Free(s->Name);
    List_Delete(s->BasisFunction);
  }
  List_Delete(l);
}

static void freeGlobals(GrowList *l)
{
  for(int k = 0; k < List_Count(l); k++) Free(((GlobalQuantity *)List_ElementPtr(l, k))->Name);
  List_Delete(l);
}

// A space an interrupted read left under construction.
void Parser_ResetRules_Spaces()
{
  Free(space.Name);
  freeBasisList(space.BasisFunction);
  freeSubSpaces(space.SubSpace);
  freeGlobals(space.GlobalQuantity);
  List_Delete(space.Constraint);
  // Resetting right after the frees keeps the next reset or Begin from freeing the same pointers
  // again. The same holds for the basis function, subspace and global quantity below.
  space = FunctionSpace{};
  freeBasis(&basis);
  basis = BasisFunction{};
  Free(sub.Name);
  List_Delete(sub.BasisFunction);
  sub = SubSpace{};
  Free(global.Name);
  global = GlobalQuantity{};
  Free(coefName);
  Free(constraintName);
  coefName = constraintName = nullptr;
  // Only the unfinished entry goes back to its defaults; nextNum and coefSeen stay, because spaces
  // already added to Problem_S still use the numbers given out.
  entityFunction = GF_REGION;
  entityModifier = GM_NONE;
}

// --- the space ---------------------------------------------------------------------------
void Space_Begin()
{
  if(!Problem_S.FunctionSpace) Problem_S.FunctionSpace = List_Create(10, 5, sizeof(FunctionSpace));
  space = FunctionSpace{};
}

void Space_Name(char *name)
{
  Check_NameNotDefined("FunctionSpace", Problem_S.FunctionSpace, name, Cmp_FunctionSpaceName);
  // The name is taken over whether or not the check reported a duplicate, so the string always has
  // an owner that will free it.
  Free(space.Name);
  space.Name = name;
}

void Space_Type(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_FieldTypes, name, &notFound);
  // On an unknown name space.Type keeps its earlier value; the string is freed on both paths
  // because only the code is stored.
  if(notFound) {
    Kw_PrintChoices(Kw_FieldTypes);
    Parser_ErrorFormat("Unknown type of FunctionSpace: %s", name);
  }
  else
    space.Type = code;
  Free(name);
}

void Space_End()
{
  List_Add(Problem_S.FunctionSpace, &space);
  space = FunctionSpace{};
}

void Space_BasisFunctionsBegin()
{
  // A repeated section replaces the earlier one, so its basis functions are freed with their
  // contents first.
  freeBasisList(space.BasisFunction);
  space.BasisFunction = List_Create(6, 6, sizeof(BasisFunction));
}

void Space_SubSpacesBegin()
{
  freeSubSpaces(space.SubSpace);
  space.SubSpace = List_Create(6, 6, sizeof(SubSpace));
}

void Space_GlobalQuantitiesBegin()
{
  freeGlobals(space.GlobalQuantity);
  space.GlobalQuantity = List_Create(6, 6, sizeof(GlobalQuantity));
}

void Space_ConstraintsBegin()
{
  // Constraint entries own nothing, so unlike the other three sections only the list itself is
  // deleted.
  List_Delete(space.Constraint);
  space.Constraint = List_Create(6, 6, sizeof(SpaceConstraint));
}

// --- basis functions ---------------------------------------------------------------------
void BasisFunction_Begin()
{
  freeBasis(&basis);
  basis = BasisFunction{};
  // -1 means no support and no entity group yet; 0 would be a valid group index.
  basis.SupportIndex = basis.EntityIndex = -1;
  // Once one coefficient name has been read, every later basis function starts with CoefDefined at
  // 1, in later spaces too, until Problem_FreeSpaces clears the flag.
  basis.CoefDefined = coefSeen;
}

void BasisFunction_Name(char *name)
{
  Free(basis.Name);
  basis.Name = name;
}

void BasisFunction_NameOfCoef(char *name)
{
  Check_NameNotDefined("NameOfCoef", space.BasisFunction, name, Cmp_BasisFunctionCoefName);
  Free(basis.NameOfCoef);
  basis.NameOfCoef = name;
  basis.CoefDefined = coefSeen = 1;
}

void BasisFunction_Function(char *name)
{
  int notFound;
  BasisFunctionPointer f, d1, d2;
  double order;
  int mask, flag;
  // The table row is read into locals so that an unknown name leaves the basis function untouched.
  // A known one also sets both derivative pointers, so a BasisFunction_dFunction call must come
  // after this one for its choice to last.
  Kw_BasisFunctionRowOfName(BasisFunctionTable, name, &notFound, &f, &d1, &d2, &order, &mask, &flag);
  if(notFound) {
    Kw_PrintChoices(BasisFunctionTable);
    Parser_ErrorFormat("Unknown Function for BasisFunction: %s", name);
  }
  else {
    basis.Function = f;
    basis.dFunction = d1;
    basis.dInvFunction = d2;
    basis.Order = order;
    basis.ElementType = mask;
    basis.Flag = flag;
  }
  Free(name);
}

// Orders records by ascending region number, the order checkGlobalEntity relies on when it
// compares them with the sorted entity group.
static int cmpGlobalRegion(const void *a, const void *b)
{
  return ((const GlobalBasisFunction *)a)->EntityIndex - ((const GlobalBasisFunction *)b)->EntityIndex;
}

// Builds the numbered name and looks it up: base "Form" with i = 2 searches for "Form_2". The
// composed name goes back to the caller for its error message, and a negative result means it was
// not found.
static int findNumbered(GrowList *list, const char *base, int i, List_Comparator cmp, std::string &composed)
{
  composed = std::string(base) + "_" + std::to_string(i);
  return List_FindIndexLinear(list, composed.c_str(), cmp);
}

void BasisFunction_GlobalData(char *quantity, char *formulation, double n, int group,
                              char *resolution, double m)
{
  // The region list belongs to this function from here on, so it is deleted at the end on every
  // path, errors included.
  GrowList *regions = Group_TakeRegions(group);
  int nbr = Parser_ToInt(n);
  if(Parser_HasError()) {}  // the group reference or the count reported already
  else if(Parser_ToInt(m) != nbr)
    Parser_ErrorFormat("Number of formulations different from number of resolutions");
  else if(nbr < 0 || List_Count(regions) != nbr)
    Parser_ErrorFormat("Group sould have %d single regions", nbr);
  else {
    // The capacity is kept at 1 or more, so a count of 0 with an empty group still gives a valid,
    // empty list.
    GrowList *records = List_Create(nbr > 0 ? nbr : 1, 1, sizeof(GlobalBasisFunction));
    std::string composed;
    for(int i = 1; i <= nbr && !Parser_HasError(); i++) {
      // Pairing follows the order of the group before any sorting: regions 7, 3 give region 7 the
      // formulation and resolution ending in _1 and region 3 those ending in _2. The later sort
      // moves whole records, so the pairs stay together.
      GlobalBasisFunction g = {*(int *)List_ElementPtr(regions, i - 1), -1, -1, -1, nullptr};
      g.FormulationIndex = findNumbered(Problem_S.Formulation, formulation, i, Cmp_FormulationName, composed);
      if(g.FormulationIndex < 0) {
        Parser_ErrorFormat("Unknown Formulation: %s", composed.c_str());
        break;
      }
      Formulation *f = (Formulation *)List_ElementPtr(Problem_S.Formulation, g.FormulationIndex);
      // The quantity name takes no number: the same name must exist in each numbered formulation,
      // and its index is local to that formulation.
      g.DefineQuantityIndex = List_FindIndexLinear(f->DefineQuantity, quantity, Cmp_QuantityName);
      if(g.DefineQuantityIndex < 0) {
        Parser_ErrorFormat("Unknown Quantity '%s' in Formulation '%s'", quantity, composed.c_str());
        break;
      }
      g.ResolutionIndex = findNumbered(Problem_S.Resolution, resolution, i, Cmp_ResolutionName, composed);
      if(g.ResolutionIndex < 0) {
        Parser_ErrorFormat("Unknown Resolution: %s", composed.c_str());
        break;
      }
      List_Add(records, &g);
    }
    List_Sort(records, cmpGlobalRegion);
    // A list cut short by an error is stored as well, which gives it an owner that frees it. It
    // replaces the records of an earlier call.
    List_Delete(basis.GlobalBasisFunction);
    basis.GlobalBasisFunction = records;
  }
  List_Delete(regions);
  Free(quantity);
  Free(formulation);
  Free(resolution);
}

void BasisFunction_dFunction(char *name1, char *name2)
{
  const char *names[2] = {name1, name2};
  BasisFunctionPointer *targets[2] = {&basis.dFunction, &basis.dInvFunction};
  // The first name sets dFunction and the second dInvFunction. The loop stops at the first error,
  // so a bad first name leaves both as they were, while a bad second name leaves the first already
  // set.
  for(int k = 0; k < 2 && !Parser_HasError(); k++) {
    int notFound, mask, flag;
    BasisFunctionPointer f, d1, d2;
    double order;
    Kw_BasisFunctionRowOfName(BasisFunctionTable, names[k], &notFound, &f, &d1, &d2, &order, &mask, &flag);
    if(notFound) {
      Kw_PrintChoices(BasisFunctionTable);
      Parser_ErrorFormat("Unknown dFunction (%d) for BasisFunction: %s", k + 1, names[k]);
    }
    else
      *targets[k] = f;
  }
  Free(name1);
  Free(name2);
}

GrowList *Definition_Append(GrowList *definitions, int definition)
{
  // The list is created on the first append, so a caller starts with null and must carry on with
  // the returned pointer. Duplicates are kept, in the order read.
  if(!definitions) definitions = List_Create(5, 5, sizeof(int));
  List_Add(definitions, &definition);
  return definitions;
}

void BasisFunction_SubFunction(int derivative, GrowList *definitions)
{
  if(!definitions) definitions = List_Create(1, 5, sizeof(int));
  // A nonzero derivative selects SubdFunction, zero SubFunction. The basis function takes over the
  // list and drops the one it held.
  GrowList **target = derivative ? &basis.SubdFunction : &basis.SubFunction;
  List_Delete(*target);
  *target = definitions;
}

void BasisFunction_Support(int group) { basis.SupportIndex = Group_Number(group, "BF_Support"); }

// The entity group of a basis function with global data holds the regions of the records.
static void checkGlobalEntity(const Group *g)
{
  GrowList *records = basis.GlobalBasisFunction;
  int notFound;
  if(g->FunctionType != Kw_CodeOfName(Kw_GroupFunctions, "Global", &notFound)) {
    Parser_ErrorFormat("Bad correspondance between Group and Entity (Entity must be Global)");
    return;
  }
  // Equal counts are required before the loop, which indexes both lists with the same k.
  if(List_Count(g->InitialList) != List_Count(records)) {
    Parser_ErrorFormat("Bad correspondance between Group and Entity (#BF %d, #Global %d)",
                       List_Count(g->InitialList), List_Count(records));
    return;
  }
  // Both lists are in ascending order by now, so comparing position by position is enough: group
  // 3, 7 matches records for 3 and 7 in whatever order they were read.
  for(int k = 0; k < List_Count(records); k++)
    if(*(int *)List_ElementPtr(g->InitialList, k) !=
       ((GlobalBasisFunction *)List_ElementPtr(records, k))->EntityIndex) {
      Parser_ErrorFormat("Bad correspondance between Group and Entity (elements differ)");
      return;
    }
}

void BasisFunction_Entity(int group)
{
  basis.EntityIndex = Group_Number(group, "BF_Entity");
  if(basis.EntityIndex < 0) return;  // reported by the reference
  Group *g = Group_Current();
  // The group just read: an inline definition's lists now belong to its registered row, a
  // named group's are its own, so the sort is the row's.
  if(g->InitialList) List_Sort(g->InitialList, Cmp_IntValue);
  // The check needs the records, so it applies only when the global data was read before the
  // entity.
  if(basis.GlobalBasisFunction) checkGlobalEntity(g);
}

void BasisFunction_End()
{
  // Basis functions of one space with the same name share one number. An unnamed one never matches
  // and gets a number of its own.
  int same = List_FindIndexLinear(space.BasisFunction, basis.Name ? basis.Name : "", Cmp_BasisFunctionName);
  if(basis.Name && same >= 0)
    basis.Num = ((BasisFunction *)List_ElementPtr(space.BasisFunction, same))->Num;
  else {
    basis.Num = nextNum;
    // One number is reserved per sub-function: with nextNum at 5 and three sub-functions, Num
    // becomes 5 and the next number is 8.
    nextNum += basis.SubFunction ? List_Count(basis.SubFunction) : 1;
  }
  List_Add(space.BasisFunction, &basis);
  basis = BasisFunction{};
}

// --- subspaces ---------------------------------------------------------------------------
void SubSpace_Begin()
{
  Free(sub.Name);
  List_Delete(sub.BasisFunction);
  sub = SubSpace{};
}

void SubSpace_Name(char *name)
{
  Check_NameNotDefined("SubSpace", space.SubSpace, name, Cmp_SubSpaceName);
  Free(sub.Name);
  sub.Name = name;
}

void SubSpace_NamesBegin()
{
  List_Delete(sub.BasisFunction);
  sub.BasisFunction = List_Create(6, 6, sizeof(int));
}

void SubSpace_BasisFunctionName(char *name)
{
  int found = 0;
  // The loop does not stop at the first match, because several basis functions may share a name.
  // With names a, b, a, the name "a" adds positions 0 and 2. Positions refer to
  // space.BasisFunction, so the basis functions must be read first.
  for(int k = 0; k < List_Count(space.BasisFunction); k++) {
    const char *n = ((BasisFunction *)List_ElementPtr(space.BasisFunction, k))->Name;
    if(n && !strcmp(n, name)) {
      List_Add(sub.BasisFunction, &k);
      found = 1;
    }
  }
  if(!found) Parser_ErrorFormat("Unknown BasisFunction: %s", name);
  Free(name);
}

// The first basis function of the space with that coefficient name, -1 for none.
static int coefIndex(const char *name)
{
  for(int k = 0; k < List_Count(space.BasisFunction); k++) {
    const char *c = ((BasisFunction *)List_ElementPtr(space.BasisFunction, k))->NameOfCoef;
    if(c && !strcmp(c, name)) return k;
  }
  return -1;
}

void SubSpace_CoefName(char *name)
{
  // Unlike a basis function name, a coefficient name adds a single index, since duplicates are
  // reported when the coefficient is read.
  int k = coefIndex(name);
  if(k < 0) Parser_ErrorFormat("Unknown BasisFunctionCoef: %s", name);
  else List_Add(sub.BasisFunction, &k);
  Free(name);
}

void SubSpace_End()
{
  List_Add(space.SubSpace, &sub);
  sub = SubSpace{};
}

// --- global quantities -------------------------------------------------------------------
void GlobalQuantity_Begin()
{
  Free(global.Name);
  global = GlobalQuantity{};
  // Without a Type item the quantity stays an alias, and without a coefficient its reference stays
  // -1.
  global.Type = GLOBALQUANTITY_ALIASOF;
  global.ReferenceIndex = -1;
}

void GlobalQuantity_Name(char *name)
{
  Check_NameNotDefined("GlobalQuantity", space.GlobalQuantity, name, Cmp_GlobalQuantityName);
  Free(global.Name);
  global.Name = name;
}

void GlobalQuantity_Type(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_GlobalQuantityTypes, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_GlobalQuantityTypes);
    Parser_ErrorFormat("Unknown type of GlobalQuantity: %s", name);
  }
  else
    global.Type = code;
  Free(name);
}

void GlobalQuantity_NameOfCoef(char *name)
{
  global.ReferenceIndex = coefIndex(name);
  if(global.ReferenceIndex < 0) Parser_ErrorFormat("Unknown NameOfCoef: %s", name);
  Free(name);
}

void GlobalQuantity_End()
{
  // Takes one number from the counter that basis functions use, so the two kinds never get the
  // same number within a problem.
  global.Num = nextNum++;
  List_Add(space.GlobalQuantity, &global);
  global = GlobalQuantity{};
}

// --- constraint entries ------------------------------------------------------------------
void SpaceConstraint_Begin()
{
  Free(coefName);
  Free(constraintName);
  coefName = constraintName = nullptr;
}

void SpaceConstraint_NameOfCoef(char *name)
{
  Free(coefName);
  coefName = name;
}

void SpaceConstraint_EntityType(char *name)
{
  entityFunction = name ? Group_FunctionCode(name) : GF_REGION;
}

void SpaceConstraint_EntitySubType(char *name) { entityModifier = Group_ModifierCode(name); }

void SpaceConstraint_NameOfConstraint(char *name)
{
  Free(constraintName);
  constraintName = name;
}

// Appends one SpaceConstraint per case of the named constraint that has a region.
static void expandCases(int type, int reference, Constraint *c)
{
  for(int k = 0; k < List_Count(c->ConstraintCase); k++) {
    ConstraintCase *cc = (ConstraintCase *)List_ElementPtr(c->ConstraintCase, k);
    // A case without a region gives no entry and no group: three cases, one with RegionIndex -1,
    // append two entries.
    if(cc->RegionIndex < 0) continue;
    Group row = Group{};
    row.Type = entityFunction == GF_ELEMENTSOF ? GROUP_ELEMENT : GROUP_REGION;
    row.FunctionType = entityFunction;
    row.SuppListType = entityModifier;
    // Copies: the generated group must not share storage with a group a later `+=` or
    // redefinition may reallocate or free.
    GrowList *regions = ((Group *)List_ElementPtr(Problem_S.Group, cc->RegionIndex))->InitialList;
    row.InitialList = regions ? List_Clone(regions) : nullptr;
    // The supplementary region is optional; an index outside the group table leaves
    // InitialSuppList as Group{} set it.
    if(cc->SubRegionIndex >= 0 && cc->SubRegionIndex < List_Count(Problem_S.Group)) {
      GrowList *supp = ((Group *)List_ElementPtr(Problem_S.Group, cc->SubRegionIndex))->InitialList;
      row.InitialSuppList = supp ? List_Clone(supp) : nullptr;
    }
    // The entry points at the case inside the constraint's own list, so that list must stay in
    // place as long as the entry is used. The entity index starts at -1 and is filled in from
    // Add_Group.
    SpaceConstraint s = {type, reference, -1, cc, -1, nullptr};
    s.EntityIndex = Add_Group(&row, (char *)"CO_Entity", 0, 1, 0);
    List_Add(space.Constraint, &s);
  }
}

void SpaceConstraint_End()
{
  int type = SPACECONSTRAINT_BASISFUNCTION;
  // Basis function coefficients are searched first and global quantities only when none matches,
  // so a name present in both refers to the basis function. Both lists must therefore be read
  // before the constraints.
  int reference = coefName ? coefIndex(coefName) : -1;
  if(reference < 0 && coefName) {
    type = SPACECONSTRAINT_GLOBALQUANTITY;
    reference = List_FindIndexLinear(space.GlobalQuantity, coefName, Cmp_GlobalQuantityName);
  }
  if(reference < 0) {
    Parser_ErrorFormat("Unknown NameOfCoef: %s", coefName ? coefName : "");
    return;
  }
  int i = constraintName ? List_FindIndexLinear(Problem_S.Constraint, constraintName, Cmp_ConstraintName) : -1;
  if(i < 0) {
    // Only a warning: the entry is dropped, nothing is appended and no parser error is raised, so
    // a problem may leave a named constraint undefined.
    Msg_Warning("Constraint '%s' is not provided", constraintName ? constraintName : "");
    return;
  }
  expandCases(type, reference, (Constraint *)List_ElementPtr(Problem_S.Constraint, i));
}

// Problem_FreeSpaces: what the FunctionSpace rows own (Problem_Free).
void Problem_FreeSpaces()
{
  for(int i = 0; i < List_Count(Problem_S.FunctionSpace); i++) {
    FunctionSpace *s = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, i);
    Free(s->Name);
    freeBasisList(s->BasisFunction);
    freeSubSpaces(s->SubSpace);
    freeGlobals(s->GlobalQuantity);
    List_Delete(s->Constraint);
  }
  // With every space released, no number is in use any more, so the next problem numbers from 1
  // again and starts with no coefficient seen.
  nextNum = 1;
  coefSeen = 0;
}

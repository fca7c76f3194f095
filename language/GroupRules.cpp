// language/GroupRules.cpp: the Group section: region lists, group right-hand sides, moving
// bands, DefineGroup, group references, and the registration of groups by name.
// State:  the group row under construction (every right-hand side and named reference is read
//         into it) and the scratch int list of single region items.
// Errors: the rule errors of groups through Parser_ErrorFormat; each rule keeps its fallback
//         (region 0, the first bound of a bad range, -2 for an unknown group).
#include "Constants.h"
#include "DefinitionAttributes.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "KeywordTables.h"
#include "common/Malloc.h"
#include "common/OnelabExchange.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Builds one group at a time in a single static row, then files it under a name in
// Problem_S.Group. Region items pass through a shared scratch list and are copied or appended into
// lists that outlive it; Group_SetRHS takes such lists into the row, and Group_Define or
// Group_Number moves the row to the table. Group_Reference instead copies a registered row into
// the same place, with its lists borrowed. A null InitialList stands for All, while an empty list
// holds no region. A group's number is its table index, so a redefinition writes over the old row
// in place.
static Group current;                // the group row under construction
// Raised only by Group_SetRHS. It must be 0 once the lists belong to the table or are borrowed
// from it, or dropOwned would delete storage that a registered group still uses.
static int owns = 0;                 // 1 when current's lists are its own (an inline definition)
// Filling it for one item wipes the item before, so a result must be copied or appended before the
// next one is read.
static GrowList *scratch = nullptr;  // single region items, emptied before each item

Group *Group_Current() { return &current; }

static char *newText(const std::string &s)
{
  char *c = (char *)Malloc(s.size() + 1);
  memcpy(c, s.c_str(), s.size() + 1);
  return c;
}

static GrowList *newIntList(int capacity)
{
  return List_Create(capacity < 1 ? 1 : capacity, 5, sizeof(int));
}

static GrowList *emptyScratch()
{
  if(!scratch) scratch = List_Create(20, 10, sizeof(int));
  List_Clear(scratch);
  return scratch;
}

// Drops the lists of an inline definition that no row took.
static void dropOwned()
{
  // Borrowed lists are only forgotten, not deleted, because a registered group still holds them.
  if(owns) {
    List_Delete(current.InitialList);
    List_Delete(current.InitialSuppList);
  }
  owns = 0;
  current.InitialList = current.InitialSuppList = nullptr;
}

void Group_DropInline() { dropOwned(); }

// Gives the caller its own copy of the regions, or null for All. It reads the current row rather
// than the table, so it must run before another group is read.
GrowList *Group_TakeRegions(int value)
{
  GrowList *copy = value >= GROUP_INLINE && current.InitialList ? List_Clone(current.InitialList) : nullptr;
  // The clone comes first because this deletes the list it was made from.
  if(value == GROUP_INLINE) dropOwned();
  return copy;
}

void Parser_ResetRules_Groups()
{
  List_Delete(scratch);
  scratch = nullptr;
  // The owned lists go before the row is blanked, since the row holds the pointers needed to
  // delete them.
  dropOwned();
  current = Group{};
}

// --- registration ------------------------------------------------------------------------
static GrowList *groupList()
{
  if(!Problem_S.Group) Problem_S.Group = List_Create(50, 50, sizeof(Group));
  return Problem_S.Group;
}

// Returns the index of the row filed under Name. Mode 0 takes over the Name pointer; modes 1 and 2
// build a new text and leave the caller's alone. With "Vol" and 12 groups present, mode 1 gives
// "_Vol_12"; mode 2 with Index 3 gives "Vol_3".
int Add_Group(Group *Row, char *Name, int Merge, int Mode, int Index)
{
  GrowList *list = groupList();
  if(Mode == 1) Name = newText("_" + std::string(Name) + "_" + std::to_string(List_Count(list)));
  else if(Mode == 2) Name = newText(std::string(Name) + "_" + std::to_string(Index));
  Row->Name = Name;
  int i = List_FindIndexLinear(list, Name, Cmp_GroupName);
  if(i < 0) {
    // Read before the add, so the count equals the index the new row is about to get.
    Row->Num = List_Count(list);
    Row->ExtendedList = Row->ExtendedSuppList = nullptr;
    Row->Multivalued = 1;
    List_Add(list, Row);
    return Row->Num;
  }
  Group *old = (Group *)List_ElementPtr(list, i);
  if(Merge) {
    // All absorbs: a merge with All on either side gives All.
    if(!old->InitialList || !Row->InitialList) {
      List_Delete(old->InitialList);
      old->InitialList = nullptr;
    }
    else
      for(int k = 0; k < List_Count(Row->InitialList); k++)
        List_Add(old->InitialList, List_ElementPtr(Row->InitialList, k));
    // The incoming lists end here in either case; a supplementary list is dropped, not merged.
    List_Delete(Row->InitialList);
    List_Delete(Row->InitialSuppList);
    Row->InitialList = Row->InitialSuppList = nullptr;
    Free(Name);
    Row->Name = old->Name;
    return i;
  }
  // Overwrite in place: the old row's own storage goes (its index stays valid).
  if(old->Name != Name) Free(old->Name);
  // The comparison spares a list that both rows share, which would otherwise be deleted and then
  // written back.
  if(old->InitialList != Row->InitialList) List_Delete(old->InitialList);
  if(old->InitialSuppList != Row->InitialSuppList) List_Delete(old->InitialSuppList);
  Row->Num = i;
  Row->ExtendedList = old->ExtendedList;
  Row->ExtendedSuppList = old->ExtendedSuppList;
  Row->Multivalued = old->Multivalued;
  List_Write(list, i, Row);
  return i;
}

int Group_Number(int Value, const char *Base)
{
  if(Value >= 0) return Value;
  if(Value == GROUP_INLINE) {
    Group row = current;
    int i = Add_Group(&row, (char *)Base, 0, 1, 0);
    // The lists now belong to the registered row; current still shows them to later checks.
    owns = 0;
    return i;
  }
  // An unknown name was reported when it was read: one message is enough.
  if(Value == GROUP_UNKNOWN) return -1;
  Parser_ErrorFormat("Bad Group right hand side");
  return Value;
}

// A group hides a constant of the same name, and a constant hides a number. A constant that is
// neither a number nor a list adds nothing and gives no message.
void Group_FromString(GrowList *List, const char *Name)
{
  int i = List_FindIndexLinear(Problem_S.Group, Name, Cmp_GroupName);
  if(i >= 0) {
    GrowList *l = ((Group *)List_ElementPtr(Problem_S.Group, i))->InitialList;
    for(int k = 0; k < List_Count(l); k++) List_Add(List, List_ElementPtr(l, k));
    return;
  }
  if(Constant *c = Constant_Find(Name)) {
    if(c->Type == CONSTANT_NUMBER) {
      int n = Parser_ToInt(c->Value.Float);
      List_Add(List, &n);
    }
    else if(c->Type == CONSTANT_LIST)
      for(int k = 0; k < List_Count(c->Value.List); k++) {
        int n = Parser_ToInt(*(double *)List_ElementPtr(c->Value.List, k));
        List_Add(List, &n);
      }
    return;
  }
  // atoi gives 0 for text with no leading number, so "abc", "0" and "-4" all reach the error,
  // while "12" adds region 12.
  int n = atoi(Name);
  if(n > 0) List_Add(List, &n);
  else Parser_ErrorFormat("Unknown Group '%s'", Name);
}

// --- region items ------------------------------------------------------------------------
GrowList *Region_Int(int a)
{
  GrowList *l = emptyScratch();
  List_Add(l, &a);
  return l;
}

// Includes both bounds in either direction: 5 to 2 gives 5, 4, 3, 2. Equal bounds give one item,
// because the end test follows the add.
GrowList *Region_Range(int a, int b)
{
  GrowList *l = emptyScratch();
  int step = a < b ? 1 : -1;
  for(long j = a;; j += step) {
    int v = (int)j;
    List_Add(l, &v);
    if(j == b) break;
  }
  return l;
}

// The last item may fall short of b: 1 : 10 : 4 gives 1, 5, 9. A zero step would never end, so it
// is rejected together with steps that point away from b.
GrowList *Region_RangeStep(int a, int b, int c)
{
  GrowList *l = emptyScratch();
  if(!c || (c < 0 && a < b) || (c > 0 && a > b)) {
    Parser_ErrorFormat("Wrong increment in '%d : %d : %d'", a, b, c);
    List_Add(l, &a);
    return l;
  }
  for(long j = a; c > 0 ? j <= b : j >= b; j += c) {
    int v = (int)j;
    List_Add(l, &v);
  }
  return l;
}

// Consumes name on every path. A group wins over a constant, and a list constant yields all its
// entries.
GrowList *Region_Name(char *name)
{
  int i = List_FindIndexLinear(Problem_S.Group, name, Cmp_GroupName);
  if(i >= 0) {
    Free(name);
    GrowList *own = ((Group *)List_ElementPtr(Problem_S.Group, i))->InitialList;
    // This is the registered group's own list, not a copy, so the caller may read it but must not
    // change or delete it.
    return own ? own : emptyScratch();  // All contributes no number
  }
  GrowList *l = emptyScratch();
  int n = 0;
  Constant *c = Constant_Find(name);
  if(!c) Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type == CONSTANT_STRING) Parser_ErrorFormat("Unknown type of Constant: %s", name);
  else if(c->Type == CONSTANT_NUMBER) n = Parser_ToInt(c->Value.Float);
  else {
    for(int k = 0; k < List_Count(c->Value.List); k++) {
      int v = Parser_ToInt(*(double *)List_ElementPtr(c->Value.List, k));
      List_Add(l, &v);
    }
    Free(name);
    return l;
  }
  List_Add(l, &n);
  Free(name);
  return l;
}

GrowList *Region_Number(double a) { return Region_Int(Parser_ToInt(a)); }

GrowList *Region_List(GrowList *numbers)
{
  GrowList *l = emptyScratch();
  for(int k = 0; k < List_Count(numbers); k++) {
    int v = Parser_ToInt(*(double *)List_ElementPtr(numbers, k));
    List_Add(l, &v);
  }
  List_Delete(numbers);
  return l;
}

// Detaches an item from the scratch list or from a group's own list, so that it can be kept.
GrowList *Region_CopyItem(GrowList *item)
{
  GrowList *l = newIntList(List_Count(item));
  for(int k = 0; k < List_Count(item); k++) List_Add(l, List_ElementPtr(item, k));
  return l;
}

// Adding keeps order and duplicates. Removing from a null list still returns an empty list, which
// is not mistaken for All.
GrowList *Region_Append(GrowList *list, GrowList *item, int remove)
{
  if(!list) list = List_Create(5, 5, sizeof(int));
  for(int k = 0; k < List_Count(item); k++) {
    int v = *(int *)List_ElementPtr(item, k);
    if(!remove) {
      List_Add(list, &v);
      continue;
    }
    // The sorted search leaves the list sorted.
    List_RemoveSorted(list, &v, Cmp_IntValue);
  }
  return list;
}

// --- right-hand sides ---------------------------------------------------------------------
int Group_FunctionCode(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_GroupFunctions, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_GroupFunctions);
    Parser_ErrorFormat("Unknown type of Function for Group: %s", name);
  }
  // Freed only now because the message above prints it.
  Free(name);
  return notFound ? 0 : code;
}

int Group_ModifierCode(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_GroupModifiers, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_GroupModifiers);
    Parser_ErrorFormat("Unknown type of Supplementary Region: %s", name);
  }
  Free(name);
  return notFound ? 0 : code;
}

// The list holds a table index, not a region number. It is returned even after an error, with -1
// for an unknown name.
GrowList *Group_InSupport(char *name)
{
  int i = List_FindIndexLinear(Problem_S.Group, name, Cmp_GroupName);
  if(i < 0) Parser_ErrorFormat("Unknown Region for Support: %s", name);
  else if(((Group *)List_ElementPtr(Problem_S.Group, i))->Type != GROUP_ELEMENT)
    Parser_ErrorFormat("Not a Support of Element Type: %s", name);
  Free(name);
  GrowList *l = List_Create(1, 5, sizeof(int));
  List_Add(l, &i);
  return l;
}

// Takes ownership of both lists. The modifier is ignored when there is no supplementary list.
void Group_SetRHS(int function, GrowList *list, int modifier, GrowList *supp)
{
  dropOwned();
  current = Group{};
  owns = 1;
  current.FunctionType = function;
  current.Type = function == GF_ELEMENTSOF ? GROUP_ELEMENT : GROUP_REGION;
  current.InitialList = list;
  current.SuppListType = supp ? modifier : GM_NONE;
  current.InitialSuppList = supp;
}

void Group_SetFunction(int function)
{
  current.FunctionType = function;
  current.Type = function == GF_ELEMENTSOF ? GROUP_ELEMENT : GROUP_REGION;
}

void Group_Define(char *name, int merge)
{
  Group row = current;
  owns = 0;
  Add_Group(&row, name, merge, 0, 0);
  // The table has taken these lists, or a merge has deleted them, so current must let go of them.
  current.InitialList = current.InitialSuppList = nullptr;
}

// Deletes band, so it must not be the scratch list; c1 and c2 are kept by the new MovingBand2D.
void Group_MovingBand(char *name, GrowList *band, GrowList *c1, GrowList *c2, double n)
{
  if(List_Count(band) != 1)
    Parser_ErrorFormat("Single region number expected for moving band definition");
  // An empty list falls back to region 0, and a longer one uses its first item.
  int region = List_Count(band) ? *(int *)List_ElementPtr(band, 0) : 0;
  List_Delete(band);
  dropOwned();
  current = Group{};
  current.InitialList = List_Create(1, 5, sizeof(int));
  List_Add(current.InitialList, &region);
  current.Type = GROUP_MOVINGBAND2D;
  current.FunctionType = GF_REGION;
  current.SuppListType = GM_NONE;
  MovingBand2D *mb = (MovingBand2D *)Calloc(1, sizeof(MovingBand2D));
  mb->PhysNum = region;
  mb->InitialList1 = c1;
  mb->ExtendedList1 = nullptr;
  mb->InitialList2 = c2;
  mb->Period = Parser_ToInt(n);
  current.MovingBand2D = mb;
  Group_Define(name, 0);
}

static void registerEmpty(char *name, int mode, int index)
{
  dropOwned();
  current = Group{};
  current.Type = GROUP_REGION;
  current.FunctionType = GF_REGION;
  // Empty rather than null, since null would make the group All.
  current.InitialList = List_Create(5, 5, sizeof(int));
  Group row = current;
  Add_Group(&row, name, 0, mode, index);
  current.InitialList = nullptr;
}

void Group_DefineEmpty(char *name)
{
  if(List_FindIndexLinear(Problem_S.Group, name, Cmp_GroupName) >= 0) {
    Free(name);
    return;
  }
  registerEmpty(name, 0, 0);
}

// "Coil" with 3 defines Coil_1, Coil_2 and Coil_3, skipping those that exist. A count below 1
// defines nothing.
void Group_DefineIndexed(char *name, double n)
{
  int count = Parser_ToInt(n);
  for(int i = 1; i <= count; i++) {
    // Must spell the name exactly as mode 2 of Add_Group does, or the existence test would miss
    // the group.
    std::string full = std::string(name) + "_" + std::to_string(i);
    if(List_FindIndexLinear(Problem_S.Group, full.c_str(), Cmp_GroupName) < 0)
      registerEmpty(name, 2, i);
  }
  Free(name);
}

GrowList *Group_AddString(GrowList *strings, char *text)
{
  if(!strings) strings = List_Create(5, 5, sizeof(char *));
  List_Add(strings, &text);
  return strings;
}

static void freeStrings(GrowList *strings)
{
  for(int k = 0; k < List_Count(strings); k++) Free(*(char **)List_ElementPtr(strings, k));
  List_Delete(strings);
}

void Group_DefineStrings(char *name, GrowList *strings)
{
  // The names in braces come first in "Strings", before any that the attributes add.
  std::vector<std::string> names;
  for(int k = 0; k < List_Count(strings); k++) names.push_back(*(char **)List_ElementPtr(strings, k));
  freeStrings(strings);
  if(List_FindIndexLinear(Problem_S.Group, name, Cmp_GroupName) >= 0) {
    Free(name);
    return;
  }
  std::vector<std::string> &texts = Attr_Texts["Strings"];
  texts.insert(texts.begin(), names.begin(), names.end());
  // Indexing the map created the entry if it was absent, so an empty one is removed again. The
  // reference texts is dead after the erase.
  if(texts.empty()) Attr_Texts.erase("Strings");
  dropOwned();
  current = Group{};
  current.Type = GROUP_REGION;
  current.FunctionType = GF_REGION;
  current.InitialList = List_Create(5, 5, sizeof(int));
  auto it = Attr_Texts.find("Strings");
  if(it != Attr_Texts.end())
    for(const std::string &s : it->second) Group_FromString(current.InitialList, s.c_str());
  // A OneLab front end may give the group other regions; the name is lent to the share.
  current.Name = name;
  Msg_ShareOnelabGroup(&current, Attr_Numbers, Attr_Texts);
  current.Name = nullptr;
  current.SuppListType = GM_NONE;
  current.InitialSuppList = nullptr;
  Group_Define(name, 0);
}

// An unknown name leaves the current row as it was.
int Group_Reference(char *name)
{
  int i = List_FindIndexLinear(Problem_S.Group, name, Cmp_GroupName);
  if(i < 0) {
    Parser_ErrorFormat("Unknown Group: %s", name);
    Free(name);
    return GROUP_UNKNOWN;
  }
  Free(name);
  // A copy of the row's fields; its lists stay the group's own (borrowed here).
  dropOwned();
  current = *(Group *)List_ElementPtr(Problem_S.Group, i);
  return i;
}

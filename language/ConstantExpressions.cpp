// language/ConstantExpressions.cpp: the values of constant expressions (numbers, lists,
// strings) and the general statements that define and print constants.
// Reads/writes: the constants table; standard input is read in ProblemRead.cpp.
// Errors: the texts of the language ("Unknown Constant: %s", "Wrong increment in ...", ...)
//         through Parser_ErrorFormat, each followed by the stated fallback value.
#include "Constants.h"
#include "DefinitionAttributes.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "common/OsServices.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

// Evaluates constant expressions and carries out the statements that define, change and print
// constants. Numbers pass as doubles, lists as GrowLists of doubles, and names and texts as heap
// strings. A function uses up the names and lists handed to it: it frees them, changes a list in
// place and returns it, or gives it to the constants table. Values taken from the table are
// copied, because the table frees its own value when the name is redefined. After a reported error
// the arguments are still released and a fallback is returned, so evaluation can go on.
static GrowList *newList(int capacity) { return List_Create(capacity, 20, sizeof(double)); }

static double at(GrowList *l, int i)
{
  double v;
  List_Read(l, i, &v);
  return v;
}

// Overwrites an existing element only; every caller here keeps i within 0 to List_Count - 1, and
// growing a list is left to add.
static void put(GrowList *l, int i, double v) { List_Write(l, i, &v); }

static void add(GrowList *l, double v) { List_Add(l, &v); }

// --- numbers ------------------------------------------------------------------------------
double Expr_NumberOfName(char *name)
{
  double v = 0.;
  Constant *c = Constant_Find(name);
  if(!c)
    Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type != CONSTANT_NUMBER)
    Parser_ErrorFormat("Single value Constant needed: %s", name);
  else
    v = c->Value.Float;
  // Freed last, because the messages above quote the name.
  Free(name);
  return v;
}

double Expr_Modulo(double a, double b)
{
  int ia = Parser_ToInt(a), ib = Parser_ToInt(b);
  // An error already recorded, such as a failed conversion, ends here with 0, so no division
  // message is added on top of it.
  if(Parser_HasError()) return 0.;
  if(!ib) {
    Parser_ErrorFormat("Division by zero in '%g %% %g'", a, b);
    return 0.;
  }
  // INT_MIN % -1 overflows: its remainder is 0.
  if(ib == -1) return 0.;
  // The remainder takes the sign of a: -7 % 3 gives -1, not 2.
  return ia % ib;
}

// Both operands go through int, so 5 | 2 gives 7; the int result fits a double exactly.
double Expr_BitOr(double a, double b) { return Parser_ToInt(a) | Parser_ToInt(b); }
double Expr_BitAnd(double a, double b) { return Parser_ToInt(a) & Parser_ToInt(b); }

// Hands the value back unchanged, so an echo can sit inside a larger expression without altering
// its result.
double Expr_Echo(double a)
{
  Msg_Plain("Value (line %ld) --> %.16g", Parser_Line(), a);
  return a;
}

double Expr_StrCmp(char *s, char *t)
{
  // Stays 1 for an undefined argument, so that case never looks like equal strings, which give 0.
  // For unequal strings only the sign of the result means anything.
  double v = 1.;
  if(!s || !t)
    Parser_ErrorFormat("Undefined argument for StrCmp function");
  else
    v = strcmp(s, t);
  Free(s);
  Free(t);
  return v;
}

double Expr_NbrRegions(char *group)
{
  // The count of the group's initial list; All (no list) counts 0, like an unknown group.
  int i = List_FindIndexLinear(Problem_S.Group, group, Cmp_GroupName);
  double n = 0.;
  if(i < 0)
    Parser_ErrorFormat("Unknown Group: %s", group);
  else
    n = List_Count(((Group *)List_ElementPtr(Problem_S.Group, i))->InitialList);
  Free(group);
  return n;
}

// Both ends can occur, since rand() runs from 0 to RAND_MAX inclusive: the result lies between 0
// and a.
double Expr_Rand(double a) { return a * (double)rand() / (double)RAND_MAX; }

// "x" with index 3 becomes "x_3", the same spelling Stmt_DefineIndexed gives its constants, so the
// two must change together.
char *Expr_IndexedName(char *name, double index)
{
  std::string s = std::string(name) + "_" + std::to_string(Parser_ToInt(index));
  Free(name);
  return Malloc_CopyString(s.c_str());
}

// --- lists --------------------------------------------------------------------------------
GrowList *List_OfOne(double a)
{
  GrowList *l = List_Create(1, 20, sizeof(double));
  add(l, a);
  return l;
}

// Lists a, a + step, ... as far as b, which is included when a step lands on it: 5 : 1 : -2 gives
// 5, 3, 1. Without a given step it moves by 1 towards b. On an error the list holds just a, so the
// caller still gets a non-empty list.
GrowList *List_Range(double a, double b, double step, int hasStep)
{
  GrowList *l = newList(20);
  if(!hasStep) step = a <= b ? 1. : -1.;
  // Equal ends are settled before the step is checked, so 3 : 3 : 0 is valid and gives one value.
  if(a == b) {
    add(l, a);
    return l;
  }
  // A step of 0, of the wrong sign, or too small to change the value would never end.
  if(step == 0. || (b > a && step < 0.) || (b < a && step > 0.) || std::isnan(a) ||
     std::isnan(b) || std::isnan(step) || a + step == a) {
    Parser_ErrorFormat("Wrong increment in '%g : %g : %g'", a, b, step);
    add(l, a);
    return l;
  }
  // A list counts its values in an int; a longer range is a mistake, not a list to build.
  double count = std::floor((b - a) / step) + 1.;
  // Written as a negated <= so that a NaN count, as from an infinite b divided by an infinite
  // step, is refused too.
  if(!(count <= (double)INT_MAX)) {
    Parser_ErrorFormat("Too many values in '%g : %g : %g' (%g)", a, b, step, count);
    add(l, a);
    return l;
  }
  // Makes room once instead of growing repeatedly: 0 : 1 : 0.25 gives floor(4) + 1 = 5. The count
  // only sizes the storage; the loop's comparison with b decides how many values are added.
  List_Realloc(l, (int)count);
  for(double v = a; step > 0. ? v <= b : v >= b; v += step) {
    add(l, v);
    // The earlier test covers only the start. From 2^53 - 1 with step 1 the first addition works,
    // but at 2^53 adding 1 changes nothing and the loop would not end.
    if(v + step == v) {
      Parser_ErrorFormat("Wrong increment in '%g : %g : %g'", a, b, step);
      break;
    }
  }
  return l;
}

GrowList *List_Neg(GrowList *l)
{
  for(int i = 0; i < List_Count(l); i++) put(l, i, -at(l, i));
  return l;
}

// Works in place; any op other than '*' and '^' divides, and scalarFirst matters only there. With
// a = 8, {2, 0, 4} becomes {4, 0, 2} when the scalar comes first and {0.25, 0, 0.5} otherwise.
GrowList *List_ScalarOp(GrowList *l, double a, int op, int scalarFirst)
{
  for(int i = 0; i < List_Count(l); i++) {
    double e = at(l, i);
    if(op == '*')
      e *= a;
    else if(op == '^')
      e = pow(e, a);
    else if(scalarFirst) {
      if(e) e = a / e;  // zero elements stay 0
    }
    else if(a)
      e /= a;  // a zero divisor leaves the list unchanged
    put(l, i, e);
  }
  return l;
}

GrowList *List_ListOp(GrowList *l, GrowList *m, int op)
{
  // Lists of different sizes have no element pairing, so l goes back unchanged; m is freed here as
  // on the normal path.
  if(List_Count(l) != List_Count(m)) {
    Parser_ErrorFormat("Wrong list sizes %d != %d", List_Count(l), List_Count(m));
    List_Delete(m);
    return l;
  }
  // Combines elements at equal positions: {6, 5} divided by {3, 0} gives {2, 5}.
  for(int i = 0; i < List_Count(l); i++) {
    double e = at(l, i), f = at(m, i);
    if(op == '+') e += f;
    else if(op == '-') e -= f;
    else if(op == '*') e *= f;
    else if(f) e /= f;  // a zero divisor skips the element
    put(l, i, e);
  }
  List_Delete(m);
  return l;
}

// A null l starts a new list, so the first item of a list needs no special call. The two must be
// different lists, because m is deleted after its values are added to l.
GrowList *List_Append(GrowList *l, GrowList *m)
{
  if(!l) l = newList(20);
  for(int i = 0; i < List_Count(m); i++) add(l, at(m, i));
  List_Delete(m);
  return l;
}

GrowList *List_AppendNumber(GrowList *l, double a)
{
  if(!l) l = newList(20);
  add(l, a);
  return l;
}

// Accepts a number as a list of one value, unlike List_Copy, which insists on a list constant; a
// string is an error in both.
GrowList *List_OfConstant(char *name)
{
  GrowList *l = newList(20);
  Constant *c = Constant_Find(name);
  if(!c)
    Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type == CONSTANT_NUMBER)
    add(l, c->Value.Float);
  else if(c->Type == CONSTANT_LIST)
    for(int i = 0; i < List_Count(c->Value.List); i++) add(l, at(c->Value.List, i));
  else
    Parser_ErrorFormat("Multi value Constant needed: %s", name);
  Free(name);
  return l;
}

// Indices count from 0, and one outside the list yields 0 instead of an error: for x = {10, 20,
// 30}, the indices {2, 5} give {30, 0}.
GrowList *List_Elements(char *name, GrowList *indices)
{
  GrowList *l = newList(20);
  Constant *c = Constant_Find(name);
  if(!c)
    Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type != CONSTANT_LIST)
    Parser_ErrorFormat("Multi value Constant needed: %s", name);
  else
    for(int i = 0; i < List_Count(indices) && !Parser_HasError(); i++) {
      int k = Parser_ToInt(at(indices, i));
      add(l, (k >= 0 && k < List_Count(c->Value.List)) ? at(c->Value.List, k) : 0.);
    }
  Free(name);
  List_Delete(indices);
  return l;
}

// Returns a fresh copy, so assigning it back to the same name works although the table frees the
// old list first.
GrowList *List_Copy(char *name)
{
  GrowList *l = newList(20);
  Constant *c = Constant_Find(name);
  if(!c)
    Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type != CONSTANT_LIST)
    Parser_ErrorFormat("Multi value Constant needed: %s", name);
  else
    for(int i = 0; i < List_Count(c->Value.List); i++) add(l, at(c->Value.List, i));
  Free(name);
  return l;
}

// Interleaves two list constants of equal length: {1, 2} and {3, 4} give {1, 3, 2, 4}. Any error
// leaves the result empty.
GrowList *List_Alternate(char *x, char *y)
{
  GrowList *l = newList(20);
  Constant *cx = Constant_Find(x), *cy = Constant_Find(y);
  if(!cx || !cy)
    Parser_ErrorFormat("Unknown Constant: %s", !cx ? x : y);
  else if(cx->Type != CONSTANT_LIST || cy->Type != CONSTANT_LIST)
    Parser_ErrorFormat("Multi value Constant needed: %s", cx->Type != CONSTANT_LIST ? x : y);
  else if(List_Count(cx->Value.List) != List_Count(cy->Value.List))
    Parser_ErrorFormat("Different dimensions of Multi value Constants: %s {%d}, %s {%d}", x,
                       List_Count(cx->Value.List), y, List_Count(cy->Value.List));
  else
    for(int i = 0; i < List_Count(cx->Value.List); i++) {
      add(l, at(cx->Value.List, i));
      add(l, at(cy->Value.List, i));
    }
  Free(x);
  Free(y);
  return l;
}

// Gives n evenly spaced values with both ends included: 0, 10, 5 gives 0, 2.5, 5, 7.5, 10. In
// logarithmic mode a and b are exponents of ten: 0, 2, 3 gives 1, 10, 100. A count of 0 or less
// gives an empty list.
GrowList *List_LinSpace(double a, double b, double n, int logarithmic)
{
  GrowList *l = newList(20);
  int count = Parser_ToInt(n);
  for(int i = 0; i < count && !Parser_HasError(); i++) {
    // One point is the start itself (no division by count - 1).
    double v = count == 1 ? a : a + i * (b - a) / (count - 1);
    add(l, logarithmic ? pow(10., v) : v);
  }
  return l;
}

// --- strings ------------------------------------------------------------------------------
char *Str_OfName(char *name)
{
  // Stays null after an error, which Str_Cat and Expr_StrCmp test for; a string constant without
  // text gives "" instead.
  char *s = nullptr;
  Constant *c = Constant_Find(name);
  if(!c)
    Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type != CONSTANT_STRING)
    Parser_ErrorFormat("String Constant needed: %s", name);
  else
    s = Malloc_CopyString(c->Value.Char ? c->Value.Char : "");
  Free(name);
  return s;
}

char *Str_Cat(char *s, char *t)
{
  char *r = nullptr;
  if(!s || !t)
    Parser_ErrorFormat("Undefined argument for StrCat function");
  else
    r = Malloc_CopyString((std::string(s) + t).c_str());
  Free(s);
  Free(t);
  return r;
}

// Formats for Sprintf or Printf; gives 1 with the text in out, else reports and gives 0.
static int formatNumbers(const char *format, GrowList *numbers, const char *kind, std::string &out)
{
  std::string bad;
  int r = Print_ListOfDouble(format, numbers, out, &bad);
  if(r == -2)
    Parser_ErrorFormat("Wrong format '%s' in %s", bad.c_str(), kind);
  else if(r == -1)
    Parser_ErrorFormat("Too few arguments in %s", kind);
  else if(r > 0)
    Parser_ErrorFormat("Too many arguments (%d) in %s", r, kind);
  // On failure out may hold text formatted up to the bad spot, so callers use it only after a 1.
  return r == 0;
}

// Without numbers the format itself is the result, untouched. A failed formatting also returns the
// format, so freeing it happens only when a new string replaces it.
char *Str_Sprintf(char *format, GrowList *numbers)
{
  if(!format || !numbers) {
    List_Delete(numbers);
    return format;
  }
  std::string out;
  char *r = format;
  if(formatNumbers(format, numbers, "Sprintf", out)) {
    r = Malloc_CopyString(out.c_str());
    Free(format);
  }
  List_Delete(numbers);
  return r;
}

char *Str_Date()
{
  time_t now = time(nullptr);
  std::string date = ctime(&now);
  // ctime ends its text with a newline, which would otherwise break the line the date is put in.
  if(!date.empty() && date.back() == '\n') date.pop_back();
  return Malloc_CopyString(date.c_str());
}

// --- statements ---------------------------------------------------------------------------
void Stmt_Assign(char *name, GrowList *l)
{
  // A list of one value is stored as a number, so x = {5} leaves a constant that x(0) then refuses
  // as not being a list.
  if(List_Count(l) == 1) {
    Constant_SetNumber(name, at(l, 0));
    List_Delete(l);
  }
  else
    Constant_SetList(name, l);
  Free(name);
}

// Pairs the i-th index with the i-th value and changes the stored list in place. Assignments made
// before a bad index are kept.
void Stmt_AssignIndices(char *name, GrowList *indices, GrowList *l)
{
  Constant *c = Constant_Find(name);
  if(!c || c->Type != CONSTANT_LIST)
    Parser_ErrorFormat("Unknown list Constant: %s", name);
  else if(List_Count(indices) != List_Count(l))
    Parser_ErrorFormat("Bad list sizes for affectation %d != %d", List_Count(indices), List_Count(l));
  else
    for(int i = 0; i < List_Count(indices) && !Parser_HasError(); i++) {
      int k = Parser_ToInt(at(indices, i));
      if(Parser_HasError()) break;
      if(k < 0 || k >= List_Count(c->Value.List))
        Parser_ErrorFormat("Index %d out of range", k);
      else
        put(c->Value.List, k, at(l, i));
    }
  Free(name);
  List_Delete(indices);
  List_Delete(l);
}

// Adds to a number when l has exactly one value, and appends to a list: x = 5 with 2 gives 7, {5,
// 6} with 2 gives {5, 6, 2}.
void Stmt_AddTo(char *name, GrowList *l)
{
  Constant *c = Constant_Find(name);
  if(!c)
    Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type == CONSTANT_NUMBER && List_Count(l) == 1)
    c->Value.Float += at(l, 0);
  else if(c->Type == CONSTANT_LIST) {
    // A list constant may hold null for empty, so storage is created before the first append.
    if(!c->Value.List) c->Value.List = newList(20);
    for(int i = 0; i < List_Count(l); i++) add(c->Value.List, at(l, i));
  }
  else
    Parser_ErrorFormat("Cannot append list to float");
  Free(name);
  List_Delete(l);
}

// Subtracts from a number, or removes from a list the first exact match of each value: {1, 2, 1}
// less {1} leaves {2, 1}. Values not found are ignored.
void Stmt_RemoveFrom(char *name, GrowList *l)
{
  Constant *c = Constant_Find(name);
  if(!c)
    Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type == CONSTANT_NUMBER && List_Count(l) == 1)
    c->Value.Float -= at(l, 0);
  else if(c->Type == CONSTANT_LIST) {
    GrowList *x = c->Value.List;
    for(int i = 0; i < List_Count(l); i++) {
      double e = at(l, i);
      for(int j = 0; j < List_Count(x); j++) {
        if(at(x, j) != e) continue;
        // Closes the gap by moving later elements down one place, which keeps their order and
        // leaves a spare last element to drop.
        for(int k = j + 1; k < List_Count(x); k++) put(x, k - 1, at(x, k));
        List_DropLast(x);
        break;
      }
    }
  }
  else
    Parser_ErrorFormat("Cannot erase list from float");
  Free(name);
  List_Delete(l);
}

void Stmt_AssignString(char *name, char *text)
{
  Constant_SetString(name, text ? text : Malloc_CopyString(""));
  Free(name);
}

void Stmt_ListFromFile(char *name, char *file)
{
  // Stays null if the file cannot be opened; the name is then still defined, as an empty list.
  GrowList *l = nullptr;
  int notRegular = 0;
  FILE *f = file ? Os_OpenForReading(file, "r", &notRegular) : nullptr;
  if(notRegular)
    Parser_ErrorFormat(OS_NOT_REGULAR_FILE, file);
  else if(!f)
    Msg_Warning("Could not open file '%s'", file ? file : "");
  else {
    l = List_Create(100, 100, sizeof(double));
    std::string text;
    char buffer[65536];
    size_t n;
    while((n = fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
    fclose(f);
    // The terminating zero of this string stops both the blank skipping and strtod at the end of
    // the data.
    const char *p = text.c_str();
    for(;;) {
      while(*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') p++;
      if(!*p) break;
      char *end;
      double v = strtod(p, &end);
      if(end == p) {
        // Text that is not a number would never be passed over: stop with an error.
        Parser_ErrorFormat("Bad number in file '%s' (after %d values)", file, List_Count(l));
        break;
      }
      add(l, v);
      p = end;
    }
  }
  Constant_SetList(name, l);
  Free(name);
  Free(file);
}

// A new constant of a DefineConstant entry with a value goes to the OneLab front end, with
// the entry's attributes, before it is stored: the front end's value may replace it.
void Stmt_DefineNumber(char *name, int hasValue, double value)
{
  // An existing constant (an earlier definition, an earlier pass of a loop) keeps its value.
  if(!Constant_Find(name)) {
    if(hasValue) {
      // A temporary that borrows name and is not in the table; the exchange can change its value
      // before anything is stored.
      Constant c = {name, CONSTANT_NUMBER, {value}};
      Msg_ShareOnelabConstant(&c, Attr_Numbers, Attr_Texts);
      value = c.Value.Float;
    }
    Constant_SetNumber(name, hasValue ? value : 0.);
  }
  Free(name);
}

// Count 3 defines x_1, x_2 and x_3, numbered from 1; names that exist already keep their values.
void Stmt_DefineIndexed(char *name, double count)
{
  int n = Parser_ToInt(count);
  for(int i = 1; i <= n && !Parser_HasError(); i++) {
    std::string s = std::string(name) + "_" + std::to_string(i);
    if(!Constant_Find(s.c_str())) Constant_SetNumber(s.c_str(), 0.);
  }
  Free(name);
}

void Stmt_DefineString(char *name, char *text)
{
  if(!Constant_Find(name)) {
    Constant c = {name, CONSTANT_STRING, {0.}};
    c.Value.Char = text ? text : Malloc_CopyString("");
    // The share may free the text and give the front end's in its place.
    Msg_ShareOnelabConstant(&c, Attr_Numbers, Attr_Texts);
    // Takes the pointer from c, not text, which may have been freed by now; the table becomes its
    // owner.
    Constant_SetString(name, c.Value.Char);
  }
  else
    Free(text);
  Free(name);
}

void Stmt_Printf(char *format, GrowList *numbers)
{
  // Without a list the text is printed as it stands, so "%%" stays two characters; with a list it
  // goes through the formatter and comes out as one.
  if(!numbers)
    Msg_Plain("%s", format);
  else {
    std::string out;
    if(formatNumbers(format, numbers, "Printf", out)) Msg_Plain("%s", out.c_str());
    List_Delete(numbers);
  }
  Free(format);
}

// List elements are shown with the 0-based index that x(i) uses.
void Stmt_PrintConstant(char *name)
{
  Constant *c = Constant_Find(name);
  if(!c)
    Parser_ErrorFormat("Unknown Constant: %s", name);
  else if(c->Type == CONSTANT_NUMBER)
    Msg_Plain("%s: %g", name, c->Value.Float);
  else if(c->Type == CONSTANT_LIST) {
    Msg_Plain("%s: Dimension %d", name, List_Count(c->Value.List));
    for(int i = 0; i < List_Count(c->Value.List); i++) Msg_Plain(" (%d) %g", i, at(c->Value.List, i));
  }
  else
    Msg_Plain("%s: \"%s\"", name, c->Value.Char ? c->Value.Char : "");
  Free(name);
}

void Stmt_PrintLine() { Msg_Plain("Line number: %ld", Parser_Line()); }

// language/Constants.h: the constants table of the problem language (named numbers, lists of
// numbers and strings, computed while the file is read and kept for the whole run) and the
// constant-expression operations the grammar applies.
#ifndef KESTRUM_CONSTANTS_H
#define KESTRUM_CONSTANTS_H

#include "common/GrowList.h"

#include <string>

enum { CONSTANT_NUMBER = 1, CONSTANT_LIST = 2, CONSTANT_STRING = 3 };

struct Constant {
  char *Name;        // owned
  int Type;          // CONSTANT_NUMBER, CONSTANT_LIST or CONSTANT_STRING
  union {
    double Float;
    GrowList *List;  // of doubles, owned; null counts as empty
    char *Char;      // owned
  } Value;
};

// Constant_Find: the constant of that name, or null. The pointer is valid until the next
// definition.
Constant *Constant_Find(const char *name);
// Constant_SetNumber / _SetList / _SetString: define or replace a constant (the old value is
// freed). SetList and SetString take ownership of the value.
void Constant_SetNumber(const char *name, double value);
void Constant_SetList(const char *name, GrowList *list);
void Constant_SetString(const char *name, char *text);
// Constant_ClearAll: empties the table (a new read of a problem starts from no constants).
void Constant_ClearAll();
// Print_Constants: "Constants:" then one line per constant in name order (Msg_Raw).
void Print_Constants();

// Print_ListOfDouble: formats the numbers of list with format into out. A conversion is
// %[-+ #0]*[0-9]*(.[0-9]*)?[eEfFgGaA] with width and precision at most 1000; "%%" gives "%".
// Returns 0 when format and numbers match, -1 when numbers are missing, the count left over
// when there are too many, -2 for a conversion that is not of that form (*badPiece holds it).
int Print_ListOfDouble(const char *format, GrowList *list, std::string &out, std::string *badPiece);

// --- values of the grammar (errors through Parser_ErrorFormat, with the stated fallback) ---
double Expr_NumberOfName(char *name);              // frees name; unknown: 0
double Expr_Modulo(double a, double b);            // a % b on ints; divisor 0: error, 0
double Expr_BitOr(double a, double b);
double Expr_BitAnd(double a, double b);
double Expr_Echo(double a);                        // the postfix "#"
double Expr_StrCmp(char *s, char *t);              // frees both
double Expr_NbrRegions(char *group);               // frees group
double Expr_Rand(double a);
char *Expr_IndexedName(char *name, double index);  // "name_index", frees name
GrowList *List_OfOne(double a);
GrowList *List_Range(double a, double b, double step, int hasStep);
GrowList *List_Neg(GrowList *l);
GrowList *List_ScalarOp(GrowList *l, double a, int op, int scalarFirst); // op '*', '/', '^'
GrowList *List_ListOp(GrowList *l, GrowList *m, int op);  // '+', '-', '*', '/'; frees m
GrowList *List_Append(GrowList *l, GrowList *m);          // frees m
GrowList *List_AppendNumber(GrowList *l, double a);
GrowList *List_OfConstant(char *name);                    // x() and x{}; frees name
GrowList *List_Elements(char *name, GrowList *indices);   // x(i, ...); frees both
GrowList *List_Copy(char *name);                          // List[x]
GrowList *List_Alternate(char *x, char *y);               // ListAlt[x, y]
GrowList *List_LinSpace(double a, double b, double n, int logarithmic);
char *Str_OfName(char *name);                             // string constant; frees name
char *Str_Cat(char *s, char *t);                          // frees both
char *Str_Sprintf(char *format, GrowList *numbers);       // frees both (null numbers: format)
char *Str_Date();

// --- statements ---------------------------------------------------------------------------
void Stmt_Assign(char *name, GrowList *l);                 // x = L;
void Stmt_AssignIndices(char *name, GrowList *indices, GrowList *l);  // x(I) = L;
void Stmt_AddTo(char *name, GrowList *l);                  // x += L;
void Stmt_RemoveFrom(char *name, GrowList *l);             // x -= L;
void Stmt_AssignString(char *name, char *text);            // x = q; Str[s]; StrCat[s, t]
void Stmt_ListFromFile(char *name, char *file);
void Stmt_DefineNumber(char *name, int hasValue, double value);  // DefineConstant x / x = e
void Stmt_DefineIndexed(char *name, double count);               // DefineConstant x{e}
void Stmt_DefineString(char *name, char *text);                  // DefineConstant x = q
void Stmt_Printf(char *format, GrowList *numbers);          // Printf(q) (null) / Printf(q, L)
void Stmt_PrintConstant(char *name);                        // Printf x;
void Stmt_PrintLine();                                      // Printf #;

#endif

// language/KeywordTables.h: the keyword tables of the problem language and the lookups by
// name, by code and by pointer over them and over the other name tables (built-in functions,
// basis functions, integration rules, Green functions).
#ifndef KESTRUM_KEYWORDTABLES_H
#define KESTRUM_KEYWORDTABLES_H

#include "assembly/BuiltinFunctionTable.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/IntegrationRuleTables.h"
#include "Numeric/GreenFunctionTable.h"

struct Kw_Row {                 // {name, code}; the terminator has a null name, default code
  const char *Name;
  int Code;
};
struct Kw_RowWithCount {        // {name, code, parameter count}
  const char *Name;
  int Code;
  int NbrParameters;
};
struct Kw_PointerRow {          // {name, field of the evaluation state}
  const char *Name;
  double *Pointer;
};

extern const Kw_Row Kw_FieldTypes[];
extern const Kw_Row Kw_GroupFunctions[];
extern const Kw_Row Kw_GroupModifiers[];
extern const Kw_Row Kw_IntegrationTypes[];
extern const Kw_Row Kw_IntegrationCriteria[];
extern const Kw_Row Kw_ElementTypes[];
extern const Kw_Row Kw_GlobalQuantityTypes[];
extern const Kw_Row Kw_ConstraintTypes[];
extern const Kw_Row Kw_EquationTypes[];
extern const Kw_Row Kw_QuantityTypes[];
extern const Kw_Row Kw_Operators[];
extern const Kw_Row Kw_TermQuantityTypes[];
extern const Kw_Row Kw_SystemTypes[];
extern const Kw_Row Kw_SystemOperations[];
extern const Kw_Row Kw_ChangeOfState[];
extern const Kw_Row Kw_NormTypes[];
extern const Kw_Row Kw_LoopCriteria[];
extern const Kw_Row Kw_PostQuantityTermTypes[];
extern const Kw_Row Kw_CombinationOperators[];
extern const Kw_Row Kw_PostFormats[];
extern const Kw_Row Kw_PostTags[];
extern const Kw_Row Kw_AdaptationTypes[];
extern const Kw_Row Kw_SortTypes[];
extern const Kw_RowWithCount Kw_JacobianTypes[];
extern const Kw_PointerRow Kw_CurrentValues[];  // 37 rows

// Lookups by name: exact, case-sensitive, first row wins. *NotFound is 1 when the name is in no
// row (the outputs then come from the terminator row), else 0.
// Kw_CodeOfName: the code, or the table's default code.
int Kw_CodeOfName(const Kw_Row *Table, const char *Name, int *NotFound);
// Kw_CodePairOfName: the code and, in *Second, the parameter count.
int Kw_CodePairOfName(const Kw_RowWithCount *Table, const char *Name, int *NotFound, int *Second);
// Kw_PointerOfName: the not-found flag; *Pointer is the row's field, null when absent.
int Kw_PointerOfName(const Kw_PointerRow *Table, const char *Name, int *NotFound, double **Pointer);
// Kw_BasisFunctionRowOfName: the not-found flag; the outputs are the row's columns (those of
// the terminator when absent).
int Kw_BasisFunctionRowOfName(const BasisFunctionRow *Table, const char *Name, int *NotFound,
                              BasisFunctionPointer *Function, BasisFunctionPointer *D1,
                              BasisFunctionPointer *D2, double *Order, int *ElementTypeMask,
                              int *Flag);
// Kw_BuiltinFunctionOfName: the not-found flag; the outputs are the row's columns (null
// function and zero counts when absent).
int Kw_BuiltinFunctionOfName(const BuiltinFunctionRow *Table, const char *Name, int *NotFound,
                             BuiltinFunction *Function, int *NbrParameters, int *NbrArguments);

// Lookups by code or pointer.
// Kw_PointerOfCode: the rule of the first row with that element-type code; stops at code 0.
// Returns the not-found flag; *Rule is null when absent.
int Kw_PointerOfCode(const IntegrationRuleRow *Table, int Code, int *NotFound, IntegrationRule *Rule);
// Kw_PartnerOfPointer: the closed-form integral of a Green kernel; not-found flag, null partner.
int Kw_PartnerOfPointer(const GreenFunctionRow *Table, BuiltinFunction Kernel, int *NotFound,
                        GreenIntegralFunction *Partner);
// Kw_NameOfCode: the name of the first row with that code, or "?".
const char *Kw_NameOfCode(const Kw_Row *Table, int Code);
const char *Kw_NameOfCode(const Kw_RowWithCount *Table, int Code);
// Kw_NameOfPointer: the name of the first row designating that field, or "?".
const char *Kw_NameOfPointer(const Kw_PointerRow *Table, const double *Pointer);
// Kw_NameOfBasisFunction / Kw_NameOfBuiltinFunction: the first row holding the function, or "?".
const char *Kw_NameOfBasisFunction(const BasisFunctionRow *Table, BasisFunctionPointer Function);
const char *Kw_NameOfBuiltinFunction(const BuiltinFunctionRow *Table, BuiltinFunction Function);

// Kw_PrintChoices: "Valid Choices are:" then the names in table order, three per line, each
// line "  " followed by the names each with one blank (Msg_Plain). One form per row layout.
void Kw_PrintChoices(const Kw_Row *Table);
void Kw_PrintChoices(const Kw_RowWithCount *Table);
void Kw_PrintChoices(const Kw_PointerRow *Table);
void Kw_PrintChoices(const BasisFunctionRow *Table);
void Kw_PrintChoices(const BuiltinFunctionRow *Table);

#endif

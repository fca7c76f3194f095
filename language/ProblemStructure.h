// language/ProblemStructure.h: the problem structure, ten lists of named objects filled by the
// problem reader and read by index by every later subsystem.
#ifndef KESTRUM_PROBLEMSTRUCTURE_H
#define KESTRUM_PROBLEMSTRUCTURE_H

#include "ProblemRows.h"
#include "common/GrowList.h"

// The ten lists, in this order; each is null until the reader needs it and owns copies of its
// fixed-size rows. Rows are only appended or overwritten, so an index stays valid for the run.
struct Problem {
  GrowList *Group;
  GrowList *Expression;
  GrowList *FunctionSpace;
  GrowList *Constraint;
  GrowList *Formulation;
  GrowList *JacobianMethod;
  GrowList *IntegrationMethod;
  GrowList *Resolution;
  GrowList *PostProcessing;
  GrowList *PostOperation;
};
// Filled by the problem reader only; read-only from pre-processing on.
extern Problem Problem_S;


// Problem_Init: all ten lists null.
void Problem_Init();
// Problem_Read: reads a problem file (and its includes) into the lists; errors are reported
// through the message layer with file and line ("Unable to open file '%s'" bare for the file
// named here). The constants table persists from one read to the next (the run reads once).
void Problem_Read(const char *fileName);
// Problem_ResetConstants: empties the constants table (a fresh read in one process).
void Problem_ResetConstants();
// Problem_Finalize: called right after Problem_Read; nothing to do.
void Problem_Finalize();
// Problem_Free: deletes the lists that exist with what their Group, Expression, Constraint,
// Jacobian, Integration, FunctionSpace and Formulation rows own (storage shared by two rows is
// freed once), then Problem_Init; the global numbers of basis functions restart at 1.
void Problem_Free();
// Problem_ExpressionName: the name of row Index of the Expression list; "?" outside the list.
const char *Problem_ExpressionName(int Index);

// Comparators of the name lookups: a bare key string against a row's name field (the first
// field; the second, NameOfCoef, for Cmp_BasisFunctionCoefName); byte-wise, so "Dom" does not
// match "Domain". Cmp_ConstantName compares two constant rows, Cmp_IntValue two ints.
int Cmp_GroupName(const void *key, const void *row);
int Cmp_ExpressionName(const void *key, const void *row);
int Cmp_FunctionSpaceName(const void *key, const void *row);
int Cmp_ConstraintName(const void *key, const void *row);
int Cmp_FormulationName(const void *key, const void *row);
int Cmp_JacobianName(const void *key, const void *row);
int Cmp_IntegrationName(const void *key, const void *row);
int Cmp_ResolutionName(const void *key, const void *row);
int Cmp_PostProcessingName(const void *key, const void *row);
int Cmp_PostOperationName(const void *key, const void *row);
int Cmp_BasisFunctionName(const void *key, const void *row);
int Cmp_BasisFunctionCoefName(const void *key, const void *row);
int Cmp_SubSpaceName(const void *key, const void *row);
int Cmp_GlobalQuantityName(const void *key, const void *row);
int Cmp_QuantityName(const void *key, const void *row);
int Cmp_SystemName(const void *key, const void *row);
int Cmp_PostQuantityName(const void *key, const void *row);
int Cmp_ConstantName(const void *a, const void *b);
int Cmp_IntValue(const void *a, const void *b);

// Check_NameNotDefined: reports "Redefinition of %s %s" (kind, name) when a row of the list
// already bears the name; returns the search result (-1 when free).
int Check_NameNotDefined(const char *Kind, GrowList *List, const char *Name, List_Comparator Cmp);
// Fix_RelativePath: the current problem file's directory (up to its last '/' or '\') followed
// by Name, as a new string of the allocation layer.
char *Fix_RelativePath(const char *Name);

#endif

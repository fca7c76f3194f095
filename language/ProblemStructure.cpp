// language/ProblemStructure.cpp: the problem structure, its lifecycle and its name comparators.
// State:  Problem_S (filled by the parser only; read-only from pre-processing on).
// Errors: Check_NameNotDefined reports "Redefinition of %s %s" through the parser frame.
#include "ProblemStructure.h"
#include "Constants.h"
#include "ProblemReader.h"
#include "common/Malloc.h"

#include <cstring>
#include <string>

Problem Problem_S = {nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr};

void Problem_Init() { Problem_S = Problem{}; }

void Problem_Finalize() {}

void Problem_Free()
{
  GrowList **lists[] = {&Problem_S.Group, &Problem_S.Expression, &Problem_S.FunctionSpace,
                        &Problem_S.Constraint, &Problem_S.Formulation,
                        &Problem_S.JacobianMethod, &Problem_S.IntegrationMethod,
                        &Problem_S.Resolution, &Problem_S.PostProcessing,
                        &Problem_S.PostOperation};
  for(GrowList **list : lists) List_Delete(*list);
  Problem_Init();
}

const char *Problem_ExpressionName(int Index)
{
  if(Index < 0 || Index >= List_Count(Problem_S.Expression)) return "?";
  return *(char **)List_ElementPtr(Problem_S.Expression, Index);
}

// Every row kind begins with its name pointer.
static int firstField(const void *key, const void *row)
{
  return strcmp((const char *)key, *(char *const *)row);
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

int Cmp_BasisFunctionCoefName(const void *key, const void *row)
{
  return strcmp((const char *)key, ((char *const *)row)[1]);
}

int Cmp_ConstantName(const void *a, const void *b)
{
  return strcmp(((const Constant *)a)->Name, ((const Constant *)b)->Name);
}

int Cmp_IntValue(const void *a, const void *b) { return *(const int *)a - *(const int *)b; }

int Check_NameNotDefined(const char *Kind, GrowList *List, const char *Name, List_Comparator Cmp)
{
  int i = List_FindIndexLinear(List, Name, Cmp);
  if(i >= 0) Parser_ErrorFormat("Redefinition of %s %s", Kind, Name);
  return i;
}

char *Fix_RelativePath(const char *Name)
{
  std::string current = Parser_FileName();
  size_t cut = current.find_last_of("/\\");
  std::string path = (cut == std::string::npos ? std::string() : current.substr(0, cut + 1)) + Name;
  char *c = (char *)Malloc(path.size() + 1);
  memcpy(c, path.c_str(), path.size() + 1);
  return c;
}

// language/ResolutionPrint.cpp: the checker's view of the Resolution section and of operation
// lists.
// State:  the nesting level of the operation lists being printed (-1 outside them).
// Errors: none; a name looked up by an index outside its list prints "?".
#include "KeywordTables.h"
#include "ProblemPrint.h"
#include "ProblemStructure.h"
#include "common/Message.h"

static int nestingLevel = -1;

static const char *systemName(const Resolution *R, int Index)
{
  if(!R || Index < 0 || Index >= List_Count(R->Systems)) return "?";
  const char *n = ((ResolutionSystem *)List_ElementPtr(R->Systems, Index))->Name;
  return n ? n : "?";
}

static const char *formulationName(int Index)
{
  if(Index < 0 || Index >= List_Count(Problem_S.Formulation)) return "?";
  const char *n = ((Formulation *)List_ElementPtr(Problem_S.Formulation, Index))->Name;
  return n ? n : "?";
}

static void indent()
{
  for(int k = 0; k < nestingLevel; k++) Msg_Raw("  ");
}

void Print_Operation(const Resolution *R, GrowList *Operations)
{
  nestingLevel++;
  for(int i = 0; i < List_Count(Operations); i++) {
    Operation *op = (Operation *)List_ElementPtr(Operations, i);
    indent();
    switch(op->Type) {
    case OPERATION_GENERATE:
    case OPERATION_SOLVE:
    case OPERATION_GENERATEJAC:
    case OPERATION_SOLVEJAC:
    case OPERATION_GENERATESEPARATE:
    case OPERATION_SAVESOLUTION:
    case OPERATION_SAVESOLUTIONS:
    case OPERATION_READSOLUTION:
    case OPERATION_TRANSFERSOLUTION:
    case OPERATION_INITSOLUTION:
    case OPERATION_GENERATEONLY:
    case OPERATION_SOLVENL:
      Msg_Raw("      %s [%s];\n", Kw_NameOfCode(Kw_SystemOperations, op->Type),
              systemName(R, op->DefineSystemIndex));
      break;
    default: Msg_Raw("      ???;\n"); break;
    }
  }
  nestingLevel--;
}

static void printSystem(const ResolutionSystem *s)
{
  Msg_Raw("      { Name %s; Type %s; ", s->Name ? s->Name : "?", Kw_NameOfCode(Kw_SystemTypes, s->Type));
  Msg_Raw("NameOfFormulation {");
  for(int k = 0; k < List_Count(s->Formulations); k++)
    Msg_Raw(" %s", formulationName(*(int *)List_ElementPtr(s->Formulations, k)));
  Msg_Raw(" }; ");
  if(s->MeshName) Msg_Raw("NameOfMesh %s; ", s->MeshName);
  if(s->OriginSystems) {
    Msg_Raw("OriginSystem {");
    for(int k = 0; k < List_Count(s->OriginSystems); k++) {
      if(k) Msg_Raw(",");
      Msg_Raw(" %d", *(int *)List_ElementPtr(s->OriginSystems, k));
    }
    Msg_Raw(" } ;");
  }
  if(s->Type == 2) {
    Msg_Raw("Frequency {");
    for(int k = 0; k < List_Count(s->Frequencies); k++) {
      if(k) Msg_Raw(",");
      Msg_Raw(" %.10g", *(double *)List_ElementPtr(s->Frequencies, k));
    }
    Msg_Raw(" };");
  }
  Msg_Raw(" }\n");
}

void Print_Resolution()
{
  GrowList *list = Problem_S.Resolution;
  Msg_Raw("Resolution {  /* nbr = %d */\n", List_Count(list));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(list); i++) {
    Resolution *r = (Resolution *)List_ElementPtr(list, i);
    Msg_Raw(" /* Num : %d */\n", i);
    Msg_Raw("  { Name %s\n", r->Name ? r->Name : "?");
    Msg_Raw("    System {\n");
    for(int k = 0; k < List_Count(r->Systems); k++)
      printSystem((ResolutionSystem *)List_ElementPtr(r->Systems, k));
    Msg_Raw("    }\n");
    Msg_Raw("    Operation {\n");
    Print_Operation(r, r->Operations);
    Msg_Raw("    }\n");
    Msg_Raw("  }\n");
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

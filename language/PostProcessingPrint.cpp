// language/PostProcessingPrint.cpp: the checker's view of the PostProcessing section.
// State:  none.
// Errors: none; a name looked up by an index outside its list prints "?".
#include "KeywordTables.h"
#include "ProblemPrint.h"
#include "ProblemStructure.h"
#include "common/Message.h"

// The name of row Index of a list whose rows begin with their name; "?" outside the list.
static const char *rowName(GrowList *list, int Index)
{
  if(Index < 0 || Index >= List_Count(list)) return "?";
  // The cast reads the first member of the row as its name pointer, so a row type that stops
  // beginning with its name would break this without a compile error.
  const char *n = *(char **)List_ElementPtr(list, Index);
  return n ? n : "?";
}

// The three index items are optional: PostTerm_Begin sets them to -1, and a Jacobian or
// Integration name that was not found leaves a negative index too, so no line is printed for it.
static void printTerm(const PostQuantityTerm *t, GrowList *quantities)
{
  Msg_Raw("          { %s { ['", Kw_NameOfCode(Kw_PostQuantityTermTypes, t->EvaluationType));
  Print_WholeQuantity(t->WholeQuantity, quantities);
  // The type may never have been written in the input: without a Type item, PostTerm_ExpressionEnd
  // takes it from the quantities the expression refers to.
  Msg_Raw(" ']; /* DefineQuantityType %s */\n", Kw_NameOfCode(Kw_QuantityTypes, t->Type));
  if(t->InIndex >= 0) Msg_Raw("                    In %s;\n", rowName(Problem_S.Group, t->InIndex));
  if(t->IntegrationMethodIndex >= 0)
    Msg_Raw("                    Integration %s;\n", rowName(Problem_S.IntegrationMethod, t->IntegrationMethodIndex));
  if(t->JacobianMethodIndex >= 0)
    Msg_Raw("                    Jacobian %s;\n", rowName(Problem_S.JacobianMethod, t->JacobianMethodIndex));
}

void Print_PostProcessing()
{
  GrowList *list = Problem_S.PostProcessing;
  Msg_Raw("PostProcessing {  /* nbr = %d */\n", List_Count(list));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(list); i++) {
    PostProcessing *p = (PostProcessing *)List_ElementPtr(list, i);
    // Expressions hold their quantities by index into the DefineQuantity list of one formulation,
    // so the list is looked up afresh for each post-processing.
    GrowList *quantities = nullptr;
    if(p->FormulationIndex >= 0 && p->FormulationIndex < List_Count(Problem_S.Formulation))
      quantities = ((Formulation *)List_ElementPtr(Problem_S.Formulation, p->FormulationIndex))->DefineQuantity;
    Msg_Raw(" /* Num : %d */\n", i);
    Msg_Raw("  { Name %s; NameOfFormulation %s; \n", p->Name ? p->Name : "?",
            rowName(Problem_S.Formulation, p->FormulationIndex));
    if(p->NameOfSystem) Msg_Raw("NameOfSystem %s;", p->NameOfSystem);
    if(List_Count(p->Quantities) > 0) {
      Msg_Raw("    Quantity {\n");
      for(int k = 0; k < List_Count(p->Quantities); k++) {
        PostQuantity *q = (PostQuantity *)List_ElementPtr(p->Quantities, k);
        // PostQuantity_End stores a quantity without checking that it was named, so the pointer
        // can be null here.
        Msg_Raw("      { Name %s;\n", q->Name ? q->Name : "?");
        Msg_Raw("        Value {\n");
        for(int j = 0; j < List_Count(q->Terms); j++)
          printTerm((PostQuantityTerm *)List_ElementPtr(q->Terms, j), quantities);
        Msg_Raw("          } } }\n");
        Msg_Raw("      }\n");
      }
      Msg_Raw("    }\n");
    }
    Msg_Raw("  }\n");
  }
  Msg_Raw("\n}");
  Msg_Raw("\n");
}

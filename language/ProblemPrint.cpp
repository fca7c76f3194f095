// language/ProblemPrint.cpp: the section printers of the checker. The row printers of each
// section come with the section's own grammar; until then a section prints its frame.
// Reads: Problem_S.  Writes: standard output (Msg_Raw).  Errors: none.
#include "ProblemPrint.h"
#include "ProblemStructure.h"
#include "common/Message.h"

static void printFrame(const char *section, GrowList *list)
{
  Msg_Raw("%s {  /* nbr = %d */\n", section, List_Count(list));
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

void Print_Group() { printFrame("Group", Problem_S.Group); }
void Print_Expression() { printFrame("Function", Problem_S.Expression); }
void Print_Constraint() { printFrame("Constraint", Problem_S.Constraint); }
void Print_Jacobian() { printFrame("Jacobian", Problem_S.JacobianMethod); }
void Print_Integration() { printFrame("Integration", Problem_S.IntegrationMethod); }
void Print_FunctionSpace() { printFrame("FunctionSpace", Problem_S.FunctionSpace); }
void Print_Formulation() { printFrame("Formulation", Problem_S.Formulation); }
void Print_Resolution() { printFrame("Resolution", Problem_S.Resolution); }
void Print_PostProcessing() { printFrame("PostProcessing", Problem_S.PostProcessing); }
void Print_PostOperation() { printFrame("PostOperation", Problem_S.PostOperation); }

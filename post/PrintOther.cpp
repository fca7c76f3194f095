// post/PrintOther.cpp: the expression and text print (Echo, Print of an expression), and the
// print kinds that need point location, which is built later (sections, grids, points, lines,
// swept arguments, groups of edges or facets).
// Writes: the output stream.  Errors: "<print kind> is not yet available"; the warning
//         "Non-finite value of a printed expression (...)" once per print.
#include "PostElement.h"
#include "PostFinite.h"
#include "PostFormat.h"
#include "PostOperation.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

void Pos_PrintOnSection(PostQuantity *, PostQuantity *, int, DefineQuantity *, QuantityOnElement *,
                        PostSubOperation *PSO)
{
  if(PSO->SubType == 3) Msg_Error("Print on 1D cuts not done (use Print OnLine instead)");
  else Msg_Error("Pos_PrintOnSection is not yet available");
}

void Pos_PrintOnGrid(PostQuantity *, PostQuantity *, int, DefineQuantity *, QuantityOnElement *,
                     PostSubOperation *)
{
  Msg_Error("Pos_PrintOnGrid is not yet available");
}

void Pos_PrintWithArgument(PostQuantity *, PostQuantity *, int, DefineQuantity *, QuantityOnElement *,
                           PostSubOperation *)
{
  Msg_Error("Pos_PrintWithArgument is not yet available");
}

void Pos_PrintGroup(PostSubOperation *)
{
  Msg_Error("Pos_PrintGroup is not yet available");
}

void Pos_PrintExpression(PostSubOperation *PSO)
{
  GrowList *TimeSteps = Pos_InitTimeSteps(PSO);
  FILE *f = Pos_OutputStream();
  int n = List_Count(TimeSteps);
  Pos_FiniteWatch watch;
  Pos_WatchStart(&watch);
  for(int t = 0; t < n && !Msg.errorCount; t++) {
    Pos_SelectTimeStep(TimeSteps, t);
    const char *text = PSO->Case.Expression.Text, *text2 = PSO->Case.Expression.Text2;
    if(PSO->Case.Expression.ExpressionIndex < 0) {
      if(text) fprintf(f, "%s", text);
      if(text2) fprintf(f, "%s", text2);
    }
    else {
      Value V;
      Cal_ZeroScalar(&V);
      Cal_ExpressionAtPointByIndex(PSO->Case.Expression.ExpressionIndex, nullptr, 0., 0., 0., &V);
      Pos_WatchValue(&watch, &V, POST_NO_ELEMENT);
      char *s = Format_Printf(&V);
      if(!s) break;
      fprintf(f, "%s%s", text ? text : "", s);
      Free(s);
    }
    fprintf(f, PSO->NoNewLine ? " " : "\n");
  }
  Pos_WatchReport(&watch, nullptr, nullptr, "");
  List_Delete(TimeSteps);
}

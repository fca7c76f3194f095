// language/ResolutionPrint.cpp: the checker's view of the Resolution section and of operation
// lists.
// State:  the nesting level of the operation lists being printed (-1 outside them).
// Errors: none; a name looked up by an index outside its list prints "?".
#include "KeywordTables.h"
#include "ProblemPrint.h"
#include "ProblemStructure.h"
#include "common/Message.h"

// Prints resolutions as text: their systems first, then their operations. Print_Operation walks a
// list and sends each operation to an indented or a margin printer; loops and tests call it again
// for their nested lists. The level kept here goes up on entry and down on exit, so it is 0 for an
// outermost list. Names come from indices, looked up in the resolution for systems and in
// Problem_S for formulations, groups and expressions.
static int nestingLevel = -1;

// A system index counts within the given resolution, not over the whole problem. R may be null, in
// which case "?" is printed for each system; that test must stay ahead of the read of R->Systems.
static const char *systemName(const Resolution *R, int Index)
{
  if(!R || Index < 0 || Index >= List_Count(R->Systems)) return "?";
  const char *n = ((ResolutionSystem *)List_ElementPtr(R->Systems, Index))->Name;
  return n ? n : "?";
}

// Unlike systems, formulations are looked up in the global list. An index outside it and a row
// without a name both give "?".
static const char *formulationName(int Index)
{
  if(Index < 0 || Index >= List_Count(Problem_S.Formulation)) return "?";
  const char *n = ((Formulation *)List_ElementPtr(Problem_S.Formulation, Index))->Name;
  return n ? n : "?";
}

static const char *groupName(int Index)
{
  if(Index < 0 || Index >= List_Count(Problem_S.Group)) return "?";
  const char *n = ((Group *)List_ElementPtr(Problem_S.Group, Index))->Name;
  return n ? n : "?";
}

// Adds two spaces per level below the outermost: none at level 0, four at level 2.
static void indent()
{
  for(int k = 0; k < nestingLevel; k++) Msg_Raw("  ");
}

// The codes whose line is indented by the nesting level; the others print at the margin.
static int isIndented(int Type)
{
  static const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 18, 20, 21, 22, 23, 24,
                              30, 31, 32, 40, 50, 60, 80, 81, 101, 222, 233, 444};
  for(int c : codes)
    if(c == Type) return 1;
  return 0;
}

// A loop's nested list one level deeper, then its indented closing brace.
static void printNested(const Resolution *R, GrowList *Operations)
{
  // Print_Operation has restored the level when it returns, so the brace below is indented like
  // the line that opened the loop.
  Print_Operation(R, Operations);
  indent();
  Msg_Raw("      }\n");
}

// Prints the operations that contain other operations. The indentation of the opening line has
// already been written by Print_Operation, so the cases start with their text directly.
static void printLoop(const Resolution *R, const Operation *op)
{
  switch(op->Type) {
  case OPERATION_TEST:
    Msg_Raw("      If [ Exp[%s] ] {\n", Problem_ExpressionName(op->Case.Test.ExpressionIndex));
    printNested(R, op->Case.Test.Operation_True);
    indent();
    if(op->Case.Test.Operation_False) {
      Msg_Raw("      Else {\n");
      Print_Operation(R, op->Case.Test.Operation_False);
      Msg_Raw("      }\n");
    }
    break;
  case OPERATION_TIMELOOPTHETA:
    // The two times are stored as numbers and printed with up to ten significant digits. Step and
    // theta are expression indices, so their names are shown and not their values.
    Msg_Raw("      TimeLoopTheta [ %.10g, %.10g, Exp[%s], Exp[%s] ] {\n", op->Case.TimeLoopTheta.Time0,
            op->Case.TimeLoopTheta.TimeMax, Problem_ExpressionName(op->Case.TimeLoopTheta.DTimeIndex),
            Problem_ExpressionName(op->Case.TimeLoopTheta.ThetaIndex));
    printNested(R, op->Case.TimeLoopTheta.Operation);
    break;
  case OPERATION_TIMELOOPNEWMARK:
    Msg_Raw("      TimeLoopNewmark [ %.10g, %.10g, Exp[%s], %.10g, %.10g ] {\n", op->Case.TimeLoopNewmark.Time0,
            op->Case.TimeLoopNewmark.TimeMax, Problem_ExpressionName(op->Case.TimeLoopNewmark.DTimeIndex),
            op->Case.TimeLoopNewmark.Beta, op->Case.TimeLoopNewmark.Gamma);
    printNested(R, op->Case.TimeLoopNewmark.Operation);
    break;
  case OPERATION_ITERATIVELOOP:
    // The iteration limit and the criterion are plain numbers, while the relaxation factor is an
    // expression shown by name.
    Msg_Raw("      IterativeLoop [ %d, %.10g, Exp[%s] ] {\n", op->Case.IterativeLoop.NbrMaxIteration,
            op->Case.IterativeLoop.Criterion, Problem_ExpressionName(op->Case.IterativeLoop.RelaxationFactorIndex));
    printNested(R, op->Case.IterativeLoop.Operation);
    break;
  default: break;
  }
}

// The line of one operation whose code is indented (isIndented).
static void printIndented(const Resolution *R, const Operation *op)
{
  // Both names are looked up before the type is examined. Cases that use other fields of Case
  // ignore exp, and an index outside the expression list just gives "?".
  const char *sys = systemName(R, op->DefineSystemIndex);
  const char *exp = Problem_ExpressionName(op->Case.Expression.ExpressionIndex);
  switch(op->Type) {
  case OPERATION_UPDATE: Msg_Raw("      Update [ %s, Exp[%s] ];\n", sys, exp); break;
  case OPERATION_UPDATECONSTRAINT: Msg_Raw("      UpdateConstraint [ %s ] ;\n", sys); break;
  case OPERATION_LANCZOS:
    // The braces with dots are fixed text: they stand in the output whatever the operation holds,
    // and only the size and the shift are real values.
    Msg_Raw("      Lanczos [ %s, %d, { ... } , %.10g ];\n", sys, op->Case.Lanczos.Size, op->Case.Lanczos.Shift);
    break;
  case OPERATION_EIGENSOLVE:
    Msg_Raw("      EigenSolve [ %s, %d, %.10g , %.10g ];\n", sys, op->Case.EigenSolve.NumEigenvalues,
            op->Case.EigenSolve.Shift_r, op->Case.EigenSolve.Shift_i);
    break;
  case OPERATION_EVALUATE: Msg_Raw("      Evaluate [ Exp[%s] ];\n", exp); break;
  case OPERATION_SETTIME: Msg_Raw("      SetTime [ Exp[%s] ];\n", exp); break;
  case OPERATION_SETFREQUENCY: Msg_Raw("      SetFrequency [ %s, Exp[%s] ];\n", sys, exp); break;
  case OPERATION_FOURIERTRANSFORM:
    // This operation names two systems of its own, so sys is not used here.
    Msg_Raw("      FourierTransform [ %s, %s, {...} ];\n", systemName(R, op->Case.FourierTransform.SystemIndex[0]),
            systemName(R, op->Case.FourierTransform.SystemIndex[1]));
    break;
  case OPERATION_BREAK: Msg_Raw("      Break;\n"); break;
  case OPERATION_CHANGEOFCOORDINATES:
    Msg_Raw("      ChangeOfCoordinates [ %s, Exp[%s] ];\n", groupName(op->Case.ChangeOfCoordinates.GroupIndex),
            Problem_ExpressionName(op->Case.ChangeOfCoordinates.ExpressionIndex));
    break;
  case OPERATION_SYSTEMCOMMAND:  // the command as text, never as a format
    Msg_Raw("      SystemCommand \" %s \";\n", op->Case.Text.String ? op->Case.Text.String : "");
    break;
  case OPERATION_POSTOPERATION: Msg_Raw("      PostOperation [ ... ];\n"); break;
  case OPERATION_SELECTCORRECTION:
    Msg_Raw("      SelectCorrection [ %s, %d ] ;\n", sys, op->Case.SelectCorrection.Flag);
    break;
  case OPERATION_ADDCORRECTION: Msg_Raw("      AddCorrection [ %s, %g ] ;\n", sys, op->Case.AddCorrection.Alpha); break;
  case OPERATION_MESHMOVINGBAND2D:
    Msg_Raw("      Mesh_MovingBand2D [ %s ];\n", groupName(op->Case.MovingBand2D.GroupIndex));
    break;
  case OPERATION_INITMOVINGBAND2D:
    Msg_Raw("      Init_MovingBand2D [ %s ];\n", groupName(op->Case.MovingBand2D.GroupIndex));
    break;
  case OPERATION_TEST:
  case OPERATION_TIMELOOPTHETA:
  case OPERATION_TIMELOOPNEWMARK:
  case OPERATION_ITERATIVELOOP: printLoop(R, op); break;
  // Serves the listed codes that have no case above: the keyword table gives the operation's name,
  // and the system is its only argument.
  default: Msg_Raw("      %s [%s];\n", Kw_NameOfCode(Kw_SystemOperations, op->Type), sys); break;
  }
}

// The lines of the other codes, at the margin.
static void printUnindented(const Resolution *R, const Operation *op)
{
  switch(op->Type) {
  case OPERATION_TENSORPRODUCTSOLVE:
    Msg_Raw("      TensorProductSolve [\n");
    // Systems appear here as raw numbers, not as names.
    for(int k = 0; k < List_Count(op->Case.TensorProductSolve.Systems); k++)
      Msg_Raw("%d ", *(int *)List_ElementPtr(op->Case.TensorProductSolve.Systems, k));
    Msg_Raw("  XXX] \n");
    break;
  case OPERATION_DEFORMMESH:
    Msg_Raw("      DeformeMesh [%s, %s,  '%s']; \n", systemName(R, op->DefineSystemIndex),
            op->Case.DeformMesh.Quantity ? op->Case.DeformMesh.Quantity : "?",
            op->Case.DeformMesh.MeshFile ? op->Case.DeformMesh.MeshFile : "?");
    break;
  default: Msg_Raw("      ???;\n"); break;
  }
}

// Recursive through printNested and printLoop. For a test in an outermost list, its own line
// prints at level 0, the operations inside it at level 1, and its closing brace at level 0 again.
// R is passed down unchanged so that nested operations find their systems too.
void Print_Operation(const Resolution *R, GrowList *Operations)
{
  // Raised before the loop, so the first call goes from -1 to 0 and adds no indentation.
  nestingLevel++;
  for(int i = 0; i < List_Count(Operations); i++) {
    const Operation *op = (const Operation *)List_ElementPtr(Operations, i);
    if(isIndented(op->Type)) {
      indent();
      printIndented(R, op);
    }
    else
      printUnindented(R, op);
  }
  // Must balance the increment above; an early return between the two would shift all later
  // output.
  nestingLevel--;
}

// Writes one system on a single line, built from several calls; only the last one ends the line.
// Formulations are shown by name, origin systems by number.
static void printSystem(const ResolutionSystem *s)
{
  Msg_Raw("      { Name %s; Type %s; ", s->Name ? s->Name : "?", Kw_NameOfCode(Kw_SystemTypes, s->Type));
  Msg_Raw("NameOfFormulation {");
  for(int k = 0; k < List_Count(s->Formulations); k++)
    Msg_Raw(" %s", formulationName(*(int *)List_ElementPtr(s->Formulations, k)));
  Msg_Raw(" }; ");
  if(s->MeshName) Msg_Raw("NameOfMesh %s; ", s->MeshName);
  // The test is for the list itself, not its length: an existing but empty list still prints
  // "OriginSystem { } ;".
  if(s->OriginSystems) {
    Msg_Raw("OriginSystem {");
    for(int k = 0; k < List_Count(s->OriginSystems); k++) {
      // The comma goes before each entry except the first, so systems 1 and 4 print as "{ 1, 4 }
      // ;".
      if(k) Msg_Raw(",");
      Msg_Raw(" %d", *(int *)List_ElementPtr(s->OriginSystems, k));
    }
    Msg_Raw(" } ;");
  }
  // Frequencies are printed for this type code alone, and then even when there are none, which
  // gives empty braces.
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

// Reads Problem_S directly, so it has to run after the problem is read and before Problem_Free.
// With no resolutions it still prints the header with a count of 0 and the closing brace.
void Print_Resolution()
{
  GrowList *list = Problem_S.Resolution;
  Msg_Raw("Resolution {  /* nbr = %d */\n", List_Count(list));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(list); i++) {
    Resolution *r = (Resolution *)List_ElementPtr(list, i);
    // The number shown is the row's index in the list, counted from 0.
    Msg_Raw(" /* Num : %d */\n", i);
    Msg_Raw("  { Name %s\n", r->Name ? r->Name : "?");
    Msg_Raw("    System {\n");
    for(int k = 0; k < List_Count(r->Systems); k++)
      printSystem((ResolutionSystem *)List_ElementPtr(r->Systems, k));
    Msg_Raw("    }\n");
    Msg_Raw("    Operation {\n");
    // The resolution goes along with its operations because their system indices refer to its own
    // Systems list.
    Print_Operation(r, r->Operations);
    Msg_Raw("    }\n");
    Msg_Raw("  }\n");
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}

// Legacy/OperationControl.cpp: the control operations of the interpreter: Evaluate, SetTime,
// SetFrequency, If, Break, Print and its binary form, SystemCommand, PostOperation, GmshRead,
// GmshClearAll, SetCommSelf, SetCommWorld, Barrier, SetCurrentSystem and Perturbation.
// Reads:   the operation payloads, RunOpt (problem directory and name).
// Writes:  Current.Time (SetTime), Operation_State.Break, the system's frequencies, files.
// Errors:  "Invalid SetFrequency for real system '%s'", "Unable to open file '%s'"; warnings
//          "Unknown PostOperation '%s'", "Wrong number of Dof to Print (%d is out of [0,%d])",
//          "Print of Dof out of TimeStep range [0,%d]".
#include "OperationInterpreter.h"
#include "ResolutionDriver.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "common/GmshBridge.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OsServices.h"
#include "common/RunOptions.h"
#include "language/ProblemStructure.h"

#include <gmsh.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Codes the parser writes without a name of their own.
enum { OPERATION_PERTURBATION = 9, OPERATION_SETCURRENTSYSTEM = 70 };

// Evaluates the expression with no element, at the origin (0, 0, 0), and hands back only the first
// component, Val[0]. Other components of a vector, tensor or complex result are dropped. Evaluate
// calls it for the side effects and ignores the number.
static double expressionValue(int Index)
{
  // The value is zeroed first, so an evaluation that writes nothing would still yield 0 instead of
  // stack garbage.
  Value v;
  Cal_ZeroScalar(&v);
  Cal_ExpressionAtPointByIndex(Index, nullptr, 0., 0., 0., &v);
  return v.Val[0];
}

// A file name of an operation: unchanged when absolute, else in the problem directory.
static std::string problemPath(const char *Name)
{
  // A leading slash or backslash marks an absolute name. Otherwise the directory is joined with no
  // separator added, so it must end with its own: "/work/" and "out.txt" give "/work/out.txt". A
  // null directory leaves the name relative to the working directory.
  if(Name[0] == '/' || Name[0] == '\\') return Name;
  return std::string(RunOpt.problemDirectory ? RunOpt.problemDirectory : "") + Name;
}

// Replaces the frequencies of a complex system by the single value of the expression, first in the
// resolution's system and then in its DofData when there is one. An index outside the resolution's
// systems is ignored without a message.
static void setFrequency(Resolution *Res, Operation *Op, DofData *DofDataBase)
{
  if(Op->DefineSystemIndex < 0 || Op->DefineSystemIndex >= List_Count(Res->Systems)) return;
  ResolutionSystem *S = (ResolutionSystem *)List_ElementPtr(Res->Systems, Op->DefineSystemIndex);
  if(S->Type != 2) {
    Msg_Error("Invalid SetFrequency for real system '%s'", S->Name);
    return;
  }
  // DofDataBase may be null. The new frequency is then kept on the system only and the pulsations
  // are left alone.
  DofData *D = DofDataBase ? DofDataBase + Op->DefineSystemIndex : nullptr;
  double f = expressionValue(Op->Case.Expression.ExpressionIndex);
  if(!S->Frequencies) S->Frequencies = List_Create(1, 1, sizeof(double));
  // The list is emptied and not appended to, so after any number of SetFrequency operations it
  // holds exactly one frequency.
  List_Clear(S->Frequencies);
  List_Add(S->Frequencies, &f);
  if(!D) return;
  if(!D->Pulsation) D->Pulsation = List_Create(1, 2, sizeof(double));
  // The old pulsations go before Init_SystemHarmonics runs, and S->Frequencies already holds the
  // new value by then. Keep this order, or the harmonics would be set up from stale data.
  List_Clear(D->Pulsation);
  Init_SystemHarmonics(S, D);
}

// Print form (b): Dof entries of the solutions of the operation's system.
static void printDofs(FILE *f, Operation *Op, DofData *D, int Binary)
{
  // Both lists belong to the operation and are only read here. The step list may be null, which
  // means the current solution.
  GrowList *numbers = Op->Case.Print.DofNumber, *steps = Op->Case.Print.TimeStep;
  for(int i = 0; i < List_Count(numbers); i++) {
    int n;
    List_Read(numbers, i, &n);
    // Dof numbers count from 0, so with NbrDof 10 the accepted range is 0 to 9. A wrong number
    // costs a warning and is skipped; the remaining ones are still printed.
    if(n < 0 || n > D->NbrDof - 1) {
      Msg_Warning("Wrong number of Dof to Print (%d is out of [0,%d])", n, D->NbrDof - 1);
      continue;
    }
    // Without a step list the inner loop runs once, on CurrentSolution. With one, each entry is a
    // position in D->Solutions, not a time value.
    int nSteps = steps ? List_Count(steps) : 1;
    for(int j = 0; j < nSteps; j++) {
      Solution *s = D->CurrentSolution;
      if(steps) {
        int t;
        List_Read(steps, j, &t);
        int nSol = List_Count(D->Solutions);
        if(t < 0 || t > nSol - 1) {
          Msg_Warning("Print of Dof out of TimeStep range [0,%d]", nSol - 1);
          continue;
        }
        s = (Solution *)List_ElementPtr(D->Solutions, t);
      }
      // A missing solution, or one whose values do not exist, is passed over silently, so a line
      // can hold fewer values than Dofs times steps.
      if(!s || !s->SolutionExist) continue;
      LinAlg_Scalar v;
      LinAlg_GetScalarInVector(&v, &s->x, n);
      if(Binary) WriteScalar(f, &v);
      else {
        LinAlg_PrintScalar(f, &v);
        fprintf(f, " ");
      }
    }
  }
  fprintf(f, "\n");
}

// Print form (c): the matrix and right-hand side as Matlab files.
static void printSystem(Operation *Op, ResolutionSystem *S, DofData *D, int Binary)
{
  // Flag_Init[0] tells that the matrix and right-hand side have been set up. Without it there is
  // nothing to write, which is a warning and does not stop the run.
  if(!D->Flag_Init[0]) {
    Msg_Warning("No system to Print for System '%s'", S->Name);
    return;
  }
  const char *name = Op->Case.Print.FileOut ? Op->Case.Print.FileOut : S->Name;
  if(Binary) {
    WriteMatrix(nullptr, &D->A);
    return;
  }
  std::string dir = RunOpt.problemDirectory ? RunOpt.problemDirectory : "";
  // For a system "Sys" with no FileOut and directory "/work/", the files are /work/file_mat_Sys.m
  // and /work/file_vec_Sys.m, and the Matlab variables are mat_Sys and vec_Sys.
  std::string mat = dir + "file_mat_" + name + ".m", vec = dir + "file_vec_" + name + ".m";
  LinAlg_PrintMatrix(nullptr, &D->A, 1, mat.c_str(), (std::string("mat_") + name).c_str());
  LinAlg_PrintVector(nullptr, &D->b, 1, vec.c_str(), (std::string("vec_") + name).c_str());
}

// Picks one of three forms, in this order: the expression list if there is one, else the listed
// Dofs, else the system matrix and vector. The last two need a valid system index and a DofData
// base; otherwise nothing is printed.
static void print(Resolution *Res, Operation *Op, DofData *DofDataBase, int Binary)
{
  FILE *f = stdout;
  if(Op->Case.Print.FileOut) {
    std::string path = problemPath(Op->Case.Print.FileOut);
    Msg_Info("Print -> '%s'", path.c_str());
    // Append mode lets a Print inside a loop add to the file at each pass, and also keeps what an
    // earlier run left there.
    f = fopen(path.c_str(), "a+b");
    if(!f) {
      Msg_Error("Unable to open file '%s'", path.c_str());
      return;
    }
  }
  else
    Msg_Info("Print");
  if(Op->Case.Print.Expressions) {
    for(int i = 0; i < List_Count(Op->Case.Print.Expressions); i++) {
      int k;
      List_Read(Op->Case.Print.Expressions, i, &k);
      Value v;
      Cal_ZeroScalar(&v);
      Cal_ExpressionAtPointByIndex(k, nullptr, 0., 0., 0., &v);
      // Format_Printf hands over a text that must be released here; it may be null, in which case
      // nothing is printed for that expression.
      char *text = Format_Printf(&v);
      if(text) fprintf(f, "%s ", text);
      Free(text);
    }
    fprintf(f, "\n");
  }
  else if(Op->DefineSystemIndex >= 0 && Op->DefineSystemIndex < List_Count(Res->Systems) &&
          DofDataBase) {
    ResolutionSystem *S = (ResolutionSystem *)List_ElementPtr(Res->Systems, Op->DefineSystemIndex);
    DofData *D = DofDataBase + Op->DefineSystemIndex;
    if(Op->Case.Print.DofNumber) printDofs(f, Op, D, Binary);
    else printSystem(Op, S, D, Binary);
  }
  // The flush makes text on stdout visible at once. Only a file opened above is closed, since
  // stdout stays in use by the rest of the program.
  fflush(f);
  if(f != stdout) fclose(f);
}

// Runs the named PostOperations one after another, then puts back the evaluation state, so the
// operations that follow see the time, step and element they had before.
static void postOperation(Resolution *Res, Operation *Op, DofData *DofDataBase,
                          GeoData *GeoDataBase)
{
  Msg_Info("PostOperation");
  Element *element = Current.Element;
  double time = Current.Time, timeImag = Current.TimeImag, step = Current.TimeStep;
  GrowList *names = Op->Case.PostOperation.PostOperations;
  // The error count is tested before each name, so an error raised by one PostOperation prevents
  // the next ones from running.
  for(int i = 0; i < List_Count(names) && !Msg.errorCount; i++) {
    const char *name = *(char **)List_ElementPtr(names, i);
    int k = List_FindIndexLinear(Problem_S.PostOperation, name, Cmp_PostOperationName);
    if(k < 0) {
      Msg_Warning("Unknown PostOperation '%s'", name);
      continue;
    }
    PostOperation *PO = (PostOperation *)List_ElementPtr(Problem_S.PostOperation, k);
    // A PostOperation tied to no PostProcessing has a negative index and is skipped without a
    // message.
    if(PO->PostProcessingIndex < 0) continue;
    PostProcessing *PP = (PostProcessing *)List_ElementPtr(Problem_S.PostProcessing,
                                                           PO->PostProcessingIndex);
    // The address of system 0 is passed as the base of the whole system array, in the same way as
    // DofDataBase.
    Run_PostOperation(DofDataBase, (ResolutionSystem *)List_ElementPtr(Res->Systems, 0),
                      GeoDataBase, Res, PP, PO);
  }
  Current.Time = time;
  Current.TimeImag = timeImag;
  Current.TimeStep = step;
  // The current solution is not restored to its saved value: each system is set to its last stored
  // solution. A system with no solutions keeps its pointer as it is.
  for(int i = 0; i < Current.NbrSystems; i++) {
    DofData *D = Current.DofDataArray + i;
    int n = List_Count(D->Solutions);
    if(n) D->CurrentSolution = (Solution *)List_ElementPtr(D->Solutions, n - 1);
  }
  Current.Element = element;
}

static void gmshRead(const char *File)
{
  if(Os_CheckRegularFile(File)) return;  // a device or a directory would hang or pass silently
  Gmsh_Call([&] { gmsh::merge(File); });
}

static void gmshClearAll()
{
  // The tags are collected before the first removal, so the loop walks a private list and not the
  // set of views it is shrinking.
  std::vector<int> tags;
  Gmsh_Call([&] { gmsh::view::getTags(tags); });
  for(int tag : tags) Gmsh_Call([&] { gmsh::view::remove(tag); });
}

// A test that is not a number counts as true.
static int testIsTrue(double v) { return std::isnan(v) || v != 0.; }

// The result 1 means that the code was recognised, even when its handler gave up after an error.
// With 0, runOne offers the operation to the next dispatcher.
int Operation_Control(Resolution *Res, Operation *Op, DofData *DofDataBase,
                      GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2)
{
  ResolutionSystem *S;
  DofData *D;
  switch(Op->Type) {
  case OPERATION_EVALUATE: expressionValue(Op->Case.Expression.ExpressionIndex); return 1;
  // Only Current.Time moves; the time step number and the stored solutions are untouched.
  case OPERATION_SETTIME: Current.Time = expressionValue(Op->Case.Expression.ExpressionIndex); return 1;
  case OPERATION_SETFREQUENCY: setFrequency(Res, Op, DofDataBase); return 1;
  // The chosen branch runs as a list of its own with a fresh "again" flag, so a SolveAgain inside
  // it does not affect Solve operations after the test. A false test with no second branch does
  // nothing.
  case OPERATION_TEST:
    Msg_Info("Test");
    if(testIsTrue(expressionValue(Op->Case.Test.ExpressionIndex)))
      Run_OperationList(Res, Op->Case.Test.Operation_True, DofDataBase, GeoDataBase, nullptr, nullptr);
    else if(Op->Case.Test.Operation_False)
      Run_OperationList(Res, Op->Case.Test.Operation_False, DofDataBase, GeoDataBase, nullptr, nullptr);
    return 1;
  // Only the flag is raised. Run_OperationList does not look at it, so later operations of the
  // same list still run until the enclosing loop tests it.
  case OPERATION_BREAK: Operation_State.Break = 1; return 1;
  case OPERATION_PRINT: print(Res, Op, DofDataBase, 0); return 1;
  case OPERATION_WRITE: print(Res, Op, DofDataBase, 1); return 1;
  case OPERATION_SYSTEMCOMMAND:
    Os_RunCommand(Op->Case.Text.String);
    return 1;
  case OPERATION_POSTOPERATION: postOperation(Res, Op, DofDataBase, GeoDataBase); return 1;
  // Setting Rank to -1 changes the stored operation itself: on a later pass over the list it is no
  // longer filtered by process.
  case OPERATION_GMSHREAD: gmshRead(Op->Case.Text.String); Op->Rank = -1; return 1;
  case OPERATION_GMSHCLEARALL: gmshClearAll(); Op->Rank = -1; return 1;
  case OPERATION_SETCOMMSELF: LinAlg_CommunicatorToSelf(); return 1;
  case OPERATION_SETCOMMWORLD: LinAlg_CommunicatorToWorld(); return 1;
  case OPERATION_BARRIER:
    Msg_Info("Barrier: waiting");
    Msg_Info("Barrier: let's continue");
    return 1;
  // The selection is the whole effect: it leaves this system, its DofData, mesh and harmonics in
  // Current for the operations that follow.
  case OPERATION_SETCURRENTSYSTEM:
    Select_SystemOfOperation("SetCurrentSystem", Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2);
    return 1;
  case OPERATION_PERTURBATION:
    if(!Select_SystemOfOperation("Perturbation", Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2))
      Msg_Cpu("%s", "");
    return 1;
  default: return 0;
  }
}

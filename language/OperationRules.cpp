// language/OperationRules.cpp: the operation lists of a resolution: the stack of open lists,
// each with its working record, and the operations that hold no nested list.
// State:  one frame per open operation list (the list and its working record); the nested lists
//         already closed and waiting for the operation that encloses them. Each operation starts
//         from a zeroed payload; the working record keeps Rank and the system of the previous
//         operation of the same list.
// Errors: "Unknown System: %s", "Unknown Group: %s", "Unknown type of Operation: %s", "Unknown
//         type of Constraint: %s", each with file and line (Parser_ErrorFormat).
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstring>
#include <vector>

struct OperationFrame {
  GrowList *List;
  Operation Working;
};

// Never destroyed: an error exit in the middle of a list leaves them reachable.
static std::vector<OperationFrame> &frames = *new std::vector<OperationFrame>;
static std::vector<GrowList *> &closed = *new std::vector<GrowList *>;

static void freeNames(GrowList *names)
{
  for(int k = 0; k < List_Count(names); k++) Free(*(char **)List_ElementPtr(names, k));
  List_Delete(names);
}

static void freeList(GrowList *l) { List_Delete(l); }

// What the payload of one operation owns, by its code.
static void freePayload(Operation *op)
{
  switch(op->Type) {
  case OPERATION_GENERATEONLY:
  case OPERATION_GENERATEONLYJAC: freeList(op->Case.GenerateOnly.MatrixIndices); break;
  case OPERATION_FOURIERTRANSFORM: freeList(op->Case.FourierTransform.Frequency); break;
  case OPERATION_FOURIERTRANSFORMJ:  // the accumulation a run left in the payload
    freeList(op->Case.FourierTransformJ.Scratch[0]);
    freeList(op->Case.FourierTransformJ.Scratch[1]);
    break;
  case OPERATION_LANCZOS: freeList(op->Case.Lanczos.Save); break;
  case OPERATION_PRINT:
  case OPERATION_WRITE:
    freeList(op->Case.Print.DofNumber);
    freeList(op->Case.Print.TimeStep);
    freeList(op->Case.Print.Expressions);
    Free(op->Case.Print.FileOut);
    break;
  case OPERATION_POSTOPERATION: freeNames(op->Case.PostOperation.PostOperations); break;
  case OPERATION_SYSTEMCOMMAND:
  case OPERATION_GMSHREAD: Free(op->Case.Text.String); break;
  case OPERATION_SOLVEJAC_ADAPTRELAX: freeList(op->Case.SolveJac_AdaptRelax.Factors); break;
  case OPERATION_SAVESOLUTIONEXTENDEDMH: Free(op->Case.SaveSolutionExtendedMH.ResFile); break;
  case OPERATION_SAVESOLUTIONMHTOTIME:
    freeList(op->Case.SaveSolutionMHtoTime.Time);
    Free(op->Case.SaveSolutionMHtoTime.ResFile);
    break;
  case OPERATION_SAVEMESH: Free(op->Case.SaveMesh.FileName); break;
  case OPERATION_DEFORMMESH:
    Free(op->Case.DeformMesh.Quantity);
    Free(op->Case.DeformMesh.MeshFile);
    break;
  case OPERATION_TENSORPRODUCTSOLVE: {
    GrowList *lists = op->Case.TensorProductSolve.ValueLists;
    for(int k = 0; k < List_Count(lists); k++) List_Delete(*(GrowList **)List_ElementPtr(lists, k));
    freeList(lists);
    freeList(op->Case.TensorProductSolve.Systems);
    freeList(op->Case.TensorProductSolve.Systems2);
    freeList(op->Case.TensorProductSolve.Values);
    break;
  }
  default: OpItem_FreeLoopPayload(op); break;
  }
  std::memset(&op->Case, 0, sizeof op->Case);
}

void OpItem_FreeList(GrowList *Operations)
{
  for(int k = 0; k < List_Count(Operations); k++) freePayload((Operation *)List_ElementPtr(Operations, k));
  List_Delete(Operations);
}

// Lists an interrupted read left open or unclaimed.
void Parser_ResetRules_Operations()
{
  for(OperationFrame &f : frames) {
    OpItem_FreeList(f.List);
    freePayload(&f.Working);
  }
  frames.clear();
  for(GrowList *l : closed) OpItem_FreeList(l);
  closed.clear();
}

void OpItem_ListBegin()
{
  OperationFrame f;
  f.List = List_Create(6, 6, sizeof(Operation));
  std::memset(&f.Working, 0, sizeof f.Working);
  f.Working.DefineSystemIndex = f.Working.Rank = -1;
  frames.push_back(f);
}

GrowList *OpItem_ListEnd()
{
  if(frames.empty()) return nullptr;
  GrowList *l = frames.back().List;
  freePayload(&frames.back().Working);
  frames.pop_back();
  return l;
}

void OpItem_ListClose() { closed.push_back(OpItem_ListEnd()); }

GrowList *OpItem_TakeClosed()
{
  if(closed.empty()) return nullptr;
  GrowList *l = closed.back();
  closed.pop_back();
  return l;
}

Operation *OpItem_Working()
{
  // Each rule runs inside an open list; the empty case only guards a broken grammar.
  static Operation scratch;
  if(frames.empty()) {
    std::memset(&scratch, 0, sizeof scratch);
    return &scratch;
  }
  return &frames.back().Working;
}

// The payload is zeroed, not carried over from the previous operation; Rank and the system stay.
void OpItem_Start(int Type)
{
  Operation *w = OpItem_Working();
  freePayload(w);
  w->Type = Type;
}

// The list takes the payload; the working record keeps Type, system and Rank only.
void OpItem_Append()
{
  if(frames.empty()) return;
  Operation *w = &frames.back().Working;
  if(w->Type != 0) List_Add(frames.back().List, w);
  std::memset(&w->Case, 0, sizeof w->Case);
}

int OpItem_SystemIndex(char *Name)
{
  int i = List_FindIndexLinear(Resolution_CurrentSystems(), Name, Cmp_SystemName);
  if(i < 0) Parser_ErrorFormat("Unknown System: %s", Name);
  Free(Name);
  return i;
}

int OpItem_GroupIndex(char *Name)
{
  int i = List_FindIndexLinear(Problem_S.Group, Name, Cmp_GroupName);
  if(i < 0) Parser_ErrorFormat("Unknown Group: %s", Name);
  Free(Name);
  return i;
}

// A number list as a list of int, each truncated; the numbers are freed.
static GrowList *intList(GrowList *numbers)
{
  GrowList *l = List_Create(List_Count(numbers) + 1, 5, sizeof(int));
  for(int k = 0; k < List_Count(numbers); k++) {
    int n = Parser_ToInt(*(double *)List_ElementPtr(numbers, k));
    List_Add(l, &n);
  }
  List_Delete(numbers);
  return l;
}

// --- generic and system operations ----------------------------------------------------------
void OpItem_Generic(char *opname, char *system, int hasRank, double rank)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_SystemOperations, opname, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_SystemOperations);
    Parser_ErrorFormat("Unknown type of Operation: %s", opname);
    Free(opname);
    Free(system);
    return;
  }
  Free(opname);
  int index = OpItem_SystemIndex(system);
  OpItem_Start(code);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  if(hasRank && rank >= 0) w->Rank = Parser_ToInt(rank);
  if(code == OPERATION_GENERATE || code == OPERATION_GENERATEJAC ||
     code == OPERATION_GENERATESEPARATE || code == OPERATION_GENERATERHS)
    w->Case.Generate.GroupIndex = -1;
  OpItem_Append();
}

// SetCommSelf, SetCommWorld and Barrier: no system, Rank reset.
void OpItem_Communicator(int type)
{
  OpItem_Start(type);
  OpItem_Working()->Rank = -1;
  OpItem_Append();
}

// Operations that carry nothing (GmshClearAll) or only their system (AddOppositeFullSolution).
void OpItem_Plain(int type, char *system)
{
  int index = system ? OpItem_SystemIndex(system) : -1;
  OpItem_Start(type);
  if(system) OpItem_Working()->DefineSystemIndex = index;
  OpItem_Append();
}

// SetTime, Evaluate (no system), SetFrequency and Update (on a system): one expression.
void OpItem_Expression(int type, char *system, int expression)
{
  int index = system ? OpItem_SystemIndex(system) : -1;
  OpItem_Start(type);
  Operation *w = OpItem_Working();
  if(system) w->DefineSystemIndex = index;
  w->Case.Expression.ExpressionIndex = expression;
  OpItem_Append();
}

// UpdateConstraint [ system ] or [ system, group, constraint type ].
void OpItem_UpdateConstraint(char *system, int hasGroup, int group, char *type)
{
  int index = OpItem_SystemIndex(system);
  int groupIndex = -1, code = 1;
  if(hasGroup) {
    groupIndex = Group_Number(group, "OP_UpdateCst");
    int notFound;
    code = Kw_CodeOfName(Kw_ConstraintTypes, type, &notFound);
    if(notFound) {
      Kw_PrintChoices(Kw_ConstraintTypes);
      Parser_ErrorFormat("Unknown type of Constraint: %s", type);
    }
    Free(type);
  }
  OpItem_Start(OPERATION_UPDATECONSTRAINT);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.UpdateConstraint.GroupIndex = groupIndex;
  w->Case.UpdateConstraint.Type = code;
  OpItem_Append();
}

void OpItem_GenerateOnly(int type, char *system, GrowList *numbers)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(type);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.GenerateOnly.MatrixIndices = intList(numbers);
  OpItem_Append();
}

// GenerateGroup, GenerateJacGroup, GenerateRHSGroup: a named group; a rank >= 0 sets Rank.
void OpItem_GenerateGroup(int type, char *system, char *group, int hasRank, double rank)
{
  int index = OpItem_SystemIndex(system);
  int groupIndex = OpItem_GroupIndex(group);
  OpItem_Start(type);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.Generate.GroupIndex = groupIndex;
  if(hasRank && rank >= 0) w->Rank = Parser_ToInt(rank);
  OpItem_Append();
}

// The two forms of FourierTransform leave DefineSystemIndex as it was.
void OpItem_FourierTransform(char *system1, char *system2, GrowList *frequencies)
{
  int i1 = OpItem_SystemIndex(system1), i2 = OpItem_SystemIndex(system2);
  OpItem_Start(OPERATION_FOURIERTRANSFORM);
  Operation *w = OpItem_Working();
  w->Case.FourierTransform.Frequency = frequencies;
  w->Case.FourierTransform.SystemIndex[0] = i1;
  w->Case.FourierTransform.SystemIndex[1] = i2;
  OpItem_Append();
}

void OpItem_FourierTransformJ(char *system1, char *system2, double period)
{
  int i1 = OpItem_SystemIndex(system1), i2 = OpItem_SystemIndex(system2);
  OpItem_Start(OPERATION_FOURIERTRANSFORMJ);
  Operation *w = OpItem_Working();
  w->Case.FourierTransformJ.SystemIndex[0] = i1;
  w->Case.FourierTransformJ.SystemIndex[1] = i2;
  w->Case.FourierTransformJ.Period = period;
  OpItem_Append();
}

void OpItem_Lanczos(char *system, double size, GrowList *save, double shift)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(OPERATION_LANCZOS);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.Lanczos.Size = Parser_ToInt(size);
  w->Case.Lanczos.Save = intList(save);
  w->Case.Lanczos.Shift = shift;
  OpItem_Append();
}

void OpItem_EigenSolve(int type, char *system, double n, double shiftRe, double shiftIm)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(type);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.EigenSolve.NumEigenvalues = Parser_ToInt(n);
  w->Case.EigenSolve.Shift_r = shiftRe;
  w->Case.EigenSolve.Shift_i = shiftIm;
  OpItem_Append();
}

void OpItem_SelectCorrection(char *system, double flag)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(OPERATION_SELECTCORRECTION);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.SelectCorrection.Flag = Parser_ToInt(flag);
  OpItem_Append();
}

// AddCorrection, MultiplySolution and Add_MH_Moving: one double on a system.
void OpItem_Factor(int type, char *system, double value)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(type);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  if(type == OPERATION_ADD_MH_MOVING)
    w->Case.Add_MH_Moving.Period = value;
  else
    w->Case.AddCorrection.Alpha = value;
  OpItem_Append();
}

// --- Print and Write ---------------------------------------------------------------------------
void OpItem_PrintBegin(int type)
{
  OpItem_Start(type);
  OpItem_Working()->DefineSystemIndex = -1;
}

void OpItem_PrintSystem(char *system) { OpItem_Working()->DefineSystemIndex = OpItem_SystemIndex(system); }

void OpItem_PrintExpressions(GrowList *expressions)
{
  Operation *w = OpItem_Working();
  List_Delete(w->Case.Print.Expressions);
  w->Case.Print.Expressions = expressions ? expressions : List_Create(1, 5, sizeof(int));
}

void OpItem_PrintFile(char *file)
{
  Operation *w = OpItem_Working();
  Free(w->Case.Print.FileOut);
  w->Case.Print.FileOut = file;
}

void OpItem_PrintNumbers(int timeSteps, GrowList *numbers)
{
  Operation *w = OpItem_Working();
  GrowList **slot = timeSteps ? &w->Case.Print.TimeStep : &w->Case.Print.DofNumber;
  List_Delete(*slot);
  *slot = intList(numbers);
}

// --- other operations with forms of their own ------------------------------------------------
void OpItem_ChangeOfCoordinates(int group, int expression, int hasMore, double num, int expression2)
{
  int groupIndex = Group_Number(group, "OP_ChgCoord");
  OpItem_Start(OPERATION_CHANGEOFCOORDINATES);
  Operation *w = OpItem_Working();
  w->Case.ChangeOfCoordinates.GroupIndex = groupIndex;
  w->Case.ChangeOfCoordinates.ExpressionIndex = expression;
  w->Case.ChangeOfCoordinates.Num = hasMore ? Parser_ToInt(num) : 0;
  w->Case.ChangeOfCoordinates.ExpressionIndex2 = hasMore ? expression2 : -1;
  OpItem_Append();
}

// The post-operation is resolved by name when the operation runs.
void OpItem_PostOperation(char *name, int hasRank, double rank)
{
  OpItem_Start(OPERATION_POSTOPERATION);
  Operation *w = OpItem_Working();
  w->Case.PostOperation.PostOperations = List_Create(1, 1, sizeof(char *));
  List_Add(w->Case.PostOperation.PostOperations, &name);
  if(hasRank && rank >= 0) w->Rank = Parser_ToInt(rank);
  OpItem_Append();
}

// SystemCommand keeps its text verbatim (nothing runs while reading); GmshRead's file name is
// taken relative to the problem file.
void OpItem_Text(int type, char *text)
{
  OpItem_Start(type);
  if(type == OPERATION_GMSHREAD) {
    char *path = Fix_RelativePath(text);
    Free(text);
    text = path;
  }
  OpItem_Working()->Case.Text.String = text;
  OpItem_Append();
}

void OpItem_AdaptRelax(char *system, GrowList *factors, double checkFirst)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(OPERATION_SOLVEJAC_ADAPTRELAX);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.SolveJac_AdaptRelax.CheckFirst = Parser_ToInt(checkFirst);
  w->Case.SolveJac_AdaptRelax.Factors = factors;
  OpItem_Append();
}

void OpItem_SaveWithEntityNum(char *system, int hasGroup, int group, int hasFlag, double flag)
{
  int index = OpItem_SystemIndex(system);
  int groupIndex = hasGroup ? Group_Number(group, "OP_SaveSolutionWithEntityNum") : -1;
  OpItem_Start(OPERATION_SAVESOLUTIONWITHENTITYNUM);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.SaveSolutionWithEntityNum.GroupIndex = groupIndex;
  w->Case.SaveSolutionWithEntityNum.SaveFixed = hasFlag && flag >= 1 ? 1 : 0;
  OpItem_Append();
}

void OpItem_SaveExtendedMH(char *system, double n, char *file)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(OPERATION_SAVESOLUTIONEXTENDEDMH);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.SaveSolutionExtendedMH.NbrFreq = Parser_ToInt(n);
  w->Case.SaveSolutionExtendedMH.ResFile = file;
  OpItem_Append();
}

void OpItem_SaveMHtoTime(char *system, GrowList *times, char *file)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(OPERATION_SAVESOLUTIONMHTOTIME);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.SaveSolutionMHtoTime.Time = times;
  w->Case.SaveSolutionMHtoTime.ResFile = file;
  OpItem_Append();
}

// InitMovingBand2D and MeshMovingBand2D: a named group.
void OpItem_MovingBand(int type, char *group)
{
  int groupIndex = OpItem_GroupIndex(group);
  OpItem_Start(type);
  OpItem_Working()->Case.MovingBand2D.GroupIndex = groupIndex;
  OpItem_Append();
}

void OpItem_SaveMesh(char *system, int group, char *file, int expression)
{
  int index = OpItem_SystemIndex(system);
  int groupIndex = Group_Number(group, "OP_SaveMesh");
  OpItem_Start(OPERATION_SAVEMESH);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.SaveMesh.GroupIndex = groupIndex;
  w->Case.SaveMesh.FileName = file;
  w->Case.SaveMesh.ExpressionIndex = expression;
  OpItem_Append();
}

void OpItem_DeformMesh(char *system, char *quantity, char *mesh, double factor)
{
  int index = OpItem_SystemIndex(system);
  OpItem_Start(OPERATION_DEFORMMESH);
  Operation *w = OpItem_Working();
  w->DefineSystemIndex = index;
  w->Case.DeformMesh.Quantity = quantity;
  w->Case.DeformMesh.MeshFile = mesh;
  w->Case.DeformMesh.GeoDataIndex = -1;
  w->Case.DeformMesh.Factor = factor;
  OpItem_Append();
}

static GrowList *systemIndices(GrowList *names)
{
  GrowList *l = List_Create(List_Count(names) + 1, 5, sizeof(int));
  for(int k = 0; k < List_Count(names); k++) {
    int i = OpItem_SystemIndex(*(char **)List_ElementPtr(names, k));
    List_Add(l, &i);
  }
  List_Delete(names);  // the names were freed by the lookups
  return l;
}

void OpItem_TensorProductSolve(GrowList *names1, GrowList *names2, GrowList *values, GrowList *lists)
{
  GrowList *s1 = systemIndices(names1), *s2 = systemIndices(names2);
  OpItem_Start(OPERATION_TENSORPRODUCTSOLVE);
  Operation *w = OpItem_Working();
  w->Case.TensorProductSolve.Systems = s1;
  w->Case.TensorProductSolve.Systems2 = s2;
  w->Case.TensorProductSolve.Values = values;
  w->Case.TensorProductSolve.ValueLists = lists;
  OpItem_Append();
}

// A list of number lists (each a list of double), for TensorProductSolve.
GrowList *OpItem_AddNumberList(GrowList *lists, GrowList *numbers)
{
  if(!lists) lists = List_Create(5, 5, sizeof(GrowList *));
  List_Add(lists, &numbers);
  return lists;
}

// Frees a list built by OpItem_AddNumberList (the grammar's destructor path).
void OpItem_FreeNumberLists(GrowList *lists)
{
  for(int k = 0; k < List_Count(lists); k++) List_Delete(*(GrowList **)List_ElementPtr(lists, k));
  List_Delete(lists);
}

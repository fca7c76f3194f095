// Legacy/OperationEigenMesh.cpp: the interpreter's eigen-solve, mesh, moving-band and
// iterative-linear-solver operations: system selection and checks, then the module that
// does the work.
// Reads:   the operation rows and the resolution's systems.
// Writes:  through the modules called (solutions, mesh).
// Errors:  EigenSolve requires system defined with "Type Complex".
#include "EigenSolve.h"
#include "MeshOperations.h"
#include "MovingBand2D.h"
#include "IterativeLinearSolver.h"
#include "OperationInterpreter.h"

#include "assembly/DofData.h"
#include "common/Message.h"
#include "Legacy/ResolutionDriver.h"
#include "language/ProblemStructure.h"

static void eigenSolve(Operation *Op, Resolution *Res, DofData *DofDataBase, GeoData *GeoDataBase,
                       Resolution *Res2)
{
  ResolutionSystem *S;
  DofData *D;
  const char *name = Op->Type == OPERATION_EIGENSOLVEJAC ? "EigenSolveJac" : "EigenSolve";
  if(Select_SystemOfOperation(name, Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2)) return;
  if(S->Type != 2) {  // Kw_SystemTypes: 2 complex
    Msg_Error("EigenSolve requires system defined with \"Type Complex\"");
    return;
  }
  Operation_EigenSolve(D, Op->Case.EigenSolve.NumEigenvalues, Op->Case.EigenSolve.Shift_r,
                       Op->Case.EigenSolve.Shift_i);
  Msg_Cpu("%s", "");
}

static void deformeMesh(Operation *Op, Resolution *Res, DofData *DofDataBase,
                        GeoData *GeoDataBase, Resolution *Res2)
{
  ResolutionSystem *S;
  DofData *D;
  if(Select_SystemOfOperation("DeformeMesh", Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2))
    return;
  if(Operation_FindMeshOfDeformeMesh(Op, S->Name, GeoDataBase, List_Count(Resolution_GeoDataList)))
    return;
  Operation_DeformeMesh(S, Op, D, GeoDataBase);
}

static void saveMesh(Operation *Op, Resolution *Res, DofData *DofDataBase, GeoData *GeoDataBase,
                     Resolution *Res2)
{
  ResolutionSystem *S;
  DofData *D;
  if(Select_SystemOfOperation("SaveMesh", Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2)) return;
  Operation_SaveMesh(Op);
}

// The moving-band group of the operation, or null after the error.
static Group *movingBandGroup(Operation *Op)
{
  int g = Op->Case.MovingBand2D.GroupIndex;
  Group *G = g >= 0 && g < List_Count(Problem_S.Group) ? (Group *)List_ElementPtr(Problem_S.Group, g)
                                                        : nullptr;
  if(!G || G->Type != GROUP_MOVINGBAND2D || !G->MovingBand2D) {
    Msg_Error("Group '%s' is not a MovingBand2D group", G ? G->Name : "?");
    return nullptr;
  }
  return G;
}

int Operation_EigenAndMesh(Resolution *Res, Operation *Op, DofData *DofDataBase,
                           GeoData *GeoDataBase, Resolution *Res2)
{
  switch(Op->Type) {
  case OPERATION_EIGENSOLVE: case OPERATION_EIGENSOLVEJAC:
    eigenSolve(Op, Res, DofDataBase, GeoDataBase, Res2); return 1;
  case OPERATION_CHANGEOFCOORDINATES: Operation_ChangeOfCoordinates(Op); return 1;
  case OPERATION_DEFORMMESH: deformeMesh(Op, Res, DofDataBase, GeoDataBase, Res2); return 1;
  case OPERATION_INITMOVINGBAND2D:
    if(Group *G = movingBandGroup(Op)) Operation_Init_MovingBand2D(G);
    return 1;
  case OPERATION_MESHMOVINGBAND2D:
    if(Group *G = movingBandGroup(Op)) Operation_Mesh_MovingBand2D(G);
    return 1;
  case OPERATION_ITERATIVELINEARSOLVER:
    Msg_Info("IterativeLinearSolver ...");
    // PETSc's own error trace has been printed; the views hold the last product, no solution.
    if(int rc = Operation_IterativeLinearSolver(Res, Op, DofDataBase, GeoDataBase))
      Msg_Error("IterativeLinearSolver failed (PETSc error %d)", rc);
    return 1;
  case OPERATION_SAVEMESH: saveMesh(Op, Res, DofDataBase, GeoDataBase, Res2); return 1;
  default: return 0;
  }
}

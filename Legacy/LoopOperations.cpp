// Legacy/LoopOperations.cpp: the interpreter's entry for the time loops, the iterative loop,
// Update and the Newton-type solves: selects the system where the operation has one and
// calls the operation.
// Reads/Writes: as the operations it calls (TimeLoops.h).
// Errors: those of the operations and of the system selection.
#include "TimeLoops.h"
#include "OperationInterpreter.h"

#include "assembly/DofData.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

// Sorts an operation by type and hands it to the matching routine. Time loops and iterative loops
// get the whole bases and choose their systems themselves, while Update, the Newton-type solves
// and the corrections first go through Select_SystemOfOperation, which fills S and D, and run only
// when it returns 0. The correction types share one selection and are then told apart by a second
// switch.
static void correction(Operation *Op, DofData *D)
{
  switch(Op->Type) {
  case OPERATION_SELECTCORRECTION: Operation_SelectCorrection(D, Op->Case.SelectCorrection.Flag); break;
  case OPERATION_INITCORRECTION: Operation_InitCorrection(D); break;
  case OPERATION_ADDCORRECTION: Operation_AddCorrection(D, Op->Case.AddCorrection.Alpha); break;
  // Stands for OPERATION_ADDOPPOSITEFULLSOLUTION: the caller passes only the four correction
  // types, so a type added there needs its own case here.
  default: Operation_AddOppositeFullSolution(D); break;
  }
}

int Operation_Loop(Resolution *Res, Operation *Op, DofData *DofDataBase, GeoData *GeoDataBase,
                   Resolution *Res2, DofData *DofDataBase2, int *Again)
{
  // S and D have no value until a selection succeeds, so they may only be used behind its zero
  // result.
  ResolutionSystem *S;
  DofData *D;
  switch(Op->Type) {
  case OPERATION_TIMELOOPTHETA:
    Operation_TimeLoopTheta(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2);
    return 1;
  case OPERATION_TIMELOOPNEWMARK:
    Operation_TimeLoopNewmark(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2);
    return 1;
  case OPERATION_ITERATIVELOOP:
    Operation_IterativeLoop(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2);
    return 1;
  case OPERATION_TIMELOOPRUNGEKUTTA:
    Operation_TimeLoopRungeKutta(Res, Op, DofDataBase, GeoDataBase, Res2);
    return 1;
  case OPERATION_ITERATIVELOOPN:
    Operation_IterativeLoopN(Res, Op, DofDataBase, GeoDataBase, Res2, DofDataBase2);
    return 1;
  case OPERATION_UPDATE:
    if(!Select_SystemOfOperation("Update", Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2))
      Operation_Update(S, D, Op->Case.Expression.ExpressionIndex);
    return 1;
  case OPERATION_SOLVEJAC: case OPERATION_SOLVEJACAGAIN:
    // The flag belongs to the caller and is set before the selection, so it stays 1 even if that
    // fails. A plain SolveJac passes on the value it finds.
    if(Op->Type == OPERATION_SOLVEJACAGAIN) *Again = 1;
    if(!Select_SystemOfOperation(Op->Type == OPERATION_SOLVEJAC ? "SolveJac" : "SolveJacAgain",
                                 Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2))
      Operation_SolveJac(S, D, *Again);
    return 1;
  case OPERATION_SOLVEJAC_ADAPTRELAX:
    if(!Select_SystemOfOperation("SolveJac_AdaptRelax", Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2))
      Operation_SolveJacAdaptRelax(S, D, DofDataBase, Op->Case.SolveJac_AdaptRelax.Factors,
                                   Op->Case.SolveJac_AdaptRelax.CheckFirst);
    return 1;
  case OPERATION_SOLVENL:
    // The last argument comes from a negative Rank: -3 gives 2, while -1 and above give 0.
    if(!Select_SystemOfOperation("Using SNES: SolveNL", Res, Op, DofDataBase, GeoDataBase, &S, &D,
                                 Res2))
      Operation_SolveNL(S, D, DofDataBase, Op->Rank < -1 ? -Op->Rank - 1 : 0);
    return 1;
  case OPERATION_SELECTCORRECTION: case OPERATION_INITCORRECTION: case OPERATION_ADDCORRECTION:
  case OPERATION_ADDOPPOSITEFULLSOLUTION:
    if(!Select_SystemOfOperation(nullptr, Res, Op, DofDataBase, GeoDataBase, &S, &D, Res2))
      correction(Op, D);
    return 1;
  // 0 means the type is not handled here; 1 means it was taken, even if its system selection
  // failed.
  default: return 0;
  }
}

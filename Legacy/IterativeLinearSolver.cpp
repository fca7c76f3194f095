// Legacy/IterativeLinearSolver.cpp: stand-in for the iterative linear solver over mesher
// views, which needs a view adapter of the mesher library that does not exist yet.
// Errors:  "IterativeLinearSolver is not yet available".
#include "IterativeLinearSolver.h"

#include "common/Message.h"

int Operation_IterativeLinearSolver(Resolution *Res, Operation *Op, DofData *D, GeoData *G)
{
  Msg_Error("IterativeLinearSolver is not yet available");
  return -1;
}

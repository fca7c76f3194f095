// Legacy/IterativeLinearSolver.h: IterativeLinearSolver, the matrix-free solve of
// (I - G) x = b over mesher views, G being one run of an operation list.
#ifndef KESTRUM_ITERATIVELINEARSOLVER_H
#define KESTRUM_ITERATIVELINEARSOLVER_H

struct DofData;
struct GeoData;
struct Operation;
struct Resolution;

// Operation_IterativeLinearSolver: not built yet; reports "IterativeLinearSolver is not yet
// available" as an error, so that a run that needs it never ends as a success.
// Returns -1.
int Operation_IterativeLinearSolver(Resolution *Res, Operation *Op, DofData *D, GeoData *G);

#endif

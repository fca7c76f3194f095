// Legacy/IterativeLinearSolver.h: IterativeLinearSolver, the matrix-free solve of
// (I - G) x = b over mesher views, G being one run of an operation list.
#ifndef KESTRUM_ITERATIVELINEARSOLVER_H
#define KESTRUM_ITERATIVELINEARSOLVER_H

struct DofData;
struct GeoData;
struct Operation;
struct Resolution;

// Operation_IterativeLinearSolver: solves (I - G) x = b, b being the field views' content at
// the start and G one run of the operation's list; leaves x in the views ("print" and
// "print_bin" write the operator and b instead, "jacobi" iterates x = b + G(x)).
// Returns 0, or the PETSc error code of the failing call (PETSc has printed its trace).
int Operation_IterativeLinearSolver(Resolution *Res, Operation *Op, DofData *D, GeoData *G);

#endif

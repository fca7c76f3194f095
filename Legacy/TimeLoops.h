// Legacy/TimeLoops.h: the time loops, the iterative loops, the time-scheme update, the
// Newton-type solves and the corrections that the operation interpreter dispatches.
#ifndef KESTRUM_TIMELOOPS_H
#define KESTRUM_TIMELOOPS_H

struct DofData;
struct GeoData;
struct Operation;
struct Resolution;
struct ResolutionSystem;

// Operation_TimeLoopTheta / _TimeLoopNewmark / _IterativeLoop (TimeLoops.cpp): run their
// nested list per step or iteration on the evaluation state.
// Errors: "Not enough initial solutions for TimeLoopTheta" / "... TimeLoopNewmark"; warning
// "Non-positive time step %g in %s" once per loop.
void Operation_TimeLoopTheta(Resolution *Res, Operation *Op, DofData *DofDataBase,
                             GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);
void Operation_TimeLoopNewmark(Resolution *Res, Operation *Op, DofData *DofDataBase,
                               GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);
void Operation_IterativeLoop(Resolution *Res, Operation *Op, DofData *DofDataBase,
                             GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);

// Operation_TimeLoopRungeKutta (RungeKutta.cpp): the explicit scheme of the payload's Butcher
// tableau on M2 dx/dt + M1 x = m1 of the operation's system. Errors: "Incompatible sizes of
// Butcher Tableaux", "No initial solution for system %s", "No first time derivative term for
// TimeLoopRungeKutta".
void Operation_TimeLoopRungeKutta(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                  GeoData *GeoDataBase, Resolution *Res2);

// Operation_IterativeLoopN (IterativeLoopN.cpp): iterates until every listed system's error
// ratio is below 1; IterativeLoopN_ErrorRatio: the largest ratio (NaN at once when one is).
// Errors: "No initial solution for system %s", "Unknown object for error norm".
void Operation_IterativeLoopN(Resolution *Res, Operation *Op, DofData *DofDataBase,
                              GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);
double IterativeLoopN_ErrorRatio(Resolution *Res, DofData *DofDataBase, GeoData *GeoDataBase,
                                 struct GrowList *Systems, struct LinAlg_Vector *Saved);

// Operation_Update (TimeUpdate.cpp): the iteration matrix A and right-hand side b of one Theta
// or Newmark step from the separate matrices of D; the source value of each solution is the
// expression ExpressionIndex (-1: 1) at (0, 0, 0). The state is kept per DofData.
// Errors: "No initialized solution available for update", "Incompatible time", "Wrong type of
// analysis for update", "No system available for Update", "Generated system is of dimension
// zero".
void Operation_Update(ResolutionSystem *System, DofData *D, int ExpressionIndex);
// Update_ResetState: forgets the update state of every system (a new run).
void Update_ResetState();

// Operation_SolveJac (NonLinearSolve.cpp): one Newton correction x := x + relax dx with
// (A + Jac) dx = b - A x. Again keeps the factors. Error: "Jacobian system not initialized
// (missing GenerateJac?)".
void Operation_SolveJac(ResolutionSystem *System, DofData *D, int Again);
// Operation_SolveJacAdaptRelax: a Newton correction dx, then x := x0 + f dx with the factor f
// of the list whose re-assembled residual is smallest (the trials stop at the first one that
// does not improve unless CheckAll). Errors: the SolveJac one, "No factors provided for
// Adaptive Relaxation".
void Operation_SolveJacAdaptRelax(ResolutionSystem *System, DofData *D, DofData *DofDataBase,
                                  struct GrowList *Factors, int CheckAll);
// Operation_SolveNL: the SNES solve of the selected system, starting from its current x.
void Operation_SolveNL(ResolutionSystem *System, DofData *D, DofData *DofDataBase, int Slot);
// SolveNL_Release: releases the work objects of the last SolveNL (a new run).
void SolveNL_Release();

// Corrections (Corrections.cpp): a second solution list per system for corrections to its
// full solution. Errors: "SelectCorrection: DofData #%d already selected as a correction",
// "... as a full solution", "InitCorrection: DofData #%d is not selected as a correction",
// "AddCorrection: DofData #%d is not selected as a correction".
void Operation_SelectCorrection(DofData *D, int Flag);
void Operation_InitCorrection(DofData *D);
void Operation_AddCorrection(DofData *D, double Alpha);
void Operation_AddOppositeFullSolution(DofData *D);
// Corrections_Release: gives every system its full list back and frees the correction lists.
void Corrections_Release();

// Operation_Loop (LoopOperations.cpp): runs the codes of this module (loops, Update, the
// Newton-type solves; Again is the interpreter's again flag). Returns 1 when it ran the code.
int Operation_Loop(Resolution *Res, Operation *Op, DofData *DofDataBase, GeoData *GeoDataBase,
                   Resolution *Res2, DofData *DofDataBase2, int *Again);

#endif

// Legacy/OperationInterpreter.h: the operation interpreter: runs the operation lists of a
// resolution, selects the system of each operation and dispatches on the operation codes.
// The loop, eigen, moving-band and multi-harmonic operations of other modules register here
// through the shared run state below.
#ifndef KESTRUM_OPERATIONINTERPRETER_H
#define KESTRUM_OPERATIONINTERPRETER_H

#include "common/GrowList.h"

struct DofData;
struct GeoData;
struct Resolution;
struct ResolutionSystem;
struct Operation;

// Process-wide run state of the interpreter and its loops. Written by the resolution driver
// (reset per phase), the interpreter and the loop operations; read by the assembly (AdaptRelax).
struct OperationRunState {
  int Break;                 // set by Break, tested and cleared by the enclosing loop
  int ThetaStep;             // 0 normal, 1 keep Theta, 2 keep Theta and the time step
  int IterativeLoopCriterion;// criterion flag of the running IterativeLoop
  int Converged;             // 1 at start; 0 after a loop that did not converge
  int AdaptRelax;            // 1 while SolveJac_AdaptRelax probes
  int IterativeLoopN;        // 1 while IterativeLoopN runs (SolveJac prints no residual)
  int LastSavedStep;         // step of the last created result file, -1: none yet
  double RelaxationFactor;   // of the Newton-type corrections
  double Residual;           // iteration residual
  double PreviousResidual;
};
extern OperationRunState Operation_State;

// Operation_ResetState: the state of a fresh run (Converged 1, LastSavedStep -1, factor 1).
void Operation_ResetState();

// Run_OperationList: runs the operations in order (nested lists recursively). Before each one
// the stop test (OneLab "stop", an error counted or a stop signal) ends the list.
// In: the resolution, its list, its DofData and GeoData bases; the destination pair is given
// only while a pre-resolution runs (both null otherwise).
void Run_OperationList(Resolution *Res, GrowList *Operations, DofData *DofDataBase,
                       GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);

// Select_SystemOfOperation: makes the operation's system, DofData, mesh and harmonics current
// and prints "%s[%s]" (Name, or the code's keyword, and the system name).
// Out: *System, *D.  Returns 0, or -1 after "Unknown DestinationSystem (%s) in System (%s)"
// or an operation without a system of the resolution.
int Select_SystemOfOperation(const char *Name, Resolution *Res, Operation *Op,
                             DofData *DofDataBase, GeoData *GeoDataBase,
                             ResolutionSystem **System, DofData **D, Resolution *Res2);

// Operation_StopRequested: 1 when the OneLab action is "stop", an error was counted or a stop
// signal came (reported here, once, as "Stopped by signal %d").
int Operation_StopRequested();

// Operation_Control (OperationControl.cpp): Evaluate, SetTime, SetFrequency, If, Break,
// Print/Write, SystemCommand, PostOperation, GmshRead/GmshClearAll, the communicator and
// barrier operations. Returns 1 when it ran the code, 0 when the code is not one of them.
int Operation_Control(Resolution *Res, Operation *Op, DofData *DofDataBase,
                      GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);

// Operation_EigenAndMesh (OperationEigenMesh.cpp): EigenSolve, EigenSolveJac, the mesh and
// moving-band operations and IterativeLinearSolver. Returns 1 when it ran the code, 0 when the code is not one of them.
int Operation_EigenAndMesh(Resolution *Res, Operation *Op, DofData *DofDataBase,
                           GeoData *GeoDataBase, Resolution *Res2);

#endif

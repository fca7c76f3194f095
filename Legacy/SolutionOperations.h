// Legacy/SolutionOperations.h: the operations that create, save, read, copy and scale the
// solutions of a DofData.
#ifndef KESTRUM_SOLUTIONOPERATIONS_H
#define KESTRUM_SOLUTIONOPERATIONS_H

#include <string>

struct DofData;
struct Operation;
struct ResolutionSystem;
struct GeoData;

// Solution_New: appends a solution of the current time step to D (its list made when
// missing): a copy of the last solution's vector (Copy set) or zero; it becomes current.
void Solution_New(DofData *D, int Copy);

// Each runs one operation on the selected system D (payload in Op). Errors and warnings are
// those of each operation: "No solution to restart the computation", "No valid data found
// for ReadSolution[%s]", "Dimensions do not match for TransferSolution", "Solution #%d doesn't
// exist anymore: skipping", "Unknown Dof in TransferSolution", "Trying to transfer a non
// symmetrical Dof".
void Operation_InitSolution(DofData *D);
void Operation_SaveSolution(DofData *D);
void Operation_SaveSolutions(DofData *D);
void Operation_ReadSolution(ResolutionSystem *System, DofData *D);
void Operation_TransferSolution(ResolutionSystem *System, DofData *D, DofData *DofDataBase,
                                DofData *DofDataBase2);
void Operation_SaveSolutionWithEntityNum(Operation *Op, DofData *D);
void Operation_MultiplySolution(DofData *D, double Factor);
// Operation_SaveSolutionExtendedMH / _SaveSolutionMHtoTime (SolutionOperationsMH.cpp): the last
// multi-harmonic solution of D into problem name + Suffix + ".res" (created anew), extended by
// NbrAddedHarmonics zero harmonics, or sampled at each of Times (doubles).
void Operation_SaveSolutionExtendedMH(DofData *D, int NbrAddedHarmonics, const char *Suffix);
void Operation_SaveSolutionMHtoTime(DofData *D, struct GrowList *Times, const char *Suffix);

// Solution_ResultFileName: the solution file of the run (problem name + ".res", or with
// -split the step form name-00005.res), whole for a name of any length.
std::string Solution_ResultFileName(int Split, int Step);

#endif

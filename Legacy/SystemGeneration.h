// Legacy/SystemGeneration.h: the algebraic system of one DofData: creation on first use,
// generation through the formulation treatment, re-generation, the constraint update and the
// release of solutions the time scheme no longer reaches.
#ifndef KESTRUM_SYSTEMGENERATION_H
#define KESTRUM_SYSTEMGENERATION_H

struct DofData;
struct ResolutionSystem;

// Init_SystemMatrices: creates, once, the solver slots, A and b; the marked extra pairs
// {Ak, bk}; with Jacobian set, Jac, res and dx.
void Init_SystemMatrices(DofData *D, int Jacobian);

// Generate_System: finds (or appends) the solution of the current time step, zeroes the
// objects, treats every formulation of the system, assembles.  Separate: the separate
// matrices of the time schemes.  Errors: "Incompatible time"; warnings "Generated system is
// of dimension zero", "Ignored TimeFunction in Constraint for GenerateSeparate".
void Generate_System(ResolutionSystem *System, DofData *D, DofData *DofDataBase, int Jacobian,
                     int Separate);
// ReGenerate_System: the same without touching the solutions.
void ReGenerate_System(ResolutionSystem *System, DofData *D, DofData *DofDataBase, int Jacobian);
// UpdateConstraint: treats the formulations again in the constraint-update phase, resolves the
// links again and re-creates A (and Jac) at the new size.
void UpdateConstraint(ResolutionSystem *System, DofData *D, DofData *DofDataBase, int Jacobian);
// Free_UnusedSolutions: releases the vector of the solution the time scheme no longer needs
// ("Freeing Solution %d"); nothing with -pos.
void Free_UnusedSolutions(DofData *D);

// Generate_PreallocateSystem (SystemPreallocation.cpp): before A (and, with Jacobian, Jac)
// is first generated, records its pattern in one walk of the formulations and re-creates it
// with exactly that storage; nothing with -petsc_prealloc, OnlyRHS or an A already filled.
void Generate_PreallocateSystem(ResolutionSystem *System, DofData *D, DofData *DofDataBase,
                                int Jacobian);

// Generate_TreatFormulations: attaches and treats every formulation of the system (the
// common core of the three functions above).
void Generate_TreatFormulations(ResolutionSystem *System, DofData *DofDataBase,
                                const char *Prefix);

#endif

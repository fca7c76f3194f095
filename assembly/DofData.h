// assembly/DofData.h: degrees of freedom (Dof), the DofData of one system, and the pre-processing
// and solution files that carry them. Scalar-dependent: a Dof value is a LinAlg_Scalar (complex
// in Kestrum, one real component in Kestrum-real), so only scalar sources include this header.
// Errors go through Msg_Error; every function returns after reporting and leaves its outputs as
// documented.
#ifndef KESTRUM_DOFDATA_H
#define KESTRUM_DOFDATA_H

#include "Legacy/LinAlg.h"
#include "common/GrowList.h"
#include "common/RecordTree.h"

#include <cstdio>

// Kinds of Dof (the numbers are written in the pre-processing file).
enum {
  DOF_UNKNOWN = 1,                          // numbered unknown
  DOF_FIXED = 2,                            // known value (times a time function)
  DOF_FIXED_ASSOCIATE = 3,                  // fixed, with an associated unknown's number
  DOF_FIXED_BY_RESOLUTION = 4,              // waiting to be fixed by another resolution
  DOF_UNKNOWN_WITH_INITIAL = 5,             // unknown with an initial value
  DOF_FIXED_BY_RESOLUTION_ASSOCIATE = 6,    // kind 4 with an associated unknown
  DOF_LINK = 7,                             // Coef x reference Dof
  DOF_LINK_CPLX = 8                         // (Coef + i Coef2) x reference Dof
};

// The harmonic step between the Dofs of one entity: one complex Dof per harmonic pair in
// Kestrum, one real Dof per component in Kestrum-real. The only place that decides it.
#if KESTRUM_COMPLEX
enum { DOF_HARMONIC_STEP = 2 };
#else
enum { DOF_HARMONIC_STEP = 1 };
#endif

// Dof: one degree of freedom, keyed by (NumType, Entity, Harmonic).
struct Dof {
  int NumType;               // number of the basis function or global quantity
  int Entity;                // mesh entity (node, edge, facet, region ...)
  int Harmonic;              // 0, 2, 4 ... in Kestrum; 0, 1, 2 ... in Kestrum-real
  int Type;                  // DOF_UNKNOWN .. DOF_LINK_CPLX
  LinAlg_Scalar Value;       // fixed value (2, 3) or initial value (5)
  union {
    int NumDof;              // 1-based equation number (1, 3, 5, 6); -1 not yet numbered
    int EntityRef;           // kinds 7, 8: entity of the reference Dof
  };
  union {
    int TimeFunctionIndex;   // kinds 2, 3, 4, 6: time-function index + 1 (0: none)
    int NonLocal;            // kinds 1, 5: row preallocated full
  };
  double Coef;               // link coefficient (7), its real part (8)
  double Coef2;              // imaginary part of the link coefficient (8)
  Dof *DofRef;               // reference Dof of a link, null until the links are resolved
};

// Solution: one stored solution of a DofData.
struct Solution {
  int TimeStep;
  double Time;
  double TimeImag;
  int SolutionExist;             // 0: empty (x not made)
  double *TimeFunctionValues;    // factors by TimeFunctionIndex of Dof; null: none given
  LinAlg_Vector x;               // NbrDof entries
};

// DofTreeIndex: the records of a DofTree by key (DofTreeIndex.cpp); empty when all zero.
struct DofTreeIndex {
  Dof **Slots;                   // Mask + 1 slots, null when free; null array: empty index
  unsigned Mask;
  int Count;
};

// DofData: the Dofs, numbering, solutions and system objects of one system.
struct DofData {
  int Num;                       // index in the run's array of DofData
  int ResolutionIndex;
  int SystemIndex;
  int GeoDataIndex;              // mesh it was built on
  GrowList *FunctionSpaceIndex;  // int, sorted, unique; null until the first addition
  GrowList *TimeFunctionIndex;   // int, sorted, unique; holds 0 from the start
  GrowList *Pulsation;           // double, sorted, unique; null until the first addition
  int NbrHar;                    // set by the resolution driver
  double *Val_Pulsation;         // null for a non-harmonic problem
  int NbrAnyDof;                 // Dofs of every kind
  int NbrDof;                    // equation numbers handed out
  RecordTree *DofTree;           // of Dof, until Dof_TreeToSortedList
  DofTreeIndex TreeIndex;        // the records of DofTree by key; cleared with the tree
  GrowList *DofList;             // of Dof, sorted; null until Dof_TreeToSortedList
  int *DummyDof;                 // NbrDof flags
  char *SolverDataFileName;
  GrowList *Solutions;           // of Solution; null until the first solution
  Solution *CurrentSolution;
  int CorrectionSelected;
  GrowList *FullSolutions;
  Solution *CurrentFullSolution;
  GrowList *CorrectionSolutions;
  int OnlyRHS;                   // set while GenerateRHS assembles
  int Flag_Init[8];              // which system objects exist
  GrowList *OnlyTheseMatrices;
  LinAlg_Matrix A;
  LinAlg_Vector b;
  LinAlg_Solver Solver;
  LinAlg_Matrix Jac;
  LinAlg_Vector res, dx;
  LinAlg_Matrix M1, M2, M3;
  LinAlg_Vector m1, m2, m3;
  LinAlg_Matrix A1, A2, A3;
  LinAlg_Vector b1, b2, b3;
  GrowList *NonLocalEquations;   // int: equation numbers of non-local unknowns
};

// --- DofData life (DofData.cpp) ------------------------------------------------------------

// Dof_InitDofData: the initial state: lists empty or null, NbrHar 1, counts 0, an empty tree.
// In: the identity fields; SolverDataFileName is copied (null: none).  State: none.
void Dof_InitDofData(DofData *D, int Num, int ResolutionIndex, int SystemIndex,
                     const char *SolverDataFileName);
// Dof_FreeDofData: releases everything the DofData owns (system objects by Flag_Init) and
// leaves it zeroed.  State: none.  On failure: none.
void Dof_FreeDofData(DofData *D);
// Dof_SetCurrentDofData / Dof_GetCurrentDofData: the DofData of the declaring, numbering and
// lookup functions below (module state, distinct from Current.DofData).
void Dof_SetCurrentDofData(DofData *D);
DofData *Dof_GetCurrentDofData();
// Sorted, unique insertions into the index lists of the current DofData / of D.
void Dof_AddFunctionSpaceIndex(int Index);
void Dof_AddTimeFunctionIndex(int Index);
void Dof_AddAngularFrequency(DofData *D, double Pulsation);
// Dof_Compare: key order NumType, Entity, Harmonic.
int Dof_Compare(const void *a, const void *b);

// Dof_IndexFind: the indexed Dof of the key, or null.  Dof_IndexInsert: indexes d (a record
// stored in the tree, which never moves it; the key must not be indexed yet).
// Dof_IndexClear: frees the slots, leaving an empty index.  State: none.  On failure: none.
Dof *Dof_IndexFind(const DofTreeIndex *I, int NumType, int Entity, int Harmonic);
void Dof_IndexInsert(DofTreeIndex *I, Dof *d);
void Dof_IndexClear(DofTreeIndex *I);

// --- declaring (DofData.cpp); each loops over h = 0 .. NbrHar-1 by DOF_HARMONIC_STEP -----------
// Values/Coefs arrays hold one entry per Dof, in harmonic order. All act on the current
// DofData's tree; without a tree (or current DofData) they report an error and do nothing.

void Dof_DeclareUnknown(int NumType, int Entity, int NbrHar, int NonLocal);
void Dof_DeclareAssigned(int NumType, int Entity, int NbrHar, const LinAlg_Scalar *Values,
                         int TimeFunctionIndex);
void Dof_DeclareAssignedDeferred(int NumType, int Entity, int NbrHar, int TimeFunctionIndex);
void Dof_DeclareInitial(int NumType, int Entity, int NbrHar, const LinAlg_Scalar *Values);
void Dof_DeclareInitialDeferred(int NumType, int Entity, int NbrHar);
void Dof_DeclareLinked(int NumType, int Entity, int NbrHar, double Coef, int EntityRef);
void Dof_DeclareLinkedCplx(int NumType, int Entity, int NbrHar, double Coef, double Coef2,
                           int EntityRef);
void Dof_DeclareAssociated(int NumType, int Entity, int NumTypeAssoc, int EntityAssoc,
                           int NbrHar);
// Dof_UpdateFixedValue: the Dof of each harmonic of D's entity takes its own value
// (Values[k] for harmonic k x step), looked up in the current DofData; a harmonic without
// its Dof is skipped. Dof_UpdateLinkCoef: for Link/LinkCplx Dofs of each harmonic, Coef
// (and Coef2 from Coefs[1]) and EntityRef, DofRef cleared (resolve the links again).
void Dof_UpdateFixedValue(Dof *D, int NbrHar, const LinAlg_Scalar *Values);
void Dof_UpdateLinkCoef(Dof *D, int NbrHar, const double *Coefs, int EntityRef);

// --- numbering and lookup (DofData.cpp) ------------------------------------------------------

// Dof_EnumerateUnknowns: numbers the unnumbered unknowns of the current DofData in key order
// and lists the non-local unknowns' equations.
void Dof_EnumerateUnknowns();
// Dof_TreeToSortedList: the tree becomes the sorted DofList (NbrAnyDof set), then the links
// are resolved. Returns 0, or -1 after a link error.
int Dof_TreeToSortedList(DofData *D);
// Dof_ResolveLinkReferences: DofRef of every link; a missing reference is the error "Wrong
// Link Constraint: reference Dof (%d %d %d) does not exist", a chain that comes back on
// itself "Wrong Link Constraint: cyclic reference (%d %d %d)". Returns 0 or -1.
int Dof_ResolveLinkReferences(DofData *D);
// Dof_LookupDof: the Dof of the key in D's DofList (bisection), or null.
Dof *Dof_LookupDof(DofData *D, int NumType, int Entity, int Harmonic);
void Dof_MakeWaitingDofsUnknown(DofData *D);
// Dof_FixUnknownsAtSolution: every unknown becomes fixed at its current solution value;
// then NbrDof 0. No current solution: "Empty solution in DofData %d", nothing changes.
void Dof_FixUnknownsAtSolution(DofData *D);
// Dof_TransferSolution: the values of Source's first solution fix or initialise the waiting
// Dofs of Target's tree. Source without a solution: "Empty solution in DofData %d".
void Dof_TransferSolution(DofData *Source, DofData *Target);

// Dof_GetDummies (DofDummies.cpp): D->DummyDof becomes NbrDof flags, set for the unknowns of
// each basis function and global quantity of the quantities of the formulations
// FormulationIndex (ints) whose harmonic pair a has the pulsation 2 pi f of one of the
// quantity's dummy frequencies f (within 1e-10 relative; a frequency without a pair is
// skipped), with one information line per basis function or global quantity and a total.
// Pulsations and NbrHar are those of Current.DofData; without pulsations: "Dof_GetDummies can
// only be used for harmonic problems" and D is untouched.
void Dof_GetDummies(GrowList *FormulationIndex, DofData *D);

// --- assembly (DofAssembly.cpp) --------------------------------------------------------------
// Coef = (cr, ci). In Kestrum-real with NbrHar > 1 the Dofs given are the first of a pair.
// Errors: the waiting and initial kinds, LinkCplx in a real system, a cyclic chain, a Dof
// with no equation number; nothing is added then.

void Dof_AddPairToSystem(Dof *Equ, Dof *Unk, int NbrHar, const double *Coef, LinAlg_Matrix *A,
                         LinAlg_Vector *b);
void Dof_AddKnownToRhs(Dof *Equ, Dof *Unk, int NbrHar, const double *Coef, Solution *Sol,
                       LinAlg_Vector *xKnown, LinAlg_Vector *b);
// Dof_InitUnitDofs: the NbrHar / step Dofs of the array become Fixed at 1 (Kestrum-real: 1 on
// even, 0 on odd harmonics), without time function.
void Dof_InitUnitDofs(Dof *Dofs, int NbrHar);

// --- values (DofValue.cpp) -------------------------------------------------------------------

// Dof_TimeFunctionFactor: factor of time-function index Index of Sol (1 for index 0 when
// Sol or its array is missing). Returns 1, or 0 after "Missing time function values (index
// %d) in DofData %d" (factor untouched).
int Dof_TimeFunctionFactor(DofData *D, Solution *Sol, int Index, double *Factor);
LinAlg_Scalar Dof_GetDofValue(DofData *D, Dof *d);
double Dof_GetRealDofValue(DofData *D, Dof *d);
void Dof_GetComplexDofValue(DofData *D, Dof *d, double *re, double *im);
// Dof_PairPartner: Kestrum-real, the Dof of the same entity at Harmonic + 1 next to d in the
// array (checked by key); error "Missing imaginary part Dof of (%d %d %d)" and null otherwise.
Dof *Dof_PairPartner(Dof *d);
void Dof_PrintDof(Dof *d);

// --- pre-processing file (DofPreFile.cpp); uses the open pre-processing file ---------------

void Dof_WriteResolutionHeader(int ResolutionIndex, const char *Name, int NbrDofData);
void Dof_WriteDofDataBlock(DofData *D);
// Readers: 0 on success, -1 after the error ("$Resolution field not found in file",
// "$DofData field not found in file", "Prematured end of file", "Wrong equation number %d of
// Dof (%d %d %d)" for a number outside 1..NbrDof). The header's resolution name goes to *Name
// when Name is given (a new string the caller frees; null when the header names none, and on
// every failure before the header's numbers).
int Dof_ReadResolutionHeader(int *ResolutionIndex, int *NbrDofData, char **Name = nullptr);
int Dof_ReadDofDataBlock(DofData *D);

// --- solution file (SolutionFile.cpp) -----------------------------------------------------

// Dof_WriteResFormatHeader: creates the solution file Name with its format header.
void Dof_WriteResFormatHeader(const char *Name, int Binary);
// Dof_WriteSolutionBlock: appends one block with D's current solution vector, written whole
// and flushed (closed) before it returns.
void Dof_WriteSolutionBlock(const char *Name, DofData *D, int Binary, double Time,
                            double TimeImag, int TimeStep);
// Dof_WriteSolutionFile: Name written whole with the format header and one block (a split
// solution file), through a temporary renamed over Name: a failure leaves Name untouched.
void Dof_WriteSolutionFile(const char *Name, DofData *D, int Binary, double Time,
                           double TimeImag, int TimeStep);
// Dof_ResCompleteLength: after Dof_ReadSolutionBlocks, the length of the file up to the end
// of its last complete section; Dof_ResBrokenTail: 1 when a cut block follows it, else 0.
long Dof_ResCompleteLength();
int Dof_ResBrokenTail();
// Dof_ReadSolutionBlocks: reads the blocks of the open solution file (kind 2) for DofData D
// (or, with Num < 0, for DofDataList[block number], 0 <= number < NbrDofData) and appends
// them as solutions; a truncated or malformed last block is dropped with "Prematured end of
// file (Time Step %d)" and ends the reading; a broken block with more blocks after it is the
// error "Broken block at time step %d in '%s'" (nothing after it is read); a whole block whose vector is not of the DofData's
// NbrDof entries is the error "Solution of DofData %d in '%s' has %ld values for %d unknowns
// (time step %d)" and ends it too. Out: the last block's time, imaginary time, step.
void Dof_ReadSolutionBlocks(DofData *DofDataList, int NbrDofData, DofData *D, int Num,
                            double *Time, double *TimeImag, int *TimeStep);

// Dof_SaveSolutionWithEntityNum (SolutionEntityFiles.cpp): Name.txt, Name_Re.txt, Name_Im.txt
// with the value of every entity: the unknowns' current values and, with WithFixed, the fixed
// values. With GroupEntities (int list, in its order, minus the Excluded ints, both may be
// null) one line per group entity ("0" values for an entity without Dof); without, one line
// per entity in ascending order. The count lines give the number of entity lines.
// On failure: "Unable to open file '%s'" (the file that failed; those opened before it are
// left empty) or
// "Empty solution in DofData %d".
void Dof_SaveSolutionWithEntityNum(const char *Name, DofData *D, const char *GroupName,
                                   GrowList *GroupEntities, GrowList *Excluded, int WithFixed);
// Dof_SaveSolutionExtendedMH (SolutionFileMH.cpp): appends one block "%d 0 0 0 " whose vector
// holds component c of entity e of the current solution (Current.NbrHar per entity) at
// c + NbrHarNew x e, zero elsewhere. Kestrum writes consecutive components as one complex
// entry, Kestrum-real one entry each: the same numbers in both builds.
void Dof_SaveSolutionExtendedMH(const char *Name, DofData *D, int Binary, int NbrHarNew);
// Dof_SaveSolutionMHtoTime: for each time t of Times (doubles), index k, appends a block
// "%d %e 0 %d " whose entry e is the sum over the pairs j of cos(w_j t) re_j - sin(w_j t) im_j
// (w_j = Val_Pulsation[j]). Errors: as above, and "Missing pulsations in DofData %d".
void Dof_SaveSolutionMHtoTime(const char *Name, DofData *D, int Binary, GrowList *Times);

#endif

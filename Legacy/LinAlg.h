// Legacy/LinAlg.h: the linear-algebra layer over PETSc and SLEPc (scalar type by build).
// The only road by which the solver's own code makes, fills, combines, prints, reads and
// solves with scalars, vectors and sparse matrices. Kestrum uses complex scalars, Kestrum-real
// real ones; KESTRUM_COMPLEX (1/0) decides, and LinAlg_PETSC.cpp checks it against the headers.
// Every PETSc return code goes through LinAlg_CheckPetscError ("PETSc error %d").
// All objects live on the self communicator: the solver runs as one process.
#ifndef KESTRUM_LINALG_H
#define KESTRUM_LINALG_H

#include "common/GrowList.h"

#include <petscksp.h>
#include <petscsnes.h>
#include <cstdio>

// --- types -------------------------------------------------------------------------------

// LinAlg_Scalar: a complex number (re, im) in Kestrum, one double in Kestrum-real.
#if KESTRUM_COMPLEX
struct LinAlg_Scalar { double re, im; };
#else
struct LinAlg_Scalar { double re; };
#endif

struct LinAlg_Vector { Vec V; };     // global size fixed at creation, entries from 0
struct LinAlg_Matrix { Mat M; };     // sparse AIJ, rows and columns from 0

enum { LINALG_SOLVER_SLOTS = 10 };
// LinAlg_Solver: the solver slots of one system, each empty (null) until its first solve.
struct LinAlg_Solver {
  KSP ksp[LINALG_SOLVER_SLOTS];      // linear solvers
  SNES snes[LINALG_SOLVER_SLOTS];    // non-linear solvers
  PetscReal factoredNorm[LINALG_SOLVER_SLOTS];  // Frobenius norm of a slot's operator at its
                                               // last direct factorisation; -1: none yet
};

// --- start, stop, errors (LinAlg_PETSC.cpp) -------------------------------------------------

// LinAlg_Initialize: starts PETSc then SLEPc with the passed-on options (entry 0 is the problem
// file argument, possibly null), then inserts the options file of every "-solver FILE" pair,
// in order (a missing file is no error).
// State: marks the layer initialised.  On failure: "PETSc error %d"; more than one MPI
// process is the error "Kestrum runs on one process only (%d started)".
void LinAlg_Initialize(int *argc, char ***argv);
// LinAlg_Finalize: finishes SLEPc then PETSc when they run; otherwise nothing.
void LinAlg_Finalize();
// LinAlg_CommunicatorToSelf / ToWorld: every process writes alone / back to rank 0 only
// (the message layer's worldCommunicator flag), with "Set communicator to SELF" / "WORLD".
void LinAlg_CommunicatorToSelf();
void LinAlg_CommunicatorToWorld();
// LinAlg_ArithmeticName: "Complex" or "Real", the scalar type of this build.
const char *LinAlg_ArithmeticName();
// LinAlg_CheckPetscError: 0 passes; another code is reported as "PETSc error %d".
// Returns the code, so callers stop on a non-zero result.
int LinAlg_CheckPetscError(int code);

// LinAlg_SetCurrentSystem: what the layer reads of the current system's DofData, set by the
// system selection: the equation numbers (ints counted from 1) of its non-local unknowns,
// whose matrix rows are preallocated full, and its dummy-Dof flags (null: none).
// The layer keeps the pointers, not copies; pass nulls when no system is current.
void LinAlg_SetCurrentSystem(GrowList *nonLocalEquations, const int *dummyDof);

// --- scalars (LinAlg_Scalar.cpp); arguments may alias ----------------------------------------

void LinAlg_ZeroScalar(LinAlg_Scalar *S);
void LinAlg_SetScalar(LinAlg_Scalar *S, const double *d);  // S = d[0] + i d[1] (real: d[0])
void LinAlg_CopyScalar(LinAlg_Scalar *S1, const LinAlg_Scalar *S2);  // S1 = S2
void LinAlg_GetDoubleInScalar(double *d, const LinAlg_Scalar *S);    // d = re(S)
// LinAlg_GetComplexInScalar: re, im of S; in Kestrum-real the error
// "'LinAlg_GetComplexInScalar' not available with this Solver" (re, im untouched).
void LinAlg_GetComplexInScalar(double *re, double *im, const LinAlg_Scalar *S);
void LinAlg_AddScalarScalar(const LinAlg_Scalar *S1, const LinAlg_Scalar *S2, LinAlg_Scalar *S3);
void LinAlg_SubScalarScalar(const LinAlg_Scalar *S1, const LinAlg_Scalar *S2, LinAlg_Scalar *S3);
void LinAlg_ProdScalarScalar(const LinAlg_Scalar *S1, const LinAlg_Scalar *S2, LinAlg_Scalar *S3);
void LinAlg_ProdScalarDouble(const LinAlg_Scalar *S1, double d, LinAlg_Scalar *S2);
// LinAlg_ProdScalarComplex: re2 + i im2 = S (re + i im); Kestrum-real: re2 = re S, im2 = im S.
void LinAlg_ProdScalarComplex(const LinAlg_Scalar *S, double re, double im, double *re2, double *im2);
void LinAlg_DivScalarScalar(const LinAlg_Scalar *S1, const LinAlg_Scalar *S2, LinAlg_Scalar *S3);
void LinAlg_DivScalarDouble(const LinAlg_Scalar *S1, double d, LinAlg_Scalar *S2);
// LinAlg_PrintScalar: "%.16g %.16g" (re, im; real: "%.16g"), no line end.
void LinAlg_PrintScalar(FILE *file, const LinAlg_Scalar *S);
// LinAlg_ScanScalar: reads "%lf %lf" (real: "%lf"). Returns 1, or 0 when the file held no
// scalar (S is then 0).
int LinAlg_ScanScalar(FILE *file, LinAlg_Scalar *S);

// --- vectors (LinAlg_Vector.cpp, LinAlg_VectorIO.cpp) ---------------------------------------
// Entries are queued in "set" or "add" mode; the caller assembles before reading.

// LinAlg_CreateVector: a vector of n entries (the type follows the options); Solver unused.
void LinAlg_CreateVector(LinAlg_Vector *V, LinAlg_Solver *Solver, int n);
void LinAlg_DestroyVector(LinAlg_Vector *V);
void LinAlg_CopyVector(LinAlg_Vector *V1, LinAlg_Vector *V2);  // V2 = V1
void LinAlg_ZeroVector(LinAlg_Vector *V);
void LinAlg_SetScalarInVectorAll(LinAlg_Vector *V, double d);  // every entry d
void LinAlg_GetVectorSize(LinAlg_Vector *V, int *n);
void LinAlg_GetLocalVectorRange(LinAlg_Vector *V, int *low, int *high);  // [0, n)
int LinAlg_IsInLocalVectorRange(LinAlg_Vector *V, int i);  // 1 (one process holds all)
void LinAlg_GetScalarInVector(LinAlg_Scalar *S, LinAlg_Vector *V, int i);
void LinAlg_GetDoubleInVector(double *d, LinAlg_Vector *V, int i);     // re(V[i])
void LinAlg_GetAbsDoubleInVector(double *d, LinAlg_Vector *V, int i);  // |re(V[i])|
void LinAlg_SetScalarInVector(const LinAlg_Scalar *S, LinAlg_Vector *V, int i);
void LinAlg_SetDoubleInVector(double d, LinAlg_Vector *V, int i);
void LinAlg_AddScalarInVector(const LinAlg_Scalar *S, LinAlg_Vector *V, int i);
void LinAlg_AddDoubleInVector(double d, LinAlg_Vector *V, int i);
// Complex entries: one entry in Kestrum; in Kestrum-real two real entries, re at i and im at
// j, both written whatever their values.
#if KESTRUM_COMPLEX
void LinAlg_GetComplexInVector(double *re, double *im, LinAlg_Vector *V, int i);
void LinAlg_SetComplexInVector(double re, double im, LinAlg_Vector *V, int i);
void LinAlg_AddComplexInVector(double re, double im, LinAlg_Vector *V, int i);
#else
void LinAlg_GetComplexInVector(double *re, double *im, LinAlg_Vector *V, int i, int j);
void LinAlg_SetComplexInVector(double re, double im, LinAlg_Vector *V, int i, int j);
void LinAlg_AddComplexInVector(double re, double im, LinAlg_Vector *V, int i, int j);
#endif
void LinAlg_AssembleVector(LinAlg_Vector *V);
// Combinations: the result must be one of the operands (ProdMatrixVector: must not be);
// otherwise "Wrong arguments in '<name>'" and nothing changes.
void LinAlg_AddVectorVector(LinAlg_Vector *V1, LinAlg_Vector *V2, LinAlg_Vector *V3);  // V1 + V2
void LinAlg_AddVectorProdVectorDouble(LinAlg_Vector *V1, LinAlg_Vector *V2, double d,
                                      LinAlg_Vector *V3);                             // V1 + d V2
void LinAlg_SubVectorVector(LinAlg_Vector *V1, LinAlg_Vector *V2, LinAlg_Vector *V3);  // V1 - V2
void LinAlg_ProdVectorScalar(LinAlg_Vector *V1, const LinAlg_Scalar *S, LinAlg_Vector *V2);
void LinAlg_ProdVectorDouble(LinAlg_Vector *V1, double d, LinAlg_Vector *V2);
void LinAlg_ProdVectorVector(LinAlg_Vector *V1, LinAlg_Vector *V2, double *d);  // re(V1 . V2)
void LinAlg_ProdMatrixVector(LinAlg_Matrix *M, LinAlg_Vector *V1, LinAlg_Vector *V2);  // V2 = M V1
void LinAlg_L2NormVector(LinAlg_Vector *V, double *d);
void LinAlg_LinfNormVector(LinAlg_Vector *V, double *d);
// LinAlg_PrintVector: one line per entry, "%.16g %.16g\n" (real: "%.16g\n"), then a flush;
// with matlab set the file is unused and fileName receives the vector as Matlab variable
// varName.
void LinAlg_PrintVector(FILE *file, LinAlg_Vector *V, int matlab, const char *fileName,
                        const char *varName);
// LinAlg_WriteVector: the n entries as raw scalars (16 bytes each in Kestrum, 8 in
// Kestrum-real, real part first), then "\n".
void LinAlg_WriteVector(FILE *file, LinAlg_Vector *V);
// LinAlg_ReadVector / LinAlg_ScanVector: read the size of V in raw / "%lf %lf" (real "%lf")
// scalars, set them in index order and assemble V. Returns the count read: on a short file
// the entries from that count on keep their old values; nothing after the entries is read.
int LinAlg_ReadVector(FILE *file, LinAlg_Vector *V);
int LinAlg_ScanVector(FILE *file, LinAlg_Vector *V);

// --- matrices (LinAlg_Matrix.cpp, LinAlg_MatrixIO.cpp) ---------------------------------------
// A matrix that was never assembled is assembled by the first operation that reads it.

// LinAlg_CreateMatrix: n rows, m columns, each row preallocated with min(-petsc_prealloc
// (100), n, m) entries, rows of the current system's non-local unknowns with m; a row may
// grow beyond its preallocation. Solver unused.
void LinAlg_CreateMatrix(LinAlg_Matrix *M, LinAlg_Solver *Solver, int n, int m);
// LinAlg_FixedReserveRequested: 1 when -petsc_prealloc is given, so matrices keep the fixed
// reserve instead of their recorded pattern.  State: reads the option database.
int LinAlg_FixedReserveRequested();
// LinAlg_CreatePatternMatrix (LinAlg_MatrixPattern.cpp): an n x m matrix that only records
// where entries are added (values are dropped); it takes MatSetValues only.  On failure:
// "PETSc error %d", P->M null.
void LinAlg_CreatePatternMatrix(LinAlg_Matrix *P, int n, int m);
// LinAlg_CreateMatrixFromPattern (LinAlg_MatrixPattern.cpp): a matrix of P's size
// preallocated with exactly P's recorded entries (an AIJ one holds them as zeros, assembled),
// so additions on that pattern never allocate; it still takes entries beyond it.  P is left
// for the caller to destroy.  On failure: "PETSc error %d".
void LinAlg_CreateMatrixFromPattern(LinAlg_Matrix *M, LinAlg_Matrix *P);
// LinAlg_IsNewMatrix: 1 when M was never assembled and holds no entry (its pattern is free).
int LinAlg_IsNewMatrix(LinAlg_Matrix *M);
void LinAlg_DestroyMatrix(LinAlg_Matrix *M);
void LinAlg_CopyMatrix(LinAlg_Matrix *M1, LinAlg_Matrix *M2);  // M2 = M1, patterns may differ
void LinAlg_ZeroMatrix(LinAlg_Matrix *M);                      // stored entries 0, pattern kept
void LinAlg_GetMatrixSize(LinAlg_Matrix *M, int *n, int *m);
void LinAlg_GetLocalMatrixRange(LinAlg_Matrix *M, int *low, int *high);  // [0, n)
int LinAlg_IsInLocalMatrixRange(LinAlg_Matrix *M, int i);                 // 1
void LinAlg_GetScalarInMatrix(LinAlg_Scalar *S, LinAlg_Matrix *M, int i, int j);
void LinAlg_GetDoubleInMatrix(double *d, LinAlg_Matrix *M, int i, int j);
void LinAlg_SetScalarInMatrix(const LinAlg_Scalar *S, LinAlg_Matrix *M, int i, int j);
void LinAlg_SetDoubleInMatrix(double d, LinAlg_Matrix *M, int i, int j);
void LinAlg_AddScalarInMatrix(const LinAlg_Scalar *S, LinAlg_Matrix *M, int i, int j);
void LinAlg_AddDoubleInMatrix(double d, LinAlg_Matrix *M, int i, int j);
// Complex entries: one entry in Kestrum; in Kestrum-real the block [re -im; im re] with real
// row i, real column j, imaginary row k, imaginary column l, writing the re entries only when
// re != 0 and the im entries only when im != 0 (a NaN counts as not 0). Get: re = M(i, j),
// im = M(k, l).
#if KESTRUM_COMPLEX
void LinAlg_GetComplexInMatrix(double *re, double *im, LinAlg_Matrix *M, int i, int j);
void LinAlg_SetComplexInMatrix(double re, double im, LinAlg_Matrix *M, int i, int j);
void LinAlg_AddComplexInMatrix(double re, double im, LinAlg_Matrix *M, int i, int j);
#else
void LinAlg_GetComplexInMatrix(double *re, double *im, LinAlg_Matrix *M, int i, int j, int k, int l);
void LinAlg_SetComplexInMatrix(double re, double im, LinAlg_Matrix *M, int i, int j, int k, int l);
void LinAlg_AddComplexInMatrix(double re, double im, LinAlg_Matrix *M, int i, int j, int k, int l);
#endif
void LinAlg_AssembleMatrix(LinAlg_Matrix *M);
// Combinations: the result must be one of the operands, otherwise "Wrong arguments in
// '<name>'" and nothing changes. New entries stay allowed in the result.
void LinAlg_AddMatrixMatrix(LinAlg_Matrix *M1, LinAlg_Matrix *M2, LinAlg_Matrix *M3);  // M1 + M2
void LinAlg_AddMatrixProdMatrixDouble(LinAlg_Matrix *M1, LinAlg_Matrix *M2, double d,
                                      LinAlg_Matrix *M3);                             // M1 + d M2
void LinAlg_SubMatrixMatrix(LinAlg_Matrix *M1, LinAlg_Matrix *M2, LinAlg_Matrix *M3);  // M1 - M2
void LinAlg_ProdMatrixScalar(LinAlg_Matrix *M1, const LinAlg_Scalar *S, LinAlg_Matrix *M2);
void LinAlg_ProdMatrixDouble(LinAlg_Matrix *M1, double d, LinAlg_Matrix *M2);
// ProdMatrixComplex: M2 = (re + i im) M1 in place (M2 must be M1, else "Wrong arguments in
// 'ProdMatrixComplex'"); Kestrum-real: "ProdMatrixComplex not yet implemented".
void ProdMatrixComplex(LinAlg_Matrix *M1, double re, double im, LinAlg_Matrix *M2);
// LinAlg_PrintMatrix: one line "[%d, %d] %.16g %.16g\n" (real: "[%d, %d] %.16g\n") per
// stored entry, row by row; with matlab set the file is unused, fileName receives the matrix
// as Matlab variable varName and fileName + ".bin" the PETSc binary form.
void LinAlg_PrintMatrix(FILE *file, LinAlg_Matrix *M, int matlab, const char *fileName,
                        const char *varName);

// --- unfinished operations: each is the error "<name> not yet implemented" ------------------

void ReadScalar(FILE *file, LinAlg_Scalar *S);
void WriteScalar(FILE *file, LinAlg_Scalar *S);
void ScanMatrix(FILE *file, LinAlg_Matrix *M);
void ReadMatrix(FILE *file, LinAlg_Matrix *M);
void WriteMatrix(FILE *file, LinAlg_Matrix *M);
void GetColumnInMatrix(LinAlg_Matrix *M, int column, LinAlg_Vector *V);
void ProdVectorComplex(LinAlg_Vector *V1, double re, double im, LinAlg_Vector *V2);
// DummyVector: the error only when the current system has dummy Dofs; otherwise nothing.
void DummyVector(LinAlg_Vector *V);

// --- solvers (LinAlg_Solver.cpp, LinAlg_NonLinear.cpp) ---------------------------------------

// LinAlg_CreateSolver: empties all twenty slots (the options file name is not used: options
// files are read at start-up). LinAlg_DestroySolver: destroys every slot made.
void LinAlg_CreateSolver(LinAlg_Solver *Solver, const char *SolverDataFileName);
void LinAlg_DestroySolver(LinAlg_Solver *Solver);
// LinAlg_SetSolveSystemName: the DefineSystem name that the solve failures name, set by the
// system selection (null: none). The layer keeps the pointer, not a copy.
void LinAlg_SetSolveSystemName(const char *systemName);
const char *LinAlg_SolveSystemName();
// LinAlg_Solve: A x = b on linear slot index (0..9); an existing slot takes A again and
// factorises it anew. A new slot is KSP "preonly" + PC "lu" + "mumps", relative tolerance
// 1e-12, then the options database. LinAlg_SolveAgain: the same, but an existing slot keeps
// its operators and factorisation (only b changes).
// A direct solve (KSP "preonly", PC "lu" or "cholesky") is checked: ||A x - b|| / ||b||
// above 1e-6 means the factors do not solve the system (a singular A with a b outside its
// range). SolveAgain checks only while A is the matrix that was factorised. MUMPS detects
// null pivots (ICNTL(24) 1) unless the options database sets -mat_mumps_icntl_24.
// Errors: "Linear Solver index out of range (%d)"; a 0-row A is the warning "Zero-size
// system: skipping solve!" (x untouched); a failed factorisation is "Linear solver failed
// (zero or non-finite pivot: check the coefficients of system '%s')", a solution that is not
// finite "Linear solver failed (non-finite solution: check the coefficients and sources of
// system '%s')"; "Linear solver failed (relative residual %g) in system '%s'" (x holds the
// rejected solution); null pivots
// are the warning "Singular matrix in system '%s' (%ld null pivots): the solution is one of
// many".
void LinAlg_Solve(LinAlg_Matrix *A, LinAlg_Vector *b, LinAlg_Solver *Solver, LinAlg_Vector *x,
                  int solverIndex);
void LinAlg_SolveAgain(LinAlg_Matrix *A, LinAlg_Vector *b, LinAlg_Solver *Solver,
                       LinAlg_Vector *x, int solverIndex);

// The system code's builders for a non-linear solve: each returns the system's residual
// vector / Jacobian matrix at the iterate, assembled (null: failure). SNES may call them in
// any order and any number of times per iterate, so they must depend on the iterate only.
typedef LinAlg_Vector *(*LinAlg_ResidualBuilder)(LinAlg_Vector *iterate);
typedef LinAlg_Matrix *(*LinAlg_JacobianBuilder)(LinAlg_Vector *iterate);
// LinAlg_SetNonLinearBuilders: installs the builders that LinAlg_SolveNL calls back.
void LinAlg_SetNonLinearBuilders(LinAlg_ResidualBuilder residual, LinAlg_JacobianBuilder jacobian);
// LinAlg_SolveNL: Newton solve (SNES, absolute tolerance 1e-12, then the options) on
// non-linear slot index with Jacobian J and residual r; x is the iterate, set to 0 before the
// solve (the start point) and holding the converged iterate after it; A and b unused.
// Errors: "NonLinear Solver index out of range (%d)", "Finite Difference Jacobian not yet
// implemented" (-snes_fd, -fd_jacobian); warnings "Zero-size jacobian: skipping solve!" and
// "Non-linear solver did not converge (%s)".
void LinAlg_SolveNL(LinAlg_Matrix *A, LinAlg_Vector *b, LinAlg_Matrix *J, LinAlg_Vector *r,
                    LinAlg_Solver *Solver, LinAlg_Vector *x, int solverIndex);
// Callbacks handed to PETSc: monitors print "%3ld KSP Residual norm %14.12e" / "... SNES ...";
// the SNES callbacks call the builders and fill f / J.
PetscErrorCode LinAlg_KspMonitor(KSP ksp, PetscInt it, PetscReal rnorm, void *context);
PetscErrorCode LinAlg_SnesMonitor(SNES snes, PetscInt it, PetscReal rnorm, void *context);
PetscErrorCode LinAlg_SnesResidualCallback(SNES snes, Vec iterate, Vec f, void *context);
PetscErrorCode LinAlg_SnesJacobianCallback(SNES snes, Vec iterate, Mat J, Mat B, void *context);

#endif

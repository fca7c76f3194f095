// Legacy/EigenSolve.h: eigenmodes of a system generated with GenerateSeparate. The linear
// problem K x = lambda M x (K = M1, M = M3, lambda = w^2) or, with a damping matrix C = M2,
// the quadratic problem (K + s C + s^2 M) x = 0 (s the time-derivative eigenvalue, w = -i s).
// Two engines: SLEPc with the option "-slepc", else a direct ARPACK driver. Each pair is
// stored as a solution of the system: Time = Re w, TimeImag = Im w, entries scaled to a
// largest modulus of 1, TimeStep counting up.
#ifndef KESTRUM_EIGENSOLVE_H
#define KESTRUM_EIGENSOLVE_H

#include "Legacy/LinAlg.h"

struct DofData;

// Parameters of the ARPACK engine, kept in "eigen.par".
struct EigenParameters {
  double Precision;       // aimed accuracy of the eigenvectors (default 1e-4)
  int Reortho;            // reorthogonalisation of the Krylov basis: 1 yes, 0 no (default 0)
  int Size;               // size of the Krylov basis (default 50)
};

// Operation_EigenSolve: the common checks, then EigenSolve_SLEPC when "-slepc" is set, else
// EigenSolve_ARPACK.  In: the system's DofData (K, M and maybe C generated separately), the
// number of eigenvalues wanted, the shift.  Errors: "No System available for EigenSolve:
// check 'DtDt' and 'GenerateSeparate'" (nothing stored).
void Operation_EigenSolve(DofData *D, int NumEigenvalues, double Shift_r, double Shift_i);

// EigenSolve_Parameters (EigenParameters.cpp): reads FileName, or asks on the console and
// writes it. The end of the console input counts as an empty answer (the default is kept).
// Out: *P.  Returns 0, or -1 after "'%s' is not a regular file" (a device or a directory) or
// "Unable to open file '%s'" (P then holds the answers).
int EigenSolve_Parameters(const char *FileName, EigenParameters *P);
// EigenSolve_PromptInt: "%s (default=%d): " on standard output; a non-empty answer's integer
// replaces *Value, an empty answer, a bare line end or the end of the input keeps it.
void EigenSolve_PromptInt(const char *Label, int *Value);
// EigenSolve_WriteParameters: the three values and the comment block. Returns 0 or -1 after
// "Unable to open file '%s'".
int EigenSolve_WriteParameters(const char *FileName, const EigenParameters *P);

// EigenSolve_ARPACK (EigenArpack.cpp) and EigenSolve_SLEPC (EigenSlepc.cpp): the engines.
// Damped: C = M2 exists.  Errors as listed in their files; pairs are stored as they come.
void EigenSolve_ARPACK(DofData *D, int NumEigenvalues, double Shift_r, double Shift_i,
                       int Damped);
void EigenSolve_SLEPC(DofData *D, int NumEigenvalues, double Shift_r, double Shift_i,
                      int Damped);

// EigenSolve_OmegaOfLambda: w of the linear problem's lambda = w^2, the root with the angle
// halved. EigenSolve_OmegaOfS: w = -i s of the quadratic problem's s.
void EigenSolve_OmegaOfLambda(double lr, double li, double *wr, double *wi);
void EigenSolve_OmegaOfS(double sr, double si, double *wr, double *wi);

// EigenSolve_StorePair: pair Index (0 the first) into D: the first into the current
// solution, each later one into a new solution appended and made current. x holds at least
// NbrDof entries (more are ignored); they are scaled by their largest modulus when it is
// above 1e-16. The evaluation state's Time, TimeImag take w, and TimeStep grows by 1.
void EigenSolve_StorePair(DofData *D, int Index, const PetscScalar *x, double wr, double wi);

#endif

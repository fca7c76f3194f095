// Legacy/EigenSlepc.cpp: the SLEPc engine of EigenSolve. The linear problem K x = lambda M x
// through EPS (Krylov-Schur, shift-and-invert with a MUMPS factorisation); the quadratic one
// as the polynomial problem K + s C + s^2 M through PEP (linearised, same inner set-up),
// unmodified, so the damping and mass matrices are never touched.
// Reads:   K = M1, C = M2, M = M3 of the DofData; the options database.
// Writes:  the DofData's solutions (EigenSolve_StorePair).
// Errors:  "PETSc error %d"; "SLEPc diverged after %d iterations", "SLEPc generic breakdown
//          in method", "The operator is nonsymmetric", "QEP converged interating".
#include "EigenSolve.h"

#include "assembly/DofData.h"
#include "common/Message.h"

#include <slepceps.h>
#include <slepcpep.h>
#include <climits>
#include <cmath>
#include <cstdio>

#define EIGEN_CALL(call)                                    \
  do {                                                      \
    if(LinAlg_CheckPetscError((int)(call))) goto cleanup;   \
  } while(0)

static const char *padOf(double v) { return v < 0 ? "" : " "; }

// The monitor of both solvers: the first unconverged value and its error estimate.
static void monitor(PetscInt its, PetscInt nconv, PetscScalar eigr, PetscScalar eigi,
                    PetscReal errest)
{
#if KESTRUM_COMPLEX
  double re = PetscRealPart(eigr), im = PetscImaginaryPart(eigr);
#else
  double re = eigr, im = eigi;
#endif
  Msg_Info("%3d EigenSolve nconv=%d first unconverged value %g + i * (%g) error %g", (int)its,
           (int)nconv, re, im, (double)errest);
}

static PetscErrorCode epsMonitor(EPS eps, PetscInt its, PetscInt nconv, PetscScalar *eigr,
                                 PetscScalar *eigi, PetscReal *errest, PetscInt nest, void *ctx)
{
  if(nconv < nest) monitor(its, nconv, eigr[nconv], eigi[nconv], errest[nconv]);
  return 0;
}

static PetscErrorCode pepMonitor(PEP pep, PetscInt its, PetscInt nconv, PetscScalar *eigr,
                                 PetscScalar *eigi, PetscReal *errest, PetscInt nest, void *ctx)
{
  if(nconv < nest) monitor(its, nconv, eigr[nconv], eigi[nconv], errest[nconv]);
  return 0;
}

// The shift-and-invert set-up of an EPS: Krylov-Schur, target magnitude around the target,
// a direct MUMPS factorisation. The MUMPS choice must reach the KSP that factorises.
static PetscErrorCode setShiftInvert(EPS eps, PetscScalar target)
{
  ST st;
  KSP ksp;
  PC pc;
  PetscCall(EPSSetType(eps, EPSKRYLOVSCHUR));
  PetscCall(EPSGetST(eps, &st));
  PetscCall(STSetType(st, STSINVERT));
  PetscCall(EPSSetWhichEigenpairs(eps, EPS_TARGET_MAGNITUDE));
  PetscCall(EPSSetTarget(eps, target));
  PetscCall(STGetKSP(st, &ksp));
  PetscCall(KSPSetType(ksp, KSPPREONLY));
  PetscCall(KSPGetPC(ksp, &pc));
  PetscCall(PCSetType(pc, PCLU));
  PetscCall(PCFactorSetMatSolverType(pc, MATSOLVERMUMPS));
  // MUMPS underestimates the work space of the linearised (indefinite, partly empty) matrix
  // and stops with INFOG(1) = -9; give it a larger margin unless the user chose one.
  const char *prefix = nullptr;
  PetscCall(KSPGetOptionsPrefix(ksp, &prefix));
  char name[256];
  snprintf(name, sizeof(name), "-%smat_mumps_icntl_14", prefix ? prefix : "");
  PetscBool set = PETSC_FALSE;
  PetscCall(PetscOptionsHasName(nullptr, nullptr, name, &set));
  if(!set) PetscCall(PetscOptionsSetValue(nullptr, name, "100"));
  return 0;
}

static PetscScalar targetOf(double Shift_r, double Shift_i)
{
#if KESTRUM_COMPLEX
  return PetscScalar(Shift_r, Shift_i);
#else
  if(Shift_i) Msg_Warning("Imaginary part of shift discarded: use PETSc with complex numbers");
  return Shift_r;
#endif
}

// The converged reason of EPS or PEP (their codes differ) as the solver's messages; returns 0
// when converged. A solver without a symmetry-lost code passes INT_MIN.
static int reportReason(int Reason, int Its, int Iterating, int Breakdown, int SymmetryLost)
{
  if(Reason == Iterating) Msg_Error("QEP converged interating");
  else if(Reason > 0) {
    Msg_Info("SLEPc converged in %d iterations", Its);
    return 0;
  }
  else if(Reason == Breakdown) Msg_Error("SLEPc generic breakdown in method");
  else if(Reason == SymmetryLost) Msg_Error("The operator is nonsymmetric");
  else Msg_Error("SLEPc diverged after %d iterations", Its);
  return -1;
}

// One pair's eigenvector as an array of NbrDof scalars (the real part in Kestrum-real).
static int storeVector(DofData *D, int Index, Vec xr, double wr, double wi)
{
  const PetscScalar *x;
  if(LinAlg_CheckPetscError(VecGetArrayRead(xr, &x))) return -1;
  EigenSolve_StorePair(D, Index, x, wr, wi);
  return LinAlg_CheckPetscError(VecRestoreArrayRead(xr, &x)) ? -1 : 0;
}

static double realOf(PetscScalar v) { return PetscRealPart(v); }
static double imagOf(PetscScalar kr, PetscScalar ki)
{
#if KESTRUM_COMPLEX
  return PetscImaginaryPart(kr);
#else
  return ki;
#endif
}

static void printHeader()
{
  Msg_Info("               %-24s%-24s%-12s", "Re", "Im", "Relative error");
}

static void printFrequency(double wr, double wi)
{
  double fr = wr / 6.283185307179586, fi = wi / 6.283185307179586;
  Msg_Info("          f = %s%.16e %s%.16e", padOf(fr), fr, padOf(fi), fi);
}

static void solveLinear(DofData *D, int nev, double Shift_r, double Shift_i)
{
  EPS eps = nullptr;
  Vec xr = nullptr, xi = nullptr;
  EPSType type;
  PetscInt its = 0, nconv = 0, n = 0, maxit = 0;
  PetscReal tol = 0;
  EPSConvergedReason reason;
  Msg_Info("Solving linear eigenvalue problem");
  EIGEN_CALL(EPSCreate(PETSC_COMM_SELF, &eps));
  EIGEN_CALL(EPSSetOperators(eps, D->M1.M, D->M3.M));
  EIGEN_CALL(EPSSetProblemType(eps, EPS_GNHEP));
  EIGEN_CALL(EPSSetDimensions(eps, nev, PETSC_DEFAULT, PETSC_DEFAULT));
  EIGEN_CALL(EPSSetTolerances(eps, 1e-6, 100));
  EIGEN_CALL(setShiftInvert(eps, targetOf(Shift_r, Shift_i)));
  EIGEN_CALL(EPSMonitorSet(eps, epsMonitor, nullptr, nullptr));
  EIGEN_CALL(EPSSetFromOptions(eps));
  if(nev) EIGEN_CALL(EPSSetDimensions(eps, nev, PETSC_DEFAULT, PETSC_DEFAULT));
  EIGEN_CALL(EPSGetType(eps, &type));
  EIGEN_CALL(EPSGetDimensions(eps, &n, nullptr, nullptr));
  EIGEN_CALL(EPSGetTolerances(eps, &tol, &maxit));
  Msg_Info("SLEPc solution method: %s", type);
  Msg_Info("SLEPc number of requested eigenvalues: %d", (int)n);
  Msg_Info("SLEPc stopping condition: tol=%g, maxit=%d", (double)tol, (int)maxit);
  Msg_Info("SLEPc solving...");
  EIGEN_CALL(EPSSolve(eps));
  EIGEN_CALL(EPSGetConvergedReason(eps, &reason));
  EIGEN_CALL(EPSGetIterationNumber(eps, &its));
  if(reportReason(reason, its, EPS_CONVERGED_ITERATING, EPS_DIVERGED_BREAKDOWN, EPS_DIVERGED_SYMMETRY_LOST))
    goto cleanup;
  EIGEN_CALL(EPSGetConverged(eps, &nconv));
  Msg_Info("SLEPc number of converged eigenpairs: %d", (int)nconv);
  if(nconv > n) nconv = n;
  EIGEN_CALL(MatCreateVecs(D->M1.M, &xr, &xi));
  printHeader();
  for(PetscInt i = 0; i < nconv; i++) {
    PetscScalar kr, ki;
    PetscReal error;
    EIGEN_CALL(EPSGetEigenpair(eps, i, &kr, &ki, xr, xi));
    EIGEN_CALL(EPSComputeError(eps, i, EPS_ERROR_RELATIVE, &error));
    double lr = realOf(kr), li = imagOf(kr, ki), wr, wi;
    EigenSolve_OmegaOfLambda(lr, li, &wr, &wi);
    Msg_Info("EIG %03d w^2 = %s%.16e %s%.16e  %3.6e", (int)i, padOf(lr), lr, padOf(li), li,
             (double)error);
    Msg_Info("          w = %s%.16e %s%.16e", padOf(wr), wr, padOf(wi), wi);
    printFrequency(wr, wi);
    if(storeVector(D, (int)i, xr, wr, wi)) goto cleanup;
  }
cleanup:
  if(xr) VecDestroy(&xr);
  if(xi) VecDestroy(&xi);
  if(eps) EPSDestroy(&eps);
}

static void solveQuadratic(DofData *D, int nev, double Shift_r, double Shift_i)
{
  PEP pep = nullptr;
  Vec xr = nullptr, xi = nullptr;
  EPS eps;
  PEPType type;
  PetscBool linear;
  PetscInt its = 0, nconv = 0, n = 0, maxit = 0;
  PetscReal tol = 0;
  PEPConvergedReason reason;
  Mat A[3] = {D->M1.M, D->M2.M, D->M3.M};  // K + s C + s^2 M
  PetscScalar target = targetOf(Shift_r, Shift_i);
  Msg_Info("Solving quadratic eigenvalue problem");
  EIGEN_CALL(PEPCreate(PETSC_COMM_SELF, &pep));
  EIGEN_CALL(PEPSetOperators(pep, 3, A));
  EIGEN_CALL(PEPSetProblemType(pep, PEP_GENERAL));
  EIGEN_CALL(PEPSetDimensions(pep, nev, PETSC_DEFAULT, PETSC_DEFAULT));
  EIGEN_CALL(PEPSetTolerances(pep, 1e-6, 100));
  EIGEN_CALL(PEPSetWhichEigenpairs(pep, PEP_TARGET_MAGNITUDE));
  EIGEN_CALL(PEPSetTarget(pep, target));
  EIGEN_CALL(PEPSetType(pep, PEPLINEAR));
  EIGEN_CALL(PEPLinearGetEPS(pep, &eps));
  EIGEN_CALL(setShiftInvert(eps, target));
  EIGEN_CALL(PEPLinearSetExplicitMatrix(pep, PETSC_TRUE));
  Msg_Info("SLEPc forcing explicit construction of matrix");
  EIGEN_CALL(PEPMonitorSet(pep, pepMonitor, nullptr, nullptr));
  EIGEN_CALL(PEPSetFromOptions(pep));
  if(nev) EIGEN_CALL(PEPSetDimensions(pep, nev, PETSC_DEFAULT, PETSC_DEFAULT));
  EIGEN_CALL(PEPGetType(pep, &type));
  EIGEN_CALL(PetscObjectTypeCompare((PetscObject)pep, PEPLINEAR, &linear));
  EIGEN_CALL(PEPGetDimensions(pep, &n, nullptr, nullptr));
  EIGEN_CALL(PEPGetTolerances(pep, &tol, &maxit));
  Msg_Info("SLEPc solution method: %s", type);
  Msg_Info("SLEPc number of requested eigenvalues: %d", (int)n);
  Msg_Info("SLEPc stopping condition: tol=%g, maxit=%d", (double)tol, (int)maxit);
  Msg_Info("SLEPc solving...");
  EIGEN_CALL(PEPSolve(pep));
  EIGEN_CALL(PEPGetConvergedReason(pep, &reason));
  EIGEN_CALL(PEPGetIterationNumber(pep, &its));
  if(reportReason(reason, its, PEP_CONVERGED_ITERATING, PEP_DIVERGED_BREAKDOWN, INT_MIN))
    goto cleanup;
  EIGEN_CALL(PEPGetConverged(pep, &nconv));
  Msg_Info("SLEPc number of converged eigenpairs: %d", (int)nconv);
  if(nconv > n) nconv = n;
  EIGEN_CALL(MatCreateVecs(D->M1.M, &xr, &xi));
  printHeader();
  for(PetscInt i = 0; i < nconv; i++) {
    PetscScalar kr, ki;
    PetscReal error;
    EIGEN_CALL(PEPGetEigenpair(pep, i, &kr, &ki, xr, xi));
    EIGEN_CALL(PEPComputeError(pep, i, PEP_ERROR_RELATIVE, &error));
    double wr, wi;
    EigenSolve_OmegaOfS(realOf(kr), imagOf(kr, ki), &wr, &wi);
    Msg_Info("EIG %03d   w = %s%.16e %s%.16e  %3.6e", (int)i, padOf(wr), wr, padOf(wi), wi,
             (double)error);
    printFrequency(wr, wi);
    if(storeVector(D, (int)i, xr, wr, wi)) goto cleanup;
  }
cleanup:
  if(xr) VecDestroy(&xr);
  if(xi) VecDestroy(&xi);
  if(pep) PEPDestroy(&pep);
}

void EigenSolve_SLEPC(DofData *D, int NumEigenvalues, double Shift_r, double Shift_i, int Damped)
{
  LinAlg_AssembleMatrix(&D->M1);
  LinAlg_AssembleMatrix(&D->M3);
  if(Damped) LinAlg_AssembleMatrix(&D->M2);
  if(Damped) solveQuadratic(D, NumEigenvalues, Shift_r, Shift_i);
  else solveLinear(D, NumEigenvalues, Shift_r, Shift_i);
}

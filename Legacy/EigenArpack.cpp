// Legacy/EigenArpack.cpp: the ARPACK engine of EigenSolve (reverse communication with znaupd
// and zneupd, regular mode on the shifted and inverted operator, largest magnitudes).
// Linear: OP = (K - sigma M)^-1 M. Damped: the first-order form of K + s C + s^2 M on
// [x; s x] shifted and inverted, which needs one solve with L = -(K + sigma C + sigma^2 M).
// Reads:   K = M1, C = M2, M = M3 of the DofData; "eigen.par" in the problem directory.
// Writes:  K := K - sigma M in place (linear); the DofData's solutions.
// Errors:  "Arpack code = %d", "Arpack code = %d (eigenvector post-processing)", "EigenSolve
//          needs at least one eigenvalue (%d asked of %d unknowns)"; warnings
//          on the sizes and the iteration count.
#include "EigenSolve.h"

#include "assembly/DofData.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/RunOptions.h"

#include <complex>
#include <string>
#include <vector>

typedef std::complex<double> Complex;

// ARPACK-NG's Fortran entries (the hidden lengths of the character arguments last).
extern "C" {
void znaupd_(int *ido, const char *bmat, int *n, const char *which, int *nev, double *tol,
             Complex *resid, int *ncv, Complex *v, int *ldv, int *iparam, int *ipntr,
             Complex *workd, Complex *workl, int *lworkl, double *rwork, int *info,
             size_t bmatLength, size_t whichLength);
void zneupd_(int *rvec, const char *howmny, int *select, Complex *d, Complex *z, int *ldz,
             Complex *sigma, Complex *workev, const char *bmat, int *n, const char *which,
             int *nev, double *tol, Complex *resid, int *ncv, Complex *v, int *ldv, int *iparam,
             int *ipntr, Complex *workd, Complex *workl, int *lworkl, double *rwork, int *info,
             size_t howmnyLength, size_t bmatLength, size_t whichLength);
}

// The operator's state: the system, its solve matrix and two work vectors of N entries.
struct ArpackOperator {
  DofData *D;
  LinAlg_Matrix *Solve;       // K - sigma M, or L
  int Damped, First;
  double Sigma;
  LinAlg_Vector u, w, y, t;   // work vectors
};

static void toVec(const Complex *x, LinAlg_Vector *V, int N, int Part)
{
  PetscScalar *v;
  VecGetArray(V->V, &v);
#if KESTRUM_COMPLEX
  for(int i = 0; i < N; i++) v[i] = x[i];
  (void)Part;
#else
  for(int i = 0; i < N; i++) v[i] = Part ? x[i].imag() : x[i].real();
#endif
  VecRestoreArray(V->V, &v);
}

static void fromVec(LinAlg_Vector *V, Complex *x, int N, int Part)
{
  const PetscScalar *v;
  VecGetArrayRead(V->V, &v);
#if KESTRUM_COMPLEX
  for(int i = 0; i < N; i++) x[i] = v[i];
  (void)Part;
#else
  for(int i = 0; i < N; i++) {
    if(Part) x[i] = Complex(x[i].real(), v[i]);
    else x[i] = Complex(v[i], 0.);
  }
#endif
  VecRestoreArrayRead(V->V, &v);
}

// y = Solve^-1 b, factorising on the first call and keeping the factors afterwards.
static void solveWith(ArpackOperator *O, LinAlg_Vector *b, LinAlg_Vector *y)
{
  if(O->First) LinAlg_Solve(O->Solve, b, &O->D->Solver, y, 0);
  else LinAlg_SolveAgain(O->Solve, b, &O->D->Solver, y, 0);
  O->First = 0;
}

// One application on one real part (Kestrum-real) or on the complex vector (Kestrum).
static void applyPart(ArpackOperator *O, const Complex *x, Complex *y, int Part)
{
  DofData *D = O->D;
  int N = D->NbrDof;
  if(!O->Damped) {
    toVec(x, &O->u, N, Part);
    LinAlg_ProdMatrixVector(&D->M3, &O->u, &O->w);
    solveWith(O, &O->w, &O->y);
    fromVec(&O->y, y, N, Part);
    return;
  }
  // [x1; x2] -> u = L^-1 (M x2 + C x1 + sigma M x1), then [u; x1 + sigma u].
  toVec(x, &O->u, N, Part);
  toVec(x + N, &O->t, N, Part);
  LinAlg_AddVectorProdVectorDouble(&O->t, &O->u, O->Sigma, &O->t);
  LinAlg_ProdMatrixVector(&D->M3, &O->t, &O->w);
  LinAlg_ProdMatrixVector(&D->M2, &O->u, &O->t);
  LinAlg_AddVectorVector(&O->w, &O->t, &O->w);
  solveWith(O, &O->w, &O->y);
  fromVec(&O->y, y, N, Part);
  LinAlg_AddVectorProdVectorDouble(&O->u, &O->y, O->Sigma, &O->u);
  fromVec(&O->u, y + N, N, Part);
}

static void apply(ArpackOperator *O, const Complex *x, Complex *y)
{
  applyPart(O, x, y, 0);
#if !KESTRUM_COMPLEX
  applyPart(O, x, y, 1);  // the real operator acts on both parts alike
#endif
}

// ARPACK's state arrays for n unknowns, nev wanted pairs, ncv basis vectors.
struct ArpackWork {
  std::vector<Complex> resid, v, workd, workl, d, workev;
  std::vector<double> rwork;
  std::vector<int> select;
};

// The checked sizes: nev below n - 1, nev < ncv <= n.
static void checkSizes(int n, int *nev, int *ncv)
{
  if(*nev >= n - 1) {
    Msg_Warning("NumEigenvalues too large (%d < %d): setting to %d", *nev, n - 1, n - 2);
    *nev = n - 2;
  }
  if(*nev >= *ncv) {
    Msg_Warning("Krylov space size too small (%d <= %d), setting to %d", *ncv, *nev, 2 * *nev);
    *ncv = 2 * *nev;
  }
  if(*ncv > n) {
    Msg_Warning("Krylov space size too large (%d > %d), setting to %d", *ncv, n, n);
    *ncv = n;
  }
}

// The Arnoldi loop. Returns 0, or -1 after an error.
static int iterate(ArpackOperator *O, ArpackWork *W, int n, int nev, int ncv, double tol)
{
  int ido = 0, info = 0, ldv = n, lworkl = 3 * ncv * ncv + 5 * ncv;
  int iparam[11] = {0}, ipntr[14] = {0};
  iparam[0] = 1;      // exact shifts
  iparam[2] = 10000;  // at most this many Arnoldi iterations
  iparam[6] = 1;      // mode 1
  for(int k = 1;; k++) {
    znaupd_(&ido, "I", &n, "LM", &nev, &tol, W->resid.data(), &ncv, W->v.data(), &ldv, iparam,
            ipntr, W->workd.data(), W->workl.data(), &lworkl, W->rwork.data(), &info, 1, 2);
    if(ido != 1 && ido != -1) break;
    Msg_Info("Arpack iteration %d", k);
    apply(O, &W->workd[ipntr[0] - 1], &W->workd[ipntr[1] - 1]);
    if(Msg.errorCount) return -1;
  }
  if(ido == 99) Msg_Info("Arpack required %d iterations", iparam[2]);
  if(info == 1) Msg_Warning("Maxmimum number of iteration reached in EigenSolve");
  else if(info == 2 || info == 3) {  // 3 in ARPACK-NG, 2 in older releases
    Msg_Warning("No shifts could be applied during a cycle of the");
    Msg_Warning("Implicitly restarted Arnoldi iteration. One possibility");
    Msg_Warning("is to increase the size of NCV relative to NEV.");
  }
  else if(info < 0) {
    Msg_Error("Arpack code = %d", info);
    return -1;
  }
  else if(info != 0) Msg_Warning("Arpack code = %d (unknown)", info);
  int rvec = 1;
  Complex sigma(0., 0.);
  zneupd_(&rvec, "A", W->select.data(), W->d.data(), W->v.data(), &ldv, &sigma,
          W->workev.data(), "I", &n, "LM", &nev, &tol, W->resid.data(), &ncv, W->v.data(), &ldv,
          iparam, ipntr, W->workd.data(), W->workl.data(), &lworkl, W->rwork.data(), &info, 1, 1,
          2);
  if(info) {
    Msg_Error("Arpack code = %d (eigenvector post-processing)", info);
    return -1;
  }
  return 0;
}

static void printPair(int i, double lr, double li, double wr, double wi, int Damped)
{
  const char *sl = li < 0 ? "-" : "+", *sw = wi < 0 ? "-" : "+";
  double fr = wr / 6.283185307179586, fi = wi / 6.283185307179586;
  Msg_Info("Eigenvalue %03d: w^2 = %.12e %s %.12e * i", i + 1, lr, sl, std::fabs(li));
  Msg_Info("                  w = %.12e %s %.12e * i", wr, sw, std::fabs(wi));
  Msg_Info("                  f = %.12e %s %.12e * i", fr, sw, std::fabs(fi));
}

// Builds the solve matrix: K - sigma M in place, or L = -(K + sigma C + sigma^2 M).
static LinAlg_Matrix *solveMatrix(DofData *D, int Damped, double Sigma, LinAlg_Matrix *L)
{
  if(!Damped) {
    if(Sigma) LinAlg_AddMatrixProdMatrixDouble(&D->M1, &D->M3, -Sigma, &D->M1);
    return &D->M1;
  }
  int N = D->NbrDof;
  LinAlg_CreateMatrix(L, &D->Solver, N, N);
  LinAlg_CopyMatrix(&D->M1, L);
  LinAlg_AddMatrixProdMatrixDouble(L, &D->M2, Sigma, L);
  LinAlg_AddMatrixProdMatrixDouble(L, &D->M3, Sigma * Sigma, L);
  LinAlg_ProdMatrixDouble(L, -1., L);
  return L;
}

void EigenSolve_ARPACK(DofData *D, int NumEigenvalues, double Shift_r, double Shift_i, int Damped)
{
  EigenParameters P;
  std::string file = std::string(RunOpt.problemDirectory ? RunOpt.problemDirectory : "") +
                     "eigen.par";
  if(EigenSolve_Parameters(file.c_str(), &P)) return;
  int N = D->NbrDof, n = Damped ? 2 * N : N, nev = NumEigenvalues, ncv = P.Size;
  checkSizes(n, &nev, &ncv);
  if(nev < 1) {  // ARPACK needs nev < n - 1, and a size from nev on
    Msg_Error("EigenSolve needs at least one eigenvalue (%d asked of %d unknowns)", NumEigenvalues, n);
    return;
  }
  LinAlg_AssembleMatrix(&D->M1);
  LinAlg_AssembleMatrix(&D->M3);
  if(Damped) LinAlg_AssembleMatrix(&D->M2);

  ArpackOperator O;
  O.D = D;
  O.Damped = Damped;
  O.First = 1;
  O.Sigma = Shift_r;
  LinAlg_Matrix L = {nullptr};
  O.Solve = solveMatrix(D, Damped, Shift_r, &L);
  LinAlg_CreateVector(&O.u, &D->Solver, N);
  LinAlg_CreateVector(&O.w, &D->Solver, N);
  LinAlg_CreateVector(&O.y, &D->Solver, N);
  LinAlg_CreateVector(&O.t, &D->Solver, N);

  ArpackWork W;
  W.resid.assign(n, 0.);
  W.v.assign((size_t)n * (ncv > 0 ? ncv : 1), 0.);
  W.workd.assign(3 * n, 0.);
  W.workl.assign(3 * ncv * ncv + 5 * ncv + 1, 0.);
  W.d.assign(nev + 2, 0.);
  W.workev.assign(2 * ncv + 1, 0.);
  W.rwork.assign(ncv + 1, 0.);
  W.select.assign(ncv + 1, 0);
  if(!iterate(&O, &W, n, nev, ncv, P.Precision)) {
    std::vector<PetscScalar> x(N);
    for(int i = 0; i < nev; i++) {
      Complex lambda = 1. / W.d[i] + Complex(Shift_r, Shift_i);
      double wr, wi;
      if(Damped) EigenSolve_OmegaOfS(lambda.real(), lambda.imag(), &wr, &wi);
      else EigenSolve_OmegaOfLambda(lambda.real(), lambda.imag(), &wr, &wi);
      Complex w2 = Damped ? Complex(wr, wi) * Complex(wr, wi) : lambda;
      printPair(i, w2.real(), w2.imag(), wr, wi, Damped);
      const Complex *z = &W.v[(size_t)i * n];
#if KESTRUM_COMPLEX
      for(int j = 0; j < N; j++) x[j] = z[j];
#else
      for(int j = 0; j < N; j++) x[j] = z[j].real();
#endif
      EigenSolve_StorePair(D, i, x.data(), wr, wi);
    }
  }
  LinAlg_DestroyVector(&O.u);
  LinAlg_DestroyVector(&O.w);
  LinAlg_DestroyVector(&O.y);
  LinAlg_DestroyVector(&O.t);
  if(L.M) LinAlg_DestroyMatrix(&L);
}

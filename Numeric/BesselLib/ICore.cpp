// Numeric/BesselLib/ICore.cpp: I for Re z >= 0: the choice of method by |z| and order.
// State: none.  Errors: the kernels' failures come back as the count -2 (no convergence)
// or -1 (anything else).
#include "BesselKernels.h"
#include "BesselLib.h"

// The count of a failed kernel as the core reports it: -2 stays, anything else is -1.
static int failure(int nw)
{
  return nw == -2 ? -2 : -1;
}

// Power series for small |z| or |z|^2/4 below the order; Hankel's expansion for |z| >= rl
// and orders with dfnu^2 <= 2|z|; Miller normalised by the Neumann series below rl; the
// uniform expansions for large order or |z| > fnul; Miller normalised by the Wronskian for
// the rest above rl.  Trailing members that underflow are 0 and counted in nz.
void BesselLib_ICore(const double *zr, const double *zi, const double *fnu, const int *kode,
                     const int *n, double *cyr, double *cyi, int *nz, const double *rl,
                     const double *fnul, const double *tol, const double *elim,
                     const double *alim)
{
  int one = 1, two = 2, nw = 0;
  *nz = 0;
  double az = BesselLib_ComplexAbs(zr, zi);
  int nn = *n;
  double dfnu = *fnu + (double)(nn - 1);

  if (az <= 2.0 || az * az * 0.25 <= dfnu + 1.0) {
    BesselLib_ISeries(zr, zi, fnu, kode, &nn, cyr, cyi, &nw, tol, elim, alim);
    int inw = nw < 0 ? -nw : nw;
    *nz += inw;
    nn -= inw;
    if (nn == 0 || nw >= 0) return;
    dfnu = *fnu + (double)(nn - 1);
  }

  if (az >= *rl) {
    if (dfnu <= 1.0 || az + az >= dfnu * dfnu) {
      BesselLib_ILargeArgument(zr, zi, fnu, kode, &nn, cyr, cyi, &nw, rl, tol, elim, alim);
      if (nw < 0) *nz = failure(nw);
      return;
    }
  }
  else if (dfnu <= 1.0) {
    BesselLib_IMillerSeries(zr, zi, fnu, kode, &nn, cyr, cyi, &nw, tol);
    if (nw < 0) *nz = failure(nw);
    return;
  }

  // The I sequence's own over- and underflow test; underflowed trailing members leave.
  BesselLib_OverflowTest(zr, zi, fnu, kode, &one, &nn, cyr, cyi, &nw, tol, elim, alim);
  if (nw < 0) {
    *nz = failure(nw);
    return;
  }
  *nz += nw;
  nn -= nw;
  if (nn == 0) return;
  dfnu = *fnu + (double)(nn - 1);

  if (dfnu > *fnul || az > *fnul) {
    int nui = (int)(float)(*fnul - dfnu) + 1;
    if (nui < 0) nui = 0;
    int nlast = 0;
    BesselLib_ILargeOrder(zr, zi, fnu, kode, &nn, cyr, cyi, &nw, &nui, &nlast, fnul, tol,
                          elim, alim);
    if (nw < 0) {
      *nz = failure(nw);
      return;
    }
    *nz += nw;
    if (nlast == 0) return;
    nn = nlast;
  }

  if (az > *rl) {
    // The Wronskian needs K_fnu and K_(fnu+1): if they overflow, these I members underflow;
    // if they underflow, the I members would overflow.
    double cwr[2], cwi[2];
    BesselLib_OverflowTest(zr, zi, fnu, kode, &two, &two, cwr, cwi, &nw, tol, elim, alim);
    if (nw < 0) {
      *nz = *n;
      for (int k = 0; k < *n; ++k) cyr[k] = cyi[k] = 0.0;
      return;
    }
    if (nw > 0) {
      *nz = -1;
      return;
    }
    BesselLib_IMillerWronskian(zr, zi, fnu, kode, &nn, cyr, cyi, &nw, cwr, cwi, tol, elim,
                               alim);
  }
  else
    BesselLib_IMillerSeries(zr, zi, fnu, kode, &nn, cyr, cyi, &nw, tol);
  if (nw < 0) *nz = failure(nw);
}

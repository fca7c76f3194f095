// Numeric/BesselLib/UniformDebyeTerm.h: one member of the Debye-type expansion in its scale
// level, shared by the I and K kernels of large order (UniformDebye.cpp).
#ifndef KESTRUM_BESSEL_UNIFORMDEBYETERM_H
#define KESTRUM_BESSEL_UNIFORMDEBYETERM_H

// BesselLib_DebyeMember: I_fn(x) (ikflg 1; kode 2: times exp(-Re x)) or K_fn(x) (ikflg 2;
// kode 2: times exp(x), kode 3: times exp(-x)); the true value is (sr, si) times tol, 1 or
// 1/tol for level 0, 1, 2.  init, cwr[16], cwi[16]: the expansion of the order, kept for a
// second call at the same point (init 0: none yet).  Returns 0, 1 underflow, -1 overflow.
int BesselLib_DebyeMember(double xr, double xi, double fn, int ikflg, int kode, double tol,
                          double elim, double alim, double ascle, int *init, double *cwr,
                          double *cwi, double *sr, double *si, int *level);

#endif

// Legacy/SolutionError.h: the two measures of a correction against a solution, used by the
// Newton-type solves, the corrections and the adaptive loops.
#ifndef KESTRUM_SOLUTIONERROR_H
#define KESTRUM_SOLUTIONERROR_H

#include "Legacy/LinAlg.h"

// Norm codes of Cal_SolutionErrorRatio (the language's norm keywords).
enum { NORM_LINF = 1, NORM_L1 = 2, NORM_MEANL1 = 3, NORM_L2 = 4, NORM_MEANL2 = 5 };

// Cal_SolutionError: mean relative size of dx (Difference 0) or of dx - x (Difference 1)
// against x; entries of x below 1e-10 of the mean magnitude count with their absolute size.
// In: dx, x of one size n (|.| the modulus in Kestrum, the absolute value in Kestrum-real).
// Out: *MeanError; 0 for n = 0, 0 or 1 when x is (almost) zero.  State: none.
void Cal_SolutionError(LinAlg_Vector *dx, LinAlg_Vector *x, int Difference, double *MeanError);

// Cal_SolutionErrorRatio: the chosen norm of q_i = |dx_i| / (RelTol |x_i| + AbsTol).
// Out: *ErrorRatio; 0 for n = 0 whatever the norm.  On failure: "Wrong error norm in
// Cal_SolutionErrorRatio" (*ErrorRatio untouched); the warning "No valid solution found (NaN
// or Inf)!" with a NaN result when a ratio is not finite.
void Cal_SolutionErrorRatio(LinAlg_Vector *dx, LinAlg_Vector *x, double RelTol, double AbsTol,
                            int NormType, double *ErrorRatio);

#endif

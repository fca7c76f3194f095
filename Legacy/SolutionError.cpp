// Legacy/SolutionError.cpp: Cal_SolutionError and Cal_SolutionErrorRatio.
// Reads:   the two vectors (assembled by the caller).  Writes: the result only.
// Errors:  "Wrong error norm in Cal_SolutionErrorRatio"; warning "No valid solution found
//          (NaN or Inf)!".
#include "SolutionError.h"
#include "common/Message.h"

#include <cmath>

// |V[i]|: the modulus of a complex entry, the absolute value of a real one.
static double absEntry(LinAlg_Vector *V, int i)
{
  LinAlg_Scalar s;
  LinAlg_GetScalarInVector(&s, V, i);
#if KESTRUM_COMPLEX
  return std::hypot(s.re, s.im);
#else
  return std::fabs(s.re);
#endif
}

// |dx[i] - x[i]|
static double absDifference(LinAlg_Vector *dx, LinAlg_Vector *x, int i)
{
  LinAlg_Scalar a, b, d;
  LinAlg_GetScalarInVector(&a, dx, i);
  LinAlg_GetScalarInVector(&b, x, i);
  LinAlg_SubScalarScalar(&a, &b, &d);
#if KESTRUM_COMPLEX
  return std::hypot(d.re, d.im);
#else
  return std::fabs(d.re);
#endif
}

void Cal_SolutionError(LinAlg_Vector *dx, LinAlg_Vector *x, int Difference, double *MeanError)
{
  int n = 0;
  LinAlg_GetVectorSize(x, &n);
  if(n <= 0) {  // nothing to compare: no error
    *MeanError = 0.;
    return;
  }
  double S = 0., E = 0.;
  for(int i = 0; i < n; i++) {
    S += absEntry(x, i);
    E += Difference ? absDifference(dx, x, i) : absEntry(dx, i);
  }
  if(!(S / n > 1.e-30)) {
    *MeanError = (E / n > 1.e-30) ? 1. : 0.;
    return;
  }
  double m = 1.e-10 * S / n, sum = 0.;
  for(int i = 0; i < n; i++) {
    double xi = absEntry(x, i);
    double ei = Difference ? absDifference(dx, x, i) : absEntry(dx, i);
    sum += (xi > m) ? ei / xi : ei;
  }
  *MeanError = sum / n;
}

void Cal_SolutionErrorRatio(LinAlg_Vector *dx, LinAlg_Vector *x, double RelTol, double AbsTol,
                            int NormType, double *ErrorRatio)
{
  if(NormType < NORM_LINF || NormType > NORM_MEANL2) {
    Msg_Error("Wrong error norm in Cal_SolutionErrorRatio");
    return;
  }
  int n = 0;
  LinAlg_GetVectorSize(x, &n);
  if(n <= 0) {  // an empty system is converged for every norm (the means would be 0/0)
    *ErrorRatio = 0.;
    return;
  }
  double largest = 0., sum = 0., sum2 = 0.;
  for(int i = 0; i < n; i++) {
    double q = absEntry(dx, i) / (RelTol * absEntry(x, i) + AbsTol);
    if(!std::isfinite(q)) {
      Msg_Warning("No valid solution found (NaN or Inf)!");
      *ErrorRatio = NAN;
      return;
    }
    if(q > largest) largest = q;
    sum += q;
    sum2 += q * q;
  }
  switch(NormType) {
  case NORM_LINF: *ErrorRatio = largest; break;
  case NORM_L1: *ErrorRatio = sum; break;
  case NORM_MEANL1: *ErrorRatio = sum / n; break;
  case NORM_L2: *ErrorRatio = std::sqrt(sum2); break;
  default: *ErrorRatio = std::sqrt(sum2 / n); break;
  }
}

// Numeric/Osrc.cpp: the coefficients of the rotated-branch-cut Pade approximation of
// sqrt(1 + X) used by on-surface radiation conditions:
//   sqrt(1 + X) ~ C0 + sum_j A_j X / (1 + B_j X),  with z = e^(-j alpha) - 1, M = 2 Np + 1,
//   a_i = (2/M) sin^2(i pi/M), b_i = cos^2(i pi/M).
// Reads:   Parameters Np, alpha (C0) or j, Np, alpha (A_j, B_j); Np and j truncated.  No argument.
// Writes:  the result's type (scalar) and components 0 and 9.
// Errors:  none checked.
#include "ScatteringSeries.h"

#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"

#include <cmath>

static double padeA(int i, int M)
{
  const double s = std::sin(i * M_PI / M);
  return 2. / M * s * s;
}

static double padeB(int i, int M)
{
  const double c = std::cos(i * M_PI / M);
  return c * c;
}

static Scattering_Complex unitPhase(double t) { return Scattering_Complex(std::cos(t), std::sin(t)); }

void F_OSRC_C0(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  const int Np = (int)Fct->Parameters[0];
  const double alpha = Fct->Parameters[1];
  const int M = 2 * Np + 1;
  const Scattering_Complex z = unitPhase(-alpha) - 1.;
  Scattering_Complex s(1., 0.);
  for(int i = 1; i <= Np; i++) s += padeA(i, M) * z / (1. + padeB(i, M) * z);
  Scattering_SetComplex(V, unitPhase(alpha / 2.) * s);
}

void F_OSRC_Aj(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  const int j = (int)Fct->Parameters[0], Np = (int)Fct->Parameters[1];
  const double alpha = Fct->Parameters[2];
  const int M = 2 * Np + 1;
  const Scattering_Complex z = unitPhase(-alpha) - 1.;
  const Scattering_Complex d = 1. + padeB(j, M) * z;
  Scattering_SetComplex(V, unitPhase(-alpha / 2.) * padeA(j, M) / (d * d));
}

void F_OSRC_Bj(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  const int j = (int)Fct->Parameters[0], Np = (int)Fct->Parameters[1];
  const double alpha = Fct->Parameters[2];
  const int M = 2 * Np + 1;
  const Scattering_Complex z = unitPhase(-alpha) - 1.;
  Scattering_SetComplex(V, padeB(j, M) * unitPhase(-alpha) / (1. + padeB(j, M) * z));
}

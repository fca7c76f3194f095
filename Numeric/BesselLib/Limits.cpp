// Numeric/BesselLib/Limits.cpp: the limits every Bessel driver derives from the machine
// constants, and the underflow test of scaled values.  State: none.  Errors: none.
#include "BesselKernels.h"
#include "BesselLib.h"

#include <algorithm>
#include <cmath>

void BesselLib_ComputeLimits(BesselLib_Limits *c)
{
  int i1 = 1, i4 = 4, i5 = 5, i9 = 9, i14 = 14, i15 = 15, i16 = 16;
  c->tol = std::max(D1MACH(&i4), 1.0e-18);
  c->k = std::min(std::abs(I1MACH(&i15)), std::abs(I1MACH(&i16)));
  c->r1m5 = D1MACH(&i5);
  c->elim = 2.303 * ((double)(float)c->k * c->r1m5 - 3.0);
  c->aa = c->r1m5 * (double)(float)(I1MACH(&i14) - 1);
  c->dig = std::min(c->aa, 18.0);
  c->alim = c->elim + std::max(-2.303 * c->aa, -41.45);
  c->rl = 1.2 * c->dig + 3.0;
  c->fnul = 10.0 + 6.0 * (c->dig - 3.0);
  // float(2^31 - 1) rounds up to 2^31, so lim is 2^30 exactly.
  c->lim = std::min(0.5 / c->tol, 0.5 * (double)(float)I1MACH(&i9));
  c->rlim = std::sqrt(c->lim);
  c->airyLim = std::pow(c->lim, 2.0 / 3.0);
  c->airyRlim = std::sqrt(c->airyLim);
  c->ascle = 1.0e3 * D1MACH(&i1) / c->tol;
  c->ufl = 1.0e3 * D1MACH(&i1);
  double t1 = (double)(float)(I1MACH(&i14) - 1) * c->r1m5 * 3.321928094;
  c->t1 = std::min(std::max(t1, 12.0), 60.0);
  c->r2 = (2.0 / 3.0) * c->t1 - 6.0;
}

void BesselLib_UnderflowCheck(const double *yr, const double *yi, int *nz,
                              const double *ascle, const double *tol)
{
  *nz = 0;
  double wr = std::fabs(*yr), wi = std::fabs(*yi);
  double st = std::min(wr, wi);
  if (st > *ascle) return;
  double ss = std::max(wr, wi);
  st = st / *tol;
  if (ss < st) *nz = 1;
}

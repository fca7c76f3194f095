// Numeric/ScatteringAcousticCylinder.cpp: the fields scattered by a sound-soft and a sound-hard
// circular cylinder r = a in the plane wave e^(jkx) (time factor e^(-jwt), H_n = J_n + j Y_n),
// with the radial and angular derivatives and the two-dimensional cross sections:
//   soft  u = -2 sum eps_n j^n J_n(ka)  H_n(kr) / H_n(ka)  cos(n phi),
//   hard  u = -2 sum eps_n j^n J'_n(ka) H_n(kr) / H'_n(ka) cos(n phi),  eps_0 = 1/2, else 1,
// over n = 0 .. N-1 (Scattering_SeriesLength of trunc(k) + 10 and k a).
// Reads:   x, y of the argument (read before the result is written); Parameters k, a.
// Writes:  the result's type (scalar) and components 0 and 9; the call record's Cache (the
//          Hankel table at k a, kept while k a is unchanged, and the one at k r).
// Errors:  none checked: a point on the axis or a = 0 gives infinite or undefined values.
#include "ScatteringSeries.h"

#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"

#include <cmath>

enum CylinderSeries { SOFT_FIELD, SOFT_DR, SOFT_RCS, HARD_FIELD, HARD_DTHETA, HARD_RCS };

// The Hankel tables of a call, orders 0 .. N each: at k a (from the cache when it holds them)
// and, unless the series is a cross section, at k r.
static void hankelTables(struct BuiltinFunctionCall *Fct, int N, double ka, double kr, bool AtPoint,
                         Scattering_Complex **Ha, Scattering_Complex **Hr)
{
  ScatteringTables *t = Scattering_Tables(Fct, 2 * (N + 1));
  if(!(t->Key[0] == ka) || t->FixedLength != N) {
    Scattering_HankelTable(N, ka, t->Z);
    t->Key[0] = ka;
    t->FixedLength = N;
  }
  *Ha = t->Z;
  *Hr = t->Z + N + 1;
  if(AtPoint) Scattering_HankelTable(N, kr, *Hr);
}

// The sum of one series (without its factor -2, or -2 k for the radial derivative).
static Scattering_Complex cylinderSum(struct BuiltinFunctionCall *Fct, CylinderSeries Kind, double k, double a,
                                      double r, double phi)
{
  const double ka = k * a, kr = k * r;
  const int N = Scattering_SeriesLength((int)k + 10, ka);
  Scattering_Complex s(0., 0.);
  if(N <= 0) return s;
  Scattering_Complex *Ha, *Hr;
  const bool cross = Kind == SOFT_RCS || Kind == HARD_RCS;
  hankelTables(Fct, N, ka, kr, !cross, &Ha, &Hr);
  const bool hard = Kind == HARD_FIELD || Kind == HARD_DTHETA || Kind == HARD_RCS;
  for(int n = 0; n < N; n++) {
    const double eps = n ? 1. : 0.5;
    // the coefficient of the outgoing wave of order n
    Scattering_Complex c;
    if(hard) {
      const Scattering_Complex dH = Scattering_dHankel(Ha, n, ka);
      c = dH.real() / dH;
    }
    else
      c = Ha[n].real() / Ha[n];
    Scattering_Complex w;  // the radial factor
    if(cross) {
      const double phase = kr - n * (M_PI / 2.) - M_PI / 4.;
      w = (0.7978845608028654 / std::sqrt(kr)) * Scattering_Complex(std::cos(phase), std::sin(phase));
    }
    else if(Kind == SOFT_DR)
      w = Scattering_dHankel(Hr, n, kr);
    else
      w = Hr[n];
    const double angle = Kind == HARD_DTHETA ? -n * std::sin(n * phi) : std::cos(n * phi);
    s += eps * Scattering_ImaginaryUnitPower(n) * c * w * angle;
  }
  return s;
}

static void cylinderSeries(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V, CylinderSeries Kind)
{
  const double x = A->Val[0], y = A->Val[1];
  const double r = std::sqrt(x * x + y * y), phi = std::atan2(y, x);
  const double k = Fct->Parameters[0], a = Fct->Parameters[1];
  const Scattering_Complex s = cylinderSum(Fct, Kind, k, a, r, phi);
  if(Kind == SOFT_RCS || Kind == HARD_RCS) {
    const double u = 2. * std::abs(s);
    V->Type = SCALAR;
    V->Val[0] = 10. * std::log10(6.283185307179586 * r * u * u);
    V->Val[MAX_DIM] = 0.;
    return;
  }
  Scattering_SetComplex(V, (Kind == SOFT_DR ? -2. * k : -2.) * s);
}

void F_AcousticFieldSoftCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  cylinderSeries(Fct, A, V, SOFT_FIELD);
}

void F_DrAcousticFieldSoftCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  cylinderSeries(Fct, A, V, SOFT_DR);
}

void F_RCSSoftCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  cylinderSeries(Fct, A, V, SOFT_RCS);
}

void F_AcousticFieldHardCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  cylinderSeries(Fct, A, V, HARD_FIELD);
}

void F_DthetaAcousticFieldHardCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  cylinderSeries(Fct, A, V, HARD_DTHETA);
}

void F_RCSHardCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  cylinderSeries(Fct, A, V, HARD_RCS);
}

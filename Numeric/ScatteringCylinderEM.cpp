// Numeric/ScatteringCylinderEM.cpp: the current induced on a perfectly conducting circular
// cylinder r = a by a plane wave (time factor e^(jwt), H2_n = J_n - j Y_n), in the field's
// polarisation along the axis and across it, and the two-dimensional cross section, as the
// series over n = -100 .. 100 at x = k a (right up to k a of about 60).
// Reads:   x, y of the argument (only the angle phi = atan2(y, x); read before the result is
//          written); Parameters: k, eta, E0, a (along the axis), k, c, a (across), k, a, R
//          (cross section, in dB at the distance R).
// Writes:  the result's type (scalar) and components 0 and 9; the call record's Cache (the
//          table of H2_n(k a), n = -100 .. 101, made once per k a).
// Errors:  none checked.
#include "ScatteringSeries.h"

#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"

#include <cmath>

enum { ORDER_MAX = 100, TABLE_LENGTH = 2 * ORDER_MAX + 2 };

// H2_n(x) for n = -100 .. 101 at index n + 100, from the cache when it holds them.
static const Scattering_Complex *secondHankelTable(struct BuiltinFunctionCall *Fct, double x)
{
  ScatteringTables *t = Scattering_Tables(Fct, TABLE_LENGTH);
  if(!(t->Key[0] == x) || t->FixedLength != TABLE_LENGTH) {
    for(int n = -ORDER_MAX; n <= ORDER_MAX + 1; n++)
      t->Z[n + ORDER_MAX] = Scattering_Complex(jn(n, x), -yn(n, x));
    t->Key[0] = x;
    t->FixedLength = TABLE_LENGTH;
  }
  return t->Z + ORDER_MAX;
}

static double angleOf(const struct Value *A) { return std::atan2(A->Val[1], A->Val[0]); }

static Scattering_Complex unitPhase(double t) { return Scattering_Complex(std::cos(t), std::sin(t)); }

void F_JFIE_ZPolAnalyticOnCyl(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  const double phi = angleOf(A);
  const double k = Fct->Parameters[0], eta = Fct->Parameters[1], E0 = Fct->Parameters[2], a = Fct->Parameters[3];
  const double x = k * a;
  const Scattering_Complex *H2 = secondHankelTable(Fct, x);
  Scattering_Complex s(0., 0.);
  for(int n = -ORDER_MAX; n <= ORDER_MAX; n++) s += unitPhase(n * (phi - M_PI / 2.)) / H2[n];
  Scattering_SetComplex(V, (-2. * E0 / (M_PI * x * eta)) * s);
}

void F_JFIE_TransZPolAnalyticOnCyl(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  const double phi = angleOf(A);
  const double k = Fct->Parameters[0], c = Fct->Parameters[1], a = Fct->Parameters[2];
  const double x = k * a;
  const Scattering_Complex *H2 = secondHankelTable(Fct, x);
  Scattering_Complex s(0., 0.);
  for(int n = -ORDER_MAX; n <= ORDER_MAX; n++) {
    const Scattering_Complex dH2 = ((double)n / x) * H2[n] - H2[n + 1];
    // at a small k a, Y_n of the high orders overflows (inf - inf here): the term is 1/inf
    if(std::isnan(dH2.real()) || std::isnan(dH2.imag())) continue;
    s += unitPhase(n * (phi - M_PI / 2.) + M_PI / 2.) / dH2;
  }
  Scattering_SetComplex(V, (2. * c / (M_PI * x)) * s);
}

void F_RCS_ZPolAnalyticCyl(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  const double phi = angleOf(A);
  const double k = Fct->Parameters[0], a = Fct->Parameters[1], R = Fct->Parameters[2];
  const Scattering_Complex *H2 = secondHankelTable(Fct, k * a);
  Scattering_Complex s(0., 0.);
  for(int n = -ORDER_MAX; n <= ORDER_MAX; n++) s += H2[n].real() * unitPhase(n * phi) / H2[n];
  const double q = R * k / 6.283185307179586;
  V->Type = SCALAR;
  V->Val[0] = 10. * std::log10(q * q * 12.566370614359172 * 2. / (k * R) / M_PI * std::norm(s));
  V->Val[MAX_DIM] = 0.;
}

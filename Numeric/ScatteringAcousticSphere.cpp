// Numeric/ScatteringAcousticSphere.cpp: the fields scattered by a sound-soft and a sound-hard
// sphere r = a in the plane wave e^(jkx) (time factor e^(-jwt), h_n = j_n + j y_n, theta
// measured from the x axis), the radial derivative of the soft one and the cross sections:
//   soft  u = -sum (2n+1) j^n j_n(ka)  h_n(kr) / h_n(ka)  P_n(cos theta),
//   hard  u = -sum (2n+1) j^n j'_n(ka) h_n(kr) / h'_n(ka) P_n(cos theta),
// over n = 0 .. N-1 (Scattering_SeriesLength of trunc(k) + 10 and k a), h'_n = (n/x) h_n - h_(n+1).
// Reads:   x, y, z of the argument (read before the result is written); Parameters k, a.
// Writes:  the result's type (scalar) and components 0 and 9; the call record's Cache (the
//          spherical Hankel table at k a, kept while k a is unchanged, and the one at k r).
// Errors:  none checked here: the origin (k r = 0) or a = 0 stops in the Bessel layer with
//          its input error.
#include "BesselInterface.h"
#include "ScatteringSeries.h"

#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"

#include <cmath>

enum SphereSeries { SOFT_FIELD, SOFT_DR, SOFT_RCS, HARD_FIELD, HARD_RCS };

// h_n(x) for n = 0 .. N into H[0 .. N]; an order whose y_n overflows is NaN.
static void sphericalHankelTable(int N, double x, Scattering_Complex *H)
{
  for(int n = 0; n <= N; n++) H[n] = Scattering_Complex(BesselSphericalJnOneOrder(n, x), BesselSphericalYnOneOrder(n, x));
}

// The sum of one series, without its factor -1 (-k for the radial derivative); for the cross
// sections the far-field sum sum (2n+1) P_n c_n.
static Scattering_Complex sphereSum(struct BuiltinFunctionCall *Fct, SphereSeries Kind, double k, double a, double r,
                                    double c)
{
  const double ka = k * a, kr = k * r;
  const int N = Scattering_SeriesLength((int)k + 10, ka);
  Scattering_Complex s(0., 0.);
  if(N <= 0) return s;
  const bool cross = Kind == SOFT_RCS || Kind == HARD_RCS;
  const bool hard = Kind == HARD_FIELD || Kind == HARD_RCS;
  ScatteringTables *t = Scattering_Tables(Fct, 2 * (N + 1));
  if(!(t->Key[0] == ka) || t->FixedLength != N) {
    sphericalHankelTable(N, ka, t->Z);
    t->Key[0] = ka;
    t->FixedLength = N;
  }
  const Scattering_Complex *Ha = t->Z, *Hr = t->Z + N + 1;
  if(!cross) sphericalHankelTable(N, kr, t->Z + N + 1);
  double pPrev = 0., p = 1.;  // P_(n-1), P_n at cos theta
  for(int n = 0; n < N; n++) {
    if(n > 0) {
      const double next = ((2 * n - 1) * c * p - (n - 1) * pPrev) / n;
      pPrev = p;
      p = next;
    }
    // Where y_n overflows (tiny k a or k r, high order) every later term is below a double.
    if(!Scattering_IsFinite(Ha[n + 1]) || (!cross && !Scattering_IsFinite(Hr[n + 1]))) break;
    Scattering_Complex coef;  // the coefficient of the outgoing wave of order n
    if(hard) {
      const Scattering_Complex dH = ((double)n / ka) * Ha[n] - Ha[n + 1];
      coef = dH.real() / dH;
    }
    else
      coef = Ha[n].real() / Ha[n];
    const double f = (2 * n + 1) * p;
    if(cross)
      s += f * coef;
    else {
      const Scattering_Complex w = Kind == SOFT_DR ? ((double)n / kr) * Hr[n] - Hr[n + 1] : Hr[n];
      s += f * Scattering_ImaginaryUnitPower(n) * coef * w;
    }
  }
  return s;
}

static void sphereSeries(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V, SphereSeries Kind)
{
  const double x = A->Val[0], y = A->Val[1], z = A->Val[2];
  const double r = std::sqrt(x * x + y * y + z * z);
  double c = x / r;  // cos theta from the x axis, kept in [-1, 1] against rounding
  if(c > 1.)
    c = 1.;
  else if(c < -1.)
    c = -1.;
  const double k = Fct->Parameters[0], a = Fct->Parameters[1];
  const Scattering_Complex s = sphereSum(Fct, Kind, k, a, r, c);
  if(Kind == SOFT_RCS || Kind == HARD_RCS) {
    const Scattering_Complex F = Scattering_Complex(0., 1.) * s / k;
    V->Type = SCALAR;
    V->Val[0] = 10. * std::log10(12.566370614359172 * std::norm(F));
    V->Val[MAX_DIM] = 0.;
    return;
  }
  Scattering_SetComplex(V, (Kind == SOFT_DR ? -k : -1.) * s);
}

void F_AcousticFieldSoftSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, SOFT_FIELD);
}

void F_DrAcousticFieldSoftSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, SOFT_DR);
}

void F_RCSSoftSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, SOFT_RCS);
}

void F_AcousticFieldHardSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, HARD_FIELD);
}

void F_RCSHardSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, HARD_RCS);
}

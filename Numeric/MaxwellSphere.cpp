// Numeric/MaxwellSphere.cpp: the Mie series of a sphere r = a at the origin in the plane wave
// -e_x exp(-ikz) (time factor exp(-iwt), outgoing xi_n = psi_n + i chi_n): the scattered field
// of a perfectly conducting sphere with its surface current, the field the on-surface
// radiation condition gives on it, and the field of a dielectric sphere of index 1.5.
// The series run over n = 1 .. N-1, N from Scattering_SeriesLength (trunc(k) + 10 for the
// surface functions, + 12 for the fields, raised with k a; 1.5 k a for the dielectric sphere,
// and k r outside it, where the total field holds the incident wave's expansion).
// Reads:   x, y, z of the argument (read before the result is written); Parameters k, a (Z).
// Writes:  the result's type (vector) and components 0-2, 9-11; the call record's Cache: the
//          Riccati tables at k a (and 1.5 k a), kept while k and a are unchanged, and at the point.
// Errors:  "Bad parameters for '%s': k = %g, a = %g (both must be positive)"; the Bessel layer
//          reports a zero argument (k, a or, for the fields, the point at the origin).
#include "BesselInterface.h"
#include "Legendre.h"
#include "ScatteringSeries.h"

#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"
#include "common/Message.h"

#include <cmath>

namespace {

typedef Scattering_Complex Complex;
const Complex I(0., 1.);
const double INDEX = 1.5, INVERSE_INDEX = 0.6666666666666666;

enum SphereRow { CURRENT, OSRC, PEC_FIELD, DIELECTRIC_FIELD };
const char *const RowNames[] = {"CurrentPerfectlyConductingSphereMwt", "ExactOsrcSolutionPerfectlyConductingSphereMwt",
                                "ElectricFieldPerfectlyConductingSphereMwt", "ElectricFieldDielectricSphereMwt"};

// xi_n(u) (or psi_n(u) alone) for n = 1 .. N into T[1 .. N]; T[0] is not used.
void riccatiTable(int N, double u, bool PsiOnly, Complex *T)
{
  T[0] = 0.;
  for(int n = 1; n <= N; n++)
    T[n] = Complex(BesselAltSphericalJnOneOrder(n, u), PsiOnly ? 0. : BesselAltSphericalYnOneOrder(n, u));
}

// The degrees 1 .. M of a table that are finite: chi overflows for orders far above the
// argument, where the terms that use it no longer count.
int finiteDegrees(int N, const Complex *T)
{
  int n = 1;
  while(n <= N && Scattering_IsFinite(T[n])) n++;
  return n - 1;
}

// xi'_n(u) from the table (degree n + 1 is needed).
Complex derivative(const Complex *T, int n, double u) { return ((double)(n + 1) / u) * T[n] - T[n + 1]; }

// c z, zero when the coefficient underflowed, whatever z (an overflowed wave of high degree).
Complex times(Complex c, Complex z) { return c == Complex(0., 0.) ? Complex(0., 0.) : c * z; }

// The tables of a call: NbrFixed tables of degrees 0 .. F at the parameter arguments Fixed[]
// (kept in the cache while k and a are unchanged and F >= N) followed by NbrPoint tables of
// degrees 0 .. N for the point.  *Stride = F + 1.
Complex *sphereTables(struct BuiltinFunctionCall *Fct, double k, double a, int N, int NbrFixed, const double *Fixed,
                      const bool *PsiOnly, int NbrPoint, int *Stride)
{
  ScatteringTables *t = Scattering_Tables(Fct, 0);
  const bool keep = t->Key[0] == k && t->Key[1] == a && t->FixedLength >= N;
  const int f = keep ? t->FixedLength : N;
  t = Scattering_Tables(Fct, NbrFixed * (f + 1) + NbrPoint * (N + 1));
  if(!(keep && t->FixedLength == f)) {
    t->FixedLength = -1;  // a Bessel error leaves the tables unfinished
    for(int i = 0; i < NbrFixed; i++) riccatiTable(f, Fixed[i], PsiOnly[i], t->Z + i * (f + 1));
    t->Key[0] = k;
    t->Key[1] = a;
    t->FixedLength = f;
  }
  *Stride = f + 1;
  return t->Z;
}

struct Direction {
  double CosTheta, SinTheta, CosPhi, SinPhi;
  int Axis;  // 0 off the axis, 1 at theta == 0, -1 at theta == pi (exactly)
};

Direction directionOf(double x, double y, double z)
{
  Direction d;
  const double theta = std::atan2(std::sqrt(x * x + y * y), z), phi = std::atan2(y, x);
  d.CosTheta = std::cos(theta);
  d.SinTheta = std::sin(theta);
  d.CosPhi = std::cos(phi);
  d.SinPhi = std::sin(phi);
  d.Axis = theta == 0. ? 1 : (theta == 3.141592653589793 ? -1 : 0);
  return d;
}

// The angular factors of degree n: p_n = P_n^1(cos theta) (kept for the radial terms) and the
// two the tangential sums use, their limits on the axis.  Pn, Pn1: P_n^1, P_(n+1)^1.
struct Angular {
  double p, pt, tt;
};

Angular angularOf(const Direction &d, int n, double Pn, double Pn1)
{
  Angular g;
  g.p = Pn;
  const double half = 0.5 * n * (n + 1);
  if(d.Axis == 1)
    g.pt = g.tt = -half;
  else if(d.Axis == -1) {
    g.pt = std::pow(-1.0, n) * half;
    g.tt = std::pow(-1.0, n + 1) * half;
  }
  else {
    g.pt = Pn;
    g.tt = n * Pn1 - (n + 1) * d.CosTheta * Pn;
  }
  return g;
}

// c_n = (-i)^n (2n + 1) / (n (n + 1)).
Complex degreeFactor(int n) { return Scattering_ImaginaryUnitPower(-n) * ((2. * n + 1.) / ((double)n * (n + 1))); }

// The Cartesian result of spherical components (the tangential ones not yet divided by
// sin theta: that is done here off the axis).
void writeResult(struct Value *V, const Direction &d, Complex Vr, Complex Vt, Complex Vp)
{
  if(!d.Axis) {
    Vt /= d.SinTheta;
    Vp /= d.SinTheta;
  }
  const double er[3] = {d.SinTheta * d.CosPhi, d.SinTheta * d.SinPhi, d.CosTheta};
  const double et[3] = {d.CosTheta * d.CosPhi, d.CosTheta * d.SinPhi, -d.SinTheta};
  const double ep[3] = {-d.SinPhi, d.CosPhi, 0.};
  V->Type = VECTOR;
  for(int i = 0; i < 3; i++) {
    const Complex c = Vr * er[i] + Vt * et[i] + Vp * ep[i];
    V->Val[i] = c.real();
    V->Val[MAX_DIM + i] = c.imag();
  }
}

void writeUndefined(struct Value *V)
{
  V->Type = VECTOR;
  for(int i = 0; i < 3; i++) V->Val[i] = V->Val[MAX_DIM + i] = NAN;
}

void sphereSeries(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V, SphereRow Row)
{
  const double px = A->Val[0], py = A->Val[1], pz = A->Val[2];
  const double k = Fct->Parameters[0], a = Fct->Parameters[1];
  const double Z = Row == CURRENT ? Fct->Parameters[2] : 0.;
  if(!(k >= 0.) || !(a >= 0.)) {
    Msg_Error("Bad parameters for '%s': k = %g, a = %g (both must be positive)", RowNames[Row], k, a);
    return;
  }
  const Direction d = directionOf(px, py, pz);
  const double r = std::sqrt(px * px + py * py + pz * pz);
  const double x = k * a, kr = k * r;
  const bool field = Row == PEC_FIELD || Row == DIELECTRIC_FIELD;
  const bool inside = Row == DIELECTRIC_FIELD && r < a;
  const double mx = INDEX * x, rho = INDEX * kr;

  double reach = x;  // the argument the series length follows
  if(Row == DIELECTRIC_FIELD) reach = inside ? mx : std::max(mx, kr);
  const int N = Scattering_SeriesLength((int)k + (field ? 12 : 10), reach);
  if(N < 2) {
    writeResult(V, d, 0., 0., 0.);
    return;
  }

  // tables: at x (and psi at m x), then at the point: xi at k r, or psi at m k r inside
  const double fixedArguments[2] = {x, mx};
  const bool fixedPsiOnly[2] = {false, true};
  const int nbrFixed = Row == DIELECTRIC_FIELD ? 2 : 1, nbrPoint = field ? 1 : 0;
  int stride;
  Complex *T = sphereTables(Fct, k, a, N, nbrFixed, fixedArguments, fixedPsiOnly, nbrPoint, &stride);
  const Complex *Xa = T, *Qa = T + stride;
  Complex *Xr = T + nbrFixed * stride;
  int M = finiteDegrees(N, Xa);
  if(field) {
    if(inside && r == 0.) riccatiTable(1, kr, false, Xr);  // the Bessel layer's input error
    riccatiTable(N, inside ? rho : kr, inside, Xr);
    M = std::min(M, finiteDegrees(N, Xr));
  }
  if(M < 1) {
    writeUndefined(V);
    return;
  }
  const int terms = std::min(N, M) - 1;  // degree n + 1 serves the derivative of degree n

  Complex S1(0., 0.), S2(0., 0.), Sr(0., 0.);
  double Pn = Legendre(1, 1, d.CosTheta);
  for(int n = 1; n <= terms; n++) {
    const double Pn1 = Legendre(n + 1, 1, d.CosTheta);
    const Angular g = angularOf(d, n, Pn, Pn1);
    Pn = Pn1;
    const Complex c = degreeFactor(n);
    const double nn = (double)n * (n + 1);
    const Complex X = Xa[n], dX = derivative(Xa, n, x);
    const double P = X.real(), dP = dX.real();
    if(Row == CURRENT || Row == PEC_FIELD) {
      const Complex an = -dP / dX, bn = -P / X;
      if(Row == CURRENT) {
        S1 += c * (g.pt * an * X + g.tt * I * bn * dX);
        S2 += c * (g.pt * I * bn * dX + g.tt * an * X);
      }
      else {
        const Complex Y = Xr[n], dY = derivative(Xr, n, kr);
        Sr += c * times(an, Y) * (nn / kr * g.p);
        S1 += c * (g.pt * times(bn, Y) + g.tt * I * times(an, dY));
        S2 += c * (g.pt * I * times(an, dY) + g.tt * times(bn, Y));
      }
    }
    else if(Row == OSRC) {
      const int nni = n * (n + 1);
      const Complex sigma = k * k >= nni ? Complex(std::sqrt(1. - nni / (k * k)), 0.)
                                         : Complex(0., std::sqrt(nni / (k * k) - 1.));
      S1 += c * (g.tt * dP / sigma - I * g.pt * sigma * P);
      S2 += c * (I * g.tt * sigma * P - g.pt * dP / sigma);
    }
    else {
      const double Q = Qa[n].real(), dQ = derivative(Qa, n, mx).real();
      if(inside) {
        const Complex Cn = (P * dX - X * dP) / (Q * dX * INVERSE_INDEX - dQ * X);
        const Complex Dn = (X * dP - P * dX) / (X * dQ * INVERSE_INDEX - dX * Q);
        const double R = Xr[n].real(), dR = derivative(Xr, n, rho).real();
        Sr += c * Dn * (nn * (R / rho) * g.p);
        S1 += c * (g.pt * Cn * R + g.tt * I * Dn * dR);
        S2 += c * (g.tt * Cn * R + g.pt * I * Dn * dR);
      }
      else {
        const Complex An = (dP * Q - P * dQ * INVERSE_INDEX) / (X * dQ * INVERSE_INDEX - dX * Q);
        const Complex Bn = (dQ * P - Q * dP * INVERSE_INDEX) / (Q * dX * INVERSE_INDEX - dQ * X);
        const Complex Y = Xr[n], dY = derivative(Xr, n, kr);
        const Complex u = Y.real() + times(Bn, Y), v = I * (dY.real() + times(An, dY)), w = Y.real() + times(An, Y);
        Sr += c * (nn * g.p) * (w / kr);
        S1 += c * (g.pt * u + g.tt * v);
        S2 += c * (g.tt * u + g.pt * v);
      }
    }
  }

  switch(Row) {
  case CURRENT: {
    const double K = -1. / (Z * x);
    writeResult(V, d, 0., -K * d.CosPhi * S2, K * d.SinPhi * S1);
    break;
  }
  case OSRC: {
    const Complex K = -I / k;
    writeResult(V, d, 0., K * d.CosPhi * S1, K * d.SinPhi * S2);
    break;
  }
  default: {
    const double s = inside ? rho : kr;
    writeResult(V, d, I * d.CosPhi * Sr / s, d.CosPhi * S1 / s, -d.SinPhi * S2 / s);
    break;
  }
  }
}

}  // namespace

void F_CurrentPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, CURRENT);
}

void F_ExactOsrcSolutionPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, OSRC);
}

void F_ElectricFieldPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, PEC_FIELD);
}

void F_ElectricFieldDielectricSphereMwt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereSeries(Fct, A, V, DIELECTRIC_FIELD);
}

// Numeric/ScatteringSphereEM.cpp: the perfectly conducting sphere r = a in a plane wave (time
// factor e^(jwt), zeta_n = psi_n - j chi_n of the Riccati-Bessel functions, theta from the z
// axis): the surface current on cuts and as a vector, and the two radar cross sections.
// With P_n = P_n^0(cos theta), P1_n = P_n^1(cos theta) and
//   T_n = n(n+1) P_n / sin(theta) - cos(theta) / (cos^2(theta) - 1) P1_n,
// the cuts and cross sections sum n = 1 .. max(50, N), the current n = 1 .. N-1, with N the
// Scattering_SeriesLength of trunc(k) + 10 and k a.
// Reads:   x, y, z of the argument (read before the result is written); Parameters
//          (k, eta, E0, a) for the cuts, (k, E0, a, R) for the cross sections, (k, a, eta)
//          for the current.
// Writes:  the result's type and components 0 and 9 (0 .. 2 and 9 .. 11 for the current); the
//          call record's Cache (the table of zeta_n at k a, kept while k a is unchanged).
// Errors:  Msg_Error "Evaluation point not on sphere" when the current is asked more than
//          0.001 off r = a (nothing of the result is written).  A point on the z axis is moved
//          off it by 1e-7 (1e-6 for the current), where cos^2 - 1 keeps about two digits.
#include "BesselInterface.h"
#include "ScatteringSeries.h"

#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"
#include "common/Message.h"

#include <cmath>

enum SphereCut { CUT_THETA, CUT_PHI, RCS_THETA, RCS_PHI };


// zeta_n(ka) for n = 0 .. M from the cache, computed when k a or M changed; an order whose
// chi_n overflows is NaN.
static const Scattering_Complex *riccatiTable(struct BuiltinFunctionCall *Fct, int M, double ka)
{
  ScatteringTables *t = Scattering_Tables(Fct, M + 1);
  if(!(t->Key[0] == ka) || t->FixedLength != M) {
    for(int n = 0; n <= M; n++)
      t->Z[n] = Scattering_Complex(BesselAltSphericalJnOneOrder(n, ka), -BesselAltSphericalYnOneOrder(n, ka));
    t->Key[0] = ka;
    t->FixedLength = M;
  }
  return t->Z;
}

// theta from the z axis, moved off the poles by Offset.
static double offPoleTheta(double x, double y, double z, double Offset)
{
  double theta = std::atan2(std::sqrt(x * x + y * y), z);
  if(theta == 0.)
    theta = Offset;
  else if(theta == 3.141592653589793)
    theta = 3.141592653589793 - Offset;
  return theta;
}

// The angular functions of the series at cos theta, run upwards in n: P_n, P1_n (Condon-
// Shortley phase, the recurrences of Legendre) and T_n.
struct SphereAngular {
  double c, s;             // cos theta, sin theta
  double P, PPrev;         // P_n, P_(n-1)
  double P1, P1Prev;       // P1_n, P1_(n-1)
  double T;
};

static void angularStart(SphereAngular *g, double theta)
{
  g->c = std::cos(theta);
  g->s = std::sin(theta);
  g->PPrev = 1.;  // n = 0
  g->P = g->c;    // n = 1
  g->P1Prev = 0.;
  g->P1 = -std::sqrt((1. - g->c) * (1. + g->c));
}

// Sets T_n for the current n (P and P1 hold order n).
static void angularTerm(SphereAngular *g, int n)
{
  g->T = (double)(n * (n + 1)) * g->P / g->s - g->c / (g->c * g->c - 1.) * g->P1;
}

// Moves P and P1 from order n to n + 1.
static void angularNext(SphereAngular *g, int n)
{
  const int m = n + 1;
  const double p = ((2 * m - 1) * g->c * g->P - (m - 1) * g->PPrev) / m;
  g->PPrev = g->P;
  g->P = p;
  const double p1 = ((2 * m - 1) * g->c * g->P1 - m * g->P1Prev) / (m - 1);
  g->P1Prev = g->P1;
  g->P1 = p1;
}

// The sum S of a cut or a cross section.
static Scattering_Complex cutSum(struct BuiltinFunctionCall *Fct, SphereCut Kind, double k, double a, double theta)
{
  const double ka = k * a;
  int M = Scattering_SeriesLength((int)k + 10, ka);
  if(M < 50) M = 50;
  const Scattering_Complex *Z = riccatiTable(Fct, M + 1, ka);
  SphereAngular g;
  angularStart(&g, theta);
  Scattering_Complex S(0., 0.);
  for(int n = 1; n <= M; n++) {
    // beyond an overflow of chi_n every term is below a double
    if(!Scattering_IsFinite(Z[n + 1])) break;
    angularTerm(&g, n);
    const double f = (2. * n + 1.) / (n * (n + 1.));
    const Scattering_Complex dZ = ((n + 1.) / ka) * Z[n] - Z[n + 1];
    const double tau = g.s * g.T, q = g.P1 / g.s;
    switch(Kind) {
    case CUT_THETA:
      S += f * (tau * Scattering_ImaginaryUnitPower(1 - n) / dZ + q * Scattering_ImaginaryUnitPower(2 - n) / Z[n]);
      break;
    case CUT_PHI:
      S += f * (q * Scattering_ImaginaryUnitPower(1 - n) / dZ + tau * Scattering_ImaginaryUnitPower(2 - n) / Z[n]);
      break;
    case RCS_THETA: S += f * (-tau * dZ.real() / dZ + q * Z[n].real() / Z[n]); break;
    case RCS_PHI: S += f * (-q * dZ.real() / dZ + tau * Z[n].real() / Z[n]); break;
    }
    angularNext(&g, n);
  }
  return S;
}

static void sphereCut(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V, SphereCut Kind)
{
  const double x = A->Val[0], y = A->Val[1], z = A->Val[2];
  const double theta = offPoleTheta(x, y, z, 1e-7), phi = std::atan2(y, x);
  const double *P = Fct->Parameters;
  if(Kind == CUT_THETA || Kind == CUT_PHI) {
    const double k = P[0], eta = P[1], E0 = P[2], a = P[3];
    const Scattering_Complex S = cutSum(Fct, Kind, k, a, theta);
    const double angle = Kind == CUT_THETA ? std::cos(phi) : std::sin(phi);
    Scattering_SetComplex(V, S * angle * E0 / (eta * (k * a)));
    return;
  }
  const double k = P[0], E0 = P[1], a = P[2], R = P[3];
  const Scattering_Complex S = cutSum(Fct, Kind, k, a, theta);
  const double q = k * R;
  const double angle = Kind == RCS_THETA ? std::cos(phi) : 1.;
  const Scattering_Complex E = S * Scattering_Complex(0., 1.) * (E0 * angle) * Scattering_Complex(std::cos(q), -std::sin(q)) / q;
  const double g = R * k / 6.283185307179586;
  V->Type = SCALAR;
  V->Val[0] = 10. * std::log10(g * g * 12.566370614359172 * std::norm(E));
  V->Val[MAX_DIM] = 0.;
}

void F_JFIE_OnSphCutTheta(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereCut(Fct, A, V, CUT_THETA);
}

void F_JFIE_OnSphCutPhi(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereCut(Fct, A, V, CUT_PHI);
}

void F_RCS_SphTheta(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereCut(Fct, A, V, RCS_THETA);
}

void F_RCS_SphPhi(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  sphereCut(Fct, A, V, RCS_PHI);
}

void F_CurrentPerfectlyConductingSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  const double x = A->Val[0], y = A->Val[1], z = A->Val[2];
  const double k = Fct->Parameters[0], a = Fct->Parameters[1], eta = Fct->Parameters[2];
  const double r = std::sqrt(x * x + y * y + z * z);
  if(std::fabs(r - a) > 0.001) {
    Msg_Error("Evaluation point not on sphere");
    return;
  }
  const double theta = offPoleTheta(x, y, z, 1e-6), phi = std::atan2(y, x);
  const double ka = k * a;
  const int N = Scattering_SeriesLength((int)k + 10, ka);
  Scattering_Complex St(0., 0.), Sp(0., 0.);
  const Scattering_Complex J(0., 1.);
  SphereAngular g;
  angularStart(&g, theta);
  if(N > 1) {
    const Scattering_Complex *Z = riccatiTable(Fct, N, ka);
    for(int n = 1; n < N; n++) {
      if(!Scattering_IsFinite(Z[n + 1])) break;
      angularTerm(&g, n);
      const Scattering_Complex c = Scattering_ImaginaryUnitPower(-n) * ((2. * n + 1.) / (n * (n + 1.)));
      const Scattering_Complex dZ = ((n + 1.) / ka) * Z[n] - Z[n + 1];
      const double tau = g.s * g.T, q = g.P1 / g.s;
      St += c * (tau / dZ + J * q / Z[n]);
      Sp += c * (q / dZ + J * tau / Z[n]);
      angularNext(&g, n);
    }
  }
  const double cp = std::cos(phi), sp = std::sin(phi), ct = std::cos(theta), st = std::sin(theta);
  const Scattering_Complex Jt = J * cp * St / (ka * eta), Jp = J * sp * Sp / (ka * eta);
  const Scattering_Complex Jv[3] = {ct * cp * Jt - sp * Jp, ct * sp * Jt + cp * Jp, -st * Jt};
  V->Type = VECTOR;
  for(int i = 0; i < 3; i++) {
    V->Val[i] = Jv[i].real();
    V->Val[MAX_DIM + i] = Jv[i].imag();
  }
}

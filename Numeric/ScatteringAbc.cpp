// Numeric/ScatteringAbc.cpp: the field scattered by a sound-soft or sound-hard cylinder r = a in
// the plane wave e^(jkx) when the domain is closed at r = R by an absorbing condition
// du/dr + alpha_n u = 0 (mode by mode): the exact solution of the bounded problem a finite-
// element model of the annulus solves.  Each mode is u_n(r) = A_n H_n(kr) + B_n H2_n(kr)
// (H_n = J_n + j Y_n, H2_n = J_n - j Y_n), with u_n(a) = -J_n(ka) (soft) or
// du_n/dr(a) = -k J'_n(ka) (hard) and the condition at r = R.
// Reads:   x, y of the argument (read before the result is written); Parameters k, a, R, the
//          condition's type (1, 2, or 3 for the soft cylinder; truncated) and the mode
//          (truncated: < 0 the whole series 2 sum eps_n j^n u_n(r) cos(n phi) over
//          n = 0 .. N-1, m >= 0 the single mode u_m(r) e^(jm phi)).
// Writes:  the result's type (scalar) and components 0 and 9; the call record's Cache (the
//          Hankel tables at k a and k R, kept while they are unchanged, and the one at k r).
// Errors:  Msg_Error "Unknown ABC type" (nothing of the result is written).  A mode whose 2x2
//          system has a determinant of modulus below 1e-6 ends the series there (a single
//          mode then gives 0).
#include "ScatteringSeries.h"

#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"
#include "common/Message.h"

#include <cmath>

static const double DETERMINANT_CUT = 1e-6;

// The coefficient alpha_n of the condition d u_n/dr + alpha_n u_n = 0 at r = R.
static Scattering_Complex abcCoefficient(int Type, int n, double k, double R)
{
  const Scattering_Complex j(0., 1.);
  if(Type == 1) return -j * k;
  if(Type == 2) {
    const Scattering_Complex q = 2. * R * R * (k + j / R);
    return -j * k + 1. / (2. * R) - j / (4. * q) + j * (double)(n * n) / q;
  }
  // type 3: the square-root operator with a damped wave number
  const double e = 0.4 * std::pow(k, 1. / 3.) * std::pow(R, -2. / 3.);
  const Scattering_Complex ke(k, e);
  return -j * k * std::sqrt(1. - (double)(n * n) / (R * R * ke * ke));
}

// The tables of one call, orders 0 .. L each: H at k a and k R (kept while unchanged), H at k r.
struct AbcTables {
  const Scattering_Complex *Ha, *HR, *Hr;
};

static AbcTables abcTables(struct BuiltinFunctionCall *Fct, int L, double ka, double kR, double kr)
{
  ScatteringTables *t = Scattering_Tables(Fct, 3 * (L + 1));
  if(!(t->Key[0] == ka) || !(t->Key[1] == kR) || t->FixedLength != L) {
    Scattering_HankelTable(L, ka, t->Z);
    Scattering_HankelTable(L, kR, t->Z + L + 1);
    t->Key[0] = ka;
    t->Key[1] = kR;
    t->FixedLength = L;
  }
  Scattering_HankelTable(L, kr, t->Z + 2 * (L + 1));
  return {t->Z, t->Z + L + 1, t->Z + 2 * (L + 1)};
}

// u_n(r) of mode n into *u; false when the mode's determinant is below the cut-off.
static bool abcMode(const AbcTables &T, bool Hard, int Type, int n, double k, double a, double R,
                    Scattering_Complex *u)
{
  const double ka = k * a, kR = k * R;
  // row 1: the condition on r = a; H2 is the conjugate family at a real argument
  Scattering_Complex a11, a12, b1;
  if(Hard) {
    const Scattering_Complex dH = Scattering_dHankel(T.Ha, n, ka);
    a11 = k * dH;
    a12 = k * std::conj(dH);
    b1 = -k * dH.real();
  }
  else {
    a11 = T.Ha[n];
    a12 = std::conj(T.Ha[n]);
    b1 = -T.Ha[n].real();
  }
  // row 2: du/dr + alpha u = 0 on r = R
  const Scattering_Complex alpha = abcCoefficient(Type, n, k, R);
  const Scattering_Complex dH = Scattering_dHankel(T.HR, n, kR);
  const Scattering_Complex a21 = k * dH + alpha * T.HR[n];
  const Scattering_Complex a22 = k * std::conj(dH) + alpha * std::conj(T.HR[n]);
  const Scattering_Complex det = a11 * a22 - a12 * a21;
  if(std::abs(det) < DETERMINANT_CUT) return false;
  const Scattering_Complex A = b1 * a22 / det, B = -b1 * a21 / det;
  *u = A * T.Hr[n] + B * std::conj(T.Hr[n]);
  return true;
}

static void abcCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V, bool Hard)
{
  const double x = A->Val[0], y = A->Val[1];
  const double r = std::sqrt(x * x + y * y), phi = std::atan2(y, x);
  const double k = Fct->Parameters[0], a = Fct->Parameters[1], R = Fct->Parameters[2];
  const int type = (int)Fct->Parameters[3], mode = (int)Fct->Parameters[4];
  if(type != 1 && type != 2 && !(type == 3 && !Hard)) {
    Msg_Error("Unknown ABC type");
    return;
  }
  Scattering_Complex u(0., 0.);
  if(mode >= 0) {
    Scattering_Complex um;
    const AbcTables T = abcTables(Fct, mode + 1, k * a, k * R, k * r);
    if(abcMode(T, Hard, type, mode, k, a, R, &um))
      u = um * Scattering_Complex(std::cos(mode * phi), std::sin(mode * phi));
  }
  else {
    const int N = Scattering_SeriesLength((int)k + 10, k * a);
    const AbcTables T = abcTables(Fct, N > 1 ? N : 1, k * a, k * R, k * r);
    for(int n = 0; n < N; n++) {
      Scattering_Complex un;
      if(!abcMode(T, Hard, type, n, k, a, R, &un)) break;  // the modes before it are kept
      u += (n ? 1. : 0.5) * Scattering_ImaginaryUnitPower(n) * un * std::cos(n * phi);
    }
    u *= 2.;
  }
  Scattering_SetComplex(V, u);
}

void F_AcousticFieldSoftCylinderABC(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  abcCylinder(Fct, A, V, false);
}

void F_AcousticFieldHardCylinderABC(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  abcCylinder(Fct, A, V, true);
}

// Numeric/Vinch.cpp: the anhysteretic Vinch saturation law b = mu0 h + Js tanh(h/a): the
// reluctivity nu(|b|) (h from |b| by Newton) and its derivative in |b|^2, as diagonal tensors.
// Js and a come as the scalar arguments 2 and 3, not as parameters.
// Reads:   harmonic 0 of the arguments (components 0..2 of b, 0 of Js and a; the types are not
//          checked).  Writes: the result's type and its harmonic-0 components.  State: none.
// Errors:  Msg_Error "Newton did not converge: h = %lf \n"; the result then holds the last h's
//          reluctivity.
#include "JilesAtherton.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include <cmath>

typedef struct BuiltinFunctionCall Call;

static void setDiagonal(Value *V, double d)
{
  V->Type = TENSOR_SYM;
  V->Val[0] = V->Val[3] = V->Val[5] = d;
  V->Val[1] = V->Val[2] = V->Val[4] = 0.;
}

static double norm3(const double *v) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void F_nu_Vinch(Call *, Value *A, Value *V)
{
  const double mu0 = Hysteresis_Mu0;
  double b = norm3(A[0].Val), Js = A[1].Val[0], a = A[2].Val[0], chi;
  if(b == 0.)
    chi = Js / (a * mu0);
  else {
    double h = 0., dh = 0.;
    for(int i = 0; i < 50; i++) {
      double c = cosh(h / a);
      dh = -(mu0 * h + Js * tanh(h / a) - b) / (Js / (a * c * c) + mu0);
      h += dh;
      if(fabs(dh) <= 1e-7) break;
    }
    if(fabs(dh) > 1e-7) Msg_Error("Newton did not converge: h = %lf \n", h);
    // tanh(h/a)/h loses its digits near 0, where its limit is 1/a
    chi = (Js / mu0) * (fabs(h) < 1e-4 ? 1. / a : tanh(h / a) / h);
  }
  setDiagonal(V, Hysteresis_InvMu0 / (chi + 1.));
}

void F_dnudb2_Vinch(Call *, Value *A, Value *V)
{
  double x = fmax(1., norm3(A[0].Val)), Js = A[1].Val[0], a = A[2].Val[0];
  double u = x / a, t = tanh(u), c = cosh(u), d = Hysteresis_Mu0 * x + Js * t;
  setDiagonal(V, Js * (t - u / (c * c)) / (d * d));
}

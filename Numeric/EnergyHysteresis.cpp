// Numeric/EnergyHysteresis.cpp: the energy-based hysteresis update of one pinning cell. The new
// polarisation J minimises
//   omega(J) = Js a (x atanh(x) + 0.5 ln(1 - x^2)) - h.J + chi |J - Jp|,  x = |J|/Js,
// found by GSL's Fletcher-Reeves conjugate gradient (Update_Jk) or by a steepest descent with
// step halving (Update_Jk_sd). Every point where omega is evaluated lies in the ball of radius
// 0.9999 Js, so the logarithm stays finite.
// Reads:   harmonic 0 of the six arguments (h, J0, Jp vectors; chi, Js, a scalars), as they lie.
// Writes:  the result's type (vector) and components 0..2 of harmonic 0, nothing else.
// State:   Update_Jk keeps one GSL minimiser and start vector per call record in its Cache,
//          restarted at every call, so an integration loop allocates nothing.
// Errors:  none of its own; Update_Jk_sd warns when it needs more than 100 iterations.
#include "EnergyHysteresis.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Value.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include <cmath>
#include <gsl/gsl_multimin.h>

static const double SATURATION = 0.9999;  // fraction of Js where the clamp sits

int ClampToSaturation(double Limit, double v[3])
{
  double norm = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if(!(Limit <= norm)) return 0;
  // A null vector at a null limit is already on it; scaling would give 0/0.
  if(norm > 0.) {
    double f = Limit / norm;
    v[0] *= f, v[1] *= f, v[2] *= f;
  }
  return 1;
}

double UpdateJkSd_Omega(const double h[3], const double J[3], const double Jp[3], double chi, double Js,
                        double a)
{
  double normJ = sqrt(J[0] * J[0] + J[1] * J[1] + J[2] * J[2]);
  double d[3] = {J[0] - Jp[0], J[1] - Jp[1], J[2] - Jp[2]};
  double normD = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double x = normJ / Js;
  return Js * a * (x * atanh(x) + 0.5 * log(1. - x * x)) - (h[0] * J[0] + h[1] * J[1] + h[2] * J[2]) +
         chi * normD;
}

void UpdateJkSd_Gradient(const double h[3], const double J[3], const double Jp[3], double chi, double Js,
                         double a, double g[3])
{
  double normJ = sqrt(J[0] * J[0] + J[1] * J[1] + J[2] * J[2]);
  double d[3] = {J[0] - Jp[0], J[1] - Jp[1], J[2] - Jp[2]};
  double normD = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Each term's direction is undefined where its norm vanishes; the term is left out there.
  double anhysteretic = normJ != 0. ? a * atanh(normJ / Js) / normJ : 0.;
  double pinning = normD != 0. ? chi / normD : 0.;
  for(int i = 0; i < 3; i++) g[i] = anhysteretic * J[i] - h[i] + pinning * d[i];
}

// The clamped point of a minimiser's vector, with the block unpacked.
struct BlockPoint {
  double J[3];
  const double *h, *Jp;
  double chi, Js, a;
};

static BlockPoint blockPoint(const gsl_vector *J, void *Block)
{
  const double *b = (const double *)Block;
  BlockPoint p = {{gsl_vector_get(J, 0), gsl_vector_get(J, 1), gsl_vector_get(J, 2)}, b, b + 3, b[6], b[7], b[8]};
  ClampToSaturation(SATURATION * p.Js, p.J);
  return p;
}

double UpdateJk_Omega(const gsl_vector *J, void *Block)
{
  BlockPoint p = blockPoint(J, Block);
  return UpdateJkSd_Omega(p.h, p.J, p.Jp, p.chi, p.Js, p.a);
}

void UpdateJk_Gradient(const gsl_vector *J, void *Block, gsl_vector *g)
{
  BlockPoint p = blockPoint(J, Block);
  double r[3];
  UpdateJkSd_Gradient(p.h, p.J, p.Jp, p.chi, p.Js, p.a, r);
  for(int i = 0; i < 3; i++) gsl_vector_set(g, i, r[i]);
}

void UpdateJk_OmegaAndGradient(const gsl_vector *J, void *Block, double *Omega, gsl_vector *g)
{
  *Omega = UpdateJk_Omega(J, Block);
  UpdateJk_Gradient(J, Block, g);
}

// ---- Update_Jk: the GSL conjugate gradient ----

// The minimiser of one call record with its start vector, function and parameter block.
struct UpdateJkCache {
  BuiltinCache Header;
  gsl_multimin_fdfminimizer *Minimiser;
  gsl_vector *Start;
  gsl_multimin_function_fdf Function;
  double Block[UPDATEJK_BLOCK_SIZE];
};

static void releaseUpdateJk(void *Cache)
{
  UpdateJkCache *c = (UpdateJkCache *)Cache;
  gsl_multimin_fdfminimizer_free(c->Minimiser);
  gsl_vector_free(c->Start);
  Free(c);
}

// The call's minimiser, made on its first call; null when GSL could not make one (its error
// handler has reported it).
static UpdateJkCache *updateJkCache(struct BuiltinFunctionCall *Fct)
{
  if(Fct->Cache) return (UpdateJkCache *)Fct->Cache;
  gsl_multimin_fdfminimizer *s = gsl_multimin_fdfminimizer_alloc(gsl_multimin_fdfminimizer_conjugate_fr, 3);
  gsl_vector *x = gsl_vector_alloc(3);
  if(!s || !x) {
    if(s) gsl_multimin_fdfminimizer_free(s);
    if(x) gsl_vector_free(x);
    return nullptr;
  }
  UpdateJkCache *c = (UpdateJkCache *)Malloc(sizeof(UpdateJkCache));
  c->Header.Release = releaseUpdateJk;
  c->Minimiser = s;
  c->Start = x;
  c->Function.f = UpdateJk_Omega;
  c->Function.df = UpdateJk_Gradient;
  c->Function.fdf = UpdateJk_OmegaAndGradient;
  c->Function.n = 3;
  c->Function.params = c->Block;
  Fct->Cache = c;
  return c;
}

void F_Update_Jk(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V)
{
  double h[3] = {A[0].Val[0], A[0].Val[1], A[0].Val[2]};
  double J0[3] = {A[1].Val[0], A[1].Val[1], A[1].Val[2]};
  double Jp[3] = {A[2].Val[0], A[2].Val[1], A[2].Val[2]};
  double chi = A[3].Val[0], Js = A[4].Val[0], a = A[5].Val[0];

  UpdateJkCache *c = updateJkCache(Fct);
  if(!c) return;
  double *b = c->Block;
  for(int i = 0; i < 3; i++) b[i] = h[i], b[3 + i] = Jp[i];
  b[6] = chi, b[7] = Js, b[8] = a;
  for(int i = 0; i < 3; i++) gsl_vector_set(c->Start, i, J0[i]);

  // The set call restarts every state of the method, so a reused minimiser takes the same
  // iterates as a new one; its status is success for a vector of the minimiser's size.
  gsl_multimin_fdfminimizer *s = c->Minimiser;
  gsl_multimin_fdfminimizer_set(s, &c->Function, c->Start, 0.01, 1e-4);
  for(int iter = 1; iter <= 100; iter++) {
    double before = gsl_multimin_fdfminimizer_minimum(s);
    if(gsl_multimin_fdfminimizer_iterate(s)) break;
    if(fabs(gsl_multimin_fdfminimizer_minimum(s) - before) <= 0.01) break;
  }

  // The energy the minimiser holds is that of the clamped point; its raw point may lie
  // outside the ball (a stalled line search), where no polarisation of the law exists.
  const gsl_vector *x = gsl_multimin_fdfminimizer_x(s);
  double J[3] = {gsl_vector_get(x, 0), gsl_vector_get(x, 1), gsl_vector_get(x, 2)};
  ClampToSaturation(SATURATION * Js, J);
  V->Type = VECTOR;
  V->Val[0] = J[0], V->Val[1] = J[1], V->Val[2] = J[2];
}

// ---- Update_Jk_sd: steepest descent with step halving ----

void F_Update_Jk_sd(struct BuiltinFunctionCall *, struct Value *A, struct Value *V)
{
  double h[3] = {A[0].Val[0], A[0].Val[1], A[0].Val[2]};
  double J[3] = {A[1].Val[0], A[1].Val[1], A[1].Val[2]};
  double Jp[3] = {A[2].Val[0], A[2].Val[1], A[2].Val[2]};
  double chi = A[3].Val[0], Js = A[4].Val[0], a = A[5].Val[0];
  double limit = SATURATION * Js;
  ClampToSaturation(limit, J);
  ClampToSaturation(limit, Jp);

  double g[3], T[3];
  UpdateJkSd_Gradient(h, J, Jp, chi, Js, a, g);
  double w = UpdateJkSd_Omega(h, J, Jp, chi, Js, a);
  double step = 0.1;
  int i = 0;
  for(;;) {
    // Written as "not above" so that a NaN ends the descent instead of halving forever.
    double scale = step / (fabs(w) + 1.);
    if(!(fabs(g[0]) * scale > 1e-6) && !(fabs(g[1]) * scale > 1e-6) && !(fabs(g[2]) * scale > 1e-6)) break;
    for(int k = 0; k < 3; k++) T[k] = J[k] - step * g[k];
    ClampToSaturation(limit, T);
    double wT = UpdateJkSd_Omega(h, T, Jp, chi, Js, a);
    if(i > 100)
      Msg_Warning("Too many iterations to find the minimum of omega: min_omega %g, omega-TOL/10 %g", wT, w - 1e-7);
    if(wT < w - 1e-7) {
      UpdateJkSd_Gradient(h, T, Jp, chi, Js, a, g);
      // Leaving the pinned point: the pinning term's kink shrank the step, start afresh.
      if(J[0] == Jp[0] && J[1] == Jp[1] && J[2] == Jp[2]) step = 0.1;
      J[0] = T[0], J[1] = T[1], J[2] = T[2];
      w = wT;
    }
    else
      step /= 2.;
    i++;
  }
  Msg_Debug("iter %d omega %.6e d_omega %.6e %.6e %.6e", i, w, g[0], g[1], g[2]);
  V->Type = VECTOR;
  V->Val[0] = J[0], V->Val[1] = J[1], V->Val[2] = J[2];
}

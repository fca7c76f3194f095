// assembly/F_Phase.cpp: the geometric phase built-in functions CylinderPhase and DiamondPhase,
// which map a point (x, y) of the plane to a scalar; CylinderPhase inverts the map
// (theta, rho) -> (cos theta - rho cos 2 theta, sin theta - rho sin 2 theta) by Newton's method.
// Reads:   harmonic 0, slots 0 and 1 of the argument; Current.NbrHar.  Writes: the result
//          after reading the argument (the result may be the argument).
// State:   the call record's cache holds CylinderPhase's root finder, made on the first call
//          and kept for the run, so that no point allocates.
// Errors:  Msg_Error "Newton did not converge: %lf, %lf \n" (theta, rho); nothing written.
#include "BuiltinFunctionTable.h"
#include "ValueKernel.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <gsl/gsl_multiroots.h>
#include <gsl/gsl_vector.h>
#include <cmath>

typedef struct BuiltinFunctionCall Call;

enum { NEWTON_MAX_STEPS = 25 };
static const double NEWTON_TOLERANCE = 1e-12;
static const double CYLINDER_PHASE_MAX = 13.;

// The point the equations are solved for; the root finder's parameters point at it.
struct PhasePoint {
  double x, y;
};

struct PhaseCache {
  BuiltinCache Header;
  gsl_multiroot_fdfsolver *Solver;
  gsl_vector *Start;
  PhasePoint Point;
  gsl_multiroot_function_fdf Equations;
};

static int residual(const gsl_vector *X, void *Params, gsl_vector *F)
{
  const PhasePoint *p = (const PhasePoint *)Params;
  double t = gsl_vector_get(X, 0), r = gsl_vector_get(X, 1);
  gsl_vector_set(F, 0, cos(t) - r * cos(2. * t) - p->x);
  gsl_vector_set(F, 1, sin(t) - r * sin(2. * t) - p->y);
  return GSL_SUCCESS;
}

static int jacobian(const gsl_vector *X, void *, gsl_matrix *J)
{
  double t = gsl_vector_get(X, 0), r = gsl_vector_get(X, 1);
  gsl_matrix_set(J, 0, 0, -sin(t) + 2. * r * sin(2. * t));
  gsl_matrix_set(J, 0, 1, -cos(2. * t));
  gsl_matrix_set(J, 1, 0, cos(t) - 2. * r * cos(2. * t));
  gsl_matrix_set(J, 1, 1, -sin(2. * t));
  return GSL_SUCCESS;
}

static int residualAndJacobian(const gsl_vector *X, void *Params, gsl_vector *F, gsl_matrix *J)
{
  residual(X, Params, F);
  return jacobian(X, Params, J);
}

static void releasePhaseCache(void *Cache)
{
  PhaseCache *c = (PhaseCache *)Cache;
  gsl_multiroot_fdfsolver_free(c->Solver);
  gsl_vector_free(c->Start);
  Free(c);
}

static PhaseCache *phaseCache(Call *Fct)
{
  if(Fct->Cache) return (PhaseCache *)Fct->Cache;
  PhaseCache *c = (PhaseCache *)Malloc(sizeof(PhaseCache));
  c->Header.Release = releasePhaseCache;
  c->Solver = gsl_multiroot_fdfsolver_alloc(gsl_multiroot_fdfsolver_gnewton, 2);
  c->Start = gsl_vector_alloc(2);
  c->Point.x = c->Point.y = 0.;
  c->Equations.f = residual;
  c->Equations.df = jacobian;
  c->Equations.fdf = residualAndJacobian;
  c->Equations.n = 2;
  c->Equations.params = &c->Point;
  Fct->Cache = c;
  return c;
}

// newton: solves for (*Theta, *Rho) from the start values in place; -1 after the message.
// Each step is one solver iteration whose own status is not read: the bounds on the iterate
// and the residual decide, and an iterate that leaves the bounds is a failure.
static int newton(PhaseCache *c, double x, double y, double *Theta, double *Rho)
{
  c->Point.x = x, c->Point.y = y;
  gsl_vector_set(c->Start, 0, *Theta);
  gsl_vector_set(c->Start, 1, *Rho);
  gsl_multiroot_fdfsolver_set(c->Solver, &c->Equations, c->Start);
  int status = GSL_CONTINUE;
  for(int step = 0; step < NEWTON_MAX_STEPS && status == GSL_CONTINUE; step++) {
    gsl_multiroot_fdfsolver_iterate(c->Solver);
    *Theta = gsl_vector_get(c->Solver->x, 0);
    *Rho = gsl_vector_get(c->Solver->x, 1);
    if(*Rho < 0. || *Rho > 15. || fabs(*Theta) > 7.) break;
    status = gsl_multiroot_test_residual(c->Solver->f, NEWTON_TOLERANCE);
  }
  if(status != GSL_SUCCESS) {  // out of bounds, not converged in 25 steps, or refused
    Msg_Error("Newton did not converge: %lf, %lf \n", *Theta, *Rho);
    return -1;
  }
  return 0;
}

void F_CylinderPhase(Call *Fct, Value *A, Value *V)
{
  double x = A[0].Val[0], y = A[0].Val[1];
  double r0 = sqrt(x * x + y * y), theta, rho;
  if(x > 0.) {
    if(y > -1. && y < 1.) {
      Cal_SetRealScalar(V, x);
      return;
    }
    theta = y > 0. ? 0.5 * (1.57 + atan2(y, -x)) : 0.5 * (atan2(y, -x) - 1.57);
    rho = r0;
  }
  else {
    theta = atan2(y, x);
    rho = r0 - 1.;
  }
  if(fabs(x) < 1. && fabs(y) > 6.5) theta += y >= 0. ? 0.3925 : -0.3925;
  if(rho == 0.) {
    Cal_SetRealScalar(V, x);
    return;
  }
  if(newton(phaseCache(Fct), x, y, &theta, &rho) < 0) return;
  double phase = cos(theta) + rho;
  Cal_SetRealScalar(V, phase > CYLINDER_PHASE_MAX ? CYLINDER_PHASE_MAX : phase);
}

void F_DiamondPhase(Call *, Value *A, Value *V)
{
  double a = -A[0].Val[0], y = A[0].Val[1], phase;
  double side = atan2(y, a + 1.), upper = atan2(y - 1., a), lower = atan2(y + 1., a);
  if(a >= 0. && y >= -1.1 && y <= 1.1)
    phase = a;
  else if(side >= 1.57 || side <= -1.57)
    phase = sqrt((a + 1.) * (a + 1.) + y * y) - 1.;
  else if(upper >= 0. && upper <= 1.57)
    phase = sqrt(a * a + (y - 1.) * (y - 1.));
  else if(lower >= -1.57 && lower <= 0.)
    phase = sqrt(a * a + (y + 1.) * (y + 1.));
  else
    phase = y < 0. ? -1. - y : y - 1.;
  Cal_SetRealScalar(V, phase);
}

// Numeric/Min1D.cpp: the downhill bracket of a one-dimensional minimum and the Brent search
// in it (GSL).
// Reads:   nothing global.  Writes: the caller's bracket and point; GSL's error handler is
//          off during MIN1D and restored after it.
// Errors:  Msg_Error "MIN1D not converged: f(%g) = %g" (no convergence in 100 iterations, a
//          failing step, or a bracket that does not enclose a minimum); the point reached is
//          returned all the same.
#include "Min1D.h"

#include "common/Message.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_min.h>

#include <cmath>
#include <utility>

static const double GOLD = 1.618034;   // expansion ratio of the default step
static const double GLIMIT = 100.;     // largest parabolic step, in units of the last one
static const double TINY = 1e-20;      // keeps the parabola's divisor off zero
static const int MAX_ITERATIONS = 100;

// Each pass moves the bracket forward by at least the golden step, so it ends by a tie or
// by overflow well before this; the bound only guards against a function that defeats both.
static const int MAX_BRACKET_PASSES = 10000;

void Min1D_Bracket(double *a, double *b, double *c, Min1D_Function F, void *Data)
{
  double ax = *a, bx = *b;
  double fa = F(ax, Data), fb = F(bx, Data);
  if(fb > fa) {
    std::swap(ax, bx);
    std::swap(fa, fb);
  }
  double cx = bx + GOLD * (bx - ax), fc = F(cx, Data);
  for(int pass = 0; fb > fc && pass < MAX_BRACKET_PASSES; pass++) {
    double r = (bx - ax) * (fb - fc), q = (bx - cx) * (fb - fa);
    double d = std::fabs(q - r) > TINY ? std::fabs(q - r) : TINY;
    double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2. * (q - r >= 0. ? d : -d));
    double ulim = bx + GLIMIT * (cx - bx), fu;
    if((bx - u) * (u - cx) > 0.) {  // between b and c
      fu = F(u, Data);
      if(fu < fc) {
        *a = bx, *b = u, *c = cx;
        return;
      }
      if(fu > fb) {
        *a = ax, *b = bx, *c = u;
        return;
      }
      u = cx + GOLD * (cx - bx);
      fu = F(u, Data);
    }
    else if((cx - u) * (u - ulim) > 0.) {  // between c and its limit
      fu = F(u, Data);
      if(fu < fc) {
        bx = cx, cx = u, u = cx + GOLD * (cx - bx);
        fb = fc, fc = fu, fu = F(u, Data);
      }
    }
    else if((u - ulim) * (ulim - cx) >= 0.) {  // at or beyond the limit
      u = ulim;
      fu = F(u, Data);
    }
    else {
      u = cx + GOLD * (cx - bx);
      fu = F(u, Data);
    }
    ax = bx, bx = cx, cx = u;
    fa = fb, fb = fc, fc = fu;
  }
  *a = ax, *b = bx, *c = cx;
}

// brent: the GSL search from b in [lo, hi] (F(b) below both ends). Returns whether the
// interval test passed; *x, *fx the best point found.
static bool brent(double lo, double flo, double b, double fb, double hi, double fhi,
                  Min1D_Function F, void *Data, double Tol, double *x, double *fx)
{
  gsl_function fn;
  fn.function = F;
  fn.params = Data;
  gsl_min_fminimizer *s = gsl_min_fminimizer_alloc(gsl_min_fminimizer_brent);
  bool converged = false;
  if(s && gsl_min_fminimizer_set_with_values(s, &fn, b, fb, lo, flo, hi, fhi) == GSL_SUCCESS) {
    for(int i = 0; i < MAX_ITERATIONS && !converged; i++) {
      if(gsl_min_fminimizer_iterate(s) != GSL_SUCCESS) break;
      converged = gsl_min_test_interval(gsl_min_fminimizer_x_lower(s), gsl_min_fminimizer_x_upper(s),
                                        Tol, Tol) == GSL_SUCCESS;
    }
    *x = gsl_min_fminimizer_x_minimum(s);
    *fx = gsl_min_fminimizer_f_minimum(s);
  }
  else
    *x = b, *fx = fb;
  if(s) gsl_min_fminimizer_free(s);
  return converged;
}

double MIN1D(double a, double b, double c, Min1D_Function F, void *Data, double Tol, double *XMin)
{
  if(std::fabs(c - a) < Tol) {
    *XMin = a;
    return F(a, Data);
  }
  double lo = a < c ? a : c, hi = a < c ? c : a;
  double flo = F(lo, Data), fb = F(b, Data), fhi = F(hi, Data);
  double x = b, fx = fb;
  bool converged = false;
  if(lo < b && b < hi && fb < flo && fb < fhi) {
    // GSL's own reports would come on top of ours; the outcome is read here instead.
    gsl_error_handler_t *saved = gsl_set_error_handler_off();
    converged = brent(lo, flo, b, fb, hi, fhi, F, Data, Tol, &x, &fx);
    gsl_set_error_handler(saved);
  }
  else if(std::isfinite(fb) && fb <= flo && fb <= fhi)
    converged = true;  // flat: b is as low as the bracket gets, nothing to search
  if(!converged) Msg_Error("MIN1D not converged: f(%g) = %g", x, fx);
  *XMin = x;
  return fx;
}

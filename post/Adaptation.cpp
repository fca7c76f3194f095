// post/Adaptation.cpp: the three adaptation methods and their dual objectives.
// Reads:   the caller's arrays only (1 .. N).  Writes: the new sizes and orders into them.
// Errors:  Msg_Error "Unknown adaptation method"; MIN1D's "MIN1D not converged: f(%g) = %g";
//          the warning "P-Refinement: no element of non-zero size (nothing adapted)".
// Info:    "P-Refinement, Error %g=%g=>%g, Objective %g", "H-Refinement 1, Error %g=>%g,
//          Objective %g, Reduction Factor %g->%g", "H-Refinement 2, Elements %g=>%g, Objective
//          %g, Reduction Factor %g->%g".
#include "Adaptation.h"

#include "common/Message.h"

#include <cfloat>
#include <cmath>

static const double ERROR_FLOOR = 1e-12;  // an error of 0 would put a log or 1/e^2 at infinity
static const double TOLERANCE = 1e-4;
static const int MIN_ORDER = 1, MAX_ORDER = 999;

static double floored(double e) { return e == 0. ? ERROR_FLOOR : e; }

double Adapt_ObjectiveP1(double Lambda, void *Data)
{
  const AdaptState *S = (const AdaptState *)Data;
  double sumError = 0., sumOrder = 0.;
  for(int i = 1; i <= S->N; i++) {
    if(!(S->h[i] > 0.)) continue;  // points: no size to refine
    double r = S->h[i] / S->Hs, lr = log(r), b = floored(S->e[i]);
    double q = log(lr * 2. * Lambda * b * b) / lr;
    sumError += b * b * pow(r, -q);
    sumOrder += q;
  }
  return -((sumError - S->Target * S->Target) * Lambda + sumOrder / 2.);
}

double Adapt_ObjectiveH1(double Lambda, void *Data)
{
  const AdaptState *S = (const AdaptState *)Data;
  double d = S->Dimension, sumError = 0., sumSize = 0.;
  for(int i = 1; i <= S->N; i++) {
    double e = S->e[i], p = S->p[i];
    if(e == 0.) continue;  // both terms tend to 0 with e
    double s = 2. * Lambda * e * e * p / d;
    sumError += e * e * pow(s, -2. * p / (2. * p + d));
    sumSize += pow(s, d / (2. * p + d));
  }
  return -((sumError - S->Target * S->Target) * Lambda + sumSize);
}

double Adapt_ObjectiveH2(double Lambda, void *Data)
{
  const AdaptState *S = (const AdaptState *)Data;
  double d = S->Dimension, sumCount = 0., sumError = 0.;
  for(int i = 1; i <= S->N; i++) {
    double e = floored(S->e[i]), p = S->p[i];
    double t = pow(d * Lambda / (2. * p * e * e), -d / (d + 2. * p));
    sumCount += t;
    sumError += e * e * pow(t, -2. * p / d);
  }
  return -((sumCount - S->Target) * Lambda + sumError);
}

double Adapt_MinimizeObjective(int Type, Min1D_Function F, void *Data, double *Lambda)
{
  bool wide = Type == ADAPT_P1 || Type == ADAPT_H1;
  double a = wide ? 1e-12 : 1e-15, b = wide ? 100. : 1e-12, c;
  Min1D_Bracket(&a, &b, &c, F, Data);
  return MIN1D(a, b, c, F, Data, TOLERANCE, Lambda);
}

// The integer order that serves the prediction: rounded up from 0.01 above, in 1 .. 999.
static int clampedOrder(double p)
{
  double k = p + 0.99;
  if(k >= MAX_ORDER) return MAX_ORDER;
  if(k >= MIN_ORDER) return (int)k;
  return MIN_ORDER;  // also for NaN
}

static double refineP1(AdaptState &S, double *h, double *p)
{
  double smallest = DBL_MAX;
  for(int i = 1; i <= S.N; i++)
    if(h[i] > 0. && h[i] < smallest) smallest = h[i];
  if(smallest == DBL_MAX) {
    Msg_Warning("P-Refinement: no element of non-zero size (nothing adapted)");
    return 0.;
  }
  S.Hs = smallest / 2.;
  double lambda, F = Adapt_MinimizeObjective(ADAPT_P1, Adapt_ObjectiveP1, &S, &lambda);
  double integer = 0., real = 0.;
  for(int i = 1; i <= S.N; i++) {
    if(!(h[i] > 0.)) continue;
    double r = h[i] / S.Hs, lr = log(r), b = floored(S.e[i]);
    double dp = -log(lr * 2. * lambda * b * b) / lr;
    double order = p[i] - dp / 2.;
    integer += pow(r, 2. * (p[i] - clampedOrder(order))) * b * b;
    real += pow(r, dp) * b * b;
    p[i] = order;
  }
  Msg_Info("P-Refinement, Error %g=%g=>%g, Objective %g", S.Target, sqrt(real), sqrt(integer), F);
  return fabs(F);
}

static double refineH1(AdaptState &S, double *h, double *p)
{
  double d = S.Dimension, lambda;
  double F = Adapt_MinimizeObjective(ADAPT_H1, Adapt_ObjectiveH1, &S, &lambda);
  double error = 0., cmin = DBL_MAX, cmax = -DBL_MAX;
  for(int i = 1; i <= S.N; i++) {
    double e = S.e[i], c = 0.5;
    if(e != 0.) c = pow(pow(2. * lambda * e * e * p[i] / d, d / (2. * p[i] + d)), 1. / d);
    h[i] = h[i] * sqrt(2.) / c;
    error += e * e * pow(c, -2. * p[i]);
    p[i] = c;  // the order column carries the factor
    if(c < cmin) cmin = c;
    if(c > cmax) cmax = c;
  }
  Msg_Info("H-Refinement 1, Error %g=>%g, Objective %g, Reduction Factor %g->%g", S.Target, sqrt(error),
           -F, cmin, cmax);
  return fabs(F);
}

static double refineH2(AdaptState &S, double *h, const double *p)
{
  double d = S.Dimension, lambda;
  double F = Adapt_MinimizeObjective(ADAPT_H2, Adapt_ObjectiveH2, &S, &lambda);
  double count = 0., mmin = DBL_MAX, mmax = -DBL_MAX;
  for(int i = 1; i <= S.N; i++) {
    double e = floored(S.e[i]);
    double m = pow(pow(d * lambda / (2. * e * e * p[i]), -d / (2. * p[i] + d)), 1. / d);
    h[i] /= m;
    count += pow(m, d);
    if(m < mmin) mmin = m;
    if(m > mmax) mmax = m;
  }
  Msg_Info("H-Refinement 2, Elements %g=>%g, Objective %g, Reduction Factor %g->%g", S.Target, count,
           100. * sqrt(fabs(F)), mmin, mmax);
  return fabs(F);
}

double Adapt_Refinement(int N, int Type, int Dimension, const double *e, double *h, double *p,
                        double E0)
{
  AdaptState S = {N, Dimension, E0, 0., e, h, p};
  switch(Type) {
  case ADAPT_P1: return refineP1(S, h, p);
  case ADAPT_H1: return refineH1(S, h, p);
  case ADAPT_H2: return refineH2(S, h, p);
  default: Msg_Error("Unknown adaptation method"); return 0.;
  }
}

// Numeric/GreenIntegrals.cpp: closed-form integrals of the Green kernels times a basis function
// over a source element (points and segments in 2-D, thin wires and flat triangles in 3-D).
// Each call costs a fixed number of roots, logarithms and arctangents per edge: they run per
// observation point and per source element, so nothing here allocates.
// State: none.  Errors: Msg_Error (texts below); after a bad dimension, type or basis function
// nothing more is written into the result.
#include "GreenFunctionTable.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"
#include "geometry/IntegrationRuleTables.h"
#include "language/KeywordTables.h"

#include <cmath>

static const double ONE_OVER_FOUR_PI = 0.07957747154594767;
static const double ONE_OVER_TWO_PI = 0.15915494309189535;
// Squared regularisation radius of point and line sources (model units), and the 2-D point
// potential inside it.
static const double SQUARED_POINT_RADIUS = 0.023962111208999996;
static const double POINT_POTENTIAL_INSIDE = 0.296925939097715;

// ---------------------------------------------------------------------------------------------
// Flat-triangle quantities

// The frame of a source triangle and the position of X in it.
struct FlatTriangle {
  double P[3][3];             // nodes
  double n[3], s[3], m[3];    // unit normal, unit first edge, m = n x s
  double L, c, h, area;       // first edge length, local coordinates of P2, area
  double xi, eta, d;          // local coordinates and height of X
};

// Per-edge quantities of X (edges P0->P1, P1->P2, P2->P0).
struct FlatEdges {
  double tau[3][3], nu[3][3];  // unit tangent, in-plane outer normal
  double lm[3], lp[3];         // (A - X).tau, (B - X).tau
  double p[3], r02[3];         // signed in-plane distance (positive inside), p^2 + d^2
  double Rm[3], Rp[3];         // |A - X|, |B - X|
};

static inline double dot3(const double *a, const double *b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

static inline void cross3(const double *a, const double *b, double *c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The triangle of nodes i0, i1, i2 of the element; returns -1 when the normal cannot be built
// (Geo_ComputeNormal reported it).
static int flatTriangle(const Element *S, int i0, int i1, int i2, const double *X, FlatTriangle &T)
{
  const int idx[3] = { i0, i1, i2 };
  double x[3], y[3], z[3];
  for(int k = 0; k < 3; k++) {
    T.P[k][0] = x[k] = S->x[idx[k]];
    T.P[k][1] = y[k] = S->y[idx[k]];
    T.P[k][2] = z[k] = S->z[idx[k]];
  }
  if(Geo_ComputeNormal(TRIANGLE, x, y, z, T.n) < 0) return -1;
  double e[3], q[3], w[3];
  for(int k = 0; k < 3; k++) {
    e[k] = T.P[1][k] - T.P[0][k];
    q[k] = T.P[2][k] - T.P[0][k];
    w[k] = X[k] - T.P[0][k];
  }
  T.L = std::sqrt(dot3(e, e));
  for(int k = 0; k < 3; k++) T.s[k] = e[k] / T.L;
  cross3(T.n, T.s, T.m);
  T.c = dot3(T.s, q);
  T.h = dot3(T.m, q);
  T.area = 0.5 * T.L * T.h;
  T.xi = dot3(T.s, w);
  T.eta = dot3(T.m, w);
  T.d = dot3(T.n, w);
  return 0;
}

// The edge quantities of X for the height d (the caller may have replaced it).
static void flatEdges(const FlatTriangle &T, const double *X, double d, FlatEdges &F)
{
  for(int i = 0; i < 3; i++) {
    const double *A = T.P[i], *B = T.P[(i + 1) % 3];
    double t[3], a[3], b[3];
    for(int k = 0; k < 3; k++) {
      t[k] = B[k] - A[k];
      a[k] = A[k] - X[k];
      b[k] = B[k] - X[k];
    }
    const double len = std::sqrt(dot3(t, t));
    for(int k = 0; k < 3; k++) F.tau[i][k] = t[k] / len;
    cross3(F.tau[i], T.n, F.nu[i]);
    F.lm[i] = dot3(a, F.tau[i]);
    F.lp[i] = dot3(b, F.tau[i]);
    F.p[i] = dot3(a, F.nu[i]);
    F.r02[i] = F.p[i] * F.p[i] + d * d;
    F.Rm[i] = std::sqrt(dot3(a, a));
    F.Rp[i] = std::sqrt(dot3(b, b));
  }
}

static inline double edgeAngle(const FlatEdges &F, int i, double absd)
{
  return std::atan(F.p[i] * F.lp[i] / (F.r02[i] + absd * F.Rp[i])) -
         std::atan(F.p[i] * F.lm[i] / (F.r02[i] + absd * F.Rm[i]));
}

// The edge logarithms and angles of the potential; returns -1 (after the message) on a zero
// denominator.
static int potentialEdgeTerms(const FlatEdges &F, double absd, int Num, const double *X,
                              double *f, double *b)
{
  for(int i = 0; i < 3; i++) {
    const double scale = std::fabs(F.lm[i]) + std::fabs(F.lp[i]);
    if(std::sqrt(F.r02[i]) <= 1e-8 * scale) {
      // X on the edge's line: only p f and r0^2 f use f there, and both vanish; the absolute
      // value keeps a point on the edge itself finite.
      f[i] = (F.lm[i] != 0. && F.lp[i] != 0.) ? std::log(std::fabs(F.lm[i] / F.lp[i])) : 0.;
      b[i] = 0.;
    }
    else {
      const double den = F.Rm[i] + F.lm[i];
      if(den == 0.) {
        Msg_Error("1/0 in GF_LaplacexForm (case _3D TRIANGLE) Num %d Obs %.15e %.15e %.15e", Num,
                  X[0], X[1], X[2]);
        return -1;
      }
      f[i] = std::log((F.Rp[i] + F.lp[i]) / den);
      b[i] = edgeAngle(F, i, absd);
    }
  }
  return 0;
}

// I_T, the integral of 1/R over the triangle, and the moment vector V, the integral of
// (rho' - rho)/R.
static void potentialIntegrals(const FlatEdges &F, const double *f, const double *b, double absd,
                               double &IT, double *V)
{
  IT = 0.;
  V[0] = V[1] = V[2] = 0.;
  for(int i = 0; i < 3; i++) {
    IT += F.p[i] * f[i] - absd * b[i];
    const double w = 0.5 * (F.r02[i] * f[i] + F.lp[i] * F.Rp[i] - F.lm[i] * F.Rm[i]);
    for(int k = 0; k < 3; k++) V[k] += w * F.nu[i][k];
  }
}

// The barycentric weight of local node k (1 to 3) at X and its in-plane gradient, in the
// frame (s, m): weight = a0 + as xi + am eta.
static void nodeWeight(const FlatTriangle &T, int k, double &a0, double &as, double &am)
{
  const double L = T.L, c = T.c, h = T.h;
  switch(k) {
  case 1: a0 = 1.; as = -1. / L; am = (c / L - 1.) / h; return;
  case 2: a0 = 0.; as = 1. / L; am = -c / (L * h); return;
  default: a0 = 0.; as = 0.; am = 1. / h; return;
  }
}

static const char *typeName(int Type) { return Kw_NameOfCode(Kw_ElementTypes, Type); }

// The dimension parameter, truncated; 0 (refused as a dimension) when the call has none.
static int dimensionOf(const BuiltinFunctionCall *Fct)
{
  return Fct->NbrParameters > 0 ? (int)Fct->Parameters[0] : 0;
}

// ---------------------------------------------------------------------------------------------
// GF_LaplacexForm

// The mean of -ln(r)/(2 pi) over a 2-D segment.
static double segmentPotential2D(const Element *E, const Element *S, double x, double y)
{
  const double x0 = S->x[0], y0 = S->y[0], x1 = S->x[1], y1 = S->y[1];
  const double L2 = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
  const double ex = x - x0, ey = y - y0;
  // Seen from an end point: the limit of every branch below.
  if((x == x0 && y == y0) || (x == x1 && y == y1))
    return -ONE_OVER_FOUR_PI * (std::log(L2) - 2.);
  const double t = ((x0 - x1) * ex + (y0 - y1) * ey) / L2;
  const double B = 1. + t;
  double v = (ex * ex + ey * ey) / L2 - t * t;
  if(E->Num == S->Num) {
    const double s0 = -t;
    return -ONE_OVER_FOUR_PI * (2. * s0 * (std::log(s0) - 1.) +
                                2. * (1. - s0) * (std::log(1. - s0) - 1.) + std::log(L2));
  }
  if(v > 1e-8) {
    const double sv = std::sqrt(v);
    return -ONE_OVER_FOUR_PI * (B * std::log(B * B + v) - 2. * B + 2. * sv * std::atan(B / sv) +
                                std::log(L2) -
                                (t * std::log(t * t + v) - 2. * t + 2. * sv * std::atan(t / sv)));
  }
  if(std::fabs(v) < 1e-8) {
    // x ln(x^2) tends to 0: a point near an end on the perpendicular stays finite.
    const double BlnB = B == 0. ? 0. : B * std::log(B * B);
    const double tlnt = t == 0. ? 0. : t * std::log(t * t);
    return -ONE_OVER_FOUR_PI * (BlnB + std::log(L2) - tlnt - 2.);
  }
  v = -v;
  const double sv = std::sqrt(v);
  return -ONE_OVER_FOUR_PI * (B * std::log(B * B - v) - 2. * B +
                              sv * std::log((B + sv) / (B - sv)) + std::log(L2) -
                              (t * std::log(t * t - v) - 2. * t +
                               sv * std::log((sv + t) / (t - sv))));
}

// The integral of 1/(4 pi sqrt(r^2 + a^2)) along a 3-D segment (not divided by its length).
static double wirePotential3D(const Element *S, const double *X)
{
  double D[3], e[3];
  const double P0[3] = { S->x[0], S->y[0], S->z[0] };
  const double P1[3] = { S->x[1], S->y[1], S->z[1] };
  for(int k = 0; k < 3; k++) {
    D[k] = P0[k] - P1[k];
    e[k] = X[k] - P0[k];
  }
  const double L2 = dot3(D, D);
  const double b = 2. * dot3(D, e);
  const double q = dot3(e, e) + SQUARED_POINT_RADIUS;
  return ONE_OVER_FOUR_PI * std::log((2. * std::sqrt(L2 * (L2 + b + q)) + 2. * L2 + b) /
                                     (2. * std::sqrt(L2 * q) + b));
}

// BF_Node needs a node 1 to 3 and a non-degenerate triangle; reports and returns -1 otherwise.
static int checkNode(int NumEntity, const FlatTriangle &T, const char *name)
{
  if(NumEntity < 1 || NumEntity > 3) {
    Msg_Error("Bad entity number %d for BF_Node in '%s' (1 to 3)", NumEntity, name);
    return -1;
  }
  // A degenerate triangle gives a NaN height through its normal: refused alike.
  if(!(std::fabs(T.h) > 0.)) {
    Msg_Error("1/0 in GF_LaplacexForm (case _3D TRIANGLE) v2 %e", T.h);
    return -1;
  }
  return 0;
}

void GF_LaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct,
                     BasisFunctionPointer BasisFunction, int NumEntity, double x, double y,
                     double z, struct Value *V)
{
  V->Type = SCALAR;
  const Element *S = E->ElementSource;
  const int dim = dimensionOf(Fct);
  const double X[3] = { x, y, z };
  double val;

  switch(dim) {
  case 2:
    switch(S->Type) {
    case POINT: {
      const double r2 = (x - S->x[0]) * (x - S->x[0]) + (y - S->y[0]) * (y - S->y[0]);
      val = r2 > SQUARED_POINT_RADIUS ? -ONE_OVER_FOUR_PI * std::log(r2) : POINT_POTENTIAL_INSIDE;
      break;
    }
    case LINE:
      if(BasisFunction != BF_Volume) {
        Msg_Error("Unknown Basis Function Type for 'GF_LaplacexForm'");
        return;
      }
      val = segmentPotential2D(E, S, x, y);
      break;
    default:
      Msg_Error("Unknown Element Type (%s) for 'GF_LaplacexForm'", typeName(S->Type));
      return;
    }
    break;
  case 3:
    switch(S->Type) {
    case LINE: val = wirePotential3D(S, X); break;
    case TRIANGLE: {
      const bool node = BasisFunction == BF_Node;
      if(!node && BasisFunction != BF_Volume) {
        Msg_Error("Unknown Basis Function Type for 'GF_LaplacexForm'");
        return;
      }
      FlatTriangle T;
      FlatEdges F;
      double f[3], b[3], IT, Vm[3];
      if(flatTriangle(S, 0, 1, 2, X, T) < 0) return;
      if(node && checkNode(NumEntity, T, "GF_LaplacexForm") < 0) return;
      flatEdges(T, X, T.d, F);
      if(potentialEdgeTerms(F, std::fabs(T.d), S->Num, X, f, b) < 0) return;
      potentialIntegrals(F, f, b, std::fabs(T.d), IT, Vm);
      if(!node)
        val = ONE_OVER_FOUR_PI * IT / T.area;
      else {
        // The weight is affine: its value at X times I_T plus its gradient against V.
        double a0, as, am;
        nodeWeight(T, NumEntity, a0, as, am);
        val = ONE_OVER_FOUR_PI * ((a0 + as * T.xi + am * T.eta) * IT + as * dot3(T.s, Vm) +
                                  am * dot3(T.m, Vm));
      }
      break;
    }
    case QUADRANGLE: {
      // The area-weighted mean over the triangles (P0, P1, P2) and (P0, P2, P3); a nodal
      // weight of one triangle would not be the quadrangle's.
      if(BasisFunction != BF_Volume) {
        Msg_Error("Unknown Basis Function Type for 'GF_LaplacexForm'");
        return;
      }
      double sumI = 0., sumA = 0.;
      for(int t = 0; t < 2; t++) {
        FlatTriangle T;
        FlatEdges F;
        double f[3], b[3], IT, Vm[3];
        if(flatTriangle(S, 0, t + 1, t + 2, X, T) < 0) return;
        flatEdges(T, X, T.d, F);
        if(potentialEdgeTerms(F, std::fabs(T.d), S->Num, X, f, b) < 0) return;
        potentialIntegrals(F, f, b, std::fabs(T.d), IT, Vm);
        sumI += IT;
        sumA += T.area;
      }
      val = ONE_OVER_FOUR_PI * sumI / sumA;
      break;
    }
    default:
      Msg_Error("Unknown Element Type (%s) for 'GF_LaplacexForm'", typeName(S->Type));
      return;
    }
    break;
  default: Msg_Error("Unknown Dimension (%d) for 'GF_LaplacexForm'", dim); return;
  }
  V->Val[0] = val;
  V->Val[MAX_DIM] = 0.;
}

// ---------------------------------------------------------------------------------------------
// GF_GradLaplacexForm

// The gradient of the flat-triangle integral; returns -1 after a message.
static int triangleGradient(const Element *S, BasisFunctionPointer BasisFunction, int NumEntity,
                            const double *X, double *out, const char *name)
{
  const bool node = BasisFunction == BF_Node;
  if(!node && BasisFunction != BF_Volume) {
    Msg_Error("Unknown Basis Function Type for '%s'", name);
    return -1;
  }
  FlatTriangle T;
  FlatEdges F;
  if(flatTriangle(S, 0, 1, 2, X, T) < 0) return -1;
  if(node && checkNode(NumEntity, T, name) < 0) return -1;
  // In the plane the side is taken as that of the normal.
  const double d = T.d == 0. ? 1e-15 * std::sqrt(T.area) : T.d;
  const double absd = std::fabs(d), sigma = d >= 0. ? 1. : -1.;
  flatEdges(T, X, d, F);
  double f[3], b[3], sumb = 0., Gf[3] = { 0., 0., 0. };
  for(int i = 0; i < 3; i++) {
    const double scale = 1e-8 * (std::fabs(F.lm[i]) + std::fabs(F.lp[i]));
    b[i] = std::sqrt(F.r02[i]) <= scale ? 0. : edgeAngle(F, i, absd);
    const double den = F.Rm[i] + F.lm[i];
    const bool onLine = i == 0 ? den < scale : den <= scale;
    f[i] = onLine ? std::log(F.lm[i] / F.lp[i]) : std::log((F.Rp[i] + F.lp[i]) / den);
    sumb += b[i];
    for(int k = 0; k < 3; k++) Gf[k] += F.nu[i][k] * f[i];
  }
  double g[3];
  for(int k = 0; k < 3; k++) g[k] = -sigma * T.n[k] * sumb - Gf[k];
  if(!node) {
    for(int k = 0; k < 3; k++) out[k] = ONE_OVER_FOUR_PI * g[k] / T.area;
    return 0;
  }
  // The gradients of the moments along s and m (Ws not yet divided by L: as carries it).
  double Ws[3], Wm[3];
  const double GfS = dot3(T.s, Gf), GfM = dot3(T.m, Gf);
  for(int k = 0; k < 3; k++) {
    Ws[k] = T.n[k] * d * GfS - T.s[k] * absd * sumb;
    Wm[k] = T.n[k] * d * GfM - T.m[k] * absd * sumb;
  }
  for(int i = 0; i < 3; i++) {
    const double ts = dot3(F.tau[i], T.s), tm = dot3(F.tau[i], T.m);
    for(int k = 0; k < 3; k++) {
      const double e = f[i] * F.p[i] * F.tau[i][k] - F.nu[i][k] * (F.Rp[i] - F.Rm[i]);
      Ws[k] += ts * e;
      Wm[k] += tm * e;
    }
  }
  double a0, as, am;
  nodeWeight(T, NumEntity, a0, as, am);
  const double w = a0 + as * T.xi + am * T.eta;
  for(int k = 0; k < 3; k++)
    out[k] = ONE_OVER_FOUR_PI * (w * g[k] + as * Ws[k] + am * Wm[k]);
  return 0;
}

void GF_GradLaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct,
                         BasisFunctionPointer BasisFunction, int NumEntity, double x, double y,
                         double z, struct Value *V)
{
  V->Type = VECTOR;
  V->Val[MAX_DIM] = V->Val[MAX_DIM + 1] = V->Val[MAX_DIM + 2] = 0.;
  const Element *S = E->ElementSource;
  const int dim = dimensionOf(Fct);
  const double X[3] = { x, y, z };
  double g[3];

  switch(dim) {
  case 2:
    if(S->Type != POINT) {
      Msg_Error("Unknown Element Type (%s) for 'GF_GradLaplacexForm'", typeName(S->Type));
      return;
    }
    {
      const double dx = x - S->x[0], dy = y - S->y[0], r2 = dx * dx + dy * dy;
      if(E->Num != S->Num && r2 > 1e-20) {
        g[0] = -dx * ONE_OVER_TWO_PI / r2;
        g[1] = -dy * ONE_OVER_TWO_PI / r2;
      }
      else
        g[0] = g[1] = 0.;
      g[2] = 0.;
    }
    break;
  case 3:
    switch(S->Type) {
    case LINE: {
      double D[3], e[3];
      for(int k = 0; k < 3; k++) {
        const double P0 = k == 0 ? S->x[0] : k == 1 ? S->y[0] : S->z[0];
        const double P1 = k == 0 ? S->x[1] : k == 1 ? S->y[1] : S->z[1];
        D[k] = P0 - P1;
        e[k] = X[k] - P0;
      }
      const double L2 = dot3(D, D), b = 2. * dot3(D, e);
      const double q = dot3(e, e) + SQUARED_POINT_RADIUS;
      const double R0 = std::sqrt(q), R1 = std::sqrt(L2 + b + q);
      const double Ec = 2. / (4. * L2 * q - b * b) * ((2. * L2 + b) / R1 - b / R0);
      const double Gc = 2. / (b * b - 4. * L2 * q) * ((2. * q + b) / R1 - 2. * R0);
      const double L = std::sqrt(L2);
      // P0 - X = -e and P1 - P0 = -D.
      for(int k = 0; k < 3; k++) g[k] = (-e[k] * Ec - D[k] * Gc) * L * ONE_OVER_FOUR_PI;
      break;
    }
    case TRIANGLE:
      if(triangleGradient(S, BasisFunction, NumEntity, X, g, "GF_GradLaplacexForm") < 0) return;
      break;
    default:
      Msg_Error("Unknown Element Type (%s) for 'GF_GradLaplacexForm'", typeName(S->Type));
      return;
    }
    break;
  default: Msg_Error("Unknown Dimension (%d) for 'GF_GradLaplacexForm'", dim); return;
  }
  V->Val[0] = g[0];
  V->Val[1] = g[1];
  V->Val[2] = g[2];
}

// ---------------------------------------------------------------------------------------------
// GF_NPxGradLaplacexForm, GF_NSxGradLaplacexForm, GF_ApproximateLaplacexForm

void GF_NPxGradLaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct,
                            BasisFunctionPointer BasisFunction, int NumEntity, double x, double y,
                            double z, struct Value *V)
{
  V->Type = SCALAR;
  const Element *S = E->ElementSource;
  if(E->Num == S->Num) {
    V->Val[0] = V->Val[MAX_DIM] = 0.;
    return;
  }
  const int dim = dimensionOf(Fct);
  double val;
  switch(dim) {
  case 2: {
    if(S->Type != LINE) {
      Msg_Error("Unknown Element Type (%s) for 'GF_NPxGradLaplacexForm'", typeName(S->Type));
      return;
    }
    if(E->Type != LINE) {
      Msg_Error("GF_NPxGradLaplacexForm not ready for mixed geometrical elements");
      return;
    }
    if(BasisFunction != BF_Volume) {
      Msg_Error("Unknown Basis Function Type for 'GF_NPxGradLaplacexForm'");
      return;
    }
    const double x0 = S->x[0], y0 = S->y[0], x1 = S->x[1], y1 = S->y[1];
    if((x == x0 && y == y0) || (x == x1 && y == y1)) {
      Msg_Error("Degenerate case not done in 'GF_NPxGradLaplacexForm'");
      V->Val[0] = V->Val[MAX_DIM] = 0.;
      return;
    }
    const double Dx = x0 - x1, Dy = y0 - y1, ex = x - x0, ey = y - y0;
    const double w = Dx * Dx + Dy * Dy, A = ex * ex + ey * ey, B = 2. * (Dx * ex + Dy * ey);
    const double C = 4. * w * A - B * B;
    if(std::fabs(C) < 1e-20)
      val = 0.;
    else if(C < 0.) {
      Msg_Error("Unexpected value in 'GF_NPxGradLaplacexForm'");
      return;
    }
    else {
      const double qx = E->x[1] - E->x[0], qy = E->y[1] - E->y[0];
      const double J = std::sqrt(qx * qx + qy * qy);
      const double nx = qy / J, ny = -qx / J;
      const double M = nx * Dx + ny * Dy, N = nx * ex + ny * ey, F = std::sqrt(C);
      val = -ONE_OVER_TWO_PI * (M / (2. * w) * std::log((w + B) / A + 1.) +
                                (N - M * B / (2. * w)) * (2. / F) *
                                  (std::atan((2. * w + B) / F) - std::atan(B / F)));
    }
    break;
  }
  case 3: {
    if(S->Type != TRIANGLE) {
      Msg_Error("Unknown Element Type (%s) for 'GF_NPxGradLaplacexForm'", typeName(S->Type));
      return;
    }
    double n[3], g[3];
    const double X[3] = { x, y, z };
    if(Geo_ComputeNormal(E->Type, E->x, E->y, E->z, n) < 0) return;
    if(triangleGradient(S, BasisFunction, NumEntity, X, g, "GF_NPxGradLaplacexForm") < 0) return;
    val = dot3(n, g);
    break;
  }
  default: Msg_Error("Unknown Dimension (%d) for 'GF_NPxGradLaplacexForm'", dim); return;
  }
  V->Val[0] = val;
  V->Val[MAX_DIM] = 0.;
}

void GF_NSxGradLaplacexForm(struct Element *, struct BuiltinFunctionCall *, BasisFunctionPointer,
                            int, double, double, double, struct Value *)
{
  Msg_Error("Not done: 'GF_NSxGradLaplacexForm'");
}

void GF_ApproximateLaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct,
                                BasisFunctionPointer, int, double x, double y, double z,
                                struct Value *V)
{
  if(Fct->NbrParameters < 2 || (int)Fct->Parameters[1] != 0) {
    Msg_Error("Bad Parameter Value in 'GF_ApproximateLaplacexForm'");
    return;
  }
  GF_LaplacexForm(E, Fct, BF_Volume, 1, x, y, z, V);
}

// ---------------------------------------------------------------------------------------------
// GF_HelmholtzxForm

// The mean of e^(-jkr)/(4 pi r) over one triangle: the static part in closed form (absolute
// thresholds) plus the regular remainder by the seven-point rule.
static int triangleHelmholtzMean(const Element *S, int i0, int i1, int i2, const double *X,
                                 double k, double &re, double &im, double &area)
{
  FlatTriangle T;
  FlatEdges F;
  if(flatTriangle(S, i0, i1, i2, X, T) < 0) return -1;
  const double absd = std::fabs(T.d);
  flatEdges(T, X, T.d, F);
  double IT = 0.;
  for(int i = 0; i < 3; i++) {
    const double f = std::sqrt(F.r02[i]) <= 1e-10
                       ? 0.
                       : std::log((F.Rp[i] + F.lp[i]) / (F.Rm[i] + F.lm[i]));
    const double b = std::fabs(F.p[i]) <= 1e-10 ? 0. : edgeAngle(F, i, absd);
    IT += F.p[i] * f - absd * b;
  }
  double sumRe = 0., sumIm = 0., sumW = 0.;
  for(int q = 0; q < 7; q++) {
    double u, v, w, weight;
    Gauss_Triangle(7, q, u, v, w, weight);
    double r2 = 0.;
    for(int c = 0; c < 3; c++) {
      const double P = T.P[0][c] + u * (T.P[1][c] - T.P[0][c]) + v * (T.P[2][c] - T.P[0][c]);
      r2 += (P - X[c]) * (P - X[c]);
    }
    const double r = std::sqrt(r2);
    if(r < 1e-10)
      sumIm += weight * (-k);
    else {
      sumRe += weight * (std::cos(k * r) - 1.) / r;
      sumIm += weight * (-std::sin(k * r) / r);
    }
    sumW += weight;
  }
  re = ONE_OVER_FOUR_PI * (IT / T.area + sumRe / sumW);
  im = ONE_OVER_FOUR_PI * sumIm / sumW;
  area = T.area;
  return 0;
}

void GF_HelmholtzxForm(struct Element *E, struct BuiltinFunctionCall *Fct, BasisFunctionPointer,
                       int, double x, double y, double z, struct Value *V)
{
  V->Type = SCALAR;
  const Element *S = E->ElementSource;
  const int dim = dimensionOf(Fct);
  if(dim != 3) {
    Msg_Error("Unknown Dimension (%d) for 'GF_HelmholtzxForm'", dim);
    return;
  }
  const double X[3] = { x, y, z };
  const double k = Fct->NbrParameters > 1 ? Fct->Parameters[1] : 0.;
  double re, im, area;
  switch(S->Type) {
  case TRIANGLE:
    if(triangleHelmholtzMean(S, 0, 1, 2, X, k, re, im, area) < 0) return;
    break;
  case QUADRANGLE: {
    // The area-weighted mean of the two triangles' means, both parts alike.
    double re2, im2, area2;
    if(triangleHelmholtzMean(S, 0, 1, 2, X, k, re, im, area) < 0) return;
    if(triangleHelmholtzMean(S, 0, 2, 3, X, k, re2, im2, area2) < 0) return;
    re = (area * re + area2 * re2) / (area + area2);
    im = (area * im + area2 * im2) / (area + area2);
    break;
  }
  default:
    Msg_Error("Unknown Element Type (%s) for 'GF_HelmholtzxForm'", typeName(S->Type));
    return;
  }
  V->Val[0] = re;
  V->Val[MAX_DIM] = im;
}

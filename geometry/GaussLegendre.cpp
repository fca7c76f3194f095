// geometry/GaussLegendre.cpp: Gauss-Legendre rules computed on demand: the line rules beyond
// the tabulated ones, and the tensor and collapsed rules of quadrangles, triangles, hexahedra
// and tetrahedra built from the line rules.
// Reads:   the tabulated line rules.
// Writes:  one cache per element kind, a slot per n in [1, 100], filled on first use and kept
//          for the run (memory of the allocation layer).
// Errors:  Msg_Error "Wrong number of Gauss points for Line: valid choices: 1 to %d",
//          "Maximum number of integration points exceeded (%d > %d)",
//          "Number of points should be n^2 with n in [1,%d]", "... n^3 ..."; outputs unset.
#include "GaussLegendre.h"
#include "IntegrationRuleTables.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cassert>
#include <cmath>

// GaussLegendre: see GaussLegendre.h.
void GaussLegendre(double a, double b, double x[], double w[], int n)
{
  const double xm = 0.5 * (b + a), xl = 0.5 * (b - a);
  for(int i = 1; i <= (n + 1) / 2; i++) {
    double z = std::cos(3.141592654 * (i - 0.25) / (n + 0.5)), z1, pp;
    do {
      double p1 = 1., p2 = 0.;
      for(int j = 1; j <= n; j++) {
        const double p3 = p2;
        p2 = p1;
        p1 = ((2. * j - 1.) * z * p2 - (j - 1.) * p3) / j;
      }
      pp = n * (z * p1 - p2) / (z * z - 1.);
      z1 = z;
      z = z1 - p1 / pp;
    } while(std::fabs(z - z1) > 3e-11);
    x[i - 1] = xm - xl * z;
    x[n - i] = xm + xl * z;
    w[i - 1] = w[n - i] = 2. * xl / ((1. - z * z) * pp * pp);
  }
}

namespace {

// One computed rule: null arrays until the slot is filled.
struct CachedRule {
  double *u, *v, *w, *weight;
};

CachedRule LineCache[GAUSS_LEGENDRE_MAX_POINTS + 1];
CachedRule QuadrangleCache[GAUSS_LEGENDRE_MAX_POINTS + 1];
CachedRule TriangleCache[GAUSS_LEGENDRE_MAX_POINTS + 1];
CachedRule HexahedronCache[GAUSS_LEGENDRE_MAX_POINTS + 1];
CachedRule TetrahedronCache[GAUSS_LEGENDRE_MAX_POINTS + 1];

double *newArray(long count)
{
  return (double *)Malloc(Malloc_ArraySize((size_t)count, sizeof(double)));
}

// The n-point line rule (n in [1, 100]) into x[n], wx[n].
void lineRule(int n, double *x, double *wx)
{
  double v, w;
  for(int i = 0; i < n; i++) Gauss_Line(n, i, x[i], v, w, wx[i]);
}

// Integer k-th root of NbrPoints when it is a k-th power of n in [1, 100], else 0.
int integerRoot(int NbrPoints, int k)
{
  if(NbrPoints < 1) return 0;
  long n = std::lround(k == 2 ? std::sqrt((double)NbrPoints) : std::cbrt((double)NbrPoints));
  for(long m = n - 1; m <= n + 1; m++) {
    if(m < 1 || m > GAUSS_LEGENDRE_MAX_POINTS) continue;
    long p = (k == 2) ? m * m : m * m * m;
    if(p == NbrPoints) return (int)m;
  }
  return 0;
}

void fillQuadrangle(int n, CachedRule &c)
{
  Msg_Info("Computing GaussLegendre %dX%d for Quadrangle", n, n);
  double x[GAUSS_LEGENDRE_MAX_POINTS], wx[GAUSS_LEGENDRE_MAX_POINTS];
  lineRule(n, x, wx);
  c.u = newArray(n * n);
  c.v = newArray(n * n);
  double *weight = newArray(n * n);
  for(int i = 0; i < n; i++)
    for(int j = 0; j < n; j++) {
      c.u[i * n + j] = x[i];
      c.v[i * n + j] = x[j];
      weight[i * n + j] = wx[i] * wx[j];
    }
  c.weight = weight;
}

void fillTriangle(int n, CachedRule &c)
{
  Msg_Info("Computing degenerate GaussLegendre %dX%d for Triangle", n, n);
  double x[GAUSS_LEGENDRE_MAX_POINTS], wx[GAUSS_LEGENDRE_MAX_POINTS];
  lineRule(n, x, wx);
  c.u = newArray(n * n);
  c.v = newArray(n * n);
  double *weight = newArray(n * n);
  for(int i = 0; i < n; i++)
    for(int j = 0; j < n; j++) {
      const double u = 0.5 * (x[i] + 1.);
      c.u[i * n + j] = u;
      c.v[i * n + j] = 0.5 * (x[j] + 1.) * (1. - u);
      weight[i * n + j] = (1. - u) * wx[i] * wx[j] / 4.;
    }
  c.weight = weight;
}

void fillHexahedron(int n, CachedRule &c)
{
  Msg_Info("Computing GaussLegendre %dx%dx%d for Hexahedron", n, n, n);
  double x[GAUSS_LEGENDRE_MAX_POINTS], wx[GAUSS_LEGENDRE_MAX_POINTS];
  lineRule(n, x, wx);
  const long N = (long)n * n * n;
  c.u = newArray(N);
  c.v = newArray(N);
  c.w = newArray(N);
  double *weight = newArray(N);
  for(int i = 0; i < n; i++)
    for(int j = 0; j < n; j++)
      for(int k = 0; k < n; k++) {
        const long p = ((long)i * n + j) * n + k;
        c.u[p] = x[i];
        c.v[p] = x[j];
        c.w[p] = x[k];
        weight[p] = wx[i] * wx[j] * wx[k];
      }
  c.weight = weight;
}

// The collapsed cube; its 1-point form would weigh 1/8 and miss the volume 1/6, so that one
// is the centroid rule.
void fillTetrahedron(int n, CachedRule &c)
{
  Msg_Info("Computing degenerate GaussLegendre %dX%dX%d for Tetrahedron", n, n, n);
  double x[GAUSS_LEGENDRE_MAX_POINTS], wx[GAUSS_LEGENDRE_MAX_POINTS];
  lineRule(n, x, wx);
  const long N = (long)n * n * n;
  c.u = newArray(N);
  c.v = newArray(N);
  c.w = newArray(N);
  double *weight = newArray(N);
  if(n == 1) {
    c.u[0] = c.v[0] = c.w[0] = 0.25;
    weight[0] = 1. / 6.;
    c.weight = weight;
    return;
  }
  for(int i = 0; i < n; i++)
    for(int j = 0; j < n; j++)
      for(int k = 0; k < n; k++) {
        const long p = ((long)i * n + j) * n + k;
        const double u = 0.5 * (x[i] + 1.);
        const double v = 0.5 * (x[j] + 1.) * (1. - u);
        c.u[p] = u;
        c.v[p] = v;
        c.w[p] = 0.5 * (x[k] + 1.) * (1. - u - v);
        weight[p] = (1. - u) * (1. - u - v) * wx[i] * wx[j] * wx[k] / 8.;
      }
  c.weight = weight;
}

}  // namespace

// Gauss_Line: point Num of the n-point Gauss-Legendre rule of [-1,1]: tabulated up to 20
// points, computed once and kept from 21 to 100.  Out: u (v = w = 0), weight.
// State: the line cache.  On failure: the count errors above, outputs unset.
void Gauss_Line(int NbrPoints, int Num, double &u, double &v, double &w, double &weight)
{
  if(NbrPoints < 1) {
    Msg_Error("Wrong number of Gauss points for Line: valid choices: 1 to %d",
              (int)GAUSS_LEGENDRE_MAX_POINTS);
    return;
  }
  if(NbrPoints > GAUSS_LEGENDRE_MAX_POINTS) {
    Msg_Error("Maximum number of integration points exceeded (%d > %d)", NbrPoints,
              (int)GAUSS_LEGENDRE_MAX_POINTS);
    return;
  }
  assert(Num >= 0 && Num < NbrPoints);  // callers run Num over 0 .. NbrPoints - 1
  v = w = 0.;
  if(Gauss_TabulatedLine(NbrPoints, Num, u, weight)) return;
  CachedRule &c = LineCache[NbrPoints];
  if(!c.weight) {
    Msg_Info("Computing GaussLegendre %d for Line", NbrPoints);
    c.u = newArray(NbrPoints);
    double *wx = newArray(NbrPoints);
    GaussLegendre(-1., 1., c.u, wx, NbrPoints);
    c.weight = wx;
  }
  u = c.u[Num];
  weight = c.weight[Num];
}

namespace {

// The cached rule of NbrPoints = n^Dim points, filled on first use; null after the count
// error (outputs then unset).
const CachedRule *cachedRule(int NbrPoints, int Dim, CachedRule *Cache,
                             void (*Fill)(int, CachedRule &))
{
  const int n = integerRoot(NbrPoints, Dim);
  if(!n) {
    Msg_Error("Number of points should be n^%d with n in [1,%d]", Dim,
              (int)GAUSS_LEGENDRE_MAX_POINTS);
    return nullptr;
  }
  CachedRule &c = Cache[n];
  if(!c.weight) Fill(n, c);
  return &c;
}

void pointOf(const CachedRule *c, int Num, double &u, double &v, double &w, double &weight)
{
  u = c->u[Num];
  v = c->v[Num];
  w = c->w ? c->w[Num] : 0.;
  weight = c->weight[Num];
}

}  // namespace

// GaussLegendre_Quadrangle: point i n + j of the n x n tensor rule, NbrPoints = n^2.
// Out: u, v (w = 0), weight.  State: the quadrangle cache.  On failure: the n^2 error.
void GaussLegendre_Quadrangle(int NbrPoints, int Num, double &u, double &v, double &w,
                              double &weight)
{
  if(const CachedRule *c = cachedRule(NbrPoints, 2, QuadrangleCache, fillQuadrangle)) {
    assert(Num >= 0 && Num < NbrPoints);  // callers run Num over 0 .. NbrPoints - 1
    pointOf(c, Num, u, v, w, weight);
  }
}

// GaussLegendre_Triangle: point i n + j of the square rule collapsed onto the triangle.
// Out: u, v (w = 0), weight.  State: the triangle cache.  On failure: the n^2 error.
void GaussLegendre_Triangle(int NbrPoints, int Num, double &u, double &v, double &w,
                            double &weight)
{
  if(const CachedRule *c = cachedRule(NbrPoints, 2, TriangleCache, fillTriangle)) {
    assert(Num >= 0 && Num < NbrPoints);  // callers run Num over 0 .. NbrPoints - 1
    pointOf(c, Num, u, v, w, weight);
  }
}

// GaussLegendre_Hexahedron: point (i n + j) n + k of the n x n x n tensor rule.
// Out: u, v, w, weight.  State: the hexahedron cache.  On failure: the n^3 error.
void GaussLegendre_Hexahedron(int NbrPoints, int Num, double &u, double &v, double &w,
                              double &weight)
{
  if(const CachedRule *c = cachedRule(NbrPoints, 3, HexahedronCache, fillHexahedron)) {
    assert(Num >= 0 && Num < NbrPoints);  // callers run Num over 0 .. NbrPoints - 1
    pointOf(c, Num, u, v, w, weight);
  }
}

// GaussLegendre_Tetrahedron: the cube rule collapsed onto the tetrahedron (n = 1: the
// centroid with weight 1/6).  Out: u, v, w, weight.  State: the tetrahedron cache.
// On failure: the n^3 error.
void GaussLegendre_Tetrahedron(int NbrPoints, int Num, double &u, double &v, double &w,
                               double &weight)
{
  if(const CachedRule *c = cachedRule(NbrPoints, 3, TetrahedronCache, fillTetrahedron)) {
    assert(Num >= 0 && Num < NbrPoints);  // callers run Num over 0 .. NbrPoints - 1
    pointOf(c, Num, u, v, w, weight);
  }
}

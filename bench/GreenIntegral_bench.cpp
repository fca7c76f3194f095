// bench/GreenIntegral_bench.cpp: the closed-form element integrals of the 3-D Green kernels
// against the seven-point quadrature of the same kernel on the same triangles, in one run.
// Random flat triangles (fixed seed, sides of order 1) and random observation points in a box
// around them (a third of them within a side's length of the plane). For each pair, per second:
//   - GF_LaplacexForm with BF_Volume, and the seven-point sum of GF_Laplace{3} / area;
//   - GF_LaplacexForm with BF_Node 1..3, and the seven-point sums of GF_Laplace{3} x lambda_k;
//   - GF_HelmholtzxForm (k = 1), and the seven-point mean of GF_Helmholtz{3, 1}.
// Prints the call rates, the ratio (closed form / quadrature: above 1 is slower) and the load
// average; a checksum keeps the compiler from dropping the calls. No heap use in the loops.
// Usage: greenintegral_bench [pairs, default 200000] [rounds, default 5]
#include "BenchSupport.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/Element.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"
#include "geometry/IntegrationRuleTables.h"
#include "Numeric/GreenFunctionTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

static double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

enum { NBR_TRIANGLES = 64 };

struct Pair {
  int Triangle;
  double x, y, z;
};

static GeoElement SourceGeo[NBR_TRIANGLES], ObserverGeo;
static Element Sources[NBR_TRIANGLES], Observer;

static void makeTriangles(std::mt19937_64 &rng)
{
  std::uniform_real_distribution<double> c(-1., 1.);
  for(int t = 0; t < NBR_TRIANGLES; t++) {
    SourceGeo[t] = GeoElement();
    SourceGeo[t].Num = t + 2, SourceGeo[t].Type = TRIANGLE, SourceGeo[t].NbrNodes = 3;
    Element &S = Sources[t];
    S = Element();
    Init_Element(&S);
    S.GeoElement = &SourceGeo[t], S.Num = t + 2, S.Type = TRIANGLE;
    for(;;) {
      for(int k = 0; k < 3; k++) S.x[k] = c(rng), S.y[k] = c(rng), S.z[k] = 0.3 * c(rng);
      const double ax = S.x[1] - S.x[0], ay = S.y[1] - S.y[0], az = S.z[1] - S.z[0];
      const double bx = S.x[2] - S.x[0], by = S.y[2] - S.y[0], bz = S.z[2] - S.z[0];
      const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
      if(0.5 * std::sqrt(nx * nx + ny * ny + nz * nz) > 0.2) break;  // no slivers
    }
  }
  ObserverGeo = GeoElement();
  ObserverGeo.Num = 1, ObserverGeo.Type = TRIANGLE, ObserverGeo.NbrNodes = 3;
  Observer = Element();
  Init_Element(&Observer);
  Observer.GeoElement = &ObserverGeo, Observer.Num = 1, Observer.Type = TRIANGLE;
}

static double area(const Element &S)
{
  const double ax = S.x[1] - S.x[0], ay = S.y[1] - S.y[0], az = S.z[1] - S.z[0];
  const double bx = S.x[2] - S.x[0], by = S.y[2] - S.y[0], bz = S.z[2] - S.z[0];
  const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  return 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz);
}

// The seven points of each triangle in model coordinates, with their barycentric weights.
struct RulePoint {
  double x, y, z, Weight, Lambda[3];
};
static RulePoint Rule[NBR_TRIANGLES][7];
static double Area[NBR_TRIANGLES];

static void makeRules()
{
  for(int t = 0; t < NBR_TRIANGLES; t++) {
    const Element &S = Sources[t];
    Area[t] = area(S);
    double sum = 0.;
    for(int q = 0; q < 7; q++) {
      double u, v, w, weight;
      Gauss_Triangle(7, q, u, v, w, weight);
      RulePoint &p = Rule[t][q];
      p.Lambda[0] = 1. - u - v, p.Lambda[1] = u, p.Lambda[2] = v;
      p.x = p.Lambda[0] * S.x[0] + u * S.x[1] + v * S.x[2];
      p.y = p.Lambda[0] * S.y[0] + u * S.y[1] + v * S.y[2];
      p.z = p.Lambda[0] * S.z[0] + u * S.z[1] + v * S.z[2];
      p.Weight = weight;
      sum += weight;
    }
    for(int q = 0; q < 7; q++) Rule[t][q].Weight *= Area[t] / sum;  // weights sum to the area
  }
}

static void setPair(const Pair &p)
{
  Observer.ElementSource = &Sources[p.Triangle];
  Current.Element = &Observer, Current.ElementSource = &Sources[p.Triangle];
  Current.x = p.x, Current.y = p.y, Current.z = p.z;
}

// The seven-point integral of the kernel Fct times lambda_Node (Node < 0: 1 / area).
static void quadrature(const Pair &p, BuiltinFunctionCall *Fct, int Node, double *re, double *im)
{
  Value V;
  double sr = 0., si = 0.;
  for(int q = 0; q < 7; q++) {
    const RulePoint &r = Rule[p.Triangle][q];
    Current.xs = r.x, Current.ys = r.y, Current.zs = r.z;
    Fct->Fct(Fct, nullptr, &V);
    const double f = r.Weight * (Node < 0 ? 1. / Area[p.Triangle] : r.Lambda[Node]);
    sr += f * V.Val[0], si += f * V.Val[MAX_DIM];
  }
  *re = sr, *im = si;
}

struct Rates {
  double Closed, Quadrature, Checksum, MaxDifference;
};

// Rates of one case over all pairs: closed form then quadrature. Node: -1 BF_Volume, 0..2
// BF_Node Node + 1, 3 Helmholtz.
static Rates measure(const std::vector<Pair> &pairs, int Node, BuiltinFunctionCall *Kernel)
{
  Rates R = { 0., 0., 0., 0. };
  Value V;
  const bool helmholtz = Node == 3;
  BasisFunctionPointer f = Node < 0 || helmholtz ? BF_Volume : BF_Node;
  GreenIntegralFunction xForm = helmholtz ? GF_HelmholtzxForm : GF_LaplacexForm;
  const int entity = Node < 0 || helmholtz ? 1 : Node + 1;
  std::vector<double> closed(pairs.size());  // before the clocks start
  double t0 = now();
  for(size_t i = 0; i < pairs.size(); i++) {
    setPair(pairs[i]);
    xForm(&Observer, Kernel, f, entity, pairs[i].x, pairs[i].y, pairs[i].z, &V);
    closed[i] = V.Val[0];
  }
  double t1 = now();
  double sum = 0.;
  for(size_t i = 0; i < pairs.size(); i++) {
    double re, im;
    setPair(pairs[i]);
    quadrature(pairs[i], Kernel, helmholtz ? -1 : Node, &re, &im);
    sum += re;
    // the seven-point rule is poor near the triangle: the difference says how poor, no more
    R.MaxDifference = std::max(R.MaxDifference, std::fabs(re - closed[i]) / std::fabs(closed[i]));
  }
  double t2 = now();
  for(double c : closed) R.Checksum += c;
  R.Checksum += sum;
  R.Closed = pairs.size() / (t1 - t0);
  R.Quadrature = pairs.size() / (t2 - t1);
  return R;
}

int main(int argc, char **argv)
{
  const long nbrPairs = argc > 1 ? atol(argv[1]) : 200000;
  const int rounds = argc > 2 ? atoi(argv[2]) : 5;
  if(nbrPairs <= 0 || rounds <= 0) {
    fprintf(stderr, "usage: greenintegral_bench [pairs > 0] [rounds > 0]\n");
    return 1;
  }
  std::mt19937_64 rng(20270101);
  makeTriangles(rng);
  makeRules();
  std::uniform_real_distribution<double> box(-1.5, 1.5), side(-1., 1.);
  std::uniform_int_distribution<int> pick(0, NBR_TRIANGLES - 1);
  std::vector<Pair> pairs((size_t)nbrPairs);
  for(long i = 0; i < nbrPairs; i++) {
    Pair &p = pairs[(size_t)i];
    p.Triangle = pick(rng);
    p.x = box(rng), p.y = box(rng), p.z = i % 3 == 0 ? side(rng) : box(rng);
    const Element &S = Sources[p.Triangle];
    const double cx = (S.x[0] + S.x[1] + S.x[2]) / 3., cy = (S.y[0] + S.y[1] + S.y[2]) / 3.,
                 cz = (S.z[0] + S.z[1] + S.z[2]) / 3.;
    // a point on a vertex or the plane itself is the closed form's own case, not the rule's
    if(std::hypot(p.x - cx, p.y - cy, p.z - cz) < 1e-3) p.z += 0.1;
  }

  double laplaceParameters[1] = { 3. }, helmholtzParameters[2] = { 3., 1. };
  BuiltinFunctionCall laplace = { GF_Laplace, 0, 0, 1, laplaceParameters, nullptr };
  BuiltinFunctionCall helmholtz = { GF_Helmholtz, 0, 0, 2, helmholtzParameters, nullptr };
  Current.NbrHar = 2;

  struct Case {
    const char *Name;
    int Node;
    BuiltinFunctionCall *Kernel;
  } cases[] = {
    { "GF_LaplacexForm BF_Volume", -1, &laplace },
    { "GF_LaplacexForm BF_Node 1", 0, &laplace },
    { "GF_LaplacexForm BF_Node 2", 1, &laplace },
    { "GF_LaplacexForm BF_Node 3", 2, &laplace },
    { "GF_HelmholtzxForm k = 1", 3, &helmholtz },
  };
  printf("%ld pairs (observation point, source triangle), %d rounds, load average %.1f\n", nbrPairs,
         rounds, Bench_LoadAverage());
  printf("%-28s %16s %16s %8s %12s\n", "case", "closed form/s", "7 points/s", "ratio", "7-pt diff.");
  double checksum = 0.;
  for(const Case &c : cases) {
    std::vector<double> closed, quad;
    double difference = 0.;
    for(int r = 0; r < rounds; r++) {
      Rates R = measure(pairs, c.Node, c.Kernel);
      closed.push_back(R.Closed), quad.push_back(R.Quadrature);
      checksum += R.Checksum;
      difference = R.MaxDifference;
    }
    std::sort(closed.begin(), closed.end());
    std::sort(quad.begin(), quad.end());
    const double mc = closed[closed.size() / 2], mq = quad[quad.size() / 2];
    printf("%-28s %16.4g %16.4g %8.2f %12.2g\n", c.Name, mc, mq, mq / mc, difference);
  }
  printf("(medians of the rounds; ratio: the closed form's time over the quadrature's; 7-pt "
         "diff.: the largest relative difference of the real parts)\nerrors %d, checksum %.6e, "
         "load average %.1f\n", Msg.errorCount, checksum, Bench_LoadAverage());
  return Msg.errorCount ? 1 : 0;
}

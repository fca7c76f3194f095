// Numeric/GreenKernels.cpp: the free-space Green kernels of integral formulations: Laplace in
// 1-D, 2-D and 3-D with its gradient and its two normal derivatives, the approximate kernel
// (analytic integration only), Helmholtz e^(-jkr)/(4 pi r) and its 2-D counterpart with the
// thin-wire variant, its gradient and its normal forms.  Gradients are taken with respect to
// the observation point; d = (x - xs, y - ys, z - zs).
// Reads:   Current.x, y, z, xs, ys, zs, NbrHar, Element, ElementSource (numbers and node
//          coordinates); Parameters[0] (the dimension, truncated), [1] k, [2] the wire radius.
// Writes:  the result's type and the components below; GF_NSxGradHelmholtz in 2-D makes the
//          source element the current one when the current one is the record without mesh
//          element (-999), and leaves it so.  Harmonic 1 holds the imaginary part.
// Errors:  Msg_Error "Log(0) in 'GF_Laplace'", "1/0 in '%s'" (the computation then goes on
//          with the infinite value), "Bad Parameter for '%s' (%d)" and "Wrong Number of
//          Harmonics in '%s'" (only the result's type is written), "The Approximate Integral
//          Kernels can only be Integrated Analytically", "No element or source element for
//          '%s'" (a normal form evaluated outside an integral; only the type is written).
#include "GreenFunctionTable.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include <cmath>

static const double ONE_OVER_FOUR_PI = 0.07957747154594767;
static const double ONE_OVER_TWO_PI = 0.15915494309189535;

static int dimensionOf(const struct BuiltinFunctionCall *Fct) { return (int)Fct->Parameters[0]; }

static void setRealScalar(struct Value *V, double re)
{
  V->Type = SCALAR;
  V->Val[0] = re;
  V->Val[MAX_DIM] = 0.;
}

static void setComplexScalar(struct Value *V, double re, double im)
{
  V->Type = SCALAR;
  V->Val[0] = re;
  V->Val[MAX_DIM] = im;
}

// d = observation point - source point; the 2-D kernels use only d[0] and d[1].
static void pointDifference(double *d)
{
  d[0] = Current.x - Current.xs;
  d[1] = Current.y - Current.ys;
  d[2] = Current.z - Current.zs;
}

// Unit normal of a segment from its nodes 0 and 1: (y1 - y0, -(x1 - x0)) / length.
static void segmentNormal(const struct Element *E, double *n)
{
  const double tx = E->x[1] - E->x[0], ty = E->y[1] - E->y[0];
  const double length = std::sqrt(tx * tx + ty * ty);
  n[0] = ty / length;
  n[1] = -tx / length;
  n[2] = 0.;
}

// Unit normal of a planar element from its nodes 0, 1 and 2: (P1 - P0) x (P2 - P0), normalised.
static void planeNormal(const struct Element *E, double *n)
{
  const double ax = E->x[1] - E->x[0], ay = E->y[1] - E->y[0], az = E->z[1] - E->z[0];
  const double bx = E->x[2] - E->x[0], by = E->y[2] - E->y[0], bz = E->z[2] - E->z[0];
  n[0] = ay * bz - az * by;
  n[1] = az * bx - ax * bz;
  n[2] = ax * by - ay * bx;
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  n[0] /= length, n[1] /= length, n[2] /= length;
}

// The normal forms read the elements; outside an integral there may be none.
static bool haveElements(const char *Name, bool NeedSource)
{
  if(!Current.Element || (NeedSource && !Current.ElementSource)) {
    Msg_Error("No element or source element for '%s'", Name);
    return false;
  }
  return true;
}

static bool sameElements() { return Current.Element->Num == Current.ElementSource->Num; }

static bool twoHarmonics(const char *Name)
{
  if(Current.NbrHar != 2) {
    Msg_Error("Wrong Number of Harmonics in '%s'", Name);
    return false;
  }
  return true;
}

// GF_Laplace: scalar |dx|/2 (1-D), -ln(r^2)/(4 pi) (2-D), 1/(4 pi r) (3-D); imaginary part 0.
// On failure: "Log(0) ..." / "1/0 ..." go on; a bad dimension writes the type only.
void GF_Laplace(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  const int dim = dimensionOf(Fct);
  double d[3];
  pointDifference(d);
  V->Type = SCALAR;
  switch(dim) {
  case 1: setRealScalar(V, 0.5 * std::fabs(d[0])); return;
  case 2: {
    const double r2 = d[0] * d[0] + d[1] * d[1];
    if(r2 == 0.) Msg_Error("Log(0) in 'GF_Laplace'");
    setRealScalar(V, -ONE_OVER_FOUR_PI * std::log(r2));
    return;
  }
  case 3: {
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if(r == 0.) Msg_Error("1/0 in 'GF_Laplace'");
    setRealScalar(V, ONE_OVER_FOUR_PI / r);
    return;
  }
  default: Msg_Error("Bad Parameter for 'GF_Laplace' (%d)", dim); return;
  }
}

// GF_GradLaplace: vector -d/(2 pi r^2) (2-D, z = 0) or -d/(4 pi r^3) (3-D); imaginary parts 0.
// On failure: "1/0 ..." goes on; a bad dimension (1 included) writes the type only.
void GF_GradLaplace(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  const int dim = dimensionOf(Fct);
  double d[3], factor;
  pointDifference(d);
  V->Type = VECTOR;
  if(dim == 2) {
    const double r2 = d[0] * d[0] + d[1] * d[1];
    if(r2 == 0.) Msg_Error("1/0 in 'GF_GradLaplace'");
    factor = -ONE_OVER_TWO_PI / r2;
    d[2] = 0.;
  }
  else if(dim == 3) {
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if(r == 0.) Msg_Error("1/0 in 'GF_GradLaplace'");
    factor = -ONE_OVER_FOUR_PI / (r * r * r);
  }
  else {
    Msg_Error("Bad Parameter for 'GF_GradLaplace' (%d)", dim);
    return;
  }
  for(int i = 0; i < 3; i++) {
    V->Val[i] = d[i] * factor;
    V->Val[MAX_DIM + i] = 0.;
  }
}

// GF_NPxGradLaplace: n_P . grad G with the current element's normal; 0 for equal element
// numbers (before any other test) and for r = 0 in 2-D.  On failure: as GF_GradLaplace.
void GF_NPxGradLaplace(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  V->Type = SCALAR;
  if(!haveElements("GF_NPxGradLaplace", true)) return;
  if(sameElements()) {
    setRealScalar(V, 0.);
    return;
  }
  const int dim = dimensionOf(Fct);
  double d[3], n[3];
  pointDifference(d);
  if(dim == 2) {
    const double r2 = d[0] * d[0] + d[1] * d[1];
    if(r2 == 0.) {
      setRealScalar(V, 0.);
      return;
    }
    segmentNormal(Current.Element, n);
    setRealScalar(V, -ONE_OVER_TWO_PI * (d[0] * n[0] + d[1] * n[1]) / r2);
  }
  else if(dim == 3) {
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if(r == 0.) Msg_Error("1/0 in 'GF_NPxGradLaplace'");
    planeNormal(Current.Element, n);
    setRealScalar(V, -ONE_OVER_FOUR_PI * (d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) / (r * r * r));
  }
  else
    Msg_Error("Bad Parameter for 'GF_NPxGradLaplace' (%d)", dim);
}

// GF_NSxGradLaplace: +(d . n_S) over 2 pi r^2 (2-D) or 4 pi r^3 (3-D) with the source element's
// normal; 0 for equal element numbers.  On failure: as GF_GradLaplace.
void GF_NSxGradLaplace(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  V->Type = SCALAR;
  if(!haveElements("GF_NSxGradLaplace", true)) return;
  if(sameElements()) {
    setRealScalar(V, 0.);
    return;
  }
  const int dim = dimensionOf(Fct);
  double d[3], n[3];
  pointDifference(d);
  if(dim == 2) {
    const double r2 = d[0] * d[0] + d[1] * d[1];
    if(r2 == 0.) Msg_Error("1/0 in 'GF_NSxGradLaplace'");
    segmentNormal(Current.ElementSource, n);
    setRealScalar(V, ONE_OVER_TWO_PI * (d[0] * n[0] + d[1] * n[1]) / r2);
  }
  else if(dim == 3) {
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if(r == 0.) Msg_Error("1/0 in 'GF_NSxGradLaplace'");
    planeNormal(Current.ElementSource, n);
    setRealScalar(V, ONE_OVER_FOUR_PI * (d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) / (r * r * r));
  }
  else
    Msg_Error("Bad Parameter for 'GF_NSxGradLaplace' (%d)", dim);
}

// GF_ApproximateLaplace: exists for analytic integration only; evaluated, it reports and
// writes the type.
void GF_ApproximateLaplace(struct BuiltinFunctionCall *, struct Value *, struct Value *V)
{
  V->Type = SCALAR;
  Msg_Error("The Approximate Integral Kernels can only be Integrated Analytically");
}

// The Helmholtz function of distance r: 2-D (-Y0(kr), -J0(kr))/4, 3-D e^(-jkr)/(4 pi r).
static void helmholtz(const char *Name, int dim, double k, double r, struct Value *V)
{
  if(r == 0.) Msg_Error("1/0 in '%s'", Name);
  if(dim == 2)
    setComplexScalar(V, -0.25 * y0(k * r), -0.25 * j0(k * r));
  else
    setComplexScalar(V, ONE_OVER_FOUR_PI * std::cos(k * r) / r, -ONE_OVER_FOUR_PI * std::sin(k * r) / r);
}

// GF_Helmholtz: complex scalar -(Y0 + j J0)(kr)/4 (2-D), e^(-jkr)/(4 pi r) (3-D).  Needs two
// harmonics.  On failure: "1/0 ..." goes on; harmonics or dimension write the type only.
void GF_Helmholtz(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  V->Type = SCALAR;
  if(!twoHarmonics("GF_Helmholtz")) return;
  const int dim = dimensionOf(Fct);
  if(dim != 2 && dim != 3) {
    Msg_Error("Bad Parameter for 'GF_Helmholtz' (%d)", dim);
    return;
  }
  double d[3];
  pointDifference(d);
  if(dim == 2) d[2] = 0.;
  helmholtz("GF_Helmholtz", dim, Fct->Parameters[1], std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), V);
}

// GF_HelmholtzThinWire: GF_Helmholtz at the distance sqrt(|d|^2 + a^2), a = Parameters[2].
void GF_HelmholtzThinWire(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  V->Type = SCALAR;
  if(!twoHarmonics("GF_HelmholtzThinWire")) return;
  const int dim = dimensionOf(Fct);
  if(dim != 2 && dim != 3) {
    Msg_Error("Bad Parameter for 'GF_HelmholtzThinWire' (%d)", dim);
    return;
  }
  double d[3];
  pointDifference(d);
  if(dim == 2) d[2] = 0.;
  const double a = Fct->Parameters[2];
  helmholtz("GF_HelmholtzThinWire", dim, Fct->Parameters[1],
            std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + a * a), V);
}

// The radial factors of the Helmholtz gradient, grad G = d (re + j im), at r > 0.  2-D:
// k Y1(kr)/(4r) and k J1(kr)/(4r); 3-D: R and I of the derivative of e^(-jkr)/(4 pi r) over r.
static void gradientFactors(int dim, double k, double r, double *re, double *im)
{
  const double kr = k * r;
  if(dim == 2) {
    *re = y1(kr) * k / (4. * r);
    *im = j1(kr) * k / (4. * r);
    return;
  }
  const double c = std::cos(kr), s = std::sin(kr);
  *re = -ONE_OVER_FOUR_PI * (c / (r * r * r) + k * s / (r * r));
  *im = ONE_OVER_FOUR_PI * (s / (r * r * r) - k * c / (r * r));
}

// The gradient of a checked dimension: the zero value at r = 0; 2-D leaves the z slots alone.
static void gradHelmholtz(int dim, double k, struct Value *V)
{
  double d[3], re, im;
  pointDifference(d);
  V->Type = VECTOR;
  const int nbrComponents = dim == 2 ? 2 : 3;
  double r2 = 0.;
  for(int i = 0; i < nbrComponents; i++) r2 += d[i] * d[i];
  if(r2 == 0.) {
    Cal_ZeroValue(V);
    return;
  }
  gradientFactors(dim, k, std::sqrt(r2), &re, &im);
  for(int i = 0; i < nbrComponents; i++) {
    V->Val[i] = d[i] * re;
    V->Val[MAX_DIM + i] = d[i] * im;
  }
}

// GF_GradHelmholtz: complex vector grad G; the zero value at r = 0; 2-D leaves z alone.
// On failure: harmonics or dimension write the type only.
void GF_GradHelmholtz(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  V->Type = VECTOR;
  if(!twoHarmonics("GF_GradHelmholtz")) return;
  const int dim = dimensionOf(Fct);
  if(dim != 2 && dim != 3) {
    Msg_Error("Bad Parameter for 'GF_GradHelmholtz' (%d)", dim);
    return;
  }
  gradHelmholtz(dim, Fct->Parameters[1], V);
}

// GF_NPxGradHelmholtz: complex vector n x grad G (3-D only), n from Geo_ComputeNormal of the
// current element; the zero value for equal element numbers.  On failure: the type only.
void GF_NPxGradHelmholtz(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  V->Type = VECTOR;
  if(!twoHarmonics("GF_NPxGradHelmholtz")) return;
  if(!haveElements("GF_NPxGradHelmholtz", true)) return;
  if(sameElements()) {
    Cal_ZeroValue(V);
    return;
  }
  const int dim = dimensionOf(Fct);
  if(dim != 3) {
    Msg_Error("Bad Parameter for 'GF_NPxGradHelmholtz' (%d)", dim);
    return;
  }
  const struct Element *E = Current.Element;
  double n[3];
  if(Geo_ComputeNormal(E->Type, E->x, E->y, E->z, n) < 0) return;
  struct Value g;
  gradHelmholtz(3, Fct->Parameters[1], &g);
  for(int h = 0; h < 2; h++) {
    const double *gh = g.Val + MAX_DIM * h;
    double *vh = V->Val + MAX_DIM * h;
    vh[0] = n[1] * gh[2] - n[2] * gh[1];
    vh[1] = n[2] * gh[0] - n[0] * gh[2];
    vh[2] = n[0] * gh[1] - n[1] * gh[0];
  }
}

// GF_NSxGradHelmholtz: complex scalar n . grad G with the current element's normal (2-D: the
// source element becomes the current one when that is -999); the 3-D imaginary part has the
// opposite sign of the gradient's, as established.  The zero value at r = 0.
void GF_NSxGradHelmholtz(struct BuiltinFunctionCall *Fct, struct Value *, struct Value *V)
{
  V->Type = SCALAR;
  if(!twoHarmonics("GF_NSxGradHelmholtz")) return;
  const int dim = dimensionOf(Fct);
  if(dim != 2 && dim != 3) {
    Msg_Error("Bad Parameter for 'GF_NSxGradHelmholtz' (%d)", dim);
    return;
  }
  if(dim == 2 && Current.Element && Current.Element->Num == -999 && Current.ElementSource)
    Current.Element = Current.ElementSource;
  if(!haveElements("GF_NSxGradHelmholtz", false)) return;
  const double k = Fct->Parameters[1];
  double d[3], n[3], re, im;
  pointDifference(d);
  if(dim == 2) d[2] = 0.;
  const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if(r == 0.) {
    Cal_ZeroValue(V);
    return;
  }
  if(dim == 2)
    segmentNormal(Current.Element, n);
  else
    planeNormal(Current.Element, n);
  gradientFactors(dim, k, r, &re, &im);
  const double dn = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
  setComplexScalar(V, dn * re, dim == 2 ? dn * im : -dn * im);
}

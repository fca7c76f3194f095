// assembly/F_Coord.cpp: coordinate and element built-in functions: the current and source
// points, node coordinates of the current entity, region areas and volumes, the ellipse
// projection and the Biot-Savart and Pocklington kernels. The functions that read the
// current element (normals, tangents, element measure, virtual work, interpolated
// coordinates) need the element record, built later: with an element they report
// "... is not yet available", without one they give the no-element answer of each function.
// Reads:   Current (NbrHar, point, source point, NumEntity, Region, Element, ElementSource),
//          the current mesh.  Writes: Current.ElementAssemblyMode (VirtualWork), the caches
//          of SurfaceArea and GetVolume in their call records.
// Errors:  Msg_Error with each function's text ("1/0 in 'F_BiotSavart'", ...).
#include "BuiltinFunctionTable.h"
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include <cmath>

typedef struct BuiltinFunctionCall Call;

static void onElementNotYetAvailable(const char *name)
{
  Msg_Error("Built-in function '%s' is not yet available on elements", name);
}

// ---- points ----

void F_CoordX(Call *, Value *, Value *V)
{
  if(Current.Element) onElementNotYetAvailable("CoordX");
  else Cal_SetRealScalar(V, Current.x);
}
void F_CoordY(Call *, Value *, Value *V)
{
  if(Current.Element) onElementNotYetAvailable("CoordY");
  else Cal_SetRealScalar(V, Current.y);
}
void F_CoordZ(Call *, Value *, Value *V)
{
  if(Current.Element) onElementNotYetAvailable("CoordZ");
  else Cal_SetRealScalar(V, Current.z);
}
void F_CoordXYZ(Call *, Value *, Value *V)
{
  if(Current.Element) onElementNotYetAvailable("CoordXYZ");
  else Cal_SetRealVector(V, Current.x, Current.y, Current.z);
}
void F_XS(Call *, Value *, Value *V) { Cal_SetRealScalar(V, Current.xs); }
void F_YS(Call *, Value *, Value *V) { Cal_SetRealScalar(V, Current.ys); }
void F_ZS(Call *, Value *, Value *V) { Cal_SetRealScalar(V, Current.zs); }
void F_XYZS(Call *, Value *, Value *V) { Cal_SetRealVector(V, Current.xs, Current.ys, Current.zs); }

void F_aX_bY_cZ(Call *Fct, Value *, Value *V)
{
  if(!Geo_GetCurrentGeoData()) {
    Msg_Error("No mesh on which to compute 'F_aX_bY_cZ'");
    return;
  }
  double x, y, z;
  if(Geo_CoordinatesOfNodeList(1, &Current.NumEntity, &x, &y, &z) < 0) return;
  const double *p = Fct->Parameters;
  Cal_SetRealScalar(V, p[0] * x + p[1] * y + p[2] * z);
}

void F_aX21_bY21_cZ21(Call *, Value *, Value *)
{
  if(!Current.Element) Msg_Error("No element on which to perform F_aX21_bY21_cZ21");
  else onElementNotYetAvailable("F_aX21_bY21_cZ21");
}

// ---- the current and source elements ----

static void elementFunction(struct Element *E, const char *noElement, const char *name)
{
  if(!E) Msg_Error("%s", noElement);
  else onElementNotYetAvailable(name);
}

void F_Normal(Call *, Value *, Value *)
{
  elementFunction(Current.Element, "No element on which to compute 'F_Normal'", "Normal");
}
void F_NormalSource(Call *, Value *, Value *)
{
  elementFunction(Current.ElementSource, "No element on which to compute 'F_NormalSource'", "NormalSource");
}
void F_Tangent(Call *, Value *, Value *)
{
  elementFunction(Current.Element, "No element on which to compute 'F_Tangent'", "Tangent");
}
void F_TangentSource(Call *, Value *, Value *)
{
  elementFunction(Current.ElementSource, "No element on which to compute 'F_TangentSource'", "TangentSource");
}
void F_ElementVol(Call *, Value *, Value *)
{
  elementFunction(Current.Element, "No element on which to compute 'F_ElementVol'", "ElementVol");
}

void F_CompElementNum(Call *, Value *, Value *)
{
  if(!Current.Element || !Current.ElementSource) Msg_Error("Uninitialized Element in 'F_CompElementNum'");
  else onElementNotYetAvailable("CompElementNum");
}

void F_VirtualWork(Call *, Value *, Value *)
{
  Current.ElementAssemblyMode = 1;
  if(!Current.Element) Msg_Error("Uninitialized Element in 'F_VirtualWork'");
  else onElementNotYetAvailable("VirtualWork");
}

// ---- areas and volumes of regions ----

// Reference derivatives of the corner shape functions at u = v = w = 0, and the measure of
// the reference element, by shape.
struct MeasureShape {
  int NbrNodes;
  double Factor;
  double du[8], dv[8], dw[8];
};
static const MeasureShape Triangle = {3, 0.5, {-1, 1, 0}, {-1, 0, 1}, {0}};
static const MeasureShape Quadrangle = {4, 4., {-.25, .25, .25, -.25}, {-.25, -.25, .25, .25}, {0}};
static const MeasureShape Tetrahedron = {4, 1. / 6., {-1, 1, 0, 0}, {-1, 0, 1, 0}, {-1, 0, 0, 1}};
static const MeasureShape Hexahedron = {8, 8.,
                                        {-.125, .125, .125, -.125, -.125, .125, .125, -.125},
                                        {-.125, -.125, .125, .125, -.125, -.125, .125, .125},
                                        {-.125, -.125, -.125, -.125, .125, .125, .125, .125}};
static const MeasureShape Prism = {6, 1., {-.5, .5, 0, -.5, .5, 0}, {-.5, 0, .5, -.5, 0, .5}, {-.5, 0, 0, .5, 0, 0}};

static const MeasureShape *shapeOf(int Type, int Surface)
{
  if(Surface) {
    if(Type & (TRIANGLE | TRIANGLE_2)) return &Triangle;
    if(Type & (QUADRANGLE | QUADRANGLE_2 | QUADRANGLE_2_8N)) return &Quadrangle;
    return nullptr;
  }
  if(Type & (TETRAHEDRON | TETRAHEDRON_2)) return &Tetrahedron;
  if(Type & (HEXAHEDRON | HEXAHEDRON_2)) return &Hexahedron;
  if(Type & (PRISM | PRISM_2)) return &Prism;
  return nullptr;
}

// elementMeasure: |J| at the reference centre times the reference measure. A surface uses the
// norm of the cross product of its two tangents, right for surfaces in any plane.
static double elementMeasure(const MeasureShape *S, const double *x, const double *y, const double *z, int Surface)
{
  double t[3][3] = {{0}};  // t[d] = d(x, y, z)/d(u, v, w)[d]
  for(int i = 0; i < S->NbrNodes; i++) {
    const double d[3] = {S->du[i], S->dv[i], S->dw[i]};
    for(int k = 0; k < 3; k++) {
      t[k][0] += d[k] * x[i];
      t[k][1] += d[k] * y[i];
      t[k][2] += d[k] * z[i];
    }
  }
  double c[3] = {t[0][1] * t[1][2] - t[0][2] * t[1][1], t[0][2] * t[1][0] - t[0][0] * t[1][2],
                 t[0][0] * t[1][1] - t[0][1] * t[1][0]};
  double j = Surface ? sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2])
                     : fabs(c[0] * t[2][0] + c[1] * t[2][1] + c[2] * t[2][2]);
  return j * S->Factor;
}

// regionMeasure: the area (volume) of the elements of Region in the current mesh.
// On failure: the message of a refused element type or a missing node; returns -1.
static int regionMeasure(int Region, int Surface, double *Measure)
{
  double sum = 0., x[8], y[8], z[8];
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(e->Region != Region) continue;
    const MeasureShape *s = shapeOf(e->Type, Surface);
    if(!s) {
      if(Surface) Msg_Error("Function 'SurfaceArea' only valid for Triangle or Quandrangle Elements");
      else Msg_Error("Function 'GetVolume' only valid for %s", Geo_ElementTypeName(e->Type));
      return -1;
    }
    if(e->NbrNodes < s->NbrNodes || Geo_CoordinatesOfNodeList(s->NbrNodes, e->NumNodes, x, y, z) < 0) return -1;
    sum += elementMeasure(s, x, y, z, Surface);
  }
  *Measure = sum;
  return 0;
}

// The cache of one call site: one measure per (mesh, region), since the same expression is
// evaluated on several regions and meshes in one run.
struct MeasureEntry {
  const GeoData *Mesh;
  int NbrElements;  // with the pointer, tells a mesh read again at the same address apart
  int Region;
  double Measure;
};
struct MeasureCache {
  BuiltinCache Header;
  int Nbr;
  MeasureEntry *Entries;
};

static void releaseMeasureCache(void *Cache)
{
  MeasureCache *c = (MeasureCache *)Cache;
  Free(c->Entries);
  Free(c);
}

static void measure(Call *Fct, Value *V, int Surface)
{
  const GeoData *mesh = Geo_GetCurrentGeoData();
  if(!mesh) {
    Msg_Error(Surface ? "No mesh on which to compute 'SurfaceArea'" : "No mesh on which to compute 'GetVolume'");
    return;
  }
  int region = Fct->NbrParameters == 1 ? (int)Fct->Parameters[0] : Current.Region;
  int nbrElements = Geo_GetNbrGeoElements();
  MeasureCache *c = (MeasureCache *)Fct->Cache;
  if(c)
    for(int i = 0; i < c->Nbr; i++)
      if(c->Entries[i].Mesh == mesh && c->Entries[i].NbrElements == nbrElements && c->Entries[i].Region == region) {
        Cal_SetRealScalar(V, c->Entries[i].Measure);
        return;
      }
  double m;
  if(regionMeasure(region, Surface, &m) < 0) return;
  if(!c) {
    c = (MeasureCache *)Malloc(sizeof(MeasureCache));
    c->Header.Release = releaseMeasureCache;
    c->Nbr = 0;
    c->Entries = nullptr;
    Fct->Cache = c;
  }
  c->Entries = (MeasureEntry *)Realloc(c->Entries, Malloc_ArraySize(c->Nbr + 1, sizeof(MeasureEntry)));
  c->Entries[c->Nbr++] = {mesh, nbrElements, region, m};
  Cal_SetRealScalar(V, m);
}

void F_SurfaceArea(Call *Fct, Value *, Value *V) { measure(Fct, V, 1); }
void F_GetVolume(Call *Fct, Value *, Value *V) { measure(Fct, V, 0); }

// ---- ellipse projection ----

static double ellipseDistance(double t, double a, double b, double x, double y)
{
  double dx = a * cos(t) - x, dy = b * sin(t) - y;
  return dx * dx + dy * dy;
}

// The angle minimising the distance: a downhill bracket from 0 and 1e-6, then a golden-section
// refinement well below the 1e-4 tolerance asked of it.
static double ellipseAngle(double a, double b, double x, double y)
{
  const double g = 1.618034, r = 0.381966;
  double t0 = 0., t1 = 1e-6;
  double f0 = ellipseDistance(t0, a, b, x, y), f1 = ellipseDistance(t1, a, b, x, y);
  if(f1 > f0) {
    double s = t0; t0 = t1; t1 = s;
    s = f0; f0 = f1; f1 = s;
  }
  double t2 = t1 + g * (t1 - t0), f2 = ellipseDistance(t2, a, b, x, y);
  for(int i = 0; i < 100 && f2 < f1; i++) {
    t0 = t1, f0 = f1;
    t1 = t2, f1 = f2;
    t2 = t1 + g * (t1 - t0);
    f2 = ellipseDistance(t2, a, b, x, y);
  }
  double lo = t0 < t2 ? t0 : t2, hi = t0 < t2 ? t2 : t0;
  for(int i = 0; i < 200 && hi - lo > 1e-10; i++) {
    double m1 = lo + r * (hi - lo), m2 = hi - r * (hi - lo);
    if(ellipseDistance(m1, a, b, x, y) < ellipseDistance(m2, a, b, x, y)) hi = m2;
    else lo = m1;
  }
  return 0.5 * (lo + hi);
}

void F_ProjectPointOnEllipse(Call *Fct, Value *A, Value *V)
{
  double a = Fct->Parameters[0], b = Fct->Parameters[1];
  double t = ellipseAngle(a, b, A[0].Val[0], A[0].Val[1]);
  for(int k = 0; k < 3; k++) V->Val[k] = V->Val[MAX_DIM + k] = 0.;
  Cal_SetRealVector(V, a * cos(t), b * sin(t), 0.);
}

// ---- analytic kernels ----

void F_BiotSavart(Call *Fct, Value *, Value *V)
{
  double rx = Current.x - Current.xs, ry = Current.y - Current.ys, rz = Current.z - Current.zs;
  int d = (int)Fct->Parameters[0];
  if(d != 2 && d != 3) {
    Msg_Error("Bad dimension for BiotSavart");
    return;
  }
  double r2 = d == 2 ? rx * rx + ry * ry : rx * rx + ry * ry + rz * rz;
  if(r2 == 0.) {
    Msg_Error("1/0 in 'F_BiotSavart'");
    return;
  }
  if(d == 2) {
    double f = 0.15915494309189535 / r2;  // 1 / (2 pi r^2)
    Cal_SetRealVector(V, f * rx, f * ry, 0.);
  }
  else {
    double f = 0.07957747154594767 / (r2 * sqrt(r2));  // 1 / (4 pi r^3)
    Cal_SetRealVector(V, f * rx, f * ry, f * rz);
  }
}

void F_Pocklington(Call *Fct, Value *, Value *V)
{
  double k = Fct->Parameters[0], a = Fct->Parameters[1];
  double rx = Current.x - Current.xs, ry = Current.y - Current.ys, rz = Current.z - Current.zs;
  double R = sqrt(rx * rx + ry * ry + rz * rz + a * a);
  if(R == 0.) {
    Msg_Error("1/0 in 'F_Pocklington'");
    return;
  }
  double q = k * R, S = 2. * R * R - 3. * a * a, H = (a * q) * (a * q) + S;
  double c = 0.07957747154594767 / (R * R * R * R * R);
  V->Type = SCALAR;
  V->Val[0] = (cos(q) * H + S * q * sin(q)) * c;
  if(Cal_NbrHar() == 2) V->Val[MAX_DIM] = (cos(q) * S * q - H * sin(q)) * c;
}

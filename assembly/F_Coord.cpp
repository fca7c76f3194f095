// assembly/F_Coord.cpp: coordinate and element built-in functions: the current and source
// points and elements (interpolated coordinates, normals, tangents, element measure, the
// element comparison and the virtual-work kernel), node and edge coordinates of the current
// entity, region areas and volumes, the ellipse projection and the Biot-Savart and
// Pocklington kernels.
// Reads:   Current (NbrHar, point, source point, NumEntity, NumEntityInElement, Region,
//          Element, ElementSource), the current mesh, the element's coordinates, Jacobian and
//          edge numbers.  Writes: Current.ElementAssemblyMode (VirtualWork), the element's
//          coordinate key and edge numbers on first use, the caches of SurfaceArea and
//          GetVolume in their call records.
// Errors:  Msg_Error with each function's text ("1/0 in 'F_BiotSavart'", ...) and the
//          minimiser's "MIN1D not converged: f(%g) = %g"; the warning "Zero determinant in
//          'F_VirtualWork'".
#include "BuiltinFunctionTable.h"
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
#include "Numeric/Min1D.h"
#include <cmath>
#include <cstdlib>

typedef struct BuiltinFunctionCall Call;

// The number post-processing gives the stand-in element of a point outside the mesh.
enum { NO_ELEMENT = -999 };

// currentElement: E when it is a real element with its node coordinates loaded, else null.
static Element *currentElement(Element *E)
{
  if(!E || E->Num == NO_ELEMENT || !E->GeoElement) return nullptr;
  Get_FillElementCoordinates(E);
  return E;
}

// tangents: t[d] = d(x, y, z)/d(u, v, w)[d] at the current point, from the shape-function
// derivatives recomputed there (the element's own dndu may belong to another point).
static void tangents(Element *E, double t[3][3])
{
  for(int d = 0; d < 3; d++) t[d][0] = t[d][1] = t[d][2] = 0.;
  for(int k = 0; k < E->GeoElement->NbrNodes; k++) {
    double g[3];
    BF_GradNode(E, k + 1, Current.u, Current.v, Current.w, g);
    for(int d = 0; d < 3; d++) {
      t[d][0] += g[d] * E->x[k];
      t[d][1] += g[d] * E->y[k];
      t[d][2] += g[d] * E->z[k];
    }
  }
}

// jacobianMeasure: the measure factor of the tangents of a Dimension-dimensional element:
// the tangent's length, the norm of the two tangents' cross product (right for surfaces in
// any plane), or the volume determinant.
static double jacobianMeasure(const double t[3][3], int Dimension)
{
  if(Dimension == 1) return sqrt(t[0][0] * t[0][0] + t[0][1] * t[0][1] + t[0][2] * t[0][2]);
  const double c[3] = {t[0][1] * t[1][2] - t[0][2] * t[1][1], t[0][2] * t[1][0] - t[0][0] * t[1][2],
                       t[0][0] * t[1][1] - t[0][1] * t[1][0]};
  if(Dimension == 2) return sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  return fabs(c[0] * t[2][0] + c[1] * t[2][1] + c[2] * t[2][2]);
}

// ---- points ----

// pointOfElement: the point (Current.u, v, w) of E in real coordinates.
static void pointOfElement(Element *E, double *p)
{
  p[0] = p[1] = p[2] = 0.;
  for(int k = 0; k < E->GeoElement->NbrNodes; k++) {
    double n;
    BF_Node(E, k + 1, Current.u, Current.v, Current.w, &n);
    p[0] += n * E->x[k];
    p[1] += n * E->y[k];
    p[2] += n * E->z[k];
  }
}

// currentPoint: the interpolated point with a current element, else the state's point.
static void currentPoint(double *p)
{
  Element *E = currentElement(Current.Element);
  if(E) pointOfElement(E, p);
  else p[0] = Current.x, p[1] = Current.y, p[2] = Current.z;
}

void F_CoordX(Call *, Value *, Value *V)
{
  double p[3];
  currentPoint(p);
  Cal_SetRealScalar(V, p[0]);
}
void F_CoordY(Call *, Value *, Value *V)
{
  double p[3];
  currentPoint(p);
  Cal_SetRealScalar(V, p[1]);
}
void F_CoordZ(Call *, Value *, Value *V)
{
  double p[3];
  currentPoint(p);
  Cal_SetRealScalar(V, p[2]);
}
void F_CoordXYZ(Call *, Value *, Value *V)
{
  double p[3];
  currentPoint(p);
  Cal_SetRealVector(V, p[0], p[1], p[2]);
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

// The local edge Current.NumEntityInElement of the current element, node 2 minus node 1,
// turned to the global edge's direction.
void F_aX21_bY21_cZ21(Call *Fct, Value *, Value *V)
{
  Element *E = currentElement(Current.Element);
  if(!E) {
    Msg_Error("No element on which to perform F_aX21_bY21_cZ21");
    return;
  }
  GeoElement *g = E->GeoElement;
  if(!g->NumEdges && Geo_NumberElementEdges(g) < 0) return;
  const int i = Current.NumEntityInElement;
  if(i < 0 || i >= g->NbrEdges) {  // the index names no edge: not called on an edge
    Msg_Error("No edge %d in Element %d for F_aX21_bY21_cZ21", i + 1, E->Num);
    return;
  }
  const int *nodes = Geo_LocalNodesOfEdge(g, i);
  if(!nodes) return;
  const int a = abs(nodes[0]) - 1, b = abs(nodes[1]) - 1;
  const double s = g->NumEdges[i] < 0 ? -1. : 1.;
  const double *p = Fct->Parameters;
  Cal_SetRealScalar(V, s * (p[0] * (E->x[b] - E->x[a]) + p[1] * (E->y[b] - E->y[a]) +
                            p[2] * (E->z[b] - E->z[a])));
}

// ---- the current and source elements ----

static void normalOf(Element *E, const char *noElement, Value *V)
{
  E = currentElement(E);
  if(!E) {
    Msg_Error("%s", noElement);
    return;
  }
  double n[3];
  if(Geo_ComputeNormal(E->Type, E->x, E->y, E->z, n) < 0) return;
  Cal_SetRealVector(V, n[0], n[1], n[2]);
}

void F_Normal(Call *, Value *, Value *V)
{
  normalOf(Current.Element, "No element on which to compute 'F_Normal'", V);
}
void F_NormalSource(Call *, Value *, Value *V)
{
  normalOf(Current.ElementSource, "No element on which to compute 'F_NormalSource'", V);
}

static void tangentOf(Element *E, const char *noElement, const char *name, Value *V)
{
  E = currentElement(E);
  if(!E) {
    Msg_Error("%s", noElement);
    return;
  }
  if(E->Type != LINE) {
    Msg_Error("Function '%s' only valid for Line Elements", name);
    return;
  }
  const double t[3] = {E->x[1] - E->x[0], E->y[1] - E->y[0], E->z[1] - E->z[0]};
  const double l = sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  Cal_SetRealVector(V, t[0] / l, t[1] / l, t[2] / l);
}

void F_Tangent(Call *, Value *, Value *V)
{
  tangentOf(Current.Element, "No element on which to compute 'F_Tangent'", "Tangent", V);
}
void F_TangentSource(Call *, Value *, Value *V)
{
  tangentOf(Current.ElementSource, "No element on which to compute 'F_TangentSource'", "TangentSource", V);
}

// The measure of the reference element and its dimension, by type; 0 for a type without one.
static double referenceMeasure(int Type, int *Dimension)
{
  switch(Type) {
  case LINE: case LINE_2: *Dimension = 1; return 2.;
  case TRIANGLE: case TRIANGLE_2: *Dimension = 2; return 0.5;
  case QUADRANGLE: case QUADRANGLE_2: case QUADRANGLE_2_8N: *Dimension = 2; return 4.;
  case TETRAHEDRON: *Dimension = 3; return 1. / 6.;
  case HEXAHEDRON: *Dimension = 3; return 8.;
  case PRISM: *Dimension = 3; return 1.;
  }
  return 0.;
}

// The measure uses the geometric Jacobian of the element's own dimension (length of the
// tangent, norm of the tangents' cross product, volume determinant), so a line or a surface
// gets its true measure in any plane and whatever Jacobian its region uses.
void F_ElementVol(Call *, Value *, Value *V)
{
  Element *E = currentElement(Current.Element);
  if(!E) {
    Msg_Error("No element on which to compute 'F_ElementVol'");
    return;
  }
  int dim = 0;
  const double factor = referenceMeasure(E->Type, &dim);
  if(factor == 0.) {
    Cal_SetRealScalar(V, 0.);
    Msg_Error("F_ElementVol not implemented for %s", Geo_ElementTypeName(E->Type));
    return;
  }
  double t[3][3];
  tangents(E, t);
  Cal_SetRealScalar(V, jacobianMeasure(t, dim) * factor);
}

void F_CompElementNum(Call *, Value *, Value *V)
{
  const Element *E = Current.Element, *S = Current.ElementSource;
  if(!E || !S || E->Num == NO_ELEMENT || S->Num == NO_ELEMENT) {
    Msg_Error("Uninitialized Element in 'F_CompElementNum'");
    return;
  }
  Cal_SetRealScalar(V, E->Num == S->Num ? 1. : 0.);
}

// |B|^2 g - 2 (B . g) B with g the real gradient of the shape function of the node
// Current.NumEntity, from the element's Jacobian at the current point (the adjugate of Jac
// applied to the reference gradient, over det). Marks the diagonal assembly mode.
void F_VirtualWork(Call *, Value *A, Value *V)
{
  Current.ElementAssemblyMode = 1;
  Element *E = currentElement(Current.Element);
  if(!E) {
    Msg_Error("Uninitialized Element in 'F_VirtualWork'");
    return;
  }
  const GeoElement *ge = E->GeoElement;
  int n = -1;
  for(int k = 0; k < ge->NbrNodes && n < 0; k++)
    if(abs(ge->NumNodes[k]) == abs(Current.NumEntity)) n = k;
  const double det = E->DetJac;
  if(n < 0 || det == 0.) {
    if(n >= 0) Msg_Warning("Zero determinant in 'F_VirtualWork'");
    Cal_SetRealVector(V, 0., 0., 0.);
    return;
  }
  double d[3];
  BF_GradNode(E, n + 1, Current.u, Current.v, Current.w, d);
  const double(*J)[3] = E->Jac;
  // grad_x N = Jac^-1 d (rows of Jac are u, v, w); the adjugate's entry (i, j) is the
  // cofactor (j, i).
  double g[3];
  for(int i = 0; i < 3; i++) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    g[i] = 0.;
    for(int j = 0; j < 3; j++) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      g[i] += (J[j1][i1] * J[j2][i2] - J[j1][i2] * J[j2][i1]) * d[j];
    }
    g[i] /= det;
  }
  const double *B = A[0].Val;
  const double b2 = B[0] * B[0] + B[1] * B[1] + B[2] * B[2];
  const double bg = B[0] * g[0] + B[1] * g[1] + B[2] * g[2];
  Cal_SetRealVector(V, b2 * g[0] - 2. * bg * B[0], b2 * g[1] - 2. * bg * B[1], b2 * g[2] - 2. * bg * B[2]);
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

// elementMeasure: |J| at the reference centre times the reference measure.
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
  return jacobianMeasure(t, Surface ? 2 : 3) * S->Factor;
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

// The ellipse (semi-axes a, b) and the point (x, y) whose squared distance is minimised.
struct EllipsePoint {
  double a, b, x, y;
};

static double ellipseDistance(double t, void *Data)
{
  const EllipsePoint *E = (const EllipsePoint *)Data;
  double dx = E->a * cos(t) - E->x, dy = E->b * sin(t) - E->y;
  return dx * dx + dy * dy;
}

// The angle minimising the distance: a downhill bracket from 0 and 1e-6, then Brent's search
// to 1e-4 (an error when it does not converge).
static double ellipseAngle(double a, double b, double x, double y)
{
  EllipsePoint E = {a, b, x, y};
  double t0 = 0., t1 = 1e-6, t2, t;
  Min1D_Bracket(&t0, &t1, &t2, ellipseDistance, &E);
  MIN1D(t0, t1, t2, ellipseDistance, &E, 1e-4, &t);
  return t;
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

// post/PrintOnSection.cpp: Print OnSection: the cut of the mesh by the plane through three
// points. Every local edge whose end values of the plane function differ in sign (or vanish)
// gives a cut point; the cut points of one element that coincide are merged, so that a plane
// through nodes counts each node once; two points make a line piece, three a triangle, more a
// polygon sorted by angle round its centroid and cut into a fan. Depth <= 0 puts one point at
// the centroid of each piece, Depth >= 2 subdivides the pieces. Each piece is evaluated at its
// nodes in the cut element, per time step, and written at once.
// Reads:  the current mesh.  Writes: Current (point, element, region), the output stream.
// Errors: "Print on 1D cuts not done (use Print OnLine instead)", "Too many cut points in
//         element %d", and those of the quantity and of xyz2uvwInAnElement; the warning "Bad
//         plane (null normal)" ends the print before anything is written; the warning
//         "Non-finite value of '%s' on element %d (...)" once per print (post/PostFinite.h).
#include "PostElement.h"
#include "PostFinite.h"
#include "PostFormat.h"
#include "PostOperation.h"
#include "PostQuantity.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
#include "language/ProblemRows.h"

#include <cmath>
#include <cstdlib>

enum {
  SECTION_MAX_CUT_POINTS = 10,  // distinct cut points of one element
};

struct CutPoint {
  double x, y, z;  // real coordinates, on the plane
  double u, v, w;  // reference coordinates in the cut element (with a local quantity)
};

// The state of one section print shared by its helpers.
struct SectionPrint {
  PostQuantity *L, *C;
  int Order;
  DefineQuantity *DQ0;
  QuantityOnElement *QS0;
  PostSubOperation *PSO;
  GrowList *TimeSteps;
  Value *Cumulative;        // one per time step, or null
  double Plane[4];          // a, b, c, d of a x + b y + c z + d = 0, (a, b, c) the normal
  double Normal[3];         // the unit normal
  double MergeTolerance;    // cut points closer than this on every axis are one point
  Element E;                // the element being cut
  int Index;                // its position in the mesh
  PostElement *Point, *Line, *Triangle;  // the pieces, refilled for every write
  Pos_FiniteWatch Watch;
};

static double planeFunction(const double *P, double x, double y, double z)
{
  return P[0] * x + P[1] * y + P[2] * z + P[3];
}

static void crossProduct(const double *a, const double *b, double *out)
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// normalize: v scaled to length 1; returns the length before (0 leaves v unchanged).
static double normalize(double *v)
{
  double n = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if(n > 0.)
    for(int i = 0; i < 3; i++) v[i] /= n;
  return n;
}

// The element-type bits cut for a Dimension: 4 all but points, 1 to 3 the first-order types of
// that dimension, any other value none.
static int cutTypes(int Dimension)
{
  switch(Dimension) {
  case 1: return LINE;
  case 2: return TRIANGLE | QUADRANGLE;
  case 3: return TETRAHEDRON | HEXAHEDRON | PRISM | PYRAMID;
  case 4: return MASK_ALL_TYPES & ~POINT;
  default: return 0;
  }
}

// --- writing --------------------------------------------------------------------------------

// setNode: node i of piece PE is cut point p.
static void setNode(PostElement *PE, int i, const CutPoint &p)
{
  PE->NumNodes[i] = -1;
  PE->x[i] = p.x, PE->y[i] = p.y, PE->z[i] = p.z;
  PE->u[i] = p.u, PE->v[i] = p.v, PE->w[i] = p.w;
}

// writePiece: the node values of PE for every time step, each step written at once.
static void writePiece(SectionPrint &S, PostElement *PE, int Depth)
{
  PE->Index = S.Index;
  PE->Depth = Depth;
  int n = List_Count(S.TimeSteps);
  for(int t = 0; t < n && !Msg.errorCount; t++) {
    Pos_SelectTimeStep(S.TimeSteps, t);
    for(int i = 0; i < PE->NbrNodes && !Msg.errorCount; i++) {
      Current.x = PE->x[i], Current.y = PE->y[i], Current.z = PE->z[i];
      if(S.L) {
        Pos_EvaluatePostQuantity(S.L, S.DQ0, S.QS0, nullptr, &S.E, PE->u[i], PE->v[i], PE->w[i],
                                 &PE->Value[i]);
        if(S.C) Pos_CombineQuantities(S.PSO->CombinationType, S.Order, &PE->Value[i], &S.Cumulative[t]);
      }
      else if(S.C)
        PE->Value[i] = S.Cumulative[t];
      else
        Cal_ZeroScalar(&PE->Value[i]);
      Pos_WatchValue(&S.Watch, &PE->Value[i], S.E.Num);
    }
    if(!Msg.errorCount)
      Format_PostElement(S.PSO, 0, 0, Current.Time, t, n, Current.NbrHar, S.PSO->HarmonicToTime,
                         nullptr, PE);
  }
}

// locate: the reference coordinates of p in the cut element, which only a local quantity reads.
static void locate(SectionPrint &S, CutPoint &p)
{
  p.u = p.v = p.w = 0.;
  if(S.L) xyz2uvwInAnElement(&S.E, p.x, p.y, p.z, &p.u, &p.v, &p.w);
}

// The midpoint of a and b on the plane, located again: on a non-affine element the midpoint
// of the reference coordinates is not the image of the real midpoint.
static CutPoint midpoint(SectionPrint &S, const CutPoint &a, const CutPoint &b)
{
  CutPoint m;
  m.x = 0.5 * (a.x + b.x), m.y = 0.5 * (a.y + b.y), m.z = 0.5 * (a.z + b.z);
  locate(S, m);
  return m;
}

// The centroid of n points, reference coordinates averaged with the real ones.
static CutPoint centroid(const CutPoint *const *p, int n)
{
  CutPoint c = {0., 0., 0., 0., 0., 0.};
  for(int i = 0; i < n; i++) {
    c.x += p[i]->x, c.y += p[i]->y, c.z += p[i]->z;
    c.u += p[i]->u, c.v += p[i]->v, c.w += p[i]->w;
  }
  c.x /= n, c.y /= n, c.z /= n, c.u /= n, c.v /= n, c.w /= n;
  return c;
}

static void writePoint(SectionPrint &S, const CutPoint *const *p, int n)
{
  setNode(S.Point, 0, centroid(p, n));
  writePiece(S, S.Point, 0);
}

// line / triangle: one piece at subdivision Level (1 whole), split at the midpoints until the
// print's Depth is reached; the order of the parts is that of the subdivision of elements.
static void line(SectionPrint &S, const CutPoint &a, const CutPoint &b, int Level)
{
  int Depth = S.PSO->Depth;
  if(Depth <= 0) {
    const CutPoint *p[2] = {&a, &b};
    writePoint(S, p, 2);
  }
  else if(Level >= Depth) {
    setNode(S.Line, 0, a), setNode(S.Line, 1, b);
    writePiece(S, S.Line, Level);
  }
  else {
    CutPoint m = midpoint(S, a, b);
    line(S, a, m, Level + 1);
    if(!Msg.errorCount) line(S, m, b, Level + 1);
  }
}

static void triangle(SectionPrint &S, const CutPoint &a, const CutPoint &b, const CutPoint &c, int Level)
{
  int Depth = S.PSO->Depth;
  if(Depth <= 0) {
    const CutPoint *p[3] = {&a, &b, &c};
    writePoint(S, p, 3);
  }
  else if(Level >= Depth) {
    setNode(S.Triangle, 0, a), setNode(S.Triangle, 1, b), setNode(S.Triangle, 2, c);
    writePiece(S, S.Triangle, Level);
  }
  else {
    CutPoint ab = midpoint(S, a, b), ac = midpoint(S, a, c), bc = midpoint(S, b, c);
    const CutPoint *parts[4][3] = {{&a, &ab, &ac}, {&ab, &b, &bc}, {&ac, &bc, &c}, {&ab, &bc, &ac}};
    for(int k = 0; k < 4 && !Msg.errorCount; k++) triangle(S, *parts[k][0], *parts[k][1], *parts[k][2], Level + 1);
  }
}

// --- cutting --------------------------------------------------------------------------------

// sortByAngle: the points of a convex cut polygon in turning order round their centroid, the
// first axis towards the first point that is off the centroid.
static void sortByAngle(const SectionPrint &S, CutPoint *p, int n)
{
  const CutPoint *all[SECTION_MAX_CUT_POINTS];
  for(int i = 0; i < n; i++) all[i] = &p[i];
  CutPoint c = centroid(all, n);
  double e1[3] = {0., 0., 0.}, e2[3];
  for(int i = 0; i < n; i++) {
    e1[0] = p[i].x - c.x, e1[1] = p[i].y - c.y, e1[2] = p[i].z - c.z;
    if(normalize(e1) > 0.) break;
  }
  crossProduct(e1, S.Normal, e2);
  normalize(e2);
  double key[SECTION_MAX_CUT_POINTS];
  for(int i = 0; i < n; i++) {
    double d[3] = {p[i].x - c.x, p[i].y - c.y, p[i].z - c.z};
    key[i] = atan2(d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2], d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2]);
  }
  for(int i = 1; i < n; i++)
    for(int j = i; j > 0 && key[j - 1] > key[j]; j--) {
      double k = key[j];
      key[j] = key[j - 1], key[j - 1] = k;
      CutPoint q = p[j];
      p[j] = p[j - 1], p[j - 1] = q;
    }
}

static bool coincide(const CutPoint &a, const CutPoint &b, double tol)
{
  return fabs(a.x - b.x) <= tol && fabs(a.y - b.y) <= tol && fabs(a.z - b.z) <= tol;
}

// addPoint: the point t p_i + (1 - t) p_j of the element in S.E joins the *n points p unless
// one of them is the same point (a node on the plane ends several cut edges).
// Returns false after the error of an eleventh distinct point.
static bool addPoint(const SectionPrint &S, CutPoint *p, int *n, double t, int i, int j)
{
  const Element &E = S.E;
  CutPoint q;
  q.x = t * E.x[i] + (1. - t) * E.x[j];
  q.y = t * E.y[i] + (1. - t) * E.y[j];
  q.z = t * E.z[i] + (1. - t) * E.z[j];
  for(int k = 0; k < *n; k++)
    if(coincide(p[k], q, S.MergeTolerance)) return true;
  if(*n == SECTION_MAX_CUT_POINTS) {
    Msg_Error("Too many cut points in element %d", E.Num);
    return false;
  }
  p[(*n)++] = q;
  return true;
}

// cutPoints: the distinct cut points of the element in S.E on its local edges.
// Returns their count, -1 after an error (no incidence table, too many points).
static int cutPoints(SectionPrint &S, CutPoint *p)
{
  int nbrEdges = 0;
  const int *edges = Geo_GetEdgeNodeTable(S.E.Type, &nbrEdges);
  if(!edges) return -1;
  const Element &E = S.E;
  int n = 0;
  for(int e = 0; e < nbrEdges; e++) {
    const int *row = edges + GEO_INCIDENCE_ROW * e;
    int i = abs(row[0]) - 1, j = abs(row[1]) - 1;
    double f1 = planeFunction(S.Plane, E.x[i], E.y[i], E.z[i]);
    double f2 = planeFunction(S.Plane, E.x[j], E.y[j], E.z[j]);
    if(f1 * f2 > 0.) continue;
    double t = f1 == 0. ? 1. : f2 == 0. ? 0. : -f2 / (f1 - f2);
    if(!addPoint(S, p, &n, t, i, j)) return -1;
    // An edge that lies in the plane gives both ends, or an element lying in the plane
    // would lose a node.
    if(f1 == 0. && f2 == 0. && !addPoint(S, p, &n, 0., i, j)) return -1;
  }
  return n;
}

// cutElement: the pieces of the section in mesh element Index, written.
static void cutElement(SectionPrint &S, int Index)
{
  GeoElement *GE = Geo_GetGeoElement(Index);
  Init_Element(&S.E);
  S.E.GeoElement = GE;
  S.E.Num = GE->Num, S.E.Type = GE->Type, S.E.Region = GE->Region;
  S.Index = Index;
  Get_FillElementCoordinates(&S.E);
  CutPoint p[SECTION_MAX_CUT_POINTS];
  int n = cutPoints(S, p);
  if(n < 2) return;  // also a plane that only touches a node
  for(int k = 0; k < n && !Msg.errorCount; k++) locate(S, p[k]);
  if(Msg.errorCount) return;
  Current.Region = S.E.Region;
  if(n == 2)
    line(S, p[0], p[1], 1);
  else {
    if(n > 3) sortByAngle(S, p, n);
    for(int k = 2; k < n && !Msg.errorCount; k++) triangle(S, p[0], p[k - 1], p[k], 1);
  }
}

// setPlane: the plane through the item's three points; false for a null normal (points that
// coincide or lie on one line, to rounding).
static bool setPlane(SectionPrint &S)
{
  const PostSubOperation *PSO = S.PSO;
  const double *x = PSO->Case.Points.x, *y = PSO->Case.Points.y, *z = PSO->Case.Points.z;
  double a[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]};
  double b[3] = {x[2] - x[0], y[2] - y[0], z[2] - z[0]};
  double n[3];
  crossProduct(a, b, n);
  double la = sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  double lb = sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  for(int i = 0; i < 3; i++) S.Plane[i] = S.Normal[i] = n[i];
  S.Plane[3] = -(n[0] * x[0] + n[1] * y[0] + n[2] * z[0]);
  double ln = normalize(S.Normal);
  return ln > 1.e-14 * la * lb;
}

void Pos_PrintOnSection(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                        QuantityOnElement *QS0, PostSubOperation *PSO)
{
  if(PSO->SubType == 3) {
    Msg_Error("Print on 1D cuts not done (use Print OnLine instead)");
    return;
  }
  SectionPrint S;
  S.L = L, S.C = C, S.Order = Order, S.DQ0 = DQ0, S.QS0 = QS0, S.PSO = PSO;
  if(!setPlane(S)) {
    Msg_Warning("Bad plane (null normal)");
    return;
  }
  GeoData *G = Geo_GetCurrentGeoData();
  S.MergeTolerance = 1.e-8 * (G && G->CharacteristicLength > 0. ? G->CharacteristicLength : 1.);
  S.TimeSteps = Pos_InitTimeSteps(PSO);
  S.Cumulative = nullptr;
  Pos_WatchStart(&S.Watch);
  S.Point = Pos_CreatePostElement(POST_NO_ELEMENT, POINT, 1, 0);
  S.Line = Pos_CreatePostElement(POST_NO_ELEMENT, LINE, 2, 1);
  S.Triangle = Pos_CreatePostElement(POST_NO_ELEMENT, TRIANGLE, 3, 1);
  const char *A, *B;
  Pos_ViewNames(L, C, Order, &A, &B);
  // The header carries the print's own time and step number: those of its first step.
  if(List_Count(S.TimeSteps)) Pos_SelectTimeStep(S.TimeSteps, 0);
  Format_PostHeader(PSO, Current.Time, (int)Current.TimeStep, A, B, PSO->CombinationType);
  if(C) S.Cumulative = Pos_EvaluateCumulativeQuantities(PSO->Supports[Order ? 1 : 0], S.TimeSteps, C, DQ0, QS0);
  Element *savedElement = Current.Element;
  int types = cutTypes(PSO->Dimension), nbr = Geo_GetNbrGeoElements();
  Msg_ResetProgressMeter();
  for(int i = 0; i < nbr && !Msg.errorCount; i++) {
    if(Geo_GetGeoElement(i)->Type & types) cutElement(S, i);
    Msg_Progress(i + 1, nbr, "Post-processing (Cut)");
  }
  if(!Msg.errorCount) Pos_WriteFooter(PSO, S.TimeSteps, 0);
  Pos_WatchReport(&S.Watch, A, B, "element");
  Current.Element = savedElement;
  Pos_FreePostElement(S.Point);
  Pos_FreePostElement(S.Line);
  Pos_FreePostElement(S.Triangle);
  Free(S.Cumulative);
  List_Delete(S.TimeSteps);
}

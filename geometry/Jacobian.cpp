// geometry/Jacobian.cpp: element coordinates, shape functions at a point, the plain Jacobian
// functions, the choice of a Jacobian function, the inverse of a Jacobian and the longest edge.
// Reads:   the current Element (node coordinates, shape functions at the point), the current
//          mesh for the coordinates.
// Writes:  Element x, y, z, n, dndu and the coordinate key; the Jac and InvJac given.
// Errors:  Msg_Error "Unknown Jacobian %s for Element Type (%s)", "Unknown Jacobian",
//          "Null radius in '%s'", "Null determinant in 'Get_InverseMatrix'",
//          "Wrong dimension in 'Get_InverseMatrix'"; the caller stops.
#include "Jacobian.h"
#include "BasisFunctionTable.h"
#include "ElementTypes.h"
#include "GeoData.h"
#include "common/Message.h"
#include "language/KeywordTables.h"

#include <cassert>
#include <cmath>

// Copies the node coordinates of the current element into x, y and z, at most once per run of
// calls with the same element number. Num and GeoElement must already describe the same element.
// The Jacobian functions and Get_MaxEdgeLength read these arrays without filling them, so this
// call comes first.
void Get_FillElementCoordinates(Element *Element)
{
  if(Element->Num == Element->NumLastElementForNodesCoordinates) return;
  const GeoElement *g = Element->GeoElement;
  assert(g->NbrNodes <= MAX_NODES);  // the mesh reader refuses larger elements
  if(Geo_CoordinatesOfNodeList(g->NbrNodes, g->NumNodes, Element->x, Element->y, Element->z) < 0)
    return;
  // The key is set only after a successful lookup. If it were set before, a failed lookup would
  // make the next call return early with the previous element's coordinates.
  Element->NumLastElementForNodesCoordinates = Element->Num;
}

// Evaluates all shape functions and their reference gradients at one point. It must run again for
// each new point before a Jacobian function is called, since dsum reads dndu, and radius and the
// axisymmetric functions read n.
void Get_ShapeFunctionsAtPoint(Element *Element, double u, double v, double w)
{
  const int nbr = Element->GeoElement->NbrNodes;
  for(int k = 0; k < nbr; k++) {
    // Basis functions number the nodes from 1, while n and dndu are indexed from 0.
    BF_Node(Element, k + 1, u, v, w, &Element->n[k]);
    BF_GradNode(Element, k + 1, u, v, w, Element->dndu[k]);
  }
}

namespace {

void clear(double Jac[3][3])
{
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) Jac[i][j] = 0.;
}

// Sum over nodes of dndu[k][row] times the coordinate array c.
double dsum(const Element *e, int row, const double *c)
{
  // The result is the derivative of the interpolated coordinate along reference direction row.
  // Called with x, y and z it fills one row of the matrix, so Jac[i][j] is the derivative of
  // coordinate j along reference direction i.
  double s = 0.;
  for(int k = 0; k < e->GeoElement->NbrNodes; k++) s += e->dndu[k][row] * c[k];
  return s;
}

double det3(double Jac[3][3])
{
  // Expansion along the first row.
  return Jac[0][0] * (Jac[1][1] * Jac[2][2] - Jac[1][2] * Jac[2][1]) -
         Jac[0][1] * (Jac[1][0] * Jac[2][2] - Jac[1][2] * Jac[2][0]) +
         Jac[0][2] * (Jac[1][0] * Jac[2][1] - Jac[1][1] * Jac[2][0]);
}

// a / |a|; a zero vector stays zero (the zero determinant then stops the caller).
void normalise(double *a)
{
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  if(l == 0.) return;
  a[0] /= l;
  a[1] /= l;
  a[2] /= l;
}

void cross(const double *a, const double *b, double *c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// X of the current point, or the mean of the nodes' x when it is 0.
double radius(const Element *e, const double *c)
{
  const int nbr = e->GeoElement->NbrNodes;
  double r = 0.;
  for(int k = 0; k < nbr; k++) r += e->n[k] * c[k];
  // A point on the axis would give radius 0 and a matrix with no inverse, so the plain mean stands
  // in. With node x values 0, 0, 1 and shape functions 0.5, 0.5, 0 the sum is 0 and the result is
  // 1/3. It stays 0 if the mean is 0 too.
  if(r == 0.) {
    for(int k = 0; k < nbr; k++) r += c[k];
    r /= nbr;
  }
  return r;
}

}  // namespace

// The identity with determinant 1, so an integral over a point is the value there. The choice
// table also uses it for points under "Sur" and "Lin", with other dimensions.
double JacobianVol0D(Element *, double Jac[3][3])
{
  clear(Jac);
  Jac[0][0] = Jac[1][1] = Jac[2][2] = 1.;
  return 1.;
}

// Only x counts. The determinant is signed: a line whose nodes run towards smaller x gives a
// negative value. The ones on the diagonal keep the matrix invertible.
double JacobianVol1D(Element *Element, double Jac[3][3])
{
  clear(Jac);
  Jac[0][0] = dsum(Element, 0, Element->x);
  Jac[1][1] = Jac[2][2] = 1.;
  return Jac[0][0];
}

// Plane element in x and y; z is ignored. The determinant is signed and changes sign when the node
// order is reversed.
double JacobianVol2D(Element *Element, double Jac[3][3])
{
  clear(Jac);
  Jac[0][0] = dsum(Element, 0, Element->x);
  Jac[0][1] = dsum(Element, 0, Element->y);
  Jac[1][0] = dsum(Element, 1, Element->x);
  Jac[1][1] = dsum(Element, 1, Element->y);
  Jac[2][2] = 1.;
  return Jac[0][0] * Jac[1][1] - Jac[0][1] * Jac[1][0];
}

double JacobianVol3D(Element *Element, double Jac[3][3])
{
  for(int i = 0; i < 3; i++) {
    Jac[i][0] = dsum(Element, i, Element->x);
    Jac[i][1] = dsum(Element, i, Element->y);
    Jac[i][2] = dsum(Element, i, Element->z);
  }
  return det3(Jac);
}

// A line in the plane: row 0 is the tangent, row 1 the unit normal, so the determinant equals the
// length factor. For the tangent (3, 4), l is 5, row 1 is (-0.8, 0.6) and 3 * 0.6 + 4 * 0.8 = 5.
// With zero length row 1 stays zero and 0 is returned, which Get_InverseMatrix refuses.
double JacobianSur2D(Element *Element, double Jac[3][3])
{
  clear(Jac);
  const double tx = dsum(Element, 0, Element->x), ty = dsum(Element, 0, Element->y);
  const double l = std::sqrt(tx * tx + ty * ty);
  Jac[0][0] = tx;
  Jac[0][1] = ty;
  if(l != 0.) {
    Jac[1][0] = -ty / l;
    Jac[1][1] = tx / l;
  }
  Jac[2][2] = 1.;
  return l;
}

// A surface in space: two tangents completed by a unit normal, which makes the matrix square and
// its determinant equal to the area factor.
double JacobianSur3D(Element *Element, double Jac[3][3])
{
  for(int i = 0; i < 2; i++) {
    Jac[i][0] = dsum(Element, i, Element->x);
    Jac[i][1] = dsum(Element, i, Element->y);
    Jac[i][2] = dsum(Element, i, Element->z);
  }
  cross(Jac[0], Jac[1], Jac[2]);
  // The area factor is the length of the cross product, so it has to be taken before row 2 is
  // normalised.
  const double area =
    std::sqrt(Jac[2][0] * Jac[2][0] + Jac[2][1] * Jac[2][1] + Jac[2][2] * Jac[2][2]);
  normalise(Jac[2]);
  // The value returned is never negative, so the determinant of the matrix must not be either;
  // otherwise dividing by it in Get_InverseMatrix would give the inverse with the wrong sign.
  if(det3(Jac) < 0.)
    for(int j = 0; j < 3; j++) Jac[2][j] = -Jac[2][j];
  return area;
}

// A line in space: row 0 is the tangent and rows 1 and 2 are unit vectors perpendicular to it and
// to each other, so the determinant is the length factor.
double JacobianLin3D(Element *Element, double Jac[3][3])
{
  double *t = Jac[0], *q = Jac[1];
  t[0] = dsum(Element, 0, Element->x);
  t[1] = dsum(Element, 0, Element->y);
  t[2] = dsum(Element, 0, Element->z);
  const double ax = std::fabs(t[0]), ay = std::fabs(t[1]), az = std::fabs(t[2]);
  // Both choices of q are perpendicular to t; the test picks one that is not zero unless t is. For
  // t = (0, 0, 2) the first form would vanish, so the second gives q = (0, 2, 0), normalised to
  // (0, 1, 0).
  if(ax >= az || ay >= az) {
    q[0] = t[1];
    q[1] = -t[0];
    q[2] = 0.;
  }
  else {
    q[0] = 0.;
    q[1] = t[2];
    q[2] = -t[1];
  }
  normalise(q);
  cross(t, q, Jac[2]);
  normalise(Jac[2]);
  if(det3(Jac) < 0.)
    for(int j = 0; j < 3; j++) Jac[2][j] = -Jac[2][j];
  return std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
}

// The plane Jacobian with the radius as third diagonal term. The determinant is the plane one
// times r, without a factor 2 pi.
double JacobianVolAxi2D(Element *Element, double Jac[3][3])
{
  const double d = JacobianVol2D(Element, Jac);
  const double r = radius(Element, Element->x);
  if(r == 0.) {
    Msg_Error("Null radius in '%s'", "JacobianVolAxi2D");
    return 0.;
  }
  Jac[2][2] = r;
  return d * r;
}

// The square of the radius is interpolated: r = sqrt(sum n[k] x[k]^2).
double JacobianVolAxiSqu2D(Element *Element, double Jac[3][3])
{
  clear(Jac);
  const int nbr = Element->GeoElement->NbrNodes;
  double x2[MAX_NODES];
  for(int k = 0; k < nbr; k++) x2[k] = Element->x[k] * Element->x[k];
  double s = 0.;
  for(int k = 0; k < nbr; k++) s += Element->n[k] * x2[k];
  if(s == 0.) {
    for(int k = 0; k < nbr; k++) s += x2[k];
    s /= nbr;
  }
  // The sum can also be negative where shape functions take negative values, so the test covers
  // more than zero and keeps the square root defined.
  if(s <= 0.) {  // all nodes on the axis: no radius, and 1/(2r) below has no value
    Msg_Error("Null radius in '%s'", "JacobianVolAxiSqu2D");
    return 0.;
  }
  const double r = std::sqrt(s);
  // Chain rule: dr = d(r^2) / (2r). With two nodes at x = 1 and 3 and both shape functions 0.5,
  // r^2 is 5 and r about 2.236, where VolAxi would use 2.
  Jac[0][0] = dsum(Element, 0, x2) / (2. * r);
  Jac[1][0] = dsum(Element, 1, x2) / (2. * r);
  Jac[0][1] = dsum(Element, 0, Element->y);
  Jac[1][1] = dsum(Element, 1, Element->y);
  Jac[2][2] = r;
  return (Jac[0][0] * Jac[1][1] - Jac[1][0] * Jac[0][1]) * r;
}

// Here the radius has no fallback to the mean of the nodes: on the axis both Jac[2][2] and the
// result are 0, without a message.
double JacobianSurAxi2D(Element *Element, double Jac[3][3])
{
  const double l = JacobianSur2D(Element, Jac);
  double X = 0.;
  for(int k = 0; k < Element->GeoElement->NbrNodes; k++) X += Element->n[k] * Element->x[k];
  Jac[2][2] = X;
  return l * X;
}

namespace {

// Element-type groups of the choice table.
enum { GROUP_POINTS, GROUP_LINES, GROUP_SURFACES, GROUP_VOLUMES, NBR_GROUPS };

// Returns -1 for a type outside the four groups; the caller must test this before using it as an
// index into Cell.
int groupOfType(int Type)
{
  switch(Type) {
  case POINT: return GROUP_POINTS;
  case LINE: case LINE_2: return GROUP_LINES;
  case TRIANGLE: case QUADRANGLE: case TRIANGLE_2: case QUADRANGLE_2: case QUADRANGLE_2_8N:
    return GROUP_SURFACES;
  case TETRAHEDRON: case HEXAHEDRON: case PRISM: case PYRAMID: case TETRAHEDRON_2:
  case HEXAHEDRON_2: case PRISM_2: case PYRAMID_2:
    return GROUP_VOLUMES;
  }
  return -1;
}

// Dimension selects the case of Get_InverseMatrix and is not the element's own dimension: a line
// has 1 with "Vol", 2 with "Sur" and 3 with "Lin".
struct JacobianCell {
  JacobianFunction Function;  // null: no Jacobian of this type for the group
  int Dimension;
};

struct JacobianChoiceRow {
  int Code;                   // Kw_JacobianTypes code
  const char *Name;           // its keyword, for the message
  int LowerCase;              // 1: the message writes "element" in lower case
  JacobianCell Cell[NBR_GROUPS];
};

// ORDER: the groups points, lines, surfaces, volumes.
//  Code Name                  Lower Points                Lines                        Surfaces                            Volumes
const JacobianChoiceRow JacobianChoice[] = {
  { 3,   "Vol",                0, { { JacobianVol0D, 0 }, { JacobianVol1D, 1 },          { JacobianVol2D, 2 },                 { JacobianVol3D, 3 } } },
  { 31,  "VolSphShell",        0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolSphShell2D, 2 },         { JacobianVolSphShell3D, 3 } } },
  { 61,  "VolRectShell",       0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolRectShell2D, 2 },        { JacobianVolRectShell3D, 3 } } },
  { 90,  "VolPlpdX",           0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolPlpdX2D, 2 },            { nullptr, 0 } } },
  { 11,  "VolAxi",             0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolAxi2D, 2 },              { nullptr, 0 } } },
  { 41,  "VolAxiSphShell",     0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolAxiSphShell2D, 2 },      { nullptr, 0 } } },
  { 71,  "VolAxiRectShell",    0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolAxiRectShell2D, 2 },     { nullptr, 0 } } },
  { 100, "VolAxiPlpdX",        0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolAxiPlpdX2D, 2 },         { nullptr, 0 } } },
  { 21,  "VolAxiSqu",          0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolAxiSqu2D, 2 },           { nullptr, 0 } } },
  { 51,  "VolAxiSquSphShell",  0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolAxiSquSphShell2D, 2 },   { nullptr, 0 } } },
  { 81,  "VolAxiSquRectShell", 0, { { nullptr, 0 },       { nullptr, 0 },                { JacobianVolAxiSquRectShell2D, 2 },  { nullptr, 0 } } },
  { 2,   "Sur",                1, { { JacobianVol0D, 1 }, { JacobianSur2D, 2 },          { JacobianSur3D, 3 },                 { nullptr, 0 } } },
  { 30,  "SurSphShell",        1, { { nullptr, 0 },       { JacobianSurSphShell2D, 2 },  { nullptr, 0 },                       { nullptr, 0 } } },
  { 60,  "SurRectShell",       0, { { nullptr, 0 },       { JacobianSurRectShell2D, 2 }, { nullptr, 0 },                       { nullptr, 0 } } },
  { 10,  "SurAxi",             0, { { nullptr, 0 },       { JacobianSurAxi2D, 2 },       { nullptr, 0 },                       { nullptr, 0 } } },
  { 1,   "Lin",                0, { { JacobianVol0D, 2 }, { JacobianLin3D, 3 },          { nullptr, 0 },                       { nullptr, 0 } } },
};
const int NbrJacobianChoices = (int)(sizeof(JacobianChoice) / sizeof(JacobianChoice[0]));

}  // namespace

// Finds the row by code, then the cell by element group. Code 2 with TRIANGLE gives JacobianSur3D
// and dimension 3; code 1 with TRIANGLE meets an empty cell and ends in an error. Dimension is set
// only on success, so test the result for null first.
JacobianFunction Get_JacobianFunction(int JacobianType, int ElementType, int *Dimension)
{
  const JacobianChoiceRow *row = nullptr;
  for(int i = 0; i < NbrJacobianChoices && !row; i++)
    if(JacobianChoice[i].Code == JacobianType) row = &JacobianChoice[i];
  if(!row) {
    Msg_Error("Unknown Jacobian");
    return nullptr;
  }
  const int group = groupOfType(ElementType);
  if(group >= 0 && row->Cell[group].Function) {
    *Dimension = row->Cell[group].Dimension;
    return row->Cell[group].Function;
  }
  if(JacobianType == 60)  // SurRectShell names no element type
    Msg_Error("Unknown Jacobian");
  else
    Msg_Error("Unknown Jacobian %s for %s Type (%s)", row->Name,
              row->LowerCase ? "element" : "Element", Kw_NameOfCode(Kw_ElementTypes, ElementType));
  return nullptr;
}

// Det must be the value returned by the Jacobian function that filled Jac, and Dimension the one
// from Get_JacobianFunction. Jac and InvJac must be different arrays, because InvJac is written
// while Jac is still being read. On an error InvJac is left as it was.
void Get_InverseMatrix(int Dimension, int, double Det, double Jac[3][3], double InvJac[3][3])
{
  switch(Dimension) {
  case 0:
    clear(InvJac);
    InvJac[0][0] = InvJac[1][1] = InvJac[2][2] = 1.;
    return;
  case 1:
    // the determinant of a line is Jac[0][0]; a zero on the diagonal has no reciprocal
    if(Det == 0. || Jac[0][0] == 0. || Jac[1][1] == 0. || Jac[2][2] == 0.) break;
    clear(InvJac);
    InvJac[0][0] = 1. / Jac[0][0];
    InvJac[1][1] = 1. / Jac[1][1];
    InvJac[2][2] = 1. / Jac[2][2];
    return;
  case 2:
    if(Det == 0. || Jac[2][2] == 0.) break;
    clear(InvJac);
    // Det includes the factor Jac[2][2], which is the radius in axisymmetric cases; multiplying by
    // it leaves the plane determinant. With plane determinant 6 and radius 2, Det is 12 and 2 / 12
    // = 1 / 6.
    InvJac[0][0] = Jac[1][1] * Jac[2][2] / Det;
    InvJac[0][1] = -Jac[0][1] * Jac[2][2] / Det;
    InvJac[1][0] = -Jac[1][0] * Jac[2][2] / Det;
    InvJac[1][1] = Jac[0][0] * Jac[2][2] / Det;
    InvJac[2][2] = 1. / Jac[2][2];
    return;
  case 3:
    if(Det == 0.) break;
    // Transposed cofactors over the determinant: the cofactor of Jac[i][j] goes to InvJac[j][i].
    InvJac[0][0] = (Jac[1][1] * Jac[2][2] - Jac[1][2] * Jac[2][1]) / Det;
    InvJac[1][0] = -(Jac[1][0] * Jac[2][2] - Jac[1][2] * Jac[2][0]) / Det;
    InvJac[2][0] = (Jac[1][0] * Jac[2][1] - Jac[1][1] * Jac[2][0]) / Det;
    InvJac[0][1] = -(Jac[0][1] * Jac[2][2] - Jac[0][2] * Jac[2][1]) / Det;
    InvJac[1][1] = (Jac[0][0] * Jac[2][2] - Jac[0][2] * Jac[2][0]) / Det;
    InvJac[2][1] = -(Jac[0][0] * Jac[2][1] - Jac[0][1] * Jac[2][0]) / Det;
    InvJac[0][2] = (Jac[0][1] * Jac[1][2] - Jac[0][2] * Jac[1][1]) / Det;
    InvJac[1][2] = -(Jac[0][0] * Jac[1][2] - Jac[0][2] * Jac[1][0]) / Det;
    InvJac[2][2] = (Jac[0][0] * Jac[1][1] - Jac[0][1] * Jac[1][0]) / Det;
    return;
  default:
    Msg_Error("Wrong dimension in 'Get_InverseMatrix'");
    return;
  }
  // Reached only through the breaks above, when a divisor is zero.
  Msg_Error("Null determinant in 'Get_InverseMatrix'");
}

// Needs the coordinates filled beforehand. Returns 0 for a type that has no row or no edges.
double Get_MaxEdgeLength(Element *Element)
{
  const ElementTypeRow *row = Geo_ElementTypeRow(Element->Type);
  if(!row || row->NbrEdges <= 0) return 0.;
  int nbrEdges;
  const int *edges = Geo_GetEdgeNodeTable(Element->Type, &nbrEdges);
  double lmax = 0.;
  for(int i = 0; i < nbrEdges; i++) {
    // Table entries are signed node numbers counted from 1; the sign does not matter for a length,
    // so -3 becomes index 2.
    const int a = std::abs(edges[i * GEO_INCIDENCE_ROW]) - 1;
    const int b = std::abs(edges[i * GEO_INCIDENCE_ROW + 1]) - 1;
    const double dx = Element->x[b] - Element->x[a], dy = Element->y[b] - Element->y[a],
                 dz = Element->z[b] - Element->z[a];
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    if(l > lmax) lmax = l;
  }
  return lmax;
}

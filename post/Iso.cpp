// post/Iso.cpp: the cut points of a triangle or tetrahedron at one iso value and the iso
// pieces made of them.
// Reads:  the post element given (coordinates, first component of the first harmonic).
// Writes: the list given.  Globals: none.
// Errors: "Iso computation not done for this type of element".
#include "Iso.h"
#include "PostElement.h"
#include "common/Message.h"
#include "geometry/ElementTypes.h"

#include <cmath>
#include <cstring>

void Iso_InterpolateEdge(const double *x, const double *y, const double *z, const double *Val,
                         double Iso, int i, int j, double *P)
{
  double t = Val[i] == Val[j] ? 0. : (Iso - Val[i]) / (Val[j] - Val[i]);
  P[0] = x[i] + t * (x[j] - x[i]);
  P[1] = y[i] + t * (y[j] - y[i]);
  P[2] = z[i] + t * (z[j] - z[i]);
}

static bool isCut(const double *Val, double Iso, int i, int j)
{
  return (Val[i] <= Iso && Iso <= Val[j]) || (Val[j] <= Iso && Iso <= Val[i]);
}

// The edges of the two shapes, in the order the cut points are numbered.
static const int TriangleEdges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
static const int TetrahedronEdges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

static void cutEdges(const int (*Edges)[2], int NbrEdges, const double *x, const double *y,
                     const double *z, const double *Val, double Iso, double P[][3], int *NbrPoints)
{
  int n = 0;
  for(int e = 0; e < NbrEdges; e++)
    if(isCut(Val, Iso, Edges[e][0], Edges[e][1]))
      Iso_InterpolateEdge(x, y, z, Val, Iso, Edges[e][0], Edges[e][1], P[n++]);
  *NbrPoints = n;
}

void Iso_CutTriangle(const double *x, const double *y, const double *z, const double *Val,
                     double Iso, double P[][3], int *NbrPoints)
{
  cutEdges(TriangleEdges, 3, x, y, z, Val, Iso, P, NbrPoints);
}

void Iso_CutTetrahedron(const double *x, const double *y, const double *z, const double *Val,
                        double Iso, double P[][3], int *NbrPoints)
{
  cutEdges(TetrahedronEdges, 6, x, y, z, Val, Iso, P, NbrPoints);
}

void Iso_FillPostElement(PostElement *PE, int NbrNodes, const int *Order, double P[][3], double Iso)
{
  for(int k = 0; k < NbrNodes; k++) {
    const double *p = P[Order[k]];
    PE->NumNodes[k] = -1;
    PE->u[k] = PE->v[k] = PE->w[k] = 0.;
    PE->x[k] = p[0], PE->y[k] = p[1], PE->z[k] = p[2];
    memset(&PE->Value[k], 0, sizeof(Value));
    PE->Value[k].Type = SCALAR;
    PE->Value[k].Val[0] = Iso;
  }
}

static void addPiece(GrowList *List, int Index, int Type, int NbrNodes, const int *Order,
                     double P[][3], double Iso)
{
  PostElement *PE = Pos_CreatePostElement(Index, Type, NbrNodes, 1);
  Iso_FillPostElement(PE, NbrNodes, Order, P, Iso);
  List_Add(List, &PE);
}

// The angle at point 0 between the directions to points a and b; 0 when one is null.
static double angleAt0(double P[][3], int a, int b)
{
  double u[3], v[3];
  for(int k = 0; k < 3; k++) u[k] = P[a][k] - P[0][k], v[k] = P[b][k] - P[0][k];
  double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  double cross = sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  return atan2(cross, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
}

// Four cut points of a tetrahedron come in edge order; in every two-against-two split of
// the nodes, (0, 1, 3, 2) goes round the quadrangle and (0, 1, 2, 3) would cross itself.
static void quadranglePieces(GrowList *List, int Index, double P[][3], double Iso, int Split)
{
  static const int Convex[4] = {0, 1, 3, 2};
  if(!Split) {
    addPiece(List, Index, QUADRANGLE, 4, Convex, P, Iso);
    return;
  }
  double a12 = angleAt0(P, 1, 2), a13 = angleAt0(P, 1, 3), a23 = angleAt0(P, 2, 3);
  static const int Halves[3][2][3] = {{{0, 1, 2}, {3, 2, 1}},
                                      {{0, 1, 3}, {2, 3, 1}},
                                      {{0, 2, 3}, {1, 3, 2}}};
  int h = a12 >= a13 && a12 >= a23 ? 0 : a13 >= a23 ? 1 : 2;
  addPiece(List, Index, TRIANGLE, 3, Halves[h][0], P, Iso);
  addPiece(List, Index, TRIANGLE, 3, Halves[h][1], P, Iso);
}

int Iso_ComputeOnElement(const PostElement *PE, GrowList *List, double Iso, int Split)
{
  static const int Identity[4] = {0, 1, 2, 3};
  int triangle = PE->Type == TRIANGLE || PE->Type == TRIANGLE_2;
  if((!triangle && PE->Type != TETRAHEDRON) || PE->NbrNodes < (triangle ? 3 : 4)) {
    Msg_Error("Iso computation not done for this type of element");
    return -1;
  }
  double Val[4], P[ISO_MAX_CUT_POINTS][3];
  int n;
  for(int i = 0; i < (triangle ? 3 : 4); i++) Val[i] = PE->Value[i].Val[0];
  if(triangle) {
    Iso_CutTriangle(PE->x, PE->y, PE->z, Val, Iso, P, &n);
    if(n == 2) addPiece(List, PE->Index, LINE, 2, Identity, P, Iso);
    return 0;
  }
  Iso_CutTetrahedron(PE->x, PE->y, PE->z, Val, Iso, P, &n);
  if(n == 3)
    addPiece(List, PE->Index, TRIANGLE, 3, Identity, P, Iso);
  else if(n == 4)
    quadranglePieces(List, PE->Index, P, Iso, Split);
  return 0;
}

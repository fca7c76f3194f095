// tests/geometry/BasisTestSupport.h: an element with numbered edges, facets and nodes for the
// basis-function tests, reference-element geometry of local entities, and finite differences.
#ifndef KESTRUM_BASISTESTSUPPORT_H
#define KESTRUM_BASISTESTSUPPORT_H

#include "ElementTestSupport.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/GaussLegendre.h"

#include <cstdlib>

// The first-order types that carry edge and facet functions.
static const int WhitneyTypes[] = { TRIANGLE, QUADRANGLE, TETRAHEDRON, HEXAHEDRON, PRISM,
                                    PYRAMID };

// A test element whose GeoElement carries node, edge and facet numbers (all positive at first).
struct NumberedElement : TestElement {
  int Nodes[MAX_NODES], Edges[12], Facets[6];
  explicit NumberedElement(int Type) : TestElement(Type)
  {
    const ElementTypeRow *row = Geo_ElementTypeRow(Type);
    for(int i = 0; i < MAX_NODES; i++) Nodes[i] = 100 + i;
    for(int i = 0; i < 12; i++) Edges[i] = i + 1;
    for(int i = 0; i < 6; i++) Facets[i] = i + 1;
    Geo.NumNodes = Nodes;
    Geo.NbrEdges = row->NbrEdges > 0 ? row->NbrEdges : 0;
    Geo.NumEdges = Edges;
    Geo.NbrFacets = row->NbrFacets > 0 ? row->NbrFacets : 0;
    Geo.NumFacets = Facets;
  }
  NumberedElement(const NumberedElement &) = delete;
};

// Reference coordinates of local node n (from 1).
inline void Test_NodeCoordinates(int Type, int n, double x[3])
{
  int nbr;
  const double(*ref)[3] = Geo_GetNodes_uvw(Type, &nbr);
  for(int k = 0; k < 3; k++) x[k] = ref[n - 1][k];
}

// End nodes of local edge e (from 1), and the nodes of local facet f with their count.
inline void Test_EdgeNodes(int Type, int e, int &a, int &b)
{
  int nbr;
  const int *t = Geo_GetEdgeNodeTable(Type, &nbr) + (e - 1) * GEO_INCIDENCE_ROW;
  a = std::abs(t[0]);
  b = std::abs(t[1]);
}
inline int Test_FacetNodes(int Type, int f, int nodes[4])
{
  int nbr, n = 0;
  const int *t = Geo_GetFacetNodeTable(Type, &nbr) + (f - 1) * GEO_INCIDENCE_ROW;
  while(n < 4 && t[n]) {
    nodes[n] = std::abs(t[n]);
    n++;
  }
  return n;
}

// A point of local facet f at facet parameters (a, b): barycentric-like on triangles (a, b in
// the unit triangle), bilinear on quadrilaterals (a, b in [-1, 1]); with the two tangents.
inline void Test_FacetPoint(int Type, int f, double a, double b, double x[3], double ta[3],
                            double tb[3])
{
  int nodes[4];
  const int n = Test_FacetNodes(Type, f, nodes);
  double P[4][3];
  for(int i = 0; i < n; i++) Test_NodeCoordinates(Type, nodes[i], P[i]);
  for(int k = 0; k < 3; k++) {
    if(n == 3) {
      x[k] = P[0][k] + a * (P[1][k] - P[0][k]) + b * (P[2][k] - P[0][k]);
      ta[k] = P[1][k] - P[0][k];
      tb[k] = P[2][k] - P[0][k];
    }
    else {
      const double N[4] = { (1 - a) * (1 - b) / 4, (1 + a) * (1 - b) / 4, (1 + a) * (1 + b) / 4,
                            (1 - a) * (1 + b) / 4 };
      const double Na[4] = { -(1 - b) / 4, (1 - b) / 4, (1 + b) / 4, -(1 + b) / 4 };
      const double Nb[4] = { -(1 - a) / 4, -(1 + a) / 4, (1 + a) / 4, (1 - a) / 4 };
      x[k] = ta[k] = tb[k] = 0.;
      for(int i = 0; i < 4; i++) {
        x[k] += N[i] * P[i][k];
        ta[k] += Na[i] * P[i][k];
        tb[k] += Nb[i] * P[i][k];
      }
    }
  }
}

inline void Test_Cross(const double a[3], const double b[3], double c[3])
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
inline double Test_Dot(const double a[3], const double b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Central-difference Jacobian d f_i / d x_k of a vector basis function (Dim 3 outputs) or
// gradient of a scalar one (Dim 1) at x.
template <class F> void Test_FiniteJacobian(F f, int Dim, const double x[3], double J[3][3])
{
  const double h = 1e-6;
  for(int k = 0; k < 3; k++) {
    double xp[3] = { x[0], x[1], x[2] }, xm[3] = { x[0], x[1], x[2] };
    xp[k] += h;
    xm[k] -= h;
    double sp[3] = { 0, 0, 0 }, sm[3] = { 0, 0, 0 };
    f(xp, sp);
    f(xm, sm);
    for(int i = 0; i < Dim; i++) J[i][k] = (sp[i] - sm[i]) / (2 * h);
  }
}

// The tabulated Gauss-Legendre rule of n points (n <= 20) carried to [a, b].
inline void Test_LineRule(double a, double b, double x[], double w[], int n)
{
  for(int i = 0; i < n; i++) {
    double t, wt;
    Gauss_TabulatedLine(n, i, t, wt);
    x[i] = a + 0.5 * (b - a) * (t + 1.);
    w[i] = 0.5 * (b - a) * wt;
  }
}

// Square and triangle quadratures on the facet parameter domains: (a, b, weight).
struct FacetRule {
  int n;
  double a[64], b[64], w[64];
};
inline FacetRule Test_FacetRule(int Corners)
{
  FacetRule r;
  double x[8], wx[8];
  r.n = 0;
  if(Corners == 4) {
    Test_LineRule(-1., 1., x, wx, 8);
    for(int i = 0; i < 8; i++)
      for(int j = 0; j < 8; j++) {
        r.a[r.n] = x[i];
        r.b[r.n] = x[j];
        r.w[r.n++] = wx[i] * wx[j];
      }
  }
  else {  // collapsed square
    Test_LineRule(0., 1., x, wx, 8);
    for(int i = 0; i < 8; i++)
      for(int j = 0; j < 8; j++) {
        r.a[r.n] = x[i] * (1. - x[j]);
        r.b[r.n] = x[j];
        r.w[r.n++] = wx[i] * wx[j] * (1. - x[j]);
      }
  }
  return r;
}

#endif

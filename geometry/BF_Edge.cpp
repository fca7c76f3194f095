// geometry/BF_Edge.cpp: the Whitney edge functions of the first-order types (BF_Edge) and
// their curls (BF_CurlEdge), as covariant reference vectors.
// Reads:   Element->Type, Element->Num and the signed edge numbers of its GeoElement.
// Writes:  the result only.  Globals: none.
// Errors:  Msg_Error "Unkown type of Element in BF_Edge" / "... in BF_CurlEdge" and "Wrong Edge
//          number in 'BF_Edge'" / "... 'BF_CurlEdge'" (no value written); "Missing Edge Entity
//          in Element %d" after the value is written when the element has no edge numbers.
#include "BasisFunctionTable.h"
#include "Element.h"
#include "ElementTypes.h"
#include "GeoData.h"
#include "common/Message.h"

namespace {

inline void set3(double *s, double a, double b, double c)
{
  s[0] = a;
  s[1] = b;
  s[2] = c;
}

// Quadrangle and hexahedron edges: direction Dir, sign, and the sign of the coordinate in each
// of the other factors (1 + Side[k] x_k).
struct TensorEdge {
  int Dir;
  double Sign;
  double Side[3];
};
const TensorEdge QuadEdge[4] = {
  { 0, 1., { 0., -1., 0. } }, { 1, 1., { -1., 0., 0. } },
  { 1, 1., { 1., 0., 0. } },  { 0, -1., { 0., 1., 0. } },
};
const TensorEdge HexEdge[12] = {
  { 0, 1., { 0., -1., -1. } }, { 1, 1., { -1., 0., -1. } }, { 2, 1., { -1., -1., 0. } },
  { 1, 1., { 1., 0., -1. } },  { 2, 1., { 1., -1., 0. } },  { 0, -1., { 0., 1., -1. } },
  { 2, 1., { 1., 1., 0. } },   { 2, 1., { -1., 1., 0. } },  { 0, 1., { 0., -1., 1. } },
  { 1, 1., { -1., 0., 1. } },  { 1, 1., { 1., 0., 1. } },   { 0, -1., { 0., 1., 1. } },
};

// Value (Curl 0) or curl (Curl 1) of a tensor-product edge of dimension Dim (2 or 3).
void tensorEdge(const TensorEdge &e, int Dim, int Curl, const double x[3], double *s)
{
  const double scale = (Dim == 2) ? 0.25 : 0.125;
  double f[3], df[3] = { 0., 0., 0. };  // factors and the derivative of the product
  for(int k = 0; k < 3; k++) f[k] = (k == e.Dir || k >= Dim) ? 1. : 1. + e.Side[k] * x[k];
  for(int k = 0; k < Dim; k++) {
    if(k == e.Dir) continue;
    df[k] = e.Sign * scale * e.Side[k];
    for(int j = 0; j < Dim; j++)
      if(j != k && j != e.Dir) df[k] *= f[j];
  }
  set3(s, 0., 0., 0.);
  if(!Curl) {
    s[e.Dir] = e.Sign * scale * f[0] * f[1] * f[2];
    return;
  }
  // curl of F e_d: component i is eps(i, j, d) dF/dx_j
  const int d = e.Dir, j1 = (d + 1) % 3, j2 = (d + 2) % 3;
  s[j1] = df[j2];   // eps(j1, j2, d) = +1
  s[j2] = -df[j1];  // eps(j2, j1, d) = -1
}

// Triangle edge e (0-based) times a height factor: value and curl in the plane.
void triangleEdge(int e, double u, double v, double *a, double *curl)
{
  switch(e) {
  case 0: a[0] = 1. - v; a[1] = u; *curl = 2.; return;
  case 1: a[0] = v; a[1] = 1. - u; *curl = -2.; return;
  default: a[0] = -v; a[1] = u; *curl = 2.; return;  // edge 3
  }
}

// Unsigned value; returns 0 for a wrong edge number.
int edgeValue(int Type, int i, double u, double v, double w, double *s)
{
  switch(Type) {
  case LINE:
    if(i != 0) return 0;
    set3(s, 0.5, 0., 0.);
    return 1;
  case TRIANGLE: {
    if(i < 0 || i > 2) return 0;
    double a[2], c;
    triangleEdge(i, u, v, a, &c);
    set3(s, a[0], a[1], 0.);
    return 1;
  }
  case QUADRANGLE: {
    if(i < 0 || i > 3) return 0;
    const double x[3] = { u, v, w };
    tensorEdge(QuadEdge[i], 2, 0, x, s);
    return 1;
  }
  case TETRAHEDRON:
    switch(i) {
    case 0: set3(s, 1. - v - w, u, u); return 1;
    case 1: set3(s, v, 1. - u - w, v); return 1;
    case 2: set3(s, w, w, 1. - u - v); return 1;
    case 3: set3(s, -v, u, 0.); return 1;
    case 4: set3(s, -w, 0., u); return 1;
    case 5: set3(s, 0., -w, v); return 1;
    }
    return 0;
  case HEXAHEDRON: {
    if(i < 0 || i > 11) return 0;
    const double x[3] = { u, v, w };
    tensorEdge(HexEdge[i], 3, 0, x, s);
    return 1;
  }
  case PRISM: {
    // edges 1, 2, 4 (bottom) and 7, 8, 9 (top) are triangle edges times (1 -/+ w)/2
    static const int Tri[9] = { 0, 1, -1, 2, -1, -1, 0, 1, 2 };
    if(i < 0 || i > 8) return 0;
    if(Tri[i] >= 0) {
      double a[2], c;
      triangleEdge(Tri[i], u, v, a, &c);
      const double h = (i < 6) ? 0.5 * (1. - w) : 0.5 * (1. + w);
      set3(s, a[0] * h, a[1] * h, 0.);
    }
    else
      set3(s, 0., 0., 0.5 * (i == 2 ? 1. - u - v : i == 4 ? u : v));
    return 1;
  }
  case PYRAMID: {
    if(i < 0 || i > 7) return 0;
    if(w == 1.) {
      static const double Apex[8][3] = { { 0, 0, 0 }, { 0, 0, 0 }, { 0.25, 0.25, 0 }, { 0, 0, 0 },
                                         { -0.25, 0.25, 0 }, { 0, 0, 0 }, { -0.25, -0.25, 0 },
                                         { 0.25, -0.25, 0 } };
      static const double Lin[8][2][2] = {  // (u, v) terms of the components, over 4
        { { 0, -1 }, { 0, 0 } }, { { 0, 0 }, { -1, 0 } }, { { 0, 0 }, { 0, 0 } }, { { 0, 0 }, { 1, 0 } },
        { { 0, 0 }, { 0, 0 } }, { { 0, -1 }, { 0, 0 } }, { { 0, 0 }, { 0, 0 } }, { { 0, 0 }, { 0, 0 } } };
      static const double Third[8][3] = {  // constant, u and v terms of the w component, over 4
        { 0, 1, 0 }, { 0, 0, 1 }, { 1, -1, -1 }, { 0, 0, 1 },
        { 1, 1, -1 }, { 0, -1, 0 }, { 1, 1, 1 }, { 1, -1, 1 } };
      set3(s, Apex[i][0] + 0.25 * (Lin[i][0][0] * u + Lin[i][0][1] * v),
           Apex[i][1] + 0.25 * (Lin[i][1][0] * u + Lin[i][1][1] * v),
           0.25 * (Third[i][0] + Third[i][1] * u + Third[i][2] * v));
      return 1;
    }
    const double d = 1. - w, p = u * v / d, q = u * v / (d * d), r = 2. * u * v * w / (d * d);
    const double a = v * w / d, b = u * w / d;
    switch(i) {
    case 0: set3(s, 0.25 * (1. - v - w), 0., 0.25 * (u - p)); break;
    case 1: set3(s, 0., 0.25 * (1. - u - w), 0.25 * (v - p)); break;
    case 2: set3(s, 0.25 * (w - a), 0.25 * (w - b), 0.25 * (1. - u - v + q - r)); break;
    case 3: set3(s, 0., 0.25 * (1. + u - w), 0.25 * (p + v)); break;
    case 4: set3(s, -0.25 * (w - a), 0.25 * (w + b), 0.25 * (1. + u - v - q + r)); break;
    case 5: set3(s, -0.25 * (1. + v - w), 0., -0.25 * (p + u)); break;
    case 6: set3(s, -0.25 * (w + a), -0.25 * (w + b), 0.25 * (1. + u + v + q - r)); break;
    case 7: set3(s, 0.25 * (w + a), -0.25 * (w - b), 0.25 * (1. - u + v - q + r)); break;
    }
    return 1;
  }
  }
  return -1;
}

// Unsigned curl; returns 0 for a wrong edge number, -1 for an unknown type.
int curlValue(int Type, int i, double u, double v, double w, double *s)
{
  switch(Type) {
  case LINE:
    if(i != 0) return 0;
    set3(s, 0., 0., 0.);
    return 1;
  case TRIANGLE: {
    if(i < 0 || i > 2) return 0;
    double a[2], c;
    triangleEdge(i, u, v, a, &c);
    set3(s, 0., 0., c);
    return 1;
  }
  case QUADRANGLE: {
    if(i < 0 || i > 3) return 0;
    const double x[3] = { u, v, w };
    tensorEdge(QuadEdge[i], 2, 1, x, s);
    return 1;
  }
  case TETRAHEDRON:
    switch(i) {  // 2 grad(N_a) x grad(N_b)
    case 0: set3(s, 0., -2., 2.); return 1;
    case 1: set3(s, 2., 0., -2.); return 1;
    case 2: set3(s, -2., 2., 0.); return 1;
    case 3: set3(s, 0., 0., 2.); return 1;
    case 4: set3(s, 0., -2., 0.); return 1;
    case 5: set3(s, 2., 0., 0.); return 1;
    }
    return 0;
  case HEXAHEDRON: {
    if(i < 0 || i > 11) return 0;
    const double x[3] = { u, v, w };
    tensorEdge(HexEdge[i], 3, 1, x, s);
    return 1;
  }
  case PRISM: {
    static const int Tri[9] = { 0, 1, -1, 2, -1, -1, 0, 1, 2 };
    if(i < 0 || i > 8) return 0;
    if(Tri[i] >= 0) {  // curl of T(u, v) h(w): (-T_v h', T_u h', curl(T) h)
      double a[2], c;
      triangleEdge(Tri[i], u, v, a, &c);
      const double h = (i < 6) ? 0.5 * (1. - w) : 0.5 * (1. + w), dh = (i < 6) ? -0.5 : 0.5;
      set3(s, -a[1] * dh, a[0] * dh, c * h);
    }
    else if(i == 2) set3(s, -0.5, 0.5, 0.);
    else if(i == 4) set3(s, 0., -0.5, 0.);
    else set3(s, 0.5, 0., 0.);
    return 1;
  }
  case PYRAMID: {
    if(i < 0 || i > 7) return 0;
    static const double Apex[8][3] = { { 0, -0.5, 0.25 }, { 0.5, 0, -0.25 }, { -0.5, 0.5, 0 },
                                       { 0.5, 0, 0.25 }, { -0.5, -0.5, 0 }, { 0, 0.5, 0.25 },
                                       { 0.5, -0.5, 0 }, { 0.5, 0.5, 0 } };
    // the curl is the apex constant plus (cu u, cv v) / d in the first two components
    static const double Ratio[8][2] = { { -0.25, 0.25 }, { -0.25, 0.25 }, { 0.5, -0.5 },
                                        { 0.25, -0.25 }, { -0.5, 0.5 }, { -0.25, 0.25 },
                                        { 0.5, -0.5 }, { -0.5, 0.5 } };
    set3(s, Apex[i][0], Apex[i][1], Apex[i][2]);
    if(w != 1.) {
      const double d = 1. - w;
      s[0] += Ratio[i][0] * u / d;
      s[1] += Ratio[i][1] * v / d;
    }
    return 1;
  }
  }
  return -1;
}

// Applies the orientation of local edge NumEdge to the written value.
void orient(Element *E, int NumEdge, double *s)
{
  const GeoElement *geo = E->GeoElement;
  if(!geo || !geo->NumEdges) {
    Msg_Error("Missing Edge Entity in Element %d", E->Num);
    return;
  }
  if(geo->NumEdges[NumEdge - 1] < 0) set3(s, -s[0], -s[1], -s[2]);
}

}  // namespace

// BF_Edge: Whitney function of local edge NumEdge (from 1), signed by the edge's orientation.
// Out: s[3].  State: reads the GeoElement's NumEdges.  On failure: the type or edge-number
//      text with nothing written; the missing-entity text after writing.
void BF_Edge(struct Element *Element, int NumEdge, double u, double v, double w, double *s)
{
  const int rc = edgeValue(Element->Type, NumEdge - 1, u, v, w, s);
  if(rc < 0) {
    Msg_Error("Unkown type of Element in BF_Edge");
    return;
  }
  if(rc == 0) {
    Msg_Error("Wrong Edge number in 'BF_Edge'");
    return;
  }
  orient(Element, NumEdge, s);
}

// BF_CurlEdge: reference curl of BF_Edge (pyramid apex: fixed constants).
// Out: s[3].  State: reads the GeoElement's NumEdges.  On failure: as BF_Edge.
void BF_CurlEdge(struct Element *Element, int NumEdge, double u, double v, double w, double *s)
{
  const int rc = curlValue(Element->Type, NumEdge - 1, u, v, w, s);
  if(rc < 0) {
    Msg_Error("Unkown type of Element in BF_CurlEdge");
    return;
  }
  if(rc == 0) {
    Msg_Error("Wrong Edge number in 'BF_CurlEdge'");
    return;
  }
  orient(Element, NumEdge, s);
}

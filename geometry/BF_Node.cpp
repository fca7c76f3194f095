// geometry/BF_Node.cpp: the Lagrange shape functions of every first- and second-order element
// type (BF_Node) and their gradients in reference coordinates (BF_GradNode); they are also the
// geometric shape functions of the element geometry.
// Reads:   Element->Type.  Writes: the result only.  Globals: none.
// Errors:  Msg_Error "Unknown type of Element in BF_Node" / "... in BF_GradNode" (the four
//          second-order volume types and non-types), "Wrong Node number in 'BF_Node'" /
//          "... 'BF_GradNode'"; no value is written then.
#include "BasisFunctionTable.h"
#include "ElementTypes.h"
#include "Element.h"
#include "common/Message.h"

namespace {

// Corner signs of the quadrangle and hexahedron nodes, in the local node order.
const double HexSign[8][3] = {
  { -1, -1, -1 }, { 1, -1, -1 }, { 1, 1, -1 }, { -1, 1, -1 },
  { -1, -1, 1 },  { 1, -1, 1 },  { 1, 1, 1 },  { -1, 1, 1 },
};

// One-dimensional quadratic Lagrange factors at -1, 1, 0 and their derivatives.
inline double L0(double x) { return 0.5 * x * (x - 1.); }
inline double L1(double x) { return 0.5 * x * (x + 1.); }
inline double L2(double x) { return 1. - x * x; }
inline double dL0(double x) { return x - 0.5; }
inline double dL1(double x) { return x + 0.5; }
inline double dL2(double x) { return -2. * x; }

// Factors of the 9-node quadrangle: node i uses L_{QuadU[i]}(u) L_{QuadV[i]}(v).
const int QuadU[9] = { 0, 1, 1, 0, 2, 1, 2, 0, 2 };
const int QuadV[9] = { 0, 0, 1, 1, 0, 2, 1, 2, 2 };

inline double L(int k, double x) { return k == 0 ? L0(x) : k == 1 ? L1(x) : L2(x); }
inline double dL(int k, double x) { return k == 0 ? dL0(x) : k == 1 ? dL1(x) : dL2(x); }

void wrongNode(const char *function) { Msg_Error("Wrong Node number in '%s'", function); }

}  // namespace

// BF_Node: nodal function NumNode (from 1) of the element's type at (u, v, w).
// Out: *s.  State: none.  On failure: the type or node-number error; *s not written.
void BF_Node(struct Element *Element, int NumNode, double u, double v, double w, double *s)
{
  const int i = NumNode - 1;
  switch(Element->Type) {
  case POINT:
    if(i != 0) break;
    *s = 1.;
    return;
  case LINE:
    if(i < 0 || i > 1) break;
    *s = 0.5 * (1. + (i ? u : -u));
    return;
  case TRIANGLE:
    switch(i) {
    case 0: *s = 1. - u - v; return;
    case 1: *s = u; return;
    case 2: *s = v; return;
    }
    break;
  case QUADRANGLE:
    if(i < 0 || i > 3) break;
    *s = 0.25 * (1. + HexSign[i][0] * u) * (1. + HexSign[i][1] * v);
    return;
  case TETRAHEDRON:
    switch(i) {
    case 0: *s = 1. - u - v - w; return;
    case 1: *s = u; return;
    case 2: *s = v; return;
    case 3: *s = w; return;
    }
    break;
  case HEXAHEDRON:
    if(i < 0 || i > 7) break;
    *s = 0.125 * (1. + HexSign[i][0] * u) * (1. + HexSign[i][1] * v) * (1. + HexSign[i][2] * w);
    return;
  case PRISM: {
    if(i < 0 || i > 5) break;
    const double t = (i < 3) ? 0.5 * (1. - w) : 0.5 * (1. + w);
    const int k = i % 3;
    *s = t * (k == 0 ? 1. - u - v : k == 1 ? u : v);
    return;
  }
  case PYRAMID: {
    const double r = (w != 1.) ? u * v * w / (1. - w) : 0.;
    switch(i) {
    case 0: *s = 0.25 * ((1. - u) * (1. - v) - w + r); return;
    case 1: *s = 0.25 * ((1. + u) * (1. - v) - w - r); return;
    case 2: *s = 0.25 * ((1. + u) * (1. + v) - w + r); return;
    case 3: *s = 0.25 * ((1. - u) * (1. + v) - w - r); return;
    case 4: *s = w; return;
    }
    break;
  }
  case LINE_2:
    switch(i) {
    case 0: *s = L0(u); return;
    case 1: *s = L1(u); return;
    case 2: *s = L2(u); return;
    }
    break;
  case TRIANGLE_2: {
    const double t = 1. - u - v;
    switch(i) {
    case 0: *s = t * (2. * t - 1.); return;
    case 1: *s = u * (2. * u - 1.); return;
    case 2: *s = v * (2. * v - 1.); return;
    case 3: *s = 4. * t * u; return;
    case 4: *s = 4. * u * v; return;
    case 5: *s = 4. * v * t; return;
    }
    break;
  }
  case QUADRANGLE_2:
    if(i < 0 || i > 8) break;
    *s = L(QuadU[i], u) * L(QuadV[i], v);
    return;
  case QUADRANGLE_2_8N:
    switch(i) {
    case 0: *s = -0.25 * (1. - u) * (1. - v) * (1. + u + v); return;
    case 1: *s = -0.25 * (1. + u) * (1. - v) * (1. - u + v); return;
    case 2: *s = -0.25 * (1. + u) * (1. + v) * (1. - u - v); return;
    case 3: *s = -0.25 * (1. - u) * (1. + v) * (1. + u - v); return;
    case 4: *s = 0.5 * (1. - u * u) * (1. - v); return;
    case 5: *s = 0.5 * (1. + u) * (1. - v * v); return;
    case 6: *s = 0.5 * (1. - u * u) * (1. + v); return;
    case 7: *s = 0.5 * (1. - u) * (1. - v * v); return;
    }
    break;
  default:
    Msg_Error("Unknown type of Element in BF_Node");
    return;
  }
  wrongNode("BF_Node");
}

namespace {

inline void set3(double *s, double a, double b, double c)
{
  s[0] = a;
  s[1] = b;
  s[2] = c;
}

// Gradient of pyramid node i (0 .. 4); constants at the apex w = 1.
int gradPyramid(int i, double u, double v, double w, double *s)
{
  if(w == 1.) {
    switch(i) {
    case 0: set3(s, -0.25, -0.25, -0.25); return 1;
    case 1: set3(s, 0.25, -0.25, -0.25); return 1;
    case 2: set3(s, 0.25, 0.25, -0.25); return 1;
    case 3: set3(s, -0.25, 0.25, -0.25); return 1;
    case 4: set3(s, 0., 0., 1.); return 1;
    }
    return 0;
  }
  const double a = 1. / (1. - w);
  const double ru = v * w * a, rv = u * w * a, rw = u * v * a * a;
  switch(i) {
  case 0: set3(s, 0.25 * (-(1. - v) + ru), 0.25 * (-(1. - u) + rv), 0.25 * (-1. + rw)); return 1;
  case 1: set3(s, 0.25 * ((1. - v) - ru), 0.25 * (-(1. + u) - rv), 0.25 * (-1. - rw)); return 1;
  case 2: set3(s, 0.25 * ((1. + v) + ru), 0.25 * ((1. + u) + rv), 0.25 * (-1. + rw)); return 1;
  case 3: set3(s, 0.25 * (-(1. + v) - ru), 0.25 * ((1. - u) - rv), 0.25 * (-1. - rw)); return 1;
  case 4: set3(s, 0., 0., 1.); return 1;
  }
  return 0;
}

// Gradient of the 8-node quadrangle node i (0 .. 7).
int gradQuadrangle8(int i, double u, double v, double *s)
{
  switch(i) {
  case 0: set3(s, 0.25 * (1. - v) * (2. * u + v), 0.25 * (1. - u) * (u + 2. * v), 0.); return 1;
  case 1: set3(s, 0.25 * (1. - v) * (2. * u - v), 0.25 * (1. + u) * (2. * v - u), 0.); return 1;
  case 2: set3(s, 0.25 * (1. + v) * (2. * u + v), 0.25 * (1. + u) * (u + 2. * v), 0.); return 1;
  case 3: set3(s, 0.25 * (1. + v) * (2. * u - v), 0.25 * (1. - u) * (2. * v - u), 0.); return 1;
  case 4: set3(s, -u * (1. - v), -0.5 * (1. - u * u), 0.); return 1;
  case 5: set3(s, 0.5 * (1. - v * v), -(1. + u) * v, 0.); return 1;
  case 6: set3(s, -u * (1. + v), 0.5 * (1. - u * u), 0.); return 1;
  case 7: set3(s, -0.5 * (1. - v * v), -(1. - u) * v, 0.); return 1;
  }
  return 0;
}

}  // namespace

// BF_GradNode: its gradient in (u, v, w); components of absent dimensions are 0.
// Out: s[3].  State: none.  On failure: the type or node-number error; s not written.
void BF_GradNode(struct Element *Element, int NumNode, double u, double v, double w, double *s)
{
  const int i = NumNode - 1;
  switch(Element->Type) {
  case POINT:
    if(i != 0) break;
    set3(s, 0., 0., 0.);
    return;
  case LINE:
    if(i < 0 || i > 1) break;
    set3(s, i ? 0.5 : -0.5, 0., 0.);
    return;
  case TRIANGLE:
    switch(i) {
    case 0: set3(s, -1., -1., 0.); return;
    case 1: set3(s, 1., 0., 0.); return;
    case 2: set3(s, 0., 1., 0.); return;
    }
    break;
  case QUADRANGLE: {
    if(i < 0 || i > 3) break;
    const double a = HexSign[i][0], b = HexSign[i][1];
    set3(s, 0.25 * a * (1. + b * v), 0.25 * b * (1. + a * u), 0.);
    return;
  }
  case TETRAHEDRON:
    switch(i) {
    case 0: set3(s, -1., -1., -1.); return;
    case 1: set3(s, 1., 0., 0.); return;
    case 2: set3(s, 0., 1., 0.); return;
    case 3: set3(s, 0., 0., 1.); return;
    }
    break;
  case HEXAHEDRON: {
    if(i < 0 || i > 7) break;
    const double a = HexSign[i][0], b = HexSign[i][1], c = HexSign[i][2];
    set3(s, 0.125 * a * (1. + b * v) * (1. + c * w), 0.125 * b * (1. + a * u) * (1. + c * w),
         0.125 * c * (1. + a * u) * (1. + b * v));
    return;
  }
  case PRISM: {
    if(i < 0 || i > 5) break;
    const double t = (i < 3) ? 0.5 * (1. - w) : 0.5 * (1. + w), dt = (i < 3) ? -0.5 : 0.5;
    switch(i % 3) {
    case 0: set3(s, -t, -t, dt * (1. - u - v)); return;
    case 1: set3(s, t, 0., dt * u); return;
    default: set3(s, 0., t, dt * v); return;
    }
  }
  case PYRAMID:
    if(gradPyramid(i, u, v, w, s)) return;
    break;
  case LINE_2:
    switch(i) {
    case 0: set3(s, dL0(u), 0., 0.); return;
    case 1: set3(s, dL1(u), 0., 0.); return;
    case 2: set3(s, dL2(u), 0., 0.); return;
    }
    break;
  case TRIANGLE_2: {
    const double t = 1. - u - v;
    switch(i) {
    case 0: set3(s, 1. - 4. * t, 1. - 4. * t, 0.); return;
    case 1: set3(s, 4. * u - 1., 0., 0.); return;
    case 2: set3(s, 0., 4. * v - 1., 0.); return;
    case 3: set3(s, 4. * (t - u), -4. * u, 0.); return;
    case 4: set3(s, 4. * v, 4. * u, 0.); return;
    case 5: set3(s, -4. * v, 4. * (t - v), 0.); return;
    }
    break;
  }
  case QUADRANGLE_2:
    if(i < 0 || i > 8) break;
    set3(s, dL(QuadU[i], u) * L(QuadV[i], v), L(QuadU[i], u) * dL(QuadV[i], v), 0.);
    return;
  case QUADRANGLE_2_8N:
    if(gradQuadrangle8(i, u, v, s)) return;
    break;
  default:
    Msg_Error("Unknown type of Element in BF_GradNode");
    return;
  }
  wrongNode("BF_GradNode");
}

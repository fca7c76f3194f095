// tests/geometry/ElementTestSupport.h: elements made in the test, without a mesh: a type,
// node coordinates and a GeoElement that only carries the node count; random affine maps.
#ifndef KESTRUM_ELEMENTTESTSUPPORT_H
#define KESTRUM_ELEMENTTESTSUPPORT_H

#include "TestMain.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"

#include <cmath>
#include <random>
#include <string>

// The first- and second-order types that have nodal functions.
static const int NodalTypes[] = { POINT, LINE, TRIANGLE, QUADRANGLE, TETRAHEDRON, HEXAHEDRON,
                                  PRISM, PYRAMID, LINE_2, TRIANGLE_2, QUADRANGLE_2,
                                  QUADRANGLE_2_8N };

// An element owning its GeoElement; node coordinates set by the caller.
struct TestElement {
  GeoElement Geo;
  Element E;
  explicit TestElement(int Type)
  {
    Geo = GeoElement();
    Geo.Num = 1;
    Geo.Type = Type;
    Geo.NbrNodes = Geo_ElementTypeRow(Type)->NbrNodes;
    E = Element();
    Init_Element(&E);
    E.GeoElement = &Geo;
    E.Num = 1;
    E.Type = Type;
  }
  int NbrNodes() const { return Geo.NbrNodes; }
};

// The reference dimension of a type.
inline int Test_TypeDimension(int Type)
{
  switch(Type) {
  case POINT: return 0;
  case LINE: case LINE_2: return 1;
  case TRIANGLE: case QUADRANGLE: case TRIANGLE_2: case QUADRANGLE_2: case QUADRANGLE_2_8N:
    return 2;
  }
  return 3;
}

// A random point strictly inside the reference element of a type.
inline void Test_RandomInside(std::mt19937 &g, int Type, double &u, double &v, double &w)
{
  std::uniform_real_distribution<double> d(0.05, 0.95);
  const double a = d(g), b = d(g), c = d(g);
  u = v = w = 0.;
  switch(Type) {
  case POINT: return;
  case LINE: case LINE_2: u = 2. * a - 1.; return;
  case TRIANGLE: case TRIANGLE_2: u = a * (1. - b); v = b * 0.9; return;
  case QUADRANGLE: case QUADRANGLE_2: case QUADRANGLE_2_8N: u = 2. * a - 1.; v = 2. * b - 1.; return;
  case TETRAHEDRON: u = a * (1. - b) * (1. - c); v = b * (1. - c) * 0.9; w = c * 0.9; return;
  case HEXAHEDRON: u = 2. * a - 1.; v = 2. * b - 1.; w = 2. * c - 1.; return;
  case PRISM: u = a * (1. - b); v = b * 0.9; w = 2. * c - 1.; return;
  case PYRAMID: w = 0.9 * c; u = (2. * a - 1.) * (1. - w); v = (2. * b - 1.) * (1. - w); return;
  }
}

// The last error text of a call, with exit-on-error on; "" when it reported nothing.
template <class F> std::string Test_ErrorText(F f)
{
  Test_ExitOnError exitOnError;
  try {
    f();
  }
  catch(const MsgExit &e) {
    return e.text;
  }
  return "";
}

#endif

// geometry/BF_Facet.cpp: the Whitney facet functions of the first-order types (BF_Facet), as
// contravariant reference vectors, and their divergences (BF_DivFacet).
// Reads:   Element->Type, Element->Num and the signed facet numbers of its GeoElement.
// Writes:  the result only.  Globals: none.
// Errors:  Msg_Error "Unknown type of Element in BF_Facet" / "Unkown type of Element in
//          BF_DivFacet", "Wrong Facet number in 'BF_Facet'" / "... 'BF_DivFacet'" (nothing
//          written); "Missing Face Entity in Element %d" after the value is written.
// The pyramid base is scaled like every other quadrilateral facet (flux 2, normal trace 1/2),
// so that it conforms with a hexahedron or prism face that shares its unknown.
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

// Unsigned value; 0 for a wrong facet number, -1 for an unknown type.
int facetValue(int Type, int i, double u, double v, double w, double *s)
{
  switch(Type) {
  case LINE:
    if(i != 0) return 0;
    set3(s, 1., 0., 0.);
    return 1;
  case TRIANGLE:
    if(i != 0) return 0;
    set3(s, 0., 0., 2.);
    return 1;
  case QUADRANGLE:
    if(i != 0) return 0;
    set3(s, 0., 0., 0.5);
    return 1;
  case TETRAHEDRON:
    switch(i) {
    case 0: set3(s, 2. * u, -2. * (1. - v), 2. * w); return 1;
    case 1: set3(s, 2. * u, 2. * v, -2. * (1. - w)); return 1;
    case 2: set3(s, -2. * (1. - u), 2. * v, 2. * w); return 1;
    case 3: set3(s, 2. * u, 2. * v, 2. * w); return 1;
    }
    return 0;
  case HEXAHEDRON:
    switch(i) {
    case 0: set3(s, 0., -0.25 * (1. - v), 0.); return 1;
    case 1: set3(s, 0., 0., -0.25 * (1. - w)); return 1;
    case 2: set3(s, -0.25 * (1. - u), 0., 0.); return 1;
    case 3: set3(s, 0.25 * (1. + u), 0., 0.); return 1;
    case 4: set3(s, 0., 0.25 * (1. + v), 0.); return 1;
    case 5: set3(s, 0., 0., 0.25 * (1. + w)); return 1;
    }
    return 0;
  case PRISM:
    switch(i) {
    case 0: set3(s, u, -(1. - v), 0.); return 1;
    case 1: set3(s, 0., 0., -(1. - w)); return 1;
    case 2: set3(s, -(1. - u), v, 0.); return 1;
    case 3: set3(s, u, v, 0.); return 1;
    case 4: set3(s, 0., 0., 1. + w); return 1;
    }
    return 0;
  case PYRAMID:
    if(i < 0 || i > 4) return 0;
    if(w == 1.) {
      static const double Apex[5][3] = { { 0, -0.5, 0.25 }, { 0, 0, 0 }, { -0.5, 0, 0.25 },
                                         { 0.5, 0, 0.25 }, { 0, 0.5, 0.25 } };
      set3(s, Apex[i][0], Apex[i][1], Apex[i][2]);
      return 1;
    }
    {
      const double d = 1. - w;
      switch(i) {
      case 0: set3(s, -u * w / (4. * d), 0.25 * (v - 2. + v / d), 0.25 * w); break;
      case 1: set3(s, 0.5 * u, 0.5 * v, -0.5 * d); break;
      case 2: set3(s, 0.25 * (u - 2. + u / d), -v * w / (4. * d), 0.25 * w); break;
      case 3: set3(s, 0.25 * (2. + u + u / d), -v * w / (4. * d), 0.25 * w); break;
      case 4: set3(s, -u * w / (4. * d), 0.25 * (2. + v + v / d), 0.25 * w); break;
      }
    }
    return 1;
  }
  return -1;
}

// Unsigned divergence; 0 for a wrong facet number, -1 for an unknown type.
int divergenceValue(int Type, int i, double w, double *s)
{
  switch(Type) {
  case LINE: case TRIANGLE: case QUADRANGLE:
    if(i != 0) return 0;
    *s = 0.;
    return 1;
  case TETRAHEDRON:
    if(i < 0 || i > 3) return 0;
    *s = 6.;
    return 1;
  case HEXAHEDRON:
    if(i < 0 || i > 5) return 0;
    *s = 0.25;
    return 1;
  case PRISM:
    if(i < 0 || i > 4) return 0;
    *s = (i == 1 || i == 4) ? 1. : 2.;
    return 1;
  case PYRAMID:
    if(i < 0 || i > 4) return 0;
    *s = (w == 1.) ? 0. : (i == 1) ? 1.5 : 0.75;
    return 1;
  }
  return -1;
}

void orient(Element *E, int NumFacet, double *s, int n)
{
  const GeoElement *geo = E->GeoElement;
  if(!geo || !geo->NumFacets) {
    Msg_Error("Missing Face Entity in Element %d", E->Num);
    return;
  }
  if(geo->NumFacets[NumFacet - 1] < 0)
    for(int k = 0; k < n; k++) s[k] = -s[k];
}

}  // namespace

// BF_Facet: Whitney function of local facet NumFacet (from 1), signed by its orientation.
// Out: s[3].  State: reads the GeoElement's NumFacets.  On failure: the type or facet-number
//      text with nothing written; the missing-entity text after writing.
void BF_Facet(struct Element *Element, int NumFacet, double u, double v, double w, double *s)
{
  const int rc = facetValue(Element->Type, NumFacet - 1, u, v, w, s);
  if(rc < 0) {
    Msg_Error("Unknown type of Element in BF_Facet");
    return;
  }
  if(rc == 0) {
    Msg_Error("Wrong Facet number in 'BF_Facet'");
    return;
  }
  orient(Element, NumFacet, s, 3);
}

// BF_DivFacet: reference divergence of BF_Facet (one double).
// Out: *s.  State: reads the GeoElement's NumFacets.  On failure: as BF_Facet.
void BF_DivFacet(struct Element *Element, int NumFacet, double, double, double w, double *s)
{
  const int rc = divergenceValue(Element->Type, NumFacet - 1, w, s);
  if(rc < 0) {
    Msg_Error("Unkown type of Element in BF_DivFacet");
    return;
  }
  if(rc == 0) {
    Msg_Error("Wrong Facet number in 'BF_DivFacet'");
    return;
  }
  orient(Element, NumFacet, s, 1);
}

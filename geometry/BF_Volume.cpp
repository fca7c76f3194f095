// geometry/BF_Volume.cpp: the volume functions: the inverse of the reference element's
// measure, as a scalar density (BF_Volume) or in one Cartesian component (BF_VolumeX/Y/Z).
// Reads:   Element->Type.  Writes: the result only.  Globals: none.
// Errors:  Msg_Error "Unkown type of Element in BF_Volume" (tested first), "Wrong Volume number
//          in 'BF_Volume'" (any number but 1); nothing is written then.
#include "BasisFunctionTable.h"
#include "Element.h"
#include "ElementTypes.h"
#include "common/Message.h"

namespace {

// The density of the type; false (after the message) on an unknown type or a wrong number.
bool density(const Element *E, int NumVolume, double *d)
{
  switch(E->Type) {
  case POINT: *d = 1.; break;
  case LINE: *d = 0.5; break;
  case TRIANGLE: *d = 2.; break;
  case QUADRANGLE: *d = 0.25; break;
  case TETRAHEDRON: *d = 6.; break;
  case HEXAHEDRON: *d = 0.125; break;
  case PRISM: *d = 1.; break;
  case PYRAMID: *d = 0.75; break;
  default: Msg_Error("Unkown type of Element in BF_Volume"); return false;
  }
  if(NumVolume != 1) {
    Msg_Error("Wrong Volume number in 'BF_Volume'");
    return false;
  }
  return true;
}

void component(const Element *E, int NumVolume, int k, double *s)
{
  double d;
  if(!density(E, NumVolume, &d)) return;
  s[0] = s[1] = s[2] = 0.;
  s[k] = d;
}

}  // namespace

// BF_Volume: the density of volume NumVolume (1).  Out: *s.  State: none.
// On failure: the type or number text; *s not written.
void BF_Volume(struct Element *Element, int NumVolume, double, double, double, double *s)
{
  double d;
  if(density(Element, NumVolume, &d)) *s = d;
}

// BF_VolumeX / Y / Z: the density in component x, y or z, the others 0.  Out: s[3].
// State: none.  On failure: as BF_Volume; s not written.
void BF_VolumeX(struct Element *Element, int n, double, double, double, double *s)
{
  component(Element, n, 0, s);
}
void BF_VolumeY(struct Element *Element, int n, double, double, double, double *s)
{
  component(Element, n, 1, s);
}
void BF_VolumeZ(struct Element *Element, int n, double, double, double, double *s)
{
  component(Element, n, 2, s);
}

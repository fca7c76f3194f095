// post/SearchGridInverse.cpp: the inverse of an element map (real point to reference
// coordinates) by Newton, and the inside rules of the reference elements.
// Reads:   the current mesh (its dimension and node coordinates).
// Writes:  the Element passed in (coordinates, shape functions, Jacobian of the last step).
// Errors:  Msg_Error "Unknown type of element in xyz2uvwInAnElement"; warnings "Zero
//          determinant in 'xyz2uvwInAnElement'" and "Maximum number of iterations exceeded
//          in xyz2uvwInAnElement".
#include "SearchGrid.h"
#include "SearchGridInverse.h"
#include "common/Message.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"

#include <cmath>

// Inside rules work with this slack in reference coordinates.
static constexpr double Eps = 1e-12;

JacobianFunction Pos_InverseJacobian(int Type, double MeshDimension, int *Dimension)
{
  switch(Pos_ElementDimension(Type)) {
  case 0: *Dimension = 0; return JacobianVol0D;
  case 1:
    if(MeshDimension == 3.) { *Dimension = 3; return JacobianLin3D; }
    if(MeshDimension == 2.) { *Dimension = 2; return JacobianSur2D; }
    *Dimension = 1;
    return JacobianVol1D;
  case 2:
    if(Type == QUADRANGLE_2_8N) return nullptr;  // its map is not inverted
    if(MeshDimension == 3.) { *Dimension = 3; return JacobianSur3D; }
    *Dimension = 2;
    return JacobianVol2D;
  case 3:
    if(!(Type & (TETRAHEDRON | HEXAHEDRON | PRISM | PYRAMID)))
      return nullptr;  // second-order volumes have no shape functions here
    *Dimension = 3;
    return JacobianVol3D;
  default: return nullptr;
  }
}

int Pos_ElementDimension(int Type)
{
  switch(Type) {
  case POINT: return 0;
  case LINE: case LINE_2: return 1;
  case TRIANGLE: case QUADRANGLE: case TRIANGLE_2: case QUADRANGLE_2: case QUADRANGLE_2_8N:
    return 2;
  case TETRAHEDRON: case HEXAHEDRON: case PRISM: case PYRAMID: case TETRAHEDRON_2:
  case HEXAHEDRON_2: case PRISM_2: case PYRAMID_2:
    return 3;
  default: return -1;
  }
}

int Pos_InsideReference(int Type, double u, double v, double w)
{
  switch(Type) {
  case LINE: case LINE_2: return u >= -1. - Eps && u <= 1. + Eps;
  case TRIANGLE: case TRIANGLE_2: return u >= -Eps && v >= -Eps && u <= 1. + Eps - v;
  case QUADRANGLE: case QUADRANGLE_2: case QUADRANGLE_2_8N:
    return std::fabs(u) <= 1. + Eps && std::fabs(v) <= 1. + Eps;
  case TETRAHEDRON: case TETRAHEDRON_2:
    return u >= -Eps && v >= -Eps && w >= -Eps && u <= 1. + Eps - v - w;
  case HEXAHEDRON: case HEXAHEDRON_2:
    return std::fabs(u) <= 1. + Eps && std::fabs(v) <= 1. + Eps && std::fabs(w) <= 1. + Eps;
  case PRISM: case PRISM_2:
    return std::fabs(w) <= 1. + Eps && u >= -Eps && v >= -Eps && u <= 1. + Eps - v;
  case PYRAMID: case PYRAMID_2:
    return u >= w - 1. - Eps && u <= 1. + Eps - w && v >= w - 1. - Eps && v <= 1. + Eps - w &&
           w >= -Eps && w <= 1. + Eps;
  default: return 0;
  }
}

int Pos_PointInRefElement(Element *E, double u, double v, double w)
{
  return Pos_InsideReference(E->Type, u, v, w);
}

int xyz2uvwInAnElement(Element *E, double x, double y, double z, double *u, double *v, double *w)
{
  *u = *v = *w = 0.;
  int dimension = 0;
  JacobianFunction jacobian =
    Pos_InverseJacobian(E->Type, Geo_GetCurrentGeoData()->Dimension, &dimension);
  if(!jacobian) {
    Msg_Error("Unknown type of element in xyz2uvwInAnElement");
    return 0;
  }
  Get_FillElementCoordinates(E);
  const int nbrNodes = E->GeoElement->NbrNodes;
  double uvw[3] = {0., 0., 0.};
  int step = 0;
  while(step < POS_NEWTON_MAX_STEPS) {
    step++;
    Get_ShapeFunctionsAtPoint(E, uvw[0], uvw[1], uvw[2]);
    E->DetJac = jacobian(E, E->Jac);
    if(E->DetJac == 0.) {
      Msg_Warning("Zero determinant in 'xyz2uvwInAnElement'");
      break;
    }
    Get_InverseMatrix(dimension, E->Type, E->DetJac, E->Jac, E->InvJac);
    double xu = 0., yu = 0., zu = 0.;
    for(int k = 0; k < nbrNodes; k++) {
      xu += E->n[k] * E->x[k];
      yu += E->n[k] * E->y[k];
      zu += E->n[k] * E->z[k];
    }
    const double r[3] = {x - xu, y - yu, z - zu};
    double change = 0.;
    for(int i = 0; i < 3; i++) {
      const double d = r[0] * E->InvJac[0][i] + r[1] * E->InvJac[1][i] + r[2] * E->InvJac[2][i];
      uvw[i] += d;
      change += d * d;
    }
    if(change <= POS_NEWTON_STEP2) break;
  }
  if(step == POS_NEWTON_MAX_STEPS)
    Msg_Warning("Maximum number of iterations exceeded in xyz2uvwInAnElement");
  *u = uvw[0];
  *v = uvw[1];
  *w = uvw[2];
  return Pos_InsideReference(E->Type, uvw[0], uvw[1], uvw[2]);
}

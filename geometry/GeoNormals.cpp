// geometry/GeoNormals.cpp: unit normals of line and surface elements, and their cache.
// Reads:   node coordinates of the current mesh.  Writes: its Normals cache.
// Errors:  "Normal computation not done (yet) for Element Type %d"; "Node %d does not exist".
#include "GeoData.h"
#include "common/Message.h"

#include <cmath>

int Geo_ComputeNormal(int Type, const double *x, const double *y, const double *z,
                      double *normal)
{
  double n[3];
  switch(Type) {
  case LINE:
    n[0] = y[1] - y[0];
    n[1] = x[0] - x[1];
    n[2] = 0.;
    break;
  case TRIANGLE:
  case QUADRANGLE: {
    double a[3] = { x[1] - x[0], y[1] - y[0], z[1] - z[0] };
    double b[3] = { x[2] - x[0], y[2] - y[0], z[2] - z[0] };
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
    break;
  }
  default:
    Msg_Error("Normal computation not done (yet) for Element Type %d", Type);
    return -1;
  }
  double length = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for(int i = 0; i < 3; i++) normal[i] = n[i] / length;
  return 0;
}

int Geo_CachedElementNormal(const GeoElement *Element, double *normal)
{
  GeoData *geo = Geo_GetCurrentGeoData();
  GeoNormal key;
  key.Num = Element->Num;
  const GeoNormal *cached = (const GeoNormal *)Tree_FindPtr(geo->Normals, &key);
  if(!cached) {
    // Lines, triangles and quadrangles need their first three nodes at most.
    double x[3], y[3], z[3];
    int n = Element->NbrNodes < 3 ? Element->NbrNodes : 3;
    if(Geo_CoordinatesOfNodeList(n, Element->NumNodes, x, y, z)) return -1;
    if(Element->Type != LINE && n < 3) {
      Msg_Error("Normal computation not done (yet) for Element Type %d", Element->Type);
      return -1;
    }
    if(Geo_ComputeNormal(Element->Type, x, y, z, key.n)) return -1;
    cached = (const GeoNormal *)Tree_Add(geo->Normals, &key);
  }
  for(int i = 0; i < 3; i++) normal[i] = cached->n[i];
  return 0;
}

// tests/fuzz/FuzzMesh.cpp: the MSH reader (text and binary, every version), then the edge and
// facet numbering that pre-processing builds on the elements read.
#include "FuzzMain.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"

static void Fuzz_Setup(int *, char ***) {}

static void Fuzz_Read(const char *path)
{
  GeoData geo;
  Geo_InitGeoData(&geo, 0, path);
  int rc = Geo_OpenFile(path, "rb");
  if(!rc) rc = Geo_ReadFile(&geo);
  Geo_CloseFile();
  if(!rc) {
    Geo_SetCurrentGeoData(&geo);
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
      if(Geo_NumberElementFacets(Geo_GetGeoElement(i)) < 0) break;
  }
  Geo_FreeGeoData(&geo);
}

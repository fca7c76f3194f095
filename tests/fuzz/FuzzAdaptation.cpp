// tests/fuzz/FuzzAdaptation.cpp: the adaptation-data reader, on a fixed small mesh.
#include "FuzzMain.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"

static GeoData geo;

static void Fuzz_Setup(int *, char ***) { Fuzz_LoadFixedMesh(&geo); }

static void Fuzz_Read(const char *path)
{
  if(!Geo_OpenFile(path, "rb")) Geo_ReadAdaptationData(&geo);
  Geo_CloseFile();
  Geo_FreeGeoData(&geo);
}

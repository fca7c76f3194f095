// tests/fuzz/FuzzAdaptation.cpp: the adaptation-data reader, on a fixed small mesh.
#include "FuzzMain.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"

static GeoData geo;

static void Fuzz_Setup(int *, char ***)
{
  const char *mesh = KESTRUM_FUZZ_DATA "/geometry/square.msh";
  Geo_InitGeoData(&geo, 0, mesh);
  if(Geo_OpenFile(mesh, "rb") || Geo_ReadFile(&geo)) Msg_Exit(2);
  Geo_CloseFile();
  Geo_SetCurrentGeoData(&geo);
}

static void Fuzz_Read(const char *path)
{
  if(!Geo_OpenFile(path, "rb")) Geo_ReadAdaptationData(&geo);
  Geo_CloseFile();
  Geo_FreeGeoData(&geo);
}

// geometry/MeshCache.cpp: the loaded meshes, found again by file name and read once.
// Reads:   mesh and adaptation files.  Writes: the list of GeoData passed in; the current mesh
//          while adaptation data are read.
// Errors:  those of the readers; a failed load leaves the list as it was.
#include "MeshFiles.h"
#include "common/Message.h"

#include <cstring>

// Reads the adaptation file into the mesh, which becomes current.
static int loadAdaptation(GeoData *geo, const char *Name)
{
  Msg_Info("Loading Adaptation data '%s'", Name);
  if(Geo_OpenFile(Name, "rb")) return -1;
  Geo_SetCurrentGeoData(geo);
  int rc = Geo_ReadAdaptationData(geo);
  Geo_CloseFile();
  return rc;
}

int Geo_FindOrLoadGeoData(GrowList *List, const char *MeshName, const char *DefaultMeshName,
                          const char *AdaptName, const char *DefaultAdaptName)
{
  const char *name = MeshName ? MeshName : DefaultMeshName;
  const char *adapt = AdaptName ? AdaptName : DefaultAdaptName;
  if(!name) name = "";
  for(int i = 0; i < List_Count(List); i++) {
    const GeoData *geo = (const GeoData *)(List->storage + (size_t)i * sizeof(GeoData));
    if(geo->FileName && !strcmp(geo->FileName, name)) return i;
  }
  Msg_Info("Loading Geometric data '%s'", name);
  GeoData geo;
  Geo_InitGeoData(&geo, List_Count(List), name);
  int rc = Geo_OpenFile(name, "rb");
  if(!rc) {
    rc = Geo_ReadFile(&geo);
    Geo_CloseFile();
  }
  if(rc) {
    Geo_FreeGeoData(&geo);
    return -1;
  }
  List_Add(List, &geo);
  int index = List_Count(List) - 1;
  GeoData *stored = (GeoData *)List_ElementPtr(List, index);
  if(adapt && loadAdaptation(stored, adapt)) {
    Geo_FreeGeoData(stored);
    List_DropLast(List);
    return -1;
  }
  return index;
}

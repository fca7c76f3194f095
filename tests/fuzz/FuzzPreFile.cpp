// tests/fuzz/FuzzPreFile.cpp: the pre-processing file reader: resolution header, Dof blocks and
// the mesh sections, on a fixed small mesh (as -cal reads a .pre).
#include "FuzzMain.h"
#include "Legacy/LinAlg.h"
#include "assembly/DofData.h"
#include "assembly/PreProcessingFile.h"
#include "geometry/GeoPreSections.h"
#include "geometry/MeshFiles.h"

static GeoData geo;

static void Fuzz_Setup(int *, char ***) { Fuzz_LoadFixedMesh(&geo); }

static void Fuzz_Read(const char *path)
{
  Dof_PreProcessingFile = fopen(path, "rb");
  if(!Dof_PreProcessingFile) return;
  int resolution, count;
  if(!Dof_ReadResolutionHeader(&resolution, &count) && count >= 0) {
    enum { MAX_BLOCKS = 4 };
    DofData D[MAX_BLOCKS];
    int n = count < MAX_BLOCKS ? count : MAX_BLOCKS, read = 0;
    for(; read < n; read++) {
      Dof_InitDofData(&D[read], read, resolution, read, nullptr);
      if(Dof_ReadDofDataBlock(&D[read])) {
        read++;
        break;
      }
    }
    if(read == n) Geo_ReadPreResolutionSections(&geo, 1, 0, nullptr);
    for(int i = 0; i < read; i++) Dof_FreeDofData(&D[i]);
  }
  Dof_CloseFile(DOF_PRE);
  Geo_FreeGeoData(&geo);
}

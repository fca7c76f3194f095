// geometry/AdaptationData.cpp: the adaptation data of a mesh (element sizes and orders).
// Reads:   the open mesh file ("$Adapt" section).  Writes: H and P of the GeoData, and the
//          run option maxInterpolationOrder when it is negative.
// Errors:  "Element %d not found in database", "Prematured end of file", a negative count.
#include "MeshFiles.h"
#include "MshText.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/RunOptions.h"

#include <cstring>

// H and P get NbrElements + 2 slots, all -1 (no data).
static void allocateSlots(GeoData *geo)
{
  if(geo->H) return;
  size_t n = (size_t)List_Count(geo->Elements) + 2;
  geo->H = (double *)Malloc(Malloc_ArraySize(n, sizeof(double)));
  geo->P = (double *)Malloc(Malloc_ArraySize(n, sizeof(double)));
  for(size_t i = 0; i < n; i++) geo->H[i] = geo->P[i] = -1.;
}

// The "$Adapt" lines: count, then "%d %lf %lf %lf" (element, unused value, h, p).
static int readAdaptSection(FILE *File, GeoData *geo, double *MaxP)
{
  int count;
  if(Geo_ReadCountLine(File, &count)) return -1;
  if(count < 0) {
    Msg_Error("Bad count (%d) in section '$Adapt' of file '%s'", count, Geo_MeshFileName());
    return -1;
  }
  for(int i = 0; i < count; i++) {
    int num;
    double unused, h, p;
    if(!Geo_ScanInt(File, &num) || !Geo_ScanDouble(File, &unused) || !Geo_ScanDouble(File, &h) ||
       !Geo_ScanDouble(File, &p)) {
      Msg_Error("Prematured end of file");
      return -1;
    }
    GeoElement *e = Geo_FindGeoElementIn(geo, num);
    if(!e) {
      Msg_Error("Element %d not found in database", num);
      return -1;
    }
    int slot = (int)(e - (GeoElement *)geo->Elements->storage) + 1;
    geo->H[slot] = h;
    geo->P[slot] = p;
    if(p > *MaxP) *MaxP = p;
  }
  return 0;
}

int Geo_ReadAdaptationData(GeoData *GeoData)
{
  FILE *file = Geo_MeshFile();
  if(!file) {
    Msg_Error("Unable to open file '%s'", Geo_MeshFileName());
    return -1;
  }
  allocateSlots(GeoData);
  double maxP = -1.;
  char line[GEO_LINE_SIZE];
  while(Geo_ReadLine(file, line)) {
    if(line[0] != '$') continue;
    if(!strncmp(line + 1, "Adapt", 5) && readAdaptSection(file, GeoData, &maxP)) return -1;
    if(Geo_SkipToNextSection(file)) return -1;
  }
  if(RunOpt.maxInterpolationOrder < 0) RunOpt.maxInterpolationOrder = maxP;
  Msg_Info("Maximum interpolation order = %g", RunOpt.maxInterpolationOrder);
  return 0;
}

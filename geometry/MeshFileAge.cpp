// geometry/MeshFileAge.cpp: a mesh file modified after the pre-processing or solution file
// read with it. Re-meshing and then post-processing without solving again combines old
// numbers with a new mesh; the readers refuse what does not fit, this says why.
// Reads:   the modification times of the files (stat).
// State:   the (mesh, file) pairs warned, so that a file read at every step warns once.
// Errors:  none; warning "Mesh file '%s' is newer than '%s'".
#include "MeshChecks.h"
#include "common/Message.h"

#include <string>
#include <sys/stat.h>
#include <vector>

static std::vector<std::string> warnedPairs;  // mesh name, '\n', file name

// 1 with the modification time in *t when the file can be examined, else 0.
static int modificationTime(const char *Name, struct timespec *t)
{
  struct stat s;
  if(!Name || stat(Name, &s)) return 0;
  *t = s.st_mtim;
  return 1;
}

static bool later(const struct timespec &a, const struct timespec &b)
{
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

int Geo_WarnIfMeshNewer(GrowList *GeoDataList, const char *FileName)
{
  struct timespec file;
  if(!modificationTime(FileName, &file)) return 0;
  int warnings = 0;
  for(int i = 0; i < List_Count(GeoDataList); i++) {
    const char *mesh = ((GeoData *)List_ElementPtr(GeoDataList, i))->FileName;
    struct timespec t;
    if(!modificationTime(mesh, &t) || !later(t, file)) continue;
    std::string pair = std::string(mesh) + '\n' + FileName;
    bool seen = false;
    for(const std::string &p : warnedPairs) seen = seen || p == pair;
    if(seen) continue;
    warnedPairs.push_back(pair);
    Msg_Warning("Mesh file '%s' is newer than '%s'", mesh, FileName);
    warnings++;
  }
  return warnings;
}

void Geo_ForgetMeshAgeWarnings() { warnedPairs.clear(); }

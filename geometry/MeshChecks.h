// geometry/MeshChecks.h: what a run checks of its meshes against the rest of its input: the
// region numbers that the groups name, and the age of the files read with a mesh.
// Both only warn: a problem file may serve meshes that lack some regions on purpose, and a
// mesh touched after its results may be unchanged. What would give a wrong answer is refused
// by the readers of the pre-processing and solution files.
#ifndef KESTRUM_MESHCHECKS_H
#define KESTRUM_MESHCHECKS_H

#include "GeoData.h"

#include <vector>

// Geo_WarnRegionsWithoutElements: warns "Group '%s' : region %d has no element in the mesh"
// once for each (group, region) where a group of regions (Region, Global, a moving band) names
// a region that no element of any listed mesh (points, lines, surfaces, volumes) holds. Not for
// All, nor an empty group, nor a region the group takes from an earlier group (Region[{Sur, 1}])
// whose own line names it already, nor a region only circuits use (Geo_CircuitOnlyRegions).
// In: Groups (GrowList of Group, may be null), GeoDataList (GrowList of GeoData).
// State: none.  Returns the number of warnings.
int Geo_WarnRegionsWithoutElements(GrowList *Groups, GrowList *GeoDataList);

// Geo_CircuitOnlyRegions: the branch regions of the Network constraints of Problem_S that no
// Galerkin term's support and no constraint on basis functions names: lumped circuit elements,
// which need no mesh. Ascending, distinct.  State: none.
std::vector<int> Geo_CircuitOnlyRegions();

// Geo_WarnIfMeshNewer: warns "Mesh file '%s' is newer than '%s'" for each mesh of the list
// whose file was modified after FileName (modification times; a file that cannot be examined
// is not compared), once per (mesh, file) pair until Geo_ForgetMeshAgeWarnings.
// State: the pairs warned.  Returns the number of warnings given by this call.
int Geo_WarnIfMeshNewer(GrowList *GeoDataList, const char *FileName);
void Geo_ForgetMeshAgeWarnings();

#endif

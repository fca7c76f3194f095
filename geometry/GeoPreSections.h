// geometry/GeoPreSections.h: the mesh sections of the pre-processing file.
// The signed edge and facet numbers of the elements and the extended entity lists of the
// marked groups are written into the open pre-processing file and read back from it; after
// reading, the edge and facet tables are rebuilt so that later numbering goes on from them.
#ifndef KESTRUM_GEOPRESECTIONS_H
#define KESTRUM_GEOPRESECTIONS_H

#include "GeoData.h"

// The two fields of a group row that these sections use: its name and its extended list
// (GrowList of int, owned by the group; the reader replaces it).
struct GeoPreGroup {
  const char *Name;
  GrowList **ExtendedList;
};

// Geo_MarkGroupForPreResolution: appends a group index to GroupsForPreResolution of the
// current mesh (created on first use; a repeated index is appended again).
void Geo_MarkGroupForPreResolution(int Group);

// Geo_WritePreResolutionSections: "$ElementsXEdges", "$ElementsXFacets" (and with -xdata the
// test-only entity sections) when the mesh has elements, then one "$ExtendedGroup" per marked
// group. Nothing is written on a rank other than 0 while only rank 0 writes.
// In: Groups[0..NbrGroups-1], indexed by group index.  State: the pre-processing file.
// On failure: Msg_Error (no open file, a marked group outside Groups); returns -1.
int Geo_WritePreResolutionSections(GeoData *GeoData, int NbrGroups, const GeoPreGroup *Groups);

// Geo_ReadPreResolutionSections: reads those sections from the open pre-processing file into
// GeoDatas[0..Count-1] and the groups' extended lists, then rebuilds the edge and facet tables
// of every mesh from the numbers read. A mesh without elements: warning "No Element in
// GeoData %d", nothing read.
// On failure: "Unknown GeoData: %d", an element position, count or group index out of range,
//        numbers that contradict the mesh, "Prematured end of file"; returns -1.
int Geo_ReadPreResolutionSections(GeoData *GeoDatas, int Count, int NbrGroups,
                                  GeoPreGroup *Groups);

#endif

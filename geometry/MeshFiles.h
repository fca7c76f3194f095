// geometry/MeshFiles.h: mesh files in the MSH format, the mesh cache by file name, adaptation
// data and the version-1 mesh writer.
// Read: MSH version 1 (text) and 2 (text, binary in either byte order); version 4 and others
// are refused. One process-wide mesh file handle is open while one file is read.
#ifndef KESTRUM_MESHFILES_H
#define KESTRUM_MESHFILES_H

#include "GeoData.h"

#include <cstdio>

// Geo_OpenFile / Geo_CloseFile: open and close the mesh file handle (an open one is closed
// first).  On failure: Msg_Error("Unable to open file '%s'"), returns -1.
int Geo_OpenFile(const char *Name, const char *Mode);
void Geo_CloseFile();

// Geo_MeshFile / Geo_MeshFileName: the open mesh file handle (null when none) and its name.
FILE *Geo_MeshFile();
const char *Geo_MeshFileName();

// Geo_ReserveBound: how many records of at least 4 bytes the open mesh file can still hold;
// counts read from the file reserve no more than this, so a wrong count cannot claim memory.
int Geo_ReserveBound();

// Geo_ReadFile: reads the open mesh file into GeoData (nodes and elements are appended;
// elements end sorted by number; box, Dimension and CharacteristicLength follow the nodes).
// State: the mesh file handle.  On failure: one Msg_Error ("Prematured end of file" for a
//        truncated file, "Unknown mesh file version (%g) in mesh file '%s' ...", a bad count,
//        tag count, node count or element number, a repeated node number or a node that no
//        section holds, naming the file), returns -1; reading stops there and what was read
//        stays in GeoData, which Geo_FreeGeoData releases. A file without elements is read
//        (the run refuses it where it needs elements).
int Geo_ReadFile(GeoData *GeoData);

// Geo_SwapBytes: reverses the bytes of each of Count items of Size bytes, in place.
void Geo_SwapBytes(void *Buffer, int Size, int Count);

// Geo_ReadAdaptationData: reads the "$Adapt" section of the open mesh file into H and P of
// GeoData (NbrElements + 2 slots, element i at slot i + 1, -1 where no data), and sets the run
// option maxInterpolationOrder to the largest p when it is negative; info
// "Maximum interpolation order = %g".
// State: the mesh file handle; GeoData must be current.  On failure: "Element %d not found in
//        database", "Prematured end of file" or a bad count; returns -1.
int Geo_ReadAdaptationData(GeoData *GeoData);

// Geo_FindOrLoadGeoData: the index in List (of GeoData) of the mesh of that name, read once.
// In: MeshName or else DefaultMeshName; AdaptName or else DefaultAdaptName (both null: none).
// Info "Loading Geometric data '%s'" and "Loading Adaptation data '%s'" when read. The caller
// sets the current mesh afterwards.
// On failure: the reader's error; returns -1 and the list is unchanged.
int Geo_FindOrLoadGeoData(GrowList *List, const char *MeshName, const char *DefaultMeshName,
                          const char *AdaptName, const char *DefaultAdaptName);

// Geo_SaveMesh: writes the elements of the listed regions and their nodes in MSH version 1
// (the region is written twice); info "Saving mesh in file \"%s\" (%d nodes, %d elements)".
// In: Regions (GrowList of int).  State: sorts the mesh's nodes for the lookups.
// On failure: Msg_Error("Unable to open file '%s'"), a missing node or type; returns -1.
int Geo_SaveMesh(GeoData *GeoData, GrowList *Regions, const char *FileName);

#endif

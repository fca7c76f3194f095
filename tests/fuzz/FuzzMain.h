// tests/fuzz/FuzzMain.h: the frame of every fuzz target. A target reads the file named by its
// one argument with one reader, as the solver would, and ends; a rejected input ends through
// the solver's own error exit (status 1), which the fuzzer counts as a normal end. Only a
// crash, a sanitizer report or a hang is a finding.
#ifndef KESTRUM_FUZZMAIN_H
#define KESTRUM_FUZZMAIN_H

#include "common/Message.h"
#include "common/SanitizerOptions.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"

#include <cstdio>
#include <unistd.h>

// Fuzz_Setup runs once, before the fork server starts (expensive library start-up goes here);
// Fuzz_Read reads one input file.
static void Fuzz_Setup(int *argc, char ***argv);
static void Fuzz_Read(const char *path);

// Fuzz_LoadFixedMesh: the small square mesh of the fixtures, read into geo and made current,
// for readers that read into an existing mesh.
inline void Fuzz_LoadFixedMesh(GeoData *geo)
{
  const char *mesh = KESTRUM_FUZZ_DATA "/geometry/square.msh";
  Geo_InitGeoData(geo, 0, mesh);
  if(Geo_OpenFile(mesh, "rb") || Geo_ReadFile(geo)) Msg_Exit(2);
  Geo_CloseFile();
  Geo_SetCurrentGeoData(geo);
}

// Every end of a run, the readers' error exit too, skips the libraries' exit handlers: they
// cost more than the read itself, and a forked run has nothing to finalise.
static void Fuzz_QuickExit(int status, const char *)
{
  fflush(stdout);
  fflush(stderr);
  _exit(status);
}

int main(int argc, char **argv)
{
  if(argc < 2) {
    fprintf(stderr, "usage: %s INPUT\n", argv[0]);
    return 2;
  }
  const char *path = argv[1];
  // No message-passing start here: readers run without it, and a started MPI makes every
  // forked run slow to end. Targets that need the linear-algebra layer start it in Fuzz_Setup.
  Msg.exitOnError = 1;
  Msg_SetExitHook(Fuzz_QuickExit);
  Fuzz_Setup(&argc, &argv);
#ifdef __AFL_HAVE_MANUAL_CONTROL
  __AFL_INIT();
#endif
  Fuzz_Read(path);
  Fuzz_QuickExit(0, nullptr);
}

#endif

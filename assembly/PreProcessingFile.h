// assembly/PreProcessingFile.h: the one open text file of the pre-processing file.
// The degrees-of-freedom file code opens and closes it; the mesh sections of the geometry
// subsystem are written into it and read from it while it is open.
#ifndef KESTRUM_PREPROCESSINGFILE_H
#define KESTRUM_PREPROCESSINGFILE_H

#include <cstdio>

// The open pre-processing file, null when none is open. Written only by its open and close
// code; read by the writers and readers of its sections.
extern FILE *Dof_PreProcessingFile;

#endif

// assembly/PreProcessingFile.h: the process-wide file slots of the Dof files: the open
// pre-processing file, the current solution file and a saved solution-file slot.
// The degrees-of-freedom file code opens and closes them; the mesh sections of the geometry
// subsystem are written into the pre-processing file and read from it while it is open.
#ifndef KESTRUM_PREPROCESSINGFILE_H
#define KESTRUM_PREPROCESSINGFILE_H

#include <cstdio>

// The open pre-processing file, null when none is open. Written only by its open and close
// code (and tests); read by the writers and readers of its sections.
extern FILE *Dof_PreProcessingFile;
// The current solution file (kind 2), null when none is open.
extern FILE *Dof_ResFile;

enum { DOF_PRE = 1, DOF_RES = 2, DOF_TMP = 3 };

// Dof_OpenFile: kind 1 opens Name + ".pre", kind 2 Name, kind 3 Name into the kind-2 slot
// after saving the handle there. On a rank other than 0 while only rank 0 writes, a mode
// beginning with "a" or "w" opens nothing (the slot stays empty).
// State: the slots.  On failure: Msg_Error("Unable to open file '%s'") with the full name;
// returns -1 and the slot is empty; 0 otherwise.
int Dof_OpenFile(int Kind, const char *Name, const char *Mode);
// Dof_CloseFile: kinds 1, 2 close their file; kind 3 closes the kind-2 file and puts the
// saved handle back.  Dof_FlushFile: flushes kind 1 or 2.  Empty slots are skipped.
void Dof_CloseFile(int Kind);
void Dof_FlushFile(int Kind);
// Dof_FileName: the name of the open file of kind 1 (with ".pre") or 2, for messages; "" when
// the slot is empty. Valid until the slot is opened or closed again.
const char *Dof_FileName(int Kind);
// Dof_WritesHere: 0 on a rank other than 0 while only rank 0 writes, else 1.
int Dof_WritesHere();

#endif

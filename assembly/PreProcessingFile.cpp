// assembly/PreProcessingFile.cpp: the file slots of the pre-processing and solution files.
// State:   Dof_PreProcessingFile, Dof_ResFile and the saved solution handle.
// Errors:  Msg_Error "Unable to open file '%s'" on a failed open, "Unable to write file '%s'"
//          when a written file could not be written whole.
#include "PreProcessingFile.h"

#include "common/Message.h"
#include "common/OsServices.h"

#include <cstring>
#include <string>

FILE *Dof_PreProcessingFile = nullptr;
FILE *Dof_ResFile = nullptr;
static FILE *savedResFile = nullptr;  // kind-2 handle put aside by a kind-3 open

// What a written file is closed with: its name, for the write check. Index 0 the
// pre-processing slot, 1 the solution slot, 2 the saved solution handle.
struct SlotName {
  std::string name;
  bool written;
};
static SlotName slotNames[3];

int Dof_WritesHere() { return !(Msg.worldCommunicator && Msg.rank != 0); }

int Dof_OpenFile(int Kind, const char *Name, const char *Mode)
{
  std::string full = Name ? Name : "";
  if(Kind == DOF_PRE) full += ".pre";
  FILE **slot = (Kind == DOF_PRE) ? &Dof_PreProcessingFile : &Dof_ResFile;
  if(Kind == DOF_TMP) {
    savedResFile = Dof_ResFile;
    Dof_ResFile = nullptr;
  }
  if(!Dof_WritesHere() && (Mode[0] == 'a' || Mode[0] == 'w')) {
    *slot = nullptr;
    return 0;
  }
  *slot = fopen(full.c_str(), Mode);
  if(!*slot) {
    Msg_Error("Unable to open file '%s'", full.c_str());
    return -1;
  }
  if(Kind == DOF_TMP) slotNames[2] = slotNames[1];
  slotNames[Kind == DOF_PRE ? 0 : 1] = {full, Mode[0] != 'r' || strchr(Mode, '+') != nullptr};
  return 0;
}

void Dof_CloseFile(int Kind)
{
  FILE **slot = (Kind == DOF_PRE) ? &Dof_PreProcessingFile : &Dof_ResFile;
  SlotName &n = slotNames[Kind == DOF_PRE ? 0 : 1];
  if(*slot) {
    if(n.written) Os_CloseWrittenFile(*slot, n.name.c_str());
    else fclose(*slot);
  }
  *slot = nullptr;
  if(Kind == DOF_TMP) {
    Dof_ResFile = savedResFile;
    savedResFile = nullptr;
    slotNames[1] = slotNames[2];
  }
}

const char *Dof_FileName(int Kind)
{
  FILE *f = (Kind == DOF_PRE) ? Dof_PreProcessingFile : Dof_ResFile;
  return f ? slotNames[Kind == DOF_PRE ? 0 : 1].name.c_str() : "";
}

void Dof_FlushFile(int Kind)
{
  FILE *f = (Kind == DOF_PRE) ? Dof_PreProcessingFile : Dof_ResFile;
  if(f) fflush(f);
}

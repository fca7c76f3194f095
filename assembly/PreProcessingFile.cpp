// assembly/PreProcessingFile.cpp: the file slots of the pre-processing and solution files.
// State:   Dof_PreProcessingFile, Dof_ResFile and the saved solution handle. A file opened
//          with "w..." is written beside its name and renamed over it at the close.
// Errors:  Msg_Error "Unable to open file '%s'" on a failed open, "'%s' is not a regular file"
//          for a read of anything else, "Unable to write file '%s'"
//          when a written file could not be written whole.
#include "PreProcessingFile.h"

#include "common/Message.h"
#include "common/OsServices.h"
#include "common/SafeWrite.h"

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
static int errorsAtOpen[2];  // Msg.errorCount when slot 0 or 1 was opened: a later error
                             // drops a file written anew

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
  // A file written anew goes through its temporary, put in place at the close.
  if(Mode[0] == 'w') *slot = Os_OpenForReplace(full.c_str(), Mode);
  else if(Mode[0] == 'r' && !strchr(Mode, '+')) {
    int notRegular;
    if(!(*slot = Os_OpenForReading(full.c_str(), Mode, &notRegular)))
      Msg_Error(notRegular ? OS_NOT_REGULAR_FILE : "Unable to open file '%s'", full.c_str());
  }
  else if(!(*slot = fopen(full.c_str(), Mode))) Msg_Error("Unable to open file '%s'", full.c_str());
  if(!*slot) return -1;
  errorsAtOpen[Kind == DOF_PRE ? 0 : 1] = Msg.errorCount;
  if(Kind == DOF_TMP) slotNames[2] = slotNames[1];
  slotNames[Kind == DOF_PRE ? 0 : 1] = {full, Mode[0] != 'r' || strchr(Mode, '+') != nullptr};
  return 0;
}

void Dof_CloseFile(int Kind)
{
  FILE **slot = (Kind == DOF_PRE) ? &Dof_PreProcessingFile : &Dof_ResFile;
  SlotName &n = slotNames[Kind == DOF_PRE ? 0 : 1];
  if(*slot && Os_IsReplacing(*slot)) {
    if(Msg.errorCount != errorsAtOpen[Kind == DOF_PRE ? 0 : 1]) Os_AbandonFile(*slot);
    else Os_CommitFile(*slot);
  }
  else if(*slot) {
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

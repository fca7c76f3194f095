// assembly/PreProcessingFile.cpp: the file slots of the pre-processing and solution files.
// State:   Dof_PreProcessingFile, Dof_ResFile and the saved solution handle.
// Errors:  Msg_Error "Unable to open file '%s'" on a failed open.
#include "PreProcessingFile.h"

#include "common/Message.h"

#include <string>

FILE *Dof_PreProcessingFile = nullptr;
FILE *Dof_ResFile = nullptr;
static FILE *savedResFile = nullptr;  // kind-2 handle put aside by a kind-3 open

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
  return 0;
}

void Dof_CloseFile(int Kind)
{
  FILE **slot = (Kind == DOF_PRE) ? &Dof_PreProcessingFile : &Dof_ResFile;
  if(*slot) fclose(*slot);
  *slot = nullptr;
  if(Kind == DOF_TMP) {
    Dof_ResFile = savedResFile;
    savedResFile = nullptr;
  }
}

void Dof_FlushFile(int Kind)
{
  FILE *f = (Kind == DOF_PRE) ? Dof_PreProcessingFile : Dof_ResFile;
  if(f) fflush(f);
}

// post/PostOutput.cpp: the output file of one print: its name (problem directory, time-step
// suffix), the open modes of File, File > and File >>, and the closing.
// State:  PostOutput.File, FileName, NewFile; reads RunOpt (problem directory, -bin).
// Errors: "Unable to open file '%s'" (printing then goes to standard output).
#include "PostOutput.h"
#include "PostFormat.h"
#include "common/Message.h"
#include "common/OsServices.h"
#include "common/RunOptions.h"

#include <cstring>

static bool isAbsolute(const char *Name) { return Name[0] == '/' || Name[0] == '\\'; }

void Pos_OutputFileName(const char *FileOut, int AppendTimeStep, int TimeStep, char *Name, int Size)
{
  const char *dir = isAbsolute(FileOut) || !RunOpt.problemDirectory ? "" : RunOpt.problemDirectory;
  if(AppendTimeStep)
    snprintf(Name, Size, "%s%s_%03d", dir, FileOut, TimeStep);
  else
    snprintf(Name, Size, "%s%s", dir, FileOut);
}

int Pos_OpenOutput(const char *FileOut, int FileMode, int AppendTimeStep, int TimeStep)
{
  PostOutput.File = nullptr;
  PostOutput.FileName[0] = 0;
  PostOutput.NewFile = 0;
  if(!FileOut) return 0;
  char name[sizeof(PostOutput.FileName)];
  Pos_OutputFileName(FileOut, AppendTimeStep, TimeStep, name, sizeof(name));
  const char *mode = FileMode ? (RunOpt.binaryOutput ? "ab" : "a") : (RunOpt.binaryOutput ? "wb" : "w");
  FILE *f = fopen(name, mode);
  if(!f) {
    Msg_Error("Unable to open file '%s'", name);
    return -1;
  }
  PostOutput.File = f;
  strcpy(PostOutput.FileName, name);
  PostOutput.NewFile = FileMode == 0;
  if(FileMode == 0) Msg_Info("          > '%s'", name);
  else Msg_Info("         >> '%s'", name);
  if(FileMode == 2) fprintf(f, "\n\n");
  return 1;
}

int Pos_CloseOutput()
{
  int rc = 0;
  if(PostOutput.File) {
    rc = Os_CloseWrittenFile(PostOutput.File, PostOutput.FileName);
  }
  else
    fflush(stdout);
  PostOutput.File = nullptr;
  return rc;
}

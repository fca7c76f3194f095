// language/ProblemRead.cpp: stand-in for the problem reader.
// The problem language is not yet available: the file is only opened, so a missing file is
// reported as the reader reports it, and nothing is read into the lists.
// Errors: Msg_Error "Unable to open file '%s'".
#include "ProblemStructure.h"
#include "common/Message.h"

#include <cstdio>

void Problem_Read(const char *fileName)
{
  Msg_Info("Loading problem definition '%s'", fileName);
  FILE *file = fopen(fileName, "rb");
  if(!file) {
    Msg_Error("Unable to open file '%s'", fileName);
    return;
  }
  int empty = fgetc(file) == EOF;
  fclose(file);
  if(!empty)
    Msg_Warning("The problem language is not yet available: the content of '%s' is not read",
                fileName);
}

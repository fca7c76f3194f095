// Legacy/ResolutionDriver.cpp: stand-in for the resolution driver.
// The chosen names are checked against the problem; running the phases is not yet available,
// which is an error, so no run ends as if it had solved anything.
#include "ResolutionDriver.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "language/ProblemStructure.h"

#include <cstring>

static int findName(GrowList *list, const char *name)
{
  for(int i = 0; i < List_Count(list); i++)
    if(!strcmp(*(char **)List_ElementPtr(list, i), name)) return i;
  return -1;
}

int Run_Analysis()
{
  if(RunOpt.preProcessing) {
    if(!RunOpt.resolutionName) {
      Msg_Error("Missing Resolution");
      return 1;
    }
    if(findName(Problem_S.Resolution, RunOpt.resolutionName) < 0) {
      Msg_Error("Unknown Resolution (%s)", RunOpt.resolutionName);
      return 1;
    }
  }
  for(int i = 0; i < RUN_MAX_POST_OPERATIONS && RunOpt.postOperationNames[i]; i++) {
    if(findName(Problem_S.PostOperation, RunOpt.postOperationNames[i]) < 0) {
      Msg_Error("Unknown PostOperation (%s)", RunOpt.postOperationNames[i]);
      return 1;
    }
  }
  Msg_Error("Processing is not yet available");
  return 1;
}

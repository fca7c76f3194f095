// common/RunOptions.cpp: the run options record and its release.
#include "RunOptions.h"
#include "Malloc.h"
#include "language/ProblemStructure.h"

// Every string slot starts null, and release hands slot addresses to one helper, so the pointers
// are cleared in the record itself.
RunOptions RunOpt = {
  0, 0, 0, 0, 0, 0, 0,  // phase and output flags
  1,                    // meshOutputVersion
  -1.,                  // maxInterpolationOrder
  nullptr, nullptr, nullptr, {nullptr}, nullptr, {nullptr}, nullptr,
};

static void freeSlot(char **slot)
{
  Free(*slot);
  *slot = nullptr;
}

void Kestrum_FreeCommandLine()
{
  freeSlot(&RunOpt.genericName);
  freeSlot(&RunOpt.problemDirectory);
  freeSlot(&RunOpt.resolutionName);
  // The index advances before the next test, so nulling the slot just freed does not end the loop;
  // the first null entry or the array bound does.
  for(int i = 0; i < RUN_MAX_POST_OPERATIONS && RunOpt.postOperationNames[i]; i++)
    freeSlot(&RunOpt.postOperationNames[i]);
  freeSlot(&RunOpt.meshFileName);
  for(int i = 0; i < RUN_MAX_SOLUTION_FILES && RunOpt.solutionFileNames[i]; i++)
    freeSlot(&RunOpt.solutionFileNames[i]);
  freeSlot(&RunOpt.adaptationFileName);
  Problem_Free();
}

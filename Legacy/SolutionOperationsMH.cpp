// Legacy/SolutionOperationsMH.cpp: the multi-harmonic solution files: the last solution
// spread over more harmonics (SaveSolutionExtendedMH) and sampled in time
// (SaveSolutionMHtoTime).
// Reads:   RunOpt (problem name, -bin), the DofData's harmonics and last solution.
// Writes:  problem name + suffix + ".res", made anew by each operation; it grows as its side
//          file and is put in place when the run ends well, like the run's solution file.
//          SaveSolutionExtendedMH makes the last solution current.
// Errors:  "Unable to open file '%s'" and the writers' errors; warnings "ExtendSolutionMH can
//          only to be used with multi-harmonics", "No solution available for ExtendSolutionMH",
//          "Only last solution will be extended mult-harmonically and saved", and the three
//          of SaveSolutionMHtoTime. No system of this solver reads an extended file back (at
//          most one frequency per system): it is for other programs.
#include "SolutionOperations.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/GrowList.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "common/SafeWrite.h"

#include <string>

// The last solution of D, or null after the warning of the first check that fails.
static Solution *lastHarmonicSolution(DofData *D, const char *NotHarmonic, const char *NoSolution,
                                      const char *OnlyLast)
{
  if(D->NbrHar < 2) {
    Msg_Warning("%s", NotHarmonic);
    return nullptr;
  }
  int n = List_Count(D->Solutions);
  Solution *last = n ? (Solution *)List_ElementPtr(D->Solutions, n - 1) : nullptr;
  if(!last || !last->SolutionExist) {
    Msg_Warning("%s", NoSolution);
    return nullptr;
  }
  if(n > 1) Msg_Warning("%s", OnlyLast);
  return last;
}

// The file Name begun anew with its format header: the name to write to, or null after
// the error.
static const char *newFile(const std::string &Name)
{
  const char *side = Os_SideFileOf(Name.c_str());
  if(!side) side = Os_BeginSideFile(Name.c_str());
  if(!side) {
    Msg_Error("Unable to open file '%s'", Name.c_str());
    return nullptr;
  }
  Dof_WriteResFormatHeader(side, RunOpt.binaryOutput);
  return Msg.errorCount ? nullptr : side;
}

void Operation_SaveSolutionExtendedMH(DofData *D, int NbrAddedHarmonics, const char *Suffix)
{
  Solution *last = lastHarmonicSolution(D, "ExtendSolutionMH can only to be used with multi-harmonics",
                                        "No solution available for ExtendSolutionMH",
                                        "Only last solution will be extended mult-harmonically and saved");
  if(!last) return;
  D->CurrentSolution = last;
  std::string name = std::string(RunOpt.genericName) + (Suffix ? Suffix : "") + ".res";
  const char *file = newFile(name);
  if(!file) return;
  Current.NbrHar = D->NbrHar;
  Dof_SaveSolutionExtendedMH(file, D, RunOpt.binaryOutput, D->NbrHar + 2 * NbrAddedHarmonics);
  if(Msg.errorCount) return;
  Msg_Plain("          > '%s'  (%d to %d frequencies)", name.c_str(), D->NbrHar / 2,
            D->NbrHar / 2 + NbrAddedHarmonics);
}

void Operation_SaveSolutionMHtoTime(DofData *D, GrowList *Times, const char *Suffix)
{
  Solution *last = lastHarmonicSolution(D, "SaveSolutionMHtoTime can only to be used with multi-harmonics",
                                        "No solution available for SaveSolutionMHtoTime",
                                        "Only last mult-harmonic solution will be saved for time X");
  if(!last) return;
  std::string name = std::string(RunOpt.genericName) + (Suffix ? Suffix : "") + ".res";
  const char *file = newFile(name);
  if(!file) return;
  // The writer samples the current solution; the current one stays what it was.
  Solution *current = D->CurrentSolution;
  D->CurrentSolution = last;
  Current.NbrHar = D->NbrHar;
  Dof_SaveSolutionMHtoTime(file, D, RunOpt.binaryOutput, Times);
  D->CurrentSolution = current;
  if(Msg.errorCount) return;
  for(int k = 0; k < List_Count(Times); k++)
    Msg_Plain("      > '%s'  (time = %e)", name.c_str(), *(double *)List_ElementPtr(Times, k));
}

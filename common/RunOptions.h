// common/RunOptions.h: the process-wide settings that the command line fills.
// Written only by the command-line parser and the program entry; read by every later subsystem
// for the whole run; released by Kestrum_FreeCommandLine.
#ifndef KESTRUM_RUNOPTIONS_H
#define KESTRUM_RUNOPTIONS_H

enum { RUN_MAX_POST_OPERATIONS = 10, RUN_MAX_SOLUTION_FILES = 2500 };

struct RunOptions {
  int preProcessing;              // -pre, -solve
  int processing;                 // -cal, -solve, -restart
  int postProcessing;             // -pos
  int restart;                    // -restart
  int extraData;                  // -xdata
  int binaryOutput;               // -bin (1), -ascii (0)
  int splitResults;               // -split
  int meshOutputVersion;          // 1; -v2 gives 2
  double maxInterpolationOrder;   // -order; -1 for no restriction
  char *genericName;              // -name, else the problem file without ".pro"
  char *problemDirectory;         // genericName cut after its last '/' or '\'
  char *resolutionName;           // -pre, -solve, or the choice
  char *postOperationNames[RUN_MAX_POST_OPERATIONS];   // null-terminated, at most 9
  char *meshFileName;             // -msh, else OneLab, else genericName + ".msh"
  char *solutionFileNames[RUN_MAX_SOLUTION_FILES];     // null-terminated, at most 2499
  char *adaptationFileName;       // -adapt
};
extern RunOptions RunOpt;

// Kestrum_FreeCommandLine: frees every string slot of RunOpt (setting it to null), then the
// problem structure.
void Kestrum_FreeCommandLine();

#endif

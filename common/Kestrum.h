// common/Kestrum.h: program entry and command line of the solver.
#ifndef KESTRUM_KESTRUM_H
#define KESTRUM_KESTRUM_H

#include <string>
#include <vector>

// Kestrum_Main: the whole run; returns the error count (0 at a normal end).
int Kestrum_Main(int argc, char **argv);
// Kestrum_ParseCommandLine: fills RunOpt, the passed-on list (entry 0 the problem-file
// argument, then every argument not consumed, null-terminated), the problem file to read and
// the choice flags. Errors: the option messages ("Missing number", ...), which end the run.
void Kestrum_ParseCommandLine(int argc, char **argv, std::vector<char *> &passedOn,
                              std::string &problemFile, int *resolutionChoice,
                              int *postOperationChoice, int *checkRequested);
// Kestrum_PrintUsage: kind 0 usage, 1 version, 2 build information, on standard error;
// ends the process with status 0.
void Kestrum_PrintUsage(int kind, const char *programName) __attribute__((noreturn));

#endif

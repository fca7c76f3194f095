// common/OsServices.h: the platform services of the solver (POSIX).
#ifndef KESTRUM_OSSERVICES_H
#define KESTRUM_OSSERVICES_H

#include <cstdio>

// Os_CpuAndMemory: user-mode CPU seconds of this process and its peak resident set size in
// bytes; a failed query leaves the values as the caller set them.
void Os_CpuAndMemory(double *cpu, long *memory);
// Os_CheckLimits: the resource hook called once at start-up: caps the BLAS worker threads.
void Os_CheckLimits();
// Os_CapBlasThreads: lowers the optimised BLAS's worker threads to OS_MAX_BLAS_THREADS when it
// runs more; returns the number it runs then (0: no such BLAS in the process).
enum { OS_MAX_BLAS_THREADS = 8 };
int Os_CapBlasThreads();
// Os_RunCommand: runs a command (words split at blanks, double quotes group; no shell) and
// waits for it. Returns 0; a command that cannot start or ends badly is a warning.
int Os_RunCommand(const char *command);
// Os_CloseWrittenFile: closes a file written by the solver and checks that everything reached
// it (a full disk shows only at the last flush). Null is ignored.
// On failure: Msg_Error "Unable to write file '%s'"; returns -1, else 0.
int Os_CloseWrittenFile(FILE *file, const char *name);

// Every file the solver reads must be a regular file: a device never ends, a fifo blocks, a
// directory reads as nothing. OS_NOT_REGULAR_FILE is that error's text, for callers that
// report with their own prefix (the problem reader names the file and line).
#define OS_NOT_REGULAR_FILE "'%s' is not a regular file"
// Os_OpenForReading: fopen(name, mode) for reading, only when name is a regular file; never
// blocks on a fifo. Null when it cannot be opened (*notRegular = 0, errno set) or when it is no
// regular file (*notRegular = 1). No message: the caller reports.
FILE *Os_OpenForReading(const char *name, const char *mode, int *notRegular);
// Os_CheckRegularFile: for a file another library opens by name. 0 when name is a regular
// file or does not exist (the library says what it does then);
// else Msg_Error OS_NOT_REGULAR_FILE and -1.
int Os_CheckRegularFile(const char *name);

#endif

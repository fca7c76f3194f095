// common/SafeWrite.h: files written whole are written beside their target and renamed over it
// once complete, so that a failed or interrupted run never leaves a cut file where a good one
// was. The open temporaries are kept in a process-wide registry that an exit or a signal
// handler empties.
#ifndef KESTRUM_SAFEWRITE_H
#define KESTRUM_SAFEWRITE_H

#include <cstdio>

// At most this many files are written whole at one time (a print, the .pre, three entity
// files and the mesh, with room to spare).
enum { OS_MAX_TEMPORARIES = 32 };

// Os_OpenForReplace: opens Name for writing whole. A regular file (or none) is written as
// ".<base>.tmp-<pid>-<n>" in the same folder, with the mode of the file it replaces (a new
// file: 0666 less the umask); a device, pipe or other special file is opened in place.
// In: Mode "w", "wb", "w+" or "w+b".  State: registers the temporary.
// On failure: Msg_Error "Unable to open file '%s'" (Name); returns null, Name untouched.
FILE *Os_OpenForReplace(const char *Name, const char *Mode);
// Os_CommitFile: flushes and closes a file of Os_OpenForReplace with every step checked,
// then renames its temporary over the target. Null is ignored (returns 0).
// On failure: Msg_Error "Unable to write file '%s'"; the temporary is removed, the target
// untouched; returns -1, else 0.
int Os_CommitFile(FILE *file);
// Os_AbandonFile: closes a file of Os_OpenForReplace and removes its temporary; the target
// keeps what it held. Null is ignored.
void Os_AbandonFile(FILE *file);
// Os_IsReplacing: 1 when file is open through Os_OpenForReplace (committed or abandoned
// files are not), else 0.
int Os_IsReplacing(FILE *file);
// Os_IsSymbolicLink: 1 when Name is a symbolic link (not followed), else 0.
int Os_IsSymbolicLink(const char *Name);
// Os_TemporaryName: the temporary that file writes, or "" (a file opened in place, or none).
const char *Os_TemporaryName(FILE *file);

// Os_RemoveTemporaries: unlinks every registered temporary and forgets it. Only unlink()
// and plain stores: safe in a signal handler. The FILE handles are not closed (a later commit
// of one of them fails and reports it). Called by Msg_Exit on every exit.
void Os_RemoveTemporaries();

// Side files. A file written step by step that replaces a complete one (the solution file
// of a new time loop) grows as Target + OS_SIDE_SUFFIX and is renamed over Target only when
// the run ends or stops cleanly: a run killed outright leaves Target whole and its own
// complete steps in the side file.
#define OS_SIDE_SUFFIX ".part"
// Os_BeginSideFile: Target's side file, written by this run from its start (removed by
// Os_DiscardSideFiles). Os_AdoptSideFile: the side file of an earlier run that this run
// extends (kept by Os_DiscardSideFiles). Both return the side name (valid until the commit
// or discard), null when OS_MAX_TEMPORARIES side files are registered; Target itself when it
// is a device or other special file (written in place). Nothing is written.
const char *Os_BeginSideFile(const char *Target);
const char *Os_AdoptSideFile(const char *Target);
// Os_SideFileOf: the registered side name of Target, or null.
const char *Os_SideFileOf(const char *Target);
// Os_CommitSideFiles: renames every registered side file that exists over its target and
// forgets them all. On failure: Msg_Error "Unable to write file '%s'" (the target); returns
// -1 (the side file stays), else 0.
int Os_CommitSideFiles();
// Os_DiscardSideFiles: removes the side files this run began (a failed run) and forgets all;
// the targets are untouched.
void Os_DiscardSideFiles();
// Os_KeepSideFiles: the side files registered so far survive Os_DiscardSideFiles (a run
// stopped by a signal keeps its complete steps for -restart, the targets untouched).
void Os_KeepSideFiles();

#endif

// common/SafeWrite.cpp: files written whole through a temporary beside the target and a rename.
// State:   the registry of files open for replacing: their FILE, target name and temporary
//          (null for a special file written in place). A signal handler may read the
//          temporaries at any moment: a slot's temporary is stored last when it is filled and
//          cleared first when it is emptied, and the handler only unlinks and clears.
// Errors:  "Unable to open file '%s'", "Unable to write file '%s'" (both name the target).
#include "SafeWrite.h"
#include "Message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

struct ReplaceSlot {
  FILE *file;            // null: the slot is free
  char *target;          // the name the file gets once committed
  char *temporary;       // owns the temporary's name (the registry below may drop it)
  bool inPlace;          // a special file, written where it is
};
static ReplaceSlot slots[OS_MAX_TEMPORARIES];
static char *volatile temporaries[OS_MAX_TEMPORARIES];  // read by Os_RemoveTemporaries
static unsigned long temporaryCount = 0;               // makes each temporary name unique

// The longest part of the target's own name kept in a temporary's name: the suffix must fit
// under the file-name limit of the folder.
enum { TEMPORARY_BASE_MAX = 160 };

static int slotOf(FILE *file)
{
  if(!file) return -1;
  for(int i = 0; i < OS_MAX_TEMPORARIES; i++)
    if(slots[i].file == file) return i;
  return -1;
}

static std::string temporaryFor(const char *Name)
{
  const char *slash = strrchr(Name, '/');
  std::string dir = slash ? std::string(Name, slash + 1 - Name) : std::string();
  std::string base = slash ? slash + 1 : Name;
  if(base.size() > TEMPORARY_BASE_MAX) base.resize(TEMPORARY_BASE_MAX);
  return dir + "." + base + ".tmp-" + std::to_string((long)getpid()) + "-" +
         std::to_string(++temporaryCount);
}

// Opens the temporary with O_EXCL (never an existing file) and the target's mode.
static FILE *openTemporary(const std::string &tmp, const char *Mode, const struct stat *target)
{
  bool update = strchr(Mode, '+') != nullptr;
  int fd = open(tmp.c_str(), (update ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if(fd < 0) return nullptr;
  if(target && fchmod(fd, target->st_mode & 07777) != 0) {}  // a foreign owner's mode may stay
  FILE *f = fdopen(fd, update ? "w+" : "w");
  if(!f) {
    close(fd);
    unlink(tmp.c_str());
  }
  return f;
}

FILE *Os_OpenForReplace(const char *Name, const char *Mode)
{
  int k;
  for(k = 0; k < OS_MAX_TEMPORARIES && slots[k].file; k++) {}
  if(k == OS_MAX_TEMPORARIES) {
    Msg_Error("Unable to open file '%s' (too many files open for writing)", Name);
    return nullptr;
  }
  struct stat st;
  bool exists = stat(Name, &st) == 0;
  FILE *f = nullptr;
  char *tmp = nullptr;
  // A symbolic link keeps pointing where it did: its final file is the one replaced.
  char *linked = exists && S_ISREG(st.st_mode) && Os_IsSymbolicLink(Name) ? realpath(Name, nullptr)
                                                                          : nullptr;
  const char *target = linked ? linked : Name;
  if(exists && !S_ISREG(st.st_mode))
    f = fopen(Name, Mode);  // /dev/null, a pipe: nothing to keep, and no rename over it
  else {
    std::string t = temporaryFor(target);
    f = openTemporary(t, Mode, exists ? &st : nullptr);
    if(f) tmp = strdup(t.c_str());
  }
  if(!f) {
    free(linked);
    Msg_Error("Unable to open file '%s'", Name);
    return nullptr;
  }
  slots[k].file = f;
  slots[k].target = strdup(target);
  slots[k].temporary = tmp;
  slots[k].inPlace = tmp == nullptr;
  free(linked);
  temporaries[k] = tmp;
  return f;
}

// Empties slot k; the temporary is forgotten before its memory goes.
static void release(int k)
{
  temporaries[k] = nullptr;
  free(slots[k].temporary);
  slots[k].temporary = nullptr;
  free(slots[k].target);
  slots[k].target = nullptr;
  slots[k].file = nullptr;
}

int Os_CommitFile(FILE *file)
{
  if(!file) return 0;
  int k = slotOf(file);
  if(k < 0) {  // not ours (a caller's mistake): closed with the same checks
    int failed = ferror(file) | fflush(file) | fclose(file);
    if(failed) Msg_Error("Unable to write a file");
    return failed ? -1 : 0;
  }
  const char *tmp = temporaries[k];
  bool inPlace = slots[k].inPlace;
  std::string target = slots[k].target;
  int failed = ferror(file) != 0;
  failed |= fflush(file) != 0;
  failed |= fclose(file) != 0;
  // A signal handler that emptied the registry meanwhile took the temporary with it.
  if(!failed && !inPlace) failed = tmp ? rename(tmp, target.c_str()) != 0 : 1;
  if(failed && temporaries[k]) unlink(temporaries[k]);
  release(k);
  if(failed) {
    Msg_Error("Unable to write file '%s'", target.c_str());
    return -1;
  }
  return 0;
}

void Os_AbandonFile(FILE *file)
{
  int k = slotOf(file);
  if(k < 0) return;
  fclose(file);
  if(temporaries[k]) unlink(temporaries[k]);
  release(k);
}

int Os_IsSymbolicLink(const char *Name)
{
  struct stat st;
  return lstat(Name, &st) == 0 && S_ISLNK(st.st_mode);
}

int Os_IsReplacing(FILE *file) { return slotOf(file) >= 0; }

const char *Os_TemporaryName(FILE *file)
{
  int k = slotOf(file);
  return k >= 0 && temporaries[k] ? temporaries[k] : "";
}

void Os_RemoveTemporaries()
{
  int saved = errno;
  for(int i = 0; i < OS_MAX_TEMPORARIES; i++) {
    char *tmp = temporaries[i];
    if(!tmp) continue;
    temporaries[i] = nullptr;
    unlink(tmp);
  }
  errno = saved;
}

// The side files: a file that grows step by step beside the complete file it will replace.
struct SideFile {
  std::string target, side;
  bool created;  // written by this run from its start: removed when the run fails
};
static SideFile sideFiles[OS_MAX_TEMPORARIES];
static int NbrSideFiles = 0;

static int sideOf(const char *Target)
{
  for(int i = 0; i < NbrSideFiles; i++)
    if(sideFiles[i].target == Target) return i;
  return -1;
}

static const char *addSide(const char *Target, bool Created)
{
  struct stat st;
  if(stat(Target, &st) == 0 && !S_ISREG(st.st_mode)) return Target;  // written in place
  int i = sideOf(Target);
  if(i < 0) {
    if(NbrSideFiles == OS_MAX_TEMPORARIES) return nullptr;
    i = NbrSideFiles++;
    sideFiles[i].target = Target;
    sideFiles[i].side = std::string(Target) + OS_SIDE_SUFFIX;
  }
  sideFiles[i].created = Created;
  return sideFiles[i].side.c_str();
}

const char *Os_BeginSideFile(const char *Target) { return addSide(Target, true); }
const char *Os_AdoptSideFile(const char *Target) { return addSide(Target, false); }

const char *Os_SideFileOf(const char *Target)
{
  int i = sideOf(Target);
  return i < 0 ? nullptr : sideFiles[i].side.c_str();
}

int Os_CommitSideFiles()
{
  int rc = 0;
  int n = NbrSideFiles;
  NbrSideFiles = 0;
  for(int i = 0; i < n; i++) {
    struct stat st;
    if(stat(sideFiles[i].side.c_str(), &st) != 0) continue;  // nothing was written
    const char *target = sideFiles[i].target.c_str();
    char *linked = Os_IsSymbolicLink(target) ? realpath(target, nullptr) : nullptr;
    int failed = rename(sideFiles[i].side.c_str(), linked ? linked : target) != 0;
    free(linked);
    if(failed) {
      Msg_Error("Unable to write file '%s'", sideFiles[i].target.c_str());
      rc = -1;
    }
  }
  return rc;
}

void Os_DiscardSideFiles()
{
  int n = NbrSideFiles;
  NbrSideFiles = 0;
  for(int i = 0; i < n; i++)
    if(sideFiles[i].created) unlink(sideFiles[i].side.c_str());
}

void Os_KeepSideFiles()
{
  for(int i = 0; i < NbrSideFiles; i++) sideFiles[i].created = false;
}

// common/OsServices.cpp: process times, the resource hook (the BLAS thread cap), running
// outside commands, and opening the files the solver reads (regular files only).
// Errors: Os_RunCommand reports a command that cannot start, exits non-zero or is killed by a
//         signal as a warning; the run goes on.
#include "OsServices.h"
#include "Message.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

void Os_CpuAndMemory(double *cpu, long *memory)
{
  struct rusage usage;
  if(getrusage(RUSAGE_SELF, &usage) != 0) return;
  *cpu = usage.ru_utime.tv_sec + 1e-6 * usage.ru_utime.tv_usec;
  *memory = usage.ru_maxrss * 1024L;  // Linux reports kilobytes
}

// The optimised BLAS starts its worker threads when the program loads, as many as its
// environment asks (or one per core); more than OS_MAX_BLAS_THREADS only compete for memory
// bandwidth with each other and with the rest of the machine. Looked up at run time, since the
// BLAS the system provides need not be OpenBLAS.
int Os_CapBlasThreads()
{
  typedef int (*GetThreads)();
  typedef void (*SetThreads)(int);
  GetThreads get = (GetThreads)dlsym(RTLD_DEFAULT, "openblas_get_num_threads");
  SetThreads set = (SetThreads)dlsym(RTLD_DEFAULT, "openblas_set_num_threads");
  if(!get || !set) return 0;
  int n = get();
  if(n > OS_MAX_BLAS_THREADS) {
    set(OS_MAX_BLAS_THREADS);
    n = get();
  }
  return n;
}

void Os_CheckLimits() { Os_CapBlasThreads(); }

FILE *Os_OpenForReading(const char *name, const char *mode, int *notRegular)
{
  *notRegular = 0;
  // Non-blocking, so that opening a fifo with no writer returns at once; fstat then judges
  // the file opened, not a name that may have changed since.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if(fd < 0) return nullptr;
  struct stat st;
  if(fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *notRegular = 1;
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE *f = fdopen(fd, mode);
  if(!f) close(fd);
  return f;
}

int Os_CheckRegularFile(const char *name)
{
  struct stat st;
  if(stat(name, &st) != 0 || S_ISREG(st.st_mode)) return 0;
  Msg_Error(OS_NOT_REGULAR_FILE, name);
  return -1;
}

int Os_CloseWrittenFile(FILE *file, const char *name)
{
  if(!file) return 0;
  int failed = ferror(file);
  failed |= fclose(file);
  if(failed) {
    Msg_Error("Unable to write file '%s'", name);
    return -1;
  }
  return 0;
}

// Splits a command line into words: blanks separate, double quotes group (and are dropped).
static std::vector<std::string> splitWords(const char *command)
{
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for(const char *c = command; *c; c++) {
    if(*c == '"') {
      quoted = !quoted;
      inWord = true;
    }
    else if(!quoted && (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')) {
      if(inWord) words.push_back(word);
      word.clear();
      inWord = false;
    }
    else {
      word += *c;
      inWord = true;
    }
  }
  if(inWord) words.push_back(word);
  return words;
}

int Os_RunCommand(const char *command)
{
  Msg_Info("Calling '%s'", command);
  std::vector<std::string> words = splitWords(command);
  if(words.empty()) {
    Msg_Warning("Empty command: nothing to run");
    return 0;
  }
  std::vector<char *> argv;
  for(std::string &w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  fflush(stdout);
  fflush(stderr);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if(rc != 0) {
    Msg_Warning("Could not start command '%s' (%s)", command, strerror(rc));
    return 0;
  }
  int status = 0;
  while(waitpid(pid, &status, 0) < 0) {
    if(errno != EINTR) {
      Msg_Warning("Lost track of command '%s' (%s)", command, strerror(errno));
      return 0;
    }
  }
  if(WIFEXITED(status) && WEXITSTATUS(status) == 127)
    Msg_Warning("Command '%s' could not be run (exit status 127)", command);
  else if(WIFEXITED(status) && WEXITSTATUS(status) != 0)
    Msg_Warning("Command '%s' exited with status %d", command, WEXITSTATUS(status));
  else if(WIFSIGNALED(status))
    Msg_Warning("Command '%s' was ended by signal %d", command, WTERMSIG(status));
  return 0;
}

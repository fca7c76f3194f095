// common/Signals.cpp: the handler of the stop signals and the safe-point test of the loops.
// State:  the count of stop signals and the one received first (written by the handler
//         only), whether its stop was reported (written by Sig_StopAtSafePoint only).
// Errors: "Stopped by signal %d" at the safe point; at a second signal the handler itself
//         writes "Error   : Stopped at once by signal %d" and ends the process with status 1.
// The handler may interrupt anything, malloc and stdio included: it only counts, stores the
// flag, writes with write(2) and ends with _exit.
#include "Signals.h"
#include "Message.h"
#include "SafeWrite.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

static volatile sig_atomic_t pendingSignal = 0;  // the first stop signal, 0 while none came
// Stop signals taken so far. Two signals may run the handler at once in two threads (the
// numerical libraries start their own): the count, not the flag, decides which is first.
static std::atomic<int> nbrStopSignals(0);
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free counter");
static int stopReported = 0;

static const int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// write(2) of Head, the decimal Number and Tail, in one call so the line stays whole.
static void writeLine(const char *Head, int Number, const char *Tail)
{
  char line[160];
  size_t n = 0;
  for(const char *c = Head; *c && n < 100; c++) line[n++] = *c;
  char digits[12];
  int nbrDigits = 0;
  unsigned v = Number < 0 ? 0u : (unsigned)Number;
  do {
    digits[nbrDigits++] = (char)('0' + v % 10);
    v /= 10;
  } while(v && nbrDigits < 11);
  while(nbrDigits) line[n++] = digits[--nbrDigits];
  for(const char *c = Tail; *c && n < sizeof(line); c++) line[n++] = *c;
  ssize_t written = write(STDERR_FILENO, line, n);
  (void)written;  // nothing to do about a console that is gone
}

static void onStopSignal(int Signal)
{
  if(nbrStopSignals.fetch_add(1) > 0) {
    // Nothing half written is renamed: the earlier results stay, no temporary is left.
    Os_RemoveTemporaries();
    writeLine("Error   : Stopped at once by signal ", Signal, "\n");
    _exit(1);
  }
  int saved = errno;  // the interrupted code may be about to read it
  pendingSignal = Signal;
  writeLine("Info    : Stopping at the next safe point (signal ", Signal,
            "); a second signal stops at once\n");
  errno = saved;
}

void Sig_InstallStopHandlers()
{
  struct sigaction action;
  memset(&action, 0, sizeof(action));
  action.sa_handler = onStopSignal;
  // The other stop signals wait while the handler runs: two that come together are one stop
  // request followed by a stop at once, never two first requests.
  sigemptyset(&action.sa_mask);
  for(int s : StopSignals) sigaddset(&action.sa_mask, s);
  // Interrupted reads and writes resume: the libraries below do not all retry on EINTR.
  action.sa_flags = SA_RESTART;
  for(int s : StopSignals)
    if(sigaction(s, &action, nullptr))
      Msg_Warning("Cannot catch signal %d (%s): it ends the run at once", s, strerror(errno));
}

int Sig_StopRequested() { return pendingSignal; }

int Sig_StopAtSafePoint()
{
  int signal = pendingSignal;
  if(!signal) return 0;
  // A second signal is ending the process in another thread: let it, without a second word.
  while(nbrStopSignals.load() > 1) pause();
  if(!stopReported) {
    stopReported = 1;
    Os_KeepSideFiles();  // the steps done so far stay for -restart; no earlier file is replaced
    Msg_Error("Stopped by signal %d", signal);
  }
  return 1;
}

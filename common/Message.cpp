// common/Message.cpp: the message layer.
// State:   Msg (common/Message.h); the text of the last error for the test exit hook.
// Writes:  standard output (info, warning, plain, raw, debug, progress) and standard error
//          (error, fatal), flushed after every write; or a monitor frame; or a OneLab report.
//          A monitor link found dead counts as no monitor from the message that found it.
// Errors:  Msg_Fatal always ends the process with 1; Msg_Error does so once exitOnError is set.
#include "Message.h"
#include "SafeWrite.h"
#include "MessagePassing.h"
#include "OnelabExchange.h"
#include "OsServices.h"
#include "SocketLink.h"

#include <gsl/gsl_errno.h>
#include <sys/stat.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

MsgState Msg = {
  3,        // verbosity
  10,       // progressStep
  0,        // progressThreshold
  0,        // errorCount
  0,        // rank
  1,        // processCount
  1,        // worldCommunicator
  0,        // exitOnError
  nullptr,  // socketClient
  nullptr,  // onelabClient
};

enum { FRAME_INFO = 10, FRAME_WARNING = 11, FRAME_ERROR = 12, FRAME_PROGRESS = 13 };
enum { MSG_TEXT_SIZE = 1024 };

// The text of one message: formatted in a local array, or on the heap when longer, so that
// names and printed texts of any length go out whole while a short text (a progress line in
// an element loop) allocates nothing. Without memory, the text cut to the array.
struct MsgText {
  char local[MSG_TEXT_SIZE];
  char *heap = nullptr;
  const char *text = local;
  MsgText() = default;
  MsgText(const MsgText &) = delete;
  MsgText &operator=(const MsgText &) = delete;
  ~MsgText() { free(heap); }
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the callers' own printf formats
static void formatText(MsgText &m, const char *format, va_list args)
{
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(m.local, sizeof(m.local), format, args);
  if(n >= (int)sizeof(m.local)) {
    m.heap = (char *)malloc((size_t)n + 1);
    if(m.heap) {
      vsnprintf(m.heap, (size_t)n + 1, format, again);
      m.text = m.heap;
    }
  }
  va_end(again);
}
#pragma GCC diagnostic pop

static void formatText(MsgText &m, const char *format, ...) __attribute__((format(printf, 2, 3)));
static void formatText(MsgText &m, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  formatText(m, format, args);
  va_end(args);
}

// Formats the caller's variable arguments into the MsgText m.
#define MSG_FORMAT(m, format)      \
  do {                             \
    va_list args;                  \
    va_start(args, format);        \
    formatText(m, format, args);   \
    va_end(args);                  \
  } while(0)

static Msg_ExitHookFunction exitHook = nullptr;
static char noErrorText[] = "";
static char *lastErrorText = noErrorText;  // the last error's text: a heap copy once set
static int shutdownDone = 0;

const char *const Kw_ColourTerminals[] = {
  "Eterm", "ansi", "color-xterm", "con132x25", "con132x30", "con132x43", "con132x60",
  "con80x25", "con80x28", "con80x30", "con80x43", "con80x50", "con80x60", "cons25",
  "console", "cygwin", "dtterm", "eterm-color", "gnome", "gnome-256color", "konsole",
  "konsole-256color", "kterm", "linux", "msys", "linux-c", "mach-color", "mlterm", "putty",
  "rxvt", "rxvt-256color", "rxvt-cygwin", "rxvt-cygwin-native", "rxvt-unicode",
  "rxvt-unicode-256color", "screen", "screen-256color", "screen-256color-bce", "screen-bce",
  "screen-w", "screen.linux", "vt100", "xterm", "xterm-16color", "xterm-256color",
  "xterm-88color", "xterm-color", "xterm-debian", nullptr,
};

static const char COLOUR_RESET[] = "\33[0m";
static const char COLOUR_WARNING[] = "\33[35m";
static const char COLOUR_ERROR[] = "\33[1m\33[31m";
static const char COLOUR_PLAIN[] = "\33[34m";

int Msg_StreamIsFile(int fd)
{
  struct stat st;
  if(fstat(fd, &st) != 0) return 0;
  return S_ISREG(st.st_mode) ? 1 : 0;
}

int Msg_TerminalHasColours()
{
  const char *emacs = getenv("EMACS");
  if(emacs && emacs[0] == 't') return 0;
  const char *term = getenv("TERM");
  if(!term) return 0;
  for(int i = 0; Kw_ColourTerminals[i]; i++)
    if(!strcmp(term, Kw_ColourTerminals[i])) return 1;
  return 0;
}

// The escape to write before a coloured console text, "" when the stream takes none.
static const char *colourOf(FILE *stream, const char *colour)
{
  if(Msg_StreamIsFile(fileno(stream)) || !Msg_TerminalHasColours()) return "";
  return colour;
}

static int droppedByProcessGate() { return Msg.rank != 0 && Msg.worldCommunicator; }

// Sends Text as one frame when the monitor link is usable; 1 when it went out. A dead link
// counts as no monitor, so what follows (an error above all) is still shown somewhere; the
// message whose send found the link dead goes on as well, since the monitor may have lost it.
static int sendToMonitor(int frameType, const char *text)
{
  if(!Msg_MonitorLive()) return 0;
  Msg.socketClient->sendFrame(frameType, (int)strlen(text), text);
  return !Msg.socketClient->isDead();
}

// Sends the text to a connected monitor or remote OneLab client; 1 when one took it.
static int sendToFrontEnd(int frameType, const char *text)
{
  if(sendToMonitor(frameType, text)) return 1;
  if(Msg.onelabClient && Msg_OnelabIsRemote()) {
    Msg_OnelabReport(frameType == FRAME_ERROR ? 2 : frameType == FRAME_WARNING ? 1 : 0, text);
    return 1;
  }
  return 0;
}

static void reportError(const char *level, const char *text)
{
  Msg.errorCount++;
  size_t n = strlen(text) + 1;
  char *copy = (char *)malloc(n);
  if(copy) {
    memcpy(copy, text, n);
    if(lastErrorText != noErrorText) free(lastErrorText);
    lastErrorText = copy;
  }
  if(sendToFrontEnd(FRAME_ERROR, text)) return;
  const char *colour = colourOf(stderr, COLOUR_ERROR);
  const char *reset = colour[0] ? COLOUR_RESET : "";
  if(Msg.processCount > 1)
    fprintf(stderr, "%s%s : [On processor %d] %s%s\n", colour, level, Msg.rank, text, reset);
  else
    fprintf(stderr, "%s%s : %s%s\n", colour, level, text, reset);
  fflush(stderr);
}

void Msg_Fatal(const char *format, ...)
{
  MsgText text;
  MSG_FORMAT(text, format);
  reportError("Fatal  ", text.text);
  Msg_Exit(1);
}

void Msg_Error(const char *format, ...)
{
  MsgText text;
  MSG_FORMAT(text, format);
  reportError("Error  ", text.text);
  if(Msg.exitOnError) Msg_Exit(1);
}

void Msg_Warning(const char *format, ...)
{
  if(Msg.verbosity < 1 || droppedByProcessGate()) return;
  MsgText text;
  MSG_FORMAT(text, format);
  if(sendToFrontEnd(FRAME_WARNING, text.text)) return;
  const char *colour = colourOf(stdout, COLOUR_WARNING);
  const char *reset = colour[0] ? COLOUR_RESET : "";
  if(!Msg.worldCommunicator)
    fprintf(stdout, "%sWarning : %s%s (on CPU %d)\n", colour, text.text, reset, Msg.rank);
  else
    fprintf(stdout, "%sWarning : %s%s\n", colour, text.text, reset);
  fflush(stdout);
}

static void infoText(int level, const char *text)
{
  if(Msg.verbosity < level || droppedByProcessGate()) return;
  if(sendToFrontEnd(FRAME_INFO, text)) return;
  if(!Msg.worldCommunicator)
    fprintf(stdout, "Info    : %s (only on CPU %d)\n", text, Msg.rank);
  else
    fprintf(stdout, "Info    : %s\n", text);
  fflush(stdout);
}

void Msg_InfoLevel(int level, const char *format, ...)
{
  if(Msg.verbosity < level || droppedByProcessGate()) return;
  MsgText text;
  MSG_FORMAT(text, format);
  infoText(level, text.text);
}

void Msg_Info(const char *format, ...)
{
  if(Msg.verbosity < 2 || droppedByProcessGate()) return;
  MsgText text;
  MSG_FORMAT(text, format);
  infoText(2, text.text);
}

static void plainText(int level, const char *text)
{
  if(Msg.verbosity < level || droppedByProcessGate()) return;
  if(sendToFrontEnd(FRAME_INFO, text)) return;
  const char *colour = level == 1 ? colourOf(stdout, COLOUR_PLAIN) : "";
  const char *reset = colour[0] ? COLOUR_RESET : "";
  if(!Msg.worldCommunicator)
    fprintf(stdout, "%s%s%s (only on CPU %d)\n", colour, text, reset, Msg.rank);
  else
    fprintf(stdout, "%s%s%s\n", colour, text, reset);
  fflush(stdout);
}

void Msg_PlainLevel(int level, const char *format, ...)
{
  if(Msg.verbosity < level || droppedByProcessGate()) return;
  MsgText text;
  MSG_FORMAT(text, format);
  plainText(level, text.text);
}

void Msg_Plain(const char *format, ...)
{
  if(Msg.verbosity < 1 || droppedByProcessGate()) return;
  MsgText text;
  MSG_FORMAT(text, format);
  plainText(1, text.text);
}

void Msg_Raw(const char *format, ...)
{
  if(droppedByProcessGate()) return;
  MsgText text;
  MSG_FORMAT(text, format);
  if(sendToFrontEnd(FRAME_INFO, text.text)) return;
  fputs(text.text, stdout);
  fflush(stdout);
}

void Msg_Debug(const char *format, ...)
{
  if(Msg.verbosity < 99) return;
  MsgText text;
  MSG_FORMAT(text, format);
  if(sendToFrontEnd(FRAME_INFO, text.text)) return;
  if(Msg.processCount > 1)
    fprintf(stdout, "Debug   : [On processor %d] %s\n", Msg.rank, text.text);
  else
    fprintf(stdout, "Debug   : %s\n", text.text);
  fflush(stdout);
}

void Msg_Cpu(const char *format, ...)
{
  if(Msg.verbosity < 2 || droppedByProcessGate()) return;
  MsgText text;
  MSG_FORMAT(text, format);
  double cpu = 0.;
  long memory = 0;
  Os_CpuAndMemory(&cpu, &memory);
  MsgText line;
  const char *space = text.text[0] ? " " : "";
  if(memory)
    formatText(line, "%s%s(CPU = %gs, Mem = %ldMb)", text.text, space, cpu, memory / 1048576L);
  else
    formatText(line, "%s%s(CPU = %gs)", text.text, space, cpu);
  infoText(2, line.text);
}

void Msg_ResetProgressMeter() { Msg.progressThreshold = 0; }

void Msg_Progress(int current, int total, const char *format, ...)
{
  if(Msg.verbosity < 2 || droppedByProcessGate()) return;
  MsgText text;
  if(total <= 0) {
    MSG_FORMAT(text, format);
    if(!Msg_MonitorLive() && Msg.onelabClient && Msg_OnelabIsRemote())
      Msg_OnelabProgress(current, total, text.text);
    return;
  }
  double percent = current * 100. / total;
  if(!(percent >= Msg.progressThreshold || current >= total)) return;
  MSG_FORMAT(text, format);
  MsgText line;
  formatText(line, "%3d%%    : %s", Msg.progressThreshold, text.text);
  if(!sendToMonitor(FRAME_PROGRESS, line.text)) {
    if(Msg.onelabClient && Msg_OnelabIsRemote())
      Msg_OnelabProgress(current >= total ? 0 : current, total, text.text);
    else if(!Msg_StreamIsFile(fileno(stdout))) {
      fprintf(stdout, "%s                                          \r", current < total ? line.text : "");
      fflush(stdout);
    }
  }
  int step = Msg.progressStep < 1 ? 1 : Msg.progressStep;
  while(percent > Msg.progressThreshold) Msg.progressThreshold += step;
}

void Msg_ReportErrorCount(const char *label)
{
  if(Msg.errorCount && Msg.rank == 0 && Msg.verbosity >= 1)
    Msg_Error("%s encountered %d error%s - check the log for details", label, Msg.errorCount,
              Msg.errorCount >= 2 ? "s" : "");
}

void Msg_GslErrorHook(const char *reason, const char *file, int line, int gslErrno)
{
  Msg_Error("GSL: %s (%s, line %d)", reason, file, line);
}

void Msg_Init(int *argc, char ***argv)
{
  Msg.errorCount = 0;
  Mpi_Init(argc, argv);
  Mpi_RankAndSize(&Msg.rank, &Msg.processCount);
  gsl_set_error_handler(&Msg_GslErrorHook);
}

void Msg_Shutdown()
{
  // Once only: a fatal error raised while shutting down must not finalise twice.
  if(shutdownDone) return;
  shutdownDone = 1;
  Mpi_Finalize();
  Msg_CloseSocketClient();
  Msg_DeclareOnelabCommands();
}

void Msg_Exit(int status)
{
  // No half-written file survives the exit: temporaries go, a failed run's side files too.
  Os_RemoveTemporaries();
  if(status) Os_DiscardSideFiles();
  if(exitHook) exitHook(status, lastErrorText);
  Msg_Shutdown();
  fflush(stdout);
  fflush(stderr);
  exit(status);
}

void Msg_SyncCommunicator()
{
  if(Msg.worldCommunicator) Mpi_Barrier();
}

void Msg_SetExitHook(Msg_ExitHookFunction hook) { exitHook = hook; }

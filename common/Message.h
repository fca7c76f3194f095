// common/Message.h: the one report channel of the solver.
// Every subsystem reports through these functions; each message is gated by verbosity and
// process rank, counted (errors), formatted once and sent to one destination: the monitor
// socket when connected, else a remote OneLab client, else the console.
#ifndef KESTRUM_MESSAGE_H
#define KESTRUM_MESSAGE_H

class MonitorSocketClient;
namespace onelab { class client; }

// Process-wide message state. Written by Msg_Init, the command line (-v, -p) and the
// communicator operations; read by every subsystem for the whole run.
struct MsgState {
  int verbosity;              // 3 at start; -v sets it
  int progressStep;           // percentage step of progress lines, at least 1
  int progressThreshold;      // next percentage at which a progress line is due
  int errorCount;             // errors and fatal errors so far
  int rank;                   // this process in the message-passing layer
  int processCount;           // number of processes
  int worldCommunicator;      // 1: only rank 0 writes gated messages; 0: every rank, tagged
  int exitOnError;            // set by the program entry right after Msg_Init
  MonitorSocketClient *socketClient;  // monitor link, null when absent
  onelab::client *onelabClient;       // OneLab client, null when absent
};
extern MsgState Msg;

#define MSG_PRINTF(f, a) __attribute__((format(printf, f, a)))

void Msg_Fatal(const char *format, ...) MSG_PRINTF(1, 2) __attribute__((noreturn));
void Msg_Error(const char *format, ...) MSG_PRINTF(1, 2);
void Msg_Warning(const char *format, ...) MSG_PRINTF(1, 2);
void Msg_InfoLevel(int level, const char *format, ...) MSG_PRINTF(2, 3);
void Msg_Info(const char *format, ...) MSG_PRINTF(1, 2);
void Msg_PlainLevel(int level, const char *format, ...) MSG_PRINTF(2, 3);
void Msg_Plain(const char *format, ...) MSG_PRINTF(1, 2);
void Msg_Raw(const char *format, ...) MSG_PRINTF(1, 2);
void Msg_Debug(const char *format, ...) MSG_PRINTF(1, 2);
void Msg_Cpu(const char *format, ...) MSG_PRINTF(1, 2);
void Msg_Progress(int current, int total, const char *format, ...) MSG_PRINTF(3, 4);
void Msg_ResetProgressMeter();
void Msg_ReportErrorCount(const char *label);

// Lifecycle: Msg_Init starts the message-passing layer and installs the numerical
// library's error hook; Msg_Shutdown runs once (a second call does nothing);
// Msg_Exit shuts down and ends the process with the status.
void Msg_Init(int *argc, char ***argv);
void Msg_Shutdown();
void Msg_Exit(int status) __attribute__((noreturn));
void Msg_SyncCommunicator();
void Msg_GslErrorHook(const char *reason, const char *file, int line, int gslErrno);

// Colour decision of console writes (exposed for tests).
int Msg_StreamIsFile(int fd);
int Msg_TerminalHasColours();
extern const char *const Kw_ColourTerminals[];

// Test support: when a hook is installed, Msg_Exit calls it (with the status and the text
// of the last error or fatal message) instead of shutting down; a hook that returns lets
// Msg_Exit end the process as usual. Only the unit-test main installs one.
typedef void (*Msg_ExitHookFunction)(int status, const char *lastText);
void Msg_SetExitHook(Msg_ExitHookFunction hook);

#endif

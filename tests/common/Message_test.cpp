// tests/common/Message_test.cpp: the message layer, the allocation layer, outside commands and
// the mesher message bridge.
// 1.* gates, prefixes and streams by verbosity; 2.* colours and progress on a pipe;
// 3.* errors, exit-on-error and counts; 4.* allocation; 5.* outside commands; 6.* mesher bridge.
#include "TestMain.h"
#include "common/CaptureSupport.h"
#include "common/GmshBridge.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OsServices.h"

#include <gmsh.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_min.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Saves and restores the message state that a test changes.
struct MsgScope {
  // A copy of the whole state, not of single fields, so a test may change verbosity, rank,
  // communicator or error count freely. The destructor puts it back even when an ASSERT returns
  // early or a MsgExit unwinds the test.
  MsgState saved;
  MsgScope() : saved(Msg) {}
  ~MsgScope() { Msg = saved; }
};


// Sets one environment variable for the life of the object; a null value removes it instead.
// Whether it existed before is kept apart from its text, so a variable that was set but empty
// comes back empty rather than unset.
struct EnvScope {
  std::string name, old;
  bool had;
  EnvScope(const char *n, const char *value) : name(n)
  {
    const char *o = getenv(n);
    had = o != nullptr;
    // The text is copied because the pointer from getenv may no longer be valid once setenv or
    // unsetenv changes the variable.
    if(had) old = o;
    if(value)
      setenv(n, value, 1);
    else
      unsetenv(n);
  }
  ~EnvScope()
  {
    if(had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

// Sends one message of each kind that goes to standard output, in a fixed order and with
// one-letter texts, so the output shows which kinds passed. Errors are left out: they go to the
// other stream.
static void emitAll()
{
  Msg_Warning("w");
  Msg_Info("i");
  Msg_Plain("p");
  Msg_Raw("r\n");
  Msg_Debug("d");
  Msg_Cpu("c");
}

TEST(Message, VerbosityGatesEachLevel)
{
  // The expected text is only the start of the output. Raw text passes even at 0, warnings and
  // plain text from 1, information and CPU lines from 2, and debug text appears in the row for 99.
  struct Case { int verbosity; const char *out; };
  static const Case cases[] = {
    {0, "r\n"},
    {1, "Warning : w\np\nr\n"},
    {2, "Warning : w\nInfo    : i\np\nr\nInfo    : c (CPU = "},
    {99, "Warning : w\nInfo    : i\np\nr\nDebug   : d\nInfo    : c (CPU = "},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.verbosity);
    MsgScope scope;
    Msg.verbosity = c.verbosity;
    testing::internal::CaptureStdout();
    emitAll();
    std::string out = testing::internal::GetCapturedStdout();
    // The output is cut to the expected length because the CPU line ends in figures that differ
    // from run to run.
    EXPECT_EQ(out.substr(0, strlen(c.out)), c.out);
  }
}

TEST(Message, ErrorsGoToStandardErrorAtAnyVerbosity)
{
  MsgScope scope;
  Msg.verbosity = 0;
  // With exit-on-error set, Msg_Error would throw MsgExit here and the captures would never be
  // read.
  Msg.exitOnError = 0;
  int before = Msg.errorCount;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Msg_Error("bad %d", 7);
  std::string err = testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  // The level word is padded to eight columns before the colon, so "Error" gets three blanks where
  // "Info" gets four.
  EXPECT_EQ(err, "Error   : bad 7\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(Msg.errorCount, before + 1);
}

// The formatted text must not be used as a format a second time. If it were, the "%d" and "%s"
// inside these texts would ask for arguments that nobody passed.
TEST(Message, PercentInTextIsPrintedLiterally)
{
  MsgScope scope;
  testing::internal::CaptureStdout();
  Msg_Info("%s", "100% of %d");
  Msg_Plain("%s", "50%s");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Info    : 100% of %d\n50%s\n");
}

TEST(Message, LongTextsArePrintedWhole)
{
  MsgScope scope;
  // Around the size of the local array and well past it, through every kind of message.
  for(size_t n : {1022u, 1023u, 1024u, 3000u, 100000u}) {
    SCOPED_TRACE(n);
    std::string longText(n, 'x');
    testing::internal::CaptureStdout();
    Msg_Info("%s", longText.c_str());
    Msg_Plain("%s", longText.c_str());
    Msg_Warning("%s", longText.c_str());
    Msg_Raw("%s|", longText.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    // EXPECT_TRUE on a comparison, not EXPECT_EQ, keeps a failure from printing both texts, which
    // hold several copies of up to 100000 characters.
    EXPECT_TRUE(out == "Info    : " + longText + "\n" + longText + "\nWarning : " + longText + "\n" +
                       longText + "|");
    testing::internal::CaptureStderr();
    Msg_Error("%s", longText.c_str());
    EXPECT_TRUE(testing::internal::GetCapturedStderr() == "Error   : " + longText + "\n");
    // Msg_Error has just counted one error; the count goes back to 0 so that it does not grow with
    // the sizes tried.
    Msg.errorCount = 0;
  }
}

TEST(Message, CpuFiguresFollowATextOfAnyLength)
{
  MsgScope scope;
  testing::internal::CaptureStdout();
  Msg_Cpu("%s", "");
  Msg_Cpu("%s", std::string(1100, 'y').c_str());
  std::string out = testing::internal::GetCapturedStdout();
  // An empty text gets no leading blank; the peak resident size is never 0 on Linux.
  EXPECT_EQ(out.find("Info    : (CPU = "), 0u);
  // The figures themselves vary, so only the words around them are looked for.
  EXPECT_NE(out.find("s, Mem = "), std::string::npos);
  EXPECT_NE(out.find("Mb)\n"), std::string::npos);
  size_t second = out.find('\n') + 1;
  std::string line = out.substr(second);
  // The prefix "Info    : " takes 10 characters, and the 1100 letters with one blank after them
  // take 1101. The figures must therefore start at offset 1111, which the next check looks at.
  EXPECT_EQ(line.compare(0, 10 + 1101, "Info    : " + std::string(1100, 'y') + " "), 0) << line;
  EXPECT_EQ(line.compare(10 + 1101, 7, "(CPU = "), 0) << line;
}

TEST(Message, SelfCommunicatorTagsTheProcess)
{
  MsgScope scope;
  // A value of 0 stands for the communicator of this process alone. The text then gets a suffix
  // naming the rank, and a warning's suffix lacks the word "only".
  Msg.worldCommunicator = 0;
  testing::internal::CaptureStdout();
  Msg_Info("i");
  Msg_Warning("w");
  Msg_Plain("p");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Info    : i (only on CPU 0)\nWarning : w (on CPU 0)\np (only on CPU 0)\n");
}

TEST(Message, OtherRanksAreSilentOnTheWorldCommunicator)
{
  MsgScope scope;
  // Rank 1 of 2 with the world communicator left in place: only rank 0 speaks for the group. Even
  // raw text, which passes at verbosity 0, is held back.
  Msg.rank = 1;
  Msg.processCount = 2;
  testing::internal::CaptureStdout();
  emitAll();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// TERM must name a colour terminal and EMACS must not be "t". The value "nil" counts as not
// running under Emacs, so being set is not enough to turn colours off.
TEST(Message, ColoursOnlyOnAColourTerminalAndNotUnderEmacs)
{
  struct Case { const char *term, *emacs; bool colours; };
  static const Case cases[] = {
    {"xterm", nullptr, true},  {"screen-256color", nullptr, true}, {"dumb", nullptr, false},
    {nullptr, nullptr, false}, {"xterm", "t", false},              {"xterm", "nil", true},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + " " + (c.emacs ? c.emacs : ""));
    MsgScope scope;
    // Both variables are set or removed in every case, so the environment the tests are started
    // from cannot decide the outcome.
    EnvScope term("TERM", c.term), emacs("EMACS", c.emacs);
    Msg.exitOnError = 0;
    // Pipes on descriptors 1 and 2 are used because the capture of the test library redirects into
    // a file, and the message layer treats files differently from pipes.
    PipeCapture out(1), err(2);
    Msg_Warning("w");
    Msg_Plain("p");
    Msg_PlainLevel(2, "q");
    Msg_Error("e");
    // Both streams are given back before the first check, so a failure report is not swallowed by
    // the pipe.
    std::string o = out.finish(), e = err.finish();
    if(c.colours) {
      // Code 35 is magenta for the warning and 34 is blue for plain text; errors are bold (1) and
      // red (31). The reset comes before the newline. Text sent through Msg_PlainLevel has no
      // colour even when colours are on.
      EXPECT_EQ(o, "\33[35mWarning : w\33[0m\n\33[34mp\33[0m\nq\n");
      EXPECT_EQ(e, "\33[1m\33[31mError   : e\33[0m\n");
    }
    else {
      EXPECT_EQ(o, "Warning : w\np\nq\n");
      EXPECT_EQ(e, "Error   : e\n");
    }
  }
}

// Only a regular file counts as a file. A pipe does not, and neither does the invalid descriptor
// -1, for which the answer is 0 and not an error.
TEST(Message, StreamIsFileTellsFilesFromPipes)
{
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  FILE *f = tmpfile();
  EXPECT_EQ(Msg_StreamIsFile(p[0]), 0);
  EXPECT_EQ(Msg_StreamIsFile(fileno(f)), 1);
  EXPECT_EQ(Msg_StreamIsFile(-1), 0);
  close(p[0]);
  close(p[1]);
  fclose(f);
}

TEST(Message, ProgressShowsTheThresholdEveryStep)
{
  MsgScope scope;
  // Without TERM no colour codes are mixed into the text that is compared below.
  EnvScope term("TERM", nullptr);
  Msg.progressStep = 10;
  // The meter remembers how far it got between calls, so it has to be started anew before a loop.
  Msg_ResetProgressMeter();
  PipeCapture out(1);
  for(int i = 0; i <= 100; i++) Msg_Progress(i, 100, "Loop %d", i);
  std::string o = out.finish();
  std::string expected;
  const std::string blanks(42, ' ');
  // Ten thresholds give two lines apiece. At 0 the meter prints "0%" for steps 0 and 1, then
  // nothing until step 10, where "10%" is printed for steps 10 and 11. The number shown is the
  // threshold, so step 11 still reads 10%.
  for(int t = 0; t < 100; t += 10) {
    int first = t == 0 ? 0 : t;
    // The number is set to three columns, hence two blanks before 0 and one before 10 to 90. The
    // trailing blanks wipe what a longer line left behind, and the carriage return lets the next
    // line overwrite this one.
    expected += (t < 10 ? "  " : " ") + std::to_string(t) + "%    : Loop " + std::to_string(first) + blanks + "\r";
    expected += (t < 10 ? "  " : " ") + std::to_string(t) + "%    : Loop " + std::to_string(first + 1) + blanks + "\r";
  }
  expected += blanks + "\r";  // current = total blanks the line
  EXPECT_EQ(o, expected);
}

TEST(Message, ProgressIsNotWrittenToAFileOrBelowVerbosity2)
{
  MsgScope scope;
  Msg_ResetProgressMeter();
  // This capture writes to a file, which alone is enough to silence the meter at the usual
  // verbosity.
  testing::internal::CaptureStdout();
  Msg_Progress(0, 10, "x");
  Msg_Progress(10, 10, "x");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  Msg.verbosity = 1;
  Msg_ResetProgressMeter();
  // A pipe passes the file test, so here only the verbosity of 1 can be what keeps the meter
  // silent.
  PipeCapture out(1);
  Msg_Progress(0, 10, "x");
  EXPECT_EQ(out.finish(), "");
}

TEST(Message, ExitOnErrorEndsWithStatusOne)
{
  MsgScope scope;
  // The exit hook of the test program throws MsgExit where the real program would end. This makes
  // it possible to look at the status and the text within the same process.
  Test_ExitOnError on;
  testing::internal::CaptureStderr();
  try {
    Msg_Error("stop here");
    ADD_FAILURE() << "Msg_Error returned with exit-on-error set";
  }
  catch(const MsgExit &e) {
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.text, "stop here");
  }
  // The line is on standard error although the call never returned, so it is written before the
  // exit hook runs.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error   : stop here\n");
}

TEST(Message, FatalAlwaysEnds)
{
  MsgScope scope;
  // Exit-on-error is off to show that it governs Msg_Error only; a fatal message ends the run
  // regardless.
  Msg.exitOnError = 0;
  testing::internal::CaptureStderr();
  EXPECT_THROW(Msg_Fatal("gone"), MsgExit);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal   : gone\n");
}

TEST(Message, FatalExitsTheProcessWithStatusOne)
{
  // The statement runs in a child process, so removing the exit hook there leaves the hook of the
  // other tests alone. Without a hook the process really exits, and its status and standard error
  // can be examined.
  EXPECT_EXIT(
    {
      Msg_SetExitHook(nullptr);
      Msg_Fatal("really gone");
    },
    testing::ExitedWithCode(1), "Fatal   : really gone");
}

TEST(Message, ErrorCountReportNamesTheCount)
{
  // A count of 0 prints nothing at all; 1 takes the singular and 3 the plural.
  struct Case { int errors; const char *text; };
  static const Case cases[] = {
    {0, ""},
    {1, "Error   : Run encountered 1 error - check the log for details\n"},
    {3, "Error   : Run encountered 3 errors - check the log for details\n"},
  };
  for(const Case &c : cases) {
    MsgScope scope;
    Msg.exitOnError = 0;
    Msg.errorCount = c.errors;
    testing::internal::CaptureStderr();
    Msg_ReportErrorCount("Run");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
  }
}

TEST(Message, GslErrorsArriveThroughTheHook)
{
  MsgScope scope;
  Msg.exitOnError = 0;
  // The handler is global to the library and its default one aborts the program, so the old
  // handler is kept and put back after the call.
  gsl_error_handler_t *old = gsl_set_error_handler(&Msg_GslErrorHook);
  double (*f)(double, void *) = [](double x, void *) { return std::cos(x); };
  gsl_function F{f, nullptr};
  gsl_min_fminimizer *s = gsl_min_fminimizer_alloc(gsl_min_fminimizer_brent);
  int before = Msg.errorCount;
  testing::internal::CaptureStderr();
  // The arguments after the function are the guess 2, the lower bound 3 and the upper bound 1. The
  // library calls the handler first and then returns GSL_EINVAL, since the handler comes back
  // instead of aborting.
  int rc = gsl_min_fminimizer_set(s, &F, 2.0, 3.0, 1.0);  // lower bound above the upper
  std::string err = testing::internal::GetCapturedStderr();
  gsl_min_fminimizer_free(s);
  gsl_set_error_handler(old);
  EXPECT_EQ(rc, GSL_EINVAL);
  EXPECT_EQ(Msg.errorCount, before + 1);
  EXPECT_EQ(err.find("Error   : GSL: "), 0u);
  EXPECT_NE(err.find(", line "), std::string::npos);
}

// --- allocation ---------------------------------------------------------------------------

TEST(Malloc, ZeroSizesGiveNull)
{
  EXPECT_EQ(Malloc(0), nullptr);
  EXPECT_EQ(Calloc(5, 0), nullptr);
  char *p = (char *)Malloc(16);
  p[0] = 'k';
  // Asking for size 0 returns null but does not free. The caller still owns the old block, so
  // assigning the result to the same pointer would lose it.
  EXPECT_EQ(Realloc(p, 0), nullptr);
  EXPECT_EQ(p[0], 'k');  // the block stays allocated and untouched
  Free(p);
  Free(nullptr);
  // The result is not compared with anything because the C library may give null or a unique
  // pointer for an empty request; both can be freed.
  void *q = Calloc(0, 8);  // a count of 0 goes to the allocator
  Free(q);
  int *z = (int *)Calloc(4, sizeof(int));
  EXPECT_EQ(z[0] | z[1] | z[2] | z[3], 0);
  Free(z);
}

TEST(Malloc, ExhaustionIsFatal)
{
  // The sizes can't be satisfied on any machine. Two of the cases fail on the product alone: a
  // quarter of SIZE_MAX times 16, and half of it times 3, both exceed what size_t can hold.
  struct Case { const char *name; void (*call)(); };
  static const Case cases[] = {
    {"malloc", [] { Malloc(SIZE_MAX / 2); }},
    {"calloc overflow", [] { Calloc(SIZE_MAX / 4, 16); }},
    {"realloc", [] { Realloc(nullptr, SIZE_MAX / 2); }},
    {"array size", [] { Malloc_ArraySize(SIZE_MAX / 2, 3); }},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    try {
      c.call();
      ADD_FAILURE() << "no fatal error";
    }
    catch(const MsgExit &e) {
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(e.text, "Out of memory (buy some more RAM!)");
    }
    // The sanitizer build may add its own warning line before ours.
    std::string err = testing::internal::GetCapturedStderr();
    const std::string fatal = "Fatal   : Out of memory (buy some more RAM!)\n";
    // This stops the test before the subtraction below can wrap around on a text shorter than the
    // fatal line.
    ASSERT_GE(err.size(), fatal.size());
    EXPECT_EQ(err.substr(err.size() - fatal.size()), fatal);
  }
}

// --- outside commands -----------------------------------------------------------------------

static std::string runCommand(const char *command)
{
  // Runs a command and returns what it and the message layer wrote to standard output. The result
  // is 0 even for commands that fail, since failures are reported as warnings only.
  MsgScope scope;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Os_RunCommand(command), 0);
  return testing::internal::GetCapturedStdout();
}

TEST(OsServices, RunCommandReportsFailuresAsWarnings)
{
  // A null warning means that nothing follows the "Calling" line. The text for a program that
  // can't be started stops at the bracket, because the system's own wording comes next. In the
  // kill case the inner sh expands "$$" to its own process number and so ends itself.
  struct Case { const char *command, *warning; };
  static const Case cases[] = {
    {"true", nullptr},
    {"false", "Warning : Command 'false' exited with status 1\n"},
    {"sh -c \"exit 3\"", "Warning : Command 'sh -c \"exit 3\"' exited with status 3\n"},
    {"sh -c \"kill -9 $$\"", "Warning : Command 'sh -c \"kill -9 $$\"' was ended by signal 9\n"},
    {"/nonexistent/program x", "Warning : Could not start command '/nonexistent/program x' ("},
    {"   ", "Warning : Empty command: nothing to run\n"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.command);
    std::string out = runCommand(c.command);
    std::string calling = std::string("Info    : Calling '") + c.command + "'\n";
    EXPECT_EQ(out.substr(0, calling.size()), calling);
    std::string rest = out.substr(calling.size());
    if(c.warning)
      EXPECT_EQ(rest.substr(0, strlen(c.warning)), c.warning);
    else
      EXPECT_EQ(rest, "");
  }
}

TEST(OsServices, RunCommandUsesNoShellAndWaits)
{
  std::string marker = testing::TempDir() + "kestrum_no_shell_marker";
  // A marker left by an earlier run would look as if a shell had run the command.
  unlink(marker.c_str());
  std::string command = "echo one; touch " + marker;
  std::string out = runCommand(command.c_str());
  EXPECT_EQ(access(marker.c_str(), F_OK), -1) << "the text went through a shell";
  // Without a shell the semicolon is an ordinary character, so echo prints "one; touch" and the
  // path as its arguments.
  EXPECT_NE(out.find("one; touch "), std::string::npos);

  auto start = std::chrono::steady_clock::now();
  runCommand("sleep 0.3");
  // Only a lower bound is checked, so a slow machine cannot fail the test; the limit lies a little
  // under 0.3 to allow for timer rounding.
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.29);
}

// --- mesher bridge ---------------------------------------------------------------------------

TEST(GmshBridge, LevelsMapToMessages)
{
  struct Case { const char *level; const char *out, *err; };
  // Any level word other than the exact "Warning", "Error" or "Fatal" ends up as information here,
  // including an empty one. The text holds "% b", which would be damaged if the bridge used it as
  // a format.
  static const Case cases[] = {
    {"Info", "Info    : a 5% b\n", ""},
    {"", "Info    : a 5% b\n", ""},
    {"Progress", "Info    : a 5% b\n", ""},
    {"warning", "Info    : a 5% b\n", ""},  // level words are compared whole
    {"Warning", "Warning : a 5% b\n", ""},
    {"Error", "", "Error   : a 5% b\n"},
  };
  GmshMsg bridge;
  for(const Case &c : cases) {
    SCOPED_TRACE(c.level);
    MsgScope scope;
    Msg.exitOnError = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bridge(c.level, "a 5% b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
  }
  MsgScope scope;
  testing::internal::CaptureStderr();
  // Fatal stands apart from the table because it throws instead of returning.
  EXPECT_THROW(bridge("Fatal", "end"), MsgExit);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal   : end\n");
}

TEST(GmshBridge, SplitsLogLines)
{
  struct Case { const char *line, *level, *text; };
  // The part before the first colon is a level only if it is a single word. So "Warning: odd:
  // very" is split once and keeps its second colon, while "Two words: x" stays whole with an empty
  // level.
  static const Case cases[] = {
    {"Info: Reading 'a.msh'...", "Info", "Reading 'a.msh'..."},
    {"Warning: odd: very", "Warning", "odd: very"},
    {"no level here", "", "no level here"},
    {"Two words: x", "", "Two words: x"},
  };
  for(const Case &c : cases) {
    std::string level, text;
    Gmsh_SplitLogLine(c.line, level, text);
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(text, c.text);
  }
}

// The real library: its messages arrive once each through the bridge, its errors are caught,
// and it writes nothing to the console itself.
struct RecordingBridge : GmshMsg {
  std::vector<std::pair<std::string, std::string>> seen;
  // Replaces the printing of the base class, so the messages end up in the list and the console
  // stays empty.
  void operator()(std::string level, std::string message) override { seen.push_back({level, message}); }
};

TEST(GmshBridge, LibraryMessagesAndErrorsGoThroughTheBridge)
{
  // The file holds four nodes and one tetrahedron. The inner block closes the stream, so the whole
  // text is on disk before the library opens it.
  std::string mesh = testing::TempDir() + "kestrum_bridge_tet.msh";
  {
    std::ofstream f(mesh);
    f << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n"
         "$EndNodes\n$Elements\n1\n1 4 2 7 1 1 2 3 4\n$EndElements\n";
  }
  RecordingBridge bridge;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Gmsh_Initialize();
  Gmsh_SetMessageHandler(&bridge);
  int okOpen = Gmsh_Call([&] { gmsh::open(mesh); });
  // Taken before the flush, so a line that the flush hands on a second time would land in the
  // range checked at the end.
  size_t afterOpen = bridge.seen.size();
  Gmsh_FlushMessages();
  int okMissing = Gmsh_Call([] { gmsh::merge("/nonexistent/kestrum.msh"); });
  // The bridge is a local object, so the library must let go of it before it is destroyed.
  Gmsh_SetMessageHandler(nullptr);
  Gmsh_Finalize();
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(okOpen, 1);
  EXPECT_EQ(okMissing, 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  ASSERT_GE(afterOpen, 1u);
  EXPECT_EQ(bridge.seen[0].first, "Info");
  EXPECT_NE(bridge.seen[0].second.find("kestrum_bridge_tet.msh"), std::string::npos);
  int errors = 0;
  // The comparison counts as 1 or 0, which makes the sum the number of error messages since the
  // open.
  for(size_t i = afterOpen; i < bridge.seen.size(); i++) errors += bridge.seen[i].first == "Error";
  EXPECT_GE(errors, 1);
  for(size_t i = afterOpen; i < bridge.seen.size(); i++)  // each line is handed on once
    EXPECT_NE(bridge.seen[i].second.find("kestrum"), std::string::npos) << bridge.seen[i].second;
}

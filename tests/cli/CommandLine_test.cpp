// tests/cli/CommandLine_test.cpp: the solver executable as users run it (built once per
// scalar build: KESTRUM_EXECUTABLE names the program, KESTRUM_ARITHMETIC its arithmetic).
// 1.* usage, version and information texts; 2.* option errors (one line, status 1);
// 3.* a run from start to stop; 4.* colours and verbosity; 5.* phases and choices;
// 6.* problem-file names and long command lines.
#include "SolverRun.h"

TEST(CommandLine, NoArgumentPrintsTheUsage)
{
  SolverRun r = runSolver({});
  std::vector<std::string> err = linesOf(r.err);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // An assertion rather than an expectation, because the lines below index up to err[27].
  ASSERT_EQ(err.size(), 28u);
  // rfind with position 0 tests for a prefix without searching the rest of the line.
  EXPECT_EQ(err[0].rfind("Kestrum, ", 0), 0u);
  EXPECT_EQ(err[1], std::string("Usage: ") + KESTRUM_EXECUTABLE + " [file] [options]");
  EXPECT_EQ(err[2], "Processing options:");
  EXPECT_EQ(err[3], "  -pre 'Resolution'         pre-processing");
  EXPECT_EQ(err[15], "  -solver file              specify parameter file (default: .petscrc)");
  EXPECT_EQ(err[22], "  -v num                    set verbosity level (default: 4)");
  EXPECT_EQ(err[24], "  -onelab name [address]    communicate with OneLab (file or server address)");
  EXPECT_EQ(err[27], "  -help                     show this message");
}

TEST(CommandLine, VersionHelpAndInfoEndWithStatusZero)
{
  struct Case { std::vector<std::string> args; std::string errStart; };
  // The cases with "coil" check that these options also win when a problem name and other options
  // come first, and that no problem is then run: standard output stays empty.
  const Case cases[] = {
    {{"-version"}, "2.2.2\n"},
    {{"--version"}, "2.2.2\n"},
    {{"coil", "-v", "1", "-version"}, "2.2.2\n"},
    {{"-h"}, "Kestrum, "},
    {{"coil", "-bin", "--help"}, "Kestrum, "},
    {{"-info"}, "Version      : 2.2.2\n"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.args.back());
    SolverRun r = runSolver(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
  }
  SolverRun info = runSolver({"--info"});
  // The macro is joined to its neighbours at compile time, so KESTRUM_ARITHMETIC must be defined
  // as a string literal.
  EXPECT_NE(info.err.find("\nArithmetic   : " KESTRUM_ARITHMETIC "\n"), std::string::npos) << info.err;
  EXPECT_NE(info.err.find("\nPETSc version: 3."), std::string::npos);
  // Labels are padded to 13 columns, the length of "PETSc version", so the separator stands at
  // index 13. A line shorter than that makes substr throw.
  for(const std::string &l : linesOf(info.err)) EXPECT_EQ(l.substr(13, 2), ": ") << l;
}

TEST(CommandLine, OptionErrorsGiveOneLineAndStatusOne)
{
  struct Case { std::vector<std::string> args; const char *error; };
  // A word starting with a dash does not count as an option's number, hence "-v -1" is a missing
  // number. Ten post-operation names are one too many. Choices such as "#2" count from 1, so "#0"
  // and "#-1" are unknown whatever the problem holds.
  const Case cases[] = {
    {{"coil", "-v"}, "Missing number"},
    {{"coil", "-v", "-1"}, "Missing number"},
    {{"coil", "-p", "-5"}, "Missing number"},
    {{"coil", "-verbose"}, "Missing number"},
    {{"-msh"}, "Missing file name"},
    {{"coil", "-res"}, "Missing file name"},
    {{"coil", "-adapt"}, "Missing file name"},
    {{"coil", "-order"}, "Missing interpolation order"},
    {{"coil", "-solver"}, "Missing solver option file name"},
    {{"coil", "-name"}, "Missing string"},
    {{"coil", "-socket"}, "Missing socket name"},
    {{"coil", "-onelab"}, "Missing client name and/or address of OneLab server"},
    {{"coil", "-pos", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "Too many PostOperations"},
    {{"-v", "2"}, "Missing input file name"},
    {{"nosuch"}, "Unable to open file 'nosuch.pro'"},
    {{"coil", "-pre", "#0"}, "Unknown Resolution"},
    {{"coil", "-pos", "#-1"}, "Unknown PostOperation"},
    {{"coil", "-socket", "127.0.0.1:1"}, "Could not connect to socket `127.0.0.1:1'"},
  };
  for(const Case &c : cases) {
    std::string shown;
    for(const std::string &a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    SolverRun r = runSolver(c.args);
    EXPECT_EQ(r.status, 1);
    // Compares the whole of standard error, so a second message or a missing newline fails as
    // well.
    EXPECT_EQ(r.err, std::string("Error   : ") + c.error + "\n");
  }
}

// A OneLab database that does not exist leaves the local server empty: the run reads no
// parameter (the mesh keeps the problem's name) and goes on.
TEST(CommandLine, MissingOnelabDatabaseIsNoError)
{
  SolverRun r = runSolver({"coil", "-onelab", "db.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  expectLinesInOrder(r.out, {
    "Info    : Reading OneLab database 'db.txt'",
    "Info    : Loading problem definition 'coil.pro'",
    "Warning : No Resolution available",
    "Info    : Stopped on ",
  });
  // This line would appear had the database supplied a mesh name.
  EXPECT_EQ(r.out.find("Got mesh name"), std::string::npos) << r.out;
}

TEST(CommandLine, NinePostOperationsAreAccepted)
{
  // Nine is the largest accepted number; the option-error cases above cover ten.
  SolverRun r = runSolver({"coil", "-pos", "a", "b", "c", "d", "e", "f", "g", "h", "i"});
  // The names are accepted: the run reaches the driver, which needs the .pre file first.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error   : Unable to open file 'coil.pre'\n");
}

TEST(CommandLine, RunGoesFromStartToStop)
{
  RunSetup s;
  // Verbosity 99 brings out the Debug lines checked below. The solver does not know -ksp_type
  // itself and hands it on, but with nothing solved it remains unused.
  s.args = {"coil", "-v", "99", "-ksp_type", "gmres"};
  SolverRun r = runSolver(workDir(), s);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  expectLinesInOrder(r.out, {
    std::string("Info    : Running '") + KESTRUM_EXECUTABLE + " coil -v 99 -ksp_type gmres' [Kestrum 2.2.2, 1 node]",
    "Info    : Started on ",
    "Debug   : Passing unused options to solver: '-ksp_type gmres'",
    "Info    : Initializing Gmsh",
    "Info    : Loading problem definition 'coil.pro'",
    "Warning : No Resolution available",
    "Warning : No PostOperation available",
    "Warning : Unused option: -ksp_type gmres",  // nothing solved
    "Info    : Stopped on ",
  });
  // \33 is the escape character that starts a colour sequence. Neither it nor a carriage return,
  // as a progress display would use, may reach captured output.
  EXPECT_EQ(r.out.find_first_of("\33\r"), std::string::npos);
  // Nothing may be printed after the stop line.
  EXPECT_EQ(linesOf(r.out).back().rfind("Info    : Stopped on ", 0), 0u);
}

TEST(CommandLine, UnconsumedWordsAndSolverFilesArePassedOn)
{
  std::string dir = workDir();
  std::ofstream(dir + "/opts.txt") << "-ksp_type gmres\n";
  RunSetup s;
  // The problem name is the first free word, even behind other options; the second, "extra", is
  // passed on. -petscinfo arrives as "-info", a name the solver's own information option already
  // takes. The order of the remaining words is kept.
  s.args = {"-v", "99", "coil", "extra", "-solver", "opts.txt", "-petscinfo", "-ksp_rtol", "1e-9"};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.err;
  expectLinesInOrder(r.out, {"Debug   : Passing unused options to solver: 'extra -solver opts.txt -info -ksp_rtol 1e-9'"});

  // A missing options file is no error: the run goes on with the other options.
  s.args = {"coil", "-solver", "missing-options.txt"};
  r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
}

TEST(CommandLine, ColoursFollowTermAndEmacs)
{
  struct Case { std::vector<std::string> env; bool pipe; bool colours; };
  // Colours need a capable TERM, no EMACS variable and an output that is not a regular file. The
  // first case meets all three, and each later one breaks exactly one of them.
  const Case cases[] = {
    {{"TERM=xterm"}, true, true},
    {{"TERM=xterm", "EMACS=t"}, true, false},
    {{"TERM=xterm"}, false, false},  // a regular file gets no escapes
    {{"TERM=dumb"}, true, false},
  };
  std::string dir = workDir();
  for(const Case &c : cases) {
    RunSetup s;
    // Level 1 still prints warnings but no Info lines, which makes the exact comparison below
    // possible.
    s.args = {"coil", "-v", "1"};
    s.env = c.env;
    s.stdoutToPipe = c.pipe;
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0);
    if(c.colours)
      EXPECT_NE(r.out.find("\33[35mWarning : No Resolution available\33[0m\n"), std::string::npos) << r.out;
    else
      EXPECT_EQ(r.out, "Warning : No Resolution available\nWarning : No PostOperation available\n");
  }
  RunSetup quiet;
  // Level 0 silences the warnings too.
  quiet.args = {"coil", "-v", "0"};
  SolverRun r = runSolver(dir, quiet);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST(CommandLine, PhasesNeverPretendSuccess)
{
  struct Case { std::vector<std::string> args; const char *error; };
  // The coil problem has no resolution. "-pre" without a name and "-pre #2" therefore end alike,
  // while a given name is reported as unknown. -cal, -pos and -restart stop earlier, at the .pre
  // file that no previous run has written.
  const Case cases[] = {
    {{"coil", "-cal"}, "Unable to open file 'coil.pre'"},  // the resolution comes from it
    {{"coil", "-solve", "R"}, "Unknown Resolution (R)"},
    {{"coil", "-pre"}, "Missing Resolution"},
    {{"coil", "-pre", "#2"}, "Missing Resolution"},  // nothing to choose from
    {{"coil", "-pos", "P", "-bin"}, "Unable to open file 'coil.pre'"},
    {{"coil", "-restart"}, "Unable to open file 'coil.pre'"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " " + c.args[2] : ""));
    SolverRun r = runSolver(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Error   : ") + c.error + "\n");
    // The stop line belongs to successful runs, so it must be absent after an error.
    EXPECT_EQ(r.out.find("Stopped on"), std::string::npos);
  }
}

// Choices by number and at the prompt on the bundled capacitor with a second post-operation:
// each run writes its files and ends cleanly (the chosen name once had two owners, freed twice
// at exit after every result was written).
TEST(CommandLine, NumberedChoicesRunToACleanEnd)
{
  const std::string example = std::string(KESTRUM_SOURCE_DIR) + "/examples/layered-capacitor/";
  std::string dir = workDir();
  std::string cmd = "cp '" + example + "capacitor.msh' '" + dir + "/'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  // Adds Map_e behind the post-operation already in the example. By number, #1 then writes v.pos
  // and #2 writes e.pos.
  std::ofstream(dir + "/capacitor.pro")
    << readFile(example + "capacitor.pro")
    << "PostOperation {\n  { Name Map_e; NameOfPostProcessing EleSta_v;\n"
       "    Operation { Print[ e, OnElementsOf Domain, File \"e.pos\" ]; } }\n}\n";
  struct Case { std::vector<std::string> args; const char *input, *writes; };
  // The order matters, because all cases share one directory: "-pre" leaves the .pre file,
  // "-solve" the .res file, and the runs with -pos alone read both. Moving a -pos case to the
  // front would make it fail.
  const Case cases[] = {
    {{"-pre", "#1"}, "", "capacitor.pre"},
    {{"-solve", "#1"}, "", "capacitor.res"},
    {{"-pos", "#1"}, "", "v.pos"},
    {{"-pos", "#2"}, "", "e.pos"},
    {{"-solve", "#1", "-pos", "#2"}, "", "e.pos"},
    {{"-solve"}, "1\n", "capacitor.res"},  // the prompt fed a number
    {{"-pos"}, "2\n", "e.pos"},
  };
  for(const Case &c : cases) {
    std::string shown;
    for(const std::string &a : c.args) shown += a + " ";
    SCOPED_TRACE(shown + "<<< " + c.input);
    // Removes the result of an earlier case, so that finding the file afterwards proves this run
    // wrote it. In the first runs there is nothing to remove and the failure is ignored.
    unlink((dir + "/" + c.writes).c_str());
    RunSetup s;
    s.args = {"capacitor"};
    s.args.insert(s.args.end(), c.args.begin(), c.args.end());
    // Cases with a number on the command line get empty input, so a prompt appearing there by
    // mistake would find no answer.
    s.input = c.input;
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(access((dir + "/" + c.writes).c_str(), F_OK), 0);
    EXPECT_EQ(linesOf(r.out).back().rfind("Info    : Stopped on ", 0), 0u) << r.out;
  }
}

// Options that nothing took are listed once at the end; the solver's own and those a solve
// used are not.
TEST(CommandLine, UnusedOptionsAreListedOnce)
{
  struct Case { std::vector<std::string> args; const char *warning; };
  // An unused option is listed with the word that follows it, and several are joined by commas.
  // "-setnumber a" is listed because its value is missing. A null warning means that no such line
  // may appear.
  const Case cases[] = {
    {{"coil", "-ksp_typo", "cg", "-setnumber", "a"}, "Warning : Unused options: -ksp_typo cg, -setnumber a"},
    {{"coil", "-solev"}, "Warning : Unused option: -solev"},
    {{"coil", "-v", "3", "-solver", "empty-options.txt", "-bin"}, nullptr},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.args[1]);
    std::string dir = workDir();
    // Creates an empty file; -solver then has a real file to read that adds no options.
    std::ofstream(dir + "/empty-options.txt").close();
    RunSetup s;
    s.args = c.args;
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0) << r.err;
    size_t at = r.out.find("Warning : Unused option");
    if(!c.warning) {
      EXPECT_EQ(at, std::string::npos) << r.out;
      // Here the position is npos, and the substr below would throw on it.
      continue;
    }
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at, r.out.find('\n', at) - at), c.warning);
    // Searching from one character past the first hit finds any repetition.
    EXPECT_EQ(r.out.find("Warning : Unused option", at + 1), std::string::npos);
  }
}

TEST(CommandLine, CheckerReadsUntilQuitOrEndOfInput)
{
  std::string dir = workDir();
  // The first input ends at once, the second makes three choices and quits with "x", and the third
  // ends after one choice. A menu that did not notice the end of input would ask forever.
  const char *inputs[] = {"", "1\n2\n11\nx\n", "3\n"};
  for(const char *input : inputs) {
    RunSetup s;
    s.args = {"coil", "-check"};
    s.input = input;
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("(10) PostProcessings (11) PostOperations (other) Quit\nChoice: "), std::string::npos);
    EXPECT_NE(r.out.find("E n d C h e c k i n g\n"), std::string::npos);
    EXPECT_EQ(r.out.find("No Resolution available"), std::string::npos);  // the checker alone
  }
}

TEST(CommandLine, ProblemFileNames)
{
  std::string dir = workDir();
  mkdir((dir + "/sub").c_str(), 0755);
  // The extension is accepted in capitals and the name opened as written. The test needs a file
  // system that distinguishes case; otherwise "Upper.pro" below would find this file.
  std::ofstream(dir + "/Upper.PRO").close();
  std::ofstream(dir + "/sub/coil.pro").close();
  // A name without the extension gets ".pro" added, also behind a directory: "sub/coil" reads
  // sub/coil.pro. coil.pro itself is not written here, as the working directory comes with it.
  const std::vector<std::string> good[] = {
    {"Upper.PRO"}, {"coil.pro"}, {"sub/coil"}, {"coil", "-name", "out/run1"}, {"coil.pro", "-name", "x"},
  };
  for(const auto &args : good) {
    RunSetup s;
    s.args = args;
    SolverRun r = runSolver(dir, s);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
  }
  RunSetup s;
  s.args = {"Upper"};  // "Upper" reads Upper.pro, which does not exist
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.err, "Error   : Unable to open file 'Upper.pro'\n");
}

TEST(CommandLine, LongNamesAndManyOptionsDoNotOverflow)
{
  std::string dir = workDir();
  // 600 characters exceed the 255 that Linux allows in a file name, so opening must fail. The
  // message still has to carry the full name, uncut.
  std::string longName(600, 'n');
  RunSetup s;
  s.args = {longName};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error   : Unable to open file '" + longName + ".pro'\n");

  s.args = {"coil"};
  // 400 unknown options are no error; they are only passed on and reported as unused.
  for(int i = 0; i < 400; i++) s.args.push_back("-opt" + std::to_string(i));
  r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.err;

  s.args = {"coil", "-res"};
  // None of these files exists, yet the expected error is about their number, so the count has to
  // be checked before any of them is opened.
  for(int i = 0; i < 2600; i++) s.args.push_back("r" + std::to_string(i) + ".res");
  r = runSolver(dir, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error   : Too many '.res' files\n");
}

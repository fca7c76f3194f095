// common/Kestrum.cpp: program entry, command line, usage, version and information texts.
// Compiled once per scalar build: the information text names the arithmetic.
// State:  RunOpt (filled here), the message layer's verbosity and progress step.
// Errors: the option messages of Kestrum_ParseCommandLine, "Missing input file name"; every
//         error ends the run with status 1 once the message layer runs.
#include "Kestrum.h"
#include "BuildInfo.h"
#include "GmshBridge.h"
#include "Malloc.h"
#include "Message.h"
#include "OnelabExchange.h"
#include "OsServices.h"
#include "RunOptions.h"
#include "SocketLink.h"
#include "Legacy/LinAlg.h"
#include "Legacy/ResolutionDriver.h"
#include "geometry/BF_Services.h"
#include "language/ProblemChoice.h"
#include "language/ProblemStructure.h"

#include <petscversion.h>
#include <slepcversion.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Set once, right after Msg_Init in Kestrum_Main, and read only by Kestrum_PrintUsage to choose
// how the process ends. It is still 0 when the program is started without arguments, because the
// usage text is then printed before the message layer exists.
static int messageLayerStarted = 0;

// Replaces a string slot: a repeated option frees the value it overrides.
static void setSlot(char **slot, const char *value)
{
  // The old string is freed before the new one is copied, so value must not point into the slot's
  // own string. The callers here pass argv entries.
  Free(*slot);
  *slot = Malloc_CopyString(value);
}

static std::string currentDate()
{
  time_t now = time(nullptr);
  std::string date = ctime(&now);
  // ctime ends its text with a newline, which would split the "Started on" and "Stopped on"
  // messages.
  if(!date.empty() && date.back() == '\n') date.pop_back();
  return date;
}

static int endsWithPro(const std::string &name)
{
  // For a shorter name, size() - 4 would wrap around and substr would throw. Only the two
  // spellings below count as the extension: "a.Pro" does not match, so the parser turns it into
  // "a.Pro.pro".
  if(name.size() < 4) return 0;
  std::string tail = name.substr(name.size() - 4);
  return tail == ".pro" || tail == ".PRO";
}

void Kestrum_PrintUsage(int kind, const char *programName)
{
  if(kind == 0) {
    fprintf(stderr, "Kestrum, a finite element solver for low-frequency electromagnetic problems\n");
    fprintf(stderr, "Usage: %s [file] [options]\n", programName);
    static const char *const lines[][2] = {
      {nullptr, "Processing options:"},
      {"-pre 'Resolution'", "pre-processing"},
      {"-cal", "processing"},
      {"-pos 'PostOperation(s)'", "post-processing"},
      {"-msh file", "read mesh (in msh format) from file"},
      {"-restart", "resume processing from where it stopped"},
      {"-solve 'Resolution'", "same as -pre 'Resolution' -cal"},
      {"-split", "save processing results in separate files"},
      {"-res file(s)", "load processing results from file(s)"},
      {"-name string", "use string as generic file name"},
      {"-adapt file", "read adaptation constraints from file"},
      {"-order num", "restrict maximum interpolation order"},
      {nullptr, "Linear solver options:"},
      {"-solver file", "specify parameter file (default: .petscrc)"},
      {"[PETsc options]", "PETSc options (must be listed after [file])"},
      {nullptr, "Output options:"},
      {"-bin", "create binary output files"},
      {"-v2", "create mesh-based Gmsh output files when possible"},
      {nullptr, "Other options:"},
      {"-check", "interactive check of problem structure"},
      {"-v num", "set verbosity level (default: 4)"},
      {"-p num", "set progress indicator update (default: 10)"},
      {"-onelab name [address]", "communicate with OneLab (file or server address)"},
      {"-version", "show version number"},
      {"-info", "show detailed version information"},
      {"-help", "show this message"},
    };
    // A null first entry marks a section heading. Other rows pad the option to 26 columns so that
    // the descriptions line up.
    for(const auto &line : lines) {
      if(!line[0])
        fprintf(stderr, "%s\n", line[1]);
      else
        fprintf(stderr, "  %-26s%s\n", line[0], line[1]);
    }
  }
  else if(kind == 1) {
    fprintf(stderr, "%s\n", KESTRUM_VERSION);
  }
  else {
    fprintf(stderr, "Version      : %s\n", KESTRUM_VERSION);
    fprintf(stderr, "Build date   : %s\n", KESTRUM_BUILD_DATE);
    fprintf(stderr, "Build host   : %s\n", KESTRUM_BUILD_HOST);
    fprintf(stderr, "Build options: %s\n", KESTRUM_BUILD_OPTIONS);
    // This runs during command-line parsing, before LinAlg_Initialize, so the name must be
    // available without the solver being set up.
    fprintf(stderr, "Arithmetic   : %s\n", LinAlg_ArithmeticName());
    // The numbers are macros from the headers, so they tell which version this was compiled
    // against, not which library is loaded at run time.
    fprintf(stderr, "PETSc version: %d.%d.%d\n", PETSC_VERSION_MAJOR, PETSC_VERSION_MINOR,
            PETSC_VERSION_SUBMINOR);
    fprintf(stderr, "SLEPc version: %d.%d.%d\n", SLEPC_VERSION_MAJOR, SLEPC_VERSION_MINOR,
            SLEPC_VERSION_SUBMINOR);
    fprintf(stderr, "Gmsh version : %s\n", KESTRUM_GMSH_VERSION);
    fprintf(stderr, "GSL version  : %s\n", KESTRUM_GSL_VERSION);
    fprintf(stderr, "Packager     : Kestrum team\n");
    fprintf(stderr, "Web site     : not published\n");
    fprintf(stderr, "Mailing list : not published\n");
  }
  fflush(stderr);
  // Once the message layer runs, end through it so a monitor gets its stop frame.
  if(messageLayerStarted) Msg_Exit(0);
  exit(0);
}

// A value is the next argument when it exists and does not begin with "-".
static const char *valueAt(int argc, char **argv, int i)
{
  // The test looks at one character, so a negative number is not a value either: "-p -5" finds no
  // value for -p. An empty argument does count as a value.
  return (i < argc && argv[i][0] != '-') ? argv[i] : nullptr;
}

static int isOption(const char *arg, std::initializer_list<const char *> names)
{
  // The whole word must match, case included. Names that share a beginning, such as "-sol" and
  // "-solver", therefore cannot catch each other whatever the order of the tests.
  for(const char *n : names)
    if(!strcmp(arg, n)) return 1;
  return 0;
}

// "#n" selects entry n; n below 1 selects nothing valid.
static int selectionOf(const char *value, const char *unknown)
{
  // "#3" gives -3. The sign keeps an entry number apart from 1, which the parser stores when no
  // value follows, and from 0, which means no choice. "#" or "#abc" reads as 0 and is an error.
  int n = atoi(value + 1);
  if(n < 1) {
    Msg_Error("%s", unknown);
    return 0;
  }
  return -n;
}

// One pass from left to right, with each option taking effect as it is met. Names stored in RunOpt
// are copies, while passedOn holds the argv pointers themselves, so argv must outlive it.
void Kestrum_ParseCommandLine(int argc, char **argv, std::vector<char *> &passedOn,
                              std::string &problemFile, int *resolutionChoice,
                              int *postOperationChoice, int *checkRequested)
{
  passedOn.assign(1, nullptr);  // entry 0 receives the problem-file argument
  int haveProblem = 0;
  int i = 1;
  while(i < argc) {
    const char *arg = argv[i];
    if(arg[0] != '-') {
      // Only the first bare word is the problem file. With "a.pro -ksp_type gmres" the last two
      // words are passed on in order, but with "-ksp_type gmres a.pro" the word gmres would become
      // the problem file, hence the order demanded in the usage text.
      if(!haveProblem) {
        problemFile = arg;
        passedOn[0] = argv[i];
        haveProblem = 1;
      }
      else
        passedOn.push_back(argv[i]);
      i++;
      continue;
    }
    // From here i is the argument after the option and the option itself is argv[i - 1]. A branch
    // that uses the value must advance i again, or the value would be read as a bare word.
    i++;
    const char *value = valueAt(argc, argv, i);
    if(isOption(arg, {"-pre", "-solve", "-sol"})) {
      RunOpt.preProcessing = 1;
      // "-pre" alone stops at pre-processing; "-solve" and "-sol" request processing too.
      if(strcmp(arg, "-pre")) RunOpt.processing = 1;
      if(!value)
        *resolutionChoice = 1;
      else {
        // Whatever bare word follows is taken, so in "-pre a.pro" the file name becomes the
        // resolution name. The problem file has to come earlier or after another option.
        if(value[0] == '#')
          *resolutionChoice = selectionOf(value, "Unknown Resolution");
        else
          setSlot(&RunOpt.resolutionName, value);
        i++;
      }
    }
    else if(isOption(arg, {"-cal"})) {
      RunOpt.processing = 1;
    }
    else if(isOption(arg, {"-pos", "-post"})) {
      RunOpt.postProcessing = 1;
      if(!value)
        *postOperationChoice = 1;
      else if(value[0] == '#') {
        *postOperationChoice = selectionOf(value, "Unknown PostOperation");
        // Only one "#n" is consumed. A bare word after it goes back to the main loop as problem
        // file or passed-on argument.
        i++;
      }
      else {
        // Counting relies on the list being null-terminated. "-pos A B -pos C" ends up as A, B, C.
        int n = 0;
        while(RunOpt.postOperationNames[n]) n++;  // a repeated -pos appends
        for(; (value = valueAt(argc, argv, i)); i++) {
          // The last slot is reserved for the terminating null, so at most RUN_MAX_POST_OPERATIONS
          // - 1 names fit.
          if(n >= RUN_MAX_POST_OPERATIONS - 1) {
            Msg_Error("Too many PostOperations");
            break;
          }
          RunOpt.postOperationNames[n++] = Malloc_CopyString(value);
          RunOpt.postOperationNames[n] = nullptr;
        }
      }
    }
    else if(isOption(arg, {"-restart"})) {
      RunOpt.restart = 1;
      RunOpt.processing = 1;
    }
    else if(isOption(arg, {"-check"})) {
      *checkRequested = 1;
    }
    else if(isOption(arg, {"-msh", "-mesh", "-m"})) {
      // Here the next argument is absent or another option, so i stays put and that option is
      // parsed in the next round.
      if(!value) { Msg_Error("Missing file name"); continue; }
      setSlot(&RunOpt.meshFileName, value);
      i++;
    }
    else if(isOption(arg, {"-res"})) {
      if(!value) { Msg_Error("Missing file name"); continue; }
      int n = 0;
      while(RunOpt.solutionFileNames[n]) n++;
      // Takes all bare words up to the next option, appending to earlier -res lists and keeping
      // the null terminator after every step.
      for(; (value = valueAt(argc, argv, i)); i++) {
        if(n >= RUN_MAX_SOLUTION_FILES - 1) {
          Msg_Error("Too many '.res' files");
          break;
        }
        RunOpt.solutionFileNames[n++] = Malloc_CopyString(value);
        RunOpt.solutionFileNames[n] = nullptr;
      }
    }
    else if(isOption(arg, {"-name"})) {
      if(!value) { Msg_Error("Missing string"); continue; }
      setSlot(&RunOpt.genericName, value);
      i++;
    }
    else if(isOption(arg, {"-adapt", "-adap", "-ada"})) {
      if(!value) { Msg_Error("Missing file name"); continue; }
      setSlot(&RunOpt.adaptationFileName, value);
      i++;
    }
    else if(isOption(arg, {"-order", "-ord"})) {
      if(!value) { Msg_Error("Missing interpolation order"); continue; }
      RunOpt.maxInterpolationOrder = atof(value);
      i++;
    }
    else if(isOption(arg, {"-bin"})) RunOpt.binaryOutput = 1;
    else if(isOption(arg, {"-ascii"})) RunOpt.binaryOutput = 0;
    else if(isOption(arg, {"-v2"})) RunOpt.meshOutputVersion = 2;
    else if(isOption(arg, {"-split"})) RunOpt.splitResults = 1;
    else if(isOption(arg, {"-xdata"})) RunOpt.extraData = 1;
    else if(isOption(arg, {"-v", "-verbose"})) {
      if(!value) { Msg_Error("Missing number"); continue; }
      // Applies at once, so it governs messages caused by options further right but not those
      // further left. Text that is not a number reads as 0.
      Msg.verbosity = atoi(value);
      i++;
    }
    else if(isOption(arg, {"-p", "-progress"})) {
      if(!value) { Msg_Error("Missing number"); continue; }
      // The step is kept at 1 or more: "-p 0" and a non-numeric value both give 1.
      Msg.progressStep = atoi(value) < 1 ? 1 : atoi(value);
      i++;
    }
    else if(isOption(arg, {"-socket"})) {
      if(!value) { Msg_Error("Missing socket name"); continue; }
      i++;
      // The connection is made during parsing, when options further right have not been applied
      // yet.
      Msg_ConnectSocket(value);
    }
    else if(isOption(arg, {"-onelab"})) {
      if(!value) { Msg_Error("Missing client name and/or address of OneLab server"); continue; }
      i++;
      // The address is optional, but any bare word after the name is taken for it: in "-onelab
      // name a.pro" the file would be used as the address.
      const char *address = valueAt(argc, argv, i);
      if(address) i++;
      Msg_ConnectOnelab(value, address ? address : "");
    }
    else if(isOption(arg, {"-solver"})) {
      if(!value) { Msg_Error("Missing solver option file name"); continue; }
      // Both the option and its file name go to the solver, in their original order.
      passedOn.push_back(argv[i - 1]);
      passedOn.push_back(argv[i]);
      i++;
    }
    else if(isOption(arg, {"-petscinfo", "--petscinfo"})) {
      // PETSc's own "-info" needs this alias because "-info" prints the build information here.
      // The array is static since passedOn keeps the pointer after this function returns.
      static char petscInfo[] = "-info";
      passedOn.push_back(petscInfo);
    }
    else if(isOption(arg, {"-help", "-h", "--help", "--h"})) Kestrum_PrintUsage(0, argv[0]);
    else if(isOption(arg, {"-version", "--version"})) Kestrum_PrintUsage(1, argv[0]);
    else if(isOption(arg, {"-info", "--info"})) Kestrum_PrintUsage(2, argv[0]);
    else passedOn.push_back(argv[i - 1]);
  }

  if(!haveProblem) {
    Msg_Error("Missing input file name");
    return;
  }
  // With -name, only the problem file gets a missing extension. Without it, "dir/a.pro" and
  // "dir/a" both give the generic name "dir/a" and the problem file "dir/a.pro".
  if(RunOpt.genericName) {
    if(!endsWithPro(problemFile)) problemFile += ".pro";
  }
  else if(endsWithPro(problemFile)) {
    RunOpt.genericName = Malloc_CopyString(problemFile.substr(0, problemFile.size() - 4).c_str());
  }
  else {
    RunOpt.genericName = Malloc_CopyString(problemFile.c_str());
    problemFile += ".pro";
  }
  std::string generic = RunOpt.genericName;
  // The directory comes from the generic name, not the problem file: "-name out/run" gives "out/".
  // The separator is kept, and a name without one gives an empty directory.
  size_t cut = generic.find_last_of("/\\");
  RunOpt.problemDirectory = Malloc_CopyString(cut == std::string::npos ? "" : generic.substr(0, cut + 1).c_str());
}

static std::string joinArguments(int from, int argc, char **argv)
{
  // Arguments are joined by single spaces without quoting, so the text is for display only. No
  // entry in the range may be null.
  std::string text;
  for(int i = from; i < argc; i++) {
    if(i > from) text += ' ';
    text += argv[i];
  }
  return text;
}

int Kestrum_Main(int argc, char **argv)
{
  if(argc < 2) Kestrum_PrintUsage(0, argv[0]);

  std::string startDate = currentDate();
  // Taken before Msg_Init, which receives the addresses of argc and argv and can therefore change
  // them.
  std::string commandLine = joinArguments(0, argc, argv);

  Msg_Init(&argc, &argv);
  messageLayerStarted = 1;
  // Must precede the parsing, whose option errors are meant to end the run.
  Msg.exitOnError = 1;

  std::vector<char *> passedOn;
  std::string problemFile;
  int resolutionChoice = 0, postOperationChoice = 0, checkRequested = 0;
  Kestrum_ParseCommandLine(argc, argv, passedOn, problemFile, &resolutionChoice,
                           &postOperationChoice, &checkRequested);

  // Logged after parsing so that -v already applies to it.
  Msg_Info("Running '%s' [Kestrum %s, %d node%s]", commandLine.c_str(), KESTRUM_VERSION,
           Msg.processCount, Msg.processCount >= 2 ? "s" : "");
  Msg_Info("Started on %s", startDate.c_str());

  // Entry 0 is always present, so only a size above 1 means there are arguments to pass on.
  if(passedOn.size() > 1)
    Msg_Debug("Passing unused options to solver: '%s'",
              joinArguments(1, (int)passedOn.size(), passedOn.data()).c_str());

  if(!RunOpt.solutionFileNames[0]) {
    RunOpt.solutionFileNames[0] = Malloc_CopyString((std::string(RunOpt.genericName) + ".res").c_str());
    RunOpt.solutionFileNames[1] = nullptr;
  }
  if(!RunOpt.meshFileName) {
    // The mesh name comes from -msh, else from Onelab, else from the generic name plus ".msh". The
    // Onelab string is stored without a copy, so it must not be freed here.
    char *onelabMesh = nullptr;
    Msg_OnelabStringValue("Gmsh/MshFileName", &onelabMesh);
    if(onelabMesh) {
      Msg_Info("Got mesh name from Onelab: '%s'", onelabMesh);
      RunOpt.meshFileName = onelabMesh;
    }
    else
      RunOpt.meshFileName = Malloc_CopyString((std::string(RunOpt.genericName) + ".msh").c_str());
  }

  Msg_Info("Initializing Gmsh");
  // Gmsh is given the address of this local object, so it has to be detached before the function
  // returns.
  GmshMsg bridge;
  Gmsh_Initialize();
  Gmsh_SetMessageHandler(&bridge);
  Gmsh_FlushMessages();

  Os_CheckLimits();

  // PETSc reads the list as an argument vector: keep it null-terminated.
  int passedCount = (int)passedOn.size();
  // The count was taken before this null is added and so excludes it; the data pointer is taken
  // afterwards because push_back may move the storage. "a.pro -ksp_type gmres" gives a count of 3
  // and 4 entries.
  passedOn.push_back(nullptr);
  char **passedVector = passedOn.data();
  LinAlg_Initialize(&passedCount, &passedVector);
  Cal_RegisterBasisFunctionServices();

  Problem_Init();
  Problem_Read(problemFile.c_str());
  Problem_Finalize();

  // Without a requested phase no analysis is run. The two choice flags need no test here, since
  // the options that set them also request a phase.
  if(!RunOpt.preProcessing && !RunOpt.processing && !RunOpt.postProcessing) {
    if(checkRequested)
      Problem_InteractiveCheck();
    else {
      Problem_ChooseResolution(0, 1, &RunOpt.resolutionName);
      Problem_ChoosePostOperations(0, 1, RunOpt.postOperationNames);
    }
  }
  else {
    if(checkRequested) Problem_InteractiveCheck();
    // A resolution given by name leaves the flag 0 and is used as parsed; "-pre" passes 1 and
    // "-pre #2" passes -2.
    if(resolutionChoice) Problem_ChooseResolution(1, resolutionChoice, &RunOpt.resolutionName);
    if(postOperationChoice)
      Problem_ChoosePostOperations(1, postOperationChoice, RunOpt.postOperationNames);
    Run_Analysis();
  }

  LinAlg_Finalize();
  Msg_ReportErrorCount("Run");
  Msg_Info("Stopped on %s", currentDate().c_str());

  Gmsh_Finalize();
  Gmsh_SetMessageHandler(nullptr);
  Kestrum_FreeCommandLine();
  // The count is saved before the message layer that holds it is shut down, and becomes the return
  // value.
  int errors = Msg.errorCount;
  Msg_Shutdown();
  return errors;
}

// tests/cli/Reliability_Input_test.cpp: files that are no regular file, and files larger than
// memory, given to every reader of a whole run, for each solver executable.
// 1.* every reader x (a device that never ends, a directory) -> "'%s' is not a regular file",
//     status 1, and the good results of an earlier run of the plate of tests/data/cli/input
//     (plate.pre, plate.res, v.pos) byte-identical afterwards;
// 2.* a sparse file larger than the memory limit read whole (problem file, Include,
//     ListFromFile) -> the out-of-memory fatal message and status 1, never an abort;
// 3.* tokens of 10^6 characters and more, far past the scanner's first buffer: the value, the
//     line of the next error and the scanner's own errors are what a short token gives.
#include "SolverRun.h"

#include <sys/stat.h>
#include <unistd.h>

static const std::string Fixture = std::string(KESTRUM_TEST_DATA) + "/cli/input";

static void writeText(const std::string &path, const std::string &text)
{
  std::ofstream(path, std::ios::binary) << text;
}

// --- 1. not a regular file -------------------------------------------------------------------
// "@" in Args and Text stands for the path given to the reader. A reader of a fixed name
// (Linked) gets that name as a symbolic link to the path, and the message names the link.
struct ReaderCase {
  const char *Name;
  const char *Linked;                // the file made a link to the path, or null
  const char *Problem;               // a problem file to write ("name:text"), or null
  std::vector<std::string> Args;
  const char *Message;               // "@" the path, or the link's name when Linked
};

static std::string substitute(std::string text, const std::string &path)
{
  for(size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, path);
  return text;
}

// name            linked file    problem written                          arguments                                        message
static const ReaderCase Readers[] = {
  {"ProblemFile",   "hostile.pro", nullptr,                                 {"hostile"},                                     "'hostile.pro' is not a regular file"},
  {"Include",       nullptr,       "inc.pro:Include \"@\";\n",               {"inc"},                                         "'inc.pro', line 1 : '@' is not a regular file"},
  {"ListFromFile",  nullptr,       "list.pro:x = ListFromFile[\"@\"];\n",     {"list"},                                        "'list.pro', line 1 : '@' is not a regular file"},
  {"SolverOptions", nullptr,       nullptr,                                 {"plate", "-solve", "Static", "-solver", "@"},   "'@' is not a regular file"},
  {"Mesh",          nullptr,       nullptr,                                 {"plate", "-solve", "Static", "-msh", "@"},      "'@' is not a regular file"},
  {"Adaptation",    nullptr,       nullptr,                                 {"plate", "-solve", "Static", "-adapt", "@"},    "'@' is not a regular file"},
  {"PreFile",       "plate.pre",   nullptr,                                 {"plate", "-pos", "Map"},                        "'plate.pre' is not a regular file"},
  {"ResFile",       "plate.res",   nullptr,                                 {"plate", "-pos", "Map"},                        "'plate.res' is not a regular file"},
  {"ResOption",     nullptr,       nullptr,                                 {"plate", "-pos", "Map", "-res", "@"},           "'@' is not a regular file"},
  {"GmshRead",      nullptr,       "gr.pro:Include \"plate.pro\";\nResolution { { Name ViewIn; System { { Name S2; "
                                   "NameOfFormulation Laplace; } } Operation { GmshRead[\"@\"]; } } }\n",
                                                                            {"gr", "-msh", "plate.msh", "-solve", "ViewIn"}, "'@' is not a regular file"},
};

struct Target {
  const char *Name;
  const char *Path;
};
static const Target Targets[] = {{"Device", "/dev/zero"}, {"Directory", "."}};

// Printed by name: the case names are what CTest lists.
static void PrintTo(const ReaderCase &c, std::ostream *os) { *os << c.Name; }
static void PrintTo(const Target &t, std::ostream *os) { *os << t.Name; }

class NotRegular : public testing::TestWithParam<std::tuple<ReaderCase, Target>> {};

TEST_P(NotRegular, RefusedWithTheMessage)
{
  const ReaderCase &c = std::get<0>(GetParam());
  const std::string path = std::get<1>(GetParam()).Path;
  std::string dir = fixtureDir(Fixture);
  SolverRun good = runIn(dir, {"plate", "-solve", "Static", "-pos", "Map"});
  ASSERT_EQ(good.status, 0) << good.err;
  EXPECT_NEAR(printedTableValue(good.out), 0.25, 1e-12);
  const std::vector<std::string> results = {"plate.pre", "plate.res", "v.pos"};
  std::vector<std::string> kept;
  for(const std::string &f : results) kept.push_back(readFile(dir + "/" + f));
  for(const std::string &k : kept) ASSERT_FALSE(k.empty());

  std::string linked = c.Linked ? dir + "/" + c.Linked : "";
  if(c.Linked) {
    unlink(linked.c_str());
    ASSERT_EQ(symlink(path.c_str(), linked.c_str()), 0);
  }
  if(c.Problem) {
    std::string p = c.Problem;
    size_t colon = p.find(':');
    writeText(dir + "/" + p.substr(0, colon), substitute(p.substr(colon + 1), path));
  }
  std::vector<std::string> args;
  for(const std::string &a : c.Args) args.push_back(substitute(a, path));
  expectFailure(runIn(dir, args), substitute(c.Message, path));

  for(size_t i = 0; i < results.size(); i++) {
    if(c.Linked && results[i] == c.Linked) {
      struct stat s;
      EXPECT_TRUE(lstat(linked.c_str(), &s) == 0 && S_ISLNK(s.st_mode)) << "the link was replaced";
      continue;
    }
    EXPECT_EQ(readFile(dir + "/" + results[i]), kept[i]) << results[i] << " changed";
  }
}

INSTANTIATE_TEST_SUITE_P(
  ReliabilityInput, NotRegular, testing::Combine(testing::ValuesIn(Readers), testing::ValuesIn(Targets)),
  [](const testing::TestParamInfo<NotRegular::ParamType> &i) {
    return std::string(std::get<0>(i.param).Name) + "_" + std::get<1>(i.param).Name;
  });

// --- 2. larger than memory ------------------------------------------------------------------
struct LargeCase {
  const char *Name;
  const char *Problem;  // the problem run; huge.pro is the large file
  const char *Text;     // its text, or null for huge.pro itself
};

static const LargeCase Large[] = {
  {"ProblemFile", "huge", nullptr},
  {"Include", "inc", "Include \"huge.pro\";\n"},
  {"ListFromFile", "list", "x = ListFromFile[\"huge.pro\"];\n"},
};

static void PrintTo(const LargeCase &c, std::ostream *os) { *os << c.Name; }

class LargerThanMemory : public testing::TestWithParam<LargeCase> {};

TEST_P(LargerThanMemory, EndsWithTheOutOfMemoryMessage)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
#else
  const LargeCase &c = GetParam();
  std::string dir = workDir();
  // Sparse: 3 GB that take no disk, read whole under a 2 GB address-space limit.
  std::string huge = dir + "/huge.pro";
  writeText(huge, "");
  ASSERT_EQ(truncate(huge.c_str(), 3000000000L), 0);
  if(c.Text) writeText(dir + "/" + c.Problem + ".pro", c.Text);
  RunSetup s;
  s.args = {"--as=2000000000", KESTRUM_EXECUTABLE, c.Problem};
  s.env = {"OPENBLAS_NUM_THREADS=1"};  // its worker stacks alone would not fit
  SolverRun r = runProgram("/usr/bin/prlimit", dir, s);
  expectFailure(r, "Out of memory (buy some more RAM!)");
  unlink(huge.c_str());
#endif
}

INSTANTIATE_TEST_SUITE_P(ReliabilityInput, LargerThanMemory, testing::ValuesIn(Large),
                         [](const testing::TestParamInfo<LargeCase> &i) { return std::string(i.param.Name); });

// --- 3. long tokens --------------------------------------------------------------------------
TEST(ReliabilityInput, LongTokensReadLikeShortOnes)
{
  const std::string name(1000000, 'n'), lines(1000, '\n');
  std::string comment;
  for(int i = 0; i < 1000; i++) comment += std::string(999, 'c') + "\n";
  struct Case {
    const char *Name;
    std::string Text;
    const char *Output;  // a line the run prints, or null
    const char *Error;
  };
  const Case cases[] = {
    {"CommentOverLines", "/*" + comment + "*/ x = 2;\nPrintf(\"x=%g\", x);\ny = z;\n", "x=2",
     "'long.pro', line 1003 : Unknown Constant: z"},
    {"LineComment", "//" + name + "\nx = 3;\nPrintf(\"x=%g\", x);\ny = z;\n", "x=3",
     "'long.pro', line 4 : Unknown Constant: z"},
    {"Identifier", name + " = 4;\nPrintf(\"v=%g\", " + name + ");\ny = z;\n", "v=4",
     "'long.pro', line 3 : Unknown Constant: z"},
    {"String", "x = 1;" + lines + "s = \"" + std::string(3000000, 's') + "\";\n", nullptr,
     "'long.pro', line 1001 : String too long"},
    {"StringOverLines", "s = \"" + comment + "\";\n", nullptr, "'long.pro', line 1001 : String too long"},
    {"OpenComment", "x = 1;\n/*" + comment, nullptr, "'long.pro', line 2 : End of file in commented region"},
    {"OpenString", "x = 1;\ns = \"" + comment, nullptr, "'long.pro', line 1002 : End of file in string"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = workDir();
    writeText(dir + "/long.pro", c.Text);
    SolverRun r = runIn(dir, {"long"});
    expectFailure(r, c.Error);
    if(c.Output) {
      EXPECT_NE(r.out.find(c.Output), std::string::npos) << r.out;
    }
  }
}

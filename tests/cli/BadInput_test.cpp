// tests/cli/BadInput_test.cpp: what a user's bad input or a failing disk does to a whole run,
// for each solver executable: the message, status 1, and no result that later looks complete.
// 1.* meshes cut short or with wrong contents; 2.* problem files with syntax and semantic
// errors; 3.* a solution file cut in its last block; 4.* outputs that cannot be written (a
// missing directory, a full device); 5.* a memory limit below what the input needs.
// The runs solve the bundled layered capacitor (examples/layered-capacitor).
#include "SolverRun.h"

#include <sys/stat.h>

// The trailing slash lets the tests append a bare file name, as in Example + "capacitor.msh".
static const std::string Example = std::string(KESTRUM_SOURCE_DIR) + "/examples/layered-capacitor/";

// A fresh working directory with the capacitor's problem and mesh.
static std::string capacitorDir()
{
  std::string dir = workDir();
  std::string cmd = "cp '" + Example + "capacitor.pro' '" + Example + "capacitor.msh' '" + dir + "/'";
  // A failed copy aborts the whole test program. The function returns a string, so gtest's ASSERT_
  // macros, which return void, cannot be used here, and a run without its input would fail for the
  // wrong reason. The single quotes let the paths contain spaces.
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

static void writeText(const std::string &path, const std::string &text)
{
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a run reads it. Binary mode matters for pieces of a binary solution file.
  std::ofstream(path, std::ios::binary) << text;
}

static bool exists(const std::string &path)
{
  struct stat s;
  // lstat looks at the name itself, so a symbolic link counts as present even when its target is
  // gone.
  return lstat(path.c_str(), &s) == 0;
}

TEST(BadInput, MeshesCutShortOrWrong)
{
  std::string mesh = readFile(Example + "capacitor.msh");
  ASSERT_GT(mesh.size(), 1000u);
  size_t elements = mesh.find("$Elements\n"), nodes = mesh.find("$Nodes\n");
  // With npos, the "+ 10" below would wrap round to 9 and the cuts would land in unrelated text.
  ASSERT_NE(elements, std::string::npos);
  // "$Elements\n" is 10 characters long, so the count line starts at elements + 10 and runs up to
  // its newline.
  std::string countLine = mesh.substr(elements + 10, mesh.find('\n', elements + 10) - elements - 10);
  size_t firstElement = mesh.find('\n', elements + 10) + 1;
  size_t firstElementEnd = mesh.find('\n', firstElement);
  std::string element = mesh.substr(firstElement, firstElementEnd - firstElement);
  // Swaps the second word of the first element line for 99 and leaves the rest alone: "1 15 2 0 1
  // 5" would become "1 99 2 0 1 5".
  std::string unknownType = element.substr(0, element.find(' ') + 1) + "99" +
                            element.substr(element.find(' ', element.find(' ') + 1));
  struct Case { const char *Name; std::string Text; const char *Message; };
  // Each bad mesh is derived from the good one by offset. In the case with too many elements,
  // firstElement - 1 is the newline that ends the count line, so only the number changes: a count
  // of 100 would become 105 with 100 lines behind it. The cut before "$EndElements" keeps every
  // element line and must still be refused.
  const Case cases[] = {
    {"1.cut-in-the-header", mesh.substr(0, 20), "Prematured end of file"},
    {"1.cut-in-the-nodes", mesh.substr(0, nodes + (elements - nodes) / 2), "Prematured end of file"},
    {"1.cut-in-the-elements", mesh.substr(0, elements + (mesh.size() - elements) / 2), "Prematured end of file"},
    {"1.cut-before-the-end-line", mesh.substr(0, mesh.rfind("$EndElements")), "Prematured end of file"},
    {"1.more-elements-than-written",
     mesh.substr(0, elements + 10) + std::to_string(std::stoi(countLine) + 5) + mesh.substr(firstElement - 1),
     "Prematured end of file"},
    {"1.unknown-element-type", mesh.substr(0, firstElement) + unknownType + mesh.substr(firstElementEnd),
     "Unkown type of Element in Gmsh format (99)"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new directory per case keeps a capacitor.res of an earlier case from deciding the check at
    // the end of the loop.
    std::string dir = capacitorDir();
    writeText(dir + "/bad.msh", c.Text);
    SolverRun r = runIn(dir, {"capacitor", "-msh", "bad.msh", "-solve", "EleSta_v"});
    expectFailure(r, c.Message);
    // The mesh error has to stop the run before the solution file is created, not merely before it
    // is filled.
    EXPECT_FALSE(exists(dir + "/capacitor.res"));
  }
}

TEST(BadInput, ProblemFilesWithErrors)
{
  std::string problem = readFile(Example + "capacitor.pro");
  // The lambda below can only record a missing text with EXPECT_NE and would then throw
  // std::out_of_range from replace; stopping here gives a readable failure first.
  ASSERT_NE(problem.find("In Domain"), std::string::npos);
  // Works on a copy and changes the first occurrence only, so later "In Domain" entries stay
  // valid.
  auto replaced = [&](const std::string &from, const std::string &to) {
    std::string p = problem;
    size_t at = p.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return p.replace(at, from.size(), to);
  };
  // The capacitor with a post-processing quantity q of the given value, printed by Q.
  auto quantity = [&](const std::string &value) {
    // The sections are appended to the complete capacitor problem, so the solve itself is valid
    // and the value under test is the only thing wrong.
    return problem + "PostProcessing { { Name Q; NameOfFormulation Electrostatics_v;\n"
                     "  Quantity { { Name q; Value { Local { [ " + value + " ]; In Domain; Jacobian JVol; } } } } } }\n"
                     "PostOperation { { Name Q; NameOfPostProcessing Q;\n"
                     "  Operation { Print[ q, OnElementsOf Domain, File \"q.pos\" ]; } } }\n";
  };
  const std::vector<std::string> printQ = {"bad", "-solve", "EleSta_v", "-pos", "Q"};
  struct Case { const char *Name; std::string Text; std::vector<std::string> Args; const char *Message; };
  // The first case is a whole problem file of its own, with the error on its second line. The
  // unclosed one drops everything from the last closing brace on. The cases built by quantity()
  // need printQ, because q is used only when the post-operation Q prints it.
  const Case cases[] = {
    {"2.syntax-error-with-line", "a = 1;\nb = ;\n", {"bad", "-check"}, "'bad.pro', line 2"},
    {"2.unclosed-section", problem.substr(0, problem.rfind('}')), {"bad", "-check"}, "bad.pro"},
    {"2.unknown-group", replaced("In Domain", "In Nowhere"), {"bad", "-solve", "EleSta_v"}, "Unknown Group: Nowhere"},
    {"2.unknown-resolution", problem, {"bad", "-solve", "Nothing"}, "Unknown Resolution (Nothing)"},
    {"2.unknown-post-operation", problem, {"bad", "-solve", "EleSta_v", "-pos", "Nothing"},
     "Unknown PostOperation (Nothing)"},
    {"2.hysteresis-four-parameters", quantity("dbdh_Jiles[ {d v}, {d v}, {d v} ]{1, 2, 3, 4}"), printQ,
     "Jiles-Atherton parameters missing: {List[{Ms, a, k, c, alpha}]}"},
    {"2.hysteresis-scalar-argument", quantity("h_Jiles[ {v}, {d v}, {d v} ]{1.6e6, 1100, 400, 0.2, 1e-3}"), printQ,
     "h_Jiles requires three vector arguments: {h} at t_{i-1}, {b} at t_{i-1} and {b} at t_i"},
    {"2.hysteresis-a-zero", quantity("dhdb_Jiles[ {d v}, {d v}, {d v} ]{1.6e6, 0, 400, 0.2, 1e-3}"), printQ,
     "Bad Jiles-Atherton parameters for 'dhdb_Jiles': a = 0, k = 400, c = 0.2 (a and k must not be 0, c must "
     "not be 1)"},
    // the capacitor's system is real: one harmonic, where the Helmholtz kernel needs two
    {"2.helmholtz-real-system", quantity("Helmholtz[]{3, 1}"), printQ, "Wrong Number of Harmonics in 'GF_Helmholtz'"},
    {"2.laplace-dimension-four", quantity("Laplace[]{4}"), printQ, "Bad Parameter for 'GF_Laplace' (4)"},
    {"2.approximate-kernel-at-a-point", quantity("ApproximateLaplace[]{3, 0}"), printQ,
     "The Approximate Integral Kernels can only be Integrated Analytically"},
    {"2.abc-type-four", quantity("AcousticFieldSoftCylinderABC[XYZ[]]{6.283185307179586, 0.5, 1.5, 4, -1}"), printQ,
     "Unknown ABC type"},
    // 1.0011 is off the unit sphere by more than the accepted 0.001
    {"2.sphere-current-off-the-sphere", quantity("CurrentPerfectlyConductingSphere[Vector[0, 1.0011, 0]]{2, 1, 376.73}"),
     printQ, "Evaluation point not on sphere"},
    {"2.sphere-field-at-the-origin", quantity("ElectricFieldPerfectlyConductingSphereMwt[Vector[0, 0, 0]]{2, 1}"), printQ,
     "Input error in BesselYn"},
    {"2.sphere-negative-radius", quantity("ElectricFieldDielectricSphereMwt[Vector[0.5, -1, 1.5]]{2, -1}"), printQ,
     "Bad parameters for 'ElectricFieldDielectricSphereMwt': k = 2, a = -1 (both must be positive)"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = capacitorDir();
    writeText(dir + "/bad.pro", c.Text);
    std::vector<std::string> args = c.Args;
    // Goes in right after the problem name: {"bad", "-check"} becomes {"bad", "-msh",
    // "capacitor.msh", "-check"}. Without it the run would look for a mesh named after bad.pro.
    // The copy above is needed because the cases are const.
    args.insert(args.begin() + 1, {"-msh", "capacitor.msh"});
    SolverRun r = runIn(dir, args);
    expectFailure(r, c.Message);
  }
}

TEST(BadInput, SolutionFileCutInItsLastBlock)
{
  for(bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "3.binary" : "3.text");
    std::string dir = capacitorDir();
    std::vector<std::string> solve = {"capacitor", "-solve", "EleSta_v"};
    if(binary) solve.push_back("-bin");
    // The complete run supplies both the solution to cut and the capacitor.pre that the later run
    // with -pos alone reads.
    ASSERT_EQ(runIn(dir, solve).status, 0);
    std::string res = readFile(dir + "/capacitor.res");
    size_t block = res.rfind("$Solution");
    ASSERT_NE(block, std::string::npos);
    // Keeps everything before the last block and half of that block. With 1000 bytes and the block
    // at 600, the cut file has 600 + 200 = 800 bytes, so the block opens but does not end.
    writeText(dir + "/cut.res", res.substr(0, block + (res.size() - block) / 2));
    SolverRun r = runIn(dir, {"capacitor", "-pos", "Map_v", "-res", "cut.res"});
    // Two messages are expected: the reader reports the cut, on either stream, and the run then
    // fails because no solution was left to post-process.
    EXPECT_NE((r.out + r.err).find("Prematured end of file (Time Step 0)"), std::string::npos) << r.out << r.err;
    expectFailure(r, "Empty solution in DofData 0");
  }
}

TEST(BadInput, OutputsThatCannotBeWritten)
{
  auto post = [](const std::string &viewFile) {
    return "Include \"capacitor.pro\";\n"
           "PostOperation { { Name Out; NameOfPostProcessing EleSta_v;\n"
           "  Operation { Print[ v, OnElementsOf Domain, File \"" + viewFile + "\" ]; } } }\n";
  };
  struct Case { const char *Name; const char *ViewFile; const char *Message; };
  // /dev/full can be opened, but writing to it fails with "no space left". As output is buffered,
  // the error may appear only at a flush or at closing, so those results have to be checked too.
  const Case cases[] = {
    {"4.missing-directory", "no/such/dir/v.pos", "Unable to open file 'no/such/dir/v.pos'"},
    {"4.full-device", "/dev/full", "Unable to write file '/dev/full'"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = capacitorDir();
    writeText(dir + "/out.pro", post(c.ViewFile));
    expectFailure(runIn(dir, {"out", "-msh", "capacitor.msh", "-solve", "EleSta_v", "-pos", "Out"}), c.Message);
  }
  // The solution and pre-processing files themselves on a full device.
  for(const char *file : {"capacitor.res", "capacitor.pre"}) {
    SCOPED_TRACE(file);
    std::string dir = capacitorDir();
    // The run opens its usual file name and the link sends the data to the full device. The
    // message names the link, not its target. symlink fails if the name exists, so this needs the
    // fresh directory.
    ASSERT_EQ(symlink("/dev/full", (dir + "/" + file).c_str()), 0);
    expectFailure(runIn(dir, {"capacitor", "-solve", "EleSta_v"}),
                  std::string("Unable to write file '") + file + "'");
  }
}

TEST(BadInput, MemoryLimitBelowWhatTheInputNeeds)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
#else
  // A list of 3e8 values needs 2.4 GB; the limit leaves room for the libraries only.
  std::string dir = capacitorDir();
  // The range includes both ends: 300,000,001 values of 8 bytes are about 2.4e9 bytes, above the
  // 2e9 bytes set below.
  writeText(dir + "/big.pro", "x = {0 : 3e8};\n");
  RunSetup s;
  // prlimit takes its own option first, then the program to start and that program's arguments. It
  // limits address space, so the allocation fails however much memory the machine has.
  s.args = {"--as=2000000000", KESTRUM_EXECUTABLE, "big"};
  s.env = {"OPENBLAS_NUM_THREADS=1"};  // its worker stacks alone would not fit
  // prlimit replaces itself with the solver, so the status and output examined here are the
  // solver's own.
  SolverRun r = runProgram("/usr/bin/prlimit", dir, s);
  expectFailure(r, "Out of memory (buy some more RAM!)");
#endif
}

// tests/Legacy/ResolutionDriver_test.cpp: the resolution driver and the interpreter run by the
// solver programs on problems whose systems need no formulation walk.
// 1.* the driver's error texts, one problem each; 2.* the phases of a run, the .pre and .res
// files and the two-run form; 3.* interpreter operations seen from the command line.
#include "SolverRun.h"

#include <fstream>

// Two triangles on the unit square (region 1) and its boundary (region 10).
static const char *SquareMesh =
  "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
  "$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n$EndNodes\n"
  "$Elements\n6\n1 2 2 1 1 1 2 3\n2 2 2 1 1 1 3 4\n"
  "3 1 2 10 1 1 2\n4 1 2 10 1 2 3\n5 1 2 10 1 3 4\n6 1 2 10 1 4 1\n$EndElements\n";

// A space, a formulation and a post-processing that systems may leave unused.
static const char *SpacePart =
  "Group { Domain = Region[1]; }\n"
  "FunctionSpace { { Name S; Type Form0; BasisFunction { { Name sn; NameOfCoef vn;\n"
  "  Function BF_Node; Support Domain; Entity NodesOf[All]; } } } }\n"
  "Jacobian { { Name J; Case { { Region All; Jacobian Vol; } } } }\n"
  "Integration { { Name I; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 1; } } } } } }\n"
  "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace S; } }\n"
  "  Equation { Galerkin { [ Dof{d v}, {d v} ]; In Domain; Jacobian J; Integration I; } } } }\n";

// The test's working directory (a fresh one per call: workDir() empties it), or a
// subdirectory of it for a second run of the same test.
static std::string setUp(const std::string &problem, const char *sub = nullptr)
{
  // The subdirectory name carries the arithmetic and the process id, so the two builds and
  // parallel test processes do not share it. It lies beside the working directory, not inside it,
  // so a later setUp() without sub leaves it alone.
  std::string dir = sub ? testing::TempDir() + "kestrum_cli_" KESTRUM_ARITHMETIC "_two_" + sub + "_" +
                            std::to_string(getpid())
                        : workDir();
  if(sub) {
    // The rm clears what an earlier process with the same id may have left. Without it an old
    // p.pre or p.res could make a run succeed on stale data.
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if(system(cmd.c_str()) != 0) abort();
    removeAtExit(dir);
  }
  // Both streams are temporaries, closed at the end of their statement, so the files are complete
  // on disk before a solver process is started on them.
  std::ofstream(dir + "/p.pro") << problem;
  std::ofstream(dir + "/p.msh") << SquareMesh;
  return dir;
}

static SolverRun run(const std::string &dir, const std::vector<std::string> &args)
{
  RunSetup s;
  // The problem name comes first and must match the base name setUp() gives to p.pro and p.msh.
  // The tests then find the run's files as p.pre and p.res.
  s.args = {"p"};
  s.args.insert(s.args.end(), args.begin(), args.end());
  return runSolver(dir, s);
}

// Problem owns its text because several cases build it by concatenation; a plain pointer would
// outlive the temporary it came from. Expected is searched for as a substring, so it need not be
// the whole message.
struct DriverErrorCase {
  const char *Name;
  std::string Problem;
  std::vector<std::string> Args;
  const char *Expected;  // on standard error
};

TEST(ResolutionDriver, ErrorTexts)
{
  // The text stops inside Operation with three braces open: Resolution, its item and Operation. A
  // case adds its operations, if it has any, and then "} } }". System A names no formulation, so
  // it has no unknowns.
  const std::string sys = "Resolution { { Name R; System { { Name A; } } Operation { ";
  // The problems are kept as small as the message permits, so that no earlier check stops the run
  // first. The two frequencies 50 and 60, for example, ask for two harmonics where one is
  // accepted, hence "(2 > 1)"; SpacePart is added just where a formulation is needed.
  const DriverErrorCase cases[] = {
    {"1.missing", "Group { A = Region[1]; }\n", {"-pre"}, "Missing Resolution"},
    {"1.unknown", sys + "} } }\n", {"-solve", "Nope"}, "Unknown Resolution (Nope)"},
    {"1.no-system", "Resolution { { Name R; Operation { } } }\n", {"-solve", "R"},
     "No System exists for Resolution 'R'"},
    {"1.two-frequencies",
     "Resolution { { Name R; System { { Name A; Type Complex; Frequency {50, 60}; } } } }\n",
     {"-solve", "R"}, "Too many harmonics to generate system (2 > 1)"},
    {"1.unknown-post", sys + "} } }\n", {"-solve", "R", "-pos", "P"}, "Unknown PostOperation (P)"},
    {"1.post-not-compatible",
     std::string(SpacePart) + sys + "} } }\n" +
       "PostProcessing { { Name PP; NameOfFormulation F; Quantity { { Name v; Value { Local { [ {v} ]; In Domain; Jacobian J; } } } } } }\n"
       "PostOperation { { Name P; NameOfPostProcessing PP; Operation { } } }\n",
     {"-solve", "R", "-pos", "P"}, "PostProcessing not compatible with Resolution"},
    {"1.system-index",
     std::string(SpacePart) +
       "Formulation { { Name G; Type FemEquation; Quantity { { Name w; Type Local; NameOfSpace S; IndexOfSystem 1; } }\n"
       "  Equation { Galerkin { [ Dof{d w}, {d w} ]; In Domain; Jacobian J; Integration I; } } } }\n"
       "Resolution { { Name R; System { { Name A; NameOfFormulation G; } } } }\n",
     {"-solve", "R"}, "Invalid System index (1) in discrete Quantity (w)"},
    {"1.set-frequency-real", sys + "SetFrequency[A, 10]; } } }\n", {"-solve", "R"},
     "Invalid SetFrequency for real system 'A'"},
    {"1.destination",
     "Resolution { { Name R; System { { Name A; DestinationSystem Z; } } Operation { Generate[A]; } } }\n",
     {"-solve", "R"}, "Unknown DestinationSystem (Z) in System (A)"},
    {"1.print-directory", sys + "Print[ {1}, File \"nodir/x.txt\" ]; } } }\n", {"-solve", "R"},
     "Unable to open file 'nodir/x.txt'"},
    {"1.no-pre", sys + "} } }\n", {"-cal"}, "Unable to open file 'p.pre'"},
  };
  for(const DriverErrorCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new directory for each case matters for the last one: -cal has to find no p.pre, and one
    // left by an earlier case would hide the error it expects.
    std::string dir = setUp(c.Problem);
    SolverRun r = run(dir, c.Args);
    // The status is compared with 1 and not just with nonzero, so a run that ends with another
    // code fails the test even if the text was printed.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find(c.Expected), std::string::npos) << r.out << r.err;
  }
}

TEST(ResolutionDriver, Harmonics)
{
  // Equal frequencies count once: {50, 50} is accepted and reported as 50 Hz, whereas {50, 60} is
  // refused in ErrorTexts. A complex system without a frequency reports 0 Hz, and with neither
  // setting the system is real.
  struct { const char *Name, *System, *Line; } cases[] = {
    {"1.equal-frequencies", "Type Complex; Frequency {50, 50};", "System 'A' : Complex, Frequency = 50 Hz"},
    {"1.complex-without-frequency", "Type Complex;", "System 'A' : Complex, Frequency = 0 Hz"},
    {"1.real", "", "System 'A' : Real"},
  };
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = setUp(std::string("Resolution { { Name R; System { { Name A; ") + c.System +
                            " } } Operation { Generate[A]; Solve[A]; } } }\n");
    SolverRun r = run(dir, {"-solve", "R"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    expectLinesInOrder(r.out, {std::string("Info    : ") + c.Line});
  }
}

// R0 stands first so that R has index 1, which tells a stored index apart from a default of 0. A
// is saved again after B so that the result file must interleave the two systems as A, B, A.
static const char *TwoSystems =
  "Resolution { { Name R0; System { { Name Z; } } Operation { } }\n"
  "  { Name R; System { { Name A; } { Name B; Type Complex; Frequency 50; } }\n"
  "    Operation { Generate[A]; Solve[A]; SaveSolution[A]; Generate[B]; Solve[B];\n"
  "                SaveSolution[B]; SaveSolution[A]; } } }\n";

TEST(ResolutionDriver, PhasesAndFiles)
{
  std::string dir = setUp(TwoSystems);
  SolverRun r = run(dir, {"-solve", "R"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The dimension warning belongs to a good run here: neither system names a formulation, so there
  // is nothing to assemble, and the status is still 0.
  expectLinesInOrder(r.out, {"Info    : Selected Resolution 'R'", "Info    : System 'A' : Real",
                             "Info    : System 'B' : Complex, Frequency = 50 Hz",
                             "P r e - P r o c e s s i n g . . .", "E n d   P r e - P r o c e s s i n g",
                             "P r o c e s s i n g . . .", "Info    : Generate[A]",
                             "Warning : Generated system is of dimension zero", "Info    : Solve[A]",
                             "Info    : SaveSolution[A]", "Info    : Generate[B]",
                             "E n d   P r o c e s s i n g"});
  std::string pre = readFile(dir + "/p.pre"), res = readFile(dir + "/p.res");
  // The 26 characters are the 22 of the header line with its newline and the 4 of "1 2\n": index 1
  // for R, the second resolution, and 2 matching its two systems.
  EXPECT_EQ(pre.compare(0, 26, "$Resolution /* 'R' */\n1 2\n"), 0) << pre;
  // One format header, then the three blocks in the order saved.
  EXPECT_EQ(res.find("$ResFormat"), 0u);
  // The search starts at 1 to step over the header found at 0. A second hit would mean that a
  // later SaveSolution had written the header again.
  EXPECT_EQ(res.find("$ResFormat", 1), std::string::npos);
  // The numbers count the systems of R alone: A is #0 although Z of R0 comes before it in the
  // problem.
  size_t a = res.find("$Solution  /* DofData #0 */"), b = res.find("$Solution  /* DofData #1 */");
  size_t a2 = res.find("$Solution  /* DofData #0 */", a + 1);
  EXPECT_LT(a, b);
  EXPECT_LT(b, a2);
  // This check is needed beside the order checks: npos is the largest size_t, so b < a2 would also
  // hold if the second block of A were absent.
  EXPECT_NE(a2, std::string::npos) << res;
}

TEST(ResolutionDriver, TwoRunsGiveTheSameResults)
{
  for(const char *format : {"-ascii", "-bin"}) {
    SCOPED_TRACE(format);
    // The two runs need separate directories that exist together. A second setUp() without a
    // subdirectory would empty the first, so the format without its dash ("ascii" or "bin") names
    // the other one.
    std::string one = setUp(TwoSystems), two = setUp(TwoSystems, format + 1);
    SolverRun r = run(one, {"-solve", "R", format});
    EXPECT_EQ(r.status, 0) << r.err;
    r = run(two, {"-pre", "R", format});
    EXPECT_EQ(r.status, 0) << r.err;
    // Pre-processing alone must leave no results, so whatever p.res holds later comes from the
    // -cal run.
    EXPECT_EQ(readFile(two + "/p.res"), "");
    // No resolution is named on this command line, so R can be found again just through the index
    // stored in p.pre.
    r = run(two, {"-cal", format});
    EXPECT_EQ(r.status, 0) << r.err;
    // The resolution comes from the .pre file.
    expectLinesInOrder(r.out, {"Info    : Selected Resolution 'R'",
                               "Info    : Loading Pre-Processing data 'p.pre'", "Info    : Generate[A]"});
    // The files are compared byte for byte, in text and in binary form, so their headers and block
    // comments must agree as well as their numbers.
    EXPECT_EQ(readFile(one + "/p.res"), readFile(two + "/p.res"));
    EXPECT_EQ(readFile(one + "/p.pre"), readFile(two + "/p.pre"));
  }
}

TEST(ResolutionDriver, PostWithoutResults)
{
  // -pos alone: one empty solution per system; an item-less post-operation prints nothing
  // after the selected mesh.
  std::string problem = std::string(SpacePart) +
                        "Resolution { { Name R; System { { Name A; } } Operation { } } }\n"
                        "PostProcessing { { Name PP; NameOfFormulation F; NameOfSystem A;\n"
                        "  Quantity { { Name v; Value { Local { [ {v} ]; In Domain; Jacobian J; } } } } } }\n"
                        "PostOperation { { Name P; NameOfPostProcessing PP; Operation { } } }\n";
  // PP names system A outright because A has no formulation to match F against. The same pair
  // without NameOfSystem is the case that ErrorTexts expects to be refused as not compatible.
  std::string dir = setUp(problem);
  SolverRun r = run(dir, {"-pre", "R"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The -pre run saves no solution, so a result file with a header and no blocks is written by
  // hand for -pos to load.
  std::ofstream(dir + "/p.res") << "$ResFormat /* */\n1.1 0\n$EndResFormat\n";
  r = run(dir, {"-pos", "P"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"P o s t - P r o c e s s i n g . . .", "Info    : Loading Processing data 'p.res'",
                             "Info    : Selected PostProcessing 'PP'", "Info    : Selected Mesh 'p.msh'",
                             "E n d   P o s t - P r o c e s s i n g"});
  // That line is printed for an item of a post-operation, and P has none.
  EXPECT_EQ(r.out.find("PostOperation 1/"), std::string::npos);
}

TEST(ResolutionDriver, SolutionFiles)
{
  std::string ops = "Resolution { { Name R; System { { Name A; } } Operation { ";
  // -split: one file per step number.
  std::string dir = setUp(ops + "Generate[A]; SaveSolution[A]; } } }\n");
  SolverRun r = run(dir, {"-solve", "R", "-split"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Without a time loop the solution is saved at step 0, which gives the suffix 00000, padded to
  // five digits.
  EXPECT_NE(readFile(dir + "/p-00000.res").find("$Solution"), std::string::npos);
  // ReadSolution of a file without blocks for the system.
  dir = setUp(ops + "ReadSolution[A]; } } }\n");
  std::ofstream(dir + "/empty.res") << "$ResFormat /* */\n1.1 0\n$EndResFormat\n";
  // ReadSolution takes its data from the file given with -res. That file opens and has a valid
  // header, so the error comes from the lack of data and not from a failed open.
  r = run(dir, {"-solve", "R", "-res", "empty.res"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No valid data found for ReadSolution[A]"), std::string::npos) << r.err;
}

TEST(ResolutionDriver, InterpreterOperations)
{
  // The operations run in the order written, and the expected lines follow it. Lanczos draws the
  // warning and is passed over, $Time gives the 2.5 just set, If[0] takes the Else branch and
  // prints 8, and SetFrequency must precede Generate for 25 Hz to be reported.
  std::string dir = setUp(
    "Resolution { { Name R; System { { Name A; Type Complex; } } Operation {\n"
    "  Lanczos[A, 1, {1}, 0]; SetTime[2.5]; Print[ {$Time} ]; If[0] { Print[ {7} ]; } Else { Print[ {8} ]; }\n"
    "  SetFrequency[A, 25]; Generate[A]; Print[A, File \"sys\"]; SystemCommand[\"echo from the command\"];\n"
    "  Print[ {1}, File \"out.txt\" ]; Print[ {2}, File \"out.txt\" ]; } } }\n");
  SolverRun r = run(dir, {"-solve", "R"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  expectLinesInOrder(r.out, {"Warning : Operation: ? ? ?", "Info    : Print", "2.5", "Info    : Test",
                             "8", "Info    : System 'A' : Complex, Frequency = 25 Hz",
                             "Info    : Calling 'echo from the command'", "from the command",
                             "Info    : Print -> 'out.txt'"});
  // Print appends (values of a complex system); the system's matrix and vector files.
  EXPECT_EQ(readFile(dir + "/out.txt"), "(1,0) \n(2,0) \n");
  // Just the presence of content is tested, since a system of dimension zero has no entries to
  // compare.
  EXPECT_NE(readFile(dir + "/file_mat_sys.m").size(), 0u);
  EXPECT_NE(readFile(dir + "/file_vec_sys.m").size(), 0u);
}

TEST(ResolutionDriver, BadPreFiles)
{
  // The first two cases fail on the index, and the name in the message is empty because no
  // resolution belongs to it. The third has the valid index 0 and so gets as far as the absent
  // $DofData. The last file exists but is empty, unlike the absent one in ErrorTexts.
  struct { const char *Name, *Pre, *Expected; } cases[] = {
    // The .pre of another problem: its resolution index is not one of this problem's.
    {"1.other-problem", "$Resolution /* 'X' */\n5 1\n$EndResolution\n", "Unknown Resolution ()"},
    {"1.negative-index", "$Resolution /* 'X' */\n-1 1\n$EndResolution\n", "Unknown Resolution ()"},
    {"1.truncated", "$Resolution /* 'R' */\n0 1\n$EndResolution\n", "$DofData field not found in file"},
    {"1.no-header", "", "$Resolution field not found in file"},
  };
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = setUp("Resolution { { Name R; System { { Name A; } } Operation { } } }\n");
    // The file has to be written after setUp(), which empties the directory.
    std::ofstream(dir + "/p.pre") << c.Pre;
    SolverRun r = run(dir, {"-cal"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.Expected), std::string::npos) << r.err;
  }
}

TEST(ResolutionDriver, Restart)
{
  std::string dir = setUp("Resolution { { Name R; System { { Name A; } } Operation {\n"
                          "  SetTime[3]; InitSolution[A]; Generate[A]; SaveSolution[A]; } } }\n");
  SolverRun r = run(dir, {"-solve", "R"});
  // A failure stops the test here, because the restarts below need the p.pre and p.res of this
  // run.
  ASSERT_EQ(r.status, 0) << r.err;
  // The run goes on from the saved time; the result file is appended to, not created anew.
  r = run(dir, {"-restart"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The time 3 and step 0 are those of the saved block. The operations then run again from the
  // list, InitSolution and SaveSolution included, which is where the second block comes from.
  expectLinesInOrder(r.out, {"Info    : Loading Pre-Processing data 'p.pre'",
                             "Info    : Loading Processing data 'p.res'",
                             "Info    : Restarting computation (time = 3) s (TimeStep 0)",
                             "Info    : InitSolution[A]", "Info    : SaveSolution[A]"});
  std::string res = readFile(dir + "/p.res");
  EXPECT_EQ(res.find("$ResFormat", 1), std::string::npos) << res;
  // The inner search finds the first block and the outer one starts just past it. With no block at
  // all, npos + 1 wraps to 0 and the search still fails, as it should.
  EXPECT_NE(res.find("$Solution", res.find("$Solution") + 1), std::string::npos) << res;
  // Without results to restart from.
  std::ofstream(dir + "/p.res") << "$ResFormat /* */\n1.1 0\n$EndResFormat\n";
  // The p.pre of the first run is still in place, so loading it succeeds and the stop comes from
  // the results alone.
  r = run(dir, {"-restart"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No solution to restart the computation"), std::string::npos) << r.err;
}

TEST(ResolutionDriver, ViewValuesInExpressions)
{
  // 1 + 2x + 3y at step 0 and 10x at step 1 on the two triangles of the square; Generate
  // makes the complex system's two harmonics current.
  std::string dir = setUp("Resolution { { Name R; System { { Name A; Type Complex; } } Operation {\n"
                          "  Generate[A]; GmshRead[\"v.pos\"]; Print[ {ComplexScalarField[Vector[0.25, 0.5, 0]]{0}}, File \"f.txt\" ];\n"
                          "  Print[ {ScalarField[Vector[5, 5, 0]]{0}}, File \"f.txt\" ]; Print[ {Field[Vector[5, 5, 0]]} ]; } } }\n");
  // A triangle lists its three corner values for step 0 and then those for step 1. The point
  // (0.25, 0.5) lies in the second triangle with weights 0.5, 0.25 and 0.25: step 0 gives 0.5*1 +
  // 0.25*6 + 0.25*4 = 3, step 1 gives 0.25*10 = 2.5.
  std::ofstream(dir + "/v.pos") << "View \"f\" { ST(0,0,0,1,0,0,1,1,0){1,3,6,0,10,10};\n"
                                   "  ST(0,0,0,1,1,0,0,1,0){1,6,4,0,10,0}; };\n";
  SolverRun r = run(dir, {"-solve", "R"});
  // Field outside the view ends the run with an error, so it is the last operation. ScalarField at
  // the same point gives 0 and lets the run go on.
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  // Step 0 appears as the real part and step 1 as the imaginary part. Both lines were written
  // before the failing Field, so they are in the file in spite of status 1.
  EXPECT_EQ(readFile(dir + "/f.txt"), "(3,2.5) \n(0,0) \n");
  EXPECT_NE(r.err.find("Did not find data in View[0] at point (5,5,0)"), std::string::npos) << r.err;
}

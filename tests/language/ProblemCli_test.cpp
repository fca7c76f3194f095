// tests/language/ProblemCli_test.cpp: `kestrum FILE` on problems of the general language, as
// users run it (built once per scalar build).
// 1.* constants, loops, conditionals and includes run and print; 2.* every error is one line
// "Error   : 'FILE', line N : TEXT" and status 1, also inside includes and loops; 3.* console
// input: the checker and Read end at the end of the input; 4.* the object sections: the
// checker's printouts and their bad input; 5.* the sample problem, up to its formulation and whole.
#include "SolverRun.h"

// Appends extra after the fixed "-v 1", so a test that passes its own "-v 2" puts it later on the
// command line, and that is the level its expected output shows. At level 1 the Info lines stay
// out of the output while warnings remain, which is what lets tests compare the whole text. The
// default input is empty, so a program that reads the console meets the end of input at once.
static SolverRun runProblem(const std::string &dir, const std::string &file, const std::string &input = "",
                            std::vector<std::string> extra = {})
{
  RunSetup s;
  s.args = {file, "-v", "1"};
  s.args.insert(s.args.end(), extra.begin(), extra.end());
  s.input = input;
  return runSolver(dir, s);
}

TEST(ProblemCli, ConstantsLoopsAndConditionalsRun)
{
  std::string dir = workDir();
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before the solver opens it. The expressions pin the evaluation rules: 2^3^2
  // groups from the right as 2^9 = 512, -2^2 is -(2^2) = -4, and % cuts both operands to integers
  // first, so 7.9 % 3.9 is 7 % 3 = 1. A range without a step counts down when its start is the
  // larger end.
  std::ofstream(dir + "/c.pro")
    << "L = {3:1}; M = {0:1:0.25}; a = 2^3^2; b = -2^2; c = 7.9 % 3.9; d = 5 | 2; s = StrCat[\"x\", \"y\"];"
       " t = Str[Sprintf(\"%g-%g\", 1, 2)]; PrintConstants;\n";
  SolverRun r = runProblem(dir, "c.pro");
  EXPECT_EQ(r.status, 0) << r.err;
  // Comparing the complete output also proves that nothing else is printed. The two warnings close
  // a normal run of a problem that has nothing to solve, and their text is what expectOneError
  // looks for to tell that a run went on.
  EXPECT_EQ(r.out, "Constants:\nL = {3,2,1};\nM = {0,0.25,0.5,0.75,1};\na = 512;\nb = -4;\nc = 1;\n"
                   "d = 7;\ns = \"xy\";\nt = \"1-2\";\nWarning : No Resolution available\n"
                   "Warning : No PostOperation available\n");

  // The inner If (1) sits in a skipped block, so the skip has to pair it with its own EndIf;
  // stopping at the first EndIf would leave the second one unmatched. After the loop i still holds
  // 3, the last value used, not 4.
  std::ofstream(dir + "/l.pro")
    << "For i In {1:3} Printf(\"%g\", i); EndFor If (0) Printf(\"no\"); If (1) Printf(\"no2\"); EndIf EndIf"
       " If (1) Printf(\"yes\"); EndIf Printf(\"%g\", i);";
  r = runProblem(dir, "l.pro");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\n2\n3\nyes\n3\nWarning : No Resolution available\nWarning : No PostOperation available\n");
}

TEST(ProblemCli, ErrorsNameTheFileAndLineAndEndTheRun)
{
  std::string dir = workDir();
  mkdir((dir + "/d").c_str(), 0755);
  // The three files sit in d while the solver runs one level above, so each Include must be
  // resolved against the directory of the file that contains it. Text after the file name on an
  // Include line is dropped, otherwise "junk" would be a syntax error of its own.
  std::ofstream(dir + "/d/a.pro") << "Include \"b.pro\" junk that is never read\n";
  std::ofstream(dir + "/d/b.pro") << "Include \"c.pro\"\n";
  std::ofstream(dir + "/d/c.pro") << "x = 1;\ny = 2;\nx = ;\n";
  RunSetup s;
  // The arguments are set here without "-v 1" because the test needs the Info lines that show the
  // order of loading.
  s.args = {"d/a.pro"};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 1);
  expectLinesInOrder(r.out, {"Info    : Loading problem definition 'd/a.pro'",
                             "Info    : Loading problem definition 'd/b.pro'",
                             "Info    : Loading problem definition 'd/c.pro'"});
  // Two including files are still open when c.pro fails, yet only the innermost one is named and
  // no second error follows. The text in parentheses is the token at which the parser stopped,
  // here the semicolon standing where a value is expected.
  EXPECT_EQ(r.err, "Error   : 'd/c.pro', line 3 : syntax error (;)\n");
}

// Runs each problem text as e.pro: one error line and status 1, and nothing runs after it.
static void expectOneError(const std::string &dir, const char *text, const std::string &err)
{
  // Adds the problem text to any failure below, since many cases go through these same checks.
  SCOPED_TRACE(text);
  // Opening the stream truncates e.pro, so nothing of the previous case remains.
  std::ofstream(dir + "/e.pro") << text;
  SolverRun r = runProblem(dir, "e.pro");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error   : " + err + "\n");
  // A run that reaches its end without a Resolution prints this warning, so its absence shows that
  // the run stopped at the error.
  EXPECT_EQ(r.out.find("No Resolution"), std::string::npos);
}

TEST(ProblemCli, ErrorsInsideLoopsAndAttacksOnFormats)
{
  std::string dir = workDir();
  // The first pass skips the If body because i is 1; the second enters it and divides by zero.
  // EndFor has by then jumped back to the loop start, so the reported line is right only if the
  // line count is moved back together with the reading position.
  expectOneError(dir, "For i In {1:3}\n  If (i == 2)\n    x = 7 % 0;\n  EndIf\nEndFor\n",
                 "'e.pro', line 3 : Division by zero in '7 % 0'");
  // In C's printf, %n stores through a pointer argument instead of printing, so it must be refused
  // before any formatting takes place.
  expectOneError(dir, "Printf(\"%n\", 1);", "'e.pro', line 1 : Wrong format '%n' in Printf");
  // With a step of 0 the loop variable would stay at 1 and the loop would not end.
  expectOneError(dir, "For (1:5:0)\nEndFor\n", "'e.pro', line 1 : Wrong increment in '1 : 5 : 0'");
  // The index becomes part of a name and has to be an integer. Converting 1e30 to int is undefined
  // in C++, so the range is checked before the conversion.
  expectOneError(dir, "x~{1e30} = 1;", "'e.pro', line 1 : Value 1e+30 out of integer range");
  // No default value is given and the input is empty, so there is nothing to assign; compare the
  // Read(x)[4] form below, which falls back on its default.
  expectOneError(dir, "Read(x);", "'e.pro', line 1 : End of input while reading 'x'");
}

TEST(ProblemCli, MalformedFilesEndWithOneError)
{
  std::string dir = workDir();
  // The file includes itself, and only the nesting limit of 64 ends the recursion.
  expectOneError(dir, "Include \"e.pro\"\n", "'e.pro', line 1 : Too many nested Includes (64)");
  expectOneError(dir, "\n/* open\n\n", "'e.pro', line 2 : End of file in commented region");
  expectOneError(dir, "x = \"open;\n", "'e.pro', line 2 : End of file in string");
  expectOneError(dir, "If (0)\nx = 1;\n", "'e.pro', line 1 : Unexpected end of file");
  // Each open parenthesis stays on the parser's stack until its partner is read, so 20000 of them
  // exceed the stack's limit. The parser must answer with an ordinary error on the token it could
  // not push.
  std::string deep = "x = " + std::string(20000, '(') + "1" + std::string(20000, ')') + ";";
  expectOneError(dir, deep.c_str(), "'e.pro', line 1 : memory exhausted (()");
  // A name of 300 characters is longer than common file systems allow, so opening it fails; the
  // message still has to carry the name uncut.
  std::string include = "Include \"" + std::string(300, 'n') + "\"";
  expectOneError(dir, include.c_str(), "'e.pro', line 1 : Unable to open file '" + std::string(300, 'n') + "'");
}

TEST(ProblemCli, ConsoleInputEndsCleanly)
{
  std::string dir = workDir();
  std::ofstream(dir + "/c.pro") << "a = 1;\n";
  // The single choice prints the constants, then the menu appears again and meets the end of
  // input. Typed input is not echoed, which is why the expected text has "Constants:" directly
  // after "Choice: ". The "-v 2" brings back the "Checking" Info line.
  SolverRun r = runProblem(dir, "c.pro", "1\n", {"-v", "2", "-check"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Info    : Checking\n(1) Constants        (2) Groups          (3) Functions\n"
                       "(4) Constraints      (5) Jacobians       (6) Integrations\n"
                       "(7) FunctionSpaces   (8) Formulations    (9) Resolution\n"
                       "(10) PostProcessings (11) PostOperations (other) Quit\nChoice: Constants:\na = 1;\n"
                       "Info    : Checking\n"),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Choice: E n d C h e c k i n g\n"), std::string::npos);
  // Choice 12 is outside the menu and therefore quits, so the 1 on the next input line must have
  // no effect.
  r = runProblem(dir, "c.pro", "12\n1\n", {"-check"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("Constants:"), std::string::npos);

  // The three reads cover the three outcomes: an empty line takes the default 4, a typed 2.5
  // replaces the default 5, and the end of input takes the default 6.
  std::ofstream(dir + "/r.pro") << "Read(x)[4]; Read(y)[5]; Read(z)[6]; Printf(\"%g %g %g\", x, y, z);\n";
  r = runProblem(dir, "r.pro", "\n2.5\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("4 2.5 6\n"), std::string::npos) << r.out;
}

TEST(ProblemCli, SectionsPrintedByTheChecker)
{
  std::string dir = workDir();
  // A negative entry removes a region, so {1:3, -2} gives {1 3}. C takes its regions from A when
  // it is defined, and the later += therefore adds 9 to A alone: A prints { 1 3 9 } and C still
  // prints { 1 3 }. B keeps the descending order in which it was written.
  std::ofstream(dir + "/g.pro")
    << "Group { A = Region[{1:3, -2}]; B = Region[5:1]; C = ElementsOf[A, OnOneSideOf B]; D = Region[All];"
       " E = #7; A += Region[9]; }\n"
       "Function { f[] = Constant[2]; g[] = 3 * $Time; DefineFunction[h]; }\n"
       "Jacobian { { Name J; Case { { } } } }\n";
  SolverRun r = runProblem(dir, "g.pro", "2\n3\n5\n", {"-check"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Choice: Group {  /* nbr = 5 */\n\n"
                       "  A = Region [ { 1 3 9 } ];  /* Num 0 */\n"
                       "  B = Region [ { 5 4 3 2 1 } ];  /* Num 1 */\n"
                       "  C = ElementsOf [ { 1 3 }, OnOneSideOf { 5 4 3 2 1 } ];  /* Num 2 */\n"
                       "  D = Region [ All ];  /* Num 3 */\n"
                       "  E = Region [ { 7 } ];  /* Num 4 */\n\n}\n"), std::string::npos) << r.out;
  // Constant[2] is printed as the plain number 2, and other expressions are printed with the
  // operands before their operator, so 3 * $Time becomes "3 $Time *". The function h is only
  // declared, yet it counts towards the 3.
  EXPECT_NE(r.out.find("Choice: Function {  /* nbr = 3 */\n\n  f[] = 2;\n  g[] =  3 $Time *;\n"
                       "  DefineFunction[ h ];\n\n}\n"), std::string::npos) << r.out;
  // The Jacobian case was written empty, so both values printed here are defaults.
  EXPECT_NE(r.out.find("      { Region All; Jacobian Vol; }\n"), std::string::npos) << r.out;
}

TEST(ProblemCli, SectionBadInput)
{
  std::string dir = workDir();
  // 2^40 is 1099511627776, too large for a region number; the message shows it rounded to six
  // digits.
  expectOneError(dir, "Group {\n  A = Region[(2^40)]; }", "'e.pro', line 2 : Value 1.09951e+12 out of integer range");
  // A step that points away from the end is an error in a region list, whereas a For loop over
  // such a range simply runs no pass.
  expectOneError(dir, "Group { A = Region[1:5:-1]; }", "'e.pro', line 1 : Wrong increment in '1 : 5 : -1'");
  // Arguments are counted from $1, and registers, in the next case, from #1 to #100, so 0 is
  // refused for both.
  expectOneError(dir, "Function { f[] = $0; }", "'e.pro', line 1 : Wrong argument number $0");
  expectOneError(dir, "Function { f[] = #0; }", "'e.pro', line 1 : Register number 0 out of range (1 to 100)");
  // The braces hold parameters, as distinct from the arguments in brackets. Sin takes no
  // parameters, so the message reports 1 given instead of 0.
  expectOneError(dir, "Function { f[] = Sin[1]{1}; }",
                 "'e.pro', line 1 : Wrong number of parameters for Function 'Sin' (1 instead of 0)");
  // Accepted: += onto All stays All; a copy made by Function[g] leaves g callable; problem text
  // with a conversion is printed as text.
  std::ofstream(dir + "/ok.pro")
    << "Group { A = Region[All]; A += Region[1]; }\n"
       "Function { g[] = 2; f[] = Function[g]; h[] = g[] * f[]; }\n"
       "Printf(\"100%s done\");\n";
  SolverRun r = runProblem(dir, "ok.pro", "2\n", {"-check"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  A = Region [ All ];  /* Num 0 */\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("100%s done\n"), std::string::npos) << r.out;
}

TEST(ProblemCli, SampleProblemUpToItsFormulation)
{
  std::string dir = workDir();
  std::ifstream in(std::string(KESTRUM_LANGUAGE_DATA) + "/magnetostatic-core-coil-cut.pro");
  // Copies the sample into the work directory, so the solver can be given a short name and the
  // stored file is left alone.
  std::ofstream(dir + "/ex.pro") << in.rdbuf();
  // The choices ask for FunctionSpace, Group and Formulation in that order, and the expected lines
  // below follow it because they are matched in sequence.
  SolverRun r = runProblem(dir, "ex.pro", "7\n2\n8\n", {"-check"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The entity groups of the function space have no name in the problem, so they appear under
  // generated ones. The number in such a name is the group's own number: _BF_Entity_7 is listed
  // again as Num 7 by the Group section.
  expectLinesInOrder(r.out, {"Choice: FunctionSpace {  /* nbr = 1 */", "  { Name Hcurl_a; Type Form1P;",
                             "    /* GlobalNum : 1 */", "      Name se; NameOfCoef ae; Function BF_PerpendicularEdge;",
                             "      Support Domain; Entity _BF_Entity_7;", "      NameOfCoef ae; // Entity _CO_Entity_8;",
                             "  Domain = Region [ { 1 2 3 4 } ];  /* Num 6 */",
                             "  _BF_Entity_7 = NodesOf [ All ];  /* Num 7 */",
                             "  _CO_Entity_8 = NodesOf [ { 10 } ];  /* Num 8 */",
                             "      { Name a; Type LocalQuantity; NameOfSpace Hcurl_a; }",
                             "      /* WholeQuantity (3) : nu[] {d a} * */", "                 In Coil;",
                             "      /* WholeQuantity (2) : js[] -(unary) */"});
}

// The whole sample: its Printf line, the lists of what can run, and its post-operations.
TEST(ProblemCli, WholeSampleParses)
{
  std::string dir = workDir();
  std::ifstream in(std::string(KESTRUM_EXAMPLES) + "/magnetostatic-core-coil/core-coil.pro");
  std::ofstream(dir + "/ex.pro") << in.rdbuf();
  RunSetup s;
  // With neither a verbosity nor an operation given, the run lists the available resolutions and
  // post-operations and still ends with status 0.
  s.args = {"ex.pro"};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  expectLinesInOrder(r.out, {"Read 4 regions in Domain", "Info    : Available Resolutions", "(1) MagSta_a",
                             "Info    : Available PostOperations", "(1) Map_a", "(2) Energy"});
  r = runProblem(dir, "ex.pro", "11\n", {"-check"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The printout must keep the ways of naming an output file apart: a plain name, one after > and
  // one after >>. Energy names no file, so its line ends right after the format.
  expectLinesInOrder(r.out, {"Choice: PostOperation {  /* nbr = 2 */",
                             "  { Name Map_a; NameOfPostProcessing MagSta_a;",
                             "      Print[az, OnElementsOf Domain, Format Gmsh, File \"az.pos\"];",
                             "      Print[b, OnLine {{0,0,0}{0.1,0,0}} {50}, Format Table, File \"b_line.txt\"];",
                             "      Print[W [Domain], OnGlobal, Format Table, File > \"energy.txt\"];",
                             ", Format Table, File >> \"log.txt\"];",
                             "  { Name Energy; NameOfPostProcessing MagSta_a;",
                             "      Print[W [Domain], OnGlobal, Format Table];"});
}

TEST(ProblemCli, FormulationBadInput)
{
  std::string dir = workDir();
  // An unknown constraint of a global equation is a warning and the run goes on.
  std::ofstream(dir + "/w.pro")
    << "Formulation { { Name F; Equation { GlobalEquation { Type Network; NameOfConstraint Circuit; } } } }\n"
       "Printf(\"after\");\n";
  SolverRun r = runProblem(dir, "w.pro", "8\n", {"-check"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The warning comes before "after" because the constraint is looked up while the file is read.
  // The checker runs later and prints ? in place of the name that was not found.
  expectLinesInOrder(r.out, {"Warning : Constraint 'Circuit' is not provided", "after",
                             "      GlobalEquation { Type Network; UsingConstraint ?;"});
  // Formulation F {2} and Resolution R {3} ask for 2 and 3 numbered items, and the two counts have
  // to agree. The group D is defined first so that this mismatch is the only error.
  expectOneError(dir, "Group { D = Region[{1, 2}]; }\nFunctionSpace { { BasisFunction { {\n"
                      "  Function BF_Global { Quantity q; Formulation F {2}; Group D; Resolution R {3}; }; } } } }",
                 "'e.pro', line 3 : Number of formulations different from number of resolutions");
  // The formulation declares no quantity, so the a inside Dof{a} cannot be resolved.
  expectOneError(dir, "Formulation { { Equation { Galerkin {\n[ Dof{a}, {a} ]; } } } }",
                 "'e.pro', line 2 : Unknown discrete Quantity: a");
}

// The sample's Resolution and PostProcessing sections as the checker prints them.
TEST(ProblemCli, SampleResolutionAndPostProcessingPrinted)
{
  std::string dir = workDir();
  std::ifstream in(std::string(KESTRUM_EXAMPLES) + "/magnetostatic-core-coil/core-coil.pro");
  std::ofstream(dir + "/ex.pro") << in.rdbuf();
  SolverRun r = runProblem(dir, "ex.pro", "9\n", {"-check"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The block is compared as one string, so blank lines, indentation and the order of the three
  // operations are all fixed by this test.
  EXPECT_NE(r.out.find("Choice: Resolution {  /* nbr = 1 */\n\n /* Num : 0 */\n  { Name MagSta_a\n    System {\n"
                       "      { Name Sys_Mag; Type RealValue; NameOfFormulation { MagSta_a };  }\n    }\n"
                       "    Operation {\n      Generate [Sys_Mag];\n      Solve [Sys_Mag];\n"
                       "      SaveSolution [Sys_Mag];\n    }\n  }\n\n}\n"), std::string::npos) << r.out;
  r = runProblem(dir, "ex.pro", "10\n", {"-check"});
  EXPECT_EQ(r.status, 0) << r.err;
  expectLinesInOrder(r.out, {"          { Local { [' {NoOp a} CompZ[] ']; /* DefineQuantityType LocalQuantity */"});
}

// Every file of the keyword corpus reads, and the checker prints all its sections, in both builds.
TEST(ProblemCli, CorpusCheckedSectionBySection)
{
  const char *files[] = {"groups-functions.pro", "spaces-formulations.pro", "resolution-operations.pro", "post.pro"};
  std::string dir = workDir();
  for(const char *f : files) {
    SCOPED_TRACE(f);
    std::ifstream in(std::string(KESTRUM_LANGUAGE_DATA) + "/corpus/" + f);
    std::ofstream(dir + "/" + f) << in.rdbuf();
    // Answers the menu with each of its eleven choices in turn; the end of input after the last
    // one then closes the checker.
    SolverRun r = runProblem(dir, f, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n", {"-check"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The quit message has to come after the last section, which shows that no earlier printout
    // ended the session.
    expectLinesInOrder(r.out, {"Choice: PostOperation {  /* nbr = ", "Choice: E n d C h e c k i n g"});
    if(std::string(f) == "resolution-operations.pro")  // the command is shown as written
      expectLinesInOrder(r.out, {"      SystemCommand \" echo 100%s done \";"});
  }
}

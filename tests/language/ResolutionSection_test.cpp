// tests/language/ResolutionSection_test.cpp: the Resolution and PostProcessing sections read
// from small problem files: systems (merging by name, origins, types and frequencies), the
// operation records (codes, systems, the carried Rank), post-processing terms (kinds derived
// from the formulation's quantities), the checker's printouts, and bad input with file and line.
#include "TestMain.h"
#include "SectionTestSupport.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ProblemChoice.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Reads small problem texts and checks how resolutions and post-processings are stored in
// Problem_S and printed, then runs the console choice of a resolution. Names in the text are
// turned into row indexes while reading, so a formulation or system has to be defined before it is
// used, and most checks compare such indexes. The post-processing tests put a sample problem in
// front of their own text to have formulations, groups and methods to refer to. The choice tests
// work on a problem that has already been read, replace standard input for the length of a call,
// and measure errors as a difference in the global counter.
static ReadResult readText(const std::string &text) { return Section_ReadText(text, "resolution"); }

static std::string section(int s) { return Section_Printout(s); }

// F1 is formulation row 0 and F2 row 1, which are the numbers expected in a system's formulation
// list.
static const char *formulations = "Formulation { { Name F1; Type FemEquation; } { Name F2; Type FemEquation; } }\n";

static Resolution *resolutionAt(int i) { return (Resolution *)List_ElementPtr(Problem_S.Resolution, i); }
// The position k is the number that operations store in DefineSystemIndex and that later systems
// store as their origin.
static ResolutionSystem *systemAt(Resolution *r, int k) { return (ResolutionSystem *)List_ElementPtr(r->Systems, k); }
static Operation *operationAt(Resolution *r, int k) { return (Operation *)List_ElementPtr(r->Operations, k); }
static int intAt(GrowList *l, int k) { return *(int *)List_ElementPtr(l, k); }

// --- systems ---------------------------------------------------------------------------------
TEST(ResolutionSystems, MergedByNameWithOriginsAndTypes)
{
  // The second entry named A does not make a fourth system: it adds its mesh, destination and
  // solver to row 0 and leaves the rest alone. B therefore stays row 1 and C becomes row 2.
  ReadResult r = readText(std::string(formulations) +
    "Resolution { { Name R; System {\n"
    "  { Name A; Type Complex; NameOfFormulation F2; }\n"
    "  { Name B; Frequency {50}; Type Real; NameOfFormulation {F1, F2}; OriginSystem {A}; }\n"
    "  { Name A; NameOfMesh \"m.msh\"; DestinationSystem Z; Solver \"s.opt\"; }\n"
    "  { Name C; Type Real; Frequency {1, 2.5}; OriginSystem {A, B}; OriginSystem {B A}; }\n"
    "} } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  ASSERT_EQ(List_Count(Problem_S.Resolution), 1);
  Resolution *res = resolutionAt(0);
  ASSERT_EQ(List_Count(res->Systems), 3);
  ResolutionSystem *a = systemAt(res, 0), *b = systemAt(res, 1), *c = systemAt(res, 2);
  EXPECT_STREQ(a->Name, "A");
  EXPECT_EQ(a->Type, 2);  // kept from the first entry of A
  EXPECT_STREQ(a->MeshName, "m.msh");
  EXPECT_STREQ(a->DestinationSystemName, "Z");
  // The destination is kept by name, and its index stays -1 after reading. Z is not among the
  // systems and still causes no error, unlike an unknown origin system.
  EXPECT_EQ(a->DestinationSystem, -1);
  EXPECT_STREQ(a->SolverOptionsFile, "s.opt");
  ASSERT_EQ(List_Count(a->Formulations), 1);
  EXPECT_EQ(intAt(a->Formulations, 0), 1);
  EXPECT_EQ(b->Type, 1);  // Type after Frequency wins, the list stays
  EXPECT_EQ(List_Count(b->Frequencies), 1);
  ASSERT_EQ(List_Count(b->Formulations), 2);
  EXPECT_EQ(intAt(b->Formulations, 0), 0);
  // A Frequency item makes the system complex, so the item read last decides: C ends as 2, while
  // B, with Type Real after its Frequency, ends as 1.
  EXPECT_EQ(c->Type, 2);  // Frequency after Type
  ASSERT_EQ(List_Count(c->OriginSystems), 4);  // a second item adds to the first
  int expected[] = {0, 1, 1, 0};
  for(int k = 0; k < 4; k++) EXPECT_EQ(intAt(c->OriginSystems, k), expected[k]);
  EXPECT_EQ(res->Operations, nullptr);

  // B still holds its frequency, but a real system prints none, whereas the complex A prints an
  // empty list. Origins appear as row numbers and not as names. The destination and the solver
  // file are not printed, so the checks above are their sole cover.
  EXPECT_EQ(section(8), "Resolution {  /* nbr = 1 */\n\n"
                        " /* Num : 0 */\n"
                        "  { Name R\n"
                        "    System {\n"
                        "      { Name A; Type ComplexValue; NameOfFormulation { F2 }; NameOfMesh m.msh; Frequency { };"
                        " }\n"
                        "      { Name B; Type RealValue; NameOfFormulation { F1 F2 }; OriginSystem { 0 } ; }\n"
                        "      { Name C; Type ComplexValue; NameOfFormulation { }; OriginSystem { 0, 1, 1, 0 } ;"
                        "Frequency { 1, 2.5 }; }\n"
                        "    }\n"
                        "    Operation {\n"
                        "    }\n"
                        "  }\n"
                        "\n}\n");
}

TEST(ResolutionSystems, SecondBlockReplacesTheFirstAndEmptySectionCreatesTheList)
{
  ReadResult r = readText(std::string(formulations) +
    "Resolution { }\n"
    "Resolution { { Name R; System { { Name A; } { Name B; } }\n"
    "  Operation { Solve B; }\n"
    "  System { { Name C; } } } }\n"
    "Resolution { { Name S; } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  ASSERT_EQ(List_Count(Problem_S.Resolution), 2);
  Resolution *res = resolutionAt(0);
  ASSERT_EQ(List_Count(res->Systems), 1);
  EXPECT_STREQ(systemAt(res, 0)->Name, "C");
  // Solve B was resolved while the list was A, B. The later System block swaps the list for one
  // with a single row, and the stored index is not adjusted. Printing must still get past this
  // resolution and reach S.
  EXPECT_EQ(operationAt(res, 0)->DefineSystemIndex, 1);  // the index it got when read
  EXPECT_EQ(resolutionAt(1)->Systems, nullptr);
  EXPECT_NE(section(8).find(" /* Num : 1 */\n  { Name S\n    System {\n    }\n    Operation {\n    }\n  }\n"),
            std::string::npos);
}

// --- operations ------------------------------------------------------------------------------
TEST(ResolutionOperations, CodesSystemsAndTheCarriedRank)
{
  // Mixes the plain form, the bracket form and a loop, since they are all to end in the same kind
  // of record. The loop is unrolled while reading, so three passes leave three SolveNL records.
  ReadResult r = readText(std::string(formulations) +
    "Resolution { { Name R; System { { Name A; } { Name B; } }\n"
    "  Operation {\n"
    "    Generate A; Solve A; SaveSolution A;\n"
    "    Generate[B, 2]; Solve[B];\n"
    "    SetCommSelf; Solve [A];\n"
    "    For i In {1:3} SolveNL[B]; EndFor\n"
    "    GenerateRHS B; SolveAgain[A]; GenerateSeparate[A]; InitSolution[B];\n"
    "  } } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  Resolution *res = resolutionAt(0);
  struct Want { int Type, System, Rank; };
  // The rank 2 given to Generate[B, 2] carries over to the Solve[B] after it, and from SetCommSelf
  // on it is -1 again. SetCommSelf names no system and takes over system 1 from the operation
  // before it.
  std::vector<Want> want = {{1, 0, -1}, {2, 0, -1}, {10, 0, -1}, {1, 1, 2}, {2, 1, 2}, {63, 1, -1},
                            {2, 0, -1}, {233, 1, -1}, {233, 1, -1}, {233, 1, -1},
                            {100, 1, -1}, {223, 0, -1}, {5, 0, -1}, {15, 1, -1}};
  ASSERT_EQ(List_Count(res->Operations), (int)want.size());
  for(int k = 0; k < (int)want.size(); k++) {
    SCOPED_TRACE(k);
    Operation *op = operationAt(res, k);
    EXPECT_EQ(op->Type, want[k].Type);
    EXPECT_EQ(op->DefineSystemIndex, want[k].System);
    EXPECT_EQ(op->Rank, want[k].Rank);
  }
  // The four records of the generating kind say "no group" with -1, because 0 would be the row of
  // a real group. They have to set this themselves, as the payload of a new record is otherwise
  // zero.
  for(int k : {0, 3, 10, 12}) EXPECT_EQ(operationAt(res, k)->Case.Generate.GroupIndex, -1);
  for(int k : {1, 2, 7, 13}) EXPECT_EQ(operationAt(res, k)->Case.Generate.GroupIndex, 0);  // zeroed payload

  std::string s = section(8);
  EXPECT_NE(s.find("    Operation {\n"
                   "      Generate [A];\n"
                   "      Solve [A];\n"
                   "      SaveSolution [A];\n"
                   "      Generate [B];\n"
                   "      Solve [B];\n"
                   "      ???;\n"
                   "      Solve [A];\n"
                   "      SolveNL [B];\n"
                   "      SolveNL [B];\n"
                   "      SolveNL [B];\n"
                   "      ???;\n"
                   "      ???;\n"
                   "      GenerateSeparate [A];\n"
                   "      InitSolution [B];\n"
                   "    }\n"), std::string::npos) << s;
}

// --- bad input -------------------------------------------------------------------------------
TEST(ResolutionErrors, OneErrorWithFileAndLine)
{
  struct Case {
    const char *Name, *Source, *Error;
  };
  std::vector<Case> cases = {
    {"system.type", "Resolution { { Name R; System { { Name A;\nType Reel; } } } }", "Unknown type of System: Reel"},
    {"system.formulation", "Resolution { { Name R; System { { Name A;\nNameOfFormulation G; } } } }", "Unknown Formulation: G"},
    {"system.origin-later", "Resolution { { Name R; System { { Name A;\nOriginSystem B; } { Name B; } } } }", "Unknown System: B"},
    {"system.origin-self", "Resolution { { Name R; System { { Name A;\nOriginSystem {A}; } } } }", "Unknown System: A"},
    {"system.name", "Resolution { { Name R; System { { Type Real;\n} } } }", "Missing Name in System"},
    {"resolution.name", "Resolution { { System { }\n} }", "Missing Name in Resolution"},
    {"resolution.redefinition", "Resolution { { Name R; }\n{ Name R; } }", "Redefinition of Resolution R"},
    {"operation.no-system", "Resolution { { Name R;\nOperation { Generate A; } } }", "Unknown System: A"},
    {"operation.unknown-system", "Resolution { { Name R; System { { Name A; } }\nOperation { Solve[B, 1]; } } }", "Unknown System: B"},
    {"operation.type", "Resolution { { Name R; System { { Name A; } }\nOperation { Slove A; } } }", "Unknown type of Operation: Slove"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readText(c.Source);
    EXPECT_EQ(r.errors, 1) << r.err;
    // Searching backwards from position 0 tests that the message starts this way. Each text has a
    // single newline ahead of its fault, so the line is 2 throughout.
    EXPECT_EQ(r.err.rfind("Error   : 'p.pro', line 2 : ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    section(8);  // the printer copes with what an interrupted read left
  }
  Problem_Free();
}

// --- post-processings ------------------------------------------------------------------------
static std::string sampleUpToFormulation()
{
  // If the file cannot be opened, the result is an empty string. MagSta_a is then unknown, and the
  // next test stops at its check for zero errors.
  std::ifstream in(Test_DataPath("language/magnetostatic-core-coil-cut.pro"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PostProcessingSection, TermsOfTheSamplePrinted)
{
  // The second quantity has three terms, written as Integral, Term and Galerkin, to show how each
  // keyword maps to an evaluation type: Term counts as Local (1), Galerkin as Integral (2).
  ReadResult r = readText(sampleUpToFormulation() +
    "PostProcessing {\n"
    "  { Name MagSta_a; NameOfFormulation MagSta_a; NameOfSystem Sys_Mag;\n"
    "    Quantity {\n"
    "      { Name az; Value { Local { [ CompZ[ {a} ] ]; In Domain; Jacobian JVol; } } }\n"
    "      { Name W;  Value { Integral { [ 0.5 * nu[] * SquNorm[ {d a} ] ];\n"
    "                                    In Domain; Jacobian JVol; Integration I1; }\n"
    "                         Term { Type Global; [ 1 ]; } Galerkin { Dt [ 2 ]; } } }\n"
    "    }\n"
    "  }\n"
    "}\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  ASSERT_EQ(List_Count(Problem_S.PostProcessing), 1);
  PostProcessing *p = (PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, 0);
  EXPECT_EQ(p->FormulationIndex, 0);
  EXPECT_STREQ(p->NameOfSystem, "Sys_Mag");
  ASSERT_EQ(List_Count(p->Quantities), 2);
  PostQuantity *az = (PostQuantity *)List_ElementPtr(p->Quantities, 0);
  PostQuantity *w = (PostQuantity *)List_ElementPtr(p->Quantities, 1);
  PostQuantityTerm *t = (PostQuantityTerm *)List_ElementPtr(az->Terms, 0);
  EXPECT_EQ(t->Type, 1);
  EXPECT_EQ(t->EvaluationType, 1);
  EXPECT_EQ(t->NbrReferencedQuantities, 1);
  // The reference to {a} is stored as the quantity's row in the formulation, here 0, and gives the
  // term its type. A term without an Integration item keeps -1 as its method.
  EXPECT_EQ(t->ReferencedQuantities[0], 0);
  EXPECT_EQ(t->IntegrationMethodIndex, -1);
  ASSERT_EQ(List_Count(w->Terms), 3);
  t = (PostQuantityTerm *)List_ElementPtr(w->Terms, 0);
  EXPECT_EQ(t->EvaluationType, 2);
  EXPECT_EQ(t->IntegrationMethodIndex, 0);
  t = (PostQuantityTerm *)List_ElementPtr(w->Terms, 1);
  EXPECT_EQ(t->Type, 2);  // a Type item before the expression stays
  EXPECT_EQ(t->EvaluationType, 1);
  t = (PostQuantityTerm *)List_ElementPtr(w->Terms, 2);
  EXPECT_EQ(t->Type, 1);  // no reference: local
  EXPECT_EQ(t->EvaluationType, 2);
  EXPECT_EQ(t->TypeTimeDerivative, TD_DT);

  std::string s = section(9);
  // The comparison stops at the opening quote, so the printed form of the expression itself is not
  // fixed by this test. The odd line break before NameOfSystem is part of the expected output.
  EXPECT_EQ(s.rfind("PostProcessing {  /* nbr = 1 */\n\n"
                    " /* Num : 0 */\n"
                    "  { Name MagSta_a; NameOfFormulation MagSta_a; \n"
                    "NameOfSystem Sys_Mag;    Quantity {\n"
                    "      { Name az;\n"
                    "        Value {\n"
                    "          { Local { ['", 0), 0u) << s;
  EXPECT_NE(s.find(" ']; /* DefineQuantityType LocalQuantity */\n"
                   "                    In Domain;\n"
                   "                    Jacobian JVol;\n"
                   "          } } }\n"
                   "      }\n"
                   "      { Name W;\n"), std::string::npos) << s;
  // The printer has its own order, with Integration ahead of Jacobian, although the text gives
  // them the other way round. The line after it shows that the Term keyword prints as Local.
  EXPECT_NE(s.find("                    In Domain;\n"
                   "                    Integration I1;\n"
                   "                    Jacobian JVol;\n"
                   "          { Local { ['"), std::string::npos) << s;
  EXPECT_NE(s.find(" ']; /* DefineQuantityType GlobalQuantity */\n"), std::string::npos) << s;
  std::string tail = "          } } }\n      }\n    }\n  }\n\n}\n";
  // Guards the subtraction below: the sizes are unsigned, so a printout shorter than the tail
  // would wrap to a huge position.
  ASSERT_GE(s.size(), tail.size());
  EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
}

TEST(PostProcessingSection, OneErrorWithFileAndLine)
{
  struct Case {
    const char *Name, *Source, *Error;
  };
  std::string head = sampleUpToFormulation();
  std::vector<Case> cases = {
    {"formulation", "PostProcessing { { Name P;\nNameOfFormulation G; } }", "Unknown Formulation: G"},
    {"missing-formulation", "PostProcessing { { Name P;\n} }", "Missing NameOfFormulation in PostProcessing P"},
    {"missing-name", "PostProcessing { { NameOfFormulation MagSta_a;\n} }", "Missing Name in PostProcessing"},
    {"redefinition", "PostProcessing { { Name P; NameOfFormulation MagSta_a; }\n{ Name P; } }", "Redefinition of PostProcessing P"},
    {"evaluation", "PostProcessing { { Name P; NameOfFormulation MagSta_a; Quantity { { Value {\nLocl { } } } } } }",
     "Unknown EvaluationType for PostQuantityTerm: Locl"},
    {"type", "PostProcessing { { Name P; NameOfFormulation MagSta_a; Quantity { { Value { Local {\nType Lokal; } } } } } }",
     "Unknown type of Quantity: Lokal"},
    {"jacobian", "PostProcessing { { Name P; NameOfFormulation MagSta_a; Quantity { { Value { Local {\nJacobian J; } } } } } }",
     "Unknown Jacobian method: J"},
    {"integration", "PostProcessing { { Name P; NameOfFormulation MagSta_a; Quantity { { Value { Local {\nIntegration I; } } } } } }",
     "Unknown Integration method: I"},
    {"quantity", "PostProcessing { { Name P; NameOfFormulation MagSta_a; Quantity { { Value { Local {\n[ {b} ]; } } } } } }",
     "Unknown discrete Quantity: b"},
  };
  int headLines = (int)std::count(head.begin(), head.end(), '\n');
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readText(head + c.Source);
    EXPECT_EQ(r.errors, 1) << r.err;
    std::string where = "Error   : 'p.pro', line " + std::to_string(headLines + 2) + " : ";
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    section(9);  // the printer copes with what an interrupted read left
  }
  Problem_Free();
}

// --- choices of the resolution and the post-operations ----------------------------------------------
struct ChoiceRun {
  std::string out, err;
  int errors;
  bool chosen;
  std::string name;
};

// One choice with Input on standard input.
static ChoiceRun chooseResolution(int choose, int number, const std::string &input)
{
  std::istringstream in(input);
  std::streambuf *saved = std::cin.rdbuf(in.rdbuf());
  std::cin.clear();
  ChoiceRun c;
  int errors = Msg.errorCount;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  char *name = nullptr;
  Problem_ChooseResolution(choose, number, &name);
  c.err = testing::internal::GetCapturedStderr();
  c.out = testing::internal::GetCapturedStdout();
  std::cin.rdbuf(saved);
  std::cin.clear();
  c.errors = Msg.errorCount - errors;
  c.chosen = name != nullptr;
  if(name) {
    c.name = name;  // the slot holds its own copy, freed by its owner
    Free(name);
  }
  return c;
}

TEST(ProblemChoices, ResolutionByConsoleAndByNumber)
{
  // The empty PostOperation section is there for the last part of this test, which needs a problem
  // with no post-operation to choose from.
  ReadResult r = readText("Resolution { { Name R1; } { Name R2; } { Name R3; } }\n"
                          "PostOperation { }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  const std::string listing = "Info    : Available Resolutions\n(1) R1\n(2) R2\n(3) R3\n";
  ChoiceRun c = chooseResolution(1, 1, "2\n");
  EXPECT_EQ(c.name, "R2");
  EXPECT_EQ(c.out, listing + "Choice: ");
  EXPECT_EQ(c.errors, 0);
  struct Case { const char *Name, *Input; };
  // Entries are numbered from 1, so 0 is as wrong as 4. A blank line, letters and the end of input
  // must also end in one error with no name set, instead of falling back to a default.
  const Case invalid[] = {{"above", "4\n"}, {"zero", "0\n"}, {"blank", "\n"}, {"letters", "two\n"}, {"end", ""}};
  for(const Case &i : invalid) {
    SCOPED_TRACE(i.Name);
    c = chooseResolution(1, 1, i.Input);
    EXPECT_FALSE(c.chosen);
    EXPECT_EQ(c.errors, 1);
    EXPECT_NE(c.err.find("Unknown Resolution"), std::string::npos) << c.err;
  }
  // A negative number selects directly: -2 takes the second resolution without a listing or any
  // read from the input. With three resolutions -5 is out of range and is reported as an error.
  c = chooseResolution(1, -2, "");
  EXPECT_EQ(c.name, "R2");
  EXPECT_EQ(c.out, "");  // chosen silently
  c = chooseResolution(1, -5, "");
  EXPECT_FALSE(c.chosen);
  EXPECT_EQ(c.errors, 1);
  c = chooseResolution(0, 1, "1\n");  // listing only: nothing read, nothing chosen
  EXPECT_FALSE(c.chosen);
  EXPECT_EQ(c.out, listing);
  EXPECT_EQ(c.errors, 0);

  // An empty list is a warning, also for the post-operations.
  testing::internal::CaptureStdout();
  // Ten slots are room for nine names and the null that ends them. The initializer sets every slot
  // to null, so the check after the call shows that nothing was chosen.
  char *names[10] = {nullptr};
  Problem_ChoosePostOperations(1, 1, names);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning : No PostOperation available\n");
  EXPECT_EQ(names[0], nullptr);
  Problem_Free();
}

// A front end's post-operation value: cut at each comma, blanks trimmed, at most nine names.
TEST(ProblemChoices, SplitOfAChoiceValue)
{
  struct Case { const char *Name, *Value; std::vector<std::string> Names; };
  // An empty part still counts: "a,,b" gives three names with an empty one in the middle, and a
  // value of blanks gives one empty name. From twelve parts the first nine are kept and the rest
  // are dropped without an error.
  const Case cases[] = {
    {"trimmed", " a , b,c ", {"a", "b", "c"}},
    {"empty-between", "a,,b", {"a", "", "b"}},
    {"all-blank", "  ", {""}},
    {"one", "Map", {"Map"}},
    {"twelve-keep-nine", "1,2,3,4,5,6,7,8,9,10,11,12", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    char *names[PROBLEM_MAX_CHOICES + 1];
    int n = Problem_SplitChoices(c.Value, names);
    // Must stop the test on a wrong count: the array is not initialized, so slots after the ending
    // null hold no usable pointer.
    ASSERT_EQ(n, (int)c.Names.size());
    // One side is a std::string, so this compares the characters and not the pointers.
    for(int k = 0; k < n; k++) EXPECT_EQ(names[k], c.Names[k]);
    // With nine names this reads index 9, the extra slot that the + 1 in the array size provides.
    EXPECT_EQ(names[n], nullptr);
    // The names are separate heap copies that now belong to the caller, so they are released one
    // by one.
    for(int k = 0; k < n; k++) Free(names[k]);
  }
}

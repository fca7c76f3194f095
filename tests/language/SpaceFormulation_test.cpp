// tests/language/SpaceFormulation_test.cpp: the FunctionSpace and Formulation sections read
// from small problem files and printed by the checker's printers.
// 1.* function spaces: global numbering, subspaces, global quantities, constraint entries and
//     their generated groups, partner functions, global data against the Entity group;
// 2.* formulations: the sample problem, shape codes of Galerkin terms and integral kernels
//     (with the Green partners), global quantities, global terms and equations;
// 3.* bad input: one error with file and line, or the warning of an unknown constraint.
#include "TestMain.h"
#include "SectionTestSupport.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ParserActions.h"
#include "language/ProblemChoice.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Resolution rows the global data of basis functions look up (no grammar builds them yet).
static std::vector<std::string> resolutions;

// Runs as the Prepare step of readText, after the reset and before Problem_Read, so the rows are
// in place when the parser looks a resolution up. With an empty vector the loop does nothing and
// Problem_S.Resolution stays as the reset left it.
static void addResolutions()
{
  for(const std::string &n : resolutions) {
    if(!Problem_S.Resolution) Problem_S.Resolution = List_Create(5, 5, sizeof(Resolution));
    // Value initialisation leaves the fields other than Name zero or null, so the row carries no
    // stray pointers when it is looked up or freed.
    Resolution r{};
    // The row needs its own heap copy of the name, one byte longer than the string for the
    // terminator. A pointer into the vector's string would dangle once a test clears resolutions
    // while the problem still holds the row.
    r.Name = strcpy((char *)Malloc(n.size() + 1), n.c_str());
    List_Add(Problem_S.Resolution, &r);
  }
}

// Serves as the Reset callback of readText and as the last step of tests that should leave no
// problem behind. Because it runs at the start of the next read, rows added by addResolutions last
// until then.
static void freeProblem()
{
  Problem_Free();  // frees the resolution rows too
}

// The parsed problem stays in the global Problem_S after the return, which is what the accessors
// below read. The next call frees it first, so pointers taken from one read must not be used after
// another.
static ReadResult readText(const std::string &text) { return Section_ReadText(text, "spaces", freeProblem, addResolutions); }

static std::string section(int s) { return Section_Printout(s); }

// These accessors return pointers into the lists of the current problem, counted from 0 in the
// order of the source text. They do no checking of their own, so a test asserts an error-free read
// or a list count before it relies on them.
static FunctionSpace *space(int i) { return (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, i); }
static BasisFunction *basis(FunctionSpace *s, int i) { return (BasisFunction *)List_ElementPtr(s->BasisFunction, i); }
static Formulation *formulation(int i) { return (Formulation *)List_ElementPtr(Problem_S.Formulation, i); }
static DefineQuantity *quantity(Formulation *f, int i) { return (DefineQuantity *)List_ElementPtr(f->DefineQuantity, i); }
static EquationTerm *term(Formulation *f, int i) { return (EquationTerm *)List_ElementPtr(f->Equation, i); }

// Copies a list of ints into a vector so that a whole list can be compared in one expectation,
// order included. An empty list gives an empty vector.
static std::vector<int> ints(GrowList *l)
{
  std::vector<int> v;
  for(int i = 0; i < List_Count(l); i++) v.push_back(*(int *)List_ElementPtr(l, i));
  return v;
}

// Looks the position up by name instead of fixing a number, because positions shift when a test
// puts groups ahead of the Prelude, as the Trace case does with T.
static int groupIndex(const char *name) { return List_FindIndexLinear(Problem_S.Group, name, Cmp_GroupName); }

// The order here fixes numbers expected further down. Groups A to D take 0 to 3, so the first
// generated group is number 4. Functions f, g and h are expressions 0 to 2, the three constraint
// values and the TimeFunction take 3 to 6, and the next anonymous expression is _Exp_Fct_7. Adding
// a group, function or constraint case shifts those names.
static const char *Prelude =
  "Group { A = Region[1]; B = Region[2]; C = Region[3]; D = Region[{1, 2}]; }\n"
  "Function { f[] = 2; g[] = 3; h[] = 4; }\n"
  "Constraint { { Name Three; Case { { Region A; Value 1; } { Region B; SubRegion C; Value 2; }\n"
  "  { Region C; Value 3; TimeFunction g[]; } } } }\n"
  "Jacobian { { Name J; Case { { Region All; Jacobian Vol; } } } }\n"
  "Integration { { Name I; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 1; } } } } } }\n";

// --- 1. function spaces ----------------------------------------------------------------------
TEST(FunctionSpaceSection, NumberingSubSpacesAndGlobalQuantities)
{
  // S1 mixes the forms that matter for numbering: a name used twice, a SubFunction list, explicit
  // dFunction partners and an empty SubdFunction. S2 follows so that a counter restarted for each
  // space would show.
  ReadResult r = readText(std::string(Prelude) +
    "FunctionSpace {\n"
    "  { Name S1; Type Form0;\n"
    "    BasisFunction {\n"
    "      { Name sn; NameOfCoef an; Function BF_Node; Support A; Entity NodesOf[A]; }\n"
    "      { Name sn; NameOfCoef bn; Function BF_Node; Support B; Entity NodesOf[B]; }\n"
    "      { Name sm; NameOfCoef cm; Function BF_Node; SubFunction { f[], g[], h[] }; Support A; Entity NodesOf[A]; }\n"
    "      { Name sr; NameOfCoef ar; Function BF_Region; dFunction { BF_Zero, BF_Zero }; SubdFunction; Support D; Entity D; }\n"
    "    }\n"
    "    SubSpace { { Name both; NameOfBasisFunction sn; } { Name two; NameOfCoef { cm, ar }; } }\n"
    "    GlobalQuantity { { Name Q; Type AssociatedWith; NameOfCoef ar; } }\n"
    "  }\n"
    "  { Name S2; Type Form1;\n"
    "    BasisFunction { { Name se; NameOfCoef ae; Function BF_Edge; Support A; Entity EdgesOf[All]; } }\n"
    "  }\n"
    "}\n");
  // Assertions are used here because the lines below dereference list elements that an interrupted
  // read would not have created.
  ASSERT_EQ(r.errors, 0) << r.err;
  ASSERT_EQ(List_Count(Problem_S.FunctionSpace), 2);
  FunctionSpace *s = space(0);
  // Same-named basis functions share a number; SubFunction {f, g, h} takes three numbers.
  EXPECT_EQ(basis(s, 0)->Num, 1);
  EXPECT_EQ(basis(s, 1)->Num, 1);
  EXPECT_EQ(basis(s, 2)->Num, 2);
  // The three SubFunction entries of sm occupy 2, 3 and 4, so sr gets 5. The global quantity Q
  // draws from the same counter and gets 6, which leaves 7 for the first basis function of S2.
  EXPECT_EQ(basis(s, 3)->Num, 5);
  GlobalQuantity *q = (GlobalQuantity *)List_ElementPtr(s->GlobalQuantity, 0);
  EXPECT_EQ(q->Num, 6);
  EXPECT_EQ(q->Type, GLOBALQUANTITY_ASSOCIATEDWITH);
  // ReferenceIndex is a position in the BasisFunction list and not a global number: ar belongs to
  // sr, the fourth entry, hence 3 although its Num is 5.
  EXPECT_EQ(q->ReferenceIndex, 3);
  EXPECT_EQ(basis(space(1), 0)->Num, 7);  // the counter runs over the spaces
  // Table columns and partners.
  EXPECT_EQ(basis(s, 0)->Function, BF_Node);
  // The text gives sn no dFunction, so this partner comes from the table row of BF_Node. For sr
  // the explicit pair { BF_Zero, BF_Zero } fills dFunction and dInvFunction in that order.
  EXPECT_EQ(basis(s, 0)->dFunction, BF_GradNode);
  EXPECT_EQ(basis(s, 3)->Function, BF_Region);
  EXPECT_EQ(basis(s, 3)->dFunction, BF_Zero);
  EXPECT_EQ(basis(s, 3)->dInvFunction, BF_Zero);
  // A SubdFunction keyword with nothing after it must still create a list. The count of zero is
  // therefore paired with a check for null, and the printer shows the empty list as a pair of
  // braces.
  EXPECT_EQ(List_Count(basis(s, 3)->SubdFunction), 0);
  ASSERT_NE(basis(s, 3)->SubdFunction, nullptr);
  // A Support or Entity that is a bare group name refers to the existing group. An expression such
  // as NodesOf[A] makes a new one instead, which the printout below shows as _BF_Entity_4.
  EXPECT_EQ(basis(s, 0)->SupportIndex, groupIndex("A"));
  EXPECT_EQ(basis(s, 3)->EntityIndex, groupIndex("D"));
  SubSpace *both = (SubSpace *)List_ElementPtr(s->SubSpace, 0), *two = (SubSpace *)List_ElementPtr(s->SubSpace, 1);
  // Looking up sn by name collects both entries that carry it, at positions 0 and 1. Coefficient
  // names pick single entries, so { cm, ar } gives 2 and 3.
  EXPECT_EQ(ints(both->BasisFunction), (std::vector<int>{0, 1}));
  EXPECT_EQ(ints(two->BasisFunction), (std::vector<int>{2, 3}));

  std::string p = section(6);
  EXPECT_NE(p.find("FunctionSpace {  /* nbr = 2 */\n\n /* Num : 0 */\n  { Name S1; Type Form0;\n    BasisFunction {\n"
                   "    /* GlobalNum : 1 */\n      Name sn; NameOfCoef an; Function BF_Node;\n"
                   "      Support A; Entity _BF_Entity_4;\n"), std::string::npos) << p;
  // Each SubFunction entry is a definition of its own (an anonymous expression).
  EXPECT_EQ(List_Count(basis(s, 2)->SubFunction), 3);
  EXPECT_NE(p.find("      SubFunction { _Exp_Fct_7 _Exp_Fct_8 _Exp_Fct_9 };\n"), std::string::npos) << p;
  EXPECT_NE(p.find("      SubdFunction { };\n      Support D; Entity D;\n"), std::string::npos) << p;
  // The subspace given by coefficients is printed through basis function names, since just the
  // positions are stored. The numbers in the n comments are those positions.
  EXPECT_NE(p.find("    SubSpace {\n      Name both; NameOfBasisFunction { sn /* n0 */ sn /* n1 */ };\n"
                   "      Name two; NameOfBasisFunction { sm /* n2 */ sr /* n3 */ };\n    }\n"), std::string::npos) << p;
  EXPECT_NE(p.find("    GlobalQuantity {\n    /* GlobalNum : 6 */\n      Name Q; Type AssociatedWith; NameOfCoef ar;\n    }\n"),
            std::string::npos) << p;
  EXPECT_NE(p.find("  { Name S2; Type Form1;\n"), std::string::npos) << p;
}

TEST(FunctionSpaceSection, ConstraintEntriesExpandPerCase)
{
  // The second entry names a constraint that does not exist and sits between two valid ones, which
  // shows that it neither stops the read nor leaves a row. The third entry omits EntitySubType to
  // show what carries over from the first.
  ReadResult r = readText(std::string(Prelude) +
    "FunctionSpace {\n"
    "  { Name S; Type Form0;\n"
    "    BasisFunction { { Name sn; NameOfCoef an; Function BF_Node; Support D; Entity NodesOf[All]; } }\n"
    "    GlobalQuantity { { Name U; Type AliasOf; NameOfCoef an; } }\n"
    "    Constraint {\n"
    "      { NameOfCoef an; EntityType EdgesOf; EntitySubType Not; NameOfConstraint Three; }\n"
    "      { NameOfCoef U; NameOfConstraint Missing; }\n"
    "      { NameOfCoef U; EntityType Region; NameOfConstraint Three; }\n"
    "    }\n"
    "  }\n"
    "}\n");
  // An unknown constraint is a warning on standard output, so the error count stays at zero and
  // the message is looked for in r.out, not r.err.
  EXPECT_EQ(r.errors, 0) << r.err;
  EXPECT_NE(r.out.find("Warning : Constraint 'Missing' is not provided\n"), std::string::npos) << r.out;
  FunctionSpace *s = space(0);
  // Three cases each for the first and third entries, none for the missing constraint.
  ASSERT_EQ(List_Count(s->Constraint), 6);
  // The expansion is checked by address below: a space constraint must point at the case row
  // inside Three, not at a copy of it.
  Constraint *three = (Constraint *)List_ElementPtr(Problem_S.Constraint, 0);
  for(int k = 0; k < 6; k++) {
    SCOPED_TRACE(k);
    SpaceConstraint *c = (SpaceConstraint *)List_ElementPtr(s->Constraint, k);
    EXPECT_EQ(c->QuantityType, k < 3 ? SPACECONSTRAINT_BASISFUNCTION : SPACECONSTRAINT_GLOBALQUANTITY);
    EXPECT_EQ(c->ReferenceIndex, 0);
    // Rows come in runs of three, one run for each valid entry, so k % 3 is the case number. For
    // example k = 4 is the third entry with the second case, region B.
    EXPECT_EQ(c->ConstraintCase, (ConstraintCase *)List_ElementPtr(three->ConstraintCase, k % 3));
    Group *g = (Group *)List_ElementPtr(Problem_S.Group, c->EntityIndex);
    EXPECT_EQ(std::string(g->Name), "_CO_Entity_" + std::to_string(c->EntityIndex));
    // The generated group takes its elements from the region of the case: A, B and C hold 1, 2 and
    // 3, hence k % 3 + 1.
    EXPECT_EQ(ints(g->InitialList), std::vector<int>{k % 3 + 1});
    EXPECT_EQ(g->SuppListType, 1);  // Not, kept from the first entry
    EXPECT_EQ(g->FunctionType, k < 3 ? 3 : 1);  // EdgesOf, then Region
    // SubRegion appears in the second case alone, so rows 1 and 4 get { 3 } as their supplementary
    // list and the others get an empty one, even though the Not modifier is set on all six.
    EXPECT_EQ(ints(g->InitialSuppList), k % 3 == 1 ? std::vector<int>{3} : std::vector<int>{});
  }
  std::string p = section(1);
  // The printer drops the Not part when the supplementary list is empty. Numbering goes on from
  // _BF_Entity_4, so the first entry makes groups 5 to 7 and the third makes 8 to 10.
  EXPECT_NE(p.find("  _CO_Entity_5 = EdgesOf [ { 1 } ];"), std::string::npos) << p;
  EXPECT_NE(p.find("  _CO_Entity_6 = EdgesOf [ { 2 }, Not { 3 } ];"), std::string::npos) << p;
  // EntityType Region replaced EdgesOf; the modifier kept the value read last.
  EXPECT_NE(p.find("  _CO_Entity_8 = Region [ { 1 }"), std::string::npos) << p;
  p = section(6);
  // Both entries share the expressions of the constraint cases: row 0 shows the value of the first
  // case, expression 3, and the last row shows the third case with value 5 and time function 6.
  EXPECT_NE(p.find("    Constraint {\n      NameOfCoef an; // Entity _CO_Entity_5;\n      // Value Exp[_Exp_Fct_3];\n"
                   "      NameOfCoef an; // Entity _CO_Entity_6;\n"), std::string::npos) << p;
  EXPECT_NE(p.find("      NameOfCoef U; // Entity _CO_Entity_10;\n      // Value Exp[_Exp_Fct_5]; TimeFunction Exp[_Exp_Fct_6];\n"),
            std::string::npos) << p;
}

TEST(FunctionSpaceSection, GlobalDataAgainstTheEntityGroup)
{
  // The source asks for a base name and a count, as in Resolution R {2}, and the parser looks up
  // R_1 and R_2. The rows must therefore carry the numbered names.
  resolutions = {"R_1", "R_2"};
  const std::string head = std::string(Prelude) +
    "Formulation { { Name F_1; Quantity { { Name q; Type Global; } } } { Name F_2; Quantity { { Name q; } } } }\n"
    "Group { G = Global[{2, 1}]; H = Global[{1, 3}]; K = Region[{1, 2}]; L = Global[1]; }\n";
  // The formulations and groups in head come before the function space because the names are
  // resolved while the basis function is being read. The items go last so that a fixture can place
  // its fault on the final line.
  auto entry = [&](const std::string &items) {
    return head + "FunctionSpace { { Name S; BasisFunction {\n{ Name g; NameOfCoef a; " + items + " } } } }\n";
  };
  // The counts have to agree: two formulations, two resolutions and group D with its two regions,
  // 1 and 2. The error cases below break one of these relations at a time.
  const std::string data = "Function BF_Global { Quantity q; Formulation F {2}; Group D; Resolution R {2}; };";
  ReadResult r = readText(entry(data + " Support D; Entity G;"));
  EXPECT_EQ(r.errors, 0) << r.err;
  BasisFunction *b = basis(space(0), 0);
  ASSERT_EQ(List_Count(b->GlobalBasisFunction), 2);
  for(int k = 0; k < 2; k++) {
    GlobalBasisFunction *g = (GlobalBasisFunction *)List_ElementPtr(b->GlobalBasisFunction, k);
    // EntityIndex holds a region number, 1 or 2, while the formulation, quantity and resolution
    // fields hold positions counted from 0.
    EXPECT_EQ(g->EntityIndex, k + 1);
    EXPECT_EQ(g->FormulationIndex, k);
    EXPECT_EQ(g->DefineQuantityIndex, 0);
    EXPECT_EQ(g->ResolutionIndex, k);
    EXPECT_EQ(g->QuantityStorage, nullptr);
  }
  // The named entity group's own list is sorted in place.
  EXPECT_EQ(ints(((Group *)List_ElementPtr(Problem_S.Group, groupIndex("G")))->InitialList), (std::vector<int>{1, 2}));
  // An Entity read before the Function is not checked.
  r = readText(entry("Entity H; " + data));
  // Group H holds 1 and 3, which would not match D. The same group placed after the Function is
  // the "differ" case below and does give an error, so the order of the two items decides whether
  // the comparison takes place.
  EXPECT_EQ(r.errors, 0) << r.err;

  // Items is the text put into the basis function entry, with the faulty item after its last
  // newline. L has one element against two global functions, H has two but not the same two, and K
  // has the right elements in a group that is not Global.
  struct Case { const char *Name; std::string Items; const char *Error; };
  const Case cases[] = {
    {"must-be-global", data + "\nEntity K;", "Bad correspondance between Group and Entity (Entity must be Global)"},
    {"count", data + "\nEntity L;", "Bad correspondance between Group and Entity (#BF 1, #Global 2)"},
    {"differ", data + "\nEntity H;", "Bad correspondance between Group and Entity (elements differ)"},
    {"n-m", "\nFunction BF_Global { Quantity q; Formulation F {2}; Group D; Resolution R {3}; };",
     "Number of formulations different from number of resolutions"},
    {"regions", "\nFunction BF_Global { Quantity q; Formulation F {1}; Group D; Resolution R {1}; };",
     "Group sould have 1 single regions"},
    {"formulation", "\nFunction BF_Global { Quantity q; Formulation E {2}; Group D; Resolution R {2}; };",
     "Unknown Formulation: E_1"},
    {"quantity", "\nFunction BF_Global { Quantity p; Formulation F {2}; Group D; Resolution R {2}; };",
     "Unknown Quantity 'p' in Formulation 'F_1'"},
    {"resolution", "\nFunction BF_Global { Quantity q; Formulation F {2}; Group D; Resolution T {2}; };",
     "Unknown Resolution: T_1"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string source = entry(c.Items);
    r = readText(source);
    EXPECT_EQ(r.errors, 1) << r.err;
    std::string line = std::to_string(1 + std::count(source.begin(), source.end(), '\n') - 1);
    EXPECT_NE(r.err.find("Error   : 'p.pro', line " + line + " : " + c.Error), std::string::npos) << r.err;
  }
  // The vector is shared by the whole file, and while it is filled every later readText would add
  // these rows again.
  resolutions.clear();
  freeProblem();
}

// --- 2. formulations -------------------------------------------------------------------------
TEST(FormulationSection, SampleProblemPrinted)
{
  std::ifstream in(Test_DataPath("language/magnetostatic-core-coil-cut.pro"));
  std::stringstream text;
  text << in.rdbuf();
  // The sample goes through the same path as the short texts, written out as p.pro, so it must not
  // depend on files next to the original.
  ReadResult r = readText(text.str());
  ASSERT_EQ(r.errors, 0) << r.err;
  std::string p = section(6);
  for(const char *line : {"FunctionSpace {  /* nbr = 1 */\n", "  { Name Hcurl_a; Type Form1P;\n", "    /* GlobalNum : 1 */\n",
                          "      Name se; NameOfCoef ae; Function BF_PerpendicularEdge;\n",
                          "      Support Domain; Entity _BF_Entity_7;\n", "      NameOfCoef ae; // Entity _CO_Entity_8;\n"})
    EXPECT_NE(p.find(line), std::string::npos) << line << p;
  // The generated groups are numbered after the groups of the sample: Domain is 6, the Entity
  // expression of the basis function gives 7 and the single constraint case gives 8.
  p = section(1);
  for(const char *line : {"  Domain = Region [ { 1 2 3 4 } ];  /* Num 6 */\n", "  _BF_Entity_7 = NodesOf [ All ];  /* Num 7 */\n",
                          "  _CO_Entity_8 = NodesOf [ { 10 } ];  /* Num 8 */\n"})
    EXPECT_NE(p.find(line), std::string::npos) << line << p;
  p = section(7);
  // The density itself is printed as dots, and its parsed form follows as a comment in postfix
  // order: nu[] times {d a} becomes nu[] {d a} *. The inventory names a twice, once for the Dof
  // and once for the test function.
  EXPECT_NE(p.find("Formulation {  /* nbr = 1 */\n\n /* Num : 0 */\n  { Name MagSta_a; Type FemEquation;\n    Quantity {\n"
                   "      { Name a; Type LocalQuantity; NameOfSpace Hcurl_a; }\n    }\n    Equation {\n"
                   "      Galerkin { Density [ ... ];\n                 In Domain;\n                 Jacobian JVol; \n"
                   "                 Integration I1; }\n      /* Inventaire des DQ (2) [0] : {a} {a} */\n"
                   "      /* WholeQuantity (3) : nu[] {d a} * */\n"), std::string::npos) << p;
  EXPECT_NE(p.find("      /* WholeQuantity (2) : js[] -(unary) */\n"), std::string::npos) << p;
  EXPECT_NE(p.find("                 In Coil;\n"), std::string::npos) << p;
  GalerkinTerm &g = term(formulation(0), 0)->Case.LocalTerm;
  // Shape 2 stands for a user expression times the Dof. Operator 1 is the d in {d a}; a plain {a}
  // has operator 0.
  EXPECT_EQ(g.DensityShape, 2);
  EXPECT_EQ(g.DofOperator, 1);
  EXPECT_EQ(g.DofQuantityIndex, 0);
  EXPECT_EQ(g.TestQuantityIndex, 0);
  EXPECT_EQ(g.TestOperator, 1);
}

static const char *FormulationHead =
  "FunctionSpace { { Name S; BasisFunction { { Name sn; NameOfCoef an; Function BF_Node; Support D; Entity NodesOf[All]; }\n"
  "  { Name sr; NameOfCoef ar; Function BF_Region; Support D; Entity D; } }\n"
  "  SubSpace { { Name sub; NameOfBasisFunction sr; } }\n"
  "  GlobalQuantity { { Name U; NameOfCoef ar; } { Name I; Type AssociatedWith; NameOfCoef ar; } } } }\n";

// Quantities a and b take positions 0 and 1, so those passed in start at 2. Terms are placed last
// inside Equation, which lets an error fixture end on its faulty line.
static std::string formulationText(const std::string &quantities, const std::string &terms)
{
  return std::string(Prelude) + FormulationHead + "Formulation { { Name F; Quantity {\n"
         "  { Name a; Type Local; NameOfSpace S; } { Name b; Type Local; NameOfSpace S[sub]; }\n" +
         quantities + " }\n  Equation {\n" + terms + " } } }\n";
}

TEST(FormulationSection, GalerkinShapeCodes)
{
  // DofPosition is the place of the Dof in the postfix form of the density, or -1 without one. In
  // f[] * Dof{d a} the function is at 0 and the Dof at 1. Shape 0 means that the density fits none
  // of the special forms and has to be evaluated in full.
  struct Case { const char *Name, *Density; int Shape, DofPosition, Other, TestShape; };
  static const Case cases[] = {
    {"1.dof-alone", "[ Dof{a}, {a} ]", 1, 0, 0, 0},
    {"2.expression", "[ f[] * Dof{d a}, {d a} ]", 2, 1, 0, 0},
    {"3.builtin", "[ X[] * Dof{a}, {a} ]", 3, 1, 0, 0},
    {"4.builtin-cross", "[ X[] /\\ Dof{a}, {a} ]", 4, 1, 0, 0},
    {"0.builtin-other", "[ X[] + Dof{a}, {a} ]", 0, 1, 0, 0},
    {"0.other-quantity", "[ {b} * Dof{a}, {a} ]", 0, 1, 1, 0},
    {"0.no-dof", "[ {b}, {a} ]", 0, -1, 1, 0},
    {"t2.test-expression", "[ Dof{a}, f[] * {a} ]", 1, 0, 0, 2},
    {"t20.test-function", "[ Dof{a}, CompZ[{a}] ]", 1, 0, 0, 20},
    {"prefix", "DtDof [ Dof{a}, {a} ]", 1, 0, 0, 0},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readText(formulationText("", std::string("Galerkin { ") + c.Density + "; In D; Jacobian J; Integration I; }\n"));
    ASSERT_EQ(r.errors, 0) << r.err;
    GalerkinTerm &g = term(formulation(0), 0)->Case.LocalTerm;
    EXPECT_EQ(term(formulation(0), 0)->Type, EQUATION_GALERKIN);
    EXPECT_EQ(g.DensityShape, c.Shape);
    EXPECT_EQ(g.DofTermPosition, c.DofPosition);
    EXPECT_EQ(g.HasOtherQuantities, c.Other);
    EXPECT_EQ(g.TestShape, c.TestShape);
    EXPECT_EQ(g.TestQuantityIndex, 0);
    // Since 0 is a valid position, the absence of a Dof is recorded as -1. The case "0.no-dof" has
    // just {b} in its density and checks this.
    EXPECT_EQ(g.DofQuantityIndex, c.DofPosition < 0 ? -1 : 0);
    EXPECT_EQ(g.InIndex, groupIndex("D"));
    EXPECT_EQ(g.JacobianMethodIndex, 0);
    EXPECT_EQ(g.IntegrationMethodIndex, 0);
    EXPECT_EQ(g.Matrix123, -1);
    if(c.Shape == 2) {
      EXPECT_EQ(g.DensityShapeExpression, List_FindIndexLinear(Problem_S.Expression, "f", Cmp_ExpressionName));
    }
    // A built-in function is kept as a function pointer, whereas a user function such as f is kept
    // as an index into the expressions. The two therefore have separate fields and separate
    // checks.
    if(c.Shape == 3) {
      EXPECT_EQ(g.DensityShapeFunction, F_CoordX);
    }
    if(c.TestShape == 20) {
      EXPECT_EQ(g.TestShapeFunction, F_CompZ);
    }
    if(!strcmp(c.Name, "prefix")) {
      EXPECT_EQ(g.TypeTimeDerivative, TD_DTDOF);
    }
    // The inventory lists the referenced quantities, then the test quantity.
    EXPECT_EQ(g.ReferencedQuantities[g.NbrReferencedQuantities - 1], 0);
  }
  // A Dof term read through a Trace: the Trace's record gives the Dof fields, and the
  // inventory lists the quantity under the Trace's group.
  ReadResult t = readText("Group { T = ElementsOf[1, ConnectedTo 2]; }\n" +
                          formulationText("", "Galerkin { [ Trace[Dof{d a}, T], {d b} ]; }\n"));
  // T is defined ahead of the Prelude and so moves the other groups up by one.
  ASSERT_EQ(t.errors, 0) << t.err;
  GalerkinTerm &d = term(formulation(0), 0)->Case.LocalTerm;
  EXPECT_EQ(d.DofInTrace, 1);
  EXPECT_EQ(d.DofOperator, 1);
  EXPECT_EQ(d.DofQuantityIndex, 0);
  EXPECT_EQ(d.TestQuantityIndex, 1);
  ASSERT_EQ(d.NbrReferencedQuantities, 2);
  EXPECT_EQ(d.ReferencedQuantities[0], 0);
  EXPECT_EQ(d.ReferencedQuantityTraceGroups[0], groupIndex("T"));
  EXPECT_EQ(d.ReferencedQuantities[1], 1);
  // The test quantity is read outside the Trace, so its group is -1; 0 would name a real group.
  EXPECT_EQ(d.ReferencedQuantityTraceGroups[1], -1);
  // The Dof inside the Trace must be recognised as the Dof term and not be counted as some other
  // quantity.
  EXPECT_EQ(d.HasOtherQuantities, 0);
  // A Dof term read through a Trace, Full_Matrix, Matrix and deRham.
  ReadResult r = readText(formulationText("", "deRham { [ Dof{a}, {a} ]; Full_Matrix; Matrix[2]; MetricTensor f[]; }\n"));
  ASSERT_EQ(r.errors, 0) << r.err;
  GalerkinTerm &g = term(formulation(0), 0)->Case.LocalTerm;
  // A deRham term fills the same LocalTerm record as a Galerkin term, and the Type of the equation
  // term tells them apart.
  EXPECT_EQ(term(formulation(0), 0)->Type, EQUATION_DERHAM);
  EXPECT_EQ(g.FullMatrix, 1);
  EXPECT_EQ(g.Matrix123, 2);
  EXPECT_GE(g.MetricTensorIndex, 0);
  // A term without In, Jacobian and Integration prints "?".
  std::string p = section(7);
  EXPECT_NE(p.find("      deRham   { Density [ ... ];\n                 In ?;\n                 Jacobian ?; \n"
                   "                 Integration ?; }\n      /* Inventaire des DQ (2) [0] : {a} {a} */\n"), std::string::npos) << p;
}

TEST(FormulationSection, IntegralKernelsAndGreenPartners)
{
  // Partner says whether a Green partner is expected in xFunction, Expression whether f must be
  // recorded, and Second whether X[] must appear in Function2. Operand order matters for the cross
  // product, giving 8 and 9, but not for the plain product, where both orders give 6.
  struct Case { const char *Name, *Kernel; int Shape; bool Partner, Expression, Second; };
  static const Case cases[] = {
    {"5", "Laplace[]{2}", 5, true, false, false},
    {"6", "Laplace[]{2} * Dof{a}", 6, true, false, false},
    {"8", "Laplace[]{2} /\\ Dof{a}", 8, true, false, false},
    {"7", "Laplace[]{2} * f[]", 7, true, true, false},
    {"10", "Laplace[]{2} /\\ f[]", 10, true, true, false},
    {"6b", "Dof{a} * Laplace[]{2}", 6, true, false, false},
    {"9", "Dof{a} /\\ Laplace[]{2}", 9, true, false, false},
    {"7b", "f[] * Laplace[]{2}", 7, true, true, false},
    {"11", "f[] /\\ Laplace[]{2}", 11, true, true, false},
    {"12", "f[] * Laplace[]{2} * Dof{a}", 12, true, true, false},
    {"13", "(f[] * Laplace[]{2}) /\\ Dof{a}", 13, true, true, false},
    {"14", "(f[] /\\ Laplace[]{2}) * Dof{a}", 14, true, true, false},
    {"15", "(f[] /\\ Laplace[]{2}) /\\ Dof{a}", 15, true, true, false},
    {"16", "X[] * Laplace[]{2} * Dof{a}", 16, true, false, true},
    {"19", "(X[] /\\ Laplace[]{2}) /\\ Dof{a}", 19, true, false, true},
    {"no-partner", "X[]", 5, false, false, false},
    {"other-op", "Laplace[]{2} + Dof{a}", 0, false, false, false},
    {"no-shape", "2 * Dof{a}", 0, false, false, false},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readText(formulationText(std::string("  { Name k; Type Integral; [ ") + c.Kernel +
                                            " ]; In D; Integration I; Jacobian J; Symmetry 1; }\n", ""));
    ASSERT_EQ(r.errors, 0) << r.err;
    // The integral quantity k comes after a and b, hence position 2.
    DefineQuantity *q = quantity(formulation(0), 2);
    EXPECT_EQ(q->Type, QUANTITY_INTEGRAL);
    EXPECT_EQ(q->DensityShape, c.Shape);
    // A partner needs both a recognised shape and a function that has one. X[] alone has shape 5
    // but no partner, and Laplace[]{2} + Dof{a} has shape 0 and gets none either.
    EXPECT_EQ(q->xFunction != nullptr, c.Partner);
    if(c.Partner) {
      EXPECT_EQ(q->xFunction, GF_LaplacexForm);
      // The number in braces after Laplace[] is its parameter and must arrive unchanged in
      // Para[0].
      ASSERT_EQ(q->NbrParameters, 1);
      EXPECT_EQ(q->Para[0], 2.);
    }
    if(c.Expression) {
      EXPECT_EQ(q->DensityShapeExpression, List_FindIndexLinear(Problem_S.Expression, "f", Cmp_ExpressionName));
    }
    EXPECT_EQ(q->Function2 == F_CoordX, c.Second);
    bool dof = strstr(c.Kernel, "Dof") != nullptr;
    EXPECT_EQ(q->DofQuantityIndex, dof ? 0 : -1);
    // The quantity k names no space of its own. It takes the space of the quantity in its Dof,
    // here that of a, and stays at -1 when the kernel has no Dof.
    EXPECT_EQ(q->FunctionSpaceIndex, dof ? 0 : -1);
    EXPECT_EQ(q->DofOperator, 0);
    EXPECT_EQ(q->NbrReferencedQuantities, dof ? 1 : 0);
    EXPECT_EQ(q->InIndex, groupIndex("D"));
    EXPECT_EQ(q->Symmetry, 1);
  }
  // This prints the problem left by the last case, 2 * Dof{a}. Its shape is 0, yet NameOfSpace S
  // appears because the space came from the Dof.
  std::string p = section(7);
  EXPECT_NE(p.find("      { Name k; Type IntegralQuantity; NameOfSpace S;\n        Integration I;\n        Jacobian J; }\n"),
            std::string::npos) << p;
}

TEST(FormulationSection, GlobalQuantitiesTermsAndEquations)
{
  ReadResult r = readText(formulationText(
    "  { Name U; Type Global; NameOfSpace S; }\n"
    "  { Name V; Type Global; NameOfSpace S[I]; }\n"
    "  { Name I; NameOfSpace S; Type GlobalQuantity; DummyFrequency {1, 2}; IndexOfSystem 3.7; }\n"
    "  { Name c; Type Local; NameOfSpace S[sub]; }\n",
    "GlobalTerm { In D; DtDof [ Dof{U}, {V} ]; }\n"
    "GlobalTerm { [ f[] * Dof{U}, {U} ]; }\n"
    "GlobalEquation { Type Network; NameOfConstraint Unknown;\n"
    "  { Node {U}; Loop {V}; Equation {U}; In D; } { Loop {I}; } }\n"));
  EXPECT_EQ(r.errors, 0) << r.err;
  EXPECT_NE(r.out.find("Warning : Constraint 'Unknown' is not provided\n"), std::string::npos) << r.out;
  Formulation *f = formulation(0);
  EXPECT_EQ(ints(quantity(f, 2)->IndexList), std::vector<int>{0});  // its own name
  EXPECT_EQ(ints(quantity(f, 3)->IndexList), std::vector<int>{1});  // named in brackets
  EXPECT_EQ(quantity(f, 4)->IndexList, nullptr);                    // NameOfSpace before Type
  EXPECT_EQ(List_Count(quantity(f, 4)->DummyFrequency), 2);
  // The value 3.7 is cut down to the integer 3.
  EXPECT_EQ(quantity(f, 4)->IndexOfSystem, 3);
  EXPECT_EQ(ints(quantity(f, 5)->IndexList), std::vector<int>{1});  // the subspace's list
  GlobalTermData &t = term(f, 0)->Case.GlobalTerm;
  EXPECT_EQ(term(f, 0)->Type, EQUATION_GLOBALTERM);
  EXPECT_EQ(t.TypeTimeDerivative, TD_DTDOF);
  EXPECT_EQ(t.DensityShape, 1);
  EXPECT_EQ(t.DofQuantityIndex, 2);
  EXPECT_EQ(t.TestQuantityIndex, 3);
  EXPECT_EQ(t.InIndex, groupIndex("D"));
  EXPECT_EQ(term(f, 1)->Case.GlobalTerm.DensityShape, 2);
  GlobalEquationData &e = term(f, 2)->Case.GlobalEquation;
  EXPECT_EQ(e.ConstraintType, CONSTRAINT_NETWORK);
  // The missing constraint gives a warning and an index of -1, which the printer shows as "?"; the
  // terms of the equation are still read.
  EXPECT_EQ(e.ConstraintIndex, -1);
  ASSERT_EQ(List_Count(e.GlobalEquationTerm), 2);
  GlobalEquationTerm *g = (GlobalEquationTerm *)List_ElementPtr(e.GlobalEquationTerm, 0);
  EXPECT_EQ(g->NodeQuantityIndex, 2);
  EXPECT_EQ(g->LoopQuantityIndex, 3);
  // The quantity named after Equation is stored in TestQuantityIndex.
  EXPECT_EQ(g->TestQuantityIndex, 2);
  EXPECT_EQ(g->InIndex, groupIndex("D"));
  std::string p = section(7);
  // A global quantity is printed with the name of the space's quantity in brackets, while a local
  // one on a subspace is printed with the stored positions, as in S[ 1].
  EXPECT_NE(p.find("      { Name U; Type GlobalQuantity; NameOfSpace S[U]; }\n"
                   "      { Name V; Type GlobalQuantity; NameOfSpace S[I]; }\n"
                   "      { Name I; Type GlobalQuantity; NameOfSpace S; }\n"
                   "      { Name c; Type LocalQuantity; NameOfSpace S[ 1]; }\n"), std::string::npos) << p;
  EXPECT_NE(p.find("      GlobalTerm { [ ... ];\n                 In D;\n      /* Inventaire des DQ (2) [2,3] : {U} {V} */\n"
                   "      /* WholeQuantity (1) : {NoOp U} */\n"), std::string::npos) << p;
  EXPECT_NE(p.find("      GlobalEquation { Type Network; UsingConstraint ?;\n"
                   "        { Node {U}; Loop {V}; Equation {U}; In D; }\n"
                   "        { Node {?}; Loop {I}; Equation {?}; In ?; }\n"), std::string::npos) << p;
}

// Entries may leave out their names: later lookups pass over them and the printers show "?".
TEST(FormulationSection, EntriesWithoutNames)
{
  // An unnamed entry stands before the named one in the lists of this text, so each lookup by name
  // has to step over a missing name before it finds its match.
  ReadResult r = readText(std::string(Prelude) +
    "FunctionSpace { { Type Form0; } { Name S; BasisFunction { { Function BF_Node; Support D; Entity D; }\n"
    "  { Name sn; NameOfCoef an; Function BF_Node; Support D; Entity D; } }\n"
    "  SubSpace { { NameOfCoef an; } { Name u; NameOfBasisFunction sn; } }\n"
    "  GlobalQuantity { { NameOfCoef an; } { Name U; NameOfCoef an; } } } }\n"
    "Formulation { { Quantity { } } { Name F; Quantity { { Type Local; } { Name a; NameOfSpace S[u]; } }\n"
    "  Equation { Galerkin { [ Dof{a}, {a} ]; } } } }\n");
  EXPECT_EQ(r.errors, 0) << r.err;
  EXPECT_EQ(List_Count(Problem_S.FunctionSpace), 2);
  EXPECT_EQ(List_Count(Problem_S.Formulation), 2);
  // The unnamed local quantity still takes position 0, so a is found at 1. In the same way sn is
  // at 1, which is why S[u] is printed as S[ 1] below.
  EXPECT_EQ(term(formulation(1), 0)->Case.LocalTerm.DofQuantityIndex, 1);
  std::string p = section(6);
  EXPECT_NE(p.find("  { Name ?; Type Form0;\n  }\n"), std::string::npos) << p;
  EXPECT_NE(p.find("      Name ?; NameOfCoef ?; Function BF_Node;\n"), std::string::npos) << p;
  p = section(7);
  EXPECT_NE(p.find("      { Name ?; Type LocalQuantity; NameOfSpace ?; }\n"), std::string::npos) << p;
  EXPECT_NE(p.find("      { Name a; Type LocalQuantity; NameOfSpace S[ 1]; }\n"), std::string::npos) << p;
}

// --- 3. bad input ----------------------------------------------------------------------------
TEST(SpaceFormulationErrors, OneErrorWithFileAndLine)
{
  // The text stops with the function space entry still open, so a case can add a SubSpace,
  // GlobalQuantity or Constraint block and close the braces itself. This local hides the accessor
  // function of the same name.
  const std::string space = std::string(Prelude) + "FunctionSpace { { Name S; BasisFunction {\n"
                            "  { Name sn; NameOfCoef an; Function BF_Node; Support D; Entity D; } }\n";
  const std::string form = formulationText("", "");
  // Keeps the part before the formulations, which gives the fixtures a complete space S and leaves
  // them free to write their own Formulation section.
  const std::string formHead = form.substr(0, form.find("Formulation {"));
  // In "fs.co-coef" the closing brace is on the last line and not the unknown name, because the
  // coefficient is looked up when the constraint entry ends.
  struct Case { const char *Name; std::string Source; const char *Error; };
  const Case cases[] = {
    {"fs.type", "FunctionSpace { {\nType Form9; } }", "Unknown type of FunctionSpace: Form9"},
    {"fs.name", "FunctionSpace { { Name S; }\n{ Name S; } }", "Redefinition of FunctionSpace S"},
    {"fs.function", "FunctionSpace { { BasisFunction { {\nFunction BF_Nope; } } } }", "Unknown Function for BasisFunction: BF_Nope"},
    {"fs.dfunction1", "FunctionSpace { { BasisFunction { {\ndFunction { BF_Nope, BF_Zero }; } } } }", "Unknown dFunction (1) for BasisFunction: BF_Nope"},
    {"fs.dfunction2", "FunctionSpace { { BasisFunction { {\ndFunction { BF_Zero BF_Nope }; } } } }", "Unknown dFunction (2) for BasisFunction: BF_Nope"},
    {"fs.coef", "FunctionSpace { { BasisFunction { { NameOfCoef a; }\n{ NameOfCoef a; } } } }", "Redefinition of NameOfCoef a"},
    {"fs.subspace-name", space + "SubSpace { { Name u; }\n{ Name u; } } } }", "Redefinition of SubSpace u"},
    {"fs.subspace-bf", space + "SubSpace { {\nNameOfBasisFunction { sn, sx }; } } } }", "Unknown BasisFunction: sx"},
    {"fs.subspace-coef", space + "SubSpace { {\nNameOfCoef ax; } } } }", "Unknown BasisFunctionCoef: ax"},
    {"fs.gq-name", space + "GlobalQuantity { { Name U; }\n{ Name U; } } } }", "Redefinition of GlobalQuantity U"},
    {"fs.gq-type", space + "GlobalQuantity { {\nType Alias; } } } }", "Unknown type of GlobalQuantity: Alias"},
    {"fs.gq-coef", space + "GlobalQuantity { {\nNameOfCoef ax; } } } }", "Unknown NameOfCoef: ax"},
    {"fs.co-coef", space + "Constraint { { NameOfCoef ax; NameOfConstraint Three;\n} } } }", "Unknown NameOfCoef: ax"},
    {"fo.name", "Formulation { { Name F; }\n{ Name F; } }", "Redefinition of Formulation F"},
    {"fo.type", "Formulation { {\nType FemEq; } }", "Unknown type of Formulation: FemEq"},
    {"fo.qtype", "Formulation { { Quantity { {\nType Locale; } } } }", "Unknown type of Quantity: Locale"},
    {"fo.space", "Formulation { { Quantity { {\nNameOfSpace T; } } } }", "Unknown FunctionSpace: T"},
    {"fo.subspace", formHead + "Formulation { { Quantity { {\nNameOfSpace S[x]; } } } }", "Unknown SubSpace: x"},
    {"fo.global-sub", formHead + "Formulation { { Quantity { { Type Global;\nNameOfSpace S[x]; } } } }", "Unknown GlobalQuantity: x"},
    {"fo.global-own", formHead + "Formulation { { Quantity { { Name W; Type Global;\nNameOfSpace S; } } } }", "Unknown GlobalQuantity: W"},
    {"fo.global-noname", formHead + "Formulation { { Quantity { { Type Global;\nNameOfSpace S; } } } }", "No Name pre-defined for GlobalQuantity"},
    {"fo.q-integration", "Formulation { { Quantity { {\nIntegration I2; } } } }", "Unknown Integration method: I2"},
    {"fo.q-jacobian", "Formulation { { Quantity { {\nJacobian J2; } } } }", "Unknown Jacobian method: J2"},
    {"fo.kernel-two", formHead + "Formulation { { Quantity { { Name a; NameOfSpace S; } { Name b; NameOfSpace S; }\n"
                                 "{ Type Integral; [ {a} * {b} ]; } } } }", "More than one LocalQuantity in IntegralQuantity"},
    {"fo.matrix", formulationText("", "Galerkin {\nMatrix[4]; }"), "Unknown Matrix123: 4"},
    {"fo.t-integration", formulationText("", "Galerkin {\nIntegration I2; }"), "Unknown Integration method: I2"},
    {"fo.t-jacobian", formulationText("", "Galerkin {\nJacobian J2; }"), "Unknown Jacobian method: J2"},
    {"fo.missing-quantity", formulationText("", "Galerkin {\n[ Dof{a}, 1 ]; }"), "Missing Quantity in Equation"},
    {"fo.unrecognized", formulationText("", "Galerkin {\n[ Dof{a}, 2 * {a} ]; }"), "Unrecognized quantity structure in Equation"},
    {"fo.ge-type", formulationText("", "GlobalEquation {\nType Netwrk; }"), "Unknown type of GlobalEquation: Netwrk"},
    {"fo.ge-term", formulationText("", "GlobalEquation { {\nNodes {a}; } }"), "Unknown global equation term: Nodes"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readText(c.Source);
    // Exactly one error is expected, so a fault must not set off follow-up messages.
    EXPECT_EQ(r.errors, 1) << r.err;
    // Searching backwards from position 0 can match just at the start of the string, so this tests
    // that the error output begins with the file and line prefix.
    EXPECT_EQ(r.err.rfind("Error   : 'p.pro', line ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    // Every fixture has its fault on its last line.
    std::string source = c.Source;
    if(!source.empty() && source.back() == '\n') source.pop_back();
    // The prefix up to the line number is 24 characters long, so the number runs from there to the
    // next space.
    std::string line = r.err.substr(24, r.err.find(' ', 24) - 24);
    EXPECT_EQ(line, std::to_string(1 + std::count(source.begin(), source.end(), '\n'))) << r.err;
    section(6);  // the printers cope with what an interrupted read left
    section(7);
  }
  // Leaves the global problem empty for whatever test runs next, since the last fixture stopped in
  // the middle of a formulation.
  freeProblem();
}

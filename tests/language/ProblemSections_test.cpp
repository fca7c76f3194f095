// tests/language/ProblemSections_test.cpp: the Group, Function, Constraint, Jacobian and
// Integration sections read from small problem files and printed by the checker's printers.
// 1.* groups: region lists, +=, DefineGroup, moving bands, the printed section;
// 2.* run-time expressions: postfix order of every term kind, definitions, pieces, the
//     Function[g] copy, the Dof context;
// 3.* constraints and the network printout; 4.* Jacobian and integration methods;
// 5.* bad input: one error with file and line and the stated fallback, no crash.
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
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Feeds short problem texts to Section_ReadText and checks three things: the error count, the rows
// left in the global Problem_S tables, and the text that Section_Printout makes of them. Rows are
// mostly found by fixed position, so the tests rely on a read starting from an empty problem, and
// a pointer taken from a table belongs to the latest read. The expected numbers follow the order
// in which rows are created, including rows generated for inline groups and expressions. The Dof
// context test works differently: it calls the parser actions directly, in the order the grammar
// would, because it needs a quantity list that no text here supplies.
static ReadResult readText(const std::string &text) { return Section_ReadText(text, "sections"); }

// The tests use 1 for Group, 2 for Function, 3 for Constraint, 4 for Jacobian and 5 for
// Integration.
static std::string section(int s) { return Section_Printout(s); }

// Searches by bare name, not by a filled Group row, and gives null when no row matches. Tests that
// are unsure of a name assert on the pointer before using it.
static Group *group(const char *name)
{
  int i = List_FindIndexLinear(Problem_S.Group, name, Cmp_GroupName);
  return i < 0 ? nullptr : (Group *)List_ElementPtr(Problem_S.Group, i);
}

// Copies the rows in list order and keeps duplicates, so a comparison checks order and repetition
// as well as membership. A region list that means All is a null pointer, which tests compare
// directly instead of passing it here.
static std::vector<int> ints(GrowList *l)
{
  std::vector<int> v;
  for(int i = 0; i < List_Count(l); i++) v.push_back(*(int *)List_ElementPtr(l, i));
  return v;
}

// Makes a heap copy with one byte more than strlen for the terminator. The copies are handed to
// parser actions as a scanner would hand over its tokens, and this test frees none of them itself.
static char *dup(const char *s) { return strcpy((char *)Malloc(strlen(s) + 1), s); }

// The index is the creation order of expression rows. Unnamed expressions take a row too, so a
// function's index can be higher than its place among the named functions.
static Expression *expression(int i) { return (Expression *)List_ElementPtr(Problem_S.Expression, i); }

// The printed term list of function f (the text after "f[] =" up to ";").
static std::string printedFunction(const std::string &printout, const std::string &f)
{
  size_t at = printout.find("  " + f + "[] = ");
  // Without this return, npos plus the offset below would wrap round to a small position (7 for a
  // one-letter name) and yield an unrelated slice. Declared and piecewise rows also end up here,
  // since they are not printed as "name[] = ".
  if(at == std::string::npos) return "<missing>";
  // Seven is the two leading blanks plus the five characters of "[] = ", so for "f" the text
  // starts 8 characters on. A printed term brings its own leading blank, which is why expected
  // term lists begin with one.
  at += f.size() + 7;
  return printout.substr(at, printout.find(";\n", at) - at);
}

// --- 1. groups -------------------------------------------------------------------------------
TEST(GroupSection, PrintedAsDefined)
{
  // The range 1:3 gives 1 2 3 and the entry -2 then takes 2 out again. C is defined from A before
  // the += line, so it keeps { 1 3 } while A itself grows to { 1 3 9 }: a group copies the regions
  // it names at that moment.
  ReadResult r = readText("Group { A = Region[{1:3, -2}]; B = Region[5:1]; C = ElementsOf[A, OnOneSideOf B];\n"
                          "D = Region[All]; E = #7; A += Region[9]; }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  EXPECT_EQ(section(1), "Group {  /* nbr = 5 */\n\n"
                        "  A = Region [ { 1 3 9 } ];  /* Num 0 */\n"
                        "  B = Region [ { 5 4 3 2 1 } ];  /* Num 1 */\n"
                        "  C = ElementsOf [ { 1 3 }, OnOneSideOf { 5 4 3 2 1 } ];  /* Num 2 */\n"
                        "  D = Region [ All ];  /* Num 3 */\n"
                        "  E = Region [ { 7 } ];  /* Num 4 */\n"
                        "\n}\n");
  EXPECT_EQ(group("C")->Type, GROUP_ELEMENT);
  EXPECT_EQ(group("A")->Type, GROUP_REGION);
}

TEST(GroupSection, RegionListsAndEveryFunction)
{
  struct Case { const char *Name, *Rhs; std::vector<int> Regions; };
  // Ranges include their end when the step lands on it: 1:10:3 gives 1 4 7 10, while 10:1:-4 stops
  // at 2 because -2 lies beyond 1. With no step, 5:1 counts down by itself. Real values are cut to
  // integers, so (n + 0.9) with n = 4 adds region 4 a second time.
  static const Case cases[] = {
    {"1.remove", "Region[{1:3, -2}]", {1, 3}},
    {"1.down", "Region[5:1]", {5, 4, 3, 2, 1}},
    {"1.step", "Region[1:10:3]", {1, 4, 7, 10}},
    {"1.step-down", "Region[10:1:-4]", {10, 6, 2}},
    {"1.no-commas", "Region[{1 2 3}]", {1, 2, 3}},
    {"1.constants", "Region[{n, L, (n + 0.9)}]", {4, 5, 6, 4}},
    {"1.list-at", "Region[{@ L() @, (L())}]", {5, 6, 5, 6}},
    {"1.other-group", "Region[{G, 8}]", {11, 12, 8}},
    {"1.shorthand", "#{2, 3}", {2, 3}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The prefix gives the rows their names: n is a single value, L a list that is spliced in
    // place, and G a group whose regions are spliced the same way, so {G, 8} becomes 11 12 8.
    ReadResult r = readText(std::string("n = 4; L = {5, 6};\nGroup { G = Region[{11, 12}]; X = ") + c.Rhs + "; }");
    ASSERT_EQ(r.errors, 0) << r.err;
    EXPECT_EQ(ints(group("X")->InitialList), c.Regions);
  }
  // Every function code of the table, with its element/region kind.
  static const char *const functions[] = {
    "Region", "Global", "NodesOf", "EdgesOf", "FacetsOf", "VolumesOf", "ElementsOf",
    "GroupsOfNodesOf", "GroupsOfEdgesOf", "GroupsOfEdgesOnNodesOf", "GroupsOfFacetsOf",
    "EdgesOfTreeIn", "FacetsOfTreeIn", "DualNodesOf", "DualEdgesOf", "DualFacetsOf",
    "DualVolumesOf", "BoundaryOfDualNodesOf", "BoundaryOfDualEdgesOf", "BoundaryOfDualFacetsOf"};
  // S must come first: it is row 0, the 20 functions take rows 1 to 20, and Y therefore prints as
  // Num 21. It is also an ElementsOf group, the kind that InSupport accepts.
  std::string text = "Group { S = ElementsOf[1]; ";
  for(const char *f : functions) text += std::string("X") + f + " = " + f + "[{1}, Not 2]; ";
  text += "Y = NodesOf[All, InSupport S]; Z = ElementsOf[1, ConnectedTo 3]; }";
  ReadResult r = readText(text);
  ASSERT_EQ(r.errors, 0) << r.err;
  std::string printed = section(1);
  for(const char *f : functions) {
    SCOPED_TRACE(f);
    std::string x = std::string("X") + f;
    EXPECT_NE(printed.find("  " + x + " = " + f + " [ { 1 }, Not { 2 } ];"), std::string::npos);
    // ElementsOf is the one function in the table that yields an element group; the other
    // nineteen, even VolumesOf, are of the region type.
    EXPECT_EQ(group(x.c_str())->Type, std::string(f) == "ElementsOf" ? GROUP_ELEMENT : GROUP_REGION);
  }
  EXPECT_NE(printed.find("  Y = NodesOf [ All, InSupport S ];  /* Num 21 */\n"), std::string::npos);
  EXPECT_EQ(group("Y")->SuppListType, GM_INSUPPORT);
  // For InSupport the supplementary list holds the row of the support group, not its regions. The
  // 0 is the row of S, whose own region is 1.
  EXPECT_EQ(ints(group("Y")->InitialSuppList), std::vector<int>{0});
  EXPECT_EQ(group("Z")->SuppListType, GM_CONNECTEDTO);
}

TEST(GroupSection, MergeDefineGroupAndMovingBand)
{
  // The += on an undefined name creates the group, so N starts as 4. The second += appends 5 4
  // without removing the duplicate, which gives 4 5 4, and C later receives that whole list
  // through the name N.
  ReadResult r = readText(
    "Group { N += Region[4]; N += Region[{5, 4}]; W = Region[All]; W += Region[1]; V = Region[2]; V += Region[All];\n"
    "DefineGroup[ A{3}, B, C = {{ 7, 8, N }} ]; DefineGroup[ A{3} B ]; B = Region[1];\n"
    "M = MovingBand2D[ 9, {1, 2}, 3, 2.7 ]; }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  EXPECT_EQ(ints(group("N")->InitialList), (std::vector<int>{4, 5, 4}));
  EXPECT_EQ(group("W")->InitialList, nullptr);  // All absorbs a merge on either side
  EXPECT_EQ(group("V")->InitialList, nullptr);
  for(const char *a : {"A_1", "A_2", "A_3"}) {
    ASSERT_NE(group(a), nullptr) << a;
    // An empty list and a null list differ: DefineGroup leaves a list with no regions, whereas
    // null stands for All. Mixing them up would turn a declared but unfilled group into the whole
    // domain.
    EXPECT_NE(group(a)->InitialList, nullptr);
    EXPECT_EQ(List_Count(group(a)->InitialList), 0);
  }
  EXPECT_EQ(ints(group("C")->InitialList), (std::vector<int>{7, 8, 4, 5, 4}));
  EXPECT_EQ(ints(group("B")->InitialList), std::vector<int>{1});  // a later definition overwrites
  // The nine rows are N, W, V, A_1, A_2, A_3, B, C and M. The later B = Region[1] refills its
  // declared row instead of adding one, so M is row 8, as the printout below shows.
  EXPECT_EQ(List_Count(Problem_S.Group), 9);                      // DefineGroup twice adds nothing
  Group *m = group("M");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Type, GROUP_MOVINGBAND2D);
  EXPECT_EQ(m->MovingBand2D->PhysNum, 9);
  // The period 2.7 is cut to 2. The printed line shows the band's region and its two lists but not
  // the period, so it can be checked only through the record.
  EXPECT_EQ(m->MovingBand2D->Period, 2);
  EXPECT_EQ(m->MovingBand2D->ExtendedList1, nullptr);
  EXPECT_NE(section(1).find("  M = Region [ { 9 } ]  = MovingBand2D [ { 1 2 } , { 3 } ];  /* Num 8 */\n"),
            std::string::npos);
}

// --- 2. run-time expressions ---------------------------------------------------------------
TEST(FunctionSection, PrintedAsDefined)
{
  // Covers the three ways a function row prints: a Constant as a bare value, an expression as
  // postfix terms with their own leading blanks, and a row that was declared but not defined as
  // DefineFunction.
  ReadResult r = readText("Function { f[] = Constant[2]; g[] = 3 * $Time; DefineFunction[h]; }");
  ASSERT_EQ(r.errors, 0) << r.err;
  EXPECT_EQ(section(2), "Function {  /* nbr = 3 */\n\n"
                        "  f[] = 2;\n"
                        "  g[] =  3 $Time *;\n"
                        "  DefineFunction[ h ];\n"
                        "\n}\n");
}

TEST(FunctionSection, PostfixOrderOfEveryTerm)
{
  struct Case { const char *Name, *Source, *Printed; };
  static const Case cases[] = {
    {"2.left-assoc", "1 - 2 - 3", " 1 2 - 3 -"},
    {"2.power-right", "2 ^ 3 ^ 2", " 2 3 2 ^ ^"},
    {"2.unary-under-power", "- 2 ^ 2", " 2 2 ^ -(unary)"},
    {"2.unary-over-product", "- 2 * 3", " 2 -(unary) 3 *"},
    {"2.unary-plus", "+ 2", " 2"},
    {"2.operators", "1 % 2 / 3 *^ 4 /\\ 5", " 1 2 % 3 / 4 x 5 x"},
    {"2.comparisons", "1 < 2 > 3 <= 4 >= 5", " 1 2 < 3 > 4 <= 5 >="},
    {"2.equalities", "1 == 2 != 3", " 1 2 == 3 !="},
    {"2.beyond-print", "1 ~= 2 && 3 || 4", " 1 2 UnknownBinaryOperator[] 3 UnknownBinaryOperator[] 4 UnknownBinaryOperator[]"},
    {"2.not", "!1", " 1 !"},
    {"2.constants", "Pi + 2D + k + 1e3", " 3.1415927 2 + 7 + 1000 +"},
    {"2.strcmp", "StrCmp[\"a\", \"a\"]", " 0"},
    {"2.current", "$X + $TimeStep + $DTime", " $X $TimeStep + $DTime +"},
    {"2.arguments", "$1 * $2", " $1 $2 *"},
    {"2.registers", "(2 #3) + #3 + (1 ## 4)", " 2 ->#3 #3 + 1 ->show with prefix #5 +"},
    {"2.builtin", "Sin[$X] + Atan2[1, 2] + Field[1, 2, 3]", " $X Sin[] 1 2 Atan2[] + 1 2 3 Field[] +"},
    {"2.modulo-is-fmod", "Modulo[$X, 2] + Fmod[$X, 2]", " $X 2 Fmod[] $X 2 Fmod[] +"},
    {"2.parameters", "F_Cos_wt_p[]{1, 2.5}", " F_Cos_wt_p[]{ 1, 2.5 }"},
    {"2.forwarded", "F_Cos_wt_p[.]{1, 2}", " F_Cos_wt_p[.]{ 1, 2 }"},
    {"2.expression", "e[] + e[$X]", " e[] $X e[] +"},
    {"2.cross", "Cross[1, 2]", " 1 2 x"},
    {"2.dt", "Dt[1 + $X]", " Dt[ 1 $X + ]"},
    {"2.casts", "<Real>[1] + <Complex>[2]", " <Real>[ 1 ] <Complex>[ 2 ] +"},
    {"2.test", "$X > 0 ? 1 : $Y ? 2 : 3", " $X 0 > ? 1 : $Y ? 2 : 3"},
    {"2.anterior", "AtAnteriorTimeStep[$X, 2]", " ???"},
    {"2.mhtransform", "MHTransform[e[$X]]{8}", " ???"},
    {"2.mhjacnl", "MHJacNL[e]{8, 2}", " ???"},
    {"2.trace", "Trace[1, T]", " Trace[ 1 , T ]"},
    {"2.trace-inline", "Trace[1, ElementsOf[1, ConnectedTo 2]]", " Trace[ 1 , _WQ_Trace_In_1 ]"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // T and e are defined before f so that a case may use them, and k turns up in the terms as the
    // plain constant 7. T is group 0, so the inline group of the last Trace case becomes row 1 and
    // is named _WQ_Trace_In_1.
    ReadResult r = readText(std::string("k = 7;\nGroup { T = ElementsOf[1, ConnectedTo 2]; }\n"
                                        "Function { e[] = 1; f[] = ") + c.Source + "; }");
    ASSERT_EQ(r.errors, 0) << r.err;
    EXPECT_EQ(printedFunction(section(2), "f"), c.Printed);
  }
  // The stored payloads the printer does not show.
  ReadResult r = readText("Group { T = ElementsOf[1, ConnectedTo 2]; }\nFunction { e[] = 1; "
                          "f[] = AtAnteriorTimeStep[$X, 2] + MHTransform[e[$X]]{8.9} + MHJacNL[e]{8, 2} "
                          "+ Field[1, 2] + $3 + #100; }");
  ASSERT_EQ(r.errors, 0) << r.err;
  GrowList *terms = expression(1)->Case.WholeQuantity;
  std::vector<int> kinds;
  for(int i = 0; i < List_Count(terms); i++) kinds.push_back(((WholeQuantity *)List_ElementPtr(terms, i))->Type);
  // Six operands joined by five additions, plus the two constants that Field takes from the same
  // list, make 13 terms. The $X inside AtAnteriorTimeStep and the argument of MHTransform are
  // absent because those terms keep their inner expression in a list of their own. The assertion
  // must stop the test on a mismatch, as the Case member read below has to fit the kind at that
  // position.
  ASSERT_EQ(kinds, (std::vector<int>{WQ_ATANTERIORTIMESTEP, WQ_MHTRANSFORM, WQ_BINARYOPERATOR,
                                     WQ_MHJACNL, WQ_BINARYOPERATOR, WQ_CONSTANT, WQ_CONSTANT,
                                     WQ_BUILTIN, WQ_BINARYOPERATOR, WQ_ARGUMENT, WQ_BINARYOPERATOR,
                                     WQ_VALUESAVED, WQ_BINARYOPERATOR}));
  WholeQuantity *t = (WholeQuantity *)List_ElementPtr(terms, 0);
  EXPECT_EQ(t->Case.AtAnteriorTimeStep.TimeStep, 2);
  t = (WholeQuantity *)List_ElementPtr(terms, 1);
  // Index 0 is the row of e, the function the transform calls. The number of points, written as
  // 8.9, is cut to 8.
  EXPECT_EQ(t->Case.MHTransform.Index, 0);
  EXPECT_EQ(t->Case.MHTransform.NbrPoints, 8);
  t = (WholeQuantity *)List_ElementPtr(terms, 3);
  EXPECT_EQ(t->Case.MHJacNL.NbrPoints, 8);
  EXPECT_EQ(t->Case.MHJacNL.FreqOffSet, 2);
  t = (WholeQuantity *)List_ElementPtr(terms, 7);
  EXPECT_EQ(t->Case.Function.NbrArguments, 2);  // Field takes any count: the count written
  // Registers are written from 1 to 100 but stored from 0, so #100 lands in slot 99.
  EXPECT_EQ(((WholeQuantity *)List_ElementPtr(terms, 11))->Case.Index, 99);
}

TEST(FunctionSection, DefinitionsPiecesAndCopies)
{
  // Places a declaration, a constant, pieces, copies and an undefined body in one section, because
  // the expected names depend on the total order of rows. DefineFunction creates f, v_1 and v_2 as
  // rows 0 to 2, and later definitions of f and v_1 fill those rows.
  ReadResult r = readText(
    "Group { A = Region[{1, 2}]; T = ElementsOf[3, ConnectedTo 4]; }\n"
    "Function { DefineFunction[f, v{2}]; f[] = 3 * $Time; c[] = Constant[2];\n"
    "  p[A] = 1; p[Region[5]] = 2; g[] = 4; h[] = Function[g]; k[] = g[] + h[]; u[] = ***;\n"
    "  v_1[] = Function[g]; w[] = Function[p]; w[Region[6]] = 3; q[Region[7]] = Trace[1, T]; }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  std::string printed = section(2);
  // The fifteen rows are f, v_1, v_2, c, the first piece of p at 4, p, its second piece at 6, g,
  // h, k, u, w, the added piece of w at 12, the piece of q at 13, and q. A piece's expression is
  // created before the function it belongs to, which is why p itself sits at row 5.
  EXPECT_EQ(printed.substr(0, printed.find('\n')), "Function {  /* nbr = 15 */");
  EXPECT_EQ(printedFunction(printed, "f"), " 3 $Time *");  // the declared row took the definition
  EXPECT_EQ(std::string(expression(0)->Name), "f");
  EXPECT_EQ(expression(0)->Type, EXPRESSION_WHOLEQUANTITY);
  EXPECT_NE(printed.find("  c[] = 2;\n"), std::string::npos);
  // A holds regions 1 and 2, so p[A] makes two entries that share a single expression, row 4.
  // Region 5 has its own expression, row 6.
  EXPECT_NE(printed.find("  p[1] = Exp[_Exp_Fct_4];\n  p[2] = Exp[_Exp_Fct_4];\n  p[5] = Exp[_Exp_Fct_6];\n"),
            std::string::npos);
  // h got its own copy of g's row: g keeps its name, and both can be called.
  EXPECT_NE(printed.find("  g[] =  4;\n  h[] =  4;\n"), std::string::npos);
  EXPECT_EQ(printedFunction(printed, "k"), " g[] h[] +");
  // A body of *** leaves u without a definition, so it prints just like a function that was merely
  // declared.
  EXPECT_NE(printed.find("  DefineFunction[ u ];\n"), std::string::npos);
  EXPECT_NE(printed.find("  v_1[] =  4;\n  DefineFunction[ v_2 ];\n"), std::string::npos);
  // A piece added to the copy of a piecewise row does not show in the original.
  EXPECT_EQ(printed.find("  p[6]"), std::string::npos);
  EXPECT_NE(printed.find("  w[6] = Exp["), std::string::npos);
  // The piece's regions are those of its own group, not of the group its definition reads.
  EXPECT_NE(printed.find("  q[7] = Exp[_Exp_Fct_13];\n"), std::string::npos);
  // Only A and T remain: the inline Region[5], Region[6] and Region[7] used to define pieces do
  // not leave a group row behind, unlike inline regions in a constraint.
  EXPECT_EQ(List_Count(Problem_S.Group), 2);
}

TEST(FunctionSection, DofContext)
{
  // A formulation's quantity list: rows that begin with their name.
  static const char *names[] = {"a", "b"};
  // The rows hold char pointers, since the lookup needs no more than a name at the start of a row.
  // The position in the list is the quantity's index: a is 0 and b is 1, the value WQ_TracedDof
  // reports further down.
  GrowList *quantities = List_Create(2, 2, sizeof(char *));
  for(const char *n : names) List_Add(quantities, &n);
  // Dof: the context after the steps (the position of the Dof term; 99: not checked).
  struct Case { const char *Name; int Allowed; std::vector<std::string> Steps; const char *Error; int Dof; };
  // Allowed is the context the expression starts with: -1 accepts Dof and NoDof terms and -2
  // refuses both. After an accepted Dof the context becomes the position of that term, and a Dof
  // inside a Trace turns it into -4 instead. Refused terms leave it as it was.
  static const Case cases[] = {
    {"dof-and-nodof", -1, {"Dof", "NoDof"}, nullptr, 1},
    {"two-dofs", -1, {"Dof", "Dof"}, "More than one Dof definition in Expression", 1},
    {"two-nodofs", -1, {"NoDof", "NoDof"}, "More than one NoDof definition in Expression", -1},
    {"dof-in-function", -2, {"Dof"}, "Dof{} definition out of context", -2},
    {"nodof-in-function", -2, {"NoDof"}, "NoDof definition out of context", -2},
    {"dof-in-dt", -1, {"Dt"}, "Dof{} definition out of context", 99},
    {"dof-in-mhtransform", -1, {"MH"}, "Dof{} definition cannot be used in MHTransform", 99},
    {"dof-in-trace", -1, {"Trace"}, nullptr, -4},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Provides the group that Trace looks up and the function that MHTransform calls, and starts
    // each case from a fresh problem. The error count is taken afterwards, so only the actions
    // below are measured.
    readText("Group { T = ElementsOf[1, ConnectedTo 2]; }\nFunction { e[] = 1; }");
    int errors = Msg.errorCount;
    testing::internal::CaptureStderr();
    WQ_Begin(c.Allowed);
    WQ_SetQuantityList(quantities);
    // This constant takes position 0, so the first quantity of a case lands at position 1 and a
    // NoDof after it at position 2.
    WQ_Constant(1);
    for(const std::string &s : c.Steps) {
      if(s == "Dof" || s == "NoDof") {
        WQ_QuantityRef(nullptr, dup("a"));
        WQ_Quantity(dup(s.c_str()));
        continue;
      }
      // Opens an inner expression and keeps the outer Dof state. The closing action gets that
      // state back, so it can judge the inner Dof against the outer context.
      int saved = WQ_MarkDof();
      // Stands for Dof{d b}: the operator name comes first and then the quantity. The plain steps
      // above pass null because they have no operator.
      WQ_QuantityRef(dup("d"), dup("b"));
      WQ_Quantity(dup("Dof"));
      if(s == "Dt") WQ_TimeDerivative(saved);
      else if(s == "MH") WQ_MHTransform(saved, dup("e"), 4);
      else WQ_Trace(saved, Group_Reference(dup("T")));
    }
    // Capturing must end before the checks, or their failure messages would go into the captured
    // text.
    std::string err = testing::internal::GetCapturedStderr();
    if(c.Error) {
      EXPECT_NE(err.find(c.Error), std::string::npos) << err;
    }
    else {
      EXPECT_EQ(Msg.errorCount, errors) << err;
    }
    if(c.Dof != 99) {
      // Asked while the expression is still open, before WQ_Pop takes its term list away.
      EXPECT_EQ(WQ_DofTermPosition(), c.Dof);
    }
    // From here the test holds the term list and must release it with WQ_Free. The NoDof position
    // and the traced Dof are still asked for after this, and before Parser_ResetRules.
    GrowList *terms = WQ_Pop();
    if(std::string(c.Name) == "dof-in-trace") {
      WholeQuantity *t = (WholeQuantity *)List_ElementPtr(terms, 1);
      EXPECT_EQ(t->Type, WQ_TRACE);
      // The position counts within the Trace term's own list, where the Dof is the first entry.
      // The Trace term itself is at position 1 of the outer list, after the constant.
      EXPECT_EQ(t->Case.Trace.DofTermPosition, 0);
      int op, index;
      WQ_TracedDof(&op, &index);
      EXPECT_EQ(index, 1);
      EXPECT_EQ(op, 1);
    }
    if(std::string(c.Name) == "dof-and-nodof") {
      EXPECT_EQ(WQ_NoDofTermPosition(), 2);
    }
    Parser_ResetRules();
    WQ_Free(terms);
  }
  List_Delete(quantities);
}

// --- 3. constraints ------------------------------------------------------------------------
TEST(ConstraintSection, PrintedWithNetwork)
{
  // Case A leaves out the comma in Branch {2 3}, which reads the same as {2, 3}. V states no Type
  // and so becomes Assign, while two of its cases set a type of their own.
  ReadResult r = readText(
    "Group { R1 = Region[1]; R2 = Region[2]; R3 = Region[3]; }\n"
    "Function { f[] = 1; }\n"
    "Constraint {\n"
    "  { Name N; Type Network; Case A { {Region R1; Branch {1, 2};} {Region R2; Branch {2 3};} }\n"
    "    Case B { {Region R1; Branch {1, 2};} {Region R2; Branch {2, 3};} {Region R3; Branch {3, 1};} } }\n"
    "  { Name V; Case { { Region R1; Value 3; TimeFunction f[]; }\n"
    "    { Region Region[4]; SubRegion R2; Type Init; Value f[]; }\n"
    "    { Region R3; Type AssignFromResolution; NameOfResolution Other; } } }\n"
    "}\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  // The first node is left out as reference, so three nodes give two rows. In MatNode a branch has
  // 1 at its end node and -1 at its start: the first row is node 2, where branch {1, 2} ends and
  // {2, 3} starts. The number of loops is branches minus rows: 2 - 2 = 0 for A, hence the empty
  // matrix, and 3 - 2 = 1 for B, whose three branches run round one circle. The inline Region[4]
  // becomes group row 3, and f[] used as a value gets a new expression row each time.
  EXPECT_EQ(section(3),
            "Constraint {  /* nbr = 2 */\n\n"
            " /* Num : 0 */\n"
            "  { Name N; Type Network;\n"
            "    Case A {\n"
            "      { Region R1; Branch { 1, 2 }; }\n"
            "      { Region R2; Branch { 2, 3 }; }\n"
            "NbrNode = 2, NbrBranch = 2\n\n"
            "MatNode (NbrNode x NbrBranch):\n"
            " 1 -1 \n"
            " 0  1 \n"
            "\n"
            "MatLoop (NbrLoop x NbrBranch):\n"
            "    Case B {\n"
            "      { Region R1; Branch { 1, 2 }; }\n"
            "      { Region R2; Branch { 2, 3 }; }\n"
            "      { Region R3; Branch { 3, 1 }; }\n"
            "NbrNode = 2, NbrBranch = 3\n\n"
            "MatNode (NbrNode x NbrBranch):\n"
            " 1 -1  0 \n"
            " 0  1 -1 \n"
            "\n"
            "MatLoop (NbrLoop x NbrBranch):\n"
            " 1  1  1 \n"
            "    }\n"
            "  }\n"
            " /* Num : 1 */\n"
            "  { Name V; Type Assign;\n"
            "    Case {\n"
            "      { Region R1; Value Exp[_Exp_Fct_1]; TimeFunction Exp[_Exp_Fct_2]; }\n"
            "      { Region _CO_Region_3; SubRegion R2; Type Init; Value Exp[_Exp_Fct_3]; }\n"
            "      { Region R3; Type AssignFromResolution; NameOfResolution Other; }\n"
            "    }\n"
            "  }\n"
            "\n}\n");
  // The printer builds the network only for display.
  Constraint *n = (Constraint *)List_ElementPtr(Problem_S.Constraint, 0);
  EXPECT_EQ(((NamedConstraintCases *)List_ElementPtr(n->NamedConstraintCases, 0))->Active, nullptr);
}

TEST(ConstraintSection, TypesOfCasesAndLinks)
{
  // The second case of L sets Type Assign before its Value. Under the LinkCplx of the constraint
  // that Value would be refused as incompatible, so the case's own type has to take effect while
  // the case is being read.
  ReadResult r = readText(
    "Group { A = Region[1]; B = Region[2]; }\nFunction { f[] = 1; g[] = 2; }\n"
    "Constraint { { Name C; Case { { Region A; Value 1; } } Type Link; }\n"
    "  { Name L; Type LinkCplx; Case { { Region A; RegionRef B; SubRegionRef Region[3]; Function [f[], g[]];\n"
    "      Coefficient Function[f]; Filter [f[], g[]]; Filter f[]; }\n"
    "    { Type Assign; Region B; Value 2; } } } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  Constraint *c = (Constraint *)List_ElementPtr(Problem_S.Constraint, 0);
  EXPECT_EQ(c->Type, CONSTRAINT_LINK);  // Type after Case: the case kept Assign
  EXPECT_EQ(((ConstraintCase *)List_ElementPtr(c->ConstraintCase, 0))->Type, CONSTRAINT_ASSIGN);
  Constraint *l = (Constraint *)List_ElementPtr(Problem_S.Constraint, 1);
  ConstraintLink link = ((ConstraintCase *)List_ElementPtr(l->ConstraintCase, 0))->Case.Link;
  EXPECT_EQ(link.RegionRefIndex, 1);
  // An inline region needs a group row to point to, so one is created under a generated name.
  // Searching backwards from position 0 tests for a prefix, and the number at the end is left
  // open.
  EXPECT_EQ(std::string(((Group *)List_ElementPtr(Problem_S.Group, link.SubRegionRefIndex))->Name).rfind("_CO_RegionRef_", 0), 0u);
  EXPECT_GE(link.FunctionIndex, 0);
  EXPECT_GE(link.FunctionIndex2, 0);
  // Function[f] refers to the existing row of f, which is 0, whereas f[] builds a new expression
  // that calls it. A lone coefficient sets the second index to -1.
  EXPECT_EQ(link.CoefIndex, 0);
  EXPECT_EQ(link.CoefIndex2, -1);
  EXPECT_GE(link.FilterIndex, 0);
  EXPECT_EQ(link.FilterIndex2, -1);  // Filter f after Filter [f, g]
  EXPECT_EQ(((ConstraintCase *)List_ElementPtr(l->ConstraintCase, 1))->Case.ExpressionIndex >= 0, true);
}

// --- 4. Jacobian and integration methods -----------------------------------------------------
TEST(MethodSections, PrintedAsDefined)
{
  // Exercises the defaults of empty entries: a Jacobian case without items means Region All with
  // Vol, and a GeoElement entry without items means Triangle with 4 points. The criterion c[]
  // becomes expression row 1, after c itself.
  ReadResult r = readText(
    "Group { A = Region[1]; }\nFunction { c[] = 1; }\n"
    "Jacobian { { Name J; Case { { } { Region A; Jacobian VolSphShell {1, 2.5}; } { Region All; Jacobian Sur; } } } }\n"
    "Integration { { Name I; Criterion c[]; Case { { Type Gauss; Case { { GeoElement Line; NumberOfPoints 3; } { } } }\n"
    "  { Type Analytic; } } } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  EXPECT_EQ(section(4), "Jacobian {  /* nbr = 1 */\n\n"
                        " /* Num : 0 */\n"
                        "  { Name J;\n"
                        "    Case {\n"
                        "      { Region All; Jacobian Vol; }\n"
                        "      { Region A; Jacobian VolSphShell { 1, 2.5 }; }\n"
                        "      { Region All; Jacobian Sur; }\n"
                        "    }\n"
                        "  }\n"
                        "\n}\n");
  EXPECT_EQ(section(5), "Integration {  /* nbr = 1 */\n\n"
                        " /* Num : 0 */\n"
                        "  { Name I; \n"
                        "    Criterion Exp[_Exp_Fct_1]; \n"
                        "    Case {   /* nbr = 2 */\n"
                        "       { Type Gauss;\n"
                        "         Case {\n"
                        "            { GeoElement Line; NumberOfPoints 3; }\n"
                        "            { GeoElement Triangle; NumberOfPoints 4; }\n"
                        "         }\n"
                        "       }\n"
                        "       { Type Analytic; }\n"
                        "    }\n"
                        "  }\n"
                        "\n}\n");
}

TEST(MethodSections, RulesFromTheTypesReadSoFar)
{
  // The integration rule of an element is picked when its entry is read, from the Type and SubType
  // known at that time. The first case puts its elements ahead of Type, the second gives them in
  // the usual order, and the third adds a SubType.
  ReadResult r = readText(
    "Integration { { Name I; Case { { Case { { GeoElement Quadrangle; } { } } Type GaussLegendre; }\n"
    "  { Type GaussLegendre; Case { { GeoElement Hexahedron; NumberOfPoints 8; MaxNumberOfPoints 9;\n"
    "    NumberOfDivisions 2; MaxNumberOfDivisions 3; StoppingCriterion 1e-6; } } }\n"
    "  { Type Gauss; SubType Singular; Case { { GeoElement Quadrangle; } } } } } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  IntegrationMethod *m = (IntegrationMethod *)List_ElementPtr(Problem_S.IntegrationMethod, 0);
  auto element = [&](int c, int e) {
    IntegrationCase *ic = (IntegrationCase *)List_ElementPtr(m->IntegrationCase, c);
    return (IntegrationCaseElement *)List_ElementPtr(ic->Case, e);
  };
  // The quadrangle got the default Gauss rule, and the GaussLegendre that follows in the same case
  // does not go back to change it.
  EXPECT_EQ(element(0, 0)->Function, (IntegrationRule)Gauss_Quadrangle);  // GeoElement came before Type
  EXPECT_EQ(element(0, 1)->Function, (IntegrationRule)Gauss_Triangle);    // no GeoElement: Triangle
  EXPECT_EQ(element(0, 1)->ElementType, 4);
  EXPECT_EQ(element(0, 1)->NumberOfPoints, 4);
  EXPECT_EQ(element(0, 1)->NumberOfDivisions, 1);
  // A criterion, division count or number of points that is not written keeps its default, here
  // 0.0001, 1 and 4. The next case sets all five numbers and checks that none of them lands in
  // another's field.
  EXPECT_EQ(element(0, 1)->StoppingCriterion, 0.0001);
  IntegrationCaseElement *x = element(1, 0);
  EXPECT_EQ(x->Function, (IntegrationRule)GaussLegendre_Hexahedron);
  EXPECT_EQ(x->NumberOfPoints, 8);
  EXPECT_EQ(x->MaxNumberOfPoints, 9);
  EXPECT_EQ(x->NumberOfDivisions, 2);
  EXPECT_EQ(x->MaxNumberOfDivisions, 3);
  EXPECT_EQ(x->StoppingCriterion, 1e-6);
  // SubType Singular swaps Gauss for the modified rule. The error table below shows the limit: the
  // same pair with a Tetrahedron is refused.
  EXPECT_EQ(element(2, 0)->Function, (IntegrationRule)GaussModified_Quadrangle);
}

// --- 5. bad input ----------------------------------------------------------------------------
TEST(SectionErrors, OneErrorWithFileAndLine)
{
  struct Case { const char *Name, *Source, *Error; };
  static const Case cases[] = {
    {"group.function", "Group {\nA = Regions[1]; }", "Unknown type of Function for Group: Regions"},
    {"group.modifier", "Group {\nA = Region[1, Nott 2]; }", "Unknown type of Supplementary Region: Nott"},
    {"group.support", "Group {\nA = Region[1, InSupport S]; }", "Unknown Region for Support: S"},
    {"group.not-support", "Group { B = Region[1];\nA = ElementsOf[1, InSupport B]; }", "Not a Support of Element Type: B"},
    {"group.increment", "Group {\nA = Region[1:5:-1]; }", "Wrong increment in '1 : 5 : -1'"},
    {"group.zero-increment", "Group {\nA = Region[1:5:0]; }", "Wrong increment in '1 : 5 : 0'"},
    {"group.constant", "Group {\nA = Region[q]; }", "Unknown Constant: q"},
    {"group.string", "s = \"x\"; Group {\nA = Region[s]; }", "Unknown type of Constant: s"},
    {"group.nan", "Group {\nA = Region[(0/0)]; }", "out of integer range"},
    {"group.band", "Group {\nM = MovingBand2D[{1, 2}, 3, 4, 1]; }", "Single region number expected for moving band definition"},
    {"group.unknown", "Function {\nf[Q] = 1; }", "Unknown Group: Q"},
    {"group.all-piece", "Function {\nf[All] = 1; }", "Bad Group right hand side"},
    {"group.from-string", "Group {\nDefineGroup[ A = {{ x }} ]; }", "Unknown Group 'x'"},
    {"fn.expression", "Function {\nf[] = Function[g]; }", "Unknown name of Expression: g"},
    {"fn.not-piecewise", "Function { f[] = 1;\nf[Region[1]] = 2; }", "Not piece-wise Expression: f"},
    {"fn.piece-twice", "Function { f[Region[1]] = 1;\nf[Region[{2, 1}]] = 2; }", "Redefinition of piece-wise Function: f [1]"},
    {"fn.after-piece", "Function { f[Region[1]] = 1;\nf[] = 2; }", "Redefinition of Function: f"},
    {"fn.unknown", "Function {\nf[] = g[1]; }", "Unknown Function: g"},
    {"fn.forward-expression", "Function { g[] = 1;\nf[] = g[.]; }", "Uncompatible argument for Function: g"},
    {"fn.arguments", "Function {\nf[] = Sin[1, 2]; }", "Wrong number of arguments for Function 'Sin' (2 instead of 1)"},
    {"fn.parameters", "Function {\nf[] = Sin[1]{1}; }", "Wrong number of parameters for Function 'Sin' (1 instead of 0)"},
    {"fn.even-parameters", "Function {\nf[] = InterpolationLinear[1]{1, 2, 3}; }", "Wrong number of parameters for Function 'InterpolationLinear' (3 is not even)"},
    {"fn.operator", "Function {\nf[] = {dd a}; }", "Unknown Operator for discrete Quantity: dd"},
    {"fn.quantity", "Function {\nf[] = {d a}; }", "Unknown discrete Quantity: a"},
    {"fn.mhtransform", "Function {\nf[] = MHTransform[g[1]]{2}; }", "Undefined function 'g' used in MHTransform"},
    {"fn.mhjacnl", "Function {\nf[] = MHJacNL[g]{2, 1}; }", "Undefined function 'g' used in MHJacNL"},
    {"fn.trace", "Group { A = Region[1]; }\nFunction {\nf[] = Trace[1, A]; }", "Group for Trace should be of Type 'ElementsOf[x, ConnectedTo y]'"},
    {"fn.cast", "Function {\nf[] = <Imag>[1]; }", "Unknown Cast: Imag"},
    {"fn.current", "Function {\nf[] = $Tim; }", "Unknown current value: $Tim"},
    {"fn.argument-zero", "Function {\nf[] = $0; }", "Wrong argument number $0"},
    {"fn.register-zero", "Function {\nf[] = #0; }", "Register number 0 out of range (1 to 100)"},
    {"fn.register-high", "Function {\nf[] = 1 #101; }", "Register number 101 out of range (1 to 100)"},
    {"fn.constant", "Function {\nf[] = q + 1; }", "Unknown Constant: q"},
    {"fn.list-constant", "L = {1, 2}; Function {\nf[] = L; }", "Single value Constant needed: L"},
    {"fn.forward-alone", "Function {\nf[] = . + 1; }", "syntax error"},
    {"co.type", "Constraint { {\nType Asign; } }", "Unknown type of Constraint: Asign"},
    {"co.timefunction", "Function { p[Region[1]] = 1; }\nConstraint { { Case { {\nTimeFunction p[]; } } } }", "TimeFunction should never be piece-wise defined"},
    {"co.value", "Constraint { { Type Link; Case { {\nValue 1; } } } }", "Value incompatible with Type"},
    {"co.resolution", "Constraint { { Case { {\nNameOfResolution R; } } } }", "NameOfResolution incompatible with Type"},
    {"co.branch", "Constraint { { Case { {\nBranch {1, 2}; } } } }", "Branch incompatible with Type"},
    {"co.regionref", "Constraint { { Case { {\nRegionRef Region[1]; } } } }", "RegionRef incompatible with Type"},
    {"co.subregionref", "Constraint { { Case { {\nSubRegionRef Region[1]; } } } }", "SubRegionRef incompatible with Type"},
    {"co.function", "Constraint { { Case { {\nFunction 1; } } } }", "Function incompatible with Type"},
    {"co.coefficient", "Constraint { { Case { {\nCoefficient 1; } } } }", "Coefficient incompatible with Type"},
    {"co.filter", "Constraint { { Case { {\nFilter 1; } } } }", "Filter incompatible with Type"},
    {"co.name", "Constraint { { Name C; }\n{ Name C; } }", "Redefinition of Constraint C"},
    {"co.region-all", "Constraint { { Case { {\nRegion All; } } } }", "Bad Group right hand side"},
    {"co.region-unknown", "Constraint { { Case { {\nRegion Nowhere; } } } }", "Unknown Group: Nowhere"},
    {"ja.type", "Jacobian { { Case { {\nJacobian Vool; } } } }", "Unknown type of Jacobian: Vool"},
    {"ja.count", "Jacobian { { Case { {\nJacobian VolPlpdX {1}; } } } }", "Wrong number of parameters for Jacobian 'VolPlpdX' (1 instead of 2)"},
    {"ja.name", "Jacobian { { Name J; }\n{ Name J; } }", "Redefinition of JacobianMethod J"},
    {"in.type", "Integration { { Case { {\nType Gaus; } } } }", "Unknown type of Integration method: Gaus"},
    {"in.subtype", "Integration { { Case { {\nSubType Singulr; } } } }", "Unknown subtype of Integration method: Singulr"},
    {"in.element", "Integration { { Case { { Case { {\nGeoElement Trangle; } } } } } }", "Unknown type of Element: Trangle"},
    {"in.incompatible", "Integration { { Case { { Type Analytic; Case { {\nGeoElement Line; } } } } } }", "Incompatible type of Integration method"},
    {"in.singular", "Integration { { Case { { Type Gauss; SubType Singular; Case { {\nGeoElement Tetrahedron; } } } } } }", "Bad type of Integration method for Element: Tetrahedron"},
    {"in.default-element", "Integration { { Case { { Type GaussLegendre; SubType Singular; Case { {\n} } } } } }", "Incompatible type of Integration method"},
    {"in.name", "Integration { { Name I; }\n{ Name I; } }", "Redefinition of IntegrationMethod I"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readText(c.Source);
    // Exactly one error is wanted: a fault that sets off further messages fails the case just as a
    // fault that goes unnoticed does.
    EXPECT_EQ(r.errors, 1) << r.err;
    EXPECT_EQ(r.err.rfind("Error   : 'p.pro', line ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    // Every fixture has its fault on its last line.
    std::string source = c.Source, line = r.err.substr(24, r.err.find(' ', 24) - 24);
    EXPECT_EQ(line, std::to_string(1 + std::count(source.begin(), source.end(), '\n'))) << r.err;
    section(1);  // the printers cope with what an interrupted read left
    section(2);
    section(3);
  }
}

TEST(SectionErrors, ChoicesBeforeTheError)
{
  // The list of choices goes to the normal output and not to the error output, and it does not
  // raise the error count.
  ReadResult r = readText("Group { A = Regions[1]; }");
  EXPECT_NE(r.out.find("Valid Choices are:"), std::string::npos);
  EXPECT_NE(r.out.find("NodesOf"), std::string::npos);
  EXPECT_EQ(r.errors, 1);
}

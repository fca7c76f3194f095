// tests/language/ProblemRead_test.cpp: the reader on small problem files (exit-on-error off:
// the first error ends the read, with one message).
// 1.* number expressions and priorities; 2.* list expressions; 3.* definitions, strings and
// printing; 4.* loops and conditionals; 5.* includes and line numbers; 6.* scanner edge cases;
// 7.* bad input: one error with file and line, nothing hangs; 8.* section frames and checker
// sections.
#include "TestMain.h"
#include "common/Message.h"
#include "language/Constants.h"
#include "language/ProblemChoice.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The result of one read. The texts are what was printed during that read, and errors counts only
// what it added to the global count, not the total since the program started.
struct ReadResult {
  std::string out, err;
  int errors;
};

// A fresh directory per test, entered while the problem is read (messages show short names).
static std::string testDir()
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  // The test name and the process id keep test programs that run at the same time out of each
  // other's directories.
  std::string dir = testing::TempDir() + "kestrum_lang_" + t->name() + "_" + std::to_string(getpid());
  // Old content is removed first, so a second call within one test gives back the same path
  // emptied. Anything a test wrote there before that call is gone. The subdirectory d is there for
  // the tests on nested includes.
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "/d'";
  if(system(cmd.c_str()) != 0) abort();
  static std::string last;  // one directory per test; the previous one is done
  if(!last.empty() && last != dir) {
    std::string rm = "rm -rf '" + last + "'";
    // A failure is ignored, since it only leaves an old directory behind.
    if(system(rm.c_str()) != 0) {}
  }
  last = dir;
  return dir;
}

// Binary mode writes the text byte for byte, so line ends and control characters reach the scanner
// as the test spelled them.
static void writeFile(const std::string &path, const std::string &text)
{
  std::ofstream(path, std::ios::binary) << text;
}

// Reads name (relative to dir) from a clean constants table.
static ReadResult readIn(const std::string &dir, const std::string &name)
{
  char cwd[PATH_MAX];
  // The reader repeats the name it was given in its messages, so entering the directory keeps the
  // expected texts short and free of temporary paths.
  if(!getcwd(cwd, sizeof(cwd)) || chdir(dir.c_str()) != 0) abort();
  // Constants outlive a read, which is what lets number() and list() inspect them afterwards. The
  // table therefore has to be emptied before the next read, or a test could pass on a value left
  // by an earlier one.
  Problem_ResetConstants();
  // The global count keeps growing from test to test, so only the difference across this read is
  // meaningful.
  int errors = Msg.errorCount;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Problem_Read(name.c_str());
  ReadResult r;
  // Both captures have to be ended here, because Google Test allows one capture of each stream at
  // a time and the next read starts new ones.
  r.err = testing::internal::GetCapturedStderr();
  r.out = testing::internal::GetCapturedStdout();
  r.errors = Msg.errorCount - errors;
  if(chdir(cwd) != 0) abort();
  return r;
}

// Each call goes through testDir() and so begins with an empty directory holding just p.pro. A
// test that needs further files must call testDir(), writeFile() and readIn() itself.
static ReadResult readText(const std::string &text)
{
  std::string dir = testDir();
  writeFile(dir + "/p.pro", text);
  return readIn(dir, "p.pro");
}

static double number(const char *name)
{
  Constant *c = Constant_Find(name);
  EXPECT_TRUE(c && c->Type == CONSTANT_NUMBER) << name;
  // EXPECT_TRUE records a failure but lets the function go on, so the test is repeated before the
  // value is used. NAN compares unequal to everything, so the caller's own check fails as well.
  return c && c->Type == CONSTANT_NUMBER ? c->Value.Float : NAN;
}

// Accepts only constants stored as lists. A one-element list is stored as a number and therefore
// fails here; use number() for it.
static std::vector<double> list(const char *name)
{
  std::vector<double> v;
  Constant *c = Constant_Find(name);
  EXPECT_TRUE(c && c->Type == CONSTANT_LIST) << name;
  // Stops after the recorded failure, because Value would not hold a list.
  if(!c || c->Type != CONSTANT_LIST) return v;
  for(int i = 0; i < List_Count(c->Value.List); i++) {
    double d;
    List_Read(c->Value.List, i, &d);
    v.push_back(d);
  }
  return v;
}

TEST(ProblemRead, NumberExpressions)
{
  struct Case { const char *expr; double value; };
  // Several cases fix priorities that differ from C. The bit operators bind tighter than
  // arithmetic: 1 | 2 + 3 is (1 | 2) + 3 = 6, not 1 | 5 = 5, and 6 & 3 * 2 is (6 & 3) * 2 = 4, not
  // 6 & 6 = 6. A remainder takes the sign of the first operand, so Fmod[7, 4] + Modulo[-7, 4] is 3
  // - 3 = 0. NaN counts as true in a condition, and Sign gives 0 for it.
  const Case cases[] = {
    {"7 % 3", 1}, {"7.9 % 3.9", 1}, {"-7 % 3", -1}, {"2 ^ 0.5", std::sqrt(2.)}, {"5 | 2", 7},
    {"1 | 2 + 3", 6}, {"6 & 3 * 2", 4}, {"2 ^ 3 ^ 2", 512}, {"-2 ^ 2", -4}, {"2 * -3", -6},
    {"1 + 2 * 3 - 4 / 2", 5}, {"10 - 4 - 3", 3}, {"1 ? 2 : 3", 2}, {"0 ? 2 : 3", 3},
    {"0 ? 1 : 0 ? 2 : 3", 3}, {"(0/0) ? 1 : 2", 1}, {"(0/0) == (0/0)", 0}, {"(0/0) != (0/0)", 1},
    {"(0/0) < 1", 0}, {"!0 + !5", 1}, {"1 < 2 && 2 > 3", 0}, {"0 || 2 >= 2", 1}, {"3 == 3", 1},
    {"Sign[-0.5] + 10 * Sign[0/0]", -1}, {"Fabs[-2] + Floor[1.5] + Ceil[1.5]", 5},
    {"Hypot[3, 4]", 5}, {"Fmod[7, 4] + Modulo[-7, 4]", 0}, {"Atan2[1, 1] * 4", M_PI},
    {"Pi", 3.141592653589793}, {"0D + 1D + 2D + 3D", 6}, {"Exp[Log[2]]", 2}, {"Sqrt[16]", 4},
    {"StrCmp[\"ab\", \"ab\"]", 0}, {"1.5e1 + .5 + 1E1", 25.5}, {"x~{2}", 42}, {"2 #", 2},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.expr);
    // x_2 is defined first for the case x~{2}, which builds the name x_2 from x and the index and
    // must find 42.
    ReadResult r = readText(std::string("x_2 = 42; v = ") + c.expr + ";");
    ASSERT_EQ(r.errors, 0) << r.err;
    EXPECT_NEAR(number("v"), c.value, 1e-12);
  }
  ReadResult r = readText("v = 1.5 #;\n");
  // A # after an expression prints its value and line and hands the value on unchanged, as the
  // case "2 #" above shows by still yielding 2.
  EXPECT_NE(r.out.find("Value (line 1) --> 1.5\n"), std::string::npos) << r.out;
}

TEST(ProblemRead, ListExpressions)
{
  struct Case { const char *expr; std::vector<double> value; };
  // Arithmetic works element by element. Where a divisor is 0, the list element being rewritten
  // keeps its value: {1, 2} / 0 stays {1, 2}, {6, 1} / {3, 0} gives {2, 1}, and in 4 / {2, 0} the
  // element is the 0 itself, giving {2, 0}. Reading an index outside a list gives 0, so L(2, 0, 5,
  // -1) is {9, 7, 0, 0}. Nested lists are flattened.
  const Case cases[] = {
    {"{3:1}", {3, 2, 1}}, {"{0:1:0.25}", {0, 0.25, 0.5, 0.75, 1}}, {"{5:5, 2}", {5, 2}},
    {"{2, 0, 4} / 2", {1, 0, 2}}, {"4 / {2, 0}", {2, 0}}, {"{1, 2} / 0", {1, 2}},
    {"{2, 3} * 2 - {1, 1}", {3, 5}}, {"{1, 2} * {3, 4} + {1, 1}", {4, 9}}, {"{6, 1} / {3, 0}", {2, 1}},
    {"-{1, -2}", {-1, 2}}, {"{1, 2} ^ 2", {1, 4}}, {"{1, {2, 3}, 4:5}", {1, 2, 3, 4, 5}},
    {"{}", {}}, {"{1:3:1}", {1, 2, 3}}, {"L()", {7, 8, 9}}, {"L{}", {7, 8, 9}}, {"n()", {4}},
    {"L(2, 0, 5, -1)", {9, 7, 0, 0}}, {"List[L]", {7, 8, 9}}, {"ListAlt[L, M]", {7, 1, 8, 2, 9, 3}},
    {"LinSpace[0, 1, 3]", {0, 0.5, 1}}, {"LinSpace[2, 5, 1]", {2}}, {"LinSpace[0, 1, 0]", {}},
    {"LogSpace[0, 2, 3]", {1, 10, 100}}, {"1:3", {1, 2, 3}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.expr);
    // The two extra values give w at least two elements, so it is stored as a list and list()
    // accepts it even when v is a single number or empty.
    ReadResult r = readText(std::string("L = {7, 8, 9}; M = {1, 2, 3}; n = 4; v = ") + c.expr + "; w = {v(), -1, -1};");
    ASSERT_EQ(r.errors, 0) << r.err;
    std::vector<double> w = list("w");
    w.resize(w.size() - 2);  // v() and two markers: v as a list, whether a number or a list
    // The loop below indexes both vectors with one counter, so a wrong size has to end the test
    // here.
    ASSERT_EQ(w.size(), c.value.size());
    for(size_t i = 0; i < w.size(); i++) EXPECT_NEAR(w[i], c.value[i], 1e-12) << i;
  }
  // A one-element value is a number, any other a list.
  ReadResult r = readText("a = {5}; b = {5, 6}; c = {}; d = L(1); L = {1,2,3}; e = L(5);");
  EXPECT_EQ(r.errors, 1);  // L is unknown before its definition
  r = readText("a = {5}; b = {5, 6}; c = {}; L = {1,2,3}; e = L(5);");
  ASSERT_EQ(r.errors, 0) << r.err;
  EXPECT_EQ(number("a"), 5);
  EXPECT_EQ(list("b").size(), 2u);
  EXPECT_EQ(list("c").size(), 0u);
  EXPECT_EQ(number("e"), 0);
}

TEST(ProblemRead, DefinitionsStringsAndPrinting)
{
  // DefineConstant sets only what is not defined yet, so a stays 1 and s stays "first". The list v
  // goes {1,2,3}, {1,2,7}, {5,6,7}, then {5,6,7,4,4} after the +=. The -= removes one occurrence
  // for each value it names, so one 4 and the 6 go and {5,7,4} remains.
  ReadResult r = readText(
    "DefineConstant[ n{3}, a = 1 ]; DefineConstant[ a = 2 b = {3, Choices {0 = \"x\", 3 = \"y\"}, Name \"P/b\"},\n"
    "  s = \"first\", t = {\"q\", Choices {\"q\", \"r\"}} ]; DefineConstant[ s = \"second\" ];\n"
    "v = {1, 2, 3}; v(2) = 7; v({0, 1}) = {5, 6}; v += {4, 4}; v -= {4, 6}; k = 1; k += 2; k -= 0.5;\n"
    "u = \"x\"; u2 = StrCat[u, \"y\"]; u3 = Str[Sprintf(\"%g m, %.2f s, 100%%\", 1.5, 2)];\n"
    "PrintConstants; Printf(\"100%s done\"); Printf(\"%g-%g\", {1, 2}); Printf v; Printf k; Printf #;\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  // The table is printed sorted by name, not in order of definition: k is set after v in the text
  // but comes well before it here. n{3} created n_1 to n_3, each 0, and no constant n. The Choices
  // and Name options leave no trace in the values.
  EXPECT_NE(r.out.find("Constants:\n"
                       "a = 1;\n"
                       "b = 3;\n"
                       "k = 2.5;\n"
                       "n_1 = 0;\n"
                       "n_2 = 0;\n"
                       "n_3 = 0;\n"
                       "s = \"first\";\n"
                       "t = \"q\";\n"
                       "u = \"x\";\n"
                       "u2 = \"xy\";\n"
                       "u3 = \"1.5 m, 2.00 s, 100%\";\n"
                       "v = {5,7,4};\n"),
            std::string::npos) << r.out;
  // Without arguments the text is printed as it stands, %s included. A list argument supplies one
  // value for each element, so {1, 2} satisfies two conversions.
  EXPECT_NE(r.out.find("100%s done\n1-2\nv: Dimension 3\n (0) 5\n (1) 7\n (2) 4\nk: 2.5\nLine number: 5\n"),
            std::string::npos) << r.out;
}

TEST(ProblemRead, LoopsAndConditionals)
{
  ReadResult r = readText(
    "For i In {1:3} Printf(\"%g\", i); EndFor If (0) Printf(\"no\"); If (1) Printf(\"no2\"); EndIf EndIf "
    "If (1) Printf(\"yes\"); EndIf Printf(\"%g\", i);");
  ASSERT_EQ(r.errors, 0) << r.err;
  // Reading alone prints just the loading line. The warnings about a missing Resolution that the
  // command-line tests expect do not appear here.
  EXPECT_EQ(r.out, "Info    : Loading problem definition 'p.pro'\n1\n2\n3\nyes\n3\n");

  struct Case { const char *text; const char *out; };
  // Unlike the list {3:1}, which counts down, a For over 3:1 keeps the default step of 1 and makes
  // no pass. A skipped loop or conditional must count nested openings: in the (1:0) case the first
  // EndFor belongs to the inner loop, and ending the skip there would print "no". The same count
  // must ignore keywords inside strings, comments and longer names. Test opens a block just as If
  // does.
  const Case cases[] = {
    {"For (3:1) Printf(\"no\"); EndFor", ""},
    {"For (1:3:-1) Printf(\"no\"); EndFor", ""},
    {"For i In {0:1:0.5} Printf(\"%g\", i); EndFor", "0\n0.5\n1\n"},
    {"For i In {3:1:-1} Printf(\"%g\", i); EndFor", "3\n2\n1\n"},
    {"For (1:2) For j In {1:2} Printf(\"%g\", j); EndFor EndFor", "1\n2\n1\n2\n"},
    {"For (1:0) For (1:2) EndFor Printf(\"no\"); EndFor Printf(\"after\");", "after\n"},
    {"For i In {1:4} If (i % 2) Printf(\"%g\", i); EndIf EndFor", "1\n3\n"},
    {"If (0) x = 1; If (1) y = 2; EndIf EndIf Printf(\"%g\", 1 + 0);", "1\n"},
    {"Test (1) Printf(\"t\"); EndIf", "t\n"},
    // Skipping passes over strings, comments and words that only contain the keyword.
    {"If (0) Printf(\"EndIf\"); xEndIf = 1; /* EndIf */ // EndIf\n myIf = 2; EEndIf = 3; EndIf Printf(\"ok\");", "ok\n"},
    {"If (0) \"If\" If (1) EndIf EndIf Printf(\"ok\");", "ok\n"},
    {"For (1:0) Printf(\"EndFor\"); EndFor Printf(\"ok\");", "ok\n"},
    {"n = 0; For i In {1:10000} n += 1; EndFor Printf(\"%g\", n);", "10000\n"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ReadResult rc = readText(c.text);
    ASSERT_EQ(rc.errors, 0) << rc.err;
    EXPECT_EQ(rc.out, std::string("Info    : Loading problem definition 'p.pro'\n") + c.out);
  }
  // No definition inside a skipped If survives.
  readText("If (0) x = 1; If (1) y = 2; EndIf EndIf If (1) z = 1; EndIf");
  // If the skip had ended at the inner EndIf or entered the inner If (1), x or y would be in the
  // table. z shows that definitions in a block that is taken do survive.
  EXPECT_EQ(Constant_Find("x"), nullptr);
  EXPECT_EQ(Constant_Find("y"), nullptr);
  EXPECT_NE(Constant_Find("z"), nullptr);
}

TEST(ProblemRead, IncludesResumeAtTheNextLine)
{
  std::string dir = testDir();
  // The long comment and the string that spans two lines lie between the includes and the error,
  // so a slip in restoring the position or counting lines would show in the final message. c.pro
  // is read four times: through b.pro, through the string constant name, and in each of the two
  // passes of the loop.
  writeFile(dir + "/d/a.pro", "Include \"b.pro\" junk that is never read\n"
                              "// " + std::string(3000, 'c') + "\n"
                              "s = \"two\n lines\";\n"
                              "name = \"c.pro\"; Include name Printf(\"never\");\n"
                              "For k In {1:2}\nInclude \"c.pro\"\nEndFor\n"
                              "Printf(\"%g %g\", x, k);\n"
                              "y = ;\n");
  writeFile(dir + "/d/b.pro", "Include \"c.pro\"\nx = 1;");
  writeFile(dir + "/d/c.pro", "Printf(\"c\");\n");
  ReadResult r = readIn(dir, "d/a.pro");
  // The last line shows that b.pro went on after its own Include and set x to 1, and that k kept
  // its final value 2.
  EXPECT_EQ(r.out, "Info    : Loading problem definition 'd/a.pro'\n"
                   "Info    : Loading problem definition 'd/b.pro'\n"
                   "Info    : Loading problem definition 'd/c.pro'\nc\n"
                   "Info    : Loading problem definition 'd/c.pro'\nc\n"
                   "Info    : Loading problem definition 'd/c.pro'\nc\n"
                   "Info    : Loading problem definition 'd/c.pro'\nc\n"
                   "1 2\n");
  EXPECT_EQ(r.err, "Error   : 'd/a.pro', line 10 : syntax error (;)\n");
  EXPECT_EQ(r.errors, 1);

  // Now the error lies in the included file, so the message must name c.pro and its own line
  // rather than b.pro.
  writeFile(dir + "/d/c.pro", "x = 1;\ny = 2;\nx = ;\n");
  r = readIn(dir, "d/b.pro");
  EXPECT_EQ(r.err, "Error   : 'd/c.pro', line 3 : syntax error (;)\n");
}

TEST(ProblemRead, ScannerEdgeCases)
{
  struct Case { const char *text; const char *err; };  // err "" for a clean read
  // A keyword counts only as a whole word: Groups and GroupA are names while Group is not. Digits
  // followed by D form a complete token, so 0Da fails at a and 1D5 at 5. An exponent needs digits,
  // so 1e is the number 1 followed by the name e, which fails even though e is defined. A comment
  // separates words and does not join them, hence the error at b.
  const Case cases[] = {
    {"Groups = 1; GroupA = 2; .a = 3; a.b.c = 4; _x = 5;", ""},
    {"x = 0Da;", "syntax error (a)"},
    {"x = 1D5;", "syntax error (5)"},
    {"e = 2; x = 1e;", "syntax error (e)"},
    {"x = 1.e5 + 1.5e+5 + .5e-3 + 1E5;", ""},
    {"a = 1; b = 2; x = {a/**/b};", "syntax error (b)"},
    {"x = 1; /* a ** comment **/ y = x;", ""},
    {"x = 1 \x01;", "syntax error (\x01)"},
    {"Group = 1;", "syntax error (=)"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ReadResult r = readText(c.text);
    // An empty err marks a text that must read without error; any other must match the whole
    // message, which also rules out a second error.
    if(!c.err[0])
      EXPECT_EQ(r.errors, 0) << r.err;
    else
      EXPECT_EQ(r.err, std::string("Error   : 'p.pro', line 1 : ") + c.err + "\n");
  }
  // 2047 characters is the longest string accepted, and the length check shows that it is stored
  // uncut. One character more is refused with an error, not shortened.
  ReadResult r = readText("x = \"" + std::string(2047, 's') + "\";");
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(strlen(Constant_Find("x")->Value.Char), 2047u);
  r = readText("x = \"" + std::string(2048, 's') + "\";");
  EXPECT_EQ(r.err, "Error   : 'p.pro', line 1 : String too long\n");
  r = readText("x = \"ab\ncd\"; y = z;");
  EXPECT_EQ(r.err, "Error   : 'p.pro', line 2 : Unknown Constant: z\n");
}

TEST(ProblemRead, BadInputGivesOneErrorWithFileAndLine)
{
  struct Case { const char *text; const char *err; };
  // Near 1e17 neighbouring doubles are 16 apart, so adding a step of 1 changes nothing and the
  // range would not advance; it is refused like a step of 0. Lists are also limited in size,
  // judged by the number of values: 0 : 1e+10 : 2 is rejected for 5e+09 of them. In 7 % 0.5 the
  // divisor is cut to 0. The integer check refuses nan and inf as well as numbers that are too
  // large.
  const Case cases[] = {
    {"\nx = 7 % 0.5;", "'p.pro', line 2 : Division by zero in '7 % 0.5'"},
    {"x = Str[Sprintf(\"%s\", 1)];", "'p.pro', line 1 : Wrong format '%s' in Sprintf"},
    {"Printf(\"%n\", 1);", "'p.pro', line 1 : Wrong format '%n' in Printf"},
    {"Printf(\"%d\", 1);", "'p.pro', line 1 : Wrong format '%d' in Printf"},
    {"Printf(\"%999999999g\", 1);", "'p.pro', line 1 : Wrong format '%999999999g' in Printf"},
    {"Printf(\"%.1001f\", 1);", "'p.pro', line 1 : Wrong format '%.1001f' in Printf"},
    {"Printf(\"%g %g\", 1);", "'p.pro', line 1 : Too few arguments in Printf"},
    {"x = Str[Sprintf(\"%g\", 1, 2)];", "'p.pro', line 1 : Too many arguments (1) in Sprintf"},
    {"For (1:5:0) EndFor", "'p.pro', line 1 : Wrong increment in '1 : 5 : 0'"},
    {"For i In {1e17:1e18} EndFor", "'p.pro', line 1 : Wrong increment in '1e+17 : 1e+18 : 1'"},
    {"x = {1e17:1e18};", "'p.pro', line 1 : Wrong increment in '1e+17 : 1e+18 : 1'"},
    {"x = {1:3:-1};", "'p.pro', line 1 : Wrong increment in '1 : 3 : -1'"},
    {"x = {0:1:0};", "'p.pro', line 1 : Wrong increment in '0 : 1 : 0'"},
    {"x = {0:1e12};", "'p.pro', line 1 : Too many values in '0 : 1e+12 : 1' (1e+12)"},
    {"x = {0:1e10:2};", "'p.pro', line 1 : Too many values in '0 : 1e+10 : 2' (5e+09)"},
    {"x~{1e30} = 1;", "'p.pro', line 1 : Value 1e+30 out of integer range"},
    {"L = {1, 2}; x = L(-(0/0));", "'p.pro', line 1 : Value nan out of integer range"},
    {"x = 1 | (1/0);", "'p.pro', line 1 : Value inf out of integer range"},
    {"DefineConstant[ n{3e9} ];", "'p.pro', line 1 : Value 3e+09 out of integer range"},
    {"x = {1, 2} + {1};", "'p.pro', line 1 : Wrong list sizes 2 != 1"},
    {"x = y;", "'p.pro', line 1 : Unknown Constant: y"},
    {"y = {1, 2}; x = y + 1;", "'p.pro', line 1 : Single value Constant needed: y"},
    {"y = 1; x = y(0);", "'p.pro', line 1 : Multi value Constant needed: y"},
    {"y = 1; x = Str[y];", "'p.pro', line 1 : String Constant needed: y"},
    {"x = {1, 2}; x({0}) = {1, 2};", "'p.pro', line 1 : Bad list sizes for affectation 1 != 2"},
    {"x = {1, 2}; x(2) = 1;", "'p.pro', line 1 : Index 2 out of range"},
    {"x = 1; x(0) = 1;", "'p.pro', line 1 : Unknown list Constant: x"},
    {"x = 1; x += {1, 2};", "'p.pro', line 1 : Cannot append list to float"},
    {"x = \"a\"; x -= 1;", "'p.pro', line 1 : Cannot erase list from float"},
    {"a = {1}; b = {1, 2}; x = ListAlt[b, a];", "'p.pro', line 1 : Multi value Constant needed: a"},
    {"a = {1, 2, 3}; b = {1, 2}; x = ListAlt[a, b];",
     "'p.pro', line 1 : Different dimensions of Multi value Constants: a {3}, b {2}"},
    {"x = NbrRegions[Domain];", "'p.pro', line 1 : Unknown Group: Domain"},
    {"EndFor", "'p.pro', line 1 : Invalid For/EndFor loop"},
    {"Printf q;", "'p.pro', line 1 : Unknown Constant: q"},
    {"x = 1;\n/* never closed\n", "'p.pro', line 2 : End of file in commented region"},
    {"x = \"never\nclosed;", "'p.pro', line 2 : End of file in string"},
    {"x = 1;\nIf (0)\n x = 2;\n", "'p.pro', line 2 : Unexpected end of file"},
    {"For (2:1)\n", "'p.pro', line 1 : Unexpected end of file"},
    {"Include \"missing.pro\"", "'p.pro', line 1 : Unable to open file 'missing.pro'"},
    {"Include \"p.pro\"", "'p.pro', line 1 : Too many nested Includes (64)"},
    {"x = ListFromFile[\"numbers.txt\"];", "'p.pro', line 1 : Bad number in file 'numbers.txt' (after 2 values)"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string dir = testDir();
    writeFile(dir + "/p.pro", c.text);
    // Written for every case because testDir() has just emptied the directory; only the
    // ListFromFile case reads it. It reads 1 and 2.5 before meeting "three", hence "after 2
    // values".
    writeFile(dir + "/numbers.txt", "1 2.5e0\nthree 4\n");
    ReadResult r = readIn(dir, "p.pro");
    EXPECT_EQ(r.errors, 1);
    // An exact match shows that reading stopped at the first error, without follow-up messages
    // from the rest of the text.
    EXPECT_EQ(r.err, std::string("Error   : ") + c.err + "\n");
  }
  // 20,000 nested parentheses overflow the parser stack: one error, no crash.
  ReadResult r = readText("x = " + std::string(20000, '(') + "1" + std::string(20000, ')') + ";");
  EXPECT_EQ(r.err, "Error   : 'p.pro', line 1 : memory exhausted (()\n");
  // 99 nested loops are the most the loop stack holds.
  std::string deep;
  // The loops are left open on purpose: the 100th For must fail as it is opened, before the end of
  // the file is reached. The second text closes its 99 loops so that the limit is the only thing
  // that differs.
  for(int i = 0; i < 100; i++) deep += "For (1:1) ";
  r = readText(deep);
  EXPECT_EQ(r.err, "Error   : 'p.pro', line 1 : Reached maximum number of imbricated loops\n");
  deep.clear();
  for(int i = 0; i < 99; i++) deep += "For (1:1) ";
  for(int i = 0; i < 99; i++) deep += "EndFor ";
  r = readText(deep);
  EXPECT_EQ(r.errors, 0) << r.err;
}

TEST(ProblemRead, ListFromFileAndMissingFiles)
{
  std::string dir = testDir();
  // A missing data file is only a warning and gives an empty list, so z holds just its two added
  // values. This differs from a malformed number in an existing file, which is an error.
  writeFile(dir + "/p.pro", "x = ListFromFile[\"numbers.txt\"]; y = ListFromFile[\"none.txt\"]; z = {y(), 9, 9};");
  writeFile(dir + "/numbers.txt", "1 2.5e0\n -3\n");
  ReadResult r = readIn(dir, "p.pro");
  ASSERT_EQ(r.errors, 0) << r.err;
  EXPECT_EQ(list("x"), (std::vector<double>{1, 2.5, -3}));
  EXPECT_EQ(list("z"), (std::vector<double>{9, 9}));
  EXPECT_NE(r.out.find("Warning : Could not open file 'none.txt'\n"), std::string::npos);
  r = readIn(dir, "none.pro");
  // The message has no file and line prefix, because no file was being read yet when the opening
  // failed.
  EXPECT_EQ(r.err, "Error   : Unable to open file 'none.pro'\n");
}

TEST(ProblemRead, SectionsInTheirEmptyForm)
{
  // Ordinary statements may stand inside a section. They act as they do outside, so x, set within
  // Group, is found below as a plain constant.
  ReadResult r = readText(
    "Group { x = 1; }\nFunction { }\nConstraint { If (1) y = 2; EndIf }\nFunctionSpace { }\n"
    "Jacobian { }\nIntegration { }\nFormulation { }\nResolution { }\nPostProcessing { }\n"
    "PostOperation { Printf(\"in\"); }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  EXPECT_EQ(number("x"), 1);
  EXPECT_EQ(List_Count(Problem_S.Constraint), 0);
  // The order is that of the checker's section numbers, not that of the text above. It matches the
  // console menu less one, as the menu gives its first choice to the constants: Group is section 1
  // here and choice 2 there.
  const char *titles[] = {"Group", "Function", "Constraint", "Jacobian", "Integration",
                          "FunctionSpace", "Formulation", "Resolution", "PostProcessing",
                          "PostOperation"};
  for(int s = 1; s <= 10; s++) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Problem_PrintSection(s), 0);
    // Sections with row printers frame their (here no) rows with an empty line each side.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(titles[s - 1]) + " {  /* nbr = 0 */\n\n\n}\n");
  }
  // A number outside the known sections returns 1, where each section printed above returned 0.
  EXPECT_EQ(Problem_PrintSection(11), 1);
  EXPECT_EQ(Problem_PrintSection(-1), 1);
  // The file ends inside an open section. The parentheses in the message are empty because the end
  // of the file has no text to show.
  r = readText("Group { x = 1; ");
  EXPECT_EQ(r.err, "Error   : 'p.pro', line 1 : syntax error ()\n");
}

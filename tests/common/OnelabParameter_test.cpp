// tests/common/OnelabParameter_test.cpp: the OneLab parameter types and their text form.
// 1.* defaults, the default number's text byte for byte, field reading; 2.* the four types
// with every field set, written byte for byte against hand-written texts and read back field
// for field; reals checked by Python's float() and repr() as an independent oracle; 3.* NUL
// bytes inside texts, refused texts leaving the object alone, texts that stop early;
// 4.* hostile counts, read under an allocation cap so that a container sized from a count
// ends the case; 5.* the merge of an incoming parameter.
#include "TestMain.h"
#include "common/CaptureSupport.h"
#include "common/OnelabParameter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// A text form written with '|' for each NUL separator, so the fixtures stay readable.
std::string piped(const std::string &text)
{
  // A literal '|' inside a field cannot be expressed here, because each one turns into a
  // separator. The fixtures therefore keep that character out of names and values.
  std::string out(text);
  for(char &c : out)
    if(c == '|') c = '\0';
  return out;
}

// Returns only the fields closed by a NUL, so the size of the result equals the number of
// separators in the text. Characters behind the last NUL are dropped: "a\0b" gives just {"a"}.
std::vector<std::string> splitFields(const std::string &text)
{
  std::vector<std::string> fields;
  std::string::size_type start = 0, end;
  while((end = text.find('\0', start)) != std::string::npos) {
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// Uses EXPECT rather than ASSERT, so one failing comparison still reports the other fields that
// differ.
void expectSameBase(const onelab::parameter &a, const onelab::parameter &b)
{
  EXPECT_EQ(a.typeName(), b.typeName());
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.label, b.label);
  EXPECT_EQ(a.help, b.help);
  EXPECT_EQ(a.clients, b.clients);
  EXPECT_EQ(a.changed, b.changed);
  EXPECT_EQ(a.keepUnchanged, b.keepUnchanged);
  EXPECT_EQ(a.visible, b.visible);
  EXPECT_EQ(a.readOnly, b.readOnly);
  EXPECT_EQ(a.attributes, b.attributes);
}

// Reals compared exactly: the text form must not lose a bit.
void expectSame(const onelab::number &a, const onelab::number &b)
{
  expectSameBase(a, b);
  // Equality on doubles treats 0 and -0 as the same and never matches NaN. A case that cares about
  // the sign of zero needs a comparison of the bytes as well, as the Python test below does for
  // value.
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.min, b.min);
  EXPECT_EQ(a.max, b.max);
  EXPECT_EQ(a.step, b.step);
  EXPECT_EQ(a.index, b.index);
  EXPECT_EQ(a.choices, b.choices);
  EXPECT_EQ(a.labelsByValue, b.labelsByValue);
}

void expectSame(const onelab::string &a, const onelab::string &b)
{
  expectSameBase(a, b);
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.choices, b.choices);
}

void expectSame(const onelab::region &a, const onelab::region &b)
{
  expectSameBase(a, b);
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.dimension, b.dimension);
  EXPECT_EQ(a.choices, b.choices);
}

void expectSame(const onelab::function &a, const onelab::function &b)
{
  expectSameBase(a, b);
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.choices, b.choices);
}

// Every base field away from its default.
void setBase(onelab::parameter &p)
{
  // Several tests rely on these values differing from the defaults: a field that a reader skips,
  // or a refused text overwrites, then shows up in expectSame.
  p.label = "Width";
  p.help = "Width of the gap";
  p.clients = {"kestrum", "gmsh"};
  p.changed = false;
  p.keepUnchanged = true;
  p.visible = false;
  p.readOnly = true;
  p.attributes = {{"Units", "m"}, {"Highlight", "Red"}};
}
// The text that setBase must produce, from label to the last client: label, help, keepUnchanged 1,
// changed 0, visible 0, readOnly 1, then 2 attributes as key and value, then 2 clients. Attributes
// and clients come out sorted, so Highlight stands before Units and gmsh before kestrum although
// setBase names them the other way round. A change to setBase must be repeated here.
const char *const baseText = "Width|Width of the gap|1|0|0|1|2|Highlight|Red|Units|m|2|gmsh|kestrum|";

onelab::number fullNumber()
{
  onelab::number p("Geo/Width");
  setBase(p);
  // Nine significant digits, and seven in max, are more than a default stream or %g would keep;
  // either would write 1234567 as 1.23457e+06.
  p.value = 1.23456789;
  p.min = 0.1;
  p.max = 1234567;
  p.step = 1e-300;
  p.index = -7;
  p.choices = {0.1, 1234567, -2.5e+17};
  p.labelsByValue = {{1.23456789, "one"}, {1e-300, "tiny"}};
  return p;
}

onelab::string fullString()
{
  onelab::string p("Input/Mesh", "coil.msh", "Width", "Width of the gap");
  setBase(p);
  p.kind = "file";
  // The names are out of order on purpose: a choice list keeps its sequence in the text, unlike
  // the sets and maps. The empty last entry checks that an empty field still counts as a choice.
  p.choices = {"b.msh", "a.msh", ""};
  return p;
}

onelab::region fullRegion()
{
  onelab::region p("Zones");
  setBase(p);
  // Names are held in sets, so they are written sorted: Air before Core here, and a before b in
  // the first choice.
  p.value = {"Core", "Air"};
  p.dimension = 3;
  p.choices = {{"b", "a"}, {"c"}};
  return p;
}

// Keys ordered by unsigned bytes: "\xc3\xa9" (e acute) after "zeta".
onelab::function fullFunction()
{
  onelab::function p("Mu");
  setBase(p);
  p.value = {{"\xc3\xa9", "2"}, {"zeta", "1"}, {"Air", "1"}};
  // The empty map in the middle must be written as a bare 0 and come back as an empty element, or
  // the third map would move up one place.
  p.choices = {{{"x", "1"}}, {}, {{"r", "s"}, {"p", "q"}}};
  return p;
}

// Writes p, compares the text with the expected one, then reads that text into a fresh object.
// Since back starts from the defaults, a field that is written but not read back keeps its default
// and fails expectSame.
template <class T>
void checkForm(const T &p, const std::string &expectedPiped)
{
  SCOPED_TRACE(p.typeName());
  std::string text = p.toText();
  EXPECT_EQ(piped(expectedPiped), text);
  T back;
  EXPECT_EQ(text.size(), back.fromText(text));  // every field read, nothing beyond
  expectSame(p, back);
}

// Runs a Python program given as text with the arguments given; its standard output.
std::string runPython(const std::string &program, const std::string &dir,
                      const std::string &argument, int *status)
{
  // When the script cannot be written or the command cannot be started, the reason is returned in
  // place of the output and status is left untouched. The caller expects empty output, so such a
  // failure cannot pass as success.
  std::string script = dir + "/oracle.py";
  FILE *f = fopen(script.c_str(), "w");
  if(!f) return "cannot write " + script;
  fputs(program.c_str(), f);
  fclose(f);
  // The single quotes keep a path with blanks together as one shell argument.
  std::string command = std::string(KESTRUM_PYTHON) + " '" + script + "' '" + argument + "'";
  FILE *p = popen(command.c_str(), "r");
  if(!p) return "cannot run " + command;
  std::string out;
  char buffer[512];
  size_t n;
  while((n = fread(buffer, 1, sizeof(buffer), p)) > 0) out.append(buffer, n);
  *status = pclose(p);
  return out;
}

// Owns a fresh directory for the lifetime of the object. An empty path means that it could not be
// created, so a test has to check path before use.
struct TempDir {
  std::string path;
  TempDir()
  {
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/onelab_text_XXXXXX";
    // mkdtemp replaces the six X characters inside the buffer it is given, hence the writable
    // pointer into the string. The path is taken over only on success.
    if(mkdtemp(&pattern[0])) path = pattern;
  }
  ~TempDir()
  {
    // With an empty path nothing was created, so there is nothing to delete.
    if(!path.empty()) {
      std::string cmd = "rm -rf '" + path + "'";
      // A failed removal is only reported on stderr; it does not fail the test that used the
      // directory.
      if(system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", path.c_str());
    }
  }
};

}  // namespace

// ---- 1. defaults and fields -------------------------------------------------------------

TEST(OnelabParameter, DefaultsAndTypeWords)
{
  onelab::number n("A");
  onelab::string s("S", "v", "l", "h");
  onelab::region r("R");
  onelab::function f("F");
  // Going through base pointers checks that typeName gives the word of the actual type when called
  // on a parameter.
  const onelab::parameter *all[] = {&n, &s, &r, &f};
  const char *words[] = {"number", "string", "region", "function"};
  for(int i = 0; i < 4; i++) {
    SCOPED_TRACE(words[i]);
    EXPECT_EQ(words[i], all[i]->typeName());
    EXPECT_TRUE(all[i]->clients.empty());
    EXPECT_TRUE(all[i]->changed);
    EXPECT_FALSE(all[i]->keepUnchanged);
    EXPECT_TRUE(all[i]->visible);
    EXPECT_FALSE(all[i]->readOnly);
    EXPECT_TRUE(all[i]->attributes.empty());
  }
  EXPECT_EQ(0., n.value);
  EXPECT_EQ(-1e200, n.min);
  EXPECT_EQ(1e200, n.max);
  EXPECT_EQ(0., n.step);
  EXPECT_EQ(0, n.index);
  EXPECT_EQ("S", s.name);
  EXPECT_EQ("v", s.value);
  EXPECT_EQ("l", s.label);
  EXPECT_EQ("h", s.help);
  EXPECT_EQ("generic", s.kind);
  // The default dimension is -1, whereas a text that stops before this field leaves 0;
  // TextEndingAfterVisibleReads checks the latter.
  EXPECT_EQ(-1, r.dimension);
  EXPECT_TRUE(f.value.empty() && f.choices.empty());
  // The repeated "b" must be kept once, and the order of the calls does not matter.
  n.addClient("b");
  n.addClient("a");
  n.addClient("b");
  EXPECT_EQ((std::set<std::string>{"a", "b"}), n.clients);
}

TEST(OnelabParameter, DefaultNumberTextByteForByte)
{
  // The literal is cut into pieces behind each \0 that is followed by a digit. Written together,
  // "\0" and "0" would form the single octal escape \00 and a field would be lost.
  static const char fixture[] = "1.05\0number\0A\0\0\0" "0\0" "1\0" "1\0" "0\0" "0\0" "0\0"
                                "0\0" "-1e+200\0" "1e+200\0" "0\0" "0\0" "0\0" "0\0";
  // The array ends with a NUL added by the language, which the subtraction removes. The explicit
  // length is needed because a string built from the bare pointer would stop at the first
  // separator, after "1.05".
  const std::string expected(fixture, sizeof(fixture) - 1);
  std::string text = onelab::number("A").toText();
  EXPECT_EQ(expected, text);
  // 11 base fields (version, type, name, label, help, four flags, two counts) and 7 of the number:
  // value, min, max, step, index and two counts.
  EXPECT_EQ(18u, splitFields(text).size());
  EXPECT_EQ('\0', text.back());
}

TEST(OnelabParameter, NextFieldWalksToTheEndMarker)
{
  // Text, then the fields read one after the other with the position behind each.
  struct Step { const char *field; std::string::size_type pos; };
  struct FieldCase { const char *name; std::string text; std::vector<Step> steps; };
  const auto end = onelab::parameter::fieldEnd;
  // Reading the last closed field leaves the position at the size of the text, not at the end
  // marker. The marker appears only when a field has no separator behind it or nothing is left:
  // "ab\0c" gives "ab" with 3, "c" with the marker, then "" with the marker again. That is how
  // fromText can return text.size() for a complete text and fieldEnd for one that ran out.
  const FieldCase cases[] = {
    {"empty text",         "",          {{"", end}, {"", end}}},
    {"one separator",      "\0"s,       {{"", 1}, {"", end}}},
    {"no final separator", "ab\0c"s,    {{"ab", 3}, {"c", end}, {"", end}}},
    {"empty fields",       "a\0\0\0"s,  {{"a", 2}, {"", 3}, {"", 4}, {"", end}}},
  };
  for(const FieldCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The position is carried from one step to the next, so each step depends on where the one
    // before it stopped.
    std::string::size_type pos = 0;
    for(const Step &s : c.steps) {
      EXPECT_EQ(s.field, onelab::parameter::nextField(c.text, pos));
      EXPECT_EQ(s.pos, pos);
    }
  }
  // Each NUL becomes one blank and runs are not merged, so the two NULs before c give two blanks.
  EXPECT_EQ("a b  c", onelab::parameter::blankSeparators("a\0b\0\0c"s));
}

// ---- 2. every field set ---------------------------------------------------------------

TEST(OnelabParameter, FullFormsByteForByteAndBack)
{
  const std::string base = baseText;
  // Behind the base come value, min, max, step and index, then the counted choices in their given
  // order, then the counted labels. Labels are ordered by their number, so 1e-300 stands before
  // 1.23456789.
  checkForm(fullNumber(), "1.05|number|Geo/Width|" + base +
                              "1.23456789|0.1|1234567|1e-300|-7|"
                              "3|0.1|1234567|-2.5e+17|"
                              "2|1e-300|tiny|1.23456789|one|");
  // The doubled separator at the end is the empty third choice with its own closing NUL.
  checkForm(fullString(), "1.05|string|Input/Mesh|" + base + "coil.msh|file|3|b.msh|a.msh||");
  // Two names, dimension 3, then two sets, each led by its own size: 2 with a and b, 1 with c.
  checkForm(fullRegion(), "1.05|region|Zones|" + base + "2|Air|Core|3|2|2|a|b|1|c|");
  // Three entries sorted by key, then three maps with their sizes: 1 for x, 0 for the empty one, 2
  // for p and r.
  checkForm(fullFunction(), "1.05|function|Mu|" + base +
                                "3|Air|1|zeta|1|\xc3\xa9|2|3|1|x|1|0|2|p|q|r|s|");
}

// The number's six real fields hold the same value; Python reads each one back (float()) and
// compares it with the double given bit for bit (float.fromhex), and with its shortest form
// (repr) for the count of significant digits.
TEST(OnelabParameter, RealsExactAndShortestByPython)
{
  // Chosen for the edges of double: the smallest subnormal 5e-324, the smallest normal and the
  // largest finite value, 0.1 + 0.2, which needs 17 digits, and -0, whose sign an ordinary
  // comparison would miss.
  const double values[] = {1.23456789, 1234567,  0.1,    1e-300, -2.5e+17, 0.,   2.5,
                           1e200,      -1e200,   1e5,    5e-324, 0.1 + 0.2, 1 / 3., -0.,
                           123456789012345678., 2.2250738585072014e-308, 1.7976931348623157e308};
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  std::string data = dir.path + "/reals.txt";
  FILE *f = fopen(data.c_str(), "w");
  ASSERT_TRUE(f);
  for(double v : values) {
    onelab::number p("x");
    p.value = p.min = p.max = p.step = v;
    p.choices = {v};
    p.labelsByValue = {{v, "label"}};
    std::string text = p.toText();
    std::vector<std::string> fields = splitFields(text);
    // The 18 fields of a default number, plus one choice and one label with its key. The indices
    // used next depend on this layout: 11 to 14 are value, min, max and step, 17 is the choice and
    // 19 the key of the label.
    ASSERT_EQ(21u, fields.size());
    // %a writes the double exactly in hexadecimal, so the reference handed to Python suffers no
    // decimal rounding of its own.
    for(int i : {11, 12, 13, 14, 17, 19}) fprintf(f, "%a %s\n", v, fields[i].c_str());
    onelab::number back;
    ASSERT_NE(0u, back.fromText(text));
    // Compares the bytes, because -0 == 0 would let a lost sign through.
    EXPECT_EQ(0, memcmp(&v, &back.value, sizeof(v))) << fields[11];
    expectSame(p, back);
  }
  // Must come before Python runs, or lines still in the buffer would be missing from the file it
  // reads.
  fclose(f);
  // digits() counts significant digits without sign, exponent, decimal point or outer zeros, so
  // 1e+05 and 100000.0 both count 1 and differences in notation do not matter. Comparing repr as
  // well as the value tells -0.0 from 0.0. Nothing is printed when each line agrees.
  const std::string program = R"(import sys
def digits(t):
    m = t.lower().split('e')[0].lstrip('+-').replace('.', '').lstrip('0').rstrip('0')
    return len(m)
bad = []
for line in open(sys.argv[1]):
    hexform, field = line.split()
    x = float.fromhex(hexform)
    y = float(field)
    if y != x or repr(y) != repr(x):
        bad.append('%s reads %r, not %r' % (field, y, x))
    elif digits(field) != digits(repr(x)):
        bad.append('%s is not the shortest form %r' % (field, x))
print('\n'.join(bad), end='')
)";
  // Starts as a failure value, so a script that never ran also fails the check on status.
  int status = -1;
  EXPECT_EQ("", runPython(program, dir.path, data, &status));
  EXPECT_EQ(0, status);
}

// ---- 3. separators, refusals, short texts -----------------------------------------------

TEST(OnelabParameter, NulInsideTextsComesBackBlank)
{
  onelab::string p("a\0b"s, "v\0"s, "\0l"s, "h\0\0h"s);
  p.kind = "k\0k"s;
  p.choices = {"c\0"s, "\0"s};
  p.attributes = {{"k\0"s, "\0v"s}};
  p.clients = {"c\0l"s};
  std::string text = p.toText();
  // One NUL per field: 11 base fields + 2 attribute + 1 client + value, kind, count, 2 choices.
  EXPECT_EQ(19u, splitFields(text).size());
  onelab::string back;
  // Getting the full size back shows that the reader saw as many fields as the writer meant; a NUL
  // let through from inside a value would have shifted the fields behind it.
  ASSERT_EQ(text.size(), back.fromText(text));
  EXPECT_EQ("a b", back.name);
  EXPECT_EQ("v ", back.value);
  EXPECT_EQ(" l", back.label);
  EXPECT_EQ("h  h", back.help);
  EXPECT_EQ("k k", back.kind);
  EXPECT_EQ((std::vector<std::string>{"c ", " "}), back.choices);
  EXPECT_EQ((std::map<std::string, std::string>{{"k ", " v"}}), back.attributes);
  EXPECT_EQ((std::set<std::string>{"c l"}), back.clients);

  // Region and function texts have nested collections, so the blanks are checked inside set
  // elements and in both keys and values of maps.
  onelab::region r("r\0"s);
  r.value = {"a\0b"s};
  r.choices = {{"\0"s}};
  onelab::region rb;
  ASSERT_NE(0u, rb.fromText(r.toText()));
  EXPECT_EQ("r ", rb.name);
  EXPECT_EQ((std::set<std::string>{"a b"}), rb.value);
  EXPECT_EQ((std::vector<std::set<std::string>>{{" "}}), rb.choices);

  onelab::function fn("f");
  fn.value = {{"k\0"s, "v\0"s}};
  fn.choices = {{{"\0"s, "\0\0"s}}};
  onelab::function fb;
  ASSERT_NE(0u, fb.fromText(fn.toText()));
  EXPECT_EQ((std::map<std::string, std::string>{{"k ", "v "}}), fb.value);
  EXPECT_EQ((std::vector<std::map<std::string, std::string>>{{{" ", "  "}}}), fb.choices);

  onelab::number n("n");
  n.labelsByValue = {{1., "o\0e"s}};
  onelab::number nb;
  ASSERT_NE(0u, nb.fromText(n.toText()));
  // If the key 1 had not been read, operator[] would insert an empty text, which then fails the
  // comparison.
  EXPECT_EQ("o e", nb.labelsByValue[1.]);
}

// A refused text gives 0 and leaves every field of a fully set object as it was.
TEST(OnelabParameter, RefusedTextsLeaveTheObjectAlone)
{
  const std::string numberText = onelab::number("B").toText();
  std::string v104 = numberText;
  v104.replace(0, 4, "1.04");
  struct RefusedCase { const char *name; const char *into; std::string text; };
  // The version is matched as a whole field of text: "1.050" is refused although it is the same
  // number as 1.05, and so is the shorter "1.0". A right version with no type word behind it is
  // refused too, and the type word is case-sensitive.
  const RefusedCase cases[] = {
    {"version 1.04",             "number",   v104},
    {"version 1.05 plus a byte", "number",   "1.050" + numberText.substr(4)},
    {"version 1.0",              "number",   "1.0" + numberText.substr(4)},
    {"version only",             "number",   "1.05"},
    {"empty text",               "number",   ""},
    {"type word capitalised",    "number",   piped("1.05|Number|B|")},
    {"number into string",       "string",   numberText},
    {"string into number",       "number",   onelab::string("B").toText()},
    {"region into function",     "function", onelab::region("B").toText()},
    {"function into region",     "region",   onelab::function("B").toText()},
    {"version 1.04 string",      "string",   "1.04" + onelab::string("B").toText().substr(4)},
  };
  for(const RefusedCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Held as a std::string so that the comparisons below look at the characters and not at
    // pointers.
    std::string into = c.into;
    if(into == "number") {
      // Built anew for each case and compared with a second fresh copy, so damage done by one text
      // cannot hide in the next.
      onelab::number p = fullNumber();
      EXPECT_EQ(0u, p.fromText(c.text));
      expectSame(fullNumber(), p);
    }
    else if(into == "string") {
      onelab::string p = fullString();
      EXPECT_EQ(0u, p.fromText(c.text));
      expectSame(fullString(), p);
    }
    else if(into == "region") {
      onelab::region p = fullRegion();
      EXPECT_EQ(0u, p.fromText(c.text));
      expectSame(fullRegion(), p);
    }
    else {
      onelab::function p = fullFunction();
      EXPECT_EQ(0u, p.fromText(c.text));
      expectSame(fullFunction(), p);
    }
  }
}

// A text that ends behind the visible flag: the rest reads as empty fields, that is 0 (min,
// max and dimension too, not their defaults), and the result is the end marker.
TEST(OnelabParameter, TextEndingAfterVisibleReads)
{
  for(const char *visible : {"1", "0"}) {
    SCOPED_TRACE(visible);
    const std::string tail = std::string("|A|lab|hlp|1|0|") + visible + "|";
    const bool shown = visible[0] == '1';
    auto checkBase = [&](const onelab::parameter &p) {
      EXPECT_EQ("A", p.name);
      EXPECT_EQ("lab", p.label);
      EXPECT_EQ("hlp", p.help);
      EXPECT_TRUE(p.keepUnchanged);
      EXPECT_FALSE(p.changed);
      EXPECT_EQ(shown, p.visible);
      EXPECT_FALSE(p.readOnly);
      EXPECT_TRUE(p.attributes.empty());
      EXPECT_TRUE(p.clients.empty());
    };
    onelab::number n;
    // The end marker is not 0, so a shortened text counts as accepted. A caller can tell three
    // outcomes apart: 0 for refused, fieldEnd for a text that ran out, and otherwise the position
    // behind the last field read.
    EXPECT_EQ(onelab::parameter::fieldEnd, n.fromText(piped("1.05|number" + tail)));
    checkBase(n);
    EXPECT_EQ(0., n.min);
    EXPECT_EQ(0., n.max);
    EXPECT_TRUE(n.choices.empty() && n.labelsByValue.empty());
    onelab::string s;
    EXPECT_EQ(onelab::parameter::fieldEnd, s.fromText(piped("1.05|string" + tail)));
    checkBase(s);
    EXPECT_EQ("", s.kind);
    onelab::region r;
    EXPECT_EQ(onelab::parameter::fieldEnd, r.fromText(piped("1.05|region" + tail)));
    checkBase(r);
    EXPECT_EQ(0, r.dimension);
    onelab::function f;
    EXPECT_EQ(onelab::parameter::fieldEnd, f.fromText(piped("1.05|function" + tail)));
    checkBase(f);
  }
  // Without the final separator the last field still counts.
  onelab::number n;
  // The missing separator makes the read of 2.5 return the end marker, yet its characters are used
  // as the value. The fields behind it then read as empty.
  EXPECT_EQ(onelab::parameter::fieldEnd, n.fromText(piped("1.05|number|A|||0|1|1|0|0|0|2.5")));
  EXPECT_EQ(2.5, n.value);
  // Counts, flags and integers read their leading digits; reals all that strtod takes.
  onelab::number m;
  // The flags "7x" and "x" read as 7 and 0, hence true and false. 0x1p-2 is 0.25, 1e999 overflows
  // to infinity, and the index 12.9 stops at the point and gives 12. Both counts are absent and
  // read as 0.
  EXPECT_NE(0u, m.fromText(piped("1.05|number|A|||7x|0|x|0|0|0|0x1p-2|1e999|-inf|+3e-1|12.9|")));
  EXPECT_TRUE(m.keepUnchanged);
  EXPECT_FALSE(m.visible);
  EXPECT_EQ(0.25, m.value);
  EXPECT_EQ(HUGE_VAL, m.min);
  EXPECT_EQ(-HUGE_VAL, m.max);
  EXPECT_EQ(0.3, m.step);
  EXPECT_EQ(12, m.index);
}

// Reading into a parameter that already holds collections: a choice list is cut to the count,
// names and entries are added, labels and attributes overwritten by key.
TEST(OnelabParameter, ReadingAddsToWhatIsThere)
{
  onelab::number n;
  n.choices = {9, 9, 9};
  n.labelsByValue = {{1., "old"}, {2., "two"}};
  n.clients = {"old"};
  n.attributes = {{"k", "old"}, {"j", "kept"}};
  // Traced from the ninth field: readOnly 0, one attribute k=new, one client new, five zeros for
  // value to index, one choice 5, one label 1=one. The three old choices shrink to one, while
  // label 2, client old and attribute j survive.
  ASSERT_NE(0u, n.fromText(piped("1.05|number|A|||0|1|1|0|1|k|new|1|new|0|0|0|0|0|1|5|1|1|one|")));
  EXPECT_EQ((std::vector<double>{5}), n.choices);
  EXPECT_EQ((std::map<double, std::string>{{1., "one"}, {2., "two"}}), n.labelsByValue);
  EXPECT_EQ((std::set<std::string>{"new", "old"}), n.clients);
  EXPECT_EQ((std::map<std::string, std::string>{{"j", "kept"}, {"k", "new"}}), n.attributes);

  onelab::region r;
  r.value = {"old"};
  r.choices = {{"x"}, {"y"}, {"z"}};
  // The list of sets is cut from three to two, but the two that remain are filled in place: the
  // first held x and gains a, the second held y and gains b.
  ASSERT_NE(0u, r.fromText(piped("1.05|region|R|||0|1|1|0|0|0|1|new|2|2|1|a|1|b|")));
  EXPECT_EQ((std::set<std::string>{"new", "old"}), r.value);
  EXPECT_EQ((std::vector<std::set<std::string>>{{"a", "x"}, {"b", "y"}}), r.choices);
}

// ---- 4. hostile counts ------------------------------------------------------------------

namespace {

// Selects the container that readCountCase prints, and through it the parameter type that reads
// the text.
enum Collection { Attributes, Clients, NumberChoices, Labels, StringChoices, RegionNames,
                  RegionSets, FunctionEntries, FunctionMaps };

// The expected text is in the form that the describe functions and readCountCase print, not in the
// piped form.
struct CountCase {
  const char *name;
  Collection what;
  const char *text;  // '|' for NUL
  const char *expected;
};

// Covers the fields up to and including readOnly, so the text of a case begins at the attribute
// count. Adjacent literals are joined, which is why type has to be a string literal.
#define BASE(type) "1.05|" type "|A|||0|1|1|0|"
// A count of 2000000000 yields just the entries found before the text ends. A pair cut off behind
// its key gets an empty value, so k1|v1|k2 reads as k1=v1 and k2=. Counts too long for an integer
// type keep their sign: the positive one acts as huge, the negative one reads nothing. A NaN label
// is consumed but not stored, since NaN has no place in the ordering of a map; the pair 2|two
// behind it still has to arrive.
const CountCase countCases[] = {
  {"attributes -1",        Attributes,      BASE("number") "-1|k1|v1|k2|",                 ""},
  {"attributes 2e9",       Attributes,      BASE("number") "2000000000|k1|v1|k2|",         "k1=v1 k2="},
  {"attributes overflow",  Attributes,      BASE("number") "99999999999999999999|k1|v1|k2|", "k1=v1 k2="},
  {"clients -1",           Clients,         BASE("number") "0|-1|c1|c2|c3|",               ""},
  {"clients 2e9",          Clients,         BASE("number") "0|2000000000|c1|c2|c3|",       "c1 c2 c3"},
  {"clients -overflow",    Clients,         BASE("number") "0|-99999999999999999999|c1|",  ""},
  {"choices -1",           NumberChoices,   BASE("number") "0|0|1|2|3|4|5|-1|7|8|9|",      ""},
  {"choices 2e9",          NumberChoices,   BASE("number") "0|0|1|2|3|4|5|2000000000|7|8|9|", "7 8 9"},
  {"labels -1",            Labels,          BASE("number") "0|0|1|2|3|4|5|0|-1|7|seven|8|", ""},
  {"labels 2e9",           Labels,          BASE("number") "0|0|1|2|3|4|5|0|2000000000|7|seven|8|", "7=seven 8="},
  {"labels NaN dropped",   Labels,          BASE("number") "0|0|1|2|3|4|5|0|3|nan|x|-nan|y|2|two|", "2=two"},
  {"string choices -1",    StringChoices,   BASE("string") "0|0|v|generic|-1|a|b|c|",      ""},
  {"string choices 2e9",   StringChoices,   BASE("string") "0|0|v|generic|2000000000|a|b|c|", "a b c"},
  {"region names -1",      RegionNames,     BASE("region") "0|0|-1|a|b|c|",                ""},
  {"region names 2e9",     RegionNames,     BASE("region") "0|0|2000000000|a|b|c|",        "a b c"},
  {"region sets -1",       RegionSets,      BASE("region") "0|0|0|3|-1|1|a|",              ""},
  {"region sets 2e9",      RegionSets,      BASE("region") "0|0|0|3|2000000000|0|0|0|",    "{} {} {}"},
  {"region set size -1",   RegionSets,      BASE("region") "0|0|0|3|1|-1|a|b|c|",          "{}"},
  {"region set size 2e9",  RegionSets,      BASE("region") "0|0|0|3|1|2000000000|a|b|c|",  "{a b c}"},
  {"function entries -1",  FunctionEntries, BASE("function") "0|0|-1|k1|v1|k2|",           ""},
  {"function entries 2e9", FunctionEntries, BASE("function") "0|0|2000000000|k1|v1|k2|",   "k1=v1 k2="},
  {"function maps -1",     FunctionMaps,    BASE("function") "0|0|0|-1|1|k|v|",            ""},
  {"function maps 2e9",    FunctionMaps,    BASE("function") "0|0|0|2000000000|0|0|0|",    "{} {} {}"},
  {"function map size 2e9", FunctionMaps,   BASE("function") "0|0|0|1|2000000000|k1|v1|k2|", "{k1=v1 k2=}"},
};
#undef BASE

// Entries follow the order of the map, so expected texts must list them by key.
std::string describe(const std::map<std::string, std::string> &map)
{
  std::string out;
  for(const auto &e : map) out += (out.empty() ? "" : " ") + e.first + "=" + e.second;
  return out;
}

std::string describe(const std::set<std::string> &set)
{
  std::string out;
  for(const std::string &s : set) out += (out.empty() ? "" : " ") + s;
  return out;
}

// The braces keep empty elements visible: three empty sets print as {} {} {} instead of blanks.
// Both describe overloads have to be declared above this template, because their arguments are
// standard library types and a later overload in this namespace would not be found.
template <class T>
std::string describeList(const std::vector<T> &list)
{
  std::string out;
  for(const T &e : list) out += (out.empty() ? "{" : " {") + describe(e) + "}";
  return out;
}

// No case expects "refused", so a text that fromText turns down fails its case instead of passing
// as an empty collection.
std::string readCountCase(const CountCase &c)
{
  const std::string text = piped(c.text);
  char buffer[64];
  std::string out;
  onelab::number n;
  onelab::string s;
  onelab::region r;
  onelab::function f;
  switch(c.what) {
  case Attributes:
    if(!n.fromText(text)) return "refused";
    return describe(n.attributes);
  case Clients:
    if(!n.fromText(text)) return "refused";
    return describe(n.clients);
  case NumberChoices:
    if(!n.fromText(text)) return "refused";
    for(double v : n.choices) {
      snprintf(buffer, sizeof(buffer), "%g", v);
      out += (out.empty() ? "" : " ") + std::string(buffer);
    }
    return out;
  case Labels:
    if(!n.fromText(text)) return "refused";
    for(const auto &e : n.labelsByValue) {
      snprintf(buffer, sizeof(buffer), "%g", e.first);
      out += (out.empty() ? "" : " ") + std::string(buffer) + "=" + e.second;
    }
    return out;
  case StringChoices:
    if(!s.fromText(text)) return "refused";
    for(const std::string &v : s.choices) out += (out.empty() ? "" : " ") + v;
    return out;
  case RegionNames:
    if(!r.fromText(text)) return "refused";
    return describe(r.value);
  case RegionSets:
    if(!r.fromText(text)) return "refused";
    return describeList(r.choices);
  case FunctionEntries:
    if(!f.fromText(text)) return "refused";
    return describe(f.value);
  case FunctionMaps:
    if(!f.fromText(text)) return "refused";
    return describeList(f.choices);
  }
  return "unknown case";
}


// Ends the process with exit() and never returns, so it may only run in the child of a death test.
void readCountCasesCapped()
{
  // Has to precede the first read, since a container that grows before the cap is in force would
  // go unnoticed.
  Test_CapAllocations();
  // Mismatches are collected so that one run names each wrong case, not only the first.
  std::string failures;
  for(const CountCase &c : countCases) {
    std::string got = readCountCase(c);
    if(got != c.expected)
      failures += std::string(c.name) + ": got \"" + got + "\", expected \"" + c.expected + "\"\n";
  }
  fputs(failures.c_str(), stderr);
  exit(failures.empty() ? 0 : 1);
}

}  // namespace

// Counts of 0 or less read nothing; a huge count reads only the entries present. The cases run
// in a child under a 64 MiB allocation cap, so a container sized from a count aborts it.
TEST(OnelabParameter, HostileCountsReadOnlyPresentEntries)
{
  const char *saved = getenv("ASAN_OPTIONS");
  // Copied at once, because the setenv call below may invalidate the pointer from getenv. After
  // that, saved serves only to tell whether the variable was set.
  const std::string savedText = saved ? saved : "";
  // Appended behind any existing options, separated by a colon, so those stay in effect.
  // AddressSanitizer reads the variable when a process starts.
  setenv("ASAN_OPTIONS", (savedText + (saved ? ":" : "") + "max_allocation_size_mb=64").c_str(), 1);
  // An abort ends the child by a signal and so does not count as exit code 0. The empty pattern
  // accepts whatever the child wrote to stderr.
  EXPECT_EXIT(readCountCasesCapped(), testing::ExitedWithCode(0), "");
  // A variable that was unset is removed again, not left behind as an empty one.
  if(saved)
    setenv("ASAN_OPTIONS", savedText.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
}

// ---- 5. merge ---------------------------------------------------------------------------

// Each case builds the stored S and the incoming P, merges P into S and gives S's changed.
TEST(OnelabParameter, MergeSetsChangedOnlyForNewValues)
{
  // The returned bool can combine changed with other checks, and the way it is combined depends on
  // the expected result. Where true is expected, the checks are joined with && so that one wrong
  // part gives false; where false is expected, the opposite conditions are joined with ||.
  struct MergeCase { const char *name; std::function<bool()> merge; bool changed; };
  const MergeCase cases[] = {
    {"number equal value keeps false", [] {
       onelab::number s("x"), p("x"); s.value = p.value = 2.5; s.changed = false;
       // A different min or label must not count as a new value.
       p.min = 7; p.label = "other";
       s.mergeFrom(p); return s.changed; }, false},
    {"number equal value keeps true", [] {
       onelab::number s("x"), p("x"); s.value = p.value = 2.5; p.changed = false;
       s.mergeFrom(p); return s.changed; }, true},
    {"number new value", [] {
       // Both flags start false, so the true result comes from the difference between 0 and 1e-300
       // and not from the incoming flag.
       onelab::number s("x"), p("x"); s.changed = false; p.value = 1e-300; p.changed = false;
       s.mergeFrom(p); return s.changed && s.value == 1e-300; }, true},
    {"number -0 equals 0", [] {
       onelab::number s("x"), p("x"); s.changed = false; p.value = -0.;
       s.mergeFrom(p); return s.changed; }, false},
    {"number NaN differs from NaN", [] {
       // NaN compares unequal to itself, so a stored NaN is flagged as changed by each merge with
       // NaN.
       onelab::number s("x"), p("x"); s.value = p.value = NAN; s.changed = false;
       s.mergeFrom(p); return s.changed; }, true},
    {"number keepUnchanged clears", [] {
       // The stored flag starts at its default of true, so false afterwards shows that the merge
       // cleared it. The value is still taken over.
       onelab::number s("x"), p("x"); s.keepUnchanged = true; p.value = 3;
       s.mergeFrom(p); return s.changed || s.value != 3; }, false},
    {"incoming keepUnchanged ignored", [] {
       // Only the flag on the stored side has an effect, and the incoming one is not copied onto
       // it.
       onelab::number s("x"), p("x"); p.keepUnchanged = true; p.value = 3; s.changed = false;
       s.mergeFrom(p); return s.changed && !s.keepUnchanged; }, true},
    {"string equal", [] {
       onelab::string s("x", "v"), p("x", "v"); s.changed = false; p.choices = {"a"};
       s.mergeFrom(p); return s.changed; }, false},
    {"string new value", [] {
       onelab::string s("x", "v"), p("x", "w"); s.changed = false;
       s.mergeFrom(p); return s.changed && s.value == "w"; }, true},
    {"string same value other kind", [] {
       // For strings the kind counts as part of what can change, unlike the choices in the equal
       // case above.
       onelab::string s("x", "v"), p("x", "v"); s.changed = false; p.kind = "file";
       s.mergeFrom(p); return s.changed && s.kind == "file"; }, true},
    {"string keepUnchanged clears", [] {
       onelab::string s("x", "v"), p("x", "w"); s.keepUnchanged = true; p.kind = "file";
       s.mergeFrom(p); return s.changed || s.value != "w" || s.kind != "file"; }, false},
    {"region equal", [] {
       onelab::region s("x"), p("x"); s.value = p.value = {"a", "b"}; s.changed = false;
       p.dimension = 2; s.mergeFrom(p); return s.changed; }, false},
    {"region same size other name", [] {
       // Guards against comparing sizes alone: both sets have two names and differ in one.
       onelab::region s("x"), p("x"); s.value = {"a", "b"}; p.value = {"a", "c"};
       s.changed = false; s.mergeFrom(p); return s.changed && s.value == p.value; }, true},
    {"region subset", [] {
       // The value is replaced and not united: after the merge b must be gone. Looking up only the
       // incoming names in the stored set would miss this difference.
       onelab::region s("x"), p("x"); s.value = {"a", "b"}; p.value = {"a"};
       s.changed = false; s.mergeFrom(p); return s.changed && s.value == p.value; }, true},
    {"region keepUnchanged clears", [] {
       onelab::region s("x"), p("x"); s.keepUnchanged = true; p.value = {"a"};
       s.mergeFrom(p); return s.changed; }, false},
    {"function equal", [] {
       onelab::function s("x"), p("x"); s.value = p.value = {{"k", "1"}}; s.changed = false;
       s.mergeFrom(p); return s.changed; }, false},
    {"function other text", [] {
       // The key is the same, so the texts behind the keys have to be compared as well.
       onelab::function s("x"), p("x"); s.value = {{"k", "1"}}; p.value = {{"k", "2"}};
       s.changed = false; s.mergeFrom(p); return s.changed && s.value == p.value; }, true},
    {"function other key", [] {
       onelab::function s("x"), p("x"); s.value = {{"k", "1"}}; p.value = {{"j", "1"}};
       s.changed = false; s.mergeFrom(p); return s.changed; }, true},
    {"function keepUnchanged clears", [] {
       onelab::function s("x"), p("x"); s.keepUnchanged = true; p.value = {{"k", "1"}};
       s.mergeFrom(p); return s.changed; }, false},
  };
  for(const MergeCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.changed, c.merge());
  }
}

// What a merge takes over besides the value: clients added, label, help and the whole
// attribute map copied, the type's other fields copied; visible and readOnly copied for
// numbers and strings only; the stored keepUnchanged kept.
template <class T>
void checkMergeTakesFields(T stored, const T &incoming, bool takesVisibility)
{
  SCOPED_TRACE(stored.typeName());
  // These settings are the opposite of what setBase gives the incoming parameter, so each field
  // shows which side it came from. "old" has to survive beside the incoming clients, while "Gone"
  // has to disappear with the replaced attribute map.
  stored.clients = {"old"};
  stored.attributes = {{"Gone", "1"}};
  stored.visible = true;
  stored.readOnly = false;
  stored.keepUnchanged = false;
  stored.changed = true;
  // Starts from the incoming parameter and then puts back what the merge must keep. changed ends
  // up true because the values differ and the stored keepUnchanged is false.
  T expected = incoming;
  expected.clients.insert("old");
  expected.keepUnchanged = false;
  expected.changed = true;
  if(!takesVisibility) {
    expected.visible = true;
    expected.readOnly = false;
  }
  stored.mergeFrom(incoming);
  expectSame(expected, stored);
}

TEST(OnelabParameter, MergeTakesTheOtherFields)
{
  // The incoming parameters are fully set: invisible, read-only, keepUnchanged, unchanged.
  checkMergeTakesFields(onelab::number("Geo/Width"), fullNumber(), true);
  // The stored parameter is created with the same name as the incoming one, since expectSame
  // compares names too.
  checkMergeTakesFields(onelab::string("Input/Mesh"), fullString(), true);
  checkMergeTakesFields(onelab::region("Zones"), fullRegion(), false);
  checkMergeTakesFields(onelab::function("Mu"), fullFunction(), false);
}

// tests/common/OnelabLocal_test.cpp: the local OneLab client, its in-process server and the
// database-file reader.
// 1.* the server: the registry and the client ids; set as a copy or a merge with the client
//     recorded; get by name recording the client before copying, get of all recording none;
//     the four types side by side; name order; copies owned by their holders.
// 2.* readMessageFile on small files written here: records with NULs and line ends, the
//     limits of the first line and of the dropped tail, what stops the reading, lengths
//     beyond the file (read as far as the file goes, with no storage sized from the length).
// 3.* the database files of tests/data/common (written by make_db.py, field by field)
//     loaded through setParametersFromList into the server, hostile ones included.
// Every test starts from an empty server (the server's test-only reset).
#include "TestMain.h"
#include "common/CaptureSupport.h"
#include "common/OnelabLocal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

class OnelabLocal : public testing::Test {
 protected:
  void SetUp() override { onelab::localServer::instance()->clearForTests(); }
  void TearDown() override { onelab::localServer::instance()->clearForTests(); }
};

onelab::localServer *server() { return onelab::localServer::instance(); }

// A parameter of each type named name with a value that tells them apart.
onelab::number makeNumber(const std::string &name, double value)
{
  onelab::number p(name);
  p.value = value;
  return p;
}

onelab::string makeString(const std::string &name, const std::string &value)
{
  return onelab::string(name, value);
}

onelab::region makeRegion(const std::string &name, const std::string &value)
{
  onelab::region p(name);
  p.value.insert(value);
  return p;
}

onelab::function makeFunction(const std::string &name, const std::string &value)
{
  onelab::function p(name);
  p.value["k"] = value;
  return p;
}

}  // namespace

// --- 1. The server -------------------------------------------------------------------------

// Two clients of one name share one registry entry (the later one) and the id 1; either
// destruction removes the name; a client of another name made after them has the id 2.
TEST_F(OnelabLocal, RegistryKeepsOneEntryPerName)
{
  for(int destroyFirst = 0; destroyFirst < 2; destroyFirst++) {
    SCOPED_TRACE(destroyFirst ? "first destroyed" : "second destroyed");
    server()->clearForTests();
    std::unique_ptr<onelab::localClient> a(new onelab::localClient("C"));
    EXPECT_EQ(a->getId(), 1);
    EXPECT_EQ(a->getIndex(), -1);
    std::unique_ptr<onelab::localClient> b(new onelab::localClient("C"));
    EXPECT_EQ(b->getId(), 1);
    EXPECT_EQ(server()->getNbrClients(), 1);
    EXPECT_EQ(server()->findClient("C"), b.get());
    std::unique_ptr<onelab::localClient> d(new onelab::localClient("D"));
    EXPECT_EQ(d->getId(), 2);
    EXPECT_EQ(server()->findClient("D"), d.get());
    if(destroyFirst) a.reset();
    else b.reset();
    EXPECT_EQ(server()->findClient("C"), nullptr);
    EXPECT_EQ(server()->getNbrClients(), 1);
    a.reset();
    b.reset();
    EXPECT_EQ(server()->findClient("D"), d.get());
    d.reset();
    EXPECT_EQ(server()->getNbrClients(), 0);
    // The registry shrank, so the next client counts from it again.
    onelab::localClient e("E");
    EXPECT_EQ(e.getId(), 1);
  }
}

// The one server of the process: every client reaches the same one, and what a client set
// outlives it.
TEST_F(OnelabLocal, ParametersOutliveTheirClient)
{
  EXPECT_EQ(onelab::localServer::instance(), onelab::localServer::instance());
  {
    onelab::localClient c("C");
    c.setParameter(makeNumber("X", 7));
  }
  onelab::localClient d("D");
  std::vector<onelab::number> ps;
  ASSERT_TRUE(d.getParameters(ps, "X"));
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].value, 7);
  EXPECT_EQ(ps[0].clients, (std::set<std::string>{"C", "D"}));
}

// C sets X; D gets X by name (the copy already lists D, and so does the stored one); E gets
// all (its copy lists C and D, not E, and nothing is recorded).
template <class T> static void checkClientsRecorded(const T &x)
{
  onelab::localClient c("C"), d("D"), e("E");
  onelab::client *base = &c;  // through the base's slots, as the exchange calls them
  ASSERT_TRUE(base->setParameter(x));
  std::vector<T> ps(3);
  ASSERT_TRUE(d.getParameters(ps, x.name));
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].name, x.name);
  EXPECT_EQ(ps[0].clients, (std::set<std::string>{"C", "D"}));
  ASSERT_TRUE(e.getParameters(ps, ""));
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].clients, (std::set<std::string>{"C", "D"}));
  ASSERT_TRUE(e.getParameters(ps, ""));
  EXPECT_EQ(ps[0].clients, (std::set<std::string>{"C", "D"}));
}

TEST_F(OnelabLocal, NamedGetRecordsTheClientGetOfAllNone)
{
  {
    SCOPED_TRACE("number");
    checkClientsRecorded(makeNumber("X", 1));
  }
  {
    SCOPED_TRACE("string");
    checkClientsRecorded(makeString("X", "s"));
  }
  {
    SCOPED_TRACE("region");
    checkClientsRecorded(makeRegion("X", "a"));
  }
  {
    SCOPED_TRACE("function");
    checkClientsRecorded(makeFunction("X", "v"));
  }
}

// An empty server, and an unknown name: an empty list (emptied first) and true.
template <class T> static void checkEmptyAnswers(onelab::client &c, const T &junk)
{
  std::vector<T> ps(2, junk);
  EXPECT_TRUE(c.getParameters(ps, ""));
  EXPECT_TRUE(ps.empty());
  ps.assign(2, junk);
  EXPECT_TRUE(c.getParameters(ps, "Unknown"));
  EXPECT_TRUE(ps.empty());
}

TEST_F(OnelabLocal, GetOnAnEmptyServerGivesAnEmptyList)
{
  onelab::localClient c("C");
  checkEmptyAnswers(c, makeNumber("J", 1));
  checkEmptyAnswers(c, makeString("J", "j"));
  checkEmptyAnswers(c, makeRegion("J", "j"));
  checkEmptyAnswers(c, makeFunction("J", "j"));
  // A parameter of another type under the name is no answer either.
  c.setParameter(makeString("S", "s"));
  std::vector<onelab::number> ps(1);
  EXPECT_TRUE(c.getParameters(ps, "S"));
  EXPECT_TRUE(ps.empty());
  // The unknown names asked for were not stored.
  std::vector<onelab::string> all;
  c.getParameters(all, "");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "S");
}

// A number, a string, a region and a function of one name are four parameters; each get
// answers its own type only.
TEST_F(OnelabLocal, OneNameInEveryTypeSideBySide)
{
  onelab::localClient c("C");
  c.setParameter(makeNumber("X", 3));
  c.setParameter(makeString("X", "text"));
  c.setParameter(makeRegion("X", "r"));
  c.setParameter(makeFunction("X", "f"));
  std::vector<onelab::number> numbers;
  std::vector<onelab::string> strings;
  std::vector<onelab::region> regions;
  std::vector<onelab::function> functions;
  for(const std::string name : {"X", ""}) {
    SCOPED_TRACE("name '" + name + "'");
    c.getParameters(numbers, name);
    c.getParameters(strings, name);
    c.getParameters(regions, name);
    c.getParameters(functions, name);
    ASSERT_EQ(numbers.size(), 1u);
    ASSERT_EQ(strings.size(), 1u);
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(numbers[0].value, 3);
    EXPECT_EQ(strings[0].value, "text");
    EXPECT_EQ(regions[0].value, (std::set<std::string>{"r"}));
    EXPECT_EQ(functions[0].value.at("k"), "f");
  }
}

// Set of a stored name merges: changed follows the value (an equal value leaves it as it
// was), and the stored keepUnchanged is the one of the first set, whatever later sets say.
struct MergeCase {
  const char *Name;
  bool FirstChanged, FirstKeep;  // of the parameter first set
  bool SecondKeep;               // of the one set next (its changed is true)
  double SecondValue;            // the first value is 1
  bool Changed, Keep;            // stored afterwards
};

static const MergeCase MergeCases[] = {
  //  Name                        FirstChanged FirstKeep SecondKeep Value Changed Keep
  {"1.equal-value-keeps-clear",   false,       false,    false,     1.,   false,  false},
  {"1.equal-value-keeps-set",     true,        false,    false,     1.,   true,   false},
  {"1.new-value-sets-changed",    false,       false,    false,     2.,   true,   false},
  {"1.stored-keep-clears",        false,       true,     false,     2.,   false,  true},
  {"1.incoming-keep-not-taken",   false,       false,    true,      2.,   true,   false},
  {"1.nan-is-always-new",         false,       false,    false,     NAN,  true,   false},
};

TEST_F(OnelabLocal, SetMergesIntoTheStoredNumber)
{
  onelab::localClient c("C"), d("D");
  for(const MergeCase &m : MergeCases) {
    SCOPED_TRACE(m.Name);
    server()->clearForTests();
    onelab::number first = makeNumber("X", 1);
    first.changed = m.FirstChanged;
    first.keepUnchanged = m.FirstKeep;
    first.label = "first";
    first.min = -5;
    first.attributes["A"] = "1";
    server()->set(first, "C");
    onelab::number second = makeNumber("X", m.SecondValue);
    second.keepUnchanged = m.SecondKeep;
    second.label = "second";
    second.min = -7;
    second.attributes["B"] = "2";
    server()->set(second, "D");
    std::vector<onelab::number> ps;
    server()->get(ps, "", "");
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].changed, m.Changed);
    EXPECT_EQ(ps[0].keepUnchanged, m.Keep);
    // Merged, not replaced: the clients of both sets, the rest taken from the second.
    EXPECT_EQ(ps[0].clients, (std::set<std::string>{"C", "D"}));
    EXPECT_EQ(ps[0].label, "second");
    EXPECT_EQ(ps[0].min, -7);
    EXPECT_EQ(ps[0].attributes, second.attributes);
    if(std::isnan(m.SecondValue)) EXPECT_TRUE(std::isnan(ps[0].value));
    else EXPECT_EQ(ps[0].value, m.SecondValue);
  }
}

// A region's merge keeps the stored visible and readOnly, so a set that replaced the stored
// parameter would show; its value is taken.
TEST_F(OnelabLocal, SetOfAStoredRegionMergesWithoutItsFlags)
{
  onelab::localClient c("C");
  c.setParameter(makeRegion("R", "a"));
  onelab::region second = makeRegion("R", "b");
  second.visible = false;
  second.readOnly = true;
  c.setParameter(second);
  std::vector<onelab::region> ps;
  c.getParameters(ps, "R");
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_TRUE(ps[0].visible);
  EXPECT_FALSE(ps[0].readOnly);
  EXPECT_EQ(ps[0].value, (std::set<std::string>{"b"}));
}

// A client without a name records none; the parameter still is stored and found.
TEST_F(OnelabLocal, AnEmptyClientNameIsNotRecorded)
{
  onelab::localClient c("");
  onelab::string s = makeString("S", "v");
  s.addClient("Gmsh");
  c.setParameter(s);
  c.setParameter(s);
  std::vector<onelab::string> ps;
  c.getParameters(ps, "S");
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].clients, (std::set<std::string>{"Gmsh"}));
}

// The get of all lists a type's parameters by name, bytes compared unsigned ('\xe9' after
// 'z'), a proper prefix first.
TEST_F(OnelabLocal, GetOfAllIsInByteOrderOfNames)
{
  const std::vector<std::string> sorted = {"A", "AB", "Z", "Z/1", "a", "b", "z", "\xe9t\xe9"};
  const std::vector<std::string> scrambled = {"z", "\xe9t\xe9", "AB", "b", "Z/1", "A", "a", "Z"};
  onelab::localClient c("C");
  for(const std::string &name : scrambled) {
    c.setParameter(makeNumber(name, 1));
    c.setParameter(makeString(name, name));
  }
  std::vector<onelab::number> numbers;
  std::vector<onelab::string> strings;
  c.getParameters(numbers, "");
  c.getParameters(strings, "");
  std::vector<std::string> numberNames, stringValues;
  for(const onelab::number &p : numbers) numberNames.push_back(p.name);
  for(const onelab::string &p : strings) stringValues.push_back(p.value);
  EXPECT_EQ(numberNames, sorted);
  EXPECT_EQ(stringValues, sorted);
}

// Each holder owns its copy: changing the parameter set, or the copy a get gave, leaves the
// stored one as it was.
TEST_F(OnelabLocal, CopiesAreOwnedByTheirHolders)
{
  onelab::localClient c("C");
  onelab::function f = makeFunction("F", "v");
  c.setParameter(f);
  f.value["k"] = "changed";
  std::vector<onelab::function> ps;
  c.getParameters(ps, "F");
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].value.at("k"), "v");
  ps[0].value["k"] = "changed too";
  ps[0].label = "changed";
  c.getParameters(ps, "F");
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].value.at("k"), "v");
  EXPECT_EQ(ps[0].label, "");
}

// --- 2. readMessageFile --------------------------------------------------------------------

namespace {

std::string tempPath(const std::string &name)
{
  return testing::TempDir() + "kestrum_onelablocal_" + std::to_string(getpid()) + "_" + name;
}

void writeBytes(const std::string &path, const std::string &bytes)
{
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

struct FileCase {
  const char *Name;
  std::string Bytes;                 // the whole file
  bool Read;                         // readMessageFile's answer
  std::vector<std::string> Records;  // the list it gives
};

const std::string y999(999, 'y'), y998(998, 'y'), x999(999, 'x'), x998(998, 'x');

const FileCase FileCases[] = {
  {"2.nul-and-line-ends", "first line\n9 a\0b\nc\r\n\0d\n3 end\n"s, true,
   {"a\0b\nc\r\n\0d"s, "end"}},
  {"2.blanks-around-lengths", "h\n \t\n 3 \n\t abc\n\n  3 def"s, true, {"abc", "def"}},
  {"2.rest-of-line-dropped", "h\n3 abcXYZ 3 ghi\n3 def\n"s, true, {"abc", "def"}},
  {"2.crlf-lines", "h\r\n3 abc\r\n3 def\r\n"s, true, {"abc", "def"}},
  {"2.record-ends-the-file", "h\n3 abc"s, true, {"abc"}},
  {"2.zero-length-ends", "h\n3 abc\n0 \n3 def\n"s, true, {"abc"}},
  {"2.zero-length-first", "h\n0\n3 def\n"s, true, {}},
  {"2.no-number-ends", "h\n3 abc\nxyz\n3 def\n"s, true, {"abc"}},
  {"2.sign-without-digits-ends", "h\n-\n3 def\n"s, true, {}},
  // A negative length is a record of no bytes; its line is dropped as after any record.
  {"2.negative-length", "h\n-4 abcd\n3 def\n"s, true, {"", "def"}},
  {"2.first-line-only", "only a first line\n"s, true, {}},
  {"2.first-line-without-end", "no line end"s, true, {}},
  {"2.first-line-holds-a-length", "3 abc\n3 def\n"s, true, {"def"}},
  {"2.empty-file", ""s, false, {}},
  // 999 bytes of a line are dropped at a time; the rest of a longer line is read on.
  {"2.first-line-999", y999 + "3 abc\n", true, {"abc"}},
  {"2.first-line-998", y998 + "3 abc\n", true, {}},
  {"2.tail-999", "h\n3 abc" + x999 + "3 def\n", true, {"abc", "def"}},
  {"2.tail-998", "h\n3 abc" + x998 + "3 def\n", true, {"abc"}},
  // Lengths beyond the file: the record holds the rest of the file and is the last.
  {"2.length-beyond-file", "h\n100 abc"s, true, {"abc"}},
  {"2.length-swallows-later-records", "h\n20 abc\n3 def\n"s, true, {"abc\n3 def\n"}},
  {"2.length-int-max", "h\n2147483647 abc\n"s, true, {"abc\n"}},
  {"2.length-beyond-int", "h\n99999999999999999999 abc"s, true, {"abc"}},
};

}  // namespace

TEST_F(OnelabLocal, ReadMessageFileCases)
{
  std::string path = tempPath("case.db");
  for(const FileCase &c : FileCases) {
    SCOPED_TRACE(c.Name);
    writeBytes(path, c.Bytes);
    std::vector<std::string> msg = {"left over"};
    EXPECT_EQ(onelab::readMessageFile(path, msg), c.Read);
    EXPECT_EQ(msg, c.Records);
    // Storage follows the bytes read, never an announced length.
    for(const std::string &r : msg) EXPECT_LT(r.capacity(), 1u << 16);
  }
  remove(path.c_str());
}

TEST_F(OnelabLocal, ReadMessageFileThatCannotBeRead)
{
  for(const std::string &path : {tempPath("absent.db"), testing::TempDir()}) {
    SCOPED_TRACE(path);
    std::vector<std::string> msg = {"left over"};
    EXPECT_FALSE(onelab::readMessageFile(path, msg));
    EXPECT_TRUE(msg.empty());
  }
}

// A record of 1 MiB of every byte value, announced with its true length and then with a
// length beyond the file: both give the bytes exactly.
TEST_F(OnelabLocal, ReadMessageFileLongRecord)
{
  std::string bytes(1 << 20, '\0');
  for(size_t i = 0; i < bytes.size(); i++) bytes[i] = (char)(i * 7 % 256);
  std::string path = tempPath("long.db");
  for(const std::string &length : {std::to_string(bytes.size()), "2000000000"s}) {
    SCOPED_TRACE(length);
    writeBytes(path, "h\n" + length + " " + bytes);
    std::vector<std::string> msg;
    ASSERT_TRUE(onelab::readMessageFile(path, msg));
    ASSERT_EQ(msg.size(), 1u);
    // The first byte 0 is a record byte; the length's blank skipping stops at it.
    EXPECT_TRUE(msg[0] == bytes);
  }
  remove(path.c_str());
}

namespace {


// Lengths of 2^31 - 1 and beyond an int with a few bytes behind them, read directly and as
// database files loaded into the server; ends the child with 0 when every answer is right.
void readHugeLengthsCapped()
{
  Test_CapAllocations();
  std::string failures;
  std::string path = tempPath("capped.db");
  const std::pair<std::string, std::string> direct[] = {
    {"h\n2147483647 abc\n", "abc\n"},
    {"h\n99999999999999999999 abc", "abc"},
  };
  for(const auto &d : direct) {
    writeBytes(path, d.first);
    std::vector<std::string> msg;
    if(!onelab::readMessageFile(path, msg) || msg != std::vector<std::string>{d.second})
      failures += "wrong records from " + d.first + "\n";
  }
  remove(path.c_str());
  // The mesh name behind a length of about 2e9, and behind a choice count of 2e9.
  for(const char *file : {"long-length.db", "huge-choices.db"}) {
    onelab::localClient k("Kestrum");
    std::vector<std::string> msg;
    std::vector<onelab::string> mesh;
    if(!onelab::readMessageFile(Test_DataPath("common/") + file, msg) ||
       !k.setParametersFromList(msg) || !k.getParameters(mesh, "Gmsh/MshFileName") ||
       mesh.size() != 1 || mesh[0].value != "m/other.msh")
      failures += std::string("no mesh name from ") + file + "\n";
  }
  fputs(failures.c_str(), stderr);
  exit(failures.empty() ? 0 : 1);
}

}  // namespace

// The lengths and counts of about 2e9 run in a child under a 64 MiB allocation cap, so that
// storage sized from a length or a count aborts it.
TEST_F(OnelabLocal, HugeLengthsUnderAllocationCap)
{
  const char *saved = getenv("ASAN_OPTIONS");
  const std::string savedText = saved ? saved : "";
  setenv("ASAN_OPTIONS", (savedText + (saved ? ":" : "") + "max_allocation_size_mb=64").c_str(), 1);
  EXPECT_EXIT(readHugeLengthsCapped(), testing::ExitedWithCode(0), "");
  if(saved)
    setenv("ASAN_OPTIONS", savedText.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
}

// --- 3. Database files loaded into the server ----------------------------------------------

namespace {

struct DbCase {
  const char *File;
  size_t NbrRecords;    // read by readMessageFile (true for every file here)
  bool Loaded;          // setParametersFromList's answer
  const char *Mesh;     // "Gmsh/MshFileName" afterwards, null when absent
  double Radius;        // "Radius" afterwards, NaN when absent
};

const DbCase DbCases[] = {
  //  File                   Records Loaded Mesh           Radius
  {"mesh-name.db",           1,      true,  "m/other.msh", NAN},
  {"radius.db",              1,      true,  nullptr,       2.},
  {"negative-choices.db",    2,      true,  "m/other.msh", NAN},
  {"huge-choices.db",        2,      true,  "m/other.msh", NAN},
  {"bad-version.db",         3,      false, nullptr,       2.},
  {"long-length.db",         1,      true,  "m/other.msh", NAN},
  {"zero-length.db",         0,      true,  nullptr,       NAN},
  {"first-line-only.db",     0,      true,  nullptr,       NAN},
};

}  // namespace

TEST_F(OnelabLocal, DatabaseFilesLoadIntoTheServer)
{
  for(const DbCase &c : DbCases) {
    SCOPED_TRACE(c.File);
    server()->clearForTests();
    onelab::localClient k("Kestrum");
    std::vector<std::string> msg;
    ASSERT_TRUE(onelab::readMessageFile(Test_DataPath("common/") + c.File, msg));
    EXPECT_EQ(msg.size(), c.NbrRecords);
    EXPECT_EQ(k.setParametersFromList(msg), c.Loaded);
    std::vector<onelab::string> mesh;
    k.getParameters(mesh, "Gmsh/MshFileName");
    if(c.Mesh) {
      ASSERT_EQ(mesh.size(), 1u);
      EXPECT_EQ(mesh[0].value, c.Mesh);
      EXPECT_EQ(mesh[0].kind, "generic");
      EXPECT_EQ(mesh[0].clients, (std::set<std::string>{"Kestrum"}));
    }
    else EXPECT_TRUE(mesh.empty());
    std::vector<onelab::number> radius;
    k.getParameters(radius, "Radius");
    if(!std::isnan(c.Radius)) {
      ASSERT_EQ(radius.size(), 1u);
      EXPECT_EQ(radius[0].value, c.Radius);
    }
    else EXPECT_TRUE(radius.empty());
  }
}

// The record's help text holds a line end; a bad choice count reads as no choices beyond
// the fields that the file holds.
TEST_F(OnelabLocal, DatabaseFieldsSurviveTheirHostileNeighbours)
{
  onelab::localClient k("Kestrum");
  std::vector<std::string> msg;
  ASSERT_TRUE(onelab::readMessageFile(Test_DataPath("common/radius.db"), msg));
  k.setParametersFromList(msg);
  std::vector<onelab::number> ps;
  k.getParameters(ps, "Radius");
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].label, "Radius");
  EXPECT_EQ(ps[0].help, "in metres\nfrom the axis");
  EXPECT_EQ(ps[0].min, -1e200);
  EXPECT_EQ(ps[0].max, 1e200);

  // Count = 3 under a choice count of -1, then of 2e9 with the choices 1 and 2 present.
  struct { const char *File; size_t MaxChoices; } hostile[] = {
    {"negative-choices.db", 0},  // no choice field at all
    {"huge-choices.db", 3},      // 1, 2 and the label count behind them
  };
  for(const auto &h : hostile) {
    SCOPED_TRACE(h.File);
    server()->clearForTests();
    onelab::localClient c("Kestrum");
    ASSERT_TRUE(onelab::readMessageFile(Test_DataPath("common/") + h.File, msg));
    c.setParametersFromList(msg);
    c.getParameters(ps, "Count");
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].value, 3);
    EXPECT_LE(ps[0].choices.size(), h.MaxChoices);
    if(ps[0].choices.size() >= 2) {
      EXPECT_EQ(ps[0].choices[0], 1);
      EXPECT_EQ(ps[0].choices[1], 2);
    }
  }
}

// One parameter of each type with every collection filled, as make_db.py spells it.
TEST_F(OnelabLocal, DatabaseOfEveryType)
{
  onelab::localClient k("Kestrum");
  std::vector<std::string> msg;
  ASSERT_TRUE(onelab::readMessageFile(Test_DataPath("common/all-types.db"), msg));
  ASSERT_EQ(msg.size(), 4u);
  ASSERT_TRUE(k.setParametersFromList(msg));

  std::vector<onelab::number> numbers;
  k.getParameters(numbers, "Input/Radius");
  ASSERT_EQ(numbers.size(), 1u);
  const onelab::number &n = numbers[0];
  EXPECT_EQ(n.label, "Radius");
  EXPECT_EQ(n.value, 2.5);
  EXPECT_EQ(n.min, 0);
  EXPECT_EQ(n.max, 10);
  EXPECT_EQ(n.step, 0.5);
  EXPECT_EQ(n.choices, (std::vector<double>{1, 2.5}));
  EXPECT_EQ(n.labelsByValue, (std::map<double, std::string>{{1, "small"}, {2.5, "large"}}));
  EXPECT_EQ(n.attributes, (std::map<std::string, std::string>{{"Highlight", "Red"}}));
  EXPECT_EQ(n.clients, (std::set<std::string>{"Gmsh", "Kestrum"}));

  std::vector<onelab::string> strings;
  k.getParameters(strings, "Input/Name");
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].value, "coil");
  EXPECT_EQ(strings[0].choices, (std::vector<std::string>{"coil", "core"}));

  std::vector<onelab::region> regions;
  k.getParameters(regions, "Input/Domain");
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].value, (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(regions[0].dimension, 2);
  EXPECT_EQ(regions[0].choices,
            (std::vector<std::set<std::string>>{{"a", "b"}, {"c"}}));

  std::vector<onelab::function> functions;
  k.getParameters(functions, "Input/F");
  ASSERT_EQ(functions.size(), 1u);
  EXPECT_EQ(functions[0].value, (std::map<std::string, std::string>{{"x", "1"}}));
  ASSERT_EQ(functions[0].choices.size(), 1u);
  EXPECT_EQ(functions[0].choices[0], (std::map<std::string, std::string>{{"k", "v"}}));
}

// tests/common/OnelabExchange_test.cpp: the solver's side of the OneLab exchange against a
// front end played in-process (a client that holds parameters and records every set).
// 1.* full names and attribute copies; 2.* number shares (winner, ranges, choices, what the
//     front end set); 3.* string and group shares; 4.* published histories, file lists,
//     progress; 5.* action, string values, compute commands at shutdown; 6.* without a
//     client nothing happens; 7.* the parser's shares and the choice of what to run.
#include "TestMain.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabClient.h"
#include "common/OnelabExchange.h"
#include "language/Constants.h"
#include "language/ProblemChoice.h"
#include "language/ProblemRows.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the front end holds (a set replaces the held parameter of that name) and what it
// received, in order. It outlives the client, which the shutdown destroys.
struct FrontEndState {
  // The held list has at most one entry for a name after a set, while the sent list keeps all of
  // them in order. Tests fill the held lists directly to play a user's earlier input, which leaves
  // the sent lists and the log untouched.
  std::vector<onelab::number> numbers, sentNumbers;
  std::vector<onelab::string> strings, sentStrings;
  std::vector<onelab::region> regions, sentRegions;
  // One log for all types, as the separate sent lists can't show whether a number was sent before
  // or after a string.
  std::vector<std::string> sets;  // "number X", "string Y", ... in the order received
  bool failGets = false;          // every get fails as a link error would
  // Set by the client's destructor. The state has to live outside the client for a test to read
  // this after a shutdown.
  bool destroyed = false;

  const onelab::number *sentNumber(const std::string &n) const { return last(sentNumbers, n); }
  const onelab::string *sentString(const std::string &n) const { return last(sentStrings, n); }
  const onelab::region *sentRegion(const std::string &n) const { return last(sentRegions, n); }

  // Searches from the end, so the newest set of a name is found; null if it was never sent. The
  // pointer goes into a vector that grows with each set, so it must be fetched again after further
  // shares.
  template <class T> static const T *last(const std::vector<T> &sent, const std::string &n)
  {
    for(auto it = sent.rbegin(); it != sent.rend(); ++it)
      if(it->name == n) return &*it;
    return nullptr;
  }
};

class FrontEnd : public onelab::client {
 public:
  // The name "ks" is the first part of the parameters the solver publishes for itself, such as
  // "ks/Action" and "ks/Progress".
  explicit FrontEnd(FrontEndState *state) : onelab::client("ks"), s(state) {}
  ~FrontEnd() override { s->destroyed = true; }

  bool setParameter(const onelab::number &p) override { return keep(s->numbers, s->sentNumbers, p); }
  bool setParameter(const onelab::string &p) override { return keep(s->strings, s->sentStrings, p); }
  bool setParameter(const onelab::region &p) override { return keep(s->regions, s->sentRegions, p); }
  // Functions are refused and their gets fail, as the exchange has nothing to store for them.
  bool setParameter(const onelab::function &p) override { return false; }
  bool getParameters(std::vector<onelab::number> &ps, const std::string &n) override { return find(s->numbers, ps, n); }
  bool getParameters(std::vector<onelab::string> &ps, const std::string &n) override { return find(s->strings, ps, n); }
  bool getParameters(std::vector<onelab::region> &ps, const std::string &n) override { return find(s->regions, ps, n); }
  bool getParameters(std::vector<onelab::function> &ps, const std::string &n) override { return false; }

 private:
  FrontEndState *s;
  // Logs the set, appends it to the sent list, then overwrites the held parameter of the same name
  // as a whole. Nothing is merged here: what the front end had set survives only if the exchange
  // read it first and sent it back.
  template <class T> bool keep(std::vector<T> &held, std::vector<T> &sent, const T &p)
  {
    s->sets.push_back(p.typeName() + " " + p.name);
    sent.push_back(p);
    for(T &h : held)
      if(h.name == p.name) {
        h = p;
        return true;
      }
    held.push_back(p);
    return true;
  }
  // A name that isn't held gives an empty list and still returns true. The caller must therefore
  // look at both the result and the list to tell an absent parameter from a failed get.
  template <class T> bool find(const std::vector<T> &held, std::vector<T> &ps, const std::string &n)
  {
    ps.clear();
    for(const T &h : held)
      if(h.name == n) ps.push_back(h);
    // A failed get that leaves what it half read: the exchange must not adopt it.
    return !s->failGets;
  }
};

// Only name and value are set. The range stays at the defaults of a new number, -1e200 to 1e200
// with step 0, which the exchange takes to mean that the front end has set no range.
static onelab::number heldNumber(const std::string &name, double value)
{
  onelab::number p(name);
  p.value = value;
  return p;
}

// Each test gets a fresh front end as the message layer's client.
class OnelabExchange : public testing::Test {
 protected:
  FrontEndState state;
  FrontEndState *front = &state;
  void SetUp() override { connect(); }
  void TearDown() override
  {
    // The global pointer is cleared before the client is deleted, so nothing can reach a dead
    // client. After a shutdown it is null already, and deleting null does nothing.
    onelab::client *c = Msg.onelabClient;
    Msg.onelabClient = nullptr;
    delete c;
  }
  // A new client over the same front end (after a shutdown destroyed the last one).
  void connect()
  {
    delete Msg.onelabClient;
    Msg.onelabClient = new FrontEnd(&state);
    // This has to come last: deleting the old client above sets the flag to true through its
    // destructor.
    state.destroyed = false;
  }
  // Shares a number constant and gives its value afterwards.
  double shareNumber(const char *name, double value, const OnelabNumberAttributes &n,
                     const OnelabTextAttributes &t)
  {
    // The value sits in a union whose first member is the number. The share may overwrite it with
    // the front end's value, so the caller gets what is in the constant afterwards.
    Constant c = {(char *)name, CONSTANT_NUMBER, {value}};
    Msg_ShareOnelabConstant(&c, n, t);
    return c.Value.Float;
  }
};

}  // namespace

// --- 1. names and attributes --------------------------------------------------------------------
TEST_F(OnelabExchange, FullNameFromPath)
{
  struct Case { const char *Name; OnelabTextAttributes Text; const char *Full; };
  // A slash goes between path and name unless the path already ends in a slash or a digit: "Input"
  // gives "Input/R" but "Input/2" gives "Input/2R". An empty path still gets its slash, whereas a
  // missing one or an empty list leaves the bare name. Only the first value of the list counts.
  const Case cases[] = {
    {"1.plain", {{"Path", {"Input"}}}, "Input/R"},
    {"1.slash", {{"Path", {"Input/"}}}, "Input/R"},
    {"1.digit", {{"Path", {"Input/2"}}}, "Input/2R"},
    {"1.digit-only", {{"Path", {"9"}}}, "9R"},
    {"1.empty", {{"Path", {""}}}, "/R"},
    {"1.absent", {}, "R"},
    {"1.empty-list", {{"Path", {}}}, "R"},
    {"1.first-value", {{"Path", {"A", "B/"}}}, "A/R"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Msg_OnelabFullName("R", c.Text), c.Full);
    // The share sends under that name.
    front->sentNumbers.clear();
    shareNumber("R", 1., {}, c.Text);
    ASSERT_EQ(front->sentNumbers.size(), 1u);
    EXPECT_EQ(front->sentNumbers[0].name, c.Full);
  }
}

TEST_F(OnelabExchange, AttributesCopied)
{
  onelab::number p("x");
  p.label = "old";
  p.help = "old help";
  Msg_CopyOnelabAttributes(p, {}, {});
  EXPECT_EQ(p.label, "old");  // nothing given, nothing changed
  EXPECT_EQ(p.help, "old help");
  EXPECT_TRUE(p.visible);
  EXPECT_FALSE(p.readOnly);
  // A Highlight that wasn't given must not appear as an entry with an empty value.
  EXPECT_EQ(p.attributes.count("Highlight"), 0u);

  // Any non-zero number counts as true, so ReadOnly 2 sets the flag. Of several texts for one
  // attribute the first is taken, here "Red".
  Msg_CopyOnelabAttributes(p, {{"Visible", {0}}, {"ReadOnly", {2}}},
                           {{"Label", {"L"}}, {"ShortHelp", {"S"}}, {"Help", {"H"}},
                            {"Highlight", {"Red", "Blue"}}});
  EXPECT_EQ(p.label, "S");  // ShortHelp comes after Label
  EXPECT_EQ(p.help, "H");
  EXPECT_FALSE(p.visible);
  EXPECT_TRUE(p.readOnly);
  EXPECT_EQ(p.attributes["Highlight"], "Red");

  onelab::number q("y");
  Msg_CopyOnelabAttributes(q, {{"Visible", {}}, {"ReadOnly", {}}}, {{"Label", {}}});
  EXPECT_TRUE(q.visible);  // empty lists count as not given
  EXPECT_FALSE(q.readOnly);
  EXPECT_EQ(q.label, "");
}

// --- 2. numbers -------------------------------------------------------------------------------
// The front end holds Radius = 2 and the problem says 1.
TEST_F(OnelabExchange, WhichValueWins)
{
  struct Case { const char *Name; OnelabNumberAttributes Numbers; double Constant; bool ReadOnly; };
  // Only a non-zero ReadOnly lets the problem's value win. With 0 or an empty list the number
  // stays the user's to change, and the front end's 2 replaces the problem's 1.
  const Case cases[] = {
    {"2.front-end-wins", {}, 2., false},
    {"2.read-only", {{"ReadOnly", {1}}}, 1., true},
    {"2.read-only-zero", {{"ReadOnly", {0}}}, 2., false},
    {"2.read-only-empty", {{"ReadOnly", {}}}, 2., false},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Held anew in every round because the share writes back: after the read-only case the front
    // end would hold 1 instead of 2.
    front->numbers = {heldNumber("Radius", 2.)};
    front->sentNumbers.clear();
    EXPECT_EQ(shareNumber("Radius", 1., c.Numbers, {}), c.Constant);
    ASSERT_EQ(front->sentNumbers.size(), 1u);
    EXPECT_EQ(front->sentNumbers[0].value, c.Constant);  // both sides agree afterwards
    EXPECT_EQ(front->sentNumbers[0].readOnly, c.ReadOnly);
  }
}

TEST_F(OnelabExchange, RangesOfNewNumbers)
{
  // The bound that a new number starts with, meaning no limit. It remains on the sides for which
  // neither the value nor an attribute gives a bound.
  const double big = 1e200;
  struct Case {
    const char *Name;
    double Value;
    OnelabNumberAttributes Numbers;
    double Min, Max, Step;
  };
  // For 0.5 the bounds are 0.5 / 100 and 0.5 * 100, and the step is (50 - 0.005) / 100 = 0.49995.
  // For 123 they are 12.3 cut to 12 and 1230, with step 12.18 cut to 12. A negative value swaps
  // the two. Giving any of Range, Min, Max or Step turns this off, even a Range of three values,
  // which is itself ignored.
  const Case cases[] = {
    // From the value: factor 100 for a fraction, 10 for a whole number, step a hundredth of
    // the span; whole numbers keep whole bounds, truncated toward zero.
    {"2.half", 0.5, {}, 0.005, 50., 0.49995},
    {"2.negative-fraction", -0.25, {}, -25., -0.0025, (25. - 0.0025) / 100.},
    {"2.minus-three", -3., {}, -30., 0., 0.},
    {"2.five", 5., {}, 0., 50., 0.},
    {"2.large-whole", 123., {}, 12., 1230., 12.},
    {"2.zero-unchanged", 0., {}, -big, big, 0.},
    {"2.range", 1., {{"Range", {-2, 8}}}, -2., 8., 0.},
    {"2.range-three-uses-min-max", 1., {{"Range", {1, 2, 3}}, {"Min", {-1}}, {"Max", {4}}}, -1., 4., 0.},
    {"2.range-three-alone", 1., {{"Range", {1, 2, 3}}}, -big, big, 0.},
    {"2.min-only", 1., {{"Min", {0.5}}}, 0.5, big, 0.},
    {"2.max-only", 1., {{"Max", {7}}}, -big, 7., 0.},
    {"2.step-only", 1., {{"Step", {0.25}}}, -big, big, 0.25},
    {"2.range-and-step", 1., {{"Range", {0, 1}}, {"Step", {0.1}}}, 0., 1., 0.1},
    {"2.empty-range-is-absent", 0.5, {{"Range", {}}}, 0.005, 50., 0.49995},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // After one round "x" would be held with a range, and that range would be kept in place of the
    // one the next case asks for.
    front->numbers.clear();
    front->sentNumbers.clear();
    EXPECT_EQ(shareNumber("x", c.Value, c.Numbers, {}), c.Value);
    ASSERT_EQ(front->sentNumbers.size(), 1u);
    const onelab::number &p = front->sentNumbers[0];
    EXPECT_EQ(p.value, c.Value);
    // The bounds come from products and quotients, so they are compared up to a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(p.min, c.Min);
    EXPECT_DOUBLE_EQ(p.max, c.Max);
    EXPECT_DOUBLE_EQ(p.step, c.Step);
    // For -3 the upper bound is -0.3, which truncates to -0. That compares equal to 0, so the sign
    // bit has to be looked at separately.
    EXPECT_FALSE(std::signbit(p.max) && p.max == 0.) << "a truncated bound is +0";
  }
}

TEST_F(OnelabExchange, ChoicesAndTheirLabels)
{
  struct Case {
    const char *Name;
    OnelabNumberAttributes Numbers;
    OnelabTextAttributes Text;
    std::vector<double> Choices;
    std::map<double, std::string> Labels;
  };
  // The labels belong to the choices by position, so they are used only if both lists have the
  // same length. One label too many or too few drops them all but leaves the choices alone.
  const Case cases[] = {
    {"2.labelled", {{"Choices", {0, 1}}}, {{"Choices", {"off", "on"}}}, {0, 1}, {{0, "off"}, {1, "on"}}},
    {"2.too-many-labels", {{"Choices", {0, 1}}}, {{"Choices", {"a", "b", "c"}}}, {0, 1}, {}},
    {"2.too-few-labels", {{"Choices", {0, 1, 2}}}, {{"Choices", {"a"}}}, {0, 1, 2}, {}},
    {"2.labels-without-choices", {}, {{"Choices", {"a"}}}, {}, {}},
    {"2.no-labels", {{"Choices", {3, 4}}}, {}, {3, 4}, {}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Choices held from the case before would be kept and hide those of this one.
    front->numbers.clear();
    front->sentNumbers.clear();
    shareNumber("x", 1., c.Numbers, c.Text);
    ASSERT_EQ(front->sentNumbers.size(), 1u);
    EXPECT_EQ(front->sentNumbers[0].choices, c.Choices);
    EXPECT_EQ(front->sentNumbers[0].labelsByValue, c.Labels);
  }
}

// What the front end set stays, whatever the problem's attributes say.
TEST_F(OnelabExchange, FrontEndSettingsPreserved)
{
  onelab::number held = heldNumber("x", 3.);
  held.min = 1.;
  held.max = 9.;
  held.step = 2.;
  held.choices = {3., 5.};
  held.labelsByValue = {{3., "three"}};
  // Two attributes with text and one without: the first two must outlive the problem's values, the
  // empty one must give way.
  held.attributes = {{"Loop", "1"}, {"Graph", "0200"}, {"Closed", ""}};
  front->numbers = {held};
  shareNumber("x", 4., {{"Range", {0, 100}}, {"Step", {10}}, {"Choices", {7, 8}}},
              {{"Choices", {"seven", "eight"}}, {"Loop", {"2"}}, {"Graph", {"1"}}, {"Closed", {"1"}}});
  const onelab::number *p = front->sentNumber("x");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->value, 3.);
  EXPECT_EQ(p->min, 1.);
  EXPECT_EQ(p->max, 9.);
  EXPECT_EQ(p->step, 2.);
  EXPECT_EQ(p->choices, (std::vector<double>{3., 5.}));
  EXPECT_EQ(p->labelsByValue, (std::map<double, std::string>{{3., "three"}}));
  EXPECT_EQ(p->attributes.at("Loop"), "1");
  EXPECT_EQ(p->attributes.at("Graph"), "0200");
  EXPECT_EQ(p->attributes.at("Closed"), "1");  // an empty value is not a setting

  // A range of the front end counts when any one of its three fields differs from new.
  struct Case { const char *Name; double Min, Max, Step; };
  // Each row differs from the defaults in a single field. The value 2 would otherwise get the
  // range 0 to 20, so the untouched fields show that the held range is kept as a whole and not
  // completed.
  const Case ranges[] = {{"2.min-set", 0., 1e200, 0.}, {"2.max-set", -1e200, 5., 0.}, {"2.step-set", -1e200, 1e200, 1.}};
  for(const Case &c : ranges) {
    SCOPED_TRACE(c.Name);
    onelab::number h = heldNumber("y", 2.);
    h.min = c.Min;
    h.max = c.Max;
    h.step = c.Step;
    front->numbers = {h};
    shareNumber("y", 2., {}, {});
    const onelab::number *q = front->sentNumber("y");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->min, c.Min);
    EXPECT_EQ(q->max, c.Max);
    EXPECT_EQ(q->step, c.Step);
  }
  // A held number with a default range gets the problem's range.
  front->numbers = {heldNumber("z", 2.)};
  // The held 2 wins over the problem's 1 and the range follows from the winner: 2 * 10 = 20, not
  // 10.
  shareNumber("z", 1., {}, {});
  EXPECT_EQ(front->sentNumber("z")->max, 20.);
}

// A failed get looks like an absent parameter: the problem's value is sent anew.
TEST_F(OnelabExchange, FailedGetDefinesAnew)
{
  front->numbers = {heldNumber("Radius", 2.)};
  // The front end still fills the list with Radius = 2 but returns false. The result has to be
  // checked before the list is used.
  front->failGets = true;
  EXPECT_EQ(shareNumber("Radius", 1., {}, {}), 1.);
  const onelab::number *p = front->sentNumber("Radius");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->value, 1.);
  // The bound is ten times the problem's own value, so the held 2 had no part in the range either.
  EXPECT_EQ(p->max, 10.);
  char *value = nullptr;
  onelab::string s("Gmsh/MshFileName", "m.msh");
  front->strings = {s};
  Msg_OnelabStringValue("Gmsh/MshFileName", &value);
  // The text is held and would be found; the pointer stays null only because the get failed.
  EXPECT_EQ(value, nullptr);
  EXPECT_STREQ(Msg_OnelabAction(), "");
}

// --- 3. strings and groups --------------------------------------------------------------------
TEST_F(OnelabExchange, StringShares)
{
  // The front end (when Held) holds Mode = "theirs", kind "file", choices {"held"}.
  struct Case {
    const char *Name;
    bool Held;
    // The Closed text of the held string. It is stored even when empty, since a setting that is
    // present but empty must be treated like no setting.
    const char *HeldClosed;
    OnelabNumberAttributes Numbers;
    OnelabTextAttributes Text;
    const char *Constant;  // afterwards
    std::vector<std::string> Choices;
    const char *Closed;
  };
  // The value follows the rule for numbers, but the choices do not: a list given by the problem
  // replaces the held one, and the held one stays only if none is given. A non-empty held Closed
  // wins over the problem's, so "1" outlives "0", while an empty one takes the "0".
  const Case cases[] = {
    {"3.front-end-wins", true, "", {}, {}, "theirs", {"held"}, ""},
    {"3.read-only", true, "", {{"ReadOnly", {1}}}, {}, "mine", {"held"}, ""},
    {"3.new", false, "", {}, {{"Choices", {"mine", "other"}}}, "mine", {"mine", "other"}, ""},
    {"3.choices-replace-held", true, "", {}, {{"Choices", {"x"}}}, "theirs", {"x"}, ""},
    {"3.closed-given", false, "", {}, {{"Closed", {"1"}}}, "mine", {}, "1"},
    {"3.closed-held-stays", true, "1", {}, {{"Closed", {"0"}}}, "theirs", {"held"}, "1"},
    {"3.closed-held-empty", true, "", {}, {{"Closed", {"0"}}}, "theirs", {"held"}, "0"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    front->strings.clear();
    front->sentStrings.clear();
    if(c.Held) {
      onelab::string h("Mode", "theirs");
      h.choices = {"held"};
      h.kind = "file";
      h.attributes["Closed"] = c.HeldClosed;
      front->strings = {h};
    }
    Constant k = {(char *)"Mode", CONSTANT_STRING, {0.}};
    // The text must come from the allocation layer because the share frees it when the front end's
    // text takes its place. Whichever text is left then belongs to the test.
    k.Value.Char = Malloc_CopyString("mine");
    Msg_ShareOnelabConstant(&k, c.Numbers, c.Text);  // a replaced text is freed (leak check)
    EXPECT_STREQ(k.Value.Char, c.Constant);
    Free(k.Value.Char);
    const onelab::string *p = front->sentString("Mode");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, c.Constant);  // both sides agree afterwards
    // A held string keeps its kind although the problem knows nothing of it; a new one is generic.
    EXPECT_EQ(p->kind, c.Held ? "file" : "generic");
    EXPECT_EQ(p->choices, c.Choices);
    auto closed = p->attributes.find("Closed");
    // A missing Closed and an empty one are both read as the empty text here.
    EXPECT_EQ(closed == p->attributes.end() ? "" : closed->second, c.Closed);
  }
  // Other kinds of constants are not shared.
  front->sets.clear();
  Constant l = {(char *)"List", CONSTANT_LIST, {0.}};
  l.Value.List = nullptr;
  Msg_ShareOnelabConstant(&l, {}, {});
  EXPECT_TRUE(front->sets.empty());
}

// Copies the region numbers out in list order, because the order is part of what the group tests
// check.
static std::vector<int> regionsOf(GrowList *l)
{
  std::vector<int> v;
  for(int i = 0; i < List_Count(l); i++) v.push_back(*(int *)List_ElementPtr(l, i));
  return v;
}

TEST_F(OnelabExchange, GroupShares)
{
  struct Case {
    const char *Name;
    bool Held;
    OnelabNumberAttributes Numbers;
    std::vector<int> Regions;         // the group afterwards
    std::set<std::string> Sent;
  };
  // The names are texts and their set is sorted as text, which is why the group ends up as 10, 3
  // although the front end was given 3 first.
  const std::set<std::string> theirs = {"3", "10"}, mine = {"1", "2"};
  const Case cases[] = {
    // The front end's names in their set's order: "10" sorts before "3".
    {"3.front-end-regions", true, {}, {10, 3}, theirs},
    {"3.read-only", true, {{"ReadOnly", {1}}}, {1, 2}, mine},
    {"3.new", false, {}, {1, 2}, mine},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    front->regions.clear();
    front->sentRegions.clear();
    if(c.Held) {
      // The held name already includes the path: "Reg" and "Coil" joined by a slash. A different
      // spelling would make the share treat the group as new.
      onelab::region h("Reg/Coil");
      h.value = theirs;
      h.attributes["Closed"] = "1";
      front->regions = {h};
    }
    // All other fields are zero; the share needs only the name and the list of regions.
    Group g = {};
    g.Name = (char *)"Coil";
    g.InitialList = List_Create(5, 5, sizeof(int));
    int r[] = {1, 2};
    for(int x : r) List_Add(g.InitialList, &x);
    // Strings carries the region names 1 and 2 as text, matching the numbers in the list. The
    // given Closed "0" must lose against a held "1".
    Msg_ShareOnelabGroup(&g, c.Numbers, {{"Strings", {"1", "2"}}, {"Path", {"Reg"}}, {"Closed", {"0"}}});
    // The list is read through the group, as the share may change what the group holds.
    EXPECT_EQ(regionsOf(g.InitialList), c.Regions);
    List_Delete(g.InitialList);
    const onelab::region *p = front->sentRegion("Reg/Coil");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, c.Sent);
    EXPECT_EQ(p->attributes.at("Closed"), c.Held ? "1" : "0");
  }
}

TEST_F(OnelabExchange, FunctionShareOnlyPrints)
{
  testing::internal::CaptureStdout();
  Msg_ShareOnelabFunction("f", {}, {{"Path", {"P"}}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "exchanging function P/f with OneLab!\n");
  // A function is announced under its full name but nothing is sent, so the log stays empty.
  EXPECT_TRUE(front->sets.empty());
}

// --- 4. publishing ----------------------------------------------------------------------------
TEST_F(OnelabExchange, RefreshKeepsEveryValue)
{
  // The value 1 comes twice on purpose. A history has one entry for each call, so equal values
  // must not be merged as they are for file names.
  for(double v : {1., 1., 2.}) Msg_AskOnelabRefresh("ks/Residual", v);
  const onelab::number *p = front->sentNumber("ks/Residual");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->choices, (std::vector<double>{1., 1., 2.}));
  EXPECT_EQ(p->value, 2.);
  const onelab::string *a = front->sentString("Gmsh/Action");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->value, "refresh");
  EXPECT_EQ(a->kind, "generic");
  EXPECT_FALSE(a->visible);
  // Each value: its number first, then the redraw request.
  EXPECT_EQ(front->sets, (std::vector<std::string>{"number ks/Residual", "string Gmsh/Action",
                                                   "number ks/Residual", "string Gmsh/Action",
                                                   "number ks/Residual", "string Gmsh/Action"}));
}

TEST_F(OnelabExchange, OutputFilesListedOnce)
{
  // The same name is sent twice and must be listed once; its place in the list shows when it was
  // first given.
  Msg_OnelabStringChoices("ks/9Output files", "file", "a.pos");
  Msg_OnelabStringChoices("ks/9Output files", "file", "a.pos");
  const onelab::string *p = front->sentString("ks/9Output files");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->choices, std::vector<std::string>{"a.pos"});
  EXPECT_EQ(p->kind, "file");
  Msg_OnelabStringChoices("ks/9Output files", "generic", "b.pos");
  // Fetched again because the share in between may have moved the vector that the first pointer
  // goes into.
  p = front->sentString("ks/9Output files");
  EXPECT_EQ(p->choices, (std::vector<std::string>{"a.pos", "b.pos"}));
  EXPECT_EQ(p->value, "b.pos");
  EXPECT_EQ(p->kind, "file");  // a held string keeps its kind
}

TEST_F(OnelabExchange, ProgressNumber)
{
  // Step 3 of 8 becomes the value 3 in the range 0 to 8. The number is hidden and read-only
  // because it only reports and is not for the user to edit.
  Msg_OnelabProgress(3, 8, "Solving");
  const onelab::number *p = front->sentNumber("ks/Progress");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->value, 3.);
  EXPECT_EQ(p->min, 0.);
  EXPECT_EQ(p->max, 8.);
  EXPECT_EQ(p->label, "Kestrum Solving");
  EXPECT_FALSE(p->visible);
  EXPECT_TRUE(p->readOnly);
}

// --- 5. action, values, compute commands ------------------------------------------------------
TEST_F(OnelabExchange, ActionAndStringValues)
{
  EXPECT_STREQ(Msg_OnelabClientName(), "ks");
  EXPECT_STREQ(Msg_OnelabAction(), "");
  // The third string is held with an empty value, which has to behave like one that isn't held at
  // all.
  front->strings = {onelab::string("ks/Action", "compute"), onelab::string("Gmsh/MshFileName", "m/other.msh"),
                    onelab::string("Empty", "")};
  EXPECT_STREQ(Msg_OnelabAction(), "compute");
  struct Case { const char *Name; const char *Value; };
  const Case cases[] = {{"Gmsh/MshFileName", "m/other.msh"}, {"Empty", nullptr}, {"Absent", nullptr}};
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The pointer starts at a literal, so the call must overwrite it without freeing it. It is
    // overwritten in all cases, with null where there is no text to give.
    char *v = (char *)"untouched";
    Msg_OnelabStringValue(c.Name, &v);
    if(c.Value) EXPECT_STREQ(v, c.Value);
    else EXPECT_EQ(v, nullptr);
    // What the call gives is a copy that belongs to the caller; for the two null cases this does
    // nothing.
    Free(v);
  }
}

TEST_F(OnelabExchange, ComputeCommandsAtShutdown)
{
  struct Case { const char *Name; const char *Action; const char *Held; const char *Value; };
  // Nothing is published without an action or with "initialize". An action that is held but empty
  // does publish, so it is not the same as an absent one. A command already held, such as "-pre",
  // is kept as the value in place of the default.
  const Case cases[] = {
    {"5.no-action", nullptr, nullptr, nullptr},
    {"5.initialize", "initialize", nullptr, nullptr},
    {"5.compute-new", "compute", nullptr, "-solve -pos"},
    {"5.compute-held", "compute", "-pre", "-pre"},
    {"5.other-action", "", nullptr, "-solve -pos"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The call under test destroys the client, so each case needs a new one over the same state.
    connect();
    front->strings.clear();
    front->sentStrings.clear();
    front->sets.clear();
    if(c.Action) front->strings.push_back(onelab::string("ks/Action", c.Action));
    if(c.Held) front->strings.push_back(onelab::string("ks/9ComputeCommand", c.Held));
    Msg_DeclareOnelabCommands();
    // The client goes in every case.
    EXPECT_TRUE(front->destroyed);
    EXPECT_EQ(Msg.onelabClient, nullptr);
    if(!c.Value) {
      // Nothing may be sent in these cases, yet the checks above have shown that the client is
      // gone all the same.
      EXPECT_TRUE(front->sets.empty());
      continue;
    }
    EXPECT_EQ(front->sets, std::vector<std::string>{"string ks/9ComputeCommand"});
    const onelab::string *p = front->sentString("ks/9ComputeCommand");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, c.Value);
    EXPECT_EQ(p->label, "Compute command");
    // The choices are set even when the value comes from the front end, and they list the five
    // commands in this order.
    EXPECT_EQ(p->choices, (std::vector<std::string>{"-pre", "-cal", "-pos", "-solve", "-solve -pos"}));
  }
  Msg_DeclareOnelabCommands();  // no client left: nothing
  EXPECT_EQ(Msg.onelabClient, nullptr);
}

// --- 6. without a client ----------------------------------------------------------------------
TEST_F(OnelabExchange, NothingWithoutClient)
{
  // The client is put aside, not deleted, so that its log can prove that nothing was sent.
  // TearDown will find a null pointer, which leaves the deletion to the end of this test.
  onelab::client *saved = Msg.onelabClient;
  Msg.onelabClient = nullptr;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Constant c = {(char *)"Radius", CONSTANT_NUMBER, {1.}};
  Msg_ShareOnelabConstant(&c, {{"ReadOnly", {0}}}, {{"Path", {"P"}}});
  Constant s = {(char *)"S", CONSTANT_STRING, {0.}};
  s.Value.Char = Malloc_CopyString("mine");
  char *before = s.Value.Char;
  Msg_ShareOnelabConstant(&s, {}, {});
  Group g = {};
  g.Name = (char *)"G";
  g.InitialList = List_Create(5, 5, sizeof(int));
  int one = 1;
  List_Add(g.InitialList, &one);
  Msg_ShareOnelabGroup(&g, {}, {});
  Msg_ShareOnelabFunction("f", {}, {});
  Msg_AskOnelabRefresh("ks/Time", 1.);
  Msg_OnelabStringChoices("ks/9Output files", "file", "a.pos");
  Msg_OnelabProgress(1, 2, "x");
  Msg_DeclareOnelabCommands();
  char *v = (char *)"untouched";
  Msg_OnelabStringValue("Gmsh/MshFileName", &v);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(c.Value.Float, 1.);
  // The pointer is compared, not the text: the string must not even be replaced by an equal copy.
  EXPECT_EQ(s.Value.Char, before);
  EXPECT_EQ(regionsOf(g.InitialList), std::vector<int>{1});
  // Even with no client the result is set to null, so a caller never reads a leftover pointer.
  EXPECT_EQ(v, nullptr);
  EXPECT_STREQ(Msg_OnelabClientName(), "");
  EXPECT_STREQ(Msg_OnelabAction(), "");
  EXPECT_FALSE(Msg_OnelabIsRemote());
  EXPECT_TRUE(front->sets.empty());
  Free(s.Value.Char);
  List_Delete(g.InitialList);
  delete saved;
}

// --- 7. the parser's shares and the choices ---------------------------------------------------
struct ReadRun {
  std::string out, err;
  // The number of errors that this reading added, not the total of the run.
  int errors;
};

// Reads a problem text in a fresh directory, from a clean constants table.
static ReadRun readProblem(const std::string &text)
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  // The test name and the process number keep tests that run at the same time out of each other's
  // directories.
  std::string dir = testing::TempDir() + "kestrum_onelab_" + t->name() + "_" + std::to_string(getpid());
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  // The unnamed stream is closed at the end of this statement, so the file is complete before it
  // is read.
  std::ofstream(dir + "/p.pro", std::ios::binary) << text;
  char cwd[PATH_MAX];
  // The problem is read from within its directory, so the messages show the short name "p.pro" and
  // can be compared exactly. If any of this set-up fails the program stops, as no result after it
  // would mean anything.
  if(!getcwd(cwd, sizeof(cwd)) || chdir(dir.c_str()) != 0) abort();
  // Drops what an earlier test has read. A constant left over would count as existing already and
  // would not be shared.
  Problem_Free();
  Problem_ResetConstants();
  int errors = Msg.errorCount;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Problem_Read("p.pro");
  ReadRun r;
  r.err = testing::internal::GetCapturedStderr();
  r.out = testing::internal::GetCapturedStdout();
  r.errors = Msg.errorCount - errors;
  // Goes back first, as the directory is about to be removed. The problem itself stays loaded for
  // the caller, who frees it with Problem_Free.
  if(chdir(cwd) != 0) abort();
  std::string rm = "rm -rf '" + dir + "'";
  // A directory that can't be removed does not change the result, so the status is ignored.
  if(system(rm.c_str()) != 0) {}
  return r;
}

static double constantNumber(const char *name)
{
  Constant *c = Constant_Find(name);
  // NAN stands for a constant that is missing or of another type. It is unequal to everything, so
  // a comparison with it fails whatever was expected.
  return c && c->Type == CONSTANT_NUMBER ? c->Value.Float : NAN;
}

TEST_F(OnelabExchange, ParserSharesDefinitions)
{
  // Held under the full names that the Path attributes in the text below produce, with and without
  // a slash at the end of the path.
  front->numbers = {heldNumber("Input/Radius", 2.), heldNumber("Input/Fixed", 9.)};
  front->strings = {onelab::string("S/Mode", "b")};
  onelab::region reg("Reg/G");
  reg.value = {"5"};
  front->regions = {reg};
  ReadRun r = readProblem(
    "DefineConstant[ Radius = {1, Path \"Input/\", Range {0, 10}, Label \"R\"},\n"
    "                Fixed = {3, ReadOnly 1, Path \"Input\"},\n"
    "                Mode = {\"a\", Choices {\"a\", \"b\"}, Path \"S\"},\n"
    "                Kind = {2, Choices {1 = \"one\", 2 = \"two\"}, ReadOnly {}},\n"
    "                Plain = 4, Text = \"t\", Zero, Many{2} ];\n"
    "DefineConstant[ Radius = 7 ];\n"
    "Two = 2;\n"
    "Group { DefineGroup[ G = {{1, Two}, Path \"Reg\", Label \"G\"}, H = {{7}} ]; }\n"
    "Printf(\"%g %g\", Radius, Fixed);\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  // The problem's own Printf already sees the exchanged values: 2 from the front end for Radius,
  // and 3 for the read-only Fixed although the front end held 9.
  EXPECT_EQ(r.out, "Info    : Loading problem definition 'p.pro'\n2 3\n");
  EXPECT_EQ(constantNumber("Radius"), 2.);  // the front end's value, kept by the second entry
  EXPECT_EQ(constantNumber("Fixed"), 3.);
  Constant *mode = Constant_Find("Mode");
  ASSERT_TRUE(mode && mode->Type == CONSTANT_STRING);
  // The text of the problem is "a"; the front end's "b" has taken its place.
  EXPECT_STREQ(mode->Value.Char, "b");

  const onelab::number *radius = front->sentNumber("Input/Radius");
  ASSERT_TRUE(radius);
  EXPECT_EQ(radius->min, 0.);
  EXPECT_EQ(radius->max, 10.);
  EXPECT_EQ(radius->label, "R");
  const onelab::number *fixed = front->sentNumber("Input/Fixed");
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->value, 3.);
  EXPECT_TRUE(fixed->readOnly);
  const onelab::string *m = front->sentString("S/Mode");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->choices, (std::vector<std::string>{"a", "b"}));
  const onelab::number *kind = front->sentNumber("Kind");
  ASSERT_TRUE(kind);
  // Entries of the form 1 = "one" are taken apart: the numbers become the choices and the texts
  // their labels.
  EXPECT_EQ(kind->choices, (std::vector<double>{1., 2.}));
  EXPECT_EQ(kind->labelsByValue, (std::map<double, std::string>{{1., "one"}, {2., "two"}}));
  // An empty list after ReadOnly counts as not given.
  EXPECT_FALSE(kind->readOnly);
  // An entry without attributes carries none of the entry before it.
  const onelab::number *plain = front->sentNumber("Plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->label, "");
  EXPECT_TRUE(plain->choices.empty());
  // No range is given for 4, so it is derived as ten times the value.
  EXPECT_EQ(plain->max, 40.);
  ASSERT_TRUE(front->sentString("Text"));
  EXPECT_TRUE(front->sentString("Text")->choices.empty());
  // Entries without a value are not shared, nor is a constant that exists already.
  EXPECT_EQ(front->sets, (std::vector<std::string>{"number Input/Radius", "number Input/Fixed",
                                                   "string S/Mode", "number Kind", "number Plain",
                                                   "string Text", "region Reg/G", "region H"}));

  // The front end's regions replace the group's; a new group sends its own names.
  int g = -1, h = -1;
  // The rows are looked up by name, so the test doesn't depend on where the reader puts a group in
  // the table.
  for(int i = 0; i < List_Count(Problem_S.Group); i++) {
    Group *row = (Group *)List_ElementPtr(Problem_S.Group, i);
    if(std::string(row->Name) == "G") g = i;
    if(std::string(row->Name) == "H") h = i;
  }
  ASSERT_GE(g, 0);
  ASSERT_GE(h, 0);
  // The problem lists 1 and 2 here; only the front end's 5 may remain.
  EXPECT_EQ(regionsOf(((Group *)List_ElementPtr(Problem_S.Group, g))->InitialList), std::vector<int>{5});
  EXPECT_EQ(regionsOf(((Group *)List_ElementPtr(Problem_S.Group, h))->InitialList), std::vector<int>{7});
  EXPECT_EQ(front->sentRegion("Reg/G")->label, "G");
  EXPECT_EQ(front->sentRegion("H")->value, std::set<std::string>{"7"});
  Problem_Free();
}

// The resolutions and post-operations go to the front end as the choices of a string, and
// its value is what runs.
TEST_F(OnelabExchange, FrontEndChoosesWhatRuns)
{
  ReadRun r = readProblem("Resolution { { Name R1; } { Name R2; } { Name R3; } }\n"
                          "Formulation { { Name F; Type FemEquation; } }\n"
                          "PostProcessing { { Name P; NameOfFormulation F; } }\n"
                          "PostOperation { { Name Map; NameOfPostProcessing P; Operation { } }\n"
                          "                { Name Cut; NameOfPostProcessing P; Operation { } } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  // Empties the log, so that the checks below see only what the choice functions send.
  front->sets.clear();

  // Nothing held: the first name is the value, and it is chosen; nothing is printed.
  testing::internal::CaptureStdout();
  char *name = nullptr;
  // The leading 1 asks for a choice to be made; the call with 0 further down only lists. The list
  // of names goes to the front end instead of being printed.
  Problem_ChooseResolution(1, 1, &name);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_STREQ(name, "R1");
  const onelab::string *p = front->sentString("ks/1ResolutionChoices");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->value, "R1");
  EXPECT_EQ(p->choices, (std::vector<std::string>{"R1", "R2", "R3"}));
  EXPECT_EQ(p->label, "Resolution");

  // The front end's value replaces the slot's name, unchecked.
  front->strings = {onelab::string("ks/1ResolutionChoices", "Other")};
  Problem_ChooseResolution(1, 1, &name);
  // No resolution has this name. It is passed on as it is, and finding that out is left to a later
  // step.
  EXPECT_STREQ(name, "Other");
  Free(name);
  // Emptied so that the next call can show that it leaves the slot alone.
  name = nullptr;

  // Listing only: the listing is printed and shared, nothing is chosen.
  front->sets.clear();
  testing::internal::CaptureStdout();
  Problem_ChooseResolution(0, 1, &name);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("(3) R3"), std::string::npos) << out;
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(front->sets, std::vector<std::string>{"string ks/1ResolutionChoices"});

  // A choice by number goes past the front end.
  front->sets.clear();
  // A negative number picks by position, counted from 1, so -2 means the second resolution. The
  // front end still holds "Other", which has no effect here.
  Problem_ChooseResolution(1, -2, &name);
  EXPECT_STREQ(name, "R2");
  EXPECT_TRUE(front->sets.empty());
  Free(name);

  // Post-operations: a comma-separated value, names trimmed; earlier names are replaced.
  front->strings = {onelab::string("ks/2PostOperationChoices", " Cut , Map ")};
  // One slot more than the greatest number of choices leaves room for the closing null. The slots
  // not listed are null from the start, and the old text in the first must give way.
  char *names[PROBLEM_MAX_CHOICES + 1] = {Malloc_CopyString("old"), nullptr};
  Problem_ChoosePostOperations(1, 1, names);
  // The order is that of the front end's value, with the blanks around the names removed.
  EXPECT_STREQ(names[0], "Cut");
  EXPECT_STREQ(names[1], "Map");
  // The list ends at the first null, which the loop below relies on to stop.
  EXPECT_EQ(names[2], nullptr);
  for(int i = 0; names[i]; i++) Free(names[i]);
  const onelab::string *q = front->sentString("ks/2PostOperationChoices");
  ASSERT_TRUE(q);
  // The choices follow the order in the problem, whatever order the value has.
  EXPECT_EQ(q->choices, (std::vector<std::string>{"Map", "Cut"}));
  EXPECT_EQ(q->label, "Post-processing");
  Problem_Free();
}

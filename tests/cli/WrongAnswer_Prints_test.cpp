// tests/cli/WrongAnswer_Prints_test.cpp
// Region and time tables of integrals, run whole on the fixtures of tests/data/cli/prints/:
// the unit square in two layers (x < 0.4 and x > 0.4, meshed from layers.geo).
// 1.* the layered capacitor (capacitor.pro): its energy OnGlobal with and without a support,
//     one row per layer OnRegion (the layer's own energy without a support, the support's on
//     every row with one), the RegionValue sum and the RegionTable layout, against the closed
//     form of two capacitors in series;
// 2.* a transient diffusion with a source in one layer (diffusion.pro): TimeTable of the total
//     OnGlobal and of the layers OnRegion, one line per step with its number and time, the
//     total growing as s |layer 1| t and the layers adding up to it; Table keeps its one line.
#include "SolverRun.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

static std::string fixture() { return std::string(KESTRUM_TEST_DATA) + "/cli/prints"; }

// One expected line: it starts with Lead, and the rest is exactly the numbers Numbers.
struct Line {
  std::string Lead;
  std::vector<double> Numbers;
  double Tolerance = 1e-10;  // relative
};

// The text is Lines, each ended by a line end; numbers within the line's relative tolerance
// (exact for 0).
static void expectTable(const std::string &text, const std::vector<Line> &Lines)
{
  std::vector<std::string> got = linesOf(text);
  ASSERT_EQ(got.size(), Lines.size()) << text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << text;
  for(size_t i = 0; i < Lines.size(); i++) {
    const Line &e = Lines[i];
    ASSERT_EQ(got[i].compare(0, e.Lead.size(), e.Lead), 0) << "line " << i << ": " << got[i];
    std::istringstream s(got[i].substr(e.Lead.size()));
    std::vector<double> n;
    for(double d; s >> d;) n.push_back(d);
    EXPECT_TRUE(s.eof()) << "line " << i << " holds more than numbers: " << got[i];
    ASSERT_EQ(n.size(), e.Numbers.size()) << "line " << i << ": " << got[i];
    for(size_t k = 0; k < n.size(); k++)
      EXPECT_NEAR(n[k], e.Numbers[k], e.Tolerance * fabs(e.Numbers[k])) << "line " << i << ": " << got[i];
  }
}

// The energy per unit depth of each layer: the plates 1 V apart, eps_r 2 over d1 = 0.4 and
// 5 over d2 = 0.6, the same flux density in both (in exact rational arithmetic:
// 8.646667790039063e-12 and 5.188000674023438e-12).
static const double Eps0 = 8.854187817e-12;
static const double E1 = 1. / (0.4 + 0.6 * 2. / 5.), E2 = E1 * 2. / 5.;
static const double W1 = 0.5 * Eps0 * 2. * E1 * E1 * 0.4, W2 = 0.5 * Eps0 * 5. * E2 * E2 * 0.6;
static const double W = W1 + W2;

TEST(WrongAnswerPrints, LayeredCapacitorTables)
{
  std::string dir = fixtureDir(fixture());
  SolverRun r = runIn(dir, {"capacitor", "-msh", "layers.msh", "-solve", "Static", "-pos", "Prints"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  struct Case { const char *Name, *File; std::vector<Line> Lines; };
  const Case cases[] = {
    {"1.global-support", "global.txt", {{"", {0, W}}}},
    {"1.global-no-support", "global-nosupport.txt", {{"", {0, W}}}},
    {"1.rows-no-support", "rows.txt", {{"", {0, W1}}, {"", {0, W2}}}},
    {"1.rows-support", "rows-support.txt", {{"", {0, W}}, {"", {0, W}}}},
    {"1.rows-support-layer2", "rows-layer2.txt", {{"", {0, W2}}, {"", {0, W2}}}},
    // The sum is written as Printf writes values: six significant digits.
    {"1.regionvalue", "sum.txt", {{"# W on 1 2", {}}, {"", {W1 + W2}, 1e-5}}},
    {"1.regiontable", "rtable.txt", {{"# W on 1 2", {}}, {"", {1}}, {" ", {W1}}, {"", {1}}, {" ", {W2}}}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    expectTable(readFile(dir + "/" + c.File), c.Lines);
  }
}

TEST(WrongAnswerPrints, TimeTablesOfATransient)
{
  std::string dir = fixtureDir(fixture());
  SolverRun r = runIn(dir, {"diffusion", "-msh", "layers.msh", "-solve", "Transient", "-pos", "Tables"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double dt = 0.25, s = 3., area1 = 0.4;
  const int steps = 5;  // the initial solution and four steps of dt up to 1
  // OnGlobal: step k at k dt holds s |layer 1| k dt.
  std::vector<Line> global;
  for(int k = 0; k < steps; k++) global.push_back({"", {double(k), k * dt, s * area1 * k * dt}});
  expectTable(readFile(dir + "/q-global.txt"), global);
  // OnRegion: the title, then the steps of layer 1 and those of layer 2, adding up to the
  // total; the source layer holds more than its share by area, and less than the whole.
  std::vector<std::string> rows = linesOf(readFile(dir + "/q-rows.txt"));
  ASSERT_EQ(rows.size(), 1u + 2 * steps) << readFile(dir + "/q-rows.txt");
  EXPECT_EQ(rows[0], "# Q on 1 2");
  std::vector<std::vector<double>> layer[2];
  for(int l = 0; l < 2; l++)
    for(int k = 0; k < steps; k++) {
      std::istringstream in(rows[1 + l * steps + k]);
      std::vector<double> n;
      for(double d; in >> d;) n.push_back(d);
      ASSERT_EQ(n.size(), 3u) << rows[1 + l * steps + k];
      EXPECT_EQ(n[0], k);
      EXPECT_NEAR(n[1], k * dt, 1e-12);
      layer[l].push_back(n);
    }
  for(int k = 0; k < steps; k++)
    EXPECT_NEAR(layer[0][k][2] + layer[1][k][2], s * area1 * k * dt, 1e-10 * s * area1 * k * dt) << k;
  EXPECT_GT(layer[0][1][2], area1 * s * area1 * dt);
  EXPECT_LT(layer[0][1][2], s * area1 * dt);
  // Table: one line, the last time and then every step's value.
  std::vector<double> table = {1.};
  for(int k = 0; k < steps; k++) table.push_back(s * area1 * k * dt);
  expectTable(readFile(dir + "/q-table.txt"), {{"", table}});
}

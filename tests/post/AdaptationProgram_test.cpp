// tests/post/AdaptationProgram_test.cpp
// Whole runs of tests/data/post/adapt/adapt.pro: adaptation prints of a constant error e on
// square.msh (14 triangles) and on the structured squares of the folder (18 congruent
// triangles, sizes sqrt2 / 3, r = 2; one with a point element), checked against closed forms
// with the element sizes taken from the mesh files by the test.
// 1.* H1 (target E0): factor c = sqrt(N) e / E0 on every element, sizes h sqrt2 / c in the
//     records and as node values, the predicted error E0; H2 (E0 elements): m = (E0 / N)^(1/2),
//     sizes h / m, E0 elements predicted;
// 2.* P1: orders 1 - dp / 2 with dp = log(E0^2 / (N e^2)) / log 2 above 1, between 1 and 2 and
//     below 1 (kept below 1; the integer prediction clamps to 1); Value lowers the orders to
//     the largest listed value below them, else to the first listed; a point element keeps
//     size 0 and order 1 and leaves the others' orders finite and as without it;
// 3.* the file reads back through -adapt; the bad options stop the run with their texts and
//     leave no file.
#include "SolverRun.h"
#include "Legacy/MshTextReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

static const double E = 0.01;  // err of adapt.pro

static std::string adaptDir()
{
  std::string dir = fixtureDir(std::string(KESTRUM_TEST_DATA) + "/post/adapt");
  std::string cmd = "cp '" + std::string(KESTRUM_TEST_DATA) + "/geometry/square.msh' '" + dir + "/square.msh'";
  if(system(cmd.c_str()) != 0) abort();
  return dir + "/";
}

static SolverRun runAdapt(const std::string &dir, const std::string &mesh, std::vector<std::string> extra)
{
  std::vector<std::string> args = {"adapt", "-msh", mesh, "-solve", "Real", "-pos"};
  args.insert(args.end(), extra.begin(), extra.end());
  return runIn(dir, args);
}

// The longest edge of every element of an MSH 2.2 text file (points: 0), by element number.
static std::map<int, double> longestEdges(const std::string &path)
{
  Msh_Nodes node = Msh_ReadNodes(path);
  std::map<int, double> size;
  for(const Msh_Element &e : Msh_ReadMesh(path).Elements) {
    double longest = 0.;
    for(size_t a = 0; a < e.Nodes.size(); a++)
      for(size_t b = a + 1; b < e.Nodes.size(); b++) {
        const std::array<double, 3> &p = node[e.Nodes[a]], &q = node[e.Nodes[b]];
        longest = std::max(longest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
      }
    size[e.Num] = longest;
  }
  return size;
}

struct Record {
  int Num;
  double Error, Size, Order;
};

// The records of an Adaptation file: "$Adapt /* name */", the count, the records, "$EndAdapt".
static std::vector<Record> readAdapt(const std::string &path, const char *Name = "err")
{
  std::vector<std::string> lines = linesOf(readFile(path));
  std::vector<Record> r;
  EXPECT_GE(lines.size(), 3u) << path;
  if(lines.size() < 3) return r;
  EXPECT_EQ(lines[0], std::string("$Adapt /* ") + Name + " */");
  EXPECT_EQ(lines.back(), "$EndAdapt");
  int count = atoi(lines[1].c_str());
  EXPECT_EQ(count, (int)lines.size() - 3) << path;
  for(size_t i = 2; i + 1 < lines.size(); i++) {
    Record k;
    EXPECT_EQ(sscanf(lines[i].c_str(), "%d %lf %lf %lf", &k.Num, &k.Error, &k.Size, &k.Order), 4) << lines[i];
    r.push_back(k);
  }
  return r;
}

// The numbers of the first info line holding Head, after Head.
static std::vector<double> infoNumbers(const std::string &out, const std::string &Head, int Which = 0)
{
  size_t at = 0;
  for(int k = 0; k <= Which; k++) {
    at = out.find(Head, k ? at + 1 : 0);
    if(at == std::string::npos) return {};
  }
  std::vector<double> n;
  const char *c = out.c_str() + at + Head.size();
  while(*c && *c != '\n') {
    char *end;
    double v = strtod(c, &end);
    if(end == c) c++;
    else n.push_back(v), c = end;
  }
  return n;
}

// The last value of each line of a Table print (the value of the piece's last node).
static std::vector<std::vector<double>> tableLines(const std::string &path)
{
  std::vector<std::vector<double>> lines;
  for(const std::string &l : linesOf(readFile(path))) {
    std::istringstream s(l);
    std::vector<double> n;
    for(double d; s >> d;) n.push_back(d);
    if(!n.empty()) lines.push_back(n);
  }
  return lines;
}

// --- 1. h-refinement -----------------------------------------------------------------------

TEST(AdaptProgram, H1OnTheSquare)
{
  std::string dir = adaptDir();
  SolverRun r = runAdapt(dir, "square.msh", {"H"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::map<int, double> h = longestEdges(dir + "square.msh");
  const double E0 = 0.02, N = 14, c = sqrt(N) * E / E0;
  std::vector<Record> rec = readAdapt(dir + "h1.adapt");
  ASSERT_EQ(rec.size(), 14u);
  for(const Record &k : rec) {
    SCOPED_TRACE(k.Num);
    EXPECT_EQ(k.Error, E);
    EXPECT_NEAR(k.Order, c, 1e-5 * c);
    EXPECT_NEAR(k.Size, h.at(k.Num) * sqrt(2.) / c, 1e-5 * k.Size);
  }
  // "Error E0=>predicted, Objective, Reduction Factor min->max"
  std::vector<double> info = infoNumbers(r.out, "H-Refinement 1, Error ");
  ASSERT_EQ(info.size(), 5u) << r.out;
  EXPECT_EQ(info[0], E0);
  EXPECT_NEAR(info[1], E0, 1e-3 * E0);
  EXPECT_EQ(info[3], info[4]);
  EXPECT_NEAR(info[3], c, 1e-5 * c);
  // the node values are the new sizes
  std::vector<std::vector<double>> t = tableLines(dir + "h1.txt");
  ASSERT_EQ(t.size(), 14u);
  for(const std::vector<double> &l : t) {
    SCOPED_TRACE((int)l[1]);
    ASSERT_EQ(l.size(), 2u + 9 + 3 + 3);
    for(int k = 0; k < 3; k++) EXPECT_NEAR(l[14 + k], h.at((int)l[1]) * sqrt(2.) / c, 1e-4 * l[14 + k]);
  }
}

TEST(AdaptProgram, H2OnTheSquare)
{
  std::string dir = adaptDir();
  SolverRun r = runAdapt(dir, "square.msh", {"H"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::map<int, double> h = longestEdges(dir + "square.msh");
  const double E0 = 50, N = 14, m = sqrt(E0 / N);
  std::vector<Record> rec = readAdapt(dir + "h2.adapt", "big");
  ASSERT_EQ(rec.size(), 14u);
  for(const Record &k : rec) {
    SCOPED_TRACE(k.Num);
    EXPECT_EQ(k.Error, 10.);  // big of adapt.pro
    EXPECT_EQ(k.Order, 1.);
    EXPECT_NEAR(k.Size, h.at(k.Num) / m, 1e-3 * k.Size);
  }
  // "Elements E0=>predicted, Objective, Reduction Factor min->max"
  std::vector<double> info = infoNumbers(r.out, "H-Refinement 2, Elements ");
  ASSERT_EQ(info.size(), 5u) << r.out;
  EXPECT_EQ(info[0], E0);
  EXPECT_NEAR(info[1], E0, 1e-3 * E0);
  EXPECT_EQ(info[3], info[4]);
  EXPECT_NEAR(info[3], m, 1e-3 * m);
  std::vector<std::vector<double>> t = tableLines(dir + "h2.txt");
  ASSERT_EQ(t.size(), 14u);
  for(const std::vector<double> &l : t)
    for(int k = 0; k < 3; k++) EXPECT_NEAR(l[14 + k], h.at((int)l[1]) / m, 1e-3 * l[14 + k]);
}

// --- 2. p-refinement -----------------------------------------------------------------------

// The order of every element of the congruent square (N = 18, r = 2) for target E0.
static double congruentOrder(double E0, int N = 18) { return 1 - log(E0 * E0 / (N * E * E)) / log(2.) / 2; }

static int clampedOrder(double p) { return (int)std::max(1., std::min(999., floor(p + 0.99))); }

TEST(AdaptProgram, P1OnCongruentTriangles)
{
  std::string dir = adaptDir();
  SolverRun r = runAdapt(dir, "structured.msh", {"P"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  struct Case {
    const char *File;
    double E0;
  };
  const Case cases[] = {{"p-up.adapt", 0.02}, {"p-mid.adapt", 0.03}, {"p-down.adapt", 0.17}};
  std::map<int, double> h = longestEdges(dir + "structured.msh");
  for(int i = 0; i < 3; i++) {
    const Case &k = cases[i];
    SCOPED_TRACE(k.File);
    double order = congruentOrder(k.E0);
    std::vector<Record> rec = readAdapt(dir + k.File);
    ASSERT_EQ(rec.size(), 18u);
    for(const Record &q : rec) {
      EXPECT_NEAR(q.Size, sqrt(2.) / 3, 1e-5);
      EXPECT_NEAR(q.Size, h.at(q.Num), 1e-5);
      EXPECT_NEAR(q.Order, order, 1e-4 * std::max(1., fabs(order)));
    }
    // "Error E0=real=>integer, Objective F": each element's error times r^(p - k)
    std::vector<double> info = infoNumbers(r.out, "P-Refinement, Error ", i == 0 ? 0 : i + 1);
    ASSERT_EQ(info.size(), 4u) << r.out;
    EXPECT_EQ(info[0], k.E0);
    EXPECT_NEAR(info[1], k.E0, 1e-3 * k.E0);
    EXPECT_NEAR(info[2], sqrt(18.) * E * pow(2., 1 - clampedOrder(order)), 1e-5 * info[2]);
  }
  EXPECT_LT(congruentOrder(0.17), 0.);  // the case below 1 is one
  // the node values are the new orders
  std::vector<std::vector<double>> t = tableLines(dir + "p-up.txt");
  ASSERT_EQ(t.size(), 18u);
  for(const std::vector<double> &l : t)
    for(int k = 0; k < 3; k++) EXPECT_NEAR(l[14 + k], congruentOrder(0.02), 1e-4);
}

TEST(AdaptProgram, ValuesLowerTheOrders)
{
  std::string dir = adaptDir();
  SolverRun r = runAdapt(dir, "structured.msh", {"Values"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_GT(congruentOrder(0.02), 2.);                                     // 2.08: to 2
  ASSERT_TRUE(congruentOrder(0.03) > 1. && congruentOrder(0.03) < 2.);     // 1.5: to 1
  struct Case {
    const char *File;
    double Order;
  };
  const Case cases[] = {
      {"v-up.adapt", 2.}, {"v-mid.adapt", 1.}, {"v-down.adapt", 1.},  // Value {1, 2}
      {"w-mid.adapt", 1.}, {"w-down.adapt", 2.},                       // Value {2, 1}: none below, the first
  };
  for(const Case &k : cases) {
    SCOPED_TRACE(k.File);
    std::vector<Record> rec = readAdapt(dir + k.File);
    ASSERT_EQ(rec.size(), 18u);
    for(const Record &q : rec) EXPECT_EQ(q.Order, k.Order);
  }
  for(const std::vector<double> &l : tableLines(dir + "v-up.txt"))
    for(int k = 0; k < 3; k++) EXPECT_EQ(l[14 + k], 2.);
}

TEST(AdaptProgram, PointElementStaysOutOfTheSums)
{
  std::string dir = adaptDir();
  SolverRun r = runAdapt(dir, "point.msh", {"Point"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Record> rec = readAdapt(dir + "point.adapt");
  ASSERT_EQ(rec.size(), 19u);
  int points = 0;
  for(const Record &q : rec) {
    SCOPED_TRACE(q.Num);
    EXPECT_TRUE(std::isfinite(q.Order));
    if(q.Size == 0.) {
      points++;
      EXPECT_EQ(q.Order, 1.);
    }
    else {  // as if the point were not there: N = 18
      EXPECT_NEAR(q.Order, congruentOrder(0.02), 1e-4);
    }
  }
  EXPECT_EQ(points, 1);
  std::vector<double> info = infoNumbers(r.out, "P-Refinement, Error ");
  ASSERT_EQ(info.size(), 4u) << r.out;
  EXPECT_NEAR(info[1], 0.02, 1e-3 * 0.02);
}

// --- 3. reading back, bad input ------------------------------------------------------------

TEST(AdaptProgram, ReadsBackThroughAdapt)
{
  std::string dir = adaptDir();
  SolverRun r = runAdapt(dir, "square.msh", {"H"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Record> rec = readAdapt(dir + "h1.adapt");
  ASSERT_EQ(rec.size(), 14u);
  double largest = 0.;
  for(const Record &q : rec) largest = std::max(largest, q.Order);
  r = runIn(dir, {"adapt", "-msh", "square.msh", "-adapt", "h1.adapt", "-pos", "P"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  char expected[64];
  snprintf(expected, sizeof expected, "Maximum interpolation order = %g", largest);
  EXPECT_NE(r.out.find("Loading Adaptation data 'h1.adapt'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

TEST(AdaptProgram, BadOptionsStopTheRun)
{
  std::string dir = adaptDir();
  ASSERT_EQ(runAdapt(dir, "square.msh", {"H"}).status, 0);
  struct Case {
    const char *PostOperation, *Text;
  };
  const Case cases[] = {
      {"NoDimension", "You have to specify a Dimension for the adaptation (2 or 3)"},
      {"NoTarget", "You have to specify a Target for the adaptation (e.g. 0.01)"},
      {"TwoSteps", "Adaption not ready with more than one time step"},
  };
  for(const Case &k : cases) {
    SCOPED_TRACE(k.PostOperation);
    SolverRun r = runIn(dir, {"adapt", "-msh", "square.msh", "-pos", k.PostOperation});
    expectFailure(r, std::string("Error   : ") + k.Text);
    EXPECT_FALSE(std::ifstream(dir + "bad.adapt").good()) << "no file is left";
  }
  // A negative target is refused by the parser.
  std::string pro = readFile(dir + "adapt.pro");
  std::string from = "Adapt H1, Dimension 2, Format Adaptation";
  std::string to = "Adapt H1, Dimension 2, Target -1, Format Adaptation";
  size_t at = pro.find(from);
  ASSERT_NE(at, std::string::npos);
  pro.replace(at, from.size(), to);
  int line = (int)std::count(pro.begin(), pro.begin() + at, '\n') + 1;
  std::ofstream(dir + "negative.pro") << pro;
  SolverRun r = runIn(dir, {"negative", "-msh", "square.msh", "-solve", "Real"});
  expectFailure(r, "'negative.pro', line " + std::to_string(line) + " : Bad Target value");
}

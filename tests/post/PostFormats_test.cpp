// tests/post/PostFormats_test.cpp
// The post-operations of tests/data/post/formats/formats.pro on the unit square of
// tests/data/geometry/square.msh, with a system of stored solutions (times only: the printed
// fields are exact functions of the coordinates and the time). Node coordinates are read from
// the mesh file by the test itself; views are read back by gmsh, Gnuplot files by gnuplot.
// 1.* coordinate and value changes: moved points over three steps (streamed and stored), the
//     mesher's probe at a moved point, two components of a vector swapped;
// 2.* NodeTable: count line, nodes once in ascending order, the exact field at each node for
//     two steps, and the same values as Table and SimpleTable of the same print;
// 3.* Gnuplot: gnuplot's own count of node lines, minimum and maximum; points; the first line
//     of a new file only;
// 4.* HarmonicToTime 8 of a 50 Hz value: the parsed view (8 steps, the time repeated), the
//     time table, Gnuplot, Table, the value tables of a global quantity; a real value;
// 5.* format strings: one warning per item, the same bytes as without them;
// 6.* values that are not finite: written as they are, one warning per output file.
#include "PostRunSupport.h"
#include "PostTestSupport.h"
#include "Legacy/MshTextReader.h"
#include "GmshCheck.h"
#include "TestMain.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemStructure.h"
#include "post/PostOperation.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

static int countOf(const std::string &text, const std::string &what)
{
  int n = 0;
  for(size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The nodes of an MSH 2.2 text file: number -> (x, y).
static std::map<int, std::pair<double, double>> meshNodes(const std::string &path)
{
  std::map<int, std::pair<double, double>> nodes;
  for(const auto &n : Msh_ReadNodes(path)) nodes[n.first] = {n.second[0], n.second[1]};
  return nodes;
}

// The problem, the mesh and a system with the given solution times (NbrHar 2: at 50 Hz), in
// a fresh directory that is also the problem directory.
struct FormatRun : PostRunState {
  explicit FormatRun(std::vector<double> times, int NbrHar = 1)
    : PostRunState("post/formats/formats.pro", Test_DataPath("geometry/square.msh"), times, NbrHar, "formats",
                   PostRun_CaptureOutput)
  {
  }
};

static const std::string squareMesh() { return Test_DataPath("geometry/square.msh"); }

// --- 1. coordinate and value changes ----------------------------------------------------------

// A TimeTable line: step, time, the three nodes' x y z, the three values.
struct TimeLine {
  int step;
  double time, x[3], y[3], z[3], value[3];
};

static std::vector<TimeLine> timeLines(const std::string &text)
{
  std::vector<TimeLine> lines;
  for(const std::vector<double> &n : numbersByLine(text)) {
    EXPECT_EQ(n.size(), 14u);
    if(n.size() != 14u) continue;
    TimeLine l;
    l.step = (int)n[0], l.time = n[1];
    for(int j = 0; j < 3; j++) l.x[j] = n[2 + 3 * j], l.y[j] = n[3 + 3 * j], l.z[j] = n[4 + 3 * j];
    for(int j = 0; j < 3; j++) l.value[j] = n[11 + j];
    lines.push_back(l);
  }
  return lines;
}

TEST(Formats, CoordinateChangesOverSteps)
{
  GMSH_REQUIRED();
  const std::vector<double> times = {0.5, 1., 2.};
  FormatRun r(times);
  ASSERT_EQ(r.run("Changes"), 0);
  std::vector<TimeLine> plain = timeLines(r.text("plain.txt"));
  ASSERT_EQ(plain.size(), 14u * 3u);
  // Streamed (a piece written at each step) and stored (Sort): the points are moved once, from
  // their own place, on every line; the values are those of the original points.
  for(const char *file : {"moved.txt", "moved-stored.txt"}) {
    SCOPED_TRACE(file);
    std::vector<TimeLine> moved = timeLines(r.text(file));
    ASSERT_EQ(moved.size(), plain.size());
    for(size_t k = 0; k < moved.size(); k++) {
      const TimeLine &m = moved[k];
      EXPECT_EQ(m.time, times[m.step]);
      for(int j = 0; j < 3; j++) {
        EXPECT_GE(m.x[j], 0.);
        EXPECT_LE(m.x[j], 2.);  // moved twice or more it would leave [0, 2]
        EXPECT_NEAR(m.value[j], m.time * (m.x[j] / 2 + 2 * m.y[j]), 1e-12);
      }
    }
  }
  // Streamed, the lines are those of the print without the change, x doubled (to the 16
  // digits written).
  std::vector<TimeLine> moved = timeLines(r.text("moved.txt"));
  for(size_t k = 0; k < moved.size() && k < plain.size(); k++)
    for(int j = 0; j < 3; j++) {
      EXPECT_NEAR(moved[k].x[j], 2 * plain[k].x[j], 1e-15);
      EXPECT_EQ(moved[k].y[j], plain[k].y[j]);
      EXPECT_EQ(moved[k].z[j], plain[k].z[j]);
      EXPECT_EQ(moved[k].value[j], plain[k].value[j]);
    }
  // At every step the mesher finds at the moved point (0.6, 0.6) the value of the original
  // point (0.3, 0.6).
  std::vector<GmshProbe> probes = {{0, 0.6, 0.6, 0., {}}};
  GmshReport g = Gmsh_Check(r.dir + "moved.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 3);
  EXPECT_NEAR(g.View[0].Min, 0., 1e-12);
  EXPECT_NEAR(g.View[0].Max, 3., 1e-12);
  ASSERT_EQ(probes[0].Values.size(), 3u) << g.Output;
  for(const std::vector<double> &v : probes[0].Values) EXPECT_NEAR(v[0], 0.3 + 2 * 0.6, 1e-9);
}

TEST(Formats, ValueChangeSwapsComponents)
{
  FormatRun r({0.});
  ASSERT_EQ(r.run("Changes"), 0);
  std::vector<std::vector<double>> plain = numbersByLine(r.text("vector.txt"));
  std::vector<std::vector<double>> swapped = numbersByLine(r.text("swapped.txt"));
  ASSERT_EQ(plain.size(), 14u);
  ASSERT_EQ(swapped.size(), plain.size());
  // type, number, 3 x (x y z), 3 extra columns, 3 x (vx vy vz)
  for(size_t k = 0; k < plain.size(); k++) {
    ASSERT_EQ(swapped[k].size(), 23u);
    for(int j = 0; j < 3; j++) {
      double x = swapped[k][2 + 3 * j], y = swapped[k][3 + 3 * j];
      const double *v = &swapped[k][14 + 3 * j], *p = &plain[k][14 + 3 * j];
      EXPECT_EQ(v[0], p[1]);
      EXPECT_EQ(v[1], p[0]);
      EXPECT_EQ(v[2], p[2]);
      EXPECT_NEAR(v[0], 2 * y, 1e-15);
      EXPECT_NEAR(v[1], x, 1e-15);
      EXPECT_EQ(v[2], 3.);
    }
  }
}

// --- 2. NodeTable -----------------------------------------------------------------------------

TEST(Formats, NodeTableOfTwoSteps)
{
  const std::vector<double> times = {0.5, 2.};
  FormatRun r(times);
  ASSERT_EQ(r.run("Nodes"), 0);
  std::map<int, std::pair<double, double>> nodes = meshNodes(squareMesh());
  ASSERT_EQ(nodes.size(), 12u);
  std::vector<std::vector<double>> lines = numbersByLine(r.text("nodes.txt"));
  ASSERT_EQ(lines.size(), nodes.size() + 1);
  ASSERT_EQ(lines[0].size(), 1u);
  EXPECT_EQ(lines[0][0], 12.);
  std::map<int, std::vector<double>> table;
  int previous = 0;
  for(size_t k = 1; k < lines.size(); k++) {
    ASSERT_EQ(lines[k].size(), 3u);
    int num = (int)lines[k][0];
    EXPECT_GT(num, previous);  // each node once, ascending
    previous = num;
    ASSERT_TRUE(nodes.count(num)) << num;
    double x = nodes[num].first, y = nodes[num].second;
    for(int t = 0; t < 2; t++) EXPECT_NEAR(lines[k][1 + t], times[t] * (x + 2 * y), 1e-12) << num;
    table[num] = {lines[k][1], lines[k][2]};
  }
  // Table and SimpleTable of the same print: every node of every element, both steps.
  std::map<std::pair<double, double>, int> byPlace;
  for(const auto &n : nodes) byPlace[n.second] = n.first;
  struct Layout { const char *file; int coordinates, values; };
  for(Layout l : {Layout{"table.txt", 2, 14}, Layout{"simple.txt", 0, 9}}) {
    SCOPED_TRACE(l.file);
    std::vector<std::vector<double>> rows = numbersByLine(r.text(l.file));
    ASSERT_EQ(rows.size(), 14u);
    for(const std::vector<double> &row : rows) {
      ASSERT_EQ(row.size(), (size_t)l.values + 6);
      for(int j = 0; j < 3; j++) {
        std::pair<double, double> at = {row[l.coordinates + 3 * j], row[l.coordinates + 3 * j + 1]};
        ASSERT_TRUE(byPlace.count(at));
        const std::vector<double> &v = table[byPlace[at]];
        EXPECT_EQ(row[l.values + j], v[0]);
        EXPECT_EQ(row[l.values + 3 + j], v[1]);
      }
    }
  }
}

// --- 3. Gnuplot -------------------------------------------------------------------------------

struct GnuplotStats {
  int Status = -1;
  int Records = -1, Blank = -1;
  double Min = NAN, Max = NAN;
  std::string Output;
};

// gnuplot's own reading of one data set (index) and one column of a file: its "stats".
static GnuplotStats gnuplotStats(const std::string &dir, const std::string &file, int index, int column)
{
  GnuplotStats s;
  std::string script = dir + "stats.gp", result = dir + "stats.txt", log = dir + "stats.log";
  std::ofstream(script) << "stats '" << dir + file << "' index " << index << " using " << column
                        << " nooutput\nset print '" << result
                        << "'\nprint STATS_records, STATS_blank, STATS_min, STATS_max\n";
  std::string cmd = "gnuplot '" + script + "' > '" + log + "' 2>&1";
  int status = system(cmd.c_str());
  s.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  s.Output = readText(log);
  std::ifstream in(result);
  in >> s.Records >> s.Blank >> s.Min >> s.Max;
  return s;
}

static bool gnuplotAvailable() { return system("command -v gnuplot > /dev/null 2>&1") == 0; }

TEST(Formats, GnuplotReadByGnuplot)
{
  // gnuplot is the independent reader of this format: without it the test fails.
  ASSERT_TRUE(gnuplotAvailable()) << "the gnuplot program (package gnuplot-nox) is required";
  FormatRun r({0.});
  ASSERT_EQ(r.run("Gnuplot"), 0);
  // 14 triangles: 3 node lines and node 0 again, then an empty line, each.
  GnuplotStats s = gnuplotStats(r.dir, "f.gp", 0, 9);
  ASSERT_EQ(s.Status, 0) << s.Output;
  EXPECT_EQ(s.Records, 14 * 4);
  EXPECT_EQ(s.Blank, 14);
  EXPECT_NEAR(s.Min, 0., 1e-12);
  EXPECT_NEAR(s.Max, 3., 1e-12);
  // The vector print appended after the two empty lines of File >>: its y column is 2y.
  s = gnuplotStats(r.dir, "f.gp", 1, 10);
  ASSERT_EQ(s.Status, 0) << s.Output;
  EXPECT_EQ(s.Records, 14 * 4);
  EXPECT_NEAR(s.Min, 0., 1e-12);
  EXPECT_NEAR(s.Max, 2., 1e-12);
  // One point per element: one line each, no empty line; the field at the centroids.
  s = gnuplotStats(r.dir, "points.gp", 0, 9);
  ASSERT_EQ(s.Status, 0) << s.Output;
  EXPECT_EQ(s.Records, 14);
  EXPECT_EQ(s.Blank, 0);
  std::string text = r.text("f.gp");
  EXPECT_NE(text.find("# PostData 'f'\n# Type Num  X Y Z  N1 N2 N3  Values  <Values>...\n"), std::string::npos);
  for(const std::vector<double> &n : numbersByLine(text)) {
    if(n.empty()) continue;
    ASSERT_GE(n.size(), 9u);
    EXPECT_EQ(n[0], 2.);   // the mesher's triangle
    EXPECT_EQ(n[5], 0.);   // no extra columns: zeros
    if(n.size() == 9u) {
      EXPECT_NEAR(n[8], n[2] + 2 * n[3] + 3 * n[4], 1e-12);
    }
  }
}

TEST(Formats, GnuplotFirstLineOfANewFile)
{
  FormatRun r({0.});
  ASSERT_EQ(r.run("Gnuplot"), 0);
  std::string text = r.text("f.gp");
  EXPECT_EQ(text.compare(0, 23, "# Kestrum 2.2.2, ascii\n"), 0) << text.substr(0, 80);
  EXPECT_EQ(countOf(text, "# Kestrum 2.2.2"), 1);  // not again for the appended print
}

// --- 4. HarmonicToTime ------------------------------------------------------------------------

// Sample i of one period at 50 Hz, both ends included.
static double sampleTime(int i) { return i / (7. * 50.); }
// Re((x + j 2y) e^{j w t}).
static double timeValue(double x, double y, int i)
{
  double wt = 2 * M_PI * 50 * sampleTime(i);
  return x * cos(wt) - 2 * y * sin(wt);
}

TEST(Formats, HarmonicToTimeOfAComplexValue)
{
  GMSH_REQUIRED();
  FormatRun r({0.}, 2);
  ASSERT_EQ(r.run("Samples"), 0);
  // The parsed view: 8 steps, the step's time 8 times.
  std::string view = r.text("c.pos");
  EXPECT_NE(view.find("\nTIME{0,0,0,0,0,0,0,0};\n};\n"), std::string::npos);
  std::vector<GmshProbe> probes = {{0, 0.3, 0.6, 0., {}}};
  GmshReport g = Gmsh_Check(r.dir + "c.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 8);
  ASSERT_EQ(probes[0].Values.size(), 8u) << g.Output;
  for(int i = 0; i < 8; i++) EXPECT_NEAR(probes[0].Values[i][0], timeValue(0.3, 0.6, i), 1e-9) << i;

  // The time table: per element, a line per sample (step, time, nodes, values), then an empty
  // line.
  std::vector<std::vector<double>> lines = numbersByLine(r.text("c.txt"));
  ASSERT_EQ(lines.size(), 14u * 9u);
  for(size_t k = 0; k < lines.size(); k++) {
    const std::vector<double> &n = lines[k];
    int i = (int)(k % 9);
    if(i == 8) {
      EXPECT_TRUE(n.empty());
      continue;
    }
    ASSERT_EQ(n.size(), 14u);
    EXPECT_EQ(n[0], 0.);
    EXPECT_NEAR(n[1], sampleTime(i), 1e-15);
    for(int j = 0; j < 3; j++) EXPECT_NEAR(n[11 + j], timeValue(n[2 + 3 * j], n[3 + 3 * j], i), 1e-12);
  }
  // Gnuplot: on each node line the 8 samples.
  for(const std::vector<double> &n : numbersByLine(r.text("c.gp"))) {
    if(n.empty()) continue;
    ASSERT_EQ(n.size(), 16u);
    for(int i = 0; i < 8; i++) EXPECT_NEAR(n[8 + i], timeValue(n[2], n[3], i), 1e-12);
  }
  // Table: the samples of the three nodes, sample after sample.
  lines = numbersByLine(r.text("ctable.txt"));
  ASSERT_EQ(lines.size(), 14u);
  for(const std::vector<double> &n : lines) {
    ASSERT_EQ(n.size(), 14u + 24u);
    for(int i = 0; i < 8; i++)
      for(int j = 0; j < 3; j++) EXPECT_NEAR(n[14 + 3 * i + j], timeValue(n[2 + 3 * j], n[3 + 3 * j], i), 1e-12);
  }
  // The integral of x + j 2y over the unit square is 0.5 + j: its samples, in both value tables.
  lines = numbersByLine(r.text("C.txt"));
  ASSERT_EQ(lines.size(), 8u);
  for(int i = 0; i < 8; i++) {
    ASSERT_EQ(lines[i].size(), 2u);
    EXPECT_NEAR(lines[i][0], sampleTime(i), 1e-15);
    EXPECT_NEAR(lines[i][1], timeValue(0.5, 0.5, i), 1e-12);
  }
  lines = numbersByLine(r.text("Ctime.txt"));
  ASSERT_EQ(lines.size(), 8u);
  for(int i = 0; i < 8; i++) {
    ASSERT_EQ(lines[i].size(), 3u);
    EXPECT_EQ(lines[i][0], 0.);
    EXPECT_NEAR(lines[i][1], sampleTime(i), 1e-15);
    EXPECT_NEAR(lines[i][2], timeValue(0.5, 0.5, i), 1e-12);
  }
}

TEST(Formats, HarmonicToTimeOfARealValue)
{
  FormatRun r({0.});
  std::string out;
  ASSERT_EQ(r.run("RealSamples", &out), 0);
  EXPECT_EQ(countOf(out, "HarmonicToTime 8 of a real value: written as it is"), 1) << out;
  ASSERT_EQ(r.run("Strings"), 0);
  EXPECT_EQ(r.text("real.txt"), r.text("plain.txt"));
}

// --- 5. format strings ------------------------------------------------------------------------

TEST(Formats, FormatStringsAreIgnoredWithAWarning)
{
  FormatRun r({0.});
  std::string out;
  ASSERT_EQ(r.run("Strings", &out), 0);
  // Two items carry strings (the first three of them): one warning each.
  EXPECT_EQ(countOf(out, "Format strings are not supported (ignored)"), 2) << out;
  EXPECT_FALSE(r.text("plain.txt").empty());
  EXPECT_EQ(r.text("strings.txt"), r.text("plain.txt"));
  EXPECT_FALSE(r.text("plain.pos").empty());
  EXPECT_EQ(r.text("strings.pos"), r.text("plain.pos"));
}

// --- 6. values that are not finite ------------------------------------------------------------

TEST(Formats, NonFiniteValuesWarnOncePerFile)
{
  FormatRun r({0.});
  std::string out;
  ASSERT_EQ(r.run("Logarithm", &out), 0);
  EXPECT_EQ(countOf(out, "Non-finite value written to '" + r.dir + "log.pos'"), 1) << out;
  EXPECT_EQ(countOf(out, "Non-finite value written to '" + r.dir + "log.txt'"), 1) << out;
  EXPECT_EQ(countOf(out, "Non-finite value written to"), 2) << out;
  // Written as they are: log 0 at the nodes on x = 0, and the mesher refuses the view.
  std::map<int, std::pair<double, double>> nodes = meshNodes(squareMesh());
  int onAxis = 0;
  std::istringstream table(r.text("log.txt"));
  for(std::string line; std::getline(table, line);) {
    std::istringstream s(line);
    std::vector<std::string> words;
    for(std::string w; s >> w;) words.push_back(w);
    ASSERT_EQ(words.size(), 17u) << line;
    for(int j = 0; j < 3; j++) {
      double x = std::stod(words[2 + 3 * j]);
      if(x == 0.) {
        EXPECT_EQ(words[14 + j], "-inf");
        onAxis++;
      }
      else
        EXPECT_NEAR(std::stod(words[14 + j]), log(x), 1e-12);
    }
  }
  EXPECT_GT(onAxis, 0);
  if(Gmsh_Available()) {
    EXPECT_NE(Gmsh_Check(r.dir + "log.pos").Status, 0);
  }
}

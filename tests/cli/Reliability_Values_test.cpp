// tests/cli/Reliability_Values_test.cpp
// Values that are not finite and names and texts of any length, run whole on the fixtures of
// tests/data/cli/values/: the unit square (square.geo) with v = x between its edges x = 0 and
// x = 1 (electrostatics.pro, its coefficient given by good.pro, infinite.pro, undefined.pro).
// 1.* a post quantity that divides by zero: one warning per print naming the quantity and the
//     first element (or region) where it happens, with the count of such values taken from
//     the mesh, status 0; a finite print of the same run says nothing;
// 2.* a coefficient 1/0 or 0/0: the failed factorisation said in words, status 1, the earlier
//     solution and view byte-identical;
// 3.* output names: 1500 characters through nested folders written to exactly that file; a
//     component over NAME_MAX and a path over PATH_MAX refused with the whole name, the
//     earlier solution and view byte-identical;
// 4.* texts: a Printf of 5000 characters and an error naming a 1500-character name, whole.
#include "SolverRun.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

static std::string fixture() { return std::string(KESTRUM_TEST_DATA) + "/cli/values"; }

static void writeText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

static int countOf(const std::string &text, const std::string &piece)
{
  int n = 0;
  for(size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
  return n;
}

// From the mesh file alone: the first triangle of region 1 (in file order) with a node on
// x = 0, and the number of (triangle, node on x = 0) pairs: where 1/v is infinite.
struct OnEdge {
  int FirstElement = -1, Pairs = 0;
};

static OnEdge trianglesOnEdge(const std::string &msh)
{
  std::istringstream in(readFile(msh));
  std::map<int, double> x;
  OnEdge r;
  for(std::string line; std::getline(in, line);) {
    if(line == "$Nodes") {
      int n;
      in >> n;
      for(int i = 0; i < n; i++) {
        int id;
        double c[3];
        in >> id >> c[0] >> c[1] >> c[2];
        x[id] = c[0];
      }
    }
    else if(line == "$Elements") {
      int n;
      in >> n;
      for(int i = 0; i < n; i++) {
        int id, type, ntags;
        in >> id >> type >> ntags;
        std::vector<int> tags(ntags);
        for(int &t : tags) in >> t;
        int nodes = type == 1 ? 2 : type == 2 ? 3 : type == 15 ? 1 : -1;
        EXPECT_GT(nodes, 0) << "element type " << type;
        if(nodes < 0) return r;
        int onEdge = 0;
        for(int k = 0; k < nodes; k++) {
          int node;
          in >> node;
          if(type == 2 && tags[0] == 1 && fabs(x[node]) < 1e-12) onEdge++;
        }
        if(onEdge && r.FirstElement < 0) r.FirstElement = id;
        r.Pairs += onEdge;
      }
    }
  }
  return r;
}

TEST(ReliabilityValues, NonFinitePostValuesAreWarnedOncePerPrint)
{
  std::string dir = fixtureDir(fixture());
  SolverRun r = runIn(dir, {"good", "-msh", "square.msh", "-solve", "Static", "-pos", "Inverse"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  OnEdge e = trianglesOnEdge(dir + "/square.msh");
  ASSERT_GT(e.Pairs, 1);
  struct Case { const char *Name; std::string Warning; int Times; };
  const Case cases[] = {
    // The view and the table of 1/v: the same values, so the same first element and count.
    {"1.elements", "Warning : Non-finite value of 'inverse' on element " + std::to_string(e.FirstElement) +
                     " (" + std::to_string(e.Pairs) + " values in this print)\n", 2},
    {"1.region", "Warning : Non-finite value of 'over' on region 1 (1 value in this print)\n", 1},
    {"1.global", "Warning : Non-finite value of 'over' (1 value in this print)\n", 1},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(countOf(r.out, c.Warning), c.Times) << r.out;
  }
  // Each file that received such a value is named once, the file a viewer would refuse.
  for(const char *file : {"inverse.pos", "inverse.txt", "over-region.txt", "over-global.txt"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(countOf(r.out, std::string("Warning : Non-finite value written to '") + file + "'\n"), 1)
      << r.out;
  }
  // Nothing more: the finite print of v is not warned.
  EXPECT_EQ(countOf(r.out, "Non-finite value of"), 4) << r.out;
  EXPECT_EQ(countOf(r.out, "Non-finite value written to"), 4) << r.out;
  EXPECT_NE(readFile(dir + "/finite.pos").find("View \"v\""), std::string::npos);
}

TEST(ReliabilityValues, CoefficientsThatDivideByZeroFailTheSolveInWords)
{
  std::string dir = fixtureDir(fixture());
  SolverRun r = runIn(dir, {"good", "-msh", "square.msh", "-name", "run", "-solve", "Static", "-pos", "Map"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string res = readFile(dir + "/run.res"), view = readFile(dir + "/v.pos");
  ASSERT_FALSE(res.empty());
  ASSERT_FALSE(view.empty());
  for(const char *problem : {"infinite", "undefined"}) {
    SCOPED_TRACE(std::string("2.") + problem);
    r = runIn(dir, {problem, "-msh", "square.msh", "-name", "run", "-solve", "Static", "-pos", "Map"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.err, "Error   : Linear solver failed (zero or non-finite pivot: check the coefficients "
                     "of system 'Sys')\n");
    EXPECT_TRUE(readFile(dir + "/run.res") == res) << "the earlier solution changed";
    EXPECT_TRUE(readFile(dir + "/v.pos") == view) << "the earlier view changed";
  }
}

// Every regular file under Dir, with its path.
static std::vector<std::string> filesUnder(const std::string &dir)
{
  std::vector<std::string> files;
  for(const auto &f : std::filesystem::recursive_directory_iterator(dir))
    if(f.is_regular_file()) files.push_back(f.path().string());
  return files;
}

// A problem that prints v to the output name Name, spelled as the expression Expression.
static std::string printTo(const std::string &prelude, const std::string &expression)
{
  return "Include \"good.pro\";\n" + prelude +
         "PostOperation { { Name Long; NameOfPostProcessing Fields;\n"
         "  Operation { Print[ v, OnElementsOf Domain, File " + expression + " ]; } } }\n";
}

TEST(ReliabilityValues, OutputNamesOfAnyLength)
{
  // Folders of 100 characters: no component reaches NAME_MAX, the path passes 1023.
  std::string folders;
  for(int k = 0; k < 13; k++) folders += "f" + std::to_string(k) + std::string(97, 'a' + k) + "/";
  std::string nested = folders + std::string(1500 - folders.size() - 4, 'v') + ".pos";
  ASSERT_EQ(nested.size(), 1500u);
  // Over PATH_MAX: three times a string constant of 20 such folders (a literal holds 2047).
  std::string twenty;
  for(int k = 0; k < 20; k++) twenty += std::string(99, 'p') + "/";
  std::string overPath = twenty + twenty + twenty + "v.pos";
  ASSERT_GT(overPath.size(), (size_t)PATH_MAX);
  std::string overName = std::string(NAME_MAX + 45, 'n') + ".pos";

  // Refused: the path at the open, the last component when the written file is put in place.
  struct Case { const char *Name; std::string Prelude, Expression, Path; const char *Refusal; };
  const Case cases[] = {
    {"3.nested-1500", "", "\"" + nested + "\"", nested, nullptr},
    {"3.component-over-NAME_MAX", "", "\"" + overName + "\"", overName, "Unable to write file"},
    {"3.path-over-PATH_MAX", "t = \"" + twenty + "\";\n", "StrCat[StrCat[t, t], StrCat[t, \"v.pos\"]]",
     overPath, "Unable to open file"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = fixtureDir(fixture());
    SolverRun r = runIn(dir, {"good", "-msh", "square.msh", "-solve", "Static", "-pos", "Map"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string res = readFile(dir + "/good.res"), view = readFile(dir + "/v.pos");
    std::filesystem::create_directories(dir + "/" + folders);
    writeText(dir + "/long.pro", printTo(c.Prelude, c.Expression));
    r = runIn(dir, {"long", "-msh", "square.msh", "-name", "good", "-pos", "Long"});
    if(!c.Refusal) {
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_EQ(r.err, "");
      // Exactly that file, holding what the short name holds.
      std::vector<std::string> files = filesUnder(dir + "/" + folders.substr(0, 100));
      ASSERT_EQ(files.size(), 1u);
      EXPECT_EQ(files[0], dir + "/" + c.Path);
      EXPECT_TRUE(readFile(files[0]) == view) << "not the view of v";
    }
    else {
      EXPECT_EQ(r.status, 1) << r.out;
      // The name whole in the message (the system's refusal may follow it).
      std::string message = std::string("Error   : ") + c.Refusal + " '" + c.Path + "'";
      EXPECT_EQ(r.err.compare(0, message.size(), message), 0) << r.err;
      EXPECT_TRUE(filesUnder(dir + "/" + folders.substr(0, 100)).empty());
    }
    EXPECT_TRUE(readFile(dir + "/good.res") == res) << "the earlier solution changed";
    EXPECT_TRUE(readFile(dir + "/v.pos") == view) << "the earlier view changed";
  }
}

TEST(ReliabilityValues, LongTextsArePrintedWhole)
{
  std::string dir = workDir();
  // 2000 letters, then three numbers padded to 1000 digits each: 5000 characters.
  std::string letters;
  for(int i = 0; i < 2000; i++) letters += char('a' + i % 26);
  writeText(dir + "/printf.pro", "Printf(\"" + letters + "%01000.0f%01000.0f%01000.0f\", {1, 2, 3});\n");
  std::string expected = letters;
  for(char d : {'1', '2', '3'}) expected += std::string(999, '0') + d;
  ASSERT_EQ(expected.size(), 5000u);
  RunSetup s;
  s.args = {"printf"};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = linesOf(r.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << "4.printf-5000: not whole";

  // An error naming a name of 1500 characters.
  std::string name(1500, 'U');
  writeText(dir + "/unknown.pro", "Printf " + name + ";\n");
  s.args = {"unknown"};
  r = runSolver(dir, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error   : 'unknown.pro', line 1 : Unknown Constant: " + name + "\n") << "4.error-1500";
}

// tests/post/UnvProgram_test.cpp
// Whole runs of tests/data/post/unv/unv.pro on two triangles (two.msh, written by hand: nodes
// 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1); triangles 7 = 1 2 3 and 8 = 1 3 4), whose printed fields
// are known at every node: field = x + 2y, xyz = (x, y, 0), cz = CompZ[(1, 2, 3)] = 3. The
// universal files are read by the independent reader tests/post/unv_reader.py.
// 1.* text: the file equals the golden file written from the layout; every field read back;
// 2.* binary: one file of three datasets (File, File >>, File >>) and of two (File, File >),
//     the datasets end to end, lengths, offsets and patched codes, float32 values;
// 3.* a 100-character name (64 spelled in the binary record, the whole in the text line) and
//     a scalar with stale components (exact zeros), in both forms;
// 4.* a print inside a time loop of five steps of 0.1: its own time, step and step number;
// 5.* a dataset appended to a sparse file of 5 GiB: 64-bit offsets;
// 6.* node records on the console go through the message layer;
// 7.* bad input: tensors, binary to the console, each with its text, status 1, no file;
// 8.* the reader refuses a file with a field out of place.
#include "SolverRun.h"
#include "UnvCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

typedef std::function<std::array<double, 3>(double x, double y)> Field;

static const double NodeXY[5][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};  // by node number
static const int Triangles[2][4] = {{7, 1, 2, 3}, {8, 1, 3, 4}};             // number, nodes

static std::array<double, 3> scalarField(double x, double y) { return {x + 2 * y, 0., 0.}; }
static std::array<double, 3> positionField(double x, double y) { return {x, y, 0.}; }

static std::string unvDir() { return fixtureDir(std::string(KESTRUM_TEST_DATA) + "/post/unv") + "/"; }

static SolverRun run(const std::string &dir, const std::string &resolution, const std::vector<std::string> &more)
{
  std::vector<std::string> args = {"unv", "-msh", "two.msh", "-solve", resolution};
  args.insert(args.end(), more.begin(), more.end());
  return runIn(dir, args);
}

// binary values are float32: the value expected is the float nearest the exact one
static double stored(double v, bool Binary) { return Binary ? (double)(float)v : v; }

// The records of an element dataset of F on the two triangles.
static void expectElements(const UnvDataset &D, const Field &F, bool Binary)
{
  ASSERT_EQ(D.Records.size(), 2u);
  ASSERT_EQ(D.Values.size(), 6u);
  for(int e = 0; e < 2; e++) {
    EXPECT_EQ(D.Records[e], "element " + std::to_string(Triangles[e][0]) + " 3");
    for(int i = 0; i < 3; i++) {
      const double *xy = NodeXY[Triangles[e][1 + i]];
      std::array<double, 3> v = F(xy[0], xy[1]);
      for(int c = 0; c < 3; c++) EXPECT_EQ(D.Values[3 * e + i][c], stored(v[c], Binary)) << e << " " << i << " " << c;
    }
  }
}

// The records of a node dataset of F at the four nodes.
static void expectNodes(const UnvDataset &D, const Field &F, bool Binary)
{
  ASSERT_EQ(D.Records.size(), 4u);
  ASSERT_EQ(D.Values.size(), 4u);
  for(int n = 1; n <= 4; n++) {
    EXPECT_EQ(D.Records[n - 1], "node " + std::to_string(n));
    std::array<double, 3> v = F(NodeXY[n][0], NodeXY[n][1]);
    for(int c = 0; c < 3; c++) EXPECT_EQ(D.Values[n - 1][c], stored(v[c], Binary)) << n << " " << c;
  }
}

// The static header: time 0, step number c = 0 (1 in the step field), location L.
static void expectStaticHead(const UnvDataset &D, const std::string &Name, int Location, bool Binary)
{
  EXPECT_EQ(D.Fields.at("name"), Name);
  EXPECT_EQ(Unv_Field(D, "location"), Location);
  EXPECT_EQ(Unv_Field(D, "step"), 1);
  EXPECT_EQ(Unv_Field(D, "headtime"), 0.);
  if(Binary) {
    EXPECT_EQ(D.Fields.at("maker"), "Kestrum 2.2.2");
    return;
  }
  EXPECT_EQ(Unv_Field(D, "time"), 0.);
  EXPECT_EQ(Unv_Field(D, "dtime"), 0.);
  EXPECT_EQ(Unv_Field(D, "timestep"), 0);
  EXPECT_EQ(D.Fields.at("stepdbl"), "-nan");  // 0/0 as glibc prints it, kept as it is
  EXPECT_EQ(Unv_Field(D, "stepint"), 0);
  EXPECT_EQ(D.Fields.at("transient"), "0 0.0");
}

// Binary framing: each block right after the dataset before it, the lengths and offsets.
static void expectFraming(const UnvReport &R, long long Start, long long FileSize)
{
  long long at = Start;
  for(const UnvDataset &d : R.Datasets) {
    long long block = (long long)Unv_Field(d, "block"), s = (long long)Unv_Field(d, "at");
    long long e = (long long)Unv_Field(d, "end");
    EXPECT_EQ(block, at) << "no byte between two datasets";
    EXPECT_EQ(Unv_Field(d, "blocklength"), 84);
    EXPECT_EQ((long long)Unv_Field(d, "blockend"), block + 100);
    EXPECT_EQ(s, block + 100);
    EXPECT_EQ((long long)Unv_Field(d, "length"), e - s - 16);
    EXPECT_EQ((long long)Unv_Field(d, "endoffset"), e - 4);
    at = e;
  }
  EXPECT_EQ(at, FileSize);
}

static long long fileSize(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

TEST(Unv, TextFileIsTheGolden)
{
  std::string dir = unvDir();
  SolverRun r = run(dir, "S", {"-pos", "Two"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string text = readFile(dir + "two.unv"), golden = readFile(dir + "two.unv.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
  for(const char *file : {"two.unv", "two.unv.golden"}) {
    SCOPED_TRACE(file);
    UnvReport u = Unv_Expect("text", dir + file);
    ASSERT_EQ(u.Datasets.size(), 3u);
    expectStaticHead(u.Datasets[0], "field", 3, false);
    expectElements(u.Datasets[0], scalarField, false);
    expectStaticHead(u.Datasets[1], "xyz", 3, false);
    expectElements(u.Datasets[1], positionField, false);
    expectStaticHead(u.Datasets[2], "field", 1, false);
    expectNodes(u.Datasets[2], scalarField, false);
  }
}

TEST(Unv, BinaryDatasetsInOneFile)
{
  struct Case {
    const char *Name, *PostOperation, *File;
    std::vector<const char *> Names;
    std::vector<int> Locations;
  };
  const Case cases[] = {
    {"2.appended-after-blank-lines", "Two", "two.unv", {"field", "xyz", "field"}, {3, 3, 1}},
    {"2.appended", "Appended", "append.unv", {"field", "xyz"}, {3, 3}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = unvDir();
    SolverRun r = run(dir, "S", {"-pos", c.PostOperation, "-bin"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    UnvReport u = Unv_Expect("binary", dir + c.File);
    ASSERT_EQ(u.Datasets.size(), c.Names.size());
    expectFraming(u, 0, fileSize(dir + c.File));
    for(size_t k = 0; k < c.Names.size(); k++) {
      const UnvDataset &d = u.Datasets[k];
      expectStaticHead(d, c.Names[k], c.Locations[k], true);
      // two characters per word: "field" in three words, "xyz" in two
      EXPECT_EQ(Unv_Field(d, "words"), (strlen(c.Names[k]) + 1) / 2);
      Field f = std::string(c.Names[k]) == "xyz" ? Field(positionField) : Field(scalarField);
      if(c.Locations[k] == 1) {
        expectNodes(d, f, true);
      }
      else {
        expectElements(d, f, true);
      }
    }
  }
}

TEST(Unv, LongNameAndStaleComponents)
{
  const std::string name(std::string("n123456789").append("n123456789").append("n123456789")
                           .append("n123456789").append("n123456789").append("n123456789")
                           .append("n123456789").append("n123456789").append("n123456789")
                           .append("n123456789"));
  ASSERT_EQ(name.size(), 100u);
  for(bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::string dir = unvDir();
    std::vector<std::string> more = {"-pos", "Long", "Stale"};
    if(binary) more.push_back("-bin");
    SolverRun r = run(dir, "S", more);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const char *mode = binary ? "binary" : "text";
    UnvReport u = Unv_Expect(mode, dir + "long.unv");
    ASSERT_EQ(u.Datasets.size(), 1u);
    // the binary record spells 64 characters in 32 words and every later field stays in place
    expectStaticHead(u.Datasets[0], binary ? name.substr(0, 64) : name, 3, binary);
    expectElements(u.Datasets[0], [](double x, double) { return std::array<double, 3>{2 * x, 0., 0.}; }, binary);
    if(binary) {
      EXPECT_EQ(Unv_Field(u.Datasets[0], "words"), 32);
      expectFraming(u, 0, fileSize(dir + "long.unv"));
    }
    // CompZ of (1, 2, 3): a scalar 3, whatever its value kept of the vector
    u = Unv_Expect(mode, dir + "cz.unv");
    ASSERT_EQ(u.Datasets.size(), 1u);
    expectElements(u.Datasets[0], [](double, double) { return std::array<double, 3>{3., 0., 0.}; }, binary);
  }
}

TEST(Unv, StepNumberOfEachTimeStep)
{
  for(bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::string dir = unvDir();
    SolverRun r = run(dir, "T", binary ? std::vector<std::string>{"-bin"} : std::vector<std::string>{});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    UnvReport u = Unv_Expect(binary ? "binary" : "text", dir + "steps.unv");
    ASSERT_EQ(u.Datasets.size(), 5u);
    if(binary) expectFraming(u, 0, fileSize(dir + "steps.unv"));
    double time = 0.;
    for(int k = 1; k <= 5; k++) {
      SCOPED_TRACE(k);
      time += 0.1;  // the loop's own sum
      const UnvDataset &d = u.Datasets[k - 1];
      // step k at time 0.1 k with DTime 0.1: c = (int)(Time / DTime) = k
      EXPECT_EQ(Unv_Field(d, "step"), k + 1);
      if(binary) {
        EXPECT_EQ(Unv_Field(d, "headtime"), stored(time, binary));
      }
      else {
        EXPECT_NEAR(Unv_Field(d, "headtime"), time, 5e-5);  // "%9.4E"
      }
      expectElements(d, scalarField, binary);
      if(binary) continue;
      EXPECT_NEAR(Unv_Field(d, "time"), 0.1 * k, 5e-5);
      EXPECT_NEAR(Unv_Field(d, "dtime"), 0.1, 5e-5);
      EXPECT_EQ(Unv_Field(d, "timestep"), k);
      EXPECT_EQ(Unv_Field(d, "stepint"), k);
      EXPECT_EQ(d.Fields.at("transient").substr(0, 2), std::to_string(k) + " ");
    }
    if(binary) continue;
    // the second integer record of step 5 ends with c + 1 = 6 and 0
    std::string text = readFile(dir + "steps.unv");
    EXPECT_NE(text.find("Time: 5.0000E-01\nDTime: 1.0000E-01\nTimeStep:          5\n"
                        "TimeStepNb,dbl: 5.0000E+00\nTimeStepNb,int:          5\n"), std::string::npos);
    EXPECT_NE(text.find("         1         0         1         1         0         0         6         0\n"),
              std::string::npos);
  }
}

TEST(Unv, DatasetBeyondFourGiB)
{
  std::string dir = unvDir(), big = dir + "big.unv";
  const long long start = 5LL << 30;
  int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, (off_t)start), 0);  // sparse: no block is written
  close(fd);
  SolverRun r = run(dir, "S", {"-pos", "Big", "-bin"});
  UnvReport u = Unv_Expect("binary", big, start);
  long long size = fileSize(big);
  remove(big.c_str());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_EQ(u.Datasets.size(), 1u);
  expectFraming(u, start, size);
  const UnvDataset &d = u.Datasets[0];
  EXPECT_GT(Unv_Field(d, "blockend"), 4294967296.);
  EXPECT_GT(Unv_Field(d, "endoffset"), 4294967296.);
  expectStaticHead(d, "field", 3, true);
  expectElements(d, scalarField, true);
}

TEST(Unv, NodeRecordsOnTheConsole)
{
  std::string dir = unvDir();
  SolverRun r = run(dir, "S", {"-pos", "ConsoleNodes"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> lines = {"RESULT_NAME_KEY field ", "       500         0"};
  for(int n = 1; n <= 4; n++) {
    char v[40];
    snprintf(v, sizeof(v), "%13.5E%13.5E%13.5E", NodeXY[n][0] + 2 * NodeXY[n][1], 0., 0.);
    lines.push_back(std::to_string(n));
    lines.push_back(v);
  }
  lines.push_back("    -1");
  expectLinesInOrder(r.out, lines);
}

TEST(Unv, BadInput)
{
  struct Case {
    const char *Name, *PostOperation, *Option, *Message, *File;
  };
  const Case cases[] = {
    {"7.tensor-text", "Tensors", "-ascii", "Unv parsed format not done for Tensors", "t.unv"},
    {"7.tensor-binary", "Tensors", "-bin", "Unv parsed format not done for Tensors", "t.unv"},
    {"7.binary-console", "Console", "-bin", "Binary Unv output needs a File", nullptr},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = unvDir();
    SolverRun r = run(dir, "S", {"-pos", c.PostOperation, c.Option});
    expectFailure(r, c.Message);
    if(c.File) {
      EXPECT_LT(fileSize(dir + c.File), 0) << "a failed print leaves no file";
    }
  }
}

// Each case breaks one field of a good file; the reader must say so.
TEST(Unv, ReaderRefusesBrokenFiles)
{
  std::string dir = unvDir();
  ASSERT_EQ(run(dir, "S", {"-pos", "Two", "-bin"}).status, 0);
  std::string binary = readFile(dir + "two.unv");
  ASSERT_EQ(run(dir, "S", {"-pos", "Two", "-ascii"}).status, 0);
  std::string text = readFile(dir + "two.unv");
  ASSERT_GT(binary.size(), 1400u);
  struct Case {
    const char *Name, *Mode;
    std::function<std::string()> Make;
  };
  const Case cases[] = {
    {"8.unpatched-dataset-number", "binary", [&] { std::string b = binary; b[24] = '\x9f'; b[25] = '\x86'; b[26] = 1; return b; }},
    {"8.stray-bytes-between", "binary", [&] { std::string b = binary; return b.insert(1304, "\n\n"); }},
    {"8.length-off-by-four", "binary", [&] { std::string b = binary; b[104] += 4; return b; }},
    {"8.name-word", "binary", [&] { std::string b = binary; b[100 + 184 + 34] = 'x'; return b; }},
    {"8.narrow-value", "text", [&] { std::string t = text; return t.replace(t.find("  1.00000E+00"), 13, " 1.00000E+00"); }},
    {"8.step-field", "text", [&] { std::string t = text; return t.replace(t.find("         1         0\n"), 10, "        1 "); }},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string file = dir + "broken.unv";
    std::ofstream(file, std::ios::binary) << c.Make();
    UnvReport u = Unv_Read(c.Mode, file);
    EXPECT_EQ(u.Status, 1);
    EXPECT_EQ(u.Error.compare(0, 7, "error: "), 0) << u.Error;
  }
}

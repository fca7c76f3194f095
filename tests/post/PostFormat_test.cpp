// tests/post/PostFormat_test.cpp
// Views and tables written from hand-built post elements of cells.msh carrying the exact linear
// field f = x + 2y + 3z; the mesher program reads the views back (views, steps, min, max and
// probed values must be those of f).
// 1.* parsed views: scalar, several steps, complex, vector and tensor records, exact bytes of a
//     record, an empty view after a view with times, the legend;
// 2.* tables of elements (Table, SimpleTable, TimeTable) and of values (Table, TimeTable,
//     RegionTable, RegionValue sums, FrequencyTable), view names;
// 3.* output files: File, File >, File >>, a relative name, the time-step suffix, an
//     unopenable file.
#include "PostTestSupport.h"
#include "GmshCheck.h"
#include "TestMain.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemRows.h"
#include "post/PostElement.h"
#include "post/PostFormat.h"
#include "post/PostOutput.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Linear in x, y and z, so linear interpolation inside a tetrahedron gives it back at a probed
// point, not just at the nodes. For example, field(1, 2, 3) = 1 + 4 + 9 = 14.
static double field(double x, double y, double z) { return x + 2 * y + 3 * z; }

// A fresh directory per test and process.
static std::string testDir()
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  // Test name and process id keep concurrent runs apart. The trailing slash is part of the result,
  // because the tests append bare file names to it.
  std::string dir = testing::TempDir() + "kestrum_post_" + t->name() + "_" + std::to_string(getpid()) + "/";
  // The directory is removed first since process ids get reused, and leftovers of an earlier run
  // could satisfy a check on a file.
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

static std::string readText(const std::string &path)
{
  // Binary mode keeps line ends as written, which the byte-for-byte comparisons need. A file that
  // can't be opened reads as an empty string, not as an error.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Owns the mesh and the post elements built from it, and sets up the global state the writers
// depend on. The pieces refer to mesh elements by index, so both live as long as the fixture.
// Elements a test creates itself aren't in pieces, and the test has to free them.
struct Fixture {
  GeoData geo;
  PostSubOperation pso{};
  std::vector<PostElement *> pieces;
  Fixture(int Format = FORMAT_GMSHVIEW)
  {
    Test_LoadCellsMesh(&geo);
    pso.Format = Format;
    // The braces on pso leave zeros here, so -1 has to be written explicitly.
    pso.ChangeOfCoordinates[0] = pso.ChangeOfCoordinates[1] = pso.ChangeOfCoordinates[2] = -1;
    // The formatter keeps state between calls. Resetting it here and in the destructor stops one
    // test's steps and times from reaching the next.
    Format_Reset();
    Current.NbrHar = 1;
    GrowList *list = List_Create(10, 10, sizeof(PostElement *));
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
      Pos_BuildPostElements(Geo_GetGeoElement(i), list, i, 1, 0, nullptr, 0);
    // The list stores pointers. They are copied out before the list is deleted, and from then on
    // pieces is what the destructor frees the elements through.
    for(int i = 0; i < List_Count(list); i++) pieces.push_back(*(PostElement **)List_ElementPtr(list, i));
    List_Delete(list);
  }
  ~Fixture()
  {
    for(PostElement *p : pieces) Pos_FreePostElement(p);
    Format_Reset();
    // The global pointer is cleared before the data it refers to is freed, so it doesn't dangle
    // between tests.
    Geo_SetCurrentGeoData(nullptr);
    Geo_FreeGeoData(&geo);
  }
  // Gives the first match, still owned by pieces, or null if the mesh has no such element. The
  // callers use the result unchecked, so cells.msh must keep a triangle and a tetrahedron.
  PostElement *ofType(int Type)
  {
    for(PostElement *p : pieces)
      if(p->Type == Type) return p;
    return nullptr;
  }
  // Writes one output of the pieces; value(p, node, step, V) fills the node values.
  void write(const std::string &file, int NbrSteps, int NbrHar, const double *times,
             const std::function<void(PostElement *, int, int, Value *)> &value,
             const std::vector<PostElement *> *only = nullptr, const char *name = "f")
  {
    // A failed ASSERT returns from write only, not from the test that called it, and it compiles
    // here because write returns void.
    ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
    // Reads times[0], so times needs at least one entry.
    Format_PostHeader(&pso, times[0], 0, name, nullptr, 0);
    // Steps run inside elements because one record holds all steps of its element. With the loops
    // swapped, the steps of different elements would reach the formatter interleaved.
    for(PostElement *p : only ? *only : pieces)
      for(int t = 0; t < NbrSteps; t++) {
        for(int i = 0; i < p->NbrNodes; i++) {
          // Clears what the previous step left, so components the callback doesn't set are zero.
          // The frequency legend test relies on this: scalarField fills just the real part of a
          // complex value.
          p->Value[i] = Value{};
          value(p, i, t, &p->Value[i]);
        }
        Format_PostElement(&pso, 0, 0, times[t], t, NbrSteps, NbrHar, 1, nullptr, p);
      }
    // The footer takes real and imaginary times separately. Here the imaginary ones are zero; the
    // eigenvalue legend needs others and calls the footer itself.
    std::vector<double> imag(NbrSteps, 0.);
    Format_PostFooter(&pso, 0, NbrSteps, times, imag.data());
    ASSERT_EQ(Pos_CloseOutput(), 0);
  }
};

static void scalarField(PostElement *p, int i, int t, Value *V)
{
  V->Type = SCALAR;
  // The factor t + 1 makes the steps differ (f, 2f, 3f), so swapped or repeated steps show up in
  // the values.
  V->Val[0] = (t + 1) * field(p->x[i], p->y[i], p->z[i]);
}

// Extremes of f over every node of the pieces.
static void fieldRange(const std::vector<PostElement *> &pieces, double *mn, double *mx)
{
  *mn = 1e300, *mx = -1e300;
  // Looking at the nodes is enough because the view stores node values. With no pieces the start
  // values remain, and the minimum is above the maximum.
  for(PostElement *p : pieces)
    for(int i = 0; i < p->NbrNodes; i++) {
      double f = field(p->x[i], p->y[i], p->z[i]);
      *mn = std::min(*mn, f), *mx = std::max(*mx, f);
    }
}

// A point inside the tetrahedron of the fixture (the image of its reference centre).
static void tetCentre(double *x)
{
  // Each of the three edge vectors is weighted by 1/4 and added to the first corner (1, -1, 0.5).
  // This gives x = 1 + 2.75 / 4 = 1.6875, y = -1 + 2.25 / 4 = -0.4375 and z = 0.5 + 1.625 / 4 =
  // 0.90625, where f is 3.53125. The coefficients must change with the tetrahedron in cells.msh.
  x[0] = 2 * .25 + 0.5 * .25 + 0.25 * .25 + 1;
  x[1] = 0.25 * .25 + 1.5 * .25 + 0.5 * .25 - 1;
  x[2] = 0.125 * .25 + 0.25 * .25 + 1.25 * .25 + 0.5;
}

TEST(PostFormat, ScalarViewOfALinearField)
{
  GMSH_REQUIRED();
  Fixture fx;
  std::string dir = testDir(), file = dir + "f.pos";
  double times[] = {0.};
  fx.write(file, 1, 1, times, scalarField);
  std::string text = readText(file);
  // The head of the view is 11 characters long, its newline included.
  EXPECT_EQ(text.compare(0, 11, "View \"f\" {\n"), 0);
  EXPECT_EQ(text.find("TIME"), std::string::npos);   // one real step: no list of times
  // One line per piece, plus the head and the closing brace; a list of times would add another.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), (long)fx.pieces.size() + 2);
  // The first letter of a head is the kind of value (S here, V and T in the vector and tensor
  // test), the second the shape of the element. The newline in front pins the match to the start
  // of a record.
  for(const char *head : {"SP(", "SL(", "ST(", "SQ(", "SS(", "SH(", "SI(", "SY("})
    EXPECT_NE(text.find(std::string("\n") + head), std::string::npos) << head;
  double c[3];
  tetCentre(c);
  // The probe names view 0 and a point; its empty list of values is filled by Gmsh_Check, one
  // entry per step.
  std::vector<GmshProbe> probes = {{0, c[0], c[1], c[2], {}}};
  GmshReport r = Gmsh_Check(file, &probes);
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(r.Views, 1) << r.Output;
  ASSERT_EQ(r.View.size(), 1u);
  EXPECT_EQ(r.View[0].Steps, 1);
  double mn, mx;
  fieldRange(fx.pieces, &mn, &mx);
  EXPECT_NEAR(r.View[0].Min, mn, 1e-12);
  EXPECT_NEAR(r.View[0].Max, mx, 1e-12);
  ASSERT_EQ(probes[0].Values.size(), 1u) << r.Output;
  EXPECT_NEAR(probes[0].Values[0][0], field(c[0], c[1], c[2]), 1e-6);
}

TEST(PostFormat, StepsAndTimes)
{
  GMSH_REQUIRED();
  Fixture fx;
  std::string dir = testDir(), file = dir + "t.pos";
  double times[] = {0.1, 0.2, 0.3};
  fx.write(file, 3, 1, times, scalarField);
  std::string text = readText(file);
  EXPECT_NE(text.find("\nTIME{0.1,0.2,0.3};\n};\n"), std::string::npos);
  double c[3];
  tetCentre(c);
  std::vector<GmshProbe> probes = {{0, c[0], c[1], c[2], {}}};
  GmshReport r = Gmsh_Check(file, &probes);
  ASSERT_EQ(r.Views, 1) << r.Output;
  EXPECT_EQ(r.View[0].Steps, 3);
  double mn, mx;
  fieldRange(fx.pieces, &mn, &mx);
  // The maximum spans all steps. Since f has a positive maximum, it is reached at the last step,
  // where the factor is 3.
  EXPECT_NEAR(r.View[0].Max, 3 * mx, 1e-12);
  ASSERT_EQ(probes[0].Values.size(), 3u) << r.Output;
  for(int t = 0; t < 3; t++) EXPECT_NEAR(probes[0].Values[t][0], (t + 1) * field(c[0], c[1], c[2]), 1e-6);
}

TEST(PostFormat, ComplexSingleStepGivesTwoSteps)
{
  GMSH_REQUIRED();
  Fixture fx;
  std::string dir = testDir(), file = dir + "c.pos";
  double times[] = {0.};
  fx.write(file, 1, 2, times, [](PostElement *p, int i, int, Value *V) {
    V->Type = SCALAR;
    V->Val[0] = field(p->x[i], p->y[i], p->z[i]);
    // The imaginary part starts MAX_DIM entries after the real one. The factor -2 tells the two
    // parts apart in the view.
    V->Val[MAX_DIM] = -2 * V->Val[0];
  });
  std::string text = readText(file);
  // The real and imaginary parts become two steps, so a list of times is written even though one
  // time was given. It holds 0 and 1, not the time 0 of the print.
  EXPECT_NE(text.find("\nTIME{0,1};\n};\n"), std::string::npos);
  double c[3];
  tetCentre(c);
  std::vector<GmshProbe> probes = {{0, c[0], c[1], c[2], {}}};
  GmshReport r = Gmsh_Check(file, &probes);
  ASSERT_EQ(r.Views, 1) << r.Output;
  EXPECT_EQ(r.View[0].Steps, 2);
  ASSERT_EQ(probes[0].Values.size(), 2u) << r.Output;
  EXPECT_NEAR(probes[0].Values[0][0], field(c[0], c[1], c[2]), 1e-6);
  EXPECT_NEAR(probes[0].Values[1][0], -2 * field(c[0], c[1], c[2]), 1e-6);
}

TEST(PostFormat, VectorAndTensorRecords)
{
  GMSH_REQUIRED();
  Fixture fx;
  std::string dir = testDir();
  double times[] = {0.};
  // A vector on the tetrahedron: head VS, 12 coordinates, 12 values.
  std::vector<PostElement *> tet = {fx.ofType(TETRAHEDRON)};
  fx.write(dir + "v.pos", 1, 1, times, [](PostElement *p, int i, int, Value *V) {
    V->Type = VECTOR;
    double f = field(p->x[i], p->y[i], p->z[i]);
    V->Val[0] = f, V->Val[1] = 2 * f, V->Val[2] = 0;
  }, &tet, "b");
  std::string text = readText(dir + "v.pos");
  size_t at = text.find("VS(");
  ASSERT_NE(at, std::string::npos) << text;
  std::string record = text.substr(at, text.find('\n', at) - at);
  // Twelve coordinates have 11 commas between them and so do the 4 x 3 values, while the "){"
  // between the groups has none: 22 in all.
  EXPECT_EQ(std::count(record.begin(), record.end(), ','), 12 - 1 + 12 - 1);
  GmshReport r = Gmsh_Check(dir + "v.pos");
  ASSERT_EQ(r.Views, 1) << r.Output;
  EXPECT_EQ(r.View[0].Steps, 1);
  double mn, mx;
  fieldRange(tet, &mn, &mx);
  // The range of a vector view is that of the norm, and |(f, 2f, 0)| = sqrt(1 + 4) |f|.
  EXPECT_NEAR(r.View[0].Max, sqrt(5.) * mx, 1e-12);

  // Tensors of the three kinds on the triangle are written with nine values per node.
  struct { int Type; const char *Values; } kinds[] = {
    {TENSOR_DIAG, "1,0,0,0,2,0,0,0,3"},
    {TENSOR_SYM, "1,2,3,2,4,5,3,5,6"},
    {TENSOR, "1,2,3,4,5,6,7,8,9"}};
  std::vector<PostElement *> tri = {fx.ofType(TRIANGLE)};
  for(const auto &k : kinds) {
    SCOPED_TRACE(k.Type);
    fx.write(dir + "tensor.pos", 1, 1, times, [&](PostElement *, int, int, Value *V) {
      V->Type = k.Type;
      // Every kind gets 1 to 9, but the diagonal one uses the first three and the symmetric one
      // the first six. The symmetric values are the upper triangle row by row, so 1 2 3 / 4 5 / 6
      // expands to 1,2,3,2,4,5,3,5,6.
      for(int c = 0; c < 9; c++) V->Val[c] = c + 1;
    }, &tri, "T");
    text = readText(dir + "tensor.pos");
    std::string v = k.Values;
    // All three nodes carry the same tensor, hence the same nine values three times.
    EXPECT_NE(text.find("){" + v + "," + v + "," + v + "};\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTT("), std::string::npos);
    r = Gmsh_Check(dir + "tensor.pos");
    ASSERT_EQ(r.Views, 1) << r.Output;
    EXPECT_EQ(r.View[0].Steps, 1) << r.Output;
  }
}

// The record of one triangle over two steps, byte for byte.
TEST(PostFormat, RecordBytes)
{
  Fixture fx;
  std::string dir = testDir(), file = dir + "r.pos";
  PostElement *tri = Pos_CreatePostElement(0, TRIANGLE, 3, 1);
  double xyz[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0.5, 0.25}};
  for(int i = 0; i < 3; i++) tri->x[i] = xyz[i][0], tri->y[i] = xyz[i][1], tri->z[i] = xyz[i][2];
  std::vector<PostElement *> one = {tri};
  double times[] = {1, 2};
  fx.write(file, 2, 1, times, [](PostElement *, int i, int t, Value *V) {
    V->Type = SCALAR;
    // The tens give the step and the units the node: node 2 at step 1 is 12.5. The expected record
    // therefore shows all nodes of step 0 before those of step 1.
    V->Val[0] = 10 * t + i + 0.5;
  }, &one, "u");
  EXPECT_EQ(readText(file),
            "View \"u\" {\n"
            "ST(0,0,0,1,0,0,0,0.5,0.25){0.5,1.5,2.5,10.5,11.5,12.5};\n"
            "TIME{1,2};\n"
            "};\n");
  Pos_FreePostElement(tri);
}

// A view without elements must not inherit the times of the view before it.
TEST(PostFormat, EmptyViewAfterAViewWithTimes)
{
  GMSH_REQUIRED();
  Fixture fx;
  std::string dir = testDir(), file = dir + "e.pos";
  double times[] = {0.5, 1.5};
  fx.write(file, 2, 1, times, scalarField);
  std::vector<PostElement *> none;
  // Mode 1 appends, so both views end up in the same file.
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 1, 0, 0), 1);
  Format_PostHeader(&fx.pso, 0, 0, "empty", nullptr, 0);
  Format_PostFooter(&fx.pso, 0, 0, nullptr, nullptr);
  Pos_CloseOutput();
  std::string text = readText(file);
  EXPECT_NE(text.find("View \"empty\" {\n};\n"), std::string::npos);
  // The first and the last match coincide, so there is no second list of times.
  EXPECT_EQ(text.find("TIME"), text.rfind("TIME"));
  GmshReport r = Gmsh_Check(file);
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(r.Views, 2) << r.Output;
  EXPECT_EQ(r.View[0].Steps, 2);
  EXPECT_EQ(r.View[1].Steps, 0);
}

TEST(PostFormat, Legends)
{
  GMSH_REQUIRED();
  Fixture fx;
  std::string dir = testDir();
  std::vector<PostElement *> tri = {fx.ofType(TRIANGLE)};
  double times[] = {0.1, 0.2};
  PostSubOperation &options = fx.pso;
  options.LegendPosition[0] = 100000, options.LegendPosition[1] = 30, options.LegendPosition[2] = 66574;
  options.Legend = 1;
  fx.write(dir + "l.pos", 2, 1, times, scalarField, &tri);
  std::string text = readText(dir + "l.pos");
  // The legend comes before the times and numbers its steps from 1, whereas the step index passed
  // to the formatter starts at 0.
  EXPECT_NE(text.find("\nT2(100000,30,66574){\"Step 1/2: Time = 0.1\",\"Step 2/2: Time = 0.2\"};\nTIME{"),
            std::string::npos) << text;
  GmshReport r = Gmsh_Check(dir + "l.pos");
  ASSERT_EQ(r.Views, 1) << r.Output;
  EXPECT_EQ(r.View[0].Steps, 2);

  // Frequency legend of a complex system at 50 Hz; eigenvalue legend.
  Current.NbrHar = 2;
  double w = 2 * M_PI * 50;
  // Pulsations points at w itself, so w has to stay alive through the writes that follow. The
  // legend prints w / (2 pi), here 50 Hz.
  PostOutput.NbrPulsations = 1, PostOutput.Pulsations = &w;
  options.Legend = 2;
  double one[] = {0.};
  fx.write(dir + "fr.pos", 1, 2, one, scalarField, &tri);
  EXPECT_NE(readText(dir + "fr.pos").find("{\"50 Hz (Real Part: COSINUS)\",\"50 Hz (Imaginary Part: -SINUS)\"};\n"),
            std::string::npos);
  options.Legend = 3;
  // Header and footer are called directly because write would pass zero imaginary times.
  ASSERT_EQ(Pos_OpenOutput((dir + "eig.pos").c_str(), 0, 0, 0), 1);
  Format_PostHeader(&fx.pso, 0, 0, "e", nullptr, 0);
  // The eigenvalue 4 - 3i is given as two arrays. The legend moves the sign in front, giving "4 -
  // i * 3".
  double t[] = {4.}, ti[] = {-3.};
  Format_PostFooter(&fx.pso, 0, 1, t, ti);
  Pos_CloseOutput();
  EXPECT_NE(readText(dir + "eig.pos").find("{\"Eigenvalue 1/1: 4 - i * 3 (Real Part)\",\"Eigenvalue 1/1: 4 - i * 3 (Imaginary Part)\"};"),
            std::string::npos);
  // The mesher counts the strings of a text record as its steps: two in both views.
  for(const char *file : {"fr.pos", "eig.pos"}) {
    r = Gmsh_Check(dir + file);
    EXPECT_EQ(r.Status, 0) << r.Output;
    ASSERT_EQ(r.Views, 1) << r.Output;
    EXPECT_EQ(r.View[0].Steps, 2) << r.Output;
  }
  // The fixture's destructor doesn't restore the number of harmonics, so it is done here.
  Current.NbrHar = 1;
  Format_Reset();
}

// --- tables ---------------------------------------------------------------------------------

TEST(PostFormat, ElementTables)
{
  Fixture fx;
  std::string dir = testDir();
  std::vector<PostElement *> tri = {fx.ofType(TRIANGLE)};
  PostElement *p = tri[0];
  double times[] = {0.25, 0.5, 0.75};
  // Table and SimpleTable put the three steps of the triangle on one line; TimeTable starts a line
  // per step.
  struct { int Format; int Lines; } tables[] = {{FORMAT_TABLE, 1}, {FORMAT_SIMPLETABLE, 1}, {FORMAT_TIMETABLE, 3}};
  for(const auto &t : tables) {
    SCOPED_TRACE(t.Format);
    fx.pso.Format = t.Format;
    fx.write(dir + "table.txt", 3, 1, times, scalarField, &tri);
    std::string text = readText(dir + "table.txt");
    std::vector<std::vector<double>> lines = numbersByLine(text);
    ASSERT_EQ((int)lines.size(), t.Lines) << text;
    for(int k = 0; k < t.Lines; k++) {
      const std::vector<double> &n = lines[k];
      // A cursor over the columns; its comparison with the line's size at the end catches surplus
      // ones. A line has 2 + 9 + 3 + 9 = 23 columns in Table, 9 + 9 = 18 in SimpleTable and 2 + 9
      // + 3 = 14 in TimeTable.
      size_t at = 0;
      if(t.Format == FORMAT_TABLE) {
        EXPECT_EQ(n[0], 2);                                // the mesher's code of a triangle
        EXPECT_EQ(n[1], Geo_GetGeoElement(p->Index)->Num);
        at = 2;
      }
      if(t.Format == FORMAT_TIMETABLE) {
        EXPECT_EQ(n[0], k);
        EXPECT_EQ(n[1], times[k]);
        at = 2;
      }
      for(int i = 0; i < 3; i++) {
        EXPECT_EQ(n[at++], p->x[i]);
        EXPECT_EQ(n[at++], p->y[i]);
        EXPECT_EQ(n[at++], p->z[i]);
      }
      if(t.Format == FORMAT_TABLE) {
        for(int i = 0; i < 3; i++) EXPECT_EQ(n[at++], 0);  // the three extra columns
      }
      int steps = t.Format == FORMAT_TIMETABLE ? 1 : 3;
      for(int s = 0; s < steps; s++)
        for(int i = 0; i < 3; i++) {
          int step = t.Format == FORMAT_TIMETABLE ? k : s;
          EXPECT_DOUBLE_EQ(n[at++], (step + 1) * field(p->x[i], p->y[i], p->z[i]));
        }
      EXPECT_EQ(at, n.size());
    }
  }
}

// ValueOnly: one entry per component, named after the value, its component and its index.
TEST(PostFormat, ValueOnly)
{
  Fixture fx(FORMAT_VALUEONLY);
  std::string dir = testDir();
  // A point tied to no mesh element, as a value without a place in the mesh needs.
  PostElement *p = Pos_CreatePostElement(POST_NO_ELEMENT, POINT, 1, 0);
  p->x[0] = p->y[0] = p->z[0] = 0;
  std::vector<PostElement *> one = {p};
  char name[] = "b";
  fx.pso.ValueName = name;
  fx.pso.ValueIndex = 4;
  double times[] = {0};
  fx.write(dir + "vo.txt", 1, 1, times, [](PostElement *, int, int, Value *V) {
    V->Type = VECTOR;
    V->Val[0] = 1.5, V->Val[1] = -2, V->Val[2] = 0.25;
  }, &one);
  EXPECT_EQ(readText(dir + "vo.txt"), " b_0_4 = 1.5\n b_1_4 = -2\n b_2_4 = 0.25  \n");
  // name is destroyed before fx, which was declared earlier, so the pointer is cleared while it is
  // still valid.
  fx.pso.ValueName = nullptr;
  Pos_FreePostElement(p);
}

// Two values (regions 7 and 8) over two steps at times 0 and 0.5, written as a region print
// writes them: value by value, the steps of one value in a row. Value k at step t is
// 1.5 + t + 10 k.
static std::string twoValuesTwoSteps(Fixture &fx, const std::string &file, int Comma, int NoNewLine)
{
  Value V{};
  V.Type = SCALAR;
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
  for(int k = 0; k < 2; k++)
    for(int t = 0; t < 2; t++) {
      V.Val[0] = 1.5 + t + 10 * k;
      // The steps of one value must follow each other: a Table line starts with the last time,
      // 0.5, so it can't be written until the last step has arrived.
      Format_PostValue(&fx.pso, Comma, POST_VALUE_REGION, 0.5 * t, t, 7 + k, 2, 1, 1, NoNewLine, &V);
    }
  Pos_CloseOutput();
  return readText(file);
}

TEST(PostFormat, ValueTables)
{
  Fixture fx;
  std::string dir = testDir(), file = dir + "v.txt";
  // Table: one line per value (the last time, then every step); TimeTable: one line per step
  // with its number and time; RegionTable: the step count, then one row per step.
  struct { const char *Name; int Format, Comma, NoNewLine; const char *Text; } cases[] = {
    {"2.table", FORMAT_TABLE, 0, 0, "0.5  1.5 2.5\n0.5  11.5 12.5\n"},
    {"2.timetable", FORMAT_TIMETABLE, 0, 0, "0 0  1.5\n1 0.5  2.5\n0 0  11.5\n1 0.5  12.5\n"},
    {"2.timetable-nonewline", FORMAT_TIMETABLE, 0, 1, "0 0  1.5 1 0.5  2.5 0 0  11.5 1 0.5  12.5 "},
    {"2.regiontable", FORMAT_REGIONTABLE, 0, 0, "2\n 1.5\n 2.5\n2\n 11.5\n 12.5\n"},
    {"2.regiontable-comma", FORMAT_REGIONTABLE, 1, 0, "2\n, 1.5\n, 2.5\n2\n, 11.5\n, 12.5\n"},
  };
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    fx.pso.Format = c.Format;
    EXPECT_EQ(twoValuesTwoSteps(fx, file, c.Comma, c.NoNewLine), c.Text);
  }
  // A complex vector value: both harmonics of each step.
  fx.pso.Format = FORMAT_TABLE;
  Value V{};
  V.Type = VECTOR;
  // The imaginary components are the negated real ones, so the expected line shows that all real
  // components of a step come first.
  for(int c = 0; c < 3; c++) V.Val[c] = c + 1, V.Val[MAX_DIM + c] = -(c + 1);
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
  Format_PostValue(&fx.pso, 0, POST_VALUE_REGION, 0, 0, 7, 1, 2, 1, 0, &V);
  Pos_CloseOutput();
  EXPECT_EQ(readText(file), "0  1 2 3 -1 -2 -3\n");
  fx.pso.Format = FORMAT_TIMETABLE;
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
  // The last of four steps arrives alone. TimeTable writes a line per call and doesn't need the
  // three before it.
  Format_PostValue(&fx.pso, 0, POST_VALUE_REGION, 0.25, 3, 7, 4, 2, 1, 0, &V);
  Pos_CloseOutput();
  EXPECT_EQ(readText(file), "3 0.25  1 2 3 -1 -2 -3\n");
  // FrequencyTable needs two harmonics.
  V.Type = SCALAR;
  V.Val[0] = 1;
  fx.pso.Format = FORMAT_FREQUENCYTABLE;
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
  double w = 2 * M_PI * 50;
  PostOutput.NbrPulsations = 1, PostOutput.Pulsations = &w;
  Format_PostValue(&fx.pso, 0, POST_VALUE_REGION, 0, 0, 7, 1, 2, 1, 0, &V);
  {
    // The inner block limits exitOnError to the one call that must fail, whose error arrives as a
    // MsgExit. Reaching ADD_FAILURE means no error was raised.
    Test_ExitOnError exitOnError;
    try {
      Format_PostValue(&fx.pso, 0, POST_VALUE_REGION, 0, 0, 7, 1, 1, 1, 0, &V);
      ADD_FAILURE() << "no error";
    }
    catch(const MsgExit &e) {
      EXPECT_EQ(e.text, "FrequencyTable format not allowed (only one harmonic)");
    }
  }
  Pos_CloseOutput();
  // The error in the print keeps the file as the print before left it.
  EXPECT_EQ(readText(file), "3 0.25  1 2 3 -1 -2 -3\n");
}

TEST(PostFormat, ViewNames)
{
  Fixture fx;
  std::string dir = testDir(), file = dir + "n.txt";  // heads only, not whole views
  // With a second name the operator code picks the sign between them: 2 gives "b-W" and 4 gives
  // "W/b". Without one, the first name stands alone, and with neither the view is "unnamed".
  struct { const char *A, *B; int Op; const char *Name; } names[] = {
    {nullptr, nullptr, 0, "unnamed"}, {"b", nullptr, 0, "b"}, {"b", "W", 2, "b-W"}, {"W", "b", 4, "W/b"}};
  for(const auto &n : names) {
    ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
    Format_PostHeader(&fx.pso, 0, 0, n.A, n.B, n.Op);
    Pos_CloseOutput();
    EXPECT_EQ(readText(file), "View \"" + std::string(n.Name) + "\" {\n");
  }
}

// --- output files ---------------------------------------------------------------------------

TEST(PostOutput, FileModes)
{
  std::string dir = testDir(), file = dir + "m.txt";
  // Mode 0 starts the file afresh, 1 appends and 2 appends after two newlines, so the file goes
  // from "a" to "ab" to "ab\n\nc".
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
  fprintf(Pos_OutputStream(), "a");
  Pos_CloseOutput();
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 1, 0, 0), 1);
  fprintf(Pos_OutputStream(), "b");
  Pos_CloseOutput();
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 2, 0, 0), 1);
  fprintf(Pos_OutputStream(), "c");
  Pos_CloseOutput();
  EXPECT_EQ(readText(file), "ab\n\nc");
  // Opening in mode 0 and closing without writing empties the file, unlike a print that ends in an
  // error.
  ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
  Pos_CloseOutput();
  EXPECT_EQ(readText(file), "");
  // Without a file name the result is 0 instead of 1, and output goes to the standard output.
  EXPECT_EQ(Pos_OpenOutput(nullptr, 0, 0, 0), 0);
  EXPECT_EQ(Pos_OutputStream(), stdout);
}

TEST(PostOutput, FileNames)
{
  // The directory is global and is about to point at a local array, so the old pointer is put back
  // at the end.
  char *saved = RunOpt.problemDirectory;
  char dir[] = "/some/problem/";
  RunOpt.problemDirectory = dir;
  EXPECT_EQ(Pos_OutputFileName("az.pos", 0, 0), "/some/problem/az.pos");
  EXPECT_EQ(Pos_OutputFileName("/abs/az.pos", 0, 0), "/abs/az.pos");
  // The flag adds the step as a suffix padded to three digits: step 3 gives _003.
  EXPECT_EQ(Pos_OutputFileName("az.pos", 1, 3), "/some/problem/az.pos_003");
  // a drive letter and a colon make a whole path, as a leading separator does
  EXPECT_EQ(Pos_OutputFileName("C:\\x.pos", 0, 0), "C:\\x.pos");
  EXPECT_EQ(Pos_OutputFileName("c:/x.pos", 0, 0), "c:/x.pos");
  EXPECT_EQ(Pos_OutputFileName("\\x.pos", 0, 0), "\\x.pos");
  // A digit before the colon is no drive letter, so the name counts as relative and gets the
  // directory in front.
  EXPECT_EQ(Pos_OutputFileName("1:x.pos", 0, 0), "/some/problem/1:x.pos");
  EXPECT_EQ(Pos_OutputFileName("x:", 0, 0), "x:");
  RunOpt.problemDirectory = saved;
}

TEST(PostOutput, UnopenableFile)
{
  std::string dir = testDir();
  Test_ExitOnError exitOnError;
  try {
    // Opening a directory for writing fails for any user, root included, which a file without
    // write permission would not guarantee.
    Pos_OpenOutput(dir.c_str(), 0, 0, 0);  // a directory
    ADD_FAILURE() << "no error";
  }
  catch(const MsgExit &e) {
    EXPECT_EQ(e.text, "Unable to open file '" + dir + "'");
    EXPECT_EQ(e.status, 1);
  }
  // A failed open leaves the standard output as the stream, not a null or half-opened file.
  EXPECT_EQ(Pos_OutputStream(), stdout);
}

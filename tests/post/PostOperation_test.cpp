// tests/post/PostOperation_test.cpp
// The post-operations of tests/data/post/field.pro run on the unit square of
// tests/data/geometry/square.msh with a system of stored solutions (times only: the quantities
// read the coordinates and the time, not the unknowns). The views are read back by the mesher
// program and compared with the exact fields; the tables with the exact integrals.
// 1.* views: a linear field (min, max, probe), a vector at Depth 2, N time steps with their
//     times, two steps of a complex system, an empty group;
// 2.* tables: every second element, integrals OnGlobal and OnRegion with File > and >>, the
//     text of Echo, the centre points of Depth 0 and the default Jacobian;
// 3.* time steps: the last one only, beyond the stored solutions, no solution at all;
// 4.* frequencies of one print leave the system's own; combination of quantities;
// 5.* errors: an integral without integration method, an unopenable file;
// 6.* storing mode on the unit cube: the skin of tetrahedra and of hexahedra (whole and split
//     facets, subdivided), hexahedra cut into tetrahedra, sorted pieces;
// 7.* interpolation without function space, data or element;
// 8.* points, lines, planes, boxes and parametric grids on the square (point order, row and
//     block breaks, values at the located reference point, points off the mesh), the plane's
//     cells at Depth 2, a face's nodes located in the volume of the cube;
// 9.* the facets of a tree printed per tetrahedron; a constant swept and restored.
#include "PostRunSupport.h"
#include "PostTestSupport.h"
#include "GmshCheck.h"
#include "TestMain.h"
#include "assembly/DofData.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/ValueOperations.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemStructure.h"
#include "post/PostFormat.h"
#include "post/PostOperation.h"
#include "post/PostQuantity.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// field.pro, a mesh under tests/data and a system with the given solution times.
struct PostRun : PostRunState {
  explicit PostRun(std::vector<double> times, int NbrHar = 1, const char *meshName = "geometry/square.msh")
    : PostRunState("post/field.pro", Test_DataPath(meshName), times, NbrHar, "postop", PostRun_ShowOutput)
  {
  }
};

// Every view a post-operation wrote opens in the mesher program with one view of Steps steps
// (none for the view of an empty group).
static void expectViewsRead(const std::string &dir, int Steps)
{
  if(!Gmsh_Available()) return;
  for(const char *file : {"f.pos", "g.pos", "t.pos", "empty.pos"}) {
    SCOPED_TRACE(file);
    GmshReport g = Gmsh_Check(dir + file);
    EXPECT_EQ(g.Status, 0) << g.Output;
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, std::string(file) == "empty.pos" ? 0 : Steps) << g.Output;
  }
}

TEST(PostOperation, ViewsOfExactFields)
{
  GMSH_REQUIRED();
  PostRun r({0.});
  ASSERT_EQ(r.run("Map"), 0);
  // f = x + 2y + 3z on the unit square: 0 at (0,0), 3 at (1,1); linear, so any probe is exact.
  std::vector<GmshProbe> probes = {{0, 0.3, 0.6, 0., {}}};
  GmshReport g = Gmsh_Check(r.dir + "f.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 1);
  EXPECT_NEAR(g.View[0].Min, 0., 1e-12);
  EXPECT_NEAR(g.View[0].Max, 3., 1e-12);
  ASSERT_EQ(probes[0].Values.size(), 1u) << g.Output;
  EXPECT_NEAR(probes[0].Values[0][0], 1.5, 1e-9);
  EXPECT_EQ(r.text("f.pos").compare(0, 11, "View \"f\" {\n"), 0);

  // The vector (x, 2y, 0) at Depth 2: 4 triangles per element, |g| at most sqrt(5).
  std::string gtext = r.text("g.pos");
  size_t records = 0;
  for(size_t at = gtext.find("\nVT("); at != std::string::npos; at = gtext.find("\nVT(", at + 1)) records++;
  EXPECT_EQ(records, 4u * 14u - 1u + (gtext.compare(11, 3, "VT(") == 0 ? 1u : 0u));
  probes = {{0, 0.3, 0.6, 0., {}}};
  g = Gmsh_Check(r.dir + "g.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_NEAR(g.View[0].Max, sqrt(5.), 1e-12);
  ASSERT_EQ(probes[0].Values.size(), 1u) << g.Output;
  ASSERT_EQ(probes[0].Values[0].size(), 3u);
  EXPECT_NEAR(probes[0].Values[0][0], 0.3, 1e-9);
  EXPECT_NEAR(probes[0].Values[0][1], 1.2, 1e-9);

  // An empty group gives a valid empty view.
  EXPECT_EQ(r.text("empty.pos"), "View \"f\" {\n};\n");
}

TEST(PostOperation, TimeStepsOfATransient)
{
  GMSH_REQUIRED();
  PostRun r({0.25, 0.5, 0.75, 1.});
  ASSERT_EQ(r.run("Map"), 0);
  expectViewsRead(r.dir, 4);
  std::string text = r.text("t.pos");
  EXPECT_NE(text.find("\nTIME{0.25,0.5,0.75,1};\n};\n"), std::string::npos);
  std::vector<GmshProbe> probes = {{0, 0.5, 0.25, 0., {}}};
  GmshReport g = Gmsh_Check(r.dir + "t.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 4);
  EXPECT_NEAR(g.View[0].Max, 3., 1e-12);
  ASSERT_EQ(probes[0].Values.size(), 4u) << g.Output;
  for(int k = 0; k < 4; k++) EXPECT_NEAR(probes[0].Values[k][0], 0.25 * (k + 1) * 1., 1e-9);
  // The integral tables hold one value per step after the last step's time.
  std::vector<std::vector<double>> lines = numbersByLine(r.text("energy.txt"));
  ASSERT_GE(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 5u);
  EXPECT_EQ(lines[0][0], 1.);
  for(int k = 1; k < 5; k++) EXPECT_NEAR(lines[0][k], 1., 1e-12);
}

TEST(PostOperation, ComplexSingleStep)
{
  GMSH_REQUIRED();
  PostRun r({0.}, 2);
  ASSERT_EQ(r.run("Map"), 0);
  expectViewsRead(r.dir, 2);
  EXPECT_NE(r.text("f.pos").find("\nTIME{0,1};\n};\n"), std::string::npos);
  GmshReport g = Gmsh_Check(r.dir + "f.pos");
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 2);
  // Table values: real and imaginary part of the area.
  std::vector<std::vector<double>> lines = numbersByLine(r.text("energy.txt"));
  ASSERT_GE(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  EXPECT_NEAR(lines[0][1], 1., 1e-12);
  EXPECT_EQ(lines[0][2], 0.);
}

TEST(PostOperation, Tables)
{
  PostRun r({0.});
  ASSERT_EQ(r.run("Map"), 0);
  expectViewsRead(r.dir, 1);
  // Integrals over the unit square: area 1, and the integral of x + 2y at the integration
  // points' coordinates, 3/2 (zero if the current point were left at the origin).
  // File > appends, File >> appends after two empty lines. (The fixture's nodes lie within
  // 1e-12 of the square's corners and midpoints.)
  std::string energy = r.text("energy.txt");
  std::vector<std::vector<double>> lines = numbersByLine(energy);
  ASSERT_EQ(lines.size(), 7u) << energy;
  EXPECT_EQ(energy.substr(energy.size() - 11), "\n\nMap done\n");
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[0][0], 0.);
  EXPECT_NEAR(lines[0][1], 1., 1e-12);
  EXPECT_TRUE(lines[1].empty() && lines[2].empty());
  ASSERT_EQ(lines[3].size(), 2u);
  EXPECT_NEAR(lines[3][1], 1.5, 1e-12);
  // OnRegion: one line for region 1.
  lines = numbersByLine(r.text("region.txt"));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_NEAR(lines[0][1], 1., 1e-12);
  // RegionValue: the sum over the regions once per step; RegionTable: title, count, values.
  std::string sum = r.text("sum.txt");
  EXPECT_EQ(sum.compare(0, 9, "# A on 1\n"), 0) << sum;
  lines = numbersByLine(sum);
  ASSERT_EQ(lines.size(), 2u) << sum;
  ASSERT_EQ(lines[1].size(), 1u) << sum;
  EXPECT_NEAR(lines[1][0], 1., 1e-12);
  std::string rtable = r.text("rtable.txt");
  EXPECT_EQ(rtable.compare(0, 11, "# A on 1\n1\n"), 0) << rtable;
  // Depth -2 keeps every second element: 7 of the 14 triangles, nodes then the value of f.
  lines = numbersByLine(r.text("every2.txt"));
  ASSERT_EQ(lines.size(), 7u);
  for(const std::vector<double> &l : lines) {
    ASSERT_EQ(l.size(), 12u);
    for(int i = 0; i < 3; i++) EXPECT_NEAR(l[9 + i], l[3 * i] + 2 * l[3 * i + 1] + 3 * l[3 * i + 2], 1e-12);
  }
  // Depth 0: one point per element at its centre; the quantity has no Jacobian method.
  ASSERT_EQ(r.run("Default"), 0);
  lines = numbersByLine(r.text("d.txt"));
  ASSERT_EQ(lines.size(), 14u);
  for(const std::vector<double> &l : lines) {
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0], 15);             // a point
    EXPECT_NEAR(l[8], l[2], 1e-12);  // $X at the centre is the centre's x
  }
}

TEST(PostOperation, TimeStepSelection)
{
  PostRun r({0.5, 1.5});
  PostSubOperation pso{};
  GrowList *steps = Pos_InitTimeSteps(&pso);
  ASSERT_EQ(List_Count(steps), 2);
  Pos_SelectTimeStep(steps, 1);
  EXPECT_EQ(Current.Time, 1.5);
  List_Delete(steps);
  // Beyond the stored solutions: the last one.
  steps = List_Create(1, 1, sizeof(int));
  int beyond = 7;
  List_Add(steps, &beyond);
  Current.Time = 0;
  Pos_SelectTimeStep(steps, 0);
  EXPECT_EQ(Current.Time, 1.5);
  EXPECT_EQ(Current.TimeStep, 7);
  EXPECT_EQ(r.sys.CurrentSolution, (Solution *)List_ElementPtr(r.sys.Solutions, 1));
  List_Delete(steps);
  pso.LastTimeStepOnly = 1;
  steps = Pos_InitTimeSteps(&pso);
  ASSERT_EQ(List_Count(steps), 1);
  int last;
  List_Read(steps, 0, &last);
  EXPECT_EQ(last, 1);
  List_Delete(steps);
}

TEST(PostOperation, NoSolutionLeavesTheTime)
{
  PostRun r({});
  PostSubOperation pso{};
  pso.LastTimeStepOnly = 1;
  GrowList *steps = Pos_InitTimeSteps(&pso);
  ASSERT_EQ(List_Count(steps), 1);
  int last;
  List_Read(steps, 0, &last);
  EXPECT_EQ(last, -1);
  Current.Time = 42., Current.TimeImag = 4.;
  Pos_SelectTimeStep(steps, 0);
  EXPECT_EQ(Current.Time, 42.);
  EXPECT_EQ(Current.TimeImag, 4.);
  EXPECT_EQ(r.sys.CurrentSolution, nullptr);
  List_Delete(steps);
}

TEST(PostOperation, FrequenciesHoldForOnePrint)
{
  PostRun r({0.}, 2);
  int i = r.postOperation("Map");
  PostOperation *PO = (PostOperation *)List_ElementPtr(Problem_S.PostOperation, i);
  PostProcessing *PP = (PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, PO->PostProcessingIndex);
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, PP->FormulationIndex);
  PostSubOperation options = *(PostSubOperation *)List_ElementPtr(PO->Items, 0), *item = &options;
  options.Frequencies = List_Create(2, 2, sizeof(double));
  options.Legend = 2;
  double f = 60.;
  List_Add(options.Frequencies, &f);
  Pos_PostOperation(F, PP, item);
  EXPECT_EQ(Msg.errorCount, 0);
  EXPECT_NE(r.text("f.pos").find("\"60 Hz (Real Part: COSINUS)\""), std::string::npos);
  if(Gmsh_Available()) {
    GmshReport g = Gmsh_Check(r.dir + "f.pos");
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, 2);
  }
  EXPECT_DOUBLE_EQ(r.pulsation, 2 * M_PI * 50);
  List_Clear(options.Frequencies);
  Pos_PostOperation(F, PP, item);
  EXPECT_NE(r.text("f.pos").find("\"50 Hz (Real Part: COSINUS)\""), std::string::npos);
  List_Add(options.Frequencies, &f);
  // More frequencies than the system has pulsations.
  List_Add(options.Frequencies, &f);
  {
    Test_ExitOnError exitOnError;
    try {
      Pos_PostOperation(F, PP, item);
      ADD_FAILURE() << "no error";
    }
    catch(const MsgExit &e) {
      EXPECT_EQ(e.text, "Too many frequencies specified in PostOperation");
    }
  }
  EXPECT_DOUBLE_EQ(r.pulsation, 2 * M_PI * 50);
  List_Delete(options.Frequencies);
}

TEST(PostOperation, CombineQuantities)
{
  struct { int Op, Order; double Expect; } cases[] = {
    {1, 0, 7}, {1, 1, 7}, {2, 0, 3}, {2, 1, -3}, {3, 1, 10}, {4, 0, 2.5}, {4, 1, 0.4}, {9, 0, 2}};
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Op * 10 + c.Order);
    Value local{}, cumulative{};
    local.Type = cumulative.Type = SCALAR;
    local.Val[0] = 2, cumulative.Val[0] = 5;
    Pos_CombineQuantities(c.Op, c.Order, &local, &cumulative);
    EXPECT_DOUBLE_EQ(local.Val[0], c.Expect);
  }
}

TEST(PostOperation, Errors)
{
  PostRun r({0.});
  EXPECT_EQ(errorText([&] { Pos_RunPostOperation(r.postOperation("NoMethod")); }),
            "Missing Integration method in PostProcesssing Quantity 'Bad'");
  Msg.errorCount = 0;
  EXPECT_EQ(errorText([&] { Pos_RunPostOperation(r.postOperation("Unwritable")); }),
            "Unable to open file '" + r.dir + "no/such/dir/f.pos'");
  Msg.errorCount = 0;
}

// --- storing mode ---------------------------------------------------------------------------

// The pieces of a written view: node coordinates per record (the values are not needed).
static std::vector<std::vector<double>> recordCoordinates(const std::string &text, char head)
{
  std::vector<std::vector<double>> records;
  for(size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if(at + 3 >= text.size() || text[at + 1] != 'S' || text[at + 2] != head || text[at + 3] != '(') continue;
    size_t end = text.find(')', at);
    std::vector<double> c;
    std::string inside = text.substr(at + 4, end - at - 4);
    for(char &ch : inside) if(ch == ',') ch = ' ';
    std::istringstream s(inside);
    for(double d; s >> d;) c.push_back(d);
    records.push_back(c);
  }
  return records;
}

static double triangleArea(const std::vector<double> &c)
{
  double a[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]}, b[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
  double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return 0.5 * sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

static double tetVolume(const std::vector<double> &c)
{
  double a[3], b[3], d[3];
  for(int i = 0; i < 3; i++) a[i] = c[3 + i] - c[i], b[i] = c[6 + i] - c[i], d[i] = c[9 + i] - c[i];
  return fabs(a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
              a[2] * (b[0] * d[1] - b[1] * d[0])) / 6.;
}

static bool onCubeFace(const std::vector<double> &c)
{
  for(int k = 0; k < 3; k++) {
    bool all0 = true, all1 = true;
    for(size_t i = k; i < c.size(); i += 3) all0 = all0 && fabs(c[i]) < 1e-12, all1 = all1 && fabs(c[i] - 1) < 1e-12;
    if(all0 || all1) return true;
  }
  return false;
}

struct StoreCase {
  const char *Name, *Mesh;
  int Skin, Simplex, Depth, Sort;
  char Head;            // element letter of the records
  double Measure;       // total area (triangles) or volume (tetrahedra)
};
static const StoreCase StoreCases[] = {
  {"6.tet-skin",            "geometry/box-tet.msh", 1, 0, 1, 0, 'T', 6.},
  {"6.tet-skin-depth2",     "geometry/box-tet.msh", 1, 0, 2, 0, 'T', 6.},
  {"6.tet-skin-sorted",     "geometry/box-tet.msh", 1, 0, 1, 1, 'T', 6.},
  {"6.hex-skin-split",      "geometry/box-hex.msh", 1, 1, 1, 0, 'T', 6.},
  {"6.hex-skin",            "geometry/box-hex.msh", 1, 0, 1, 0, 'Q', 0.},
  {"6.hex-simplex",         "geometry/box-hex.msh", 0, 1, 1, 0, 'S', 1.},
  {"6.hex-simplex-depth2",  "geometry/box-hex.msh", 0, 1, 2, 0, 'S', 1.},
};

TEST(PostOperation, StoringModeOnTheCube)
{
  GMSH_REQUIRED();
  for(const StoreCase &c : StoreCases) {
    SCOPED_TRACE(c.Name);
    PostRun r({0.}, 1, c.Mesh);
    int i = r.postOperation("Map");
    PostOperation *PO = (PostOperation *)List_ElementPtr(Problem_S.PostOperation, i);
    PostProcessing *PP = (PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, PO->PostProcessingIndex);
    Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, PP->FormulationIndex);
    PostSubOperation item = *(PostSubOperation *)List_ElementPtr(PO->Items, 0);  // f on Domain
    item.Skin = c.Skin, item.DecomposeInSimplex = c.Simplex, item.Depth = c.Depth, item.Sort = c.Sort;
    item.FileName = (char *)"s.pos";
    Pos_PostOperation(F, PP, &item);
    ASSERT_EQ(Msg.errorCount, 0);
    std::string text = r.text("s.pos");
    std::vector<std::vector<double>> records = recordCoordinates(text, c.Head);
    ASSERT_FALSE(records.empty()) << text.substr(0, 300);
    double measure = 0.;
    for(const std::vector<double> &rc : records) {
      if(c.Skin) {
        EXPECT_TRUE(onCubeFace(rc));
      }
      if(c.Head == 'T') measure += triangleArea(rc);
      if(c.Head == 'S') measure += tetVolume(rc);
    }
    if(c.Measure) {
      EXPECT_NEAR(measure, c.Measure, 1e-12);
    }
    if(c.Head == 'Q') {
      EXPECT_EQ(records.size(), 6u * 9u);  // the 54 outer faces of the 27 hexahedra
    }
    if(c.Sort) {
      // by the sums of x, then y, then z
      for(size_t k = 1; k < records.size(); k++) {
        double a = 0, b = 0;
        for(int n = 0; n < 3; n++) a += records[k - 1][3 * n], b += records[k][3 * n];
        EXPECT_LE(a, b + 1e-9);
      }
    }
    GmshReport g = Gmsh_Check(r.dir + "s.pos");
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, 1);
    EXPECT_NEAR(g.View[0].Min, 0., 1e-12);
    EXPECT_NEAR(g.View[0].Max, 6., 1e-12);
  }
}

// An integral printed without a support: over the row's region OnRegion, over every region
// OnGlobal; with its support: over the support. A = 1 (the area), M = 3/2 (x + 2y).
TEST(PostOperation, IntegralsWithAndWithoutSupport)
{
  PostRun r({0.});
  int i = r.postOperation("Map");
  PostOperation *PO = (PostOperation *)List_ElementPtr(Problem_S.PostOperation, i);
  PostProcessing *PP = (PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, PO->PostProcessingIndex);
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, PP->FormulationIndex);
  int A = List_FindIndexLinear(PP->Quantities, "A", Cmp_PostQuantityName);
  int M = List_FindIndexLinear(PP->Quantities, "M", Cmp_PostQuantityName);
  int domain = List_FindIndexLinear(Problem_S.Group, "Domain", Cmp_GroupName);
  struct { const char *Name; int Quantity, Support, Region, Format; const char *Text; } cases[] = {
    {"2.A-onregion", A, -1, domain, FORMAT_TABLE, "0  1\n"},
    {"2.M-onregion", M, -1, domain, FORMAT_TABLE, "0  1.5\n"},
    {"2.A-onglobal", A, -1, -1, FORMAT_TABLE, "0  1\n"},
    {"2.M-onglobal", M, -1, -1, FORMAT_TABLE, "0  1.5\n"},
    {"2.M-support-onregion", M, domain, domain, FORMAT_TABLE, "0  1.5\n"},
    {"2.M-regionvalue", M, -1, domain, FORMAT_REGIONVALUE, "# M on 1\n1.5\n"},
    {"2.M-regiontable", M, -1, domain, FORMAT_REGIONTABLE, "# M on 1\n1\n 1.5\n"},
  };
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    PostSubOperation item = *(PostSubOperation *)List_ElementPtr(PO->Items, 7);  // A[Domain] OnRegion
    item.PostQuantities[0] = c.Quantity;
    item.Supports[0] = c.Support;
    item.Case.RegionIndex = c.Region;
    item.Format = c.Format;
    item.FileName = (char *)"i.txt";
    Pos_PostOperation(F, PP, &item);
    ASSERT_EQ(Msg.errorCount, 0);
    std::string text = r.text("i.txt");
    // the lines and the title exactly, the numbers to rounding
    std::vector<std::vector<double>> got = numbersByLine(text), want = numbersByLine(c.Text);
    ASSERT_EQ(got.size(), want.size()) << text;
    EXPECT_EQ(text[0] == '#', c.Text[0] == '#') << text;
    for(size_t k = 0; k < got.size(); k++) {
      ASSERT_EQ(got[k].size(), want[k].size()) << text;
      for(size_t n = 0; n < got[k].size(); n++) EXPECT_NEAR(got[k][n], want[k][n], 1e-12) << text;
    }
    EXPECT_EQ(text.back(), '\n');
  }
}

// A local and a cumulative quantity combined on every node: f + A and A - f (area 1).
TEST(PostOperation, CombinedQuantities)
{
  PostRun r({0.});
  int i = r.postOperation("Map");
  PostOperation *PO = (PostOperation *)List_ElementPtr(Problem_S.PostOperation, i);
  PostProcessing *PP = (PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, PO->PostProcessingIndex);
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, PP->FormulationIndex);
  int f = List_FindIndexLinear(PP->Quantities, "f", Cmp_PostQuantityName);
  int A = List_FindIndexLinear(PP->Quantities, "A", Cmp_PostQuantityName);
  int domain = List_FindIndexLinear(Problem_S.Group, "Domain", Cmp_GroupName);
  struct { int First, Second, Support0, Op; const char *Name; double Sign, Add; } cases[] = {
    {f, A, -1, 1, "f+A", 1, 1}, {A, f, 0, 2, "A-f", -1, 1}};
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    PostSubOperation item = *(PostSubOperation *)List_ElementPtr(PO->Items, 4);  // SimpleTable
    item.Depth = 1;
    item.PostQuantities[0] = c.First, item.PostQuantities[1] = c.Second;
    item.Supports[0] = c.Support0 < 0 ? -1 : domain, item.Supports[1] = c.Support0 < 0 ? domain : -1;
    item.CombinationType = c.Op;
    item.Format = FORMAT_GMSHPARSED;
    item.FileName = (char *)"c.pos";
    Pos_PostOperation(F, PP, &item);
    ASSERT_EQ(Msg.errorCount, 0);
    std::string text = r.text("c.pos");
    EXPECT_EQ(text.compare(0, 7 + strlen(c.Name), "View \"" + std::string(c.Name) + "\""), 0) << text.substr(0, 40);
    // every value is Sign * f + Add at its node
    for(size_t at = text.find("\nST("); at != std::string::npos; at = text.find("\nST(", at + 1)) {
      size_t open = text.find("){", at), close = text.find("};", open);
      std::string coords = text.substr(at + 4, open - at - 4), values = text.substr(open + 2, close - open - 2);
      for(char &ch : coords) if(ch == ',') ch = ' ';
      for(char &ch : values) if(ch == ',') ch = ' ';
      std::istringstream cs(coords), vs(values);
      for(int n = 0; n < 3; n++) {
        double x, y, z, v;
        cs >> x >> y >> z;
        vs >> v;
        EXPECT_NEAR(v, c.Sign * (x + 2 * y + 3 * z) + c.Add, 1e-12);
      }
    }
  }
  // OnRegion takes one quantity only.
  PostSubOperation item = *(PostSubOperation *)List_ElementPtr(PO->Items, 7);  // A[Domain] OnRegion
  item.PostQuantities[1] = f;
  item.CombinationType = 1;
  item.FileName = nullptr;
  EXPECT_EQ(errorText([&] { Pos_PostOperation(F, PP, &item); }),
            "Only one PostProcessing Quantity allowed in PostOperation");
  Msg.errorCount = 0;
  item = *(PostSubOperation *)List_ElementPtr(PO->Items, 0);
  item.FileName = nullptr;
  item.SubType = 12;
  EXPECT_EQ(errorText([&] { Pos_PostOperation(F, PP, &item); }), "Unknown Operation type for Print");
  Msg.errorCount = 0;
  item.Type = 3;
  EXPECT_EQ(errorText([&] { Pos_PostOperation(F, PP, &item); }), "Unknown PostSubOperation type");
  Msg.errorCount = 0;
}

// Interpolation of a quantity that has nothing to interpolate from.
TEST(FemInterpolation, MissingSpaceOrData)
{
  PostRun r({0.});
  QuantityOnElement Q;
  memset(&Q, 0, sizeof(Q));
  Value V;
  EXPECT_EQ(errorText([&] { Pos_FemInterpolation(nullptr, nullptr, &Q, 1, 0, -1, 0, &V); }),
            "No available function space for quantity");
  EXPECT_EQ(V.Type, SCALAR);
  EXPECT_EQ(V.Val[0], 0.);
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
  Q.FunctionSpace = FS;
  EXPECT_EQ(errorText([&] { Pos_FemInterpolation(nullptr, nullptr, &Q, 1, 0, -1, 0, &V); }),
            "No available data to interpolate quantity");
  // With data but no element: a warning and the value 0.
  FS->DofData = &r.sys;
  r.sys.GeoDataIndex = r.geo.Num;
  int errors = Msg.errorCount;
  Pos_FemInterpolation(nullptr, nullptr, &Q, 1, 0, -1, 0, &V);
  EXPECT_EQ(Msg.errorCount, errors);
  EXPECT_EQ(V.Val[0], 0.);
  FS->DofData = nullptr;
}

// --- points, lines, planes, boxes and parametric grids --------------------------------------

// One expected line of a grid print: a point, or an empty line (a row or block break).
struct GridRow {
  bool Break;
  double x, y, z;
};

// The point lines of a Table print: "15 <element> x y z  0 0 0  value"; a point of the unit
// square lies in an element and carries x + 2y + 3z there (the coordinates interpolated at
// the located reference point), a point off the mesh element 0 and the value 0.
static void expectGridTable(const std::string &text, const std::vector<GridRow> &rows)
{
  std::vector<std::vector<double>> lines = numbersByLine(text);
  ASSERT_EQ(lines.size(), rows.size()) << text;
  for(size_t k = 0; k < rows.size(); k++) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    const GridRow &r = rows[k];
    const std::vector<double> &l = lines[k];
    if(r.Break) {
      EXPECT_TRUE(l.empty()) << text;
      continue;
    }
    ASSERT_EQ(l.size(), 9u) << text;
    EXPECT_EQ(l[0], 15);
    EXPECT_NEAR(l[2], r.x, 1e-14);
    EXPECT_NEAR(l[3], r.y, 1e-14);
    EXPECT_NEAR(l[4], r.z, 1e-14);
    bool inside = r.x > -1e-12 && r.x < 1 + 1e-12 && r.y > -1e-12 && r.y < 1 + 1e-12 && fabs(r.z) < 1e-12;
    if(inside) {
      EXPECT_GT(l[1], 0);
      EXPECT_NEAR(l[8], r.x + 2 * r.y + 3 * r.z, 1e-12);
    }
    else {
      EXPECT_EQ(l[1], 0);
      EXPECT_EQ(l[8], 0.);
    }
  }
}

TEST(PostOperation, GridPrintsGiveTheirPointsInOrder)
{
  PostRun r({0.});
  ASSERT_EQ(r.run("Grid"), 0);
  auto point = [](double x, double y, double z) { return GridRow{false, x, y, z}; };
  const GridRow gap{true, 0, 0, 0};
  struct Case { const char *Name, *File; std::vector<GridRow> Rows; };
  std::vector<Case> cases;
  cases.push_back({"8.point", "point.txt", {point(0.3, 0.6, 0)}});
  // p0 + (p1 - p0) i/n
  Case line{"8.line", "line.txt", {}};
  for(int i = 0; i <= 10; i++) line.Rows.push_back(point(i / 10., i / 10., 0));
  cases.push_back(line);
  cases.push_back({"8.line-0", "line0.txt", {point(0.2, 0.7, 0)}});
  // p0 + (p1 - p0) i/n1 + (p2 - p0) j/n2, i outermost, no breaks
  Case plane{"8.plane", "plane.txt", {}};
  for(int i = 0; i <= 2; i++)
    for(int j = 0; j <= 3; j++) plane.Rows.push_back(point(i / 2., j / 3., 0));
  cases.push_back(plane);
  // a line break after each k row, another after each j block; z = 1 is off the mesh
  Case box{"8.box", "box.txt", {}};
  for(int i = 0; i <= 2; i++) {
    for(int j = 0; j <= 1; j++) {
      for(int k = 0; k <= 1; k++) box.Rows.push_back(point(i / 2., j, k));
      box.Rows.push_back(gap);
    }
    box.Rows.push_back(gap);
  }
  cases.push_back(box);
  // ($A, $A $B, $C) over {0.5, 1} x {0, 0.5, 1} x {0}: a break after each middle run only
  Case grid{"8.parametric", "grid.txt", {}};
  for(double a : {0.5, 1.}) {
    for(double b : {0., 0.5, 1.}) grid.Rows.push_back(point(a, a * b, 0));
    grid.Rows.push_back(gap);
  }
  cases.push_back(grid);
  // ($C, $B, $A) over {0} x {0.25, 0.75} x {0.1, 0.2, 0.9}: breaks after inner and middle runs
  Case grid2{"8.parametric-inner", "grid2.txt", {}};
  for(double b : {0.25, 0.75}) {
    for(double c : {0.1, 0.2, 0.9}) grid2.Rows.push_back(point(c, b, 0));
    grid2.Rows.push_back(gap);
  }
  grid2.Rows.push_back(gap);
  cases.push_back(grid2);
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    expectGridTable(r.text(c.File), c.Rows);
  }
}

// OnPlane at Depth 2: two triangles per cell, (i, j-1) (i+1, j-1) (i, j) and (i+1, j) (i, j)
// (i+1, j-1), values kept in single precision; they tile the square.
TEST(PostOperation, PlaneCellsAtDepthTwo)
{
  PostRun r({0.});
  ASSERT_EQ(r.run("Grid"), 0);
  std::string text = r.text("cells.pos");
  std::vector<std::vector<double>> records;
  for(size_t at = text.find("\nST("); at != std::string::npos; at = text.find("\nST(", at + 1)) {
    std::string t = text.substr(at + 4, text.find('\n', at + 1) - at - 4);
    for(char &ch : t)
      if(ch == ',' || ch == ')' || ch == '{' || ch == '}' || ch == ';') ch = ' ';
    std::istringstream s(t);
    std::vector<double> v;
    for(double d; s >> d;) v.push_back(d);
    records.push_back(v);
  }
  std::vector<std::array<int, 6>> cells;
  for(int i = 0; i < 4; i++)
    for(int j = 1; j <= 4; j++) {
      cells.push_back({i, j - 1, i + 1, j - 1, i, j});
      cells.push_back({i + 1, j, i, j, i + 1, j - 1});
    }
  ASSERT_EQ(records.size(), cells.size()) << text.substr(0, 400);
  double area = 0.;
  for(size_t k = 0; k < cells.size(); k++) {
    SCOPED_TRACE("triangle " + std::to_string(k));
    ASSERT_EQ(records[k].size(), 12u);
    for(int n = 0; n < 3; n++) {
      double x = cells[k][2 * n] / 4., y = cells[k][2 * n + 1] / 4.;
      EXPECT_NEAR(records[k][3 * n], x, 1e-15);
      EXPECT_NEAR(records[k][3 * n + 1], y, 1e-15);
      EXPECT_EQ(records[k][3 * n + 2], 0.);
      EXPECT_NEAR(records[k][9 + n], x + 2 * y, 1e-6);
      EXPECT_EQ(records[k][9 + n], (double)(float)records[k][9 + n]);  // single precision
    }
    area += triangleArea(records[k]);
  }
  EXPECT_NEAR(area, 1., 1e-12);
  if(Gmsh_Available()) {
    std::vector<GmshProbe> probes = {{0, 0.3, 0.45, 0., {}}};
    GmshReport g = Gmsh_Check(r.dir + "cells.pos", &probes);
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, 1);
    EXPECT_NEAR(g.View[0].Max, 3., 1e-6);
    ASSERT_EQ(probes[0].Values.size(), 1u) << g.Output;
    EXPECT_NEAR(probes[0].Values[0][0], 1.2, 1e-6);
  }
  // A vector has no single-precision store.
  EXPECT_EQ(errorText([&] { Pos_RunPostOperation(r.postOperation("VectorCells")); }),
            "Print OnPlane is not designed for non scalar values with Depth > 1");
  Msg.errorCount = 0;
}

// OnGrid of a group of the tetrahedral cube: each node of the group's pieces is located in the
// elements of the other regions. The bottom face's nodes are found in the tetrahedra, where
// the volume's quantity gives x + 2y + 3z; the volume's nodes are found in the bottom
// triangles when they lie on them (the face's quantity gives x + 2y there) and nowhere else.
TEST(PostOperation, OnGridOfAGroupLocatesItsNodesElsewhere)
{
  PostRun r({0.}, 1, "geometry/box-tet.msh");
  ASSERT_EQ(r.run("Cube"), 0);
  struct { const char *Name, *File; int Region, Nodes; bool OnFaceOnly; } cases[] = {
    {"8.face-in-volume", "bottom.txt", 2, 3, false},
    {"8.volume-on-face", "volume.txt", 1, 4, true},
  };
  for(const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::vector<double>> lines = numbersByLine(r.text(c.File));
    int pieces = 0;
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++) pieces += Geo_GetGeoElement(i)->Region == c.Region;
    ASSERT_GT(pieces, 0);
    ASSERT_EQ((int)lines.size(), pieces);
    double largest = 0.;
    int onFace = 0;
    for(const std::vector<double> &l : lines) {
      ASSERT_EQ(l.size(), 4u * c.Nodes);
      for(int n = 0; n < c.Nodes; n++) {
        double x = l[3 * n], y = l[3 * n + 1], z = l[3 * n + 2], v = l[3 * c.Nodes + n];
        bool face = fabs(z) < 1e-15;
        onFace += face;
        EXPECT_NEAR(v, !c.OnFaceOnly || face ? x + 2 * y + 3 * z : 0., 1e-12) << x << " " << y << " " << z;
        largest = std::fmax(largest, v);
      }
    }
    EXPECT_GT(onFace, 0);
    EXPECT_NEAR(largest, 3., 1e-12);  // the corner (1, 1, 0) is found too
  }
}

// 9.* PrintGroup of a facet tree: each tree facet once per tetrahedron of the support holding
// it, as a triangle on the facet's three nodes carrying the facet's number.
TEST(PostOperation, PrintGroupOfAFacetTree)
{
  PostRun r({0.}, 1, "geometry/box-tet.msh");
  ASSERT_EQ(r.run("Cube"), 0);
  std::string text = r.text("facets.pos");
  EXPECT_EQ(text.compare(0, 15, "View \"Facets\" {"), 0) << text.substr(0, 40);
  // node numbers by exact coordinates, and the tetrahedra by their node sets
  std::map<std::array<double, 3>, int> nodeAt;
  for(int i = 0; i < Geo_GetNbrMeshNodes(); i++) {
    MeshNode *N = Geo_GetMeshNode(i);
    nodeAt[{N->x, N->y, N->z}] = N->Num;
  }
  std::vector<std::set<int>> tets;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(e->Region == 1) tets.push_back(std::set<int>(e->NumNodes, e->NumNodes + 4));
  }
  std::map<int, std::set<int>> facetNodes;
  std::map<int, int> records;
  for(size_t at = text.find("\nST("); at != std::string::npos; at = text.find("\nST(", at + 1)) {
    std::string t = text.substr(at + 4, text.find('\n', at + 1) - at - 4);
    for(char &ch : t)
      if(ch == ',' || ch == ')' || ch == '{' || ch == '}' || ch == ';') ch = ' ';
    std::istringstream s(t);
    std::vector<double> v;
    for(double d; s >> d;) v.push_back(d);
    ASSERT_EQ(v.size(), 12u);
    std::set<int> nodes;
    for(int n = 0; n < 3; n++) {
      auto it = nodeAt.find({v[3 * n], v[3 * n + 1], v[3 * n + 2]});
      ASSERT_NE(it, nodeAt.end());
      nodes.insert(it->second);
    }
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(v[9], v[10]);
    EXPECT_EQ(v[9], v[11]);
    int num = (int)fabs(v[9]);
    if(facetNodes.count(num)) {
      EXPECT_EQ(facetNodes[num], nodes) << num;
    }
    facetNodes[num] = nodes;
    records[num]++;
  }
  ASSERT_FALSE(records.empty());
  for(const auto &f : facetNodes) {
    int holders = 0;
    for(const std::set<int> &t : tets)
      holders += std::includes(t.begin(), t.end(), f.second.begin(), f.second.end());
    EXPECT_EQ(records[f.first], holders) << "facet " << f.first;
  }
  // the printed facets are the tree's
  Group *G = (Group *)List_ElementPtr(Problem_S.Group, List_FindIndexLinear(Problem_S.Group, "Facets", Cmp_GroupName));
  ASSERT_NE(G->ExtendedList, nullptr);
  std::set<int> tree;
  for(int i = 0; i < List_Count(G->ExtendedList); i++) tree.insert(*(int *)List_ElementPtr(G->ExtendedList, i));
  std::set<int> printed;
  for(const auto &f : facetNodes) printed.insert(f.first);
  EXPECT_EQ(printed, tree);
  if(Gmsh_Available()) {
    GmshReport g = Gmsh_Check(r.dir + "facets.pos");
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, 1);
  }
}

// WithArgument: the constant runs over n + 1 values, the quantity 3 k + 1 is written against
// each; the problem's own value of the constant holds again after the print.
TEST(PostOperation, WithArgumentSweepsAndRestoresItsConstant)
{
  PostRun r({0.});
  ASSERT_EQ(r.run("Sweep"), 0);
  std::vector<std::vector<double>> lines = numbersByLine(r.text("sweep.txt"));
  std::vector<double> k = {-1, -0.5, 0, 0.5, 1, 5};  // {-1, 1} in 4 steps, then {5, 7} in 0
  ASSERT_EQ(lines.size(), k.size()) << r.text("sweep.txt");
  for(size_t i = 0; i < k.size(); i++) {
    ASSERT_EQ(lines[i].size(), 9u);
    EXPECT_EQ(lines[i][0], 15);
    EXPECT_EQ(lines[i][2], k[i]);
    EXPECT_EQ(lines[i][8], 3 * k[i] + 1);
  }
  EXPECT_EQ(r.text("after.txt"), "k = 7\n");
}

// tests/post/PostMeshView_test.cpp
// Mesh-based views (-v2) of tests/data/post/meshview/meshview.pro on the mixed box of
// post/mixed-box.msh (every volume type, a bottom face of triangles and quadrangles), with a
// system of stored solutions (times only: the printed fields are exact functions of the
// coordinates and the time). Each view is read back by the mesher program (gmsh) and compared
// with the parsed view of the same print; the mesh in front is read by the meshio library and
// compared with meshio's reading of the input mesh file. Both readers are required.
// 1.* text and binary: the file starts with the mesh; one block per print; gmsh's step count,
//     min and max as for the parsed view; its probes give the exact field on every element
//     type; meshio reads the input mesh; a first File > starts with the mesh too;
// 2.* steps, harmonics and time samples, vectors, symmetric and diagonal tensors;
// 3.* what the mode is kept for: prints of whole first-order elements only; the others
//     (Depth 2 and 0, Skin, DecomposeInSimplex, ChangeOfCoordinates, OnLine, an 8-node
//     quadrangle) write the bytes of the parsed view;
// 4.* appended prints: one mesh, the steps of a time loop in one view, the step numbers given;
// 5.* what goes in front of a file by format and mode; a binary parsed view with its legend.
#include "PostRunSupport.h"
#include "PostTestSupport.h"
#include "GmshCheck.h"
#include "MeshioCheck.h"
#include "TestMain.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemStructure.h"
#include "post/PostFormat.h"
#include "post/PostFormatMesh.h"
#include "post/PostOperation.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

static int countOf(const std::string &text, const std::string &what)
{
  int n = 0;
  for(size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The mesh file meshview.pro runs on.
static std::string mixedBox() { return Test_DataPath("post/mixed-box.msh"); }

static double f(double x, double y, double z) { return x + 2 * y + 3 * z; }

// The problem, a mesh and a system with the given solution times (NbrHar 2: at 50 Hz), in a
// fresh directory that is also the problem directory; the -v2 mode and -bin as given, both
// restored at the end.
struct MeshViewRun : PostRunState {
  int savedMode, savedBinary;

  MeshViewRun(std::vector<double> times, int NbrHar, int Mode, int Binary, const std::string &mesh = mixedBox(),
              const std::string &suffix = "")
    : PostRunState("post/meshview/meshview.pro", mesh, {}, NbrHar, "meshview", PostRun_CaptureOutput, suffix)
  {
    for(double time : times) addSolution(time);  // the last one current
    savedMode = RunOpt.meshOutputVersion, savedBinary = RunOpt.binaryOutput;
    RunOpt.meshOutputVersion = Mode, RunOpt.binaryOutput = Binary;
  }
  ~MeshViewRun() { RunOpt.meshOutputVersion = savedMode, RunOpt.binaryOutput = savedBinary; }
};

// The $MeshFormat block in binary: the integer 1 for the reader's check of the byte order.
static const char BinaryHeadText[] = "$MeshFormat\n2.2 1 8\n\x01\0\0\0\n$EndMeshFormat\n";
static const std::string BinaryHead(BinaryHeadText, sizeof(BinaryHeadText) - 1);

// The text and binary forms of the mesh in front.
struct Form {
  const char *Name;
  int Binary;
  std::string Head;  // the $MeshFormat block
};
static const Form Forms[] = {
  {"text", 0, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"},
  {"binary", 1, BinaryHead},
};

static void expectSameView(const GmshView &v, const GmshView &parsed)
{
  EXPECT_EQ(v.Steps, parsed.Steps);
  double scale = std::max(1., fabs(parsed.Max));
  EXPECT_NEAR(v.Min, parsed.Min, 1e-13 * scale);
  EXPECT_NEAR(v.Max, parsed.Max, 1e-13 * scale);
}

// The single view of a parsed file, as gmsh reads it.
static GmshView parsedView(const std::string &file)
{
  GmshReport g = Gmsh_Check(file);
  EXPECT_EQ(g.Status, 0) << g.Output;
  EXPECT_EQ(g.Views, 1) << file << "\n" << g.Output;
  EXPECT_EQ(readText(file).compare(0, 6, "View \""), 0) << file;
  return g.View.empty() ? GmshView{-1, 0., 0.} : g.View[0];
}

// Points inside the hexahedra, the prisms, the pyramids at x = 1 and the tetrahedra.
static const double Inside[][3] = {{0.2, 0.3, 0.4}, {0.7, 0.6, 0.5}, {1.02, 0.5, 0.5}, {1.6, 0.3, 0.8}};

// --- 1. the mesh in front and the data ------------------------------------------------------

TEST(MeshView, EveryElementTypeInTextAndBinary)
{
  ASSERT_TRUE(Gmsh_Available()) << "the gmsh program reads the views back";
  for(const Form &form : Forms) {
    SCOPED_TRACE(form.Name);
    MeshViewRun r({0.}, 1, 2, form.Binary, mixedBox(), form.Name);
    ASSERT_EQ(r.run("Map"), 0);
    std::string text = r.text("f.pos");
    // The mesh first, once; the data of the three prints after it, none as a parsed view.
    EXPECT_EQ(text.compare(0, form.Head.size(), form.Head), 0);
    EXPECT_EQ(text.compare(form.Head.size(), 7, "$Nodes\n"), 0);
    EXPECT_EQ(countOf(text, "$MeshFormat"), 1);
    EXPECT_EQ(countOf(text, "$ElementNodeData\n"), 3);
    EXPECT_EQ(countOf(text, "$EndElementNodeData\n"), 3);
    EXPECT_EQ(countOf(text, "View \""), 0);
    // A first File > into a file that is not there: the mesh in front as well.
    EXPECT_EQ(r.text("first.pos").compare(0, form.Head.size(), form.Head), 0);

    std::vector<GmshProbe> probes;
    for(const double *p : Inside) probes.push_back({0, p[0], p[1], p[2], {}});
    probes.push_back({1, 0.7, 0.6, 0.5, {}});
    GmshReport g = Gmsh_Check(r.path("f.pos"), &probes);
    ASSERT_EQ(g.Status, 0) << g.Output;
    // The bottom face shares its name and step with the first print: a view of its own.
    ASSERT_EQ(g.Views, 3) << g.Output;
    expectSameView(g.View[0], parsedView(r.path("f-parsed.pos")));
    expectSameView(g.View[1], parsedView(r.path("g-parsed.pos")));
    expectSameView(g.View[2], parsedView(r.path("b-parsed.pos")));
    for(const GmshProbe &p : probes) {
      SCOPED_TRACE(testing::Message() << "view " << p.View << " at " << p.x << " " << p.y << " " << p.z);
      ASSERT_EQ(p.Values.size(), 1u) << g.Output;
      if(p.View == 1) {
        ASSERT_EQ(p.Values[0].size(), 3u);
        EXPECT_NEAR(p.Values[0][0], p.x, 1e-9);
        EXPECT_NEAR(p.Values[0][1], 2 * p.y, 1e-9);
        EXPECT_NEAR(p.Values[0][2], 3 * p.z, 1e-9);
      }
      else
        EXPECT_NEAR(p.Values[0][0], f(p.x, p.y, p.z), 1e-9);
    }
    // The mesh in front is the input mesh: nodes, cells and both tags.
    std::string input = Meshio_Mesh(mixedBox());
    for(const char *type : {"c hexahedron 1 ", "c wedge 2 ", "c tetra 3 ", "c pyramid 3 ", "c triangle 10 ", "c quad 10 "})
      EXPECT_NE(input.find(type), std::string::npos) << type;
    Meshio_ExpectSameMesh(r.path("f.pos"), mixedBox());
  }
}

// --- 2. steps, harmonics, time samples, tensors ---------------------------------------------

TEST(MeshView, StepsHarmonicsAndTensors)
{
  ASSERT_TRUE(Gmsh_Available()) << "the gmsh program reads the views back";
  const std::vector<double> times = {0.5, 1., 2.};
  for(const Form &form : Forms) {
    SCOPED_TRACE(form.Name);
    MeshViewRun r(times, 1, 2, form.Binary, mixedBox(), form.Name);
    ASSERT_EQ(r.run("Steps"), 0);
    EXPECT_EQ(countOf(r.text("t.pos"), "$ElementNodeData\n"), 3);
    std::vector<GmshProbe> probes;
    for(const double *p : Inside) probes.push_back({0, p[0], p[1], p[2], {}});
    GmshReport g = Gmsh_Check(r.path("t.pos"), &probes);
    ASSERT_EQ(g.Views, 1) << g.Output;
    expectSameView(g.View[0], parsedView(r.path("t-parsed.pos")));
    for(const GmshProbe &p : probes) {
      ASSERT_EQ(p.Values.size(), 3u) << g.Output;
      for(int i = 0; i < 3; i++) EXPECT_NEAR(p.Values[i][0], times[i] * f(p.x, p.y, p.z), 1e-9) << i;
    }
    // Tensors as nine components: the symmetric one mirrored, the diagonal one with zeros.
    for(const char *name : {"s", "d"}) {
      SCOPED_TRACE(name);
      std::vector<GmshProbe> at = {{0, 0.7, 0.6, 0.5, {}}};
      g = Gmsh_Check(r.path((std::string(name) + ".pos").c_str()), &at);
      ASSERT_EQ(g.Views, 1) << g.Output;
      expectSameView(g.View[0], parsedView(r.path((std::string(name) + "-parsed.pos").c_str())));
      ASSERT_EQ(at[0].Values.size(), 3u) << g.Output;
      const std::vector<double> &v = at[0].Values[0];
      ASSERT_EQ(v.size(), 9u);
      double x = 0.7, y = 0.6, z = 0.5;
      const double sym[9] = {x, 1, 2, 1, y, 3, 2, 3, z}, diag[9] = {x, 0, 0, 0, 2 * y, 0, 0, 0, 3 * z};
      for(int k = 0; k < 9; k++) EXPECT_NEAR(v[k], std::string(name) == "s" ? sym[k] : diag[k], 1e-9) << k;
    }
  }
  for(const Form &form : Forms) {
    SCOPED_TRACE(form.Name);
    MeshViewRun r({0.}, 2, 2, form.Binary, mixedBox(), std::string(form.Name) + "-complex");
    ASSERT_EQ(r.run("Complex"), 0);
    // The real and the imaginary part: two steps.
    std::vector<GmshProbe> probes = {{0, 1.6, 0.3, 0.8, {}}};
    GmshReport g = Gmsh_Check(r.path("c.pos"), &probes);
    ASSERT_EQ(g.Views, 1) << g.Output;
    expectSameView(g.View[0], parsedView(r.path("c-parsed.pos")));
    ASSERT_EQ(probes[0].Values.size(), 2u) << g.Output;
    EXPECT_NEAR(probes[0].Values[0][0], 1.6, 1e-9);
    EXPECT_NEAR(probes[0].Values[1][0], 0.6, 1e-9);
    // Four samples of one period, both ends included: Re((x + j 2y) e^{jwt}).
    probes = {{0, 1.6, 0.3, 0.8, {}}};
    g = Gmsh_Check(r.path("h.pos"), &probes);
    ASSERT_EQ(g.Views, 1) << g.Output;
    expectSameView(g.View[0], parsedView(r.path("h-parsed.pos")));
    ASSERT_EQ(probes[0].Values.size(), 4u) << g.Output;
    for(int i = 0; i < 4; i++) {
      double wt = 2 * M_PI * i / 3.;
      EXPECT_NEAR(probes[0].Values[i][0], 1.6 * cos(wt) - 0.6 * sin(wt), 1e-9) << i;
    }
  }
}

// --- 3. what the mode is kept for ------------------------------------------------------------

TEST(MeshView, OtherPrintsWriteTheParsedView)
{
  ASSERT_TRUE(Gmsh_Available()) << "the gmsh program reads the views back";
  // The same prints without -v2 give the bytes the -v2 run must give.
  MeshViewRun plain({0.}, 1, 1, 0, mixedBox(), "plain");
  ASSERT_EQ(plain.run("Fallback"), 0);
  MeshViewRun r({0.}, 1, 2, 0, mixedBox(), "v2");
  ASSERT_EQ(r.run("Fallback"), 0);
  for(const char *file : {"depth2.pos", "skin.pos", "line.pos", "simplex.pos", "moved.pos", "points.pos"}) {
    SCOPED_TRACE(file);
    std::string text = r.text(file);
    EXPECT_EQ(text, plain.text(file));
    EXPECT_EQ(countOf(text, "$MeshFormat"), 0);
    GmshView v = parsedView(r.path(file));
    EXPECT_EQ(v.Steps, 1);
    EXPECT_GE(v.Min, 0.);
    EXPECT_LE(v.Max, f(2, 1, 1) + 1e-12);
  }
}

TEST(MeshView, CornerNodePiecesWriteTheParsedView)
{
  ASSERT_TRUE(Gmsh_Available()) << "the gmsh program reads the views back";
  std::string mesh = Test_DataPath("post/second-order.msh");
  MeshViewRun plain({0.}, 1, 1, 0, mesh, "plain");
  ASSERT_EQ(plain.run("SecondOrder"), 0);
  MeshViewRun r({0.}, 1, 2, 0, mesh, "v2");
  ASSERT_EQ(r.run("SecondOrder"), 0);
  EXPECT_EQ(r.text("serendip.pos"), plain.text("serendip.pos"));
  EXPECT_EQ(parsedView(r.path("serendip.pos")).Steps, 1);
}

// The decision for one print, item 0 of SecondOrder changed one field at a time.
TEST(MeshView, ModeKeptForWholeFirstOrderElements)
{
  MeshViewRun r({0.}, 1, 2, 0, Test_DataPath("post/second-order.msh"));
  PostOperation *PO = (PostOperation *)List_ElementPtr(
    Problem_S.PostOperation, List_FindIndexLinear(Problem_S.PostOperation, "SecondOrder", Cmp_PostOperationName));
  const PostSubOperation base = *(PostSubOperation *)List_ElementPtr(PO->Items, 0);
  auto groupIndex = [](const char *name) {
    for(int i = 0; i < List_Count(Problem_S.Group); i++)
      if(!strcmp(((Group *)List_ElementPtr(Problem_S.Group, i))->Name, name)) return i;
    return -2;
  };
  GrowList *points = List_Create(3, 3, sizeof(double));
  for(double d : {0., 0., 0.}) List_Add(points, &d);
  struct Case {
    const char *Name;
    void (*Change)(PostSubOperation &, int, int, GrowList *);
    int MeshBased, Kept;
  };
  // The groups: Tets (no element here), Serendip (the 8-node quadrangle), Domain (both).
  const Case cases[] = {
    {"3.tets", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t; }, 1, 1},
    {"3.serendip", [](PostSubOperation &, int, int, GrowList *) {}, 1, 0},
    {"3.domain", [](PostSubOperation &s, int, int d, GrowList *) { s.Case.RegionIndex = d; }, 1, 0},
    {"3.all", [](PostSubOperation &s, int, int, GrowList *) { s.Case.RegionIndex = -1; }, 1, 0},
    {"3.depth2", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.Depth = 2; }, 0, 0},
    {"3.depth0", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.Depth = 0; }, 0, 0},
    {"3.every2", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.Depth = -2; }, 0, 0},
    {"3.skin", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.Skin = 1; }, 0, 0},
    {"3.simplex", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.DecomposeInSimplex = 1; }, 0, 0},
    {"3.points", [](PostSubOperation &s, int t, int, GrowList *p) { s.Case.RegionIndex = t, s.EvaluationPoints = p; }, 0, 0},
    {"3.moved-z", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.ChangeOfCoordinates[2] = 0; }, 0, 0},
    {"3.iso", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.Iso = 5; }, 0, 0},
    {"3.grid-of-group", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.SubType = 5; }, 0, 0},
    {"3.gmsh-parsed", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.Format = 11; }, 0, 0},
    {"3.table", [](PostSubOperation &s, int t, int, GrowList *) { s.Case.RegionIndex = t, s.Format = 1; }, 0, 0},
  };
  int tets = groupIndex("Tets"), domain = groupIndex("Domain");
  ASSERT_GE(tets, 0);
  ASSERT_GE(domain, 0);
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    PostSubOperation s = base;
    c.Change(s, tets, domain, points);
    EXPECT_EQ(Format_MeshBased(&s), c.MeshBased);
    EXPECT_EQ(Format_KeepMeshMode(&s), c.Kept);
    // Without -v2 never.
    RunOpt.meshOutputVersion = 1;
    EXPECT_EQ(Format_MeshBased(&s), 0);
    EXPECT_EQ(Format_KeepMeshMode(&s), 0);
    RunOpt.meshOutputVersion = 2;
  }
  List_Delete(points);
}

// --- 4. appended prints ---------------------------------------------------------------------

TEST(MeshView, AppendedStepsOfOneView)
{
  ASSERT_TRUE(Gmsh_Available()) << "the gmsh program reads the views back";
  const std::vector<double> times = {0.5, 1., 2.};
  for(const Form &form : Forms) {
    SCOPED_TRACE(form.Name);
    // A time loop printing its last step at each step, appended to one file that is not
    // there at first: the mesh once, in front; three steps of one view.
    MeshViewRun r({}, 1, 2, form.Binary, mixedBox(), form.Name);
    for(double time : times) {
      r.addSolution(time);
      ASSERT_EQ(r.run("Loop"), 0);
    }
    std::string text = r.text("loop.pos");
    EXPECT_EQ(text.compare(0, form.Head.size(), form.Head), 0);
    EXPECT_EQ(countOf(text, "$MeshFormat"), 1);
    EXPECT_EQ(countOf(text, "$ElementNodeData\n"), 3);
    std::vector<GmshProbe> probes;
    for(const double *p : Inside) probes.push_back({0, p[0], p[1], p[2], {}});
    GmshReport g = Gmsh_Check(r.path("loop.pos"), &probes);
    ASSERT_EQ(g.Status, 0) << g.Output;
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, 3);
    for(const GmshProbe &p : probes) {
      ASSERT_EQ(p.Values.size(), 3u) << g.Output;
      for(int i = 0; i < 3; i++) EXPECT_NEAR(p.Values[i][0], times[i] * f(p.x, p.y, p.z), 1e-9) << i;
    }
    Meshio_ExpectSameMesh(r.path("loop.pos"), mixedBox());
    // Steps 0 and 2 printed as the steps 0 and 1 given.
    ASSERT_EQ(r.run("Override"), 0);
    probes = {{0, 1.6, 0.3, 0.8, {}}};
    g = Gmsh_Check(r.path("o.pos"), &probes);
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, 2);
    ASSERT_EQ(probes[0].Values.size(), 2u) << g.Output;
    EXPECT_NEAR(probes[0].Values[0][0], 0.5 * f(1.6, 0.3, 0.8), 1e-9);
    EXPECT_NEAR(probes[0].Values[1][0], 2. * f(1.6, 0.3, 0.8), 1e-9);
  }
}

// --- 5. what goes in front; the binary legend -----------------------------------------------

TEST(MeshView, WhatGoesInFrontOfAFile)
{
  struct Case {
    const char *Name;
    int Format, SkipMesh, Mode, Binary;
    std::string Text;
  };
  const Case cases[] = {
    {"5.gmsh-text", 10, 1, 2, 0, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"},
    {"5.gmsh-binary", 10, 1, 2, 1, BinaryHead},
    {"5.gmsh-parsed-mode", 10, 0, 1, 0, ""},
    {"5.gmsh-parsed-format", 11, 0, 2, 0, ""},
    {"5.gnuplot-ascii", 15, 0, 1, 0, "# Kestrum 2.2.2, ascii\n"},
    {"5.gnuplot-binary", 15, 0, 2, 1, "# Kestrum 2.2.2, binary\n"},
    {"5.table", 1, 0, 2, 0, ""},
  };
  int savedMode = RunOpt.meshOutputVersion, savedBinary = RunOpt.binaryOutput;
  std::string file = testing::TempDir() + "kestrum_meshview_front_" + std::to_string(getpid());
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    RunOpt.meshOutputVersion = c.Mode, RunOpt.binaryOutput = c.Binary;
    FILE *out = fopen(file.c_str(), "wb");
    ASSERT_TRUE(out);
    PostOutput.File = out;
    Format_WriteMesh(c.Format, c.SkipMesh);
    PostOutput.File = nullptr;
    fclose(out);
    EXPECT_EQ(readText(file), c.Text);
  }
  RunOpt.meshOutputVersion = savedMode, RunOpt.binaryOutput = savedBinary;
  remove(file.c_str());
}

TEST(MeshView, BinaryParsedViewWithItsLegend)
{
  ASSERT_TRUE(Gmsh_Available()) << "the gmsh program reads the views back";
  MeshViewRun r({0.5, 1., 2.}, 1, 1, 1);
  ASSERT_EQ(r.run("Legend"), 0);
  std::string text = r.text("legend.pos");
  EXPECT_EQ(text.compare(0, 6, "View \""), 0);
  EXPECT_NE(text.find("T2(100000,30,66574){\"Step 1/3: Time = 0.5\",\"Step 2/3: Time = 1\",\"Step 3/3: Time = 2\"};\n"),
            std::string::npos);
  GmshReport g = Gmsh_Check(r.path("legend.pos"));
  ASSERT_EQ(g.Status, 0) << g.Output;
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 3);
  EXPECT_NEAR(g.View[0].Min, 0., 1e-12);
  EXPECT_NEAR(g.View[0].Max, 2. * f(2, 1, 1), 1e-12);
}

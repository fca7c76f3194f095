// tests/common/GmshViews_test.cpp: value arrays of mesher views, exported and imported.
// 1.* A list-based view: values in the mesher's element order (lines before triangles),
//     node after node, per step; a changed import reads back, the coordinates stay.
// 2.* Import refusals leave the view unchanged (step count, short array, no view).
// 3.* A model-based view (node data of a mesh file), step by step.
#include "common/GmshBridge.h"
#include "common/GmshViews.h"

#include <gmsh.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>

// Each test writes a small view or mesh file into a scratch directory, loads it through Gmsh, and
// moves the values out and back with GmshView_Export and GmshView_Import. SetUp initializes Gmsh
// and removes the views an earlier test left in the process, so that index 0 is the view just
// loaded. A test compares a second export with what it imported, or with the values from before a
// refused import. TearDown deletes the directory only; views stay until the next SetUp.
class GmshViews : public testing::Test {
 protected:
  void SetUp() override
  {
    Gmsh_Initialize();
    std::vector<int> tags;
    gmsh::view::getTags(tags);
    for(int t : tags) gmsh::view::remove(t);
    // The process id keeps test programs that run at the same time out of each other's files.
    dir = testing::TempDir() + "kestrum_gmshviews_" + std::to_string(getpid());
    std::string cmd = "mkdir -p '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  void TearDown() override
  {
    std::string cmd = "rm -rf '" + dir + "'";
    if(system(cmd.c_str())) {}
  }
  std::string write(const std::string &name, const std::string &text)
  {
    std::string path = dir + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Gmsh opens it.
    std::ofstream(path) << text;
    return path;
  }
  std::string dir;
};

// Within an element the values of step 0 come first, then those of step 1: the first triangle
// holds 1, 2, 3 and then 10, 20, 30. The line element stands last here but comes first in an
// export.
static const char *listView =
    "View \"x\" {\n"
    "ST(0,0,0,1,0,0,0,1,0){1,2,3,10,20,30};\n"
    "ST(1,0,0,1,1,0,0,1,0){4,5,6,40,50,60};\n"
    "SL(0,0,0,1,0,0){7,8,70,80};\n"
    "};\n";

// 1.*
TEST_F(GmshViews, ListViewRoundTrip)
{
  ASSERT_TRUE(Gmsh_Call([&] { gmsh::merge(write("x.pos", listView)); }));
  ASSERT_EQ(GmshView_Count(), 1);
  EXPECT_EQ(GmshView_NbrSteps(0), 2);
  GmshView_Steps steps;
  ASSERT_EQ(GmshView_Export(0, steps), GMSHVIEW_OK);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], std::vector<double>({7, 8, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(steps[1], std::vector<double>({70, 80, 10, 20, 30, 40, 50, 60}));

  for(std::vector<double> &s : steps)
    for(double &v : s) v = -2 * v;
  ASSERT_EQ(GmshView_Import(0, steps), GMSHVIEW_OK);
  GmshView_Steps back;
  ASSERT_EQ(GmshView_Export(0, back), GMSHVIEW_OK);
  EXPECT_EQ(back, steps);
  // the geometry is untouched: the probe of the first triangle at (0.25, 0.25) interpolates
  // the new values -2 (1 + (2 - 1) 0.25 + (3 - 1) 0.25) = -3.5
  std::vector<double> probe;
  // The probe takes the view's tag, not its index. The last argument picks step 0, hence a single
  // value.
  gmsh::view::probe(GmshView_Tag(0), 0.25, 0.25, 0, probe, 0);
  ASSERT_EQ(probe.size(), 1u);
  EXPECT_NEAR(probe[0], -3.5, 1e-12);
}

// 2.*
TEST_F(GmshViews, RefusedImportsLeaveTheView)
{
  ASSERT_TRUE(Gmsh_Call([&] { gmsh::merge(write("x.pos", listView)); }));
  GmshView_Steps before, steps, after;
  ASSERT_EQ(GmshView_Export(0, before), GMSHVIEW_OK);

  // The view has two steps, so one step and three steps must both be refused.
  steps = before;
  steps.pop_back();
  EXPECT_EQ(GmshView_Import(0, steps), GMSHVIEW_BADSTEPS);
  steps = before;
  steps.push_back(before[0]);
  EXPECT_EQ(GmshView_Import(0, steps), GMSHVIEW_BADSTEPS);
  steps = before;
  for(double &v : steps[0]) v = 99;
  steps[1].pop_back();  // one value short: nothing is written, not even step 0
  EXPECT_EQ(GmshView_Import(0, steps), GMSHVIEW_SHORT);
  ASSERT_EQ(GmshView_Export(0, after), GMSHVIEW_OK);
  EXPECT_EQ(after, before);

  EXPECT_EQ(GmshView_Import(1, before), GMSHVIEW_NOVIEW);
  EXPECT_EQ(GmshView_Export(-1, steps), GMSHVIEW_NOVIEW);
  EXPECT_EQ(GmshView_Tag(5), -1);
  EXPECT_EQ(GmshView_NbrSteps(5), 0);
}

// 3.*
TEST_F(GmshViews, ModelViewRoundTrip)
{
  std::string mesh =
      "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$EndNodes\n"
      "$Elements\n1\n1 2 2 1 1 1 2 3\n$EndElements\n";
  std::string data;
  // Each pass adds one section whose node n holds n + 10 * step, so node 2 has 2 in step 0 and 12
  // in step 1.
  for(int step = 0; step < 2; step++)
    data += "$NodeData\n1\n\"u\"\n1\n" + std::to_string(step) + ".\n3\n" + std::to_string(step) +
            "\n1\n3\n1 " + std::to_string(1 + 10 * step) + "\n2 " + std::to_string(2 + 10 * step) +
            "\n3 " + std::to_string(3 + 10 * step) + "\n$EndNodeData\n";
  ASSERT_TRUE(Gmsh_Call([&] { gmsh::open(write("u.msh", mesh + data)); }));
  ASSERT_EQ(GmshView_Count(), 1);
  EXPECT_EQ(GmshView_NbrSteps(0), 2);
  GmshView_Steps steps;
  ASSERT_EQ(GmshView_Export(0, steps), GMSHVIEW_OK);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], std::vector<double>({1, 2, 3}));
  EXPECT_EQ(steps[1], std::vector<double>({11, 12, 13}));
  steps[0] = {5, 6, 7};
  steps[1] = {-5, -6, -7};
  ASSERT_EQ(GmshView_Import(0, steps), GMSHVIEW_OK);
  GmshView_Steps back;
  ASSERT_EQ(GmshView_Export(0, back), GMSHVIEW_OK);
  EXPECT_EQ(back, steps);
  // Here the short array is the last step, and the export must still show the values of the import
  // before it.
  steps[1].pop_back();
  EXPECT_EQ(GmshView_Import(0, steps), GMSHVIEW_SHORT);
  ASSERT_EQ(GmshView_Export(0, back), GMSHVIEW_OK);
  EXPECT_EQ(back[1], std::vector<double>({-5, -6, -7}));
  Gmsh_Call([] { gmsh::clear(); });
}

// tests/post/NewCoordinates_test.cpp
// A mesh of two triangles (the unit square, its boundary lines) moved to the vectors of a
// hand-written view of (x + 0.1 y, y, z), exact on those triangles.
// 1.* the moved mesh is MSH 2.2 text with every node at its new place and every element;
//     the mesher's views (count and tags), models, current model and output options are
//     what they were; of a file of two views the last one moves the mesh;
// 2.* refusals: a view without a vector at a node (half the square, a scalar view), a target
//     in a missing folder, a missing view file: the error, -1, the target as it was (no file,
//     or the earlier one byte for byte), the views and models as they were.
#include "PostTestSupport.h"
#include "Legacy/MshTextReader.h"
#include "common/GmshBridge.h"
#include "common/GmshViews.h"
#include "post/NewCoordinates.h"

#include <gmsh.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

static const char *squareMesh =
    "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
    "$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n$EndNodes\n"
    "$Elements\n6\n"
    "1 1 2 2 1 1 2\n2 1 2 2 1 2 3\n3 1 2 2 1 3 4\n4 1 2 2 1 4 1\n"
    "5 2 2 1 1 1 2 3\n6 2 2 1 1 1 3 4\n"
    "$EndElements\n";

// (x + 0.1 y, y, z) at the nodes of each triangle.
static const char *shiftTriangle1 = "VT(0,0,0,1,0,0,1,1,0){0,0,0,1,0,0,1.1,1,0};\n";
static const char *shiftTriangle2 = "VT(0,0,0,1,1,0,0,1,0){0,0,0,1.1,1,0,0.1,1,0};\n";

static std::string view(const char *name, const std::string &records)
{
  return std::string("View \"") + name + "\" {\n" + records + "};\n";
}

class NewCoordinates : public testing::Test {
 protected:
  void SetUp() override
  {
    Gmsh_Initialize();
    Gmsh_SetMessageHandler(&bridge);
    char pattern[] = "/tmp/kestrum_newcoord_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    mesh = write("square.msh", squareMesh);
    // A view read earlier, which the built-ins find at position 0.
    load(view("earlier", "ST(0,0,0,1,0,0,0,1,0){1,2,3};\n"));
  }
  void TearDown() override
  {
    std::vector<int> tags;
    gmsh::view::getTags(tags);
    for(int tag : tags) gmsh::view::remove(tag);
    Gmsh_SetMessageHandler(nullptr);
    Gmsh_Finalize();
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  std::string write(const std::string &name, const std::string &text)
  {
    std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  void load(const std::string &text)
  {
    std::string file = write("loaded" + std::to_string(loaded++) + ".pos", text);
    ASSERT_TRUE(Gmsh_Call([&] { gmsh::merge(file); }));
  }
  // The files of the folder, sorted: a refused write leaves no temporary behind.
  std::string listing()
  {
    std::string out = dir + ".list";
    std::string cmd = "ls -a '" + dir + "' > '" + out + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    std::string text = readText(out);
    remove(out.c_str());
    return text;
  }
  static std::string readText(const std::string &path)
  {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  GmshMsg bridge;
  std::string dir, mesh;
  int loaded = 0;
};

// The library state a call must give back.
struct MesherState {
  std::vector<int> Views;
  std::vector<std::string> Models;
  std::string Current;
  std::vector<double> Options;
};

static const char *const outputOptions[] = {"Mesh.MshFileVersion", "Mesh.Binary", "Mesh.SaveAll",
                                            "Mesh.ScalingFactor", "General.Verbosity"};

static MesherState mesherState()
{
  MesherState s;
  for(int i = 0; i < GmshView_Count(); i++) s.Views.push_back(GmshView_Tag(i));
  gmsh::model::list(s.Models);
  gmsh::model::getCurrent(s.Current);
  for(const char *name : outputOptions) {
    double v = 0;
    gmsh::option::getNumber(name, v);
    s.Options.push_back(v);
  }
  return s;
}

static void expectSameState(const MesherState &a, const MesherState &b)
{
  EXPECT_EQ(a.Views, b.Views);
  EXPECT_EQ(a.Models, b.Models);
  EXPECT_EQ(a.Current, b.Current);
  EXPECT_EQ(a.Options, b.Options);
}

// The node coordinates of the $Nodes block of an MSH 2.2 text file, and its element count.
static std::vector<std::vector<double>> nodesOf(const std::string &text, int *NbrElements)
{
  Msh_Mesh m = Msh_ParseText(text);
  std::vector<std::vector<double>> nodes;
  for(const Msh_Node &n : m.Nodes) nodes.push_back({n.X[0], n.X[1], n.X[2]});
  *NbrElements = m.NbrElements;
  return nodes;
}

// 1.*
TEST_F(NewCoordinates, MovesEveryNodeAndGivesTheLibraryBack)
{
  struct {
    const char *Name;
    std::string View;
  } rows[] = {
    {"1.one-view", view("shift", std::string(shiftTriangle1) + shiftTriangle2)},
    // unmoved nodes first, the shift last: a file of File >>
    {"1.last-of-two", view("same", "VT(0,0,0,1,0,0,1,1,0){0,0,0,1,0,0,1,1,0};\n"
                                   "VT(0,0,0,1,1,0,0,1,0){0,0,0,1,1,0,0,1,0};\n") +
                          "\n\n" + view("shift", std::string(shiftTriangle1) + shiftTriangle2)},
  };
  // Output options unlike those of the write: they must come back.
  gmsh::option::setNumber("Mesh.MshFileVersion", 4.1);
  gmsh::option::setNumber("Mesh.Binary", 1);
  gmsh::option::setNumber("Mesh.SaveAll", 1);
  gmsh::option::setNumber("General.Verbosity", 4);
  for(const auto &c : rows) {
    SCOPED_TRACE(c.Name);
    std::string viewFile = write("print.pos", c.View), target = dir + "/moved.msh";
    MesherState before = mesherState();
    ASSERT_EQ(errorText([&] { EXPECT_EQ(Pos_NewCoordinates(viewFile.c_str(), mesh.c_str(), target.c_str()), 0); }), "");
    expectSameState(mesherState(), before);
    // the view read earlier is still the one at position 0: its value at (0.25, 0.25)
    std::vector<double> probe;
    gmsh::view::probe(GmshView_Tag(0), 0.25, 0.25, 0, probe, 0);
    ASSERT_EQ(probe.size(), 1u);
    EXPECT_NEAR(probe[0], 1 + 0.25 + 2 * 0.25, 1e-12);

    std::string text = readText(target);
    EXPECT_EQ(text.compare(0, 35, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"), 0) << text;
    int nbrElements;
    std::vector<std::vector<double>> nodes = nodesOf(text, &nbrElements);
    EXPECT_EQ(nbrElements, 6);
    const double moved[4][3] = {{0, 0, 0}, {1, 0, 0}, {1.1, 1, 0}, {0.1, 1, 0}};
    ASSERT_EQ(nodes.size(), 4u) << text;
    for(const double *m : moved) {
      int found = 0;
      for(const std::vector<double> &p : nodes)
        found += fabs(p[0] - m[0]) < 1e-12 && fabs(p[1] - m[1]) < 1e-12 && fabs(p[2] - m[2]) < 1e-12;
      EXPECT_EQ(found, 1) << m[0] << " " << m[1] << "\n" << text;
    }
  }
}

// 2.*
TEST_F(NewCoordinates, RefusalsLeaveTheTargetAndTheLibrary)
{
  std::string earlier = "an earlier mesh\n";
  struct {
    const char *Name;
    std::string View;   // "" : no view file at all
    const char *Target;
    std::string Error;  // the whole text, or its start when it ends with "("
  } rows[] = {
    {"2.half-square", view("shift", shiftTriangle1), "moved.msh",
     "Did not find new coordinate Vector at point (0,1,0) from file " + dir + "/print.pos"},
    {"2.scalar-view", view("s", "ST(0,0,0,1,0,0,1,1,0){0,1,2};\nST(0,0,0,1,1,0,0,1,0){0,2,3};\n"), "moved.msh",
     "Did not find new coordinate Vector at point ("},
    {"2.missing-folder", view("shift", std::string(shiftTriangle1) + shiftTriangle2), "nodir/moved.msh",
     "Unable to open file '" + dir + "/nodir/moved.msh'"},
    {"2.missing-view-file", "", "moved.msh", ""},
  };
  for(const auto &c : rows) {
    SCOPED_TRACE(c.Name);
    std::string viewFile = dir + "/print.pos", target = dir + "/" + c.Target;
    remove(viewFile.c_str());
    if(!c.View.empty()) write("print.pos", c.View);
    write("moved.msh", earlier);
    std::string files = listing();
    MesherState before = mesherState();
    int rc = 0;
    std::string error = errorText([&] { rc = Pos_NewCoordinates(viewFile.c_str(), mesh.c_str(), target.c_str()); });
    EXPECT_EQ(rc, -1);
    if(!c.Error.empty() && c.Error.back() == '(')
      EXPECT_EQ(error.compare(0, c.Error.size(), c.Error), 0) << error;
    else if(!c.Error.empty())
      EXPECT_EQ(error, c.Error);
    else
      EXPECT_NE(error, "");
    expectSameState(mesherState(), before);
    EXPECT_EQ(readText(dir + "/moved.msh"), earlier);
    EXPECT_EQ(listing(), files);
  }
}

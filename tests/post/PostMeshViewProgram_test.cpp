// tests/post/PostMeshViewProgram_test.cpp
// The solver program with -v2 on the P1 patch problem of tests/data/post/patch.pro (u = x + 2y,
// exact for linear elements): the views of OnElementsOf prints are mesh-based, the mesh in
// front read by meshio as the input mesh, the data by gmsh (its probes give x + 2y), in text
// and with -bin; the table prints of the same run are the bytes of a run without -v2, and
// both builds write the same bytes.
#include "GmshCheck.h"
#include "MeshioCheck.h"
#include "SolverRun.h"

#include <string>
#include <vector>

// A directory Name in the test's working directory Base, holding the problem and its mesh.
static std::string patchDir(const std::string &Base, const std::string &Name)
{
  std::string dir = Base + "/" + Name + "/";
  std::string data = std::string(KESTRUM_TEST_DATA) + "/post/";
  std::string cmd = "mkdir -p '" + dir + "' && cp '" + data + "patch.pro' '" + data + "patch.msh' '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

static SolverRun runIn(const std::string &program, const std::string &dir, const std::vector<std::string> &args)
{
  RunSetup s;
  s.args = args;
  return runProgram(program, dir, s);
}

TEST(MeshViewProgram, PatchProblemWithV2)
{
  ASSERT_TRUE(Gmsh_Available()) << "the gmsh program reads the views back";
  std::string base = workDir();
  std::string plain = patchDir(base, "plain");
  SolverRun p = runIn(KESTRUM_EXECUTABLE, plain, {"patch", "-solve", "R", "-pos", "Map"});
  ASSERT_EQ(p.status, 0) << p.out << p.err;
  struct Form {
    const char *Name, *Option, *Head;
  };
  const Form forms[] = {{"text", "-ascii", "$MeshFormat\n2.2 0 8\n"}, {"binary", "-bin", "$MeshFormat\n2.2 1 8\n"}};
  for(const Form &form : forms) {
    SCOPED_TRACE(form.Name);
    std::string dir = patchDir(base, form.Name);
    const std::vector<std::string> args = {"patch", "-solve", "R", "-pos", "Map", "-v2", form.Option};
    SolverRun r = runIn(KESTRUM_EXECUTABLE, dir, args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for(const char *file : {"u.pos", "e.pos", "g.pos"}) {
      std::string text = readFile(dir + file);
      EXPECT_EQ(text.compare(0, strlen(form.Head), form.Head), 0) << file << ": " << text.substr(0, 40);
    }
    Meshio_ExpectSameMesh(dir + "u.pos", dir + "patch.msh");
    std::vector<GmshProbe> probes = {{0, 0.3, 0.6, 0., {}}, {0, 0.91, 0.05, 0., {}}};
    GmshReport g = Gmsh_Check(dir + "u.pos", &probes);
    ASSERT_EQ(g.Status, 0) << g.Output;
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_EQ(g.View[0].Steps, 1);
    EXPECT_NEAR(g.View[0].Min, 0., 1e-10);
    EXPECT_NEAR(g.View[0].Max, 3., 1e-10);
    for(const GmshProbe &q : probes) {
      ASSERT_EQ(q.Values.size(), 1u) << g.Output;
      EXPECT_NEAR(q.Values[0][0], q.x + 2 * q.y, 1e-9);
    }
    // The gradient: sqrt(5) everywhere.
    g = Gmsh_Check(dir + "g.pos");
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_NEAR(g.View[0].Min, sqrt(5.), 1e-10);
    EXPECT_NEAR(g.View[0].Max, sqrt(5.), 1e-10);
    // The table prints do not change with -v2.
    EXPECT_EQ(readFile(dir + "w.txt"), readFile(plain + "w.txt"));
    // The other build writes the same bytes.
    if(std::string(KESTRUM_ARITHMETIC) != "Complex") continue;
    std::string other = patchDir(base, std::string(form.Name) + "-real");
    SolverRun o = runIn(std::string(KESTRUM_EXECUTABLE) + "-real", other, args);
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    for(const char *file : {"u.pos", "e.pos", "g.pos"}) EXPECT_EQ(readFile(dir + file), readFile(other + file)) << file;
  }
}

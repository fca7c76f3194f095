// tests/post/Interpolation_test.cpp
// The solver program interpolates quantities at points that are not points of the element in
// hand: tests/data/post/interp/interp.pro on the P1 patch u = x + 2y of patch.msh, which the
// linear elements hold exactly, so every value below is a known linear field.
// 1.* another mesh: the L2 projection of u onto the nodal functions of square.msh (each
//     integration point of that mesh locates u on the patch) is x + 2y at every node of
//     square.msh, real and as a pair of harmonics; u and grad u printed on that mesh, on its
//     elements and along a line located in it; after DeformMesh moves the patch's nodes the
//     moved mesh is the one located in;
// 2.* explicit points: {u}[x, y, z], {u}[point vector, option], {u}[x, y, z, option] and
//     {d u}[x, y, z] equal the exact field at the point; the quantity of the element in hand
//     is left as it was; {d u} along a line is (1, 2, 0); a point outside the mesh gives the
//     warning and the value 0;
// 3.* traces: the projections of Trace[Dof{q}, ...] and Trace[{u}, ...] onto nodal functions
//     of the boundary lines are x + 2y at every boundary node; on the bottom face of the
//     tetrahedral cube (trace3d.pro, u = x + 2y + 3z) they are x + 2y at every face node.
#include "Legacy/MshTextReader.h"
#include "SolverRun.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One node of a table record: its coordinates and its values by harmonic and component.
struct TableNode {
  double x, y, z;
  std::vector<double> Values;  // harmonic h, component c at h * NbrComponents + c
};

typedef std::function<std::vector<double>(double, double)> Field;

// What a test expects of one printed table: components, harmonics and the field at (x, y).
struct TableCase {
  const char *File;
  int NbrComponents;
  Field Exact;
  double Tolerance;
};

}  // namespace

static std::string dataPath(const std::string &name) { return std::string(KESTRUM_TEST_DATA) + "/" + name; }

// A working directory holding interp.pro, the patch mesh and the square mesh; Edit replaces the
// first occurrence of its first text in interp.pro by its second.
static std::string interpDir(const std::pair<std::string, std::string> &edit = {})
{
  std::string dir = fixtureDir(dataPath("post/interp"));
  std::string cmd = "cp '" + dataPath("post/patch.msh") + "' '" + dataPath("geometry/square.msh") + "' '" +
                    dataPath("geometry/box-tet.msh") + "' '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  if(!edit.first.empty()) {
    std::string pro = readFile(dir + "/interp.pro");
    size_t at = pro.find(edit.first);
    EXPECT_NE(at, std::string::npos) << edit.first;
    if(at != std::string::npos) pro.replace(at, edit.first.size(), edit.second);
    std::ofstream(dir + "/interp.pro") << pro;
  }
  return dir + "/";
}

static SolverRun solve(const std::string &dir, const std::string &resolution, const std::string &post,
                       const std::string &problem = "interp.pro", const std::string &mesh = "patch.msh")
{
  RunSetup s;
  s.args = {problem, "-msh", mesh, "-solve", resolution, "-pos", post};
  return runSolver(dir, s);
}

// The nodes of a Table print (type, number, coordinates, three dummy values, then the values
// per harmonic, node and component); a record of the wrong length fails the test.
static std::vector<TableNode> tableNodes(const std::string &path, int NbrComponents, int NbrHarmonics)
{
  std::vector<TableNode> nodes;
  for(const std::string &line : linesOf(readFile(path))) {
    std::istringstream s(line);
    std::vector<double> n;
    for(double d; s >> d;) n.push_back(d);
    if(n.empty()) continue;
    int type = (int)n[0], nbr = type == 15 ? 1 : type == 1 ? 2 : type == 2 ? 3 : 0;
    size_t expected = 2 + 3 * nbr + 3 + (size_t)(nbr * NbrComponents * NbrHarmonics);
    EXPECT_GT(nbr, 0) << line;
    EXPECT_EQ(n.size(), expected) << path << ": " << line;
    if(!nbr || n.size() != expected) continue;
    const double *values = &n[2 + 3 * nbr + 3];
    for(int i = 0; i < nbr; i++) {
      TableNode t{n[2 + 3 * i], n[3 + 3 * i], n[4 + 3 * i], {}};
      for(int h = 0; h < NbrHarmonics; h++)
        for(int c = 0; c < NbrComponents; c++) t.Values.push_back(values[(h * nbr + i) * NbrComponents + c]);
      nodes.push_back(t);
    }
  }
  return nodes;
}

// Every printed value of the case's file equals the field times Factor[h] in harmonic h.
static std::vector<TableNode> expectTable(const std::string &dir, const TableCase &c,
                                          const std::vector<double> &Factor = {1.})
{
  SCOPED_TRACE(c.File);
  const int nbrHarmonics = (int)Factor.size();
  std::vector<TableNode> nodes = tableNodes(dir + c.File, c.NbrComponents, nbrHarmonics);
  EXPECT_FALSE(nodes.empty()) << readFile(dir + c.File);
  for(const TableNode &t : nodes) {
    std::vector<double> exact = c.Exact(t.x, t.y);
    for(int h = 0; h < nbrHarmonics; h++)
      for(int k = 0; k < c.NbrComponents; k++)
        EXPECT_NEAR(t.Values[h * c.NbrComponents + k], Factor[h] * exact[k], c.Tolerance)
          << "at (" << t.x << ", " << t.y << "), harmonic " << h << ", component " << k;
  }
  return nodes;
}

// Each node of the set (all nodes of the mesh file when Only is empty) is among the printed ones.
static void expectEveryNode(const std::vector<TableNode> &printed, const std::string &mesh,
                            const std::set<int> &only = {})
{
  Msh_Nodes nodes = Msh_ReadNodes(mesh);
  ASSERT_FALSE(nodes.empty()) << mesh;
  for(const auto &n : nodes) {
    if(!only.empty() && !only.count(n.first)) continue;
    bool seen = false;
    for(const TableNode &t : printed)
      seen = seen || (fabs(t.x - n.second[0]) < 1e-12 && fabs(t.y - n.second[1]) < 1e-12 &&
                      fabs(t.z - n.second[2]) < 1e-12);
    EXPECT_TRUE(seen) << "node " << n.first << " of " << mesh << " is not printed";
  }
}

static std::vector<double> patchField(double x, double y) { return {x + 2 * y}; }
static std::vector<double> patchGradient(double, double) { return {1., 2., 0.}; }

// What the Projected post-operation prints of u on the square mesh (or of u moved).
static std::vector<TableCase> projectedCases(const Field &u, const Field &g)
{
  return {
    {"v.txt", 1, u, 1e-10},      // the projection
    {"ub.txt", 1, u, 1e-12},     // u printed on the square's elements
    {"gb.txt", 3, g, 1e-12},     // grad u: the located element's inverse Jacobian
    {"gline.txt", 3, g, 1e-12},  // along a line located in the square mesh
    {"uline.txt", 1, u, 1e-12},
  };
}

TEST(Interpolation, AnotherMesh)
{
  std::string dir = interpDir();
  SolverRun r = solve(dir, "R", "Projected");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find("Warning"), std::string::npos) << r.out << r.err;
  for(const TableCase &c : projectedCases(patchField, patchGradient)) {
    std::vector<TableNode> nodes = expectTable(dir, c);
    if(std::string(c.File) == "v.txt") expectEveryNode(nodes, dir + "square.msh");
  }
  EXPECT_EQ(linesOf(readFile(dir + "gline.txt")).size(), 11u);
}

// The boundary values (1 + 2i)(x + 2y): real parts and imaginary parts through both builds'
// storage of a harmonic pair.
TEST(Interpolation, AnotherMeshHarmonicPair)
{
  std::string dir = interpDir({"factor[] = 1;", "factor[] = Complex[1, 2];"});
  SolverRun r = solve(dir, "RC", "Projected");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for(const TableCase &c : projectedCases(patchField, patchGradient)) {
    std::vector<TableNode> nodes = expectTable(dir, c, {1., 2.});
    if(std::string(c.File) == "v.txt") expectEveryNode(nodes, dir + "square.msh");
  }
}

// The projection before the move is x + 2y; the patch's nodes then move to (1.1 x, 1.2 y), so
// u on the moved patch is x/1.1 + y/0.6, which a grid kept from before the move would miss.
TEST(Interpolation, DeformedMesh)
{
  std::string dir = interpDir();
  SolverRun r = solve(dir, "RD", "Projected");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectEveryNode(expectTable(dir, {"v0.txt", 1, patchField, 1e-10}), dir + "square.msh");
  Field moved = [](double x, double y) { return std::vector<double>{x / 1.1 + y / 0.6}; };
  Field movedGradient = [](double, double) { return std::vector<double>{1. / 1.1, 1. / 0.6, 0.}; };
  for(const TableCase &c : projectedCases(moved, movedGradient)) {
    std::vector<TableNode> nodes = expectTable(dir, c);
    if(std::string(c.File) == "v.txt") expectEveryNode(nodes, dir + "square.msh");
  }
}

TEST(Interpolation, ExplicitPoints)
{
  std::string dir = interpDir();
  SolverRun r = solve(dir, "R", "Points");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find("Warning"), std::string::npos) << r.out << r.err;
  const TableCase cases[] = {
    // {u}[0.5 x + 0.2, 0.5 y + 0.1, 0]
    {"uat.txt", 1, [](double x, double y) { return patchField(0.5 * x + 0.2, 0.5 * y + 0.1); }, 1e-12},
    // {u}[Vector[0.3 x + 0.6, 0.7 y, 0], 2]
    {"uatvector.txt", 1, [](double x, double y) { return patchField(0.3 * x + 0.6, 0.7 * y); }, 1e-12},
    // {u}[0.25 + 0.5 y, 0.75 - 0.5 x, 0, 2]: surfaces only
    {"uatsurface.txt", 1, [](double x, double y) { return patchField(0.25 + 0.5 * y, 0.75 - 0.5 * x); }, 1e-12},
    // {d u}[...]: the gradient through the located element's inverse Jacobian
    {"gat.txt", 3, patchGradient, 1e-12},
    // {u} - {u}[0.5, 0.5, 0]: the element's own Dofs are still those of the element in hand
    {"difference.txt", 1, [](double x, double y) { return std::vector<double>{x + 2 * y - 1.5}; }, 1e-12},
  };
  for(const TableCase &c : cases) expectEveryNode(expectTable(dir, c), dir + "patch.msh");
  // {d u} along a line of points located in the patch
  expectTable(dir, {"gline.txt", 3, patchGradient, 1e-12});
  EXPECT_EQ(linesOf(readFile(dir + "gline.txt")).size(), 11u);
}

TEST(Interpolation, ExplicitPointOutside)
{
  std::string dir = interpDir();
  SolverRun r = solve(dir, "R", "Outside");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find("No element found in mesh for LocalQuantity interpolation"), std::string::npos)
    << r.out << r.err;
  expectTable(dir, {"outside.txt", 1, [](double, double) { return std::vector<double>{0.}; }, 0.});
}

TEST(Interpolation, Traces)
{
  std::string dir = interpDir();
  SolverRun r = solve(dir, "RT", "Traced");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::set<int> boundary = Msh_LineNodesOfRegion(dir + "patch.msh", 2);
  ASSERT_FALSE(boundary.empty());
  for(const char *file : {"w.txt", "w2.txt"})
    expectEveryNode(expectTable(dir, {file, 1, patchField, 1e-10}), dir + "patch.msh", boundary);
}

TEST(Interpolation, TracesOnAFaceOfTetrahedra)
{
  std::string dir = interpDir();
  SolverRun r = solve(dir, "RT", "Traced", "trace3d.pro", "box-tet.msh");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::set<int> face;
  for(const auto &n : Msh_ReadNodes(dir + "box-tet.msh"))
    if(fabs(n.second[2]) < 1e-12) face.insert(n.first);
  ASSERT_FALSE(face.empty());
  for(const char *file : {"w.txt", "w2.txt"})
    expectEveryNode(expectTable(dir, {file, 1, patchField, 1e-10}), dir + "box-tet.msh", face);
}

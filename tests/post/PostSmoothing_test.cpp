// tests/post/PostSmoothing_test.cpp
// Storing-mode prints of tests/data/post/smoothing/smooth.pro on the meshes of tests/data
// (fields of the coordinates, the element areas and the time: no unknowns are read), checked
// against what the test computes from the mesh file itself; views are read by gmsh.
// 1.* node records: the coordinate comparator's tolerance and order; the mean of both
//     harmonics and every component of a vector on two hand-built triangles;
// 2.* Sort Connection: X[] on the boundary chain of the P1 patch gives each node's x at both
//     nodes of every piece, in chain order with the orientations of the chain walk, also with
//     some boundary lines reversed;
// 3.* Smoothing: ElementVol[] gives at each node the mean of the areas of the triangles
//     around it, with Skin the mean over the boundary edges; $Time * ElementVol[] over three
//     steps gives the time times that mean step by step; a complex vector per element is
//     averaged in every component and both parts; a continuous field is unchanged (whole,
//     subdivided, skin, complex vector); a group without elements writes an empty view.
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
#include "post/PostElement.h"
#include "post/PostOperation.h"
#include "post/PostSmoothing.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// --- the mesh file, read by the test -------------------------------------------------------

typedef Msh_Element MeshElement;
struct MeshFile {
  Msh_Nodes Node;
  std::vector<MeshElement> Elements;
};

static MeshFile readMesh(const std::string &path)
{
  Msh_Mesh read = Msh_ReadMesh(path);
  MeshFile m;
  for(const Msh_Node &n : read.Nodes) m.Node[n.Num] = n.X;
  m.Elements = read.Elements;
  return m;
}

static void writeMesh(const std::string &path, const MeshFile &m)
{
  std::ofstream f(path);
  f.precision(17);
  f << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n" << m.Node.size() << "\n";
  for(const auto &n : m.Node) f << n.first << " " << n.second[0] << " " << n.second[1] << " " << n.second[2] << "\n";
  f << "$EndNodes\n$Elements\n" << m.Elements.size() << "\n";
  for(const MeshElement &e : m.Elements) {
    f << e.Num << " " << e.Type << " 2 " << e.Physical << " " << e.Physical;
    for(int v : e.Nodes) f << " " << v;
    f << "\n";
  }
  f << "$EndElements\n";
}

static double triangleArea(const MeshFile &m, const MeshElement &e)
{
  const auto &a = m.Node.at(e.Nodes[0]), &b = m.Node.at(e.Nodes[1]), &c = m.Node.at(e.Nodes[2]);
  return 0.5 * fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

// meanAreaAround: per node, the mean of the areas of the triangles holding it.
static std::map<int, double> meanAreaAround(const MeshFile &m)
{
  std::map<int, double> sum, count;
  for(const MeshElement &e : m.Elements)
    if(e.Type == 2)
      for(int v : e.Nodes) sum[v] += triangleArea(m, e), count[v] += 1;
  for(auto &s : sum) s.second /= count[s.first];
  return sum;
}

// meanAreaOnBoundary: per boundary node, the mean of the areas of the triangles that own the
// boundary edges (edges of one triangle only) at the node.
static std::map<int, double> meanAreaOnBoundary(const MeshFile &m)
{
  std::map<std::pair<int, int>, std::vector<double>> edges;
  for(const MeshElement &e : m.Elements)
    if(e.Type == 2)
      for(int i = 0; i < 3; i++) {
        int a = e.Nodes[i], b = e.Nodes[(i + 1) % 3];
        edges[{std::min(a, b), std::max(a, b)}].push_back(triangleArea(m, e));
      }
  std::map<int, double> sum, count;
  for(const auto &e : edges)
    if(e.second.size() == 1)
      for(int v : {e.first.first, e.first.second}) sum[v] += e.second[0], count[v] += 1;
  for(auto &s : sum) s.second /= count[s.first];
  return sum;
}

// nodeAt: the mesh node at (x, y, z) within tol, 0 when none.
static int nodeAt(const MeshFile &m, double x, double y, double z, double tol = 1e-12)
{
  for(const auto &n : m.Node)
    if(fabs(n.second[0] - x) < tol && fabs(n.second[1] - y) < tol && fabs(n.second[2] - z) < tol)
      return n.first;
  return 0;
}

// --- in-process prints ---------------------------------------------------------------------

// The problem, a mesh and a system with the given solution times in a fresh directory that is
// also the problem directory.
struct SmoothRun : PostRunState {
  SmoothRun(std::vector<double> times, const std::string &mesh, int NbrHar = 1)
    : PostRunState("post/smoothing/smooth.pro", mesh, times, NbrHar, "smooth", PostRun_ShowOutput)
  {
  }
  std::vector<std::vector<double>> table(const char *file)
  {
    std::ifstream f(dir + file);
    std::stringstream s;
    s << f.rdbuf();
    std::vector<std::vector<double>> lines = numbersByLine(s.str());
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::vector<double> &l) { return l.empty(); }),
                lines.end());
    return lines;
  }
};

static std::string squareMesh() { return Test_DataPath("geometry/square.msh"); }
static std::string patchMesh() { return Test_DataPath("post/patch.msh"); }

// A Table line of a piece of n nodes: type, number, n x (x y z), three Dummy columns, values.
struct TableLine {
  int n;
  const std::vector<double> &l;
  double x(int i) const { return l[2 + 3 * i]; }
  double y(int i) const { return l[3 + 3 * i]; }
  double z(int i) const { return l[4 + 3 * i]; }
  double value(int k) const { return l[5 + 3 * n + k]; }
  size_t values() const { return l.size() - (5 + 3 * n); }
};

// --- 1. node records -----------------------------------------------------------------------

TEST(PostSmoothing, CompareNodeCoordinates)
{
  Geo_SetCurrentGeoData(nullptr);  // no mesh: the tolerance is 1e-8
  struct Case {
    const char *Name;
    double a[3], b[3];
    int Sign;
  };
  const Case cases[] = {
      {"1.same", {0.3, 0.4, 0.5}, {0.3, 0.4, 0.5}, 0},
      {"1.x-within", {0, 0, 0}, {0.9e-8, -0.9e-8, 0.9e-8}, 0},
      {"1.x-beyond", {0, 0, 0}, {1.1e-8, 0, 0}, -1},
      {"1.y-beyond", {0, 1.1e-8, 0}, {0, 0, 0}, 1},
      {"1.z-beyond", {0, 0, -1.1e-8}, {0, 0, 0}, -1},
      {"1.x-first", {1, 0, 0}, {0, 5, 5}, 1},
      {"1.y-before-z", {0, 1, 0}, {0, 0, 5}, 1},
      {"1.x-within-y-decides", {0.5e-8, 0, 0}, {0, 1, 0}, -1},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    int s = Pos_CompareNodeCoordinates(c.a, c.b);
    EXPECT_EQ((s > 0) - (s < 0), c.Sign);
    s = Pos_CompareNodeCoordinates(c.b, c.a);
    EXPECT_EQ((s > 0) - (s < 0), -c.Sign);
  }
  // The tolerance scales with the characteristic length of the current mesh.
  GeoData geo;
  Test_LoadCellsMesh(&geo);
  double L = geo.CharacteristicLength, a[3] = {0, 0, 0}, inside[3] = {0.9e-8 * L, 0, 0},
         outside[3] = {1.1e-8 * L, 0, 0};
  ASSERT_GT(L, 2.);
  EXPECT_EQ(Pos_CompareNodeCoordinates(a, inside), 0);
  EXPECT_LT(Pos_CompareNodeCoordinates(a, outside), 0);
  Geo_SetCurrentGeoData(nullptr);
  Geo_FreeGeoData(&geo);
}

// Two triangles sharing the edge (1,0)-(0,1), with complex vectors whose components and parts
// all differ: the shared nodes take the mean of both, the others keep their own.
TEST(PostSmoothing, MeanOfEveryComponentAndHarmonic)
{
  Geo_SetCurrentGeoData(nullptr);
  int savedHar = Current.NbrHar;
  Current.NbrHar = 2;
  PostElement *A = Pos_CreatePostElement(0, TRIANGLE, 3, 1), *B = Pos_CreatePostElement(1, TRIANGLE, 3, 1);
  const double xa[3] = {0, 1, 0}, ya[3] = {0, 0, 1}, xb[3] = {1, 1, 0}, yb[3] = {0, 1, 1};
  for(int i = 0; i < 3; i++) {
    A->x[i] = xa[i], A->y[i] = ya[i], A->z[i] = 0;
    B->x[i] = xb[i], B->y[i] = yb[i], B->z[i] = 1e-10;  // within the tolerance
  }
  GrowList *List = List_Create(2, 2, sizeof(PostElement *));
  List_Add(List, &A);
  List_Add(List, &B);
  // node value of piece p (0, 1), component c, harmonic h: (p + 1) (c + 1) (h + 1) + node
  Value V[6];
  for(int k = 0; k < 6; k++) {
    V[k].Type = VECTOR;
    for(int h = 0; h < 2; h++)
      for(int c = 0; c < 3; c++) V[k].Val[MAX_DIM * h + c] = (k / 3 + 1) * (c + 1) * (h + 1) + k % 3;
  }
  Value own[6];
  std::copy(V, V + 6, own);
  PostSmoothing S;
  Pos_InitSmoothing(&S, List);
  EXPECT_EQ(S.NbrNodes, 6);
  EXPECT_EQ(S.NbrSlots, 4);
  Pos_SmoothValues(&S, V);
  // shared: A's node 1 with B's node 0 (1,0), A's node 2 with B's node 2 (0,1)
  const int pairs[2][2] = {{1, 3}, {2, 5}};
  for(const auto &p : pairs)
    for(int h = 0; h < 2; h++)
      for(int c = 0; c < 3; c++) {
        double mean = 0.5 * (own[p[0]].Val[MAX_DIM * h + c] + own[p[1]].Val[MAX_DIM * h + c]);
        EXPECT_DOUBLE_EQ(V[p[0]].Val[MAX_DIM * h + c], mean) << h << " " << c;
        EXPECT_DOUBLE_EQ(V[p[1]].Val[MAX_DIM * h + c], mean) << h << " " << c;
      }
  for(int k : {0, 4}) {
    EXPECT_EQ(V[k].Type, VECTOR);
    for(int h = 0; h < 2; h++)
      for(int c = 0; c < 3; c++) EXPECT_EQ(V[k].Val[MAX_DIM * h + c], own[k].Val[MAX_DIM * h + c]);
  }
  Pos_FreeSmoothing(&S);
  Pos_FreePostElement(A);
  Pos_FreePostElement(B);
  List_Delete(List);
  Current.NbrHar = savedHar;
}

// --- 2. Sort Connection --------------------------------------------------------------------

// The boundary loop walked from the first boundary line of the mesh, in its direction: the
// lines in walk order and, per line, +1 when the walk goes from its node 0 to its node 1.
struct Walk {
  std::vector<int> Order;          // element numbers
  std::map<int, int> Orientation;  // by element number
};

static Walk walkBoundary(const MeshFile &m)
{
  std::vector<const MeshElement *> lines;
  for(const MeshElement &e : m.Elements)
    if(e.Type == 1) lines.push_back(&e);
  Walk w;
  std::set<int> used;
  const MeshElement *e = lines[0];
  int end = e->Nodes[1];
  w.Order.push_back(e->Num), w.Orientation[e->Num] = 1, used.insert(e->Num);
  while(w.Order.size() < lines.size()) {
    const MeshElement *next = nullptr;
    for(const MeshElement *s : lines)
      if(!used.count(s->Num) && (s->Nodes[0] == end || s->Nodes[1] == end)) next = s;
    if(!next) break;
    int o = next->Nodes[0] == end ? 1 : -1;
    end = o > 0 ? next->Nodes[1] : next->Nodes[0];
    w.Order.push_back(next->Num), w.Orientation[next->Num] = o, used.insert(next->Num);
  }
  return w;
}

// Checks chain.txt of the mesh at path: x at both nodes, the mesh's own node order, the walk's
// order (a rotation of the loop, forward) and orientation of every piece.
static void expectChain(const std::string &meshPath)
{
  MeshFile m = readMesh(meshPath);
  Walk w = walkBoundary(m);
  std::map<int, const MeshElement *> byNum;
  for(const MeshElement &e : m.Elements) byNum[e.Num] = &e;
  SmoothRun R({0.}, meshPath);
  ASSERT_EQ(R.run("Chain"), 0);
  std::vector<std::vector<double>> chain = R.table("chain.txt"), plain = R.table("plain.txt");
  ASSERT_EQ(chain.size(), w.Order.size());
  ASSERT_EQ(plain.size(), w.Order.size());
  std::vector<int> written;
  for(const std::vector<double> &l : chain) {
    ASSERT_EQ(l.size(), 13u);
    TableLine t{2, l};
    int num = (int)l[1];
    ASSERT_TRUE(byNum.count(num)) << num;
    const MeshElement *e = byNum[num];
    for(int i = 0; i < 2; i++) {
      const auto &p = m.Node.at(e->Nodes[i]);
      EXPECT_EQ(t.x(i), p[0]) << num;
      EXPECT_EQ(t.y(i), p[1]) << num;
      EXPECT_EQ(t.value(i), p[0]) << "element " << num << " node " << i;
    }
    written.push_back(num);
  }
  // The written order runs forward along the walk (the first line may sit anywhere in it).
  size_t at = std::find(w.Order.begin(), w.Order.end(), written[0]) - w.Order.begin();
  ASSERT_LT(at, w.Order.size());
  for(size_t k = 0; k < written.size(); k++)
    EXPECT_EQ(written[k], w.Order[(at + k) % w.Order.size()]) << "piece " << k;
  // The orientation read from the written nodes: the node shared with the next piece is the
  // end of the walk through this one.
  for(size_t k = 0; k + 1 < chain.size(); k++) {
    TableLine t{2, chain[k]}, n{2, chain[k + 1]};
    auto same = [&](int i, int j) { return t.x(i) == n.x(j) && t.y(i) == n.y(j); };
    int o = same(1, 0) || same(1, 1) ? 1 : same(0, 0) || same(0, 1) ? -1 : 0;
    EXPECT_EQ(o, w.Orientation[written[k]]) << "piece " << k << " element " << written[k];
  }
  // Without the sort the same values are written in mesh order.
  for(size_t k = 0; k < plain.size(); k++) {
    TableLine t{2, plain[k]};
    EXPECT_EQ(t.value(0), t.x(0));
    EXPECT_EQ(t.value(1), t.x(1));
  }
}

TEST(PostSmoothing, SortConnectionOnThePatchBoundary) { expectChain(patchMesh()); }

// Lines 3, 4 and 9 of the loop reversed: the chain walks them from node 1 to node 0.
TEST(PostSmoothing, SortConnectionWithReversedLines)
{
  MeshFile m = readMesh(patchMesh());
  int k = 0;
  for(MeshElement &e : m.Elements)
    if(e.Type == 1 && (++k == 3 || k == 4 || k == 9)) std::swap(e.Nodes[0], e.Nodes[1]);
  std::string path = testing::TempDir() + "kestrum_smooth_reversed_" + std::to_string(getpid()) + ".msh";
  writeMesh(path, m);
  Walk w = walkBoundary(m);
  int reversed = 0;
  for(const auto &o : w.Orientation) reversed += o.second < 0;
  EXPECT_EQ(reversed, 3);
  expectChain(path);
  unlink(path.c_str());
}

// --- 3. Smoothing --------------------------------------------------------------------------

// The values of a Table of triangles (or lines) at each node against expected[node] x scale
// of the step; nodes matched by coordinates.
static void expectNodeValues(const MeshFile &m, const std::vector<std::vector<double>> &lines, int NbrNodes,
                             const std::map<int, double> &expected, const std::vector<double> &scale)
{
  ASSERT_FALSE(lines.empty());
  for(const std::vector<double> &l : lines) {
    TableLine t{NbrNodes, l};
    ASSERT_EQ(t.values(), NbrNodes * scale.size());
    for(int i = 0; i < NbrNodes; i++) {
      int node = nodeAt(m, t.x(i), t.y(i), t.z(i));
      ASSERT_TRUE(expected.count(node)) << t.x(i) << " " << t.y(i);
      for(size_t s = 0; s < scale.size(); s++) {
        double e = scale[s] * expected.at(node);
        EXPECT_NEAR(t.value(NbrNodes * s + i), e, 1e-14 * e) << "node " << node << " step " << s;
      }
    }
  }
}

TEST(PostSmoothing, ElementAreasGiveTheMeanAroundEachNode)
{
  MeshFile m = readMesh(squareMesh());
  std::map<int, double> mean = meanAreaAround(m), boundary = meanAreaOnBoundary(m);
  ASSERT_EQ(mean.size(), m.Node.size());
  ASSERT_EQ(boundary.size(), 8u);
  SmoothRun R({0.}, squareMesh());
  ASSERT_EQ(R.run("Mean"), 0);
  std::vector<std::vector<double>> vol = R.table("vol.txt"), skin = R.table("skin.txt");
  EXPECT_EQ(vol.size(), 14u);
  expectNodeValues(m, vol, 3, mean, {1.});
  EXPECT_EQ(skin.size(), 8u);
  expectNodeValues(m, skin, 2, boundary, {1.});
  // the areas differ, so the mean is not a restatement of a constant
  auto range = std::minmax_element(mean.begin(), mean.end(), [](auto &a, auto &b) { return a.second < b.second; });
  EXPECT_GT(range.second->second - range.first->second, 0.01);

  ASSERT_TRUE(Gmsh_Available()) << "the views are read back by the gmsh program";
  // gmsh reads the smoothed view; at a centroid it interpolates the three node means.
  const MeshElement &e = m.Elements[3];
  std::array<double, 3> c{};
  double at = 0;
  for(int v : e.Nodes) {
    for(int k = 0; k < 3; k++) c[k] += m.Node[v][k] / 3;
    at += mean[v] / 3;
  }
  std::vector<GmshProbe> probes = {{0, c[0], c[1], c[2], {}}};
  GmshReport g = Gmsh_Check(R.dir + "vol.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 1);
  EXPECT_NEAR(g.View[0].Min, range.first->second, 1e-14);
  EXPECT_NEAR(g.View[0].Max, range.second->second, 1e-14);
  ASSERT_EQ(probes[0].Values.size(), 1u) << g.Output;
  EXPECT_NEAR(probes[0].Values[0][0], at, 1e-12);
  auto brange = std::minmax_element(boundary.begin(), boundary.end(), [](auto &a, auto &b) { return a.second < b.second; });
  g = Gmsh_Check(R.dir + "skin.pos");
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_NEAR(g.View[0].Min, brange.first->second, 1e-14);
  EXPECT_NEAR(g.View[0].Max, brange.second->second, 1e-14);
}

TEST(PostSmoothing, ThreeStepsSmoothedStepByStep)
{
  MeshFile m = readMesh(squareMesh());
  std::map<int, double> mean = meanAreaAround(m);
  const std::vector<double> times = {0.5, 1., 2.};
  SmoothRun R(times, squareMesh());
  ASSERT_EQ(R.run("Steps"), 0);
  expectNodeValues(m, R.table("tvol.txt"), 3, mean, times);

  ASSERT_TRUE(Gmsh_Available()) << "the views are read back by the gmsh program";
  const MeshElement &e = m.Elements[7];
  std::array<double, 3> c{};
  double at = 0;
  for(int v : e.Nodes) {
    for(int k = 0; k < 3; k++) c[k] += m.Node[v][k] / 3;
    at += mean[v] / 3;
  }
  std::vector<GmshProbe> probes = {{0, c[0], c[1], c[2], {}}};
  GmshReport g = Gmsh_Check(R.dir + "tvol.pos", &probes);
  ASSERT_EQ(g.Views, 1) << g.Output;
  EXPECT_EQ(g.View[0].Steps, 3);
  auto range = std::minmax_element(mean.begin(), mean.end(), [](auto &a, auto &b) { return a.second < b.second; });
  EXPECT_NEAR(g.View[0].Min, 0.5 * range.first->second, 1e-14);
  EXPECT_NEAR(g.View[0].Max, 2. * range.second->second, 1e-14);
  ASSERT_EQ(probes[0].Values.size(), 3u) << g.Output;
  for(size_t s = 0; s < times.size(); s++) EXPECT_NEAR(probes[0].Values[s][0], times[s] * at, 1e-12) << s;
}

// Complex[1, 2] * Vector[1, 2, 3] * ElementVol[]: component c of part h at each node is
// (c + 1) (h + 1) times the mean area around it.
TEST(PostSmoothing, ComplexVectorPerElementIsAveragedInEveryComponent)
{
  MeshFile m = readMesh(squareMesh());
  std::map<int, double> mean = meanAreaAround(m);
  SmoothRun R({0.}, squareMesh(), 2);
  ASSERT_EQ(R.run("Complex"), 0);
  std::vector<std::vector<double>> cv = R.table("cv.txt");
  ASSERT_EQ(cv.size(), 14u);
  for(const std::vector<double> &l : cv) {
    TableLine t{3, l};
    ASSERT_EQ(t.values(), 18u);  // harmonic after harmonic, node after node, 3 components
    for(int h = 0; h < 2; h++)
      for(int i = 0; i < 3; i++) {
        int node = nodeAt(m, t.x(i), t.y(i), t.z(i));
        for(int c = 0; c < 3; c++) {
          double e = (c + 1) * (h + 1) * mean.at(node);
          EXPECT_NEAR(t.value(9 * h + 3 * i + c), e, 1e-14 * e) << node << " " << h << " " << c;
        }
      }
  }
}

// Printed plain and smoothed, a continuous field writes the same values, and those are the
// field at the node coordinates.
static void expectUnchanged(SmoothRun &R, const char *plainFile, const char *smoothFile, int NbrNodes,
                            int NbrComp, int NbrHar)
{
  SCOPED_TRACE(smoothFile);
  std::vector<std::vector<double>> plain = R.table(plainFile), smooth = R.table(smoothFile);
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(plain.size(), smooth.size());
  // Smoothing writes in the order the pieces were made, as the plain print does.
  for(size_t k = 0; k < plain.size(); k++) {
    TableLine p{NbrNodes, plain[k]}, s{NbrNodes, smooth[k]};
    ASSERT_EQ(p.values(), (size_t)(NbrNodes * NbrComp * NbrHar));
    ASSERT_EQ(s.values(), p.values());
    for(int i = 0; i < 3 * NbrNodes + 5; i++) EXPECT_EQ(plain[k][i], smooth[k][i]);
    for(size_t j = 0; j < p.values(); j++) EXPECT_NEAR(s.value(j), p.value(j), 1e-14);
    for(int i = 0; i < NbrNodes; i++) {
      double x = p.x(i), y = p.y(i);
      double exact[3] = {x, 2 * y, x * y};
      for(int h = 0; h < NbrHar; h++)
        for(int c = 0; c < NbrComp; c++) {
          double e = NbrComp == 1 ? x + 2 * y : (h + 1) * exact[c];
          EXPECT_NEAR(s.value(NbrNodes * NbrComp * h + NbrComp * i + c), e, 1e-14);
        }
    }
  }
}

TEST(PostSmoothing, ContinuousFieldUnchanged)
{
  {
    SmoothRun R({0.}, squareMesh());
    ASSERT_EQ(R.run("Linear"), 0);
    expectUnchanged(R, "p1.txt", "s1.txt", 3, 1, 1);
    expectUnchanged(R, "p2.txt", "s2.txt", 3, 1, 1);
    expectUnchanged(R, "p3.txt", "s3.txt", 2, 1, 1);
    EXPECT_EQ(R.table("p2.txt").size(), 4 * R.table("p1.txt").size());
    {
      ASSERT_TRUE(Gmsh_Available()) << "the views are read back by the gmsh program";
      GmshReport g = Gmsh_Check(R.dir + "s5.pos");
      ASSERT_EQ(g.Views, 1) << g.Output;
      EXPECT_NEAR(g.View[0].Min, 0., 1e-14);
      EXPECT_NEAR(g.View[0].Max, 3., 1e-14);
    }
  }
  SmoothRun R({0.}, squareMesh(), 2);
  ASSERT_EQ(R.run("Complex"), 0);
  expectUnchanged(R, "p4.txt", "s4.txt", 3, 3, 2);
}

TEST(PostSmoothing, GroupWithoutElements)
{
  SmoothRun R({0., 1.}, squareMesh());
  ASSERT_EQ(R.run("Empty"), 0);
  EXPECT_TRUE(R.table("empty.txt").empty());
  std::ifstream f(R.dir + "empty.pos");
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_EQ(s.str().rfind("View \"vol\" {\n", 0), 0u) << s.str();
  EXPECT_NE(s.str().find("};"), std::string::npos) << s.str();
}

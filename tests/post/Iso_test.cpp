// tests/post/Iso_test.cpp
// Iso lines and surfaces, cut from hand-built pieces and from the pieces of whole meshes,
// checked against the linear field they cut and the exact sections of the unit square and
// cube; the mesher program reads the views back.
// 1.* the cut of one piece: every cut point carries the iso value of the linear interpolant,
//     the point counts of the cutting rules (a node on the level counts once per edge, a
//     constant field cuts every edge), convex quadrangles whose split pair has their area,
//     the piece types that cannot be cut;
// 2.* the footer over a mesh: the sections of x + y + z in the unit cube (tetrahedra, split
//     or not, hexahedra cut into tetrahedra) have the exact areas, the level lines of x + y
//     in the unit square the exact lengths; kept pieces and contour copies write the same
//     bytes; the iso values from a count (Iso 1 at the middle) or a list;
// 3.* bad input: too many iso values, a vector, two time steps, hexahedra not cut into
//     tetrahedra, several harmonics (a warning, once).
#include "PostTestSupport.h"
#include "GmshCheck.h"
#include "TestMain.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemRows.h"
#include "post/Iso.h"
#include "post/PostElement.h"
#include "post/PostFormat.h"
#include "post/PostOutput.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// --- geometry of the checks ------------------------------------------------------------------

typedef std::array<double, 3> Point3;

static Point3 sub(const Point3 &a, const Point3 &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
static Point3 cross(const Point3 &a, const Point3 &b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
static double dot(const Point3 &a, const Point3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
static double norm(const Point3 &a) { return sqrt(dot(a, a)); }
static double triangleArea(const Point3 &a, const Point3 &b, const Point3 &c)
{
  return 0.5 * norm(cross(sub(b, a), sub(c, a)));
}

// Whether the diagonals (0, 2) and (1, 3) of a plane quadrangle cross: a bow-tie's do not.
static bool diagonalsCross(const std::vector<Point3> &q)
{
  Point3 d1 = sub(q[2], q[0]), d2 = sub(q[3], q[1]), r = sub(q[1], q[0]);
  Point3 n = cross(d1, d2);
  double nn = dot(n, n);
  if(nn < 1e-30) return false;
  double s = dot(cross(r, d2), n) / nn, t = dot(cross(r, d1), n) / nn;
  return s >= -1e-12 && s <= 1 + 1e-12 && t >= -1e-12 && t <= 1 + 1e-12;
}

// The area of a convex polygon, or the length of a segment.
static double measure(const std::vector<Point3> &p)
{
  if(p.size() == 2) return norm(sub(p[1], p[0]));
  double a = 0.;
  for(size_t k = 1; k + 1 < p.size(); k++) a += triangleArea(p[0], p[k], p[k + 1]);
  return a;
}

// Barycentric coordinates of P in the tetrahedron T (4 points).
static std::array<double, 4> barycentric(const Point3 *T, const Point3 &P)
{
  Point3 a = sub(T[1], T[0]), b = sub(T[2], T[0]), c = sub(T[3], T[0]), r = sub(P, T[0]);
  double det = dot(a, cross(b, c));
  double l1 = dot(r, cross(b, c)) / det, l2 = dot(a, cross(r, c)) / det, l3 = dot(a, cross(b, r)) / det;
  return {1 - l1 - l2 - l3, l1, l2, l3};
}

// --- pieces by hand ----------------------------------------------------------------------------

static PostElement *pieceOf(int Type, const std::vector<Point3> &nodes, const std::vector<double> &values)
{
  PostElement *PE = Pos_CreatePostElement(0, Type, (int)nodes.size(), 1);
  for(size_t i = 0; i < nodes.size(); i++) {
    PE->NumNodes[i] = (int)i + 1;
    PE->u[i] = PE->v[i] = PE->w[i] = 0.;
    PE->x[i] = nodes[i][0], PE->y[i] = nodes[i][1], PE->z[i] = nodes[i][2];
    PE->Value[i] = Value{};
    PE->Value[i].Type = SCALAR;
    PE->Value[i].Val[0] = values[i];
    PE->Value[i].Val[MAX_DIM] = 100. + values[i];  // a second harmonic, never cut
  }
  return PE;
}

static std::vector<Point3> nodesOf(const PostElement *PE)
{
  std::vector<Point3> p;
  for(int i = 0; i < PE->NbrNodes; i++) p.push_back({PE->x[i], PE->y[i], PE->z[i]});
  return p;
}

struct Cut {
  std::vector<PostElement *> Pieces;
  int Status;
  ~Cut()
  {
    for(PostElement *p : Pieces) Pos_FreePostElement(p);
  }
};

static void cut(const PostElement *PE, double Iso, int Split, Cut *C)
{
  GrowList *list = List_Create(4, 4, sizeof(PostElement *));
  C->Status = Iso_ComputeOnElement(PE, list, Iso, Split);
  for(int i = 0; i < List_Count(list); i++) C->Pieces.push_back(*(PostElement **)List_ElementPtr(list, i));
  List_Delete(list);
}

static const Point3 ReferenceTet[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
static const Point3 SkewTet[4] = {{0.1, -0.2, 0.05}, {2, 0.1, 0}, {0.3, 1, 0.2}, {0.1, 0.4, 1.5}};

// The tetrahedron cases: node values, iso value, the pieces expected without and with the
// split flag (their types in order).
struct TetCase {
  const char *Name;
  double Values[4];
  double Iso;
  std::vector<int> Unsplit, Split;
};
static const TetCase TetCases[] = {
  {"1.three-points", {0, 1, 2, 3}, 0.5, {TRIANGLE}, {TRIANGLE}},
  {"1.four-points-01-23", {0, 1, 2, 3}, 1.5, {QUADRANGLE}, {TRIANGLE, TRIANGLE}},
  {"1.four-points-02-13", {0, 2, 1, 3}, 1.5, {QUADRANGLE}, {TRIANGLE, TRIANGLE}},
  {"1.four-points-03-12", {0, 2, 3, 1}, 1.5, {QUADRANGLE}, {TRIANGLE, TRIANGLE}},
  {"1.four-points-skewed-level", {0, 0.2, 2.7, 3}, 1.1, {QUADRANGLE}, {TRIANGLE, TRIANGLE}},
  // node 0 on the level: its three edges count, with the two other cut edges five points
  {"1.node-on-level-five", {1, 0, 2, 3}, 1, {}, {}},
  // node 0 alone on the level: its three edges make three points, all at node 0
  {"1.node-on-level-three", {1, 2, 3, 4}, 1, {TRIANGLE}, {TRIANGLE}},
  {"1.constant-on-level", {1, 1, 1, 1}, 1, {}, {}},
  {"1.constant-off-level", {1, 1, 1, 1}, 2, {}, {}},
  {"1.level-outside", {0, 1, 2, 3}, 3.5, {}, {}},
};

TEST(Iso, CutTetrahedra)
{
  for(const Point3 *tet : {ReferenceTet, SkewTet})
    for(const TetCase &c : TetCases) {
      SCOPED_TRACE(std::string(c.Name) + (tet == SkewTet ? " skewed" : ""));
      std::vector<Point3> nodes(tet, tet + 4);
      PostElement *PE = pieceOf(TETRAHEDRON, nodes, std::vector<double>(c.Values, c.Values + 4));
      Cut whole, split;
      cut(PE, c.Iso, 0, &whole);
      cut(PE, c.Iso, 1, &split);
      ASSERT_EQ(whole.Status, 0);
      ASSERT_EQ(split.Status, 0);
      std::vector<int> types, splitTypes;
      for(PostElement *p : whole.Pieces) types.push_back(p->Type);
      for(PostElement *p : split.Pieces) splitTypes.push_back(p->Type);
      EXPECT_EQ(types, c.Unsplit);
      EXPECT_EQ(splitTypes, c.Split);
      // Every point lies in the tetrahedron on the level of the linear interpolant, and every
      // node value is the iso value, the second harmonic zero.
      for(const Cut *k : {&whole, &split})
        for(PostElement *p : k->Pieces) {
          EXPECT_EQ(p->Index, PE->Index);
          EXPECT_EQ(p->Depth, 1);
          for(int i = 0; i < p->NbrNodes; i++) {
            std::array<double, 4> l = barycentric(tet, {p->x[i], p->y[i], p->z[i]});
            double f = 0.;
            for(int n = 0; n < 4; n++) {
              EXPECT_GE(l[n], -1e-12);
              f += l[n] * c.Values[n];
            }
            EXPECT_NEAR(f, c.Iso, 1e-12);
            EXPECT_EQ(p->Value[i].Type, SCALAR);
            EXPECT_EQ(p->Value[i].Val[0], c.Iso);
            for(int s = 1; s < NBR_MAX_HARMONIC * MAX_DIM; s++) EXPECT_EQ(p->Value[i].Val[s], 0.);
          }
        }
      // The quadrangle goes round its four points (diagonals cross) and the split pair covers
      // the same area on the same points.
      if(c.Unsplit.size() == 1 && c.Unsplit[0] == QUADRANGLE) {
        std::vector<Point3> q = nodesOf(whole.Pieces[0]);
        EXPECT_TRUE(diagonalsCross(q));
        double pair = measure(nodesOf(split.Pieces[0])) + measure(nodesOf(split.Pieces[1]));
        EXPECT_NEAR(measure(q), pair, 1e-14);
        EXPECT_GT(pair, 1e-3);
        std::set<Point3> corners(q.begin(), q.end()), pairCorners;
        for(PostElement *p : split.Pieces)
          for(const Point3 &x : nodesOf(p)) pairCorners.insert(x);
        EXPECT_EQ(corners, pairCorners);
      }
      if(std::string(c.Name) == "1.node-on-level-three") {
        for(const Point3 &x : nodesOf(whole.Pieces[0])) EXPECT_EQ(x, tet[0]);
      }
      Pos_FreePostElement(PE);
    }
}

// Triangles: two cut points make a line on the level; a node on the level counts for both of
// its edges, so a line through it and the opposite edge (three points) gives nothing.
TEST(Iso, CutTriangles)
{
  struct TriangleCase { const char *Name; double Values[3]; double Iso; int Lines; };
  static const TriangleCase cases[] = {
    {"1.two-points-01-02", {0, 1, 2}, 0.5, 1},
    {"1.two-points-02-12", {0, 1, 2}, 1.5, 1},
    {"1.node-on-level", {0, 1, 2}, 1, 0},
    {"1.top-node", {0, 1, 2}, 2, 1},  // a line of length zero at node 2
    {"1.constant-on-level", {2, 2, 2}, 2, 0},
    {"1.level-outside", {0, 1, 2}, -1, 0},
  };
  std::vector<Point3> nodes = {{0.2, 0.1, 0.5}, {1.3, 0.4, 0.2}, {0.1, 1.7, 0.9}};
  for(int type : {TRIANGLE, TRIANGLE_2})
    for(const TriangleCase &c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (type == TRIANGLE_2 ? " second order" : ""));
      std::vector<Point3> n = nodes;
      std::vector<double> v(c.Values, c.Values + 3);
      if(type == TRIANGLE_2) {  // mid-edge nodes, with values that would mislead a cut
        n.insert(n.end(), {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
        v.insert(v.end(), {c.Iso, c.Iso, c.Iso});
      }
      PostElement *PE = pieceOf(type, n, v);
      Cut k;
      cut(PE, c.Iso, 0, &k);
      ASSERT_EQ(k.Status, 0);
      ASSERT_EQ((int)k.Pieces.size(), c.Lines);
      for(PostElement *p : k.Pieces) {
        EXPECT_EQ(p->Type, LINE);
        ASSERT_EQ(p->NbrNodes, 2);
        for(int i = 0; i < 2; i++) {
          // on the level of f = v0 + (v1 - v0) s + (v2 - v0) t in the triangle's own axes
          Point3 e1 = sub(nodes[1], nodes[0]), e2 = sub(nodes[2], nodes[0]), r = sub({p->x[i], p->y[i], p->z[i]}, nodes[0]);
          Point3 nrm = cross(e1, e2);
          double s = dot(cross(r, e2), nrm) / dot(nrm, nrm), t = dot(cross(e1, r), nrm) / dot(nrm, nrm);
          EXPECT_NEAR(dot(r, nrm), 0., 1e-12);
          EXPECT_GE(s, -1e-12);
          EXPECT_GE(t, -1e-12);
          EXPECT_LE(s + t, 1 + 1e-12);
          EXPECT_NEAR(c.Values[0] + (c.Values[1] - c.Values[0]) * s + (c.Values[2] - c.Values[0]) * t, c.Iso, 1e-12);
          EXPECT_EQ(p->Value[i].Val[0], c.Iso);
        }
      }
      Pos_FreePostElement(PE);
    }
}

TEST(Iso, InterpolateEdge)
{
  double x[2] = {1, 3}, y[2] = {0, 4}, z[2] = {-1, 1}, v[2] = {2, 6}, P[3];
  Iso_InterpolateEdge(x, y, z, v, 3, 0, 1, P);
  EXPECT_EQ(Point3({P[0], P[1], P[2]}), Point3({1.5, 1., -0.5}));
  Iso_InterpolateEdge(x, y, z, v, 3, 1, 0, P);  // the same point from the other end
  EXPECT_EQ(Point3({P[0], P[1], P[2]}), Point3({1.5, 1., -0.5}));
  double flat[2] = {5, 5};
  Iso_InterpolateEdge(x, y, z, flat, 5, 1, 0, P);  // a flat edge gives its first node
  EXPECT_EQ(Point3({P[0], P[1], P[2]}), Point3({3., 4., 1.}));
}

// Only triangles and tetrahedra are cut; every other piece of cells.msh is refused and adds
// nothing.
TEST(Iso, PieceTypesThatCannotBeCut)
{
  GeoData geo;
  Test_LoadCellsMesh(&geo);
  GrowList *pieces = List_Create(10, 10, sizeof(PostElement *));
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
    Pos_BuildPostElements(Geo_GetGeoElement(i), pieces, i, 1, 0, nullptr, 0);
  std::set<int> seen;
  for(int i = 0; i < List_Count(pieces); i++) {
    PostElement *PE = *(PostElement **)List_ElementPtr(pieces, i);
    seen.insert(PE->Type);
    for(int k = 0; k < PE->NbrNodes; k++) {
      PE->Value[k] = Value{};
      PE->Value[k].Type = SCALAR;
      PE->Value[k].Val[0] = PE->x[k] + PE->y[k];
    }
    SCOPED_TRACE(PE->Type);
    GrowList *out = List_Create(4, 4, sizeof(PostElement *));
    int status = 0;
    std::string err = errorText([&] { status = Iso_ComputeOnElement(PE, out, PE->x[0] + PE->y[0], 1); });
    bool cuttable = PE->Type == TRIANGLE || PE->Type == TETRAHEDRON;
    EXPECT_EQ(err, cuttable ? "" : "Iso computation not done for this type of element");
    EXPECT_EQ(status, cuttable ? 0 : -1);
    if(!cuttable) {
      EXPECT_EQ(List_Count(out), 0);
    }
    for(int k = 0; k < List_Count(out); k++) Pos_FreePostElement(*(PostElement **)List_ElementPtr(out, k));
    List_Delete(out);
    Pos_FreePostElement(PE);
  }
  EXPECT_EQ(seen.size(), 8u);  // every first-order type was offered
  List_Delete(pieces);
  Geo_SetCurrentGeoData(nullptr);
  Geo_FreeGeoData(&geo);
}

// --- prints over a mesh ----------------------------------------------------------------------

static std::string testDir()
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = testing::TempDir() + "kestrum_iso_" + t->name() + "_" + std::to_string(getpid()) + "/";
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

static std::string readText(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

typedef std::function<double(double, double, double)> Field;

// The pieces of every element of a mesh of tests/data, with the exact field at their nodes;
// an iso print of them through the writers' header, element and footer entry points.
struct IsoPrint {
  GeoData geo;
  PostSubOperation pso{};
  std::vector<PostElement *> pieces;
  IsoPrint(const char *mesh, int DecomposeInSimplex, const Field &f, int Format = FORMAT_GMSHVIEW)
  {
    std::string path = Test_DataPath(mesh);
    Geo_InitGeoData(&geo, 0, path.c_str());
    EXPECT_EQ(Geo_OpenFile(path.c_str(), "rb"), 0);
    EXPECT_EQ(Geo_ReadFile(&geo), 0);
    Geo_CloseFile();
    Geo_SetCurrentGeoData(&geo);
    pso.Format = Format;
    pso.DecomposeInSimplex = DecomposeInSimplex;
    pso.ChangeOfCoordinates[0] = pso.ChangeOfCoordinates[1] = pso.ChangeOfCoordinates[2] = -1;
    pso.IsoValues = List_Create(10, 10, sizeof(double));
    Format_Reset();
    Current.NbrHar = 1;
    Current.Time = 0;
    GrowList *list = List_Create(100, 100, sizeof(PostElement *));
    int dim = 0;
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
      dim = std::max(dim, Geo_GetGeoElement(i)->Type >= TETRAHEDRON ? 3 : Geo_GetGeoElement(i)->Type >= TRIANGLE ? 2 : 1);
    // the elements of the highest dimension only: the faces of the cube are not cut
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
      int t = Geo_GetGeoElement(i)->Type;
      int d = t >= TETRAHEDRON ? 3 : t >= TRIANGLE ? 2 : 1;
      if(d == dim) Pos_BuildPostElements(Geo_GetGeoElement(i), list, i, 1, 0, nullptr, DecomposeInSimplex);
    }
    for(int i = 0; i < List_Count(list); i++) {
      PostElement *p = *(PostElement **)List_ElementPtr(list, i);
      for(int k = 0; k < p->NbrNodes; k++) {
        p->Value[k] = Value{};
        p->Value[k].Type = SCALAR;
        p->Value[k].Val[0] = f(p->x[k], p->y[k], p->z[k]);
      }
      pieces.push_back(p);
    }
    List_Delete(list);
  }
  ~IsoPrint()
  {
    for(PostElement *p : pieces) Pos_FreePostElement(p);
    List_Delete(pso.IsoValues);
    Format_Reset();
    Geo_SetCurrentGeoData(nullptr);
    Geo_FreeGeoData(&geo);
  }
  void isoList(const std::vector<double> &v)
  {
    pso.Iso = -1;
    List_Clear(pso.IsoValues);
    for(double d : v) List_Add(pso.IsoValues, &d);
  }
  // One print into file: Store keeps the pieces themselves, else contour copies are made.
  void write(const std::string &file, int Store, int NbTimeStep = 1, int NbrHar = 1)
  {
    ASSERT_EQ(Pos_OpenOutput(file.c_str(), 0, 0, 0), 1);
    double times[2] = {0., 1.}, imag[2] = {0., 0.};
    Format_PostHeader(&pso, 0., 0, "f", nullptr, 0);
    for(PostElement *p : pieces)
      for(int t = 0; t < NbTimeStep; t++) Format_PostElement(&pso, 1, Store, times[t], t, NbTimeStep, NbrHar, 1, nullptr, p);
    Format_PostFooter(&pso, Store, NbTimeStep, times, imag);
    ASSERT_EQ(Pos_CloseOutput(), 0);
  }
};

// One record of a parsed view: its shape letter, node points and values.
struct Record {
  char Shape;
  std::vector<Point3> Nodes;
  std::vector<double> Values;
};

static std::vector<double> numbersIn(const std::string &s)
{
  std::vector<double> n;
  std::string t = s;
  std::replace(t.begin(), t.end(), ',', ' ');
  std::istringstream in(t);
  for(double d; in >> d;) n.push_back(d);
  return n;
}

static std::vector<Record> recordsOf(const std::string &text)
{
  std::vector<Record> r;
  std::istringstream in(text);
  for(std::string l; std::getline(in, l);) {
    if(l.size() < 3 || l[0] != 'S' || l[2] != '(') continue;
    size_t open = l.find('{'), close = l.find('}');
    std::vector<double> c = numbersIn(l.substr(3, l.find(')') - 3));
    Record rec{l[1], {}, numbersIn(l.substr(open + 1, close - open - 1))};
    for(size_t k = 0; k + 2 < c.size(); k += 3) rec.Nodes.push_back({c[k], c[k + 1], c[k + 2]});
    r.push_back(rec);
  }
  return r;
}

// The area of the section x + y + z = c of the unit cube.
static double cubeSection(double c)
{
  double s = sqrt(3.) / 2;
  if(c <= 1) return s * c * c;
  if(c <= 2) return s * (c * c - 3 * (c - 1) * (c - 1));
  return s * (3 - c) * (3 - c);
}

static double sumOfCoordinates(double x, double y, double z) { return x + y + z; }

TEST(Iso, SectionsOfTheUnitCube)
{
  struct CubeCase { const char *Name; const char *Mesh; int Decompose; int Split; char Shape; };
  static const CubeCase cases[] = {
    {"2.tetrahedra", "geometry/box-tet.msh", 0, 0, 'Q'},
    {"2.tetrahedra-split", "geometry/box-tet.msh", 0, 1, 0},
    {"2.hexahedra-cut-into-tetrahedra", "geometry/box-hex.msh", 1, 1, 0},
  };
  const std::vector<double> levels = {0.5, 1, 1.5, 2, 2.5};
  for(const CubeCase &c : cases) {
    SCOPED_TRACE(c.Name);
    IsoPrint pr(c.Mesh, c.Decompose, sumOfCoordinates);
    pr.pso.DecomposeInSimplex = c.Split;
    pr.isoList(levels);
    std::string dir = testDir();
    pr.write(dir + "kept.pos", 1);
    pr.write(dir + "copies.pos", 0);
    std::string text = readText(dir + "kept.pos");
    EXPECT_EQ(text, readText(dir + "copies.pos"));  // the pieces themselves or their copies
    EXPECT_EQ(text.compare(0, 11, "View \"f\" {\n"), 0);
    EXPECT_EQ(text.substr(text.size() - 3), "};\n");
    // Levels 1 and 2 pass through mesh nodes, where a tetrahedron with nodes on both sides
    // counts five cut points and gives nothing: only the other levels are whole sections.
    std::set<double> throughNodes;
    for(PostElement *p : pr.pieces)
      for(int k = 0; k < p->NbrNodes; k++)
        for(double v : levels)
          if(p->Value[k].Val[0] == v) throughNodes.insert(v);
    EXPECT_EQ(throughNodes, std::set<double>({1., 2.}));
    std::map<double, double> area;
    std::set<char> shapes;
    for(const Record &r : recordsOf(text)) {
      shapes.insert(r.Shape);
      ASSERT_EQ(r.Values.size(), r.Nodes.size());
      for(double v : r.Values) EXPECT_EQ(v, r.Values[0]);
      EXPECT_TRUE(std::count(levels.begin(), levels.end(), r.Values[0])) << r.Values[0];
      for(const Point3 &p : r.Nodes) EXPECT_NEAR(p[0] + p[1] + p[2], r.Values[0], 1e-12);
      if(r.Shape == 'Q') {
        EXPECT_TRUE(diagonalsCross(r.Nodes));
      }
      area[r.Values[0]] += measure(r.Nodes);
    }
    EXPECT_TRUE(shapes.count('T'));
    EXPECT_EQ(shapes.count('Q'), c.Shape == 'Q' ? 1u : 0u);
    EXPECT_EQ(shapes.size(), c.Shape == 'Q' ? 2u : 1u);
    ASSERT_EQ(area.size(), levels.size());
    for(double v : levels) {
      if(throughNodes.count(v)) {
        EXPECT_LT(area[v], cubeSection(v) - 1e-3) << v;
        EXPECT_GT(area[v], 0.) << v;
      }
      else
        EXPECT_NEAR(area[v], cubeSection(v), 1e-12) << v;
    }
    if(Gmsh_Available()) {
      GmshReport g = Gmsh_Check(dir + "kept.pos");
      EXPECT_EQ(g.Status, 0) << g.Output;
      ASSERT_EQ(g.Views, 1) << g.Output;
      EXPECT_EQ(g.View[0].Steps, 1);
      EXPECT_EQ(g.View[0].Min, 0.5);
      EXPECT_EQ(g.View[0].Max, 2.5);
    }
  }
}

// The level lines of x + y in the unit square, written as a Table: each line's length is that
// of the square's diagonal section, and each row carries the line's element.
TEST(Iso, LevelLinesOfTheUnitSquare)
{
  IsoPrint pr("geometry/square.msh", 0, [](double x, double y, double) { return x + y; }, FORMAT_TABLE);
  const std::vector<double> levels = {0.3, 0.6, 1.2, 1.65};
  for(PostElement *p : pr.pieces)  // no node on a level: every cut is an edge's inside
    for(int k = 0; k < p->NbrNodes; k++)
      for(double c : levels) ASSERT_NE(p->Value[k].Val[0], c);
  pr.isoList(levels);
  std::string dir = testDir();
  pr.write(dir + "lines.txt", 1);
  std::map<double, double> length;
  for(const std::vector<double> &n : numbersByLine(readText(dir + "lines.txt"))) {
    ASSERT_EQ(n.size(), 13u);
    EXPECT_EQ(n[0], 1);  // the mesher's code of a line
    EXPECT_GE(n[1], 1);
    EXPECT_LE(n[1], 14);
    EXPECT_EQ(n[11], n[12]);
    for(int k : {2, 5}) EXPECT_NEAR(n[k] + n[k + 1], n[11], 1e-12);
    length[n[11]] += norm(sub({n[2], n[3], n[4]}, {n[5], n[6], n[7]}));
  }
  ASSERT_EQ(length.size(), levels.size());
  for(double c : levels) EXPECT_NEAR(length[c], sqrt(2.) * (c <= 1 ? c : 2 - c), 1e-12) << c;
}

// The values of a count are spread over the range of the cut field, ends included; one value
// is the middle of the range; a list is used as given, even outside the range.
TEST(Iso, ValuesFromACountOrAList)
{
  struct ValuesCase { const char *Name; int Iso; std::vector<double> List, Expected; };
  static const ValuesCase cases[] = {
    {"2.count-five", 5, {}, {0, 0.25, 0.5, 0.75, 1}},
    {"2.count-one", 1, {}, {0.5}},
    {"2.count-two", 2, {}, {0, 1}},
    {"2.list-partly-outside", -1, {-1, 0.4, 7}, {0.4}},
  };
  for(const ValuesCase &c : cases) {
    SCOPED_TRACE(c.Name);
    IsoPrint pr("geometry/square.msh", 0, [](double x, double, double) { return x; });
    if(c.Iso < 0) pr.isoList(c.List);
    else pr.pso.Iso = c.Iso;
    std::string dir = testDir();
    pr.write(dir + "x.pos", 0);
    std::set<double> values;
    double lengthAtMiddle = 0.;
    for(const Record &r : recordsOf(readText(dir + "x.pos"))) {
      EXPECT_EQ(r.Shape, 'L');
      values.insert(r.Values.begin(), r.Values.end());
      if(r.Values[0] == 0.5 || r.Values[0] == 0.4) lengthAtMiddle += measure(r.Nodes);
    }
    EXPECT_EQ(values, std::set<double>(c.Expected.begin(), c.Expected.end()));
    if(c.Iso == 1 || c.Iso < 0) {
      EXPECT_NEAR(lengthAtMiddle, 1., 1e-12);  // the line x = c
    }
  }
}

// A constant field on the level cuts every edge at its first node: no piece at all, and the
// view is still one the mesher reads.
TEST(Iso, ConstantFieldOnTheLevel)
{
  for(const char *mesh : {"geometry/square.msh", "geometry/box-tet.msh"}) {
    SCOPED_TRACE(mesh);
    IsoPrint pr(mesh, 0, [](double, double, double) { return 0.75; });
    pr.isoList({0.75});
    std::string dir = testDir();
    pr.write(dir + "c.pos", 0);
    EXPECT_EQ(readText(dir + "c.pos"), "View \"f\" {\n};\n");
    pr.pso.Iso = 3;  // the range is one value: three times the same level
    pr.write(dir + "c.pos", 1);
    EXPECT_EQ(readText(dir + "c.pos"), "View \"f\" {\n};\n");
  }
}

// --- bad input -------------------------------------------------------------------------------

// writeWithError: one print of pr that must fail with Text.
static void expectPrintError(IsoPrint &pr, int Store, int NbTimeStep, const char *Text)
{
  std::string dir = testDir();
  std::string err = errorText([&] { pr.write(dir + "bad.pos", Store, NbTimeStep); });
  EXPECT_EQ(err, Text);
}

TEST(Iso, BadInput)
{
  {
    SCOPED_TRACE("3.too-many");
    IsoPrint pr("geometry/square.msh", 0, sumOfCoordinates);
    pr.pso.Iso = 200;  // the most there may be
    std::string dir = testDir();
    EXPECT_EQ(errorText([&] { pr.write(dir + "most.pos", 1); }), "");
    EXPECT_EQ(recordsOf(readText(dir + "most.pos")).empty(), false);
    pr.pso.Iso = 300;
    expectPrintError(pr, 1, 1, "Too many Iso values");
    pr.isoList(std::vector<double>(201, 0.5));
    expectPrintError(pr, 0, 1, "Too many Iso values");
  }
  {
    SCOPED_TRACE("3.hexahedra");
    IsoPrint pr("geometry/box-hex.msh", 0, sumOfCoordinates);
    pr.pso.Iso = 5;
    expectPrintError(pr, 1, 1, "Iso computation not done for this type of element");
    expectPrintError(pr, 0, 1, "Iso computation not done for this type of element");
  }
  {
    SCOPED_TRACE("3.two-steps");
    IsoPrint pr("geometry/square.msh", 0, sumOfCoordinates);
    pr.pso.Iso = 5;
    expectPrintError(pr, 1, 2, "Contour creation not allowed for multiple time steps");
  }
  {
    SCOPED_TRACE("3.vector");
    IsoPrint pr("geometry/square.msh", 0, sumOfCoordinates);
    pr.pso.Iso = 5;
    for(PostElement *p : pr.pieces)
      for(int k = 0; k < p->NbrNodes; k++) p->Value[k].Type = VECTOR;
    char text[64];
    snprintf(text, sizeof(text), "Non scalar Element %d in contour creation", Geo_GetGeoElement(pr.pieces[0]->Index)->Num);
    expectPrintError(pr, 0, 1, text);
  }
}

// Several harmonics: the first is cut, with a warning given once in the run; the iso pieces
// carry the level on the first harmonic and zero on the second.
TEST(Iso, SeveralHarmonicsWarnOnce)
{
  IsoPrint pr("geometry/square.msh", 0, sumOfCoordinates, FORMAT_TABLE);
  for(PostElement *p : pr.pieces)
    for(int k = 0; k < p->NbrNodes; k++) p->Value[k].Val[MAX_DIM] = 5.;
  pr.isoList({0.3});
  Current.NbrHar = 2;
  std::string dir = testDir();
  fflush(stdout);
  testing::internal::CaptureStdout();
  pr.write(dir + "h1.txt", 0, 1, 2);
  pr.write(dir + "h2.txt", 1, 1, 2);
  fflush(stdout);
  std::string err = testing::internal::GetCapturedStdout();
  Current.NbrHar = 1;
  std::string warning = "Contour creation done only for first harmonic (use Re[] or Im[])";
  size_t at = err.find(warning);
  EXPECT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(warning, at + 1), std::string::npos) << err;
  EXPECT_EQ(readText(dir + "h1.txt"), readText(dir + "h2.txt"));
  std::vector<std::vector<double>> lines = numbersByLine(readText(dir + "h1.txt"));
  ASSERT_FALSE(lines.empty());
  for(const std::vector<double> &n : lines) {
    ASSERT_EQ(n.size(), 15u);  // two harmonics of each of the two nodes
    EXPECT_EQ(std::vector<double>(n.begin() + 11, n.end()), std::vector<double>({0.3, 0.3, 0., 0.}));
  }
}

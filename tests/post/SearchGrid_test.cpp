// tests/post/SearchGrid_test.cpp: the search grid and point location.
// 1.* location against brute force: barycentric coordinates in the tetrahedra of each
//     element's simplex decomposition (every face of the fixtures is planar, so the
//     decomposition is the element), on random points, nodes, edge midpoints and face
//     centroids; the first element of the mesh that holds a point wins; (u, v, w) maps back;
// 2.* the inverse map on one element of each first-order type, each the image of its
//     reference element under one affine map: exact inverse, the simplex road equal to
//     Newton, and the inside rules just inside and just outside every face;
// 3.* the grid itself: a flat mesh, points outside the grid box, building twice and freeing
//     an unbuilt grid;
// 4.* the last-found element: per grid, only for the searched dimension and regions, and
//     forgotten when the grid is freed after the nodes move;
// 5.* types without an inverse report their error and locate nothing.
#include "PostTestSupport.h"
#include "geometry/ElementTypes.h"
#include "geometry/Jacobian.h"
#include "post/SearchGrid.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A mesh read from tests/data, current while the fixture lives.
struct Mesh {
  GeoData Geo;
  explicit Mesh(const std::string &Name)
  {
    std::string path = Test_DataPath(Name);
    Geo_InitGeoData(&Geo, 0, path.c_str());
    EXPECT_EQ(Geo_OpenFile(path.c_str(), "rb"), 0);
    EXPECT_EQ(Geo_ReadFile(&Geo), 0);
    Geo_CloseFile();
    Geo_SetCurrentGeoData(&Geo);
  }
  ~Mesh() { Geo_FreeGeoData(&Geo); }
  GeoElement *Elements() { return (GeoElement *)Geo.Elements->storage; }
  int Count() { return List_Count(Geo.Elements); }
  int Owns(const GeoElement *G) { return G >= Elements() && G < Elements() + Count(); }
};

struct Point3 { double x, y, z; };

Point3 NodeOf(int Num)
{
  MeshNode *n = Geo_FindMeshNodeByNumber(Num);
  return { n->x, n->y, n->z };
}

// --- the brute-force oracle --------------------------------------------------------------

// Local node quadruples of the tetrahedra that make up each volume type (faces planar), and
// the triangles of each surface type.
const int HexTets[][4] = { { 0, 1, 2, 6 }, { 0, 3, 2, 6 }, { 0, 1, 5, 6 },
                           { 0, 4, 5, 6 }, { 0, 3, 7, 6 }, { 0, 4, 7, 6 } };
const int PrismTets[][4] = { { 0, 1, 2, 5 }, { 0, 1, 5, 4 }, { 0, 4, 5, 3 } };
const int PyramidTets[][4] = { { 0, 1, 2, 4 }, { 0, 2, 3, 4 } };
const int TetTets[][4] = { { 0, 1, 2, 3 } };
const int QuadTriangles[][3] = { { 0, 1, 2 }, { 0, 2, 3 } };
const int TriTriangles[][3] = { { 0, 1, 2 } };

// Slack of the oracle's barycentric coordinates: points on faces are inside.
constexpr double BaryTol = 1e-11;

double Det3(const double a[3], const double b[3], const double c[3])
{
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
}

int InTet(const Point3 *V, const int *t, const Point3 &p)
{
  double e[3][3], r[3] = { p.x - V[t[0]].x, p.y - V[t[0]].y, p.z - V[t[0]].z };
  for(int i = 0; i < 3; i++) {
    e[i][0] = V[t[i + 1]].x - V[t[0]].x;
    e[i][1] = V[t[i + 1]].y - V[t[0]].y;
    e[i][2] = V[t[i + 1]].z - V[t[0]].z;
  }
  const double d = Det3(e[0], e[1], e[2]);
  const double l1 = Det3(r, e[1], e[2]) / d, l2 = Det3(e[0], r, e[2]) / d,
               l3 = Det3(e[0], e[1], r) / d;
  return l1 >= -BaryTol && l2 >= -BaryTol && l3 >= -BaryTol && 1. - l1 - l2 - l3 >= -BaryTol;
}

// A triangle of the plane z = const: the point in it when its z is the plane's.
int InFlatTriangle(const Point3 *V, const int *t, const Point3 &p)
{
  if(p.z != V[t[0]].z) return 0;
  const double ax = V[t[1]].x - V[t[0]].x, ay = V[t[1]].y - V[t[0]].y;
  const double bx = V[t[2]].x - V[t[0]].x, by = V[t[2]].y - V[t[0]].y;
  const double rx = p.x - V[t[0]].x, ry = p.y - V[t[0]].y, d = ax * by - ay * bx;
  const double l1 = (rx * by - ry * bx) / d, l2 = (ax * ry - ay * rx) / d;
  return l1 >= -BaryTol && l2 >= -BaryTol && 1. - l1 - l2 >= -BaryTol;
}

// Whether element G (of the current mesh) holds p, from its vertices alone.
int BruteContains(const GeoElement *G, const Point3 &p)
{
  Point3 V[8];
  for(int i = 0; i < G->NbrNodes && i < 8; i++) V[i] = NodeOf(G->NumNodes[i]);
  auto anyTet = [&](const int(*T)[4], int n) {
    for(int i = 0; i < n; i++)
      if(InTet(V, T[i], p)) return 1;
    return 0;
  };
  auto anyTriangle = [&](const int(*T)[3], int n) {
    for(int i = 0; i < n; i++)
      if(InFlatTriangle(V, T[i], p)) return 1;
    return 0;
  };
  switch(G->Type) {
  case TETRAHEDRON: return anyTet(TetTets, 1);
  case HEXAHEDRON: return anyTet(HexTets, 6);
  case PRISM: return anyTet(PrismTets, 3);
  case PYRAMID: return anyTet(PyramidTets, 2);
  case TRIANGLE: return anyTriangle(TriTriangles, 1);
  case QUADRANGLE: return anyTriangle(QuadTriangles, 2);
  default: ADD_FAILURE() << "no oracle for type " << G->Type; return 0;
  }
}

int TypeDimension(int Type)
{
  return (Type & (LINE | LINE_2)) ? 1 : (Type & (TRIANGLE | QUADRANGLE)) ? 2 : 3;
}

// The first element (in mesh order) of that dimension holding p, or -1.
int BruteFirst(Mesh &M, int Dimension, const Point3 &p)
{
  for(int i = 0; i < M.Count(); i++) {
    const GeoElement *g = &M.Elements()[i];
    if(g->Region != 0 && TypeDimension(g->Type) == Dimension && BruteContains(g, p)) return i;
  }
  return -1;
}

// The real point of (u, v, w) in the located element.
Point3 MapBack(Element *E, double u, double v, double w)
{
  Get_ShapeFunctionsAtPoint(E, u, v, w);
  Point3 q = { 0., 0., 0. };
  for(int k = 0; k < E->GeoElement->NbrNodes; k++) {
    q.x += E->n[k] * E->x[k];
    q.y += E->n[k] * E->y[k];
    q.z += E->n[k] * E->z[k];
  }
  return q;
}

double Distance(const Point3 &a, const Point3 &b)
{
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Random points of the mesh box widened by 10 % on each side (some outside the mesh), then
// every node, edge midpoint and face centroid of the elements of that dimension.
std::vector<Point3> Probes(Mesh &M, int Dimension, int NbrRandom, double FlatZ)
{
  std::vector<Point3> P;
  std::mt19937 rng(20240611);
  const GeoData &g = M.Geo;
  const double dx = g.Xmax - g.Xmin, dy = g.Ymax - g.Ymin, dz = g.Zmax - g.Zmin;
  std::uniform_real_distribution<double> X(g.Xmin - 0.1 * dx, g.Xmax + 0.1 * dx),
    Y(g.Ymin - 0.1 * dy, g.Ymax + 0.1 * dy), Z(g.Zmin - 0.1 * dz, g.Zmax + 0.1 * dz);
  for(int i = 0; i < NbrRandom; i++)
    P.push_back({ X(rng), Y(rng), Dimension == 2 ? FlatZ : Z(rng) });
  for(int i = 0; i < M.Count(); i++) {
    const GeoElement *e = &M.Elements()[i];
    if(e->Region == 0 || TypeDimension(e->Type) != Dimension) continue;
    for(int k = 0; k < e->NbrNodes; k++) P.push_back(NodeOf(e->NumNodes[k]));
    int nbrEdges = 0, nbrFacets = 0;
    const int *edges = Geo_GetEdgeNodeTable(e->Type, &nbrEdges);
    for(int k = 0; k < nbrEdges; k++) {
      const int *row = edges + k * GEO_INCIDENCE_ROW;
      Point3 a = NodeOf(e->NumNodes[std::abs(row[0]) - 1]);
      Point3 b = NodeOf(e->NumNodes[std::abs(row[1]) - 1]);
      P.push_back({ 0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z) });
    }
    const int *facets = Geo_GetFacetNodeTable(e->Type, &nbrFacets);
    for(int k = 0; k < nbrFacets; k++) {
      const int *row = facets + k * GEO_INCIDENCE_ROW;
      Point3 c = { 0., 0., 0. };
      int n = 0;
      for(; n < GEO_MAX_ENTITY_NODES && row[n]; n++) {
        Point3 a = NodeOf(e->NumNodes[std::abs(row[n]) - 1]);
        c.x += a.x, c.y += a.y, c.z += a.z;
      }
      P.push_back({ c.x / n, c.y / n, c.z / n });
    }
  }
  return P;
}

struct LocationCase {
  const char *Name;
  const char *Mesh;
  int Dimension;   // searched dimension (0: all)
  int Oracle;      // dimension of the elements the oracle scans
  double FlatZ;    // the plane of the probes of a surface case
};
const LocationCase LocationCases[] = {
  { "1.mixed-box-volumes",     "post/mixed-box.msh",    3, 3, 0. },
  { "1.mixed-box-any",         "post/mixed-box.msh",    0, 3, 0. },
  { "1.mixed-box-bottom-face", "post/mixed-box.msh",    2, 2, 0. },
  { "1.box-tet",               "geometry/box-tet.msh",  3, 3, 0. },
  { "1.box-hex",               "geometry/box-hex.msh",  3, 3, 0. },
  { "1.box-prism",             "geometry/box-prism.msh", 3, 3, 0. },
  { "1.square",                "geometry/square.msh",   2, 2, 0. },
};

}  // namespace

TEST(SearchGrid, MixedBoxHasEveryVolumeType)
{
  Mesh m("post/mixed-box.msh");
  int seen = 0;
  for(int i = 0; i < m.Count(); i++) seen |= m.Elements()[i].Type;
  EXPECT_EQ(seen & (HEXAHEDRON | PRISM | PYRAMID | TETRAHEDRON),
            HEXAHEDRON | PRISM | PYRAMID | TETRAHEDRON);
}

TEST(SearchGrid, LocationAgreesWithBruteForce)
{
  for(const LocationCase &c : LocationCases) {
    SCOPED_TRACE(c.Name);
    Mesh m(c.Mesh);
    std::vector<Point3> probes = Probes(m, c.Oracle, 1000, c.FlatZ);
    Element e;
    Init_Element(&e);
    int found = 0, missed = 0;
    for(int pass = 0; pass < 2; pass++) {  // pass 0 forgets the last element before each point
      for(const Point3 &p : probes) {
        if(pass == 0) Init_SearchGrid(&m.Geo.Grid);
        double u, v, w;
        Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, c.Dimension, p.x, p.y, p.z, &u, &v, &w);
        const int first = BruteFirst(m, c.Oracle, p);
        if(first < 0) {
          EXPECT_EQ(e.Num, -999) << p.x << " " << p.y << " " << p.z;
          EXPECT_EQ(e.Region, -999);
          missed += pass == 0;
          continue;
        }
        ASSERT_NE(e.Num, -999) << p.x << " " << p.y << " " << p.z;
        ASSERT_TRUE(m.Owns(e.GeoElement));
        EXPECT_EQ(e.Num, e.GeoElement->Num);
        EXPECT_EQ(e.Region, e.GeoElement->Region);
        EXPECT_EQ(e.Type, e.GeoElement->Type);
        if(pass == 0)  // the tie-break: the first element holding the point
          EXPECT_EQ(e.GeoElement - m.Elements(), first) << p.x << " " << p.y << " " << p.z;
        else
          EXPECT_TRUE(BruteContains(e.GeoElement, p));
        EXPECT_LT(Distance(MapBack(&e, u, v, w), p), 1e-10);
        found += pass == 0;
      }
    }
    EXPECT_GT(found, 0);
    if(c.Dimension == 3) {
      EXPECT_GT(missed, 0);  // some random points lie outside the mesh
    }
  }
}

// --- 2: one element of each first-order type ------------------------------------------------

namespace {

// The affine map of tests/data/post/cells.msh: real = C + u A + v B + w D.
const double C[3] = { 1., -1., 0.5 }, A[3] = { 2., 0.25, 0.125 }, B[3] = { 0.5, 1.5, 0.25 },
             D[3] = { 0.25, 0.5, 1.25 };

Point3 Image(double u, double v, double w)
{
  return { C[0] + u * A[0] + v * B[0] + w * D[0], C[1] + u * A[1] + v * B[1] + w * D[1],
           C[2] + u * A[2] + v * B[2] + w * D[2] };
}

// A point of each face of the reference element and the face's outward normal.
struct Face { double p[3], n[3]; };
struct CellCase {
  const char *Name;
  int Num;          // element number in cells.msh
  int Type;
  int Dimension;    // of the reference element
  std::vector<Face> Faces;
};

const double S2 = std::sqrt(0.5), S3 = std::sqrt(1. / 3.);
const CellCase CellCases[] = {
  { "2.line", 2, LINE, 1, { { { -1, 0, 0 }, { -1, 0, 0 } }, { { 1, 0, 0 }, { 1, 0, 0 } } } },
  { "2.triangle", 3, TRIANGLE, 2,
    { { { 0.3, 0, 0 }, { 0, -1, 0 } }, { { 0, 0.4, 0 }, { -1, 0, 0 } },
      { { 0.5, 0.5, 0 }, { S2, S2, 0 } } } },
  { "2.quadrangle", 4, QUADRANGLE, 2,
    { { { -1, 0.2, 0 }, { -1, 0, 0 } }, { { 1, -0.3, 0 }, { 1, 0, 0 } },
      { { 0.1, -1, 0 }, { 0, -1, 0 } }, { { 0.4, 1, 0 }, { 0, 1, 0 } } } },
  { "2.tetrahedron", 5, TETRAHEDRON, 3,
    { { { 0.2, 0.3, 0 }, { 0, 0, -1 } }, { { 0.2, 0, 0.3 }, { 0, -1, 0 } },
      { { 0, 0.2, 0.3 }, { -1, 0, 0 } }, { { 0.3, 0.3, 0.4 }, { S3, S3, S3 } } } },
  { "2.hexahedron", 6, HEXAHEDRON, 3,
    { { { -1, 0.1, 0.2 }, { -1, 0, 0 } }, { { 1, 0.3, -0.4 }, { 1, 0, 0 } },
      { { 0.1, -1, 0.2 }, { 0, -1, 0 } }, { { 0.5, 1, 0.2 }, { 0, 1, 0 } },
      { { 0.1, 0.2, -1 }, { 0, 0, -1 } }, { { -0.6, 0.2, 1 }, { 0, 0, 1 } } } },
  { "2.prism", 7, PRISM, 3,
    { { { 0.2, 0.3, -1 }, { 0, 0, -1 } }, { { 0.2, 0.3, 1 }, { 0, 0, 1 } },
      { { 0.4, 0, 0.5 }, { 0, -1, 0 } }, { { 0, 0.4, -0.5 }, { -1, 0, 0 } },
      { { 0.5, 0.5, 0.1 }, { S2, S2, 0 } } } },
  { "2.pyramid", 8, PYRAMID, 3,
    { { { 0.2, -0.3, 0 }, { 0, 0, -1 } }, { { 0.6, 0.1, 0.4 }, { S2, 0, S2 } },
      { { -0.6, 0.1, 0.4 }, { -S2, 0, S2 } }, { { 0.1, 0.5, 0.5 }, { 0, S2, S2 } },
      { { 0.2, -0.7, 0.3 }, { 0, -S2, S2 } } } },
};

// A random point of the reference element of a type.
void RandomReference(int Type, std::mt19937 &rng, double r[3])
{
  std::uniform_real_distribution<double> U(0., 1.), S(-1., 1.);
  r[0] = r[1] = r[2] = 0.;
  switch(Type) {
  case LINE: r[0] = S(rng); return;
  case QUADRANGLE: r[0] = S(rng), r[1] = S(rng); return;
  case HEXAHEDRON: r[0] = S(rng), r[1] = S(rng), r[2] = S(rng); return;
  case TRIANGLE: case PRISM:
    do { r[0] = U(rng), r[1] = U(rng); } while(r[0] + r[1] > 1.);
    if(Type == PRISM) r[2] = S(rng);
    return;
  case TETRAHEDRON:
    do { r[0] = U(rng), r[1] = U(rng), r[2] = U(rng); } while(r[0] + r[1] + r[2] > 1.);
    return;
  case PYRAMID:
    r[2] = U(rng);
    r[0] = (1. - r[2]) * S(rng), r[1] = (1. - r[2]) * S(rng);
    return;
  }
}

Element CellElement(Mesh &M, int Num)
{
  Element e;
  Init_Element(&e);
  e.GeoElement = Geo_FindGeoElementByNumber(Num);
  e.Num = Num;
  e.Type = e.GeoElement->Type;
  e.Region = e.GeoElement->Region;
  return e;
}

}  // namespace

TEST(SearchGrid, InverseIsExactOnAffineCells)
{
  Mesh m("post/cells.msh");
  std::mt19937 rng(7);
  for(const CellCase &c : CellCases) {
    SCOPED_TRACE(c.Name);
    Element e = CellElement(m, c.Num);
    ASSERT_EQ(e.Type, c.Type);
    for(int i = 0; i < 50; i++) {
      double r[3], u, v, w;
      RandomReference(c.Type, rng, r);
      Point3 p = Image(r[0], r[1], r[2]);
      EXPECT_EQ(xyz2uvwInAnElement(&e, p.x, p.y, p.z, &u, &v, &w), 1);
      EXPECT_NEAR(u, r[0], 1e-12);
      EXPECT_NEAR(v, r[1], 1e-12);
      EXPECT_NEAR(w, r[2], 1e-12);
    }
  }
}

TEST(SearchGrid, SimplexRoadEqualsNewton)
{
  // Points of the simplices and points off the line and triangle (whose Newton iterates
  // carry the distance off the element): located (the simplex road) and inverted by Newton.
  struct Probe { const char *Name; int Num, Dimension; double r[3]; int Warns; };
  const Probe probes[] = {
    { "2.tet-inside",      5, 3, { 0.2, 0.3, 0.1 },    0 },
    { "2.tet-corner",      5, 3, { 0., 0., 1. },       0 },
    { "2.tet-near-origin", 5, 3, { 1e-5, 2e-5, 1e-5 }, 0 },
    { "2.tri-inside",      3, 2, { 0.2, 0.5, 0. },     0 },
    { "2.tri-off-1e-4",    3, 2, { 0.2, 0.5, 1e-4 },   0 },
    { "2.tri-off-0.05",    3, 2, { 0.2, 0.5, 0.05 },   1 },
    { "2.line-inside",     2, 1, { 0.3, 0., 0. },      0 },
    { "2.line-off-1e-4",   2, 1, { 0.3, 1e-4, 0. },    0 },
  };
  Mesh m("post/cells.msh");
  for(const Probe &c : probes) {
    SCOPED_TRACE(c.Name);
    Point3 p = Image(c.r[0], c.r[1], c.r[2]);
    Element newton = CellElement(m, c.Num), located;
    Init_Element(&located);
    double un, vn, wn, u, v, w;
    testing::internal::CaptureStdout();
    xyz2uvwInAnElement(&newton, p.x, p.y, p.z, &un, &vn, &wn);
    std::string newtonOut = testing::internal::GetCapturedStdout();
    Init_SearchGrid(&m.Geo.Grid);
    testing::internal::CaptureStdout();
    Locate_PointInGrid(&m.Geo.Grid, nullptr, &located, c.Dimension, p.x, p.y, p.z, &u, &v, &w);
    std::string locatedOut = testing::internal::GetCapturedStdout();
    ASSERT_EQ(located.Num, c.Num);
    EXPECT_NEAR(u, un, 1e-13);
    EXPECT_NEAR(v, vn, 1e-13);
    EXPECT_NEAR(w, wn, 1e-12 * (1. + std::fabs(wn)));
    const char *text = "Maximum number of iterations exceeded in xyz2uvwInAnElement";
    EXPECT_EQ(newtonOut.find(text) != std::string::npos, c.Warns != 0) << newtonOut;
    EXPECT_EQ(locatedOut.find(text) != std::string::npos, c.Warns != 0) << locatedOut;
  }
  Free_SearchGrid(&m.Geo.Grid);
}

TEST(SearchGrid, InsideRulesAtEveryFace)
{
  // Offsets along the outward normal of a face, in units of the rules' slack 1e-12: inside
  // up to the slack (the slanted faces see sqrt(2) or sqrt(3) times the offset), outside
  // beyond it.
  struct Offset { double Times; int Inside; };
  const Offset offsets[] = { { -10., 1 }, { 0., 1 }, { 0.5, 1 }, { 1.2, 0 },
                             { 1.5, 0 },  { 10., 0 }, { 1e3, 0 } };
  Mesh m("post/cells.msh");
  const double tol = 1e-8 * m.Geo.CharacteristicLength;
  for(const CellCase &c : CellCases) {
    for(const Face &f : c.Faces) {
      for(const Offset &o : offsets) {
        SCOPED_TRACE(std::string(c.Name) + " face (" + std::to_string(f.p[0]) + ", " +
                     std::to_string(f.p[1]) + ", " + std::to_string(f.p[2]) + ") offset " +
                     std::to_string(o.Times));
        const double d = o.Times * 1e-12;
        Point3 p = Image(f.p[0] + d * f.n[0], f.p[1] + d * f.n[1], f.p[2] + d * f.n[2]);
        Element e = CellElement(m, c.Num);
        double u, v, w;
        EXPECT_EQ(Pos_PointInElement(&e, nullptr, p.x, p.y, p.z, &u, &v, &w, tol), o.Inside);
        EXPECT_EQ(Pos_PointInRefElement(&e, u, v, w), o.Inside);
      }
    }
  }
}

TEST(SearchGrid, ExcludedRegionIsSkipped)
{
  Mesh m("post/cells.msh");
  Element e = CellElement(m, 5);
  GrowList *excluded = List_Create(2, 2, sizeof(int));
  int region = e.Region;
  List_Add(excluded, &region);
  Point3 p = Image(0.2, 0.2, 0.2);
  double u, v, w;
  EXPECT_EQ(Pos_PointInElement(&e, excluded, p.x, p.y, p.z, &u, &v, &w, 1e-8), 0);
  EXPECT_EQ(Pos_PointInElement(&e, nullptr, p.x, p.y, p.z, &u, &v, &w, 1e-8), 1);
  List_Delete(excluded);
}

// --- 3: the grid ------------------------------------------------------------------------

TEST(SearchGrid, FlatMeshGetsOneBrickAcross)
{
  Mesh m("geometry/square.msh");
  SearchGrid *g = &m.Geo.Grid;
  testing::internal::CaptureStdout();
  Init_SearchGrid(g);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Initializing rapid search grid..."), std::string::npos) << out;
  EXPECT_NE(out.find("...done: 20x20x1"), std::string::npos) << out;
  EXPECT_EQ(g->Nx, 20);
  EXPECT_EQ(g->Ny, 20);
  EXPECT_EQ(g->Nz, 1);
  EXPECT_EQ(List_Count(g->Bricks), 400);
  EXPECT_DOUBLE_EQ(g->Xmin, -0.1);
  EXPECT_DOUBLE_EQ(g->Xmax, 1.1);
  EXPECT_DOUBLE_EQ(g->Zmin, -1.);
  EXPECT_DOUBLE_EQ(g->Zmax, 1.);

  // Building again keeps the grid and says nothing; freeing twice is harmless.
  GrowList *bricks = g->Bricks;
  testing::internal::CaptureStdout();
  Init_SearchGrid(g);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(g->Bricks, bricks);
  Free_SearchGrid(g);
  EXPECT_EQ(g->Init, 0);
  Free_SearchGrid(g);
  EXPECT_EQ(g->Init, 0);
}

TEST(SearchGrid, PointsOutsideTheGridBox)
{
  struct Case { const char *Name; double x, y, z; int InBox; };
  const Case cases[] = {
    { "3.right-of-box",       1.2,  0.5, 0.,  0 },
    { "3.below-box",          0.5, -0.2, 0.,  0 },
    { "3.above-flat-range",   0.5,  0.5, 1.5, 0 },
    { "3.box-not-mesh",       1.05, 0.5, 0.,  1 },
    { "3.off-plane-in-range", 0.5,  0.5, 0.5, 1 },
  };
  Mesh m("geometry/square.msh");
  Init_SearchGrid(&m.Geo.Grid);
  Element e;
  Init_Element(&e);
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Pos_PointToBrick(&m.Geo.Grid, c.x, c.y, c.z) != -999, c.InBox);
    double u = 7, v = 7, w = 7;
    Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 0, c.x, c.y, c.z, &u, &v, &w);
    EXPECT_EQ(e.Num, -999);
    EXPECT_EQ(e.Region, -999);
    EXPECT_EQ(e.GeoElement, nullptr);
  }
  // The corners of the grid box are in its corner bricks.
  const SearchGrid *g = &m.Geo.Grid;
  EXPECT_EQ(Pos_PointToBrick(&m.Geo.Grid, g->Xmin, g->Ymin, g->Zmin), 0);
  EXPECT_EQ(Pos_PointToBrick(&m.Geo.Grid, g->Xmax, g->Ymax, g->Zmax), 399);
}

TEST(SearchGrid, ToleranceFollowsSearchedDimension)
{
  // Off a line or surface by d: found while d is within the box tolerance, 1e-4 x the
  // characteristic length for lines of a 2-D or 3-D mesh and surfaces of a 3-D mesh, else
  // 1e-8 x (the inside rules do not see the distance off such an element).
  struct Case { const char *Name; const char *Mesh; int Dimension; double x, y, z; int Found; };
  const Case cases[] = {
    { "3.line-of-2d-near",      "post/patch.msh",     1, 0.37, 5e-5, 0.,   1 },
    { "3.line-of-2d-far",       "post/patch.msh",     1, 0.37, 5e-4, 0.,   0 },
    { "3.surface-of-2d-near",   "post/patch.msh",     2, 0.37, 0.4,  1e-9, 1 },
    { "3.surface-of-2d-far",    "post/patch.msh",     2, 0.37, 0.4,  1e-7, 0 },
    { "3.surface-of-3d-near",   "post/mixed-box.msh", 2, 1.37, 0.41, -1e-4, 1 },
    { "3.surface-of-3d-far",    "post/mixed-box.msh", 2, 1.37, 0.41, -1e-3, 0 },
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Mesh m(c.Mesh);
    Element e;
    Init_Element(&e);
    double u, v, w;
    Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, c.Dimension, c.x, c.y, c.z, &u, &v, &w);
    EXPECT_EQ(e.Num != -999, c.Found);
  }
}

// --- 4: the last element found --------------------------------------------------------

TEST(SearchGrid, EachGridKeepsItsOwnLastElement)
{
  // Three meshes of the same square, two of them read from one file: every location in one
  // mesh gives an element of that mesh, whichever mesh the previous location was in.
  Mesh a("geometry/square.msh");
  Mesh b("geometry/square.msh");
  Mesh c("post/patch.msh");
  Mesh *meshes[] = { &a, &b, &a, &c, &b, &c };
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> U(0.01, 0.99);
  Element e;
  Init_Element(&e);
  for(int i = 0; i < 240; i++) {
    Mesh &m = *meshes[i % 6];
    Geo_SetCurrentGeoData(&m.Geo);
    Point3 p = { U(rng), U(rng), 0. };
    double u, v, w;
    Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 2, p.x, p.y, p.z, &u, &v, &w);
    ASSERT_NE(e.Num, -999);
    ASSERT_TRUE(m.Owns(e.GeoElement)) << "location " << i;
    EXPECT_LT(Distance(MapBack(&e, u, v, w), p), 1e-10);
    // the same point again: the last element of this grid
    Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 2, p.x, p.y, p.z, &u, &v, &w);
    EXPECT_EQ(e.GeoElement, m.Geo.Grid.Last);
  }
}

TEST(SearchGrid, LastElementOnlyForSearchedDimensionAndRegions)
{
  Mesh m("post/mixed-box.msh");
  Element e;
  Init_Element(&e);
  double u, v, w;
  const Point3 p = { 1.37, 0.41, 0. };  // on the bottom face, region 10
  Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 2, p.x, p.y, p.z, &u, &v, &w);
  ASSERT_EQ(e.Region, 10);
  ASSERT_EQ(m.Geo.Grid.Last, e.GeoElement);
  Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 3, p.x, p.y, p.z, &u, &v, &w);
  EXPECT_EQ(TypeDimension(e.Type), 3);
  Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 2, p.x, p.y, p.z, &u, &v, &w);
  ASSERT_EQ(e.Region, 10);
  GrowList *excluded = List_Create(2, 2, sizeof(int));
  int region = 10;
  List_Add(excluded, &region);
  Locate_PointInGrid(&m.Geo.Grid, excluded, &e, 2, p.x, p.y, p.z, &u, &v, &w);
  EXPECT_EQ(e.Num, -999);
  Locate_PointInGrid(&m.Geo.Grid, excluded, &e, 0, p.x, p.y, p.z, &u, &v, &w);
  EXPECT_EQ(TypeDimension(e.Type), 3);
  List_Delete(excluded);
}

TEST(SearchGrid, MovedMeshIsLocatedAfterFree)
{
  // As a mesh deformation does: move the nodes, then free the grid.
  Mesh m("geometry/square.msh");
  Element e;
  Init_Element(&e);
  double u, v, w;
  const Point3 p = { 0.3, 0.6, 0. };
  Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 0, p.x, p.y, p.z, &u, &v, &w);
  ASSERT_NE(e.Num, -999);
  std::vector<int> nums;
  std::vector<double> xs;
  for(int i = 0; i < Geo_GetNbrMeshNodes(); i++) {
    nums.push_back(Geo_GetMeshNode(i)->Num);
    xs.push_back(2. * Geo_GetMeshNode(i)->x + 5.);
  }
  ASSERT_EQ(Geo_SetXOfNodeList((int)nums.size(), nums.data(), xs.data()), 0);
  Free_SearchGrid(&m.Geo.Grid);
  EXPECT_EQ(m.Geo.Grid.Last, nullptr);
  Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 0, p.x, p.y, p.z, &u, &v, &w);
  EXPECT_EQ(e.Num, -999);
  const Point3 q = { 2. * p.x + 5., p.y, 0. };
  Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, 0, q.x, q.y, q.z, &u, &v, &w);
  ASSERT_NE(e.Num, -999);
  EXPECT_LT(Distance(MapBack(&e, u, v, w), q), 1e-10);
}

// --- 5: no inverse ----------------------------------------------------------------------

TEST(SearchGrid, SecondOrderVolumeAndEightNodeQuadrangleHaveNoInverse)
{
  struct Case { const char *Name; int Dimension; double x, y, z; };
  const Case cases[] = {
    { "5.tetrahedron2", 3, 0.2, 0.2, 0.2 },
    { "5.any-dimension", 0, 0.2, 0.2, 0.2 },
    { "5.quadrangle2-8n", 2, 0.5, 0.5, 2. },
  };
  Mesh m("post/second-order.msh");
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Element e;
    Init_Element(&e);
    double u, v, w;
    auto locate = [&] {
      Locate_PointInGrid(&m.Geo.Grid, nullptr, &e, c.Dimension, c.x, c.y, c.z, &u, &v, &w);
    };
    EXPECT_EQ(errorText(locate), "Unknown type of element in xyz2uvwInAnElement");
    EXPECT_EQ(e.Num, -999);
  }
}

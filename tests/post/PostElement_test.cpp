// tests/post/PostElement_test.cpp
// The fixture cells.msh holds one element of each first-order type whose nodes are the image of
// the reference nodes under one affine map, so every real coordinate of a piece must be that
// map of its reference coordinates, whatever the construction.
// 1.* whole, simplex, skin, centre and subdivided pieces of every type: counts, types, the
//     affine identity, copied mesh nodes, depths and conserved volume;
// 2.* skins are closed surfaces: every directed edge once in each direction;
// 3.* the two orderings (position, chain) with a gap between chains and an empty list;
// 4.* errors: a point or a quadrangle divided, chain sort of triangles.
#include "PostTestSupport.h"
#include "TestMain.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "post/PostElement.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

static void affine(double u, double v, double w, double *x)
{
  x[0] = 2 * u + 0.5 * v + 0.25 * w + 1;
  x[1] = 0.25 * u + 1.5 * v + 0.5 * w - 1;
  x[2] = 0.125 * u + 0.25 * v + 1.25 * w + 0.5;
}
static const double DetAffine = 2 * (1.5 * 1.25 - 0.5 * 0.25) - 0.5 * (0.25 * 1.25 - 0.5 * 0.125) +
                                0.25 * (0.25 * 0.25 - 1.5 * 0.125);

struct CellsMesh {
  GeoData geo;
  CellsMesh()
  {
    Test_LoadCellsMesh(&geo);
  }
  ~CellsMesh()
  {
    Geo_FreeGeoData(&geo);
    Geo_SetCurrentGeoData(nullptr);
  }
  // Position of the element of a type (one of each in the fixture).
  int indexOf(int Type)
  {
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
      if(Geo_GetGeoElement(i)->Type == Type) return i;
    return -1;
  }
};

struct Pieces {
  GrowList *list = List_Create(10, 10, sizeof(PostElement *));
  ~Pieces()
  {
    for(int i = 0; i < List_Count(list); i++) Pos_FreePostElement(at(i));
    List_Delete(list);
  }
  int count() { return List_Count(list); }
  PostElement *at(int i) { return *(PostElement **)List_ElementPtr(list, i); }
};

static double tetVolume(const PostElement *p)
{
  double a[3] = {p->x[1] - p->x[0], p->y[1] - p->y[0], p->z[1] - p->z[0]};
  double b[3] = {p->x[2] - p->x[0], p->y[2] - p->y[0], p->z[2] - p->z[0]};
  double c[3] = {p->x[3] - p->x[0], p->y[3] - p->y[0], p->z[3] - p->z[0]};
  return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
          a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.;
}

struct BuildCase {
  const char *Name;
  int ElementType, Depth, Skin, Simplex;
  int Count, PieceType;
  double Volume;     // signed sum of tetrahedron volumes over |det| of the map; 0: not checked
};
static const BuildCase BuildCases[] = {
  {"1.point-whole",      POINT,       1, 0, 0, 1,  POINT,       0},
  {"1.line-whole",       LINE,        1, 0, 0, 1,  LINE,        0},
  {"1.line-depth3",      LINE,        3, 0, 0, 4,  LINE,        0},
  {"1.triangle-depth3",  TRIANGLE,    3, 0, 0, 16, TRIANGLE,    0},
  {"1.quad-whole",       QUADRANGLE,  1, 0, 0, 1,  QUADRANGLE,  0},
  {"1.quad-simplex",     QUADRANGLE,  1, 0, 1, 2,  TRIANGLE,    0},
  {"1.quad-simplex-d2",  QUADRANGLE,  2, 0, 1, 8,  TRIANGLE,    0},
  {"1.tet-whole",        TETRAHEDRON, 1, 0, 0, 1,  TETRAHEDRON, 1. / 6},
  {"1.tet-depth2",       TETRAHEDRON, 2, 0, 0, 8,  TETRAHEDRON, 1. / 6},
  {"1.tet-depth3",       TETRAHEDRON, 3, 0, 0, 64, TETRAHEDRON, 1. / 6},
  {"1.hex-whole",        HEXAHEDRON,  1, 0, 0, 1,  HEXAHEDRON,  0},
  {"1.hex-simplex",      HEXAHEDRON,  1, 0, 1, 6,  TETRAHEDRON, 8.},
  {"1.hex-simplex-d2",   HEXAHEDRON,  2, 0, 1, 48, TETRAHEDRON, 8.},
  {"1.prism-simplex",    PRISM,       1, 0, 1, 3,  TETRAHEDRON, 1.},
  {"1.pyramid-simplex",  PYRAMID,     1, 0, 1, 2,  TETRAHEDRON, 4. / 3},
  {"1.tri-skin",         TRIANGLE,    1, 1, 0, 3,  LINE,        0},
  {"1.quad-skin",        QUADRANGLE,  1, 1, 0, 4,  LINE,        0},
  {"1.tet-skin",         TETRAHEDRON, 1, 1, 0, 4,  TRIANGLE,    0},
  {"1.hex-skin",         HEXAHEDRON,  1, 1, 0, 6,  QUADRANGLE,  0},
  {"1.hex-skin-simplex", HEXAHEDRON,  1, 1, 1, 12, TRIANGLE,    0},
  {"1.prism-skin",       PRISM,       1, 1, 0, 5,  0,           0},
  {"1.pyramid-skin",     PYRAMID,     1, 1, 1, 6,  TRIANGLE,    0},
  {"1.point-skin",       POINT,       1, 1, 0, 0,  0,           0},
  {"1.line-skin",        LINE,        1, 1, 0, 0,  0,           0},
  {"1.pyramid-centre",   PYRAMID,     0, 0, 0, 1,  POINT,       0},
  {"1.tet-centre",       TETRAHEDRON, 0, 0, 0, 1,  POINT,       0},
};

TEST(PostElement, BuildPieces)
{
  CellsMesh mesh;
  for(const BuildCase &c : BuildCases) {
    SCOPED_TRACE(c.Name);
    int index = mesh.indexOf(c.ElementType);
    ASSERT_GE(index, 0);
    GeoElement *GE = Geo_GetGeoElement(index);
    Pieces p;
    int errors = Msg.errorCount;
    Pos_BuildPostElements(GE, p.list, index, c.Depth, c.Skin, nullptr, c.Simplex);
    EXPECT_EQ(Msg.errorCount, errors);
    ASSERT_EQ(p.count(), c.Count);
    double volume = 0.;
    double quantum = c.Depth > 1 ? 1. / (1 << (c.Depth - 1)) : 1.;
    for(int k = 0; k < p.count(); k++) {
      PostElement *e = p.at(k);
      if(c.PieceType) {
        EXPECT_EQ(e->Type, c.PieceType);
      }
      EXPECT_EQ(e->Index, index);
      EXPECT_EQ(e->Depth, c.Depth);
      for(int i = 0; i < e->NbrNodes; i++) {
        double x[3];
        affine(e->u[i], e->v[i], e->w[i], x);
        EXPECT_NEAR(e->x[i], x[0], 1e-13);
        EXPECT_NEAR(e->y[i], x[1], 1e-13);
        EXPECT_NEAR(e->z[i], x[2], 1e-13);
        if(c.Depth > 1) {
          EXPECT_EQ(e->NumNodes[i], -1);
          // Midpoint splits of a simplex with corners at 0 and 1 keep reference coordinates on
          // the grid of 1 / 2^(Depth-1); the hexahedron's corners are at -1 and 1.
          double r = c.ElementType == HEXAHEDRON || c.ElementType == QUADRANGLE ? 2 * quantum : quantum;
          EXPECT_NEAR(std::remainder(e->u[i], r), 0., 1e-14);
          EXPECT_NEAR(std::remainder(e->v[i], r), 0., 1e-14);
        }
      }
      if(e->Type == TETRAHEDRON) volume += fabs(tetVolume(e));
    }
    if(c.Volume) {
      EXPECT_NEAR(volume / fabs(DetAffine), c.Volume, 1e-12);
    }
  }
}

// Whole pieces take the mesh nodes' numbers and exact coordinates.
TEST(PostElement, WholePiecesCopyTheMeshNodes)
{
  CellsMesh mesh;
  for(int index = 0; index < Geo_GetNbrGeoElements(); index++) {
    GeoElement *GE = Geo_GetGeoElement(index);
    SCOPED_TRACE(GE->Type);
    Pieces p;
    Pos_BuildPostElements(GE, p.list, index, 1, 0, nullptr, 0);
    ASSERT_EQ(p.count(), 1);
    PostElement *e = p.at(0);
    ASSERT_EQ(e->NbrNodes, GE->NbrNodes);
    for(int i = 0; i < e->NbrNodes; i++) {
      MeshNode *n = Geo_FindMeshNodeByNumber(GE->NumNodes[i]);
      EXPECT_EQ(e->NumNodes[i], GE->NumNodes[i]);
      EXPECT_EQ(e->x[i], n->x);
      EXPECT_EQ(e->y[i], n->y);
      EXPECT_EQ(e->z[i], n->z);
    }
  }
}

TEST(PostElement, CentreOfDepthZero)
{
  CellsMesh mesh;
  struct { int Type; double u, v, w; } centres[] = {
    {POINT, 0, 0, 0},          {LINE, 0, 0, 0},         {TRIANGLE, 1. / 3, 1. / 3, 0},
    {QUADRANGLE, 0, 0, 0},     {TETRAHEDRON, .25, .25, .25}, {HEXAHEDRON, 0, 0, 0},
    {PRISM, 1. / 3, 1. / 3, 0}, {PYRAMID, 0, 0, 1. / 3}};
  for(const auto &c : centres) {
    SCOPED_TRACE(c.Type);
    int index = mesh.indexOf(c.Type);
    Pieces p;
    Pos_BuildPostElements(Geo_GetGeoElement(index), p.list, index, 0, 0, nullptr, 0);
    ASSERT_EQ(p.count(), 1);
    EXPECT_EQ(p.at(0)->Depth, 0);
    EXPECT_DOUBLE_EQ(p.at(0)->u[0], c.u);
    EXPECT_DOUBLE_EQ(p.at(0)->v[0], c.v);
    EXPECT_DOUBLE_EQ(p.at(0)->w[0], c.w);
  }
}

// Evaluation points on a quadrangle need not be its nodes, nor as many.
TEST(PostElement, EvaluationPointsAreInterpolated)
{
  CellsMesh mesh;
  int index = mesh.indexOf(QUADRANGLE);
  GrowList *points = List_Create(15, 3, sizeof(double));
  double uvw[] = {0, 0, 0, 0.5, -0.5, 0, -1, 1, 0, 0.25, 0.75, 0, 1, 1, 0, -0.5, 0.125, 0};
  for(double d : uvw) List_Add(points, &d);
  Pieces p;
  Pos_BuildPostElements(Geo_GetGeoElement(index), p.list, index, 1, 0, points, 0);
  ASSERT_EQ(p.count(), 1);
  ASSERT_EQ(p.at(0)->NbrNodes, 6);
  for(int i = 0; i < 6; i++) {
    double x[3];
    affine(uvw[3 * i], uvw[3 * i + 1], uvw[3 * i + 2], x);
    EXPECT_NEAR(p.at(0)->x[i], x[0], 1e-13);
    EXPECT_NEAR(p.at(0)->y[i], x[1], 1e-13);
    EXPECT_NEAR(p.at(0)->z[i], x[2], 1e-13);
  }
  List_Delete(points);
}

// Every facet lists its nodes so that the outward boundary is closed and consistently oriented:
// each directed edge appears once and its reverse once.
TEST(PostElement, SkinIsClosedAndOriented)
{
  CellsMesh mesh;
  for(int type : {TETRAHEDRON, HEXAHEDRON, PRISM, PYRAMID})
    for(int simplex : {0, 1}) {
      SCOPED_TRACE(std::to_string(type) + (simplex ? " simplex" : ""));
      int index = mesh.indexOf(type);
      Pieces p;
      Pos_BuildPostElements(Geo_GetGeoElement(index), p.list, index, 1, 1, nullptr, simplex);
      std::map<std::pair<int, int>, int> edges;
      for(int k = 0; k < p.count(); k++) {
        PostElement *e = p.at(k);
        for(int i = 0; i < e->NbrNodes; i++)
          edges[{e->NumNodes[i], e->NumNodes[(i + 1) % e->NbrNodes]}]++;
      }
      for(const auto &e : edges) {
        EXPECT_EQ(e.second, 1) << e.first.first << "-" << e.first.second;
        EXPECT_EQ(edges.count({e.first.second, e.first.first}), 1u)
            << e.first.first << "-" << e.first.second;
      }
    }
}

// --- orderings ------------------------------------------------------------------------------

static PostElement *linePiece(double x0, double y0, double x1, double y1)
{
  PostElement *e = Pos_CreatePostElement(0, LINE, 2, 1);
  for(int i = 0; i < 2; i++) e->NumNodes[i] = -1, e->u[i] = e->v[i] = e->w[i] = 0, e->z[i] = 0;
  e->x[0] = x0, e->y[0] = y0, e->x[1] = x1, e->y[1] = y1;
  return e;
}

TEST(PostElement, SortByPositionIgnoresNodeOrder)
{
  CellsMesh mesh;
  int index = mesh.indexOf(TRIANGLE);
  Pieces a, b;
  Pos_BuildPostElements(Geo_GetGeoElement(index), a.list, index, 1, 0, nullptr, 0);
  Pos_BuildPostElements(Geo_GetGeoElement(index), b.list, index, 1, 0, nullptr, 0);
  PostElement *B = b.at(0);
  std::swap(B->x[0], B->x[2]), std::swap(B->y[0], B->y[2]), std::swap(B->z[0], B->z[2]);
  PostElement *pa = a.at(0), *pb = b.at(0);
  EXPECT_EQ(Pos_SortPostElement(&pa, &pb), 0);
  pb->x[1] += 1e-3;
  EXPECT_LT(Pos_SortPostElement(&pa, &pb), 0);
  EXPECT_GT(Pos_SortPostElement(&pb, &pa), 0);
}

struct ChainCase {
  const char *Name;
  std::vector<std::vector<double>> Lines;  // x0 y0 x1 y1
  std::vector<std::vector<double>> Expect; // x0 of the piece, orientation, in chain order
};
static const ChainCase ChainCases[] = {
  // B-C, A-B, D-C with A=(0,0) B=(1,0) C=(2,0) D=(3,0)
  {"3.one-chain", {{1, 0, 2, 0}, {0, 0, 1, 0}, {3, 0, 2, 0}}, {{0, 1}, {1, 1}, {3, -1}}},
  // two chains with a gap: the second one follows the first
  {"3.two-chains", {{0, 0, 1, 0}, {5, 0, 6, 0}, {1, 0, 2, 0}, {7, 0, 6, 0}},
   {{0, 1}, {1, 1}, {5, 1}, {7, -1}}},
};

TEST(PostElement, ChainSort)
{
  GeoData geo;
  Geo_InitGeoData(&geo, 0, nullptr);
  geo.CharacteristicLength = 1.;
  Geo_SetCurrentGeoData(&geo);
  for(const ChainCase &c : ChainCases) {
    SCOPED_TRACE(c.Name);
    Pieces p;
    for(const auto &l : c.Lines) {
      PostElement *e = linePiece(l[0], l[1], l[2], l[3]);
      List_Add(p.list, &e);
    }
    Pos_SortConnectivity(p.list);
    ASSERT_EQ(p.count(), (int)c.Expect.size());
    for(int i = 0; i < p.count(); i++) {
      EXPECT_EQ(p.at(i)->x[0], c.Expect[i][0]) << i;
      EXPECT_EQ(p.at(i)->u[0], c.Expect[i][1]) << i;
      if(i) {
        EXPECT_GT(p.at(i)->v[0], p.at(i - 1)->v[0]);
      }
    }
  }
  // the single chain of the first case has positions -1, 0, 1
  Pieces p;
  for(const auto &l : ChainCases[0].Lines) {
    PostElement *e = linePiece(l[0], l[1], l[2], l[3]);
    List_Add(p.list, &e);
  }
  Pos_SortConnectivity(p.list);
  EXPECT_EQ(p.at(0)->v[0], -1);
  EXPECT_EQ(p.at(1)->v[0], 0);
  EXPECT_EQ(p.at(2)->v[0], 1);
  Pieces empty;
  Pos_SortConnectivity(empty.list);
  EXPECT_EQ(empty.count(), 0);
  Geo_SetCurrentGeoData(nullptr);
  Geo_FreeGeoData(&geo);
}

// --- errors ---------------------------------------------------------------------------------

TEST(PostElement, Errors)
{
  CellsMesh mesh;
  Pieces p;
  int quad = mesh.indexOf(QUADRANGLE), point = mesh.indexOf(POINT);
  EXPECT_EQ(errorText([&] { Pos_BuildPostElements(Geo_GetGeoElement(quad), p.list, quad, 2, 0, nullptr, 0); }),
            "Recursive division not implemented for Quadrangles, Hexahedra, Prisms and Pyramids");
  EXPECT_EQ(errorText([&] { Pos_BuildPostElements(Geo_GetGeoElement(point), p.list, point, 2, 0, nullptr, 0); }),
            "Impossible to divide a Point recursively");
  EXPECT_EQ(p.count(), 0);
  int tri = mesh.indexOf(TRIANGLE);
  Pos_BuildPostElements(Geo_GetGeoElement(tri), p.list, tri, 1, 0, nullptr, 0);
  EXPECT_EQ(errorText([&] { Pos_SortConnectivity(p.list); }),
            "Connectivity sorting impossible for 3-noded elements");
}

// tests/post/PrintOnSection_test.cpp
// Plane sections printed by whole runs of tests/data/post/section/section.pro on the unit
// cubes of tests/data/geometry (tetrahedra, hexahedra of thirds, prisms) and on the tiny
// meshes next to the problem. The pieces of each view are read back here and measured from
// their node coordinates; the mesher program reads the views too.
// 1.* sections against geometry: the total area of the triangles, every node on the plane and
//     in the cube, node values of x + 2y + 3z exact, both from the coordinates interpolated at
//     the located reference point and from the P1 projection solved on the mesh; Depth 2 gives
//     four triangles (two lines) per piece and the same area, Depth 0 the centroid of each
//     piece; the mesher reads the view with the field's exact min and max on the plane;
// 2.* planes through nodes: the diagonal plane of the hexahedra of thirds gives one rectangle
//     of two equal triangles per crossed element and a line piece where it only touches an
//     edge; a plane along the shared edge of two triangles gives one two-node line per
//     triangle; the plane of a flat mesh gives its triangles whole;
// 3.* bad input: three points on one line (a warning, no record, status 0); a hexahedron whose
//     nodes alternate sides of the plane has twelve distinct cut points (an error).
#include "GmshCheck.h"
#include "SolverRun.h"

#include <cmath>
#include <string>
#include <vector>

static const std::string Data = KESTRUM_TEST_DATA;

// A working directory with the problem, its tiny meshes and the cubes.
static std::string sectionDir()
{
  std::string dir = fixtureDir(Data + "/post/section");
  std::string cmd = "cp '" + Data + "/geometry/box-tet.msh' '" + Data + "/geometry/box-hex.msh' '" +
                    Data + "/geometry/box-prism.msh' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) abort();
  return dir + "/";
}

static SolverRun section(const std::string &dir, const char *mesh, const char *resolution, const char *plane)
{
  RunSetup s;
  s.args = {"section", "-msh", mesh, "-solve", resolution, "-pos", plane};
  return runSolver(dir, s);
}

// One record of a parsed scalar view: its nodes and the first value at each.
struct Piece {
  int NbrNodes;
  double x[3], y[3], z[3], v[3];
};

static std::vector<Piece> piecesOf(const std::string &text)
{
  std::vector<Piece> pieces;
  for(const std::string &l : linesOf(text)) {
    int n = l.compare(0, 3, "SP(") == 0 ? 1 : l.compare(0, 3, "SL(") == 0 ? 2 : l.compare(0, 3, "ST(") == 0 ? 3 : 0;
    if(!n) continue;
    std::string t = l.substr(3);
    for(char &c : t)
      if(c == ',' || c == '(' || c == ')' || c == '{' || c == '}' || c == ';') c = ' ';
    std::istringstream s(t);
    std::vector<double> d;
    for(double a; s >> a;) d.push_back(a);
    EXPECT_GE(d.size(), (size_t)(4 * n)) << l;
    if(d.size() < (size_t)(4 * n)) continue;
    Piece p;
    p.NbrNodes = n;
    for(int i = 0; i < n; i++) {
      p.x[i] = d[3 * i], p.y[i] = d[3 * i + 1], p.z[i] = d[3 * i + 2];
      p.v[i] = d[3 * n + i];  // harmonic 0 of node i
    }
    pieces.push_back(p);
  }
  return pieces;
}

static double triangleArea(const Piece &p)
{
  double a[3] = {p.x[1] - p.x[0], p.y[1] - p.y[0], p.z[1] - p.z[0]};
  double b[3] = {p.x[2] - p.x[0], p.y[2] - p.y[0], p.z[2] - p.z[0]};
  double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return 0.5 * sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

static double lineLength(const Piece &p)
{
  return sqrt(pow(p.x[1] - p.x[0], 2) + pow(p.y[1] - p.y[0], 2) + pow(p.z[1] - p.z[0], 2));
}

struct Census {
  int Points = 0, Lines = 0, Triangles = 0;
  double Area = 0., Length = 0.;
};

static Census census(const std::vector<Piece> &pieces)
{
  Census c;
  for(const Piece &p : pieces) {
    if(p.NbrNodes == 1) c.Points++;
    if(p.NbrNodes == 2) c.Lines++, c.Length += lineLength(p);
    if(p.NbrNodes == 3) c.Triangles++, c.Area += triangleArea(p);
  }
  return c;
}

// The plane a x + b y + c z + d = 0 with a unit normal.
struct Plane {
  double a, b, c, d;
};

// Every node lies on the plane and in the unit cube, and carries x + 2y + 3z to Tolerance.
static void expectExactNodes(const std::vector<Piece> &pieces, const Plane &P, double Tolerance)
{
  int bad = 0;
  for(const Piece &p : pieces)
    for(int i = 0; i < p.NbrNodes && bad < 5; i++) {
      double x = p.x[i], y = p.y[i], z = p.z[i];
      double off = fabs(P.a * x + P.b * y + P.c * z + P.d);
      bool inCube = x > -1e-12 && x < 1 + 1e-12 && y > -1e-12 && y < 1 + 1e-12 && z > -1e-12 && z < 1 + 1e-12;
      double error = fabs(p.v[i] - (x + 2 * y + 3 * z));
      if(off > 1e-12 || !inCube || error > Tolerance) {
        bad++;
        ADD_FAILURE() << "node (" << x << ", " << y << ", " << z << "): off the plane by " << off
                      << ", value " << p.v[i] << " error " << error;
      }
    }
}

// 1.* and 2.*: one mesh, one plane (a post-operation of section.pro).
struct SectionCase {
  const char *Name, *Mesh, *PostOperation;
  Plane P;
  double Area;          // of the section
  double Min, Max;      // of x + 2y + 3z on it
  int Triangles, Lines; // pieces of the whole print (-1: not counted)
};

static const double R2 = sqrt(2.), R3 = sqrt(3.);
static const SectionCase Cases[] = {
  // name                  mesh             plane       a         b         c        d               area            min      max       tri  lines
  { "1.tet-z",             "box-tet.msh",   "Z03",      { 0,      0,        1,       -0.3 },         1.,             0.9,     3.9,      -1,  0  },
  { "1.hex-z",             "box-hex.msh",   "Z03",      { 0,      0,        1,       -0.3 },         1.,             0.9,     3.9,      18,  0  },
  { "1.prism-z",           "box-prism.msh", "Z03",      { 0,      0,        1,       -0.3 },         1.,             0.9,     3.9,      -1,  0  },
  { "1.tet-oblique",       "box-tet.msh",   "Oblique",  { 1 / R3, 1 / R3,   1 / R3,  -1.2 / R3 },    0.66 * R3,      1.4,     3.4,      -1,  -1 },
  { "1.hex-oblique",       "box-hex.msh",   "Oblique",  { 1 / R3, 1 / R3,   1 / R3,  -1.2 / R3 },    0.66 * R3,      1.4,     3.4,      -1,  -1 },
  { "1.prism-oblique",     "box-prism.msh", "Oblique",  { 1 / R3, 1 / R3,   1 / R3,  -1.2 / R3 },    0.66 * R3,      1.4,     3.4,      -1,  -1 },
  { "1.tet-boundary-face", "box-tet.msh",   "Face",     { 1,      0,        0,       0 },            1.,             0.,      5.,       -1,  -1 },
  { "1.hex-boundary-face", "box-hex.msh",   "Face",     { 1,      0,        0,       0 },            1.,             0.,      5.,       18,  0  },
  { "2.hex-diagonal",      "box-hex.msh",   "Diagonal", { 1 / R2, 1 / R2,   0,       -2. / 3 / R2 }, 2. / 3 * R2,    2. / 3,  13. / 3,  12,  12 },
};

TEST(PrintOnSection, ExactSections)
{
  std::string dir = sectionDir();
  for(const SectionCase &c : Cases) {
    SCOPED_TRACE(c.Name);
    SolverRun r = section(dir, c.Mesh, "R", c.PostOperation);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("> 'f.pos'"), std::string::npos) << r.out;

    std::vector<Piece> whole = piecesOf(readFile(dir + "f.pos"));
    Census w = census(whole);
    ASSERT_GT(w.Triangles, 0);
    EXPECT_EQ(w.Points, 0);
    EXPECT_NEAR(w.Area, c.Area, 1e-12);
    if(c.Triangles >= 0) {
      EXPECT_EQ(w.Triangles, c.Triangles);
    }
    if(c.Lines >= 0) {
      EXPECT_EQ(w.Lines, c.Lines);
    }
    expectExactNodes(whole, c.P, 1e-12);

    // Subdivided once: four triangles of a triangle, two lines of a line, the same surface.
    std::vector<Piece> split = piecesOf(readFile(dir + "f2.pos"));
    Census s = census(split);
    EXPECT_EQ(s.Triangles, 4 * w.Triangles);
    EXPECT_EQ(s.Lines, 2 * w.Lines);
    EXPECT_NEAR(s.Area, c.Area, 1e-12);
    EXPECT_NEAR(s.Length, w.Length, 1e-12);
    expectExactNodes(split, c.P, 1e-12);

    // Depth 0: the centroid of each piece, in the order of the pieces.
    std::vector<Piece> points = piecesOf(readFile(dir + "f0.pos"));
    ASSERT_EQ(points.size(), whole.size());
    for(size_t k = 0; k < whole.size(); k++) {
      const Piece &p = whole[k];
      double x = 0., y = 0., z = 0.;
      for(int i = 0; i < p.NbrNodes; i++) x += p.x[i] / p.NbrNodes, y += p.y[i] / p.NbrNodes, z += p.z[i] / p.NbrNodes;
      ASSERT_EQ(points[k].NbrNodes, 1);
      EXPECT_NEAR(points[k].x[0], x, 1e-12);
      EXPECT_NEAR(points[k].y[0], y, 1e-12);
      EXPECT_NEAR(points[k].z[0], z, 1e-12);
    }
    expectExactNodes(points, c.P, 1e-12);

    // The solved field, on the volumes: the Dofs of the cut element at the located point.
    std::vector<Piece> solved = piecesOf(readFile(dir + "u.pos"));
    EXPECT_NEAR(census(solved).Area, c.Area, 1e-12);
    expectExactNodes(solved, c.P, 1e-10);

    if(Gmsh_Available()) {
      GmshReport g = Gmsh_Check(dir + "f.pos");
      ASSERT_EQ(g.Status, 0) << g.Output;
      ASSERT_EQ(g.Views, 1) << g.Output;
      EXPECT_EQ(g.View[0].Steps, 1);
      EXPECT_NEAR(g.View[0].Min, c.Min, 1e-12);
      EXPECT_NEAR(g.View[0].Max, c.Max, 1e-12);
    }
  }
}

// The diagonal plane of the hexahedra of thirds crosses two hexahedra per layer through two
// opposite vertical edges, and touches four per layer along one vertical edge only. A node on
// the plane ends several cut edges (ten cut points for the four corners of a crossed
// hexahedron, five for the two ends of a touched edge); merged, each crossed hexahedron gives
// the rectangle sqrt(2)/3 by 1/3 as two equal triangles, and each touched one a vertical line
// of length 1/3, with no degenerate piece.
TEST(PrintOnSection, PlaneThroughHexahedronNodes)
{
  std::string dir = sectionDir();
  SolverRun r = section(dir, "box-hex.msh", "R", "Diagonal");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Piece> pieces = piecesOf(readFile(dir + "f.pos"));
  for(const Piece &p : pieces) {
    if(p.NbrNodes == 3) {
      EXPECT_NEAR(triangleArea(p), R2 / 18, 1e-14);
    }
    if(p.NbrNodes == 2) {
      EXPECT_NEAR(lineLength(p), 1. / 3, 1e-14);
      EXPECT_NEAR(p.x[0], p.x[1], 1e-15);  // vertical
      EXPECT_NEAR(p.y[0], p.y[1], 1e-15);
    }
  }
  Census c = census(pieces);
  EXPECT_EQ(c.Triangles, 12);
  EXPECT_EQ(c.Lines, 12);
}

// 2.* the tiny meshes: two triangles of the unit square sharing the edge (0,0)-(1,1).
TEST(PrintOnSection, PlanesAlongEdgesAndElements)
{
  std::string dir = sectionDir();
  SolverRun r = section(dir, "two-triangles.msh", "R", "Edge");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Piece> pieces = piecesOf(readFile(dir + "f.pos"));
  ASSERT_EQ(pieces.size(), 2u) << readFile(dir + "f.pos");
  for(const Piece &p : pieces) {
    ASSERT_EQ(p.NbrNodes, 2);
    // the diagonal, in either direction
    double lo = std::min(p.x[0], p.x[1]), hi = std::max(p.x[0], p.x[1]);
    EXPECT_EQ(lo, 0.);
    EXPECT_EQ(hi, 1.);
    for(int i = 0; i < 2; i++) {
      EXPECT_EQ(p.x[i], p.y[i]);
      EXPECT_EQ(p.z[i], 0.);
      EXPECT_NEAR(p.v[i], 3 * p.x[i], 1e-12);
    }
  }
  if(Gmsh_Available()) {
    GmshReport g = Gmsh_Check(dir + "f.pos");
    ASSERT_EQ(g.Views, 1) << g.Output;
    EXPECT_NEAR(g.View[0].Min, 0., 1e-12);
    EXPECT_NEAR(g.View[0].Max, 3., 1e-12);
  }

  // The plane of the mesh itself: each triangle whole, every edge lying in the plane.
  r = section(dir, "two-triangles.msh", "R", "Flat");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  pieces = piecesOf(readFile(dir + "f.pos"));
  Census c = census(pieces);
  EXPECT_EQ(c.Triangles, 2);
  EXPECT_EQ(c.Lines + c.Points, 0);
  EXPECT_NEAR(c.Area, 1., 1e-15);
  expectExactNodes(pieces, Plane{0, 0, 1, 0}, 1e-12);
}

TEST(PrintOnSection, BadInput)
{
  std::string dir = sectionDir();
  SolverRun r = section(dir, "box-tet.msh", "R", "Collinear");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE((r.out + r.err).find("Bad plane (null normal)"), std::string::npos) << r.out << r.err;
  EXPECT_TRUE(piecesOf(readFile(dir + "f.pos")).empty()) << readFile(dir + "f.pos");

  // Nodes alternately at z = 1 and z = -1, the top face shifted: all twelve edges cross z = 0
  // at twelve distinct points. No Jacobian maps this element, so nothing is solved on it.
  r = section(dir, "twisted-hex.msh", "None", "Twisted");
  expectFailure(r, "Too many cut points in element 1");
}

// tests/geometry/Jacobian_test.cpp: element geometry and Jacobians.
// 1.* random affine images of every type: |DetJac| times the weights gives the measure of the
//     mapped element (cut into simplices here), Jac InvJac = I, and the Form1 image of the
//     reference gradient is the real gradient (central differences of N(u(x)));
// 2.* the Jacobians of the shell and one-axis transformations equal the central-difference
//     Jacobian of the composed map, and their determinants its determinant;
// 3.* the choice table, the documented cases and the refusals with their texts;
// 4.* coordinates loaded once per element from a mesh, and the longest edge.
#include "ElementTestSupport.h"
#include "MeshTestSupport.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/ChangeOfCoordinates.h"
#include "geometry/IntegrationRuleTables.h"
#include "geometry/Jacobian.h"
#include "language/ProblemRows.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Jacobian type codes.
enum { J_VOL = 3, J_SUR = 2, J_LIN = 1, J_VOLAXI = 11, J_VOLSPHSHELL = 31, J_VOLRECTSHELL = 61 };

// Expansion along the first row. The sign is kept, since the shell test compares it with a signed
// determinant; TetVolume drops it itself.
double Det3(const double a[3][3])
{
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Inverse by cofactors. b is written while a is still being read, so the two must be different
// arrays, and a must have a nonzero determinant because nothing here tests d.
void Inverse3(const double a[3][3], double b[3][3])
{
  const double d = Det3(a);
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) {
      // Row and column are swapped here (i1, i2 come from j), which gives the transposed cofactor.
      // Taking the indices cyclically modulo 3 puts the checkerboard sign into the order of the
      // factors: for b[0][1] they are rows 2, 0 and columns 1, 2, giving (a21 a02 - a22 a01) / d.
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      b[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / d;
    }
}

double TetVolume(const double *p0, const double *p1, const double *p2, const double *p3)
{
  const double m[3][3] = { { p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2] },
                           { p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2] },
                           { p3[0] - p0[0], p3[1] - p0[1], p3[2] - p0[2] } };
  // A tetrahedron is one sixth of the box spanned by its three edges from p0. The absolute value
  // makes the vertex order irrelevant, so Measure can list its pieces in any orientation.
  return std::fabs(Det3(m)) / 6.;
}

// Half the length of the cross product of two edges, which also holds for a triangle tilted in
// space, as the Sur cases on surfaces need.
double TriangleArea(const double *p0, const double *p1, const double *p2)
{
  const double a[3] = { p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2] };
  const double b[3] = { p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2] };
  const double c[3] = { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                        a[0] * b[1] - a[1] * b[0] };
  return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// The measure of the mapped element from its vertices (node rows of P), cut into simplices.
double Measure(int Type, const double P[][3])
{
  // Second-order types share the branch of their first-order type: only the corner rows are used,
  // which is exact because an affine image keeps edges straight and faces flat.
  switch(Type) {
  case LINE: case LINE_2: {
    const double d[3] = { P[1][0] - P[0][0], P[1][1] - P[0][1], P[1][2] - P[0][2] };
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  }
  case TRIANGLE: case TRIANGLE_2: return TriangleArea(P[0], P[1], P[2]);
  // Cut along the diagonal 0-2. The areas may be added because the affine image of the reference
  // square is a convex parallelogram.
  case QUADRANGLE: case QUADRANGLE_2: case QUADRANGLE_2_8N:
    return TriangleArea(P[0], P[1], P[2]) + TriangleArea(P[0], P[2], P[3]);
  case TETRAHEDRON: return TetVolume(P[0], P[1], P[2], P[3]);
  // Three tetrahedra over the bottom face 0 1 2 and the top face 3 4 5. For the right prism with
  // unit legs and unit height each has volume 1/6, together 1/2.
  case PRISM:
    return TetVolume(P[0], P[1], P[2], P[3]) + TetVolume(P[1], P[2], P[3], P[4]) +
           TetVolume(P[2], P[3], P[4], P[5]);
  case PYRAMID: return TetVolume(P[0], P[1], P[2], P[4]) + TetVolume(P[0], P[2], P[3], P[4]);
  case HEXAHEDRON: {
    // Six tetrahedra around the common diagonal 0-6; the other six vertices 1, 2, 3, 7, 4, 5 form
    // a ring, and each tetrahedron takes two neighbours of it.
    static const int Tets[6][4] = { { 0, 1, 2, 6 }, { 0, 2, 3, 6 }, { 0, 3, 7, 6 },
                                    { 0, 7, 4, 6 }, { 0, 4, 5, 6 }, { 0, 5, 1, 6 } };
    double v = 0.;
    for(const auto &t : Tets) v += TetVolume(P[t[0]], P[t[1]], P[t[2]], P[t[3]]);
    return v;
  }
  }
  return 0.;
}

// A rule of degree >= 2 of every type.
void RuleOf(int Type, IntegrationRule &Rule, int &NbrPoints)
{
  // The rule and its number of points must be changed together, since the caller passes the number
  // back to the rule at each call. A type not listed ends in the pyramid rule.
  switch(Type) {
  case LINE: case LINE_2: Rule = Gauss_Line; NbrPoints = 3; return;
  case TRIANGLE: case TRIANGLE_2: Rule = Gauss_Triangle; NbrPoints = 6; return;
  case QUADRANGLE: case QUADRANGLE_2: case QUADRANGLE_2_8N: Rule = Gauss_Quadrangle; NbrPoints = 7; return;
  case TETRAHEDRON: Rule = Gauss_Tetrahedron; NbrPoints = 15; return;
  case HEXAHEDRON: Rule = Gauss_Hexahedron; NbrPoints = 34; return;
  case PRISM: Rule = Gauss_Prism; NbrPoints = 21; return;
  default: Rule = Gauss_Pyramid; NbrPoints = 8; return;
  }
}

// Places the nodes of t at x = A u + b (u the reference nodes); A is 3 x 3.
void PlaceAffine(TestElement &t, const double A[3][3], const double *b)
{
  int nbr;
  // The nodes come from the same reference table as the element type, so every node of a
  // second-order element, mid-edge ones included, lands on the affine image and the element map is
  // exactly affine.
  const double(*ref)[3] = Geo_GetNodes_uvw(t.E.Type, &nbr);
  for(int k = 0; k < nbr; k++) {
    // The element keeps x, y and z in separate arrays; the three pointers let one loop over the
    // rows of A fill them.
    double *c[3] = { &t.E.x[k], &t.E.y[k], &t.E.z[k] };
    for(int i = 0; i < 3; i++)
      *c[i] = A[i][0] * ref[k][0] + A[i][1] * ref[k][1] + A[i][2] * ref[k][2] + b[i];
  }
}

// Jacobian, determinant and inverse at (u, v, w) with a Jacobian type; returns the dimension.
int Evaluate(TestElement &t, int JacobianType, double u, double v, double w)
{
  // The order matters: the Jacobian function is handed only the element, so the shape functions at
  // the point must be stored there first, and the inverse needs the determinant and Jac just
  // computed.
  int dim = -1;
  JacobianFunction f = Get_JacobianFunction(JacobianType, t.E.Type, &dim);
  EXPECT_NE(f, nullptr);
  // EXPECT_NE records a failure but does not stop, so this return keeps a null function from being
  // called.
  if(!f) return -1;
  Get_ShapeFunctionsAtPoint(&t.E, u, v, w);
  t.E.DetJac = f(&t.E, t.E.Jac);
  // dim comes from the choice table and can exceed the dimension of the element: a line with Sur
  // gives 2, so its inverse is taken as that of a plane Jacobian.
  Get_InverseMatrix(dim, t.E.Type, t.E.DetJac, t.E.Jac, t.E.InvJac);
  return dim;
}

void ExpectIdentityProduct(const double a[3][3], const double b[3][3])
{
  // All nine entries are checked whatever the dimension, so the rows and columns beyond it must
  // also form an invertible completion. Passing the same matrix twice checks that its square is
  // the identity.
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) {
      double s = 0.;
      for(int k = 0; k < 3; k++) s += a[i][k] * b[k][j];
      EXPECT_NEAR(s, i == j ? 1. : 0., 1e-12) << i << j;
    }
}

// Which Jacobians to try per reference dimension, and how many columns of A the map uses.
struct AffineCase { int Dimension, JacobianType, Columns, Planar; };
// Rows are picked by reference dimension: a line type runs through three Jacobians, a surface type
// through two, a volume type through one. Planar confines the image to the coordinates that the
// chosen Jacobian works in.
const AffineCase AffineCases[] = {
  // Dimension  Jacobian  Columns  Planar (x only for 1, x-y for 2, 0 space)
  { 1,          J_VOL,    1,       1 },
  { 1,          J_SUR,    1,       2 },
  { 1,          J_LIN,    1,       0 },
  { 2,          J_VOL,    2,       2 },
  { 2,          J_SUR,    2,       0 },
  { 3,          J_VOL,    3,       0 },
};

}  // namespace

TEST(Jacobian, AffineImagesKeepMeasureAndInverse)
{
  // The constant seed repeats the same sequence of maps on each run with the same library, so a
  // failing trial can be reproduced.
  std::mt19937 g(3);
  std::uniform_real_distribution<double> d(-1., 1.);
  for(int type : NodalTypes) {
    if(type == POINT) continue;
    for(const AffineCase &c : AffineCases) {
      if(c.Dimension != Test_TypeDimension(type)) continue;
      SCOPED_TRACE(std::string("1.") + Geo_ElementTypeName(type) + " Jacobian " +
                   std::to_string(c.JacobianType));
      for(int trial = 0; trial < 4; trial++) {
        double A[3][3] = { { 0 } }, b[3] = { d(g), d(g), d(g) };
        // Adding 2 on the diagonal puts those entries in [1, 3) against [-1, 1) elsewhere, which
        // makes a nearly singular map unlikely. Columns beyond c.Columns stay zero.
        for(int i = 0; i < 3; i++)
          for(int j = 0; j < c.Columns; j++) A[i][j] = d(g) + (i == j ? 2. : 0.);
        // Planar is also the index of the first coordinate to clear: 1 keeps x only, 2 keeps x and
        // y. The shift b is cleared too, so the element lies on the axis or plane itself.
        if(c.Planar) {
          for(int i = c.Planar; i < 3; i++) A[i][0] = A[i][1] = A[i][2] = b[i] = 0.;
        }
        TestElement t(type);
        PlaceAffine(t, A, b);
        double P[MAX_NODES][3];
        // Measure wants one row per node, so the three coordinate arrays are regrouped here.
        for(int k = 0; k < t.NbrNodes(); k++) P[k][0] = t.E.x[k], P[k][1] = t.E.y[k], P[k][2] = t.E.z[k];
        IntegrationRule rule;
        int n;
        RuleOf(type, rule, n);
        double measure = 0.;
        for(int k = 0; k < n; k++) {
          double u, v, w, weight;
          rule(n, k, u, v, w, weight);
          Evaluate(t, c.JacobianType, u, v, w);
          // The random map may reverse orientation, hence the absolute value. Each point is
          // evaluated anew, so the sum also shows a determinant that is wrong at only some points.
          measure += std::fabs(t.E.DetJac) * weight;
          ExpectIdentityProduct(t.E.Jac, t.E.InvJac);
        }
        // The bound is absolute for small elements and relative for large ones: 1e-12 near measure
        // 0, about 1.1e-11 at measure 10.
        EXPECT_NEAR(measure, Measure(type, P), 1e-12 * (1. + Measure(type, P)));
      }
    }
  }
}

// Compares two independent routes: the reference gradient carried over by Form1, and differences
// of the shape function taken at points moved in real space through the inverse of A.
TEST(Jacobian, Form1OfReferenceGradientIsTheRealGradient)
{
  std::mt19937 g(5);
  std::uniform_real_distribution<double> d(-1., 1.);
  const double h = 1e-6;
  for(int type : { TRIANGLE, QUADRANGLE, QUADRANGLE_2, TETRAHEDRON, HEXAHEDRON, PRISM, PYRAMID }) {
    SCOPED_TRACE(std::string("1.") + Geo_ElementTypeName(type));
    const int dim = Test_TypeDimension(type);
    double A[3][3] = { { 0 } }, b[3] = { 0.3, -0.1, 0.2 };
    for(int i = 0; i < 3; i++)
      for(int j = 0; j < 3; j++) A[i][j] = (i < dim && j < dim) ? d(g) + (i == j ? 2. : 0.) : 0.;
    // In the plane the third row and column of A are zero. Setting A[2][2] to 1 makes A invertible
    // for Inverse3 without moving the element, whose third shift is cleared as well.
    if(dim == 2) A[2][2] = 1., b[2] = 0.;
    TestElement t(type);
    PlaceAffine(t, A, b);
    double Ainv[3][3];
    Inverse3(A, Ainv);
    double u0[3];
    Test_RandomInside(g, type, u0[0], u0[1], u0[2]);
    // Must come before the loop: ChangeOfCoord_Form1 receives just the element and a vector, so
    // the map at u0 has to be stored in t.E already.
    Evaluate(t, J_VOL, u0[0], u0[1], u0[2]);
    for(int i = 1; i <= t.NbrNodes(); i++) {
      double grad[3], real[3];
      BF_GradNode(&t.E, i, u0[0], u0[1], u0[2], grad);
      ChangeOfCoord_Form1(&t.E, grad, real);
      for(int j = 0; j < dim; j++) {
        // u(x) = A^-1 (x - b); moving x by +-h e_j moves u by +-h A^-1 e_j
        double up[3], um[3], sp, sm;
        for(int k = 0; k < 3; k++) up[k] = u0[k] + h * Ainv[k][j], um[k] = u0[k] - h * Ainv[k][j];
        BF_Node(&t.E, i, up[0], up[1], up[2], &sp);
        BF_Node(&t.E, i, um[0], um[1], um[2], &sm);
        // With h = 1e-6 the truncation error is of order h^2 = 1e-12 and rounding of order 1e-16 /
        // h = 1e-10, so 1e-7 leaves ample room. For surface types only the two plane components
        // are compared.
        EXPECT_NEAR(real[j], (sp - sm) / (2. * h), 1e-7) << "node " << i << " x" << j;
      }
    }
  }
}

namespace {

// The transformations to infinity, as maps of real space (for the differences).
struct ShellCase {
  const char *Name;
  JacobianFunction Function;
  int Type;              // TRIANGLE (plane), TETRAHEDRON (space) or LINE (plane)
  int Kind;              // 0 one-axis, SHELL_SPHERICAL, SHELL_RECTANGULAR
  int Axi;               // 1: Jac[2][2] is the radius (of the mapped point for shells)
  std::vector<double> Para;
  double Q[3];           // a point of the shell around which the element lies
};

// Para holds Rint, Rext, then for rectangular shells the axis (1, 2 or 3), then the three centre
// coordinates, and optionally the power and the inverse of infinity. One-axis rows need the two
// radii only. Each Q lies between the radii measured from the centre: in the first row the
// distance is sqrt(1.0^2 + 1.1^2) = 1.49, between 1 and 2.
const ShellCase ShellCases[] = {
  { "VolSphShell2D",      JacobianVolSphShell2D,      TRIANGLE,    SHELL_SPHERICAL,   0, { 1, 2, 0.1, -0.2, 0 },             { 1.1, 0.9, 0 } },
  { "VolSphShell2D p2",   JacobianVolSphShell2D,      TRIANGLE,    SHELL_SPHERICAL,   0, { 1, 2, 0.1, -0.2, 0, 2 },          { -0.8, 1.0, 0 } },
  { "VolSphShell2D inf",  JacobianVolSphShell2D,      TRIANGLE,    SHELL_SPHERICAL,   0, { 1, 2, 0.1, -0.2, 0, 1, 0.3 },     { 1.1, 0.9, 0 } },
  { "VolRectShell2D x",   JacobianVolRectShell2D,     TRIANGLE,    SHELL_RECTANGULAR, 0, { 1, 2, 1, 0.1, -0.2, 0 },          { 1.6, 0.5, 0 } },
  { "VolRectShell2D y",   JacobianVolRectShell2D,     TRIANGLE,    SHELL_RECTANGULAR, 0, { 1, 2, 2, 0.1, -0.2, 0, 0.5 },     { 0.7, -1.7, 0 } },
  { "VolSphShell3D",      JacobianVolSphShell3D,      TETRAHEDRON, SHELL_SPHERICAL,   0, { 1, 2, 0.1, -0.2, 0.3 },           { 0.9, 0.6, 1.2 } },
  { "VolRectShell3D z",   JacobianVolRectShell3D,     TETRAHEDRON, SHELL_RECTANGULAR, 0, { 1, 2, 3, 0.1, -0.2, 0.3, 1.5 },   { 0.5, 0.8, -1.2 } },
  { "VolRectShell3D x",   JacobianVolRectShell3D,     TETRAHEDRON, SHELL_RECTANGULAR, 0, { 1, 2, 1, 0.1, -0.2, 0.3, 1, 0.2 }, { 1.5, 0.8, -0.4 } },
  { "VolAxiSphShell2D",   JacobianVolAxiSphShell2D,   TRIANGLE,    SHELL_SPHERICAL,   1, { 1, 2, 0, 0.1, 0 },                { 1.2, 0.8, 0 } },
  { "VolAxiRectShell2D",  JacobianVolAxiRectShell2D,  TRIANGLE,    SHELL_RECTANGULAR, 1, { 1, 2, 2, 0, 0.1, 0 },             { 0.8, 1.6, 0 } },
  { "VolPlpdX2D",         JacobianVolPlpdX2D,         TRIANGLE,    0,                 0, { 1, 2 },                           { 1.5, 0.3, 0 } },
  { "VolAxiPlpdX2D",      JacobianVolAxiPlpdX2D,      TRIANGLE,    0,                 1, { 1, 2 },                           { 1.5, 0.3, 0 } },
  { "SurSphShell2D",      JacobianSurSphShell2D,      LINE,        SHELL_SPHERICAL,   0, { 1, 2, 0.1, -0.2, 0 },             { 1.1, 0.9, 0 } },
  { "SurRectShell2D",     JacobianSurRectShell2D,     LINE,        SHELL_RECTANGULAR, 0, { 1, 2, 1, 0.1, -0.2, 0 },          { 1.6, 0.5, 0 } },
};

// x' of the map at x.
void ShellMap(const ShellCase &c, const double *x, double *y)
{
  const std::vector<double> &p = c.Para;
  if(c.Kind == 0) {  // x' = k / (Rext - x), so that dx'/dx = k / (Rext - x)^2
    // The map leaves x = Rint in place and goes to infinity at Rext. With radii 1 and 2, x = 1.5
    // goes to 1 * 1 / 0.5 = 2.
    y[0] = (p[1] - p[0]) * p[0] / (p[1] - x[0]);
    y[1] = x[1];
    y[2] = x[2];
    return;
  }
  const bool sph = c.Kind == SHELL_SPHERICAL;
  // The axis entry of rectangular shells moves the centre, and with it the optional entries below,
  // one place further.
  const int o = sph ? 2 : 3;
  const double C[3] = { p[o], p[o + 1], p[o + 2] };
  const size_t ip = sph ? 5 : 6;
  // Optional entries are read only when the vector is long enough; otherwise the power is 1 and
  // infinity is truly infinite.
  const double power = p.size() > ip ? p[ip] : 1.;
  const double inf = p.size() > ip + 1 ? p[ip + 1] : 0.;
  const double Rint = p[0];
  double Rext = p[1];
  // Moves the singular radius outwards so that, with power 1, the given Rext goes to the finite
  // distance Rext / inf. For 1, 2 and 0.3 the new radius is 3.7 / 1.7 = 2.176, and the point at 2
  // goes to 1.176 / 0.176 = 6.67 = 2 / 0.3.
  if(inf != 0.) Rext = (Rext * Rext - Rint * Rint * inf) / (Rext - inf * Rint);
  const double d[3] = { x[0] - C[0], x[1] - C[1], x[2] - C[2] };
  // The distance that drives the map: the radius from the centre for spheres, or the distance
  // along the chosen axis for boxes, where the axis number counts from 1.
  const double F = sph ? std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
                       : std::fabs(d[(int)p[2] - 1]);
  // G is 1 at F = Rint, so the shell joins the untransformed interior without a jump, and grows
  // without bound towards Rext. With radii 1 and 2, power 1 and F = 1.5, G is 1 / 0.75 = 1.33,
  // which carries the distance 1.5 to 2.
  const double G = std::pow((Rext - Rint) * Rint / ((Rext - F) * F), power);
  for(int i = 0; i < 3; i++) y[i] = C[i] + G * d[i];
}

// x(u) of the element through its shape functions.
void ElementPoint(TestElement &t, const double *u, double *x)
{
  x[0] = x[1] = x[2] = 0.;
  for(int k = 0; k < t.NbrNodes(); k++) {
    double s;
    // BF_Node counts nodes from 1, the coordinate arrays from 0.
    BF_Node(&t.E, k + 1, u[0], u[1], u[2], &s);
    x[0] += s * t.E.x[k];
    x[1] += s * t.E.y[k];
    x[2] += s * t.E.z[k];
  }
}

}  // namespace

TEST(Jacobian, TransformationsMatchTheirMapsDifferences)
{
  const double h = 1e-6;
  for(const ShellCase &c : ShellCases) {
    SCOPED_TRACE(std::string("2.") + c.Name);
    TestElement t(c.Type);
    // Offsets of at most about 0.1 keep the whole element inside the shell. A line uses the first
    // two rows, a triangle three and the tetrahedron all four.
    static const double Offsets[4][3] = { { 0, 0, 0 }, { 0.1, 0.02, 0 }, { -0.03, 0.09, 0 },
                                          { 0.02, 0.03, 0.1 } };
    const bool space = c.Type == TETRAHEDRON;
    for(int k = 0; k < t.NbrNodes(); k++) {
      t.E.x[k] = c.Q[0] + Offsets[k][0];
      t.E.y[k] = c.Q[1] + Offsets[k][1];
      t.E.z[k] = space ? c.Q[2] + Offsets[k][2] : 0.;
    }
    JacobianCase jc = JacobianCase();
    jc.NbrParameters = (int)c.Para.size();
    // The row of the table is const, so the case points into a local copy. Both para and jc must
    // live as long as t.E is evaluated.
    std::vector<double> para = c.Para;
    jc.Para = para.data();
    t.E.JacobianCase = &jc;
    // A point inside the reference element, with the unused coordinates zero; for the tetrahedron
    // the sum 0.8 stays below 1.
    const double u0[3] = { 0.3, c.Type == LINE ? 0. : 0.3, space ? 0.2 : 0. };
    Get_ShapeFunctionsAtPoint(&t.E, u0[0], u0[1], u0[2]);
    const int errors = Msg.errorCount;
    const double det = c.Function(&t.E, t.E.Jac);
    // A refused point would leave nothing meaningful to compare, so the test stops here instead of
    // reporting a series of wrong entries.
    ASSERT_EQ(Msg.errorCount, errors);
    const int dim = Test_TypeDimension(c.Type);
    double J[3][3] = { { 0 } };
    // Row i holds the derivatives with respect to reference coordinate i, the same layout as Jac.
    // Differencing the composed map tests the shape function part and the shell part together.
    for(int i = 0; i < dim; i++) {
      double up[3] = { u0[0], u0[1], u0[2] }, um[3] = { u0[0], u0[1], u0[2] }, xp[3], xm[3], yp[3], ym[3];
      up[i] += h;
      um[i] -= h;
      ElementPoint(t, up, xp);
      ElementPoint(t, um, xm);
      ShellMap(c, xp, yp);
      ShellMap(c, xm, ym);
      for(int j = 0; j < 3; j++) J[i][j] = (yp[j] - ym[j]) / (2. * h);
    }
    const int cols = space ? 3 : 2;
    for(int i = 0; i < dim; i++)
      for(int j = 0; j < cols; j++)
        EXPECT_NEAR(t.E.Jac[i][j], J[i][j], 1e-6) << "Jac[" << i << "][" << j << "]";
    if(c.Type == LINE) {  // the length factor of the carried line, and an invertible Jac
      EXPECT_NEAR(det, std::sqrt(J[0][0] * J[0][0] + J[0][1] * J[0][1]), 1e-6);
      // The line lies in the plane, so its Jac is inverted with dimension 2; the row that
      // completes it has no difference to compare with and is checked through the inverse only.
      Get_InverseMatrix(2, LINE, det, t.E.Jac, t.E.InvJac);
      ExpectIdentityProduct(t.E.Jac, t.E.InvJac);
      continue;
    }
    double x0[3], y0[3];
    ElementPoint(t, u0, x0);
    ShellMap(c, x0, y0);
    if(space)
      EXPECT_NEAR(det, Det3(J), 1e-6);
    else {
      // The sign is kept, so a determinant with the wrong orientation fails.
      const double d2 = J[0][0] * J[1][1] - J[0][1] * J[1][0];
      // axisymmetric: the radius of the mapped point for shells, of the point for one axis
      const double r = c.Axi ? (c.Kind ? y0[0] : x0[0]) : 1.;
      // For the plane cases r is 1, so this also checks that the third diagonal entry is left at
      // 1.
      EXPECT_NEAR(t.E.Jac[2][2], r, 1e-12);
      EXPECT_NEAR(det, d2 * r, 1e-6);
    }
  }
}

// In these rows Vol (3) returns the dimension of the element, Sur (2) one more and Lin (1) two
// more: a triangle gives 2 with Vol but 3 with Sur, and a point gives 2 with Lin.
TEST(Jacobian, ChoiceTableAndItsRefusals)
{
  struct Choice { int Jacobian, Type; JacobianFunction Function; int Dimension; };
  static const Choice Cases[] = {
    { 3, POINT, JacobianVol0D, 0 },           { 3, LINE_2, JacobianVol1D, 1 },
    { 3, QUADRANGLE_2_8N, JacobianVol2D, 2 }, { 3, PYRAMID, JacobianVol3D, 3 },
    { 2, POINT, JacobianVol0D, 1 },           { 2, LINE, JacobianSur2D, 2 },
    { 2, TRIANGLE, JacobianSur3D, 3 },        { 1, POINT, JacobianVol0D, 2 },
    { 1, LINE, JacobianLin3D, 3 },            { 10, LINE, JacobianSurAxi2D, 2 },
    { 11, TRIANGLE, JacobianVolAxi2D, 2 },    { 21, QUADRANGLE, JacobianVolAxiSqu2D, 2 },
    { 31, TETRAHEDRON, JacobianVolSphShell3D, 3 }, { 61, TRIANGLE, JacobianVolRectShell2D, 2 },
    { 90, TRIANGLE, JacobianVolPlpdX2D, 2 },  { 100, QUADRANGLE, JacobianVolAxiPlpdX2D, 2 },
    { 41, TRIANGLE, JacobianVolAxiSphShell2D, 2 }, { 71, TRIANGLE, JacobianVolAxiRectShell2D, 2 },
    { 51, TRIANGLE, JacobianVolAxiSquSphShell2D, 2 },
    { 81, TRIANGLE, JacobianVolAxiSquRectShell2D, 2 },
    { 30, LINE, JacobianSurSphShell2D, 2 },   { 60, LINE, JacobianSurRectShell2D, 2 },
  };
  for(const Choice &c : Cases) {
    int dim = -1;
    EXPECT_EQ(Get_JacobianFunction(c.Jacobian, c.Type, &dim), c.Function)
      << "3." << c.Jacobian << " on " << c.Type;
    EXPECT_EQ(dim, c.Dimension) << "3." << c.Jacobian << " on " << c.Type;
  }
  struct Refused { int Jacobian, Type; const char *Text; };
  static const Refused Bad[] = {
    { 3,  3,                     "Unknown Jacobian Vol for Element Type (?)" },  // 3: no type
    { 11, TETRAHEDRON,           "Unknown Jacobian VolAxi for Element Type (Tetrahedron)" },
    { 2,  HEXAHEDRON,            "Unknown Jacobian Sur for element Type (Hexahedron)" },
    { 30, TRIANGLE,              "Unknown Jacobian SurSphShell for element Type (Triangle)" },
    { 1,  TRIANGLE,              "Unknown Jacobian Lin for Element Type (Triangle)" },
    { 90, PRISM,                 "Unknown Jacobian VolPlpdX for Element Type (Prism)" },
    { 60, TRIANGLE,              "Unknown Jacobian" },
    { 99, TRIANGLE,              "Unknown Jacobian" },
  };
  for(const Refused &c : Bad) {
    // -7 is a value no dimension can take, so finding it again afterwards shows that a refusal
    // leaves the caller's variable untouched.
    int dim = -7;
    JacobianFunction f = JacobianVol0D;
    const std::string text = Test_ErrorText([&] { f = Get_JacobianFunction(c.Jacobian, c.Type, &dim); });
    // Only part of the text has to match, so the rows that say just "Unknown Jacobian" do not tell
    // which branch refused.
    EXPECT_NE(text.find(c.Text), std::string::npos) << "3." << c.Text << ": " << text;
    EXPECT_EQ(dim, -7);
  }
}

TEST(Jacobian, DocumentedCases)
{
  {  // a unit square has determinant 1/4 everywhere
    TestElement t(QUADRANGLE);
    const double X[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    for(int k = 0; k < 4; k++) t.E.x[k] = X[k][0], t.E.y[k] = X[k][1], t.E.z[k] = 0.;
    // The values -1 and 1 put the point on an edge of the reference square. The determinant is the
    // ratio of areas, 1 over 2 * 2.
    for(double u : { -1., 0.3, 1. }) {
      Evaluate(t, J_VOL, u, -0.6 * u, 0.);
      EXPECT_NEAR(t.E.DetJac, 0.25, 1e-15);
    }
  }
  {  // VolAxi at the first node of a triangle on the axis takes the mean x as radius
    TestElement t(TRIANGLE);
    const double X[3][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 } };
    for(int k = 0; k < 3; k++) t.E.x[k] = X[k][0], t.E.y[k] = X[k][1], t.E.z[k] = 0.;
    // The radius interpolated at this node is 0, which would make the Jacobian singular; the mean
    // is (0 + 1 + 0) / 3. The plane determinant of this triangle is 1, so DetJac equals the
    // radius.
    Evaluate(t, J_VOLAXI, 0., 0., 0.);
    EXPECT_NEAR(t.E.Jac[2][2], 1. / 3., 1e-15);
    EXPECT_NEAR(t.E.DetJac, 1. / 3., 1e-15);
    // Form1P on the axisymmetric Jacobian: (0, 0, 1) becomes (0, 0, 1/r)
    Evaluate(t, J_VOLAXI, 0.5, 0.25, 0.);
    double in[3] = { 0., 0., 1. }, out[3];
    // At (0.5, 0.25) the interpolated x is u = 0.5, so the ordinary radius applies again and 1/r
    // is 2.
    ChangeOfCoord_Form1P(&t.E, in, out);
    EXPECT_NEAR(out[2], 2., 1e-14);
    EXPECT_EQ(out[0], 0.);
  }
  {  // Sur on a line from (0,0) to (2,0): determinant 1, row 1 = (0, 1, 0)
    TestElement t(LINE);
    t.E.x[0] = 0., t.E.x[1] = 2., t.E.y[0] = t.E.y[1] = t.E.z[0] = t.E.z[1] = 0.;
    EXPECT_EQ(Evaluate(t, J_SUR, 0.2, 0., 0.), 2);
    // The determinant is half the length, because the reference line has length 2. The second row
    // is the unit normal that makes the Jacobian of a line in the plane invertible.
    EXPECT_NEAR(t.E.DetJac, 1., 1e-15);
    EXPECT_EQ(t.E.Jac[1][0], 0.);
    EXPECT_EQ(t.E.Jac[1][1], 1.);
    EXPECT_EQ(t.E.Jac[1][2], 0.);
  }
  {  // Lin on a point: the identity, dimension 2
    TestElement t(POINT);
    t.E.x[0] = 3.;
    EXPECT_EQ(Evaluate(t, J_LIN, 0., 0., 0.), 2);
    EXPECT_EQ(t.E.DetJac, 1.);
    ExpectIdentityProduct(t.E.Jac, t.E.Jac);
  }
}

namespace {

// A triangle around (X, Y) with a spherical or rectangular shell case of parameters Para.
struct ShellElement {
  TestElement t{ TRIANGLE };
  JacobianCase jc = JacobianCase();
  std::vector<double> para;
  // jc.Para points into para and t.E points to jc, both members of this object. A copy would still
  // refer to the members of the object it was made from, so use it in place.
  ShellElement(double X, double Y, std::vector<double> Para) : para(Para)
  {
    for(int k = 0; k < 3; k++) t.E.x[k] = X, t.E.y[k] = Y, t.E.z[k] = 0.;
    // Moving two of the three coinciding nodes by 1e-3 gives a small right triangle with nonzero
    // area, while node 1 stays exactly on (X, Y).
    t.E.x[1] += 1e-3;
    t.E.y[2] += 1e-3;
    jc.NbrParameters = (int)para.size();
    jc.Para = para.data();
    t.E.JacobianCase = &jc;
    Get_ShapeFunctionsAtPoint(&t.E, 0., 0., 0.);  // the point is node 1, (X, Y)
  }
};

}  // namespace

TEST(Jacobian, ShellLimitsAndRefusals)
{
  double T[3][3], f;
  {  // exactly on Rext: identity and factor 1
    ShellElement s(2., 0., { 1, 2 });
    EXPECT_EQ(Cal_ShellTransformation(&s.t.E, SHELL_SPHERICAL, SHELL_DIMENSION_3, T, &f), 0);
    EXPECT_EQ(f, 1.);
    ExpectIdentityProduct(T, T);
  }
  {  // beyond Rext inside the tolerance: taken on Rext, also with a fractional power
    // The distance 2.015 is accepted while 2.04 is refused below, so the tolerance for these radii
    // lies between them. Without taking the point on Rext, (2 - 2.015) * 2.015 is negative, and
    // its power 0.5 would be NaN.
    ShellElement s(2.015, 0., { 1, 2, 0, 0, 0, 0.5 });
    const int errors = Msg.errorCount;
    EXPECT_EQ(Cal_ShellTransformation(&s.t.E, SHELL_SPHERICAL, SHELL_DIMENSION_3, T, &f), 0);
    EXPECT_EQ(Msg.errorCount, errors);
    EXPECT_EQ(f, 1.);
    EXPECT_EQ(T[0][0], 1.);
    const double det = JacobianVolSphShell2D(&s.t.E, s.t.E.Jac);
    EXPECT_TRUE(std::isfinite(det));
  }
  struct Refused { double X; std::vector<double> Para; int Kind; const char *Text; };
  // The two rows with too many parameters carry one value more than their message names: eight
  // against seven for spheres, nine against eight for boxes.
  const Refused Cases[] = {
    { 2.04, { 1, 2 },             SHELL_SPHERICAL,   "Bad parameters for transformation Jacobian: 2.04 not in [1,2]" },
    { 0.5,  { 1, 2 },             SHELL_SPHERICAL,   "Bad parameters for transformation Jacobian: 0.5 not in [1,2]" },
    { 1.5,  { 1 },                SHELL_SPHERICAL,   "Missing interior and/or exterior radius for transformation Jacobian" },
    { 1.5,  { 1, 2 },             SHELL_RECTANGULAR, "Bad axis specification: 1 for X, 2 for Y and 3 for Z" },
    { 1.5,  { 1, 2, 4 },          SHELL_RECTANGULAR, "Bad axis specification: 1 for X, 2 for Y and 3 for Z" },
    { 1.5,  { 1, 2, 0, 0, 0, 1, 0, 0 }, SHELL_SPHERICAL,
      "Too many parameters for spherical transformation Jacobian. Valid parameters: Radius1 Radius2 CenterX CenterY CenterZ Power 1/Infinity" },
    { 1.5,  { 1, 2, 1, 0, 0, 0, 1, 0, 0 }, SHELL_RECTANGULAR,
      "Too many parameters for rectangular transformation Jacobian. Vvalid parameters: Radius1 Radius2 Axis CenterX CenterY CenterZ Power 1/Infinity" },
    { 1.5,  { 1, 2 },             7,                 "Unknown type of transformation Jacobian" },
  };
  for(const Refused &c : Cases) {
    SCOPED_TRACE(std::string("3.") + c.Text);
    ShellElement s(c.X, 0., c.Para);
    int rc = 0;
    const std::string text = Test_ErrorText([&] {
      rc = Cal_ShellTransformation(&s.t.E, c.Kind, SHELL_DIMENSION_3, T, &f);
    });
    EXPECT_NE(text.find(c.Text), std::string::npos) << text;
    // The first call served to collect the text. This one checks the result code and that the
    // factor is 1 after a refusal.
    rc = Cal_ShellTransformation(&s.t.E, c.Kind, SHELL_DIMENSION_3, T, &f);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(f, 1.);
  }
  {  // one axis: outside [Rint, Rext] is refused
    ShellElement s(2.5, 0., { 1, 2 });
    const std::string text = Test_ErrorText([&] { Cal_UnidirectionalTransformation(&s.t.E, T, &f); });
    EXPECT_NE(text.find("Bad parameters for unidirectional transformation Jacobian: Rint=1, Rext=2, R=2.5"),
              std::string::npos) << text;
  }
}

TEST(Jacobian, DegenerateElementsAreErrorsNotInfinities)
{
  double Jac[3][3] = { { 0, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }, Inv[3][3];
  // A marker to show that a refused inversion does not write to its output.
  Inv[0][0] = 7.;
  struct Bad { int Dimension; double Det; const char *Text; };
  // The first three rows have a legal dimension and a zero determinant, the last two a nonzero
  // determinant and an illegal dimension, so each row has one reason to be refused.
  static const Bad Cases[] = {
    { 1, 0., "Null determinant in 'Get_InverseMatrix'" },
    { 2, 0., "Null determinant in 'Get_InverseMatrix'" },
    { 3, 0., "Null determinant in 'Get_InverseMatrix'" },
    { 4, 1., "Wrong dimension in 'Get_InverseMatrix'" },
    { -1, 1., "Wrong dimension in 'Get_InverseMatrix'" },
  };
  for(const Bad &c : Cases) {
    const std::string text = Test_ErrorText([&] { Get_InverseMatrix(c.Dimension, 0, c.Det, Jac, Inv); });
    EXPECT_NE(text.find(c.Text), std::string::npos) << c.Dimension << ": " << text;
    EXPECT_EQ(Inv[0][0], 7.);
  }
  // every node on the axis: no radius
  for(int jacobian : { 11, 21 }) {
    // With x = 0 at every node the mean used as a fallback radius is 0 as well, so both
    // axisymmetric Jacobians must report an error and return 0.
    TestElement t(TRIANGLE);
    const double Y[3] = { 0., 1., 2. };
    for(int k = 0; k < 3; k++) t.E.x[k] = 0., t.E.y[k] = Y[k], t.E.z[k] = 0.;
    int dim;
    JacobianFunction f = Get_JacobianFunction(jacobian, TRIANGLE, &dim);
    Get_ShapeFunctionsAtPoint(&t.E, 0.2, 0.2, 0.);
    double det = 1.;
    const std::string text = Test_ErrorText([&] { det = f(&t.E, t.E.Jac); });
    EXPECT_NE(text.find("Null radius in 'JacobianVolAxi"), std::string::npos) << text;
    det = f(&t.E, t.E.Jac);
    EXPECT_EQ(det, 0.);
  }
}

TEST(Jacobian, CoordinatesFromTheMeshOncePerElement)
{
  // Two triangles that share the edge between nodes 2 and 3. The second lists its nodes as 2, 4,
  // 3, so its x[0] and z[1] differ from the values loaded for the first.
  const std::string mesh =
    "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n4\n1 0 0 0\n2 2 0 0\n3 0 1 0\n4 2 1 1\n"
    "$EndNodes\n$Elements\n2\n1 2 2 1 1 1 2 3\n2 2 2 1 1 2 4 3\n$EndElements\n";
  GeoData geo;
  ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("tri.msh", mesh)), 0);
  // Geo_GetGeoElement takes only an index, so the mesh must be made current before elements are
  // fetched.
  Geo_SetCurrentGeoData(&geo);
  Element e = Element();
  Init_Element(&e);
  e.GeoElement = Geo_GetGeoElement(0);
  e.Num = e.GeoElement->Num;
  e.Type = e.GeoElement->Type;
  Get_FillElementCoordinates(&e);
  EXPECT_EQ(e.NumLastElementForNodesCoordinates, 1);
  EXPECT_EQ(e.x[1], 2.);
  EXPECT_EQ(e.y[2], 1.);
  // The longest edge of the first triangle runs from (2, 0) to (0, 1), with length sqrt(4 + 1).
  EXPECT_NEAR(Get_MaxEdgeLength(&e), std::sqrt(5.), 1e-15);
  // The value 9 is not in the mesh, so it survives the next call only if the coordinates are not
  // read again.
  e.x[1] = 9.;  // same element: not loaded again
  Get_FillElementCoordinates(&e);
  EXPECT_EQ(e.x[1], 9.);
  e.GeoElement = Geo_GetGeoElement(1);
  // The new number differs from the one remembered at the last load, which makes the next call
  // read the nodes again.
  e.Num = e.GeoElement->Num;
  Get_FillElementCoordinates(&e);
  EXPECT_EQ(e.x[0], 2.);
  EXPECT_EQ(e.z[1], 1.);
  // Resetting the remembered number to -1 matches no element of this mesh, so old coordinates
  // cannot be taken for current ones.
  Init_Element(&e);
  EXPECT_EQ(e.NumLastElementForNodesCoordinates, -1);
  EXPECT_EQ(e.ElementTrace, nullptr);
  Geo_FreeGeoData(&geo);
  TestElement p(POINT);
  EXPECT_EQ(Get_MaxEdgeLength(&p.E), 0.);
}

TEST(Jacobian, AxisymmetricMapsMatchTheirDifferences)
{
  // VolAxi interpolates the radius, VolAxiSqu its square: x(u) = sqrt(sum N x^2)
  const double h = 1e-6;
  for(int squared : { 0, 1 }) {
    SCOPED_TRACE(squared ? "2.VolAxiSqu" : "2.VolAxi");
    TestElement t(QUADRANGLE);
    // All x are positive, which keeps the radius away from zero, and the shape is no
    // parallelogram, so the Jacobian varies from point to point.
    const double X[4][2] = { { 0.5, 0.1 }, { 1.7, -0.2 }, { 1.5, 1.1 }, { 0.6, 0.9 } };
    for(int k = 0; k < 4; k++) t.E.x[k] = X[k][0], t.E.y[k] = X[k][1], t.E.z[k] = 0.;
    // The two maps differ even at the same point: at the centre, where each node weighs 1/4, the
    // plain radius is 4.3 / 4 = 1.075, and the one from squares is sqrt(5.75 / 4) = 1.199.
    auto map = [&](const double *u, double *x) {
      double r = 0., y = 0.;
      for(int k = 0; k < 4; k++) {
        double s;
        BF_Node(&t.E, k + 1, u[0], u[1], 0., &s);
        r += s * (squared ? t.E.x[k] * t.E.x[k] : t.E.x[k]);
        y += s * t.E.y[k];
      }
      x[0] = squared ? std::sqrt(r) : r;
      x[1] = y;
    };
    const double u0[3] = { 0.2, -0.4, 0. };
    Evaluate(t, squared ? 21 : J_VOLAXI, u0[0], u0[1], u0[2]);
    double J[2][2], x0[2];
    map(u0, x0);
    for(int i = 0; i < 2; i++) {
      double up[3] = { u0[0], u0[1], 0. }, um[3] = { u0[0], u0[1], 0. }, xp[2], xm[2];
      up[i] += h;
      um[i] -= h;
      map(up, xp);
      map(um, xm);
      for(int j = 0; j < 2; j++) {
        J[i][j] = (xp[j] - xm[j]) / (2. * h);
        EXPECT_NEAR(t.E.Jac[i][j], J[i][j], 1e-8) << i << j;
      }
    }
    // x0[0] is the radius given by the map itself, so in the squared case Jac[2][2] must be the
    // root of the interpolated square, not the interpolated x.
    EXPECT_NEAR(t.E.Jac[2][2], x0[0], 1e-14);
    EXPECT_NEAR(t.E.DetJac, (J[0][0] * J[1][1] - J[0][1] * J[1][0]) * x0[0], 1e-8);
    ExpectIdentityProduct(t.E.Jac, t.E.InvJac);
  }
}

// geometry/JacobianShell.cpp: the transformations to infinity (spherical and rectangular
// shells, the one-axis transformation) and the Jacobian functions built on them.
// Reads:   the current Element (coordinates, shape functions at the point) and the parameters
//          of its JacobianCase.
// Writes:  the Jac given.  Globals: none.
// Errors:  Msg_Error "Missing interior and/or exterior radius for transformation Jacobian",
//          "Too many parameters for ... transformation Jacobian. ...", "Bad axis
//          specification: 1 for X, 2 for Y and 3 for Z", "Bad parameters for transformation
//          Jacobian: %g not in [%g,%g]", "Bad parameters for unidirectional transformation
//          Jacobian: Rint=%g, Rext=%g, R=%g"; the transformation is then the identity.
#include "Jacobian.h"
#include "GeoData.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <cmath>

namespace {

void identity(double T[3][3])
{
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) T[i][j] = (i == j) ? 1. : 0.;
}

// The current point P = sum n[k] (x, y, z)[k].
void currentPoint(const Element *e, double *P)
{
  P[0] = P[1] = P[2] = 0.;
  for(int k = 0; k < e->GeoElement->NbrNodes; k++) {
    P[0] += e->n[k] * e->x[k];
    P[1] += e->n[k] * e->y[k];
    P[2] += e->n[k] * e->z[k];
  }
}

int failShell(double T[3][3], double *Factor)
{
  identity(T);
  *Factor = 1.;
  return -1;
}

// ((Rext - Rint) Rint / ((Rext - F) F)) to the power p, exact for the usual powers.
double shellFactor(double Rint, double Rext, double F, double p)
{
  const double g = (Rext - Rint) * Rint / ((Rext - F) * F);
  if(p == 1.) return g;
  if(p == 2.) return g * g;
  if(p == 0.5) return std::sqrt(g);
  return std::pow(g, p);
}

}  // namespace

int Cal_ShellTransformation(Element *Element, int Kind, int Dimension, double T[3][3],
                            double *Factor)
{
  const JacobianCase *jc = Element->JacobianCase;
  const int nbr = jc ? jc->NbrParameters : 0;
  const double *para = jc ? jc->Para : nullptr;
  if(nbr < 2) {
    Msg_Error("Missing interior and/or exterior radius for transformation Jacobian");
    return failShell(T, Factor);
  }
  const double Rint = para[0];
  double Rext = para[1];
  double C[3] = { 0., 0., 0. }, p = 1., inf = 0.;
  int axis = 0;
  if(Kind == SHELL_SPHERICAL) {
    if(nbr > 7) {
      Msg_Error("Too many parameters for spherical transformation Jacobian. Valid parameters: "
                "Radius1 Radius2 CenterX CenterY CenterZ Power 1/Infinity");
      return failShell(T, Factor);
    }
    if(nbr >= 5) C[0] = para[2], C[1] = para[3], C[2] = para[4];
    if(nbr >= 6) p = para[5];
    if(nbr == 7) inf = para[6];
  }
  else if(Kind == SHELL_RECTANGULAR) {
    if(nbr > 8) {
      Msg_Error("Too many parameters for rectangular transformation Jacobian. Vvalid "
                "parameters: Radius1 Radius2 Axis CenterX CenterY CenterZ Power 1/Infinity");
      return failShell(T, Factor);
    }
    if(nbr >= 3) axis = (int)para[2];
    if(nbr >= 6) C[0] = para[3], C[1] = para[4], C[2] = para[5];
    if(nbr >= 7) p = para[6];
    if(nbr == 8) inf = para[7];
  }
  else {
    Msg_Error("Unknown type of transformation Jacobian");
    return failShell(T, Factor);
  }
  if(inf != 0.) Rext = (Rext * Rext - Rint * Rint * inf) / (Rext - inf * Rint);

  double P[3], m[3], s[3] = { 0., 0., 0. }, F;
  currentPoint(Element, P);
  const double d[3] = { P[0] - C[0], P[1] - C[1], P[2] - C[2] };
  if(Kind == SHELL_SPHERICAL) {
    F = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  }
  else {
    if(axis < 1 || axis > 3) {
      Msg_Error("Bad axis specification: 1 for X, 2 for Y and 3 for Z");
      return failShell(T, Factor);
    }
    F = std::fabs(d[axis - 1]);
    s[axis - 1] = (d[axis - 1] >= 0.) ? 1. : -1.;
  }
  // F = 0 only passes the range test with Rint = 0, where the map has no value
  if(F > std::fabs(Rext) + 0.01 * std::fabs(Rext) ||
     F < std::fabs(Rint) - 0.01 * std::fabs(Rint) || F == 0.) {
    Msg_Error("Bad parameters for transformation Jacobian: %g not in [%g,%g]", F, Rint, Rext);
    return failShell(T, Factor);
  }
  if(Kind == SHELL_SPHERICAL)
    for(int i = 0; i < 3; i++) s[i] = d[i] / F;
  for(int i = 0; i < 3; i++) m[i] = d[i] / F;
  // Inside the tolerance beyond Rext the point is taken on Rext: further out G would turn
  // negative (and a fractional power of it has no value).
  if(F >= Rext) {
    identity(T);
    *Factor = 1.;
    return 0;
  }
  const double G = shellFactor(Rint, Rext, F, p);
  const double H = (Rext - 2. * F) * p / (Rext - F);
  // T[i][j] = d x'_j / d x_i of x' = C + G(F) (x - C): rows follow the Jacobian's convention
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) T[i][j] = G * ((i == j ? 1. : 0.) - H * s[i] * m[j]);
  if(Dimension == SHELL_DIMENSION_2) {
    *Factor = G * G * (1. - H);
    T[2][2] = 1.;
  }
  else
    *Factor = G * G * G * (1. - H);
  return 0;
}

int Cal_UnidirectionalTransformation(Element *Element, double T[3][3], double *Factor)
{
  const JacobianCase *jc = Element->JacobianCase;
  identity(T);
  *Factor = 1.;
  if(!jc || jc->NbrParameters < 2) {
    Msg_Error("Missing interior and/or exterior radius for transformation Jacobian");
    return -1;
  }
  const double Rint = jc->Para[0], Rext = jc->Para[1];
  double P[3];
  currentPoint(Element, P);
  const double R = P[0];
  if(R > Rext + 1e-12 * Rext || R < Rint - 1e-12 * Rint || R == 0.) {
    Msg_Error("Bad parameters for unidirectional transformation Jacobian: Rint=%g, Rext=%g, "
              "R=%g", Rint, Rext, R);
    return -1;
  }
  if(R >= Rext) return 0;  // on Rext, or within the tolerance beyond it
  T[0][0] = (1. - (Rext - 2. * R) / (Rext - R)) * (Rext - Rint) * Rint / (R * (Rext - R));
  *Factor = T[0][0];
  return 0;
}

namespace {

// Jac = J_e T on the 2 x 2 block; the z row and column cleared, Jac[2][2] = zz.
void product2D(double Je[3][3], double T[3][3], double zz, double Jac[3][3])
{
  double r[2][2];
  for(int i = 0; i < 2; i++)
    for(int j = 0; j < 2; j++) r[i][j] = Je[i][0] * T[0][j] + Je[i][1] * T[1][j];
  for(int i = 0; i < 2; i++)
    for(int j = 0; j < 2; j++) Jac[i][j] = r[i][j];
  Jac[0][2] = Jac[1][2] = Jac[2][0] = Jac[2][1] = 0.;
  Jac[2][2] = zz;
}

void product3D(double Je[3][3], double T[3][3], double Jac[3][3])
{
  double r[3][3];
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) r[i][j] = Je[i][0] * T[0][j] + Je[i][1] * T[1][j] + Je[i][2] * T[2][j];
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) Jac[i][j] = r[i][j];
}

enum { PRODUCT_2D, PRODUCT_3D, PRODUCT_AXI };

// The element's Jacobian by Own, then the shell of Kind and Dimension.
double shellJacobian(Element *e, double Jac[3][3], JacobianFunction Own, int Kind,
                     int Dimension, int Product)
{
  double Je[3][3], T[3][3], f;
  const double de = Own(e, Je);
  if(Cal_ShellTransformation(e, Kind, Dimension, T, &f) < 0) f = 1.;
  if(Product == PRODUCT_3D)
    product3D(Je, T, Jac);
  else
    product2D(Je, T, Product == PRODUCT_AXI ? Je[2][2] * T[2][2] : 1., Jac);
  return de * f;
}

double plpdJacobian(Element *e, double Jac[3][3], JacobianFunction Own, int Axi)
{
  double Je[3][3], T[3][3], f;
  const double de = Own(e, Je);
  if(Cal_UnidirectionalTransformation(e, T, &f) < 0) f = 1.;
  product2D(Je, T, Axi ? Je[2][2] : 1., Jac);
  return de * f;
}

// A line in a plane shell: its tangent t is carried by T; the determinant is the length
// factor |t T| and row 1 the unit normal of the carried tangent, so that the determinant
// measures the transformed line and InvJac stays the inverse of Jac. (The area factor of the
// plane, G^2 (1 - H), measures no line.)
double surShellJacobian(Element *e, double Jac[3][3], int Kind)
{
  double Je[3][3], T[3][3], f;
  JacobianSur2D(e, Je);
  Cal_ShellTransformation(e, Kind, SHELL_DIMENSION_2, T, &f);
  double t[2];
  for(int j = 0; j < 2; j++) t[j] = Je[0][0] * T[0][j] + Je[0][1] * T[1][j];
  const double l = std::sqrt(t[0] * t[0] + t[1] * t[1]);
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) Jac[i][j] = 0.;
  Jac[0][0] = t[0];
  Jac[0][1] = t[1];
  if(l != 0.) {
    Jac[1][0] = -t[1] / l;
    Jac[1][1] = t[0] / l;
  }
  Jac[2][2] = 1.;
  return l;
}

}  // namespace

double JacobianVolSphShell2D(Element *Element, double Jac[3][3])
{
  return shellJacobian(Element, Jac, JacobianVol2D, SHELL_SPHERICAL, SHELL_DIMENSION_2,
                       PRODUCT_2D);
}

double JacobianVolRectShell2D(Element *Element, double Jac[3][3])
{
  return shellJacobian(Element, Jac, JacobianVol2D, SHELL_RECTANGULAR, SHELL_DIMENSION_2,
                       PRODUCT_2D);
}

double JacobianVolSphShell3D(Element *Element, double Jac[3][3])
{
  return shellJacobian(Element, Jac, JacobianVol3D, SHELL_SPHERICAL, SHELL_DIMENSION_3,
                       PRODUCT_3D);
}

double JacobianVolRectShell3D(Element *Element, double Jac[3][3])
{
  return shellJacobian(Element, Jac, JacobianVol3D, SHELL_RECTANGULAR, SHELL_DIMENSION_3,
                       PRODUCT_3D);
}

double JacobianVolAxiSphShell2D(Element *Element, double Jac[3][3])
{
  return shellJacobian(Element, Jac, JacobianVolAxi2D, SHELL_SPHERICAL, SHELL_AXISYMMETRIC,
                       PRODUCT_AXI);
}

double JacobianVolAxiRectShell2D(Element *Element, double Jac[3][3])
{
  return shellJacobian(Element, Jac, JacobianVolAxi2D, SHELL_RECTANGULAR, SHELL_AXISYMMETRIC,
                       PRODUCT_AXI);
}

double JacobianVolAxiSquSphShell2D(Element *Element, double Jac[3][3])
{
  return shellJacobian(Element, Jac, JacobianVolAxiSqu2D, SHELL_SPHERICAL, SHELL_AXISYMMETRIC,
                       PRODUCT_AXI);
}

double JacobianVolAxiSquRectShell2D(Element *Element, double Jac[3][3])
{
  return shellJacobian(Element, Jac, JacobianVolAxiSqu2D, SHELL_RECTANGULAR,
                       SHELL_AXISYMMETRIC, PRODUCT_AXI);
}

double JacobianVolPlpdX2D(Element *Element, double Jac[3][3])
{
  return plpdJacobian(Element, Jac, JacobianVol2D, 0);
}

double JacobianVolAxiPlpdX2D(Element *Element, double Jac[3][3])
{
  return plpdJacobian(Element, Jac, JacobianVolAxi2D, 1);
}

double JacobianSurSphShell2D(Element *Element, double Jac[3][3])
{
  return surShellJacobian(Element, Jac, SHELL_SPHERICAL);
}

double JacobianSurRectShell2D(Element *Element, double Jac[3][3])
{
  return surShellJacobian(Element, Jac, SHELL_RECTANGULAR);
}

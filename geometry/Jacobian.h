// geometry/Jacobian.h: element geometry: node coordinates, shape functions at a point, the
// Jacobian functions chosen from the Jacobian type and the element type, the shell and
// one-axis transformations to infinity, and the inverse of a Jacobian.
// Convention: Jac[i][j] = sum over nodes k of dndu[k][i] times coordinate j of node k (rows
// u, v, w; columns x, y, z); rows the element does not span keep Jac invertible.
#ifndef KESTRUM_JACOBIAN_H
#define KESTRUM_JACOBIAN_H

#include "Element.h"

// A Jacobian function: fills Jac at the current point (shape functions already evaluated)
// and returns the determinant, which the caller stores in DetJac.
typedef double (*JacobianFunction)(Element *Element, double Jac[3][3]);

// Kinds and dimensions of the shell transformation.
enum { SHELL_SPHERICAL = 1, SHELL_RECTANGULAR = 2 };
enum { SHELL_DIMENSION_2 = 2, SHELL_DIMENSION_3 = 3, SHELL_AXISYMMETRIC = 4 };

// Get_FillElementCoordinates: loads x, y, z of the element's nodes unless Num equals the
// coordinate key.  In/Out: *Element (GeoElement set, at most MAX_NODES nodes).
// State: the current mesh.  On failure: the node lookup's error; the key is not set.
void Get_FillElementCoordinates(Element *Element);

// Get_ShapeFunctionsAtPoint: n and dndu of every node of the element at (u, v, w).
// State: none.  On failure: the error of BF_Node / BF_GradNode.
void Get_ShapeFunctionsAtPoint(Element *Element, double u, double v, double w);

// Get_JacobianFunction: the Jacobian function of a Jacobian type code (Kw_JacobianTypes) on an
// element type, and the dimension that Get_InverseMatrix takes.  Out: *Dimension.
// State: none.  On failure: Msg_Error("Unknown Jacobian %s for Element Type (%s)") (with the
//        type's lower-case "element" for Sur and SurSphShell) or "Unknown Jacobian"; returns
//        null, *Dimension not written.
JacobianFunction Get_JacobianFunction(int JacobianType, int ElementType, int *Dimension);

// Plain Jacobians.  In: *Element with coordinates and shape functions at the point.
// Out: Jac; returns the determinant.  State: none.
// On failure (JacobianVolAxi2D, JacobianVolAxiSqu2D): Msg_Error("Null radius in '%s'") when
//        the radius and its fallback are 0; returns 0.
double JacobianVol0D(Element *Element, double Jac[3][3]);
double JacobianVol1D(Element *Element, double Jac[3][3]);
double JacobianVol2D(Element *Element, double Jac[3][3]);
double JacobianVol3D(Element *Element, double Jac[3][3]);
double JacobianSur2D(Element *Element, double Jac[3][3]);
double JacobianSur3D(Element *Element, double Jac[3][3]);
double JacobianLin3D(Element *Element, double Jac[3][3]);
double JacobianVolAxi2D(Element *Element, double Jac[3][3]);
double JacobianVolAxiSqu2D(Element *Element, double Jac[3][3]);
double JacobianSurAxi2D(Element *Element, double Jac[3][3]);

// Transformation Jacobians: the element's own Jacobian times the transformation matrix of the
// parameters of Element->JacobianCase.  On failure: the transformation's error; the element's
// own Jacobian and determinant are returned. The two line shells (Sur...Shell2D) give the
// carried tangent t T in row 0, its unit normal in row 1 and the length factor |t T|.
double JacobianVolSphShell2D(Element *Element, double Jac[3][3]);
double JacobianVolRectShell2D(Element *Element, double Jac[3][3]);
double JacobianVolSphShell3D(Element *Element, double Jac[3][3]);
double JacobianVolRectShell3D(Element *Element, double Jac[3][3]);
double JacobianVolAxiSphShell2D(Element *Element, double Jac[3][3]);
double JacobianVolAxiRectShell2D(Element *Element, double Jac[3][3]);
double JacobianVolAxiSquSphShell2D(Element *Element, double Jac[3][3]);
double JacobianVolAxiSquRectShell2D(Element *Element, double Jac[3][3]);
double JacobianVolPlpdX2D(Element *Element, double Jac[3][3]);
double JacobianVolAxiPlpdX2D(Element *Element, double Jac[3][3]);
double JacobianSurSphShell2D(Element *Element, double Jac[3][3]);
double JacobianSurRectShell2D(Element *Element, double Jac[3][3]);

// Cal_ShellTransformation: matrix T and factor f of the shell transformation to infinity at
// the current point, so that the transformed Jacobian is J_e T (row convention above).
// In: *Element (shape functions and coordinates at the point, JacobianCase parameters
//     Radius1 Radius2 [Axis] Center... Power 1/Infinity), Kind, Dimension.
// Out: T, *Factor.  State: none.  On failure: Msg_Error with the parameter text; returns -1
//      with T the identity and *Factor 1.
int Cal_ShellTransformation(Element *Element, int Kind, int Dimension, double T[3][3],
                            double *Factor);

// Cal_UnidirectionalTransformation: the one-axis transformation along x (parameters Rint,
// Rext).  Out: T (2 x 2 block used), *Factor.  On failure: Msg_Error("Bad parameters for
// unidirectional transformation Jacobian: ..."); returns -1 with T the identity, *Factor 1.
int Cal_UnidirectionalTransformation(Element *Element, double T[3][3], double *Factor);

// Get_InverseMatrix: InvJac of Jac for the dimension of the Jacobian function (0 to 3);
// ElementType is not used.  State: none.  On failure: Msg_Error("Null determinant in
// 'Get_InverseMatrix'") or "Wrong dimension in 'Get_InverseMatrix'"; InvJac is not written.
void Get_InverseMatrix(int Dimension, int ElementType, double Det, double Jac[3][3],
                       double InvJac[3][3]);

// Get_MaxEdgeLength: the longest local edge of the element from x, y, z; 0 for a type
// without edges.  State: none.  On failure: none.
double Get_MaxEdgeLength(Element *Element);

#endif

// post/SearchGridInverse.h: what the search grid shares with the inverse element map: the
// Jacobian the inverse uses per element type, the element dimension and the inside rules.
#ifndef KESTRUM_SEARCHGRIDINVERSE_H
#define KESTRUM_SEARCHGRIDINVERSE_H

#include "geometry/Jacobian.h"

// Pos_InverseJacobian: the Jacobian function the inverse map uses on a type in a mesh of
// dimension MeshDimension (volumes and points Vol; surfaces Sur in 3-D, else Vol; lines Lin
// in 3-D, Sur in 2-D, else Vol) and its dimension for Get_InverseMatrix.
// Out: *Dimension.  Returns null (no message) for a type the inverse does not handle.
JacobianFunction Pos_InverseJacobian(int Type, double MeshDimension, int *Dimension);

// Pos_ElementDimension: 1 for lines, 2 for surfaces, 3 for volumes (second-order types
// included), 0 for a point and -1 for no type.
int Pos_ElementDimension(int Type);

// Pos_InsideReference: the inside rule of Pos_PointInRefElement on a type.
int Pos_InsideReference(int Type, double u, double v, double w);

// Newton's stopping rule: a step whose squared norm is at most this ends the iteration.
constexpr double POS_NEWTON_STEP2 = 1e-6;
// Newton's step limit; ending on the last step is reported.
constexpr int POS_NEWTON_MAX_STEPS = 49;

#endif

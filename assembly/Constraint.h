// assembly/Constraint.h: the values of Assign/Init constraint cases on an entity and the
// from-resolution cases that register a pre-resolution. Scalar-dependent only through the
// conversion to Dof values (Constraint_DofValues), so only scalar sources include it.
#ifndef KESTRUM_CONSTRAINT_H
#define KESTRUM_CONSTRAINT_H

#include "Legacy/LinAlg.h"
#include "common/GrowList.h"
#include "assembly/ConstraintLink.h"

struct ConstraintCase;

// Constraint_AssignValue: the value of the case's expression at the current point (Current x,
// y, z, region and element): Values[0] its real part, Values[1] its imaginary part (0 when
// Current.NbrHar is 1). With Current.NbrHar > 1 and a time function, the value is multiplied by
// the time function's (complex) value at the same point.
// Out: *TimeFunctionIndex, the case's time-function index (-1: none); returned as well.
// On failure: the evaluator's errors; the values are then those of a zero result.
int Constraint_AssignValue(ConstraintCase *Case, double *Values, int *TimeFunctionIndex);

// Constraint_DofValues: the per-Dof values of Dof_DeclareAssigned / Dof_DeclareInitial from
// (re, im) for NbrHar harmonics: one complex value per pair in Kestrum, re and im as two real
// values in Kestrum-real (NbrHar 1: the real part alone). Values has NbrHar / step entries.
void Constraint_DofValues(const double *ReIm, int NbrHar, LinAlg_Scalar *Values);

// Constraint_AssignFromResolution: the index of the case's resolution among the problem's
// resolutions; appended to PreResolutions (ints, may be null: no registration) when not in it
// yet, with the information "  Adding Resolution '%s' for Pre-Resolution (Constraint)".
// Out: *TimeFunctionIndex, the case's time-function index.
// On failure: "Unknown ResolutionName '%s' in Constraint"; returns -1, nothing is added.
int Constraint_AssignFromResolution(ConstraintCase *Case, GrowList *PreResolutions,
                                    int *TimeFunctionIndex);

// Constraint_LinkNodeLists: the node lists of a link case by nodes, ready for
// Constraint_NodeCouples. For each node number of Nodes the current point is set to the node
// and the case's mapping function (FunctionIndex, or FunctionIndex2 with Second; -1: the node
// itself) gives its image; each node of RefNodes keeps its own coordinates and takes the
// coefficient (CoefIndex or CoefIndex2; -1: 1) evaluated there: Coef its real part, Coef2 its
// imaginary part (0 when Current.NbrHar is 1). With a filter expression (FilterIndex or
// FilterIndex2) a node where it is 0 is left out of its list.
// In: Nodes, RefNodes (ints, null: empty).  Out: *Images, *Refs (new lists of LinkNode, owned by
// the caller); *Tol = 1e-8 x the current mesh's characteristic length.
// State: Current x, y, z (restored), NumEntity (the node's number).
// On failure: "Node %d does not exist"; returns -1 and both lists are null.
int Constraint_LinkNodeLists(ConstraintCase *Case, int Second, GrowList *Nodes, GrowList *RefNodes,
                             GrowList **Images, GrowList **Refs, double *Tol);

#endif

// assembly/TracePoint.h: the trace element of an element at the current point, shared by the
// trace term of the expression evaluator and a Galerkin Dof taken on a trace.
#ifndef KESTRUM_TRACEPOINT_H
#define KESTRUM_TRACEPOINT_H

struct Element;
struct JacobianCase;

// Cal_TraceElementAtPoint: the real point of Element's shape functions (already at the
// point) inverted on Element->ElementTrace into Current.ut, vt, wt, with the trace element's
// shape functions, Jacobian and inverse there. The Jacobian is the case's type (plain Vol
// without a case) raised to the trace element's dimension: Lin to Sur to Vol, SurAxi to
// VolAxi, the surface shells to the volume shells; the trace element keeps the case.
// In: Element with node coordinates and shape functions; JacobianCase of Element, or null.
// State: Current.ut, vt, wt; the trace element's geometry fields.
// On failure: "Trace must act on discrete quantity (and not in post-processing)" without a
//        trace element, or the errors of the inverse map and of the Jacobian; returns -1.
int Cal_TraceElementAtPoint(struct Element *Element, struct JacobianCase *JacobianCase);

#endif

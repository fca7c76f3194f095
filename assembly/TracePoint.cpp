// assembly/TracePoint.cpp: the trace element of an element at the current point: the point
// inverted on the trace element and the trace element's geometry there.
// Reads:   the element's node coordinates and shape functions, its trace element.
// Writes:  Current.ut, vt, wt; the trace element's n, dndu, Jac, DetJac, InvJac, JacobianCase.
// Errors:  "Trace must act on discrete quantity (and not in post-processing)", those of the
//          inverse map (post/SearchGrid.h) and of the Jacobian; the caller stops.
#include "TracePoint.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
#include "language/ProblemRows.h"
#include "post/SearchGrid.h"
#include "post/SearchGridInverse.h"

// raised: the Jacobian type (Kw_JacobianTypes code) of the same map on an element of one
// dimension more; the volume types stay.
static int raised(int Type)
{
  switch(Type) {
  case 1: return 2;    // Lin -> Sur
  case 2: return 3;    // Sur -> Vol
  case 10: return 11;  // SurAxi -> VolAxi
  case 30: return 31;  // SurSphShell -> VolSphShell
  case 60: return 61;  // SurRectShell -> VolRectShell
  default: return Type;
  }
}

int Cal_TraceElementAtPoint(Element *E, JacobianCase *JC)
{
  Element *T = E ? E->ElementTrace : nullptr;
  if(!T) {
    Msg_Error("Trace must act on discrete quantity (and not in post-processing)");
    return -1;
  }
  double x = 0., y = 0., z = 0.;
  for(int i = 0; i < E->GeoElement->NbrNodes; i++)
    x += E->n[i] * E->x[i], y += E->n[i] * E->y[i], z += E->n[i] * E->z[i];
  const int errors = Msg.errorCount;
  xyz2uvwInAnElement(T, x, y, z, &Current.ut, &Current.vt, &Current.wt);
  if(Msg.errorCount != errors) return -1;
  Get_FillElementCoordinates(T);
  Get_ShapeFunctionsAtPoint(T, Current.ut, Current.vt, Current.wt);
  int type = JC ? JC->TypeJacobian : 3;  // Vol
  for(int d = Pos_ElementDimension(E->Type); d < Pos_ElementDimension(T->Type); d++) type = raised(type);
  int dim;
  JacobianFunction F = Get_JacobianFunction(type, T->Type, &dim);
  if(!F) return -1;
  T->JacobianCase = JC;
  T->DetJac = F(T, T->Jac);
  Get_InverseMatrix(dim, T->Type, T->DetJac, T->Jac, T->InvJac);
  return Msg.errorCount == errors ? 0 : -1;
}

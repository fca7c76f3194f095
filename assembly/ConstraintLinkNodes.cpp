// assembly/ConstraintLinkNodes.cpp: the images and coefficients of the nodes of a link case
// by nodes, evaluated with the case's mapping, coefficient and filter expressions.
// State:   reads the current mesh; sets Current x, y, z and NumEntity per node and puts the
//          point back at the end; the current element is hidden meanwhile (the nodes are
//          walked by number, not on it).
// Errors:  Msg_Error for a node missing from the mesh; the evaluator's own messages.
#include "Constraint.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

// Fills *n with node Num at the current point; 0 when the filter drops it, -1 when absent.
static int nodeAt(int Num, int Function, int Coef, int Filter, LinkNode *n)
{
  MeshNode *m = Geo_FindMeshNodeByNumber(Num < 0 ? -Num : Num);
  if(!m) {
    Msg_Error("Node %d does not exist", Num < 0 ? -Num : Num);
    return -1;
  }
  Current.x = m->x, Current.y = m->y, Current.z = m->z;
  Current.NumEntity = m->Num;
  Value v;
  if(Filter >= 0) {
    Cal_ExpressionAtPointByIndex(Filter, nullptr, 0., 0., 0., &v);
    if(v.Val[0] == 0.) return 0;
  }
  n->Num = m->Num;
  n->x = m->x, n->y = m->y, n->z = m->z;
  if(Function >= 0) {
    Cal_ExpressionAtPointByIndex(Function, nullptr, 0., 0., 0., &v);
    n->x = v.Val[0], n->y = v.Val[1], n->z = v.Val[2];
  }
  n->Coef = 1., n->Coef2 = 0.;
  if(Coef >= 0) {
    Cal_ExpressionAtPointByIndex(Coef, nullptr, 0., 0., 0., &v);
    n->Coef = v.Val[0];
    n->Coef2 = Current.NbrHar > 1 ? v.Val[MAX_DIM] : 0.;
  }
  return 1;
}

int Constraint_LinkNodeLists(ConstraintCase *Case, int Second, GrowList *Nodes, GrowList *RefNodes,
                             GrowList **Images, GrowList **Refs, double *Tol)
{
  const ConstraintLink &L = Case->Case.Link;
  int Function = Second ? L.FunctionIndex2 : L.FunctionIndex;
  int Coef = Second ? L.CoefIndex2 : L.CoefIndex;
  int Filter = Second ? L.FilterIndex2 : L.FilterIndex;
  GeoData *G = Geo_GetCurrentGeoData();
  *Tol = 1e-8 * (G ? G->CharacteristicLength : 0.);
  double x = Current.x, y = Current.y, z = Current.z;
  int NumEntity = Current.NumEntity, Status = 0;
  // Without it X[] and the other element functions read the point x, y, z of each node.
  struct Element *element = Current.Element;
  Current.Element = nullptr;
  *Images = List_Create(List_Count(Nodes) + 1, 10, sizeof(LinkNode));
  *Refs = List_Create(List_Count(RefNodes) + 1, 10, sizeof(LinkNode));
  for(int pass = 0; pass < 2 && !Status; pass++) {
    GrowList *In = pass ? RefNodes : Nodes, *Out = pass ? *Refs : *Images;
    for(int i = 0; i < List_Count(In); i++) {
      int Num;
      List_Read(In, i, &Num);
      LinkNode n;
      // The image comes from the mapping; the reference keeps its place and holds the factor.
      int r = pass ? nodeAt(Num, -1, Coef, Filter, &n) : nodeAt(Num, Function, -1, Filter, &n);
      if(r < 0) {
        Status = -1;
        break;
      }
      if(r) List_Add(Out, &n);
    }
  }
  Current.x = x, Current.y = y, Current.z = z;
  Current.NumEntity = NumEntity;
  Current.Element = element;
  if(Status) {
    List_Delete(*Images);
    List_Delete(*Refs);
    *Images = *Refs = nullptr;
  }
  return Status;
}

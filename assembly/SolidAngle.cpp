// assembly/SolidAngle.cpp: the solid angle at the nodes of a line element (or of its trace)
// for the evaluator's SolidAngle term: pi where a node is not shared by two boundary lines,
// else the angle the two lines make at the node, in [0, 2 pi).
// Reads:   the quantity's collected entries, the current mesh (nodes, elements, node-to-element
//          incidence of the basis function's support).  Writes: the evaluator's per-Dof planes.
// State:   per mesh, the angles of each element's nodes, by element index, kept while the
//          element keeps its nodes and the mesh's nodes do not move (the mesh counts every
//          move: DeformeMesh, ChangeOfCoordinates, the moving band rotation).
// Errors:  "Uncompatible Quantity (%s) in SolidAngle computation", "SolidAngle not done for
//          Elements other than LINE", "SolidAngle not done for incidence != 2 (%d)",
//          "SolidAngle on more than %d Dofs (%d)".
#include "Cal_WholeQuantity.h"
#include "QuantityOnElement.h"
#include "Value.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

enum { ANGLE_NODES = 3, MESH_SLOTS = 4 };

namespace {
// The angles of one element's nodes for one support group.
struct AngleRecord {
  int Num;                      // element number, 0: empty
  int Group;                    // support group of the incidence
  int NbrNodes;
  int Nodes[ANGLE_NODES];       // the node numbers the angles were made for
  double Angle[ANGLE_NODES];
};
// The records of one mesh.
struct MeshAngles {
  GeoData *Mesh;
  AngleRecord *Records;         // by element index
  int Size;
  unsigned NodeMoves;           // the mesh's count when the records were made
};
}  // namespace

static MeshAngles meshAngles[MESH_SLOTS];
static int nextSlot;

// The record slot of element index Index in the current mesh, emptied when the mesh's nodes
// moved since it was filled; null when there is no current mesh.
static AngleRecord *recordSlot(int Index)
{
  GeoData *G = Geo_GetCurrentGeoData();
  if(!G || Index < 0) return nullptr;
  MeshAngles *m = nullptr;
  for(int k = 0; k < MESH_SLOTS && !m; k++)
    if(meshAngles[k].Mesh == G) m = &meshAngles[k];
  if(!m) {
    m = &meshAngles[nextSlot];
    nextSlot = (nextSlot + 1) % MESH_SLOTS;
    Free(m->Records);
    m->Mesh = G, m->Records = nullptr, m->Size = 0, m->NodeMoves = G->NodeMoves;
  }
  if(m->NodeMoves != G->NodeMoves) {
    if(m->Records) memset(m->Records, 0, (size_t)m->Size * sizeof(AngleRecord));
    m->NodeMoves = G->NodeMoves;
  }
  if(Index >= m->Size) {
    int size = Geo_GetNbrGeoElements();
    if(Index >= size) return nullptr;  // an element outside the list: computed each time
    m->Records = (AngleRecord *)Realloc(m->Records, (size_t)size * sizeof(AngleRecord));
    memset(m->Records + m->Size, 0, (size_t)(size - m->Size) * sizeof(AngleRecord));
    m->Size = size;
  }
  return &m->Records[Index];
}

static int isLine(int Type) { return Type == LINE || Type == LINE_2; }

static Group *groupAt(int Index)
{
  return Index >= 0 && Problem_S.Group && Index < List_Count(Problem_S.Group)
           ? (Group *)List_ElementPtr(Problem_S.Group, Index) : nullptr;
}

// The angle at node P of the contour: the lines of the support holding P; A is the far node of
// the line leaving P, B of the line entering it, so that a counter-clockwise contour gets its
// interior angles (lines of one sense at P: A and B in the incidence order).
static int angleAtNode(int P, int Group, double *Angle)
{
  struct Group *g = groupAt(Group);
  int nbr, *elements;
  Geo_GetNodesXElements(P, Group, g ? g->Name : "All", g ? g->InitialList : nullptr, &nbr, &elements);
  int lines[2], leaving[2], count = 0;
  for(int k = 0; k < nbr; k++) {
    GeoElement *e = Geo_FindGeoElementByNumber(std::abs(elements[k]));
    if(!e || !isLine(e->Type)) continue;
    if(count < 2) lines[count] = std::abs(elements[k]), leaving[count] = elements[k] < 0;
    count++;
  }
  if(count < 2) {
    *Angle = M_PI;
    return 0;
  }
  if(count > 2) {
    Msg_Error("SolidAngle not done for incidence != 2 (%d)", count);
    return -1;
  }
  int far[2];
  for(int k = 0; k < 2; k++) {
    GeoElement *e = Geo_FindGeoElementByNumber(lines[k]);
    far[k] = std::abs(e->NumNodes[0]) == P ? std::abs(e->NumNodes[1]) : std::abs(e->NumNodes[0]);
  }
  int a = 0, b = 1;
  if(leaving[1] && !leaving[0]) a = 1, b = 0;
  const int nodes[3] = {P, far[a], far[b]};
  double x[3], y[3], z[3];
  if(Geo_CoordinatesOfNodeList(3, nodes, x, y, z)) return -1;
  const double ax = x[1] - x[0], ay = y[1] - y[0], bx = x[2] - x[0], by = y[2] - y[0];
  double t = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
  if(t < 0.) t += 2. * M_PI;
  if(t >= 2. * M_PI) t = 0.;
  *Angle = t;
  if(Msg.verbosity >= 3)
    Msg_Info("Solid angle=%g node=%d, region=%s, elms=%d %d", t * 180. / M_PI, P, g ? g->Name : "All",
             lines[a], lines[b]);
  return 0;
}

// The support group of the quantity's basis functions (the boundary the lines belong to);
// -1, every region, when they have none.
static int supportOf(const QuantityOnElement *Q)
{
  const BasisFunction *bf = Q->NbrElementaryBasisFunction ? Q->BasisFunction[0].BasisFunction : nullptr;
  return bf && groupAt(bf->SupportIndex) ? bf->SupportIndex : -1;
}

// The angles of every node of line L, from the cache or computed; null after an error.
static const double *anglesOf(Element *L, int Group, AngleRecord *Scratch)
{
  const GeoElement *e = L->GeoElement;
  const int n = e->NbrNodes < ANGLE_NODES ? e->NbrNodes : ANGLE_NODES;
  // an element of the current mesh has its slot; any other is computed each time
  AngleRecord *r = Geo_GetCurrentGeoData() && Geo_FindGeoElementByNumber(e->Num) == e
                     ? recordSlot(Geo_GetGeoElementIndex(e)) : nullptr;
  if(r && r->Num == e->Num && r->Group == Group && r->NbrNodes == n) {
    int same = 1;
    for(int k = 0; k < n && same; k++) same = r->Nodes[k] == std::abs(e->NumNodes[k]);
    if(same) return r->Angle;
  }
  if(!r) r = Scratch;
  r->Num = 0;
  for(int k = 0; k < n; k++) {
    r->Nodes[k] = std::abs(e->NumNodes[k]);
    if(angleAtNode(r->Nodes[k], Group, &r->Angle[k]) < 0) return nullptr;
  }
  r->Num = e->Num, r->Group = Group, r->NbrNodes = n;
  return r->Angle;
}

// Whether every basis function the quantity takes from its space is BF_Node (an element
// without Dofs of the quantity holds no entry to tell).
static int nodalQuantity(const QuantityOnElement *Q)
{
  const DefineQuantity *DQ = Q ? Q->DefineQuantity : nullptr;
  const FunctionSpace *FS = Q ? Q->FunctionSpace : nullptr;
  if(!DQ || DQ->Type != QUANTITY_LOCAL || !FS || !FS->BasisFunction) return 0;
  const int n = DQ->IndexList ? List_Count(DQ->IndexList) : List_Count(FS->BasisFunction);
  for(int b = 0; b < n; b++) {
    int index = DQ->IndexList ? *(int *)List_ElementPtr(DQ->IndexList, b) : b;
    if(((BasisFunction *)List_ElementPtr(FS->BasisFunction, index))->Function != BF_Node) return 0;
  }
  return 1;
}

int Cal_SolidAngle(int OnTrace, Element *Element, QuantityOnElement *Q, int Position,
                   Value (*Planes)[WQ_STACK_SIZE])
{
  const DefineQuantity *DQ = Q ? Q->DefineQuantity : nullptr;
  if(!nodalQuantity(Q)) {
    Msg_Error("Uncompatible Quantity (%s) in SolidAngle computation", DQ && DQ->Name ? DQ->Name : "?");
    return -1;
  }
  struct Element *L = OnTrace && Element ? Element->ElementTrace : Element;
  if(!L || !L->GeoElement || !isLine(L->GeoElement->Type)) {
    Msg_Error("SolidAngle not done for Elements other than LINE");
    return -1;
  }
  const int n = Q->NbrElementaryBasisFunction;
  if(n > WQ_MAX_DOF_PLANES) {
    Msg_Error("SolidAngle on more than %d Dofs (%d)", WQ_MAX_DOF_PLANES, n);
    return -1;
  }
  AngleRecord scratch;
  const double *angle = anglesOf(L, supportOf(Q), &scratch);
  if(!angle) return -1;
  for(int i = 0; i < n; i++) {
    int k = Q->BasisFunction[i].NumEntityInElement;
    Value *V = &Planes[i][Position];
    Cal_ZeroScalar(V);
    V->Val[0] = k >= 0 && k < ANGLE_NODES ? angle[k] : M_PI;
  }
  return n;
}

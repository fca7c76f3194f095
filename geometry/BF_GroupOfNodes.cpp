// geometry/BF_GroupOfNodes.cpp: the group functions of nodes. One degree of freedom stands for
// the nodes of a group on the element: the value is the sum of the nodal function (gradient)
// over the nodes of group-of-entities slot NumEntity (from 1), times the slot's sub-function
// when it has one; the perpendicular-edge groups turn that sum into a field along z, the
// X, Y and Z groups into one vector component with its strain parts.
// Reads:   Element.GroupsOfEntities, filled by the degree-of-freedom collection; the element's
//          InvJac at the current point (strain parts, through Form1).
// State:   none.  Errors: those of the nodal functions and of the factor expression (same
//          text); the sum stops at the first one.
#include "BF_Services.h"
#include "BasisFunctionTable.h"
#include "ChangeOfCoordinates.h"
#include "Element.h"
#include "common/Message.h"

#include <cassert>

// The sum of Function's first NbrComponents values over the slot's nodes, then the factor;
// false when a called function reported an error.
static bool groupSum(BasisFunctionPointer Function, int NbrComponents, Element *Element,
                     int NumEntity, double u, double v, double w, double s[3])
{
  assert(NumEntity >= 1 && NumEntity <= MAX_GROUPS_OF_ENTITIES);
  const ElementGroupOfEntities &slot = Element->GroupsOfEntities[NumEntity - 1];
  s[0] = s[1] = s[2] = 0.;
  const int errors = Msg.errorCount;
  for(int i = 0; i < slot.NbrEntities; i++) {
    double value[3] = {0., 0., 0.};
    Function(Element, slot.NumEntities[i], u, v, w, value);
    if(Msg.errorCount != errors) return false;
    for(int k = 0; k < NbrComponents; k++) s[k] += value[k];
  }
  if(slot.SubFunction >= 0) BF_ExpressionFactor(slot.SubFunction, NbrComponents, s);
  return Msg.errorCount == errors;
}

#define GROUP_OF_NODES(Suffix)                                                                \
  void BF_GroupOfNodes##Suffix(struct Element *Element, int NumEntity, double u, double v,   \
                               double w, double *s)                                          \
  {                                                                                          \
    double sum[3];                                                                           \
    groupSum(BF_Node##Suffix, 1, Element, NumEntity, u, v, w, sum);                          \
    s[0] = sum[0];                                                                           \
  }                                                                                          \
  void BF_GradGroupOfNodes##Suffix(struct Element *Element, int NumEntity, double u,         \
                                   double v, double w, double *s)                            \
  {                                                                                          \
    groupSum(BF_GradNode##Suffix, 3, Element, NumEntity, u, v, w, s);                        \
  }                                                                                          \
  void BF_GroupOfPerpendicularEdges##Suffix(struct Element *Element, int NumEntity,          \
                                            double u, double v, double w, double *s)         \
  {                                                                                          \
    double sum[3];                                                                           \
    groupSum(BF_Node##Suffix, 1, Element, NumEntity, u, v, w, sum);                          \
    s[0] = 0.;                                                                               \
    s[1] = 0.;                                                                               \
    s[2] = sum[0];                                                                           \
  }                                                                                          \
  void BF_CurlGroupOfPerpendicularEdges##Suffix(struct Element *Element, int NumEntity,      \
                                                double u, double v, double w, double *s)     \
  {                                                                                          \
    double g[3];                                                                             \
    groupSum(BF_GradNode##Suffix, 3, Element, NumEntity, u, v, w, g);                        \
    s[0] = g[1];                                                                             \
    s[1] = -g[0];                                                                            \
    s[2] = 0.;                                                                               \
  }

GROUP_OF_NODES()
GROUP_OF_NODES(_2E)
GROUP_OF_NODES(_2F)
GROUP_OF_NODES(_2V)
GROUP_OF_NODES(_3E)
GROUP_OF_NODES(_3F)
GROUP_OF_NODES(_3V)

// --- one vector component and its strain parts -----------------------------------------
// Real-space gradient of the group of nodes; false after an error (nothing is written then).
static bool realGradient(Element *Element, int NumEntity, double u, double v, double w,
                         double g[3])
{
  double d[3];
  if(!groupSum(BF_GradNode, 3, Element, NumEntity, u, v, w, d)) return false;
  ChangeOfCoord_Form1(Element, d, g);
  return true;
}

#define GROUP_OF_NODES_COMPONENT(C, I)                                                        \
  void BF_GroupOfNodes##C(struct Element *Element, int NumEntity, double u, double v,        \
                          double w, double *s)                                               \
  {                                                                                          \
    double sum[3];                                                                           \
    groupSum(BF_Node, 1, Element, NumEntity, u, v, w, sum);                                  \
    s[0] = s[1] = s[2] = 0.;                                                                 \
    s[I] = sum[0];                                                                           \
  }

GROUP_OF_NODES_COMPONENT(X, 0)
GROUP_OF_NODES_COMPONENT(Y, 1)
GROUP_OF_NODES_COMPONENT(Z, 2)

// The strain parts: which gradient component goes into each result component (-1: zero).
// Rows: X, Y, Z of the normal strains (D1), the engineering shear strains (D2) and the plane
// strain vector (D12).
static const int StrainMap[8][3] = {
  {  0, -1, -1 }, { -1,  1, -1 }, { -1, -1,  2 },   // X_D1, Y_D1, Z_D1
  {  1, -1,  2 }, {  0,  2, -1 }, { -1,  1,  0 },   // X_D2, Y_D2, Z_D2
  {  0, -1,  1 }, { -1,  1,  0 },                   // X_D12, Y_D12
};

static void strain(int Row, Element *Element, int NumEntity, double u, double v, double w,
                   double *s)
{
  double g[3];
  if(!realGradient(Element, NumEntity, u, v, w, g)) return;
  for(int k = 0; k < 3; k++) s[k] = StrainMap[Row][k] < 0 ? 0. : g[StrainMap[Row][k]];
}

#define GROUP_OF_NODES_STRAIN(Name, Row)                                                      \
  void BF_GroupOfNodes##Name(struct Element *Element, int NumEntity, double u, double v,     \
                             double w, double *s)                                            \
  {                                                                                          \
    strain(Row, Element, NumEntity, u, v, w, s);                                             \
  }

GROUP_OF_NODES_STRAIN(X_D1, 0)
GROUP_OF_NODES_STRAIN(Y_D1, 1)
GROUP_OF_NODES_STRAIN(Z_D1, 2)
GROUP_OF_NODES_STRAIN(X_D2, 3)
GROUP_OF_NODES_STRAIN(Y_D2, 4)
GROUP_OF_NODES_STRAIN(Z_D2, 5)
GROUP_OF_NODES_STRAIN(X_D12, 6)
GROUP_OF_NODES_STRAIN(Y_D12, 7)

void BF_GroupOfNodesZ_D12(struct Element *, int, double, double, double, double *s)
{
  s[0] = s[1] = s[2] = 0.;
}

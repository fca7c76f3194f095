// geometry/BF_GroupOfEdges.cpp: the group functions of edges and facets. One degree of freedom
// stands for the entities of a group on the element: the value is the signed sum of the edge
// (facet) function over the entities of group-of-entities slot NumEntity (from 1, like every
// local entity number); a non-positive entity number counts with the opposite sign.
// Reads:   Element.GroupsOfEntities, filled by the degree-of-freedom collection.
// State: none.  Errors: those of the edge and facet functions called (same text).
#include "BasisFunctionTable.h"
#include "Element.h"
#include "common/Message.h"

#include <cstdlib>

// The signed sum of one function over the slot's entities.
static void signedSum(BasisFunctionPointer Function, struct Element *Element, int NumEntity,
                      double u, double v, double w, double *s)
{
  s[0] = s[1] = s[2] = 0.;
  const ElementGroupOfEntities &slot = Element->GroupsOfEntities[NumEntity - 1];
  int errors = Msg.errorCount;  // a refused entity is reported once: stop the sum there
  for(int i = 0; i < slot.NbrEntities && Msg.errorCount == errors; i++) {
    int e = slot.NumEntities[i];
    double value[3] = {0., 0., 0.};
    Function(Element, std::abs(e), u, v, w, value);
    double sign = e > 0 ? 1. : -1.;
    for(int k = 0; k < 3; k++) s[k] += sign * value[k];
  }
}

#define GROUP_OF_EDGES(Suffix)                                                               \
  void BF_GroupOfEdges##Suffix(struct Element *Element, int NumEntity, double u, double v,  \
                               double w, double *s)                                         \
  {                                                                                         \
    signedSum(BF_Edge##Suffix, Element, NumEntity, u, v, w, s);                             \
  }                                                                                         \
  void BF_CurlGroupOfEdges##Suffix(struct Element *Element, int NumEntity, double u,        \
                                   double v, double w, double *s)                           \
  {                                                                                         \
    signedSum(BF_CurlEdge##Suffix, Element, NumEntity, u, v, w, s);                         \
  }

GROUP_OF_EDGES()
GROUP_OF_EDGES(_2E)
GROUP_OF_EDGES(_2F)
GROUP_OF_EDGES(_2V)
GROUP_OF_EDGES(_3E)
GROUP_OF_EDGES(_3F_a)
GROUP_OF_EDGES(_3F_b)
GROUP_OF_EDGES(_3F_c)
GROUP_OF_EDGES(_3V)
GROUP_OF_EDGES(_4E)
GROUP_OF_EDGES(_4F)
GROUP_OF_EDGES(_4V)

void BF_GroupOfFacets(struct Element *Element, int NumEntity, double u, double v, double w,
                      double *s)
{
  signedSum(BF_Facet, Element, NumEntity, u, v, w, s);
}

void BF_DivGroupOfFacets(struct Element *Element, int NumEntity, double u, double v, double w,
                         double *s)
{
  signedSum(BF_DivFacet, Element, NumEntity, u, v, w, s);
}

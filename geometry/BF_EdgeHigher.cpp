// geometry/BF_EdgeHigher.cpp: the higher-order edge functions: gradients of the hierarchical
// nodal functions (BF_Edge_2E, _4E, _4F), the facet functions N_i N_j grad N_h chosen by the
// global node order of the facet (BF_Edge_3F_a/b/c) with their curls, and the members of the
// family that are identically zero or never reached.
// Reads:   Element->Type, the GeoElement's node numbers (facet order) and signed edge numbers.
// Writes:  the element's facet-order cache (through BF_SortFacetNodes) and the result.
// Errors:  Msg_Error with the not-ready, unknown-type and wrong-number texts of each function,
//          "You should never end up here!" for the members that have no value.
#include "BasisFunctionTable.h"
#include "BF_Common.h"
#include "Element.h"
#include "ElementTypes.h"
#include "common/Message.h"

namespace {

//                                 Base               L T Q t H P Y
const BF_TypeRule Edge2E      = { "BF_Edge_2E",      "ccncnnn", "Unkown type of Element in BF_Edge_2E",
                                  "Wrong Edge number in 'BF_Edge_2E'", nullptr };
const BF_TypeRule Edge3F      = { "BF_Edge_3F",      "xcncnnn", "Unkown type of Element in BF_Edge_3F",
                                  "Wrong Face number in 'BF_Edge_3F'", nullptr };
const BF_TypeRule CurlEdge3F  = { "BF_CurlEdge_3F",  "xcncnnu", "Unkown type of Element in BF_CurlEdge_3F",
                                  "Wrong Face number in 'BF_CurlEdge_3F'", "HAXAHEDRON" };
const BF_TypeRule Edge4E      = { "BF_Edge_4E",      "ccncnnn", "Unkown type of Element in BF_Edge_4E",
                                  "Wrong Edge number in 'BF_Edge_4E'", nullptr };
const BF_TypeRule Edge4F      = { "BF_Edge_4F",      "xcncnnu", "Unkown type of Element in BF_Edge_4F",
                                  "Wrong Face number in 'BF_Edge_4F'", "QUADRANGLE" };

inline void zero3(double *s) { s[0] = s[1] = s[2] = 0.; }

void neverHere() { Msg_Error("You should never end up here!"); }

// Gradient of a hierarchical edge function, after the edge family's own checks.
void edgeGradient(const BF_TypeRule *Rule, BasisFunctionPointer Grad, Element *E, int NumEdge,
                  double u, double v, double w, double *s)
{
  if(!BF_AcceptType(Rule, E->Type)) return;
  int a, b;
  if(!BF_EdgeNodes(E->Type, NumEdge, &a, &b)) {
    BF_WrongNumber(Rule);
    return;
  }
  Grad(E, NumEdge, u, v, w, s);
}

// N_i N_j grad N_h (Curl 0) or its curl (Curl 1) on triangular local facet NumFacet, h the
// facet node of the Rank-th smallest global number.
void facetEdge(const BF_TypeRule *Rule, int Curl, int Rank, Element *E, int NumFacet, double u,
               double v, double w, double *s)
{
  if(!BF_AcceptType(Rule, E->Type)) return;
  int nodes[4];
  if(BF_FacetNodes(E->Type, NumFacet, nodes) != 3) {
    BF_WrongNumber(Rule);
    return;
  }
  const int h = BF_SortFacetNodes(E, NumFacet, Rank);
  int other[2], n = 0;
  for(int k = 0; k < 3; k++)
    if(nodes[k] != h) other[n++] = nodes[k];
  double ni, nj, gi[3], gj[3], gh[3];
  BF_Node(E, other[0], u, v, w, &ni);
  BF_Node(E, other[1], u, v, w, &nj);
  BF_GradNode(E, h, u, v, w, gh);
  if(!Curl) {
    for(int k = 0; k < 3; k++) s[k] = ni * nj * gh[k];
    return;
  }
  BF_GradNode(E, other[0], u, v, w, gi);
  BF_GradNode(E, other[1], u, v, w, gj);
  double g[3];  // grad(N_i N_j)
  for(int k = 0; k < 3; k++) g[k] = nj * gi[k] + ni * gj[k];
  s[0] = g[1] * gh[2] - g[2] * gh[1];
  s[1] = g[2] * gh[0] - g[0] * gh[2];
  s[2] = g[0] * gh[1] - g[1] * gh[0];
}

}  // namespace

// BF_Edge_2E: gradient of BF_Node_2E of local edge NumEdge (Line, Triangle, Tetrahedron).
// Out: s[3].  State: none.  On failure: the family's texts; s not written.
void BF_Edge_2E(struct Element *Element, int NumEdge, double u, double v, double w, double *s)
{
  edgeGradient(&Edge2E, BF_GradNode_2E, Element, NumEdge, u, v, w, s);
}

// BF_Edge_4E: gradient of BF_Node_3E, its edge sign included.
// Out: s[3].  State: reads the signed edge numbers.  On failure: the family's texts.
void BF_Edge_4E(struct Element *Element, int NumEdge, double u, double v, double w, double *s)
{
  edgeGradient(&Edge4E, BF_GradNode_3E, Element, NumEdge, u, v, w, s);
}

// BF_Edge_4F: gradient of BF_Node_3F of triangular local facet NumFacet.
// Out: s[3].  State: none.  On failure: the family's texts; s not written.
void BF_Edge_4F(struct Element *Element, int NumFacet, double u, double v, double w, double *s)
{
  if(!BF_AcceptType(&Edge4F, Element->Type)) return;
  int nodes[4];
  if(BF_FacetNodes(Element->Type, NumFacet, nodes) != 3) {
    BF_WrongNumber(&Edge4F);
    return;
  }
  BF_GradNode_3F(Element, NumFacet, u, v, w, s);
}

// BF_Edge_3F_a/b/c and BF_CurlEdge_3F_a/b/c: N_i N_j grad N_h of local facet NumFacet, h the
// node of the first, second or third smallest global number, and its curl.
// Out: s[3].  State: the facet-order cache of the element.  On failure: the family's texts.
void BF_Edge_3F_a(struct Element *E, int f, double u, double v, double w, double *s)
{
  facetEdge(&Edge3F, 0, 1, E, f, u, v, w, s);
}
void BF_Edge_3F_b(struct Element *E, int f, double u, double v, double w, double *s)
{
  facetEdge(&Edge3F, 0, 2, E, f, u, v, w, s);
}
void BF_Edge_3F_c(struct Element *E, int f, double u, double v, double w, double *s)
{
  facetEdge(&Edge3F, 0, 3, E, f, u, v, w, s);
}
void BF_CurlEdge_3F_a(struct Element *E, int f, double u, double v, double w, double *s)
{
  facetEdge(&CurlEdge3F, 1, 1, E, f, u, v, w, s);
}
void BF_CurlEdge_3F_b(struct Element *E, int f, double u, double v, double w, double *s)
{
  facetEdge(&CurlEdge3F, 1, 2, E, f, u, v, w, s);
}
void BF_CurlEdge_3F_c(struct Element *E, int f, double u, double v, double w, double *s)
{
  facetEdge(&CurlEdge3F, 1, 3, E, f, u, v, w, s);
}

// The curls of gradients: (0, 0, 0) on any element and number, without checks.
// Out: s[3].  State: none.  On failure: none.
void BF_CurlEdge_2E(struct Element *, int, double, double, double, double *s) { zero3(s); }
void BF_CurlEdge_2F(struct Element *, int, double, double, double, double *s) { zero3(s); }
void BF_CurlEdge_2V(struct Element *, int, double, double, double, double *s) { zero3(s); }
void BF_CurlEdge_4E(struct Element *, int, double, double, double, double *s) { zero3(s); }
void BF_CurlEdge_4F(struct Element *, int, double, double, double, double *s) { zero3(s); }
void BF_CurlEdge_4V(struct Element *, int, double, double, double, double *s) { zero3(s); }

// Members with no value: each reports "You should never end up here!".
// State: none.  On failure: always; s not written.
void BF_Edge_2F(struct Element *, int, double, double, double, double *) { neverHere(); }
void BF_Edge_2V(struct Element *, int, double, double, double, double *) { neverHere(); }
void BF_Edge_3E(struct Element *, int, double, double, double, double *) { neverHere(); }
void BF_Edge_3V(struct Element *, int, double, double, double, double *) { neverHere(); }
void BF_Edge_4V(struct Element *, int, double, double, double, double *) { neverHere(); }
void BF_CurlEdge_3E(struct Element *, int, double, double, double, double *) { neverHere(); }
void BF_CurlEdge_3V(struct Element *, int, double, double, double, double *) { neverHere(); }

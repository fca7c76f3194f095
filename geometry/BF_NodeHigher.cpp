// geometry/BF_NodeHigher.cpp: the hierarchical nodal functions of second and third order,
// products of the nodal functions of a local edge, facet or volume, and their reference
// gradients (BF_Node_2E ... BF_GradNode_3V).
// Reads:   Element->Type, the signed edge numbers of its GeoElement (third-order edges).
// Writes:  the result only.  Globals: none.
// Errors:  Msg_Error with the not-ready, cannot-be-associated, unknown-type and wrong-number
//          texts of each function; no value is written then.
#include "BasisFunctionTable.h"
#include "BF_Common.h"
#include "Element.h"
#include "ElementTypes.h"

namespace {

//                                 Base               L T Q t H P Y
const BF_TypeRule Node2E      = { "BF_Node_2E",      "ccccccn", "Unkown type of Element in BF_Node_2E",
                                  "Wrong Edge number in 'BF_Node_2E'", nullptr };
const BF_TypeRule GradNode2E  = { "BF_GradNode_2E",  "ccccccn", "Unkown type of Element in BF_GradNode_2E",
                                  "Wrong Edge number in 'BF_GradNode_2E'", nullptr };
const BF_TypeRule Node2F      = { "BF_Node_2F",      "aacacnn", "Unkown Element Type in BF_Node_2F",
                                  "Wrong Face number in 'BF_Node_2F'", nullptr };
const BF_TypeRule GradNode2F  = { "BF_GradNode_2F",  "aacacnn", "Unknown type of Element in BF_GradNode_2F",
                                  "Wrong Face number in 'BF_GradNode_2F'", nullptr };
const BF_TypeRule Node2V      = { "BF_Node_2V",      "aaaacaa", "Unkown type of Element in BF_Node_2V",
                                  "", nullptr };
const BF_TypeRule GradNode2V  = { "BF_GradNode_2V",  "aaaacaa", "Unkown type of Element in BF_GradNode_2V",
                                  "", nullptr };
const BF_TypeRule Node3E      = { "BF_Node_3E",      "ccncnnn", "Unknown type of Element in BF_Node_3E",
                                  "Wrong Edge number in 'BF_Node_3E'", nullptr };
const BF_TypeRule GradNode3E  = { "BF_GradNode_3E",  "ccncnnu", "Unkown type of Element in BF_GradNode_3E",
                                  "Wrong Edge number in 'BF_GradNode_3E'", nullptr };
const BF_TypeRule Node3F      = { "BF_Node_3F",      "acncnnu", "Unknown Element Type in BF_Node_3F",
                                  "Wrong Face number in 'BF_Node_3F'", nullptr };
const BF_TypeRule GradNode3F  = { "BF_GradNode_3F",  "acncnnu", "Unkown type of Element in BF_GradNode_3F",
                                  "Wrong Face number in 'BF_GradNode_3F'", nullptr };
const BF_TypeRule Node3V      = { "BF_Node_3V",      "aaaannu", "Unknown type of Element in BF_Node_3V",
                                  "", nullptr };
const BF_TypeRule GradNode3V  = { "BF_GradNode_3V",  "aaaannu", "Unkown type of Element in BF_GradNode_3V",
                                  "", nullptr };

struct NodeValue {
  double n, g[3];
};

inline NodeValue node(Element *E, int i, double u, double v, double w)
{
  NodeValue r;
  BF_Node(E, i, u, v, w, &r.n);
  BF_GradNode(E, i, u, v, w, r.g);
  return r;
}

// Product of the nodal functions Nodes[0..n-1] and its gradient.
void product(Element *E, const int *Nodes, int n, double u, double v, double w, double *s,
             double *g)
{
  NodeValue a[4];
  for(int i = 0; i < n; i++) a[i] = node(E, Nodes[i], u, v, w);
  double p = 1.;
  for(int i = 0; i < n; i++) p *= a[i].n;
  if(s) *s = p;
  if(!g) return;
  for(int k = 0; k < 3; k++) {
    g[k] = 0.;
    for(int i = 0; i < n; i++) {
      double q = a[i].g[k];
      for(int j = 0; j < n; j++)
        if(j != i) q *= a[j].n;
      g[k] += q;
    }
  }
}

// N_a N_b of local edge e (second order).
void edge2(const BF_TypeRule *Rule, Element *E, int e, double u, double v, double w, double *s,
           double *g)
{
  if(!BF_AcceptType(Rule, E->Type)) return;
  int nodes[2];
  if(!BF_EdgeNodes(E->Type, e, &nodes[0], &nodes[1])) {
    BF_WrongNumber(Rule);
    return;
  }
  product(E, nodes, 2, u, v, w, s, g);
}

// N_p N_q, the first and third nodes of local facet f (second order).
void facet2(const BF_TypeRule *Rule, Element *E, int f, double u, double v, double w, double *s,
            double *g)
{
  if(!BF_AcceptType(Rule, E->Type)) return;
  int nodes[4];
  if(E->Type == QUADRANGLE) f = 1;  // the one bubble, whatever the number
  if(BF_FacetNodes(E->Type, f, nodes) != 4) {
    BF_WrongNumber(Rule);
    return;
  }
  nodes[1] = nodes[2];
  product(E, nodes, 2, u, v, w, s, g);
}

// N_1 N_7 of the hexahedron (second order, any number).
void volume2(const BF_TypeRule *Rule, Element *E, double u, double v, double w, double *s,
             double *g)
{
  if(!BF_AcceptType(Rule, E->Type)) return;
  const int nodes[2] = { 1, 7 };
  product(E, nodes, 2, u, v, w, s, g);
}

// sigma_e N_a N_b (N_a - N_b) of local edge e (third order).
void edge3(const BF_TypeRule *Rule, Element *E, int e, double u, double v, double w, double *s,
           double *g)
{
  if(!BF_AcceptType(Rule, E->Type)) return;
  int ia, ib;
  if(!BF_EdgeNodes(E->Type, e, &ia, &ib)) {
    BF_WrongNumber(Rule);
    return;
  }
  const NodeValue a = node(E, ia, u, v, w), b = node(E, ib, u, v, w);
  const double sign = BF_EdgeSign(E, e);
  if(s) *s = sign * a.n * b.n * (a.n - b.n);
  if(g)
    for(int k = 0; k < 3; k++)
      g[k] = sign * ((2. * a.n * b.n - b.n * b.n) * a.g[k] + (a.n * a.n - 2. * a.n * b.n) * b.g[k]);
}

// N_p N_q N_r of triangular local facet f (third order).
void facet3(const BF_TypeRule *Rule, Element *E, int f, double u, double v, double w, double *s,
            double *g)
{
  if(!BF_AcceptType(Rule, E->Type)) return;
  int nodes[4];
  if(BF_FacetNodes(E->Type, f, nodes) != 3) {
    BF_WrongNumber(Rule);
    return;
  }
  product(E, nodes, 3, u, v, w, s, g);
}

}  // namespace

// BF_Node_2E / BF_GradNode_2E: N_a N_b of local edge NumEdge and its reference gradient.
// Out: *s (one double) / s[3].  State: none.  On failure: the rule's text; s not written.
void BF_Node_2E(struct Element *Element, int NumEdge, double u, double v, double w, double *s)
{
  edge2(&Node2E, Element, NumEdge, u, v, w, s, nullptr);
}
void BF_GradNode_2E(struct Element *Element, int NumEdge, double u, double v, double w, double *s)
{
  edge2(&GradNode2E, Element, NumEdge, u, v, w, nullptr, s);
}

// BF_Node_2F / BF_GradNode_2F: N_p N_q of local facet NumFacet (quadrangle: the bubble).
// Out: *s / s[3].  State: none.  On failure: the rule's text; s not written.
void BF_Node_2F(struct Element *Element, int NumFacet, double u, double v, double w, double *s)
{
  facet2(&Node2F, Element, NumFacet, u, v, w, s, nullptr);
}
void BF_GradNode_2F(struct Element *Element, int NumFacet, double u, double v, double w, double *s)
{
  facet2(&GradNode2F, Element, NumFacet, u, v, w, nullptr, s);
}

// BF_Node_2V / BF_GradNode_2V: the hexahedron bubble N_1 N_7, any number.
// Out: *s / s[3].  State: none.  On failure: the rule's text; s not written.
void BF_Node_2V(struct Element *Element, int, double u, double v, double w, double *s)
{
  volume2(&Node2V, Element, u, v, w, s, nullptr);
}
void BF_GradNode_2V(struct Element *Element, int, double u, double v, double w, double *s)
{
  volume2(&GradNode2V, Element, u, v, w, nullptr, s);
}

// BF_Node_3E / BF_GradNode_3E: sigma_e N_a N_b (N_a - N_b) of local edge NumEdge.
// Out: *s / s[3].  State: reads the signed edge numbers.  On failure: the rule's text.
void BF_Node_3E(struct Element *Element, int NumEdge, double u, double v, double w, double *s)
{
  edge3(&Node3E, Element, NumEdge, u, v, w, s, nullptr);
}
void BF_GradNode_3E(struct Element *Element, int NumEdge, double u, double v, double w, double *s)
{
  edge3(&GradNode3E, Element, NumEdge, u, v, w, nullptr, s);
}

// BF_Node_3F / BF_GradNode_3F: N_p N_q N_r of triangular local facet NumFacet.
// Out: *s / s[3].  State: none.  On failure: the rule's text; s not written.
void BF_Node_3F(struct Element *Element, int NumFacet, double u, double v, double w, double *s)
{
  facet3(&Node3F, Element, NumFacet, u, v, w, s, nullptr);
}
void BF_GradNode_3F(struct Element *Element, int NumFacet, double u, double v, double w, double *s)
{
  facet3(&GradNode3F, Element, NumFacet, u, v, w, nullptr, s);
}

// BF_Node_3V / BF_GradNode_3V: no third-order volume function exists; they only report.
// State: none.  On failure: always the rule's text; s not written.
void BF_Node_3V(struct Element *Element, int, double, double, double, double *)
{
  BF_AcceptType(&Node3V, Element->Type);  // the rule accepts no type
}
void BF_GradNode_3V(struct Element *Element, int, double, double, double, double *)
{
  BF_AcceptType(&GradNode3V, Element->Type);
}

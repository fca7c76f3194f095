// geometry/BF_Common.h: helpers shared by the basis-function families of the element: the
// per-type refusal rules of a function, the sign of a local edge or facet, node products.
// State: none (BF_SortFacetNodes keeps its cache in the Element).
// Errors: BF_AcceptType reports the refusal texts of its rule.
#ifndef KESTRUM_BF_COMMON_H
#define KESTRUM_BF_COMMON_H

struct Element;

// What a basis function does on each first-order type, in the order Line, Triangle,
// Quadrangle, Tetrahedron, Hexahedron, Prism, Pyramid: 'c' computes, 'n' is not ready,
// 'a' cannot be associated with the type, 'x' should never be reached, 'u' is unknown.
// Every other type is unknown.
struct BF_TypeRule {
  const char *Base;         // name in the not-ready and cannot-be-associated texts
  const char Action[8];
  const char *Unknown;      // full unknown-type text
  const char *WrongNumber;  // full wrong-number text
  const char *HexName;      // name of the hexahedron in the not-ready text
};

// BF_AcceptType: whether the function of the rule computes on Type.
// In: Rule, Type (type bit).  State: none.  On failure: the rule's text, returns 0.
int BF_AcceptType(const BF_TypeRule *Rule, int Type);

// BF_WrongNumber: reports the rule's wrong-number text.  State: none.
void BF_WrongNumber(const BF_TypeRule *Rule);

// BF_EdgeNodes: the end nodes (from 1) of local edge NumEdge of a first-order type.
// Returns 0 (no message) when the type has no such edge.
int BF_EdgeNodes(int Type, int NumEdge, int *a, int *b);

// BF_FacetNodes: the nodes (from 1) of local facet NumFacet, in the listed order, into
// Nodes[4]; returns the node count, 0 (no message) when the type has no such facet.
int BF_FacetNodes(int Type, int NumFacet, int Nodes[4]);

// BF_EdgeSign / BF_FacetSign: -1 when the element's signed global number of the local entity
// is negative, +1 otherwise (also when the element carries no such numbers).
double BF_EdgeSign(const Element *Element, int NumEdge);
double BF_FacetSign(const Element *Element, int NumFacet);

// BF_SortFacetNodes: the local node with the Rank-th smallest global number (Rank from 1) of
// local facet NumFacet.  In/Out: the element's facet-order cache, rebuilt for all facets when
// it belongs to another element number.  State: none else.  On failure: none (the caller has
// checked the facet number).
int BF_SortFacetNodes(Element *Element, int NumFacet, int Rank);

#endif

// assembly/ConstraintLink.h: the entity couples of Link and LinkCplx constraints (periodic and
// similar conditions): nodes paired with their images within a tolerance, edges paired through
// their nodes with their orientation, and the coefficient lookup of one entity.
// The caller evaluates the constraint's mapping function and coefficient expression and hands
// in plain node and edge lists; this module does not read the problem's constraint rows.
#ifndef KESTRUM_CONSTRAINTLINK_H
#define KESTRUM_CONSTRAINTLINK_H

#include "common/GrowList.h"

// LinkCouple: one linked entity; Entity < 0 marks an edge whose image runs against the
// reference edge.
struct LinkCouple {
  int Entity;
  int EntityRef;
  double Coef;
  double Coef2;   // 0 for a real problem
};

// LinkNode: a node with coordinates (for the region: its image by the mapping function) and,
// for a reference node, the coefficient evaluated at it.
struct LinkNode {
  int Num;
  double x, y, z;
  double Coef, Coef2;
};

// LinkEdge: an edge number and its two node numbers (in any order).
struct LinkEdge {
  int Num;
  int Node1, Node2;
};

// Constraint_NodeCouples: pairs every image node with the reference node within Tol in each
// coordinate (the first free one in ascending (x, y, z) order when several are), taking the
// reference node's coefficient.
// In: Nodes[0..n-1], RefNodes[0..nRef-1], Tol > 0.  Out: *Couples, a new list of LinkCouple
// sorted by Entity (owned by the caller).  State: none.
// On failure: "Constraint Link: bad correspondance of number of Nodes (%d, %d)" or "Constraint
// Link: bad correspondance of Nodes (%d, %d) (%e %e %e), TOL=%g" (node, nearest free reference
// node, differences); returns -1 and *Couples is null.
int Constraint_NodeCouples(const LinkNode *Nodes, int n, const LinkNode *RefNodes, int nRef,
                           double Tol, GrowList **Couples);
// Constraint_EdgeCouples: the couple of every edge of Edges with the reference edge joining the
// images of its nodes (NodeCouples, then Fallback when given), negated when the images come in
// decreasing order; the coefficient is the lower node's.
// In: Edges[0..n-1], RefEdges[0..nRef-1], NodeCouples (sorted, from Constraint_NodeCouples),
// Fallback (or null).  Out: *Couples, a new list sorted by |Entity|.  State: none.
// On failure: "Constraint Link: unknown node (%d)", "Constraint Link: bad correspondance for
// edges", "Constraint Link: Bad Coefficient for Edges", "Constraint Link: bad correspondance of
// number of Edges (%d, %d)", "Constraint Link: bad correspondance of Edges (%d, %d)"; returns -1
// and *Couples is null.
int Constraint_EdgeCouples(const LinkEdge *Edges, int n, const LinkEdge *RefEdges, int nRef,
                           GrowList *NodeCouples, GrowList *Fallback, GrowList **Couples);
// LinkFacet: a facet number and its three node numbers (in any order).
struct LinkFacet {
  int Num;
  int Node[3];
};

// Constraint_FacetCouples: as Constraint_EdgeCouples for triangular facets: the image of a facet
// is the set of its nodes' images; the couple is negated when the images, taken in ascending
// order of the facet's own nodes, are an odd permutation of their ascending order.
// On failure: "3-Constraint Link: unknown node (%d)" (no couple in the node list or fallback),
// "5-Constraint Link: Bad Coefficient for Facets", "Constraint Link: bad correspondance of
// number of Facets (%d, %d)", "Constraint Link: bad correspondance of Facets (%d, %d)";
// returns -1 and *Couples is null.
int Constraint_FacetCouples(const LinkFacet *Facets, int n, const LinkFacet *RefFacets, int nRef,
                            GrowList *NodeCouples, GrowList *Fallback, GrowList **Couples);
// Constraint_RegionCouple: the one couple (region, reference region) of a link by regions,
// with the coefficient evaluated once by the caller.
// In: the regions of the group and of the reference group (one each).  Out: *Couples, a new
// list.  On failure: "More than one region for link type constraint"; returns -1, *Couples null.
int Constraint_RegionCouple(int NbrRegions, const int *Regions, int NbrRefRegions,
                            const int *RefRegions, double Coef, double Coef2, GrowList **Couples);
// Constraint_GetLinkCoef: the couple of Entity (by |Entity|) in Couples: *EntityRef its
// |EntityRef|, Coef[0..1] its coefficient, both parts negated when Negate is set and the stored
// entity is negative. Returns 1, or 0 when the entity has no couple (the link does not apply to
// it: the caller goes on with the next constraint); outputs are then untouched.
int Constraint_GetLinkCoef(GrowList *Couples, int Entity, int *EntityRef, int Negate,
                           double *Coef);

#endif

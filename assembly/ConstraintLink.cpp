// assembly/ConstraintLink.cpp: region, node, edge and facet couples of link constraints and their lookup.
// Nodes are paired by a search within the tolerance over reference nodes sorted by exact
// coordinates: a comparator "equal within tol" is not an order, so it is never used to sort.
// State:   none.  Errors: Msg_Error with the messages of ConstraintLink.h; lists are freed.
#include "ConstraintLink.h"

#include "common/Malloc.h"
#include "common/Message.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Builds the couples that tie linked entities to their reference counterparts, and looks single
// couples up again. Node couples come first: the edge and facet builders translate each entity's
// nodes through them, key both sides by ascending node numbers, sort both sides and compare them
// position by position. The finished lists are ordered by absolute entity number, the order that
// the sorted lookups in nodeImage, the facet builder and Constraint_GetLinkCoef depend on. A
// failed build frees its partial list and leaves the output null.
static int compareCoupleEntity(const void *a, const void *b)
{
  // The sign carries orientation, not identity, so key 12 finds a couple stored as -12. A lookup
  // key needs no more than its Entity filled in.
  int p = std::abs(((const LinkCouple *)a)->Entity), q = std::abs(((const LinkCouple *)b)->Entity);
  return (p > q) - (p < q);
}

static bool lessXYZ(const LinkNode *a, const LinkNode *b)
{
  // x must stay the leading criterion, because the window search in Constraint_NodeCouples walks a
  // list ascending in x.
  if(a->x != b->x) return a->x < b->x;
  if(a->y != b->y) return a->y < b->y;
  return a->z < b->z;
}

static double maxDifference(const LinkNode *a, const LinkNode *b)
{
  // The tolerance region is a cube, not a sphere: differences of (0.9, 0.9, 0.9) pass a tolerance
  // of 1.
  return std::max(std::fabs(a->x - b->x), std::max(std::fabs(a->y - b->y), std::fabs(a->z - b->z)));
}

int Constraint_NodeCouples(const LinkNode *Nodes, int n, const LinkNode *RefNodes, int nRef,
                           double Tol, GrowList **Couples)
{
  *Couples = nullptr;
  // Equal counts, together with the used flags below, make the pairing one to one: once n images
  // have each taken a different reference node, none is left over.
  if(n != nRef) {
    Msg_Error("Constraint Link: bad correspondance of number of Nodes (%d, %d)", n, nRef);
    return -1;
  }
  // Pointers are sorted, so the caller's array keeps its order.
  std::vector<const LinkNode *> ref(nRef);
  for(int i = 0; i < nRef; i++) ref[i] = &RefNodes[i];
  std::sort(ref.begin(), ref.end(), lessXYZ);
  // Indexed by position in the sorted ref, not by position in RefNodes.
  std::vector<char> used(nRef, 0);
  // With n = 0 the result is an empty list, not null; null is reserved for failure.
  GrowList *list = List_Create(n > 0 ? n : 1, 10, sizeof(LinkCouple));
  Msg_Debug("==> List of link for nodes");
  for(int i = 0; i < n; i++) {
    const LinkNode *a = &Nodes[i];
    // candidates: x within tol (a window of the x-sorted list), then y and z within tol
    int lo = (int)(std::lower_bound(ref.begin(), ref.end(), a->x - Tol,
                                    [](const LinkNode *r, double x) { return r->x < x; }) - ref.begin());
    int match = -1;
    // With a->x = 1 and Tol = 0.1, the scan starts at the first reference x not below 0.9 and
    // stops at the first one above 1.1.
    for(int k = lo; k < nRef && ref[k]->x <= a->x + Tol; k++)
      if(!used[k] && maxDifference(a, ref[k]) <= Tol) {
        match = k;
        break;
      }
    if(match < 0) {
      // This full scan runs just before failing. Since i couples have used i of the n reference
      // nodes and i < n, a free one remains to be reported.
      int nearest = -1;
      for(int k = 0; k < nRef; k++)
        if(!used[k] && (nearest < 0 || maxDifference(a, ref[k]) < maxDifference(a, ref[nearest]))) nearest = k;
      const LinkNode *r = nearest >= 0 ? ref[nearest] : a;
      Msg_Error("Constraint Link: bad correspondance of Nodes (%d, %d) (%e %e %e), TOL=%g", a->Num,
                r->Num, std::fabs(a->x - r->x), std::fabs(a->y - r->y), std::fabs(a->z - r->z), Tol);
      List_Delete(list);
      return -1;
    }
    used[match] = 1;
    LinkCouple c = {a->Num, ref[match]->Num, ref[match]->Coef, ref[match]->Coef2};
    Msg_Debug("%d %d : coef %e %e", c.Entity, c.EntityRef, c.Coef, c.Coef2);
    List_Add(list, &c);
  }
  // Couples were added in the order of Nodes, which need not be ascending.
  List_Sort(list, compareCoupleEntity);
  *Couples = list;
  return 0;
}

// The couple of a node in the node couples, then in the fallback list; null after the error.
static LinkCouple *nodeImage(int Node, GrowList *NodeCouples, GrowList *Fallback)
{
  LinkCouple key = {Node, 0, 0., 0.};
  LinkCouple *c = (LinkCouple *)List_FindSortedPtr(NodeCouples, &key, compareCoupleEntity);
  if(c) return c;
  // The fallback is consulted after a miss, so a node present in both lists takes its couple from
  // NodeCouples.
  if(!Fallback) {
    Msg_Error("Constraint Link: bad correspondance for edges");
    return nullptr;
  }
  c = (LinkCouple *)List_FindSortedPtr(Fallback, &key, compareCoupleEntity);
  if(!c) Msg_Error("Constraint Link: unknown node (%d)", Node);
  return c;
}

// An edge keyed by its ordered node pair.
struct EdgeKey {
  int Lo, Hi;
  int Num;        // signed edge number
  // Filled for image edges; reference entries hold zeros that are not read.
  double Coef, Coef2;
};

static bool lessEdge(const EdgeKey &a, const EdgeKey &b)
{
  return a.Lo != b.Lo ? a.Lo < b.Lo : a.Hi < b.Hi;
}

int Constraint_EdgeCouples(const LinkEdge *Edges, int n, const LinkEdge *RefEdges, int nRef,
                           GrowList *NodeCouples, GrowList *Fallback, GrowList **Couples)
{
  *Couples = nullptr;
  Msg_Info("== Couples of edges ==");
  std::vector<EdgeKey> image(n), ref(nRef);
  for(int i = 0; i < n; i++) {
    // Taking the lower node first fixes the edge's own direction, whatever order Node1 and Node2
    // have. Edge 12 on nodes 9 and 5 gives a = 5, b = 9; if their images are 40 and 31, the key
    // becomes (31, 40) and the number -12.
    int a = std::min(Edges[i].Node1, Edges[i].Node2), b = std::max(Edges[i].Node1, Edges[i].Node2);
    Msg_Debug("Image %d: a%d, n%d - n%d", i, Edges[i].Num, a, b);
    LinkCouple *ca = nodeImage(a, NodeCouples, Fallback);
    if(!ca) return -1;
    LinkCouple *cb = nodeImage(b, NodeCouples, Fallback);
    if(!cb) return -1;
    // A couple stores one coefficient, so both ends must agree. The bound is absolute: near 1, two
    // neighbouring doubles already differ by more than 1e-18 and are rejected.
    if(std::fabs(ca->Coef - cb->Coef) > 1e-18 || std::fabs(ca->Coef2 - cb->Coef2) > 1e-18) {
      Msg_Error("Constraint Link: Bad Coefficient for Edges");
      return -1;
    }
    EdgeKey k = {ca->EntityRef, cb->EntityRef, Edges[i].Num, ca->Coef, ca->Coef2};
    if(k.Lo > k.Hi) {  // the image runs against the reference edge
      std::swap(k.Lo, k.Hi);
      k.Num = -k.Num;
      Msg_Debug("                         --- (whose source is) --->  a%d, n%d - n%d", k.Num, k.Lo, k.Hi);
    }
    image[i] = k;
  }
  for(int i = 0; i < nRef; i++) {
    int a = std::min(RefEdges[i].Node1, RefEdges[i].Node2), b = std::max(RefEdges[i].Node1, RefEdges[i].Node2);
    Msg_Debug("Ref   %d: a%d, n%d - n%d", i, RefEdges[i].Num, a, b);
    ref[i] = {a, b, RefEdges[i].Num, 0., 0.};
  }
  if(n != nRef) {
    Msg_Error("Constraint Link: bad correspondance of number of Edges (%d, %d)", n, nRef);
    return -1;
  }
  // Once both sides are sorted, equal sets of node pairs line up index by index, so one differing
  // position proves that some edge has no partner.
  std::sort(image.begin(), image.end(), lessEdge);
  std::sort(ref.begin(), ref.end(), lessEdge);
  GrowList *list = List_Create(n > 0 ? n : 1, 10, sizeof(LinkCouple));
  for(int i = 0; i < n; i++) {
    if(image[i].Lo != ref[i].Lo || image[i].Hi != ref[i].Hi) {
      Msg_Error("Constraint Link: bad correspondance of Edges (%d, %d)", std::abs(image[i].Num), ref[i].Num);
      List_Delete(list);
      return -1;
    }
    LinkCouple c = {image[i].Num, ref[i].Num, image[i].Coef, image[i].Coef2};
    Msg_Debug("Final : %d: a%d, n%d - n%d (%.16g + %.16g i) / a%d, n%d - n%d", i, c.Entity,
              image[i].Lo, image[i].Hi, c.Coef, c.Coef2, c.EntityRef, ref[i].Lo, ref[i].Hi);
    List_Add(list, &c);
  }
  // The list is still in the order of the reference node pairs and must be reordered for lookup by
  // entity.
  List_Sort(list, compareCoupleEntity);
  Msg_Info("====> End Link Edge");
  *Couples = list;
  return 0;
}

// A facet keyed by its sorted node triple.
struct FacetKey {
  int Node[3];
  int Num;
  double Coef, Coef2;
};

static bool lessFacet(const FacetKey &a, const FacetKey &b)
{
  for(int k = 0; k < 3; k++)
    if(a.Node[k] != b.Node[k]) return a.Node[k] < b.Node[k];
  return false;
}

// Sorts three numbers; returns 1 for an even permutation, -1 for an odd one.
static int sortThree(int *v)
{
  int sign = 1;
  // Each exchange of neighbours flips the sign: (3, 1, 2) needs two and returns 1, (1, 3, 2) needs
  // one and returns -1.
  for(int i = 0; i < 2; i++)
    for(int j = 0; j < 2 - i; j++)
      if(v[j] > v[j + 1]) {
        std::swap(v[j], v[j + 1]);
        sign = -sign;
      }
  return sign;
}

int Constraint_FacetCouples(const LinkFacet *Facets, int n, const LinkFacet *RefFacets, int nRef,
                            GrowList *NodeCouples, GrowList *Fallback, GrowList **Couples)
{
  *Couples = nullptr;
  Msg_Info("== Couples of facets ==");
  std::vector<FacetKey> image(n), ref(nRef);
  for(int i = 0; i < n; i++) {
    int own[3] = {Facets[i].Node[0], Facets[i].Node[1], Facets[i].Node[2]};
    // The sign is dropped on purpose: ascending own nodes define the facet's starting orientation.
    sortThree(own);
    FacetKey k;
    k.Num = Facets[i].Num;
    for(int m = 0; m < 3; m++) {
      LinkCouple key = {own[m], 0, 0., 0.};
      LinkCouple *c = (LinkCouple *)List_FindSortedPtr(NodeCouples, &key, compareCoupleEntity);
      if(!c && Fallback) c = (LinkCouple *)List_FindSortedPtr(Fallback, &key, compareCoupleEntity);
      if(!c) {
        Msg_Error("3-Constraint Link: unknown node (%d)", own[m]);
        return -1;
      }
      // The first node sets the coefficient and the other two are checked against it.
      if(m == 0) {
        k.Coef = c->Coef;
        k.Coef2 = c->Coef2;
      }
      else if(std::fabs(c->Coef - k.Coef) > 1e-18 || std::fabs(c->Coef2 - k.Coef2) > 1e-18) {
        Msg_Error("5-Constraint Link: Bad Coefficient for Facets");
        return -1;
      }
      k.Node[m] = c->EntityRef;
    }
    // Own nodes 2, 5, 8 with images 10, 30, 20 take one exchange, so the facet number is negated;
    // images 30, 10, 20 take two and keep it.
    if(sortThree(k.Node) < 0) k.Num = -k.Num;
    image[i] = k;
  }
  for(int i = 0; i < nRef; i++) {
    ref[i] = {{RefFacets[i].Node[0], RefFacets[i].Node[1], RefFacets[i].Node[2]}, RefFacets[i].Num, 0., 0.};
    sortThree(ref[i].Node);
  }
  if(n != nRef) {
    Msg_Error("Constraint Link: bad correspondance of number of Facets (%d, %d)", n, nRef);
    return -1;
  }
  std::sort(image.begin(), image.end(), lessFacet);
  std::sort(ref.begin(), ref.end(), lessFacet);
  GrowList *list = List_Create(n > 0 ? n : 1, 10, sizeof(LinkCouple));
  for(int i = 0; i < n; i++) {
    // Neither key being less than the other means that all three nodes agree.
    if(lessFacet(image[i], ref[i]) || lessFacet(ref[i], image[i])) {
      Msg_Error("Constraint Link: bad correspondance of Facets (%d, %d)", std::abs(image[i].Num), ref[i].Num);
      List_Delete(list);
      return -1;
    }
    LinkCouple c = {image[i].Num, ref[i].Num, image[i].Coef, image[i].Coef2};
    List_Add(list, &c);
  }
  List_Sort(list, compareCoupleEntity);
  *Couples = list;
  return 0;
}

int Constraint_RegionCouple(int NbrRegions, const int *Regions, int NbrRefRegions,
                            const int *RefRegions, double Coef, double Coef2, GrowList **Couples)
{
  *Couples = nullptr;
  // This check also guards the reads of element 0 below.
  if(NbrRegions != 1 || NbrRefRegions != 1) {
    Msg_Error("More than one region for link type constraint");
    return -1;
  }
  LinkCouple c = {Regions[0], RefRegions[0], Coef, Coef2};
  *Couples = List_Create(1, 1, sizeof(LinkCouple));
  List_Add(*Couples, &c);
  return 0;
}

int Constraint_GetLinkCoef(GrowList *Couples, int Entity, int *EntityRef, int Negate, double *Coef)
{
  if(!Couples) return 0;
  LinkCouple key = {Entity, 0, 0., 0.};
  LinkCouple *c = (LinkCouple *)List_FindSortedPtr(Couples, &key, compareCoupleEntity);
  if(!c) return 0;
  *EntityRef = std::abs(c->EntityRef);
  // For the couple (-12, 44, 0.5, 0), Entity 12 yields -0.5 with Negate set and 0.5 without it.
  double s = (Negate && c->Entity < 0) ? -1. : 1.;
  // Coef must have room for two values, even when the imaginary part is zero.
  Coef[0] = s * c->Coef;
  Coef[1] = s * c->Coef2;
  return 1;
}

// geometry/Element.h: the element being integrated or evaluated.
// One Element record describes the mesh element in hand: its node coordinates, the geometric
// shape functions and their reference gradients at the current point, and the Jacobian of the
// map from the reference element to real space with its determinant and inverse. The keys
// below make the per-element loads run once per element, however many points are evaluated.
#ifndef KESTRUM_ELEMENT_H
#define KESTRUM_ELEMENT_H

struct GeoElement;
struct JacobianCase;
struct GlobalBasisFunction;

enum {
  MAX_NODES = 60,               // nodes of one element
  MAX_GROUPS_OF_ENTITIES = 60,  // group-of-entities slots of one element
  MAX_ELEMENT_FACETS = 6,       // local facets of one element (hexahedron)
  MAX_FACET_NODES = 4,          // nodes of one local facet
};

// One group-of-entities slot, filled by the degree-of-freedom collection. A slot stands for
// one basis function (with one of its sub-functions) on one group, so the factor expressions
// belong to the slot, not to its entities.
struct ElementGroupOfEntities {
  int GroupNum;                      // group number
  int NbrEntities;
  int NumEntities[MAX_NODES];        // signed local entity numbers
  int SubFunction;                   // expression index of the sub-function, -1 for none
  int SubdFunction;                  // expression index of the sub-derivative, -1 for none
};

// The nodes of one local facet sorted by global number: local and global numbers.
struct ElementSortedFacet {
  int NbrNodes;
  int LocalNode[MAX_FACET_NODES];
  int GlobalNode[MAX_FACET_NODES];
};

struct Element {
  struct GeoElement *GeoElement;    // the mesh element
  int Num, Type, Region;       // copies of its fields

  Element *ElementSource;      // element of the integration domain during a source walk
  Element *ElementTrace;       // element of a trace group touching this one; null when none

  int NumLastElementForNodesCoordinates;  // coordinate key: Num of x, y, z; -1 for none
  double x[MAX_NODES], y[MAX_NODES], z[MAX_NODES];

  int NumLastElementForSolidAngle;        // solid-angle key (assembly); -1 for none
  double SolidAngle[MAX_NODES];

  int NumLastElementForSortedNodesByFacet;  // facet-order key (basis functions); -1 for none
  ElementSortedFacet SortedNodesByFacet[MAX_ELEMENT_FACETS];

  double n[MAX_NODES];         // shape functions at the current point
  double dndu[MAX_NODES][3];   // their derivatives in u, v, w

  struct JacobianCase *JacobianCase;  // case of the Jacobian method of the element's region
  double Jac[3][3], DetJac, InvJac[3][3];

  int NumLastElementForGroupsOfEntities;  // group-entity key (assembly); -1 for none
  int NbrGroupsOfEntities;
  ElementGroupOfEntities GroupsOfEntities[MAX_GROUPS_OF_ENTITIES];
  int NbrGlobalBasisFunction;
  struct GlobalBasisFunction *GlobalBasisFunction[MAX_GROUPS_OF_ENTITIES];
};

// Init_Element: resets the per-element caches before a new walk over elements.
// In/Out: *Element: ElementTrace becomes null; the coordinate, solid-angle, facet-order and
//         group-entity keys become -1.  State: none.  On failure: none.
void Init_Element(Element *Element);

#endif

// geometry/Element.cpp: reset of the per-element caches of an Element.
// Reads: nothing.  Writes: the Element given.  Globals: none.  Errors: none.
#include "Element.h"

void Init_Element(Element *Element)
{
  Element->ElementTrace = nullptr;
  Element->NumLastElementForNodesCoordinates = -1;
  Element->NumLastElementForSolidAngle = -1;
  Element->NumLastElementForSortedNodesByFacet = -1;
  Element->NumLastElementForGroupsOfEntities = -1;
}

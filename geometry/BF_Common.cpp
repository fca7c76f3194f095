// geometry/BF_Common.cpp: refusal rules, local incidence and orientation signs for the basis
// functions of the element families.
// Reads:   Element->Type, its GeoElement's node, edge and facet numbers.
// Writes:  the facet-order cache of the Element (BF_SortFacetNodes).  Globals: none.
// Errors:  the texts of the rules given by the families (BF_AcceptType, BF_WrongNumber).
#include "BF_Common.h"
#include "Element.h"
#include "ElementTypes.h"
#include "GeoData.h"
#include "common/Message.h"

#include <cstdlib>

namespace {

// ORDER: ElementTypeBits (Line ... Pyramid, the columns of BF_TypeRule::Action)
int firstOrderIndex(int Type)
{
  switch(Type) {
  case LINE: return 0;
  case TRIANGLE: return 1;
  case QUADRANGLE: return 2;
  case TETRAHEDRON: return 3;
  case HEXAHEDRON: return 4;
  case PRISM: return 5;
  case PYRAMID: return 6;
  }
  return -1;
}

const char *const UpperName[7] = { "LINE", "TRIANGLE", "QUADRANGLE", "TETRAHEDRON",
                                   "HEXAHEDRON", "PRISM", "PYRAMID" };

}  // namespace

int BF_AcceptType(const BF_TypeRule *Rule, int Type)
{
  const int i = firstOrderIndex(Type);
  const char action = (i < 0) ? 'u' : Rule->Action[i];
  switch(action) {
  case 'c': return 1;
  case 'n':
    Msg_Error("%s not ready for %s", Rule->Base,
              (i == 4 && Rule->HexName) ? Rule->HexName : UpperName[i]);
    return 0;
  case 'a': Msg_Error("%s cannot be associated with this type of element", Rule->Base); return 0;
  case 'x': Msg_Error("You should never end up here!"); return 0;
  }
  Msg_Error("%s", Rule->Unknown);
  return 0;
}

void BF_WrongNumber(const BF_TypeRule *Rule) { Msg_Error("%s", Rule->WrongNumber); }

int BF_EdgeNodes(int Type, int NumEdge, int *a, int *b)
{
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  if(!row || NumEdge < 1 || NumEdge > row->NbrEdges) return 0;
  int nbr;
  const int *table = Geo_GetEdgeNodeTable(Type, &nbr);
  const int *e = table + (NumEdge - 1) * GEO_INCIDENCE_ROW;
  *a = abs(e[0]);
  *b = abs(e[1]);
  return 1;
}

int BF_FacetNodes(int Type, int NumFacet, int Nodes[4])
{
  const ElementTypeRow *row = Geo_ElementTypeRow(Type);
  if(!row || NumFacet < 1 || NumFacet > row->NbrFacets) return 0;
  int nbr;
  const int *table = Geo_GetFacetNodeTable(Type, &nbr);
  const int *f = table + (NumFacet - 1) * GEO_INCIDENCE_ROW;
  int n = 0;
  while(n < GEO_MAX_ENTITY_NODES && f[n]) {
    Nodes[n] = abs(f[n]);
    n++;
  }
  return n;
}

double BF_EdgeSign(const Element *Element, int NumEdge)
{
  const GeoElement *geo = Element->GeoElement;
  if(!geo || !geo->NumEdges || NumEdge < 1 || NumEdge > geo->NbrEdges) return 1.;
  return geo->NumEdges[NumEdge - 1] < 0 ? -1. : 1.;
}

double BF_FacetSign(const Element *Element, int NumFacet)
{
  const GeoElement *geo = Element->GeoElement;
  if(!geo || !geo->NumFacets || NumFacet < 1 || NumFacet > geo->NbrFacets) return 1.;
  return geo->NumFacets[NumFacet - 1] < 0 ? -1. : 1.;
}

int BF_SortFacetNodes(Element *Element, int NumFacet, int Rank)
{
  if(Element->NumLastElementForSortedNodesByFacet != Element->Num) {
    // The type's facet count: the GeoElement's is 0 until its facets are numbered.
    const ElementTypeRow *row = Geo_ElementTypeRow(Element->Type);
    const int nbrFacets = row ? row->NbrFacets : 0;
    for(int f = 0; f < nbrFacets && f < MAX_ELEMENT_FACETS; f++) {
      ElementSortedFacet *s = &Element->SortedNodesByFacet[f];
      int nodes[4];
      s->NbrNodes = BF_FacetNodes(Element->Type, f + 1, nodes);
      for(int i = 0; i < s->NbrNodes; i++) {
        s->LocalNode[i] = nodes[i];
        s->GlobalNode[i] = Element->GeoElement->NumNodes[nodes[i] - 1];
      }
      for(int i = 1; i < s->NbrNodes; i++)  // insertion sort: at most four entries
        for(int j = i; j > 0 && s->GlobalNode[j - 1] > s->GlobalNode[j]; j--) {
          int t = s->GlobalNode[j]; s->GlobalNode[j] = s->GlobalNode[j - 1]; s->GlobalNode[j - 1] = t;
          t = s->LocalNode[j]; s->LocalNode[j] = s->LocalNode[j - 1]; s->LocalNode[j - 1] = t;
        }
    }
    Element->NumLastElementForSortedNodesByFacet = Element->Num;
  }
  return Element->SortedNodesByFacet[NumFacet - 1].LocalNode[Rank - 1];
}

// geometry/GeoEntityNumbering.cpp: signed global numbers of the edges and facets of elements.
// Reads:   the element's nodes (edges) or signed edges (facets), the type's incidence tables.
// Writes:  the current mesh's EdgesXNodes/FacetsXEdges, NbrEdges/NbrFacets and the counts of
//          numbered elements; the element's NumEdges/NumFacets.
// Errors:  "Unknown incidence matrix for element type %d" for a type without tables.
//
// A local entity is keyed by its signed entries sorted by absolute value and negated so that
// the first is positive; the flip is the orientation. Numbers follow the order in which
// elements are numbered, from 1.
#include "GeoData.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstdlib>

int Geo_EntityKey(const int *Row, const int *Values, int *Key, int *Sign)
{
  int n = 0;
  for(; n < GEO_MAX_ENTITY_NODES && Row[n]; n++) {
    int k = Row[n];
    Key[n] = k > 0 ? Values[k - 1] : -Values[-k - 1];
  }
  for(int i = 1; i < n; i++) {  // at most four entries: insertion sort by absolute value
    int v = Key[i], j = i - 1;
    while(j >= 0 && abs(Key[j]) > abs(v)) {
      Key[j + 1] = Key[j];
      j--;
    }
    Key[j + 1] = v;
  }
  *Sign = 1;
  if(n && Key[0] < 0) {
    *Sign = -1;
    for(int i = 0; i < n; i++) Key[i] = -Key[i];
  }
  return n;
}

// Numbers the entities of one element from its values and one incidence table.
static void numberEntities(const int *Table, int NbrEntities, const int *Values,
                           GeoEntityTable *Entities, int *Counter, int *Numbers)
{
  int key[GEO_MAX_ENTITY_NODES];
  for(int i = 0; i < NbrEntities; i++) {
    int sign;
    int n = Geo_EntityKey(Table + GEO_INCIDENCE_ROW * i, Values, key, &sign);
    int num = Geo_FindEntity(Entities, n, key);
    if(!num) {
      num = ++*Counter;
      Geo_AddEntity(Entities, num, n, key);
    }
    Numbers[i] = sign * num;
  }
}

int Geo_NumberElementEdges(GeoElement *Element)
{
  if(Element->NumEdges) return 0;
  int nbr;
  const int *table = Geo_GetEdgeNodeTable(Element->Type, &nbr);
  if(!table && !Geo_ElementTypeRow(Element->Type)) return -1;
  if(!table && Geo_ElementTypeRow(Element->Type)->NbrEdges < 0) return -1;
  GeoData *geo = Geo_GetCurrentGeoData();
  Element->NbrEdges = nbr;
  Element->NumEdges = (int *)Malloc((size_t)nbr * sizeof(int));
  geo->NbrElementsWithEdges++;
  if(nbr)
    numberEntities(table, nbr, Element->NumNodes, geo->EdgesXNodes, &geo->NbrEdges,
                   Element->NumEdges);
  return 0;
}

int Geo_NumberElementFacets(GeoElement *Element)
{
  if(Element->NumFacets) return 0;
  int nbr;
  const int *table = Geo_GetFacetEdgeTable(Element->Type, &nbr);
  const ElementTypeRow *row = Geo_ElementTypeRow(Element->Type);
  if(!table && (!row || row->NbrFacets < 0)) return -1;
  if(!Element->NumEdges && Geo_NumberElementEdges(Element)) return -1;
  GeoData *geo = Geo_GetCurrentGeoData();
  Element->NbrFacets = nbr;
  Element->NumFacets = (int *)Malloc((size_t)nbr * sizeof(int));
  geo->NbrElementsWithFacets++;
  if(nbr)
    numberEntities(table, nbr, Element->NumEdges, geo->FacetsXEdges, &geo->NbrFacets,
                   Element->NumFacets);
  return 0;
}

// Stores the numbers of one element's entities into a table; 0, or the local index + 1 of an
// entity whose number contradicts the key or an earlier element.
static int restoreEntities(const int *Table, int NbrEntities, const int *Values,
                           const int *Numbers, GeoEntityTable *Entities, int *Counter)
{
  int key[GEO_MAX_ENTITY_NODES];
  for(int i = 0; i < NbrEntities; i++) {
    int sign, n = Geo_EntityKey(Table + GEO_INCIDENCE_ROW * i, Values, key, &sign);
    int s = Numbers[i], num = s < 0 ? -s : s;
    if(!s || sign * num != s) return i + 1;
    int found = Geo_FindEntity(Entities, n, key);
    if(found && found != num) return i + 1;
    if(!found) {
      if(Geo_GetEntity(Entities, num)) return i + 1;
      Geo_AddEntity(Entities, num, n, key);
    }
    if(num > *Counter) *Counter = num;
  }
  return 0;
}

int Geo_RebuildEntityTables(GeoData *GeoData)
{
  Geo_DeleteEntityTable(GeoData->EdgesXNodes);
  Geo_DeleteEntityTable(GeoData->FacetsXEdges);
  GeoData->EdgesXNodes = Geo_CreateEntityTable();
  GeoData->FacetsXEdges = Geo_CreateEntityTable();
  GeoData->NbrEdges = GeoData->NbrFacets = 0;
  int n = List_Count(GeoData->Elements);
  GeoElement *elements = n ? (GeoElement *)GeoData->Elements->storage : nullptr;
  for(int i = 0; i < n; i++) {
    const GeoElement *e = &elements[i];
    int nbr;
    if(e->NbrEdges) {
      const int *table = Geo_GetEdgeNodeTable(e->Type, &nbr);
      int bad = table && nbr == e->NbrEdges
                  ? restoreEntities(table, nbr, e->NumNodes, e->NumEdges, GeoData->EdgesXNodes,
                                    &GeoData->NbrEdges)
                  : 1;
      if(bad) {
        Msg_Error("Edge %d of element %d does not match the mesh", bad, e->Num);
        return -1;
      }
    }
    if(e->NbrFacets) {
      const int *table = Geo_GetFacetEdgeTable(e->Type, &nbr);
      int bad = table && nbr == e->NbrFacets && e->NbrEdges
                  ? restoreEntities(table, nbr, e->NumEdges, e->NumFacets, GeoData->FacetsXEdges,
                                    &GeoData->NbrFacets)
                  : 1;
      if(bad) {
        Msg_Error("Facet %d of element %d does not match the mesh", bad, e->Num);
        return -1;
      }
    }
  }
  return 0;
}

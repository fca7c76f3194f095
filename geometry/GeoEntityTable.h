// geometry/GeoEntityTable.h: the global edges or facets of a mesh, found again by their key.
// An entity is keyed by its signed entries (the two nodes of an edge, the signed edges of a
// facet) sorted by absolute value, the first positive. Entities are ordered by NbrNodes, then
// entry by entry by signed value; walks run in that order. Lookups go through chains by the
// first key entry, so numbering the entities of a large mesh stays linear in its size.
#ifndef KESTRUM_GEOENTITYTABLE_H
#define KESTRUM_GEOENTITYTABLE_H

#include "ElementTypes.h"

// One global edge or facet.
struct GeoEntity {
  int Num;                                // global number, from 1
  int NbrNodes;                           // entries of the key; 0 marks an unused number
  int NumNodes[GEO_MAX_ENTITY_NODES];     // the key
};

struct GeoEntityTable {
  int NbrSlots;         // numbers 1..NbrSlots have a slot in Entities
  int Capacity;         // slots allocated in Entities
  int Count;            // entities stored
  GeoEntity *Entities;  // the entity of number n at n - 1
  int HeadBits;         // 2^HeadBits chain heads
  int *Heads;           // the first entity number of each chain, 0 for an empty chain
  int *Next;            // the next entity number in the chain of entity n at n - 1
};

// Geo_CreateEntityTable / Geo_DeleteEntityTable: an empty table; frees one (null accepted).
GeoEntityTable *Geo_CreateEntityTable();
void Geo_DeleteEntityTable(GeoEntityTable *table);

// Geo_FindEntity: the number of the entity with this key, 0 when absent.
// In: NbrNodes (1..GEO_MAX_ENTITY_NODES) key entries.  State: none.  On failure: none.
int Geo_FindEntity(const GeoEntityTable *table, int NbrNodes, const int *Key);

// Geo_AddEntity: stores the entity {Num, key}. In: Num >= 1, not yet used, key not yet stored.
// State: none.  On failure: none (the caller tests both with Geo_FindEntity/Geo_GetEntity).
void Geo_AddEntity(GeoEntityTable *table, int Num, int NbrNodes, const int *Key);

// Geo_GetEntity: the entity of number Num, or null when the number is unused.
const GeoEntity *Geo_GetEntity(const GeoEntityTable *table, int Num);

// Geo_CountEntities: number of entities stored (0 for a null table).
int Geo_CountEntities(const GeoEntityTable *table);

// Geo_ForEachEntity: calls function(entity, data) for every entity in the entity order.
// State: a temporary index of the order.  On failure: none.
void Geo_ForEachEntity(const GeoEntityTable *table,
                       void (*function)(const GeoEntity *entity, void *data), void *data);

// Geo_CompareEntities: the entity order (NbrNodes, then the signed entries).
int Geo_CompareEntities(const GeoEntity *a, const GeoEntity *b);

#endif

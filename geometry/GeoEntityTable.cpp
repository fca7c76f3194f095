// geometry/GeoEntityTable.cpp: storage and keyed lookup of the global edges and facets.
// Reads:   nothing global.  Writes: the tables passed in.
// Errors:  none; memory exhaustion is the allocation layer's fatal.
//
// Invariants: every stored entity of number n sits at Entities[n - 1] with NbrNodes > 0 and
// is in exactly one chain, that of its first key entry; there are at least as many chains
// as entities.
//
// A first entry below the number of chains has a chain of its own (its index), so the
// entities that share a first node (edges) or a first edge (facets) are found along one short
// chain, and elements that use nearby numbers touch nearby heads: the lookups of a large mesh
// stay in the processor caches. Larger first entries are hashed onto the chains.
#include "GeoEntityTable.h"
#include "common/Malloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

enum { INITIAL_HEAD_BITS = 10 };

static inline int headOf(const GeoEntityTable *table, int First)
{
  uint32_t size = (uint32_t)1 << table->HeadBits, v = (uint32_t)First;
  if(v < size) return (int)v;
  uint64_t h = (uint64_t)v * 0x9E3779B97F4A7C15ull;
  return (int)(h >> (64 - table->HeadBits));
}

static inline int sameKey(const GeoEntity *e, int NbrNodes, const int *Key)
{
  if(e->NbrNodes != NbrNodes) return 0;
  for(int i = 0; i < NbrNodes; i++)
    if(e->NumNodes[i] != Key[i]) return 0;
  return 1;
}

GeoEntityTable *Geo_CreateEntityTable()
{
  GeoEntityTable *table = (GeoEntityTable *)Calloc(1, sizeof(GeoEntityTable));
  table->HeadBits = INITIAL_HEAD_BITS;
  table->Heads = (int *)Calloc((size_t)1 << table->HeadBits, sizeof(int));
  return table;
}

void Geo_DeleteEntityTable(GeoEntityTable *table)
{
  if(!table) return;
  Free(table->Entities);
  Free(table->Next);
  Free(table->Heads);
  Free(table);
}

int Geo_FindEntity(const GeoEntityTable *table, int NbrNodes, const int *Key)
{
  for(int n = table->Heads[headOf(table, Key[0])]; n; n = table->Next[n - 1])
    if(sameKey(&table->Entities[n - 1], NbrNodes, Key)) return n;
  return 0;
}

static void chain(GeoEntityTable *table, int Num)
{
  int h = headOf(table, table->Entities[Num - 1].NumNodes[0]);
  table->Next[Num - 1] = table->Heads[h];
  table->Heads[h] = Num;
}

static void growHeads(GeoEntityTable *table)
{
  Free(table->Heads);
  table->HeadBits++;
  table->Heads = (int *)Calloc((size_t)1 << table->HeadBits, sizeof(int));
  for(int n = 1; n <= table->NbrSlots; n++)
    if(table->Entities[n - 1].NbrNodes) chain(table, n);
}

void Geo_AddEntity(GeoEntityTable *table, int Num, int NbrNodes, const int *Key)
{
  if(Num > table->Capacity) {
    int capacity = table->Capacity ? table->Capacity : 1024;
    while(capacity < Num) capacity = capacity > (1 << 29) ? Num : 2 * capacity;
    table->Entities = (GeoEntity *)Realloc(table->Entities,
                                           Malloc_ArraySize((size_t)capacity, sizeof(GeoEntity)));
    table->Next = (int *)Realloc(table->Next, Malloc_ArraySize((size_t)capacity, sizeof(int)));
    memset(table->Entities + table->Capacity, 0,
           (size_t)(capacity - table->Capacity) * sizeof(GeoEntity));
    table->Capacity = capacity;
  }
  if(Num > table->NbrSlots) table->NbrSlots = Num;
  GeoEntity *e = &table->Entities[Num - 1];
  e->Num = Num;
  e->NbrNodes = NbrNodes;
  memcpy(e->NumNodes, Key, (size_t)NbrNodes * sizeof(int));
  table->Count++;
  if(table->HeadBits < 30 && table->Count > (1 << table->HeadBits))
    growHeads(table);
  else
    chain(table, Num);
}

const GeoEntity *Geo_GetEntity(const GeoEntityTable *table, int Num)
{
  if(!table || Num < 1 || Num > table->NbrSlots) return nullptr;
  const GeoEntity *e = &table->Entities[Num - 1];
  return e->NbrNodes ? e : nullptr;
}

int Geo_CountEntities(const GeoEntityTable *table) { return table ? table->Count : 0; }

int Geo_CompareEntities(const GeoEntity *a, const GeoEntity *b)
{
  if(a->NbrNodes != b->NbrNodes) return a->NbrNodes < b->NbrNodes ? -1 : 1;
  for(int i = 0; i < a->NbrNodes; i++)
    if(a->NumNodes[i] != b->NumNodes[i]) return a->NumNodes[i] < b->NumNodes[i] ? -1 : 1;
  return 0;
}

static int compareEntityPointers(const void *a, const void *b)
{
  return Geo_CompareEntities(*(const GeoEntity *const *)a, *(const GeoEntity *const *)b);
}

void Geo_ForEachEntity(const GeoEntityTable *table,
                       void (*function)(const GeoEntity *entity, void *data), void *data)
{
  if(!table || !table->Count) return;
  const GeoEntity **order =
    (const GeoEntity **)Malloc(Malloc_ArraySize((size_t)table->Count, sizeof(GeoEntity *)));
  int n = 0;
  for(int i = 0; i < table->NbrSlots; i++)
    if(table->Entities[i].NbrNodes) order[n++] = &table->Entities[i];
  qsort(order, (size_t)n, sizeof(GeoEntity *), compareEntityPointers);
  for(int i = 0; i < n; i++) function(order[i], data);
  Free(order);
}

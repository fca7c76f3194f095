// geometry/GeoNodesXElements.cpp: node-to-element incidence of one region group.
// Reads:   the current mesh's elements.  Writes: its NodesXElements cache.
// Errors:  none; a node outside the group's elements has no entries.
//
// The cache holds one group at a time. It is built for every node of the group's elements in
// one pass over the element list, so each node's list keeps the element-list order and has
// as many entries as the node has elements (no fixed bound).
#include "GeoData.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstdlib>
#include <cstring>

static int regionInList(GrowList *RegionList, int Region)
{
  if(!RegionList) return 1;
  const int *regions = (const int *)RegionList->storage;
  for(int i = 0; i < RegionList->count; i++)
    if(regions[i] == Region) return 1;
  return 0;
}

static int compareInts(const void *a, const void *b)
{
  int x = *(const int *)a, y = *(const int *)b;
  return x < y ? -1 : x > y;
}

// Position of a node number in the ascending NodeNum array, -1 when absent.
static int nodePosition(const GeoNodesXElements *c, int Num)
{
  const int *p = (const int *)bsearch(&Num, c->NodeNum, (size_t)c->NbrNodes, sizeof(int),
                                      compareInts);
  return p ? (int)(p - c->NodeNum) : -1;
}

static GeoNodesXElements *buildIncidence(int Group, GrowList *RegionList)
{
  GeoData *geo = Geo_GetCurrentGeoData();
  int nbrElements = List_Count(geo->Elements);
  const GeoElement *elements = nbrElements ? (const GeoElement *)geo->Elements->storage : nullptr;
  GeoNodesXElements *c = (GeoNodesXElements *)Calloc(1, sizeof(GeoNodesXElements));
  c->Group = Group;
  // Every node occurrence of the group's elements, then the distinct node numbers.
  size_t total = 0;
  for(int i = 0; i < nbrElements; i++)
    if(regionInList(RegionList, elements[i].Region)) total += (size_t)elements[i].NbrNodes;
  c->NodeNum = (int *)Malloc(Malloc_ArraySize(total, sizeof(int)));
  size_t k = 0;
  for(int i = 0; i < nbrElements; i++)
    if(regionInList(RegionList, elements[i].Region))
      for(int j = 0; j < elements[i].NbrNodes; j++) c->NodeNum[k++] = abs(elements[i].NumNodes[j]);
  qsort(c->NodeNum, total, sizeof(int), compareInts);
  size_t distinct = 0;
  for(size_t i = 0; i < total; i++)
    if(!distinct || c->NodeNum[distinct - 1] != c->NodeNum[i]) c->NodeNum[distinct++] = c->NodeNum[i];
  c->NbrNodes = (int)distinct;
  // Counts, then offsets, then the signed element numbers in element-list order.
  c->Start = (int *)Calloc(distinct + 1, sizeof(int));
  for(int i = 0; i < nbrElements; i++)
    if(regionInList(RegionList, elements[i].Region))
      for(int j = 0; j < elements[i].NbrNodes; j++)
        c->Start[nodePosition(c, abs(elements[i].NumNodes[j])) + 1]++;
  for(size_t i = 0; i < distinct; i++) c->Start[i + 1] += c->Start[i];
  c->Elements = (int *)Malloc(Malloc_ArraySize(total, sizeof(int)));
  int *fill = (int *)Malloc(Malloc_ArraySize(distinct + 1, sizeof(int)));
  memcpy(fill, c->Start, (distinct + 1) * sizeof(int));
  for(int i = 0; i < nbrElements; i++)
    if(regionInList(RegionList, elements[i].Region))
      for(int j = 0; j < elements[i].NbrNodes; j++) {
        int p = nodePosition(c, abs(elements[i].NumNodes[j]));
        c->Elements[fill[p]++] = j == 0 ? -elements[i].Num : elements[i].Num;
      }
  Free(fill);
  return c;
}

void Geo_GetNodesXElements(int NumNode, int Group, const char *GroupName,
                           GrowList *RegionList, int *NbrElements, int **NumElements)
{
  GeoData *geo = Geo_GetCurrentGeoData();
  if(!geo->NodesXElements || geo->NodesXElements->Group != Group) {
    Msg_Info("  Generate NodesXElements information for Region '%s'", GroupName);
    Geo_FreeNodesXElements(geo->NodesXElements);
    geo->NodesXElements = buildIncidence(Group, RegionList);
  }
  GeoNodesXElements *c = geo->NodesXElements;
  int p = nodePosition(c, NumNode);
  *NbrElements = p < 0 ? 0 : c->Start[p + 1] - c->Start[p];
  *NumElements = p < 0 ? nullptr : c->Elements + c->Start[p];
}

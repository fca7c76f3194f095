// geometry/GeoData.cpp: the mesh record, the current mesh and the lookups of nodes and elements.
// State:   the current GeoData (one process-wide pointer, set only by Geo_SetCurrentGeoData).
// Reads:   the current GeoData.  Writes: node coordinates through the setters.
// Errors:  "Node %d does not exist"; an element or node index outside its list is the list's
//          fatal "Wrong list index (pointer)".
#include "GeoData.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstdlib>
#include <cstring>

// The mesh every lookup works on; written only by Geo_SetCurrentGeoData and Geo_FreeGeoData.
static GeoData *CurrentGeoData = nullptr;

int Geo_CompareNodeNumbers(const void *a, const void *b)
{
  int na = ((const MeshNode *)a)->Num, nb = ((const MeshNode *)b)->Num;
  return na < nb ? -1 : na > nb;
}

int Geo_CompareElementNumbers(const void *a, const void *b)
{
  int na = ((const GeoElement *)a)->Num, nb = ((const GeoElement *)b)->Num;
  return na < nb ? -1 : na > nb;
}

static int compareNormals(const void *a, const void *b)
{
  int na = ((const GeoNormal *)a)->Num, nb = ((const GeoNormal *)b)->Num;
  return na < nb ? -1 : na > nb;
}

void Geo_InitGeoData(GeoData *GeoData, int Num, const char *FileName)
{
  memset(GeoData, 0, sizeof(*GeoData));
  GeoData->Num = Num;
  if(FileName) {
    GeoData->FileName = (char *)Malloc(strlen(FileName) + 1);
    strcpy(GeoData->FileName, FileName);
  }
  GeoData->EdgesXNodes = Geo_CreateEntityTable();
  GeoData->FacetsXEdges = Geo_CreateEntityTable();
  GeoData->Normals = Tree_Create(sizeof(GeoNormal), compareNormals);
  GeoData->CharacteristicLength = 1.;
  GeoData->Grid.Init = 0;
}

// Geo_FreeNodesXElements: drops the incidence cache of a mesh (null accepted).
void Geo_FreeNodesXElements(GeoNodesXElements *incidence)
{
  if(!incidence) return;
  Free(incidence->NodeNum);
  Free(incidence->Start);
  Free(incidence->Elements);
  Free(incidence);
}

void Geo_FreeGeoData(GeoData *GeoData)
{
  Msg_Debug("Freeing GeoData %d", GeoData->Num);
  List_Delete(GeoData->Nodes);
  if(GeoData->Elements) {
    GeoElement *elements = (GeoElement *)GeoData->Elements->storage;
    for(int i = 0; i < GeoData->Elements->count; i++) {
      Free(elements[i].NumNodes);
      Free(elements[i].NumEdges);
      Free(elements[i].NumFacets);
    }
    List_Delete(GeoData->Elements);
  }
  Geo_DeleteEntityTable(GeoData->EdgesXNodes);
  Geo_DeleteEntityTable(GeoData->FacetsXEdges);
  Geo_FreeNodesXElements(GeoData->NodesXElements);
  Tree_Delete(GeoData->Normals);
  List_Delete(GeoData->GroupsForPreResolution);
  Free_SearchGrid(&GeoData->Grid);
  Free(GeoData->H);
  Free(GeoData->P);
  Free(GeoData->FileName);
  if(CurrentGeoData == GeoData) CurrentGeoData = nullptr;
  int num = GeoData->Num;
  memset(GeoData, 0, sizeof(*GeoData));
  GeoData->Num = num;
}

void Geo_SetCurrentGeoData(GeoData *GeoData) { CurrentGeoData = GeoData; }

GeoData *Geo_GetCurrentGeoData() { return CurrentGeoData; }

int Geo_GetNbrGeoElements() { return List_Count(CurrentGeoData->Elements); }

// Element and node access without touching the lists' sorted flag: the elements stay sorted
// by number after reading, and a lookup by number must not re-sort nodes that are in order.
GeoElement *Geo_GetGeoElement(int Index)
{
  GrowList *list = CurrentGeoData->Elements;
  if(!list || Index < 0 || Index >= list->count) Msg_Fatal("Wrong list index (pointer)");
  return (GeoElement *)list->storage + Index;
}

int Geo_GetGeoElementIndex(const GeoElement *Element)
{
  return (int)(Element - (const GeoElement *)CurrentGeoData->Elements->storage);
}

GeoElement *Geo_FindGeoElementByNumber(int Num) { return Geo_FindGeoElementIn(CurrentGeoData, Num); }

GeoElement *Geo_FindGeoElementIn(GeoData *GeoData, int Num)
{
  GrowList *list = GeoData->Elements;
  if(!list || !list->count) return nullptr;
  // Dense numbering from 1 (the usual mesh) finds the element at Num-1 without a search.
  if(Num >= 1 && Num <= list->count && ((GeoElement *)list->storage)[Num - 1].Num == Num)
    return (GeoElement *)list->storage + (Num - 1);
  GeoElement key;
  key.Num = Num;
  return (GeoElement *)bsearch(&key, list->storage, (size_t)list->count, sizeof(GeoElement),
                               Geo_CompareElementNumbers);
}

int Geo_GetNbrMeshNodes() { return List_Count(CurrentGeoData->Nodes); }

MeshNode *Geo_GetMeshNode(int Index)
{
  GrowList *list = CurrentGeoData->Nodes;
  if(!list || Index < 0 || Index >= list->count) Msg_Fatal("Wrong list index (pointer)");
  return (MeshNode *)list->storage + Index;
}

// Sorts the nodes by number unless they are known (or found) to be in order already.
static void sortNodes(GrowList *list)
{
  if(list->sorted == 1) return;
  const MeshNode *nodes = (const MeshNode *)list->storage;
  int i = 1;
  while(i < list->count && nodes[i - 1].Num <= nodes[i].Num) i++;
  if(i < list->count) List_Sort(list, Geo_CompareNodeNumbers);
  list->sorted = 1;
}

MeshNode *Geo_FindMeshNodeByNumber(int Num) { return Geo_FindMeshNodeIn(CurrentGeoData, Num); }

MeshNode *Geo_FindMeshNodeIn(GeoData *GeoData, int Num)
{
  GrowList *list = GeoData->Nodes;
  if(!list || !list->count) return nullptr;
  sortNodes(list);
  // Dense numbering from 1 (the usual mesh) finds the node at Num-1 without a search.
  if(Num >= 1 && Num <= list->count && ((MeshNode *)list->storage)[Num - 1].Num == Num)
    return (MeshNode *)list->storage + (Num - 1);
  MeshNode key;
  key.Num = Num;
  return (MeshNode *)bsearch(&key, list->storage, (size_t)list->count, sizeof(MeshNode),
                             Geo_CompareNodeNumbers);
}

// The node of a signed number, or the error and null.
static MeshNode *nodeOfSignedNumber(int Num)
{
  MeshNode *node = Geo_FindMeshNodeByNumber(abs(Num));
  if(!node) Msg_Error("Node %d does not exist", abs(Num));
  return node;
}

int Geo_CoordinatesOfNodeList(int n, const int *Num, double *x, double *y, double *z)
{
  for(int i = 0; i < n; i++) {
    const MeshNode *node = nodeOfSignedNumber(Num[i]);
    if(!node) return -1;
    x[i] = node->x;
    y[i] = node->y;
    z[i] = node->z;
  }
  return 0;
}

// Moved nodes make every cached normal stale, and every other cache of geometry (counted).
static void dropNormals()
{
  CurrentGeoData->NodeMoves++;
  Tree_Delete(CurrentGeoData->Normals);
  CurrentGeoData->Normals = Tree_Create(sizeof(GeoNormal), compareNormals);
}

int Geo_SetCoordinatesOfNodeList(int n, const int *Num, const double *x, const double *y,
                                 const double *z)
{
  dropNormals();
  for(int i = 0; i < n; i++) {
    MeshNode *node = nodeOfSignedNumber(Num[i]);
    if(!node) return -1;
    node->x = x[i];
    node->y = y[i];
    node->z = z[i];
  }
  return 0;
}

// Sets one coordinate (0 x, 1 y, 2 z) of the listed nodes.
static int setOneCoordinate(int n, const int *Num, const double *value, int axis)
{
  dropNormals();
  for(int i = 0; i < n; i++) {
    MeshNode *node = nodeOfSignedNumber(Num[i]);
    if(!node) return -1;
    (axis == 0 ? node->x : axis == 1 ? node->y : node->z) = value[i];
  }
  return 0;
}

int Geo_SetXOfNodeList(int n, const int *Num, const double *x) { return setOneCoordinate(n, Num, x, 0); }
int Geo_SetYOfNodeList(int n, const int *Num, const double *y) { return setOneCoordinate(n, Num, y, 1); }
int Geo_SetZOfNodeList(int n, const int *Num, const double *z) { return setOneCoordinate(n, Num, z, 2); }

const int *Geo_LocalNodesOfEdge(const GeoElement *Element, int i)
{
  int nbr;
  const int *table = Geo_GetEdgeNodeTable(Element->Type, &nbr);
  return table ? table + GEO_INCIDENCE_ROW * i : nullptr;
}

const int *Geo_LocalNodesOfFacet(const GeoElement *Element, int i)
{
  int nbr;
  const int *table = Geo_GetFacetNodeTable(Element->Type, &nbr);
  return table ? table + GEO_INCIDENCE_ROW * i : nullptr;
}

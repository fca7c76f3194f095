// geometry/MshWrite.cpp: writing chosen regions of a mesh in the MSH version-1 text format.
// Reads:   the GeoData's nodes and elements.  Writes: the named file.
// Errors:  "Unable to open file '%s'", "Node %d does not exist", a type without MSH code; all
//          checked before the file is opened, so no partial file is left behind by them.
//
// The nodes are written in ascending number order, except that a node first met at the very
// last node visited comes last: the order of a node list that is sorted before every search.
#include "MeshFiles.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OsServices.h"
#include "common/SafeWrite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static int compareInts(const void *a, const void *b)
{
  int x = *(const int *)a, y = *(const int *)b;
  return x < y ? -1 : x > y;
}

static int regionSelected(const int *Sorted, int Count, int Region)
{
  return Count && bsearch(&Region, Sorted, (size_t)Count, sizeof(int), compareInts) != nullptr;
}

// The selected elements (positions) and their nodes in writing order.
struct SavedPart {
  int NbrElements, *Elements;
  int NbrNodes;
  const MeshNode **Nodes;
};

static void freePart(SavedPart *part)
{
  Free(part->Elements);
  Free(part->Nodes);
}

// Fills part; returns 0, or the number of a node that does not exist (nothing reported, so
// that the caller frees the part first).
static int collectPart(GeoData *geo, GrowList *Regions, SavedPart *part)
{
  memset(part, 0, sizeof(*part));
  int nbrRegions = List_Count(Regions);
  int *regions = (int *)Malloc((size_t)(nbrRegions ? nbrRegions : 1) * sizeof(int));
  if(nbrRegions) memcpy(regions, Regions->storage, (size_t)nbrRegions * sizeof(int));
  qsort(regions, (size_t)nbrRegions, sizeof(int), compareInts);
  int nbrElements = List_Count(geo->Elements);
  const GeoElement *elements = nbrElements ? (const GeoElement *)geo->Elements->storage : nullptr;
  part->Elements = (int *)Malloc((size_t)(nbrElements ? nbrElements : 1) * sizeof(int));
  size_t visits = 0;
  for(int i = 0; i < nbrElements; i++)
    if(regionSelected(regions, nbrRegions, elements[i].Region)) {
      part->Elements[part->NbrElements++] = i;
      visits += (size_t)elements[i].NbrNodes;
    }
  Free(regions);
  // Every node visit in order; the last visit's node goes last when it was new there.
  int *numbers = (int *)Malloc(Malloc_ArraySize(visits ? visits : 1, sizeof(int)));
  size_t k = 0;
  for(int i = 0; i < part->NbrElements; i++) {
    const GeoElement *e = &elements[part->Elements[i]];
    for(int j = 0; j < e->NbrNodes; j++) numbers[k++] = e->NumNodes[j];
  }
  int last = 0, lastIsNew = 0;
  if(visits) {
    last = numbers[visits - 1];
    lastIsNew = 1;
    for(size_t i = 0; i + 1 < visits && lastIsNew; i++)
      if(numbers[i] == last) lastIsNew = 0;
  }
  size_t sortedCount = lastIsNew ? visits - 1 : visits;
  qsort(numbers, sortedCount, sizeof(int), compareInts);
  size_t distinct = 0;
  for(size_t i = 0; i < sortedCount; i++)
    if(!distinct || numbers[distinct - 1] != numbers[i]) numbers[distinct++] = numbers[i];
  if(lastIsNew) numbers[distinct++] = last;
  part->Nodes = (const MeshNode **)Malloc(Malloc_ArraySize(distinct ? distinct : 1, sizeof(MeshNode *)));
  for(size_t i = 0; i < distinct; i++) {
    part->Nodes[i] = Geo_FindMeshNodeIn(geo, numbers[i]);
    if(!part->Nodes[i]) {
      int missing = numbers[i];
      Free(numbers);
      return missing ? missing : -1;
    }
  }
  part->NbrNodes = (int)distinct;
  Free(numbers);
  return 0;
}

static void writePart(FILE *file, GeoData *geo, const SavedPart *part, const int *Codes)
{
  const GeoElement *elements = (const GeoElement *)(geo->Elements ? geo->Elements->storage : nullptr);
  fprintf(file, "$NOD\n%d\n", part->NbrNodes);
  for(int i = 0; i < part->NbrNodes; i++)
    fprintf(file, "%d %.16g %.16g %.16g\n", part->Nodes[i]->Num, part->Nodes[i]->x,
            part->Nodes[i]->y, part->Nodes[i]->z);
  fprintf(file, "$ENDNOD\n$ELM\n%d\n", part->NbrElements);
  for(int i = 0; i < part->NbrElements; i++) {
    const GeoElement *e = &elements[part->Elements[i]];
    fprintf(file, "%d %d %d %d %d ", e->Num, Codes[i], e->Region, e->Region, e->NbrNodes);
    for(int j = 0; j < e->NbrNodes; j++) fprintf(file, "%d ", e->NumNodes[j]);
    fprintf(file, "\n");
  }
  fprintf(file, "$ENDELM\n");
}

int Geo_SaveMesh(GeoData *GeoData, GrowList *Regions, const char *FileName)
{
  SavedPart part;
  int missing = collectPart(GeoData, Regions, &part);
  if(missing) {
    freePart(&part);
    Msg_Error("Node %d does not exist", missing);
    return -1;
  }
  const GeoElement *elements = part.NbrElements ? (const GeoElement *)GeoData->Elements->storage : nullptr;
  int *codes = (int *)Malloc((size_t)(part.NbrElements ? part.NbrElements : 1) * sizeof(int));
  for(int i = 0; i < part.NbrElements; i++) {
    int type = elements[part.Elements[i]].Type;
    if(!Geo_ElementTypeRow(type)) {
      Free(codes);
      freePart(&part);
      return Geo_ElementTypeToGmsh(FORMAT_GMSH, type);  // reports the unknown type
    }
    codes[i] = Geo_ElementTypeToGmsh(FORMAT_GMSH, type);
  }
  FILE *file = Os_OpenForReplace(FileName, "w");  // renamed over FileName once complete
  if(!file) {
    Free(codes);
    freePart(&part);
    return -1;
  }
  Msg_Info("Saving mesh in file \"%s\" (%d nodes, %d elements)", FileName, part.NbrNodes,
           part.NbrElements);
  writePart(file, GeoData, &part, codes);
  int rc = Os_CommitFile(file);
  Free(codes);
  freePart(&part);
  return rc;
}

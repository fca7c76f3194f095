// geometry/GeoPreSections.cpp: writing and reading the mesh sections of the pre-processing file.
// Reads:   the GeoData and group lists passed in; RunOpt.extraData; Msg.rank.
// Writes:  the open pre-processing file (Dof_PreProcessingFile); on reading, the elements'
//          NumEdges/NumFacets, the entity tables and the groups' extended lists.
// Errors:  "Unknown GeoData: %d", out-of-range positions, counts and group indices (naming the
//          file: a pre-processing file made on another mesh fails here), numbers that
//          contradict the mesh, "Prematured end of file"; warning "No Element in GeoData %d".
#include "GeoPreSections.h"
#include "MshText.h"
#include "assembly/PreProcessingFile.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/RunOptions.h"

#include <cstring>

// Appends the group index to the current mesh's list, which exists only from the first mark on, so
// a mesh must be current before the call. The index is not tested here, since the number of groups
// is unknown; Geo_WritePreResolutionSections tests it. A group marked twice is listed, and
// written, twice.
void Geo_MarkGroupForPreResolution(int Group)
{
  GeoData *geo = Geo_GetCurrentGeoData();
  if(!geo->GroupsForPreResolution) geo->GroupsForPreResolution = List_Create(10, 10, sizeof(int));
  List_Add(geo->GroupsForPreResolution, &Group);
}

// Reports the missing file itself, so callers only turn the null into -1.
static FILE *preFile()
{
  if(!Dof_PreProcessingFile) Msg_Error("No pre-processing file is open");
  return Dof_PreProcessingFile;
}

// Which of the two element sections.
enum { SECTION_EDGES, SECTION_FACETS };

// Callback of Geo_ForEachEntity, with the open file as data. Lines come in key order, not by
// number, which is why each starts with the entity's number.
static void writeEntity(const GeoEntity *entity, void *data)
{
  FILE *file = (FILE *)data;
  fprintf(file, "%d %d", entity->Num, entity->NbrNodes);
  for(int i = 0; i < entity->NbrNodes; i++) fprintf(file, " %d", entity->NumNodes[i]);
  fprintf(file, "\n");
}

// Walks the elements twice, because the line count must stand before the lines. The caller has
// made sure that the element list is not empty.
static void writeElementSection(FILE *file, GeoData *geo, int Kind)
{
  const char *name = Kind == SECTION_EDGES ? "Edges" : "Facets";
  const GeoElement *e = (const GeoElement *)geo->Elements->storage;
  int n = geo->Elements->count, lines = 0;
  for(int i = 0; i < n; i++) lines += (Kind == SECTION_EDGES ? e[i].NbrEdges : e[i].NbrFacets) != 0;
  // The count is that of the lines that follow: an element numbered with no entity (a point)
  // has no line.
  fprintf(file, "$ElementsX%s\n%d %d\n", name, geo->Num, lines);
  for(int i = 0; i < n; i++) {
    int nbr = Kind == SECTION_EDGES ? e[i].NbrEdges : e[i].NbrFacets;
    const int *num = Kind == SECTION_EDGES ? e[i].NumEdges : e[i].NumFacets;
    // The reader refuses a count of 0, so an element without entities must not get a line.
    if(!nbr) continue;
    // The first number is the position in the element list, not the element number: "12 3 5 -7 9"
    // gives the element at position 12 the entities 5, -7 and 9. The reader indexes its own list
    // with it, so both runs need the same elements in the same order.
    fprintf(file, "%d %d", i, nbr);
    for(int j = 0; j < nbr; j++) fprintf(file, " %d", num[j]);
    fprintf(file, "\n");
  }
  fprintf(file, "$EndElementsX%s\n", name);
  // The entity section is for inspection only. Its name matches none that the reader handles;
  // reading rebuilds the tables from the element numbers instead.
  if(!RunOpt.extraData) return;
  const char *entities = Kind == SECTION_EDGES ? "EdgesXNodes" : "FacetsXEdges";
  GeoEntityTable *table = Kind == SECTION_EDGES ? geo->EdgesXNodes : geo->FacetsXEdges;
  fprintf(file, "$%s  /* Never used, only for test */\n%d %d\n", entities, geo->Num,
          Geo_CountEntities(table));
  Geo_ForEachEntity(table, writeEntity, file);
  fprintf(file, "$End%s\n", entities);
}

static void writeExtendedGroup(FILE *file, int Index, const GeoPreGroup *group)
{
  GrowList *list = *group->ExtendedList;
  int n = List_Count(list);
  const int *v = n ? (const int *)list->storage : nullptr;
  fprintf(file, "$ExtendedGroup  /* %s */\n%d %d\n", group->Name, Index, n);
  for(int i = 0; i < n; i++) {
    // Ten entries to a line, without a leading blank: 12 entries give a line of ten, ended at i =
    // 9, and one of two, ended at i = 11. An empty list writes no entry line.
    fprintf(file, i % 10 ? " %d" : "%d", v[i]);
    if(i % 10 == 9 || i == n - 1) fprintf(file, "\n");
  }
  fprintf(file, "$EndExtendedGroup\n");
}

int Geo_WritePreResolutionSections(GeoData *GeoData, int NbrGroups, const GeoPreGroup *Groups)
{
  // In a parallel run only rank 0 writes; the other ranks report success without touching the
  // file.
  if(Msg.worldCommunicator && Msg.rank != 0) return 0;
  FILE *file = preFile();
  if(!file) return -1;
  if(List_Count(GeoData->Elements)) {
    if(GeoData->NbrEdges) writeElementSection(file, GeoData, SECTION_EDGES);
    if(GeoData->NbrFacets) writeElementSection(file, GeoData, SECTION_FACETS);
  }
  for(int i = 0; i < List_Count(GeoData->GroupsForPreResolution); i++) {
    int index = ((const int *)GeoData->GroupsForPreResolution->storage)[i];
    if(index < 0 || index >= NbrGroups) {
      Msg_Error("Unknown group %d marked for the pre-processing file", index);
      return -1;
    }
    writeExtendedGroup(file, index, &Groups[index]);
  }
  return 0;
}

static int prematureEnd()
{
  Msg_Error("Prematured end of file");
  return -1;
}

// "$ElementsXEdges" / "$ElementsXFacets": mesh index, count, then per element its position,
// its entity count (that of its type) and the signed numbers.
static int readElementSection(FILE *file, GeoData *GeoDatas, int Count, int Kind)
{
  int index, lines;
  if(!Geo_ScanInt(file, &index) || !Geo_ScanInt(file, &lines)) return prematureEnd();
  if(index < 0 || index >= Count) {
    Msg_Error("Unknown GeoData: %d", index);
    return -1;
  }
  GeoData *geo = &GeoDatas[index];
  int nbrElements = List_Count(geo->Elements);
  const char *what = Kind == SECTION_EDGES ? "edges" : "facets";
  // An element has at most one line per section, so a count above the number of elements cannot
  // belong to this mesh.
  if(lines < 0 || lines > nbrElements) {
    Msg_Error("Bad number of elements with %s (%d) in pre-processing file '%s'", what, lines,
              Dof_FileName(DOF_PRE));
    return -1;
  }
  GeoElement *elements = (GeoElement *)geo->Elements->storage;
  for(int k = 0; k < lines; k++) {
    int position, nbr;
    if(!Geo_ScanInt(file, &position) || !Geo_ScanInt(file, &nbr)) return prematureEnd();
    if(position < 0 || position >= nbrElements) {
      Msg_Error("Unknown element position %d in GeoData %d in pre-processing file '%s'", position,
                index, Dof_FileName(DOF_PRE));
      return -1;
    }
    GeoElement *e = &elements[position];
    const ElementTypeRow *row = Geo_ElementTypeRow(e->Type);
    int expected = Kind == SECTION_EDGES ? row->NbrEdges : row->NbrFacets;
    // Testing nbr <= 0 as well rejects types whose expected count is zero or negative, and keeps
    // the allocation size positive.
    if(nbr != expected || nbr <= 0) {
      Msg_Error("Wrong number of %s (%d) for element %d in pre-processing file '%s'", what, nbr,
                e->Num, Dof_FileName(DOF_PRE));
      return -1;
    }
    int **num = Kind == SECTION_EDGES ? &e->NumEdges : &e->NumFacets;
    // Numbers the element already holds are replaced. Their signs and values are not checked here
    // but in Geo_RebuildEntityTables, once all sections are read.
    Free(*num);
    *num = (int *)Malloc((size_t)nbr * sizeof(int));
    (Kind == SECTION_EDGES ? e->NbrEdges : e->NbrFacets) = nbr;
    for(int j = 0; j < nbr; j++)
      if(!Geo_ScanInt(file, &(*num)[j])) return prematureEnd();
  }
  (Kind == SECTION_EDGES ? geo->NbrElementsWithEdges : geo->NbrElementsWithFacets) = lines;
  return 0;
}

// "$ExtendedGroup": group index, count, the entries.
static int readExtendedGroup(FILE *file, int NbrGroups, GeoPreGroup *Groups)
{
  int index, count;
  if(!Geo_ScanInt(file, &index) || !Geo_ScanInt(file, &count)) return prematureEnd();
  if(index < 0 || index >= NbrGroups) {
    Msg_Error("Unknown group %d in pre-processing file '%s'", index, Dof_FileName(DOF_PRE));
    return -1;
  }
  if(count < 0) {
    Msg_Error("Bad count (%d) in section '$ExtendedGroup' of pre-processing file '%s'", count,
              Dof_FileName(DOF_PRE));
    return -1;
  }
  // The count comes from the file, so the bound limits only the first allocation; the loop still
  // asks for count entries and fails if the file ends earlier.
  int bound = Geo_FileRecordBound(file);
  GrowList **list = Groups[index].ExtendedList;
  // The old list goes only after index and count have passed their tests, so a bad header leaves
  // the group unchanged. The new list is stored through ExtendedList, where the group's owner
  // finds it.
  List_Delete(*list);
  *list = List_Create(count < bound ? count : bound, 1, sizeof(int));
  for(int i = 0; i < count; i++) {
    int v;
    if(!Geo_ScanInt(file, &v)) return prematureEnd();
    List_Add(*list, &v);
  }
  return 0;
}

// Dispatches on section names in whatever order they occur, then rebuilds the entity tables. A
// failure returns at once, and what earlier sections stored stays in place.
int Geo_ReadPreResolutionSections(GeoData *GeoDatas, int Count, int NbrGroups,
                                  GeoPreGroup *Groups)
{
  Msg_SyncCommunicator();
  // One mesh without an element list ends the reading with a warning and success, before any
  // section is read, extended groups included. A list that exists but is empty passes.
  for(int i = 0; i < Count; i++)
    if(!GeoDatas[i].Elements) {
      Msg_Warning("No Element in GeoData %d", i);
      return 0;
    }
  FILE *file = preFile();
  if(!file) return -1;
  char line[GEO_LINE_SIZE];
  while(Geo_ReadLine(file, line)) {
    if(line[0] != '$') continue;
    int rc = 0;
    if(!strncmp(line + 1, "ElementsXEdges", 14))
      rc = readElementSection(file, GeoDatas, Count, SECTION_EDGES);
    else if(!strncmp(line + 1, "ElementsXFacets", 15))
      rc = readElementSection(file, GeoDatas, Count, SECTION_FACETS);
    else if(!strncmp(line + 1, "ExtendedGroup", 13))
      rc = readExtendedGroup(file, NbrGroups, Groups);
    if(rc || Geo_SkipToNextSection(file)) return -1;
  }
  // This must wait for the end of the file, since facet keys are made of signed edge numbers and
  // need both sections. It also sets the counters: if the largest edge number read is 40, the next
  // new edge gets 41.
  for(int i = 0; i < Count; i++)
    if(Geo_RebuildEntityTables(&GeoDatas[i])) return -1;
  return 0;
}

// geometry/MshRead.cpp: reading MSH version 1 and 2 mesh files into a GeoData.
// State:   the mesh file handle and its name (open only while one file is read).
// Reads:   the open mesh file.  Writes: the GeoData passed to Geo_ReadFile.
// Errors:  "Unable to open file '%s'", "Unknown mesh file version (%g) in mesh file '%s' ...",
//          "Prematured end of file" for any missing line or record, "Cannot read parametric nodes: ...", the
//          type-code error, and the checks of counts, tags, node counts, element numbers,
//          repeated node numbers and nodes that no section holds (which name the file). Every
//          error stops the reading at once.
#include "MeshFiles.h"
#include "MshText.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OsServices.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

static FILE *MeshFile = nullptr;      // the one mesh file handle
static char *MeshFileName = nullptr;  // its name, for messages

// The largest node count of a type in a version-1 or version-2 file.
enum { MAX_ELEMENT_NODES = 27 };
// Binary records are read in chunks through this buffer of ints.
enum { BINARY_BUFFER_INTS = 1 << 16 };
static int BinaryBuffer[BINARY_BUFFER_INTS];
// A binary node: a 4-byte number and three 8-byte coordinates.
enum { BINARY_NODE_SIZE = 4 + 3 * 8 };

int Geo_OpenFile(const char *Name, const char *Mode)
{
  Geo_CloseFile();
  int notRegular;
  MeshFile = Os_OpenForReading(Name, Mode, &notRegular);
  if(!MeshFile) {
    Msg_Error(notRegular ? OS_NOT_REGULAR_FILE : "Unable to open file '%s'", Name);
    return -1;
  }
  MeshFileName = (char *)Malloc(strlen(Name) + 1);
  strcpy(MeshFileName, Name);
  return 0;
}

void Geo_CloseFile()
{
  if(MeshFile) fclose(MeshFile);
  MeshFile = nullptr;
  Free(MeshFileName);
  MeshFileName = nullptr;
}

FILE *Geo_MeshFile() { return MeshFile; }
const char *Geo_MeshFileName() { return MeshFileName ? MeshFileName : "?"; }

int Geo_ReserveBound() { return Geo_FileRecordBound(MeshFile); }

void Geo_SwapBytes(void *Buffer, int Size, int Count)
{
  char *p = (char *)Buffer;
  for(int i = 0; i < Count; i++, p += Size)
    for(int j = 0; j < Size / 2; j++) {
      char c = p[j];
      p[j] = p[Size - 1 - j];
      p[Size - 1 - j] = c;
    }
}

// Reader state of one file.
struct MshReader {
  FILE *File;
  GeoData *Geo;
  double Version;  // 1.0 until a "$MeshFormat" says otherwise
  int Binary;
  int Swap;
};

static int prematureEnd()
{
  Msg_Error("Prematured end of file");
  return -1;
}

static int readFormat(MshReader *r)
{
  char line[GEO_LINE_SIZE];
  double version;
  int fileType, dataSize;
  if(!Geo_ReadLine(r->File, line) || sscanf(line, "%lf %d %d", &version, &fileType, &dataSize) != 3)
    return prematureEnd();
  if(!(version >= 2. && version < 3.)) {  // written so that a version "nan" is refused too
    Msg_Error("Unknown mesh file version (%g) in mesh file '%s' (write MSH 2.2: gmsh -format "
              "msh22)", version, Geo_MeshFileName());
    return -1;
  }
  r->Version = version;
  if(fileType) {
    Msg_Info("Mesh is in binary format");
    r->Binary = 1;
    int one;
    if(fread(&one, sizeof(int), 1, r->File) != 1) return prematureEnd();
    if(one != 1) {
      Msg_Info("Swapping bytes from binary file");
      r->Swap = 1;
    }
  }
  return 0;
}

// A count line of a section; a negative count is refused.
static int readSectionCount(MshReader *r, const char *Section, int *Count)
{
  if(Geo_ReadCountLine(r->File, Count)) return -1;
  if(*Count < 0) {
    Msg_Error("Bad count (%d) in section '$%s' of mesh file '%s'", *Count, Section,
              Geo_MeshFileName());
    return -1;
  }
  return 0;
}

static int readPhysicalNames(MshReader *r)
{
  // The names are not kept: each is one line after the count.
  int count;
  if(readSectionCount(r, "PhysicalNames", &count)) return -1;
  char line[GEO_LINE_SIZE];
  for(int i = 0; i < count; i++)
    if(!Geo_ReadLine(r->File, line)) return prematureEnd();
  return 0;
}

static void addNode(GeoData *geo, const MeshNode *node)
{
  if(!geo->Nodes->count) {  // only the first node of the mesh sets the box
    geo->Xmin = geo->Xmax = node->x;
    geo->Ymin = geo->Ymax = node->y;
    geo->Zmin = geo->Zmax = node->z;
  }
  else {
    geo->Xmin = fmin(geo->Xmin, node->x);
    geo->Xmax = fmax(geo->Xmax, node->x);
    geo->Ymin = fmin(geo->Ymin, node->y);
    geo->Ymax = fmax(geo->Ymax, node->y);
    geo->Zmin = fmin(geo->Zmin, node->z);
    geo->Zmax = fmax(geo->Zmax, node->z);
  }
  List_Add(geo->Nodes, node);
}

static void setDimension(GeoData *geo)
{
  double dx = geo->Xmax - geo->Xmin, dy = geo->Ymax - geo->Ymin, dz = geo->Zmax - geo->Zmin;
  geo->Dimension = (dx != 0.) + (dy != 0.) + (dz != 0.);
  geo->CharacteristicLength = sqrt(dx * dx + dy * dy + dz * dz);
  if(geo->CharacteristicLength == 0.) geo->CharacteristicLength = 1.;
}

static int readBinaryNodes(MshReader *r, int Count)
{
  enum { CHUNK = BINARY_BUFFER_INTS * (int)sizeof(int) / BINARY_NODE_SIZE };
  char *buffer = (char *)BinaryBuffer;
  for(int k = 0; k < Count;) {
    int m = Count - k < CHUNK ? Count - k : CHUNK;
    if(fread(buffer, BINARY_NODE_SIZE, (size_t)m, r->File) != (size_t)m) return prematureEnd();
    for(int i = 0; i < m; i++) {
      char *record = buffer + (size_t)i * BINARY_NODE_SIZE;
      if(r->Swap) {
        Geo_SwapBytes(record, 4, 1);
        Geo_SwapBytes(record + 4, 8, 3);
      }
      MeshNode node;
      memcpy(&node.Num, record, 4);
      memcpy(&node.x, record + 4, 8);
      memcpy(&node.y, record + 12, 8);
      memcpy(&node.z, record + 20, 8);
      addNode(r->Geo, &node);
    }
    k += m;
  }
  return 0;
}

static int readTextNodes(MshReader *r, int Count)
{
  for(int i = 0; i < Count; i++) {
    MeshNode node;
    if(!Geo_ScanInt(r->File, &node.Num) || !Geo_ScanDouble(r->File, &node.x) ||
       !Geo_ScanDouble(r->File, &node.y) || !Geo_ScanDouble(r->File, &node.z))
      return prematureEnd();
    addNode(r->Geo, &node);
  }
  return 0;
}

static int readNodes(MshReader *r, const char *Section)
{
  int count;
  if(readSectionCount(r, Section, &count)) return -1;
  Msg_Debug("%d nodes", count);
  int bound = Geo_ReserveBound(), reserve = count < bound ? count : bound;
  GeoData *geo = r->Geo;
  if(!geo->Nodes)
    geo->Nodes = List_Create(reserve, 1000, sizeof(MeshNode));
  else
    List_Realloc(geo->Nodes, geo->Nodes->count + reserve);
  int rc = r->Binary ? readBinaryNodes(r, count) : readTextNodes(r, count);
  if(!rc) setDimension(geo);
  return rc;
}

// Appends one element; its number and its node numbers must be positive (the edge and facet
// numbering keeps orientations in the signs of node numbers).
static int addElement(MshReader *r, int Num, int Type, int Region, int ElementaryRegion,
                      int NbrNodes, const int *Nodes)
{
  if(Num <= 0) {
    Msg_Error("Element number %d is not positive in mesh file '%s'", Num, Geo_MeshFileName());
    return -1;
  }
  for(int i = 0; i < NbrNodes; i++)
    if(Nodes[i] <= 0) {
      Msg_Error("Node number %d of element %d is not positive in mesh file '%s'", Nodes[i], Num,
                Geo_MeshFileName());
      return -1;
    }
  GeoElement e;
  e.Num = Num;
  e.Type = Type;
  e.Region = Region;
  e.ElementaryRegion = ElementaryRegion;
  e.NbrNodes = NbrNodes;
  e.NumNodes = (int *)Malloc((size_t)NbrNodes * sizeof(int));
  memcpy(e.NumNodes, Nodes, (size_t)NbrNodes * sizeof(int));
  e.NbrEdges = e.NbrFacets = 0;
  e.NumEdges = e.NumFacets = nullptr;
  List_Add(r->Geo->Elements, &e);
  return 0;
}

static int badTagCount(int Tags, int Num)
{
  Msg_Error("Bad number of tags (%d) for element %d in mesh file '%s'", Tags, Num,
            Geo_MeshFileName());
  return -1;
}

// One binary block: {MSH code, number of elements, number of tags}, then the records.
static int readBinaryBlock(MshReader *r, int Remaining, int *Read)
{
  int header[3];
  if(fread(header, sizeof(int), 3, r->File) != 3) return prematureEnd();
  if(r->Swap) Geo_SwapBytes(header, 4, 3);
  int type = Geo_GmshToElementType(FORMAT_GMSH, header[0]);
  if(type < 0) return -1;
  int nbrNodes = Geo_GmshVersion2NodeCount(type), n = header[1], tags = header[2];
  if(n < 0 || n > Remaining) {
    Msg_Error("Bad element block of %d elements (%d announced ones left) in mesh file '%s'", n,
              Remaining, Geo_MeshFileName());
    return -1;
  }
  if(tags < 0 || tags > BINARY_BUFFER_INTS - 1 - nbrNodes) {
    Msg_Error("Bad number of tags (%d) in an element block of mesh file '%s'", tags,
              Geo_MeshFileName());
    return -1;
  }
  int recordInts = 1 + tags + nbrNodes, chunk = BINARY_BUFFER_INTS / recordInts;
  for(int k = 0; k < n;) {
    int m = n - k < chunk ? n - k : chunk;
    size_t size = (size_t)recordInts * sizeof(int);
    if(fread(BinaryBuffer, size, (size_t)m, r->File) != (size_t)m) return prematureEnd();
    if(r->Swap) Geo_SwapBytes(BinaryBuffer, 4, m * recordInts);
    for(int i = 0; i < m; i++) {
      const int *record = BinaryBuffer + (size_t)i * recordInts;
      if(addElement(r, record[0], type, tags > 0 ? record[1] : 0, tags > 1 ? record[2] : 0,
                    nbrNodes, record + 1 + tags))
        return -1;
    }
    k += m;
  }
  *Read = n;
  return 0;
}

static int readBinaryElements(MshReader *r, int Count)
{
  for(int done = 0; done < Count;) {
    int n;
    if(readBinaryBlock(r, Count - done, &n)) return -1;
    done += n;
  }
  return 0;
}

static int readNodeNumbers(MshReader *r, int NbrNodes, int *Nodes)
{
  for(int j = 0; j < NbrNodes; j++)
    if(!Geo_ScanInt(r->File, &Nodes[j])) return prematureEnd();
  return 0;
}

// Version 2 text: number, MSH code, number of tags, the tags, the nodes of the type.
static int readTextElement2(MshReader *r)
{
  int num, code, tags, nodes[MAX_ELEMENT_NODES];
  if(!Geo_ScanInt(r->File, &num) || !Geo_ScanInt(r->File, &code) || !Geo_ScanInt(r->File, &tags))
    return prematureEnd();
  int type = Geo_GmshToElementType(FORMAT_GMSH, code);
  if(type < 0) return -1;
  if(tags < 0) return badTagCount(tags, num);
  int region = 1, elementary = 1;
  for(int t = 0; t < tags; t++) {
    int tag;
    if(!Geo_ScanInt(r->File, &tag)) return prematureEnd();
    if(t == 0) region = tag;
    if(t == 1) elementary = tag;
  }
  int nbrNodes = Geo_GmshVersion2NodeCount(type);
  if(readNodeNumbers(r, nbrNodes, nodes)) return -1;
  return addElement(r, num, type, region, elementary, nbrNodes, nodes);
}

// Version 1 text: number, MSH code, physical and elementary regions, the node count, the nodes.
static int readTextElement1(MshReader *r)
{
  int num, code, region, elementary, nbrNodes, nodes[MAX_ELEMENT_NODES];
  if(!Geo_ScanInt(r->File, &num) || !Geo_ScanInt(r->File, &code) ||
     !Geo_ScanInt(r->File, &region) || !Geo_ScanInt(r->File, &elementary) ||
     !Geo_ScanInt(r->File, &nbrNodes))
    return prematureEnd();
  int type = Geo_GmshToElementType(FORMAT_GMSH, code);
  if(type < 0) return -1;
  // The count must be the type's; the second-order volume types may also carry the counts of
  // the version-2 format (27, 18 and 14 nodes).
  if(nbrNodes != Geo_GetNbrNodes(type) && nbrNodes != Geo_GmshVersion2NodeCount(type)) {
    Msg_Error("Wrong number of nodes (%d) for element %d of type %s in mesh file '%s'",
              nbrNodes, num, Geo_ElementTypeName(type), Geo_MeshFileName());
    return -1;
  }
  if(readNodeNumbers(r, nbrNodes, nodes)) return -1;
  return addElement(r, num, type, region, elementary, nbrNodes, nodes);
}

// Sorts the elements by number (unless in order already) and refuses a repeated number.
static int sortElements(GeoData *geo)
{
  GeoElement *e = (GeoElement *)geo->Elements->storage;
  int n = geo->Elements->count, i = 1;
  while(i < n && e[i - 1].Num <= e[i].Num) i++;
  if(i < n) List_Sort(geo->Elements, Geo_CompareElementNumbers);
  geo->Elements->sorted = 1;
  for(i = 1; i < n; i++)
    if(e[i].Num == e[i - 1].Num) {
      Msg_Error("Duplicate element number %d in mesh file '%s'", e[i].Num, Geo_MeshFileName());
      return -1;
    }
  return 0;
}

static int readElements(MshReader *r, const char *Section)
{
  int count;
  if(readSectionCount(r, Section, &count)) return -1;
  Msg_Debug("%d elements", count);
  int bound = Geo_ReserveBound(), reserve = count < bound ? count : bound;
  GeoData *geo = r->Geo;
  if(!geo->Elements)
    geo->Elements = List_Create(reserve, 1000, sizeof(GeoElement));
  else
    List_Realloc(geo->Elements, geo->Elements->count + reserve);
  int rc = 0;
  if(r->Binary)
    rc = readBinaryElements(r, count);
  else
    for(int i = 0; i < count && !rc; i++)
      rc = r->Version != 1. ? readTextElement2(r) : readTextElement1(r);
  if(rc) return -1;
  return sortElements(geo);
}

static int startsWith(const char *s, const char *prefix)
{
  return !strncmp(s, prefix, strlen(prefix));
}

// One "$" line: reads its section (if known); 0 to go on, -1 after an error.
static int readSection(MshReader *r, const char *Name)
{
  if(startsWith(Name, "MeshFormat")) return readFormat(r);
  if(startsWith(Name, "PhysicalNames")) return readPhysicalNames(r);
  if(startsWith(Name, "NOE")) return readNodes(r, "NOE");
  if(startsWith(Name, "NOD")) return readNodes(r, "NOD");
  if(startsWith(Name, "Nodes")) return readNodes(r, "Nodes");
  if(startsWith(Name, "ParametricNodes")) {
    Msg_Error("Cannot read parametric nodes: please save mesh file with standard nodes instead!");
    return -1;
  }
  if(startsWith(Name, "ELM")) return readElements(r, "ELM");
  if(startsWith(Name, "Elements")) return readElements(r, "Elements");
  return 0;
}

static int compareInts(const void *a, const void *b)
{
  int x = *(const int *)a, y = *(const int *)b;
  return x < y ? -1 : x > y;
}

// Once every section is in (the elements may come before the nodes): no two nodes share a
// number, and every node an element names exists. A lookup would otherwise find either of
// two nodes, or fail only later, far from the file.
static int checkNodeNumbers(GeoData *geo)
{
  int nbrNodes = List_Count(geo->Nodes), nbrElements = List_Count(geo->Elements);
  if(!nbrElements && nbrNodes < 2) return 0;
  std::vector<int> store((size_t)(nbrNodes ? nbrNodes : 1));  // freed on an error's exit too
  int *numbers = store.data();
  const MeshNode *nodes = nbrNodes ? (const MeshNode *)geo->Nodes->storage : nullptr;
  int sorted = 1;
  for(int i = 0; i < nbrNodes; i++) {
    numbers[i] = nodes[i].Num;
    if(i && numbers[i] < numbers[i - 1]) sorted = 0;
  }
  if(!sorted) qsort(numbers, (size_t)nbrNodes, sizeof(int), compareInts);
  int rc = 0;
  for(int i = 1; i < nbrNodes && !rc; i++)
    if(numbers[i] == numbers[i - 1]) {
      Msg_Error("Duplicate node number %d in mesh file '%s'", numbers[i], Geo_MeshFileName());
      rc = -1;
    }
  const GeoElement *elements = nbrElements ? (const GeoElement *)geo->Elements->storage : nullptr;
  for(int i = 0; i < nbrElements && !rc; i++)
    for(int j = 0; j < elements[i].NbrNodes && !rc; j++) {
      int num = elements[i].NumNodes[j];
      // Dense numbering from 1 (the usual mesh) finds the node without a search.
      if(num >= 1 && num <= nbrNodes && numbers[num - 1] == num) continue;
      if(!nbrNodes || !bsearch(&num, numbers, (size_t)nbrNodes, sizeof(int), compareInts)) {
        Msg_Error("Node %d of element %d does not exist in mesh file '%s'", num,
                  elements[i].Num, Geo_MeshFileName());
        rc = -1;
      }
    }
  return rc;
}

int Geo_ReadFile(GeoData *GeoData)
{
  MshReader r = { MeshFile, GeoData, 1.0, 0, 0 };
  if(!r.File) {
    Msg_Error("Unable to open file '%s'", Geo_MeshFileName());
    return -1;
  }
  char line[GEO_LINE_SIZE];
  while(Geo_ReadLine(r.File, line)) {
    if(line[0] != '$') continue;
    if(readSection(&r, line + 1)) return -1;
    if(Geo_SkipToNextSection(r.File)) return -1;
  }
  return checkNodeNumbers(GeoData);
}

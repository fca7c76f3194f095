// assembly/DofPreFile.cpp: the Dof blocks of the pre-processing file, written and read back.
// A FixedByResolutionAssociate Dof carries "%d %d" (equation number, time-function index), so
// that a run reading the file can still fix it by a pre-resolution.
// Reads/Writes: the open pre-processing file (Dof_PreProcessingFile).
// Errors:  the readers' Msg_Error "$Resolution field not found in file", "$DofData field not
//          found in file", "Prematured end of file", "Wrong equation number %d of Dof (%d %d
//          %d)"; they return -1 (the DofData keeps what was read; Dof_FreeDofData frees it).
#include "DofData.h"

#include "assembly/PreProcessingFile.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <climits>
#include <cstring>
#include <string>

enum { LINE_LENGTH = 256, READ_CHUNK = 65536 };

void Dof_WriteResolutionHeader(int ResolutionIndex, const char *Name, int NbrDofData)
{
  FILE *f = Dof_PreProcessingFile;
  if(!f) return;
  fprintf(f, "$Resolution /* '%s' */\n", Name);
  fprintf(f, "%d %d\n", ResolutionIndex, NbrDofData);
  fprintf(f, "$EndResolution\n");
}

static void writeIndexList(FILE *f, GrowList *list)
{
  int n = list ? List_Count(list) : 0;
  fprintf(f, "%d", n);
  for(int i = 0; i < n; i++) fprintf(f, " %d", *(int *)List_ElementPtr(list, i));
  fprintf(f, "\n");
}

// v in decimal as %d writes it, then the character after; the end of the text.
static char *putInt(char *p, int v, char After)
{
  char digits[12];
  int n = 0;
  unsigned u = v < 0 ? 0u - (unsigned)v : (unsigned)v;
  do digits[n++] = (char)('0' + u % 10);
  while(u /= 10);
  if(v < 0) *p++ = '-';
  while(n) *p++ = digits[--n];
  *p++ = After;
  return p;
}

static void writeDof(void *record, void *data)
{
  const Dof *d = (const Dof *)record;
  FILE *f = (FILE *)data;
  // The integers by hand: fprintf's format parsing was most of the writing of a large file.
  char line[6 * 12 + 1], *p = line;
  p = putInt(p, d->NumType, ' '), p = putInt(p, d->Entity, ' ');
  p = putInt(p, d->Harmonic, ' '), p = putInt(p, d->Type, ' ');
  if(d->Type == DOF_UNKNOWN) p = putInt(p, d->NumDof, ' '), p = putInt(p, d->NonLocal ? -1 : 1, '\n');
  fwrite(line, 1, (size_t)(p - line), f);
  switch(d->Type) {
  case DOF_UNKNOWN: break;
  case DOF_FIXED:
    LinAlg_PrintScalar(f, &d->Value);
    fprintf(f, " %d\n", d->TimeFunctionIndex);
    break;
  case DOF_FIXED_ASSOCIATE:
    fprintf(f, "%d ", d->NumDof);
    LinAlg_PrintScalar(f, &d->Value);
    fprintf(f, " %d\n", d->TimeFunctionIndex);
    break;
  case DOF_FIXED_BY_RESOLUTION: fprintf(f, "%d\n", d->TimeFunctionIndex); break;
  case DOF_UNKNOWN_WITH_INITIAL:
    fprintf(f, "%d ", d->NumDof);
    LinAlg_PrintScalar(f, &d->Value);
    fprintf(f, " %d\n", d->NonLocal ? -1 : 1);
    break;
  case DOF_FIXED_BY_RESOLUTION_ASSOCIATE:
    fprintf(f, "%d %d\n", d->NumDof, d->TimeFunctionIndex);
    break;
  case DOF_LINK: fprintf(f, "%.16g %d\n", d->Coef, d->EntityRef); break;
  case DOF_LINK_CPLX: fprintf(f, "%.16g %.16g %d\n", d->Coef, d->Coef2, d->EntityRef); break;
  default: fprintf(f, "\n"); break;
  }
}

void Dof_WriteDofDataBlock(DofData *D)
{
  FILE *f = Dof_PreProcessingFile;
  if(!f) return;
  fprintf(f, "$DofData /* #%d */\n", D->Num);
  fprintf(f, "%d %d\n", D->ResolutionIndex, D->SystemIndex);
  writeIndexList(f, D->FunctionSpaceIndex);
  writeIndexList(f, D->TimeFunctionIndex);
  fprintf(f, "%d", 1);
  fprintf(f, " %d", 0);
  fprintf(f, "\n");
  if(D->DofTree) {
    fprintf(f, "%d %d\n", Tree_Count(D->DofTree), D->NbrDof);
    Tree_ForEach(D->DofTree, writeDof, f);
  }
  else {
    int n = D->DofList ? List_Count(D->DofList) : 0;
    fprintf(f, "%d %d\n", n, D->NbrDof);
    for(int i = 0; i < n; i++) writeDof(List_ElementPtr(D->DofList, i), f);
  }
  fprintf(f, "$EndDofData\n");
  fflush(f);
}

// Reads lines until one starts with "$"; 1 with it in line, 0 at end of file.
static int nextSectionLine(FILE *f, char *line)
{
  while(fgets(line, LINE_LENGTH, f))
    if(line[0] == '$') return 1;
  return 0;
}

// The resolution name of a header line "$Resolution /* 'name' */" (of any length: the rest of
// the line is read past Line), as a new string; null when the line names none.
static char *headerName(FILE *f, const char *Line)
{
  std::string text = Line;
  char chunk[LINE_LENGTH];
  while(!text.empty() && text.back() != '\n' && fgets(chunk, LINE_LENGTH, f)) text += chunk;
  size_t from = text.find("/* '"), to = text.rfind("' */");
  if(from == std::string::npos || to == std::string::npos || to < from + 4) return nullptr;
  return Malloc_CopyString(text.substr(from + 4, to - from - 4).c_str());
}

int Dof_ReadResolutionHeader(int *ResolutionIndex, int *NbrDofData, char **Name)
{
  FILE *f = Dof_PreProcessingFile;
  char line[LINE_LENGTH];
  if(Name) *Name = nullptr;
  if(!f || !nextSectionLine(f, line)) {
    Msg_Error("$Resolution field not found in file");
    return -1;
  }
  if(!strncmp(line, "$Resolution", 11)) {
    char *name = headerName(f, line);
    if(fscanf(f, "%d %d", ResolutionIndex, NbrDofData) != 2) {
      Free(name);
      Msg_Error("Prematured end of file");
      return -1;
    }
    if(Name) *Name = name;
    else Free(name);
  }
  if(!nextSectionLine(f, line)) {
    if(Name) {
      Free(*Name);
      *Name = nullptr;
    }
    Msg_Error("Prematured end of file");
    return -1;
  }
  return 0;
}

// One integer as fscanf's %d reads it (blanks skipped, a sign, digits, a value beyond long
// saturated, then narrowed), without fscanf's cost per call: the Dof records are millions of
// integers. 1, or 0 when no integer starts there (the character is left unread).
static int readInt(FILE *f, int *Value)
{
  int c;
  do c = getc_unlocked(f);
  while(c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f');
  int negative = c == '-';
  if(c == '-' || c == '+') c = getc_unlocked(f);
  if(c < '0' || c > '9') {
    if(c != EOF) ungetc(c, f);
    return 0;
  }
  const unsigned long limit = negative ? (unsigned long)LONG_MAX + 1 : (unsigned long)LONG_MAX;
  unsigned long v = 0;
  for(; c >= '0' && c <= '9'; c = getc_unlocked(f))
    v = v > (limit - (unsigned long)(c - '0')) / 10 ? limit : v * 10 + (unsigned long)(c - '0');
  if(c != EOF) ungetc(c, f);
  *Value = negative ? (int)(long)(0UL - v) : (int)(long)v;
  return 1;
}

static int readInts(FILE *f, int n, int *a, int *b = nullptr, int *c = nullptr, int *d = nullptr)
{
  int *v[4] = {a, b, c, d};
  for(int i = 0; i < n; i++)
    if(!readInt(f, v[i])) return 0;
  return 1;
}

// A sorted index list: the count, then that many integers. 0, or -1 on a short or bad list.
static int readIndexList(FILE *f, GrowList **list)
{
  int n;
  if(fscanf(f, "%d", &n) != 1 || n < 0) return -1;
  List_Delete(*list);
  *list = List_Create(n < 1 ? 1 : (n < READ_CHUNK ? n : READ_CHUNK), 5, sizeof(int));
  for(int i = 0; i < n; i++) {
    int k;
    if(fscanf(f, "%d", &k) != 1) return -1;
    List_Add(*list, &k);
  }
  return 0;
}

// The rest of one Dof record by kind; 0, or -1 when the record is short or its kind unknown.
static int readDofRest(FILE *f, Dof *d, DofData *D)
{
  int flag = 0;
  switch(d->Type) {
  case DOF_UNKNOWN:
    if(!readInts(f, 2, &d->NumDof, &flag)) return -1;
    break;
  case DOF_FIXED:
    if(!LinAlg_ScanScalar(f, &d->Value) || !readInt(f, &d->TimeFunctionIndex)) return -1;
    return 0;
  case DOF_FIXED_ASSOCIATE:
    if(!readInt(f, &d->NumDof) || !LinAlg_ScanScalar(f, &d->Value) || !readInt(f, &d->TimeFunctionIndex))
      return -1;
    return 0;
  case DOF_FIXED_BY_RESOLUTION:
    return readInt(f, &d->TimeFunctionIndex) ? 0 : -1;
  case DOF_UNKNOWN_WITH_INITIAL:
    if(!readInt(f, &d->NumDof) || !LinAlg_ScanScalar(f, &d->Value) || !readInt(f, &flag)) return -1;
    break;
  case DOF_FIXED_BY_RESOLUTION_ASSOCIATE:
    return readInts(f, 2, &d->NumDof, &d->TimeFunctionIndex) ? 0 : -1;
  case DOF_LINK: return fscanf(f, "%lf %d", &d->Coef, &d->EntityRef) == 2 ? 0 : -1;
  case DOF_LINK_CPLX:
    return fscanf(f, "%lf %lf %d", &d->Coef, &d->Coef2, &d->EntityRef) == 3 ? 0 : -1;
  default: return -1;
  }
  if(flag < 0) {
    d->NonLocal = 1;
    List_Add(D->NonLocalEquations, &d->NumDof);
  }
  return 0;
}

int Dof_ReadDofDataBlock(DofData *D)
{
  FILE *f = Dof_PreProcessingFile;
  char line[LINE_LENGTH];
  do {
    if(!f || !nextSectionLine(f, line)) {
      Msg_Error("$DofData field not found in file");
      return -1;
    }
  } while(strncmp(line, "$DofData", 8));
  int dropped[2], nAny = 0;
  if(fscanf(f, "%d %d", &D->ResolutionIndex, &D->SystemIndex) != 2 ||
     readIndexList(f, &D->FunctionSpaceIndex) || readIndexList(f, &D->TimeFunctionIndex) ||
     fscanf(f, "%d %d", &dropped[0], &dropped[1]) != 2 ||
     fscanf(f, "%d %d", &nAny, &D->NbrDof) != 2 || nAny < 0 || D->NbrDof < 0) {
    Msg_Error("Prematured end of file");
    return -1;
  }
  if(D->DofTree) Tree_Delete(D->DofTree);
  D->DofTree = nullptr;
  Dof_IndexClear(&D->TreeIndex);
  List_Delete(D->DofList);
  // The count comes from the file: the list grows with what is really read.
  D->DofList = List_Create(nAny < 1 ? 1 : (nAny < READ_CHUNK ? nAny : READ_CHUNK), READ_CHUNK,
                           sizeof(Dof));
  if(!D->NonLocalEquations) D->NonLocalEquations = List_Create(10, 10, sizeof(int));
  for(int i = 0; i < nAny; i++) {
    Dof d;
    memset((void *)&d, 0, sizeof(d));
    if(!readInts(f, 4, &d.NumType, &d.Entity, &d.Harmonic, &d.Type) ||
       readDofRest(f, &d, D)) {
      Msg_Error("Prematured end of file");
      return -1;
    }
    int numbered = d.Type == DOF_UNKNOWN || d.Type == DOF_FIXED_ASSOCIATE ||
                   d.Type == DOF_UNKNOWN_WITH_INITIAL || d.Type == DOF_FIXED_BY_RESOLUTION_ASSOCIATE;
    if(numbered && (d.NumDof < 1 || d.NumDof > D->NbrDof)) {  // it would index past the system
      Msg_Error("Wrong equation number %d of Dof (%d %d %d)", d.NumDof, d.NumType, d.Entity, d.Harmonic);
      return -1;
    }
    List_Add(D->DofList, &d);
  }
  D->NbrAnyDof = nAny;
  if(!nextSectionLine(f, line)) {
    Msg_Error("Prematured end of file");
    return -1;
  }
  return Dof_ResolveLinkReferences(D);
}

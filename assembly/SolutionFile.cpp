// assembly/SolutionFile.cpp: the solution file: its format header, solution blocks appended
// one by one (text or raw machine doubles), and the reading of the blocks back into solutions.
// Reads:   the kind-2 solution file slot (Dof_ResFile) when reading.
// Writes:  the named file when writing (opened and closed around each write).
// Errors:  "Unable to open file '%s'", "Empty solution in DofData %d", "Solution of DofData %d
//          in '%s' has %ld values for %d unknowns (time step %d)" for a whole block of another
//          length, which ends the reading; a truncated or malformed block is the warning
//          "Prematured end of file (Time Step %d)" and is dropped when it is the last; one
//          with more blocks after it is the error "Broken block at time step %d in '%s'".
#include "DofData.h"

#include "assembly/PreProcessingFile.h"
#include "common/Message.h"
#include "common/OsServices.h"
#include "common/SafeWrite.h"

#include <cstring>

enum { LINE_LENGTH = 256 };

static FILE *openForWriting(const char *Name, const char *Mode)
{
  if(!Dof_WritesHere()) return nullptr;
  FILE *f = fopen(Name, Mode);
  if(!f) Msg_Error("Unable to open file '%s'", Name);
  return f;
}

static long completeLength = 0;  // of the last file read, up to its last complete section
static int brokenTail = 0;       // a cut block follows it

long Dof_ResCompleteLength() { return completeLength; }
int Dof_ResBrokenTail() { return brokenTail; }

static void writeHeader(FILE *f, int Binary)
{
  fprintf(f, "$ResFormat /* Kestrum %s, %s */\n", "2.2.2", Binary ? "binary" : "ascii");
  fprintf(f, "1.1 %d\n", Binary ? 1 : 0);
  fprintf(f, "$EndResFormat\n");
}

static void writeBlock(FILE *f, DofData *D, int Binary, double Time, double TimeImag, int TimeStep)
{
  fprintf(f, "$Solution  /* DofData #%d */\n", D->Num);
  fprintf(f, "%d %.16g %.16g %d\n", D->Num, Time, TimeImag, TimeStep);
  if(Binary) LinAlg_WriteVector(f, &D->CurrentSolution->x);
  else LinAlg_PrintVector(f, &D->CurrentSolution->x, 0, nullptr, nullptr);
  fprintf(f, "$EndSolution\n");
}

void Dof_WriteResFormatHeader(const char *Name, int Binary)
{
  FILE *f = openForWriting(Name, Binary ? "wb" : "w");
  if(!f) return;
  writeHeader(f, Binary);
  Os_CloseWrittenFile(f, Name);
}

void Dof_WriteSolutionFile(const char *Name, DofData *D, int Binary, double Time,
                           double TimeImag, int TimeStep)
{
  if(!Dof_WritesHere()) return;
  if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("Empty solution in DofData %d", D->Num);
    return;
  }
  FILE *f = Os_OpenForReplace(Name, Binary ? "wb" : "w");
  if(!f) return;
  writeHeader(f, Binary);
  writeBlock(f, D, Binary, Time, TimeImag, TimeStep);
  Os_CommitFile(f);
}

void Dof_WriteSolutionBlock(const char *Name, DofData *D, int Binary, double Time,
                            double TimeImag, int TimeStep)
{
  if(!Dof_WritesHere()) return;
  if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("Empty solution in DofData %d", D->Num);
    return;
  }
  FILE *f = openForWriting(Name, Binary ? "ab" : "a");
  if(!f) return;
  writeBlock(f, D, Binary, Time, TimeImag, TimeStep);
  Os_CloseWrittenFile(f, Name);
}

// Reads lines until one starts with "$"; 1 with it in line, 0 at end of file. Sets *other
// when a line with anything but blanks came first.
static int nextSectionLine(FILE *f, char *line, int *other)
{
  while(fgets(line, LINE_LENGTH, f)) {
    if(line[0] == '$') return 1;
    if(other && line[strspn(line, " \t\r\n")]) *other = 1;
  }
  return 0;
}

// The number of entries of the block whose vector starts at Start: its text lines with
// anything but blanks, or its raw bytes over the bytes of one scalar (LinAlg_Scalar has the
// layout of the raw entries), up to "$EndSolution"; -1 when the file ends first or a raw
// length is no whole number of entries. Only for a block that did not fit, so byte by byte.
static long blockLength(FILE *f, long Start, int Binary)
{
  if(Start < 0 || fseek(f, Start, SEEK_SET)) return -1;
  if(!Binary) {
    char line[LINE_LENGTH];
    long lines = 0;
    while(fgets(line, LINE_LENGTH, f)) {
      if(line[0] == '$') return strncmp(line, "$EndSolution", 12) ? -1 : lines;
      if(line[strspn(line, " \t\r\n")]) lines++;
    }
    return -1;
  }
  static const char End[] = "\n$EndSolution";
  const long size = (long)sizeof(End) - 1;
  long bytes = 0, matched = 0;
  for(int c; (c = getc_unlocked(f)) != EOF; bytes++) {
    matched = c == End[matched] ? matched + 1 : c == End[0] ? 1 : 0;
    if(matched == size) {
      long data = bytes + 1 - size;
      return data % (long)sizeof(LinAlg_Scalar) ? -1 : data / (long)sizeof(LinAlg_Scalar);
    }
  }
  return -1;
}

static int solutionFollows(FILE *f, long Start);

// Reads one block's vector for D; 1 when complete and followed by "$EndSolution", 0 when the
// file ends first or the block is malformed (nothing appended; *end set at end of file), -1
// after the error of a complete block whose vector is not of D's NbrDof entries: those values
// belong to another numbering of the unknowns.
static int readBlock(FILE *f, DofData *D, int Binary, double Time, double TimeImag, int Step,
                     int *end)
{
  Solution s;
  memset((void *)&s, 0, sizeof(s));
  s.TimeStep = Step;
  s.Time = Time;
  s.TimeImag = TimeImag;
  long start = ftell(f);
  LinAlg_CreateVector(&s.x, nullptr, D->NbrDof);
  int n = Binary ? LinAlg_ReadVector(f, &s.x) : LinAlg_ScanVector(f, &s.x);
  char line[LINE_LENGTH];
  int other = 0;
  int found = nextSectionLine(f, line, &other);
  *end = !found;
  if(n != D->NbrDof || !found || other || strncmp(line, "$EndSolution", 12)) {
    LinAlg_DestroyVector(&s.x);
    long length = blockLength(f, start, Binary);
    if(length >= 0 && length != D->NbrDof && !solutionFollows(f, start)) {
      Msg_Error("Solution of DofData %d in '%s' has %ld values for %d unknowns (time step %d)",
                D->Num, Dof_FileName(DOF_RES), length, D->NbrDof, Step);
      return -1;
    }
    return 0;
  }
  s.SolutionExist = 1;
  if(!D->Solutions) D->Solutions = List_Create(20, 20, sizeof(Solution));
  List_Add(D->Solutions, &s);
  return 1;
}

// 1 when "$Solution" comes anywhere after Start: a block begun after a cut one (a kill during
// a write and an appending run; the cut may fall inside a line). Byte by byte, only for a
// block that did not fit.
static int solutionFollows(FILE *f, long Start)
{
  if(Start < 0 || fseek(f, Start, SEEK_SET)) return 0;
  static const char Next[] = "$Solution";
  const long size = (long)sizeof(Next) - 1;
  long matched = 0;
  for(int c; (c = getc_unlocked(f)) != EOF;) {
    matched = c == Next[matched] ? matched + 1 : c == Next[0] ? 1 : 0;
    if(matched == size) return 1;
  }
  return 0;
}

// 1 when a block follows the section that starts at Start (the cut one).
static int blockFollows(FILE *f, long Start)
{
  char line[LINE_LENGTH];
  if(fseek(f, Start, SEEK_SET) || !nextSectionLine(f, line, nullptr)) return 0;
  return solutionFollows(f, ftell(f));
}

// The end of a reading at a cut section: a warning when nothing follows it (the last block
// of a run that was stopped), the error when blocks follow, which no reader would find.
static void cutSection(FILE *f, int Step)
{
  brokenTail = 1;
  if(blockFollows(f, completeLength))
    Msg_Error("Broken block at time step %d in '%s'", Step, Dof_FileName(DOF_RES));
  else
    Msg_Warning("Prematured end of file (Time Step %d)", Step);
}

void Dof_ReadSolutionBlocks(DofData *DofDataList, int NbrDofData, DofData *D, int Num,
                            double *Time, double *TimeImag, int *TimeStep)
{
  completeLength = 0;
  brokenTail = 0;
  FILE *f = Dof_ResFile;
  if(!f) return;
  double version = 1.0;
  int binary = 0;
  char line[LINE_LENGTH];
  int skipping = 0, skippedStep = 0;  // inside a block of another DofData, and its step
  while(nextSectionLine(f, line, nullptr)) {
    if(!strncmp(line, "$End", 4)) {  // the end of a header or of a skipped block
      completeLength = ftell(f);
      skipping = 0;
      continue;
    }
    if(skipping && !strncmp(line, "$Solution", 9)) break;  // a skipped block cut by the next
    if(skipping) continue;
    if(!strncmp(line, "$ResFormat", 10)) {
      if(fscanf(f, "%lf %d\n", &version, &binary) != 2) {
        cutSection(f, *TimeStep);
        return;
      }
      continue;
    }
    if(strncmp(line, "$Solution", 9)) continue;
    int number = 0, step = 0, ok;
    double t = 0., ti = 0.;
    if(!fgets(line, LINE_LENGTH, f)) ok = 0;
    else if(version <= 1.0) ok = sscanf(line, "%d %lf %d", &number, &t, &step) == 3;
    else ok = sscanf(line, "%d %lf %lf %d", &number, &t, &ti, &step) == 4;
    if(!ok) {
      cutSection(f, *TimeStep);
      return;
    }
    DofData *target = nullptr;
    if(Num < 0) {
      if(number >= 0 && number < NbrDofData) target = &DofDataList[number];
      else Msg_Warning("Solution block for unknown DofData %d skipped", number);
    }
    else if(number == Num) target = D;
    if(!target) {  // the next "$" line search skips the block's content
      skipping = 1;
      skippedStep = step;
      continue;
    }
    int end = 0, rc = readBlock(f, target, binary, t, ti, step, &end);
    if(rc < 0) return;
    if(!rc) {
      cutSection(f, step);
      return;
    }
    completeLength = ftell(f);
    *Time = t;
    *TimeImag = ti;
    *TimeStep = step;
  }
  if(skipping) cutSection(f, skippedStep);
}

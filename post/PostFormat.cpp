// post/PostFormat.cpp: the four entry points of the output writers and the text tables.
// Header, element, value and footer dispatch on the format code; Table, SimpleTable, TimeTable
// and ValueOnly lines of post elements; the value tables of region, node and global prints:
// Table one line per value (the last time, then every step), TimeTable one line per step,
// RegionTable a step count and one row per step, RegionValue one sum per step.
// State:  PostOutput (stream, view name, component count, per-value buffer).
// Errors: "Unknown format in Format_PostElement", "FrequencyTable format not allowed (only one
//         harmonic)", "<format> format is not yet available".
#include "PostFormat.h"
#include "PostElement.h"
#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "language/KeywordTables.h"
#include "language/ProblemRows.h"

#include <cmath>
#include <cstring>

PostOutputState PostOutput = {nullptr, "", 0, "", nullptr, 1, nullptr, 0, 0, nullptr};

FILE *Pos_OutputStream() { return PostOutput.File ? PostOutput.File : stdout; }

void Format_Reset()
{
  List_Delete(PostOutput.Times);
  Free(PostOutput.Values);
  PostOutput.Times = nullptr;
  PostOutput.Values = nullptr;
  PostOutput.NbrValues = 0;
  PostOutput.NbComp = 1;
  PostOutput.ViewName[0] = 0;
  PostOutput.NbrPulsations = 0;
  PostOutput.Pulsations = nullptr;
}

static int componentCount(int Type)
{
  switch(Type) {
  case VECTOR: return 3;
  case TENSOR: return 9;
  case TENSOR_SYM: return 6;
  case TENSOR_DIAG: return 3;
  default: return 1;
  }
}

static char operatorSymbol(int CombinationType)
{
  switch(CombinationType) {
  case 1: return '+';
  case 2: return '-';
  case 3: return '*';
  case 4: return '/';
  default: return '?';
  }
}

static void buildViewName(const char *NameA, const char *NameB, int CombinationType)
{
  char *name = PostOutput.ViewName;
  if(NameA && NameB)
    snprintf(name, POST_VIEW_NAME_SIZE, "%s%c%s", NameA, operatorSymbol(CombinationType), NameB);
  else if(NameA || NameB)
    snprintf(name, POST_VIEW_NAME_SIZE, "%s", NameA ? NameA : NameB);
  else
    snprintf(name, POST_VIEW_NAME_SIZE, "unnamed");
}

static const char *formatName(int Format) { return Kw_NameOfCode(Kw_PostFormats, Format); }

void Format_PostHeader(PostSubOperation *PSO, double Time, int TimeStep, const char *NameA,
                       const char *NameB, int CombinationType)
{
  buildViewName(NameA, NameB, CombinationType);
  // A view of no element must not close with the times of the view before it.
  if(PostOutput.Times) List_Clear(PostOutput.Times);
  switch(PSO->Format) {
  case FORMAT_GMSHVIEW:
  case FORMAT_GMSHPARSED:
    fprintf(Pos_OutputStream(), "View \"%s\" {\n", PostOutput.ViewName);
    break;
  default: break;
  }
}

// --- elements -------------------------------------------------------------------------------

static int elementNumber(const PostElement *PE)
{
  if(PE->Index == POST_NO_ELEMENT) return 0;
  return Geo_GetGeoElement(PE->Index)->Num;
}

static void tableElement(PostSubOperation *PSO, double Time, int TimeStep, int NbTimeStep,
                         int NbrHarmonics, double *Dummy, PostElement *PE)
{
  FILE *f = Pos_OutputStream();
  int Format = PSO->Format;
  if(TimeStep == 0 && (Format == FORMAT_TABLE || Format == FORMAT_SIMPLETABLE)) {
    if(Format == FORMAT_TABLE)
      fprintf(f, "%d %d  ", Format_GmshElementType(PE->Type), elementNumber(PE));
    for(int i = 0; i < PE->NbrNodes; i++)
      fprintf(f, "%.16g %.16g %.16g  ", PE->x[i], PE->y[i], PE->z[i]);
    if(Format == FORMAT_TABLE) {
      if(Dummy) fprintf(f, "%.16g %.16g %.16g  ", Dummy[0], Dummy[1], Dummy[2]);
      else fprintf(f, "0 0 0  ");
    }
  }
  if(Format == FORMAT_TIMETABLE) {
    fprintf(f, "%d %.16g ", TimeStep, Time);
    for(int i = 0; i < PE->NbrNodes; i++) fprintf(f, " %.16g %.16g %.16g ", PE->x[i], PE->y[i], PE->z[i]);
  }
  for(int h = 0; h < NbrHarmonics; h++) {
    for(int i = 0; i < PE->NbrNodes; i++) {
      for(int c = 0; c < PostOutput.NbComp; c++) {
        double d = PE->Value[i].Val[MAX_DIM * h + c];
        if(Format != FORMAT_VALUEONLY)
          fprintf(f, " %.16g", d);
        else
          fprintf(f, "%s %s_%d_%d = %.16g", c ? "\n" : "", PSO->ValueName ? PSO->ValueName : "", c,
                  PSO->ValueIndex, d);
      }
      fprintf(f, " ");
    }
    fprintf(f, " ");
  }
  if(TimeStep == NbTimeStep - 1 || Format == FORMAT_TIMETABLE) fprintf(f, "\n");
}

void Format_PostElement(PostSubOperation *PSO, int Contour, int Store, double Time, int TimeStep,
                        int NbTimeStep, int NbrHarmonics, int HarmonicToTime, double *Dummy,
                        PostElement *PE)
{
  if(TimeStep == 0 && PE->NbrNodes > 0) PostOutput.NbComp = componentCount(PE->Value[0].Type);
  if(NbrHarmonics > NBR_MAX_HARMONIC) NbrHarmonics = NBR_MAX_HARMONIC;
  if(Contour) {
    Msg_Error("Iso-value output is not yet available");
    return;
  }
  if(HarmonicToTime > 1) {
    Msg_Error("HarmonicToTime output is not yet available");
    return;
  }
  if(PSO->ChangeOfCoordinates[0] >= 0 || PSO->ChangeOfValues) {
    // Written unchanged, the pieces would silently lie where the user moved them from.
    Msg_Error("ChangeOfCoordinates and ChangeOfValues are not yet available");
    return;
  }
  switch(PSO->Format) {
  case FORMAT_TABLE:
  case FORMAT_SIMPLETABLE:
  case FORMAT_TIMETABLE:
  case FORMAT_VALUEONLY:
    tableElement(PSO, Time, TimeStep, NbTimeStep, NbrHarmonics, Dummy, PE);
    break;
  case FORMAT_GMSHVIEW:
  case FORMAT_GMSHPARSED:
    Format_ParsedElement(Time, TimeStep, NbTimeStep, NbrHarmonics, HarmonicToTime, PE->Type,
                         PE->NbrNodes, PE->x, PE->y, PE->z, PE->Value);
    break;
  case FORMAT_ADAPTATION:
  case FORMAT_GNUPLOT:
  case FORMAT_UNV:
  case FORMAT_NODETABLE:
    if(TimeStep == 0) Msg_Error("%s format is not yet available", formatName(PSO->Format));
    break;
  default:
    Msg_Error("Unknown format in Format_PostElement");
    break;
  }
}

// --- values ---------------------------------------------------------------------------------

// keepValue: the per-value buffer holds the value of every time step until the last one.
static void keepValue(int TimeStep, int NbTimeStep, const Value *V)
{
  if(NbTimeStep > PostOutput.NbrValues) {
    Free(PostOutput.Values);
    PostOutput.Values = (Value *)Malloc(NbTimeStep * sizeof(Value));
    PostOutput.NbrValues = NbTimeStep;
  }
  if(TimeStep >= 0 && TimeStep < NbTimeStep) PostOutput.Values[TimeStep] = *V;
}

static void writeValueTable(PostSubOperation *PSO, double Time, int NbTimeStep, int NbrHarmonics,
                            int NoNewLine)
{
  FILE *f = Pos_OutputStream();
  int Format = PSO->Format;
  if(Format == FORMAT_FREQUENCYTABLE && NbrHarmonics < 2) {
    Msg_Error("FrequencyTable format not allowed (only one harmonic)");
    return;
  }
  if(Format != FORMAT_FREQUENCYTABLE && Format != FORMAT_VALUEONLY) fprintf(f, "%.16g ", Time);
  for(int t = 0; t < NbTimeStep; t++)
    for(int h = 0; h < NbrHarmonics; h++) {
      if(Format == FORMAT_FREQUENCYTABLE && t == 0 && h % 2 == 0)
        fprintf(f, "%.16g ", PostOutput.NbrPulsations ? PostOutput.Pulsations[0] / (2. * M_PI) : 0.);
      if(Format == FORMAT_REGIONVALUE) continue;
      for(int c = 0; c < PostOutput.NbComp; c++)
        fprintf(f, " %.16g", PostOutput.Values[t].Val[MAX_DIM * h + c]);
    }
  if(NoNewLine || Format == FORMAT_REGIONVALUE) fprintf(f, " ");
  else fprintf(f, "\n");
}

static void writeComponents(FILE *f, int NbrHarmonics, const Value *V)
{
  for(int h = 0; h < NbrHarmonics; h++)
    for(int c = 0; c < PostOutput.NbComp; c++) fprintf(f, " %.16g", V->Val[MAX_DIM * h + c]);
}

// regionTableRow: the step count before the first step of each value, then one row per step;
// on the console both go through the message layer, line by line.
static void regionTableRow(int Comma, int TimeStep, int NbTimeStep, int NbrHarmonics, const Value *V)
{
  char row[NBR_MAX_HARMONIC * MAX_DIM * 28 + 1] = "";  // ", " and at most 24 characters each
  size_t n = 0;
  for(int h = 0; h < NbrHarmonics; h++)
    for(int c = 0; c < PostOutput.NbComp && n < sizeof(row); c++)
      n += snprintf(row + n, sizeof(row) - n, "%s %.16g", Comma ? "," : "", V->Val[MAX_DIM * h + c]);
  if(PostOutput.File) {
    if(TimeStep == 0) fprintf(PostOutput.File, "%d\n", NbTimeStep);
    fprintf(PostOutput.File, "%s\n", row);
    return;
  }
  if(TimeStep == 0) Msg_Plain("%d", NbTimeStep);
  Msg_Plain("%s", row);
}

void Format_PostValue(PostSubOperation *PSO, int Comma, int Kind, double Time, int TimeStep,
                      int Num, int NbTimeStep, int NbrHarmonics, int HarmonicToTime,
                      int NoNewLine, Value *V)
{
  if(TimeStep == 0) PostOutput.NbComp = componentCount(V->Type);
  if(NbrHarmonics > NBR_MAX_HARMONIC) NbrHarmonics = NBR_MAX_HARMONIC;
  if(HarmonicToTime > 1) {
    if(TimeStep == 0) Msg_Error("HarmonicToTime output is not yet available");
    return;
  }
  FILE *f = Pos_OutputStream();
  switch(PSO->Format) {
  case FORMAT_GMSHVIEW:
  case FORMAT_GMSHPARSED: {
    double x = 0., y = 0., z = 0.;
    MeshNode *N = Kind == POST_VALUE_NODE ? Geo_FindMeshNodeByNumber(Num) : nullptr;
    if(N)
      x = N->x, y = N->y, z = N->z;
    else if(PSO->Format == FORMAT_GMSHVIEW)
      Msg_Warning("Post Format 'Gmsh' not adapted for global quantities supported by Regions. "
                  "Zero coordinates are considered.");
    Format_ParsedElement(Time, 0, 1, NbrHarmonics, HarmonicToTime, POINT, 1, &x, &y, &z, V);
    break;
  }
  case FORMAT_UNV:
    if(TimeStep == 0) Msg_Error("%s format is not yet available", formatName(PSO->Format));
    break;
  case FORMAT_REGIONTABLE:
    regionTableRow(Comma, TimeStep, NbTimeStep, NbrHarmonics, V);
    break;
  case FORMAT_TIMETABLE:
    // One line per step, led by the step number and time as the element time tables are.
    fprintf(f, "%d %.16g ", TimeStep, Time);
    writeComponents(f, NbrHarmonics, V);
    fprintf(f, NoNewLine ? " " : "\n");
    break;
  default:
    keepValue(TimeStep, NbTimeStep, V);
    if(TimeStep == NbTimeStep - 1) writeValueTable(PSO, Time, NbTimeStep, NbrHarmonics, NoNewLine);
    break;
  }
}

// --- footer ---------------------------------------------------------------------------------

void Format_PostFooter(PostSubOperation *PSO, int Store, int NbrSteps, const double *Times,
                       const double *TimesImag)
{
  switch(PSO->Format) {
  case FORMAT_GMSHVIEW:
  case FORMAT_GMSHPARSED:
    Format_ParsedViewEnd(PSO, NbrSteps, Times, TimesImag);
    break;
  default: break;
  }
}

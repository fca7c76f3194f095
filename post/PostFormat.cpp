// post/PostFormat.cpp: the four entry points of the output writers and the text tables.
// Header, element, value and footer dispatch on the format code; the coordinate and value
// changes of each written piece; Table, SimpleTable, TimeTable and ValueOnly lines of post
// elements; the NodeTable (values by node number, written by the footer); the value tables of
// region, node and global prints: Table one line per value (the last time, then every step),
// TimeTable one line per step, RegionTable a step count and one row per step, RegionValue one
// sum per step. HarmonicToTime above 1 writes time samples of one period in place of the
// harmonics (the multi-harmonic sampling, both ends of the period).
// State:  PostOutput (stream, view name, component count, per-value buffer, warnings given);
//         the changed copy of a piece and the NodeTable map, grown as needed and kept.
// Errors: "Unknown format in Format_PostElement", "FrequencyTable format not allowed (only one
//         harmonic)", "<format> format is not yet available", the expressions' errors;
//         warnings "Non-finite value written to '%s'", "HarmonicToTime %d of a real value:
//         written as it is" (each once per output).
#include "PostFormat.h"
#include "PostContour.h"
#include "PostElement.h"
#include "PostFormatMesh.h"
#include "PostFormatUnv.h"
#include "assembly/EvaluationState.h"
#include "assembly/MultiHarmonic.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "language/KeywordTables.h"
#include "language/ProblemRows.h"

#include <cmath>
#include <cstring>

PostOutputState PostOutput = {nullptr, "", 0, "", nullptr, 1, nullptr, 0, 0, nullptr, 0, 0};

FILE *Pos_OutputStream() { return PostOutput.File ? PostOutput.File : stdout; }

static void nodeTableFree();

void Format_Reset()
{
  List_Delete(PostOutput.Times);
  Free(PostOutput.Values);
  nodeTableFree();
  PostOutput.Times = nullptr;
  PostOutput.Values = nullptr;
  PostOutput.NbrValues = 0;
  PostOutput.NbComp = 1;
  PostOutput.ViewName[0] = 0;
  PostOutput.NbrPulsations = 0;
  PostOutput.Pulsations = nullptr;
  PostOutput.NonFiniteWarned = PostOutput.RealSamplingWarned = 0;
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


// --- NodeTable ------------------------------------------------------------------------------

// The values of each mesh node a print wrote, at the node's position in the mesh's node list
// (sorted by number, so the footer writes them in ascending order). A node's entries are
// TimeStep x NbrHarmonics x components + h x components + c; Count is how many it has (0:
// not written). Made at the first piece, so nothing is allocated per piece.
static struct {
  int NbrNodes, NbrSlots;
  double *Values;   // NbrNodes x NbrSlots
  int *Count;       // NbrNodes
} nodeTable;

static void nodeTableFree()
{
  Free(nodeTable.Values);
  Free(nodeTable.Count);
  nodeTable.Values = nullptr, nodeTable.Count = nullptr;
  nodeTable.NbrNodes = nodeTable.NbrSlots = 0;
}

// nodeTableReserve: room for Slots entries per node of the current mesh, entries kept.
static void nodeTableReserve(int Slots)
{
  int n = Geo_GetNbrMeshNodes();
  if(nodeTable.Values && nodeTable.NbrNodes == n && Slots <= nodeTable.NbrSlots) return;
  if(Slots < nodeTable.NbrSlots) Slots = nodeTable.NbrSlots;
  double *values = (double *)Calloc(Malloc_ArraySize(n, Slots), sizeof(double));
  int *count = (int *)Calloc(n ? n : 1, sizeof(int));
  int kept = nodeTable.NbrNodes < n ? nodeTable.NbrNodes : n;
  for(int k = 0; k < kept; k++) {
    count[k] = nodeTable.Count[k];
    for(int j = 0; j < count[k]; j++) values[(size_t)k * Slots + j] = nodeTable.Values[(size_t)k * nodeTable.NbrSlots + j];
  }
  nodeTableFree();
  nodeTable.Values = values, nodeTable.Count = count;
  nodeTable.NbrNodes = n, nodeTable.NbrSlots = Slots;
}

static void nodeTableElement(int TimeStep, int NbTimeStep, int NbrHarmonics, const PostElement *PE)
{
  if(!PE->NumNodes || PE->NbrNodes < 1) return;
  int Type = PE->Value[0].Type;
  if(Type < SCALAR || Type > TENSOR_DIAG || !Geo_GetNbrMeshNodes()) return;
  int nc = componentCount(Type), size = NbTimeStep * NbrHarmonics * nc;
  nodeTableReserve(size);
  const MeshNode *first = Geo_GetMeshNode(0);
  for(int i = 0; i < PE->NbrNodes; i++) {
    if(PE->NumNodes[i] <= 0) continue;
    const MeshNode *N = Geo_FindMeshNodeByNumber(PE->NumNodes[i]);
    if(!N) continue;
    int k = (int)(N - first);
    if(nodeTable.Count[k] < size) nodeTable.Count[k] = size;
    double *slot = nodeTable.Values + (size_t)k * nodeTable.NbrSlots;
    for(int h = 0; h < NbrHarmonics; h++)
      for(int c = 0; c < nc; c++)
        slot[TimeStep * NbrHarmonics * nc + h * nc + c] = PE->Value[i].Val[MAX_DIM * h + c];
  }
}

// nodeTableEnd: "%d\n" with the number of nodes, then each node's number and entries.
static void nodeTableEnd()
{
  FILE *f = Pos_OutputStream();
  int n = 0;
  for(int k = 0; k < nodeTable.NbrNodes; k++) n += nodeTable.Count[k] > 0;
  fprintf(f, "%d\n", n);
  for(int k = 0; k < nodeTable.NbrNodes; k++) {
    if(!nodeTable.Count[k]) continue;
    fprintf(f, "%d", Geo_GetMeshNode(k)->Num);
    const double *slot = nodeTable.Values + (size_t)k * nodeTable.NbrSlots;
    for(int j = 0; j < nodeTable.Count[k]; j++) fprintf(f, " %.16g", slot[j]);
    fprintf(f, "\n");
  }
  nodeTableFree();
}

void Format_PostHeader(PostSubOperation *PSO, double Time, int TimeStep, const char *NameA,
                       const char *NameB, int CombinationType)
{
  buildViewName(NameA, NameB, CombinationType);
  // A view of no element must not close with the times of the view before it.
  if(PostOutput.Times) List_Clear(PostOutput.Times);
  // Every print opens its output just before its header: the warnings hold per output.
  PostOutput.NonFiniteWarned = PostOutput.RealSamplingWarned = 0;
  if(PSO->Iso) Contour_Start();
  switch(PSO->Format) {
  case FORMAT_GMSHVIEW:
    if(Format_MeshBased(PSO)) {
      Format_ElementDataStart(PSO);
      break;
    }
    fprintf(Pos_OutputStream(), "View \"%s\" {\n", PostOutput.ViewName);
    break;
  case FORMAT_GMSHPARSED:
    fprintf(Pos_OutputStream(), "View \"%s\" {\n", PostOutput.ViewName);
    break;
  case FORMAT_GNUPLOT:
    Format_GnuplotHeader();
    break;
  case FORMAT_NODETABLE:
    nodeTableFree();
    break;
  case FORMAT_ADAPTATION:
    fprintf(Pos_OutputStream(), "$Adapt /* %s */\n", PostOutput.ViewName);
    break;
  case FORMAT_UNV:
    Format_UnvHeader(PSO, Time, TimeStep);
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

// tableSamples: the values of one step of PE as Samples time samples: per sample, each node's
// components; TimeTable gives each sample a line of its own, led by the step, the sample's
// time and the node coordinates.
static void tableSamples(FILE *f, int Format, int TimeStep, int Samples, const PostElement *PE)
{
  for(int s = 0; s < Samples; s++) {
    for(int i = 0; i < PE->NbrNodes; i++) {
      Value V;
      double t;
      Format_TimeValue(&PE->Value[i], s, &V, &t);
      if(Format == FORMAT_TIMETABLE && i == 0) {
        fprintf(f, "%d %.16g ", TimeStep, t);
        for(int k = 0; k < PE->NbrNodes; k++) fprintf(f, " %.16g %.16g %.16g ", PE->x[k], PE->y[k], PE->z[k]);
      }
      for(int c = 0; c < PostOutput.NbComp; c++) fprintf(f, " %.16g", V.Val[c]);
      fprintf(f, " ");
    }
    if(Format == FORMAT_TIMETABLE) fprintf(f, "\n");
  }
}

// tableHarmonics: the values of one step of PE: per harmonic, each node's components.
static void tableHarmonics(FILE *f, PostSubOperation *PSO, int NbrHarmonics, const PostElement *PE)
{
  for(int h = 0; h < NbrHarmonics; h++) {
    for(int i = 0; i < PE->NbrNodes; i++) {
      for(int c = 0; c < PostOutput.NbComp; c++) {
        double d = PE->Value[i].Val[MAX_DIM * h + c];
        if(PSO->Format != FORMAT_VALUEONLY)
          fprintf(f, " %.16g", d);
        else
          fprintf(f, "%s %s_%d_%d = %.16g", c ? "\n" : "", PSO->ValueName ? PSO->ValueName : "", c,
                  PSO->ValueIndex, d);
      }
      fprintf(f, " ");
    }
    fprintf(f, " ");
  }
}

// tableElement: a Table, SimpleTable or ValueOnly line (all steps of PE), or the TimeTable
// line of one step (one line per sample with HarmonicToTime, then an empty line).
static void tableElement(PostSubOperation *PSO, double Time, int TimeStep, int NbTimeStep,
                         int NbrHarmonics, int Samples, double *Dummy, PostElement *PE)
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
  if(Samples > 1)
    tableSamples(f, Format, TimeStep, Samples, PE);
  else {
    if(Format == FORMAT_TIMETABLE) {
      fprintf(f, "%d %.16g ", TimeStep, Time);
      for(int i = 0; i < PE->NbrNodes; i++) fprintf(f, " %.16g %.16g %.16g ", PE->x[i], PE->y[i], PE->z[i]);
    }
    tableHarmonics(f, PSO, NbrHarmonics, PE);
  }
  if(TimeStep == NbTimeStep - 1 || Format == FORMAT_TIMETABLE) fprintf(f, "\n");
}

// --- coordinate and value changes -----------------------------------------------------------

static Format_ExpressionEvaluator expressionHook;  // written by Format_SetExpressionEvaluator

void Format_SetExpressionEvaluator(Format_ExpressionEvaluator Function) { expressionHook = Function; }

// The changed copy of the piece in hand: its own coordinates and values, the piece's node
// numbers and reference coordinates. Grown, never shrunk: nothing is allocated per piece.
static struct {
  PostElement PE;
  int Capacity;
  double *xyz;       // 3 x Capacity
  Value *Values;     // Capacity
} changed;

static void changedReserve(int NbrNodes)
{
  if(NbrNodes <= changed.Capacity) return;
  Free(changed.xyz);
  Free(changed.Values);
  changed.xyz = (double *)Malloc(Malloc_ArraySize(3 * (size_t)NbrNodes, sizeof(double)));
  changed.Values = (Value *)Malloc(Malloc_ArraySize(NbrNodes, sizeof(Value)));
  changed.Capacity = NbrNodes;
}

// nodeExpression: expression Index at node i of PE (the current point and registers set).
static double nodeExpression(int Index, const PostElement *PE, int i)
{
  Value r;
  r.Type = SCALAR, r.Val[0] = 0.;
  if(PE->u) expressionHook(Index, nullptr, PE->u[i], PE->v[i], PE->w[i], &r);
  else expressionHook(Index, nullptr, 0., 0., 0., &r);
  return r.Val[0];
}

static void setRegisters(const PostElement *PE, int i, const double *x, const double *y,
                         const double *z, int h)
{
  Current.x = x[i], Current.y = y[i], Current.z = z[i];
  for(int c = 0; c < MAX_DIM; c++) Current.Val[c] = PE->Value[i].Val[MAX_DIM * h + c];
}

static bool changesCoordinates(const PostSubOperation *PSO)
{
  const int *coc = PSO->ChangeOfCoordinates;
  return coc[0] >= 0 || coc[1] >= 0 || coc[2] >= 0;
}

// changedCopy: PE with ChangeOfCoordinates (from PE's own coordinates and harmonic 0 of its
// values) and ChangeOfValues (per harmonic, at the new coordinates) applied; PE is unchanged,
// so a piece written at every step is moved once, not once per step. Null after an error.
static PostElement *changedCopy(PostSubOperation *PSO, PostElement *PE, int NbrHarmonics)
{
  if(!expressionHook) {
    Msg_Error("No expression evaluator for ChangeOfCoordinates and ChangeOfValues");
    return nullptr;
  }
  const int errors = Msg.errorCount;
  int n = PE->NbrNodes;
  if(n < 1) return PE;
  changedReserve(n);
  PostElement *C = &changed.PE;
  *C = *PE;
  C->x = changed.xyz, C->y = changed.xyz + n, C->z = changed.xyz + 2 * n;
  C->Value = changed.Values;
  for(int i = 0; i < n; i++) {
    C->x[i] = PE->x[i], C->y[i] = PE->y[i], C->z[i] = PE->z[i];
    C->Value[i] = PE->Value[i];
  }
  const double saved[3] = {Current.x, Current.y, Current.z};
  double savedVal[MAX_DIM];
  for(int c = 0; c < MAX_DIM; c++) savedVal[c] = Current.Val[c];
  const int *coc = PSO->ChangeOfCoordinates;
  if(changesCoordinates(PSO))
    for(int i = 0; i < n && Msg.errorCount == errors; i++) {
      setRegisters(PE, i, PE->x, PE->y, PE->z, 0);
      if(coc[0] >= 0) C->x[i] = nodeExpression(coc[0], PE, i);
      if(coc[1] >= 0) C->y[i] = nodeExpression(coc[1], PE, i);
      if(coc[2] >= 0) C->z[i] = nodeExpression(coc[2], PE, i);
    }
  int nv = PSO->ChangeOfValues ? List_Count(PSO->ChangeOfValues) : 0;
  if(nv > MAX_DIM) nv = MAX_DIM;
  for(int i = 0; i < n && nv && Msg.errorCount == errors; i++)
    for(int h = 0; h < NbrHarmonics; h++) {
      setRegisters(PE, i, C->x, C->y, C->z, h);
      for(int k = 0; k < nv; k++) {
        int index;
        List_Read(PSO->ChangeOfValues, k, &index);
        C->Value[i].Val[MAX_DIM * h + k] = nodeExpression(index, PE, i);
      }
    }
  Current.x = saved[0], Current.y = saved[1], Current.z = saved[2];
  for(int c = 0; c < MAX_DIM; c++) Current.Val[c] = savedVal[c];
  return Msg.errorCount == errors ? C : nullptr;
}

static void noteNonFinite()
{
  if(PostOutput.NonFiniteWarned) return;
  PostOutput.NonFiniteWarned = 1;
  Msg_Warning("Non-finite value written to '%s'",
              PostOutput.File ? PostOutput.FileName.c_str() : "standard output");
}

// watchWritten: the first value of an output that is not finite gives one warning: the bytes
// are written as they are, and the mesher refuses a view holding "inf" or "nan".
static void watchWritten(const PostElement *PE, int NbrHarmonics)
{
  if(PostOutput.NonFiniteWarned) return;
  for(int i = 0; i < PE->NbrNodes; i++) {
    bool finite = std::isfinite(PE->x[i]) && std::isfinite(PE->y[i]) && std::isfinite(PE->z[i]);
    int nc = componentCount(PE->Value[i].Type);
    for(int h = 0; h < NbrHarmonics && finite; h++)
      for(int c = 0; c < nc; c++) finite = finite && std::isfinite(PE->Value[i].Val[MAX_DIM * h + c]);
    if(!finite) {
      noteNonFinite();
      return;
    }
  }
}

void Format_PostElement(PostSubOperation *PSO, int Contour, int Store, double Time, int TimeStep,
                        int NbTimeStep, int NbrHarmonics, int HarmonicToTime, double *Dummy,
                        PostElement *PE)
{
  if(TimeStep == 0 && PE->NbrNodes > 0) PostOutput.NbComp = componentCount(PE->Value[0].Type);
  if(NbrHarmonics > NBR_MAX_HARMONIC) NbrHarmonics = NBR_MAX_HARMONIC;
  if(Contour) {
    Contour_Add(PSO, Store, NbTimeStep, NbrHarmonics, PE);
    return;
  }
  if(changesCoordinates(PSO) || PSO->ChangeOfValues) {
    PE = changedCopy(PSO, PE, NbrHarmonics);
    if(!PE) return;
  }
  int Samples = Format_HarmonicSamples(HarmonicToTime, NbrHarmonics);
  if(!Samples) return;
  watchWritten(PE, NbrHarmonics);
  switch(PSO->Format) {
  case FORMAT_TABLE:
  case FORMAT_SIMPLETABLE:
  case FORMAT_TIMETABLE:
  case FORMAT_VALUEONLY:
    tableElement(PSO, Time, TimeStep, NbTimeStep, NbrHarmonics, Samples, Dummy, PE);
    break;
  case FORMAT_GMSHVIEW:
  case FORMAT_GMSHPARSED:
    if(PSO->Format == FORMAT_GMSHVIEW && Format_MeshBased(PSO)) {
      Format_ElementDataAdd(PSO, Time, TimeStep, NbTimeStep, NbrHarmonics, PE);
      break;
    }
    Format_ParsedElement(Time, TimeStep, NbTimeStep, NbrHarmonics, Samples, PE->Type,
                         PE->NbrNodes, PE->x, PE->y, PE->z, PE->Value);
    break;
  case FORMAT_GNUPLOT:
    Format_GnuplotElement(TimeStep, NbTimeStep, NbrHarmonics, Samples, Dummy, elementNumber(PE), PE);
    break;
  case FORMAT_NODETABLE:
    nodeTableElement(TimeStep, NbTimeStep, NbrHarmonics, PE);
    break;
  case FORMAT_ADAPTATION:
    // Dummy: element number, error, new size, new order, and the record count on the first.
    if(!Dummy) break;
    if(Dummy[4] != 0.) fprintf(Pos_OutputStream(), "%d\n", (int)Dummy[4]);
    fprintf(Pos_OutputStream(), "%d %g %g %g\n", (int)Dummy[0], Dummy[1], Dummy[2], Dummy[3]);
    break;
  case FORMAT_UNV:
    Format_UnvElement(PSO, elementNumber(PE), TimeStep, NbTimeStep, NbrHarmonics, PE);
    break;
  default:
    Msg_Error("Unknown format in Format_PostElement");
    break;
  }
}

// --- time samples ----------------------------------------------------------------------------

int Format_HarmonicSamples(int HarmonicToTime, int NbrHarmonics)
{
  if(HarmonicToTime <= 1) return 1;
  if(NbrHarmonics < 2) {
    // A real value is the same at every instant: its one step is written.
    if(!PostOutput.RealSamplingWarned)
      Msg_Warning("HarmonicToTime %d of a real value: written as it is", HarmonicToTime);
    PostOutput.RealSamplingWarned = 1;
    return 1;
  }
  int n = HarmonicToTime;
  if(MH_Get_InitData(MH_CASE_SAMPLES, 0, &n, nullptr, nullptr, nullptr, nullptr) < 0) return 0;
  return HarmonicToTime;
}

void Format_TimeValue(const Value *V, int Sample, Value *Result, double *Time)
{
  Result->Type = V->Type;
  for(double &d : Result->Val) d = 0.;
  *Time = 0.;
  MH_HarmonicToTimeValue(V, Sample, Result, Time);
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

// writeSampledValueTable: per sample of the period, the sample's time and the time-domain value
// of every step, one line per sample.
static void writeSampledValueTable(int NbTimeStep, int Samples, int NoNewLine)
{
  FILE *f = Pos_OutputStream();
  for(int s = 0; s < Samples; s++) {
    for(int t = 0; t < NbTimeStep; t++) {
      Value V;
      double time;
      Format_TimeValue(&PostOutput.Values[t], s, &V, &time);
      if(t == 0) fprintf(f, "%.16g ", time);
      for(int c = 0; c < PostOutput.NbComp; c++) fprintf(f, " %.16g", V.Val[c]);
    }
    fprintf(f, NoNewLine ? " " : "\n");
  }
}

static void writeComponents(FILE *f, int NbrHarmonics, const Value *V)
{
  for(int h = 0; h < NbrHarmonics; h++)
    for(int c = 0; c < PostOutput.NbComp; c++) fprintf(f, " %.16g", V->Val[MAX_DIM * h + c]);
}

// regionTableRow: the row count before the first row of each value (First), then one row;
// on the console both go through the message layer, line by line.
static void regionTableRow(int Comma, int First, int NbrRows, int NbrHarmonics, const Value *V)
{
  char row[NBR_MAX_HARMONIC * MAX_DIM * 28 + 1] = "";  // ", " and at most 24 characters each
  size_t n = 0;
  for(int h = 0; h < NbrHarmonics; h++)
    for(int c = 0; c < PostOutput.NbComp && n < sizeof(row); c++)
      n += snprintf(row + n, sizeof(row) - n, "%s %.16g", Comma ? "," : "", V->Val[MAX_DIM * h + c]);
  if(PostOutput.File) {
    if(First) fprintf(PostOutput.File, "%d\n", NbrRows);
    fprintf(PostOutput.File, "%s\n", row);
    return;
  }
  if(First) Msg_Plain("%d", NbrRows);
  Msg_Plain("%s", row);
}

// valueSamples: RegionTable and TimeTable of a value with HarmonicToTime: a row or a line per
// sample (TimeTable: led by the step and the sample's time).
static void valueSamples(PostSubOperation *PSO, int Comma, int TimeStep, int NbTimeStep,
                         int Samples, int NoNewLine, const Value *V)
{
  FILE *f = Pos_OutputStream();
  for(int s = 0; s < Samples; s++) {
    Value T;
    double time;
    Format_TimeValue(V, s, &T, &time);
    if(PSO->Format == FORMAT_REGIONTABLE) {
      regionTableRow(Comma, TimeStep == 0 && s == 0, NbTimeStep * Samples, 1, &T);
      continue;
    }
    fprintf(f, "%d %.16g ", TimeStep, time);
    writeComponents(f, 1, &T);
    fprintf(f, NoNewLine ? " " : "\n");
  }
}

void Format_PostValue(PostSubOperation *PSO, int Comma, int Kind, double Time, int TimeStep,
                      int Num, int NbTimeStep, int NbrHarmonics, int HarmonicToTime,
                      int NoNewLine, Value *V)
{
  if(TimeStep == 0) PostOutput.NbComp = componentCount(V->Type);
  if(NbrHarmonics > NBR_MAX_HARMONIC) NbrHarmonics = NBR_MAX_HARMONIC;
  int Samples = Format_HarmonicSamples(HarmonicToTime, NbrHarmonics);
  if(!Samples) return;
  for(int h = 0; h < NbrHarmonics && !PostOutput.NonFiniteWarned; h++)
    for(int c = 0; c < PostOutput.NbComp; c++)
      if(!std::isfinite(V->Val[MAX_DIM * h + c])) noteNonFinite();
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
    Format_ParsedElement(Time, 0, 1, NbrHarmonics, Samples, POINT, 1, &x, &y, &z, V);
    break;
  }
  case FORMAT_UNV:
    Format_UnvValue(PSO, Num, TimeStep, NbTimeStep, NbrHarmonics, V);
    break;
  case FORMAT_REGIONTABLE:
    if(Samples > 1) valueSamples(PSO, Comma, TimeStep, NbTimeStep, Samples, NoNewLine, V);
    else regionTableRow(Comma, TimeStep == 0, NbTimeStep, NbrHarmonics, V);
    break;
  case FORMAT_TIMETABLE:
    if(Samples > 1) {
      valueSamples(PSO, Comma, TimeStep, NbTimeStep, Samples, NoNewLine, V);
      break;
    }
    // One line per step, led by the step number and time as the element time tables are.
    fprintf(f, "%d %.16g ", TimeStep, Time);
    writeComponents(f, NbrHarmonics, V);
    fprintf(f, NoNewLine ? " " : "\n");
    break;
  default:
    keepValue(TimeStep, NbTimeStep, V);
    if(TimeStep != NbTimeStep - 1) break;
    if(Samples > 1) writeSampledValueTable(NbTimeStep, Samples, NoNewLine);
    else writeValueTable(PSO, Time, NbTimeStep, NbrHarmonics, NoNewLine);
    break;
  }
}

// --- footer ---------------------------------------------------------------------------------

void Format_PostFooter(PostSubOperation *PSO, int Store, int NbrSteps, const double *Times,
                       const double *TimesImag)
{
  int parsed = PSO->Format == FORMAT_GMSHVIEW || PSO->Format == FORMAT_GMSHPARSED;
  int meshBased = PSO->Format == FORMAT_GMSHVIEW && Format_MeshBased(PSO);
  if(parsed && !meshBased) Format_ParsedLegend(PSO, NbrSteps, Times, TimesImag);
  if(PSO->Iso) Contour_Footer(PSO, Store);
  if(meshBased) Format_ElementDataEnd(PSO);
  else if(parsed) Format_ParsedTimesAndEnd();
  else if(PSO->Format == FORMAT_NODETABLE) nodeTableEnd();
  else if(PSO->Format == FORMAT_ADAPTATION) fprintf(Pos_OutputStream(), "$EndAdapt\n");
  else if(PSO->Format == FORMAT_UNV) Format_UnvFooter(PSO);
}

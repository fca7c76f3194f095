// post/PostFormatMesh.cpp: the mesher's mesh-based view (-v2): the current mesh in MSH 2.2 form
// in front of an empty output file, and the node values of the whole mesh elements a print
// writes, collected by element and written by the footer as $ElementNodeData blocks, one per
// time step and harmonic (per step and time sample with HarmonicToTime), text or binary (-bin).
// The mode holds only where every piece is a whole first-order mesh element: OnElementsOf at
// Depth 1 without Skin, DecomposeInSimplex, EvaluationPoints, ChangeOfCoordinates or Iso; any
// other print writes the parsed view. Also the first line of a new Gnuplot file.
// Reads:  RunOpt (the mode as the post-operation left it for the print, -bin), the current
//         mesh, Problem_S.Group, PostOutput (stream, view name), Current.TimeStep.
// State:  the collection of the print in hand: one record per element and its values for
//         every step and harmonic (grown as needed and kept for the run, emptied by Start).
// Errors: none of its own ("Unknown type of element in Gmsh format" through the type code).
#include "PostFormatMesh.h"
#include "PostElement.h"
#include "PostFormat.h"
#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "common/RunOptions.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

// --- the mode -------------------------------------------------------------------------------

int Format_MeshBased(const PostSubOperation *PSO)
{
  const int *coc = PSO->ChangeOfCoordinates;
  return RunOpt.meshOutputVersion == 2 && PSO->Format == FORMAT_GMSHVIEW && PSO->Type == 1 &&
         PSO->SubType == 2 && PSO->Depth == 1 && !PSO->Skin && !PSO->DecomposeInSimplex &&
         !PSO->EvaluationPoints && coc[0] < 0 && coc[1] < 0 && coc[2] < 0 && !PSO->Iso;
}

// The pieces of these types hold the corner nodes only: the element's data would lack the
// values of its other nodes, which the mesher then reads from beyond the record.
static bool cornersOnly(int Type)
{
  return Type == LINE_2 || Type == TRIANGLE_2 || Type == QUADRANGLE_2 || Type == QUADRANGLE_2_8N;
}

int Format_KeepMeshMode(const PostSubOperation *PSO)
{
  if(!Format_MeshBased(PSO) || !Geo_GetCurrentGeoData()) return 0;
  // The print's own rule: the group's regions, all of them for no group or All.
  int g = PSO->Case.RegionIndex;
  GrowList *regions = nullptr;
  if(g >= 0 && g < List_Count(Problem_S.Group))
    regions = ((Group *)List_ElementPtr(Problem_S.Group, g))->InitialList;
  int n = Geo_GetNbrGeoElements();
  for(int i = 0; i < n; i++) {
    const GeoElement *GE = Geo_GetGeoElement(i);
    if(!cornersOnly(GE->Type)) continue;
    int r = GE->Region;
    if(!regions || List_Search(regions, &r, Cmp_Int)) return 0;
  }
  return 1;
}

// --- buffered text and binary output --------------------------------------------------------

// Numbers are gathered and written in one call per buffer: fprintf per number was most of the
// time of a large view. to_chars with precision 16 in general form writes what "%.16g" does.
struct MeshText {
  FILE *File;
  int Size;
  char Text[8192];
};

static void flushText(MeshText &o)
{
  if(o.Size) fwrite(o.Text, 1, (size_t)o.Size, o.File);
  o.Size = 0;
}

static void room(MeshText &o, int n)
{
  if(o.Size + n > (int)sizeof(o.Text)) flushText(o);
}

static void putChars(MeshText &o, const char *s)
{
  for(; *s; s++) {
    room(o, 1);
    o.Text[o.Size++] = *s;
  }
}

// Separator (0: none), then the number.
static void putInt(MeshText &o, char separator, int v)
{
  room(o, 16);
  if(separator) o.Text[o.Size++] = separator;
  o.Size = (int)(std::to_chars(o.Text + o.Size, o.Text + sizeof(o.Text), v).ptr - o.Text);
}

static void putNumber(MeshText &o, char separator, double v)
{
  room(o, 32);
  if(separator) o.Text[o.Size++] = separator;
  o.Size = (int)(std::to_chars(o.Text + o.Size, o.Text + sizeof(o.Text), v, std::chars_format::general, 16).ptr - o.Text);
}

static void putBinaryInt(MeshText &o, int v)
{
  int32_t i = v;
  room(o, sizeof(i));
  memcpy(o.Text + o.Size, &i, sizeof(i));
  o.Size += sizeof(i);
}

static void putBinaryDouble(MeshText &o, double v)
{
  room(o, sizeof(v));
  memcpy(o.Text + o.Size, &v, sizeof(v));
  o.Size += sizeof(v);
}

// --- the mesh in front ----------------------------------------------------------------------

static void writeNodes(MeshText &o, int Binary)
{
  int n = Geo_GetNbrMeshNodes();
  putChars(o, "$Nodes\n");
  putInt(o, 0, n);
  putChars(o, "\n");
  for(int k = 0; k < n; k++) {
    const MeshNode *N = Geo_GetMeshNode(k);
    if(Binary) {
      putBinaryInt(o, N->Num);
      putBinaryDouble(o, N->x), putBinaryDouble(o, N->y), putBinaryDouble(o, N->z);
      continue;
    }
    putInt(o, 0, N->Num);
    putNumber(o, ' ', N->x), putNumber(o, ' ', N->y), putNumber(o, ' ', N->z);
    putChars(o, "\n");
  }
  putChars(o, "$EndNodes\n");
}

// Each element with two tags (region, elementary region); in binary each one is a block of
// one element: type code, 1, 2, then number, tags and nodes.
static void writeElements(MeshText &o, int Binary)
{
  int n = Geo_GetNbrGeoElements();
  putChars(o, "$Elements\n");
  putInt(o, 0, n);
  putChars(o, "\n");
  for(int k = 0; k < n; k++) {
    const GeoElement *GE = Geo_GetGeoElement(k);
    int code = Format_GmshElementType(GE->Type);
    if(Binary) {
      putBinaryInt(o, code), putBinaryInt(o, 1), putBinaryInt(o, 2);
      putBinaryInt(o, GE->Num), putBinaryInt(o, GE->Region), putBinaryInt(o, GE->ElementaryRegion);
      for(int i = 0; i < GE->NbrNodes; i++) putBinaryInt(o, GE->NumNodes[i]);
      continue;
    }
    putInt(o, 0, GE->Num);
    putInt(o, ' ', code);
    putChars(o, " 2");
    putInt(o, ' ', GE->Region);
    putInt(o, ' ', GE->ElementaryRegion);
    putChars(o, " ");
    for(int i = 0; i < GE->NbrNodes; i++) {
      putInt(o, 0, GE->NumNodes[i]);
      putChars(o, " ");
    }
    putChars(o, "\n");
  }
  putChars(o, "$EndElements\n");
}

void Format_WriteMesh(int Format, int SkipMesh)
{
  FILE *f = Pos_OutputStream();
  int binary = RunOpt.binaryOutput;
  if(Format == FORMAT_GNUPLOT) {
    fprintf(f, "# Kestrum %s, %s\n", "2.2.2", binary ? "binary" : "ascii");
    return;
  }
  if(Format != FORMAT_GMSHVIEW || RunOpt.meshOutputVersion != 2) return;
  MeshText o;
  o.File = f, o.Size = 0;
  putChars(o, binary ? "$MeshFormat\n2.2 1 8\n" : "$MeshFormat\n2.2 0 8\n");
  if(binary) {
    putBinaryInt(o, 1);  // the reader's check of the byte order
    putChars(o, "\n");
  }
  putChars(o, "$EndMeshFormat\n");
  if(!SkipMesh && Geo_GetCurrentGeoData()) {
    writeNodes(o, binary);
    writeElements(o, binary);
  }
  flushText(o);
}

// --- the collection of one print ------------------------------------------------------------

// One mesh element of the print and where its values are.
struct ElementRecord {
  int Num;        // mesh element number
  int Rank;       // its type's place among the types (the order of the blocks)
  int NbrNodes;
  size_t First;   // its values: [step][harmonic][node][stored component]
};

static struct {
  int Type;              // value type of the first piece; -1 before it
  int NbrStored;         // its stored components per harmonic: 1, 3, 6 or 9
  int NbrSteps, NbrHarmonics;
  ElementRecord *Elements;
  int NbrElements, ElementCapacity;
  double *Values;
  size_t NbrValues, ValueCapacity;
  double *Times;         // per step
  int *StepNumbers;      // per step: the time step the step was printed at
  int StepCapacity;
} data = {-1, 1, 0, 0, nullptr, 0, 0, nullptr, 0, 0, nullptr, nullptr, 0};

static int storedComponents(int Type)
{
  switch(Type) {
  case VECTOR: case TENSOR_DIAG: return 3;
  case TENSOR_SYM: return 6;
  case TENSOR: return 9;
  default: return 1;
  }
}

// The components of one harmonic as the view wants them: 1, 3 or 9 (tensors in full).
static void writtenComponents(int Type, const double *a, double *c)
{
  switch(Type) {
  case SCALAR: c[0] = a[0]; break;
  case VECTOR: c[0] = a[0], c[1] = a[1], c[2] = a[2]; break;
  case TENSOR: for(int i = 0; i < 9; i++) c[i] = a[i]; break;
  case TENSOR_SYM: for(int i = 0; i < 9; i++) c[i] = a[TENSOR_SYM_MAP[i]]; break;
  default: for(int i = 0; i < 9; i++) c[i] = TENSOR_DIAG_MAP[i] < 0 ? 0. : a[TENSOR_DIAG_MAP[i]]; break;
  }
}

static int writtenCount(int Type) { return Type == SCALAR ? 1 : Type == VECTOR ? 3 : 9; }

static int typeRank(int Type)
{
  int r = 0;
  for(; Type > 1; Type >>= 1) r++;
  return r;
}

// Room grows by doubling: the per-piece calls allocate only now and then.
static void reserveElements(int n)
{
  if(n <= data.ElementCapacity) return;
  int capacity = std::max(n, std::max(2 * data.ElementCapacity, 256));
  data.Elements = (ElementRecord *)Realloc(data.Elements, Malloc_ArraySize(capacity, sizeof(ElementRecord)));
  data.ElementCapacity = capacity;
}

static void reserveValues(size_t n)
{
  if(n <= data.ValueCapacity) return;
  size_t capacity = std::max(n, std::max(2 * data.ValueCapacity, (size_t)4096));
  data.Values = (double *)Realloc(data.Values, Malloc_ArraySize(capacity, sizeof(double)));
  data.ValueCapacity = capacity;
}

static void reserveSteps(int n)
{
  if(n <= data.StepCapacity) return;
  data.Times = (double *)Realloc(data.Times, Malloc_ArraySize(n, sizeof(double)));
  data.StepNumbers = (int *)Realloc(data.StepNumbers, Malloc_ArraySize(n, sizeof(int)));
  data.StepCapacity = n;
}

void Format_ElementDataStart(PostSubOperation *)
{
  data.Type = -1;
  data.NbrStored = 1;
  data.NbrSteps = data.NbrHarmonics = 0;
  data.NbrElements = 0;
  data.NbrValues = 0;
}

// newRecord: the record of PE's element, its values zero until their steps come.
static ElementRecord *newRecord(const PostElement *PE)
{
  reserveElements(data.NbrElements + 1);
  ElementRecord *E = data.Elements + data.NbrElements++;
  E->Num = Geo_GetGeoElement(PE->Index)->Num;
  E->Rank = typeRank(PE->Type);
  E->NbrNodes = PE->NbrNodes;
  E->First = data.NbrValues;
  size_t size = (size_t)data.NbrSteps * data.NbrHarmonics * PE->NbrNodes * data.NbrStored;
  reserveValues(data.NbrValues + size);
  memset(data.Values + E->First, 0, size * sizeof(double));
  data.NbrValues += size;
  return E;
}

void Format_ElementDataAdd(PostSubOperation *, double Time, int TimeStep, int NbTimeStep,
                           int NbrHarmonics, PostElement *PE)
{
  if(PE->Index == POST_NO_ELEMENT || PE->NbrNodes < 1 || TimeStep < 0 || TimeStep >= NbTimeStep) return;
  int type = PE->Value[0].Type;
  if(type < SCALAR || type > TENSOR_DIAG) return;  // nothing to write, as in the parsed view
  if(data.Type < 0) {
    data.Type = type;
    data.NbrStored = storedComponents(type);
    data.NbrSteps = NbTimeStep;
    data.NbrHarmonics = NbrHarmonics;
    reserveSteps(NbTimeStep);
    for(int t = 0; t < NbTimeStep; t++) data.Times[t] = 0., data.StepNumbers[t] = t;
  }
  // Every piece of one print has the same steps and harmonics.
  if(NbTimeStep != data.NbrSteps || NbrHarmonics != data.NbrHarmonics) return;
  data.Times[TimeStep] = Time;
  data.StepNumbers[TimeStep] = (int)Current.TimeStep;
  // All the steps of one piece come before the next piece.
  ElementRecord *E = nullptr;
  if(TimeStep == 0)
    E = newRecord(PE);
  else if(data.NbrElements && data.Elements[data.NbrElements - 1].Num == Geo_GetGeoElement(PE->Index)->Num)
    E = data.Elements + data.NbrElements - 1;
  if(!E || E->NbrNodes != PE->NbrNodes) return;
  int ns = data.NbrStored;
  for(int h = 0; h < NbrHarmonics; h++) {
    double *slot = data.Values + E->First + ((size_t)TimeStep * NbrHarmonics + h) * E->NbrNodes * ns;
    for(int i = 0; i < E->NbrNodes; i++)
      for(int c = 0; c < ns; c++) slot[i * ns + c] = PE->Value[i].Val[MAX_DIM * h + c];
  }
}

// nodeComponents: the written components of node i of E at step t: of harmonic h, or (h < 0)
// of time sample s of the current sampling.
static void nodeComponents(const ElementRecord &E, int t, int h, int s, int i, double *c)
{
  int ns = data.NbrStored, nh = data.NbrHarmonics;
  if(h >= 0) {
    writtenComponents(data.Type, data.Values + E.First + (((size_t)t * nh + h) * E.NbrNodes + i) * ns, c);
    return;
  }
  Value V, T;
  memset(&V, 0, sizeof(V));
  V.Type = data.Type;
  for(int k = 0; k < nh; k++)
    for(int j = 0; j < ns; j++) V.Val[MAX_DIM * k + j] = data.Values[E.First + (((size_t)t * nh + k) * E.NbrNodes + i) * ns + j];
  double time;
  Format_TimeValue(&V, s, &T, &time);
  writtenComponents(data.Type, T.Val, c);
}

// writeBlock: the $ElementNodeData block of step t, harmonic h (or, h < 0, time sample s).
static void writeBlock(MeshText &o, int Binary, double Time, int Step, int t, int h, int s)
{
  double c[9];
  int nc = writtenCount(data.Type);
  putChars(o, "$ElementNodeData\n1\n\"");
  putChars(o, PostOutput.ViewName);
  putChars(o, "\"\n1\n");
  putNumber(o, 0, Time);
  putChars(o, "\n4\n");
  putInt(o, 0, Step), putChars(o, "\n");
  putInt(o, 0, nc), putChars(o, "\n");
  putInt(o, 0, data.NbrElements), putChars(o, "\n0\n");
  for(int e = 0; e < data.NbrElements; e++) {
    const ElementRecord &E = data.Elements[e];
    if(Binary) putBinaryInt(o, E.Num), putBinaryInt(o, E.NbrNodes);
    else putInt(o, 0, E.Num), putInt(o, ' ', E.NbrNodes);
    for(int i = 0; i < E.NbrNodes; i++) {
      nodeComponents(E, t, h, s, i, c);
      for(int k = 0; k < nc; k++) {
        if(Binary) putBinaryDouble(o, c[k]);
        else putNumber(o, ' ', c[k]);
      }
    }
    if(!Binary) putChars(o, "\n");
  }
  // A line end after the binary values, as the mesher writes it: readers that skip a block
  // line by line find its end line.
  putChars(o, Binary ? "\n$EndElementNodeData\n" : "$EndElementNodeData\n");
}

// The step number of block k (0-based in the print): with OverrideTimeStepValue, that value
// onwards; else with several harmonics or samples the block's place; else the time step the
// step was printed at, so that prints of later time steps appended to one file add steps to
// one view.
static int blockStep(const PostSubOperation *PSO, int k, int t, bool Running)
{
  if(PSO->OverrideTimeStepValue >= 0) return PSO->OverrideTimeStepValue + k;
  return Running ? k : data.StepNumbers[t];
}

void Format_ElementDataEnd(PostSubOperation *PSO)
{
  if(!data.NbrElements) return;
  std::sort(data.Elements, data.Elements + data.NbrElements, [](const ElementRecord &a, const ElementRecord &b) {
    return a.Rank != b.Rank ? a.Rank < b.Rank : a.Num < b.Num;
  });
  int samples = Format_HarmonicSamples(PSO->HarmonicToTime, data.NbrHarmonics);
  if(!samples) return;
  MeshText o;
  o.File = Pos_OutputStream(), o.Size = 0;
  int binary = RunOpt.binaryOutput, k = 0;
  bool running = samples > 1 || data.NbrHarmonics > 1;
  for(int t = 0; t < data.NbrSteps; t++) {
    if(samples > 1)
      for(int s = 0; s < samples; s++) {
        Value zero, T;
        memset(&zero, 0, sizeof(zero));
        zero.Type = SCALAR;
        double time;
        Format_TimeValue(&zero, s, &T, &time);
        writeBlock(o, binary, time, blockStep(PSO, k, t, running), t, -1, s);
        k++;
      }
    else
      for(int h = 0; h < data.NbrHarmonics; h++) {
        writeBlock(o, binary, data.Times[t], blockStep(PSO, k, t, running), t, h, 0);
        k++;
      }
  }
  flushText(o);
}

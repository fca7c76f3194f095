// assembly/MH_Sampling.cpp: the sampling of one period of the current system's pulsations
// (times, projection weights, the cos / -sin table and the harmonic-balance products), cached
// per (system, case, size); the time value at a sample and the built-in MHToTime.
// Reads:   Current (NbrHar, DofData) and the system's pulsations through the registered reader.
// State:   the pulsation reader (set by the scalar build at start); the cache of sampling
//          records (a RecordTree), a memo of the last record used and the last case-3 record;
//          all freed by MH_FreeInitData, which also runs at exit.
// Errors:  see MultiHarmonic.h; "'F_MHToTime' only for Multi-Harmonic stuff".
#include "MultiHarmonic.h"

#include "BuiltinFunctionTable.h"
#include "EvaluationState.h"
#include "ValueKernel.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/RecordTree.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// A period sampled finer than this is a mistake (a pulsation ratio out of reason), not a
// request to honour.
enum { MH_MAX_SAMPLES = 1 << 22 };

namespace {
// One sampling: the key (system, case, size), the pulsations it was made for and its arrays
// (one block, owned).
struct SamplingRecord {
  DofData *System;
  int Case;
  int Size;              // points per period (cases 1, 2) or samples (case 3)
  int NbrHar;
  double *Pulsations;    // NbrHar / 2
  int NbrSamples;
  double *Times, *Weights, *Table, *Products;  // Products: case 2 only
  double *Block;
};
}  // namespace

static MH_PulsationReader pulsationReader;  // written by MH_SetPulsationReader only
static RecordTree *samplings;
static SamplingRecord *lastRecord;   // memo of the last request (a record of the tree)
static SamplingRecord *lastSamples;  // the last case-3 record

void MH_SetPulsationReader(MH_PulsationReader Reader) { pulsationReader = Reader; }

const double *MH_CurrentPulsations()
{
  if(Current.NbrHar < 2 || !Current.DofData || !pulsationReader) return nullptr;
  int n = 0;
  const double *w = pulsationReader(Current.DofData, &n);
  return (w && n >= Current.NbrHar) ? w : nullptr;
}

static int compareSamplings(const void *a, const void *b)
{
  const SamplingRecord *p = (const SamplingRecord *)a, *q = (const SamplingRecord *)b;
  if(p->System != q->System) return (uintptr_t)p->System < (uintptr_t)q->System ? -1 : 1;
  if(p->Case != q->Case) return p->Case - q->Case;
  return p->Size < q->Size ? -1 : p->Size > q->Size;
}

static void freeRecord(void *record, void *)
{
  SamplingRecord *r = (SamplingRecord *)record;
  Free(r->Block);
  r->Block = nullptr;
}

void MH_FreeInitData()
{
  if(samplings) {
    Tree_ForEach(samplings, freeRecord, nullptr);
    Tree_Delete(samplings);
  }
  samplings = nullptr;
  lastRecord = lastSamples = nullptr;
}

static int samePulsations(const SamplingRecord *r, int NbrHar, const double *w)
{
  if(r->NbrHar != NbrHar) return 0;
  for(int k = 0; k < NbrHar / 2; k++)
    if(r->Pulsations[k] != w[k]) return 0;
  return 1;
}

// The number of samples and the base frequency of a request; -1 after the message.
static int sampleCount(int Case, int Size, int NbrHar, const double *w, int *N, double *f)
{
  double wmax = 0., wmin = 0.;
  for(int k = 0; k < NbrHar / 2; k++) {
    double a = std::fabs(w[k]);
    if(a == 0.) continue;
    if(a > wmax) wmax = a;
    if(wmin == 0. || a < wmin) wmin = a;
  }
  if(!(wmin > 0.) || !std::isfinite(wmax)) {
    Msg_Error("Multi-harmonic sampling needs a non-zero pulsation");
    return -1;
  }
  double n = Case == MH_CASE_SAMPLES ? (double)Size : std::floor(wmax / wmin * Size);
  if(n > MH_MAX_SAMPLES) {
    Msg_Error("Multi-harmonic sampling with more than %d samples (%g)", (int)MH_MAX_SAMPLES, n);
    return -1;
  }
  if(!(n >= 2.)) {
    Msg_Error("Multi-harmonic sampling needs at least 2 samples");
    return -1;
  }
  *N = (int)n;
  *f = wmin / (2. * M_PI);
  return 0;
}

// fill: the arrays of r (N samples) for the pulsations w. The half-open grid projects exactly
// (the discrete orthogonality of cos and sin on N points); the closed grid of case 3 includes
// both ends of the period, for time plots.
static void fill(SamplingRecord *r, int N, double f, const double *w)
{
  const int H = r->NbrHar, P = H / 2;
  const size_t nProducts = r->Case == MH_CASE_JACOBIAN ? (size_t)N * H * H : 0;
  const size_t n = (size_t)P + N + H + (size_t)N * H + nProducts;
  r->Block = (double *)Malloc(Malloc_ArraySize(n, sizeof(double)));
  r->Pulsations = r->Block;
  r->Times = r->Pulsations + P;
  r->Weights = r->Times + N;
  r->Table = r->Weights + H;
  r->Products = nProducts ? r->Table + (size_t)N * H : nullptr;
  r->NbrSamples = N;
  for(int k = 0; k < P; k++) r->Pulsations[k] = w[k];
  for(int h = 0; h < H; h++) r->Weights[h] = (w[h / 2] == 0. ? 1. : 2.) / N;
  const double step = r->Case == MH_CASE_SAMPLES ? 1. / (N - 1) / f : 1. / N / f;
  for(int i = 0; i < N; i++) {
    const double t = i * step;
    r->Times[i] = t;
    for(int k = 0; k < P; k++) {
      r->Table[i * H + 2 * k] = std::cos(w[k] * t);
      r->Table[i * H + 2 * k + 1] = -std::sin(w[k] * t);
    }
  }
  for(int i = 0; nProducts && i < N; i++) {
    const double *T = &r->Table[i * H];
    double *Ht = &r->Products[(size_t)i * H * H];
    for(int p = 0; p < H; p++)
      for(int q = 0; q < H; q++) {
        const double c = (w[p / 2] == 0. || w[q / 2] == 0.) ? 1. : 2.;
        Ht[p * H + q] = c / N * T[p] * T[q];
      }
  }
}

// The record of a request, built (or rebuilt when the system's pulsations changed) as needed.
static SamplingRecord *recordOf(int Case, int Size, int NbrHar, const double *w)
{
  SamplingRecord key;
  memset((void *)&key, 0, sizeof(key));
  key.System = Current.DofData, key.Case = Case, key.Size = Size;
  SamplingRecord *r = nullptr;
  if(lastRecord && !compareSamplings(lastRecord, &key)) r = lastRecord;
  else if(samplings) r = (SamplingRecord *)Tree_FindPtr(samplings, &key);
  if(r && samePulsations(r, NbrHar, w)) return r;
  int N;
  double f;
  if(sampleCount(Case, Size, NbrHar, w, &N, &f) < 0) return nullptr;
  if(!samplings) {
    static int atExit;
    if(!atExit) atExit = !atexit(MH_FreeInitData);
    samplings = Tree_Create(sizeof(SamplingRecord), compareSamplings);
  }
  if(r) Free(r->Block);  // the system's pulsations changed (SetFrequency): sample anew
  else r = (SamplingRecord *)Tree_Add(samplings, &key);
  r->NbrHar = NbrHar;
  fill(r, N, f, w);
  Msg_Info("MH_Get_InitData => NbrHar = %d  NbrPoints = %d|%d  Case = %d", NbrHar, Size, N, Case);
  return r;
}

int MH_Get_InitData(int Case, int NbrPoints, int *NbrSamples, double **Times, double **Weights,
                    double **Table, double **Products)
{
  if(Case < MH_CASE_TRANSFORM || Case > MH_CASE_SAMPLES) {
    Msg_Error("Unknown case %d of multi-harmonic sampling", Case);
    return -1;
  }
  const int NbrHar = Current.NbrHar;
  if(NbrHar > MH_MAX_HARMONIC) {
    Msg_Error("Multi-harmonic sampling with more than %d harmonics (%d)", (int)MH_MAX_HARMONIC, NbrHar);
    return -1;
  }
  const double *w = MH_CurrentPulsations();
  if(!w) {
    Msg_Error("Multi-harmonic sampling needs a non-zero pulsation");
    return -1;
  }
  const int size = Case == MH_CASE_SAMPLES ? (NbrSamples ? *NbrSamples : 0) : NbrPoints;
  SamplingRecord *r = recordOf(Case, size, NbrHar, w);
  if(!r) return -1;
  lastRecord = r;
  if(Case == MH_CASE_SAMPLES) lastSamples = r;
  if(NbrSamples) *NbrSamples = r->NbrSamples;
  if(Times) *Times = r->Times;
  if(Weights) *Weights = r->Weights;
  if(Table) *Table = r->Table;
  if(Products) *Products = r->Products;
  return 0;
}

void MH_HarmonicToTimeValue(const Value *V, int Sample, Value *Result, double *Time)
{
  const int NbrHar = Current.NbrHar;
  if(NbrHar < 2) return;
  SamplingRecord *r = lastSamples;
  if(!r || r->System != Current.DofData || r->NbrHar != NbrHar || NbrHar > NBR_MAX_HARMONIC) {
    Msg_Error("MH_HarmonicToTimeValue without a sampling of the period");
    return;
  }
  if(Sample < 0 || Sample >= r->NbrSamples) {
    Msg_Error("Sample %d outside the %d samples of the period", Sample, r->NbrSamples);
    return;
  }
  const double *T = &r->Table[Sample * NbrHar];
  Value x;
  memset((void *)&x, 0, sizeof(x));
  x.Type = V->Type;
  const int n = Cal_NbrComponents(V->Type);
  for(int j = 0; j < n; j++)
    for(int k = 0; k < NbrHar; k++) x.Val[j] += T[k] * V->Val[MAX_DIM * k + j];
  *Result = x;
  *Time = r->Times[Sample];
}

void F_MHToTime(BuiltinFunctionCall *, Value *A, Value *V)
{
  const double *w = MH_CurrentPulsations();
  if(!w || Current.NbrHar > NBR_MAX_HARMONIC) {
    Msg_Error("'F_MHToTime' only for Multi-Harmonic stuff");
    return;
  }
  const int n = Cal_NbrComponents(A[0].Type);
  if(!n) {
    Msg_Error("Unknown type of arguments in function 'MHToTime'");
    return;
  }
  const double t = A[1].Val[0];
  Value x;
  memset((void *)&x, 0, sizeof(x));
  x.Type = A[0].Type;
  for(int k = 0; k < Current.NbrHar / 2; k++) {
    const double c = std::cos(w[k] * t), s = -std::sin(w[k] * t);
    for(int j = 0; j < n; j++)
      x.Val[j] += c * A[0].Val[2 * MAX_DIM * k + j] + s * A[0].Val[2 * MAX_DIM * k + MAX_DIM + j];
  }
  *V = x;  // a real result: the imaginary part stays zero
}

// assembly/SolutionFileMH.cpp: multi-harmonic solution blocks: a solution spread over more
// harmonics (SaveSolutionExtendedMH) and a harmonic solution sampled at times
// (SaveSolutionMHtoTime). Both read the solution as real components, entity by entity
// (component c of entity e), so that Kestrum (one complex unknown per harmonic pair) and
// Kestrum-real (one unknown per component) write the same numbers.
// Reads:   Current.NbrHar, the DofData's current solution and pulsations.
// Writes:  the named solution file (appended).
// Errors:  "Unable to open file '%s'", "Empty solution in DofData %d", "Missing pulsations in
//          DofData %d"; nothing is written then.
#include "DofData.h"

#include "assembly/EvaluationState.h"
#include "assembly/PreProcessingFile.h"
#include "common/Message.h"
#include "common/OsServices.h"

#include <cmath>
#include <vector>

// The real components of D's current solution, entity-major (NbrHar per entity).
static int solutionComponents(DofData *D, int NbrHar, std::vector<double> *comp)
{
  if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("Empty solution in DofData %d", D->Num);
    return -1;
  }
  for(int i = 0; i < D->NbrDof; i++) {
    LinAlg_Scalar v;
    LinAlg_GetScalarInVector(&v, &D->CurrentSolution->x, i);
    comp->push_back(v.re);
#if KESTRUM_COMPLEX
    if(NbrHar > 1) comp->push_back(v.im);  // a harmonic pair
#endif
  }
  return 0;
}

// Writes comp as a vector in the build's layout: Kestrum pairs consecutive components into
// one complex entry (an odd count ends with a zero imaginary part); Kestrum-real one entry each.
static void writeComponents(FILE *f, const std::vector<double> &comp, int Binary, int Pairs)
{
  int n = (int)comp.size();
#if KESTRUM_COMPLEX
  int m = Pairs ? (n + 1) / 2 : n;
#else
  int m = n;
  (void)Pairs;
#endif
  LinAlg_Vector V;
  LinAlg_CreateVector(&V, nullptr, m);
  for(int i = 0; i < m; i++) {
#if KESTRUM_COMPLEX
    if(Pairs) LinAlg_SetComplexInVector(comp[2 * i], 2 * i + 1 < n ? comp[2 * i + 1] : 0., &V, i);
    else LinAlg_SetComplexInVector(comp[i], 0., &V, i);
#else
    LinAlg_SetDoubleInVector(comp[i], &V, i);
#endif
  }
  LinAlg_AssembleVector(&V);
  if(Binary) LinAlg_WriteVector(f, &V);
  else LinAlg_PrintVector(f, &V, 0, nullptr, nullptr);
  LinAlg_DestroyVector(&V);
}

static FILE *openForAppending(const char *Name, int Binary)
{
  FILE *f = fopen(Name, Binary ? "ab" : "a");
  if(!f) Msg_Error("Unable to open file '%s'", Name);
  return f;
}

void Dof_SaveSolutionExtendedMH(const char *Name, DofData *D, int Binary, int NbrHarNew)
{
  if(!Dof_WritesHere()) return;
  int NbrHar = Current.NbrHar > 0 ? Current.NbrHar : 1;
  std::vector<double> comp;
  if(solutionComponents(D, NbrHar, &comp)) return;
  int nEntities = (int)comp.size() / NbrHar;
  std::vector<double> spread((size_t)NbrHarNew * nEntities, 0.);
  for(int i = 0; i < nEntities * NbrHar; i++)
    spread[(size_t)(i % NbrHar) + (size_t)NbrHarNew * (i / NbrHar)] = comp[i];
  FILE *f = openForAppending(Name, Binary);
  if(!f) return;
  fprintf(f, "$Solution  /* DofData #%d */\n", D->Num);
  fprintf(f, "%d 0 0 0 \n", D->Num);
  writeComponents(f, spread, Binary, 1);
  fprintf(f, "$EndSolution\n");
  Os_CloseWrittenFile(f, Name);
}

void Dof_SaveSolutionMHtoTime(const char *Name, DofData *D, int Binary, GrowList *Times)
{
  if(!Dof_WritesHere()) return;
  int NbrHar = Current.NbrHar > 0 ? Current.NbrHar : 1;
  if(!D->Val_Pulsation && NbrHar > 1) {
    Msg_Error("Missing pulsations in DofData %d", D->Num);
    return;
  }
  std::vector<double> comp;
  if(solutionComponents(D, NbrHar, &comp)) return;
  int nEntities = (int)comp.size() / NbrHar;
  FILE *f = openForAppending(Name, Binary);
  if(!f) return;
  std::vector<double> sample(nEntities);
  for(int k = 0; k < List_Count(Times); k++) {
    double t = *(double *)List_ElementPtr(Times, k);
    for(int i = 0; i < nEntities; i++) {
      double s = 0.;
      for(int j = 0; j < NbrHar / 2; j++) {
        double w = D->Val_Pulsation[j];
        s += cos(w * t) * comp[(size_t)i * NbrHar + 2 * j] - sin(w * t) * comp[(size_t)i * NbrHar + 2 * j + 1];
      }
      sample[i] = s;
    }
    fprintf(f, "$Solution  /* DofData #%d */\n", D->Num);
    fprintf(f, "%d %e 0 %d \n", D->Num, t, k);
    writeComponents(f, sample, Binary, 0);
    fprintf(f, "$EndSolution\n");
  }
  Os_CloseWrittenFile(f, Name);
}

// Legacy/FourierTransform.cpp: the running Fourier transforms of a transient solution into a
// harmonic system: FourierTransform (one destination solution per frequency) and
// FourierTransformJ (one harmonic destination solution per period, normalised at its end).
// Reads:   Current.Time and DTime, the source system's current solution.
// Writes:  the destination DofData's solutions (made on first use); the FourierTransformJ
//          payload keeps the accumulated time and the norms between calls (Scratch[0]: the
//          time and the closed flag; Scratch[1]: one norm per harmonic).
// Errors:  "Uncompatible System definitions for FourierTransform" (with the harmonics and
//          sizes for FourierTransformJ), "Empty solution in DofData %d", "No System for
//          FourierTransform"; Kestrum: "FIXME: FourierTransform2 will not work in complex
//          arithmetic". Information "Dof not unknown %d" (entity) for a destination Dof of
//          FourierTransformJ that cannot take its product.
#include "FourierTransform.h"
#include "SolutionOperations.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

#include <cmath>
#include <vector>

static const double TWO_PI = 6.283185307179586;

// The source and destination DofData of a payload's two system indices.
static int systemPair(Resolution *Res, const int *Index, DofData *DofDataBase, DofData **Source,
                      DofData **Target)
{
  int n = List_Count(Res->Systems);
  if(Index[0] < 0 || Index[0] >= n || Index[1] < 0 || Index[1] >= n) {
    Msg_Error("No System for FourierTransform in Resolution '%s'", Res->Name);
    return -1;
  }
  *Source = DofDataBase + Index[0];
  *Target = DofDataBase + Index[1];
  if(!(*Source)->CurrentSolution || !(*Source)->CurrentSolution->SolutionExist) {
    Msg_Error("Empty solution in DofData %d", (*Source)->Num);
    return -1;
  }
  return 0;
}

// Appends a zero solution of step Step at time Time to D; it becomes current.
static void appendZeroSolution(DofData *D, int Step, double Time)
{
  Solution_New(D, 0);
  D->CurrentSolution->TimeStep = Step;
  D->CurrentSolution->Time = Time;
  D->CurrentSolution->TimeImag = 0.;
}

// --- FourierTransform ------------------------------------------------------------------------

#if KESTRUM_COMPLEX
// Entry i of the source goes to entry i of each destination solution, as one complex number.
static int checkSpectrum(DofData *S, DofData *T) { return S->NbrDof == T->NbrDof ? 0 : -1; }

static void addProducts(DofData *S, DofData *, Solution *Sol, double c, double s)
{
  for(int i = 0; i < S->NbrDof; i++) {
    double v;
    LinAlg_GetDoubleInVector(&v, &S->CurrentSolution->x, i);
    LinAlg_AddComplexInVector(v * c, -v * s, &Sol->x, i);
  }
}
#else
// The destination's unknown of the key (NumType, Entity, Harmonic), or null.
static Dof *unknownOf(DofData *D, const Dof *Key, int Harmonic)
{
  Dof *d = Dof_LookupDof(D, Key->NumType, Key->Entity, Harmonic);
  return d && d->Type == DOF_UNKNOWN && d->NumDof >= 1 && d->NumDof <= D->NbrDof ? d : nullptr;
}

// A destination of the real build's size would have no room for the sine part: a source
// unknown goes to the destination's pair of its key (harmonic 0 cosine, 1 sine), and a
// destination that cannot take every pair is refused.
static int checkSpectrum(DofData *S, DofData *T)
{
  if(S->NbrHar != 1 || T->NbrDof != 2 * S->NbrDof) return -1;
  for(int i = 0; i < List_Count(S->DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(S->DofList, i);
    if(d->Type == DOF_UNKNOWN && (!unknownOf(T, d, 0) || !unknownOf(T, d, 1))) return -1;
  }
  return 0;
}

static void addProducts(DofData *S, DofData *T, Solution *Sol, double c, double s)
{
  for(int i = 0; i < List_Count(S->DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(S->DofList, i);
    if(d->Type != DOF_UNKNOWN) continue;
    double v;
    LinAlg_GetDoubleInVector(&v, &S->CurrentSolution->x, d->NumDof - 1);
    LinAlg_AddComplexInVector(v * c, -v * s, &Sol->x, unknownOf(T, d, 0)->NumDof - 1,
                              unknownOf(T, d, 1)->NumDof - 1);
  }
}
#endif

void Operation_FourierTransform(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                GeoData *, Resolution *)
{
  Msg_Info("FourierTransform");
  DofData *S, *T;
  if(systemPair(Res, Op->Case.FourierTransform.SystemIndex, DofDataBase, &S, &T)) return;
  // Checked on every call: a destination given solutions elsewhere must still fit.
  if(checkSpectrum(S, T)) {
    Msg_Error("Uncompatible System definitions for FourierTransform");
    return;
  }
  if(!T->Solutions) {
    GrowList *F = Op->Case.FourierTransform.Frequency;
    for(int k = 0; k < List_Count(F); k++) {
      double f;
      List_Read(F, k, &f);
      appendZeroSolution(T, k, TWO_PI * f);
    }
    int n = List_Count(T->Solutions);
    if(n) T->CurrentSolution = (Solution *)List_ElementPtr(T->Solutions, n / 2);
  }
  double t = Current.Time, dt = Current.DTime;
  for(int k = 0; k < List_Count(T->Solutions); k++) {
    Solution *Sol = (Solution *)List_ElementPtr(T->Solutions, k);
    if(!Sol->SolutionExist) continue;
    addProducts(S, T, Sol, cos(Sol->Time * t) * dt, sin(Sol->Time * t) * dt);
    LinAlg_AssembleVector(&Sol->x);
  }
}

// --- FourierTransformJ -----------------------------------------------------------------------

#if KESTRUM_COMPLEX
void Operation_FourierTransform2(Resolution *, Operation *, DofData *, GeoData *, Resolution *)
{
  Msg_Info("FourierTransform");
  Msg_Error("FIXME: FourierTransform2 will not work in complex arithmetic");
}
#else
enum { SCRATCH_TIME = 0, SCRATCH_CLOSED = 1 };

// The accumulated time and closed flag, and the norms (NbrHar doubles), made on first use.
static void scratchOf(Operation *Op, int NbrHar, double **State, double **Norms)
{
  GrowList **L = Op->Case.FourierTransformJ.Scratch;
  if(!L[0]) {
    L[0] = List_Create(2, 1, sizeof(double));
    double zero = 0.;
    List_Add(L[0], &zero);
    List_Add(L[0], &zero);
  }
  if(!L[1]) L[1] = List_Create(NbrHar, 1, sizeof(double));
  double zero = 0.;
  for(int h = List_Count(L[1]); h < NbrHar; h++) List_Add(L[1], &zero);
  *State = (double *)List_ElementPtr(L[0], 0);
  *Norms = (double *)List_ElementPtr(L[1], 0);
}

// Adds x(t) c_j DTime and x(t) s_j DTime of each source unknown to the destination's
// harmonics 2j and 2j + 1 of its key.
static void accumulate(DofData *S, DofData *T, const double *c, const double *s)
{
  Solution *Sol = T->CurrentSolution;
  for(int i = 0; i < List_Count(S->DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(S->DofList, i);
    if(d->Type != DOF_UNKNOWN) continue;
    double v;
    LinAlg_GetDoubleInVector(&v, &S->CurrentSolution->x, d->NumDof - 1);
    for(int h = 0; h < T->NbrHar; h++) {
      Dof *e = unknownOf(T, d, h);
      if(!e) {
        Msg_Info("Dof not unknown %d", d->Entity);
        continue;
      }
      LinAlg_AddDoubleInVector(v * (h % 2 ? s[h / 2] : c[h / 2]), &Sol->x, e->NumDof - 1);
    }
  }
  LinAlg_AssembleVector(&Sol->x);
}

// Each unknown of the destination divided by the norm of its harmonic; an entry whose norm
// is 0 (the sine of pulsation 0) received only zeros and stays 0.
static void normalize(DofData *T, const double *Norms)
{
  Solution *Sol = T->CurrentSolution;
  for(int i = 0; i < List_Count(T->DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(T->DofList, i);
    if(d->Type != DOF_UNKNOWN || d->Harmonic < 0 || d->Harmonic >= T->NbrHar) continue;
    double n = Norms[d->Harmonic], v;
    if(n == 0.) continue;
    LinAlg_GetDoubleInVector(&v, &Sol->x, d->NumDof - 1);
    LinAlg_SetDoubleInVector(v / n, &Sol->x, d->NumDof - 1);
  }
  LinAlg_AssembleVector(&Sol->x);
}

void Operation_FourierTransform2(Resolution *Res, Operation *Op, DofData *DofDataBase, GeoData *,
                                 Resolution *)
{
  Msg_Info("FourierTransform");
  DofData *S, *T;
  if(systemPair(Res, Op->Case.FourierTransformJ.SystemIndex, DofDataBase, &S, &T)) return;
  if(S->NbrHar != 1 || T->NbrHar < 2 || !T->Val_Pulsation || T->NbrDof != S->NbrDof * T->NbrHar) {
    Msg_Error("Uncompatible System definitions for FourierTransform (NbrHar = %d|%d   NbrDof = %d|%d)",
              S->NbrHar, T->NbrHar, S->NbrDof, T->NbrDof);
    return;
  }
  double *state, *norms;
  scratchOf(Op, T->NbrHar, &state, &norms);
  // A period closed by the previous call: the next one goes into a solution of its own.
  if(!T->Solutions || state[SCRATCH_CLOSED] != 0.) {
    // Step: the index of the period; time: the start of its first step.
    appendZeroSolution(T, List_Count(T->Solutions), Current.Time - Current.DTime);
    state[SCRATCH_TIME] = state[SCRATCH_CLOSED] = 0.;
    for(int h = 0; h < T->NbrHar; h++) norms[h] = 0.;
  }
  T->CurrentSolution = (Solution *)List_ElementPtr(T->Solutions, List_Count(T->Solutions) - 1);
  double t = Current.Time, dt = Current.DTime;
  std::vector<double> c(T->NbrHar / 2), s(T->NbrHar / 2);
  for(int j = 0; j < T->NbrHar / 2; j++) {
    double w = T->Val_Pulsation[j];
    c[j] = cos(w * t) * dt;
    s[j] = -sin(w * t) * dt;  // X = b - j c: the destination reads back as Re(X e^{jwt})
    norms[2 * j] += cos(w * t) * cos(w * t) * dt;
    norms[2 * j + 1] += sin(w * t) * sin(w * t) * dt;
  }
  accumulate(S, T, c.data(), s.data());
  double period = Op->Case.FourierTransformJ.Period;
  state[SCRATCH_TIME] += dt;
  // The step that ends nearest the end of the period closes it, whatever the rounding of a
  // sum of N steps of period / N.
  if(state[SCRATCH_TIME] > period - 0.5 * dt) {
    int k = List_Count(T->Solutions) - 1;
    Msg_Info("Normalizing and finalizing Fourier Analysis (solution  %d) (Period: %e out of %e)", k,
             state[SCRATCH_TIME], period);
    normalize(T, norms);
    state[SCRATCH_CLOSED] = 1.;
  }
}
#endif

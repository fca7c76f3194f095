// Legacy/EigenSolve.cpp: the eigen-solve entry, the frequencies of a pair and the storing of
// the pairs as solutions.
// Reads:   the DofData's separate matrices, the option "-slepc".
// Writes:  the DofData's solutions; Current.Time, TimeImag, TimeStep.
// Errors:  "No System available for EigenSolve: check 'DtDt' and 'GenerateSeparate'".
#include "EigenSolve.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/Malloc.h"
#include "Legacy/ResolutionDriver.h"

#include <cmath>
#include <cstring>

void Operation_EigenSolve(DofData *D, int NumEigenvalues, double Shift_r, double Shift_i)
{
  // Flag_Init[1..3]: the separate matrices M1..M3 exist.
  if(!D->Flag_Init[1] || !D->Flag_Init[3]) {
    Msg_Error("No System available for EigenSolve: check 'DtDt' and 'GenerateSeparate'");
    return;
  }
  int damped = D->Flag_Init[2] ? 1 : 0;
  PetscBool slepc = PETSC_FALSE;
  if(LinAlg_CheckPetscError(PetscOptionsHasName(nullptr, nullptr, "-slepc", &slepc))) return;
  if(slepc) EigenSolve_SLEPC(D, NumEigenvalues, Shift_r, Shift_i, damped);
  else EigenSolve_ARPACK(D, NumEigenvalues, Shift_r, Shift_i, damped);
}

void EigenSolve_OmegaOfLambda(double lr, double li, double *wr, double *wi)
{
  double r = std::sqrt(std::hypot(lr, li)), a = std::atan2(li, lr) / 2.;
  *wr = r * std::cos(a);
  *wi = r * std::sin(a);
}

void EigenSolve_OmegaOfS(double sr, double si, double *wr, double *wi)
{
  *wr = si;
  *wi = -sr;
}

// A new solution after the current one's list position, with its own vector.
static Solution *appendSolution(DofData *D)
{
  if(!D->Solutions) D->Solutions = List_Create(20, 20, sizeof(Solution));
  Solution s;
  memset((void *)&s, 0, sizeof(s));
  s.SolutionExist = 1;
  s.TimeFunctionValues = Get_TimeFunctionValues(D);
  LinAlg_CreateVector(&s.x, &D->Solver, D->NbrDof);
  List_Add(D->Solutions, &s);
  return (Solution *)List_ElementPtr(D->Solutions, List_Count(D->Solutions) - 1);
}

void EigenSolve_StorePair(DofData *D, int Index, const PetscScalar *x, double wr, double wi)
{
  Solution *s = D->CurrentSolution;
  if(Index > 0 || !s || !s->SolutionExist) s = appendSolution(D);
  D->CurrentSolution = s;
  s->TimeStep = (int)Current.TimeStep;
  s->Time = wr;
  s->TimeImag = wi;
  double largest = 0.;
  for(int i = 0; i < D->NbrDof; i++) largest = std::fmax(largest, PetscAbsScalar(x[i]));
  double scale = largest > 1e-16 ? 1. / largest : 1.;
  PetscScalar *v;
  if(LinAlg_CheckPetscError(VecGetArray(s->x.V, &v))) return;
  for(int i = 0; i < D->NbrDof; i++) v[i] = x[i] * scale;
  if(LinAlg_CheckPetscError(VecRestoreArray(s->x.V, &v))) return;
  Current.Time = wr;
  Current.TimeImag = wi;
  Current.TimeStep += 1.;
}

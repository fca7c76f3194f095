// assembly/DofDummies.cpp: the dummy-Dof flags of a harmonic system: the unknowns whose
// harmonic pair carries a frequency that a quantity of the system's formulations names.
// State:   reads Current.DofData (pulsations) and Problem_S; writes D->DummyDof.
// Errors:  Msg_Error for a non-harmonic problem; D is then untouched.
#include "DofData.h"

#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

#include <cmath>

// Flags the unknowns of NumType whose harmonic belongs to pair a; *n counts the unknowns of
// NumType, the return value those flagged.
static int flagPair(DofData *D, int NumType, int a, int *n)
{
  int k = 0;
  *n = 0;
  for(int i = 0; i < List_Count(D->DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(D->DofList, i);
    if(d->NumType != NumType || d->Type != DOF_UNKNOWN) continue;
    (*n)++;
    if(d->Harmonic != 2 * a && d->Harmonic != 2 * a + 1) continue;
    if(d->NumDof >= 1 && d->NumDof <= D->NbrDof) D->DummyDof[d->NumDof - 1] = 1;
    k++;
  }
  return k;
}

// Dof_GetDummies: see DofData.h.
void Dof_GetDummies(GrowList *FormulationIndex, DofData *D)
{
  DofData *C = Current.DofData;
  if(!C || !C->Val_Pulsation) {
    Msg_Error("Dof_GetDummies can only be used for harmonic problems");
    return;
  }
  const double Pi = 3.141592653589793;
  int NbrPairs = C->NbrHar / 2;
  Free(D->DummyDof);
  D->DummyDof = D->NbrDof > 0 ? (int *)Calloc(D->NbrDof, sizeof(int)) : nullptr;
  for(int fi = 0; fi < List_Count(FormulationIndex); fi++) {
    int i;
    List_Read(FormulationIndex, fi, &i);
    if(i < 0 || i >= List_Count(Problem_S.Formulation)) continue;
    Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, i);
    for(int j = 0; j < List_Count(F->DefineQuantity); j++) {
      DefineQuantity *Q = (DefineQuantity *)List_ElementPtr(F->DefineQuantity, j);
      int s = Q->FunctionSpaceIndex;
      if(s < 0 || s >= List_Count(Problem_S.FunctionSpace)) continue;
      FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, s);
      for(int f = 0; f < List_Count(Q->DummyFrequency); f++) {
        double Freq;
        List_Read(Q->DummyFrequency, f, &Freq);
        double w = 2 * Pi * Freq;
        int a = 0;
        while(a < NbrPairs && !(std::fabs(C->Val_Pulsation[a] - w) <= 1e-10 * C->Val_Pulsation[a]))
          a++;
        if(a == NbrPairs) continue;
        for(int b = 0; b < List_Count(FS->BasisFunction); b++) {
          BasisFunction *B = (BasisFunction *)List_ElementPtr(FS->BasisFunction, b);
          int n, k = flagPair(D, B->Num, a, &n);
          Msg_Info("Freq %e (%d/%d) Form %d  Quant %d  Basis %d  #dummies %d/%d",
                   C->Val_Pulsation[a] / (2 * Pi), a, NbrPairs, i, j, B->Num, k, n);
        }
        for(int g = 0; g < List_Count(FS->GlobalQuantity); g++) {
          GlobalQuantity *G = (GlobalQuantity *)List_ElementPtr(FS->GlobalQuantity, g);
          int n, k = flagPair(D, G->Num, a, &n);
          Msg_Info("Freq %e (%d/%d) Form %d  Quant %d  Global %d  #dummies %d/%d",
                   C->Val_Pulsation[a] / (2 * Pi), a, NbrPairs, i, j, G->Num, k, n);
        }
      }
    }
  }
  int Set = 0;
  for(int i = 0; i < D->NbrDof; i++) Set += D->DummyDof[i];
  Msg_Info("Total %d Dummies %d", D->NbrDof, Set);
}

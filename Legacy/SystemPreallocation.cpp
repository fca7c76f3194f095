// Legacy/SystemPreallocation.cpp: exact storage for the system matrices. Before the first
// generation of A (and Jac), one walk of the system's formulations adds into pattern-only
// matrices (Galerkin terms hand over their pairs without integrating); A and Jac are then
// re-made holding exactly the recorded entries, so memory follows the real coupling instead of
// a fixed reserve per row and the real generation never allocates.
// Reads:   option -petsc_prealloc (given: the fixed reserve stays), the DofData's A and Jac.
// Writes:  D->A, D->Jac (re-created); b and the listed pairs receive values that the
//          generation zeroes next.  Msg.verbosity lowered to 1 during the walk (no progress
//          or info lines twice); warnings and errors are shown.
// Errors:  those of the formulation walk (the matrices are left as they were); "PETSc error %d".
#include "SystemGeneration.h"

#include "assembly/DofData.h"
#include "assembly/GalerkinTerm.h"
#include "common/Message.h"

void Generate_PreallocateSystem(ResolutionSystem *System, DofData *D, DofData *DofDataBase,
                                int Jacobian)
{
  if(LinAlg_FixedReserveRequested() || D->OnlyRHS || D->NbrDof <= 0) return;
  LinAlg_Matrix *targets[2] = {&D->A, Jacobian && D->Flag_Init[0] == 2 ? &D->Jac : nullptr};
  LinAlg_Matrix saved[2], pattern[2];
  int used[2] = {0, 0};
  for(int k = 0; k < 2; k++) {
    if(!targets[k] || !LinAlg_IsNewMatrix(targets[k])) continue;
    LinAlg_CreatePatternMatrix(&pattern[k], D->NbrDof, D->NbrDof);
    if(!pattern[k].M) break;
    saved[k] = *targets[k], *targets[k] = pattern[k], used[k] = 1;
  }
  if(!used[0] && !used[1]) return;

  const int verbosity = Msg.verbosity, errors = Msg.errorCount;
  if(Msg.verbosity > 1) Msg.verbosity = 1;
  Cal_SetPatternWalk(1);
  Generate_TreatFormulations(System, DofDataBase, nullptr);
  Cal_SetPatternWalk(0);
  Msg.verbosity = verbosity;

  for(int k = 0; k < 2; k++) {
    if(!used[k]) continue;
    *targets[k] = saved[k];
    if(Msg.errorCount == errors) {
      LinAlg_DestroyMatrix(targets[k]);
      LinAlg_CreateMatrixFromPattern(targets[k], &pattern[k]);
    }
    LinAlg_DestroyMatrix(&pattern[k]);
  }
}

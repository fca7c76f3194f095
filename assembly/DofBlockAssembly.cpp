// assembly/DofBlockAssembly.cpp: an element matrix into the system as one block: the pairs of
// plain unknowns (numbered, no link) go to the sparse matrix in one MatSetValues call with the
// element's row and column lists; every other pair (fixed, linked, associated) goes through
// Dof_AddPairToSystem, so the sum is the same as pair by pair.
// Reads:   Current.DofData (OnlyRHS).  Writes: A and b.  Globals: none.
// Errors:  those of Dof_AddPairToSystem; "PETSc error %d".
#include "GalerkinTerm.h"

#include "Legacy/LinAlg_Private.h"
#include "assembly/EvaluationState.h"

static int plain(const Dof *d) { return d->Type == DOF_UNKNOWN && d->NumDof >= 1; }

// The coefficient of pair (i, j): Factor x Ek, per harmonic pair.
static void coefficient(const double *e, int NbrHar, const double Factor[2], double *c)
{
  if(NbrHar == 1) {
    c[0] = Factor[0] * e[0];
    c[1] = 0.;
    return;
  }
  c[0] = Factor[0] * e[0] - Factor[1] * e[1];
  c[1] = Factor[0] * e[1] + Factor[1] * e[0];
}

void Dof_AddElementBlockToSystem(Dof **Equ, int N, Dof **Unk, int M, int NbrHar, const double *Ek,
                                 int Stride, const double Factor[2], LinAlg_Matrix *A, LinAlg_Vector *b)
{
  // A block holds one scalar per pair: one harmonic, or one complex pair in Kestrum.
  const int block = NbrHar == 1 || (KESTRUM_COMPLEX && NbrHar == 2);
  const int onlyRhs = Current.DofData && Current.DofData->OnlyRHS;
  PetscInt rows[NBR_MAX_BASISFUNCTIONS], cols[NBR_MAX_BASISFUNCTIONS];
  int rowOf[NBR_MAX_BASISFUNCTIONS], colOf[NBR_MAX_BASISFUNCTIONS];
  int nr = 0, nc = 0;
  for(int i = 0; i < N; i++) {
    rowOf[i] = block && plain(Equ[i]) ? nr : -1;
    if(rowOf[i] >= 0) rows[nr++] = Equ[i]->NumDof - 1;
  }
  for(int j = 0; j < M; j++) {
    colOf[j] = block && plain(Unk[j]) ? nc : -1;
    if(colOf[j] >= 0) cols[nc++] = Unk[j]->NumDof - 1;
  }
  static PetscScalar values[NBR_MAX_BASISFUNCTIONS * NBR_MAX_BASISFUNCTIONS];
  if(NbrHar == 1 && nr == N && nc == M) {  // the common case: every pair in the block
    for(int i = 0; i < N; i++)
      for(int j = 0; j < M; j++) values[i * M + j] = Factor[0] * Ek[(i * Stride + j) * NBR_MAX_HARMONIC];
    if(!onlyRhs) LinAlg_CheckPetscError((int)MatSetValues(A->M, nr, rows, nc, cols, values, ADD_VALUES));
    return;
  }
  for(int i = 0; i < N; i++)
    for(int j = 0; j < M; j++) {
      double c[2];
      coefficient(Ek + (i * Stride + j) * NBR_MAX_HARMONIC, NbrHar, Factor, c);
      if(rowOf[i] >= 0 && colOf[j] >= 0) {
#if KESTRUM_COMPLEX
        values[rowOf[i] * nc + colOf[j]] = PetscScalar(c[0], c[1]);
#else
        values[rowOf[i] * nc + colOf[j]] = c[0];
#endif
      }
      else
        Dof_AddPairToSystem(Equ[i], Unk[j], NbrHar, c, A, b);
    }
  if(nr && nc && !onlyRhs)
    LinAlg_CheckPetscError((int)MatSetValues(A->M, nr, rows, nc, cols, values, ADD_VALUES));
}

// Legacy/LinAlg_MatrixPattern.cpp: pattern-only matrices and matrices made from a pattern.
// A pattern matrix is a PETSc shell whose only operation, MatSetValues, appends the index
// lists of each added block to one growing buffer (a square block with equal row and column
// lists keeps one list): far cheaper than a hash of every entry. The matrix made from it is
// preallocated with each row's exact count of distinct columns and, when it is AIJ, holds
// those entries as zeros, so that filling the same pattern never allocates or shifts.
// State:  the recording of each pattern matrix (its shell context).
// Errors: "PETSc error %d".
#include "LinAlg_Private.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <algorithm>
#include <cstring>

// One recording: blocks stored as nr, nc, rows[nr], then cols[nc] unless nc < 0 (cols = rows).
struct PatternRecord {
  PetscInt n, m;
  int *Data;
  size_t Count, Capacity;
};

static void reserve(PatternRecord *R, size_t extra)
{
  if(R->Count + extra <= R->Capacity) return;
  size_t c = R->Capacity ? 2 * R->Capacity : 1 << 16;
  while(c < R->Count + extra) c *= 2;
  R->Data = (int *)Realloc(R->Data, Malloc_ArraySize(c, sizeof(int)));
  R->Capacity = c;
}

// Indices out of range (negative ones are PETSc's "skip") are not recorded.
static PetscErrorCode recordBlock(Mat P, PetscInt nr, const PetscInt rows[], PetscInt nc,
                                  const PetscInt cols[], const PetscScalar v[], InsertMode mode)
{
  PatternRecord *R = nullptr;
  PetscErrorCode rc = MatShellGetContext(P, &R);
  if(rc || nr <= 0 || nc <= 0) return rc;
  reserve(R, 2 + (size_t)nr + (size_t)nc);
  int *h = R->Data + R->Count, *p = h + 2;
  int kr = 0, kc = 0;
  for(PetscInt i = 0; i < nr; i++)
    if(rows[i] >= 0 && rows[i] < R->n) p[kr++] = (int)rows[i];
  int same = nr == nc && kr == nr;
  for(PetscInt j = 0; same && j < nc; j++) same = rows[j] == cols[j];
  if(!same)
    for(PetscInt j = 0; j < nc; j++)
      if(cols[j] >= 0 && cols[j] < R->m) p[kr + kc++] = (int)cols[j];
  if(!kr || (!same && !kc)) return 0;
  h[0] = kr, h[1] = same ? -1 : kc;
  R->Count += 2 + kr + (same ? 0 : kc);
  return 0;
}

static PetscErrorCode destroyRecord(Mat P)
{
  PatternRecord *R = nullptr;
  PetscErrorCode rc = MatShellGetContext(P, &R);
  if(rc || !R) return rc;
  Free(R->Data);
  Free(R);
  return 0;
}

void LinAlg_CreatePatternMatrix(LinAlg_Matrix *P, int n, int m)
{
  P->M = nullptr;
  PatternRecord *R = (PatternRecord *)Calloc(1, sizeof(PatternRecord));
  R->n = n, R->m = m;
  PetscErrorCode rc = MatCreateShell(PETSC_COMM_SELF, n, m, n, m, R, &P->M);
  if(!rc) rc = MatShellSetOperation(P->M, MATOP_SET_VALUES, (void (*)(void))recordBlock);
  if(!rc) rc = MatShellSetOperation(P->M, MATOP_DESTROY, (void (*)(void))destroyRecord);
  if(rc) Free(R);
  LinAlg_CheckPetscError(rc);
}

// The blocks that hold each row, as offsets of their headers (rows 0..n-1, CSR-like).
static void blocksOfRows(const PatternRecord *R, PetscInt **Start, size_t **Offsets)
{
  PetscInt *start = (PetscInt *)Calloc((size_t)R->n + 1, sizeof(PetscInt));
  for(size_t k = 0; k < R->Count; k += 2 + R->Data[k] + (R->Data[k + 1] < 0 ? 0 : R->Data[k + 1]))
    for(int i = 0; i < R->Data[k]; i++) start[R->Data[k + 2 + i] + 1]++;
  for(PetscInt r = 0; r < R->n; r++) start[r + 1] += start[r];
  size_t *offsets = (size_t *)Malloc(Malloc_ArraySize((size_t)start[R->n] + 1, sizeof(size_t)));
  PetscInt *fill = (PetscInt *)Malloc(Malloc_ArraySize((size_t)R->n + 1, sizeof(PetscInt)));
  memcpy(fill, start, ((size_t)R->n + 1) * sizeof(PetscInt));
  for(size_t k = 0; k < R->Count; k += 2 + R->Data[k] + (R->Data[k + 1] < 0 ? 0 : R->Data[k + 1]))
    for(int i = 0; i < R->Data[k]; i++) offsets[fill[R->Data[k + 2 + i]]++] = k;
  Free(fill);
  *Start = start, *Offsets = offsets;
}

// The distinct columns of row r into cols (unsorted); their count.
static PetscInt columnsOfRow(const PatternRecord *R, PetscInt r, const PetscInt *start,
                             const size_t *offsets, PetscInt *mark, PetscInt *cols)
{
  PetscInt nz = 0;
  for(PetscInt b = start[r]; b < start[r + 1]; b++) {
    const int *h = R->Data + offsets[b];
    const int nc = h[1] < 0 ? h[0] : h[1];
    const int *c = h[1] < 0 ? h + 2 : h + 2 + h[0];
    for(int j = 0; j < nc; j++)
      if(mark[c[j]] != r) mark[c[j]] = r, cols[nz++] = c[j];
  }
  return nz;
}

// Exact counts per row (all and upper-triangular), then the zeros of an AIJ matrix.
static PetscErrorCode preallocateFrom(const PatternRecord *R, Mat M)
{
  PetscInt *start = nullptr;
  size_t *offsets = nullptr;
  blocksOfRows(R, &start, &offsets);
  PetscInt *mark = (PetscInt *)Malloc(Malloc_ArraySize((size_t)R->m + 1, sizeof(PetscInt)));
  PetscInt *cols = (PetscInt *)Malloc(Malloc_ArraySize((size_t)R->m + 1, sizeof(PetscInt)));
  PetscInt *nnz = (PetscInt *)Calloc((size_t)R->n + 1, sizeof(PetscInt));
  PetscInt *upper = (PetscInt *)Calloc((size_t)R->n + 1, sizeof(PetscInt));
  for(PetscInt c = 0; c < R->m; c++) mark[c] = -1;
  PetscInt longest = 0;
  for(PetscInt r = 0; r < R->n; r++) {
    nnz[r] = columnsOfRow(R, r, start, offsets, mark, cols);
    for(PetscInt j = 0; j < nnz[r]; j++) upper[r] += cols[j] >= r;
    longest = std::max(longest, nnz[r]);
  }
  PetscErrorCode rc = MatXAIJSetPreallocation(M, 1, nnz, nullptr, upper, nullptr);
  PetscBool aij = PETSC_FALSE;
  if(!rc) rc = PetscObjectTypeCompare((PetscObject)M, MATSEQAIJ, &aij);
  if(!rc && aij) {
    PetscScalar *zeros = (PetscScalar *)Calloc((size_t)longest + 1, sizeof(PetscScalar));
    for(PetscInt c = 0; c < R->m; c++) mark[c] = -1;
    for(PetscInt r = 0; r < R->n && !rc; r++) {
      PetscInt nz = columnsOfRow(R, r, start, offsets, mark, cols);
      std::sort(cols, cols + nz);
      rc = MatSetValues(M, 1, &r, nz, cols, zeros, INSERT_VALUES);
    }
    Free(zeros);
    if(!rc) rc = MatAssemblyBegin(M, MAT_FINAL_ASSEMBLY);
    if(!rc) rc = MatAssemblyEnd(M, MAT_FINAL_ASSEMBLY);
  }
  Free(start), Free(offsets), Free(mark), Free(cols), Free(nnz), Free(upper);
  return rc;
}

void LinAlg_CreateMatrixFromPattern(LinAlg_Matrix *M, LinAlg_Matrix *P)
{
  M->M = nullptr;
  PatternRecord *R = nullptr;
  PetscErrorCode rc = MatShellGetContext(P->M, &R);
  // Type before options, as for the fixed reserve, so -mat_type is honoured.
  if(!rc) rc = MatCreate(PETSC_COMM_SELF, &M->M);
  if(!rc) rc = MatSetSizes(M->M, R->n, R->m, R->n, R->m);
  if(!rc) rc = MatSetType(M->M, MATSEQAIJ);
  if(!rc) rc = MatSetFromOptions(M->M);
  if(!rc) rc = preallocateFrom(R, M->M);
  if(!rc) rc = LinAlg_AllowNewEntries(M->M);
  LinAlg_CheckPetscError(rc);
}

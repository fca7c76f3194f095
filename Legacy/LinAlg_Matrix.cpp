// Legacy/LinAlg_Matrix.cpp: creation with row preallocation, entries and combinations of
// LinAlg_Matrix.
// Every matrix takes entries beyond its preallocation (PETSc would refuse them), also after
// an AXPY or copy has replaced its storage. A matrix that was never assembled is assembled
// by the first operation that reads or combines it; zeroing keeps it unassembled, since
// assembling an empty matrix would drop its preallocation.
// A system matrix may instead be made from a recorded pattern (LinAlg_MatrixPattern.cpp).
// Reads:  option -petsc_prealloc; the current system's non-local equations.
// Errors: "PETSc error %d"; "Wrong arguments in '<operation>'"; the unfinished
//         GetColumnInMatrix (and ProdMatrixComplex of Kestrum-real) "... not yet implemented".
#include "LinAlg_Private.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cmath>

PetscErrorCode LinAlg_EnsureAssembled(Mat M)
{
  PetscBool assembled = PETSC_FALSE;
  PetscErrorCode rc = MatAssembled(M, &assembled);
  if(rc || assembled) return rc;
  rc = MatAssemblyBegin(M, MAT_FINAL_ASSEMBLY);
  if(!rc) rc = MatAssemblyEnd(M, MAT_FINAL_ASSEMBLY);
  return rc;
}

PetscErrorCode LinAlg_AllowNewEntries(Mat M)
{
  return MatSetOption(M, MAT_NEW_NONZERO_ALLOCATION_ERR, PETSC_FALSE);
}

void LinAlg_CreateMatrix(LinAlg_Matrix *M, LinAlg_Solver *Solver, int n, int m)
{
  M->M = nullptr;
  PetscInt reserve = 100;
  PetscBool set = PETSC_FALSE;
  LINALG_CALL(PetscOptionsGetInt(nullptr, nullptr, "-petsc_prealloc", &reserve, &set));
  // A row holds at most m entries; PETSc refuses a larger count.
  if(reserve > n) reserve = n;
  if(reserve > m) reserve = m;

  PetscInt *perRow = (PetscInt *)Malloc(Malloc_ArraySize((size_t)n, sizeof(PetscInt)));
  for(int i = 0; i < n; i++) perRow[i] = reserve;
  GrowList *nonLocal = LinAlg_CurrentNonLocalEquations();
  for(int k = 0; nonLocal && k < List_Count(nonLocal); k++) {
    int equation;
    List_Read(nonLocal, k, &equation);
    if(equation >= 1 && equation <= n) perRow[equation - 1] = m;  // may couple with every unknown
  }

  // Type before options and preallocation after them, so -mat_type cannot drop the counts.
  PetscErrorCode rc = MatCreate(PETSC_COMM_SELF, &M->M);
  if(!rc) rc = MatSetSizes(M->M, n, m, n, m);
  if(!rc) rc = MatSetType(M->M, MATSEQAIJ);
  if(!rc) rc = MatSetFromOptions(M->M);
  if(!rc) rc = MatSeqAIJSetPreallocation(M->M, 0, perRow);
  if(!rc) rc = LinAlg_AllowNewEntries(M->M);
  Free(perRow);
  LinAlg_CheckPetscError(rc);
}

int LinAlg_FixedReserveRequested()
{
  PetscBool set = PETSC_FALSE;
  PetscOptionsHasName(nullptr, nullptr, "-petsc_prealloc", &set);
  return set ? 1 : 0;
}

int LinAlg_IsNewMatrix(LinAlg_Matrix *M)
{
  PetscBool assembled = PETSC_FALSE;
  MatInfo info;
  if(!M->M || MatAssembled(M->M, &assembled) || assembled) return 0;
  if(MatGetInfo(M->M, MAT_LOCAL, &info)) return 0;
  return info.nz_used == 0;
}

void LinAlg_DestroyMatrix(LinAlg_Matrix *M) { LINALG_CALL(MatDestroy(&M->M)); }

void LinAlg_CopyMatrix(LinAlg_Matrix *M1, LinAlg_Matrix *M2)
{
  if(M1->M == M2->M) return;
  LINALG_CALL(LinAlg_EnsureAssembled(M1->M));
  LINALG_CALL(LinAlg_EnsureAssembled(M2->M));
  LINALG_CALL(MatCopy(M1->M, M2->M, DIFFERENT_NONZERO_PATTERN));
  LINALG_CALL(LinAlg_AllowNewEntries(M2->M));
}

void LinAlg_ZeroMatrix(LinAlg_Matrix *M)
{
  // Queued values must be assembled before PETSc zeroes; a matrix that holds nothing yet is
  // zero already and keeps its preallocation.
  PetscBool assembled = PETSC_FALSE;
  LINALG_CALL(MatAssembled(M->M, &assembled));
  if(!assembled) {
    MatInfo info;
    LINALG_CALL(MatGetInfo(M->M, MAT_LOCAL, &info));
    if(info.nz_used > 0) LINALG_CALL(LinAlg_EnsureAssembled(M->M));
  }
  LINALG_CALL(MatZeroEntries(M->M));
}

void LinAlg_GetMatrixSize(LinAlg_Matrix *M, int *n, int *m)
{
  PetscInt rows = 0, columns = 0;
  LINALG_CALL(MatGetSize(M->M, &rows, &columns));
  *n = (int)rows;
  *m = (int)columns;
}

void LinAlg_GetLocalMatrixRange(LinAlg_Matrix *M, int *low, int *high)
{
  PetscInt lo = 0, hi = 0;
  LINALG_CALL(MatGetOwnershipRange(M->M, &lo, &hi));
  *low = (int)lo;
  *high = (int)hi;
}

int LinAlg_IsInLocalMatrixRange(LinAlg_Matrix *M, int i) { return 1; }

void LinAlg_GetScalarInMatrix(LinAlg_Scalar *S, LinAlg_Matrix *M, int i, int j)
{
  PetscInt row = i, column = j;
  PetscScalar s = 0.;
  LINALG_CALL(LinAlg_EnsureAssembled(M->M));
  LINALG_CALL(MatGetValues(M->M, 1, &row, 1, &column, &s));
  *S = LinAlg_FromPetsc(s);
}

void LinAlg_GetDoubleInMatrix(double *d, LinAlg_Matrix *M, int i, int j)
{
  LinAlg_Scalar S = LinAlg_FromPetsc(0.);
  LinAlg_GetScalarInMatrix(&S, M, i, j);
  *d = S.re;
}

// One entry in one mode: the whole of every set and add below.
static void putEntry(Mat M, int i, int j, PetscScalar s, InsertMode mode)
{
  PetscInt row = i, column = j;
  LINALG_CALL(MatSetValues(M, 1, &row, 1, &column, &s, mode));
}

void LinAlg_SetScalarInMatrix(const LinAlg_Scalar *S, LinAlg_Matrix *M, int i, int j)
{
  putEntry(M->M, i, j, LinAlg_ToPetsc(*S), INSERT_VALUES);
}

void LinAlg_SetDoubleInMatrix(double d, LinAlg_Matrix *M, int i, int j)
{
  putEntry(M->M, i, j, d, INSERT_VALUES);
}

void LinAlg_AddScalarInMatrix(const LinAlg_Scalar *S, LinAlg_Matrix *M, int i, int j)
{
  putEntry(M->M, i, j, LinAlg_ToPetsc(*S), ADD_VALUES);
}

void LinAlg_AddDoubleInMatrix(double d, LinAlg_Matrix *M, int i, int j)
{
  putEntry(M->M, i, j, d, ADD_VALUES);
}

#if KESTRUM_COMPLEX
void LinAlg_GetComplexInMatrix(double *re, double *im, LinAlg_Matrix *M, int i, int j)
{
  LinAlg_Scalar S = {0., 0.};
  LinAlg_GetScalarInMatrix(&S, M, i, j);
  *re = S.re;
  *im = S.im;
}

void LinAlg_SetComplexInMatrix(double re, double im, LinAlg_Matrix *M, int i, int j)
{
  putEntry(M->M, i, j, PetscScalar(re, im), INSERT_VALUES);
}

void LinAlg_AddComplexInMatrix(double re, double im, LinAlg_Matrix *M, int i, int j)
{
  putEntry(M->M, i, j, PetscScalar(re, im), ADD_VALUES);
}
#else
void LinAlg_GetComplexInMatrix(double *re, double *im, LinAlg_Matrix *M, int i, int j, int k, int l)
{
  LinAlg_GetDoubleInMatrix(re, M, i, j);
  LinAlg_GetDoubleInMatrix(im, M, k, l);
}

// The block [re -im; im re] of one complex coefficient; zero parts are not written, so the
// pattern of a real coefficient stays two entries (a NaN is written: NaN != 0).
static void putBlock(double re, double im, Mat M, int i, int j, int k, int l, InsertMode mode)
{
  if(re != 0.) {
    putEntry(M, i, j, re, mode);
    putEntry(M, k, l, re, mode);
  }
  if(im != 0.) {
    putEntry(M, i, l, -im, mode);
    putEntry(M, k, j, im, mode);
  }
}

void LinAlg_SetComplexInMatrix(double re, double im, LinAlg_Matrix *M, int i, int j, int k, int l)
{
  putBlock(re, im, M->M, i, j, k, l, INSERT_VALUES);
}

void LinAlg_AddComplexInMatrix(double re, double im, LinAlg_Matrix *M, int i, int j, int k, int l)
{
  putBlock(re, im, M->M, i, j, k, l, ADD_VALUES);
}
#endif

void LinAlg_AssembleMatrix(LinAlg_Matrix *M)
{
  Msg_SyncCommunicator();
  LINALG_CALL(MatAssemblyBegin(M->M, MAT_FINAL_ASSEMBLY));
  LINALG_CALL(MatAssemblyEnd(M->M, MAT_FINAL_ASSEMBLY));
}

// Y = Y + a X (X may be Y) or, with aypx, Y = a Y + X; both operands assembled first, and
// the result, whose storage PETSc replaces, keeps taking new entries.
static void combine(Mat Y, double a, Mat X, int aypx)
{
  LINALG_CALL(LinAlg_EnsureAssembled(Y));
  LINALG_CALL(LinAlg_EnsureAssembled(X));
  if(aypx)
    LINALG_CALL(MatAYPX(Y, a, X, DIFFERENT_NONZERO_PATTERN));
  else
    LINALG_CALL(MatAXPY(Y, a, X, DIFFERENT_NONZERO_PATTERN));
  LINALG_CALL(LinAlg_AllowNewEntries(Y));
}

void LinAlg_AddMatrixMatrix(LinAlg_Matrix *M1, LinAlg_Matrix *M2, LinAlg_Matrix *M3)
{
  if(M3->M == M1->M)
    combine(M1->M, 1., M2->M, 0);
  else if(M3->M == M2->M)
    combine(M2->M, 1., M1->M, 0);
  else
    Msg_Error("Wrong arguments in 'LinAlg_AddMatrixMatrix'");
}

void LinAlg_AddMatrixProdMatrixDouble(LinAlg_Matrix *M1, LinAlg_Matrix *M2, double d, LinAlg_Matrix *M3)
{
  if(M3->M == M1->M)
    combine(M1->M, d, M2->M, 0);
  else if(M3->M == M2->M)
    combine(M2->M, d, M1->M, 1);
  else
    Msg_Error("Wrong arguments in 'LinAlg_AddMatrixProdMatrixDouble'");
}

void LinAlg_SubMatrixMatrix(LinAlg_Matrix *M1, LinAlg_Matrix *M2, LinAlg_Matrix *M3)
{
  if(M3->M == M1->M)
    combine(M1->M, -1., M2->M, 0);
  else if(M3->M == M2->M)
    combine(M2->M, -1., M1->M, 1);
  else
    Msg_Error("Wrong arguments in 'LinAlg_SubMatrixMatrix'");
}

// M = s M in place.
static void scale(Mat M, PetscScalar s)
{
  LINALG_CALL(LinAlg_EnsureAssembled(M));
  LINALG_CALL(MatScale(M, s));
}

void LinAlg_ProdMatrixScalar(LinAlg_Matrix *M1, const LinAlg_Scalar *S, LinAlg_Matrix *M2)
{
  if(M2->M != M1->M) {
    Msg_Error("Wrong arguments in 'LinAlg_ProdMatrixScalar'");
    return;
  }
  scale(M1->M, LinAlg_ToPetsc(*S));
}

void LinAlg_ProdMatrixDouble(LinAlg_Matrix *M1, double d, LinAlg_Matrix *M2)
{
  if(M2->M != M1->M) {
    Msg_Error("Wrong arguments in 'LinAlg_ProdMatrixDouble'");
    return;
  }
  scale(M1->M, d);
}

void ProdMatrixComplex(LinAlg_Matrix *M1, double re, double im, LinAlg_Matrix *M2)
{
#if KESTRUM_COMPLEX
  if(M2->M != M1->M) {
    Msg_Error("Wrong arguments in 'ProdMatrixComplex'");
    return;
  }
  scale(M1->M, PetscScalar(re, im));
#else
  Msg_Error("ProdMatrixComplex not yet implemented");
#endif
}

void GetColumnInMatrix(LinAlg_Matrix *M, int column, LinAlg_Vector *V)
{
  Msg_Error("GetColumnInMatrix not yet implemented");
}

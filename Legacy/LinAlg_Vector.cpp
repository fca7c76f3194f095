// Legacy/LinAlg_Vector.cpp: creation, entries, combinations and norms of LinAlg_Vector.
// The per-entry set and add operations are the inner loop of assembly: one PETSc call each,
// no allocation. A combination whose result is not one of its operands changes nothing.
// State:  none (vectors live from create to destroy, owned by the caller).
// Reads:  the current system's dummy-Dof flags (DummyVector).
// Errors: "PETSc error %d"; "Wrong arguments in '<operation>'"; the unfinished
//         ProdVectorComplex and DummyVector report "... not yet implemented".
#include "LinAlg_Private.h"
#include "common/Message.h"

#include <cmath>

// Wraps PETSc vectors: LinAlg_Vector holds a Vec handle, scalars are converted at the boundary,
// and error codes go through LINALG_CALL. A vector is created, filled entry by entry through
// putEntry, assembled, and then read, combined or normed; PETSc wants the assembly after the last
// set or add and before other use. The combinations work in place: they compare the result's
// handle with those of the operands, and that comparison picks the PETSc routine.
void LinAlg_CreateVector(LinAlg_Vector *V, LinAlg_Solver *Solver, int n)
{
  V->V = nullptr;
  LINALG_CALL(VecCreate(PETSC_COMM_SELF, &V->V));
  // n is the global size. PETSC_DECIDE leaves the local size to PETSc, and on PETSC_COMM_SELF the
  // two are equal.
  LINALG_CALL(VecSetSizes(V->V, PETSC_DECIDE, n));
  LINALG_CALL(VecSetFromOptions(V->V));
}

// VecDestroy takes the handle's address and nulls it, so destroying the same LinAlg_Vector again
// does nothing.
void LinAlg_DestroyVector(LinAlg_Vector *V) { LINALG_CALL(VecDestroy(&V->V)); }

// The source comes first and the destination second; both must already exist with the same layout.
void LinAlg_CopyVector(LinAlg_Vector *V1, LinAlg_Vector *V2) { LINALG_CALL(VecCopy(V1->V, V2->V)); }

void LinAlg_ZeroVector(LinAlg_Vector *V) { LINALG_CALL(VecSet(V->V, 0.)); }

void LinAlg_SetScalarInVectorAll(LinAlg_Vector *V, double d) { LINALG_CALL(VecSet(V->V, d)); }

void LinAlg_GetVectorSize(LinAlg_Vector *V, int *n)
{
  // PetscInt can be 64 bits wide, depending on how PETSc was configured, hence the local and the
  // cast; the size must fit in an int.
  PetscInt size = 0;
  LINALG_CALL(VecGetSize(V->V, &size));
  *n = (int)size;
}

void LinAlg_GetLocalVectorRange(LinAlg_Vector *V, int *low, int *high)
{
  // The range is half open: a vector of 10 entries on one process gives low 0 and high 10.
  PetscInt lo = 0, hi = 0;
  LINALG_CALL(VecGetOwnershipRange(V->V, &lo, &hi));
  *low = (int)lo;
  *high = (int)hi;
}

// Vectors created here live on PETSC_COMM_SELF, so each entry is local. This is not a bounds
// check: i is not looked at.
int LinAlg_IsInLocalVectorRange(LinAlg_Vector *V, int i) { return 1; }

void LinAlg_GetScalarInVector(LinAlg_Scalar *S, LinAlg_Vector *V, int i)
{
  PetscInt index = i;
  PetscScalar s = 0.;
  LINALG_CALL(VecGetValues(V->V, 1, &index, &s));
  *S = LinAlg_FromPetsc(s);
}

void LinAlg_GetDoubleInVector(double *d, LinAlg_Vector *V, int i)
{
  // Goes through the scalar form, so a complex entry loses its imaginary part.
  LinAlg_Scalar S = LinAlg_FromPetsc(0.);
  LinAlg_GetScalarInVector(&S, V, i);
  *d = S.re;
}

// Takes the absolute value of the real part, not the modulus: -3+4i gives 3, not 5.
void LinAlg_GetAbsDoubleInVector(double *d, LinAlg_Vector *V, int i)
{
  LinAlg_GetDoubleInVector(d, V, i);
  *d = std::fabs(*d);
}

// One entry in one mode: the whole of every set and add below.
static void putEntry(Vec V, int i, PetscScalar s, InsertMode mode)
{
  // PETSc refuses to mix INSERT_VALUES and ADD_VALUES on one vector without an assembly in
  // between, and it ignores negative indices.
  PetscInt index = i;
  LINALG_CALL(VecSetValues(V, 1, &index, &s, mode));
}

void LinAlg_SetScalarInVector(const LinAlg_Scalar *S, LinAlg_Vector *V, int i)
{
  putEntry(V->V, i, LinAlg_ToPetsc(*S), INSERT_VALUES);
}

// In a complex build d becomes a scalar with zero imaginary part, so a set clears the entry's old
// imaginary part, while an add leaves it alone.
void LinAlg_SetDoubleInVector(double d, LinAlg_Vector *V, int i) { putEntry(V->V, i, d, INSERT_VALUES); }

void LinAlg_AddScalarInVector(const LinAlg_Scalar *S, LinAlg_Vector *V, int i)
{
  putEntry(V->V, i, LinAlg_ToPetsc(*S), ADD_VALUES);
}

void LinAlg_AddDoubleInVector(double d, LinAlg_Vector *V, int i) { putEntry(V->V, i, d, ADD_VALUES); }

#if KESTRUM_COMPLEX
void LinAlg_GetComplexInVector(double *re, double *im, LinAlg_Vector *V, int i)
{
  LinAlg_Scalar S = {0., 0.};
  LinAlg_GetScalarInVector(&S, V, i);
  *re = S.re;
  *im = S.im;
}

void LinAlg_SetComplexInVector(double re, double im, LinAlg_Vector *V, int i)
{
  putEntry(V->V, i, PetscScalar(re, im), INSERT_VALUES);
}

void LinAlg_AddComplexInVector(double re, double im, LinAlg_Vector *V, int i)
{
  putEntry(V->V, i, PetscScalar(re, im), ADD_VALUES);
}
#else
// Without complex scalars a complex value takes two entries: the real part at i and the imaginary
// part at j.
void LinAlg_GetComplexInVector(double *re, double *im, LinAlg_Vector *V, int i, int j)
{
  LinAlg_GetDoubleInVector(re, V, i);
  LinAlg_GetDoubleInVector(im, V, j);
}

void LinAlg_SetComplexInVector(double re, double im, LinAlg_Vector *V, int i, int j)
{
  putEntry(V->V, i, re, INSERT_VALUES);
  putEntry(V->V, j, im, INSERT_VALUES);
}

void LinAlg_AddComplexInVector(double re, double im, LinAlg_Vector *V, int i, int j)
{
  putEntry(V->V, i, re, ADD_VALUES);
  putEntry(V->V, j, im, ADD_VALUES);
}
#endif

void LinAlg_AssembleVector(LinAlg_Vector *V)
{
  Msg_SyncCommunicator();
  // Begin and End come as a pair; values set or added since the last assembly are only guaranteed
  // to be in place after End.
  LINALG_CALL(VecAssemblyBegin(V->V));
  LINALG_CALL(VecAssemblyEnd(V->V));
}

// Y = Y + a X where X may be Y itself (PETSc refuses VecAXPY of a vector onto itself).
static void axpy(Vec Y, double a, Vec X)
{
  // Y + aY is (1 + a)Y: with a = 2 an entry of 3 becomes 9, and with a = -1 the vector becomes
  // zero.
  if(X == Y)
    LINALG_CALL(VecScale(Y, 1. + a));
  else
    LINALG_CALL(VecAXPY(Y, a, X));
}

void LinAlg_AddVectorVector(LinAlg_Vector *V1, LinAlg_Vector *V2, LinAlg_Vector *V3)
{
  if(V3->V == V1->V)
    axpy(V1->V, 1., V2->V);
  else if(V3->V == V2->V)
    axpy(V2->V, 1., V1->V);
  else
    Msg_Error("Wrong arguments in 'LinAlg_AddVectorVector'");
}

void LinAlg_AddVectorProdVectorDouble(LinAlg_Vector *V1, LinAlg_Vector *V2, double d, LinAlg_Vector *V3)
{
  // When the result is V2, VecAYPX scales V2 and adds V1, giving V1 + d V2: with V1 = 5, V2 = 3
  // and d = 2 the entry becomes 11.
  if(V3->V == V1->V)
    axpy(V1->V, d, V2->V);
  else if(V3->V == V2->V)
    LINALG_CALL(VecAYPX(V2->V, d, V1->V));  // V1 differs from V2 here
  else
    Msg_Error("Wrong arguments in 'LinAlg_AddVectorProdVectorDouble'");
}

void LinAlg_SubVectorVector(LinAlg_Vector *V1, LinAlg_Vector *V2, LinAlg_Vector *V3)
{
  // The order of the operands holds in both cases: with V1 = 5 and V2 = 3 the entry becomes 2,
  // whichever of the two receives it.
  if(V3->V == V1->V)
    axpy(V1->V, -1., V2->V);
  else if(V3->V == V2->V)
    LINALG_CALL(VecAYPX(V2->V, -1., V1->V));
  else
    Msg_Error("Wrong arguments in 'LinAlg_SubVectorVector'");
}

void LinAlg_ProdVectorScalar(LinAlg_Vector *V1, const LinAlg_Scalar *S, LinAlg_Vector *V2)
{
  if(V2->V != V1->V) {
    Msg_Error("Wrong arguments in 'LinAlg_ProdVectorScalar'");
    return;
  }
  LINALG_CALL(VecScale(V1->V, LinAlg_ToPetsc(*S)));
}

void LinAlg_ProdVectorDouble(LinAlg_Vector *V1, double d, LinAlg_Vector *V2)
{
  if(V2->V != V1->V) {
    Msg_Error("Wrong arguments in 'LinAlg_ProdVectorDouble'");
    return;
  }
  LINALG_CALL(VecScale(V1->V, d));
}

void LinAlg_ProdVectorVector(LinAlg_Vector *V1, LinAlg_Vector *V2, double *d)
{
  PetscScalar s = 0.;
  // VecDot conjugates its second vector, so (1+2i) with (3+4i) gives 11+2i, of which 11 is
  // returned.
  LINALG_CALL(VecDot(V1->V, V2->V, &s));
  *d = PetscRealPart(s);
}

void LinAlg_ProdMatrixVector(LinAlg_Matrix *M, LinAlg_Vector *V1, LinAlg_Vector *V2)
{
  // MatMult cannot write its result over its input, so the two vectors must be distinct.
  if(V2->V == V1->V) {
    Msg_Error("Wrong arguments in 'LinAlg_ProdMatrixVector'");
    return;
  }
  LINALG_CALL(LinAlg_EnsureAssembled(M->M));
  LINALG_CALL(MatMult(M->M, V1->V, V2->V));
}

void LinAlg_L2NormVector(LinAlg_Vector *V, double *d)
{
  PetscReal norm = 0.;
  LINALG_CALL(VecNorm(V->V, NORM_2, &norm));
  *d = norm;
}

void LinAlg_LinfNormVector(LinAlg_Vector *V, double *d)
{
  PetscReal norm = 0.;
  // For complex entries this norm uses the modulus: 3+4i counts as 5.
  LINALG_CALL(VecNorm(V->V, NORM_INFINITY, &norm));
  *d = norm;
}

void ProdVectorComplex(LinAlg_Vector *V1, double re, double im, LinAlg_Vector *V2)
{
  Msg_Error("ProdVectorComplex not yet implemented");
}

void DummyVector(LinAlg_Vector *V)
{
  if(LinAlg_CurrentDummyDofs()) Msg_Error("DummyVector not yet implemented");
}

// Legacy/LinAlg_VectorIO.cpp: text, Matlab and raw binary forms of LinAlg_Vector.
// The raw form (solution files) is the machine's scalars in index order: 16 bytes per entry
// in Kestrum (real part first), 8 in Kestrum-real, then "\n"; it reads back bit for bit.
// State:  none.  Errors: "PETSc error %d" (a Matlab file that cannot be opened too).
//         Reads report a short file through their count, never by a message.
#include "LinAlg_Private.h"
#include "common/Message.h"

void LinAlg_PrintVector(FILE *file, LinAlg_Vector *V, int matlab, const char *fileName,
                        const char *varName)
{
  if(matlab) {
    PetscViewer viewer = nullptr;
    LINALG_CALL(PetscViewerASCIIOpen(PETSC_COMM_SELF, fileName, &viewer));
    PetscErrorCode rc = PetscViewerPushFormat(viewer, PETSC_VIEWER_ASCII_MATLAB);
    if(!rc) rc = PetscObjectSetName((PetscObject)V->V, varName);
    if(!rc) rc = VecView(V->V, viewer);
    if(!rc) rc = PetscViewerPopFormat(viewer);
    PetscViewerDestroy(&viewer);
    LinAlg_CheckPetscError(rc);
    return;
  }
  PetscInt n = 0;
  const PetscScalar *a = nullptr;
  LINALG_CALL(VecGetLocalSize(V->V, &n));
  LINALG_CALL(VecGetArrayRead(V->V, &a));
  for(PetscInt i = 0; i < n; i++) {
#if KESTRUM_COMPLEX
    fprintf(file, "%.16g %.16g\n", PetscRealPart(a[i]), PetscImaginaryPart(a[i]));
#else
    fprintf(file, "%.16g\n", a[i]);
#endif
  }
  LINALG_CALL(VecRestoreArrayRead(V->V, &a));
  fflush(file);
}

void LinAlg_WriteVector(FILE *file, LinAlg_Vector *V)
{
  PetscInt n = 0;
  const PetscScalar *a = nullptr;
  LINALG_CALL(VecGetLocalSize(V->V, &n));
  LINALG_CALL(VecGetArrayRead(V->V, &a));
  if(n) fwrite(a, sizeof(PetscScalar), (size_t)n, file);
  LINALG_CALL(VecRestoreArrayRead(V->V, &a));
  fprintf(file, "\n");
}

int LinAlg_ReadVector(FILE *file, LinAlg_Vector *V)
{
  PetscInt n = 0;
  PetscScalar *a = nullptr;
  LINALG_CALL_RETURN(VecGetLocalSize(V->V, &n), 0);
  LINALG_CALL_RETURN(VecGetArray(V->V, &a), 0);
  size_t count = n ? fread(a, sizeof(PetscScalar), (size_t)n, file) : 0;
  LINALG_CALL_RETURN(VecRestoreArray(V->V, &a), 0);
  LINALG_CALL_RETURN(VecAssemblyBegin(V->V), 0);
  LINALG_CALL_RETURN(VecAssemblyEnd(V->V), 0);
  return (int)count;
}

int LinAlg_ScanVector(FILE *file, LinAlg_Vector *V)
{
  PetscInt n = 0;
  PetscScalar *a = nullptr;
  LINALG_CALL_RETURN(VecGetLocalSize(V->V, &n), 0);
  LINALG_CALL_RETURN(VecGetArray(V->V, &a), 0);
  PetscInt count = 0;
  for(; count < n; count++) {
#if KESTRUM_COMPLEX
    double re, im;
    if(fscanf(file, "%lf %lf", &re, &im) != 2) break;
    a[count] = PetscScalar(re, im);
#else
    double re;
    if(fscanf(file, "%lf", &re) != 1) break;
    a[count] = re;
#endif
  }
  LINALG_CALL_RETURN(VecRestoreArray(V->V, &a), 0);
  LINALG_CALL_RETURN(VecAssemblyBegin(V->V), 0);
  LINALG_CALL_RETURN(VecAssemblyEnd(V->V), 0);
  return (int)count;
}

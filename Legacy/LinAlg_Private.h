// Legacy/LinAlg_Private.h: what the files of the linear-algebra layer share and no caller
// sees: the scalar conversions of the build, the error-check macros, the layer state.
#ifndef KESTRUM_LINALG_PRIVATE_H
#define KESTRUM_LINALG_PRIVATE_H

#include "LinAlg.h"

// The one place that decides the build; the headers found must agree with it.
#if KESTRUM_COMPLEX && !defined(PETSC_USE_COMPLEX)
#error "complex build compiled against real PETSc headers"
#endif
#if !KESTRUM_COMPLEX && defined(PETSC_USE_COMPLEX)
#error "real build compiled against complex PETSc headers"
#endif

// Our scalar holds exactly one PetscScalar: raw vector files and array copies rely on it.
static_assert(sizeof(LinAlg_Scalar) == sizeof(PetscScalar), "LinAlg_Scalar must match PetscScalar");

#if KESTRUM_COMPLEX
inline PetscScalar LinAlg_ToPetsc(const LinAlg_Scalar &s) { return PetscScalar(s.re, s.im); }
inline LinAlg_Scalar LinAlg_FromPetsc(PetscScalar p) { return {PetscRealPart(p), PetscImaginaryPart(p)}; }
#else
inline PetscScalar LinAlg_ToPetsc(const LinAlg_Scalar &s) { return s.re; }
inline LinAlg_Scalar LinAlg_FromPetsc(PetscScalar p) { return {p}; }
#endif

// Run one PETSc call; on a non-zero code report it and leave the calling function.
#define LINALG_CALL(call)                                  \
  do {                                                     \
    if(LinAlg_CheckPetscError((int)(call))) return;        \
  } while(0)
#define LINALG_CALL_RETURN(call, value)                    \
  do {                                                     \
    if(LinAlg_CheckPetscError((int)(call))) return value;  \
  } while(0)

// LinAlg_EnsureAssembled: assembles a matrix that was never assembled (or has values queued),
// so that operations that read it see an assembled matrix. Returns the PETSc code.
PetscErrorCode LinAlg_EnsureAssembled(Mat M);
// LinAlg_AllowNewEntries: lets a matrix take entries beyond its pattern, as the layer promises
// for every matrix; PETSc drops the option when an AXPY or copy replaces the storage.
PetscErrorCode LinAlg_AllowNewEntries(Mat M);

// Layer state (LinAlg_PETSC.cpp): the standard-output viewer of the solver views, and the
// current system's facts set by LinAlg_SetCurrentSystem.
PetscViewer LinAlg_StdoutViewer();
GrowList *LinAlg_CurrentNonLocalEquations();
const int *LinAlg_CurrentDummyDofs();

#endif

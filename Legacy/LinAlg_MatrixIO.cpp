// Legacy/LinAlg_MatrixIO.cpp: text and Matlab forms of LinAlg_Matrix, and the unfinished
// matrix reads and writes.
// The text form lists the stored entries only, row by row in PETSc's row order. The Matlab
// form gives two files: the Matlab text and, beside it with ".bin" appended, PETSc's binary
// form (without PETSc's ".info" companion).
// State:  none.  Errors: "PETSc error %d"; "ScanMatrix/ReadMatrix/WriteMatrix not yet
//         implemented".
#include "LinAlg_Private.h"
#include "common/Message.h"

#include <string>

// The matrix in Matlab text form on fileName, named varName.
static PetscErrorCode printMatlab(Mat M, const char *fileName, const char *varName)
{
  PetscViewer viewer = nullptr;
  PetscErrorCode rc = PetscViewerASCIIOpen(PETSC_COMM_SELF, fileName, &viewer);
  if(rc) return rc;
  rc = PetscViewerPushFormat(viewer, PETSC_VIEWER_ASCII_MATLAB);
  if(!rc) rc = PetscObjectSetName((PetscObject)M, varName);
  if(!rc) rc = MatView(M, viewer);
  if(!rc) rc = PetscViewerPopFormat(viewer);
  PetscViewerDestroy(&viewer);
  return rc;
}

// The matrix in PETSc's binary form on fileName.
static PetscErrorCode printBinary(Mat M, const std::string &fileName)
{
  PetscViewer viewer = nullptr;
  PetscErrorCode rc = PetscViewerCreate(PETSC_COMM_SELF, &viewer);
  if(rc) return rc;
  rc = PetscViewerSetType(viewer, PETSCVIEWERBINARY);
  if(!rc) rc = PetscViewerBinarySetSkipInfo(viewer, PETSC_TRUE);
  if(!rc) rc = PetscViewerFileSetMode(viewer, FILE_MODE_WRITE);
  if(!rc) rc = PetscViewerFileSetName(viewer, fileName.c_str());
  if(!rc) rc = MatView(M, viewer);
  PetscViewerDestroy(&viewer);
  return rc;
}

void LinAlg_PrintMatrix(FILE *file, LinAlg_Matrix *M, int matlab, const char *fileName,
                        const char *varName)
{
  LINALG_CALL(LinAlg_EnsureAssembled(M->M));
  if(matlab) {
    LINALG_CALL(printMatlab(M->M, fileName, varName));
    LINALG_CALL(printBinary(M->M, std::string(fileName) + ".bin"));
    return;
  }
  PetscInt rows = 0, columns = 0;
  LINALG_CALL(MatGetSize(M->M, &rows, &columns));
  for(PetscInt i = 0; i < rows; i++) {
    PetscInt count = 0;
    const PetscInt *cols = nullptr;
    const PetscScalar *values = nullptr;
    LINALG_CALL(MatGetRow(M->M, i, &count, &cols, &values));
    for(PetscInt k = 0; k < count; k++) {
#if KESTRUM_COMPLEX
      fprintf(file, "[%d, %d] %.16g %.16g\n", (int)i, (int)cols[k], PetscRealPart(values[k]),
              PetscImaginaryPart(values[k]));
#else
      fprintf(file, "[%d, %d] %.16g\n", (int)i, (int)cols[k], values[k]);
#endif
    }
    LINALG_CALL(MatRestoreRow(M->M, i, &count, &cols, &values));
  }
  fflush(file);
}

void ScanMatrix(FILE *file, LinAlg_Matrix *M) { Msg_Error("ScanMatrix not yet implemented"); }

void ReadMatrix(FILE *file, LinAlg_Matrix *M) { Msg_Error("ReadMatrix not yet implemented"); }

void WriteMatrix(FILE *file, LinAlg_Matrix *M) { Msg_Error("WriteMatrix not yet implemented"); }

// Legacy/EigenParameters.cpp: the "eigen.par" file of the ARPACK engine and its console
// prompts.
// Reads:   the file, or standard input when the file is missing.  Writes: the file.
// Errors:  "Unable to open file '%s'". The end of the input counts as an empty answer, so a
//          batch run without the file takes the defaults and still writes them.
#include "EigenSolve.h"

#include "common/Message.h"
#include "common/OsServices.h"
#include "common/SafeWrite.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// One console answer; 0 when it is empty, a bare line end or the end of the input.
// Without a terminal nothing echoes the answer's line end, so the next output would follow
// the prompt on its line.
static int readAnswer(char *Buffer, int Size)
{
  int got = fgets(Buffer, Size, stdin) != nullptr;
  if(!isatty(0)) {
    printf("\n");
    fflush(stdout);
  }
  if(!got) return 0;
  return Buffer[0] != '\0' && Buffer[0] != '\n' && Buffer[0] != '\r';
}

void EigenSolve_PromptInt(const char *Label, int *Value)
{
  char buffer[256];
  printf("%s (default=%d): ", Label, *Value);
  fflush(stdout);
  if(readAnswer(buffer, sizeof(buffer))) *Value = atoi(buffer);
}

static void promptDouble(const char *Label, double *Value)
{
  char buffer[256];
  printf("%s (default=%.16g): ", Label, *Value);
  fflush(stdout);
  if(readAnswer(buffer, sizeof(buffer))) *Value = atof(buffer);
}

int EigenSolve_WriteParameters(const char *FileName, const EigenParameters *P)
{
  FILE *file = Os_OpenForReplace(FileName, "w");
  if(!file) return -1;
  fprintf(file, "%.16g\n%d\n%d\n", P->Precision, P->Reortho, P->Size);
  fprintf(file, "/*\n"
                "   The numbers above are the parameters for the numerical\n"
                "   eigenvalue problem:\n\n"
                "   prec = aimed accuracy for eigenvectors (default=1.e-4)\n"
                "   reortho = reorthogonalisation of Krylov basis: yes=1, no=0 (default=0) \n"
                "   size = size of the Krylov basis\n\n"
                "   The shift is given in the .pro file because its choice relies\n"
                "   on physical considerations.\n"
                "*/");
  return Os_CommitFile(file);
}

int EigenSolve_Parameters(const char *FileName, EigenParameters *P)
{
  P->Precision = 1e-4;
  P->Reortho = 0;
  P->Size = 50;
  int notRegular = 0;
  FILE *file = Os_OpenForReading(FileName, "r", &notRegular);
  if(notRegular) {
    Msg_Error(OS_NOT_REGULAR_FILE, FileName);
    return -1;
  }
  if(file) {
    Msg_Info("Loading eigenproblem parameter file '%s'", FileName);
    if(fscanf(file, "%lf", &P->Precision) == 1 && fscanf(file, "%d", &P->Reortho) == 1 &&
       fscanf(file, "%d", &P->Size) == 1) {}
    fclose(file);
  }
  else {
    promptDouble("Precision", &P->Precision);
    EigenSolve_PromptInt("Reorthogonalization", &P->Reortho);
    EigenSolve_PromptInt("Krylov basis size", &P->Size);
    if(EigenSolve_WriteParameters(FileName, P)) return -1;
  }
  Msg_Info("Eigenproblem parameters: prec = %g, reortho = %d, size = %d", P->Precision,
           P->Reortho, P->Size);
  return 0;
}

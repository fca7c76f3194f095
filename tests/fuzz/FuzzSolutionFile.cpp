// tests/fuzz/FuzzSolutionFile.cpp: the solution-file reader (text and binary blocks), into two
// systems of 3 and 5 unknowns (as -pos reads a .res).
#include "FuzzMain.h"
#include "Legacy/LinAlg.h"
#include "assembly/DofData.h"
#include "assembly/PreProcessingFile.h"

static void Fuzz_Setup(int *, char ***)
{
  // PETSc starts once, before the fork server: every input then runs in a started library.
  static char name[] = "fuzz";
  static char *args[] = {name, nullptr};
  int n = 1;
  char **v = args;
  Msg_Init(&n, &v);
  LinAlg_Initialize(&n, &v);
}

static void Fuzz_Read(const char *path)
{
  Dof_ResFile = fopen(path, "rb");
  if(!Dof_ResFile) return;
  DofData D[2];
  for(int i = 0; i < 2; i++) {
    Dof_InitDofData(&D[i], i, 0, i, nullptr);
    D[i].NbrDof = 3 + 2 * i;
  }
  double time = 0., timeImag = 0.;
  int step = 0;
  Dof_ReadSolutionBlocks(D, 2, nullptr, -1, &time, &timeImag, &step);
  Dof_CloseFile(DOF_RES);
  for(int i = 0; i < 2; i++) Dof_FreeDofData(&D[i]);
  LinAlg_Finalize();
}

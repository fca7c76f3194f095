// tests/fuzz/FuzzProblem.cpp: the problem-file reader, the whole language.
#include "FuzzMain.h"
#include "language/ProblemStructure.h"

static void Fuzz_Setup(int *, char ***) {}

static void Fuzz_Read(const char *path)
{
  Problem_Init();
  Problem_Read(path);
  Problem_Finalize();
  Problem_Free();
}

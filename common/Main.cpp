// common/Main.cpp: the process entry of both solvers.
#include "Kestrum.h"
#include "SanitizerOptions.h"

int main(int argc, char **argv)
{
  Kestrum_Main(argc, argv);
  return 0;
}

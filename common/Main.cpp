// common/Main.cpp: the process entry of both solvers.
#include "Kestrum.h"
#include "Malloc.h"
#include "SanitizerOptions.h"

#include <new>

int main(int argc, char **argv)
{
  // Memory the C++ containers cannot get ends like any other allocation: with the fatal
  // message and status 1, not an uncaught exception's abort.
  std::set_new_handler(Malloc_OutOfMemory);
  try {
    Kestrum_Main(argc, argv);
  }
  catch(const std::bad_alloc &) {
    Malloc_OutOfMemory();
  }
  return 0;
}

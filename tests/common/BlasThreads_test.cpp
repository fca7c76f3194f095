// tests/common/BlasThreads_test.cpp: the start-up cap of the optimised BLAS's worker threads.
// Linked with the scalar library, so the BLAS that PETSc uses is loaded as in the solvers.
#include "common/OsServices.h"

#include <gtest/gtest.h>
#include <dlfcn.h>

TEST(OsServices, BlasThreadsAreCappedAtEight)
{
  typedef int (*GetThreads)();
  typedef void (*SetThreads)(int);
  GetThreads get = (GetThreads)dlsym(RTLD_DEFAULT, "openblas_get_num_threads");
  SetThreads set = (SetThreads)dlsym(RTLD_DEFAULT, "openblas_set_num_threads");
  if(!get || !set) GTEST_SKIP() << "the BLAS in this process is not OpenBLAS";
  struct { int before, after; } cases[] = {{12, 8}, {8, 8}, {3, 3}, {1, 1}};
  for(auto &c : cases) {
    set(c.before);
    EXPECT_EQ(Os_CapBlasThreads(), c.after) << c.before;
    EXPECT_EQ(get(), c.after) << c.before;
  }
}

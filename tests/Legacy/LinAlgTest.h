// tests/Legacy/LinAlgTest.h: helpers shared by the tests of the linear-algebra layer:
// captured console output, options set for one scope, small matrices and vectors.
#ifndef KESTRUM_LINALGTEST_H
#define KESTRUM_LINALGTEST_H

#include "Legacy/LinAlg.h"
#include "common/Message.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <cstdio>
#include <string>
#include <vector>

// What a piece of code wrote to standard output and error, and how many errors it counted.
struct Test_Output {
  std::string out, err;
  int errors;
};

template <class F> Test_Output Test_Capture(F run)
{
  int before = Msg.errorCount;
  fflush(stdout);
  fflush(stderr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run();
  fflush(stdout);
  fflush(stderr);
  Test_Output o;
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  o.errors = Msg.errorCount - before;
  return o;
}

inline int Test_CountOf(const std::string &text, const std::string &what)
{
  int n = 0;
  for(size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// A PETSc option that holds for one scope (the database is process-wide).
struct Test_PetscOption {
  std::string name;
  Test_PetscOption(const char *option, const char *value) : name(option)
  {
    PetscOptionsSetValue(nullptr, option, value);
  }
  ~Test_PetscOption() { PetscOptionsClearValue(nullptr, name.c_str()); }
};

// PETSc leaks a little on some error paths (a run ends there); the tests that provoke those
// errors hide the allocations of this scope from the leak checker.
struct Test_IgnoreLibraryLeaks {
#if defined(__SANITIZE_ADDRESS__)
  Test_IgnoreLibraryLeaks() { __lsan_disable(); }
  ~Test_IgnoreLibraryLeaks() { __lsan_enable(); }
#else
  ~Test_IgnoreLibraryLeaks() {}
#endif
};

// A vector of the given real values, assembled.
inline void Test_MakeVector(LinAlg_Vector *V, const std::vector<double> &values)
{
  LinAlg_CreateVector(V, nullptr, (int)values.size());
  for(size_t i = 0; i < values.size(); i++) LinAlg_SetDoubleInVector(values[i], V, (int)i);
  LinAlg_AssembleVector(V);
}

inline std::vector<double> Test_VectorValues(LinAlg_Vector *V)
{
  int n = 0;
  LinAlg_GetVectorSize(V, &n);
  std::vector<double> values(n);
  for(int i = 0; i < n; i++) LinAlg_GetDoubleInVector(&values[i], V, i);
  return values;
}

// The 5-point Laplacian of an m x m grid of interior points (zero Dirichlet boundary),
// unknown p = i + m j, scaled by `scale` and with `shift` added on the diagonal; assembled.
inline void Test_Laplacian(LinAlg_Matrix *A, int m, double scale = 1., double shift = 0.)
{
  int n = m * m;
  LinAlg_CreateMatrix(A, nullptr, n, n);
  for(int j = 0; j < m; j++)
    for(int i = 0; i < m; i++) {
      int p = i + m * j;
      LinAlg_AddDoubleInMatrix(4. * scale + shift, A, p, p);
      if(i > 0) LinAlg_AddDoubleInMatrix(-scale, A, p, p - 1);
      if(i < m - 1) LinAlg_AddDoubleInMatrix(-scale, A, p, p + 1);
      if(j > 0) LinAlg_AddDoubleInMatrix(-scale, A, p, p - m);
      if(j < m - 1) LinAlg_AddDoubleInMatrix(-scale, A, p, p + m);
    }
  LinAlg_AssembleMatrix(A);
}

// A directory of its own under the test temporary directory, for files of one test (the
// process id keeps runs of other build trees apart).
std::string Test_LinAlgDirectory();

#endif

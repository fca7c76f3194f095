// bench/ProblemParse_bench.cpp: reading a generated problem with 100,000 constants and a For
// loop of 100,000 passes; prints the time of each read.
#include "common/Message.h"
#include "language/Constants.h"
#include "language/ProblemStructure.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

static double readSeconds(const std::string &path)
{
  Problem_ResetConstants();
  auto start = std::chrono::steady_clock::now();
  Problem_Read(path.c_str());
  auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(stop - start).count();
}

int main()
{
  Msg.verbosity = 0;
  std::string dir = "/tmp";
  std::string constants = dir + "/kestrum_bench_constants.pro";
  {
    std::ofstream f(constants);
    for(int i = 0; i < 100000; i++) f << "c" << i << " = " << i << " * 0.5 + 1;\n";
    f << "s = c99999 + c0;\n";
  }
  std::string loop = dir + "/kestrum_bench_loop.pro";
  {
    std::ofstream f(loop);
    f << "n = 0;\nFor i In {1:100000}\n  n += i % 7;\n  If (i == 50000) m = n; EndIf\nEndFor\n";
  }
  double t1 = readSeconds(constants);
  Constant *s = Constant_Find("s");
  printf("100,000 constants:        %.3f s (s = %g, %s)\n", t1, s ? s->Value.Float : -1.,
         Msg.errorCount ? "errors" : "no errors");
  double t2 = readSeconds(loop);
  Constant *n = Constant_Find("n");
  printf("For loop of 100,000 passes: %.3f s (n = %g, %s)\n", t2, n ? n->Value.Float : -1.,
         Msg.errorCount ? "errors" : "no errors");
  std::remove(constants.c_str());
  std::remove(loop.c_str());
  return Msg.errorCount ? 1 : 0;
}

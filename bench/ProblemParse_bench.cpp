// bench/ProblemParse_bench.cpp: reading a generated problem with 100,000 constants and a For
// loop of 100,000 passes, and problems of one long token (a comment, an identifier) of 10^6
// and 10^7 characters (the scanner is linear when the second takes about ten times the
// first); prints the time of each read.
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

// A problem of one token of length characters: a comment, or an identifier given a value.
static double longTokenSeconds(const std::string &path, bool identifier, size_t length)
{
  {
    std::ofstream f(path);
    if(identifier) f << std::string(length, 'a') << " = 1;\n";
    else f << "/*" << std::string(length, 'c') << "*/\nx = 1;\n";
  }
  double t = readSeconds(path);
  std::remove(path.c_str());
  return t;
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
  std::string token = dir + "/kestrum_bench_token.pro";
  for(bool identifier : {false, true}) {
    double t6 = longTokenSeconds(token, identifier, 1000000);
    double t7 = longTokenSeconds(token, identifier, 10000000);
    const char *what = identifier ? "identifier" : "comment   ";
    printf("one %s of 10^6 chars: %.3f s\n", what, t6);
    printf("one %s of 10^7 chars: %.3f s (%.1f times the 10^6 one, %s)\n", what, t7, t7 / t6,
           Msg.errorCount ? "errors" : "no errors");
  }
  return Msg.errorCount ? 1 : 0;
}

// bench/BenchSupport.h: what several benchmarks share: the machine's load average, printed
// with every figure (the machine is shared, and a figure means little without it), and a
// problem read from a text of the program.
#ifndef KESTRUM_BENCHSUPPORT_H
#define KESTRUM_BENCHSUPPORT_H

#include "common/Message.h"
#include "language/ProblemStructure.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The one-minute load average, -1 when /proc/loadavg cannot be read.
inline double Bench_LoadAverage()
{
  double l = -1.;
  FILE *f = fopen("/proc/loadavg", "r");
  if(f) {
    if(fscanf(f, "%lf", &l) != 1) l = -1.;
    fclose(f);
  }
  return l;
}

// Bench_ReadProblemText: Text read as a problem file (written to a fresh temporary folder,
// removed after); 0, or -1 when the folder cannot be made or the reader counted an error.
inline int Bench_ReadProblemText(const char *Text, const char *Name)
{
  std::string dir = std::string("/tmp/kestrum_") + Name + "_XXXXXX";
  if(!mkdtemp(&dir[0])) return -1;
  std::string pro = dir + "/p.pro";
  FILE *f = fopen(pro.c_str(), "w");
  if(!f) {
    rmdir(dir.c_str());
    return -1;
  }
  fputs(Text, f);
  fclose(f);
  Problem_Read(pro.c_str());
  unlink(pro.c_str());
  rmdir(dir.c_str());
  return Msg.errorCount ? -1 : 0;
}

#endif

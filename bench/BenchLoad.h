// bench/BenchLoad.h: the machine's load average, printed with every figure (the machine is
// shared, and a figure means little without it).
#ifndef KESTRUM_BENCHLOAD_H
#define KESTRUM_BENCHLOAD_H

#include <cstdio>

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

#endif

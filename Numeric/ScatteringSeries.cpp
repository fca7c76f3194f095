// Numeric/ScatteringSeries.cpp: the series length, the cached tables, the cylinder-family
// derivative and the complex result of the analytic scattering solutions.
// Reads:   nothing global.  Writes: the call record's Cache; the result's type, components 0, 9.
// State:   one ScatteringTables per call record, kept for the run and grown on demand, so a
//          series evaluated at every integration point allocates nothing once warm.
// Errors:  none (running out of memory is fatal in Malloc).
#include "ScatteringSeries.h"

#include "assembly/Value.h"
#include "common/Malloc.h"

#include <cmath>

int Scattering_SeriesLength(int Count, double x)
{
  // Beyond x + 8 x^(1/3) the terms on the scatterer itself fall below double precision; the
  // usual far-field count (x + 4 x^(1/3) + 2) still leaves about 1e-5 on r = a at x = 10.
  if(!(x > 0.)) return Count;
  const int n = (int)(x + 8. * std::cbrt(x) + 3.) + 1;
  return n > Count ? n : Count;
}

static void releaseTables(void *Cache)
{
  ScatteringTables *t = (ScatteringTables *)Cache;
  Free(t->Z);
  Free(t);
}

ScatteringTables *Scattering_Tables(struct BuiltinFunctionCall *Fct, int NbrValues)
{
  ScatteringTables *t = (ScatteringTables *)Fct->Cache;
  if(!t) {
    t = (ScatteringTables *)Malloc(sizeof(ScatteringTables));
    t->Header.Release = releaseTables;
    t->Capacity = 0;
    t->Z = nullptr;
    t->Key[0] = t->Key[1] = NAN;
    t->FixedLength = -1;
    Fct->Cache = t;
  }
  if(NbrValues > t->Capacity) {
    // grow by half again, so that a slowly rising length does not reallocate every call
    int capacity = NbrValues + NbrValues / 2;
    Free(t->Z);
    t->Z = (Scattering_Complex *)Malloc(Malloc_ArraySize((size_t)capacity, sizeof(Scattering_Complex)));
    t->Capacity = capacity;
    t->Key[0] = t->Key[1] = NAN;
    t->FixedLength = -1;
  }
  return t;
}

void Scattering_HankelTable(int N, double x, Scattering_Complex *H)
{
  for(int n = 0; n <= N; n++) H[n] = Scattering_Complex(jn(n, x), yn(n, x));
}

Scattering_Complex Scattering_dHankel(const Scattering_Complex *Z, int n, double x)
{
  if(n == 0) return -Z[1];
  return Z[n - 1] - ((double)n / x) * Z[n];
}

Scattering_Complex Scattering_ImaginaryUnitPower(int n)
{
  static const Scattering_Complex Powers[4] = {{1., 0.}, {0., 1.}, {-1., 0.}, {0., -1.}};
  return Powers[((n % 4) + 4) % 4];
}

void Scattering_SetComplex(struct Value *V, Scattering_Complex z)
{
  V->Type = SCALAR;
  V->Val[0] = z.real();
  V->Val[MAX_DIM] = z.imag();
}

// Numeric/ScatteringSeries.h: what the analytic scattering solutions share: the length of a
// Bessel series, the tables of one call kept in the call record's cache, the derivative of a
// tabulated cylinder family and the complex result.
// State: the call record's Cache (grown by Scattering_Tables, released by Builtin_FreeCache).
// Errors: none.
#ifndef KESTRUM_SCATTERINGSERIES_H
#define KESTRUM_SCATTERINGSERIES_H

#include "assembly/BuiltinFunctionTable.h"

#include <cmath>
#include <complex>

struct Value;

typedef std::complex<double> Scattering_Complex;

// The tables of one call record: Capacity complex values, of which the first Fixed hold
// values that depend only on the parameters (valid while Key and FixedLength match).
struct ScatteringTables {
  BuiltinCache Header;
  int Capacity;
  Scattering_Complex *Z;
  double Key[2];                 // the arguments the fixed part was computed for (NaN: none)
  int FixedLength;               // the table length of the fixed part
};

// Scattering_SeriesLength: the terms of a series in k a: the given count, raised to
// trunc(x + 8 x^(1/3) + 3) + 1 when x > 0 (enough for the field on the scatterer itself).
// In: Count (the count from the wave number alone), x = k a.  State: none.
int Scattering_SeriesLength(int Count, double x);

// Scattering_Tables: the cache of Fct holding at least NbrValues complex values, made on the
// first call and grown when a call needs more (a growth forgets the fixed part).
// State: Fct->Cache.  On failure: none (running out of memory is fatal).
ScatteringTables *Scattering_Tables(struct BuiltinFunctionCall *Fct, int NbrValues);

// Scattering_HankelTable: H_n(x) = J_n(x) + j Y_n(x) for n = 0 .. N into H[0 .. N].
void Scattering_HankelTable(int N, double x, Scattering_Complex *H);

// Scattering_dHankel: the derivative at x of the family tabulated in Z (orders 0 .. n + 1
// for n = 0, n - 1 and n otherwise): Z_(n-1) - (n/x) Z_n, and -Z_1 for n = 0.
Scattering_Complex Scattering_dHankel(const Scattering_Complex *Z, int n, double x);

// Scattering_ImaginaryUnitPower: j^n, exactly, for any integer n.
Scattering_Complex Scattering_ImaginaryUnitPower(int n);

// Scattering_IsFinite: both parts finite (a tabulated wave that overflowed is not).
inline bool Scattering_IsFinite(Scattering_Complex z)
{
  return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Scattering_SetComplex: a complex scalar result: the type, component 0 and component 9
// (whatever the number of harmonics); nothing else of V is written.
void Scattering_SetComplex(struct Value *V, Scattering_Complex z);

#endif

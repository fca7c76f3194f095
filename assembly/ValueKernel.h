// assembly/ValueKernel.h: inline helpers shared by the value operations and the built-in
// functions: the live harmonic count, component counts, and one number type per build of the
// arithmetic (double for one harmonic, Cplx for the harmonic pair), so that each operation is
// written once and compiled into a straight real path and a complex path.
// State: reads Current.NbrHar.  Errors: none.
#ifndef KESTRUM_VALUEKERNEL_H
#define KESTRUM_VALUEKERNEL_H

#include "EvaluationState.h"
#include "Value.h"

// Cal_NbrHar: the live harmonics, 1 or 2 (the state holds 0 before any system is selected).
static inline int Cal_NbrHar()
{
  return Current.NbrHar >= NBR_MAX_HARMONIC ? NBR_MAX_HARMONIC : 1;
}

// Cal_NbrComponents: slots used by one harmonic of a type, 0 for a type outside 20..24.
static inline int Cal_NbrComponents(int Type)
{
  switch(Type) {
  case SCALAR: return 1;
  case VECTOR: return 3;
  case TENSOR: return 9;
  case TENSOR_SYM: return 6;
  case TENSOR_DIAG: return 3;
  default: return 0;
  }
}

static inline bool Cal_IsTensor(int Type) { return Type >= TENSOR && Type <= TENSOR_DIAG; }

struct Cplx {
  double r, i;
};
static inline Cplx operator+(Cplx a, Cplx b) { return {a.r + b.r, a.i + b.i}; }
static inline Cplx operator-(Cplx a, Cplx b) { return {a.r - b.r, a.i - b.i}; }
static inline Cplx operator-(Cplx a) { return {-a.r, -a.i}; }
static inline Cplx operator*(Cplx a, Cplx b) { return {a.r * b.r - a.i * b.i, a.r * b.i + a.i * b.r}; }
static inline Cplx operator*(double d, Cplx b) { return {d * b.r, d * b.i}; }
// Division by a non-zero divisor (callers check zero first).
static inline Cplx operator/(Cplx a, Cplx b)
{
  double c = b.r * b.r + b.i * b.i;
  return {(a.r * b.r + a.i * b.i) / c, (a.i * b.r - a.r * b.i) / c};
}
static inline bool Cal_IsZero(double a) { return a == 0.; }
static inline bool Cal_IsZero(Cplx a) { return a.r == 0. && a.i == 0.; }

template <class T> T Cal_Load(const Value *V, int k);
template <> inline double Cal_Load<double>(const Value *V, int k) { return V->Val[k]; }
template <> inline Cplx Cal_Load<Cplx>(const Value *V, int k) { return {V->Val[k], V->Val[MAX_DIM + k]}; }
static inline void Cal_Store(Value *V, int k, double x) { V->Val[k] = x; }
static inline void Cal_Store(Value *V, int k, Cplx x)
{
  V->Val[k] = x.r;
  V->Val[MAX_DIM + k] = x.i;
}

// Cal_Entry: entry e = 3r+c of a tensor value as a full matrix (0 off a diagonal tensor).
template <class T> static inline T Cal_Entry(const Value *V, int e)
{
  switch(V->Type) {
  case TENSOR: return Cal_Load<T>(V, e);
  case TENSOR_SYM: return Cal_Load<T>(V, TENSOR_SYM_MAP[e]);
  default: return TENSOR_DIAG_MAP[e] < 0 ? T{} : Cal_Load<T>(V, TENSOR_DIAG_MAP[e]);
  }
}

// Cal_SetRealResult: a real scalar or vector result: the real part of every live pair, with
// zero imaginary parts when NbrHar is 2.
static inline void Cal_SetRealScalar(Value *V, double x)
{
  V->Type = SCALAR;
  V->Val[0] = x;
  if(Cal_NbrHar() == 2) V->Val[MAX_DIM] = 0.;
}
static inline void Cal_SetRealVector(Value *V, double x, double y, double z)
{
  V->Type = VECTOR;
  V->Val[0] = x;
  V->Val[1] = y;
  V->Val[2] = z;
  if(Cal_NbrHar() == 2) V->Val[MAX_DIM] = V->Val[MAX_DIM + 1] = V->Val[MAX_DIM + 2] = 0.;
}

#endif

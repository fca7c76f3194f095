// assembly/F_Math.cpp: the mathematical built-in functions: the C library's scalar functions,
// integer-order Bessel functions and their derivatives, Printf and Rand.
// Reads:   Current.NbrHar.  Writes: the result value (a real scalar; imaginary part 0 with
//          two harmonics), after the arguments are read (the result may be the first one).
// Errors:  Msg_Error "Non scalar argument for function 'Exp'" (one argument) or
//          "Non scalar argument(s) for function 'Atan2'" (two), by function name.
#include "BuiltinFunctionTable.h"
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

#define SCALAR_FUNCTION(F, name, expression)                                 \
  void F(struct BuiltinFunctionCall *, struct Value *A, struct Value *V)     \
  {                                                                          \
    if(A[0].Type != SCALAR) {                                                \
      Msg_Error("Non scalar argument for function '" name "'");              \
      return;                                                                \
    }                                                                        \
    double x = A[0].Val[0];                                                  \
    Cal_SetRealScalar(V, expression);                                        \
  }

#define SCALAR_FUNCTION_2(F, name, expression)                               \
  void F(struct BuiltinFunctionCall *, struct Value *A, struct Value *V)     \
  {                                                                          \
    if(A[0].Type != SCALAR || A[1].Type != SCALAR) {                         \
      Msg_Error("Non scalar argument(s) for function '" name "'");           \
      return;                                                                \
    }                                                                        \
    double x = A[0].Val[0], y = A[1].Val[0];                                 \
    Cal_SetRealScalar(V, expression);                                        \
  }

static double sign(double x) { return x >= 0. ? 1. : x < 0. ? -1. : 0.; }  // NaN: 0

// The derivatives use (f(n-1) - f(n+1)) / 2, equal to f(n-1) - (n/x) f(n) for x != 0 and
// defined at x = 0, where the latter divides by zero. Y_n tends to -infinity at 0+, so its
// derivative there is +infinity (the limit), never NaN.
static double dJn(int n, double x) { return n == 0 ? -jn(1, x) : 0.5 * (jn(n - 1, x) - jn(n + 1, x)); }
static double dYn(int n, double x)
{
  if(x == 0.) return HUGE_VAL;
  return n == 0 ? -yn(1, x) : 0.5 * (yn(n - 1, x) - yn(n + 1, x));
}

// The order of a Bessel function, truncated toward zero; clamped so that the conversion is
// defined for any double (orders that large give 0 or infinities anyway).
static int order(double n) { return n != n ? 0 : n > 1e6 ? 1000000 : n < -1e6 ? -1000000 : (int)n; }

SCALAR_FUNCTION(F_Exp, "Exp", exp(x))
SCALAR_FUNCTION(F_Log, "Log", log(x))
SCALAR_FUNCTION(F_Log10, "Log10", log10(x))
SCALAR_FUNCTION(F_Sqrt, "Sqrt", sqrt(x))
SCALAR_FUNCTION(F_Sin, "Sin", sin(x))
SCALAR_FUNCTION(F_Asin, "Asin", asin(x))
SCALAR_FUNCTION(F_Cos, "Cos", cos(x))
SCALAR_FUNCTION(F_Acos, "Acos", acos(x))
SCALAR_FUNCTION(F_Tan, "Tan", tan(x))
SCALAR_FUNCTION(F_Atan, "Atan", atan(x))
SCALAR_FUNCTION(F_Sinh, "Sinh", sinh(x))
SCALAR_FUNCTION(F_Cosh, "Cosh", cosh(x))
SCALAR_FUNCTION(F_Tanh, "Tanh", tanh(x))
SCALAR_FUNCTION(F_Fabs, "Fabs", fabs(x))
SCALAR_FUNCTION(F_Floor, "Floor", floor(x))
SCALAR_FUNCTION(F_Ceil, "Ceil", ceil(x))
SCALAR_FUNCTION(F_Sign, "Sign", sign(x))
SCALAR_FUNCTION_2(F_Atan2, "Atan2", atan2(x, y))
SCALAR_FUNCTION_2(F_Fmod, "Fmod", fmod(x, y))
SCALAR_FUNCTION_2(F_Jn, "Jn", jn(order(x), y))
SCALAR_FUNCTION_2(F_Yn, "Yn", yn(order(x), y))
SCALAR_FUNCTION_2(F_dJn, "dJn", dJn(order(x), y))
SCALAR_FUNCTION_2(F_dYn, "dYn", dYn(order(x), y))
// Uniform in [0, x]: scaled by the generator's own maximum, which is far above 32767 here.
// The message lacks its closing quote, as users' scripts have always seen it.
void F_Rand(struct BuiltinFunctionCall *, struct Value *A, struct Value *V)
{
  if(A[0].Type != SCALAR) {
    Msg_Error("Non scalar argument for function 'Rand");
    return;
  }
  Cal_SetRealScalar(V, rand() * A[0].Val[0] / (double)RAND_MAX);
}

void F_Printf(struct BuiltinFunctionCall *, struct Value *A, struct Value *V)
{
  char *text = Format_Printf(&A[0]);
  if(!text) return;
  printf("%s\n", text);
  fflush(stdout);
  Free(text);
  Cal_CopyValue(&A[0], V);
}

// bench/ValueArithmetic_bench.cpp: rates of the value operations that run at every
// integration point (product, addition, tensor-vector product) with one and two harmonics,
// against the same operations written inline on plain doubles.
// Usage: valuearithmetic_bench [count]  (default 20 000 000 operations per figure).
// Prints million operations per second and the ratio of the one-harmonic product to the
// inline loop; the real path is expected to stay within 6x of it (a call, a type dispatch
// and a copy through a temporary, since the result may be an operand).
#include "assembly/EvaluationState.h"
#include "assembly/ValueOperations.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

typedef std::chrono::steady_clock Clock;

static double secondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

static Value make(int Type, double s)
{
  Value v;
  v.Type = Type;
  for(int k = 0; k < 18; k++) v.Val[k] = s + 0.01 * k;
  return v;
}

// rate: million operations per second of f applied count times on a running value.
template <class F> static double rate(long count, F f)
{
  Clock::time_point start = Clock::now();
  for(long i = 0; i < count; i++) f();
  return count / secondsSince(start) / 1e6;
}

int main(int argc, char **argv)
{
  long count = argc > 1 ? atol(argv[1]) : 20000000L;
  Value s = make(SCALAR, 0.9999999), t = make(TENSOR, 0.1), v = make(VECTOR, 1.), acc = make(VECTOR, 0.);
  double check = 0.;
  printf("%-28s %12s %12s\n", "operation (Mop/s)", "NbrHar 1", "NbrHar 2");
  struct Row {
    const char *Name;
    void (*Op)(Value *, Value *, Value *);
    Value *A, *B;
  } rows[] = {{"Scalar * Vector", Cal_ProductValue, &s, &v},
              {"Tensor * Vector", Cal_ProductValue, &t, &v},
              {"Vector + Vector", Cal_AddValue, &acc, &v}};
  double product1 = 0.;
  for(const Row &r : rows) {
    double m[2];
    for(int h = 1; h <= 2; h++) {
      Current.NbrHar = h;
      Value out;
      m[h - 1] = rate(count, [&] {
        r.Op(r.A, r.B, &out);
        r.B->Val[0] = out.Val[0] * 1e-9 + 1.;  // a dependency the compiler cannot drop
      });
      check += out.Val[0];
    }
    if(r.Op == Cal_ProductValue && r.A == &s) product1 = m[0];
    printf("%-28s %12.1f %12.1f\n", r.Name, m[0], m[1]);
  }
  double x[3] = {1., 1., 1.}, a = 0.9999999;
  double inlineRate = rate(count, [&] {
    double y[3] = {a * x[0], a * x[1], a * x[2]};
    x[0] = y[0] * 1e-9 + 1.;
    x[1] = y[1], x[2] = y[2];
  });
  printf("%-28s %12.1f\n", "inline scalar * vector", inlineRate);
  printf("ratio inline / Cal_ProductValue (NbrHar 1): %.2f (check %g)\n", inlineRate / product1, check + x[0]);
  return 0;
}

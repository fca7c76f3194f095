// Numeric/Legendre.cpp: factorial, binomial coefficient, associated Legendre functions of the
// first kind (Condon-Shortley phase) and their derivatives, the table writer and the complex
// spherical harmonic.
// Reads:   nothing global but the message layer.  Writes: the caller's arrays; PrintLegendre
//          its named file (written whole, renamed over the target when complete).
// Errors:  Msg_Error "Factorial(n): n must be a positive integer", "Bad arguments for
//          Legendre: ...", "Bad arguments for dLegendre: ...", "Bad arguments for
//          dLegendreFinDif: ...", "Unable to open file '%s'" / "Unable to write file '%s'";
//          the routine then returns 0 (array routines keep going with the values they got).
#include "Legendre.h"

#include "common/Message.h"
#include "common/SafeWrite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

double Factorial(double n)
{
  if(n < 0) {
    Msg_Error("Factorial(n): n must be a positive integer");
    return 0.;
  }
  if(n == 0) return 1.;
  if(n <= 2) return n;
  // Down to the first factor not above 2: n! for whole n, and a defined value between them.
  double p = n, a = n;
  while(a > 2) {
    a = a - 1;
    p = p * a;
  }
  return p;
}

double BinomialCoefficient(double a, double b)
{
  if(b == 0 || a == b) return 1.;
  if(b > a) return 0.;  // no way to choose more than there are
  int c = (int)a;
  if(b >= c) return 1.;
  double p = 1.;
  for(double d = c; d > b; d -= 1) p *= d / (d - b);
  return p;
}

double Legendre(int l, int m, double x)
{
  if(std::abs(m) > l || std::fabs(x) > 1.) {
    Msg_Error("Bad arguments for Legendre: P_l^m(x) with -l<=m<=l (int), -1<=x<=1 "
              "l = %d m = %d x = %.8g", l, m, x);
    return 0.;
  }
  int k = std::abs(m);
  double f = 1.;
  if(m <= 0) f = Factorial(l - k) / Factorial(l + k) * pow(-1., (double)k);
  double pkk = 1.;
  if(k > 0) {
    // (1-x)(1+x) keeps the digits that 1-x^2 loses next to the ends.
    double s = sqrt((1. - x) * (1. + x));
    for(int i = 1; i <= k; i++) pkk *= -(2 * i - 1) * s;
  }
  if(l == k) return f * pkk;
  double p1 = (2 * k + 1) * x * pkk;
  if(l == k + 1) return f * p1;
  double p2 = pkk, p = p1;
  for(int i = k + 2; i <= l; i++) {
    p = ((2 * i - 1) * x * p1 - (i + k - 1) * p2) / (i - k);
    p2 = p1;
    p1 = p;
  }
  return f * p;
}

void LegendreAllDegrees(int n, int m, double x, double out[])
{
  out[0] = Legendre(0, m, x);
  out[1] = Legendre(1, m, x);
  for(int l = 1; l < n; l++)
    out[l + 1] = (2 * l + 1) * x * out[l] / (l - m + 1) + (l + m) * out[l - 1] / (m - l - 1);
}

void LegendreAllOrders(int n, double x, double out[])
{
  if(std::fabs(x) == 1.) {
    for(int j = 0; j <= 2 * n; j++) out[j] = 0.;
    out[n] = pow(x, (double)n);
    return;
  }
  if(n == 0) {
    out[0] = Legendre(0, 0, x);
    return;
  }
  out[0] = Legendre(n, -n, x);
  out[1] = Legendre(n, 1 - n, x);
  double s = sqrt(1. - x * x);
  for(int i = 1 - n; i < n; i++)
    out[i + n + 1] = -2 * i * x * out[i + n] / s + (i * (i - 1) - n * (n + 1)) * out[i + n - 1];
}

// The limit of dP_l^m/dx at x = +-1 (|m| <= l): finite for m = 0 and |m| = 2, 0 above, and
// infinite for |m| = 1, where the square-root factor meets its branch point.
static double endDerivative(int l, int m, double x)
{
  double odd = (l % 2) ? -1. : 1.;  // (-1)^l
  double ll = l;
  switch(std::abs(m)) {
  case 0: return (x > 0 ? 1. : -odd) * ll * (ll + 1) / 2;
  case 1: return ((x > 0 ? 1. : odd) * (m > 0 ? 1. : -1.)) * HUGE_VAL;
  case 2: {
    double d = (ll - 1) * ll * (ll + 1) * (ll + 2) / 4 * (x > 0 ? -1. : odd);
    return m > 0 ? d : d * Factorial(l - 2) / Factorial(l + 2);
  }
  default: return 0.;
  }
}

double dLegendre(int l, int m, double x)
{
  if(std::abs(m) > l || std::fabs(x) > 1.) {
    Msg_Error("Bad arguments for dLegendre: -l<=m<=l (integers), -1<=x<=1. "
              "Current values: l %d m %d x %.8g", l, m, x);
    return 0.;
  }
  if(std::fabs(x) == 1.) return endDerivative(l, m, x);
  double d = 1. - x * x;
  double c = (l + m) * (l - m + 1) * sqrt(d);
  double g = (std::abs(m - 1) <= l) ? Legendre(l, m - 1, x) : 0.;
  return (c * g + m * x * Legendre(l, m, x)) / d;
}

double dLegendreFinDif(int l, int m, double x)
{
  if(std::abs(m) > l || std::fabs(x) > 1.) {
    Msg_Error("Bad arguments for dLegendreFinDif: -l<=m<=l (integers), -1<=x<=1. "
              "Current values: l %d m %d x %.8g", l, m, x);
    return 0.;
  }
  double xp = x + 1e-6, xm = x - 1e-6;
  double pp = Legendre(l, m, xp), pm = Legendre(l, m, xm);
  // Within 1e-6 of an end one point falls outside [-1, 1]: Legendre has reported it, and a
  // difference against its 0 would be no derivative at all.
  if(std::fabs(xp) > 1. || std::fabs(xm) > 1.) return 0.;
  return (pp - pm) / 2e-6;
}

void PrintLegendre(int n, int m, double x, const char *Name)
{
  Msg_Info("Writing Legendre: '%s'", Name);
  FILE *f = Os_OpenForReplace(Name, "w");
  if(!f) return;
  for(int i = 1; i <= n; i++) fprintf(f, "%f \n", Legendre(i, m, x));
  Os_CommitFile(f);
}

void SphericalHarmonic(int l, int m, double theta, double phi, double out[2])
{
  int k = std::abs(m);
  double N = sqrt((2 * l + 1) * 0.07957747154594767) * sqrt(Factorial(l - k) / Factorial(l + k));
  double v = N * Legendre(l, k, cos(theta));
  out[0] = v * cos(m * phi);
  out[1] = v * sin(m * phi);
}

// Numeric/Legendre.h: factorial, binomial coefficient, associated Legendre functions of the
// first kind (Condon-Shortley phase) with their derivatives, a table writer and the complex
// spherical harmonic.  Plain routines without state.
// Errors: Msg_Error naming the routine; where the run goes on, the routine returns 0 (an
// array routine keeps the values it got).
#ifndef KESTRUM_LEGENDRE_H
#define KESTRUM_LEGENDRE_H

// Factorial: n! on doubles; a value between whole numbers gives n (n-1) ... down to the first
// factor not above 2 (2.5 gives 3.75).  n < 0: error, 0.
double Factorial(double n);

// BinomialCoefficient: C(a, b) for whole numbers held as doubles; 0 when b > a.
double BinomialCoefficient(double a, double b);

// Legendre: P_l^m(x), -l <= m <= l, -1 <= x <= 1.
double Legendre(int l, int m, double x);

// LegendreAllDegrees: P_0^m(x) .. P_n^m(x) into out[0..max(n, 1)] (always two values).
// Only m = 0 passes: degree 0 comes first, and Legendre refuses any other order for it.
void LegendreAllDegrees(int n, int m, double x, double out[]);

// LegendreAllOrders: P_n^m(x) for m = -n .. n into out[m + n] (2n + 1 values), upward in
// order from m = -n; the recurrence loses digits near the ends for larger n.
void LegendreAllOrders(int n, double x, double out[]);

// dLegendre: dP_l^m/dx in closed form.  At x = 1 and x = -1 the limits: for m = 0,
// l(l+1)/2 and (-1)^(l+1) l(l+1)/2; for m = 2, -q and (-1)^l q with q = (l-1)l(l+1)(l+2)/4
// (m = -2: times (l-2)!/(l+2)!); 0 for |m| >= 3; for |m| = 1 a signed HUGE_VAL.
double dLegendre(int l, int m, double x);

// dLegendreFinDif: dP_l^m/dx by a central difference of step 1e-6.  Closer than the step to
// an end, Legendre refuses the outer point and the result is 0.
double dLegendreFinDif(int l, int m, double x);

// PrintLegendre: writes P_1^m(x) .. P_n^m(x), one "%f \n" line each, to the file Name
// (written whole, then renamed over it).  On failure: "Unable to open file '%s'" or "Unable
// to write file '%s'"; Name is left as it was.
void PrintLegendre(int n, int m, double x, const char *Name);

// SphericalHarmonic: Y_l^m(theta, phi) into out[0] (real part) and out[1] (imaginary part).
// A negative m gives the conjugate of Y_l^|m|, without the factor (-1)^m.
void SphericalHarmonic(int l, int m, double theta, double phi, double out[2]);

#endif

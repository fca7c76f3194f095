// geometry/GaussLegendre.h: Gauss-Legendre abscissas and weights computed on demand, and the
// tabulated line rules they extend.
#ifndef KESTRUM_GAUSSLEGENDRE_H
#define KESTRUM_GAUSSLEGENDRE_H

enum { GAUSS_LEGENDRE_MAX_POINTS = 100 };  // largest n of a computed or tensor rule

// GaussLegendre: the n abscissas (ascending) and weights of the Gauss-Legendre rule on [a, b].
// In: a, b, n >= 1.  Out: x[n], w[n].  State: none.  On failure: none.
void GaussLegendre(double a, double b, double x[], double w[], int n);

// Gauss_TabulatedLine: point Num of the tabulated n-point line rule, n in [1, 20].
// Out: u, weight.  State: none.  On failure: returns 0 (no message), outputs not set.
int Gauss_TabulatedLine(int NbrPoints, int Num, double &u, double &weight);

#endif

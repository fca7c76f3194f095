// Numeric/BesselLib/BesselLib.h: Bessel functions of complex argument and real order >= 0
// (J, Y, the Hankel functions, I, K) for a run of n consecutive orders, and the Airy
// functions of complex argument, with the machine constants and log-gamma they rest on.
// Every argument is passed by address; a complex number is a pair of doubles, a complex
// array a pair of double arrays.  Pure routines: no state, no allocation, no messages; every
// condition comes back through the underflow count nz and the status ierr:
//   0 computed; 1 input error, nothing computed; 2 overflow, results not valid;
//   3 |z| or fnu + n - 1 large, computed with less than half machine accuracy;
//   4 |z| or fnu + n - 1 too large, nothing computed; 5 no convergence, results not valid.
// kode 1 gives the functions; kode 2 the scaled functions:
//   J, Y: exp(-|Im z|) f;  H kind 1: exp(-iz) H1;  kind 2: exp(iz) H2;  I: exp(-|Re z|) I;
//   K: exp(z) K;  Ai, Ai': exp(zeta) Ai;  Bi, Bi': exp(-|Re zeta|) Bi, zeta = (2/3) z^(3/2).
#ifndef KESTRUM_BESSELLIB_H
#define KESTRUM_BESSELLIB_H

// BesselLib_J: J_(fnu+k)(z), k = 0 .. n-1, into (cyr[k], cyi[k]); from I of -iz (iz below
// the real axis).  In: fnu >= 0, kode 1 or 2, n >= 1; z = 0 gives 1 for order 0, else 0.
// Out: nz = number of trailing members set to 0 by underflow.  ierr 2: Im z too large for
// kode 1.  On ierr 1, 2, 4 or 5 the members are not valid.
void BesselLib_J(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *n, double *cyr, double *cyi, int *nz, int *ierr);

// BesselLib_Y: Y_(fnu+k)(z) = (H(1) - H(2))/(2i); cwrkr, cwrki: work arrays of n.
// In: z != 0, else as J.  Out: nz = the smaller underflow count of the two Hankel runs
// (kode 1), or the members that come out exactly 0 while exp(-2 |Im z|) is taken as 0
// (kode 2).  ierr: the first status of the Hankel runs other than 0 and 3 (nz then 0).
void BesselLib_Y(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *n, double *cyr, double *cyi, int *nz, double *cwrkr,
                 double *cwrki, int *ierr);

// BesselLib_H: H(m)_(fnu+k)(z), m = 1 or 2, from K of -iz (kind 1) or iz (kind 2).
// In: z != 0, else as J.  Out: nz = leading members set to 0 by underflow (Im z > 0 for
// kind 1, Im z < 0 for kind 2; elsewhere only counted).  ierr 2: fnu too large or |z| too
// small (|z| below 1000 D1MACH(1) always).
void BesselLib_H(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *m, const int *n, double *cyr, double *cyi, int *nz, int *ierr);

// BesselLib_I: I_(fnu+k)(z); Re z < 0 from -z.  Out: nz = trailing members set to 0 by
// underflow.  ierr 2: Re z too large for kode 1.
void BesselLib_I(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *n, double *cyr, double *cyi, int *nz, int *ierr);

// BesselLib_K: K_(fnu+k)(z), z != 0; Re z < 0 by analytic continuation.  Out: nz = leading
// members set to 0 by underflow (Re z >= 0).  ierr 2: fnu too large or |z| too small.
void BesselLib_K(const double *zr, const double *zi, const double *fnu, const int *kode,
                 const int *n, double *cyr, double *cyi, int *nz, int *ierr);

// BesselLib_AiryAi: Ai(z) (id 0) or Ai'(z) (id 1) into (air, aii); power series for
// |z| <= 1, else K_(1/3) or K_(2/3) of zeta.  Out: nz = 1 when Ai underflows in
// |arg z| < pi/3 with kode 1 (the value is then 0).  ierr 2: Re zeta too negative for
// kode 1; the range test for |z| > 1 is on lim^(2/3) (4) and its square root (3).
void BesselLib_AiryAi(const double *zr, const double *zi, const int *id, const int *kode,
                      double *air, double *aii, int *nz, int *ierr);

// BesselLib_AiryBi: Bi(z) (id 0) or Bi'(z) (id 1) into (bir, bii); power series for
// |z| <= 1, else I of orders +-(1 + id)/3 at zeta.  ierr 2: |Re zeta| too large for kode 1;
// range test as for Ai.
void BesselLib_AiryBi(const double *zr, const double *zi, const int *id, const int *kode,
                      double *bir, double *bii, int *ierr);

// Machine constants of IEEE arithmetic: D1MACH(1..5) binary64, R1MACH(1..5) binary32,
// I1MACH(1..16) 32-bit integers.  An index outside the table prints
// " D1MACH(I): I = %11d  is out of bounds." (R1MACH, I1MACH alike) on standard output and
// ends the program with status 1 through Msg_Exit.
double D1MACH(const int *i);
float R1MACH(const int *i);
int I1MACH(const int *i);

// BesselLib_LogGamma: ln Gamma(z) for z > 0; whole z <= 100 from the table.  status = 0.
// z <= 0 or NaN: NaN.
double BesselLib_LogGamma(const double *z, int *status);

// BesselLib_PrintMessage: two empty lines, text[0 .. length-1] in lines of one blank and at
// most 70 characters, two empty lines, on standard output.
void BesselLib_PrintMessage(const char *text, const int *length);

// BesselLib_PackWord: a1 = b 2^24 + c, a = a1 2^24 + d, in 32-bit wrap-around arithmetic.
void BesselLib_PackWord(int *a, int *a1, const int *b, const int *c, const int *d);

// BesselLib_PackWordPair: a[1] = b 2^24 + c, a[0] = a[0] 2^24 + d, wrapping in 32 bits.
void BesselLib_PackWordPair(int a[2], const int *b, const int *c, const int *d);

#endif

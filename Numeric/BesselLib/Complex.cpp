// Numeric/BesselLib/Complex.cpp: complex arithmetic of the Bessel library on pairs of
// doubles.  State: none.  Errors: the logarithm of 0 is flagged through ierr.
#include "BesselKernels.h"

#include <cmath>

// Complex helpers on pairs of doubles, in which the modulus also serves division, logarithm and
// square root. Routines with output pointers finish reading their operands before they store a
// result, so a result may overwrite an operand. Logarithm and square root treat the axes apart,
// because the shared angle helper divides by the real part.
double BesselLib_ComplexAbs(const double *ar, const double *ai)
{
  double u = std::fabs(*ar), v = std::fabs(*ai), s = u + v;
  if (s == 0.0) return 0.0;
  if (u > v) {
    // The smaller part over the larger keeps q at most 1, so q * q cannot overflow: 3 and 4 give q
    // = 0.75 and 4 * 1.25 = 5.
    double q = v / u;
    return u * std::sqrt(1.0 + q * q);
  }
  double q = u / v;
  return v * std::sqrt(1.0 + q * q);
}

void BesselLib_ComplexDiv(const double *ar, const double *ai, const double *br,
                          const double *bi, double *cr, double *ci)
{
  // Applying 1/|b| twice avoids forming |b|^2, which could overflow or underflow early. The
  // divisor must not be 0.
  double bm = 1.0 / BesselLib_ComplexAbs(br, bi);
  double cc = *br * bm, cd = *bi * bm;
  double ca = (*ar * cc + *ai * cd) * bm;
  double cb = (*ai * cc - *ar * cd) * bm;
  *cr = ca;
  *ci = cb;
}

void BesselLib_ComplexMul(const double *ar, const double *ai, const double *br,
                          const double *bi, double *cr, double *ci)
{
  double ca = *ar * *br - *ai * *bi;
  double cb = *ar * *bi + *ai * *br;
  *cr = ca;
  *ci = cb;
}

void BesselLib_ComplexExp(const double *ar, const double *ai, double *br, double *bi)
{
  double zm = std::exp(*ar), y = *ai;
  *br = zm * std::cos(y);
  *bi = zm * std::sin(y);
}

// Angle of a point off both axes, by the arctangent of the quotient moved into the half
// plane of the real part.
static double complexAngle(double ar, double ai)
{
  const double pi = 3.14159265358979324;
  double t = std::atan(ai / ar);
  // The arctangent covers only the right half plane: -1+i gives -pi/4, moved to 3pi/4, and -1-i
  // gives pi/4, moved to -3pi/4.
  if (t <= 0.0) {
    if (ar < 0.0) t += pi;
  }
  else if (ar < 0.0)
    t -= pi;
  return t;
}

void BesselLib_ComplexLog(const double *ar, const double *ai, double *br, double *bi,
                          int *ierr)
{
  const double pi = 3.14159265358979324, halfPi = 1.57079632679489662;
  double x = *ar, y = *ai;
  *ierr = 0;
  if (x == 0.0) {
    // For 0 only ierr is set; the outputs keep their old contents.
    if (y == 0.0) {
      *ierr = 1;
      return;
    }
    *bi = y > 0.0 ? halfPi : -halfPi;
    *br = std::log(std::fabs(y));
    return;
  }
  // The negative real axis gets +pi, also when y is -0.0.
  if (y == 0.0) {
    if (x > 0.0) {
      *br = std::log(x);
      *bi = 0.0;
    }
    else {
      *br = std::log(std::fabs(x));
      *bi = pi;
    }
    return;
  }
  double t = complexAngle(x, y);
  *br = std::log(BesselLib_ComplexAbs(&x, &y));
  *bi = t;
}

void BesselLib_ComplexSqrt(const double *ar, const double *ai, double *br, double *bi)
{
  const double drt = 0.70710678118654757;  // 1/sqrt(2), for the axes
  double x = *ar, y = *ai;
  double zm = std::sqrt(BesselLib_ComplexAbs(&x, &y));
  if (x == 0.0) {
    if (y > 0.0) {
      *br = zm * drt;
      *bi = zm * drt;
    }
    else if (y < 0.0) {
      *br = zm * drt;
      *bi = -zm * drt;
    }
    else {
      *br = 0.0;
      *bi = 0.0;
    }
    return;
  }
  if (y == 0.0) {
    if (x > 0.0) {
      *br = std::sqrt(x);
      *bi = 0.0;
    }
    else {
      *br = 0.0;
      *bi = std::sqrt(std::fabs(x));
    }
    return;
  }
  // Halving keeps the angle within pi/2 of 0, so the root has no negative real part: -3+4i gives
  // 1+2i.
  double t = 0.5 * complexAngle(x, y);
  *br = zm * std::cos(t);
  *bi = zm * std::sin(t);
}

void BesselLib_ComplexSinhCosh(const double *zr, const double *zi, double *cshr,
                               double *cshi, double *cchr, double *cchi)
{
  double sh = std::sinh(*zr), ch = std::cosh(*zr);
  double sn = std::sin(*zi), cn = std::cos(*zi);
  *cshr = sh * cn;
  *cshi = ch * sn;
  *cchr = ch * cn;
  *cchi = sh * sn;
}

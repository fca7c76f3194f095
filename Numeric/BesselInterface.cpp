// Numeric/BesselInterface.cpp: J, Y and the Hankel functions of real argument x (passed to
// the complex library as x + 0i, unscaled) for runs of orders, their spherical and Riccati
// forms, and the one-order shortcuts.
// Scratch: the library's imaginary parts and work arrays live on the stack up to
// STACK_ORDERS orders (every shortcut, so the per-point callers never allocate), on the heap
// beyond.
// Errors: the library's status goes through BesselError under the wrapper's name; the
// spherical and Riccati forms pass it a second time under their own name.
#include "BesselInterface.h"

#include "Numeric/BesselLib/BesselLib.h"
#include "common/Message.h"

#include <cmath>
#include <limits>
#include <vector>

enum { STACK_ORDERS = 64 };

static const double HALF_PI = 1.5707963267948966;

// Set by the first status 3: the accuracy line is given once per process.
static int accuracyReported = 0;

int BesselError(int status, const char *name)
{
  switch(status) {
  case 0:
  case 2: break;
  case 1: Msg_Error("Input error in %s", name); break;
  case 3:
    if(!accuracyReported) {
      Msg_Info("Half machine accuracy lost in %s (large argument or order)", name);
      accuracyReported = 1;
    }
    break;
  case 4: Msg_Error("Complete loss of significance in %s (argument or order too large)", name); break;
  case 5: Msg_Error("Failed to converge in %s", name); break;
  default: Msg_Info("Unknown Bessel status in %s (%d)", name, status); break;
  }
  return status;
}

// Scratch of m doubles: on the stack when small, else on the heap.
struct BesselScratch {
  double Small[STACK_ORDERS];
  std::vector<double> Large;
  double *take(int m)
  {
    if(m <= STACK_ORDERS) return Small;
    Large.resize(m);
    return Large.data();
  }
};

// A negative count asks for no scratch; the library reports it as an input error.
static int countOf(int n) { return n > 0 ? n : 0; }

int BesselJn(double nu, int n, double x, double out[])
{
  const double zi = 0.;
  const int kode = 1, m = countOf(n);
  BesselScratch im;
  int nz = 0, ierr = 0;
  BesselLib_J(&x, &zi, &nu, &kode, &m, out, im.take(m), &nz, &ierr);
  return BesselError(ierr, "BesselJn");
}

int BesselYn(double nu, int n, double x, double out[])
{
  const double zi = 0.;
  const int kode = 1, m = countOf(n);
  BesselScratch im, wr, wi;
  int nz = 0, ierr = 0;
  BesselLib_Y(&x, &zi, &nu, &kode, &m, out, im.take(m), &nz, wr.take(m), wi.take(m), &ierr);
  return BesselError(ierr, "BesselYn");
}

int BesselHn(int kind, double nu, int n, double x, double out[])
{
  const double zi = 0.;
  const int kode = 1, m = countOf(n);
  BesselScratch re, im;
  double *cr = re.take(m), *ci = im.take(m);
  int nz = 0, ierr = 0;
  BesselLib_H(&x, &zi, &nu, &kode, &kind, &m, cr, ci, &nz, &ierr);
  // Input errors and losses of significance leave the scratch unwritten.
  if(ierr != 1 && ierr != 4) {
    for(int k = 0; k < m; k++) {
      out[2 * k] = cr[k];
      out[2 * k + 1] = ci[k];
    }
  }
  return BesselError(ierr, "BesselHn");
}

// Statuses 1 and 4 leave the caller's array unwritten: it is not scaled either.
static void scale(int status, int count, double factor, double out[])
{
  if(status == 1 || status == 4) return;
  for(int k = 0; k < count; k++) out[k] *= factor;
}

int BesselSphericalJn(double nu, int n, double x, double out[])
{
  const int status = BesselJn(nu + 0.5, n, x, out);
  if(x == 0. && (status == 0 || status == 3)) {
    // The factor is infinite there; the limits are j_0(0) = 1, j_nu(0) = 0 for nu > 0.
    for(int k = 0; k < n; k++) {
      const double order = nu + k;
      if(order == 0.) out[k] = 1.;
      else if(order > 0.) out[k] = 0.;
      else out[k] *= std::sqrt(HALF_PI / x);
    }
  }
  else
    scale(status, countOf(n), std::sqrt(HALF_PI / x), out);
  return BesselError(status, "BesselSphericalJn");
}

int BesselSphericalYn(double nu, int n, double x, double out[])
{
  const int status = BesselYn(nu + 0.5, n, x, out);
  scale(status, countOf(n), std::sqrt(HALF_PI / x), out);
  return BesselError(status, "BesselSphericalYn");
}

int BesselSphericalHn(int kind, double nu, int n, double x, double out[])
{
  const int status = BesselHn(kind, nu + 0.5, n, x, out);
  scale(status, 2 * countOf(n), std::sqrt(HALF_PI / x), out);
  return BesselError(status, "BesselSphericalHn");
}

int BesselAltSphericalJn(double nu, int n, double x, double out[])
{
  const int status = BesselJn(nu + 0.5, n, x, out);
  scale(status, countOf(n), std::sqrt(HALF_PI * x), out);
  return BesselError(status, "BesselAltSphericalJn");
}

int BesselAltSphericalYn(double nu, int n, double x, double out[])
{
  const int status = BesselYn(nu + 0.5, n, x, out);
  scale(status, countOf(n), std::sqrt(HALF_PI * x), out);
  return BesselError(status, "BesselAltSphericalYn");
}

int BesselAltSphericalHn(int kind, double nu, int n, double x, double out[])
{
  const int status = BesselHn(kind, nu + 0.5, n, x, out);
  scale(status, 2 * countOf(n), std::sqrt(HALF_PI * x), out);
  return BesselError(status, "BesselAltSphericalHn");
}

// The slot starts as NaN and stays NaN unless the value is valid (status 0 or 3): overflow,
// no convergence and input errors give NaN rather than whatever the library left there.
typedef int (*BesselForm)(double, int, double, double[]);

static double oneOrder(BesselForm form, int n, double x)
{
  double v = std::numeric_limits<double>::quiet_NaN();
  const int status = form((double)n, 1, x, &v);
  return (status == 0 || status == 3) ? v : std::numeric_limits<double>::quiet_NaN();
}

double BesselSphericalJnOneOrder(int n, double x) { return oneOrder(BesselSphericalJn, n, x); }
double BesselAltSphericalJnOneOrder(int n, double x) { return oneOrder(BesselAltSphericalJn, n, x); }
double BesselSphericalYnOneOrder(int n, double x) { return oneOrder(BesselSphericalYn, n, x); }
double BesselAltSphericalYnOneOrder(int n, double x) { return oneOrder(BesselAltSphericalYn, n, x); }

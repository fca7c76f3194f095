// bench/Bessel_bench.cpp: the Bessel drivers J, Y and K of real argument against GSL's
// real-order functions on the same points in the same run, and J of complex argument.
// Points: a fixed pseudo-random set, x in (0.1, 100), orders nu in [0, 50]; complex z of modulus
// in (0.1, 100) and any angle.  For each driver, per second: the values of one member per call
// (GSL called once) and of 20 members per call (orders nu .. nu + 19; GSL called 20 times).
// Prints the value rates, the time ratio (BesselLib's over GSL's: above 1 is slower), the
// points where a driver reported ierr 5 (no result), ierr 2 or another nonzero status, the
// largest difference from GSL (relative to |J| + |Y| for J and Y, to |K| for K) and the load
// average; a checksum keeps the compiler from dropping the calls.  No heap use when timed.
// Usage: bessel_bench [points, default 20000] [rounds, default 5]
#include "BenchSupport.h"
#include "Numeric/BesselLib/BesselLib.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_bessel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

static double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

enum { NBR_MEMBERS = 20 };

enum Driver { DRIVER_J, DRIVER_Y, DRIVER_K };

struct Point {
  double x, y, nu;  // z = x + iy (y = 0 on the real axis)
};

// One call of a driver at p for n members into (re, im); returns ierr.
static int callDriver(Driver d, const Point &p, int n, double *re, double *im)
{
  int kode = 1, nz = 0, ierr = 0;
  double cwr[NBR_MEMBERS], cwi[NBR_MEMBERS];
  switch(d) {
  case DRIVER_J: BesselLib_J(&p.x, &p.y, &p.nu, &kode, &n, re, im, &nz, &ierr); break;
  case DRIVER_Y: BesselLib_Y(&p.x, &p.y, &p.nu, &kode, &n, re, im, &nz, cwr, cwi, &ierr); break;
  case DRIVER_K: BesselLib_K(&p.x, &p.y, &p.nu, &kode, &n, re, im, &nz, &ierr); break;
  }
  return ierr;
}

static double callGsl(Driver d, double nu, double x)
{
  switch(d) {
  case DRIVER_J: return gsl_sf_bessel_Jnu(nu, x);
  case DRIVER_Y: return gsl_sf_bessel_Ynu(nu, x);
  case DRIVER_K: return gsl_sf_bessel_Knu(nu, x);
  }
  return 0.;
}

struct Rates {
  double Ours, Gsl;  // values per second
  double Checksum;
};

// One round of one case over all points: the driver's loop, then GSL's (withGsl).
static Rates measure(Driver d, const std::vector<Point> &points, int n, bool withGsl,
                     std::vector<double> &re, std::vector<double> &im, std::vector<int> &ierr,
                     std::vector<double> &gsl)
{
  Rates r = { 0., 0., 0. };
  const size_t np = points.size();
  double t0 = now();
  for(size_t i = 0; i < np; i++) ierr[i] = callDriver(d, points[i], n, &re[i * n], &im[i * n]);
  double t1 = now();
  if(withGsl)
    for(size_t i = 0; i < np; i++)
      for(int k = 0; k < n; k++) gsl[i * n + k] = callGsl(d, points[i].nu + k, points[i].x);
  double t2 = now();
  for(size_t i = 0; i < np * n; i++) r.Checksum += re[i] + im[i] + (withGsl ? gsl[i] : 0.);
  r.Ours = (double)(np * n) / (t1 - t0);
  r.Gsl = withGsl ? (double)(np * n) / (t2 - t1) : 0.;
  return r;
}

struct Check {
  long Failed, Overflow, OtherStatus;  // points with ierr 5; ierr 2; another nonzero ierr
  double Difference;         // largest |ours - GSL| / |J| + |Y| (J, Y) or |K|, ierr 0 points
};

// The statuses and the difference from GSL of the last round, out of the clocks.
static Check compare(Driver d, const std::vector<Point> &points, int n, bool withGsl,
                     const std::vector<double> &re, const std::vector<double> &im,
                     const std::vector<int> &ierr, const std::vector<double> &gsl)
{
  Check c = { 0, 0, 0, 0. };
  for(size_t i = 0; i < points.size(); i++) {
    if(ierr[i] == 5) c.Failed++;
    else if(ierr[i] == 2) c.Overflow++;
    else if(ierr[i] != 0) c.OtherStatus++;
    if(!withGsl || ierr[i] != 0) continue;
    for(int k = 0; k < n; k++) {
      const double nu = points[i].nu + k, x = points[i].x;
      const double scale = d == DRIVER_K ? std::fabs(gsl[i * n + k])
                                         : std::fabs(gsl_sf_bessel_Jnu(nu, x)) +
                                             std::fabs(gsl_sf_bessel_Ynu(nu, x));
      const double diff = std::hypot(re[i * n + k] - gsl[i * n + k], im[i * n + k]);
      if(scale > 0. && std::isfinite(scale)) c.Difference = std::max(c.Difference, diff / scale);
    }
  }
  return c;
}

int main(int argc, char **argv)
{
  const long nbrPoints = argc > 1 ? atol(argv[1]) : 20000;
  const int rounds = argc > 2 ? atoi(argv[2]) : 5;
  if(nbrPoints <= 0 || rounds <= 0) {
    fprintf(stderr, "usage: bessel_bench [points > 0] [rounds > 0]\n");
    return 1;
  }
  gsl_set_error_handler_off();  // an underflow in GSL is a value here, not an abort

  std::mt19937_64 rng(20270101);
  std::uniform_real_distribution<double> modulus(0.1, 100.), order(0., 50.), angle(-M_PI, M_PI);
  std::vector<Point> real((size_t)nbrPoints), complex((size_t)nbrPoints);
  for(long i = 0; i < nbrPoints; i++) {
    double x = 0.;
    while(x <= 0.1) x = modulus(rng);  // the open interval
    real[(size_t)i] = { x, 0., order(rng) };
    const double r = modulus(rng), t = angle(rng);
    complex[(size_t)i] = { r * std::cos(t), r * std::sin(t), order(rng) };
  }
  const size_t cells = (size_t)nbrPoints * NBR_MEMBERS;
  std::vector<double> re(cells), im(cells), gsl(cells);
  std::vector<int> ierr((size_t)nbrPoints);

  struct Case {
    const char *Name;
    Driver D;
    int N;
    bool Complex;
  } cases[] = {
    { "J, 1 member", DRIVER_J, 1, false },
    { "J, 20 members", DRIVER_J, NBR_MEMBERS, false },
    { "Y, 1 member", DRIVER_Y, 1, false },
    { "Y, 20 members", DRIVER_Y, NBR_MEMBERS, false },
    { "K, 1 member", DRIVER_K, 1, false },
    { "K, 20 members", DRIVER_K, NBR_MEMBERS, false },
    { "J complex z, 1 member", DRIVER_J, 1, true },
    { "J complex z, 20 members", DRIVER_J, NBR_MEMBERS, true },
  };
  printf("%ld points, x in (0.1, 100), nu in [0, 50]; %d rounds; load average %.1f\n", nbrPoints,
         rounds, Bench_LoadAverage());
  printf("%-24s %14s %14s %7s %7s %7s %7s %10s\n", "case", "BesselLib/s", "GSL/s", "ratio",
         "ierr 5", "ierr 2", "other", "GSL diff.");
  double checksum = 0.;
  long failed = 0;
  for(const Case &c : cases) {
    const std::vector<Point> &points = c.Complex ? complex : real;
    std::vector<double> ours, theirs;
    for(int r = 0; r < rounds; r++) {
      Rates R = measure(c.D, points, c.N, !c.Complex, re, im, ierr, gsl);
      ours.push_back(R.Ours), theirs.push_back(R.Gsl);
      checksum += R.Checksum;
    }
    Check k = compare(c.D, points, c.N, !c.Complex, re, im, ierr, gsl);
    failed += k.Failed + k.Overflow + k.OtherStatus;
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double mo = ours[ours.size() / 2], mg = theirs[theirs.size() / 2];
    if(c.Complex)
      printf("%-24s %14.4g %14s %7s %7ld %7ld %7ld %10s\n", c.Name, mo, "-", "-", k.Failed,
             k.Overflow, k.OtherStatus, "-");
    else
      printf("%-24s %14.4g %14.4g %7.2f %7ld %7ld %7ld %10.2g\n", c.Name, mo, mg, mg / mo,
             k.Failed, k.Overflow, k.OtherStatus, k.Difference);
  }
  printf("(values per second, medians of the rounds; ratio: BesselLib's time over GSL's; ierr 5, "
         "ierr 2, other: points of the run with that nonzero status, not valid for the rates; GSL "
         "diff.: the largest |BesselLib - GSL| over |J| + |Y| (J, Y) or |K|, ierr 0 points)\n"
         "checksum %.6e, load average %.1f\n", checksum, Bench_LoadAverage());
  if(failed)
    printf("%ld points reported a nonzero status: their rates are not the drivers'\n", failed);
  return 0;
}

// tests/geometry/SingularMoments.h: reference integrals of f/r over the reference triangle and
// quadrangle, r the distance from node 1 (the origin, the corner (-1,-1)), for the tests of the
// rules whose weights include 1/r. The collapsed maps about node 1 cancel the singularity, so a
// product of 20-point Gauss_Line rules on the smooth integrands is exact to double precision:
//   triangle: u = s(1-t), v = s t, du dv / r = ds dt / sqrt((1-t)^2 + t^2);
//   quadrangle: half u >= v: u = 2s-1, v = 2st-1, du dv / r = 2 ds dt / sqrt(1+t^2); the other
//   half swaps u and v.
#ifndef KESTRUM_TEST_SINGULARMOMENTS_H
#define KESTRUM_TEST_SINGULARMOMENTS_H

#include "geometry/IntegrationRuleTables.h"

#include <cmath>
#include <string>

template <class F> double SingularIntegral(const std::string &e, F f)
{
  double sum = 0.;
  for(int i = 0; i < 20; i++) {
    double xi, y, z, wi;
    Gauss_Line(20, i, xi, y, z, wi);
    const double s = (xi + 1.) / 2.;
    for(int j = 0; j < 20; j++) {
      double xj, wj;
      Gauss_Line(20, j, xj, y, z, wj);
      const double t = (xj + 1.) / 2., w = wi * wj / 4.;  // [-1,1]^2 onto [0,1]^2
      if(e == "Triangle")
        sum += w * f(s * (1. - t), s * t) / std::sqrt((1. - t) * (1. - t) + t * t);
      else
        sum += w * 2. * (f(2. * s - 1., 2. * s * t - 1.) + f(2. * s * t - 1., 2. * s - 1.)) /
               std::sqrt(1. + t * t);
    }
  }
  return sum;
}

// Integral of u^a v^b / r.
inline double SingularMoment(const std::string &e, int a, int b)
{
  return SingularIntegral(e, [a, b](double u, double v) {
    return std::pow(u, a) * std::pow(v, b);
  });
}

// Integral of 1/r in closed form (polar coordinates about node 1).
inline double SingularMeasure(const std::string &e)
{
  const double l = std::log(1. + std::sqrt(2.));
  return e == "Triangle" ? std::sqrt(2.) * l : 4. * l;
}

#endif

// Numeric/EnergyHysteresis.h: the inner operations of the energy-based hysteresis update
// (the functional omega of one pinning cell, its gradient and the saturation clamp), shared
// by the two built-in functions Update_Jk and Update_Jk_sd and their tests.
#ifndef KESTRUM_ENERGYHYSTERESIS_H
#define KESTRUM_ENERGYHYSTERESIS_H

#include <gsl/gsl_vector.h>

// The parameter block of the minimiser's callbacks: h (3), J_p (3), chi, Js, a.
enum { UPDATEJK_BLOCK_SIZE = 9 };

// ClampToSaturation: scales v onto the sphere of radius Limit when it lies on or outside it.
// In: Limit >= 0, v[3] (changed in place).  State: none.
// Returns 1 when v was scaled (also by the factor 1, exactly at the limit), else 0.
int ClampToSaturation(double Limit, double v[3]);

// UpdateJk_Omega: omega at J clamped to 0.9999 Js.  In: J (size 3), Block (9 doubles as above).
// State: none.  Failure: none (Js > 0 is the caller's contract).
double UpdateJk_Omega(const gsl_vector *J, void *Block);

// UpdateJk_Gradient: the gradient of omega at J clamped to 0.9999 Js, written to g (size 3).
void UpdateJk_Gradient(const gsl_vector *J, void *Block, gsl_vector *g);

// UpdateJk_OmegaAndGradient: both of the above at J.
void UpdateJk_OmegaAndGradient(const gsl_vector *J, void *Block, double *Omega, gsl_vector *g);

// UpdateJkSd_Omega: omega at J as given (not clamped: the caller clamps).
// In: h[3], J[3], Jp[3], chi, Js > 0, a.  State: none.
double UpdateJkSd_Omega(const double h[3], const double J[3], const double Jp[3], double chi, double Js,
                        double a);

// UpdateJkSd_Gradient: the gradient of omega at J as given, written to g[3]; the anhysteretic
// term is left out at J = 0 and the pinning term at J = Jp.
void UpdateJkSd_Gradient(const double h[3], const double J[3], const double Jp[3], double chi, double Js,
                         double a, double g[3]);

#endif

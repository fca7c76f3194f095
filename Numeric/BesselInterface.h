// Numeric/BesselInterface.h: Bessel functions of real argument for runs of real orders (J, Y,
// the Hankel functions, their spherical and Riccati forms) over the complex Bessel library,
// and the one-order shortcuts the analytic scattering solutions call.
// Errors: every wrapper passes the library's status through BesselError, which reports it
// through Msg_Error / Msg_Info with the wrapper's name, and returns it.
#ifndef KESTRUM_BESSELINTERFACE_H
#define KESTRUM_BESSELINTERFACE_H

// BesselError: 0, 2 silent; 1 "Input error in %s"; 3 "Half machine accuracy lost in %s (large
// argument or order)" as information, once per process; 4 "Complete loss of significance in
// %s (argument or order too large)"; 5 "Failed to converge in %s"; any other value
// "Unknown Bessel status in %s (%d)" as information.  Returns status.
int BesselError(int status, const char *name);

// out[k] = J_(nu+k)(x), Y_(nu+k)(x), k < n; the status of the library (see BesselError).
int BesselJn(double nu, int n, double x, double out[]);
int BesselYn(double nu, int n, double x, double out[]);
// out[2k], out[2k+1] = real and imaginary part of H(kind)_(nu+k)(x), kind 1 or 2.
int BesselHn(int kind, double nu, int n, double x, double out[]);
// Spherical forms: sqrt(pi/(2x)) times the function of order nu + k + 1/2.
int BesselSphericalJn(double nu, int n, double x, double out[]);
int BesselSphericalYn(double nu, int n, double x, double out[]);
int BesselSphericalHn(int kind, double nu, int n, double x, double out[]);
// Riccati forms: sqrt(pi x/2) times the function of order nu + k + 1/2 (psi = x j, chi = x y).
int BesselAltSphericalJn(double nu, int n, double x, double out[]);
int BesselAltSphericalYn(double nu, int n, double x, double out[]);
int BesselAltSphericalHn(int kind, double nu, int n, double x, double out[]);

// One order n >= 0: j_n(x), x j_n(x), y_n(x), x y_n(x); NaN where the library reports overflow.
double BesselSphericalJnOneOrder(int n, double x);
double BesselAltSphericalJnOneOrder(int n, double x);
double BesselSphericalYnOneOrder(int n, double x);
double BesselAltSphericalYnOneOrder(int n, double x);

#endif

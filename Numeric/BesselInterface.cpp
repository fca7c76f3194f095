// Numeric/BesselInterface.cpp: placeholder; the wrappers report "not yet available".
#include "BesselInterface.h"

#include <cmath>

#include "common/Message.h"

static int notYet(const char *name)
{
  Msg_Error("Built-in function '%s' is not yet available", name);
  return 5;
}
int BesselError(int status, const char *) { return status; }
int BesselJn(double, int, double, double[]) { return notYet("BesselJn"); }
int BesselYn(double, int, double, double[]) { return notYet("BesselYn"); }
int BesselHn(int, double, int, double, double[]) { return notYet("BesselHn"); }
int BesselSphericalJn(double, int, double, double[]) { return notYet("BesselSphericalJn"); }
int BesselSphericalYn(double, int, double, double[]) { return notYet("BesselSphericalYn"); }
int BesselSphericalHn(int, double, int, double, double[]) { return notYet("BesselSphericalHn"); }
int BesselAltSphericalJn(double, int, double, double[]) { return notYet("BesselAltSphericalJn"); }
int BesselAltSphericalYn(double, int, double, double[]) { return notYet("BesselAltSphericalYn"); }
int BesselAltSphericalHn(int, double, int, double, double[]) { return notYet("BesselAltSphericalHn"); }
double BesselSphericalJnOneOrder(int, double) { notYet("BesselSphericalJn"); return NAN; }
double BesselAltSphericalJnOneOrder(int, double) { notYet("BesselAltSphericalJn"); return NAN; }
double BesselSphericalYnOneOrder(int, double) { notYet("BesselSphericalYn"); return NAN; }
double BesselAltSphericalYnOneOrder(int, double) { notYet("BesselAltSphericalYn"); return NAN; }

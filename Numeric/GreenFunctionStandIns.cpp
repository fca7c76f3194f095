// Numeric/GreenFunctionStandIns.cpp: stand-ins for the Green kernels and their closed-form
// integrals, distinct symbols so that the tables behave for real. The module that implements
// them removes them here.
// State: none.  Errors: Msg_Error "Green function '%s' is not yet available".
#include "GreenFunctionTable.h"
#include "common/Message.h"

static void notYetAvailable(const char *name)
{
  Msg_Error("Green function '%s' is not yet available", name);
}

#define KERNEL_STAND_IN(f) \
  void f(struct BuiltinFunctionCall *, struct Value *, struct Value *) { notYetAvailable(#f); }
#define INTEGRAL_STAND_IN(f)                                                              \
  void f(struct Element *, struct BuiltinFunctionCall *, BasisFunctionPointer, int, double, \
         double, double, struct Value *)                                                   \
  {                                                                                        \
    notYetAvailable(#f);                                                                   \
  }

KERNEL_STAND_IN(GF_Laplace)
KERNEL_STAND_IN(GF_GradLaplace)
KERNEL_STAND_IN(GF_NPxGradLaplace)
KERNEL_STAND_IN(GF_NSxGradLaplace)
KERNEL_STAND_IN(GF_ApproximateLaplace)
KERNEL_STAND_IN(GF_Helmholtz)
KERNEL_STAND_IN(GF_HelmholtzThinWire)
KERNEL_STAND_IN(GF_GradHelmholtz)
KERNEL_STAND_IN(GF_NPxGradHelmholtz)
KERNEL_STAND_IN(GF_NSxGradHelmholtz)
INTEGRAL_STAND_IN(GF_LaplacexForm)
INTEGRAL_STAND_IN(GF_GradLaplacexForm)
INTEGRAL_STAND_IN(GF_NPxGradLaplacexForm)
INTEGRAL_STAND_IN(GF_NSxGradLaplacexForm)
INTEGRAL_STAND_IN(GF_ApproximateLaplacexForm)
INTEGRAL_STAND_IN(GF_HelmholtzxForm)

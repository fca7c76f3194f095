// assembly/BuiltinFunctionStandIns.cpp: stand-ins for the built-in functions whose families
// are built later; each is a distinct symbol, so the table and its printer behave for real.
// A module that implements a family removes its stand-ins here.
// State: none.  Errors: Msg_Error "Built-in function '%s' is not yet available".
#include "BuiltinFunctionTable.h"
#include "common/Message.h"

static void notYetAvailable(const char *name)
{
  Msg_Error("Built-in function '%s' is not yet available", name);
}

#define STAND_IN(f, name) \
  void f(struct BuiltinFunctionCall *, struct Value *, struct Value *) { notYetAvailable(name); }

STAND_IN(F_JFIE_OnSphCutTheta, "JFIE_OnSphCutTheta")
STAND_IN(F_RCS_SphTheta, "RCS_SphTheta")
STAND_IN(F_JFIE_OnSphCutPhi, "JFIE_OnSphCutPhi")
STAND_IN(F_RCS_SphPhi, "RCS_SphPhi")
STAND_IN(F_CurrentPerfectlyConductingSphere, "CurrentPerfectlyConductingSphere")
STAND_IN(F_ElectricFieldPerfectlyConductingSphereMwt, "ElectricFieldPerfectlyConductingSphereMwt")
STAND_IN(F_ElectricFieldDielectricSphereMwt, "ElectricFieldDielectricSphereMwt")
STAND_IN(F_ExactOsrcSolutionPerfectlyConductingSphereMwt, "ExactOsrcSolutionPerfectlyConductingSphereMwt")
STAND_IN(F_CurrentPerfectlyConductingSphereMwt, "CurrentPerfectlyConductingSphereMwt")
STAND_IN(F_AcousticFieldSoftSphere, "AcousticFieldSoftSphere")
STAND_IN(F_DrAcousticFieldSoftSphere, "DrAcousticFieldSoftSphere")
STAND_IN(F_RCSSoftSphere, "RCSSoftSphere")
STAND_IN(F_AcousticFieldHardSphere, "AcousticFieldHardSphere")
STAND_IN(F_RCSHardSphere, "RCSHardSphere")

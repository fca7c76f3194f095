// Numeric/MaxwellSphere.cpp: the Maxwell series of spheres: the perfectly conducting and the dielectric sphere, the OSRC solution and the surface current.
// (Placeholder: each row reports that it is not yet available.)
#include "assembly/BuiltinFunctionTable.h"
#include "common/Message.h"

void F_ElectricFieldPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "ElectricFieldPerfectlyConductingSphereMwt"); }
void F_ElectricFieldDielectricSphereMwt(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "ElectricFieldDielectricSphereMwt"); }
void F_ExactOsrcSolutionPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "ExactOsrcSolutionPerfectlyConductingSphereMwt"); }
void F_CurrentPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "CurrentPerfectlyConductingSphereMwt"); }

// Numeric/ScatteringSphereEM.cpp: the perfectly conducting sphere: surface current on cuts, radar cross sections, the current vector.
// (Placeholder: each row reports that it is not yet available.)
#include "assembly/BuiltinFunctionTable.h"
#include "common/Message.h"

void F_JFIE_OnSphCutTheta(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "JFIE_OnSphCutTheta"); }
void F_RCS_SphTheta(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "RCS_SphTheta"); }
void F_JFIE_OnSphCutPhi(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "JFIE_OnSphCutPhi"); }
void F_RCS_SphPhi(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "RCS_SphPhi"); }
void F_CurrentPerfectlyConductingSphere(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "CurrentPerfectlyConductingSphere"); }

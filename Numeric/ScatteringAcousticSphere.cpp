// Numeric/ScatteringAcousticSphere.cpp: acoustic fields scattered by sound-soft and sound-hard spheres, and their cross sections.
// (Placeholder: each row reports that it is not yet available.)
#include "assembly/BuiltinFunctionTable.h"
#include "common/Message.h"

void F_AcousticFieldSoftSphere(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "AcousticFieldSoftSphere"); }
void F_DrAcousticFieldSoftSphere(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "DrAcousticFieldSoftSphere"); }
void F_RCSSoftSphere(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "RCSSoftSphere"); }
void F_AcousticFieldHardSphere(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "AcousticFieldHardSphere"); }
void F_RCSHardSphere(struct BuiltinFunctionCall *, struct Value *, struct Value *) { Msg_Error("Built-in function '%s' is not yet available", "RCSHardSphere"); }

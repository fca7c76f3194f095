// assembly/ValueOperations.cpp: stand-ins for the value operations, distinct symbols so that
// operator terms and their printer can tell them apart.
// State: none.  Errors: Msg_Error "Value operation '%s' is not yet available".
#include "ValueOperations.h"
#include "common/Message.h"

// Reports one error for whichever operator is called: each of the eighteen bodies hands its own
// name as a literal to notYetAvailable, which formats it into the message. No operand is read and
// no result is written here, so R keeps whatever it held before the call. The bodies share no
// state and need no order of calls.
static void notYetAvailable(const char *name)
{
  Msg_Error("Value operation '%s' is not yet available", name);
}

// The sixteen binary operators have one signature, two operands and then the result, so a term can
// hold any of them through a single pointer type. The parameters have no names because the bodies
// use none of them.
void Cal_AddValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_AddValue"); }
void Cal_DifferenceValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_DifferenceValue"); }
void Cal_ProductValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_ProductValue"); }
void Cal_DivideValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_DivideValue"); }
void Cal_ModuloValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_ModuloValue"); }
void Cal_PowerValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_PowerValue"); }
void Cal_CrossProductValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_CrossProductValue"); }
void Cal_LessValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_LessValue"); }
void Cal_GreaterValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_GreaterValue"); }
void Cal_LessOrEqualValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_LessOrEqualValue"); }
void Cal_GreaterOrEqualValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_GreaterOrEqualValue"); }
void Cal_EqualValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_EqualValue"); }
void Cal_NotEqualValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_NotEqualValue"); }
void Cal_ApproxEqualValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_ApproxEqualValue"); }
void Cal_AndValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_AndValue"); }
void Cal_OrValue(struct Value *, struct Value *, struct Value *) { notYetAvailable("Cal_OrValue"); }
// The unary forms take the operand and then the result, so their pointer type differs from the
// binary one and the two kinds cannot be swapped.
void Cal_NegValue(struct Value *, struct Value *) { notYetAvailable("Cal_NegValue"); }
void Cal_NotValue(struct Value *, struct Value *) { notYetAvailable("Cal_NotValue"); }

// assembly/EvaluatorStandIns.cpp: stand-ins for the services the expression evaluator calls
// whose modules are built later (maximum order). Each module that lands removes its stand-in
// here.
// State: none.  Errors: Msg_Error "<name> is not yet available".
#include "Cal_WholeQuantity.h"
#include "Value.h"
#include "common/Message.h"

double Get_MaxOrderOfQuantity(Element *, QuantityOnElement *)
{
  Msg_Error("Get_MaxOrderOfQuantity is not yet available");
  return 0.;
}

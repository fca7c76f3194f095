// assembly/EvaluatorStandIns.cpp: stand-ins for the services the expression evaluator calls
// whose modules are built later (maximum order, point location). Each module that lands
// removes its stand-in here.
// State: none.  Errors: Msg_Error "<name> is not yet available".
#include "Cal_WholeQuantity.h"
#include "Value.h"
#include "common/Message.h"

double Get_MaxOrderOfQuantity(Element *, QuantityOnElement *)
{
  Msg_Error("Get_MaxOrderOfQuantity is not yet available");
  return 0.;
}

int xyz2uvwInAnElement(Element *, double, double, double, double *u, double *v, double *w)
{
  Msg_Error("xyz2uvwInAnElement is not yet available");
  *u = *v = *w = 0.;
  return 0;
}

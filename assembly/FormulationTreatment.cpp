// assembly/FormulationTreatment.cpp: stand-in for the formulation walk until it lands.
// State: the walk's restrictions.  Errors: Msg_Error "... is not yet available".
#include "FormulationTreatment.h"
#include "QuantityOnElement.h"
#include "common/Message.h"

GrowList *Treatment_PreResolutions = nullptr;

void Treatment_Formulation(Formulation *)
{
  Msg_Error("Treatment_Formulation is not yet available");
}

void Treatment_SetElementGroup(int) {}
void Treatment_SetMaxOrder(double) {}

int Get_CollectElementDofs(Element *, FunctionSpace *, QuantityOnElement *Q, GrowList *)
{
  Msg_Error("Get_CollectElementDofs is not yet available");
  if(Q) Q->NbrElementaryBasisFunction = 0;
  return 0;
}

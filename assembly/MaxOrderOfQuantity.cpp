// assembly/MaxOrderOfQuantity.cpp: the interpolation order of a quantity on the element in
// hand, for the evaluator's Order[{q}] term.
// Reads:   the entries of the QuantityOnElement (their Dof type and basis function).
// Writes:  nothing.  Globals: none.  Errors: none.
// Compiled per scalar build: it reads Dof, whose layout follows the scalar.
#include "Cal_WholeQuantity.h"
#include "DofData.h"
#include "QuantityOnElement.h"
#include "language/ProblemRows.h"

// Get_MaxOrderOfQuantity: the largest Order of the basis functions whose Dof is an unknown, 0
// when there is none. An unknown that an initial-value constraint started (type 5) is still
// an unknown: leaving it out would lower the order of a quantity with initial values. Entries
// without a Dof (pre-processing) and fixed or linked Dofs do not count.
double Get_MaxOrderOfQuantity(Element *, QuantityOnElement *QuantityStorage)
{
  double order = 0.;
  for(int i = 0; i < QuantityStorage->NbrElementaryBasisFunction; i++) {
    const QuantityEntry &e = QuantityStorage->BasisFunction[i];
    if(!e.Dof || !e.BasisFunction) continue;
    if(e.Dof->Type != DOF_UNKNOWN && e.Dof->Type != DOF_UNKNOWN_WITH_INITIAL) continue;
    if(e.BasisFunction->Order > order) order = e.BasisFunction->Order;
  }
  return order;
}

// assembly/FormulationTreatmentGlobal.cpp: stand-in for the global terms and global equations
// of the formulation walk (one Dof per region, circuit equations) until they land.
// State: none.  Errors: Msg_Error "Cal_ComputeGlobalTerm is not yet available" for a
// formulation that has such terms; formulations without them are not affected.
#include "assembly/QuantityOnElement.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

void Treatment_GlobalTermsAndEquations(Formulation *F, QuantityOnElement *)
{
  for(int t = 0; t < List_Count(F->Equation); t++) {
    EquationTerm *ET = (EquationTerm *)List_ElementPtr(F->Equation, t);
    if(ET->Type == EQUATION_GLOBALTERM || ET->Type == EQUATION_GLOBALEQUATION) {
      Msg_Error("Cal_ComputeGlobalTerm is not yet available");
      return;
    }
  }
}

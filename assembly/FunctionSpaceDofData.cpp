// assembly/FunctionSpaceDofData.cpp: the DofData a function space holds its Dofs in, as the
// resolution driver bound it (FunctionSpace.DofData), for the evaluator's cast of an
// expression to the system of a quantity.
// Reads:   Problem_S.FunctionSpace.  Writes: nothing.
// Errors:  Msg_Error "Unknown FunctionSpace index %d", "Empty DofData in FunctionSpace '%s'
//          (no unknowns?)"; the result is then null.
#include "Cal_WholeQuantity.h"
#include "DofData.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

DofData *Get_DofDataOfFunctionSpace(int Index)
{
  // -1: a quantity without function space, such as an integral quantity without one.
  if(Index < 0 || !Problem_S.FunctionSpace || Index >= List_Count(Problem_S.FunctionSpace)) {
    Msg_Error("Unknown FunctionSpace index %d", Index);
    return nullptr;
  }
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, Index);
  if(!FS->DofData) {
    Msg_Error("Empty DofData in FunctionSpace '%s' (no unknowns?)", FS->Name);
    return nullptr;
  }
  return FS->DofData;
}

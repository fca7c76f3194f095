// assembly/BasisFunctionServices.cpp: hands the evaluator services of this scalar build to the
// basis functions of the geometry module (region and group factors, global basis functions),
// which are scalar-neutral and reach them through hooks.
// State: writes the hooks of geometry/BF_Services.h once at start-up.  Errors: none.
#include "Cal_WholeQuantity.h"
#include "EvaluationState.h"
#include "FormRules.h"
#include "FormulationTreatment.h"
#include "geometry/BF_Services.h"
#include "language/ProblemRows.h"

// Factors are evaluated without element, so without region: they may depend on the time and
// the like, and a piecewise function among them reports that it has no support.
static void expressionWithoutElement(int Index, QuantityOnElement *QuantityStorage0, double u,
                                     double v, double w, Value *V)
{
  Element *savedElement = Current.Element;
  const int savedRegion = Current.Region;
  Current.Element = nullptr, Current.Region = -999;
  Cal_ExpressionAtPointByIndex(Index, QuantityStorage0, u, v, w, V);
  Current.Element = savedElement, Current.Region = savedRegion;
}

// Pos_FemInterpolation reads the reference point from the evaluation state.
static void interpolateAtPoint(Element *Element, QuantityOnElement *Q, int TypeOperator,
                               double u, double v, double w, Value *V)
{
  const double su = Current.u, sv = Current.v, sw = Current.w;
  Current.u = u, Current.v = v, Current.w = w;
  Pos_FemInterpolation(Element, nullptr, Q, QUANTITY_LOCAL,
                       TypeOperator ? OP_EXTERIORDERIVATIVE : OP_NOOP, -1, 0, V);
  Current.u = su, Current.v = sv, Current.w = sw;
}

void Cal_RegisterBasisFunctionServices()
{
  BF_SetExpressionEvaluator(expressionWithoutElement);
  BF_SetGlobalQuantityServices(Get_CollectElementDofs, interpolateAtPoint);
}

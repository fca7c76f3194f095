// assembly/AnalyticIntegration.cpp: the closed-form element integral of the Analytic
// integration type: grad(lambda i) . grad(lambda j) over a straight triangle.
// Reads:   the element's node coordinates.  Writes: nothing.  State: none.
// Errors:  every pair or element type without a closed form is an error naming the type and
//          both basis functions, never a silent zero (a zero matrix would solve to nonsense).
#include "IntegralQuantity.h"

#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ElementTypes.h"
#include "language/KeywordTables.h"

#include <cmath>

int Cal_AnalyticIntegrationSupported(int ElementType, BasisFunctionPointer Fi, BasisFunctionPointer Fj)
{
  if(ElementType == TRIANGLE && Fi == BF_GradNode && Fj == BF_GradNode) return 0;
  Msg_Error("No analytic integration of %s x %s on %s elements (only BF_GradNode x BF_GradNode on "
            "Triangle)", Fi ? Kw_NameOfBasisFunction(BasisFunctionTable, Fi) : "none",
            Fj ? Kw_NameOfBasisFunction(BasisFunctionTable, Fj) : "none", Geo_ElementTypeName(ElementType));
  return -1;
}

double Cal_AnalyticIntegration(Element *E, BasisFunctionPointer Fi, BasisFunctionPointer Fj, int i, int j)
{
  if(Cal_AnalyticIntegrationSupported(E->Type, Fi, Fj) < 0) return 0.;
  // (b, c) of node k: the coordinate differences of the edge opposite k, so that
  // grad(lambda k) = (b, c) / D with D twice the signed area.
  const double *x = E->x, *y = E->y;
  const double D = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if(D == 0.) {
    Msg_Error("Degenerate triangle (Element %d) in analytic integration", E->Num);
    return 0.;
  }
  const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
  const double bi = y[i1] - y[i2], ci = x[i2] - x[i1];
  const double bj = y[j1] - y[j2], cj = x[j2] - x[j1];
  return (bi * bj + ci * cj) * std::fabs(D) / (2. * D * D);
}

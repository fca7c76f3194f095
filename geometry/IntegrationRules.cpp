// geometry/IntegrationRules.cpp: the tabulated integration rules (type Gauss, criteria
// Standard and Singular) and the point rule.
// Reads:   the constants of GaussRuleData.h (their sources are recorded there, per rule).
// Writes:  nothing.  Globals: none.
// Errors:  Msg_Error "Wrong number of Gauss points for <Element>: valid choices: ..." (texts
//          below); the outputs are then not set.
#include "IntegrationRuleTables.h"
#include "GaussLegendre.h"
#include "GaussRuleData.h"
#include "common/Message.h"

#include <cassert>

namespace {

struct TabulatedRule {
  int NbrPoints;
  const double *u, *v, *w, *weight;  // v, w null when the element does not use them
};

//  NbrPoints  u  v  w  weight
#define RULE1(E, N) { N, Gauss##E##N##_u, nullptr, nullptr, Gauss##E##N##_weight }
#define RULE2(E, N) { N, Gauss##E##N##_u, Gauss##E##N##_v, nullptr, Gauss##E##N##_weight }
#define RULE3(E, N) { N, Gauss##E##N##_u, Gauss##E##N##_v, Gauss##E##N##_w, Gauss##E##N##_weight }

const TabulatedRule LineRules[] = {
  RULE1(Line, 1),  RULE1(Line, 2),  RULE1(Line, 3),  RULE1(Line, 4),  RULE1(Line, 5),
  RULE1(Line, 6),  RULE1(Line, 7),  RULE1(Line, 8),  RULE1(Line, 9),  RULE1(Line, 10),
  RULE1(Line, 11), RULE1(Line, 12), RULE1(Line, 13), RULE1(Line, 14), RULE1(Line, 15),
  RULE1(Line, 16), RULE1(Line, 17), RULE1(Line, 18), RULE1(Line, 19), RULE1(Line, 20),
  { 0, nullptr, nullptr, nullptr, nullptr },
};
const TabulatedRule TriangleRules[] = {
  RULE2(Triangle, 1), RULE2(Triangle, 3),  RULE2(Triangle, 4),  RULE2(Triangle, 6),
  RULE2(Triangle, 7), RULE2(Triangle, 12), RULE2(Triangle, 13), RULE2(Triangle, 16),
  { 0, nullptr, nullptr, nullptr, nullptr },
};
const TabulatedRule QuadrangleRules[] = {
  RULE2(Quadrangle, 3), RULE2(Quadrangle, 4), RULE2(Quadrangle, 7),
  { 0, nullptr, nullptr, nullptr, nullptr },
};
const TabulatedRule TetrahedronRules[] = {
  RULE3(Tetrahedron, 1),  RULE3(Tetrahedron, 4),  RULE3(Tetrahedron, 5),
  RULE3(Tetrahedron, 15), RULE3(Tetrahedron, 16), RULE3(Tetrahedron, 17),
  RULE3(Tetrahedron, 29),
  { 0, nullptr, nullptr, nullptr, nullptr },
};
const TabulatedRule HexahedronRules[] = {
  RULE3(Hexahedron, 6), RULE3(Hexahedron, 14), RULE3(Hexahedron, 34), RULE3(Hexahedron, 77),
  { 0, nullptr, nullptr, nullptr, nullptr },
};
const TabulatedRule PrismRules[] = {
  RULE3(Prism, 6), RULE3(Prism, 9), RULE3(Prism, 21), RULE3(Prism, 42),
  { 0, nullptr, nullptr, nullptr, nullptr },
};
const TabulatedRule PyramidRules[] = {
  RULE3(Pyramid, 8),
  { 0, nullptr, nullptr, nullptr, nullptr },
};
const TabulatedRule ModifiedTriangleRules[] = {
  RULE2(ModifiedTriangle, 1), RULE2(ModifiedTriangle, 3), RULE2(ModifiedTriangle, 4),
  { 0, nullptr, nullptr, nullptr, nullptr },
};
const TabulatedRule ModifiedQuadrangleRules[] = {
  RULE2(ModifiedQuadrangle, 1), RULE2(ModifiedQuadrangle, 3), RULE2(ModifiedQuadrangle, 4),
  { 0, nullptr, nullptr, nullptr, nullptr },
};

#undef RULE1
#undef RULE2
#undef RULE3

// The rule of a table with NbrPoints points, or null.
const TabulatedRule *findRule(const TabulatedRule *Rules, int NbrPoints)
{
  for(; Rules->NbrPoints; Rules++)
    if(Rules->NbrPoints == NbrPoints) return Rules;
  return nullptr;
}

// Point Num of a rule; 1 when found, 0 (outputs untouched) when the table has no such count.
int readRule(const TabulatedRule *Rules, int NbrPoints, int Num, double &u, double &v,
             double &w, double &weight)
{
  const TabulatedRule *r = findRule(Rules, NbrPoints);
  if(!r) return 0;
  assert(Num >= 0 && Num < NbrPoints);  // callers run Num over 0 .. NbrPoints - 1
  u = r->u[Num];
  v = r->v ? r->v[Num] : 0.;
  w = r->w ? r->w[Num] : 0.;
  weight = r->weight[Num];
  return 1;
}

}  // namespace

// Gauss_TabulatedLine: the tabulated n-point Gauss-Legendre rule of the line, n in [1, 20].
// In: NbrPoints, Num.  Out: u, weight.  State: none.  On failure: returns 0, outputs unset.
int Gauss_TabulatedLine(int NbrPoints, int Num, double &u, double &weight)
{
  double v, w;
  return readRule(LineRules, NbrPoints, Num, u, v, w, weight);
}

// Gauss_Point: the point (0,0,0) with weight 1, whatever the count.
// Out: u, v, w, weight.  State: none.  On failure: none.
void Gauss_Point(int, int, double &u, double &v, double &w, double &weight)
{
  u = v = w = 0.;
  weight = 1.;
}

// Gauss_Triangle: point Num of the tabulated triangle rule with NbrPoints points.
// Out: u, v (w = 0), weight.  State: none.  On failure: the valid-choices error, outputs unset.
void Gauss_Triangle(int NbrPoints, int Num, double &u, double &v, double &w, double &weight)
{
  if(!readRule(TriangleRules, NbrPoints, Num, u, v, w, weight))
    Msg_Error("Wrong number of Gauss points for Triangle: valid choices: 1, 3, 4, 6, 7, 12, 13, "
              "16");
}

// Gauss_Quadrangle: point Num of the tabulated quadrangle rule.
// Out: u, v (w = 0), weight.  State: none.  On failure: the valid-choices error, outputs unset.
void Gauss_Quadrangle(int NbrPoints, int Num, double &u, double &v, double &w, double &weight)
{
  if(!readRule(QuadrangleRules, NbrPoints, Num, u, v, w, weight))
    Msg_Error("Wrong number of Gauss points for Quadrangle: valid choices: 3, 4, 7");
}

// Gauss_Tetrahedron: point Num of the tabulated tetrahedron rule.
// Out: u, v, w, weight.  State: none.  On failure: the valid-choices error, outputs unset.
void Gauss_Tetrahedron(int NbrPoints, int Num, double &u, double &v, double &w, double &weight)
{
  if(!readRule(TetrahedronRules, NbrPoints, Num, u, v, w, weight))
    Msg_Error("Wrong number of Gauss Points for Tetrahedron: valid choices: 1, 4, 5, 15, 16, 17, "
              "29");
}

// Gauss_Hexahedron: point Num of the tabulated hexahedron rule.
// Out: u, v, w, weight.  State: none.  On failure: the valid-choices error, outputs unset.
void Gauss_Hexahedron(int NbrPoints, int Num, double &u, double &v, double &w, double &weight)
{
  if(!readRule(HexahedronRules, NbrPoints, Num, u, v, w, weight))
    Msg_Error("Wrong number of Gauss points for Hexahedron: valid choices: 6, 14, 34, 77");
}

// Gauss_Prism: point Num of the tabulated prism rule.
// Out: u, v, w, weight.  State: none.  On failure: the valid-choices error, outputs unset.
void Gauss_Prism(int NbrPoints, int Num, double &u, double &v, double &w, double &weight)
{
  if(!readRule(PrismRules, NbrPoints, Num, u, v, w, weight))
    Msg_Error("Wrong number of Gauss points for Prism: valid choices: 6, 9, 21, 42");
}

// Gauss_Pyramid: point Num of the tabulated pyramid rule.
// Out: u, v, w, weight.  State: none.  On failure: the valid-choice error, outputs unset.
void Gauss_Pyramid(int NbrPoints, int Num, double &u, double &v, double &w, double &weight)
{
  if(!readRule(PyramidRules, NbrPoints, Num, u, v, w, weight))
    Msg_Error("Wrong number of Gauss points for Pyramid: valid choice: 8");
}

// GaussModified_Triangle / GaussModified_Quadrangle: point Num of the rule whose weights carry
// 1/r, r the distance from node 1 in reference coordinates, so that the sum of weight * f
// approximates the integral of f/r.  Out: u, v (w = 0), weight.  State: none.
// On failure: the valid-choices error, outputs unset.
void GaussModified_Triangle(int NbrPoints, int Num, double &u, double &v, double &w,
                            double &weight)
{
  if(!readRule(ModifiedTriangleRules, NbrPoints, Num, u, v, w, weight))
    Msg_Error("Wrong number of (modified) Gauss points for Triangle: valid choices: 1, 3, 4");
}

void GaussModified_Quadrangle(int NbrPoints, int Num, double &u, double &v, double &w,
                              double &weight)
{
  if(!readRule(ModifiedQuadrangleRules, NbrPoints, Num, u, v, w, weight))
    Msg_Error("Wrong number of (modified) Gauss Points for Quadrangle: valid choices: 1, 3, 4");
}

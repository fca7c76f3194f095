// geometry/BF_Wire.cpp: the wire functions of line elements and the constant functions.
// BF_Wire carries the nodal value in x, BF_DivWire the nodal gradient; BF_Zero and BF_One are
// the same on every element and entity.
// State: none.  Errors: those of BF_Node and BF_GradNode (same text).
#include "BasisFunctionTable.h"

void BF_Wire(struct Element *Element, int NumEntity, double u, double v, double w, double *s)
{
  double n[3] = {0., 0., 0.};
  BF_Node(Element, NumEntity, u, v, w, n);
  s[0] = n[0];
  s[1] = 0.;
  s[2] = 0.;
}

void BF_DivWire(struct Element *Element, int NumEntity, double u, double v, double w, double *s)
{
  BF_GradNode(Element, NumEntity, u, v, w, s);
}

void BF_Zero(struct Element *, int, double, double, double, double *s)
{
  s[0] = s[1] = s[2] = 0.;
}

void BF_One(struct Element *, int, double, double, double, double *s)
{
  s[0] = 1.;
  s[1] = s[2] = 0.;
}

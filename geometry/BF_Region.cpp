// geometry/BF_Region.cpp: the region functions, constant on the region of group-of-entities
// slot NumEntity (from 1) and scaled by the slot's sub-function when it has one, and their
// derivative partners BF_dRegion*, which stand only in the D1 slots of the region rows.
// Reads:   Element.GroupsOfEntities[NumEntity - 1].SubFunction and SubdFunction.
// State:   none.  Errors: those of the factor expression (BF_ExpressionFactor).
#include "BF_Services.h"
#include "BasisFunctionTable.h"
#include "Element.h"

#include <cassert>

static const ElementGroupOfEntities &slotOf(const Element *Element, int NumEntity)
{
  // the collection numbers the slots it fills from 1
  assert(NumEntity >= 1 && NumEntity <= MAX_GROUPS_OF_ENTITIES);
  return Element->GroupsOfEntities[NumEntity - 1];
}

// The unit value times the sub-function factor.
static void region(Element *Element, int NumEntity, int NbrComponents, const double unit[3],
                   double *s)
{
  for(int k = 0; k < NbrComponents; k++) s[k] = unit[k];
  const ElementGroupOfEntities &slot = slotOf(Element, NumEntity);
  if(slot.SubFunction >= 0) BF_ExpressionFactor(slot.SubFunction, NbrComponents, s);
}

// The derivative: zero without a sub-function, else the unit value times the factor of the
// sub-derivative. A region function is constant in space, so a sub-function without a
// sub-derivative expression also derives to zero.
static void dRegion(Element *Element, int NumEntity, int NbrComponents, const double unit[3],
                    double *s)
{
  const ElementGroupOfEntities &slot = slotOf(Element, NumEntity);
  if(slot.SubFunction < 0 || slot.SubdFunction < 0) {
    for(int k = 0; k < NbrComponents; k++) s[k] = 0.;
    return;
  }
  for(int k = 0; k < NbrComponents; k++) s[k] = unit[k];
  BF_ExpressionFactor(slot.SubdFunction, NbrComponents, s);
}

static const double UnitScalar[3] = {1., 0., 0.};
static const double UnitX[3] = {1., 0., 0.}, UnitY[3] = {0., 1., 0.}, UnitZ[3] = {0., 0., 1.};
// The derivative of the z form carries -1 in y (kept as the system has always computed it).
static const double dUnitX[3] = {1., 0., 0.}, dUnitY[3] = {0., 1., 0.}, dUnitZ[3] = {0., -1., 0.};

void BF_Region(struct Element *Element, int NumEntity, double, double, double, double *s)
{
  region(Element, NumEntity, 1, UnitScalar, s);
}
void BF_RegionX(struct Element *Element, int NumEntity, double, double, double, double *s)
{
  region(Element, NumEntity, 3, UnitX, s);
}
void BF_RegionY(struct Element *Element, int NumEntity, double, double, double, double *s)
{
  region(Element, NumEntity, 3, UnitY, s);
}
void BF_RegionZ(struct Element *Element, int NumEntity, double, double, double, double *s)
{
  region(Element, NumEntity, 3, UnitZ, s);
}

void BF_dRegion(struct Element *Element, int NumEntity, double, double, double, double *s)
{
  dRegion(Element, NumEntity, 1, UnitScalar, s);
}
void BF_dRegionX(struct Element *Element, int NumEntity, double, double, double, double *s)
{
  dRegion(Element, NumEntity, 3, dUnitX, s);
}
void BF_dRegionY(struct Element *Element, int NumEntity, double, double, double, double *s)
{
  dRegion(Element, NumEntity, 3, dUnitY, s);
}
void BF_dRegionZ(struct Element *Element, int NumEntity, double, double, double, double *s)
{
  dRegion(Element, NumEntity, 3, dUnitZ, s);
}

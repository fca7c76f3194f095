// Numeric/GreenFunctionTable.h: the Green kernels of integral formulations paired with their
// closed-form element integrals. The kernels are rows of the built-in function table.
#ifndef KESTRUM_GREENFUNCTIONTABLE_H
#define KESTRUM_GREENFUNCTIONTABLE_H

#include "assembly/BuiltinFunctionTable.h"
#include "geometry/BasisFunctionTable.h"

struct Element;
struct Value;

// A closed-form integral of a kernel times a basis function over the source element linked to
// the element, at the point (x, y, z).
typedef void (*GreenIntegralFunction)(struct Element *E, struct BuiltinFunctionCall *Fct,
                                      BasisFunctionPointer BasisFunction, int NumEntity,
                                      double x, double y, double z, struct Value *V);

struct GreenFunctionRow {
  BuiltinFunction Kernel;
  GreenIntegralFunction Integral;
};

enum { GREEN_FUNCTION_ROWS = 6 };
// Six kernels, then a row of two nulls. Read-only.
extern const GreenFunctionRow GreenFunctionTable[GREEN_FUNCTION_ROWS + 1];

void GF_LaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct, BasisFunctionPointer BasisFunction,
                     int NumEntity, double x, double y, double z, struct Value *V);
void GF_GradLaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct, BasisFunctionPointer BasisFunction,
                         int NumEntity, double x, double y, double z, struct Value *V);
void GF_NPxGradLaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct,
                            BasisFunctionPointer BasisFunction, int NumEntity, double x, double y,
                            double z, struct Value *V);
void GF_NSxGradLaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct,
                            BasisFunctionPointer BasisFunction, int NumEntity, double x, double y,
                            double z, struct Value *V);
void GF_ApproximateLaplacexForm(struct Element *E, struct BuiltinFunctionCall *Fct,
                                BasisFunctionPointer BasisFunction, int NumEntity, double x,
                                double y, double z, struct Value *V);
void GF_HelmholtzxForm(struct Element *E, struct BuiltinFunctionCall *Fct, BasisFunctionPointer BasisFunction,
                       int NumEntity, double x, double y, double z, struct Value *V);

#endif

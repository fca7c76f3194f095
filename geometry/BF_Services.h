// geometry/BF_Services.h: the evaluator services that the region, group and global basis
// functions call. They live in the scalar build (expression evaluation, collection of element
// Dofs, interpolation of a solved quantity), which registers them at start-up; until then each
// use reports "<name> is not yet available".
#ifndef KESTRUM_BF_SERVICES_H
#define KESTRUM_BF_SERVICES_H

#include "common/GrowList.h"

struct Element;
struct Value;
struct FunctionSpace;
struct QuantityOnElement;

// Expression Index of the problem's Expression list at point (u, v, w) of Element (or none).
typedef void (*BF_ExpressionEvaluator)(int Index, struct QuantityOnElement *QuantityStorage0,
                                       double u, double v, double w, struct Value *Value);
// The Dofs of FunctionSpace on Element into Q (ChosenList: basis-function indices, null: all).
typedef int (*BF_DofCollector)(struct Element *Element, struct FunctionSpace *FunctionSpace,
                               struct QuantityOnElement *Q, GrowList *ChosenList);
// The local quantity Q (collected on Element) at reference point (u, v, w): its value
// (TypeOperator 0) or its exterior derivative (1).
typedef void (*BF_QuantityInterpolator)(struct Element *Element, struct QuantityOnElement *Q,
                                        int TypeOperator, double u, double v, double w,
                                        struct Value *Value);

// BF_SetExpressionEvaluator / BF_SetGlobalQuantityServices: register the services (null
// unregisters).  State: the process-wide hooks of this module.  On failure: none.
void BF_SetExpressionEvaluator(BF_ExpressionEvaluator Function);
void BF_SetGlobalQuantityServices(BF_DofCollector Collect, BF_QuantityInterpolator Interpolate);

// BF_CallExpression / BF_CallCollect / BF_CallInterpolate: the registered service.
// On failure: without a registered service Msg_Error("%s is not yet available") with the
//        service's name; the value is then a zero scalar, the collection returns -1.
void BF_CallExpression(int Index, double u, double v, double w, struct Value *Value);
int BF_CallCollect(struct Element *Element, struct FunctionSpace *FunctionSpace,
                   struct QuantityOnElement *Q, GrowList *ChosenList);
void BF_CallInterpolate(struct Element *Element, struct QuantityOnElement *Q, int TypeOperator,
                        double u, double v, double w, struct Value *Value);

// BF_ExpressionFactor: multiplies the NbrComponents (1 or 3) values of s by the first
// component (real part of harmonic 0) of expression Index, evaluated with no element at
// (0, 0, 0); the type of the value is not tested.
// State: the evaluation state through the expression.  On failure: the evaluator's message
//        (also "Unknown Expression index %d"); s is then left as it was.
void BF_ExpressionFactor(int Index, int NbrComponents, double *s);

// Cal_RegisterBasisFunctionServices: registers the scalar build's services above; defined in
// each scalar build (assembly/BasisFunctionServices.cpp) and called once at start-up.
void Cal_RegisterBasisFunctionServices();

#endif

// assembly/ValueOperations.h: arithmetic, comparison and tensor operations on values, and the
// printing of values. Operator terms of run-time expressions store the operator functions
// (binary codes 1 to 16, unary codes 17 and 18); everything else is called by name.
// All operations work on the NbrHar live harmonics of the evaluation state: real arithmetic on
// harmonic 0 with one harmonic, complex arithmetic on the pair with two (never conjugated).
#ifndef KESTRUM_VALUEOPERATIONS_H
#define KESTRUM_VALUEOPERATIONS_H

#include "Value.h"

// Binary operators: R = V1 op V2. R may be the storage of V1; V2 is not changed.
// On failure (refused pair of types): Msg_Error with both type names; R is not written.
void Cal_AddValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_DifferenceValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_ProductValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_DivideValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_ModuloValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_PowerValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_CrossProductValue(struct Value *V1, struct Value *V2, struct Value *R);
// Comparisons and logic: R is the Scalar 1 or 0 (other live harmonics 0).
void Cal_LessValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_GreaterValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_LessOrEqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_GreaterOrEqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_EqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_NotEqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_ApproxEqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_AndValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_OrValue(struct Value *V1, struct Value *V2, struct Value *R);
// Unary operators (code 17 unary minus, 18 logical not): R = op V1; R may be V1.
void Cal_NegValue(struct Value *V1, struct Value *R);
void Cal_NotValue(struct Value *V1, struct Value *R);

// Cal_CopyValue: R = V1 (type and the type's components of every live harmonic); a type
// outside 20..24 copies nothing.  Cal_ZeroValue: the nine slots of every live harmonic to 0.
void Cal_CopyValue(struct Value *V1, struct Value *R);
void Cal_ZeroValue(struct Value *V);
// Cal_MultValue: R = d V1 (real d).  Cal_AddMultValue: R = V1 + d V2 (the rules of
// Cal_AddValue).  Cal_AddMultValue2: V1 = a V1 + b V2 for Scalar, Vector, TensorDiag V1.
// On failure: "Wrong argument type for 'Cal_MultValue'" (and the others by name).
void Cal_MultValue(struct Value *V1, double d, struct Value *R);
void Cal_AddMultValue(struct Value *V1, struct Value *V2, double d, struct Value *R);
void Cal_AddMultValue2(struct Value *V1, double a, struct Value *V2, double b);
// Cal_SqrtValue: the power 0.5 of a Scalar.  Cal_DetValue: determinant of a tensor (R Scalar).
// Cal_InvertValue: inverse of a Scalar or tensor (full Tensor for Tensor and TensorSym).
// On failure: the messages of the operation (null determinant, wrong type); R not written
//        (Cal_DetValue has set R->Type to Scalar).
void Cal_SqrtValue(struct Value *V1, struct Value *R);
void Cal_DetValue(struct Value *V1, struct Value *R);
void Cal_InvertValue(struct Value *V1, struct Value *R);
// Complex primitives on one component: real part at p[0], imaginary part at p[MAX_DIM].
// r may alias a or b.  Division and inverse of 0: "Division by zero in '...'", r not written.
void Cal_ComplexProduct(const double *a, const double *b, double *r);
void Cal_ComplexDivision(const double *a, const double *b, double *r);
void Cal_ComplexInvert(const double *a, double *r);
// Cal_SetHarmonicValue: clears harmonic 1 of a Scalar or Vector whatever NbrHar is.
// Cal_SetZeroHarmonicValue: clears the type's components of harmonics NbrHar .. n-1.
void Cal_SetHarmonicValue(struct Value *V);
void Cal_SetZeroHarmonicValue(struct Value *V, int n);
// Array forms: the type of the first element decides the layout of all n.
void Cal_CopyValueArray(struct Value *V, struct Value *R, int n);
void Cal_AddValueArray(struct Value *V1, struct Value *V2, struct Value *R, int n);
void Cal_AddMultValueArray(struct Value *V1, struct Value *V2, double d, struct Value *R, int n);
// Cal_ValuesToDoubles / Cal_AddValuesToDoubles: n Scalars or Vectors into (or added to) a flat
// array, value by value, harmonic by harmonic, component by component.
// On failure: "Wrong type conversion: %s "; nothing written.
void Cal_ValuesToDoubles(struct Value *V, double *out, int n);
void Cal_AddValuesToDoubles(struct Value *V, double *out, int n);

// Tensor operations. R may be V1. Cal_RotateValue: R = M v for a vector, M^T T M for a
// tensor (always a full Tensor); M is harmonic 0 of Rot read row by row.
void Cal_TransposeValue(struct Value *V1, struct Value *R);
void Cal_TraceValue(struct Value *V1, struct Value *R);
void Cal_RotateValue(struct Value *Rot, struct Value *V1, struct Value *R);

// Show_Value: diagnostic dump on standard error.  Format_Printf: a new string (Malloc; the
// caller frees it with Free) holding the %g-style rendering of V, null on an unknown type
// ("Unknown type of argument in function 'Printf'").  Print_Printf: the rendering through
// Msg_Plain, then a line holding one blank.
void Show_Value(struct Value *V);
char *Format_Printf(struct Value *V);
void Print_Printf(struct Value *V);

// Cal_TypeName: the problem-language name of a value type ("?" outside the table).
const char *Cal_TypeName(int Type);

#endif

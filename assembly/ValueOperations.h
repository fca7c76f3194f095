// assembly/ValueOperations.h: the value operations that operator terms of run-time expressions
// store (binary codes 1 to 16, unary codes 17 and 18). The parser stores which one a term
// applies and never calls them.
#ifndef KESTRUM_VALUEOPERATIONS_H
#define KESTRUM_VALUEOPERATIONS_H

struct Value;

// Binary operations: R = V1 op V2 (R may be the storage of V1).
void Cal_AddValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_DifferenceValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_ProductValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_DivideValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_ModuloValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_PowerValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_CrossProductValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_LessValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_GreaterValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_LessOrEqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_GreaterOrEqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_EqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_NotEqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_ApproxEqualValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_AndValue(struct Value *V1, struct Value *V2, struct Value *R);
void Cal_OrValue(struct Value *V1, struct Value *V2, struct Value *R);
// Unary operations: R = op V1.
void Cal_NegValue(struct Value *V1, struct Value *R);
void Cal_NotValue(struct Value *V1, struct Value *R);

#endif

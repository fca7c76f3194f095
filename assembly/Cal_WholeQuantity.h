// assembly/Cal_WholeQuantity.h: the evaluator of run-time expressions (WholeQuantity term
// lists in postfix order), the named-expression evaluation and the 100 process-wide registers.
// Also declares the services of later modules that the evaluator calls by their own names.
#ifndef KESTRUM_CAL_WHOLEQUANTITY_H
#define KESTRUM_CAL_WHOLEQUANTITY_H

#include "common/GrowList.h"

struct Value;
struct Element;
struct Expression;
struct QuantityOnElement;
struct DofData;

enum {
  WQ_STACK_SIZE = 40,           // values on the stack of one evaluation
  WQ_MAX_DOF_PLANES = 8,        // per-Dof planes of one stack position
  WQ_MAX_NESTING = 64,          // named expressions evaluated inside each other
  WQ_MAX_SYSTEMS = 64           // systems whose solutions a past value or Dt steps
};

// Cal_WholeQuantity: evaluates the term list at reference point (u, v, w) of Element.
// In: QuantityStorage0, the quantities of the current formulation (may be null without
//     quantity terms); DofIndex, the position of the Dof{} term or -1; NbrArguments entries in
//     Values.  DofIndex -1: Values are the enclosing expression's arguments and Values[0]
//     receives the result.  Otherwise Values hold Dof{} for each basis function and each
//     receives the whole expression for that basis function (at most 81).
// State: reads Current; changes fields and the systems' current solutions only for the time
//     of one term and restores them.  On failure: Msg_Error (messages of the term kinds);
//     the evaluation stops, the result is a zero scalar, the state is restored.
void Cal_WholeQuantity(struct Element *Element, struct QuantityOnElement *QuantityStorage0,
                       GrowList *WholeQuantity, double u, double v, double w, int DofIndex,
                       int NbrArguments, struct Value *Values);

// Cal_WholeQuantityInto: the DofIndex -1 form with a result place apart from the arguments
// (Arguments may be null when NbrArguments is 0).  Returns 0, or -1 after an error (Result is
// then a zero scalar).  State and errors: as Cal_WholeQuantity.
int Cal_WholeQuantityInto(struct Element *Element, struct QuantityOnElement *QuantityStorage0,
                          GrowList *WholeQuantity, double u, double v, double w,
                          int NbrArguments, struct Value *Arguments, struct Value *Result);

// Cal_ExpressionAtPoint: value of a named expression at the current point.  In/Out: *Value
// holds the arguments on entry (argument n at Value[n-1]) and the result on return.
// State: Current.Region and Element; the piecewise cache of the row; the last undefined name.
// On failure: Msg_Error "Function '%s' undefined in expressions without support", "Function
//     '%s' undefined in Region %d", "Unknown type (%d) of Expression (%s)", "Expression '%s'
//     nested more than %d levels deep"; the result is then a zero scalar.
void Cal_ExpressionAtPoint(struct Expression *Expression, struct QuantityOnElement *QuantityStorage0,
                           double u, double v, double w, struct Value *Value);
// Cal_ExpressionAtPointByIndex: the same for row Index of the Expression list.
// On failure also "Unknown Expression index %d" for an index outside the list.
void Cal_ExpressionAtPointByIndex(int Index, struct QuantityOnElement *QuantityStorage0, double u,
                                  double v, double w, struct Value *Value);

// Cal_ExpressionAtPointN / Cal_ExpressionAtPointByIndexN: the same with NbrArguments values at
// Value (Cal_ExpressionAtPoint and ...ByIndex read one, the value at Value itself).
void Cal_ExpressionAtPointN(struct Expression *Expression, struct QuantityOnElement *QuantityStorage0,
                            double u, double v, double w, int NbrArguments, struct Value *Value);
void Cal_ExpressionAtPointByIndexN(int Index, struct QuantityOnElement *QuantityStorage0, double u,
                                   double v, double w, int NbrArguments, struct Value *Value);

// Cal_StoreInRegister / Cal_ReadRegister: copy into / out of register n (0 .. 99).
// On failure: Msg_Error "Register Size Exceeded (%d)" / "Register size exceeded (%d)" with
//     100 for n outside 0 .. 99; nothing is written (the read gives a zero scalar).
void Cal_StoreInRegister(struct Value *Value, int n);
void Cal_ReadRegister(int n, struct Value *Value);

// Cal_ZeroScalar: a real scalar 0 (both harmonics).
void Cal_ZeroScalar(struct Value *V);

// --- time-step access of the evaluator (Cal_WholeQuantityTime.cpp) ------------------------
// Each saves every system's current solution and the state's times and puts them back
// exactly before returning, also after an error or a system without enough solutions.

// Cal_PastValueInto: evaluates the list on the solutions k steps back into *Result.
// Warning (once per run) "Missing solution for time step -%d computation (System #%d/%d)".
int Cal_PastValueInto(struct Element *Element, struct QuantityOnElement *QuantityStorage0,
                      GrowList *WholeQuantity, double u, double v, double w, int k,
                      int NbrArguments, struct Value *Arguments, struct Value *Result);
// Cal_ExplicitTimeStepQuantity: the quantity (Pos_FemInterpolation) k steps back.
int Cal_ExplicitTimeStepQuantity(struct Element *Element, struct QuantityOnElement *QuantityStorage0,
                                 struct QuantityOnElement *Quantity, int TypeQuantity,
                                 int TypeOperator, int k, struct Value *Result);
// Cal_TimeDerivativeInto: the time derivative of the list by the current time scheme.
// Errors: "Too few solutions for Dt with Gears method"; warning (once per run) "Missing
// solution for time derivative computation (Sys#%d/%d)".
int Cal_TimeDerivativeInto(struct Element *Element, struct QuantityOnElement *QuantityStorage0,
                           GrowList *WholeQuantity, double u, double v, double w,
                           int NbrArguments, struct Value *Arguments, struct Value *Result);

// --- services of other modules, called by their own names ---------------------------------
// Get_MaxOrderOfQuantity is assembly/MaxOrderOfQuantity.cpp's; xyz2uvwInAnElement is the
// point location's (post/SearchGrid.cpp).

// Cal_QuantityStorage: the storage of quantity Index in the formulation's array.
struct QuantityOnElement *Cal_QuantityStorage(struct QuantityOnElement *QuantityStorage0, int Index);
// Pos_FemInterpolation: the quantity at the state's x, y, z (see the post-processing module).
void Pos_FemInterpolation(struct Element *Element, struct QuantityOnElement *QuantityStorage0,
                          struct QuantityOnElement *QuantityStorage, int TypeQuantity,
                          int TypeOperator, int Dimension, int Force, struct Value *Value);
// Get_MaxOrderOfQuantity: the largest order of the quantity's unknown basis functions.
double Get_MaxOrderOfQuantity(struct Element *Element, struct QuantityOnElement *QuantityStorage);
// Cal_SolidAngle: one scalar per Dof of the quantity into Stack[Position] of planes 0 ..;
// returns the number of Dofs written (at most WQ_MAX_DOF_PLANES), -1 after an error.
int Cal_SolidAngle(int OnTrace, struct Element *Element, struct QuantityOnElement *QuantityStorage,
                   int Position, struct Value (*Planes)[WQ_STACK_SIZE]);
// MH_EvaluateAtTimeSamples: the multi-harmonic transform of *Value through expression Index.
void MH_EvaluateAtTimeSamples(struct Element *Element, struct QuantityOnElement *QuantityStorage0,
                              double u, double v, double w, struct Value *Value, int Index,
                              int NbrPoints);
// xyz2uvwInAnElement: reference coordinates of real point (x, y, z) in Element; 1 if inside.
int xyz2uvwInAnElement(struct Element *Element, double x, double y, double z, double *u,
                       double *v, double *w);
// Get_DofDataOfFunctionSpace: the DofData holding the Dofs of function space Index.
struct DofData *Get_DofDataOfFunctionSpace(int Index);

// TreatmentStatus: the phase of the formulation treatment (1 pre-processing, 2 processing,
// 3 post-processing, 5 constraint update); written by the resolution driver.
extern int TreatmentStatus;
enum { STATUS_PRE = 1, STATUS_CAL = 2, STATUS_POS = 3, STATUS_CST = 5 };

#endif

// post/PostQuantity.h: evaluation of post-processing quantities: the sum of a quantity's terms
// at a point of an element, integrated over an element, or accumulated over a support, and the
// combination of a cumulative quantity with a local one.
#ifndef KESTRUM_POSTQUANTITY_H
#define KESTRUM_POSTQUANTITY_H

#include "common/GrowList.h"

struct PostQuantity;
struct PostQuantityTerm;
struct DefineQuantity;
struct QuantityOnElement;
struct Element;
struct Value;

// Pos_EvaluatePostQuantity: the value of the quantity at (u, v, w) of Element (an Element whose
// Num is POST_NO_ELEMENT stands for none: regions, global and cumulative evaluation).
// In: DQ0 and QS0, the formulation's quantities and their storage (one per quantity; null
//     when the formulation has none); Support, the regions of a cumulative quantity, or null.
// State: Current (element, point, region).  On failure: the messages of the terms; the result
//        holds what was summed so far.
void Pos_EvaluatePostQuantity(PostQuantity *PQ, DefineQuantity *DQ0, QuantityOnElement *QS0,
                              GrowList *Support, Element *Element, double u, double v, double w,
                              Value *Result);

// Cal_PostQuantity: one local or integral term on one element, added to Result.
// In: Kind, the kind of quantity evaluated (1 local, 3 integral quantity).
// On failure: "No element in which to integrate", "Missing Integration method in
//        PostProcesssing Quantity '%s'", "Only numerical integration is available in Integral
//        PostQuantities", "Unknown type of Element (%s) for Integration method (%s)  in
//        PostProcessing Quantity (%s)", "Undefined Jacobian in Region %d"; warning "Zero
//        determinant in 'Cal_PostQuantity'" (the point counts with weight 0).
void Cal_PostQuantity(PostQuantity *PQ, DefineQuantity *DQ0, QuantityOnElement *QS0,
                      PostQuantityTerm *T, Element *Element, int Kind, double u, double v,
                      double w, Value *Result);

// Cal_PostCumulativeQuantity: one global term over the regions of Restriction and Support
// (either null for no condition), added to Result. GroupFunction tells whether Restriction
// holds element numbers (ElementsOf) or regions.
void Cal_PostCumulativeQuantity(PostQuantity *PQ, DefineQuantity *DQ0, QuantityOnElement *QS0,
                                PostQuantityTerm *T, Element *Element, GrowList *Restriction,
                                GrowList *Support, Value *Result, int GroupFunction);

// Pos_EvaluateCumulativeQuantities: one Value per time step of TimeSteps (int solution numbers)
// with the cumulative quantity over the regions of group SupportIndex; the caller frees the
// array (Free).  State: selects each time step in turn (Pos_SelectTimeStep).
Value *Pos_EvaluateCumulativeQuantities(int SupportIndex, GrowList *TimeSteps, PostQuantity *PQ,
                                        DefineQuantity *DQ0, QuantityOnElement *QS0);

// Pos_CombineQuantities: Local becomes Local op Cumulative (Order 1: the cumulative quantity
// comes second in the print) or Cumulative op Local (Order 0); + - * / (codes 1 to 4), any
// other code leaves Local unchanged.
void Pos_CombineQuantities(int CombinationType, int Order, Value *Local, Value *Cumulative);

// Pos_SupportRegions: the region list of group Index (null for no group or All).
GrowList *Pos_SupportRegions(int Index);

#endif

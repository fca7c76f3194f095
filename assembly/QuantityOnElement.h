// assembly/QuantityOnElement.h: the Dofs of one formulation quantity on the element in hand.
// The formulation treatment creates one record per quantity of the formulation (in the order of
// its quantity list) for one walk; Get_CollectElementDofs fills the entries on each element,
// the constraint scan fills their constraint fields in pre-processing and constraint update.
// Scalar-neutral: Dofs are only pointed at, constraint values are kept as (re, im) doubles.
#ifndef KESTRUM_QUANTITYONELEMENT_H
#define KESTRUM_QUANTITYONELEMENT_H

#include "assembly/EvaluationState.h"  // NBR_MAX_BASISFUNCTIONS
#include "assembly/Value.h"            // NBR_MAX_HARMONIC

struct Dof;
struct DefineQuantity;
struct FunctionSpace;
struct BasisFunction;

// One entry: one basis function on one entity of the element.
struct QuantityEntry {
  struct Dof *Dof;                 // in the DofData's tree; null in pre-processing
  int NumEntityInElement;          // index in the element's entity list of the function
  int CodeBasisFunction;           // global basis-function number + sub-function index
  int CodeEntity;                  // entity number (absolute value)
  int Constraint;                  // kind found by the constraint scan, 0 none
  double Value[2 * NBR_MAX_HARMONIC];   // (re, im) per harmonic pair of an Assign/Init
  int TimeFunctionIndex;           // -1 none
  int ConstraintIndex;             // index of the constraint case's constraint, -1 none
  int CodeEntity_Link;             // reference entity of a link
  double Coef, Coef2;              // link coefficient (re, im)
  struct BasisFunction *BasisFunction;
};

struct QuantityOnElement {
  struct DefineQuantity *DefineQuantity;
  int NumLastElementForFunctionSpace;   // element of the last collection, -1 none
  struct FunctionSpace *FunctionSpace;  // null for an integral quantity without one
  int NbrElementaryBasisFunction;       // valid entries
  QuantityEntry BasisFunction[NBR_MAX_BASISFUNCTIONS];
};

#endif

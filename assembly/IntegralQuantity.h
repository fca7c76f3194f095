// assembly/IntegralQuantity.h: integral quantities (a kernel times the basis functions of a
// quantity, integrated over the source elements of a support), numerically or in closed form
// through the kernel's element integral; the closed-form Galerkin integral of grad x grad on
// triangles. (The solid angle of the evaluator's SolidAngle term: Cal_WholeQuantity.h.)
// Scalar-dependent (Dof values in the value at a point): IntegralQuantity.cpp is a scalar
// source; the closed-form Galerkin integral (AnalyticIntegration.cpp) is scalar-neutral.
#ifndef KESTRUM_INTEGRALQUANTITY_H
#define KESTRUM_INTEGRALQUANTITY_H

#include "geometry/BasisFunctionTable.h"
#include "geometry/ChangeOfCoordinates.h"
#include "geometry/Jacobian.h"
#include "assembly/BuiltinFunctionTable.h"
#include "common/GrowList.h"

struct DefineQuantity;
struct QuantityOnElement;
struct FunctionSpace;
struct BasisFunction;
struct IntegrationCaseElement;
struct JacobianCase;
struct Value;

enum { IQ_MAX_SPACE_FUNCTIONS = 81 };  // basis functions of the space of an integral quantity

// The working data of one integral quantity: fixed for a walk by Cal_PrepareIntegralQuantity,
// the integration choice remade for each source element by Cal_InitIntegralQuantity.
struct IntegralQuantityWork {
  struct DefineQuantity *Quantity;
  struct QuantityOnElement *Storage0;  // the formulation's storages (kernel expressions)
  struct QuantityOnElement *Sources;   // receives the Dofs of each source element
  struct FunctionSpace *Space;         // of the kernel's Dof{}; null without one
  GrowList *ChosenList;                // basis functions of that quantity, null for all
  int NbrFunctions;
  struct BasisFunction *First;         // the space's first basis function
  BasisFunctionPointer Functions[IQ_MAX_SPACE_FUNCTIONS];  // the operator's function of each
  int Form, ValueType;                 // of the Dof{} values after the operator
  ChangeOfCoordinatesFunction Change;
  struct BuiltinFunctionCall *Kernel;  // the kernel's call record handed to the closed form
  struct BuiltinFunctionCall OwnKernel;
  // by source element
  int Type;                            // INTEGRATION_ANALYTIC, _GAUSS or _GAUSSLEGENDRE
  struct IntegrationCaseElement *Rule; // numerical rule of the source type
  struct JacobianCase *JacobianCase;   // of the source region
  JacobianFunction Jacobian;
  int Dimension;
  int LastType, LastRegion;            // key of that choice while the method has no criterion
};

// Cal_PrepareIntegralQuantity: fills W for the integral quantity whose storage is Q among the
// formulation's storages QS0 (Q receives the source Dofs during a walk).
// State: reads Problem_S.  On failure: the form-rule errors of the kernel's Dof{} operator,
//        "Integral Quantity '%s' with more than %d basis functions in its space"; returns -1.
// W owns nothing (no freeing) and must not be moved once prepared (W->Kernel may point in it).
int Cal_PrepareIntegralQuantity(struct IntegralQuantityWork *W, struct QuantityOnElement *QS0,
                                struct QuantityOnElement *Q);

// Cal_InitIntegralQuantity: the integration case of the quantity for the source element
// E->ElementSource (criterion of its method), and for numerical rules the rule of the source
// type and the Jacobian case of the source region.
// State: Current.Element and ElementSource for the criterion (restored).
// On failure: "Unrecognized Integral Quantity to integrate analytically", "Vector product of
//        GF_Function and Dof{} not done for analytic integration", "Undefined Jacobian in
//        Region %d", "Symmetries of integral kernels not ready with numerical integration",
//        "Unknown type of Integration method (%s) for Integral Quantity", "Unknown type of
//        Element (%s) for Integration method (%s)", "Missing Integration method in Integral
//        Quantity '%s'", "Missing Jacobian method in Integral Quantity '%s'"; returns -1.
int Cal_InitIntegralQuantity(struct Element *E, struct IntegralQuantityWork *W, struct DefineQuantity *DQ);

// Cal_IntegralQuantityByQuadrature: the kernel times each source basis function (Dofs of
// Sources) integrated over E->ElementSource at the state's x, y, z (E the observation element,
// the state's u, v, w its point); one value per Dof, one value when the kernel holds no Dof{}.
// Returns the number of values, -1 after an error (of the evaluation).
// State: sets xs..ws, ElementSource, Element and Region while it runs (restored); the source
//        element's shape functions and Jacobian.
int Cal_IntegralQuantityByQuadrature(struct Element *E, struct IntegralQuantityWork *W,
                                     struct QuantityOnElement *Sources, struct DefineQuantity *DQ,
                                     struct Value *Values);

// Cal_IntegralQuantityClosedForm: the same through the quantity's element integral
// (DQ->xFunction) combined with the coefficient by the canonical kind: 5, 6 r; 7, 12 c.r;
// 10 r x c; 11, 14 c x r. Functions[i] and NumEntity[i] (from 0) are the basis function and
// local entity of Dof i; NbrDofs 0 gives one value (the kernel times BF_One). Symmetry 1
// subtracts the integral over the source mirrored in y (its node coordinates are restored).
// QS0: storages for the coefficient expression (may be null).
// Returns the number of values, -1 after "Vector product of GF_Function and Dof{} not done
// for analytic integration" (kinds 8, 9, 13, 15), "Unknown type of canonical Integral
// Quantity", "Unknown type of symmetry in Integral Quantity" (checked before any integral).
int Cal_IntegralQuantityClosedForm(struct Element *E, struct DefineQuantity *DQ,
                                   struct QuantityOnElement *QS0, struct BuiltinFunctionCall *Kernel,
                                   int NbrDofs, const BasisFunctionPointer *Functions,
                                   const int *NumEntity, struct Value *Values);

// Cal_CollectIntegralQuantityDofs: the Dofs of source element S into W->Sources (none without
// Dof{}); returns their count.  State: Current.Element is restored.  On failure: those of the
// Dof collection.
int Cal_CollectIntegralQuantityDofs(struct IntegralQuantityWork *W, struct Element *S);

// Cal_IntegralQuantityValues: by the type Cal_InitIntegralQuantity chose, the values of the
// Dofs in W->Sources over E->ElementSource (closed form or quadrature).
int Cal_IntegralQuantityValues(struct Element *E, struct IntegralQuantityWork *W, struct Value *Values);

// Cal_IntegralQuantityAtPoint: the value at the state's x, y, z of the integral quantity of
// storage Q: the sum over the source elements of its support of Dof value x integral (one
// complex product per harmonic pair), or of the integrals alone without Dof{}.
// In: E, the element of the point (null or number -999: none); QS0 the storages.
// Out: *V (Scalar or the kernel's type).  State: Current (restored); Q's entries.
// On failure: the errors above, "Missing support (Region Group) in Integral Quantity";
//        V is a zero scalar.
void Cal_IntegralQuantityAtPoint(struct Element *E, struct QuantityOnElement *QS0,
                                 struct QuantityOnElement *Q, struct Value *V);

// --- closed-form Galerkin integral (AnalyticIntegration.cpp) ----------------------------------

// Cal_AnalyticIntegrationSupported: whether the pair of basis functions has a closed-form
// element integral on the element type (only BF_GradNode x BF_GradNode on a Triangle).
// On failure: Msg_Error naming the element type and both basis functions; returns -1.
int Cal_AnalyticIntegrationSupported(int ElementType, BasisFunctionPointer Fi, BasisFunctionPointer Fj);

// Cal_AnalyticIntegration: the integral over triangle E (node coordinates loaded) of
// grad(lambda i) . grad(lambda j), i and j local node indices from 0.
// On failure (unsupported pair or type): the message of Cal_AnalyticIntegrationSupported,
//        returns 0; "Degenerate triangle (Element %d) in analytic integration" for a zero area.
double Cal_AnalyticIntegration(struct Element *E, BasisFunctionPointer Fi, BasisFunctionPointer Fj,
                               int i, int j);

#endif

// assembly/GalerkinTerm.h: the Galerkin terms of a finite-element equation: their working data
// for one formulation treatment, their integration on an element, the assembly functions by
// time-derivative kind and time scheme, and the Dof declarations and constraint updates of
// pre-processing. Scalar-dependent (Dofs, matrices): included by scalar sources only.
#ifndef KESTRUM_GALERKINTERM_H
#define KESTRUM_GALERKINTERM_H

#include "assembly/DofData.h"
#include "assembly/QuantityOnElement.h"
#include "common/RecordTree.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/ChangeOfCoordinates.h"
#include "geometry/Jacobian.h"

struct GalerkinTerm;
struct Element;

// An assembly function: one coefficient (NbrHar doubles: (re, im) per harmonic pair) of the
// pair (test Dof of the equation row, unknown Dof of the column).
typedef void (*Cal_AssembleFunction)(struct Dof *Equ, struct Dof *Unk, double *Val);

// Kinds of the Dof side of a term.
enum { GALERKIN_DOF_LOCAL = 1, GALERKIN_DOF_INTEGRAL = 3, GALERKIN_DOF_NONE = 4 };

// The per-side data fixed at preparation: the storage, the operator's function per basis
// function of the space (indexed like the space's BasisFunction list) and the change of
// coordinates of the resulting form.
struct GalerkinSide {
  struct QuantityOnElement *Q;
  int Form;                            // field form after the operator
  int ValueType;                       // SCALAR or VECTOR
  int NbrFunctions;                    // basis functions of the space
  struct BasisFunction *First;         // the space's first one (entries index from it)
  BasisFunctionPointer *Functions;     // owned; null entries: no function for the operator
  ChangeOfCoordinatesFunction Change;
  int OnTrace;                         // the quantity is taken on a trace element
};

struct GalerkinTermWork {
  GalerkinSide Equ, Dof;
  int DofKind;                         // GALERKIN_DOF_*
  int Symmetric;
  int IdentityCoefficient;             // the coefficient is Dof{} itself (factor 1)
  int ProductKind;                     // 0 vector, 1 perpendicular, 2 scalar
  Cal_AssembleFunction Assemble;       // by the time-derivative kind
  int TypeTimeDerivative;
  struct Dof UnitDofs[NBR_MAX_HARMONIC];  // the Dof of a term without {Dof}
  struct Dof *UnitDofPointer;
  // The integration and Jacobian choices of the last (element type, region), kept while the
  // integration method has no criterion: they do not change from element to element.
  int LastType, LastRegion;
  struct IntegrationCase *LastCase;
  struct IntegrationCaseElement *LastRule;
  struct JacobianCase *LastJacobianCase;
  JacobianFunction LastJacobianFunction;
  int LastDimension;
  int LastProbedRegion;                // region whose coefficient was probed for symmetry
  int DirectDofValues;                 // the Dof values are the mapped Equ values (one harmonic)
  struct IntegrationMethod *Method;    // of IntegrationMethodIndex
  int ValuesChoosePairs;               // an expression may set ElementAssemblyMode (VirtualWork)
  struct IntegralQuantityWork *Integral;  // owned; the Dof quantity of an integral term
  // The harmonic-balance coefficient (MH_PrepareGalerkinTermJacNL); Marker null otherwise.
  struct {
    const struct WholeQuantity *Marker;  // the MHJacNL term of the coefficient
    double Factor;                       // the constant of the five-term form, else 1
    int FreqOffSet;                      // harmonic entries J couples apart (even, <= NbrHar - 2)
  } MHJacNL;
};

// Cal_PrepareGalerkinTerm: fills the working data of the term (T->WorkData, owned by the
// term until Cal_FreeGalerkinTerm) from the formulation's storages QS.
// State: reads Problem_S, Current.NbrHar.  On failure: "Integration method missing in equation
// term", "Jacobian method missing in equation term", "Unknown type of Form (%d)", "Unknown type
// of Operator for Galerkin term (%d)", the form-rule errors; for an integral Dof quantity
// "Operator acting on Integral Quantity", "No metric tensor or trace on Integral Quantity '%s'
// in a Galerkin term", "Integral Quantity '%s' holds no Dof{} to be the unknown of a Galerkin
// term"; returns -1 (the work is still made, so the walk can free it).
int Cal_PrepareGalerkinTerm(struct GalerkinTerm *T, struct QuantityOnElement *QS);
// Cal_FreeGalerkinTerm: releases T->WorkData and clears it (null accepted).
void Cal_FreeGalerkinTerm(struct GalerkinTerm *T);

// Cal_ComputeGalerkinTerm: integrates the term on Element (entries collected) and hands the
// element matrix to the assembly function (or adds it as one block); for an integral Dof
// quantity, one matrix per source element of its support; for the Analytic type, the closed
// form of grad x grad on triangles (every other case is refused before anything is added).
// State: Current (point, ElementAssemblyMode, EntityOfBasisFunction), the element's Jacobian
// fields.  On failure: "Undefined Jacobian in Region %d", "Bad expression for full analytic
// integration", "Exterior analytical integration not implemented", the integral-quantity
// errors, ...; the element (or source) then adds nothing. More than NBR_MAX_BASISFUNCTIONS
// entries is fatal.
void Cal_ComputeGalerkinTerm(struct Element *Element, struct GalerkinTerm *T,
                             struct QuantityOnElement *QS);
// Cal_JacobianCaseOfRegion: the first case of JM whose region group holds Region (a case
// without a group or with All holds every region); null when none does.  State: Problem_S.
struct JacobianCase *Cal_JacobianCaseOfRegion(struct JacobianMethod *JM, int Region);
// Cal_IntegrationRuleOf: the rule of IC for E's element type; null after "Unknown type of
// Element (%s) for Integration method (%s)" (IM names the method).
struct IntegrationCaseElement *Cal_IntegrationRuleOf(struct IntegrationCase *IC, struct IntegrationMethod *IM,
                                                     struct Element *E);
// Cal_SetPatternWalk: while On, Cal_ComputeGalerkinTerm only hands over which pairs an element
// couples (placeholder values 1, no integration): the walk that records the matrix pattern,
// whose pairs never depend on the values (a harmonic coupling, or a term whose expressions may
// restrict its pairs, VirtualWork, is still integrated).
// State: a module flag.  On failure: none.
void Cal_SetPatternWalk(int On);

// Pre-processing and constraint update (GalerkinPre.cpp).
// Cal_GalerkinPreSetup: adds the function spaces of the term's quantities to the current
// DofData's list.  Cal_GalerkinPreDeclare: declares the Dofs of the collected entries by their
// constraint kind.  Cal_GalerkinConstraintUpdate: new fixed values and link coefficients.
void Cal_GalerkinPreSetup(struct GalerkinTerm *T, struct QuantityOnElement *QS);
void Cal_GalerkinPreDeclare(struct GalerkinTerm *T, struct QuantityOnElement *QS);
void Cal_GalerkinConstraintUpdate(struct GalerkinTerm *T, struct QuantityOnElement *QS);
// Cal_IsNonLocalBasisFunction: 1 for the region, global, constant and group families.
int Cal_IsNonLocalBasisFunction(BasisFunctionPointer Function);

// --- assembly functions (GalerkinAssembly.cpp) ----------------------------------------------
// They read Current.TypeAssembly, TypeTime, NbrHar, DTime, Theta, Beta, Gamma, GearBeta,
// GearCoef, GearOrder and Current.DofData (matrices, past solutions, pulsations).
void Cal_AssembleTerm_NoTimeDerivative(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_Dt(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_DtDof(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_DtDt(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_DtDtDof(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_JacNL(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_NeverDt(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_DtNL(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_DtDofJacNL(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_HarmonicCoupling(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_AssembleTerm_HarmonicCoupling2(struct Dof *Equ, struct Dof *Unk, double *Val);
void Cal_CollectTermDofs(struct Dof *Equ, struct Dof *Unk, double *Val);

// Cal_AssembleFunctionOfKind: the function of a time-derivative kind (TD_*); any other kind
// reports "Unknown type of Operator for Galerkin term (%d)" and gives NoTimeDerivative.
Cal_AssembleFunction Cal_AssembleFunctionOfKind(int TypeTimeDerivative);
// Cal_ActiveAssembleFunction: F, or the override the operation interpreter has set.
Cal_AssembleFunction Cal_ActiveAssembleFunction(Cal_AssembleFunction F);

// Overrides set by the operation interpreter (null / 0 clears them):
// a harmonic-coupling matrix H (NbrHar x NbrHar reals, row-major) into A and b, or (Second)
// into the pair A2/b2 given; a collection of the unknown Dofs terms touch (a tree of Dof).
void Cal_SetHarmonicCoupling(const double *H, int Second, LinAlg_Matrix *A2, LinAlg_Vector *b2);
void Cal_SetCollectTermDofs(RecordTree *DofTree);

// Cal_BlockTarget: when the term's whole contribution under the current scheme is
// "matrix += Factor x c" with no past solution, warning or error, the matrix and vector it goes
// to and the complex factor; returns 0 otherwise (the pairs then go one by one).
// State: may create the separate matrices of Current.DofData on their first use.
int Cal_BlockTarget(Cal_AssembleFunction F, LinAlg_Matrix **A, LinAlg_Vector **b,
                    double Factor[2]);

// Dof_AddElementBlockToSystem (DofBlockAssembly.cpp): Factor x Ek[i][j] for the pairs of
// N test Dofs and M unknown Dofs (Dofs given at harmonic 0; Ek holds NbrHar doubles per pair
// at Ek[(i * Stride + j) * NBR_MAX_HARMONIC]); plain unknown pairs go to A as one block, every
// other pair through Dof_AddPairToSystem, so the result equals the pair-by-pair addition.
void Dof_AddElementBlockToSystem(struct Dof **Equ, int N, struct Dof **Unk, int M, int NbrHar,
                                 const double *Ek, int Stride, const double Factor[2],
                                 LinAlg_Matrix *A, LinAlg_Vector *b);

#endif

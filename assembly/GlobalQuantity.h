// assembly/GlobalQuantity.h: the global quantities of a formulation (one Dof per region: the
// coefficient of a global basis function, or a quantity associated with it), the global terms
// that act on them region by region and the global equations that tie them through a circuit
// (a Network constraint). Scalar-neutral declarations; the sources behind them are compiled
// once per scalar build.
#ifndef KESTRUM_GLOBALQUANTITY_H
#define KESTRUM_GLOBALQUANTITY_H

struct DefineQuantity;
struct FunctionSpace;
struct QuantityOnElement;
struct GlobalTermData;
struct GlobalEquationData;
struct Formulation;

// Get_GlobalQuantityDof: the entry of the global quantity of DQ (its one-element index list)
// on Region, from the basis function it refers to (the region must be in that function's
// entity group): number = the function's own for AliasOf, the quantity's for AssociatedWith.
// Pre-processing: no Dof; processing, post-processing and constraint update: the Dof (number,
// Region, harmonic 0) of FS's DofData (the quantity's system when it names one), the entry
// kept only when it exists (always in a constraint update). Pre-processing and constraint
// update fill the entry's constraint fields from the constraints on the quantity.
// Out: Q->BasisFunction[0], Q->NbrElementaryBasisFunction (0 or 1, also returned).
// State: TreatmentStatus, Current (NbrSystems, DofDataArray), FS->DofData (set as the element
//        collection does).  On failure: "Empty DofData in FunctionSpace '%s' (no unknowns?)",
//        the constraint errors; returns 0.
int Get_GlobalQuantityDof(int Region, struct DefineQuantity *DQ, struct FunctionSpace *FS,
                          struct QuantityOnElement *Q);

// Global terms on one region (GlobalTerm.cpp); the storages QS hold the region's entries.
// Pre_GlobalTermSetup: the function spaces of the term's quantities join the current DofData.
// Pre_GlobalTerm: the Dofs of the term's Equ entry and constrained Dof entry, and the
// associated Dof of an AssociatedWith quantity (Dof_DeclareAssociated).
// Cst_GlobalTerm: new fixed values and link coefficients of the two entries.
void Pre_GlobalTermSetup(struct GlobalTermData *T, struct QuantityOnElement *QS);
void Pre_GlobalTerm(struct GlobalTermData *T, struct QuantityOnElement *QS);
void Cst_GlobalTerm(struct GlobalTermData *T, struct QuantityOnElement *QS);
// Cal_ComputeGlobalTerm: the term on Region: the coefficient evaluated with no element (the
// record numbered -999, u = v = w = 0) and handed to the term's assembly function for the
// pair (Equ Dof, Dof Dof or the unit Dof), or the harmonic-balance Jacobian of an MHJacNL
// coefficient.  State: Current (Element, Region, point, NbrHar, DofData).
// On failure: "Unknown type of operator for Global term", the MHJacNL checks, the evaluator's
// errors; nothing is assembled.
void Cal_ComputeGlobalTerm(int Region, struct GlobalTermData *T, struct QuantityOnElement *QS);

// Global equations (GlobalEquation.cpp) of formulation F, whose storages are QS.
// Pre_GlobalEquation: the branch checks ("Not 1 Elementary Region in Group '%s'", "2 occurences
// of Elementary Region #%d in Contraint '%s'", "Incompatible number of equations with Contraint
// '%s'") and the Dofs of the node, loop and equation quantities of each branch region.
// Cal_GlobalEquation: the Kirchhoff rows of every circuit of the constraint, its network built
// on first use and kept with its case.  Both return 0, or -1 after the message.
int Pre_GlobalEquation(struct Formulation *F, struct GlobalEquationData *E, struct QuantityOnElement *QS);
int Cal_GlobalEquation(struct Formulation *F, struct GlobalEquationData *E, struct QuantityOnElement *QS);

#endif

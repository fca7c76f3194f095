// assembly/Constraint.h: the constraints of a function space on an entity (the scan, the
// Dof declaration it leads to, link couples), the values of Assign/Init constraint cases and the
// from-resolution cases that register a pre-resolution. Scalar-dependent only through the
// conversion to Dof values (Constraint_DofValues), so only scalar sources include it.
#ifndef KESTRUM_CONSTRAINT_H
#define KESTRUM_CONSTRAINT_H

#include "Legacy/LinAlg.h"
#include "common/GrowList.h"
#include "assembly/ConstraintLink.h"

struct ConstraintCase;

// Constraint_AssignValue: the value of the case's expression at the current point (Current x,
// y, z, region and element): Values[0] its real part, Values[1] its imaginary part (0 when
// Current.NbrHar is 1). With Current.NbrHar > 1 and a time function, the value is multiplied by
// the time function's (complex) value at the same point.
// Out: *TimeFunctionIndex, the case's time-function index (-1: none); returned as well.
// On failure: the evaluator's errors; the values are then those of a zero result.
int Constraint_AssignValue(ConstraintCase *Case, double *Values, int *TimeFunctionIndex);

// Constraint_DofValues: the per-Dof values of Dof_DeclareAssigned / Dof_DeclareInitial from
// (re, im) for NbrHar harmonics: one complex value per pair in Kestrum, re and im as two real
// values in Kestrum-real (NbrHar 1: the real part alone). Values has NbrHar / step entries.
void Constraint_DofValues(const double *ReIm, int NbrHar, LinAlg_Scalar *Values);

// Constraint_AssignFromResolution: the index of the case's resolution among the problem's
// resolutions; appended to PreResolutions (ints, may be null: no registration) when not in it
// yet, with the information "  Adding Resolution '%s' for Pre-Resolution (Constraint)".
// Out: *TimeFunctionIndex, the case's time-function index.
// On failure: "Unknown ResolutionName '%s' in Constraint"; returns -1, nothing is added.
int Constraint_AssignFromResolution(ConstraintCase *Case, GrowList *PreResolutions,
                                    int *TimeFunctionIndex);

// Constraint_LinkNodeLists: the node lists of a link case by nodes, ready for
// Constraint_NodeCouples. For each node number of Nodes the current point is set to the node
// and the case's mapping function (FunctionIndex, or FunctionIndex2 with Second; -1: the node
// itself) gives its image; each node of RefNodes keeps its own coordinates and takes the
// coefficient (CoefIndex or CoefIndex2; -1: 1) evaluated there: Coef its real part, Coef2 its
// imaginary part (0 when Current.NbrHar is 1). With a filter expression (FilterIndex or
// FilterIndex2) a node where it is 0 is left out of its list.
// In: Nodes, RefNodes (ints, null: empty).  Out: *Images, *Refs (new lists of LinkNode, owned by
// the caller); *Tol = 1e-8 x the current mesh's characteristic length.
// State: Current x, y, z (restored), NumEntity (the node's number), Element (null meanwhile,
//        so that X[] and the like read the node; restored).
// On failure: "Node %d does not exist"; returns -1 and both lists are null.
int Constraint_LinkNodeLists(ConstraintCase *Case, int Second, GrowList *Nodes, GrowList *RefNodes,
                             GrowList **Images, GrowList **Refs, double *Tol);

struct FunctionSpace;
struct Element;
struct QuantityEntry;

// Constraint_ForEntity: scans the function space's constraints, in their order, for the entity
// of Entry (Entry->BasisFunction, CodeEntity and NumEntityInElement set by the caller; Element
// the current element) and fills Entry->Constraint (0 none, else the constraint kind), Value
// ((re, im) per harmonic pair), TimeFunctionIndex, ConstraintIndex (the Constraint row that
// holds the case, kept in the SpaceConstraint's Active) and, for links,
// CodeEntity_Link, Coef and Coef2. From-resolution cases add their resolution to
// Treatment_PreResolutions (when not null). The first case whose group holds the entity and
// that applies wins; a link applies when the entity has a couple that is not itself. Then, on
// an element whose adaptation order (current mesh) is below the basis function's order, the
// entry becomes Assign 0 without time function.
// State: Current x, y, z and NumEntity are left on the node of a node entity when an Assign
// or Init value is evaluated (NodesOf, GroupsOfEdgesOnNodesOf: the entity; GroupsOfNodesOf:
// the element's first node in its group slot NumEntityInElement).
// On failure: "Unknown type of Constraint", "Unknown type of Quantity in Constraint of type
// Fixed", the link and evaluator errors; the entry is left unconstrained.
void Constraint_ForEntity(struct FunctionSpace *FunctionSpace, int BasisFunctionIndex,
                          struct Element *Element, struct QuantityEntry *Entry);
// Constraint_ForGlobalQuantity: as Constraint_ForEntity for the global quantity
// GlobalQuantityIndex of the function space on Region (the entity is the region).
void Constraint_ForGlobalQuantity(struct FunctionSpace *FunctionSpace, int GlobalQuantityIndex,
                                  int Region, struct QuantityEntry *Entry);

// Constraint_DeclareDof: the Dofs (NumType, Entry->CodeEntity, every harmonic of NbrHar) of a
// filled entry in the current DofData, by its constraint kind: none Dof_DeclareUnknown (with
// NonLocal), Assign Dof_DeclareAssigned, Init Dof_DeclareInitial, AssignFromResolution
// Dof_DeclareAssignedDeferred, InitFromResolution Dof_DeclareInitialDeferred, Link
// Dof_DeclareLinked, LinkCplx Dof_DeclareLinkedCplx; Network declares nothing.
// On failure: "Too many harmonics (%d) for a constrained Dof"; nothing is declared.
void Constraint_DeclareDof(struct QuantityEntry *Entry, int NumType, int NbrHar, int NonLocal);
// Constraint_UpdateDof: the constraint update of a filled entry's Dof (Entry->Dof, harmonic 0;
// null: nothing): Assign sets the fixed value of every harmonic (Dof_UpdateFixedValue), Link
// and LinkCplx the coefficient and reference entity (Dof_UpdateLinkCoef); others are left.
void Constraint_UpdateDof(struct QuantityEntry *Entry, int NbrHar);

struct SpaceConstraint;

// Constraint_CaseLinkCouples: the couples (LinkCouple, sorted by |Entity|) of a link
// constraint of a function space, made on first use and again when Current.TimeStep or the
// update count changed; kept in SC->ActiveData. The kind of SC's entity group decides:
// Region (one couple, coefficient evaluated once), NodesOf, EdgesOf, FacetsOf.
// On failure: "Bad function type for Constraint Link: %d", "Constraint Link: strange..." (the
// edges or facets listed from the elements are not those of the group) and the couple
// builders' errors; returns null, and the failure is kept until the next rebuild.
GrowList *Constraint_CaseLinkCouples(struct SpaceConstraint *SC);
// Constraint_GetCaseLinkCoef: the couple of Entity among the case's couples: *EntityRef and
// Coef[0..1], negated for an edge or facet whose image runs against its reference.
// Returns 1, 0 when the entity has no couple (the link does not apply), -1 after an error.
int Constraint_GetCaseLinkCoef(struct SpaceConstraint *SC, int Entity, int *EntityRef,
                               double *Coef);
// Constraint_NewUpdate: every link couple list is made again at its next use (the constraint
// update calls it before re-treating the formulations).
void Constraint_NewUpdate();
// Constraint_FreeLinkCache / Constraint_FreeLinkCaches: release the couples of one link
// constraint / of every link constraint of the problem's function spaces.
void Constraint_FreeLinkCache(struct SpaceConstraint *SC);
void Constraint_FreeLinkCaches();

#endif

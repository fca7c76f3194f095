// assembly/FormulationTreatment.h: the walk of a formulation over the mesh for the four
// treatments (pre-processing, processing, post-processing, constraint update), selected by
// TreatmentStatus (assembly/Cal_WholeQuantity.h). Called by the system generation of the
// resolution driver and by the constraint update operation.
#ifndef KESTRUM_FORMULATIONTREATMENT_H
#define KESTRUM_FORMULATIONTREATMENT_H

#include "common/GrowList.h"

struct Formulation;
struct FunctionSpace;
struct Element;
struct QuantityOnElement;

// Treatment_Formulation: dispatches on the formulation's type (FemEquation: the element walk).
// State: TreatmentStatus, Current (Element, Region, SupportGroup), the current DofData.
// On failure: "Unknown type for Formulation '%s'", "No equation in Formulation '%s'", ...
void Treatment_Formulation(struct Formulation *Formulation);

// Restrictions of the next walks set by operations: the group whose regions' elements alone are
// walked (-1: every element), the largest basis-function order collected (negative: no limit).
void Treatment_SetElementGroup(int GroupIndex);
void Treatment_SetMaxOrder(double Order);

// Treatment_PreResolutions: resolution indices (int) that constraints and global basis
// functions ask to run first; owned by the resolution driver, null outside a run.
extern GrowList *Treatment_PreResolutions;

// Get_CollectElementDofs: fills Q with the Dofs of function space FS on Element (only the basis
// functions at the indices of ChosenList when it is not null); returns the entry count.
int Get_CollectElementDofs(struct Element *Element, struct FunctionSpace *FunctionSpace,
                           struct QuantityOnElement *Q, GrowList *ChosenList);

#endif

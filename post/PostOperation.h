// post/PostOperation.h: running post-operations: the output of each item, its quantities, the
// time steps it prints, and the print kinds it dispatches to.
#ifndef KESTRUM_POSTOPERATION_H
#define KESTRUM_POSTOPERATION_H

#include "common/GrowList.h"

struct Formulation;
struct PostProcessing;
struct PostSubOperation;
struct PostQuantity;
struct DefineQuantity;
struct QuantityOnElement;

// Pos_RunPostOperation: runs every item of post-operation row Index in order, on the current
// system and mesh that the resolution driver selected; stops at the first error.
// On failure: "Unknown PostOperation index %d", "Missing PostProcessing in PostOperation '%s'".
void Pos_RunPostOperation(int PostOperationIndex);

// Pos_PostOperation: one item: opens its output, picks the local and cumulative quantities,
// applies its frequencies for the time of the print, dispatches, closes the output; with
// NewCoordinates, writes the mesh moved to the vectors of the file it wrote
// (post/NewCoordinates.h; without a File: Msg_Warning "NewCoordinates needs a File (ignored)").
// On failure: "Unable to open file '%s'", "Too many frequencies specified in PostOperation",
//        "Unknown Type for Formulation (%s)", those of Pos_NewCoordinates; the pulsations of
//        the system are restored.
void Pos_PostOperation(Formulation *F, PostProcessing *PP, PostSubOperation *PSO);

// Pos_PostSubOperation: the quantity storage of the formulation, then the print kind.
// On failure: "Unknown Operation type for Print", "Unknown PostSubOperation type".
void Pos_PostSubOperation(Formulation *F, PostQuantity *Local, PostQuantity *Cumulative, int Order,
                          PostSubOperation *PSO);

// Pos_InitTimeSteps: a new list (caller deletes) of the solution numbers to print: the last
// one only (LastTimeStepOnly; -1 without solutions), the given ones, or every stored one.
// State: the current system's solutions.
GrowList *Pos_InitTimeSteps(PostSubOperation *PSO);

// Pos_SelectTimeStep: makes solution TimeSteps[i] current in every system (the last one of a
// system with fewer; unchanged for a negative number), sets Current.TimeStep, and Time and
// TimeImag from the current system's current solution when it has one.
void Pos_SelectTimeStep(GrowList *TimeSteps, int i);

// Pos_WriteFooter: the footer of the print, with the legend's steps taken from TimeSteps.
void Pos_WriteFooter(PostSubOperation *PSO, GrowList *TimeSteps, int Store);

// Print kinds: (local quantity or null, cumulative quantity or null, Order, the formulation's
// quantities and their storage, the item).
void Pos_PrintOnElementsOf(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                           QuantityOnElement *QS0, PostSubOperation *PSO);
void Pos_PrintOnRegion(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                       QuantityOnElement *QS0, PostSubOperation *PSO);
void Pos_PrintOnSection(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                        QuantityOnElement *QS0, PostSubOperation *PSO);
void Pos_PrintOnGrid(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                     QuantityOnElement *QS0, PostSubOperation *PSO);
void Pos_PrintWithArgument(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                           QuantityOnElement *QS0, PostSubOperation *PSO);
void Pos_PrintGroup(PostSubOperation *PSO);
void Pos_PrintExpression(PostSubOperation *PSO);

// Pos_ViewNames: the names of the print's quantities in print order (null where absent).
void Pos_ViewNames(PostQuantity *L, PostQuantity *C, int Order, const char **A, const char **B);

#endif

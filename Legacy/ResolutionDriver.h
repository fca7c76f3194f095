// Legacy/ResolutionDriver.h: the resolution driver, which runs the phases asked for: the
// binding of a resolution's systems to their DofData and meshes, pre-processing (or loading
// the .pre file), processing through the operation interpreter, post-processing.
// Scalar-neutral header (the program entry includes it): the records are only named here.
#ifndef KESTRUM_RESOLUTIONDRIVER_H
#define KESTRUM_RESOLUTIONDRIVER_H

#include "common/GrowList.h"

struct DofData;
struct GeoData;
struct Resolution;
struct ResolutionSystem;
struct Formulation;
struct PostProcessing;
struct PostOperation;
struct PostSubOperation;

// Run_Analysis: runs pre-processing, processing and post-processing as RunOpt asks, then frees
// the DofData and meshes of the run.  Returns 0, or 1 when an error was counted.
// Errors: "Missing Resolution", "Unknown Resolution (%s)", "Unknown PostOperation (%s)" and
// those of the functions below; the remaining phases are skipped after an error.
int Run_Analysis();

// Init_Resolution: "Selected Resolution '%s'"; a DofData per system (entry i: number i,
// system i, bound to the mesh of the system or of the command line, harmonics set), then
// *NbrExtra empty entries (resolution and system -1).
// Out: the row, its system base, the new DofData list (GrowList of DofData) and its base, the
// GeoData base (the list may have grown).  Returns 0, or -1 after "No System exists for
// Resolution '%s'", a mesh error or a harmonics error (the list made so far is returned).
int Init_Resolution(int ResolutionIndex, int *NbrSystems, int *NbrExtra, Resolution **Res,
                    ResolutionSystem **SystemBase, DofData **DofDataBase, GrowList **DofDataList,
                    GrowList *GeoDataList, GeoData **GeoDataBase);

// Treatment_SystemFormulations: for each system: makes its DofData, mesh and harmonics
// current, treats each formulation ("Treatment Formulation '%s'"), numbers the unknowns.
void Treatment_SystemFormulations(int NbrSystems, DofData *DofDataBase,
                                  ResolutionSystem *SystemBase, GeoData *GeoDataBase);

// Attach_DofDataToDiscreteQuantities: binds each quantity with a system number to the DofData
// of that entry of the system's OriginSystem list.  On failure: "Invalid System index (%d) in
// discrete Quantity (%s)", the scan ends.
void Attach_DofDataToDiscreteQuantities(ResolutionSystem *System, DofData *DofDataBase,
                                        Formulation *F);
// Attach_DofDataToFunctionSpaces: each DofData becomes both DofData of its function spaces.
void Attach_DofDataToFunctionSpaces(int NbrDofData, DofData *DofDataBase);

// Init_SystemHarmonics: complex systems get the angular frequency of their Frequency (0
// without), NbrHar 2; real systems NbrHar 1; the line "System '%s' : Real" or "... :
// Complex, Frequency = %.8g Hz".  Returns 0, or -1 after "Too many harmonics to generate
// system (%d > %d)".
int Init_SystemHarmonics(ResolutionSystem *System, DofData *D);

// Get_TimeFunctionValues: a new array (number of expressions + 1 doubles, Malloc) with, at each
// time-function index k of D, the value of expression k-1 at the current time (one harmonic,
// k > 0), 1 otherwise.  The caller frees it.
double *Get_TimeFunctionValues(DofData *D);

// Run_PostOperation: selects the system of the post-processing and runs each item of the
// post-operation ("PostOperation %d/%d ").  Errors: "No Quantity available for
// PostProcessing '%s'", "No discrete Quantity in Formulation '%s'", "Unknown System name (%s)
// in PostProcessing (%s)", "PostProcessing not compatible with Resolution".
void Run_PostOperation(DofData *DofDataBase, ResolutionSystem *SystemBase,
                       GeoData *GeoDataBase, Resolution *Res, PostProcessing *PP,
                       PostOperation *PO);

// Pos_PostOperation: the post-operation treatment of one item (post/PostOperation.h).
void Pos_PostOperation(Formulation *F, PostProcessing *PP, PostSubOperation *PSO);

// The run's lists, for the operations that reach meshes and systems by index: the meshes
// (GrowList of GeoData) and the main DofData list; null outside Run_Analysis.
extern GrowList *Resolution_GeoDataList;
extern GrowList *Resolution_DofDataList;

#endif

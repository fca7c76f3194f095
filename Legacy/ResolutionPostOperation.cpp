// Legacy/ResolutionPostOperation.cpp: Run_PostOperation, the selection of the system and mesh
// of a post-processing before its post-operation items run.
// Reads:   the post-processing and formulation rows, the function spaces' DofData.
// Writes:  Current (DofData, mesh, harmonics), the function spaces' DofData pointers.
// Errors:  "No Quantity available for PostProcessing '%s'", "No discrete Quantity in
//          Formulation '%s'", "Unknown System name (%s) in PostProcessing (%s)",
//          "PostProcessing not compatible with Resolution".
#include "ResolutionDriver.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

void Run_PostOperation(DofData *DofDataBase, ResolutionSystem *SystemBase,
                       GeoData *GeoDataBase, Resolution *Res, PostProcessing *PP,
                       PostOperation *PO)
{
  if(!List_Count(PP->Quantities)) {
    Msg_Error("No Quantity available for PostProcessing '%s'", PP->Name);
    return;
  }
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, PP->FormulationIndex);
  if(!List_Count(F->DefineQuantity)) {
    Msg_Error("No discrete Quantity in Formulation '%s'", F->Name);
    return;
  }
  DofData *D = nullptr;
  if(PP->NameOfSystem) {
    int k = List_FindIndexLinear(Res->Systems, PP->NameOfSystem, Cmp_SystemName);
    if(k < 0) {
      Msg_Error("Unknown System name (%s) in PostProcessing (%s)", PP->NameOfSystem, PP->Name);
      return;
    }
    D = DofDataBase + k;
    Attach_DofDataToFunctionSpaces(1, D);
  }
  else {
    for(int i = 0; i < List_Count(F->DefineQuantity) && !D; i++) {
      DefineQuantity *Q = (DefineQuantity *)List_ElementPtr(F->DefineQuantity, i);
      if(Q->FunctionSpaceIndex < 0) continue;
      FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace,
                                                           Q->FunctionSpaceIndex);
      D = FS->DofData;
    }
    if(!D) {
      Msg_Error("PostProcessing not compatible with Resolution");
      return;
    }
    Msg_Info("NameOfSystem not set in PostProcessing: selected '%s'",
             D->SystemIndex >= 0 && D->SystemIndex < List_Count(Res->Systems)
               ? ((ResolutionSystem *)List_ElementPtr(Res->Systems, D->SystemIndex))->Name
               : "?");
  }
  Current.DofData = D;
  Dof_SetCurrentDofData(D);
  Current.NbrHar = D->NbrHar;
  Current.GeoData = GeoDataBase + D->GeoDataIndex;
  Geo_SetCurrentGeoData(Current.GeoData);
  Msg_Info("Selected PostProcessing '%s'", PP->Name);
  Msg_Info("Selected Mesh '%s'", Current.GeoData->FileName);
  if(D->SystemIndex >= 0 && D->SystemIndex < List_Count(Res->Systems))
    Attach_DofDataToDiscreteQuantities(SystemBase + D->SystemIndex, DofDataBase, F);
  int n = List_Count(PO->Items);
  for(int i = 0; i < n && !Msg.errorCount; i++) {
    Msg_Info("PostOperation %d/%d ", i + 1, n);
    Pos_PostOperation(F, PP, (PostSubOperation *)List_ElementPtr(PO->Items, i));
  }
}

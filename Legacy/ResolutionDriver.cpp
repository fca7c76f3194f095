// Legacy/ResolutionDriver.cpp: Run_Analysis and the binding of a resolution's systems.
// Reads:   RunOpt (phase flags, names, files), the problem rows, the .pre and .res files.
// Writes:  Current (DofData, mesh, harmonics, times), TreatmentStatus, the function spaces'
//          and quantities' DofData pointers, Treatment_PreResolutions during pre-processing,
//          the .pre file.  Globals: Resolution_GeoDataList, Resolution_DofDataList (one run).
// Errors:  "Missing Resolution", "Unknown Resolution (%s)", "No System exists for Resolution
//          '%s'", "Too many harmonics to generate system (%d > %d)", "Invalid System index
//          (%d) in discrete Quantity (%s)", "Unknown PostOperation (%s)", "No element in mesh
//          file '%s'", "'%s' was pre-processed for resolution '%s', not '%s'" (the .pre's name
//          is not the one at its index), a .pre entity that the mesh lacks
//          (Dof_CheckEntitiesInMesh); warnings of the mesh checks (a region
//          that a group names and no mesh holds, a mesh newer than the .pre or .res read).
#include "ResolutionDriver.h"
#include "OperationInterpreter.h"
#include "SolutionOperations.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/Constraint.h"
#include "assembly/DofData.h"
#include "assembly/DofMeshCheck.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormulationTreatment.h"
#include "assembly/PreProcessingFile.h"
#include "assembly/Value.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "common/RunOptions.h"
#include "common/SafeWrite.h"
#include "geometry/GeoPreSections.h"
#include "geometry/MeshChecks.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemStructure.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <string>

GrowList *Resolution_GeoDataList = nullptr;
GrowList *Resolution_DofDataList = nullptr;

static const double TWO_PI = 6.283185307179586;

static GeoData *geoBase()
{
  return List_Count(Resolution_GeoDataList) ? (GeoData *)List_ElementPtr(Resolution_GeoDataList, 0)
                                            : nullptr;
}

static DofData *dofBase(GrowList *list)
{
  return List_Count(list) ? (DofData *)List_ElementPtr(list, 0) : nullptr;
}

int Init_SystemHarmonics(ResolutionSystem *System, DofData *D)
{
  if(System->Type == 2) {
    if(System->Frequencies && List_Count(System->Frequencies))
      for(int i = 0; i < List_Count(System->Frequencies); i++) {
        double f;
        List_Read(System->Frequencies, i, &f);
        Dof_AddAngularFrequency(D, TWO_PI * f);
      }
    else
      Dof_AddAngularFrequency(D, 0.);
  }
  int n = List_Count(D->Pulsation);
  if(n > 0) {
    if(n > 1) {
      Msg_Error("Too many harmonics to generate system (%d > %d)", n, 1);
      return -1;
    }
    D->NbrHar = 2 * n;
    D->Val_Pulsation = (double *)List_ElementPtr(D->Pulsation, 0);
    Msg_Info("System '%s' : Complex, Frequency = %.8g Hz", System->Name,
             D->Val_Pulsation[0] / TWO_PI);
  }
  else {
    D->NbrHar = 1;
    Msg_Info("System '%s' : Real", System->Name);
  }
  return 0;
}

// The index of a system's mesh in List, loaded on first use; -1 after the reader's error or
// when the mesh holds no element (an empty file reads as an empty mesh, and a system's
// formulations always work on elements).
static int loadSystemMesh(GrowList *List, ResolutionSystem *S)
{
  int index = Geo_FindOrLoadGeoData(List, S->MeshName, RunOpt.meshFileName, S->AdaptationFile,
                                    RunOpt.adaptationFileName);
  if(index < 0) return -1;
  GeoData *G = (GeoData *)List_ElementPtr(List, index);
  if(!List_Count(G->Elements)) {
    Msg_Error("No element in mesh file '%s'", G->FileName);
    return -1;
  }
  return index;
}

int Init_Resolution(int ResolutionIndex, int *NbrSystems, int *NbrExtra, Resolution **Res,
                    ResolutionSystem **SystemBase, DofData **DofDataBase, GrowList **DofDataList,
                    GrowList *GeoDataList, GeoData **GeoDataBase)
{
  Resolution *R = (Resolution *)List_ElementPtr(Problem_S.Resolution, ResolutionIndex);
  *Res = R;
  Msg_Info("Selected Resolution '%s'", R->Name);
  int n = List_Count(R->Systems);
  *NbrSystems = n;
  *DofDataList = List_Create(n + *NbrExtra > 0 ? n + *NbrExtra : 1, 6, sizeof(DofData));
  *SystemBase = n ? (ResolutionSystem *)List_ElementPtr(R->Systems, 0) : nullptr;
  *DofDataBase = nullptr;
  *GeoDataBase = List_Count(GeoDataList) ? (GeoData *)List_ElementPtr(GeoDataList, 0) : nullptr;
  if(!n) {
    Msg_Error("No System exists for Resolution '%s'", R->Name);
    return -1;
  }
  for(int i = 0; i < n; i++) {
    ResolutionSystem *S = (ResolutionSystem *)List_ElementPtr(R->Systems, i);
    DofData D;
    Dof_InitDofData(&D, i, ResolutionIndex, i, S->SolverOptionsFile);
    D.GeoDataIndex = loadSystemMesh(GeoDataList, S);
    // Appended before any error return, so that the run frees it with the others.
    List_Add(*DofDataList, &D);
    DofData *Dp = (DofData *)List_ElementPtr(*DofDataList, i);
    if(Dp->GeoDataIndex < 0 || Init_SystemHarmonics(S, Dp)) return -1;
  }
  for(int j = 0; j < *NbrExtra; j++) {
    DofData D;
    Dof_InitDofData(&D, n + j, -1, -1, nullptr);
    List_Add(*DofDataList, &D);
  }
  *DofDataBase = dofBase(*DofDataList);
  *GeoDataBase = List_Count(GeoDataList) ? (GeoData *)List_ElementPtr(GeoDataList, 0) : nullptr;
  return 0;
}

void Attach_DofDataToDiscreteQuantities(ResolutionSystem *System, DofData *DofDataBase,
                                        Formulation *F)
{
  for(int i = 0; i < List_Count(F->DefineQuantity); i++) {
    DefineQuantity *Q = (DefineQuantity *)List_ElementPtr(F->DefineQuantity, i);
    Q->DofData = nullptr;
    if(Q->IndexOfSystem < 0) continue;
    if(Q->IndexOfSystem >= List_Count(System->OriginSystems)) {
      Msg_Error("Invalid System index (%d) in discrete Quantity (%s)", Q->IndexOfSystem, Q->Name);
      return;
    }
    int k;
    List_Read(System->OriginSystems, Q->IndexOfSystem, &k);
    Q->DofData = DofDataBase + k;
    // The quantity reads the solution of the origin system through its function space.
    if(Q->FunctionSpaceIndex >= 0) {
      FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace,
                                                           Q->FunctionSpaceIndex);
      FS->DofData = DofDataBase + k;
    }
  }
}

void Attach_DofDataToFunctionSpaces(int NbrDofData, DofData *DofDataBase)
{
  for(int i = 0; i < NbrDofData; i++) {
    DofData *D = DofDataBase + i;
    for(int j = 0; j < List_Count(D->FunctionSpaceIndex); j++) {
      int k;
      List_Read(D->FunctionSpaceIndex, j, &k);
      FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, k);
      FS->DofData = FS->MainDofData = D;
    }
  }
}

void Treatment_SystemFormulations(int NbrSystems, DofData *DofDataBase,
                                  ResolutionSystem *SystemBase, GeoData *GeoDataBase)
{
  for(int i = 0; i < NbrSystems && !Msg.errorCount; i++) {
    DofData *D = DofDataBase + i;
    ResolutionSystem *S = SystemBase + i;
    Current.DofData = D;
    Dof_SetCurrentDofData(D);
    Current.GeoData = GeoDataBase + D->GeoDataIndex;
    Geo_SetCurrentGeoData(Current.GeoData);
    Current.NbrHar = D->NbrHar;
    for(int j = 0; j < List_Count(S->Formulations) && !Msg.errorCount; j++) {
      int k;
      List_Read(S->Formulations, j, &k);
      Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, k);
      Msg_Info("Treatment Formulation '%s'", F->Name);
      Attach_DofDataToDiscreteQuantities(S, DofDataBase, F);
      Treatment_Formulation(F);
    }
    Dof_EnumerateUnknowns();
  }
}

double *Get_TimeFunctionValues(DofData *D)
{
  int n = List_Count(Problem_S.Expression) + 1;
  double *values = (double *)Malloc(n * sizeof(double));
  for(int i = 0; i < n; i++) values[i] = 1.;
  for(int i = 0; i < List_Count(D->TimeFunctionIndex); i++) {
    int k;
    List_Read(D->TimeFunctionIndex, i, &k);
    if(k < 0 || k >= n) continue;
    if(D->NbrHar == 1 && k > 0) {
      Value v;
      Cal_ZeroScalar(&v);
      Cal_ExpressionAtPointByIndex(k - 1, nullptr, 0., 0., 0., &v);
      values[k] = v.Val[0];
    }
    else
      values[k] = 1.;
  }
  return values;
}

// --- the run -------------------------------------------------------------------------------

// The static state in which each processing list starts.
static void resetStaticState()
{
  Current.TypeTime = 1;
  Current.Time = Current.TimeImag = Current.TimeStep = 0.;
  Current.Iteration = 0.;
  Operation_State.Residual = 0.;
  Operation_State.RelaxationFactor = 1.;
}

static void makeCurrentArray(int n, DofData *base)
{
  Current.NbrSystems = n;
  Current.DofDataArray = base;
}

static void detachFunctionSpaces()
{
  for(int i = 0; i < List_Count(Problem_S.FunctionSpace); i++) {
    FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, i);
    FS->DofData = FS->MainDofData = nullptr;
  }
}

// Pre-resolution kind 2 (asked for by a global basis function): its DofData are frozen and
// kept after the main ones.
static int isGlobalBasisResolution(int ResolutionIndex)
{
  for(int i = 0; i < List_Count(Problem_S.FunctionSpace); i++) {
    FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, i);
    for(int j = 0; j < List_Count(FS->BasisFunction); j++) {
      BasisFunction *BF = (BasisFunction *)List_ElementPtr(FS->BasisFunction, j);
      for(int k = 0; k < List_Count(BF->GlobalBasisFunction); k++) {
        GlobalBasisFunction *G = (GlobalBasisFunction *)List_ElementPtr(BF->GlobalBasisFunction, k);
        if(G->ResolutionIndex == ResolutionIndex) return 1;
      }
    }
  }
  return 0;
}

static GeoPreGroup *preGroups(int *n)
{
  *n = List_Count(Problem_S.Group);
  GeoPreGroup *g = (GeoPreGroup *)Malloc((*n ? *n : 1) * sizeof(GeoPreGroup));
  for(int i = 0; i < *n; i++) {
    Group *G = (Group *)List_ElementPtr(Problem_S.Group, i);
    g[i].Name = G->Name;
    g[i].ExtendedList = &G->ExtendedList;
  }
  return g;
}

// The pre-resolutions registered by the treatment of the main systems: each runs with its
// own DofData list; those of kind 2 are frozen and appended to the main list.
static void runPreResolutions(Resolution *Res, int *NbrDofData, DofData **DofDataBase)
{
  int count = List_Count(Treatment_PreResolutions);
  for(int k = 0; k < count && !Operation_StopRequested(); k++) {
    int index;
    List_Read(Treatment_PreResolutions, k, &index);
    Msg_Plain("P r e - R e s o l u t i o n  (%d/%d) . . .", k + 1, count);
    int n, extra = 0;
    Resolution *R2;
    ResolutionSystem *S2;
    DofData *D2;
    GrowList *list2;
    GeoData *G2;
    if(Init_Resolution(index, &n, &extra, &R2, &S2, &D2, &list2, Resolution_GeoDataList, &G2)) {
      for(int i = 0; i < List_Count(list2); i++) Dof_FreeDofData((DofData *)List_ElementPtr(list2, i));
      List_Delete(list2);
      return;
    }
    TreatmentStatus = STATUS_PRE;
    Treatment_SystemFormulations(n, D2, S2, G2);
    for(int i = 0; i < n && !Msg.errorCount; i++) Dof_TreeToSortedList(D2 + i);
    Attach_DofDataToFunctionSpaces(n, D2);
    resetStaticState();
    makeCurrentArray(n, D2);
    TreatmentStatus = STATUS_CAL;
    if(!Msg.errorCount) Run_OperationList(R2, R2->Operations, D2, G2, Res, *DofDataBase);
    int keep = isGlobalBasisResolution(index);
    for(int i = 0; i < n; i++) {
      DofData *D = D2 + i;
      if(keep && !Msg.errorCount) {
        Dof_FixUnknownsAtSolution(D);
        D->Num += *NbrDofData;
        List_Add(Resolution_DofDataList, D);
      }
      else
        Dof_FreeDofData(D);
    }
    List_Delete(list2);
    // Nothing may point into the pre-resolution's list any longer.
    Dof_SetCurrentDofData(nullptr);
    Current.DofData = nullptr;
    Current.CurrentSystem = nullptr;
    detachFunctionSpaces();
    Attach_DofDataToFunctionSpaces(List_Count(Resolution_DofDataList), dofBase(Resolution_DofDataList));
    *NbrDofData = List_Count(Resolution_DofDataList);
    *DofDataBase = dofBase(Resolution_DofDataList);
    Msg_Plain("E n d   P r e - R e s o l u t i o n  (%d/%d)", k + 1, count);
  }
}

static void writePreFile(int ResolutionIndex, Resolution *Res, int NbrDofData, DofData *base)
{
  if(Dof_OpenFile(DOF_PRE, RunOpt.genericName, "w+")) return;
  Dof_WriteResolutionHeader(ResolutionIndex, Res->Name, NbrDofData);
  for(int i = 0; i < NbrDofData; i++) Dof_WriteDofDataBlock(base + i);
  int nGroups;
  GeoPreGroup *groups = preGroups(&nGroups);
  for(int i = 0; i < List_Count(Resolution_GeoDataList); i++)
    Geo_WritePreResolutionSections((GeoData *)List_ElementPtr(Resolution_GeoDataList, i),
                                   nGroups, groups);
  Free(groups);
  Dof_CloseFile(DOF_PRE);
}

// The Dofs read name entities of their own mesh; -1 after the error of the first that does not.
static int checkDofEntities(int NbrDofData, DofData *DofDataBase, int What)
{
  for(int i = 0; i < NbrDofData; i++) {
    DofData *D = DofDataBase + i;
    if(D->GeoDataIndex < 0 || D->GeoDataIndex >= List_Count(Resolution_GeoDataList)) continue;
    GeoData *G = (GeoData *)List_ElementPtr(Resolution_GeoDataList, D->GeoDataIndex);
    if(Dof_CheckEntitiesInMesh(D, G, Dof_FileName(DOF_PRE), What)) return -1;
  }
  return 0;
}

// Reads the DofData blocks of the open .pre file: the main ones, then the extra ones, each
// bound to the mesh of its own resolution's system; then the mesh sections. A file made on
// another mesh is refused where its entities are not in this one.
static void readPreFile(int NbrSystems, int *NbrDofData, DofData **DofDataBase)
{
  Msg_Info("Loading Pre-Processing data '%s.pre'", RunOpt.genericName);
  Geo_WarnIfMeshNewer(Resolution_GeoDataList, Dof_FileName(DOF_PRE));
  for(int i = 0; i < *NbrDofData && !Msg.errorCount; i++) {
    DofData *D = *DofDataBase + i;
    if(Dof_ReadDofDataBlock(D)) break;
    if(i < NbrSystems) continue;
    if(D->ResolutionIndex < 0 || D->ResolutionIndex >= List_Count(Problem_S.Resolution)) {
      Msg_Error("Unknown Resolution (%d)", D->ResolutionIndex);
      break;
    }
    Resolution *R = (Resolution *)List_ElementPtr(Problem_S.Resolution, D->ResolutionIndex);
    if(D->SystemIndex < 0 || D->SystemIndex >= List_Count(R->Systems)) {
      Msg_Error("No System %d in Resolution '%s'", D->SystemIndex, R->Name);
      break;
    }
    ResolutionSystem *S = (ResolutionSystem *)List_ElementPtr(R->Systems, D->SystemIndex);
    D->GeoDataIndex = loadSystemMesh(Resolution_GeoDataList, S);
    if(D->GeoDataIndex < 0 || Init_SystemHarmonics(S, D)) break;
  }
  *NbrDofData = List_Count(Resolution_DofDataList);
  *DofDataBase = dofBase(Resolution_DofDataList);
  if(!Msg.errorCount) {
    Geo_WarnIfMeshNewer(Resolution_GeoDataList, Dof_FileName(DOF_PRE));  // the extra ones' meshes
    // Nodes, elements and regions first: a coarser mesh fails there, before its sections.
    if(!checkDofEntities(*NbrDofData, *DofDataBase, DOF_CHECK_NODES_ELEMENTS_REGIONS)) {
      int nGroups;
      GeoPreGroup *groups = preGroups(&nGroups);
      int rc = Geo_ReadPreResolutionSections(geoBase(), List_Count(Resolution_GeoDataList),
                                             nGroups, groups);
      Free(groups);
      if(!rc && !Msg.errorCount)
        checkDofEntities(*NbrDofData, *DofDataBase, DOF_CHECK_EDGES_FACETS);
    }
  }
  Dof_CloseFile(DOF_PRE);
}

// The file -restart reads for the solution file Name: the side file of a run killed before
// its end when there is one (its complete steps are the newest), adopted so that the new
// steps follow them and the end of the run puts it over Name; else Name itself.
static const char *restartSource(const char *Name)
{
  struct stat st;
  std::string side = std::string(Name) + OS_SIDE_SUFFIX;
  if(stat(side.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Name;
  const char *adopted = Os_AdoptSideFile(Name);
  return adopted ? adopted : Name;
}

// Drops the cut block that a kill during a write left at the end of the file -restart
// appends to: new blocks after it would be found by no reader.
static void truncateCutTail(const char *Name)
{
  if(!Dof_ResBrokenTail()) return;
  if(truncate(Name, Dof_ResCompleteLength()) != 0) {
    Msg_Error("Unable to write file '%s'", Name);
    return;
  }
  Msg_Info("Cut block at the end of '%s' dropped", Name);
}

// Reads every solution file of the command line into the DofData list.
static void loadResultFiles(int NbrDofData, DofData *base)
{
  std::string appended = Solution_ResultFileName(0, 0);  // the file a restart's saves extend
  for(int i = 0; i < RUN_MAX_SOLUTION_FILES && RunOpt.solutionFileNames[i]; i++) {
    const char *name = RunOpt.solutionFileNames[i];
    if(RunOpt.restart) name = restartSource(name);
    Msg_Info("Loading Processing data '%s'", name);
    if(Dof_OpenFile(DOF_RES, name, "rb")) return;
    Geo_WarnIfMeshNewer(Resolution_GeoDataList, name);
    int step = (int)Current.TimeStep;
    Dof_ReadSolutionBlocks(base, NbrDofData, nullptr, -1, &Current.Time, &Current.TimeImag, &step);
    Current.TimeStep = step;
    Dof_CloseFile(DOF_RES);
    if(RunOpt.restart && !Msg.errorCount &&
       (name != RunOpt.solutionFileNames[i] || name == appended))
      truncateCutTail(name);
  }
}

static void preProcessing(int ResolutionIndex, Resolution *Res, int NbrSystems,
                          ResolutionSystem *SystemBase, int *NbrDofData, DofData **DofDataBase)
{
  TreatmentStatus = STATUS_PRE;
  Msg_Plain("P r e - P r o c e s s i n g . . .");
  Msg_Progress(0, 0, "Pre-processing");
  if(RunOpt.preProcessing) {
    Treatment_PreResolutions = List_Create(10, 10, sizeof(int));
    Treatment_SystemFormulations(NbrSystems, *DofDataBase, SystemBase, geoBase());
    if(!Msg.errorCount) runPreResolutions(Res, NbrDofData, DofDataBase);
    if(!Msg.errorCount) writePreFile(ResolutionIndex, Res, *NbrDofData, *DofDataBase);
    if(!Msg.errorCount && (RunOpt.processing || RunOpt.postProcessing))
      for(int i = 0; i < NbrSystems; i++) Dof_TreeToSortedList(*DofDataBase + i);
    List_Delete(Treatment_PreResolutions);
    Treatment_PreResolutions = nullptr;
  }
  else if(RunOpt.processing || RunOpt.postProcessing)
    readPreFile(NbrSystems, NbrDofData, DofDataBase);
  if(Msg.errorCount) return;
  // Once every mesh of the run is in: those of the pre-resolutions count too.
  Geo_WarnRegionsWithoutElements(Problem_S.Group, Resolution_GeoDataList);
  Msg_Cpu("%s", "");
  Msg_Plain("E n d   P r e - P r o c e s s i n g");
}

static void processing(Resolution *Res, int NbrDofData, DofData *DofDataBase)
{
  TreatmentStatus = STATUS_CAL;
  Msg_Plain("P r o c e s s i n g . . .");
  Msg_Progress(0, 0, "Processing");
  Attach_DofDataToFunctionSpaces(NbrDofData, DofDataBase);
  Current.Time = Current.TimeImag = Current.TimeStep = 0.;
  if(RunOpt.restart) {
    loadResultFiles(NbrDofData, DofDataBase);
    Msg_Info("Restarting computation (time = %g) s (TimeStep %g)", Current.Time, Current.TimeStep);
  }
  Operation_State.RelaxationFactor = 1.;
  Current.NbrHar = 1;
  makeCurrentArray(NbrDofData, DofDataBase);
  Current.TypeTime = 1;
  Operation_State.Residual = 0.;
  if(!Msg.errorCount) Run_OperationList(Res, Res->Operations, DofDataBase, geoBase(), nullptr, nullptr);
  if(Msg.errorCount) return;
  // The run's new solution file replaces the earlier one only now that it is complete.
  if(Os_CommitSideFiles()) return;
  Msg_Cpu("%s", "");
  Msg_Plain("E n d   P r o c e s s i n g");
}

// Every DofData gets one solution at least, and (without processing) the time-function
// values of each solution read.
static void prepareSolutionsForPost(int NbrDofData, DofData *DofDataBase)
{
  for(int i = 0; i < NbrDofData; i++) {
    DofData *D = DofDataBase + i;
    Current.DofData = D;
    Dof_SetCurrentDofData(D);
    for(int j = 0; j < List_Count(D->DofList); j++) {
      Dof *d = (Dof *)List_ElementPtr(D->DofList, j);
      if(d->Type == DOF_UNKNOWN_WITH_INITIAL) {
        d->Type = DOF_UNKNOWN;
        LinAlg_ZeroScalar(&d->Value);
      }
    }
    Current.NbrHar = D->NbrHar;
    if(!List_Count(D->Solutions)) {
      if(!D->Solutions) D->Solutions = List_Create(1, 1, sizeof(Solution));
      Solution s;
      memset((void *)&s, 0, sizeof(s));
      List_Add(D->Solutions, &s);
    }
    else if(!RunOpt.processing)
      for(int j = 0; j < List_Count(D->Solutions); j++) {
        Solution *s = (Solution *)List_ElementPtr(D->Solutions, j);
        Current.Time = s->Time;
        Current.TimeImag = s->TimeImag;
        Current.TimeStep = 0.;
        Free(s->TimeFunctionValues);
        s->TimeFunctionValues = Get_TimeFunctionValues(D);
      }
    D->CurrentSolution = (Solution *)List_ElementPtr(D->Solutions, 0);
  }
}

static void postProcessing(Resolution *Res, int NbrDofData, DofData *DofDataBase)
{
  TreatmentStatus = STATUS_POS;
  Msg_Plain("P o s t - P r o c e s s i n g . . .");
  Msg_Progress(0, 0, "Post-processing");
  int indices[RUN_MAX_POST_OPERATIONS], n = 0;
  for(; n < RUN_MAX_POST_OPERATIONS && RunOpt.postOperationNames[n]; n++) {
    indices[n] = List_FindIndexLinear(Problem_S.PostOperation, RunOpt.postOperationNames[n],
                                      Cmp_PostOperationName);
    if(indices[n] < 0) {
      Msg_Error("Unknown PostOperation (%s)", RunOpt.postOperationNames[n]);
      return;
    }
  }
  if(!RunOpt.processing) loadResultFiles(NbrDofData, DofDataBase);
  if(Msg.errorCount) return;
  prepareSolutionsForPost(NbrDofData, DofDataBase);
  Attach_DofDataToFunctionSpaces(NbrDofData, DofDataBase);
  makeCurrentArray(NbrDofData, DofDataBase);
  for(int i = 0; i < n && !Msg.errorCount; i++) {
    PostOperation *PO = (PostOperation *)List_ElementPtr(Problem_S.PostOperation, indices[i]);
    if(PO->PostProcessingIndex < 0 || PO->PostProcessingIndex >= List_Count(Problem_S.PostProcessing)) {
      Msg_Error("Unknown PostProcessing in PostOperation '%s'", PO->Name);
      return;
    }
    PostProcessing *PP = (PostProcessing *)List_ElementPtr(Problem_S.PostProcessing,
                                                           PO->PostProcessingIndex);
    Run_PostOperation(DofDataBase, (ResolutionSystem *)List_ElementPtr(Res->Systems, 0),
                      geoBase(), Res, PP, PO);
  }
  if(Msg.errorCount) return;
  Msg_Cpu("%s", "");
  Msg_Plain("E n d   P o s t - P r o c e s s i n g");
}

static void freeRun()
{
  Operation_ResetState();  // the operations' work objects and lists go before the DofData
  Constraint_FreeLinkCaches();
  for(int i = 0; i < List_Count(Resolution_DofDataList); i++)
    Dof_FreeDofData((DofData *)List_ElementPtr(Resolution_DofDataList, i));
  List_Delete(Resolution_DofDataList);
  Resolution_DofDataList = nullptr;
  detachFunctionSpaces();  // nothing may keep pointing into the lists
  Current.DofData = nullptr;
  Current.DofDataArray = nullptr;
  Current.NbrSystems = 0;
  Current.GeoData = nullptr;
  Current.CurrentSystem = nullptr;
  LinAlg_SetCurrentSystem(nullptr, nullptr);
  for(int i = 0; i < List_Count(Resolution_GeoDataList); i++)
    Geo_FreeGeoData((GeoData *)List_ElementPtr(Resolution_GeoDataList, i));
  List_Delete(Resolution_GeoDataList);
  Resolution_GeoDataList = nullptr;
  Geo_SetCurrentGeoData(nullptr);
  Geo_ForgetMeshAgeWarnings();
}

// Chooses the resolution: by name when pre-processing, else from the .pre header (left open).
static int chooseResolution(int *NbrDofDataInFile)
{
  int index = -1;
  *NbrDofDataInFile = 0;
  if(RunOpt.preProcessing) {
    if(!RunOpt.resolutionName) {
      Msg_Error("Missing Resolution");
      return -1;
    }
    index = List_FindIndexLinear(Problem_S.Resolution, RunOpt.resolutionName, Cmp_ResolutionName);
  }
  else {
    if(Dof_OpenFile(DOF_PRE, RunOpt.genericName, "r")) return -1;
    char *nameInFile = nullptr;
    if(Dof_ReadResolutionHeader(&index, NbrDofDataInFile, &nameInFile)) {
      Dof_CloseFile(DOF_PRE);
      return -1;
    }
    // The file keeps the index and the name: after an edit of the problem the index may
    // point at another resolution, whose systems would take this file's numbering.
    const Resolution *R = index >= 0 && index < List_Count(Problem_S.Resolution)
                            ? (const Resolution *)List_ElementPtr(Problem_S.Resolution, index)
                            : nullptr;
    int other = R && nameInFile && strcmp(nameInFile, R->Name);
    if(other)
      Msg_Error("'%s' was pre-processed for resolution '%s', not '%s'", Dof_FileName(DOF_PRE),
                nameInFile, R->Name);
    Free(nameInFile);
    if(other) {
      Dof_CloseFile(DOF_PRE);
      return -1;
    }
  }
  if(index < 0 || index >= List_Count(Problem_S.Resolution)) {
    Msg_Error("Unknown Resolution (%s)", RunOpt.resolutionName ? RunOpt.resolutionName : "");
    if(!RunOpt.preProcessing) Dof_CloseFile(DOF_PRE);
    return -1;
  }
  return index;
}

int Run_Analysis()
{
  Operation_ResetState();
  Resolution_GeoDataList = List_Create(1, 5, sizeof(GeoData));
  int nInFile = 0, index = chooseResolution(&nInFile);
  if(index >= 0) {
    int nSystems = 0, nExtra = 0;
    Resolution *Res;
    ResolutionSystem *SystemBase;
    DofData *DofDataBase;
    GeoData *G;
    if(!RunOpt.preProcessing) {
      Resolution *R = (Resolution *)List_ElementPtr(Problem_S.Resolution, index);
      nExtra = nInFile - List_Count(R->Systems);
      if(nExtra < 0) nExtra = 0;
    }
    int failed = Init_Resolution(index, &nSystems, &nExtra, &Res, &SystemBase, &DofDataBase,
                                 &Resolution_DofDataList, Resolution_GeoDataList, &G);
    if(failed && !RunOpt.preProcessing) Dof_CloseFile(DOF_PRE);
    int nDofData = List_Count(Resolution_DofDataList);
    if(!failed && !Operation_StopRequested())
      preProcessing(index, Res, nSystems, SystemBase, &nDofData, &DofDataBase);
    if(!failed && RunOpt.processing && !Operation_StopRequested())
      processing(Res, nDofData, DofDataBase);
    if(!failed && RunOpt.postProcessing && !Operation_StopRequested())
      postProcessing(Res, nDofData, DofDataBase);
  }
  freeRun();
  return Msg.errorCount ? 1 : 0;
}

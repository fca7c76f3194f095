// Legacy/MeshOperations.cpp: the operations that move or write the mesh: ChangeOfCoordinates
// (nodes of a NodesOf group to the value of an expression), DeformeMesh (nodes += factor x
// the BF_NodeX/Y/Z Dofs of a displacement) and SaveMesh.
// Reads:   the groups, expressions and formulations of the problem; the system's solution.
// Writes:  node coordinates of the current or named mesh; drops its point-location grid,
//          which the next point location builds again.
// Errors:  "ChangeOfCoordinates: Group must be of NodesOf function type", "DeformeMesh: Wrong
//          NameOfMeshFile %s", "DeformeMesh: Only one formulation must be associated to the
//          system %s", "Unknown Quantity '%s' in Formulation %s", "Wrong format '%s' in
//          SaveMesh"; the operation stops at the first.
#include "MeshOperations.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemStructure.h"
#include "post/SearchGrid.h"

#include <cstdio>
#include <cstring>
#include <string>

static void expressionAt(int Index, double x, double y, double z, double *r)
{
  Current.x = x;
  Current.y = y;
  Current.z = z;
  Value v;
  memset(&v, 0, sizeof(v));
  Cal_ExpressionAtPointByIndex(Index, nullptr, 0., 0., 0., &v);
  r[0] = v.Val[0];
  r[1] = v.Val[1];
  r[2] = v.Val[2];
}

static int isExcluded(GrowList *Excluded, int Node)
{
  for(int i = 0; i < List_Count(Excluded); i++)
    if(*(int *)List_ElementPtr(Excluded, i) == Node) return 1;
  return 0;
}

void Operation_ChangeOfCoordinates(Operation *Op)
{
  int g = Op->Case.ChangeOfCoordinates.GroupIndex;
  if(g < 0 || g >= List_Count(Problem_S.Group)) {
    Msg_Error("ChangeOfCoordinates: Group must be of NodesOf function type");
    return;
  }
  Group *G = (Group *)List_ElementPtr(Problem_S.Group, g);
  if(G->FunctionType != GEO_GF_NODESOF) {
    Msg_Error("ChangeOfCoordinates: Group must be of NodesOf function type");
    return;
  }
  if(!G->ExtendedList && Generate_ExtendedGroup(G)) return;
  int expression = Op->Case.ChangeOfCoordinates.ExpressionIndex;
  int trace = Op->Case.ChangeOfCoordinates.ExpressionIndex2;
  GrowList *excluded = G->SuppListType == GEO_GM_NOT ? G->ExtendedSuppList : nullptr;
  for(int i = 0; i < List_Count(G->ExtendedList) && !Msg.errorCount; i++) {
    int node;
    List_Read(G->ExtendedList, i, &node);
    if(isExcluded(excluded, node)) continue;
    double x, y, z, r[3], before[3] = {0, 0, 0}, after[3] = {0, 0, 0};
    if(Geo_CoordinatesOfNodeList(1, &node, &x, &y, &z)) return;
    int traced = trace >= 0 && node == Op->Case.ChangeOfCoordinates.Num;
    if(traced) expressionAt(trace, x, y, z, before);
    expressionAt(expression, x, y, z, r);
    if(Geo_SetCoordinatesOfNodeList(1, &node, &r[0], &r[1], &r[2])) return;
    if(traced) {
      expressionAt(trace, r[0], r[1], r[2], after);
      printf("before x %e  y %e  z %e  ||| after x %e  y %e  z %e\n", x, y, z, r[0], r[1], r[2]);
      Msg_Info("  before %e  after %e", before[0], after[0]);
    }
  }
  Free_SearchGrid(&Geo_GetCurrentGeoData()->Grid);
}

int Operation_FindMeshOfDeformeMesh(Operation *Op, const char *SystemName, GeoData *GeoDataBase,
                                    int NbrGeoData)
{
  const char *mesh = Op->Case.DeformMesh.MeshFile ? Op->Case.DeformMesh.MeshFile
                                                  : RunOpt.meshFileName;
  if(!mesh) mesh = "";
  Msg_Info("DeformeMesh[%s, %s, '%s']", SystemName, Op->Case.DeformMesh.Quantity, mesh);
  for(int i = 0; i < NbrGeoData; i++)
    if(GeoDataBase[i].FileName && !strcmp(GeoDataBase[i].FileName, mesh)) {
      Op->Case.DeformMesh.GeoDataIndex = i;
      return 0;
    }
  Msg_Error("DeformeMesh: Wrong NameOfMeshFile %s", mesh);
  return -1;
}

// The numbers of the BF_NodeX, BF_NodeY, BF_NodeZ basis functions of the quantity's space
// (-1 when the space has none). Returns 0 or -1 after the error.
static int displacementFunctions(ResolutionSystem *S, const char *Quantity, int *Num)
{
  Num[0] = Num[1] = Num[2] = -1;
  if(List_Count(S->Formulations) != 1) {
    Msg_Error("DeformeMesh: Only one formulation must be associated to the system %s", S->Name);
    return -1;
  }
  int f;
  List_Read(S->Formulations, 0, &f);
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, f);
  DefineQuantity *Q = nullptr;
  for(int i = 0; i < List_Count(F->DefineQuantity) && !Q; i++) {
    DefineQuantity *q = (DefineQuantity *)List_ElementPtr(F->DefineQuantity, i);
    if(!strcmp(q->Name, Quantity)) Q = q;
  }
  if(!Q) {
    Msg_Error("Unknown Quantity '%s' in Formulation %s", Quantity, F->Name);
    return -1;
  }
  if(Q->FunctionSpaceIndex < 0) return 0;
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, Q->FunctionSpaceIndex);
  for(int i = 0; i < List_Count(FS->BasisFunction); i++) {
    BasisFunction *B = (BasisFunction *)List_ElementPtr(FS->BasisFunction, i);
    if(B->Function == (BasisFunctionPointer)BF_NodeX) Num[0] = B->Num;
    if(B->Function == (BasisFunctionPointer)BF_NodeY) Num[1] = B->Num;
    if(B->Function == (BasisFunctionPointer)BF_NodeZ) Num[2] = B->Num;
  }
  return 0;
}

void Operation_DeformeMesh(ResolutionSystem *S, Operation *Op, DofData *D, GeoData *GeoDataBase)
{
  int num[3];
  if(displacementFunctions(S, Op->Case.DeformMesh.Quantity, num)) return;
  GeoData *named = GeoDataBase + Op->Case.DeformMesh.GeoDataIndex;
  GeoData *own = GeoDataBase + D->GeoDataIndex;
  Geo_SetCurrentGeoData(own);
  double factor = Op->Case.DeformMesh.Factor;
  for(int i = 0; i < List_Count(D->DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(D->DofList, i);
    // One displacement per node: the imaginary-part Dofs of Kestrum-real are not one.
    if(d->Harmonic != 0) continue;
    int axis = d->NumType == num[0] ? 0 : d->NumType == num[1] ? 1 : d->NumType == num[2] ? 2 : -1;
    if(axis < 0) continue;
    double u = Dof_GetRealDofValue(D, d);
    MeshNode *from = Geo_FindMeshNodeIn(named, d->Entity);
    if(!from || !Geo_FindMeshNodeIn(own, d->Entity)) {
      Msg_Error("Node %d does not exist", d->Entity);
      return;
    }
    double c = factor * u + (axis == 0 ? from->x : axis == 1 ? from->y : from->z);
    int node = d->Entity;
    // The own mesh is current: the setters also drop its cached normals.
    if(axis == 0) Geo_SetXOfNodeList(1, &node, &c);
    else if(axis == 1) Geo_SetYOfNodeList(1, &node, &c);
    else Geo_SetZOfNodeList(1, &node, &c);
  }
  Geo_SetCurrentGeoData(named);
  Current.GeoData = named;
  Free_SearchGrid(&own->Grid);  // the moved mesh: its bricks hold the old places
  Free_SearchGrid(&named->Grid);
}

// The number of a file-name format's conversions, with *Integer set for %d or %i; a format
// that is not one numeric conversion would read arguments that are not there.
static int checkFormat(const char *Format, int *Integer)
{
  int n = 0;
  for(const char *p = Format; *p; p++) {
    if(*p != '%') continue;
    if(p[1] == '%') {
      p++;
      continue;
    }
    p++;
    while(*p && strchr("-+ #0", *p)) p++;
    while(*p >= '0' && *p <= '9') p++;
    if(*p == '.') p++;
    while(*p >= '0' && *p <= '9') p++;
    if(!*p || !strchr("diouxXeEfFgG", *p)) return -1;
    *Integer = strchr("diouxX", *p) != nullptr;
    n++;
  }
  return n;
}

void Operation_SaveMesh(Operation *Op)
{
  const char *name = Op->Case.SaveMesh.FileName ? Op->Case.SaveMesh.FileName : "";
  std::string file = (name[0] == '/' || name[0] == '\\' || !RunOpt.problemDirectory)
                       ? std::string(name) : std::string(RunOpt.problemDirectory) + name;
  if(Op->Case.SaveMesh.ExpressionIndex >= 0) {
    int integer = 0;
    if(checkFormat(file.c_str(), &integer) != 1) {
      Msg_Error("Wrong format '%s' in SaveMesh", file.c_str());
      return;
    }
    double r[3];
    expressionAt(Op->Case.SaveMesh.ExpressionIndex, Current.x, Current.y, Current.z, r);
    char buffer[4096];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // checked above: one numeric conversion
    if(integer) snprintf(buffer, sizeof(buffer), file.c_str(), (int)r[0]);
    else snprintf(buffer, sizeof(buffer), file.c_str(), r[0]);
#pragma GCC diagnostic pop
    file = buffer;
  }
  int g = Op->Case.SaveMesh.GroupIndex;
  Group *G = g >= 0 && g < List_Count(Problem_S.Group) ? (Group *)List_ElementPtr(Problem_S.Group, g) : nullptr;
  GeoData *geo = Geo_GetCurrentGeoData();
  GrowList *regions = G ? G->InitialList : nullptr;
  GrowList *all = nullptr;
  if(!regions) {  // the group of every region
    all = List_Create(10, 10, sizeof(int));
    for(int i = 0; i < List_Count(geo->Elements); i++) {
      int r = ((GeoElement *)List_ElementPtr(geo->Elements, i))->Region;
      int found = 0;
      for(int k = 0; k < List_Count(all) && !found; k++) found = *(int *)List_ElementPtr(all, k) == r;
      if(!found) List_Add(all, &r);
    }
    regions = all;
  }
  Geo_SaveMesh(geo, regions, file.c_str());
  List_Delete(all);
}

// post/PrintOnRegion.cpp: Print OnRegion and OnGlobal: one value per region of a group (or one
// for the whole problem) and time step, written as a value table, stored in a register or
// summed over the regions (RegionValue). On the nodes of a NodesOf group, one value per node
// at the node's point: a quantity evaluated at points in the element that holds the node.
// A cumulative quantity is taken over its own support on every row. An integral quantity
// printed without a support is taken, on each row, over that row's region (OnGlobal: over
// every region), so that the rows add up to the whole.
// Reads:  Problem_S.Group, the current mesh and system's solutions.
// Writes: Current (region, point); under SendToServer, each scalar value to a OneLab front end.
// Errors: "Only one PostProcessing Quantity allowed in PostOperation", "Print OnRegion not
//         valid for PostProcessing Quantity '%s'", "Function type (%d) not allowed for
//         PrintOnRegion", those of point location; the warning "Non-finite value of '%s' on
//         region %d (...)" once per print (post/PostFinite.h); the warning "Cannot send
//         non-scalar values to server (yet)" for each other value under SendToServer.
#include "PostElement.h"
#include "PostFinite.h"
#include "PostFormat.h"
#include "PostOperation.h"
#include "PostQuantity.h"
#include "SearchGrid.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "geometry/Element.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <cstring>
#include <string>

enum { GROUP_FUNCTION_NODESOF = 2 };

static bool pointEvaluated(PostQuantity *PQ)
{
  if(!List_Count(PQ->Terms)) return false;
  PostQuantityTerm *T = (PostQuantityTerm *)List_ElementPtr(PQ->Terms, 0);
  return T->Type == QUANTITY_LOCAL && T->EvaluationType == 1;
}

// integralTerms: the first term integrates over elements, so without a support of its own the
// quantity has no domain but the row's region.
static bool integralTerms(PostQuantity *PQ)
{
  if(!List_Count(PQ->Terms)) return false;
  PostQuantityTerm *T = (PostQuantityTerm *)List_ElementPtr(PQ->Terms, 0);
  return T->Type == QUANTITY_LOCAL && T->EvaluationType == 2;
}

// meshRegions: the regions of the current mesh's elements, sorted (a new list).
static GrowList *meshRegions()
{
  GrowList *L = List_Create(10, 10, sizeof(int));
  int n = Geo_GetNbrGeoElements();
  for(int i = 0; i < n; i++) {
    int r = Geo_GetGeoElement(i)->Region;
    if(!List_Search(L, &r, Cmp_Int)) List_Add(L, &r);
  }
  List_Sort(L, Cmp_Int);
  return L;
}

static void title(PostSubOperation *PSO, PostQuantity *PQ, GrowList *Regions)
{
  if(PSO->NoTitle || PSO->Format == FORMAT_TABLE || PSO->Format == FORMAT_VALUEONLY) return;
  std::string t = PSO->Format == FORMAT_GMSHVIEW ? "// " : "# ";
  t += PQ->Name;
  t += " on";
  for(int i = 0; i < List_Count(Regions); i++) {
    int r;
    List_Read(Regions, i, &r);
    t += " " + std::to_string(r);
  }
  if(PostOutput.File) fprintf(PostOutput.File, "%s\n", t.c_str());
  else Msg_Plain("%s", t.c_str());
}

// store: the register of the print, and the front end's number that SendToServer names ("No"
// or empty: none), whose history grows by the value. Only a scalar's real part can go.
static void store(PostSubOperation *PSO, Value *V)
{
  if(PSO->StoreIndex >= 0) Cal_StoreInRegister(V, PSO->StoreIndex);
  const char *send = PSO->SendToServer;
  if(!send || !send[0] || !strcmp(send, "No")) return;
  if(V->Type == SCALAR) Msg_AskOnelabRefresh(send, V->Val[0]);
  else if(Msg.onelabClient) Msg_Warning("Cannot send non-scalar values to server (yet)");
}

// The rows of a print on the nodes of a group: each node's point and, for a quantity
// evaluated at points, the element of the current mesh holding it.
struct NodeRows {
  SearchGrid *Grid;        // null unless the quantity is evaluated at points
  Element Located;
  int Dimension;
};

// nodeEntries: the node numbers of a NodesOf group, ascending (All: every node of the mesh).
// Returns -1 after the group's error.
static int nodeEntries(Group *G, GrowList *Entries)
{
  if(G->InitialList) {
    if(!G->ExtendedList && Generate_ExtendedGroup(G)) return -1;
    if(G->ExtendedList) List_AppendAll(G->ExtendedList, Entries);
  }
  else
    for(int i = 0; i < Geo_GetNbrMeshNodes(); i++) List_Add(Entries, &Geo_GetMeshNode(i)->Num);
  List_Sort(Entries, Cmp_Int);
  // the nodes a supplementary list takes away (NodesOf[..., Not ...])
  int kept = 0;
  for(int i = 0; i < List_Count(Entries); i++) {
    int n;
    List_Read(Entries, i, &n);
    int member = Get_IsEntityMemberOfGroup(G, n, 0);
    if(member < 0) return -1;
    if(member) List_Write(Entries, kept++, &n);
  }
  while(List_Count(Entries) > kept) List_DropLast(Entries);
  return 0;
}

// evaluateRow: the value of the print's quantity on row Entry for the selected time step.
static void evaluateRow(PostQuantity *PQ, DefineQuantity *DQ0, QuantityOnElement *QS0,
                        GrowList *Support, GrowList *RowSupport, int Entry, Element *None,
                        NodeRows *Nodes, Value *V)
{
  Current.Region = Entry;
  Current.x = Current.y = Current.z = 0.;
  if(Nodes) {
    MeshNode *N = Geo_FindMeshNodeByNumber(Entry);
    Current.x = N->x, Current.y = N->y, Current.z = N->z;
    if(Nodes->Grid) {
      double u, v, w;
      Locate_PointInGrid(Nodes->Grid, nullptr, &Nodes->Located, Nodes->Dimension, N->x, N->y, N->z, &u, &v, &w);
      if(Msg.errorCount) return;
      Current.Region = Nodes->Located.Region;
      Pos_EvaluatePostQuantity(PQ, DQ0, QS0, Support, &Nodes->Located, u, v, w, V);
      return;
    }
  }
  else if(RowSupport && Entry != POST_NO_ELEMENT) {
    List_Write(RowSupport, 0, &Entry);
    Support = RowSupport;
  }
  Pos_EvaluatePostQuantity(PQ, DQ0, QS0, Support, None, 0., 0., 0., V);
}

void Pos_PrintOnRegion(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                       QuantityOnElement *QS0, PostSubOperation *PSO)
{
  if(L && C) {
    Msg_Error("Only one PostProcessing Quantity allowed in PostOperation");
    return;
  }
  PostQuantity *PQ = L ? L : C;
  if(!PQ) return;
  GrowList *Support = C ? Pos_SupportRegions(PSO->Supports[0]) : nullptr;
  Group *G = PSO->Case.RegionIndex >= 0 ? (Group *)List_ElementPtr(Problem_S.Group, PSO->Case.RegionIndex) : nullptr;
  bool atPoints = L && pointEvaluated(L);
  if(atPoints && (!G || G->FunctionType != GROUP_FUNCTION_NODESOF)) {
    Msg_Error("Print OnRegion not valid for PostProcessing Quantity '%s'", L->Name);
    return;
  }
  NodeRows nodes, *Nodes = nullptr;
  GrowList *Entries = List_Create(10, 10, sizeof(int));
  if(!G) {
    int none = POST_NO_ELEMENT;
    List_Add(Entries, &none);
  }
  else if(G->FunctionType == GF_REGION) {
    if(G->InitialList) List_AppendAll(G->InitialList, Entries);
    List_Sort(Entries, Cmp_Int);
  }
  else if(G->FunctionType == GROUP_FUNCTION_NODESOF) {
    Nodes = &nodes;
    nodes.Grid = nullptr;
    nodes.Dimension = PSO->Dimension;
    if(atPoints) {
      nodes.Grid = &Geo_GetCurrentGeoData()->Grid;
      Init_SearchGrid(nodes.Grid);
      Init_Element(&nodes.Located);
      nodes.Located.GeoElement = nullptr;
      nodes.Located.Num = nodes.Located.Region = POST_NO_ELEMENT, nodes.Located.Type = 0;
    }
    if(Msg.errorCount || nodeEntries(G, Entries)) {
      List_Delete(Entries);
      return;
    }
  }
  else {
    Msg_Error("Function type (%d) not allowed for PrintOnRegion", G->FunctionType);
    List_Delete(Entries);
    return;
  }
  // An integral without support: each row over its own region, the whole print over all.
  GrowList *RowSupport = nullptr, *Everywhere = nullptr;
  if(L && integralTerms(L)) {
    int none = POST_NO_ELEMENT;
    RowSupport = List_Create(1, 1, sizeof(int));
    List_Add(RowSupport, &none);
    if(!G) Support = Everywhere = meshRegions();
  }
  GrowList *TimeSteps = Pos_InitTimeSteps(PSO);
  const char *A, *B;
  Pos_ViewNames(L, C, Order, &A, &B);
  // The header carries the print's own time and step number: those of its first step.
  if(List_Count(TimeSteps)) Pos_SelectTimeStep(TimeSteps, 0);
  Format_PostHeader(PSO, Current.Time, (int)Current.TimeStep, A, B, PSO->CombinationType);
  if(G && !Nodes) title(PSO, PQ, Entries);

  Element none;
  Init_Element(&none);
  none.GeoElement = nullptr;
  none.Num = POST_NO_ELEMENT, none.Type = 0, none.Region = POST_NO_ELEMENT;
  int savedRegion = Current.Region;
  Element *savedElement = Current.Element;  // the evaluation points it at this print's records
  int nt = List_Count(TimeSteps), ne = List_Count(Entries);
  Value V;
  Pos_FiniteWatch watch;
  Pos_WatchStart(&watch);
  if(PSO->Format == FORMAT_REGIONVALUE) {
    // One sum over the regions per time step.
    for(int t = 0; t < nt && !Msg.errorCount; t++) {
      Pos_SelectTimeStep(TimeSteps, t);
      Value Sum;
      Cal_ZeroScalar(&Sum);
      for(int e = 0; e < ne && !Msg.errorCount; e++) {
        int entry;
        List_Read(Entries, e, &entry);
        evaluateRow(PQ, DQ0, QS0, Support, RowSupport, entry, &none, Nodes, &V);
        if(!Msg.errorCount) Pos_WatchValue(&watch, &V, entry);
        if(e == 0) Sum = V;
        else Cal_AddValue(&Sum, &V, &Sum);
      }
      if(Msg.errorCount) break;
      char *text = Format_Printf(&Sum);
      if(!text) break;
      fprintf(Pos_OutputStream(), "%s%s", text, PSO->NoNewLine ? " " : "\n");
      Free(text);
      store(PSO, &Sum);
    }
  }
  else
    // Entry by entry, so that a table line holds all the time steps of one region.
    for(int e = 0; e < ne && !Msg.errorCount; e++)
      for(int t = 0; t < nt && !Msg.errorCount; t++) {
        Pos_SelectTimeStep(TimeSteps, t);
        int entry;
        List_Read(Entries, e, &entry);
        evaluateRow(PQ, DQ0, QS0, Support, RowSupport, entry, &none, Nodes, &V);
        if(Msg.errorCount) break;
        Pos_WatchValue(&watch, &V, entry);
        store(PSO, &V);
        Format_PostValue(PSO, PSO->Comma, Nodes ? POST_VALUE_NODE : POST_VALUE_REGION, Current.Time, t,
                         entry, nt, Current.NbrHar, PSO->HarmonicToTime, PSO->NoNewLine, &V);
      }
  Current.Region = savedRegion;
  Current.Element = savedElement;
  Pos_WatchReport(&watch, A, B, "region");
  if(!Msg.errorCount) Pos_WriteFooter(PSO, TimeSteps, 0);
  List_Delete(TimeSteps);
  List_Delete(Entries);
  List_Delete(RowSupport);
  List_Delete(Everywhere);
}

// post/PrintOnElements.cpp: Print OnElementsOf: post elements of every element of a group (or
// every k-th one), evaluated at their nodes for every time step and written. Streaming mode
// builds, writes and frees the pieces of one element at a time; storing mode (Skin, Sort,
// Smoothing, Iso, Adapt) keeps them all: it removes inner facets, computes every piece for
// every step, smooths the node values step by step, turns the errors into new sizes or
// orders (Adapt), sorts, then writes each piece with all its steps and the footer (which cuts
// the kept pieces at the iso values). OnGrid of a group
// evaluates the quantity at the nodes of the group's pieces in the elements of the other
// regions that hold them (the search grid of the current mesh).
// Reads:  the current mesh, Problem_S.Group.  Writes: Current (point, element, region); with
//         Adapt the mesh's H and P (every element: its new size and order).
// Errors: the quantity's, those of point location, of the adaptation and of the writers;
//         "You have to specify a Dimension for the adaptation (2 or 3)", "You have to specify
//         a Target for the adaptation (e.g. 0.01)", "Adaption not ready with more than one
//         time step"; the warnings "Node (%g,%g,%g) not found" (smoothing) and "Non-finite
//         value of '%s' on element %d (...)" once per print (post/PostFinite.h).
#include "Adaptation.h"
#include "PostElement.h"
#include "PostFinite.h"
#include "PostFormat.h"
#include "PostOperation.h"
#include "PostQuantity.h"
#include "PostSmoothing.h"
#include "SearchGrid.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/RecordTree.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
#include "language/ProblemStructure.h"

#include <algorithm>
#include <functional>

// The state of one print shared by its helpers.
struct ElementPrint {
  PostQuantity *L, *C;
  int Order;
  DefineQuantity *DQ0;
  QuantityOnElement *QS0;
  PostSubOperation *PSO;
  GrowList *TimeSteps;
  Value *Cumulative;       // one per time step, or null
  Element E;               // the mesh element of the piece in hand
  GrowList *Excluded;      // OnGrid of a group: its regions, left out when locating nodes
  SearchGrid *Grid;        // OnGrid of a group with a local quantity: of the current mesh
  Element Located;         // OnGrid of a group: the element holding the node in hand
  Pos_FiniteWatch Watch;   // values written that are not finite
};

static void loadElement(ElementPrint &P, int Index)
{
  GeoElement *GE = Geo_GetGeoElement(Index);
  if(P.E.GeoElement == GE) return;
  Init_Element(&P.E);
  P.E.GeoElement = GE;
  P.E.Num = GE->Num, P.E.Type = GE->Type, P.E.Region = GE->Region;
  Get_FillElementCoordinates(&P.E);
}

// nodeValue: the local quantity at node i of PE into *V: in the piece's own element, or
// (OnGrid of a group) in the element of the mesh that holds the node, the group's regions
// left out.
static void nodeValue(ElementPrint &P, PostElement *PE, int i, Value *V)
{
  if(!P.Grid) {
    Pos_EvaluatePostQuantity(P.L, P.DQ0, P.QS0, nullptr, &P.E, PE->u[i], PE->v[i], PE->w[i], V);
    return;
  }
  double u, v, w;
  Locate_PointInGrid(P.Grid, P.Excluded, &P.Located, P.PSO->Dimension, PE->x[i], PE->y[i], PE->z[i], &u, &v, &w);
  if(Msg.errorCount) return;
  Current.Region = P.Located.Region;
  Pos_EvaluatePostQuantity(P.L, P.DQ0, P.QS0, nullptr, &P.Located, u, v, w, V);
  Current.Region = P.E.Region;
}

// evaluateNode: the value of node i of PE at time step t (selected) into *V, combined with
// the cumulative value of the step.
static void evaluateNode(ElementPrint &P, PostElement *PE, int i, int t, Value *V)
{
  Current.x = PE->x[i], Current.y = PE->y[i], Current.z = PE->z[i];
  if(P.L) {
    nodeValue(P, PE, i, V);
    if(P.C) Pos_CombineQuantities(P.PSO->CombinationType, P.Order, V, &P.Cumulative[t]);
  }
  else if(P.C)
    *V = P.Cumulative[t];
  else
    Cal_ZeroScalar(V);
  Pos_WatchValue(&P.Watch, V, P.E.Num);
}

// writePiece: PE with its values of step t of n; with Iso the piece goes to the contour
// collection (Store: the piece itself, kept by the print until after the footer). Dummy:
// the adaptation record, or null.
static void writePiece(ElementPrint &P, PostElement *PE, int t, int n, int Store, double *Dummy = nullptr)
{
  Format_PostElement(P.PSO, P.PSO->Iso != 0, Store, Current.Time, t, n, Current.NbrHar,
                     P.PSO->HarmonicToTime, Dummy, PE);
}

// computeAndWrite: the node values of PE for every time step, each step written at once.
static void computeAndWrite(ElementPrint &P, PostElement *PE)
{
  loadElement(P, PE->Index);
  Current.Region = P.E.Region;
  int n = List_Count(P.TimeSteps);
  for(int t = 0; t < n && !Msg.errorCount; t++) {
    Pos_SelectTimeStep(P.TimeSteps, t);
    for(int i = 0; i < PE->NbrNodes && !Msg.errorCount; i++) evaluateNode(P, PE, i, t, &PE->Value[i]);
    if(!Msg.errorCount) writePiece(P, PE, t, n, 0);
  }
}

static bool inGroup(GrowList *Regions, const GeoElement *GE)
{
  int r = GE->Region;
  return !Regions || List_Search(Regions, &r, Cmp_Int);
}

static PostElement *pieceAt(GrowList *L, int i) { return *(PostElement **)List_ElementPtr(L, i); }

static void freePieces(GrowList *L)
{
  for(int i = 0; i < List_Count(L); i++) Pos_FreePostElement(pieceAt(L, i));
  List_Clear(L);
}

// A triangle on nodes a, b, c of a quadrangle piece.
static PostElement *triangleOf(const PostElement *Q, int a, int b, int c)
{
  PostElement *T = Pos_CreatePostElement(Q->Index, TRIANGLE, 3, Q->Depth);
  int k[3] = {a, b, c};
  for(int i = 0; i < 3; i++) {
    T->NumNodes[i] = Q->NumNodes[k[i]];
    T->u[i] = Q->u[k[i]], T->v[i] = Q->v[k[i]], T->w[i] = Q->w[k[i]];
    T->x[i] = Q->x[k[i]], T->y[i] = Q->y[k[i]], T->z[i] = Q->z[k[i]];
  }
  return T;
}

static void addToSkin(RecordTree *Tree, PostElement *PE)
{
  PostElement **twin = (PostElement **)Tree_FindPtr(Tree, &PE);
  if(twin) {
    PostElement *T = *twin;
    Tree_Remove(Tree, &PE);
    Pos_FreePostElement(T);
    Pos_FreePostElement(PE);
  }
  else
    Tree_Add(Tree, &PE);
}

// skin: the facets that no two elements share, split or subdivided as asked.
static void skin(GrowList *List, int Depth, int DecomposeInSimplex)
{
  RecordTree *tree = Tree_Create(sizeof(PostElement *), Pos_SortPostElement);
  int n = List_Count(List);
  for(int i = 0; i < n; i++) {
    addToSkin(tree, pieceAt(List, i));
    Msg_Progress(i + 1, n, "Post-processing (Skin)");
  }
  List_Clear(List);
  GrowList *kept = Tree_ToGrowList(tree);
  Tree_Delete(tree);
  for(int i = 0; i < List_Count(kept); i++) {
    PostElement *PE = pieceAt(kept, i);
    PostElement *parts[2] = {PE, nullptr};
    if(DecomposeInSimplex && PE->Type == QUADRANGLE) {
      parts[0] = triangleOf(PE, 0, 1, 2);
      parts[1] = triangleOf(PE, 0, 2, 3);
      Pos_FreePostElement(PE);
    }
    for(PostElement *p : parts) {
      if(!p) continue;
      if(Depth < 2)
        List_Add(List, &p);
      else
        Pos_SubdividePostElement(p, Geo_GetGeoElement(p->Index), List, p->Index, Depth, 1, 0);
    }
  }
  List_Delete(kept);
}

// The node values of the stored list for every time step, in one array: node k of the list
// (pieces numbered in the order they were made, nodes after one another) at step t is
// Values[t * NbrNodes + k]. A piece's own Value array holds one step only, and parsed records
// need all the steps of a piece together, so nothing is written until every step is known.
struct PieceStart {
  PostElement *PE;
  int First;       // its node 0 in the node numbering of the list
};
struct StoredValues {
  int NbrNodes, NbrSteps, NbrPieces;
  PieceStart *Start;  // in list order until the sort, then by piece address
  Value *Values;
};

static void initStore(StoredValues &S, GrowList *List, int NbrSteps)
{
  S.NbrPieces = List_Count(List), S.NbrSteps = NbrSteps, S.NbrNodes = 0;
  S.Start = (PieceStart *)Malloc(Malloc_ArraySize(S.NbrPieces, sizeof(PieceStart)));
  for(int i = 0; i < S.NbrPieces; i++) {
    S.Start[i].PE = pieceAt(List, i);
    S.Start[i].First = S.NbrNodes;
    S.NbrNodes += S.Start[i].PE->NbrNodes;
  }
  S.Values = (Value *)Malloc(Malloc_ArraySize(Malloc_ArraySize(S.NbrNodes, NbrSteps), sizeof(Value)));
}

static void freeStore(StoredValues &S)
{
  Free(S.Start);
  Free(S.Values);
}

// computeStored: the node values of PE for every time step into the store.
static void computeStored(ElementPrint &P, StoredValues &S, PostElement *PE, int First)
{
  loadElement(P, PE->Index);
  Current.Region = P.E.Region;
  for(int t = 0; t < S.NbrSteps && !Msg.errorCount; t++) {
    Pos_SelectTimeStep(P.TimeSteps, t);
    Value *V = S.Values + (size_t)t * S.NbrNodes + First;
    for(int i = 0; i < PE->NbrNodes && !Msg.errorCount; i++) evaluateNode(P, PE, i, t, &V[i]);
  }
}

static void smoothStore(StoredValues &S, GrowList *List)
{
  if(!S.NbrNodes) return;
  PostSmoothing Smooth;
  Pos_InitSmoothing(&Smooth, List);
  for(int t = 0; t < S.NbrSteps; t++) Pos_SmoothValues(&Smooth, S.Values + (size_t)t * S.NbrNodes);
  Pos_FreeSmoothing(&Smooth);
}

// ---- adaptation ----

// allowedOrder: the listed order that replaces p: the largest one below p, else the first.
static double allowedOrder(GrowList *Values, double p)
{
  double best = 0.;
  bool found = false;
  for(int k = 0; k < List_Count(Values); k++) {
    double v;
    List_Read(Values, k, &v);
    if(v < p && (!found || v > best)) best = v, found = true;
  }
  if(!found) List_Read(Values, 0, &best);
  return best;
}

// sizesAndOrders: the longest edge and order 1 of every mesh element into H and P (slot
// i + 1 for element i), made for the current number of elements, and every error at Target:
// elements the print does not reach count as meeting it.
static void sizesAndOrders(GeoData *Geo, int Nbr, double Target, double *Error)
{
  size_t slots = Malloc_ArraySize((size_t)Nbr + 2, sizeof(double));
  Geo->H = (double *)Realloc(Geo->H, slots);
  Geo->P = (double *)Realloc(Geo->P, slots);
  Geo->H[0] = Geo->P[0] = Geo->H[Nbr + 1] = Geo->P[Nbr + 1] = -1.;
  Element E;
  Init_Element(&E);
  for(int i = 0; i < Nbr && !Msg.errorCount; i++) {
    GeoElement *GE = Geo_GetGeoElement(i);
    E.GeoElement = GE;
    E.Num = GE->Num, E.Type = GE->Type, E.Region = GE->Region;
    Get_FillElementCoordinates(&E);
    Geo->H[i + 1] = Get_MaxEdgeLength(&E);
    Geo->P[i + 1] = 1.;
    Error[i + 1] = Target;
  }
}

// adaptStore: the error of each element that has pieces (the mean of the first component
// over the nodes of its pieces; the last piece decides), the new sizes or orders in the
// mesh, and every node value replaced by its element's new size (H1, H2) or order (P1).
// Out: Error (1 .. number of elements), written into the adaptation records.
static void adaptStore(ElementPrint &P, StoredValues &S, double *Error)
{
  PostSubOperation *PSO = P.PSO;
  GeoData *geo = Geo_GetCurrentGeoData();
  int nbr = Geo_GetNbrGeoElements();
  sizesAndOrders(geo, nbr, PSO->Target, Error);
  if(Msg.errorCount) return;
  for(int k = 0; k < S.NbrPieces; k++) {
    const PostElement *PE = S.Start[k].PE;
    const Value *V = S.Values + S.Start[k].First;
    double sum = 0.;
    for(int i = 0; i < PE->NbrNodes; i++) sum += V[i].Val[0];
    if(PE->NbrNodes) Error[PE->Index + 1] = sum / PE->NbrNodes;
  }
  Adapt_Refinement(nbr, PSO->Adapt, PSO->Dimension, Error, geo->H, geo->P, PSO->Target);
  if(Msg.errorCount) return;
  if(PSO->Values && List_Count(PSO->Values))
    for(int i = 1; i <= nbr; i++) geo->P[i] = allowedOrder(PSO->Values, geo->P[i]);
  const double *newValue = PSO->Adapt == ADAPT_H1 || PSO->Adapt == ADAPT_H2 ? geo->H : geo->P;
  for(int k = 0; k < S.NbrPieces; k++) {
    const PostElement *PE = S.Start[k].PE;
    for(int t = 0; t < S.NbrSteps; t++) {
      Value *V = S.Values + (size_t)t * S.NbrNodes + S.Start[k].First;
      for(int i = 0; i < PE->NbrNodes; i++) {
        Cal_ZeroScalar(&V[i]);
        V[i].Val[0] = newValue[PE->Index + 1];
      }
    }
  }
}

// adaptRecord: the Adaptation format's record of PE: element number, error, new size, new
// order, and on the first record the number of records (the count line of the section).
static void adaptRecord(const PostElement *PE, const double *Error, int First, int Count, double Record[5])
{
  const GeoData *geo = Geo_GetCurrentGeoData();
  int slot = PE->Index + 1;
  Record[0] = Geo_GetGeoElement(PE->Index)->Num;
  Record[1] = Error[slot];
  Record[2] = geo->H[slot];
  Record[3] = geo->P[slot];
  Record[4] = First ? Count : 0;
}

// writeStored: every piece of the (sorted) list with all its steps; Error (adaptation, else
// null) gives the Adaptation format its records.
static void writeStored(ElementPrint &P, StoredValues &S, GrowList *List, const double *Error)
{
  auto byAddress = [](const PieceStart &a, const PieceStart &b) {
    return std::less<const PostElement *>()(a.PE, b.PE);
  };
  std::sort(S.Start, S.Start + S.NbrPieces, byAddress);
  for(int i = 0; i < List_Count(List) && !Msg.errorCount; i++) {
    PostElement *PE = pieceAt(List, i);
    PieceStart key = {PE, 0};
    int First = std::lower_bound(S.Start, S.Start + S.NbrPieces, key, byAddress)->First;
    Current.Region = Geo_GetGeoElement(PE->Index)->Region;
    for(int t = 0; t < S.NbrSteps && !Msg.errorCount; t++) {
      Pos_SelectTimeStep(P.TimeSteps, t);
      const Value *V = S.Values + (size_t)t * S.NbrNodes + First;
      for(int k = 0; k < PE->NbrNodes; k++) PE->Value[k] = V[k];
      double record[5], *dummy = nullptr;
      if(Error && P.PSO->Format == FORMAT_ADAPTATION) {
        adaptRecord(PE, Error, i == 0 && t == 0, List_Count(List) * S.NbrSteps, record);
        dummy = record;
      }
      writePiece(P, PE, t, S.NbrSteps, 1, dummy);
    }
  }
}

// storedPrint: generate, skin, compute every piece for every step, smooth, adapt, sort,
// write. The sort comes after the compute: the chain sort keeps its orientation and position
// in u[0] and v[0], the reference point of node 0.
static void storedPrint(ElementPrint &P, GrowList *Regions, int Step)
{
  PostSubOperation *PSO = P.PSO;
  int nbr = Geo_GetNbrGeoElements();
  GrowList *List = List_Create(nbr / 10 + 10, nbr / 10 + 10, sizeof(PostElement *));
  int depth = PSO->Skin && PSO->Depth >= 2 ? 1 : PSO->Depth;
  for(int i = 0; i < nbr && !Msg.errorCount; i += Step) {
    GeoElement *GE = Geo_GetGeoElement(i);
    if(!inGroup(Regions, GE)) continue;
    Pos_BuildPostElements(GE, List, i, depth, PSO->Skin, PSO->EvaluationPoints,
                          PSO->Skin ? 0 : PSO->DecomposeInSimplex);
    Msg_Progress(i + 1, nbr, "Post-processing (Generate)");
  }
  if(PSO->Skin && !Msg.errorCount) skin(List, PSO->Depth, PSO->DecomposeInSimplex);
  StoredValues S;
  initStore(S, List, List_Count(P.TimeSteps));
  for(int i = 0; i < S.NbrPieces && !Msg.errorCount; i++) {
    computeStored(P, S, S.Start[i].PE, S.Start[i].First);
    Msg_Progress(i + 1, S.NbrPieces, "Post-processing (Compute)");
  }
  if(PSO->Smoothing && !Msg.errorCount) smoothStore(S, List);
  double *error = nullptr;
  if(PSO->Adapt && !Msg.errorCount) {
    error = (double *)Malloc(Malloc_ArraySize((size_t)nbr + 2, sizeof(double)));
    adaptStore(P, S, error);
  }
  if(!Msg.errorCount) {
    if(PSO->Sort == 1) List_Sort(List, Pos_SortPostElement);
    else if(PSO->Sort == 2) Pos_SortConnectivity(List);
  }
  if(!Msg.errorCount) writeStored(P, S, List, error);
  if(!Msg.errorCount) Pos_WriteFooter(PSO, P.TimeSteps, 1);
  Free(error);
  freeStore(S);
  freePieces(List);
  List_Delete(List);
}

static void streamedPrint(ElementPrint &P, GrowList *Regions, int Step)
{
  PostSubOperation *PSO = P.PSO;
  int nbr = Geo_GetNbrGeoElements();
  GrowList *List = List_Create(20, 20, sizeof(PostElement *));
  for(int i = 0; i < nbr && !Msg.errorCount; i += Step) {
    GeoElement *GE = Geo_GetGeoElement(i);
    if(!inGroup(Regions, GE)) continue;
    Pos_BuildPostElements(GE, List, i, PSO->Depth, 0, PSO->EvaluationPoints,
                          PSO->DecomposeInSimplex);
    for(int k = 0; k < List_Count(List) && !Msg.errorCount; k++) computeAndWrite(P, pieceAt(List, k));
    freePieces(List);
    Msg_Progress(i + 1, nbr, "Post-processing (Compute)");
  }
  List_Delete(List);
  if(!Msg.errorCount) Pos_WriteFooter(PSO, P.TimeSteps, 0);
}

// adaptChecks: what the adaptation needs of the print; returns -1 after the error.
static int adaptChecks(const PostSubOperation *PSO, GrowList *TimeSteps)
{
  if(PSO->Dimension == 4) {  // the parser's "not given"
    Msg_Error("You have to specify a Dimension for the adaptation (2 or 3)");
    return -1;
  }
  if(PSO->Target < 0.) {
    Msg_Error("You have to specify a Target for the adaptation (e.g. 0.01)");
    return -1;
  }
  if(List_Count(TimeSteps) > 1) {
    Msg_Error("Adaption not ready with more than one time step");
    return -1;
  }
  return 0;
}

void Pos_PrintOnElementsOf(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                           QuantityOnElement *QS0, PostSubOperation *PSO)
{
  ElementPrint P;
  P.L = L, P.C = C, P.Order = Order, P.DQ0 = DQ0, P.QS0 = QS0, P.PSO = PSO;
  P.TimeSteps = Pos_InitTimeSteps(PSO);
  P.Cumulative = nullptr;
  Pos_WatchStart(&P.Watch);
  Init_Element(&P.E);
  P.E.GeoElement = nullptr;
  const char *A, *B;
  Pos_ViewNames(L, C, Order, &A, &B);
  // The header carries the print's own time and step number: those of its first step.
  if(List_Count(P.TimeSteps)) Pos_SelectTimeStep(P.TimeSteps, 0);
  Format_PostHeader(PSO, Current.Time, (int)Current.TimeStep, A, B, PSO->CombinationType);
  if(PSO->Adapt && adaptChecks(PSO, P.TimeSteps)) {
    List_Delete(P.TimeSteps);
    return;
  }
  GrowList *Regions = Pos_SupportRegions(PSO->Case.RegionIndex);
  P.Excluded = Regions;
  P.Grid = nullptr;
  if(PSO->SubType == 5 && L) {
    P.Grid = &Geo_GetCurrentGeoData()->Grid;
    Init_SearchGrid(P.Grid);
    Init_Element(&P.Located);
    P.Located.GeoElement = nullptr;
    P.Located.Num = P.Located.Region = POST_NO_ELEMENT, P.Located.Type = 0;
  }
  if(C) P.Cumulative = Pos_EvaluateCumulativeQuantities(PSO->Supports[Order ? 1 : 0], P.TimeSteps, C, DQ0, QS0);
  int Step = PSO->Depth < 0 ? -PSO->Depth : 1;
  Element *savedElement = Current.Element;
  if(!Msg.errorCount) {
    Msg_ResetProgressMeter();
    if(PSO->Skin || PSO->Sort || PSO->Smoothing || PSO->Iso || PSO->Adapt) storedPrint(P, Regions, Step);
    else streamedPrint(P, Regions, Step);
  }
  Pos_WatchReport(&P.Watch, A, B, "element");
  Current.Element = savedElement;
  Free(P.Cumulative);
  List_Delete(P.TimeSteps);
}

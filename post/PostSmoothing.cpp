// post/PostSmoothing.cpp: the node records of a stored list of post elements and the running
// mean of the node values per record, one time step at a time.
// Reads:  the current mesh (characteristic length), Current.NbrHar.  Writes: the caller's
//         PostSmoothing and value array.
// Errors: none; Msg_Warning "Node (%g,%g,%g) not found".
#include "PostSmoothing.h"
#include "PostElement.h"
#include "assembly/ValueKernel.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/RecordTree.h"
#include "geometry/GeoData.h"

// A record of the smoothing tree: the node position and its slot in the per-record arrays.
struct SmoothingNode {
  double x, y, z;
  int Slot;
};

static double nodeTolerance()
{
  GeoData *G = Geo_GetCurrentGeoData();
  return 1.e-8 * (G && G->CharacteristicLength > 0. ? G->CharacteristicLength : 1.);
}

static int compareWithin(double a, double b, double tol)
{
  if(a - b > tol) return 1;
  if(a - b < -tol) return -1;
  return 0;
}

int Pos_CompareNodeCoordinates(const void *a, const void *b)
{
  const double *A = (const double *)a, *B = (const double *)b;
  double tol = nodeTolerance();
  int c = compareWithin(A[0], B[0], tol);
  if(!c) c = compareWithin(A[1], B[1], tol);
  if(!c) c = compareWithin(A[2], B[2], tol);
  return c;
}

static int countNodes(GrowList *List)
{
  int n = 0;
  for(int i = 0; i < List_Count(List); i++) n += (*(PostElement **)List_ElementPtr(List, i))->NbrNodes;
  return n;
}

void Pos_InitSmoothing(PostSmoothing *S, GrowList *List)
{
  int nbr = countNodes(List), pieces = List_Count(List);
  S->NbrNodes = nbr, S->NbrSlots = 0;
  S->Merge = (int *)Malloc(Malloc_ArraySize(nbr, sizeof(int)));
  S->Take = (int *)Malloc(Malloc_ArraySize(nbr, sizeof(int)));
  RecordTree *tree = Tree_Create(sizeof(SmoothingNode), Pos_CompareNodeCoordinates);
  SmoothingNode r;
  for(int i = 0, k = 0; i < pieces; i++) {
    PostElement *PE = *(PostElement **)List_ElementPtr(List, i);
    for(int j = 0; j < PE->NbrNodes; j++, k++) {
      r.x = PE->x[j], r.y = PE->y[j], r.z = PE->z[j];
      SmoothingNode *found = (SmoothingNode *)Tree_FindPtr(tree, &r);
      if(found)
        S->Merge[k] = found->Slot;
      else {
        r.Slot = S->Merge[k] = S->NbrSlots++;
        Tree_Add(tree, &r);
      }
    }
    Msg_Progress(i + 1, pieces, "Smoothing (phase 1)");
  }
  // The comparator is not transitive, so in principle a node can miss the record it went
  // into: it then keeps its own value rather than take another node's.
  for(int i = 0, k = 0; i < pieces; i++) {
    PostElement *PE = *(PostElement **)List_ElementPtr(List, i);
    for(int j = 0; j < PE->NbrNodes; j++, k++) {
      r.x = PE->x[j], r.y = PE->y[j], r.z = PE->z[j];
      SmoothingNode *found = (SmoothingNode *)Tree_FindPtr(tree, &r);
      S->Take[k] = found ? found->Slot : -1;
      if(!found) Msg_Warning("Node (%g,%g,%g) not found", r.x, r.y, r.z);
    }
    Msg_Progress(i + 1, pieces, "Smoothing (phase 2)");
  }
  Tree_Delete(tree);
  S->Count = (int *)Malloc(Malloc_ArraySize(S->NbrSlots, sizeof(int)));
  S->Mean = (Value *)Malloc(Malloc_ArraySize(S->NbrSlots, sizeof(Value)));
}

// merge: the running mean M of n values takes V as value n + 1.
static void merge(Value *M, int n, const Value *V, int NbrHar)
{
  if(!n) {
    *M = *V;
    return;
  }
  double a = n / (n + 1.), b = 1. / (n + 1.);
  int nc = Cal_NbrComponents(M->Type);
  for(int h = 0; h < NbrHar; h++)
    for(int c = 0; c < nc; c++)
      M->Val[MAX_DIM * h + c] = M->Val[MAX_DIM * h + c] * a + V->Val[MAX_DIM * h + c] * b;
}

void Pos_SmoothValues(PostSmoothing *S, Value *V)
{
  int NbrHar = Cal_NbrHar();
  for(int s = 0; s < S->NbrSlots; s++) S->Count[s] = 0;
  for(int k = 0; k < S->NbrNodes; k++) {
    int s = S->Merge[k];
    merge(&S->Mean[s], S->Count[s]++, &V[k], NbrHar);
  }
  for(int k = 0; k < S->NbrNodes; k++)
    if(S->Take[k] >= 0) V[k] = S->Mean[S->Take[k]];
}

void Pos_FreeSmoothing(PostSmoothing *S)
{
  Free(S->Merge);
  Free(S->Take);
  Free(S->Count);
  Free(S->Mean);
  S->Merge = S->Take = S->Count = nullptr;
  S->Mean = nullptr;
  S->NbrNodes = S->NbrSlots = 0;
}

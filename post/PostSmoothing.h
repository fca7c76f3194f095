// post/PostSmoothing.h: smoothing of the node values of a stored list of post elements: the
// nodes that coincide (within 1e-8 x the characteristic length, per coordinate) share one
// record, and every node takes the running mean of the values of its record.
// The records are matched once per print; the means are taken once per time step.
#ifndef KESTRUM_POSTSMOOTHING_H
#define KESTRUM_POSTSMOOTHING_H

#include "common/GrowList.h"

struct Value;

// The node records of one stored list, nodes numbered piece after piece in list order.
struct PostSmoothing {
  int NbrNodes;   // nodes of every piece of the list
  int NbrSlots;   // records (distinct node positions)
  int *Merge;     // per node: the record its value goes into
  int *Take;      // per node: the record it takes its value from, -1 when not found
  int *Count;     // per record: the values merged so far in the step in hand
  Value *Mean;    // per record: their running mean
};

// Pos_CompareNodeCoordinates: comparator of two smoothing records (x, y, z first in each):
// x, then y, then z, each equal within 1e-8 x the characteristic length of the current mesh.
// Not transitive: it orders the smoothing tree only.
int Pos_CompareNodeCoordinates(const void *a, const void *b);

// Pos_InitSmoothing: the records of the nodes of List (PostElement pointers): phase 1 finds or
// makes the record of every node, phase 2 finds again the record each node takes.
// State: the current mesh (characteristic length); progress "Smoothing (phase 1)" and
//        "(phase 2)".  On failure: the warning "Node (%g,%g,%g) not found" for a node whose
//        record phase 2 misses; that node keeps its own value.
void Pos_InitSmoothing(PostSmoothing *S, GrowList *List);

// Pos_SmoothValues: V holds the NbrNodes values of one time step (node order of the list);
// each becomes the mean of the values of its record (each merged as value x n/(n+1) + node
// value x 1/(n+1) in node order).  State: Current.NbrHar (the live harmonics).
void Pos_SmoothValues(PostSmoothing *S, Value *V);

// Pos_FreeSmoothing: frees the arrays of S.
void Pos_FreeSmoothing(PostSmoothing *S);

#endif

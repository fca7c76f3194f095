// post/PostFinite.h: values that are not finite in one print (a division by zero in a post
// quantity): a test of the live components of each value written, and one warning per print
// naming the quantity, the first place and the count.
// State: the caller's Pos_FiniteWatch.  Errors: none (the warning only).
#ifndef KESTRUM_POSTFINITE_H
#define KESTRUM_POSTFINITE_H

#include "assembly/ValueKernel.h"

#include <cmath>

struct Pos_FiniteWatch {
  int Count;       // values with a component that is Inf or NaN, so far in the print
  int FirstPlace;  // element number or region of the first of them (POST_NO_ELEMENT: none)
};

static inline void Pos_WatchStart(Pos_FiniteWatch *W) { W->Count = 0, W->FirstPlace = 0; }

// Pos_WatchValue: counts V when a live component is not finite; the first one keeps Place.
// In: V (a value of a known type), Place (element number, region or POST_NO_ELEMENT).
// State: *W.  Cheap enough for every value of a print: no call, no allocation.
static inline void Pos_WatchValue(Pos_FiniteWatch *W, const Value *V, int Place)
{
  int n = Cal_NbrComponents(V->Type), nh = Cal_NbrHar();
  for(int h = 0; h < nh; h++)
    for(int k = 0; k < n; k++)
      if(!std::isfinite(V->Val[MAX_DIM * h + k])) {
        if(!W->Count++) W->FirstPlace = Place;
        return;
      }
}

// Pos_WatchReport: after the print, when a value was not finite, the warning "Non-finite
// value of 'A' on <PlaceKind> <place> (<n> value(s) in this print)" ("'A' and 'B'" for a
// combination; no place for POST_NO_ELEMENT; "of a printed expression" without a name).
// In: A, B (quantity names, null where absent), PlaceKind ("element", "region").  State: none.
void Pos_WatchReport(const Pos_FiniteWatch *W, const char *A, const char *B, const char *PlaceKind);

#endif

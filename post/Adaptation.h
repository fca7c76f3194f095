// post/Adaptation.h: mesh adaptation from an error per element: new element sizes meeting an
// error target (H1) or an element count (H2), or new interpolation orders (P1), each from a
// dual objective in one Lagrange multiplier, bracketed and minimised in one dimension.
// Arrays are indexed 1 .. N (entry 0 unused), as the mesh keeps its adaptation data.
#ifndef KESTRUM_ADAPTATION_H
#define KESTRUM_ADAPTATION_H

#include "Numeric/Min1D.h"

// Adaptation methods (Kw_AdaptationTypes).
enum { ADAPT_P1 = 1, ADAPT_H1 = 3, ADAPT_H2 = 4 };

// What the objectives read: N elements of errors e, sizes h and orders p (1 .. N), the
// dimension d, the target E0 and, for P1, the reference size hs.
struct AdaptState {
  int N, Dimension;
  double Target, Hs;
  const double *e, *h, *p;
};

// The negated dual functions of the multiplier Lambda (minimising one maximises the dual).
// P1 leaves out the elements of size 0 and counts an error of 0 as 1e-12; H1 takes the
// limit 0 for the terms of an element of error 0; H2 counts an error of 0 as 1e-12.
// In: Data, an AdaptState.  State: none.  On failure: none (NaN outside their domain).
double Adapt_ObjectiveP1(double Lambda, void *Data);
double Adapt_ObjectiveH1(double Lambda, void *Data);
double Adapt_ObjectiveH2(double Lambda, void *Data);

// Adapt_MinimizeObjective: brackets F from (1e-12, 100) for P1 and H1, from (1e-15, 1e-12)
// otherwise, then minimises it to 1e-4. Out: *Lambda. Returns the minimum.
// State: none.  On failure: MIN1D's error; the point reached is returned.
double Adapt_MinimizeObjective(int Type, Min1D_Function F, void *Data, double *Lambda);

// Adapt_Refinement: runs one method on e, h, p (1 .. N) with dimension d and target E0:
// new h (H1, H2), new real orders p (P1; elements of size 0 keep h and p), or in H1 the
// reduction factor in p; info line with the target, the prediction and the objective.
// Returns |objective minimum|.
// State: none.  On failure: Msg_Error "Unknown adaptation method" (arrays untouched, 0);
//        MIN1D's error; a warning when P1 finds no element of size above 0 (untouched, 0).
double Adapt_Refinement(int N, int Type, int Dimension, const double *e, double *h, double *p,
                        double E0);

#endif

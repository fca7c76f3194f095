// assembly/F_Interpolation.h: the table caches of the interpolation built-in functions, shared
// with the hysteresis models (bilinear tables, Jiles-Atherton parameters).
#ifndef KESTRUM_F_INTERPOLATION_H
#define KESTRUM_F_INTERPOLATION_H

#include "BuiltinFunctionTable.h"

// A 2-D grid {NbrLines, NbrColumns, x..., y..., matrix...}; entry (i, j) at i + NbrLines j.
struct BilinearTableCache {
  BuiltinCache Header;
  int NbrLines, NbrColumns;
  double *X, *Y, *Matrix;
};

// BilinearTable_Init: the grid of a call, built from its parameters on the first call.
// In: Fct (Parameters {NbrLines >= 2, NbrColumns >= 2, strictly increasing x and y, matrix}).
// State: Fct->Cache.  On failure: Msg_Error ("Bad size of input data (expected = %d ; found =
//        %d). ...", or the grid's fault), returns null and keeps no cache.
BilinearTableCache *BilinearTable_Init(struct BuiltinFunctionCall *Fct);

// BilinearLookup: the bilinear value at (xp, yp), clamped to the grid.  Returns 0.
int BilinearLookup(const BilinearTableCache *Table, double xp, double yp, double *Result);

// The parameters of a Jiles-Atherton call, copied on the first call.
struct JilesParametersCache {
  BuiltinCache Header;
  int NbrParameters;
  double *Parameters;
  int Verdict;  // 0 here; the Jiles-Atherton functions judge a, k, c once, right after the
                // first Init of the record (1 usable, -1 refused, 0 not five values)
};

// JilesParameters_Init: the parameter copy of a call (made on the first call).  State: Fct->Cache.
JilesParametersCache *JilesParameters_Init(struct BuiltinFunctionCall *Fct);

#endif

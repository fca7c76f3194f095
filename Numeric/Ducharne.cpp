// Numeric/Ducharne.cpp: the tabulated Ducharne hysteresis model: h, the reluctivity and dh/db
// from a measured slope surface dh/db(h, b) of the ascending branch (lines over h, columns
// over b), each vector component integrated alone.  A falling branch reads the table at the
// point mirrored through the origin, so one ascending table serves both directions.
// Reads:   harmonic 0, components 0..2, of the three arguments (their types are not checked).
// Writes:  the call's Cache (the table); the result's type and its harmonic-0 components.
// Errors:  the table's checks of BilinearTable_Init; the result is then not written.  A point
//          outside the table takes the border value.
#include "JilesAtherton.h"
#include "assembly/Value.h"

typedef struct BuiltinFunctionCall Call;

// DucharneIntegrate: y at x1 from y0 at x0, in 200 explicit steps with the slope taken at the
// start of each step, read at (s y, s x) with s the sign of the change (no change rises).
static double DucharneIntegrate(const BilinearTableCache *Table, double y0, double x0, double x1)
{
  double s = x1 - x0 < 0. ? -1. : 1., step = (x1 - x0) / 200., y = y0, x = x0;
  for(int i = 0; i < 200; i++) {
    double slope;
    BilinearLookup(Table, s * y, s * x, &slope);
    y += slope * step;
    x += step;
  }
  return y;
}

// setDiagonal: a symmetric tensor result with the given diagonal.
static void setDiagonal(Value *V, const double d[3])
{
  V->Type = TENSOR_SYM;
  V->Val[0] = d[0], V->Val[3] = d[1], V->Val[5] = d[2];
  V->Val[1] = V->Val[2] = V->Val[4] = 0.;
}

// integrate: the three components of h at t_i; the table is built on the first call.
static int integrate(Call *Fct, const Value *A, double h[3])
{
  const BilinearTableCache *t = BilinearTable_Init(Fct);
  if(!t) return -1;
  for(int i = 0; i < 3; i++) h[i] = DucharneIntegrate(t, A[0].Val[i], A[1].Val[i], A[2].Val[i]);
  return 0;
}

void F_h_Ducharne(Call *Fct, Value *A, Value *V)
{
  double h[3];
  if(integrate(Fct, A, h)) return;
  V->Type = VECTOR;
  V->Val[0] = h[0], V->Val[1] = h[1], V->Val[2] = h[2];
}

void F_nu_Ducharne(Call *Fct, Value *A, Value *V)
{
  double h[3], nu[3];
  if(integrate(Fct, A, h)) return;
  for(int i = 0; i < 3; i++) {
    double b = A[2].Val[i];
    nu[i] = b == 0. ? Hysteresis_InvMu0_1e4 : h[i] / b;
  }
  setDiagonal(V, nu);
}

void F_dhdb_Ducharne(Call *Fct, Value *A, Value *V)
{
  const BilinearTableCache *t = BilinearTable_Init(Fct);
  if(!t) return;
  double d[3];
  for(int i = 0; i < 3; i++) {
    double s = A[2].Val[i] - A[1].Val[i] < 0. ? -1. : 1.;
    BilinearLookup(t, s * A[0].Val[i], s * A[1].Val[i], &d[i]);
  }
  setDiagonal(V, d);
}

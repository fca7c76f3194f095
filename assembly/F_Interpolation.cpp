// assembly/F_Interpolation.cpp: interpolation and table built-in functions: piecewise-linear
// and Akima interpolation with their derivatives, bilinear grids and tables indexed by the
// current entity. Each table is built and checked from the call's parameters on its first
// call and kept in the call's Cache for the rest of the run.
// Reads:   Current.NbrHar, Current.NumEntity.  Writes: the call's Cache, the result value.
// Errors:  Msg_Error "Bad argument for linear interpolation (%g < %g)", the table checks
//          (too few points, abscissas not increasing, grid sizes), "Unknown Entity Index (%d)
//          in ValueFromIndex Table"; the result is then not written.
#include "F_Interpolation.h"
#include "ValueKernel.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include <cmath>
#include <cstdlib>

// Looks up values in tables that arrive as flat lists of numbers. The 1-D functions share
// interpolate, which fetches the call's record, finds the segment holding the argument and
// evaluates it by kind; the bilinear and entity functions likewise fetch, locate and evaluate. A
// fetch that finds Fct->Cache set returns it without looking at the parameters or the kind again,
// so a call record has to stay with one function. A record is attached to the call only once it is
// complete, so a refused table is checked and reported again on the next call.
// JilesParameters_Init locates nothing and only keeps a copy of the parameters.
typedef struct BuiltinFunctionCall Call;

static double *newDoubles(int n) { return (double *)Malloc(Malloc_ArraySize(n, sizeof(double))); }

// ---- 1-D tables ----

struct InterpolationCache {
  BuiltinCache Header;
  int Count;
  double *X, *Y;
  double *XMid, *SMid;                      // derived table of dInterpolationLinear2
  // On segment k, with s = x - X[k], the Akima curve is Y[k] + B s + C s^2 + D s^3. B has a value
  // at each knot; the last entries of C and D are not set, since no segment starts at the last
  // knot.
  double *AkimaSlopes, *AkimaB, *AkimaC, *AkimaD;
};

static void releaseInterpolation(void *Cache)
{
  InterpolationCache *c = (InterpolationCache *)Cache;
  Free(c->X), Free(c->Y), Free(c->XMid), Free(c->SMid);
  Free(c->AkimaSlopes), Free(c->AkimaB), Free(c->AkimaC), Free(c->AkimaD);
  Free(c);
}

// The order matters: Names is indexed by these values, and the test Kind >= AKIMA has to select
// both Akima kinds and nothing else.
enum { LINEAR, DLINEAR, DLINEAR2, AKIMA, DAKIMA };
static const char *const Names[] = {"InterpolationLinear", "dInterpolationLinear", "dInterpolationLinear2",
                                    "InterpolationAkima", "dInterpolationAkima"};

// checkTable: the table of {x0, y0, x1, y1, ...}: enough points and strictly increasing x
// (a repeated x divides by zero, a decreasing one breaks the segment search).
static int checkTable(const Call *Fct, int Kind)
{
  // Akima needs three points because makeAkima extends the slopes from two real ones, m[0] and
  // m[1].
  int count = Fct->NbrParameters / 2, least = Kind >= AKIMA ? 3 : 2;
  if(Fct->NbrParameters % 2 || count < least) {
    Msg_Error("Function '%s' needs a table of at least %d points {x0, y0, x1, y1, ...} (found %d parameters)",
              Names[Kind], least, Fct->NbrParameters);
    return -1;
  }
  const double *p = Fct->Parameters;
  // The comparison is negated so that a NaN abscissa is refused too.
  for(int i = 1; i < count; i++)
    if(!(p[2 * i] > p[2 * i - 2])) {
      Msg_Error("Function '%s' needs strictly increasing abscissas (x%d = %g after %g)", Names[Kind], i,
                p[2 * i], p[2 * i - 2]);
      return -1;
    }
  // This puts the first midpoint above the 0 stored in XMid[0]. As x increases, later sums of
  // neighbours are larger still, so the differences of squares that SMid divides by are positive
  // as well.
  if(Kind == DLINEAR2 && !(p[0] + p[2] > 0.)) {
    Msg_Error("Function 'dInterpolationLinear2' needs x0 + x1 > 0 (found %g)", p[0] + p[2]);
    return -1;
  }
  return 0;
}

static void makeAkima(InterpolationCache *c)
{
  int n = c->Count;
  double *m = c->AkimaSlopes = newDoubles(n + 4);
  // The shift allows indices -2 and -1; AkimaSlopes keeps the unshifted address, which is the one
  // to free.
  m += 2;  // m[-2] .. m[n]
  for(int k = 0; k < n - 1; k++) m[k] = (c->Y[k + 1] - c->Y[k]) / (c->X[k + 1] - c->X[k]);
  // Two slopes are added at each end by continuing the last difference, so that the end knots also
  // have two slopes on each side. For points (0,0), (1,1), (2,4) the real slopes are 1 and 3, and
  // the extended list is -3, -1, 1, 3, 5, 7.
  m[-1] = 2. * m[0] - m[1];
  m[-2] = 2. * m[-1] - m[0];
  m[n - 1] = 2. * m[n - 2] - m[n - 3];
  m[n] = 2. * m[n - 1] - m[n - 2];
  c->AkimaB = newDoubles(n);
  c->AkimaC = newDoubles(n);
  c->AkimaD = newDoubles(n);
  for(int k = 0; k < n; k++) {
    double g = fabs(m[k + 1] - m[k]), h = fabs(m[k - 1] - m[k - 2]);
    // Each neighbouring slope is weighted by the change of slope on the opposite side, so the
    // flatter side dominates. When both changes vanish the weights would be 0/0, and the plain
    // mean is taken. In the example above, knot 1 has g = h = 2 and gets (2*1 + 2*3)/4 = 2.
    c->AkimaB[k] = g + h <= 1e-30 ? 0.5 * (m[k - 1] + m[k]) : (g * m[k - 1] + h * m[k]) / (g + h);
  }
  for(int k = 0; k < n - 1; k++) {
    double D = c->X[k + 1] - c->X[k], t0 = c->AkimaB[k], t1 = c->AkimaB[k + 1];
    // C and D make the cubic reach Y[k+1] with slope t1 at the right knot, so value and slope are
    // continuous there. In the example, segment 0 has t0 = 0 and t1 = 2, giving C = 1 and D = 0,
    // which is x^2.
    c->AkimaC[k] = (3. * m[k] - 2. * t0 - t1) / D;
    c->AkimaD[k] = (t0 + t1 - 2. * m[k]) / (D * D);
  }
}

static InterpolationCache *interpolationCache(Call *Fct, int Kind)
{
  if(Fct->Cache) return (InterpolationCache *)Fct->Cache;
  if(checkTable(Fct, Kind) < 0) return nullptr;
  // Zeroed memory leaves null pointers for the tables this kind does not build;
  // releaseInterpolation passes them all to Free without knowing the kind.
  InterpolationCache *c = (InterpolationCache *)Calloc(1, sizeof(InterpolationCache));
  c->Header.Release = releaseInterpolation;
  c->Count = Fct->NbrParameters / 2;
  c->X = newDoubles(c->Count);
  c->Y = newDoubles(c->Count);
  for(int i = 0; i < c->Count; i++) c->X[i] = Fct->Parameters[2 * i], c->Y[i] = Fct->Parameters[2 * i + 1];
  if(Kind == DLINEAR2) {
    c->XMid = newDoubles(c->Count);
    c->SMid = newDoubles(c->Count);
    c->XMid[0] = 0.;
    // SMid[k] is the increment of x*y divided by the increment of x^2 over a segment, placed at
    // the segment's midpoint. The table (0,0), (1,2), (3,4) gives XMid = 0, 0.5, 2 and SMid[1] =
    // 2/1 = 2, SMid[2] = (12 - 2)/(9 - 1) = 1.25.
    for(int k = 1; k < c->Count; k++) {
      c->XMid[k] = 0.5 * (c->X[k - 1] + c->X[k]);
      c->SMid[k] = (c->X[k] * c->Y[k] - c->X[k - 1] * c->Y[k - 1]) /
                   (c->X[k] * c->X[k] - c->X[k - 1] * c->X[k - 1]);
    }
    // Repeating the first value keeps the result constant from 0 to the first midpoint.
    c->SMid[0] = c->SMid[1];
  }
  if(Kind >= AKIMA) makeAkima(c);
  Fct->Cache = c;
  return c;
}

// segment: the first k with x <= X[k+1] (Count - 2 above the last knot); -1 below X[0].
static int segment(const double *X, int Count, double x)
{
  if(x < X[0]) return -1;
  int lo = 0, hi = Count - 2;
  if(x > X[Count - 1]) return hi;
  while(lo < hi) {
    int mid = (lo + hi) / 2;
    if(x <= X[mid + 1]) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

static double linear(const double *X, const double *Y, int k, double x)
{
  // Beyond the last knot the same formula, with k = Count - 2, continues the last segment as a
  // straight line.
  return Y[k + 1] + (x - X[k + 1]) * (Y[k + 1] - Y[k]) / (X[k + 1] - X[k]);
}

static void interpolate(Call *Fct, Value *A, Value *V, int Kind)
{
  if(Current.NbrHar > NBR_MAX_HARMONIC) {
    Msg_Error(Kind == LINEAR || Kind == AKIMA ? "Function 'Interpolation' not valid for Complex"
                                              : "Function 'dInterpolation' not valid for Complex");
    return;
  }
  InterpolationCache *c = interpolationCache(Fct, Kind);
  if(!c) return;
  double x = A[0].Val[0];
  // DLINEAR2 interpolates its derived midpoint table exactly as LINEAR does the user's, so its
  // lower bound is 0 and not x0.
  const double *X = Kind == DLINEAR2 ? c->XMid : c->X, *Y = Kind == DLINEAR2 ? c->SMid : c->Y;
  int k = segment(X, c->Count, x);
  if(k < 0) {
    if(Kind == DLINEAR) Msg_Error("Bad argument for linear Interpolation (%g < %g)", x, X[0]);
    else Msg_Error("Bad argument for linear interpolation (%g < %g)", x, X[0]);
    return;
  }
  int n = c->Count;
  double r, lastSlope = (Y[n - 1] - Y[n - 2]) / (X[n - 1] - X[n - 2]);
  switch(Kind) {
  case LINEAR:
  case DLINEAR2: r = linear(X, Y, k, x); break;
  case DLINEAR: r = (Y[k + 1] - Y[k]) / (X[k + 1] - X[k]); break;
  default:
    // Past the last knot the cubic is not continued: the curve becomes a line with the slope of
    // the last two points.
    if(x > X[n - 1]) r = Kind == AKIMA ? Y[n - 1] + (x - X[n - 1]) * lastSlope : lastSlope;
    else {
      double s = x - X[k];
      r = Kind == AKIMA ? Y[k] + s * (c->AkimaB[k] + s * (c->AkimaC[k] + s * c->AkimaD[k]))
                        : c->AkimaB[k] + s * (2. * c->AkimaC[k] + 3. * s * c->AkimaD[k]);
    }
  }
  Cal_SetRealScalar(V, r);
}

void F_InterpolationLinear(Call *Fct, Value *A, Value *V) { interpolate(Fct, A, V, LINEAR); }
void F_dInterpolationLinear(Call *Fct, Value *A, Value *V) { interpolate(Fct, A, V, DLINEAR); }
void F_dInterpolationLinear2(Call *Fct, Value *A, Value *V) { interpolate(Fct, A, V, DLINEAR2); }
void F_InterpolationAkima(Call *Fct, Value *A, Value *V) { interpolate(Fct, A, V, AKIMA); }
void F_dInterpolationAkima(Call *Fct, Value *A, Value *V) { interpolate(Fct, A, V, DAKIMA); }

// ---- bilinear grids ----

static void releaseBilinear(void *Cache)
{
  BilinearTableCache *c = (BilinearTableCache *)Cache;
  Free(c->X), Free(c->Y), Free(c->Matrix), Free(c);
}

// gridSize: a size parameter as an int, 0 when it is not a whole number from 2 to 1e7.
static int gridSize(double p) { return p >= 2. && p <= 1e7 && p == floor(p) ? (int)p : 0; }

BilinearTableCache *BilinearTable_Init(Call *Fct)
{
  if(Fct->Cache) return (BilinearTableCache *)Fct->Cache;
  const double *p = Fct->Parameters;
  // The count is tested before p[0] and p[1] are read, as a shorter list does not have them.
  int L = Fct->NbrParameters >= 2 ? gridSize(p[0]) : 0, C = Fct->NbrParameters >= 2 ? gridSize(p[1]) : 0;
  if(!L || !C) {
    Msg_Error("Bilinear table needs NbrLines >= 2 and NbrColumns >= 2 as its first two parameters");
    return nullptr;
  }
  // Two sizes, L abscissas, C ordinates and the matrix: a 2 by 3 grid needs 2 + 3 + 6 + 2 = 13
  // parameters.
  long expected = (long)L + C + (long)L * C + 2;
  if(expected != Fct->NbrParameters) {
    Msg_Error("Bad size of input data (expected = %ld ; found = %d). List with format: x(NbrLines=%d), "
              "y(NbrColumns=%d), matrix(NbrLines*NbrColumns=%ld)",
              expected, Fct->NbrParameters, L, C, (long)L * C);
    return nullptr;
  }
  const double *x = p + 2, *y = x + L;
  for(int i = 1; i < L; i++)
    if(!(x[i] > x[i - 1])) {
      Msg_Error("Bilinear table needs strictly increasing x values (x%d = %g after %g)", i, x[i], x[i - 1]);
      return nullptr;
    }
  for(int j = 1; j < C; j++)
    if(!(y[j] > y[j - 1])) {
      Msg_Error("Bilinear table needs strictly increasing y values (y%d = %g after %g)", j, y[j], y[j - 1]);
      return nullptr;
    }
  BilinearTableCache *c = (BilinearTableCache *)Malloc(sizeof(BilinearTableCache));
  c->Header.Release = releaseBilinear;
  c->NbrLines = L, c->NbrColumns = C;
  c->X = newDoubles(L), c->Y = newDoubles(C), c->Matrix = newDoubles(L * C);
  for(int i = 0; i < L; i++) c->X[i] = x[i];
  for(int j = 0; j < C; j++) c->Y[j] = y[j];
  for(int k = 0; k < L * C; k++) c->Matrix[k] = y[C + k];
  Fct->Cache = c;
  return c;
}

// cell: the first i with T[i] <= t <= T[i+1], t already clamped to [T[0], T[n-1]].
static int cell(const double *T, int n, double t)
{
  // Stopping at n - 2 keeps T[i + 1] inside the table, also for t at the last knot.
  int i = 0;
  while(i < n - 2 && t > T[i + 1]) i++;
  return i;
}

int BilinearLookup(const BilinearTableCache *Table, double xp, double yp, double *Result)
{
  const double *X = Table->X, *Y = Table->Y, *M = Table->Matrix;
  int L = Table->NbrLines, C = Table->NbrColumns;
  // Points outside the grid take the value at the nearest border point, so no extrapolation takes
  // place.
  xp = xp < X[0] ? X[0] : xp > X[L - 1] ? X[L - 1] : xp;
  yp = yp < Y[0] ? Y[0] : yp > Y[C - 1] ? Y[C - 1] : yp;
  int i = cell(X, L, xp), j = cell(Y, C, yp);
  // Each corner is weighted by the distances to the opposite sides, and the weights add up to the
  // cell's area. With X = 0, 2, Y = 0, 1 and matrix 10, 20, 30, 40, the point (0.5, 0.25) gives
  // (11.25 + 7.5 + 11.25 + 5)/2 = 17.5.
  double x0 = X[i + 1] - xp, x1 = xp - X[i], y0 = Y[j + 1] - yp, y1 = yp - Y[j];
  *Result = (M[i + L * j] * x0 * y0 + M[i + 1 + L * j] * x1 * y0 + M[i + L * (j + 1)] * x0 * y1 +
             M[i + 1 + L * (j + 1)] * x1 * y1) /
            ((X[i + 1] - X[i]) * (Y[j + 1] - Y[j]));
  return 0;
}

void F_InterpolationBilinear(Call *Fct, Value *A, Value *V)
{
  if(A[0].Type != SCALAR || A[1].Type != SCALAR) {
    Msg_Error("Two Scalar arguments required!");
    return;
  }
  BilinearTableCache *t = BilinearTable_Init(Fct);
  if(!t) return;
  double r;
  BilinearLookup(t, A[0].Val[0], A[1].Val[0], &r);
  Cal_SetRealScalar(V, r);
}

// ---- tables indexed by entity ----

struct IndexRow {
  int Index;
  double Value[3];
};
struct IndexTableCache {
  BuiltinCache Header;
  int Nbr;
  IndexRow *Rows;  // sorted by Index
};

static void releaseIndexTable(void *Cache)
{
  IndexTableCache *c = (IndexTableCache *)Cache;
  Free(c->Rows), Free(c);
}

static int compareIndexRows(const void *a, const void *b)
{
  // Comparing instead of subtracting avoids int overflow for indices of opposite sign and large
  // size.
  int i = ((const IndexRow *)a)->Index, j = ((const IndexRow *)b)->Index;
  return i < j ? -1 : i > j;
}

// indexTable: rows {n, i1, v1 (or vx1 vy1 vz1), ...} of NbrValues values; the parameter count
// must be 1 + (1 + NbrValues) n and every index a whole number in the int range.
static IndexTableCache *indexTable(Call *Fct, int NbrValues, const char *Name)
{
  if(Fct->Cache) return (IndexTableCache *)Fct->Cache;
  const double *p = Fct->Parameters;
  double n = Fct->NbrParameters ? p[0] : 0.;
  // The arithmetic is in double, so a huge row count cannot overflow, and a NaN fails the test.
  // Two rows of three values need 1 + 4*2 = 9 parameters. A call without parameters passes as an
  // empty table.
  if(!(n >= 0. && n == floor(n) && 1 + (1 + NbrValues) * n == Fct->NbrParameters) && Fct->NbrParameters) {
    Msg_Error("Bad size of %s table: {n, then n rows of %d values} needs %g parameters (found %d)", Name,
              1 + NbrValues, 1 + (1 + NbrValues) * n, Fct->NbrParameters);
    return nullptr;
  }
  IndexTableCache *c = (IndexTableCache *)Malloc(sizeof(IndexTableCache));
  c->Header.Release = releaseIndexTable;
  c->Nbr = (int)n;
  c->Rows = (IndexRow *)Malloc(Malloc_ArraySize(c->Nbr, sizeof(IndexRow)));
  for(int i = 0; i < c->Nbr; i++) {
    const double *r = p + 1 + (1 + NbrValues) * i;
    double index = r[0] + 0.1;
    // Converting a double outside the int range is undefined, so the range is tested first; the
    // negated form also refuses NaN.
    if(!(index > -2147483648. && index < 2147483648.)) {
      Msg_Error("Entity index %g out of range in %s table", r[0], Name);
      // The record is not attached to the call yet, so it has to be released here.
      releaseIndexTable(c);
      return nullptr;
    }
    c->Rows[i].Index = (int)index;
    // Unused components are set to zero, so a row is fully defined for either row width.
    for(int k = 0; k < 3; k++) c->Rows[i].Value[k] = k < NbrValues ? r[1 + k] : 0.;
  }
  // The search in findIndex relies on this order. If an index occurs twice, which of its rows is
  // found is unspecified.
  if(c->Nbr) qsort(c->Rows, c->Nbr, sizeof(IndexRow), compareIndexRows);
  Fct->Cache = c;
  return c;
}

static const IndexRow *findIndex(const IndexTableCache *c, int Index)
{
  // Only Index takes part in the comparison; the values of the key are fillers.
  IndexRow key = {Index, {0., 0., 0.}};
  if(!c->Nbr) return nullptr;
  return (const IndexRow *)bsearch(&key, c->Rows, c->Nbr, sizeof(IndexRow), compareIndexRows);
}

void F_ValueFromIndex(Call *Fct, Value *, Value *V)
{
  IndexTableCache *c = indexTable(Fct, 1, "ValueFromIndex");
  if(!c) return;
  const IndexRow *r = findIndex(c, Current.NumEntity);
  if(!r) {
    Msg_Error("Unknown Entity Index (%d) in ValueFromIndex Table", Current.NumEntity);
    return;
  }
  Cal_SetRealScalar(V, r->Value[0]);
}

void F_VectorFromIndex(Call *Fct, Value *, Value *V)
{
  // Without parameters the result is the zero vector for any entity and no record is made, whereas
  // F_ValueFromIndex then builds an empty table and reports the entity as unknown.
  if(!Fct->NbrParameters) {
    Cal_SetRealVector(V, 0., 0., 0.);
    return;
  }
  IndexTableCache *c = indexTable(Fct, 3, "VectorFromIndex");
  if(!c) return;
  const IndexRow *r = findIndex(c, Current.NumEntity);
  if(!r) {
    Msg_Error("Unknown Entity Index (%d) in VectorFromIndex Table", Current.NumEntity);
    return;
  }
  Cal_SetRealVector(V, r->Value[0], r->Value[1], r->Value[2]);
}

// ---- Jiles-Atherton parameters ----

static void releaseJiles(void *Cache)
{
  JilesParametersCache *c = (JilesParametersCache *)Cache;
  Free(c->Parameters), Free(c);
}

JilesParametersCache *JilesParameters_Init(Call *Fct)
{
  if(Fct->Cache) return (JilesParametersCache *)Fct->Cache;
  JilesParametersCache *c = (JilesParametersCache *)Malloc(sizeof(JilesParametersCache));
  c->Header.Release = releaseJiles;
  // Neither the count nor the values are checked here, so a user of the record has to consult
  // NbrParameters before indexing Parameters.
  c->NbrParameters = Fct->NbrParameters;
  c->Verdict = 0;
  c->Parameters = newDoubles(Fct->NbrParameters);
  for(int i = 0; i < Fct->NbrParameters; i++) c->Parameters[i] = Fct->Parameters[i];
  Fct->Cache = c;
  return c;
}

// Numeric/JilesAtherton.cpp: the vector Jiles-Atherton hysteresis model: the anhysteretic
// Langevin curve, the tangent tensors db/dh and dh/db, the explicit step updates of h from b
// and of b from h, and the four built-in functions over them.  The history comes in the
// arguments; only the parameter list {Ms, a, k, c, alpha} is kept, in the call's Cache.
// Reads:   harmonic 0 of the three vector arguments.  Writes: the call's Cache; the result's
//          type and its harmonic-0 components (nothing else of the result).
// Errors:  Msg_Error with the row's vector-argument text, "Bad Jiles-Atherton parameters for
//          '%s': ..." (a, k or c that would divide by zero, judged once per call record),
//          "Jiles-Atherton parameters missing: ..." (at every tangent evaluation), "Null
//          determinant of db/dh!" (the quotients by zero are then kept, as the law computes).
//          On the other errors the result is not written.
#include "JilesAtherton.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include <cmath>

typedef struct BuiltinFunctionCall Call;

// Slot of entry (i, j) in the six-value symmetric layout.
static const int Sym[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};

double Langevin(double H, double Ms, double a)
{
  if(0.01 * a > fabs(H)) return Ms * H / (3. * a);
  double u = H / a;
  return Ms * (cosh(u) / sinh(u) - a / H);
}

double dLangevin(double H, double Ms, double a)
{
  if(0.01 * a > fabs(H)) return Ms / (3. * a);
  double u = H / a, coth = cosh(u) / sinh(u);
  return (Ms / a) * (1. - coth * coth + (a / H) * (a / H));
}

static double norm3(const double v[3]) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void VectorLangevin(const double He[3], double Ms, double a, double Man[3])
{
  double n = norm3(He);
  if(n == 0.) {
    Man[0] = Man[1] = Man[2] = 0.;
    return;
  }
  double f = Langevin(n, Ms, a) / n;
  for(int i = 0; i < 3; i++) Man[i] = f * He[i];
}

void dVectorLangevin(const double He[3], double Ms, double a, double dMan[6])
{
  double n = norm3(He), L = Langevin(n, Ms, a), dL = dLangevin(n, Ms, a);
  if(n == 0.) {
    dMan[0] = dMan[3] = dMan[5] = dL;
    dMan[1] = dMan[2] = dMan[4] = 0.;
    return;
  }
  double g = L / n, q = dL - g;
  for(int i = 0; i < 3; i++)
    for(int j = i; j < 3; j++) dMan[Sym[i][j]] = q * He[i] * He[j] / (n * n) + (i == j ? g : 0.);
}

void JilesIrreversibleTensor(const double Man[3], const double Mirr[3], const double dh[3], double k,
                             double Xirr[6])
{
  double D[3] = {Man[0] - Mirr[0], Man[1] - Mirr[1], Man[2] - Mirr[2]};
  double n = norm3(D), dot = dh[0] * D[0] + dh[1] * D[1] + dh[2] * D[2];
  bool pinned = n != 0. && dot >= 0.;  // a field change against Man - Mirr moves no wall
  for(int i = 0; i < 3; i++)
    for(int j = i; j < 3; j++) Xirr[Sym[i][j]] = pinned ? D[i] * D[j] / (k * n) : 0.;
}

static double determinant(const double A[6])
{
  return A[0] * (A[3] * A[5] - A[4] * A[4]) - A[1] * (A[1] * A[5] - A[2] * A[4]) +
         A[2] * (A[1] * A[4] - A[3] * A[2]);
}

// inverse: the cofactor inverse of the symmetric A with determinant det (no test of det).
static void inverse(const double A[6], double det, double R[6])
{
  R[0] = (A[3] * A[5] - A[4] * A[4]) / det;
  R[1] = (A[2] * A[4] - A[1] * A[5]) / det;
  R[2] = (A[1] * A[4] - A[3] * A[2]) / det;
  R[3] = (A[0] * A[5] - A[2] * A[2]) / det;
  R[4] = (A[1] * A[2] - A[0] * A[4]) / det;
  R[5] = (A[0] * A[3] - A[1] * A[1]) / det;
}

// tensorTimes: r = T v for a symmetric T.
static void tensorTimes(const double T[6], const double v[3], double r[3])
{
  for(int i = 0; i < 3; i++) r[i] = T[Sym[i][0]] * v[0] + T[Sym[i][1]] * v[1] + T[Sym[i][2]] * v[2];
}

int Jiles_dbdh(const double h[3], const double b[3], const double dh[3], const JilesParametersCache *P,
               double T[6])
{
  if(P->NbrParameters != 5) {
    Msg_Error("Jiles-Atherton parameters missing: {List[{Ms, a, k, c, alpha}]}");
    return -1;
  }
  const double *p = P->Parameters;
  double Ms = p[0], a = p[1], k = p[2], c = p[3], alpha = p[4];
  double M[3], He[3];
  for(int i = 0; i < 3; i++) {
    M[i] = b[i] / Hysteresis_Mu0 - h[i];
    He[i] = h[i] + alpha * M[i];
  }
  double Man[3], Mirr[3], dMan[6], Xirr[6], B[6], A[6], Ainv[6];
  VectorLangevin(He, Ms, a, Man);
  for(int i = 0; i < 3; i++) Mirr[i] = (M[i] - c * Man[i]) / (1. - c);
  dVectorLangevin(He, Ms, a, dMan);
  JilesIrreversibleTensor(Man, Mirr, dh, k, Xirr);
  for(int e = 0; e < 6; e++) {
    B[e] = c * dMan[e] + (1. - c) * Xirr[e];
    A[e] = -alpha * B[e];
  }
  A[0] += 1., A[3] += 1., A[5] += 1.;
  inverse(A, determinant(A), Ainv);
  // dM/dh = A^-1 B: of the product only the upper entries are formed, row i times column j.
  for(int i = 0; i < 3; i++)
    for(int j = i; j < 3; j++) {
      double s = 0.;
      for(int m = 0; m < 3; m++) s += Ainv[Sym[i][m]] * B[Sym[m][j]];
      T[Sym[i][j]] = Hysteresis_Mu0 * (s + (i == j ? 1. : 0.));
    }
  return 0;
}

int Jiles_dhdb(const double h[3], const double b[3], const double dh[3], const JilesParametersCache *P,
               double T[6])
{
  double D[6];
  if(Jiles_dbdh(h, b, dh, P, D)) return -1;
  double det = determinant(D);
  if(det == 0.) Msg_Error("Null determinant of db/dh!");
  inverse(D, det, T);
  return 0;
}

int JilesIntegrateH(const double hPrev[3], const double bPrev[3], const double bNow[3], int n,
                    const JilesParametersCache *P, double Result[3])
{
  double h[3] = {hPrev[0], hPrev[1], hPrev[2]};
  if(n > 0) {
    double db[3], dh[3], bi[3], T[6];
    for(int i = 0; i < 3; i++) db[i] = (bNow[i] - bPrev[i]) / n;
    for(int s = 0; s < n; s++) {
      double wPrev = (double)(n - s) / n, wNow = (double)s / n;
      for(int i = 0; i < 3; i++) bi[i] = wPrev * bPrev[i] + wNow * bNow[i];
      if(s == 0) {  // the first direction of h is unknown: predict it from db itself
        if(Jiles_dhdb(h, bi, db, P, T)) return -1;
        tensorTimes(T, db, dh);
      }
      if(Jiles_dhdb(h, bi, dh, P, T)) return -1;
      tensorTimes(T, db, dh);
      for(int i = 0; i < 3; i++) h[i] += dh[i];
    }
  }
  for(int i = 0; i < 3; i++) Result[i] = h[i];
  return 0;
}

int JilesIntegrateB(const double bPrev[3], const double hPrev[3], const double hNow[3], int n,
                    const JilesParametersCache *P, double Result[3])
{
  double b[3] = {bPrev[0], bPrev[1], bPrev[2]};
  if(n > 0) {
    double dh[3], hi[3], db[3], T[6];
    for(int i = 0; i < 3; i++) dh[i] = (hNow[i] - hPrev[i]) / n;
    for(int s = 0; s < n; s++) {
      double wPrev = (double)(n - s) / n, wNow = (double)s / n;
      for(int i = 0; i < 3; i++) hi[i] = wPrev * hPrev[i] + wNow * hNow[i];
      if(Jiles_dbdh(hi, b, dh, P, T)) return -1;
      tensorTimes(T, dh, db);
      for(int i = 0; i < 3; i++) b[i] += db[i];
    }
  }
  for(int i = 0; i < 3; i++) Result[i] = b[i];
  return 0;
}

// ---- the built-in functions ----

enum JilesRow { DHDB_JILES, DBDH_JILES, H_JILES, B_JILES };

static const char *const RowName[] = {"dhdb_Jiles", "dbdh_Jiles", "h_Jiles", "b_Jiles"};
static const char *const VectorText[] = {
  "Three vector arguments required",
  "dbdh_Jiles requires three vector: {h} at t_i, {b} at t_i and ({h}-{h}[1]), i.e {h} at t_i - {h} at t_{i-1}",
  "h_Jiles requires three vector arguments: {h} at t_{i-1}, {b} at t_{i-1} and {b} at t_i",
  "b_Jiles requires three vector arguments: {b} at t_{i-1}, {h} at t_{i-1} and {h} at t_i",
};

// parameters: the call's record; on its first Init a, k and c are judged once, as they would
// divide by zero in the law (a list of another length is left to the count check).
static const JilesParametersCache *parameters(Call *Fct, JilesRow Row)
{
  bool first = !Fct->Cache;
  JilesParametersCache *P = JilesParameters_Init(Fct);
  const double *p = P->Parameters;
  if(first)
    P->Verdict = P->NbrParameters != 5 ? 0 : (p[1] != 0. && p[2] != 0. && p[3] != 1.) ? 1 : -1;
  if(P->Verdict < 0) {
    Msg_Error("Bad Jiles-Atherton parameters for '%s': a = %g, k = %g, c = %g (a and k must not be 0, "
              "c must not be 1)",
              RowName[Row], p[1], p[2], p[3]);
    return nullptr;
  }
  return P;
}

static void jilesCall(Call *Fct, Value *A, Value *V, JilesRow Row)
{
  if(A[0].Type != VECTOR || A[1].Type != VECTOR || A[2].Type != VECTOR) {
    Msg_Error("%s", VectorText[Row]);
    return;
  }
  double x[3], y[3], z[3], r[6];  // the result may be the storage of A[0]: read all first
  for(int i = 0; i < 3; i++) x[i] = A[0].Val[i], y[i] = A[1].Val[i], z[i] = A[2].Val[i];
  const JilesParametersCache *P = parameters(Fct, Row);
  if(!P) return;
  int rc = Row == DHDB_JILES ? Jiles_dhdb(x, y, z, P, r)
         : Row == DBDH_JILES ? Jiles_dbdh(x, y, z, P, r)
         : Row == H_JILES    ? JilesIntegrateH(x, y, z, 10, P, r)
                             : JilesIntegrateB(x, y, z, 10, P, r);
  if(rc) return;
  bool tensor = Row == DHDB_JILES || Row == DBDH_JILES;
  V->Type = tensor ? TENSOR_SYM : VECTOR;
  for(int e = 0; e < (tensor ? 6 : 3); e++) V->Val[e] = r[e];
}

void F_dhdb_Jiles(Call *Fct, Value *A, Value *V) { jilesCall(Fct, A, V, DHDB_JILES); }
void F_dbdh_Jiles(Call *Fct, Value *A, Value *V) { jilesCall(Fct, A, V, DBDH_JILES); }
void F_h_Jiles(Call *Fct, Value *A, Value *V) { jilesCall(Fct, A, V, H_JILES); }
void F_b_Jiles(Call *Fct, Value *A, Value *V) { jilesCall(Fct, A, V, B_JILES); }

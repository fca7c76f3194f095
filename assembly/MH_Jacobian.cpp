// assembly/MH_Jacobian.cpp: the harmonic-balance Jacobian of an MHJacNL marker at one point:
// the derivative expression sampled over the period of the harmonic values and projected,
// J[p][q] = Factor sum_t d(x(t)) Ht[p][q]; the harmonic values of a Dof from the current
// solution and the addition of J to the Jacobian matrix, in either build's Dof layout.
// Reads:   Current (NbrHar, DofData and its current solution), the case-2 sampling record.
// Writes:  Current.NbrHar = 1 while the samples are evaluated (restored); DofData->Jac.
// Errors:  the sampling's errors, "Not allowed types in
//          Get_RealProductFunction_Type1xType2xType1" (a derivative that is not a scalar),
//          "Missing harmonic %d Dof of (%d %d %d)"; J is then zero, nothing is added.
#include "MultiHarmonic.h"

#include "Cal_WholeQuantity.h"
#include "DofData.h"
#include "EvaluationState.h"
#include "Value.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <cstring>

int MH_SampledDerivative(const WholeQuantity *Marker, QuantityOnElement *QS, double u, double v, double w,
                         int ValueType, const double (*x)[3], int Nc, double (*J)[9], int *Type)
{
  const int H = Current.NbrHar;
  int N = 0;
  double *Table, *Products;
  if(MH_Get_InitData(MH_CASE_JACOBIAN, Marker->Case.MHJacNL.NbrPoints, &N, nullptr, nullptr, &Table, &Products) < 0)
    return -1;
  for(int k = 0; k < H * H; k++)
    for(int c = 0; c < 9; c++) J[k][c] = 0.;
  const int errors = Msg.errorCount;
  int type = -1, nd = 0;
  Current.NbrHar = 1;
  for(int i = 0; i < N && Msg.errorCount == errors; i++) {
    const double *T = &Table[i * H];
    Value d;
    memset((void *)&d, 0, sizeof(d));
    d.Type = ValueType;
    for(int c = 0; c < Nc; c++)
      for(int h = 0; h < H; h++) d.Val[c] += T[h] * x[h][c];
    Cal_ExpressionAtPointByIndex(Marker->Case.MHJacNL.Index, QS, u, v, w, &d);
    if(d.Type != type) {
      if(type >= 0 || !Get_RealProductFunction_Type1xType2xType1(ValueType, d.Type)) {
        if(type >= 0) Msg_Error("Not allowed types in Get_RealProductFunction_Type1xType2xType1");
        break;
      }
      type = d.Type, nd = NbrValues_Type(type);
    }
    const double *Ht = &Products[(size_t)i * H * H];
    for(int p = 0; p < H; p++)
      for(int q = 0; q <= p; q++) {
        const double h = Ht[p * H + q];
        for(int c = 0; c < nd; c++) J[p * H + q][c] += d.Val[c] * h;
      }
  }
  Current.NbrHar = H;
  if(Msg.errorCount != errors) return -1;
  for(int p = 0; p < H; p++)
    for(int q = 0; q < p; q++) memcpy(J[q * H + p], J[p * H + q], sizeof(J[0]));
  *Type = type;
  return 0;
}

int MH_HarmonicBalanceJacobian(Element *, QuantityOnElement *QS, double u, double v, double w,
                               const WholeQuantity *Marker, const double *X, double Factor, double *J)
{
  const int H = Current.NbrHar;
  for(int k = 0; k < H * H; k++) J[k] = 0.;
  if(H > MH_MAX_HARMONIC) {
    Msg_Error("Multi-harmonic sampling with more than %d harmonics (%d)", (int)MH_MAX_HARMONIC, H);
    return -1;
  }
  double x[MH_MAX_HARMONIC][3] = {}, S[MH_MAX_HARMONIC * MH_MAX_HARMONIC][9];
  for(int h = 0; h < H; h++) x[h][0] = X[h];
  int type;
  if(MH_SampledDerivative(Marker, QS, u, v, w, SCALAR, x, 1, S, &type) < 0) return -1;
  for(int k = 0; k < H * H; k++) J[k] = Factor * S[k][0];
  return 0;
}

// The Dof of D's entity at harmonic Harmonic (the build's numbering): a neighbour in the
// sorted array, else looked up; null after the message. The array is read in place: taking
// an element pointer would mark the list unsorted, and the next lookup would sort it again.
static Dof *harmonicDof(Dof *D, int Harmonic)
{
  if(D->Harmonic == Harmonic) return D;
  DofData *DD = Current.DofData;
  GrowList *L = DD ? DD->DofList : nullptr;
  const int n = L ? List_Count(L) : 0;
  if(n) {
    Dof *first = (Dof *)L->storage;
    long i = (long)(D - first) + (Harmonic - D->Harmonic) / DOF_HARMONIC_STEP;
    if(D >= first && D < first + n && i >= 0 && i < n) {
      Dof *d = first + i;
      if(d->NumType == D->NumType && d->Entity == D->Entity && d->Harmonic == Harmonic) return d;
    }
  }
  Dof *d = DD ? Dof_LookupDof(DD, D->NumType, D->Entity, Harmonic) : nullptr;
  if(!d) Msg_Error("Missing harmonic %d Dof of (%d %d %d)", Harmonic, D->NumType, D->Entity, D->Harmonic);
  return d;
}

void MH_DofHarmonicValues(Dof *D, double *X)
{
  const int H = Current.NbrHar;
  DofData *DD = Current.DofData;
  for(int h = 0; h < H; h++) X[h] = 0.;
  if(!DD) return;
  if(H < 2) {
    X[0] = Dof_GetRealDofValue(DD, D);
    return;
  }
  for(int h = 0; h < H; h += 2) {
    Dof *d = harmonicDof(D, h), *p = nullptr;
    if(!d) continue;
    // Kestrum-real: the two real Dofs of the pair, found here (LinkCplx chains excepted)
    // rather than by the pair lookup of the Dof module, which marks the array unsorted.
    if(DOF_HARMONIC_STEP == 2 || d->Type == DOF_LINK_CPLX || !(p = harmonicDof(D, h + 1)))
      Dof_GetComplexDofValue(DD, d, &X[h], &X[h + 1]);
    else
      X[h] = Dof_GetRealDofValue(DD, d), X[h + 1] = Dof_GetRealDofValue(DD, p);
  }
}

void MH_AddHarmonicBalanceToJacobian(Dof *Equ, Dof *Unk, const double *J)
{
  const int H = Current.NbrHar;
  DofData *DD = Current.DofData;
  if(!DD) return;
  if(H < 2) {
    double c[2] = {J[0], 0.};
    Dof_AddPairToSystem(Equ, Unk, 1, c, &DD->Jac, nullptr);
    return;
  }
  // Kestrum: one complex unknown per pair, J acting on the real direction of the unknown's
  // pair; Kestrum-real: one real unknown per entry, J as it is (a single-harmonic addition).
  const int step = DOF_HARMONIC_STEP;
  for(int p = 0; p < H; p += step)
    for(int q = 0; q < H; q += step) {
      Dof *e = harmonicDof(Equ, p), *u = harmonicDof(Unk, q);
      if(!e || !u) return;
      double c[2] = {J[p * H + q], step == 2 ? J[(p + 1) * H + q] : 0.};
      Dof_AddPairToSystem(e, u, step == 2 ? H : 1, c, &DD->Jac, nullptr);
    }
}

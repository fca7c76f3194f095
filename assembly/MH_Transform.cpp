// assembly/MH_Transform.cpp: the MHTransform of the evaluator: a harmonic value sampled over
// one period, a named expression evaluated at every time sample with one harmonic, and the
// samples projected back on the harmonics. Also registers, for the scalar-neutral sampling,
// the reader of a DofData's pulsations.
// Reads:   Current (NbrHar, DofData), the sampling record of MH_Get_InitData (case 1).
// Writes:  Current.NbrHar = 1 while the samples are evaluated (restored).
// State:   the pulsation reader of MH_Sampling.cpp, registered when the program starts (this
//          file is linked with the evaluator, the only user of the sampling in a run).
// Errors:  the sampling's errors, "Multi-harmonic values hold at most %d harmonics (%d)",
//          "MHTransform of an expression whose type changes over the period"; the result is
//          then a zero scalar.
#include "MultiHarmonic.h"

#include "Cal_WholeQuantity.h"
#include "DofData.h"
#include "EvaluationState.h"
#include "ValueKernel.h"
#include "common/Message.h"

#include <cstring>

static const double *pulsationsOf(DofData *D, int *NbrHar)
{
  *NbrHar = D->NbrHar;
  return D->Val_Pulsation;
}

static const int pulsationReaderRegistered = (MH_SetPulsationReader(pulsationsOf), 1);

void MH_EvaluateAtTimeSamples(Element *Element, QuantityOnElement *QuantityStorage0, double u, double v,
                              double w, Value *V, int Index, int NbrPoints)
{
  (void)pulsationReaderRegistered;
  const int NbrHar = Current.NbrHar;
  if(NbrHar > NBR_MAX_HARMONIC) {
    Msg_Error("Multi-harmonic values hold at most %d harmonics (%d)", (int)NBR_MAX_HARMONIC, NbrHar);
    Cal_ZeroScalar(V);
    return;
  }
  int N = 0;
  double *Weights, *Table;
  if(MH_Get_InitData(MH_CASE_TRANSFORM, NbrPoints, &N, nullptr, &Weights, &Table, nullptr) < 0) {
    Cal_ZeroScalar(V);
    return;
  }
  const int n = Cal_NbrComponents(V->Type);
  double R[NBR_MAX_HARMONIC * MAX_DIM];
  memset(R, 0, sizeof(R));
  int type = -1;
  const int errors = Msg.errorCount;
  Current.NbrHar = 1;
  for(int i = 0; i < N && Msg.errorCount == errors; i++) {
    const double *T = &Table[i * NbrHar];
    Value x;
    x.Type = V->Type;
    for(int j = 0; j < n; j++) {
      double s = 0.;
      for(int k = 0; k < NbrHar; k++) s += T[k] * V->Val[MAX_DIM * k + j];
      x.Val[j] = s;
    }
    for(int j = n; j < NBR_MAX_HARMONIC * MAX_DIM; j++) x.Val[j] = 0.;
    Cal_ExpressionAtPointByIndex(Index, QuantityStorage0, u, v, w, &x);
    if(type >= 0 && x.Type != type) {
      Msg_Error("MHTransform of an expression whose type changes over the period");
      break;
    }
    type = x.Type;
    const int m = Cal_NbrComponents(type);
    for(int k = 0; k < NbrHar; k++) {
      const double c = Weights[k] * T[k];
      for(int j = 0; j < m; j++) R[MAX_DIM * k + j] += c * x.Val[j];
    }
  }
  Current.NbrHar = NbrHar;
  if(Msg.errorCount != errors || type < 0) {
    Cal_ZeroScalar(V);
    return;
  }
  V->Type = type;
  memcpy(V->Val, R, sizeof(R));
}

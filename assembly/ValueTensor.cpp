// assembly/ValueTensor.cpp: transpose, trace and rotation of tensor values.
// Reads:   Current.NbrHar.  Writes: the result value (R may be V1).
// Errors:  Msg_Error "Wrong argument in 'Cal_TransposeValue'", "Wrong argument type in
//          'Cal_TraceValue'", "Wrong argument type in 'Cal_RotateValue'"; R not written.
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Message.h"

void Cal_TransposeValue(Value *V1, Value *R)
{
  switch(V1->Type) {
  case TENSOR:
    for(int h = 0; h < Cal_NbrHar(); h++) {
      const double *a = V1->Val + MAX_DIM * h;
      double t[9] = {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
      for(int e = 0; e < 9; e++) R->Val[MAX_DIM * h + e] = t[e];
    }
    R->Type = TENSOR;
    return;
  case TENSOR_SYM:
  case TENSOR_DIAG: Cal_CopyValue(V1, R); return;
  default: Msg_Error("Wrong argument in 'Cal_TransposeValue'");
  }
}

void Cal_TraceValue(Value *V1, Value *R)
{
  int d0, d1, d2;  // the diagonal slots of each storage form
  switch(V1->Type) {
  case TENSOR: d0 = 0, d1 = 4, d2 = 8; break;
  case TENSOR_SYM: d0 = 0, d1 = 3, d2 = 5; break;
  case TENSOR_DIAG: d0 = 0, d1 = 1, d2 = 2; break;
  default: Msg_Error("Wrong argument type in 'Cal_TraceValue'"); return;
  }
  for(int h = 0; h < Cal_NbrHar(); h++) {
    const double *a = V1->Val + MAX_DIM * h;
    R->Val[MAX_DIM * h] = a[d0] + a[d1] + a[d2];
  }
  R->Type = SCALAR;
}

void Cal_RotateValue(Value *Rot, Value *V1, Value *R)
{
  const double *M = Rot->Val;  // harmonic 0, row by row
  Value tmp;
  if(V1->Type == VECTOR) {
    for(int h = 0; h < Cal_NbrHar(); h++) {
      const double *v = V1->Val + MAX_DIM * h;
      for(int r = 0; r < 3; r++)
        tmp.Val[MAX_DIM * h + r] = M[3 * r] * v[0] + M[3 * r + 1] * v[1] + M[3 * r + 2] * v[2];
    }
    tmp.Type = VECTOR;
  }
  else if(Cal_IsTensor(V1->Type)) {
    for(int h = 0; h < Cal_NbrHar(); h++) {
      double T[9], MT[9];  // T expanded, then T M
      for(int e = 0; e < 9; e++) {
        int s = V1->Type == TENSOR ? e : V1->Type == TENSOR_SYM ? TENSOR_SYM_MAP[e] : TENSOR_DIAG_MAP[e];
        T[e] = s < 0 ? 0. : V1->Val[MAX_DIM * h + s];
      }
      for(int i = 0; i < 3; i++)
        for(int c = 0; c < 3; c++) MT[3 * i + c] = T[3 * i] * M[c] + T[3 * i + 1] * M[3 + c] + T[3 * i + 2] * M[6 + c];
      for(int r = 0; r < 3; r++)
        for(int c = 0; c < 3; c++)
          tmp.Val[MAX_DIM * h + 3 * r + c] = M[r] * MT[c] + M[3 + r] * MT[3 + c] + M[6 + r] * MT[6 + c];
    }
    tmp.Type = TENSOR;
  }
  else {
    Msg_Error("Wrong argument type in 'Cal_RotateValue'");
    return;
  }
  Cal_CopyValue(&tmp, R);
}

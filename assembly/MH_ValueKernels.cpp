// assembly/MH_ValueKernels.cpp: the small value-type helpers of the harmonic balance: the
// component count of a value type and the real products a . B . c of a basis-function pair
// around a sampled material derivative (symmetric or diagonal tensor, or a scalar).
// State: none.  Errors: "Unknown type in NbrValues_Type", "Not allowed types in
// Get_RealProductFunction_Type1xType2xType1".
#include "MultiHarmonic.h"

#include "Value.h"
#include "common/Message.h"

int NbrValues_Type(int Type)
{
  switch(Type) {
  case SCALAR: return 1;
  case VECTOR: case TENSOR_DIAG: return 3;
  case TENSOR: return 9;
  case TENSOR_SYM: return 6;
  }
  Msg_Error("Unknown type in NbrValues_Type");
  return 0;
}

// Symmetric storage (xx, xy, xz, yy, yz, zz).
static double vectorSymVector(const double *a, const double *B, const double *c)
{
  return a[0] * (B[0] * c[0] + B[1] * c[1] + B[2] * c[2]) + a[1] * (B[1] * c[0] + B[3] * c[1] + B[4] * c[2]) +
         a[2] * (B[2] * c[0] + B[4] * c[1] + B[5] * c[2]);
}

static double vectorDiagVector(const double *a, const double *B, const double *c)
{
  return a[0] * B[0] * c[0] + a[1] * B[1] * c[1] + a[2] * B[2] * c[2];
}

static double scalarScalarScalar(const double *a, const double *B, const double *c) { return a[0] * B[0] * c[0]; }

MH_RealProductFunction Get_RealProductFunction_Type1xType2xType1(int Type1, int Type2)
{
  if(Type1 == VECTOR && Type2 == TENSOR_SYM) return vectorSymVector;
  if(Type1 == VECTOR && Type2 == TENSOR_DIAG) return vectorDiagVector;
  if(Type1 == SCALAR && Type2 == SCALAR) return scalarScalarScalar;
  Msg_Error("Not allowed types in Get_RealProductFunction_Type1xType2xType1");
  return nullptr;
}

double MH_ScaledDotProduct(double s, const double *a, const double *b, int n)
{
  double d = 0.;
  for(int k = 0; k < n; k++) d += a[k] * b[k];
  return s * d;
}

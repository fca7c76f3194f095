// assembly/ValueCopy.cpp: copy, zero, scaling, scaled addition, harmonic clean-up and the
// array forms of the value operations.
// Reads:   Current.NbrHar.  Writes: the output values only.
// Errors:  Msg_Error "Wrong argument type for 'Cal_MultValue'" and the other texts by name.
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Message.h"

// Copies, clears and scales values over the live harmonics only, so with one harmonic the second
// half of Val generally keeps its old content; the two harmonic clean-up functions exist to zero
// it. The array forms take the type of a whole array from its first entry, and the sums go through
// Cal_AddValue, which decides which types may be combined. Copying a value of unknown type does
// nothing and reports nothing, while the other operations that depend on the type report an error.
void Cal_CopyValue(Value *V1, Value *R)
{
  int n = Cal_NbrComponents(V1->Type);
  if(!n) return;
  R->Type = V1->Type;
  for(int h = 0; h < Cal_NbrHar(); h++)
    for(int k = 0; k < n; k++) R->Val[MAX_DIM * h + k] = V1->Val[MAX_DIM * h + k];
}

// Clears all nine slots of each live harmonic and leaves Type alone, so it also works on a value
// whose type is not set yet.
void Cal_ZeroValue(Value *V)
{
  for(int k = 0; k < MAX_DIM * Cal_NbrHar(); k++) V->Val[k] = 0.;
}

void Cal_MultValue(Value *V1, double d, Value *R)
{
  int n = Cal_NbrComponents(V1->Type);
  R->Type = V1->Type;
  if(!n) {
    Msg_Error("Wrong argument type for 'Cal_MultValue'");
    return;
  }
  for(int h = 0; h < Cal_NbrHar(); h++)
    for(int k = 0; k < n; k++) R->Val[MAX_DIM * h + k] = d * V1->Val[MAX_DIM * h + k];
}

void Cal_AddMultValue(Value *V1, Value *V2, double d, Value *R)
{
  if(!Cal_NbrComponents(V2->Type)) {
    Msg_Error("Wrong argument type for 'Cal_AddMultValue'");
    return;
  }
  // The scaled operand is a local value, so V2 keeps its content, unlike in Cal_AddMultValueArray.
  Value scaled;
  Cal_MultValue(V2, d, &scaled);
  Cal_AddValue(V1, &scaled, R);
}

// Computes a * V1 + b * V2 in place in V1. V2 is read with the component count of V1 and its type
// is not checked, so both need the same type.
void Cal_AddMultValue2(Value *V1, double a, Value *V2, double b)
{
  if(V1->Type != SCALAR && V1->Type != VECTOR && V1->Type != TENSOR_DIAG) {
    Msg_Error("Wrong argument type for 'Cal_AddMultValue2'");
    return;
  }
  int n = Cal_NbrComponents(V1->Type);
  for(int h = 0; h < Cal_NbrHar(); h++)
    for(int k = 0; k < n; k++)
      V1->Val[MAX_DIM * h + k] = a * V1->Val[MAX_DIM * h + k] + b * V2->Val[MAX_DIM * h + k];
}

void Cal_SetHarmonicValue(Value *V)
{
  if(V->Type != SCALAR && V->Type != VECTOR) {
    Msg_Error("Unknown type of argument in function 'Cal_SetHarmonicValue'");
    return;
  }
  // Zeroes harmonic 1 whatever the number of live harmonics, which makes the value purely real.
  for(int k = 0; k < Cal_NbrComponents(V->Type); k++) V->Val[MAX_DIM + k] = 0.;
}

void Cal_SetZeroHarmonicValue(Value *V, int n)
{
  int c = Cal_NbrComponents(V->Type);
  if(!c) {
    Msg_Error("Unknown type of argument in function 'Cal_SetZeroHarmonicValue'");
    return;
  }
  if(n > NBR_MAX_HARMONIC) n = NBR_MAX_HARMONIC;  // a Value holds no more harmonics
  // Starts at the first harmonic that is not live: with one live harmonic and n = 2 it clears
  // harmonic 1, with two it does nothing.
  for(int h = Cal_NbrHar(); h < n; h++)
    for(int k = 0; k < c; k++) V->Val[MAX_DIM * h + k] = 0.;
}

void Cal_CopyValueArray(Value *V, Value *R, int n)
{
  if(n <= 0) return;
  int c = Cal_NbrComponents(V[0].Type), type = V[0].Type;
  if(!c) return;
  for(int i = 0; i < n; i++) {
    R[i].Type = type;
    for(int h = 0; h < Cal_NbrHar(); h++)
      for(int k = 0; k < c; k++) R[i].Val[MAX_DIM * h + k] = V[i].Val[MAX_DIM * h + k];
  }
}

void Cal_AddValueArray(Value *V1, Value *V2, Value *R, int n)
{
  if(n <= 0) return;
  int t1 = V1[0].Type, t2 = V2[0].Type;
  for(int i = 0; i < n; i++) {
    // Local copies receive the common type, so the inputs are not modified and R may be either
    // array.
    Value a = V1[i], b = V2[i];
    a.Type = t1;
    b.Type = t2;
    int errors = Msg.errorCount;
    Cal_AddValue(&a, &b, &R[i]);
    if(Msg.errorCount != errors) return;  // the same refused pair for every entry
  }
}

void Cal_AddMultValueArray(Value *V1, Value *V2, double d, Value *R, int n)
{
  if(n <= 0) return;
  int c = Cal_NbrComponents(V2[0].Type);
  if(!c) {
    Msg_Error("Wrong argument type for 'Cal_AddMultValueArray'");
    return;
  }
  // Scales V2 itself: after the call it holds d times its former values.
  for(int i = 0; i < n; i++)
    for(int h = 0; h < Cal_NbrHar(); h++)
      for(int k = 0; k < c; k++) V2[i].Val[MAX_DIM * h + k] *= d;
  Cal_AddValueArray(V1, V2, R, n);
}

static int valuesToDoubles(Value *V, double *out, int n, int add)
{
  // All types are checked before the first write, so a refused array leaves out unchanged.
  for(int i = 0; i < n; i++)
    if(V[i].Type != SCALAR && V[i].Type != VECTOR) {
      Msg_Error("Wrong type conversion: %s ", Cal_TypeName(V[i].Type));
      return -1;
    }
  int j = 0;
  for(int i = 0; i < n; i++) {
    int c = Cal_NbrComponents(V[i].Type);
    // The harmonics of an entry follow each other: a vector with two harmonics fills six doubles,
    // three real parts and then three imaginary parts.
    for(int h = 0; h < Cal_NbrHar(); h++)
      for(int k = 0; k < c; k++, j++) out[j] = (add ? out[j] : 0.) + V[i].Val[MAX_DIM * h + k];
  }
  return 0;
}

void Cal_ValuesToDoubles(Value *V, double *out, int n) { valuesToDoubles(V, out, n, 0); }
void Cal_AddValuesToDoubles(Value *V, double *out, int n) { valuesToDoubles(V, out, n, 1); }

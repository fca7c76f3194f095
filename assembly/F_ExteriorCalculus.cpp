// assembly/F_ExteriorCalculus.cpp: the exterior-calculus built-in functions, which convert the
// Scalar and Vector proxies of differential forms of degree k (the first parameter) with a
// metric tensor g or a Jacobian J: Hodge, Flat, Sharp, InnerProduct, WedgeProduct,
// InteriorProduct, TensorProduct, PushForward, PullBack, InvPushForward, InvPullBack and
// PullBackMetric. All arithmetic is that of the value operations, with their type rules.
// Reads:   Current.NbrHar.  Writes: the result after reading the arguments (the result may be
//          the first argument). The tensor argument is inverted or transposed in place: the
//          arguments are the caller's own copies (the evaluator's stack), never shared data.
// Errors:  Msg_Error "Wrong type of arguments for function '%s'", "Invalid parameter for
//          function '%s'", "'TensorProduct' not implemented", and the messages of the value
//          operations ("Product of non adapted quantities: %s * %s", "Null determinant in
//          'Cal_InvertValue'"); the result is then not written.
#include "BuiltinFunctionTable.h"
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Message.h"

#include <cmath>

typedef struct BuiltinFunctionCall Call;

static bool isForm(const Value &V) { return V.Type == SCALAR || V.Type == VECTOR; }

static int degreeOf(const Call *Fct) { return Fct->NbrParameters > 0 ? (int)Fct->Parameters[0] : 0; }

static int wrongTypes(const char *Name)
{
  Msg_Error("Wrong type of arguments for function '%s'", Name);
  return -1;
}

static int invalidDegree(const char *Name)
{
  Msg_Error("Invalid parameter for function '%s'", Name);
  return -1;
}

// formAndTensor: the (form, tensor) argument pair of most operators.
static int formAndTensor(const Value *A, const char *Name)
{
  if(!isForm(A[0]) || !Cal_IsTensor(A[1].Type)) return wrongTypes(Name);
  return 0;
}

// volumeFactor: s = sqrt(|d|), d the real part of harmonic 0 of det T; harmonic 1 of s keeps
// the imaginary part of the determinant.
static void volumeFactor(Value *T, Value *S)
{
  Cal_DetValue(T, S);
  S->Val[0] = sqrt(fabs(S->Val[0]));
}

// inverseOf: R = 1 / S for the scalar factor.
static void inverseOf(Value *S, Value *R) { Cal_InvertValue(S, R); }

// Each operator computes into R, a value of its own, and reports whether the value operations
// stayed silent; the entry points copy R out only then.
static int done(int Errors) { return Msg.errorCount == Errors ? 0 : -1; }

// hodge: the degree-k table on (w, g) with s from g; g may be inverted in place.
static int hodge(int k, Value *W, Value *G, Value *R, const char *Name)
{
  const int errors = Msg.errorCount;
  Value s, t;
  volumeFactor(G, &s);
  switch(k) {
  case 0: Cal_ProductValue(&s, W, R); break;
  case 1:
    Cal_InvertValue(G, G);
    Cal_ProductValue(G, W, &t);
    Cal_ProductValue(&s, &t, R);
    break;
  case 2:
    inverseOf(&s, &s);
    Cal_ProductValue(G, W, &t);
    Cal_ProductValue(&s, &t, R);
    break;
  case 3:
    inverseOf(&s, &s);
    Cal_ProductValue(&s, W, R);
    break;
  default: return invalidDegree(Name);
  }
  return done(errors);
}

// flat: the degree-k table of Flat on (w, g) with s from g; g may be inverted in place.
static int flat(int k, Value *W, Value *G, Value *R, const char *Name)
{
  const int errors = Msg.errorCount;
  Value s, t;
  volumeFactor(G, &s);
  switch(k) {
  case 0: Cal_CopyValue(W, R); break;
  case 1: Cal_ProductValue(G, W, R); break;
  case 2:
    Cal_InvertValue(G, G);
    Cal_ProductValue(G, W, &t);
    Cal_ProductValue(&s, &t, R);
    break;
  case 3: Cal_ProductValue(&s, W, R); break;
  default: return invalidDegree(Name);
  }
  return done(errors);
}

// pushForward: the degree-k table of PushForward on (w, J); J may be inverted and transposed
// in place.
static int pushForward(int k, Value *W, Value *J, Value *R, const char *Name)
{
  const int errors = Msg.errorCount;
  Value d, t;
  switch(k) {
  case 0: Cal_CopyValue(W, R); break;
  case 1: Cal_ProductValue(J, W, R); break;
  case 2:
    Cal_InvertValue(J, J);
    Cal_TransposeValue(J, J);
    Cal_DetValue(J, &d);
    Cal_ProductValue(J, W, &t);
    Cal_ProductValue(&d, &t, R);
    break;
  case 3:
    Cal_DetValue(J, &d);
    Cal_ProductValue(&d, W, R);
    break;
  default: return invalidDegree(Name);
  }
  return done(errors);
}

void F_Hodge(Call *Fct, Value *A, Value *V)
{
  Value r;
  if(formAndTensor(A, "Hodge") < 0) return;
  if(hodge(degreeOf(Fct), &A[0], &A[1], &r, "Hodge") == 0) Cal_CopyValue(&r, V);
}

void F_Flat(Call *Fct, Value *A, Value *V)
{
  Value r;
  if(formAndTensor(A, "Flat") < 0) return;
  if(flat(degreeOf(Fct), &A[0], &A[1], &r, "Flat") == 0) Cal_CopyValue(&r, V);
}

void F_Sharp(Call *Fct, Value *A, Value *V)
{
  int k = degreeOf(Fct);
  Value r;
  if(formAndTensor(A, "Sharp") < 0) return;
  if(k < 0 || k > 3) {
    invalidDegree("Sharp");
    return;
  }
  const int errors = Msg.errorCount;
  Cal_InvertValue(&A[1], &A[1]);
  if(done(errors) < 0) return;
  if(flat(k, &A[0], &A[1], &r, "Sharp") == 0) Cal_CopyValue(&r, V);
}

void F_InnerProduct(Call *Fct, Value *A, Value *V)
{
  if(!isForm(A[0]) || A[1].Type != A[0].Type || !Cal_IsTensor(A[2].Type)) {
    wrongTypes("InnerProduct");
    return;
  }
  const int errors = Msg.errorCount;
  Value s, t, u, r;
  volumeFactor(&A[2], &s);
  switch(degreeOf(Fct)) {
  case 0: Cal_ProductValue(&A[0], &A[1], &r); break;
  case 1:
    Cal_InvertValue(&A[2], &A[2]);
    Cal_ProductValue(&A[2], &A[1], &t);
    Cal_ProductValue(&A[0], &t, &r);
    break;
  case 2:
    inverseOf(&s, &s);
    Cal_ProductValue(&A[2], &A[1], &t);
    Cal_ProductValue(&s, &t, &u);
    Cal_ProductValue(&A[0], &u, &r);
    break;
  case 3:
    inverseOf(&s, &s);
    Cal_ProductValue(&s, &A[1], &t);
    Cal_ProductValue(&A[0], &t, &r);
    break;
  default: invalidDegree("InnerProduct"); return;
  }
  if(done(errors) == 0) Cal_CopyValue(&r, V);
}

void F_WedgeProduct(Call *Fct, Value *A, Value *V)
{
  int k = degreeOf(Fct);
  if(!isForm(A[0]) || !isForm(A[1])) {
    wrongTypes("WedgeProduct");
    return;
  }
  if(k < 0 || k > 3) {
    invalidDegree("WedgeProduct");
    return;
  }
  const int errors = Msg.errorCount;
  Value r;
  if(k == 0) Cal_ProductValue(&A[0], &A[1], &r);
  else if(k == 1) Cal_CrossProductValue(&A[0], &A[1], &r);
  else {  // a form of degree above 3 vanishes: zero of the first argument's type
    r.Type = A[0].Type;
    Cal_ZeroValue(&r);
  }
  if(done(errors) == 0) Cal_CopyValue(&r, V);
}

void F_InteriorProduct(Call *Fct, Value *A, Value *V)
{
  if(A[0].Type != VECTOR || !isForm(A[1])) {
    wrongTypes("InteriorProduct");
    return;
  }
  const int errors = Msg.errorCount;
  Value r;
  switch(degreeOf(Fct)) {
  case 1:
  case 3: Cal_ProductValue(&A[0], &A[1], &r); break;
  case 2: Cal_CrossProductValue(&A[0], &A[1], &r); break;
  default: invalidDegree("InteriorProduct"); return;  // k = 0 among them
  }
  if(done(errors) == 0) Cal_CopyValue(&r, V);
}

void F_TensorProduct(Call *, Value *, Value *)
{
  Msg_Error("'TensorProduct' not implemented");
}

void F_PushForward(Call *Fct, Value *A, Value *V)
{
  Value r;
  if(formAndTensor(A, "PushForward") < 0) return;
  if(pushForward(degreeOf(Fct), &A[0], &A[1], &r, "PushForward") == 0) Cal_CopyValue(&r, V);
}

// changeThenPushForward: J inverted (Invert) and transposed (Transpose) in place, then
// PushForward on (w, J); the degree is checked before J changes.
static void changeThenPushForward(Call *Fct, Value *A, Value *V, int Invert, int Transpose, const char *Name)
{
  int k = degreeOf(Fct);
  Value r;
  if(formAndTensor(A, Name) < 0) return;
  if(k < 0 || k > 3) {
    invalidDegree(Name);
    return;
  }
  const int errors = Msg.errorCount;
  if(Invert) Cal_InvertValue(&A[1], &A[1]);
  if(Transpose) Cal_TransposeValue(&A[1], &A[1]);
  if(done(errors) < 0) return;
  if(pushForward(k, &A[0], &A[1], &r, Name) == 0) Cal_CopyValue(&r, V);
}

void F_PullBack(Call *Fct, Value *A, Value *V) { changeThenPushForward(Fct, A, V, 0, 1, "PullBack"); }

void F_InvPullBack(Call *Fct, Value *A, Value *V) { changeThenPushForward(Fct, A, V, 1, 1, "InvPullBack"); }

void F_InvPushForward(Call *Fct, Value *A, Value *V) { changeThenPushForward(Fct, A, V, 1, 0, "InvPushForward"); }

void F_PullBackMetric(Call *, Value *A, Value *V)
{
  if(!Cal_IsTensor(A[0].Type) || !Cal_IsTensor(A[1].Type)) {
    wrongTypes("PullBackMetric");
    return;
  }
  const int errors = Msg.errorCount;
  Value t, r;
  Cal_ProductValue(&A[0], &A[1], &t);
  if(done(errors) < 0) return;
  Cal_TransposeValue(&A[1], &A[1]);
  Cal_ProductValue(&A[1], &t, &r);
  if(done(errors) == 0) Cal_CopyValue(&r, V);
}

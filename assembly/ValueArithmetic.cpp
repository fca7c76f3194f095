// assembly/ValueArithmetic.cpp: the arithmetic operators on values (+, -, *, /, %, ^, cross
// product), determinant, inverse, square root and the complex primitives.
// Reads:   Current.NbrHar (real arithmetic with 1 harmonic, complex on the pair with 2).
// Writes:  the result value only, after every input has been read (R may be V1).
// Errors:  Msg_Error with the operator's text and both type names; R is then not written.
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Message.h"
#include "language/KeywordTables.h"
#include <climits>
#include <cmath>

// Implements the operators as a type check followed by a kernel templated on double or Cplx,
// chosen by the number of live harmonics, so most formulas exist once for real and complex
// arithmetic. Where writing a slot could destroy an input still to be read, the result is built in
// a local or static value and copied to R at the end. Subtraction is addition with a factor -1, a
// scalar over a tensor is an inversion followed by a product, and the square root is a power.
// Failures are only reported through Msg_Error, so a caller that chains operators has to compare
// Msg.errorCount before and after.
const int TENSOR_SYM_MAP[9] = {0, 1, 2, 1, 3, 4, 2, 4, 5};
// Both maps are indexed by the row-major entry: entry 5 (row 1, column 2) sits in symmetric slot 4
// and is zero in a diagonal tensor, while entry 8 is diagonal slot 2.
const int TENSOR_DIAG_MAP[9] = {0, -1, -1, -1, 1, -1, -1, -1, 2};

// Full entries that make up the symmetric layout, slot by slot.
static const int SYM_ENTRIES[6] = {0, 1, 2, 4, 5, 8};

const char *Cal_TypeName(int Type) { return Kw_NameOfCode(Kw_FieldTypes, Type); }

// ---- addition and subtraction ----

template <class T> static void addSub(Value *V1, Value *V2, double s, Value *R)
{
  // The types are read before anything is stored, because R may be one of the operands. With equal
  // types slot k of R depends only on slot k of the inputs, so that loop can work in place.
  int t1 = V1->Type, t2 = V2->Type;
  if(t1 == t2) {
    int n = Cal_NbrComponents(t1);
    for(int k = 0; k < n; k++)
      Cal_Store(R, k, Cal_Load<T>(V1, k) + s * Cal_Load<T>(V2, k));
    R->Type = t1;
    return;
  }
  // Mixed tensor layouts: the result is the wider of the two (Tensor < TensorSym < TensorDiag).
  Value tmp;
  // The smaller type code is the wider layout, so the minimum can hold both operands: TensorSym
  // (23) plus TensorDiag (24) gives a TensorSym. Its slot 3 is entry 4, which the diagonal operand
  // supplies from its slot 1.
  tmp.Type = t1 < t2 ? t1 : t2;
  if(tmp.Type == TENSOR) {
    for(int e = 0; e < 9; e++)
      Cal_Store(&tmp, e, Cal_Entry<T>(V1, e) + s * Cal_Entry<T>(V2, e));
  }
  else {
    for(int k = 0; k < 6; k++)
      Cal_Store(&tmp, k, Cal_Entry<T>(V1, SYM_ENTRIES[k]) + s * Cal_Entry<T>(V2, SYM_ENTRIES[k]));
  }
  // A mixed sum cannot be stored directly into R: if R were the diagonal operand, writing entry 1
  // would overwrite its slot 1, which is still needed for entry 4.
  Cal_CopyValue(&tmp, R);
}

// A type without components is unknown and is refused even when both sides carry it. Different
// types add only when both are tensors, so Scalar + Vector is an error.
static int addable(int t1, int t2)
{
  if(!Cal_NbrComponents(t1) || !Cal_NbrComponents(t2)) return 0;
  return t1 == t2 || (Cal_IsTensor(t1) && Cal_IsTensor(t2));
}

static void addOrSubtract(Value *V1, Value *V2, Value *R, double s)
{
  if(!addable(V1->Type, V2->Type)) {
    if(s > 0)
      Msg_Error("Addition of different quantities: %s + %s", Cal_TypeName(V1->Type), Cal_TypeName(V2->Type));
    else
      Msg_Error("Substraction of different quantities: %s - %s", Cal_TypeName(V1->Type),
                Cal_TypeName(V2->Type));
    return;
  }
  if(Cal_NbrHar() == 1) addSub<double>(V1, V2, s, R);
  else addSub<Cplx>(V1, V2, s, R);
}

void Cal_AddValue(Value *V1, Value *V2, Value *R) { addOrSubtract(V1, V2, R, 1.); }
void Cal_DifferenceValue(Value *V1, Value *V2, Value *R) { addOrSubtract(V1, V2, R, -1.); }

// ---- product ----

// product: the product into Out (not aliased with the inputs); returns 0, or -1 for a
// refused pair (Out untouched).
template <class T> static int product(const Value *A, const Value *B, Value *Out)
{
  int ta = A->Type, tb = B->Type;
  // This case comes first, so Scalar * Scalar is handled here too and the later cases see only
  // vectors and tensors. The scalar may stand on either side.
  if(ta == SCALAR || tb == SCALAR) {
    const Value *s = ta == SCALAR ? A : B, *o = ta == SCALAR ? B : A;
    int n = Cal_NbrComponents(o->Type);
    if(!n) return -1;
    T a = Cal_Load<T>(s, 0);
    for(int k = 0; k < n; k++) Cal_Store(Out, k, a * Cal_Load<T>(o, k));
    Out->Type = o->Type;
    return 0;
  }
  if(ta == VECTOR && tb == VECTOR) {
    // A plain sum of products: neither operand is conjugated, so with two harmonics this is not a
    // Hermitian product.
    Cal_Store(Out, 0, Cal_Load<T>(A, 0) * Cal_Load<T>(B, 0) + Cal_Load<T>(A, 1) * Cal_Load<T>(B, 1) +
                          Cal_Load<T>(A, 2) * Cal_Load<T>(B, 2));
    Out->Type = SCALAR;
    return 0;
  }
  // A diagonal tensor acts slot by slot from either side: the diagonal (1, 2, 3) times the vector
  // (4, 5, 6) gives (4, 10, 18).
  if((ta == VECTOR && tb == TENSOR_DIAG) || (ta == TENSOR_DIAG && (tb == VECTOR || tb == TENSOR_DIAG))) {
    for(int k = 0; k < 3; k++) Cal_Store(Out, k, Cal_Load<T>(A, k) * Cal_Load<T>(B, k));
    Out->Type = (ta == TENSOR_DIAG && tb == TENSOR_DIAG) ? TENSOR_DIAG : VECTOR;
    return 0;
  }
  if((ta == TENSOR || ta == TENSOR_SYM) && tb == VECTOR) {
    // Row r uses entries 3r to 3r+2, and Cal_Entry resolves the layout: for row 1 of a symmetric
    // tensor, entries 3, 4 and 5 come from slots 1, 3 and 4.
    for(int r = 0; r < 3; r++)
      Cal_Store(Out, r, Cal_Entry<T>(A, 3 * r) * Cal_Load<T>(B, 0) + Cal_Entry<T>(A, 3 * r + 1) * Cal_Load<T>(B, 1) +
                            Cal_Entry<T>(A, 3 * r + 2) * Cal_Load<T>(B, 2));
    Out->Type = VECTOR;
    return 0;
  }
  if((ta == TENSOR && tb == TENSOR) || (ta == TENSOR_SYM && tb == TENSOR_SYM)) {
    for(int r = 0; r < 3; r++)
      for(int c = 0; c < 3; c++)
        Cal_Store(Out, 3 * r + c, Cal_Entry<T>(A, 3 * r) * Cal_Entry<T>(B, c) +
                                      Cal_Entry<T>(A, 3 * r + 1) * Cal_Entry<T>(B, 3 + c) +
                                      Cal_Entry<T>(A, 3 * r + 2) * Cal_Entry<T>(B, 6 + c));
    // The product of two symmetric tensors is in general not symmetric, so the result is full for
    // both input layouts.
    Out->Type = TENSOR;
    return 0;
  }
  // Refused pairs include Vector * Tensor, Tensor * TensorSym and a diagonal tensor with a full or
  // symmetric one.
  return -1;
}

// copyComponents: the type and the components of the live harmonics of a computed value.
static inline void copyComponents(const Value *T, Value *R, int NbrHar)
{
  // Only the slots the product has set are copied; the others in the local value are
  // uninitialized.
  int n = Cal_NbrComponents(T->Type);
  for(int h = 0; h < NbrHar; h++)
    for(int k = 0; k < n; k++) R->Val[MAX_DIM * h + k] = T->Val[MAX_DIM * h + k];
  R->Type = T->Type;
}

void Cal_ProductValue(Value *V1, Value *V2, Value *R)
{
  Value tmp;  // the product is built here, then copied (R may be V1 or V2)
  int nbrHar = Cal_NbrHar();
  int ok = nbrHar == 1 ? product<double>(V1, V2, &tmp) : product<Cplx>(V1, V2, &tmp);
  if(ok < 0) {
    Msg_Error("Product of non adapted quantities: %s * %s", Cal_TypeName(V1->Type), Cal_TypeName(V2->Type));
    return;
  }
  copyComponents(&tmp, R, nbrHar);
}

// ---- complex primitives ----

void Cal_ComplexProduct(const double *a, const double *b, double *r)
{
  double re = a[0] * b[0] - a[MAX_DIM] * b[MAX_DIM], im = a[0] * b[MAX_DIM] + a[MAX_DIM] * b[0];
  r[0] = re;
  r[MAX_DIM] = im;
}

// Multiplies by the conjugate and divides by the squared modulus: (1 + 2i) / (3 + 4i) has c = 25
// and gives 0.44 + 0.08i. Each pointer addresses a real part, with the imaginary part MAX_DIM
// doubles further on, so passing Val + k selects component k.
void Cal_ComplexDivision(const double *a, const double *b, double *r)
{
  double c = b[0] * b[0] + b[MAX_DIM] * b[MAX_DIM];
  // Tests the squared modulus, which is also zero for a tiny divisor whose squares underflow, such
  // as 1e-170.
  if(c == 0.) {
    Msg_Error("Division by zero in 'Cal_ComplexDivision'");
    return;
  }
  double re = (a[0] * b[0] + a[MAX_DIM] * b[MAX_DIM]) / c, im = (a[MAX_DIM] * b[0] - a[0] * b[MAX_DIM]) / c;
  r[0] = re;
  r[MAX_DIM] = im;
}

void Cal_ComplexInvert(const double *a, double *r)
{
  double c = a[0] * a[0] + a[MAX_DIM] * a[MAX_DIM];
  if(c == 0.) {
    Msg_Error("Division by zero in 'Cal_ComplexInvert'");
    return;
  }
  // Both parts are computed before either is stored, so r may be a. For 3 + 4i the result is 0.12
  // - 0.16i.
  double re = a[0] / c, im = -a[MAX_DIM] / c;
  r[0] = re;
  r[MAX_DIM] = im;
}

// ---- determinant and inverse ----

template <class T> static T determinant(const Value *V)
{
  if(V->Type == TENSOR_DIAG) return Cal_Load<T>(V, 0) * Cal_Load<T>(V, 1) * Cal_Load<T>(V, 2);
  T a[9];
  for(int e = 0; e < 9; e++) a[e] = Cal_Entry<T>(V, e);
  return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
         a[2] * (a[3] * a[7] - a[4] * a[6]);
}

void Cal_DetValue(Value *V1, Value *R)
{
  if(!Cal_IsTensor(V1->Type)) {
    R->Type = SCALAR;
    Msg_Error("Wrong argument type in 'Cal_DetValue'");
    return;
  }
  if(Cal_NbrHar() == 1) {
    double d = determinant<double>(V1);
    R->Val[0] = d;
  }
  else {
    Cplx d = determinant<Cplx>(V1);
    Cal_Store(R, 0, d);
  }
  R->Type = SCALAR;
}

// inverseTensor: the full inverse of a Tensor or TensorSym into Out; -1 on a null determinant.
template <class T> static int inverseTensor(const Value *V, Value *Out)
{
  T d = determinant<T>(V);
  if(Cal_IsZero(d)) return -1;
  T a[9];
  for(int e = 0; e < 9; e++) a[e] = Cal_Entry<T>(V, e);
  // The adjugate, that is the cofactors already transposed: adj[1] is the cofactor of entry 3. For
  // the identity with entry 1 set to 2, d = 1 and adj[1] = -2, as the inverse requires.
  const T adj[9] = {a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
                    a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
                    a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
  for(int e = 0; e < 9; e++) Cal_Store(Out, e, adj[e] / d);
  Out->Type = TENSOR;
  return 0;
}

// Holds a full inverse until it is copied to R, which may be V1. It is shared by all calls, so its
// content has no meaning after the call that filled it.
static Value InverseScratch;

void Cal_InvertValue(Value *V1, Value *R)
{
  int complex = Cal_NbrHar() == 2;
  switch(V1->Type) {
  case SCALAR:
    if(!complex) {
      if(V1->Val[0] == 0.) {
        Msg_Error("Division by zero in 'Cal_InvertValue'");
        return;
      }
      R->Val[0] = 1. / V1->Val[0];
    }
    else {
      // Tested here because Cal_ComplexInvert returns no status: after its error the code below
      // would still set the type of R.
      if(Cal_IsZero(Cal_Load<Cplx>(V1, 0))) {
        Msg_Error("Division by zero in 'Cal_ComplexInvert'");
        return;
      }
      Cal_ComplexInvert(V1->Val, R->Val);
    }
    R->Type = SCALAR;
    return;
  case TENSOR:
  case TENSOR_SYM:
    if((complex ? inverseTensor<Cplx>(V1, &InverseScratch) : inverseTensor<double>(V1, &InverseScratch)) < 0) {
      Msg_Error("Null determinant in 'Cal_InvertValue'");
      return;
    }
    Cal_CopyValue(&InverseScratch, R);
    return;
  case TENSOR_DIAG:
    if(!complex) {
      if(V1->Val[0] * V1->Val[1] * V1->Val[2] == 0.) {
        Msg_Error("Null determinant in 'Cal_InvertValue'");
        return;
      }
      for(int k = 0; k < 3; k++) R->Val[k] = 1. / V1->Val[k];
    }
    else {
      // All three entries are tested before the first is inverted; otherwise a zero in the last
      // one would leave R, possibly V1 itself, half inverted.
      for(int k = 0; k < 3; k++)
        if(Cal_IsZero(Cal_Load<Cplx>(V1, k))) {
          Msg_Error("Division by zero in 'Cal_ComplexInvert'");
          return;
        }
      for(int k = 0; k < 3; k++) Cal_ComplexInvert(V1->Val + k, R->Val + k);
    }
    R->Type = TENSOR_DIAG;
    return;
  default: Msg_Error("Wrong type of argument in 'Cal_InvertValue'");
  }
}

// ---- division ----

static Value DivideScratch;

void Cal_DivideValue(Value *V1, Value *V2, Value *R)
{
  int n = Cal_NbrComponents(V1->Type);
  if(V2->Type == SCALAR && n) {
    if(Cal_NbrHar() == 1) {
      // Copied out before the loop, which writes slot 0 first: if R is V2, the remaining
      // components still need the original divisor.
      double d = V2->Val[0];  // a zero divisor follows IEEE arithmetic
      for(int k = 0; k < n; k++) R->Val[k] = V1->Val[k] / d;
    }
    else {
      Cplx d = Cal_Load<Cplx>(V2, 0);
      if(Cal_IsZero(d)) {
        Msg_Error("Division by zero in 'Cal_ComplexDivision'");
        return;
      }
      for(int k = 0; k < n; k++) Cal_Store(R, k, Cal_Load<Cplx>(V1, k) / d);
    }
    R->Type = V1->Type;
    return;
  }
  if(V1->Type == SCALAR && Cal_IsTensor(V2->Type)) {
    int errors = Msg.errorCount;
    // A scalar over a tensor is the scalar times the inverse: 2 over the diagonal (1, 2, 4) gives
    // (2, 1, 0.5). A symmetric divisor gives a full tensor.
    Cal_InvertValue(V2, &DivideScratch);
    if(Msg.errorCount != errors) return;
    Cal_ProductValue(V1, &DivideScratch, R);
    return;
  }
  Msg_Error("Division of non adapted quantities: %s / %s", Cal_TypeName(V1->Type), Cal_TypeName(V2->Type));
}

// ---- modulo ----

// toInt: a value truncated toward zero, -1 when it does not fit a 32-bit integer (or is NaN).
static int toInt(double a, int *i)
{
  // The bounds apply before truncation, so 2147483647.9 is accepted and becomes INT_MAX. NaN fails
  // both comparisons, and the negation turns that into a refusal.
  if(!(a > (double)INT_MIN - 1. && a < (double)INT_MAX + 1.)) return -1;
  *i = (int)a;
  return 0;
}

void Cal_ModuloValue(Value *V1, Value *V2, Value *R)
{
  if(V2->Type != SCALAR || (V1->Type != SCALAR && V1->Type != VECTOR)) {
    Msg_Error("Modulo of non adapted quantities: %s %% %s", Cal_TypeName(V1->Type), Cal_TypeName(V2->Type));
    return;
  }
  // The remainder of integers is undefined for a zero divisor and for operands outside the
  // 32-bit range (INT_MIN % -1 overflows too): refuse them instead of raising a signal.
  int n = Cal_NbrComponents(V1->Type), b, a[3];
  if(toInt(V2->Val[0], &b) < 0) {
    Msg_Error("Operand out of range in 'Cal_ModuloValue' (%g)", V2->Val[0]);
    return;
  }
  if(b == 0) {
    Msg_Error("Division by zero in 'Cal_ModuloValue'");
    return;
  }
  // Every component is converted before R is written, so one that is out of range leaves R
  // unchanged.
  for(int k = 0; k < n; k++)
    if(toInt(V1->Val[k], &a[k]) < 0) {
      Msg_Error("Operand out of range in 'Cal_ModuloValue' (%g)", V1->Val[k]);
      return;
    }
  for(int k = 0; k < n; k++) R->Val[k] = b == -1 ? 0. : (double)(a[k] % b);
  if(Cal_NbrHar() == 2)
    for(int k = 0; k < n; k++) R->Val[MAX_DIM + k] = 0.;
  R->Type = V1->Type;
}

// ---- power, square root, cross product ----

void Cal_PowerValue(Value *V1, Value *V2, Value *R)
{
  if(V1->Type != SCALAR || V2->Type != SCALAR) {
    Msg_Error("Power of non scalar quantities: %s ^ %s", Cal_TypeName(V1->Type), Cal_TypeName(V2->Type));
    return;
  }
  double p = V2->Val[0];  // the exponent's imaginary part is not used
  if(Cal_NbrHar() == 1) {
    double a = V1->Val[0];
    R->Val[0] = p == 2. ? a * a : pow(a, p);
  }
  else {
    Cplx a = Cal_Load<Cplx>(V1, 0);
    if(p == 2.) Cal_Store(R, 0, a * a);
    else {
      // Polar form, with the angle from atan2 in [-pi, pi]. The square root of -4 has modulus 2
      // and angle pi/2, about 2i, whereas the real branch gives NaN for it.
      double rp = pow(sqrt(a.r * a.r + a.i * a.i), p), t = atan2(a.i, a.r);
      Cal_Store(R, 0, Cplx{rp * cos(p * t), rp * sin(p * t)});
    }
  }
  R->Type = SCALAR;
}

void Cal_SqrtValue(Value *V1, Value *R)
{
  if(V1->Type != SCALAR) {
    Msg_Error("Square root of non scalar quantity: %s", Cal_TypeName(V1->Type));
    return;
  }
  Value half;
  half.Type = SCALAR;
  half.Val[0] = 0.5;
  half.Val[MAX_DIM] = 0.;
  Cal_PowerValue(V1, &half, R);
}

template <class T> static void cross(const Value *A, const Value *B, Value *R)
{
  // All six components are loaded first, so R may be either operand.
  T a0 = Cal_Load<T>(A, 0), a1 = Cal_Load<T>(A, 1), a2 = Cal_Load<T>(A, 2);
  T b0 = Cal_Load<T>(B, 0), b1 = Cal_Load<T>(B, 1), b2 = Cal_Load<T>(B, 2);
  Cal_Store(R, 0, a1 * b2 - a2 * b1);
  Cal_Store(R, 1, a2 * b0 - a0 * b2);
  Cal_Store(R, 2, a0 * b1 - a1 * b0);
  R->Type = VECTOR;
}

void Cal_CrossProductValue(Value *V1, Value *V2, Value *R)
{
  if(V1->Type != VECTOR || V2->Type != VECTOR) {
    Msg_Error("Cross product of non vector quantities: %s /\\ %s", Cal_TypeName(V1->Type),
              Cal_TypeName(V2->Type));
    return;
  }
  if(Cal_NbrHar() == 1) cross<double>(V1, V2, R);
  else cross<Cplx>(V1, V2, R);
}

// assembly/F_Algebra.cpp: algebra, complex and tensor built-in functions: norms and unit
// vectors, tensor operations, harmonic helpers, complex parts, builders and components.
// Reads:   Current.NbrHar, Current.Time, the current system's pulsations (Complex_MH).
// Writes:  the result value after reading the arguments (the result may be the first one).
// Errors:  Msg_Error with the function's own text ("Wrong type of argument for function
//          'Norm'", "Non scalar argument(s) for function 'Vector'", ...); nothing written.
#include "BuiltinFunctionTable.h"
#include "MultiHarmonic.h"
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Message.h"
#include <cmath>

// Computes the algebraic built-in functions on Value arguments: a function gets its call record,
// the argument array A and the result V, checks types where it depends on them, then fills V.
// Component k of harmonic h sits at Val[MAX_DIM * h + k], and Cal_NbrHar() tells how many
// harmonics are live. V may be the same object as A[0], so arguments are read into locals before a
// write could spoil them. A rejected call reports through Msg_Error and returns with V unchanged,
// with no status for the caller. Small static helpers hold the shared work, and the public
// functions around them mostly pick a component, an operation or a result type.
typedef struct BuiltinFunctionCall Call;

// The nine entries of t go row by row. V may be the argument t was computed from, so t must be a
// separate array that is already complete.
static void setRealTensor(Value *V, const double *t)
{
  V->Type = TENSOR;
  for(int e = 0; e < 9; e++) V->Val[e] = t[e];
  if(Cal_NbrHar() == 2)
    for(int e = 0; e < 9; e++) V->Val[MAX_DIM + e] = 0.;
}

// A must hold at least n values, since the argument count is not checked here. Rotate passes A + 1
// to skip the object being rotated.
static int allScalars(const Value *A, int n)
{
  for(int i = 0; i < n; i++)
    if(A[i].Type != SCALAR) return 0;
  return 1;
}

// Only the real parts enter, and the result is real even with two harmonics: 3 and 4 give 5.
void F_Hypot(Call *, Value *A, Value *V)
{
  if(!allScalars(A, 2)) {
    Msg_Error("Non scalar argument(s) for function 'Hypot'");
    return;
  }
  Cal_SetRealScalar(V, sqrt(A[0].Val[0] * A[0].Val[0] + A[1].Val[0] * A[1].Val[0]));
}

// Hyperbolic tangent of the complex number x + iy, split into real and imaginary parts.
void F_TanhC2(Call *, Value *A, Value *V)
{
  if(A[0].Type != SCALAR) {
    Msg_Error("Non scalar argument for function 'TanhC2'");
    return;
  }
  double x = A[0].Val[0], y = Cal_NbrHar() == 2 ? A[0].Val[MAX_DIM] : 0.;
  // This is |cosh(x + iy)|^2, the common denominator of both parts. With one harmonic y is 0, so
  // it reduces to cosh(x)^2 and the result to the ordinary tanh(x).
  double den = cosh(x) * cosh(x) * cos(y) * cos(y) + sinh(x) * sinh(x) * sin(y) * sin(y);
  V->Type = SCALAR;
  V->Val[0] = cosh(x) * sinh(x) / den;
  if(Cal_NbrHar() == 2) V->Val[MAX_DIM] = cos(y) * sin(y) / den;
}

void F_Transpose(Call *, Value *A, Value *V)
{
  if(!Cal_IsTensor(A[0].Type)) {
    Msg_Error("Wrong type of argument for function 'Transpose'");
    return;
  }
  Cal_TransposeValue(&A[0], V);
}

void F_Inv(Call *, Value *A, Value *V)
{
  if(!Cal_IsTensor(A[0].Type)) {
    Msg_Error("Wrong type of argument for function 'Inverse'");
    return;
  }
  Cal_InvertValue(&A[0], V);
}

void F_Det(Call *, Value *A, Value *V)
{
  if(!Cal_IsTensor(A[0].Type)) {
    Msg_Error("Wrong type of argument for function 'Det'");
    return;
  }
  Cal_DetValue(&A[0], V);
}

void F_TTrace(Call *, Value *A, Value *V)
{
  if(!Cal_IsTensor(A[0].Type)) {
    Msg_Error("Wrong type of argument for function 'Trace'");
    return;
  }
  Cal_TraceValue(&A[0], V);
}

// A[0] is the vector or tensor to turn; A[1] to A[3] are three angles in radians, of which only
// the real parts are used.
void F_Rotate(Call *, Value *A, Value *V)
{
  // The range test relies on the type constants for vectors and tensors being consecutive, from
  // VECTOR to TENSOR_DIAG.
  if(A[0].Type < VECTOR || A[0].Type > TENSOR_DIAG || !allScalars(A + 1, 3)) {
    Msg_Error("Wrong type of argument(s) for function 'Rotate'");
    return;
  }
  double ca = cos(A[1].Val[0]), sa = sin(A[1].Val[0]), cb = cos(A[2].Val[0]), sb = sin(A[2].Val[0]);
  double cc = cos(A[3].Val[0]), sc = sin(A[3].Val[0]);
  Value rot;
  rot.Type = TENSOR;
  // Row by row, the product Rx(a) Ry(b) Rz(c) of the rotations about the three axes. With a = b =
  // 0 and c = pi/2 the rows are (0, -1, 0), (1, 0, 0), (0, 0, 1), which takes the x axis to the y
  // axis.
  const double m[9] = {cb * cc, -cb * sc, sb,
                       sa * sb * cc + ca * sc, -sa * sb * sc + ca * cc, -sa * cb,
                       -ca * sb * cc + sa * sc, ca * sb * sc + sa * cc, ca * cb};
  for(int e = 0; e < 9; e++) rot.Val[e] = m[e];
  Cal_RotateValue(&rot, &A[0], V);
}

// squareNorm: the squared norm over the real (and, with two harmonics, imaginary) parts of a
// scalar or vector; -1 for another type.
static double squareNorm(const Value *A)
{
  // A sum of squares cannot be negative, so callers test s < 0 to recognise a wrong type, while a
  // null vector still gives a valid 0.
  if(A->Type != SCALAR && A->Type != VECTOR) return -1.;
  double s = 0.;
  for(int h = 0; h < Cal_NbrHar(); h++)
    for(int k = 0; k < Cal_NbrComponents(A->Type); k++) s += A->Val[MAX_DIM * h + k] * A->Val[MAX_DIM * h + k];
  return s;
}

// The imaginary parts count as further components, so the complex scalar 3 + 4i has norm 5 and the
// result is real.
void F_Norm(Call *, Value *A, Value *V)
{
  double s = squareNorm(&A[0]);
  if(s < 0.) {
    Msg_Error("Wrong type of argument for function 'Norm'");
    return;
  }
  Cal_SetRealScalar(V, sqrt(s));
}

void F_SquNorm(Call *, Value *A, Value *V)
{
  double s = squareNorm(&A[0]);
  if(s < 0.) {
    Msg_Error("Wrong type of argument for function 'SquNorm'");
    return;
  }
  Cal_SetRealScalar(V, s);
}

void F_Unit(Call *, Value *A, Value *V)
{
  double s = squareNorm(&A[0]);
  if(s < 0.) {
    Msg_Error("Wrong type of argument for function 'Unit'");
    return;
  }
  // A scalar gives 1 whatever its value, zero and negative numbers included.
  if(A[0].Type == SCALAR) {
    Cal_SetRealScalar(V, 1.);
    return;
  }
  double n = sqrt(s), f = n > 1e-30 ? 1. / n : 0.;  // a null vector stays null
  Cal_MultValue(&A[0], f, V);
}

void F_ScalarUnit(Call *, Value *, Value *V) { Cal_SetRealScalar(V, 1.); }

// Gives the cosine or sine of w t + p: its value at the current time with one harmonic, its
// complex amplitude with two.
static void phasor(Call *Fct, Value *V, int cosine)
{
  if(Current.NbrHar > NBR_MAX_HARMONIC) {
    Msg_Error(cosine ? "Too many harmonics for function 'Cos_wt_p'" : "Too many harmonics for function 'Sin_wt_p'");
    return;
  }
  double w = Fct->Parameters[0], p = Fct->Parameters[1];
  V->Type = SCALAR;
  if(Cal_NbrHar() == 1) V->Val[0] = cosine ? cos(w * Current.Time + p) : sin(w * Current.Time + p);
  else {
    // The amplitude is the complex number whose product with exp(i w t) has the wanted signal as
    // real part, so w itself drops out. The cosine gives exp(ip); the sine gives -i exp(ip), hence
    // sin(p) and -cos(p). For p = 0 they are (1, 0) and (0, -1).
    V->Val[0] = cosine ? cos(p) : sin(p);
    V->Val[MAX_DIM] = cosine ? sin(p) : -cos(p);
  }
}

void F_Cos_wt_p(Call *Fct, Value *, Value *V) { phasor(Fct, V, 1); }
void F_Sin_wt_p(Call *Fct, Value *, Value *V) { phasor(Fct, V, 0); }

void F_Period(Call *Fct, Value *A, Value *V)
{
  if(Cal_NbrHar() > 1) {
    Msg_Error("Function 'F_Period' not valid for Complex");
    return;
  }
  // fmod keeps the sign of x, so a negative x needs one period added: with T = 2, x = -0.5 gives
  // 1.5 and x = 5 gives 1.
  double x = A[0].Val[0], T = Fct->Parameters[0], r = fmod(x, T);
  Cal_SetRealScalar(V, x < 0. ? r + T : r);
}

// Both bounds are excluded. Parameters 0 and 1 are multiplied by parameter 2, then shifted by the
// second and third arguments: with parameters 1, 3, 2 and no shift the interval is 2 to 6, so x =
// 2 gives 0 and x = 4 gives 1.
void F_Interval(Call *Fct, Value *A, Value *V)
{
  const double *p = Fct->Parameters;
  double x = A[0].Val[0], a = A[1].Val[0], b = A[2].Val[0];
  Cal_SetRealScalar(V, (p[0] * p[2] + a < x && x < p[1] * p[2] + b) ? 1. : 0.);
}

// Argument i supplies harmonic i from its own real part; any imaginary part it has is dropped. The
// scalars 3 and 4 become 3 + 4i.
void F_Complex(Call *Fct, Value *A, Value *V)
{
  int n = Fct->NbrArguments, type = A[0].Type, c = Cal_NbrComponents(type);
  // A value holds two harmonics: more arguments would be written past its end.
  if(n != NBR_MAX_HARMONIC) {
    Msg_Error("Function 'Complex' needs %d arguments (found %d)", NBR_MAX_HARMONIC, n);
    return;
  }
  if(!c) {
    Msg_Error("Unknown type of arguments in function 'Complex'");
    return;
  }
  for(int i = 1; i < n; i++)
    if(A[i].Type != type) {
      Msg_Error("Mixed type of arguments in function 'Complex'");
      return;
    }
  Value tmp;
  for(int i = 0; i < n; i++)
    for(int k = 0; k < c; k++) tmp.Val[MAX_DIM * i + k] = A[i].Val[k];
  V->Type = type;
  for(int i = 0; i < n; i++)
    for(int k = 0; k < c; k++) V->Val[MAX_DIM * i + k] = tmp.Val[MAX_DIM * i + k];
}

// complexMH: the pairs of the current system whose pulsation is 2 pi f_i (within 1e-10
// relative) receive (v(2i-1), v(2i)); the other pairs stay zero.
static void complexMH(Call *Fct, Value *A, Value *V, int c)
{
  const double *w = MH_CurrentPulsations();
  // Without pulsations there are no pairs to match, and the result is a zero value of the
  // arguments' type.
  const int nbrPairs = w ? Cal_NbrHar() / 2 : 0;
  Value r;
  for(double &d : r.Val) d = 0.;
  r.Type = A[0].Type;
  for(int i = 0; i < Fct->NbrParameters; i++) {
    const double wi = 2. * M_PI * Fct->Parameters[i];
    for(int j = 0; j < nbrPairs; j++) {
      // The tolerance scales with w[j], so a pair of zero pulsation matches only a frequency of
      // exactly 0. The negated form also skips the pair when the comparison involves a NaN.
      if(!(std::fabs(w[j] - wi) <= 1e-10 * w[j])) continue;
      for(int k = 0; k < c; k++) {
        // Adding rather than assigning lets a frequency listed twice contribute the sum of its
        // amplitudes.
        r.Val[2 * MAX_DIM * j + k] += A[2 * i].Val[k];
        r.Val[2 * MAX_DIM * j + MAX_DIM + k] += A[2 * i + 1].Val[k];
      }
    }
  }
  *V = r;
}

// Parameter i is a frequency, and arguments 2i and 2i + 1 are the real and imaginary parts of its
// amplitude. Several harmonics are filled by complexMH; a single one gets the signal at the
// current time.
void F_Complex_MH(Call *Fct, Value *A, Value *V)
{
  int n = Fct->NbrParameters, c = Cal_NbrComponents(A[0].Type);
  if(Fct->NbrArguments != 2 * n) {
    Msg_Error("Number of components does not equal twice the number of frequencies in Complex_MH");
    return;
  }
  if(!c) {
    Msg_Error("Unknown type of arguments in function 'Complex_MH'");
    return;
  }
  if(Cal_NbrHar() != 1) {
    complexMH(Fct, A, V, c);
    return;
  }
  // Summed apart from V, because V may be A[0], which is still read for the other components and
  // for the type.
  double sum[MAX_DIM] = {0.};
  for(int i = 0; i < n; i++) {
    double t = 2. * M_PI * Fct->Parameters[i] * Current.Time;
    // Real part of (a + ib) exp(it). At 50 Hz and time 0.005 the angle is pi/2, so the term
    // contributes -b.
    for(int k = 0; k < c; k++) sum[k] += A[2 * i].Val[k] * cos(t) - A[2 * i + 1].Val[k] * sin(t);
  }
  V->Type = A[0].Type;
  for(int k = 0; k < c; k++) V->Val[k] = sum[k];
}

// These values index names[] in complexPart, so both must keep the same order.
enum { RE, IM, CONJ, CART2POL };

static void complexPart(Value *A, Value *V, int op)
{
  static const char *const names[] = {"Re", "Im", "Conj", "Cart2Pol"};
  int c = Cal_NbrComponents(A->Type), complex = Cal_NbrHar() == 2;
  if(!c) {
    Msg_Error("Unknown type of arguments in function '%s'", names[op]);
    return;
  }
  V->Type = A->Type;
  for(int k = 0; k < c; k++) {
    // Both parts are read before either is written, so the loop also works when V is A.
    double re = A->Val[k], im = complex ? A->Val[MAX_DIM + k] : 0.;
    switch(op) {
    case RE: V->Val[k] = re, im = 0.; break;
    case IM: V->Val[k] = im, im = 0.; break;
    case CONJ: V->Val[k] = re, im = -im; break;
    // Works component by component: modulus in the real slot, angle in radians in the imaginary
    // one, so 3 + 4i gives 5 and about 0.927. With one harmonic the angle is not stored and the
    // result is the absolute value.
    default: V->Val[k] = sqrt(re * re + im * im), im = atan2(im, re); break;
    }
    if(complex) V->Val[MAX_DIM + k] = im;
  }
}

void F_Re(Call *, Value *A, Value *V) { complexPart(A, V, RE); }
void F_Im(Call *, Value *A, Value *V) { complexPart(A, V, IM); }
void F_Conj(Call *, Value *A, Value *V) { complexPart(A, V, CONJ); }
void F_Cart2Pol(Call *, Value *A, Value *V) { complexPart(A, V, CART2POL); }

// build: a value of Type whose slot k of every live harmonic is slot 0 (or, for TensorV, slot
// k % 3 of argument k / 3) of the arguments; the arguments are read first.
static void build(Value *A, Value *V, int n, int type, int fromVectors)
{
  // For TensorV each argument becomes a row: k = 5 takes component 2 of argument 1, the yz entry.
  Value tmp;
  for(int h = 0; h < Cal_NbrHar(); h++)
    for(int k = 0; k < n; k++)
      tmp.Val[MAX_DIM * h + k] = fromVectors ? A[k / 3].Val[MAX_DIM * h + k % 3] : A[k].Val[MAX_DIM * h];
  tmp.Type = type;
  Cal_CopyValue(&tmp, V);
}

void F_Vector(Call *, Value *A, Value *V)
{
  if(!allScalars(A, 3)) Msg_Error("Non scalar argument(s) for function 'Vector'");
  else build(A, V, 3, VECTOR, 0);
}
void F_Tensor(Call *, Value *A, Value *V)
{
  if(!allScalars(A, 9)) Msg_Error("Non scalar argument(s) for function 'Tensor'");
  else build(A, V, 9, TENSOR, 0);
}
void F_TensorSym(Call *, Value *A, Value *V)
{
  if(!allScalars(A, 6)) Msg_Error("Non scalar argument(s) for function 'TensorSym'");
  else build(A, V, 6, TENSOR_SYM, 0);
}
void F_TensorDiag(Call *, Value *A, Value *V)
{
  if(!allScalars(A, 3)) Msg_Error("Non scalar argument(s) for function 'TensorDiag'");
  else build(A, V, 3, TENSOR_DIAG, 0);
}
void F_TensorV(Call *, Value *A, Value *V)
{
  if(A[0].Type != VECTOR || A[1].Type != VECTOR || A[2].Type != VECTOR)
    Msg_Error("Non scalar argument(s) for function 'TensorV'");
  else build(A, V, 9, TENSOR, 1);
}

// The product of a vector with itself is symmetric, so six entries suffice, in the order xx, xy,
// xz, yy, yz, zz: (1, 2, 3) gives 1, 2, 3, 4, 6, 9. Only the real part of the vector is used.
void F_SquDyadicProduct(Call *, Value *A, Value *V)
{
  if(A[0].Type != VECTOR) {
    Msg_Error("Non vector argument for function 'TensorDyadic'");
    return;
  }
  double x = A[0].Val[0], y = A[0].Val[1], z = A[0].Val[2];
  const double s[6] = {x * x, x * y, x * z, y * y, y * z, z * z};
  V->Type = TENSOR_SYM;
  for(int k = 0; k < 6; k++) V->Val[k] = s[k];
  if(Cal_NbrHar() == 2)
    for(int k = 0; k < 6; k++) V->Val[MAX_DIM + k] = 0.;
}

// The component is taken from every live harmonic, so a complex vector gives a complex scalar.
static void vectorComponent(Value *A, Value *V, int k, const char *name)
{
  if(A[0].Type != VECTOR) {
    Msg_Error("Non vector argument for function '%s'", name);
    return;
  }
  double c[NBR_MAX_HARMONIC];
  for(int h = 0; h < Cal_NbrHar(); h++) c[h] = A[0].Val[MAX_DIM * h + k];
  V->Type = SCALAR;
  for(int h = 0; h < Cal_NbrHar(); h++) V->Val[MAX_DIM * h] = c[h];
}

void F_CompX(Call *, Value *A, Value *V) { vectorComponent(A, V, 0, "CompX"); }
void F_CompY(Call *, Value *A, Value *V) { vectorComponent(A, V, 1, "CompY"); }
void F_CompZ(Call *, Value *A, Value *V) { vectorComponent(A, V, 2, "CompZ"); }

// e numbers the entries of a full 3 by 3 tensor row by row, so yz is 5 whichever way the tensor is
// stored.
static void tensorComponent(Value *A, Value *V, int e, const char *name)
{
  if(!Cal_IsTensor(A[0].Type)) {
    Msg_Error("Non tensor argument for function '%s'", name);
    return;
  }
  // Symmetric and diagonal tensors store fewer entries, so e is translated to their slot. A
  // negative slot marks an entry that is not stored, and it reads as 0.
  int s = A[0].Type == TENSOR ? e : A[0].Type == TENSOR_SYM ? TENSOR_SYM_MAP[e] : TENSOR_DIAG_MAP[e];
  double c[NBR_MAX_HARMONIC];
  for(int h = 0; h < Cal_NbrHar(); h++) c[h] = s < 0 ? 0. : A[0].Val[MAX_DIM * h + s];
  V->Type = SCALAR;
  for(int h = 0; h < Cal_NbrHar(); h++) V->Val[MAX_DIM * h] = c[h];
}

void F_CompXX(Call *, Value *A, Value *V) { tensorComponent(A, V, 0, "CompXX"); }
void F_CompXY(Call *, Value *A, Value *V) { tensorComponent(A, V, 1, "CompXY"); }
void F_CompXZ(Call *, Value *A, Value *V) { tensorComponent(A, V, 2, "CompXZ"); }
void F_CompYX(Call *, Value *A, Value *V) { tensorComponent(A, V, 3, "CompYX"); }
void F_CompYY(Call *, Value *A, Value *V) { tensorComponent(A, V, 4, "CompYY"); }
void F_CompYZ(Call *, Value *A, Value *V) { tensorComponent(A, V, 5, "CompYZ"); }
void F_CompZX(Call *, Value *A, Value *V) { tensorComponent(A, V, 6, "CompZX"); }
void F_CompZY(Call *, Value *A, Value *V) { tensorComponent(A, V, 7, "CompZY"); }
void F_CompZZ(Call *, Value *A, Value *V) { tensorComponent(A, V, 8, "CompZZ"); }

// The argument is a position; the result is the matrix that turns Cartesian components at that
// point into spherical ones.
void F_Cart2Sph(Call *, Value *A, Value *V)
{
  if(A[0].Type != VECTOR) {
    Msg_Error("Vector argument required for Function 'Cart2Sph'");
    return;
  }
  double x = A[0].Val[0], y = A[0].Val[1], z = A[0].Val[2];
  // t is the angle from the z axis and f the angle around it. Using atan2 avoids a division, so
  // points on the z axis need no special case.
  double t = atan2(sqrt(x * x + y * y), z), f = atan2(y, x);
  // The rows are the radial, polar and azimuthal unit vectors. At (1, 0, 0) they are (1, 0, 0),
  // (0, 0, -1) and (0, 1, 0).
  const double m[9] = {sin(t) * cos(f), sin(t) * sin(f), cos(t),
                       cos(t) * cos(f), cos(t) * sin(f), -sin(t),
                       -sin(f), cos(f), 0.};
  setRealTensor(V, m);
}

void F_Cart2Cyl(Call *, Value *A, Value *V)
{
  if(A[0].Type != VECTOR) {
    Msg_Error("Vector argument required for Function 'Cart2Cyl'");
    return;
  }
  double f = atan2(A[0].Val[1], A[0].Val[0]);
  // The rows are the radial, azimuthal and axial unit vectors, and the z of the point plays no
  // part. At (0, 2, 5) they are (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
  const double m[9] = {cos(f), sin(f), 0., -sin(f), cos(f), 0., 0., 0., 1.};
  setRealTensor(V, m);
}

void F_UnitVectorX(Call *, Value *, Value *V) { Cal_SetRealVector(V, 1., 0., 0.); }
void F_UnitVectorY(Call *, Value *, Value *V) { Cal_SetRealVector(V, 0., 1., 0.); }
void F_UnitVectorZ(Call *, Value *, Value *V) { Cal_SetRealVector(V, 0., 0., 1.); }

// tests/assembly/Value_test.cpp
// 1.* the type table of +, -, *, / and the cross product over all 25 pairs, with one and two
//     harmonics: result type and entries against complex matrix algebra, or the exact message
//     with the result untouched; the same result when the result is the left operand;
// 2.* the numeric edge cases: complex products and powers, division by zero, inverses,
//     modulo (with the refused divisors), comparisons and logic with NaN, unary operators,
//     harmonic clean-up and the array forms;
// 3.* tensor operations: transpose, trace, rotation;
// 4.* the text of values: Format_Printf for all five types in both harmonic counts, Show_Value.
#include "ValueTestSupport.h"
#include "common/Malloc.h"

#include <cmath>
#include <complex>
#include <vector>

typedef std::complex<double> C;

// ---- an independent reference: values as complex scalars, 3-vectors or 3x3 matrices ----

struct Ref {
  int Kind;  // 0 scalar, 1 vector, 2 matrix
  C c[9];
};

static Ref toRef(const Value &v, int nbrHar)
{
  static const int sym[9] = {0, 1, 2, 1, 3, 4, 2, 4, 5}, diag[9] = {0, -1, -1, -1, 1, -1, -1, -1, 2};
  auto at = [&](int k) { return C(v.Val[k], nbrHar == 2 ? v.Val[MAX_DIM + k] : 0.); };
  Ref r = {0, {}};
  switch(v.Type) {
  case SCALAR: r.c[0] = at(0); break;
  case VECTOR: r.Kind = 1; for(int k = 0; k < 3; k++) r.c[k] = at(k); break;
  case TENSOR: r.Kind = 2; for(int e = 0; e < 9; e++) r.c[e] = at(e); break;
  case TENSOR_SYM: r.Kind = 2; for(int e = 0; e < 9; e++) r.c[e] = at(sym[e]); break;
  default: r.Kind = 2; for(int e = 0; e < 9; e++) r.c[e] = diag[e] < 0 ? C(0.) : at(diag[e]);
  }
  return r;
}

static Ref scale(C s, Ref a)
{
  for(C &c : a.c) c *= s;
  return a;
}

static Ref times(const Ref &a, const Ref &b)
{
  Ref r = {0, {}};
  if(a.Kind == 0) return scale(a.c[0], b);
  if(b.Kind == 0) return scale(b.c[0], a);
  if(a.Kind == 1 && b.Kind == 1) r.c[0] = a.c[0] * b.c[0] + a.c[1] * b.c[1] + a.c[2] * b.c[2];
  else if(a.Kind == 1) {  // vector times diagonal tensor: componentwise, that is D v
    r.Kind = 1;
    for(int k = 0; k < 3; k++) r.c[k] = b.c[4 * k] * a.c[k];
  }
  else if(b.Kind == 1) {
    r.Kind = 1;
    for(int i = 0; i < 3; i++) r.c[i] = a.c[3 * i] * b.c[0] + a.c[3 * i + 1] * b.c[1] + a.c[3 * i + 2] * b.c[2];
  }
  else {
    r.Kind = 2;
    for(int i = 0; i < 3; i++)
      for(int j = 0; j < 3; j++)
        for(int k = 0; k < 3; k++) r.c[3 * i + j] += a.c[3 * i + k] * b.c[3 * k + j];
  }
  return r;
}

static Ref inverse(const Ref &a)
{
  const C *m = a.c;
  C d = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
  Ref r = {2, {(m[4] * m[8] - m[5] * m[7]) / d, (m[2] * m[7] - m[1] * m[8]) / d, (m[1] * m[5] - m[2] * m[4]) / d,
               (m[5] * m[6] - m[3] * m[8]) / d, (m[0] * m[8] - m[2] * m[6]) / d, (m[2] * m[3] - m[0] * m[5]) / d,
               (m[3] * m[7] - m[4] * m[6]) / d, (m[1] * m[6] - m[0] * m[7]) / d, (m[0] * m[4] - m[1] * m[3]) / d}};
  return r;
}

static const int Types[5] = {SCALAR, VECTOR, TENSOR, TENSOR_SYM, TENSOR_DIAG};
static const char *const TypeNames[5] = {"Scalar", "Vector", "Tensor", "TensorSym", "TensorDiag"};

// Operands of each type with complex entries; the tensors are invertible.
static Value operand(int t)
{
  switch(t) {
  case SCALAR: return Test_Value(SCALAR, {2.}, {0.5});
  case VECTOR: return Test_Value(VECTOR, {1., -2., 3.}, {0.25, 1., -0.5});
  case TENSOR: return Test_Value(TENSOR, {4., 1., 0., 2., 3., 1., 0., 1., 2.}, {0.5, 0., 0.25, 0., -1., 0., 0.3, 0., 0.1});
  case TENSOR_SYM: return Test_Value(TENSOR_SYM, {4., 1., 0.5, 3., 1., 2.}, {0.5, -0.25, 0., 1., 0., 0.2});
  default: return Test_Value(TENSOR_DIAG, {4., 3., 2.}, {1., 0., -0.5});
  }
}

// Expected result types, "-" where refused (rows: left operand, columns: right operand).
static const char *const AddTable[5][5] = {
  {"Scalar", "-", "-", "-", "-"},
  {"-", "Vector", "-", "-", "-"},
  {"-", "-", "Tensor", "Tensor", "Tensor"},
  {"-", "-", "Tensor", "TensorSym", "TensorSym"},
  {"-", "-", "Tensor", "TensorSym", "TensorDiag"}};
static const char *const ProductTable[5][5] = {
  {"Scalar", "Vector", "Tensor", "TensorSym", "TensorDiag"},
  {"Vector", "Scalar", "-", "-", "Vector"},
  {"Tensor", "Vector", "Tensor", "-", "-"},
  {"TensorSym", "Vector", "-", "Tensor", "-"},
  {"TensorDiag", "Vector", "-", "-", "TensorDiag"}};
static const char *const DivideTable[5][5] = {
  {"Scalar", "-", "Tensor", "Tensor", "TensorDiag"},
  {"Vector", "-", "-", "-", "-"},
  {"Tensor", "-", "-", "-", "-"},
  {"TensorSym", "-", "-", "-", "-"},
  {"TensorDiag", "-", "-", "-", "-"}};
static const char *const CrossTable[5][5] = {
  {"-", "-", "-", "-", "-"}, {"-", "Vector", "-", "-", "-"}, {"-", "-", "-", "-", "-"},
  {"-", "-", "-", "-", "-"}, {"-", "-", "-", "-", "-"}};

struct BinaryOperator {
  const char *Name;
  void (*Fct)(Value *, Value *, Value *);
  const char *const (*Table)[5];
  const char *Message;  // with the two type names
  Ref (*Expected)(const Ref &, const Ref &);
};

static Ref refAdd(const Ref &a, const Ref &b) { Ref r = a; for(int k = 0; k < 9; k++) r.c[k] += b.c[k]; return r; }
static Ref refSub(const Ref &a, const Ref &b) { Ref r = a; for(int k = 0; k < 9; k++) r.c[k] -= b.c[k]; return r; }
static Ref refDiv(const Ref &a, const Ref &b) { return b.Kind == 0 ? scale(1. / b.c[0], a) : times(a, inverse(b)); }
static Ref refCross(const Ref &a, const Ref &b)
{
  Ref r = {1, {a.c[1] * b.c[2] - a.c[2] * b.c[1], a.c[2] * b.c[0] - a.c[0] * b.c[2], a.c[0] * b.c[1] - a.c[1] * b.c[0]}};
  return r;
}

static const BinaryOperator Operators[] = {
  {"add", Cal_AddValue, AddTable, "Addition of different quantities: %s + %s", refAdd},
  {"difference", Cal_DifferenceValue, AddTable, "Substraction of different quantities: %s - %s", refSub},
  {"product", Cal_ProductValue, ProductTable, "Product of non adapted quantities: %s * %s", times},
  {"divide", Cal_DivideValue, DivideTable, "Division of non adapted quantities: %s / %s", refDiv},
  {"cross", Cal_CrossProductValue, CrossTable, "Cross product of non vector quantities: %s /\\ %s", refCross},
};

// format: the message with its two %s filled, left first.
static std::string format(const char *f, const char *a, const char *b)
{
  std::string s = f;
  s.replace(s.find("%s"), 2, a);
  s.replace(s.find("%s"), 2, b);
  return s;
}

static void expectNear(const Ref &got, const Ref &want)
{
  ASSERT_EQ(got.Kind, want.Kind);
  for(int k = 0; k < 9; k++) {
    EXPECT_NEAR(got.c[k].real(), want.c[k].real(), 1e-12) << "entry " << k;
    EXPECT_NEAR(got.c[k].imag(), want.c[k].imag(), 1e-12) << "entry " << k;
  }
}

TEST(ValueArithmetic, TypePairs)
{
  for(int nbrHar = 1; nbrHar <= 2; nbrHar++) {
    Test_Harmonics har(nbrHar);
    for(const BinaryOperator &op : Operators)
      for(int i = 0; i < 5; i++)
        for(int j = 0; j < 5; j++) {
          SCOPED_TRACE(std::string("1.") + op.Name + " " + TypeNames[i] + "," + TypeNames[j] + " NbrHar " +
                       std::to_string(nbrHar));
          Value a = operand(Types[i]), b = operand(Types[j]), r = Test_Value(99, {}), b0 = b;
          std::string error = Test_ErrorOf([&] { op.Fct(&a, &b, &r); });
          EXPECT_EQ(0, memcmp(&b, &b0, sizeof(Value)));  // the right operand is not changed
          if(!strcmp(op.Table[i][j], "-")) {
            EXPECT_EQ(error, format(op.Message, TypeNames[i], TypeNames[j]));
            EXPECT_EQ(r.Type, 99);
            continue;
          }
          ASSERT_EQ(error, "");
          EXPECT_STREQ(Cal_TypeName(r.Type), op.Table[i][j]);
          expectNear(toRef(r, nbrHar), op.Expected(toRef(a, nbrHar), toRef(b, nbrHar)));
          if(nbrHar == 1) {  // the other harmonic is left alone
            for(int k = MAX_DIM; k < 2 * MAX_DIM; k++) EXPECT_EQ(r.Val[k], 777.);
          }
          // The evaluator computes in place: the result over the left operand is the same.
          Value inPlace = a;
          op.Fct(&inPlace, &b, &inPlace);
          EXPECT_EQ(inPlace.Type, r.Type);
          expectNear(toRef(inPlace, nbrHar), toRef(r, nbrHar));
        }
  }
}

// ---- numeric edge cases ----

TEST(ValueArithmetic, ComplexProductsAndPowers)
{
  Test_Harmonics har(2);
  Value a = Test_Value(VECTOR, {1., 0., 0.}, {2., 0., 0.}), b = Test_Value(VECTOR, {3., 0., 0.}, {4., 0., 0.}), r;
  Cal_ProductValue(&a, &b, &r);  // no conjugation
  EXPECT_EQ(r.Type, SCALAR);
  EXPECT_EQ(r.Val[0], -5.);
  EXPECT_EQ(r.Val[MAX_DIM], 10.);

  Value s = Test_Value(TENSOR_SYM, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0});
  Cal_ProductValue(&s, &s, &r);
  EXPECT_EQ(r.Type, TENSOR);
  EXPECT_EQ(r.Val[1], 25.);  // xy = 1*2 + 2*4 + 3*5

  Value base = Test_Scalar(2., 1.), p2 = Test_Scalar(2., 5.);
  Cal_PowerValue(&base, &p2, &r);  // the exponent's imaginary part is not used
  EXPECT_EQ(r.Val[0], 3.);
  EXPECT_EQ(r.Val[MAX_DIM], 4.);
  Value p3 = Test_Scalar(3., 0.);
  Cal_PowerValue(&base, &p3, &r);  // polar form: (2+j)^3 = 2 + 11j
  EXPECT_NEAR(r.Val[0], 2., 1e-12);
  EXPECT_NEAR(r.Val[MAX_DIM], 11., 1e-12);
  Value m4 = Test_Scalar(-4., 0.);
  Cal_SqrtValue(&m4, &r);  // principal root
  EXPECT_NEAR(r.Val[0], 0., 1e-12);
  EXPECT_NEAR(r.Val[MAX_DIM], 2., 1e-12);
  Value v = Test_Value(VECTOR, {1, 2, 3}, {0, 0, 0});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_PowerValue(&v, &p2, &r); }), "Power of non scalar quantities: Vector ^ Scalar");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_SqrtValue(&v, &r); }), "Square root of non scalar quantity: Vector");

  Test_Harmonics real(1);
  Value m8 = Test_Scalar(-8.), third = Test_Scalar(1. / 3.);
  Cal_PowerValue(&m8, &third, &r);
  EXPECT_TRUE(std::isnan(r.Val[0]));
  Cal_SqrtValue(&m4, &r);
  EXPECT_TRUE(std::isnan(r.Val[0]));
}

TEST(ValueArithmetic, DivisionAndInverse)
{
  Value one = Test_Scalar(1., 0.), zero = Test_Scalar(0., 0.), r;
  {
    Test_Harmonics har(1);
    EXPECT_EQ(Test_ErrorOf([&] { Cal_DivideValue(&one, &zero, &r); }), "");
    EXPECT_EQ(r.Val[0], HUGE_VAL);
    EXPECT_EQ(Test_ErrorOf([&] { Cal_InvertValue(&zero, &r); }), "Division by zero in 'Cal_InvertValue'");
    Value d = Test_Value(TENSOR_DIAG, {1., 0., 2.});
    EXPECT_EQ(Test_ErrorOf([&] { Cal_InvertValue(&d, &r); }), "Null determinant in 'Cal_InvertValue'");
  }
  Test_Harmonics har(2);
  r = Test_Value(99, {});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_DivideValue(&one, &zero, &r); }), "Division by zero in 'Cal_ComplexDivision'");
  EXPECT_EQ(r.Type, 99);
  EXPECT_EQ(Test_ErrorOf([&] { Cal_InvertValue(&zero, &r); }), "Division by zero in 'Cal_ComplexInvert'");
  // diag(1, 1, j) as a full tensor: a purely imaginary determinant is inverted.
  Value t = Test_Value(TENSOR, {1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1});
  ASSERT_EQ(Test_ErrorOf([&] { Cal_InvertValue(&t, &r); }), "");
  EXPECT_EQ(r.Type, TENSOR);
  EXPECT_EQ(r.Val[8], 0.);
  EXPECT_EQ(r.Val[MAX_DIM + 8], -1.);  // 1/j = -j
  Value singular = Test_Value(TENSOR, {1, 2, 3, 2, 4, 6, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_InvertValue(&singular, &r); }), "Null determinant in 'Cal_InvertValue'");
  Value v = Test_Value(VECTOR, {1, 2, 3}, {0, 0, 0});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_InvertValue(&v, &r); }), "Wrong type of argument in 'Cal_InvertValue'");
  r = Test_Value(99, {});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_DetValue(&v, &r); }), "Wrong argument type in 'Cal_DetValue'");
  EXPECT_EQ(r.Type, SCALAR);
}

TEST(ValueArithmetic, Modulo)
{
  struct Case {
    const char *Name;
    double a, b, expected;
  };
  static const Case cases[] = {
    {"2.truncated", 7.9, 3.2, 1.},   {"2.dividend-sign", -7.9, 3., -1.}, {"2.negative-divisor", 7., -3., 1.},
    {"2.minus-one", -2147483648., -1., 0.},  // INT_MIN % -1 would overflow
  };
  for(int nbrHar = 1; nbrHar <= 2; nbrHar++) {
    Test_Harmonics har(nbrHar);
    for(const Case &c : cases) {
      SCOPED_TRACE(c.Name);
      Value a = Test_Scalar(c.a, 5.), b = Test_Scalar(c.b, 5.), r;
      ASSERT_EQ(Test_ErrorOf([&] { Cal_ModuloValue(&a, &b, &r); }), "");
      EXPECT_EQ(r.Val[0], c.expected);
      if(nbrHar == 2) {
        EXPECT_EQ(r.Val[MAX_DIM], 0.);
      }
    }
    Value v = Test_Value(VECTOR, {7, 8, 9}, {1, 1, 1}), four = Test_Scalar(4., 0.), r;
    Cal_ModuloValue(&v, &four, &r);
    EXPECT_EQ(r.Type, VECTOR);
    EXPECT_EQ(r.Val[0], 3.);
    EXPECT_EQ(r.Val[1], 0.);
    EXPECT_EQ(r.Val[2], 1.);
  }
  // Divisors and dividends without an integer remainder are errors, never a signal.
  Test_Harmonics har(1);
  Value a = Test_Scalar(7.), r = Test_Value(99, {});
  Value zero = Test_Scalar(0.4), huge = Test_Scalar(3e9), nan = Test_Scalar(NAN);
  EXPECT_EQ(Test_ErrorOf([&] { Cal_ModuloValue(&a, &zero, &r); }), "Division by zero in 'Cal_ModuloValue'");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_ModuloValue(&a, &huge, &r); }), "Operand out of range in 'Cal_ModuloValue' (3e+09)");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_ModuloValue(&huge, &a, &r); }), "Operand out of range in 'Cal_ModuloValue' (3e+09)");
  EXPECT_NE(Test_ErrorOf([&] { Cal_ModuloValue(&a, &nan, &r); }), "");
  EXPECT_EQ(r.Type, 99);
  Value t = Test_Value(TENSOR_DIAG, {1, 2, 3});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_ModuloValue(&t, &a, &r); }), "Modulo of non adapted quantities: TensorDiag % Scalar");
}

TEST(ValueArithmetic, ComparisonsAndLogic)
{
  struct Case {
    const char *Name;
    void (*Fct)(Value *, Value *, Value *);
    double a, ai, b, bi, expected;
  };
  static const Case cases[] = {
    {"2.less", Cal_LessValue, 1., 0., 2., 0., 1.},
    {"2.less-real-parts-only", Cal_LessValue, 1., 5., 2., 0., 1.},
    {"2.less-nan", Cal_LessValue, NAN, 0., 2., 0., 0.},
    {"2.greater", Cal_GreaterValue, 3., 0., 2., 0., 1.},
    {"2.less-equal", Cal_LessOrEqualValue, 2., 0., 2., 0., 1.},
    {"2.greater-equal-nan", Cal_GreaterOrEqualValue, 2., 0., NAN, 0., 0.},
    {"2.equal-imaginary-differs", Cal_EqualValue, 1., 5., 1., 6., 0.},
    {"2.not-equal-imaginary-differs", Cal_NotEqualValue, 1., 5., 1., 6., 1.},
    {"2.equal-nan", Cal_EqualValue, NAN, 0., NAN, 0., 0.},
    {"2.approx", Cal_ApproxEqualValue, 1e-11, 0., 0., 0., 1.},
    {"2.approx-far", Cal_ApproxEqualValue, 1e-9, 0., 0., 0., 0.},
    {"2.and-nan-true", Cal_AndValue, NAN, 0., 1., 0., 1.},
    {"2.and-zero", Cal_AndValue, 0., 0., 1., 0., 0.},
    {"2.or", Cal_OrValue, 0., 0., 2., 0., 1.},
    {"2.or-zero", Cal_OrValue, 0., 0., 0., 0., 0.},
  };
  Test_Harmonics har(2);
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Value a = Test_Scalar(c.a, c.ai), b = Test_Scalar(c.b, c.bi);
    c.Fct(&a, &b, &a);  // in place
    EXPECT_EQ(a.Type, SCALAR);
    EXPECT_EQ(a.Val[0], c.expected);
    EXPECT_EQ(a.Val[MAX_DIM], 0.);
  }
  Value s = Test_Scalar(1., 0.), v = Test_Value(VECTOR, {1, 2, 3}, {0, 0, 0}), r;
  EXPECT_EQ(Test_ErrorOf([&] { Cal_LessValue(&s, &v, &r); }), "Comparison of non scalar quantities: Scalar < Vector");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_GreaterOrEqualValue(&v, &s, &r); }), "Comparison of non scalar quantities: Vector >= Scalar");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_ApproxEqualValue(&v, &s, &r); }), "Comparison of non scalar quantities: Vector ~= Scalar");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_AndValue(&v, &s, &r); }), "And of non scalar quantities: Vector && Scalar");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_OrValue(&s, &v, &r); }), "Or of non scalar quantities: Scalar || Vector");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_EqualValue(&s, &v, &r); }), "Comparison of different quantities: Scalar == Vector");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_NotEqualValue(&v, &s, &r); }), "Comparison of different quantities: Vector != Scalar");
  // Equality compares every component of every live harmonic of the type.
  Value t1 = Test_Value(TENSOR_SYM, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 1}), t2 = t1;
  t2.Val[6] = -1.;  // a slot the type does not use
  Cal_EqualValue(&t1, &t2, &r);
  EXPECT_EQ(r.Val[0], 1.);
  t2.Val[MAX_DIM + 5] = 0.;
  Cal_EqualValue(&t1, &t2, &r);
  EXPECT_EQ(r.Val[0], 0.);
}

TEST(ValueArithmetic, UnaryOperators)
{
  Test_Harmonics har(2);
  Value t = Test_Value(TENSOR_SYM, {1, -2, 3, 0, 5, 6}, {1, 1, 1, 1, 1, 1});
  Cal_NegValue(&t, &t);
  EXPECT_EQ(t.Val[1], 2.);
  EXPECT_TRUE(std::signbit(t.Val[3]));  // 0 becomes -0
  EXPECT_EQ(t.Val[MAX_DIM + 5], -1.);
  EXPECT_EQ(t.Val[6], 777.);  // the six components only
  Value bad = Test_Value(7, {1.});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_NegValue(&bad, &bad); }), "Wrong argument type for Operator (-)");

  struct Case {
    double x, expected;
  };
  for(Case c : {Case{0., 1.}, Case{NAN, 0.}, Case{-3., 0.}}) {
    Value s = Test_Scalar(c.x, 2.);
    Cal_NotValue(&s, &s);
    EXPECT_EQ(s.Val[0], c.expected);
    EXPECT_EQ(s.Val[MAX_DIM], 0.);
  }
  Value v = Test_Value(VECTOR, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_NotValue(&v, &v); }), "Negation of non scalar quantity: ! Vector");
}

TEST(ValueArithmetic, HarmonicsAndArrays)
{
  {
    Test_Harmonics har(1);
    Value t = Test_Value(TENSOR_SYM, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    Cal_SetZeroHarmonicValue(&t, 2);  // clears harmonic 1, the six components only
    for(int k = 0; k < 6; k++) EXPECT_EQ(t.Val[MAX_DIM + k], 0.);
    EXPECT_EQ(t.Val[MAX_DIM + 6], 1.);
    EXPECT_EQ(t.Val[0], 1.);
    Value v = Test_Value(VECTOR, {1, 2, 3}, {4, 5, 6});
    Cal_SetZeroHarmonicValue(&v, 9);  // no more harmonics than a value holds
    EXPECT_EQ(v.Val[MAX_DIM + 2], 0.);
    Value s = Test_Scalar(1., 2.);
    Cal_SetHarmonicValue(&s);
    EXPECT_EQ(s.Val[MAX_DIM], 0.);
    EXPECT_EQ(Test_ErrorOf([&] { Cal_SetHarmonicValue(&t); }),
              "Unknown type of argument in function 'Cal_SetHarmonicValue'");
  }
  Test_Harmonics har(2);
  Value v = Test_Value(VECTOR, {1, 2, 3}, {4, 5, 6});
  Cal_SetZeroHarmonicValue(&v, 2);  // nothing to clear with two live harmonics
  EXPECT_EQ(v.Val[MAX_DIM], 4.);

  Value a[2] = {Test_Value(VECTOR, {1, 2, 3}, {4, 5, 6}), Test_Value(VECTOR, {7, 8, 9}, {1, 2, 3})};
  Value b[2] = {a[1], a[0]}, r[2];
  Cal_AddMultValueArray(a, b, 2., r, 2);
  EXPECT_EQ(b[0].Val[0], 14.);  // the scaled values stay in b
  EXPECT_EQ(r[0].Val[0], 15.);
  EXPECT_EQ(r[1].Val[MAX_DIM + 2], 3. + 2. * 6.);
  double out[12];
  Cal_ValuesToDoubles(r, out, 2);  // value by value, harmonic by harmonic, component by component
  EXPECT_EQ(out[0], 15.);
  EXPECT_EQ(out[3], r[0].Val[MAX_DIM]);
  EXPECT_EQ(out[6], r[1].Val[0]);
  Cal_AddValuesToDoubles(r, out, 2);
  EXPECT_EQ(out[0], 30.);
  Value t = Test_Value(TENSOR, {1});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_ValuesToDoubles(&t, out, 1); }), "Wrong type conversion: Tensor ");
  Value s = Test_Scalar(2., 1.), m;
  Cal_AddMultValue(&s, &s, -3., &m);
  EXPECT_EQ(m.Val[0], -4.);
  EXPECT_EQ(m.Val[MAX_DIM], -2.);
  Cal_AddMultValue2(&v, 2., &a[1], -1.);
  EXPECT_EQ(v.Val[0], 2. - 7.);
  EXPECT_EQ(Test_ErrorOf([&] { Cal_AddMultValue2(&t, 1., &t, 1.); }), "Wrong argument type for 'Cal_AddMultValue2'");
  Value bad = Test_Value(3, {});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_MultValue(&bad, 2., &m); }), "Wrong argument type for 'Cal_MultValue'");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_AddMultValue(&s, &bad, 2., &m); }), "Wrong argument type for 'Cal_AddMultValue'");
}

// ---- tensor operations ----

TEST(ValueTensor, TransposeTraceRotate)
{
  Test_Harmonics har(2);
  Value s = Test_Value(TENSOR_SYM, {1, 2, 3, 4, 5, 6}, {1, 0, 0, 1, 0, 1}), r;
  Cal_TraceValue(&s, &r);
  EXPECT_EQ(r.Type, SCALAR);
  EXPECT_EQ(r.Val[0], 11.);
  EXPECT_EQ(r.Val[MAX_DIM], 3.);
  Cal_TransposeValue(&s, &r);
  EXPECT_EQ(r.Type, TENSOR_SYM);
  EXPECT_EQ(r.Val[4], 5.);
  Value t = Test_Value(TENSOR, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 0, 0, 0, 0, 0, 0, 0});
  Cal_TransposeValue(&t, &t);
  EXPECT_EQ(t.Val[1], 4.);
  EXPECT_EQ(t.Val[MAX_DIM + 3], 1.);
  Value v = Test_Value(VECTOR, {1, 0, 0}, {0, 0, 2});
  EXPECT_EQ(Test_ErrorOf([&] { Cal_TransposeValue(&v, &r); }), "Wrong argument in 'Cal_TransposeValue'");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_TraceValue(&v, &r); }), "Wrong argument type in 'Cal_TraceValue'");

  // Rotation by 90 degrees about z.
  Value m = Test_Value(TENSOR, {0, -1, 0, 1, 0, 0, 0, 0, 1});
  Cal_RotateValue(&m, &v, &v);
  EXPECT_EQ(v.Type, VECTOR);
  EXPECT_EQ(v.Val[0], 0.);
  EXPECT_EQ(v.Val[1], 1.);
  EXPECT_EQ(v.Val[MAX_DIM + 2], 2.);  // imaginary parts rotated alike
  Value d = Test_Value(TENSOR_DIAG, {1, 2, 3}, {0, 0, 0});
  Cal_RotateValue(&m, &d, &r);
  EXPECT_EQ(r.Type, TENSOR);
  const double want[9] = {2, 0, 0, 0, 1, 0, 0, 0, 3};
  for(int e = 0; e < 9; e++) EXPECT_EQ(r.Val[e], want[e]) << e;
  Value one = Test_Scalar(1., 0.);
  EXPECT_EQ(Test_ErrorOf([&] { Cal_RotateValue(&m, &one, &r); }), "Wrong argument type in 'Cal_RotateValue'");
}

// ---- the text of values ----

static std::string formatted(Value v)
{
  char *t = Format_Printf(&v);
  std::string s = t ? t : "(null)";
  Free(t);
  return s;
}

TEST(ValueFormat, FormatPrintf)
{
  struct Case {
    const char *Name;
    int NbrHar;
    Value V;
    const char *Text;
  };
  const Case cases[] = {
    {"4.scalar", 1, Test_Scalar(2.5, 9.), "2.5"},
    {"4.scalar-complex", 2, Test_Scalar(1., 2.), "(1,2)"},
    {"4.scalar-g", 1, Test_Scalar(1234567.), "1.23457e+06"},
    {"4.scalar-small", 1, Test_Scalar(1e-5), "1e-05"},
    {"4.vector", 1, Test_Value(VECTOR, {1, 2, 3}), "1 2 3"},
    {"4.vector-complex", 2, Test_Value(VECTOR, {1, 2, 3}, {0, 0, 0}), "1,0 2,0 3,0"},
    {"4.tensor", 1, Test_Value(TENSOR, {1, 2, 3, 4, 5, 6, 7, 8, 9}), "[[1 2 3][4 5 6][7 8 9]]"},
    {"4.tensor-complex", 2, Test_Value(TENSOR, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0, 0, 0, 0}),
     "[[(1,0) (0,1) (0,0)][(0,0) (1,0) (0,0)][(0,0) (0,0) (1,0)]]"},
    {"4.sym", 1, Test_Value(TENSOR_SYM, {1, 2, 3, 4, 5, 6}), "[[1 2 3][2 4 5][3 5 6]]"},
    {"4.sym-complex", 2, Test_Value(TENSOR_SYM, {1, 2, 3, 4, 5, 6}, {0, -1, 0, 0, 0, 0}),
     "[[(1,0) (2,-1) (3,0)][(2,-1) (4,0) (5,0)][(3,0) (5,0) (6,0)]]"},
    {"4.diag", 1, Test_Value(TENSOR_DIAG, {1, 1, 1}), "[[1 0 0][0 1 0][0 0 1]]"},
    {"4.diag-complex", 2, Test_Value(TENSOR_DIAG, {1, 2, 3}, {0, 0, 0}),
     "[[(1,0) (0,0) (0,0)][(0,0) (2,0) (0,0)][(0,0) (0,0) (3,0)]]"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_Harmonics har(c.NbrHar);
    EXPECT_EQ(formatted(c.V), c.Text);
  }
  Value bad = Test_Value(5, {});
  EXPECT_EQ(Test_ErrorOf([&] { Free(Format_Printf(&bad)); }), "Unknown type of argument in function 'Printf'");
}

TEST(ValueFormat, ShowValue)
{
  struct Case {
    const char *Name;
    int NbrHar;
    Value V;
    const char *Text;
  };
  const Case cases[] = {
    {"4.complex-with-zero-imaginary", 2, Test_Scalar(1.5, 0.), "real scalar 1.500000e+00 \n"},
    {"4.complex", 2, Test_Scalar(0., -1.), "complex scalar 0.000000e+00 +j -1.000000e+00 \n"},
    {"4.zero-vector", 1, Test_Value(VECTOR, {0, 0, 0}, {1, 1, 1}), "zero vector \n"},
    {"4.nan-counts", 1, Test_Value(TENSOR_DIAG, {0, NAN, 0}), "real diag tensor xx 0.000000e+00  yy nan  zz 0.000000e+00 \n"},
    {"4.zero-diag", 2, Test_Value(TENSOR_DIAG, {0, 0, 0}, {0, 0, 0}), "zero diag tensor \n"},
    {"4.complex-diag", 2, Test_Value(TENSOR_DIAG, {1, 0, 0}, {0, 0, 2}),
     "complex diag tensor  xx 1.000000e+00 +j 0.000000e+00  yy 0.000000e+00 +j 0.000000e+00  zz 0.000000e+00 +j 2.000000e+00\n"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_Harmonics har(c.NbrHar);
    Value v = c.V;
    testing::internal::CaptureStderr();
    Show_Value(&v);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Text);
  }
}

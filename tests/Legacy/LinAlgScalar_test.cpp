// tests/Legacy/LinAlgScalar_test.cpp
// 1.* scalar arithmetic against the language's complex numbers, results aliasing operands;
// 2.* copy direction and the real build's refusal of complex parts; 3.* text print and scan.
#include "LinAlgTest.h"

#include <complex>

typedef std::complex<double> Complex;

// Both parts are passed in either build, so the tests write one complex constant; what the build
// stores of it is told by inBuild.
static LinAlg_Scalar scalarOf(Complex c)
{
  double d[2] = {c.real(), c.imag()};
  LinAlg_Scalar S;
  LinAlg_SetScalar(&S, d);
  return S;
}

// The value a scalar holds, as the build sees it (the real build keeps no imaginary part).
static Complex valueOf(const LinAlg_Scalar &S)
{
#if KESTRUM_COMPLEX
  double re, im;
  LinAlg_GetComplexInScalar(&re, &im, &S);
  return Complex(re, im);
#else
  double d;
  LinAlg_GetDoubleInScalar(&d, &S);
  return Complex(d, 0.);
#endif
}

// The build's own reading of a complex number: the real build drops the imaginary part.
static Complex inBuild(Complex c) { return KESTRUM_COMPLEX ? c : Complex(c.real(), 0.); }

// One operation paired with its reference in std::complex. Both members are plain function
// pointers, so the lambdas of the table cannot capture: a constant operand such as -2.5 or 4
// stands in both lambdas of a row and must be changed in both.
struct ScalarCase {
  const char *Name;
  void (*Run)(LinAlg_Scalar *S1, LinAlg_Scalar *S2, LinAlg_Scalar *S3);
  Complex (*Expected)(Complex a, Complex b);
};

static const ScalarCase ScalarCases[] = {
  {"1.add", [](LinAlg_Scalar *a, LinAlg_Scalar *b, LinAlg_Scalar *c) { LinAlg_AddScalarScalar(a, b, c); },
   [](Complex a, Complex b) { return a + b; }},
  {"1.sub", [](LinAlg_Scalar *a, LinAlg_Scalar *b, LinAlg_Scalar *c) { LinAlg_SubScalarScalar(a, b, c); },
   [](Complex a, Complex b) { return a - b; }},
  {"1.prod", [](LinAlg_Scalar *a, LinAlg_Scalar *b, LinAlg_Scalar *c) { LinAlg_ProdScalarScalar(a, b, c); },
   [](Complex a, Complex b) { return a * b; }},
  {"1.div", [](LinAlg_Scalar *a, LinAlg_Scalar *b, LinAlg_Scalar *c) { LinAlg_DivScalarScalar(a, b, c); },
   [](Complex a, Complex b) { return a / b; }},
  {"1.prod-double", [](LinAlg_Scalar *a, LinAlg_Scalar *b, LinAlg_Scalar *c) { LinAlg_ProdScalarDouble(a, -2.5, c); },
   [](Complex a, Complex b) { return a * -2.5; }},
  {"1.div-double", [](LinAlg_Scalar *a, LinAlg_Scalar *b, LinAlg_Scalar *c) { LinAlg_DivScalarDouble(a, 4., c); },
   [](Complex a, Complex b) { return a / 4.; }},
};

TEST(LinAlgScalar, ArithmeticMatchesComplexNumbers)
{
  const Complex a(1.5, -2.), b(0.25, 3.);
  for(const ScalarCase &c : ScalarCases) {
    SCOPED_TRACE(c.Name);
    // The operands are reduced before the operation, not the result after it. For 1.prod the
    // complex build expects 6.375 + 4i, the real build 1.5 * 0.25 = 0.375; dropping the imaginary
    // part of the complex product would leave 6.375.
    Complex expected = c.Expected(inBuild(a), inBuild(b));
    LinAlg_Scalar S1 = scalarOf(a), S2 = scalarOf(b), S3;
    c.Run(&S1, &S2, &S3);
    EXPECT_NEAR(std::abs(valueOf(S3) - expected), 0., 1e-15);
    // The result may be an operand.
    c.Run(&S1, &S2, &S1);
    EXPECT_NEAR(std::abs(valueOf(S1) - expected), 0., 1e-15);
    // S1 now holds a result, so aliasing the second operand needs fresh ones. In the rows with a
    // double, the second scalar is not read and only receives.
    LinAlg_Scalar T1 = scalarOf(a), T2 = scalarOf(b);
    c.Run(&T1, &T2, &T2);
    EXPECT_NEAR(std::abs(valueOf(T2) - expected), 0., 1e-15);
  }
}

TEST(LinAlgScalar, ProdScalarComplexGivesBothParts)
{
  LinAlg_Scalar S = scalarOf(Complex(2., 1.));
  double re2, im2;
  LinAlg_ProdScalarComplex(&S, 3., -4., &re2, &im2);
  // Only the scalar is reduced, the factor 3 - 4i stays complex: (2 + i)(3 - 4i) = 10 - 5i in the
  // complex build, 2(3 - 4i) = 6 - 8i in the real one, which thus also has an imaginary part to
  // return.
  Complex expected = inBuild(Complex(2., 1.)) * Complex(3., -4.);
  EXPECT_DOUBLE_EQ(re2, expected.real());
  EXPECT_DOUBLE_EQ(im2, expected.imag());
}

TEST(LinAlgScalar, CopyZeroAndRealPart)
{
  LinAlg_Scalar S1 = scalarOf(Complex(1., 2.)), S2 = scalarOf(Complex(-7., 0.5));
  LinAlg_CopyScalar(&S1, &S2);  // the first argument receives
  EXPECT_EQ(valueOf(S1), inBuild(Complex(-7., 0.5)));
  EXPECT_EQ(valueOf(S2), inBuild(Complex(-7., 0.5)));
  double d;
  LinAlg_GetDoubleInScalar(&d, &S1);
  EXPECT_EQ(d, -7.);
  LinAlg_ZeroScalar(&S1);
  EXPECT_EQ(valueOf(S1), Complex(0., 0.));
}

#if !KESTRUM_COMPLEX
TEST(LinAlgScalar, RealBuildRefusesComplexParts)
{
  LinAlg_Scalar S = scalarOf(Complex(3., 0.));
  // Marker values: finding them unchanged below shows that the refused call wrote to neither
  // output.
  double re = 11., im = 12.;
  Test_Output o = Test_Capture([&] { LinAlg_GetComplexInScalar(&re, &im, &S); });
  EXPECT_EQ(o.errors, 1);
  EXPECT_NE(o.err.find("Error   : 'LinAlg_GetComplexInScalar' not available with this Solver"),
            std::string::npos) << o.err;
  EXPECT_EQ(re, 11.);
  EXPECT_EQ(im, 12.);
}
#endif

TEST(LinAlgScalar, PrintAndScanText)
{
  FILE *f = tmpfile();
  ASSERT_TRUE(f);
  LinAlg_Scalar S = scalarOf(Complex(-2.25, 0.1));
  LinAlg_PrintScalar(f, &S);
  // A stream open for update must be repositioned between writing and reading.
  rewind(f);
  char text[128] = "";
  ASSERT_TRUE(fgets(text, sizeof(text), f));
  EXPECT_STREQ(text, KESTRUM_COMPLEX ? "-2.25 0.1" : "-2.25");  // no line end
  rewind(f);
  LinAlg_Scalar R;
  EXPECT_EQ(LinAlg_ScanScalar(f, &R), 1);
  // Compared exactly: 0.1 has no finite binary form, so in the complex build the short text must
  // scan back to the very same double.
  EXPECT_EQ(valueOf(R), inBuild(Complex(-2.25, 0.1)));
  EXPECT_EQ(LinAlg_ScanScalar(f, &R), 0);  // nothing left: 0 and a zero scalar
  EXPECT_EQ(valueOf(R), Complex(0., 0.));
  fclose(f);
}

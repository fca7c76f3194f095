// tests/Legacy/LinAlgVector_test.cpp
// 1.* combinations: the result must be an operand (exact texts, nothing changed otherwise),
//     operands may coincide; 2.* entries, complex entries by build, norms and sizes;
// 3.* text, Matlab and raw binary forms, read back bit for bit, short files counted;
// 4.* the unfinished vector operations.
#include "LinAlgTest.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

// Checks the vector calls of the linear-algebra layer by comparing values, error counts, message
// texts and file bytes. The combinations are driven by a table: its lambdas get three vectors and
// a diagonal matrix rebuilt for each row, and the loop then checks all three vectors, whether or
// not they should have changed. The other tests build their own vectors, and the file tests write
// them to a directory per test and read them back. Entries set or added one by one are assembled
// before they are read. KESTRUM_COMPLEX selects the expectations that depend on the scalar type.
struct VectorCase {
  const char *Name;
  // A plain function pointer accepts only lambdas without captures, so constants such as the
  // factor 2 sit in the lambda body and the four arguments are the only link to the test.
  void (*Run)(LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M);
  // Also the index into the test's array v. In an error row it names the vector the call was asked
  // to write, but the loop then expects that one to keep its start values too.
  int Result;                  // 0 a, 1 b, 2 c: the vector that receives
  // Compared with ==, so the inputs are chosen to give exact binary results: (1, 2, 3) times 0.5
  // is exactly (0.5, 1, 1.5).
  double Expected[3];          // its values; unused for an error
  // Only the part after the "Error   : " prefix; the test adds the prefix and searches for the
  // whole as a substring.
  const char *Error;           // the message, or null
};

// a = (1, 2, 3), b = (10, 20, 30), c = (7, 7, 7), M = diag(1, 2, 3).
static const VectorCase VectorCases[] = {
  {"1.add-into-first", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_AddVectorVector(a, b, a); }, 0, {11, 22, 33}, nullptr},
  {"1.add-into-second", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_AddVectorVector(a, b, b); }, 1, {11, 22, 33}, nullptr},
  {"1.add-self", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_AddVectorVector(a, a, a); }, 0, {2, 4, 6}, nullptr},
  {"1.add-elsewhere", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_AddVectorVector(a, b, c); }, 2, {}, "Wrong arguments in 'LinAlg_AddVectorVector'"},
  {"1.axpy-into-first", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_AddVectorProdVectorDouble(a, b, 2., a); }, 0, {21, 42, 63}, nullptr},
  {"1.axpy-into-second", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_AddVectorProdVectorDouble(a, b, 2., b); }, 1, {21, 42, 63}, nullptr},
  {"1.axpy-self", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_AddVectorProdVectorDouble(a, a, 2., a); }, 0, {3, 6, 9}, nullptr},
  {"1.axpy-elsewhere", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_AddVectorProdVectorDouble(a, b, 2., c); }, 2, {}, "Wrong arguments in 'LinAlg_AddVectorProdVectorDouble'"},
  {"1.sub-into-first", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_SubVectorVector(a, b, a); }, 0, {-9, -18, -27}, nullptr},
  {"1.sub-into-second", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_SubVectorVector(a, b, b); }, 1, {-9, -18, -27}, nullptr},
  {"1.sub-self", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_SubVectorVector(a, a, a); }, 0, {0, 0, 0}, nullptr},
  {"1.sub-elsewhere", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_SubVectorVector(a, b, c); }, 2, {}, "Wrong arguments in 'LinAlg_SubVectorVector'"},
  {"1.scale-scalar", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { double d[2] = {-3., 0.}; LinAlg_Scalar S; LinAlg_SetScalar(&S, d); LinAlg_ProdVectorScalar(a, &S, a); }, 0, {-3, -6, -9}, nullptr},
  {"1.scale-scalar-elsewhere", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { double d[2] = {-3., 0.}; LinAlg_Scalar S; LinAlg_SetScalar(&S, d); LinAlg_ProdVectorScalar(a, &S, b); }, 1, {}, "Wrong arguments in 'LinAlg_ProdVectorScalar'"},
  {"1.scale-double", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_ProdVectorDouble(a, 0.5, a); }, 0, {0.5, 1, 1.5}, nullptr},
  {"1.scale-double-elsewhere", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_ProdVectorDouble(a, 0.5, b); }, 1, {}, "Wrong arguments in 'LinAlg_ProdVectorDouble'"},
  {"1.matvec", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_ProdMatrixVector(M, a, c); }, 2, {1, 4, 9}, nullptr},
  {"1.matvec-in-place", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_ProdMatrixVector(M, a, a); }, 0, {}, "Wrong arguments in 'LinAlg_ProdMatrixVector'"},
  {"1.copy-into-second", [](LinAlg_Vector *a, LinAlg_Vector *b, LinAlg_Vector *c, LinAlg_Matrix *M) { LinAlg_CopyVector(a, b); }, 1, {1, 2, 3}, nullptr},
};

TEST(LinAlgVector, CombinationsNeedTheResultAmongTheOperands)
{
  // The order must match the arguments a, b, c of Run, and the numbers in the table are computed
  // from these values.
  const std::vector<double> start[3] = {{1, 2, 3}, {10, 20, 30}, {7, 7, 7}};
  for(const VectorCase &c : VectorCases) {
    SCOPED_TRACE(c.Name);
    LinAlg_Vector v[3];
    for(int k = 0; k < 3; k++) Test_MakeVector(&v[k], start[k]);
    LinAlg_Matrix M;
    LinAlg_CreateMatrix(&M, nullptr, 3, 3);
    // Row i multiplies by i + 1, so the product with a = (1, 2, 3) is (1, 4, 9).
    for(int i = 0; i < 3; i++) LinAlg_SetDoubleInMatrix(i + 1., &M, i, i);
    LinAlg_AssembleMatrix(&M);

    // Only the call under test runs inside the capture, so errors from building or destroying the
    // operands are not counted here.
    Test_Output o = Test_Capture([&] { c.Run(&v[0], &v[1], &v[2], &M); });
    if(c.Error) {
      EXPECT_EQ(o.errors, 1);
      EXPECT_NE(o.err.find(std::string("Error   : ") + c.Error), std::string::npos) << o.err;
    }
    else
      EXPECT_EQ(o.errors, 0) << o.err;
    for(int k = 0; k < 3; k++) {
      std::vector<double> expected = start[k];
      // Only the receiver of a successful row gets new values. For 1.add-into-second, b must
      // become (11, 22, 33) while a stays (1, 2, 3) and c stays (7, 7, 7).
      if(k == c.Result && !c.Error) expected.assign(c.Expected, c.Expected + 3);
      EXPECT_EQ(Test_VectorValues(&v[k]), expected) << "vector " << k;
      LinAlg_DestroyVector(&v[k]);
    }
    LinAlg_DestroyMatrix(&M);
  }
}

TEST(LinAlgVector, EntriesSizesAndNorms)
{
  LinAlg_Vector V;
  Test_MakeVector(&V, {3., -4., 0.5, -2.75});
  int n, low, high;
  LinAlg_GetVectorSize(&V, &n);
  // The range is half open: low = 0 and high = 4 cover the indices 0 to 3, so this process holds
  // the whole vector.
  LinAlg_GetLocalVectorRange(&V, &low, &high);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 4);
  EXPECT_TRUE(LinAlg_IsInLocalVectorRange(&V, 3));

  double d;
  LinAlg_GetAbsDoubleInVector(&d, &V, 3);
  EXPECT_EQ(d, 2.75);  // not truncated to an integer
  // Two additions to one entry before a single assembly must both count: 3 + 1 + 1 = 5.
  LinAlg_AddDoubleInVector(1., &V, 0);
  LinAlg_AddDoubleInVector(1., &V, 0);
  LinAlg_AssembleVector(&V);
  LinAlg_GetDoubleInVector(&d, &V, 0);
  EXPECT_EQ(d, 5.);
  // Puts back the 3 so that the norms below can be worked out from the values the vector was built
  // with.
  LinAlg_SetDoubleInVector(3., &V, 0);
  LinAlg_AssembleVector(&V);

  LinAlg_L2NormVector(&V, &d);
  // The sum is 32.8125, exact in binary, but its root is rounded, hence the comparison with a
  // small tolerance.
  EXPECT_DOUBLE_EQ(d, std::sqrt(9. + 16. + 0.25 + 2.75 * 2.75));
  LinAlg_LinfNormVector(&V, &d);
  // The largest magnitude belongs to the negative entry -4; a maximum taken without absolute
  // values would give 3.
  EXPECT_EQ(d, 4.);
  // Both operands are the same vector, so the product is the square of the L2 norm.
  LinAlg_ProdVectorVector(&V, &V, &d);
  EXPECT_DOUBLE_EQ(d, 9. + 16. + 0.25 + 2.75 * 2.75);

  LinAlg_SetScalarInVectorAll(&V, -1.5);
  EXPECT_EQ(Test_VectorValues(&V), std::vector<double>(4, -1.5));
  LinAlg_ZeroVector(&V);
  EXPECT_EQ(Test_VectorValues(&V), std::vector<double>(4, 0.));
  LinAlg_DestroyVector(&V);
}

#if KESTRUM_COMPLEX
TEST(LinAlgVector, ComplexEntriesComplexBuild)
{
  LinAlg_Vector V;
  LinAlg_CreateVector(&V, nullptr, 2);
  LinAlg_SetComplexInVector(3., 4., &V, 0);
  LinAlg_SetComplexInVector(1., 0., &V, 1);
  LinAlg_AssembleVector(&V);
  // Adds to an entry that is already assembled: (1 + 0i) + (0 - i) = 1 - i.
  LinAlg_AddComplexInVector(0., -1., &V, 1);
  LinAlg_AssembleVector(&V);
  double re, im, norm;
  LinAlg_GetComplexInVector(&re, &im, &V, 1);
  EXPECT_EQ(re, 1.);
  EXPECT_EQ(im, -1.);
  LinAlg_LinfNormVector(&V, &norm);
  EXPECT_DOUBLE_EQ(norm, 5.);  // the modulus of 3 + 4i
  LinAlg_Scalar S;
  double i2[2] = {0., 1.};
  LinAlg_SetScalar(&S, i2);
  // The result is the operand itself, as the real combinations require. Entry 0 becomes (3 + 4i) i
  // = -4 + 3i, which fails if the new real part is used to compute the imaginary one.
  LinAlg_ProdVectorScalar(&V, &S, &V);  // times i
  LinAlg_GetComplexInVector(&re, &im, &V, 0);
  EXPECT_EQ(re, -4.);
  EXPECT_EQ(im, 3.);
  LinAlg_DestroyVector(&V);
}
#else
TEST(LinAlgVector, ComplexEntriesRealBuildTakeTwoPositions)
{
  LinAlg_Vector V;
  Test_MakeVector(&V, {5., 5., 5., 5.});
  LinAlg_SetComplexInVector(0., 0., &V, 1, 2);  // both parts written, zeros included
  LinAlg_AssembleVector(&V);
  EXPECT_EQ(Test_VectorValues(&V), std::vector<double>({5., 0., 0., 5.}));
  // The two positions need not be adjacent or ascending: the real part goes to 3, giving 5 + 2 =
  // 7, and the imaginary part to 0, giving 5 - 3 = 2.
  LinAlg_AddComplexInVector(2., -3., &V, 3, 0);
  LinAlg_AssembleVector(&V);
  double re, im;
  LinAlg_GetComplexInVector(&re, &im, &V, 3, 0);
  EXPECT_EQ(re, 7.);
  EXPECT_EQ(im, 2.);
  LinAlg_DestroyVector(&V);
}
#endif

// The vector (k: 0.5 k - 1 [+ i (k - 2.25)]) of n entries.
static void makeExactVector(LinAlg_Vector *V, int n)
{
  LinAlg_CreateVector(V, nullptr, n);
  for(int k = 0; k < n; k++) {
    // Halves and quarters are exact in binary and short in decimal, so the text form can be
    // compared literally and scanned back to the same bits. For k = 0 the pair is (-1, -2.25); the
    // second number shows only in a complex build.
    double d[2] = {0.5 * k - 1., k - 2.25};
    LinAlg_Scalar S;
    LinAlg_SetScalar(&S, d);
    LinAlg_SetScalarInVector(&S, V, k);
  }
  LinAlg_AssembleVector(V);
}

static std::string readText(const std::string &path)
{
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string, so the failure appears in the caller's comparison.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(LinAlgVector, TextFormAndScanBack)
{
  std::string path = Test_LinAlgDirectory() + "/v.txt";
  LinAlg_Vector V, R;
  makeExactVector(&V, 3);
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_TRUE(f);
  // With format 0 the entries go to the open file f, one per line, and both names can be null.
  LinAlg_PrintVector(f, &V, 0, nullptr, nullptr);
  fclose(f);
  EXPECT_EQ(readText(path), KESTRUM_COMPLEX ? "-1 -2.25\n-0.5 -1.25\n0 -0.25\n" : "-1\n-0.5\n0\n");

  LinAlg_CreateVector(&R, nullptr, 3);
  f = fopen(path.c_str(), "r");
  EXPECT_EQ(LinAlg_ScanVector(f, &R), 3);
  fclose(f);
  for(int k = 0; k < 3; k++) {
    LinAlg_Scalar a, b;
    LinAlg_GetScalarInVector(&a, &V, k);
    LinAlg_GetScalarInVector(&b, &R, k);
    // Comparing bytes is stricter than ==, which treats 0 and -0 as equal.
    EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0) << k;
  }
  LinAlg_DestroyVector(&R);

  // A text of two entries for four: the count says so.
  LinAlg_CreateVector(&R, nullptr, 4);
  f = fopen(path.c_str(), "w");
  // The complex text ends in a lone real part, and half an entry does not count; the real text
  // stops at x after 1 and 3. Both give two entries.
  fputs(KESTRUM_COMPLEX ? "1 2\n3 4\n5\n" : "1\n3\nx\n", f);
  fclose(f);
  f = fopen(path.c_str(), "r");
  EXPECT_EQ(LinAlg_ScanVector(f, &R), 2);
  fclose(f);
  LinAlg_DestroyVector(&R);
  LinAlg_DestroyVector(&V);
}

TEST(LinAlgVector, RawFormIsTheMachineScalarsReadBackBitExact)
{
  // Values that a detour through short decimals or arithmetic could damage: inexact fractions,
  // negative zero, the smallest subnormal, the largest double and an infinity. Negative zero and
  // the smallest subnormal are among the first four, so a real build covers them too.
  const double values[] = {0.1, 1. / 3., -0., 4.9e-324, DBL_MAX, -HUGE_VAL, 1e-310, -7.};
  const int n = 4;  // complex: four entries of two parts; real: the first four values
  LinAlg_Vector V, R;
  LinAlg_CreateVector(&V, nullptr, n);
  for(int k = 0; k < n; k++) {
    LinAlg_Scalar S;
    // A complex entry takes two neighbours, so entry 1 is (-0., 4.9e-324); in a real build entry 1
    // is 1/3.
    LinAlg_SetScalar(&S, KESTRUM_COMPLEX ? &values[2 * k] : &values[k]);
    LinAlg_SetScalarInVector(&S, &V, k);
  }
  LinAlg_AssembleVector(&V);

  std::string path = Test_LinAlgDirectory() + "/v.bin";
  FILE *f = fopen(path.c_str(), "wb");
  LinAlg_WriteVector(f, &V);
  fclose(f);
  std::string bytes = readText(path);
  const size_t perEntry = KESTRUM_COMPLEX ? 16 : 8;
  // Must stop the test on failure, because the memcmp below reads perEntry * n bytes from this
  // string. The extra byte is the line end: 65 bytes for a complex build, 33 for a real one.
  ASSERT_EQ(bytes.size(), perEntry * n + 1);
  EXPECT_EQ(bytes.back(), '\n');
  // An independent reader: the file holds the doubles in order, real part first.
  EXPECT_EQ(memcmp(bytes.data(), values, perEntry * n), 0);

  LinAlg_CreateVector(&R, nullptr, n);
  f = fopen(path.c_str(), "rb");
  EXPECT_EQ(LinAlg_ReadVector(f, &R), n);
  EXPECT_EQ(fgetc(f), '\n');  // the line end is left to the caller
  fclose(f);
  for(int k = 0; k < n; k++) {
    LinAlg_Scalar a, b;
    LinAlg_GetScalarInVector(&a, &V, k);
    LinAlg_GetScalarInVector(&b, &R, k);
    EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0) << k;
  }

  // Cut inside the third entry: two entries read, the rest keep their values.
  f = fopen(path.c_str(), "wb");
  // Leaves two whole entries and three bytes of the third: 35 bytes in a complex build, 19 in a
  // real one.
  fwrite(bytes.data(), 1, 2 * perEntry + 3, f);
  fclose(f);
  // Overwrites what the full read left in R, so that an entry the short read does not reach can be
  // recognised by its 9.
  LinAlg_SetScalarInVectorAll(&R, 9.);
  f = fopen(path.c_str(), "rb");
  EXPECT_EQ(LinAlg_ReadVector(f, &R), 2);
  fclose(f);
  double d;
  LinAlg_GetDoubleInVector(&d, &R, 0);
  EXPECT_EQ(d, 0.1);
  LinAlg_GetDoubleInVector(&d, &R, 3);
  EXPECT_EQ(d, 9.);
  LinAlg_DestroyVector(&R);
  LinAlg_DestroyVector(&V);
}

TEST(LinAlgVector, MatlabFormNamesTheVariable)
{
  std::string path = Test_LinAlgDirectory() + "/vec.m";
  LinAlg_Vector V;
  makeExactVector(&V, 3);
  // Format 1 takes a file name and a variable name instead of an open file, hence the null first
  // argument.
  Test_Output o = Test_Capture([&] { LinAlg_PrintVector(nullptr, &V, 1, path.c_str(), "Vec_rhs"); });
  EXPECT_EQ(o.errors, 0) << o.err;
  std::string text = readText(path);
  EXPECT_NE(text.find("Vec_rhs = ["), std::string::npos) << text;
  // Entry 1 has the real part -0.5, written with 16 decimals.
  EXPECT_NE(text.find("-5.0000000000000000e-01"), std::string::npos) << text;
  LinAlg_DestroyVector(&V);
}

TEST(LinAlgVector, EmptyVector)
{
  LinAlg_Vector V;
  LinAlg_CreateVector(&V, nullptr, 0);
  LinAlg_AssembleVector(&V);
  std::string path = Test_LinAlgDirectory() + "/empty.bin";
  FILE *f = fopen(path.c_str(), "wb");
  // Printing an empty vector as text must add no byte, so the single line end found below comes
  // from LinAlg_WriteVector alone.
  LinAlg_PrintVector(f, &V, 0, nullptr, nullptr);
  LinAlg_WriteVector(f, &V);
  fclose(f);
  EXPECT_EQ(readText(path), "\n");
  f = fopen(path.c_str(), "rb");
  EXPECT_EQ(LinAlg_ReadVector(f, &V), 0);
  fclose(f);
  // Starts from a value no norm can have, so a call that leaves the result unset is noticed.
  double norm = -1.;
  LinAlg_L2NormVector(&V, &norm);
  EXPECT_EQ(norm, 0.);
  LinAlg_DestroyVector(&V);
}

TEST(LinAlgVector, DummyVectorOnlyFailsWithDummyDofs)
{
  LinAlg_Vector V;
  Test_MakeVector(&V, {1., 2.});
  Test_Output o = Test_Capture([&] { DummyVector(&V); });
  EXPECT_EQ(o.errors, 0);
  EXPECT_EQ(o.err, "");
  const int dummy[2] = {0, 1};
  LinAlg_SetCurrentSystem(nullptr, dummy);
  o = Test_Capture([&] { DummyVector(&V); });
  // The setting outlasts the call that made it and refers to a local array, so it is cleared
  // before the checks and before the array goes out of scope.
  LinAlg_SetCurrentSystem(nullptr, nullptr);
  EXPECT_EQ(o.errors, 1);
  EXPECT_NE(o.err.find("Error   : DummyVector not yet implemented"), std::string::npos);
  LinAlg_DestroyVector(&V);
}

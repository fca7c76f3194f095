// tests/Legacy/LinAlgMatrix_test.cpp
// 1.* combinations of matrices with different patterns: the result must be an operand;
// 2.* complex entries: one entry in Kestrum, the block [re -im; im re] in Kestrum-real;
// 3.* preallocation by rows (option, cap, non-local rows) and rows beyond it;
// 4.* never-assembled matrices in combinations, new entries after a combination;
// 5.* text and Matlab forms; 6.* empty matrices; 7.* the unfinished operations.
#include "LinAlgTest.h"

#include <cmath>
#include <fstream>
#include <sstream>

// Builds small matrices through the LinAlg calls, runs operations on them and compares the outcome
// with values worked out by hand. The values are read back as a full 2 x 2 table where only
// numbers matter, as a list of stored entries where the sparsity pattern matters, and through
// PETSc's own counters where allocation matters. Operations whose error reports or silence are
// part of the expectation run inside Test_Capture. A matrix goes through create, fill, assemble,
// read and destroy in that order, and the tests that deliberately skip the assembly say so in
// their names or comments.
typedef std::vector<std::vector<double>> Dense;

// A 2 x 2 matrix from dense values, storing only the non-zero ones; assembled.
static void makeMatrix(LinAlg_Matrix *M, const Dense &values)
{
  LinAlg_CreateMatrix(M, nullptr, 2, 2);
  // Zeros are left out rather than stored, so that diag(1, 2) and [0 3; 4 0] really have disjoint
  // patterns; storing them would give all operands the same full pattern.
  for(int i = 0; i < 2; i++)
    for(int j = 0; j < 2; j++)
      if(values[i][j] != 0.) LinAlg_SetDoubleInMatrix(values[i][j], M, i, j);
  LinAlg_AssembleMatrix(M);
}

// Reads all four positions, stored or not. A position outside the pattern is expected to read as
// 0, so a stored zero and a missing entry look alike here; storedEntries tells them apart.
static Dense denseOf(LinAlg_Matrix *M)
{
  Dense d(2, std::vector<double>(2));
  for(int i = 0; i < 2; i++)
    for(int j = 0; j < 2; j++) LinAlg_GetDoubleInMatrix(&d[i][j], M, i, j);
  return d;
}

struct MatrixCase {
  const char *Name;
  // A plain function pointer is enough because the lambdas in the table capture nothing. The
  // arguments are the matrices 0, 1 and 2 of the test, in that order.
  void (*Run)(LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c);
  int Result;       // 0 a, 1 b, 2 c: the matrix that receives
  Dense Expected;   // its values; unused for an error
  // Null when the operation must succeed, otherwise the message without its "Error   : " prefix.
  const char *Error;
};

// a = diag(1, 2) and b = [0 3; 4 0] share no entry; c = [5 5; 5 5].
static const MatrixCase MatrixCases[] = {
  {"1.add-into-first", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_AddMatrixMatrix(a, b, a); }, 0, {{1, 3}, {4, 2}}, nullptr},
  {"1.add-into-second", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_AddMatrixMatrix(a, b, b); }, 1, {{1, 3}, {4, 2}}, nullptr},
  {"1.add-self", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_AddMatrixMatrix(a, a, a); }, 0, {{2, 0}, {0, 4}}, nullptr},
  {"1.add-elsewhere", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_AddMatrixMatrix(a, b, c); }, 2, {}, "Wrong arguments in 'LinAlg_AddMatrixMatrix'"},
  {"1.axpy-into-first", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_AddMatrixProdMatrixDouble(a, b, -2., a); }, 0, {{1, -6}, {-8, 2}}, nullptr},
  {"1.axpy-into-second", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_AddMatrixProdMatrixDouble(a, b, -2., b); }, 1, {{1, -6}, {-8, 2}}, nullptr},
  {"1.axpy-elsewhere", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_AddMatrixProdMatrixDouble(a, b, -2., c); }, 2, {}, "Wrong arguments in 'LinAlg_AddMatrixProdMatrixDouble'"},
  {"1.sub-into-first", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_SubMatrixMatrix(a, b, a); }, 0, {{1, -3}, {-4, 2}}, nullptr},
  {"1.sub-into-second", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_SubMatrixMatrix(a, b, b); }, 1, {{1, -3}, {-4, 2}}, nullptr},
  {"1.sub-elsewhere", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_SubMatrixMatrix(a, b, c); }, 2, {}, "Wrong arguments in 'LinAlg_SubMatrixMatrix'"},
  {"1.scale-scalar", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { double d[2] = {3., 0.}; LinAlg_Scalar S; LinAlg_SetScalar(&S, d); LinAlg_ProdMatrixScalar(a, &S, a); }, 0, {{3, 0}, {0, 6}}, nullptr},
  {"1.scale-scalar-elsewhere", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { double d[2] = {3., 0.}; LinAlg_Scalar S; LinAlg_SetScalar(&S, d); LinAlg_ProdMatrixScalar(a, &S, b); }, 1, {}, "Wrong arguments in 'LinAlg_ProdMatrixScalar'"},
  {"1.scale-double", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_ProdMatrixDouble(b, 0.5, b); }, 1, {{0, 1.5}, {2, 0}}, nullptr},
  {"1.scale-double-elsewhere", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_ProdMatrixDouble(b, 0.5, c); }, 2, {}, "Wrong arguments in 'LinAlg_ProdMatrixDouble'"},
  {"1.copy-into-second", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { LinAlg_CopyMatrix(b, a); }, 0, {{0, 3}, {4, 0}}, nullptr},
#if KESTRUM_COMPLEX
  {"1.complex-scale-elsewhere", [](LinAlg_Matrix *a, LinAlg_Matrix *b, LinAlg_Matrix *c) { ProdMatrixComplex(a, 0., 1., b); }, 1, {}, "Wrong arguments in 'ProdMatrixComplex'"},
#endif
};

TEST(LinAlgMatrix, CombinationsNeedTheResultAmongTheOperands)
{
  // The order is a, b, c, the same numbering that Result uses. For "1.axpy-into-second", b
  // receives a - 2 b = [1 -6; -8 2]: the factor still belongs to b although b is also the target.
  const Dense start[3] = {{{1, 0}, {0, 2}}, {{0, 3}, {4, 0}}, {{5, 5}, {5, 5}}};
  for(const MatrixCase &c : MatrixCases) {
    SCOPED_TRACE(c.Name);
    // New matrices for each case, since most cases overwrite one of their operands.
    LinAlg_Matrix m[3];
    for(int k = 0; k < 3; k++) makeMatrix(&m[k], start[k]);
    Test_Output o = Test_Capture([&] { c.Run(&m[0], &m[1], &m[2]); });
    if(c.Error) {
      EXPECT_EQ(o.errors, 1);
      EXPECT_NE(o.err.find(std::string("Error   : ") + c.Error), std::string::npos) << o.err;
    }
    else
      EXPECT_EQ(o.errors, 0) << o.err;
    for(int k = 0; k < 3; k++) {
      // All three matrices are checked, not just the receiver: the other operands must keep their
      // start values, and after an error so must the refused target. Exact comparison works
      // because every value is a small multiple of 0.5, which a double holds without rounding.
      EXPECT_EQ(denseOf(&m[k]), k == c.Result && !c.Error ? c.Expected : start[k]) << "matrix " << k;
      LinAlg_DestroyMatrix(&m[k]);
    }
  }
}

// The stored entries of a matrix as "(i,j)=value" items, row by row.
static std::string storedEntries(LinAlg_Matrix *M)
{
  std::string text;
  PetscInt rows;
  // The row count is asked of PETSc, so the same helper serves the 2 x 2 and the 4 x 4 matrices.
  MatGetSize(M->M, &rows, nullptr);
  for(PetscInt i = 0; i < rows; i++) {
    PetscInt count;
    const PetscInt *cols;
    const PetscScalar *values;
    // PETSc lends the column and value arrays only until the matching MatRestoreRow, so the text
    // is built before that call. The matrix must be assembled, and explicitly stored zeros are
    // listed too.
    MatGetRow(M->M, i, &count, &cols, &values);
    for(PetscInt k = 0; k < count; k++) {
      std::ostringstream s;
      s << "(" << i << "," << cols[k] << ")=" << PetscRealPart(values[k]);
      // The imaginary part is written only when it is not 0, so 5 + 0i appears as "(1,1)=5". In a
      // real build it is 0 throughout and the suffix never appears.
      if(PetscImaginaryPart(values[k]) != 0.) s << "+" << PetscImaginaryPart(values[k]) << "i";
      // Each item ends with a blank, the last one included, which is why the expected strings do
      // too.
      text += s.str() + " ";
    }
    MatRestoreRow(M->M, i, &count, &cols, &values);
  }
  return text;
}

#if KESTRUM_COMPLEX
TEST(LinAlgMatrix, ComplexEntryComplexBuild)
{
  LinAlg_Matrix M;
  LinAlg_CreateMatrix(&M, nullptr, 2, 2);
  // Two adds on the same entry accumulate: 2i + (1 - i) = 1 + i.
  LinAlg_AddComplexInMatrix(0., 2., &M, 0, 1);
  LinAlg_AddComplexInMatrix(1., -1., &M, 0, 1);
  LinAlg_AssembleMatrix(&M);  // set and add do not mix between assemblies
  LinAlg_SetComplexInMatrix(5., 0., &M, 1, 1);
  LinAlg_AssembleMatrix(&M);
  EXPECT_EQ(storedEntries(&M), "(0,1)=1+1i (1,1)=5 ");
  double re, im;
  LinAlg_GetComplexInMatrix(&re, &im, &M, 0, 1);
  EXPECT_EQ(re, 1.);
  EXPECT_EQ(im, 1.);
  // The matrix is both operand and result. (1 + i) i = -1 + i, so a swapped or sign-flipped part
  // would show in the two checks that follow.
  ProdMatrixComplex(&M, 0., 1., &M);  // times i
  LinAlg_GetComplexInMatrix(&re, &im, &M, 0, 1);
  EXPECT_EQ(re, -1.);
  EXPECT_EQ(im, 1.);
  LinAlg_DestroyMatrix(&M);
}
#else
TEST(LinAlgMatrix, ComplexEntryRealBuildIsTheBlock)
{
  // Real row 0, real column 1, imaginary row 2, imaginary column 3.
  struct BlockCase { const char *Name; double re, im; const char *Stored; };
  // With re = 1 and im = -4 the block has re at (0,1) and (2,3), -im = 4 at (0,3) and im = -4 at
  // (2,1). A part equal to 0 leaves no stored entry, hence the two-item lists and the empty
  // string. NaN differs from 0 in any comparison, so it must be stored and not dropped as if it
  // were zero.
  const BlockCase cases[] = {
    {"2.imaginary-only", 0., 2., "(0,3)=-2 (2,1)=2 "},
    {"2.real-only", 3., 0., "(0,1)=3 (2,3)=3 "},
    {"2.both", 1., -4., "(0,1)=1 (0,3)=4 (2,1)=-4 (2,3)=1 "},
    {"2.zero", 0., 0., ""},
    {"2.nan-is-written", NAN, 0., "(0,1)=nan (2,3)=nan "},
  };
  for(const BlockCase &c : cases) {
    SCOPED_TRACE(c.Name);
    LinAlg_Matrix M;
    LinAlg_CreateMatrix(&M, nullptr, 4, 4);
    LinAlg_AddComplexInMatrix(c.re, c.im, &M, 0, 1, 2, 3);
    LinAlg_AssembleMatrix(&M);
    EXPECT_EQ(storedEntries(&M), c.Stored);
    LinAlg_DestroyMatrix(&M);
  }
  // Set replaces, add accumulates; get reads re at (i, j) and im at (k, l).
  LinAlg_Matrix M;
  LinAlg_CreateMatrix(&M, nullptr, 4, 4);
  // The entry goes from (1, 1) to (6, 7) by replacement and then to (7, 8) by addition. Had the
  // second set accumulated, the end would be (8, 9).
  LinAlg_SetComplexInMatrix(1., 1., &M, 0, 1, 2, 3);
  LinAlg_AssembleMatrix(&M);
  LinAlg_SetComplexInMatrix(6., 7., &M, 0, 1, 2, 3);
  LinAlg_AssembleMatrix(&M);
  LinAlg_AddComplexInMatrix(1., 1., &M, 0, 1, 2, 3);
  LinAlg_AssembleMatrix(&M);
  double re, im;
  // The imaginary part is read at (2,1), where the block holds +im; at (0,3) it would come back as
  // -8.
  LinAlg_GetComplexInMatrix(&re, &im, &M, 0, 1, 2, 1);
  EXPECT_EQ(re, 7.);
  EXPECT_EQ(im, 8.);
  LinAlg_DestroyMatrix(&M);
}
#endif

static double allocatedEntries(LinAlg_Matrix *M)
{
  MatInfo info;
  // MAT_LOCAL restricts the counters to this process. PETSc keeps them as floating-point numbers,
  // hence the double.
  MatGetInfo(M->M, MAT_LOCAL, &info);
  return info.nz_allocated;
}

TEST(LinAlgMatrix, PreallocationByRows)
{
  struct PreallocCase { const char *Name; const char *Option; int n; std::vector<int> NonLocal; double Allocated; };
  // Allocated is the sum over the rows of entries per row, capped at the number of columns: 100 by
  // default, so 40 x 40 for n = 40, and 500 falls to 300 for n = 300. A non-local row gets the
  // full width. Row numbers in the list count from 1: of 0, 301 and 300 with n = 300 only 300
  // names a row, giving 299 * 7 + 300.
  const PreallocCase cases[] = {
    {"3.default", nullptr, 300, {}, 300. * 100},
    {"3.capped-at-size", "500", 300, {}, 300. * 300},
    {"3.default-on-small", nullptr, 40, {}, 40. * 40},
    {"3.option", "7", 300, {}, 300. * 7},
    {"3.non-local-row-full", nullptr, 300, {7}, 299. * 100 + 300},
    {"3.non-local-rows-out-of-range-ignored", "7", 300, {0, 301, 300}, 299. * 7 + 300},
  };
  for(const PreallocCase &c : cases) {
    SCOPED_TRACE(c.Name);
    GrowList *nonLocal = List_Create(4, 4, sizeof(int));
    for(int k : c.NonLocal) List_Add(nonLocal, &k);
    // Set before the matrix is created, because the rows listed here have to influence the
    // preallocation done at creation.
    LinAlg_SetCurrentSystem(nonLocal, nullptr);
    LinAlg_Matrix M;
    if(c.Option) {
      // The option object lives only to the end of this block, so the matrix has to be created
      // inside it.
      Test_PetscOption option("-petsc_prealloc", c.Option);
      LinAlg_CreateMatrix(&M, nullptr, c.n, c.n);
    }
    else
      LinAlg_CreateMatrix(&M, nullptr, c.n, c.n);
    // Cleared before the list is deleted, so that the current system no longer names it and the
    // matrices of later cases and tests start without non-local rows.
    LinAlg_SetCurrentSystem(nullptr, nullptr);
    List_Delete(nonLocal);
    EXPECT_EQ(allocatedEntries(&M), c.Allocated);
    LinAlg_DestroyMatrix(&M);
  }
}

TEST(LinAlgMatrix, RowsGrowBeyondThePreallocation)
{
  const int n = 400, wide = 150;  // row 5 gets 150 entries under the default 100
  LinAlg_Matrix M;
  LinAlg_CreateMatrix(&M, nullptr, n, n);
  Test_Output o = Test_Capture([&] {
    // Every second column is filled, 0 to 298, with the values 1 to 150. PETSc by default treats
    // an entry beyond the preallocated room of a row as an error, so the absence of errors shows
    // that the matrix was created to allow growth.
    for(int j = 0; j < wide; j++) LinAlg_AddDoubleInMatrix(j + 1., &M, 5, 2 * j);
    LinAlg_AssembleMatrix(&M);
  });
  EXPECT_EQ(o.errors, 0) << o.err;
  double sum = 0., d;
  for(int j = 0; j < wide; j++) {
    LinAlg_GetDoubleInMatrix(&d, &M, 5, 2 * j);
    sum += d;
  }
  // 1 + 2 + ... + 150 = 11325, exact in a double; an entry lost when the row grew would lower the
  // sum.
  EXPECT_EQ(sum, wide * (wide + 1) / 2.);
  LinAlg_DestroyMatrix(&M);
}

TEST(LinAlgMatrix, NeverAssembledOperandsAndNewEntriesAfterCombining)
{
  LinAlg_Matrix M2;
  // Shared by all cases as the assembled operand. No case may use it as a result, or the cases
  // after it would start from other values.
  makeMatrix(&M2, {{0, 3}, {4, 0}});
  struct FreshCase { const char *Name; void (*Run)(LinAlg_Matrix *A, LinAlg_Matrix *M2); Dense Expected; };
  const FreshCase cases[] = {
    {"4.zero-then-axpy", [](LinAlg_Matrix *A, LinAlg_Matrix *M2) { LinAlg_ZeroMatrix(A); LinAlg_AddMatrixProdMatrixDouble(A, M2, 0.5, A); }, {{0, 1.5}, {2, 0}}},
    {"4.axpy", [](LinAlg_Matrix *A, LinAlg_Matrix *M2) { LinAlg_AddMatrixMatrix(A, M2, A); }, {{0, 3}, {4, 0}}},
    {"4.aypx", [](LinAlg_Matrix *A, LinAlg_Matrix *M2) { LinAlg_SubMatrixMatrix(M2, A, A); }, {{0, 3}, {4, 0}}},
    {"4.fresh-operand", [](LinAlg_Matrix *A, LinAlg_Matrix *M2) {
       LinAlg_Matrix F;
       // Here the never-assembled matrix is the second operand, while A has already received the
       // values of M2. Adding the empty F must change nothing.
       LinAlg_CreateMatrix(&F, nullptr, 2, 2);
       LinAlg_CopyMatrix(M2, A);
       LinAlg_AddMatrixMatrix(A, &F, A);
       LinAlg_DestroyMatrix(&F);
     }, {{0, 3}, {4, 0}}},
    {"4.copy", [](LinAlg_Matrix *A, LinAlg_Matrix *M2) { LinAlg_CopyMatrix(M2, A); }, {{0, 3}, {4, 0}}},
    {"4.scale", [](LinAlg_Matrix *A, LinAlg_Matrix *M2) { LinAlg_ProdMatrixDouble(A, 2., A); }, {{0, 0}, {0, 0}}},
    {"4.zero", [](LinAlg_Matrix *A, LinAlg_Matrix *M2) { LinAlg_ZeroMatrix(A); }, {{0, 0}, {0, 0}}},
  };
  for(const FreshCase &c : cases) {
    SCOPED_TRACE(c.Name);
    LinAlg_Matrix A;
    // Left without assembly on purpose: each operation in the table meets a matrix that has been
    // created but never assembled.
    LinAlg_CreateMatrix(&A, nullptr, 2, 2);
    Test_Output o = Test_Capture([&] {
      c.Run(&A, &M2);
      // Read directly after the operation, with no assembly by the test in between.
      EXPECT_EQ(denseOf(&A), c.Expected);
      // An entry outside the pattern that the combination left.
      LinAlg_AddDoubleInMatrix(7., &A, 0, 0);
      LinAlg_AssembleMatrix(&A);
    });
    EXPECT_EQ(o.errors, 0) << o.err;
    Dense expected = c.Expected;
    // Position (0,0) is 0 in every expected table, so it ends as 7 while the other three must keep
    // what the combination gave.
    expected[0][0] += 7.;
    EXPECT_EQ(denseOf(&A), expected);
    LinAlg_DestroyMatrix(&A);
  }
  LinAlg_DestroyMatrix(&M2);
}

TEST(LinAlgMatrix, ZeroingKeepsPreallocationAndPattern)
{
  // Generation zeroes a fresh matrix, then fills it: no entry may need a new allocation.
  const int n = 500;
  LinAlg_Matrix A;
  LinAlg_CreateMatrix(&A, nullptr, n, n);
  // PETSc discards unused preallocated room when a matrix is assembled. If zeroing a fresh matrix
  // did that, the fill below would have to allocate again and the mallocs counter would not stay
  // 0.
  LinAlg_ZeroMatrix(&A);
  for(int i = 0; i < n; i++)
    for(int j = i - 2; j <= i + 2; j++)
      if(j >= 0 && j < n) LinAlg_AddDoubleInMatrix(1., &A, i, j);
  LinAlg_AssembleMatrix(&A);
  MatInfo info;
  MatGetInfo(A.M, MAT_LOCAL, &info);
  EXPECT_EQ(info.mallocs, 0.);
  // Five diagonals cut off at the corners: 5 * 500 - 6 = 2494 entries.
  double used = info.nz_used;
  // Zeroing an assembled matrix and one with values queued keeps its pattern.
  LinAlg_ZeroMatrix(&A);
  LinAlg_AddDoubleInMatrix(3., &A, 0, 1);
  // The 3 added just before is still waiting for assembly. Zeroing has to wipe it as well, or it
  // would surface at (0,1) later.
  LinAlg_ZeroMatrix(&A);
  MatGetInfo(A.M, MAT_LOCAL, &info);
  EXPECT_EQ(info.nz_used, used);
  // Starts at -1 so that a read that leaves d untouched cannot pass for the expected 0.
  double d = -1.;
  LinAlg_GetDoubleInMatrix(&d, &A, 0, 1);
  EXPECT_EQ(d, 0.);
  LinAlg_DestroyMatrix(&A);
}

static std::string readText(const std::string &path)
{
  // Binary mode keeps the bytes as they are, which the PETSc file needs. A file that cannot be
  // opened yields an empty string, which then fails the caller's comparison.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Row 4 of a 10 x 12 matrix stores columns 2 and 9; row 7 column 0.
static void makePrintMatrix(LinAlg_Matrix *M)
{
  // Rows and columns differ in number so that a mix-up of the two shows in the printed header and
  // in the sizes.
  LinAlg_CreateMatrix(M, nullptr, 10, 12);
  double a[2] = {1.5, 0.}, b[2] = {-2., 0.25}, c[2] = {0.125, -3.};
  LinAlg_Scalar S;
  LinAlg_SetScalar(&S, b);
  // Column 9 is added before column 2, so the sorted order expected in the output cannot come from
  // the order of insertion. In a real build the second number of each pair is dropped.
  LinAlg_AddScalarInMatrix(&S, M, 4, 9);
  LinAlg_SetScalar(&S, a);
  LinAlg_AddScalarInMatrix(&S, M, 4, 2);
  LinAlg_SetScalar(&S, c);
  LinAlg_AddScalarInMatrix(&S, M, 7, 0);
  LinAlg_AssembleMatrix(M);
}

TEST(LinAlgMatrix, TextFormListsStoredEntries)
{
  std::string path = Test_LinAlgDirectory() + "/m.txt";
  LinAlg_Matrix M;
  makePrintMatrix(&M);
  FILE *f = fopen(path.c_str(), "w");
  LinAlg_PrintMatrix(f, &M, 0, nullptr, nullptr);
  // Closing flushes the buffered text; reading the file before that could miss part of it.
  fclose(f);
  // Indices are printed from 0. A complex build prints both parts even when the imaginary one is
  // 0, as in "1.5 0".
  EXPECT_EQ(readText(path), KESTRUM_COMPLEX
                              ? "[4, 2] 1.5 0\n[4, 9] -2 0.25\n[7, 0] 0.125 -3\n"
                              : "[4, 2] 1.5\n[4, 9] -2\n[7, 0] 0.125\n");
  int n, m, low, high;
  LinAlg_GetMatrixSize(&M, &n, &m);
  LinAlg_GetLocalMatrixRange(&M, &low, &high);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(low, 0);
  // The upper bound is one past the last local row, so row 9 is still in range.
  EXPECT_EQ(high, 10);
  EXPECT_TRUE(LinAlg_IsInLocalMatrixRange(&M, 9));
  LinAlg_DestroyMatrix(&M);
}

static int bigEndianInt(const std::string &bytes, size_t at)
{
  const unsigned char *p = (const unsigned char *)bytes.data() + at;
  // Bytes are combined by value, so the result does not depend on the host's byte order: 0, 0, 1,
  // 2 gives 258. The shifts are done unsigned because a first byte of 128 or more would not fit a
  // signed int. Four bytes must exist from the given position.
  return (int)((unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3]);
}

TEST(LinAlgMatrix, MatlabFormGivesTwoFiles)
{
  std::string dir = Test_LinAlgDirectory(), path = dir + "/file_mat_A.m";
  LinAlg_Matrix M;
  makePrintMatrix(&M);
  Test_Output o = Test_Capture([&] { LinAlg_PrintMatrix(nullptr, &M, 1, path.c_str(), "Mat_A"); });
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_NE(readText(path).find("Mat_A"), std::string::npos);
  // PETSc's binary form: class id 1211216, rows, columns, stored entries, big-endian.
  std::string bin = readText(path + ".bin");
  // An assertion that stops the test, since the reads below go up to byte 15.
  ASSERT_GE(bin.size(), 16u);
  EXPECT_EQ(bigEndianInt(bin, 0), 1211216);
  EXPECT_EQ(bigEndianInt(bin, 4), 10);
  EXPECT_EQ(bigEndianInt(bin, 8), 12);
  EXPECT_EQ(bigEndianInt(bin, 12), 3);
  // PETSc's binary viewer can leave an ".info" companion next to its file; none may remain here.
  EXPECT_FALSE(std::ifstream(path + ".bin.info").good());
  LinAlg_DestroyMatrix(&M);
}

TEST(LinAlgMatrix, EmptyMatrixEverywhere)
{
  LinAlg_Matrix M;
  LinAlg_Vector x, y;
  Test_Output o = Test_Capture([&] {
    // With size 0 every loop over rows is empty, yet each call must still be accepted without an
    // error and printing must write nothing to stdout. The sum uses the one matrix as both
    // operands and result, which satisfies the rule that the result be an operand.
    LinAlg_CreateMatrix(&M, nullptr, 0, 0);
    LinAlg_ZeroMatrix(&M);
    LinAlg_AssembleMatrix(&M);
    LinAlg_PrintMatrix(stdout, &M, 0, nullptr, nullptr);
    LinAlg_CreateVector(&x, nullptr, 0);
    LinAlg_CreateVector(&y, nullptr, 0);
    LinAlg_ProdMatrixVector(&M, &x, &y);
    LinAlg_AddMatrixMatrix(&M, &M, &M);
    LinAlg_DestroyVector(&x);
    LinAlg_DestroyVector(&y);
    LinAlg_DestroyMatrix(&M);
  });
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_EQ(o.out, "");
}

TEST(LinAlgMatrix, UnfinishedOperationsReportThemselves)
{
  struct StubCase { const char *Name; void (*Run)(); const char *Error; };
  // The pointers passed are null, so each function has to report before it touches an argument.
  // ProdMatrixComplex is listed for the real build only, as the complex build carries it out.
  const StubCase cases[] = {
    {"7.read-scalar", [] { ReadScalar(nullptr, nullptr); }, "ReadScalar not yet implemented"},
    {"7.write-scalar", [] { WriteScalar(nullptr, nullptr); }, "WriteScalar not yet implemented"},
    {"7.scan-matrix", [] { ScanMatrix(nullptr, nullptr); }, "ScanMatrix not yet implemented"},
    {"7.read-matrix", [] { ReadMatrix(nullptr, nullptr); }, "ReadMatrix not yet implemented"},
    {"7.write-matrix", [] { WriteMatrix(nullptr, nullptr); }, "WriteMatrix not yet implemented"},
    {"7.column", [] { GetColumnInMatrix(nullptr, 0, nullptr); }, "GetColumnInMatrix not yet implemented"},
    {"7.vector-complex", [] { ProdVectorComplex(nullptr, 1., 2., nullptr); }, "ProdVectorComplex not yet implemented"},
#if !KESTRUM_COMPLEX
    {"7.matrix-complex-real-build", [] { ProdMatrixComplex(nullptr, 1., 2., nullptr); }, "ProdMatrixComplex not yet implemented"},
#endif
  };
  for(const StubCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_Output o = Test_Capture(c.Run);
    EXPECT_EQ(o.errors, 1);
    // The whole error output is compared, not searched, so nothing may be printed besides this one
    // line.
    EXPECT_EQ(o.err, std::string("Error   : ") + c.Error + "\n");
  }
}

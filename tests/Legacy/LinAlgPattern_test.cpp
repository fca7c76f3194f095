// tests/Legacy/LinAlgPattern_test.cpp
// 8.* matrices made from a recorded pattern: exact storage of the distinct entries (square,
//     rectangular, single, skipped negative indices, repeats), the same values as with the
//     fixed reserve and no allocation while filling, entries beyond the pattern, an empty one.
#include "LinAlgTest.h"

#include <set>
#include <utility>

// Blocks as added by an assembly: rows, columns (empty: the rows), one value for every pair.
struct Block {
  std::vector<PetscInt> Rows, Cols;
};
static const Block Blocks[] = {
  {{0, 2, 4}, {}},      // an element block
  {{1}, {3, 0}},        // a rectangular one
  {{3}, {3}},           // one entry
  {{-1, 1}, {}},        // a skipped index
  {{4, 2, 0}, {}},      // the first again, in another order
};

static void addBlocks(Mat M, double scale)
{
  for(const Block &b : Blocks) {
    const std::vector<PetscInt> &c = b.Cols.empty() ? b.Rows : b.Cols;
    std::vector<PetscScalar> v(b.Rows.size() * c.size());
    for(size_t k = 0; k < v.size(); k++) v[k] = scale * (double)(k + 1);
    ASSERT_EQ(MatSetValues(M, (PetscInt)b.Rows.size(), b.Rows.data(), (PetscInt)c.size(), c.data(), v.data(),
                           ADD_VALUES), 0);
  }
}

static std::set<std::pair<int, int>> distinctEntries()
{
  std::set<std::pair<int, int>> s;
  for(const Block &b : Blocks) {
    const std::vector<PetscInt> &c = b.Cols.empty() ? b.Rows : b.Cols;
    for(PetscInt i : b.Rows)
      for(PetscInt j : c)
        if(i >= 0 && j >= 0) s.insert({(int)i, (int)j});
  }
  return s;
}

TEST(LinAlgPattern, ExactStorageSameValuesNoAllocation)
{
  LinAlg_Matrix P, M, F;
  LinAlg_CreatePatternMatrix(&P, 5, 5);
  ASSERT_NE(P.M, nullptr);
  addBlocks(P.M, 1.);
  LinAlg_CreateMatrixFromPattern(&M, &P);
  LinAlg_DestroyMatrix(&P);
  const size_t expected = distinctEntries().size();
  MatInfo info;
  ASSERT_EQ(MatGetInfo(M.M, MAT_LOCAL, &info), 0);
  EXPECT_EQ((size_t)info.nz_allocated, expected);  // 8.1 exact storage
  EXPECT_EQ((size_t)info.nz_used, expected);       //     held as zeros

  LinAlg_ZeroMatrix(&M);
  addBlocks(M.M, 2.);
  LinAlg_AssembleMatrix(&M);
  ASSERT_EQ(MatGetInfo(M.M, MAT_LOCAL, &info), 0);
  EXPECT_EQ(info.mallocs, 0.);                     // 8.2 filling never allocates
  EXPECT_EQ((size_t)info.nz_allocated, expected);

  LinAlg_CreateMatrix(&F, nullptr, 5, 5);
  addBlocks(F.M, 2.);
  LinAlg_AssembleMatrix(&F);
  PetscBool same = PETSC_FALSE;
  ASSERT_EQ(MatEqual(M.M, F.M, &same), 0);
  EXPECT_TRUE(same);                               // 8.3 the fixed reserve's values

  LinAlg_AddDoubleInMatrix(7., &M, 4, 1);          // 8.4 beyond the pattern
  LinAlg_AssembleMatrix(&M);
  double d = 0.;
  LinAlg_GetDoubleInMatrix(&d, &M, 4, 1);
  EXPECT_EQ(d, 7.);
  LinAlg_DestroyMatrix(&M);
  LinAlg_DestroyMatrix(&F);
}

TEST(LinAlgPattern, EmptyRecordingGivesEmptyMatrix)
{
  LinAlg_Matrix P, M;
  LinAlg_CreatePatternMatrix(&P, 3, 3);
  LinAlg_CreateMatrixFromPattern(&M, &P);
  LinAlg_DestroyMatrix(&P);
  MatInfo info;
  ASSERT_EQ(MatGetInfo(M.M, MAT_LOCAL, &info), 0);
  EXPECT_EQ(info.nz_allocated, 0.);
  LinAlg_AddDoubleInMatrix(1.5, &M, 2, 0);          // still takes entries
  LinAlg_AssembleMatrix(&M);
  double d = 0.;
  LinAlg_GetDoubleInMatrix(&d, &M, 2, 0);
  EXPECT_EQ(d, 1.5);
  LinAlg_DestroyMatrix(&M);
}

// tests/Legacy/SolutionFileMHState_test.cpp: the solution state the multi-harmonic file
// operations leave, on a hand-made harmonic DofData of one entity with two solutions, the
// first one current: SaveSolutionExtendedMH makes the last one current, SaveSolutionMHtoTime
// samples the last one and leaves the current one as it was.
#include "LinAlgTest.h"

#include "Legacy/SolutionOperations.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/RunOptions.h"
#include "common/SafeWrite.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

struct HarmonicDofData : testing::Test {
  DofData D;
  double pulsation = 2 * M_PI * 50.;
  std::string dir, name;
  char *savedName = nullptr;

  void SetUp() override
  {
    Msg.errorCount = 0;
    memset((void *)&Current, 0, sizeof(Current));
    memset((void *)&D, 0, sizeof(D));
    D.NbrHar = 2;
    D.NbrDof = 2 / DOF_HARMONIC_STEP;  // one entity: one complex or two real unknowns
    D.Val_Pulsation = &pulsation;
    D.Solutions = List_Create(2, 1, sizeof(Solution));
    // Solution k holds (k + 1) (1 + 2j).
    for(int k = 0; k < 2; k++) {
      Solution s;
      memset((void *)&s, 0, sizeof(s));
      s.TimeStep = k;
      s.SolutionExist = 1;
      LinAlg_CreateVector(&s.x, nullptr, D.NbrDof);
#if KESTRUM_COMPLEX
      LinAlg_SetComplexInVector(k + 1., 2. * (k + 1), &s.x, 0);
#else
      LinAlg_SetComplexInVector(k + 1., 2. * (k + 1), &s.x, 0, 1);
#endif
      LinAlg_AssembleVector(&s.x);
      List_Add(D.Solutions, &s);
    }
    D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, 0);
    dir = Test_LinAlgDirectory() + "/";
    name = dir + "p";
    savedName = RunOpt.genericName;
    RunOpt.genericName = &name[0];
  }
  void TearDown() override
  {
    Os_DiscardSideFiles();
    for(int k = 0; k < List_Count(D.Solutions); k++)
      LinAlg_DestroyVector(&((Solution *)List_ElementPtr(D.Solutions, k))->x);
    List_Delete(D.Solutions);
    RunOpt.genericName = savedName;
    memset((void *)&Current, 0, sizeof(Current));
    Msg.errorCount = 0;
  }
  Solution *solution(int k) { return (Solution *)List_ElementPtr(D.Solutions, k); }

  // The numbers of the first block's vector in File, once the side files are put in place.
  std::vector<double> firstBlock(const std::string &file)
  {
    EXPECT_EQ(Os_CommitSideFiles(), 0);
    std::ifstream f(file);
    std::vector<double> v;
    std::string line;
    while(std::getline(f, line) && line.compare(0, 9, "$Solution")) {}
    std::getline(f, line);
    while(std::getline(f, line) && line[0] != '$') {
      std::stringstream s(line);
      for(double d; s >> d;) v.push_back(d);
    }
    return v;
  }
};

TEST_F(HarmonicDofData, ExtendedMakesTheLastSolutionCurrent)
{
  Test_Output o = Test_Capture([&] { Operation_SaveSolutionExtendedMH(&D, 1, "_x"); });
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_NE((o.out + o.err).find("Only last solution will be extended mult-harmonically and saved"), std::string::npos)
    << o.out << o.err;
  EXPECT_EQ(D.CurrentSolution, solution(1));
  EXPECT_EQ(firstBlock(name + "_x.res"), std::vector<double>({2., 4., 0., 0.}));
}

TEST_F(HarmonicDofData, SampledKeepsTheCurrentSolution)
{
  GrowList *times = List_Create(1, 1, sizeof(double));
  double t = 0.0013;
  List_Add(times, &t);
  Test_Output o = Test_Capture([&] { Operation_SaveSolutionMHtoTime(&D, times, "_t"); });
  List_Delete(times);
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_EQ(D.CurrentSolution, solution(0));
  std::vector<double> v = firstBlock(name + "_t.res");
  ASSERT_FALSE(v.empty());
  EXPECT_NEAR(v[0], 2. * cos(pulsation * t) - 4. * sin(pulsation * t), 1e-12);
}

}  // namespace

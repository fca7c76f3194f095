// tests/Legacy/IterativeTimeReduction_test.cpp: the measures of the event location and the
// division loop on hand-made DofData (no mesh, no formulation).
// 1.* Cal_SolutionErrorX against hand-computed means (Kestrum: its FIXME error); 2.* the flag
// expressions of the reference criteria: a constant row, the one term of "Flag[] = 1;", and a
// row that is no constant; 3.* the division loop frees exactly the last stored solution per
// trial, and a system without solutions left is an error naming it (Kestrum: the FIXME error of
// the comparison comes first).
#include "InterpreterTestSupport.h"
#include "LinAlgTest.h"
#include "TestMain.h"

#include "Legacy/IterativeTimeReduction.h"
#include "Legacy/OperationInterpreter.h"
#include "Legacy/SolutionOperations.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/Malloc.h"
#include "language/ProblemStructure.h"

#include <cstring>

namespace {

const char *const FixmeErrorX = "FIXME: Cal_SolutionErrorX might return strange results in complex arithmetic";
const char *const FixmeCompare =
  "FIXME: Cal_CompareGlobalQuantity might return strange results in complex arithmetic";

// --- 1. Cal_SolutionErrorX ---------------------------------------------------------------------

struct ErrorXCase {
  const char *Name;
  std::vector<double> x, y;
  double Expected;
};

TEST(SolutionErrorX, MeanRelativeDifference)
{
  static const ErrorXCase cases[] = {
    {"1.relative",            {1., 2.},       {1., 4.},        0.25},        // (0 + 1/2) / 2
    {"1.zero-reference",      {1., 0.},       {0., 0.},        1.},
    {"1.both-zero",           {0., 0.},       {0., 0.},        0.},
    {"1.empty",               {},             {},              0.},
    {"1.tiny-difference",     {1e-31, 0.},    {0., 0.},        0.},          // below 1e-30 on average
    // |y_2| below 1e-10 of the mean |y| (0.5): its absolute difference 1e-12, not 1
    {"1.small-entry-absolute", {1., 2e-12},   {1., 1e-12},     0.5e-12},
    {"1.signs",               {-1., 3.},      {1., -1.},       (2. + 4.) / 2.},
    {"1.symmetric-mean",      {2., 2., 2.},   {1., 4., -2.},   (1. + 0.5 + 2.) / 3.},
  };
  for(const ErrorXCase &c : cases) {
    SCOPED_TRACE(c.Name);
    double error = -1.;
    Test_Output o = Test_Capture([&] { Cal_SolutionErrorX((int)c.x.size(), c.x.data(), c.y.data(), &error); });
#if KESTRUM_COMPLEX
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(FixmeErrorX), std::string::npos) << o.err;
    Msg.errorCount = 0;
#else
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_NEAR(error, c.Expected, 1e-15 * (1. + c.Expected));
#endif
  }
}

// --- 2. flag expressions -----------------------------------------------------------------------

struct FlagRows : testing::Test {
  WholeQuantity one{}, two[2]{};
  void SetUp() override
  {
    Msg.errorCount = 0;
    Problem_S.Expression = List_Create(3, 1, sizeof(Expression));
    Expression e{};
    e.Name = (char *)"constant";
    e.Type = EXPRESSION_CONSTANT;
    e.Case.Constant = 7.;
    List_Add(Problem_S.Expression, &e);
    e.Name = (char *)"single";
    e.Type = EXPRESSION_WHOLEQUANTITY;
    e.Case.WholeQuantity = List_Create(1, 1, sizeof(WholeQuantity));
    one.Type = WQ_CONSTANT;
    one.Case.Constant = 7.;
    List_Add(e.Case.WholeQuantity, &one);
    List_Add(Problem_S.Expression, &e);
    e.Name = (char *)"sum";
    e.Case.WholeQuantity = List_Create(2, 1, sizeof(WholeQuantity));
    for(WholeQuantity &t : two) {
      t.Type = WQ_CONSTANT;
      List_Add(e.Case.WholeQuantity, &t);
    }
    List_Add(Problem_S.Expression, &e);
  }
  void TearDown() override
  {
    for(int i = 1; i < 3; i++) List_Delete(row(i)->Case.WholeQuantity);
    List_Delete(Problem_S.Expression);
    Problem_S.Expression = nullptr;
    Msg.errorCount = 0;
  }
  Expression *row(int i) { return (Expression *)List_ElementPtr(Problem_S.Expression, i); }
  double stored(int i)
  {
    Expression *e = row(i);
    return e->Type == EXPRESSION_CONSTANT ? e->Case.Constant
                                          : ((WholeQuantity *)List_ElementPtr(e->Case.WholeQuantity, 0))->Case.Constant;
  }
};

// A slot is the expression index + 1, negative when the flag is to be 0: index 0 too has both.
TEST_F(FlagRows, SlotSignGivesTheValue)
{
  struct Case { const char *Name; int Slot, Row; double Value; };
  static const Case cases[] = {
    {"2.constant-zero", -1, 0, 0.}, {"2.constant-one", 1, 0, 1.},
    {"2.single-zero",   -2, 1, 0.}, {"2.single-one",   2, 1, 1.},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_Output o = Test_Capture([&] { EXPECT_EQ(ChangeOfState_SetFlag(c.Slot), c.Value); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(stored(c.Row), c.Value);
    EXPECT_EQ(row(c.Row)->Type, c.Row ? EXPRESSION_WHOLEQUANTITY : EXPRESSION_CONSTANT);
  }
}

TEST_F(FlagRows, NotAConstant)
{
  Test_Output o = Test_Capture([&] { ChangeOfState_SetFlag(-3); });
  EXPECT_EQ(o.errors, 1);
  EXPECT_NE(o.err.find("Flag expression 'sum' of ChangeOfState is not a constant"), std::string::npos) << o.err;
  EXPECT_EQ(stored(2), 0.);
}

// --- 3. the division loop ----------------------------------------------------------------------

// One system "A" of one unknown, and an IterativeTimeReduction on it whose one ChangeSign entry
// watches no global quantity: its values are 0, so every comparison finds an event and every
// trial of the division is followed by the next, down to the division count.
struct Division : testing::Test {
  Resolution Res{};
  DofData D{};
  Operation Op{};
  GrowList *entries = nullptr, *regions = nullptr;

  void SetUp() override
  {
    Test_StartInterpreter(Res, {"A"});
    Dof_InitDofData(&D, 0, 0, 0, nullptr);
    D.NbrDof = 1;
    Current.NbrSystems = 1;
    Current.DofDataArray = &D;
    Current.DofData = &D;
    Current.CurrentSystem = (ResolutionSystem *)List_ElementPtr(Res.Systems, 0);
    Current.TypeTime = 2;

    regions = List_Create(1, 1, sizeof(int));
    int one = 1;
    List_Add(regions, &one);
    Problem_S.Group = List_Create(1, 1, sizeof(Group));
    Group g{};
    g.Name = (char *)"Point";
    g.InitialList = regions;
    List_Add(Problem_S.Group, &g);

    entries = List_Create(1, 1, sizeof(ChangeOfState));
    ChangeOfState c{};
    c.Type = EVENT_SIGN;
    c.QuantityIndex = c.FormulationIndex = -1;
    c.InIndex = 0;
    c.ExpressionIndex = c.ExpressionIndex2 = c.FlagIndex = -1;
    List_Add(entries, &c);
    Op.Type = 33;
    Op.DefineSystemIndex = 0;
    Op.Rank = -1;
    Op.Case.IterativeTimeReduction.Criterion = 1e-6;
    Op.Case.IterativeTimeReduction.DivisionCoefficient = 2.;
    Op.Case.IterativeTimeReduction.ChangeOfState = entries;
  }
  void TearDown() override
  {
    ChangeOfState *c = (ChangeOfState *)List_ElementPtr(entries, 0);
    Free(c->InterpreterData1);
    Free(c->InterpreterData2);
    List_Delete(entries);
    List_Delete(regions);
    List_Delete(Problem_S.Group);
    Problem_S.Group = nullptr;
    Dof_FreeDofData(&D);
    Test_EndInterpreter(Res);
  }
  // Solutions at the times 0.1, 0.2, ... (steps 1, 2, ...).
  void solutions(int n)
  {
    for(int k = 1; k <= n; k++) {
      Current.TimeStep = k;
      Current.Time = 0.1 * k;
      Solution_New(&D, 0);
    }
  }
  Test_Output run()
  {
    return Test_Capture([&] { Operation_IterativeTimeReduction(&Res, &Op, &D, nullptr, nullptr, nullptr); });
  }
};

// The step list is empty: nothing computes the step again, so each trial leaves one solution
// less. Two trials at a division count of 2 (the count includes the first run).
TEST_F(Division, EachTrialFreesTheLastSolution)
{
  solutions(4);
  Current.DTime = 0.1;
  Op.Case.IterativeTimeReduction.NbrMaxIteration = 2;
  Test_Output o = run();
#if KESTRUM_COMPLEX
  EXPECT_NE(o.err.find(FixmeCompare), std::string::npos) << o.err;
  EXPECT_EQ(List_Count(D.Solutions), 4);
#else
  EXPECT_EQ(o.errors, 0) << o.err;
  ASSERT_EQ(List_Count(D.Solutions), 2);
  EXPECT_EQ(D.CurrentSolution, (Solution *)List_ElementPtr(D.Solutions, 1));
  EXPECT_EQ(D.CurrentSolution->TimeStep, 2);
  // the second trial: half of the first half of the step, from T0 = 0.3
  EXPECT_NEAR(Current.Time, 0.3 + 0.025, 1e-15);
  EXPECT_NEAR(Current.DTime, 0.025, 1e-15);
  EXPECT_EQ(Current.SubTimeStep, 2);
#endif
}

TEST_F(Division, NoSolutionLeftNamesTheSystem)
{
  solutions(1);
  Current.DTime = 0.1;
  Op.Case.IterativeTimeReduction.NbrMaxIteration = 10;
  Test_Output o = run();
  EXPECT_EQ(o.errors, 1) << o.err;
#if KESTRUM_COMPLEX
  EXPECT_NE(o.err.find(FixmeCompare), std::string::npos) << o.err;
#else
  EXPECT_NE(o.err.find("No solution of system 'A' to compute again in IterativeTimeReduction"),
            std::string::npos) << o.err;
  EXPECT_EQ(List_Count(D.Solutions), 0);
  EXPECT_EQ(D.CurrentSolution, nullptr);
#endif
}

// A division count below 1 ends the operation after the first run, with nothing freed.
TEST_F(Division, NoDivisionWithoutCount)
{
  solutions(2);
  Current.DTime = 0.1;
  Op.Case.IterativeTimeReduction.NbrMaxIteration = 0;
  Test_Output o = run();
  EXPECT_EQ(List_Count(D.Solutions), 2);
#if !KESTRUM_COMPLEX
  EXPECT_EQ(o.errors, 0) << o.err;
  EXPECT_EQ(Current.Time, 0.2);
#endif
}

}  // namespace

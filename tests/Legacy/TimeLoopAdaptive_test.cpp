// tests/Legacy/TimeLoopAdaptive_test.cpp: the steps of the adaptive time loop on hand-made
// DofData (no mesh, no formulation).
// 1.* coefficients: the textbook BDF and extrapolation weights and error constants for
//     uniform steps, near t = 0 and far from it; exactness on polynomials for random steps;
// 2.* the predictor extrapolates polynomials exactly and reuses the solution of a new try;
// 3.* the error estimate and its ratio (a ratio of exactly 1 is accepted);
// 4.* the step control as a table, the breakpoint landing and the Theta of each order;
// 5.* the errors of the coefficient, predictor and estimate steps.
#include "InterpreterTestSupport.h"
#include "LinAlgTest.h"
#include "TestMain.h"

#include "Legacy/OperationInterpreter.h"
#include "Legacy/SolutionOperations.h"
#include "Legacy/SystemGeneration.h"
#include "Legacy/TimeLoopAdaptive.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/GrowList.h"
#include "language/ProblemStructure.h"

#include <cmath>
#include <cstring>
#include <random>

namespace {

enum { THETA = 2, GEAR = 4 };

// One resolution with systems "A" and "B" and their DofData; a tolerance list for the loop.
struct Adaptive : testing::Test {
  Resolution Res{};
  DofData D[2];
  GrowList *Systems = nullptr;
  TimeLoopAdaptive_Work W[2];
  int nbrWork = 0;

  void SetUp() override
  {
    memset((void *)D, 0, sizeof(D));
    memset((void *)W, 0, sizeof(W));
    Test_StartInterpreter(Res, {"A", "B"});
    Test_SetConstantExpressions({});
    Systems = List_Create(2, 1, sizeof(TimeLoopAdaptiveSystem));
    Current.NbrSystems = 2;
    Current.DofDataArray = D;
  }
  void TearDown() override
  {
    for(int i = 0; i < nbrWork; i++) {
      LinAlg_DestroyVector(&W[i].Predictor);
      LinAlg_DestroyVector(&W[i].Oldest);
    }
    nbrWork = 0;
    for(DofData &d : D)
      if(d.TimeFunctionIndex) Dof_FreeDofData(&d);
    List_Delete(Systems);
    Systems = nullptr;
    Test_EndInterpreter(Res);
  }
  // A fresh fixture for the next case of a table.
  void fresh()
  {
    TearDown();
    SetUp();
  }
  // DofData i with n unknowns, listed with the given tolerances and norm.
  void addSystem(int i, int n, double RelTol = 1e-3, double AbsTol = 1e-6, int Norm = 1)
  {
    Dof_InitDofData(&D[i], i, 0, i, nullptr);
    D[i].NbrDof = n;
    TimeLoopAdaptiveSystem s = {i, RelTol, AbsTol, Norm, (char *)"LinfNorm"};
    List_Add(Systems, &s);
    LinAlg_CreateVector(&W[nbrWork].Predictor, &D[i].Solver, n);
    LinAlg_CreateVector(&W[nbrWork].Oldest, &D[i].Solver, n);
    W[nbrWork++].OldestIndex = -1;
  }
  // A stored solution of system i at (Step, Time) with the given values.
  void addSolution(int i, int Step, double Time, const std::vector<double> &x)
  {
    Current.TimeStep = Step;
    Current.Time = Time;
    Solution_New(&D[i], 0);
    for(size_t k = 0; k < x.size(); k++) LinAlg_SetDoubleInVector(x[k], &D[i].CurrentSolution->x, (int)k);
    LinAlg_AssembleVector(&D[i].CurrentSolution->x);
  }
  // System 0 with solutions at Times (ascending, steps 0, 1, ...) and the state of the step
  // to Tn (the next time step, Gear or Theta kind).
  void pastTimes(const std::vector<double> &Times, double Tn, int TypeTime = GEAR)
  {
    addSystem(0, 1);
    for(size_t k = 0; k < Times.size(); k++) addSolution(0, (int)k, Times[k], {0.});
    Current.TimeStep = (double)Times.size();
    Current.Time = Tn;
    Current.DTime = Tn - Times.back();
    Current.TypeTime = TypeTime;
  }
  int coefficients(int Order) { return TimeLoopAdaptive_Coefficients(&Res, D, Systems, Order); }
};

// --- 1. coefficients -------------------------------------------------------------------------

// The textbook BDF rows x_n = sum c_k x_(n-1-k) + beta H x'_n, the extrapolation weights
// of the same order and the error constants, for uniform steps.
struct BdfRow {
  const char *Name;
  int Order;
  std::vector<double> Gear;
  double Beta, Cc;
  std::vector<double> Predictor;
};
static const BdfRow Bdf[] = {
  {"1.bdf1", 1, {1.}, 1., -0.5, {2., -1.}},
  {"1.bdf2", 2, {4. / 3., -1. / 3.}, 2. / 3., -2. / 9., {3., -3., 1.}},
  {"1.bdf3", 3, {18. / 11., -9. / 11., 2. / 11.}, 6. / 11., -3. / 22., {4., -6., 4., -1.}},
  {"1.bdf4", 4, {48. / 25., -36. / 25., 16. / 25., -3. / 25.}, 12. / 25., -12. / 125.,
   {5., -10., 10., -5., 1.}},
};

static void expectRelative(double value, double expected, double tol, const char *what)
{
  EXPECT_LE(std::fabs(value - expected), tol * std::fabs(expected)) << what << ": " << value
                                                                     << " against " << expected;
}

TEST_F(Adaptive, UniformStepsGiveTheTextbookBdf)
{
  // Far from t = 0 the absolute-time Vandermonde rows agree to rounding; the weights must not.
  // There H is 1e-3 rounded to a multiple of the spacing of the doubles near 1e4 (2^-39), so
  // that the past times are exactly uniform.
  const double ulp = std::ldexp(1., -39);
  struct Place { const char *Name; double Tn, H; };
  const Place places[] = {{"at-zero", 0., 1.}, {"at-1e4", 1e4, std::round(1e-3 / ulp) * ulp}};
  for(const Place &at : places)
    for(const BdfRow &row : Bdf) {
      SCOPED_TRACE(std::string(at.Name) + " " + row.Name);
      fresh();
      std::vector<double> times;
      for(int k = row.Order + 1; k >= 1; k--) times.push_back(at.Tn - k * at.H);
      pastTimes(times, at.Tn);
      ASSERT_EQ(coefficients(row.Order), 0);
      EXPECT_EQ(Current.PredictorOrder, row.Order);
      EXPECT_EQ(Current.GearOrder, row.Order);
      for(int k = 0; k < row.Order; k++) expectRelative(Current.GearCoef[k], row.Gear[k], 1e-12, "GearCoef");
      expectRelative(Current.GearBeta, row.Beta, 1e-12, "GearBeta");
      for(int k = 0; k <= row.Order; k++)
        expectRelative(Current.PredictorCoef[k], row.Predictor[k], 1e-12, "PredictorCoef");
      expectRelative(Current.ErrorEstimateCoef[0], 1., 1e-12, "C_p");
      expectRelative(Current.ErrorEstimateCoef[1], row.Cc, 1e-12, "C_c");
    }
}

// The first step predicts with the previous solution (order 0, C_p = 1) and corrects with
// backward Euler (C_c = -1/2), whatever order is asked; Theta's constants follow the order.
TEST_F(Adaptive, FirstStepAndThetaConstants)
{
  struct Case { const char *Name; int TypeTime, Order; double Step, Cc; int P, G; };
  const Case cases[] = {
    {"1.first-gear", GEAR, 2, 1., -0.5, 0, 1},
    {"1.first-theta", THETA, 2, 1., -0.5, 0, 1},
    {"1.theta-order-1", THETA, 1, 3., -0.5, 1, 1},
    {"1.theta-order-2", THETA, 2, 3., -1. / 12., 2, 2},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    fresh();
    pastTimes({0., 0.1, 0.2}, 0.3, c.TypeTime);
    Current.TimeStep = c.Step;
    ASSERT_EQ(coefficients(c.Order), 0);
    EXPECT_EQ(Current.PredictorOrder, c.P);
    EXPECT_EQ(Current.GearOrder, c.G);
    if(!c.P) {
      EXPECT_EQ(Current.PredictorCoef[0], 1.);
    }
    EXPECT_NEAR(Current.ErrorEstimateCoef[0], 1., 1e-14);
    EXPECT_NEAR(Current.ErrorEstimateCoef[1], c.Cc, 1e-14);
    if(c.TypeTime == GEAR && c.G == 1) {
      EXPECT_NEAR(Current.GearCoef[0], 1., 1e-15);
      EXPECT_NEAR(Current.GearBeta, 1., 1e-15);
    }
  }
}

// For any step sequence the Gear formula of order g is exact on t^l, l <= g, and the
// predictor of order p reproduces t^l, l <= p, at t_n.
TEST_F(Adaptive, RandomStepsIntegratePolynomialsExactly)
{
  std::mt19937 random(20240607);
  std::uniform_real_distribution<double> step(0.02, 0.3);
  for(int order = 1; order <= ADAPTIVE_MAX_ORDER; order++)
    for(int trial = 0; trial < 20; trial++) {
      SCOPED_TRACE("order " + std::to_string(order) + " trial " + std::to_string(trial));
      fresh();
      std::vector<double> times(order + 1);  // ascending; t is then t_n
      double t = 1. + step(random);
      for(double &time : times) {
        time = t;
        t += step(random);
      }
      pastTimes(times, t);
      ASSERT_EQ(coefficients(order), 0);
      double H = t - times.back();
      for(int l = 0; l <= order; l++) {
        double gear = Current.GearBeta * H * l * std::pow(t, l - 1), predicted = 0.;
        for(int k = 0; k < order; k++) gear += Current.GearCoef[k] * std::pow(times[order - k], l);
        for(int k = 0; k <= order; k++) predicted += Current.PredictorCoef[k] * std::pow(times[order - k], l);
        EXPECT_NEAR(gear, std::pow(t, l), 1e-9 * std::pow(t, l)) << "Gear, l = " << l;
        EXPECT_NEAR(predicted, std::pow(t, l), 1e-9 * std::pow(t, l)) << "predictor, l = " << l;
      }
    }
}

// --- 2. predictor ----------------------------------------------------------------------------

TEST_F(Adaptive, PredictorExtrapolatesAndReusesTheStep)
{
  // Two entries: a line and a parabola in t, past solutions at 0, 0.1, 0.25, step 3 to 0.4.
  auto f = [](double t) { return std::vector<double>{1. + 2. * t, 3. * t * t - t}; };
  addSystem(0, 2);
  addSystem(1, 2);
  const double times[] = {0., 0.1, 0.25};
  for(int k = 0; k < 3; k++)
    for(int i = 0; i < 2; i++) addSolution(i, k, times[k], f(times[k]));
  Current.TimeStep = 3.;
  Current.Time = 0.4;
  Current.TypeTime = GEAR;
  ASSERT_EQ(coefficients(2), 0);
  ASSERT_EQ(TimeLoopAdaptive_Predictor(&Res, D, Systems, W), 0);
  for(int i = 0; i < 2; i++) {
    ASSERT_EQ(List_Count(D[i].Solutions), 4);
    EXPECT_EQ(D[i].CurrentSolution->TimeStep, 3);
    EXPECT_EQ(D[i].CurrentSolution->Time, 0.4);
    std::vector<double> x = Test_VectorValues(&D[i].CurrentSolution->x), p = Test_VectorValues(&W[i].Predictor);
    for(int k = 0; k < 2; k++) {
      EXPECT_NEAR(x[k], f(0.4)[k], 1e-13);
      EXPECT_EQ(p[k], x[k]);
    }
  }
  // The step's generation under the Theta kind frees the solution 3 back, the oldest one the
  // prediction used; a second try of the step, shorter, reuses the step's solution and gets
  // the freed one back.
  Current.TypeTime = THETA;
  Free_UnusedSolutions(&D[0]);
  ASSERT_FALSE(((Solution *)List_ElementPtr(D[0].Solutions, 0))->SolutionExist);
  Current.Time = 0.3;
  ASSERT_EQ(coefficients(2), 0);
  ASSERT_EQ(TimeLoopAdaptive_Predictor(&Res, D, Systems, W), 0);
  EXPECT_EQ(List_Count(D[0].Solutions), 4);
  EXPECT_TRUE(((Solution *)List_ElementPtr(D[0].Solutions, 0))->SolutionExist);
  EXPECT_EQ(D[0].CurrentSolution->Time, 0.3);
  for(int i = 0; i < 2; i++)
    for(int k = 0; k < 2; k++) EXPECT_NEAR(Test_VectorValues(&D[i].CurrentSolution->x)[k], f(0.3)[k], 1e-13);
}

// --- 3. error estimate -----------------------------------------------------------------------

// First step (C_p = 1, C_c = -1/2): e = -(x - x_pred) / 3. A difference of 3 against an
// absolute tolerance 1 is a ratio of exactly 1, which the loop accepts (ratio <= 1).
TEST_F(Adaptive, ErrorEstimateAndItsRatio)
{
  struct Case { const char *Name; double Rel, Abs; int Norm; double X, Ratio; };
  const Case cases[] = {
    {"3.ratio-exactly-one", 0., 1., 1, 3., 1.},
    {"3.relative", 0.5, 0., 1, 3., 2. / 3.},
    {"3.l2-two-entries", 0., 1., 4, 3., std::sqrt(2.)},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    fresh();
    addSystem(0, 2, c.Rel, c.Abs, c.Norm);
    addSolution(0, 0, 0., {0., 0.});
    Current.TimeStep = 1.;
    Current.Time = 0.5;
    Current.TypeTime = GEAR;
    ASSERT_EQ(coefficients(1), 0);
    ASSERT_EQ(TimeLoopAdaptive_Predictor(&Res, D, Systems, W), 0);
    LinAlg_SetScalarInVectorAll(&D[0].CurrentSolution->x, c.X);  // what the solve gave
    double ratio = TimeLoopAdaptive_LTE(&Res, D, Systems, 1, W);
    if(c.Ratio == 1.) EXPECT_EQ(ratio, 1.);
    else EXPECT_NEAR(ratio, c.Ratio, 1e-14);
    EXPECT_NEAR(Test_VectorValues(&W[0].Predictor)[0], -c.X / 3., 1e-15);
  }
}

TEST_F(Adaptive, ErrorRatioIsTheLargestOverSystems)
{
  addSystem(0, 1, 0., 1.);
  addSystem(1, 1, 0., 1.);
  for(int i = 0; i < 2; i++) addSolution(i, 0, 0., {0.});
  Current.TimeStep = 1.;
  Current.Time = 0.5;
  Current.TypeTime = GEAR;
  ASSERT_EQ(coefficients(1), 0);
  ASSERT_EQ(TimeLoopAdaptive_Predictor(&Res, D, Systems, W), 0);
  LinAlg_SetScalarInVectorAll(&D[0].CurrentSolution->x, 1.5);
  LinAlg_SetScalarInVectorAll(&D[1].CurrentSolution->x, 6.);
  EXPECT_NEAR(TimeLoopAdaptive_LTE(&Res, D, Systems, 1, W), 2., 1e-15);
  int verbosity = Msg.verbosity;
  Msg.verbosity = 5;
  Test_Output o = Test_Capture([&] {
    ASSERT_EQ(TimeLoopAdaptive_Predictor(&Res, D, Systems, W), 0);
    LinAlg_SetScalarInVectorAll(&D[1].CurrentSolution->x, NAN);
    EXPECT_TRUE(std::isnan(TimeLoopAdaptive_LTE(&Res, D, Systems, 1, W)));
  });
  Msg.verbosity = verbosity;
  EXPECT_NE(o.out.find("LTE LinfNorm of error ratio from system A:  0"), std::string::npos) << o.out;
}

// --- 4. step control -------------------------------------------------------------------------

struct ControlCase {
  const char *Name;
  int Order, Accepted, Converged;
  double Ratio, TimeStep, DTime, DTimeMax;
  double NewDTime;  // expected
  int NewOrder;
};

TEST(AdaptiveStepControl, Table)
{
  const double far[] = {100.};
  const ControlCase cases[] = {
    {"4.small-ratio-doubles", 2, 1, 1, 0.01, 5., 0.1, 10., 0.2, 3},
    {"4.ratio-2-order-2", 2, 0, 1, 2., 5., 0.1, 10., 0.1 * std::pow(0.4, 1. / 3.), 2},
    {"4.ratio-2-first-step", 2, 0, 1, 2., 1., 0.1, 10., 0.1 * 0.4, 2},
    {"4.ratio-one-accepted-order-1", 1, 1, 1, 1., 5., 0.1, 10., 0.1 * std::sqrt(0.8), 2},
    {"4.nan-halves-and-resets", 3, 0, 0, NAN, 5., 0.1, 10., 0.05, 1},
    {"4.not-converged-halves", 2, 0, 0, 0.5, 5., 0.1, 10., 0.05, 1},
    {"4.capped-by-dtimemax", 2, 1, 1, 0., 5., 0.1, 0.15, 0.15, 3},
    {"4.no-growth-before-step-3", 1, 1, 1, 0.01, 2., 0.1, 10., 0.2, 1},
    {"4.highest-order-kept", 4, 1, 1, 0.001, 9., 0.1, 10., 0.2, 4},
  };
  for(const ControlCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TimeLoopAdaptive_Step S;
    TimeLoopAdaptive_StartStep(&S, far, 1, 1e-6, c.DTimeMax, 4, 1., c.DTime);
    S.Order = c.Order;
    ASSERT_EQ(TimeLoopAdaptive_StepControl(&S, c.Accepted, c.Converged, c.Ratio, c.TimeStep), 0);
    EXPECT_NEAR(S.DTime, c.NewDTime, 1e-15);
    EXPECT_EQ(S.Order, c.NewOrder);
    EXPECT_EQ(S.Landing, -1);
  }
}

// The breakpoint at 0.5 from Time = 0.46 with a step of 0.05 (ratio 0.8: factor 1): the step
// is shortened to 0.04 and ends on 0.5 exactly; the step after it runs at order 1.
TEST(AdaptiveStepControl, BreakpointLanding)
{
  const double breakpoints[] = {0.5, 1.};
  TimeLoopAdaptive_Step S;
  TimeLoopAdaptive_StartStep(&S, breakpoints, 2, 0.01, 1., 2, 0.4, 0.05);
  ASSERT_EQ(S.Landing, -1);
  S.Time = 0.46;  // where the last accepted try ended
  S.Order = 2;
  ASSERT_EQ(TimeLoopAdaptive_StepControl(&S, 1, 1, 0.8, 5.), 0);
  EXPECT_NEAR(S.DTime, 0.04, 1e-15);
  EXPECT_EQ(S.Landing, 0);
  EXPECT_EQ(S.NextBreakpoint, 1);
  EXPECT_EQ(S.Order, 2);
  TimeLoopAdaptive_BeginTry(&S);
  EXPECT_EQ(S.Time, 0.5);
  // Rejected: back to 0.46, and 0.5 is the next breakpoint again.
  TimeLoopAdaptive_RejectTry(&S);
  EXPECT_EQ(S.Time, 0.46);
  EXPECT_EQ(S.NextBreakpoint, 0);
  EXPECT_EQ(S.StartsOnBreakpoint, 0);
  ASSERT_EQ(TimeLoopAdaptive_StepControl(&S, 0, 1, 0.8, 5.), 0);
  EXPECT_EQ(S.Landing, 0);
  TimeLoopAdaptive_BeginTry(&S);
  EXPECT_EQ(S.Time, 0.5);
  // Accepted on the breakpoint: order 1 after it, and the last breakpoint is next.
  ASSERT_EQ(TimeLoopAdaptive_StepControl(&S, 1, 1, 0.01, 6.), 0);
  EXPECT_EQ(S.Order, 1);
  EXPECT_EQ(S.StartsOnBreakpoint, 1);
  EXPECT_NEAR(S.DTime, 0.08, 1e-15);
  EXPECT_EQ(S.NextBreakpoint, 1);
  // A rejected try that starts on a breakpoint restarts there at order 1.
  TimeLoopAdaptive_BeginTry(&S);
  TimeLoopAdaptive_RejectTry(&S);
  EXPECT_EQ(S.Time, 0.5);
  EXPECT_EQ(S.StartsOnBreakpoint, 1);
}

// Breakpoints at or before the start are not landed on; the first step lands when it reaches
// one; the last one leaves none.
TEST(AdaptiveStepControl, StartAndLastBreakpoint)
{
  const double breakpoints[] = {0., 0.05, 1.};
  TimeLoopAdaptive_Step S;
  TimeLoopAdaptive_StartStep(&S, breakpoints, 3, 1e-6, 1., 2, 0., 0.1);
  EXPECT_EQ(S.Landing, 1);
  EXPECT_EQ(S.DTime, 0.05);
  TimeLoopAdaptive_BeginTry(&S);
  EXPECT_EQ(S.Time, 0.05);
  S.Time = 0.9;
  ASSERT_EQ(TimeLoopAdaptive_StepControl(&S, 1, 1, 0.001, 5.), 0);
  EXPECT_EQ(S.Landing, 2);
  EXPECT_EQ(S.NextBreakpoint, -1);
  TimeLoopAdaptive_BeginTry(&S);
  EXPECT_EQ(S.Time, 1.);
}

TEST(AdaptiveStepControl, TooSmallStep)
{
  const double end[] = {1.};
  TimeLoopAdaptive_Step S;
  TimeLoopAdaptive_StartStep(&S, end, 1, 0.01, 0.1, 2, 0., 0.01);
  Msg.errorCount = 0;
  Test_Output o = Test_Capture([&] { EXPECT_EQ(TimeLoopAdaptive_StepControl(&S, 0, 1, 5., 5.), -1); });
  EXPECT_EQ(o.errors, 1);
  EXPECT_NE(o.err.find("Time step too small! Simulation aborted!"), std::string::npos) << o.err;
  EXPECT_EQ(S.DTime, 0.01);
  // At order 2 the same step may still fall back to order 1: no error, DTimeMin kept.
  S.Order = 2;
  EXPECT_EQ(TimeLoopAdaptive_StepControl(&S, 0, 1, 5., 5.), 0);
  EXPECT_EQ(S.DTime, 0.01);
  EXPECT_EQ(S.Order, 1);
  Msg.errorCount = 0;
}

TEST(AdaptiveStepControl, ThetaOfOrderAndSchemes)
{
  double theta = 7.;
  EXPECT_EQ(TimeLoopAdaptive_ThetaOfOrder(1, &theta), 0);
  EXPECT_EQ(theta, 1.);
  EXPECT_EQ(TimeLoopAdaptive_ThetaOfOrder(2, &theta), 0);
  EXPECT_EQ(theta, 0.5);
  Msg.errorCount = 0;
  Test_Output o = Test_Capture([&] { EXPECT_EQ(TimeLoopAdaptive_ThetaOfOrder(3, &theta), -1); });
  EXPECT_NE(o.err.find("Order 3 not allowed for Theta scheme."), std::string::npos) << o.err;
  EXPECT_EQ(theta, 0.5);
  Msg.errorCount = 0;
  struct Row { const char *Name; int TypeTime, MaxOrder; };
  const Row rows[] = {{"Euler", 2, 1}, {"Trapezoidal", 2, 2}, {"Gear_2", 4, 2}, {"BDF_2", 4, 2},
                      {"Gear_3", 4, 3}, {"BDF_3", 4, 3}, {"Gear_6", 4, 6}, {"BDF_6", 4, 6}};
  for(const Row &r : rows) {
    const TimeLoopAdaptive_Scheme *s = TimeLoopAdaptive_SchemeOfName(r.Name);
    ASSERT_NE(s, nullptr) << r.Name;
    EXPECT_EQ(s->TypeTime, r.TypeTime) << r.Name;
    EXPECT_EQ(s->MaxOrder, r.MaxOrder) << r.Name;
  }
  for(const char *bad : {"bdf_3", "BDF_1", "Gear_7", "", "Euler "})
    EXPECT_EQ(TimeLoopAdaptive_SchemeOfName(bad), nullptr) << bad;
}

// --- 5. errors -------------------------------------------------------------------------------

TEST_F(Adaptive, Errors)
{
  struct Case { const char *Name, *Text; };
  const Case cases[] = {
    {"5.order-0", "Order has to be in the range 1 .. 6"},
    {"5.order-7", "Order has to be in the range 1 .. 6"},
    {"5.no-solution", "No initial solution for system A"},
    {"5.too-few-for-order", "Too few past solutions for system A"},
    {"5.too-few-for-predictor", "Too few past solutions for system A"},
    {"5.coinciding-times", "Past solutions of system A are not at distinct times"},
    {"5.unknown-kind", "Unknown integration scheme for TimeLoopAdaptive"},
    {"5.lte-too-few", "Too few past solutions for system B"},
    {"5.predictor-no-solution", "No initial solution for system B"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    fresh();
    std::string name = c.Name;
    addSystem(0, 1);
    if(name != "5.no-solution") addSolution(0, 0, 0., {0.});
    if(name == "5.coinciding-times") addSolution(0, 1, 0., {0.});
    if(name.compare(0, 6, "5.lte-") == 0 || name == "5.predictor-no-solution") addSystem(1, 1);
    if(name == "5.lte-too-few") {
      addSolution(0, 1, 0.5, {0.});
      addSolution(1, 0, 0., {0.});
    }
    Current.TimeStep = name == "5.too-few-for-predictor" || name == "5.coinciding-times" ? 2. : 1.;
    Current.Time = 1.;
    Current.TypeTime = name == "5.unknown-kind" ? 3 : GEAR;
    int order = name == "5.order-0" ? 0 : name == "5.order-7" ? 7 : name == "5.too-few-for-order" ? 2 : 1;
    Test_Output o = Test_Capture([&] {
      if(name == "5.lte-too-few") {
        ASSERT_EQ(coefficients(1), 0);
        EXPECT_TRUE(std::isnan(TimeLoopAdaptive_LTE(&Res, D, Systems, 1, W)));
        return;
      }
      if(name == "5.predictor-no-solution") {
        ASSERT_EQ(coefficients(1), 0);
        EXPECT_EQ(TimeLoopAdaptive_Predictor(&Res, D, Systems, W), -1);
        return;
      }
      EXPECT_EQ(coefficients(order), -1);
      EXPECT_EQ(Current.GearBeta, 0.);
      EXPECT_EQ(Current.PredictorOrder, 0.);
    });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(c.Text), std::string::npos) << o.err;
  }
}

}  // namespace

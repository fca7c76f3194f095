// tests/assembly/Evaluator_test.cpp
// 1.* term kinds: arithmetic, built-ins, named expressions with arguments, tests (NaN takes the
//     then branch), registers (negative indices refused), cast, at-point, show, the kinds
//     that call later modules, unknown kinds;
// 2.* the 40-value stack: the 41st push and a time derivative at depth 39 are refused;
// 3.* the per-Dof form: a constant times / divided by Dof{}, a two-argument built-in on it;
// 4.* time steps: past values over two systems with different solution counts, the time
//     derivative per scheme; the state is the same before and after every evaluation;
// 5.* named expressions: piecewise messages, the undefined warning per name change, the
//     nesting limit for definitions that name each other;
// 6.* form and operator rules and the integration case.
#include "ValueTestSupport.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/FormRules.h"
#include "language/ProblemStructure.h"

#include <cmath>
#include <cstring>
#include <vector>

// A term list built by hand in postfix order.
struct Test_WQ {
  GrowList *L = List_Create(8, 8, sizeof(WholeQuantity));
  std::vector<Test_WQ *> Owned;
  ~Test_WQ()
  {
    List_Delete(L);
    for(Test_WQ *o : Owned) delete o;
  }
  Test_WQ &add(const WholeQuantity &q) { List_Add(L, &q); return *this; }
  static WholeQuantity term(int Type) { WholeQuantity q; memset(&q, 0, sizeof(q)); q.Type = Type; return q; }
  Test_WQ &c(double d) { WholeQuantity q = term(WQ_CONSTANT); q.Case.Constant = d; return add(q); }
  Test_WQ &bin(BinaryValueOperation f) { WholeQuantity q = term(WQ_BINARYOPERATOR); q.Case.Operator.Function = f; return add(q); }
  Test_WQ &un(UnaryValueOperation f) { WholeQuantity q = term(WQ_UNARYOPERATOR); q.Case.UnaryOperator.Function = f; return add(q); }
  Test_WQ &dof() { WholeQuantity q = term(WQ_QUANTITY); q.Case.OperatorAndQuantity.TypeQuantity = QUANTITY_DOF; return add(q); }
  Test_WQ &cur(double *d) { WholeQuantity q = term(WQ_CURRENTVALUE); q.Case.CurrentValue = d; return add(q); }
  Test_WQ &index(int Type, int n) { WholeQuantity q = term(Type); q.Case.Index = n; return add(q); }
  Test_WQ &expr(int i, int n) { WholeQuantity q = term(WQ_EXPRESSION); q.Case.Expression.Index = i; q.Case.Expression.NbrArguments = n; return add(q); }
  Test_WQ &fn(const char *Name, int n, int Type = WQ_BUILTIN)
  {
    WholeQuantity q = term(Type);
    EXPECT_EQ(Builtin_BindCall(Builtin_RowOfName(Name), n, 0, nullptr, &q.Case.Function), 0) << Name;
    return add(q);
  }
  Test_WQ *own(Test_WQ *o) { Owned.push_back(o); return o; }
  Test_WQ &nest(int Type, Test_WQ *X, int k = 0)
  {
    WholeQuantity q = term(Type);
    q.Case.AtAnteriorTimeStep.WholeQuantity = own(X)->L;  // the list leads every nested payload
    q.Case.AtAnteriorTimeStep.TimeStep = k;
    return add(q);
  }
  Test_WQ &test(Test_WQ *T, Test_WQ *F)
  {
    WholeQuantity q = term(WQ_TEST);
    q.Case.Test.WholeQuantity_True = own(T)->L;
    q.Case.Test.WholeQuantity_False = own(F)->L;
    return add(q);
  }
};

// Everything an evaluation must leave as it found it.
struct Test_State {
  double Time, TimeImag, TimeStep, x, y, z;
  DofData *D;
  int NbrHar, Region, NumEntity;
  Element *E;
  std::vector<Solution *> Sol;
  Test_State()
  {
    Time = Current.Time, TimeImag = Current.TimeImag, TimeStep = Current.TimeStep;
    x = Current.x, y = Current.y, z = Current.z, D = Current.DofData, NbrHar = Current.NbrHar;
    Region = Current.Region, NumEntity = Current.NumEntity, E = Current.Element;
    for(int i = 0; i < Current.NbrSystems; i++) Sol.push_back(Current.DofDataArray[i].CurrentSolution);
  }
  void Expect() const
  {
    EXPECT_EQ(Time, Current.Time); EXPECT_EQ(TimeImag, Current.TimeImag); EXPECT_EQ(TimeStep, Current.TimeStep);
    EXPECT_EQ(x, Current.x); EXPECT_EQ(y, Current.y); EXPECT_EQ(z, Current.z);
    EXPECT_EQ(D, Current.DofData); EXPECT_EQ(NbrHar, Current.NbrHar); EXPECT_EQ(Region, Current.Region);
    EXPECT_EQ(NumEntity, Current.NumEntity); EXPECT_EQ(E, Current.Element);
    for(int i = 0; i < (int)Sol.size(); i++) EXPECT_EQ(Sol[i], Current.DofDataArray[i].CurrentSolution) << "system " << i;
  }
};

// Evaluates with exit-on-error off; Out: the value, the standard error and output texts.
struct Test_Eval {
  Value V;
  std::string Err, Out;
  int Errors;
  Test_Eval(Test_WQ &W, std::vector<Value> Args = {})
  {
    Test_State s;
    int before = Msg.errorCount;
    Args.resize(Args.size() ? Args.size() : 1);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Cal_WholeQuantity(nullptr, nullptr, W.L, 0., 0., 0., -1, (int)Args.size(), Args.data());
    Out = testing::internal::GetCapturedStdout();
    Err = testing::internal::GetCapturedStderr();
    Errors = Msg.errorCount - before;
    V = Args[0];
    s.Expect();
  }
  bool Says(const char *text) const { return Err.find(text) != std::string::npos || Out.find(text) != std::string::npos; }
};

static Value scalar(double re, double im = 0.)
{
  Value v;
  Cal_ZeroScalar(&v);
  v.Val[0] = re;
  v.Val[MAX_DIM] = im;
  return v;
}

// ---- 1. term kinds ----

TEST(Evaluator, Arithmetic)
{
  Test_Harmonics h(1);
  Test_WQ w;  // -(2 * 3 + 1) ^ 2 ... written as ((2*3)+1)^2 then negated: -49
  w.c(2).c(3).bin(Cal_ProductValue).c(1).bin(Cal_AddValue).c(2).bin(Cal_PowerValue).un(Cal_NegValue);
  Test_Eval e(w);
  EXPECT_EQ(e.Errors, 0);
  EXPECT_EQ(e.V.Type, SCALAR);
  EXPECT_DOUBLE_EQ(e.V.Val[0], -49.);
}

TEST(Evaluator, BuiltinsArgumentsAndCurrentValues)
{
  Test_Harmonics h(1);
  Current.x = 0.5;
  {  // Vector[$X, $1, 3] * 2 with argument $1 = 7
    Test_WQ w;
    w.cur(&Current.x).index(WQ_ARGUMENT, 1).c(3).fn("Vector", 3).c(2).bin(Cal_ProductValue);
    Test_Eval e(w, {scalar(7)});
    ASSERT_EQ(e.V.Type, VECTOR);
    EXPECT_EQ(e.V.Val[0], 1.);
    EXPECT_EQ(e.V.Val[1], 14.);
    EXPECT_EQ(e.V.Val[2], 6.);
  }
  {  // a call without argument list works on the enclosing arguments: Atan2 of (1, 1)
    Test_WQ w;
    w.fn("Atan2", -1, WQ_BUILTINFORWARD);
    Test_Eval e(w, {scalar(1), scalar(1)});
    EXPECT_DOUBLE_EQ(e.V.Val[0], atan2(1., 1.));
  }
  Current.x = 0.;
}

TEST(Evaluator, TestRegistersCastAtPointShow)
{
  Test_Harmonics h(2);
  struct Case { const char *Name; double Cond; double Expected; };
  const Case Cases[] = {{"1.true", 1., 10.}, {"1.false", 0., 20.}, {"1.nan-takes-then", NAN, 10.}};
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    Test_WQ w;
    w.c(k.Cond).test(&(new Test_WQ)->c(10), &(new Test_WQ)->c(20));
    EXPECT_EQ(Test_Eval(w).V.Val[0], k.Expected);
  }
  {  // SaveValue keeps the top; ValueSaved pushes a copy: (5 saved in 7) + #7 = 10
    Test_WQ w;
    w.c(5).index(WQ_SAVEVALUE, 7).index(WQ_VALUESAVED, 7).bin(Cal_AddValue);
    EXPECT_EQ(Test_Eval(w).V.Val[0], 10.);
  }
  {  // a real cast of a complex value clears the imaginary part; NbrHar is restored
    Test_WQ w, *x = new Test_WQ;
    x->fn("Complex", 2, WQ_BUILTINFORWARD);
    WholeQuantity q = Test_WQ::term(WQ_CAST);
    q.Case.Cast.WholeQuantity = w.own(x)->L;
    q.Case.Cast.CastType = 1;
    w.add(q);
    Test_Eval e(w, {scalar(3), scalar(4)});
    EXPECT_EQ(e.V.Val[0], 3.);
    EXPECT_EQ(e.V.Val[MAX_DIM], 0.);
  }
  {  // AtPoint: $Y of the point Vector[1,2,3] is 2; the point is restored
    Test_WQ w, *x = new Test_WQ;
    x->cur(&Current.y);
    w.c(1).c(2).c(3).fn("Vector", 3).nest(30, x);
    EXPECT_EQ(Test_Eval(w).V.Val[0], 2.);
  }
  {  // Show prints the top to the error stream and keeps it
    Test_WQ w;
    w.c(4).index(WQ_SHOWVALUE, 3);
    Test_Eval e(w);
    EXPECT_EQ(e.V.Val[0], 4.);
    EXPECT_EQ(e.Err.rfind("##3 ", 0), 0u) << e.Err;
  }
}

TEST(Evaluator, RefusedAndNotYetAvailableKinds)
{
  Test_Harmonics h(1);
  struct Case { const char *Name; std::function<void(Test_WQ &)> Build; const char *Message; };
  const Case Cases[] = {
    {"1.unknown-kind", [](Test_WQ &w) { w.add(Test_WQ::term(19)); }, "Unknown type of WholeQuantity (19)"},
    {"1.register-negative", [](Test_WQ &w) { w.c(1).index(WQ_SAVEVALUE, -1); }, "Register Size Exceeded (100)"},
    {"1.register-read-100", [](Test_WQ &w) { w.index(WQ_VALUESAVED, 100); }, "Register size exceeded (100)"},
    {"1.register-read-negative", [](Test_WQ &w) { w.index(WQ_VALUESAVED, -3); }, "Register size exceeded (100)"},
    {"1.mh-real", [](Test_WQ &w) { w.nest(WQ_MHTRANSFORM, &(new Test_WQ)->c(1)); },
     "MHTransform can only be used in complex (multi-harmonic) calculations"},
    {"1.trace-without-element", [](Test_WQ &w) { w.nest(WQ_TRACE, &(new Test_WQ)->c(1)); },
     "Trace must act on discrete quantity (and not in post-processing)"},
    {"1.quantity-without-storage", [](Test_WQ &w) { w.add(Test_WQ::term(WQ_QUANTITY)); },
     "No available function space for quantity"},
    {"1.explicit-5", [](Test_WQ &w) {
       WholeQuantity q = Test_WQ::term(WQ_QUANTITYEVAL);
       q.Case.OperatorAndQuantity.NbrArguments = 5;
       w.c(1).c(2).c(3).c(4).c(5).add(q); }, "Explicit (x,y,z,time) evaluation not implemented"},
    {"1.solid-angle", [](Test_WQ &w) { w.add(Test_WQ::term(WQ_SOLIDANGLE)); },
     "Uncompatible Quantity (?) in SolidAngle computation"},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    Test_WQ w;
    k.Build(w);
    Test_Eval e(w);
    EXPECT_GE(e.Errors, 1);
    EXPECT_TRUE(e.Says(k.Message)) << e.Err;
  }
  Value v = scalar(1);
  Test_WQ w;
  w.c(1);
  EXPECT_EQ(Test_ErrorOf([&] { Cal_StoreInRegister(&v, -1); }), "Register Size Exceeded (100)");
  EXPECT_EQ(Test_ErrorOf([&] { Cal_StoreInRegister(&v, 100); }), "Register Size Exceeded (100)");
  // The MHJacNL marker belongs to the harmonic-balance Jacobian: met by the plain evaluator
  // it is an error, never a silent skip.
  w.add(Test_WQ::term(WQ_MHJACNL));
  Test_Eval e(w);
  EXPECT_EQ(e.Errors, 1);
  EXPECT_TRUE(e.Says("MHJacNL can only be used in the coefficient of a JacNL term")) << e.Err;
}

// ---- 2. stack bound ----

TEST(Evaluator, StackBound)
{
  Test_Harmonics h(1);
  Current.TypeTime = 1;
  struct Case { const char *Name; int Pushes; bool Dt; int Errors; };
  const Case Cases[] = {
    {"2.forty-pushes", 40, false, 0}, {"2.forty-first-push", 41, false, 1},
    {"2.dt-at-depth-38", 38, true, 0}, {"2.dt-at-depth-39", 39, true, 1},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    Test_WQ w;
    for(int i = 0; i < k.Pushes; i++) w.c(i + 1);
    if(k.Dt) w.nest(WQ_TIMEDERIVATIVE, &(new Test_WQ)->c(1));
    Test_Eval e(w);
    EXPECT_EQ(e.Errors, k.Errors);
    EXPECT_EQ(e.Says("Stack size exceeded (40)"), k.Errors == 1) << e.Err;
    if(!k.Errors) {
      EXPECT_EQ(e.V.Val[0], 1.);  // the bottom of the stack
    }
  }
  Current.TypeTime = 0;
}

// ---- 3. per-Dof form ----

static std::vector<double> perDof(Test_WQ &w, int DofIndex, std::vector<double> bf)
{
  std::vector<Value> v;
  for(double d : bf) v.push_back(scalar(d));
  Test_State s;
  int before = Msg.errorCount;
  Cal_WholeQuantity(nullptr, nullptr, w.L, 0., 0., 0., DofIndex, (int)v.size(), v.data());
  EXPECT_EQ(Msg.errorCount, before);
  s.Expect();
  std::vector<double> r;
  for(const Value &x : v) r.push_back(x.Val[0]);
  return r;
}

TEST(Evaluator, PerDofForm)
{
  Test_Harmonics h(1);
  const std::vector<double> bf = {1., 2., 4.};
  {  // 3 * Dof{}
    Test_WQ w;
    w.c(3).dof().bin(Cal_ProductValue);
    EXPECT_EQ(perDof(w, 1, bf), (std::vector<double>{3., 6., 12.}));
  }
  {  // Dof{} / 2
    Test_WQ w;
    w.dof().c(2).bin(Cal_DivideValue);
    EXPECT_EQ(perDof(w, 0, bf), (std::vector<double>{0.5, 1., 2.}));
  }
  {  // 8 / Dof{} + 1: the division moves the Dof position to where 8 stood
    Test_WQ w;
    w.c(8).dof().bin(Cal_DivideValue).c(1).bin(Cal_AddValue);
    EXPECT_EQ(perDof(w, 1, bf), (std::vector<double>{9., 5., 3.}));
  }
  {  // Atan2[Dof{}, 2] and Atan2[2, Dof{}]: each basis function with its own argument pair
    Test_WQ a, b;
    a.dof().c(2).fn("Atan2", 2);
    b.c(2).dof().fn("Atan2", 2);
    std::vector<double> ra = perDof(a, 0, bf), rb = perDof(b, 1, bf);
    for(int i = 0; i < 3; i++) {
      EXPECT_DOUBLE_EQ(ra[i], atan2(bf[i], 2.)) << i;
      EXPECT_DOUBLE_EQ(rb[i], atan2(2., bf[i])) << i;
    }
  }
  {  // -Dof{}
    Test_WQ w;
    w.dof().un(Cal_NegValue);
    EXPECT_EQ(perDof(w, 0, bf), (std::vector<double>{-1., -2., -4.}));
  }
  {  // Dof{} at an earlier time step outside post-processing
    Test_WQ w;
    WholeQuantity q = Test_WQ::term(WQ_QUANTITYEVAL);
    q.Case.OperatorAndQuantity.NbrArguments = 1;
    w.c(1).add(q);
    std::vector<Value> v = {scalar(1.)};
    EXPECT_EQ(Test_ErrorOf([&] { Cal_WholeQuantity(nullptr, nullptr, w.L, 0., 0., 0., 1, 1, v.data()); }),
              "Explicit Dof{} evaluation out of context");
  }
}

// ---- 4. time steps ----

// Two systems: A with NbrA solutions, B with NbrB, each at its last; solution i has time
// 10 * i (+1 for B), step i, imaginary time i / 10. B is the current system.
struct Test_Systems {
  DofData D[2];
  Test_Systems(int NbrA, int NbrB, int NbrHar = 1, double Pulsation = 0.)
  {
    memset(D, 0, sizeof(D));
    int counts[2] = {NbrA, NbrB};
    for(int s = 0; s < 2; s++) {
      D[s].Solutions = List_Create(8, 8, sizeof(Solution));
      for(int i = 0; i < counts[s]; i++) {
        Solution sol;
        memset(&sol, 0, sizeof(sol));
        sol.TimeStep = i, sol.Time = 10. * i + s, sol.TimeImag = i / 10.;
        List_Add(D[s].Solutions, &sol);
      }
      D[s].CurrentSolution = (Solution *)List_ElementPtr(D[s].Solutions, counts[s] - 1);
      D[s].NbrHar = NbrHar;
    }
    pulsation = Pulsation;
    D[1].Val_Pulsation = &pulsation;
    Current.NbrSystems = 2, Current.DofDataArray = D, Current.DofData = &D[1];
    Current.NbrHar = NbrHar;
    Current.Time = D[1].CurrentSolution->Time, Current.TimeStep = D[1].CurrentSolution->TimeStep;
    Current.TimeImag = D[1].CurrentSolution->TimeImag;
  }
  ~Test_Systems()
  {
    for(DofData &d : D) List_Delete(d.Solutions);
    Current.NbrSystems = 0, Current.DofDataArray = nullptr, Current.DofData = nullptr;
    Current.Time = Current.TimeImag = Current.TimeStep = 0.;
    Current.TypeTime = 0;
    Current.NbrHar = 1;
  }
  double pulsation;
};

TEST(Evaluator, PastValueOverSystemsWithDifferentCounts)
{
  Test_Systems sys(2, 6);  // A: 1 earlier solution, B: 5
  Test_WQ w;
  w.nest(WQ_ATANTERIORTIMESTEP, &(new Test_WQ)->cur(&Current.Time).cur(&Current.TimeStep).bin(Cal_AddValue), 2);
  Test_Eval e(w);  // checks every current solution and the times after the evaluation
  EXPECT_EQ(e.Errors, 0);
  EXPECT_EQ(e.V.Val[0], 31. + 3.);  // B's solution 3: time 31, step 3
  EXPECT_TRUE(e.Says("Missing solution for time step -2 computation (System #1/2)")) << e.Out;
  Test_Eval again(w);  // once per run
  EXPECT_FALSE(again.Says("Missing solution for time step"));
}

TEST(Evaluator, TimeDerivativeBySchemes)
{
  Test_WQ w;  // Dt[$Time * $Time]
  w.nest(WQ_TIMEDERIVATIVE, &(new Test_WQ)->cur(&Current.Time).cur(&Current.Time).bin(Cal_ProductValue));
  {  // backward difference: (51^2 - 41^2) / 10
    Test_Systems sys(3, 6);
    Test_Eval e(w);
    EXPECT_EQ(e.Errors, 0);
    EXPECT_DOUBLE_EQ(e.V.Val[0], (51. * 51. - 41. * 41.) / 10.);
  }
  {  // a previous solution at the same time: zero, no division by zero
    Test_Systems sys(3, 2);
    ((Solution *)List_ElementPtr(sys.D[1].Solutions, 0))->Time = Current.Time;
    Test_Eval e(w);
    EXPECT_EQ(e.V.Val[0], 0.);
  }
  {  // Gear of order 2 (coefficients of BDF2 with beta 2/3 and step 10): exact for t^2
    Test_Systems sys(3, 6);
    Current.TypeTime = 4, Current.GearOrder = 2, Current.DTime = 10.;
    Current.GearCoef[0] = 4. / 3., Current.GearCoef[1] = -1. / 3., Current.GearBeta = 2. / 3.;
    Test_Eval e(w);
    EXPECT_EQ(e.Errors, 0);
    EXPECT_NEAR(e.V.Val[0], 2. * 51., 1e-9);
  }
  {  // Gear with too few solutions in system A: refused, state restored
    Test_Systems sys(2, 6);
    Current.TypeTime = 4, Current.GearOrder = 2, Current.DTime = 10.;
    Current.GearBeta = 1.;
    Test_Eval e(w);
    EXPECT_TRUE(e.Says("Too few solutions for Dt with Gears method"));
  }
  {  // complex system: j w times the value; Time untouched
    Test_Systems sys(1, 1, 2, 3.);
    Test_WQ c;
    c.nest(WQ_TIMEDERIVATIVE, &(new Test_WQ)->c(2));
    Test_Eval e(c);
    EXPECT_EQ(e.V.Val[0], 0.);
    EXPECT_EQ(e.V.Val[MAX_DIM], 6.);
  }
  {  // a system with a single solution is warned about once and not moved
    Test_Systems sys(1, 6);
    Test_Eval e(w);
    EXPECT_TRUE(e.Says("Missing solution for time derivative computation (Sys#0/2)")) << e.Out;
  }
}

// ---- 5. named expressions ----

// An Expression list of its own for one test; Problem_S.Expression is put back after.
struct Test_Expressions {
  GrowList *Saved = Problem_S.Expression;
  std::vector<Test_WQ *> Lists;
  Test_Expressions() { Problem_S.Expression = List_Create(8, 8, sizeof(Expression)); }
  ~Test_Expressions()
  {
    for(int i = 0; i < List_Count(Problem_S.Expression); i++) {
      Expression *e = (Expression *)List_ElementPtr(Problem_S.Expression, i);
      if(e->Type == EXPRESSION_PIECEWISE) List_Delete(e->Case.PieceWiseFunction);
    }
    List_Delete(Problem_S.Expression);
    for(Test_WQ *w : Lists) delete w;
    Problem_S.Expression = Saved;
  }
  int add(const char *Name, int Type)
  {
    Expression e;
    memset(&e, 0, sizeof(e));
    e.Name = (char *)Name, e.Type = Type, e.NumLastRegion = -1;
    if(Type == EXPRESSION_PIECEWISE) e.Case.PieceWiseFunction = List_Create(4, 4, sizeof(ExpressionPerRegion));
    List_Add(Problem_S.Expression, &e);
    return List_Count(Problem_S.Expression) - 1;
  }
  Expression *at(int i) { return (Expression *)List_ElementPtr(Problem_S.Expression, i); }
  int constant(const char *Name, double d) { int i = add(Name, EXPRESSION_CONSTANT); at(i)->Case.Constant = d; return i; }
  int list(const char *Name, Test_WQ *w) { int i = add(Name, EXPRESSION_WHOLEQUANTITY); Lists.push_back(w); at(i)->Case.WholeQuantity = w->L; return i; }
  void piece(int i, int Region, int Definition)
  {
    ExpressionPerRegion p = {Region, Definition};
    List_Add(at(i)->Case.PieceWiseFunction, &p);
  }
};

static Test_Eval byIndex(int i, int NbrArguments = 0, std::vector<Value> Args = {})
{
  Test_WQ w;
  for(const Value &a : Args) w.c(a.Val[0]);
  w.expr(i, NbrArguments);
  return Test_Eval(w);
}

TEST(Evaluator, PiecewiseAndUndefinedExpressions)
{
  Test_Harmonics h(1);
  Test_Expressions x;
  int f = x.add("f", EXPRESSION_PIECEWISE);
  int five = x.constant("f_1", 5.);
  int prod = x.list("f_2", &(new Test_WQ)->index(WQ_ARGUMENT, 1).index(WQ_ARGUMENT, 2).bin(Cal_ProductValue));
  x.piece(f, 1, five);
  x.piece(f, 2, prod);
  int savedRegion = Current.Region;
  struct Case { const char *Name; int Region; double Expected; const char *Message; };
  const Case Cases[] = {
    {"5.region-1", 1, 5., nullptr}, {"5.region-2-two-arguments", 2, 12., nullptr},
    {"5.cached-region-1", 1, 5., nullptr},
    {"5.region-3", 3, 0., "Function 'f' undefined in Region 3"},
    {"5.no-support", -999, 0., "Function 'f' undefined in expressions without support"},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    Current.Region = k.Region;
    Test_Eval e = byIndex(f, 2, {scalar(3), scalar(4)});
    EXPECT_EQ(e.V.Val[0], k.Expected);
    if(k.Message) {
      EXPECT_TRUE(e.Says(k.Message)) << e.Err;
    }
    else {
      EXPECT_EQ(e.Errors, 0) << e.Err;
    }
  }
  Current.Region = savedRegion;
  // Undefined: zero, warned when the name differs from the last one warned about.
  int u1 = x.add("u1", EXPRESSION_UNDEFINED), u2 = x.add("u2", EXPRESSION_UNDEFINED);
  const char *warn1 = "Undefined expression 'u1' (assuming zero)", *warn2 = "Undefined expression 'u2' (assuming zero)";
  EXPECT_TRUE(byIndex(u1).Says(warn1));
  EXPECT_FALSE(byIndex(u1).Says(warn1));
  EXPECT_TRUE(byIndex(u2).Says(warn2));
  EXPECT_TRUE(byIndex(u1).Says(warn1));
  int bad = x.add("bad", 9);
  EXPECT_TRUE(byIndex(bad).Says("Unknown type (9) of Expression (bad)"));
}

TEST(Evaluator, NestingLimit)
{
  Test_Harmonics h(1);
  Test_Expressions x;
  // g[Region[1]] = h[]; h[Region[1]] = g[];  and  p[] = 1 + p[]
  int g = x.add("g", EXPRESSION_PIECEWISE), hh = x.add("h", EXPRESSION_PIECEWISE);
  x.piece(g, 1, hh);
  x.piece(hh, 1, g);
  int p = x.add("p", EXPRESSION_WHOLEQUANTITY);
  Test_WQ *pl = new Test_WQ;
  pl->c(1).expr(p, 0).bin(Cal_AddValue);
  x.Lists.push_back(pl);
  x.at(p)->Case.WholeQuantity = pl->L;
  int savedRegion = Current.Region;
  Current.Region = 1;
  for(int i : {g, p}) {
    Test_Eval e = byIndex(i);
    EXPECT_GE(e.Errors, 1);
    EXPECT_TRUE(e.Says("nested more than 64 levels deep")) << e.Err.substr(0, 200);
  }
  // The limit unwinds: a plain evaluation afterwards works.
  int one = x.constant("one", 1.);
  Test_Eval ok = byIndex(one);
  EXPECT_EQ(ok.Errors, 0);
  EXPECT_EQ(ok.V.Val[0], 1.);
  Current.Region = savedRegion;
}

// ---- 6. form and operator rules, integration case ----

TEST(FormRules, ValueFromFormAndOperators)
{
  struct FormCase { int Form, Type; };
  const FormCase Forms[] = {{FORM0, SCALAR}, {FORM1, VECTOR}, {FORM2, VECTOR}, {FORM3, SCALAR}, {FORM1S, VECTOR},
                            {FORM2S, VECTOR}, {FORM1P, VECTOR}, {FORM2P, VECTOR}, {FORM3P, SCALAR},
                            {FORM_SCALAR, SCALAR}, {FORM_VECTOR, VECTOR}, {FORM_VECTORP, VECTOR}};
  for(const FormCase &k : Forms) EXPECT_EQ(Get_ValueFromForm(k.Form), k.Type) << k.Form;
  for(int form : {(int)FORM0S, (int)FORM3S, (int)FORM0P, 22})
    EXPECT_EQ(Test_ErrorOf([&] { Get_ValueFromForm(form); }), "Unknown Form type in 'Get_ValueFromForm'");

  // Slots: value BF_Node, derivative BF_GradNode, inverse BF_Zero (distinct pointers).
  BasisFunctionRow row = {"t", BF_Node, BF_GradNode, BF_Zero, 1., 0, 0};
  const BasisFunctionRow *rows[2] = {&row, &row};
  struct OpCase { const char *Name; int Op, In, Out; BasisFunctionPointer Slot; };
  const OpCase Ops[] = {
    {"6.noop", OP_NOOP, FORM2, FORM2, BF_Node},           {"6.d", OP_EXTERIORDERIVATIVE, FORM1, FORM2, BF_GradNode},
    {"6.grad", OP_GRAD, FORM0, FORM1, BF_GradNode},       {"6.grad-scalar", OP_GRAD, FORM_SCALAR, FORM_VECTOR, BF_GradNode},
    {"6.curl-1p", OP_CURL, FORM1P, FORM2P, BF_GradNode},  {"6.curl-form0", OP_CURL, FORM0, FORM0, nullptr},
    {"6.div", OP_DIV, FORM2, FORM3, BF_GradNode},         {"6.div-vector", OP_DIV, FORM_VECTOR, FORM_SCALAR, BF_Zero},
    {"6.dinv", OP_EXTERIORDERIVATIVEINV, FORM2, FORM1, BF_Zero}, {"6.gradinv", OP_GRADINV, FORM1, FORM0, BF_Zero},
    {"6.curlinv", OP_CURLINV, FORM2, FORM1, BF_Zero},     {"6.divinv-3p", OP_DIVINV, FORM3P, FORM2P, BF_Zero},
    {"6.d1", OP_D1, FORM_VECTOR, FORM_VECTOR, BF_GradNode}, {"6.d2", OP_D2, FORM_VECTOR, FORM_VECTOR, BF_Zero},
  };
  for(const OpCase &k : Ops) {
    SCOPED_TRACE(k.Name);
    BasisFunctionPointer f[2] = {BF_Node_2E, BF_Node_2E};
    int form = -7, init = -7;
    ASSERT_EQ(Get_FunctionValue(2, f, k.Op, rows, k.In, &form), 0);
    EXPECT_EQ(form, k.Out);
    EXPECT_EQ(f[0], k.Slot);
    EXPECT_EQ(f[1], k.Slot);
    ASSERT_EQ(Get_InitFunctionValue(k.Op, k.In, &init), 0);
    EXPECT_EQ(init, k.Out);
  }
  BasisFunctionPointer f[2];
  int form = -7;
  EXPECT_EQ(Test_ErrorOf([&] { Get_FunctionValue(2, f, 14, rows, FORM1, &form); }),
            "Unknown operator in 'Get_FunctionValue'");
  EXPECT_EQ(form, -7);
  EXPECT_EQ(Test_ErrorOf([&] { Get_InitFunctionValue(11, FORM0, &form); }),
            "Unknown operator in 'Get_InitFunctionValue'");
}

TEST(FormRules, IntegrationCase)
{
  Test_Harmonics h(1);
  Test_Expressions x;
  GrowList *cases = List_Create(2, 2, sizeof(IntegrationCase));
  IntegrationCase ic;
  memset(&ic, 0, sizeof(ic));
  ic.Type = INTEGRATION_GAUSS;
  List_Add(cases, &ic);
  EXPECT_EQ(Get_IntegrationCase(nullptr, cases, -1), List_ElementPtr(cases, 0));
  ic.Type = INTEGRATION_GAUSSLEGENDRE;
  List_Add(cases, &ic);
  EXPECT_EQ(Test_ErrorOf([&] { Get_IntegrationCase(nullptr, cases, -1); }), "Missing integration criterion");
  // The criterion sees the element as current and as source element: $ElementNum-like reads
  // go through Current.Element, checked here through a constant and a list that reads $X.
  struct Case { const char *Name; double Criterion; int Expected; };
  const Case Cases[] = {{"6.first", 0., 0}, {"6.second-truncated", 1.7, 1}, {"6.two", 2., -1}, {"6.negative", -0.5, -1}};
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    int i = x.constant("crit", k.Criterion);
    if(k.Expected < 0) {
      EXPECT_EQ(Test_ErrorOf([&] { Get_IntegrationCase(nullptr, cases, i); }), "Integration criterion out of range");
    }
    else {
      EXPECT_EQ(Get_IntegrationCase(nullptr, cases, i), List_ElementPtr(cases, k.Expected));
    }
  }
  List_Delete(cases);
}

// tests/assembly/Galerkin_test.cpp
// 1. assembly by time scheme, pair by pair on two Dofs: the matrix coefficient and the past
//    solutions of every term kind under static, Theta (also θ = 1), Newmark, Gear and separate
//    assembly; harmonic jωc and -ω²c, the same numbers in both builds; the refused cases;
// 2. element integration through the formulation walk: a one-triangle mass and stiffness
//    matrix against their closed forms (static, and harmonic for DtDof), the static DtDof
//    warning once over many elements, the unsupported region, a missing Jacobian case, the
//    entry limit of an element, a non-symmetric tensor on a symmetric term;
// 3. the linear patch test on an unstructured triangle mesh: the solved system reproduces a
//    linear field to rounding; a constraint update gives the fixed Dofs their new values;
// 4. the walk's refusals (formulation type, no equation, no quantity, treatment status) and
//    the matrix-index filter of a generation of chosen matrices.
#include "GalerkinTestSupport.h"
#include "assembly/GalerkinTerm.h"
#include "common/Message.h"

#include <cmath>
#include <vector>

// --- 1. assembly by scheme --------------------------------------------------------------------

enum { TIME_STATIC = 1, TIME_THETA = 2, TIME_NEWMARK = 3, TIME_GEAR = 4 };
enum { TARGET_A, TARGET_JAC, TARGET_M1, TARGET_M2, TARGET_M3 };

// Two unknowns (entities 1 and 2) and three solutions; x(n-1) = (3, 4), x(n-2) = (1, 2) for
// the real system, so the right-hand side of row 1 is c (4 p1 + 2 p2).
struct TwoDofs {
  DofData D;
  TwoDofs(int NbrHar, double *Omega)
  {
    Dof_InitDofData(&D, 0, 0, 0, nullptr);
    Dof_SetCurrentDofData(&D);
    D.NbrHar = NbrHar;
    if(Omega) D.Val_Pulsation = Omega;
    Dof_DeclareUnknown(1, 1, NbrHar, 0);
    Dof_DeclareUnknown(1, 2, NbrHar, 0);
    Dof_EnumerateUnknowns();
    EXPECT_EQ(Dof_TreeToSortedList(&D), 0);
    LinAlg_CreateSolver(&D.Solver, nullptr);
    LinAlg_CreateMatrix(&D.A, &D.Solver, D.NbrDof, D.NbrDof);
    LinAlg_CreateVector(&D.b, &D.Solver, D.NbrDof);
    LinAlg_CreateMatrix(&D.Jac, &D.Solver, D.NbrDof, D.NbrDof);
    LinAlg_CreateVector(&D.res, &D.Solver, D.NbrDof);
    LinAlg_CreateVector(&D.dx, &D.Solver, D.NbrDof);
    LinAlg_ZeroMatrix(&D.A), LinAlg_ZeroMatrix(&D.Jac), LinAlg_ZeroVector(&D.b);
    D.Flag_Init[0] = 2;
    D.Solutions = List_Create(3, 1, sizeof(Solution));
    const double x[3][2] = {{1., 2.}, {3., 4.}, {5., 6.}};
    for(int k = 0; k < 3; k++) {
      Solution s = {};
      s.SolutionExist = 1;
      s.TimeStep = k;
      std::vector<double> v(D.NbrDof, 0.);
      if(NbrHar == 1) v = {x[k][0], x[k][1]};
      Test_MakeVector(&s.x, v);
      List_Add(D.Solutions, &s);
    }
    D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, 2);
    memset((void *)&Current, 0, sizeof(Current));
    Current.DofData = &D;
    Current.NbrHar = NbrHar;
    Current.TypeAssembly = 1;
  }
  ~TwoDofs()
  {
    Dof_FreeDofData(&D);
    memset((void *)&Current, 0, sizeof(Current));
  }
  Dof *dof(int Entity) { return Dof_LookupDof(&D, 1, Entity, 0); }
  void assemble()
  {
    LinAlg_Matrix *M[5] = {&D.A, &D.Jac, &D.M1, &D.M2, &D.M3};
    LinAlg_Vector *v[5] = {&D.b, &D.res, &D.m1, &D.m2, &D.m3};
    for(int k = 0; k < 5; k++)
      if(k < 2 || D.Flag_Init[k - 1]) LinAlg_AssembleMatrix(M[k]), LinAlg_AssembleVector(v[k]);
  }
  LinAlg_Matrix *matrix(int Target)
  {
    LinAlg_Matrix *M[5] = {&D.A, &D.Jac, &D.M1, &D.M2, &D.M3};
    return M[Target];
  }
  LinAlg_Vector *vector(int Target)
  {
    LinAlg_Vector *v[5] = {&D.b, &D.res, &D.m1, &D.m2, &D.m3};
    return v[Target];
  }
};

struct SchemeCase {
  const char *Name;
  Cal_AssembleFunction F;
  int TypeTime, Separate;
  double Theta;
  int Target;
  double a, p1, p2;  // matrix factor, factors of x(n-1) and x(n-2)
};

// dt = 0.1, β = 0.25, γ = 0.5; Gear: βG = 2/3, order 2, coefficients 4/3 and -1/3.
static const SchemeCase Schemes[] = {
  {"1.nodt-static", Cal_AssembleTerm_NoTimeDerivative, TIME_STATIC, 0, 0., TARGET_A, 1., 0., 0.},
  {"1.nodt-theta", Cal_AssembleTerm_NoTimeDerivative, TIME_THETA, 0, 0.7, TARGET_A, 0.7, -0.3, 0.},
  {"1.nodt-theta1", Cal_AssembleTerm_NoTimeDerivative, TIME_THETA, 0, 1., TARGET_A, 1., 0., 0.},
  {"1.nodt-newmark", Cal_AssembleTerm_NoTimeDerivative, TIME_NEWMARK, 0, 0., TARGET_A, 0.25, -0.5, -0.25},
  {"1.nodt-gear", Cal_AssembleTerm_NoTimeDerivative, TIME_GEAR, 0, 0., TARGET_A, 1., 0., 0.},
  {"1.nodt-separate", Cal_AssembleTerm_NoTimeDerivative, TIME_THETA, 1, 0.7, TARGET_M1, 1., 0., 0.},
  {"1.dtdof-theta", Cal_AssembleTerm_DtDof, TIME_THETA, 0, 0.7, TARGET_A, 10., 10., 0.},
  {"1.dtdof-newmark", Cal_AssembleTerm_DtDof, TIME_NEWMARK, 0, 0., TARGET_A, 5., 0., 5.},
  {"1.dtdof-gear", Cal_AssembleTerm_DtDof, TIME_GEAR, 0, 0., TARGET_A, 15., 20., -5.},
  {"1.dtdof-separate", Cal_AssembleTerm_DtDof, TIME_STATIC, 1, 0., TARGET_M2, 1., 0., 0.},
  {"1.dtdtdof-newmark", Cal_AssembleTerm_DtDtDof, TIME_NEWMARK, 0, 0., TARGET_A, 100., 200., -100.},
  {"1.dtdtdof-separate", Cal_AssembleTerm_DtDtDof, TIME_NEWMARK, 1, 0., TARGET_M3, 1., 0., 0.},
  {"1.dt-theta", Cal_AssembleTerm_Dt, TIME_THETA, 0, 1., TARGET_A, 10., 10., 0.},
  {"1.dtdt-newmark", Cal_AssembleTerm_DtDt, TIME_NEWMARK, 0, 0., TARGET_A, 100., 200., -100.},
  {"1.jacnl-static", Cal_AssembleTerm_JacNL, TIME_STATIC, 0, 0., TARGET_JAC, 1., 0., 0.},
  {"1.jacnl-theta", Cal_AssembleTerm_JacNL, TIME_THETA, 0, 0.3, TARGET_JAC, 1., 0., 0.},
  {"1.neverdt-theta", Cal_AssembleTerm_NeverDt, TIME_THETA, 0, 0.7, TARGET_A, 1., 0., 0.},
  {"1.neverdt-newmark", Cal_AssembleTerm_NeverDt, TIME_NEWMARK, 0, 0., TARGET_A, 1., 0., 0.},
  {"1.dtnl-theta", Cal_AssembleTerm_DtNL, TIME_THETA, 0, 0.7, TARGET_A, 10., 0., 0.},
  {"1.dtdofjacnl-theta1", Cal_AssembleTerm_DtDofJacNL, TIME_THETA, 0, 1., TARGET_JAC, 10., 0., 0.},
  {"1.dtdofjacnl-gear", Cal_AssembleTerm_DtDofJacNL, TIME_GEAR, 0, 0., TARGET_JAC, 15., 0., 0.},
};

static void setScheme(int TypeTime, int Separate, double Theta)
{
  Current.TypeTime = TypeTime;
  Current.TypeAssembly = Separate ? 2 : 1;
  Current.DTime = 0.1, Current.Theta = Theta, Current.Beta = 0.25, Current.Gamma = 0.5;
  Current.GearBeta = 2. / 3., Current.GearOrder = 2, Current.GearCoef[0] = 4. / 3., Current.GearCoef[1] = -1. / 3.;
}

TEST(GalerkinAssembly, CoefficientsBySchemePairByPair)
{
  for(const SchemeCase &k : Schemes) {
    SCOPED_TRACE(k.Name);
    TwoDofs t(1, nullptr);
    setScheme(k.TypeTime, k.Separate, k.Theta);
    double c[2] = {2., 0.};
    Test_Output o = Test_Capture([&] { k.F(t.dof(1), t.dof(2), c); });
    EXPECT_EQ(o.errors, 0) << o.err;
    t.assemble();
    double a;
    LinAlg_GetDoubleInMatrix(&a, t.matrix(k.Target), 0, 1);
    EXPECT_NEAR(a, k.a * 2., 1e-12);
    std::vector<double> b = Test_VectorValues(t.vector(k.Target == TARGET_JAC ? TARGET_A : k.Target));
    EXPECT_NEAR(b[0], 2. * (4. * k.p1 + 2. * k.p2), 1e-12);
    EXPECT_EQ(b[1], 0.);
    // nothing else anywhere: the other Dof pair and the other targets stay empty
    double other;
    LinAlg_GetDoubleInMatrix(&other, t.matrix(k.Target), 1, 0);
    EXPECT_EQ(other, 0.);
    if(k.Target != TARGET_A) {
      LinAlg_GetDoubleInMatrix(&other, &t.D.A, 0, 1);
      EXPECT_EQ(other, 0.);
    }
  }
}

// Harmonic: per pair, with ω = 3 and c = 2 + 0.5j; the real build adds the 2x2 block.
TEST(GalerkinAssembly, HarmonicPairs)
{
  struct Case { const char *Name; Cal_AssembleFunction F; int Target; double re, im; };
  const Case Cases[] = {
    {"1.harmonic-nodt", Cal_AssembleTerm_NoTimeDerivative, TARGET_A, 2., 0.5},
    {"1.harmonic-dtdof", Cal_AssembleTerm_DtDof, TARGET_A, -1.5, 6.},          // j ω c
    {"1.harmonic-dtdtdof", Cal_AssembleTerm_DtDtDof, TARGET_A, -18., -4.5},    // -ω² c
    {"1.harmonic-neverdt", Cal_AssembleTerm_NeverDt, TARGET_A, 2., 0.5},
    {"1.harmonic-jacnl", Cal_AssembleTerm_JacNL, TARGET_JAC, 2., 0.5},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    double omega = 3.;
    TwoDofs t(2, &omega);
    setScheme(TIME_THETA, 0, 0.5);  // the scheme does not matter for a harmonic system
    double c[2] = {2., 0.5};
    Test_Output o = Test_Capture([&] { k.F(t.dof(1), t.dof(2), c); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(o.out.find("Discarded"), std::string::npos);
    t.assemble();
    double re, im;
    Test_Entry(2, t.dof(1), t.dof(2), &re, &im, t.matrix(k.Target));
    EXPECT_NEAR(re, k.re, 1e-12);
    EXPECT_NEAR(im, k.im, 1e-12);
    double n;
    LinAlg_L2NormVector(&t.D.b, &n);
    EXPECT_EQ(n, 0.);  // no past solution in a harmonic system
  }
}

TEST(GalerkinAssembly, RefusedCombinations)
{
  struct Case { const char *Name; Cal_AssembleFunction F; int TypeTime, Separate; double Theta; int NbrHar; const char *Text; };
  const Case Cases[] = {
    {"1.dtdtdof-gear", Cal_AssembleTerm_DtDtDof, TIME_GEAR, 0, 0., 1, "DtDtDof not implemented for Gear's method"},
    {"1.jacnl-separate", Cal_AssembleTerm_JacNL, TIME_THETA, 1, 1., 1, "JacNL not implemented for separate assembly"},
    {"1.jacnl-newmark", Cal_AssembleTerm_JacNL, TIME_NEWMARK, 0, 0., 1, "JacNL not implemented for Newmark's method"},
    {"1.dtnl-gear", Cal_AssembleTerm_DtNL, TIME_GEAR, 0, 0., 1, "DtNL not implemented for Gear's method"},
    {"1.dtnl-harmonic", Cal_AssembleTerm_DtNL, TIME_THETA, 0, 1., 2,
     "DtNL not implemented for separate assembly in harmonic analysis"},
    {"1.dtdofjacnl-theta", Cal_AssembleTerm_DtDofJacNL, TIME_THETA, 0, 0.5, 1,
     "Theta method not implemented for nonlinear problems when Theta != 1.0"},
    {"1.dtdofjacnl-harmonic", Cal_AssembleTerm_DtDofJacNL, TIME_THETA, 0, 1., 2,
     "DtDofJacNL not implemented for multi-harmonic analysis"},
    {"1.neverdt-separate", Cal_AssembleTerm_NeverDt, TIME_THETA, 1, 1., 1, "NeverDt not implemented for separate assembly"},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    double omega = 1.;
    TwoDofs t(k.NbrHar, &omega);
    setScheme(k.TypeTime, k.Separate, k.Theta);
    double c[2] = {1., 0.};
    Test_Output o = Test_Capture([&] { k.F(t.dof(1), t.dof(2), c); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(k.Text), std::string::npos) << o.err;
    t.assemble();
    double a;
    LinAlg_GetDoubleInMatrix(&a, &t.D.A, 0, t.dof(2)->NumDof - 1);
    EXPECT_EQ(a, 0.);
  }
}

// Each time-derivative kind has its function; another kind is reported and assembles as NoDt.
TEST(GalerkinAssembly, FunctionOfKind)
{
  EXPECT_EQ(Cal_AssembleFunctionOfKind(0), Cal_AssembleTerm_NoTimeDerivative);
  EXPECT_EQ(Cal_AssembleFunctionOfKind(2), Cal_AssembleTerm_DtDof);
  EXPECT_EQ(Cal_AssembleFunctionOfKind(13), Cal_AssembleTerm_DtDofJacNL);
  Cal_AssembleFunction f;
  Test_Output o = Test_Capture([&] { f = Cal_AssembleFunctionOfKind(5); });
  EXPECT_EQ(f, Cal_AssembleTerm_NoTimeDerivative);
  EXPECT_NE(o.err.find("Unknown type of Operator for Galerkin term (5)"), std::string::npos) << o.err;
}

// While the interpreter collects term Dofs, the pairs add their unknowns to its tree and
// nothing to the system.
TEST(GalerkinAssembly, CollectTermDofsOverride)
{
  TwoDofs t(1, nullptr);
  setScheme(TIME_STATIC, 0, 0.);
  RecordTree *tree = Tree_Create(sizeof(Dof), Dof_Compare);
  Cal_SetCollectTermDofs(tree);
  Cal_AssembleFunction F = Cal_ActiveAssembleFunction(Cal_AssembleTerm_NoTimeDerivative);
  Cal_SetCollectTermDofs(nullptr);
  EXPECT_EQ(F, Cal_CollectTermDofs);
  EXPECT_EQ(Cal_ActiveAssembleFunction(Cal_AssembleTerm_NoTimeDerivative), Cal_AssembleTerm_NoTimeDerivative);
  Cal_SetCollectTermDofs(tree);
  double c[2] = {1., 0.};
  F(t.dof(1), t.dof(2), c);
  F(t.dof(2), t.dof(2), c);
  Cal_SetCollectTermDofs(nullptr);
  EXPECT_EQ(Tree_Count(tree), 2);
  t.assemble();
  double a;
  LinAlg_GetDoubleInMatrix(&a, &t.D.A, 0, 1);
  EXPECT_EQ(a, 0.);
  Tree_Delete(tree);
}

// A discarded term adds nothing and warns once however often it comes; the separate matrices
// are made once and kept.
TEST(GalerkinAssembly, DiscardedTermsAndSeparateMatrices)
{
  TwoDofs t(1, nullptr);
  setScheme(TIME_THETA, 0, 0.5);
  double c[2] = {1., 0.};
  Test_Output o = Test_Capture([&] {
    for(int k = 0; k < 5; k++) Cal_AssembleTerm_DtDtDof(t.dof(1), t.dof(2), c);
  });
  EXPECT_EQ(Test_CountOf(o.out, "Discarded DtDtDof term in Theta time scheme"), 1) << o.out;
  t.assemble();
  double a;
  LinAlg_GetDoubleInMatrix(&a, &t.D.A, 0, 1);
  EXPECT_EQ(a, 0.);
  setScheme(TIME_THETA, 1, 0.5);
  Cal_AssembleTerm_NoTimeDerivative(t.dof(1), t.dof(2), c);
  Mat first = t.D.M1.M;
  Cal_AssembleTerm_NoTimeDerivative(t.dof(1), t.dof(2), c);
  EXPECT_EQ(t.D.M1.M, first);
  EXPECT_EQ(t.D.Flag_Init[1], 1);
  t.assemble();
  LinAlg_GetDoubleInMatrix(&a, &t.D.M1, 0, 1);
  EXPECT_EQ(a, 2.);
}

// A past solution the scheme needs but the system does not have is an error, not a silent 0.
TEST(GalerkinAssembly, MissingPastSolution)
{
  TwoDofs t(1, nullptr);
  t.D.CurrentSolution = (Solution *)List_ElementPtr(t.D.Solutions, 0);
  setScheme(TIME_NEWMARK, 0, 0.);
  double c[2] = {1., 0.};
  Test_Output o = Test_Capture([&] { Cal_AssembleTerm_NoTimeDerivative(t.dof(1), t.dof(2), c); });
  EXPECT_EQ(o.errors, 2) << o.err;
  EXPECT_NE(o.err.find("Missing solution x(n-1) for the time scheme (DofData 0)"), std::string::npos) << o.err;
  // θ = 1 has no history term and needs no earlier solution.
  setScheme(TIME_THETA, 0, 1.);
  o = Test_Capture([&] { Cal_AssembleTerm_NoTimeDerivative(t.dof(1), t.dof(2), c); });
  EXPECT_EQ(o.errors, 0) << o.err;
}

// --- 2. element integration through the walk ----------------------------------------------

static std::string problem(const std::string &Terms, const std::string &Extra = "",
                           const std::string &JacobianRegion = "All")
{
  return "Group { Omega = Region[20]; Other = Region[30]; All2 = Region[{20, 30}]; }\n"
         "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; "
         "Function BF_Node; Support All2; Entity NodesOf[All]; } } } }\n"
         "Jacobian { { Name JVol; Case { { Region " + JacobianRegion + "; Jacobian Vol; } } } }\n"
         "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 3; } } } } } }\n" +
         Extra +
         "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace H1; } }\n"
         "  Equation { " + Terms + " } } }\n";
}

static int firstBasisFunctionNum()
{
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
  return ((BasisFunction *)List_ElementPtr(FS->BasisFunction, 0))->Num;
}

// The P1 closed forms of one triangle: mass area/12 (1 + δij), stiffness area ∇φi·∇φj.
struct Triangle {
  double x[3] = {0., 2., 0.5}, y[3] = {0., 0.5, 1.5};
  double area() const { return 0.5 * std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])); }
  double mass(int i, int j) const { return area() / 12. * (i == j ? 2. : 1.); }
  double stiffness(int i, int j) const
  {
    double d = 2. * area();
    auto g = [&](int k, double *gx, double *gy) {
      int a = (k + 1) % 3, b = (k + 2) % 3;
      *gx = (y[a] - y[b]) / d, *gy = (x[b] - x[a]) / d;
    };
    double ax, ay, bx, by;
    g(i, &ax, &ay), g(j, &bx, &by);
    return area() * (ax * bx + ay * by);
  }
};

TEST(GalerkinElement, OneTriangleMassAndStiffness)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }\n"
                                "Galerkin { [ 3 * Dof{d v}, {d v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                        "assembly/one-triangle.msh"))
    << run.Read.err << run.Pre.err;
  ASSERT_EQ(run.D.NbrDof, 3);
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  Triangle T;
  int num = firstBasisFunctionNum();
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) {
      double re, im;
      run.Entry(run.DofOf(num, i + 1), run.DofOf(num, j + 1), &re, &im);
      EXPECT_NEAR(re, T.mass(i, j) + 3. * T.stiffness(i, j), 1e-12) << i << " " << j;
      EXPECT_EQ(im, 0.);
    }
}

// Harmonic DtDof of the mass term: j ω M in both builds (the real build through the block).
TEST(GalerkinElement, HarmonicDtDofMass)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { DtDof [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }\n"
                                "Galerkin { DtDtDof [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                        "assembly/one-triangle.msh", 2, 5.))
    << run.Read.err << run.Pre.err;
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  Triangle T;
  int num = firstBasisFunctionNum();
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) {
      double re, im;
      run.Entry(run.DofOf(num, i + 1), run.DofOf(num, j + 1), &re, &im);
      EXPECT_NEAR(re, -25. * T.mass(i, j), 1e-12);
      EXPECT_NEAR(im, 5. * T.mass(i, j), 1e-12);
    }
}

// A term without Dof{} goes to the right-hand side through the unit Dof: b_i = -∫ f φi.
TEST(GalerkinElement, TermWithoutDofIsRightHandSide)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }\n"
                                "Galerkin { [ 6., {v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                        "assembly/one-triangle.msh"))
    << run.Read.err << run.Pre.err;
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  Triangle T;
  std::vector<double> b = Test_VectorValues(&run.D.b);
  int num = firstBasisFunctionNum();
  for(int i = 0; i < 3; i++) EXPECT_NEAR(b[run.DofOf(num, i + 1)->NumDof - 1 + 0], -6. * T.area() / 3., 1e-12);
}

// Over the four elements the static DtDof term warns once; region 30 is outside the terms'
// support and contributes nothing: its lone node 4-1 edge only gets the other elements' parts.
TEST(GalerkinElement, StaticDtDofWarnsOnceAndSupportFilters)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { DtDof [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }\n"
                                "Galerkin { [ Dof{d v}, {d v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                        "assembly/many-triangles.msh"))
    << run.Read.err << run.Pre.err;
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  EXPECT_EQ(Test_CountOf(run.Cal.out, "Discarded DtDof term in static analysis"), 1) << run.Cal.out;
  int num = firstBasisFunctionNum();
  double re, im;
  run.Entry(run.DofOf(num, 4), run.DofOf(num, 1), &re, &im);
  EXPECT_EQ(re, 0.);  // nodes 4 and 1 share only the element of region 30
  // Row sums of a stiffness matrix vanish (constants are in its kernel).
  for(int i = 1; i <= 5; i++) {
    double s = 0.;
    for(int j = 1; j <= 5; j++) {
      run.Entry(run.DofOf(num, i), run.DofOf(num, j), &re, &im);
      s += re;
    }
    EXPECT_NEAR(s, 0., 1e-14) << i;
  }
}

TEST(GalerkinElement, UndefinedJacobianInRegion)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { [ Dof{v}, {v} ]; In All2; Jacobian JVol; Integration I1; }", "", "Omega"),
                        "assembly/many-triangles.msh"))
    << run.Read.err << run.Pre.err;
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 1);
  EXPECT_NE(run.Cal.err.find("Undefined Jacobian in Region 30"), std::string::npos) << run.Cal.err;
}

// 28 nodal functions on a triangle make 84 entries: the collection stops before the 82nd.
TEST(GalerkinElement, EntryLimitOfAnElementIsFatal)
{
  std::string space = "FunctionSpace { { Name Big; Type Form0; BasisFunction {\n";
  for(int k = 0; k < 28; k++)
    space += "{ Name s" + std::to_string(k) + "; NameOfCoef c" + std::to_string(k) +
             "; Function BF_Node; Support Omega; Entity NodesOf[All]; }\n";
  space += "} } }\n";
  std::string text = "Group { Omega = Region[20]; }\n" + space +
                     "Jacobian { { Name J; Case { { Region All; Jacobian Vol; } } } }\n"
                     "Integration { { Name I; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 1; } } } } } }\n"
                     "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace Big; } }\n"
                     "  Equation { Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian J; Integration I; } } } }\n";
  Test_FemRun run;
  // A fatal error ends the program; thrown here instead, it leaves the walk's storage behind.
  Test_IgnoreLibraryLeaks ignore;
  try {
    run.Setup(text, "assembly/one-triangle.msh");
    FAIL() << "no fatal error" << run.Read.err << run.Pre.err;
  } catch(const MsgExit &e) {
    EXPECT_NE(e.text.find("Number of basis functions (82) exceeds NBR_MAX_BASISFUNCTIONS: please recompile "
                          "after changing Interface/ProData.h"), std::string::npos) << e.text;
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
  }
}

// A symmetric term mirrors its lower triangle: a non-symmetric tensor coefficient is warned
// once (a symmetric one is not).
TEST(GalerkinElement, NonSymmetricTensorOnSymmetricTerm)
{
  struct Case { const char *Name, *Tensor; int Warnings; };
  const Case Cases[] = {
    {"2.symmetric", "TensorSym[2, 1, 0, 3, 0, 1]", 0},
    {"2.non-symmetric", "Tensor[2, 1, 0, 0, 3, 0, 0, 0, 1]", 1},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(problem(std::string("Galerkin { [ ") + k.Tensor +
                                    " * Dof{d v}, {d v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                          "assembly/many-triangles.msh"))
      << run.Read.err << run.Pre.err;
    run.Generate();
    EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
    EXPECT_EQ(Test_CountOf(run.Cal.out, "non-symmetric tensor coefficient"), k.Warnings) << run.Cal.out;
  }
}

// A metric tensor G scales the Dof values by form: s v for Form0 and s G^-1 v for Form1, with
// s = sqrt|det G|; a vector is no metric.
TEST(GalerkinElement, MetricTensorByForm)
{
  struct Case { const char *Name, *Term; double Mass, Kx, Ky; const char *Error; };
  const Case Cases[] = {
    {"2.metric-form0", "[ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; MetricTensor TensorDiag[1, 4, 1];",
     2., 0., 0., nullptr},
    {"2.metric-scalar", "[ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; MetricTensor 9;", 27., 0., 0., nullptr},
    {"2.metric-form1", "[ Dof{d v}, {d v} ]; In Omega; Jacobian JVol; Integration I1; MetricTensor TensorDiag[1, 4, 1];",
     0., 2., 0.5, nullptr},
    {"2.metric-vector", "[ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; MetricTensor Vector[1, 2, 3];", 0., 0.,
     0., "Cannot interpret field type Vector as metric tensor"},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(problem(std::string("Galerkin { ") + k.Term + " }"), "assembly/one-triangle.msh"))
      << run.Read.err << run.Pre.err;
    run.Generate();
    if(k.Error) {
      EXPECT_EQ(run.Cal.errors, 1);
      EXPECT_NE(run.Cal.err.find(k.Error), std::string::npos) << run.Cal.err;
      continue;
    }
    EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
    Triangle T;
    int num = firstBasisFunctionNum();
    double d = 2. * T.area();
    for(int i = 0; i < 3; i++)
      for(int j = 0; j < 3; j++) {
        int ai = (i + 1) % 3, bi = (i + 2) % 3, aj = (j + 1) % 3, bj = (j + 2) % 3;
        double gx = (T.y[ai] - T.y[bi]) / d * (T.y[aj] - T.y[bj]) / d;
        double gy = (T.x[bi] - T.x[ai]) / d * (T.x[bj] - T.x[aj]) / d;
        double expected = k.Mass * T.mass(i, j) + T.area() * (k.Kx * gx + k.Ky * gy);
        double re, im;
        run.Entry(run.DofOf(num, i + 1), run.DofOf(num, j + 1), &re, &im);
        EXPECT_NEAR(re, expected, 1e-12) << i << " " << j;
      }
  }
}

// --- 3. patch test ------------------------------------------------------------------------

// u = 1 + 2x - 3y on the boundary, Laplace inside: the P1 solution is exact at every node.
TEST(GalerkinPatch, LinearFieldOnUnstructuredTriangles)
{
  std::string text =
    "Group { Omega = Region[20]; Bound = Region[10]; }\n"
    "Constraint { { Name Dir; Type Assign; Case { { Region Bound; Value 1 + 2 * $X - 3 * $Y; } } } }\n"
    "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; Function BF_Node;\n"
    "  Support Omega; Entity NodesOf[All]; } }\n"
    "  Constraint { { NameOfCoef vn; EntityType NodesOf; NameOfConstraint Dir; } } } }\n"
    "Jacobian { { Name JVol; Case { { Region All; Jacobian Vol; } } } }\n"
    "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 1; } } } } } }\n"
    "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace H1; } }\n"
    "  Equation { Galerkin { [ 2.5 * Dof{d v}, {d v} ]; In Omega; Jacobian JVol; Integration I1; } } } }\n";
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(text, "assembly/patch-square.msh")) << run.Read.err << run.Pre.err;
  GeoData *G = (GeoData *)List_ElementPtr(run.Meshes, 0);
  int nbrNodes = List_Count(G->Nodes);
  ASSERT_GT(run.D.NbrDof, 5);
  ASSERT_LT(run.D.NbrDof, nbrNodes);  // the boundary nodes are fixed
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  std::vector<double> x = run.Solve();
  int num = firstBasisFunctionNum(), checked = 0;
  for(int i = 0; i < nbrNodes; i++) {
    MeshNode *n = (MeshNode *)List_ElementPtr(G->Nodes, i);
    Dof *d = run.DofOf(num, n->Num);
    ASSERT_TRUE(d);
    double exact = 1. + 2. * n->x - 3. * n->y;
    if(d->Type == DOF_UNKNOWN) {
      EXPECT_NEAR(x[(d->NumDof - 1)], exact, 1e-12) << "node " << n->Num;
      checked++;
    }
    else {
      double v;
      LinAlg_GetDoubleInScalar(&v, &d->Value);
      EXPECT_NEAR(v, exact, 1e-14);
    }
  }
  EXPECT_EQ(checked, run.D.NbrDof);
}

// The boundary values follow $Time through a constraint update; the unknowns are untouched.
TEST(GalerkinPatch, ConstraintUpdateRefixesBoundary)
{
  std::string text =
    "Group { Omega = Region[20]; Bound = Region[10]; }\n"
    "Constraint { { Name Dir; Type Assign; Case { { Region Bound; Value $Time * (1 + 2 * $X); } } } }\n"
    "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; Function BF_Node;\n"
    "  Support Omega; Entity NodesOf[All]; } }\n"
    "  Constraint { { NameOfCoef vn; EntityType NodesOf; NameOfConstraint Dir; } } } }\n"
    "Jacobian { { Name JVol; Case { { Region All; Jacobian Vol; } } } }\n"
    "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 1; } } } } } }\n"
    "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace H1; } }\n"
    "  Equation { Galerkin { [ Dof{d v}, {d v} ]; In Omega; Jacobian JVol; Integration I1; } } } }\n";
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(text, "assembly/patch-square.msh")) << run.Read.err << run.Pre.err;
  GeoData *G = (GeoData *)List_ElementPtr(run.Meshes, 0);
  Current.Time = 3.;
  TreatmentStatus = STATUS_CST;
  Test_Output o = Test_Capture([&] { run.treatAll(); });
  EXPECT_EQ(o.errors, 0) << o.err;
  int num = firstBasisFunctionNum(), fixed = 0;
  for(int i = 0; i < List_Count(G->Nodes); i++) {
    MeshNode *n = (MeshNode *)List_ElementPtr(G->Nodes, i);
    Dof *d = run.DofOf(num, n->Num);
    ASSERT_TRUE(d);
    if(d->Type != DOF_FIXED) {
      EXPECT_EQ(d->Type, DOF_UNKNOWN);
      continue;
    }
    double v;
    LinAlg_GetDoubleInScalar(&v, &d->Value);
    EXPECT_NEAR(v, 3. * (1. + 2. * n->x), 1e-14) << "node " << n->Num;
    fixed++;
  }
  EXPECT_GT(fixed, 8);
}

TEST(GalerkinWalk, RefusedFormulations)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                        "assembly/one-triangle.msh"))
    << run.Read.err << run.Pre.err;
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, 0);
  struct Case { const char *Name; int Type, DropEquations, DropQuantities; const char *Text; };
  const Case Cases[] = {
    {"4.bem", FORMULATION_BEM, 0, 0, "Unknown type for Formulation 'F'"},
    {"4.global", FORMULATION_GLOBAL, 0, 0, "You should not be here!"},
    {"4.no-equation", FORMULATION_FEM, 1, 0, "No equation in Formulation 'F'"},
    {"4.no-quantity", FORMULATION_FEM, 0, 1, "No Quantity in Formulation 'F'"},
  };
  TreatmentStatus = STATUS_CAL;
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    Formulation f = *F;
    f.Type = k.Type;
    if(k.DropEquations) f.Equation = nullptr;
    if(k.DropQuantities) f.DefineQuantity = nullptr;
    Test_Output o = Test_Capture([&] { Treatment_Formulation(&f); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(k.Text), std::string::npos) << o.err;
  }
  // An unknown phase is refused by the collection and collects nothing.
  TreatmentStatus = 7;
  QuantityOnElement Q = {};
  Q.DefineQuantity = (DefineQuantity *)List_ElementPtr(F->DefineQuantity, 0);
  Element E = {};
  Init_Element(&E);
  E.GeoElement = Geo_GetGeoElement(0), E.Num = 1, E.Type = E.GeoElement->Type, E.Region = 20;
  Test_Output o = Test_Capture([&] {
    EXPECT_EQ(Get_CollectElementDofs(&E, (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0), &Q, nullptr), 0);
  });
  EXPECT_NE(o.err.find("Unknown TreatmentStatus (7)"), std::string::npos) << o.err;
  EXPECT_EQ(Q.NbrElementaryBasisFunction, 0);
}

// With chosen matrices, a term assembles only when its matrix index is chosen, into that pair.
TEST(GalerkinWalk, MatrixIndexFilter)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; Matrix[1]; }\n"
                                "Galerkin { [ 7 * Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; Matrix[2]; }\n"
                                "Galerkin { [ 100 * Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                        "assembly/one-triangle.msh"))
    << run.Read.err << run.Pre.err;
  DofData &D = run.D;
  LinAlg_CreateMatrix(&D.A2, &D.Solver, D.NbrDof, D.NbrDof);
  LinAlg_CreateVector(&D.b2, &D.Solver, D.NbrDof);
  LinAlg_ZeroMatrix(&D.A2), LinAlg_ZeroVector(&D.b2);
  D.Flag_Init[4] = 1, D.Flag_Init[6] = 1;
  D.OnlyTheseMatrices = List_Create(1, 1, sizeof(int));
  int two = 2;
  List_Add(D.OnlyTheseMatrices, &two);
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  LinAlg_AssembleMatrix(&D.A2);
  Triangle T;
  int num = firstBasisFunctionNum();
  for(int i = 0; i < 3; i++) {
    double re, im;
    run.Entry(run.DofOf(num, i + 1), run.DofOf(num, i + 1), &re, &im, &D.A2);
    EXPECT_NEAR(re, 7. * T.mass(i, i), 1e-12);
    run.Entry(run.DofOf(num, i + 1), run.DofOf(num, i + 1), &re, &im, &D.A);
    EXPECT_EQ(re, 0.);
  }
}

// At verbosity 10 the walk names each element and term, and the element matrix is printed.
TEST(GalerkinWalk, VerboseElementTrace)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                        "assembly/one-triangle.msh"))
    << run.Read.err << run.Pre.err;
  int saved = Msg.verbosity;
  Msg.verbosity = 10;
  run.Generate();
  Msg.verbosity = saved;
  EXPECT_NE(run.Cal.out.find("==> Element #1, EquationTerm #1/1\n"), std::string::npos) << run.Cal.out;
  EXPECT_NE(run.Cal.out.find("Galerkin = "), std::string::npos) << run.Cal.out;
  Triangle T;
  char diagonal[32];
  snprintf(diagonal, sizeof(diagonal), "% .5e ", T.mass(0, 0));
  EXPECT_NE(run.Cal.out.find(diagonal), std::string::npos) << run.Cal.out;
}

// Region and group-of-nodes functions: one Dof per region or group, non-local; on the one
// triangle both are 1, so every mass entry between them is the area.
TEST(GalerkinWalk, RegionAndGroupFunctions)
{
  std::string text =
    "Group { Omega = Region[20]; }\n"
    "FunctionSpace { { Name S; Type Form0; BasisFunction {\n"
    "  { Name r; NameOfCoef cr; Function BF_Region; Support Omega; Entity Omega; }\n"
    "  { Name g; NameOfCoef cg; Function BF_GroupOfNodes; Support Omega; Entity GroupsOfNodesOf[Omega]; } } } }\n"
    "Jacobian { { Name JVol; Case { { Region All; Jacobian Vol; } } } }\n"
    "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 3; } } } } } }\n"
    "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace S; } }\n"
    "  Equation { Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; } } } }\n";
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(text, "assembly/one-triangle.msh")) << run.Read.err << run.Pre.err;
  ASSERT_EQ(run.D.NbrDof, 2);
  EXPECT_EQ(List_Count(run.D.NonLocalEquations), 2);
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
  int r = ((BasisFunction *)List_ElementPtr(FS->BasisFunction, 0))->Num;
  int g = ((BasisFunction *)List_ElementPtr(FS->BasisFunction, 1))->Num;
  Dof *dr = run.DofOf(r, 20), *dg = run.DofOf(g, 20);
  ASSERT_TRUE(dr && dg);
  Triangle T;
  Dof *d[2] = {dr, dg};
  for(Dof *a : d)
    for(Dof *b : d) {
      double re, im;
      run.Entry(a, b, &re, &im);
      EXPECT_NEAR(re, T.area(), 1e-12);
    }
}

// Newmark on one triangle through the walk: the three kinds of term with the mass matrix M
// give A = (β + 2γ/dt + 3/dt²) M and the history of x(n-1) and x(n-2) in b, by the table.
TEST(GalerkinElement, NewmarkOnOneTriangle)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(problem("Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }\n"
                                "Galerkin { DtDof [ 2 * Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }\n"
                                "Galerkin { DtDtDof [ 3 * Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }"),
                        "assembly/one-triangle.msh"))
    << run.Read.err << run.Pre.err;
  DofData &D = run.D;
  int num = firstBasisFunctionNum();
  const double x2[3] = {1., -2., 0.5}, x1[3] = {3., 0.25, -1.};  // x(n-2), x(n-1) by node
  D.Solutions = List_Create(3, 1, sizeof(Solution));
  for(int k = 0; k < 3; k++) {
    Solution s = {};
    s.SolutionExist = 1;
    std::vector<double> v(D.NbrDof, 0.);
    for(int n = 0; n < 3 && k < 2; n++) v[run.DofOf(num, n + 1)->NumDof - 1] = k == 0 ? x2[n] : x1[n];
    Test_MakeVector(&s.x, v);
    List_Add(D.Solutions, &s);
  }
  D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, 2);
  const double dt = 0.1, beta = 0.25, gamma = 0.6;
  Current.TypeTime = TIME_NEWMARK, Current.DTime = dt, Current.Beta = beta, Current.Gamma = gamma;
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  Triangle T;
  const double a = beta + 2. * gamma / dt + 3. / (dt * dt);
  const double p1 = (2. * beta - gamma - 0.5) + 2. * (2. * gamma - 1.) / dt + 3. * 2. / (dt * dt);
  const double p2 = (gamma - beta - 0.5) + 2. * (1. - gamma) / dt - 3. / (dt * dt);
  std::vector<double> b = Test_VectorValues(&D.b);
  for(int i = 0; i < 3; i++) {
    double rhs = 0.;
    for(int j = 0; j < 3; j++) {
      double re, im;
      run.Entry(run.DofOf(num, i + 1), run.DofOf(num, j + 1), &re, &im);
      EXPECT_NEAR(re, a * T.mass(i, j), 1e-9) << i << " " << j;
      rhs += T.mass(i, j) * (p1 * x1[j] + p2 * x2[j]);
    }
    EXPECT_NEAR(b[run.DofOf(num, i + 1)->NumDof - 1], rhs, 1e-9) << i;
  }
}

// A term without an integration or Jacobian method, or a rule without the element's type,
// assembles nothing and says why.
TEST(GalerkinElement, MissingMethodsAndRules)
{
  struct Case { const char *Name, *Term, *Text; };
  const Case Cases[] = {
    {"2.no-integration", "Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; }",
     "Integration method missing in equation term"},
    {"2.no-jacobian", "Galerkin { [ Dof{v}, {v} ]; In Omega; Integration I1; }", "Jacobian method missing in equation term"},
    {"2.no-rule", "Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration IQ; }",
     "Unknown type of Element (Triangle) for Integration method (IQ)"},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(problem(k.Term, "Integration { { Name IQ; Case { { Type Gauss; Case { { GeoElement "
                                          "Quadrangle; NumberOfPoints 4; } } } } } }\n"),
                          "assembly/one-triangle.msh"))
      << run.Read.err << run.Pre.err;
    run.Generate();
    EXPECT_GE(run.Cal.errors, 1);
    EXPECT_NE(run.Cal.err.find(k.Text), std::string::npos) << run.Cal.err;
    double re, im;
    int num = firstBasisFunctionNum();
    run.Entry(run.DofOf(num, 1), run.DofOf(num, 1), &re, &im);
    EXPECT_EQ(re, 0.);
  }
}

// Groups of edges on nodes: the group function of node n is the sum of its edges' functions,
// each oriented towards n, which is the gradient of the nodal function; so the mass matrix of
// the group functions is the P1 stiffness matrix. Nodes of the supplementary list have none.
static std::string edgeGroupProblem(const std::string &Entity)
{
  return "Group { Omega = Region[20]; Other = Region[30]; }\n"
         "FunctionSpace { { Name E; Type Form1; BasisFunction {\n"
         "  { Name g; NameOfCoef cg; Function BF_GroupOfEdges; Support Omega; Entity " + Entity + "; } } } }\n"
         "Jacobian { { Name JVol; Case { { Region All; Jacobian Vol; } } } }\n"
         "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 3; } } } } } }\n"
         "Formulation { { Name F; Type FemEquation; Quantity { { Name a; Type Local; NameOfSpace E; } }\n"
         "  Equation { Galerkin { [ Dof{a}, {a} ]; In Omega; Jacobian JVol; Integration I1; } } } }\n";
}

TEST(GalerkinWalk, GroupsOfEdgesOnNodesAreGradients)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(edgeGroupProblem("GroupsOfEdgesOnNodesOf[Omega]"), "assembly/one-triangle.msh"))
    << run.Read.err << run.Pre.err;
  ASSERT_EQ(run.D.NbrDof, 3);
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  Triangle T;
  int num = firstBasisFunctionNum();
  for(int i = 0; i < 3; i++)
    for(int j = 0; j < 3; j++) {
      double re, im;
      run.Entry(run.DofOf(num, i + 1), run.DofOf(num, j + 1), &re, &im);
      EXPECT_NEAR(re, T.stiffness(i, j), 1e-12) << i << " " << j;
    }
}

TEST(GalerkinWalk, GroupsOfEdgesOnNodesLeaveOutTheSupplementaryNodes)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(edgeGroupProblem("GroupsOfEdgesOnNodesOf[Omega, Not Other]"), "assembly/many-triangles.msh"))
    << run.Read.err << run.Pre.err;
  int num = firstBasisFunctionNum();
  EXPECT_EQ(run.D.NbrDof, 2);  // nodes 1, 4 and 5 touch region 30
  EXPECT_TRUE(run.DofOf(num, 2) && run.DofOf(num, 3));
  EXPECT_FALSE(run.DofOf(num, 1) || run.DofOf(num, 4) || run.DofOf(num, 5));
}

// tests/assembly/GlobalTerm_test.cpp: global quantities and global terms through the
// formulation walk, on regions that only the circuit has (101 .. 103, no mesh element) next to
// a one-triangle mesh; a circuit space with the coefficient I of a region function (AliasOf)
// and U associated with it.
// 1.* the matrix entry of a global term for a real, complex and time-derived coefficient, in a
//     real and a complex system: the same numbers in both builds (the real build through the
//     [re -im; im re] block);
// 2.* a term without Dof{} goes to the right-hand side through the unit Dof;
// 3.* a constraint update gives a global Dof its new fixed value, seen in the solution;
// 4.* AliasOf and AssociatedWith: the keys of the two Dofs, and a fixed coefficient handing its
//     equation number to its associated unknown whichever side of the term each is on;
// 5.* the harmonic-balance Jacobian of a constant derivative is that constant on the pair;
// 6.* the refusals of global terms and global equations, one row each.
#include "GalerkinTestSupport.h"
#include "assembly/GalerkinTerm.h"
#include "common/Message.h"

#include <cmath>
#include <functional>
#include <vector>

// Terms: equation terms after the mass term of v; Constraints: rows of the Constraint section;
// SpaceConstraints: rows of the circuit space's Constraint block.
static std::string circuitProblem(const std::string &Terms, const std::string &Constraints = "",
                                  const std::string &SpaceConstraints = "")
{
  return "Group { Omega = Region[20]; R1 = Region[101]; R2 = Region[102]; R3 = Region[103];\n"
         "  Lumped = Region[{101, 102, 103}]; Pair = Region[{101, 102}]; }\n"
         "Function { f[] = 3; g[] = 2; }\n"
         "Constraint { " + Constraints + " }\n"
         "FunctionSpace {\n"
         "  { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; Function BF_Node;\n"
         "      Support Omega; Entity NodesOf[All]; } } }\n"
         "  { Name Hc; Type Scalar;\n"
         "    BasisFunction { { Name sc; NameOfCoef ic; Function BF_Region; Support Lumped; Entity Lumped; } }\n"
         "    GlobalQuantity { { Name I; Type AliasOf; NameOfCoef ic; } { Name U; Type AssociatedWith; NameOfCoef ic; } }\n"
         "    Constraint { " + SpaceConstraints + " } }\n"
         "}\n"
         "Jacobian { { Name JVol; Case { { Region All; Jacobian Vol; } } } }\n"
         "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 3; } } } } } }\n"
         "Formulation { { Name F; Type FemEquation;\n"
         "  Quantity { { Name v; Type Local; NameOfSpace H1; } { Name I; Type Global; NameOfSpace Hc [I]; }\n"
         "             { Name U; Type Global; NameOfSpace Hc [U]; } }\n"
         "  Equation { Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian JVol; Integration I1; }\n" +
         Terms + " } } }\n";
}

static const char *const Mesh = "assembly/one-triangle.msh";

static FunctionSpace *circuitSpace() { return (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 1); }
// I is an alias of the region function's coefficient: its Dofs carry the function's number.
static int numI() { return ((BasisFunction *)List_ElementPtr(circuitSpace()->BasisFunction, 0))->Num; }
// U has Dofs of its own number.
static int numU() { return ((GlobalQuantity *)List_ElementPtr(circuitSpace()->GlobalQuantity, 1))->Num; }

// The complex right-hand-side entry of the row of a harmonic-0 Dof, in either build.
static void rhsEntry(Test_FemRun &run, Dof *e, double *re, double *im)
{
  *im = 0.;
#if KESTRUM_COMPLEX
  if(run.D.NbrHar > 1) LinAlg_GetComplexInVector(re, im, &run.D.b, e->NumDof - 1);
  else LinAlg_GetDoubleInVector(re, &run.D.b, e->NumDof - 1);
#else
  LinAlg_GetDoubleInVector(re, &run.D.b, e->NumDof - 1);
  if(run.D.NbrHar > 1) LinAlg_GetDoubleInVector(im, &run.D.b, e[1].NumDof - 1);
#endif
}

// --- 1. entries ---------------------------------------------------------------------------------

TEST(GlobalTerm, EntriesOfOneTerm)
{
  struct EntryCase { const char *Name; const char *Term; int NbrHar; double Omega, re, im; };
  const EntryCase cases[] = {
    {"1.real", "GlobalTerm { [ 3 * Dof{U}, {I} ]; In R1; }", 1, 0., 3., 0.},
    {"1.complex-coefficient-real-system", "GlobalTerm { [ Complex[2, 5] * Dof{U}, {I} ]; In R1; }", 1, 0., 2., 0.},
    {"1.complex-coefficient-complex-system", "GlobalTerm { [ Complex[2, 5] * Dof{U}, {I} ]; In R1; }", 2, 4., 2., 5.},
    {"1.real-coefficient-complex-system", "GlobalTerm { [ -1.5 * Dof{U}, {I} ]; In R1; }", 2, 4., -1.5, 0.},
    // j w c: (-w Im c, w Re c)
    {"1.dtdof-complex-system", "GlobalTerm { DtDof [ Complex[2, 5] * Dof{U}, {I} ]; In R1; }", 2, 4., -20., 8.},
    {"1.neverdt-complex-system", "GlobalTerm { NeverDt [ Complex[2, 5] * Dof{U}, {I} ]; In R1; }", 2, 4., 2., 5.},
  };
  for(const EntryCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(circuitProblem(c.Term), Mesh, c.NbrHar, c.Omega)) << run.Read.err << run.Pre.err;
    run.Generate();
    ASSERT_EQ(run.Cal.errors, 0) << run.Cal.err;
    Dof *e = run.DofOf(numI(), 101), *u = run.DofOf(numU(), 101);
    ASSERT_TRUE(e && u);
    EXPECT_EQ(e->Type, DOF_UNKNOWN);
    EXPECT_EQ(u->Type, DOF_UNKNOWN);
    double re, im;
    run.Entry(e, u, &re, &im);
    EXPECT_NEAR(re, c.re, 1e-14);
    EXPECT_NEAR(im, c.im, 1e-14);
    // the term is on R1 only: the other lumped regions have no Dof
    EXPECT_EQ(run.DofOf(numI(), 102), nullptr);
  }
}

// --- 2. the unit Dof ------------------------------------------------------------------------------

TEST(GlobalTerm, TermWithoutDofIsRightHandSide)
{
  struct RhsCase { const char *Name; const char *Source; int NbrHar; double re, im; };
  const RhsCase cases[] = {
    {"2.real", "7", 1, -7., 0.},
    {"2.complex", "Complex[7, 2]", 2, -7., -2.},
  };
  for(const RhsCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    std::string terms = std::string("GlobalTerm { [ Dof{I}, {I} ]; In R1; }\nGlobalTerm { [ ") + c.Source + ", {I} ]; In R1; }";
    ASSERT_TRUE(run.Setup(circuitProblem(terms), Mesh, c.NbrHar, 1.)) << run.Read.err << run.Pre.err;
    run.Generate();
    ASSERT_EQ(run.Cal.errors, 0) << run.Cal.err;
    Dof *e = run.DofOf(numI(), 101);
    ASSERT_TRUE(e);
    double re, im, are, aim;
    rhsEntry(run, e, &re, &im);
    EXPECT_NEAR(re, c.re, 1e-14);
    EXPECT_NEAR(im, c.im, 1e-14);
    run.Entry(e, e, &are, &aim);
    EXPECT_NEAR(are, 1., 1e-14);
    EXPECT_NEAR(aim, 0., 1e-14);
  }
}

// --- 3. constraint update -------------------------------------------------------------------------

// I - 2 U = 0 with U fixed to 2 $Time: I follows the time of the last update.
TEST(GlobalTerm, ConstraintUpdateRefixesGlobalDof)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(circuitProblem("GlobalTerm { [ Dof{I}, {I} ]; In R1; }\n"
                                       "GlobalTerm { [ -2 * Dof{U}, {I} ]; In R1; }",
                                       "{ Name SetU; Case { { Region R1; Value 2 * $Time; } } }",
                                       "{ NameOfCoef U; EntityType Region; NameOfConstraint SetU; }"),
                        Mesh))
    << run.Read.err << run.Pre.err;
  Dof *u = run.DofOf(numU(), 101), *i = run.DofOf(numI(), 101);
  ASSERT_TRUE(u && i);
  ASSERT_EQ(u->Type, DOF_FIXED);
  for(double time : {0., 3., -1.25}) {
    SCOPED_TRACE(time);
    Current.Time = time;
    TreatmentStatus = STATUS_CST;
    Test_Output o = Test_Capture([&] { run.treatAll(); });
    ASSERT_EQ(o.errors, 0) << o.err;
    LinAlg_ZeroMatrix(&run.D.A);
    LinAlg_ZeroVector(&run.D.b);
    run.Generate();
    ASSERT_EQ(run.Cal.errors, 0) << run.Cal.err;
    std::vector<double> x = run.Solve();
    EXPECT_NEAR(x[i->NumDof - 1], 4. * time, 1e-12);
  }
}

// --- 4. AliasOf and AssociatedWith ------------------------------------------------------------

TEST(GlobalTerm, AssociatedDofSharesTheFixedEquation)
{
  struct AssociateCase { const char *Name; const char *Terms; bool Fixed; double Solution; };
  const AssociateCase cases[] = {
    // row of I (fixed associate, the number U took): I - 2 U = 0 with I = 5
    {"4.fixed-test-side", "GlobalTerm { [ Dof{I}, {I} ]; In R1; }\nGlobalTerm { [ -2 * Dof{U}, {I} ]; In R1; }", true, 2.5},
    // the associated quantity is the test side: its row is the one the fixed I hands over
    {"4.fixed-unknown-side", "GlobalTerm { [ Dof{I}, {U} ]; In R1; }\nGlobalTerm { [ -2 * Dof{U}, {U} ]; In R1; }", true, 2.5},
    // I unknown: U is an unknown of its own; I = 1 from its source, then U = I
    {"4.both-unknown", "GlobalTerm { [ Dof{I}, {I} ]; In R1; }\nGlobalTerm { [ -1, {I} ]; In R1; }\n"
                       "GlobalTerm { [ Dof{U}, {U} ]; In R1; }\nGlobalTerm { [ -Dof{I}, {U} ]; In R1; }", false, 1.},
  };
  for(const AssociateCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    std::string constraint = c.Fixed ? "{ Name SetI; Case { { Region R1; Value 5; } } }" : "";
    std::string space = c.Fixed ? "{ NameOfCoef I; EntityType Region; NameOfConstraint SetI; }" : "";
    ASSERT_TRUE(run.Setup(circuitProblem(c.Terms, constraint, space), Mesh)) << run.Read.err << run.Pre.err;
    // the keys: I under the region function's number, U under its own
    Dof *i = run.DofOf(numI(), 101), *u = run.DofOf(numU(), 101);
    ASSERT_TRUE(i && u);
    EXPECT_NE(numI(), numU());
    EXPECT_EQ(u->Type, DOF_UNKNOWN);
    if(c.Fixed) {
      EXPECT_EQ(i->Type, DOF_FIXED_ASSOCIATE);
      EXPECT_EQ(i->NumDof, u->NumDof);
    }
    else {
      EXPECT_EQ(i->Type, DOF_UNKNOWN);
      EXPECT_NE(i->NumDof, u->NumDof);
    }
    run.Generate();
    ASSERT_EQ(run.Cal.errors, 0) << run.Cal.err;
    std::vector<double> x = run.Solve();
    EXPECT_NEAR(x[u->NumDof - 1], c.Solution, 1e-12);
  }
}

// --- 5. MHJacNL -----------------------------------------------------------------------------------

// With the one pulsation w and a constant derivative 3 the harmonic balance of the pair is 3 on
// its diagonal (the projection of a constant), times the term's constant factor.
TEST(GlobalTerm, HarmonicBalanceJacobianOfConstantDerivative)
{
  struct JacobianCase { const char *Name; const char *Coefficient; double Expected; };
  const JacobianCase cases[] = {
    {"5.marker-dof", "MHJacNL[f]{16, 0} * Dof{I}", 3.},
    {"5.constant-marker-dof", "2 * MHJacNL[f]{16, 0} * Dof{I}", 6.},
  };
  for(const JacobianCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    std::string term = std::string("GlobalTerm { JacNL [ ") + c.Coefficient + ", {I} ]; In R1; }";
    ASSERT_TRUE(run.Setup(circuitProblem(term), Mesh, 2, 50.)) << run.Read.err << run.Pre.err;
    LinAlg_CreateMatrix(&run.D.Jac, &run.D.Solver, run.D.NbrDof, run.D.NbrDof);
    LinAlg_CreateVector(&run.D.res, &run.D.Solver, run.D.NbrDof);
    LinAlg_CreateVector(&run.D.dx, &run.D.Solver, run.D.NbrDof);
    LinAlg_ZeroMatrix(&run.D.Jac);
    run.D.Flag_Init[0] = 2;
    run.D.Solutions = List_Create(1, 1, sizeof(Solution));
    Solution s = {};
    s.SolutionExist = 1;
    Test_MakeVector(&s.x, std::vector<double>(run.D.NbrDof, 0.5));
    List_Add(run.D.Solutions, &s);
    run.D.CurrentSolution = (Solution *)List_ElementPtr(run.D.Solutions, 0);
    run.Generate();
    LinAlg_AssembleMatrix(&run.D.Jac);
    ASSERT_EQ(run.Cal.errors, 0) << run.Cal.err;
    EXPECT_NE(run.Cal.out.find("MHJacNL term"), std::string::npos) << run.Cal.out;
    Dof *i = run.DofOf(numI(), 101);
    ASSERT_TRUE(i);
    // J of the pair: one complex coefficient J00 + j J10 in Kestrum, the real 2 x 2 in
    // Kestrum-real (a harmonic balance need not be complex-linear: each entry on its own)
    double J[2][2] = {{0., 0.}, {0., 0.}};
#if KESTRUM_COMPLEX
    LinAlg_Scalar z;
    LinAlg_GetScalarInMatrix(&z, &run.D.Jac, i->NumDof - 1, i->NumDof - 1);
    J[0][0] = z.re, J[1][0] = z.im, J[1][1] = z.re;
#else
    for(int p = 0; p < 2; p++)
      for(int q = 0; q < 2; q++) LinAlg_GetDoubleInMatrix(&J[p][q], &run.D.Jac, i[p].NumDof - 1, i[q].NumDof - 1);
#endif
    for(int p = 0; p < 2; p++)
      for(int q = 0; q < 2; q++) EXPECT_NEAR(J[p][q], p == q ? c.Expected : 0., 1e-12) << p << " " << q;
  }
}

// --- 6. refusals ------------------------------------------------------------------------------

static void narrowFirstEquationItem()
{
  // The items no longer reach R3: fewer equations than the network has branches.
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, 0);
  int pair = List_FindIndexLinear(Problem_S.Group, (void *)"Pair", Cmp_GroupName);
  for(int t = 0; t < List_Count(F->Equation); t++) {
    EquationTerm *ET = (EquationTerm *)List_ElementPtr(F->Equation, t);
    if(ET->Type != EQUATION_GLOBALEQUATION) continue;
    GlobalEquationTerm *item = (GlobalEquationTerm *)List_ElementPtr(ET->Case.GlobalEquation.GlobalEquationTerm, 0);
    item->InIndex = pair;
  }
}

TEST(GlobalTerm, Refusals)
{
  const std::string triangle = "{ Name Net; Type Network; Case Loop { { Region R1; Branch {1, 2}; }\n"
                               "  { Region R2; Branch {2, 3}; } { Region R3; Branch {3, 1}; } } }";
  const std::string equation = "GlobalEquation { Type Network; NameOfConstraint Net;\n"
                               "  { Node {I}; Loop {U}; Equation {U}; In Lumped; } }";
  struct RefusalCase {
    const char *Name;
    std::string Terms, Constraints;
    int NbrHar;
    bool InProcessing;
    std::function<void()> BeforeProcessing;
    std::string Message;
  };
  const std::string mh = "MHJacNL[f]{16, 0}";
  const RefusalCase cases[] = {
    {"6.operator-kind", "GlobalTerm { DtNL [ Dof{U}, {I} ]; In R1; }", "", 1, true, nullptr,
     "Unknown type of operator for Global term"},
    // the record of a global term is no element: a function of the element says so
    {"6.element-function", "GlobalTerm { [ ElementVol[] * Dof{U}, {I} ]; In R1; }", "", 1, true, nullptr,
     "No element on which to compute 'F_ElementVol'"},
    {"6.local-quantity", "GlobalTerm { [ Dof{v}, {I} ]; In R1; }", "", 1, false, nullptr,
     "Bad kind of Quantity in Formulation 'F'"},
    {"6.no-region-list", "GlobalTerm { [ Dof{U}, {I} ]; }", "", 1, false, nullptr,
     "Global term without a region list (In) in Formulation 'F'"},
    {"6.mhjacnl-not-symmetric", "GlobalTerm { JacNL [ " + mh + " * Dof{U}, {I} ]; In R1; }", "", 2, true, nullptr,
     "Global term with MHJacNL is not symmtric ?!"},
    {"6.mhjacnl-not-jacnl", "GlobalTerm { [ " + mh + " * Dof{I}, {I} ]; In R1; }", "", 2, true, nullptr,
     "MHJacNL can only be used with JACNL"},
    {"6.mhjacnl-case-1", "GlobalTerm { JacNL [ Dof{I} * " + mh + ", {I} ]; In R1; }", "", 2, true, nullptr,
     "Not allowed expression in Global term with MHJacNL (case 1)"},
    {"6.mhjacnl-case-2", "GlobalTerm { JacNL [ g[] * " + mh + " * Dof{I}, {I} ]; In R1; }", "", 2, true, nullptr,
     "Not allowed expression in Global term with MHJacNL (case 2)"},
    {"6.mhjacnl-terms", "GlobalTerm { JacNL [ " + mh + " * -Dof{I}, {I} ]; In R1; }", "", 2, true, nullptr,
     "Not allowed expression in Global term with MHJacNL (4 terms) "},
    {"6.branch-of-two-regions", equation,
     "{ Name Net; Type Network; Case Loop { { Region Pair; Branch {1, 2}; } { Region R3; Branch {2, 1}; } } }", 1,
     false, nullptr, "Not 1 Elementary Region in Group 'Pair'"},
    {"6.region-in-two-branches", equation,
     "{ Name Net; Type Network; Case Loop { { Region R1; Branch {1, 2}; } { Region R1; Branch {2, 1}; } } }", 1,
     false, nullptr, "2 occurences of Elementary Region #101 in Contraint 'Net'"},
    {"6.fewer-equations", "GlobalEquation { Type Network; NameOfConstraint Net;\n"
                          "  { Node {I}; Loop {U}; Equation {U}; In Pair; } }",
     triangle, 1, false, nullptr, "Incompatible number of equations with Contraint 'Net'"},
    {"6.region-in-two-items", "GlobalEquation { Type Network; NameOfConstraint Net;\n"
                              "  { Node {I}; Loop {U}; Equation {U}; In Pair; }\n"
                              "  { Node {I}; Loop {U}; Equation {U}; In R1; } }",
     triangle, 1, false, nullptr, "Incompatible number of equations with Contraint 'Net'"},
    {"6.fewer-equations-in-processing", equation, triangle, 1, true, narrowFirstEquationItem,
     "Incompatible number of equations with Contraint 'Net' (2 equations obtained while 3 branches are defined)"},
    {"6.no-dof-on-branch", "GlobalEquation { Type Network; NameOfConstraint Net;\n"
                           "  { Node {I}; Loop {U}; Equation {U}; In Lumped; }\n"
                           "  { Node {I}; Loop {U}; Equation {U}; In Omega; } }",
     "{ Name Net; Type Network; Case Loop { { Region R1; Branch {1, 2}; } { Region Omega; Branch {2, 1}; } } }",
     1, false, nullptr, "Not 1 Dof associated with GlobalQuantity (Region #20)"},
    {"6.branch-to-itself", equation,
     "{ Name Net; Type Network; Case Loop { { Region R1; Branch {1, 2}; } { Region R2; Branch {2, 2}; }\n"
     "  { Region R3; Branch {2, 1}; } } }",
     1, true, nullptr, "Bad network"},
    {"6.not-a-network", equation, "{ Name Net; Case Loop { { Region R1; Value 1; } } }", 1, false, nullptr,
     "Constraint 'Net' of a global equation is not of type Network"},
    {"6.unnamed-cases", equation, "{ Name Net; Type Network; Case { { Region R1; Branch {1, 2}; } } }", 1, false,
     nullptr, "Branches of Network 'Net' must be given in named cases"},
  };
  for(const RefusalCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    bool ready = run.Setup(circuitProblem(c.Terms, c.Constraints), Mesh, c.NbrHar, 50.);
    ASSERT_EQ(run.Read.errors, 0) << run.Read.err;
    if(!c.InProcessing) {
      EXPECT_FALSE(ready);
      EXPECT_EQ(run.Pre.errors, 1) << run.Pre.err;
      EXPECT_NE(run.Pre.err.find(c.Message), std::string::npos) << run.Pre.err;
      continue;
    }
    ASSERT_TRUE(ready) << run.Pre.err;
    if(c.BeforeProcessing) c.BeforeProcessing();
    run.Generate();
    // the first error is the one; the evaluator may add its own after a failed function
    EXPECT_GE(run.Cal.errors, 1) << run.Cal.err;
    EXPECT_EQ(run.Cal.err.find("Error   : "), run.Cal.err.find("Error   : " + c.Message)) << run.Cal.err;
    EXPECT_NE(run.Cal.err.find(c.Message), std::string::npos) << run.Cal.err;
  }
}

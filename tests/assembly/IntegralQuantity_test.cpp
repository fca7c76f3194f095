// tests/assembly/IntegralQuantity_test.cpp
// 1. integral terms by quadrature: the matrix of the kernel (X - XS)^2 + Y YS on two
//    triangulations against its exact polynomial integrals; the value of the integral quantity
//    at a point against the same integrals; the refusals of the integral-quantity setup;
// 2. the closed form through the quantity's element integral (a partner function the test
//    puts in): each canonical kind's combination, the refused kinds and symmetries, the mirror
//    symmetry (an even kernel cancels, an odd one doubles, the source is restored), and a
//    walk with the closed form giving the exact matrix;
// 3. the closed-form grad.grad integral: the right triangle, random triangles against
//    barycentric gradients, the walk against the P1 stiffness, and each unsupported case an
//    error that assembles nothing;
// 4. solid angles on line contours: pi on straight sides and open ends, the interior angle of
//    a counter-clockwise convex polygon (corners summing to (n - 2) pi) and its complement on
//    the clockwise copy (the two summing to 2 pi), again after the nodes move and on another
//    mesh; the printed line; the three errors.
#include "GalerkinTestSupport.h"
#include "assembly/GalerkinTerm.h"
#include "assembly/IntegralQuantity.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ElementTypes.h"
#include "language/ProblemStructure.h"
#include "Numeric/GreenFunctionTable.h"

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

// --- exact integrals over triangles ---------------------------------------------------------

static double factorial(int n)
{
  double f = 1.;
  for(int k = 2; k <= n; k++) f *= k;
  return f;
}

struct Tri {
  double x[3], y[3];
  int Node[3];
  double area() const { return 0.5 * std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])); }
  // ∫ λ0^a λ1^b λ2^c = a! b! c! 2A / (a + b + c + 2)!
  double bary(const std::vector<int> &Indices) const
  {
    int e[3] = {0, 0, 0};
    for(int k : Indices) e[k]++;
    return factorial(e[0]) * factorial(e[1]) * factorial(e[2]) * 2. * area() / factorial(e[0] + e[1] + e[2] + 2);
  }
  // ∫ λi times the product of up to two linear fields given by their node values
  double moment(int i, const double *c1, const double *c2) const
  {
    if(!c1) return bary({i});
    double s = 0.;
    for(int k = 0; k < 3; k++) {
      if(!c2) s += c1[k] * bary({i, k});
      else
        for(int l = 0; l < 3; l++) s += c1[k] * c2[l] * bary({i, k, l});
    }
    return s;
  }
  const double *coord(char c) const { return c == 'x' ? x : c == 'y' ? y : nullptr; }
};

// The kernel (x - xs)^2 + y ys as a sum of products f(x) g(xs).
struct KernelTerm { double Coef; char F1, F2, G1, G2; };
static const KernelTerm Kernel[] = {
  {1., 'x', 'x', 0, 0}, {-2., 'x', 0, 'x', 0}, {1., 0, 0, 'x', 'x'}, {1., 'y', 0, 'y', 0},
};

static double pointFactor(char a, char b, double x, double y)
{
  double f = 1.;
  for(char c : {a, b})
    if(c) f *= c == 'x' ? x : y;
  return f;
}

// ∫ over source triangle S of the kernel at (x, y) times λi.
static double exactSourceIntegral(const Tri &S, int i, double x, double y)
{
  double s = 0.;
  for(const KernelTerm &t : Kernel) s += t.Coef * pointFactor(t.F1, t.F2, x, y) * S.moment(i, S.coord(t.G1), S.coord(t.G2));
  return s;
}

// The triangles of region Region in the current mesh.
static std::vector<Tri> meshTriangles(int Region)
{
  std::vector<Tri> l;
  for(int e = 0; e < Geo_GetNbrGeoElements(); e++) {
    GeoElement *g = Geo_GetGeoElement(e);
    if(g->Type != TRIANGLE || g->Region != Region) continue;
    Tri t;
    double z[3];
    for(int k = 0; k < 3; k++) t.Node[k] = g->NumNodes[k];
    EXPECT_EQ(Geo_CoordinatesOfNodeList(3, g->NumNodes, t.x, t.y, z), 0);
    l.push_back(t);
  }
  return l;
}

// The exact global matrix A[a][b] = Σ_m coef ∫ φa f_m ∫ φb g_m (nodes by number).
static std::map<std::pair<int, int>, double> exactMatrix(const std::vector<Tri> &T)
{
  std::map<int, std::vector<double>> F, G;
  for(const Tri &t : T)
    for(int i = 0; i < 3; i++) {
      std::vector<double> &f = F[t.Node[i]], &g = G[t.Node[i]];
      f.resize(4), g.resize(4);
      for(int m = 0; m < 4; m++) {
        f[m] += t.moment(i, t.coord(Kernel[m].F1), t.coord(Kernel[m].F2));
        g[m] += t.moment(i, t.coord(Kernel[m].G1), t.coord(Kernel[m].G2));
      }
    }
  std::map<std::pair<int, int>, double> A;
  for(auto &a : F)
    for(auto &b : G) {
      double s = 0.;
      for(int m = 0; m < 4; m++) s += Kernel[m].Coef * a.second[m] * b.second[m];
      A[{a.first, b.first}] = s;
    }
  return A;
}

static int firstBasisFunctionNum()
{
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
  return ((BasisFunction *)List_ElementPtr(FS->BasisFunction, 0))->Num;
}

static DefineQuantity *quantityOf(int Index)
{
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, 0);
  return (DefineQuantity *)List_ElementPtr(F->DefineQuantity, Index);
}

// --- 1. integral terms by quadrature ------------------------------------------------------------

static const char *KernelText = "((X[] - XS[]) * (X[] - XS[]) + Y[] * YS[])";

static std::string integralProblem(const std::string &Kernel, const std::string &QuantityItems,
                                   const std::string &Term = "Galerkin { [ Dof{k}, {v} ]; In Omega; Jacobian JVol; Integration I7; }",
                                   const std::string &Extra = "")
{
  return "Group { Omega = Region[20]; Other = Region[30]; }\n"
         "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; "
         "Function BF_Node; Support Omega; Entity NodesOf[All]; } } } }\n"
         "Jacobian { { Name JVol; Case { { Region All; Jacobian Vol; } } }\n"
         "  { Name JOther; Case { { Region Other; Jacobian Vol; } } } }\n"
         "Integration { { Name I7; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 7; } } } } }\n"
         "  { Name IK; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 7; } } } } }\n"
         "  { Name IA; Case { { Type Analytic; } } } }\n" + Extra +
         "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace H1; }\n"
         "  { Name k; Type Integral; [ " + Kernel + " ]; " + QuantityItems + " } }\n"
         "  Equation { " + Term + " } } }\n";
}

// Every entry of the assembled matrix against the exact one.
static void expectExactMatrix(Test_FemRun &run)
{
  std::vector<Tri> T = meshTriangles(20);
  ASSERT_FALSE(T.empty());
  std::map<std::pair<int, int>, double> A = exactMatrix(T);
  int num = firstBasisFunctionNum();
  double biggest = 0.;
  for(auto &a : A) {
    double re, im;
    run.Entry(run.DofOf(num, a.first.first), run.DofOf(num, a.first.second), &re, &im);
    EXPECT_NEAR(re, a.second, 1e-12) << a.first.first << " " << a.first.second;
    EXPECT_EQ(im, 0.);
    biggest = std::fmax(biggest, std::fabs(a.second));
  }
  EXPECT_GT(biggest, 1e-3);  // the comparison is not between zeros
}

TEST(IntegralTerm, PolynomialKernelMatchesExactIntegrals)
{
  for(const char *mesh : {"assembly/integral-square.msh", "assembly/integral-skewed.msh"}) {
    SCOPED_TRACE(mesh);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(integralProblem(std::string(KernelText) + " * Dof{v}", "In Omega; Integration IK; Jacobian JVol;"),
                          mesh))
      << run.Read.err << run.Pre.err;
    run.Generate();
    EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
    expectExactMatrix(run);
  }
}

// The integral quantity at a point: Σ over nodes of the Dof value times the exact source
// integrals of the kernel at that point (the integrals the assembled term is made of).
TEST(IntegralTerm, ValueAtPointMatchesExactIntegrals)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(integralProblem(std::string(KernelText) + " * Dof{v}", "In Omega; Integration IK; Jacobian JVol;"),
                        "assembly/integral-skewed.msh"))
    << run.Read.err << run.Pre.err;
  run.Generate();
  ASSERT_EQ(run.Cal.errors, 0) << run.Cal.err;
  // A solution: the value 1 + 0.1 node at each node.
  int num = firstBasisFunctionNum();
  std::vector<Tri> T = meshTriangles(20);
  std::set<int> nodes;
  for(const Tri &t : T) nodes.insert(t.Node, t.Node + 3);
  std::vector<double> x(run.D.NbrDof, 0.);
  for(int n : nodes) x[run.DofOf(num, n)->NumDof - 1] = 1. + 0.1 * n;
  run.D.Solutions = List_Create(1, 1, sizeof(Solution));
  Solution s = {};
  s.SolutionExist = 1;
  Test_MakeVector(&s.x, x);
  List_Add(run.D.Solutions, &s);
  run.D.CurrentSolution = (Solution *)List_ElementPtr(run.D.Solutions, 0);

  std::vector<QuantityOnElement> QS(2);
  memset((void *)QS.data(), 0, 2 * sizeof(QuantityOnElement));
  for(int q = 0; q < 2; q++) {
    QS[q].DefineQuantity = quantityOf(q);
    QS[q].FunctionSpace = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
    QS[q].NumLastElementForFunctionSpace = -1;
  }
  TreatmentStatus = STATUS_POS;
  const double points[][2] = {{0.9, 0.4}, {-0.5, 2.}, {0.3, -0.2}};
  for(const auto &p : points) {
    Current.x = p[0], Current.y = p[1], Current.z = 0.;
    double exact = 0.;
    for(const Tri &t : T)
      for(int i = 0; i < 3; i++) exact += (1. + 0.1 * t.Node[i]) * exactSourceIntegral(t, i, p[0], p[1]);
    Value V;
    Test_Output o = Test_Capture([&] { Pos_FemInterpolation(nullptr, QS.data(), &QS[1], QUANTITY_SIMPLE, 0, 0, 0, &V); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(V.Type, SCALAR);
    EXPECT_NEAR(V.Val[0], exact, 1e-12) << p[0] << " " << p[1];
    EXPECT_EQ(Current.x, p[0]);  // the point is left as it was
  }
  // An operator on the integral quantity is refused.
  Value V;
  Test_Output o = Test_Capture([&] { Pos_FemInterpolation(nullptr, QS.data(), &QS[1], QUANTITY_SIMPLE, 1, 0, 0, &V); });
  EXPECT_NE(o.err.find("Operator acting on Integral Quantity"), std::string::npos) << o.err;
}

// Each refusal of the integral quantity's setup stops the element before it adds anything.
TEST(IntegralTerm, SetupRefusals)
{
  struct Case { const char *Name, *Kernel, *Items, *Term; const char *Message; };
  const std::string k = std::string(KernelText) + " * Dof{v}";
  const std::string term = "Galerkin { [ Dof{k}, {v} ]; In Omega; Jacobian JVol; Integration I7; }";
  const Case Cases[] = {
    {"1.no-closed-form", "X[] * Dof{v}", "In Omega; Integration IA; Jacobian JVol;", nullptr,
     "Unrecognized Integral Quantity to integrate analytically"},
    {"1.vector-product", "Laplace[]{2} /\\ Dof{v}", "In Omega; Integration IA; Jacobian JVol;", nullptr,
     "Vector product of GF_Function and Dof{} not done for analytic integration"},
    {"1.symmetry-numerical", k.c_str(), "In Omega; Integration IK; Jacobian JVol; Symmetry 1;", nullptr,
     "Symmetries of integral kernels not ready with numerical integration"},
    {"1.source-jacobian", k.c_str(), "In Omega; Integration IK; Jacobian JOther;", nullptr,
     "Undefined Jacobian in Region 20"},
    {"1.missing-support", k.c_str(), "Integration IK; Jacobian JVol;", nullptr,
     "Missing support (Region Group) in Integral Quantity"},
    {"1.operator", k.c_str(), "In Omega; Integration IK; Jacobian JVol;",
     "Galerkin { [ Dof{d k}, {d v} ]; In Omega; Jacobian JVol; Integration I7; }", "Operator acting on Integral Quantity"},
    {"1.no-dof", KernelText, "In Omega; Integration IK; Jacobian JVol;", nullptr,
     "Integral Quantity 'k' holds no Dof{} to be the unknown of a Galerkin term"},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(integralProblem(c.Kernel, c.Items, c.Term ? c.Term : term), "assembly/integral-square.msh"))
      << run.Read.err << run.Pre.err;
    run.Generate();
    EXPECT_GE(run.Cal.errors, 1);
    EXPECT_NE(run.Cal.err.find(c.Message), std::string::npos) << run.Cal.err;
    double n;
    LinAlg_L2NormVector(&run.D.b, &n);
    EXPECT_EQ(n, 0.);
    int num = firstBasisFunctionNum();
    double re, im;
    run.Entry(run.DofOf(num, 1), run.DofOf(num, 1), &re, &im);
    EXPECT_EQ(re, 0.);
  }
  // An integration type the language cannot write is named.
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(integralProblem(k, "In Omega; Integration IK; Jacobian JVol;"), "assembly/integral-square.msh"))
    << run.Read.err << run.Pre.err;
  IntegrationMethod *IK = (IntegrationMethod *)List_ElementPtr(Problem_S.IntegrationMethod, 1);
  ((IntegrationCase *)List_ElementPtr(IK->IntegrationCase, 0))->Type = 7;
  run.Generate();
  EXPECT_NE(run.Cal.err.find("Unknown type of Integration method (IK) for Integral Quantity"), std::string::npos) << run.Cal.err;
}

// --- 2. the closed form -------------------------------------------------------------------------

// The test's element integral: a vector made of the point, the entity and the source's y
// coordinates: even in y (components 0 and 2) and odd (component 1).
static int partnerCalls;
static BasisFunctionPointer partnerFunction;
static void partnerVector(Element *E, BuiltinFunctionCall *, BasisFunctionPointer BF, int NumEntity, double x,
                          double y, double z, Value *V)
{
  const Element *S = E->ElementSource;
  partnerCalls++;
  partnerFunction = BF;
  double sy = 0., syy = 0.;
  for(int k = 0; k < 3; k++) sy += S->y[k], syy += S->y[k] * S->y[k];
  Cal_ZeroScalar(V);
  V->Type = VECTOR;
  V->Val[0] = NumEntity + x + 2. * z;
  V->Val[1] = sy * (1. + y);
  V->Val[2] = syy + S->x[NumEntity - 1];
}

static Value vec(double a, double b, double c)
{
  Value v;
  Cal_ZeroScalar(&v);
  v.Type = VECTOR, v.Val[0] = a, v.Val[1] = b, v.Val[2] = c;
  return v;
}

static Value cross(const Value &a, const Value &b)
{
  return vec(a.Val[1] * b.Val[2] - a.Val[2] * b.Val[1], a.Val[2] * b.Val[0] - a.Val[0] * b.Val[2],
             a.Val[0] * b.Val[1] - a.Val[1] * b.Val[0]);
}

// A source triangle and an observation element linked to it, both by hand.
struct ClosedFormFixture {
  GeoElement Geo;
  int Nodes[3] = {1, 2, 3};
  Element S, E;
  DefineQuantity DQ;
  ClosedFormFixture()
  {
    memset((void *)&Geo, 0, sizeof(Geo));
    Geo.Num = 7, Geo.Type = TRIANGLE, Geo.Region = 20, Geo.NbrNodes = 3, Geo.NumNodes = Nodes;
    Init_Element(&S), Init_Element(&E);
    S.GeoElement = &Geo, S.Num = 7, S.Type = TRIANGLE, S.Region = 20;
    S.NumLastElementForNodesCoordinates = 7;  // coordinates given here, not read from a mesh
    const double x[3] = {0.2, 1.4, 0.5}, y[3] = {-0.3, 0.6, 1.1};
    for(int k = 0; k < 3; k++) S.x[k] = x[k], S.y[k] = y[k], S.z[k] = 0.;
    E.Num = -999;
    E.ElementSource = &S;
    memset((void *)&DQ, 0, sizeof(DQ));
    DQ.Name = (char *)"k";
    DQ.xFunction = partnerVector;
    DQ.DensityShapeExpression = -1;
  }
  int run(Value *V)
  {
    const BasisFunctionPointer F[3] = {BF_Node, BF_Node, BF_Node};
    const int entities[3] = {0, 1, 2};
    return Cal_IntegralQuantityClosedForm(&E, &DQ, nullptr, nullptr, 3, F, entities, V);
  }
  Value r(int i) const  // the partner's value for entity i, without mirror
  {
    double sy = S.y[0] + S.y[1] + S.y[2], syy = S.y[0] * S.y[0] + S.y[1] * S.y[1] + S.y[2] * S.y[2];
    return vec(i + 1 + Current.x + 2. * Current.z, sy * (1. + Current.y), syy + S.x[i]);
  }
};

TEST(IntegralClosedForm, CanonicalKindsCombineTheElementIntegral)
{
  ReadResult read = Section_ReadText("Function { s[] = 2.5; cv[] = Vector[1, -2, 0.5]; }\n", "integral");
  ASSERT_EQ(read.errors, 0) << read.err;
  const int s = List_FindIndexLinear(Problem_S.Expression, "s", Cmp_ExpressionName);
  const int cv = List_FindIndexLinear(Problem_S.Expression, "cv", Cmp_ExpressionName);
  memset((void *)&Current, 0, sizeof(Current));
  Current.NbrHar = 1;
  Current.x = 0.7, Current.y = -0.4, Current.z = 0.25;
  const Value c = vec(1., -2., 0.5);
  struct Case { const char *Name; int Kind, Expression; std::function<Value(const Value &)> Expect; };
  const Case Cases[] = {
    {"2.kind5-r", 5, -1, [](const Value &r) { return r; }},
    {"2.kind6-r", 6, -1, [](const Value &r) { return r; }},
    {"2.kind7-c.r", 7, s, [](const Value &r) { return vec(2.5 * r.Val[0], 2.5 * r.Val[1], 2.5 * r.Val[2]); }},
    {"2.kind12-c.r", 12, s, [](const Value &r) { return vec(2.5 * r.Val[0], 2.5 * r.Val[1], 2.5 * r.Val[2]); }},
    {"2.kind10-r x c", 10, cv, [&](const Value &r) { return cross(r, c); }},
    {"2.kind11-c x r", 11, cv, [&](const Value &r) { return cross(c, r); }},
    {"2.kind14-c x r", 14, cv, [&](const Value &r) { return cross(c, r); }},
  };
  for(const Case &k : Cases) {
    SCOPED_TRACE(k.Name);
    ClosedFormFixture f;
    f.DQ.DensityShape = k.Kind;
    f.DQ.DensityShapeExpression = k.Expression;
    Value V[3];
    partnerCalls = 0;
    Test_Output o = Test_Capture([&] { EXPECT_EQ(f.run(V), 3); });
    EXPECT_EQ(o.errors, 0) << o.err;
    EXPECT_EQ(partnerCalls, 3);
    EXPECT_EQ(partnerFunction, BF_Node);
    for(int i = 0; i < 3; i++) {
      Value e = k.Expect(f.r(i));
      EXPECT_EQ(V[i].Type, VECTOR) << i;
      for(int d = 0; d < 3; d++) EXPECT_NEAR(V[i].Val[d], e.Val[d], 1e-14) << i << " " << d;
    }
  }
  // The refused kinds and symmetries call no element integral.
  struct Refusal { const char *Name; int Kind, Symmetry; const char *Message; };
  const Refusal Refused[] = {
    {"2.kind8", 8, 0, "Vector product of GF_Function and Dof{} not done for analytic integration"},
    {"2.kind13", 13, 0, "Vector product of GF_Function and Dof{} not done for analytic integration"},
    {"2.kind9", 9, 0, "Vector product of GF_Function and Dof{} not done for analytic integration"},
    {"2.kind15", 15, 0, "Vector product of GF_Function and Dof{} not done for analytic integration"},
    {"2.kind16", 16, 0, "Unknown type of canonical Integral Quantity"},
    {"2.kind0", 0, 0, "Unknown type of canonical Integral Quantity"},
    {"2.symmetry2", 5, 2, "Unknown type of symmetry in Integral Quantity"},
  };
  for(const Refusal &k : Refused) {
    SCOPED_TRACE(k.Name);
    ClosedFormFixture f;
    f.DQ.DensityShape = k.Kind;
    f.DQ.Symmetry = k.Symmetry;
    Value V[3];
    partnerCalls = 0;
    int n = 0;
    Test_Output o = Test_Capture([&] { n = f.run(V); });
    EXPECT_EQ(n, -1);
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(k.Message), std::string::npos) << o.err;
    EXPECT_EQ(partnerCalls, 0);
  }
  Problem_Free();
}

// Symmetry 1 subtracts the integral over the source mirrored in y: the even components of the
// element integral cancel, the odd one doubles, and the source keeps its coordinates.
TEST(IntegralClosedForm, MirrorSymmetry)
{
  memset((void *)&Current, 0, sizeof(Current));
  Current.NbrHar = 1;
  Current.x = 0.7, Current.y = -0.4;
  ClosedFormFixture f;
  f.DQ.DensityShape = 6;
  f.DQ.Symmetry = 1;
  const double y0[3] = {f.S.y[0], f.S.y[1], f.S.y[2]};
  Value V[3];
  Test_Output o = Test_Capture([&] { EXPECT_EQ(f.run(V), 3); });
  EXPECT_EQ(o.errors, 0) << o.err;
  for(int i = 0; i < 3; i++) {
    EXPECT_EQ(V[i].Val[0], 0.) << i;  // even in y: cancelled
    EXPECT_EQ(V[i].Val[2], 0.) << i;
    EXPECT_NEAR(V[i].Val[1], 2. * f.r(i).Val[1], 1e-14) << i;
  }
  for(int k = 0; k < 3; k++) EXPECT_EQ(f.S.y[k], y0[k]);
}

// The exact element integral of the test kernel, as the closed form of a Laplace kernel: the
// walk then assembles the exact matrix, the same as the quadrature does.
static int partnerSawKernel;
static void partnerExact(Element *E, BuiltinFunctionCall *Fct, BasisFunctionPointer BF, int NumEntity, double x,
                         double y, double, Value *V)
{
  const Element *S = E->ElementSource;
  if(Fct && Fct->Fct == GF_Laplace && Fct->NbrParameters == 1 && Fct->Parameters[0] == 2. && BF == BF_Node)
    partnerSawKernel++;
  Tri t;
  for(int k = 0; k < 3; k++) t.x[k] = S->x[k], t.y[k] = S->y[k];
  Cal_ZeroScalar(V);
  V->Val[0] = exactSourceIntegral(t, NumEntity - 1, x, y);
}

TEST(IntegralClosedForm, WalkWithTheClosedFormIsExact)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(integralProblem("Laplace[]{2} * Dof{v}", "In Omega; Integration IA; Jacobian JVol;"),
                        "assembly/integral-skewed.msh"))
    << run.Read.err << run.Pre.err;
  DefineQuantity *k = quantityOf(1);
  ASSERT_EQ(k->DensityShape, 6);
  k->xFunction = partnerExact;
  partnerSawKernel = 0;
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  EXPECT_GT(partnerSawKernel, 0);
  expectExactMatrix(run);
}

// --- 3. the closed-form grad.grad integral ------------------------------------------------------

static Element triangleElement(const double *x, const double *y)
{
  Element E;
  Init_Element(&E);
  E.Num = 1, E.Type = TRIANGLE;
  for(int k = 0; k < 3; k++) E.x[k] = x[k], E.y[k] = y[k], E.z[k] = 0.;
  return E;
}

TEST(AnalyticIntegration, RightTriangle)
{
  const double x[3] = {0., 1., 0.}, y[3] = {0., 0., 1.};
  Element E = triangleElement(x, y);
  EXPECT_DOUBLE_EQ(Cal_AnalyticIntegration(&E, BF_GradNode, BF_GradNode, 0, 0), 1.);
  EXPECT_DOUBLE_EQ(Cal_AnalyticIntegration(&E, BF_GradNode, BF_GradNode, 0, 1), -0.5);
  EXPECT_DOUBLE_EQ(Cal_AnalyticIntegration(&E, BF_GradNode, BF_GradNode, 1, 1), 0.5);
}

// The barycentric coordinate of node i at p by signed areas; its gradient by differences of
// a linear function (exact up to rounding).
static double lambdaAt(const double *x, const double *y, int i, double px, double py)
{
  int a = (i + 1) % 3, b = (i + 2) % 3;
  auto area = [](double x0, double y0, double x1, double y1, double x2, double y2) {
    return (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  };
  return area(px, py, x[a], y[a], x[b], y[b]) / area(x[i], y[i], x[a], y[a], x[b], y[b]);
}

TEST(AnalyticIntegration, RandomTrianglesAgainstBarycentricGradients)
{
  std::mt19937 gen(20240607);
  std::uniform_real_distribution<double> d(-2., 2.);
  int done = 0;
  while(done < 20) {
    double x[3], y[3];
    for(int k = 0; k < 3; k++) x[k] = d(gen), y[k] = d(gen);
    double D = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if(std::fabs(D) < 0.2) continue;  // well-shaped triangles only: the check is on rounding
    done++;
    Element E = triangleElement(x, y);
    double g[3][2];
    for(int i = 0; i < 3; i++) {
      double l0 = lambdaAt(x, y, i, 0., 0.);
      g[i][0] = lambdaAt(x, y, i, 1., 0.) - l0, g[i][1] = lambdaAt(x, y, i, 0., 1.) - l0;
    }
    for(int i = 0; i < 3; i++)
      for(int j = 0; j < 3; j++) {
        double ref = (g[i][0] * g[j][0] + g[i][1] * g[j][1]) * std::fabs(D) / 2.;
        EXPECT_NEAR(Cal_AnalyticIntegration(&E, BF_GradNode, BF_GradNode, i, j), ref, 1e-12 * std::fmax(1., std::fabs(ref)))
          << done << " " << i << " " << j;
      }
  }
}

static std::string analyticProblem(const std::string &Term, const std::string &Jacobian = "Vol")
{
  return "Group { Omega = Region[20]; }\n"
         "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; "
         "Function BF_Node; Support Omega; Entity NodesOf[All]; } } } }\n"
         "Jacobian { { Name J; Case { { Region All; Jacobian " + Jacobian + "; } } } }\n"
         "Integration { { Name IA; Case { { Type Analytic; } } } }\n"
         "Function { nu[] = 3; t[] = TensorDiag[1, 2, 3]; }\n"
         "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace H1; } }\n"
         "  Equation { " + Term + " } } }\n";
}

// The one-triangle mesh of the Galerkin tests: the closed form times the coefficient equals the
// P1 stiffness matrix area ∇φi·∇φj.
TEST(AnalyticIntegration, WalkGivesTheStiffnessMatrix)
{
  struct Case { const char *Name, *Term; double Factor; };
  const Case Cases[] = {
    {"3.dof-alone", "Galerkin { [ Dof{d v}, {d v} ]; In Omega; Jacobian J; Integration IA; }", 1.},
    {"3.factor-first", "Galerkin { [ 3 * Dof{d v}, {d v} ]; In Omega; Jacobian J; Integration IA; }", 3.},
    {"3.factor-last", "Galerkin { [ Dof{d v} * nu[], {d v} ]; In Omega; Jacobian J; Integration IA; }", 3.},
  };
  const double x[3] = {0., 2., 0.5}, y[3] = {0., 0.5, 1.5};  // the nodes of one-triangle.msh
  double g[3][2], area = 0.5 * std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]));
  for(int i = 0; i < 3; i++) {
    double l0 = lambdaAt(x, y, i, 0., 0.);
    g[i][0] = lambdaAt(x, y, i, 1., 0.) - l0, g[i][1] = lambdaAt(x, y, i, 0., 1.) - l0;
  }
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(analyticProblem(c.Term), "assembly/one-triangle.msh")) << run.Read.err << run.Pre.err;
    run.Generate();
    EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
    int num = firstBasisFunctionNum();
    for(int i = 0; i < 3; i++)
      for(int j = 0; j < 3; j++) {
        double re, im;
        run.Entry(run.DofOf(num, i + 1), run.DofOf(num, j + 1), &re, &im);
        EXPECT_NEAR(re, c.Factor * area * (g[i][0] * g[j][0] + g[i][1] * g[j][1]), 1e-12) << i << " " << j;
      }
  }
}

// Every case without a closed form is an error that names it, and the element adds nothing.
TEST(AnalyticIntegration, UnsupportedCasesAssembleNothing)
{
  struct Case { const char *Name, *Mesh, *Term, *Jacobian, *Message; };
  const char *stiffness = "Galerkin { [ Dof{d v}, {d v} ]; In Omega; Jacobian J; Integration IA; }";
  const Case Cases[] = {
    {"3.quadrangle", "assembly/one-quadrangle.msh", stiffness, "Vol",
     "No analytic integration of BF_GradNode x BF_GradNode on Quadrangle elements"},
    {"3.node-pair", "assembly/one-triangle.msh", "Galerkin { [ Dof{v}, {v} ]; In Omega; Jacobian J; Integration IA; }", "Vol",
     "No analytic integration of BF_Node x BF_Node on Triangle elements"},
    {"3.mixed-pair", "assembly/one-triangle.msh", "Galerkin { [ Dof{v}, {d v} ]; In Omega; Jacobian J; Integration IA; }", "Vol",
     "No analytic integration of BF_GradNode x BF_Node on Triangle elements"},
    {"3.no-dof", "assembly/one-triangle.msh", "Galerkin { [ 1, {d v} ]; In Omega; Jacobian J; Integration IA; }", "Vol",
     "No analytic integration of BF_GradNode x none on Triangle elements"},
    {"3.exterior", "assembly/one-triangle.msh", stiffness, "VolSphShell {1, 2}", "Exterior analytical integration not implemented"},
    {"3.axisymmetric", "assembly/one-triangle.msh", stiffness, "VolAxi", "No analytic integration with Jacobian VolAxi (only Vol)"},
    {"3.divided", "assembly/one-triangle.msh", "Galerkin { [ Dof{d v} / 2, {d v} ]; In Omega; Jacobian J; Integration IA; }",
     "Vol", "Bad expression for full analytic integration"},
    {"3.not-linear", "assembly/one-triangle.msh",
     "Galerkin { [ Norm[Dof{d v}] * 2, {d v} ]; In Omega; Jacobian J; Integration IA; }", "Vol",
     "Bad expression for full analytic integration"},
    {"3.tensor", "assembly/one-triangle.msh", "Galerkin { [ t[] * Dof{d v}, {d v} ]; In Omega; Jacobian J; Integration IA; }",
     "Vol", "Bad expression for full analytic integration"},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(analyticProblem(c.Term, c.Jacobian), c.Mesh)) << run.Read.err << run.Pre.err;
    run.Generate();
    EXPECT_EQ(run.Cal.errors, 1);
    EXPECT_NE(run.Cal.err.find(c.Message), std::string::npos) << run.Cal.err;
    int num = firstBasisFunctionNum();
    for(int i = 1; i <= run.D.NbrDof; i++)
      for(int j = 1; j <= run.D.NbrDof; j++) {
        double re, im;
        run.Entry(run.DofOf(num, i), run.DofOf(num, j), &re, &im);
        EXPECT_EQ(re, 0.) << i << " " << j;
      }
    double n;
    LinAlg_L2NormVector(&run.D.b, &n);
    EXPECT_EQ(n, 0.);
  }
}

// --- 4. solid angles ------------------------------------------------------------------------------

static std::string solidProblem(const std::string &Support, const std::string &In, const std::string &Quantity = "u",
                                const std::string &Mesh2D = "")
{
  return "Group { Cont = Region[{11, 12, 13}]; Star = Region[14]; Lines = Region[{11, 12, 13, 14}];"
         " Omega = Region[20]; }\n"
         "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef un; "
         "Function BF_Node; Support " + Support + "; Entity NodesOf[All]; } } }\n"
         "  { Name HE; Type Form1; BasisFunction { { Name se; NameOfCoef ue; "
         "Function BF_Edge; Support " + Support + "; Entity EdgesOf[All]; } } } }\n"
         "Jacobian { { Name J; Case { { Region All; Jacobian " + (Mesh2D.empty() ? "Sur" : Mesh2D) + "; } } } }\n"
         "Integration { { Name I2; Case { { Type Gauss; Case { { GeoElement Line; NumberOfPoints 2; }"
         " { GeoElement Triangle; NumberOfPoints 3; } } } } } }\n"
         "Formulation { { Name F; Type FemEquation; Quantity { { Name u; Type Local; NameOfSpace H1; }\n"
         "  { Name e; Type Local; NameOfSpace HE; } }\n"
         "  Equation { Galerkin { [ SolidAngle[{" + Quantity + "}] * Dof{u}, {u} ]; In " + In +
         "; Jacobian J; Integration I2; Full_Matrix; } } } }\n";
}

struct ContourLine { int Region, A, B; };

// The angle at every node of the contours, read from the assembled matrix: the column sum of
// [ SolidAngle * Dof{u}, {u} ] is the angle times ∫ φj, half the lengths of the node's lines.
static std::map<int, double> anglesFromMatrix(Test_FemRun &run, const std::vector<ContourLine> &L)
{
  std::map<int, double> halfLength;
  for(const ContourLine &l : L) {
    int n[2] = {l.A, l.B};
    double x[2], y[2], z[2];
    EXPECT_EQ(Geo_CoordinatesOfNodeList(2, n, x, y, z), 0);
    double h = 0.5 * std::hypot(x[1] - x[0], y[1] - y[0]);
    halfLength[l.A] += h, halfLength[l.B] += h;
  }
  int num = firstBasisFunctionNum();
  std::map<int, double> angle;
  for(auto &j : halfLength) {
    double s = 0.;
    for(auto &i : halfLength) {
      double re, im;
      run.Entry(run.DofOf(num, i.first), run.DofOf(num, j.first), &re, &im);
      s += re;
    }
    angle[j.first] = s / j.second;
  }
  return angle;
}

static std::vector<ContourLine> contourLines(std::set<int> Regions)
{
  std::vector<ContourLine> L;
  for(int e = 0; e < Geo_GetNbrGeoElements(); e++) {
    GeoElement *g = Geo_GetGeoElement(e);
    if(g->Type == LINE && Regions.count(g->Region)) L.push_back({g->Region, g->NumNodes[0], g->NumNodes[1]});
  }
  return L;
}

// The angle the two lines at a node make, between 0 and pi, from the coordinates: twice the
// half angle between the unit vectors along them (well conditioned near pi, where an arc
// cosine of the dot product loses half the digits); pi for a node with one line.
static double geometricAngle(const std::vector<ContourLine> &L, int Node)
{
  std::vector<int> far;
  for(const ContourLine &l : L) {
    if(l.A == Node) far.push_back(l.B);
    if(l.B == Node) far.push_back(l.A);
  }
  if(far.size() != 2) return M_PI;
  int n[3] = {Node, far[0], far[1]};
  double x[3], y[3], z[3];
  EXPECT_EQ(Geo_CoordinatesOfNodeList(3, n, x, y, z), 0);
  double la = std::hypot(x[1] - x[0], y[1] - y[0]), lb = std::hypot(x[2] - x[0], y[2] - y[0]);
  double ax = (x[1] - x[0]) / la, ay = (y[1] - y[0]) / la, bx = (x[2] - x[0]) / lb, by = (y[2] - y[0]) / lb;
  return 2. * std::atan2(std::hypot(ax - bx, ay - by), std::hypot(ax + bx, ay + by));
}

// The checks of one mesh state: region 11 counter-clockwise gets the interior angles, region
// 12 (its clockwise copy, 10 to the right) their complements, region 13 pi everywhere.
static void expectContourAngles(Test_FemRun &run, int Corners)
{
  std::vector<ContourLine> L = contourLines({11, 12, 13});
  std::map<int, double> angle = anglesFromMatrix(run, L);
  std::map<int, int> regionOf;
  for(const ContourLine &l : L) regionOf[l.A] = regionOf[l.B] = l.Region;
  double sum11 = 0.;
  int corners11 = 0, corners12 = 0;
  for(auto &a : angle) {
    int node = a.first, region = regionOf[node];
    double interior = geometricAngle(L, node);
    bool corner = interior < M_PI - 1e-9;
    if(region == 13 || !corner) {
      EXPECT_NEAR(a.second, M_PI, 1e-12) << "node " << node;
      continue;
    }
    EXPECT_NEAR(a.second, region == 11 ? interior : 2. * M_PI - interior, 1e-12) << "node " << node;
    if(region == 11) sum11 += a.second, corners11++;
    else corners12++;
  }
  EXPECT_EQ(corners11, Corners);
  EXPECT_EQ(corners12, Corners);
  EXPECT_NEAR(sum11, (Corners - 2) * M_PI, 1e-12);
  // Each corner of the clockwise copy against its counter-clockwise original: 2 pi together.
  for(auto &a : angle) {
    if(regionOf[a.first] != 11) continue;
    int n[1] = {a.first};
    double x, y, z;
    Geo_CoordinatesOfNodeList(1, n, &x, &y, &z);
    for(auto &b : angle) {
      if(regionOf[b.first] != 12) continue;
      int m[1] = {b.first};
      double x2, y2, z2;
      Geo_CoordinatesOfNodeList(1, m, &x2, &y2, &z2);
      if(std::fabs(x2 - 10. - x) < 1e-9 && std::fabs(y2 - y) < 1e-9) {
        EXPECT_NEAR(a.second + b.second, 2. * M_PI, 1e-12) << a.first << " " << b.first;
      }
    }
  }
}

TEST(SolidAngle, ContoursStraightSidesAndCorners)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(solidProblem("Lines", "Cont"), "assembly/contours.msh")) << run.Read.err << run.Pre.err;
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  expectContourAngles(run, 5);
  // The angle in degrees is printed with the node, the group and the two lines.
  EXPECT_NE(run.Cal.out.find("Solid angle="), std::string::npos) << run.Cal.out;
  EXPECT_NE(run.Cal.out.find(", region=Lines, elms="), std::string::npos) << run.Cal.out;

  // The nodes of both pentagons move (an affine map keeps them convex): the angles follow.
  std::vector<ContourLine> L = contourLines({11, 12});
  std::set<int> nodes;
  for(const ContourLine &l : L) nodes.insert(l.A), nodes.insert(l.B);
  for(int n : nodes) {
    double x, y, z;
    Geo_CoordinatesOfNodeList(1, &n, &x, &y, &z);
    double sx = x > 5. ? x - 10. : x, nx = 1.5 * sx + 0.4 * y + (x > 5. ? 10. : 0.), ny = 0.8 * y - 0.2 * sx;
    ASSERT_EQ(Geo_SetCoordinatesOfNodeList(1, &n, &nx, &ny, &z), 0);
  }
  LinAlg_ZeroMatrix(&run.D.A);
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  expectContourAngles(run, 5);
}

// A mesh read after another, with the same element numbers: its own angles (a convex hexagon,
// counter-clockwise: interior angles summing to 4 pi).
TEST(SolidAngle, AnotherMeshWithTheSameNumbers)
{
  {
    Test_FemRun first;
    ASSERT_TRUE(first.Setup(solidProblem("Lines", "Cont"), "assembly/contours.msh")) << first.Read.err;
    first.Generate();
    EXPECT_EQ(first.Cal.errors, 0) << first.Cal.err;
  }
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(solidProblem("Lines", "Cont"), "assembly/contour-hexagon.msh")) << run.Read.err << run.Pre.err;
  run.Generate();
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  std::vector<ContourLine> L = contourLines({11});
  std::map<int, double> angle = anglesFromMatrix(run, L);
  double sum = 0.;
  int corners = 0;
  for(auto &a : angle) {
    double interior = geometricAngle(L, a.first);
    EXPECT_NEAR(a.second, interior, 1e-12) << a.first;
    if(interior < M_PI - 1e-9) sum += a.second, corners++;
  }
  EXPECT_EQ(corners, 6);
  EXPECT_NEAR(sum, 4. * M_PI, 1e-12);
}

// Below verbosity 3 the angles are not printed.
TEST(SolidAngle, QuietBelowVerbosityThree)
{
  Test_FemRun run;
  ASSERT_TRUE(run.Setup(solidProblem("Lines", "Cont"), "assembly/contours.msh")) << run.Read.err;
  const int saved = Msg.verbosity;
  Msg.verbosity = 2;
  run.Generate();
  Msg.verbosity = saved;
  EXPECT_EQ(run.Cal.errors, 0) << run.Cal.err;
  EXPECT_EQ(run.Cal.out.find("Solid angle="), std::string::npos) << run.Cal.out;
}

TEST(SolidAngle, Refusals)
{
  struct Case { const char *Name, *Mesh, *Support, *In, *Quantity, *Message; };
  const Case Cases[] = {
    {"4.incidence-3", "assembly/contours.msh", "Lines", "Star", "u", "SolidAngle not done for incidence != 2 (3)"},
    {"4.triangles", "assembly/integral-square.msh", "Omega", "Omega", "u", "SolidAngle not done for Elements other than LINE"},
    {"4.edge-quantity", "assembly/contours.msh", "Lines", "Cont", "e", "Uncompatible Quantity (e) in SolidAngle computation"},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    Test_FemRun run;
    ASSERT_TRUE(run.Setup(solidProblem(c.Support, c.In, c.Quantity), c.Mesh)) << run.Read.err << run.Pre.err;
    run.Generate();
    EXPECT_EQ(run.Cal.errors, 1);
    EXPECT_NE(run.Cal.err.find(c.Message), std::string::npos) << run.Cal.err;
  }
}

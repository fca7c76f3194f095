// bench/MultiHarmonic_bench.cpp: the cost of the multi-harmonic machinery, each figure next to
// its plain counterpart in the same run:
//  1. MHTransform of a cubic law (cube[] = $1^3) at `points` evaluation points with N = 8 and
//     16 samples, against the same time-domain expression evaluated N times per point by the
//     plain evaluator (target: within 2x);
//  2. the Jacobian generation of an MHJacNL term (JacNL [ MHJacNL[dcube]{8, 0} * Dof{x}, {x} ])
//     on a square of 2 n^2 triangles (n = 224: 100 352), against the plain JacNL term
//     (JacNL [ dcube[{x}] * Dof{x}, {x} ]) on the same system, both one harmonic pair
//     (Kestrum: one complex Dof per node) and 3 Gauss points.
// Usage: multiharmonic_bench [points [n]]  (default 1 000 000 and 224). Prints times, ratios and
// the load average (the machine is shared).
#include "BenchSupport.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormulationTreatment.h"
#include "assembly/MultiHarmonic.h"
#include "assembly/Value.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

typedef std::chrono::steady_clock Clock;

static const char *problemText =
  "Group { Omega = Region[1]; }\n"
  "Function { cube[] = $1^3; dcube[] = 3 * $1^2; }\n"
  "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; Function BF_Node;\n"
  "  Support Omega; Entity NodesOf[All]; } } } }\n"
  "Jacobian { { Name JSur; Case { { Region All; Jacobian Sur; } } } }\n"
  "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints 3; } } } } } }\n"
  "Formulation {\n"
  "  { Name MH; Type FemEquation; Quantity { { Name x; Type Local; NameOfSpace H1; } }\n"
  "    Equation { Galerkin { JacNL [ MHJacNL[dcube]{8, 0} * Dof{x}, {x} ]; In Omega; Jacobian JSur; Integration I1; } } }\n"
  "  { Name Plain; Type FemEquation; Quantity { { Name x; Type Local; NameOfSpace H1; } }\n"
  "    Equation { Galerkin { JacNL [ dcube[{x}] * Dof{x}, {x} ]; In Omega; Jacobian JSur; Integration I1; } } }\n"
  "}\n";

static double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

static int expressionIndex(const char *Name)
{
  for(int i = 0; i < List_Count(Problem_S.Expression); i++)
    if(!strcmp(((Expression *)List_ElementPtr(Problem_S.Expression, i))->Name, Name)) return i;
  return -1;
}

// The unit square of n x n squares, each cut into two triangles.
static void makeSquare(GeoData *G, int n)
{
  int m = n + 1;
  G->Nodes = List_Create(m * m, 1000, sizeof(MeshNode));
  for(int j = 0; j < m; j++)
    for(int i = 0; i < m; i++) {
      MeshNode p = {1 + i + m * j, (double)i / n, (double)j / n, 0.};
      List_Add(G->Nodes, &p);
    }
  G->Elements = List_Create(2 * n * n, 1000, sizeof(GeoElement));
  int num = 1;
  for(int j = 0; j < n; j++)
    for(int i = 0; i < n; i++) {
      int a = 1 + i + m * j, b = a + 1, c = a + m, d = c + 1;
      const int tri[2][3] = {{a, b, d}, {a, d, c}};
      for(int t = 0; t < 2; t++) {
        GeoElement e = {};
        e.Num = num++, e.Type = 4, e.Region = 1, e.ElementaryRegion = 1, e.NbrNodes = 3;
        e.NumNodes = (int *)Malloc(3 * sizeof(int));
        for(int k = 0; k < 3; k++) e.NumNodes[k] = tri[t][k];
        List_Add(G->Elements, &e);
      }
    }
  G->Dimension = 2;
}

// 1. MHTransform against N plain evaluations per point.
static void transformFigures(long points, DofData *D)
{
  const int cube = expressionIndex("cube");
  for(int N : {8, 16}) {
    double sumT = 0., sumP = 0.;
    Current.NbrHar = 2;
    Value V;
    memset((void *)&V, 0, sizeof(V));
    V.Type = SCALAR;
    V.Val[0] = 1., V.Val[MAX_DIM] = 0.;
    MH_EvaluateAtTimeSamples(nullptr, nullptr, 0., 0., 0., &V, cube, N);  // the sampling, once
    Clock::time_point t0 = Clock::now();
    for(long i = 0; i < points; i++) {
      V.Type = SCALAR;
      V.Val[0] = 1. + 1e-7 * i, V.Val[MAX_DIM] = 0.5 - 1e-7 * i;
      MH_EvaluateAtTimeSamples(nullptr, nullptr, 0., 0., 0., &V, cube, N);
      sumT += V.Val[0];
    }
    Clock::time_point t1 = Clock::now();
    Current.NbrHar = 1;
    for(long i = 0; i < points; i++)
      for(int s = 0; s < N; s++) {
        Value x;
        memset((void *)&x, 0, sizeof(x));
        x.Type = SCALAR;
        x.Val[0] = 1. + 1e-7 * i + 1e-3 * s;
        Cal_ExpressionAtPointByIndex(cube, nullptr, 0., 0., 0., &x);
        sumP += x.Val[0];
      }
    Clock::time_point t2 = Clock::now();
    double tT = seconds(t0, t1), tP = seconds(t1, t2);
    printf("MHTransform N = %2d: %ld points %.3f s, plain %d x %ld evaluations %.3f s, ratio %.2f (target <= 2)"
           "   [checksums %.6g %.6g, load %.2f]\n",
           N, points, tT, N, points, tP, tT / tP, sumT, sumP, Bench_LoadAverage());
  }
  Current.NbrHar = D->NbrHar;
}

// 2. One Jacobian generation of formulation F (the first pass fills the matrix's pattern).
static double jacobianGeneration(Formulation *F, DofData *D)
{
  double t = 0.;
  for(int pass = 0; pass < 2; pass++) {
    LinAlg_ZeroMatrix(&D->Jac);
    Clock::time_point t0 = Clock::now();
    Treatment_Formulation(F);
    LinAlg_AssembleMatrix(&D->Jac);
    t = seconds(t0, Clock::now());
  }
  return t;
}

int main(int argc, char **argv)
{
  long points = argc > 1 ? atol(argv[1]) : 1000000L;
  int n = argc > 2 ? atoi(argv[2]) : 224;
  Msg_Init(&argc, &argv);
  Msg.verbosity = 1;
  LinAlg_Initialize(&argc, &argv);
  if(Bench_ReadProblemText(problemText, "multiharmonic_bench") < 0) return 1;

  GeoData G;
  Geo_InitGeoData(&G, 0, "square");
  makeSquare(&G, n);
  Geo_SetCurrentGeoData(&G);
  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  Dof_SetCurrentDofData(&D);
  double pulsation = 2. * M_PI * 50.;
  D.NbrHar = 2, D.Val_Pulsation = &pulsation;
  Current.DofData = &D, Current.NbrHar = 2, Current.TypeTime = 1, Current.TypeAssembly = 1;

  transformFigures(points, &D);

  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
  FS->DofData = FS->MainDofData = &D;
  Formulation *mh = (Formulation *)List_ElementPtr(Problem_S.Formulation, 0);
  Formulation *plain = (Formulation *)List_ElementPtr(Problem_S.Formulation, 1);
  TreatmentStatus = STATUS_PRE;
  Treatment_Formulation(mh);
  Dof_EnumerateUnknowns();
  Dof_TreeToSortedList(&D);
  LinAlg_CreateSolver(&D.Solver, nullptr);
  LinAlg_CreateMatrix(&D.A, &D.Solver, D.NbrDof, D.NbrDof);
  LinAlg_CreateVector(&D.b, &D.Solver, D.NbrDof);
  LinAlg_CreateMatrix(&D.Jac, &D.Solver, D.NbrDof, D.NbrDof);
  LinAlg_CreateVector(&D.res, &D.Solver, D.NbrDof);
  LinAlg_CreateVector(&D.dx, &D.Solver, D.NbrDof);
  D.Flag_Init[0] = 2;
  D.Solutions = List_Create(1, 1, sizeof(Solution));
  Solution s = {};
  s.SolutionExist = 1;
  LinAlg_CreateVector(&s.x, &D.Solver, D.NbrDof);
  for(int i = 0; i < D.NbrDof; i++) LinAlg_SetDoubleInVector(0.5 + 0.5 * std::sin(0.37 * i), &s.x, i);
  LinAlg_AssembleVector(&s.x);
  List_Add(D.Solutions, &s);
  D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, 0);

  TreatmentStatus = STATUS_CAL;
  double tMH = jacobianGeneration(mh, &D);
  double tPlain = jacobianGeneration(plain, &D);
  printf("Jacobian generation, %d triangles, %d unknowns: MHJacNL %.3f s, plain JacNL %.3f s, ratio %.2f"
         "   [load %.2f]\n",
         List_Count(G.Elements), D.NbrDof, tMH, tPlain, tMH / tPlain, Bench_LoadAverage());
  if(Msg.errorCount) printf("errors during the run: %d\n", Msg.errorCount);

  D.Val_Pulsation = nullptr;
  Dof_FreeDofData(&D);
  Geo_FreeGeoData(&G);
  MH_FreeInitData();
  Problem_Free();
  LinAlg_Finalize();
  return Msg.errorCount ? 1 : 0;
}

// bench/Assembly_bench.cpp: rate of the assembly of a P1 Laplacian (Galerkin [Dof{d v}, {d v}])
// on a structured cube of n x n x n cubes cut into 6 tetrahedra each (n = 55: 998 250
// tetrahedra), through the formulation walk, next to a bare loop that computes the same P1
// element matrices directly and adds them to a PETSc matrix with the same pattern, in the same
// run. Usage: assembly_bench [n [passes]] (passes > 2 repeat the timed pass, for profiles). Prints elements per second of both, their ratio, and the
// largest difference between the two assembled matrices.
#include "BenchSupport.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormulationTreatment.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// Builds a cube mesh in memory, reads a small problem text and times the general formulation walk
// against a hand-written element loop. A first walk in STATUS_PRE comes before the numbering, and
// the numbering before the matrices, whose size is D.NbrDof. The table row gives the bare loop the
// same numbering as the walk, so the two matrices can be subtracted entry by entry at the end. The
// times printed are those of the last pass.
typedef std::chrono::steady_clock Clock;

// Region 1 must match the region makeCube gives its elements. One Gauss point is exact here, since
// the gradients of linear functions are constant on a tetrahedron. No constraint is declared, so
// every node keeps an unknown, as the table row in main needs.
static const char *problemText =
  "Group { Omega = Region[1]; }\n"
  "FunctionSpace { { Name H1; Type Form0; BasisFunction { { Name sn; NameOfCoef vn; Function BF_Node;\n"
  "  Support Omega; Entity NodesOf[All]; } } } }\n"
  "Jacobian { { Name JVol; Case { { Region All; Jacobian Vol; } } } }\n"
  "Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Tetrahedron; NumberOfPoints 1; } } } } } }\n"
  "Formulation { { Name F; Type FemEquation; Quantity { { Name v; Type Local; NameOfSpace H1; } }\n"
  "  Equation { Galerkin { [ Dof{d v}, {d v} ]; In Omega; Jacobian JVol; Integration I1; } } } }\n";

// The cube [0,1]^3 of n^3 cubes, each cut into the 6 tetrahedra around its main diagonal.
static void makeCube(GeoData *G, int n)
{
  int m = n + 1;
  G->Nodes = List_Create(m * m * m, 1000, sizeof(MeshNode));
  for(int k = 0; k < m; k++)
    for(int j = 0; j < m; j++)
      for(int i = 0; i < m; i++) {
        // Numbers start at 1 and follow the order of insertion, so node N sits at list position N
        // - 1; bareLoop relies on this. With n = 2 (m = 3), i = 1, j = 2, k = 0 gives number 8 at
        // (0.5, 1, 0).
        MeshNode p = {1 + i + m * (j + m * k), (double)i / n, (double)j / n, (double)k / n};
        List_Add(G->Nodes, &p);
      }
  // Corners are numbered by bits: 1 for x, 2 for y, 4 for z. Each row holds 0 and 7, the ends of
  // the diagonal, and is ordered to give a positive determinant. Cutting all cubes alike makes the
  // triangles on shared faces match.
  static const int tets[6][4] = {{0, 1, 3, 7}, {0, 1, 7, 5}, {0, 5, 7, 4}, {0, 3, 2, 7}, {0, 2, 6, 7}, {0, 6, 4, 7}};
  G->Elements = List_Create(6 * n * n * n, 1000, sizeof(GeoElement));
  int num = 1;
  for(int k = 0; k < n; k++)
    for(int j = 0; j < n; j++)
      for(int i = 0; i < n; i++) {
        int c[8];
        // With n = 2, cube (1, 0, 0) and b = 5 (x and z bits set), this gives 1 + 2 + 3 * (0 + 3 *
        // 1) = 12.
        for(int b = 0; b < 8; b++) c[b] = 1 + (i + (b & 1)) + m * ((j + ((b >> 1) & 1)) + m * (k + ((b >> 2) & 1)));
        for(int t = 0; t < 6; t++) {
          GeoElement e = {};
          e.Num = num++, e.Type = 16, e.Region = 1, e.ElementaryRegion = 1, e.NbrNodes = 4;
          e.NumNodes = (int *)Malloc(4 * sizeof(int));
          for(int a = 0; a < 4; a++) e.NumNodes[a] = c[tets[t][a]];
          List_Add(G->Elements, &e);
        }
      }
  G->Dimension = 3;
}

// The bare loop: P1 stiffness |det J|/6 grad(phi_i).grad(phi_j) by the element's own formulas.
static void bareLoop(GeoData *G, const std::vector<int> &row, LinAlg_Matrix *A)
{
  int ne = List_Count(G->Elements);
  // The nodes are read as one plain array from the first element, with no search by number.
  const MeshNode *nodes = (const MeshNode *)List_ElementPtr(G->Nodes, 0);
  for(int e = 0; e < ne; e++) {
    const GeoElement *g = (const GeoElement *)List_ElementPtr(G->Elements, e);
    double x[4][3];
    for(int a = 0; a < 4; a++) {
      const MeshNode &p = nodes[g->NumNodes[a] - 1];
      x[a][0] = p.x, x[a][1] = p.y, x[a][2] = p.z;
    }
    double J[3][3];
    // Row r is the edge from vertex 0 to vertex r + 1, so J[r][c] is the derivative of coordinate
    // c along reference direction r.
    for(int r = 0; r < 3; r++)
      for(int c = 0; c < 3; c++) J[r][c] = x[r + 1][c] - x[0][c];
    // Six times the signed volume. It must not be 0, as the inverse below divides by it; for n = 2
    // each tetrahedron has 0.125.
    double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                 J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    double I[3][3] = {{(J[1][1] * J[2][2] - J[1][2] * J[2][1]) / det, (J[0][2] * J[2][1] - J[0][1] * J[2][2]) / det,
                       (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / det},
                      {(J[1][2] * J[2][0] - J[1][0] * J[2][2]) / det, (J[0][0] * J[2][2] - J[0][2] * J[2][0]) / det,
                       (J[0][2] * J[1][0] - J[0][0] * J[1][2]) / det},
                      {(J[1][0] * J[2][1] - J[1][1] * J[2][0]) / det, (J[0][1] * J[2][0] - J[0][0] * J[2][1]) / det,
                       (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / det}};
    // Gradients of 1-u-v-w, u, v and w on the reference element. They add up to zero, so each row
    // of K does too, up to rounding.
    static const double ref[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double grad[4][3];
    // With edges as rows of J, the physical gradient is the inverse times the reference one, not
    // its transpose. For n = 1, the first tetrahedron gives grad[1] = (1, -1, 0), hence K[5] =
    // 2/6.
    for(int a = 0; a < 4; a++)
      for(int c = 0; c < 3; c++) grad[a][c] = I[c][0] * ref[a][0] + I[c][1] * ref[a][1] + I[c][2] * ref[a][2];
    PetscScalar K[16];
    PetscInt rows[4];
    // The integrand is constant, so the integral is its value times the volume; the absolute value
    // keeps this positive for either vertex order.
    double v = std::fabs(det) / 6.;
    for(int a = 0; a < 4; a++) {
      rows[a] = row[g->NumNodes[a]];
      for(int b = 0; b < 4; b++) K[4 * a + b] = v * (grad[a][0] * grad[b][0] + grad[a][1] * grad[b][1] + grad[a][2] * grad[b][2]);
    }
    // Neighbouring elements share nodes, so contributions must add up. K is row by row, the
    // default layout of MatSetValues.
    MatSetValues(A->M, 4, rows, 4, rows, K, ADD_VALUES);
  }
}

int main(int argc, char **argv)
{
  int n = argc > 1 ? atoi(argv[1]) : 55;
  int passes = argc > 2 ? atoi(argv[2]) : 2;
  // A smaller count, or text that atoi reads as 0, becomes 2, so the time kept is never that of
  // the first pass.
  if(passes < 2) passes = 2;
  Msg_Init(&argc, &argv);
  Msg.verbosity = 1;
  LinAlg_Initialize(&argc, &argv);
  if(Bench_ReadProblemText(problemText, "assembly_bench") < 0) return 1;

  GeoData G;
  Geo_InitGeoData(&G, 0, "cube");
  makeCube(&G, n);
  Geo_SetCurrentGeoData(&G);
  int ne = List_Count(G.Elements);

  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  Dof_SetCurrentDofData(&D);
  // One harmonic selects real arithmetic, which is what the bare loop does as well.
  Current.DofData = &D, Current.NbrHar = 1, Current.TypeTime = 1, Current.TypeAssembly = 1;
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
  FS->DofData = FS->MainDofData = &D;
  Formulation *F = (Formulation *)List_ElementPtr(Problem_S.Formulation, 0);
  TreatmentStatus = STATUS_PRE;
  Treatment_Formulation(F);
  Dof_EnumerateUnknowns();
  Dof_TreeToSortedList(&D);
  LinAlg_CreateSolver(&D.Solver, nullptr);
  LinAlg_Matrix bare;
  LinAlg_CreateMatrix(&D.A, &D.Solver, D.NbrDof, D.NbrDof);
  LinAlg_CreateMatrix(&bare, &D.Solver, D.NbrDof, D.NbrDof);
  LinAlg_CreateVector(&D.b, &D.Solver, D.NbrDof);
  D.Flag_Init[0] = 1;
  int bf = ((BasisFunction *)List_ElementPtr(FS->BasisFunction, 0))->Num;
  // Indexed by node number, so slot 0 is unused and stays -1.
  std::vector<int> row(List_Count(G.Nodes) + 1, -1);
  // NumDof counts from 1 and matrix rows from 0. The lookups are done here, before the clocks
  // start, so the bare loop pays only for an array read.
  for(int i = 1; i <= List_Count(G.Nodes); i++) row[i] = Dof_LookupDof(&D, bf, i, 0)->NumDof - 1;

  // Each run twice, the second timed: the first fills the sparse pattern for both.
  TreatmentStatus = STATUS_CAL;
  double tWalk = 0., tBare = 0.;
  for(int pass = 0; pass < passes; pass++) {
    // Clearing is left out of both times. Without it the matrices would hold the sum of all passes
    // instead of one assembly.
    LinAlg_ZeroMatrix(&D.A), LinAlg_ZeroMatrix(&bare);
    Clock::time_point t0 = Clock::now();
    Treatment_Formulation(F);
    // Final assembly is timed on both sides, since PETSc may defer work from the insertions to it.
    LinAlg_AssembleMatrix(&D.A);
    Clock::time_point t1 = Clock::now();
    bareLoop(&G, row, &bare);
    LinAlg_AssembleMatrix(&bare);
    Clock::time_point t2 = Clock::now();
    tWalk = std::chrono::duration<double>(t1 - t0).count();
    tBare = std::chrono::duration<double>(t2 - t1).count();
  }
  // The difference replaces the contents of bare, which is no longer the reference matrix after
  // this.
  LinAlg_AddMatrixProdMatrixDouble(&bare, &D.A, -1., &bare);
  PetscReal diff;
  // The infinity norm is the largest sum of absolute values in a row, so it also bounds the
  // largest single entry of the difference.
  MatNorm(bare.M, NORM_INFINITY, &diff);
  printf("tetrahedra %d, unknowns %d\n", ne, D.NbrDof);
  printf("formulation walk: %.3f s, %.0f elements/s\n", tWalk, ne / tWalk);
  printf("bare loop:        %.3f s, %.0f elements/s\n", tBare, ne / tBare);
  printf("ratio walk/bare:  %.2f (target <= 2)\n", tWalk / tBare);
  printf("max row sum of |A_walk - A_bare|: %.3g\n", (double)diff);
  // bare does not belong to D and is destroyed by itself; PETSc objects must go before the library
  // is finalized.
  LinAlg_DestroyMatrix(&bare);
  Dof_FreeDofData(&D);
  Geo_FreeGeoData(&G);
  Problem_Free();
  LinAlg_Finalize();
  return 0;
}

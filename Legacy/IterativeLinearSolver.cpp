// Legacy/IterativeLinearSolver.cpp: IterativeLinearSolver, (I - G) x = b solved without a
// matrix. The unknowns are the values of mesher views ("fields", two time steps each: real
// and imaginary parts); one run of the operation's own list maps the views' content x to
// G(x). The operator is a PETSc shell matrix whose product runs that list, so every Krylov
// iteration re-enters the operation interpreter.
// PETSc is called directly here: a failing call goes through PETSc's error routine and its
// code is handed back up to the interpreter (PetscCall), which makes it an error.
// Reads:   the operation's solver name, tolerance, maximum, restart, field and deflation
//          lists and operation list; the views; the options database (Krylov path).
// Writes:  the views (the solution, or the last product); in print mode file_mat_itmat.m and
//          file_vec_rhs.m (or .bin) in the working directory.
// Errors:  "IterativeLinearSolver needs at least one field", "Unknown view %d in
//          IterativeLinearSolver", "View %d must hold 2 steps (real, imaginary) of equal size"
//          before any work; the same texts as PETSc errors when the operation list changes a
//          view under the solver.
#include "IterativeLinearSolver.h"

#include "OperationInterpreter.h"
#include "common/GmshViews.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <petscksp.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Indexed as values[field][step][entry], with step 0 the real part and step 1 the imaginary part.
// The outer order is the order of the operation's field list, and the packing into a Vec depends
// on it.
typedef std::vector<GmshView_Steps> ILS_FieldValues;

// What one product of the shell matrix needs, since PETSc hands ILS_MatMult only the matrix and
// two vectors. The context owns its two arrays; Res, Op, D and G are borrowed and must outlive the
// matrix.
struct ILS_Context {
  int Subtract;  // 1: the product is x - G(x); 0 ("jacobi"): G(x)
  int NbrFields;
  // Parallel arrays of NbrFields entries. Sizes counts complex values, so in the real build field
  // i takes 2 * Sizes[i] vector entries.
  int *ViewPositions, *Sizes;
  Resolution *Res;
  Operation *Op;
  DofData *D;
  GeoData *G;
};

// --- fields and views

static double listValue(GrowList *list, int i)
{
  // The lists hold their numbers as doubles, view numbers included; callers that need a position
  // cast the result to int.
  double v;
  List_Read(list, i, &v);
  return v;
}

// Exports a field view and tells whether it is fit for the solver: it exists and holds two
// steps of equal length. Returns 0, 1 (no such view) or 2 (bad steps).
static int exportFieldView(int position, GmshView_Steps &steps)
{
  // ILS_MatMult reuses the buffer that held the input of the product, so it is emptied before the
  // view's content is asked for.
  steps.clear();
  if(GmshView_Export(position, steps) != GMSHVIEW_OK) return 1;
  // The count is tested first, so steps[0] and steps[1] are indexed only when both exist. Two
  // steps of length 0 pass.
  if(steps.size() != 2 || steps[1].size() != steps[0].size()) return 2;
  return 0;
}

// The view positions of group k (0: the field list; k >= 1: the k-th deflation group).
static void groupPositions(Operation *Op, int nbrFields, int k, std::vector<int> &positions)
{
  positions.resize(nbrFields);
  // The deflation list is flat, with nbrFields consecutive views per group. With 2 fields, group 3
  // reads entries 0 + 2 * 2 = 4 and 1 + 2 * 2 = 5.
  for(int i = 0; i < nbrFields; i++)
    positions[i] = k == 0 ? (int)listValue(Op->Case.IterativeLinearSolver.MyFieldTag, i)
                          : (int)listValue(Op->Case.IterativeLinearSolver.NeighborFieldTag,
                                           i + nbrFields * (k - 1));
}

// Checks the views of one group before any work; ends the run on a bad one.
static void checkGroup(Operation *Op, int nbrFields, int k)
{
  // The exported values are dropped here; the solver exports the views again when it needs them.
  // The check only brings a bad view to light before vectors and matrices exist.
  std::vector<int> positions;
  groupPositions(Op, nbrFields, k, positions);
  for(int p : positions) {
    GmshView_Steps steps;
    int state = exportFieldView(p, steps);
    if(state == 1) Msg_Error("Unknown view %d in IterativeLinearSolver", p);
    if(state == 2) Msg_Error("View %d must hold 2 steps (real, imaginary) of equal size", p);
  }
}

// Exports one field; a view that vanished or changed shape under the solver is a PETSc error.
static PetscErrorCode exportField(int position, int expectedSize, GmshView_Steps &steps)
{
  // A negative expectedSize accepts any length, which the first reading uses to learn the sizes.
  // ILS_MatMult passes the sizes learnt then, because x and y have a fixed length.
  int state = exportFieldView(position, steps);
  PetscCheck(state != 1, PETSC_COMM_SELF, PETSC_ERR_ARG_OUTOFRANGE,
             "Unknown view %d in IterativeLinearSolver", position);
  // The order of the tests matters: steps[0] is read only after state 2 has been ruled out, and
  // state 1 has already returned above.
  PetscCheck(state != 2 && (expectedSize < 0 || (int)steps[0].size() == expectedSize),
             PETSC_COMM_SELF, PETSC_ERR_ARG_SIZ,
             "View %d must hold 2 steps (real, imaginary) of equal size", position);
  return 0;
}

// Turns the result codes of GmshView_Import into PETSc errors, so that a failure inside a product
// travels up through PetscCall like that of a library call.
static PetscErrorCode importField(int position, const GmshView_Steps &steps)
{
  int rc = GmshView_Import(position, steps);
  PetscCheck(rc != GMSHVIEW_BADSTEPS, PETSC_COMM_SELF, PETSC_ERR_ARG_SIZ,
             "Incompatible number of steps in vector (%d) and view (%d)", (int)steps.size(),
             GmshView_NbrSteps(position));
  PetscCheck(rc != GMSHVIEW_SHORT, PETSC_COMM_SELF, PETSC_ERR_ARG_SIZ,
             "Bad index (%d) in vector (%d)", (int)(steps.empty() ? 0 : steps[0].size()),
             (int)(steps.empty() ? 0 : steps[0].size()));
  PetscCheck(rc == GMSHVIEW_OK, PETSC_COMM_SELF, PETSC_ERR_ARG_OUTOFRANGE,
             "Unknown view %d in IterativeLinearSolver", position);
  return 0;
}

// Reads group k and reports its positions, sizes and total. With k = 0 it yields the right-hand
// side b, with k >= 1 a deflation vector. The total counts complex values, so callers double it
// for a real-build vector.
static PetscErrorCode ILS_ViewsToFieldValues(int nbrFields, int k, Operation *Op,
                                             ILS_FieldValues &values, std::vector<int> &positions,
                                             std::vector<int> &sizes, int &total)
{
  values.assign(nbrFields, GmshView_Steps());
  sizes.assign(nbrFields, 0);
  groupPositions(Op, nbrFields, k, positions);
  total = 0;
  for(int i = 0; i < nbrFields; i++) {
    PetscCall(exportField(positions[i], -1, values[i]));
    sizes[i] = (int)values[i][0].size();
    total += sizes[i];
  }
  return 0;
}

// Fields one after the other; in the real build each complex value takes two entries.
static PetscErrorCode ILS_FieldValuesToVec(const ILS_FieldValues &values, Vec v)
{
  // The offset counts complex values in both builds. With fields of 3 and 2 values, the second
  // field starts at offset 3: row 3 in the complex build, rows 6 and 7 in the real one.
  PetscInt offset = 0;
  for(const GmshView_Steps &f : values) {
    PetscInt n = (PetscInt)f[0].size();
#if KESTRUM_COMPLEX
    std::vector<PetscInt> rows(n);
    std::vector<PetscScalar> entries(n);
    for(PetscInt k = 0; k < n; k++) {
      rows[k] = offset + k;
      entries[k] = PetscScalar(f[0][k], f[1][k]);
    }
    PetscCall(VecSetValues(v, n, rows.data(), entries.data(), INSERT_VALUES));
#else
    std::vector<PetscInt> rows(2 * n);
    std::vector<PetscScalar> entries(2 * n);
    for(PetscInt k = 0; k < n; k++) {
      rows[2 * k] = 2 * (offset + k);
      rows[2 * k + 1] = 2 * (offset + k) + 1;
      entries[2 * k] = f[0][k];
      entries[2 * k + 1] = f[1][k];
    }
    PetscCall(VecSetValues(v, 2 * n, rows.data(), entries.data(), INSERT_VALUES));
#endif
    offset += n;
  }
  // VecSetValues may only cache entries, so the vector must be assembled before it is used. As the
  // fields together cover all the rows, a reused y needs no zeroing first.
  PetscCall(VecAssemblyBegin(v));
  PetscCall(VecAssemblyEnd(v));
  return 0;
}

// Inverse of ILS_FieldValuesToVec: cuts x into fields by the given sizes, which must be in the
// same order as when the vector was packed.
static PetscErrorCode ILS_VecToFieldValues(Vec x, const std::vector<int> &sizes,
                                           ILS_FieldValues &values)
{
  VecType type;
  Vec seq = x;
  VecScatter gather = nullptr;
  PetscCall(VecGetType(x, &type));
  // The views take whole fields, so a vector that is not of the sequential type is first gathered
  // in full on each process. Otherwise seq is just another name for x.
  if(strcmp(type, VECSEQ)) {
    PetscCall(VecScatterCreateToAll(x, &gather, &seq));
    PetscCall(VecScatterBegin(gather, x, seq, INSERT_VALUES, SCATTER_FORWARD));
    PetscCall(VecScatterEnd(gather, x, seq, INSERT_VALUES, SCATTER_FORWARD));
  }
  const PetscScalar *a;
  PetscInt length;
  PetscCall(VecGetLocalSize(seq, &length));
  PetscCall(VecGetArrayRead(seq, &a));
  values.assign(sizes.size(), GmshView_Steps(2));
  // Runs on across the fields and is not reset. With sizes 3 and 2 in the real build, the second
  // field is read from entry 6. If the vector ends early, the remaining values stay 0.
  PetscInt m = 0;
  for(size_t i = 0; i < sizes.size(); i++) {
    values[i][0].assign(sizes[i], 0.);
    values[i][1].assign(sizes[i], 0.);
    for(int k = 0; k < sizes[i] && m < length; k++) {
#if KESTRUM_COMPLEX
      values[i][0][k] = PetscRealPart(a[m]);
      values[i][1][k] = PetscImaginaryPart(a[m]);
      m++;
#else
      values[i][0][k] = a[m];
      values[i][1][k] = m + 1 < length ? a[m + 1] : 0.;
      m += 2;
#endif
    }
  }
  PetscCall(VecRestoreArrayRead(seq, &a));
  // Only a gathered copy is destroyed here. Without a scatter, seq is the caller's x and must
  // survive.
  if(gather) {
    PetscCall(VecScatterDestroy(&gather));
    PetscCall(VecDestroy(&seq));
  }
  return 0;
}

// --- the operator

static PetscErrorCode ILS_CreateContext(ILS_Context **ctx)
{
  // PetscNew zeroes the memory, so both array pointers start null and ILS_DestroyContext can also
  // take a context that was not filled.
  PetscCall(PetscNew(ctx));
  (*ctx)->Subtract = 1;
  return 0;
}

// Copies positions and sizes, so the caller's vectors may change or go away afterwards. Meant for
// one call per context, as both arrays are allocated anew.
static PetscErrorCode ILS_SetContext(ILS_Context *ctx, int subtract,
                                     const std::vector<int> &positions,
                                     const std::vector<int> &sizes, Resolution *Res,
                                     Operation *Op, DofData *D, GeoData *G)
{
  ctx->Subtract = subtract;
  ctx->NbrFields = (int)positions.size();
  PetscCall(PetscMalloc1(ctx->NbrFields, &ctx->ViewPositions));
  PetscCall(PetscMalloc1(ctx->NbrFields, &ctx->Sizes));
  for(int i = 0; i < ctx->NbrFields; i++) {
    ctx->ViewPositions[i] = positions[i];
    ctx->Sizes[i] = sizes[i];
  }
  ctx->Res = Res;
  ctx->Op = Op;
  ctx->D = D;
  ctx->G = G;
  return 0;
}

// PetscFree also nulls the pointer it is given, so a second call returns at the test. The shell
// matrix keeps the bare context address and must be destroyed before this runs.
static PetscErrorCode ILS_DestroyContext(ILS_Context **ctx)
{
  if(!*ctx) return 0;
  PetscCall(PetscFree((*ctx)->ViewPositions));
  PetscCall(PetscFree((*ctx)->Sizes));
  PetscCall(PetscFree(*ctx));
  return 0;
}

// y = x - G(x), or G(x) under "jacobi": x goes into the views, the list runs, the views
// come back.
static PetscErrorCode ILS_MatMult(Mat A, Vec x, Vec y)
{
  ILS_Context *ctx;
  PetscCall(MatShellGetContext(A, &ctx));
  std::vector<int> positions(ctx->ViewPositions, ctx->ViewPositions + ctx->NbrFields);
  std::vector<int> sizes(ctx->Sizes, ctx->Sizes + ctx->NbrFields);
  ILS_FieldValues values;
  // The input is fully copied out of x before the list runs. The views serve as both input and
  // output of G, so their former content is lost with each product.
  PetscCall(ILS_VecToFieldValues(x, sizes, values));
  for(int i = 0; i < ctx->NbrFields; i++) PetscCall(importField(positions[i], values[i]));
  // The list finds x in the field views and must leave G(x) in the same views with unchanged
  // sizes; the export below refuses other sizes.
  Run_OperationList(ctx->Res, ctx->Op->Case.IterativeLinearSolver.Operations, ctx->D, ctx->G,
                    nullptr, nullptr);
  PetscCall(PetscBarrier(nullptr));
  for(int i = 0; i < ctx->NbrFields; i++)
    PetscCall(exportField(positions[i], sizes[i], values[i]));
  PetscCall(PetscBarrier(nullptr));
  PetscCall(ILS_FieldValuesToVec(values, y));
  // VecAYPX computes y = -1 * y + x. For G(x) = 0.25 x and an entry x = 4, the view returns 1 and
  // y becomes 3.
  if(ctx->Subtract) PetscCall(VecAYPX(y, -1.0, x));
  return 0;
}

// Fixed point x = b + G(x); at most Maximum - 1 iterations, the residual printed each time.
static PetscErrorCode ILS_Jacobi(Mat A, Vec x, Vec b, double tolerance, int maximum)
{
  Vec xOld, r;
  // Starting from 0 makes the first iterate b + G(0), which is b for a linear G. With a maximum of
  // 1 the loop does not run and x stays 0.
  PetscCall(VecSet(x, 0.));
  PetscCall(VecDuplicate(x, &xOld));
  PetscCall(VecDuplicate(x, &r));
  PetscCall(VecCopy(x, r));
  for(int i = 1; i < maximum; i++) {
    PetscReal rho;
    PetscCall(VecCopy(x, xOld));
    // Needs an operator with Subtract = 0, so that x receives G(xOld). The separate xOld is needed
    // because x is overwritten and the old iterate enters the residual.
    PetscCall(ILS_MatMult(A, xOld, x));
    PetscCall(VecAXPY(x, 1.0, b));
    PetscCall(VecWAXPY(r, -1.0, xOld, x));
    // The norm of the change between two iterates, compared as an absolute value and not relative
    // to b. For G(x) = 0.5 x and b = 1, x runs 1, 1.5, 1.75 and rho 1, 0.5, 0.25.
    PetscCall(VecNorm(r, NORM_2, &rho));
    printf("jacobi iteration %d residu %g\n", i, (double)rho);
    fflush(stdout);
    if(rho < tolerance) break;
  }
  PetscCall(VecDestroy(&xOld));
  PetscCall(VecDestroy(&r));
  return 0;
}

// The operator's matrix, column by column (N products).
static PetscErrorCode ILS_ExplicitMatrix(Mat A, Mat *out)
{
  PetscInt m, n, r0, r1;
  Mat work;
  Vec e, ae;
  PetscCall(MatGetSize(A, &m, &n));
  PetscCall(MatCreate(PETSC_COMM_WORLD, &work));
  PetscCall(MatSetSizes(work, PETSC_DECIDE, PETSC_DECIDE, m, n));
  PetscCall(MatSetFromOptions(work));
  PetscCall(MatSetUp(work));
  // No room was preallocated for the columns, which may be full, so entries outside the allocated
  // pattern must be accepted and not raise an error.
  PetscCall(MatSetOption(work, MAT_NEW_NONZERO_ALLOCATION_ERR, PETSC_FALSE));
  // The matrix is spread over the processes by rows: each one computes full columns but stores
  // only its rows r0 to r1 - 1.
  PetscCall(MatGetOwnershipRange(work, &r0, &r1));
  std::vector<PetscInt> rows(r1 - r0);
  for(PetscInt i = r0; i < r1; i++) rows[i - r0] = i;
  std::vector<PetscScalar> column(r1 - r0);
  PetscCall(VecCreateSeq(PETSC_COMM_SELF, m, &e));
  PetscCall(VecSetFromOptions(e));
  PetscCall(VecDuplicate(e, &ae));
  for(PetscInt j = 0; j < n; j++) {
    // Clears the 1 of the previous column, so that e is exactly the j-th unit vector.
    PetscCall(VecSet(e, 0.));
    PetscCall(VecSetValue(e, j, 1., INSERT_VALUES));
    PetscCall(VecAssemblyBegin(e));
    PetscCall(VecAssemblyEnd(e));
    // Column j is A e_j, and each one costs a full run of the operation list: 5 complex unknowns
    // take 5 runs, or 10 in the real build.
    PetscCall(ILS_MatMult(A, e, ae));
    PetscCall(VecGetValues(ae, r1 - r0, rows.data(), column.data()));
    PetscCall(MatSetValues(work, r1 - r0, rows.data(), 1, &j, column.data(), INSERT_VALUES));
  }
  PetscCall(MatAssemblyBegin(work, MAT_FINAL_ASSEMBLY));
  PetscCall(MatAssemblyEnd(work, MAT_FINAL_ASSEMBLY));
  PetscCall(MatDuplicate(work, MAT_COPY_VALUES, out));
  PetscCall(MatDestroy(&work));
  PetscCall(VecDestroy(&e));
  PetscCall(VecDestroy(&ae));
  return 0;
}

// Modified Gram-Schmidt in place: d = v_j^H v_i.
static PetscErrorCode ILS_GramSchmidt(std::vector<Vec> &v, int K)
{
  // K must be at least 1. The vectors should be linearly independent: a dependent one is reduced
  // to about zero, and the matrix E built from them could not be inverted.
  PetscReal norm;
  PetscCall(VecNormalize(v[0], &norm));
  for(int i = 1; i < K; i++) {
    for(int j = 0; j < i; j++) {
      PetscScalar d;
      // VecDot conjugates its second argument, so the order of v[i] and v[j] matters in the
      // complex build. The dot product uses the v[i] already reduced by the earlier j, which is
      // what makes the scheme the modified one.
      PetscCall(VecDot(v[i], v[j], &d));
      PetscCall(VecAXPY(v[i], -d, v[j]));
    }
    PetscCall(VecNormalize(v[i], &norm));
  }
  return 0;
}

// Stores v as column j of a dense matrix; rows must list 0 to n - 1. The caller assembles M once
// its columns are in.
static PetscErrorCode denseColumn(Mat M, PetscInt n, const PetscInt *rows, PetscInt j, Vec v)
{
  std::vector<PetscScalar> column(n);
  PetscCall(VecGetValues(v, n, rows, column.data()));
  PetscCall(MatSetValues(M, n, rows, 1, &j, column.data(), INSERT_VALUES));
  return 0;
}

// The deflation preconditioner P = I + Z (E^-1 - I) Z^H, E = Z^H A Z, from K groups of
// deflation views orthonormalised.
static PetscErrorCode ILS_DeflationDDM(Mat A, Operation *Op, int nbrFields, int K, Mat *out)
{
  PetscInt n;
  PetscCall(MatGetSize(A, nullptr, &n));
  std::vector<PetscInt> rows(n);
  for(PetscInt i = 0; i < n; i++) rows[i] = i;
  std::vector<Vec> z(K);
  // All groups are exported before the first product below, because a product runs the operation
  // list, which may change views. Group 0 is the field list, hence the start at 1 and the index k
  // - 1.
  for(int k = 1; k <= K; k++) {
    ILS_FieldValues values;
    std::vector<int> positions, sizes;
    int total;
    PetscCall(ILS_ViewsToFieldValues(nbrFields, k, Op, values, positions, sizes, total));
    // A deflation vector must be as long as the unknown vector. A group of 5 complex values fits n
    // = 5 in the complex build and n = 10 in the real one.
    PetscCheck(total * (KESTRUM_COMPLEX ? 1 : 2) == n, PETSC_COMM_SELF, PETSC_ERR_ARG_SIZ,
               "View %d must hold 2 steps (real, imaginary) of equal size", positions[0]);
    PetscCall(VecCreateSeq(PETSC_COMM_SELF, n, &z[k - 1]));
    PetscCall(ILS_FieldValuesToVec(values, z[k - 1]));
  }
  PetscCall(ILS_GramSchmidt(z, K));

  Mat Z, ZH, AZ, E, Einv, IK, P, W, ZW;
  PetscCall(MatCreateSeqDense(PETSC_COMM_SELF, n, K, nullptr, &Z));
  PetscCall(MatCreateSeqDense(PETSC_COMM_SELF, n, K, nullptr, &AZ));
  for(int j = 0; j < K; j++) {
    Vec az;
    PetscCall(denseColumn(Z, n, rows.data(), j, z[j]));
    PetscCall(VecDuplicate(z[0], &az));
    // One run of the operation list per deflation vector. It overwrites the field views, which is
    // harmless to b because solve has already copied it into a vector.
    PetscCall(ILS_MatMult(A, z[j], az));
    PetscCall(denseColumn(AZ, n, rows.data(), j, az));
    PetscCall(VecDestroy(&az));
  }
  PetscCall(MatAssemblyBegin(Z, MAT_FINAL_ASSEMBLY));
  PetscCall(MatAssemblyEnd(Z, MAT_FINAL_ASSEMBLY));
  PetscCall(MatAssemblyBegin(AZ, MAT_FINAL_ASSEMBLY));
  PetscCall(MatAssemblyEnd(AZ, MAT_FINAL_ASSEMBLY));
  PetscCall(MatHermitianTranspose(Z, MAT_INITIAL_MATRIX, &ZH));

  PetscCall(MatMatMult(ZH, AZ, MAT_INITIAL_MATRIX, PETSC_DEFAULT, &E));
  // Starts as a zero K x K matrix shaped like E and becomes the identity through its diagonal.
  PetscCall(MatDuplicate(E, MAT_DO_NOT_COPY_VALUES, &IK));
  for(PetscInt i = 0; i < K; i++) PetscCall(MatSetValue(IK, i, i, 1., INSERT_VALUES));
  PetscCall(MatAssemblyBegin(IK, MAT_FINAL_ASSEMBLY));
  PetscCall(MatAssemblyEnd(IK, MAT_FINAL_ASSEMBLY));
  PetscCall(MatDuplicate(E, MAT_DO_NOT_COPY_VALUES, &Einv));
  // The factorisation replaces E by its LU factors, so E itself is no longer available. Solving
  // with the identity as right-hand sides then gives the inverse column by column.
  PetscCall(MatLUFactor(E, nullptr, nullptr, nullptr));
  PetscCall(MatMatSolve(E, IK, Einv));

  // P is stored as a full n x n matrix, so its memory grows with the square of the system size.
  PetscCall(MatCreateSeqDense(PETSC_COMM_SELF, n, n, nullptr, &P));
  for(PetscInt i = 0; i < n; i++) PetscCall(MatSetValue(P, i, i, 1., INSERT_VALUES));
  PetscCall(MatAssemblyBegin(P, MAT_FINAL_ASSEMBLY));
  PetscCall(MatAssemblyEnd(P, MAT_FINAL_ASSEMBLY));
  PetscCall(MatAYPX(IK, -1., Einv, SAME_NONZERO_PATTERN));
  PetscCall(MatMatMult(IK, ZH, MAT_INITIAL_MATRIX, PETSC_DEFAULT, &W));
  PetscCall(MatMatMult(Z, W, MAT_INITIAL_MATRIX, PETSC_DEFAULT, &ZW));
  // Completes P. For K = 1 and E = 0.25, the part of a vector along z is multiplied by 1 + (4 - 1)
  // = 4, and what is orthogonal to z is unchanged.
  PetscCall(MatAXPY(P, 1., ZW, SAME_NONZERO_PATTERN));
  PetscCall(MatDuplicate(P, MAT_COPY_VALUES, out));

  // The caller owns the duplicate in out, so all the working matrices can go, P included.
  Mat all[] = {Z, ZH, AZ, E, Einv, IK, P, W, ZW};
  for(Mat &m : all) PetscCall(MatDestroy(&m));
  for(Vec &v : z) PetscCall(VecDestroy(&v));
  return 0;
}

// --- print mode

// Matlab text, or PETSc's binary format in FileName.bin.
static PetscErrorCode ILS_PrintObject(PetscObject object, const char *fileName,
                                      const char *objectName, int binary)
{
  PetscViewer viewer;
  // The name becomes the variable name in the Matlab text, so it must be set before the object is
  // viewed.
  PetscCall(PetscObjectSetName(object, objectName));
  if(binary) {
    std::string name = std::string(fileName) + ".bin";
    PetscCall(PetscViewerBinaryOpen(PETSC_COMM_WORLD, name.c_str(), FILE_MODE_WRITE, &viewer));
  }
  else {
    PetscCall(PetscViewerASCIIOpen(PETSC_COMM_WORLD, fileName, &viewer));
    PetscCall(PetscViewerPushFormat(viewer, PETSC_VIEWER_ASCII_MATLAB));
  }
  PetscCall(PetscObjectView(object, viewer));
  // Pops the format pushed above; the binary viewer had none pushed.
  if(!binary) PetscCall(PetscViewerPopFormat(viewer));
  PetscCall(PetscViewerDestroy(&viewer));
  return 0;
}

// Computes the matrix through ILS_ExplicitMatrix and writes it and b to files. Subtract is 1 for
// both print names, so the matrix written is that of I - G.
static PetscErrorCode printMode(Mat A, Vec B, int binary)
{
  Mat M;
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Launching Print mode (no resolution):\n"));
  if(binary) PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Print mode: Binary option enabled\n"));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Print mode: computing Iteration Matrix..."));
  PetscCall(ILS_ExplicitMatrix(A, &M));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "done\nPrint mode: printing Iteration Matrix..."));
  PetscCall(ILS_PrintObject((PetscObject)M, "file_mat_itmat.m", "IterationMatrix", binary));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "done\nPrint mode: printing Right Hand Side..."));
  PetscCall(ILS_PrintObject((PetscObject)B, "file_vec_rhs.m", "RightHandSide", binary));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "done\n"));
  PetscCall(MatDestroy(&M));
  return 0;
}

// --- the operation

static PetscErrorCode krylov(Mat A, Vec X, Vec B, Operation *Op, int nbrFields, KSP *ksp)
{
  PC pc;
  // A copy, because the name is replaced below for the deflated variant while the operation's own
  // string must stay as it is.
  std::string name = Op->Case.IterativeLinearSolver.Type;
  int restart = Op->Case.IterativeLinearSolver.Restart;
  Mat P = nullptr;
  PetscCall(KSPCreate(PETSC_COMM_WORLD, ksp));
  PetscCall(KSPSetOperators(*ksp, A, A));
  // The tolerance is PETSc's relative one, unlike the absolute test of ILS_Jacobi; the absolute
  // and divergence tolerances keep their defaults.
  PetscCall(KSPSetTolerances(*ksp, Op->Case.IterativeLinearSolver.Tolerance, PETSC_DEFAULT,
                             PETSC_DEFAULT, Op->Case.IterativeLinearSolver.MaxIter));
  PetscCall(KSPGetPC(*ksp, &pc));
  if(name == "dgmres_ddm") {
    // The integer division drops an incomplete last group: 7 views for 3 fields give 2 groups, and
    // the last view is not used.
    int K = List_Count(Op->Case.IterativeLinearSolver.NeighborFieldTag) / nbrFields;
    if(K >= 1) {
      PetscCall(PetscPrintf(PETSC_COMM_WORLD,
                            "DGMRES for DDM: adding %d vectors to the deflation...\n", K));
      PetscCall(ILS_DeflationDDM(A, Op, nbrFields, K, &P));
      // PCMAT applies the preconditioner by multiplying with the matrix P, which already is the
      // approximate inverse, so nothing is factored or solved here.
      PetscCall(PCSetType(pc, PCMAT));
      PetscCall(PCSetOperators(pc, A, P));
      PetscCall(KSPSetReusePreconditioner(*ksp, PETSC_TRUE));
      // With right preconditioning GMRES monitors the residual of the original system, so the
      // tolerance keeps its meaning with P in place.
      PetscCall(KSPSetPCSide(*ksp, PC_RIGHT));
    }
    // "dgmres_ddm" is a name of this operation and not a PETSc solver type, so PETSc is given
    // plain GMRES.
    name = "gmres";
  }
  else
    PetscCall(PCSetType(pc, PCNONE));
  PetscCall(KSPSetType(*ksp, name.c_str()));
  // The restart length applies to the GMRES family only. A value of 0 or less leaves PETSc's
  // default.
  if(restart > 0 && (name == "gmres" || name == "dgmres" || name == "lgmres" || name == "fgmres"))
    PetscCall(KSPGMRESSetRestart(*ksp, restart));
  // Called after the settings above, so options from the database override the operation's own
  // values.
  PetscCall(KSPSetFromOptions(*ksp));
  PetscCall(KSPSolve(*ksp, B, X));
  PetscCall(KSPView(*ksp, PETSC_VIEWER_STDOUT_WORLD));
  // The preconditioner holds its own reference to P, so the local one can be released while the
  // KSP lives on. A null P is accepted.
  PetscCall(MatDestroy(&P));
  return 0;
}

// Reads b from the views, wraps the operation list as a shell matrix, then prints, iterates or
// calls the Krylov solver. PetscCall returns at the first failure, so the releases at the end run
// only on success.
static PetscErrorCode solve(Resolution *Res, Operation *Op, DofData *D, GeoData *G)
{
  const char *name = Op->Case.IterativeLinearSolver.Type;
  int restart = Op->Case.IterativeLinearSolver.Restart;
  PetscMPIInt processes;
  PetscCallMPI(MPI_Comm_size(PETSC_COMM_WORLD, &processes));
  if(processes > 1)
    PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Number of Processus\t: %d\n", (int)processes));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Iterative solver\t: %s\n", name));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Tolerance\t\t: %g\n",
                        Op->Case.IterativeLinearSolver.Tolerance));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Max. numb. of iterations: %i\n",
                        Op->Case.IterativeLinearSolver.MaxIter));
  if(restart > 0)
    PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Restart\t\t\t: %i\n", restart));
  else
    PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Restart\t\t\t: No Restart\n"));
  // Jacobi needs the bare G(x) for its fixed point; the other names, print modes included, work
  // with x - G(x).
  int subtract = strcmp(name, "jacobi") ? 1 : 0;

  int nbrFields = List_Count(Op->Case.IterativeLinearSolver.MyFieldTag);
  ILS_FieldValues values;
  std::vector<int> positions, sizes;
  int total;
  // The field views hold b on entry. They must be read before the first product, which overwrites
  // them.
  PetscCall(ILS_ViewsToFieldValues(nbrFields, 0, Op, values, positions, sizes, total));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Number of Fields\t: %d\n", nbrFields));
  for(int i = 0; i < nbrFields; i++)
    PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Local size of Field %d: %d\n", i, sizes[i]));
  PetscCall(PetscPrintf(PETSC_COMM_WORLD, "Total system size: %d\n", total));
  // Counts vector entries, where total counts complex values: 5 values give 5 here and 10 in the
  // real build.
  PetscInt size = total;
#if !KESTRUM_COMPLEX
  size = 2 * total;
  PetscCall(PetscPrintf(PETSC_COMM_WORLD,
                        "PETSc REAL arithmetic -> system size is doubled: n=%d\n", (int)size));
#endif

  Vec X, B;
  PetscInt local;
  PetscCall(VecCreateSeq(PETSC_COMM_SELF, size, &X));
  PetscCall(VecGetLocalSize(X, &local));
  PetscCall(VecDuplicate(X, &B));
  PetscCall(ILS_FieldValuesToVec(values, B));

  ILS_Context *ctx;
  Mat A;
  KSP ksp = nullptr;
  PetscCall(ILS_CreateContext(&ctx));
  PetscCall(ILS_SetContext(ctx, subtract, positions, sizes, Res, Op, D, G));
  PetscCall(MatCreateShell(PETSC_COMM_WORLD, local, local, size, size, ctx, &A));
  PetscCall(MatShellSetContext(A, ctx));
  // Lets PETSc call ILS_MatMult whenever the Krylov solver asks for a product with A; Jacobi and
  // the matrix builders call it directly.
  PetscCall(MatShellSetOperation(A, MATOP_MULT, (void (*)(void))ILS_MatMult));
  PetscCall(PetscBarrier((PetscObject)A));

  if(!strcmp(name, "print") || !strcmp(name, "print_bin"))
    PetscCall(printMode(A, B, !strcmp(name, "print_bin")));
  else {
    if(!strcmp(name, "jacobi"))
      PetscCall(ILS_Jacobi(A, X, B, Op->Case.IterativeLinearSolver.Tolerance,
                           Op->Case.IterativeLinearSolver.MaxIter));
    else
      PetscCall(krylov(A, X, B, Op, nbrFields, &ksp));
    // After the iterations the views still hold the output of the last product, so the solution
    // must be written back explicitly. The print branch skips this.
    PetscCall(ILS_VecToFieldValues(X, sizes, values));
    for(int i = 0; i < nbrFields; i++) PetscCall(importField(positions[i], values[i]));
  }
  PetscCall(VecDestroy(&X));
  PetscCall(VecDestroy(&B));
  PetscCall(MatDestroy(&A));
  PetscCall(KSPDestroy(&ksp));
  // Comes last: the shell matrix uses the context, and the KSP keeps a reference to that matrix
  // until it is destroyed. After Jacobi or print mode ksp is still null, which KSPDestroy accepts.
  PetscCall(ILS_DestroyContext(&ctx));
  return 0;
}

// Returns -1 without a field, else the PETSc error code of solve, which is 0 on success.
int Operation_IterativeLinearSolver(Resolution *Res, Operation *Op, DofData *D, GeoData *G)
{
  // Checked before any work: each of these would index past the views or divide by zero.
  int nbrFields = List_Count(Op->Case.IterativeLinearSolver.MyFieldTag);
  if(nbrFields < 1) {
    Msg_Error("IterativeLinearSolver needs at least one field");
    return -1;
  }
  checkGroup(Op, nbrFields, 0);
  // The deflation list is used by this solver name only, so its views are not checked for the
  // others. An empty list gives K = 0 and no group to check.
  if(!strcmp(Op->Case.IterativeLinearSolver.Type, "dgmres_ddm")) {
    int K = List_Count(Op->Case.IterativeLinearSolver.NeighborFieldTag) / nbrFields;
    for(int k = 1; k <= K; k++) checkGroup(Op, nbrFields, k);
  }
  return (int)solve(Res, Op, D, G);
}

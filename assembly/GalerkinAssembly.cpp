// assembly/GalerkinAssembly.cpp: the assembly functions of terms by time-derivative kind: for
// one Dof pair and its coefficient c, which matrices of the current system receive which
// multiple of c under the current time scheme, and which past solutions go to the right-hand
// side; the harmonic-coupling and Dof-collection overrides; the block target of a term.
// Reads:   Current (TypeAssembly, TypeTime, NbrHar, DTime, Theta, Beta, Gamma, Gear data,
//          DofData with its matrices, solutions and pulsations).
// Writes:  the current DofData's matrices and vectors (separate matrices made on first use).
// Errors:  Msg_Error "... not implemented ..." (see each function), "Missing solution x(n-%d)
//          for the time scheme (DofData %d)"; once-per-run warnings for discarded terms.
#include "GalerkinTerm.h"

#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <cmath>

enum { TIME_STATIC = 1, TIME_THETA = 2, TIME_NEWMARK = 3, TIME_GEAR = 4 };
enum { ASSEMBLY_SEPARATE = 2 };

// Once-per-run warnings (never reset).
static int warnedDtDofStatic, warnedDtDtDofStatic, warnedDtDtDofTheta, warnedDt, warnedDtDt;

static void warnOnce(int *Flag, const char *Text)
{
  if(*Flag) return;
  *Flag = 1;
  Msg_Warning("%s", Text);
}

// Overrides of the operation interpreter.
static const double *couplingH;
static int couplingSecond;
static LinAlg_Matrix *couplingA2;
static LinAlg_Vector *couplingB2;
static RecordTree *collectTree;

void Cal_SetHarmonicCoupling(const double *H, int Second, LinAlg_Matrix *A2, LinAlg_Vector *b2)
{
  couplingH = H;
  couplingSecond = Second;
  couplingA2 = A2;
  couplingB2 = b2;
}

void Cal_SetCollectTermDofs(RecordTree *DofTree) { collectTree = DofTree; }

Cal_AssembleFunction Cal_ActiveAssembleFunction(Cal_AssembleFunction F)
{
  if(couplingH && !couplingSecond) F = Cal_AssembleTerm_HarmonicCoupling;
  if(collectTree) F = Cal_CollectTermDofs;
  if(couplingH && couplingSecond) F = Cal_AssembleTerm_HarmonicCoupling2;
  return F;
}

Cal_AssembleFunction Cal_AssembleFunctionOfKind(int TypeTimeDerivative)
{
  switch(TypeTimeDerivative) {
  case TD_NONE: return Cal_AssembleTerm_NoTimeDerivative;
  case TD_DT: return Cal_AssembleTerm_Dt;
  case TD_DTDOF: return Cal_AssembleTerm_DtDof;
  case TD_DTDT: return Cal_AssembleTerm_DtDt;
  case TD_DTDTDOF: return Cal_AssembleTerm_DtDtDof;
  case TD_JACNL: return Cal_AssembleTerm_JacNL;
  case TD_NEVERDT: return Cal_AssembleTerm_NeverDt;
  case TD_DTNL: return Cal_AssembleTerm_DtNL;
  case TD_DTDOFJACNL: return Cal_AssembleTerm_DtDofJacNL;
  }
  Msg_Error("Unknown type of Operator for Galerkin term (%d)", TypeTimeDerivative);
  return Cal_AssembleTerm_NoTimeDerivative;
}

// --- targets ---------------------------------------------------------------------------------

// Dofs of one harmonic pair lie next to each other from the harmonic-0 Dof: one per pair in
// Kestrum, two (re, im) in Kestrum-real.
enum { DOFS_PER_PAIR = 2 / DOF_HARMONIC_STEP };

static int isHarmonic() { return Current.NbrHar > 1; }

// The separate matrix k (1..3) and its vector, created zeroed on first use.
static void separate(int k, LinAlg_Matrix **A, LinAlg_Vector **b)
{
  DofData *D = Current.DofData;
  LinAlg_Matrix *M[3] = {&D->M1, &D->M2, &D->M3};
  LinAlg_Vector *m[3] = {&D->m1, &D->m2, &D->m3};
  if(D->Flag_Init[k] != 1) {
    LinAlg_CreateMatrix(M[k - 1], &D->Solver, D->NbrDof, D->NbrDof);
    LinAlg_CreateVector(m[k - 1], &D->Solver, D->NbrDof);
    LinAlg_ZeroMatrix(M[k - 1]);
    LinAlg_ZeroVector(m[k - 1]);
    D->Flag_Init[k] = 1;
  }
  *A = M[k - 1];
  *b = m[k - 1];
}

// A += Factor c (complex factor) for every harmonic pair of the two Dofs; ωh-dependent
// factors are applied by the callers through Omega (0: none, 1: j ω, 2: -ω²).
static void addPairs(Dof *Equ, Dof *Unk, const double *Val, double f, int Omega, LinAlg_Matrix *A,
                     LinAlg_Vector *b)
{
  int NbrHar = Current.NbrHar;
  if(NbrHar == 1) {
    double c[2] = {f * Val[0], 0.};
    Dof_AddPairToSystem(Equ, Unk, 1, c, A, b);
    return;
  }
  for(int h = 0, p = 0; h < NbrHar; h += 2, p++) {
    double re = f * Val[h], im = f * Val[h + 1];
    double w = (Omega && Current.DofData->Val_Pulsation) ? Current.DofData->Val_Pulsation[p] : 0.;
    double c[2];
    if(Omega == 1) c[0] = -im * w, c[1] = re * w;
    else if(Omega == 2) c[0] = -w * w * re, c[1] = -w * w * im;
    else c[0] = re, c[1] = im;
    Dof_AddPairToSystem(Equ + p * DOFS_PER_PAIR, Unk + p * DOFS_PER_PAIR, NbrHar, c, A, b);
  }
}

// x(n-k): f c into the right-hand side (real problems only: past terms are time schemes).
static void addPast(Dof *Equ, Dof *Unk, const double *Val, int k, double f)
{
  if(f == 0.) return;  // e.g. θ = 1: no history term, so no solution needed
  DofData *D = Current.DofData;
  Solution *first = D->Solutions ? (Solution *)List_ElementPtr(D->Solutions, 0) : nullptr;
  int n = D->CurrentSolution && first ? (int)(D->CurrentSolution - first) : -1;
  if(n - k < 0) {
    // Without that solution the scheme would silently lose its history term.
    Msg_Error("Missing solution x(n-%d) for the time scheme (DofData %d)", k, D->Num);
    return;
  }
  Solution *S = first + (n - k);
  double c[2] = {f * Val[0], 0.};
  Dof_AddKnownToRhs(Equ, Unk, 1, c, S, &S->x, &D->b);
}

static void addA(Dof *Equ, Dof *Unk, const double *Val, double f)
{
  addPairs(Equ, Unk, Val, f, 0, &Current.DofData->A, &Current.DofData->b);
}

// --- the functions by kind --------------------------------------------------------------------

void Cal_AssembleTerm_NoTimeDerivative(Dof *Equ, Dof *Unk, double *Val)
{
  LinAlg_Matrix *A;
  LinAlg_Vector *b;
  if(Current.TypeAssembly == ASSEMBLY_SEPARATE) {
    separate(1, &A, &b);
    addPairs(Equ, Unk, Val, 1., 0, A, b);
    return;
  }
  if(isHarmonic()) return addA(Equ, Unk, Val, 1.);
  switch(Current.TypeTime) {
  case TIME_THETA:
    addA(Equ, Unk, Val, Current.Theta);
    addPast(Equ, Unk, Val, 1, Current.Theta - 1.);
    break;
  case TIME_NEWMARK:
    addA(Equ, Unk, Val, Current.Beta);
    addPast(Equ, Unk, Val, 1, 2. * Current.Beta - Current.Gamma - 0.5);
    addPast(Equ, Unk, Val, 2, Current.Gamma - Current.Beta - 0.5);
    break;
  default: addA(Equ, Unk, Val, 1.);  // static and Gear
  }
}

void Cal_AssembleTerm_DtDof(Dof *Equ, Dof *Unk, double *Val)
{
  LinAlg_Matrix *A;
  LinAlg_Vector *b;
  if(Current.TypeAssembly == ASSEMBLY_SEPARATE) {
    separate(2, &A, &b);
    addPairs(Equ, Unk, Val, 1., 0, A, b);
    return;
  }
  if(isHarmonic()) {
    addPairs(Equ, Unk, Val, 1., 1, &Current.DofData->A, &Current.DofData->b);
    return;
  }
  double dt = Current.DTime, g = Current.Gamma;
  switch(Current.TypeTime) {
  case TIME_STATIC: warnOnce(&warnedDtDofStatic, "Discarded DtDof term in static analysis"); break;
  case TIME_THETA:
    addA(Equ, Unk, Val, 1. / dt);
    addPast(Equ, Unk, Val, 1, 1. / dt);
    break;
  case TIME_NEWMARK:
    addA(Equ, Unk, Val, g / dt);
    addPast(Equ, Unk, Val, 1, (2. * g - 1.) / dt);
    addPast(Equ, Unk, Val, 2, (1. - g) / dt);
    break;
  case TIME_GEAR: {
    double f = 1. / (Current.GearBeta * dt);
    addA(Equ, Unk, Val, f);
    for(int k = 1; k <= (int)Current.GearOrder && k <= 6; k++) addPast(Equ, Unk, Val, k, Current.GearCoef[k - 1] * f);
    break;
  }
  }
}

void Cal_AssembleTerm_DtDtDof(Dof *Equ, Dof *Unk, double *Val)
{
  LinAlg_Matrix *A;
  LinAlg_Vector *b;
  if(Current.TypeAssembly == ASSEMBLY_SEPARATE) {
    separate(3, &A, &b);
    addPairs(Equ, Unk, Val, 1., 0, A, b);
    return;
  }
  if(isHarmonic()) {
    addPairs(Equ, Unk, Val, 1., 2, &Current.DofData->A, &Current.DofData->b);
    return;
  }
  double dt2 = Current.DTime * Current.DTime;
  switch(Current.TypeTime) {
  case TIME_STATIC: warnOnce(&warnedDtDtDofStatic, "Discarded DtDtDof term in static analysis"); break;
  case TIME_THETA: warnOnce(&warnedDtDtDofTheta, "Discarded DtDtDof term in Theta time scheme"); break;
  case TIME_NEWMARK:
    addA(Equ, Unk, Val, 1. / dt2);
    addPast(Equ, Unk, Val, 1, 2. / dt2);
    addPast(Equ, Unk, Val, 2, -1. / dt2);
    break;
  case TIME_GEAR: Msg_Error("DtDtDof not implemented for Gear's method"); break;
  }
}

void Cal_AssembleTerm_Dt(Dof *Equ, Dof *Unk, double *Val)
{
  warnOnce(&warnedDt, "Dt not implemented, using DtDof instead");
  Cal_AssembleTerm_DtDof(Equ, Unk, Val);
}

void Cal_AssembleTerm_DtDt(Dof *Equ, Dof *Unk, double *Val)
{
  warnOnce(&warnedDtDt, "DtDt not implemented, using DtDtDof instead");
  Cal_AssembleTerm_DtDtDof(Equ, Unk, Val);
}

void Cal_AssembleTerm_DtNL(Dof *Equ, Dof *Unk, double *Val)
{
  if(Current.TypeAssembly == ASSEMBLY_SEPARATE) return Msg_Error("DtNL not implemented for separate assembly");
  if(isHarmonic()) return Msg_Error("DtNL not implemented for separate assembly in harmonic analysis");
  switch(Current.TypeTime) {
  case TIME_STATIC: warnOnce(&warnedDtDofStatic, "Discarded DtDof term in static analysis"); break;
  case TIME_THETA: addA(Equ, Unk, Val, 1. / Current.DTime); break;
  case TIME_NEWMARK: Msg_Error("DtNL not implemented for separate assembly with Newmark scheme"); break;
  case TIME_GEAR: Msg_Error("DtNL not implemented for Gear's method"); break;
  }
}

static void addJ(Dof *Equ, Dof *Unk, const double *Val, double f)
{
  addPairs(Equ, Unk, Val, f, 0, &Current.DofData->Jac, nullptr);
}

void Cal_AssembleTerm_JacNL(Dof *Equ, Dof *Unk, double *Val)
{
  if(Current.TypeAssembly == ASSEMBLY_SEPARATE) return Msg_Error("JacNL not implemented for separate assembly");
  if(!isHarmonic() && Current.TypeTime == TIME_NEWMARK) return Msg_Error("JacNL not implemented for Newmark's method");
  addJ(Equ, Unk, Val, 1.);
}

void Cal_AssembleTerm_DtDofJacNL(Dof *Equ, Dof *Unk, double *Val)
{
  if(Current.TypeAssembly == ASSEMBLY_SEPARATE)
    return Msg_Error("DtDofJacNL not implemented for separate assembly");
  if(isHarmonic()) return Msg_Error("DtDofJacNL not implemented for multi-harmonic analysis");
  switch(Current.TypeTime) {
  case TIME_STATIC: warnOnce(&warnedDtDofStatic, "Discarded DtDof term in static analysis"); break;
  case TIME_THETA:
    if(std::fabs(Current.Theta - 1.) > 0.001)
      return Msg_Error("Theta method not implemented for nonlinear problems when Theta != 1.0");
    addJ(Equ, Unk, Val, 1. / Current.DTime);
    break;
  case TIME_NEWMARK: Msg_Error("DtDofJacNL not implemented for Newmark scheme"); break;
  case TIME_GEAR: addJ(Equ, Unk, Val, 1. / (Current.GearBeta * Current.DTime)); break;
  }
}

void Cal_AssembleTerm_NeverDt(Dof *Equ, Dof *Unk, double *Val)
{
  if(Current.TypeAssembly == ASSEMBLY_SEPARATE) return Msg_Error("NeverDt not implemented for separate assembly");
  addA(Equ, Unk, Val, 1.);
}

// Re(c) H[i][j] for (test Dof of harmonic i, unknown Dof of harmonic j), single-harmonic.
static void coupling(Dof *Equ, Dof *Unk, const double *Val, LinAlg_Matrix *A, LinAlg_Vector *b)
{
  int n = Current.NbrHar;
  for(int i = 0; i < n; i++)
    for(int j = 0; j < n; j++) {
      double c[2] = {Val[0] * couplingH[i * n + j], 0.};
      if(c[0] == 0.) continue;
      // the Dof of harmonic i sits i / step places after the harmonic-0 Dof
      Dof_AddPairToSystem(Equ + i / DOF_HARMONIC_STEP, Unk + j / DOF_HARMONIC_STEP, 1, c, A, b);
    }
}

void Cal_AssembleTerm_HarmonicCoupling(Dof *Equ, Dof *Unk, double *Val)
{
  coupling(Equ, Unk, Val, &Current.DofData->A, &Current.DofData->b);
}

void Cal_AssembleTerm_HarmonicCoupling2(Dof *Equ, Dof *Unk, double *Val)
{
  if(couplingA2 && couplingB2) coupling(Equ, Unk, Val, couplingA2, couplingB2);
}

// An unknown Dof (or the reference of a Link) into the collection, when absent.
static void collect(Dof *d)
{
  if(!d) return;
  if(d->Type == DOF_LINK) d = d->DofRef;
  if(d && d->Type == DOF_UNKNOWN && !Tree_Contains(collectTree, d)) Tree_Add(collectTree, d);
}

void Cal_CollectTermDofs(Dof *Equ, Dof *Unk, double *)
{
  collect(Unk);
  collect(Equ);
}

int Cal_BlockTarget(Cal_AssembleFunction F, LinAlg_Matrix **A, LinAlg_Vector **b, double Factor[2])
{
  DofData *D = Current.DofData;
  if(!D || F != Cal_ActiveAssembleFunction(F)) return 0;
  Factor[0] = 1., Factor[1] = 0.;
  *A = &D->A, *b = &D->b;
  int harmonic = isHarmonic();
  double w = (harmonic && D->Val_Pulsation) ? D->Val_Pulsation[0] : 0.;
  if(harmonic && Current.NbrHar != 2) return 0;  // one pulsation per block
  if(Current.TypeAssembly == ASSEMBLY_SEPARATE) {
    int k = F == Cal_AssembleTerm_NoTimeDerivative ? 1 : F == Cal_AssembleTerm_DtDof ? 2
          : F == Cal_AssembleTerm_DtDtDof ? 3 : 0;
    if(!k) return 0;
    separate(k, A, b);
    return 1;
  }
  if(F == Cal_AssembleTerm_NeverDt) return 1;
  if(F == Cal_AssembleTerm_NoTimeDerivative)
    return harmonic || Current.TypeTime == TIME_STATIC || Current.TypeTime == TIME_GEAR;
  if(harmonic && F == Cal_AssembleTerm_DtDof) {
    Factor[0] = 0., Factor[1] = w;
    return 1;
  }
  if(harmonic && F == Cal_AssembleTerm_DtDtDof) {
    Factor[0] = -w * w;
    return 1;
  }
  if(F == Cal_AssembleTerm_JacNL && (harmonic || Current.TypeTime != TIME_NEWMARK)) {
    *A = &D->Jac, *b = nullptr;
    return 1;
  }
  return 0;
}

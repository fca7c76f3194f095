// Legacy/TimeUpdate.cpp: Update, the Theta and Newmark iteration matrix and right-hand side
// of one step built from the separately generated matrices M1..M3 and vectors m1..m3.
// State:   one record per DofData (first update done, the system, DTime and scheme parameters
//          of the last build of A, the coefficients, a work vector of that system's size and
//          the source value of each solution by its index); kept per system so that systems
//          of different sizes can be updated alternately. Reset by Update_ResetState.
// Reads:   Current (TypeTime, Time, TimeStep, DTime, Theta, Beta, Gamma).
// Writes:  the DofData's A, b and solutions.
// Errors:  "No initialized solution available for update", "Incompatible time", "Wrong type of
//          analysis for update", "No system available for Update", "Generated system is of
//          dimension zero".
#include "TimeLoops.h"
#include "ResolutionDriver.h"
#include "SolutionOperations.h"
#include "SystemGeneration.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "assembly/ValueOperations.h"
#include "common/GrowList.h"
#include "common/Message.h"

#include <cstring>

struct UpdateState {
  DofData *D;
  int Done;                // first update of this system done
  int Scheme;              // 2 Theta, 3 Newmark: the scheme of the last build of A
  double DTime, Theta, Beta, Gamma;
  double c[9];
  LinAlg_Vector Work;
  GrowList *Sources;       // double: source value of solution i
};

static GrowList *States = nullptr;  // of UpdateState; written by Operation_Update only

void Update_ResetState()
{
  for(int i = 0; i < List_Count(States); i++) {
    UpdateState *s = (UpdateState *)List_ElementPtr(States, i);
    if(s->Done) LinAlg_DestroyVector(&s->Work);
    List_Delete(s->Sources);
  }
  List_Delete(States);
  States = nullptr;
}

static UpdateState *stateOf(DofData *D)
{
  if(!States) States = List_Create(2, 2, sizeof(UpdateState));
  for(int i = 0; i < List_Count(States); i++) {
    UpdateState *s = (UpdateState *)List_ElementPtr(States, i);
    if(s->D == D) return s;
  }
  UpdateState s;
  memset((void *)&s, 0, sizeof(s));
  s.D = D;
  s.Sources = List_Create(20, 20, sizeof(double));
  List_Add(States, &s);
  return (UpdateState *)List_ElementPtr(States, List_Count(States) - 1);
}

static double sourceValue(int ExpressionIndex)
{
  if(ExpressionIndex < 0) return 1.;
  Value v;
  Cal_ZeroScalar(&v);
  Cal_ExpressionAtPointByIndex(ExpressionIndex, nullptr, 0., 0., 0., &v);
  return v.Val[0];
}

static void setSource(UpdateState *s, int Index, double f)
{
  if(Index < 0) return;
  double zero = 0.;
  while(List_Count(s->Sources) <= Index) List_Add(s->Sources, &zero);
  List_Write(s->Sources, Index, &f);
}

static double getSource(UpdateState *s, int Index)
{
  double f = 0.;
  if(Index >= 0 && Index < List_Count(s->Sources)) List_Read(s->Sources, Index, &f);
  return f;
}

// The solution of the current step, found or appended; -1 on failure, else its index.
static int stepSolution(DofData *D, int ExpressionIndex, UpdateState *s)
{
  int step = (int)Current.TimeStep, n = List_Count(D->Solutions);
  for(int i = 0; i < n; i++) {
    Solution *sol = (Solution *)List_ElementPtr(D->Solutions, i);
    if(sol->TimeStep != step) continue;
    if(sol != D->CurrentSolution) {
      Msg_Error("Incompatible time");
      return -1;
    }
    setSource(s, i, sourceValue(ExpressionIndex));
    return i;
  }
  Solution_New(D, 0);  // of the current time step, zero
  setSource(s, n, sourceValue(ExpressionIndex));
  return n;
}

// The source value one step back, stored in the Back solutions before Index.
static void sourceOneStepBack(UpdateState *s, int Index, int Back, int ExpressionIndex)
{
  Current.Time -= Current.DTime;
  Current.TimeStep -= 1.;
  double f = sourceValue(ExpressionIndex);
  Current.Time += Current.DTime;
  Current.TimeStep += 1.;
  for(int k = 1; k <= Back; k++) setSource(s, Index - k, f);
}

static void thetaCoefficients(double *c)
{
  c[0] = 1. / Current.DTime;
  c[1] = Current.Theta;
  c[2] = -1. / Current.DTime;
  c[3] = 1. - Current.Theta;
}

static void newmarkCoefficients(double *c)
{
  double dt = Current.DTime, b = Current.Beta, g = Current.Gamma;
  c[0] = 1. / (dt * dt);
  c[1] = g / dt;
  c[2] = b;
  c[3] = -2. / (dt * dt);
  c[4] = (1. - 2. * g) / dt;
  c[5] = g + 0.5 - 2. * b;
  c[6] = 1. / (dt * dt);
  c[7] = (g - 1.) / dt;
  c[8] = 0.5 - g + b;
}

// A = sum c[k] M_k over the assembled matrices; order M3, M2, M1 with c0, c1, c2 (Newmark)
// or M2, M1 with c0, c1 (Theta).
static void buildMatrix(DofData *D, LinAlg_Matrix **M, const int *Flag, const double *c, int Nbr)
{
  LinAlg_ZeroMatrix(&D->A);
  for(int k = 0; k < Nbr; k++)
    if(Flag[k] && c[k] != 0.) LinAlg_AddMatrixProdMatrixDouble(&D->A, M[k], c[k], &D->A);
  LinAlg_AssembleMatrix(&D->A);
}

// b = b - c M x (work holds M x); skipped for c = 0 or a matrix not assembled.
static void subtractProduct(LinAlg_Matrix *M, int Flag, double c, LinAlg_Vector *x,
                            LinAlg_Vector *Work, LinAlg_Vector *b)
{
  if(!Flag || c == 0.) return;
  LinAlg_ProdMatrixVector(M, x, Work);
  LinAlg_AddVectorProdVectorDouble(b, Work, -c, b);
}

static void addSource(LinAlg_Vector *m, int Flag, double Factor, LinAlg_Vector *b)
{
  if(!Flag || Factor == 0.) return;
  LinAlg_AddVectorProdVectorDouble(b, m, Factor, b);
}

// The right-hand side: Nbr matrices (M3, M2, M1 for Newmark; M2, M1 for Theta) with NbrPast
// past solutions, coefficient c[Nbr (p + 1) + k] for past solution p and matrix k.
static void buildRHS(DofData *D, UpdateState *s, int Current_, LinAlg_Matrix **M,
                     LinAlg_Vector **m, const int *Flag, int Nbr, int NbrPast)
{
  const double *c = s->c;
  LinAlg_ZeroVector(&D->b);
  for(int p = 1; p <= NbrPast; p++) {
    Solution *sol = (Solution *)List_ElementPtr(D->Solutions, Current_ - p);
    for(int k = 0; k < Nbr; k++)
      subtractProduct(M[k], Flag[k], c[Nbr * p + k], &sol->x, &s->Work, &D->b);
  }
  for(int p = 0; p <= NbrPast; p++) {
    double f = getSource(s, Current_ - p);
    for(int k = 0; k < Nbr; k++) addSource(m[k], Flag[k], c[Nbr * p + k] * f, &D->b);
  }
  LinAlg_AssembleVector(&D->b);
}

void Operation_Update(ResolutionSystem *System, DofData *D, int ExpressionIndex)
{
  if(!D->Solutions) {
    Msg_Error("No initialized solution available for update");
    return;
  }
  UpdateState *s = stateOf(D);
  int index = stepSolution(D, ExpressionIndex, s);
  if(index < 0) return;
  int scheme = Current.TypeTime;
  if(scheme != 2 && scheme != 3) {
    Msg_Error("Wrong type of analysis for update");
    return;
  }
  LinAlg_Matrix *M[3];
  LinAlg_Vector *m[3];
  int flag[3], nbr = scheme == 2 ? 2 : 3, past = scheme == 2 ? 1 : 2;
  if(scheme == 2) {
    M[0] = &D->M2; m[0] = &D->m2; flag[0] = D->Flag_Init[2] == 1;
    M[1] = &D->M1; m[1] = &D->m1; flag[1] = D->Flag_Init[1] == 1;
  }
  else {
    M[0] = &D->M3; m[0] = &D->m3; flag[0] = D->Flag_Init[3] == 1;
    M[1] = &D->M2; m[1] = &D->m2; flag[1] = D->Flag_Init[2] == 1;
    M[2] = &D->M1; m[2] = &D->m1; flag[2] = D->Flag_Init[1] == 1;
  }
  if(!flag[0] && !flag[1] && (scheme == 2 || !flag[2])) {
    Msg_Error("No system available for Update");
    return;
  }
  if(index < past) {
    Msg_Error("Not enough initial solutions for Update");
    return;
  }
  int rebuild = !s->Done || s->Scheme != scheme || s->DTime != Current.DTime ||
                (scheme == 2 && s->Theta != Current.Theta) ||
                (scheme == 3 && (s->Beta != Current.Beta || s->Gamma != Current.Gamma));
  if(!s->Done) {
    s->Done = 1;
    sourceOneStepBack(s, index, past, ExpressionIndex);
    LinAlg_CreateVector(&s->Work, &D->Solver, D->NbrDof);
  }
  if(rebuild) {
    s->Scheme = scheme;
    s->DTime = Current.DTime;
    s->Theta = Current.Theta;
    s->Beta = Current.Beta;
    s->Gamma = Current.Gamma;
    if(scheme == 2) {
      thetaCoefficients(s->c);
      Msg_Info("Generate Theta Iteration Matrix (Theta=%g, DTime=%g)", Current.Theta, Current.DTime);
    }
    else {
      newmarkCoefficients(s->c);
      Msg_Info("Generate Newmark Iteration Matrix (Beta=%g, Gamma=%g, DTime=%g)", Current.Beta,
               Current.Gamma, Current.DTime);
    }
    buildMatrix(D, M, flag, s->c, nbr);
  }
  buildRHS(D, s, index, M, m, flag, nbr, past);
  int n = 0;
  LinAlg_GetVectorSize(&D->b, &n);
  if(!n) {
    Msg_Error("Generated system is of dimension zero");
    return;
  }
  Free_UnusedSolutions(D);
}

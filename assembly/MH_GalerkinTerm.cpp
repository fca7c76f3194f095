// assembly/MH_GalerkinTerm.cpp: Galerkin terms whose coefficient is an MHJacNL marker: the
// check of the term when it is prepared and, on each element, the harmonic-balance Jacobian
//   Ek[i][j][p][q] = Factor int phi_i . (sum_t d(x(t)) Ht[p][q]) . phi_j,
// x(t) the time value of the unknown quantity at the point (current solution), d the
// derivative expression of the marker, phi the mapped basis functions; the element matrix of
// harmonic blocks goes to the Jacobian matrix.
// Reads:   Problem_S (integration and Jacobian methods, expressions), Current (NbrHar,
//          DofData, its current solution), the case-2 sampling record.
// Writes:  Current point fields, Current.NbrHar = 1 while a sample is evaluated (restored),
//          the element's Jacobian fields, DofData->Jac.
// State:   the element matrix; the integration choice of the last (term, element type,
//          region).
// Errors:  see MultiHarmonic.h; a failing element adds nothing.
#include "MultiHarmonic.h"

#include "Cal_WholeQuantity.h"
#include "EvaluationState.h"
#include "FormRules.h"
#include "GalerkinTerm.h"
#include "Value.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
#include "language/ProblemStructure.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

enum { OPERATOR_PRODUCT = 3, ASSEMBLY_SEPARATE = 2 };
enum { NBR_MAX_BLOCK = NBR_MAX_HARMONIC * NBR_MAX_HARMONIC };

// --- preparation ------------------------------------------------------------------------------

static int isProduct(const WholeQuantity *q)
{
  return q->Type == WQ_BINARYOPERATOR && q->Case.Operator.TypeOperator == OPERATOR_PRODUCT;
}

// The coefficient forms: marker * Dof{} (factor 1), and constant * marker * Dof{} in either
// grouping (factor the constant).  Returns 0, or -1 after the message.
static int coefficientForm(const GalerkinTerm *T, const WholeQuantity *terms, int n, double *Factor)
{
  const int d = T->DofTermPosition;
  int ok;
  if(n == 3)
    ok = terms[0].Type == WQ_MHJACNL && d == 1 && isProduct(&terms[2]);
  else if(n == 5)
    ok = terms[0].Type == WQ_CONSTANT && terms[1].Type == WQ_MHJACNL &&
         ((isProduct(&terms[2]) && d == 3 && isProduct(&terms[4])) ||
          (d == 2 && isProduct(&terms[3]) && isProduct(&terms[4])));
  else {
    Msg_Error("Not allowed expression in Galerkin term with MHJacNL (%d terms) ", n);
    return -1;
  }
  if(ok) ok = terms[d].Type == WQ_QUANTITY && T->MetricTensorIndex < 0 && T->TestShape != 2;
  if(!ok) {
    Msg_Error("Not allowed expression in Galerkin term with MHJacNL");
    return -1;
  }
  *Factor = n == 5 ? terms[0].Case.Constant : 1.;
  return 0;
}

int MH_PrepareGalerkinTermJacNL(GalerkinTerm *T)
{
  GalerkinTermWork *W = T->WorkData;
  const int n = T->WholeQuantity ? List_Count(T->WholeQuantity) : 0;
  if(!W || !n) return 0;
  const WholeQuantity *terms = (const WholeQuantity *)List_ElementPtr(T->WholeQuantity, 0);
  int m = 0;
  while(m < n && terms[m].Type != WQ_MHJACNL) m++;
  if(m == n) return 0;
  W->MHJacNL.Marker = &terms[m];
  W->MHJacNL.Factor = 1.;
  W->MHJacNL.FreqOffSet = 0;
  int rc = 0;
  if(!W->Symmetric) {
    Msg_Error("Galerkin term with MHJacNL must be symmetrical");
    rc = -1;
  }
  if(T->TypeTimeDerivative != TD_JACNL) {
    Msg_Error("MHJacNL can only be used with JACNL");
    rc = -1;
  }
  if(coefficientForm(T, terms, n, &W->MHJacNL.Factor) < 0) rc = -1;
  const int H = Current.NbrHar, offset = 2 * terms[m].Case.MHJacNL.FreqOffSet;
  if(offset < 0) {
    Msg_Error("FreqOffSet in 'MHJacNL' must not be negative (%d)", terms[m].Case.MHJacNL.FreqOffSet);
    rc = -1;
  }
  else if(H >= 2 && offset >= H - 1) {
    if(offset > H - 2)
      Msg_Warning("FreqOffSet in 'MHJacNL' cannot exceed %d => set to %d ", (H - 2) / 2, (H - 2) / 2);
    W->MHJacNL.FreqOffSet = H - 2;
  }
  else W->MHJacNL.FreqOffSet = offset;
  return rc;
}

// --- per element ------------------------------------------------------------------------------

// Ek[i][j]: the NbrHar x NbrHar block of the pair (i, j), row-major.
static double Ek[NBR_MAX_BASISFUNCTIONS][NBR_MAX_BASISFUNCTIONS][NBR_MAX_BLOCK];

namespace {
struct ElementChoice {
  const GalerkinTerm *Term;
  int Type, Region;
  IntegrationCaseElement *Rule;
  JacobianCase *Case;
  JacobianFunction Function;
  int Dimension;
};
}  // namespace
static ElementChoice lastChoice;

// The integration rule and Jacobian of E for the term; -1 after the message.
static int elementChoice(Element *E, const GalerkinTerm *T, ElementChoice *C)
{
  IntegrationMethod *IM = (IntegrationMethod *)List_ElementPtr(Problem_S.IntegrationMethod, T->IntegrationMethodIndex);
  if(IM->CriterionIndex < 0 && lastChoice.Term == T && lastChoice.Type == E->Type && lastChoice.Region == E->Region) {
    *C = lastChoice;
    return 0;
  }
  lastChoice.Term = nullptr;
  IntegrationCase *IC = Get_IntegrationCase(E, IM->IntegrationCase, IM->CriterionIndex);
  if(!IC) return -1;
  if(IC->Type == INTEGRATION_ANALYTIC) {
    Msg_Error("Analytical integration not implemented for MHJacNL");
    return -1;
  }
  if(IC->Type != INTEGRATION_GAUSS && IC->Type != INTEGRATION_GAUSSLEGENDRE) {
    Msg_Error("Unknown type of Integration method (%s)", IM->Name);
    return -1;
  }
  JacobianMethod *JM = (JacobianMethod *)List_ElementPtr(Problem_S.JacobianMethod, T->JacobianMethodIndex);
  if(!(C->Case = Cal_JacobianCaseOfRegion(JM, E->Region))) {
    Msg_Error("Undefined Jacobian in Region %d", E->Region);
    return -1;
  }
  if(!(C->Function = Get_JacobianFunction(C->Case->TypeJacobian, E->Type, &C->Dimension))) return -1;
  if(!(C->Rule = Cal_IntegrationRuleOf(IC, IM, E))) return -1;
  C->Term = T, C->Type = E->Type, C->Region = E->Region;
  lastChoice = *C;
  return 0;
}

// The reference value (3 doubles) of entry e of side S at (u, v, w), shape functions in E.
static inline void referenceValue(const GalerkinSide *S, const QuantityEntry *e, Element *E, double u, double v,
                                  double w, double *r)
{
  r[0] = r[1] = r[2] = 0.;
  BasisFunctionPointer f = S->Functions[(int)(e->BasisFunction - S->First)];
  const int k = e->NumEntityInElement;
  if(f == BF_Node) r[0] = E->n[k];
  else if(f == BF_GradNode) r[0] = E->dndu[k][0], r[1] = E->dndu[k][1], r[2] = E->dndu[k][2];
  else if(f) f(E, k + 1, u, v, w, r);
}

namespace {
// What one integration point needs.
struct PointData {
  double Equ[NBR_MAX_BASISFUNCTIONS][3], Unk[NBR_MAX_BASISFUNCTIONS][3];
  double J[NBR_MAX_BLOCK][9];   // the sampled derivative projected, per harmonic block entry
};
}  // namespace

// The blocks of the element to the Jacobian matrix (or to an override of the interpreter,
// with the block's action on the real direction of the unknown's first pair).
static void handOver(GalerkinTermWork *W, Dof **Dofs, int N, int H)
{
  Cal_AssembleFunction F = Cal_ActiveAssembleFunction(W->Assemble);
  if(F == W->Assemble && Current.TypeAssembly == ASSEMBLY_SEPARATE) {
    Msg_Error("JacNL not implemented for separate assembly");
    return;
  }
  for(int i = 0; i < N; i++)
    for(int j = 0; j < N; j++) {
      const double *B = Ek[i][j];
      if(F == W->Assemble) MH_AddHarmonicBalanceToJacobian(Dofs[i], Dofs[j], B);
      else {
        double c[NBR_MAX_HARMONIC] = {B[0], H > 1 ? B[H] : 0.};
        F(Dofs[i], Dofs[j], c);
      }
    }
}

void MH_ComputeGalerkinTermJacNL(Element *E, GalerkinTerm *T, QuantityOnElement *QS)
{
  GalerkinTermWork *W = T->WorkData;
  Current.ElementAssemblyMode = 0;
  if(!W || !W->Equ.Functions || !W->MHJacNL.Marker) return;
  QuantityOnElement *QE = W->Equ.Q;
  const int N = QE->NbrElementaryBasisFunction, H = Current.NbrHar;
  if(N == 0) return;
  if(N > NBR_MAX_BASISFUNCTIONS)
    Msg_Fatal("Number of basis functions (%d) exceeds NBR_MAX_BASISFUNCTIONS: please recompile after "
              "changing Interface/ProData.h", N);
  if(H > NBR_MAX_HARMONIC) {
    Msg_Error("Multi-harmonic values hold at most %d harmonics (%d)", (int)NBR_MAX_HARMONIC, H);
    return;
  }
  Dof *Dofs[NBR_MAX_BASISFUNCTIONS];
  for(int i = 0; i < N; i++)
    if(!(Dofs[i] = QE->BasisFunction[i].Dof)) return;  // entries without Dofs: nothing to add to
  ElementChoice C;
  if(elementChoice(E, T, &C) < 0) return;
  E->JacobianCase = C.Case;
  Get_FillElementCoordinates(E);

  // The harmonic values of the element's entries, from the current solution.
  static double X[NBR_MAX_BASISFUNCTIONS][NBR_MAX_HARMONIC];
  for(int i = 0; i < N; i++) MH_DofHarmonicValues(Dofs[i], X[i]);
  const int nc = W->Dof.ValueType == SCALAR ? 1 : 3;
  const int offset = W->MHJacNL.FreqOffSet;
  for(int i = 0; i < N; i++) memset(Ek[i], 0, (i + 1) * sizeof(Ek[i][0]));

  static PointData P;
  const int nbrNodes = E->GeoElement->NbrNodes, nbrPoints = C.Rule->NumberOfPoints;
  const int errors = Msg.errorCount;
  MH_RealProductFunction product = nullptr;
  int productType = -1;
  for(int g = 0; g < nbrPoints && Msg.errorCount == errors; g++) {
    double u, v, w, weight;
    C.Rule->Function(nbrPoints, g, u, v, w, weight);
    Get_ShapeFunctionsAtPoint(E, u, v, w);
    E->DetJac = C.Function(E, E->Jac);
    Get_InverseMatrix(C.Dimension, E->Type, E->DetJac, E->Jac, E->InvJac);
    Current.u = u, Current.v = v, Current.w = w;
    double px = 0., py = 0., pz = 0.;
    for(int k = 0; k < nbrNodes; k++) px += E->n[k] * E->x[k], py += E->n[k] * E->y[k], pz += E->n[k] * E->z[k];
    Current.x = px, Current.y = py, Current.z = pz;
    double x[NBR_MAX_HARMONIC][3] = {};
    for(int i = 0; i < N; i++) {
      double ref[3];
      referenceValue(&W->Equ, &QE->BasisFunction[i], E, u, v, w, ref);
      W->Equ.Change(E, ref, P.Equ[i]);
      W->Dof.Change(E, ref, P.Unk[i]);
      for(int h = 0; h < H; h++)
        for(int c = 0; c < nc; c++) x[h][c] += P.Unk[i][c] * X[i][h];
    }
    int type;
    if(MH_SampledDerivative(W->MHJacNL.Marker, QS, u, v, w, W->Dof.ValueType, x, nc, P.J, &type) < 0) break;
    if(type != productType) {
      if(!(product = Get_RealProductFunction_Type1xType2xType1(W->Dof.ValueType, type))) break;
      productType = type;
    }
    const double f = weight * std::fabs(E->DetJac) * W->MHJacNL.Factor;
    for(int p = 0; p < H; p++)
      for(int q = 0; q < H; q++) {
        if(2 * std::abs(p / 2 - q / 2) > offset) continue;  // harmonics farther apart than the offset
        const int k = p * H + q;
        for(int i = 0; i < N; i++)
          for(int j = 0; j <= i; j++) Ek[i][j][k] += f * product(P.Equ[i], P.J[k], P.Unk[j]);
      }
  }
  if(Msg.errorCount != errors) return;
  // Block (j, i) is the transpose of block (i, j): the tensor and the products are symmetric.
  for(int i = 0; i < N; i++)
    for(int j = 0; j < i; j++)
      for(int p = 0; p < H; p++)
        for(int q = 0; q < H; q++) Ek[j][i][q * H + p] = Ek[i][j][p * H + q];
  handOver(W, Dofs, N, H);
}

// post/FemInterpolation.cpp: the value of a formulation quantity at the current point of an
// element: the sum of Dof value x basis function (through the operator and the change of
// coordinates of the form), real or complex per pair of harmonics.
// Reads:  Current (u, v, w, NbrHar, GeoData), the quantity's collected Dofs and the current
//         solution of their DofData.  Globals: none written.
// Errors: "No available function space for quantity", "No available data to interpolate
//         quantity", "Unknown Form type in 'Pos_FemInterpolation'", "Operator acting on
//         Integral Quantity"; warning "No element found in mesh for LocalQuantity
//         interpolation" (value 0). Locating the point in another mesh reports that it is
//         not yet available. Integral quantities: assembly/IntegralQuantity.h.
#include "PostElement.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormRules.h"
#include "assembly/IntegralQuantity.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "geometry/ChangeOfCoordinates.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "language/ProblemRows.h"

static int vectorForm(int Form)
{
  switch(Form) {
  case FORM1: case FORM2: case FORM1S: case FORM2S: case FORM1P: case FORM2P:
  case FORM_VECTOR: case FORM_VECTORP: return 1;
  case FORM0: case FORM3: case FORM3P: case FORM_SCALAR: return 0;
  default: return -1;
  }
}

// dofValues: re, im of harmonic pair p of entry e: one complex Dof per pair in Kestrum, the
// Dofs of the real and imaginary parts side by side in Kestrum-real.
static void dofValues(DofData *D, QuantityEntry *e, int p, int NbrHar, double *re, double *im)
{
  Dof_GetComplexDofValue(D, e->Dof + (2 * p) / DOF_HARMONIC_STEP, re, im);
}

static void localQuantity(Element *E, QuantityOnElement *Q, int TypeOperator, Value *V)
{
  FunctionSpace *FS = Q->FunctionSpace;
  DofData *D = FS->DofData;
  int NbrHar = Current.NbrHar > 1 ? NBR_MAX_HARMONIC : 1;
  double u = Current.u, v = Current.v, w = Current.w;
  double sum[NBR_MAX_HARMONIC][3] = {{0., 0., 0.}, {0., 0., 0.}};
  int form = FS->Type, vector = vectorForm(FS->Type);
  for(int j = 0; j < Q->NbrElementaryBasisFunction; j++) {
    QuantityEntry *e = &Q->BasisFunction[j];
    if(!e->Dof || !e->BasisFunction) continue;
    BasisFunctionRow row = {e->BasisFunction->Name, e->BasisFunction->Function,
                            e->BasisFunction->dFunction, e->BasisFunction->dInvFunction, 0., 0, 0};
    const BasisFunctionRow *rows[1] = {&row};
    BasisFunctionPointer f;
    if(Get_FunctionValue(1, &f, TypeOperator, rows, FS->Type, &form)) return;
    vector = vectorForm(form);
    if(vector < 0) {
      Msg_Error("Unknown Form type in 'Pos_FemInterpolation'");
      return;
    }
    double r[3] = {0., 0., 0.}, x[3] = {0., 0., 0.};
    if(f) f(E, e->NumEntityInElement + 1, u, v, w, r);
    ChangeOfCoordinatesFunction change = Get_ChangeOfCoordinates(1, form);
    if(!change) return;
    change(E, r, x);
    if(NbrHar == 1) {
      double re = Dof_GetRealDofValue(D, e->Dof);
      for(int c = 0; c < 3; c++) sum[0][c] += re * x[c];
    }
    else
      for(int p = 0; p < NbrHar / 2; p++) {
        double re, im;
        dofValues(D, e, p, NbrHar, &re, &im);
        for(int c = 0; c < 3; c++) sum[2 * p][c] += re * x[c], sum[2 * p + 1][c] += im * x[c];
      }
  }
  V->Type = vector ? VECTOR : SCALAR;
  for(double &d : V->Val) d = 0.;
  for(int h = 0; h < NbrHar; h++)
    for(int c = 0; c < (vector ? 3 : 1); c++) V->Val[MAX_DIM * h + c] = sum[h][c];
}

// globalQuantity: the region's Dof value (real with one harmonic, complex per pair), or for a
// basis-function term 1 on the quantity's own region and 0 elsewhere.
static void globalQuantity(DofData *D, QuantityOnElement *Q, int TypeQuantity, Value *V)
{
  QuantityEntry *e = Q->NbrElementaryBasisFunction == 1 ? &Q->BasisFunction[0] : nullptr;
  if(TypeQuantity == QUANTITY_BF) {
    V->Val[0] = e && e->CodeEntity == Current.Region ? 1. : 0.;
    return;
  }
  if(!e || !e->Dof) return;
  if(Current.NbrHar <= 1) {
    V->Val[0] = Dof_GetRealDofValue(D, e->Dof);
    return;
  }
  for(int p = 0; p < Current.NbrHar / 2 && p < NBR_MAX_HARMONIC / 2; p++)
    Dof_GetComplexDofValue(D, e->Dof + (2 * p) / DOF_HARMONIC_STEP, &V->Val[MAX_DIM * 2 * p],
                           &V->Val[MAX_DIM * (2 * p + 1)]);
}

void Pos_FemInterpolation(Element *E, QuantityOnElement *QS0, QuantityOnElement *Q, int TypeQuantity,
                          int TypeOperator, int Dimension, int Force, Value *V)
{
  Cal_ZeroScalar(V);
  DefineQuantity *DQ = Q ? Q->DefineQuantity : nullptr;
  int kind = DQ ? DQ->Type : QUANTITY_LOCAL;
  if(kind == QUANTITY_INTEGRAL || (kind == 4 && !(Q && Q->FunctionSpace))) {
    if(TypeOperator != OP_NOOP) Msg_Error("Operator acting on Integral Quantity");
    else Cal_IntegralQuantityAtPoint(E, QS0, Q, V);  // over the sources of its support
    return;
  }
  if(!Q || !Q->FunctionSpace) {
    Msg_Error("No available function space for quantity");
    return;
  }
  DofData *D = Q->FunctionSpace->DofData;
  if(!D) {
    Msg_Error("No available data to interpolate quantity");
    return;
  }
  if(kind == QUANTITY_GLOBAL) {  // one value per region: no point to locate
    globalQuantity(D, Q, TypeQuantity, V);
    return;
  }
  GeoData *G = Geo_GetCurrentGeoData();
  if(Force || (G && D->GeoDataIndex != G->Num)) {
    Msg_Error("Point location for Pos_FemInterpolation is not yet available");
    return;
  }
  if(!E || !E->GeoElement || E->Num == POST_NO_ELEMENT) {
    Msg_Warning("No element found in mesh for LocalQuantity interpolation");
    return;
  }
  localQuantity(E, Q, TypeOperator, V);
}

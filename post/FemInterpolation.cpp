// post/FemInterpolation.cpp: the value of a formulation quantity at the current point: the
// sum of Dof value x basis function (through the operator and the change of coordinates of the
// form), real or complex per pair of harmonics. When the quantity's Dofs live on another mesh,
// or the caller asks for it, the point x, y, z is first located in that mesh.
// Reads:  Current (x, y, z, u, v, w, NbrHar, Element), the quantity's collected Dofs and the
//         current solution of their DofData, the run's list of meshes.
// Writes: the search grid of the located mesh (built on first use); the current mesh, Current
//         Element and Region only during the call (restored).  Globals: none.
// Errors: "No available function space for quantity", "No available data to interpolate
//         quantity", "Unknown Form type in 'Pos_FemInterpolation'", "Operator acting on
//         Integral Quantity", and those of point location; warning "No element found in mesh
//         for LocalQuantity interpolation" (value 0). Integral quantities:
//         assembly/IntegralQuantity.h.
#include "PostElement.h"
#include "SearchGrid.h"
#include "SearchGridInverse.h"
#include "Legacy/ResolutionDriver.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormRules.h"
#include "assembly/FormulationTreatment.h"
#include "assembly/IntegralQuantity.h"
#include "assembly/QuantityOnElement.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "geometry/ChangeOfCoordinates.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"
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

static void localQuantity(Element *E, QuantityOnElement *Q, int TypeOperator, double u, double v,
                          double w, Value *V)
{
  FunctionSpace *FS = Q->FunctionSpace;
  DofData *D = FS->DofData;
  int NbrHar = Current.NbrHar > 1 ? NBR_MAX_HARMONIC : 1;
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

// --- the point located in the quantity's mesh -------------------------------------------------

// The element found, with the quantity's Dofs collected on it: both in the caller's frame, so
// that the caller's own collection stays as it was and nested calls do not share them.
namespace {
struct LocatedPoint {
  Element E;
  QuantityOnElement Q;
  double u, v, w;
};
}  // namespace

// locatedJacobian: shape functions, Jacobian and its inverse of the located element at its
// (u, v, w). The caller's Jacobian case carries over to an element of its dimension when it
// has no parameters (a plane or axisymmetric map holds on the other mesh as well; a shell
// transformation belongs to the caller's region); else the map the location inverted.
// Returns 0, -1 after the Jacobian's error.
static int locatedJacobian(LocatedPoint *P, const Element *Caller, const GeoData *Mesh)
{
  Element *E = &P->E;
  Get_FillElementCoordinates(E);
  Get_ShapeFunctionsAtPoint(E, P->u, P->v, P->w);
  const JacobianCase *C = Caller && Caller->GeoElement ? Caller->JacobianCase : nullptr;
  const int carried = C && !C->NbrParameters &&
                      Pos_ElementDimension(Caller->Type) == Pos_ElementDimension(E->Type);
  int dim = 0;
  JacobianFunction J = carried ? Get_JacobianFunction(C->TypeJacobian, E->Type, &dim)
                               : Pos_InverseJacobian(E->Type, Mesh->Dimension, &dim);
  if(!J) {
    if(!carried) Msg_Error("Unknown type of element in xyz2uvwInAnElement");
    return -1;
  }
  E->JacobianCase = carried ? Caller->JacobianCase : nullptr;
  E->DetJac = J(E, E->Jac);
  Get_InverseMatrix(dim, E->Type, E->DetJac, E->Jac, E->InvJac);
  return 0;
}

// locate: the element of the current mesh holding Current.x, y, z (Dimension: 1, 2, 3, or
// volumes, then surfaces, then lines), made current with its region, its geometry at the
// point and the quantity's Dofs. Returns 1 when found; 0 when not (the warning, or the error
// of the location or the Jacobian already given).
static int locate(LocatedPoint *P, QuantityOnElement *Q, const Element *Caller, int Dimension)
{
  GeoData *M = Geo_GetCurrentGeoData();
  Element *E = &P->E;
  Init_Element(E);
  E->GeoElement = nullptr;
  E->Num = E->Region = POST_NO_ELEMENT;
  E->ElementSource = nullptr;
  const int errors = Msg.errorCount;
  Locate_PointInGrid(&M->Grid, nullptr, E, Dimension < 0 ? 4 : Dimension, Current.x, Current.y,
                     Current.z, &P->u, &P->v, &P->w);
  if(Msg.errorCount != errors) return 0;
  if(!E->GeoElement || E->Num == POST_NO_ELEMENT) {
    Msg_Warning("No element found in mesh for LocalQuantity interpolation");
    return 0;
  }
  Current.Element = E;
  Current.Region = E->Region;
  if(locatedJacobian(P, Caller, M)) return 0;
  P->Q.DefineQuantity = Q->DefineQuantity;
  P->Q.FunctionSpace = Q->FunctionSpace;
  P->Q.NumLastElementForFunctionSpace = E->Num;
  P->Q.NbrElementaryBasisFunction = 0;
  Get_CollectElementDofs(E, Q->FunctionSpace, &P->Q,
                         Q->DefineQuantity ? Q->DefineQuantity->IndexList : nullptr);
  return Msg.errorCount == errors;
}

// meshOfIndex: the mesh at position Index of the run's list (the current one when it is that).
static GeoData *meshOfIndex(int Index)
{
  GeoData *G = Geo_GetCurrentGeoData();
  if(G && G->Num == Index) return G;
  if(Index >= 0 && Index < List_Count(Resolution_GeoDataList))
    return (GeoData *)List_ElementPtr(Resolution_GeoDataList, Index);
  return nullptr;
}

// interpolateLocated: the local quantity at the point located in its own mesh, which is current
// for the time of the location and evaluation. Kept out of line so that the ordinary road does
// not carry the located element's record in its frame.
static void __attribute__((noinline)) interpolateLocated(Element *Caller, QuantityOnElement *Q, int TypeOperator,
                                                         int Dimension, DofData *D, Value *V)
{
  GeoData *G = Geo_GetCurrentGeoData(), *M = meshOfIndex(D->GeoDataIndex);
  if(!M) {
    Msg_Error("No available data to interpolate quantity");
    return;
  }
  Element *savedElement = Current.Element;
  const int savedRegion = Current.Region;
  Geo_SetCurrentGeoData(M);
  LocatedPoint P;
  if(locate(&P, Q, Caller, Dimension)) localQuantity(&P.E, &P.Q, TypeOperator, P.u, P.v, P.w, V);
  Geo_SetCurrentGeoData(G);
  Current.Element = savedElement;
  Current.Region = savedRegion;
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
    interpolateLocated(E, Q, TypeOperator, Dimension, D, V);
    return;
  }
  if(!E || !E->GeoElement || E->Num == POST_NO_ELEMENT) {
    Msg_Warning("No element found in mesh for LocalQuantity interpolation");
    return;
  }
  localQuantity(E, Q, TypeOperator, Current.u, Current.v, Current.w, V);
}

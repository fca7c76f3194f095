// assembly/DofAssembly.cpp: one coefficient of an element matrix into the system: the kinds of
// the equation and unknown Dofs decide matrix, right-hand side or a linked Dof.
// Reads:   Current.DofData (OnlyRHS, CurrentSolution and its time-function factors).
// Writes:  the matrix and vector given.  Globals: none.
// Errors:  Msg_Error on waiting or initial Dofs, LinkCplx in a real system, a cyclic chain,
//          a Dof without equation number, the real build's fixed multi-harmonic case; nothing
//          is added then.
#include "DofData.h"

#include "assembly/EvaluationState.h"
#include "common/Message.h"

// Link chains are bounded: the links were checked for cycles when resolved, but a chain
// changed afterwards (UpdateConstraint) must not loop.
enum { MAX_LINK_CHAIN = 1 << 20 };

static int cyclic(const Dof *d)
{
  Msg_Error("Wrong Link Constraint: cyclic reference (%d %d %d)", d->NumType, d->Entity, d->Harmonic);
  return 0;
}

// Follows the equation side: Link and LinkCplx (conjugated) multiply the coefficient in.
// Returns the equation Dof reached, or null (nothing to add, or an error was reported).
static Dof *followEquation(Dof *e, int NbrHar, double *cr, double *ci)
{
  for(int steps = 0; e; steps++) {
    if(steps > MAX_LINK_CHAIN) return cyclic(e), nullptr;
    if(e->Type == DOF_LINK) {
      *cr *= e->Coef;
      *ci *= e->Coef;
    }
    else if(e->Type == DOF_LINK_CPLX) {
      if(NbrHar == 1) {
        Msg_Error("LinkCplx only valid for Complex systems");
        return nullptr;
      }
      double r = *cr * e->Coef + *ci * e->Coef2, i = e->Coef * *ci - e->Coef2 * *cr;
      *cr = r;
      *ci = i;
    }
    else if(e->Type == DOF_UNKNOWN || e->Type == DOF_FIXED_ASSOCIATE) return e;
    else return nullptr;
    e = e->DofRef;
  }
  return nullptr;
}

// Follows the unknown side (no conjugation). Returns the Dof reached or null.
static Dof *followUnknown(Dof *u, int NbrHar, double *cr, double *ci)
{
  for(int steps = 0; u; steps++) {
    if(steps > MAX_LINK_CHAIN) return cyclic(u), nullptr;
    switch(u->Type) {
    case DOF_UNKNOWN: case DOF_FIXED: case DOF_FIXED_ASSOCIATE: return u;
    case DOF_FIXED_BY_RESOLUTION: case DOF_FIXED_BY_RESOLUTION_ASSOCIATE:
      Msg_Error("Wrong Constraints: remaining Dof(s) waiting to be fixed by a Resolution");
      return nullptr;
    case DOF_UNKNOWN_WITH_INITIAL:
      Msg_Error("Wrong Initial Constraints: remaining Dof(s) with non-fixed initial conditions");
      return nullptr;
    case DOF_LINK:
      *cr *= u->Coef;
      *ci *= u->Coef;
      break;
    case DOF_LINK_CPLX: {
      if(NbrHar == 1) {
        Msg_Error("LinkCplx only valid for Complex systems");
        return nullptr;
      }
      double r = *cr * u->Coef - *ci * u->Coef2, i = u->Coef * *ci + u->Coef2 * *cr;
      *cr = r;
      *ci = i;
      break;
    }
    default: return nullptr;
    }
    u = u->DofRef;
  }
  return nullptr;
}

// Equation number - 1 of d; a Dof without one (read back or never numbered) would lose its
// row silently in the sparse library, so it is an error.
static int row(const Dof *d)
{
  if(d->NumDof < 1) {
    Msg_Error("Dof (%d %d %d) has no equation number", d->NumType, d->Entity, d->Harmonic);
    return -1;
  }
  return d->NumDof - 1;
}

// Value of a fixed Dof times its time-function factor in Sol; 0 after an error.
static int fixedValue(Solution *Sol, const Dof *u, LinAlg_Scalar *v)
{
  double f = 1.;
  if(!Dof_TimeFunctionFactor(Current.DofData, Sol, u->TimeFunctionIndex, &f)) return 0;
  LinAlg_ProdScalarDouble(&u->Value, f, v);
  return 1;
}

static Solution *currentSolution()
{
  return Current.DofData ? Current.DofData->CurrentSolution : nullptr;
}

// The equation Dof *e (its row returned) and the unknown *u that the pair (Equ, Unk) ends at
// once links are followed, with the coefficient Coef folded into (cr, ci); -1 when the pair
// adds nothing.
static int followPair(Dof *Equ, Dof *Unk, int NbrHar, const double *Coef, double *cr,
                      double *ci, Dof **e, Dof **u)
{
  *cr = Coef[0];
  *ci = Coef[1];
  if(!(*e = followEquation(Equ, NbrHar, cr, ci))) return -1;
  int i = row(*e);
  if(i < 0 || !(*u = followUnknown(Unk, NbrHar, cr, ci))) return -1;
  return i;
}

#if KESTRUM_COMPLEX

void Dof_AddPairToSystem(Dof *Equ, Dof *Unk, int NbrHar, const double *Coef, LinAlg_Matrix *A,
                         LinAlg_Vector *b)
{
  double cr, ci;
  Dof *e, *u;
  int i = followPair(Equ, Unk, NbrHar, Coef, &cr, &ci, &e, &u);
  if(i < 0) return;
  if(u->Type == DOF_UNKNOWN) {
    if(Current.DofData && Current.DofData->OnlyRHS) return;
    int j = row(u);
    if(j < 0) return;
    if(NbrHar == 1) LinAlg_AddDoubleInMatrix(cr, A, i, j);
    else LinAlg_AddComplexInMatrix(cr, ci, A, i, j);
    return;
  }
  if(!b) return;
  LinAlg_Scalar v;
  if(!fixedValue(currentSolution(), u, &v)) return;
  if(NbrHar == 1) {
    if(cr == 0.) return;  // a NaN is not 0 and goes in
    LinAlg_Scalar w;
    LinAlg_ProdScalarDouble(&v, -cr, &w);
    LinAlg_AddScalarInVector(&w, b, i);
  }
  else {
    double re, im;
    LinAlg_ProdScalarComplex(&v, cr, ci, &re, &im);
    LinAlg_AddComplexInVector(-re, -im, b, i);
  }
}

void Dof_AddKnownToRhs(Dof *Equ, Dof *Unk, int NbrHar, const double *Coef, Solution *Sol,
                       LinAlg_Vector *xKnown, LinAlg_Vector *b)
{
  double cr, ci;
  Dof *e, *u;
  int i = followPair(Equ, Unk, NbrHar, Coef, &cr, &ci, &e, &u);
  if(i < 0) return;
  LinAlg_Scalar v;
  if(u->Type == DOF_UNKNOWN) {
    int j = row(u);
    if(j < 0) return;
    LinAlg_GetScalarInVector(&v, xKnown, j);
  }
  else if(!fixedValue(Sol, u, &v)) return;
  if(NbrHar == 1) {
    if(cr == 0.) return;
    LinAlg_Scalar w;
    LinAlg_ProdScalarDouble(&v, cr, &w);
    LinAlg_AddScalarInVector(&w, b, i);
  }
  else {
    double re, im;
    LinAlg_ProdScalarComplex(&v, cr, ci, &re, &im);
    LinAlg_AddComplexInVector(re, im, b, i);
  }
}

#else  // Kestrum-real: a harmonic pair is two neighbouring real Dofs

void Dof_AddPairToSystem(Dof *Equ, Dof *Unk, int NbrHar, const double *Coef, LinAlg_Matrix *A,
                         LinAlg_Vector *b)
{
  double cr, ci;
  Dof *e, *u;
  int i = followPair(Equ, Unk, NbrHar, Coef, &cr, &ci, &e, &u);
  if(i < 0) return;
  Dof *e2 = nullptr, *u2 = nullptr;
  int k = -1;
  if(NbrHar > 1) {
    if(!(e2 = Dof_PairPartner(e)) || (k = row(e2)) < 0) return;
    if(!(u2 = Dof_PairPartner(u))) return;
  }
  if(u->Type == DOF_UNKNOWN) {
    if(Current.DofData && Current.DofData->OnlyRHS) return;
    int j = row(u);
    if(j < 0) return;
    if(NbrHar == 1) {
      LinAlg_AddDoubleInMatrix(cr, A, i, j);
      return;
    }
    int l = row(u2);
    if(l < 0) return;
    LinAlg_AddComplexInMatrix(cr, ci, A, i, j, k, l);
    return;
  }
  if(!b) return;
  LinAlg_Scalar v, v2;
  if(!fixedValue(currentSolution(), u, &v)) return;
  if(NbrHar == 1) {
    if(cr == 0.) return;  // a NaN is not 0 and goes in
    LinAlg_Scalar w;
    LinAlg_ProdScalarDouble(&v, -cr, &w);
    LinAlg_AddScalarInVector(&w, b, i);
    return;
  }
  if(!fixedValue(currentSolution(), u2, &v2)) return;
  LinAlg_AddComplexInVector(-(cr * v.re - ci * v2.re), -(cr * v2.re + ci * v.re), b, i, k);
}

void Dof_AddKnownToRhs(Dof *Equ, Dof *Unk, int NbrHar, const double *Coef, Solution *Sol,
                       LinAlg_Vector *xKnown, LinAlg_Vector *b)
{
  double cr, ci;
  Dof *e, *u;
  int i = followPair(Equ, Unk, NbrHar, Coef, &cr, &ci, &e, &u);
  if(i < 0) return;
  if(u->Type == DOF_UNKNOWN) {
    int j = row(u);
    if(j < 0) return;
    if(NbrHar == 1) {
      if(cr == 0.) return;
      double x;
      LinAlg_GetDoubleInVector(&x, xKnown, j);
      LinAlg_AddDoubleInVector(cr * x, b, i);
      return;
    }
    Dof *e2 = Dof_PairPartner(e), *u2 = Dof_PairPartner(u);
    if(!e2 || !u2) return;
    int k = row(e2), l = row(u2);
    if(k < 0 || l < 0) return;
    double xr, xi;
    LinAlg_GetDoubleInVector(&xr, xKnown, j);
    LinAlg_GetDoubleInVector(&xi, xKnown, l);
    LinAlg_AddComplexInVector(cr * xr - ci * xi, cr * xi + ci * xr, b, i, k);
    return;
  }
  if(NbrHar > 1) {
    Msg_Error("Assemby in vectors with more than one harmonic not yet implemented");
    return;
  }
  LinAlg_Scalar v;
  if(!fixedValue(Sol, u, &v) || cr == 0.) return;
  LinAlg_AddDoubleInVector(cr * v.re, b, i);
}

#endif

void Dof_InitUnitDofs(Dof *Dofs, int NbrHar)
{
  for(int h = 0, k = 0; h < NbrHar; h += DOF_HARMONIC_STEP, k++) {
    double one[2] = {(h % 2) ? 0. : 1., 0.};
    Dofs[k].Type = DOF_FIXED;
    LinAlg_SetScalar(&Dofs[k].Value, one);
    Dofs[k].TimeFunctionIndex = 0;
    Dofs[k].Harmonic = h;  // keys the real-build pair
  }
}

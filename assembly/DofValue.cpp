// assembly/DofValue.cpp: the value of a Dof in the current solution of its DofData, through
// time-function factors and link chains, and the printed form of a Dof.
// Reads:   the DofData given (CurrentSolution), the module's current DofData (pair bounds).
// Errors:  Msg_Error "Empty solution in DofData %d", "Cannot call Dof_GetDofValue for
//          LinkCplx", a cyclic chain, a missing time-function factor or real-build pair
//          partner; the value is then 0.
#include "DofData.h"

#include "common/Message.h"

#include <cstdio>

enum { MAX_LINK_CHAIN = 1 << 20 };

int Dof_TimeFunctionFactor(DofData *D, Solution *Sol, int Index, double *Factor)
{
  if(Sol && Sol->TimeFunctionValues) {
    *Factor = Sol->TimeFunctionValues[Index];
    return 1;
  }
  if(Index == 0) {
    *Factor = 1.;
    return 1;
  }
  Msg_Error("Missing time function values (index %d) in DofData %d", Index, D ? D->Num : -1);
  return 0;
}

LinAlg_Scalar Dof_GetDofValue(DofData *D, Dof *d)
{
  LinAlg_Scalar v;
  LinAlg_ZeroScalar(&v);
  double coef = 1.;
  for(int steps = 0; d && d->Type == DOF_LINK; steps++, d = d->DofRef) {
    if(steps > MAX_LINK_CHAIN) {
      Msg_Error("Wrong Link Constraint: cyclic reference (%d %d %d)", d->NumType, d->Entity,
                d->Harmonic);
      return v;
    }
    coef *= d->Coef;
  }
  if(!d) return v;
  Solution *Sol = D->CurrentSolution;
  double f = 1.;
  switch(d->Type) {
  case DOF_UNKNOWN:
    if(!Sol || !Sol->SolutionExist) {
      Msg_Error("Empty solution in DofData %d", D->Num);
      return v;
    }
    LinAlg_GetScalarInVector(&v, &Sol->x, d->NumDof - 1);
    break;
  case DOF_FIXED: case DOF_FIXED_ASSOCIATE:
    if(!Dof_TimeFunctionFactor(D, Sol, d->TimeFunctionIndex, &f)) return v;
    LinAlg_ProdScalarDouble(&d->Value, f, &v);
    break;
  case DOF_LINK_CPLX:
    Msg_Error("Cannot call Dof_GetDofValue for LinkCplx");
    return v;
  default: return v;
  }
  if(coef != 1.) LinAlg_ProdScalarDouble(&v, coef, &v);
  return v;
}

double Dof_GetRealDofValue(DofData *D, Dof *d)
{
  if(d->Type == DOF_LINK_CPLX) {
    Msg_Error("Cannot call Dof_GetRealDofValue for LinkCplx");
    return 0.;
  }
  LinAlg_Scalar v = Dof_GetDofValue(D, d);
  double re;
  LinAlg_GetDoubleInScalar(&re, &v);
  return re;
}

Dof *Dof_PairPartner(Dof *d)
{
  DofData *D = Dof_GetCurrentDofData();
  int inside = 1;  // d + 1 is readable
  if(D && D->DofList && List_Count(D->DofList) > 0) {
    // the storage itself: List_ElementPtr would mark the list unsorted, and the next lookup
    // would sort it again
    const Dof *first = (const Dof *)D->DofList->storage;
    int n = List_Count(D->DofList);
    if(d >= first && d < first + n) inside = (d + 1 < first + n);
  }
  Dof *p = d + 1;
  if(!inside || p->NumType != d->NumType || p->Entity != d->Entity || p->Harmonic != d->Harmonic + 1) {
    Msg_Error("Missing imaginary part Dof of (%d %d %d)", d->NumType, d->Entity, d->Harmonic);
    return nullptr;
  }
  return p;
}

void Dof_GetComplexDofValue(DofData *D, Dof *d, double *re, double *im)
{
  *re = *im = 0.;
  double cr = 1., ci = 0.;
  int cplx = 0;
  // Both link kinds are followed, so that a Link -> LinkCplx chain has its complex value.
  for(int steps = 0; d && (d->Type == DOF_LINK_CPLX || d->Type == DOF_LINK); steps++, d = d->DofRef) {
    if(steps > MAX_LINK_CHAIN) {
      Msg_Error("Wrong Link Constraint: cyclic reference (%d %d %d)", d->NumType, d->Entity,
                d->Harmonic);
      return;
    }
    double c2 = (d->Type == DOF_LINK_CPLX) ? d->Coef2 : 0.;
    double r = cr * d->Coef - ci * c2, i = cr * c2 + ci * d->Coef;
    cr = r;
    ci = i;
    cplx = 1;
  }
  if(!d) return;
  double vr = 0., vi = 0.;
#if KESTRUM_COMPLEX
  LinAlg_Scalar v = Dof_GetDofValue(D, d);
  vr = v.re;
  vi = v.im;
#else
  Dof *p = Dof_PairPartner(d);
  if(!p) return;
  vr = Dof_GetDofValue(D, d).re;
  vi = Dof_GetDofValue(D, p).re;
#endif
  if(!cplx) {
    *re = vr;
    *im = vi;
    return;
  }
  *re = vr * cr - vi * ci;
  *im = vr * ci + vi * cr;
}

void Dof_PrintDof(Dof *d)
{
  for(int steps = 0; d && steps <= MAX_LINK_CHAIN; steps++, d = d->DofRef) {
    switch(d->Type) {
    case DOF_UNKNOWN: printf("%d(%d) ", d->NumDof, d->Entity); return;
    case DOF_FIXED: printf("Fixed(%d) ", d->Entity); return;
    case DOF_FIXED_ASSOCIATE: printf("Assoc-%d ", d->NumDof); return;
    case DOF_LINK: printf("Link-"); break;
    case DOF_LINK_CPLX: printf("LinkCplx-"); break;
    default: printf(" ? "); return;
    }
  }
}

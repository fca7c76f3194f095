// assembly/ConstraintValue.cpp: Assign/Init values of a constraint case at the current point
// and the resolutions that from-resolution cases need first.
// State:   reads Current and Problem_S; writes only the caller's pre-resolution list.
// Errors:  Msg_Error (unknown resolution name; the evaluator's own messages).
#include "Constraint.h"

#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/Value.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

int Constraint_AssignValue(ConstraintCase *Case, double *Values, int *TimeFunctionIndex)
{
  Value v;
  Cal_ExpressionAtPointByIndex(Case->Case.ExpressionIndex, nullptr, 0., 0., 0., &v);
  double re = v.Val[0], im = Current.NbrHar > 1 ? v.Val[MAX_DIM] : 0.;
  if(Current.NbrHar > 1 && Case->TimeFunctionIndex >= 0) {
    // A harmonic problem takes the time function as a complex factor of the value.
    Value t;
    Cal_ExpressionAtPointByIndex(Case->TimeFunctionIndex, nullptr, 0., 0., 0., &t);
    double tr = t.Val[0], ti = t.Val[MAX_DIM];
    double r = re * tr - im * ti;
    im = re * ti + im * tr;
    re = r;
  }
  Values[0] = re;
  Values[1] = im;
  *TimeFunctionIndex = Case->TimeFunctionIndex;
  return *TimeFunctionIndex;
}

void Constraint_DofValues(const double *ReIm, int NbrHar, LinAlg_Scalar *Values)
{
#if KESTRUM_COMPLEX
  for(int h = 0, k = 0; h < NbrHar; h += DOF_HARMONIC_STEP, k++) {
    Values[k].re = ReIm[0];
    Values[k].im = NbrHar > 1 ? ReIm[1] : 0.;
  }
#else
  for(int h = 0; h < NbrHar; h++) Values[h].re = ReIm[h % 2];
#endif
}

int Constraint_AssignFromResolution(ConstraintCase *Case, GrowList *PreResolutions,
                                    int *TimeFunctionIndex)
{
  *TimeFunctionIndex = Case->TimeFunctionIndex;
  const char *Name = Case->Case.ResolutionName ? Case->Case.ResolutionName : "";
  int Index = Problem_S.Resolution
                  ? List_FindIndexLinear(Problem_S.Resolution, Name, Cmp_ResolutionName)
                  : -1;
  if(Index < 0) {
    Msg_Error("Unknown ResolutionName '%s' in Constraint", Name);
    return -1;
  }
  if(PreResolutions && List_FindIndexLinear(PreResolutions, &Index, Cmp_IntValue) < 0) {
    List_Add(PreResolutions, &Index);
    Msg_Info("  Adding Resolution '%s' for Pre-Resolution (Constraint)", Name);
  }
  return Index;
}

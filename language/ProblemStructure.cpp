// language/ProblemStructure.cpp: the problem structure and its lifecycle.
#include "ProblemStructure.h"

Problem Problem_S = {nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr};

void Problem_Init() { Problem_S = Problem{}; }

void Problem_Finalize() {}

void Problem_Free()
{
  GrowList **lists[] = {&Problem_S.Group, &Problem_S.Expression, &Problem_S.FunctionSpace,
                        &Problem_S.Constraint, &Problem_S.Formulation,
                        &Problem_S.JacobianMethod, &Problem_S.IntegrationMethod,
                        &Problem_S.Resolution, &Problem_S.PostProcessing,
                        &Problem_S.PostOperation};
  for(GrowList **list : lists) List_Delete(*list);
  Problem_Init();
}

// tests/Legacy/InterpreterTestSupport.h: the process-wide state around the in-process tests of
// the operations on hand-made DofData: a fresh interpreter state, a resolution of named
// systems and a list of constant expressions, and their release. Each fixture keeps its own
// DofData, which it frees before Test_EndInterpreter.
#ifndef KESTRUM_INTERPRETERTESTSUPPORT_H
#define KESTRUM_INTERPRETERTESTSUPPORT_H

#include "Legacy/OperationInterpreter.h"
#include "assembly/EvaluationState.h"
#include "common/GrowList.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

#include <cstring>
#include <initializer_list>

// No error counted, the interpreter as at the start of a run, no current step, and Res named
// "R" with one system of Type 1 without destination per name, in order (indices 0, 1, ...).
inline void Test_StartInterpreter(Resolution &Res, std::initializer_list<const char *> names)
{
  Msg.errorCount = 0;
  Operation_ResetState();
  memset((void *)&Current, 0, sizeof(Current));
  Res.Name = (char *)"R";
  Res.Systems = List_Create((int)names.size(), 1, sizeof(ResolutionSystem));
  for(const char *name : names) {
    ResolutionSystem s{};
    s.Name = (char *)name;
    s.Type = 1;
    s.DestinationSystem = -1;
    List_Add(Res.Systems, &s);
  }
}

// The problem's expressions: one unnamed constant per value, expression k holding values[k].
inline void Test_SetConstantExpressions(std::initializer_list<double> values)
{
  Problem_S.Expression = List_Create((int)values.size(), 1, sizeof(Expression));
  for(double c : values) {
    Expression e{};
    e.Name = nullptr;
    e.Type = EXPRESSION_CONSTANT;
    e.Case.Constant = c;
    List_Add(Problem_S.Expression, &e);
  }
}

// Releases what the two above made and clears the current step and the error count.
inline void Test_EndInterpreter(Resolution &Res)
{
  List_Delete(Res.Systems);
  Res.Systems = nullptr;
  List_Delete(Problem_S.Expression);
  Problem_S.Expression = nullptr;
  memset((void *)&Current, 0, sizeof(Current));
  Msg.errorCount = 0;
}

#endif

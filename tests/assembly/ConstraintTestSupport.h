// tests/assembly/ConstraintTestSupport.h: problem lists of one constraint test (expressions,
// resolutions, function spaces, formulations) and the expressions the tests evaluate.
#ifndef KESTRUM_CONSTRAINTTESTSUPPORT_H
#define KESTRUM_CONSTRAINTTESTSUPPORT_H

#include "ValueTestSupport.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/EvaluationState.h"
#include "language/ProblemStructure.h"

#include <cstring>
#include <vector>

// A resolution row as the name lookups read it: the name leads every row.
struct Test_ResolutionRow {
  char *Name;
};

// Problem lists of one test, put back after.
struct Test_Problem {
  Problem Saved = Problem_S;
  std::vector<GrowList *> Lists;
  Test_Problem()
  {
    Problem_S.Expression = List_Create(4, 4, sizeof(Expression));
    Problem_S.Resolution = List_Create(4, 4, sizeof(Test_ResolutionRow));
    Problem_S.FunctionSpace = List_Create(2, 2, sizeof(FunctionSpace));
    Problem_S.Formulation = List_Create(2, 2, sizeof(Formulation));
  }
  ~Test_Problem()
  {
    for(GrowList *l : Lists) List_Delete(l);
    List_Delete(Problem_S.Expression);
    List_Delete(Problem_S.Resolution);
    List_Delete(Problem_S.FunctionSpace);
    List_Delete(Problem_S.Formulation);
    Problem_S = Saved;
  }
  GrowList *own(GrowList *l) { Lists.push_back(l); return l; }
  // An expression of the terms (postfix): a constant, "Complex" of two constants, or $X.
  int expr(const std::vector<WholeQuantity> &Terms)
  {
    Expression e;
    memset(&e, 0, sizeof(e));
    e.Name = (char *)"E";
    e.Type = EXPRESSION_WHOLEQUANTITY;
    e.NumLastRegion = -1;
    e.Case.WholeQuantity = own(List_Create(4, 4, sizeof(WholeQuantity)));
    for(const WholeQuantity &q : Terms) List_Add(e.Case.WholeQuantity, &q);
    List_Add(Problem_S.Expression, &e);
    return List_Count(Problem_S.Expression) - 1;
  }
  static WholeQuantity constant(double d)
  {
    WholeQuantity q;
    memset(&q, 0, sizeof(q));
    q.Type = WQ_CONSTANT;
    q.Case.Constant = d;
    return q;
  }
  static WholeQuantity currentX()
  {
    WholeQuantity q;
    memset(&q, 0, sizeof(q));
    q.Type = WQ_CURRENTVALUE;
    q.Case.CurrentValue = &Current.x;
    return q;
  }
  int complex(double re, double im)
  {
    WholeQuantity q;
    memset(&q, 0, sizeof(q));
    q.Type = WQ_BUILTIN;
    EXPECT_EQ(Builtin_BindCall(Builtin_RowOfName("Complex"), 2, 0, nullptr, &q.Case.Function), 0);
    return expr({constant(re), constant(im), q});
  }
  void resolution(const char *Name)
  {
    Test_ResolutionRow r = {(char *)Name};
    List_Add(Problem_S.Resolution, &r);
  }
};

#endif

// bench/ExpressionEval_bench.cpp: rate of the expression evaluator on a typical coefficient,
// a function defined piecewise by region whose piece is a constant times a vector
// (nu[Region[1]] = 2.5 * Vector[1, 0, 0]), evaluated as an equation term would at each
// integration point; with the region changing every call (the one-entry cache misses) too.
// Usage: expressioneval_bench [count]  (default 10 000 000 evaluations per figure).
// Prints million evaluations per second and the checksum of the results.
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/ValueOperations.h"
#include "language/ProblemStructure.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

typedef std::chrono::steady_clock Clock;

static WholeQuantity term(int Type)
{
  WholeQuantity q;
  memset(&q, 0, sizeof(q));
  q.Type = Type;
  return q;
}

static void addRow(const char *Name, int Type, GrowList *List)
{
  Expression e;
  memset(&e, 0, sizeof(e));
  e.Name = (char *)Name, e.Type = Type, e.NumLastRegion = -1;
  if(Type == EXPRESSION_PIECEWISE) e.Case.PieceWiseFunction = List_Create(2, 2, sizeof(ExpressionPerRegion));
  else e.Case.WholeQuantity = List;
  List_Add(Problem_S.Expression, &e);
}

int main(int argc, char **argv)
{
  long count = argc > 1 ? atol(argv[1]) : 10000000L;
  Current.NbrHar = 1;
  // 2.5 * Vector[1, 0, 0] in postfix order.
  GrowList *piece = List_Create(6, 2, sizeof(WholeQuantity));
  WholeQuantity q = term(WQ_CONSTANT);
  q.Case.Constant = 2.5;
  List_Add(piece, &q);
  for(double d : {1., 0., 0.}) {
    q = term(WQ_CONSTANT);
    q.Case.Constant = d;
    List_Add(piece, &q);
  }
  q = term(WQ_BUILTIN);
  Builtin_BindCall(Builtin_RowOfName("Vector"), 3, 0, nullptr, &q.Case.Function);
  List_Add(piece, &q);
  q = term(WQ_BINARYOPERATOR);
  q.Case.Operator.TypeOperator = 3;
  q.Case.Operator.Function = Cal_ProductValue;
  List_Add(piece, &q);

  Problem_S.Expression = List_Create(4, 4, sizeof(Expression));
  addRow("nu", EXPRESSION_PIECEWISE, nullptr);
  addRow("nu_1", EXPRESSION_WHOLEQUANTITY, piece);
  addRow("nu_2", EXPRESSION_WHOLEQUANTITY, piece);
  Expression *nu = (Expression *)List_ElementPtr(Problem_S.Expression, 0);
  ExpressionPerRegion p1 = {1, 1}, p2 = {2, 2};
  List_Add(nu->Case.PieceWiseFunction, &p1);
  List_Add(nu->Case.PieceWiseFunction, &p2);

  for(int alternate = 0; alternate < 2; alternate++) {
    double checksum = 0.;
    Value v;
    Current.Region = 1;
    Clock::time_point start = Clock::now();
    for(long i = 0; i < count; i++) {
      if(alternate) Current.Region = 1 + (int)(i & 1);
      Cal_ExpressionAtPointByIndex(0, nullptr, 0.25, 0.25, 0., &v);
      checksum += v.Val[0];
    }
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    printf("piecewise 2.5 * Vector[1,0,0]%s: %.2f million evaluations/s (%.1f ns each), checksum %g\n",
           alternate ? ", region alternating" : ", same region  ", count / s / 1e6, s / count * 1e9, checksum);
  }
  List_Delete(nu->Case.PieceWiseFunction);
  List_Delete(Problem_S.Expression);
  Problem_S.Expression = nullptr;
  List_Delete(piece);
  return 0;
}

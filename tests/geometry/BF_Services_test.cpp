// tests/geometry/BF_Services_test.cpp
// 1.* the services the scalar build registers: region factors through the real expression
//     evaluator, without element and region (a piecewise factor has no support), and its
//     refusal of an index outside the Expression list; the state is left as it was.
#include "ElementTestSupport.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "geometry/BF_Services.h"
#include "geometry/BasisFunctionTable.h"
#include "language/ProblemRows.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

TEST(BF_Services, RegisteredEvaluatorGivesTheFactors)
{
  Cal_RegisterBasisFunctionServices();
  GrowList *saved = Problem_S.Expression;
  Problem_S.Expression = List_Create(4, 4, sizeof(Expression));
  Expression three, piecewise;
  memset(&three, 0, sizeof(three));
  memset(&piecewise, 0, sizeof(piecewise));
  three.Name = (char *)"three", three.Type = EXPRESSION_CONSTANT, three.Case.Constant = 3.;
  three.NumLastRegion = -1;
  piecewise.Name = (char *)"mu", piecewise.Type = EXPRESSION_PIECEWISE, piecewise.NumLastRegion = -1;
  piecewise.Case.PieceWiseFunction = List_Create(1, 1, sizeof(ExpressionPerRegion));
  ExpressionPerRegion inFive = {5, 0};
  List_Add(piecewise.Case.PieceWiseFunction, &inFive);
  List_Add(Problem_S.Expression, &three);
  List_Add(Problem_S.Expression, &piecewise);

  TestElement tri(TRIANGLE);
  ElementGroupOfEntities &slot = tri.E.GroupsOfEntities[0];
  slot.SubFunction = 0, slot.SubdFunction = 0;
  double s[3] = {0., 0., 0.};
  BF_RegionY(&tri.E, 1, 0.3, 0.3, 0., s);
  EXPECT_EQ(s[0], 0.); EXPECT_EQ(s[1], 3.); EXPECT_EQ(s[2], 0.);
  BF_dRegionZ(&tri.E, 1, 0.3, 0.3, 0., s);
  EXPECT_EQ(s[0], 0.); EXPECT_EQ(s[1], -3.); EXPECT_EQ(s[2], 0.);

  // In region 5 mu is defined, but a factor is evaluated without element or region.
  Current.Region = 5;
  Current.Element = &tri.E;
  struct { const char *Name; int Index; const char *Text; } errors[] = {
    { "1.piecewise", 1, "Function 'mu' undefined in expressions without support" },
    { "1.index", 7, "Unknown Expression index 7" },
  };
  for(auto &c : errors) {
    SCOPED_TRACE(c.Name);
    slot.SubFunction = c.Index;
    int before = Msg.errorCount;
    testing::internal::CaptureStderr();
    BF_Region(&tri.E, 1, 0., 0., 0., s);
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Msg.errorCount, before + 1);
    EXPECT_NE(text.find(c.Text), std::string::npos) << text;
    EXPECT_EQ(Current.Region, 5);
    EXPECT_EQ(Current.Element, &tri.E);
  }
  Current.Region = 0;
  Current.Element = nullptr;

  List_Delete(piecewise.Case.PieceWiseFunction);
  List_Delete(Problem_S.Expression);
  Problem_S.Expression = saved;
  BF_SetExpressionEvaluator(nullptr);
  BF_SetGlobalQuantityServices(nullptr, nullptr);
}

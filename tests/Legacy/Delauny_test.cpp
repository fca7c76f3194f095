// tests/Legacy/Delauny_test.cpp: the diagonal choice of the moving band's quadrilaterals.
// 1.* the smaller cotangent magnitude wins, ties go to the second triangle; 2.* colinear
// points report their error and write no area.
#include "Legacy/MovingBand2D.h"
#include "common/Message.h"

#include <gtest/gtest.h>

TEST(Delauny_1234, ChoosesTheWiderAngle)
{
  struct Case { const char *Name; double x3, y3, x4, y4; int Choice; double Area; };
  // P1 (0, 0), P2 (1, 0); P3 and P4 on the same side of P1 P2.
  const Case cases[] = {
    {"1.p3-right-angle", 0.5, 0.5, 0.5, 2., 1, 0.25},   // cot 0 at P3 against cot > 0 at P4
    {"1.p4-right-angle", 0.5, 2., 0.5, 0.5, 2, 0.25},
    {"1.tie", 0.25, 1., 0.75, 1., 2, 0.5},               // mirror images: equal cotangents
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    double a1 = -1, a2 = -1;
    int r = Delauny_1234(0, 0, 1, 0, c.x3, c.y3, c.x4, c.y4, &a1, &a2);
    EXPECT_EQ(r, c.Choice);
    EXPECT_DOUBLE_EQ(r == 1 ? a1 : a2, c.Area);
    EXPECT_EQ(r == 1 ? a2 : a1, -1.);  // only the chosen area is written
  }
}

TEST(Delauny_1234, ColinearPointsAreAnError)
{
  int errors = Msg.errorCount;
  double a1 = -1, a2 = -1;
  EXPECT_EQ(Delauny_1234(0, 0, 1, 0, 2, 0, 0.5, 1, &a1, &a2), 0);
  EXPECT_EQ(Msg.errorCount, errors + 1);
  EXPECT_EQ(a1, -1.);
  EXPECT_EQ(a2, -1.);
}

// tests/Numeric/BesselConstants_test.cpp: the machine constants, the derived limits and
// log-gamma of the Bessel library.
#include <gtest/gtest.h>

#include "Numeric/BesselLib/BesselKernels.h"
#include "Numeric/BesselLib/BesselLib.h"

TEST(BesselLib, DerivedLimits)
{
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  EXPECT_EQ(c.tol, 2.220446049250313e-16);
  EXPECT_EQ(c.elim, 700.9217936944459);
  EXPECT_EQ(c.alim, 664.8716455337102);
  EXPECT_EQ(c.rl, 21.784271729432426);
  EXPECT_EQ(c.fnul, 85.92135864716212);
  EXPECT_EQ(c.lim, 1073741824.0);
}

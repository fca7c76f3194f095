// tests/Numeric/BesselLib_test.cpp: the Bessel drivers against the mpmath fixture.
#include <gtest/gtest.h>

#include "Numeric/BesselLib/BesselLib.h"

TEST(BesselLib, DriversPending) { GTEST_SKIP() << "drivers not yet written"; }

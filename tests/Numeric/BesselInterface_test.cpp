// tests/Numeric/BesselInterface_test.cpp: the Bessel interface over the complex library.
#include <gtest/gtest.h>

TEST(BesselInterface, Pending) { GTEST_SKIP() << "not yet written"; }

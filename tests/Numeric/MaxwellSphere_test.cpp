// tests/Numeric/MaxwellSphere_test.cpp: the Maxwell sphere series.
#include <gtest/gtest.h>

TEST(MaxwellSphere, Pending) { GTEST_SKIP() << "not yet written"; }

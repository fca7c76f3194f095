// tests/Numeric/ScatteringSphere_test.cpp: the acoustic and electromagnetic sphere solutions.
#include <gtest/gtest.h>

TEST(ScatteringSphere, Pending) { GTEST_SKIP() << "not yet written"; }

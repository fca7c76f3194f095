// tests/cli/WrongAnswer_Stale_test.cpp
#include "SolverRun.h"

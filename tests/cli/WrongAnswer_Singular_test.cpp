// tests/cli/WrongAnswer_Singular_test.cpp
#include "SolverRun.h"

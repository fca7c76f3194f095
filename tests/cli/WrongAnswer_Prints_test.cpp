// tests/cli/WrongAnswer_Prints_test.cpp
#include "SolverRun.h"

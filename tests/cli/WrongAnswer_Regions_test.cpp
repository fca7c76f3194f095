// tests/cli/WrongAnswer_Regions_test.cpp
#include "SolverRun.h"

// assembly/EvaluationState.cpp: the evaluation state, zero at start.
// State: Current (see the header for who writes it).  Errors: none.
#include "EvaluationState.h"

EvaluationState Current = {};

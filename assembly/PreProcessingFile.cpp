// assembly/PreProcessingFile.cpp: the slot of the open pre-processing file.
// State:   Dof_PreProcessingFile.  Errors: none.
#include "PreProcessingFile.h"

FILE *Dof_PreProcessingFile = nullptr;

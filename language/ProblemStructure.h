// language/ProblemStructure.h: the problem structure, ten lists of named objects filled by the
// problem reader and read by index by every later subsystem.
#ifndef KESTRUM_PROBLEMSTRUCTURE_H
#define KESTRUM_PROBLEMSTRUCTURE_H

#include "common/GrowList.h"

// The ten lists, in this order; each is null until the reader needs it and owns copies of its
// fixed-size rows. Rows are only appended or overwritten, so an index stays valid for the run.
struct Problem {
  GrowList *Group;
  GrowList *Expression;
  GrowList *FunctionSpace;
  GrowList *Constraint;
  GrowList *Formulation;
  GrowList *JacobianMethod;
  GrowList *IntegrationMethod;
  GrowList *Resolution;
  GrowList *PostProcessing;
  GrowList *PostOperation;
};
// Filled by the problem reader only; read-only from pre-processing on.
extern Problem Problem_S;

// Every row begins with its name; the sections that define a row kind extend it.
struct ResolutionRow {
  char *Name;
};
struct PostOperationRow {
  char *Name;
};

// Problem_Init: all ten lists null.
void Problem_Init();
// Problem_Read: reads a problem file (and its includes) into the lists; errors are reported
// through the message layer with file and line.
void Problem_Read(const char *fileName);
// Problem_Finalize: called right after Problem_Read; nothing to do.
void Problem_Finalize();
// Problem_Free: deletes the lists that exist, then Problem_Init. Row strings are not freed.
void Problem_Free();

#endif

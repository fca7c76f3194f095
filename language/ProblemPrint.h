// language/ProblemPrint.h: the printers of the ten sections of the problem (the checker's view).
#ifndef KESTRUM_PROBLEMPRINT_H
#define KESTRUM_PROBLEMPRINT_H

// Each prints "<Section> {  /* nbr = N */", an empty line, the rows, and "}" (Msg_Raw).
void Print_Group();
void Print_Expression();
void Print_Constraint();
void Print_Jacobian();
void Print_Integration();
void Print_FunctionSpace();
void Print_Formulation();
void Print_Resolution();
void Print_PostProcessing();
void Print_PostOperation();

#endif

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

struct GrowList;
struct Network;
struct Resolution;
// Print_Operation: an operation list of resolution R (whose systems name the indices), each
// nesting level two blanks deeper than its enclosing list.
void Print_Operation(const Resolution *R, GrowList *Operations);
// Print_WholeQuantity: the terms of a run-time expression in postfix order, each with a
// leading blank; quantity names come from Quantities (rows beginning with their name; null
// or an index outside it prints "?").
void Print_WholeQuantity(GrowList *Terms, GrowList *Quantities);
// Print_Network: the sizes and the MatNode and MatLoop rows ("%2d " per entry) of a network.
void Print_Network(Network *N);

#endif

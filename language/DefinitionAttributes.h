// language/DefinitionAttributes.h: the attributes of one DefineConstant or DefineGroup entry
// (Label, Path, ReadOnly, Choices, ...), collected by the grammar and handed to the OneLab
// share of the entry. Process-wide; the rules empty both maps before each entry.
#ifndef KESTRUM_DEFINITIONATTRIBUTES_H
#define KESTRUM_DEFINITIONATTRIBUTES_H

#include "common/GrowList.h"
#include "common/OnelabExchange.h"

// The maps of the entry being read: attribute name to its numbers, and to its texts.
extern OnelabNumberAttributes Attr_Numbers;
extern OnelabTextAttributes Attr_Texts;

// Attr_Clear: both maps (and the pending choices) emptied.
void Attr_Clear();
// name e / name L / name q: appended to the attribute of that name. Each frees its
// arguments (name, list, text).
void Attr_AddNumber(char *name, double value);
void Attr_AddNumbers(char *name, GrowList *values);
void Attr_AddText(char *name, char *text);
// name {e1 = s1, ...} and name {s1, s2, ...}: the pairs or texts are read before their
// attribute's name is known to the rule, so they wait here. The first of a list starts it.
void Attr_PendChoice(int first, double value, char *label);  // frees label
void Attr_PendText(int first, char *text);                   // frees text
void Attr_AddPending(char *name);  // the pending numbers and texts to that name; frees it

#endif

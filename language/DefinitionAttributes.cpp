// language/DefinitionAttributes.cpp: the attribute maps of DefineConstant and DefineGroup
// entries, filled by the grammar while an entry is read.
// State:  Attr_Numbers, Attr_Texts (read by the entry's share, emptied before the next entry)
//         and the choices of a braced attribute list that waits for its name.
// Errors: none; every value is kept as written (an empty list counts as not given where it
//         is read).
#include "DefinitionAttributes.h"
#include "common/Malloc.h"

#include <string>
#include <vector>

OnelabNumberAttributes Attr_Numbers;
OnelabTextAttributes Attr_Texts;

static std::vector<double> pendingNumbers;
static std::vector<std::string> pendingTexts;

void Attr_Clear()
{
  Attr_Numbers.clear();
  Attr_Texts.clear();
  pendingNumbers.clear();
  pendingTexts.clear();
}

void Attr_AddNumber(char *name, double value)
{
  Attr_Numbers[name].push_back(value);
  Free(name);
}

void Attr_AddNumbers(char *name, GrowList *values)
{
  // The key exists even for an empty list: ReadOnly {} is written, yet holds nothing.
  std::vector<double> &v = Attr_Numbers[name];
  for(int i = 0; i < List_Count(values); i++) v.push_back(*(double *)List_ElementPtr(values, i));
  List_Delete(values);
  Free(name);
}

void Attr_AddText(char *name, char *text)
{
  Attr_Texts[name].push_back(text ? text : "");
  Free(text);
  Free(name);
}

// The first entry of a braced list drops what an earlier list left pending.
static void startPending(int first)
{
  if(!first) return;
  pendingNumbers.clear();
  pendingTexts.clear();
}

void Attr_PendChoice(int first, double value, char *label)
{
  startPending(first);
  pendingNumbers.push_back(value);
  pendingTexts.push_back(label ? label : "");
  Free(label);
}

void Attr_PendText(int first, char *text)
{
  startPending(first);
  pendingTexts.push_back(text ? text : "");
  Free(text);
}

void Attr_AddPending(char *name)
{
  if(!pendingNumbers.empty()) {
    std::vector<double> &v = Attr_Numbers[name];
    v.insert(v.end(), pendingNumbers.begin(), pendingNumbers.end());
  }
  if(!pendingTexts.empty()) {
    std::vector<std::string> &t = Attr_Texts[name];
    t.insert(t.end(), pendingTexts.begin(), pendingTexts.end());
  }
  pendingNumbers.clear();
  pendingTexts.clear();
  Free(name);
}

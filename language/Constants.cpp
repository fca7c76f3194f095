// language/Constants.cpp: the constants table, its printout and the formatting of numbers.
// State:  the table (rows kept for the whole run; a name index beside it, so a lookup or a
//         definition costs no sort and 100,000 constants stay fast); filled by the grammar.
// Errors: none here; the callers report unknown names.
#include "Constants.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

static GrowList *table = nullptr;                      // of Constant rows
static std::unordered_map<std::string, int> indexOf;   // name -> row

static void freeValue(Constant *c)
{
  if(c->Type == CONSTANT_LIST) List_Delete(c->Value.List);
  if(c->Type == CONSTANT_STRING) Free(c->Value.Char);
}

Constant *Constant_Find(const char *name)
{
  auto it = indexOf.find(name);
  if(it == indexOf.end()) return nullptr;
  return (Constant *)List_ElementPtr(table, it->second);
}

// The row of that name, created as a number 0 when absent; its old value freed.
static Constant *rowForDefinition(const char *name)
{
  Constant *c = Constant_Find(name);
  if(c) {
    freeValue(c);
    return c;
  }
  if(!table) table = List_Create(20, 10, sizeof(Constant));
  Constant row;
  row.Name = Malloc_CopyString(name);
  row.Type = CONSTANT_NUMBER;
  row.Value.Float = 0.;
  List_Add(table, &row);
  indexOf[row.Name] = List_Count(table) - 1;
  return (Constant *)List_ElementPtr(table, List_Count(table) - 1);
}

void Constant_SetNumber(const char *name, double value)
{
  Constant *c = rowForDefinition(name);
  c->Type = CONSTANT_NUMBER;
  c->Value.Float = value;
}

void Constant_SetList(const char *name, GrowList *list)
{
  Constant *c = rowForDefinition(name);
  c->Type = CONSTANT_LIST;
  c->Value.List = list;
}

void Constant_SetString(const char *name, char *text)
{
  Constant *c = rowForDefinition(name);
  c->Type = CONSTANT_STRING;
  c->Value.Char = text;
}

void Constant_ClearAll()
{
  for(int i = 0; i < List_Count(table); i++) {
    Constant *c = (Constant *)List_ElementPtr(table, i);
    freeValue(c);
    Free(c->Name);
  }
  List_Delete(table);
  table = nullptr;
  indexOf.clear();
}

void Print_Constants()
{
  Msg_Raw("Constants:\n");
  std::vector<Constant *> rows;
  for(int i = 0; i < List_Count(table); i++) rows.push_back((Constant *)List_ElementPtr(table, i));
  std::sort(rows.begin(), rows.end(),
            [](const Constant *a, const Constant *b) { return strcmp(a->Name, b->Name) < 0; });
  char number[64];
  for(Constant *c : rows) {
    std::string line = c->Name;
    if(c->Type == CONSTANT_NUMBER) {
      snprintf(number, sizeof(number), " = %g;", c->Value.Float);
      line += number;
    }
    else if(c->Type == CONSTANT_STRING) {
      line += " = \"";
      line += c->Value.Char ? c->Value.Char : "";
      line += "\";";
    }
    else {
      line += " = {";
      for(int j = 0; j < List_Count(c->Value.List); j++) {
        double v;
        List_Read(c->Value.List, j, &v);
        snprintf(number, sizeof(number), j ? ",%g" : "%g", v);
        line += number;
      }
      line += "};";
    }
    // Problem text never becomes a format; a long line goes out in pieces within the
    // message layer's raw limit.
    for(size_t at = 0; at < line.size(); at += 4000) Msg_Raw("%s", line.substr(at, 4000).c_str());
    Msg_Raw("\n");
  }
}

// Parses the conversion that starts at format[i] == '%': gives its length, or 0 when it is
// not a floating-point conversion with width and precision of at most 1000.
static size_t conversionLength(const char *format, size_t i)
{
  size_t j = i + 1;
  while(format[j] && strchr("-+ #0", format[j])) j++;
  size_t digits = 0, value = 0;
  while(isdigit((unsigned char)format[j])) {
    if(++digits > 4) return 0;
    value = value * 10 + (size_t)(format[j++] - '0');
  }
  if(value > 1000) return 0;
  if(format[j] == '.') {
    j++;
    digits = value = 0;
    while(isdigit((unsigned char)format[j])) {
      if(++digits > 4) return 0;
      value = value * 10 + (size_t)(format[j++] - '0');
    }
    if(value > 1000) return 0;
  }
  if(!format[j] || !strchr("eEfFgGaA", format[j])) return 0;
  return j + 1 - i;
}

int Print_ListOfDouble(const char *format, GrowList *list, std::string &out, std::string *badPiece)
{
  out.clear();
  int count = List_Count(list), used = 0;
  size_t n = strlen(format);
  for(size_t i = 0; i < n;) {
    if(format[i] != '%') {
      out += format[i++];
      continue;
    }
    if(format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    if(i + 1 == n) {  // a lone "%" at the end stands for itself
      out += '%';
      break;
    }
    size_t len = conversionLength(format, i);
    if(!len) {
      size_t end = i + 1;
      while(end < n && format[end] != '%') end++;
      if(badPiece) *badPiece = std::string(format + i, end - i);
      return -2;
    }
    if(used == count) return -1;
    double v;
    List_Read(list, used++, &v);
    std::string spec(format + i, len);
    // spec is one validated floating-point conversion, applied to one double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int size = snprintf(nullptr, 0, spec.c_str(), v);
    std::vector<char> piece((size_t)size + 1);
    snprintf(piece.data(), piece.size(), spec.c_str(), v);
#pragma GCC diagnostic pop
    out.append(piece.data(), (size_t)size);
    i += len;
  }
  return count - used;
}

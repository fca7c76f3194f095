// common/OnelabParameter.cpp: the OneLab parameters (number, string, region, function), their
// text form of version "1.05" and the merge of an incoming parameter into a stored one.
// Reads:   nothing global.  Writes: the parameters passed in.  Prints nothing.
// Errors:  fromText refuses another version or another type word by its result 0 and then
//          leaves the object as it was. A text that stops early is read as far as it goes, the
//          missing fields reading as empty (0). Counts are clamped at 0 and never size a
//          container: entries are appended one at a time while fields remain, so a hostile
//          count costs no memory. A NaN key of a value label is dropped.
#include "OnelabParameter.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace onelab {

// ---- writing ----------------------------------------------------------------------------

// A text field: its bytes with every NUL blanked, then the separator.
static void putText(std::string &out, const std::string &text)
{
  for(char c : text) out.push_back(c == '\0' ? ' ' : c);
  out.push_back('\0');
}

static void putInteger(std::string &out, long long value)
{
  char buffer[32];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, r.ptr);
  out.push_back('\0');
}

static void putCount(std::string &out, std::size_t count) { putInteger(out, (long long)count); }

static void putFlag(std::string &out, bool flag) { putInteger(out, flag ? 1 : 0); }

// Shortest text that reads back as the same double (1e+200, 2.5, 0, 0.1, 1234567); a six-digit
// form would lose 1.23456789 and turn 1234567 into 1234570 on the way back.
static void putReal(std::string &out, double value)
{
  char buffer[64];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, r.ptr);
  out.push_back('\0');
}

static void putTextMap(std::string &out, const std::map<std::string, std::string> &map)
{
  putCount(out, map.size());
  for(const auto &entry : map) {
    putText(out, entry.first);
    putText(out, entry.second);
  }
}

static void putTextSet(std::string &out, const std::set<std::string> &set)
{
  putCount(out, set.size());
  for(const std::string &text : set) putText(out, text);
}

// ---- reading ----------------------------------------------------------------------------

// A field written by toText ends with its separator, so nothing remains once the position
// reaches the end of the text (or the end marker, which lies beyond it).
static bool fieldsRemain(const std::string &msg, std::string::size_type pos)
{
  return pos < msg.size();
}

// The C library's conversion, with the result kept inside [low, high]; an empty or
// non-numeric field is 0.
static long readClamped(const std::string &msg, std::string::size_type &pos, long low, long high)
{
  std::string field = parameter::nextField(msg, pos);
  long value = std::strtol(field.c_str(), nullptr, 10);
  if(value < low) return low;
  if(value > high) return high;
  return value;
}

// A count of 0 or less reads no entries.
static long readCount(const std::string &msg, std::string::size_type &pos)
{
  return readClamped(msg, pos, 0, LONG_MAX);
}

static int readInt(const std::string &msg, std::string::size_type &pos)
{
  return (int)readClamped(msg, pos, INT_MIN, INT_MAX);
}

static bool readFlag(const std::string &msg, std::string::size_type &pos)
{
  return readClamped(msg, pos, LONG_MIN, LONG_MAX) != 0;
}

static double readReal(const std::string &msg, std::string::size_type &pos)
{
  std::string field = parameter::nextField(msg, pos);
  return std::strtod(field.c_str(), nullptr);
}

// A count, then as many key and text pairs as the count says and the text holds; each pair
// sets its key in map.
static void readTextMap(const std::string &msg, std::string::size_type &pos,
                        std::map<std::string, std::string> &map)
{
  long count = readCount(msg, pos);
  for(long i = 0; i < count && fieldsRemain(msg, pos); i++) {
    std::string key = parameter::nextField(msg, pos);
    map[key] = parameter::nextField(msg, pos);
  }
}

// A count, then as many names as the count says and the text holds, added to set.
static void readTextSet(const std::string &msg, std::string::size_type &pos,
                        std::set<std::string> &set)
{
  long count = readCount(msg, pos);
  for(long i = 0; i < count && fieldsRemain(msg, pos); i++)
    set.insert(parameter::nextField(msg, pos));
}

// A choice count N: the list is cut to N entries, and entry i of the text goes to slot i,
// a slot past the list's end being appended; the list never grows beyond what the text holds.
template <class T>
static long cutChoices(std::vector<T> &choices, const std::string &msg,
                       std::string::size_type &pos)
{
  long count = readCount(msg, pos);
  if(choices.size() > (unsigned long)count) choices.resize((std::size_t)count);
  return count;
}

template <class T>
static T &choiceSlot(std::vector<T> &choices, long i)
{
  if((std::size_t)i == choices.size()) choices.emplace_back();
  return choices[(std::size_t)i];
}

// ---- the base ---------------------------------------------------------------------------

parameter::parameter(const std::string &n, const std::string &l, const std::string &h)
  : name(n), label(l), help(h)
{
}

parameter::~parameter() = default;

const std::string::size_type parameter::fieldEnd;

std::string parameter::nextField(const std::string &msg, std::string::size_type &pos)
{
  if(pos == fieldEnd) return "";
  std::string::size_type end = pos < msg.size() ? msg.find('\0', pos) : std::string::npos;
  if(end == std::string::npos) {
    std::string field = pos < msg.size() ? msg.substr(pos) : std::string();
    pos = fieldEnd;
    return field;
  }
  std::string field = msg.substr(pos, end - pos);
  pos = end + 1;
  return field;
}

std::string parameter::blankSeparators(const std::string &text)
{
  std::string blanked(text);
  for(char &c : blanked)
    if(c == '\0') c = ' ';
  return blanked;
}

// Fields 1 to 13. The flags go keepUnchanged first, then changed.
std::string parameter::toText() const
{
  std::string out;
  putText(out, "1.05");
  out += typeName();
  out.push_back('\0');
  putText(out, name);
  putText(out, label);
  putText(out, help);
  putFlag(out, keepUnchanged);
  putFlag(out, changed);
  putFlag(out, visible);
  putFlag(out, readOnly);
  putTextMap(out, attributes);
  putTextSet(out, clients);
  return out;
}

std::uint64_t parameter::fromText(const std::string &msg)
{
  std::string::size_type pos = 0;
  if(nextField(msg, pos) != "1.05") return 0;
  if(nextField(msg, pos) != typeName()) return 0;
  name = nextField(msg, pos);
  label = nextField(msg, pos);
  help = nextField(msg, pos);
  keepUnchanged = readFlag(msg, pos);
  changed = readFlag(msg, pos);
  visible = readFlag(msg, pos);
  readOnly = readFlag(msg, pos);
  readTextMap(msg, pos, attributes);
  readTextSet(msg, pos, clients);
  return pos;
}

void parameter::mergeBaseFrom(const parameter &p)
{
  clients.insert(p.clients.begin(), p.clients.end());
  label = p.label;
  help = p.help;
  attributes = p.attributes;
}

// ---- number -----------------------------------------------------------------------------

number::number(const std::string &n) : parameter(n) {}

std::string number::toText() const
{
  std::string out = parameter::toText();
  putReal(out, value);
  putReal(out, min);
  putReal(out, max);
  putReal(out, step);
  putInteger(out, index);
  putCount(out, choices.size());
  for(double choice : choices) putReal(out, choice);
  putCount(out, labelsByValue.size());
  for(const auto &entry : labelsByValue) {
    putReal(out, entry.first);
    putText(out, entry.second);
  }
  return out;
}

std::uint64_t number::fromText(const std::string &msg)
{
  std::string::size_type pos = parameter::fromText(msg);
  if(!pos) return 0;
  value = readReal(msg, pos);
  min = readReal(msg, pos);
  max = readReal(msg, pos);
  step = readReal(msg, pos);
  index = readInt(msg, pos);
  long count = cutChoices(choices, msg, pos);
  for(long i = 0; i < count && fieldsRemain(msg, pos); i++)
    choiceSlot(choices, i) = readReal(msg, pos);
  long labels = readCount(msg, pos);
  for(long i = 0; i < labels && fieldsRemain(msg, pos); i++) {
    double key = readReal(msg, pos);
    std::string text = nextField(msg, pos);
    // NaN equals nothing, so it would break the map's ordering.
    if(!std::isnan(key)) labelsByValue[key] = text;
  }
  return pos;
}

void number::mergeFrom(const number &p)
{
  mergeBaseFrom(p);
  visible = p.visible;
  readOnly = p.readOnly;
  // A NaN on either side counts as a new value.
  if(p.value != value) {
    value = p.value;
    changed = true;
  }
  min = p.min;
  max = p.max;
  step = p.step;
  index = p.index;
  choices = p.choices;
  labelsByValue = p.labelsByValue;
  if(keepUnchanged) changed = false;
}

// ---- string -----------------------------------------------------------------------------

string::string(const std::string &n, const std::string &v, const std::string &l,
               const std::string &h)
  : parameter(n, l, h), value(v)
{
}

std::string string::toText() const
{
  std::string out = parameter::toText();
  putText(out, value);
  putText(out, kind);
  putCount(out, choices.size());
  for(const std::string &choice : choices) putText(out, choice);
  return out;
}

std::uint64_t string::fromText(const std::string &msg)
{
  std::string::size_type pos = parameter::fromText(msg);
  if(!pos) return 0;
  value = nextField(msg, pos);
  kind = nextField(msg, pos);
  long count = cutChoices(choices, msg, pos);
  for(long i = 0; i < count && fieldsRemain(msg, pos); i++)
    choiceSlot(choices, i) = nextField(msg, pos);
  return pos;
}

void string::mergeFrom(const string &p)
{
  mergeBaseFrom(p);
  visible = p.visible;
  readOnly = p.readOnly;
  if(p.value != value) {
    value = p.value;
    changed = true;
  }
  if(p.kind != kind) {
    kind = p.kind;
    changed = true;
  }
  choices = p.choices;
  if(keepUnchanged) changed = false;
}

// ---- region -----------------------------------------------------------------------------

region::region(const std::string &n) : parameter(n) {}

std::string region::toText() const
{
  std::string out = parameter::toText();
  putTextSet(out, value);
  putInteger(out, dimension);
  putCount(out, choices.size());
  for(const std::set<std::string> &choice : choices) putTextSet(out, choice);
  return out;
}

std::uint64_t region::fromText(const std::string &msg)
{
  std::string::size_type pos = parameter::fromText(msg);
  if(!pos) return 0;
  readTextSet(msg, pos, value);
  dimension = readInt(msg, pos);
  long count = cutChoices(choices, msg, pos);
  for(long i = 0; i < count && fieldsRemain(msg, pos); i++)
    readTextSet(msg, pos, choiceSlot(choices, i));
  return pos;
}

// visible and readOnly stay the stored region's own.
void region::mergeFrom(const region &p)
{
  mergeBaseFrom(p);
  if(p.value != value) {
    value = p.value;
    changed = true;
  }
  dimension = p.dimension;
  choices = p.choices;
  if(keepUnchanged) changed = false;
}

// ---- function ---------------------------------------------------------------------------

function::function(const std::string &n) : parameter(n) {}

std::string function::toText() const
{
  std::string out = parameter::toText();
  putTextMap(out, value);
  putCount(out, choices.size());
  for(const std::map<std::string, std::string> &choice : choices) putTextMap(out, choice);
  return out;
}

std::uint64_t function::fromText(const std::string &msg)
{
  std::string::size_type pos = parameter::fromText(msg);
  if(!pos) return 0;
  readTextMap(msg, pos, value);
  long count = cutChoices(choices, msg, pos);
  for(long i = 0; i < count && fieldsRemain(msg, pos); i++)
    readTextMap(msg, pos, choiceSlot(choices, i));
  return pos;
}

// visible and readOnly stay the stored function's own.
void function::mergeFrom(const function &p)
{
  mergeBaseFrom(p);
  if(p.value != value) {
    value = p.value;
    changed = true;
  }
  choices = p.choices;
  if(keepUnchanged) changed = false;
}

}  // namespace onelab

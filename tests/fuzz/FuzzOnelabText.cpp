// tests/fuzz/FuzzOnelabText.cpp: the OneLab text form, read into each of the four parameter
// types. A text that one type accepts must be a fixed point once written: its text read into a
// fresh parameter reads to the end, holds the same reals bit for bit and writes the same bytes
// again, and merging that copy into the first parameter changes nothing but, where the merge
// rules say so, the changed flag. Any other outcome aborts (a finding).
#include "FuzzMain.h"
#include "common/OnelabParameter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static void Fuzz_Setup(int *, char ***) {}

// A merge clears changed under keepUnchanged, and a NaN value differs from itself, so merging
// a number holding one sets changed.
static bool valueIsNaN(const onelab::number &p) { return std::isnan(p.value); }
template <class T>
static bool valueIsNaN(const T &) { return false; }

template <class T>
static bool mergeMayChange(const T &p) { return valueIsNaN(p) || (p.keepUnchanged && p.changed); }

// The text form must lose no bit of a real; a NaN only stays a NaN (its payload is not kept).
static bool sameReal(double a, double b)
{
  return (std::isnan(a) && std::isnan(b)) || !memcmp(&a, &b, sizeof(a));
}

static bool sameReals(const onelab::number &a, const onelab::number &b)
{
  if(!sameReal(a.value, b.value) || !sameReal(a.min, b.min) || !sameReal(a.max, b.max) ||
     !sameReal(a.step, b.step) || a.choices.size() != b.choices.size() ||
     a.labelsByValue.size() != b.labelsByValue.size())
    return false;
  for(size_t i = 0; i < a.choices.size(); i++)
    if(!sameReal(a.choices[i], b.choices[i])) return false;
  auto j = b.labelsByValue.begin();
  for(const auto &entry : a.labelsByValue)
    if(!sameReal(entry.first, (j++)->first)) return false;
  return true;
}
template <class T>
static bool sameReals(const T &, const T &) { return true; }

template <class T>
static void checkType(const std::string &input)
{
  T first;
  if(!first.fromText(input)) return;
  const std::string text = first.toText();
  T second;
  if(second.fromText(text) != text.size()) abort();
  if(second.toText() != text || !sameReals(first, second)) abort();
  T merged(first);
  merged.mergeFrom(second);
  if(mergeMayChange(first)) merged.changed = first.changed;
  if(merged.toText() != text) abort();
}

static void Fuzz_Read(const char *path)
{
  FILE *f = fopen(path, "rb");
  if(!f) Msg_Exit(2);
  std::string input;
  char buffer[65536];
  size_t n;
  while((n = fread(buffer, 1, sizeof(buffer), f)) > 0) input.append(buffer, n);
  fclose(f);
  checkType<onelab::number>(input);
  checkType<onelab::string>(input);
  checkType<onelab::region>(input);
  checkType<onelab::function>(input);
}

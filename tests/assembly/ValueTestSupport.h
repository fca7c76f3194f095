// tests/assembly/ValueTestSupport.h: building values, choosing the harmonic count for one
// scope and reading the error text an operation reports.
#ifndef KESTRUM_VALUETESTSUPPORT_H
#define KESTRUM_VALUETESTSUPPORT_H

#include "TestMain.h"
#include "assembly/EvaluationState.h"
#include "assembly/ValueOperations.h"
#include "common/Message.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

// The state's harmonic count for one scope.
struct Test_Harmonics {
  int saved;
  explicit Test_Harmonics(int n) : saved(Current.NbrHar) { Current.NbrHar = n; }
  ~Test_Harmonics() { Current.NbrHar = saved; }
};

// The text of the error the call reports, "" when it reports none.
inline std::string Test_ErrorOf(const std::function<void()> &f)
{
  Test_ExitOnError on;
  try {
    f();
  } catch(const MsgExit &e) {
    return e.text;
  }
  return "";
}

// A value of a type with the given components of harmonic 0 and 1; every other slot 777, so
// that reads of slots a type does not use show.
inline Value Test_Value(int Type, std::initializer_list<double> Re, std::initializer_list<double> Im = {})
{
  Value v;
  v.Type = Type;
  for(double &d : v.Val) d = 777.;
  int k = 0;
  for(double d : Re) v.Val[k++] = d;
  k = MAX_DIM;
  for(double d : Im) v.Val[k++] = d;
  return v;
}

inline Value Test_Scalar(double re, double im = 0.) { return Test_Value(SCALAR, {re}, {im}); }

#endif

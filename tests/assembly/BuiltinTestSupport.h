// tests/assembly/BuiltinTestSupport.h: a built-in function call bound through the table, for
// the built-in function tests.
#ifndef KESTRUM_BUILTINTESTSUPPORT_H
#define KESTRUM_BUILTINTESTSUPPORT_H

#include "ValueTestSupport.h"
#include "assembly/BuiltinFunctionTable.h"

#include <string>
#include <vector>

// A call record bound through the table, with its parameters kept alive.
struct Test_Call {
  std::vector<double> Parameters;
  BuiltinFunctionCall Call = {};
  Test_Call(const char *Name, std::vector<double> P = {}, int NbrArguments = -1) : Parameters(P)
  {
    const BuiltinFunctionRow *row = Builtin_RowOfName(Name);
    EXPECT_TRUE(row) << Name;
    if(!row) return;
    int n = NbrArguments >= 0 ? NbrArguments : (row->NbrArguments > 0 ? row->NbrArguments : 0);
    EXPECT_EQ(Builtin_BindCall(row, n, (int)Parameters.size(), Parameters.data(), &Call), 0) << Name;
  }
  ~Test_Call() { Builtin_FreeCache(&Call); }
  Value operator()(std::vector<Value> A)
  {
    Value v = Test_Value(99, {});
    Call.Fct(&Call, A.data(), &v);
    return v;
  }
  std::string Error(std::vector<Value> A)
  {
    return Test_ErrorOf([&] { (*this)(A); });
  }
};

#endif

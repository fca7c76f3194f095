// assembly/Value.h: the typed value of every expression, built-in result and basis-function
// value: a scalar, vector or 3x3 tensor (full, symmetric or diagonal) for two harmonics.
// Harmonic h occupies Val[9h .. 9h+8]; a complex quantity is the pair (real, imaginary).
// State: the two index maps (read-only).  Errors: none.
#ifndef KESTRUM_VALUE_H
#define KESTRUM_VALUE_H

// ORDER: Kw_FieldTypes (the value-type codes of the problem language)
enum ValueType { SCALAR = 20, VECTOR = 21, TENSOR = 22, TENSOR_SYM = 23, TENSOR_DIAG = 24 };

enum { MAX_DIM = 9, NBR_MAX_HARMONIC = 2 };

struct Value {
  int Type;                                // a ValueType
  double Val[NBR_MAX_HARMONIC * MAX_DIM];  // harmonic h at slots 9h .. 9h+8
};

// Entry 3r+c of a full tensor in the compact layouts: symmetric slot, diagonal slot (-1: zero).
extern const int TENSOR_SYM_MAP[9];
extern const int TENSOR_DIAG_MAP[9];

#endif

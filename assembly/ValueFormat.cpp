// assembly/ValueFormat.cpp: the texts of a value: the diagnostic dump on standard error, the
// compact %g rendering used by Printf, the Print operation and post-processing, and its
// printing through the message layer.
// Reads:   Current.NbrHar.  Writes: standard error (Show_Value), Msg_Plain (Print_Printf).
// Errors:  Msg_Error "Unknown value type in Show_Value", "Unknown type of argument in
//          function 'Printf'".
#include "ValueKernel.h"
#include "ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include <cstdio>
#include <cstring>

// highestHarmonic: the highest live harmonic with a non-zero (or NaN) component, -1 if none.
static int highestHarmonic(const Value *V)
{
  int n = Cal_NbrComponents(V->Type);
  for(int h = Cal_NbrHar() - 1; h >= 0; h--)
    for(int k = 0; k < n; k++)
      if(V->Val[MAX_DIM * h + k] != 0.) return h;  // NaN differs from 0 too
  return -1;
}

void Show_Value(Value *V)
{
  int n = Cal_NbrComponents(V->Type);
  if(!n) {
    Msg_Error("Unknown value type in Show_Value");
    return;
  }
  int h = highestHarmonic(V);
  const double *a = V->Val, *b = V->Val + MAX_DIM;  // real and imaginary parts
  switch(V->Type) {
  case SCALAR:
    if(h < 0) fprintf(stderr, "zero scalar \n");
    else if(h == 0) fprintf(stderr, "real scalar %e \n", a[0]);
    else fprintf(stderr, "complex scalar %e +j %e \n", a[0], b[0]);
    break;
  case VECTOR:
    if(h < 0) fprintf(stderr, "zero vector \n");
    else if(h == 0) fprintf(stderr, "real vector x %e  y %e  z %e \n", a[0], a[1], a[2]);
    else fprintf(stderr, "complex vector x %e +j %e  y %e +j %e  z %e +j %e \n", a[0], b[0], a[1], b[1], a[2], b[2]);
    break;
  case TENSOR:
    if(h < 0) fprintf(stderr, "zero tensor \n");
    else if(h == 0)
      fprintf(stderr, "real tensor  xx %e  xy %e  xz %e  yx %e  yy %e  yz %e  zx %e  zy %e  zz %e \n", a[0], a[1],
              a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    else
      fprintf(stderr,
              "complex tensor  xx %e +j %e  xy %e +j %e  xz %e +j %e  yx %e +j %e  yy %e +j %e  yz %e +j %e  "
              "zx %e +j %e  zy %e +j %e  zz %e +j %e\n",
              a[0], b[0], a[1], b[1], a[2], b[2], a[3], b[3], a[4], b[4], a[5], b[5], a[6], b[6], a[7], b[7], a[8], b[8]);
    break;
  case TENSOR_SYM:
    if(h < 0) fprintf(stderr, "zero sym tensor \n");
    else if(h == 0)
      fprintf(stderr, "real sym tensor  xx %e  xy %e  xz %e  yy %e  yz %e  zz %e \n", a[0], a[1], a[2], a[3], a[4], a[5]);
    else
      fprintf(stderr, "complex sym tensor  xx %e +j %e  xy %e +j %e  xz %e +j %e  yy %e +j %e  yz %e +j %e  zz %e +j %e\n",
              a[0], b[0], a[1], b[1], a[2], b[2], a[3], b[3], a[4], b[4], a[5], b[5]);
    break;
  default:
    if(h < 0) fprintf(stderr, "zero diag tensor \n");
    else if(h == 0) fprintf(stderr, "real diag tensor xx %e  yy %e  zz %e \n", a[0], a[1], a[2]);
    else fprintf(stderr, "complex diag tensor  xx %e +j %e  yy %e +j %e  zz %e +j %e\n", a[0], b[0], a[1], b[1], a[2], b[2]);
  }
}

// appendNumbers: slot k of every live harmonic, separated by ",", inside "(" ")" when asked.
static void appendNumbers(char *buf, size_t size, const Value *V, int k, int parentheses)
{
  size_t len = strlen(buf);
  if(parentheses) len += snprintf(buf + len, size - len, "(");
  for(int h = 0; h < Cal_NbrHar(); h++)
    len += snprintf(buf + len, size - len, h ? ",%g" : "%g", k < 0 ? 0. : V->Val[MAX_DIM * h + k]);
  if(parentheses) snprintf(buf + len, size - len, ")");
}

char *Format_Printf(Value *V)
{
  char buf[1024] = "";  // a tensor with two harmonics needs under 500 characters
  int complex = Cal_NbrHar() == 2;
  switch(V->Type) {
  case SCALAR: appendNumbers(buf, sizeof(buf), V, 0, complex); break;
  case VECTOR:
    for(int k = 0; k < 3; k++) {
      if(k) strcat(buf, " ");
      appendNumbers(buf, sizeof(buf), V, k, 0);
    }
    break;
  case TENSOR:
  case TENSOR_SYM:
  case TENSOR_DIAG:
    strcat(buf, "[[");
    for(int e = 0; e < 9; e++) {
      if(e == 3 || e == 6) strcat(buf, "][");
      else if(e) strcat(buf, " ");
      int s = V->Type == TENSOR ? e : V->Type == TENSOR_SYM ? TENSOR_SYM_MAP[e] : TENSOR_DIAG_MAP[e];
      appendNumbers(buf, sizeof(buf), V, s, complex);
    }
    strcat(buf, "]]");
    break;
  default: Msg_Error("Unknown type of argument in function 'Printf'"); return nullptr;
  }
  size_t n = strlen(buf) + 1;
  char *text = (char *)Malloc(n);
  memcpy(text, buf, n);
  return text;
}

void Print_Printf(Value *V)
{
  char *text = Format_Printf(V);
  if(!text) return;
  Msg_Plain("%s", text);
  Msg_Plain(" ");
  Free(text);
}

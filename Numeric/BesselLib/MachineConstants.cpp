// Numeric/BesselLib/MachineConstants.cpp: the machine constants of IEEE binary64, binary32
// and 32-bit integers, a message writer and the word-packing routines (no caller).
// State: none (constant tables).  Errors: an index outside a table prints its line on
// standard output and ends the program with status 1.
#include "BesselLib.h"

#include <cstdio>

#include "common/Message.h"

static const double d1machTable[5] = {
  2.2250738585072014e-308,  // 2^-1022, smallest normalised magnitude
  1.7976931348623157e+308,  // (2 - 2^-52) 2^1023, largest finite magnitude
  1.1102230246251565e-16,   // 2^-53, smallest relative spacing
  2.220446049250313e-16,    // 2^-52, largest relative spacing
  0.3010299956639812,       // log10(2)
};

static const float r1machTable[5] = {
  1.17549435e-38f,  // 2^-126
  3.40282347e+38f,  // largest finite float
  5.96046448e-08f,  // 2^-24
  1.1920929e-07f,   // 2^-23
  0.30103001f,      // log10(2) as a float
};

static const int i1machTable[16] = {
  5,           // standard input unit
  6,           // standard output unit
  7,           // standard punch unit
  6,           // standard error message unit
  32,          // bits per integer storage unit
  1,           // characters per character storage unit
  2,           // base of integers
  31,          // base-2 digits of an integer
  2147483647,  // largest integer
  2,           // base of floating-point numbers
  24,          // binary32 significand digits
  -125,        // binary32 smallest exponent
  128,         // binary32 largest exponent
  53,          // binary64 significand digits
  -1021,       // binary64 smallest exponent
  1024,        // binary64 largest exponent
};

// An index outside a table: the line, then status 1 (a bad index is a fault, not success).
static void outOfBounds(const char *name, int i)
{
  std::printf(" %s(I): I = %11d  is out of bounds.\n", name, i);
  std::fflush(stdout);
  Msg_Exit(1);
}

double D1MACH(const int *i)
{
  if (*i < 1 || *i > 5) outOfBounds("D1MACH", *i);
  return d1machTable[*i - 1];
}

float R1MACH(const int *i)
{
  if (*i < 1 || *i > 5) outOfBounds("R1MACH", *i);
  return r1machTable[*i - 1];
}

int I1MACH(const int *i)
{
  if (*i < 1 || *i > 16) outOfBounds("I1MACH", *i);
  return i1machTable[*i - 1];
}

void BesselLib_PrintMessage(const char *text, const int *length)
{
  std::fputs("\n\n", stdout);
  for (int k = 0; k < *length; k += 70) {
    int m = *length - k < 70 ? *length - k : 70;
    std::printf(" %.*s\n", m, text + k);
  }
  std::fputs("\n\n", stdout);
}

// Shifts in unsigned arithmetic: the packing wraps around in 32 bits by design.
static int packShift(int hi, int lo)
{
  return (int)((unsigned)hi * 16777216u + (unsigned)lo);
}

void BesselLib_PackWord(int *a, int *a1, const int *b, const int *c, const int *d)
{
  *a1 = packShift(*b, *c);
  *a = packShift(*a1, *d);
}

void BesselLib_PackWordPair(int a[2], const int *b, const int *c, const int *d)
{
  a[1] = packShift(*b, *c);
  a[0] = packShift(a[0], *d);
}

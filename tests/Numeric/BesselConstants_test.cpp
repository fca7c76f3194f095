// tests/Numeric/BesselConstants_test.cpp: the machine constants, the derived limits and
// log-gamma of the Bessel library, and its message writer and packing routines.
// 1.* the derived limits and the three constant tables, bit for bit;
// 2.* an index outside a table: its line on standard output and status 1;
// 3.* log-gamma: the tables, spot values, a fine grid against mpmath
//     (tests/data/Numeric/loggamma-fixtures.txt, make_loggamma_fixtures.py) and against GSL;
// 4.* the message writer's lines and the packing's 32-bit wrap-around.
#include "TestMain.h"
#include "common/CaptureSupport.h"
#include "common/Message.h"
#include "Numeric/BesselLib/BesselKernels.h"
#include "Numeric/BesselLib/BesselLib.h"
#include "Numeric/BesselLib/LogGammaTables.h"

#include <gsl/gsl_sf_gamma.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Bit patterns, so that a value printed to 17 digits but 1 ulp off still fails visibly.
uint64_t bits(double x)
{
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

uint32_t bits(float x)
{
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

double logGamma(double z)
{
  int status = 7;
  double v = BesselLib_LogGamma(&z, &status);
  EXPECT_EQ(status, 0) << "z = " << z;
  return v;
}

}  // namespace

TEST(BesselLib, DerivedLimits)
{
  BesselLib_Limits c;
  BesselLib_ComputeLimits(&c);
  struct Row { const char *Name; double Got, Expected; };
  const Row rows[] = {
    { "tol",     c.tol,      2.220446049250313e-16 },
    { "k",       (double)c.k, 1021. },
    { "r1m5",    c.r1m5,     0.3010299956639812 },
    { "elim",    c.elim,     700.9217936944459 },
    { "aa",      c.aa,       15.653559774527022 },
    { "dig",     c.dig,      15.653559774527022 },
    { "alim",    c.alim,     664.8716455337102 },
    { "rl",      c.rl,       21.784271729432426 },
    { "fnul",    c.fnul,     85.92135864716212 },
    { "lim",     c.lim,      1073741824. },
    { "rlim",    c.rlim,     32768. },
    { "airyLim", c.airyLim,  1048575.9999999992 },
    { "ascle",   c.ascle,    1.0020841800044864e-289 },
    { "ufl",     c.ufl,      2.2250738585072014e-305 },
    { "t1",      c.t1,       51.99999998610962 },
    { "r2",      c.r2,       28.66666665740641 },
  };
  for(const Row &r : rows) EXPECT_EQ(bits(r.Got), bits(r.Expected)) << r.Name << " = " << r.Got;
}

TEST(BesselLib, MachineConstantTables)
{
  // Expected values from the platform's own limits where it has them.
  struct DRow { int i; double v; };
  const DRow d[] = {
    { 1, DBL_MIN }, { 2, DBL_MAX }, { 3, std::ldexp(1., -53) }, { 4, std::ldexp(1., -52) },
    { 5, 0.3010299956639812 },
  };
  for(const DRow &r : d) EXPECT_EQ(bits(D1MACH(&r.i)), bits(r.v)) << "D1MACH(" << r.i << ")";

  struct RRow { int i; float v; };
  const RRow s[] = {
    { 1, FLT_MIN }, { 2, FLT_MAX }, { 3, std::ldexp(1.f, -24) }, { 4, FLT_EPSILON },
    { 5, (float)0.3010299956639812 },
  };
  for(const RRow &r : s) EXPECT_EQ(bits(R1MACH(&r.i)), bits(r.v)) << "R1MACH(" << r.i << ")";

  struct IRow { int i, v; };
  const IRow n[] = {
    { 1, 5 },  { 2, 6 },  { 3, 7 },       { 4, 6 },             { 5, 32 },
    { 6, 1 },  { 7, 2 },  { 8, 31 },      { 9, INT_MAX },       { 10, FLT_RADIX },
    { 11, FLT_MANT_DIG }, { 12, FLT_MIN_EXP }, { 13, FLT_MAX_EXP }, { 14, DBL_MANT_DIG },
    { 15, DBL_MIN_EXP },  { 16, DBL_MAX_EXP },
  };
  for(const IRow &r : n) EXPECT_EQ(I1MACH(&r.i), r.v) << "I1MACH(" << r.i << ")";
}

TEST(BesselLib, IndexOutOfBounds)
{
  // The line goes to standard output; moved onto stderr, where the death test reads it.
  struct Case { int Table, Index; const char *Line; };
  const Case cases[] = {
    { 0,  0, "^ D1MACH\\(I\\): I =           0  is out of bounds\\.\n$" },
    { 0,  6, "^ D1MACH\\(I\\): I =           6  is out of bounds\\.\n$" },
    { 1,  6, "^ R1MACH\\(I\\): I =           6  is out of bounds\\.\n$" },
    { 1, -3, "^ R1MACH\\(I\\): I =          -3  is out of bounds\\.\n$" },
    { 2, 17, "^ I1MACH\\(I\\): I =          17  is out of bounds\\.\n$" },
    { 2,  0, "^ I1MACH\\(I\\): I =           0  is out of bounds\\.\n$" },
  };
  for(const Case &c : cases) {
    EXPECT_EXIT(
      {
        Msg_SetExitHook(nullptr);
        dup2(2, 1);
        if(c.Table == 0) D1MACH(&c.Index);
        else if(c.Table == 1) R1MACH(&c.Index);
        else I1MACH(&c.Index);
      },
      testing::ExitedWithCode(1), c.Line);
  }
}

TEST(BesselLib, LogGammaTables)
{
  // Exact rationals rounded once by the compiler.
  const double cf[5] = { 1. / 12., -1. / 360., 1. / 1260., -1. / 1680., 1. / 1188. };
  for(int k = 0; k < 5; k++)
    EXPECT_EQ(bits(BesselLib_StirlingCoefficients[k]), bits(cf[k])) << "CF(" << k + 1 << ")";
  EXPECT_EQ(bits(BesselLib_StirlingCoefficients[21]), bits(-2.1320333960919372e+16));
  EXPECT_EQ(bits(BesselLib_LogTwoPi), bits(1.8378770664093456));
}

TEST(BesselLib, LogGammaSpotValues)
{
  // Tolerance 0: the table value bit for bit; else relative to mpmath at 30 digits.
  struct Case { const char *Name; double z, Expected, Tolerance; };
  const Case cases[] = {
    { "GLN(1)",            1.,           0.,                 0. },
    { "GLN(2)",            2.,           0.,                 0. },
    { "GLN(3)",            3.,           0.6931471805599453, 0. },
    { "GLN(4)",            4.,           1.791759469228055,  0. },
    { "GLN(5)",            5.,           3.1780538303479458, 0. },
    { "GLN(100)",          100.,         359.1342053695754,  0. },
    { "float rounds to 3", 2.9999999999, 0.6931471805599453, 0. },
    { "shift by five",     2.5,          0.2846828704729192, 1e-14 },
    { "shift by seven",    0.5,          0.5723649429247001, 1e-14 },
    { "series directly",   100.5,        361.4355404677776,  1e-14 },
  };
  for(const Case &c : cases) {
    const double v = logGamma(c.z);
    if(c.Tolerance == 0.) EXPECT_EQ(bits(v), bits(c.Expected)) << c.Name << ": " << v;
    else EXPECT_NEAR(v, c.Expected, c.Tolerance * std::fabs(c.Expected)) << c.Name;
  }
  // No kernel passes these; NaN rather than a number that looks valid.
  for(double z : { 0., -0., -1., -2.5, -HUGE_VAL, (double)NAN })
    EXPECT_TRUE(std::isnan(logGamma(z))) << z;
}

TEST(BesselLib, LogGammaGrid)
{
  // |error| <= 1e-14 max(1, |lnGamma|) against mpmath, and against GSL as a second reader.
  std::ifstream in(Test_DataPath("Numeric/loggamma-fixtures.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  double first = NAN, last = NAN, worstMpmath = 0., worstGsl = 0., atMpmath = 0., atGsl = 0.;
  while(std::getline(in, line)) {
    if(line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    double z, reference;
    ASSERT_TRUE(row >> z >> reference) << line;
    if(std::isnan(first)) first = z;
    last = z;
    const double v = logGamma(z), scale = 1e-14 * std::max(1., std::fabs(reference));
    const double eMpmath = std::fabs(v - reference) / scale;
    const double eGsl = std::fabs(v - gsl_sf_lngamma(z)) / scale;
    if(eMpmath > worstMpmath) worstMpmath = eMpmath, atMpmath = z;
    if(eGsl > worstGsl) worstGsl = eGsl, atGsl = z;
  }
  EXPECT_EQ(first, 0.5);
  EXPECT_EQ(last, 200.);
  EXPECT_LE(worstMpmath, 1.) << "against mpmath at z = " << atMpmath;
  EXPECT_LE(worstGsl, 1.) << "against GSL at z = " << atGsl;
}

TEST(BesselLib, PrintMessage)
{
  // 150 characters: two lines of 70 and one of 10, each after one blank, between empty lines.
#define TEN "0123456789"
  const std::string text = TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN;
  const std::string expected = "\n\n"
                               " " TEN TEN TEN TEN TEN TEN TEN "\n"
                               " " TEN TEN TEN TEN TEN TEN TEN "\n"
                               " " TEN "\n"
                               "\n\n";
#undef TEN
  ASSERT_EQ(text.size(), 150u);
  const int length = (int)text.size();
  PipeCapture out(1);
  BesselLib_PrintMessage(text.c_str(), &length);
  EXPECT_EQ(out.finish(), expected);
}

TEST(BesselLib, PackWord)
{
  // b 2^24 + c and a1 2^24 + d modulo 2^32, read as two's complement.
  auto pack = [](int hi, int lo) { return (int32_t)((uint32_t)hi * 16777216u + (uint32_t)lo); };
  struct Case { int b, c, d, a0; };
  const Case cases[] = {
    { 1, 2, 3, 5 },                         // a1 fits, a wraps
    { 127, 16777215, 0, -1 },               // a1 = INT_MAX exactly
    { 128, 0, 0, 128 },                     // a1 wraps to INT_MIN, a to 0
    { 300, 5, -7, INT_MIN },                // b 2^24 wraps
    { -1, 16777215, 2147483647, 255 },      // negative b, d at INT_MAX
    { INT_MIN, -1, INT_MIN, INT_MAX },
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "b " << c.b << " c " << c.c << " d " << c.d);
    int a = 0, a1 = 0;
    BesselLib_PackWord(&a, &a1, &c.b, &c.c, &c.d);
    EXPECT_EQ(a1, pack(c.b, c.c));
    EXPECT_EQ(a, pack(pack(c.b, c.c), c.d));
    int pair[2] = { c.a0, 0 };
    BesselLib_PackWordPair(pair, &c.b, &c.c, &c.d);
    EXPECT_EQ(pair[1], pack(c.b, c.c));
    EXPECT_EQ(pair[0], pack(c.a0, c.d));
  }
  const int b = 1, c = 2, d = 3;
  int a, a1;
  BesselLib_PackWord(&a, &a1, &b, &c, &d);
  EXPECT_EQ(a1, 16777218);
  EXPECT_EQ(a, 33554435);  // (2^24 + 2) 2^24 + 3 = 2^48 + 2^25 + 3, modulo 2^32
}

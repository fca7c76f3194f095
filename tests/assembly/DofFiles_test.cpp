// tests/assembly/DofFiles_test.cpp
// 1.* pre-processing file: every Dof kind written to the exact text of the build, read back
//     and rewritten byte for byte, links resolved on reading; integers at the extremes of int
//     and records with other blanks read as fscanf reads them; short, missing or malformed
//     blocks are errors; 2.* solution file: text and raw binary blocks (16 or 8 bytes per unknown), read
//     back bit for bit and rewritten identically; a truncated last block is dropped with the
//     warning, a whole block of one entry more or less is the error naming the file, a file
//     without header is version 1.0, other and unknown DofData are skipped.
#include "Legacy/LinAlgTest.h"
#include "TestMain.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/PreProcessingFile.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

// Binary mode keeps the platform from translating line ends, so comparisons see the bytes as
// written. A file that cannot be opened gives an empty string, which shows up as a mismatch in the
// caller.
static std::string readFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

static void writeFile(const std::string &path, const std::string &text)
{
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a reader opens it.
  std::ofstream(path, std::ios::binary) << text;
}

// Both parts are passed in either build. The real build's expected texts carry the real part
// alone, so S(1.5, -2.) is written there as "1.5".
static LinAlg_Scalar S(double re, double im)
{
  double d[2] = {re, im};
  LinAlg_Scalar s;
  LinAlg_SetScalar(&s, d);
  return s;
}

// DofData 0: one Dof of each kind (one harmonic); DofData 1: an unknown and a fixed Dof of a
// complex system (NbrHar 2), which shows the harmonic layout of the build.
static void declareAllKinds(DofData *D0, DofData *D1)
{
  Dof_InitDofData(D0, 0, 0, 0, nullptr);
  Dof_SetCurrentDofData(D0);
  // Added as 3 then 1, but the block lists "2 1 3": the count, then the indices in ascending
  // order.
  Dof_AddFunctionSpaceIndex(3);
  Dof_AddFunctionSpaceIndex(1);
  LinAlg_Scalar a = S(1.5, -2.), b = S(0.25, 0.), c = S(0.1, 0.2);
  Dof_DeclareUnknown(10, 1, 1, 0);
  Dof_DeclareUnknown(10, 2, 1, 1);
  // Time function indices are stored one higher than declared, so that -1 (none) becomes 0. Here 0
  // becomes 1, and over the whole block -1, 0, 1 and 2 give the line "4 0 1 2 3".
  Dof_DeclareAssigned(10, 3, 1, &a, 0);
  Dof_DeclareAssigned(10, 4, 1, &b, 1);
  // This Dof gets equation number 1 although unknowns were declared before it: plain unknowns wait
  // for Dof_EnumerateUnknowns, while initial and associated Dofs are counted first.
  Dof_DeclareInitial(10, 7, 1, &c);
  // Pairs the assigned Dof (10 4) with a new Dof (20 4). In the text (10 4) turns into kind 3,
  // holding equation 2 next to its value, and (20 4) appears as an unknown with the same equation
  // number.
  Dof_DeclareAssociated(10, 4, 20, 4, 1);
  Dof_DeclareAssignedDeferred(10, 5, 1, -1);
  Dof_DeclareAssignedDeferred(10, 6, 1, 2);
  // The same pairing on a deferred value: (10 6) becomes kind 6 with equation 3 and time function
  // 2 + 1 = 3.
  Dof_DeclareAssociated(10, 6, 20, 6, 1);
  // The last argument is the entity linked to, within the same Dof type: (10 8) is -1 times (10
  // 1). The complex link below keeps both coefficients in either build.
  Dof_DeclareLinked(10, 8, 1, -1., 1);
  Dof_DeclareLinkedCplx(10, 9, 1, 0.5, 0.25, 2);
  // Numbers 1 to 3 are taken by now, so (10 1) and (10 2) get 4 and 5, which makes the "11 5"
  // line: 11 Dofs, 5 equations.
  Dof_EnumerateUnknowns();

  Dof_InitDofData(D1, 1, 0, 1, nullptr);
  Dof_SetCurrentDofData(D1);
  // One array serves both layouts. The complex build writes v[0] as a single record "3 4"; the
  // real build writes one record per harmonic, 3 from v[0] and 4 from v[1].
  LinAlg_Scalar v[2] = {S(3., 4.), S(4., 0.)};
  Dof_DeclareUnknown(1, 1, 2, 0);
  Dof_DeclareAssigned(1, 2, 2, v, -1);
  Dof_EnumerateUnknowns();
  Dof_SetCurrentDofData(nullptr);
}

// Records are sorted by type, entity and harmonic, whatever the declaration order. The final field
// of an unknown is 1 for a local equation and -1 for a non-local one. The second block has 2 Dofs
// and 1 equation in the complex build, 4 and 2 in the real build, because harmonics 0 and 1 share
// a record in the former.
static const char *PreText =
  "$Resolution /* 'Magnetostatics' */\n"
  "0 2\n"
  "$EndResolution\n"
  "$DofData /* #0 */\n"
  "0 0\n"
  "2 1 3\n"
  "4 0 1 2 3\n"
  "1 0\n"
  "11 5\n"
  "10 1 0 1 4 1\n"
  "10 2 0 1 5 -1\n"
#if KESTRUM_COMPLEX
  "10 3 0 2 1.5 -2 1\n"
  "10 4 0 3 2 0.25 0 2\n"
#else
  "10 3 0 2 1.5 1\n"
  "10 4 0 3 2 0.25 2\n"
#endif
  "10 5 0 4 0\n"
  "10 6 0 6 3 3\n"
#if KESTRUM_COMPLEX
  "10 7 0 5 1 0.1 0.2 1\n"
#else
  "10 7 0 5 1 0.1 1\n"
#endif
  "10 8 0 7 -1 1\n"
  "10 9 0 8 0.5 0.25 2\n"
  "20 4 0 1 2 -1\n"
  "20 6 0 1 3 -1\n"
  "$EndDofData\n"
  "$DofData /* #1 */\n"
  "0 1\n"
  "0\n"
  "1 0\n"
  "1 0\n"
#if KESTRUM_COMPLEX
  "2 1\n"
  "1 1 0 1 1 1\n"
  "1 2 0 2 3 4 0\n"
#else
  "4 2\n"
  "1 1 0 1 1 1\n"
  "1 1 1 1 2 1\n"
  "1 2 0 2 3 0\n"
  "1 2 1 2 4 0\n"
#endif
  "$EndDofData\n";

// Header first, then the blocks in DofData order, as the readers expect them. An ASSERT in this
// helper leaves only the helper, so the calling test goes on and fails on its own comparison.
static void writePre(const std::string &base, DofData *D0, DofData *D1)
{
  ASSERT_EQ(Dof_OpenFile(DOF_PRE, base.c_str(), "w+"), 0);
  Dof_WriteResolutionHeader(0, "Magnetostatics", 2);
  Dof_WriteDofDataBlock(D0);
  Dof_WriteDofDataBlock(D1);
  Dof_CloseFile(DOF_PRE);
}

TEST(DofPreFile, EveryKindRoundTripsByteForByte)
{
  std::string dir = Test_LinAlgDirectory();
  DofData D0, D1;
  declareAllKinds(&D0, &D1);
  writePre(dir + "/first", &D0, &D1);               // from the trees
  EXPECT_EQ(readFile(dir + "/first.pre"), PreText);

  DofData R[2];
  int resolution = -1, count = -1;
  ASSERT_EQ(Dof_OpenFile(DOF_PRE, (dir + "/first").c_str(), "r"), 0);
  ASSERT_EQ(Dof_ReadResolutionHeader(&resolution, &count), 0);
  EXPECT_EQ(resolution, 0);
  ASSERT_EQ(count, 2);
  for(int i = 0; i < 2; i++) {
    // The -1 values must be replaced by what the block holds; otherwise the second file could not
    // reproduce the "0 0" and "0 1" lines.
    Dof_InitDofData(&R[i], i, -1, -1, nullptr);
    ASSERT_EQ(Dof_ReadDofDataBlock(&R[i]), 0);
  }
  Dof_CloseFile(DOF_PRE);
  // what the file carries, links resolved
  Dof *link = Dof_LookupDof(&R[0], 10, 9, 0);
  ASSERT_TRUE(link);
  // Compared as pointers: the link has to refer to the record stored in this very DofData, not to
  // a copy of it.
  EXPECT_EQ(link->DofRef, Dof_LookupDof(&R[0], 10, 2, 0));
  Dof *waiting = Dof_LookupDof(&R[0], 10, 6, 0);
  EXPECT_EQ(waiting->NumDof, 3);
  EXPECT_EQ(waiting->TimeFunctionIndex, 3);
  // The records ending in -1: (10 2), (20 4) and (20 6).
  EXPECT_EQ(List_Count(R[0].NonLocalEquations), 3);
  EXPECT_EQ(R[0].NbrAnyDof, 11);
  EXPECT_EQ(R[0].NbrDof, 5);

  // Writing from data that was read takes another path through the writer than writing freshly
  // declared Dofs, and both must give the same text.
  writePre(dir + "/second", &R[0], &R[1]);          // from the arrays
  EXPECT_EQ(readFile(dir + "/second.pre"), PreText);
  for(DofData *D : {&D0, &D1, &R[0], &R[1]}) Dof_FreeDofData(D);
}

TEST(DofPreFile, IntegersAsPrintfWritesAndScanfReadsThem)
{
  std::string dir = Test_LinAlgDirectory();
  // extreme keys and numbers, written as %d writes them (the independent formatter here)
  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  Dof_SetCurrentDofData(&D);
  Dof_DeclareUnknown(INT_MAX, INT_MIN, 1, 1);
  Dof_DeclareUnknown(-7, 0, 1, 0);
  // The largest index that still leaves room: it is stored plus one, as INT_MAX - 1.
  Dof_DeclareAssignedDeferred(1, -1000000000, 1, INT_MAX - 2);
  Dof_EnumerateUnknowns();
  Dof_SetCurrentDofData(nullptr);
  ASSERT_EQ(Dof_OpenFile(DOF_PRE, (dir + "/extreme").c_str(), "w+"), 0);
  Dof_WriteDofDataBlock(&D);
  Dof_CloseFile(DOF_PRE);
  char expected[256];
  // Sorted order puts type -7 first, then 1, then INT_MAX, so -7 receives equation 1 and INT_MAX
  // equation 2 although INT_MAX was declared first. The deferred record in between takes no
  // equation number.
  snprintf(expected, sizeof(expected), "%d %d 0 1 %d %d\n%d %d 0 4 %d\n%d %d 0 1 %d %d\n", -7, 0, 1, 1, 1,
           -1000000000, INT_MAX - 1, INT_MAX, INT_MIN, 2, -1);
  std::string text = readFile(dir + "/extreme.pre");
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  Dof_FreeDofData(&D);

  // read back, and records with other blanks and signs, as fscanf's %d reads them
  std::string body = text.substr(text.find("$DofData"));
  std::string loose = body;
  // The 13 characters of one record are replaced by the same six integers separated by tab, CR LF,
  // form feed, vertical tab and plain blanks, some with a plus sign. A record is thus six numbers,
  // not one line.
  loose.replace(loose.find("-7 0 0 1 1 1\n"), 13, "\t-7\r\n 0  +0\n1\f1\v+1 \n");
  for(const std::string &t : {body, loose}) {
    SCOPED_TRACE(t);
    writeFile(dir + "/back.pre", t);
    // No resolution header stands before the block here; the block reader finds $DofData by
    // itself.
    ASSERT_EQ(Dof_OpenFile(DOF_PRE, (dir + "/back").c_str(), "r"), 0);
    DofData R;
    Dof_InitDofData(&R, 0, 0, 0, nullptr);
    ASSERT_EQ(Dof_ReadDofDataBlock(&R), 0);
    Dof_CloseFile(DOF_PRE);
    Dof *a = Dof_LookupDof(&R, INT_MAX, INT_MIN, 0), *b = Dof_LookupDof(&R, -7, 0, 0),
        *c = Dof_LookupDof(&R, 1, -1000000000, 0);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->NumDof, 2);
    // The file holds the sign -1, which must come back as the flag 1; the sign +1 of the next Dof
    // comes back as 0.
    EXPECT_EQ(a->NonLocal, 1);
    EXPECT_EQ(b->NumDof, 1);
    EXPECT_EQ(b->NonLocal, 0);
    EXPECT_EQ(c->TimeFunctionIndex, INT_MAX - 1);
    Dof_FreeDofData(&R);
  }
}

TEST(DofPreFile, RecordsInAnyOrderAreSortedOnReading)
{
  std::string dir = Test_LinAlgDirectory();
  std::string text = PreText;
  std::string link = "10 8 0 7 -1 1\n";
  // The erase comes before the insert, so that the insert position is looked up in the shortened
  // text.
  text.erase(text.find(link), link.size());
  text.insert(text.find("10 1 0 1 4 1"), link);    // the link comes first
  writeFile(dir + "/shuffled.pre", text);
  ASSERT_EQ(Dof_OpenFile(DOF_PRE, (dir + "/shuffled").c_str(), "r"), 0);
  int r, n;
  ASSERT_EQ(Dof_ReadResolutionHeader(&r, &n), 0);
  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  ASSERT_EQ(Dof_ReadDofDataBlock(&D), 0);
  Dof_CloseFile(DOF_PRE);
  Dof *d = Dof_LookupDof(&D, 10, 8, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Type, DOF_LINK);
  // Lookup needs sorted records, and the link's target is read after the link. A reference
  // resolved while reading, or before sorting, would be missing or end up on another record.
  EXPECT_EQ(d->DofRef, Dof_LookupDof(&D, 10, 1, 0));
  EXPECT_EQ(d->DofRef->NumDof, 4);
  Dof_FreeDofData(&D);
}

TEST(DofPreFile, ShortOrMissingBlocksAreErrors)
{
  std::string dir = Test_LinAlgDirectory();
  std::string text = PreText;
  // Each case damages the first DofData block or removes it, and leaves the resolution header
  // whole. The 12 skipped characters are the length of "10 1 0 1 4 1". The first case ends after
  // "10 5 0", in the middle of a record. Equation 6 is well formed but exceeds the 5 announced by
  // the block, hence its own message.
  struct { const char *Name; std::string Text; const char *Error; } cases[] = {
    {"1.cut-in-a-record", text.substr(0, text.find("10 5 0 4")+6), "Prematured end of file"},
    {"1.unknown-kind", text.substr(0, text.find("10 5 0 4")) + "10 5 0 9 1\n$EndDofData\n", "Prematured end of file"},
    {"1.letter-in-a-number", text.substr(0, text.find("10 1 0 1 4 1")) + "10 1 0 1 4x 1" + text.substr(text.find("10 1 0 1 4 1") + 12), "Prematured end of file"},
    {"1.sign-without-digits", text.substr(0, text.find("10 1 0 1 4 1")) + "10 1 - 1 4 1" + text.substr(text.find("10 1 0 1 4 1") + 12), "Prematured end of file"},
    {"1.no-end-line", text.substr(0, text.find("$EndDofData")), "Prematured end of file"},
    {"1.no-block", text.substr(0, text.find("$DofData")), "$DofData field not found in file"},
    {"1.equation-number-out-of-range", text.substr(0, text.find("10 1 0 1 4 1")) + "10 1 0 1 6 1" + text.substr(text.find("10 1 0 1 4 1") + 12), "Wrong equation number 6 of Dof (10 1 0)"},
  };
  for(auto &c : cases) {
    SCOPED_TRACE(c.Name);
    writeFile(dir + "/bad.pre", c.Text);
    ASSERT_EQ(Dof_OpenFile(DOF_PRE, (dir + "/bad").c_str(), "r"), 0);
    int r, n;
    ASSERT_EQ(Dof_ReadResolutionHeader(&r, &n), 0);
    DofData D;
    Dof_InitDofData(&D, 0, 0, 0, nullptr);
    Test_Output o = Test_Capture([&] { EXPECT_EQ(Dof_ReadDofDataBlock(&D), -1); });
    // One message per failure: the reader stops at the first problem, without follow-up errors.
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(c.Error), std::string::npos) << o.err;
    Dof_CloseFile(DOF_PRE);
    // A DofData left half filled by a failed read must still be fit for freeing.
    Dof_FreeDofData(&D);
  }
  {
    SCOPED_TRACE("1.open-failure");
    // The directory "none" does not exist, so the open fails. The global file pointer must then be
    // null and not keep an earlier, closed file.
    Test_Output o = Test_Capture([&] { EXPECT_EQ(Dof_OpenFile(DOF_PRE, (dir + "/none/x").c_str(), "r"), -1); });
    EXPECT_NE(o.err.find("Unable to open file '" + dir + "/none/x.pre'"), std::string::npos) << o.err;
    EXPECT_EQ(Dof_PreProcessingFile, nullptr);
  }
}

// --- solution file ---------------------------------------------------------------------------

// A DofData of three unknowns with one current solution x.
struct ResDofData {
  DofData D;
  // No Dofs are declared. The count alone is set, since the solution reader compares the number of
  // values in a block with it.
  ResDofData(int Num = 0)
  {
    Dof_InitDofData(&D, Num, 0, 0, nullptr);
    D.NbrDof = 3;
  }
  ~ResDofData() { Dof_FreeDofData(&D); }
  // Appends a solution and makes it current. A second call keeps the first solution in the list,
  // so writeRes can produce two blocks from one object.
  void SetSolution(const double (*x)[2])
  {
    if(!D.Solutions) D.Solutions = List_Create(20, 20, sizeof(Solution));
    Solution s = {};
    s.SolutionExist = 1;
    LinAlg_CreateVector(&s.x, nullptr, 3);
    for(int i = 0; i < 3; i++) {
      LinAlg_Scalar v = S(x[i][0], x[i][1]);
      LinAlg_SetScalarInVector(&v, &s.x, i);
    }
    LinAlg_AssembleVector(&s.x);
    List_Add(D.Solutions, &s);
    // Points into the list, not at the local s, and is taken anew after each addition because a
    // growing list may move its elements.
    D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, List_Count(D.Solutions) - 1);
  }
};

// The values include 0.1 and 1/3, which have no exact binary form, a tiny and a large magnitude,
// and a negative zero. All survive 16 significant digits, which is not true of every double, so
// new values must be chosen with that in mind.
static const double X1[3][2] = {{1., 2.}, {-0.5, 0.}, {0.1, -3.}};
static const double X2[3][2] = {{1. / 3., 1e-300}, {-2.5e12, 7.}, {0., -0.}};

// The expected bytes of a file with both blocks, written independently of the writer.
static std::string expectedRes(int Binary)
{
  std::string s = std::string("$ResFormat /* Kestrum 2.2.2, ") + (Binary ? "binary" : "ascii") +
                  " */\n1.1 " + (Binary ? "1" : "0") + "\n$EndResFormat\n";
  const double (*x[2])[2] = {X1, X2};
  // Fields of a version 1.1 block line: DofData number, time, imaginary time, time step.
  const char *line[2] = {"0 0.5 0 1\n", "0 1 -0.25 2\n"};
  for(int k = 0; k < 2; k++) {
    s += "$Solution  /* DofData #0 */\n";
    s += line[k];
    for(int i = 0; i < 3; i++) {
      char buffer[64];
#if KESTRUM_COMPLEX
      // A row of x is two adjacent doubles, real then imaginary, so 16 bytes from its start are
      // one complex entry.
      if(Binary) s.append((const char *)x[k][i], 16);
      else {
        snprintf(buffer, sizeof(buffer), "%.16g %.16g\n", x[k][i][0], x[k][i][1]);
        s += buffer;
      }
#else
      if(Binary) s.append((const char *)&x[k][i][0], 8);
      else {
        snprintf(buffer, sizeof(buffer), "%.16g\n", x[k][i][0]);
        s += buffer;
      }
#endif
    }
    // The raw bytes carry no line end of their own; this one puts $EndSolution at the start of a
    // line.
    if(Binary) s += "\n";
    s += "$EndSolution\n";
  }
  return s;
}

// The header has to come first, as it tells the reader the version and whether the values are
// binary. The block writer is given the path again and adds to the file, taking the values from
// CurrentSolution and the times from its arguments.
static void writeRes(const std::string &path, ResDofData &r, int Binary)
{
  Dof_WriteResFormatHeader(path.c_str(), Binary);
  r.SetSolution(X1);
  Dof_WriteSolutionBlock(path.c_str(), &r.D, Binary, 0.5, 0., 1);
  r.SetSolution(X2);
  Dof_WriteSolutionBlock(path.c_str(), &r.D, Binary, 1., -0.25, 2);
}

// Reads the file into D (Num 0); returns what it printed (warnings go to standard output).
static std::string readRes(const std::string &path, DofData *D, double *t, double *ti, int *step)
{
  EXPECT_EQ(Dof_OpenFile(DOF_RES, path.c_str(), "rb"), 0);
  Test_Output o = Test_Capture([&] { Dof_ReadSolutionBlocks(nullptr, 0, D, D->Num, t, ti, step); });
  Dof_CloseFile(DOF_RES);
  EXPECT_EQ(o.errors, 0);
  return o.out + o.err;
}

static void expectSolution(DofData *D, int k, const double (*x)[2])
{
  Solution *s = (Solution *)List_ElementPtr(D->Solutions, k);
  EXPECT_EQ(s->SolutionExist, 1);
  for(int i = 0; i < 3; i++) {
    LinAlg_Scalar v;
    LinAlg_GetScalarInVector(&v, &s->x, i);
    // Compared as bytes because == would accept 0 for -0 and so miss a lost sign.
    EXPECT_EQ(memcmp(&v.re, &x[i][0], 8), 0) << i;
#if KESTRUM_COMPLEX
    EXPECT_EQ(memcmp(&v.im, &x[i][1], 8), 0) << i;
#endif
  }
}

TEST(DofSolutionFile, TextAndBinaryRoundTrip)
{
  std::string dir = Test_LinAlgDirectory();
  for(int binary = 0; binary <= 1; binary++) {
    SCOPED_TRACE(binary ? "2.binary" : "2.text");
    std::string path = dir + "/sol" + std::to_string(binary) + ".res";
    ResDofData w;
    writeRes(path, w, binary);
    EXPECT_EQ(readFile(path), expectedRes(binary));

    ResDofData r;
    double t = -1, ti = -1;
    int step = -1;
    EXPECT_EQ(readRes(path, &r.D, &t, &ti, &step), "");
    ASSERT_EQ(List_Count(r.D.Solutions), 2);
    expectSolution(&r.D, 0, X1);
    expectSolution(&r.D, 1, X2);
    // Time, imaginary time and step come from the second block, the last in the file.
    EXPECT_EQ(t, 1.);
    EXPECT_EQ(ti, -0.25);
    EXPECT_EQ(step, 2);
    Solution *s = (Solution *)List_ElementPtr(r.D.Solutions, 0);
    EXPECT_EQ(s->Time, 0.5);
    EXPECT_EQ(s->TimeStep, 1);

    // the read solutions, written again
    std::string again = dir + "/again" + std::to_string(binary) + ".res";
    Dof_WriteResFormatHeader(again.c_str(), binary);
    for(int k = 0; k < 2; k++) {
      Solution *p = (Solution *)List_ElementPtr(r.D.Solutions, k);
      // The writer takes its values from CurrentSolution, so the pointer is moved before each
      // block; otherwise both blocks would hold the same vector.
      r.D.CurrentSolution = p;
      Dof_WriteSolutionBlock(again.c_str(), &r.D, binary, p->Time, p->TimeImag, p->TimeStep);
    }
    EXPECT_EQ(readFile(again), readFile(path));
  }
}

#if KESTRUM_COMPLEX
// One unknown as text: two numbers per line in the complex build, one in the real build.
#define ONE_ENTRY "1 0\n"
#else
#define ONE_ENTRY "1\n"
#endif

TEST(DofSolutionFile, DamagedAndForeignBlocks)
{
  std::string dir = Test_LinAlgDirectory();
  for(int binary = 0; binary <= 1; binary++) {
    std::string full = expectedRes(binary);
    // "$EndSolution" does not contain "$Solution", so this search finds the start of the last
    // block and not its end line.
    size_t second = full.rfind("$Solution");
    size_t lastEnd = full.rfind("$EndSolution");
    std::string secondBlock = full.substr(second);
    // One entry more, or one less, in the last block: whole blocks of another system.
    std::string extra = binary ? std::string(sizeof(LinAlg_Scalar), 'A') : std::string(ONE_ENTRY);
    // Start of the last entry. In binary it lies one scalar before the line end that precedes
    // $EndSolution. In text the search begins at lastEnd - 2 to step over the entry's own line
    // end, and stops at the one before it.
    size_t lastEntry = binary ? lastEnd - 1 - sizeof(LinAlg_Scalar) : full.rfind('\n', lastEnd - 2) + 1;
    std::string path = dir + "/bad.res";
    // The binary truncation removes 9 bytes, the line end and one double. Without its end line a
    // block is dropped even when all its values are there. The foreign block is text even inside
    // the binary file, so skipping has to look for its end line and not count bytes by the
    // system's size.
    struct { const char *Name; std::string Text; int Kept; const char *Warning; std::string Error; } cases[] = {
      {"2.truncated-vector", full.substr(0, lastEnd - (binary ? 9 : 4)), 1, "Prematured end of file (Time Step 2)", ""},
      {"2.no-end-line", full.substr(0, lastEnd), 1, "Prematured end of file (Time Step 2)", ""},
      {"2.extra-entry", full.substr(0, lastEnd - (binary ? 1 : 0)) + extra + (binary ? "\n" : "") + "$EndSolution\n", 1, nullptr,
       "Solution of DofData 0 in '" + path + "' has 4 values for 3 unknowns (time step 2)"},
      {"2.missing-entry", full.substr(0, lastEntry) + (binary ? "\n" : "") + "$EndSolution\n", 1, nullptr,
       "Solution of DofData 0 in '" + path + "' has 2 values for 3 unknowns (time step 2)"},
      {"2.other-dofdata-skipped", full.substr(0, second) + "$Solution  /* DofData #4 */\n4 9 0 9\n1 2\n$EndSolution\n" + secondBlock, 2, nullptr, ""},
    };
    for(auto &c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (binary ? ".binary" : ".text"));
      writeFile(path, c.Text);
      ResDofData r;
      double t = -1, ti = -1;
      int step = -1;
      ASSERT_EQ(Dof_OpenFile(DOF_RES, path.c_str(), "rb"), 0);
      Test_Output o = Test_Capture([&] { Dof_ReadSolutionBlocks(nullptr, 0, &r.D, r.D.Num, &t, &ti, &step); });
      Dof_CloseFile(DOF_RES);
      std::string messages = o.out + o.err;
      ASSERT_EQ(List_Count(r.D.Solutions), c.Kept);
      expectSolution(&r.D, 0, X1);
      // A truncated block counts as no error, only a warning; a wrong number of entries counts as
      // one error.
      EXPECT_EQ(o.errors, c.Error.empty() ? 0 : 1) << messages;
      if(c.Warning) {
        EXPECT_EQ(Test_CountOf(messages, c.Warning), 1) << messages;
        // The dropped block, of step 2, must not leave its time or step behind.
        EXPECT_EQ(step, 1);                          // the last block kept
        EXPECT_EQ(t, 0.5);
      }
      else if(!c.Error.empty()) {
        EXPECT_EQ(Test_CountOf(messages, c.Error), 1) << messages;
        EXPECT_EQ(Test_CountOf(messages, "Prematured end of file"), 0) << messages;
      }
      else {
        EXPECT_EQ(messages, "");
      }
    }
  }
}


TEST(DofSolutionFile, VersionOneTextAndBlockNumbers)
{
  std::string dir = Test_LinAlgDirectory();
  std::string path = dir + "/old.res";
  // no header: version 1.0 text, block lines without imaginary time
  writeFile(path, "$Solution  /* DofData #0 */\n0 0.5 1\n"
#if KESTRUM_COMPLEX
                  "1 2\n-0.5 0\n0.1 -3\n"
#else
                  "1\n-0.5\n0.1\n"
#endif
                  "$EndSolution\n"
                  "$Solution  /* DofData #1 */\n1 0.5 1\n" ONE_ENTRY "$EndSolution\n"
                  "$Solution  /* DofData #7 */\n7 0.5 1\n" ONE_ENTRY "$EndSolution\n");
  {
    SCOPED_TRACE("2.version-1.0");
    ResDofData r;
    double t = -1, ti = -1;
    int step = -1;
    // With a single target the blocks of DofData 1 and 7 are passed over silently.
    EXPECT_EQ(readRes(path, &r.D, &t, &ti, &step), "");
    ASSERT_EQ(List_Count(r.D.Solutions), 1);
    expectSolution(&r.D, 0, X1);
    EXPECT_EQ(ti, 0.);
  }
  {
    SCOPED_TRACE("2.by-block-number");
    DofData list[2];
    Dof_InitDofData(&list[0], 0, 0, 0, nullptr);
    Dof_InitDofData(&list[1], 1, 0, 0, nullptr);
    list[0].NbrDof = 3;
    list[1].NbrDof = 1;
    ASSERT_EQ(Dof_OpenFile(DOF_RES, path.c_str(), "r"), 0);
    double t, ti;
    int step;
    // Without a single target, the number in the block line picks the DofData from the list. Block
    // 0 brings 3 values and block 1 one value, matching the counts set above; 7 has no entry and
    // is reported.
    Test_Output o = Test_Capture([&] { Dof_ReadSolutionBlocks(list, 2, nullptr, -1, &t, &ti, &step); });
    Dof_CloseFile(DOF_RES);
    EXPECT_EQ(List_Count(list[0].Solutions), 1);
    EXPECT_EQ(List_Count(list[1].Solutions), 1);
    EXPECT_NE(o.out.find("Solution block for unknown DofData 7 skipped"), std::string::npos) << o.out;
    Dof_FreeDofData(&list[0]);
    Dof_FreeDofData(&list[1]);
  }
}

// 3.* entity tables: the count lines equal the entity lines, group order and exclusions, zero
//     lines for entities without value, every failed open reported.
TEST(DofSolutionFile, EntityTables)
{
  std::string dir = Test_LinAlgDirectory();
  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  Dof_SetCurrentDofData(&D);
  LinAlg_Scalar fixed = S(9., -1.);
  Dof_DeclareUnknown(1, 5, 1, 0);
  Dof_DeclareUnknown(2, 5, 1, 0);                  // same entity: the later Dof wins
  Dof_DeclareUnknown(1, 3, 1, 0);
  Dof_DeclareAssigned(1, 7, 1, &fixed, -1);
  Dof_EnumerateUnknowns();                         // (1,3) 1, (1,5) 2, (2,5) 3
  Dof_TreeToSortedList(&D);
  D.Solutions = List_Create(20, 20, sizeof(Solution));
  Solution s = {};
  s.SolutionExist = 1;
  LinAlg_CreateVector(&s.x, nullptr, 3);
  // Indexed by equation number minus one: 0.5 goes to (1,3), 1 + 2i to (1,5) and 3 + 4i to (2,5).
  LinAlg_Scalar x[3] = {S(0.5, 0.), S(1., 2.), S(3., 4.)};
  for(int i = 0; i < 3; i++) LinAlg_SetScalarInVector(&x[i], &s.x, i);
  LinAlg_AssembleVector(&s.x);
  List_Add(D.Solutions, &s);
  D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, 0);
#if KESTRUM_COMPLEX
  // The real build stores no imaginary part, so its column is 0 even for the fixed value 9 - i.
  const char *im4 = "4", *imm1 = "-1";
#else
  const char *im4 = "0", *imm1 = "0";
#endif
  {
    SCOPED_TRACE("3.all-entities");
    std::string base = dir + "/all";
    Dof_SaveSolutionWithEntityNum(base.c_str(), &D, nullptr, nullptr, nullptr, 1);
    // The combined table has no count line; the _Re and _Im tables start with one. Entity 5 shows
    // 3 from (2,5), not 1 from (1,5).
    EXPECT_EQ(readFile(base + ".txt"), std::string("3 0.5 0\n5 3 ") + im4 + "\n7 9 " + imm1 + "\n");
    EXPECT_EQ(readFile(base + "_Re.txt"), "3\n3 0.5\n5 3\n7 9\n");   // 3 lines, not the 4 Dofs
    EXPECT_EQ(readFile(base + "_Im.txt"), std::string("3\n3 0\n5 ") + im4 + "\n7 " + imm1 + "\n");
  }
  {
    SCOPED_TRACE("3.group");
    std::string base = dir + "/group";
    GrowList *group = List_Create(4, 4, sizeof(int)), *excluded = List_Create(1, 1, sizeof(int));
    for(int e : {7, 8, 3, 5}) List_Add(group, &e);
    int three = 3;
    List_Add(excluded, &three);
    Test_Capture([&] { Dof_SaveSolutionWithEntityNum(base.c_str(), &D, "Boundary", group, excluded, 0); });
    // The group's order 7, 8, 3, 5 is kept, not sorted, and the excluded 3 is left out. Entity 8
    // has no Dof and gives zeros. Entity 7 has a fixed Dof, yet this call, with a group and a last
    // argument of 0, gives zeros for it too.
    EXPECT_EQ(readFile(base + ".txt"), std::string("7 0 0\n8 0 0\n5 3 ") + im4 + "\n");
    EXPECT_EQ(readFile(base + "_Re.txt"), "3\n7 0\n8 0\n5 3\n");
    List_Delete(group);
    List_Delete(excluded);
  }
  {
    SCOPED_TRACE("3.failed-open-of-a-part-file");
    std::string base = dir + "/blocked";
    // A directory bearing the name of the file makes opening it for writing fail, while the other
    // two tables can still be opened.
    ASSERT_EQ(system(("mkdir -p '" + base + "_Im.txt'").c_str()), 0);
    Test_Output o = Test_Capture([&] { Dof_SaveSolutionWithEntityNum(base.c_str(), &D, nullptr, nullptr, nullptr, 1); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find("Unable to open file '" + base + "_Im.txt'"), std::string::npos) << o.err;
  }
  Dof_FreeDofData(&D);
}

// 4.* multi-harmonic blocks: both builds write the same component numbers.
static std::vector<double> blockNumbers(const std::string &text, size_t from, int firstPerLine)
{
  std::vector<double> v;
  std::istringstream in(text.substr(from));
  std::string line;
  std::getline(in, line);  // $Solution
  std::getline(in, line);  // block line
  while(std::getline(in, line) && line[0] != '$') {
    std::istringstream l(line);
    double d;
    while(l >> d) {
      v.push_back(d);
      if(firstPerLine) break;
    }
  }
  return v;
}

TEST(DofSolutionFile, MultiHarmonicBlocksAgreeAcrossBuilds)
{
  std::string dir = Test_LinAlgDirectory();
  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  const double comp[4] = {1., 2., 3., 4.};             // entity 0: 1 + 2i, entity 1: 3 + 4i
  // Two complex unknowns when the harmonic step is 2, four real ones when it is 1. The same four
  // components are stored either way.
  D.NbrDof = 4 / DOF_HARMONIC_STEP;
  D.Solutions = List_Create(20, 20, sizeof(Solution));
  Solution s = {};
  s.SolutionExist = 1;
  LinAlg_CreateVector(&s.x, nullptr, D.NbrDof);
  for(int i = 0; i < D.NbrDof; i++) {
    // With step 2, unknown 1 is comp[2] + i comp[3] = 3 + 4i. With step 1, unknown 1 is the real
    // number comp[1] = 2.
    LinAlg_Scalar v = S(comp[i * DOF_HARMONIC_STEP], DOF_HARMONIC_STEP == 2 ? comp[i * DOF_HARMONIC_STEP + 1] : 0.);
    LinAlg_SetScalarInVector(&v, &s.x, i);
  }
  LinAlg_AssembleVector(&s.x);
  List_Add(D.Solutions, &s);
  D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, 0);
  double pulsation = 2. * M_PI;
  D.Val_Pulsation = &pulsation;
  // Current is global, so the old count is put back at the end for the tests that follow.
  int savedNbrHar = Current.NbrHar;
  Current.NbrHar = 2;
  {
    SCOPED_TRACE("4.extended");
    std::string path = dir + "/mh.res";
    Dof_SaveSolutionExtendedMH(path.c_str(), &D, 0, 4);
    std::string text = readFile(path);
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1), "$Solution  /* DofData #0 */\n0 0 0 0 \n");
    // Going from 2 to 4 harmonics adds two zeros after each entity's own pair, not at the end of
    // the block.
    EXPECT_EQ(blockNumbers(text, 0, 0), (std::vector<double>{1, 2, 0, 0, 3, 4, 0, 0}));
  }
  {
    SCOPED_TRACE("4.to-time");
    std::string path = dir + "/time.res";
    GrowList *times = List_Create(2, 2, sizeof(double));
    for(double t : {0., 0.25}) List_Add(times, &t);
    Dof_SaveSolutionMHtoTime(path.c_str(), &D, 0, times);
    std::string text = readFile(path);
    // The second block carries time 0.25 and step 1, the position in the list of times counted
    // from 0.
    EXPECT_NE(text.find("$Solution  /* DofData #0 */\n0 2.500000e-01 0 1 \n"), std::string::npos) << text;
    std::vector<double> at0 = blockNumbers(text, 0, 1), at1 = blockNumbers(text, text.rfind("$Solution"), 1);
    ASSERT_EQ(at0.size(), 2u);
    ASSERT_EQ(at1.size(), 2u);
    EXPECT_EQ(at0[0], 1.);                             // cos 0 re - sin 0 im
    EXPECT_EQ(at0[1], 3.);
    // The angle is 2 pi * 0.25 = pi/2, whose cosine in double precision is about 6e-17 and not 0,
    // hence the tolerance. Entity 0 gives 0 * 1 - 1 * 2 = -2.
    EXPECT_NEAR(at1[0], -2., 1e-15);                    // cos(pi/2) re - sin(pi/2) im
    EXPECT_NEAR(at1[1], -4., 1e-15);
    List_Delete(times);
  }
  Current.NbrHar = savedNbrHar;
  // The pointer refers to a local variable, so it is cleared before D is freed.
  D.Val_Pulsation = nullptr;
  Dof_FreeDofData(&D);
}

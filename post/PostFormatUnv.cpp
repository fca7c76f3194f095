// post/PostFormatUnv.cpp: the universal-file result writer: one dataset 2414 per print, text,
// or binary (-bin, little-endian) behind a leading block whose end offset, dataset number and
// result type, like the dataset's length, are written in place by the footer. Element records
// (number, 1, node count, 3, three components per node) for element prints, node records
// (number, three components) for OnRegion prints.
// State:  UnvState (one dataset at a time): binary or text, the location code, the start of
//         the leading block and of the dataset (64-bit positions, written whole into the 8-byte
//         fields); reads PostOutput, RunOpt.binaryOutput, Current.DTime.
// Errors: "Unv parsed format not done for Tensors", "Binary Unv output needs a File",
//         "Unable to write file '%s'", and the reopening's "Unable to open file '%s'".
#include "PostFormatUnv.h"
#include "PostElement.h"
#include "PostFormat.h"
#include "PostOutput.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "common/RunOptions.h"
#include "language/ProblemRows.h"

#include <sys/types.h>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

enum {
  UNV_DATASET = 2414,         // analysis data
  UNV_RESULT_TYPE = 95,       // written 111111 until the footer
  UNV_RECORD = 160,           // bytes of a text field of the binary form
  UNV_MAKER = 64,             // bytes of the maker's line
  UNV_NAME_SPELLED = 64,      // name characters that fit after the spelled key
  UNV_BLOCK_SIZE = 100,       // the leading block
  UNV_HEAD_SIZE = 1096        // the dataset up to its first record
};

// The maker's line: the product and the version that -version prints.
static const char UNV_MAKER_TEXT[] = "Kestrum 2.2.2";

static struct {
  int Active;        // a header was written: records and the footer may follow
  int Binary;
  int Location;      // 1 data at nodes, 3 data at the nodes of elements
  off_t Block;       // start of the leading block (binary)
  off_t Dataset;     // start of the dataset (binary)
} unv;

// --- binary fields ----------------------------------------------------------------------------

static void put32(unsigned char *b, int32_t v)
{
  uint32_t u = (uint32_t)v;
  for(int k = 0; k < 4; k++) b[k] = (unsigned char)(u >> (8 * k));
}

static void put64(unsigned char *b, int64_t v)
{
  uint64_t u = (uint64_t)v;
  for(int k = 0; k < 8; k++) b[k] = (unsigned char)(u >> (8 * k));
}

static void putFloat(unsigned char *b, double v)
{
  float x = (float)v;
  uint32_t u;
  memcpy(&u, &x, 4);
  put32(b, (int32_t)u);
}

// putText: a text field: Text, then blanks up to the record's 160 bytes.
static void putText(unsigned char *b, const char *Text)
{
  size_t n = strlen(Text);
  memset(b, ' ', UNV_RECORD);
  memcpy(b, Text, n < (size_t)UNV_RECORD ? n : (size_t)UNV_RECORD);
}

// spell: Text two characters per 4-byte word, each pair followed by two blanks and a last
// single character by three; returns the bytes written.
static size_t spell(unsigned char *b, const char *Text, size_t Length)
{
  size_t n = 0;
  for(size_t i = 0; i < Length; i += 2, n += 4) {
    memset(b + n, ' ', 4);
    b[n] = (unsigned char)Text[i];
    if(i + 1 < Length) b[n + 1] = (unsigned char)Text[i + 1];
  }
  return n;
}

// putName: the result-name field; a longer name keeps its first 64 characters, so that no
// later field moves.
static void putName(unsigned char *b, const char *Name)
{
  static const char key[] = "RESULT_NAME_KEY ";
  memset(b, ' ', UNV_RECORD);
  size_t n = strlen(Name);
  if(n > (size_t)UNV_NAME_SPELLED) n = UNV_NAME_SPELLED;
  size_t at = spell(b, key, sizeof(key) - 1);
  spell(b + at, Name, n);
}

static void putInts(unsigned char *b, const int32_t *v, int n)
{
  for(int k = 0; k < n; k++) put32(b + 4 * k, v[k]);
}

// writeAt: Size bytes at position At.  Returns 0, or -1 after Msg_Error.
static int writeAt(FILE *f, off_t At, const unsigned char *b, size_t Size)
{
  if(fseeko(f, At, SEEK_SET) != 0 || fwrite(b, 1, Size, f) != Size) {
    Msg_Error("Unable to write file '%s'", PostOutput.FileName.c_str());
    return -1;
  }
  return 0;
}

static int write64At(FILE *f, off_t At, int64_t v)
{
  unsigned char b[8];
  put64(b, v);
  return writeAt(f, At, b, 8);
}

static int write32At(FILE *f, off_t At, int32_t v)
{
  unsigned char b[4];
  put32(b, v);
  return writeAt(f, At, b, 4);
}

// --- header -----------------------------------------------------------------------------------

// stepNumber: c of the header; a ratio out of the range of int gives 0.
static int stepNumber(double Time, int TimeStep)
{
  double c = TimeStep == 0 ? Time : Current.DTime != 0. ? Time / Current.DTime : 0.;
  return std::isfinite(c) && fabs(c) < (double)INT_MAX ? (int)c : 0;
}

static void textHeader(FILE *f, double Time, int TimeStep, int c)
{
  fprintf(f, "Time: %9.4E\n", Time);
  fprintf(f, "DTime: %9.4E\n", Current.DTime);
  fprintf(f, "TimeStep: %10i\n", TimeStep);
  // With DTime 0 the ratio is written as the C library prints it (an infinity or NaN).
  fprintf(f, "TimeStepNb,dbl: %9.4E\n", Time / Current.DTime);
  fprintf(f, "TimeStepNb,int: %10i\n", c);
  fprintf(f, "    -1\n  %4d\n         3\n\n%10d\n", UNV_DATASET, unv.Location);
  fprintf(f, "RESULT_NAME_KEY %s \n", PostOutput.ViewName);
  fprintf(f, "TRANSIENT: TimeStep:%i, Time:%9.4E\n\n\n\n", c, Time);
  fprintf(f, "         3         4         2        95         2         3\n");
  fprintf(f, "         1         0         1         1         0         0%10i         0\n", c + 1);
  fprintf(f, "       500         0\n");
  fprintf(f, "  %9.4E  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n", Time);
  fprintf(f, "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n");
}

// leadingBlock: the block in front of the dataset; its length and end fields are set from the
// positions once it is written.  Returns 0, or -1 after Msg_Error.
static int leadingBlock(FILE *f)
{
  unsigned char b[UNV_BLOCK_SIZE];
  memset(b, 0, sizeof(b));
  put32(b, -1);
  put64(b + 4, 88);
  put32(b + 12, 2473);
  put32(b + 24, 99999);
  put32(b + 28, 111111);
  put32(b + 52, 2473);
  put32(b + 96, -1);
  unv.Block = ftello(f);
  if(unv.Block < 0 || writeAt(f, unv.Block, b, sizeof(b))) return -1;
  off_t after = unv.Block + UNV_BLOCK_SIZE, length = unv.Block + 4;
  if(write64At(f, length, after - length - 12) || write64At(f, unv.Block + 16, after)) return -1;
  unv.Dataset = after;
  return 0;
}

static int binaryHeader(FILE *f, double Time, int c)
{
  if(leadingBlock(f)) return -1;
  unsigned char b[UNV_HEAD_SIZE];
  memset(b, 0, sizeof(b));
  put32(b, -1);  // the 8-byte length after it is set by the footer
  put32(b + 12, UNV_DATASET);
  put32(b + 16, 3);
  putText(b + 20, "FERROVANT FOR NX");
  put32(b + 180, unv.Location);
  putName(b + 184, PostOutput.ViewName);
  putText(b + 344, "TRANSIENT   ");
  putText(b + 504, "NONE");
  char maker[UNV_MAKER + 1];
  snprintf(maker, sizeof(maker), "%-*s", (int)UNV_MAKER, UNV_MAKER_TEXT);
  putText(b + 664, maker);
  putText(b + 824, "NONE");
  const int32_t kind[] = {3, 4, 2, UNV_RESULT_TYPE, 2, 3}, step[] = {1, 0, 1, 1, 0, 0, c + 1, 0};
  const int32_t form[] = {500, 0};
  putInts(b + 984, kind, 6);
  putInts(b + 1008, step, 8);
  putInts(b + 1040, form, 2);
  putFloat(b + 1048, Time);  // the other eleven values stay 0
  return writeAt(f, unv.Dataset, b, sizeof(b));
}

void Format_UnvHeader(PostSubOperation *PSO, double Time, int TimeStep)
{
  unv.Active = 0;
  unv.Binary = RunOpt.binaryOutput;
  unv.Location = PSO->Type == 1 && PSO->SubType == 1 ? 1 : 3;
  int c = stepNumber(Time, TimeStep);
  if(!unv.Binary) {
    textHeader(Pos_OutputStream(), Time, TimeStep, c);
    unv.Active = 1;
    return;
  }
  // The binary fields are written in place after the records: a file is needed.
  if(!PostOutput.File) {
    Msg_Error("Binary Unv output needs a File");
    return;
  }
  FILE *f = Pos_ReopenOutputForUpdate();
  if(!f || binaryHeader(f, Time, c)) return;
  unv.Active = 1;
}

// --- records ----------------------------------------------------------------------------------

static bool isTensor(int Type) { return Type == TENSOR || Type == TENSOR_SYM || Type == TENSOR_DIAG; }

// components: harmonic 0 of V as three components; a scalar's other two are exactly 0 (its
// Value may hold what an expression left there).
static void components(const Value *V, double c[3])
{
  c[0] = V->Val[0];
  c[1] = V->Type == VECTOR ? V->Val[1] : 0.;
  c[2] = V->Type == VECTOR ? V->Val[2] : 0.;
}

static void writeComponents(FILE *f, const double c[3])
{
  if(unv.Binary) {
    unsigned char b[12];
    for(int k = 0; k < 3; k++) putFloat(b + 4 * k, c[k]);
    fwrite(b, 1, sizeof(b), f);
  }
  else
    fprintf(f, "%13.5E%13.5E%13.5E\n", c[0], c[1], c[2]);
}

void Format_UnvElement(PostSubOperation *, int ElementNumber, int, int, int, PostElement *PE)
{
  if(!unv.Active || PE->NbrNodes < 1) return;
  if(isTensor(PE->Value[0].Type)) {
    Msg_Error("Unv parsed format not done for Tensors");
    return;
  }
  FILE *f = Pos_OutputStream();
  if(unv.Binary) {
    unsigned char b[16];
    const int32_t head[] = {ElementNumber, 1, PE->NbrNodes, 3};
    putInts(b, head, 4);
    fwrite(b, 1, sizeof(b), f);
  }
  else
    fprintf(f, "%10i         1         %i         3\n", ElementNumber, PE->NbrNodes);
  for(int i = 0; i < PE->NbrNodes; i++) {
    double c[3];
    components(&PE->Value[i], c);
    writeComponents(f, c);
  }
}

void Format_UnvValue(PostSubOperation *, int NodeNumber, int, int, int, Value *V)
{
  if(!unv.Active) return;
  if(isTensor(V->Type)) {
    Msg_Error("Unv parsed format not done for Tensors");
    return;
  }
  double c[3];
  components(V, c);
  if(!PostOutput.File) {
    Msg_Plain("%d", NodeNumber);
    Msg_Plain("%13.5E%13.5E%13.5E", c[0], c[1], c[2]);
    return;
  }
  FILE *f = PostOutput.File;
  if(unv.Binary) {
    unsigned char b[4];
    put32(b, NodeNumber);
    fwrite(b, 1, sizeof(b), f);
  }
  else
    fprintf(f, "%d\n", NodeNumber);
  writeComponents(f, c);
}

// --- footer -----------------------------------------------------------------------------------

void Format_UnvFooter(PostSubOperation *)
{
  if(!unv.Active) return;
  unv.Active = 0;
  FILE *f = Pos_OutputStream();
  if(!unv.Binary) {
    fprintf(f, "    -1\n");
    return;
  }
  unsigned char b[4];
  put32(b, -1);
  fwrite(b, 1, sizeof(b), f);
  off_t e = ftello(f), length = unv.Dataset + 4;
  if(e < 0) {
    Msg_Error("Unable to write file '%s'", PostOutput.FileName.c_str());
    return;
  }
  if(write64At(f, length, e - length - 12) || write64At(f, unv.Block + 44, e - 4) ||
     write32At(f, unv.Block + 24, UNV_DATASET) || write32At(f, unv.Block + 28, UNV_RESULT_TYPE))
    return;
  if(fseeko(f, 0, SEEK_END) != 0) Msg_Error("Unable to write file '%s'", PostOutput.FileName.c_str());
}

// post/PostFormatParsed.cpp: the mesher's parsed view: one record per post element with the
// values of every time step (of each harmonic, or with HarmonicToTime of each time sample of
// one period, the step's time repeated in the list of times), the text legend, the list of
// times and the end of the view.
// State:  PostOutput.Times (one time per written step, harmonic or sample), the output stream;
//         the current sampling of the period (Format_HarmonicSamples).
// Errors: "Unknown type of element in Gmsh format".
#include "PostFormat.h"
#include "language/ProblemRows.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "geometry/ElementTypes.h"

#include <charconv>
#include <cmath>

int Format_GmshElementType(int Type)
{
  switch(Type) {
  case POINT: return 15;
  case LINE: return 1;
  case TRIANGLE: return 2;
  case QUADRANGLE: return 3;
  case TETRAHEDRON: return 4;
  case HEXAHEDRON: return 5;
  case PRISM: return 6;
  case PYRAMID: return 7;
  case LINE_2: return 8;
  case TRIANGLE_2: return 9;
  case QUADRANGLE_2: return 10;
  case TETRAHEDRON_2: return 11;
  case HEXAHEDRON_2: return 12;
  case PRISM_2: return 13;
  case PYRAMID_2: return 14;
  case QUADRANGLE_2_8N: return 16;
  default:
    Msg_Error("Unknown type of element in Gmsh format");
    return -1;
  }
}

static char valueLetter(int Type)
{
  switch(Type) {
  case SCALAR: return 'S';
  case VECTOR: return 'V';
  case TENSOR: case TENSOR_SYM: case TENSOR_DIAG: return 'T';
  default: return 0;
  }
}

static char elementLetter(int Type)
{
  switch(Type) {
  case POINT: return 'P';
  case LINE: case LINE_2: return 'L';
  case TRIANGLE: case TRIANGLE_2: return 'T';
  case QUADRANGLE: case QUADRANGLE_2: case QUADRANGLE_2_8N: return 'Q';
  case TETRAHEDRON: return 'S';
  case HEXAHEDRON: return 'H';
  case PRISM: return 'I';
  case PYRAMID: return 'Y';
  default: return 0;
  }
}

static void putTime(int i, double t)
{
  if(!PostOutput.Times) PostOutput.Times = List_Create(100, 1000, sizeof(double));
  List_SetGrow(PostOutput.Times, i, &t);
}

// A record's text is gathered here and written in one call: fprintf's "%.16g" per number
// was most of the time of a large view. to_chars with precision 16 in general format writes
// the same characters as "%.16g".
struct RecordText {
  char text[8192];
  int size;
};

static void recordFlush(RecordText &r, FILE *f)
{
  if(r.size) fwrite(r.text, 1, r.size, f);
  r.size = 0;
}

static void recordChars(RecordText &r, FILE *f, const char *s)
{
  for(; *s; s++) {
    if(r.size == (int)sizeof(r.text)) recordFlush(r, f);
    r.text[r.size++] = *s;
  }
}

// Separator (0: none) then the number as "%.16g" writes it (at most 24 characters).
static void recordNumber(RecordText &r, FILE *f, char separator, double v)
{
  if(r.size > (int)sizeof(r.text) - 32) recordFlush(r, f);
  if(separator) r.text[r.size++] = separator;
  char *end = r.text + sizeof(r.text);
  r.size = (int)(std::to_chars(r.text + r.size, end, v, std::chars_format::general, 16).ptr - r.text);
}

// The components of harmonic k of one node as the view wants them: 1, 3 or 9 values.
static void writeNodeValue(RecordText &r, FILE *f, const Value *V, int k, bool &first)
{
  const double *a = V->Val + MAX_DIM * k;
  double c[9];
  int n;
  switch(V->Type) {
  case SCALAR: c[0] = a[0], n = 1; break;
  case VECTOR: c[0] = a[0], c[1] = a[1], c[2] = a[2], n = 3; break;
  case TENSOR: for(int i = 0; i < 9; i++) c[i] = a[i]; n = 9; break;
  case TENSOR_SYM: for(int i = 0; i < 9; i++) c[i] = a[TENSOR_SYM_MAP[i]]; n = 9; break;
  default:
    for(int i = 0; i < 9; i++) c[i] = TENSOR_DIAG_MAP[i] < 0 ? 0. : a[TENSOR_DIAG_MAP[i]];
    n = 9;
    break;
  }
  for(int i = 0; i < n; i++) {
    recordNumber(r, f, first ? 0 : ',', c[i]);
    first = false;
  }
}

void Format_ParsedElement(double Time, int TimeStep, int NbTimeStep, int NbrHarmonics,
                          int HarmonicToTime, int Type, int NbrNodes, const double *x,
                          const double *y, const double *z, const Value *V)
{
  if(NbrNodes < 1 || !valueLetter(V[0].Type)) return;
  HarmonicToTime = Format_HarmonicSamples(HarmonicToTime, NbrHarmonics);
  if(!HarmonicToTime) return;
  FILE *f = Pos_OutputStream();
  if(HarmonicToTime > 1)
    for(int i = 0; i < HarmonicToTime; i++) putTime(HarmonicToTime * TimeStep + i, Time);
  else if(NbrHarmonics == 2 && NbTimeStep == 1) {
    putTime(0, 0.);
    putTime(1, 1.);
  }
  else
    for(int i = 0; i < NbrHarmonics; i++) putTime(NbrHarmonics * TimeStep + i, Time);

  RecordText r;
  r.size = 0;
  if(TimeStep == 0) {
    char e = elementLetter(Type);
    if(e) {
      char head[4] = {valueLetter(V[0].Type), e, '(', 0};
      recordChars(r, f, head);
    }
    for(int i = 0; i < NbrNodes; i++) {
      recordNumber(r, f, i ? ',' : 0, x[i]);
      recordNumber(r, f, ',', y[i]);
      recordNumber(r, f, ',', z[i]);
    }
    recordChars(r, f, "){");
  }
  if(HarmonicToTime > 1)
    for(int s = 0; s < HarmonicToTime; s++) {
      bool first = true;
      if(s || TimeStep) recordChars(r, f, ",");
      for(int i = 0; i < NbrNodes; i++) {
        Value T;
        double time;
        Format_TimeValue(&V[i], s, &T, &time);
        writeNodeValue(r, f, &T, 0, first);
      }
    }
  else
    for(int k = 0; k < NbrHarmonics; k++) {
      bool first = true;
      if(k || TimeStep) recordChars(r, f, ",");
      for(int i = 0; i < NbrNodes; i++) writeNodeValue(r, f, &V[i], k, first);
    }
  if(TimeStep == NbTimeStep - 1) recordChars(r, f, "};\n");
  recordFlush(r, f);
}

// --- legend, list of times and end of the view ----------------------------------------------

static void legendString(FILE *f, bool &first, const char *text)
{
  fprintf(f, first ? "\"%s\"" : ",\"%s\"", text);
  first = false;
}

static void writeLegend(FILE *f, PostSubOperation *o, int NbrSteps, const double *Times,
                        const double *TimesImag)
{
  int NbrHar = Current.NbrHar > 0 ? Current.NbrHar : 1;
  if(o->Legend == 2 && NbrHar < 2) return;
  fprintf(f, "T2(%g,%g,%g){", o->LegendPosition[0], o->LegendPosition[1], o->LegendPosition[2]);
  bool first = true;
  char text[256];
  for(int i = 0; i < NbrSteps; i++) {
    if(o->Legend == 1)
      for(int h = 0; h < NbrHar; h++) {
        snprintf(text, sizeof(text), "Step %d/%d: Time = %g", i + 1, NbrSteps, Times[i]);
        legendString(f, first, text);
      }
    else if(o->Legend == 2)
      for(int j = 0; j < NbrHar; j += 2) {
        double w = j / 2 < PostOutput.NbrPulsations ? PostOutput.Pulsations[j / 2] : 0.;
        snprintf(text, sizeof(text), "%g Hz (Real Part: COSINUS)", w * 0.5 / M_PI);
        legendString(f, first, text);
        snprintf(text, sizeof(text), "%g Hz (Imaginary Part: -SINUS)", w * 0.5 / M_PI);
        legendString(f, first, text);
      }
    else
      for(int j = 0; j < NbrHar; j += 2) {
        double t = Times[i], ti = TimesImag[i];
        const char *sign = ti > 0 ? "+" : "-";
        double a = ti > 0 ? ti : -ti;
        snprintf(text, sizeof(text), "Eigenvalue %d/%d: %g %s i * %g (Real Part)", i + 1, NbrSteps, t, sign, a);
        legendString(f, first, text);
        snprintf(text, sizeof(text), "Eigenvalue %d/%d: %g %s i * %g (Imaginary Part)", i + 1, NbrSteps, t, sign, a);
        legendString(f, first, text);
      }
  }
  fprintf(f, "};\n");
}

void Format_ParsedLegend(PostSubOperation *PSO, int NbrSteps, const double *Times,
                         const double *TimesImag)
{
  if(PSO->Legend >= 1 && PSO->Legend <= 3)
    writeLegend(Pos_OutputStream(), PSO, NbrSteps, Times, TimesImag);
}

void Format_ParsedTimesAndEnd()
{
  FILE *f = Pos_OutputStream();
  int n = List_Count(PostOutput.Times);
  if(n < 2) {
    fprintf(f, "};\n");
    return;
  }
  fprintf(f, "TIME{");
  for(int i = 0; i < n; i++) {
    double t;
    List_Read(PostOutput.Times, i, &t);
    fprintf(f, i ? ",%.16g" : "%.16g", t);
  }
  fprintf(f, "};\n};\n");
}

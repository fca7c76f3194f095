// post/PostFormatGnuplot.cpp: the Gnuplot format of post elements: a comment header, then per
// piece one line per node ("type number  x y z  three extra columns  values"), node 0 again
// after the last node of a piece of 3 nodes or more (closing the polygon), and an empty line
// after each piece of several nodes, so that gnuplot draws each piece as one curve.
// Values: for every step, each harmonic's components (or each time sample's with
// HarmonicToTime), all steps of a piece on its node lines.
// State:  the node values of the piece in hand for every step (grown as needed, kept for the
//         run); PostOutput (stream, view name, component count).
// Errors: none of its own ("Unknown type of element in Gmsh format" for the type code).
#include "PostElement.h"
#include "PostFormat.h"
#include "common/Malloc.h"

#include <cstdio>

// The node values of the piece in hand: node i of step t at [t * NbrNodes + i].
static struct {
  Value *Values;
  size_t Capacity;
} gnuplot;

void Format_GnuplotHeader()
{
  FILE *f = Pos_OutputStream();
  fprintf(f, "# PostData '%s'\n", PostOutput.ViewName);
  fprintf(f, "# Type Num  X Y Z  N1 N2 N3  Values  <Values>...\n");
}

// The three extra columns of node i: zeros, the Dummy values, or (Dummy[3] < 0) the value of
// the node's end of a line and the third value.
static void extraColumns(FILE *f, const double *Dummy, int i)
{
  if(!Dummy) fprintf(f, " 0 0 0 ");
  else if(Dummy[3] >= 0.) fprintf(f, " %.16g %.16g %.16g ", Dummy[0], Dummy[1], Dummy[2]);
  else fprintf(f, " %.16g %.16g 0 ", i ? Dummy[1] : Dummy[0], Dummy[2]);
}

static void nodeLine(FILE *f, int Code, int Num, const PostElement *PE, int i, int NbTimeStep,
                     int NbrHarmonics, int Samples, const double *Dummy)
{
  fprintf(f, "%d %d ", Code, Num);
  fprintf(f, " %.16g %.16g %.16g ", PE->x[i], PE->y[i], PE->z[i]);
  extraColumns(f, Dummy, i);
  for(int t = 0; t < NbTimeStep; t++) {
    const Value *V = &gnuplot.Values[(size_t)t * PE->NbrNodes + i];
    if(Samples > 1)
      for(int s = 0; s < Samples; s++) {
        Value T;
        double time;
        Format_TimeValue(V, s, &T, &time);
        for(int c = 0; c < PostOutput.NbComp; c++) fprintf(f, " %.16g", T.Val[c]);
        fprintf(f, " ");
      }
    else
      for(int h = 0; h < NbrHarmonics; h++) {
        for(int c = 0; c < PostOutput.NbComp; c++) fprintf(f, " %.16g", V->Val[MAX_DIM * h + c]);
        fprintf(f, " ");
      }
    fprintf(f, " ");
  }
  fprintf(f, "\n");
}

void Format_GnuplotElement(int TimeStep, int NbTimeStep, int NbrHarmonics, int HarmonicToTime,
                           const double *Dummy, int Num, const PostElement *PE)
{
  int n = PE->NbrNodes;
  if(n < 1 || TimeStep < 0 || TimeStep >= NbTimeStep) return;
  size_t need = (size_t)n * NbTimeStep;
  if(need > gnuplot.Capacity) {
    Free(gnuplot.Values);
    gnuplot.Values = (Value *)Malloc(Malloc_ArraySize(need, sizeof(Value)));
    gnuplot.Capacity = need;
  }
  for(int i = 0; i < n; i++) gnuplot.Values[(size_t)TimeStep * n + i] = PE->Value[i];
  if(TimeStep != NbTimeStep - 1) return;
  FILE *f = Pos_OutputStream();
  int code = Format_GmshElementType(PE->Type);
  for(int i = 0; i < n; i++) nodeLine(f, code, Num, PE, i, NbTimeStep, NbrHarmonics, HarmonicToTime, Dummy);
  if(n >= 3) nodeLine(f, code, Num, PE, 0, NbTimeStep, NbrHarmonics, HarmonicToTime, Dummy);
  if(n > 1) fprintf(f, "\n");
}

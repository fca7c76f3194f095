// post/PostFormat.h: the output writers of post-operations: the output stream, the header,
// element, value and footer entry points that dispatch on the format code, the text tables and
// the mesher's parsed view (records, legend, list of times).
// One output is open at a time; its state is the process-wide PostOutput.
#ifndef KESTRUM_POSTFORMAT_H
#define KESTRUM_POSTFORMAT_H

#include "assembly/Value.h"
#include "common/GrowList.h"

#include <cstdio>
#include <string>

struct PostSubOperation;
struct PostElement;

// Codes of Kw_PostFormats.
enum {
  FORMAT_TABLE = 1, FORMAT_TIMETABLE = 2, FORMAT_SIMPLETABLE = 3, FORMAT_FREQUENCYTABLE = 4,
  FORMAT_VALUEONLY = 5, FORMAT_ADAPTATION = 9, FORMAT_GMSHVIEW = 10, FORMAT_GMSHPARSED = 11,
  FORMAT_MATLAB = 14, FORMAT_GNUPLOT = 15, FORMAT_REGIONTABLE = 16, FORMAT_REGIONVALUE = 17,
  FORMAT_UNV = 18, FORMAT_NODETABLE = 19
};
// Print kinds handed to the value writer: regions, nodes.
enum { POST_VALUE_REGION = 1, POST_VALUE_NODE = 2 };
enum { POST_VIEW_NAME_SIZE = 256 };

// The state of the output in progress.
struct PostOutputState {
  FILE *File;                   // null means standard output
  std::string FileName;         // empty when writing to standard output
  int NewFile;                  // the file was opened "w"
  char ViewName[POST_VIEW_NAME_SIZE];
  GrowList *Times;              // double, the list of times of the parsed view
  int NbComp;                   // components of the value in hand (1, 3, 6 or 9)
  Value *Values;                // per-value buffer, one Value per time step
  int NbrValues;                // its capacity
  int NbrPulsations;            // of the current system, for the frequency columns and legend
  const double *Pulsations;
  int NonFiniteWarned;          // "Non-finite value written to" given for this output
  int RealSamplingWarned;       // HarmonicToTime of a real value said for this output
};
extern PostOutputState PostOutput;

// Pos_OutputStream: the stream the writers write to (standard output without a file).
FILE *Pos_OutputStream();

// Format_PostHeader: builds the view name and writes the head of the output.
// In: NameA, NameB (the quantity names in print order; NameB null for one, both null: none),
//     CombinationType (Kw_CombinationOperators code between them).
// State: PostOutput (view name; the list of times is emptied).  On failure: none.
void Format_PostHeader(PostSubOperation *PSO, double Time, int TimeStep, const char *NameA,
                       const char *NameB, int CombinationType);

// Format_PostElement: writes one post element for time step TimeStep (0-based) of NbTimeStep.
// ChangeOfCoordinates and ChangeOfValues are evaluated per node from PE's own coordinates and
// values at every call, into a copy that is written: PE is never changed. HarmonicToTime above
// 1 writes that many time samples of one period per step.
// In: Dummy: null, or three extra columns of the Table format (four for Gnuplot).
// State: PostOutput (NodeTable map, Gnuplot buffer), Current.x, y, z and Val (restored).
// On failure: Msg_Error "Unknown format in Format_PostElement", the expressions' errors;
//        nothing written. Warning "Non-finite value written to '%s'" once per output.
void Format_PostElement(PostSubOperation *PSO, int Contour, int Store, double Time, int TimeStep,
                        int NbTimeStep, int NbrHarmonics, int HarmonicToTime, double *Dummy,
                        PostElement *PE);

// Format_PostValue: writes one value of a region, node or global print for one time step;
// TimeTable writes a line per step ("%d %.16g " step and time, the components), RegionTable
// the step count before step 0 and a row per step, the other tables keep the values and write
// them all on one line at the last step.
// With HarmonicToTime above 1 (multi-harmonic V) each step is written as that many time
// samples of one period: a line or row per sample, led by the sample's time.
// In: Kind (POST_VALUE_REGION or POST_VALUE_NODE), Num (region or node number).
// On failure: Msg_Error "FrequencyTable format not allowed (only one harmonic)"; warning
//        "Non-finite value written to '%s'" once per output.
void Format_PostValue(PostSubOperation *PSO, int Comma, int Kind, double Time, int TimeStep,
                      int Num, int NbTimeStep, int NbrHarmonics, int HarmonicToTime,
                      int NoNewLine, Value *V);

// Format_PostFooter: legend, list of times and end of a parsed view; the NodeTable (count
// line, one line per node in ascending order); nothing for the other tables.
// In: NbrSteps and Times/TimesImag (the time and imaginary time of each step of the legend).
// State: PostOutput (pulsations), Current.NbrHar; the legend kind and position of PSO.
void Format_PostFooter(PostSubOperation *PSO, int Store, int NbrSteps, const double *Times,
                       const double *TimesImag);

// Format_ParsedLegend: the text legend of a parsed view (text in binary output too).
void Format_ParsedLegend(PostSubOperation *PSO, int NbrSteps, const double *Times,
                         const double *TimesImag);
// Format_ParsedTimesAndEnd: the list of times (two entries or more) and the end of the view.
void Format_ParsedTimesAndEnd();

// Format_ParsedElement: the parsed-view record of one post element, or its continuation.
// In: x, y, z and V (NbrNodes each), Type (element-type bit), value type from V[0];
//     HarmonicToTime above 1 (multi-harmonic V): that many time samples in place of harmonics.
// State: PostOutput.Times.  On failure: an unknown element type writes no head code; a value
//        type other than scalar, vector or tensor writes nothing.
void Format_ParsedElement(double Time, int TimeStep, int NbTimeStep, int NbrHarmonics,
                          int HarmonicToTime, int Type, int NbrNodes, const double *x,
                          const double *y, const double *z, const Value *V);

// Format_GnuplotHeader: "# PostData '<view name>'" and the column line of the Gnuplot format.
void Format_GnuplotHeader();

// Format_GnuplotElement: keeps the node values of step TimeStep; at the last step writes one
// line per node (node 0 again for a piece of 3 nodes or more, closing the polygon) and an empty
// line after a piece of several nodes.  In: Num (element number written), HarmonicToTime (as
// Format_HarmonicSamples gave it), Dummy (null, or 4 extra values: three columns, or the
// columns of a line's two ends when Dummy[3] < 0).  State: a buffer kept from call to call.
void Format_GnuplotElement(int TimeStep, int NbTimeStep, int NbrHarmonics, int HarmonicToTime,
                           const double *Dummy, int Num, const PostElement *PE);

// Format_HarmonicSamples: the time samples a writer writes per step for HarmonicToTime: 1 for
// HarmonicToTime 1 or a real value (warning "HarmonicToTime %d of a real value: written as it
// is" once per output), else HarmonicToTime, the sampling of one period made current for
// Format_TimeValue.  State: the multi-harmonic sampling cache; PostOutput.
// On failure: the sampling's errors; returns 0 (the caller writes nothing).
int Format_HarmonicSamples(int HarmonicToTime, int NbrHarmonics);
// Format_TimeValue: the time-domain value of V at sample Sample of the current sampling (type
// of V, harmonic 0) and the sample's time.  On failure: the sampling's error; a zero value.
void Format_TimeValue(const Value *V, int Sample, Value *Result, double *Time);

// The evaluator of ChangeOfCoordinates and ChangeOfValues expressions (row Index of the
// problem's expressions at the current point, reference point u, v, w), registered by the
// scalar build (null unregisters).  State: a module hook.
struct QuantityOnElement;
typedef void (*Format_ExpressionEvaluator)(int Index, struct QuantityOnElement *QuantityStorage0,
                                           double u, double v, double w, struct Value *V);
void Format_SetExpressionEvaluator(Format_ExpressionEvaluator Function);

// Format_GmshElementType: the mesher's code of an element type (Point 15, Line 1, ...).
// On failure: Msg_Error "Unknown type of element in Gmsh format"; returns -1.
int Format_GmshElementType(int Type);

// Format_Reset: an empty writer state (the list of times kept empty, buffers freed).
void Format_Reset();

#endif

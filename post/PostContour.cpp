// post/PostContour.cpp: the contour collection of a print with iso values and the iso footer.
// The print's pieces (Store: the pieces themselves, which the print frees; else contour copies,
// freed here) are kept from the header to the footer; the footer takes the iso values from
// their range or from the list, cuts every piece at each value and writes the iso pieces of
// one value after the other through Format_PostElement, as one step.
// State:  the collection and whether each entry is owned here (header to footer); the
//         first-harmonic warning, given once per run.
// Errors: "Non scalar Element %d in contour creation", "Contour creation not allowed for
//         multiple time steps", "Too many Iso values", and the cut's "Iso computation not
//         done for this type of element"; warning "Contour creation done only for first
//         harmonic (use Re[] or Im[])".
#include "PostContour.h"
#include "Iso.h"
#include "PostElement.h"
#include "PostFormat.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "language/ProblemRows.h"

enum { CONTOUR_MAX_ISO = 200 };

struct ContourEntry {
  PostElement *PE;
  int Owned;  // a contour copy made here; else the print's own piece
};

static GrowList *Collected;  // ContourEntry; made by the first header with iso values
static int HarmonicWarned;   // the first-harmonic warning was given in this run

static void emptyCollection()
{
  for(int i = 0; i < List_Count(Collected); i++) {
    ContourEntry *e = (ContourEntry *)List_ElementPtr(Collected, i);
    if(e->Owned) Pos_FreePostElement(e->PE);
  }
  List_Clear(Collected);
}

void Contour_Start()
{
  // Entries left by a print that stopped on an error before its footer go here.
  if(Collected) emptyCollection();
  else Collected = List_Create(20, 20, sizeof(ContourEntry));
}

static int elementNumber(const PostElement *PE)
{
  if(PE->Index < 0 || PE->Index >= Geo_GetNbrGeoElements()) return PE->Index;
  return Geo_GetGeoElement(PE->Index)->Num;
}

void Contour_Add(PostSubOperation *, int Store, int NbTimeStep, int NbrHarmonics, PostElement *PE)
{
  if(PE->NbrNodes > 0 && PE->Value[0].Type != SCALAR) {
    Msg_Error("Non scalar Element %d in contour creation", elementNumber(PE));
    return;
  }
  if(NbTimeStep > 1) {
    Msg_Error("Contour creation not allowed for multiple time steps");
    return;
  }
  if(NbrHarmonics > 1 && !HarmonicWarned) {
    Msg_Warning("Contour creation done only for first harmonic (use Re[] or Im[])");
    HarmonicWarned = 1;
  }
  if(!Collected) Contour_Start();
  ContourEntry e = {Store ? PE : Pos_CopyPostElementForContour(PE, NbrHarmonics), !Store};
  List_Add(Collected, &e);
}

static PostElement *collectedAt(int i) { return ((ContourEntry *)List_ElementPtr(Collected, i))->PE; }

// The range of the cut field (first component, first harmonic) over every collected node.
static void collectedRange(double *Min, double *Max)
{
  *Min = 1e200, *Max = -1e200;
  for(int i = 0; i < List_Count(Collected); i++) {
    const PostElement *PE = collectedAt(i);
    for(int k = 0; k < PE->NbrNodes; k++) {
      double v = PE->Value[k].Val[0];
      if(v < *Min) *Min = v;
      if(v > *Max) *Max = v;
    }
  }
}

// Iso value j of NbrIso: the j-th listed value, or evenly spaced over [Min, Max] (a single
// value at the middle, where the spacing would divide by zero).
static double isoValue(PostSubOperation *PSO, int j, int NbrIso, double Min, double Max)
{
  if(PSO->Iso < 0) return *(double *)List_ElementPtr(PSO->IsoValues, j);
  if(NbrIso == 1) return 0.5 * (Min + Max);
  return Min + j * (Max - Min) / (NbrIso - 1);
}

// writeIsoValue: the iso pieces of every collected piece at Iso, written and freed.
// Returns -1 when a piece cannot be cut (nothing of this value is written).
static int writeIsoValue(PostSubOperation *PSO, GrowList *Pieces, double Iso)
{
  int status = 0;
  for(int i = 0; i < List_Count(Collected) && !status; i++)
    status = Iso_ComputeOnElement(collectedAt(i), Pieces, Iso, PSO->DecomposeInSimplex);
  int errors = Msg.errorCount;
  for(int i = 0; i < List_Count(Pieces); i++) {
    PostElement *PE = *(PostElement **)List_ElementPtr(Pieces, i);
    // An iso piece is a picture of the first harmonic: one step, never sampled in time.
    if(!status && Msg.errorCount == errors)
      Format_PostElement(PSO, 0, 0, Current.Time, 0, 1, Current.NbrHar, 1, nullptr, PE);
    Pos_FreePostElement(PE);
  }
  List_Clear(Pieces);
  return status || Msg.errorCount != errors ? -1 : 0;
}

void Contour_Footer(PostSubOperation *PSO, int)
{
  int nbrIso = PSO->Iso > 0 ? PSO->Iso : List_Count(PSO->IsoValues);
  if(nbrIso > CONTOUR_MAX_ISO) {
    Msg_Error("Too many Iso values");
    if(Collected) emptyCollection();
    return;
  }
  double min, max;
  collectedRange(&min, &max);
  int gnuplot = PSO->Format == FORMAT_GNUPLOT;
  if(gnuplot) fprintf(Pos_OutputStream(), "# NbIso = %d, Min = %g, Max = %g\n", nbrIso, min, max);
  GrowList *pieces = List_Create(20, 20, sizeof(PostElement *));
  for(int j = 0; j < nbrIso; j++) {
    if(writeIsoValue(PSO, pieces, isoValue(PSO, j, nbrIso, min, max))) break;
    if(gnuplot) fprintf(Pos_OutputStream(), "\n");
  }
  List_Delete(pieces);
  if(Collected) emptyCollection();
}

// assembly/FieldFunctions.cpp: the built-in functions that read values out of the views loaded
// in the mesher library at a point: Field (kind taken from the view) and the typed Scalar-,
// Vector-, TensorField with their complex forms (a complex value is two consecutive steps).
// Reads:   Current.NbrHar, the mesher library's view list, step counts and point search.
// Writes:  the result value only.  Globals: the scratch buffers of the library calls.
// Errors:  Msg_Error "View[] expects XYZ coordinates as argument", "Expected scalar second
//          argument", "View[%d] does not exist", "Invalid step %d in View[%d]", "Did not find
//          data in View[%d] at point (%g,%g,%g)" (Field only); library failures as reported
//          by Gmsh_Call.
#include "BuiltinFunctionTable.h"
#include "ValueKernel.h"
#include "common/GmshBridge.h"
#include "common/GmshViews.h"
#include "common/Message.h"

#include <gmsh.h>
#include <climits>
#include <cstdio>
#include <vector>

typedef struct BuiltinFunctionCall Call;

// Reused from call to call: these functions run at every integration point, and the library
// only clears the vectors it is given, so their storage is kept instead of reallocated.
static std::vector<int> viewTags;
static std::vector<double> probeValues;

// A double truncated to an int; NaN and values beyond the int range give an index that no
// view or step has (the plain cast is undefined there).
static int truncatedInt(double d)
{
  if(d != d) return -1;
  if(d >= (double)INT_MAX) return INT_MAX;
  if(d <= (double)INT_MIN) return INT_MIN;
  return (int)d;
}

// The tags of the loaded views, in load order; 0 when the library failed (reported).
static int loadViewTags()
{
  return Gmsh_Call([] { gmsh::view::getTags(viewTags); });
}

// Index of entry k of the view list: a parameter, or the last view when there is none.
static int viewIndexOf(const Call *Fct, int k)
{
  if(Fct->NbrParameters <= 0) return (int)viewTags.size() - 1;
  return truncatedInt(Fct->Parameters[k]);
}

static int viewExists(int Index)
{
  if(Index < 0 || Index >= (int)viewTags.size()) {
    Msg_Error("View[%d] does not exist", Index);
    return 0;
  }
  return 1;
}

// Point search of all time steps at once for NbrComp components (1, 3 or 9): fills
// probeValues step after step and gives the number of steps found, 0 when the point lies in
// no element, -1 when the library failed (reported).
static int probeView(int Index, const double xyz[3], int NbrComp)
{
  probeValues.clear();
  if(!Gmsh_Call([&] { gmsh::view::probe(viewTags[Index], xyz[0], xyz[1], xyz[2], probeValues, -1, NbrComp); }))
    return -1;
  return (int)(probeValues.size() / NbrComp);
}

// The view's number of time steps. Only asked for points outside the view: a successful
// search already gives the count.
static int numberOfTimeSteps(int Index) { return GmshView_NbrSteps(Index); }

// Adds NbrComp components of step Step of the last search to harmonic Harmonic of V.
static void addStep(Value *V, int Harmonic, int Step, int NbrComp)
{
  const double *d = probeValues.data() + (size_t)Step * NbrComp;
  for(int j = 0; j < NbrComp; j++) V->Val[MAX_DIM * Harmonic + j] += d[j];
}

static int readPoint(const Call *Fct, const Value *A, double xyz[3])
{
  if(Fct->NbrArguments < 1 || A[0].Type != VECTOR) {
    Msg_Error("View[] expects XYZ coordinates as argument");
    return 0;
  }
  xyz[0] = A[0].Val[0];
  xyz[1] = A[0].Val[1];
  xyz[2] = A[0].Val[2];
  return 1;
}

// F_FieldFromView: the typed functions: the sum over the listed views of the value of kind
// Type at the point, at step s (the second argument, 0 without one); Complex reads steps 2s
// and 2s+1 as the real and imaginary parts. A point in no element of a view adds nothing.
static void F_FieldFromView(Call *Fct, Value *A, Value *V, int Type, int Complex)
{
  double xyz[3];
  if(!readPoint(Fct, A, xyz)) return;
  int Step = 0;
  if(Fct->NbrArguments > 1) {
    if(A[1].Type != SCALAR) {
      Msg_Error("Expected scalar second argument");
      return;
    }
    Step = truncatedInt(A[1].Val[0]);
  }
  // Kept where doubling cannot overflow; such a step exists in no view anyway.
  if(Complex) Step = 2 * (Step > INT_MAX / 2 ? INT_MAX / 2 : Step < INT_MIN / 2 ? INT_MIN / 2 : Step);

  int NbrComp = Cal_NbrComponents(Type), NbrHar = Cal_NbrHar();
  V->Type = Type;
  for(int h = 0; h < NbrHar; h++)
    for(int j = 0; j < NbrComp; j++) V->Val[MAX_DIM * h + j] = 0.;

  if(!loadViewTags()) return;
  int NbrViews = Fct->NbrParameters > 0 ? Fct->NbrParameters : 1;
  for(int k = 0; k < NbrViews; k++) {
    int Index = viewIndexOf(Fct, k);
    if(!viewExists(Index)) return;
    int NbrSteps = probeView(Index, xyz, NbrComp);
    if(NbrSteps < 0) return;
    int Found = NbrSteps > 0;
    if(!Found && (NbrSteps = numberOfTimeSteps(Index)) < 0) return;
    if(Step < 0 || Step >= NbrSteps) {
      Msg_Error("Invalid step %d in View[%d]", Step, Index);
      return;
    }
    if(!Found) continue;
    addStep(V, 0, Step, NbrComp);
    if(Complex && NbrHar == 2 && Step + 1 < NbrSteps) addStep(V, 1, Step + 1, NbrComp);
  }
}

// The typed rows. In: A[0] the point (Vector), A[1] the step when given (Scalar); the view
// indices in Fct->Parameters.  Out: *V of the row's kind, harmonic 1 from step 2s+1 for the
// complex rows.  State: reads Current.NbrHar.  On failure: Msg_Error as listed above, then
// returns; *V holds the views summed so far.
void F_ScalarField(Call *Fct, Value *A, Value *V) { F_FieldFromView(Fct, A, V, SCALAR, 0); }
void F_VectorField(Call *Fct, Value *A, Value *V) { F_FieldFromView(Fct, A, V, VECTOR, 0); }
void F_TensorField(Call *Fct, Value *A, Value *V) { F_FieldFromView(Fct, A, V, TENSOR, 0); }
void F_ComplexScalarField(Call *Fct, Value *A, Value *V) { F_FieldFromView(Fct, A, V, SCALAR, 1); }
void F_ComplexVectorField(Call *Fct, Value *A, Value *V) { F_FieldFromView(Fct, A, V, VECTOR, 1); }
void F_ComplexTensorField(Call *Fct, Value *A, Value *V) { F_FieldFromView(Fct, A, V, TENSOR, 1); }

// Field: the sum over the listed views of the first kind (scalar, vector, tensor) found at
// the point, step 0, and step 1 as harmonic 1 when the system is complex; the result takes
// the kind of the last view read. A point in no element of a view is an error.
// In: A[0] the point (Vector), view indices in Fct->Parameters.  Out: *V.  State: reads
// Current.NbrHar.  On failure: Msg_Error as listed above, then returns.
void F_Field(Call *Fct, Value *A, Value *V)
{
  static const int Kinds[3] = {SCALAR, VECTOR, TENSOR};
  double xyz[3];
  if(!readPoint(Fct, A, xyz)) return;
  int NbrHar = Cal_NbrHar();
  V->Type = SCALAR;
  for(int j = 0; j < NbrHar * MAX_DIM; j++) V->Val[j] = 0.;

  if(!loadViewTags()) return;
  int NbrViews = Fct->NbrParameters > 0 ? Fct->NbrParameters : 1;
  for(int k = 0; k < NbrViews; k++) {
    int Index = viewIndexOf(Fct, k);
    if(!viewExists(Index)) return;
    int Kind = -1, NbrSteps = 0;
    for(int t = 0; t < 3 && !NbrSteps; t++) {
      NbrSteps = probeView(Index, xyz, Cal_NbrComponents(Kinds[t]));
      if(NbrSteps < 0) return;
      Kind = Kinds[t];
    }
    if(!NbrSteps) {
      Msg_Error("Did not find data in View[%d] at point (%g,%g,%g)", Index, xyz[0], xyz[1], xyz[2]);
      return;
    }
    int NbrComp = Cal_NbrComponents(Kind);
    addStep(V, 0, 0, NbrComp);
    if(NbrHar == 2 && NbrSteps > 1) addStep(V, 1, 1, NbrComp);
    V->Type = Kind;
  }
}

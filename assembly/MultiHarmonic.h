// assembly/MultiHarmonic.h: multi-harmonic support: the sampling of one period of the current
// system's pulsations (cached), harmonic values to time samples and back (MHTransform,
// MHToTime), the harmonic-balance Jacobian of MHJacNL terms (Galerkin and global), and the
// value-type helpers they use.
// Harmonic entries: NbrHar real entries, (re, im) of pair k at entries 2k and 2k+1; the time
// value of entry h at time t is T(t, h) x(h) with T = cos(w t) for 2k and -sin(w t) for 2k+1.
// The sampling and the helpers are scalar-neutral (kestrum_core); the evaluator, Galerkin and
// Dof parts are compiled per scalar build.
#ifndef KESTRUM_MULTIHARMONIC_H
#define KESTRUM_MULTIHARMONIC_H

struct Value;
struct Element;
struct QuantityOnElement;
struct WholeQuantity;
struct GalerkinTerm;
struct DofData;
struct Dof;

// Cases of a sampling request.
enum {
  MH_CASE_TRANSFORM = 1,   // N = (int)(wmax / wmin x points per period), t(i) = i / N / f
  MH_CASE_JACOBIAN = 2,    // the same grid, with the products Ht of the harmonic balance
  MH_CASE_SAMPLES = 3      // N given, t(i) = i / (N - 1) / f (both ends of the period)
};

// Harmonic entries the array-based routines below accept (a Value holds NBR_MAX_HARMONIC).
enum { MH_MAX_HARMONIC = 16 };

// --- the current system's pulsations (MH_Sampling.cpp) ------------------------------------

// MH_PulsationReader: the pulsations of D (NbrHar / 2 of them, pair order) and its NbrHar;
// null when D has none.  Registered by the scalar build, which knows the DofData.
typedef const double *(*MH_PulsationReader)(struct DofData *D, int *NbrHar);
// MH_SetPulsationReader: registers the reader (null unregisters).  State: a module hook.
void MH_SetPulsationReader(MH_PulsationReader Reader);
// MH_CurrentPulsations: the pulsations of Current.DofData for Current.NbrHar harmonic
// entries (NbrHar / 2 pairs), or null: real system, no DofData, no reader, or fewer
// pulsations than pairs.  State: reads Current.  On failure: none (null).
const double *MH_CurrentPulsations();

// --- sampling (MH_Sampling.cpp) -------------------------------------------------------------

// MH_Get_InitData: the sampling record of one request on the current system, built on the
// first request and cached per (system, case, size) while the system's pulsations stay.
// In: Case (MH_CASE_*), NbrPoints (points per period, cases 1 and 2), *NbrSamples (case 3:
//     the number of samples).  Out: *NbrSamples N; *Times (N), *Weights (NbrHar: 2/N, 1/N
//     for a pulsation 0), *Table (N x NbrHar: T(t(i), h) at [i * NbrHar + h]), *Products
//     (case 2 only, else null: N x NbrHar x NbrHar, Ht[p][q] at [(i * NbrHar + p) * NbrHar + q]);
//     any output pointer may be null.  The arrays stay valid until the system's pulsations
//     change or MH_FreeInitData.
// State: the cache; prints "MH_Get_InitData => NbrHar = %d  NbrPoints = %d|%d  Case = %d"
//     when it builds a record.  On failure: Msg_Error "Multi-harmonic sampling needs a non-zero
//     pulsation", "Multi-harmonic sampling needs at least 2 samples", "Multi-harmonic sampling
//     with more than %d samples (%g)", "Multi-harmonic sampling with more than %d harmonics (%d)",
//     "Unknown case %d of multi-harmonic sampling"; returns -1, outputs untouched.
int MH_Get_InitData(int Case, int NbrPoints, int *NbrSamples, double **Times, double **Weights,
                    double **Table, double **Products);
// MH_FreeInitData: frees every cached record (also run at exit).  State: the cache.
void MH_FreeInitData();

// MH_HarmonicToTimeValue: the time-domain value of V (Current.NbrHar harmonics) at sample
// Sample of the last case-3 record (MH_Get_InitData with MH_CASE_SAMPLES), of V's type in
// harmonic 0 (the imaginary part zero), and that sample's time.  Nothing for a real system.
// On failure: Msg_Error "MH_HarmonicToTimeValue without a sampling of the period", "Sample
//     %d outside the %d samples of the period"; Result and Time are then untouched.
void MH_HarmonicToTimeValue(const struct Value *V, int Sample, struct Value *Result, double *Time);

// F_MHToTime (built-in MHToTime, declared in BuiltinFunctionTable.h): A[0] at the time A[1].

// MH_EvaluateAtTimeSamples (MH_Transform.cpp; declared in Cal_WholeQuantity.h): the
// MHTransform of *Value through expression Index with case-1 sampling of NbrPoints.

// --- value-type helpers (MH_ValueKernels.cpp) -----------------------------------------------

// NbrValues_Type: the components of a value type: 20 -> 1, 21 and 24 -> 3, 22 -> 9, 23 -> 6.
// On failure: Msg_Error "Unknown type in NbrValues_Type"; returns 0.
int NbrValues_Type(int Type);
// A real product a . B . c of two values of one type around a value of another.
typedef double (*MH_RealProductFunction)(const double *a, const double *B, const double *c);
// Get_RealProductFunction_Type1xType2xType1: the kernel for (type of a and c, type of B):
// (VECTOR, TENSOR_SYM), (VECTOR, TENSOR_DIAG), (SCALAR, SCALAR).
// On failure: Msg_Error "Not allowed types in Get_RealProductFunction_Type1xType2xType1";
// returns null.
MH_RealProductFunction Get_RealProductFunction_Type1xType2xType1(int Type1, int Type2);
// MH_ScaledDotProduct: s (a . b) over n components.
double MH_ScaledDotProduct(double s, const double *a, const double *b, int n);

// --- the harmonic-balance Jacobian (MH_Jacobian.cpp, scalar build) --------------------------

// MH_HarmonicBalanceJacobian: J (NbrHar x NbrHar doubles, row-major, NbrHar =
// Current.NbrHar, entries re/im per harmonic pair) of the MHJacNL marker term Marker (the
// WholeQuantity term of type WQ_MHJACNL) at the current point (E may be the -999 record of
// a global term) for the harmonic values X[NbrHar] of the Dof quantity, times Factor.
// The derivative expression is evaluated with one harmonic at each case-2 sample and must give
// a scalar; every pair of harmonic entries is coupled (J is symmetric).
// Returns 0, or -1 after the message (the sampling's errors among them, "Not allowed types in
// Get_RealProductFunction_Type1xType2xType1" for a derivative that is not a scalar); J is then 0.
int MH_HarmonicBalanceJacobian(struct Element *E, struct QuantityOnElement *QS, double u,
                               double v, double w, const struct WholeQuantity *Marker,
                               const double *X, double Factor, double *J);
// MH_SampledDerivative: the derivative of the MHJacNL marker sampled at the time values of x
// (NbrHar harmonic values of Nc components of a quantity of ValueType) and projected:
// J[p * NbrHar + q][c] for the derivative's components c, both triangles; *Type the
// derivative's type (one type for every sample). The core of both harmonic-balance Jacobians.
// Returns 0, or -1 after the message (the sampling's, "Not allowed types in
// Get_RealProductFunction_Type1xType2xType1").
int MH_SampledDerivative(const struct WholeQuantity *Marker, struct QuantityOnElement *QS, double u,
                         double v, double w, int ValueType, const double (*x)[3], int Nc,
                         double (*J)[9], int *Type);
// (scalar source) MH_DofHarmonicValues: X[NbrHar] of the Dof D (given at harmonic 0) from
// Current.DofData's current solution, in either build's Dof layout.
void MH_DofHarmonicValues(struct Dof *D, double *X);
// (scalar source) MH_AddHarmonicBalanceToJacobian: adds J to Current.DofData's Jacobian
// matrix for the Dofs Equ and Unk (given at harmonic 0), following the build's harmonic
// Dof layout (Kestrum-real: entry by entry; Kestrum: one complex coefficient per pair of
// harmonic pairs, the action of J on the real direction: J[2p][2q] + j J[2p+1][2q]).
void MH_AddHarmonicBalanceToJacobian(struct Dof *Equ, struct Dof *Unk, const double *J);

// --- Galerkin terms with MHJacNL (MH_GalerkinTerm.cpp, scalar build) ------------------------

// MH_PrepareGalerkinTermJacNL: when the coefficient of T holds an MHJacNL marker, checks the
// term and fills T->WorkData->MHJacNL (marker, factor, frequency offset); else leaves it empty.
// State: reads Current.NbrHar.  On failure: Msg_Error "Galerkin term with MHJacNL must be
//     symmetrical", "MHJacNL can only be used with JACNL", "Not allowed expression in Galerkin
//     term with MHJacNL", "Not allowed expression in Galerkin term with MHJacNL (%d terms) ";
//     "FreqOffSet in 'MHJacNL' must not be negative (%d)"; returns -1 (the marker is still
//     recorded, so the plain evaluator never meets it).  Warning "FreqOffSet in 'MHJacNL'
//     cannot exceed %d => set to %d " (in units of the marker's offset, harmonic pairs).
int MH_PrepareGalerkinTermJacNL(struct GalerkinTerm *T);
// MH_ComputeGalerkinTermJacNL: integrates the harmonic-balance Jacobian of the prepared term
// on Element and adds it to the Jacobian matrix; J couples harmonic pairs at most the term's
// offset apart.  State: Current (point fields, NbrHar for the time of a sample).
// On failure: "Analytical integration not implemented for MHJacNL", "Multi-harmonic values hold
//     at most %d harmonics (%d)", "JacNL not implemented for separate assembly", the
//     element-setup and sampling errors; the element then adds nothing.
void MH_ComputeGalerkinTermJacNL(struct Element *Element, struct GalerkinTerm *T,
                                 struct QuantityOnElement *QS);

#endif

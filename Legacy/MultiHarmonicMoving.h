// Legacy/MultiHarmonicMoving.h: the multi-harmonic moving-band generation (weighted sums of the
// element matrices over the steps of a period), its addition to the system, and DummyDofs.
#ifndef KESTRUM_MULTIHARMONICMOVING_H
#define KESTRUM_MULTIHARMONICMOVING_H

struct DofData;
struct GeoData;
struct Operation;
struct Resolution;

// Operation_MultiHarmonicMoving: Generate_MH_Moving, Generate_MH_Moving_Separate,
// Add_MH_Moving and DummyDofs.  Returns 1 when it ran the code, 0 when the code is not one of them.
int Operation_MultiHarmonicMoving(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                  GeoData *GeoDataBase, Resolution *Res2, DofData *DofDataBase2);

// MHMoving_Weights: the harmonic-coupling weights of one of NbrStep samples of a period, at
// time Time: W[h1 * NbrHar + h2] = c(h1) c(h2) f / NbrStep, c(h) = cos(w t) for even h and
// -sin(w t) for odd h (w = Pulsation[h / 2]), f = 2, or 1 when either pulsation is 0; the
// diagonal entry of the odd harmonic of a pulsation 0 is 1.
// In: NbrHar (even, at most the harmonic limit) and its NbrHar / 2 pulsations, NbrStep >= 1.
// Out: W (NbrHar x NbrHar, row-major).  State: none.  On failure: none.
void MHMoving_Weights(const double *Pulsation, int NbrHar, double Time, int NbrStep, double *W);

// MHMoving_Release: frees the converted moving matrices kept for Add_MH_Moving (a new run).
void MHMoving_Release();

#endif

// Legacy/FourierTransform.h: the running Fourier transforms of a transient solution into a
// harmonic system.
#ifndef KESTRUM_FOURIERTRANSFORM_H
#define KESTRUM_FOURIERTRANSFORM_H

struct DofData;
struct GeoData;
struct Operation;
struct Resolution;

// Operation_FourierTransform: FourierTransform[source, destination, {f_k}], once per time step.
// The first call gives the destination one zero solution per frequency (step k, Time 2 pi f_k,
// the one at count / 2 current); each call adds x_i(t) (cos w t, -sin w t) DTime to entry i
// of each of them (Kestrum: one complex entry per source entry; Kestrum-real: the pair of the
// destination's Dofs of the source Dof's key, harmonics 0 and 1).
// In: the payload's systems of Res.  State: reads Current.Time, DTime.
// On failure: "Uncompatible System definitions for FourierTransform" (sizes or, in
// Kestrum-real, keys that do not pair up), "Empty solution in DofData %d"; nothing is added.
void Operation_FourierTransform(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                GeoData *GeoDataBase, Resolution *Res2);
// Operation_FourierTransform2: FourierTransformJ[source, destination, period] (Kestrum-real),
// once per time step: accumulates x(t) cos w_j t DTime and -x(t) sin w_j t DTime into the
// destination's harmonic pair j of the source Dof's key, and cos^2, sin^2 times DTime into the
// norms; the step that ends within half a step of the period divides each entry by its norm
// (an entry of norm 0 stays 0), so that the destination holds X = b - j c for x = a + b cos w t
// + c sin w t. The call after that starts a new solution. Kestrum: "FourierTransform", then
// the error "FIXME: FourierTransform2 will not work in complex arithmetic".
// In: the payload's systems and period; the payload keeps the accumulation between calls.
// On failure: "Uncompatible System definitions for FourierTransform (NbrHar = %d|%d   NbrDof
// = %d|%d)", "Empty solution in DofData %d"; nothing is added.
void Operation_FourierTransform2(Resolution *Res, Operation *Op, DofData *DofDataBase,
                                 GeoData *GeoDataBase, Resolution *Res2);

#endif

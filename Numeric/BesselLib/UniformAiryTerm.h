// Numeric/BesselLib/UniformAiryTerm.h: one member of the Airy-type uniform expansion, shared
// by the large-order I and K kernels of the sector |Im z| > 1.7321 |Re z|.  Private to the
// library; the routine lives in UniformAiry.cpp.
#ifndef KESTRUM_BESSEL_UNIFORMAIRYTERM_H
#define KESTRUM_BESSEL_UNIFORMAIRYTERM_H

// A member f = c exp(s), split so that s may lie outside the double range.
struct BesselLib_AiryTerm {
  double cr, ci;  // pre phi (Ai(a) asum + rot Ai'(a) bsum), Ai and Ai' scaled by exp(xi)
  double sr, si;  // -xi, xi = (2/3) a^(3/2) as the Airy driver forms it (its kode 2 scale)
  double lnPhi;   // ln|phi|
  double lnArg;   // ln|a|, 0 when |a| < 1: ln|f| ~ sr + lnPhi - lnArg/4 - ln(2 sqrt(pi))
};

// BesselLib_UniformAiryTerm: the leading pieces of J_fn(zb) (kind 0), H(1)_fn(zb) (kind 1)
// or H(2)_fn(zb) (kind 2), Re zb >= 0, fn large: a = fn^(2/3) zeta for J, e^(2 pi i/3) times
// that for H(1) (pre = 2 e^(-pi i/3), rot = e^(2 pi i/3)), e^(-2 pi i/3) times it for H(2)
// (pre = 2 e^(pi i/3), rot = e^(-2 pi i/3)); pre = rot = 1 for J.
// Returns the status of the Airy driver (0 or 3 good; 2, 4, 5: *t not valid).
int BesselLib_UniformAiryTerm(double zbr, double zbi, double fn, int kind, double tol,
                              BesselLib_AiryTerm *t);

// BesselLib_QuarterTurn: e^(i mult pi (m + f)/2), whole quarter turns exact (orders split
// as m + f keep the angle small).
void BesselLib_QuarterTurn(int m, double f, int mult, double *cr, double *ci);

// BesselLib_AiryTermValue: v = c exp(s + e) sc rot, e a further exponent (the kode 2 scale).
void BesselLib_AiryTermValue(const BesselLib_AiryTerm *t, double er, double ei, double sc,
                             double rotr, double roti, double *vr, double *vi);

#endif

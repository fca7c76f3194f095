// Numeric/BesselLib/BesselKernels.h: the kernels the Bessel drivers share, the complex
// helpers and the derived limits.  Arguments by address as in BesselLib.h.  A kernel's count
// nz is >= 0 for members set to 0 by underflow, -1 for overflow, -2 for a failed termination
// condition; the drivers map -1 to status 2 and -2 to status 5.
// Orders are split and counts derived by truncation through binary32, as in the drivers.
#ifndef KESTRUM_BESSELKERNELS_H
#define KESTRUM_BESSELKERNELS_H

// The derived limits, computed from the machine constants at each call (never cached).
struct BesselLib_Limits {
  double tol;       // max(D1MACH(4), 1e-18): relative accuracy sought
  int k;            // min(|I1MACH(15)|, |I1MACH(16)|)
  double r1m5;      // D1MACH(5)
  double elim;      // 2.303 (k r1m5 - 3): exponent limit for over- and underflow
  double aa;        // r1m5 (I1MACH(14) - 1)
  double dig;       // min(aa, 18): decimal digits
  double alim;      // elim + max(-2.303 aa, -41.45): scaled arithmetic above it
  double rl;        // 1.2 dig + 3: smallest |z| of the large-argument expansion
  double fnul;      // 10 + 6 (dig - 3): smallest order of the large-order expansions
  double lim;       // min(0.5/tol, 0.5 float(I1MACH(9))) = 2^30: range limit
  double rlim;      // sqrt(lim) = 32768: half accuracy beyond it
  double airyLim;   // lim^(2/3) = 1048575.9999999992: Airy range limit for |z| > 1
  double airyRlim;  // sqrt(airyLim)
  double ascle;     // 1000 D1MACH(1)/tol: rescaling threshold of the final loops
  double ufl;       // 1000 D1MACH(1): smallest |z| for H and K
  double t1;        // (I1MACH(14) - 1) r1m5 3.321928094 clamped to [12, 60] (K Miller)
  double r2;        // (2/3) t1 - 6: |z| from which the K Miller start index is searched
};

// BesselLib_ComputeLimits: fills *c from D1MACH and I1MACH.
void BesselLib_ComputeLimits(BesselLib_Limits *c);

// ---- Complex helpers (Complex.cpp) ----
// |a| without overflow: the larger component times sqrt(1 + (smaller/larger)^2); 0 for 0.
double BesselLib_ComplexAbs(const double *ar, const double *ai);
// c = a / b, both scaled by 1/|b| first.
void BesselLib_ComplexDiv(const double *ar, const double *ai, const double *br,
                          const double *bi, double *cr, double *ci);
// c = a b.
void BesselLib_ComplexMul(const double *ar, const double *ai, const double *br,
                          const double *bi, double *cr, double *ci);
// b = exp(a).
void BesselLib_ComplexExp(const double *ar, const double *ai, double *br, double *bi);
// b = principal log(a); ierr = 1 for a = 0 (b not written), else 0.
void BesselLib_ComplexLog(const double *ar, const double *ai, double *br, double *bi,
                          int *ierr);
// b = principal sqrt(a) by modulus and half angle.
void BesselLib_ComplexSqrt(const double *ar, const double *ai, double *br, double *bi);
// csh = sinh(z), cch = cosh(z).
void BesselLib_ComplexSinhCosh(const double *zr, const double *zi, double *cshr,
                               double *cshi, double *cchr, double *cchi);

// ---- Log-gamma near whole numbers (LogGamma.cpp) ----
// BesselLib_LogGammaOnePlus: ln Gamma(1 + v), -1/2 <= v < 1, for the kernels' order terms.
// BesselLib_LogGamma returns the table value of a whole number for any argument within float
// rounding below it (an error up to 1e-7); orders near 0 and 1 must not go through that.
double BesselLib_LogGammaOnePlus(double v);

// ---- Underflow test (Limits.cpp) ----
// BesselLib_UnderflowCheck: nz = 1 when the smaller component magnitude of y is not above
// ascle and the larger is below the smaller divided by tol; else nz = 0.
void BesselLib_UnderflowCheck(const double *yr, const double *yi, int *nz,
                              const double *ascle, const double *tol);

// ---- I kernels, Re z >= 0 ----
// BesselLib_ICore: I_(fnu+k)(z), k < n, region selection; nz >= 0 trailing underflows,
// -1 overflow or failure, -2 no convergence.
void BesselLib_ICore(const double *zr, const double *zi, const double *fnu, const int *kode,
                     const int *n, double *cyr, double *cyi, int *nz, const double *rl,
                     const double *fnul, const double *tol, const double *elim,
                     const double *alim);
// BesselLib_ISeries: power series (|z| <= 2 or |z|^2/4 <= fnu + n).  nz > 0: that many
// trailing members underflowed, set to 0; nz < 0: the last -nz members are set to 0 (counted
// as underflow), but the last of them lay where |z|^2/4 exceeds the order, so the test says
// nothing about the leading n + nz members, which are not written and must be computed by
// another method.  z = 0: 1 for order 0, else 0, nz = 0.
void BesselLib_ISeries(const double *zr, const double *zi, const double *fnu,
                       const int *kode, const int *n, double *yr, double *yi, int *nz,
                       const double *tol, const double *elim, const double *alim);
// BesselLib_ILargeArgument: asymptotic expansion for |z| >= rl; nz = -1 on overflow.
void BesselLib_ILargeArgument(const double *zr, const double *zi, const double *fnu,
                              const int *kode, const int *n, double *yr, double *yi,
                              int *nz, const double *rl, const double *tol,
                              const double *elim, const double *alim);
// BesselLib_IMillerSeries: Miller's backward recurrence normalised by the Neumann series
// (z != 0, Re z >= 0, meant for |z| < rl); nz = -2 when a start index is not found within
// 80 steps.
void BesselLib_IMillerSeries(const double *zr, const double *zi, const double *fnu,
                             const int *kode, const int *n, double *yr, double *yi, int *nz,
                             const double *tol);
// BesselLib_IMillerWronskian: the ratios of IRatios normalised by the Wronskian with K_fnu
// and K_(fnu+1) from KCore; cwr, cwi: work arrays of 2.  nz as KCore's failures.
void BesselLib_IMillerWronskian(const double *zr, const double *zi, const double *fnu,
                                const int *kode, const int *n, double *yr, double *yi,
                                int *nz, double *cwr, double *cwi, const double *tol,
                                const double *elim, const double *alim);
// BesselLib_IRatios: cy[k] = I_(fnu+k+1)(z) / I_(fnu+k)(z), k < n, by backward recurrence.
void BesselLib_IRatios(const double *zr, const double *zi, const double *fnu, const int *n,
                       double *cyr, double *cyi, const double *tol);

// ---- K kernels, Re z >= 0 ----
// BesselLib_KCore: K_(fnu+k)(z); nz >= 0 leading underflows (kode 1), -1 overflow,
// -2 no convergence.
void BesselLib_KCore(const double *zr, const double *zi, const double *fnu, const int *kode,
                     const int *n, double *yr, double *yi, int *nz, const double *tol,
                     const double *elim, const double *alim);
// BesselLib_KScale: y[0] (and y[1] when n >= 2) hold the scaled members exp(z) K of orders
// fnu, fnu + 1; recurring the scaled run with rz = 2/z, sets to 0 and counts in nz the
// leading members that underflow when unscaled, and stores the first two kept ones,
// y[nz] and y[nz+1] (those below n), unscaled.  The caller recurs the rest in true values;
// nz = n when every member underflows.
void BesselLib_KScale(const double *zrr, const double *zri, const double *fnu, const int *n,
                      double *yr, double *yi, int *nz, const double *rzr, const double *rzi,
                      const double *ascle, const double *tol, const double *elim);
// BesselLib_KContinuation: K_(fnu+k)(z) for Re z < 0 from z' = -z: K(z' e^(i pi mr)) =
// K(z') e^(-i pi mr fnu) - i pi mr I(z'), mr = +1 or -1.
void BesselLib_KContinuation(const double *zr, const double *zi, const double *fnu,
                             const int *kode, const int *mr, const int *n, double *yr,
                             double *yi, int *nz, const double *rl, const double *fnul,
                             const double *tol, const double *elim, const double *alim);
// BesselLib_ContinuationSum: s1 <- s1 exp(-2 zr) (through logarithms; 0 when its log is
// below -alim; each nonzero step adds 1 to *iuf); when max(|s1|, |s2|) <= ascle both are
// set to 0 and nz = 1, else nz = 0.
void BesselLib_ContinuationSum(const double *zrr, const double *zri, double *s1r,
                               double *s1i, double *s2r, double *s2i, int *nz,
                               const double *ascle, const double *alim, int *iuf);

// ---- Large order ----
// BesselLib_ILargeOrder: I for dfnu > fnul or |z| > fnul: raises the order by nui steps,
// applies IUniform1 or IUniform2 (|Im z| <= 1.7321 |Re z|: Debye), recurs backward with
// scaling.  nlast > 0: members 0 .. nlast-1 remain for the caller.
void BesselLib_ILargeOrder(const double *zr, const double *zi, const double *fnu,
                           const int *kode, const int *n, double *yr, double *yi, int *nz,
                           const int *nui, int *nlast, const double *fnul,
                           const double *tol, const double *elim, const double *alim);
// BesselLib_IUniform1, _IUniform2: I by the Debye-type expansion and by the expansion in
// Airy functions; nlast > 0 when the order fell below fnul for the leading members.
void BesselLib_IUniform1(const double *zr, const double *zi, const double *fnu,
                         const int *kode, const int *n, double *yr, double *yi, int *nz,
                         int *nlast, const double *fnul, const double *tol,
                         const double *elim, const double *alim);
void BesselLib_IUniform2(const double *zr, const double *zi, const double *fnu,
                         const int *kode, const int *n, double *yr, double *yi, int *nz,
                         int *nlast, const double *fnul, const double *tol,
                         const double *elim, const double *alim);
// BesselLib_KLargeOrder: K for large order, with its continuation for mr != 0 (z with
// Re z < 0 given as is; mr = +1 or -1 the side).  KUniform1 when |Im z| <= 1.7321 |Re z|,
// else KUniform2.
void BesselLib_KLargeOrder(const double *zr, const double *zi, const double *fnu,
                           const int *kode, const int *mr, const int *n, double *yr,
                           double *yi, int *nz, const double *tol, const double *elim,
                           const double *alim);
void BesselLib_KUniform1(const double *zr, const double *zi, const double *fnu,
                         const int *kode, const int *mr, const int *n, double *yr,
                         double *yi, int *nz, const double *tol, const double *elim,
                         const double *alim);
void BesselLib_KUniform2(const double *zr, const double *zi, const double *fnu,
                         const int *kode, const int *mr, const int *n, double *yr,
                         double *yi, int *nz, const double *tol, const double *elim,
                         const double *alim);

// BesselLib_UniformDebyeExpansion: for the reduced argument w = z/fnu (Re w >= 0),
// s = sqrt(1 + w^2): zeta1 = fnu log((1 + s)/w), zeta2 = fnu s, phi = c sqrt(1/(fnu s))
// with c = 1/sqrt(2 pi) (ikflg 1) or sqrt(pi/2) (ikflg 2), and
// sum = sum_k (+-1)^k u_k(1/s)/fnu^k (+ for ikflg 1, (-1)^k for 2), so that
//   I_fnu(fnu w) ~ phi exp(zeta2 - zeta1) sum,   K_fnu(fnu w) ~ phi exp(zeta1 - zeta2) sum.
// ipmtr 1: phi, zeta1, zeta2 only.  init: 0 on the first call for (w, fnu); the routine
// keeps u_k(1/s)/fnu^k and what else it needs in cwrkr, cwrki (16 entries, the caller's) and
// sets init > 0 (the number of terms kept); a later call for the same (w, fnu) with that
// init reuses them and writes phi and sum only (zeta1, zeta2 stay as the first call gave).
void BesselLib_UniformDebyeExpansion(const double *zrr, const double *zri, const double *fnu,
                                     const int *ikflg, const int *ipmtr, const double *tol,
                                     int *init, double *phir, double *phii, double *zeta1r,
                                     double *zeta1i, double *zeta2r, double *zeta2i,
                                     double *sumr, double *sumi, double *cwrkr,
                                     double *cwrki);
// BesselLib_UniformAiryExpansion: z is the argument of J itself (Re z >= 0, z != 0); the
// routine forms the reduced argument w = z/fnu.  The expansion
// J_fnu(fnu w) ~ phi (Ai(arg) asum + Ai'(arg) bsum) with
// arg = fnu^(2/3) zeta, (2/3) zeta^(3/2) fnu = zeta1 - zeta2, zeta1 = fnu log((1 + r)/w),
// zeta2 = fnu r, r = sqrt(1 - w^2), phi = fnu^(-1/3) (4 zeta/(1 - w^2))^(1/4),
// asum = sum A_k(zeta)/fnu^(2k), bsum = fnu^(-4/3) sum B_k(zeta)/fnu^(2k)
// (branches: those continued from 0 < w < 1; zeta1 - zeta2 is the principal
// (2/3) arg^(3/2) up to rounding; UniformAiry.cpp states them).  H(1), H(2) of fnu w use
// the same phi, asum, bsum at e^(+-2 pi i/3) arg.  arg is exactly 0 at w = 1 (J_nu(nu)):
// a log-size estimate with ln|arg| must guard it.  ipmtr 1: all but asum and bsum, which
// are not written.
void BesselLib_UniformAiryExpansion(const double *zr, const double *zi, const double *fnu,
                                    const int *ipmtr, const double *tol, double *phir,
                                    double *phii, double *argr, double *argi,
                                    double *zeta1r, double *zeta1i, double *zeta2r,
                                    double *zeta2i, double *asumr, double *asumi,
                                    double *bsumr, double *bsumi);
// BesselLib_OverflowTest: the leading term of the uniform expansions, in logarithmic form,
// against alim and elim.  ikflg 1 (I sequence): sets the trailing members that underflow
// to 0, nuf = their number.  ikflg 2 (K sequence): nuf = 0, n (all set to 0) or -1 overflow,
// decided by the largest member, order fnu + n - 1; Re z < 0 is tested at -z.  Orders below
// 1 are tested at order 1.
void BesselLib_OverflowTest(const double *zrr, const double *zri, const double *fnu,
                            const int *kode, const int *ikflg, const int *n, double *yr,
                            double *yi, int *nuf, const double *tol, const double *elim,
                            const double *alim);

// ---- Airy support ----
// BesselLib_AiryContinuation: K_fnu of z with Re z < 0 for the Airy functions (n = 1):
// the continuation with I by series (|z| <= 2), large argument (|z| >= rl) or Miller.
void BesselLib_AiryContinuation(const double *zr, const double *zi, const double *fnu,
                                const int *kode, const int *mr, const int *n, double *yr,
                                double *yi, int *nz, const double *rl, const double *tol,
                                const double *elim, const double *alim);

#endif

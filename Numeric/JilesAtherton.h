// Numeric/JilesAtherton.h: the operations of the vector Jiles-Atherton model behind the four
// built-in functions dhdb_Jiles, dbdh_Jiles, h_Jiles and b_Jiles (declared with the table).
// Vectors are three doubles; tensors six doubles xx, xy, xz, yy, yz, zz.  Outputs may not
// alias inputs.  P is the call's parameter record {Ms, a, k, c, alpha}.
#ifndef KESTRUM_JILESATHERTON_H
#define KESTRUM_JILESATHERTON_H

#include "assembly/F_Interpolation.h"

// The vacuum permeability of all hysteresis laws (this literal, not 4 pi 1e-7 in full), and
// 1/mu0 and 1/(1e4 mu0) as the laws write them.
constexpr double Hysteresis_Mu0 = 1.25663706144e-6;
constexpr double Hysteresis_InvMu0 = 795774.7154568913;
constexpr double Hysteresis_InvMu0_1e4 = 79.57747154568912;

// Langevin, dLangevin: the scalar anhysteretic curve Ms L(H/a) and its derivative in H; the
// linear form Ms H/(3a) (slope Ms/(3a)) when 0.01 a > |H|.  State: none.  Errors: none.
double Langevin(double H, double Ms, double a);
double dLangevin(double H, double Ms, double a);

// VectorLangevin: Man = Langevin(|He|) He/|He|, 0 for He = 0.  dVectorLangevin: dMan/dHe
// (Ms/(3a) I at He = 0).  State: none.  Errors: none.
void VectorLangevin(const double He[3], double Ms, double a, double Man[3]);
void dVectorLangevin(const double He[3], double Ms, double a, double dMan[6]);

// JilesIrreversibleTensor: D D^T/(k |D|) with D = Man - Mirr when D != 0 and dh . D >= 0,
// else 0.  State: none.  Errors: none.
void JilesIrreversibleTensor(const double Man[3], const double Mirr[3], const double dh[3], double k,
                             double Xirr[6]);

// Jiles_dbdh: the tangent db/dh at (h, b) in the direction dh.  Jiles_dhdb: its inverse.
// Out: T.  State: none.  On failure: Msg_Error "Jiles-Atherton parameters missing: ..." when P
//        does not hold five values, returns -1 and T is not written.  A zero determinant of
//        db/dh reports "Null determinant of db/dh!" and T holds the quotients by zero.
//        Returns 0 otherwise.
int Jiles_dbdh(const double h[3], const double b[3], const double dh[3], const JilesParametersCache *P,
               double T[6]);
int Jiles_dhdb(const double h[3], const double b[3], const double dh[3], const JilesParametersCache *P,
               double T[6]);

// JilesIntegrateH: h at t_i from (h, b) at t_(i-1) and b at t_i in n explicit steps in b
// (n + 1 tangent evaluations).  JilesIntegrateB: b at t_i from (b, h) at t_(i-1) and h at t_i
// (n evaluations).  n <= 0 gives the previous value.  Out: Result.  State: none.
// On failure: the message of Jiles_dbdh, returns -1 and Result is not written.
int JilesIntegrateH(const double hPrev[3], const double bPrev[3], const double bNow[3], int n,
                    const JilesParametersCache *P, double Result[3]);
int JilesIntegrateB(const double bPrev[3], const double hPrev[3], const double hNow[3], int n,
                    const JilesParametersCache *P, double Result[3]);

#endif

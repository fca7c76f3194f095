#!/usr/bin/python3
# Coefficient tables of the uniform large-order expansions of the Bessel library, written to
# UniformTables.h (run from this directory: /usr/bin/python3 uniform_tables.py > UniformTables.h).
#
# Debye type.  The polynomials u_k come exactly from their recurrence
#   u_(k+1)(t) = 1/2 t^2 (1 - t^2) u_k'(t) + 1/8 int_0^t (1 - 5 s^2) u_k(s) ds,  u_0 = 1;
# u_k has the powers t^k, t^(k+2), ..., t^(3k): k + 1 coefficients, stored from the lowest.
#
# Airy type, for J_nu(nu w) ~ phi (Ai(nu^(2/3) zeta) sum A_k/nu^(2k)
#                                   + Ai'(nu^(2/3) zeta) nu^(-4/3) sum B_k/nu^(2k)),
# with t = 1 - w^2, r = sqrt(t), (2/3) zeta^(3/2) = log((1 + r)/w) - r and
#   A_k = sum_(j=0..2k)   (3/2)^j mu_j     zeta^(-3j/2) u_(2k-j)(1/r),
#   B_k = -zeta^(-1/2) sum_(j=0..2k+1) (3/2)^j lambda_j zeta^(-3j/2) u_(2k+1-j)(1/r),
#   lambda_0 = mu_0 = 1, lambda_j = (6j-5)(6j-3)(6j-1)/((2j-1) 216 j) lambda_(j-1),
#   mu_j = -(6j+1)/(6j-1) lambda_j.
# Away from the turning point w = 1 these closed forms are summed as they stand (u_0 .. u_13:
# the first 105 entries of the Debye table; lambda_j and mu_j times (3/2)^j: 14 each).  Near it
# their terms cancel, so A_1 .. A_6, B_0 .. B_6 and zeta/t are tabled as power series in
# t = 1 - w^2, 30 coefficients each, lowest power first (180, 210 and 30 entries).  With
# P(t) = 3 sum_k t^k/(2k+3) we have zeta^(3/2) = t^(3/2) P/2, so zeta/t = 2^(-2/3) P^(2/3),
# zeta^(-3j/2) = 2^j t^(-3j/2) P^(-j), zeta^(-1/2) = 2^(1/3) t^(-1/2) P^(-1/3): the series of
# A_k are rational, those of B_k and zeta/t a rational series times 2^(1/3) or 2^(-2/3).  The
# script builds them as exact Laurent series and asserts that every negative power cancels.
from fractions import Fraction
import sys

import mpmath

NTERMS = 30  # coefficients per turning-point series
KMAX = 6     # A_0 .. A_6, B_0 .. B_6


def debye_polynomials(count):
    """u_0 .. u_(count-1) as dicts power -> Fraction."""
    polys = [{0: Fraction(1)}]
    for k in range(count - 1):
        u = polys[-1]
        nxt = {}
        # 1/2 t^2 (1 - t^2) u'(t)
        for p, c in u.items():
            if p == 0:
                continue
            d = c * p  # coefficient of t^(p-1)
            nxt[p + 1] = nxt.get(p + 1, 0) + d / 2
            nxt[p + 3] = nxt.get(p + 3, 0) - d / 2
        # 1/8 int_0^t (1 - 5 s^2) u(s) ds
        for p, c in u.items():
            nxt[p + 1] = nxt.get(p + 1, 0) + c / (8 * (p + 1))
            nxt[p + 3] = nxt.get(p + 3, 0) - 5 * c / (8 * (p + 3))
        polys.append({p: c for p, c in nxt.items() if c != 0})
    return polys


def debye_table(count):
    out = []
    for k, u in enumerate(debye_polynomials(count)):
        for j in range(k + 1):
            out.append(u.get(k + 2 * j, Fraction(0)))
    return out


def airy_lambda_mu(count):
    lam, mu = [Fraction(1)], [Fraction(1)]
    for j in range(1, count):
        lam.append(lam[-1] * Fraction((6 * j - 5) * (6 * j - 3) * (6 * j - 1),
                                      (2 * j - 1) * 216 * j))
        mu.append(-Fraction(6 * j + 1, 6 * j - 1) * lam[-1])
    return lam, mu


def ser_mul(a, b, n):
    return [sum(a[i] * b[m - i] for i in range(m + 1) if i < len(a) and m - i < len(b))
            for m in range(n)]


def ser_pow(a, alpha, n):
    """(a_0 + a_1 t + ...)^alpha for a_0 = 1, alpha rational: b_m = 1/m sum_k
    ((alpha + 1) k - m) a_k b_(m-k)."""
    assert a[0] == 1
    b = [Fraction(1)]
    for m in range(1, n):
        s = sum(((alpha + 1) * k - m) * a[k] * b[m - k] for k in range(1, m + 1) if k < len(a))
        b.append(s / m)
    return b


def turning_point_series(u, lam, mu):
    """Rational parts of the series of A_1 .. A_KMAX, B_0 .. B_KMAX and P^(2/3)."""
    nlong = 3 * KMAX + 1 + NTERMS + 2
    p = [Fraction(3, 2 * k + 3) for k in range(nlong)]
    pinv = ser_pow(p, Fraction(-1), nlong)
    ppow = [[Fraction(1)] + [Fraction(0)] * (nlong - 1)]  # P^(-j), j = 0 .. 2 KMAX + 1
    for j in range(1, 2 * KMAX + 2):
        ppow.append(ser_mul(ppow[-1], pinv, nlong))

    def laurent(k, jmax, order, weights, shift):
        # sum_j weights_j 3^j P^(-j) sum_i u_(order-j, i) t^(-(j + k + i + shift)):
        # coefficients of t^m for m = -(3k + shift) - 1 .. NTERMS - 1
        low = -(3 * k + shift) - 1
        out = {}
        for m in range(low, NTERMS):
            s = Fraction(0)
            for j in range(jmax + 1):
                uk = u[order - j]
                for i, c in enumerate(uk):
                    idx = m + j + k + i + shift
                    if 0 <= idx < nlong:
                        s += weights[j] * 3 ** j * c * ppow[j][idx]
            out[m] = s
        return out

    a_series, b_series = [], []
    for k in range(1, KMAX + 1):
        ser = laurent(k, 2 * k, 2 * k, mu, 0)
        assert all(ser[m] == 0 for m in ser if m < 0), "A_%d keeps a negative power" % k
        a_series.append([ser[m] for m in range(NTERMS)])
    pm13 = ser_pow(p, Fraction(-1, 3), NTERMS)
    for k in range(KMAX + 1):
        ser = laurent(k, 2 * k + 1, 2 * k + 1, lam, 1)
        assert all(ser[m] == 0 for m in ser if m < 0), "B_%d keeps a negative power" % k
        b_series.append([-c for c in ser_mul(pm13, [ser[m] for m in range(NTERMS)], NTERMS)])
    zeta_series = ser_pow(p, Fraction(2, 3), NTERMS)
    return a_series, b_series, zeta_series


def c_double(x):
    return repr(float(x))


def emit(name, values, note, f):
    f.write("// %s\n" % note)
    f.write("static const double %s[%d] = {\n" % (name, len(values)))
    for i in range(0, len(values), 4):
        f.write("  " + ", ".join(c_double(v) for v in values[i:i + 4]) + ",\n")
    f.write("};\n\n")


def main():
    mpmath.mp.dps = 50
    debye = debye_table(15)
    assert len(debye) == 120
    assert debye[0] == 1 and debye[1] == Fraction(1, 8) and debye[2] == Fraction(-5, 24)

    upolys = debye_polynomials(2 * KMAX + 2)
    u = [[up.get(k + 2 * j, Fraction(0)) for j in range(k + 1)] for k, up in enumerate(upolys)]
    lam, mu = airy_lambda_mu(2 * KMAX + 2)
    lam15 = [lam[j] * Fraction(3, 2) ** j for j in range(len(lam))]
    mu15 = [mu[j] * Fraction(3, 2) ** j for j in range(len(mu))]
    a_series, b_series, zeta_series = turning_point_series(u, lam, mu)
    cbrt2 = mpmath.cbrt(2)
    atab = [c for s in a_series for c in s]
    btab = [cbrt2 * mpmath.mpf(c.numerator) / c.denominator for s in b_series for c in s]
    ztab = [mpmath.mpf(c.numerator) / c.denominator / cbrt2 ** 2 for c in zeta_series]

    assert len(lam15) == 14 and len(mu15) == 14 and len(atab) == 180
    assert len(btab) == 210 and len(ztab) == 30
    assert lam15[0] == 1 and mu15[0] == 1 and debye[0] == 1
    assert a_series[0][0] == Fraction(-1, 225)
    assert float(atab[0]) == -0.0044444444444444444
    assert float(btab[0]) == 0.01799887214135533
    assert float(ztab[0]) == 0.6299605249474366

    f = sys.stdout
    f.write("// Numeric/BesselLib/UniformTables.h: generated by uniform_tables.py; do not edit.\n")
    f.write("#ifndef KESTRUM_BESSEL_UNIFORMTABLES_H\n#define KESTRUM_BESSEL_UNIFORMTABLES_H\n\n")
    emit("BesselLib_DebyeCoefficients", debye,
         "u_0 .. u_14 of the Debye-type expansion: u_k's coefficients of t^k, t^(k+2), .., t^(3k)",
         f)
    emit("BesselLib_AiryLambda", lam15,
         "(3/2)^j lambda_j, j = 0 .. 13, of the Airy-type closed forms (B_k)", f)
    emit("BesselLib_AiryMu", mu15,
         "(3/2)^j mu_j, j = 0 .. 13, of the Airy-type closed forms (A_k)", f)
    emit("BesselLib_AiryASeries", atab,
         "A_1 .. A_6 near the turning point: 30 coefficients each of powers of t = 1 - w^2", f)
    emit("BesselLib_AiryBSeries", btab,
         "B_0 .. B_6 near the turning point: 30 coefficients each of powers of t = 1 - w^2", f)
    emit("BesselLib_AiryZetaSeries", ztab,
         "zeta/t near the turning point: 30 coefficients of powers of t = 1 - w^2", f)
    f.write("#endif\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# Reference values of ln Gamma on a fine grid of [0.5, 200] for the Bessel library's
# log-gamma, from mpmath at 30 digits (run from tests/Numeric:
# /usr/bin/python3 make_loggamma_fixtures.py > ../data/Numeric/loggamma-fixtures.txt).
# The grid is dyadic, so each z is read back exactly; it is densest below 4, where the shift
# to the Stirling range multiplies up to seven factors and cancels most.
from fractions import Fraction

import mpmath


def grid():
    pieces = [(Fraction(1, 2), Fraction(4), Fraction(1, 256)),
              (Fraction(4), Fraction(20), Fraction(1, 32)),
              (Fraction(20), Fraction(200), Fraction(1, 8))]
    points = []
    for lo, hi, step in pieces:
        z = lo
        while z < hi:
            points.append(z)
            z += step
    points.append(Fraction(200))
    return points


def main():
    mpmath.mp.dps = 30
    print("# z  lnGamma(z) (mpmath, 30 digits; tests/Numeric/make_loggamma_fixtures.py)")
    for z in grid():
        x = float(z)
        assert Fraction(x) == z
        value = mpmath.loggamma(mpmath.mpf(x))
        print("%r %s" % (x, mpmath.nstr(value, 20, min_fixed=-1, max_fixed=4)))


if __name__ == "__main__":
    main()

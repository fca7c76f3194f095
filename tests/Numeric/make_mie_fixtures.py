#!/usr/bin/python3
# Reference values of the analytic scattering series, evaluated with mpmath's Bessel functions
# at 30 digits with the solver's conventions, written to tests/data/Numeric/mie-fixtures.txt.
# Not run by CI (the tests read only the fixture); needs python3-mpmath:
#   /usr/bin/python3 tests/Numeric/make_mie_fixtures.py
# One line per value:
#   <section> <row name> <number of parameters> <parameters...> <x> <y> <z> <re> <im>
# the row name being that of the built-in function table and x, y, z the evaluation point.
# A section is a function below that returns its lines; add one to SECTIONS for new series.
import os
from mpmath import mp, mpf, mpc, besselj, bessely, atan2, exp, pi, log10, fabs

mp.dps = 30
J = mpc(0, 1)


def num(v):
    """A double as text that reads back as the same double."""
    return repr(float(v))


def line(section, row, params, point, value):
    value = mpc(value)
    return " ".join([section, row, str(len(params))] + [num(p) for p in params] +
                    [num(c) for c in point] + [num(value.real), num(value.imag)])


# ---- perfectly conducting cylinder, e^(jwt): H2_n = J_n - j Y_n, n = -100 .. 100 ----

ORDERS = range(-100, 101)


def h2(n, x):
    return besselj(n, x) - J * bessely(n, x)


def dh2(n, x):
    return (mpf(n) / x) * h2(n, x) - h2(n + 1, x)


def jfie_zpol(k, eta, E0, a, phi):
    x = mpf(k) * mpf(a)
    s = sum(exp(J * n * (phi - pi / 2)) / h2(n, x) for n in ORDERS)
    return -2 * mpf(E0) / (pi * x * mpf(eta)) * s


def jfie_trans(k, c, a, phi):
    x = mpf(k) * mpf(a)
    s = sum(exp(J * (n * (phi - pi / 2) + pi / 2)) / dh2(n, x) for n in ORDERS)
    return 2 * mpf(c) / (pi * x) * s


def rcs_zpol(k, a, R, phi):
    k, R, x = mpf(k), mpf(R), mpf(k) * mpf(a)
    s = sum(besselj(n, x) * exp(J * n * phi) / h2(n, x) for n in ORDERS)
    return 10 * log10((R * k / (2 * pi)) ** 2 * 4 * pi * 2 / (k * R) / pi * fabs(s) ** 2)


def cylinder_points(radius):
    """Points on a circle (the functions read only their angle), both half planes and the axis."""
    points = []
    for phi in [0., 0.6, 1.5707963267948966, 2.4, 3.141592653589793, -1.1, -2.9]:
        p = (radius * float(mp.cos(phi)), radius * float(mp.sin(phi)), 0.25)
        points.append(p)
    return points


def angle(p):
    return atan2(mpf(p[1]), mpf(p[0]))


def cylinder_section():
    lines = []
    for k, eta, E0, a in [(2., 376.730313668, 1., 0.5), (6.283185307179586, 1., 2., 1.), (1., 120., 1., 12.),
                          (0.5, 1., 1., 0.1)]:
        for p in cylinder_points(a):
            lines.append(line("cylinder", "JFIE_ZPolAnalyticOnCyl", [k, eta, E0, a], p,
                              jfie_zpol(k, eta, E0, a, angle(p))))
    # k a = 0.05: Y_n of the highest orders overflows a double, the terms themselves vanish
    for k, c, a in [(2., 1., 0.5), (6.283185307179586, 0.5, 1.), (1., 1., 12.), (0.5, 1., 0.1)]:
        for p in cylinder_points(a):
            lines.append(line("cylinder", "JFIE_TransZPolAnalyticOnCyl", [k, c, a], p,
                              jfie_trans(k, c, a, angle(p))))
    for k, a, R in [(2., 0.5, 10.), (6.283185307179586, 1., 100.), (1., 12., 50.)]:
        for p in cylinder_points(R):
            lines.append(line("cylinder", "RCS_ZPolAnalyticCyl", [k, a, R], p, rcs_zpol(k, a, R, angle(p))))
    return lines


SECTIONS = [cylinder_section]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "data", "Numeric", "mie-fixtures.txt")
    lines = ["# " + "analytic scattering series by mpmath (30 digits): tests/Numeric/make_mie_fixtures.py",
             "# <section> <row> <number of parameters> <parameters> <x> <y> <z> <re> <im>"]
    for section in SECTIONS:
        lines += section()
    with open(target + ".tmp", "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()

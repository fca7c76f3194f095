#!/usr/bin/python3
# Reference values of the analytic scattering series, evaluated with mpmath's Bessel functions
# at 30 digits with the solver's conventions, written to tests/data/Numeric/mie-fixtures.txt.
# Not run by CI (the tests read only the fixture); needs python3-mpmath:
#   /usr/bin/python3 tests/Numeric/make_mie_fixtures.py
# One line per value:
#   <section> <row name> <number of parameters> <parameters...> <x> <y> <z> <re> <im>
# the row name being that of the built-in function table and x, y, z the evaluation point;
# a vector value (the sphere sections) writes <re> <im> for each of its three components.
# A section is a function below that returns its lines; add one to SECTIONS for new series.
# The sphere section first reproduces published cross sections (the textbook dielectric sphere
# of index 1.55 at size parameter 5.2128, the conducting sphere's backscatter at k a = 1 and
# 0.1); a mismatch stops the script before anything is written.
import os
from mpmath import mp, mpf, mpc, besselj, bessely, atan2, exp, pi, log10, fabs, sqrt, cbrt, cos, sin, legenp, re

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


# ---- Mie series of a sphere, incident -e_x exp(-ikz), e^(-iwt): xi = psi + i chi ----


def vline(section, row, params, point, vector):
    values = []
    for c in vector:
        c = mpc(c)
        values += [num(c.real), num(c.imag)]
    return " ".join([section, row, str(len(params))] + [num(p) for p in params] + [num(c) for c in point] + values)


def psi(n, u):
    return sqrt(pi * u / 2) * besselj(n + mpf(1) / 2, u)


def xi(n, u):
    return sqrt(pi * u / 2) * (besselj(n + mpf(1) / 2, u) + J * bessely(n + mpf(1) / 2, u))


def dpsi(n, u):
    return (n + 1) * psi(n, u) / u - psi(n + 1, u)


def dxi(n, u):
    return (n + 1) * xi(n, u) / u - xi(n + 1, u)


def deg_factor(n):
    return (-J) ** n * mpf(2 * n + 1) / (n * (n + 1))


def pec_coefficients(n, x):
    return -dpsi(n, x) / dxi(n, x), -psi(n, x) / xi(n, x)


def dielectric_coefficients(n, x, m):
    P, dP, X, dX = psi(n, x), dpsi(n, x), xi(n, x), dxi(n, x)
    Q, dQ = psi(n, m * x), dpsi(n, m * x)
    A = (dP * Q - P * dQ / m) / (X * dQ / m - dX * Q)
    B = (dQ * P - Q * dP / m) / (Q * dX / m - dQ * X)
    C = (P * dX - X * dP) / (Q * dX / m - dQ * X)
    D = (X * dP - P * dX) / (X * dQ / m - dX * Q)
    return A, B, C, D


class Direction:
    def __init__(self, point):
        x, y, z = [mpf(c) for c in point]
        self.r = sqrt(x * x + y * y + z * z)
        rho = sqrt(x * x + y * y)
        self.axis = 1 if rho == 0 and z >= 0 else (-1 if rho == 0 else 0)
        self.ct = z / self.r if self.r else mpf(1)
        self.st = rho / self.r if self.r else mpf(0)
        phi = atan2(y, x)
        self.cp, self.sp = cos(phi), sin(phi)

    def angular(self, n):
        """p_n and the tangential factors (p, t) divided by sin theta, limits on the axis."""
        p = legenp(n, 1, self.ct) if not self.axis else mpf(0)
        half = mpf(n * (n + 1)) / 2
        if self.axis == 1:
            return p, -half, -half
        if self.axis == -1:
            return p, (-1) ** n * half, (-1) ** (n + 1) * half
        t = n * legenp(n + 1, 1, self.ct) - (n + 1) * self.ct * p
        return p, p / self.st, t / self.st

    def cartesian(self, Vr, Vt, Vp):
        er = (self.st * self.cp, self.st * self.sp, self.ct)
        et = (self.ct * self.cp, self.ct * self.sp, -self.st)
        ep = (-self.sp, self.cp, 0)
        return [Vr * er[i] + Vt * et[i] + Vp * ep[i] for i in range(3)]


def sphere_row(row, params, point, terms):
    """The series of a row over n = 1 .. terms."""
    k, a = mpf(params[0]), mpf(params[1])
    d = Direction(point)
    x, kr, m = k * a, k * d.r, mpf(3) / 2
    inside = row == "ElectricFieldDielectricSphereMwt" and d.r < a
    S1 = S2 = Sr = mpc(0)
    for n in range(1, terms + 1):
        c, nn = deg_factor(n), n * (n + 1)
        p, pt, tt = d.angular(n)
        if row == "CurrentPerfectlyConductingSphereMwt":
            an, bn = pec_coefficients(n, x)
            S1 += c * (pt * an * xi(n, x) + tt * J * bn * dxi(n, x))
            S2 += c * (pt * J * bn * dxi(n, x) + tt * an * xi(n, x))
        elif row == "ExactOsrcSolutionPerfectlyConductingSphereMwt":
            sigma = sqrt(1 - nn / k ** 2) if k ** 2 >= nn else J * sqrt(nn / k ** 2 - 1)
            S1 += c * (tt * dpsi(n, x) / sigma - J * pt * sigma * psi(n, x))
            S2 += c * (J * tt * sigma * psi(n, x) - pt * dpsi(n, x) / sigma)
        elif row == "ElectricFieldPerfectlyConductingSphereMwt":
            an, bn = pec_coefficients(n, x)
            Sr += c * an * nn * xi(n, kr) / kr * p
            S1 += c * (pt * bn * xi(n, kr) + tt * J * an * dxi(n, kr))
            S2 += c * (pt * J * an * dxi(n, kr) + tt * bn * xi(n, kr))
        elif inside:
            A, B, C, D = dielectric_coefficients(n, x, m)
            rho = m * kr
            Sr += c * D * nn * psi(n, rho) / rho * p
            S1 += c * (pt * C * psi(n, rho) + tt * J * D * dpsi(n, rho))
            S2 += c * (tt * C * psi(n, rho) + pt * J * D * dpsi(n, rho))
        else:
            A, B, C, D = dielectric_coefficients(n, x, m)
            u = psi(n, kr) + B * xi(n, kr)
            v = J * (dpsi(n, kr) + A * dxi(n, kr))
            w = psi(n, kr) + A * xi(n, kr)
            Sr += c * nn * w / kr * p
            S1 += c * (pt * u + tt * v)
            S2 += c * (tt * u + pt * v)
    if row == "CurrentPerfectlyConductingSphereMwt":
        K = -1 / (mpf(params[2]) * x)
        return d.cartesian(0, -K * d.cp * S2, K * d.sp * S1)
    if row == "ExactOsrcSolutionPerfectlyConductingSphereMwt":
        return d.cartesian(0, -J / k * d.cp * S1, -J / k * d.sp * S2)
    s = m * kr if inside else kr
    return d.cartesian(J * d.cp * Sr / s, d.cp * S1 / s, -d.sp * S2 / s)


def converged_terms(params, point):
    """Terms enough for 30 digits: beyond k a and k r (the incident wave's expansion) by far."""
    k, a = params[0], params[1]
    r = sqrt(sum(mpf(c) ** 2 for c in point))
    u = max(mpf(1.5) * k * a, k * r)
    return int(u + 8 * cbrt(u) + 3) + 20


def series_terms(row, params):
    """The functions' own count: trunc(k) + 10 (surface) or + 12 (fields), raised to
    trunc(x + 8 x^(1/3) + 3) + 1 with x = k a; the series stops one degree short of it."""
    x = params[0] * params[1]
    n = int(params[0]) + (12 if "Field" in row else 10)
    if x > 0:
        n = max(n, int(x + 8. * x ** (1. / 3.) + 3.) + 1)
    return n - 1


def q_factors(x, coefficients, terms):
    """Qext, Qsca, Qback of the textbook a_n, b_n (the negatives of the series' ones)."""
    ext = sca = mpf(0)
    back = mpc(0)
    for n in range(1, terms + 1):
        A, B = coefficients(n)
        an, bn = -A, -B
        ext += (2 * n + 1) * re(an + bn)
        sca += (2 * n + 1) * (abs(an) ** 2 + abs(bn) ** 2)
        back += (2 * n + 1) * (-1) ** n * (an - bn)
    return 2 * ext / x ** 2, 2 * sca / x ** 2, abs(back) ** 2 / x ** 2


def published_checks():
    """The series' coefficients against published values before any fixture is written."""
    x, m = mpf(5.212819668567135), mpf(1.55)
    ext, sca, back = q_factors(x, lambda n: dielectric_coefficients(n, x, m)[:2], 40)
    for got, want in [(ext, 3.10543), (sca, 3.10543), (back, 2.92534)]:
        assert abs(got - want) < 5e-6, (got, want)
    for ka, want in [(1., 3.637566542851703), (0.1, 8.983365971522713e-4)]:
        x = mpf(ka)
        back = q_factors(x, lambda n: pec_coefficients(n, x), 40)[2]
        assert abs(back / want - 1) < 1e-14, (ka, back, want)


def sphere_points(a):
    """Points off the axis at several radii, both hemispheres, and the two axis points."""
    a = mpf(a)
    pts = []
    for s, theta, phi in [(1.7, 0.4, 0.3), (1.2, 2.2, -2.0), (3., 1.1, 2.5), (0.6, 0.9, 1.2), (0.25, 2.6, -0.7),
                          (1.05, 1.5707963267948966, 0.)]:
        r = s * a
        pts.append((float(r * sin(theta) * cos(phi)), float(r * sin(theta) * sin(phi)), float(r * cos(theta))))
    pts += [(0., 0., float(1.3 * a)), (0., 0., float(-0.5 * a))]
    return pts


def sphere_section():
    published_checks()
    lines = []
    cases = [("ElectricFieldDielectricSphereMwt", [1., 1.]), ("ElectricFieldDielectricSphereMwt", [2., 2.5]),
             ("ElectricFieldPerfectlyConductingSphereMwt", [2., 1.]),
             ("ElectricFieldPerfectlyConductingSphereMwt", [1., 5.]),
             ("CurrentPerfectlyConductingSphereMwt", [2., 1., 376.730313668]),
             ("CurrentPerfectlyConductingSphereMwt", [3.5, 2., 1.]),
             ("ExactOsrcSolutionPerfectlyConductingSphereMwt", [2., 1., 0.]),
             ("ExactOsrcSolutionPerfectlyConductingSphereMwt", [3.5, 2., 0.])]
    for row, params in cases:
        for p in sphere_points(params[1]):
            if row == "ElectricFieldPerfectlyConductingSphereMwt" and sum(c * c for c in p) < params[1] ** 2:
                continue  # the scattered field of the conductor is asked for outside it
            # the surface functions: a transcription check of the functions' own series; the
            # fields: converged values
            terms = converged_terms(params, p) if "Field" in row else series_terms(row, params)
            lines.append(vline("sphere", row, params, p, sphere_row(row, params, p, terms)))
    return lines


def sphere_terms_section():
    """k = 2, a = 1 with the term counts of the wave number alone: 11 terms on the surface, 13
    for the fields; the functions' longer series may differ from these only slightly.  Points
    near the sphere: farther out the incident wave's expansion needs more terms than 13."""
    lines = []
    for row, params, terms in [("CurrentPerfectlyConductingSphereMwt", [2., 1., 376.730313668], 11),
                               ("ExactOsrcSolutionPerfectlyConductingSphereMwt", [2., 1., 0.], 11),
                               ("ElectricFieldPerfectlyConductingSphereMwt", [2., 1.], 13),
                               ("ElectricFieldDielectricSphereMwt", [2., 1.], 13)]:
        points = [(0.3, 0.4, -0.6), (-0.9, 0.2, 0.1), (0.62, -0.5, 0.7)]
        if row == "ElectricFieldPerfectlyConductingSphereMwt":
            points = [(0.5, -1., 1.5), (0.62, -0.5, 0.7)]
        for p in points:
            lines.append(vline("sphere-short", row, params, p, sphere_row(row, params, p, terms)))
    return lines


SECTIONS = [cylinder_section, sphere_section, sphere_terms_section]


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

#!/usr/bin/env python3
"""Constructs the 3- and 4-point integration rules for f/r on the reference triangle and
quadrangle, r the distance from node 1 (the origin of the triangle, the corner (-1,-1) of the
quadrangle), and writes data/triangle-modified-<n>.txt and data/quadrangle-modified-<n>.txt
(the format of the other rule files, with a '# modified' header line).

The weight 1/r is singular at node 1 only, and the collapsed maps remove that singularity:
  - triangle: u = s(1-t), v = s t (Jacobian s, r = s rho(t), rho(t) = sqrt((1-t)^2 + t^2)), so
    int_T u^a v^b / r = 1/(a+b+1) int_0^1 (1-t)^a t^b / rho(t) dt;
  - quadrangle: with U = u+1, V = v+1 in [0,2]^2, the half U >= V is U = 2s, V = 2st
    (Jacobian 4s, r = 2s sqrt(1+t^2)), so each half is the smooth integral
    int_0^1 int_0^1 2 (2s-1)^a (2st-1)^b / sqrt(1+t^2) ds dt, and the other half swaps a, b.
The moments are those smooth integrals (mpmath.quad, 40 digits).

The rules:
  - triangle, 4 points: the product of the 2-point Gauss-Legendre rule in s on [0,1] with the
    2-point Gauss rule of the weight 1/rho(t) on [0,1] (nodes: roots of the degree-2 orthogonal
    polynomial of that weight, from its moments), mapped back; exact to degree 3.
  - quadrangle, 4 points: two pairs mirrored in u <-> v (the weight is symmetric), six unknowns
    for the six symmetric moments of degree <= 3, Newton's method.
  - 3 points, both elements: one point on the diagonal u = v and one mirrored pair, five
    unknowns for the four symmetric moments of degree <= 2 and the moment of u^3 (hence of
    u^3 + v^3), Newton's method.
Each rule is checked in 40 digits (all monomials up to its degree, not only the symmetric
ones, every point inside, weights positive) and again in double precision from the 17-digit
numbers written; a file is written only if both pass.

Development tool, not used by the build: needs python3-mpmath.
Usage: python3 singular_rules.py   (deterministic, under a minute)
"""

import os
import sys

import mpmath
from mpmath import mp, mpf

mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
DATA_DIR = os.path.join(HERE, "data")


def rho(t):
    return mpmath.sqrt((1 - t) ** 2 + t ** 2)


def triangle_moment(a, b):
    return mpmath.quad(lambda t: (1 - t) ** a * t ** b / rho(t), [0, 1]) / (a + b + 1)


def quadrangle_half(a, b):
    return mpmath.quad(lambda s, t: 2 * (2 * s - 1) ** a * (2 * s * t - 1) ** b
                       / mpmath.sqrt(1 + t * t), [0, 1], [0, 1])


def quadrangle_moment(a, b):
    return quadrangle_half(a, b) + quadrangle_half(b, a)


MOMENT = {"triangle": triangle_moment, "quadrangle": quadrangle_moment}


def inside(element, u, v):
    if element == "triangle":
        return u >= 0 and v >= 0 and u + v <= 1
    return -1 <= u <= 1 and -1 <= v <= 1


def triangle4():
    """Product rule: 2-point Gauss-Legendre in s times 2-point Gauss for 1/rho in t."""
    m = [mpmath.quad(lambda t, k=k: t ** k / rho(t), [0, 1]) for k in range(4)]
    # t^2 + c1 t + c0 orthogonal to 1 and t under the weight
    c1, c0 = mpmath.lu_solve(mpmath.matrix([[m[1], m[0]], [m[2], m[1]]]),
                             mpmath.matrix([-m[2], -m[3]]))
    disc = mpmath.sqrt(c1 * c1 - 4 * c0)
    t = [(-c1 - disc) / 2, (-c1 + disc) / 2]
    wt1 = (m[1] - m[0] * t[0]) / (t[1] - t[0])
    wt = [m[0] - wt1, wt1]
    s = [(1 - 1 / mpmath.sqrt(3)) / 2, (1 + 1 / mpmath.sqrt(3)) / 2]
    pts = []
    for si in s:
        for tj, wj in zip(t, wt):
            pts.append((si * (1 - tj), si * tj, wj / 2))
    # t nodes are mirrored about 1/2, so the two points of each s are mirror images
    return pts


def symmetric_moments(element, degree):
    """(a, b) with a >= b up to degree: the equations of a rule symmetric in u <-> v."""
    return [(a, d - a) for d in range(degree + 1) for a in range(d, (d - 1) // 2, -1)
            if a >= d - a]


def solve(element, unknowns_to_points, start, exps):
    moment = MOMENT[element]
    targets = [moment(a, b) for a, b in exps]

    def equations(*x):
        pts = unknowns_to_points(x)
        return [sum(w * u ** a * v ** b for u, v, w in pts) - m
                for (a, b), m in zip(exps, targets)]

    x = mpmath.findroot(equations, [mpf(s) for s in start], tol=mpf(10) ** -36)
    return unknowns_to_points(list(x))


def three_points(x):
    p, wp, u, v, wq = x
    return [(p, p, wp), (u, v, wq), (v, u, wq)]


def four_points(x):
    u1, v1, w1, u2, v2, w2 = x
    return [(u1, v1, w1), (v1, u1, w1), (u2, v2, w2), (v2, u2, w2)]


RULES = [
    # element, points, degree, construction
    ("triangle", 3, 2, lambda: solve("triangle", three_points,
                                     ["0.0922613911912", "0.568037422872", "0.597206132216",
                                      "0.166943951148", "0.339206528704"],
                                     symmetric_moments("triangle", 2) + [(3, 0)]),
     "one point on the diagonal u = v and one pair mirrored in u <-> v; the five parameters "
     "solve the moment equations of f/r for 1, u, u^2, u v and u^3 (so u^3 + v^3 is exact too)"),
    ("triangle", 4, 3, triangle4,
     "collapsed map u = s(1-t), v = s t; product of the 2-point Gauss-Legendre rule in s on [0,1] "
     "and the 2-point Gauss rule of the weight 1/sqrt((1-t)^2 + t^2) on [0,1]; four equal "
     "weights sqrt(2) ln(1+sqrt(2))/4"),
    ("quadrangle", 3, 2, lambda: solve("quadrangle", three_points,
                                       ["-0.8138397337", "1.43682625847", "-0.338997936555",
                                        "0.564046857871", "1.0443340448"],
                                       symmetric_moments("quadrangle", 2) + [(3, 0)]),
     "one point on the diagonal u = v and one pair mirrored in u <-> v; the five parameters "
     "solve the moment equations of f/r for 1, u, u^2, u v and u^3 (so u^3 + v^3 is exact too); "
     "of the two solutions, the one with the smaller error at degree 3"),
    ("quadrangle", 4, 3, lambda: solve("quadrangle", four_points,
                                       ["-0.156025385306", "0.696291209148", "0.739981138681",
                                        "-0.375123077441", "-0.92928723996", "1.02276603536"],
                                       symmetric_moments("quadrangle", 3)),
     "two pairs mirrored in u <-> v; the six parameters solve the moment equations of f/r for "
     "the six symmetric monomials 1, u, u^2, u v, u^3, u^2 v"),
]


def all_monomials(degree):
    return [(a, d - a) for d in range(degree + 1) for a in range(d + 1)]


def check(element, degree, pts, moments, to_number, tol):
    """Largest error over the monomials up to degree; None if a point is outside or a weight
    is not positive."""
    if any(not inside(element, u, v) or w <= 0 for u, v, w in pts):
        return None
    worst = 0
    for a, b in all_monomials(degree):
        s = sum(to_number(w) * to_number(u) ** a * to_number(v) ** b for u, v, w in pts)
        worst = max(worst, abs(s - to_number(moments[(a, b)])))
    return worst if worst <= tol else None


def digits17(x):
    """x rounded to 17 significant digits (from the 40-digit value, not through a double)."""
    if x == 0:
        return "0.0000000000000000e+00"
    text = mpmath.nstr(x, 17, min_fixed=1, max_fixed=0, strip_zeros=False)
    m, _, e = text.partition("e")
    return "%se%+03d" % (m, int(e or 0))


def main():
    status = 0
    for element, n, degree, build, how in RULES:
        pts = build()
        moments = {ab: MOMENT[element](*ab) for ab in all_monomials(degree + 1)}
        err40 = check(element, degree, pts, moments, lambda x: x, mpf(10) ** -30)
        rows = [(digits17(u), digits17(v), digits17(0), digits17(w)) for u, v, w in pts]
        dbl = [(float(r[0]), float(r[1]), float(r[3])) for r in rows]
        err64 = check(element, degree, dbl, moments, float, 1e-14)
        if err40 is None or err64 is None:
            sys.stderr.write("singular_rules: %s %d points failed its check\n" % (element, n))
            status = 1
            continue
        nxt = max(abs(sum(w * u ** a * v ** b for u, v, w in pts) - moments[(a, b)])
                  for a, b in all_monomials(degree + 1) if a + b == degree + 1)
        origin = "the origin" if element == "triangle" else "the corner (-1,-1)"
        total = "sqrt(2) ln(1+sqrt(2))" if element == "triangle" else "4 ln(1+sqrt(2))"
        lines = [
            "# element: %s" % element,
            "# modified: weights include 1/r, r the distance from %s; sum weight f(point) = "
            "integral of f/r" % origin,
            "# reference element: %s (w = 0); weights sum to %s = %s"
            % ("(0,0),(1,0),(0,1)" if element == "triangle" else "[-1,1]^2", total,
               mpmath.nstr(moments[(0, 0)], 20)),
            "# number of points: %d" % n,
            "# degree of exactness: %d (f/r integrated exactly for every monomial f of total "
            "degree <= %d)" % (degree, degree),
            "# source: constructed for this system by geometry/cubature/singular_rules.py "
            "(mpmath, 40 digits): %s" % how,
            "# note: moments from the collapsed smooth one-dimensional integrals about node 1",
            "# negative weights: 0",
            "# verified (40 digits): max |error| over monomials of degree <= %d = %s; "
            "at degree %d = %s" % (degree, mpmath.nstr(err40, 2), degree + 1, mpmath.nstr(nxt, 2)),
            "# verified (double precision, from the numbers below): all points inside; "
            "max |error| over monomials of degree <= %d = %.1e" % (degree, err64),
            "# columns: u v w weight",
        ] + [" ".join(r) for r in rows]
        path = os.path.join(DATA_DIR, "%s-modified-%d.txt" % (element, n))
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        print("wrote %s (degree %d, error %.1e, next degree %s)"
              % (path, degree, err64, mpmath.nstr(nxt, 2)))
    return status


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Constructs the 77-point integration rule of degree 9 on the cube [-1,1]^3 and writes
data/hexahedron-77.txt (the format of the other rule files).

No published rule with 77 points and degree 9 is known to us, so the rule is built here from
its moment equations. It is fully symmetric (invariant under the 48 symmetries of the cube),
with the orbit structure
    1 (centre) + 2 x 6 (+-a,0,0) + 2 x 8 (+-b,+-b,+-b) + 2 x 12 (+-c,+-c,0) + 24 (+-d,+-d,+-e)
which gives 77 points and 16 parameters (8 weights, 8 coordinates). Under full symmetry every
odd monomial integrates to 0 by itself, and the even ones reduce to u^2i v^2j w^2k with
i >= j >= k: 11 equations up to degree 9. The 5 spare parameters are used to keep every point
inside the cube and to give the rule 19 negative weights (centre, one 6-orbit and one
12-orbit).

Steps:
 1. search (numpy, scipy): bounded least squares from seeded random starts (coordinates kept
    in [0,1]); a solution is kept when every coordinate lies in [0.02, 0.98], orbits of one
    type are at least 0.05 apart and exactly 19 weights are negative; the kept solution with
    the smallest sum of |weights| (the least cancellation) is chosen;
 2. polish (mpmath, 50 digits): 5 coordinates are fixed at their values rounded to 10
    decimals, and the 11 equations are solved by Newton's method for the other 3
    coordinates and the 8 weights;
 3. check: in 50 digits on all 77 points, every monomial of degree <= 9 (not only the
    symmetric ones) and the error at degree 10; then again in double precision from the
    17-digit numbers written to the file; the file is written only if both pass.

Development tool, not used by the build: needs python3-numpy, python3-scipy, python3-mpmath.
Usage: python3 hexahedron77.py [--seed N] [--output FILE]   (deterministic for a given seed;
about ten minutes, almost all in the search)
"""

import itertools
import os
import sys

import mpmath
import numpy as np
from scipy.optimize import least_squares

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, "data", "hexahedron-77.txt")

# Orbit generators: symbols are the orbit's coordinates, "0" a zero coordinate.
ORBITS = [("0", "0", "0"),
          ("x", "0", "0"), ("x", "0", "0"),
          ("x", "x", "x"), ("x", "x", "x"),
          ("x", "x", "0"), ("x", "x", "0"),
          ("x", "x", "y")]
ORBIT_NAMES = ["centre", "(+-a,0,0) 1", "(+-a,0,0) 2", "(+-b,+-b,+-b) 1",
               "(+-b,+-b,+-b) 2", "(+-c,+-c,0) 1", "(+-c,+-c,0) 2", "(+-d,+-d,+-e)"]
ORBIT_LETTERS = [{}, {"x": "a"}, {"x": "a"}, {"x": "b"}, {"x": "b"}, {"x": "c"}, {"x": "c"},
                 {"x": "d", "y": "e"}]
NBR_PARAMETERS = 16
# parameter vector: w0, a1, wa1, a2, wa2, b1, wb1, b2, wb2, c1, wc1, c2, wc2, d, e, wd
COORD_INDEX = [1, 3, 5, 7, 9, 11, 13, 14]
WEIGHT_INDEX = [0, 2, 4, 6, 8, 10, 12, 15]
TARGET_NEGATIVE = 19
SEARCH_TRIALS = 600
KEEP = 3  # stop the search after this many acceptable solutions


def structural_points(pattern):
    """Distinct signed permutations of a generator, as tuples of (symbol, sign)."""
    out = set()
    for perm in set(itertools.permutations(pattern)):
        choices = [[(s, 1)] if s == "0" else [(s, 1), (s, -1)] for s in perm]
        for combo in itertools.product(*choices):
            out.add(combo)
    return sorted(out, key=lambda p: [(s, -g) for s, g in p])


ORBIT_POINTS = [structural_points(o) for o in ORBITS]
assert sum(len(p) for p in ORBIT_POINTS) == 77  # 1 + 2*6 + 2*8 + 2*12 + 24

# even exponents (2i, 2j, 2k), i >= j >= k, total degree <= 8
EQUATIONS = [(2 * i, 2 * j, 2 * k) for s in range(5) for i in range(s + 1)
             for j in range(i + 1) for k in range(j + 1) if i + j + k == s]
assert len(EQUATIONS) == 11


def orbits_of(p):
    """(values of the orbit's symbols, weight) per orbit."""
    out = [({}, p[0])]
    k = 1
    for o in ORBITS[1:]:
        if "y" in o:
            out.append(({"x": p[k], "y": p[k + 1]}, p[k + 2]))
            k += 3
        else:
            out.append(({"x": p[k]}, p[k + 1]))
            k += 2
    return out


def expand(p, zero):
    """All 77 points: list of ((u, v, w), weight, orbit number)."""
    pts = []
    for n, ((vals, wt), structure) in enumerate(zip(orbits_of(p), ORBIT_POINTS)):
        for point in structure:
            pts.append((tuple(zero if s == "0" else g * vals[s] for s, g in point), wt, n))
    return pts


def cube_moment(exps, one):
    r = one * 8
    for e in exps:
        if e % 2:
            return one * 0
        r /= (e + 1)
    return r


def residual(p, zero=0.0, one=1.0):
    pts = expand(p, zero)
    res = []
    for ex in EQUATIONS:
        s = zero
        for (x, wt, _) in pts:
            t = wt
            for c, e in zip(x, ex):
                if e:
                    t = t * c ** e
            s = s + t
        res.append(s - cube_moment(ex, one))
    return res


def residual_np(p):
    return np.array(residual(p, 0.0, 1.0))


def jacobian_np(p):
    """Exact derivatives by complex steps (the equations are polynomials)."""
    h = 1e-30
    cols = []
    for i in range(len(p)):
        q = np.array(p, dtype=complex)
        q[i] += 1j * h
        cols.append(np.array(residual(q, 0.0, 1.0)).imag / h)
    return np.array(cols).T


def acceptable(p):
    c = p[COORD_INDEX]
    if c.max() > 0.98 or c.min() < 0.02:
        return False
    separation = min(abs(p[1] - p[3]), abs(p[5] - p[7]), abs(p[9] - p[11]), abs(p[13] - p[14]))
    return separation >= 0.05


def negative_count(p):
    sizes = [len(s) for s in ORBIT_POINTS]
    return sum(n for n, i in zip(sizes, WEIGHT_INDEX) if p[i] < 0)


def search(seed):
    rng = np.random.default_rng(seed)
    lo = np.full(NBR_PARAMETERS, -3.0)
    hi = np.full(NBR_PARAMETERS, 3.0)
    lo[COORD_INDEX] = 0.0
    hi[COORD_INDEX] = 1.0
    kept = []
    for trial in range(SEARCH_TRIALS):
        p = np.empty(NBR_PARAMETERS)
        p[COORD_INDEX] = rng.uniform(0.05, 0.98, len(COORD_INDEX))
        p[WEIGHT_INDEX] = rng.uniform(-0.2, 0.4, len(WEIGHT_INDEX))
        r = least_squares(residual_np, p, jac=lambda q: jacobian_np(q).real, bounds=(lo, hi),
                          xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=300)
        if np.max(np.abs(r.fun)) > 1e-12 or not acceptable(r.x):
            continue
        if negative_count(r.x) != TARGET_NEGATIVE:
            continue
        cancellation = sum(len(s) * abs(r.x[i]) for s, i in zip(ORBIT_POINTS, WEIGHT_INDEX))
        print("search: trial %d: solution with sum |w| = %.4f" % (trial, cancellation))
        kept.append((cancellation, trial, r.x.copy()))
        if len(kept) == KEEP:
            break
    if not kept:
        return None, None
    kept.sort(key=lambda k: k[0])
    return kept[0][2], kept[0][1]


def choose_free_coordinates(p):
    """The 3 coordinates, of 8, that give the best-conditioned square system with the weights."""
    J = jacobian_np(p).real
    best = None
    for free in itertools.combinations(COORD_INDEX, 3):
        cols = sorted(WEIGHT_INDEX + list(free))
        s = np.linalg.svd(J[:, cols], compute_uv=False)
        if best is None or s[-1] / s[0] > best[0]:
            best = (s[-1] / s[0], free)
    return best[1]


def polish(p0):
    mpmath.mp.dps = 50
    free = choose_free_coordinates(p0)
    fixed = [i for i in COORD_INDEX if i not in free]
    base = [mpmath.mpf("%.10f" % p0[i]) if i in fixed else mpmath.mpf(p0[i])
            for i in range(NBR_PARAMETERS)]
    unknown = sorted(WEIGHT_INDEX + list(free))

    def full(xs):
        p = list(base)
        for i, x in zip(unknown, xs):
            p[i] = x
        return p

    def f(*xs):
        return residual(full(xs), mpmath.mpf(0), mpmath.mpf(1))

    xs = mpmath.findroot(f, [base[i] for i in unknown], tol=mpmath.mpf(10) ** -45, maxsteps=50)
    p = full(list(xs))
    return p, fixed


def all_monomials(degree):
    for d in range(degree + 1):
        for a in range(d + 1):
            for b in range(d - a + 1):
                yield (a, b, d - a - b)


def monomial_error(points, exps, one):
    s = one * 0
    for (x, wt) in points:
        t = wt
        for c, e in zip(x, exps):
            if e:
                t = t * c ** e
        s = s + t
    return abs(s - cube_moment(exps, one))


def check(points, one):
    """(|sum of weights - 8|, max error up to degree 9, max error at degree 10, all inside)"""
    inside = all(abs(c) <= 1 for (x, _) in points for c in x)
    sum_error = abs(sum(w for _, w in points) - 8 * one)
    e9 = max(monomial_error(points, m, one) for m in all_monomials(9))
    e10 = max(monomial_error(points, m, one) for m in all_monomials(10) if sum(m) == 10)
    return sum_error, e9, e10, inside


def main(argv):
    seed = 2024
    output = DEFAULT_OUTPUT
    args = argv[1:]
    while args:
        if args[0] == "--seed" and len(args) > 1:
            seed = int(args[1])
            args = args[2:]
        elif args[0] == "--output" and len(args) > 1:
            output = args[1]
            args = args[2:]
        else:
            sys.stderr.write("usage: hexahedron77.py [--seed N] [--output FILE]\n")
            return 2

    p0, trial = search(seed)
    if p0 is None:
        sys.stderr.write("hexahedron77: no rule with all points inside and %d negative weights "
                         "found in %d trials; nothing written\n" % (TARGET_NEGATIVE, SEARCH_TRIALS))
        return 1
    p, fixed = polish(p0)

    hp = [(x, w) for (x, w, _) in expand(p, mpmath.mpf(0))]
    hp_sum, hp_e9, hp_e10, hp_inside = check(hp, mpmath.mpf(1))
    rows = [(x, w, n) for (x, w, n) in expand(p, mpmath.mpf(0))]
    text_rows = [" ".join("%.16e" % float(c) for c in x) + " %.16e" % float(w) for x, w, _ in rows]
    dp = [(tuple(float(t) for t in r.split()[:3]), float(r.split()[3])) for r in text_rows]
    dp_sum, dp_e9, dp_e10, dp_inside = check(dp, 1.0)
    negative = sum(1 for _, w in dp if w < 0)
    print("polish: 50 digits: |sum - 8| = %.1e, max error degree <= 9 = %.1e, degree 10 = %.1e"
          % (hp_sum, hp_e9, hp_e10))
    print("check: 17 digits in double: |sum - 8| = %.1e, max error degree <= 9 = %.1e, "
          "degree 10 = %.1e, inside %s, negative weights %d"
          % (dp_sum, dp_e9, dp_e10, dp_inside, negative))
    if not (hp_inside and dp_inside and hp_e9 < mpmath.mpf(10) ** -40 and dp_e9 < 1e-14
            and dp_sum < 1e-14 and dp_e10 > 1e-6 and negative == TARGET_NEGATIVE):
        sys.stderr.write("hexahedron77: the rule failed its check; nothing written\n")
        return 1

    orb = orbits_of(p)
    params = []
    for (vals, wt), name, letters in zip(orb, ORBIT_NAMES, ORBIT_LETTERS):
        coords = ", ".join("%s = %s" % (letters[s], mpmath.nstr(v, 20))
                           for s, v in sorted(vals.items()))
        params.append("%s: %sweight %s" % (name, coords + ", " if coords else "",
                                          mpmath.nstr(wt, 20)))
    fixed_text = ", ".join("%s" % mpmath.nstr(p[i], 12) for i in fixed)
    header = [
        "# element: hexahedron",
        "# reference element: [-1,1]^3; weights sum to 8",
        "# number of points: 77",
        "# degree of exactness: 9 (all monomials of total degree <= 9 integrated exactly)",
        "# source: constructed for this system (no published 77-point rule of degree 9 was "
        "found): solution of the moment equations of a fully symmetric rule, by "
        "geometry/cubature/hexahedron77.py (seed %d, search trial %d)" % (seed, trial),
        "# note: structure: 1 + 2 x 6 + 2 x 8 + 2 x 12 + 24 points: centre; (+-a,0,0) and "
        "permutations (two orbits); (+-b,+-b,+-b) (two orbits); (+-c,+-c,0) and permutations "
        "(two orbits); (+-d,+-d,+-e) and permutations (one orbit); 16 parameters for the 11 "
        "moment equations u^2i v^2j w^2k (i >= j >= k, degree <= 8) of full symmetry",
        "# note: the 5 spare parameters were taken from a bounded least-squares search (all "
        "points inside, 19 negative weights, least sum of |weights| among the solutions "
        "found); 5 coordinates fixed at the 10-decimal values %s, the other 11 parameters "
        "solved by Newton's method in 50 digits" % fixed_text,
        "# note: parameters: " + "; ".join(params),
        "# note: sum of |weights| = %.4f (cancellation factor %.2f)"
        % (sum(abs(w) for _, w in dp), sum(abs(w) for _, w in dp) / 8),
        "# negative weights: %d" % negative,
        "# verified (50 digits, all 77 points): max |error| over monomials of degree <= 9 = "
        "%.1e; at degree 10 = %.1e" % (hp_e9, hp_e10),
        "# verified (double precision, from the numbers below): |sum of weights - measure| = "
        "%.1e; all points inside; max |error| over monomials of degree <= 9 = %.1e; max "
        "|error| at degree 10 = %.1e (so the degree is not higher)" % (dp_sum, dp_e9, dp_e10),
        "# columns: u v w weight",
    ]
    tmp = output + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(header + text_rows) + "\n")
    os.replace(tmp, output)
    print("wrote %s" % output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

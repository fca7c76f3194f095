#!/usr/bin/python3
# Reference values of the Green-kernel element integrals, by adaptive quadrature (mpmath,
# 30 digits), written to tests/data/Numeric/green_integrals.txt. Not run by CI:
#   /usr/bin/python3 tests/Numeric/green_integral_reference.py > tests/data/Numeric/green_integrals.txt
# Triangles: the triangle is split at the projection of X into three (signed) sub-triangles,
# each integrated in polar-collapsed coordinates, so that 1/R leaves no singularity.
import sys
from multiprocessing import Pool
from mpmath import mp, mpf, sqrt, log, quad, cos, sin, pi, nstr

mp.dps = 30


def sub(a, b): return [a[i] - b[i] for i in range(3)]
def add(a, b): return [a[i] + b[i] for i in range(3)]
def mul(s, a): return [s * a[i] for i in range(3)]
def dot(a, b): return sum(a[i] * b[i] for i in range(3))
def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
def norm(a): return sqrt(dot(a, a))


def triangle_integral(P, X, g):
    """Integral over the triangle P of g(point, R), R = |point - X|."""
    P = [[mpf(c) for c in p] for p in P]
    X = [mpf(c) for c in X]
    nn = cross(sub(P[1], P[0]), sub(P[2], P[0]))
    n = mul(1 / norm(nn), nn)
    rho = sub(X, mul(dot(n, sub(X, P[0])), n))
    total = mpf(0)
    for i in range(3):
        a, b = sub(P[i], rho), sub(P[(i + 1) % 3], rho)
        jac = dot(cross(a, b), n)  # signed: rho outside the triangle subtracts
        if abs(jac) < mpf(10) ** -25:
            continue
        def f(s, t):
            q = add(rho, mul(s, add(a, mul(t, sub(b, a)))))
            return g(q, norm(sub(q, X))) * s * jac
        total += quad(f, [0, 1], [0, 1])
    return total


def barycentric(P, q, k):
    P = [[mpf(c) for c in p] for p in P]
    nn = cross(sub(P[1], P[0]), sub(P[2], P[0]))
    j, l = (k + 1) % 3, (k + 2) % 3
    return dot(cross(sub(P[j], q), sub(P[l], q)), nn) / dot(nn, nn)


def f17(x): return nstr(x, 17, min_fixed=-1, max_fixed=-1)



def fmt(*fields):
    return " ".join(str(f) if isinstance(f, str) else (repr(f) if isinstance(f, float) else f17(f))
                    for f in fields)


def area_of(P):
    P = [[mpf(c) for c in p] for p in P]
    return norm(cross(sub(P[1], P[0]), sub(P[2], P[0]))) / 2


T = [(0, 0, 0), (2, 0.3, 0.1), (0.5, 1.7, -0.2)]


def point_of(P, u, v, h=0):
    P = [[mpf(c) for c in p] for p in P]
    nn = cross(sub(P[1], P[0]), sub(P[2], P[0]))
    n = mul(1 / norm(nn), nn)
    q = add(P[0], add(mul(mpf(u), sub(P[1], P[0])), mul(mpf(v), sub(P[2], P[0]))))
    return [float(c) for c in add(q, mul(mpf(h), n))]


def triangle_row(X):
    vals = [triangle_integral(T, X, lambda q, R: 1 / R)]
    for k in range(3):
        vals.append(triangle_integral(T, X, lambda q, R, k=k: barycentric(T, q, k) / R))
    return fmt("triangle", *[float(c) for p in T for c in p], *[float(c) for c in X], *vals)


# A general quadrangle, as its two triangles (P0, P1, P2) and (P0, P2, P3).
Q = [(0, 0, 0), (2, 0.3, 0.1), (1.8, 1.9, 0.0), (0.2, 1.5, -0.1)]


def quadrangle_row(X):
    I = triangle_integral(Q[0:3], X, lambda q, R: 1 / R) + \
        triangle_integral([Q[0], Q[2], Q[3]], X, lambda q, R: 1 / R)
    A = area_of(Q[0:3]) + area_of([Q[0], Q[2], Q[3]])
    return fmt("quadrangle", *[float(c) for p in Q for c in p], *[float(c) for c in X], I, A)


# Helmholtz: the mean of e^(-jkr)/(4 pi r) over the triangle, k diameter = 1.
DIAM = max(norm(sub([mpf(c) for c in T[i]], [mpf(c) for c in T[j]])) for i, j in ((0, 1), (1, 2), (2, 0)))
K = float(1 / DIAM)


def helmholtz_row(args):
    X0, scale = args
    Ts = [tuple(scale * c for c in p) for p in T]
    X = tuple(scale * c for c in X0)
    area = area_of(Ts)
    re = triangle_integral(Ts, X, lambda q, R: cos(K * R) / (4 * pi * R)) / area
    im = triangle_integral(Ts, X, lambda q, R: -sin(K * R) / (4 * pi * R)) / area
    return fmt("helmholtz", *[float(c) for p in Ts for c in p], *[float(c) for c in X], K, re, im)


def segment_row(args):
    P0, P1, X = args
    def f(s):
        px = P0[0] + s * (P1[0] - P0[0]); py = P0[1] + s * (P1[1] - P0[1])
        return -log((X[0] - px) ** 2 + (X[1] - py) ** 2) / (4 * pi)
    # Split at the foot of X on the segment's line, where the logarithm peaks.
    D = (P1[0] - P0[0], P1[1] - P0[1])
    s0 = ((X[0] - P0[0]) * D[0] + (X[1] - P0[1]) * D[1]) / mpf(D[0] ** 2 + D[1] ** 2)
    nodes = [0, s0, 1] if 0 < s0 < 1 else [0, 1]
    return fmt("segment2d", *[float(c) for c in P0 + P1 + X], quad(f, nodes))


def npsegment_row(args):
    P0, P1, X, n = args
    def f(s):
        dx = X[0] - (P0[0] + s * (P1[0] - P0[0])); dy = X[1] - (P0[1] + s * (P1[1] - P0[1]))
        return -(dx * n[0] + dy * n[1]) / (2 * pi * (dx * dx + dy * dy))
    return fmt("npsegment2d", *[float(c) for c in P0 + P1 + X + n], quad(f, [0, 1]))


A2 = 0.023962111208999996


def wire_row(args):
    P0, P1, X = args
    L = sqrt(sum((mpf(P1[i]) - P0[i]) ** 2 for i in range(3)))
    def f(s):
        r2 = sum((X[i] - (P0[i] + s * (P1[i] - P0[i]))) ** 2 for i in range(3))
        return L / (4 * pi * sqrt(r2 + mpf(A2)))
    return fmt("wire", *[float(c) for c in P0 + P1 + X], A2, quad(f, [0, 0.5, 1]))


def run(task):
    mp.dps = 30
    f, a = task
    return f(a)


SECTIONS = [
    ("# triangle x0 y0 z0 x1 y1 z1 x2 y2 z2 X Y Z  int(1/R)  int(l1/R) int(l2/R) int(l3/R)", triangle_row, [
        (0.7, 0.6, 0.5),                # off the plane
        (3, 2, -1),                     # far off the plane
        (0.6, 0.5, 0),                  # near the plane
        (0.725, 0.515, -0.02),          # in the plane, inside
        point_of(T, 1.5, 0),            # in the plane, on the line of the first edge beyond P1
        point_of(T, -0.3, 1.4),         # in the plane, beyond the vertex P2
        point_of(T, 1.3, -0.2, 0.1),    # off the plane, beyond the vertex P1
        point_of(T, 0.3, 0.25, -0.05),  # near the plane on the other side
    ]),
    ("# quadrangle (12 coordinates) X Y Z  int(1/R) over the whole  area", quadrangle_row,
     [(0.7, 0.6, 0.5), (2.5, -1, 0.3)]),
    ("# helmholtz (9 coordinates) X Y Z k  mean real  mean imaginary (the triangle, halved, quartered)",
     helmholtz_row, [(X0, s) for X0 in [(0.7, 0.6, 0.5), (0.6, 0.5, 0.2), (2.5, 1.0, -0.4)]
                     for s in (1, 0.5, 0.25)]),
    ("# segment2d x0 y0 x1 y1 X Y  mean of -ln(r)/(2 pi)", segment_row,
     [((0, 0), (2, 0), (0.5, 0.7)), ((0.2, -0.3), (1.1, 0.9), (-0.4, 1.3)),
      ((0.2, -0.3), (1.1, 0.9), (0.65, 0.302))]),
    ("# npsegment2d x0 y0 x1 y1 X Y nx ny  mean of -(X - S) . n / (2 pi r^2)", npsegment_row,
     [((0, 0), (2, 0), (0.5, 0.7), (0.6, 0.8)), ((0.2, -0.3), (1.1, 0.9), (-0.4, 1.3), (-0.8, 0.6))]),
    ("# wire x0 y0 z0 x1 y1 z1 X Y Z a2  integral along the wire", wire_row,
     [((0, 0, 0), (0, 0, 1), (0.3, 0, 0.4)), ((0.1, 0.2, 0), (1, -0.5, 0.7), (0.55, -0.15, 0.35)),
      ((0.1, 0.2, 0), (1, -0.5, 0.7), (2, 1, -1))]),
]

if __name__ == "__main__":
    tasks = [(f, a) for _, f, args in SECTIONS for a in args]
    with Pool(4) as pool:
        lines = iter(pool.map(run, tasks, chunksize=1))
    print("# kind, geometry, observation point, values (tests/Numeric/green_integral_reference.py)")
    for title, f, args in SECTIONS:
        print(title)
        for _ in args:
            print(next(lines))

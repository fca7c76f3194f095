#!/usr/bin/python3
# Reference values of the complex Bessel and Airy drivers (mpmath, 30 digits, each value
# checked against a second evaluation at 42 digits), written to
# tests/data/Numeric/bessel-fixtures.txt.  Not run by CI, which reads only the fixture:
#   /usr/bin/python3 tests/Numeric/make_bessel_fixtures.py [output]
#
# Each point is assigned to the region of the library that computes it by the library's own
# selection tests (the I core for J and I, the K core, the large-order kernels or the
# continuation for K and H, both Hankel computations for Y, |z| <= 1 and the quadrant for the
# Airy functions); points are drawn with a fixed seed until every region holds its share.
# Points within a relative 1e-9 of a selection threshold are left out, since the library's
# own rounding of |z| may put them on either side.  Regions:
#   J, I    series, largearg, millerseries, millerwronskian, debye, airy (the I core's
#           choice for -iz or iz, or for z or -z)
#   K, H    closed (|dnu| = 0.5), series01 (|z| <= 2, |dnu| <= 0.1), series, millerfar
#           (|z| >= r2), millernear, cont (the continuation), and for orders above fnul
#           debye, airy, debye.left, airy.left (the large-order kernels, the last two with
#           their continuation); H by the K of -iz (kind 1) or iz (kind 2)
#   Y       the regions of its two Hankel computations, kind 1/kind 2
#   Ai, Bi  small-q1 .. small-q4 (|z| <= 1), large-q1 .. large-q4, by quadrant
# Besides its region every driver has at least TARGET points of kode 2, of each run length
# 1, 5 and 20, and of underflow (all members, or the last for J and I: runs that straddle
# the band below; for K and H the first members of a run lie at best in the band, since
# their members grow too slowly with the order to jump it within a run), J and I of
# Re z < 0, and each Airy function of kode 2.  Points mpmath needs more than 60 s for
# would be left out (none are on a quiet machine, so the output is fixed by the seed).
# About 2 minutes on 8 processes.
#
# Line:  driver kode fnu n zr zi region nzlo nzhi  members
#   driver  J, Y, H1, H2, I, K, Ai, Bi (for Ai and Bi the fnu column holds id: 1 for the
#           derivative, and n is 1)
#   members re im (I, K, Ai, Bi) or re im nrm (J, Y, H) per member, the value the driver
#           returns for that kode (the scaled function for kode 2); nrm is the normaliser of
#           the error, (|J| + |Y|) of the same order and argument, times the kode's scale
#           factor, capped at 1e300
#   nzlo, nzhi  bounds of the underflow count: members below the smallest normal double are
#           written as 0 and must be 0; members below 1e-282 lie in the band where the
#           library's leading-term test may set them to 0 or compute them, so nz may be any
#           count in [nzlo, nzhi] (the last members for J and I, the first for K and H)
# Points whose values exceed 1e280 (the library's overflow band) are left out.
#
# Zeros: near a zero of I, K or an Airy function an error relative to |f| cannot be met, so
# a point is left out when, for one of its members, the Newton step d = f/f' is shorter than
# 0.05 and f(z - d) is below 0.2 |f(z)| (a zero within about 0.05 of z).  J, Y and H need no
# exclusion: their error is measured against |J| + |Y|, which has no zeros.
import cmath
import math
import os
import random
import signal
import struct
import sys
from multiprocessing import Pool

import mpmath
from mpmath import mp, mpf, mpc

# The library's derived constants.
RL = 21.784271729432426
FNUL = 85.92135864716212
R2 = 28.66666665740641
TINY = 2.2250738585072014e-308  # smallest normal double: below it a member must be 0
BAND = 1e-282                   # below it the library may set a member to 0
HUGE = 1e280                    # above it the library may report overflow
NORM_CAP = 1e300
DEBYE = 1.7321
TARGET = 100
SEED = 20270101


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def trunc32(x):
    return int(f32(x))


class Selection:
    """Comparisons of the region selection; flags the point when one is too close to call."""

    def __init__(self):
        self.close = False

    def le(self, a, b):
        if abs(a - b) <= 1e-9 * max(abs(a), abs(b)):
            self.close = True
        return a <= b


def icore_region(s, zr, zi, fnu, n):
    az = math.hypot(zr, zi)
    dfnu = fnu + n - 1
    if s.le(az, 2.0) or s.le(az * az * 0.25, dfnu + 1):
        return 'series'
    if not s.le(az, RL) or az == RL:
        if dfnu <= 1 or not s.le(2 * az, dfnu * dfnu):
            return 'largearg'
    elif dfnu <= 1:
        return 'millerseries'
    if not s.le(dfnu, FNUL) or not s.le(az, FNUL):
        return 'debye' if s.le(abs(zi), DEBYE * abs(zr)) else 'airy'
    return 'millerwronskian' if not s.le(az, RL) else 'millerseries'


def kcore_region(s, zr, zi, fnu):
    inu = trunc32(fnu + 0.5)
    dnu = fnu - inu
    if abs(dnu) == 0.5:
        return 'closed'
    if abs(abs(dnu) - 0.5) < 1e-6:
        s.close = True
    az = math.hypot(zr, zi)
    if s.le(az, 2.0):
        return 'series01' if s.le(abs(dnu), 0.1) else 'series'
    return 'millernear' if not s.le(R2, az) else 'millerfar'


def large_order_label(s, zr, zi, left):
    lab = 'debye' if s.le(abs(zi), DEBYE * abs(zr)) else 'airy'
    return lab + '.left' if left else lab


def k_region(s, zr, zi, fnu):
    if not s.le(fnu, FNUL):
        return large_order_label(s, zr, zi, zr < 0)
    return kcore_region(s, zr, zi, fnu) if zr >= 0 else 'cont'


def h_region(s, zr, zi, fnu, m):
    mm = 3 - 2 * m
    znr, zni = mm * zi, -mm * zr
    if not s.le(fnu, FNUL):
        right = znr >= 0 and (znr != 0 or zni >= 0 or m != 2)
        return large_order_label(s, znr, zni, not right)
    if znr < 0 or (znr == 0 and zni < 0 and m == 2):
        return 'cont'
    return kcore_region(s, znr, zni, fnu)


def quadrant(zr, zi):
    if zi >= 0:
        return 'q1' if zr >= 0 else 'q2'
    return 'q4' if zr >= 0 else 'q3'


def region(p):
    """(label, close) of a point p = (driver, kode, fnu or id, n, zr, zi)."""
    drv, kode, fnu, n, zr, zi = p
    s = Selection()
    if drv == 'J':
        znr, zni = (zi, -zr) if zi >= 0 else (-zi, zr)
        lab = icore_region(s, znr, zni, fnu, n)
    elif drv == 'I':
        lab = icore_region(s, abs(zr), zi if zr >= 0 else -zi, fnu, n)
    elif drv == 'K':
        lab = k_region(s, zr, zi, fnu)
    elif drv in ('H1', 'H2'):
        lab = h_region(s, zr, zi, fnu, int(drv[1]))
    elif drv == 'Y':
        lab = h_region(s, zr, zi, fnu, 1) + '/' + h_region(s, zr, zi, fnu, 2)
    else:
        s.le(math.hypot(zr, zi), 1.0)
        lab = ('small-' if math.hypot(zr, zi) <= 1 else 'large-') + quadrant(zr, zi)
    return lab, s.close


def underflow_side(drv, zr, zi):
    """'last', 'first' or None: where the driver's underflowed members sit."""
    if drv in ('J', 'I'):
        return 'last'
    if drv == 'K':
        return 'first' if zr >= 0 else None
    if drv == 'H1':
        return 'first' if zi > 0 else None
    if drv == 'H2':
        return 'first' if zi < 0 else None
    if drv == 'Ai':
        return 'first' if abs(math.atan2(zi, zr)) < math.pi / 3 else None
    return None


def group_keys(p, lab, nzhi):
    drv, kode, a, n, zr, zi = p
    if drv in ('Ai', 'Bi'):
        d = drv + ("'" if a == 1 else '')
        if nzhi > 0:
            return [(drv, 'uflow')]
        keys = [(d, lab)]
        if kode == 2:
            keys.append((d, 'kode2'))
        return keys
    if nzhi == n:  # every member may underflow: a test of the count only
        return [(drv, 'uflow')]
    keys = [(drv, lab), (drv, 'n%d' % n)]
    if kode == 2:
        keys.append((drv, 'kode2'))
    if nzhi > 0:
        keys.append((drv, 'uflow'))
    if drv in ('J', 'I') and zr < 0:
        keys.append((drv, 'left'))
    return keys


def required_keys():
    keys = []
    icore = ['series', 'largearg', 'millerseries', 'millerwronskian', 'debye', 'airy']
    kcore = ['closed', 'series01', 'series', 'millerfar', 'millernear']
    large = ['debye', 'airy', 'debye.left', 'airy.left']
    extra = ['kode2', 'n1', 'n5', 'n20']
    for d in ('J', 'I'):
        keys += [(d, r) for r in icore + extra + ['left', 'uflow']]
    keys += [('K', r) for r in kcore + large + ['cont'] + extra + ['uflow']]
    for d in ('H1', 'H2'):
        keys += [(d, r) for r in large + ['cont', 'kode2', 'n1', 'n5', 'n20', 'uflow']]
    keys += [('Y', r) for r in extra]
    for d in ('Ai', "Ai'", 'Bi', "Bi'"):
        keys += [(d, sz + q) for sz in ('small-', 'large-') for q in ('q1', 'q2', 'q3', 'q4')]
        keys.append((d, 'kode2'))
    keys.append(('Ai', 'uflow'))
    return keys


# ---- sampling ----

def logu(rng, a, b):
    return math.exp(rng.uniform(math.log(a), math.log(b)))


def lead_log(nu, zr, zi, kind):
    """Rough log|I_nu(z)| (kind 'I') or log|K_nu(z)| (kind 'K') from the Debye exponent,
    z taken into the right half plane; only steers the sampling away from overflow."""
    nu = max(nu, 0.5)
    w = complex(abs(zr), zi if zr >= 0 else -zi) / nu
    if w == 0:
        return -1e9 if kind == 'I' else 1e9
    r = cmath.sqrt(1 + w * w)
    e = nu * (r + cmath.log(w / (1 + r))).real
    base = 0.5 * math.log(2 * math.pi * nu) + 0.25 * math.log(abs(1 + w * w) + 1e-300)
    return e - base if kind == 'I' else -e - base + math.log(math.pi)


def pick_n(rng, n):
    return n if n else rng.choice((1, 1, 1, 1, 5, 5, 5, 20))


def pick_kode(rng, kode):
    return kode if kode else (2 if rng.random() < 0.25 else 1)


def angle_in(rng, lo, hi):
    a = rng.uniform(lo, hi)
    return a if rng.random() < 0.5 else -a


def icore_sample(rng, reg, n, kode):
    """(fnu, znr, zni) with Re zn >= 0 aimed at one region of the I core."""
    half = math.pi / 2
    th = rng.uniform(-half, half)
    if reg == 'series':
        if rng.random() < 0.5:
            az = logu(rng, 1e-4, 2.0)
            fnu = rng.uniform(0, 60) if rng.random() < 0.7 else logu(rng, 60, 150)
        else:
            dfnu = logu(rng, 1, 1500)
            az = rng.uniform(2, 2 * math.sqrt(dfnu + 1))
            fnu = dfnu - (n - 1) if dfnu > n - 1 else rng.uniform(0, 1)
    elif reg == 'largearg':
        az = logu(rng, RL, 5000)
        dmax = math.sqrt(2 * az)
        fnu = rng.uniform(0, 1) if (n == 1 and rng.random() < 0.3) or n - 1 > dmax \
            else rng.uniform(0, dmax - (n - 1))
    elif reg == 'millerseries':
        az = rng.uniform(2, RL)
        hi = min(az * az / 4 - 1, FNUL)
        lo = max(1, n - 1)
        if n == 1 and (rng.random() < 0.4 or hi <= lo):
            fnu = rng.uniform(0, 1)
        else:
            fnu = rng.uniform(lo, max(lo, hi)) - (n - 1)
    elif reg == 'millerwronskian':
        az = rng.uniform(RL, FNUL)
        lo = max(1, math.sqrt(2 * az), n - 1)
        hi = min(FNUL, az * az / 4 - 1)
        fnu = rng.uniform(lo, max(lo, hi)) - (n - 1)
    else:  # large order, debye or airy
        if rng.random() < 0.6:
            dfnu = logu(rng, FNUL, 1500)
            lo = 2 * math.sqrt(dfnu + 1)
            az = logu(rng, lo, max(lo * 1.01, min(dfnu * dfnu / 2, 3000)))
        else:
            az = logu(rng, FNUL, 3000)
            dfnu = rng.uniform(math.sqrt(2 * az), FNUL)
        fnu = max(0.0, dfnu - (n - 1))
        deb = math.atan(DEBYE)
        th = angle_in(rng, 0, deb) if reg == 'debye' else angle_in(rng, deb, half)
    if kode == 1:  # keep clear of overflow for the first member
        for _ in range(20):
            if lead_log(fnu, az * math.cos(th), az * math.sin(th), 'I') < 640:
                break
            th = math.copysign(rng.uniform(abs(th), half), th)
    return fnu, az * math.cos(th), az * math.sin(th) + 0.0


def kcore_sample(rng, reg, n, kode):
    """(fnu, zr, zi) aimed at one region of K (z in the half plane the region needs)."""
    half = math.pi / 2
    th = rng.uniform(-half, half)
    k = rng.randint(0, 80)
    if reg == 'closed':
        fnu, az = k + 0.5, logu(rng, 1e-3, 800)
    elif reg == 'series01':
        fnu, az = abs(k + rng.uniform(-0.1, 0.1)), logu(rng, 1e-4, 2)
    elif reg == 'series':
        fnu = k + rng.choice((-1, 1)) * rng.uniform(0.1001, 0.4999)
        fnu, az = (fnu if fnu >= 0 else -fnu), logu(rng, 1e-4, 2)
    elif reg == 'millerfar':
        fnu, az = rng.uniform(0, FNUL), logu(rng, R2, 3000)
    elif reg == 'millernear':
        fnu, az = rng.uniform(0, FNUL), rng.uniform(2, R2)
    elif reg == 'cont':
        fnu, az = rng.uniform(0, FNUL), logu(rng, 1e-3, 700)
        th = angle_in(rng, half, math.pi)
    else:
        fnu = logu(rng, FNUL, 600)  # mpmath's K is slow beyond these orders and |z|/fnu
        az = logu(rng, 0.3 * fnu, min(1500, 2.5 * fnu))
        deb = math.atan(DEBYE)
        th = {'debye': angle_in(rng, 0, deb), 'airy': angle_in(rng, deb, half),
              'debye.left': angle_in(rng, math.pi - deb, math.pi),
              'airy.left': angle_in(rng, half, math.pi - deb)}[reg]
    for _ in range(30):  # steer clear of overflow: K grows for small |z|, I(-z) on the left
        zr, zi = az * math.cos(th), az * math.sin(th)
        grow = lead_log(fnu, zr, zi, 'K') + (abs(zr) if kode == 2 else 0)
        if zr < 0:
            grow = max(grow, lead_log(fnu, zr, zi, 'I'))
        if grow < 640 or az > 8000:
            break
        az *= 1.3 if grow > 0 and lead_log(fnu, zr, zi, 'K') > 600 else 0.7
    if abs(th) == math.pi:
        zr, zi = -az, 0.0
    return fnu, zr, zi + 0.0


def solve_az(target, nu, th, kind):
    """The |z| on the ray th where lead_log reaches target (I grows with |z|, K decays)."""
    lo, hi = 1e-8, 1e5
    for _ in range(80):
        mid = math.sqrt(lo * hi)
        v = lead_log(nu, mid * math.cos(th), mid * math.sin(th), kind)
        if (v < target) == (kind == 'I'):
            lo = mid
        else:
            hi = mid
    return math.sqrt(lo * hi)


def uflow_sample(rng, drv, n):
    """Runs whose last (J, I) or first (K, H) members underflow, as zn for the I or K core.
    Mostly runs that straddle the underflow band: for J and I the first members above it and
    the last below the smallest normal double; for K and H, whose members grow too slowly
    with the order to jump the band within a run, the first members in the band."""
    th = rng.uniform(-1.2, 1.2)
    if drv in ('J', 'I'):
        for _ in range(50):
            fnu = rng.uniform(30, 400)
            if rng.random() < 0.25:
                az = logu(rng, 1e-3, 60)
                break
            az = solve_az(-679, fnu + (n - 1) / 2, th, 'I')
            span = lead_log(fnu, az * math.cos(th), az * math.sin(th), 'I') - \
                lead_log(fnu + n - 1, az * math.cos(th), az * math.sin(th), 'I')
            if span > 75:
                break
        return fnu, az * math.cos(th), az * math.sin(th)
    th *= 0.5
    fnu = rng.uniform(0, FNUL) if rng.random() < 0.6 else logu(rng, FNUL, 250)
    if rng.random() < 0.25:
        az = rng.uniform(660, 760) if fnu <= FNUL else max(680.0, rng.uniform(0.6, 1.6) * fnu)
    else:
        az = solve_az(-649.3, fnu + (n - 1) / 2, th, 'K')
    return fnu, az * math.cos(th), az * math.sin(th)


def to_j(rng, znr, zni):
    """A z whose J driver hands zn to the I core."""
    return (-zni, znr) if rng.random() < 0.5 else (zni + 0.0, -znr + 0.0)


def real_axis(rng, zr, zi):
    az = math.hypot(zr, zi)
    return (az if rng.random() < 0.8 else -az), 0.0


def bessel_sample(rng, drv, key, n=0, kode=0):
    """A point for driver drv aimed at bucket key."""
    n = pick_n(rng, n)
    kode = pick_kode(rng, kode)
    icore = ('series', 'largearg', 'millerseries', 'millerwronskian', 'debye', 'airy')
    kreg = ('closed', 'series01', 'series', 'millerfar', 'millernear', 'debye', 'airy',
            'debye.left', 'airy.left', 'cont')
    if key == 'uflow':
        kode = 1
        n = rng.choice((5, 20)) if drv in ('J', 'I') else 20
        fnu, znr, zni = uflow_sample(rng, drv, n)
        reg = None
    elif drv in ('J', 'I'):
        reg = key if key in icore else rng.choice(icore)
        fnu, znr, zni = icore_sample(rng, reg, n, kode)
    else:
        reg = key if key in kreg else rng.choice(kreg)
        fnu, znr, zni = kcore_sample(rng, reg, n, kode)
    if drv == 'J':
        zr, zi = to_j(rng, znr, zni)
        if key == 'left' and zr > 0:
            zr, zi = -zr, zi
        if reg is not None and rng.random() < 0.3:
            zr, zi = real_axis(rng, zr, zi)
    elif drv == 'I':
        zr, zi = znr, zni
        if key == 'left' or rng.random() < 0.3:
            zr, zi = -zr, -zi
    elif drv == 'K':
        zr, zi = znr, zni
        if reg in ('closed', 'series01', 'series', 'millerfar', 'millernear') \
                and rng.random() < 0.2:
            zr, zi = abs(zr), 0.0
    else:
        m = int(drv[1]) if drv != 'Y' else rng.choice((1, 2))
        zr, zi = (-zni, znr) if m == 1 else (zni, -znr)  # z = i zn (kind 1), -i zn (kind 2)
        if drv == 'Y' or (reg is not None and rng.random() < 0.15):
            if rng.random() < 0.5:
                zr, zi = real_axis(rng, zr, zi)
    return (drv, kode, fnu, n, zr + 0.0, zi + 0.0)


def airy_sample(rng, drv, key, kode=0):
    """(driver, kode, id, 1, zr, zi) for bucket key of driver drv (Ai, Ai', Bi, Bi')."""
    kode = pick_kode(rng, kode)
    ident = 1 if drv.endswith("'") else 0
    base = drv[:2]
    if key == 'uflow':
        kode = 1
        r, th = rng.uniform(95, 135), rng.uniform(-math.pi / 3.2, math.pi / 3.2)
    else:
        if key == 'kode2':
            key = rng.choice(('small-', 'large-')) + rng.choice(('q1', 'q2', 'q3', 'q4'))
        small = key.startswith('small')
        q = int(key[-1])
        lo = {1: 0.0, 2: math.pi / 2, 3: -math.pi, 4: -math.pi / 2}[q]
        th = rng.uniform(lo, lo + math.pi / 2)
        if rng.random() < 0.1:
            th = {1: 0.0, 2: math.pi, 3: -math.pi / 2, 4: -math.pi / 2}[q]
        if small:
            r = logu(rng, 1e-20, 1) if rng.random() < 0.15 else math.sqrt(rng.random())
        else:
            r = logu(rng, 1.0, 1000 if kode == 2 else 150)
    zr, zi = r * math.cos(th), r * math.sin(th)
    if th == math.pi:
        zr, zi = -r, 0.0
    if th == -math.pi / 2:
        zr = 0.0
    return (base, kode, ident, 1, zr + 0.0, zi + 0.0)


def sample(rng, key):
    drv, what = key
    if drv[:2] in ('Ai', 'Bi'):
        if what == 'uflow':
            return airy_sample(rng, rng.choice(('Ai', "Ai'")), 'uflow')
        return airy_sample(rng, drv, what, 2 if what == 'kode2' else 0)
    n = int(what[1:]) if what in ('n1', 'n5', 'n20') else 0
    kode = 2 if what == 'kode2' else 0
    return bessel_sample(rng, drv, what, n, kode)


# ---- evaluation (worker processes) ----

def kode_scale(drv, kode, z, ident):
    if kode == 1:
        return mpf(1)
    if drv in ('J', 'Y'):
        return mpmath.exp(-abs(z.imag))
    if drv == 'H1':
        return mpmath.exp(-1j * z)
    if drv == 'H2':
        return mpmath.exp(1j * z)
    if drv == 'I':
        return mpmath.exp(-abs(z.real))
    if drv == 'K':
        return mpmath.exp(z)
    zeta = mpf(2) / 3 * z * mpmath.sqrt(z)
    return mpmath.exp(zeta) if drv == 'Ai' else mpmath.exp(-abs(zeta.real))


# K of Re z >= 0 comes from mpmath at orders below 2 and the forward recurrence in the
# order, which is stable for K (it grows with the order while I falls); mpmath's own besselk
# is wrong for large orders at complex arguments (it returns values that keep the Wronskian
# with I but are off by many orders of magnitude, beyond the bound |K_nu(z)| <= K_nu(Re z)
# of the integral of exp(-z cosh t) cosh(nu t)).  K of Re z < 0 is continued from -z:
# K(z) = exp(-+i pi nu) K(-z) -+ i pi I(-z).  Y is not dominant in that recurrence where
# the Hankel function that decays in z grows faster with the order, so Y comes from mpmath.

def forward(start, nu, z, n, step):
    m = int(mpmath.floor(nu))
    nu0 = nu - m
    a, b = start(nu0, z), start(nu0 + 1, z)
    out = []
    for k in range(m + n):
        if k >= m:
            out.append(a)
        a, b = b, step(a, b, 2 * (nu0 + k + 1) / z)
    return out


def k_run(nu, z, n):
    """K_(nu+k)(z), k < n."""
    if z.real >= 0:
        return forward(mpmath.besselk, nu, z, n, lambda a, b, c: a + c * b)
    s = 1 if z.imag >= 0 else -1
    kp = k_run(nu, -z, n)
    return [mpmath.exp(-s * 1j * mpmath.pi * (nu + k)) * kp[k]
            - s * 1j * mpmath.pi * mpmath.besseli(nu + k, -z) for k in range(n)]


def y_run(nu, z, n):
    return [mpmath.bessely(nu + k, z) for k in range(n)]


def j_run(nu, z, n):
    return [mpmath.besselj(nu + k, z) for k in range(n)]


def h_run(m, nu, z, n):
    """H(m)_(nu+k)(z), k < n; through K in the half plane where H decays (J + iY cancels
    there), else J + iY (kind 1) or J - iY (kind 2)."""
    if m == 1 and z.imag >= 0:
        k = k_run(nu, -1j * z, n)
        return [2 / (mpmath.pi * 1j) * mpmath.exp(-1j * mpmath.pi * (nu + i) / 2) * k[i]
                for i in range(n)]
    if m == 2 and (z.imag < 0 or (z.imag == 0 and z.real > 0)):
        k = k_run(nu, 1j * z, n)
        return [-2 / (mpmath.pi * 1j) * mpmath.exp(1j * mpmath.pi * (nu + i) / 2) * k[i]
                for i in range(n)]
    sg = 1j if m == 1 else -1j
    return [j + sg * y for j, y in zip(j_run(nu, z, n), y_run(nu, z, n))]


def bessel_run(drv, nu, z, n):
    if drv == 'J':
        return j_run(nu, z, n)
    if drv == 'Y':
        return y_run(nu, z, n)
    if drv in ('H1', 'H2'):
        return h_run(int(drv[1]), nu, z, n)
    if drv == 'I':
        return [mpmath.besseli(nu + k, z) for k in range(n)]
    return k_run(nu, z, n)


def airy_value(drv, ident, z):
    f = mpmath.airyai if drv == 'Ai' else mpmath.airybi
    return f(z, derivative=ident)


def members(p):
    """Scaled members and normalisers of p at the current precision."""
    drv, kode, a, n, zr, zi = p
    z = mpc(zr, zi)
    if drv in ('Ai', 'Bi'):
        return [airy_value(drv, a, z) * kode_scale(drv, kode, z, a)], [None]
    sc = kode_scale(drv, kode, z, 0)
    nu = mpf(a)
    f = bessel_run(drv, nu, z, n)
    vals = [v * sc for v in f]
    if drv not in ('J', 'Y', 'H1', 'H2'):
        return vals, [None] * n
    j = f if drv == 'J' else j_run(nu, z, n)
    y = f if drv == 'Y' else y_run(nu, z, n)
    return vals, [(abs(j[k]) + abs(y[k])) * abs(sc) for k in range(n)]


def near_zero(p):
    """True when a zero of one member lies within about 0.05 of z (I, K, Airy)."""
    drv, kode, a, n, zr, zi = p
    z = mpc(zr, zi)
    if drv in ('Ai', 'Bi'):
        f = airy_value(drv, a, z)
        d1 = z * airy_value(drv, 0, z) if a == 1 else airy_value(drv, 1, z)
        pairs = [(f, d1, lambda w: airy_value(drv, a, w))]
    else:
        if drv not in ('I', 'K'):
            return False
        nu = mpf(a)
        f = bessel_run(drv, nu, z, n + 1)
        sg = 1 if drv == 'I' else -1
        pairs = [(f[k], sg * f[k + 1] + (nu + k) / z * f[k],
                  (lambda w, k=k: bessel_run(drv, nu + k, w, 1)[0])) for k in range(n)]
    for f0, d1, fun in pairs:
        if d1 == 0 or f0 == 0:
            continue
        d = f0 / d1
        if abs(d) < 0.05 and abs(fun(z - d)) < 0.2 * abs(f0):
            return True
    return False


class Timeout(Exception):
    pass


def on_alarm(signum, frame):
    raise Timeout()


def evaluate(p):
    """The fixture line of p, or (None, reason)."""
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(60)
    try:
        return evaluate_point(p)
    except Timeout:
        return None, 'timeout'
    finally:
        signal.alarm(0)


def evaluate_point(p):
    try:
        with mp.workdps(42):
            ref, _ = members(p)
        with mp.workdps(30):
            vals, norms = members(p)
            for v, r, nr in zip(vals, ref, norms):
                den = nr if nr is not None else abs(r)
                if den != 0 and abs(v - r) > mpf(10) ** -20 * den and abs(r) > BAND:
                    return None, 'precision'
            if near_zero(p):
                return None, 'zero'
    except Timeout:
        raise
    except Exception as e:  # mpmath gave up on the point: leave it out
        return None, 'mpmath ' + type(e).__name__
    drv = p[0]
    mags = [abs(v) for v in vals]
    if max(mags) > HUGE:
        return None, 'overflow'
    side = underflow_side(drv, p[4], p[5])
    if p[0] == 'Ai' and p[1] == 2:
        side = None
    order = list(range(len(mags)))
    if side == 'last':
        order.reverse()
    lo = hi = 0  # underflowed members, counted from the side where the driver puts them
    for k in order:
        if mags[k] >= BAND:
            break
        if mags[k] < TINY and lo == hi:
            lo += 1
        hi += 1
    if any(m < BAND for m in mags) and side is None:
        return None, 'small'
    if sum(1 for m in mags if m < BAND) != hi:
        return None, 'small'
    out = []
    for k, (v, nr) in enumerate(zip(vals, norms)):
        if mags[k] < TINY:
            out += ['0', '0']
        else:
            out += ['%.15e' % float(v.real), '%.15e' % float(v.imag)]
        if nr is not None:
            out.append('%.2e' % min(float(nr), NORM_CAP))
    return (lo, hi, ' '.join(out)), None


def line_of(p, lab, res):
    drv, kode, a, n, zr, zi = p
    lo, hi, vals = res
    return '%s %d %r %d %r %r %s %d %d %s' % (drv, kode, a, n, zr, zi, lab, lo, hi, vals)


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'Numeric',
        'bessel-fixtures.txt')
    rng = random.Random(SEED)
    need = {k: TARGET for k in required_keys()}
    lines, dropped = [], {}
    with Pool(min(8, os.cpu_count() or 1)) as pool:
        for rnd in range(80):
            open_keys = [k for k in need if need[k] > 0]
            if not open_keys:
                break
            batch = []
            for key in open_keys:
                got = 0
                for _ in range(400):
                    p = sample(rng, key)
                    lab, close = region(p)
                    if close:
                        continue
                    uf = 1 if key[1] == 'uflow' else 0
                    if any(need.get(g, 0) > 0 for g in group_keys(p, lab, uf)):
                        batch.append((p, lab))
                        got += 1
                        if got >= max(4, min(need[key], 40)):
                            break
            results = pool.map(evaluate, [p for p, _ in batch], chunksize=4)
            for (p, lab), (res, why) in zip(batch, results):
                if res is None:
                    dropped[why] = dropped.get(why, 0) + 1
                    continue
                keys = group_keys(p, lab, res[1])
                if not any(need.get(g, 0) > 0 for g in keys):
                    continue
                for g in keys:
                    if g in need:
                        need[g] -= 1
                lines.append(line_of(p, lab, res))
            print('round %d: %d lines, %d buckets open' %
                  (rnd, len(lines), sum(1 for k in need if need[k] > 0)), file=sys.stderr)
    short = sorted('%s %s (%d short)' % (k[0], k[1], v) for k, v in need.items() if v > 0)
    print('dropped: %s' % dropped, file=sys.stderr)
    if short:
        print('regions short of points: ' + ', '.join(short), file=sys.stderr)
    with open(out_path, 'w') as f:
        f.write('# Reference values of the Bessel and Airy drivers, written by '
                'tests/Numeric/make_bessel_fixtures.py\n')
        f.write('# (mpmath %s, 30 digits, checked at 42); see the script for the columns.\n'
                % mpmath.__version__)
        f.write('# driver kode fnu|id n zr zi region nzlo nzhi  re im [nrm] per member\n')
        for ln in lines:
            f.write(ln + '\n')
    return 1 if short else 0


if __name__ == '__main__':
    sys.exit(main())

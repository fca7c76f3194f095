#!/usr/bin/python3
# Prints the reference rows of tests/Numeric/BesselK_test.cpp: K_(fnu+k)(z) (times exp(z)
# for kode 2) from mpmath at 30 digits, members 0, n/2 and n-1 (or the first kept one).
# Run with Debian's interpreter: /usr/bin/python3 tests/Numeric/make_kcore_cases.py
import mpmath as mp
mp.mp.dps = 30
R2 = 28.66666665740641
ASCLE = mp.mpf('1.0020841800044864e-289')
# name, zr, zi, fnu, kode, n
CASES = [
    ('closed-half',        3.0, 4.0, 0.5, 1, 5),
    ('closed-tiny-z',      0.01, 0.0, 1.5, 2, 20),
    ('closed-large-re',    680.0, 30.0, 10.5, 2, 5),
    ('series-dnu-0.1',     1.5, 0.7, 0.1, 1, 5),
    ('series-order0-tiny', 1e-10, 0.0, 0.0, 2, 20),
    ('series-abs2',        2.0, 0.0, 2.0, 1, 20),
    ('series-abs2-imag',   0.0, 2.0, 0.1000000001, 1, 5),
    ('series-notes',       0.5, 0.5, 0.3, 1, 1),
    ('series-dnu-0.4',     1.2, -1.1, 7.6, 2, 20),
    ('series-dnu-near-half', 0.3, 0.2, 0.4999999999, 1, 5),
    ('series-z-1e-300',    1e-300, 0.0, 0.3, 1, 1),
    ('miller-above2',      2.0000001, 0.0, 0.7, 1, 20),
    ('miller-imag-axis',   0.0, 10.0, 3.3, 2, 5),
    ('miller-below-r2',    R2 * (1 - 1e-12), 0.0, 60.0, 1, 1),
    ('miller-r2',          R2, 0.0, 0.25, 2, 20),
    ('miller-r2-imag',     0.0, -R2, 1.8, 1, 5),
    ('miller-600i',        0.0, 600.0, 12.2, 2, 5),
    ('miller-600',         600.0, 0.0, 60.0, 1, 20),
    ('below-rescale-bound', 664.5, 5.0, 0.25, 1, 5),
]
def member(z, nu, kode):
    v = mp.besselk(nu, z)
    return v * mp.exp(z) if kode == 2 else v
for name, zr, zi, fnu, kode, n in CASES:
    z = mp.mpc(zr, zi)
    idx = sorted(set([0, n // 2, n - 1]))
    while len(idx) < 3: idx.append(idx[-1])
    vals = [member(z, mp.mpf(fnu) + k, kode) for k in idx]
    cells = ', '.join('{%d, %s, %s}' % (k, mp.nstr(v.real, 17, min_fixed=1, max_fixed=0), mp.nstr(v.imag, 17, min_fixed=1, max_fixed=0)) for k, v in zip(idx, vals))
    print('  {"%s", %r, %r, %r, %d, %d, 0, {%s}},' % (name, zr, zi, fnu, kode, n, cells))
# Runs whose leading members underflow (kode 1): a member counts as underflowed when its
# smaller component is not above the rescaling bound (both components being of one size
# here), or when it is below exp(-elim).
ELIM = mp.mpf('700.9217936944459')
for name, zr, zi, fnu, n in [('underflow-leading', 676.0, 0.5, 130.0, 20), ('underflow-all', 720.0, 3.0, 0.0, 5)]:
    z = mp.mpc(zr, zi)
    ks = [mp.besselk(mp.mpf(fnu) + k, z) for k in range(n)]
    small = [min(abs(mp.re(v)), abs(mp.im(v))) / ASCLE for v in ks]
    nz = sum(1 for m, v in zip(small, ks) if m <= 1 or abs(v) < mp.exp(-ELIM))
    assert all(m < 0.95 for m in small[:nz]) and all(m > 1.05 for m in small[nz:])
    idx = [min(nz, n - 1), min(nz + 1, n - 1), n - 1]
    vals = [mp.besselk(mp.mpf(fnu) + k, z) if k >= nz else mp.mpf(0) for k in idx]
    cells = ', '.join('{%d, %s, %s}' % (k, mp.nstr(mp.re(v), 17, min_fixed=1, max_fixed=0), mp.nstr(mp.im(v), 17, min_fixed=1, max_fixed=0)) for k, v in zip(idx, vals))
    print('  {"%s", %r, %r, %r, 1, %d, %d, {%s}},' % (name, zr, zi, fnu, n, nz, cells))
print('// continuation (mr = 1 for Im z >= 0, else -1)')
for name, zr, zi, fnu, kode, n in [
    ('cont-notes',       -1.5, 0.2, 2.0, 1, 1),
    ('cont-series',      -0.3, -0.4, 0.3, 2, 20),
    ('cont-closed',      -1.0, 1.2, 10.5, 1, 5),
    ('cont-miller',      -5.0, 3.0, 0.6, 1, 1),
    ('cont-large-arg',   -30.0, 0.5, 0.0, 2, 2),
    ('cont-miller-kode2', -8.0, -12.0, 0.2, 2, 1),
    ('cont-large-order', -0.3, 0.01, 40.0, 1, 20),
    ('cont-neg-axis',    -1.7, 0.0, 1.25, 2, 5),
]:
    z = mp.mpc(zr, zi)
    idx = sorted(set([0, n // 2, n - 1]))
    while len(idx) < 3: idx.append(idx[-1])
    vals = [member(z, mp.mpf(fnu) + k, kode) for k in idx]
    cells = ', '.join('{%d, %s, %s}' % (k, mp.nstr(v.real, 17, min_fixed=1, max_fixed=0), mp.nstr(v.imag, 17, min_fixed=1, max_fixed=0)) for k, v in zip(idx, vals))
    print('  {"%s", %r, %r, %r, %d, %d, 0, {%s}},' % (name, zr, zi, fnu, kode, n, cells))

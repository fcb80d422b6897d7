#!/usr/bin/env python3
"""Reference values for the cubic smoothing splines, the straight line and the negative
exponential, computed without the program's code.

Fixed stiffness: scipy's make_smoothing_spline (penalised least squares with the integral
of the squared second derivative) at unit spacing. A stiffness of S years has the smoothing
parameter p = 6 (c - 1)^2 / (c + 2), c = cos(2 pi / S), and corresponds to scipy's
lam = 1 / (2 p). Stiffness 1 (p = 0) is checked against numpy's least-squares line; series shorter than 6
values, which scipy cannot fit, use the dense normal equations below.
Stiffness per row: the same normal equations built densely, Q'Q + P R with the row's p in
its own row of R, solved by numpy.linalg.solve (no band solver).
Negative exponential: the least-squares optimum of a exp(-b t) + d, b found by a bounded
scalar minimisation of the profile sum of squares (a and d by linear least squares).

Run from this folder with Debian's python3-numpy and python3-scipy:
    python3 spline_ref.py
It writes spline_ref.txt and negexp_ref.txt. Each spline case is four lines:
    case <name> <kind> <parameter> <n>
    the n input values (exactly representable as 4-byte floats)
    the n reference values
    the n - 2 row stiffnesses in years
"""
import numpy as np
from scipy.interpolate import make_smoothing_spline
from scipy.optimize import minimize_scalar


def f32(a):
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def fmt(v):
    return " ".join("%.9g" % x for x in v)


def param(S):
    c = np.cos(2 * np.pi / S)
    return 6 * (c - 1) ** 2 / (c + 2)


def fixed(y, S):
    n = len(y)
    p = param(S)
    if p == 0:
        t = np.arange(1, n + 1, dtype=float)
        b, a = np.polyfit(t, y, 1)
        return a + b * t
    if n < 6:  # too short for scipy's B-spline set-up: the dense normal equations
        return per_row(y, [S] * (n - 2))
    x = np.arange(1, n + 1, dtype=float)
    return make_smoothing_spline(x, y, lam=1 / (2 * p))(x)


def per_row(y, stiff):
    n = len(y)
    m = n - 2
    Q = np.zeros((n, m))
    for i in range(m):
        Q[i, i], Q[i + 1, i], Q[i + 2, i] = 1, -2, 1
    A = Q.T @ Q
    for i in range(m):
        p = param(stiff[i])
        A[i, i] += 4 / 3 * p
        if i > 0:
            A[i, i - 1] += p / 3
            A[i - 1, i] += p / 3
    g = np.linalg.solve(A, Q.T @ y)
    return y - Q @ g


def ringwidths(rng, n, level=1.5, decay=0.01, noise=0.25):
    t = np.arange(1, n + 1)
    y = level * np.exp(-decay * t) + 0.4 + 0.3 * np.sin(2 * np.pi * t / 37) + rng.normal(0, noise, n)
    return f32(np.maximum(y, 0.05))


rng = np.random.default_rng(20261214)
out = []

def case(name, kind, par, y, ref, stiff):
    out.append("case %s %s %d %d" % (name, kind, par, len(y)))
    out.append(fmt(y))
    out.append(fmt(ref))
    out.append(" ".join(str(int(s)) for s in stiff))

for name, n, S in [("rw50_s20", 50, 20), ("rw30_s2", 30, 2), ("rw300_s100", 300, 100),
                   ("rw1500_s1000", 1500, 1000), ("rw4_s4", 4, 4), ("rw5_s3", 5, 3),
                   ("rw120_s1", 120, 1), ("rw200_s67", 200, 67)]:
    y = ringwidths(rng, n)
    case(name, "fixed", S, y, fixed(y, S), [S] * (n - 2))

# stiffness code 9 inside spline1: S(i) = min(i + 8, n)
for n in (12, 40):
    y = ringwidths(rng, n)
    s = [min(i + 8, n) for i in range(1, n - 1)]
    case("code9_n%d" % n, "code", 9, y, per_row(y, s), s)

# age-dependent stiffness, start 50 (and a short start of 20 on a long series)
for name, n, s0 in [("age50_n200", 200, 50), ("age20_n900", 900, 20)]:
    y = ringwidths(rng, n)
    s = [s0 + i for i in range(n - 2)]
    case(name, "vector", s0, y, per_row(y, s), s)

with open("spline_ref.txt", "w") as fh:
    fh.write("\n".join(out) + "\n")

# Negative exponential: least-squares a exp(-b t) + d over t = 1..nfit, evaluated over
# 1..neval. The "case" line carries nfit in the parameter field and neval last; the
# number lines are the data, the curve of the least-squares optimum, its a, b, d, and
# "k b a d" of the program's step search on b (second implementation below; k = 0 when
# the search fails).
out = []


def negexp(y, nfit):
    t = np.arange(1, nfit + 1, dtype=float)
    yy = y[:nfit]

    def sse(b):
        X = np.column_stack([np.exp(-b * t), np.ones(nfit)])
        coef, *_ = np.linalg.lstsq(X, yy, rcond=None)
        r = yy - X @ coef
        return r @ r, coef

    res = minimize_scalar(lambda b: sse(b)[0], bounds=(1e-6, 0.5), method="bounded",
                          options={"xatol": 1e-12})
    b = res.x
    (a, d) = sse(b)[1]
    return a, b, d


def step_search(y, nfit):
    """The step search on b: start from the first and last ten means, step 0.0005 doubled
    while the centre moves, halved from the first step at which it stays, at most 34
    iterations; a and d of the last trial, b + h."""
    y = np.asarray(y[:nfit], dtype=np.float64)
    m1, m2 = y[:10].mean(), y[nfit - 10:].mean()
    with np.errstate(divide="ignore"):
        b = (np.log(m1) - np.log(m2)) / (nfit - 10)
    if b <= 0:
        b = 1e-8
    t = np.arange(1, nfit + 1)

    def trial(bj):
        if np.any(t * abs(bj) > 112.8):
            return None
        e = np.exp(-bj * t)
        sx, sxx, sy, sxy = e.sum(), (e * e).sum(), y.sum(), (e * y).sum()
        if sx > 1e15 or sxx > 1e15 or not (sx >= 1e-15 and sxx >= 1e-15):
            return None
        d = (sxx * sy - sx * sxy) / (nfit * sxx - sx * sx)
        a = (sy - nfit * d) / sx
        return ((y - d - a * e) ** 2).sum(), a, d

    h, known, shrink, ec = 0.0005, False, False, 0.0
    for k in range(1, 35):
        r1 = trial(b - h)
        if r1 is None:
            return 0, 0, 0, 0
        if not known:
            r2 = trial(b)
            if r2 is None:
                return 0, 0, 0, 0
            ec, known = r2[0], True
        r3 = trial(b + h)
        if r3 is None:
            return 0, 0, 0, 0
        moved, b1, b3 = False, b - h, b + h
        if r1[0] < ec:
            b, ec, moved = b1, r1[0], True
        if r3[0] < ec:
            b, ec, moved = b3, r3[0], True
        if moved and not shrink:
            h *= 2
        else:
            shrink = True
            h /= 2
            if h <= 5e-7:
                a, d = r3[1], r3[2]
                if d > 9999 or a <= 0 or b < 0:
                    b = 0.0
                return k, b, a, d
    return 0, 0, 0, 0


def ne_case(name, y, nfit, opt):
    n = len(y)
    a, b, d = opt
    t = np.arange(1, n + 1, dtype=float)
    out.append("case %s negexp %d %d" % (name, nfit, n))
    out.append(fmt(y))
    out.append(fmt(a * np.exp(-b * t) + d))
    out.append(fmt([a, b, d]))
    out.append(fmt(step_search(y, nfit)))


for name, n, nfit, level, decay in [("ne150", 150, 150, 2.0, 0.03), ("ne400", 400, 400, 1.2, 0.008),
                                    ("ne60_fit50", 60, 50, 3.0, 0.06)]:
    y = ringwidths(rng, n, level=level, decay=decay, noise=0.1)
    ne_case(name, y, nfit, negexp(y, nfit))

# A steep decay from a start rate near 0: 13 doublings of the step reach the exponent
# limit (20 * |b| > 112.8) and the search fails.
t = np.arange(1, 21)
y = f32(50 * np.exp(-3 * t) + 1 + 0.01 * np.sin(t))
ne_case("steep20", y, 20, (0.0, 0.0, 0.0))

with open("negexp_ref.txt", "w") as fh:
    fh.write("\n".join(out) + "\n")

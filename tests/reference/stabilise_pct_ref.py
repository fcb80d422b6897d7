#!/usr/bin/env python3
"""Reference values for the variance stabilisation with a spline of a percentage of the
chronology's length, computed in plain Python without the program's code.

The stiffness in years is the percentage of the length, truncated. The years with depth > 0
give the mean M and standard deviation S; their absolute deviations from M are smoothed by a
cubic smoothing spline of that many years (50% response at that period: smoothing parameter
p = 6 (c - 1)^2 / (c + 2), c = cos(2 pi / S)), written as the dense normal equations
Q'Q g + p R g = Q'y of the second differences (R: 4/3 on the diagonal, 1/3 beside it) and
solved by Gaussian elimination with partial pivoting, not the program's band solver; the
curve is y - Q g. Each deviation is divided by the curve, takes the sign of its deviation,
and the result is brought to mean M and deviation S (sample deviations, n - 1), with values
below 0 set to 0.

Run from this folder with any python3 (standard library only):
    python3 stabilise_pct_ref.py
It writes stabilise_pct_ref.txt: one record per line, "key v1 v2 ...", per case <name>:
<name>_x (the chronology), <name>_code (the percentage code), <name>_nspl (the years),
<name>_curve and <name>_stab. The tests read that file; CI does not run this script.
"""
import math
import random
import statistics


def param(S):
    c = math.cos(2 * math.pi / S)
    return 6 * (c - 1) ** 2 / (c + 2)


def solve(A, b):
    """Gaussian elimination with partial pivoting on a dense matrix."""
    m = len(b)
    A = [row[:] + [b[i]] for i, row in enumerate(A)]
    for k in range(m):
        piv = max(range(k, m), key=lambda r: abs(A[r][k]))
        A[k], A[piv] = A[piv], A[k]
        for r in range(k + 1, m):
            f = A[r][k] / A[k][k]
            if f != 0.0:
                row_r, row_k = A[r], A[k]
                for j in range(k, m + 1):
                    row_r[j] -= f * row_k[j]
    g = [0.0] * m
    for k in range(m - 1, -1, -1):
        s = A[k][m] - sum(A[k][j] * g[j] for j in range(k + 1, m))
        g[k] = s / A[k][k]
    return g


def spline(y, S):
    n = len(y)
    m = n - 2
    p = param(S)
    # Q is n x m with column i holding 1, -2, 1 in rows i, i+1, i+2.
    def q(r, i):
        return (1.0, -2.0, 1.0)[r - i] if 0 <= r - i <= 2 else 0.0
    A = [[0.0] * m for _ in range(m)]
    for i in range(m):
        for j in range(max(0, i - 2), min(m, i + 3)):
            A[i][j] = sum(q(r, i) * q(r, j) for r in range(n))
        A[i][i] += 4.0 / 3.0 * p
        if i > 0:
            A[i][i - 1] += p / 3.0
            A[i - 1][i] += p / 3.0
    rhs = [sum(q(r, i) * y[r] for r in range(i, i + 3)) for i in range(m)]
    g = solve(A, rhs)
    return [y[r] - sum(q(r, i) * g[i] for i in range(max(0, r - 2), min(m, r + 1))) for r in range(n)]


def stabilise(x, depth, code):
    n = len(x)
    nspl = abs(code) * n // 100
    used = [i for i in range(n) if depth[i] > 0]
    M = statistics.fmean(x[i] for i in used)
    S = statistics.stdev(x[i] for i in used)
    a = list(x)
    for i in used:
        a[i] = abs(x[i] - M)
    curve = spline(a, nspl)
    s = [a[i] / curve[i] * (-1 if x[i] - M < 0 else 1) for i in used]
    m2, s2 = statistics.fmean(s), statistics.stdev(s)
    stab = [max(0.0, (v - m2) / s2 * S + M) for v in s]
    return nspl, curve, stab


# A chronology about 1 whose spread falls from 0.4 to 0.1 along its length.
def fanning(n, seed):
    rng = random.Random(seed)
    return [round(1 + (0.4 - 0.3 * i / (n - 1)) * rng.gauss(0, 1), 4) for i in range(n)]


def put(out, key, values):
    out.write(key + " " + " ".join("%.10g" % v for v in values) + "\n")


with open("stabilise_pct_ref.txt", "w") as out:
    # 67% of 300 years is 201 exactly; 33% of 290 is 95.7, truncated to 95.
    for name, n, code, seed in [("p67_n300", 300, -67, 9), ("p33_n290", 290, -33, 10)]:
        x = fanning(n, seed)
        depth = [3] * n
        nspl, curve, stab = stabilise(x, depth, code)
        put(out, name + "_x", x)
        put(out, name + "_code", [code])
        put(out, name + "_nspl", [nspl])
        put(out, name + "_curve", curve)
        put(out, name + "_stab", stab)

#!/usr/bin/env python3
"""Reference values for the variance stabilisation with a spline of a percentage of the
chronology's length, computed in plain Python without the program's code.

The stiffness in years is the percentage of the length, truncated. The years with depth > 0
give the mean M and standard deviation S; their absolute deviations from M are smoothed by a
cubic smoothing spline of that many years (50% response at that period), written as dense
normal equations and solved by Gaussian elimination (plain_spline.py), not by the program's
band solver. Each deviation is divided by the curve, takes the sign of its deviation,
and the result is brought to mean M and deviation S (sample deviations, n - 1), with values
below 0 set to 0.

Run from this folder with any python3 (standard library only):
    python3 stabilise_pct_ref.py
It writes stabilise_pct_ref.txt: one record per line, "key v1 v2 ...", per case <name>:
<name>_x (the chronology), <name>_code (the percentage code), <name>_nspl (the years),
<name>_curve and <name>_stab. The tests read that file; CI does not run this script.
"""
import random
import statistics

from plain_spline import spline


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

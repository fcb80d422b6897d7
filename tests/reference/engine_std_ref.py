#!/usr/bin/env python3
"""Reference standard chronologies of a small data set, computed without the program's code,
in plain Python (double precision throughout, no third-party modules).

Method (the published standard-chronology procedure):
  * each series is detrended by its own curve: the horizontal mean of the series (option 6)
    or a cubic smoothing spline of 20 years (option 20). The spline of S years minimises
    sum (y - g)^2 + p-weighted roughness in Reinsch's form: with Q the n x (n-2) second
    difference matrix and R the tridiagonal matrix (4/3 on the diagonal, 1/3 beside it)
    times p = 6 (c - 1)^2 / (c + 2), c = cos(2 pi / S), the fit is g = y - Q (Q'Q + pR)^-1 Q'y
    (solved here by dense Gaussian elimination);
  * indices are ratios y / g, or residuals y - g rescaled to the mean and standard deviation
    of the ratios, negatives set to 0;
  * the chronology is the arithmetic mean of the indices per calendar year, its spread the
    standard deviation with divisor n - 1 (0 for a single value), the depth the count;
  * the chronology is brought to mean 1 over all years (negatives clipped to 0), then to mean
    1 over the years after the leading stretch covered by one series only, and, when asked,
    centred once more on 1 over those years.

Run from this folder:  python3 engine_std_ref.py   (writes engine_std_ref.txt)
"""
import math
import struct

from plain_spline import spline


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def fmt(v):
    return " ".join("%.9g" % x for x in v)


# The data set: id, first year, length. Series A stands alone for its first 12 years.
SERIES = [("ENGA", 1800, 60), ("ENGB", 1812, 60), ("ENGC", 1815, 50), ("ENGD", 1820, 60),
          ("ENGE", 1830, 40)]

state = 12345


def rnd():
    global state
    state = (state * 1103515245 + 12345) % 2147483648
    return state / 2147483648.0


def ringwidths(k, n):
    vals = []
    for t in range(1, n + 1):
        v = (1.2 + 0.3 * k) * math.exp(-0.03 * t) + 0.6 + 0.25 * math.sin(2 * math.pi * t / 11 + k) \
            + 0.3 * (rnd() - 0.5)
        vals.append(f32(round(max(v, 0.05), 2)))  # hundredths of a millimetre, as read
    return vals


def mean(v):
    return sum(v) / len(v)


def sd(v):
    if len(v) < 2:
        return 0.0
    m = mean(v)
    return math.sqrt(sum((x - m) ** 2 for x in v) / (len(v) - 1))


def indices(y, g, resid):
    r = [a / b for a, b in zip(y, g)]
    if not resid:
        return r
    e = [a - b for a, b in zip(y, g)]
    me, se, mr, sr = mean(e), sd(e), mean(r), sd(r)
    return [max((x - me) / se * sr + mr, 0.0) for x in e]


data = [ringwidths(k, n) for k, (_, _, n) in enumerate(SERIES)]
ify = min(f for _, f, _ in SERIES)
ily = max(f + n - 1 for _, f, n in SERIES)
nyr = ily - ify + 1

out = []
for (sid, first, n), vals in zip(SERIES, data):
    out.append("series %s %d %d" % (sid, first, n))
    out.append(fmt(vals))

for name, iopt, resid, centre in [("spline20_ratios", 20, 0, 1), ("spline20_resids", 20, 1, 1),
                                  ("mean_ratios", 6, 0, 0), ("mean_resids", 6, 1, 0)]:
    years = [[] for _ in range(nyr)]
    for (sid, first, n), y in zip(SERIES, data):
        g = spline(y, iopt) if iopt >= 10 else [mean(y)] * n
        for j, v in enumerate(indices(y, g, resid)):
            years[first - ify + j].append(v)
    crn = [mean(v) for v in years]
    spread = [sd(v) for v in years]
    depth = [len(v) for v in years]
    mn0 = mean(crn)
    adj = [max(c - mn0 + 1.0, 0.0) for c in crn]
    nlow1 = 0
    while nlow1 < nyr and depth[nlow1] == 1:
        nlow1 += 1
    m1 = mean(adj[nlow1:])
    adj = [c - m1 + 1.0 for c in adj]
    if centre:
        m = mean(adj[nlow1:])
        adj = [c - m + 1.0 for c in adj]
    adj = [max(c, 0.0) for c in adj]
    out.append("case %s %d %d %d %d" % (name, iopt, resid, centre, nyr))
    out.append(fmt(crn))
    out.append(fmt(spread))
    out.append(" ".join(str(d) for d in depth))
    out.append(fmt(adj))



# One signal-free iteration (the published signal-free method), from the centred standard
# chronology of a case: every series' measurements divided by the chronology (ratios) or less
# it (residuals) in the years that hold two or more series, rescaled to the series' mean
# measurement (the series that carries the leading depth-1 stretch over its values after it),
# residuals lifted so that none is negative; the 20-year spline fitted to these and the
# indices taken from the unchanged measurements and that curve. Reported: the chronology of
# these indices (mean 1 over the years after the stretch, negatives kept) with its spread,
# and the four statistics of the absolute differences from the standard chronology over the
# years after the stretch (no difference spline): unweighted mean and median, and the same of
# the differences weighted by sqrt(depth / largest depth).
def median(v):
    v = sorted(v)
    n = len(v)
    return v[n // 2] if n % 2 else 0.5 * (v[n // 2 - 1] + v[n // 2])


def signal_free(std, depth, resid, nlow1):
    years = [[] for _ in range(nyr)]
    for (sid, first, n), y in zip(SERIES, data):
        off = first - ify
        x = []
        for j in range(n):
            r, c = off + j, std[off + j]
            if resid:
                x.append(y[j] - c if depth[r] >= 2 else y[j])
            else:
                x.append(y[j] / c if depth[r] > 1 and c > 0 else y[j])
        j0 = nlow1 if first == ify and 0 < nlow1 < n else 0
        target = mean(y[j0:])
        m = mean(x[j0:])
        x = x[:j0] + [(v - m + target) if resid else (v / m * target) for v in x[j0:]]
        if resid:
            low = min(x)
            if low < 0:
                x = [v - low for v in x]
        g = [max(v, 0.02) for v in spline(x, 20)]
        for j, v in enumerate(indices(y, g, resid)):
            years[off + j].append(v)
    crn = [mean(v) for v in years]
    spread = [sd(v) for v in years]
    ms = mean(crn[nlow1:])
    final = [c - ms + 1.0 for c in crn]
    # The iteration's own chronology: negatives cleared, centred on 1 after the stretch.
    it = [max(c, 0.0) for c in crn]
    m1 = mean(it[nlow1:])
    it = [max(c - m1 + 1.0, 0.0) for c in it]
    dif = [abs(a - b) for a, b in zip(std, it)][nlow1:]
    dep = depth[nlow1:]
    dmax = max(dep)
    w = [math.sqrt(dd) / math.sqrt(dmax) * v for dd, v in zip(dep, dif)]
    return final, spread, [mean(dif), median(dif), mean(w), median(w)]


for name, resid in [("sf_spline20_ratios", 0), ("sf_spline20_resids", 1)]:
    years = [[] for _ in range(nyr)]
    for (sid, first, n), y in zip(SERIES, data):
        for j, v in enumerate(indices(y, spline(y, 20), resid)):
            years[first - ify + j].append(v)
    crn = [mean(v) for v in years]
    depth = [len(v) for v in years]
    nlow1 = 0
    while nlow1 < nyr and depth[nlow1] == 1:
        nlow1 += 1
    mn0 = mean(crn)
    std = [max(c - mn0 + 1.0, 0.0) for c in crn]
    m1 = mean(std[nlow1:])
    std = [c - m1 + 1.0 for c in std]
    m = mean(std[nlow1:])
    std = [max(c - m + 1.0, 0.0) for c in std]
    final, spread, stats = signal_free(std, depth, resid, nlow1)
    out.append("sfcase %s %d %d" % (name, resid, nyr))
    out.append(fmt(final))
    out.append(fmt(spread))
    out.append(fmt(stats))

with open("engine_std_ref.txt", "w") as f:
    f.write("\n".join(out) + "\n")

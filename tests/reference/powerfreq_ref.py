#!/usr/bin/env python3
"""Reference power spectra of hand-made chronologies, computed without the program's code,
in plain Python (double precision, no third-party modules).

Method (Blackman-Tukey estimate as published, lag window applied as Hamming smoothing across
frequencies):
  * the input is the years whose sample depth is 5 or more, in calendar order, joined over
    any stretch of lower depth; N is their number;
  * L = N // 3 lags (N // 5 beyond 1000 values), L + 1 frequencies j / (2 L), j = 0..L;
  * autocovariances about the mean: c0 = sum (x - m)^2 / N, ck = sum (x(t) - m)(x(t+k) - m) / (N - k);
  * raw estimate s_j = (2 / pi) (c0 / 2 + sum_{k=1}^{L-1} ck cos(pi j k / L) + cL cos(pi j) / 2);
  * smoothed with weights 0.23, 0.54, 0.23 across neighbours (0.54, 0.46 at the two ends).

Each case lists its years (year, depth, standard chronology, its spread, signal-free
chronology) and, when at least 9 years qualify, the frequencies and both spectra.
Years that do not qualify carry values far from the rest, so taking one in shows.

Run from this folder:  python3 powerfreq_ref.py   (writes powerfreq_ref.txt)
"""
import math
import struct


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def fmt(v):
    return " ".join("%.9g" % x for x in v)


state = 20240611


def rnd():
    """Uniform in [0, 1) from a fixed linear congruential sequence."""
    global state
    state = (state * 1103515245 + 12345) % 2147483648
    return state / 2147483648.0


def chronology(depths):
    rows = []
    for y, dep in enumerate(depths, start=1):
        if dep >= 5:
            std = 1.0 + 0.3 * math.sin(2 * math.pi * y / 11.0) + 0.2 * (rnd() - 0.5)
            ssf = 1.0 + 0.25 * math.sin(2 * math.pi * y / 37.0) + 0.15 * math.cos(
                2 * math.pi * y / 5.0) + 0.2 * (rnd() - 0.5)
        else:
            std, ssf = 7.5 + y % 3, 0.05
        sig = 0.4 + 0.1 * rnd()
        rows.append((dep, f32(std), f32(sig), f32(ssf)))
    return rows


def spectrum(x):
    n = len(x)
    lags = n // 3 if n <= 1000 else n // 5
    m = sum(x) / n
    d = [v - m for v in x]
    c = [sum(d[t] * d[t + k] for t in range(n - k)) / (n - k if k else n) for k in range(lags + 1)]
    raw = []
    for j in range(lags + 1):
        s = 0.5 * c[0] + 0.5 * c[lags] * math.cos(math.pi * j)
        s += sum(c[k] * math.cos(math.pi * j * k / lags) for k in range(1, lags))
        raw.append(2.0 / math.pi * s)
    sm = [0.54 * raw[0] + 0.46 * raw[1]]
    sm += [0.23 * (raw[j - 1] + raw[j + 1]) + 0.54 * raw[j] for j in range(1, lags)]
    sm.append(0.46 * raw[lags - 1] + 0.54 * raw[lags])
    freq = [j / (2.0 * lags) for j in range(lags + 1)]
    return freq, sm


# name, first year, curve-fit code, depths by year
CASES = [
    # low depth at the start, a stretch of depth 3-4 inside the span, low depth at the end,
    # years of depth exactly 5
    ("gaps", 1701, 6, [1, 2, 3, 4, 4, 4, 4, 4] + [5, 6, 7, 8, 9, 10, 11, 12] * 4 + [3, 4, 4, 3, 4]
     + [5] * 3 + list(range(6, 46)) + [4, 4]),
    ("raw300", 1650, 0, [2, 3, 4] + [6] * 300),
    ("long1001", 900, 6, [5] * 1001),
    ("nine", 1800, 6, [4] * 4 + [5] * 9 + [4] * 3),
    ("eight", 1800, 6, [5] * 4 + [4] + [5] * 4 + [3] * 6),
    ("none", 1800, 6, [4] * 40),
]

with open("powerfreq_ref.txt", "w") as out:
    out.write("# written by powerfreq_ref.py\n")
    for name, ify, code, depths in CASES:
        rows = chronology(depths)
        std = [r[1] for r in rows if r[0] >= 5]
        ssf = [r[3] for r in rows if r[0] >= 5]
        out.write("case %s %d %d %d\n" % (name, ify, code, len(std)))
        for y, r in enumerate(rows):
            out.write("%d %d %s\n" % (ify + y, r[0], fmt(r[1:])))
        if len(std) >= 9:
            freq, pstd = spectrum(std)
            _, pssf = spectrum(ssf)
            out.write("freq " + fmt(freq) + "\n")
            out.write("pstd " + fmt(pstd) + "\n")
            out.write("pssf " + fmt(pssf) + "\n")

#!/usr/bin/env python3
"""Writes the censoring fixture tests/data/cen4.rwl and, for each censoring choice, the
censored data set the program must write (tests/data/cen4_expected/). The choices are
worked out here directly from the years, independently of the program: which series stay,
their new years, and the decadal ring-width lines in thousandths with the -9999 marker."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

SERIES = [("AAA01", 1801, 1850), ("AAA02", 1790, 1869), ("BBB01", 1825, 1884), ("BBB02", 1840, 1869)]
TITLES = ["CEN4 Censoring test site, four short series made by hand",
          "Every censoring choice of the series processing menu",
          "Ring widths in hundredths of a millimetre"]


def value(s, y):  # hundredths
    return 20 + (y * 7 + s * 13) % 180


def decades(first, n):
    """(line year, number of slots) of the decadal lines of a series from year first."""
    out, y, k = [], first, 0
    slots = 10 - first % 10
    while True:
        out.append((y, slots))
        k += slots
        if k > n:  # the slot after the last value (the marker) is on this line
            return out
        y += slots
        slots = 10


def write_input():
    lines = [t for t in TITLES]
    for s, (sid, f, l) in enumerate(SERIES, 1):
        vals = [value(s, y) for y in range(f, l + 1)] + [999]
        k = 0
        for y, slots in decades(f, l - f + 1):
            chunk = vals[k:k + slots]
            k += len(chunk)
            lines.append(f"{sid:<8}{y:4d}" + "".join(f"{v:6d}" for v in chunk))
    with open(os.path.join(DATA, "cen4.rwl"), "w") as fh:
        fh.write("\n".join(lines) + "\n")


def censored(code, kept):
    """kept: list of (id, original series number, first, last)."""
    out = [(t.ljust(84) + code.upper()).ljust(100) for t in TITLES]
    tag = code.lower() + "  "
    for sid, s, f, l in kept:
        vals = [value(s, y) * 10 for y in range(f, l + 1)] + [-9999]
        k = 0
        for y, slots in decades(f, l - f + 1):
            chunk = vals[k:k + slots]
            k += len(chunk)
            line = f"{sid:<8}{y:4d}" + "".join(f"{v:6d}" for v in chunk)
            if len(chunk) == 10:
                line += "  " + tag
            out.append(line)
    return "\n".join(out) + "\n"


def main():
    write_input()
    d = os.path.join(DATA, "cen4_expected")
    os.makedirs(d, exist_ok=True)
    ser = {sid: (s, f, l) for s, (sid, f, l) in enumerate(SERIES, 1)}

    def keep(pred, cut=lambda sid, f, l: (f, l)):
        res = []
        for sid, (s, f, l) in ser.items():
            if pred(f, l):
                nf, nl = cut(sid, f, l)
                res.append((sid, s, nf, nl))
        return res

    files = {
        "cen4_mnsl=60.txt": censored("MNSL", keep(lambda f, l: l - f + 1 >= 60)),
        "cen4_mxsy=1801.txt": censored("MXSY", keep(lambda f, l: f <= 1801)),
        "cen4_mnsy=1825.txt": censored("MNSY", keep(lambda f, l: f >= 1825)),
        "cen4_trunb=1830.txt": censored("TRNB", keep(lambda f, l: True, lambda sid, f, l: (max(f, 1830), l))),
        "cen4_truna=1860.txt": censored("TRNA", keep(lambda f, l: True, lambda sid, f, l: (f, min(l, 1860)))),
        "cen4_comm=1830-1860.txt": censored("COMM", keep(lambda f, l: f <= 1830 and l >= 1860,
                                                          lambda sid, f, l: (1830, 1860))),
    }
    for name, text in files.items():
        with open(os.path.join(d, name), "w") as fh:
            fh.write(text)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Censored data sets of two real files, worked out independently of the program: ca667.rwl
for the common period -600..-100 (censoring choice 7) and nd013.rwl for a minimum segment
length of 100 (choice 2). The decadal ring-width file is parsed here (id
and year fields by the position of the minus sign, values in thousandths up to the -9999
marker), the series that cover the period are kept and cut to it, and the decadal lines of
the censored data set are written (layout of the year field by the line's year, the -9999
marker after the last value, a measured 999 written as 1000, the tag after ten values)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def parse(path):
    titles, series, cur = [], [], None
    for raw in open(path, encoding="latin-1"):
        line = raw.rstrip("\r\n").ljust(80)
        if line[7] == "-":
            sid, year = line[0:7], line[7:12]
        elif line[6] == "-":
            sid, year = line[0:6], line[6:12]
        else:
            sid, year = line[0:8], line[8:12]
        try:
            year = int(year)
        except ValueError:
            if cur is None and len(titles) < 3:
                titles.append(line[:100])
            continue
        if cur is None:
            cur = [sid.ljust(8), year, []]
        for k in range(10):
            f = line[12 + 6 * k:18 + 6 * k]
            if not f.strip():
                continue
            v = int(f)
            if v in (-9999, 999):
                series.append(cur)
                cur = None
                break
            cur[2].append(v)
    return titles, series


def first_slots(year):
    r = abs(year) % 10
    if year >= 0:
        return 10 - r
    return r if r else 10


def year_field(sid, y):
    if y > -1000:
        return f"{sid[:8]:<8}{y:4d}"
    if y >= -9999 and y != -1000:
        return f"{sid[:7]:<7}{y:5d}"
    return f"{sid[:6]:<6}{y:6d}"


def write(name, titles, code, kept):
    """kept: (id, first year, values in thousandths) of each series of the censored set."""
    out = [(t.ljust(84)[:84] + code.upper()).ljust(100) for t in (titles + [""] * 3)[:3]]
    tag = "  " + code.lower() + "  "
    for sid, first, vals in kept:
        cut = [1000 if v == 999 else v for v in vals] + [-9999]
        y, k, slots = first, 0, first_slots(first)
        while k < len(cut):
            chunk = cut[k:k + slots]
            line = year_field(sid, y) + "".join(f"{v:6d}" for v in chunk)
            if len(chunk) == 10:
                line += tag
            out.append(line)
            k += len(chunk)
            y += slots
            slots = 10
    d = os.path.join(DATA, "censored_expected")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "w") as fh:
        fh.write("\n".join(out) + "\n")
    print(name, len(kept), "series kept")


def main():
    titles, series = parse(os.path.join(DATA, "ca667.rwl"))
    y1, y2 = -600, -100
    kept = [(sid, y1, vals[y1 - first:y2 - first + 1]) for sid, first, vals in series
            if first <= y1 and first + len(vals) - 1 >= y2]
    write(f"ca667_comm={y1:4d}-{y2:4d}.txt", titles, "comm", kept)

    titles, series = parse(os.path.join(DATA, "nd013.rwl"))
    kept = [(sid, first, vals) for sid, first, vals in series if len(vals) >= 100]
    write("nd013_mnsl=100.txt", titles, "mnsl", kept)


if __name__ == "__main__":
    main()

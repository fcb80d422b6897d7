#!/usr/bin/env python3
"""The real decadal ring-width files of tests/data, each saved with every line-end form the
data bank uses (LF, CR LF, CR alone, CR CR LF, and all four mixed in one file), loaded by the
built program through choice 1 of its input-format menu. The series count and span the
program reports must agree with a count made here on its own: records split at any line
end, a line whose year field reads as an integer is a data line, a series runs to its end
marker (999 or -9999). A file with negative values (gaps) must instead end at the gap test
with the number of negative values counted here.

Usage: line_ends.py <Morvakent_2019 executable> <tests/data folder>"""
import glob
import os
import re
import subprocess
import sys
import tempfile

FORMS = {
    "lf": ["\n"],
    "crlf": ["\r\n"],
    "cr": ["\r"],
    "crcrlf": ["\r\r\n"],
    "mixed": ["\n", "\r\n", "\r", "\r\r\n"],
}


def records(text):
    recs = re.split(r"\r\n|\r|\n", text)
    if recs and recs[-1] == "":
        recs.pop()
    return recs


def count(recs):
    """Series count, first year, last year and negative values of a decadal ring-width file."""
    series, negatives, cur = [], 0, None
    for rec in recs:
        line = rec.ljust(80)
        if line[7] == "-":
            year = line[7:12]
        elif line[6] == "-":
            year = line[6:12]
        else:
            year = line[8:12]
        if not year.strip():
            continue
        try:
            year = int(year)
            fields = [line[12 + 6 * k:18 + 6 * k] for k in range(10)]
            values = [int(f) if f.strip() else None for f in fields]
        except ValueError:
            continue  # a title or header line
        if cur is None:
            r = abs(year) % 10
            slots = (10 - r) if year >= 0 else (r or 10)
            cur = [year, 0]
        else:
            slots = 10
        for v in values[:slots]:
            if v in (999, -9999):
                series.append(cur)
                cur = None
                break
            if v is not None:
                cur[1] += 1
                negatives += v < 0
    first = min(s[0] for s in series)
    last = max(s[0] + s[1] - 1 for s in series)
    return len(series), first, last, negatives


def run(exe, folder, name):
    p = subprocess.run([exe], cwd=folder, input=(name + "\n1\n/\n").encode(), capture_output=True, timeout=300)
    return p.returncode, p.stdout.decode("latin-1")


def main():
    exe, data = sys.argv[1], sys.argv[2]
    failures = 0
    files = sorted(glob.glob(os.path.join(data, "*.rwl")))
    if not files:
        print("no .rwl files in", data)
        return 1
    for path in files:
        name = os.path.basename(path)
        with open(path, encoding="latin-1", newline="") as fh:
            recs = records(fh.read())
        ns, first, last, negatives = count(recs)
        for form, ends in FORMS.items():
            text = "".join(rec + ends[i % len(ends)] for i, rec in enumerate(recs))
            with tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, name), "w", encoding="latin-1", newline="") as fh:
                    fh.write(text)
                status, out = run(exe, folder, name)
            if negatives:
                want = f" Missing (negative) values encountered: {negatives:9d}"
            else:
                want = f"{' Total series read in:':29}{ns:6d}{first:6d}{last:6d}{last - first + 1:6d}"
            # Gaps end the run abnormally (status 1); "/" at the index-kind question ends it with 0.
            ok = status == (1 if negatives else 0) and want in out.split("\n")
            print(f"{'ok  ' if ok else 'FAIL'} {name:10} {form:7} expected [{want.strip()}]")
            if not ok:
                failures += 1
                got = [l for l in out.split("\n") if "Total series" in l or "encountered:" in l or "ERROR" in l]
                print("      program said:", got or out[-600:])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

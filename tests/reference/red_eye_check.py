"""Checks the red-eye reductions against a numpy model.

  red_eye_check.py FOLDER
      reads FOLDER/cases.txt, one case a line: BEFORE.fits AFTER.fits OPERATION PARAMS...
        auto                     the automatic reduction
        manual CX CT S F         the reduction around column CX, top offset CT, box side S, factor F
      The FITS files hold the three colour planes, read with astropy; pixel (x, y) is
      data[c, y - 1, x - 1], the first stored row being the bottom row y = 1.

Model, every step in numpy's extended precision (the x87 80-bit type on amd64), halves to even:
  red         R / 1.5 >= G and R > 0
  Y           0.241 R + 0.691 G + 0.068 B, kept as a double
  pull by a   each channel v becomes |Y + (v - Y) * a|, rounded and limited to 0..65535
  auto        a = 1.5 G / R on red pixels of columns 2..W-1 and rows 1..H-2
  manual      k = round(S / 2); offsets t = CT-k..CT+k in 0..H-1 (plane row H - t), columns
              c = CX-k..CX+k in 1..W; a = (2d / (sqrt(2) S))^(F / 10) * G / (R / 1.5) on red pixels,
              d the distance from (CX, CT)
Besides the model, the fixture's own promises are checked: pure red pixels become their grey
round(0.241 R), pixels with R < 1.5 G and the border of the automatic reduction are untouched.
"""
import os
import sys

import numpy as np

from calibration_check import read_plane

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"


def pull(r, g, b, a):
    y = (L("0.241") * r + L("0.691") * g + L("0.068") * b).astype(np.float64).astype(L)
    return [np.clip(np.rint(np.abs(y + (v - y) * a)), 0, 65535) for v in (r, g, b)]


def is_red(r, g):
    return (r / L("1.5") >= g) & (r > 0)


def reduce_auto(planes):
    out = planes.copy()
    r, g, b = (p[0:-2, 1:-1] for p in planes)  # rows 1..H-2, columns 2..W-1
    red = is_red(r, g)
    a = np.where(red, L("1.5") * g / np.where(r > 0, r, 1), L(1))
    new = pull(r, g, b, a)
    for c in range(3):
        out[c, 0:-2, 1:-1] = np.where(red, new[c], planes[c, 0:-2, 1:-1])
    return out


def reduce_manual(planes, cx, ct, s, factor):
    out = planes.copy()
    _, h, w = planes.shape
    k = int(np.rint(L(s) / L(2)))
    for t in range(max(ct - k, 0), min(ct + k, h - 1) + 1):
        for c in range(max(cx - k, 1), min(cx + k, w) + 1):
            y, x = h - t - 1, c - 1
            r, g, b = planes[:, y, x]
            if not is_red(r, g):
                continue
            d = np.sqrt(L((t - ct) ** 2 + (c - cx) ** 2))
            a = np.power(L(2) * d / (np.sqrt(L(2)) * L(s)), L(factor) / L(10)) * g / (r / L("1.5"))
            out[:, y, x] = [v for v in pull(r, g, b, a)]
    return out


def promises(op, before, after):
    """What the reductions promise of the fixture, apart from the model."""
    r, g, b = before.astype(L)
    problems = []
    if op == "auto":
        inner = np.zeros(r.shape, bool)
        inner[0:-2, 1:-1] = True
        pure = inner & (before[1] == 0) & (before[2] == 0) & (before[0] > 0)
        # round(0.241 R) of the exact product, halves to even, in integers.
        q, rem = np.divmod(241 * before[0], 1000)
        grey = q + ((rem > 500) | ((rem == 500) & (q % 2 == 1)))
        if not pure.any() or not all(np.array_equal(after[c][pure], grey[pure]) for c in range(3)):
            problems.append("pure red pixels are not their grey 0.241 R")
        if not np.array_equal(after[:, ~inner], before[:, ~inner]):
            problems.append("the border changed")
        if int(((after != before).any(axis=0) & inner).sum()) < inner.sum() // 4:
            problems.append("too few pixels changed for the fixture")
    keep = r < L("1.5") * g
    if not keep.any() or not np.array_equal(after[:, keep], before[:, keep]):
        problems.append("a pixel with R < 1.5 G changed")
    return problems


def cases(folder):
    """The words of each line of FOLDER/cases.txt that has any."""
    for line in open(os.path.join(folder, "cases.txt")):
        if line.split():
            yield line.split()


def report(label, before, after, want, problems):
    """Prints how the case went (planes indexed [c, y - 1, x - 1]); True when it is right."""
    diff = np.argwhere(want != after)
    changed = int((after != before).any(axis=0).sum())
    if not len(diff) and not problems:
        print(f"{label}: ok ({changed} pixels changed)")
        return True
    print(f"{label}: {len(diff)} samples differ ({changed} pixels changed) {'; '.join(problems)}")
    for idx in diff[:5]:
        i = tuple(idx)
        print(f"  plane {i[0]} at x-1={i[2]} y-1={i[1]}: before {before[i]} got {after[i]} expected {want[i]}")
    return False


def verify(folder):
    bad = count = 0
    for before_name, after_name, op, *params in cases(folder):
        params = [int(p) for p in params]
        before = read_plane(os.path.join(folder, before_name))
        after = read_plane(os.path.join(folder, after_name))
        planes = before.astype(L)
        want = reduce_auto(planes) if op == "auto" else reduce_manual(planes, *params)
        count += 1
        bad += not report(f"{op} {params}", before, after, want.astype(np.int64), promises(op, before, after))
    print(f"{count} cases, {bad} with mismatches")
    return 1 if bad or count == 0 else 0


if __name__ == "__main__":
    sys.exit(verify(sys.argv[1]))

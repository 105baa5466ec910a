"""Checks what the filtering-masks and Savitzky-Golay windows do to one plane.

Argument: the work folder. size.txt holds W and H, input.u16 the plane (H x W little-endian
samples, row 0 the bottom row y = 1, fully selected). cases.txt holds one case a line:

    mask i output       row i of the filtering-masks list applied by its Apply button
    savgol n output     the Savitzky-Golay item over n points applied by its Apply button

The 28 rows of the list are written out here from the filters' definitions, independently of
the program's table: rows 0-20 and 24 are masks (first row weighing the row below the pixel, so
scipy.ndimage.correlate with mode='nearest' and the kernel as it is), s * n * gain + offset
clamped and rounded halves to even; rows 21-23 scipy's median_filter, grey_dilation and
grey_erosion; rows 25-27 the numpy models of neighbourhood_check.py. The Savitzky-Golay
coefficients come from scipy.signal.savgol_coeffs(n, 2) times 35, 429 and 323, laid on the four
lines of a star kernel whose sum (89, 1449, 1163) normalises it."""
import os
import sys

import numpy as np
from scipy import signal

import neighbourhood_check as models
from filter_models import L, blend, convolved, differs, star

ROOT2 = np.float64(np.sqrt(L(2)))

MASKS = {
    0: ([0, 1, 0, 1, -5, 1, 0, 1, 0], 0, 1),
    1: ([1, 1, 1, 1, -9, 1, 1, 1, 1], 0, 1),
    2: ([-0.0625, -0.125, -0.0625, -0.125, 0.8125, -0.125, -0.0625, -0.125, -0.0625], 0, 1),
    3: ([1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1], 0, 1),
    4: ([1, 1, 1, 1, -8, 1, 1, 1, 1], 32768, 1),
    5: ([1, 1, 1, 1, -8, 1, 1, 1, 1], 65535, -1),
    6: ([-1, 0, 1, -ROOT2, 0, ROOT2, -1, 0, 1], 0, 1),
    7: ([-1, 0, 1, -2, 0, 2, -1, 0, 1], 0, 1),
    8: ([-1, -2, -1, 0, 0, 0, 1, 2, 1], 0, 1),
    9: ([1, 0, -1, 2, 0, -2, 1, 0, -1], 0, 1),
    10: ([1, 2, 1, 0, 0, 0, -1, -2, -1], 0, 1),
    11: ([-1, 0, 1, -2, 0, 2, -1, 0, 1], 65535, -1),
    12: ([-1, 1, 1, -1, -2, 1, -1, 1, 1], 0, 1),
    13: ([1, 1, 1, -1, -2, 1, -1, -1, 1], 0, 1),
    14: ([1, 1, 1, 1, -2, 1, -1, -1, -1], 0, 1),
    15: ([-3, -3, 5, -3, 0, 5, -3, -3, 5], 0, 1),
    16: ([5, 5, 5, -3, 0, -3, -3, -3, -3], 0, 1),
    17: ([-1, 0, 1, -1, 0, 1, -1, 0, 1], 0, 1),
    18: ([1] * 9, 0, 1),
    19: ([1] * 25, 0, 1),
    20: ([1, 2, 1, 2, 4, 2, 1, 2, 1], 0, 1),
    24: ([0.5, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 0.5], 0, 1),
}
STAR_SUMS = {5: 89, 11: 1449, 17: 1163}
SAVGOL_SCALE = {5: 35, 11: 429, 17: 323}


def masked(a, kernel, offset, gain):
    """The convolution of a fully selected plane, clamped and rounded."""
    return blend(np.full(a.shape, 255, dtype=np.uint8), convolved(a, kernel, offset, gain), a)


def row(i, a):
    full = np.full(a.shape, 255, dtype=np.uint8)
    if i in MASKS:
        coefficients, offset, gain = MASKS[i]
        size = int(round(len(coefficients) ** 0.5))
        return masked(a, np.array(coefficients, dtype=np.float64).reshape(size, size), offset, gain)
    kind = {21: "median", 22: "dilation", 23: "erosion"}.get(i)
    if kind:
        return models.rank(kind, a, full)[0]
    return {25: models.artistic, 26: models.vertical, 27: models.radial}[i](a, full)[0]


def savgol(points, a):
    coefficients = np.rint(signal.savgol_coeffs(points, 2) * SAVGOL_SCALE[points])
    kernel = star(coefficients)
    assert kernel.sum() == STAR_SUMS[points], kernel.sum()
    return masked(a, kernel, 0, 1)


def main(folder):
    with open(os.path.join(folder, "size.txt")) as f:
        width, height = (int(t) for t in f.read().split())
    a = np.fromfile(os.path.join(folder, "input.u16"), dtype="<u2").reshape(height, width)
    failures = cases = 0
    with open(os.path.join(folder, "cases.txt")) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            kind, number, output = fields[0], int(fields[1]), fields[2]
            want = row(number, a) if kind == "mask" else savgol(number, a)
            got = np.fromfile(os.path.join(folder, output), dtype="<u2").reshape(height, width)
            cases += 1
            failures += differs(f"{kind} {number}", got, want)
    print(f"{cases} outputs checked, {failures} differ")
    sys.exit(1 if failures or cases == 0 else 0)


if __name__ == "__main__":
    main(sys.argv[1])

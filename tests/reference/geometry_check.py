"""Checks mirrors, quarter turns and free rotation against numpy and scipy.

Argument: a folder holding cases.txt (one line per case: name, operation [, angle in degrees]) and,
for each case, <name>_before.fits and <name>_after.fits written by the program (one plane each).

Arrays are read with astropy "origin lower": data[y - 1, x - 1] is plane[x][y], y = 1 the bottom row.
On screen, a counter-clockwise quarter turn is then np.rot90(A, -1) and a clockwise one
np.rot90(A, 1); the FITS sizes NAXIS1 and NAXIS2 swap with the turn.

Free rotation: the source position of destination offset (i, j) is computed in numpy's extended
precision (the x87 type on amd64, with the C library's cosl and sinl) exactly as the program
defines it, X = Cx + (i - Cx)*c - (j - Cy)*s, Y = Cy + (i - Cx)*s + (j - Cy)*c; positions outside
0 <= X <= W - 1, 0 <= Y <= H - 1 give 0 (with nearest sampling X is rounded first, halves to
even, and then tested). scipy.ndimage.map_coordinates samples the picture there
(order 0: nearest, order 1: bilinear, mode 'constant'). scipy rounds ties of the position upwards
and the program to even, so at a tie either neighbour is accepted; bilinear values are rounded
halves to even and may differ by 1 only where scipy's double-precision value lies at a tie."""
import os
import sys

import numpy as np
from astropy.io import fits
from scipy import ndimage

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
RADIANS_PER_DEGREE = L("0.017453292519943295769")

TRANSFORMS = {
    "horizontal": lambda a: a[:, ::-1],
    "vertical": lambda a: a[::-1, :],
    "ccw": lambda a: np.rot90(a, -1),
    "cw": lambda a: np.rot90(a, 1),
}


def read(path):
    with fits.open(path) as hdul:
        header = hdul[0].header
        data = np.asarray(hdul[0].data)
        return data.astype(np.int64), header["NAXIS1"], header["NAXIS2"]


def positions(h, w, angle):
    """Source rows Y and columns X (0-based) of every destination pixel, and the inside mask."""
    theta = L(angle) * RADIANS_PER_DEGREE
    c, s = np.cos(theta), np.sin(theta)
    cx, cy = w // 2, h // 2
    j, i = np.meshgrid(np.arange(h), np.arange(w), indexing="ij")
    di, dj = (i - cx).astype(L), (j - cy).astype(L)
    x = (L(cx) + di * c) - dj * s
    y = (L(cy) + di * s) + dj * c
    inside = (x >= 0) & (x <= w - 1) & (y >= 0) & (y <= h - 1)
    return x, y, inside


def check_rotation(before, after, mode, angle):
    h, w = before.shape
    x, y, inside = positions(h, w, angle)
    if mode == "nearest":
        # Nearest sampling rounds X (halves to even) before its range test and tests Y as it is;
        # the positions let in that way sample the edge column they round to.
        xr = np.rint(x)
        inside = (xr >= 0) & (xr <= w - 1) & (y >= 0) & (y <= h - 1)
        x = np.clip(x, L(0), L(w - 1))
    problems = []
    if np.any(after[~inside] != 0):
        problems.append(f"{np.count_nonzero(after[~inside])} pixels from outside are not 0")
    # Outside positions are moved well away, so that scipy's own edge rule does not decide them.
    xs = np.where(inside, x, -10).astype(np.float64)
    ys = np.where(inside, y, -10).astype(np.float64)
    src = before.astype(np.float64)
    if mode == "nearest":
        expected = ndimage.map_coordinates(src, [ys, xs], order=0, mode="constant", cval=0).astype(np.int64)
        # At a tie of X or Y, the sample on the even side is the program's choice.
        tie = inside & ((np.abs(x - np.floor(x) - L(0.5)) < L(1e-9)) | (np.abs(y - np.floor(y) - L(0.5)) < L(1e-9)))
        xr, yr = np.rint(np.where(inside, x, 0)).astype(np.int64), np.rint(np.where(inside, y, 0)).astype(np.int64)
        even = before[yr, xr]
        ok = (after == expected) | (tie & (after == even))
        if not np.all(ok | ~inside):
            problems.append(f"{np.count_nonzero(~ok & inside)} nearest samples differ from map_coordinates")
    else:
        value = ndimage.map_coordinates(src, [ys, xs], order=1, mode="constant", cval=0, output=np.float64)
        expected = np.rint(value).astype(np.int64)
        near_tie = np.abs(value - np.floor(value) - 0.5) < 1e-6
        diff = np.abs(after - expected)
        bad = inside & ((diff > 1) | ((diff == 1) & ~near_tie))
        if bad.any():
            problems.append(f"{np.count_nonzero(bad)} bilinear values differ from map_coordinates")
    if angle == 0 and not np.array_equal(after, before):
        problems.append("a turn by 0 degrees is not the identity")
    return problems


def main(folder):
    failures = 0
    count = 0
    with open(os.path.join(folder, "cases.txt")) as index:
        for line in index:
            parts = line.split()
            if not parts:
                continue
            name, op = parts[0], parts[1]
            before, w0, h0 = read(os.path.join(folder, name + "_before.fits"))
            after, w1, h1 = read(os.path.join(folder, name + "_after.fits"))
            problems = []
            if op in TRANSFORMS:
                expected = TRANSFORMS[op](before)
                if after.shape != expected.shape or not np.array_equal(after, expected):
                    problems.append(f"{op}: planes differ from numpy ({after.shape} vs {expected.shape})")
                turned = op in ("ccw", "cw")
                if (w1, h1) != ((h0, w0) if turned else (w0, h0)):
                    problems.append(f"NAXIS1 x NAXIS2 {w1} x {h1} after {w0} x {h0}")
            else:
                problems += check_rotation(before, after, op, float(parts[2]))
            count += 1
            for p in problems:
                print(f"{name}: {p}")
                failures += 1
    print(f"{count} cases, {failures} problems")
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

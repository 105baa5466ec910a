"""Recomputes what the Hough transform, the scattergram and the area histogram produced, with
numpy brute force, scikit-image and Pillow.

    analysis_windows_check.py FOLDER

FOLDER/cases.txt holds one case a line (planes as case_runner.py reads them):
    hough NAME W H N P INPUT OUTPUT
        the transform of INPUT (W x H) with N angle steps over P periods; OUTPUT is (N + 1) x 2D,
        row r - 1 holding the distance r - D and column c - 1 the angle (c - 1) P pi / N.
    lines NAME W H N INPUT OUTPUT
        a binary image of one straight line and its transform (P = 1): the strongest cell's angle
        must be the normal angle scikit-image's hough_line finds, modulo pi.
    scattergram NAME W H PAIR POSITION RED GREEN BLUE PICTURE
        the picture the "Save..." button wrote (a BMP, read with Pillow) for the three planes, the
        pair (0 "Red - Green", 1 "Red - Blue", 2 "Blue - Green") and the gamma slider's position,
        grey, without axes or grid.
    area NAME W H X Y HALF COUNTS PLANE...
        the counts of each plane's curve (COUNTS: the curves' 131 values, curve after curve, joined
        by ","), for the square of half side HALF around image point (X, Y), rows counted from the
        top.
"""
import sys

import numpy as np
from PIL import Image
from skimage.transform import hough_line, hough_line_peaks

import case_runner

PI = np.longdouble("3.141592653589793238462643383279502884")


def hough(a, n, p):
    """The value-weighted transform: every pixel (x, y), y = 1 the bottom row, adds its sample to
    (k, rint(x cos t + y sin t) + D) for t = k P pi / N, k = 0..N, when -D < rho <= D; then
    rint(A * 65535 / max) in extended precision."""
    h, w = a.shape
    d = int(np.rint(np.sqrt(np.longdouble(h * h + w * w))))
    ys, xs = np.mgrid[1:h + 1, 1:w + 1]
    xs = xs.astype(np.longdouble).ravel()
    ys = ys.astype(np.longdouble).ravel()
    values = a.astype(np.int64).ravel()
    step = np.longdouble(p) * PI / np.longdouble(n)
    sums = np.zeros((n + 1, 2 * d + 1), dtype=np.int64)
    for k in range(n + 1):
        theta = np.longdouble(k) * step
        rho = np.rint(xs * np.cos(theta) + ys * np.sin(theta)).astype(np.int64)
        keep = (rho > -d) & (rho <= d)
        np.add.at(sums[k], rho[keep] + d, values[keep])
    top = sums.max()
    if top == 0:
        return np.zeros((2 * d, n + 1), dtype=np.int64)
    scale = np.longdouble(65535) / np.longdouble(top)
    scaled = np.rint(sums.astype(np.longdouble) * scale).astype(np.int64)
    return scaled[:, 1:].T  # row r - 1 = distance cell r, column k


def check_hough(folder, f):
    name, w, h, n, p, source, result = f[0], int(f[1]), int(f[2]), int(f[3]), int(f[4]), f[5], f[6]
    want = hough(case_runner.read(folder, source, w, h), n, p)
    got = case_runner.read(folder, result, n + 1, want.shape[0])
    bad = np.argwhere(got != want)
    if bad.size:
        r, c = bad[0]
        return "%s: sample (%d, %d) is %d, numpy %d (%d differ)" % (name, c + 1, r + 1, got[r, c], want[r, c], len(bad))
    return None


def check_lines(folder, f):
    name, w, h, n, source, result = f[0], int(f[1]), int(f[2]), int(f[3]), f[4], f[5]
    image = case_runner.read(folder, source, w, h) > 0
    d = int(np.rint(np.sqrt(h * h + w * w)))
    transform = case_runner.read(folder, result, n + 1, 2 * d)
    row, column = np.unravel_index(np.argmax(transform), transform.shape)
    ours = column * np.pi / n
    # scikit-image counts rows from the top; y = 1 is our bottom row.
    accumulator, angles, distances = hough_line(image[::-1, :], theta=np.linspace(-np.pi / 2, np.pi / 2, 2 * n,
                                                                                  endpoint=False))
    _, peak_angles, _ = hough_line_peaks(accumulator, angles, distances, num_peaks=1)
    # With y pointing up the normal (cos t, sin t) is (cos t, -sin t) with y pointing down.
    difference = (ours + peak_angles[0]) % np.pi
    difference = min(difference, np.pi - difference)
    if difference > np.radians(1.0):
        return "%s: strongest angle %.2f deg., scikit-image's normal %.2f deg." % (
            name, np.degrees(ours), np.degrees(peak_angles[0]))
    return None


def check_scattergram(folder, f):
    name, w, h, pair, position = f[0], int(f[1]), int(f[2]), int(f[3]), int(f[4])
    red, green, blue = (case_runner.read(folder, f[i], w, h).astype(np.int64) for i in (5, 6, 7))
    picture = np.asarray(Image.open("%s/%s" % (folder, f[8])).convert("RGB")).astype(np.int64)
    r, g, b = ((c[1:h - 1, 1:w - 1] + 128) // 257 for c in (red, green, blue))
    level, other = [(r, g), (r, b), (b, g)][pair]
    counts = np.zeros((256, 256), dtype=np.int64)
    np.add.at(counts, (level.ravel(), np.abs(level - other).ravel()), 1)
    gamma = np.longdouble((101 - position) / 100.0)
    if counts.max() == 0:
        values = np.zeros((256, 256), dtype=np.int64)
    else:
        scale = np.longdouble(1) / np.longdouble(counts.max())
        values = np.rint(np.power(counts.astype(np.longdouble) * scale, gamma) * 255).astype(np.int64)
    want = values[::-1, :]  # level 0 is the bottom row, difference 0 the left column
    if picture.shape != (256, 256, 3):
        return "%s: picture of %s" % (name, picture.shape)
    for channel in range(3):
        bad = np.argwhere(picture[:, :, channel] != want)
        if bad.size:
            y, x = bad[0]
            return "%s: pixel (%d, %d) channel %d is %d, numpy %d (%d differ)" % (
                name, x, y, channel, picture[y, x, channel], want[y, x], len(bad))
    return None


def check_area(folder, f):
    name, w, h, x, y, half = f[0], int(f[1]), int(f[2]), int(f[3]), int(f[4]), int(f[5])
    shown = [int(v) for v in f[6].split(",")]
    want = []
    for plane_name in f[7:]:
        plane = case_runner.read(folder, plane_name, w, h)
        cells = [plane[h - k, l - 1] for k in range(y - half, y + half) for l in range(x - half, x + half)
                 if 1 <= k <= h and 1 <= l <= w]
        want += list(np.bincount(np.array(cells, dtype=np.int64) // 504, minlength=131))
    if shown != want:
        i = next(i for i in range(min(len(shown), len(want))) if shown[i] != want[i]) if len(shown) == len(want) else -1
        return "%s: curve values differ from numpy's bincount (first at %d: %s vs %s)" % (
            name, i, shown[i] if i >= 0 else len(shown), want[i] if i >= 0 else len(want))
    return None


if __name__ == "__main__":
    folder = sys.argv[1]
    sys.exit(case_runner.run(folder, {
        "hough": lambda f: check_hough(folder, f),
        "lines": lambda f: check_lines(folder, f),
        "scattergram": lambda f: check_scattergram(folder, f),
        "area": lambda f: check_area(folder, f),
    }))

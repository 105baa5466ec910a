"""Checks the neighbourhood filters against scipy.ndimage and independent numpy models.

Argument: the work folder. cases.txt holds one case a line:

    kind width height inputs selection outputs parameters...

inputs and outputs are comma-separated file names (one plane, or red, green and blue for the
colour bilateral filter): little-endian 16-bit samples, H x W, row 0 the bottom row y = 1.
selection names a file of 8-bit weights in the same layout. kind and parameters:

    median | dilation | erosion           3 x 3 rank filters
    motion r direction offset gain        line mask, translated border
    bilateral r iterations decay          iterated bilateral smoothing
    uniform r                             one bilateral pass at decay 0 (the box mean)
    artistic | vertical | radial          the softening effects

Every result is clamped to 0..65535 and blended in extended precision as
rint(m/255 * v + (255 - m)/255 * old), halves to even; every sample must match exactly.

The references: scipy.ndimage.median_filter, grey_dilation and grey_erosion (3 x 3,
mode='nearest'); scipy.ndimage.uniform_filter for the box mean; for the rest numpy models written
from the filters' definitions, with the translation border padded by hand, sums in double in
the defined order (columns of the square outer, rows inner) and the extended-precision steps in
numpy's longdouble (x87 extended on this platform). filter_windows_check.py uses the same models."""
import os
import sys

import numpy as np
from scipy import ndimage

from filter_models import L, blend, clamped, differs, normalisation


def read(folder, name, width, height, dtype):
    return np.fromfile(os.path.join(folder, name), dtype=dtype).reshape(height, width)


def shifted(padded, r, dx, dy, width, height):
    """The padded array seen from offset (dx, dy): rows count upwards (dy), columns rightwards."""
    return padded[r + dy:r + dy + height, r + dx:r + dx + width]


def translated_indices(n, r):
    """0-based source index of padded positions 1 - r .. n + r: beyond the edges the plane is
    repeated shifted by r; what still lies outside (n < r) is clamped into the plane."""
    out = []
    for j in range(1 - r, n + r + 1):
        if j < 1:
            j += r
        elif j > n:
            j -= r
        out.append(min(max(j, 1), n) - 1)
    return np.array(out)


def rank(kind, a, sel):
    if kind == "median":
        v = ndimage.median_filter(a, size=3, mode="nearest")
    elif kind == "dilation":
        v = ndimage.grey_dilation(a, size=(3, 3), mode="nearest")
    else:
        v = ndimage.grey_erosion(a, size=(3, 3), mode="nearest")
    return [blend(sel, v, a)]


def motion(a, sel, r, direction, offset, gain):
    height, width = a.shape
    padded = a[np.ix_(translated_indices(height, r), translated_indices(width, r))].astype(np.float64)
    s = np.zeros(a.shape)
    for t in range(-r, r + 1):
        dx, dy = {0: (0, t), 1: (t, 0), 2: (t, t), 3: (-t, t)}[direction]
        s = s + shifted(padded, r, dx, dy, width, height)
    n = np.float64(L(1) / L(2 * r + 1))
    v = s * n
    v = v * np.float64(gain)
    v = v + np.float64(offset)
    return [blend(sel, v, a)]


def luminance(planes):
    red, green, blue = (p.astype(L) for p in planes)
    return np.rint(L("0.3") * red + L("0.59") * green + L("0.11") * blue).astype(np.uint16)


def bilateral(planes, sel, r, iterations, decay):
    i = np.arange(100001, dtype=L) / L(100000)
    table = np.exp(-(i * i) * L(decay)).astype(np.float64)
    colour = len(planes) == 3
    height, width = planes[0].shape
    current = [p.copy() for p in planes]
    reference = (luminance(current) if colour else current[0]).astype(np.float64)
    for _ in range(iterations):
        samples = [np.pad(p, r, mode="edge").astype(np.float64) for p in current]
        values = np.pad(luminance(current), r, mode="edge").astype(np.float64) if colour else samples[0]
        a = reference
        weights = np.zeros(a.shape)
        sums = [np.zeros(a.shape) for _ in current]
        for dx in range(-r, r + 1):
            for dy in range(-r, r + 1):
                b = shifted(values, r, dx, dy, width, height)
                total = a + b
                safe = np.where(total == 0, 1.0, total)
                ratio = np.abs(a - b) / safe
                one = (total == 0) | (ratio < 0.00001)
                index = np.rint(np.where(one, 0.0, 100000.0 * np.abs(a - b) / safe)).astype(np.int64)
                w = np.where(one, 1.0, table[index])
                weights = weights + w
                for p, plane in enumerate(samples):
                    sums[p] = sums[p] + w * shifted(plane, r, dx, dy, width, height)
        with np.errstate(divide="ignore"):
            f = 1.0 / weights
        kept = weights == 0
        current = [np.where(kept, old, blend(sel, s * f, old)) for s, old in zip(sums, current)]
    return current


def uniform(a, sel, r):
    mean = ndimage.uniform_filter(a.astype(np.float64), size=2 * r + 1, mode="nearest")
    full = sel == 255
    expected = np.where(full, np.rint(mean), a).astype(np.uint16)
    return [expected], full


def artistic(a, sel):
    kernel = np.empty((21, 21))
    for dy in range(-10, 11):
        for dx in range(-10, 11):
            q = dx * dx + dy * dy
            kernel[dy + 10, dx + 10] = 2.0 if q == 0 or q > 100 else np.float64(L(1) / np.sqrt(L(q)))
    n = normalisation(kernel)
    height, width = a.shape
    padded = np.pad(a, 10, mode="edge").astype(np.float64)
    s = np.zeros(a.shape)
    for dx in range(-10, 11):
        for dy in range(-10, 11):
            s = s + kernel[dy + 10, dx + 10] * shifted(padded, 10, dx, dy, width, height)
    v = clamped(s * n).astype(L)
    halfway = L("0.5") * v + L("0.5") * a.astype(L)
    return [blend(sel, halfway, a)]


def weighted(a, sel, weight):
    """3 x 3 blur with centre weight 1 and outer weights `weight` (one per pixel)."""
    height, width = a.shape
    padded = np.pad(a, 1, mode="edge").astype(np.float64)
    s = np.zeros(a.shape)
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            w = np.ones(a.shape) if dx == 0 and dy == 0 else weight
            s = s + w * shifted(padded, 1, dx, dy, width, height)
    v = s.astype(L) / (L(8) * weight.astype(L) + L(1))
    return [blend(sel, v, a)]


def vertical(a, sel):
    height, width = a.shape
    y = np.arange(1, height + 1, dtype=L)[:, None] * np.ones((1, width), dtype=L)
    weight = np.power(np.log(L(1) + L("1.71") * (y + 1) / L(height)), L("2.4")).astype(np.float64)
    return weighted(a, sel, weight)


def radial(a, sel):
    height, width = a.shape
    cx, cy = L(width) / L(2), L(height) / L(2)
    y, x = np.meshgrid(np.arange(1, height + 1, dtype=L), np.arange(1, width + 1, dtype=L), indexing="ij")
    d = np.sqrt((x + 1 - cx) ** 2 + (y + 1 - cy) ** 2)
    reach = np.sqrt(cx * cx + cy * cy)
    weight = np.power(np.log(L("2.71")) * d / reach, L("2.4")).astype(np.float64)
    return weighted(a, sel, weight)


def main(folder):
    failures = 0
    cases = 0
    with open(os.path.join(folder, "cases.txt")) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            kind, width, height = fields[0], int(fields[1]), int(fields[2])
            inputs = [read(folder, n, width, height, "<u2") for n in fields[3].split(",")]
            sel = read(folder, fields[4], width, height, np.uint8)
            outputs = fields[5].split(",")
            params = fields[6:]
            compared = np.ones((height, width), dtype=bool)
            a = inputs[0]
            if kind in ("median", "dilation", "erosion"):
                expected = rank(kind, a, sel)
            elif kind == "motion":
                expected = motion(a, sel, int(params[0]), int(params[1]), float(params[2]), float(params[3]))
            elif kind == "bilateral":
                expected = bilateral(inputs, sel, int(params[0]), int(params[1]), int(params[2]))
            elif kind == "uniform":
                expected, compared = uniform(a, sel, int(params[0]))
            elif kind == "artistic":
                expected = artistic(a, sel)
            elif kind == "vertical":
                expected = vertical(a, sel)
            elif kind == "radial":
                expected = radial(a, sel)
            else:
                print("unknown case", kind)
                failures += 1
                continue
            for name, want in zip(outputs, expected):
                cases += 1
                failures += differs(name, read(folder, name, width, height, "<u2"), want, compared)

    print(f"{cases} outputs checked, {failures} differ")
    sys.exit(1 if failures or cases == 0 else 0)


if __name__ == "__main__":
    main(sys.argv[1])

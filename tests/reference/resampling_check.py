"""Checks binning, crops, shrinking, "Mean" resizing and expansion against skimage and numpy.

Argument: a folder holding cases.txt, one line per plane: name, width and height before, width and
height after, the operation and its parameters:
    bin <mean|rms|min|max|rm10|median> <n> <colour 0/1>
    duplicate <n> | linear | resize <sharpness> | crop <x1> <y1> <x2> <y2> | shrink <w> <h>
and, for each, <name>_before.bin and <name>_after.bin: little-endian uint16 samples row by row from
the bottom row, so that A[y - 1, x - 1] is plane[x][y] ("origin lower"). The rows that binning drops
at the top are therefore the last rows here.

References:
- mean, min, max and median binning: skimage.measure.block_reduce with np.mean (rounded halves to
  even), np.min, np.max and np.median (odd n); the median for every n is the ((n² + 1) div 2)-th
  smallest sample, taken with np.partition;
- RMS and RM10: numpy's long double (the x87 extended type, with the C library's sqrtl and powl) on
  each block, v¹⁰ as ((v²)²)² · v² and the sum taken column by column from the left, bottom to top;
  the RMS sum starts at 1 in colour mode, the RM10 sum always;
- n times duplication: np.kron(A, np.ones((n, n)));
- 2 times linear: every second sample the source, the others the means of two or four neighbours
  (float64, exact), rounded halves to even;
- "Mean" resize: source positions round(double(W / w) * i) in long double, clamped to 1..W; inside
  the border the value (4k·c + (10 - k)·(sum of the four neighbours)) / 40 in float64 (exact to the
  half), rounded halves to even; for k = 0, 5 and 10, whose weights k / 10 and (1 - k / 10) / 4 are
  exact binary fractions, also e·c + f·sum evaluated in long double;
- crops and the centred crop of shrinking: numpy slicing of the top-first picture (np.flipud);
- shrinking: mean binning by min(W div w, H div h) when above 1, then the centred crop.
"""
import os
import sys

import numpy as np
from skimage.measure import block_reduce

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"


def read(path, w, h):
    return np.fromfile(path, dtype="<u2").astype(np.int64).reshape(h, w)


def blocks(a, n):
    """Full n × n blocks of an origin-lower array: shape (H', W', n columns, n rows)."""
    hp, wp = a.shape[0] // n, a.shape[1] // n
    b = a[: hp * n, : wp * n].reshape(hp, n, wp, n)  # [Y, row in block, X, column in block]
    return b.transpose(0, 2, 3, 1)  # [Y, X, column, row]: column by column, bottom to top


def lower_median(block, axis):
    flat = block.reshape(block.shape[0], block.shape[1], -1)
    k = (flat.shape[2] + 1) // 2 - 1
    return np.partition(flat, k, axis=2)[:, :, k]


def bin_reference(a, method, n, colour):
    cropped = a[: (a.shape[0] // n) * n, : (a.shape[1] // n) * n]
    if method == "mean":
        return np.rint(block_reduce(cropped, (n, n), np.mean)).astype(np.int64)
    if method == "min":
        return block_reduce(cropped, (n, n), np.min)
    if method == "max":
        return block_reduce(cropped, (n, n), np.max)
    if method == "median":
        lower = block_reduce(cropped, (n, n), lower_median)
        if n % 2 == 1:
            assert np.array_equal(lower, block_reduce(cropped, (n, n), np.median).astype(np.int64))
        return lower
    b = blocks(a, n).astype(L)
    count = L(n * n)
    total = np.full(b.shape[:2], L(1) if (method == "rm10" or colour) else L(0), dtype=L)
    for k in range(n):
        for j in range(n):
            v = b[:, :, k, j]
            v2 = v * v
            if method == "rms":
                total = total + v2
            else:
                v4 = v2 * v2
                total = total + (v4 * v4) * v2
    if method == "rms":
        value = np.sqrt(total / count)
    else:
        value = np.power(total / count, L(1) / L(10))
    return np.minimum(np.rint(value), 65535).astype(np.int64)


def positions(extent, count):
    step = np.float64(extent) / np.float64(count)
    p = np.rint(L(step) * np.arange(1, count + 1, dtype=L)).astype(np.int64)
    return np.clip(p, 1, extent)


def resize_reference(a, w, h, k):
    H, W = a.shape
    xs, ys = positions(W, w), positions(H, h)
    X, Y = np.meshgrid(xs, ys)  # [j, i]
    c = a[Y - 1, X - 1]
    inside = (X >= 2) & (X <= W - 1) & (Y >= 2) & (Y <= H - 1)
    Xi, Yi = np.where(inside, X, 2), np.where(inside, Y, 2)
    around = a[Yi - 1, Xi - 2] + a[Yi - 1, Xi] + a[Yi - 2, Xi - 1] + a[Yi, Xi - 1]
    exact = np.rint((4 * k * c + (10 - k) * around) / 40.0).astype(np.int64)
    if k in (0, 5, 10):
        e = L(k) / L(10)
        f = (L(1) - e) / L(4)
        assert np.array_equal(np.rint(e * c.astype(L) + f * around.astype(L)).astype(np.int64)[inside], exact[inside])
    return np.where(inside, exact, c)


def linear_reference(a):
    H, W = a.shape
    out = np.zeros((2 * H - 1, 2 * W - 1), dtype=np.int64)
    f = a.astype(np.float64)
    out[::2, ::2] = a
    out[::2, 1::2] = np.rint((f[:, :-1] + f[:, 1:]) / 2)
    out[1::2, ::2] = np.rint((f[:-1, :] + f[1:, :]) / 2)
    out[1::2, 1::2] = np.rint((f[:-1, :-1] + f[:-1, 1:] + f[1:, :-1] + f[1:, 1:]) / 4)
    return out


def crop_reference(a, x1, y1, x2, y2):
    """Edges counted from the left and top edges, clamped and put in order."""
    H, W = a.shape
    x1, x2 = sorted((min(max(x1, 0), W), min(max(x2, 0), W)))
    y1, y2 = sorted((min(max(y1, 0), H), min(max(y2, 0), H)))
    top_first = np.flipud(a)
    return np.flipud(top_first[y1:y2, x1:x2])


def shrink_reference(a, w, h):
    H, W = a.shape
    k = min(W // w, H // h)
    if k > 1:
        a = bin_reference(a, "mean", k, False)
    H, W = a.shape
    dx, dy = (W - w) // 2, (H - h) // 2
    x1 = dx + (W - w) % 2
    y1 = dy + (H - h) % 2
    return crop_reference(a, x1, y1, W - dx, H - dy)


def expected(op, args, a, w2, h2):
    if op == "bin":
        return bin_reference(a, args[0], int(args[1]), args[2] == "1")
    if op == "duplicate":
        n = int(args[0])
        return np.kron(a, np.ones((n, n), dtype=np.int64))
    if op == "linear":
        return linear_reference(a)
    if op == "resize":
        return resize_reference(a, w2, h2, int(args[0]))
    if op == "crop":
        return crop_reference(a, *map(int, args))
    if op == "shrink":
        return shrink_reference(a, int(args[0]), int(args[1]))
    raise ValueError(op)


def main(folder):
    problems = []
    seen = set()
    with open(os.path.join(folder, "cases.txt")) as index:
        for line in index:
            name, w, h, w2, h2, op, *args = line.split()
            w, h, w2, h2 = int(w), int(h), int(w2), int(h2)
            before = read(os.path.join(folder, name + "_before.bin"), w, h)
            after = read(os.path.join(folder, name + "_after.bin"), w2, h2)
            want = expected(op, args, before, w2, h2)
            seen.add(op if op != "bin" else "bin " + args[0])
            label = "%s (%s %s, %d x %d)" % (name, op, " ".join(args), w, h)
            if want.shape != after.shape:
                problems.append("%s: size %s, expected %s" % (label, after.shape[::-1], want.shape[::-1]))
            elif not np.array_equal(want, after):
                bad = np.argwhere(want != after)
                y, x = bad[0]
                problems.append("%s: %d samples differ, first at x %d y %d: %d, expected %d"
                                % (label, len(bad), x + 1, y + 1, after[y, x], want[y, x]))
    for needed in ("bin mean", "bin rms", "bin min", "bin max", "bin rm10", "bin median", "duplicate", "linear",
                   "resize", "crop", "shrink"):
        if needed not in seen:
            problems.append("no case of " + needed)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

"""Checks the convolution engine against scipy.ndimage.correlate with edge replication.

Arguments: the work folder. It holds input.u16 (the plane, H x W little-endian samples, row 0 the
bottom row y = 1), full.u8 and partial.u8 (selection weights, same layout), and cases.txt with
one case a line:

    name kind selection offset gain count c1 .. c_count output

kind is "mask" (count = (2r + 1)^2 coefficients, the first row weighing the row below the pixel)
or "star" (count = 2h + 1 coefficients laid on the four lines through the centre); selection
names the weights file; output is the filtered plane in the input's layout.

Rows are counted from the bottom, so the mask's first row is row 0 of the kernel array and the
kernel is used as it is: correlate, not convolve (which would flip it). The filtered value is
s * n * gain + offset in double precision, n = 1 / (sum of the coefficients) in extended precision
held as a double (1 when the sum is 0), clamped to 0..65535 and blended in extended precision:
rint(m/255 * v + (255 - m)/255 * old), halves to even. Every sample must match exactly."""
import os
import sys

import numpy as np
from scipy import ndimage

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"

folder = sys.argv[1]
with open(os.path.join(folder, "size.txt")) as f:
    width, height = (int(t) for t in f.read().split())
plane = np.fromfile(os.path.join(folder, "input.u16"), dtype="<u2").reshape(height, width)
selections = {
    name: np.fromfile(os.path.join(folder, name + ".u8"), dtype=np.uint8).reshape(height, width)
    for name in ("full", "partial")
}


def star(coefficients):
    h = len(coefficients) // 2
    k = np.zeros((2 * h + 1, 2 * h + 1))
    for i in range(-h, h + 1):
        c = coefficients[h + i]
        # position (dx, dy) is kernel[dy + h, dx + h]
        for dx, dy in ((i, 0), (0, i), (i, i), (-i, i)):
            k[dy + h, dx + h] = c
    return k


failures = 0
cases = 0
with open(os.path.join(folder, "cases.txt")) as f:
    for line in f:
        fields = line.split()
        if not fields:
            continue
        name, kind, selection = fields[0], fields[1], fields[2]
        offset, gain = float(fields[3]), float(fields[4])
        count = int(fields[5])
        coefficients = [float(t) for t in fields[6:6 + count]]
        output = fields[6 + count]
        if kind == "star":
            kernel = star(coefficients)
        else:
            size = int(round(count ** 0.5))
            kernel = np.array(coefficients, dtype=np.float64).reshape(size, size)
        total = L(0)
        for c in kernel.ravel():
            total += L(c)
        n = np.float64(1.0) if total == 0 else np.float64(L(1) / total)

        s = ndimage.correlate(plane.astype(np.float64), kernel, mode="nearest")
        v = s * n
        v = v * np.float64(gain)
        v = v + np.float64(offset)
        v = np.where(v >= 0, v, 0.0)  # NaN becomes 0
        v = np.minimum(v, 65535.0)
        m = selections[selection].astype(L)
        expected = np.rint(m / L(255) * v.astype(L) + (L(255) - m) / L(255) * plane.astype(L)).astype(np.uint16)

        got = np.fromfile(os.path.join(folder, output), dtype="<u2").reshape(height, width)
        bad = np.argwhere(got != expected)
        cases += 1
        if len(bad):
            failures += 1
            y, x = bad[0]
            print(f"{name}: {len(bad)} samples differ, first at x={x + 1} y={y + 1}: "
                  f"{got[y, x]} instead of {expected[y, x]}")
print(f"{cases} cases, {failures} with differences")
sys.exit(1 if failures or cases == 0 else 0)

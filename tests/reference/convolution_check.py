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

from filter_models import blend, convolved, differs, star

folder = sys.argv[1]
with open(os.path.join(folder, "size.txt")) as f:
    width, height = (int(t) for t in f.read().split())
plane = np.fromfile(os.path.join(folder, "input.u16"), dtype="<u2").reshape(height, width)
selections = {
    name: np.fromfile(os.path.join(folder, name + ".u8"), dtype=np.uint8).reshape(height, width)
    for name in ("full", "partial")
}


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
        expected = blend(selections[selection], convolved(plane, kernel, offset, gain), plane)
        got = np.fromfile(os.path.join(folder, output), dtype="<u2").reshape(height, width)
        cases += 1
        failures += differs(name, got, expected)
print(f"{cases} cases, {failures} with differences")
sys.exit(1 if failures or cases == 0 else 0)

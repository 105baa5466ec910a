"""Checks the logo blend and the bitmap mixer against numpy's extended precision (the x87 80-bit
type on amd64), with the constants parsed at that precision.

Input lines: "opacity P" once, then "L x y old R G B new" for every logo pixel blended into the
plane and "M x y old R G B new" for every pixel of the mixed plane (R, G, B the 8-bit values).
Logo:  new = round((1 - p) * old + (0.3 R + 0.59 G + 0.11 B) * p * 257), p = opacity / 100.
Mixer: new = round(0.3 R + 0.59 G + 0.11 B) * 257 where x + y is even, else old."""
import sys
import numpy as np

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
c3, c59, c11 = L("0.3"), L("0.59"), L("0.11")
opacity = None
bad = 0
count = 0
for line in open(sys.argv[1]):
    f = line.split()
    if not f:
        continue
    if f[0] == "opacity":
        opacity = L(int(f[1]))
        continue
    kind = f[0]
    x, y, old, r, g, b, new = (int(v) for v in f[1:])
    lum = c3 * L(r) + c59 * L(g) + c11 * L(b)
    if kind == "L":
        p = opacity / L(100)
        want = np.rint((L(1) - p) * L(old) + lum * p * L(257))
    else:
        want = np.rint(lum) * 257 if (x + y) % 2 == 0 else L(old)
    count += 1
    if want != L(new):
        bad += 1
        if bad <= 10:
            print("mismatch", line.strip(), "expected", want)
print(f"{count} samples, {bad} mismatches")
sys.exit(1 if bad or count == 0 else 0)

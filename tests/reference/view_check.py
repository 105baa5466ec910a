"""Recomputes a rendered editor view with numpy and compares it with the dumped bitmap.

Arguments: a folder holding params.txt, the view as view.png and the planes as plane1.raw
(and plane2.raw, plane3.raw for a colour composite): each plane's whole storage, little-endian
uint16, column after column ((W + 1) columns of H + 1 entries, entry [x][y] = sample (x, y),
y = 1 the bottom row).

params.txt: W H lo hi zoomPosition shiftX shiftY composite backgroundRGB

The display value is d = rint((v - lo) * s) in x87 extended precision with s = 255 / (hi - lo)
held as a double (1 when lo = hi), then 255 above hi, then 0 below lo. View column c shows image
column rint(c * z) + shiftX and view row r image row (H - shiftY) - rint(r * z), z = position / 10
in extended precision; positions outside 1..W, 1..H show the background.
"""
import os
import sys

import numpy as np
from PIL import Image

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"

folder = sys.argv[1]
with open(os.path.join(folder, "params.txt")) as f:
    w, h, lo, hi, position, shift_x, shift_y, composite, background = (int(t) for t in f.read().split())

planes = []
for i in range(1, 4 if composite else 2):
    raw = np.fromfile(os.path.join(folder, f"plane{i}.raw"), dtype="<u2")
    planes.append(raw.reshape(w + 1, h + 1))  # [x, y]

# Display table over every sample value.
scale = np.float64(1.0) if lo == hi else np.float64(L(255) / L(hi - lo))
v = np.arange(65536)
table = np.rint((v - lo).astype(L) * L(scale))
table[v > hi] = 255
table[v < lo] = 0
table = table.astype(np.int64)

view = np.asarray(Image.open(os.path.join(folder, "view.png")).convert("RGB")).astype(np.int64)
vh, vw, _ = view.shape

z = L(position) / L(10)
xs = np.rint(np.arange(vw).astype(L) * z).astype(np.int64) + shift_x
ys = (h - shift_y) - np.rint(np.arange(vh).astype(L) * z).astype(np.int64)
inside = ((ys >= 1) & (ys <= h))[:, None] & ((xs >= 1) & (xs <= w))[None, :]
xi = np.clip(xs, 0, w)[None, :]
yi = np.clip(ys, 0, h)[:, None]

expected = np.empty((vh, vw, 3), dtype=np.int64)
expected[:] = [(background >> 16) & 255, (background >> 8) & 255, background & 255]
if composite:
    for k in range(3):
        expected[..., k] = np.where(inside, table[planes[k][xi, yi]], expected[..., k])
else:
    d = table[planes[0][xi, yi]]
    for k in range(3):
        expected[..., k] = np.where(inside, d, expected[..., k])

bad = np.argwhere(np.any(expected != view, axis=2))
print(f"{vw}x{vh} view, {len(bad)} mismatching pixels")
for r, c in bad[:10]:
    print("mismatch at", c, r, "view", view[r, c], "expected", expected[r, c])
sys.exit(1 if len(bad) else 0)

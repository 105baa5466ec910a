"""Checks diffusion against a model of its definition, fed the draws the program made.

Argument: the work folder. cases.txt holds one case a line:

    diffuse W H a b red green blue mask draws out_red out_green out_blue

Planes are little-endian 16-bit samples, H x W, row 0 the bottom row y = 1; the mask holds 8-bit
weights in the same layout. draws holds the program's random draws in call order as pairs of
little-endian int32: n (the draw was random(n)) and the value drawn.

The model: for rows y = b + 1 .. H - b - 1 (outer) and columns x = a + 1 .. W - a - 1 the partner
is column x - a + random(2a) and row y - b + random(2b); with m the weight of (x, y), each plane's
f = v(x, y) and g = v(partner) become rint(m/255 g + (255 - m)/255 f) and rint(m/255 f +
(255 - m)/255 g) in extended precision, halves to even, in place. Every draw must be used, with
the n the model asks for."""
import os
import sys

import numpy as np

from case_runner import read, run
from filter_models import L


def mix(m, a, b):
    """rint(m/255 a + (255 - m)/255 b)."""
    m = L(int(m))
    return int(np.rint(m / L(255) * L(int(a)) + (L(255) - m) / L(255) * L(int(b))))


def check_diffuse(folder, p):
    w, h, a, b = (int(v) for v in p[0:4])
    planes = [read(folder, n, w, h).astype(np.int64) for n in p[4:7]]
    mask = read(folder, p[7], w, h, np.uint8)
    draws = np.fromfile(os.path.join(folder, p[8]), dtype="<i4").reshape(-1, 2)
    used = 0

    def draw(n):
        nonlocal used
        if used >= len(draws):
            raise AssertionError("the program made fewer draws than the model needs")
        asked, value = draws[used]
        used += 1
        if asked != n:
            raise AssertionError("draw %d: the program asked random(%d), the model random(%d)" % (used, asked, n))
        return int(value)

    try:
        for y in range(b + 1, h - b):
            for x in range(a + 1, w - a):
                px = x - a + draw(2 * a)
                py = y - b + draw(2 * b)
                m = mask[y - 1, x - 1]
                for v in planes:
                    f, g = v[y - 1, x - 1], v[py - 1, px - 1]
                    v[y - 1, x - 1] = mix(m, g, f)
                    v[py - 1, px - 1] = mix(m, f, g)
    except AssertionError as e:
        return "diffuse a=%d b=%d: %s" % (a, b, e)
    if used != len(draws):
        return "diffuse a=%d b=%d: %d draws, the model used %d" % (a, b, len(draws), used)
    for v, out in zip(planes, p[9:12]):
        got = read(folder, out, w, h)
        if not np.array_equal(v, got):
            y, x = np.argwhere(v != got)[0]
            return "diffuse a=%d b=%d %s: (%d, %d) model %d, program %d" % (a, b, out, x + 1, y + 1, v[y, x], got[y, x])
    return None


if __name__ == "__main__":
    folder = sys.argv[1]
    sys.exit(run(folder, {"diffuse": lambda fields: check_diffuse(folder, fields)}))
